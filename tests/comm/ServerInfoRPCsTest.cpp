// The server information requests against the real server, their accessors
// and the settings reader's help keys.
#include <QFile>

#include "comm/CommTestSupport.h"
#include "src/comm/QvcServerInfoRPCs.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/shared/global/VantorRegistry.h"

namespace {

class ServerInfoRPCs : public CommServerTest {
 protected:
  void TearDown() override {
    TargetVersion.clear();
    ResetVersionGates();
    SetGlobalMsgConnection(nullptr);
    CommServerTest::TearDown();
  }
};

TEST_F(ServerInfoRPCs, TheTargetVersionChoosesTheSessionInformationService) {
  const struct {
    const char* Target;
    const char* Service;
  } cases[] = {{"7.00.04.00", "KJB_GetServerInfo"}, {"7.00.03.99", "KVU_GetServerInfoEx"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Target);
    TargetVersion = QString::fromLatin1(c.Target);
    ResetVersionGates();
    TQvcRPC_GetServerInfo info(FConnection.get());
    info.Call();
    ASSERT_TRUE(info.Succeeded()) << info.ErrorText.toStdString();
    EXPECT_EQ(info.ServiceName, QString::fromLatin1(c.Service));
    EXPECT_TRUE(NewCallLog().last().startsWith(QString::fromLatin1(c.Service) + " ")) << NewCallLog().last().toStdString();
    EXPECT_EQ(info.GetServerCharset(), QStringLiteral("UTF-8"));
    EXPECT_GT(info.GetServerTime(), 0.0);
  }
}

TEST_F(ServerInfoRPCs, ItemAccessorsReadTheFirstMatchAndDefaultWhenAbsent) {
  TQvcRPC_GetServerInfo info(FConnection.get());
  // A reply without items 0 and 7, with a repeated id, and a count beyond its arrays.
  info.ItemCount = 4;
  info.ItemIds = QVariantList{1, 5, 5};
  info.IntValues = QVariantList{10, 50, 51};
  info.TextValues = QVariantList{"a", "first", "second"};
  info.RealValues = QVariantList{1.0, 5.0, 5.5};
  EXPECT_EQ(info.FindItem(5), 1);
  EXPECT_EQ(info.FindItem(9), -1);
  EXPECT_EQ(info.GetServerCharset(), QString());
  EXPECT_EQ(info.GetServerTime(), 0.0);
  TQvcRPC_GetServerInfo empty(FConnection.get());
  EXPECT_EQ(empty.GetServerCharset(), QString());
  EXPECT_EQ(empty.GetServerTime(), 0.0);
}

TEST_F(ServerInfoRPCs, ClientTraceLinesCountsAndSaveTypes) {
  SetGlobalMsgConnection(FConnection.get());
  const QStringList five{"1", "2", "3", "4", "5"};
  const struct {
    int SaveType;
    const QStringList* Lines;
    QString Logged;  // save type, line count and lines in the call log
  } cases[] = {
      {2, nullptr, "4=2 5=0 6=1 7=[\"No trace available.\"]"},
      {4, &five, "4=4 5=4 6=1 7=[\"1\",\"2\",\"3\",\"4\",\"5\"]"},
      {0, nullptr, "4=1 5=0"},
      {5, nullptr, "4=1 5=0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.SaveType);
    TQvcRPC_WriteClientTrace rpc(FConnection.get(), c.SaveType, 1, c.Lines);
    rpc.Call();
    EXPECT_TRUE(rpc.Succeeded()) << rpc.ErrorText.toStdString();
    EXPECT_TRUE(NewCallLog().last().contains(c.Logged)) << NewCallLog().last().toStdString();
    EXPECT_TRUE(rpc.StatusText.startsWith(QStringLiteral("Saving Client Trace: SaveType=")));
  }
}

TEST_F(ServerInfoRPCs, MessageHelpByNumberOrByTextId) {
  const struct {
    int Id;
    QString Text;
    QString Logged;
  } cases[] = {{41446, "", "1=41446 2=\"RES_NULL\""},
               {41446, "RES_NULL", "1=41446 2=\"RES_NULL\""},
               {41446, "SRV_LOCKED", "1=0 2=\"SRV_LOCKED\""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text.toStdString());
    TQvcRPC_GetMessageHelp help(FConnection.get(), c.Id, c.Text);
    help.Call();
    EXPECT_TRUE(NewCallLog().last().endsWith(c.Logged)) << NewCallLog().last().toStdString();
  }
  // A failed help request reports nothing.
  TQvcRPC_GetMessageHelp missing(FConnection.get(), 0, QStringLiteral(" "));
  missing.Call();
  EXPECT_FALSE(missing.Succeeded());
  EXPECT_TRUE(Messages.empty());
}

TEST_F(ServerInfoRPCs, TheConnectionAnswersTheMessageHandlersQuestions) {
  IQvgMsgConnection& conn = *FConnection;
  EXPECT_TRUE(conn.IsConnected());
  QString message, cause, action, description;
  ASSERT_TRUE(conn.GetMessageHelp(QString(), 41321, message, cause, action, description));
  EXPECT_EQ(message, QStringLiteral("The library {FileName} could not be loaded."));
  EXPECT_FALSE(cause.isEmpty());
  int key = 0;
  EXPECT_FALSE(conn.GetRefKey(QStringLiteral("NO_SUCH_MESSAGE_KEY"), 905, 50, key));
  QStringList lines;
  EXPECT_TRUE(conn.GetMsgTrace(conn.UserId(), conn.SessionId(), false, lines));
  SetGlobalMsgConnection(FConnection.get());
  EXPECT_TRUE(conn.WriteClientTrace(nullptr, 0, 1));
}

TEST_F(ServerInfoRPCs, VersionProfileStateAndDependencies) {
  TQvcRPC_GetServerVersion version(FConnection.get());
  version.Call();
  ASSERT_TRUE(version.Succeeded());
  EXPECT_EQ(QString::asprintf("%d.%2.2d.%2.2d", version.Major, version.Minor, version.Release),
            QStringLiteral("9.00.16"));

  TQvcRPC_GetSecurityProfile profile(FConnection.get());
  profile.Call();
  ASSERT_TRUE(profile.Succeeded());
  EXPECT_EQ(profile.ItemCount, profile.ItemCodes.split(',').size());

  TQvcRPC_GetProcInfo proc(FConnection.get(), false);
  proc.Call();
  EXPECT_EQ(proc.GetSystemState(), proc.SystemState & 0xff);
  EXPECT_TRUE(NewCallLog().last().startsWith(QStringLiteral("KVU_ProcInfo")));

  TQvcRPC_GetDependencies deps(FConnection.get());
  deps.ClassKey = 1;
  deps.ObjectKey = 50;
  deps.Call();
  EXPECT_TRUE(deps.Succeeded()) << deps.ErrorText.toStdString();
  for (int i = 0; i < deps.DepCount; ++i) EXPECT_GT(deps.GetDepKey(i), 0);
}

TEST_F(ServerInfoRPCs, AFailedVersionRequestSaysSo) {
  FailNext("KHT_GetServerVersion", 2, QString());
  TQvcRPC_GetServerVersion version(FConnection.get());
  version.Call();
  EXPECT_EQ(Messages, (std::vector<Reported>{{amtError, "Failed to retrieve the server version."}}));
}

class LSConfigReader : public TempEnvTest {};

TEST_F(LSConfigReader, HelpKeysGoToTheRegistryAndMissingOnesClearIt) {
  const QString ini = TempPath("cx.ini");
  auto write = [&](const QByteArray& text) {
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
  };
  auto value = [](const char* name) { return VantorStringValue(QString(), QString::fromLatin1(name)); };
  write("[ConfigLoomstead]\nHelpFile=help.htm\nHelpTopic=start\n");
  TQvgLSConfigReader(ini).Load();
  EXPECT_EQ(value("Configuration Help File"), QStringLiteral("help.htm"));
  EXPECT_EQ(value("Configuration Help Topic"), QStringLiteral("start"));
  write("[ConfigLoomstead]\nHelpFile=other.htm\n");
  TQvgLSConfigReader(ini).Load();
  EXPECT_EQ(value("Configuration Help File"), QStringLiteral("other.htm"));
  EXPECT_EQ(value("Configuration Help Topic"), QString());
}

}  // namespace
