// Opening the Business Rule Tool on 2,000 rules: the window built, the rule
// names loaded and both trees filled (goal: under 300 ms).
#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/BenchMainWindow.h"
#include "src/app/ConfigLoomstead.h"
#include "src/data/RDataMan.h"
#include "src/tools/rules/QvaFrmBusRule.h"
#include "stubs/StubTestSupport.h"

namespace {

constexpr int Rules = 2000, FirstKey = 1000, Customer = 180;

// Every tenth rule is obsolete, so both trees fill.
void Seed(CorvexServer& server) {
  std::string sql;
  for (int i = 0; i < Rules; ++i) {
    const std::string key = std::to_string(FirstKey + i);
    const std::string name = "'Rule " + std::to_string((i * 7919) % Rules) + "'";
    sql += "INSERT INTO objects(class_key, object_key, last_update" + std::string(i % 10 == 0 ? ", obsolete_date" : "") +
           ") VALUES (21, " + key + ", 46000.5" + (i % 10 == 0 ? ", 45000" : "") + ");";
    sql += "INSERT INTO object_values(class_key, object_key, attr, value) VALUES (21, " + key + ", 210001, " + name +
           "), (21, " + key + ", 210002, " + name + "), (21, " + key + ", 210005, " + std::to_string(Customer) +
           ");";
  }
  ExecOnDb(server.DbFile(), ("BEGIN;" + sql + "COMMIT;").c_str());
}

void BM_OpenBusRuleTool(benchmark::State& state) {
  BenchMainWindow base(Seed);
  if (!base.Ready) return state.SkipWithError("no server");
  base.PrepareStart();
  auto window = std::make_unique<TfrmConfigLoomstead>();
  if (!window->Initialised()) return state.SkipWithError("no login");
  for (auto _ : state) {
    int objKey = 0;
    auto* tool = TfrmMaint::Create<TfrmBusRule>(window.get(), 21, 0, objKey, {mmTool});
    state.PauseTiming();
    int shown = 0;
    for (TTreeView* tree : {static_cast<TTreeView*>(tool->tvCurrent), static_cast<TTreeView*>(tool->tvObsolete)})
      for (TTreeNode* n = tree->Items().GetFirstNode(); n; n = n->GetNextSibling()) shown += n->Count();
    delete tool;
    if (shown < Rules) return state.SkipWithError("the rules did not show");
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * Rules);
}
BENCHMARK(BM_OpenBusRuleTool)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
