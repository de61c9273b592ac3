// Business rules through every define and read form, against the real server.
#include "src/stubs/BusinessRuleCalls.h"
#include "src/stubs/DefineColumns.h"
#include "stubs/RuleTestSupport.h"

namespace {

class BusinessRuleCallsTest : public RuleTest {
 protected:
  static TBusRule Rule(int32_t key, const QString& name, QList<int32_t> params) {
    TBusRule r;
    r.Key = key;
    r.Name = name;
    r.DisplayName = name + QStringLiteral(" shown");
    r.RuleType = 2;
    r.MessageKey = 40001;
    r.Fact210010 = 77;
    r.ClassKey = 25;
    r.ObjectType = 5;
    r.Expression = QStringLiteral("[Fact 250001] <> \"\"");
    r.CommitOnly = true;
    r.Fact210011 = QStringLiteral("note");
    r.ParamFacts = std::move(params);
    r.Categories = QStringLiteral("Sales");
    r.Version = QStringLiteral("2");
    return r;
  }
};

TEST_F(BusinessRuleCallsTest, RulesRoundTripThroughEveryDefineAndReadForm) {
  for (const char* defineTarget : {"7.00.05.00", "7.00.00.00"}) {
    SCOPED_TRACE(defineTarget);
    const bool ex2 = QLatin1String(defineTarget) == QLatin1String("7.00.05.00");
    SetTarget(QString::fromLatin1(defineTarget));
    BeginAdmin();
    const TBusRule first = Rule(NewKey(21), QStringLiteral("Rule A"), {101, 102});
    const TBusRule second = Rule(NewKey(21), QStringLiteral("Rule B"), {});
    QString error;
    ASSERT_EQ(DefineBusRules(Session(), {first, second}, error), 0) << error.toStdString();
    // Two rules, the first with two parameter facts: the sub-table's counts.
    const QMap<int, QString> sent = LastInputs();
    EXPECT_EQ(sent[2], QStringLiteral("2"));
    EXPECT_EQ(sent[ex2 ? 15 : 14], QStringLiteral("2"));
    EXPECT_EQ(sent[ex2 ? 16 : 15], QStringLiteral("[2,0]"));
    EXPECT_EQ(sent[ex2 ? 17 : 16], QStringLiteral("[101,102]"));
    EXPECT_EQ(sent[8], QStringLiteral("[77,77]"));
    CommitAdmin();

    for (const char* readTarget : {"7.00.05.00", "7.00.00.00"}) {
      SCOPED_TRACE(readTarget);
      const bool readEx2 = QLatin1String(readTarget) == QLatin1String("7.00.05.00");
      SetTarget(QString::fromLatin1(readTarget));
      TBusRule got;
      ASSERT_EQ(GetFullBusRule(Session(), first.Key, got, error), 0) << error.toStdString();
      EXPECT_EQ(got.Name, first.Name);
      EXPECT_EQ(got.DisplayName, first.DisplayName);
      EXPECT_EQ(got.RuleType, 2);
      EXPECT_EQ(got.MessageKey, 40001);
      EXPECT_EQ(got.Fact210010, 77);
      EXPECT_EQ(got.ClassKey, 25);
      EXPECT_EQ(got.Expression, first.Expression);
      EXPECT_TRUE(got.CommitOnly);
      EXPECT_EQ(got.Fact210011, QStringLiteral("note"));
      EXPECT_EQ(got.ParamFacts, (QList<int32_t>{101, 102}));
      EXPECT_FALSE(got.Obsolete);
      EXPECT_GT(got.LastUpdate, 40000.0);
      if (readEx2) {
        EXPECT_EQ(LastInputs()[3], QStringLiteral("\"RES_NULL\""));
        EXPECT_EQ(got.ObjectType, ex2 ? 5 : NullInteger);
        EXPECT_EQ(got.Categories, ex2 ? QStringLiteral("Sales") : QString());
        EXPECT_EQ(got.Version, ex2 ? QStringLiteral("2") : QString());
        EXPECT_EQ(got.LastModUser, ex2 ? QvgNQW()->nqwOperatorGetId() : NullInteger);
      }
      ASSERT_EQ(GetFullBusRule(Session(), second.Key, got, error), 0) << error.toStdString();
      EXPECT_TRUE(got.ParamFacts.isEmpty());
    }
    SetTarget(QString());
    QList<TBusRuleName> names;
    ASSERT_EQ(GetBusinessRuleNames(Session(), names, error), 0) << error.toStdString();
    auto it = std::find_if(names.begin(), names.end(), [&](const TBusRuleName& n) { return n.Key == first.Key; });
    ASSERT_NE(it, names.end());
    EXPECT_EQ(it->Name, first.Name);
    EXPECT_EQ(it->ClassKey, 25);
  }
}

TEST_F(BusinessRuleCallsTest, OneRuleTravelsAsOneElementIntegerColumnsAndFiveElementTextColumns) {
  BeginAdmin();
  TBusRule r = Rule(NewKey(21), QStringLiteral("Solo"), {});
  QString error;
  ASSERT_EQ(DefineBusRules(Session(), {r}, error), 0) << error.toStdString();
  const QMap<int, QString> sent = LastInputs();
  EXPECT_EQ(sent[3], QStringLiteral("[%1]").arg(r.Key));
  EXPECT_EQ(sent[4], QStringLiteral("[\"Solo\",\"RES_NULL\",\"RES_NULL\",\"RES_NULL\",\"RES_NULL\"]"));
  EXPECT_EQ(sent[16], QStringLiteral("[0]"));
  EXPECT_EQ(sent[17], QStringLiteral("[]"));
  // The columns that stand where the full read returns the last-modified user and time.
  EXPECT_EQ(sent[18], QStringLiteral("[-2147483648]"));
  EXPECT_EQ(sent[19], QString::asprintf("[%.17g]", svc::NullReal()));
  CommitAdmin();
}

TEST_F(BusinessRuleCallsTest, ObsoleteRulesReadAsObsoleteAndUnknownRulesFail) {
  BeginAdmin();
  TBusRule r = Rule(NewKey(21), QStringLiteral("Old"), {});
  r.Obsolete = true;
  QString error;
  ASSERT_EQ(DefineBusRules(Session(), {r}, error), 0) << error.toStdString();
  CommitAdmin();
  TBusRule got;
  ASSERT_EQ(GetFullBusRule(Session(), r.Key, got, error), 0) << error.toStdString();
  EXPECT_TRUE(got.Obsolete);
  EXPECT_NE(GetFullBusRule(Session(), 999999, got, error), 0);
  EXPECT_TRUE(error.startsWith(QStringLiteral("<RJ-"))) << error.toStdString();
}

TEST_F(BusinessRuleCallsTest, DefinesOutsideAnAdministrativeTransactionAreRefused) {
  QString error;
  const qint32 key = NewKey(21);
  EXPECT_NE(DefineBusRules(Session(), {Rule(key, QStringLiteral("Loose"), {})}, error), 0);
  EXPECT_FALSE(error.isEmpty());
  TBusRule got;
  EXPECT_NE(GetFullBusRule(Session(), key, got, error), 0);
}

TEST_F(BusinessRuleCallsTest, BelowVersionSevenOnlyTheNamesAreRead) {
  SetTarget(QStringLiteral("6.01.00.00"));
  const qsizetype before = NewCallLog().size();
  QString error;
  TBusRule got;
  EXPECT_EQ(GetFullBusRule(Session(), 1, got, error), NoServiceForVersion);
  EXPECT_EQ(error, QStringLiteral("Reading a business rule needs a server of version 7.00.00.00 or later; "
                                  "the target version is older."));
  EXPECT_EQ(DefineBusRules(Session(), {Rule(1, QStringLiteral("X"), {})}, error), NoServiceForVersion);
  EXPECT_EQ(NewCallLog().size(), before);
  QList<TBusRuleName> names;
  EXPECT_EQ(GetBusinessRuleNames(Session(), names, error), 0) << error.toStdString();
  EXPECT_EQ(LastService(), QStringLiteral("KVO_GetBusinessRuleNames"));
}

}  // namespace
