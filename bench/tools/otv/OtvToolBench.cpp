// The OTV Function Tool on 5,000 CX functions: loading the "CX" page (its
// stored search, the rows and the tree; goal under 300 ms) and a filter
// search on it (goal under 100 ms), on the local server.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/BenchMainWindow.h"
#include "src/app/ConfigLoomstead.h"
#include "src/data/RDataMan.h"
#include "src/tools/otv/OtvFunctionFrames.h"
#include "src/tools/otv/QvaFrmOtvFunction.h"
#include "stubs/StubTestSupport.h"

namespace {

constexpr int Functions = 5000, FirstKey = 100000;  // clear of the starter functions

void Seed(CorvexServer& server) {
  std::string sql;
  for (int i = 0; i < Functions; ++i) {
    const std::string key = std::to_string(FirstKey + i);
    const std::string name = "'Fn_" + std::to_string((i * 7919) % Functions) + "#'";
    sql += "INSERT INTO objects(class_key, object_key, last_update) VALUES (164, " + key + ", 46000.5);";
    sql += "INSERT INTO object_values(class_key, object_key, attr, value) VALUES (164, " + key + ", 803, " + name +
           "), (164, " + key + ", 804, " + name + "), (164, " + key + ", 806, 1), (164, " + key + ", 813, 7), (164, " +
           key + ", 923, 2.0), (164, " + key + ", 818, 'F() = { 1 }');";
  }
  // The listing and the filter answer every row.
  sql += "UPDATE object_values SET value = 1 WHERE class_key = 7 AND object_key IN (10, 14) AND attr = 70031;";
  ExecOnDb(server.DbFile(), ("BEGIN;" + sql + "COMMIT;").c_str());
}

struct OpenTool {
  explicit OpenTool(benchmark::State& state) : Base(Seed) {
    if (!Base.Ready) {
      state.SkipWithError("no server");
      return;
    }
    Base.PrepareStart();
    Window = std::make_unique<TfrmConfigLoomstead>();
    if (!Window->Initialised()) {
      state.SkipWithError("no login");
      return;
    }
    int objKey = 0;
    Tool = new TfrmOTVFunction(Window.get(), 164, 0, objKey);
    Tree = Tool->TreeFrame();
    if (Tree->PageTree(0)->Items().Count() < Functions) state.SkipWithError("the functions did not show");
  }
  ~OpenTool() { delete Tool; }
  BenchMainWindow Base;
  std::unique_ptr<TfrmConfigLoomstead> Window;
  TfrmOTVFunction* Tool = nullptr;
  TOTVFunctionTreeListFrame* Tree = nullptr;
};

void BM_LoadCxPage(benchmark::State& state) {
  OpenTool open(state);
  if (!open.Tree) return;
  for (auto _ : state) open.Tree->FillList();
  if (open.Tree->PageTree(0)->Items().Count() < Functions) state.SkipWithError("the functions did not show");
  state.SetItemsProcessed(state.iterations() * Functions);
}
BENCHMARK(BM_LoadCxPage)->Unit(benchmark::kMillisecond)->UseRealTime();


void BM_FilterCxPage(benchmark::State& state) {
  OpenTool open(state);
  if (!open.Tree) return;
  for (auto _ : state) {
    TFilterChangeEvent event(nullptr, QStringLiteral("fn_12%"), 0);  // 111 functions
    open.Tree->FilterChanged(event);
  }
  if (open.Tree->PageTree(0)->Items().Count() != 111) state.SkipWithError("the filter did not apply");
}
BENCHMARK(BM_FilterCxPage)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
