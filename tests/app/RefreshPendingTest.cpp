// Refresh while an edit is pending, then Save, in the rule tools: a second
// session reads back exactly what the window showed after Refresh, whether
// the edit was still in its field or already written. Slips: Refresh shows
// the stored text while the typed one is kept and saved (an edit hidden yet
// saved), or shows the typed text and drops it (an edit shown yet lost).
#include <QApplication>
#include <QLocale>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

#include "src/app/ConfigLoomstead.h"
#include "src/comp/QvStdCtrls.h"
#include "src/data/RDataMan.h"
#include "src/tools/otv/OtvFunctionDetails.h"
#include "src/tools/otv/OtvFunctionFrames.h"
#include "src/tools/otv/QvaFrmOtvFunction.h"
#include "src/tools/rules/QvaFrmBusRule.h"
#include "src/tools/rules/QvaFrmBusValidRule.h"
#include "src/tools/status/StatusTool.h"
#include "src/tools/trigger/QvaFrmTriggeredOp.h"
#include "stubs/StubTestSupport.h"
#include "support/MainWindowEnvironment.h"
#include "support/ServerFixture.h"
#include "support/TypeText.h"
#include "support/WireSession.h"

namespace {

class RefreshPendingTest : public MainWindowServerTest {
 protected:
  static void SetUpTestSuite() {
    StartServer({});
    if (HasFatalFailure()) return;
    AddUser(FServer->DbFile(), "reader", 1);
  }
  void SetUp() override {
    RegisterTriggerTool();
    RegisterOtvFunctionTool();
    RegisterBusRuleTool();
    RegisterValidationTool();
    RegisterStatusTool();
    YesAnswer = mrYes;
    ASSERT_NO_FATAL_FAILURE(PrepareLogin());
  }
  void TearDown() override {
    ReleaseEdits();
    CloseMainWindow();
    for (int key : {TfrmTriggeredOp::TriggerClass, TfrmOTVFunction::FunctionClass, TfrmBusRule::RuleClass,
                    TfrmBusValidRule::ValidationClass, status::FactStateClass})
      RegisterToolWindow(key, {});
    QLocale::setDefault(QLocale::c());
  }
  TfrmBaseMaint* Open(int toolClass) {
    LogIn({QStringLiteral("-nss")});
    if (HasFatalFailure()) return nullptr;
    Window->show();
    Window->CreateConfigTool(toolClass, 0, 0);
    TfrmBaseMaint* tool = Window->ActiveConfigTool();
    if (tool) Activate(tool);
    return tool;
  }
  static void Activate(QWidget* w) {
    w->show();
    QApplication::setActiveWindow(w);
    QApplication::processEvents();
  }
  static void Select(TTreeNode* node) {
    ASSERT_NE(node, nullptr);
    node->TreeView()->SetSelected(node);
    QApplication::processEvents();
  }
  std::string ReadBack(int cls, int key, int attr) {
    const auto values = WireSession::ReadFactsElsewhere(*FServer, "reader", cls, key, {attr});
    if (const auto failed = values.find(0); failed != values.end()) return failed->second;
    const auto value = values.find(attr);
    return value == values.end() ? "none" : value->second;
  }
};

template <class T>
T* As(TfrmBaseMaint* tool) {
  auto* t = dynamic_cast<T*>(tool);
  EXPECT_NE(t, nullptr);
  return t;
}

TEST_F(RefreshPendingTest, SaveAfterRefreshStoresWhatTheWindowShowed) {
  const struct {
    const char* Tool;
    int ToolClass, ObjClass, Key, Attr;
    std::function<void(TfrmBaseMaint*)> SelectObject;
    std::function<TEdit*(TfrmBaseMaint*)> Field;
  } tools[] = {
      {"Trigger Tool", TfrmTriggeredOp::TriggerClass, TfrmTriggeredOp::TriggerClass, 101, 250002,
       [](TfrmBaseMaint* t) { Select(As<TfrmTriggeredOp>(t)->FindNode(TfrmTriggeredOp::TriggerClass, 101)); },
       [](TfrmBaseMaint* t) { return As<TfrmTriggeredOp>(t)->edtDisplayName; }},
      {"Business Rule Tool", TfrmBusRule::RuleClass, TfrmBusRule::RuleClass, 101, 210002,
       [](TfrmBaseMaint* t) { Select(As<TfrmBusRule>(t)->FindNode(TfrmBusRule::RuleClass, 101)); },
       [](TfrmBaseMaint* t) { return As<TfrmBusRule>(t)->edtDisplayName; }},
      {"Validation Tool", TfrmBusValidRule::ValidationClass, TfrmBusValidRule::ValidationClass, 520, 220002,
       [](TfrmBaseMaint* t) { Select(As<TfrmBusValidRule>(t)->FindNode(TfrmBusValidRule::ValidationClass, 520)); },
       [](TfrmBaseMaint* t) { return As<TfrmBusValidRule>(t)->edtDisplayName; }},
      {"OTV Function Tool", TfrmOTVFunction::FunctionClass, TfrmOTVFunction::FunctionClass, 102, 805,
       [](TfrmBaseMaint* t) {
         TTreeView* tree = As<TfrmOTVFunction>(t)->TreeFrame()->tvCurrentTree;
         for (TTreeNode* n = tree->Items().GetFirstNode(); n; n = n->GetNextSibling())
           if (static_cast<int>(n->Data()) == 102) return Select(n);
         ADD_FAILURE() << "function 102 is not in the tree";
       },
       [](TfrmBaseMaint* t) { return As<TfrmOTVFunction>(t)->DetailsFrame()->edtDescription; }},
  };
  int n = 0;
  for (const auto& t : tools) {
    for (const bool left : {false, true}) {
      SCOPED_TRACE(std::string(t.Tool) + (left ? ", the field left" : ", still in the field"));
      TfrmBaseMaint* tool = Open(t.ToolClass);
      ASSERT_NE(tool, nullptr);
      ASSERT_NO_FATAL_FAILURE(t.SelectObject(tool));
      Window->btnLock->click();
      Activate(tool);
      ASSERT_NO_FATAL_FAILURE(t.SelectObject(tool));
      TEdit* field = t.Field(tool);
      ASSERT_FALSE(field->ReadOnly());
      const QString typed = QStringLiteral("Refreshed %1").arg(++n);
      field->setFocus();
      field->SetText(typed);
      if (left) field->DoExit();
      QApplication::processEvents();
      Window->btnRefresh->click();
      QApplication::processEvents();
      const QString shown = t.Field(tool)->Text();
      Shown.clear();
      Window->btnCommit->click();
      QApplication::processEvents();
      EXPECT_EQ(ReadBack(t.ObjClass, t.Key, t.Attr), shown.toStdString()) << "typed " << typed.toStdString();
      ReleaseEdits();
      CloseMainWindow();
      ASSERT_NO_FATAL_FAILURE(PrepareLogin());
    }
  }
}

// F5 while a display name is still being typed (the field not left), in a German and an American
// session on a server that speaks UTF-8: the key leaves the tool window active, so nothing leaves the
// field; the typed text is written first, stays in the field and is what Save stores, as the tool bar's
// Refresh does. Slip: the key path skipped the write the button's click got from the window losing
// the keyboard, so the stored text replaced the typed one.
TEST_F(RefreshPendingTest, F5KeepsTheDisplayNameBeingTyped) {
  const struct {
    const char* Tool;
    int ToolClass, ObjClass, Key, Attr;
    const char* Typed;
    std::function<TTreeNode*(TfrmBaseMaint*)> Node;
    std::function<TEdit*(TfrmBaseMaint*)> Field;
  } tools[] = {
      {"Status Tool", status::FactStateClass, status::StatusClass, 101, status::fkDisplayName, "Erfasst \u03a9",
       [](TfrmBaseMaint* t) { return As<TfrmFactState>(t)->FindNode(status::StatusClass, 101); },
       [](TfrmBaseMaint* t) { return As<TfrmFactState>(t)->edtDisplayName; }},
      {"Trigger Tool", TfrmTriggeredOp::TriggerClass, TfrmTriggeredOp::TriggerClass, 101, 250002,
       "Abrechnung \u03a9", [](TfrmBaseMaint* t) { return As<TfrmTriggeredOp>(t)->FindNode(TfrmTriggeredOp::TriggerClass, 101); },
       [](TfrmBaseMaint* t) { return As<TfrmTriggeredOp>(t)->edtDisplayName; }},
  };
  for (const QLocale& locale : {QLocale(QLocale::German, QLocale::Germany), QLocale(QLocale::English, QLocale::UnitedStates)})
    for (const auto& t : tools) {
      SCOPED_TRACE(std::string(t.Tool) + " in " + locale.name().toStdString());
      QLocale::setDefault(locale);
      ASSERT_TRUE(SpeakUtf8(FIni));
      TfrmBaseMaint* tool = Open(t.ToolClass);
      ASSERT_NE(tool, nullptr);
      ASSERT_NO_FATAL_FAILURE(Select(t.Node(tool)));
      Window->btnLock->click();
      Activate(tool);
      ASSERT_NO_FATAL_FAILURE(Select(t.Node(tool)));
      TEdit* field = t.Field(tool);
      ASSERT_FALSE(field->ReadOnly());
      field->setFocus();
      QApplication::processEvents();
      field->selectAll();
      const QString typed = QString::fromUtf8(t.Typed) + QLatin1Char(' ') + locale.name();
      TypeText(field, typed);
      ASSERT_TRUE(field->hasFocus());
      Shown.clear();
      QTest::keyClick(tool, Qt::Key_F5);
      QApplication::processEvents();
      EXPECT_TRUE(Shown.isEmpty()) << Shown.join(u'|').toStdString();
      EXPECT_EQ(t.Field(tool)->Text(), typed);
      EXPECT_TRUE(GetDataMan()->IsModified(t.ObjClass, t.Key));
      Window->btnCommit->click();
      QApplication::processEvents();
      EXPECT_EQ(ReadBack(t.ObjClass, t.Key, t.Attr), typed.toStdString());
      ReleaseEdits();
      CloseMainWindow();
      ASSERT_NO_FATAL_FAILURE(PrepareLogin());
    }
}

}  // namespace
