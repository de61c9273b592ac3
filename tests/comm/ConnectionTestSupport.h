#pragma once
// A connection that logs in for real: a suite server with the test hooks,
// user folders and settings in a temporary folder, server configurations in
// the temporary registry store, dialogs answered by a script, and the trace
// captured. The transport holds one session per process, so each test logs
// out (or disconnects) at its end.
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <deque>
#include <exception>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "comm/CommTestSupport.h"
#include "platform/vcl/Dialogs.h"
#include "src/comm/QvcConnection.h"
#include "src/shared/global/QvgConfigReader.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/shared/global/QvgMsgFunctions.h"
#include "src/shared/global/QvgNQW.h"
#include "src/shared/global/VantorRegistry.h"
#include "support/ServerFixture.h"
#include "support/TraceCapture.h"
#include "support/WireSession.h"

// One dialog the test was shown.
struct ShownDialog {
  QString Kind;  // the dialog's objectName ("QvaMsgDlg" for message boxes)
  QString Text;
};

class ConnectionTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    FServer = new CorvexServer;
    QString error;
    if (!FServer->Start(&error, {QStringLiteral("--test-hooks")})) FAIL() << error.toStdString();
  }
  static void TearDownTestSuite() {
    QvgNQW()->nqwDisconnect();
    delete FServer;
    FServer = nullptr;
  }

  void SetUp() override {
    ASSERT_TRUE(FServer && FServer->Running());
    MessageLookupMode = 2;  // the configuration client's kind
    TestLogin = false;
    FLogStart = FServer->CallLog().size();
    // Nothing may reach the real home folder, whatever a test leaves out.
    qputenv("XDG_DATA_HOME", FDir.filePath(QStringLiteral("xdg-data")).toLocal8Bit());
    UseSettings(FDir.filePath(QStringLiteral("users")));
    AddConfig(QStringLiteral("Testing"), QStringLiteral("127.0.0.1"), FServer->Port());
    vcl::SetDialogAnswerer([this](const DialogRequest& r) { return Answer(r); });
    FPreviousHandler = QueuedCallExceptionHandler;
    QueuedCallExceptionHandler = [this](std::exception_ptr e) { Raised.push_back(e); };
    QvgTrace()->SetActive(true);
    QvgTrace()->SetFlags(0xFFFFFFFFu);
    QvgTrace()->AddObserver(&Trace);
    Connection = MakeConnection();
  }

  void TearDown() override {
    if (Connection) Connection->Logout();
    Connection.reset();
    QvgNQW()->nqwDisconnect();
    QvgTrace()->RemoveObserver(&Trace);
    QvgTrace()->SetFlags(0);
    QvgTrace()->SetActive(false);
    QueuedCallExceptionHandler = FPreviousHandler;
    vcl::SetDialogAnswerer({});
    TestLogin = false;
    MessageLookupMode = 0;
    qunsetenv("XDG_DATA_HOME");
  }

  // A settings file naming the user path (none: the default one), read by
  // connections made from now on; the login copies it into the registry.
  void UseSettings(const QString& userPath) {
    const QString ini = FDir.filePath(QStringLiteral("cx%1.ini").arg(++FIniCount));
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[CX Client Details]\nConfigPath=" + FDir.path().toUtf8() + "\n");
    if (!userPath.isNull()) f.write("UserPath=" + userPath.toUtf8() + "\n");
    f.close();
    FReader = std::make_unique<TQvgConfigReader>(ini);
    if (Connection) Connection->SetConfigReader(FReader.get());
  }

  std::unique_ptr<TQvcConnection> MakeConnection() {
    auto c = std::make_unique<TQvcConnection>();
    c->SetConfigReader(FReader.get());
    c->OnMessage = [this](TQvcConnection*, TQvcAsyncMessageEventType kind, const QString& text, TObject*) {
      Messages.push_back({kind, text});
    };
    return c;
  }

  static CorvexServer& Server() { return *FServer; }
  static QString Password() { return FServer->AdminPassword(); }

  // A server configuration in the registry.
  static void AddConfig(const QString& name, const QString& server, int port, const QString& spn = QString()) {
    TQvgConfigDetails d;
    d.Server = server;
    d.Port = port;
    d.ServicePrincipalName = spn;
    ASSERT_TRUE(WriteServerConfig(name, d, true));
  }

  // A user with chosen access levels; its password is the administrator's.
  static void AddUser(const QString& name, const QList<QPair<QString, int>>& levels = {{"CX_KLS", 2}},
                      bool expired = false) {
    QString error;
    ASSERT_TRUE(Server().AddUser(name, levels, expired, &error)) << error.toStdString();
  }

  // Presets a silent login of user with password on a configuration.
  void Preset(const QString& user, const QString& password, const QString& config = QStringLiteral("Testing")) {
    // After the registry's values, which the login would read over these.
    if (!Connection->RegistryRead()) {
      ASSERT_EQ(Connection->ReadUserRegistryValues(), 1);
    }
    Connection->SetUserName(user);
    Connection->UserNameOriginal = user;
    Connection->SetUserPassword(password);
    Connection->SetConfigName(config);
  }

  // Answers the next dialog of this kind with fn; unscripted dialogs: message
  // boxes OK (or Yes), other dialogs Cancel.
  void Script(const QString& kind, std::function<int(QDialog*)> fn) { FScript.push_back({kind, std::move(fn)}); }
  // The login dialog filled in and accepted.
  void AcceptLogin(const QString& user, const QString& password, const QString& config = QStringLiteral("Testing")) {
    Script(QStringLiteral("QvcfrmLogin"), [=](QDialog* d) {
      d->findChild<QLineEdit*>(QStringLiteral("edtUsername"))->setText(user);
      d->findChild<QLineEdit*>(QStringLiteral("edtPassword"))->setText(password);
      auto* combo = d->findChild<QComboBox*>(QStringLiteral("cmbConfig"));
      combo->setCurrentIndex(combo->findText(config));
      return static_cast<int>(mrOk);
    });
  }
  static inline const QString MessageBox = QStringLiteral("QvaMsgDlg");
  int CountShown(const QString& kind) const {
    return static_cast<int>(std::count_if(Shown.begin(), Shown.end(), [&](const ShownDialog& d) { return d.Kind == kind; }));
  }
  // Whether a message box showed the catalogue text of msgNo.
  bool ShownMessage(int msgNo, const QList<int>& ids = {}, const QStringList& values = {}) const {
    QString text;
    qvGetMessage(msgNo, true, ids, values, text);
    return std::any_of(Shown.begin(), Shown.end(), [&](const ShownDialog& d) { return d.Text.contains(text); });
  }
  bool Traced(const QString& part) const {
    const QStringList lines = Trace.Lines();
    return std::any_of(lines.begin(), lines.end(), [&](const QString& l) { return l.contains(part); });
  }
  QStringList NewCallLog(const QString& service) const {
    return FServer->CallLog().mid(FLogStart).filter(QRegularExpression(QStringLiteral("^") + service + QStringLiteral(" ")));
  }
  // The message number of the exception the tick handed to the application.
  static int RaisedMsgNo(std::exception_ptr e) {
    try {
      std::rethrow_exception(e);
    } catch (const EQvgException& x) {
      return x.MsgNo;
    } catch (...) {
      return -1;
    }
  }

  std::unique_ptr<TQvcConnection> Connection;
  std::vector<Reported> Messages;
  std::vector<ShownDialog> Shown;
  std::vector<std::exception_ptr> Raised;
  CapturingObserver Trace;
  QTemporaryDir FDir;

 private:
  int Answer(const DialogRequest& r) {
    Shown.push_back({r.Kind, r.Text});
    for (auto it = FScript.begin(); it != FScript.end(); ++it)
      if (it->first == r.Kind) {
        auto fn = std::move(it->second);
        FScript.erase(it);
        return fn(r.Dialog);
      }
    if (r.Kind == MessageBox || r.Kind == QLatin1String("MessageDlg")) return r.Buttons.Contains(mbYes) ? mrYes : mrOk;
    return mrCancel;
  }

  static inline CorvexServer* FServer = nullptr;
  qsizetype FLogStart = 0;
  std::unique_ptr<TQvgConfigReader> FReader;
  int FIniCount = 0;
  std::deque<std::pair<QString, std::function<int(QDialog*)>>> FScript;
  std::function<void(std::exception_ptr)> FPreviousHandler;
};
