// The script's triggers through the real main window on the server: those
// that reach it listed, new ones made with the body that opens the script by
// its quoted name and answered in the Trigger Tool, the right to that tool,
// and undo of the script taking them back.
#include <QFile>
#include <QLineEdit>

#include "src/tools/trigger/QvaFrmTriggeredOp.h"
#include "support/WireSession.h"
#include "tools/scripting/ScriptingFixture.h"

namespace scriptingtest {
namespace {

constexpr int OpenBilling = 121, BillingWatch = 122, UnrelatedAlarm = 123;  // server/seed/seed_scripting.cpp
constexpr int TriggerName = 250001, OperationType = 270003, OperationScript = 270017;

QString Golden(const char* name) {
  QFile f(QStringLiteral(SCRIPTING_GOLDEN_DIR "/") + QLatin1String(name));
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

TEST(ScriptOpenBody, TakesTheNameAsAQuotedLiteralOrRefusesIt) {
  QString body;
  ASSERT_TRUE(TfrmScripting::ScriptOpenBody(QStringLiteral("Intake"), body));
  EXPECT_EQ(body, Golden("intake-trigger.txt"));
  // Slip: a quote in the name ending the literal, the rest read as code.
  ASSERT_TRUE(TfrmScripting::ScriptOpenBody(QStringLiteral("O'Brien"), body));
  EXPECT_EQ(body, Golden("obrien-trigger.txt"));
  ASSERT_TRUE(TfrmScripting::ScriptOpenBody(QStringLiteral("%s \\ %1"), body));
  EXPECT_TRUE(body.contains(QStringLiteral("'%s \\\\ %1'"))) << body.toStdString();
  for (const char* name : {"two\nlines", "tab\there", "cr\r"})
    EXPECT_FALSE(TfrmScripting::ScriptOpenBody(QString::fromLatin1(name), body)) << name;
}

class ScriptingTriggersTest : public ScriptingTest {
 protected:
  static void SetUpTestSuite() {
    ScriptingTest::SetUpTestSuite();
    if (HasFatalFailure()) return;
    QString error;
    ASSERT_TRUE(FServer->AddUser(QStringLiteral("scripter"),
                                 {{QStringLiteral("CX_KLS"), 2}, {QStringLiteral("KLS_SCR"), 2},
                                  {QStringLiteral("KLS_TRIG"), 1}},
                                 false, &error))
        << error.toStdString();
  }
  void SetUp() override {
    RegisterTriggerTool();
    ScriptingTest::SetUp();
  }
  void TearDown() override {
    ScriptingTest::TearDown();
    RegisterToolWindow(TriggerClass, {});
  }
  int Answer(const DialogRequest& r) override {
    if (auto* picker = dynamic_cast<TfrmTriggeredOp*>(r.Dialog)) {
      ++Pickers;
      if (!OnTrigger || !OnTrigger(*picker)) {
        picker->ModalCancel();
        return int(mrCancel);
      }
      picker->btnOk->click();
      return picker->ModalResult() == mrOk ? int(mrOk) : int(mrCancel);
    }
    return ScriptingTest::Answer(r);
  }
  TfrmScripting* OpenAs(const QString& user) {
    LogIn({QStringLiteral("-nss")}, user);
    if (HasFatalFailure()) return nullptr;
    Window->show();
    Window->CreateConfigTool(ScriptClass, 0, 0);
    auto* tool = dynamic_cast<TfrmScripting*>(Window->ActiveConfigTool());
    if (tool) Activate(tool);
    return tool;
  }
  static void Select(TfrmScripting* tool, int classKey, int key) {
    TTreeNode* entry = tool->FindTreeEntry(classKey, key, 1);
    ASSERT_NE(entry, nullptr) << key;
    tool->pgcListView->SetActivePage(tool->tsCurrent);
    tool->tvCurrent->setFocus();
    tool->tvCurrent->SetSelected(entry);
    QApplication::processEvents();
  }
  static QStringList Items(TfrmScripting* tool) {
    QStringList items;
    for (int i = 0; i < tool->lstTriggers->Count(); ++i) items << tool->lstTriggers->Strings(i);
    return items;
  }
  static void Zoom(TfrmScripting* tool, const QString& item) {
    const QStringList items = Items(tool);
    ASSERT_TRUE(items.contains(item)) << items.join(u'|').toStdString();
    // A double click, as the button, zooms; the button is there only while locked.
    tool->lstTriggers->SetItemIndex(int(items.indexOf(item)));
    emit tool->lstTriggers->itemDoubleClicked(tool->lstTriggers->currentItem());
    QApplication::processEvents();
  }
  static QString Str(int cls, int key, int fact) {
    QString text;
    DM()->GetObjStrVal(cls, key, fact, text);
    return text;
  }
  static int Count(int cls) {
    int key = 0, n = 0;
    DM()->ObjIterInit(cls, key);
    while (DM()->ObjIterNext(cls, key)) ++n;
    return n;
  }
  void Rename(TfrmScripting* tool, int script, const QString& name) {
    ASSERT_TRUE(DM()->LockObject(ScriptClass, script));
    ASSERT_TRUE(ScriptList()->FindScript(script)->SetName(name));
    Select(tool, ScriptClass, script);
  }

  int Pickers = 0;
  std::function<bool(TfrmTriggeredOp&)> OnTrigger;
};

TEST_F(ScriptingTriggersTest, ListsTheTriggersThatReachTheScriptAndMakesNewOnesThatOpenIt) {
  TfrmScripting* tool = OpenAs(QStringLiteral("admin"));
  ASSERT_NE(tool, nullptr);
  Select(tool, ScriptClass, BillingEnquiry);
  // Through its operation and through its condition; never the unrelated one.
  EXPECT_EQ(Items(tool), QStringList({"<New>", "Billing Enquiry Watch", "Open Billing Enquiry"}));
  Select(tool, ScriptClass, FaultReport);
  EXPECT_EQ(Items(tool), QStringList({"<New>"}));

  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Rename(tool, FaultReport, QStringLiteral("Intake")));
  const int triggers = Count(TriggerClass);
  // Cancelled in the Trigger Tool: the list stays as it was.
  OnTrigger = [](TfrmTriggeredOp&) { return false; };
  Zoom(tool, QStringLiteral("<New>"));
  EXPECT_EQ(Pickers, 1);
  EXPECT_EQ(Items(tool), QStringList({"<New>"}));
  EXPECT_TRUE(ScriptList()->FindScript(FaultReport)->NoNewTriggers());

  QList<int> made;
  OnTrigger = [&](TfrmTriggeredOp& t) {
    made << t.GetObjectKey();
    return true;
  };
  for (const char* expected : {"New Trigger", "New Trigger 2"}) {
    Zoom(tool, QStringLiteral("<New>"));
    ASSERT_FALSE(made.isEmpty());
    EXPECT_EQ(Str(TriggerClass, made.last(), TriggerName), QLatin1String(expected));
    EXPECT_EQ(tool->lstTriggers->Strings(tool->lstTriggers->ItemIndex()), QLatin1String(expected));
  }
  EXPECT_EQ(Items(tool), QStringList({"<New>", "New Trigger", "New Trigger 2"}));
  const int operation = DM()->GetObjRefKey(TriggerClass, made.first(), fkTriggerOperation);
  EXPECT_EQ(DM()->GetObjIntVal(OperationClass, operation, OperationType), 12);
  EXPECT_EQ(Str(OperationClass, operation, OperationScript), Golden("intake-trigger.txt"));
  EXPECT_NE(ScriptList()->FindScript(FaultReport)->FindNewTrigger(made.last()), nullptr);

  ASSERT_NO_FATAL_FAILURE(Rename(tool, FaultReport, QStringLiteral("O'Brien")));
  Zoom(tool, QStringLiteral("<New>"));
  EXPECT_EQ(Str(OperationClass, DM()->GetObjRefKey(TriggerClass, made.last(), fkTriggerOperation), OperationScript),
            Golden("obrien-trigger.txt"));
  // A name no literal can hold: refused, nothing made, no Trigger Tool.
  ASSERT_NO_FATAL_FAILURE(Rename(tool, FaultReport, QStringLiteral("Two\tParts")));
  const int before = Count(TriggerClass), pickers = Pickers;
  Shown.clear();
  Zoom(tool, QStringLiteral("<New>"));
  EXPECT_EQ(Count(TriggerClass), before);
  EXPECT_EQ(Pickers, pickers);
  EXPECT_EQ(Shown.size(), 1);
  EXPECT_EQ(Count(TriggerClass), triggers + 3);

  // An existing trigger changed in the Trigger Tool is remembered once; undoing the script
  // deletes the new ones and cancels the changed one, which stays locked.
  Select(tool, ScriptClass, BillingEnquiry);
  OnTrigger = [](TfrmTriggeredOp& t) {
    const int key = t.GetObjectKey();
    return DM()->LockObject(TriggerClass, key) &&
           DM()->SetObjVal(TriggerClass, key, 250002, 0, QStringLiteral("Opened by the test"));
  };
  Zoom(tool, QStringLiteral("Open Billing Enquiry"));
  TRAdminScript* billing = ScriptList()->FindScript(BillingEnquiry);
  EXPECT_NE(billing->FindChangedTrigger(OpenBilling), nullptr);
  OnTrigger = [](TfrmTriggeredOp&) { return true; };
  Zoom(tool, QStringLiteral("Open Billing Enquiry"));
  EXPECT_NE(billing->FindChangedTrigger(OpenBilling), nullptr);
  YesAnswer = mrYes;
  Window->btnUndo->click();
  QApplication::processEvents();
  EXPECT_TRUE(billing->NoChangedTriggers());
  EXPECT_FALSE(DM()->IsModified(TriggerClass, OpenBilling));
  EXPECT_TRUE(DM()->IsLocked(TriggerClass, OpenBilling));
  Select(tool, ScriptClass, FaultReport);
  Window->btnUndo->click();
  QApplication::processEvents();
  for (int key : made) EXPECT_TRUE(DM()->ObjNotFound(TriggerClass, key)) << key;
  EXPECT_EQ(Count(TriggerClass), triggers);
  EXPECT_EQ(Items(tool), QStringList({"<New>"}));
  (void)BillingWatch;
  (void)UnrelatedAlarm;
}

TEST_F(ScriptingTriggersTest, WithoutTheFullTriggerRightNothingOpens) {
  TfrmScripting* tool = OpenAs(QStringLiteral("scripter"));
  ASSERT_NE(tool, nullptr);
  Select(tool, ScriptClass, BillingEnquiry);
  OnTrigger = [](TfrmTriggeredOp&) { return true; };
  const int triggers = Count(TriggerClass);
  for (const char* item : {"Open Billing Enquiry", "<New>"}) {
    Shown.clear();
    Zoom(tool, QString::fromLatin1(item));
    EXPECT_EQ(Shown.filter(QStringLiteral("CX Trigger Tool")).size(), 1) << Shown.join(u'|').toStdString();
  }
  EXPECT_EQ(Pickers, 0);
  EXPECT_EQ(Count(TriggerClass), triggers);
}

}  // namespace
}  // namespace scriptingtest
