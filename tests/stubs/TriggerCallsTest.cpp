// Triggers, trigger conditions and triggered operations through every define
// and read form, against the real server.
#include "src/stubs/DefineColumns.h"
#include "src/stubs/TriggerCalls.h"
#include "src/stubs/TriggerStubs.h"
#include "stubs/RuleTestSupport.h"

namespace {

class TriggerCallsTest : public RuleTest {
 protected:
  static TTriggerCond Condition(int32_t key, const QString& name, QList<int32_t> groupFacts, QList<TTimer> timeouts) {
    TTriggerCond c;
    c.Key = key;
    c.Name = name;
    c.DisplayName = name;
    c.TriggerType = 2;
    c.EvalTiming = 1;
    c.ObjectClass = 25;
    c.ObjectType = 4;
    c.Expression = QStringLiteral("[Fact 250006] > 3");
    c.GroupFacts = std::move(groupFacts);
    c.Timeouts = std::move(timeouts);
    return c;
  }
};

TEST_F(TriggerCallsTest, TriggersRoundTripThroughBothForms) {
  for (const char* target : {"7.00.00.00", "6.99.99.99"}) {
    SCOPED_TRACE(target);
    const bool ex2 = QLatin1String(target) == QLatin1String("7.00.00.00");
    SetTarget(QString::fromLatin1(target));
    BeginAdmin();
    QList<TTrigger> triggers;
    for (int i = 0; i < 3; ++i) {
      TTrigger t;
      t.Key = NewKey(25);
      t.Name = QStringLiteral("Trigger %1").arg(i);
      t.DisplayName = QStringLiteral("Shown %1").arg(i);
      t.UserKey = 1;
      t.ConditionKey = 300 + i;
      t.SearchKey = 7000 + i;
      t.Fact250006 = i;
      t.OperationKey = 400 + i;
      t.Flag250008 = i == 1;
      t.Categories = QStringLiteral("C%1").arg(i);
      triggers << t;
    }
    QString error;
    ASSERT_EQ(DefineTriggers(Session(), triggers, error), 0) << error.toStdString();
    // Three rows: integer columns of 3, text columns of 5 ending in two nulls.
    const QMap<int, QString> sent = LastInputs();
    EXPECT_EQ(sent[2], QStringLiteral("3"));
    EXPECT_EQ(sent[7], QStringLiteral("[300,301,302]"));
    EXPECT_EQ(sent[4], QStringLiteral("[\"Trigger 0\",\"Trigger 1\",\"Trigger 2\",\"RES_NULL\",\"RES_NULL\"]"));
    if (ex2) {
      EXPECT_EQ(sent[13], QStringLiteral("[-2147483648,-2147483648,-2147483648]"));
      const QString null = QString::asprintf("%.17g", svc::NullReal());
      EXPECT_EQ(sent[14], QStringLiteral("[%1,%1,%1]").arg(null));
    }
    CommitAdmin();

    for (const char* readTarget : {"7.00.00.00", "6.99.99.99"}) {
      SetTarget(QString::fromLatin1(readTarget));
      TTrigger got;
      ASSERT_EQ(GetFullTrigger(Session(), triggers[1].Key, got, error), 0) << error.toStdString();
      EXPECT_EQ(got.Name, QStringLiteral("Trigger 1"));
      EXPECT_EQ(got.DisplayName, QStringLiteral("Shown 1"));
      EXPECT_EQ(got.UserKey, 1);
      EXPECT_EQ(got.ConditionKey, 301);
      EXPECT_EQ(got.SearchKey, 7001);
      EXPECT_EQ(got.Fact250006, 1);
      EXPECT_EQ(got.OperationKey, 401);
      EXPECT_TRUE(got.Flag250008);
      EXPECT_FALSE(got.Obsolete);
      if (QLatin1String(readTarget) == QLatin1String("7.00.00.00")) {
        EXPECT_EQ(LastInputs()[3], QStringLiteral("\"RES_NULL\""));
        EXPECT_EQ(got.Categories, ex2 ? QStringLiteral("C1") : QString());
      }
    }
  }
  QList<TTriggerObjName> names;
  QString error;
  ASSERT_EQ(GetTriggerNames(Session(), names, error), 0) << error.toStdString();
  EXPECT_GE(names.size(), 6);
}

TEST_F(TriggerCallsTest, ConditionsCarryTheirGroupFactsAndTimeOutsThroughBothForms) {
  for (const char* target : {"6.00.00.00", "5.99.99.99"}) {
    SCOPED_TRACE(target);
    const bool ex = QLatin1String(target) == QLatin1String("6.00.00.00");
    SetTarget(QString::fromLatin1(target));
    BeginAdmin();
    const TTriggerCond first =
        Condition(NewKey(26), QStringLiteral("First"), {11, 12}, {{45000.5, 0.25}, {45001.0, 1.0}});
    const TTriggerCond second = Condition(NewKey(26), QStringLiteral("Second"), {13}, {});
    const TTriggerCond bare = Condition(NewKey(26), QStringLiteral("Bare"), {}, {});
    QString error;
    ASSERT_EQ(DefineTriggerConds(Session(), {first, second}, error), 0) << error.toStdString();
    QMap<int, QString> sent = LastInputs();
    const int off = ex ? 2 : 0;  // the eval timing and the zero column come first in the newer form
    EXPECT_EQ(sent[11 + off], QStringLiteral("[2,1]"));
    EXPECT_EQ(sent[12 + off], QStringLiteral("[2,0]"));
    EXPECT_EQ(sent[13 + off], QStringLiteral("3"));
    EXPECT_EQ(sent[14 + off], QStringLiteral("[11,12,13]"));
    EXPECT_EQ(sent[15 + off], QStringLiteral("2"));
    EXPECT_EQ(sent[16 + off], QStringLiteral("[45000.5,45001]"));
    EXPECT_EQ(sent[17 + off], QStringLiteral("[0.25,1]"));
    if (ex) {
      EXPECT_EQ(sent[7], QStringLiteral("[1,1]"));
      EXPECT_EQ(sent[11], QStringLiteral("[0,0]"));
      EXPECT_EQ(sent[20], QStringLiteral("[\"RES_NULL\",\"RES_NULL\",\"RES_NULL\",\"RES_NULL\",\"RES_NULL\"]"));
    }
    // A condition without group facts and time-outs adds nothing to the flat arrays.
    ASSERT_EQ(DefineTriggerConds(Session(), {bare}, error), 0) << error.toStdString();
    sent = LastInputs();
    EXPECT_EQ(sent[11 + off], QStringLiteral("[0]"));
    EXPECT_EQ(sent[12 + off], QStringLiteral("[0]"));
    EXPECT_EQ(sent[13 + off], QStringLiteral("0"));
    EXPECT_EQ(sent[14 + off], QStringLiteral("[]"));
    EXPECT_EQ(sent[16 + off], QStringLiteral("[]"));
    CommitAdmin();

    TTriggerCond got;
    ASSERT_EQ(GetFullTriggerCond(Session(), first.Key, got, error), 0) << error.toStdString();
    EXPECT_EQ(got.Name, QStringLiteral("First"));
    EXPECT_EQ(got.TriggerType, 2);
    EXPECT_EQ(got.EvalTiming, ex ? 1 : 3);
    EXPECT_EQ(got.ObjectClass, 25);
    EXPECT_EQ(got.ObjectType, 4);
    EXPECT_EQ(got.Expression, first.Expression);
    EXPECT_EQ(got.GroupFacts, (QList<int32_t>{11, 12}));
    ASSERT_EQ(got.Timeouts.size(), 2);
    EXPECT_EQ(got.Timeouts[0].Timer, 45000.5);
    EXPECT_EQ(got.Timeouts[0].Period, 0.25);
    EXPECT_EQ(got.Timeouts[1].Timer, 45001.0);
    ASSERT_EQ(GetFullTriggerCond(Session(), second.Key, got, error), 0) << error.toStdString();
    EXPECT_EQ(got.GroupFacts, (QList<int32_t>{13}));
    EXPECT_TRUE(got.Timeouts.isEmpty());
    ASSERT_EQ(GetFullTriggerCond(Session(), bare.Key, got, error), 0) << error.toStdString();
    EXPECT_TRUE(got.GroupFacts.isEmpty());
  }
  QList<TTriggerObjName> names;
  QString error;
  ASSERT_EQ(GetTriggerCondNames(Session(), names, error), 0) << error.toStdString();
  EXPECT_GE(names.size(), 6);
}

TEST_F(TriggerCallsTest, ConditionCountsThatDoNotAddUpAreRefusedBeforeAnythingIsWritten) {
  BeginAdmin();
  const int32_t key = NewKey(26);
  QString error;
  const QVariant one(QVariantList{key});
  const QVariant texts(QStringList{QStringLiteral("Broken")});
  EXPECT_NE(KVO_DefineTriggerEx(Session(), 1, one, texts, texts, QVariantList{1}, QVariantList{1}, QVariantList{25},
                                QVariantList{0}, texts, QVariantList{0}, QVariantList{0}, QVariantList{3},
                                QVariantList{0}, 2, QVariantList{1, 2}, 0, QVariantList{}, QVariantList{},
                                QVariantList{}, error),
            0);
  EXPECT_FALSE(error.isEmpty());
  CommitAdmin();
  TTriggerCond got;
  EXPECT_NE(GetFullTriggerCond(Session(), key, got, error), 0);
}

TEST_F(TriggerCallsTest, TriggeredOperationsRoundTripWithTheirScript) {
  BeginAdmin();
  TTriggeredOp op;
  op.Key = NewKey(27);
  op.Name = QStringLiteral("Notify");
  op.DisplayName = QStringLiteral("Notify owner");
  op.Fact270003 = 5;
  op.Fact270004 = QStringLiteral("mail");
  op.Flag270005 = true;
  op.Fact270006 = 6;
  op.Fact270007 = 7;
  op.Fact270008 = 8;
  op.Fact270009 = 9;
  op.Fact270010 = 10;
  op.Fact270011 = 11;
  op.Flag270012 = true;
  op.Fact270013 = 13;
  op.Fact270014 = QStringLiteral("fourteen");
  op.Fact270015 = 15.5;
  op.Fact270016 = 16;
  op.Script = QStringLiteral("if [Fact 250006] > 3 then\n  notify(\"owner\")\nend");
  QString error;
  ASSERT_EQ(DefineTriggerOps(Session(), {op}, error), 0) << error.toStdString();
  CommitAdmin();

  TTriggeredOp got;
  ASSERT_EQ(GetFullTriggerOp(Session(), op.Key, got, error), 0) << error.toStdString();
  EXPECT_EQ(got.Name, op.Name);
  EXPECT_EQ(got.DisplayName, op.DisplayName);
  EXPECT_EQ(got.Fact270003, 5);
  EXPECT_EQ(got.Fact270004, QStringLiteral("mail"));
  EXPECT_TRUE(got.Flag270005);
  EXPECT_EQ((QList<int32_t>{got.Fact270006, got.Fact270007, got.Fact270008, got.Fact270009, got.Fact270010,
                            got.Fact270011}),
            (QList<int32_t>{6, 7, 8, 9, 10, 11}));
  EXPECT_TRUE(got.Flag270012);
  EXPECT_EQ(got.Fact270013, 13);
  EXPECT_EQ(got.Fact270014, QStringLiteral("fourteen"));
  EXPECT_EQ(got.Fact270015, 15.5);
  EXPECT_EQ(got.Fact270016, 16);
  EXPECT_EQ(got.Script, op.Script);

  QList<TTriggerObjName> names;
  ASSERT_EQ(GetTriggeredOpNames(Session(), names, error), 0) << error.toStdString();
  auto it = std::find_if(names.begin(), names.end(), [&](const TTriggerObjName& n) { return n.Key == op.Key; });
  ASSERT_NE(it, names.end());
  EXPECT_EQ(it->Value, 5);
}

// Each names service answers every object's name and display name in their
// own places: a trigger, a condition and an operation each named apart from
// what they show.
TEST_F(TriggerCallsTest, NamesServicesAnswerNamesAndDisplayNamesInTheirPlaces) {
  BeginAdmin();
  TTrigger trigger;
  trigger.Key = NewKey(25);
  trigger.Name = QStringLiteral("trigger-name");
  trigger.DisplayName = QStringLiteral("Trigger shown");
  trigger.UserKey = 1;
  TTriggerCond cond = Condition(NewKey(26), QStringLiteral("cond-name"), {}, {});
  cond.DisplayName = QStringLiteral("Condition shown");
  TTriggeredOp op;
  op.Key = NewKey(27);
  op.Name = QStringLiteral("op-name");
  op.DisplayName = QStringLiteral("Operation shown");
  QString error;
  ASSERT_EQ(DefineTriggers(Session(), {trigger}, error), 0) << error.toStdString();
  ASSERT_EQ(DefineTriggerConds(Session(), {cond}, error), 0) << error.toStdString();
  ASSERT_EQ(DefineTriggerOps(Session(), {op}, error), 0) << error.toStdString();
  CommitAdmin();

  const struct {
    const char* Service;
    int (*Names)(int32_t, QList<TTriggerObjName>&, QString&);
    int32_t Key;
    QString Name, DisplayName;
  } cases[] = {
      {"trigger names", GetTriggerNames, trigger.Key, trigger.Name, trigger.DisplayName},
      {"condition names", GetTriggerCondNames, cond.Key, cond.Name, cond.DisplayName},
      {"operation names", GetTriggeredOpNames, op.Key, op.Name, op.DisplayName},
  };
  for (const auto& c : cases) {
    QList<TTriggerObjName> names;
    ASSERT_EQ(c.Names(Session(), names, error), 0) << c.Service << ": " << error.toStdString();
    auto it = std::find_if(names.begin(), names.end(), [&](const TTriggerObjName& n) { return n.Key == c.Key; });
    ASSERT_NE(it, names.end()) << c.Service;
    EXPECT_EQ(it->Name, c.Name) << c.Service;
    EXPECT_EQ(it->DisplayName, c.DisplayName) << c.Service;
  }
}

}  // namespace
