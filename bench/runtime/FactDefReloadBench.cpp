// A reload of 5,000 fact definitions from the local server, end to end (the
// requests, the rows and the definitions built by type): in one batch, as from
// server version 7.00.00.00 on, and one request per fact, as below it. Goal:
// the batch under 300 ms and at least 20 times faster than one by one.
#include <benchmark/benchmark.h>

#include <numeric>

#include "bench/support/BenchServer.h"
#include "server/seed/SeedValues.h"
#include "server/store/Store.h"
#include "runtime/QvdTestSupport.h"
#include "src/runtime/QvdFactDefClass.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgGlobals.h"

namespace {

constexpr int Facts = 5000;
constexpr int32_t BenchClass = 2990, FirstFact = 299001;
// The scalar types and a reference to the class itself, in turn.
constexpr int32_t Types[] = {1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13};

// The server with a class of 5,000 facts, written into its store in one transaction.
struct Fixture : BenchServer {
  Fixture() {
    if (!Connection) return;
    {
      corvex::Store db(Server.DbFile().toStdString());
      corvex::ObjectStore store(db);
      corvex::InTransaction(db, [&] {
        corvex::seed::Put(store, 46000.5, 1, BenchClass,
                          corvex::seed::ClassValues("BenchFactHolder", corvex::facts::UsageFactBased, FirstFact));
        for (int i = 0; i < Facts; ++i) {
          const int32_t type = Types[i % std::size(Types)];
          const std::string name = "BenchFact" + std::to_string(i);
          auto v = corvex::seed::FactValues(name.c_str(), type, BenchClass);
          if (type == 3) v[20007] = corvex::seed::Num(40);
          if (type == 11) {
            v[corvex::facts::FactRefClass] = corvex::seed::Num(BenchClass);
            v[20012] = corvex::seed::Num(FirstFact);
          }
          corvex::seed::Put(store, 46000.5, 2, FirstFact + i, v);
        }
      });
    }
    Keys.resize(Facts);
    std::iota(Keys.begin(), Keys.end(), FirstFact);
    Ready = true;
  }
  std::vector<int> Keys;
  bool Ready = false;
};

Fixture& Shared() {
  static Fixture f;
  return f;
}

// Each iteration reloads every key into a fresh cache; fewer than 5,000
// definitions built fails the run.
void ReloadAll(benchmark::State& state, const char* version) {
  if (!Shared().Ready) return state.SkipWithError("no server");
  TargetVersion = QString::fromLatin1(version);
  ResetVersionGates();
  for (auto _ : state) {
    state.PauseTiming();
    auto cache = std::make_unique<TQvdCache>();
    cache->QvConnection = Shared().Connection.get();
    AddClass(*cache, BenchClass, true);
    auto* facts = static_cast<TQvdFactDefClass*>(cache->StructClass(qvd::FactDefs));
    state.ResumeTiming();
    facts->ReLoadKeys(Shared().Keys);
    state.PauseTiming();
    if (facts->Count() != Facts) return state.SkipWithError("not every definition was built");
    cache.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * Facts);
}

void BM_ReloadFactDefsInOneBatch(benchmark::State& state) { ReloadAll(state, "7.00.00.00"); }
BENCHMARK(BM_ReloadFactDefsInOneBatch)->Unit(benchmark::kMillisecond);

void BM_ReloadFactDefsOneByOne(benchmark::State& state) { ReloadAll(state, "6.99.99.99"); }
BENCHMARK(BM_ReloadFactDefsOneByOne)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
