// The Scripting Tool on the local server: opening it on 500 scripts of 20
// nodes each, from the window's creation to both trees filled (goal: under
// 500 ms). Every twenty-fifth node is obsolete, so most scripts stand in both
// trees.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/BenchMainWindow.h"
#include "src/app/ConfigLoomstead.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/shared/global/QvgNQW.h"
#include "src/tools/scripting/ScriptingTool.h"
#include "stubs/StubTestSupport.h"

namespace {

constexpr int Scripts = 500, NodesPerScript = 20, FirstScript = 1000, FirstNode = 100000;

void Seed(CorvexServer& server) {
  std::string sql;
  auto object = [&](int cls, int key, bool obsolete) {
    sql += "INSERT INTO objects(class_key, object_key, last_update, obsolete_date) VALUES (" + std::to_string(cls) +
           ", " + std::to_string(key) + ", 46000.5, " + (obsolete ? "45000" : "NULL") + ");";
  };
  auto value = [&](int cls, int key, int attr, const std::string& v) {
    sql += "INSERT INTO object_values(class_key, object_key, attr, value) VALUES (" + std::to_string(cls) + ", " +
           std::to_string(key) + ", " + std::to_string(attr) + ", " + v + ");";
  };
  for (int s = 0; s < Scripts; ++s) {
    const int key = FirstScript + s;
    object(66, key, false);
    value(66, key, 348, "'Script " + std::to_string((s * 7919) % Scripts) + "'");
    for (int n = 0; n < NodesPerScript; ++n) {
      const int node = FirstNode + s * NodesPerScript + n;
      const bool obsolete = node % 25 == 0;
      object(67, node, obsolete);
      value(67, node, 286, "'Question " + std::to_string(node) + "'");
      value(67, node, 290, std::to_string(key));
      if (obsolete) value(67, node, 287, "45000");
    }
  }
  ExecOnDb(server.DbFile(), ("BEGIN;" + sql + "COMMIT;").c_str());
}

int NodeEntries(TfrmScripting* tool) {
  int count = 0;
  for (TTreeView* tree : {static_cast<TTreeView*>(tool->tvCurrent), static_cast<TTreeView*>(tool->tvObsolete)})
    for (TTreeNode* n = tree->Items().GetFirstNode(); n; n = n->GetNext())
      if (TfrmScripting::EntryClass(n) == 67) ++count;
  return count;
}

void BM_OpenScriptingTool(benchmark::State& state) {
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
    auto* tool = TfrmMaint::Create<TfrmScripting>(window.get(), 66, 0, objKey, {mmTool});
    state.PauseTiming();
    const int shown = NodeEntries(tool);
    delete tool;
    window.reset();
    QvgNQW()->nqwDisconnect();
    ResetGlobals();
    if (shown < Scripts * NodesPerScript) return state.SkipWithError("the nodes did not show");
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * Scripts * NodesPerScript);
}
BENCHMARK(BM_OpenScriptingTool)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
