// "Notification Zoom" and the policy name edited in the tree's label, through
// the real main window on a server of their own (a rename here is saved).
#include "support/Screenshots.h"
#include "tools/escalation/EscalationFixture.h"

namespace escalationtest {
namespace {

using namespace esc;

class EscalationZoomLabelTest : public EscalationTest {
 protected:
  static void SetUpTestSuite() {
    EscalationTest::SetUpTestSuite();
    if (HasFatalFailure()) return;
    // May lock escalations, may only look at notifications.
    QString error;
    ASSERT_TRUE(FServer->AddUser(QStringLiteral("escalator"),
                                 {{QStringLiteral("CX_KLS"), 2}, {QStringLiteral("KLS_ESC"), 2},
                                  {QStringLiteral("KLS_NOT"), 1}},
                                 false, &error))
        << error.toStdString();
  }
  bool AnyModified() const {
    int key = 0;
    DM->ObjIterInit(Esc, key);
    while (DM->ObjIterNext(Esc, key))
      if (DM->IsModified(Esc, key) || DM->IsCreated(Esc, key)) return true;
    return false;
  }
  // The label editor opened on the policy's node, the text typed (and the
  // window pictured) and the key pressed.
  static void EditLabel(E* tool, const QString& text, Qt::Key key, const QString& picture = QString()) {
    TTreeNode* node = tool->tvCurrent->Selected();
    ASSERT_NE(node, nullptr);
    ASSERT_TRUE(node->EditText());
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->setText(text);
    if (!picture.isEmpty()) EXPECT_TRUE(tool->grab().save(ScreenshotPath(picture)));
    QTest::keyClick(editor, key);
    QApplication::processEvents();  // the label's edit ends, a refusal's box shows
    QApplication::processEvents();  // and gives the window its activation back on the round after
  }
  QStringList MemberNames() const { return {Name(Standard), Name(Standard1), Name(Standard2)}; }
};

// Slip: the picker opened without the right to the Notification Tool.
TEST_F(EscalationZoomLabelTest, NotificationZoomWantsFullRightsToTheNotificationTool) {
  E* tool = Open(QStringLiteral("escalator"));
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  ASSERT_TRUE(DM->IsClassLocked(Esc)) << Shown.join(u'|').toStdString();
  ASSERT_NO_FATAL_FAILURE(Select(tool, Standard));
  Shown.clear();
  ASSERT_NO_FATAL_FAILURE(CellOf(tool, E::colNotifyTo, Standard2));
  tool->btnEscNotZoom->click();
  QApplication::processEvents();
  ASSERT_EQ(Shown.size(), 1);
  EXPECT_TRUE(Shown[0].startsWith(QStringLiteral("You have no right to run CX Notification Tool.")))
      << Shown[0].toStdString();
  EXPECT_EQ(PickerOpenedOn, -1);
  EXPECT_FALSE(AnyModified());
}

// Slips: the picker opened on a row's other column or with the focus outside
// the grid, a cancelled picker writing, an empty list opening a picker.
TEST_F(EscalationZoomLabelTest, NotificationZoomOpensTheRowsNotificationOrRefusesAnEmptyList) {
  E* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, Standard));
  const int reminder = Ref(Standard2, NotifyToFact);
  ASSERT_GT(reminder, 0);
  Shown.clear();

  // Not a notification column, or the focus outside the grid: nothing opens, and the user is told why.
  ASSERT_NO_FATAL_FAILURE(CellOf(tool, E::colPriority, Standard2));
  tool->btnEscNotZoom->click();
  ASSERT_NO_FATAL_FAILURE(CellOf(tool, E::colNotifyTo, Standard2));
  Focus(tool->edtEscDesc);
  tool->btnEscNotZoom->click();
  QApplication::processEvents();
  EXPECT_EQ(PickerOpenedOn, -1);
  const QString hint = QStringLiteral("Choose a cell of a notification column in the members grid first.");
  EXPECT_EQ(Shown, QStringList({hint, hint}));
  Shown.clear();

  // On the row's notification; a cancelled picker changes nothing.
  PickerAccepts = false;
  ASSERT_NO_FATAL_FAILURE(CellOf(tool, E::colNotifyTo, Standard2));
  tool->btnEscNotZoom->click();
  QApplication::processEvents();
  EXPECT_EQ(PickerOpenedOn, reminder);
  EXPECT_EQ(Ref(Standard2, NotifyToFact), reminder);
  EXPECT_EQ(tool->grdEscalations->Cells(E::colNotifyTo, RowOf(tool, Standard2)), QStringLiteral("Overdue Reminder"));
  EXPECT_FALSE(AnyModified());
  EXPECT_EQ(Shown, QStringList());

  // No notification on the row and nothing in the column's list: refused.
  PickerOpenedOn = -1;
  tool->cmbEscNotBy->Items().Clear();
  ASSERT_NO_FATAL_FAILURE(CellOf(tool, E::colNotifyBy, Standard1));
  tool->btnEscNotZoom->click();
  QApplication::processEvents();
  ASSERT_EQ(Shown.size(), 1);
  EXPECT_TRUE(Shown[0].startsWith(QStringLiteral("A new notification cannot be created here.")))
      << Shown[0].toStdString();
  EXPECT_EQ(PickerOpenedOn, -1);
  EXPECT_FALSE(AnyModified());
}

// The picker of a row's notification closed with Esc while an edit of the policy is pending: at once the
// title names the Escalation Tool only and the operation bar's Exit, New, Make Obsolete and Refresh act
// again. Slips: "Notification Tool" left in the title; the bar left as the picker's until the next click.
TEST_F(EscalationZoomLabelTest, APickerClosedWithEscLeavesTheTitleAndTheBarAsTheToolsAtOnce) {
  E* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, Standard));
  Focus(tool->edtEscDesc);
  tool->edtEscDesc->SetText(QStringLiteral("Escalated with care"));
  ASSERT_NO_FATAL_FAILURE(CellOf(tool, E::colNotifyTo, Standard2));
  ASSERT_TRUE(AnyModified());
  OnPickerShown = [&](TfrmNotify& n) {
    Activate(&n);
    QTest::keyClick(&n, Qt::Key_Escape);
    QApplication::processEvents();
    n.hide();
    return n.ModalResult();
  };
  tool->btnEscNotZoom->click();
  OnPickerShown = nullptr;
  ASSERT_EQ(PickerOpenedOn, Ref(Standard2, NotifyToFact));
  EXPECT_FALSE(DM->IsClassLocked(TfrmNotify::NotifyClass));
  const QString title = Window->windowTitle();
  EXPECT_FALSE(title.contains(QStringLiteral("Notification Tool"))) << title.toStdString();
  EXPECT_TRUE(title.endsWith(QStringLiteral("changes pending in Escalation Tool"))) << title.toStdString();
  for (TSpeedButton* b : {Window->btnExit, Window->btnNew, Window->btnRecycle, Window->btnRefresh})
    EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
  EXPECT_TRUE(AnyModified());
}

// Slips: Esc writing the typed name, Return leaving the members' names or the
// name field behind, a taken name kept on the node.
TEST_F(EscalationZoomLabelTest, TheTreeLabelRenamesThePolicyOnReturnOnlyAndKeepsTheNameWhenRefused) {
  E* tool = Open();
  ASSERT_NE(tool, nullptr);
  ASSERT_NO_FATAL_FAILURE(Select(tool, Standard));
  EXPECT_FALSE(tool->tvCurrent->Selected()->EditText());  // not without the lock
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, Standard));
  Shown.clear();

  ASSERT_NO_FATAL_FAILURE(EditLabel(tool, QStringLiteral("Chase by label"), Qt::Key_Escape));
  EXPECT_EQ(tool->tvCurrent->Selected()->Text(), QStringLiteral("Standard"));
  EXPECT_EQ(tool->edtEscName->Text(), QStringLiteral("Standard"));
  EXPECT_EQ(MemberNames(), QStringList({"Standard", "Standard_1", "Standard_2"}));
  EXPECT_FALSE(AnyModified());
  // Leaving the policy after Esc writes nothing and asks nothing.
  ASSERT_NO_FATAL_FAILURE(Select(tool, Loop));
  ASSERT_NO_FATAL_FAILURE(Select(tool, Standard));
  EXPECT_EQ(Shown, QStringList());
  EXPECT_FALSE(AnyModified());

  ASSERT_NO_FATAL_FAILURE(
      EditLabel(tool, QStringLiteral("  Chase by label  "), Qt::Key_Return, QStringLiteral("escalation-label-edit.png")));
  EXPECT_EQ(tool->tvCurrent->Selected()->Text(), QStringLiteral("Chase by label"));
  EXPECT_EQ(tool->edtEscName->Text(), QStringLiteral("Chase by label"));
  EXPECT_EQ(tool->edtDisplayName->Text(), QStringLiteral("Chase by label"));  // it equalled the name
  EXPECT_EQ(MemberNames(), QStringList({"Chase by label", "Chase by label_1", "Chase by label_2"}));
  EXPECT_EQ(Shown, QStringList());

  // A name another policy has: refused, the node and the records keep the name.
  ASSERT_NO_FATAL_FAILURE(EditLabel(tool, QStringLiteral("loop"), Qt::Key_Return));
  EXPECT_EQ(Shown, QStringList({"Error: Duplicated Name."}));
  EXPECT_EQ(tool->tvCurrent->Selected()->Text(), QStringLiteral("Chase by label"));
  EXPECT_EQ(tool->edtEscName->Text(), QStringLiteral("Chase by label"));
  EXPECT_EQ(Name(Standard), QStringLiteral("Chase by label"));
  EXPECT_TRUE(tool->tvCurrent->hasFocus());

  // Saved: another session reads the new names.
  Shown.clear();
  Window->btnCommit->click();
  ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString();
  EXPECT_EQ(ReadBack(Standard)[NameFact], "Chase by label");
  EXPECT_EQ(ReadBack(Standard2)[NameFact], "Chase by label_2");
  Activate(tool);
  EXPECT_TRUE(tool->grab().save(ScreenshotPath(QStringLiteral("escalation-label-saved.png"))));

  // Renamed again and cancelled: the saved names come back; then the window closes.
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, Standard));
  ASSERT_NO_FATAL_FAILURE(EditLabel(tool, QStringLiteral("Chase again"), Qt::Key_Return));
  EXPECT_EQ(Name(Standard1), QStringLiteral("Chase again_1"));
  YesAnswer = mrYes;
  Window->btnCancel->click();
  Activate(tool);
  EXPECT_EQ(MemberNames(), QStringList({"Chase by label", "Chase by label_1", "Chase by label_2"}));
  EXPECT_EQ(Texts(tool->tvCurrent).count(QStringLiteral("Chase by label")), 1);
  tool->close();
  QApplication::processEvents();
  EXPECT_FALSE(tool->isVisible());
}

}  // namespace
}  // namespace escalationtest
