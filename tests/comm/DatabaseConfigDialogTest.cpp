#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <gmock/gmock.h>

#include "comm/DialogTestSupport.h"
#include "src/comm/QvcDatabaseConfigDlg.h"

namespace {

class DatabaseConfigTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    FUserPath = TempPath(QStringLiteral("users"));
    QDir().mkpath(FUserPath);
  }
  // The dialog as the login opens it for user ADMIN.
  void Open(TQvcfrmDatabaseConfig& dlg, const QString& user = QStringLiteral("ADMIN")) {
    dlg.UserName = user;
    dlg.UserPath = FUserPath;
    dlg.show();
  }
  QString Cache(const QString& rest) const { return FUserPath + QStringLiteral("/ADMIN/Cache/") + rest; }
  static void Select(TQvcfrmDatabaseConfig& dlg, const QString& name) {
    const auto items = dlg.lstConfig->findItems(name, Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1);
    dlg.lstConfig->setCurrentItem(items[0]);
  }
  static QStringList Names() {
    QStringList names;
    ListServerConfigs(names);
    names.sort();
    return names;
  }
  QString FUserPath;
};

TEST_F(DatabaseConfigTest, AddIsRefusedForANameThatExistsInAnyCase) {
  AddConfig(QStringLiteral("Prod"));
  TQvcfrmDatabaseConfig dlg;
  Open(dlg);
  const std::pair<const char*, bool> cases[] = {{"", false}, {"prod", false}, {"PROD", false}, {"Prod2", true}};
  for (const auto& [name, enabled] : cases) {
    SCOPED_TRACE(name);
    dlg.edtName->setText(QString::fromLatin1(name));
    EXPECT_EQ(dlg.btnNew->isEnabled(), enabled);
  }
  dlg.edtName->setText(QStringLiteral("Test"));
  dlg.btnNew->click();
  EXPECT_EQ(Names(), (QStringList{QStringLiteral("Prod"), QStringLiteral("Test")}));
  ASSERT_NE(dlg.lstConfig->currentItem(), nullptr);
  EXPECT_EQ(dlg.lstConfig->currentItem()->text(), QStringLiteral("Test"));
  EXPECT_FALSE(dlg.btnNew->isEnabled());
  TQvgConfigDetails d;
  ASSERT_TRUE(ReadServerConfig(QStringLiteral("Test"), d));
  EXPECT_EQ(d.Server, QString());
  EXPECT_EQ(d.Port, 0);
}

TEST_F(DatabaseConfigTest, DeleteAndRenameNeedTheUserNameAndPath) {
  AddConfig(QStringLiteral("Prod"));
  struct Case {
    const char* User;
    const char* Path;
    bool Enabled;
  };
  for (const Case& c : {Case{"", "/u", false}, Case{"ADMIN", "", false}, Case{"ADMIN", "/u", true}}) {
    SCOPED_TRACE(c.User);
    TQvcfrmDatabaseConfig dlg;
    dlg.UserName = QString::fromLatin1(c.User);
    dlg.UserPath = QString::fromLatin1(c.Path);
    dlg.show();
    Select(dlg, QStringLiteral("Prod"));
    EXPECT_EQ(dlg.edtName->text(), QStringLiteral("Prod"));
    EXPECT_TRUE(dlg.btnProperties->isEnabled());
    EXPECT_EQ(dlg.btnDel->isEnabled(), c.Enabled);
    EXPECT_FALSE(dlg.btnRename->isEnabled());  // the name is still the selected one
    dlg.edtName->setText(QStringLiteral("Other"));
    EXPECT_EQ(dlg.btnRename->isEnabled(), c.Enabled);
  }
}

TEST_F(DatabaseConfigTest, RenameMovesTheKeyWithItsSubKeysAndTheCacheFolder) {
  AddConfig(QStringLiteral("A"));
  VantorStringValueWrite(QStringLiteral("Config\\A\\Layout"), QStringLiteral("Width"), QStringLiteral("640"));
  MakeFile(QStringLiteral("users/ADMIN/Cache/A/objects.dat"));
  TQvcfrmDatabaseConfig dlg;
  Open(dlg);
  Select(dlg, QStringLiteral("A"));
  dlg.edtName->setText(QStringLiteral("B"));
  dlg.btnRename->click();

  EXPECT_EQ(Names(), QStringList{QStringLiteral("B")});
  EXPECT_EQ(VantorStringValue(QStringLiteral("Config\\B\\Layout"), QStringLiteral("Width")), QStringLiteral("640"));
  TQvgConfigDetails d;
  ASSERT_TRUE(ReadServerConfig(QStringLiteral("B"), d));
  EXPECT_EQ(d.Server, QStringLiteral("host"));
  EXPECT_TRUE(QFileInfo::exists(Cache(QStringLiteral("B/objects.dat"))));
  EXPECT_FALSE(QFileInfo::exists(Cache(QStringLiteral("A"))));
  ASSERT_NE(dlg.lstConfig->currentItem(), nullptr);
  EXPECT_EQ(dlg.lstConfig->currentItem()->text(), QStringLiteral("B"));
  EXPECT_EQ(dlg.SelectedIndex(), 0);
}

TEST_F(DatabaseConfigTest, NamesThatWouldLeaveTheCacheFolderAreRefused) {
  AddConfig(QStringLiteral("Prod"));
  const QString inCache = MakeFile(QStringLiteral("users/ADMIN/Cache/Prod/keep.dat"));
  const QString outside = MakeFile(QStringLiteral("users/ADMIN/keep.dat"));
  TQvcfrmDatabaseConfig dlg;
  Open(dlg);
  for (const QString& name : {QStringLiteral("../Prod2"), QStringLiteral("a/b"), QStringLiteral("a\\b"),
                              QStringLiteral(".."), QStringLiteral("tab\there")}) {
    SCOPED_TRACE(name.toStdString());
    Answerer.Shown.clear();
    dlg.edtName->setText(name);
    dlg.btnNew->click();
    Select(dlg, QStringLiteral("Prod"));
    dlg.edtName->setText(name);
    dlg.btnRename->click();
    ASSERT_EQ(Answerer.Shown.size(), 2u);
    EXPECT_THAT(Answerer.Shown[1].Text.toStdString(), testing::HasSubstr(name.toStdString()));
    EXPECT_EQ(Names(), QStringList{QStringLiteral("Prod")});
  }
  EXPECT_TRUE(QFileInfo::exists(inCache));

  // A key that an older version left under such a name is deleted, its "cache folder" is not.
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(VantorKey(QStringLiteral("Config")), false));
  ASSERT_TRUE(reg.CreateKey(QStringLiteral("..")));
  TQvcfrmDatabaseConfig old;
  Open(old);
  Select(old, QStringLiteral(".."));
  old.btnDel->click();
  EXPECT_EQ(Names(), QStringList{QStringLiteral("Prod")});
  EXPECT_TRUE(QFileInfo::exists(outside));

  // Nor does a user name that climbs reach another user's cache.
  const QString otherUser = MakeFile(QStringLiteral("users/OTHER/Cache/Prod/keep.dat"));
  TQvcfrmDatabaseConfig climbing;
  Open(climbing, QStringLiteral("../OTHER"));
  EXPECT_EQ(climbing.GetCacheFolder(), QString());
  Select(climbing, QStringLiteral("Prod"));
  climbing.btnDel->click();
  EXPECT_TRUE(Names().isEmpty());
  EXPECT_TRUE(QFileInfo::exists(otherUser));
  EXPECT_TRUE(QFileInfo::exists(inCache));
}

TEST_F(DatabaseConfigTest, DeleteRemovesPlainFilesAndNeverFollowsALink) {
  for (const char* name : {"Plain", "Mixed", "Linked"}) AddConfig(QString::fromLatin1(name));
  const QString target = MakeFile(QStringLiteral("elsewhere/precious.dat"));
  MakeFile(QStringLiteral("users/ADMIN/Cache/Plain/a.dat"));
  MakeFile(QStringLiteral("users/ADMIN/Cache/Plain/b.dat"));
  MakeFile(QStringLiteral("users/ADMIN/Cache/Mixed/c.dat"));
  const QString hidden = MakeFile(QStringLiteral("users/ADMIN/Cache/Mixed/.hidden"));
  ASSERT_TRUE(QFile::link(target, Cache(QStringLiteral("Mixed/link.dat"))));
  ASSERT_TRUE(QFile::link(QFileInfo(target).absolutePath(), Cache(QStringLiteral("Linked"))));

  TQvcfrmDatabaseConfig dlg;
  Open(dlg);
  for (const char* name : {"Plain", "Mixed", "Linked"}) {
    Select(dlg, QString::fromLatin1(name));
    dlg.btnDel->click();
    EXPECT_EQ(dlg.SelectedIndex(), -1);
    EXPECT_EQ(dlg.edtName->text(), QString());
  }
  EXPECT_TRUE(Names().isEmpty());
  EXPECT_FALSE(QFileInfo::exists(Cache(QStringLiteral("Plain"))));
  EXPECT_FALSE(QFileInfo::exists(Cache(QStringLiteral("Mixed/c.dat"))));
  EXPECT_TRUE(QFileInfo::exists(hidden));
  EXPECT_TRUE(QFileInfo(Cache(QStringLiteral("Mixed/link.dat"))).isSymLink());
  EXPECT_TRUE(QFileInfo::exists(target));  // neither through the link inside nor the linked folder
}

TEST_F(DatabaseConfigTest, PropertiesOfAConfigurationWithAnEnvironmentFile) {
  ASSERT_TRUE(WriteServerConfig(QStringLiteral("Site"),
                                TQvgConfigDetails{QStringLiteral("/opt/site.env"), QStringLiteral("envhost"), 9100,
                                                  QString(), QStringLiteral("spn/site")},
                                true));
  TQvcfrmDatabaseConfig dlg;
  Open(dlg);
  Select(dlg, QStringLiteral("Site"));
  Answerer.OnDialog = [](const DialogRequest& req) {
    auto* options = qobject_cast<TQvcfrmServerOptions*>(req.Dialog);
    ASSERT_NE(options, nullptr);
    options->show();
    EXPECT_TRUE(options->edtWsEnvFile->isVisible());
    EXPECT_TRUE(options->edtWsEnvFile->isReadOnly());
    EXPECT_EQ(options->edtWsEnvFile->text(), QStringLiteral("/opt/site.env"));
    EXPECT_FALSE(options->edtServer->isVisible());
    EXPECT_EQ(options->edtServer->text(), QString());
    EXPECT_FALSE(options->edtPort->isVisible());
    EXPECT_FALSE(options->edtAppPassword->isVisible());
    EXPECT_TRUE(options->edtServicePrincipalName->isVisible());
    EXPECT_TRUE(options->btnOK->isEnabled());
    options->edtServicePrincipalName->setText(QStringLiteral("spn/new"));
    Grab(*options, QStringLiteral("server-properties-envfile.png"));
  };
  dlg.btnProperties->click();
  TQvgConfigDetails d;
  ASSERT_TRUE(ReadServerConfig(QStringLiteral("Site"), d));
  EXPECT_EQ(d.WsEnvFile, QStringLiteral("/opt/site.env"));
  EXPECT_EQ(d.Server, QStringLiteral("envhost"));
  EXPECT_EQ(d.Port, 9100);
  EXPECT_EQ(d.ServicePrincipalName, QStringLiteral("spn/new"));
}

TEST_F(DatabaseConfigTest, OkNeedsAServerAndAPositivePortWithoutAnEnvironmentFile) {
  struct Case {
    const char* Server;
    const char* Port;
    bool Enabled;
  };
  const Case cases[] = {{"host", "0", false},  {"host", "abc", false}, {"host", "", false}, {"host", "-5", false},
                        {"", "7001", false},   {"  ", "7001", false},  {"host", " 7001 ", true}};
  TQvcfrmServerOptions options;
  options.show();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Server) + "|" + c.Port);
    options.edtServer->setText(QString::fromLatin1(c.Server));
    options.edtPort->setText(QString::fromLatin1(c.Port));
    EXPECT_EQ(options.btnOK->isEnabled(), c.Enabled);
  }
}

TEST_F(DatabaseConfigTest, EnteredApplicationPasswordSurvivesAReloadAndStaysOutOfTheTrace) {
  const QString secret = QStringLiteral("s3cr3t-app-pw");
  Trace()->SetFlags(~0u);  // every category, the registry routines' own lines too
  SetRegistryTraceOff(false);
  TQvcfrmDatabaseConfig dlg;
  Open(dlg);
  dlg.edtName->setText(QStringLiteral("Own"));
  dlg.btnNew->click();
  Answerer.OnDialog = [&](const DialogRequest& req) {
    auto* options = qobject_cast<TQvcfrmServerOptions*>(req.Dialog);
    ASSERT_NE(options, nullptr);
    options->show();
    EXPECT_FALSE(options->btnOK->isEnabled());  // a new configuration has port 0
    options->edtServer->setText(QStringLiteral("ownhost"));
    options->edtPort->setText(QStringLiteral("7005"));
    options->edtAppPassword->setText(secret);
    EXPECT_TRUE(options->btnOK->isEnabled());
    Grab(*options, QStringLiteral("server-properties.png"));
  };
  dlg.btnProperties->click();
  Grab(dlg, QStringLiteral("server-configurations.png"));

  TRegistry::ResetStore();  // as the next run reads it
  TQvgConfigDetails d;
  ASSERT_TRUE(ReadServerConfig(QStringLiteral("Own"), d));
  EXPECT_EQ(d.Server, QStringLiteral("ownhost"));
  EXPECT_EQ(d.Port, 7005);
  EXPECT_EQ(d.AppPassword, secret);
  const auto others = QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther;
  EXPECT_EQ(QFile::permissions(TRegistry::StoreFileName()) & others, 0);

  // Reading it back for the properties shows it masked, and Cancel keeps it.
  Answerer.OnDialog = [&](const DialogRequest& req) {
    auto* options = qobject_cast<TQvcfrmServerOptions*>(req.Dialog);
    EXPECT_EQ(options->edtAppPassword->echoMode(), QLineEdit::Password);
    options->edtAppPassword->clear();
  };
  Answerer.Answers.push_back(mrCancel);
  dlg.btnProperties->click();
  ASSERT_TRUE(ReadServerConfig(QStringLiteral("Own"), d));
  EXPECT_EQ(d.AppPassword, secret);

  SetRegistryTraceOff(true);
  ASSERT_FALSE(Capture.Lines().isEmpty());  // the trace was on and wrote
  for (const QString& line : Capture.Lines()) EXPECT_FALSE(line.contains(secret)) << line.toStdString();
}

}  // namespace
