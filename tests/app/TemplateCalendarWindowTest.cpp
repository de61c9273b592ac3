// Merge templates and calendars through the real main window: new objects
// keyed by the server's lock, a changed child row and an obsolete object
// saved with the window's Save and read back by another session; a refused
// define fails the save and stores nothing. (The test program's environment
// is CommandsTest.cpp's.)
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "src/app/ConfigError.h"
#include "src/app/ConfigLoomstead.h"
#include "src/data/RDataMan.h"
#include "src/data/kinds/RAdminListCalendar.h"
#include "src/data/kinds/RAdminListTemplate.h"
#include "src/stubs/DiagnosticStubs.h"
#include "stubs/StubTestSupport.h"
#include "support/MainWindowEnvironment.h"
#include "support/WireSession.h"

namespace {

using W = WireSession;
constexpr int FactA = 900, FactB = 1702, FactC = 1703;

class TemplateCalendarWindowTest : public MainWindowServerTest {
 protected:
  static void SetUpTestSuite() { StartServer({QStringLiteral("--test-hooks")}); }
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PrepareLogin());
    ASSERT_NO_FATAL_FAILURE(LogIn({QStringLiteral("-nss")}));
    Templates = dynamic_cast<TRAdminList_Template*>(Window->GetAdminList(10));
    Calendars = dynamic_cast<TRAdminList_Calendar*>(Window->GetAdminList(9));
    ASSERT_TRUE(Templates && Calendars);
    AddUser(FServer->DbFile(), "reader", 1);
    ASSERT_TRUE(Other.Login(*FServer, "reader", FError)) << FError;
  }
  void TearDown() override {
    Other.Logout();
    ReleaseEdits();
    CloseMainWindow();
  }
  void Mark() { FMark = FServer->CallLog().size(); }
  QStringList Calls(const QString& pattern) const {
    return FServer->CallLog().mid(FMark).filter(QRegularExpression(pattern));
  }
  // A new object of the class; its key must be the one the lock with key 0 gave.
  int NewObject(TRAdminObjList* list, int classKey) {
    Mark();
    const int key = list->NewObject();
    const QStringList locks = Calls(QStringLiteral("^KVO_LockObject "));
    EXPECT_EQ(locks.size(), 1);
    if (!locks.isEmpty()) {
      EXPECT_TRUE(locks[0].contains(QStringLiteral(" 2=%1 3=0").arg(classKey))) << locks[0].toStdString();
    }
    EXPECT_GT(key, 0);
    return key;
  }
  std::vector<nqw::wire::Value> ReadBack(const char* service, int key) {
    std::vector<nqw::wire::Value> out;
    EXPECT_EQ(Other.Call(service, {W::Int(Other.SessionId), W::Int(key)}, &out), 0) << Other.ErrorText();
    return out;
  }
  static std::vector<int> Ints(const nqw::wire::Value& array, int count) {
    std::vector<int> v;
    for (int i = 0; i < count; ++i) v.push_back(array.At(static_cast<size_t>(i)).Int());
    return v;
  }
  static bool Obsolete(const nqw::wire::Value& date) { return date.Real > 0 && date.Real < 10000000; }
  std::string ErrorRows() const {
    QStringList rows;
    if (TfrmConfigError* form = Window->ErrorForm())
      for (int i = 0; i < form->RowCount(); ++i) rows << form->RowText(i, 3);
    return (rows + Shown).join(QStringLiteral(" | ")).toStdString();
  }
  // A refused define of the service: the save fails, the messages window
  // says so, and the list keeps its change for another try.
  void SaveRefused(const char* service, TRAdminObjList* list, int key) {
    QString error;
    ASSERT_EQ(DIAG_FailNext(QString::fromLatin1(service), 1, QStringLiteral("Refused by the test"), error), 0)
        << error.toStdString();
    Window->Commit();
    ASSERT_NE(Window->ErrorForm(), nullptr);
    // These defines report nothing themselves: the refusal reaches the form
    // among the administrative transaction's messages.
    EXPECT_EQ(ErrorRows(), "Refused by the test");
    EXPECT_TRUE(list->IsModified(key));
  }

  TRAdminList_Template* Templates = nullptr;
  TRAdminList_Calendar* Calendars = nullptr;
  W Other;
  std::string FError;
  qsizetype FMark = 0;
};

TEST_F(TemplateCalendarWindowTest, TemplatesSaveThroughTheMainWindow) {
  const int key = NewObject(Templates, 10);
  ASSERT_TRUE(Templates->SetObjVal(key, 100001, 0, QStringLiteral("WindowTemplate")));
  ASSERT_TRUE(Templates->SetObjVal(key, 100005, 0, QStringLiteral("window.doc")));
  for (int fact : {FactA, FactB})
    ASSERT_TRUE(Templates->SetChildObjVal(key, 100012, GetDataMan()->AddTemplateItem(10, key), fact, QString()));
  Window->Commit();
  ASSERT_FALSE(Templates->IsCreated(key)) << ErrorRows();

  // The next edit: a child row changed and the template made obsolete.
  ASSERT_TRUE(GetDataMan()->LockObject(10, key));
  ASSERT_TRUE(Templates->SetChildObjVal(key, 100012, 1, FactC, QString()));
  ASSERT_TRUE(Templates->SetObsolete(key, true));
  SaveRefused("KVO_DefineTemplate", Templates, key);
  std::vector<nqw::wire::Value> out = ReadBack("KVO_GetFullTemplate", key);
  ASSERT_GE(out.size(), 12u);
  EXPECT_EQ(Ints(out[11], out[10].Int), (std::vector<int>{FactA, FactB}));  // stored nothing
  EXPECT_FALSE(Obsolete(out[6]));

  Window->Commit();  // saved on the second try
  out = ReadBack("KVO_GetFullTemplate", key);
  ASSERT_GE(out.size(), 12u);
  EXPECT_EQ(out[0].Text, "WindowTemplate");
  EXPECT_EQ(out[4].Text, "window.doc");
  EXPECT_EQ(Ints(out[11], out[10].Int), (std::vector<int>{FactA, FactC}));
  EXPECT_TRUE(Obsolete(out[6]));
}

TEST_F(TemplateCalendarWindowTest, CalendarsSaveThroughTheMainWindow) {
  const int key = NewObject(Calendars, 9);
  EXPECT_EQ(Calendars->GetStr(key, 90001), QStringLiteral("New Calendar"));
  ASSERT_TRUE(Calendars->SetObjVal(key, 90001, 0, QStringLiteral("WindowCalendar")));
  for (const char* start : {"1d", "2d 8h"}) {
    const int position = GetDataMan()->AddCalendarPeriod(9, key, reinterpret_cast<TObject*>(intptr_t{3}));
    ASSERT_TRUE(Calendars->SetChildObjVal(key, 90010, position, 0, QString::fromLatin1(start)));
  }
  Window->Commit();
  ASSERT_FALSE(Calendars->IsCreated(key)) << ErrorRows();

  ASSERT_TRUE(GetDataMan()->LockObject(9, key));
  ASSERT_TRUE(Calendars->SetChildObjVal(key, 90011, 2, 0, QStringLiteral("1w")));
  ASSERT_TRUE(Calendars->SetObsolete(key, true));
  SaveRefused("KVO_DefineCalendarEx", Calendars, key);
  std::vector<nqw::wire::Value> out = ReadBack("KVO_GetFullCalendar", key);
  ASSERT_GE(out.size(), 13u);
  ASSERT_EQ(out[7].Int, 2);
  EXPECT_EQ(out[10].At(1).Real(), 0);  // stored nothing
  EXPECT_FALSE(Obsolete(out[5]));

  Window->Commit();
  out = ReadBack("KVO_GetFullCalendar", key);
  ASSERT_GE(out.size(), 13u);
  EXPECT_EQ(out[0].Text, "WindowCalendar");
  ASSERT_EQ(out[7].Int, 2);
  EXPECT_EQ(Ints(out[8], 2), (std::vector<int>{3, 3}));
  EXPECT_NEAR(out[9].At(1).Real(), 2 + 8.0 / 24, 1e-9);
  EXPECT_EQ(out[10].At(1).Real(), 7);
  EXPECT_TRUE(Obsolete(out[5]));
}

}  // namespace
