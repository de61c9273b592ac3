// The Escalation Tool through the real main window on the server: trees,
// details and the members grid; the grid's keys, locked and not; a full
// edit saved and read back by another session, and a refused define; the
// commands; Cancel; screenshots.
#include <QKeyEvent>

#include "src/stubs/DiagnosticStubs.h"
#include "support/Screenshots.h"
#include "tools/escalation/EscalationFixture.h"

namespace escalationtest {
namespace {

using namespace esc;

class EscalationToolTest : public EscalationTest {
 protected:
  // Every record of the starter policies, for "nothing was written" checks.
  bool AnyModified() const {
    int key = 0;
    DM->ObjIterInit(Esc, key);
    while (DM->ObjIterNext(Esc, key))
      if (DM->IsModified(Esc, key) || DM->IsCreated(Esc, key)) return true;
    return false;
  }
  static void Key(QWidget* w, int key) {
    QTest::keyClick(w, Qt::Key(key));
    QApplication::processEvents();
  }
};

const QString kLoopMessage =
    QStringLiteral("Escalation Tool, escalation policy \"Loop\" (key 121): Invalid recursive policy found at Key 121");

// A message about one stored object names its tool and object and shows
// once: not again when a Save (in any tool) has every open tool show the
// stored state afresh. Slip: the rebuild after each Save reports it again.
TEST_F(EscalationToolTest, ALoopIsReportedOnceNamingItsPolicyNotAgainAtEachSave) {
  E* tool = Open();
  ASSERT_NE(tool, nullptr);
  EXPECT_EQ(Shown, QStringList({kLoopMessage}));
  Shown.clear();
  // An edit saved, then taken back by a second Save (other tests read the starter description).
  for (const QString description : {QStringLiteral("Chase late work, edited"), QStringLiteral("Chase late work")}) {
    SCOPED_TRACE(description.toStdString());
    Lock(tool);
    ASSERT_NO_FATAL_FAILURE(Select(tool, Standard));
    tool->edtEscDesc->SetText(description);
    tool->edtEscDesc->DoExit();
    Window->btnCommit->click();
    QApplication::processEvents();
    EXPECT_EQ(ReadBack(Standard)[DescriptionFact], description.toStdString());
    EXPECT_TRUE(Shown.isEmpty()) << Shown.join(u'|').toStdString();
  }
}

TEST_F(EscalationToolTest, TheTreesDetailsAndGridShowThePoliciesReadOnlyUntilLocked) {
  E* tool = Open();
  ASSERT_NE(tool, nullptr);
  EXPECT_EQ(tool->Caption(), QStringLiteral("Escalation Tool"));
  EXPECT_EQ(Shown.count(kLoopMessage), 1);
  EXPECT_EQ(Texts(tool->tvCurrent), QStringList({"Call Back Policy", "Dangling", "Loop", "Standard"}));
  EXPECT_EQ(Texts(tool->tvObsolete), QStringList({"Retired"}));
  EXPECT_GE(tool->width(), 885);

  ASSERT_NO_FATAL_FAILURE(Select(tool, Standard));
  EXPECT_EQ(tool->edtEscName->Text(), QStringLiteral("Standard"));
  EXPECT_EQ(tool->edtDisplayName->Text(), QStringLiteral("Standard"));
  EXPECT_EQ(tool->edtEscDesc->Text(), QStringLiteral("Chase late work"));
  EXPECT_EQ(tool->edtObjKey->Text(), QStringLiteral("101"));
  EXPECT_EQ(tool->edtLastModUser->Text(), QStringLiteral("admin"));
  EXPECT_FALSE(tool->edtEscLastMod->Text().isEmpty());
  EXPECT_EQ(tool->lblEscLastMod->Caption(), QStringLiteral("Last Modified"));
  TDunmoreStringGrid* g = tool->grdEscalations;
  QStringList headings;
  for (int c = 0; c < 7; ++c) headings << g->Cells(c, 0) + '=' + QString::number(g->ColWidths(c));
  EXPECT_EQ(headings, QStringList({"Timing=78", "Period=78", "Priority=80", "Reassignment=100",
                                   "Assigned To Notification=100", "Assigned By Notification=100",
                                   "Manager Notification=100"}));
  EXPECT_EQ(g->RowHeights(0), g->DefaultRowHeight() * 7 / 5);
  EXPECT_EQ(Rows(tool), QStringList({"Before Due|1d|High||||", "After Due|1d||Front Office|||",
                                     "Repeat|2d|||Overdue Reminder||"}));
  EXPECT_EQ(RowKeys(tool), QList<int>({Standard, Standard1, Standard2}));

  // The lists: the empty item first; notifications with " <new>" and only those to the user.
  auto items = [](TQvComboBox* c) {
    QStringList items;
    for (int i = 0; i < c->Items().Count(); ++i) items << c->Items().Strings(i);
    return items;
  };
  EXPECT_EQ(items(tool->cmbEscPriority), QStringList({"", "High", "Low", "Normal"}));
  EXPECT_EQ(items(tool->cmbEscReAssign), QStringList({"", "Back Office", "Front Office", "Night Desk"}));
  EXPECT_EQ(items(tool->cmbEscNotTo), QStringList({"", " <new>", "Overdue Reminder"}));
  EXPECT_EQ(tool->cmbEscPriority->Items().Objects(0), E::NoItem);

  // Another policy and the obsolete one.
  ASSERT_NO_FATAL_FAILURE(Select(tool, Dangling));
  EXPECT_EQ(RowKeys(tool), QList<int>({Dangling}));  // the missing next record ends the chain
  ASSERT_NO_FATAL_FAILURE(Select(tool, Retired));
  EXPECT_EQ(tool->lblEscLastMod->Caption(), QStringLiteral("Obsolete Date"));
  EXPECT_FALSE(tool->edtEscLastMod->Text().isEmpty());

  // Not locked: read-only everywhere and the mask of an unlocked class.
  ASSERT_NO_FATAL_FAILURE(Select(tool, Standard));
  EXPECT_EQ(tool->OpButtons(), 776);
  EXPECT_TRUE(tool->edtEscName->ReadOnly());
  EXPECT_TRUE(g->ReadOnly());
  EXPECT_FALSE(g->ResGridOptions().Contains(goAllowNewRows));
  Lock(tool);
  EXPECT_EQ(tool->OpButtons() & ~obUndo, 958);
  EXPECT_FALSE(tool->edtEscName->ReadOnly());
  EXPECT_FALSE(g->ReadOnly());
  EXPECT_TRUE(g->ResGridOptions().Contains(goAllowNewRows));
  ASSERT_NO_FATAL_FAILURE(Select(tool, Retired));
  EXPECT_EQ(tool->GetObjectKey(), Retired);
  EXPECT_EQ(tool->OpButtons() & ~obUndo, 810);
  EXPECT_TRUE(tool->edtEscName->ReadOnly());
}

// The grid's keys as one table, the class locked and not. Slips: a key that
// loops (the rows reordered on every row change), a crash on the appended
// row, Esc, Return or BackSpace writing, an unlocked grid appending rows.
TEST_F(EscalationToolTest, GridKeysNeverLoopCrashOrWriteWithoutTheLock) {
  E* tool = Open();
  ASSERT_NE(tool, nullptr);
  Shown.clear();
  const int keys[] = {Qt::Key_Down,   Qt::Key_Down,   Qt::Key_Down, Qt::Key_Down,     Qt::Key_Up,
                      Qt::Key_Tab,    Qt::Key_Return, Qt::Key_Escape, Qt::Key_Backspace, Qt::Key_Delete,
                      Qt::Key_Home,   Qt::Key_End,    Qt::Key_PageDown, Qt::Key_PageUp,  Qt::Key_Right,
                      Qt::Key_Left,   Qt::Key_Down,   Qt::Key_Down,   Qt::Key_Escape,  Qt::Key_Up};
  for (bool locked : {false, true}) {
    if (locked) Lock(tool);
    ASSERT_NO_FATAL_FAILURE(Select(tool, Standard));
    Cell(tool, E::colTiming, 1);
    int step = 0, most = 0;
    for (int key : keys) {
      QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : tool->grdEscalations;
      Key(target, key);
      if (!tool->grdEscalations->hasFocus() && !tool->IsGridControlActive()) Focus(tool->grdEscalations);
      most = std::max(most, tool->grdEscalations->RowCount());
      ++step;
    }
    // Down on the last row appends one row only while the grid may be edited.
    EXPECT_EQ(most, locked ? 5 : 4) << locked;
    // Leaving the grid for the tree: the appended row holds no member and nothing was written.
    Focus(tool->tvCurrent);
    EXPECT_FALSE(AnyModified()) << locked;
    EXPECT_EQ(tool->Model().FindPolicy(Standard)->Count(), 3) << locked;
    ASSERT_NO_FATAL_FAILURE(Select(tool, Standard));
    EXPECT_EQ(RowKeys(tool), QList<int>({Standard, Standard1, Standard2})) << locked;
  }
  // Reassignment beside a notification: refused with its message, no control shown.
  Shown.clear();
  Cell(tool, E::colReassign, 3);
  EXPECT_EQ(Shown, QStringList({"Error: Cannot select Reassignment when the Assigned To Notification or Manager "
                                "Notification fields contain a value"}));
  EXPECT_EQ(tool->grdEscalations->ShownControl(), nullptr);
  // A notification beside a reassignment: silently read-only.
  Shown.clear();
  Cell(tool, E::colNotifyTo, 2);
  EXPECT_TRUE(Shown.isEmpty());
  EXPECT_TRUE(tool->grdEscalations->CellOptions().Contains(coReadOnly));
  EXPECT_FALSE(AnyModified());
}

// New, Undo, Copy, Make Obsolete and Restore; Repeat offered once.
TEST_F(EscalationToolTest, CommandsNameCopyRetireAndTakeBackPolicies) {
  E* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);

  // New policies: named in turn; Undo of one created since the commit deletes its records and node.
  tool->New();
  const int first = tool->GetObjectKey();
  Focus(tool->edtObjKey);
  EXPECT_EQ(tool->edtEscName->Text(), QStringLiteral("New Escalation"));
  EXPECT_EQ(DM->GetObjIntVal(Esc, first, NewHeadFact), 2);
  // Slip: leaving a new policy without a period.
  Shown.clear();
  EXPECT_FALSE(tool->ValidateChanges());
  EXPECT_EQ(Shown, QStringList({"One or more Escalations have an invalid Period"}));
  TypePeriod(tool, first, QStringLiteral("1d"));
  Shown.clear();
  EXPECT_FALSE(tool->ValidateChanges());
  ASSERT_EQ(Shown.size(), 1);
  EXPECT_TRUE(Shown[0].startsWith(QStringLiteral("Each member needs a priority, a reassignment or a notification.")))
      << Shown[0].toStdString();
  EXPECT_EQ(tool->grdEscalations->Col(), E::colPriority);
  EXPECT_EQ(tool->grdEscalations->Row(), 1);
  ASSERT_NO_FATAL_FAILURE(ChooseIn(tool, E::colPriority, first, tool->cmbEscPriority, QStringLiteral("High")));
  EXPECT_TRUE(tool->ValidateChanges());
  EXPECT_EQ(DM->GetObjIntVal(Esc, first, HeadFact), 1);
  // The empty item takes the priority away.
  ASSERT_NO_FATAL_FAILURE(ChooseIn(tool, E::colPriority, first, tool->cmbEscPriority, QString()));
  EXPECT_TRUE(DM->IsNull(Esc, first, PriorityFact));
  EXPECT_TRUE(tool->grdEscalations->Cells(E::colPriority, 1).isEmpty());
  ASSERT_NO_FATAL_FAILURE(ChooseIn(tool, E::colPriority, first, tool->cmbEscPriority, QStringLiteral("High")));
  Focus(tool->tvCurrent);
  tool->New();
  const int second = tool->GetObjectKey();
  Focus(tool->edtObjKey);
  EXPECT_EQ(tool->edtEscName->Text(), QStringLiteral("New Escalation 2"));
  tool->Undo();
  EXPECT_EQ(tool->FindNode(Esc, second), nullptr);
  EXPECT_TRUE(DM->ObjNotFound(Esc, second));
  EXPECT_FALSE(Texts(tool->tvCurrent).contains(QStringLiteral("New Escalation 2")));

  // Copies: "Copy of X" with numbered members, then "Copy 2 of X".
  ASSERT_NO_FATAL_FAILURE(Select(tool, Standard));
  tool->CopyObject();
  Focus(tool->edtObjKey);
  TRPolicyGroup* copy = tool->CurrentPolicy();
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(copy->Count(), 3);
  EXPECT_EQ(Name(copy->Members[0]->Key), QStringLiteral("Copy of Standard"));
  EXPECT_EQ(Name(copy->Members[1]->Key), QStringLiteral("Copy of Standard_1"));
  EXPECT_EQ(Name(copy->Members[2]->Key), QStringLiteral("Copy of Standard_2"));
  EXPECT_TRUE(tool->ValidateChanges());
  EXPECT_EQ(Ref(copy->Members[0]->Key, NextFact), copy->Members[1]->Key);  // the copy's own chain
  ASSERT_NO_FATAL_FAILURE(Select(tool, Standard));
  tool->CopyObject();
  Focus(tool->edtObjKey);
  EXPECT_EQ(tool->edtEscName->Text(), QStringLiteral("Copy 2 of Standard"));

  // "Repeat" is offered only while no member has it; a second one is refused.
  ASSERT_NO_FATAL_FAILURE(Select(tool, Standard));
  tool->cmbEscTiming->OnDropDown(tool->cmbEscTiming);
  EXPECT_EQ(tool->cmbEscTiming->Items().IndexOf(RepeatTiming), -1);
  Shown.clear();
  Cell(tool, E::colTiming, 2);
  tool->grdEscalations->ShowColumnControl(E::colTiming);
  Focus(tool->cmbEscTiming);
  tool->cmbEscTiming->Items().Add(RepeatTiming);  // as an old list would still offer it
  tool->cmbEscTiming->SetItemIndex(tool->cmbEscTiming->Items().IndexOf(RepeatTiming));
  emit tool->cmbEscTiming->activated(tool->cmbEscTiming->ItemIndex());
  QApplication::processEvents();
  EXPECT_EQ(Shown, QStringList({"The \"Repeat\" value has already been set; please amend"}));
  EXPECT_TRUE(DM->IsNull(Esc, Standard1, RepeatFact));
  EXPECT_EQ(tool->grdEscalations->Cells(E::colTiming, 2), AfterDue);

  // Make Obsolete: refused for the policy an action type uses; Retired comes back by Restore.
  ASSERT_NO_FATAL_FAILURE(Select(tool, CallBack));
  Shown.clear();
  Focus(tool->tvCurrent);
  tool->ControlRecycling();
  EXPECT_EQ(Shown, QStringList({"This Escalation is being used by an Action Type."}));
  EXPECT_FALSE(DM->IsObsolete(Esc, CallBack));
  ASSERT_NO_FATAL_FAILURE(Select(tool, Retired));
  Focus(tool->tvObsolete);
  tool->ControlRecycling();
  EXPECT_FALSE(DM->IsObsolete(Esc, Retired));
  EXPECT_TRUE(Texts(tool->tvCurrent).contains(QStringLiteral("Retired")));
  ASSERT_NO_FATAL_FAILURE(Select(tool, Retired));
  Focus(tool->tvCurrent);
  tool->ControlRecycling();
  EXPECT_TRUE(DM->IsObsolete(Esc, Retired));
  EXPECT_EQ(Texts(tool->tvObsolete), QStringList({"Retired"}));

  // A member removed with the grid focused leaves the chain; the rest stays linked.
  ASSERT_NO_FATAL_FAILURE(Select(tool, Standard));
  Cell(tool, E::colPeriod, 2);
  tool->ControlRecycling();
  EXPECT_EQ(RowKeys(tool), QList<int>({Standard, Standard2}));
  EXPECT_TRUE(DM->IsObsolete(Esc, Standard1));
  EXPECT_EQ(Ref(Standard, NextFact), Standard2);
  // Undo brings it back in its place.
  tool->Undo();
  EXPECT_EQ(RowKeys(tool), QList<int>({Standard, Standard1, Standard2}));
  EXPECT_FALSE(DM->IsObsolete(Esc, Standard1));
}

// Slips: a rename that leaves the members' names behind, a refused name kept
// in the field, the display name overwritten when it had its own text.
TEST_F(EscalationToolTest, ARenameNamesEveryMemberAndARefusedNameIsShown) {
  E* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, Standard));
  Focus(tool->edtEscName);
  tool->edtEscName->SetText(QStringLiteral("  Chase  "));
  Focus(tool->edtObjKey);
  EXPECT_EQ(tool->edtEscName->Text(), QStringLiteral("Chase"));
  EXPECT_EQ(tool->tvCurrent->Selected()->Text(), QStringLiteral("Chase"));
  EXPECT_EQ(tool->edtDisplayName->Text(), QStringLiteral("Chase"));  // it equalled the name
  EXPECT_EQ(Name(Standard1), QStringLiteral("Chase_1"));
  EXPECT_EQ(Name(Standard2), QStringLiteral("Chase_2"));
  Focus(tool->edtDisplayName);
  tool->edtDisplayName->SetText(QStringLiteral("Late work chaser"));
  Focus(tool->edtObjKey);
  Focus(tool->edtEscName);
  tool->edtEscName->SetText(QStringLiteral("Chaser"));
  Focus(tool->edtObjKey);
  EXPECT_EQ(tool->edtDisplayName->Text(), QStringLiteral("Late work chaser"));
  Shown.clear();
  Focus(tool->edtEscName);
  tool->edtEscName->SetText(QStringLiteral("Loop"));
  Focus(tool->edtObjKey);
  EXPECT_EQ(Shown, QStringList({"Error: Duplicated Name."}));
  EXPECT_EQ(tool->edtEscName->Text(), QStringLiteral("Chaser"));
  EXPECT_EQ(Name(Standard), QStringLiteral("Chaser"));
  // The description reaches every member.
  Focus(tool->edtEscDesc);
  tool->edtEscDesc->SetText(QStringLiteral("Chase harder"));
  Focus(tool->edtObjKey);
  for (int key : {Standard, Standard1, Standard2}) {
    QString text;
    DM->GetObjStrVal(Esc, key, DescriptionFact, text);
    EXPECT_EQ(text, QStringLiteral("Chase harder")) << key;
  }
}

// Slip: a policy checked only when its head changed, so a member's zero
// period would be stored when the head stays untouched.
TEST_F(EscalationToolTest, AChangedMemberIsCheckedThoughTheHeadIsUnchanged) {
  E* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, Standard));
  TypePeriod(tool, Standard2, QStringLiteral("0d"));
  ASSERT_EQ(Period(Standard2), 0);
  ASSERT_FALSE(DM->IsModified(Esc, Standard));
  Shown.clear();
  EXPECT_FALSE(tool->ValidateChanges());
  EXPECT_EQ(Shown, QStringList({"One or more Escalations have an invalid Period"}));
}

// Slips: Cancel leaving a new policy's node, an added row or an edit behind.
TEST_F(EscalationToolTest, CancelDropsNewPoliciesAndTakesBackTheEdits) {
  E* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  const QStringList current = Texts(tool->tvCurrent);
  ASSERT_NO_FATAL_FAILURE(Select(tool, Standard));
  TypePeriod(tool, Standard1, QStringLiteral("5d"));
  tool->btnAddEsc->click();
  ASSERT_TRUE(DM->IsModified(Esc, Standard1));
  Focus(tool->tvCurrent);
  YesAnswer = mrYes;
  Window->btnCancel->click();
  Activate(tool);
  EXPECT_EQ(Texts(tool->tvCurrent), current);
  EXPECT_FALSE(tool->EditMode());
  ASSERT_NO_FATAL_FAILURE(Select(tool, Standard));
  EXPECT_EQ(RowKeys(tool), QList<int>({Standard, Standard1, Standard2}));
  EXPECT_EQ(Period(Standard1), 1);
}

// As a user on a screen of 1280 x 800: lock, a period being typed, Cancel, the window closed.
TEST_F(EscalationToolTest, Screenshots) {
  E* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, Standard));
  ASSERT_NO_FATAL_FAILURE(CellOf(tool, E::colPeriod, Standard1));
  tool->grdEscalations->ShowColumnControl(E::colPeriod);
  Focus(tool->edtEscPeriod);
  tool->edtEscPeriod->SetText(QStringLiteral("2d 4h"));
  QApplication::processEvents();
  EXPECT_TRUE(tool->grab().save(ScreenshotPath(QStringLiteral("escalation-tool.png"))));
  EXPECT_TRUE(Window->grab().save(ScreenshotPath(QStringLiteral("escalation-main-window.png"))));
  Focus(tool->grdEscalations);
  EXPECT_DOUBLE_EQ(Period(Standard1), 2 + 4.0 / 24);
  YesAnswer = mrYes;
  Window->btnCancel->click();
  Activate(tool);
  EXPECT_EQ(Period(Standard1), 1);
  EXPECT_EQ(Rows(tool)[1], QStringLiteral("After Due|1d||Front Office|||"));
  tool->close();
  QApplication::processEvents();
  EXPECT_FALSE(tool->isVisible());
}

// The edits a user makes on a policy, then Save; another session follows
// the chain. A refused define keeps everything. Last of the suite: it
// changes the starter policy the other tests read.
TEST_F(EscalationToolTest, AnEditedPolicyIsSavedInChainOrderAndARefusedDefineKeepsTheRows) {
  E* tool = Open();
  ASSERT_NE(tool, nullptr);
  const qsizetype mark = FServer->CallLog().size();
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, Standard));

  // Two rows added: by New with a grid cell focused and by the add button.
  Cell(tool, E::colPeriod, 2);
  tool->New();
  tool->btnAddEsc->click();
  QApplication::processEvents();
  TRPolicyGroup* policy = tool->Model().FindPolicy(Standard);
  ASSERT_EQ(policy->Count(), 5);
  const int added1 = policy->Members[3]->Key, added2 = policy->Members[4]->Key;
  EXPECT_EQ(RowKeys(tool), QList<int>({Standard, Standard1, Standard2, added1, added2}));
  EXPECT_EQ(Name(added1), QStringLiteral("Standard_3"));
  EXPECT_EQ(Name(added2), QStringLiteral("Standard_4"));
  EXPECT_EQ(DM->GetObjIntVal(Esc, added1, HeadFact), 0);

  // Periods and priorities of the new rows; "Before Due" turns 3d into -3d. Rows move into
  // the chain's order whenever another row is chosen, so each is found by its record.
  ASSERT_NO_FATAL_FAILURE(ChooseIn(tool, E::colTiming, added1, tool->cmbEscTiming, BeforeDue));
  TypePeriod(tool, added1, QStringLiteral("3d"));
  EXPECT_EQ(Period(added1), -3);
  ASSERT_NO_FATAL_FAILURE(
      ChooseIn(tool, E::colPriority, added1, tool->cmbEscPriority, QStringLiteral("Normal")));
  TypePeriod(tool, added2, QStringLiteral("4h"));
  ASSERT_NO_FATAL_FAILURE(
      ChooseIn(tool, E::colPriority, added2, tool->cmbEscPriority, QStringLiteral("Low")));
  // Bad input: the old value stays.
  Shown.clear();
  TypePeriod(tool, added2, QStringLiteral("xyz"));
  EXPECT_EQ(Shown, QStringList({"the period entered is invalid, please retry: a period is weeks, days, hours, minutes "
                                 "and seconds, each a whole number and its letter, for example \"1d 12h\" or \"2w 3d\""}));
  EXPECT_DOUBLE_EQ(Period(added2), 4.0 / 24);

  // The chain is in period order; moving to another row puts the rows in it.
  EXPECT_EQ(policy->HeadKey(), added1);
  Cell(tool, E::colPriority, 1);
  QList<int> order{added1, Standard, added2, Standard1, Standard2};
  EXPECT_EQ(RowKeys(tool), order);
  EXPECT_EQ(Rows(tool).first(), QStringLiteral("Before Due|3d|Normal||||"));
  EXPECT_EQ(tool->edtObjKey->Text(), QString::number(added1));  // the new head stands for the policy
  EXPECT_EQ(Name(added1), QStringLiteral("Standard"));

  // A notification picked through the Notification Tool: a new one, on the new head's row.
  Cell(tool, E::colNotifyBy, 1);
  tool->btnEscNotZoom->click();
  QApplication::processEvents();
  EXPECT_EQ(PickerOpenedOn > 0, true);
  const int notification = Ref(added1, NotifyByFact);
  ASSERT_GT(notification, 0);
  EXPECT_EQ(tool->grdEscalations->Cells(E::colNotifyBy, 1), QStringLiteral("New Notification"));
  EXPECT_GE(tool->cmbEscNotMan->Items().IndexOfObject(notification), 0);

  Window->btnCommit->click();
  ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString();
  // The members locked on the server as they were edited, then the defines
  // (the new notification's and the records') and the release.
  const QStringList calls = Calls(mark);
  EXPECT_GE(calls.count(QStringLiteral("KVO_LockObject 65")), 3) << calls.join(u' ').toStdString();
  EXPECT_EQ(calls.mid(calls.indexOf(QStringLiteral("KVO_DefineFBEx"))),
            QStringList({"KVO_DefineFBEx", "KVO_DefineFBEx", "KVO_EndAdminTrans"}))
      << calls.join(u' ').toStdString();

  // Another session follows the chain from the head.
  QList<int> followed;
  QStringList periods;
  for (int key = added1, guard = 0; key > 0 && guard < 10; ++guard) {
    auto facts = ReadBack(key);
    followed << key;
    periods << QString::fromStdString(facts[PeriodFact]);
    key = facts[NextFact].empty() ? 0 : std::stoi(facts[NextFact]);
  }
  EXPECT_EQ(followed, order);
  EXPECT_EQ(ReadBack(added1)[HeadFact], "1");
  EXPECT_EQ(ReadBack(Standard)[HeadFact], "0");
  EXPECT_EQ(ReadBack(added1)[NameFact], "Standard");
  EXPECT_EQ(ReadBack(Standard2)[RepeatFact], "0");
  EXPECT_EQ(ReadBack(added1)[NotifyByFact], std::to_string(notification));
  EXPECT_EQ(ReadBack(added1)[DescriptionFact], "Chase late work");

  // A define the server refuses: the commit fails, nothing is stored, the rows stay.
  Activate(tool);
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, added1));
  TypePeriod(tool, added2, QStringLiteral("2d"));
  Cell(tool, E::colPriority, 1);
  const QList<int> edited = RowKeys(tool);
  ASSERT_EQ(edited, QList<int>({added1, Standard, Standard1, added2, Standard2}));
  QString error;
  ASSERT_EQ(DIAG_FailNext(QStringLiteral("KVO_DefineFBEx"), 1, QStringLiteral("Refused by the test"), error), 0);
  ASSERT_EQ(DIAG_FailNext(QStringLiteral("KVO_DefineFactBased"), 1, QStringLiteral("Refused by the test"), error), 0);
  Window->btnCommit->click();
  EXPECT_FALSE(Saved());
  EXPECT_EQ(ReadBack(Standard1)[NextFact], std::to_string(Standard2));
  EXPECT_TRUE(DM->IsModified(Esc, added2));
  Activate(tool);
  EXPECT_EQ(RowKeys(tool), edited);
  EXPECT_EQ(Period(added2), 2);
}

}  // namespace
}  // namespace escalationtest
