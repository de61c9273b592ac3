// The Auditing Tool on the local server: 200 profiles of 5 groups of 10
// audited facts each (every seventh group obsolete, every thirteenth fact
// obsolete, so many profiles and groups stand in both trees). FillListView,
// the full rebuild of both trees with the objects loaded (goal: under
// 500 ms), and RefreshTree after a commit, which reloads nothing it need not
// (goal: under 300 ms).
#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/BenchMainWindow.h"
#include "src/app/ConfigLoomstead.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/shared/global/QvgNQW.h"
#include "src/tools/audit/AuditTool.h"
#include "stubs/StubTestSupport.h"

namespace {

constexpr int Profiles = 200, GroupsPerProfile = 5, FactsPerGroup = 10;
constexpr int FirstProfile = 1000, FirstGroup = 10000, FirstFact = 100000;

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
  for (int p = 0; p < Profiles; ++p) {
    const int profile = FirstProfile + p;
    object(171, profile, false);
    value(171, profile, 1225, "'Profile " + std::to_string(p) + "'");
    for (int g = 0; g < GroupsPerProfile; ++g) {
      const int group = FirstGroup + p * GroupsPerProfile + g;
      const bool obsolete = group % 7 == 0;
      object(172, group, obsolete);
      value(172, group, 1237, "'Group " + std::to_string(group) + "'");
      value(172, group, 1245, std::to_string(64 + 2 * (g % 2)));
      value(172, group, 1315, std::to_string(profile));
      if (obsolete) value(172, group, 1253, "45000");
      for (int f = 0; f < FactsPerGroup; ++f) {
        const int fact = FirstFact + (group - FirstGroup) * FactsPerGroup + f;
        const bool factObsolete = fact % 13 == 0;
        object(173, fact, factObsolete);
        value(173, fact, 1257, "'Fact " + std::to_string(fact) + "'");
        value(173, fact, 1319, std::to_string(group));
        if (factObsolete) value(173, fact, 1271, "45000");
      }
    }
  }
  ExecOnDb(server.DbFile(), ("BEGIN;" + sql + "COMMIT;").c_str());
}

int GroupNodes(TfrmAudit* tool) {
  int count = 0;
  for (TTreeView* tree : {static_cast<TTreeView*>(tool->tvCurrent), static_cast<TTreeView*>(tool->tvObsolete)})
    for (TTreeNode* n = tree->Items().GetFirstNode(); n; n = n->GetNext())
      if (const TRNodeTypeDefn* r = TfrmAudit::RecordOf(n); r && r->Kind == audit::nkGroup && !r->Placeholder) ++count;
  return count;
}

// One login and tool for the benchmark's rounds.
struct Opened {
  explicit Opened(BenchMainWindow& base) {
    base.PrepareStart();
    Window = std::make_unique<TfrmConfigLoomstead>();
    if (!Window->Initialised()) return;
    int objKey = 0;
    Tool = TfrmMaint::Create<TfrmAudit>(Window.get(), 171, 0, objKey, {mmTool});
  }
  ~Opened() {
    delete Tool;
    Window.reset();
    QvgNQW()->nqwDisconnect();
    ResetGlobals();
  }
  std::unique_ptr<TfrmConfigLoomstead> Window;
  TfrmAudit* Tool = nullptr;
};

void BM_AuditFillListView(benchmark::State& state) {
  BenchMainWindow base(Seed);
  if (!base.Ready) return state.SkipWithError("no server");
  Opened opened(base);
  if (!opened.Tool) return state.SkipWithError("no login");
  for (auto _ : state) opened.Tool->FillListView();
  if (GroupNodes(opened.Tool) < Profiles * GroupsPerProfile) state.SkipWithError("the groups did not show");
  state.SetItemsProcessed(state.iterations() * Profiles * GroupsPerProfile);
}
BENCHMARK(BM_AuditFillListView)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_AuditRefreshAfterCommit(benchmark::State& state) {
  BenchMainWindow base(Seed);
  if (!base.Ready) return state.SkipWithError("no server");
  Opened opened(base);
  if (!opened.Tool) return state.SkipWithError("no login");
  for (auto _ : state) opened.Tool->RefreshTree();
  if (GroupNodes(opened.Tool) < Profiles * GroupsPerProfile) state.SkipWithError("the groups did not show");
  state.SetItemsProcessed(state.iterations() * Profiles * GroupsPerProfile);
}
BENCHMARK(BM_AuditRefreshAfterCommit)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
