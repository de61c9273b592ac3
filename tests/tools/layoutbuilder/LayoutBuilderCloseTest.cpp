// Closing the layout builder as a user does, with Esc or the title bar's
// close box: with edits it asks first, as Exit does elsewhere; a "Cancel" to
// the question keeps the window and its edits; a close drops the edits and
// the locks the builder took for them, so nothing stays locked.
#include <QCloseEvent>
#include <QTest>

#include "tools/layoutbuilder/LayoutBuilderServerTest.h"

namespace {

constexpr int ShipmentLayout = 49001, DuplicateLayout = 49003, ShipmentPanel = 49001, GroupCaption = 759;
const QString kQuestion = QStringLiteral("All changes to the layout will be lost if you close");

class LayoutBuilderCloseTest : public LayoutBuilderServerTest {
 protected:
  int AnswerDialog(const DialogRequest& r) override {
    if (!r.Text.startsWith(kQuestion)) return -1;
    ++Asked;
    return KeepOpen ? int(mrCancel) : int(mrOk);
  }
  // Group 49001's caption typed and left, as the user does.
  static void EditCaption(TfrmLayoutBuilder* b, const QString& text) {
    for (int i = 0; i < b->lbxGroups->Count(); ++i)
      if (int(b->lbxGroups->Objects(i)) == ShipmentPanel) {
        b->lbxGroups->SetItemIndex(i);
        b->lbxGroups->OnClick(b->lbxGroups);
      }
    b->edtGrpCaption->setFocus();
    b->edtGrpCaption->SetText(text);
    b->edtGrpCaption->DoExit();
    QApplication::processEvents();
  }
  QString Caption() {
    QString text;
    DM->GetObjStrVal(idt::ClsGroup, ShipmentPanel, GroupCaption, text);
    return text;
  }

  int Asked = 0;
  bool KeepOpen = false;
};

TEST_F(LayoutBuilderCloseTest, EscAndTheCloseBoxAskFirstWithEditsAndReleaseTheLocksWithThem) {
  const QString stored = [&] {
    DM->GetFullObject(idt::ClsGroup, ShipmentPanel, false, false);
    return Caption();
  }();
  const std::function<void(TfrmLayoutBuilder*)> closes[] = {
      [](TfrmLayoutBuilder* b) { QTest::keyClick(b, Qt::Key_Escape); },
      [](TfrmLayoutBuilder* b) {
        QCloseEvent close;
        QApplication::sendEvent(b, &close);
      }};
  for (const auto& close : closes) {
    Asked = 0;
    ASSERT_TRUE(Build(ShipmentLayout, [&](TfrmLayoutBuilder* b) {
      Activate(b);
      EditCaption(b, QStringLiteral("Edited, then dropped"));
      ASSERT_EQ(Caption(), QStringLiteral("Edited, then dropped"));
      EXPECT_TRUE(DM->IsClassLocked(idt::ClsGroup));
      // The question, answered Cancel: the window and its edit stay.
      KeepOpen = true;
      close(b);
      EXPECT_EQ(Asked, 1);
      EXPECT_EQ(b->ModalResult(), mrNone);
      EXPECT_EQ(Caption(), QStringLiteral("Edited, then dropped"));
      // Answered OK: the edit goes.
      KeepOpen = false;
      close(b);
      EXPECT_EQ(Asked, 2);
      EXPECT_NE(b->ModalResult(), mrNone);
      b->hide();
    }));
    EXPECT_EQ(Caption(), stored);
    for (int cls : TfrmLayoutBuilder::EditedClasses) {
      SCOPED_TRACE(cls);
      EXPECT_FALSE(DM->IsClassLocked(cls));
    }
    EXPECT_FALSE(DM->IsLocked(idt::ClsLayout, ShipmentLayout));
    Window->ShowPendingChanges();
    EXPECT_TRUE(Window->PendingChangesText().isEmpty()) << Window->PendingChangesText().toStdString();
  }

  // Without edits Esc closes at once.
  Asked = 0;
  ASSERT_TRUE(Build(ShipmentLayout, [&](TfrmLayoutBuilder* b) {
    Activate(b);
    QTest::keyClick(b, Qt::Key_Escape);
    EXPECT_NE(b->ModalResult(), mrNone);
    b->hide();
  }));
  EXPECT_EQ(Asked, 0);
  EXPECT_FALSE(DM->IsClassLocked(TfrmLayoutBuilder::LayoutClass));
}

// Edits an earlier OK left pending (a caption, and a new group in the layout's list, so that the layout the
// builder opens on is one of them) stay when the builder closes, so Esc asks nothing about them; an edit made
// after opening again is asked about, and closing takes back only that one.
TEST_F(LayoutBuilderCloseTest, EscAsksOnlyAboutEditsItWouldTakeBack) {
  int made = 0;
  ASSERT_TRUE(Build(ShipmentLayout, [&](TfrmLayoutBuilder* b) {
    Activate(b);
    EditCaption(b, QStringLiteral("Kept by OK"));
    b->NewGroupAndTemplate(1);
    made = b->CurrentGroup();
    b->btnOk->click();
    b->hide();
  }));
  ASSERT_GT(made, 0);
  ASSERT_TRUE(DM->IsModified(idt::ClsLayout, ShipmentLayout));
  Asked = 0;
  ASSERT_TRUE(Build(ShipmentLayout, [&](TfrmLayoutBuilder* b) {
    Activate(b);
    QTest::keyClick(b, Qt::Key_Escape);
    EXPECT_NE(b->ModalResult(), mrNone);
    b->hide();
  }));
  EXPECT_EQ(Asked, 0) << "closing takes nothing back";
  EXPECT_EQ(Caption(), QStringLiteral("Kept by OK"));
  EXPECT_FALSE(DM->ObjNotFound(idt::ClsGroup, made)) << "the group the OK kept stays";
  ASSERT_TRUE(Build(ShipmentLayout, [&](TfrmLayoutBuilder* b) {
    Activate(b);
    EditCaption(b, QStringLiteral("Edited, then dropped"));
    QTest::keyClick(b, Qt::Key_Escape);
    EXPECT_NE(b->ModalResult(), mrNone);
    b->hide();
  }));
  EXPECT_EQ(Asked, 1);
  EXPECT_EQ(Caption(), QStringLiteral("Kept by OK")) << "the edit of the earlier OK stays pending";
  Window->ShowPendingChanges();
  EXPECT_FALSE(Window->PendingChangesText().isEmpty());

  // What opening tidies by itself (a second placement of a template archived as a copy of its own) is no edit of
  // the user's: Esc asks nothing.
  Asked = 0;
  ASSERT_TRUE(Build(DuplicateLayout, [&](TfrmLayoutBuilder* b) {
    Activate(b);
    QTest::keyClick(b, Qt::Key_Escape);
    EXPECT_NE(b->ModalResult(), mrNone);
    b->hide();
  }));
  EXPECT_EQ(Asked, 0);
}

}  // namespace
