// Opening the Class and Data Tool on 2,000 fact-based classes: the window's
// set-up, SetDisplay and both class trees filled, on the local server; and
// New followed by Save among those classes, end to end.
#include <benchmark/benchmark.h>

#include "bench/support/BenchMainWindow.h"
#include "server/store/ObjectStore.h"
#include "server/store/Store.h"
#include "src/app/ConfigLoomstead.h"
#include "src/data/RDataMan.h"
#include "src/shared/global/QvgNQW.h"
#include "src/tools/classdata/ClassData.h"

namespace {

constexpr int Classes = 2000, FirstClass = 3000;

void SeedClasses(CorvexServer& server) {
  corvex::Store db(server.DbFile().toStdString());
  corvex::ObjectStore store(db);
  for (int i = 0; i < Classes; ++i) {
    const std::string n = "Bench" + std::to_string(i);
    // Fact-based and extensible; every tenth obsolete, for the second tree.
    store.Save({1, FirstClass + i, {{10001, n}, {10002, n}, {10017, int64_t{3}}, {10022, int64_t{100}}}, {}, i % 10 == 0},
               1.0);
  }
}

// One application and server for the benchmarks of this program.
BenchMainWindow& Bench() {
  static BenchMainWindow bench(SeedClasses);
  return bench;
}

void BM_OpenClassTool(benchmark::State& state) {
  BenchMainWindow& bench = Bench();
  if (!bench.Ready) return state.SkipWithError("no server");
  RegisterClassTool();
  bench.PrepareStart();
  auto window = std::make_unique<TfrmConfigLoomstead>();
  if (!window->Initialised()) return state.SkipWithError("the start-up failed");
  int nodes = 0;
  for (auto _ : state) {
    window->CreateConfigTool(1, 0, 0);
    auto* tool = dynamic_cast<TfrmClassData*>(window->ActiveConfigTool());
    if (!tool) return state.SkipWithError("no Class and Data Tool");
    state.PauseTiming();
    nodes = tool->tvCurrent->Items().Count() + tool->tvObsolete->Items().Count();
    delete tool;
    state.ResumeTiming();
  }
  state.counters["nodes"] = nodes;
  window.reset();
  QvgNQW()->nqwDisconnect();
}
BENCHMARK(BM_OpenClassTool)->Unit(benchmark::kMillisecond)->Iterations(10);

// Lock (not timed), New, Save: the class with its nine system facts, its parameter and its storage sent and
// committed, the tool shown again.
void BM_NewClassAndSave(benchmark::State& state) {
  BenchMainWindow& bench = Bench();
  if (!bench.Ready) return state.SkipWithError("no server");
  RegisterClassTool();
  bench.PrepareStart();
  auto window = std::make_unique<TfrmConfigLoomstead>();
  if (!window->Initialised()) return state.SkipWithError("the start-up failed");
  window->CreateConfigTool(1, 0, 0);
  auto* tool = dynamic_cast<TfrmClassData*>(window->ActiveConfigTool());
  if (!tool) return state.SkipWithError("no Class and Data Tool");
  TRDataMan* dm = GetDataMan();
  for (auto _ : state) {
    state.PauseTiming();
    window->Lock();
    state.ResumeTiming();
    window->New();
    const int made = tool->GetObjectKey();
    window->Commit();
    if (made <= 0 || dm->IsCreated(1, made)) return state.SkipWithError("the new class was not saved");
  }
  window.reset();
  QvgNQW()->nqwDisconnect();
}
BENCHMARK(BM_NewClassAndSave)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
