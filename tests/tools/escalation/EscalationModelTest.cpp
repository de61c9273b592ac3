// The policy model on the records the real server holds: chains followed
// (a loop, a dangling next key, a record no chain reaches), chains put in
// order with their flags and links, members named after their policy,
// timing, the checks and the in-use test.
#include "tools/escalation/EscalationFixture.h"

namespace escalationtest {
namespace {

// Before the environment makes the application: a screen of 1280 x 800, as a user's.
[[maybe_unused]] const bool gScreen = [] {
  qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + LOOMSTEAD_SCREEN_CONFIG);
  return true;
}();
[[maybe_unused]] auto* const gEnvironment = ::testing::AddGlobalTestEnvironment(new MainWindowEnvironment);

using namespace esc;
using M = TREscalationModel;

class EscalationModelTest : public EscalationTest {
 protected:
  // The tool open and locked, so records can be made and written; the model
  // under test is the test's own, its messages noted.
  void SetUp() override {
    EscalationTest::SetUp();
    tool = Open();
    ASSERT_NE(tool, nullptr);
    Lock(tool);
    model.OnError = [this](const QString& text) { Errors << text; };
    model.LoadPolicies();
  }
  // A new record: its period in days, a repeat marker, a priority.
  int Record(double days, bool repeats = false, int priority = Low) {
    const int key = DM->NewObject(Esc);
    EXPECT_GT(key, 0);
    DM->SetObjDblVal(Esc, key, PeriodFact, days);
    if (repeats) DM->SetObjVal(Esc, key, RepeatFact, 0, QString());
    if (priority) DM->SetObjVal(Esc, key, PriorityFact, priority, QString());
    DM->SetFull(Esc, key);
    DM->SetModified(Esc, key);
    return key;
  }
  // A policy of new records in the order given, the first its head, named name.
  TRPolicyGroup* Policy(const QList<int>& keys, const QString& name) {
    TRPolicyGroup* policy = model.CreatePolicy(keys.first());
    for (int i = 1; i < keys.size(); ++i) model.AddPolicyRecord(keys[i], policy);
    bool followed = false;
    EXPECT_TRUE(policy->SetPolicyName(name, followed));
    return policy;
  }
  static QList<int> Keys(const TRPolicyGroup* policy) {
    QList<int> keys;
    for (const TRPolicy* m : policy->Members) keys << m->Key;
    return keys;
  }
  // Each member as "key:head flag:next key:repeat", in chain order.
  QStringList Links(const TRPolicyGroup* policy) const {
    QStringList links;
    for (const TRPolicy* m : policy->Members)
      links << QStringLiteral("%1:%2:%3:%4")
                   .arg(m->Key)
                   .arg(DM->GetObjIntVal(Esc, m->Key, HeadFact))
                   .arg(Ref(m->Key, NextFact))
                   .arg(DM->IsNull(Esc, m->Key, RepeatFact) ? QStringLiteral("-") : QStringLiteral("R"));
    return links;
  }
  QStringList Names(const TRPolicyGroup* policy) const {
    QStringList names;
    for (const TRPolicy* m : policy->Members) names << Name(m->Key);
    return names;
  }

  E* tool = nullptr;
  M model;
  QStringList Errors;
};

// Slips: a loop followed for ever, a dangling key appended as a null member,
// a record that is no head shown as a policy, an obsolete policy lost.
TEST_F(EscalationModelTest, StoredChainsBecomePoliciesAndEveryWalkEnds) {
  const struct {
    int Head;
    QList<int> Members;
    const char* Name;
    bool Obsolete;
  } expected[] = {{Standard, {Standard, Standard1, Standard2}, "Standard", false},
                  {CallBack, {CallBack}, "Call Back Policy", false},
                  {Loop, {Loop}, "Loop", false},
                  {Dangling, {Dangling}, "Dangling", false},
                  {Retired, {Retired}, "Retired", true}};
  ASSERT_EQ(model.Policies().size(), std::size(expected));
  for (const auto& e : expected) {
    const TRPolicyGroup* policy = model.FindPolicy(e.Head);
    ASSERT_NE(policy, nullptr) << e.Head;
    EXPECT_EQ(Keys(policy), e.Members) << e.Head;
    EXPECT_EQ(policy->StoredPolicyName(), QLatin1String(e.Name));
    EXPECT_EQ(policy->IsObsolete(), e.Obsolete) << e.Head;
    for (int i = 0; i < policy->Count(); ++i) EXPECT_EQ(policy->Members[i]->Position, i) << e.Head;
  }
  // The loop is reported once, naming the tool, the policy and the key that
  // closed it; a rebuild (as after every Save) does not report it again.
  const QStringList loop = {
      "Escalation Tool, escalation policy \"Loop\" (key 121): Invalid recursive policy found at Key 121"};
  EXPECT_EQ(Errors, loop);
  model.BuildPolicies();
  EXPECT_EQ(Errors, loop);
  EXPECT_EQ(model.FindPolicy(Standard2), model.FindPolicy(Standard));  // a member finds its policy
  EXPECT_EQ(model.FindPolicy(Stray), nullptr);
  EXPECT_NE(model.Records().FindByKey(Stray), nullptr);
  EXPECT_EQ(model.Records().IndexOfKey(Standard), 0);  // ascending keys
  EXPECT_EQ(model.Records().FindByKey(139), nullptr);
}

// Normalising as one table: members as added (days; R a repeat), the
// order they end in, and that every flag and link follows.
TEST_F(EscalationModelTest, NormalisingOrdersTheChainAndRestoresItsFlagsAndLinks) {
  const struct {
    const char* Case;
    QList<double> Days;
    int Repeat;  // index of the repeat member, -1 none
    QList<int> Order;  // indexes of the members as added, in the order they end in
  } cases[] = {
      {"mixed with a repeat", {-10, 2, 1, 3}, 3, {0, 2, 1, 3}},
      {"repeat added first", {3, 2, -1}, 0, {2, 1, 0}},
      {"head alone", {1}, -1, {0}},
      {"already in order", {-2, -1, 4}, -1, {0, 1, 2}},
  };
  int n = 0;
  for (const auto& c : cases) {
    QList<int> keys;
    for (int i = 0; i < c.Days.size(); ++i) keys << Record(c.Days[i], i == c.Repeat);
    TRPolicyGroup* policy = Policy(keys, QStringLiteral("Norm %1").arg(++n));
    model.NormaliseChain(policy);
    QList<int> order;
    for (int i : c.Order) order << keys[i];
    EXPECT_EQ(Keys(policy), order) << c.Case;
    QStringList links;
    for (int i = 0; i < order.size(); ++i)
      links << QStringLiteral("%1:%2:%3:%4")
                   .arg(order[i])
                   .arg(i == 0 ? 1 : 0)
                   .arg(i + 1 < order.size() ? order[i + 1] : 0)
                   .arg(order[i] == (c.Repeat >= 0 ? keys[c.Repeat] : -1) ? "R" : "-");
    EXPECT_EQ(Links(policy), links) << c.Case;
    for (int i = 0; i < policy->Count(); ++i) EXPECT_EQ(policy->Members[i]->Position, i) << c.Case;
    // The head carries the policy's name, also when another record became the head.
    EXPECT_EQ(Name(order.first()), QStringLiteral("Norm %1").arg(n)) << c.Case;
    EXPECT_EQ(Names(policy).removeDuplicates(), 0) << c.Case;
  }

  // Equal periods: either order, linked all the same.
  const QList<int> tie{Record(1), Record(1)};
  TRPolicyGroup* policy = Policy(tie, QStringLiteral("Tie"));
  model.NormaliseChain(policy);
  const QList<int> got = Keys(policy);
  EXPECT_EQ(Links(policy), QStringList({QStringLiteral("%1:1:%2:-").arg(got[0]).arg(got[1]),
                                        QStringLiteral("%1:0:0:-").arg(got[1])}));

  // Slip: a stored chain whose head loses its place keeps the old head's name on a member.
  model.LoadPolicies();
  TRPolicyGroup* standard = model.FindPolicy(Standard);
  ASSERT_NE(standard, nullptr);
  DM->SetObjDblVal(Esc, Standard, PeriodFact, 5);  // the head now comes after +1d
  model.NormaliseChain(standard);
  EXPECT_EQ(Keys(standard), QList<int>({Standard1, Standard, Standard2}));
  // The old head gives up the name first; the skip counter runs on over both passes.
  EXPECT_EQ(Names(standard), QStringList({"Standard", "Standard_3", "Standard_4"}));
  EXPECT_EQ(Links(standard), QStringList({"102:1:101:-", "101:0:103:-", "103:0:0:R"}));
}

// Slips: a taken member name reused, the counter reset per member, the
// display name changed when it had its own text, a refused head name
// renaming the rest.
TEST_F(EscalationModelTest, MembersAreNamedAfterThePolicySkippingNamesTaken) {
  const int taken = Record(1);
  DM->SetObjVal(Esc, taken, NameFact, 0, QStringLiteral("Q_1"));
  TRPolicyGroup* policy = Policy({Record(-1), Record(1), Record(2)}, QStringLiteral("P"));
  EXPECT_EQ(Names(policy), QStringList({"P", "P_1", "P_2"}));
  bool followed = false;
  ASSERT_TRUE(policy->SetPolicyName(QStringLiteral("Q"), followed));
  EXPECT_EQ(Names(policy), QStringList({"Q", "Q_2", "Q_3"}));
  EXPECT_EQ(policy->StoredPolicyName(), QStringLiteral("Q"));

  // The display name follows only while it equals the name.
  const int head = policy->HeadKey();
  DM->SetObjVal(Esc, head, DisplayNameFact, 0, QStringLiteral("Q"));
  ASSERT_TRUE(policy->SetPolicyName(QStringLiteral("R"), followed));
  EXPECT_TRUE(followed);
  DM->SetObjVal(Esc, head, DisplayNameFact, 0, QStringLiteral("Shown as R"));
  ASSERT_TRUE(policy->SetPolicyName(QStringLiteral("S"), followed));
  EXPECT_FALSE(followed);
  QString display;
  DM->GetObjStrVal(Esc, head, DisplayNameFact, display);
  EXPECT_EQ(display, QStringLiteral("Shown as R"));

  // Another policy's name, and no name: refused at the head, the members keep theirs.
  for (const QString& refused : {QStringLiteral("Standard"), QString()}) {
    EXPECT_FALSE(policy->SetPolicyName(refused, followed)) << refused.toStdString();
    EXPECT_EQ(DM->GetErrorCode(), refused.isEmpty() ? 22 : 21);
    EXPECT_EQ(Names(policy), QStringList({"S", "S_1", "S_2"}));
  }

  EXPECT_EQ(M::NewEscalationName(0), QStringLiteral("New Escalation"));
  DM->SetObjVal(Esc, taken, NameFact, 0, QStringLiteral("New Escalation"));
  EXPECT_EQ(M::NewEscalationName(0), QStringLiteral("New Escalation 2"));
  EXPECT_EQ(M::NewEscalationName(taken), QStringLiteral("New Escalation"));  // its own name is no clash
}

// Timing as one table: what the record holds, the timing applied, what it holds then.
TEST_F(EscalationModelTest, TimingTurnsThePeriodsSignAndTheRepeatMarker) {
  const struct {
    double Days;
    bool Repeats;
    QString Timing;
    double Stored;
    bool StoredRepeat;
    QString Derived;
  } cases[] = {
      {-2, false, AfterDue, 2, false, AfterDue},      {2, false, BeforeDue, -2, false, BeforeDue},
      {-2, false, QString(), 2, false, AfterDue},     {3, true, AfterDue, 3, false, AfterDue},
      {-3, false, RepeatTiming, 3, true, RepeatTiming}, {0, false, AfterDue, 0, false, AfterDue},
  };
  for (const auto& c : cases) {
    const int key = Record(c.Days, c.Repeats);
    TRPolicyGroup* policy = model.CreatePolicy(key);
    EXPECT_TRUE(model.ApplyTiming(policy, model.Records().FindByKey(key), c.Timing)) << c.Days;
    EXPECT_EQ(Period(key), c.Stored) << c.Days << ' ' << c.Timing.toStdString();
    EXPECT_EQ(!DM->IsNull(Esc, key, RepeatFact), c.StoredRepeat) << c.Days;
    EXPECT_EQ(M::TimingOf(key), c.Derived) << c.Days;
  }

  // A second "Repeat" is refused with its message; the record keeps its timing.
  const int first = Record(4, true), second = Record(1);
  TRPolicyGroup* policy = Policy({second, first}, QStringLiteral("Repeats"));
  EXPECT_TRUE(M::IsRepeatFree(policy, first));
  EXPECT_FALSE(M::IsRepeatFree(policy, second));
  EXPECT_FALSE(M::IsRepeatFree(policy, 0));
  Errors.clear();
  EXPECT_FALSE(model.ApplyTiming(policy, model.Records().FindByKey(second), RepeatTiming));
  EXPECT_EQ(Errors, QStringList({"The \"Repeat\" value has already been set; please amend"}));
  EXPECT_TRUE(DM->IsNull(Esc, second, RepeatFact));
  EXPECT_EQ(Period(second), 1);
}

// Checks as one table, and the in-use test on the starter action type.
TEST_F(EscalationModelTest, APolicyNeedsAMemberAPeriodAndAnActionAndOnlyOneInUseIsKept) {
  const int ok1 = Record(-1), ok2 = Record(2), zero = Record(0), idle = Record(3, false, 0), ok3 = Record(5);
  DM->SetObjVal(Esc, ok3, NotifyByFact, 101, QString());  // a notification alone is an action
  DM->SetNull(Esc, ok3, PriorityFact, true);
  const struct {
    const char* Case;
    QList<int> Members;
    M::TProblem Problem;
    int Member;
  } cases[] = {
      {"valid", {ok1, ok2, ok3}, M::pbNone, -1},
      {"zero period", {ok1, zero}, M::pbZeroPeriod, 1},
      {"no action", {ok1, ok2, idle}, M::pbNoAction, 2},
  };
  for (const auto& c : cases) {
    TRPolicyGroup policy;
    TRPolicyList records;
    for (int key : c.Members) policy.Members << records.Add(key);
    const M::TCheck check = M::CheckPolicy(&policy);
    EXPECT_EQ(check.Problem, c.Problem) << c.Case;
    EXPECT_EQ(check.Member, c.Member) << c.Case;
  }
  TRPolicyGroup empty;
  EXPECT_EQ(M::CheckPolicy(&empty).Problem, M::pbNoMember);
  EXPECT_EQ(M::ProblemText(M::pbNoMember), QStringLiteral("The Escalation Policy must have at least 1 Escalation"));
  EXPECT_EQ(M::ProblemText(M::pbZeroPeriod), QStringLiteral("One or more Escalations have an invalid Period"));

  EXPECT_TRUE(M::IsPolicyInUse(model.FindPolicy(CallBack)));
  EXPECT_FALSE(M::IsPolicyInUse(model.FindPolicy(Standard)));
  // An obsolete action type uses nothing.
  constexpr int EscalatedCall = 290;  // 220 and up are the workflow's
  ASSERT_TRUE(DM->LockObject(ActionTypeClass, EscalatedCall));
  DM->SetObsolete(ActionTypeClass, EscalatedCall, true);
  EXPECT_FALSE(M::IsPolicyInUse(model.FindPolicy(CallBack)));
}

}  // namespace
}  // namespace escalationtest
