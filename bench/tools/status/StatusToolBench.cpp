// The Status Tool on the local server: 200 status classes of 10 statuses
// each, 20,000 fact-state rows of 2,000 facts; from the window's creation to
// both trees filled (goal: under 500 ms), and the load of the rows alone,
// which reads the classes of their facts.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/BenchCalls.h"
#include "bench/support/BenchMainWindow.h"
#include "server/seed/SeedValues.h"
#include "server/store/ObjectStore.h"
#include "server/store/Store.h"
#include "src/app/ConfigLoomstead.h"
#include "src/data/RDataMan.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/shared/global/QvgNQW.h"
#include "src/tools/status/StatusTool.h"
#include "stubs/StubTestSupport.h"

namespace {

constexpr int Classes = 200, StatusesEach = 10, RowsEach = 10, FactsEach = RowsEach + 2;
constexpr int32_t FirstClass = 3000, FirstFact = 300000, FirstStatus = 20000, FirstRow = 100000;
constexpr int32_t ClassStatusFact = 10031, StatusClassKey = 64, FactStateClassKey = 29, UsageFactBased = 1;

// Each class: a name fact, a status fact and ten text facts; each status a
// row for each text fact.
void Seed(CorvexServer& server) {
  using corvex::seed::Num;
  corvex::Store db(server.DbFile().toStdString());
  corvex::ObjectStore store(db);
  db.Exec("BEGIN");
  for (int c = 0; c < Classes; ++c) {
    const int32_t cls = FirstClass + c, fact0 = FirstFact + c * FactsEach;
    const std::string name = "StatusClass" + std::to_string(c);
    auto values = corvex::seed::ClassValues(name.c_str(), UsageFactBased, fact0);
    values[ClassStatusFact] = Num(fact0 + 1);
    corvex::seed::Put(store, 1.0, corvex::facts::ClassOfClasses, cls, std::move(values));
    for (int f = 0; f < FactsEach; ++f) {
      const std::string factName = name + "Fact" + std::to_string(f);
      auto factValues = corvex::seed::FactValues(factName.c_str(),
                                                 f == 1 ? corvex::facts::TypeReference : corvex::facts::TypeText, cls);
      if (f == 1) factValues[corvex::facts::FactRefClass] = Num(StatusClassKey);
      else factValues[20007] = Num(80);
      corvex::seed::Put(store, 1.0, corvex::facts::ClassOfFacts, fact0 + f, std::move(factValues));
    }
    for (int s = 0; s < StatusesEach; ++s) {
      const int32_t status = FirstStatus + c * StatusesEach + s;
      const std::string statusName = name + "Status" + std::to_string(s);
      corvex::seed::Put(store, 1.0, StatusClassKey, status,
                        {{379, statusName}, {639, statusName}, {680, Num(cls)}, {381, Num(1)}, {1052, Num(1)}});
      for (int r = 0; r < RowsEach; ++r)
        corvex::seed::Put(store, 1.0, FactStateClassKey, FirstRow + (status - FirstStatus) * RowsEach + r,
                          {{290000, Num(status)}, {290001, Num(fact0 + 2 + r)}, {290003, Num(2)}, {290004, Num(2)}});
    }
  }
  db.Exec("COMMIT");
}

void BM_OpenStatusTool(benchmark::State& state) {
  BenchMainWindow base(Seed);
  if (!base.Ready) return state.SkipWithError("no server");
  BenchCalls calls(base.Server);
  int roundTrips = 0;
  for (auto _ : state) {
    // The first call of each round: a new login, whose lists have read nothing yet.
    state.PauseTiming();
    base.PrepareStart();
    auto window = std::make_unique<TfrmConfigLoomstead>();
    if (!window->Initialised()) return state.SkipWithError("no login");
    calls.Mark();
    state.ResumeTiming();
    int objKey = 0;
    auto* tool = TfrmMaint::Create<TfrmFactState>(window.get(), FactStateClassKey, 0, objKey, {mmTool});
    state.PauseTiming();
    roundTrips = calls.Since();
    const int shown = tool->tvCurrent->Items().Count();
    delete tool;
    window.reset();
    QvgNQW()->nqwDisconnect();
    ResetGlobals();
    if (shown < Classes * (StatusesEach + 1)) return state.SkipWithError("the statuses did not show");
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * Classes * StatusesEach);
  state.counters["calls"] = roundTrips;
}
BENCHMARK(BM_OpenStatusTool)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The rows' load on a new login: the statuses are loaded beforehand, the
// facts not at all.
void BM_LoadFactStateRows(benchmark::State& state) {
  BenchMainWindow base(Seed);
  if (!base.Ready) return state.SkipWithError("no server");
  BenchCalls calls(base.Server);
  int roundTrips = 0;
  for (auto _ : state) {
    state.PauseTiming();
    base.PrepareStart();
    auto window = std::make_unique<TfrmConfigLoomstead>();
    if (!window->Initialised()) return state.SkipWithError("no login");
    TRDataMan* dm = GetDataMan();
    dm->GetNames(StatusClassKey);
    calls.Mark();
    state.ResumeTiming();
    const bool loaded = dm->GetNames(FactStateClassKey);
    state.PauseTiming();
    roundTrips = calls.Since();
    int rows = 0, row = 0;
    dm->ObjIterInit(FactStateClassKey, row);
    while (dm->ObjIterNext(FactStateClassKey, row)) ++rows;
    window.reset();
    QvgNQW()->nqwDisconnect();
    ResetGlobals();
    if (!loaded || rows < Classes * StatusesEach * RowsEach) return state.SkipWithError("the rows did not load");
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * Classes * StatusesEach * RowsEach);
  state.counters["calls"] = roundTrips;
}
BENCHMARK(BM_LoadFactStateRows)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
