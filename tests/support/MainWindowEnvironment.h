#pragma once
// The application object of the program (its notify hands exceptions on),
// the message handler and the list kinds, as the main block makes them, on a
// temporary registry store: one per test program of the main window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QPointer>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

#include "platform/vcl/Dialogs.h"
#include "src/app/ConfigLoomstead.h"
#include "src/data/RBuiltInKinds.h"
#include "src/data/RConfigKinds.h"
#include "src/data/RDataMan.h"
#include "src/shared/appforms/QvaMsgHandler.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/shared/global/QvgNQW.h"
#include "src/shared/global/VantorRegistry.h"
#include "src/toolkit/QvaAppMain.h"
#include "support/AppTestEnvironment.h"
#include "support/ServerFixture.h"

class MainWindowEnvironment : public AppTestEnvironment {
 public:
  void SetUp() override {
    AppTestEnvironment::SetUp();
    FHandler = std::make_unique<TQvaMsgHandler>();
    RegisterClassFactKinds();
    RegisterConfigKinds();
  }
  void TearDown() override {
    FHandler.reset();
    AppTestEnvironment::TearDown();
  }

 protected:
  std::unique_ptr<QApplication> MakeApplication(int& argc, char** argv) override {
    return std::make_unique<TQvaApplication>(argc, argv);
  }

 private:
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

// The settings file ini turned to take the server's character set (the test
// server's is UTF-8) for the texts on the wire, before the program logs in.
inline bool SpeakUtf8(const QString& ini) {
  QFile f(ini);
  if (!f.open(QIODevice::ReadOnly)) return false;
  QByteArray text = f.readAll();
  f.close();
  const QByteArray section = "[CX Client Details]\n";
  if (!text.contains(section)) return false;
  text.replace(section, section + "NQWCharsetConversion=1\n");
  return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text) == text.size();
}

// The program's command line for an unattended login of user (by default the
// administrator) with the settings file ini; the password travels in the
// environment.
inline void SetAdminLoginArgs(const QString& password, const QString& ini, const QStringList& more = {},
                              const QString& user = QStringLiteral("admin")) {
  qputenv("LOOMSTEAD_PASSWORD", password.toUtf8());
  SetCmdLineArgs(QStringList{QStringLiteral("loomstead"), QStringLiteral("-ini"), ini, QStringLiteral("-user"),
                             user + QLatin1Char('/')} +
                 more);
}

// One server per suite of main-window tests; the program logs in to it itself.
// A test prepares the login once (PrepareLogin), starts the main window
// (LogIn, as often as it needs) and ends with CloseMainWindow; OpenMainWindow
// does the first two.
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

  // The settings file in FDir, and every dialog answered through Answer (a message box as a box).
  void PrepareLogin() {
    ASSERT_TRUE(FServer && FServer->Running());
    ResetApplicationTerminated();
    FIni = WriteTestLoginSettings(FDir.path(), FServer->Port());
    ASSERT_FALSE(FIni.isEmpty());
    vcl::SetDialogAnswerer([this](const DialogRequest& r) { return AnswerAsABox(r); });
  }
  // A real box takes the activation from the window below it while it is up, and the window manager gives
  // it back on a later round of events, once the box has closed and its caller has gone on: the answer
  // deactivates the window below and posts its activation (a test's answer alone would skip both). A suite
  // sets BoxesTakeActivation false only with its reason beside it.
  int AnswerAsABox(const DialogRequest& r) {
    const QPointer<QWidget> below = BoxesTakeActivation && !r.Text.isEmpty() ? QApplication::activeWindow() : nullptr;
    if (!below) return Answer(r);  // no window below, or a dialog of the program's own rather than a box
    QApplication::setActiveWindow(nullptr);
    const int answer = Answer(r);
    // Given back only where nothing else took it meanwhile (a window the caller showed or activated).
    QMetaObject::invokeMethod(
        qApp,
        [below] {
          if (below && below->isVisible() && !QApplication::activeWindow()) QApplication::setActiveWindow(below);
        },
        Qt::QueuedConnection);
    return answer;
  }
  // The main window, logged in as user with the administrator's password.
  void LogIn(const QStringList& more = {}, const QString& user = QStringLiteral("admin")) {
    SetAdminLoginArgs(FServer->AdminPassword(), FIni, more, user);
    Window = std::make_unique<TfrmConfigLoomstead>();
    ASSERT_FALSE(Window->StartFailed()) << Shown.join(QStringLiteral(" | ")).toStdString();
  }
  void OpenMainWindow(const QStringList& more = {}) {
    ASSERT_NO_FATAL_FAILURE(PrepareLogin());
    LogIn(more);
  }
  // No edit or lock outlives its test.
  void ReleaseEdits() {
    if (Window && FServer && FServer->Running() && Window->QvConnection->IsConnected())
      GetDataMan()->ReleaseAll(true);
  }
  void CloseMainWindow() {
    Window.reset();
    QvgNQW()->nqwDisconnect();
    vcl::SetDialogAnswerer({});
    SetCmdLineArgs({});
    qunsetenv("LOOMSTEAD_PASSWORD");
    ResetGlobals();
  }

  // The main title says that changes wait for Save, and Exit asks about them (answered Cancel, the window stays).
  void ExpectPendingAndExitAsks() {
    EXPECT_TRUE(Window->windowTitle().contains(QStringLiteral("changes pending"))) << Window->windowTitle().toStdString();
    Shown.clear();
    Window->btnExit->click();
    EXPECT_TRUE(Shown.join(u'|').contains(QStringLiteral("Changes are pending in"))) << Shown.join(u'|').toStdString();
  }

  // Notes the text and answers OK where offered, else Cancel; a question
  // offering Yes gets YesAnswer when that is set.
  virtual int Answer(const DialogRequest& r) {
    Shown << r.Text;
    if (YesAnswer != mrNone && r.Buttons.Contains(mbYes)) return YesAnswer;
    return r.Buttons.Contains(mbOK) ? int(mrOk) : int(mrCancel);
  }

  QTemporaryDir FDir;
  QString FIni;
  std::unique_ptr<TfrmConfigLoomstead> Window;
  QStringList Shown;
  bool BoxesTakeActivation = true;
  int YesAnswer = mrNone;
};
