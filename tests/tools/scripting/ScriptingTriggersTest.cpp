// The script's triggers through the real main window on the server: those
// that reach it listed, new ones made with the body that opens the script by
// its quoted name and answered in the Trigger Tool, the right to that tool,
// and undo of the script taking them back.
#include <QFile>
#include <QLineEdit>

#include "src/stubs/DiagnosticStubs.h"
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
  EXPECT_EQ(Shown, QStringList({QStringLiteral("The name of script \"Two Parts\" cannot be put into a trigger script: "
                                              "it holds a line break or another control character.")}));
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

// A suite of its own: it saves.
class ScriptingCycleTest : public ScriptingTriggersTest {
 protected:
  static void TypeAndLeave(TfrmScripting* tool, QWidget* edit, const QString& text) {
    edit->setFocus();
    QApplication::processEvents();
    if (auto* e = dynamic_cast<TQvEdit*>(edit)) e->SetText(text);
    tool->tvCurrent->setFocus();
    QApplication::processEvents();
  }
  std::string ReadBack(int classKey, int key, int fact) {
    const auto read = WireSession::ReadFactsElsewhere(*FServer, "reader", classKey, key, {fact});
    return read.count(fact) ? read.at(fact) : std::string("(none)");
  }
  // The classes defined and whether the transaction was released, from the call log since mark.
  QStringList Defines(qsizetype mark) const {
    QStringList found;
    for (const QString& line : FServer->CallLog().mid(mark)) {
      if (line.startsWith(QStringLiteral("KVO_DefineFBEx ")))
        for (int cls : {ScriptClass, NodeClass, ChainClass})
          if (line.contains(QStringLiteral(" 3=[%1").arg(cls)) || line.contains(QStringLiteral(" 3=%1 ").arg(cls)))
            found << QString::number(cls);
      if (line.startsWith(QStringLiteral("KVO_DefineTriggerEx2 "))) found << QStringLiteral("25");
      if (line.startsWith(QStringLiteral("KVO_DefineTriggerEx "))) found << QStringLiteral("26");
      if (line.startsWith(QStringLiteral("KVO_DefineTriggeredOp "))) found << QStringLiteral("27");
      if (line.startsWith(QStringLiteral("KVO_ReleaseAdminTrans "))) found << QStringLiteral("release");
    }
    found.removeDuplicates();
    found.sort();
    return found;
  }
};

// As a user goes: Lock, New, the script's and node's details, a second chain,
// a new trigger, Save refused by the server (nothing stored, every edit kept),
// Save again, read back by another session.
TEST_F(ScriptingCycleTest, LockNewDetailsChainsATriggerAndSaveAfterARefusedDefine) {
  TfrmScripting* tool = OpenAs(QStringLiteral("admin"));
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  Select(tool, ScriptClass, FaultReport);
  Window->btnNew->click();
  QApplication::processEvents();
  if (auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget())) {
    editor->setText(QStringLiteral("Door Step"));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
  }
  TRAdminScript* made = tool->CurrentScript();
  ASSERT_NE(made, nullptr);
  const int script = made->Key(), node = made->GetNode(0)->Key();
  EXPECT_EQ(made->Name(), QStringLiteral("Door Step"));
  Select(tool, NodeClass, node);
  TypeAndLeave(tool, tool->edtDesc, QStringLiteral("Asked at the door"));
  TypeAndLeave(tool, tool->edtNodeDesc, QStringLiteral("First question"));
  tool->grdNodeChain->setFocus();
  QApplication::processEvents();
  Window->btnNew->click();
  QApplication::processEvents();
  const std::vector<int> chains = ChainKeys(ScriptList()->FindNode(node));
  ASSERT_EQ(chains.size(), 2u);
  ASSERT_TRUE(ScriptList()->FindNodeChain(chains[1])->SetNextNode(node));
  Select(tool, ScriptClass, script);
  int trigger = 0;
  OnTrigger = [&](TfrmTriggeredOp& t) {
    trigger = t.GetObjectKey();
    return true;
  };
  Zoom(tool, QStringLiteral("<New>"));
  ASSERT_GT(trigger, 0);

  const qsizetype mark = FServer->CallLog().size();
  QString refusal;
  ASSERT_EQ(DIAG_FailNext(QStringLiteral("KVO_DefineFBEx"), 1, QStringLiteral("Refused by the test"), refusal), 0);
  Window->btnCommit->click();
  QApplication::processEvents();
  EXPECT_FALSE(Saved());
  EXPECT_EQ(ReadBack(ScriptClass, script, fkScriptName), "(none)");
  EXPECT_EQ(ReadBack(NodeClass, node, fkNodeName), "(none)");
  // Every edit is still there, and still to be saved.
  ASSERT_NE(ScriptList()->FindScript(script), nullptr);
  EXPECT_TRUE(DM()->IsCreated(ScriptClass, script));
  EXPECT_EQ(ScriptList()->FindScript(script)->Name(), QStringLiteral("Door Step"));
  EXPECT_EQ(ChainKeys(ScriptList()->FindNode(node)), chains);
  EXPECT_EQ(Str(TriggerClass, trigger, TriggerName), QStringLiteral("New Trigger"));
  QString text;
  ScriptList()->FindNode(node)->GetDescription(text);
  EXPECT_EQ(text, QStringLiteral("First question"));
  EXPECT_TRUE(ScriptList()->FindScript(script)->FindNewTrigger(trigger) != nullptr);

  const qsizetype second = FServer->CallLog().size();
  Activate(tool);
  Window->btnCommit->click();
  QApplication::processEvents();
  ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString();
  EXPECT_EQ(Defines(second), QStringList({"25", "26", "27", "66", "67", "68", "release"}))
      << FServer->CallLog().mid(second).join(u'\n').toStdString();
  (void)mark;
  EXPECT_EQ(ReadBack(ScriptClass, script, fkScriptName), "Door Step");
  EXPECT_EQ(ReadBack(ScriptClass, script, fkScriptDescription), "Asked at the door");
  EXPECT_EQ(ReadBack(ScriptClass, script, fkInitialNode), std::to_string(node));
  EXPECT_EQ(ReadBack(NodeClass, node, fkNodeDescription), "First question");
  EXPECT_EQ(ReadBack(ChainClass, chains[1], fkChainOwnerNode), std::to_string(node));
  EXPECT_EQ(ReadBack(ChainClass, chains[1], fkNextNode), std::to_string(node));
  // The rows show the chains in the order they were added.
  Select(tool, NodeClass, node);
  ASSERT_EQ(tool->grdNodeChain->RowCount(), 3);
  EXPECT_EQ(int(tool->grdNodeChain->Objects(1, 1)), chains[0]);
  EXPECT_EQ(int(tool->grdNodeChain->Objects(1, 2)), chains[1]);
  EXPECT_EQ(tool->grdNodeChain->Cells(7, 2), QStringLiteral("New_Node"));
  // Saved, the new triggers are forgotten by the script.
  EXPECT_TRUE(ScriptList()->FindScript(script)->NoNewTriggers());
  EXPECT_EQ(tool->EditMode(), false);
}

}  // namespace
}  // namespace scriptingtest
