#include <gtest/gtest.h>

#include "platform/win/Registry.h"
#include "platform/win/VersionResource.h"
#include "src/shared/global/QvgException.h"
#include "src/shared/global/QvgTrace.h"
#include "src/shared/global/VantorRegistry.h"
#include "support/TempEnv.h"

class VantorRegistryTest : public TempEnvTest {
 protected:
  void TearDown() override {
    win::ResetVersionResource();
    ResetVersionCache();
  }
  void UseVersion(const QString& product, const QString& file) {
    win::VersionResource res;
    if (!product.isEmpty()) res.Items.insert(QStringLiteral("ProductVersion"), product);
    if (!file.isEmpty()) res.Items.insert(QStringLiteral("FileVersion"), file);
    res.Items.insert(QStringLiteral("ProductName"), QStringLiteral("P"));
    win::SetVersionResource(&res);
    ResetVersionCache();
  }
};

TEST_F(VantorRegistryTest, ProgramKeyFromProductVersion) {
  EXPECT_EQ(VantorKey(QString()), QStringLiteral("\\Software\\Halvorn\\Velmora\\Corvex\\9.00"));
  EXPECT_EQ(VantorKey(QStringLiteral("Config")), QStringLiteral("\\Software\\Halvorn\\Velmora\\Corvex\\9.00\\Config"));
  UseVersion(QStringLiteral("9"), QStringLiteral("9.0.0.1"));
  EXPECT_EQ(VantorKey(QString()), QStringLiteral("\\Software\\Halvorn\\Velmora\\Corvex\\"));
}

TEST_F(VantorRegistryTest, VersionItemsAndTheirErrors) {
  EXPECT_EQ(VantorVersion(), QStringLiteral("9.00.16"));
  QString name, copyright;
  VantorProductName(name);
  VantorCopyright(copyright);
  EXPECT_EQ(name, QStringLiteral("Configuration Loomstead"));
  EXPECT_FALSE(copyright.isEmpty());

  UseVersion(QString(), QString());
  try {
    VantorVersion();
    FAIL() << "no exception";
  } catch (const EQvgNoVersionInformation& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("No Product Version found"));
  }
  EXPECT_THROW(VantorKey(QStringLiteral("Config")), EQvgNoVersionInformation);
  try {
    VantorFullVersion();
    FAIL() << "no exception";
  } catch (const EQvgException& e) {
    EXPECT_EQ(e.MsgNo, 41503);
  }
}

TEST_F(VantorRegistryTest, TypedValues) {
  EXPECT_EQ(VantorStringValue(QString(), QStringLiteral("User Path")), QString());
  EXPECT_EQ(VantorIntegerValue(QStringLiteral("Sub"), QStringLiteral("N")), 0);
  EXPECT_FALSE(VantorBoolValue(QStringLiteral("Sub"), QStringLiteral("B")));
  VantorStringValueWrite(QString(), QStringLiteral("User Path"), QStringLiteral("/home/u"));
  VantorIntegerValueWrite(QStringLiteral("Sub"), QStringLiteral("N"), 5);
  VantorBoolValueWrite(QStringLiteral("Sub"), QStringLiteral("B"), true);
  EXPECT_EQ(VantorStringValue(QString(), QStringLiteral("user path")), QStringLiteral("/home/u"));
  EXPECT_EQ(VantorIntegerValue(QStringLiteral("SUB"), QStringLiteral("N")), 5);
  EXPECT_TRUE(VantorBoolValue(QStringLiteral("Sub"), QStringLiteral("N")));  // any non-zero integer is true
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(VantorKey(QStringLiteral("Sub")), false));
  EXPECT_EQ(reg.GetDataType(QStringLiteral("B")), TRegDataType::rdInteger);
  VantorDeleteKey(QStringLiteral("Sub"));
  VantorDeleteKey(QStringLiteral("Missing"));
  EXPECT_FALSE(reg.KeyExists(VantorKey(QStringLiteral("Sub"))));
}

TEST_F(VantorRegistryTest, ServerConfigurations) {
  TQvgConfigDetails d;
  EXPECT_FALSE(ReadServerConfig(QString(), d));
  EXPECT_FALSE(ReadServerConfig(QStringLiteral("Prod"), d));
  EXPECT_FALSE(WriteServerConfig(QStringLiteral("Prod"), d, false));

  ASSERT_TRUE(CreateServerConfig(QStringLiteral("Prod"), true));
  ASSERT_TRUE(ReadServerConfig(QStringLiteral("Prod"), d));
  EXPECT_TRUE(d.Server.isEmpty());
  EXPECT_EQ(d.Port, 0);
  EXPECT_TRUE(d.AppPassword.isEmpty());

  TQvgConfigDetails full{QStringLiteral("/env"), QStringLiteral("host"), 7001, QStringLiteral("pw"), QStringLiteral("spn")};
  ASSERT_TRUE(WriteServerConfig(QStringLiteral("Test"), full, true));
  ASSERT_TRUE(ReadServerConfig(QStringLiteral("test"), d));
  EXPECT_EQ(d.WsEnvFile, full.WsEnvFile);
  EXPECT_EQ(d.Server, full.Server);
  EXPECT_EQ(d.Port, 7001);
  EXPECT_EQ(d.AppPassword, QStringLiteral("pw"));
  EXPECT_EQ(d.ServicePrincipalName, QStringLiteral("spn"));

  QStringList names;
  ListServerConfigs(names);
  EXPECT_EQ(names, (QStringList{QStringLiteral("Prod"), QStringLiteral("Test")}));

  // Renaming onto an existing name changes nothing and reports failure.
  EXPECT_FALSE(RenameServerConfig(QStringLiteral("Test"), QStringLiteral("Prod")));
  ASSERT_TRUE(ReadServerConfig(QStringLiteral("Test"), d));
  EXPECT_EQ(d.Port, 7001);
  ASSERT_TRUE(ReadServerConfig(QStringLiteral("Prod"), d));
  EXPECT_EQ(d.Port, 0);

  // A rename moves values and sub-keys.
  VantorIntegerValueWrite(QStringLiteral("Config\\Test\\Extra"), QStringLiteral("X"), 3);
  EXPECT_TRUE(RenameServerConfig(QStringLiteral("Test"), QStringLiteral("Renamed")));
  EXPECT_FALSE(ReadServerConfig(QStringLiteral("Test"), d));
  ASSERT_TRUE(ReadServerConfig(QStringLiteral("Renamed"), d));
  EXPECT_EQ(d.Port, 7001);
  EXPECT_EQ(VantorIntegerValue(QStringLiteral("Config\\Renamed\\Extra"), QStringLiteral("X")), 3);
  EXPECT_FALSE(RenameServerConfig(QStringLiteral("Missing"), QStringLiteral("Other")));
  // A change of case alone is a rename too.
  EXPECT_TRUE(RenameServerConfig(QStringLiteral("Renamed"), QStringLiteral("RENAMED")));
  ListServerConfigs(names);
  EXPECT_EQ(names, (QStringList{QStringLiteral("Prod"), QStringLiteral("RENAMED")}));
  EXPECT_EQ(VantorIntegerValue(QStringLiteral("Config\\Renamed\\Extra"), QStringLiteral("X")), 3);

  EXPECT_TRUE(DeleteServerConfig(QStringLiteral("Renamed")));
  EXPECT_FALSE(DeleteServerConfig(QStringLiteral("Renamed")));
  ListServerConfigs(names);
  EXPECT_EQ(names, QStringList{QStringLiteral("Prod")});
}

TEST_F(VantorRegistryTest, ConfigurationWithoutPortIsARegistryError) {
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(VantorKey(QStringLiteral("Config\\NoPort")), true));
  reg.WriteString(QStringLiteral("Server"), QStringLiteral("h"));
  TQvgConfigDetails d;
  EXPECT_THROW(ReadServerConfig(QStringLiteral("NoPort"), d), ERegistryException);
}

TEST_F(VantorRegistryTest, LegacyTreeCopiedOnlyWhenNewRootIsMissing) {
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(VantorLegacyRootKey + QStringLiteral("9.00\\Config\\Old"), true));
  reg.WriteInteger(QStringLiteral("Port"), 42);
  ASSERT_TRUE(reg.OpenKey(VantorLegacyRootKey, true));
  reg.WriteString(QStringLiteral("RootValue"), QStringLiteral("stays"));

  MigrateLegacyRegistry();
  TQvgConfigDetails d;
  ASSERT_TRUE(ReadServerConfig(QStringLiteral("Old"), d));
  EXPECT_EQ(d.Port, 42);
  ASSERT_TRUE(reg.OpenKey(VantorRootKey, false));
  EXPECT_FALSE(reg.ValueExists(QStringLiteral("RootValue")));  // values of the root itself stay behind
  EXPECT_TRUE(reg.KeyExists(VantorLegacyRootKey + QStringLiteral("9.00")));  // the legacy tree stays in place

  // With both roots present nothing is copied.
  ASSERT_TRUE(reg.OpenKey(VantorLegacyRootKey + QStringLiteral("9.00\\Config\\Newer"), true));
  reg.WriteInteger(QStringLiteral("Port"), 1);
  MigrateLegacyRegistry();
  EXPECT_FALSE(ReadServerConfig(QStringLiteral("Newer"), d));
}

// Without a product version the program key cannot be formed: the trace still
// comes up, with its defaults, and the registry lines are switched back on.
TEST_F(VantorRegistryTest, TraceComesUpWithoutVersionInformation) {
  FreeQvgTrace();
  UseVersion(QString(), QString());
  TQvgTrace* t = nullptr;
  EXPECT_NO_THROW(t = QvgTrace());
  ASSERT_NE(t, nullptr);
  EXPECT_FALSE(t->Active());
  EXPECT_EQ(t->Flags(), DefaultTraceFlags);
  EXPECT_FALSE(RegistryTraceOff());
  FreeQvgTrace();
}
