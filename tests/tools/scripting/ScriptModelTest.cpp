// The script records and the script model on the real data manager and
// server: the load with its links, the model following creations, moves,
// obsolete flags and removals, copies and their names, undo walks whose
// lists shrink under them, the records' setters and trigger maps.
#include "tools/scripting/ScriptingFixture.h"

namespace scriptingtest {
namespace {

class ScriptModelTest : public ScriptingTest {
 protected:
  // The three classes locked for this session, as the tool's Lock does for scripts.
  static void LockClasses() {
    for (int cls : {ScriptClass, NodeClass, ChainClass, TriggerClass})
      ASSERT_GT(DM()->LockObjectEx(cls, WholeClassKey), 0) << cls;
  }
  static int NewNode(int script, const QString& name) {
    const int key = DM()->NewObject(NodeClass);
    EXPECT_GT(key, 0);
    EXPECT_TRUE(DM()->SetObjVal(NodeClass, key, fkNodeName, 0, name));
    if (script > 0) {
      EXPECT_TRUE(DM()->SetObjVal(NodeClass, key, fkNodeScript, script, QString()));
    }
    return key;
  }
};

TEST_F(ScriptModelTest, LoadsEveryStarterObjectAndLinksItByItsReference) {
  TRAdminScriptList* model = LoadModel();
  ASSERT_NE(model, nullptr);
  ExpectModelMatchesDataManager(model);
  const struct {
    int Script;
    std::vector<int> Nodes;
    int CurrentIndex;
  } scripts[] = {{BillingEnquiry, {AskAccount, AskAmount, ConfirmPayment, OldQuestion}, 0},
                 {FaultReport, {DescribeFault, CheckPower, BookEngineer}, 0},
                 {OldSurvey, {}, -1}};
  for (const auto& s : scripts) {
    TRAdminScript* script = model->FindScript(s.Script);
    ASSERT_NE(script, nullptr) << s.Script;
    EXPECT_EQ(NodeKeys(script), s.Nodes) << s.Script;
    EXPECT_EQ(script->CurrentNodeIndex, s.CurrentIndex) << s.Script;
  }
  const struct {
    int Node;
    std::vector<int> Chains;
  } nodes[] = {{AskAccount, {AccountGiven}},      {AskAmount, {AmountGiven}},    {ConfirmPayment, {StartAgain}},
               {DescribeFault, {FaultDescribed}}, {CheckPower, {PowerOn, RetiredRoute, PowerOff}},       {BookEngineer, {BackToStart}},
               {OldQuestion, {}},                 {LooseQuestion, {}},           {StrayQuestion, {}}};
  for (const auto& n : nodes) EXPECT_EQ(ChainKeys(model->FindNode(n.Node)), n.Chains) << n.Node;

  // What the records read through the data manager.
  TRAdminScript* billing = model->FindScript(BillingEnquiry);
  EXPECT_EQ(billing->Name(), QStringLiteral("Billing Enquiry"));
  EXPECT_EQ(billing->GetInitialNode(), AskAccount);
  EXPECT_TRUE(billing->AllowCancel());
  EXPECT_FALSE(billing->AllowChangeFocus());
  EXPECT_EQ(billing->CurrentNodeCount(), 3);
  EXPECT_EQ(billing->GetObsoleteNodeIndexes(), 1);
  EXPECT_EQ(billing->ObsoleteNodeIndexes(), std::vector<int>({3}));
  EXPECT_FALSE(billing->HasChanges());
  EXPECT_EQ(model->FindNode(LooseQuestion)->GetScript(), 0);
  EXPECT_EQ(model->FindNode(StrayQuestion)->GetScript(), 199);
  EXPECT_EQ(model->FindNodeChain(StartAgain)->GetNextNode(), AskAccount);  // the loop back
  QString equal;
  model->FindNodeChain(AmountGiven)->GetEqualTo(equal);
  EXPECT_EQ(equal, QStringLiteral("Yes"));
  EXPECT_TRUE(model->FindNodeChain(AccountGiven)->GetDefault());
  EXPECT_EQ(billing->GetNode(-1), nullptr);
  EXPECT_EQ(billing->GetNode(billing->NodeCount()), nullptr);
  EXPECT_EQ(billing->AddNode(nullptr), -1);
  EXPECT_EQ(model->FindScript(0), nullptr);
  EXPECT_EQ(model->CreateScript(0), nullptr);
  EXPECT_EQ(model->CreateNode(-1), nullptr);
  EXPECT_THROW(model->CreateScript(BillingEnquiry), EQvgInsertExistingNode);
  ExpectModelMatchesDataManager(model);
}

TEST_F(ScriptModelTest, FollowsCreationMovesObsoleteFlagsAndRemovalsOfTheDataManager) {
  TRAdminScriptList* model = LoadModel();
  ASSERT_NE(model, nullptr);
  ASSERT_NO_FATAL_FAILURE(LockClasses());
  const int created = NewNode(0, QStringLiteral("Ask Reference"));
  ASSERT_NE(model->FindNode(created), nullptr);
  ExpectModelMatchesDataManager(model);

  const struct {
    const char* Step;
    int Node, Script;
    std::vector<int> Billing, Fault;
  } steps[] = {
      {"new node into billing", created, BillingEnquiry,
       {AskAccount, AskAmount, ConfirmPayment, OldQuestion, created}, {DescribeFault, CheckPower, BookEngineer}},
      {"a middle node to the end of the other", AskAmount, FaultReport,
       {AskAccount, ConfirmPayment, OldQuestion, created}, {DescribeFault, CheckPower, BookEngineer, AskAmount}},
      {"no script", created, 0, {AskAccount, ConfirmPayment, OldQuestion}, {DescribeFault, CheckPower, BookEngineer, AskAmount}},
      {"a script the model does not hold", CheckPower, 199, {AskAccount, ConfirmPayment, OldQuestion},
       {DescribeFault, BookEngineer, AskAmount}},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.Step);
    ASSERT_TRUE(DM()->LockObject(NodeClass, s.Node) || DM()->IsCreated(NodeClass, s.Node));
    ASSERT_TRUE(model->FindNode(s.Node)->SetScript(s.Script));
    EXPECT_EQ(NodeKeys(model->FindScript(BillingEnquiry)), s.Billing);
    EXPECT_EQ(NodeKeys(model->FindScript(FaultReport)), s.Fault);
    ExpectModelMatchesDataManager(model);
  }

  // Obsolete flags move nothing.
  ASSERT_TRUE(DM()->LockObject(NodeClass, ConfirmPayment));
  ASSERT_TRUE(DM()->SetObsolete(NodeClass, ConfirmPayment, true));
  EXPECT_EQ(NodeKeys(model->FindScript(BillingEnquiry)), std::vector<int>({AskAccount, ConfirmPayment, OldQuestion}));
  ASSERT_TRUE(model->FindNode(ConfirmPayment)->SetObsolete(false));
  EXPECT_EQ(DM()->GetObjDblVal(NodeClass, ConfirmPayment, fkNodeObsoleteDate), NoObsoleteDateValue);
  EXPECT_FALSE(model->FindNode(ConfirmPayment)->IsObsolete());
  EXPECT_EQ(NodeKeys(model->FindScript(BillingEnquiry)), std::vector<int>({AskAccount, ConfirmPayment, OldQuestion}));

  // The created node leaves through the cancel's removal, once.
  const int live = TRAdminSuperFB::LiveCount();
  DM()->CancelObject(NodeClass, created, false);
  EXPECT_EQ(model->FindNode(created), nullptr);
  EXPECT_EQ(TRAdminSuperFB::LiveCount(), live - 1);
  ExpectModelMatchesDataManager(model);
  // A removal of a key the model never held is an internal error.
  EXPECT_THROW(model->ObjChanged(nkRemoved, NodeClass, 98765), EAssertionFailed);
  EXPECT_THROW(model->FactChanged(nkFactChanged, ChainClass, fkChainOwnerNode, 98765), EAssertionFailed);
}

TEST_F(ScriptModelTest, CopiesAreNamedWithoutABlankBeforeTheirNumberAndTakeTheirChains) {
  TRAdminScriptList* model = LoadModel();
  ASSERT_NE(model, nullptr);
  ASSERT_NO_FATAL_FAILURE(LockClasses());
  const QString names[] = {QStringLiteral("Copy of Billing Enquiry"), QStringLiteral("Copy of Billing Enquiry2"),
                           QStringLiteral("Copy of Billing Enquiry3")};
  for (const QString& expected : names) {
    TRAdminScript* copy = model->CopyScript(model->FindScript(BillingEnquiry));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Name(), expected);
    EXPECT_EQ(copy->NodeCount(), 0);
    EXPECT_EQ(copy->GetInitialNode(), AskAccount);  // the caller maps it
  }
  // A node's copy takes copies of its chains, linked to it, not to the source.
  TRAdminNode* copy = model->CopyNode(model->FindNode(AskAccount));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Name(), QStringLiteral("Copy of Ask Account"));
  EXPECT_EQ(copy->CopySource, AskAccount);
  EXPECT_EQ(ChainKeys(model->FindNode(AskAccount)), std::vector<int>({AccountGiven}));
  ASSERT_EQ(copy->NodeChainCount(), 1);
  TRAdminNodeChain* chainCopy = copy->GetNodeChain(0);
  EXPECT_EQ(chainCopy->Name(), QStringLiteral("Copy of Account Given"));
  EXPECT_EQ(chainCopy->GetOwnerNode(), copy->Key());
  EXPECT_EQ(chainCopy->GetNextNode(), AskAmount);
  EXPECT_EQ(chainCopy->CopySourceNextNode, AskAmount);
  // Its script is still the source's, so it stands at the end of that list.
  EXPECT_EQ(NodeKeys(model->FindScript(BillingEnquiry)).back(), copy->Key());
  ExpectModelMatchesDataManager(model);
  EXPECT_EQ(model->CopyScript(nullptr), nullptr);
}

TEST_F(ScriptModelTest, UndoVisitsEveryNodeOnceWhileCreatedOnesLeaveTheList) {
  TRAdminScriptList* model = LoadModel();
  ASSERT_NE(model, nullptr);
  ASSERT_NO_FATAL_FAILURE(LockClasses());
  // Two created nodes (one first in the walk after the others), one changed node with a created chain.
  const int first = NewNode(BillingEnquiry, QStringLiteral("Extra One"));
  const int second = NewNode(BillingEnquiry, QStringLiteral("Extra Two"));
  ASSERT_TRUE(DM()->LockObject(NodeClass, AskAmount));
  ASSERT_TRUE(model->FindNode(AskAmount)->SetDescription(QStringLiteral("Changed")));
  const int chain = DM()->NewObject(ChainClass);
  ASSERT_GT(chain, 0);
  ASSERT_TRUE(model->FindNodeChain(chain)->SetOwnerNode(first));
  EXPECT_TRUE(model->FindScript(BillingEnquiry)->HasChanges());

  TraceLines trace;
  const int live = TRAdminSuperFB::LiveCount();
  EXPECT_TRUE(model->UndoScript(BillingEnquiry));
  for (int key : {AskAccount, AskAmount, ConfirmPayment, OldQuestion, first, second})
    EXPECT_EQ(trace.Matching(QStringLiteral("UndoNode: node %1").arg(key)).size(), 1) << key;
  EXPECT_EQ(trace.Matching(QStringLiteral("UndoNodeChain: nodechain %1").arg(chain)).size(), 1);
  // The walk's positions: a created node's place is taken by the next one.
  EXPECT_EQ(trace.Matching(QStringLiteral("UndoScript: getting node idx")),
            QStringList({"UndoScript: getting node idx 0", "UndoScript: getting node idx 1",
                         "UndoScript: getting node idx 2", "UndoScript: getting node idx 3",
                         "UndoScript: getting node idx 4", "UndoScript: getting node idx 4"}));
  EXPECT_EQ(model->FindNode(first), nullptr);
  EXPECT_EQ(model->FindNode(second), nullptr);
  EXPECT_EQ(model->FindNodeChain(chain), nullptr);
  EXPECT_EQ(TRAdminSuperFB::LiveCount(), live - 3);
  EXPECT_FALSE(DM()->IsModified(NodeClass, AskAmount));
  EXPECT_EQ(NodeKeys(model->FindScript(BillingEnquiry)),
            std::vector<int>({AskAccount, AskAmount, ConfirmPayment, OldQuestion}));
  EXPECT_FALSE(model->FindScript(BillingEnquiry)->HasChanges());
  ExpectModelMatchesDataManager(model);

  // A created script goes with its undo: its record leaves once, through the removal.
  const int script = DM()->NewObject(ScriptClass);
  ASSERT_GT(script, 0);
  ASSERT_NE(model->FindScript(script), nullptr);
  const int node = NewNode(script, QStringLiteral("Only Question"));
  const int before = TRAdminSuperFB::LiveCount();
  EXPECT_TRUE(model->UndoScript(script));
  EXPECT_EQ(model->FindScript(script), nullptr);
  EXPECT_EQ(model->FindNode(node), nullptr);
  EXPECT_EQ(TRAdminSuperFB::LiveCount(), before - 2);
  EXPECT_TRUE(DM()->ObjNotFound(ScriptClass, script));
  ExpectModelMatchesDataManager(model);
}

TEST_F(ScriptModelTest, RecordSettersAndTriggerMaps) {
  TRAdminScriptList* model = LoadModel();
  ASSERT_NE(model, nullptr);
  ASSERT_NO_FATAL_FAILURE(LockClasses());
  for (auto [cls, key] : {std::pair{NodeClass, AskAccount}, std::pair{ChainClass, AccountGiven}})
    ASSERT_TRUE(DM()->LockObject(cls, key));
  TRAdminNode* node = model->FindNode(AskAccount);
  TRAdminNodeChain* chain = model->FindNodeChain(AccountGiven);

  // References below 1 are null, not 0.
  const struct {
    const char* Name;
    std::function<bool(int)> Set;
    int Class, Key, Fact;
  } references[] = {
      {"goto field", [&](int k) { return node->SetGotoField(k); }, NodeClass, AskAccount, fkGotoField},
      {"compare fact", [&](int k) { return chain->SetCompareFact(k); }, ChainClass, AccountGiven, fkCompareFact},
      {"next node", [&](int k) { return chain->SetNextNode(k); }, ChainClass, AccountGiven, fkNextNode},
  };
  for (const auto& r : references)
    for (int value : {0, -1}) {
      SCOPED_TRACE(testing::Message() << r.Name << " " << value);
      ASSERT_TRUE(r.Set(ConfirmPayment));
      EXPECT_FALSE(DM()->IsNull(r.Class, r.Key, r.Fact));
      EXPECT_TRUE(r.Set(value));
      EXPECT_TRUE(DM()->IsNull(r.Class, r.Key, r.Fact));
    }
  const struct {
    const char* Text;
    bool Null;
    const char* Stored;
  } equals[] = {{"   ", true, ""}, {"  Maybe  ", false, "Maybe"}, {"", true, ""}};
  for (const auto& e : equals) {
    SCOPED_TRACE(e.Text);
    EXPECT_TRUE(chain->SetEqualTo(QString::fromLatin1(e.Text)));
    EXPECT_EQ(DM()->IsNull(ChainClass, AccountGiven, fkEqualTo), e.Null);
    QString stored;
    chain->GetEqualTo(stored);
    EXPECT_EQ(stored, QString::fromLatin1(e.Stored));
  }
  EXPECT_TRUE(chain->SetAuto(true));
  EXPECT_EQ(DM()->GetObjIntVal(ChainClass, AccountGiven, fkChainAuto), 1);
  EXPECT_TRUE(chain->SetDefault(false));
  EXPECT_EQ(DM()->GetObjIntVal(ChainClass, AccountGiven, fkChainDefault), 0);

  // Triggers: only one created and not yet committed enters the new map; a
  // changed one whose key either map holds is dropped.
  TRAdminScript* fault = model->FindScript(FaultReport);
  EXPECT_FALSE(fault->HasChanges());
  const int trigger = DM()->NewObject(TriggerClass);
  ASSERT_GT(trigger, 0);
  fault->AddNewTrigger(new TRTrigger(98765));  // no such trigger
  EXPECT_TRUE(fault->NoNewTriggers());
  fault->AddNewTrigger(new TRTrigger(trigger));
  fault->AddNewTrigger(new TRTrigger(trigger));  // again: dropped
  ASSERT_NE(fault->FindNewTrigger(trigger), nullptr);
  EXPECT_EQ(fault->FindNewTrigger(0), nullptr);
  fault->AddChangedTrigger(new TRTrigger(trigger));
  EXPECT_TRUE(fault->NoChangedTriggers());
  EXPECT_TRUE(fault->HasChanges());
  fault->FirstNewTrigger();
  TRTrigger* t = nullptr;
  ASSERT_TRUE(fault->NextNewTrigger(t));
  EXPECT_EQ(t->Key, trigger);
  EXPECT_FALSE(fault->NextNewTrigger(t));
  fault->UndoTriggers();
  EXPECT_TRUE(fault->NoNewTriggers());
  EXPECT_TRUE(DM()->ObjNotFound(TriggerClass, trigger));
  EXPECT_FALSE(fault->HasChanges());
  fault->UndoTriggers();  // nothing left: nothing happens
  // ResetTriggers forgets without touching the data manager.
  const int kept = DM()->NewObject(TriggerClass);
  fault->AddNewTrigger(new TRTrigger(kept));
  model->ResetTriggers();
  EXPECT_TRUE(fault->NoNewTriggers());
  EXPECT_FALSE(DM()->ObjNotFound(TriggerClass, kept));
}

}  // namespace
}  // namespace scriptingtest
