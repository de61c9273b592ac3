#include <QDir>
#include <QFile>
#include <QFont>
#include <QWidget>
#include <gmock/gmock.h>

#include "GuiApp.h"
#include "platform/vcl/Dialogs.h"
#include "platform/win/Registry.h"
#include "src/shared/global/QvgConfigReader.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/shared/global/QvgTrace.h"
#include "src/shared/global/VantorRegistry.h"
#include "support/TempEnv.h"

namespace {

class SettingsFileTest : public TempEnvTest {
 protected:
  void SetUp() override {
    vcl::SetDialogAnswerer([this](const DialogRequest& r) {
      Shown << r.Text;
      return static_cast<int>(mrOk);
    });
  }
  void TearDown() override {
    vcl::SetDialogAnswerer({});
    LangServerEnvFileReader = nullptr;
    ForgetSettingsAppPasswords();
    FreeQvgTrace();
  }
  // The "AppPassword" as the store holds it.
  static QString StoredAppPassword(const QString& config) {
    TRegistry reg;
    if (!reg.OpenKey(VantorKey(QStringLiteral("Config\\") + config), false)) return QStringLiteral("<no key>");
    return reg.ReadString(QStringLiteral("AppPassword"));
  }
  QString WriteIni(const QString& text, const QString& name = QStringLiteral("cx.ini")) {
    const QString path = TempPath(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.toUtf8());
    return path;
  }
  static bool ProgramValueExists(const QString& name) {
    TRegistry reg;
    return reg.OpenKey(VantorKey(QString()), false) && reg.ValueExists(name);
  }
  QStringList Shown;
};

TEST_F(SettingsFileTest, ClientDetailsAndHostServersReachTheRegistry) {
  qputenv("LOOMSTEAD_TEST_ROOT", "/srv/loom");
  const QString ini = WriteIni(QStringLiteral(
      "; site settings\n"
      "[CX Client Details]\n"
      "UserPath = %LOOMSTEAD_TEST_ROOT%/users  \n"
      "ConfigPath=%NOT_SET_ANYWHERE%/cfg\n"
      "USEWINDOWSLOGIN=1\n"
      "AlwaysDisplayLoginScreen=True\n"
      "AppPassword=%LOOMSTEAD_TEST_ROOT%secret\n"
      "Notify Server=notify1\n"
      "[CX Main Servers]\n"
      "Prod=appserver, 7001, en-US, , 1, HTTP/appserver@EXAMPLE\n"
      "Bad=otherhost,notaport,en-US\n"
      "Test=testhost,7002,,apppw,0\n"
      "Empty=\n"));
  TQvgConfigReader reader(ini);
  reader.Load();

  EXPECT_EQ(VantorStringValue(QString(), QStringLiteral("User Path")), QStringLiteral("/srv/loom/users"));
  EXPECT_EQ(VantorStringValue(QString(), QStringLiteral("Config Path")), QStringLiteral("%NOT_SET_ANYWHERE%/cfg"));
  EXPECT_EQ(VantorIntegerValue(QString(), QStringLiteral("Use Windows Login")), 1);
  EXPECT_FALSE(ProgramValueExists(QStringLiteral("Always Display Login Screen")));
  EXPECT_EQ(VantorStringValue(QString(), QStringLiteral("Notify Server")), QStringLiteral("notify1"));
  // The application password stays in memory, unexpanded, and never reaches the store.
  EXPECT_FALSE(ProgramValueExists(QStringLiteral("Application Password")));
  EXPECT_EQ(reader.ApplicationPassword(), QStringLiteral("%LOOMSTEAD_TEST_ROOT%secret"));

  TQvgConfigDetails prod;
  ASSERT_TRUE(ReadServerConfig(QStringLiteral("Prod"), prod));
  EXPECT_EQ(prod.Server, QStringLiteral("appserver"));
  EXPECT_EQ(prod.Port, 7001);
  EXPECT_EQ(prod.WsEnvFile, QString());
  EXPECT_EQ(prod.AppPassword, QString());
  EXPECT_EQ(prod.ServicePrincipalName, QStringLiteral("HTTP/appserver@EXAMPLE"));

  // A server's application password is read back from memory, never from the store.
  TQvgConfigDetails test;
  ASSERT_TRUE(ReadServerConfig(QStringLiteral("Test"), test));
  EXPECT_EQ(test.AppPassword, QStringLiteral("apppw"));
  EXPECT_EQ(StoredAppPassword(QStringLiteral("Test")), QString());
  EXPECT_EQ(reader.ServerAppPassword(QStringLiteral("Test")), QStringLiteral("apppw"));

  // The bad port is reported once and skipped; the empty server line is ignored.
  TQvgConfigDetails none;
  EXPECT_FALSE(ReadServerConfig(QStringLiteral("Bad"), none));
  EXPECT_FALSE(ReadServerConfig(QStringLiteral("Empty"), none));
  ASSERT_EQ(Shown.size(), 1);
  EXPECT_THAT(Shown[0].toStdString(), testing::HasSubstr("41221"));
  QStringList configs;
  ListServerConfigs(configs);
  EXPECT_THAT(configs, testing::UnorderedElementsAre(QStringLiteral("Prod"), QStringLiteral("Test")));
  qunsetenv("LOOMSTEAD_TEST_ROOT");
}

TEST_F(SettingsFileTest, ApplicationPasswordLeftInTheStoreByAnEarlierRunIsRemoved) {
  VantorStringValueWrite(QString(), QStringLiteral("Application Password"), QStringLiteral("old"));
  TQvgConfigReader reader(WriteIni(QStringLiteral("[CX Client Details]\nAppPassword=new\n")));
  reader.Load();
  EXPECT_FALSE(ProgramValueExists(QStringLiteral("Application Password")));
  EXPECT_EQ(reader.ApplicationPassword(), QStringLiteral("new"));
}

TEST_F(SettingsFileTest, MissingFileOrSectionWritesEmptyTextsAndNoServer) {
  for (const QString& file : {TempPath(QStringLiteral("absent/cx.ini")),
                              WriteIni(QStringLiteral("[Other]\nUserPath=x\n"), QStringLiteral("nosection.ini"))}) {
    SCOPED_TRACE(file.toStdString());
    VantorIntegerValueWrite(QString(), QStringLiteral("Use Windows Login"), 7);
    TQvgConfigReader reader(file);
    EXPECT_FALSE(reader.IniFile()->SectionExists(ClientDetailsSection));
    reader.Load();
    EXPECT_TRUE(ProgramValueExists(QStringLiteral("User Path")));
    EXPECT_EQ(VantorStringValue(QString(), QStringLiteral("User Path")), QString());
    EXPECT_EQ(VantorStringValue(QString(), QStringLiteral("Notify Server")), QString());
    EXPECT_EQ(VantorIntegerValue(QString(), QStringLiteral("Use Windows Login")), 7);  // left as it was
    QStringList configs;
    ListServerConfigs(configs);
    EXPECT_TRUE(configs.isEmpty());
  }
  EXPECT_TRUE(Shown.isEmpty());
}

TEST_F(SettingsFileTest, BareServerLineReadsItsSectionsWithCase) {
  const QString ini = WriteIni(QStringLiteral(
      "[CX Main Servers]\n"
      "Prod\n"
      "[Prod]\n"
      "ServerHost=first\nServerPort=7001\nLanguageCode=en-US\nAppPassword=pw1\n"
      "[prod]\n"
      "ServerHost=lower\nServerPort=7009\n"
      "[Prod]\n"
      "ServerHost=second\nServerPort=7002\nLanguageCode=fr-FR\n"));
  TQvgConfigReader reader(ini);
  reader.Load();
  const auto& servers = reader.Parser()->Servers();
  ASSERT_EQ(servers.size(), 1u);
  ASSERT_EQ(servers[0].Entries.size(), 2u);
  EXPECT_EQ(servers[0].Entries[0].second->Host, QStringLiteral("first"));
  EXPECT_EQ(servers[0].Entries[1].first, QStringLiteral("French (France)"));
  EXPECT_EQ(servers[0].Entries[1].second->Host, QStringLiteral("second"));
  TQvgConfigDetails d;
  ASSERT_TRUE(ReadServerConfig(QStringLiteral("Prod"), d));
  EXPECT_EQ(d.Server, QStringLiteral("first"));
  EXPECT_EQ(d.Port, 7001);
  EXPECT_EQ(reader.ServerAppPassword(QStringLiteral("Prod")), QStringLiteral("pw1"));
}

TEST_F(SettingsFileTest, EnvFilePathWithABlankIsReadAsHostFormAndFails) {
  const QString ini = WriteIni(QStringLiteral(
      "[CX Main Servers]\nSite\n"
      "[Site]\nEnvFile=/opt/tux env/site.env\nLanguageCode=en-US\n"));
  TQvgConfigReader reader(ini);
  reader.Load();
  EXPECT_TRUE(reader.Parser()->Servers().empty());
  ASSERT_EQ(Shown.size(), 1);
  EXPECT_THAT(Shown[0].toStdString(), testing::HasSubstr("41221"));
}

TEST_F(SettingsFileTest, EnvironmentFileFormTakesHostPortAndPasswordFromTheFile) {
  const QString env = WriteIni(QStringLiteral("WSNADDR=//envhost:9100\n"), QStringLiteral("site.env"));
  LangServerEnvFileReader = [](const QString& file, QString& host, int& port, QString& pw) {
    EXPECT_THAT(file.toStdString(), testing::EndsWith("site.env"));
    host = QStringLiteral("envhost");
    port = 9100;
    pw = QStringLiteral("filepw");
    return true;
  };
  TQvgConfigReader reader(WriteIni(QStringLiteral("[CX Main Servers]\nSite=%1,en-GB,1,spn/site\n").arg(env)));
  reader.Load();
  TQvgConfigDetails d;
  ASSERT_TRUE(ReadServerConfig(QStringLiteral("Site"), d));
  EXPECT_EQ(d.WsEnvFile, env);
  EXPECT_EQ(d.Server, QStringLiteral("envhost"));
  EXPECT_EQ(d.Port, 9100);
  EXPECT_EQ(d.AppPassword, QStringLiteral("filepw"));
  EXPECT_EQ(StoredAppPassword(QStringLiteral("Site")), QString());
  EXPECT_EQ(d.ServicePrincipalName, QStringLiteral("spn/site"));
  EXPECT_EQ(reader.ServerAppPassword(QStringLiteral("Site")), QStringLiteral("filepw"));

  // An environment file that cannot be read is a faulty entry.
  LangServerEnvFileReader = [](const QString&, QString&, int&, QString&) -> bool {
    throw EInOutError(QStringLiteral("cannot read"));
  };
  TQvgConfigReader failing(WriteIni(QStringLiteral("[CX Main Servers]\nSite2=%1\n").arg(env), "b.ini"));
  failing.Load();
  EXPECT_FALSE(ReadServerConfig(QStringLiteral("Site2"), d));
  EXPECT_EQ(Shown.size(), 1);
}

TEST_F(SettingsFileTest, LanguageServersJoinTheirMainServerOnce) {
  TQvgConfigReader reader(WriteIni(QStringLiteral(
      "[CX Main Servers]\nProd=main,7001,en-US\n"
      "[CX Language Servers]\nPROD=de,7005,de-DE\nOther=x,1,en\nProd=bad,port\n")));
  reader.Load();
  const auto& servers = reader.Parser()->Servers();
  ASSERT_EQ(servers.size(), 1u);
  ASSERT_EQ(servers[0].Entries.size(), 2u);
  EXPECT_EQ(servers[0].Entries[0].first, QStringLiteral("English (United States)"));
  EXPECT_EQ(servers[0].Entries[1].first, QStringLiteral("German (Germany)"));
  EXPECT_EQ(servers[0].Entries[1].second->Port, 7005);
  EXPECT_EQ(Shown.size(), 1);  // the faulty language line
}

TEST_F(SettingsFileTest, LanguageNameOfUnknownCodeIsEmpty) {
  EXPECT_EQ(TQvgLangServer(QStringLiteral("a"), QStringLiteral("h,1,zz-QQ")).LanguageName(), QString());
  EXPECT_EQ(TQvgLangServer(QStringLiteral("a"), QStringLiteral("h,1")).LanguageName(), QString());
  EXPECT_EQ(TQvgLangServer(QStringLiteral("a"), QString()).Host, QString());
}

TEST(SettingsFileParsing, CommaTextItems) {
  struct Case {
    const char* text;
    QStringList items;
  } cases[] = {
      {"a,b", {"a", "b"}},
      {"a b", {"a", "b"}},
      {" a , b ", {"a", "b"}},
      {"\"a b\",c", {"a b", "c"}},
      {"a,,b", {"a", "", "b"}},
      {"a,", {"a", ""}},
      {"\"say \"\"hi\"\"\"", {"say \"hi\""}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitCommaText(QString::fromLatin1(c.text)), c.items) << c.text;
}

TEST_F(SettingsFileTest, IniLookupsIgnoreCaseAndTakeTheFirstMatch) {
  TQvgRJIniFile ini(WriteIni(QStringLiteral(
      "orphan=1\n[Sec]\nKey = one\nkey=two\n;Key=three\n[SEC]\nOther=x\n[Paths]\nHelpFile=  %NOPE%  \n")));
  EXPECT_EQ(ini.ReadString(QStringLiteral("sec"), QStringLiteral("KEY"), QString()), QStringLiteral("one"));
  EXPECT_EQ(ini.ReadString(QStringLiteral("Sec"), QStringLiteral("Other"), QStringLiteral("d")), QStringLiteral("d"));
  EXPECT_EQ(ini.ReadString(QStringLiteral("Paths"), QStringLiteral("HelpFile"), QString()), QStringLiteral("%NOPE%"));
  EXPECT_EQ(ini.ReadString(QStringLiteral("None"), QStringLiteral("UserPath"), QStringLiteral(" %HOME% ")),
            qEnvironmentVariable("HOME"));
  EXPECT_EQ(ini.SectionsNamedExactly(QStringLiteral("Sec")).size(), 1u);
  EXPECT_TRUE(TQvgRJIniFile::IsPathKey(QStringLiteral("UserPath")));
  EXPECT_FALSE(TQvgRJIniFile::IsPathKey(QStringLiteral("userpath")));
}

TEST_F(SettingsFileTest, SearchOrderOfTheSettingsFile) {
  const QString root = TempPath(QStringLiteral("site"));
  const QString work = root + QStringLiteral("/work");
  QDir().mkpath(work);
  QDir().mkpath(root + QStringLiteral("/config"));
  const QString inConfig = root + QStringLiteral("/config/cx.ini");
  const QString inCurrent = work + QStringLiteral("/cx.ini");
  const QString inParent = root + QStringLiteral("/cx.ini");
  struct Case {
    bool config, current, parent;
    QString expected;
  } cases[] = {
      {true, true, true, inConfig},    {false, true, true, inCurrent}, {false, false, true, inParent},
      {true, false, false, inConfig},  {false, true, false, inCurrent}, {false, false, false, QString()},
  };
  const QString oldCwd = QDir::currentPath();
  QDir::setCurrent(work);
  for (const Case& c : cases) {
    for (const auto& [present, file] : {std::pair{c.config, inConfig}, std::pair{c.current, inCurrent},
                                        std::pair{c.parent, inParent}}) {
      QFile::remove(file);
      if (present) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      }
    }
    EXPECT_EQ(FindIniFile(), c.expected);
    EXPECT_EQ(TQvgConfigReader().IniFile()->FileName(),
              c.expected.isEmpty() ? QStringLiteral("cx.ini") : c.expected);
  }
  QDir::setCurrent(oldCwd);
}

TEST_F(SettingsFileTest, FontSettings) {
  GuiApp();
  QWidget form;
  {
    TQvgConfigReader reader(WriteIni(QStringLiteral(
        "[CX Client Details]\nFont=DejaVu Sans\nFontSize=11\nFontStyle=Bold, Italic\n"
        "FixedFont=DejaVu Sans Mono\nFixedFontSize=9\nCharsetOverride=204\n")));
    ApplyFontSettings(&form, reader, QStringLiteral("MS Sans Serif"), 0);
    EXPECT_FALSE(FontSettingsAbsent);
    EXPECT_EQ(GlobalFont().family(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(GlobalFont().pointSize(), 11);
    EXPECT_TRUE(GlobalFont().bold());
    EXPECT_TRUE(GlobalFont().italic());
    EXPECT_EQ(GlobalFixedFont().family(), QStringLiteral("DejaVu Sans Mono"));
    EXPECT_EQ(GlobalFixedFont().pointSize(), 9);
    EXPECT_EQ(GlobalFontCharset, 204);
    EXPECT_EQ(form.font().family(), QStringLiteral("DejaVu Sans"));
  }
  GlobalFont() = QFont();
  TQvgConfigReader empty(WriteIni(QStringLiteral("[CX Client Details]\nUserPath=x\n"), QStringLiteral("e.ini")));
  ApplyFontSettings(&form, empty, QStringLiteral("Sans"), fsBold);
  EXPECT_TRUE(FontSettingsAbsent);
  EXPECT_EQ(GlobalFont().family(), QStringLiteral("Sans"));
  EXPECT_EQ(GlobalFont().pointSize(), 8);
  EXPECT_TRUE(GlobalFont().bold());
  EXPECT_FALSE(GlobalFont().italic());
  EXPECT_EQ(GlobalFixedFont().family(), QStringLiteral("Courier New"));
  ResetGlobals();
}

}  // namespace

TEST_F(SettingsFileTest, ApplicationPasswordsOfTheFileStayInMemoryAndEnteredOnesInTheStore) {
  TQvgConfigReader reader(WriteIni(QStringLiteral("[CX Main Servers]\nFile=filehost,7001,,filepw\n")));
  reader.Load();

  // Written back as read (the properties dialog does so): the store still holds no file password.
  TQvgConfigDetails d;
  ASSERT_TRUE(ReadServerConfig(QStringLiteral("file"), d));
  ASSERT_TRUE(WriteServerConfig(QStringLiteral("File"), d, false));
  EXPECT_EQ(StoredAppPassword(QStringLiteral("File")), QString());

  // A configuration of the user's own keeps what was entered across a fresh read of the store.
  const TQvgConfigDetails own{QString(), QStringLiteral("ownhost"), 7002, QStringLiteral("entered"), QString()};
  ASSERT_TRUE(WriteServerConfig(QStringLiteral("Own"), own, true));
  TRegistry::ResetStore();
  ASSERT_TRUE(ReadServerConfig(QStringLiteral("Own"), d));
  EXPECT_EQ(d.AppPassword, QStringLiteral("entered"));
  EXPECT_EQ(QFile::permissions(TRegistry::StoreFileName()) & (QFile::ReadGroup | QFile::ReadOther), 0);

  // A later settings file without the server forgets its password.
  TQvgConfigReader later(WriteIni(QStringLiteral("[CX Main Servers]\n"), QStringLiteral("later.ini")));
  later.Load();
  ASSERT_TRUE(ReadServerConfig(QStringLiteral("File"), d));
  EXPECT_EQ(d.AppPassword, QString());
}

TEST_F(SettingsFileTest, NamesThatCannotBeFolderNamesAreNotCreated) {
  TQvgConfigDetails d{QString(), QStringLiteral("h"), 1, QString(), QString()};
  ASSERT_TRUE(CreateServerConfig(QStringLiteral("Good"), true));
  for (const QString& name : {QStringLiteral("a\\b"), QStringLiteral("../up"), QStringLiteral(".."),
                              QStringLiteral("a/b"), QStringLiteral("tab\there")}) {
    SCOPED_TRACE(name.toStdString());
    EXPECT_FALSE(CreateServerConfig(name, true));
    EXPECT_FALSE(WriteServerConfig(name, d, true));
    EXPECT_FALSE(RenameServerConfig(QStringLiteral("Good"), name));
  }
  QStringList names;
  ListServerConfigs(names);
  EXPECT_EQ(names, QStringList{QStringLiteral("Good")});
}
