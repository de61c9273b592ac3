// The Search Tool on the local server: opening it on 3,000 searches of 20
// owners (every third search public) over 50 classes, from the window's
// creation to both trees filled (goal: under 500 ms).
#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/BenchMainWindow.h"
#include "src/app/ConfigLoomstead.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/shared/global/QvgNQW.h"
#include "src/tools/search/SearchTool.h"
#include "stubs/StubTestSupport.h"

namespace {

constexpr int Searches = 3000, FirstKey = 60000, Owners = 20, Classes = 50, FirstClass = 1590;

// Every twentieth search obsolete; the classes are the three starter ones and keys without a class.
void Seed(CorvexServer& server) {
  std::string sql;
  for (int i = 0; i < Searches; ++i) {
    const std::string key = std::to_string(FirstKey + i);
    const std::string name = "'Search " + std::to_string((i * 7919) % Searches) + "'";
    const std::string obsolete = i % 20 == 0 ? ", 45000" : ", NULL";
    const int owner = i % 3 == 0 ? 0 : 1 + i % Owners;
    const int cls = FirstClass + i % Classes;
    sql += "INSERT INTO objects(class_key, object_key, last_update, obsolete_date) VALUES (7, " + key + ", 46000.5" +
           obsolete + ");" + "INSERT INTO object_values(class_key, object_key, attr, value) VALUES (7, " + key +
           ", 70001, " + name + "), (7, " + key + ", 70002, " + name + "), (7, " + key + ", 70004, " +
           std::to_string(owner) + "), (7, " + key + ", 70006, " + std::to_string(cls) + "), (7, " + key +
           ", 70009, 24), (7, " + key + ", 70032, 2);";
  }
  ExecOnDb(server.DbFile(), ("BEGIN;" + sql + "COMMIT;").c_str());
}

int SearchNodes(TfrmSearch* tool) {
  int count = 0;
  for (TTreeView* tree : {static_cast<TTreeView*>(tool->tvCurrent), static_cast<TTreeView*>(tool->tvObsolete)})
    for (TTreeNode* n = tree->Items().GetFirstNode(); n; n = n->GetNext())
      if (TRNodeData::Of(n).Kind == TRNodeData::ndSearch) ++count;
  return count;
}

void BM_OpenSearchTool(benchmark::State& state) {
  BenchMainWindow base(Seed);
  if (!base.Ready) return state.SkipWithError("no server");
  for (auto _ : state) {
    // The first call of each round: a new login, whose lists have read nothing yet.
    state.PauseTiming();
    base.PrepareStart();
    auto window = std::make_unique<TfrmConfigLoomstead>();
    if (!window->Initialised()) return state.SkipWithError("no login");
    state.ResumeTiming();
    int objKey = 0;
    auto* tool = TfrmMaint::Create<TfrmSearch>(window.get(), 7, 0, objKey, {mmTool}, 0);
    state.PauseTiming();
    const int shown = SearchNodes(tool);
    delete tool;
    window.reset();
    QvgNQW()->nqwDisconnect();
    ResetGlobals();
    if (shown < Searches) return state.SkipWithError("the searches did not show");
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * Searches);
}
BENCHMARK(BM_OpenSearchTool)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
