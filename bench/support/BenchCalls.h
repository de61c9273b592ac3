#pragma once
// The round trips a timed step made, read from the server's call log: the
// machine is shared, so a benchmark reports them beside its times. With
// LOOMSTEAD_BENCH_CALLS set it also prints the step's calls by service.
#include <QMap>
#include <QStringList>
#include <cstdio>

#include "support/ServerFixture.h"

class BenchCalls {
 public:
  explicit BenchCalls(const CorvexServer& server) : FServer(server) {}
  void Mark() { FMark = FServer.CallLog().size(); }
  // The calls since the mark.
  int Since() const {
    const QStringList lines = FServer.CallLog().mid(FMark);
    if (qEnvironmentVariableIsSet("LOOMSTEAD_BENCH_CALLS")) {
      QMap<QString, int> byService;
      for (const QString& line : lines) ++byService[line.section(QLatin1Char(' '), 0, 0)];
      for (auto it = byService.cbegin(); it != byService.cend(); ++it)
        std::fprintf(stderr, "  %6d %s\n", it.value(), qPrintable(it.key()));
    }
    return int(lines.size());
  }

 private:
  const CorvexServer& FServer;
  qsizetype FMark = 0;
};
