// The Interface Design Tool's window over 500 more views, each with its
// detail section's manager: opening the tool (its loads and both trees
// filled) and a rebuild through the window that finds the selected view
// again and shows its pages (goals: the trees' fill under 300 ms, the
// rebuild at most twice that).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/support/BenchSession.h"
#include "server/store/ObjectStore.h"
#include "server/store/Store.h"
#include "src/app/ConfigLoomstead.h"
#include "src/data/RDataMan.h"
#include "src/tools/interface/IdtConfigTool.h"

namespace {

constexpr int Views = 500, FirstKey = 1000;

void Seed(CorvexServer& server) {
  corvex::Store db(server.DbFile().toStdString());
  corvex::ObjectStore store(db);
  for (int i = 0; i < Views; ++i) {
    const int32_t key = FirstKey + i;
    const std::string n = "BenchView" + std::to_string(Views - i);  // the fill sorts them
    store.Save({idt::ClsManager, key, {{739, n + ".Details"}, {740, n + ".Details"}, {746, int64_t{172}}}, {}, false},
               1.0);
    store.Save({idt::ClsView, key,
                {{715, n}, {716, n}, {719, int64_t{172}}, {720, int64_t{key}}, {831, int64_t{0}}, {913, int64_t{1}}},
                {},
                false},
               1.0);
  }
}

BenchSession& Shared() {
  static BenchSession s(Seed);
  return s;
}

int ViewNodes(TfrmConfig* tool) {
  TTreeNode* views = tool->tvCurrent->Items().GetFirstNode();
  for (int i = 0; views && i < 2; ++i) views = views->GetNextSibling();
  return views ? views->Count() : 0;
}

void BM_OpenInterfaceDesignTool(benchmark::State& state) {
  if (!Shared().Ready) return state.SkipWithError("no login");
  for (auto _ : state) {
    int objKey = 0;
    auto* tool = TfrmMaint::Create<TfrmConfig>(Shared().Window.get(), 3, 0, objKey, {mmTool});
    state.PauseTiming();
    const int shown = ViewNodes(tool);
    delete tool;
    if (shown < Views) return state.SkipWithError("the views did not show");
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * Views);
}
BENCHMARK(BM_OpenInterfaceDesignTool)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WindowFillListView(benchmark::State& state) {
  if (!Shared().Ready) return state.SkipWithError("no login");
  int objKey = 0;
  std::unique_ptr<TfrmConfig> tool(TfrmMaint::Create<TfrmConfig>(Shared().Window.get(), 3, 0, objKey, {mmTool}));
  for (auto _ : state) tool->FillListView();
  if (ViewNodes(tool.get()) < Views) state.SkipWithError("the views did not show");
  state.SetItemsProcessed(state.iterations() * Views);
}
BENCHMARK(BM_WindowFillListView)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WindowRebuildConfigTree(benchmark::State& state) {
  if (!Shared().Ready) return state.SkipWithError("no login");
  int objKey = 0;
  std::unique_ptr<TfrmConfig> tool(TfrmMaint::Create<TfrmConfig>(Shared().Window.get(), 3, 0, objKey, {mmTool}));
  for (auto _ : state) {
    state.PauseTiming();
    TTreeNode* view = tool->FindNode(idt::ClsView, FirstKey + Views / 2);
    if (!view) return state.SkipWithError("no view node");
    tool->tvCurrent->SetSelected(view);
    state.ResumeTiming();
    tool->RebuildConfigTree();
  }
  if (!tool->CurrentRecord() || tool->CurrentRecord()->ViewKey != FirstKey + Views / 2)
    state.SkipWithError("the view was not found again");
  state.SetItemsProcessed(state.iterations() * Views);
}
BENCHMARK(BM_WindowRebuildConfigTree)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
