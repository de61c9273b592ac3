// The Workflow Tool on the local server: opening it on 2,000 action types in
// 200 groups of ten, each group's children a chain of precedents, from the
// window's creation to both pages' trees filled (goal: under 700 ms); and
// selecting a group of 500 children on the "Action Groups" page, its node
// opened and its grid filled (goal: under 300 ms).
#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/BenchCalls.h"
#include "bench/support/BenchMainWindow.h"
#include "server/store/ActionHierKey.h"
#include "src/app/ConfigLoomstead.h"
#include "src/data/RDataMan.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/shared/global/QvgNQW.h"
#include "src/comp/DunmoreStringGrid.h"
#include "src/tools/workflow/WorkflowTool.h"
#include "stubs/StubTestSupport.h"

namespace {

constexpr int Types = 2000, Groups = 200, FirstGroup = 1001, FirstType = 2001, PerGroup = Types / Groups;
constexpr int BigGroup = 901, BigChildren = 500;

void Row(std::string& sql, int cls, int key, const std::string& values) {
  sql += "INSERT INTO objects(class_key, object_key, last_update, obsolete_date) VALUES (" + std::to_string(cls) + ", " +
         std::to_string(key) + ", 46000.5, NULL);INSERT INTO object_values(class_key, object_key, attr, value) VALUES " +
         values + ";";
}

void Seed(CorvexServer& server) {
  std::string sql;
  auto named = [](int key, const std::string& name) {
    const std::string k = std::to_string(key);
    return "(122, " + k + ", 68, '" + name + "'), (122, " + k + ", 602, '" + name + "'), (122, " + k + ", 71, 1)";
  };
  for (int g = 0; g < Groups; ++g) Row(sql, 122, FirstGroup + g, named(FirstGroup + g, "Group " + std::to_string(g)));
  for (int t = 0; t < Types; ++t) {
    const int key = FirstType + t, group = FirstGroup + t / PerGroup;
    Row(sql, 122, key, named(key, "Action " + std::to_string((t * 7919) % Types)));
    const int entry = *corvex::ActionHierKey(group, key);
    std::string values = "(28, " + std::to_string(entry) + ", 280003, " + std::to_string(group) + "), (28, " +
                         std::to_string(entry) + ", 280004, " + std::to_string(key) + ")";
    if (t % PerGroup) values += ", (28, " + std::to_string(entry) + ", 280005, " + std::to_string(key - 1) + ")";
    Row(sql, 28, entry, values);
  }
  // One group of 500 children, each with a duration of its own on the entry.
  Row(sql, 122, BigGroup, named(BigGroup, "Big Group"));
  for (int c = 0; c < BigChildren; ++c) {
    const int key = FirstType + c;
    const int entry = *corvex::ActionHierKey(BigGroup, key);
    Row(sql, 28, entry,
        "(28, " + std::to_string(entry) + ", 280003, " + std::to_string(BigGroup) + "), (28, " + std::to_string(entry) +
            ", 280004, " + std::to_string(key) + "), (28, " + std::to_string(entry) + ", 280006, 1.5)");
  }
  ExecOnDb(server.DbFile(), ("BEGIN;" + sql + "COMMIT;").c_str());
}

void BM_OpenWorkflowTool(benchmark::State& state) {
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
    auto* tool = TfrmMaint::Create<TfrmWorkflow>(window.get(), 122, 0, objKey, {mmTool});
    state.PauseTiming();
    const int types = tool->tvCurrent->Items().Count();
    const int groups = tool->tvCurrentActionGroup->Items().Count();
    delete tool;
    window.reset();
    QvgNQW()->nqwDisconnect();
    ResetGlobals();
    if (types < Types || groups < Groups) return state.SkipWithError("the trees did not fill");
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * Types);
}
BENCHMARK(BM_OpenWorkflowTool)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_ShowLargeGroup(benchmark::State& state) {
  BenchMainWindow base(Seed);
  if (!base.Ready) return state.SkipWithError("no server");
  for (auto _ : state) {
    // Each round a new login, whose lists hold none of the group's entries in full yet.
    state.PauseTiming();
    base.PrepareStart();
    auto window = std::make_unique<TfrmConfigLoomstead>();
    if (!window->Initialised()) return state.SkipWithError("no login");
    int objKey = 0;
    auto* tool = TfrmMaint::Create<TfrmWorkflow>(window.get(), 28, 0, objKey, {mmTool});
    TTreeNode* node = nullptr;
    for (TTreeNode* n = tool->tvCurrentActionGroup->Items().GetFirstNode()->GetFirstChild(); n && !node;
         n = n->GetNextSibling())
      if (int(n->Data()) == BigGroup) node = n;
    if (!node) return state.SkipWithError("no big group");
    node->Collapse(false);
    BenchCalls calls(base.Server);
    calls.Mark();
    state.ResumeTiming();
    node->Expand(false);
    tool->tvCurrentActionGroup->SetSelected(node);
    state.PauseTiming();
    state.counters["calls"] = calls.Since();
    const int rows = tool->grdActionGroups->RowCount() - 1;
    delete tool;
    window.reset();
    QvgNQW()->nqwDisconnect();
    ResetGlobals();
    if (rows != BigChildren) return state.SkipWithError("the grid did not fill");
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * BigChildren);
}
BENCHMARK(BM_ShowLargeGroup)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
