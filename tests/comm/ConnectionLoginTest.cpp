// The login against the real server: results and prompts, the workstation
// environment file, the Tuxedo installation check, and what a login installs.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUuid>
#include <cmath>

#include "comm/ConnectionTestSupport.h"
#include "platform/rtl/DateTime.h"
#include "src/comm/QvcFactBasedRPCs.h"
#include "src/comm/QvcImpExpRPCs.h"
#include "stubs/StubTestSupport.h"

static auto* const kEnv = ::testing::AddGlobalTestEnvironment(new CommTestEnvironment);

namespace {

using LoginTest = ConnectionTest;

TEST_F(LoginTest, ALoginInstallsTheConnectionAndALogoutTakesItBack) {
  AcceptLogin(QStringLiteral("admin"), Password());
  ASSERT_EQ(Connection->Login(false, nullptr, 0, -1), lrLoggedIn);
  EXPECT_EQ(Connection->State(), csConnected);
  EXPECT_EQ(Connection->UserName(), QStringLiteral("ADMIN"));
  EXPECT_EQ(Connection->GetSessionId(), QvgNQW()->nqwOperatorGetSessionId());
  EXPECT_EQ(GlobalMsgConnection(), Connection.get());
  EXPECT_EQ(EventConnection(), Connection.get());
  ASSERT_TRUE(ServerTimeSource);
  EXPECT_GT(ServerTimeSource(), 40000.0);  // a date-time of this century, read from the server
  EXPECT_EQ(VantorStringValue(QString(), QStringLiteral("Last Config")), QStringLiteral("Testing"));
  // A second Login prompts nothing.
  EXPECT_EQ(Connection->Login(false, nullptr, 0, -1), lrLoggedIn);
  EXPECT_EQ(CountShown(QStringLiteral("QvcfrmLogin")), 1);
  // Settings of the session are fixed while connected.
  try {
    Connection->SetPort(1);
    ADD_FAILURE() << "no exception";
  } catch (const EQvgException& e) {
    EXPECT_EQ(e.MsgNo, 40903);
    EXPECT_EQ(e.ParamValues, QStringList{QStringLiteral("Port")});
  }
  // No trace line carries the password.
  for (const QString& line : Trace.Lines()) EXPECT_FALSE(line.contains(Password())) << line.toStdString();

  Connection->Logout();
  EXPECT_EQ(Connection->State(), csNotConnected);
  EXPECT_EQ(GlobalMsgConnection(), nullptr);
  EXPECT_EQ(EventConnection(), nullptr);
  EXPECT_FALSE(ServerTimeSource);
  EXPECT_FALSE(Connection->HasEventPoller());
}

// Whatever day the client's clock says, a day ahead or behind, its requests
// are dated by the server's day from the login on: the login notes the
// server's time and the client keeps the offset.
TEST_F(LoginTest, RequestsAreDatedByTheServersDayWhateverTheLocalClockSays) {
  for (const double shift : {1.5, -0.75}) {
    SCOPED_TRACE(shift);
    // The client's clock stands still at a fixed instant, shifted from the server's; only `later` moves it.
    constexpr double Midday = 46000.5;
    double later = 0;
    const auto local = [&later, shift] { return Midday + shift + later; };
    struct Restore {
      ~Restore() {
        rtl::SetTodaySource({});
        SetServerClockSeam({});
        ResetServerClock();
      }
    } restore;
    rtl::SetTodaySource(local);
    SetServerClockSeam({local, {}});
    AcceptLogin(QStringLiteral("admin"), Password());
    ASSERT_EQ(Connection->Login(false, nullptr, 0, -1), lrLoggedIn);
    const double today = std::floor(Connection->FetchServerTime());
    EXPECT_EQ(ServerToday(), today);
    EXPECT_EQ(TQvcRPC_GetFactBasedObj(Connection.get(), 1, 1, 70).EffDate, today);
    EXPECT_EQ(TQvcRPC_Import(Connection.get(), 1, QStringLiteral("a.csv"), QStringLiteral("a.log"), false).EffDate, today);
    // The offset is kept, not the day: a day later on this clock is a day later on the server's.
    later = 1;
    EXPECT_EQ(ServerToday(), today + 1);
    Connection->Logout();
  }
}

// The server information read right after the session is made fails: the login fails with 15 and no
// session stays connected behind it.
TEST_F(LoginTest, AFailedServerInformationRequestEndsTheLoginUnconnected) {
  WireSession other;
  std::string error;
  ASSERT_TRUE(other.Login(Server(), "admin", error)) << error;
  ASSERT_EQ(other.Call("DIAG_FailNextAny", {WireSession::Text("KJB_GetServerInfo"), WireSession::Int(3),
                                            WireSession::Text("no information")},
                       nullptr),
            0)
      << other.ErrorText();
  AcceptLogin(QStringLiteral("admin"), Password());
  EXPECT_EQ(Connection->Login(false, nullptr, 0, -1), lrServerInfo);
  EXPECT_EQ(Connection->State(), csNotConnected);
  EXPECT_FALSE(Connection->IsConnected());
  EXPECT_EQ(GlobalMsgConnection(), nullptr);
  EXPECT_FALSE(ServerTimeSource);
  EXPECT_GE(CountShown(MessageBox), 1);
  // The next attempt logs in.
  AcceptLogin(QStringLiteral("admin"), Password());
  EXPECT_EQ(Connection->Login(false, nullptr, 0, -1), lrLoggedIn);
  Connection->Logout();
  other.Logout();
}

TEST_F(LoginTest, CancellingThePromptGivesTwoAndLeavesTheStateAtZero) {
  EXPECT_EQ(Connection->Login(false, nullptr, 0, -1), lrCancelled);
  EXPECT_EQ(Connection->State(), csNotConnected);
  EXPECT_EQ(CountShown(QStringLiteral("QvcfrmLogin")), 1);
  EXPECT_TRUE(Traced(QStringLiteral("Login cancelled by user")));
}

TEST_F(LoginTest, AConfigurationWithoutMachineGivesThreeAndPromptsAgain) {
  AddConfig(QStringLiteral("NoMachine"), QString(), 7);
  AcceptLogin(QStringLiteral("admin"), Password(), QStringLiteral("NoMachine"));
  EXPECT_EQ(Connection->Login(false, nullptr, 0, -1), lrCancelled);  // the second prompt is cancelled
  EXPECT_EQ(CountShown(QStringLiteral("QvcfrmLogin")), 2);
  EXPECT_TRUE(Traced(QStringLiteral("Unable to login, not enough details")));

  // With the command-line user the one attempt's result stands.
  TestLogin = true;
  Preset(QStringLiteral("admin"), Password(), QStringLiteral("NoMachine"));
  EXPECT_EQ(Connection->Login(true, nullptr, 0, -1), lrNotEnoughDetails);
}

TEST_F(LoginTest, AUserNameThatIsNoSafeFolderNameIsRefusedBeforeAnyFolderIsMade) {
  // The user path sits two levels down, so "../../x" would land inside this test's own folder
  // and never depends on what else the machine's temporary folder holds.
  const QString users = FDir.filePath(QStringLiteral("nest/users"));
  ASSERT_TRUE(QDir().mkpath(users));
  UseSettings(users);
  for (const QString& name : {QStringLiteral("../../x"), QStringLiteral("a/b"), QStringLiteral("a\\b"),
                              QStringLiteral(".."), QStringLiteral("."), QStringLiteral("a\tb")}) {
    SCOPED_TRACE(name.toStdString());
    Shown.clear();
    AcceptLogin(name, Password());
    // The name is refused with its reason and the user is asked again (and cancels).
    EXPECT_EQ(Connection->Login(false, nullptr, 0, -1), lrCancelled);
    EXPECT_TRUE(ShownMessage(41674, {116}, {name}));
    EXPECT_EQ(CountShown(QStringLiteral("QvcfrmLogin")), 2);
    EXPECT_EQ(Connection->State(), csNotConnected);
  }
  // Nothing was made outside the user path, nor inside it.
  EXPECT_FALSE(QFileInfo::exists(users + QStringLiteral("/../../X")));
  EXPECT_FALSE(QFileInfo::exists(users + QStringLiteral("/../../x")));
  EXPECT_TRUE(QDir(users).isEmpty());

  // The command-line user is not asked again: the one attempt fails.
  TestLogin = true;
  Shown.clear();
  Preset(QStringLiteral("../../x"), Password());
  EXPECT_EQ(Connection->Login(true, nullptr, 0, -1), lrNotEnoughDetails);
  EXPECT_EQ(CountShown(MessageBox), 0);  // silent: nothing shown
  EXPECT_FALSE(QFileInfo::exists(users + QStringLiteral("/../../X")));
}

TEST_F(LoginTest, TheCommandLineUserMakesOneAttemptAndAFailedSilentAttemptPromptsNext) {
  TestLogin = true;
  AcceptLogin(QStringLiteral("admin"), QStringLiteral("wrong"));
  EXPECT_EQ(Connection->Login(false, nullptr, 0, -1), lrServerInfo);  // the transport's error shown
  EXPECT_EQ(CountShown(QStringLiteral("QvcfrmLogin")), 1);
  EXPECT_EQ(CountShown(MessageBox), 1);

  TestLogin = false;
  Shown.clear();
  Preset(QStringLiteral("admin"), QStringLiteral("wrong"));
  AcceptLogin(QStringLiteral("admin"), Password());
  EXPECT_EQ(Connection->Login(true, nullptr, 0, -1), lrLoggedIn);
  EXPECT_EQ(CountShown(QStringLiteral("QvcfrmLogin")), 1);
}

TEST_F(LoginTest, AnOpenSessionIsReplacedOnlyWhenTheUserSaysYes) {
  AddUser(QStringLiteral("twice"));
  WireSession other;
  std::string error;
  ASSERT_TRUE(other.Login(Server(), "twice", error)) << error;
  const std::string sessions = "SELECT COUNT(*) FROM session_log WHERE operator_id = " + std::to_string(other.OperatorId);
  TestLogin = true;
  Preset(QStringLiteral("twice"), Password());

  Script(MessageBox, [](QDialog*) { return static_cast<int>(mrNo); });
  EXPECT_EQ(Connection->Login(true, nullptr, 0, -1), lrRefused);
  EXPECT_TRUE(ShownMessage(40034));
  EXPECT_EQ(CountRows(Server().DbFile(), sessions), 1);  // no second connect
  EXPECT_FALSE(Connection->HasEventPoller());             // the failed attempt's poller is gone

  EXPECT_EQ(Connection->Login(true, nullptr, 0, -1), lrLoggedIn);  // Yes: connected again with the replace flag
  EXPECT_EQ(CountRows(Server().DbFile(), sessions), 2);
  const auto events = other.AwaitEvents(1);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].Name, "LogoutNotice");
}

TEST_F(LoginTest, ALoginThatReplacesThisSessionEndsItWithAFatalError) {
  AddUser(QStringLiteral("replaced"));
  TestLogin = true;
  Preset(QStringLiteral("replaced"), Password());
  ASSERT_EQ(Connection->Login(true, nullptr, 0, -1), lrLoggedIn);
  WireSession other;
  std::string error;
  ASSERT_TRUE(other.Login(Server(), "replaced", error, NQW_FLAG_REPLACE_SESSION)) << error;

  Connection->CheckEvents();  // the server's notice, then the failed check's own
  EXPECT_EQ(Connection->PendingAsyncMessages(), 2);
  Connection->ProcessNewEvents();
  ASSERT_EQ(Raised.size(), 1u);
  EXPECT_EQ(RaisedMsgNo(Raised[0]), 41052);
  EXPECT_TRUE(Traced(QStringLiteral("Async Event LogoutNotice received with 2 parameters.")));
}

TEST_F(LoginTest, AnExpiredPasswordIsChangedThroughTheDialogOrTheLoginFails) {
  AddUser(QStringLiteral("expired"), {{"CX_KLS", 2}}, true);
  TestLogin = true;
  Preset(QStringLiteral("expired"), Password());
  EXPECT_EQ(Connection->Login(true, nullptr, 0, -1), lrConnectFailed);  // dialog cancelled
  EXPECT_EQ(CountShown(QStringLiteral("QvcfrmChangePwd")), 1);

  const QString fresh = QUuid::createUuid().toString(QUuid::WithoutBraces);
  Script(QStringLiteral("QvcfrmChangePwd"), [&](QDialog* d) {
    d->findChild<QLineEdit*>(QStringLiteral("edtOldPassword"))->setText(Password());
    d->findChild<QLineEdit*>(QStringLiteral("edtNewPassword"))->setText(fresh);
    d->findChild<QLineEdit*>(QStringLiteral("edtCfmPassword"))->setText(fresh);
    return static_cast<int>(mrOk);
  });
  ASSERT_EQ(Connection->Login(true, nullptr, 0, -1), lrLoggedIn);
  EXPECT_EQ(Connection->UserPassword(), Password());  // the login's own setting stays
  for (const QString& line : Trace.Lines()) EXPECT_FALSE(line.contains(fresh)) << line.toStdString();
  Connection->Logout();

  Connection->SetUserPassword(Password());  // the logout wiped it
  EXPECT_EQ(Connection->Login(true, nullptr, 0, -1), lrServerInfo);  // the old password is refused
  Connection->SetUserPassword(fresh);
  EXPECT_EQ(Connection->Login(true, nullptr, 0, -1), lrLoggedIn);
}

// A re-login (another client type for a while) reuses the password kept in
// memory; the final logout wipes it, so nothing can log in with it afterwards.
TEST_F(LoginTest, ThePasswordOutlivesOnlyALogoutForAReloginAndIsNeverTraced) {
  TestLogin = true;
  Preset(QStringLiteral("admin"), Password());
  ASSERT_EQ(Connection->Login(true, nullptr, 0, -1), lrLoggedIn);
  for (int clientType : {1, -1}) {
    Connection->Logout(true);
    EXPECT_EQ(Connection->UserPassword(), Password());
    ASSERT_EQ(Connection->Login(true, nullptr, 0, clientType), lrLoggedIn) << clientType;
  }
  Connection->Logout();
  EXPECT_TRUE(Connection->UserPassword().isEmpty());
  EXPECT_NE(Connection->Login(true, nullptr, 0, -1), lrLoggedIn);
  for (const QString& line : Trace.Lines()) EXPECT_FALSE(line.contains(Password())) << line.toStdString();
}

TEST_F(LoginTest, TheEnvironmentFileNamesTheServerAndOnlyItsOwnerMayReadIt) {
  TestLogin = true;
  Preset(QStringLiteral("admin"), Password());
  ASSERT_EQ(Connection->Login(true, nullptr, 0, -1), lrLoggedIn);
  QFile env(Connection->GetTempFolder() + QStringLiteral("/WSENVFILE_Testing"));
  ASSERT_TRUE(env.open(QIODevice::ReadOnly));
  EXPECT_TRUE(env.readAll().contains(QStringLiteral("WSNADDR=//127.0.0.1:%1").arg(Server().Port()).toLatin1()));
  EXPECT_EQ(env.permissions() & ~(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                                  QFileDevice::WriteUser),
            QFileDevice::Permissions());
  Connection->Logout();

  // A value with a line break would add a line of its own: refused.
  EXPECT_FALSE(TQvgNQW::WriteEnvFile(FDir.filePath(QStringLiteral("env")), QStringLiteral("host"), QStringLiteral("1"),
                                     QStringLiteral("pw\nWSNADDR=//elsewhere:1")));
  EXPECT_FALSE(QFileInfo::exists(FDir.filePath(QStringLiteral("env"))));
  Connection->SetMachineName(QStringLiteral("127.0.0.1\r\nWSNADDR=//elsewhere"));
  Connection->SetPort(Server().Port());
  EXPECT_EQ(Connection->Login(true, nullptr, 0, -1), lrFailed);
}

TEST_F(LoginTest, UnusableUserFoldersGiveTwelveAndNameTheFolder) {
  const QString blocked = FDir.filePath(QStringLiteral("blocked"));
  QFile(blocked).open(QIODevice::WriteOnly);  // a file where the folders should go
  UseSettings(blocked + QLatin1Char('\\'));
  Preset(QStringLiteral("admin"), Password());
  EXPECT_EQ(Connection->Login(true, nullptr, 0, -1), lrUserFolders);
  EXPECT_EQ(Connection->UserPath, blocked);  // one trailing separator less
  EXPECT_EQ(UserFolderError, blocked + QStringLiteral("/ADMIN/Temp"));
  EXPECT_EQ(Connection->State(), csLoggingIn);
}

TEST_F(LoginTest, WithoutTheProgramKeyTheLoginGivesTen) {
  // A settings reader that copies nothing leaves the key missing.
  class TNoSettings : public TQvgConfigReader {
   public:
    using TQvgConfigReader::TQvgConfigReader;
    void Load() override {}
  } reader(FDir.filePath(QStringLiteral("none.ini")));
  Connection->SetConfigReader(&reader);
  VantorDeleteKey(QString());
  EXPECT_EQ(Connection->Login(true, nullptr, 0, -1), lrNoRegistryKey);
  Connection->SetConfigReader(nullptr);
}

TEST_F(LoginTest, TheDefaultUserPathLiesInTheDataFolder) {
  UseSettings(QString());
  qputenv("APPDATA", FDir.filePath(QStringLiteral("roaming")).toLocal8Bit());
  EXPECT_EQ(Connection->ReadUserRegistryValues(), 1);
  EXPECT_EQ(Connection->UserPath, FDir.filePath(QStringLiteral("roaming/Halvorn/Velmora/CX")));
  // Without the Windows variable the XDG data folder stands in.
  qunsetenv("APPDATA");
  qputenv("XDG_DATA_HOME", FDir.filePath(QStringLiteral("data")).toLocal8Bit());
  auto second = MakeConnection();
  EXPECT_EQ(second->ReadUserRegistryValues(), 1);
  EXPECT_EQ(second->UserPath, FDir.filePath(QStringLiteral("data/Halvorn/Velmora/CX")));
}

TEST_F(LoginTest, AServicePrincipalNameMeetsNoSecurityPackageHere) {
  AddConfig(QStringLiteral("Kerberos"), QStringLiteral("127.0.0.1"), Server().Port(), QStringLiteral("corvex/host"));
  Connection->SetConfigName(QStringLiteral("Kerberos"));
  Connection->SetUserName(QStringLiteral("admin"));
  Connection->UserNameOriginal = QStringLiteral("admin");
  EXPECT_EQ(Connection->Login(false, nullptr, 0, -1), lrCancelled);
  EXPECT_EQ(CountShown(QStringLiteral("QvcfrmLogin")), 0);  // not shown, taken as accepted, not retried
  EXPECT_TRUE(ShownMessage(41601));
  EXPECT_EQ(CountShown(MessageBox), 1);
}

TEST_F(LoginTest, SettingsChangeWhatTheyShould) {
  Connection->SetPort(17);
  Connection->SetConfigName(QStringLiteral("Testing"));
  EXPECT_EQ(Connection->Port(), Server().Port());
  Connection->SetPort(Server().Port());  // the same port keeps the configuration
  EXPECT_EQ(Connection->ConfigName(), QStringLiteral("Testing"));
  Connection->SetPort(17);
  EXPECT_EQ(Connection->ConfigName(), QString());

  Connection->AddTransactionDetails(5, 6, 1.5);
  Connection->AddTransactionDetails(5, 6, 1.5);
  Connection->AddTransactionDetails(5, 6, 2.5);
  Connection->AddTransactionDetails(0, 6, 2.5);
  EXPECT_EQ(Connection->TransactionDetails().size(), 2u);
  EXPECT_EQ(Connection->FindTransactionDetails(5, 6, 2.5), 1);
}

TEST_F(LoginTest, ALogoutEndsTheTransactionsObjectsAndStopsWhenTheServerRefuses) {
  TestLogin = true;
  Preset(QStringLiteral("admin"), Password());
  ASSERT_EQ(Connection->Login(true, nullptr, 0, -1), lrLoggedIn);
  Connection->AddTransactionDetails(64, 987654, 0);  // an object the session holds no update of
  try {
    Connection->Logout();
    ADD_FAILURE() << "no exception";
  } catch (const EQvgException& e) {
    EXPECT_EQ(e.MsgNo, 40915);
  }
  EXPECT_EQ(NewCallLog(QStringLiteral("KNX_ObjTerminate")).size(), 1);
  EXPECT_EQ(Connection->TransactionDetails().size(), 1u);  // kept, and the logout stopped there
  EXPECT_EQ(Connection->State(), csLoggingOut);
}

// ---- The Tuxedo installation check ----

class TuxedoCheckTest : public ConnectionTest {
 protected:
  void TearDown() override {
    SetCmdLineArgs({});
    qunsetenv("TUXDIR");
    ConnectionTest::TearDown();
  }
  // A Tuxedo folder whose patch file holds these lines.
  QString TuxDir(const QStringList& lines) {
    const QString dir = FDir.filePath(QStringLiteral("tux%1").arg(++FCount));
    QDir().mkpath(dir + QStringLiteral("/udataobj"));
    QFile f(dir + QStringLiteral("/udataobj/patchlev"));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(lines.join(QLatin1Char('\n')).toLatin1() + '\n');
    return dir;
  }
  int FCount = 0;
};

TEST_F(TuxedoCheckTest, ThePatchLevelOfRelease81MustReach84) {
  struct Case {
    QStringList Lines;
    bool Accepted;
  };
  const Case cases[] = {
      {{"Tuxedo 8.1 Rolling Patch", "083. RP083"}, false},
      {{"Tuxedo 8.1 Rolling Patch", "084. RP084"}, true},
      {{"Tuxedo 9.1 Rolling Patch", "001. RP001"}, true},  // another release is never refused
      {{"Tuxedo 8.1 Rolling Patch", "RPx. unknown"}, false},  // a level that is no number counts as 0
      {{"no patch line", "012. RP012"}, true},
  };
  for (const Case& c : cases) {
    Shown.clear();
    qputenv("TUXDIR", TuxDir(c.Lines).toLocal8Bit());
    EXPECT_EQ(TQvcConnection::CheckTuxedoInstallation(), c.Accepted) << c.Lines.join('|').toStdString();
    EXPECT_EQ(ShownMessage(41484, {216, 217}, {"8.1", "084"}), !c.Accepted) << c.Lines.join('|').toStdString();
  }
}

TEST_F(TuxedoCheckTest, AMissingFolderIsNamedAndTheSwitchSkipsTheCheck) {
  const QString missing = FDir.filePath(QStringLiteral("no-tuxedo"));
  qputenv("TUXDIR", missing.toLocal8Bit());
  EXPECT_FALSE(TQvcConnection::CheckTuxedoInstallation());
  EXPECT_TRUE(ShownMessage(41482, {40}, {missing}));

  Shown.clear();
  qunsetenv("TUXDIR");
  EXPECT_FALSE(TQvcConnection::CheckTuxedoInstallation());
  EXPECT_TRUE(ShownMessage(41481));

  // The switch reads nothing: neither the variable nor the patch file.
  Shown.clear();
  SetCmdLineArgs({QStringLiteral("loomstead"), QStringLiteral("/notuxcheck")});
  qputenv("TUXDIR", missing.toLocal8Bit());
  EXPECT_TRUE(TQvcConnection::CheckTuxedoInstallation());
  EXPECT_TRUE(Shown.empty());
  EXPECT_EQ(qgetenv("ULOGPFX"), QFile::encodeName(QDir::tempPath() + QStringLiteral("/ULOG")));
}

}  // namespace
