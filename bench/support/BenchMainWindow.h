#pragma once
// What a benchmark of the main window needs: the program's application and
// message handler, a temporary registry store, a server with a fresh
// database (seeded by the caller before any client connects), and cx.ini and
// the command line of an administrator's test login.
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "platform/vcl/Dialogs.h"
#include "src/data/RBuiltInKinds.h"
#include "src/data/RConfigKinds.h"
#include "src/shared/appforms/QvaMsgHandler.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/VantorRegistry.h"
#include "src/toolkit/QvaAppMain.h"
#include "support/ServerFixture.h"
#include "support/TempEnv.h"

struct BenchMainWindow {
  explicit BenchMainWindow(const std::function<void(CorvexServer&)>& seed = {}) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    App = std::make_unique<TQvaApplication>(argc, argv);
    Handler = std::make_unique<TQvaMsgHandler>();
    RegisterClassFactKinds();
    RegisterConfigKinds();
    vcl::SetDialogAnswerer([](const DialogRequest& r) { return r.Buttons.Contains(mbYes) ? mrYes : mrOk; });
    if (!Server.Start()) return;
    if (seed) seed(Server);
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
  // The application is never destroyed (see BenchApp.h): its end at exit,
  // after Qt's own statics, crashed.
  ~BenchMainWindow() { (void)App.release(); }

  // Before each start: the password the login takes from the environment, and the title.
  void PrepareStart() const {
    qputenv("LOOMSTEAD_PASSWORD", Server.AdminPassword().toUtf8());
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Configuration Loomstead"));
  }

  TempRegistry Registry;
  QTemporaryDir Dir;
  std::unique_ptr<TQvaApplication> App;
  std::unique_ptr<TQvaMsgHandler> Handler;
  CorvexServer Server;
  QString Ini;
  bool Ready = false;
};
