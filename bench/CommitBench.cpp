// A commit of 1,000 modified facts through the main window's commit: the
// clean-up, the transaction, the defines, the end, the release and the reloads.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/vcl/Dialogs.h"
#include "src/appforms/ConfigLoomstead.h"
#include "src/data/RBuiltInKinds.h"
#include "src/data/RDataMan.h"
#include "src/shared/appforms/QvaMsgHandler.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgNQW.h"
#include "src/shared/global/VantorRegistry.h"
#include "support/ServerFixture.h"
#include "support/TempEnv.h"

namespace {

constexpr int Objects = 1000;

struct CommitBench {
  CommitBench() {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    App = std::make_unique<TQvaApplication>(argc, argv);
    Handler = std::make_unique<TQvaMsgHandler>();
    RegisterClassFactKinds();
    vcl::SetDialogAnswerer([](const DialogRequest& r) { return r.Buttons.Contains(mbYes) ? mrYes : mrOk; });
    if (!Server.Start()) return;
    const QString ini = Dir.filePath(QStringLiteral("cx.ini"));
    QFile f(ini);
    if (!f.open(QIODevice::WriteOnly)) return;
    f.write(QStringLiteral("[CX Client Details]\nConfigPath=%1\nUserPath=%1/users\n").arg(Dir.path()).toUtf8());
    f.close();
    TQvgConfigDetails d;
    d.Server = QStringLiteral("127.0.0.1");
    d.Port = Server.Port();
    if (!WriteServerConfig(QStringLiteral("Testing"), d, true)) return;
    SetCmdLineArgs({QStringLiteral("bench"), QStringLiteral("-ini"), ini, QStringLiteral("-user"),
                    QStringLiteral("admin/"), QStringLiteral("-nss")});
    qputenv("LOOMSTEAD_PASSWORD", Server.AdminPassword().toUtf8());
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Configuration Loomstead"));
    Window = std::make_unique<TfrmConfigLoomstead>();
    if (!Window->Initialised()) return;
    Facts = Window->GetAdminList(2);
    for (int i = 0; i < Objects; ++i) {
      const int key = Facts->NewObject();
      Facts->SetObjVal(key, 20014, 3, {});
      Facts->SetObjVal(key, 20001, 0, QStringLiteral("BenchFact%1").arg(i));
      Facts->SetObjVal(key, 20002, 0, QStringLiteral("Bench fact %1").arg(i));
      Keys.push_back(key);
    }
    Window->DoCommit(false);
    Ready = !Facts->ClassLocked();
  }
  ~CommitBench() {
    Window.reset();
    QvgNQW()->nqwDisconnect();
  }
  TempRegistry Registry;
  QTemporaryDir Dir;
  std::unique_ptr<TQvaApplication> App;
  std::unique_ptr<TQvaMsgHandler> Handler;
  CorvexServer Server;
  std::unique_ptr<TfrmConfigLoomstead> Window;
  TRAdminObjList* Facts = nullptr;
  std::vector<int> Keys;
  bool Ready = false;
};

void BM_CommitModifiedFacts(benchmark::State& state) {
  static CommitBench bench;
  if (!bench.Ready) return state.SkipWithError("no server or the first commit failed");
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ++round;
    for (int key : bench.Keys) {
      GetDataMan()->LockObject(2, key);
      bench.Facts->SetObjVal(key, 20002, 0, QStringLiteral("Round %1 fact %2").arg(round).arg(key));
    }
    state.ResumeTiming();
    bench.Window->DoCommit(false);
    state.PauseTiming();
    if (bench.Facts->ClassLocked()) return state.SkipWithError("the commit failed");
    state.ResumeTiming();
  }
  state.counters["objects"] = Objects;
}
BENCHMARK(BM_CommitModifiedFacts)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
