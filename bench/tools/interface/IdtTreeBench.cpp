// The Interface Design Tool's configuration tree over 500 more views, each
// with its detail section's manager: filling both trees, and a rebuild that
// finds the selected view again (goals: the fill under 300 ms, the rebuild
// at most twice the fill).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>

#include "platform/vcl/ComCtrls.h"
#include "server/store/ObjectStore.h"
#include "server/store/Store.h"
#include "src/comm/QvcConnection.h"
#include "src/data/RBuiltInKinds.h"
#include "src/data/RDataMan.h"
#include "src/data/RInterfaceDesign.h"
#include "src/data/kinds/RAdminListClass.h"
#include "src/data/kinds/RAdminListFact.h"
#include "src/shared/global/QvgNQW.h"
#include "src/tools/interface/IdtConfigTree.h"
#include "support/ServerFixture.h"

namespace {

constexpr int Views = 500, FirstKey = 1000;

// Widgets need the application, so this server fixture makes its own.
struct Fixture {
  Fixture() {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    App = std::make_unique<QApplication>(argc, argv);
    GetDataMan();
    if (!Server.Start()) return;
    {
      corvex::Store db(Server.DbFile().toStdString());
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
    TQvgNQW* nqw = QvgNQW();
    if (nqw->nqwInit("CX", "", QFile::encodeName(QDir::tempPath()), QFile::encodeName(Server.EnvFile())) != 1 ||
        nqw->nqwConnectFlagsCX("admin", Server.AdminPassword().toUtf8().constData(), nullptr, "bench", 0, 1, "9",
                               "") != 1)
      return;
    Connection = std::make_unique<TQvcConnection>();
    Connection->SetLoginIds(nqw->nqwOperatorGetId(), nqw->nqwOperatorGetSessionId());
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
    FreeDataMan();
    Connection.reset();
    QvgNQW()->nqwDisconnect();
  }
  std::unique_ptr<QApplication> App;
  CorvexServer Server;
  std::unique_ptr<TQvcConnection> Connection;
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
