// Esc as a user presses it in the dialogs and editors reached from the main
// window logged in to the server: it closes a dialog with Cancel, leaves an
// editor with the value as it was, and stores nothing.
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

#include "src/app/ConfigLoomstead.h"
#include "src/app/ConfigMenus.h"
#include "src/app/ImportExport.h"
#include "src/data/RDataMan.h"
#include "src/data/RInterfaceDesign.h"
#include "src/layout/DataSetView.h"
#include "src/tools/interface/IdtConfigTool.h"
#include "src/tools/interface/IdtPickers.h"
#include "src/tools/parameter/ParamTool.h"
#include "support/MainWindowEnvironment.h"

namespace {

[[maybe_unused]] auto* const gEnvironment = ::testing::AddGlobalTestEnvironment(new MainWindowEnvironment);

class EscapeTest : public MainWindowServerTest {
 protected:
  static void SetUpTestSuite() { StartServer({}); }
  void SetUp() override {
    RegisterInterfaceDesignTool();
    RegisterParameterTool();
    TfrmImportExport::Install();
    ASSERT_NO_FATAL_FAILURE(OpenMainWindow({QStringLiteral("-nss")}));
    Window->show();
    QApplication::processEvents();
  }
  void TearDown() override {
    ReleaseEdits();
    CloseMainWindow();
    RegisterToolWindow(TfrmConfig::ToolClass, {});
    RegisterToolWindow(8, {});
  }
  // A dialog (not a message) is shown, Esc is pressed where its focus is, and
  // the result it then holds is noted; one that Esc left open is cancelled
  // here, so that a fault does not hang the test.
  int Answer(const DialogRequest& r) override {
    auto* form = dynamic_cast<TForm*>(r.Dialog);
    if (!form || r.Dialog->property("vclText").isValid()) return MainWindowServerTest::Answer(r);
    form->show();
    QApplication::setActiveWindow(form);
    QApplication::processEvents();
    QTest::keyClick(form->focusWidget() ? form->focusWidget() : form, Qt::Key_Escape);
    QApplication::processEvents();
    Escaped << std::pair(r.Kind.isEmpty() ? QString::fromLatin1(form->metaObject()->className()) : r.Kind,
                         form->ModalResult());
    return form->ModalResult() == mrNone ? int(mrCancel) : form->ModalResult();
  }
  QAction* MenuItem(const char* name) {
    for (QAction* top : Window->Menus()->mnuMain->actions())
      if (top->menu())
        for (QAction* a : top->menu()->actions())
          if (a->objectName() == QLatin1String(name)) return a;
    ADD_FAILURE() << "no menu item " << name;
    return nullptr;
  }
  void Trigger(const char* name) {
    if (QAction* item = MenuItem(name)) item->trigger();
  }

  QList<std::pair<QString, int>> Escaped;  // the dialog, and its result after Esc
};

// Each dialog closes on Esc, with Cancel where it has one, and leaves nothing changed.
TEST_F(EscapeTest, EscClosesEveryDialogWithCancel) {
  const struct {
    const char* Dialog;
    std::function<void()> Open;
    int Result = mrCancel;  // an information box has OK alone
  } cases[] = {
      {"Help > About", [&] { Trigger("mnuAbout"); }, mrOk},
      {"File > Import", [&] { Trigger("mnuImport"); }},
      {"File > Export", [&] { Trigger("mnuExport"); }},
      // The class selection of a new view in the Interface Design Tool.
      {"New view",
       [&] {
         Window->CreateConfigTool(TfrmConfig::ToolClass, 0, 0);
         auto* tool = dynamic_cast<TfrmConfig*>(Window->ActiveConfigTool());
         ASSERT_NE(tool, nullptr);
         QApplication::setActiveWindow(tool);
         Window->btnLock->click();
         QApplication::setActiveWindow(tool);
         TTreeNode* views = tool->tvCurrent->Items().GetFirstNode();
         while (views && views->Text() != QLatin1String("Views")) views = views->GetNextSibling();
         ASSERT_NE(views, nullptr);
         tool->tvCurrent->SetSelected(views);
         tool->tvCurrent->setFocus();
         QApplication::processEvents();
         const int before = views->Count();
         Window->btnNew->click();
         QApplication::processEvents();
         EXPECT_EQ(views->Count(), before) << "a view made after Esc";
         tool->Close();
       },
       mrCancel},
      // The fact picker of a new list column.
      {"New list column",
       [&] {
         TfrmSelection picker(Window.get());
         picker.lbList->AddObject(QStringLiteral("Surname"), 5001);
         EXPECT_NE(picker.ShowModal(), mrOk);
       },
       mrCancel},
      // The layout builder's view of its groups' data sets.
      {"View data sets",
       [&] {
         TfrmDataSetView view(Window.get());
         view.ShowModal();
       },
       mrCancel},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Dialog);
    Escaped.clear();
    Shown.clear();
    ASSERT_NO_FATAL_FAILURE(c.Open());
    ASSERT_EQ(Escaped.size(), 1) << "no dialog shown";
    EXPECT_EQ(Escaped.front().second, c.Result) << Escaped.front().first.toStdString() << " after Esc";
    EXPECT_TRUE(Shown.isEmpty()) << Shown.join(QStringLiteral(" | ")).toStdString();
  }
}

// Esc in a tree's label editor leaves the label and the object as they were.
TEST_F(EscapeTest, EscInATreeLabelEditorKeepsTheName) {
  Window->CreateConfigTool(8, 0, 0);
  auto* tool = dynamic_cast<TfrmParam*>(Window->ActiveConfigTool());
  ASSERT_NE(tool, nullptr);
  QApplication::setActiveWindow(tool);
  Window->btnLock->click();
  QApplication::setActiveWindow(tool);
  TRDataMan* dm = GetDataMan();
  TTreeNode* node = tool->tvCurrent->Items().GetFirstNode();
  while (node && dm->IsSystemObject(tool->GetClassKey(), int(node->Data()), true)) node = node->GetNext();
  ASSERT_NE(node, nullptr);
  tool->tvCurrent->SetSelected(node);
  QApplication::processEvents();
  const QString name = node->Text();
  const int key = tool->GetObjectKey();
  ASSERT_TRUE(node->EditText());
  auto* editor = tool->tvCurrent->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  QTest::keyClicks(editor, QStringLiteral("Renamed"));
  QTest::keyClick(editor, Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_FALSE(tool->tvCurrent->IsEditing());
  EXPECT_EQ(node->Text(), name);
  EXPECT_FALSE(dm->IsModified(tool->GetClassKey(), key));
}

}  // namespace
