// Opening the Fact Tool on 500 fact-based classes of 20 facts each and
// selecting one class (its facts read from the server), on the local server.
#include <benchmark/benchmark.h>

#include "bench/support/BenchMainWindow.h"
#include "server/store/ObjectStore.h"
#include "server/store/Store.h"
#include "src/app/ConfigLoomstead.h"
#include "src/data/RDataMan.h"
#include "src/shared/global/QvgNQW.h"
#include "src/tools/fact/FactDef.h"

namespace {

constexpr int Classes = 500, FactsPerClass = 20, FirstClass = 2000, FirstFact = 100000;

void SeedClassesAndFacts(CorvexServer& server) {
  corvex::Store db(server.DbFile().toStdString());
  corvex::ObjectStore store(db);
  for (int i = 0; i < Classes; ++i) {
    const std::string n = "Bench" + std::to_string(i);
    const int32_t classKey = FirstClass + i;
    // Fact-based and extensible; its first fact names its objects.
    store.Save({1, classKey,
                {{10001, n}, {10002, n}, {10017, int64_t{3}}, {10022, int64_t{100}},
                 {10014, int64_t{FirstFact + i * FactsPerClass}}},
                {}, false},
               1.0);
    for (int f = 0; f < FactsPerClass; ++f) {
      const std::string fn = n + "Fact" + std::to_string(f);
      store.Save({2, FirstFact + i * FactsPerClass + f,
                  {{20001, fn}, {20002, fn}, {20003, int64_t{3}}, {20004, int64_t{0}}, {20005, int64_t{1}},
                   {20007, int64_t{40}}, {20014, int64_t{classKey}}, {20015, int64_t{3}}},
                  {}, false},
                 1.0);
    }
  }
}

// One server for both benchmarks.
BenchMainWindow& Bench() {
  static BenchMainWindow bench(SeedClassesAndFacts);
  return bench;
}

void BM_OpenFactToolAndSelectAClass(benchmark::State& state) {
  BenchMainWindow& bench = Bench();
  if (!bench.Ready) return state.SkipWithError("no server");
  RegisterFactTool();
  bench.PrepareStart();
  auto window = std::make_unique<TfrmConfigLoomstead>();
  if (!window->Initialised()) return state.SkipWithError("the start-up failed");
  int facts = 0;
  for (auto _ : state) {
    window->CreateConfigTool(2, 0, 0);
    auto* tool = dynamic_cast<TfrmFactDef*>(window->ActiveConfigTool());
    if (!tool) return state.SkipWithError("no Fact Tool");
    tool->SelectClassNode(tool->tvCurrent, FirstClass + Classes / 2);
    state.PauseTiming();
    facts = GetDataMan()->GetFactCount(FirstClass + Classes / 2);
    delete tool;
    GetDataMan()->ClearClassFactsLoaded();
    state.ResumeTiming();
  }
  state.counters["facts"] = facts;
  window.reset();
  QvgNQW()->nqwDisconnect();
}
BENCHMARK(BM_OpenFactToolAndSelectAClass)->Unit(benchmark::kMillisecond)->Iterations(10);

// The search of the Fact Tool's Search page over the 10,000 facts of the 500
// classes, every class's facts loaded first: a name part AND a usage bit.
void BM_RunFilterSearchOverTenThousandFacts(benchmark::State& state) {
  BenchMainWindow& bench = Bench();
  if (!bench.Ready) return state.SkipWithError("no server");
  RegisterFactTool();
  bench.PrepareStart();
  auto window = std::make_unique<TfrmConfigLoomstead>();
  if (!window->Initialised()) return state.SkipWithError("the start-up failed");
  window->CreateConfigTool(2, 0, 0);
  auto* tool = dynamic_cast<TfrmFactDef*>(window->ActiveConfigTool());
  if (!tool) return state.SkipWithError("no Fact Tool");
  TRDataMan* dm = GetDataMan();
  for (int i = 0; i < Classes; ++i) dm->LoadClassFacts(FirstClass + i, true);
  tool->edtFilterFactName->SetText(QStringLiteral("fact1"));
  tool->cmbFilterOperator->SetItemIndex(1);  // AND
  tool->chkFilterUsaDet->SetChecked(true);
  int found = 0;
  for (auto _ : state) {
    tool->RunFilterSearch();
    found = tool->trvFilterResult->Items().Count();
  }
  state.counters["facts"] = dm->GetFactCount(FirstClass) * Classes;
  state.counters["found"] = found;  // Fact1 and Fact10 to Fact19 of each class
  delete tool;
  window.reset();
  QvgNQW()->nqwDisconnect();
}
BENCHMARK(BM_RunFilterSearchOverTenThousandFacts)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
