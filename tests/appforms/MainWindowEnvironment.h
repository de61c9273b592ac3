#pragma once
// The application object of the program (its notify hands exceptions on),
// the message handler and the list kinds, as the main block makes them, on a
// temporary registry store: one per test program of the main window.
#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>
#include <memory>

#include "src/appforms/QvaAppMain.h"
#include "src/data/RBuiltInKinds.h"
#include "src/shared/appforms/QvaMsgHandler.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/VantorRegistry.h"
#include "src/shared/global/QvgTrace.h"
#include "support/ServerFixture.h"
#include "support/TempEnv.h"

class MainWindowEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "loomstead-test";
    static char* argv[] = {name, nullptr};
    FRegistry = std::make_unique<TempRegistry>();
    FApp = std::make_unique<TQvaApplication>(argc, argv);
    QvgTrace();
    FHandler = std::make_unique<TQvaMsgHandler>();
    RegisterClassFactKinds();
  }
  void TearDown() override {
    FHandler.reset();
    FreeQvgTrace();
    FApp.reset();
    FRegistry.reset();
  }

 private:
  std::unique_ptr<TempRegistry> FRegistry;
  std::unique_ptr<TQvaApplication> FApp;
  std::unique_ptr<TQvaMsgHandler> FHandler;
};

// A settings file in folder with the client details, and the configuration
// "Testing" on the local server at port: what the program needs to log in.
// Answers the settings file's path (empty when it could not be written).
inline QString WriteTestLoginSettings(const QString& folder, int port) {
  const QString ini = folder + QStringLiteral("/cx.ini");
  QFile f(ini);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return {};
  f.write(QStringLiteral("[CX Client Details]\nConfigPath=%1\nUserPath=%1/users\n").arg(folder).toUtf8());
  f.close();
  TQvgConfigDetails d;
  d.Server = QStringLiteral("127.0.0.1");
  d.Port = port;
  return WriteServerConfig(QStringLiteral("Testing"), d, true) ? ini : QString();
}

// The program's command line for an unattended administrator login with the
// settings file ini; the password travels in the environment.
inline void SetAdminLoginArgs(const QString& password, const QString& ini, const QStringList& more = {}) {
  qputenv("LOOMSTEAD_PASSWORD", password.toUtf8());
  SetCmdLineArgs(QStringList{QStringLiteral("loomstead"), QStringLiteral("-ini"), ini, QStringLiteral("-user"),
                             QStringLiteral("admin/")} +
                 more);
}

// One server per suite of main-window tests; the program logs in to it itself.
class MainWindowServerTest : public ::testing::Test {
 protected:
  static void StartServer(const QStringList& options) {
    FServer = new CorvexServer;
    QString error;
    if (!FServer->Start(&error, options)) FAIL() << error.toStdString();
  }
  static void TearDownTestSuite() {
    delete FServer;
    FServer = nullptr;
  }
  static inline CorvexServer* FServer = nullptr;
};
