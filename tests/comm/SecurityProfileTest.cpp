// The security profile and access rights, the server and client versions,
// and the Kerberos probe through a fake security interface.
#include "comm/ConnectionTestSupport.h"
#include "src/comm/QvcKerberos.h"
#include "stubs/StubTestSupport.h"

namespace {

class SecurityProfileTest : public ConnectionTest {
 protected:
  void LoginAs(const QString& user) {
    TestLogin = true;
    Preset(user, Password());
    ASSERT_EQ(Connection->Login(true, nullptr, 0, -1), lrLoggedIn);
  }
};

TEST_F(SecurityProfileTest, AccessRightsComeFromTheProfileForTheConfigurationClient) {
  AddUser(QStringLiteral("profiled"), {{"CX_KLS", 2}, {"KLS_FAC", 1}});
  LoginAs(QStringLiteral("profiled"));
  Connection->ApplicationKind = 3;
  Connection->LoadSecurityProfile();
  EXPECT_EQ(NewCallLog(QStringLiteral("KJB_GetSecurityProfileEx")).size(), 1);
  EXPECT_EQ(Connection->AccessCodes, (QStringList{QStringLiteral("CX_KLS"), QStringLiteral("KLS_FAC")}));
  EXPECT_EQ(Connection->GetAccessRight(QStringLiteral("cx_kls")), 2);
  EXPECT_EQ(Connection->GetAccessRight(QStringLiteral("KLS_FAC")), 1);
  EXPECT_EQ(Connection->GetAccessRight(QStringLiteral("KLS_CLA")), 0);
  EXPECT_GT(Connection->ProfileNumber, 2);  // "SP" and the profile's number
  EXPECT_EQ(Connection->ProfileText, QStringLiteral("SP%1").arg(Connection->ProfileNumber));

  // Another kind of client gets no access lists: every code answers 0.
  auto other = MakeConnection();
  other->SetLoginIds(Connection->OperatorId(), Connection->GetSessionId());
  other->LoadSecurityProfile();
  EXPECT_FALSE(other->ProfileText.isEmpty());
  EXPECT_TRUE(other->AccessCodes.isEmpty());
  EXPECT_EQ(other->GetAccessRight(QStringLiteral("CX_KLS")), 0);
}

TEST_F(SecurityProfileTest, TheServerVersionIsShownShortAndFull) {
  CorvexServer versioned;
  QString error;
  ASSERT_TRUE(versioned.Start(&error)) << error.toStdString();
  // Before the server's first read of its settings.
  ExecOnDb(versioned.DbFile(), "UPDATE settings SET value = '7.0.4.12' WHERE name = 'ServerVersion'");
  AddConfig(QStringLiteral("Versioned"), QStringLiteral("127.0.0.1"), versioned.Port());
  TestLogin = true;
  Preset(QStringLiteral("admin"), versioned.AdminPassword(), QStringLiteral("Versioned"));
  ASSERT_EQ(Connection->Login(true, nullptr, 0, -1), lrLoggedIn);
  Connection->RetrieveServerVersion();
  EXPECT_EQ(Connection->ServerVersionShort, QStringLiteral("7.00.04"));
  EXPECT_EQ(Connection->ServerVersionFull, QStringLiteral("7.0.4.12"));
  Connection->Logout();
}

TEST_F(SecurityProfileTest, AClientVersionBelow601IsRefusedWithAWarning) {
  Connection->SetClientVersion(QStringLiteral("6.00.09.99"));
  EXPECT_EQ(Connection->ClientVersion(), QString());
  ASSERT_EQ(Shown.size(), 1u);
  EXPECT_TRUE(Shown[0].Text.contains(QStringLiteral("Versions less than 6.01.00.00 not supported in this client")));
  Connection->SetClientVersion(QStringLiteral("6.1.0.0"));
  EXPECT_EQ(Connection->ClientVersion(), QStringLiteral("6.1.0.0"));
  Connection->SetClientVersion(QString());  // nothing changes
  EXPECT_EQ(Connection->ClientVersion(), QStringLiteral("6.1.0.0"));
  EXPECT_EQ(Shown.size(), 1u);
}

// ---- The Kerberos probe ----

struct FakeSecurity : IQvcSecurityInterface {
  bool IsAvailable = true;
  QStringList Packages = {QStringLiteral("Negotiate"), QStringLiteral("Kerberos")};
  int32_t CredentialsStatus = 0;
  int32_t ContextStatus = 0;
  qsizetype TokenSize = 100;
  bool Available() const override { return IsAvailable; }
  int32_t EnumeratePackages(QStringList& names) override {
    names = Packages;
    return 0;
  }
  int32_t AcquireCredentials(const QString&) override { return CredentialsStatus; }
  int32_t InitializeContext(const QString&, uint32_t requirements, QByteArray& token) override {
    EXPECT_EQ(requirements & TKerberos::AllocateMemory, TKerberos::AllocateMemory);
    if (ContextStatus == 0) token = QByteArray(TokenSize, 'k');
    return ContextStatus;
  }
};

class KerberosTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FSaved = SecurityInterfaceFactory;
    SecurityInterfaceFactory = [this] { return std::make_unique<FakeSecurity>(Fake); };
  }
  void TearDown() override { SecurityInterfaceFactory = FSaved; }
  FakeSecurity Fake;

 private:
  TSecurityInterfaceFactory FSaved;
};

TEST_F(KerberosTest, EachFailureStatusHasItsMessage) {
  const std::pair<uint32_t, int> table[] = {
      {0x80090300, 40885}, {0x80090301, 40891}, {0x80090302, 41573}, {0x80090303, 40905}, {0x80090304, 40886},
      {0x80090305, 40889}, {0x80090306, 40888}, {0x80090308, 40892}, {0x8009030C, 40893}, {0x8009030D, 40890},
      {0x8009030E, 40887}, {0x80090311, 40894}, {0x80090322, 41574}, {0x80090399, 40889}};
  for (const auto& [status, message] : table) {
    Fake.ContextStatus = static_cast<int32_t>(status);
    TKerberos probe;
    EXPECT_FALSE(probe.Probe(QStringLiteral("corvex/host")));
    EXPECT_EQ(probe.ErrorStage, TKerberos::ContextFailed);
    EXPECT_EQ(KerberosErrorMessage(probe), message) << std::hex << status;
  }
  // The stages before the context, and a context that needs more steps.
  Fake.ContextStatus = 0x00090312;
  TKerberos incomplete;
  EXPECT_FALSE(incomplete.Probe(QStringLiteral("corvex/host")));
  EXPECT_EQ(incomplete.ErrorStage, TKerberos::ContextIncomplete);
  Fake.CredentialsStatus = static_cast<int32_t>(0x8009030E);
  TKerberos noCredentials;
  EXPECT_FALSE(noCredentials.Probe(QStringLiteral("corvex/host")));
  EXPECT_EQ(noCredentials.ErrorStage, TKerberos::CredentialsFailed);
  EXPECT_EQ(KerberosErrorMessage(noCredentials), 40887);
  Fake.Packages = {QStringLiteral("kerberos")};  // the name as written, case and all
  TKerberos noPackage;
  EXPECT_FALSE(noPackage.Probe(QStringLiteral("corvex/host")));
  EXPECT_EQ(noPackage.ErrorStage, TKerberos::NoPackage);
  EXPECT_EQ(noPackage.Status, 0);
  Fake.IsAvailable = false;
  TKerberos unavailable;
  EXPECT_FALSE(unavailable.Probe(QStringLiteral("corvex/host")));
  EXPECT_EQ(KerberosErrorMessage(unavailable), 41601);
}

TEST_F(KerberosTest, ATokenLongerThanTheConnectsLengthIsRefusedNotCut) {
  TKerberos probe;
  EXPECT_TRUE(probe.Probe(QStringLiteral("corvex/host")));
  EXPECT_EQ(probe.Token().size(), 100);
  Fake.TokenSize = 65535;
  TKerberos largest;
  EXPECT_TRUE(largest.Probe(QStringLiteral("corvex/host")));
  Fake.TokenSize = 65536;
  TKerberos tooLong;
  EXPECT_FALSE(tooLong.Probe(QStringLiteral("corvex/host")));
  EXPECT_EQ(tooLong.ErrorStage, TKerberos::TokenTooLarge);
  EXPECT_TRUE(tooLong.Token().isEmpty());
}

}  // namespace
