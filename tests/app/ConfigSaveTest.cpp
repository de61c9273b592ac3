// The system configuration through the real main window against the server:
// locks, edits, a new and an obsolete object through the data manager as a
// tool makes them, Save, and another session reading the values back through
// every read service; a define the server refuses fails the commit and keeps
// the edits.
#include <QGuiApplication>
#include <QLocale>
#include <gtest/gtest.h>

#include "src/app/ConfigError.h"
#include "src/app/ConfigLoomstead.h"
#include "src/data/RAttrTable.h"
#include "src/data/RDataMan.h"
#include "src/data/kinds/RAdminListConfig.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/stubs/DiagnosticStubs.h"
#include "stubs/StubTestSupport.h"
#include "support/MainWindowEnvironment.h"
#include "support/ServerFixture.h"
#include "support/TempEnv.h"
#include "support/WireSession.h"

namespace {

// The program's environment (MainWindowEnvironment) comes with CommandsTest.cpp of this test program.

constexpr int ConfigClass = 3, System = 1, Mail = 2, Legacy = 3;
constexpr int DateItem = 3;  // position of item 5 in configuration 1

class ConfigSaveTest : public MainWindowServerTest {
 protected:
  static void SetUpTestSuite() { StartServer({QStringLiteral("--test-hooks")}); }

  void SetUp() override {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Configuration Loomstead"));
    ASSERT_NO_FATAL_FAILURE(PrepareLogin());
    ASSERT_NO_FATAL_FAILURE(LogIn({QStringLiteral("-nss")}));
    Window->show();
    DM = GetDataMan();
    List = dynamic_cast<TRAdminList_Config*>(Window->GetAdminList(ConfigClass));
    ASSERT_NE(List, nullptr) << "class 3 has the configuration list";
  }
  void TearDown() override {
    ReleaseEdits();
    CloseMainWindow();
    QLocale::setDefault(QLocale::c());
  }

  void Mark() { FMark = FServer->CallLog().size(); }
  QStringList Services() const {
    QStringList names;
    for (const QString& line : FServer->CallLog().mid(FMark)) {
      const QString name = line.section(QLatin1Char(' '), 0, 0);
      if (!name.startsWith(QLatin1String("KVO_GetEvents")) && !name.startsWith(QLatin1String("KVU_"))) names << name;
    }
    return names;
  }
  QStringList Rows() const {
    QStringList rows;
    if (TfrmConfigError* form = Window->ErrorForm())
      for (int i = 0; i < form->RowCount(); ++i) rows << form->RowText(i, 3);
    return rows;
  }
  QString DefineService() const {
    return ServerVersionAtLeast(QStringLiteral("7.00.00.11")) ? QStringLiteral("KVO_DefineConfigurationEx")
                                                               : QStringLiteral("KVO_DefineConfiguration");
  }
  QString ItemValue(int key, int index) {
    QString value;
    DM->GetObjChildStrVal(ConfigClass, key, 30009, index, value);
    return value;
  }

  TRDataMan* DM = nullptr;
  TRAdminList_Config* List = nullptr;
  qsizetype FMark = 0;
};

// What another session reads of one configuration through one full service:
// display name and the item values by item key.
struct ReadBack {
  std::string Display;
  std::map<int32_t, std::string> Values;
};
ReadBack Read(WireSession& s, const char* service, int32_t key) {
  using W = WireSession;
  const bool newest = std::string_view(service) == "KVO_GetFullConfigEx2";
  std::vector<nqw::wire::Value> in = {W::Int(s.SessionId), W::Int(key)};
  if (newest) in.push_back(W::Text("RES_NULL"));
  std::vector<nqw::wire::Value> out;
  ReadBack r;
  if (s.Call(service, in, &out) != 0) {
    ADD_FAILURE() << service << ": " << s.ErrorText();
    return r;
  }
  const size_t first = newest ? 1 : 0;  // the newest leads with an integer
  r.Display = std::string(out.at(first + 1).Text);
  const auto& keys = out.at(first + 6);
  const auto& values = out.at(first + 8);
  for (size_t i = 0; i < keys.Size(); ++i) r.Values[keys.At(i).Int()] = std::string(values.At(i).Text());
  return r;
}

TEST_F(ConfigSaveTest, EditsGoOutWithSaveAndAnotherSessionReadsThemBack) {
  // The tool's steps: lock, edit an item (the DateTime item too), a new object, one made obsolete.
  DM->GetNames(ConfigClass);
  ASSERT_TRUE(DM->LockObject(ConfigClass, Mail));
  ASSERT_TRUE(DM->SetChildObjVal(ConfigClass, Mail, 30009, 0, 0, QStringLiteral("relay.example.org")));
  ASSERT_TRUE(DM->LockObject(ConfigClass, System));
  // The DateTime item typed by a user in en_US: it goes out as the server's date number, with a full stop.
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  ASSERT_TRUE(DM->SetChildObjVal(ConfigClass, System, 30009, DateItem, 0, QStringLiteral("2/1/2031 18:00:00")));
  ASSERT_TRUE(DM->SetChildObjVal(ConfigClass, System, 30009, 0, 0, QStringLiteral("750")));
  const int created = DM->NewObject(ConfigClass);
  ASSERT_GT(created, 0);
  ASSERT_TRUE(DM->SetObjVal(ConfigClass, created, 30001, 0, QStringLiteral("Extra")));
  ASSERT_TRUE(DM->SetObjVal(ConfigClass, created, 30002, 0, QStringLiteral("Extra settings")));
  ASSERT_TRUE(DM->SetObsolete(ConfigClass, Mail, true));
  EXPECT_TRUE(List->IsObsolete(Legacy)) << "the server's obsolete configuration";

  Mark();
  Window->btnCommit->click();
  const QStringList services = Services();
  const qsizetype cleanup = services.indexOf(QStringLiteral("KVO_Cleanup"));
  const qsizetype define = services.indexOf(DefineService());
  const qsizetype release = services.lastIndexOf(QStringLiteral("KVO_ReleaseObject"));
  ASSERT_GE(cleanup, 0) << services.join(u' ').toStdString();
  EXPECT_LT(cleanup, define) << services.join(u' ').toStdString();
  EXPECT_LT(define, release) << services.join(u' ').toStdString();
  EXPECT_TRUE(Rows().contains(QStringLiteral("The commit process was successful"))) << Rows().join(u'|').toStdString();
  EXPECT_FALSE(List->HasChanges());

  AddUser(FServer->DbFile(), "reader", 1);
  WireSession other;
  std::string error;
  ASSERT_TRUE(other.Login(*FServer, "reader", error)) << error;
  for (const char* service : {"KVO_GetFullConfiguration", "KVO_ExGetFullConfiguration", "KVO_GetFullConfigEx2"}) {
    SCOPED_TRACE(service);
    EXPECT_EQ(Read(other, service, Mail).Values[4], "relay.example.org");
    const ReadBack system = Read(other, service, System);
    EXPECT_EQ(system.Values.at(1), "750");
    EXPECT_EQ(system.Values.at(5), "47880.75");
    EXPECT_EQ(system.Values.at(2), "5000");
    EXPECT_EQ(Read(other, service, created).Display, "Extra settings");
  }
  std::vector<nqw::wire::Value> names;
  ASSERT_EQ(other.Call("KVO_GetConfigurationNames", {WireSession::Int(other.SessionId)}, &names), 0);
  bool mailObsolete = false;
  for (size_t i = 0; i < names.at(1).Size(); ++i)
    if (names.at(1).At(i).Int() == Mail) mailObsolete = names.at(4).At(i).Real() < 10000000;
  EXPECT_TRUE(mailObsolete);
  other.Logout();

  // Read again by a user in de_DE: the same date and time, in that user's form.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  ASSERT_TRUE(DM->GetFullObject(ConfigClass, System, true, false));
  EXPECT_EQ(ItemValue(System, DateItem), QStringLiteral("01.02.2031 18:00:00"));
}

// The server refuses the define: the commit fails, stores nothing, keeps the
// edits, and the messages window shows the server's text.
TEST_F(ConfigSaveTest, ARefusedDefineFailsTheCommitAndKeepsTheEdits) {
  DM->GetNames(ConfigClass);
  ASSERT_TRUE(DM->LockObject(ConfigClass, System));
  ASSERT_TRUE(DM->SetChildObjVal(ConfigClass, System, 30009, 1, 0, QStringLiteral("6000")));
  QString error;
  ASSERT_EQ(DIAG_FailNext(DefineService(), 1, QStringLiteral("Hard row limit out of range"), error), 0)
      << error.toStdString();
  Mark();
  Window->btnCommit->click();
  EXPECT_TRUE(Rows().contains(QStringLiteral("Hard row limit out of range"))) << Rows().join(u'|').toStdString();
  EXPECT_FALSE(Rows().contains(QStringLiteral("The commit process was successful")));
  EXPECT_TRUE(List->IsModified(System));
  EXPECT_EQ(ItemValue(System, 1), QStringLiteral("6000"));

  WireSession other;
  std::string wireError;
  AddUser(FServer->DbFile(), "checker", 1);
  ASSERT_TRUE(other.Login(*FServer, "checker", wireError)) << wireError;
  EXPECT_EQ(Read(other, "KVO_GetFullConfiguration", System).Values.at(2), "5000");
  other.Logout();
  EXPECT_EQ(DM->GetHardRowLimit(), 6000) << "the edit is still the user's";
}

// A modal cancel after a change of every field gives the item back and sends nothing.
TEST_F(ConfigSaveTest, AModalCancelLeavesNothingToSave) {
  DM->GetNames(ConfigClass);
  const int defaultLimit = DM->GetDefaultRowLimit(), hardLimit = DM->GetHardRowLimit();
  ASSERT_EQ(List->SetModalObject(Mail), Mail);
  const QString before = ItemValue(Mail, 0);
  ASSERT_TRUE(DM->SetChildObjVal(ConfigClass, Mail, 30009, 0, 0, QStringLiteral("elsewhere")));
  ASSERT_TRUE(DM->SetChildObjVal(ConfigClass, Mail, 30016, 0, 0, QStringLiteral("Mailing")));
  List->ModalCancel();
  EXPECT_EQ(ItemValue(Mail, 0), before);
  EXPECT_FALSE(List->HasChanges());
  EXPECT_EQ(DM->GetDefaultRowLimit(), defaultLimit);
  EXPECT_EQ(DM->GetHardRowLimit(), hardLimit);
  Mark();
  Window->btnCommit->click();
  EXPECT_EQ(Services().indexOf(DefineService()), -1);
}

}  // namespace
