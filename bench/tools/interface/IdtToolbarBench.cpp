// The Interface Design Tool's Toolbar page on a detail section toolbar of
// 200 buttons, each placing an operation of its own (new objects, searches,
// triggered operations and exports in turn): the page filled (goal: under
// 200 ms) and a row change in update mode that refills and enables the
// operation details (goal: under 20 ms).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>
#include <string>

#include "bench/support/BenchSession.h"
#include "server/store/ObjectStore.h"
#include "server/store/Store.h"
#include "src/app/ConfigLoomstead.h"
#include "src/comp/DunmoreStringGrid.h"
#include "src/comp/QvStdCtrls.h"
#include "src/data/RDataMan.h"
#include "src/tools/interface/IdtConfigTool.h"

namespace {

// Toolbar 2 is the starter detail section toolbar of view 3 (class 172); its two buttons stay first.
constexpr int Buttons = 200, FirstKey = 60000, Toolbar = 2, View = 3, ViewClass = 172;

void Seed(CorvexServer& server) {
  corvex::Store db(server.DbFile().toStdString());
  corvex::ObjectStore store(db);
  const char* types[] = {"NewObj", "RunSearch", "TriggerOnly", "ExcelExport"};
  for (int i = 0; i < Buttons; ++i) {
    const int32_t key = FirstKey + i;
    const std::string n = "BenchOp" + std::to_string(i);
    std::map<int32_t, corvex::StoredValue> op = {{312, n}, {630, n}, {314, std::string(types[i % 4])}};
    if (i % 4 == 0) op[315] = int64_t{ViewClass};
    if (i % 4 == 2) op[656] = int64_t{103}, op[695] = int64_t{1};
    if (i % 4 == 3) op[310] = std::string("Macro") + std::to_string(i);
    store.Save({idt::ClsOperation, key, std::move(op), {}, false}, 1.0);
    store.Save({idt::ClsButton, key,
                {{696, "TBB" + std::to_string(key) + " 01012024 090000"}, {697, "TBB" + std::to_string(key)},
                 {699, int64_t{3 + i}}, {700, int64_t{key}}, {701, int64_t{Toolbar}}, {702, int64_t{2}}},
                {},
                false},
               1.0);
  }
}

BenchSession& Shared() {
  static BenchSession s(Seed);
  return s;
}

// The tool on the view's "Detail Section" toolbar node, in update mode when asked.
std::unique_ptr<TfrmConfig> OpenOnToolbar(bool locked) {
  int objKey = 0;
  std::unique_ptr<TfrmConfig> tool(TfrmMaint::Create<TfrmConfig>(Shared().Window.get(), 3, 0, objKey, {mmTool}));
  if (locked) tool->LockRequested();
  TTreeNode* view = tool->FindNode(idt::ClsView, View);
  TTreeNode* toolbars = nullptr;
  for (int i = 0; view && i < view->Count(); ++i)
    if (view->Item(i)->Text() == QLatin1String("Toolbars")) toolbars = view->Item(i);
  if (!toolbars) return nullptr;
  toolbars->SetExpanded(true);
  TTreeNode* detail = toolbars->Count() ? toolbars->Item(0) : nullptr;
  if (!detail) return nullptr;
  tool->tvCurrent->SetSelected(detail);
  QApplication::processEvents();
  return tool;
}

void BM_ToolbarPageFill(benchmark::State& state) {
  if (!Shared().Ready) return state.SkipWithError("no login");
  std::unique_ptr<TfrmConfig> tool = OpenOnToolbar(false);
  if (!tool || tool->ActiveDetailPage() != TfrmConfig::pgToolbar) return state.SkipWithError("no toolbar page");
  for (auto _ : state) tool->ShowToolbarPage();
  if (tool->grdToolbar->RowCount() != Buttons + 3) state.SkipWithError("the buttons did not show");
  state.SetItemsProcessed(state.iterations() * Buttons);
}
BENCHMARK(BM_ToolbarPageFill)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ToolbarRowChange(benchmark::State& state) {
  if (!Shared().Ready) return state.SkipWithError("no login");
  std::unique_ptr<TfrmConfig> tool = OpenOnToolbar(true);
  if (!tool || tool->ActiveDetailPage() != TfrmConfig::pgToolbar) return state.SkipWithError("no toolbar page");
  int row = 3;
  for (auto _ : state) {
    row = row == 3 ? 4 : 3;  // a NewObj row and a RunSearch row in turn
    tool->grdToolbar->FocusCell(tool->grdToolbar->FixedCols(), row);
    tool->ShowOperationDetails();
  }
  if (tool->grdToolbar->Row() != row || !tool->edtToolOp_Name->isEnabled() || tool->edtToolOp_Name->ReadOnly())
    state.SkipWithError("the details were not shown editable");
}
BENCHMARK(BM_ToolbarRowChange)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
