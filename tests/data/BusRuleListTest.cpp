// The business rule list (class 21) against the real server: the services by
// target version (and none below 7.00.00.00), the define's columns, the value
// rules by attribute, the names reload beside a locked rule, and copies.
#include <QLocale>
#include <QRegularExpression>

#include "comm/CommTestSupport.h"
#include "data/DataTestSupport.h"
#include "data/KindListTestSupport.h"
#include "src/comm/QvcBusRuleRPCs.h"
#include "src/data/kinds/RAdminListBusRule.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgGlobals.h"
#include "stubs/CoreTestSupport.h"

namespace {

// The environment (CommTestEnvironment) comes with ListServerTest.cpp of this test program.

// Starter rules: 101 on the customer class (two parameters, object type 101),
// 102 (two parameters), 103 obsolete.
constexpr int Credit = 101, Email = 102, Customer = 180;

class BusRuleListTest : public KindListServerTest {
 protected:
  void SetUp() override {
    KindListServerTest::SetUp();
    List = std::make_unique<TRAdminList_BusRule>();
    DM()->AddObjList(21, List.get(), false);
  }
  void DropLists() override { List.reset(); }
  QStringList ServicesSinceMark() const {
    QStringList names;
    for (const QString& line : NewCallLog().mid(FMark)) names << line.section(u' ', 0, 0);
    return names;
  }

  TRAdminObj_BusRule* Load(int key) {
    DM()->GetNames(21);
    return static_cast<TRAdminObj_BusRule*>(List->GetFullObject(key, true));
  }
  static std::vector<int> Facts(const TRAdminObj_BusRule* o) {
    std::vector<int> facts;
    for (int i = 0; i < o->ParamCount(); ++i) facts.push_back(o->GetParamFact(i));
    return facts;
  }
  // The list's define inside an administrative transaction that commits.
  bool Commit() { return CommitList(*List); }
  // A new rule of the customer class with the given parameter facts.
  int NewRule(const QString& name, const std::vector<int>& facts) {
    const int key = DM()->NewObject(21);
    EXPECT_GT(key, 0);
    EXPECT_TRUE(List->SetObjVal(key, 210001, 0, name));
    EXPECT_TRUE(List->SetObjVal(key, 210002, 0, name));
    EXPECT_TRUE(List->SetObjVal(key, 210005, Customer, QString()));
    EXPECT_TRUE(List->SetObjVal(key, 210003, 2, QString()));
    EXPECT_TRUE(List->SetObjVal(key, 210004, 45001, QString()));
    EXPECT_TRUE(List->SetObjVal(key, 210006, 0, QStringLiteral("1=1")));
    for (int fact : facts) {
      const int count = List->AddChildObj(key, 210012);
      EXPECT_TRUE(List->SetChildObjVal(key, 210012, count - 1, fact, QString()));
    }
    return key;
  }

  std::unique_ptr<TRAdminList_BusRule> List;
};

// Each target version reads and saves through its own pair; below 7.00.00.00
// nothing is called: a read fails with its message, a define of a changed rule
// fails with its message, and one with nothing to send succeeds.
TEST_F(BusRuleListTest, TheTargetVersionChoosesTheServices) {
  const struct {
    const char* Version;
    const char* Full;
    const char* Define;
    int FullInputs, DefineInputs;  // of 23 and 22 records, or of 16 and 17
  } cases[] = {
      {"7.00.05.00", "KVO_GetFullBREx2", "KVO_DefineBusinessRuleEx2", 3, 21},
      {"7.00.04.99", "KVO_GetFullBusinessRule", "KVO_DefineBusinessRule", 2, 16},
  };
  int round = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Version);
    SetTarget(QString::fromLatin1(c.Version));
    Mark();
    const TRAdminObj_BusRule* o = Load(Email);
    ASSERT_TRUE(o);
    const QStringList full = Sent(QString::fromLatin1(c.Full));
    ASSERT_EQ(full.size(), 1);
    EXPECT_TRUE(full[0].contains(QStringLiteral(" %1=").arg(c.FullInputs))) << full[0].toStdString();
    EXPECT_FALSE(full[0].contains(QStringLiteral(" %1=").arg(c.FullInputs + 1))) << full[0].toStdString();
    EXPECT_EQ(o->RuleClass, Customer);
    EXPECT_EQ(o->RuleType, 2);
    EXPECT_EQ(Facts(o), (std::vector<int>{1807, 1801}));

    const QString expression = QStringLiteral("Email <> \"x%1\"").arg(++round);
    ASSERT_TRUE(DM()->LockObject(21, Email));
    ASSERT_TRUE(List->SetObjVal(Email, 210006, 0, expression));
    Mark();
    ASSERT_TRUE(Commit());
    const QStringList defines = Sent(QString::fromLatin1(c.Define));
    ASSERT_EQ(defines.size(), 1);
    EXPECT_TRUE(defines[0].contains(QStringLiteral(" %1=").arg(c.DefineInputs))) << defines[0].toStdString();
    EXPECT_FALSE(defines[0].contains(QStringLiteral(" %1=").arg(c.DefineInputs + 1))) << defines[0].toStdString();
    EXPECT_EQ(Load(Email)->RuleExpression, expression);
    EXPECT_EQ(Facts(Load(Email)), (std::vector<int>{1807, 1801}));
  }

  SetTarget(QStringLiteral("6.99.99.99"));
  ASSERT_TRUE(DM()->GetNames(21));  // the names still come
  Messages.clear();
  Mark();
  EXPECT_THROW(List->GetFullObject(Credit, true), EAbort);  // the request has shown why
  EXPECT_EQ(ServicesSinceMark(), QStringList{});
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_TRUE(Messages[0].Text.contains(QStringLiteral("7.00.00.00"))) << Messages[0].Text.toStdString();

  ASSERT_TRUE(DM()->LockObject(21, Email));
  Messages.clear();
  Mark();
  EXPECT_TRUE(List->CommitObjects());  // nothing changed: success, no call
  EXPECT_EQ(ServicesSinceMark(), QStringList{});
  ASSERT_TRUE(List->SetObjVal(Email, 210002, 0, QStringLiteral("Changed")));
  EXPECT_FALSE(List->CommitObjects());
  EXPECT_EQ(ServicesSinceMark(), QStringList{});
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_TRUE(Messages[0].Text.contains(QStringLiteral("No business rule was saved"))) << Messages[0].Text.toStdString();
  EXPECT_TRUE(List->IsModified(Email));  // the edit stays
}

// Per-rule counts come from the parameters added; the columns of a batch hold
// 5 rules, grown by 5; an unchanged locked list still sends its define.
TEST_F(BusRuleListTest, TheDefineSendsCountsAndGrowsItsColumns) {
  SetTarget(QStringLiteral("7.00.05.00"));
  DM()->GetNames(21);
  const int three = NewRule(QStringLiteral("Geometry_three"), {1801, 1807, 1806});
  const int none = NewRule(QStringLiteral("Geometry_none"), {});
  ASSERT_LT(three, none);
  Mark();
  ASSERT_TRUE(Commit());
  QStringList sent = Sent(QStringLiteral("KVO_DefineBusinessRuleEx2"));
  ASSERT_EQ(sent.size(), 1);
  EXPECT_EQ(Input(sent[0], 2), QStringLiteral("2"));
  EXPECT_EQ(Input(sent[0], 15), QStringLiteral("3"));
  EXPECT_EQ(Input(sent[0], 16), QStringLiteral("[3,0]"));
  EXPECT_EQ(Input(sent[0], 17), QStringLiteral("[1801,1807,1806]"));
  EXPECT_EQ(Elements(Input(sent[0], 4)), 5);
  EXPECT_EQ(Facts(Load(three)), (std::vector<int>{1801, 1807, 1806}));
  EXPECT_EQ(Load(none)->ParamCount(), 0);

  // Six rules: the per-rule text columns grow to 10.
  TQvcRPC_DefineBusRule request(FConnection.get());
  for (int i = 0; i < 6; ++i) {
    request.AddRule(1000 + i, QStringLiteral("R%1").arg(i), QStringLiteral("R"), 1, 45001, 0, Customer, 0,
                    QStringLiteral("1"), false, QString(), false, 99, QString(), QString());
    request.AddParam(1801);
  }
  EXPECT_EQ(request.RuleCapacity(), 10);
  EXPECT_EQ(request.ParamCapacity(), 10);
  EXPECT_EQ(request.ParamTotal(), 6);

  DM()->GetNames(21);
  for (int i = 0; i < 6; ++i) NewRule(QStringLiteral("Grown_%1").arg(i), {1801});
  Mark();
  ASSERT_TRUE(Commit());
  sent = Sent(QStringLiteral("KVO_DefineBusinessRuleEx2"));
  ASSERT_EQ(sent.size(), 1);
  EXPECT_EQ(Input(sent[0], 2), QStringLiteral("6"));
  for (int n : {4, 5, 11, 20}) EXPECT_EQ(Elements(Input(sent[0], n)), 10) << n;
  EXPECT_EQ(Elements(Input(sent[0], 18)), 6);  // the last-modified users, all null

  // A locked list without changes sends a define of no rule.
  ASSERT_TRUE(DM()->LockObject(21, WholeClassKey));
  Mark();
  ASSERT_TRUE(Commit());
  sent = Sent(QStringLiteral("KVO_DefineBusinessRuleEx2"));
  ASSERT_EQ(sent.size(), 1);
  EXPECT_EQ(Input(sent[0], 2), QStringLiteral("0"));
}

TEST_F(BusRuleListTest, ValuesFollowTheAttributeRules) {
  TRAdminObj_BusRule* o = Load(Credit);
  ASSERT_TRUE(o);
  ASSERT_TRUE(DM()->LockObject(21, Credit));
  const struct {
    int Attr;
    int Number;
    const char* Text;
    bool Done;
    int Error;
    bool Modifies;
  } sets[] = {
      {210001, 0, "CreditLimitPositive", true, 0, false},  // the same name again
      {210001, 0, "EmailGiven", false, leNameNotUnique, false},
      {210001, 0, "", false, leEmptyValue, false},
      {210004, 0, "", false, leFactNotSettable, false},
      {210005, 0, "", false, leFactNotSettable, false},
      {210013, 4, "", false, leFactNotSettable, false},
      {210014, 1, "", false, leFactNotSettable, false},
      {210018, 0, "", true, 0, true},
  };
  for (const auto& s : sets) {
    SCOPED_TRACE(s.Attr);
    List->ClearLastError();
    o->Modified = false;
    EXPECT_EQ(List->SetObjVal(Credit, s.Attr, s.Number, QString::fromLatin1(s.Text)), s.Done);
    EXPECT_EQ(List->GetLastError(), s.Error);
    EXPECT_EQ(List->IsModified(Credit), s.Modifies);
  }
  EXPECT_EQ(o->ObjectType, 0);

  // An empty expression is null, read as the empty text with code 0.
  QString text;
  ASSERT_TRUE(List->SetObjVal(Credit, 210006, 0, QString()));
  EXPECT_EQ(o->RuleExpression, ResNull);
  EXPECT_EQ(List->GetObjStrVal(Credit, 210006, text), vrOk);
  EXPECT_EQ(text, QString());
  EXPECT_TRUE(List->IsNull(Credit, 210006));
  // The trigger flag reads as text; the text attribute is not served.
  ASSERT_TRUE(List->SetObjVal(Credit, 210007, 5, QString()));
  EXPECT_EQ(List->GetObjStrVal(Credit, 210007, text), vrOk);
  EXPECT_EQ(text, QStringLiteral("TRUE"));
  EXPECT_EQ(List->GetObjStrVal(Credit, 210011, text), vrUnknownFact);

  // Parameters: 0 and a position outside are refused, the count follows.
  int fact = 0;
  EXPECT_EQ(List->GetObjChildRefKey(Credit, 210012, 1, fact), vrOk);
  EXPECT_EQ(fact, 1804);
  EXPECT_EQ(List->GetObjChildRefKey(Credit, 210012, 2, fact), vrNotSupported);
  List->ClearLastError();
  EXPECT_FALSE(List->SetChildObjVal(Credit, 210012, 0, 0, QString()));
  EXPECT_EQ(List->GetLastError(), leFactNotSettable);
  List->ClearLastError();
  EXPECT_FALSE(List->SetChildObjVal(Credit, 210012, 2, 1801, QString()));
  EXPECT_EQ(List->GetLastError(), leFactNotSettable);
  EXPECT_TRUE(List->DeleteChildObj(Credit, 210012, 0));
  int count = 0;
  EXPECT_EQ(List->GetObjIntVal(Credit, 210013, count), vrOk);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(List->AddChildObj(Credit, 210099), -1);

  // Assign onto a rule with parameters leaves exactly the source's.
  const TRAdminObj_BusRule* email = Load(Email);
  ASSERT_TRUE(email);
  TRAdminObj_BusRule target(1, false);
  target.AddParam();
  target.AddParam();
  target.AddParam();
  target.Assign(*email);
  EXPECT_EQ(Facts(&target), Facts(email));
  EXPECT_EQ(target.RuleExpression, email->RuleExpression);
  EXPECT_EQ(target.Message, email->Message);
}

// A names reload leaves a locked rule as edited; a copy takes the parameters.
TEST_F(BusRuleListTest, ANamesReloadKeepsALockedRuleAndACopyTakesItsParameters) {
  TRAdminObj_BusRule* o = Load(Email);
  ASSERT_TRUE(o);
  ASSERT_TRUE(DM()->LockObject(21, Email));
  ASSERT_TRUE(List->SetObjVal(Email, 210001, 0, QStringLiteral("Edited here")));
  ASSERT_TRUE(List->SetObjVal(Email, 210002, 0, QStringLiteral("Edited display")));
  ASSERT_TRUE(DM()->ReloadNames(21));
  EXPECT_EQ(o->Name, QStringLiteral("Edited here"));
  EXPECT_EQ(o->DisplayName, QStringLiteral("Edited display"));
  EXPECT_EQ(o->RuleClass, Customer);
  EXPECT_TRUE(o->Full);

  const int copy = List->CopyObject(Email);
  ASSERT_GT(copy, 0);
  const TRAdminObj_BusRule* c = List->FindTyped(copy);
  EXPECT_TRUE(c->Created && c->Full);
  EXPECT_EQ(Facts(c), Facts(o));
  EXPECT_EQ(List->CopyObject(999999), 0);
}

}  // namespace
