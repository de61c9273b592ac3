#pragma once
// A trace output that keeps its lines, and a fixture that gives each test a
// fresh trace (tracing on, time prefix off) on a temporary registry store.
#include <QStringList>
#include <mutex>

#include "src/shared/global/QvgTrace.h"
#include "support/TempEnv.h"

class CapturingObserver : public TQvgTraceObserver {
 public:
  void WriteLine(const QString& line) override {
    std::lock_guard<std::mutex> g(FMutex);
    FLines << line;
  }
  void Reset(int mode) override { Resets.push_back(mode); }
  QStringList Lines() const {
    std::lock_guard<std::mutex> g(FMutex);
    return FLines;
  }
  std::vector<int> Resets;

 private:
  mutable std::mutex FMutex;
  QStringList FLines;
};

class TraceTest : public TempEnvTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  TQvgTrace* Trace() { return QvgTrace(); }
  CapturingObserver Capture;
};
