// The program's start-up from the login to the complete tool registry, on a
// configuration with 500 fact-based classes beyond the starter ones.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/vcl/Dialogs.h"
#include "server/ObjectStore.h"
#include "server/Store.h"
#include "src/appforms/ConfigLoomstead.h"
#include "src/data/RBuiltInKinds.h"
#include "src/shared/appforms/QvaMsgHandler.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgNQW.h"
#include "src/shared/global/VantorRegistry.h"
#include "support/ServerFixture.h"
#include "support/TempEnv.h"

namespace {

constexpr int ExtraClasses = 500;

struct StartBench {
  StartBench() {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    App = std::make_unique<TQvaApplication>(argc, argv);
    Handler = std::make_unique<TQvaMsgHandler>();
    RegisterClassFactKinds();
    vcl::SetDialogAnswerer([](const DialogRequest& r) { return r.Buttons.Contains(mbYes) ? mrYes : mrOk; });
    if (!Server.Start()) return;
    {
      corvex::Store db(Server.DbFile().toStdString());
      corvex::ObjectStore store(db);
      for (int i = 0; i < ExtraClasses; ++i) {
        const std::string n = "Bench" + std::to_string(i);
        store.Save({1, 2000 + i, {{10001, n}, {10002, n}, {10017, int64_t{1}}, {10022, int64_t{100}}}, {}, false}, 1.0);
      }
    }
    Ini = Dir.filePath(QStringLiteral("cx.ini"));
    QFile f(Ini);
    if (!f.open(QIODevice::WriteOnly)) return;
    f.write(QStringLiteral("[CX Client Details]\nConfigPath=%1\nUserPath=%1/users\n").arg(Dir.path()).toUtf8());
    f.close();
    TQvgConfigDetails d;
    d.Server = QStringLiteral("127.0.0.1");
    d.Port = Server.Port();
    Ready = WriteServerConfig(QStringLiteral("Testing"), d, true);
    SetCmdLineArgs({QStringLiteral("bench"), QStringLiteral("-ini"), Ini, QStringLiteral("-user"),
                    QStringLiteral("admin/"), QStringLiteral("-nss")});
  }
  TempRegistry Registry;
  QTemporaryDir Dir;
  std::unique_ptr<TQvaApplication> App;
  std::unique_ptr<TQvaMsgHandler> Handler;
  CorvexServer Server;
  QString Ini;
  bool Ready = false;
};

void BM_StartUpToCompleteRegistry(benchmark::State& state) {
  static StartBench bench;
  if (!bench.Ready) return state.SkipWithError("no server");
  int lists = 0;
  for (auto _ : state) {
    state.PauseTiming();
    qputenv("LOOMSTEAD_PASSWORD", bench.Server.AdminPassword().toUtf8());
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Configuration Loomstead"));
    state.ResumeTiming();
    auto window = std::make_unique<TfrmConfigLoomstead>();
    state.PauseTiming();
    if (!window->Initialised()) return state.SkipWithError("the start-up failed");
    lists = window->ListCount();
    window.reset();
    QvgNQW()->nqwDisconnect();
    state.ResumeTiming();
  }
  state.counters["lists"] = lists;
}
BENCHMARK(BM_StartUpToCompleteRegistry)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
