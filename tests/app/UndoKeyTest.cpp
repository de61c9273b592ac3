// The tool's Undo as the user meets it in the main window: its question has
// words, and Ctrl+Z in a text field is only the field's typing undo.
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <gtest/gtest.h>

#include "src/app/ConfigLoomstead.h"
#include "src/app/ConfigMenus.h"
#include "src/data/RDataMan.h"
#include "src/tools/parameter/ParamTool.h"
#include "stubs/StubTestSupport.h"
#include "support/MainWindowEnvironment.h"
#include "support/ServerFixture.h"

namespace {

[[maybe_unused]] auto* const gEnvironment = ::testing::AddGlobalTestEnvironment(new MainWindowEnvironment);

constexpr int ParameterClass = 8, CompanyName = 11;

class UndoKeyTest : public MainWindowServerTest {
 protected:
  static void SetUpTestSuite() { StartServer({}); }
  void SetUp() override {
    RegisterParameterTool();
    ASSERT_NO_FATAL_FAILURE(PrepareLogin());
  }
  void TearDown() override {
    ReleaseEdits();
    CloseMainWindow();
    RegisterToolWindow(ParameterClass, {});
  }
  // The Parameter Tool locked on CompanyName.
  TfrmParam* OpenLocked() {
    LogIn({QStringLiteral("-nss")});
    if (HasFatalFailure()) return nullptr;
    Window->show();
    Window->CreateConfigTool(ParameterClass, 0, 0);
    auto* tool = dynamic_cast<TfrmParam*>(Window->ActiveConfigTool());
    if (!tool) return nullptr;
    Activate(tool);
    Window->btnLock->click();
    Activate(tool);
    TTreeNode* node = tool->FindNode(ParameterClass, CompanyName);
    if (!node) return nullptr;
    node->TreeView()->SetSelected(node);
    QApplication::processEvents();
    return tool;
  }
  static void Activate(QWidget* w) {
    w->show();
    QApplication::setActiveWindow(w);
    QApplication::processEvents();
  }
};

// The tool bar's Undo asks in words (slip: a box with Yes and No and no
// text, the question's message not at hand), and Yes takes the edit back.
TEST_F(UndoKeyTest, TheUndoQuestionHasItsText) {
  TfrmParam* tool = OpenLocked();
  ASSERT_NE(tool, nullptr);
  const QString stored = tool->edtDisplayName->Text();
  tool->edtDisplayName->setFocus();
  tool->edtDisplayName->SetText(QStringLiteral("Company, typed"));
  tool->edtVersion->setFocus();
  QApplication::processEvents();
  ASSERT_TRUE(GetDataMan()->IsModified(ParameterClass, CompanyName));
  // Asked twice, from the tool bar and from the tool's own menu: No keeps the edit, Yes takes it back.
  Shown.clear();
  YesAnswer = mrNo;
  Window->btnUndo->click();
  ASSERT_TRUE(GetDataMan()->IsModified(ParameterClass, CompanyName));
  YesAnswer = mrYes;
  ASSERT_TRUE(tool->popUndo->isEnabled());
  tool->popUndo->trigger();
  ASSERT_EQ(Shown.size(), 2);
  for (const QString& question : Shown)
    EXPECT_EQ(question, QStringLiteral("Undo all the changes made since the last commit?"));
  EXPECT_FALSE(GetDataMan()->IsModified(ParameterClass, CompanyName));
  EXPECT_EQ(tool->edtDisplayName->Text(), stored);
}

// Ctrl+Z in a text field takes back the typing there and asks nothing; the
// Edit menu's Undo has no key, so the key never reaches the tool's Undo
// (slip: the field's undo spent, Ctrl+Z runs the tool's Undo and its question).
TEST_F(UndoKeyTest, CtrlZInATextFieldIsTheFieldsTypingUndoOnly) {
  TfrmParam* tool = OpenLocked();
  ASSERT_NE(tool, nullptr);
  QAction* undo = nullptr;
  for (QAction* top : Window->Menus()->mnuMain->actions())
    if (top->menu())
      for (QAction* a : top->menu()->actions())
        if (a->objectName() == QLatin1String("mnuUndo")) undo = a;
  ASSERT_NE(undo, nullptr);
  EXPECT_TRUE(undo->shortcuts().isEmpty()) << undo->shortcut().toString().toStdString();

  const QString stored = tool->edtDisplayName->Text();
  tool->edtDisplayName->setFocus();
  QApplication::processEvents();
  tool->edtDisplayName->selectAll();
  QTest::keyClicks(tool->edtDisplayName, QStringLiteral("ab"));
  Shown.clear();
  YesAnswer = mrYes;
  // More presses than there is typing to take back: the extra ones do nothing.
  for (int i = 0; i < 4; ++i) QTest::keyClick(tool->edtDisplayName, Qt::Key_Z, Qt::ControlModifier);
  QApplication::processEvents();
  EXPECT_TRUE(Shown.isEmpty()) << Shown.join(u'|').toStdString();
  EXPECT_EQ(tool->edtDisplayName->Text(), stored);
}

}  // namespace
