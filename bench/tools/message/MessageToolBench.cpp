// The Message Tool on 3,000 messages in 30 groups: filling the group trees
// (one stored search per group for its whole list; goal under 500 ms) and
// opening a group of 100 messages (its current messages' search, the rows
// and the nodes; goal under 100 ms), on the local server.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/BenchMainWindow.h"
#include "src/app/ConfigLoomstead.h"
#include "src/tools/message/FrmMessage.h"
#include "src/tools/message/MessageTreeFrame.h"
#include "stubs/StubTestSupport.h"

namespace {

constexpr int Groups = 30, PerGroup = 100, FirstGroup = 1000, FirstMessage = 200000;

void Seed(CorvexServer& server) {
  std::string sql;
  for (int g = 0; g < Groups; ++g) {
    const std::string group = std::to_string(FirstGroup + g);
    sql += "INSERT INTO objects(class_key, object_key, last_update) VALUES (168, " + group + ", 46000.5);";
    sql += "INSERT INTO object_values(class_key, object_key, attr, value) VALUES (168, " + group + ", 900, 'Group " +
           group + "');";
    for (int i = 0; i < PerGroup; ++i) {
      const std::string key = std::to_string(FirstMessage + g * PerGroup + i);
      const std::string name = "'Notice " + std::to_string((i * 37) % PerGroup) + " of " + group + "'";
      sql += "INSERT INTO objects(class_key, object_key, last_update) VALUES (50, " + key + ", 46000.5);";
      sql += "INSERT INTO object_values(class_key, object_key, attr, value) VALUES (50, " + key + ", 195, " + name +
             "), (50, " + key + ", 194, 'Text of " + key + "'), (50, " + key + ", 905, 'BN-" + key + "'), (50, " +
             key + ", 897, " + group + ");";
    }
  }
  ExecOnDb(server.DbFile(), ("BEGIN;" + sql + "COMMIT;").c_str());
}

struct OpenTool {
  explicit OpenTool(benchmark::State& state) : Base(Seed) {
    if (!Base.Ready) {
      state.SkipWithError("no server");
      return;
    }
    Base.PrepareStart();
    RegisterMessageTool();
    Window = std::make_unique<TfrmConfigLoomstead>();
    if (!Window->Initialised()) {
      state.SkipWithError("no login");
      return;
    }
    int objKey = 0;
    Tool = new TfrmMessage(Window.get(), TfrmMessage::MessageClass, 0, objKey);
    Tree = Tool->TreeFrame();
    if (!Tree) state.SkipWithError("no message trees");
  }
  ~OpenTool() { delete Tool; }
  BenchMainWindow Base;
  std::unique_ptr<TfrmConfigLoomstead> Window;
  TfrmMessage* Tool = nullptr;
  TMessageTreeListFrame* Tree = nullptr;
};

void BM_FillGroupTrees(benchmark::State& state) {
  OpenTool open(state);
  if (!open.Tree) return;
  for (auto _ : state) open.Tree->FillList();
  if (!open.Tree->FindTreeNode(168, FirstGroup + Groups - 1, open.Tree->tvCurrentTree))
    state.SkipWithError("the groups did not show");
  state.SetItemsProcessed(state.iterations() * Groups * PerGroup);
}
BENCHMARK(BM_FillGroupTrees)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenGroup(benchmark::State& state) {
  OpenTool open(state);
  if (!open.Tree) return;
  for (auto _ : state)
    open.Tree->LoadGroupMessages(open.Tree->tvCurrentTree, TMessageTreeListFrame::CurrentMessagesSearch, FirstGroup);
  TTreeNode* group = open.Tree->FindTreeNode(168, FirstGroup, open.Tree->tvCurrentTree);
  if (!group || group->Count() != PerGroup) state.SkipWithError("the group's messages did not show");
  state.SetItemsProcessed(state.iterations() * PerGroup);
}
BENCHMARK(BM_OpenGroup)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
