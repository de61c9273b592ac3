// The Interface Design Tool's configuration tree over 500 more views, each
// with its detail section's manager: filling both trees, and a rebuild that
// finds the selected view again (goals: the fill under 300 ms, the rebuild
// at most twice the fill).
#include <benchmark/benchmark.h>

#include "bench/support/BenchServer.h"
#include "bench/tools/interface/BenchViews.h"
#include "platform/vcl/ComCtrls.h"
#include "src/data/RBuiltInKinds.h"
#include "src/data/RDataMan.h"
#include "src/data/RInterfaceDesign.h"
#include "src/data/kinds/RAdminListClass.h"
#include "src/data/kinds/RAdminListFact.h"
#include "src/tools/interface/IdtConfigTree.h"

namespace {

using benchviews::FirstKey;
using benchviews::Views;

// Widgets need the application that can show them, which this fixture asks for.
struct Fixture : BenchServer {
  Fixture() : BenchServer(benchviews::Seed, true) {
    if (!Connection) return;
    RegisterClassFactKinds();
    TRDataMan* dm = GetDataMan();
    dm->SetConnection(Connection.get());
    dm->AddObjList(1, &Classes, false);
    dm->AddObjList(2, &Facts, false);
    if (!Classes.GetNames()) return;
    for (int c : {idt::ClsView, idt::ClsManager})
      if (!dm->LoadClassFacts(c, false) || !dm->GetAllFull(c)) return;
    Current = std::make_unique<TTreeView>();
    Obsolete = std::make_unique<TTreeView>();
    Tree = std::make_unique<TIdtConfigTree>(Current.get(), Obsolete.get());
    Ready = true;
  }
  ~Fixture() {
    Tree.reset();
    Current.reset();
    Obsolete.reset();
  }
  TRAdminList_Class Classes;
  TRAdminList_Fact Facts;
  std::unique_ptr<TTreeView> Current, Obsolete;  // made once the application is
  std::unique_ptr<TIdtConfigTree> Tree;
  bool Ready = false;
};

Fixture& Shared() {
  static Fixture f;
  return f;
}

void BM_FillListView(benchmark::State& state) {
  if (!Shared().Ready) return state.SkipWithError("no server");
  for (auto _ : state) Shared().Tree->FillListView();
  state.SetItemsProcessed(state.iterations() * Views);
}
BENCHMARK(BM_FillListView)->Unit(benchmark::kMillisecond)->UseRealTime();

// The selected view is found again through its path; the obsolete layouts
// and groups are read again as the rebuild does.
void BM_RebuildConfigTree(benchmark::State& state) {
  if (!Shared().Ready) return state.SkipWithError("no server");
  TIdtConfigTree& tree = *Shared().Tree;
  for (auto _ : state) {
    state.PauseTiming();
    tree.FillListView();
    TTreeNode* view = tree.FindNode(idt::ClsView, FirstKey + Views / 2);
    if (!view) return state.SkipWithError("no view node");
    Shared().Current->SetSelected(view);
    state.ResumeTiming();
    tree.RebuildConfigTree();
  }
  state.SetItemsProcessed(state.iterations() * Views);
}
BENCHMARK(BM_RebuildConfigTree)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
