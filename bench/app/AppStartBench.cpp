// The program's start-up from the login to the complete tool registry, on a
// configuration with 500 fact-based classes beyond the starter ones.
#include <benchmark/benchmark.h>

#include "bench/support/BenchMainWindow.h"
#include "server/store/ObjectStore.h"
#include "server/store/Store.h"
#include "src/app/ConfigLoomstead.h"
#include "src/shared/global/QvgNQW.h"

namespace {

constexpr int ExtraClasses = 500;

// 500 fact-based classes beyond the starter ones.
void SeedClasses(CorvexServer& server) {
  corvex::Store db(server.DbFile().toStdString());
  corvex::ObjectStore store(db);
  for (int i = 0; i < ExtraClasses; ++i) {
    const std::string n = "Bench" + std::to_string(i);
    store.Save({1, 2000 + i, {{10001, n}, {10002, n}, {10017, int64_t{1}}, {10022, int64_t{100}}}, {}, false}, 1.0);
  }
}

void BM_StartUpToCompleteRegistry(benchmark::State& state) {
  static BenchMainWindow bench(SeedClasses);
  if (!bench.Ready) return state.SkipWithError("no server");
  int lists = 0;
  for (auto _ : state) {
    state.PauseTiming();
    bench.PrepareStart();
    state.ResumeTiming();
    auto window = std::make_unique<TfrmConfigLoomstead>();
    state.PauseTiming();
    if (!window->Initialised()) return state.SkipWithError("the start-up failed");
    lists = window->ListCount();
    window.reset();
    QvgNQW()->nqwDisconnect();
    state.ResumeTiming();
  }
  state.counters["lists"] = lists;
}
BENCHMARK(BM_StartUpToCompleteRegistry)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
