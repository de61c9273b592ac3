// Esc as a user presses it in the dialogs and editors reached from the main
// window logged in to the server: it closes a dialog with Cancel, leaves an
// editor with the value as it was, and stores nothing.
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTextBrowser>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

#include "src/app/ConfigLoomstead.h"
#include "src/app/ConfigError.h"
#include "src/app/ConfigMenus.h"
#include "src/app/QvaWebPage.h"
#include "src/app/ImportExport.h"
#include "src/comp/QvSyntaxMemo.h"
#include "src/data/RDataMan.h"
#include "src/data/RInterfaceDesign.h"
#include "src/layout/DataSetView.h"
#include "src/shared/appforms/QvaResolveParam.h"
#include "src/shared/global/VantorRegistry.h"
#include "src/toolkit/QvaCategories.h"
#include "src/toolkit/QvaExpressionEditor.h"
#include "src/toolkit/QvaOTVScriptEditor.h"
#include "src/tools/interface/IdtConfigTool.h"
#include "src/tools/interface/IdtPickers.h"
#include "src/tools/parameter/ParamTool.h"
#include "support/MainWindowEnvironment.h"
#include "stubs/StubTestSupport.h"
#include "support/WireSession.h"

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
  // Typing, when set, is what the user does in the dialog before Esc (a plain
  // dialog is answered this way only then); AfterEsc, what is done after it
  // in a dialog that is still open, answering how it ended.
  int Answer(const DialogRequest& r) override {
    if (EscOnMessages && r.Dialog && r.Dialog->property("vclText").isValid()) return EscOnMessage(r);
    auto* form = dynamic_cast<TForm*>(r.Dialog);
    if (!r.Dialog || r.Dialog->property("vclText").isValid() || (!form && !Typing))
      return MainWindowServerTest::Answer(r);
    QDialog* dialog = r.Dialog;
    dialog->show();
    QApplication::setActiveWindow(dialog);
    QApplication::processEvents();
    if (Typing) Typing(dialog);
    QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog, Qt::Key_Escape);
    QApplication::processEvents();
    const auto result = [&] {
      if (form) return form->ModalResult();
      return dialog->isVisible() ? int(mrNone) : dialog->result() == QDialog::Rejected ? int(mrCancel) : dialog->result();
    };
    Escaped << std::pair(r.Kind.isEmpty() ? QString::fromLatin1(dialog->metaObject()->className()) : r.Kind, result());
    if (result() == mrNone && AfterEsc) {
      AfterEsc(dialog);
      QApplication::processEvents();
    }
    return result() == mrNone ? int(mrCancel) : result();
  }
  // A message box shown as the user sees it and answered by Esc: its text and
  // the result Esc gave (mrNone: Esc left it open, then it is closed here).
  int EscOnMessage(const DialogRequest& r) {
    QDialog* box = r.Dialog;
    box->setResult(mrNone);
    box->show();
    QApplication::setActiveWindow(box);
    QApplication::processEvents();
    QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Escape);
    QApplication::processEvents();
    const int result = box->isVisible() ? int(mrNone) : box->result();
    box->hide();
    Messages << std::pair(r.Text, result);
    return result == mrNone ? int(mrCancel) : result;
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
  bool EscOnMessages = false;
  QList<std::pair<QString, int>> Messages;  // each message box's text, and its result after Esc
  std::function<void(QDialog*)> Typing, AfterEsc;
};

// An owner that grants the edit a read-only memo asks for, counting the asks.
class GrantingOwner : public QWidget, public IToolEditAccess, public IQvaEditRequest {
 public:
  bool RequestEdit() override {
    ++Asked;
    return true;
  }
  int Asked = 0;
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

// The windows that are no dialogs close on Esc as on their close box: the
// help window and the "Commit Process Messages" window, whose list has the
// focus after a click in it.
TEST_F(EscapeTest, EscClosesTheHelpWindowAndTheCommitMessages) {
  Trigger("mnuContents");
  QPointer<TQvafrmWebPage> help = QvafrmWebPage;
  ASSERT_FALSE(help.isNull());
  ASSERT_TRUE(help->isVisible());
  QApplication::setActiveWindow(help);
  help->webHTML->setFocus();
  QTest::keyClick(help->webHTML, Qt::Key_Escape);
  QApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(help.isNull() || !help->isVisible());

  Window->btnCommit->click();  // nothing pending: the window still reports
  QPointer<TfrmConfigError> messages = Window->ErrorForm();
  if (!messages) {
    Window->DoErrorForm(QStringLiteral("The commit process was successful"), false);
    messages = Window->ErrorForm();
  }
  ASSERT_FALSE(messages.isNull());
  ASSERT_TRUE(messages->isVisible());
  QApplication::setActiveWindow(messages);
  messages->lvErrors->setFocus();
  QTest::keyClick(messages->lvErrors, Qt::Key_Escape);
  QApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(messages.isNull() || !messages->isVisible());
  EXPECT_EQ(Window->ErrorForm(), nullptr);
}

// Esc on a message box that only tells answers it as its OK does: the login's
// refusal and a server's refusal with Help beside OK (slip: Esc did nothing
// there, so the box waited for a click).
TEST_F(EscapeTest, EscAnswersTheMessagesOfALoginAndOfTheServerAsTheirOk) {
  EscOnMessages = true;
  // Another session holds a parameter: an edit of it shows the server's lock refusal.
  AddUser(FServer->DbFile(), "escholder", 1);
  WireSession holder;
  std::string error;
  ASSERT_TRUE(holder.Login(*FServer, "escholder", error)) << error;
  constexpr int ParamClass = 8, Shipper = 101;
  ASSERT_EQ(holder.Call("KVO_LockObject", {WireSession::Int(holder.OperatorId), WireSession::Int(ParamClass),
                                            WireSession::Int(Shipper)}, nullptr), 0)
      << holder.ErrorText();
  for (TSpeedButton* b : Window->pnlToolsToolBar->Buttons())
    if (b->Tag() == ParamClass) b->click();
  QApplication::processEvents();
  auto* tool = dynamic_cast<TfrmParam*>(Window->ActiveConfigTool());
  ASSERT_NE(tool, nullptr);
  QApplication::setActiveWindow(tool);
  Window->btnLock->click();
  QApplication::setActiveWindow(tool);
  TTreeNode* node = tool->FindNode(ParamClass, Shipper);
  ASSERT_NE(node, nullptr);
  tool->tvCurrent->SetSelected(node);
  QApplication::processEvents();
  tool->edtDisplayName->setFocus();
  QTest::keyClicks(tool->edtDisplayName, QStringLiteral("9"));
  tool->edtObjKey->setFocus();
  QApplication::processEvents();
  ASSERT_EQ(Messages.size(), 1);
  EXPECT_TRUE(Messages[0].first.contains(QStringLiteral("is locked by escholder"))) << Messages[0].first.toStdString();
  EXPECT_EQ(Messages[0].second, mrOk);
  tool->Close();
  holder.Logout();

  // A login with a wrong password: its refusal.
  ReleaseEdits();
  CloseMainWindow();
  ASSERT_NO_FATAL_FAILURE(PrepareLogin());
  Messages.clear();
  SetAdminLoginArgs(QStringLiteral("not-the-password"), FIni, {QStringLiteral("-nss")});
  Window = std::make_unique<TfrmConfigLoomstead>();
  EXPECT_TRUE(Window->StartFailed());
  ASSERT_FALSE(Messages.isEmpty());
  EXPECT_TRUE(Messages[0].first.contains(QStringLiteral("Invalid user name or password"))) << Messages[0].first.toStdString();
  for (const auto& [text, result] : Messages) EXPECT_EQ(result, mrOk) << text.toStdString();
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

// Esc in an editor with typed changes is its Cancel: it drops what was typed
// only where Cancel does, asks where Cancel asks (the expression editor with
// typed text, the OTV script editor after it started the edit itself; slips:
// Esc or the close box dropping the text without the question), stores and
// remembers nothing, and asks no owner for an edit.
TEST_F(EscapeTest, EscInAnEditorWithTypedChangesIsItsCancel) {
  const QString discard = QStringLiteral("Do you wish to discard your changes to the expression?");
  const QString remembered = QStringLiteral("Searches\\Unknown (0)");
  VantorStringValueWrite(remembered, QStringLiteral("name (20)"), QStringLiteral("Smith"));
  const struct {
    const char* Editor;
    std::function<int()> Open;  // how it ended
    std::function<void(QDialog*)> Typing, AfterEsc;
    int Result;                 // right after Esc
    int Asked;                  // the questions on the way out
  } cases[] = {
      {"expression editor",
       [] {
         GrantingOwner owner;
         TQvafrmExpressionEditor editor(&owner);
         QString text;
         const int answer = editor.EditExpression(QStringLiteral("Expression"), QStringLiteral("[A] > 1"), text);
         EXPECT_EQ(owner.Asked, 3) << "each typed character asks, Esc does not";
         return answer;
       },
       [](QDialog* d) { QTest::keyClicks(d->findChild<QWidget*>(QStringLiteral("mmoExpression")), QStringLiteral(" or")); },
       [this](QDialog* d) {  // No kept the typed text; Esc again, Yes drops it
         EXPECT_EQ(d->findChild<TMemo*>(QStringLiteral("mmoExpression"))->Text(), QStringLiteral(" or[A] > 1"));
         YesAnswer = mrYes;
         QTest::keyClick(d->findChild<QWidget*>(QStringLiteral("mmoExpression")), Qt::Key_Escape);
       },
       mrNone, 2},
      {"OTV script editor, its edit granted",
       [this] {
         GrantingOwner owner;
         TQvafrmOTVScriptEditor editor(&owner);
         editor.mmoOTVScript->SetReadOnly(true);
         QString text;
         YesAnswer = mrNo;  // Esc asks: the edit stays
         const int answer = editor.EditExpression(QStringLiteral("OTV Script"), QStringLiteral("a = 1"), text);
         EXPECT_EQ(owner.Asked, 1);
         return answer;
       },
       [](QDialog* d) { QTest::keyClick(d->findChild<QWidget*>(QStringLiteral("mmoOTVScript")), Qt::Key_Y); },
       [this](QDialog* d) {  // then the close box asks as well, and Yes drops the edit
         EXPECT_EQ(d->findChild<TQvSyntaxMemo*>(QStringLiteral("mmoOTVScript"))->Text(), QStringLiteral("ya = 1"));
         YesAnswer = mrYes;
         d->close();
       },
       mrNone, 2},
      {"parameter dialog",
       [&] {
         TQvafrmResolveParam params;
         params.AddParam(20, 3, QStringLiteral("Name"), QStringLiteral("name"));
         const int answer = params.ShowModal();
         EXPECT_EQ(VantorStringValue(remembered, QStringLiteral("name (20)")), QStringLiteral("Smith"));
         return answer;
       },
       [](QDialog* d) {
         auto* params = static_cast<TQvafrmResolveParam*>(d);
         params->ParamControl(0)->setFocus();
         QTest::keyClicks(params->ParamControl(0), QStringLiteral("Jones"));
       },
       {}, mrCancel, 0},
      {"categories dialog",
       [this] {
         TQvafrmCategories categories(Window.get());
         QStringList assigned;
         const int answer = categories.EditCategories({}, assigned, 162, 3);
         EXPECT_FALSE(TQvafrmCategories::IsCategoryEdited(162, 3));
         return answer;
       },
       [](QDialog* d) {
         auto* categories = static_cast<TQvafrmCategories*>(d);
         ASSERT_GT(categories->lbxAvailCateg->Count(), 0);
         categories->lbxAvailCateg->item(0)->setSelected(true);
         categories->AssignSelected();
         ASSERT_EQ(categories->lbxCateg->Count(), 1);
       },
       {}, mrCancel, 0},
      {"new category",
       [this] {
         TQvafrmAddCategory add(Window.get());
         QString name;
         int key = 0;
         const int answer = add.Execute(name, key);
         EXPECT_TRUE(key <= 0 || GetDataMan()->ObjNotFound(CategoryClass, key)) << key;
         return answer;
       },
       [](QDialog* d) { QTest::keyClicks(d->findChild<QWidget*>(QStringLiteral("edtNewCateg")), QStringLiteral("Urgent")); },
       {}, mrCancel, 0},
      {"find dialog",
       [] {
         TQvSyntaxMemo memo;
         memo.SetText(QStringLiteral("alpha beta"));
         const bool found = memo.ShowFindDialog();
         EXPECT_FALSE(memo.textCursor().hasSelection());
         return found ? int(mrOk) : int(mrCancel);
       },
       [](QDialog* d) { QTest::keyClicks(d->findChild<QWidget*>(QStringLiteral("edtFindText")), QStringLiteral("beta")); },
       {}, mrCancel, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Editor);
    Escaped.clear();
    Shown.clear();
    Typing = c.Typing;
    AfterEsc = c.AfterEsc;
    const int answer = c.Open();
    Typing = AfterEsc = nullptr;
    YesAnswer = mrNone;
    ASSERT_EQ(Escaped.size(), 1) << "no dialog shown";
    EXPECT_EQ(Escaped.front().second, c.Result) << "right after Esc";
    EXPECT_EQ(answer, mrCancel) << "how it ended";
    EXPECT_EQ(Shown.filter(discard).size(), c.Asked) << Shown.join(u'|').toStdString();
    EXPECT_EQ(Shown.size(), c.Asked);
  }
}

}  // namespace
