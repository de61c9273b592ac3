// The Interface Design Tool's commands end to end through the main window
// against the server: New on "Views" followed by the commit (goal: under
// 500 ms), and Make Obsolete of a view with 20 tabs, each with 5 layouts of
// 10 groups (goal: under 1 s, every object locked on the server first).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <functional>
#include <memory>
#include <string>

#include "bench/support/BenchSession.h"
#include "server/store/ObjectStore.h"
#include "server/store/Store.h"
#include "src/app/ConfigLoomstead.h"
#include "src/data/RDataMan.h"
#include "src/tools/interface/IdtConfigTool.h"
#include "src/tools/interface/IdtPickers.h"
#include "src/tools/layoutbuilder/LayoutBuilder.h"

namespace {

using namespace idt;

// The big view: view 45000 of class 172 with its manager 45000; tabs 45001-45020 with managers of the same
// keys; layouts 45000-45099, five per tab manager; groups 45000-45999, ten per layout.
constexpr int BigView = 45000, Tabs = 20, LayoutsPerTab = 5, GroupsPerLayout = 10, BigClass = 172;

void Seed(CorvexServer& server) {
  corvex::Store db(server.DbFile().toStdString());
  corvex::ObjectStore store(db);
  const auto num = [](int v) { return corvex::StoredValue{int64_t{v}}; };
  const auto txt = [](const std::string& v) { return corvex::StoredValue{v}; };
  store.Save({ClsManager, BigView, {{739, txt("Big.Details")}, {740, txt("Big.Details")}, {746, num(BigClass)}}, {},
              false},
             1.0);
  store.Save({ClsView, BigView,
              {{715, txt("BigView")}, {716, txt("BigView")}, {719, num(BigClass)}, {720, num(BigView)},
               {831, num(0)}, {913, num(1)}},
              {},
              false},
             1.0);
  int layout = BigView, group = BigView;
  for (int t = 1; t <= Tabs; ++t) {
    const int tab = BigView + t;
    const std::string name = "Tab(" + std::to_string(tab) + ")";
    store.Save({ClsManager, tab, {{739, txt(name)}, {740, txt(name)}, {746, num(BigClass)}}, {}, false}, 1.0);
    store.Save({ClsTab, tab,
                {{726, txt(name)}, {727, txt(name)}, {729, num(BigView)}, {730, num(t)}, {732, num(BigClass)},
                 {733, num(0)}, {734, num(tab)}},
                {},
                false},
               1.0);
    for (int l = 0; l < LayoutsPerTab; ++l, ++layout) {
      const std::string layoutName = "Layout(" + std::to_string(layout) + ")";
      store.Save({ClsLayout, layout, {{750, txt(layoutName)}, {751, txt(layoutName)}, {754, num(tab)}}, {}, false},
                 1.0);
      for (int g = 1; g <= GroupsPerLayout; ++g, ++group)
        store.Save({ClsGroup, group, {{758, txt("Group" + std::to_string(group))}, {761, num(g)}, {772, num(layout)}},
                    {},
                    false},
                   1.0);
    }
  }
}

// Before the main window starts: the class picker takes the first class it offers; the tool is registered.
void BeforeWindow() {
  vcl::SetDialogAnswerer([](const DialogRequest& r) {
    if (auto* picker = dynamic_cast<TfrmSelectClass*>(r.Dialog)) {
      if (picker->lbClasses->Count() == 0) return int(mrCancel);
      picker->lbClasses->SetItemIndex(0);
      return int(mrOk);
    }
    return r.Buttons.Contains(mbYes) ? int(mrYes) : int(mrOk);
  });
  RegisterInterfaceDesignTool();
  RegisterLayoutBuilderTool();  // Edit Layout opens it
}

struct Session : BenchSession {
  Session() : BenchSession(Seed, BeforeWindow) {
    if (!Ready) return;
    Window->show();
    Window->CreateConfigTool(TfrmConfig::ToolClass, 0, 0);
    Tool = dynamic_cast<TfrmConfig*>(Window->ActiveConfigTool());
    Ready = Tool != nullptr;
  }
  void Activate() const {
    Tool->show();
    QApplication::setActiveWindow(Tool);
    QApplication::processEvents();
  }
  // Locks, selects the node (found after the lock, which rebuilds the trees) and gives its tree the focus.
  void LockAndSelect(const std::function<TTreeNode*()>& node) const {
    if (!Tool->UpdateMode()) {
      Window->btnLock->click();
      Activate();
    }
    if (TTreeNode* n = node()) Tool->tvCurrent->SetSelected(n);
    Tool->tvCurrent->setFocus();
    QApplication::processEvents();
  }
  TTreeNode* ViewsRoot() const {
    TTreeNode* n = Tool->tvCurrent->Items().GetFirstNode();
    for (int i = 0; n && i < 2; ++i) n = n->GetNextSibling();
    return n;
  }
  TfrmConfig* Tool = nullptr;
};

// Made at the first use and ended at the end of main: the graphics state that shown windows leave must go
// with the application before the program's exit handlers run.
std::unique_ptr<Session> gSession;
Session& Shared() {
  if (!gSession) gSession = std::make_unique<Session>();
  return *gSession;
}

void BM_NewViewAndCommit(benchmark::State& state) {
  Session& s = Shared();
  if (!s.Ready) return state.SkipWithError("no login");
  TRDataMan* dm = GetDataMan();
  for (auto _ : state) {
    state.PauseTiming();
    s.Activate();
    s.LockAndSelect([&] { return s.ViewsRoot(); });
    state.ResumeTiming();
    s.Tool->New();
    const TRConfigNode* r = s.Tool->CurrentRecord();
    const int view = r && r->Kind == nkView ? r->ViewKey : 0;
    s.Window->btnCommit->click();
    state.PauseTiming();
    if (view <= 0 || dm->IsCreated(ClsView, view)) return state.SkipWithError("no view made and committed");
    state.ResumeTiming();
  }
}
// Each iteration takes a class that has no view yet.
BENCHMARK(BM_NewViewAndCommit)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10)->Repetitions(3);

void BM_MakeViewObsolete(benchmark::State& state) {
  Session& s = Shared();
  if (!s.Ready) return state.SkipWithError("no login");
  TRDataMan* dm = GetDataMan();
  for (auto _ : state) {
    state.PauseTiming();
    s.Activate();
    s.Tool->RebuildConfigTree();
    s.LockAndSelect([&] { return s.Tool->FindNode(ClsView, BigView); });
    s.Tool->pgcDetail->SetActivePage(s.Tool->Pages[TfrmConfig::pgView]);
    // Each pass starts from the stored view: a pass over an obsolete one would time nothing.
    if (dm->IsObsolete(ClsView, BigView) || s.Tool->CurrentRecord() == nullptr ||
        s.Tool->CurrentRecord()->ViewKey != BigView)
      return state.SkipWithError("the view is not current and selected");
    state.ResumeTiming();
    s.Tool->MakeObsolete();
    state.PauseTiming();
    const bool done = dm->IsObsolete(ClsView, BigView) && dm->IsObsolete(ClsGroup, BigView + 999);
    s.Window->Cancel();  // everything back as stored, the locks released
    if (!done) return state.SkipWithError("the view did not go obsolete with its groups");
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * Tabs * LayoutsPerTab * GroupsPerLayout);
}
BENCHMARK(BM_MakeViewObsolete)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  gSession.reset();
  return 0;
}
