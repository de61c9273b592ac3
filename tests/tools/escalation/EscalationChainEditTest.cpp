// Edits that change a policy's chain, then Undo, Refresh and Save, each on a
// server of its own: the head removed, another member made the head and
// taken back, a new row with only a priority kept by a Refresh, and the
// commands walked while another session holds a member. A second session
// reads back what Save stored.
#include <QKeyEvent>
#include <QTest>

#include "src/toolkit/ToolCommands.h"
#include "tools/escalation/EscalationFixture.h"

namespace escalationtest {
namespace {

using namespace esc;

class EscalationChainEditTest : public EscalationTest {
 protected:
  static int Head(const std::map<int32_t, std::string>& facts) {
    auto it = facts.find(HeadFact);
    return it == facts.end() || it->second.empty() ? 0 : std::stoi(it->second);
  }
  void Commit() {
    Window->btnCommit->click();
    QApplication::processEvents();
  }
};

// Slip: the policy looked up by the removed head's key, so nothing is put in
// order and Save stores the other members without a head.
TEST_F(EscalationChainEditTest, RemovingTheHeadMakesTheNextMemberTheHeadUnderThePolicyName) {
  E* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, Standard));
  ASSERT_NO_FATAL_FAILURE(CellOf(tool, E::colPeriod, Standard));
  tool->ControlRecycling();
  EXPECT_EQ(RowKeys(tool), QList<int>({Standard1, Standard2}));
  EXPECT_EQ(tool->GetObjectKey(), Standard1);
  EXPECT_EQ(tool->edtEscName->Text(), QStringLiteral("Standard"));
  EXPECT_EQ(Texts(tool->tvCurrent).count(QStringLiteral("Standard")), 1);
  Focus(tool->tvCurrent);
  Shown.clear();
  Commit();
  ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString();
  const auto head = ReadBack(Standard1);
  EXPECT_EQ(Head(head), 1);
  EXPECT_EQ(head.at(NameFact), "Standard");
  EXPECT_EQ(head.at(DisplayNameFact), "Standard");
  EXPECT_EQ(StoredChain(Standard1), QList<int>({Standard1, Standard2}));
  EXPECT_EQ(ReadBack(Standard2).at(NameFact), "Standard_1");
  const auto removed = ReadBack(Standard);
  EXPECT_EQ(Head(removed), 0);
  EXPECT_NE(removed.at(NameFact), "Standard");
  // The tool, reloaded after the save, lists the policy once under its name.
  Activate(tool);
  EXPECT_EQ(Texts(tool->tvCurrent).count(QStringLiteral("Standard")), 1);
  ASSERT_NO_FATAL_FAILURE(Select(tool, Standard1));
  EXPECT_EQ(RowKeys(tool), QList<int>({Standard1, Standard2}));
}

class EscalationUndoTest : public EscalationChainEditTest {};

// Two edits that give the policy another head, each taken back by Undo.
// Slips: the node left standing for the new head (the tree lists the policy
// twice), or for a created member that Undo deleted (no policy found).
TEST_F(EscalationUndoTest, UndoAfterAnotherMemberHeadedThePolicyLeavesOneNodeForTheStoredHead) {
  E* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  const QStringList trees = Texts(tool->tvCurrent);
  const struct {
    const char* Edit;
    bool NewRow;  // the head is a row added by the edit, else the stored member 102
  } edits[] = {{"a stored member made Before Due 2d", false}, {"a new row of Before Due 3d", true}};
  for (const auto& e : edits) {
    SCOPED_TRACE(e.Edit);
    ASSERT_NO_FATAL_FAILURE(Select(tool, Standard));
    int member = Standard1;
    if (e.NewRow) {
      tool->btnAddEsc->click();
      QApplication::processEvents();
      member = tool->Model().FindPolicy(Standard)->Members.last()->Key;
    }
    ASSERT_NO_FATAL_FAILURE(ChooseIn(tool, E::colTiming, member, tool->cmbEscTiming, BeforeDue));
    TypePeriod(tool, member, e.NewRow ? QStringLiteral("3d") : QStringLiteral("2d"));
    ASSERT_EQ(tool->GetObjectKey(), member);
    ASSERT_EQ(Name(member), QStringLiteral("Standard"));
    tool->Undo();
    EXPECT_EQ(Texts(tool->tvCurrent), trees);
    EXPECT_EQ(tool->GetObjectKey(), Standard);
    ASSERT_NE(tool->tvCurrent->Selected(), nullptr);
    EXPECT_EQ(int(tool->tvCurrent->Selected()->Data()), Standard);
    EXPECT_EQ(RowKeys(tool), QList<int>({Standard, Standard1, Standard2}));
    EXPECT_EQ(Name(Standard), QStringLiteral("Standard"));
    if (!e.NewRow) {
      // The timing chosen changed the stored member alone, before its period
      // ordered the chain anew: the user's edit, which Undo of that command
      // keeps and the next Undo, finding no command left, drops.
      EXPECT_EQ(Period(Standard1), -1);
      tool->Undo();
    }
    EXPECT_EQ(Period(Standard1), 1);
    if (e.NewRow) EXPECT_TRUE(DM->ObjNotFound(Esc, member));
  }
  // What is saved afterwards is the stored chain with one edit of the user's.
  ASSERT_NO_FATAL_FAILURE(Select(tool, Standard));
  Focus(tool->edtEscDesc);
  tool->edtEscDesc->SetText(QStringLiteral("After undo"));
  Focus(tool->tvCurrent);
  Shown.clear();
  Commit();
  ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString();
  EXPECT_EQ(StoredChain(Standard), QList<int>({Standard, Standard1, Standard2}));
  EXPECT_EQ(Head(ReadBack(Standard)), 1);
  EXPECT_EQ(Head(ReadBack(Standard1)), 0);
  EXPECT_EQ(ReadBack(Standard1).at(NameFact), "Standard_1");
  EXPECT_EQ(ReadBack(Standard1).at(DescriptionFact), "After undo");
  EXPECT_EQ(std::stod(ReadBack(Standard1).at(PeriodFact)), 1.0);
}

class EscalationUndoKeepsLaterEditTest : public EscalationChainEditTest {};

// A new member (a command over the policy), completed with a timing and a
// period that order the chain anew, then the policy's description typed key
// by key (the user's edit, which the tool writes to every member) and a
// member's priority chosen. Undo of the new member takes back the member and
// the chain it headed; the typing stays however many members it was written
// to, and Save stores it. Slips: a write of several members counted as a
// command, so Undo of the new member took the description back with it; the
// lock an edit took recorded as a command of the policy's.
TEST_F(EscalationUndoKeepsLaterEditTest, UndoOfANewMemberKeepsTheDescriptionTypedAfterIt) {
  E* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, Standard));
  const auto typeAsUser = [&](TEdit* edit, const QString& text) {
    Focus(edit);
    edit->selectAll();
    for (const QChar c : text) {
      QTest::keyClicks(edit, QString(c));
      QApplication::processEvents();
    }
    Focus(tool->tvCurrent);
  };
  const auto str = [&](int key, int fact) {
    QString text;
    DM->GetObjStrVal(Esc, key, fact, text);
    return text;
  };
  tool->btnAddEsc->click();
  QApplication::processEvents();
  const int member = tool->Model().FindPolicy(Standard)->Members.last()->Key;
  ASSERT_NO_FATAL_FAILURE(ChooseIn(tool, E::colTiming, member, tool->cmbEscTiming, BeforeDue));
  TypePeriod(tool, member, QStringLiteral("3d"));
  const QString typed = QStringLiteral("Every member, typed");
  typeAsUser(tool->edtEscDesc, typed);
  for (int key : {member, Standard, Standard1, Standard2}) ASSERT_EQ(str(key, DescriptionFact), typed) << key;
  ASSERT_NO_FATAL_FAILURE(ChooseIn(tool, E::colPriority, Standard1, tool->cmbEscPriority, QStringLiteral("Low")));
  ASSERT_EQ(DM->GetObjIntVal(Esc, Standard1, PriorityFact), Low);
  tool->Undo();
  EXPECT_TRUE(DM->ObjNotFound(Esc, member)) << "the new member went with its command";
  for (int key : {Standard, Standard1, Standard2}) EXPECT_EQ(str(key, DescriptionFact), typed) << key;
  EXPECT_EQ(DM->GetObjIntVal(Esc, Standard1, PriorityFact), Low);
  EXPECT_EQ(RowKeys(tool), QList<int>({Standard, Standard1, Standard2}));
  Shown.clear();
  Commit();
  ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString();
  for (int key : {Standard, Standard1, Standard2}) EXPECT_EQ(ReadBack(key).at(DescriptionFact), typed.toStdString()) << key;
  EXPECT_EQ(std::stoi(ReadBack(Standard1).at(PriorityFact)), Low);
  EXPECT_EQ(StoredChain(Standard), QList<int>({Standard, Standard1, Standard2}));
  EXPECT_EQ(Head(ReadBack(Standard)), 1);
}

class EscalationUndoElsewhereTest : public EscalationChainEditTest {};

// Undo on one policy takes back that policy's commands only. "Standard"
// loses its head 101 through the grid; Undo on "Call Back Policy" leaves
// that as it is: one "Standard" headed by 102, 101 obsolete, and Save stores
// that. Slip: Undo cancelling every changed record no chain holds, whichever
// policy it left, so 101 heads a second "Standard" sharing 102 and 103.
TEST_F(EscalationUndoElsewhereTest, UndoOnAnotherPolicyLeavesTheRemovedHeadRemoved) {
  E* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, Standard));
  ASSERT_NO_FATAL_FAILURE(CellOf(tool, E::colPeriod, Standard));
  tool->ControlRecycling();
  ASSERT_EQ(RowKeys(tool), QList<int>({Standard1, Standard2}));
  ASSERT_NO_FATAL_FAILURE(Select(tool, CallBack));
  Focus(tool->tvCurrent);
  tool->Undo();
  EXPECT_TRUE(DM->IsObsolete(Esc, Standard));
  EXPECT_EQ(Texts(tool->tvCurrent).count(QStringLiteral("Standard")), 1);
  EXPECT_EQ(Texts(tool->tvCurrent).removeDuplicates(), 0) << Texts(tool->tvCurrent).join(u'|').toStdString();
  ASSERT_NO_FATAL_FAILURE(Select(tool, Standard1));
  EXPECT_EQ(RowKeys(tool), QList<int>({Standard1, Standard2}));
  Focus(tool->tvCurrent);
  Shown.clear();
  Commit();
  ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString();
  EXPECT_EQ(Head(ReadBack(Standard)), 0);
  EXPECT_EQ(Head(ReadBack(Standard1)), 1);
  EXPECT_EQ(ReadBack(Standard1).at(NameFact), "Standard");
  EXPECT_EQ(StoredChain(Standard1), QList<int>({Standard1, Standard2}));
  EXPECT_EQ(StoredChain(CallBack), QList<int>({CallBack}));
  EXPECT_NE(ReadBack(Standard).at(NameFact), "Standard");
}

class EscalationRefreshTest : public EscalationChainEditTest {};

// A new row that has only a priority: Refresh keeps it in its policy, and
// Save stores it linked into the chain. Slip: a new record that no member
// names next, which a reload drops from the grid while Save still stores it.
TEST_F(EscalationRefreshTest, ANewRowWithOnlyAPriorityIsKeptByRefreshAndSavedInTheChain) {
  E* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  QList<int> added;
  for (bool appendedByTheGrid : {false, true}) {
    SCOPED_TRACE(appendedByTheGrid ? "a row the grid appended" : "Add Escalation");
    ASSERT_NO_FATAL_FAILURE(Select(tool, Standard));
    const int rows = tool->grdEscalations->RowCount();
    int member = 0;
    if (appendedByTheGrid) {
      Cell(tool, E::colPriority, rows - 1);
      QTest::keyClick(tool->grdEscalations, Qt::Key_Down);
      QApplication::processEvents();
      ASSERT_EQ(tool->grdEscalations->RowCount(), rows + 1);
      Cell(tool, E::colPriority, rows);
      tool->grdEscalations->ShowColumnControl(E::colPriority);
      Focus(tool->cmbEscPriority);
      const int i = tool->cmbEscPriority->Items().IndexOf(QStringLiteral("Low"));
      tool->cmbEscPriority->SetItemIndex(i);
      emit tool->cmbEscPriority->activated(i);
      QApplication::processEvents();
      member = RowKeys(tool).value(rows - 1);
    } else {
      tool->btnAddEsc->click();
      QApplication::processEvents();
      member = RowKeys(tool).value(rows - 1);
      ASSERT_NO_FATAL_FAILURE(ChooseIn(tool, E::colPriority, member, tool->cmbEscPriority, QStringLiteral("Low")));
    }
    ASSERT_GT(member, 0);
    ASSERT_EQ(Ref(member, PriorityFact), Low);
    added << member;
    Focus(tool->tvCurrent);
    tool->RefreshDisplay();
    QApplication::processEvents();
    ASSERT_NO_FATAL_FAILURE(Select(tool, Standard));
    EXPECT_TRUE(RowKeys(tool).contains(member));
    EXPECT_TRUE(tool->Model().FindPolicy(Standard)->Contains(member));
  }
  // Save asks for their periods first, then stores both in the chain.
  Shown.clear();
  EXPECT_FALSE(tool->ValidateChanges());
  EXPECT_EQ(Shown, QStringList({"One or more Escalations have an invalid Period"}));
  TypePeriod(tool, added[0], QStringLiteral("3d"));
  TypePeriod(tool, added[1], QStringLiteral("4d"));
  Focus(tool->tvCurrent);
  Shown.clear();
  Commit();
  ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString();
  EXPECT_EQ(StoredChain(Standard), QList<int>({Standard, Standard1, added[0], added[1], Standard2}));
  for (int key : added) EXPECT_EQ(ReadBack(key).at(PriorityFact), std::to_string(Low)) << key;
}

class EscalationHeldTest : public EscalationChainEditTest {};

// The commands walked while another session holds a member of "Standard":
// whatever needs that lock is refused, changes nothing and keeps no lock of
// the other members; Undo and Refresh leave the held policy as stored; a Copy
// needs no lock of the source and is saved and read back. Nothing of "Standard" is stored.
TEST_F(EscalationHeldTest, CommandsOnAHeldPolicyWriteNothingAndACopyIsSavedWhole) {
  WireSession other;
  std::string error;
  ASSERT_TRUE(other.Login(*FServer, "reader", error)) << error;
  ASSERT_EQ(other.Call("KVO_LockObject", {WireSession::Int(other.OperatorId), WireSession::Int(Esc),
                                          WireSession::Int(Standard1)},
                       nullptr, &error),
            0)
      << error;
  E* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  auto untouched = [&] {
    for (int key : {Standard, Standard1, Standard2})
      if (DM->IsModified(Esc, key)) return false;
    return true;
  };
  const struct {
    const char* Command;
    std::function<void()> Run;
  } steps[] = {
      {"remove a row", [&] { CellOf(tool, E::colPeriod, Standard2); tool->ControlRecycling(); }},
      {"add a row", [&] { tool->btnAddEsc->click(); }},
      {"New in the grid", [&] { Cell(tool, E::colPeriod, 1); tool->New(); }},
      {"a period typed", [&] { TypePeriod(tool, Standard2, QStringLiteral("5d")); }},
      {"a priority chosen", [&] { ChooseIn(tool, E::colPriority, Standard2, tool->cmbEscPriority, QStringLiteral("Low")); }},
      {"the name typed", [&] {
         Focus(tool->edtEscName);
         tool->edtEscName->SetText(QStringLiteral("Held"));
         Focus(tool->edtObjKey);
       }},
      {"Make Obsolete", [&] { Focus(tool->tvCurrent); tool->ControlRecycling(); }},
      {"Undo", [&] { tool->Undo(); }},
      {"Refresh", [&] { tool->RefreshDisplay(); }},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.Command);
    ASSERT_NO_FATAL_FAILURE(Select(tool, Standard));
    Shown.clear();
    s.Run();
    QApplication::processEvents();
    EXPECT_TRUE(untouched());
    // A refusal gives back the members the step locked before it reached the held one.
    EXPECT_FALSE(DM->IsLocked(Esc, Standard));
    EXPECT_FALSE(DM->IsLocked(Esc, Standard2));
    ASSERT_NO_FATAL_FAILURE(Select(tool, Standard));
    EXPECT_EQ(RowKeys(tool), QList<int>({Standard, Standard1, Standard2}));
    EXPECT_EQ(tool->edtEscName->Text(), QStringLiteral("Standard"));
    EXPECT_EQ(Period(Standard2), 2);
    EXPECT_EQ(Texts(tool->tvCurrent).count(QStringLiteral("Standard")), 1);
  }
  // The other session finds the members the tool was refused free on the server.
  for (int key : {Standard, Standard2})
    EXPECT_EQ(other.Call("KVO_LockObject", {WireSession::Int(other.OperatorId), WireSession::Int(Esc),
                                            WireSession::Int(key)},
                         nullptr, &error),
              0)
        << key << ": " << error;
  // A copy, refreshed before the save: its members stay in its own chain.
  ASSERT_NO_FATAL_FAILURE(Select(tool, Standard));
  Focus(tool->tvCurrent);
  tool->CopyObject();
  QApplication::processEvents();
  const QList<int> copy = RowKeys(tool);
  ASSERT_EQ(copy.size(), 3);
  Focus(tool->tvCurrent);
  tool->RefreshDisplay();
  ASSERT_NO_FATAL_FAILURE(Select(tool, copy[0]));
  EXPECT_EQ(RowKeys(tool), copy);
  ASSERT_NO_FATAL_FAILURE(Select(tool, Standard));
  EXPECT_EQ(RowKeys(tool), QList<int>({Standard, Standard1, Standard2}));
  Shown.clear();
  Commit();
  ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString();
  other.Logout();
  EXPECT_EQ(StoredChain(copy[0]), copy);
  EXPECT_EQ(ReadBack(copy[0]).at(NameFact), "Copy of Standard");
  EXPECT_EQ(Head(ReadBack(copy[0])), 1);
  EXPECT_EQ(ReadBack(copy[2]).at(RepeatFact), "0");
  EXPECT_EQ(StoredChain(Standard), QList<int>({Standard, Standard1, Standard2}));
  EXPECT_EQ(ReadBack(Standard).at(NameFact), "Standard");
  EXPECT_EQ(std::stod(ReadBack(Standard2).at(PeriodFact)), 2.0);
}

class EscalationPeriodCellTest : public EscalationChainEditTest {};

// The period cell's editor after the user typed into it: Esc puts the cell's
// value back, Return and the arrows leave it, a refused period is said once;
// refused by Return it stays in the editor, selected, to be typed over, and
// left as it was it goes quietly with the cell's value back; refused by an
// arrow the cell's value comes back.
// Slips: keys swallowed by the editor, a refused period kept unselected
// (typing then appends to it), Esc leaving the typed text pending.
TEST_F(EscalationPeriodCellTest, EscRestoresTheCellAndEveryKeyLetsTheUserLeave) {
  E* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, Standard));
  const QString invalid = QStringLiteral(
      "the period entered is invalid, please retry: a period is weeks, days, hours, minutes and seconds, each a "
      "whole number and its letter, for example \"1d 12h\" or \"2w 3d\"");
  const struct {
    const char* Typed;
    Qt::Key Key;
    const char* Cell;  // the Period cell of 102 afterwards
    double Stored;
    bool Refused;
    int Row;  // the grid's row afterwards
  } rows[] = {
      {"xyz", Qt::Key_Escape, "1d", 1, false, 2}, {"5d", Qt::Key_Escape, "1d", 1, false, 2},
      {"xyz", Qt::Key_Return, "1d", 1, true, 2},  {"xyz", Qt::Key_Down, "1d", 1, true, 3},
      {"xyz", Qt::Key_Up, "1d", 1, true, 1},      {"3d", Qt::Key_Return, "3d", 3, false, 2},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(r.Typed) + " then key " + std::to_string(r.Key));
    ASSERT_NO_FATAL_FAILURE(CellOf(tool, E::colPeriod, Standard1));
    tool->grdEscalations->ShowColumnControl(E::colPeriod);
    Focus(tool->edtEscPeriod);
    tool->edtEscPeriod->selectAll();
    QTest::keyClicks(tool->edtEscPeriod, QLatin1String(r.Typed));
    Shown.clear();
    QTest::keyClick(tool->edtEscPeriod, r.Key);
    QApplication::processEvents();
    EXPECT_EQ(Shown, r.Refused ? QStringList({invalid}) : QStringList());
    const bool kept = r.Refused && r.Key == Qt::Key_Return;
    EXPECT_EQ(tool->edtEscPeriod->hasFocus(), kept);
    if (kept) EXPECT_EQ(tool->edtEscPeriod->selectedText(), QLatin1String(r.Typed));
    EXPECT_EQ(tool->grdEscalations->Row(), r.Row);
    EXPECT_EQ(tool->grdEscalations->Cells(E::colPeriod, RowOf(tool, Standard1)), QLatin1String(r.Cell));
    EXPECT_EQ(Period(Standard1), r.Stored);
    // Nothing typed is left to be written later.
    Shown.clear();
    Focus(tool->tvCurrent);
    EXPECT_TRUE(Shown.isEmpty()) << Shown.join(u'|').toStdString();
    EXPECT_EQ(Period(Standard1), r.Stored);
  }
  // A refused period and a click elsewhere: said once, and the user is where he clicked.
  ASSERT_NO_FATAL_FAILURE(CellOf(tool, E::colPeriod, Standard1));
  tool->grdEscalations->ShowColumnControl(E::colPeriod);
  Focus(tool->edtEscPeriod);
  tool->edtEscPeriod->selectAll();
  QTest::keyClicks(tool->edtEscPeriod, QStringLiteral("abc"));
  Shown.clear();
  Focus(tool->edtEscDesc);
  EXPECT_EQ(Shown, QStringList({invalid}));
  EXPECT_TRUE(tool->edtEscDesc->hasFocus());
  Focus(tool->tvCurrent);
  Shown.clear();
  Commit();
  ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString();
  EXPECT_EQ(std::stod(ReadBack(Standard1).at(PeriodFact)), 3.0);
}

class EscalationZoomClickTest : public EscalationChainEditTest {};

// "Notification Zoom" as the user reaches it: a click on the notification
// cell, then a click on the button; the Notification Tool opens as a picker
// and the chosen notification is saved. Elsewhere the button says why it
// does nothing. Slip: the click handing the focus to the detail area, so the
// button finds no cell and does nothing without a word.
TEST_F(EscalationZoomClickTest, ClickingACellThenTheButtonOpensTheNotificationTool) {
  E* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, Standard));
  TDunmoreStringGrid* g = tool->grdEscalations;
  auto click = [&](int col, int row) {
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->viewport()->mapFrom(g, g->CellRect(col, row).center()));
    QApplication::processEvents();
  };
  Shown.clear();
  click(E::colPriority, 3);
  QTest::mouseClick(tool->btnEscNotZoom, Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_EQ(PickerOpenedOn, -1);
  EXPECT_EQ(Shown, QStringList({"Choose a cell of a notification column in the members grid first."}));
  click(E::colNotifyTo, 3);
  Shown.clear();
  QTest::mouseClick(tool->btnEscNotZoom, Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_EQ(PickerOpenedOn, Ref(Standard2, NotifyToFact)) << Shown.join(u'|').toStdString();
  // A member without one: the picker makes a new notification, which the row takes.
  PickerOpenedOn = -1;
  click(E::colNotifyBy, 2);
  QTest::mouseClick(tool->btnEscNotZoom, Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_GT(PickerOpenedOn, 0) << Shown.join(u'|').toStdString();
  const int made = Ref(Standard1, NotifyByFact);
  ASSERT_GT(made, 0);
  Focus(tool->tvCurrent);
  Shown.clear();
  Commit();
  ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString();
  EXPECT_EQ(ReadBack(Standard1).at(NotifyByFact), std::to_string(made));
}

}  // namespace
}  // namespace escalationtest
