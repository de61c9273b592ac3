// The trigger lists (classes 25, 26 and 27) against the real server: a new
// trigger with its condition and operation committed and read back by a
// second session, the services by target version, the define batches and
// their per-row counts, value access by attribute, names and full loads, and
// the lists' own Cancel.
#include <QLocale>
#include <QRegularExpression>

#include "comm/CommTestSupport.h"
#include "data/DataTestSupport.h"
#include "data/KindListTestSupport.h"
#include "src/comm/QvcTriggerRPCs.h"
#include "src/data/kinds/RAdminListTrigger.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgGlobals.h"
#include "stubs/CoreTestSupport.h"

namespace {

struct Core : CoreTest {
  using CoreTest::LoginSecond;
  using CoreTest::RunCommit;
};

using W = WireSession;

// As the server starts: triggers 1 (system), 101 (type 9, group facts 1056
// and 1704), 102 (type 16, two time-outs, user 1), 103 (type 12) and 104
// (obsolete since day 45000), each with its condition and operation under
// the same key.
constexpr int SystemLogon = 1, UserNameWatch = 101, Escalation = 102, ClientAsk = 103, OldAlarm = 104;
constexpr int Trig = 25, Cond = 26, Op = 27;

class TriggerListTest : public KindListServerTest {
 protected:
  void SetUp() override {
    KindListServerTest::SetUp();
    DM()->AddObjList(Trig, &Triggers, false);
    DM()->AddObjList(Cond, &Conditions, false);
    DM()->AddObjList(Op, &Operations, false);
  }
  // The trigger services called since Mark whose names match, in order, comma-separated.
  std::string Services(const char* pattern = "^KVO_(GetFull|Define)Trigger") const {
    QStringList services;
    const QRegularExpression match(QString::fromLatin1(pattern));
    for (const QString& line : NewCallLog().mid(FMark)) {
      const QString service = line.section(QLatin1Char(' '), 0, 0);
      if (match.match(service).hasMatch()) services << service;
    }
    return services.join(QLatin1Char(',')).toStdString();
  }
  QString Sent(const QString& service) const {
    const QStringList lines =
        NewCallLog().mid(FMark).filter(QRegularExpression(QStringLiteral("^") + service + QStringLiteral(" ")));
    return lines.isEmpty() ? QString() : lines.last();
  }
  // The three lists' defines in class-key order, as the main window's commit walks them.
  bool Commit() {
    bool defined = false;
    const auto r = Core::RunCommit([&](QString& error) {
      defined = Triggers.CommitObjects() && Conditions.CommitObjects() && Operations.CommitObjects();
      error = defined ? QString() : QStringLiteral("define failed");
      return defined ? 0 : 1;
    });
    if (r.Committed)
      for (TRAdminObjList* l : std::initializer_list<TRAdminObjList*>{&Triggers, &Conditions, &Operations})
        l->AfterCommit();
    DM()->ReleaseAll(false);
    return defined && r.Committed;
  }
  void LockAll() {
    for (int cls : {Trig, Cond, Op}) {
      ASSERT_TRUE(DM()->GetNames(cls));
      ASSERT_TRUE(DM()->LockObject(cls, WholeClassKey)) << cls;
    }
  }
  TRAdminObj_TrigCond* Condition(int key, bool force = true) {
    DM()->GetNames(Cond);
    return static_cast<TRAdminObj_TrigCond*>(Conditions.GetFullObject(key, force));
  }

  TRAdminList_Trigger Triggers;
  TRAdminList_TrigCond Conditions;
  TRAdminList_TrigdOps Operations;
};

// A new Timeout trigger with a time-out and a script: the three defines go
// triggers, conditions, operations, and a second session reads each back as
// it was written. A condition's object class keeps only its low 16 bits.
TEST_F(TriggerListTest, ANewTriggerTravelsWithItsConditionAndOperation) {
  LockAll();
  const int t = DM()->NewObject(Trig), c = DM()->NewObject(Cond), o = DM()->NewObject(Op);
  ASSERT_GT(t, 0);
  ASSERT_GT(c, 0);
  ASSERT_GT(o, 0);
  for (auto [cls, id] : {std::pair{Trig, 250001}, {Cond, 260001}, {Op, 270001}}) {
    ASSERT_TRUE(DM()->SetObjVal(cls, cls == Trig ? t : cls == Cond ? c : o, id, 0, QStringLiteral("Nightly")));
    ASSERT_TRUE(DM()->SetObjVal(cls, cls == Trig ? t : cls == Cond ? c : o, id + 1, 0, QStringLiteral("Nightly run")));
  }
  ASSERT_TRUE(Triggers.SetObjVal(t, 250004, c, {}));
  ASSERT_TRUE(Triggers.SetObjVal(t, 250007, o, {}));
  ASSERT_TRUE(Triggers.SetObjVal(t, 250003, 2, {}));
  ASSERT_TRUE(Conditions.SetObjVal(c, 260003, 16, {}));
  ASSERT_TRUE(Conditions.SetObjVal(c, 260004, 2, {}));
  ASSERT_TRUE(Conditions.SetObjVal(c, 260005, 0x1FFFF, {}));  // read back as -1
  const int timeout = Conditions.AddChildObj(c, 260010);
  ASSERT_EQ(timeout, 0);
  ASSERT_TRUE(Conditions.SetChildDblVal(c, 260010, timeout, 46100.25));
  ASSERT_TRUE(Conditions.SetChildDblVal(c, 260011, timeout, 0.5));
  ASSERT_TRUE(Operations.SetObjVal(o, 270003, 12, {}));
  ASSERT_TRUE(Operations.SetObjVal(o, 270017, 0, QStringLiteral("Escalate(Object, 2);")));

  Mark();
  ASSERT_TRUE(Commit());
  EXPECT_EQ(Services(), "KVO_DefineTriggerEx2,KVO_DefineTriggerEx,KVO_DefineTriggeredOp");

  WireSession other;
  Core::LoginSecond(other);
  std::vector<nqw::wire::Value> out;
  ASSERT_EQ(other.Call("KVO_GetFullTriggerEx2", {W::Int(other.SessionId), W::Int(t), W::Text("RES_NULL")}, &out), 0)
      << other.ErrorText();
  EXPECT_EQ(out.at(1).Text, "Nightly");  // 5 name
  EXPECT_EQ(out.at(3).Int, 2);           // 7 user
  EXPECT_EQ(out.at(4).Int, c);           // 8 condition
  EXPECT_EQ(out.at(7).Int, o);           // 11 operation
  ASSERT_EQ(other.Call("KVO_GetFullTriggerEx", {W::Int(other.SessionId), W::Int(c)}, &out), 0) << other.ErrorText();
  EXPECT_EQ(out.at(0).Text, "Nightly");
  EXPECT_EQ(out.at(2).Int, 16);        // 5 trigger type
  EXPECT_EQ(out.at(3).Int, 2);         // 6 evaluation timing
  EXPECT_EQ(out.at(10).Int, 1);        // 13 time-out count
  EXPECT_EQ(out.at(11).At(0).Real(), 46100.25);
  EXPECT_EQ(out.at(12).At(0).Real(), 0.5);
  ASSERT_EQ(other.Call("KVO_GetFullTriggeredOp", {W::Int(other.SessionId), W::Int(o)}, &out), 0) << other.ErrorText();
  EXPECT_EQ(out.at(2).Int, 12);
  EXPECT_EQ(out.at(16).Text, "Escalate(Object, 2);");
  other.Logout();

  const TRAdminObj_TrigCond* read = Condition(c);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->ObjectClass, -1);
  EXPECT_EQ(read->TimeoutCount(), 1);
}

// Each target version reads and defines through its own services; below
// 6.00.00.00 a condition reads evaluation timing 3 and defines none.
TEST_F(TriggerListTest, TheTargetVersionChoosesTheServices) {
  const struct {
    const char* Version;
    QStringList Services;  // full trigger, full condition, define trigger, define condition
    int Timing;  // condition 101's evaluation timing as read
  } cases[] = {
      {"5.99.99.99", {"KVO_GetFullTrigger", "KVO_GetFullTriggerCond", "KVO_DefineTrigger", "KVO_DefineTriggerCond"}, 3},
      {"6.00.00.00", {"KVO_GetFullTrigger", "KVO_GetFullTriggerEx", "KVO_DefineTrigger", "KVO_DefineTriggerEx"}, 2},
      {"6.99.99.99", {"KVO_GetFullTrigger", "KVO_GetFullTriggerEx", "KVO_DefineTrigger", "KVO_DefineTriggerEx"}, 2},
      {"7.00.00.00",
       {"KVO_GetFullTriggerEx2", "KVO_GetFullTriggerEx", "KVO_DefineTriggerEx2", "KVO_DefineTriggerEx"}, 2},
  };
  int round = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Version);
    ++round;
    SetTarget(QString::fromLatin1(c.Version));
    Mark();
    ASSERT_TRUE(DM()->GetNames(Trig));
    ASSERT_TRUE(Triggers.GetFullObject(Escalation, true));
    const TRAdminObj_TrigCond* cond = Condition(UserNameWatch);
    ASSERT_TRUE(cond);
    EXPECT_EQ(cond->EvalTiming, c.Timing);
    EXPECT_EQ(cond->GroupFactCount(), 2);
    // The server takes a define of an existing object only under this session's lock.
    ASSERT_TRUE(DM()->LockObject(Trig, Escalation));
    ASSERT_TRUE(DM()->LockObject(Cond, UserNameWatch));
    ASSERT_TRUE(Triggers.SetObjVal(Escalation, 250006, round, {}));
    ASSERT_TRUE(Conditions.SetObjVal(UserNameWatch, 260007, 0, QStringLiteral("UserName = \"%1\"").arg(round)));
    ASSERT_TRUE(Commit());
    EXPECT_EQ(Services("^KVO_(GetFull|Define)Trigger(Ex2?|Cond)?$"), c.Services.join(',').toStdString());
    const QString define = Sent(c.Services[3]);
    EXPECT_EQ(Input(define, 2), QStringLiteral("1"));  // one record
    EXPECT_EQ(Input(Sent(c.Services[2]), 2), QStringLiteral("1"));
  }
  SetTarget(QString());
  EXPECT_EQ(Condition(UserNameWatch)->EvalTiming, 2);  // the older define sent none, so the server kept its own
}

// Six rows grow every column of a define to 10; group facts and time-outs
// grow apart and travel flat with per-row counts; an unchanged locked list
// still sends its define with no row.
TEST_F(TriggerListTest, DefineBatchesGrowByFiveAndCountPerRow) {
  TQvcRPC_DefineTrigger triggers(FConnection.get());
  TQvcRPC_DefineTriggerCond conditions(FConnection.get());
  TQvcRPC_DefineTriggerOp operations(FConnection.get());
  EXPECT_EQ(triggers.Capacity(), 5);  // rows; the arrays hold one element more once grown
  for (int i = 1; i <= 6; ++i) {
    triggers.AddRow(i, "T", "T", 0, 1, 1, 0, 1, false, false, {}, {});
    conditions.AddRow(i, "C", "C", 9, 1, 1, 0, {}, {}, 0, false);
    TQvcRPC_DefineTriggerOp::Row operation;
    operation.Key = i, operation.Name = operation.DisplayName = QStringLiteral("O"), operation.OperationType = 12;
    operations.AddRow(operation);
    EXPECT_EQ(triggers.Capacity(), i <= 5 ? 5 : 10) << i;
    EXPECT_EQ(conditions.Capacity(), i <= 5 ? 5 : 10) << i;
    EXPECT_EQ(operations.Capacity(), i <= 5 ? 5 : 10) << i;
  }
  for (int i = 1; i <= 6; ++i) conditions.AddGroupFact(i);
  EXPECT_EQ(conditions.GroupFactCapacity(), 10);
  EXPECT_EQ(conditions.TimeoutCapacity(), 5);
  EXPECT_EQ(conditions.GroupFactCounts(), (QList<int32_t>{0, 0, 0, 0, 0, 6}));

  // Through the list: [2 group facts], [1 time-out].
  LockAll();
  const int a = DM()->NewObject(Cond), b = DM()->NewObject(Cond);
  ASSERT_TRUE(Conditions.SetObjVal(a, 260001, 0, QStringLiteral("Two facts")));
  ASSERT_TRUE(Conditions.SetObjVal(b, 260001, 0, QStringLiteral("One time-out")));
  for (int fact : {1056, 1704}) ASSERT_TRUE(Conditions.SetChildObjVal(a, 260008, Conditions.AddChildObj(a, 260008), fact, {}));
  Conditions.AddChildObj(b, 260011);
  Mark();
  ASSERT_TRUE(Commit());
  const QString line = Sent(QStringLiteral("KVO_DefineTriggerEx"));
  EXPECT_EQ(Input(line, 2), QStringLiteral("2"));
  EXPECT_EQ(Input(line, 13), QStringLiteral("[2,0]"));
  EXPECT_EQ(Input(line, 14), QStringLiteral("[0,1]"));
  EXPECT_EQ(Input(line, 15), QStringLiteral("2"));
  EXPECT_EQ(Input(line, 16), QStringLiteral("[1056,1704]"));
  EXPECT_EQ(Input(line, 17), QStringLiteral("1"));
  EXPECT_EQ(Services(), "KVO_DefineTriggerEx2,KVO_DefineTriggerEx,KVO_DefineTriggeredOp");
  EXPECT_EQ(Input(Sent(QStringLiteral("KVO_DefineTriggerEx2")), 2), QStringLiteral("0"));
  EXPECT_EQ(Input(Sent(QStringLiteral("KVO_DefineTriggeredOp")), 2), QStringLiteral("0"));
  EXPECT_EQ(Condition(a)->GroupFactCount(), 2);
  EXPECT_EQ(Condition(b)->TimeoutCount(), 1);
}

// The attribute rules, one row per rule: the setter's answer and error, and
// what a getter reads afterwards.
TEST_F(TriggerListTest, ValuesFollowTheAttributeRules) {
  LockAll();
  ASSERT_TRUE(Triggers.GetFullObject(Escalation, true));
  ASSERT_TRUE(Conditions.GetFullObject(Escalation, true));
  ASSERT_TRUE(Operations.GetFullObject(Escalation, true));
  const QString forty(40, QLatin1Char('n'));
  const struct {
    const char* What;
    TRAdminObjList* List;
    int Fact, Int;
    QString Text;
    bool Ok;
    int Error;
  } cases[] = {
      {"41 characters", &Triggers, 250001, 0, forty + "x", false, 22},
      {"40 characters", &Triggers, 250001, 0, forty, true, 0},
      {"a duplicate name", &Triggers, 250001, 0, QStringLiteral("ClientAsk"), false, 21},
      {"an empty display name", &Operations, 270002, 0, QString(), false, 22},
      {"condition 0", &Triggers, 250004, 0, {}, false, 13},
      {"operation 0", &Triggers, 250007, 0, {}, false, 13},
      {"user 0", &Triggers, 250003, 0, {}, true, 0},
      {"trigger type 0", &Conditions, 260003, 0, {}, false, 13},
      {"operation type 0", &Operations, 270003, 0, {}, false, 13},
      {"the group-fact count", &Conditions, 260009, 3, {}, false, 13},
      {"decimal A by text", &Operations, 270015, 1, {}, false, 13},
      {"a key outside", &Triggers, 250015, 1, {}, false, 13},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    c.List->ClearLastError();
    EXPECT_EQ(c.List->SetObjVal(Escalation, c.Fact, c.Int, c.Text), c.Ok);
    EXPECT_EQ(c.List->GetLastError(), c.Error);
  }
  EXPECT_EQ(Triggers.FindObject(Escalation)->Name, forty);
  EXPECT_EQ(Triggers.GetRef(Escalation, 250003), 0);

  // An empty expression is null; it reads as the empty text.
  QString text;
  ASSERT_TRUE(Conditions.GetFullObject(UserNameWatch, true));
  EXPECT_FALSE(Conditions.IsNull(UserNameWatch, 260007));
  ASSERT_TRUE(Conditions.SetObjVal(UserNameWatch, 260007, 0, QString()));
  EXPECT_TRUE(Conditions.IsNull(UserNameWatch, 260007));
  EXPECT_EQ(Conditions.GetObjStrVal(UserNameWatch, 260007, text), vrOk);
  EXPECT_EQ(text, QString());
  EXPECT_EQ(static_cast<TRAdminObj_TrigCond*>(Conditions.FindObject(UserNameWatch))->Expression, ResNull);

  // Children: the index equal to the count is outside.
  Conditions.ClearLastError();
  EXPECT_FALSE(Conditions.SetChildObjVal(Escalation, 260008, 0, 1056, {}));  // type 16: no group fact yet
  EXPECT_EQ(Conditions.GetLastError(), 13);
  double period = 0;
  EXPECT_EQ(Conditions.GetObjChildDblVal(Escalation, 260011, 1, period), vrOk);
  EXPECT_EQ(period, 0.5);
  EXPECT_EQ(Conditions.GetObjChildDblVal(Escalation, 260011, 2, period), vrNotSupported);
  EXPECT_FALSE(Conditions.SetChildDblVal(Escalation, 260010, 2, 1.0));

  // Flags read as "TRUE" or "FALSE"; a key the list does not serve counts as null.
  EXPECT_EQ(Operations.GetObjStrVal(Escalation, 270012, text), vrOk);
  EXPECT_EQ(text, QStringLiteral("TRUE"));
  EXPECT_TRUE(Triggers.IsNull(Escalation, 250011));
  EXPECT_TRUE(Conditions.IsNull(Escalation, 260008));
  EXPECT_FALSE(Conditions.IsNull(Escalation, 260005));
  EXPECT_FALSE(Triggers.IsNull(999, 250001));
}

// A names load leaves a locked object as edited; an obsolete date after
// today counts only once the object is loaded in full.
TEST_F(TriggerListTest, NamesLoadsKeepLockedObjectsAndFullLoadsCountAnyObsoleteDate) {
  ASSERT_TRUE(DM()->GetNames(Trig));
  ASSERT_TRUE(DM()->LockObject(Trig, ClientAsk));
  ASSERT_TRUE(Triggers.SetObjVal(ClientAsk, 250002, 0, QStringLiteral("Edited here")));
  ASSERT_TRUE(Triggers.SetObjVal(SystemLogon, 250002, 0, QStringLiteral("Not locked")));
  ASSERT_TRUE(Triggers.RefreshNames());
  EXPECT_EQ(Triggers.FindObject(ClientAsk)->DisplayName, QStringLiteral("Edited here"));
  EXPECT_EQ(Triggers.FindObject(SystemLogon)->DisplayName, QStringLiteral("System logon"));
  DM()->ReleaseAll(false);

  // Day 45000 lies ahead of this clock.
  SetDataClock([] { return TDateTime(44000.5); });
  ASSERT_TRUE(Operations.RefreshNames());
  EXPECT_FALSE(Operations.FindObject(OldAlarm)->Obsolete());
  ASSERT_TRUE(Operations.GetFullObject(OldAlarm, true));
  EXPECT_TRUE(Operations.FindObject(OldAlarm)->Obsolete());
}

// Cancel deletes the created objects and reads the modified ones again in full.
TEST_F(TriggerListTest, CancelDropsNewObjectsAndReloadsChangedOnes) {
  LockAll();
  TRAdminObj_TrigCond* cond = Condition(UserNameWatch);
  ASSERT_TRUE(cond);
  Conditions.DeleteChildObj(UserNameWatch, 260008, 0);
  ASSERT_TRUE(Conditions.SetObjVal(UserNameWatch, 260003, 7, {}));
  const int created = DM()->NewObject(Cond);
  ASSERT_GT(created, 0);
  Mark();
  Conditions.Cancel();
  EXPECT_FALSE(Conditions.FindObject(created));
  cond = static_cast<TRAdminObj_TrigCond*>(Conditions.FindObject(UserNameWatch));
  ASSERT_TRUE(cond);
  EXPECT_EQ(cond->TriggerType, 9);
  EXPECT_EQ(cond->GroupFactCount(), 2);
  EXPECT_FALSE(cond->Modified);
  EXPECT_EQ(Services("^KVO_Get"), "KVO_GetFullTriggerEx");  // no names reload
}

}  // namespace
