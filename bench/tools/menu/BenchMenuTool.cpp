// The Menu Tool on 3,000 menu items (100 menus of 29 items each): from the
// window's construction to filled trees (goal under 500 ms), on the local
// server; and a refill of the trees alone.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/BenchMainWindow.h"
#include "src/app/ConfigLoomstead.h"
#include "src/data/RDataMan.h"
#include "src/tools/menu/MenuFrames.h"
#include "src/tools/menu/QvaFrmMenu.h"
#include "stubs/StubTestSupport.h"

namespace {

constexpr int Menus = 100, ItemsPerMenu = 29, FirstKey = 100000;  // clear of the starter items
constexpr int Items = Menus * (ItemsPerMenu + 1);

void Seed(CorvexServer& server) {
  std::string sql;
  const auto item = [&](int key, int parent, int position, int group) {
    const std::string k = std::to_string(key);
    sql += "INSERT INTO objects(class_key, object_key, last_update) VALUES (153, " + k + ", 46000.5);";
    sql += "INSERT INTO object_values(class_key, object_key, attr, value) VALUES (153, " + k + ", 658, 'MenuItem" + k +
           " 01012024 090000'), (153, " + k + ", 668, 'Item " + k + "'), (153, " + k + ", 667, 1), (153, " + k +
           ", 671, " + std::to_string(position) + "), (153, " + k + ", 674, " + std::to_string(group) + "), (153, " + k +
           ", 669, 48602)";
    if (parent) sql += ", (153, " + k + ", 670, " + std::to_string(parent) + ")";
    sql += ";";
  };
  for (int m = 0; m < Menus; ++m) {
    const int root = FirstKey + m * (ItemsPerMenu + 1);
    item(root, 0, 0, 10 + m);
    // Children stored in reverse position order, so the sort has work to do.
    for (int i = 1; i <= ItemsPerMenu; ++i) item(root + i, root, ItemsPerMenu + 1 - i, 0);
  }
  ExecOnDb(server.DbFile(), ("BEGIN;" + sql + "COMMIT;").c_str());
}

struct MainWindow {
  explicit MainWindow(benchmark::State& state) : Base(Seed) {
    if (!Base.Ready) {
      state.SkipWithError("no server");
      return;
    }
    Base.PrepareStart();
    Window = std::make_unique<TfrmConfigLoomstead>();
    if (!Window->Initialised()) state.SkipWithError("no login");
  }
  BenchMainWindow Base;
  std::unique_ptr<TfrmConfigLoomstead> Window;
};

int Shown(TfrmMenu* tool) {
  int count = 0;
  for (TTreeNode* n = tool->TreeFrame()->tvMainCurrent->Items().GetFirstNode(); n; n = n->GetNext()) ++count;
  return count;
}

void BM_OpenMenuTool(benchmark::State& state) {
  MainWindow main(state);
  if (!main.Window || !main.Window->Initialised()) return;
  for (auto _ : state) {
    int objKey = 0;
    auto* tool = new TfrmMenu(main.Window.get(), 153, 0, objKey);
    state.PauseTiming();
    if (Shown(tool) < Items) state.SkipWithError("the items did not show");
    delete tool;
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * Items);
}
BENCHMARK(BM_OpenMenuTool)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FillMenuTrees(benchmark::State& state) {
  MainWindow main(state);
  if (!main.Window || !main.Window->Initialised()) return;
  int objKey = 0;
  auto* tool = new TfrmMenu(main.Window.get(), 153, 0, objKey);
  for (auto _ : state) tool->TreeFrame()->FillTrees();
  if (Shown(tool) < Items) state.SkipWithError("the items did not show");
  delete tool;
}
BENCHMARK(BM_FillMenuTrees)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
