// The version gates run before nearly every server request: after the first
// question a gate is a look-up among the texts asked so far.
#include <QString>
#include <benchmark/benchmark.h>

#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/shared/global/QvgTrace.h"

static void BM_VersionGate(benchmark::State& state) {
  qputenv("LOOMSTEAD_REGISTRY", "/tmp/loomstead-bench-registry.json");
  QvgTrace();
  ResetVersionGates();
  TargetVersion = QStringLiteral("7.0.4.0");
  // As many distinct gate texts as the program uses, asked once each.
  const int gates = static_cast<int>(state.range(0));
  QList<QString> texts;
  for (int i = 0; i < gates; ++i) texts << QStringLiteral("7.%1.%2.00").arg(i / 10).arg(i % 10);
  for (const QString& t : texts) ServerVersionAtLeast(t);
  int i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(ServerVersionAtLeast(texts[i++ % gates]));
}
BENCHMARK(BM_VersionGate)->Arg(1)->Arg(16)->Arg(64);

static void BM_NormaliseVersion(benchmark::State& state) {
  const QString v = QStringLiteral("7.00.04.00");
  for (auto _ : state) benchmark::DoNotOptimize(NormaliseVersion(v));
}
BENCHMARK(BM_NormaliseVersion);
