// The merge template (class 10) and calendar (class 9) lists against the real
// server: the services by target version, the merge field moves, the define
// batches, period texts and the modal cancel; a second session reads back what
// was committed. (The test program's environment is ListServerTest.cpp's.)
#include <QLocale>
#include <QRegularExpression>

#include "data/ClassFactServerLists.h"
#include "platform/rtl/RtlErrors.h"
#include "src/comm/QvcCalendarRPCs.h"
#include "src/data/kinds/RAdminListCalendar.h"
#include "src/data/kinds/RAdminListTemplate.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgGlobals.h"
#include "stubs/CoreTestSupport.h"

namespace {

struct Core : CoreTest {
  using CoreTest::LoginSecond;
  using CoreTest::RunCommit;
};

using W = WireSession;

// Facts the server starts with: A of class 168, B and C of class 70.
constexpr int FactA = 900, FactB = 1702, FactC = 1703;
constexpr int WelcomeLetter = 1;  // the starter template: fields A and B

class TemplateCalendarListTest : public ClassFactServerLists {
 protected:
  void SetUp() override {
    ClassFactServerLists::SetUp();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    TRDataMan::SetMainWindow(&Window);
    DM()->AddObjList(9, &Calendars, false);
    DM()->AddObjList(10, &Templates, false);
  }
  void TearDown() override {
    DM()->ReleaseAll(false);
    TRDataMan::SetMainWindow(nullptr);
    SetTarget(QString());
    QLocale::setDefault(QLocale::c());
    ClassFactServerLists::TearDown();
  }
  static void SetTarget(const QString& version) {
    TargetVersion = version;
    ResetVersionGates();
  }
  void Mark() { FMark = NewCallLog().size(); }
  QStringList Sent(const QString& service) const {
    return NewCallLog().mid(FMark).filter(QRegularExpression(QStringLiteral("^") + service + QStringLiteral(" ")));
  }
  static QString Input(const QString& line, int n) {
    return QRegularExpression(QStringLiteral(" %1=(\\S+)").arg(n)).match(line).captured(1);
  }
  static int Elements(const QString& array) { return array == QStringLiteral("[]") ? 0 : array.count(u',') + 1; }

  // Every changed list's define inside an administrative transaction that commits.
  bool Commit(std::initializer_list<TRAdminObjList*> lists) {
    bool defined = true;
    const auto r = Core::RunCommit([&](QString& error) {
      for (TRAdminObjList* l : lists) defined = defined && l->CommitObjects();
      error = defined ? QString() : QStringLiteral("define failed");
      return defined ? 0 : 1;
    });
    if (r.Committed)
      for (TRAdminObjList* l : lists) l->AfterCommit();
    DM()->ReleaseAll(false);
    return defined && r.Committed;
  }
  TRAdminObj_Template* Template(int key, bool force = false) {
    DM()->GetNames(10);
    return static_cast<TRAdminObj_Template*>(Templates.GetFullObject(key, force));
  }
  TRAdminObj_Calendar* Calendar(int key, bool force = false) {
    DM()->GetNames(9);
    return static_cast<TRAdminObj_Calendar*>(Calendars.GetFullObject(key, force));
  }
  static QList<int> FieldFacts(const TRAdminObj_Template& t) {
    QList<int> facts;
    for (const auto& f : t.Fields) facts << f->FactKey;
    return facts;
  }
  // A new template of these merge fields, committed; its key.
  int CommitTemplate(const QString& name, const QList<int>& facts) {
    const int key = DM()->NewObject(10);
    EXPECT_GT(key, 0);
    EXPECT_TRUE(Templates.SetObjVal(key, 100001, 0, name));
    for (int fact : facts) {
      const int index = Templates.AddTemplateField(key);
      EXPECT_TRUE(Templates.SetChildObjVal(key, 100012, index, fact, QString()));
    }
    EXPECT_TRUE(Commit({&Templates}));
    return key;
  }
  // A new calendar with periods of these starts (days), committed; its key.
  int CommitCalendar(const QString& name, const QList<double>& starts) {
    const int key = DM()->NewObject(9);
    EXPECT_GT(key, 1);
    EXPECT_TRUE(Calendars.SetObjVal(key, 90001, 0, name));
    for (double start : starts) {
      const int position = Calendars.AddPeriod(key, 1);
      EXPECT_TRUE(Calendars.SetChildDblVal(key, 90010, position, start));
    }
    EXPECT_TRUE(Commit({&Calendars}));
    return key;
  }
  // A full template as a second session reads it: its name and field facts.
  std::pair<std::string, std::vector<int>> ReadBackTemplate(int key) {
    W other;
    Core::LoginSecond(other);
    std::vector<nqw::wire::Value> out;
    EXPECT_EQ(other.Call("KVO_GetFullTemplate", {W::Int(other.SessionId), W::Int(key)}, &out), 0) << other.ErrorText();
    other.Logout();
    std::pair<std::string, std::vector<int>> read;
    if (out.size() < 12) return read;
    read.first = std::string(out[0].Text);
    for (size_t i = 0; i < static_cast<size_t>(out[10].Int); ++i) read.second.push_back(out[11].At(i).Int());
    return read;
  }

  TCountingMainWindow Window;
  TRAdminList_Template Templates;
  TRAdminList_Calendar Calendars;
  qsizetype FMark = 0;
};

// Each target version loads and saves through its own services; the older
// full services leave the last-modified user at 0.
TEST_F(TemplateCalendarListTest, TheTargetVersionChoosesTheServices) {
  Mark();
  const int calendar = CommitCalendar(QStringLiteral("Versions"), {1.5});
  const struct {
    const char* Version;
    const char* TemplateFull;
    const char* CalendarFull;
    const char* CalendarDefine;
    bool LastModUser;
  } cases[] = {
      {"6.99.99.99", "KVO_GetFullTemplate", "KVO_GetFullCalendar", "KVO_DefineCalendar", false},
      {"7.00.00.00", "KVO_GetFullTemplateEx", "KVO_GetFullCalendarEx", "KVO_DefineCalendarEx", true},
  };
  int round = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Version);
    SetTarget(QString::fromLatin1(c.Version));
    DM()->ReleaseAll(true);
    if (round == 0) {  // the names services, which every version shares
      Template(WelcomeLetter);
      EXPECT_GE(Sent(QStringLiteral("KVO_GetTemplateNames")).size(), 1);
      EXPECT_GE(Sent(QStringLiteral("KVO_GetCalendarNames")).size(), 1);
    }
    Mark();
    TRAdminObj_Template* t = Template(WelcomeLetter, true);
    ASSERT_TRUE(t);
    EXPECT_EQ(Sent(QString::fromLatin1(c.TemplateFull)).size(), 1);
    EXPECT_EQ(FieldFacts(*t), (QList<int>{FactA, FactB}));
    EXPECT_EQ(t->Fields[0]->ClassKey, 168);  // through the fact list
    EXPECT_EQ(t->Fields[1]->ClassKey, 70);
    EXPECT_EQ(t->ActionTypes.size(), 1u);
    EXPECT_EQ(t->LastModUser != 0, c.LastModUser);
    EXPECT_TRUE(t->Categories.isEmpty() && t->VersionStr.isEmpty());

    TRAdminObj_Calendar* cal = Calendar(calendar, true);
    ASSERT_TRUE(cal);
    EXPECT_EQ(Sent(QString::fromLatin1(c.CalendarFull)).size(), 1);
    EXPECT_EQ(cal->LastModUser != 0, c.LastModUser);

    // A change goes out through the define of the version and reads back.
    const QString document = QStringLiteral("welcome-%1.doc").arg(++round);
    ASSERT_TRUE(DM()->LockObject(10, WelcomeLetter));
    ASSERT_TRUE(Templates.SetObjVal(WelcomeLetter, 100005, 0, document));
    ASSERT_TRUE(DM()->LockObject(9, calendar));
    ASSERT_TRUE(Calendars.SetChildObjVal(calendar, 90012, 1, 0, document));
    Mark();
    ASSERT_TRUE(Commit({&Templates, &Calendars}));
    EXPECT_EQ(Sent(QStringLiteral("KVO_DefineTemplate")).size(), 1);
    EXPECT_EQ(Sent(QString::fromLatin1(c.CalendarDefine)).size(), 1);
    EXPECT_EQ(Template(WelcomeLetter, true)->MainDocument, document);
    EXPECT_EQ(Calendar(calendar, true)->Periods.at(0)->Description, document);
  }
}

// From and to are 1-based; a move outside the fields changes nothing, and
// every move marks the template (the data manager answers true regardless).
TEST_F(TemplateCalendarListTest, MovingMergeFields) {
  const int key = CommitTemplate(QStringLiteral("MoveMe"), {FactA, FactB, FactC});
  const struct {
    int From, To;
    bool Moved;
    QList<int> Order;
  } cases[] = {
      {1, 3, true, {FactB, FactC, FactA}},
      {3, 1, true, {FactC, FactA, FactB}},
      {0, 2, false, {FactA, FactB, FactC}},
      {1, 4, false, {FactA, FactB, FactC}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.From << " to " << c.To);
    DM()->ReleaseAll(true);
    TRAdminObj_Template* t = Template(key);
    ASSERT_TRUE(t);
    ASSERT_EQ(FieldFacts(*t), (QList<int>{FactA, FactB, FactC}));
    ASSERT_FALSE(Templates.IsModified(key));
    ASSERT_TRUE(DM()->LockObject(10, key));
    EXPECT_EQ(Templates.MoveTemplateField(key, c.From, c.To), c.Moved);
    EXPECT_EQ(FieldFacts(*t), c.Order);
    EXPECT_TRUE(Templates.IsModified(key));
    EXPECT_TRUE(DM()->MoveTemplateItem(10, key, c.From, c.From));
  }
  DM()->ReleaseAll(true);

  // The order reads back after a commit, here and in another session.
  ASSERT_TRUE(Template(key));
  ASSERT_TRUE(DM()->LockObject(10, key));
  ASSERT_TRUE(Templates.MoveTemplateField(key, 1, 3));
  ASSERT_TRUE(Commit({&Templates}));
  EXPECT_EQ(FieldFacts(*Template(key, true)), (QList<int>{FactB, FactC, FactA}));
  EXPECT_EQ(ReadBackTemplate(key).second, (std::vector<int>{FactB, FactC, FactA}));
}

// A new template of two fields and no action types: counts 1, 0 and 2, and
// text columns of two elements, the second "RES_NULL".
TEST_F(TemplateCalendarListTest, ANewTemplateSendsItsThreeBatches) {
  const int key = DM()->NewObject(10);
  ASSERT_GT(key, 0);
  EXPECT_EQ(Templates.AddChildObj(999999, 0), 0);  // not held: 0, like a first index
  ASSERT_TRUE(Templates.SetObjVal(key, 100001, 0, QStringLiteral("TwoFields")));
  EXPECT_EQ(DM()->AddTemplateItem(10, key), 0);
  EXPECT_EQ(DM()->AddTemplateItem(10, key), 1);
  ASSERT_TRUE(Templates.SetChildObjVal(key, 100012, 0, FactA, QString()));
  ASSERT_TRUE(Templates.SetChildObjVal(key, 100012, 1, FactB, QString()));
  Mark();
  ASSERT_TRUE(Commit({&Templates}));
  const QStringList sent = Sent(QStringLiteral("KVO_DefineTemplate"));
  ASSERT_EQ(sent.size(), 1);
  EXPECT_EQ(Input(sent[0], 2), QStringLiteral("1"));
  EXPECT_EQ(Input(sent[0], 4), QStringLiteral("[\"TwoFields\",\"RES_NULL\"]"));
  for (int n : {5, 6, 8, 9}) EXPECT_EQ(Elements(Input(sent[0], n)), 2) << n;
  EXPECT_EQ(Input(sent[0], 10), QStringLiteral("0"));
  EXPECT_EQ(Input(sent[0], 11), QStringLiteral("[0]"));
  EXPECT_EQ(Input(sent[0], 13), QStringLiteral("2"));
  EXPECT_EQ(Input(sent[0], 14), QStringLiteral("[2]"));
  EXPECT_EQ(Input(sent[0], 15), QStringLiteral("[%1,%2]").arg(FactA).arg(FactB));
  const auto read = ReadBackTemplate(key);
  EXPECT_EQ(read.first, "TwoFields");
  EXPECT_EQ(read.second, (std::vector<int>{FactA, FactB}));

  // Nothing changed: no call, success.
  ASSERT_TRUE(Template(key));
  Mark();
  EXPECT_TRUE(Templates.CommitObjects());
  EXPECT_TRUE(Sent(QStringLiteral("KVO_DefineTemplate")).isEmpty());
}

// Three templates grow the template batch by one element.
TEST_F(TemplateCalendarListTest, TheTemplateBatchGrowsByOne) {
  for (int i = 0; i < 3; ++i) {
    const int key = DM()->NewObject(10);
    ASSERT_TRUE(Templates.SetObjVal(key, 100001, 0, QStringLiteral("Grown%1").arg(i)));
  }
  Mark();
  ASSERT_TRUE(Commit({&Templates}));
  const QStringList sent = Sent(QStringLiteral("KVO_DefineTemplate"));
  ASSERT_EQ(sent.size(), 1);
  EXPECT_EQ(Elements(Input(sent[0], 4)), 3);
  EXPECT_EQ(Input(sent[0], 14), QStringLiteral("[0,0,0]"));
}

TEST_F(TemplateCalendarListTest, TemplateValuesFollowTheirRules) {
  TRAdminObj_Template* t = Template(WelcomeLetter);
  ASSERT_TRUE(t);
  int ref = 0;
  EXPECT_EQ(Templates.GetObjChildRefKey(WelcomeLetter, 100012, -1, ref), vrUnknownFact);
  EXPECT_EQ(Templates.GetObjChildRefKey(WelcomeLetter, 100012, 2, ref), vrUnknownFact);
  EXPECT_EQ(Templates.GetObjChildRefKey(WelcomeLetter, 100013, 1, ref), vrOk);
  EXPECT_EQ(ref, 70);
  EXPECT_EQ(Templates.GetObjChildRefKey(WelcomeLetter, 100010, 0, ref), vrOk);
  EXPECT_EQ(ref, 2);
  // A position outside: true, nothing changes.
  EXPECT_TRUE(Templates.SetChildObjVal(WelcomeLetter, 100012, 5, 1, QString()));
  EXPECT_FALSE(Templates.IsModified(WelcomeLetter));
  // Null tests: true without a template and for keys without a test.
  EXPECT_TRUE(Templates.IsNull(999999, 100001));
  EXPECT_TRUE(Templates.IsNull(WelcomeLetter, 100004));
  EXPECT_TRUE(Templates.IsNull(WelcomeLetter, 100008));
  EXPECT_TRUE(Templates.IsNull(WelcomeLetter, 100003));  // no description
  EXPECT_FALSE(Templates.IsNull(WelcomeLetter, 100005));
  EXPECT_FALSE(Templates.IsNull(WelcomeLetter, 100001));
  EXPECT_TRUE(Templates.IsChildNull(WelcomeLetter, 100012, 0) == false);
  ASSERT_TRUE(Templates.SetChildNull(WelcomeLetter, 100012, 0, true));
  EXPECT_TRUE(Templates.IsChildNull(WelcomeLetter, 100012, 0));
  EXPECT_TRUE(Templates.IsModified(WelcomeLetter));
  EXPECT_TRUE(Templates.SetChildNull(WelcomeLetter, 100013, 7, true));  // outside: true, nothing changes
  EXPECT_FALSE(Templates.SetChildNull(WelcomeLetter, 100003, 0, true));
  Templates.ClearLastError();
  EXPECT_FALSE(Templates.SetObjVal(WelcomeLetter, 100011, 3, QString()));
  EXPECT_EQ(Templates.GetLastError(), leFactNotSettable);
  EXPECT_EQ(Templates.GetFactType(100013), ftReference);
  EXPECT_EQ(Templates.GetFactType(100016), 0);
  // The item operations' assertions.
  EXPECT_THROW(t->GetField(2), EAssertionFailed);
  EXPECT_THROW(Templates.DeleteTemplateField(WelcomeLetter, 2), EAssertionFailed);
}

// A modal cancel gives back the fields of the copy; nothing is left to send.
TEST_F(TemplateCalendarListTest, AModalCancelRestoresFieldsAndPeriods) {
  const int key = CommitTemplate(QStringLiteral("Modal"), {FactA, FactB, FactC});
  const int calendar = CommitCalendar(QStringLiteral("Modal"), {1, 2});
  ASSERT_TRUE(Template(key));
  ASSERT_EQ(Templates.SetModalObject(key), key);
  Templates.DeleteTemplateField(key, 0);
  Templates.AddTemplateField(key);
  ASSERT_TRUE(Templates.MoveTemplateField(key, 1, 3));
  Templates.ModalCancel();
  EXPECT_EQ(FieldFacts(*Templates.FindTyped(key)), (QList<int>{FactA, FactB, FactC}));

  ASSERT_TRUE(Calendar(calendar));
  ASSERT_EQ(Calendars.SetModalObject(calendar), calendar);
  EXPECT_EQ(DM()->AddCalendarPeriod(9, calendar, reinterpret_cast<TObject*>(intptr_t{4})), 3);
  DM()->DeleteCalendarPeriod(9, calendar, 1);
  Calendars.ModalCancel();
  const TRAdminObj_Calendar* c = Calendars.FindTyped(calendar);
  ASSERT_EQ(c->PeriodCount(), 2);
  EXPECT_EQ(c->Periods[0]->Start, 1);
  EXPECT_EQ(c->Periods[1]->Start, 2);
  Mark();
  EXPECT_TRUE(Templates.CommitObjects());
  EXPECT_TRUE(Sent(QStringLiteral("KVO_DefineTemplate")).isEmpty());
}

// Period texts give days; an invalid text is refused with 9001 and the bound
// kept (not set to 0).
TEST_F(TemplateCalendarListTest, PeriodTexts) {
  const int key = CommitCalendar(QStringLiteral("Periods"), {0.5});
  ASSERT_TRUE(Calendar(key));
  ASSERT_TRUE(DM()->LockObject(9, key));
  const struct {
    int Attr;
    const char* Text;
    bool Done;
    double Days;
    int Error;
  } cases[] = {
      {90010, "2d 8h", true, 2 + 8.0 / 24, 0},
      {90011, "1w 2d 3h", true, 9 + 3.0 / 24, 0},
      {90010, "two days", false, 2 + 8.0 / 24, leInvalidPeriod},
      {90011, "", false, 9 + 3.0 / 24, leInvalidPeriod},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    Calendars.ClearLastError();
    EXPECT_EQ(Calendars.SetChildObjVal(key, c.Attr, 1, 0, QString::fromLatin1(c.Text)), c.Done);
    EXPECT_EQ(Calendars.GetLastError(), c.Error);
    double days = 0;
    EXPECT_EQ(Calendars.GetObjChildDblVal(key, c.Attr, 1, days), vrOk);
    EXPECT_NEAR(days, c.Days, 1e-9);
  }
  // Positions are 1-based: 0 and count + 1 are outside.
  int category = 0;
  EXPECT_EQ(Calendars.GetObjChildIntVal(key, 90009, 0, category), vrNotSupported);
  EXPECT_EQ(Calendars.GetObjChildIntVal(key, 90009, 1, category), vrOk);
  EXPECT_EQ(category, 1);
  Calendars.ClearLastError();
  EXPECT_FALSE(Calendars.SetChildObjVal(key, 90010, 2, 0, QStringLiteral("1d")));
  EXPECT_EQ(Calendars.GetLastError(), leNoObject);
  EXPECT_TRUE(Calendars.IsNull(key, 90009));
  EXPECT_FALSE(Calendars.IsNull(key, 90008));
  // The calendar text is served and tested as held.
  ASSERT_TRUE(Calendars.SetObjVal(key, 90007, 0, QStringLiteral("roster")));
  QString text;
  EXPECT_EQ(Calendars.GetObjStrVal(key, 90007, text), vrOk);
  EXPECT_EQ(text, QStringLiteral("roster"));
  EXPECT_FALSE(Calendars.IsNull(key, 90007));
  // A description made null reads empty.
  ASSERT_TRUE(Calendars.SetChildNull(key, 90012, 1, false));
  ASSERT_TRUE(Calendars.SetChildNull(key, 90012, 1, true));
  EXPECT_EQ(Calendars.GetObjChildStrVal(key, 90012, 1, text), vrOk);
  EXPECT_EQ(text, QString());

  ASSERT_TRUE(Commit({&Calendars}));
  const TRAdminObj_Calendar* c = Calendar(key, true);
  EXPECT_NEAR(c->Periods.at(0)->Start, 2 + 8.0 / 24, 1e-9);
  EXPECT_NEAR(c->Periods.at(0)->Finish, 9 + 3.0 / 24, 1e-9);
  EXPECT_EQ(c->CalendarText, QStringLiteral("roster"));
}

// The calendar define is sent even when nothing changed; six changed
// calendars grow the calendar batch once, each period count in its row.
TEST_F(TemplateCalendarListTest, CalendarDefineBatches) {
  DM()->GetNames(9);
  EXPECT_EQ(Calendars.FindObject(1), nullptr);  // the names skip keys up to 1
  Mark();
  ASSERT_TRUE(Commit({&Calendars}));
  QStringList sent = Sent(QStringLiteral("KVO_DefineCalendar(Ex)?"));
  ASSERT_EQ(sent.size(), 1);
  EXPECT_EQ(Input(sent[0], 2), QStringLiteral("0"));
  EXPECT_EQ(Input(sent[0], 11), QStringLiteral("0"));

  QList<int> keys;
  for (int i = 0; i < 6; ++i) {
    const int key = DM()->NewObject(9);
    ASSERT_GT(key, 1);
    keys << key;
    ASSERT_TRUE(Calendars.SetObjVal(key, 90001, 0, QStringLiteral("Batch%1").arg(i)));
    for (int p = 0; p < i % 3; ++p) Calendars.AddPeriod(key, p);
  }
  Mark();
  ASSERT_TRUE(Commit({&Calendars}));
  sent = Sent(QStringLiteral("KVO_DefineCalendar(Ex)?"));
  ASSERT_EQ(sent.size(), 1);
  EXPECT_EQ(Input(sent[0], 2), QStringLiteral("6"));
  for (int n : {4, 5, 7, 8}) EXPECT_EQ(Elements(Input(sent[0], n)), 11) << n;
  EXPECT_EQ(Input(sent[0], 10), QStringLiteral("[0,1,2,0,1,2]"));
  EXPECT_EQ(Input(sent[0], 11), QStringLiteral("6"));
  for (int i = 0; i < 6; ++i) EXPECT_EQ(Calendar(keys[i], true)->PeriodCount(), i % 3) << i;
}

}  // namespace
