// A command clicked in the main window's menu or tool bar works in the tool's
// window: that window comes forward with the keyboard, so the name editor a
// Rename or New opened takes the name typed next. Slip: the editor opened in
// a window left in the background, and the typed name went to the main
// window's default category box, choosing a category by its letters.
#include <QAction>
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include "src/app/ConfigLoomstead.h"
#include "src/app/ConfigMenus.h"
#include "src/tools/trigger/QvaFrmTriggeredOp.h"
#include "stubs/StubTestSupport.h"
#include "support/MainWindowEnvironment.h"
#include "support/TypeText.h"
#include "support/WireSession.h"

namespace {

constexpr int TriggerClass = TfrmTriggeredOp::TriggerClass, NameFact = 250001;

class CommandFromMainWindowTest : public MainWindowServerTest {
 protected:
  static void SetUpTestSuite() {
    StartServer({});
    if (HasFatalFailure()) return;
    AddUser(FServer->DbFile(), "reader", 1);
  }
  void SetUp() override {
    RegisterTriggerTool();
    ASSERT_NO_FATAL_FAILURE(PrepareLogin());
  }
  void TearDown() override {
    ReleaseEdits();
    CloseMainWindow();
    RegisterToolWindow(TriggerClass, {});
  }
  // The main window takes the activation, as a click in its menu or tool bar gives it.
  void ClickIntoMainWindow() {
    QApplication::setActiveWindow(Window.get());
    QApplication::processEvents();
    ASSERT_TRUE(Window->isActiveWindow());
  }
  std::string StoredName(int key) {
    const auto values = WireSession::ReadFactsElsewhere(*FServer, "reader", TriggerClass, key, {NameFact});
    const auto value = values.find(NameFact);
    return value == values.end() ? "none" : value->second;
  }
};

TEST_F(CommandFromMainWindowTest, TheNameEditorOfARenameOrNewTakesTheKeysTypedNext) {
  LogIn({QStringLiteral("-nss")});
  Window->show();
  Window->CreateConfigTool(TriggerClass, 0, 0);
  auto* tool = dynamic_cast<TfrmTriggeredOp*>(Window->ActiveConfigTool());
  ASSERT_NE(tool, nullptr);
  tool->show();
  TTreeNode* node = tool->FindNode(TriggerClass, 101);
  ASSERT_NE(node, nullptr);
  node->TreeView()->SetSelected(node);
  const QString category = Window->cbxDefaultCategory->Text();

  ASSERT_NO_FATAL_FAILURE(ClickIntoMainWindow());
  Window->btnLock->click();
  QApplication::processEvents();
  EXPECT_TRUE(tool->isActiveWindow()) << "Lock";

  ASSERT_NO_FATAL_FAILURE(ClickIntoMainWindow());
  Window->Menus()->Item(QStringLiteral("mnuRename"))->trigger();
  QApplication::processEvents();
  ASSERT_TRUE(tool->isActiveWindow()) << "Rename";
  QWidget* editor = QApplication::focusWidget();
  ASSERT_NE(editor, nullptr);
  TypeText(editor, QStringLiteral("Renamed by the menu"));
  QTest::keyClick(editor, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(node->Text(), QStringLiteral("Renamed by the menu"));

  ASSERT_NO_FATAL_FAILURE(ClickIntoMainWindow());
  Window->btnNew->click();
  QApplication::processEvents();
  ASSERT_TRUE(tool->isActiveWindow()) << "New";
  editor = QApplication::focusWidget();
  ASSERT_NE(editor, nullptr);
  TypeText(editor, QStringLiteral("Made by the tool bar"));
  QTest::keyClick(editor, Qt::Key_Return);
  QApplication::processEvents();
  TTreeNode* made = tool->FindNode(TriggerClass, tool->GetObjectKey());
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->Text(), QStringLiteral("Made by the tool bar"));
  const int madeKey = tool->GetObjectKey();

  EXPECT_EQ(Window->cbxDefaultCategory->Text(), category) << "the typing reached the main window";
  Window->btnCommit->click();
  QApplication::processEvents();
  EXPECT_EQ(StoredName(101), "Renamed by the menu");
  EXPECT_EQ(StoredName(madeKey), "Made by the tool bar");
}

}  // namespace
