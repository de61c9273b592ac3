// The Scripting Tool's commands through the real main window on the server:
// New, Copy and Paste, Make Obsolete and Restore, Undo, the New Node button;
// saves read back by a second session.
#include <QLineEdit>
#include <QRegularExpression>
#include <set>
#include <tuple>
#include <QTest>

#include "support/RefuseNewKeyAfter.h"
#include "support/Screenshots.h"
#include "support/WireSession.h"
#include "tools/scripting/ScriptingFixture.h"

namespace scriptingtest {
namespace {

class ScriptingCommandsTest : public ScriptingTest {
 protected:
  static void Select(TfrmScripting* tool, TTreeNode* entry) {
    ASSERT_NE(entry, nullptr);
    tool->pgcListView->SetActivePage(entry->TreeView() == tool->tvObsolete ? tool->tsObsolete : tool->tsCurrent);
    entry->TreeView()->setFocus();
    entry->TreeView()->SetSelected(entry);
    QApplication::processEvents();
  }
  // A tool-bar button of the main window, as the user clicks it.
  void Click(TfrmScripting* tool, TSpeedButton* button) {
    tool->UpdateOpButtons();
    ASSERT_TRUE(button->isEnabled()) << button->objectName().toStdString() << " mask " << tool->OpButtons();
    button->click();
    QApplication::processEvents();
  }
  // Ends a label edit the command started, keeping its text.
  static void EndLabelEdit() {
    if (auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget())) {
      QTest::keyClick(editor, Qt::Key_Return);
      QApplication::processEvents();
    }
  }
  static QString NameOf(int classKey, int key) {
    QString name;
    DM()->GetObjStrVal(classKey, key, DM()->GetNameFact(classKey), name);
    return name;
  }
  std::string ReadBack(int classKey, int key, int fact) {
    const auto read = WireSession::ReadFactsElsewhere(*FServer, "reader", classKey, key, {fact});
    return read.count(fact) ? read.at(fact) : std::string("(none)");
  }
  // The script's nodes by name, each with the names of its chains' next nodes.
  static QStringList Shape(int scriptKey) {
    QStringList shape;
    TRAdminScriptList* model = ScriptList();
    for (int n : NodeKeys(model->FindScript(scriptKey))) {
      QStringList next;
      for (int c : ChainKeys(model->FindNode(n))) {
        const TRAdminNode* to = model->FindNode(model->FindNodeChain(c)->GetNextNode());
        next << (to ? to->Name() : QStringLiteral("-"));
      }
      shape << model->FindNode(n)->Name() + QStringLiteral(" > ") + next.join(u',');
    }
    return shape;
  }
};

// New twice from the script tree, once from the grid, once by the New Node
// button; saved, read back by another session; then a new script cancelled.
TEST_F(ScriptingCommandsTest, NewNamesScriptsNodesAndChainsInTurnAndTheSaveReadsBack) {
  TfrmScripting* tool = Open();
  ASSERT_NE(tool, nullptr);
  Select(tool, tool->FindTreeEntry(ScriptClass, FaultReport, 1));
  // Not locked: New makes nothing, and the button is not offered.
  tool->New();
  EXPECT_FALSE(tool->btnNewNode->isEnabled());
  EXPECT_EQ(ScriptList()->ScriptCount(), 3);

  Lock(tool);
  Select(tool, tool->FindTreeEntry(ScriptClass, FaultReport, 1));
  Click(tool, Window->btnNew);
  TRAdminScript* first = tool->CurrentScript();
  ASSERT_NE(first, nullptr);
  const int firstKey = first->Key();
  EXPECT_TRUE(tool->tvCurrent->IsEditing()) << "the new script's label is edited";
  EXPECT_EQ(tool->tvCurrent->Selected(), tool->FindTreeEntry(ScriptClass, firstKey, 1));
  // The second New ends that edit and makes another of each.
  Click(tool, Window->btnNew);
  EndLabelEdit();
  const int secondKey = tool->CurrentScript()->Key();
  ASSERT_NE(secondKey, firstKey);
  const struct {
    int Script;
    const char* Name;
    const char* Node;
  } made[] = {{firstKey, "New_Script", "New_Node"}, {secondKey, "New_Script 1", "New_Node2"}};
  std::vector<int> madeNodes;
  for (const auto& m : made) {
    SCOPED_TRACE(m.Name);
    TRAdminScript* script = ScriptList()->FindScript(m.Script);
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(script->Name(), QString::fromLatin1(m.Name));
    ASSERT_EQ(script->NodeCount(), 1);
    TRAdminNode* node = script->GetNode(0);
    madeNodes.push_back(node->Key());
    EXPECT_EQ(node->Name(), QString::fromLatin1(m.Node));
    QString description;
    node->GetDescription(description);
    EXPECT_EQ(description, QString::fromLatin1(m.Node));
    EXPECT_EQ(script->GetInitialNode(), node->Key());
    ASSERT_EQ(node->NodeChainCount(), 1);
    const int chain = node->GetNodeChain(0)->Key();
    EXPECT_EQ(node->GetNodeChain(0)->Name(), QStringLiteral("NodeChain %1").arg(chain));
    EXPECT_EQ(tool->FindTreeEntry(NodeClass, node->Key(), 1)->Parent(), tool->FindTreeEntry(ScriptClass, m.Script, 1));
  }

  // With the grid focused New adds a chain to the node shown, and to no other.
  Select(tool, tool->FindTreeEntry(NodeClass, madeNodes[1], 1));
  tool->grdNodeChain->setFocus();
  QApplication::processEvents();
  Click(tool, Window->btnNew);
  EXPECT_EQ(ScriptList()->FindNode(madeNodes[1])->NodeChainCount(), 2);
  EXPECT_EQ(ScriptList()->FindNode(madeNodes[0])->NodeChainCount(), 1);
  EXPECT_EQ(tool->grdNodeChain->RowCount(), 3);
  EXPECT_EQ(ScriptList()->ScriptCount(), 5);
  tool->tvCurrent->FullExpand();
  EXPECT_TRUE(tool->grab().save(ScreenshotPath(QStringLiteral("scripting-tool-new-script.png"))));

  // The New Node button adds a node with a chain to the script shown.
  tool->btnNewNode->click();
  QApplication::processEvents();
  EndLabelEdit();
  TRAdminScript* second = ScriptList()->FindScript(secondKey);
  ASSERT_EQ(second->NodeCount(), 2);
  const int third = second->GetNode(1)->Key();
  EXPECT_EQ(second->GetNode(1)->Name(), QStringLiteral("New_Node3"));
  EXPECT_EQ(second->GetInitialNode(), madeNodes[1]);

  Window->btnCommit->click();
  QApplication::processEvents();
  ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString();
  EXPECT_EQ(ReadBack(ScriptClass, secondKey, fkScriptName), "New_Script 1");
  EXPECT_EQ(ReadBack(ScriptClass, secondKey, fkInitialNode), std::to_string(madeNodes[1]));
  EXPECT_EQ(ReadBack(NodeClass, third, fkNodeName), "New_Node3");
  EXPECT_EQ(ReadBack(NodeClass, third, fkNodeScript), std::to_string(secondKey));
  const int thirdChain = ScriptList()->FindNode(third)->GetNodeChain(0)->Key();
  EXPECT_EQ(ReadBack(ChainClass, thirdChain, fkChainOwnerNode), std::to_string(third));

  // A new script cancelled leaves nothing behind.
  Lock(tool);
  Select(tool, tool->FindTreeEntry(ScriptClass, FaultReport, 1));
  Click(tool, Window->btnNew);
  EndLabelEdit();
  EXPECT_EQ(ScriptList()->FindScript(tool->CurrentScript()->Key())->Name(), QStringLiteral("New_Script 2"));
  YesAnswer = mrYes;
  Window->btnCancel->click();
  QApplication::processEvents();
  EXPECT_EQ(ScriptList()->ScriptCount(), 5);
  EXPECT_EQ(tool->FindTreeEntry(ScriptClass, FaultReport, 1)->Text(), QStringLiteral("Fault Report"));
  ExpectModelMatchesDataManager(ScriptList());
}

// A suite of its own, so that what it saves does not reach the other tests' server.
class ScriptingCopyTest : public ScriptingCommandsTest {};

// A script copied with an obsolete second node; a node copied into another
// script and into its own.
TEST_F(ScriptingCopyTest, CopyAndPasteKeepTheLinksInsideTheCopyOnly) {
  TfrmScripting* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  TRDataMan* dm = DM();
  ASSERT_TRUE(dm->LockObject(NodeClass, CheckPower));
  ASSERT_TRUE(ScriptList()->FindNode(CheckPower)->SetObsolete(true));
  Select(tool, tool->FindTreeEntry(ScriptClass, FaultReport, 1));
  Click(tool, Window->btnCopy);
  TRAdminScript* copy = tool->CurrentScript();
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy->Key(), FaultReport);
  EXPECT_EQ(copy->Name(), QStringLiteral("Copy of Fault Report"));
  // Describe Fault led to the obsolete Check Power: its copy leads nowhere.
  EXPECT_EQ(Shape(copy->Key()), QStringList({"Copy of Describe Fault > -", "Copy of Book Engineer > Copy of Describe Fault"}));
  EXPECT_EQ(copy->GetInitialNode(), copy->GetNode(0)->Key());
  EXPECT_EQ(Shape(FaultReport), QStringList({"Describe Fault > Check Power", "Check Power > Book Engineer,Describe Fault,Describe Fault",
                                             "Book Engineer > Describe Fault"}));
  EXPECT_EQ(tool->tvCurrent->Selected(), tool->FindTreeEntry(ScriptClass, copy->Key(), 1));
  const int copyKey = copy->Key();

  // A node into another script loses its next nodes; into its own it keeps them.
  const struct {
    int Target;
    const char* Next;
  } pastes[] = {{FaultReport, "-"}, {BillingEnquiry, "Confirm Payment"}};
  for (const auto& p : pastes) {
    SCOPED_TRACE(p.Target);
    Select(tool, tool->FindTreeEntry(NodeClass, AskAmount, 1));
    Click(tool, Window->btnCopy);
    Select(tool, tool->FindTreeEntry(ScriptClass, p.Target, 1));
    const std::vector<int> before = NodeKeys(ScriptList()->FindScript(p.Target));
    Click(tool, Window->btnPaste);
    const std::vector<int> after = NodeKeys(ScriptList()->FindScript(p.Target));
    ASSERT_EQ(after.size(), before.size() + 1);
    TRAdminNode* pasted = ScriptList()->FindNode(after.back());
    EXPECT_TRUE(pasted->Name().startsWith(QStringLiteral("Copy of Ask Amount"))) << pasted->Name().toStdString();
    ASSERT_EQ(pasted->NodeChainCount(), 1);
    const TRAdminNode* next = ScriptList()->FindNode(pasted->GetNodeChain(0)->GetNextNode());
    EXPECT_EQ(next ? next->Name() : QStringLiteral("-"), QString::fromLatin1(p.Next));
  }
  EXPECT_EQ(ScriptList()->FindScript(FaultReport)->GetInitialNode(), DescribeFault);

  Window->btnCommit->click();
  QApplication::processEvents();
  ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString();
  EXPECT_EQ(ReadBack(ScriptClass, copyKey, fkScriptName), "Copy of Fault Report");
  const int copiedFirst = ScriptList()->FindScript(copyKey)->GetNode(0)->Key();
  EXPECT_EQ(ReadBack(ScriptClass, copyKey, fkInitialNode), std::to_string(copiedFirst));
  EXPECT_EQ(ReadBack(ChainClass, ScriptList()->FindNode(copiedFirst)->GetNodeChain(0)->Key(), fkNextNode), "");
  ExpectModelMatchesDataManager(ScriptList());
}

// The server gives each copy its key, and that is all a copy asks of it: no
// read or lock of a source object, whatever the script holds.
TEST_F(ScriptingCopyTest, ACopyAsksOnlyForTheKeysOfItsObjects) {
  TfrmScripting* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  const TRAdminScript* source = ScriptList()->FindScript(BillingEnquiry);
  ASSERT_NE(source, nullptr);
  int objects = 1;
  for (int i = 0; i < source->NodeCount(); ++i)
    if (!source->GetNode(i)->IsObsolete()) objects += 1 + source->GetNode(i)->NodeChainCount();
  ASSERT_GT(objects, 3);
  Select(tool, tool->FindTreeEntry(ScriptClass, BillingEnquiry, 1));
  const qsizetype mark = FServer->CallLog().size();
  Click(tool, Window->btnCopy);
  const QStringList calls = FServer->CallLog().mid(mark);
  ASSERT_NE(tool->CurrentScript(), nullptr);
  EXPECT_NE(tool->CurrentScript()->Key(), BillingEnquiry);
  EXPECT_EQ(calls.size(), objects) << calls.join(u'\n').toStdString();
  const QRegularExpression newKey(QStringLiteral("^KVO_LockObject .* 2=6[678] 3=0$"));
  for (const QString& call : calls) EXPECT_TRUE(newKey.match(call).hasMatch()) << call.toStdString();
}

// The rules of Make Obsolete, Restore and Undo, with their messages; a
// refused command changes nothing.
TEST_F(ScriptingCommandsTest, ObsoleteRestoreAndUndoRefuseWithTheirMessages) {
  TfrmScripting* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  TRDataMan* dm = DM();
  // Ask Account is the first node and no chain leads to it any more; the script names another initial node.
  ASSERT_TRUE(dm->LockObject(ChainClass, StartAgain));
  ASSERT_TRUE(ScriptList()->FindNodeChain(StartAgain)->SetNextNode(0));
  ASSERT_TRUE(dm->LockObject(ScriptClass, BillingEnquiry));
  ASSERT_TRUE(ScriptList()->FindScript(BillingEnquiry)->SetInitialNode(AskAmount));

  // Rename starts the label edit; Esc leaves the name as it was.
  Select(tool, tool->FindTreeEntry(NodeClass, AskAmount, 1));
  Click(tool, Window->btnRename);
  ASSERT_TRUE(tool->tvCurrent->IsEditing());
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Dropped"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_FALSE(tool->tvCurrent->IsEditing());
  EXPECT_EQ(NameOf(NodeClass, AskAmount), QStringLiteral("Ask Amount"));
  EXPECT_FALSE(dm->IsModified(NodeClass, AskAmount));

  const char* const nextNode = "This node can not be made obsolete as it is referenced as a Next Node";
  const char* const initial = "This node cannot be made obsolete as it is the Initial Node of the Script";
  const struct {
    int Node;
    const char* Message;  // empty: made obsolete
  } obsolete[] = {{AskAmount, nextNode}, {AskAccount, initial}, {CheckPower, nextNode}, {ConfirmPayment, nextNode}};
  for (const auto& o : obsolete) {
    SCOPED_TRACE(o.Node);
    Select(tool, tool->FindTreeEntry(NodeClass, o.Node, 1));
    Shown.clear();
    Click(tool, Window->btnRecycle);
    EXPECT_EQ(Shown, QStringList({QString::fromLatin1(o.Message)}));
    EXPECT_FALSE(dm->IsObsolete(NodeClass, o.Node));
  }
  // Amount Given leads to Confirm Payment; without it that node goes, with its chain, and the first node stays initial.
  ASSERT_TRUE(dm->LockObject(ChainClass, AmountGiven));
  ASSERT_TRUE(ScriptList()->FindNodeChain(AmountGiven)->SetNextNode(0));
  Select(tool, tool->FindTreeEntry(NodeClass, ConfirmPayment, 1));
  Shown.clear();
  Click(tool, Window->btnRecycle);
  EXPECT_TRUE(Shown.isEmpty()) << Shown.join(u'|').toStdString();
  EXPECT_TRUE(dm->IsObsolete(NodeClass, ConfirmPayment));
  EXPECT_TRUE(dm->IsObsolete(ChainClass, StartAgain));
  EXPECT_EQ(ScriptList()->FindScript(BillingEnquiry)->GetInitialNode(), AskAccount);
  EXPECT_NE(tool->FindTreeEntry(NodeClass, ConfirmPayment, 2), nullptr);

  // A whole script goes obsolete; its nodes cannot come back alone, the script brings them all.
  Select(tool, tool->FindTreeEntry(ScriptClass, FaultReport, 1));
  Click(tool, Window->btnRecycle);
  for (int key : {DescribeFault, CheckPower, BookEngineer}) EXPECT_TRUE(dm->IsObsolete(NodeClass, key)) << key;
  for (int key : {FaultDescribed, PowerOn, PowerOff, BackToStart}) EXPECT_TRUE(dm->IsObsolete(ChainClass, key)) << key;
  EXPECT_TRUE(dm->IsObsolete(ScriptClass, FaultReport));
  EXPECT_EQ(tool->FindTreeEntry(ScriptClass, FaultReport, 1), nullptr);
  Select(tool, tool->FindTreeEntry(NodeClass, CheckPower, 2));
  Shown.clear();
  Click(tool, Window->btnRecycle);
  EXPECT_EQ(Shown, QStringList({"Cannot restore node, parent script is Obsolete."}));
  EXPECT_TRUE(dm->IsObsolete(NodeClass, CheckPower));
  Select(tool, tool->FindTreeEntry(ScriptClass, FaultReport, 2));
  Click(tool, Window->btnRecycle);
  EXPECT_FALSE(dm->IsObsolete(ScriptClass, FaultReport));
  for (int key : {DescribeFault, CheckPower, BookEngineer}) EXPECT_FALSE(dm->IsObsolete(NodeClass, key)) << key;
  // Every obsolete chain of a restored node comes back, the one retired before it too.
  for (int key : {FaultDescribed, PowerOn, PowerOff, BackToStart, RetiredRoute})
    EXPECT_FALSE(dm->IsObsolete(ChainClass, key)) << key;
  EXPECT_EQ(dm->GetObjDblVal(NodeClass, CheckPower, fkNodeObsoleteDate), NoObsoleteDateValue);

  // Undo: a created node that is the initial one, or that a chain leads to, stays; a changed initial node is undone.
  YesAnswer = mrYes;
  Select(tool, tool->FindTreeEntry(ScriptClass, FaultReport, 1));
  tool->tvCurrent->setFocus();
  Click(tool, Window->btnNew);
  EndLabelEdit();
  const int created = tool->CurrentScript()->Key();
  const int createdNode = tool->CurrentScript()->GetNode(0)->Key();
  tool->btnNewNode->click();
  QApplication::processEvents();
  EndLabelEdit();
  const int secondNode = ScriptList()->FindScript(created)->GetNode(1)->Key();
  ASSERT_TRUE(ScriptList()->FindNode(createdNode)->GetNodeChain(0)->SetNextNode(secondNode));
  const struct {
    int Node;
    const char* Message;
  } undos[] = {{createdNode, "This node cannot be undone as it is the Initial Node of the Script"},
               {secondNode, "This node cannot be undone as it is referenced as a Next Node"}};
  for (const auto& u : undos) {
    SCOPED_TRACE(u.Node);
    Select(tool, tool->FindTreeEntry(NodeClass, u.Node, 1));
    Shown.clear();
    Click(tool, Window->btnUndo);
    EXPECT_EQ(Shown.size(), 2);
    EXPECT_EQ(Shown.value(1), QString::fromLatin1(u.Message));
    EXPECT_NE(ScriptList()->FindNode(u.Node), nullptr);
  }
  ASSERT_TRUE(dm->LockObject(NodeClass, AskAccount));
  ASSERT_TRUE(dm->SetObjVal(NodeClass, AskAccount, fkNodeDescription, 0, QStringLiteral("Changed")));
  Select(tool, tool->FindTreeEntry(NodeClass, AskAccount, 1));
  Click(tool, Window->btnUndo);
  EXPECT_FALSE(dm->IsModified(NodeClass, AskAccount));
  EXPECT_EQ(tool->edtNodeDesc->Text(), QStringLiteral("Question: Ask Account"));
  // The created script goes whole.
  Select(tool, tool->FindTreeEntry(ScriptClass, created, 1));
  Click(tool, Window->btnUndo);
  EXPECT_EQ(ScriptList()->FindScript(created), nullptr);
  EXPECT_EQ(ScriptList()->FindNode(secondNode), nullptr);
  EXPECT_EQ(tool->FindTreeEntry(ScriptClass, created, 0), nullptr);
  ExpectModelMatchesDataManager(ScriptList());
}

// Suites of their own, so that what they save does not reach the other tests' server.
class ScriptingRenameTest : public ScriptingCommandsTest {};
class ScriptingHeldScriptTest : public ScriptingCommandsTest {};

// A rename in the tree shows the new name in the name field, so that a later
// edit of the field starts from it (slip: the field keeps the old name and
// the edit writes it back); the save is read back by another session.
TEST_F(ScriptingRenameTest, ARenameInTheTreeShowsInTheNameFieldAndALaterEditThereKeepsIt) {
  TfrmScripting* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  const struct {
    const char* Name;
    int Class, Key, Fact;
    TQvEdit* Field;
    const char* Renamed;
  } cases[] = {
      {"a script", ScriptClass, FaultReport, fkScriptName, tool->edtName, "Fault Call"},
      {"a node", NodeClass, CheckPower, fkNodeName, tool->edtNodeName, "Check Mains"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Select(tool, tool->FindTreeEntry(c.Class, c.Key, 1));
    Click(tool, Window->btnRename);
    ASSERT_TRUE(tool->tvCurrent->IsEditing());
    QWidget* editor = QApplication::focusWidget();
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, QString::fromLatin1(c.Renamed));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_EQ(NameOf(c.Class, c.Key), QString::fromLatin1(c.Renamed));
    EXPECT_EQ(c.Field->Text(), QString::fromLatin1(c.Renamed));
    // An edit of the field appends to the name it shows.
    c.Field->setFocus();
    QApplication::processEvents();
    QTest::keyClick(c.Field, Qt::Key_End);
    QTest::keyClicks(c.Field, QStringLiteral(" now"));
    tool->tvCurrent->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(NameOf(c.Class, c.Key), QString::fromLatin1(c.Renamed) + QStringLiteral(" now"));
  }
  Window->btnCommit->click();
  ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString();
  for (const auto& c : cases)
    EXPECT_EQ(ReadBack(c.Class, c.Key, c.Fact), std::string(c.Renamed) + " now") << c.Name;
}

// Make Obsolete of a node whose script names another initial node changes
// the script too; while another session holds the script nothing changes
// (slip: the node goes obsolete and stays the initial one), and a save
// beside it stores the initial node current.
TEST_F(ScriptingHeldScriptTest, MakeObsoleteOfANodeWhileAnotherSessionHoldsItsScriptChangesNothing) {
  using W = WireSession;
  AddUser(FServer->DbFile(), "holder", 1);
  WireSession holder;
  std::string error;
  ASSERT_TRUE(holder.Login(*FServer, "holder", error)) << error;
  // The holder makes Confirm Payment the initial node, and keeps the script.
  ASSERT_TRUE(holder.CommitDefine(ScriptClass, BillingEnquiry, "KVO_DefineFBEx",
                                  {{2, W::Int(1)}, {3, W::Ints({ScriptClass})}, {4, W::Ints({BillingEnquiry})},
                                   {5, W::Ints({0})}, {6, W::Int(1)}, {7, W::Ints({1})}, {8, W::Ints({fkInitialNode})},
                                   {9, W::Ints({0})}, {10, W::Ints({ConfirmPayment})}, {11, W::Texts({""})},
                                   {12, W::Reals({0})}},
                                  &error))
      << error;
  ASSERT_EQ(holder.Call("KVO_LockObject", {W::Int(holder.OperatorId), W::Int(ScriptClass), W::Int(BillingEnquiry)},
                        nullptr),
            0)
      << holder.ErrorText();

  TfrmScripting* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  TRDataMan* dm = DM();
  ASSERT_EQ(ScriptList()->FindScript(BillingEnquiry)->GetInitialNode(), ConfirmPayment);
  // No chain leads to Confirm Payment any more.
  Select(tool, tool->FindTreeEntry(NodeClass, AskAmount, 1));
  ASSERT_TRUE(dm->LockObject(ChainClass, AmountGiven));
  ASSERT_TRUE(ScriptList()->FindNodeChain(AmountGiven)->SetNextNode(0));
  Select(tool, tool->FindTreeEntry(NodeClass, ConfirmPayment, 1));
  Shown.clear();
  Click(tool, Window->btnRecycle);
  EXPECT_FALSE(Shown.isEmpty()) << "the refused lock is said";
  EXPECT_FALSE(dm->IsObsolete(NodeClass, ConfirmPayment));
  EXPECT_FALSE(dm->IsModified(NodeClass, ConfirmPayment));
  EXPECT_FALSE(dm->IsObsolete(ChainClass, StartAgain));
  EXPECT_EQ(ScriptList()->FindScript(BillingEnquiry)->GetInitialNode(), ConfirmPayment);
  EXPECT_NE(tool->FindTreeEntry(NodeClass, ConfirmPayment, 1), nullptr);

  Window->btnCommit->click();
  ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString();
  EXPECT_EQ(ReadBack(ScriptClass, BillingEnquiry, fkInitialNode), std::to_string(ConfirmPayment));
  // The current nodes as the holder reads them.
  std::vector<nqw::wire::Value> out;
  ASSERT_EQ(holder.Call("KVO_GetFactBased",
                        W::Inputs("KVO_GetFactBased", {{1, W::Int(holder.SessionId)}, {2, W::Int(2)},
                                                       {3, W::Int(NodeClass)}, {7, W::Int(1)},
                                                       {8, W::Ints({fkNodeName})}}),
                        &out, &error),
            0)
      << error;
  std::set<int> current;
  for (size_t i = 0; out.size() > 3 && i < out.at(3).Size(); ++i) current.insert(out.at(3).At(i).Int());
  EXPECT_TRUE(current.count(AskAccount)) << "the read found the nodes";
  EXPECT_TRUE(current.count(ConfirmPayment)) << "the initial node stays current";
  holder.Logout();
}

// Each command walked on a script, node and chain another session holds:
// every one is refused before it changes anything, and a save beside them
// stores nothing of them.
TEST_F(ScriptingHeldScriptTest, EveryCommandOnObjectsAnotherSessionHoldsIsRefusedAndNothingOfItIsSaved) {
  using W = WireSession;
  AddUser(FServer->DbFile(), "keeper", 1);
  WireSession holder;
  std::string error;
  ASSERT_TRUE(holder.Login(*FServer, "keeper", error)) << error;
  for (const auto& [cls, key] :
       {std::pair{ScriptClass, FaultReport}, std::pair{NodeClass, CheckPower}, std::pair{ChainClass, PowerOn}})
    ASSERT_EQ(holder.Call("KVO_LockObject", {W::Int(holder.OperatorId), W::Int(cls), W::Int(key)}, nullptr), 0)
        << holder.ErrorText();
  TfrmScripting* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  TRDataMan* dm = DM();
  auto leave = [&](TQvEdit* edit, const QString& text) {
    edit->setFocus();
    QApplication::processEvents();
    edit->SetText(text);
    tool->tvCurrent->setFocus();
    QApplication::processEvents();
  };
  const struct {
    const char* Name;
    int Class, Key;
    std::function<void()> Step;
  } cases[] = {
      {"the script's description", ScriptClass, FaultReport, [&] { leave(tool->edtDesc, QStringLiteral("Held")); }},
      {"the node's description", NodeClass, CheckPower, [&] { leave(tool->edtNodeDesc, QStringLiteral("Held")); }},
      {"Rename of the script", ScriptClass, FaultReport, [&] { Click(tool, Window->btnRename); }},
      {"Make Obsolete of the script", ScriptClass, FaultReport, [&] { Click(tool, Window->btnRecycle); }},
  };
  const std::vector<int> nodes = NodeKeys(ScriptList()->FindScript(FaultReport));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Select(tool, tool->FindTreeEntry(c.Class, c.Key, 1));
    Shown.clear();
    c.Step();
    EXPECT_FALSE(tool->tvCurrent->IsEditing());
    for (const auto& [cls, key] :
         {std::pair{ScriptClass, FaultReport}, std::pair{NodeClass, CheckPower}, std::pair{ChainClass, PowerOn}}) {
      EXPECT_FALSE(dm->IsModified(cls, key)) << cls << "/" << key;
      EXPECT_FALSE(dm->IsObsolete(cls, key)) << cls << "/" << key;
    }
    EXPECT_EQ(NodeKeys(ScriptList()->FindScript(FaultReport)), nodes);
  }
  Select(tool, tool->FindTreeEntry(ScriptClass, BillingEnquiry, 1));
  leave(tool->edtDesc, QStringLiteral("Saved beside the held one"));
  Window->btnCommit->click();
  ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString();
  EXPECT_EQ(ReadBack(ScriptClass, BillingEnquiry, fkScriptDescription), "Saved beside the held one");
  EXPECT_NE(ReadBack(ScriptClass, FaultReport, fkScriptDescription), "Held");
  EXPECT_NE(ReadBack(NodeClass, CheckPower, fkNodeDescription), "Held");
  holder.Logout();
}

class ScriptingRefreshTest : public ScriptingCommandsTest {};

// Refresh reads the scripts again from the server: a copied script with its
// nodes and chains, a node pasted into another script and an edited
// description not yet saved stay as they were (slip: the reload drops or
// overwrites them while Save still sends them), and Save stores each as
// shown, read back by another session; an edit of a script another session
// holds is refused and nothing of it is stored.
TEST_F(ScriptingRefreshTest, RefreshKeepsWhatIsPendingAndSaveStoresAsShownButNothingOfAHeldScript) {
  using W = WireSession;
  AddUser(FServer->DbFile(), "keeper", 1);
  WireSession holder;
  std::string error;
  ASSERT_TRUE(holder.Login(*FServer, "keeper", error)) << error;
  ASSERT_EQ(holder.Call("KVO_LockObject", {W::Int(holder.OperatorId), W::Int(ScriptClass), W::Int(FaultReport)},
                        nullptr),
            0)
      << holder.ErrorText();
  TfrmScripting* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  auto leave = [&](TQvEdit* edit, const QString& text) {
    edit->setFocus();
    QApplication::processEvents();
    edit->SetText(text);
    tool->tvCurrent->setFocus();
    QApplication::processEvents();
  };
  // A copy of the held script is allowed: it reads the script only.
  Select(tool, tool->FindTreeEntry(ScriptClass, FaultReport, 1));
  Click(tool, Window->btnCopy);
  const int copyKey = tool->CurrentScript()->Key();
  ASSERT_NE(copyKey, FaultReport);
  Select(tool, tool->FindTreeEntry(NodeClass, AskAmount, 1));
  Click(tool, Window->btnCopy);
  Select(tool, tool->FindTreeEntry(ScriptClass, BillingEnquiry, 1));
  Click(tool, Window->btnPaste);
  const int pasted = NodeKeys(ScriptList()->FindScript(BillingEnquiry)).back();
  Select(tool, tool->FindTreeEntry(NodeClass, AskAccount, 1));
  leave(tool->edtNodeDesc, QStringLiteral("Refreshed description"));
  Select(tool, tool->FindTreeEntry(ScriptClass, FaultReport, 1));
  Shown.clear();
  leave(tool->edtDesc, QStringLiteral("Held"));
  EXPECT_FALSE(Shown.isEmpty()) << "the refused lock is said";

  const QString pastedName = ScriptList()->FindNode(pasted)->Name();
  ASSERT_TRUE(pastedName.startsWith(QStringLiteral("Copy of Ask Amount"))) << pastedName.toStdString();
  const struct {
    const char* Name;
    int Class, Key, Fact;
    QString Value;
    int Parent;  // the script the entry stands under, or 0 for a script
  } cases[] = {
      {"the copied script", ScriptClass, copyKey, fkScriptName, QStringLiteral("Copy of Fault Report"), 0},
      {"the pasted node", NodeClass, pasted, fkNodeName, pastedName, BillingEnquiry},
      {"the edited node", NodeClass, AskAccount, fkNodeDescription, QStringLiteral("Refreshed description"),
       BillingEnquiry},
      {"the held script", ScriptClass, FaultReport, fkScriptDescription,
       QString::fromStdString(ReadBack(ScriptClass, FaultReport, fkScriptDescription)), 0},
  };
  const QStringList copyShape = Shape(copyKey), billingShape = Shape(BillingEnquiry);
  ASSERT_EQ(copyShape.size(), 3);

  Select(tool, tool->FindTreeEntry(NodeClass, AskAccount, 1));  // the edited node is the one shown
  Window->btnRefresh->click();
  QApplication::processEvents();
  EXPECT_EQ(tool->edtNodeDesc->Text(), QStringLiteral("Refreshed description"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TTreeNode* entry = tool->FindTreeEntry(c.Class, c.Key, 1);
    ASSERT_NE(entry, nullptr) << "Refresh dropped it from the tree";
    if (c.Parent) EXPECT_EQ(entry->Parent(), tool->FindTreeEntry(ScriptClass, c.Parent, 1));
    QString value;
    DM()->GetObjStrVal(c.Class, c.Key, c.Fact, value);
    EXPECT_EQ(value, c.Value);
  }
  EXPECT_EQ(Shape(copyKey), copyShape);
  EXPECT_EQ(Shape(BillingEnquiry), billingShape);
  EXPECT_FALSE(DM()->IsModified(ScriptClass, FaultReport));

  Window->btnCommit->click();
  QApplication::processEvents();
  ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString();
  for (const auto& c : cases)
    EXPECT_EQ(QString::fromStdString(ReadBack(c.Class, c.Key, c.Fact)), c.Value) << c.Name;
  // The copy's nodes and the pasted node's chain are stored with them.
  const TRAdminScript* copy = ScriptList()->FindScript(copyKey);
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(copy->NodeCount(), 3);
  for (int i = 0; i < copy->NodeCount(); ++i)
    EXPECT_EQ(QString::fromStdString(ReadBack(NodeClass, copy->GetNode(i)->Key(), fkNodeName)),
              copy->GetNode(i)->Name());
  ASSERT_EQ(ScriptList()->FindNode(pasted)->NodeChainCount(), 1);
  EXPECT_EQ(ReadBack(ChainClass, ScriptList()->FindNode(pasted)->GetNodeChain(0)->Key(), fkNextNode),
            std::to_string(ConfirmPayment));
  holder.Logout();
}

// Refresh with a node shown reads its script and chains again; an edit of
// that script not saved yet stays (slip: the forced read overwrites the
// local copies of what is not the shown object itself).
TEST_F(ScriptingRefreshTest, RefreshWithANodeShownKeepsItsScriptsPendingEdit) {
  TfrmScripting* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  Select(tool, tool->FindTreeEntry(ScriptClass, FaultReport, 1));
  tool->edtDesc->setFocus();
  QApplication::processEvents();
  tool->edtDesc->SetText(QStringLiteral("Caf\u00e9 pending"));
  Select(tool, tool->FindTreeEntry(NodeClass, CheckPower, 1));
  ASSERT_TRUE(DM()->IsModified(ScriptClass, FaultReport));
  Window->btnRefresh->click();
  QApplication::processEvents();
  QString description;
  DM()->GetObjStrVal(ScriptClass, FaultReport, fkScriptDescription, description);
  EXPECT_EQ(description, QStringLiteral("Caf\u00e9 pending"));
  EXPECT_EQ(tool->edtDesc->Text(), QStringLiteral("Caf\u00e9 pending"));
}


class ScriptingCommandStepTest : public ScriptingCommandsTest {
 protected:
  // Whether a session of its own can take the object's lock now (given back at once).
  bool FreeOnServer(int classKey, int key) const {
    using W = WireSession;
    WireSession other;
    std::string error;
    if (!other.Login(*FServer, "reader", error)) return false;
    const bool free =
        other.Call("KVO_LockObject", {W::Int(other.OperatorId), W::Int(classKey), W::Int(key)}, nullptr) == 0;
    other.Logout();
    return free;
  }
  // The values of the facts as another session reads them, one "class/key/fact=value" a line.
  std::string ReadAll(const std::vector<std::tuple<int, int, int>>& facts) {
    std::string text;
    for (const auto& [cls, key, fact] : facts)
      text += std::to_string(cls) + '/' + std::to_string(key) + '/' + std::to_string(fact) + '=' +
              ReadBack(cls, key, fact) + '\n';
    return text;
  }
};

// Make Obsolete of a script while another session holds the last node's
// chain: nothing changes, and the locks of the nodes and chains before it
// are given back (slip: they stay held by this session, so the other
// session cannot take them until this one saves or cancels).
TEST_F(ScriptingCommandStepTest, ARefusedMakeObsoleteOfAScriptKeepsNoLockOfItsNodesOrChains) {
  using W = WireSession;
  AddUser(FServer->DbFile(), "holder", 1);
  WireSession holder;
  std::string error;
  ASSERT_TRUE(holder.Login(*FServer, "holder", error)) << error;
  ASSERT_EQ(holder.Call("KVO_LockObject", {W::Int(holder.OperatorId), W::Int(ChainClass), W::Int(BackToStart)}, nullptr),
            0)
      << holder.ErrorText();
  TfrmScripting* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  Select(tool, tool->FindTreeEntry(ScriptClass, FaultReport, 1));
  Shown.clear();
  Click(tool, Window->btnRecycle);
  EXPECT_TRUE(Shown.join(u'|').contains(QStringLiteral("The object %1 of class %2 is locked by holder.")
                                            .arg(BackToStart)
                                            .arg(ChainClass)))
      << Shown.join(u'|').toStdString();
  const std::pair<int, int> objects[] = {{ScriptClass, FaultReport}, {NodeClass, DescribeFault}, {NodeClass, CheckPower},
                                         {NodeClass, BookEngineer},  {ChainClass, FaultDescribed}, {ChainClass, PowerOn},
                                         {ChainClass, RetiredRoute}, {ChainClass, PowerOff}};
  for (const auto& [cls, key] : objects) {
    EXPECT_FALSE(DM()->IsModified(cls, key)) << cls << '/' << key;
    EXPECT_FALSE(DM()->IsLocked(cls, key)) << cls << '/' << key;
    EXPECT_TRUE(FreeOnServer(cls, key)) << "left locked: " << cls << '/' << key;
  }
  EXPECT_NE(tool->FindTreeEntry(ScriptClass, FaultReport, 1), nullptr);
  holder.Logout();
}

// Undo of any object a command changed takes the whole command back: a
// script made obsolete with its nodes and chains, undone from one of its
// nodes; a node made obsolete that changed its script's initial node, undone
// from the node. Slip: Undo reloads only the selected object (and its
// chains), so the rest stays changed and Save stores it. After Undo the
// trees show every object where it stood, and a second session reads back
// after Save what was stored before.
TEST_F(ScriptingCommandStepTest, UndoOfOneObjectTakesTheWholeCommandBack) {
  using W = WireSession;
  // Confirm Payment is the stored initial node of Billing Enquiry, though not its first.
  {
    WireSession other;
    std::string error;
    ASSERT_TRUE(other.Login(*FServer, "reader", error)) << error;
    ASSERT_TRUE(other.CommitDefine(ScriptClass, BillingEnquiry, "KVO_DefineFBEx",
                                   {{2, W::Int(1)}, {3, W::Ints({ScriptClass})}, {4, W::Ints({BillingEnquiry})},
                                    {5, W::Ints({0})}, {6, W::Int(1)}, {7, W::Ints({1})},
                                    {8, W::Ints({fkInitialNode})}, {9, W::Ints({0})}, {10, W::Ints({ConfirmPayment})},
                                    {11, W::Texts({""})}, {12, W::Reals({0})}},
                                   &error))
        << error;
    other.Logout();
  }
  TfrmScripting* tool = Open();
  ASSERT_NE(tool, nullptr);
  YesAnswer = mrYes;  // Undo asks first
  const struct {
    const char* Name;
    std::function<void()> Prepare;
    int Class, Key;        // made obsolete
    int UndoClass, UndoKey;  // selected on the Obsolete page for Undo
    std::vector<std::tuple<int, int, int>> Facts;
  } cases[] = {
      {"a script with its nodes, undone from a node", [] {}, ScriptClass, FaultReport, NodeClass, BookEngineer,
       {{ScriptClass, FaultReport, fkScriptObsoleteDate},
        {NodeClass, DescribeFault, fkNodeObsoleteDate},
        {NodeClass, CheckPower, fkNodeObsoleteDate},
        {NodeClass, BookEngineer, fkNodeObsoleteDate},
        {ChainClass, FaultDescribed, fkChainObsoleteDate},
        {ChainClass, PowerOn, fkChainObsoleteDate},
        {ChainClass, BackToStart, fkChainObsoleteDate},
        {ChainClass, PowerOff, fkChainObsoleteDate}}},
      {"a node that changed its script's initial node",
       [&] {
         // No chain leads to Confirm Payment any more.
         ASSERT_TRUE(DM()->LockObject(ChainClass, AmountGiven));
         ASSERT_TRUE(ScriptList()->FindNodeChain(AmountGiven)->SetNextNode(0));
       },
       NodeClass, ConfirmPayment, NodeClass, ConfirmPayment,
       {{ScriptClass, BillingEnquiry, fkInitialNode},
        {NodeClass, ConfirmPayment, fkNodeObsoleteDate},
        {ChainClass, StartAgain, fkChainObsoleteDate}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string before = ReadAll(c.Facts);
    Lock(tool);
    ASSERT_NO_FATAL_FAILURE(c.Prepare());
    Select(tool, tool->FindTreeEntry(c.Class, c.Key, 1));
    Click(tool, Window->btnRecycle);
    ASSERT_NE(tool->FindTreeEntry(c.UndoClass, c.UndoKey, 2), nullptr) << "made obsolete";
    Select(tool, tool->FindTreeEntry(c.UndoClass, c.UndoKey, 2));
    Click(tool, Window->btnUndo);
    for (const auto& [cls, key, fact] : c.Facts) {
      EXPECT_FALSE(DM()->IsModified(cls, key)) << cls << '/' << key;
      EXPECT_FALSE(DM()->IsObsolete(cls, key)) << cls << '/' << key;
      if (cls != ChainClass)
        EXPECT_NE(tool->FindTreeEntry(cls, key, 1), nullptr) << "current again: " << cls << '/' << key;
      // (A script stands in the Obsolete tree too while it has an obsolete node.)
      if (cls == NodeClass)
        EXPECT_EQ(tool->FindTreeEntry(cls, key, 2), nullptr) << "not obsolete: " << cls << '/' << key;
    }
    ExpectModelMatchesDataManager(ScriptList());
    Window->btnCommit->click();
    ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString();
    EXPECT_EQ(ReadAll(c.Facts), before);
  }
}



class ScriptingRefusedCopyTest : public ScriptingCommandsTest {};

// Copy of Fault Report makes the script, then each node with its chains (9
// objects); when the server refuses the key of any of them, what the copy
// made before goes again (slip: a script with some of its nodes, or a node
// without some of its chains, stays to be saved), and the user is told.
// Likewise a node pasted into another script.
TEST_F(ScriptingRefusedCopyTest, ACopyRefusedPartWayLeavesNothingBehind) {
  TfrmScripting* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  TRAdminScriptList* model = ScriptList();
  const int counts[] = {model->ScriptCount(), model->NodeCount(), model->NodeChainCount()};
  const struct {
    const char* Name;
    int Copied, Target;  // Target 0: the script copied at once
    int Made;            // objects made before the refused key
  } cases[] = {{"the script's key", FaultReport, 0, 0},       {"the first node's key", FaultReport, 0, 1},
               {"the first node's chain", FaultReport, 0, 2}, {"the last chain", FaultReport, 0, 8},
               {"a pasted node's second chain", CheckPower, BillingEnquiry, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Select(tool, tool->FindTreeEntry(c.Target ? NodeClass : ScriptClass, c.Copied, 1));
    Shown.clear();
    if (c.Target) {
      Click(tool, Window->btnCopy);
      Select(tool, tool->FindTreeEntry(ScriptClass, c.Target, 1));
    }
    {
      RefuseNewKeyAfter refuse(c.Made, ScriptClass, ChainClass);
      Click(tool, c.Target ? Window->btnPaste : Window->btnCopy);
    }
    EXPECT_TRUE(Shown.join(u'|').contains(QStringLiteral("No new keys today"))) << Shown.join(u'|').toStdString();
    EXPECT_EQ(model->ScriptCount(), counts[0]);
    EXPECT_EQ(model->NodeCount(), counts[1]);
    EXPECT_EQ(model->NodeChainCount(), counts[2]);
    for (TTreeNode* entry = tool->tvCurrent->Items().GetFirstNode(); entry; entry = entry->GetNext())
      EXPECT_FALSE(entry->Text().startsWith(QStringLiteral("Copy of"))) << entry->Text().toStdString();
  }
  ExpectModelMatchesDataManager(model);
  Window->btnCommit->click();
  ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString();
}

}  // namespace
}  // namespace scriptingtest
