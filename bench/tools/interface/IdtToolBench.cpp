// The Interface Design Tool's window over 500 more views, each with its
// detail section's manager: opening the tool (its loads and both trees
// filled) and a rebuild through the window that finds the selected view
// again and shows its pages (goals: the trees' fill under 300 ms, the
// rebuild at most twice that).
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/support/BenchSession.h"
#include "bench/tools/interface/BenchViews.h"
#include "src/app/ConfigLoomstead.h"
#include "src/data/RDataMan.h"
#include "src/tools/interface/IdtConfigTool.h"

namespace {

using benchviews::FirstKey;
using benchviews::Views;

BenchSession& Shared() {
  static BenchSession s(benchviews::Seed);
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
