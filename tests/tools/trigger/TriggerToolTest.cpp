// The Trigger Tool through the real main window against the server: a new
// time-out trigger written in the tool and its script editor, saved in class
// order and read back by another session; a refused define; the editing rules
// as one table; the operation-button masks; names of new triggers and copies;
// the script editor asking the tool for the lock; a user's whole sequence
// with another session saving meanwhile; screenshots.
#include <QApplication>
#include <QGuiApplication>
#include <QLocale>
#include <QRegularExpression>
#include <QTest>
#include <set>
#include <gtest/gtest.h>

#include "src/app/ConfigError.h"
#include "src/app/ConfigLoomstead.h"
#include "src/comp/DunmoreStringGrid.h"
#include "src/comp/MoreStdCtrls.h"
#include "src/comp/QvSyntaxMemo.h"
#include "src/data/RDataMan.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/shared/global/QvgPeriod.h"
#include "src/stubs/DiagnosticStubs.h"
#include "src/toolkit/BaseMaint.h"
#include "src/toolkit/QvaCategories.h"
#include "src/toolkit/TreeMarks.h"
#include "src/tools/trigger/QvaFrmTriggeredOp.h"
#include "stubs/StubTestSupport.h"
#include "support/MainWindowEnvironment.h"
#include "support/PaintCounter.h"
#include "support/RefuseNewKeyAfter.h"
#include "support/Screenshots.h"
#include "support/ServerFixture.h"
#include "support/WireSession.h"

namespace {

[[maybe_unused]] auto* const gEnvironment = ::testing::AddGlobalTestEnvironment(new MainWindowEnvironment);

using W = WireSession;

constexpr int Trig = 25, Cond = 26, Op = 27, Client = 180, Business = 101, UserClass = 56;
// Starter triggers, each with its condition and operation under the same key:
// 1 a system one (Logon); 101 UserNameWatch (type 9, class 56, group facts
// 1056 and 1704); 102 Escalation (type 16, time-outs (45292.375, 1) and
// (45293.5, 0.5), user 1); 103 ClientAsk (type 12); 104 OldAlarm (obsolete).
constexpr int SystemLogon = 1, Watch = 101, Escalation = 102, ClientAsk = 103, OldAlarm = 104;

class TriggerToolTest : public MainWindowServerTest {
 protected:
  static void SetUpTestSuite() {
    StartServer({QStringLiteral("--test-hooks")});
    if (HasFatalFailure()) return;
    AddUser(FServer->DbFile(), "reader", 1);
  }
  void SetUp() override {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    RegisterTriggerTool();
    ASSERT_NO_FATAL_FAILURE(PrepareLogin());
  }
  void TearDown() override {
    ReleaseEdits();
    CloseMainWindow();
    RegisterToolWindow(Trig, {});
    QLocale::setDefault(QLocale::c());
  }
  int Answer(const DialogRequest& r) override {
    if (auto* editor = dynamic_cast<TQvafrmOTVScriptEditor*>(r.Dialog)) return OnEditor ? OnEditor(*editor) : int(mrCancel);
    if (auto* editor = dynamic_cast<TQvafrmExpressionEditor*>(r.Dialog))
      return OnExpression ? OnExpression(*editor) : int(mrCancel);
    if (auto* categories = dynamic_cast<TQvafrmCategories*>(r.Dialog))
      return OnCategories ? OnCategories(*categories) : int(mrCancel);
    Numbers << r.MsgNo;
    return MainWindowServerTest::Answer(r);
  }

  TfrmTriggeredOp* Open() {
    LogIn({QStringLiteral("-nss")});
    if (HasFatalFailure()) return nullptr;
    Window->show();
    DM = GetDataMan();
    Window->CreateConfigTool(Trig, 0, 0);
    auto* tool = dynamic_cast<TfrmTriggeredOp*>(Window->ActiveConfigTool());
    if (tool) Activate(tool);
    return tool;
  }
  static void Activate(QWidget* w) {
    w->show();
    QApplication::setActiveWindow(w);
    QApplication::processEvents();
  }
  static void Focus(QWidget* w) {
    w->setFocus();
    QApplication::processEvents();
  }
  void Lock(TfrmTriggeredOp* tool) {
    Window->btnLock->click();
    Activate(tool);
  }
  static void Select(TfrmTriggeredOp* tool, int key) {
    TTreeNode* node = tool->FindNode(Trig, key);
    ASSERT_NE(node, nullptr) << key;
    tool->pgcListView->SetActivePage(node->TreeView() == tool->tvObsolete ? tool->tsObsolete : tool->tsCurrent);
    node->TreeView()->SetSelected(node);
    QApplication::processEvents();
  }
  // Types into an edit or memo and leaves it, which writes it.
  static void TypeAndLeave(TfrmTriggeredOp* tool, QWidget* editor, const QString& text) {
    Focus(editor);
    if (auto* edit = dynamic_cast<TEdit*>(editor)) edit->SetText(text);
    if (auto* memo = dynamic_cast<TMemo*>(editor)) memo->SetText(text);
    Focus(tool->edtVersion);
  }
  // Edit > Rename on the selected trigger (a command over the three): the name
  // typed into the tree's label, and Return.
  void RenameInTheTree(TfrmTriggeredOp* tool, const QString& name) {
    Window->Rename();
    QApplication::processEvents();
    auto* label = tool->tvCurrent->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(label, nullptr);
    label->setText(name);
    QTest::keyClick(label, Qt::Key_Return);
    QApplication::processEvents();
  }
  // Chooses the item of value in a drop-down, as the user would.
  static void Choose(TfrmTriggeredOp* tool, TComboBox* combo, int value) {
    tool->DropDown(combo);
    const int i = combo->Items().IndexOfObject(value);
    ASSERT_GE(i, 0) << value << " is offered in " << combo->objectName().toStdString();
    combo->SetItemIndex(i);
    tool->ChoiceOnChange(combo);
  }
  // Edits a cell of the time-out grid through its editor (column 0 the
  // Trigger Time, 1 the Period) and leaves it.
  static void EditTimeout(TfrmTriggeredOp* tool, int column, int row, const QVariant& value) {
    tool->ssgTimeOut->FocusCell(column, row);
    QWidget* editor = column == 0 ? static_cast<QWidget*>(tool->dtpTriggerTime) : tool->edtTimeoutPeriod;
    if (column == 0)
      tool->dtpTriggerTime->setDateTime(value.toDateTime());
    else
      tool->edtTimeoutPeriod->SetText(value.toString());
    tool->ControlOnChange(editor);
    tool->AllControlOnExit(editor);
  }
  QString Str(int cls, int key, int fact) const {
    QString text;
    DM->GetObjStrVal(cls, key, fact, text);
    return text;
  }
  QStringList Names(int key) const { return {Str(Trig, key, 250001), Str(Cond, CondOf(key), 260001), Str(Op, OpOf(key), 270001)}; }
  int CondOf(int key) const { return DM->GetObjRefKey(Trig, key, 250004); }
  int OpOf(int key) const { return DM->GetObjRefKey(Trig, key, 250007); }
  bool Saved() const {
    if (TfrmConfigError* form = Window->ErrorForm())
      for (int i = 0; i < form->RowCount(); ++i)
        if (form->RowText(i, 3) == QStringLiteral("The commit process was successful")) return true;
    return false;
  }
  // The lock and define calls of the trigger classes since mark.
  QStringList Calls(qsizetype mark) const {
    QStringList calls;
    const QRegularExpression lock(QStringLiteral("^KVO_LockObject .* 2=(2[567]) 3=(\\d+)"));
    const QRegularExpression define(QStringLiteral("^(KVO_Define\\w*Trigger\\w*) "));
    for (const QString& line : FServer->CallLog().mid(mark)) {
      if (auto m = lock.match(line); m.hasMatch()) calls << "KVO_LockObject " + m.captured(1) + ' ' + m.captured(2);
      if (auto m = define.match(line); m.hasMatch()) calls << m.captured(1);
    }
    return calls;
  }
  std::vector<nqw::wire::Value> OtherReads(const char* service, std::vector<nqw::wire::Value> inputs) {
    WireSession other;
    std::string error;
    std::vector<nqw::wire::Value> out;
    EXPECT_TRUE(other.Login(*FServer, "reader", error)) << error;
    inputs.insert(inputs.begin(), W::Int(other.SessionId));
    EXPECT_EQ(other.Call(service, std::move(inputs), &out, &error), 0) << error;
    other.Logout();
    return out;
  }

  TRDataMan* DM = nullptr;
  std::function<int(TQvafrmOTVScriptEditor&)> OnEditor;
  std::function<int(TQvafrmExpressionEditor&)> OnExpression;
  std::function<int(TQvafrmCategories&)> OnCategories;
  QList<int> Numbers;
};

TEST_F(TriggerToolTest, ANewTimeoutTriggerIsWrittenSavedInClassOrderAndReadBackAndARefusedDefineKeepsTheEdits) {
  TfrmTriggeredOp* tool = Open();
  ASSERT_NE(tool, nullptr);
  EXPECT_EQ(tool->Caption(), QStringLiteral("Trigger Tool"));
  EXPECT_EQ(tool->HelpContext, 10021);
  const qsizetype mark = FServer->CallLog().size();
  Lock(tool);
  tool->New();
  const int key = tool->GetObjectKey();
  ASSERT_GT(key, 0);
  const int cond = CondOf(key), op = OpOf(key);
  ASSERT_TRUE(cond > 0 && op > 0);
  EXPECT_EQ(tool->edtTriggerName->Text(), QStringLiteral("New Trigger"));
  EXPECT_EQ(tool->cmbTriggerType->ItemIndex(), -1);
  EXPECT_EQ(DM->GetObjIntVal(Cond, cond, 260004), 3);
  EXPECT_EQ(DM->GetObjIntVal(Op, op, 270003), 12);
  Focus(tool->edtVersion);  // ends the label editing

  TypeAndLeave(tool, tool->edtTriggerName, QStringLiteral("Night Watch"));
  Choose(tool, tool->cmbTriggerType, 16);
  EXPECT_TRUE(tool->pnlTimer->isVisibleTo(tool));
  EXPECT_FALSE(tool->pnlFactGroup->isVisibleTo(tool));
  Choose(tool, tool->cmbUserKey, 2);
  const QDateTime when(QDate(2026, 3, 14), QTime(21, 30));
  EditTimeout(tool, 0, 1, when);
  EditTimeout(tool, 1, 1, QStringLiteral("1d 12h"));
  EXPECT_EQ(tool->ssgTimeOut->RowCount(), 3);  // header, the time-out, the empty row
  EXPECT_EQ(tool->ssgTimeOut->GetCellText(0, 1), QStringLiteral("14/03/2026  21:30"));
  EXPECT_EQ(tool->ssgTimeOut->GetCellText(1, 1), FormatPeriod(1.5));

  // The script, written in the editor the "..." opens on the writable memo.
  const QString script = QStringLiteral("Escalate(Object, 1)");
  OnEditor = [&](TQvafrmOTVScriptEditor& e) {
    EXPECT_EQ(e.Caption(), QStringLiteral("OTV Script"));
    EXPECT_FALSE(e.mmoOTVScript->ReadOnly());
    QTest::keyClicks(e.mmoOTVScript, script);
    return int(mrOk);
  };
  tool->btnDefinitionZoom->Click();
  OnEditor = nullptr;
  EXPECT_EQ(tool->mmoScriptPreview->Text(), script);
  EXPECT_EQ(tool->mmoOTVScript->Text(), script);
  EXPECT_EQ(Str(Op, op, 270017), script);

  Window->btnCommit->click();
  ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString();
  EXPECT_EQ(Calls(mark), QStringList({"KVO_LockObject 25 0", "KVO_LockObject 26 0", "KVO_LockObject 27 0",
                                      "KVO_DefineTriggerEx2", "KVO_DefineTriggerEx", "KVO_DefineTriggeredOp"}));
  const auto trigger = OtherReads("KVO_GetFullTriggerEx2", {W::Int(key), W::Text("RES_NULL")});
  EXPECT_EQ(trigger.at(1).Text, "Night Watch");
  EXPECT_EQ(trigger.at(2).Text, "Night Watch");  // the display name equal to the name followed it
  EXPECT_EQ(trigger.at(3).Int, 2);
  EXPECT_EQ(trigger.at(4).Int, cond);
  EXPECT_EQ(trigger.at(7).Int, op);
  const auto condition = OtherReads("KVO_GetFullTriggerEx", {W::Int(cond)});
  EXPECT_EQ(condition.at(0).Text, "Night Watch");
  EXPECT_EQ(condition.at(2).Int, 16);
  EXPECT_EQ(condition.at(3).Int, 3);
  ASSERT_EQ(condition.at(10).Int, 1);
  EXPECT_DOUBLE_EQ(condition.at(11).At(0).Real(), rtl::FromQDateTime(when));
  EXPECT_DOUBLE_EQ(condition.at(12).At(0).Real(), 1.5);
  const auto operation = OtherReads("KVO_GetFullTriggeredOp", {W::Int(op)});
  EXPECT_EQ(operation.at(0).Text, "Night Watch");
  EXPECT_EQ(operation.at(2).Int, 12);
  EXPECT_EQ(operation.at(16).Text, script.toStdString());

  // A define the server refuses fails the commit, stores nothing and keeps the edits.
  Lock(tool);
  Select(tool, key);
  TypeAndLeave(tool, tool->edtDisplayName, QStringLiteral("Night watch, late"));
  QString error;
  ASSERT_EQ(DIAG_FailNext(QStringLiteral("KVO_DefineTriggeredOp"), 1, QStringLiteral("Refused by the test"), error), 0);
  Window->btnCommit->click();
  EXPECT_FALSE(Saved());
  EXPECT_EQ(OtherReads("KVO_GetFullTriggerEx2", {W::Int(key), W::Text("RES_NULL")}).at(2).Text, "Night Watch");
  EXPECT_EQ(OtherReads("KVO_GetFullTriggerEx", {W::Int(cond)}).at(1).Text, "New Trigger");  // a rename leaves it
  for (auto [cls, k] : {std::pair{Trig, key}, {Cond, cond}, {Op, op}}) {
    EXPECT_TRUE(DM->IsModified(cls, k)) << cls;
    EXPECT_EQ(Str(cls, k, cls * 10000 + 2), QStringLiteral("Night watch, late")) << cls;
  }
  EXPECT_EQ(tool->edtDisplayName->Text(), QStringLiteral("Night watch, late"));
}

// Each row starts from a starter trigger, checks what the edit did to the
// trigger, its condition and its operation, and is undone.
// The tree marks the trigger this session locked and changed; Cancel clears
// the marks. The edit repaints the tree (slip: the marks are drawn only at the
// tree's next repaint, so the tree shows the state before the edit).
TEST_F(TriggerToolTest, TheTreeMarksTheLockedAndChangedTrigger) {
  TfrmTriggeredOp* tool = Open();
  ASSERT_NE(tool, nullptr);
  ASSERT_NO_FATAL_FAILURE(Select(tool, Watch));
  TTreeNode* node = tool->FindNode(Trig, Watch);
  EXPECT_EQ(NodeMarksOf(tool->tvCurrent, node), TNodeMarks{});
  Lock(tool);  // the trigger itself is locked by the first edit
  Focus(tool->edtDisplayName);  // the tree's own repaint as it loses the focus is not counted
  PaintCounter paints(tool->tvCurrent->viewport());
  TypeAndLeave(tool, tool->edtDisplayName, QStringLiteral("Watched"));
  EXPECT_EQ(NodeMarksOf(tool->tvCurrent, node), (TNodeMarks{true, true}));
  QApplication::processEvents();
  EXPECT_GT(paints.Count, 0) << "the edit repaints the tree";
  tool->tvCurrent->grab().save(ScreenshotPath(QStringLiteral("trigger-tool-marked-tree.png")));
  Window->Cancel();
  EXPECT_EQ(NodeMarksOf(tool->tvCurrent, tool->FindNode(Trig, Watch)), TNodeMarks{});
}

TEST_F(TriggerToolTest, EditingKeepsTheThreeObjectsInStepAndClearsWhatNoLongerFits) {
  TfrmTriggeredOp* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  auto groupFacts = [&](int key) {
    std::vector<int> keys;
    for (int i = 0; i < DM->GetObjIntVal(Cond, CondOf(key), 260009); ++i)
      keys.push_back(DM->GetObjChildRefKey(Cond, CondOf(key), 260008, i));
    return keys;
  };
  auto timeouts = [&](int key) {
    std::vector<std::pair<double, double>> items;
    for (int i = 0; i < DM->GetObjIntVal(Cond, CondOf(key), 260012); ++i)
      items.emplace_back(DM->GetObjChildDblVal(Cond, CondOf(key), 260010, i), DM->GetObjChildDblVal(Cond, CondOf(key), 260011, i));
    return items;
  };
  int storedType = 0;  // as stored, before a case's edit
  double storedDecimal = 0;
  const struct Case {
    const char* name;
    int key;
    std::function<void()> edit;
    std::function<void()> check;
    // What Undo leaves where the edit wrote values before the command; the
    // values written outside the tool's commands stay, as the user's own.
    std::function<void()> afterUndo = {};
  } cases[] = {
      {"a duplicate rename keeps all three names", Watch,
       [&] { TypeAndLeave(tool, tool->edtTriggerName, QStringLiteral("Escalation")); },
       [&] {
         EXPECT_TRUE(Shown.contains(QStringLiteral("Error: Duplicated Name.")));
         EXPECT_EQ(Names(Watch), QStringList(3, QStringLiteral("UserNameWatch")));
         EXPECT_EQ(tool->edtTriggerName->Text(), QStringLiteral("UserNameWatch"));
       }},
      {"a name the condition refuses sets the trigger's back", Watch,
       [&] {
         ASSERT_TRUE(DM->SetObjVal(Cond, Escalation, 260001, 0, QStringLiteral("Spare")));
         TypeAndLeave(tool, tool->edtTriggerName, QStringLiteral("Spare"));
         DM->CancelObject(Cond, Escalation, true);
       },
       [&] {
         EXPECT_TRUE(Shown.contains(QStringLiteral("Error: Duplicated Name.")));
         EXPECT_EQ(Names(Watch), QStringList(3, QStringLiteral("UserNameWatch")));
       }},
      {"a rename renames all three; a display name that differs stays", Watch,
       [&] { TypeAndLeave(tool, tool->edtTriggerName, QStringLiteral("  Watch two ")); },
       [&] {
         EXPECT_EQ(Names(Watch), QStringList(3, QStringLiteral("Watch two")));
         EXPECT_EQ(tool->FindNode(Trig, Watch)->Text(), QStringLiteral("Watch two"));
         EXPECT_EQ(Str(Trig, Watch, 250002), QStringLiteral("User name watch"));
       }},
      {"a display name goes to all three", Watch,
       [&] { TypeAndLeave(tool, tool->edtDisplayName, QStringLiteral("Shown")); },
       [&] {
         for (int cls : {Trig, Cond, Op}) EXPECT_EQ(Str(cls, Watch, cls * 10000 + 2), QStringLiteral("Shown")) << cls;
       }},
      {"9 -> 7 deletes the group facts", Watch, [&] { Choose(tool, tool->cmbTriggerType, 7); },
       [&] {
         EXPECT_TRUE(groupFacts(Watch).empty());
         EXPECT_EQ(Str(Cond, Watch, 260007), QStringLiteral("UserName <> \"\""));
       }},
      {"16 -> 9 deletes the time-outs", Escalation, [&] { Choose(tool, tool->cmbTriggerType, 9); },
       [&] {
         EXPECT_TRUE(timeouts(Escalation).empty());
         EXPECT_FALSE(tool->pnlTimer->isVisibleTo(tool));
       }},
      {"-> 17 also nulls the expression, class and type", Watch, [&] { Choose(tool, tool->cmbTriggerType, 17); },
       [&] {
         EXPECT_TRUE(groupFacts(Watch).empty());
         EXPECT_TRUE(DM->IsNull(Cond, Watch, 260007));
         EXPECT_EQ(Str(Cond, Watch, 260007), QString());
         EXPECT_EQ(DM->GetObjRefKey(Cond, Watch, 260005), IntNull);
         EXPECT_EQ(DM->GetObjRefKey(Cond, Watch, 260006), IntNull);
         EXPECT_FALSE(tool->cmbObjClass->isEnabled());
       }},
      {"a class change nulls the type and the operation's fact values", Watch,
       [&] {
         storedType = DM->GetObjRefKey(Cond, Watch, 260006);
         storedDecimal = DM->GetObjDblVal(Op, Watch, 270015);
         ASSERT_TRUE(DM->SetObjVal(Cond, Watch, 260006, Business, {}));
         for (int fact : {270011, 270013}) ASSERT_TRUE(DM->SetObjVal(Op, Watch, fact, 1803, {}));
         ASSERT_TRUE(DM->SetObjDblVal(Op, Watch, 270015, 2.5));
         Choose(tool, tool->cmbObjClass, Client);
       },
       [&] {
         EXPECT_EQ(DM->GetObjRefKey(Cond, Watch, 260005), Client);
         EXPECT_EQ(DM->GetObjRefKey(Cond, Watch, 260006), IntNull);
         EXPECT_EQ(DM->GetObjRefKey(Op, Watch, 270011), IntNull);
         EXPECT_EQ(DM->GetObjIntVal(Op, Watch, 270013), IntNull);
         EXPECT_TRUE(DM->IsNull(Op, Watch, 270015));
         tool->DropDown(tool->cmbObjType);
         EXPECT_EQ(tool->cmbObjType->Items().Count(), 3);  // none, Business, Private
       },
       [&] {
         // The class chosen is the user's edit, though the tool wrote it to two objects: with no command to
         // take back, Undo drops every change of the three, the type set before the class change too.
         EXPECT_EQ(DM->GetObjRefKey(Cond, Watch, 260006), storedType);
         EXPECT_DOUBLE_EQ(DM->GetObjDblVal(Op, Watch, 270015), storedDecimal);
       }},
      {"a period that is none gives 40973 and keeps the old one", Escalation,
       [&] { EditTimeout(tool, 1, 1, QStringLiteral("xyz")); },
       [&] {
         EXPECT_TRUE(Numbers.contains(40973));
         EXPECT_EQ(timeouts(Escalation), (std::vector<std::pair<double, double>>{{45292.375, 1.0}, {45293.5, 0.5}}));
         EXPECT_FALSE(DM->IsModified(Cond, Escalation));
       }},
      {"the empty item deletes a group fact", Watch,
       [&] {
         tool->ssgGroupFacts->FocusCell(0, 0);
         tool->cmbGroupFactSelector->SetItemIndex(tool->cmbGroupFactSelector->Items().IndexOfObject(IntNull));
         tool->ChoiceOnChange(tool->cmbGroupFactSelector);
       },
       [&] {
         EXPECT_EQ(groupFacts(Watch), std::vector<int>{1704});
         EXPECT_EQ(tool->ssgGroupFacts->RowCount(), 2);  // the group fact and the empty row
       }},
      {"a Trigger Time on the empty row adds a time-out with period 0", Escalation,
       [&] { EditTimeout(tool, 0, 3, QDateTime(QDate(2026, 1, 2), QTime(8, 0))); },
       [&] {
         const auto items = timeouts(Escalation);
         ASSERT_EQ(items.size(), 3u);
         EXPECT_DOUBLE_EQ(items[2].first, rtl::FromQDateTime(QDateTime(QDate(2026, 1, 2), QTime(8, 0))));
         EXPECT_EQ(items[2].second, 0.0);
         EXPECT_EQ(tool->ssgTimeOut->RowCount(), 5);
       }},
      {"Delete in the group facts deletes the row's group fact", Watch,
       [&] {
         tool->ssgGroupFacts->FocusCell(0, 1);
         Focus(tool->ssgGroupFacts);
         QTest::keyClick(tool->ssgGroupFacts, Qt::Key_Delete);
       },
       [&] { EXPECT_EQ(groupFacts(Watch), std::vector<int>{1056}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(Select(tool, c.key));
    Shown.clear();
    Numbers.clear();
    c.edit();
    c.check();
    Focus(tool->tvCurrent);
    tool->Undo();
    if (c.afterUndo) c.afterUndo();
    EXPECT_FALSE(DM->IsModified(Trig, c.key) || DM->IsModified(Cond, c.key) || DM->IsModified(Op, c.key));
  }
  EXPECT_EQ(Names(Watch), QStringList(3, QStringLiteral("UserNameWatch")));  // undone
  EXPECT_EQ(groupFacts(Watch), (std::vector<int>{1056, 1704}));
}

TEST_F(TriggerToolTest, OperationButtonMasksFollowLockFocusAndState) {
  TfrmTriggeredOp* tool = Open();
  ASSERT_NE(tool, nullptr);
  ASSERT_NO_FATAL_FAILURE(Select(tool, Watch));
  Focus(tool->tvCurrent);
  tool->UpdateOpButtons();
  EXPECT_EQ(tool->OpButtons(), 776);
  Focus(tool->mmoScriptPreview);
  tool->UpdateOpButtons();
  EXPECT_EQ(tool->OpButtons(), 8);

  Lock(tool);
  struct Case {
    const char* name;
    int key;  // 0: no trigger shown
    bool tree, modify;
    quint16 mask;
  };
  const Case cases[] = {
      {"no trigger", 0, true, false, 770},          {"current, tree", Watch, true, false, 938},
      {"current, tree, modified", Watch, true, true, 1002}, {"current, edit", Watch, false, false, 958},
      {"current, edit, modified", Watch, false, true, 1022}, {"obsolete, tree", OldAlarm, true, false, 802},
      {"obsolete, edit", OldAlarm, false, false, 814},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.key) {
      ASSERT_NO_FATAL_FAILURE(Select(tool, c.key));
    } else {
      tool->tvCurrent->SetSelected(nullptr);
      QApplication::processEvents();
    }
    if (c.modify) {
      ASSERT_TRUE(DM->SetObjVal(Op, c.key, 270017, 0, QStringLiteral("x")));
    }
    Focus(c.tree ? static_cast<QWidget*>(tool->GetActiveTree()) : tool->edtDisplayName);
    tool->UpdateOpButtons();
    EXPECT_EQ(tool->OpButtons(), c.mask);
    if (c.modify) DM->CancelObject(Op, c.key, true);
  }
  tool->New();
  Focus(tool->tvCurrent);
  tool->UpdateOpButtons();
  EXPECT_EQ(tool->OpButtons(), 970);
  Focus(tool->edtDisplayName);
  tool->UpdateOpButtons();
  EXPECT_EQ(tool->OpButtons(), 990);
}

TEST_F(TriggerToolTest, NewAndCopyNamesEachCopyHasItsOwnConditionAndOperationAndANewTriggerMadeObsoleteGoes) {
  TfrmTriggeredOp* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  tool->New();
  const int alarm = tool->GetObjectKey();
  Focus(tool->edtVersion);
  tool->New();
  const int second = tool->GetObjectKey();
  EXPECT_EQ(Str(Trig, second, 250001), QStringLiteral("New Trigger2"));
  Focus(tool->edtVersion);
  ASSERT_NO_FATAL_FAILURE(Select(tool, alarm));
  TypeAndLeave(tool, tool->edtTriggerName, QStringLiteral("Alarm"));
  EXPECT_EQ(Names(alarm), QStringList(3, QStringLiteral("Alarm")));

  std::vector<int> copies;
  for (const char* expected : {"Copy of Alarm", "Copy 2 of Alarm"}) {
    ASSERT_NO_FATAL_FAILURE(Select(tool, alarm));
    Focus(tool->tvCurrent);
    tool->CopyObject();
    const int copy = tool->GetObjectKey();
    EXPECT_NE(copy, alarm);
    EXPECT_EQ(Names(copy), QStringList(3, QString::fromLatin1(expected)));
    copies.push_back(copy);
  }
  const std::set<int> conditions{CondOf(alarm), CondOf(copies[0]), CondOf(copies[1])};
  const std::set<int> operations{OpOf(alarm), OpOf(copies[0]), OpOf(copies[1])};
  EXPECT_EQ(conditions.size(), 3u);
  EXPECT_EQ(operations.size(), 3u);

  // Make Obsolete on a trigger not yet committed removes it with its condition and operation.
  ASSERT_NO_FATAL_FAILURE(Select(tool, second));
  const int cond = CondOf(second), op = OpOf(second);
  Focus(tool->tvCurrent);
  tool->ControlRecycling();
  EXPECT_TRUE(DM->ObjNotFound(Trig, second));
  EXPECT_TRUE(DM->ObjNotFound(Cond, cond));
  EXPECT_TRUE(DM->ObjNotFound(Op, op));
  EXPECT_EQ(tool->FindNode(Trig, second), nullptr);

  // An existing trigger moves to the Obsolete tree with its condition and operation, and back.
  ASSERT_NO_FATAL_FAILURE(Select(tool, ClientAsk));
  Focus(tool->tvCurrent);
  tool->ControlRecycling();
  for (int cls : {Trig, Cond, Op}) EXPECT_TRUE(DM->IsObsolete(cls, ClientAsk)) << cls;
  EXPECT_EQ(tool->FindNode(Trig, ClientAsk)->TreeView(), tool->tvObsolete);
  EXPECT_EQ(tool->FindNode(Cond, ClientAsk), tool->FindNode(Trig, ClientAsk));  // remembered for all three
  ASSERT_NO_FATAL_FAILURE(Select(tool, ClientAsk));
  tool->Restore();
  for (int cls : {Trig, Cond, Op}) EXPECT_FALSE(DM->IsObsolete(cls, ClientAsk)) << cls;
  EXPECT_EQ(tool->FindNode(Trig, ClientAsk)->TreeView(), tool->tvCurrent);

  // An error on a condition or an operation finds its trigger's node.
  tool->pgcListView->SetActivePage(tool->tsObsolete);
  int key = ClientAsk;
  tool->FocusOnError(Cond, 0, key, {});
  EXPECT_EQ(tool->GetObjectKey(), ClientAsk);
  EXPECT_FALSE(tool->IsObsoletePageActive());
  key = 99999;
  Shown.clear();
  tool->FocusOnError(Op, 0, key, {});
  EXPECT_EQ(Shown, QStringList{QStringLiteral("Object 99999 is invalid")});

  // Cancel drops the new triggers' nodes.
  Window->btnCancel->click();
  for (int key : {alarm, copies[0], copies[1]}) EXPECT_EQ(tool->FindNode(Trig, key), nullptr);
  for (TTreeNode* n = tool->tvCurrent->Items().GetFirstNode(); n; n = n->GetNextSibling())
    EXPECT_FALSE(DM->ObjNotFound(Trig, static_cast<int>(n->Data()))) << n->Text().toStdString();
  EXPECT_NE(tool->FindNode(Trig, ClientAsk), nullptr);

  // Renamed and made obsolete, then cancelled: the node shows the stored name in the Current tree.
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, ClientAsk));
  const QString stored = Str(Trig, ClientAsk, 250001);
  TypeAndLeave(tool, tool->edtTriggerName, QStringLiteral("Renamed Ask"));
  ASSERT_NO_FATAL_FAILURE(Select(tool, ClientAsk));
  Focus(tool->tvCurrent);
  tool->ControlRecycling();
  ASSERT_EQ(tool->FindNode(Trig, ClientAsk)->TreeView(), tool->tvObsolete);
  Window->btnCancel->click();
  ASSERT_NE(tool->FindNode(Trig, ClientAsk), nullptr);
  EXPECT_EQ(tool->FindNode(Trig, ClientAsk)->TreeView(), tool->tvCurrent);
  EXPECT_EQ(tool->FindNode(Trig, ClientAsk)->Text(), stored);
}

TEST_F(TriggerToolTest, TheScriptEditorAsksTheToolToLockAndASystemOrOldServerLimitsTheFields) {
  TfrmTriggeredOp* tool = Open();
  ASSERT_NE(tool, nullptr);
  ASSERT_NO_FATAL_FAILURE(Select(tool, Watch));
  EXPECT_TRUE(tool->mmoScriptPreview->ReadOnly());
  int asked = 0;
  OnEditor = [&](TQvafrmOTVScriptEditor& e) {
    EXPECT_TRUE(e.mmoOTVScript->ReadOnly());
    QTest::keyClick(e.mmoOTVScript, Qt::Key_C, Qt::ControlModifier);  // copying locks nothing
    asked = DM->IsClassLocked(Trig) ? 1 : 0;
    QTest::keyClick(e.mmoOTVScript, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClicks(e.mmoOTVScript, QStringLiteral("# checked"));
    QTest::keyClick(e.mmoOTVScript, Qt::Key_Return);
    return int(mrOk);
  };
  tool->pgcDetail->SetActivePage(tool->tsOTVScript);
  tool->btnOTVDialog->Click();
  OnEditor = nullptr;
  EXPECT_EQ(asked, 0);
  for (int cls : {Trig, Cond, Op}) EXPECT_TRUE(DM->IsClassLocked(cls)) << cls;
  EXPECT_EQ(Str(Op, Watch, 270017), QStringLiteral("# checked\nNotify(Object);"));
  EXPECT_EQ(tool->mmoScriptPreview->Text(), QStringLiteral("# checked\nNotify(Object);"));
  EXPECT_TRUE(DM->IsModified(Trig, Watch));

  // The system trigger stays read-only under the lock.
  ASSERT_NO_FATAL_FAILURE(Select(tool, SystemLogon));
  EXPECT_TRUE(tool->edtTriggerName->ReadOnly());
  EXPECT_FALSE(tool->cmbTriggerType->isEnabled());
  // Below 6.00.00.00 the evaluation timing stays off while the rest is editable.
  ASSERT_NO_FATAL_FAILURE(Select(tool, ClientAsk));
  EXPECT_TRUE(tool->cmbEvalType->isEnabled());
  struct Restore {
    ~Restore() {
      TargetVersion.clear();
      ResetVersionGates();
    }
  } restore;
  TargetVersion = QStringLiteral("5.99.99.99");
  ResetVersionGates();
  tool->ShowDetails();
  EXPECT_FALSE(tool->cmbEvalType->isEnabled());
  EXPECT_FALSE(tool->edtTriggerName->ReadOnly());
  EXPECT_TRUE(tool->cmbTriggerType->isEnabled());
}

// The condition's expression dialog on a trigger not yet locked: its memo is
// read-only until a key asks the tool, which locks; OK writes what was typed,
// Cancel nothing.
TEST_F(TriggerToolTest, TheExpressionDialogAsksTheToolToLockAndOnlyOkWrites) {
  constexpr int Expression = 260007;
  TfrmTriggeredOp* tool = Open();
  ASSERT_NE(tool, nullptr);
  ASSERT_NO_FATAL_FAILURE(Select(tool, Watch));
  const QString before = Str(Cond, Watch, Expression);
  ASSERT_FALSE(before.isEmpty());
  struct Seen {
    bool ReadOnly = false, LockedAfterCopy = true;
    QObject* Owner = nullptr;
  } seen;
  auto type = [&](const QString& text, bool ok) {
    return [&, text, ok](TQvafrmExpressionEditor& e) {
      seen = {e.mmoExpression->ReadOnly(), true, e.Owner()};
      QTest::keyClick(e.mmoExpression, Qt::Key_C, Qt::ControlModifier);  // copying locks nothing
      seen.LockedAfterCopy = DM->IsClassLocked(Trig);
      e.mmoExpression->moveCursor(QTextCursor::End);
      QTest::keyClicks(e.mmoExpression, text);
      (ok ? e.btnOK : e.btnCancel)->Click();
      return e.ModalResult();
    };
  };
  OnExpression = type(QStringLiteral(" and Active"), true);
  tool->btnExpressionDialog->Click();
  EXPECT_TRUE(seen.ReadOnly);
  EXPECT_FALSE(seen.LockedAfterCopy);
  EXPECT_EQ(seen.Owner, tool);
  for (int cls : {Trig, Cond, Op}) EXPECT_TRUE(DM->IsClassLocked(cls)) << cls;
  EXPECT_EQ(Str(Cond, Watch, Expression), before + QStringLiteral(" and Active"));
  EXPECT_EQ(tool->mmoExpression->Text(), before + QStringLiteral(" and Active"));
  EXPECT_TRUE(DM->IsModified(Cond, Watch));

  OnExpression = type(QStringLiteral(" or Never"), false);
  tool->btnExpressionDialog->Click();
  OnExpression = nullptr;
  EXPECT_FALSE(seen.ReadOnly);  // locked now: writable from the start
  EXPECT_EQ(Str(Cond, Watch, Expression), before + QStringLiteral(" and Active"));
  EXPECT_EQ(tool->mmoExpression->Text(), before + QStringLiteral(" and Active"));
}

TEST_F(TriggerToolTest, TheModalPickerMakesANewTriggerWithItsConditionAndOperation) {
  TfrmTriggeredOp* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  int key = 0;
  std::unique_ptr<TfrmTriggeredOp> picker(TfrmMaint::Create<TfrmTriggeredOp>(nullptr, Trig, 0, key, {mmModal}));
  ASSERT_GT(key, 0);
  EXPECT_EQ(picker->GetObjectKey(), key);
  EXPECT_TRUE(picker->pnlModal->isVisibleTo(picker.get()));
  EXPECT_FALSE(picker->pgcListView->isVisibleTo(picker.get()));
  EXPECT_EQ(picker->edtTriggerName->Text(), Str(Trig, key, 250001));
  EXPECT_TRUE(Str(Trig, key, 250001).startsWith(QStringLiteral("New Trigger")));
  ASSERT_GT(CondOf(key), 0);
  ASSERT_GT(OpOf(key), 0);
  EXPECT_EQ(Names(key), QStringList(3, Str(Trig, key, 250001)));
  EXPECT_EQ(DM->GetObjIntVal(Op, OpOf(key), 270003), 12);
  picker->ModalCancel();
}

// A server of its own: the sequence commits to starter objects the suite's other tests read.
class TriggerToolSequenceTest : public TriggerToolTest {};

// A user's working sequence: lock, typed edits, a picker cancelled, another object shown and this one
// again, another session's save, Refresh, Save; each step names the slip it guards against.
TEST_F(TriggerToolSequenceTest, AUserSequenceStoresWhatWasTypedAndKeepsAnotherSessionsSave) {
  TfrmTriggeredOp* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, Watch));
  const QString shown = QStringLiteral("Watch, typed"), expression = QStringLiteral("UserName <> \"guest\"");
  TypeAndLeave(tool, tool->edtDisplayName, shown);
  TypeAndLeave(tool, tool->mmoExpression, expression);

  // The script editor typed into and cancelled; slip, the Cancel writing the text or releasing the lock.
  OnEditor = [](TQvafrmOTVScriptEditor& e) {
    QTest::keyClicks(e.mmoOTVScript, QStringLiteral("Dropped();"));
    return int(mrCancel);
  };
  tool->btnDefinitionZoom->Click();
  OnEditor = nullptr;
  EXPECT_EQ(Str(Op, Watch, 270017), QStringLiteral("Notify(Object);"));
  WireSession other;
  std::string error;
  ASSERT_TRUE(other.Login(*FServer, "reader", error)) << error;
  EXPECT_NE(other.Call("KVO_LockObject", {W::Int(other.OperatorId), W::Int(Trig), W::Int(Watch)}, nullptr), 0);

  // Another trigger shown and this one again; slip, a reselection losing a pending value.
  ASSERT_NO_FATAL_FAILURE(Select(tool, Escalation));
  ASSERT_NO_FATAL_FAILURE(Select(tool, Watch));
  EXPECT_EQ(tool->edtDisplayName->Text(), shown);
  EXPECT_EQ(tool->mmoExpression->Text(), expression);

  // Another administrator renames ClientAsk meanwhile; slip, Refresh overwriting a held edit.
  std::vector<nqw::wire::Value> ask;
  ASSERT_EQ(other.Call("KVO_GetFullTriggerEx2", {W::Int(other.SessionId), W::Int(ClientAsk), W::Text("RES_NULL")}, &ask), 0);
  std::map<size_t, nqw::wire::Value> given{{2, W::Int(1)}, {3, W::Ints({ClientAsk})}, {4, W::Texts({"Ask elsewhere"})},
                                           {5, W::Texts({ask.at(2).Text})}, {15, W::Texts({ask.at(13).Text})},
                                           {16, W::Texts({ask.at(14).Text})}};
  for (size_t no = 6; no <= 11; ++no) given[no] = W::Ints({ask.at(no - 3).Int});
  ASSERT_TRUE(other.CommitDefine(Trig, ClientAsk, "KVO_DefineTriggerEx2", given, &error)) << error;
  other.Logout();
  Window->btnRefresh->click();
  Activate(tool);
  EXPECT_EQ(tool->FindNode(Trig, ClientAsk)->Text(), QStringLiteral("Ask elsewhere"));
  EXPECT_EQ(tool->edtDisplayName->Text(), shown);

  Window->btnCommit->click();
  ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString();
  const auto trigger = OtherReads("KVO_GetFullTriggerEx2", {W::Int(Watch), W::Text("RES_NULL")});
  EXPECT_EQ(trigger.at(1).Text, "UserNameWatch");
  EXPECT_EQ(trigger.at(2).Text, shown.toStdString());
  const auto condition = OtherReads("KVO_GetFullTriggerEx", {W::Int(Watch)});
  EXPECT_EQ(condition.at(1).Text, shown.toStdString());
  EXPECT_EQ(condition.at(6).Text, expression.toStdString());
  EXPECT_EQ(condition.at(2).Int, 9);
  const auto operation = OtherReads("KVO_GetFullTriggeredOp", {W::Int(Watch)});
  EXPECT_EQ(operation.at(16).Text, "Notify(Object);");
  EXPECT_EQ(OtherReads("KVO_GetFullTriggerEx2", {W::Int(ClientAsk), W::Text("RES_NULL")}).at(1).Text, "Ask elsewhere");
  EXPECT_EQ(OtherReads("KVO_GetFullTriggerEx2", {W::Int(Escalation), W::Text("RES_NULL")}).at(1).Text, "Escalation");
}

// A server of its own: its cases save starter triggers.
class TriggerDialogReloadTest : public TriggerToolTest {};

// The trigger dialog on a trigger another administrator renames and saves
// after this session read it: the first edit's lock loads the saved copy and
// says so, and Save stores the edit beside the other's name, with the tool's
// class locked before the dialog opened and not. Slip: the dialog editing
// and saving its stale copy, which puts the old name back.
TEST_F(TriggerDialogReloadTest, AnEditInTheDialogKeepsWhatAnotherSessionSavedMeanwhile) {
  TfrmTriggeredOp* tool = Open();
  ASSERT_NE(tool, nullptr);
  const struct {
    const char* Case;
    int Key;
    bool ClassLockedFirst;
  } cases[] = {{"class locked first", Escalation, true}, {"class not locked", ClientAsk, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    if (c.ClassLockedFirst) Lock(tool);
    ASSERT_NO_FATAL_FAILURE(Select(tool, c.Key));  // read in full
    int key = c.Key;
    std::unique_ptr<TfrmTriggeredOp> dialog(TfrmMaint::Create<TfrmTriggeredOp>(nullptr, Trig, 0, key, {mmModal}));
    Activate(dialog.get());
    const std::string savedName = std::string("Renamed elsewhere ") + std::to_string(c.Key);
    {
      WireSession other;
      std::string error;
      ASSERT_TRUE(other.Login(*FServer, "reader", error)) << error;
      std::vector<nqw::wire::Value> stored;
      ASSERT_EQ(other.Call("KVO_GetFullTriggerEx2", {W::Int(other.SessionId), W::Int(c.Key), W::Text("RES_NULL")},
                           &stored),
                0);
      std::map<size_t, nqw::wire::Value> given{{2, W::Int(1)},
                                               {3, W::Ints({c.Key})},
                                               {4, W::Texts({savedName})},
                                               {5, W::Texts({stored.at(2).Text})},
                                               {15, W::Texts({stored.at(13).Text})},
                                               {16, W::Texts({stored.at(14).Text})}};
      for (size_t no = 6; no <= 11; ++no) given[no] = W::Ints({stored.at(no - 3).Int});
      ASSERT_TRUE(other.CommitDefine(Trig, c.Key, "KVO_DefineTriggerEx2", given, &error)) << error;
      other.Logout();
    }
    Numbers.clear();
    const QString shown = QStringLiteral("Shown, typed in the dialog");
    TypeAndLeave(dialog.get(), dialog->edtDisplayName, shown);
    EXPECT_TRUE(Numbers.contains(41707)) << "the dialog says it read the saved copy";
    EXPECT_EQ(Str(Trig, c.Key, 250001).toStdString(), savedName);
    // The dialog's reload leaves the tool window its own node of the trigger.
    ASSERT_NE(tool->FindNode(Trig, c.Key), nullptr);
    EXPECT_EQ(tool->FindNode(Trig, c.Key)->TreeView(), tool->tvCurrent);
    // What the user typed as the dialog showed the saved copy.
    TypeAndLeave(dialog.get(), dialog->edtDisplayName, shown);
    dialog->ModalAccept();
    dialog.reset();
    Activate(tool);
    Window->btnCommit->click();
    ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString();
    const auto trigger = OtherReads("KVO_GetFullTriggerEx2", {W::Int(c.Key), W::Text("RES_NULL")});
    EXPECT_EQ(trigger.at(1).Text, savedName);
    EXPECT_EQ(trigger.at(2).Text, shown.toStdString());
    Activate(tool);
    int shownTimes = 0;
    for (TTreeNode* n = tool->tvCurrent->Items().GetFirstNode(); n; n = n->GetNextSibling())
      shownTimes += static_cast<int>(n->Data()) == c.Key;
    EXPECT_EQ(shownTimes, 1) << "the tool lists the trigger once after Save";
  }
}

TEST_F(TriggerToolTest, Screenshots) {
  TfrmTriggeredOp* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  tool->resize(760, 820);
  for (auto [key, file] : {std::pair{Watch, "trigger-tool-fact.png"}, std::pair{Escalation, "trigger-tool-timeout.png"}}) {
    ASSERT_NO_FATAL_FAILURE(Select(tool, key));
    QApplication::processEvents();
    EXPECT_TRUE(tool->grab().save(ScreenshotPath(QString::fromLatin1(file))));
  }
  tool->pgcDetail->SetActivePage(tool->tsOTVScript);
  QApplication::processEvents();
  EXPECT_TRUE(tool->grab().save(ScreenshotPath(QStringLiteral("trigger-tool-script.png"))));
}

}  // namespace

// The three objects of a trigger are taken together or not at all: another
// session holds only the operation, so every step that locks them (an edit,
// Undo, Make Obsolete) is refused and gives back the trigger and condition it
// locked first. Slip: those stay locked by this session, which the holder
// then cannot take, and a Save would store the trigger without its operation.
TEST_F(TriggerToolTest, AStepRefusedAtTheOperationKeepsNoLockOnTheTriggerOrItsCondition) {
  WireSession holder;
  std::string error;
  ASSERT_TRUE(holder.Login(*FServer, "reader", error)) << error;
  ASSERT_EQ(holder.Call("KVO_LockObject", {W::Int(holder.OperatorId), W::Int(Op), W::Int(Watch)}, nullptr), 0)
      << holder.ErrorText();
  TfrmTriggeredOp* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, Watch));
  const QString stored = Str(Trig, Watch, 250002);
  const struct {
    const char* Name;
    std::function<void()> Step;
  } steps[] = {
      {"an edit", [&] { TypeAndLeave(tool, tool->edtDisplayName, QStringLiteral("Held elsewhere")); }},
      {"Undo", [&] { tool->Undo(); }},
      {"Make Obsolete", [&] {
         Focus(tool->tvCurrent);
         tool->MakeObsolete();
       }},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.Name);
    s.Step();
    EXPECT_FALSE(DM->IsLocked(Trig, Watch));
    EXPECT_FALSE(DM->IsLocked(Cond, Watch));
    EXPECT_FALSE(DM->IsModified(Trig, Watch));
    EXPECT_FALSE(DM->IsObsolete(Trig, Watch));
    EXPECT_EQ(Str(Trig, Watch, 250002), stored);
    EXPECT_EQ(tool->edtDisplayName->Text(), stored);
  }
  for (int cls : {Trig, Cond}) {
    SCOPED_TRACE(cls);
    EXPECT_EQ(holder.Call("KVO_LockObject", {W::Int(holder.OperatorId), W::Int(cls), W::Int(Watch)}, nullptr), 0)
        << "the holder takes it: " << holder.ErrorText();
  }
  holder.Logout();
}

// Copy makes the trigger, its condition and its operation; when the server
// refuses the key of any of the three, the copies made before it go again:
// nothing is left to be saved (slip: the condition and operation copied
// before a refused trigger stay created, or a trigger is made without its
// operation, and the next Save sends them), and the user is told.
TEST_F(TriggerToolTest, ACopyRefusedPartWayLeavesNothingBehind) {
  TfrmTriggeredOp* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  auto keys = [&](int cls) {
    std::set<int> found;
    int key = 0;
    DM->ObjIterInit(cls, key);
    while (DM->ObjIterNext(cls, key)) found.insert(key);
    return found;
  };
  // The keys of the three kinds as another session reads them.
  auto stored = [&] {
    std::vector<std::set<int>> all;
    for (const char* service : {"KVO_GetTriggerNames", "KVO_GetTriggerCondNames", "KVO_GetTriggeredOpNames"}) {
      const auto out = OtherReads(service, {});
      std::set<int> found;
      for (size_t i = 0; out.size() > 1 && i < out.at(1).Size(); ++i) found.insert(out.at(1).At(i).Int());
      all.push_back(found);
    }
    return all;
  };
  const std::vector<std::set<int>> storedBefore = stored();
  ASSERT_FALSE(storedBefore.at(0).empty());
  const std::set<int> before[] = {keys(Trig), keys(Cond), keys(Op)};
  for (int made : {0, 1, 2}) {
    SCOPED_TRACE(made);
    ASSERT_NO_FATAL_FAILURE(Select(tool, ClientAsk));
    Focus(tool->tvCurrent);
    Shown.clear();
    {
      RefuseNewKeyAfter refuse(made, Trig, Op);
      tool->CopyObject();
    }
    EXPECT_TRUE(Shown.join(u'|').contains(QStringLiteral("No new keys today"))) << Shown.join(u'|').toStdString();
    EXPECT_EQ(keys(Trig), before[0]);
    EXPECT_EQ(keys(Cond), before[1]);
    EXPECT_EQ(keys(Op), before[2]);
    EXPECT_EQ(tool->GetObjectKey(), ClientAsk);
  }
  Window->btnCommit->click();
  ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString();
  EXPECT_EQ(stored(), storedBefore);
}

namespace {

// Undo of a trigger renamed and then made obsolete brings it back current
// under its stored name: the node goes back to the Current tree showing that
// name (slip: a node that changes trees is only moved and keeps the typed
// name), and Save stores nothing of either change.
class TriggerRestoreNameTest : public TriggerToolTest {};

// Restore of a trigger whose name a current trigger holds (renamed to it, not
// saved yet) says why and changes nothing: the trigger stays in the Obsolete
// tree with its condition and operation (slip: the node moves to the Current
// tree, the condition and operation come back while the trigger stays
// obsolete, and Save reports success with the three stored apart).
TEST_F(TriggerRestoreNameTest, ARestoreWhoseNameIsTakenSaysWhyAndChangesNothing) {
  // Every output of the three reads of Old Alarm, as another session reads them.
  auto stored = [&] {
    std::string text;
    for (const char* service : {"KVO_GetFullTriggerEx", "KVO_GetFullTriggeredOp"})
      for (const nqw::wire::Value& v : OtherReads(service, {W::Int(OldAlarm)}))
        text += (v.Null ? std::string("-") : (v.Type & nqw::wire::TText) ? v.Text : std::to_string(v.Int)) + '|';
    return text;
  };
  const std::string before = stored();
  TfrmTriggeredOp* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, Watch));
  TypeAndLeave(tool, tool->edtTriggerName, QStringLiteral("OldAlarm"));
  ASSERT_EQ(Names(Watch), QStringList(3, QStringLiteral("OldAlarm")));

  ASSERT_NO_FATAL_FAILURE(Select(tool, OldAlarm));
  Focus(tool->tvObsolete);
  Shown.clear();
  EXPECT_TRUE(tool->Restore());
  EXPECT_TRUE(Shown.contains(QStringLiteral("Error: Duplicated Name."))) << Shown.join(u'|').toStdString();
  for (int cls : {Trig, Cond, Op}) {
    EXPECT_TRUE(DM->IsObsolete(cls, OldAlarm)) << cls;
    EXPECT_FALSE(DM->IsModified(cls, OldAlarm)) << cls;
  }
  ASSERT_NE(tool->FindNode(Trig, OldAlarm), nullptr);
  EXPECT_EQ(tool->FindNode(Trig, OldAlarm)->TreeView(), tool->tvObsolete);

  Window->btnCommit->click();
  Activate(tool);
  ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString();
  EXPECT_EQ(stored(), before);
}

// Copy, Return, Save: the copy is stored and its name editor stays shut;
// Lock and Return then change nothing. A change no lock covers (written
// behind the tool's back here) is refused at Save by its object, and Undo on
// it takes that change back alone: the next Save stores the rest.
TEST_F(TriggerToolTest, NoTriggerIsChangedWithoutItsLockAndUndoTakesBackAStrayChange) {
  // The display names of Escalation and ClientAsk as another session reads them.
  auto storedDisplayNames = [&] {
    const auto out = OtherReads("KVO_GetTriggerNames", {});
    QStringList names;
    for (size_t i = 0; out.size() > 3 && i < out.at(1).Size(); ++i)
      if (const int key = out.at(1).At(i).Int(); key == Escalation || key == ClientAsk)
        names << QString::number(key) + '=' + QString::fromUtf8(out.at(3).At(i).Text());
    return names.join(u' ');
  };
  const QString clientAsk = storedDisplayNames().section(QStringLiteral("103="), 1);
  ASSERT_FALSE(clientAsk.isEmpty());
  TfrmTriggeredOp* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, Watch));
  Focus(tool->tvCurrent);
  tool->CopyObject();
  const int copy = tool->GetObjectKey();
  ASSERT_TRUE(tool->tvCurrent->IsEditing());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  QApplication::processEvents();
  ASSERT_FALSE(tool->tvCurrent->IsEditing());
  Window->btnCommit->click();
  Activate(tool);
  ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString();
  EXPECT_FALSE(tool->tvCurrent->IsEditing()) << "the copy's name editor opened again";
  EXPECT_EQ(tool->GetObjectKey(), copy);
  // Saved while its name editor is open, the next copy is renamed under its locks.
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, Watch));
  Focus(tool->tvCurrent);
  tool->CopyObject();
  const int second = tool->GetObjectKey();
  ASSERT_TRUE(tool->tvCurrent->IsEditing());
  QWidget* editor = QApplication::focusWidget();
  Window->btnCommit->click();
  ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString();
  if (tool->tvCurrent->IsEditing()) {
    Lock(tool);
    editor->setFocus();
    QTest::keyClicks(editor, QStringLiteral(" again"));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
  }
  const std::vector<TRObjRef> objects{{Trig, second}, {Cond, CondOf(second)}, {Op, OpOf(second)}};
  for (const auto& [cls, key] : objects)
    if (DM->IsModified(cls, key)) EXPECT_TRUE(DM->IsLocked(cls, key)) << cls << '/' << key << " changed without its lock";
  Window->btnCommit->click();
  Activate(tool);
  EXPECT_TRUE(Saved()) << Shown.join(u'|').toStdString();

  // A stray change of ClientAsk beside the user's own of Escalation.
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, Escalation));
  TypeAndLeave(tool, tool->edtDisplayName, QStringLiteral("Escalation watched"));
  ASSERT_FALSE(DM->IsLocked(Trig, ClientAsk));
  ASSERT_TRUE(DM->SetObjVal(Trig, ClientAsk, 250002, 0, QStringLiteral("Stray")));
  Shown.clear();
  Window->btnCommit->click();
  Activate(tool);
  ASSERT_FALSE(Saved());
  QStringList said = Shown;
  if (TfrmConfigError* form = Window->ErrorForm())
    for (int i = 0; i < form->RowCount(); ++i)
      for (int column = 0; column < 5; ++column) said << form->RowText(i, column);
  EXPECT_TRUE(said.join(u'|').contains(QStringLiteral("The object %1 of class 25 is not locked").arg(ClientAsk)))
      << said.join(u'|').toStdString();
  ASSERT_NO_FATAL_FAILURE(Select(tool, ClientAsk));
  tool->Undo();
  EXPECT_FALSE(DM->IsModified(Trig, ClientAsk)) << "Undo took the stray change back";
  EXPECT_EQ(Str(Trig, Escalation, 250002), QStringLiteral("Escalation watched")) << "the user's own change stays";
  Window->btnCommit->click();
  Activate(tool);
  EXPECT_TRUE(Saved()) << Shown.join(u'|').toStdString();
  EXPECT_EQ(storedDisplayNames(), QStringLiteral("102=Escalation watched 103=") + clientAsk);
}

TEST_F(TriggerToolTest, UndoAfterARenameAndMakeObsoleteShowsTheStoredNameInTheCurrentTree) {
  // The trigger's name and obsolete date as another session reads them.
  auto stored = [&] {
    const auto out = OtherReads("KVO_GetTriggerNames", {});
    for (size_t i = 0; out.size() > 4 && i < out.at(1).Size(); ++i)
      if (out.at(1).At(i).Int() == ClientAsk)
        return QStringList{QString::fromUtf8(out.at(2).At(i).Text()), QString::number(out.at(4).At(i).Real())};
    return QStringList();
  };
  const QStringList before = stored();
  ASSERT_EQ(before.value(0), QStringLiteral("ClientAsk"));
  TfrmTriggeredOp* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, ClientAsk));
  ASSERT_NO_FATAL_FAILURE(RenameInTheTree(tool, QStringLiteral("ClientAskRenamed")));
  ASSERT_EQ(tool->FindNode(Trig, ClientAsk)->Text(), QStringLiteral("ClientAskRenamed"));
  Focus(tool->tvCurrent);
  tool->MakeObsolete();
  ASSERT_TRUE(DM->IsObsolete(Trig, ClientAsk));
  ASSERT_NO_FATAL_FAILURE(Select(tool, ClientAsk));
  ASSERT_EQ(tool->FindNode(Trig, ClientAsk)->TreeView(), tool->tvObsolete);
  Focus(tool->tvObsolete);
  tool->Undo();
  EXPECT_FALSE(DM->IsObsolete(Trig, ClientAsk));
  EXPECT_EQ(Str(Trig, ClientAsk, 250001), QStringLiteral("ClientAsk"));
  TTreeNode* node = tool->FindNode(Trig, ClientAsk);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->TreeView(), tool->tvCurrent);
  EXPECT_EQ(node->Text(), QStringLiteral("ClientAsk"));
  Window->btnCommit->click();
  ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString();
  EXPECT_EQ(stored(), before);
}

}  // namespace

namespace {

// A server of its own: the test saves a starter trigger.
class TriggerUndoKeepsLaterEditTest : public TriggerToolTest {
 protected:
  static constexpr int CategoriesFact = 250013;
  // The tool open and locked, Marketing chosen as the main window's default category.
  TfrmTriggeredOp* OpenWithADefaultCategory() {
    TfrmTriggeredOp* tool = Open();
    if (!tool) return nullptr;
    DefaultCategory = QStringLiteral("Marketing");
    Lock(tool);
    return tool;
  }
  // The trigger holds the default category and its box shows it; Save, and a
  // second session reads it too. Answers that session's read of the trigger.
  std::vector<nqw::wire::Value> ExpectTheCategoryKeptAndStored(TfrmTriggeredOp* tool, int key) {
    EXPECT_EQ(Str(Trig, key, CategoriesFact), QStringLiteral(",Marketing,"));
    EXPECT_EQ(treetool::ItemsOf(tool->lbxCategories), QStringList{QStringLiteral("Marketing")});
    Window->btnCommit->click();
    EXPECT_TRUE(Saved()) << Shown.join(u'|').toStdString();
    auto trigger = OtherReads("KVO_GetFullTriggerEx2", {W::Int(key), W::Text("RES_NULL")});
    EXPECT_EQ(SplitCategories(QString::fromStdString(trigger.at(13).Text)), QStringList{QStringLiteral("Marketing")});
    return trigger;
  }
  // Typed key by key at the end of what the field holds, each key its own event, and the field left.
  void TypeOn(TfrmTriggeredOp* tool, QWidget* field, const QString& text) {
    Focus(field);
    if (auto* edit = dynamic_cast<TEdit*>(field)) edit->end(false);
    if (auto* memo = dynamic_cast<TMemo*>(field)) memo->moveCursor(QTextCursor::End);
    for (const QChar c : text) {
      QTest::keyClicks(field, QString(c));
      QApplication::processEvents();
    }
    Focus(tool->edtVersion);
  }
};

// A rename from Edit > Rename (a command over the three), then the
// condition's expression typed key by key as the user does, each keystroke its
// own event: Undo of the rename takes back the name alone, and Save stores the
// expression typed after it. Slip: the lock the typing took recorded as a step
// of its own, which Undo of the rename takes back with it (or which swallows
// the rename as the user's work).
TEST_F(TriggerUndoKeepsLaterEditTest, UndoOfARenameKeepsTheExpressionTypedAfterIt) {
  TfrmTriggeredOp* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, Watch));
  const auto typeAsUser = [&](QWidget* editor, const QString& text) {
    Focus(editor);
    if (auto* edit = dynamic_cast<TEdit*>(editor)) edit->selectAll();
    if (auto* memo = dynamic_cast<TMemo*>(editor)) memo->selectAll();
    for (const QChar c : text) {
      QTest::keyClicks(editor, QString(c));
      QApplication::processEvents();
    }
    Focus(tool->edtVersion);
  };
  ASSERT_NO_FATAL_FAILURE(RenameInTheTree(tool, QStringLiteral("Watch renamed")));
  ASSERT_EQ(Names(Watch), QStringList(3, QStringLiteral("Watch renamed")));
  const QString expression = QStringLiteral("UserName <> \"typed\"");
  typeAsUser(tool->mmoExpression, expression);
  ASSERT_EQ(Str(Cond, Watch, 260007), expression);
  EXPECT_EQ(UndoQuestion(tool),
            QStringLiteral("Undo the command that changed this object? The other changes made since the last commit stay."));
  Focus(tool->tvCurrent);
  tool->Undo();
  EXPECT_EQ(Names(Watch), QStringList(3, QStringLiteral("UserNameWatch")));
  EXPECT_EQ(Str(Cond, Watch, 260007), expression);
  EXPECT_EQ(tool->mmoExpression->Text(), expression);
  // Once more, no command is left: the question and Undo are of all the changes.
  EXPECT_EQ(UndoQuestion(tool), QStringLiteral("Undo all the changes made since the last commit?"));
  Window->btnCommit->click();
  ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString();
  EXPECT_EQ(OtherReads("KVO_GetFullTriggerEx2", {W::Int(Watch), W::Text("RES_NULL")}).at(1).Text, "UserNameWatch");
  const auto condition = OtherReads("KVO_GetFullTriggerEx", {W::Int(Watch)});
  EXPECT_EQ(condition.at(6).Text, expression.toStdString());
}

// With a default category chosen: a rename from Edit > Rename (a command over
// the three), then the display name typed (the user's edit, written to the
// three, which adds the category), then the categories confirmed by hand as
// they stand. Undo of the rename takes back the name and leaves the display
// name and the categories as the user set them; Save stores them.
TEST_F(TriggerUndoKeepsLaterEditTest, UndoKeepsTheCategoriesTheUserSetByHandAfterTheCommand) {
  TfrmTriggeredOp* tool = OpenWithADefaultCategory();
  ASSERT_NE(tool, nullptr);
  ASSERT_NO_FATAL_FAILURE(Select(tool, ClientAsk));
  ASSERT_NO_FATAL_FAILURE(RenameInTheTree(tool, QStringLiteral("Asked again")));
  TypeAndLeave(tool, tool->edtDisplayName, QStringLiteral("Watched by hand"));
  ASSERT_EQ(Str(Trig, ClientAsk, CategoriesFact), QStringLiteral(",Marketing,"));
  QStringList offered;
  OnCategories = [&](TQvafrmCategories& dialog) {
    for (int i = 0; i < dialog.lbxCateg->Count(); ++i) offered << dialog.lbxCateg->Strings(i);
    return int(mrOk);  // the list as it stands, confirmed
  };
  tool->btnEditCateg->click();
  QApplication::processEvents();
  ASSERT_EQ(offered, QStringList{QStringLiteral("Marketing")});
  Focus(tool->tvCurrent);
  tool->Undo();
  EXPECT_EQ(Names(ClientAsk), QStringList(3, QStringLiteral("ClientAsk")));
  EXPECT_EQ(Str(Trig, ClientAsk, 250002), QStringLiteral("Watched by hand"));
  const auto stored = ExpectTheCategoryKeptAndStored(tool, ClientAsk);
  EXPECT_EQ(stored.at(1).Text, "ClientAsk");
  EXPECT_EQ(stored.at(2).Text, "Watched by hand");
}

// With a default category chosen: a rename from Edit > Rename (which adds no
// category), then the condition's expression typed, which adds it to the
// trigger. The category is the typing's, the user's own work: Undo of the
// rename keeps it with the expression, and Save stores both. Slip: the edit
// counted as a command for the category it wrote on a second object, and
// went back with the rename.
TEST_F(TriggerUndoKeepsLaterEditTest, UndoOfARenameKeepsTheDefaultCategoryALaterEditAdded) {
  TfrmTriggeredOp* tool = OpenWithADefaultCategory();
  ASSERT_NE(tool, nullptr);
  ASSERT_NO_FATAL_FAILURE(Select(tool, Watch));
  ASSERT_NO_FATAL_FAILURE(RenameInTheTree(tool, QStringLiteral("Offene Anfrage")));
  ASSERT_EQ(StripCategoryDelimiters(Str(Trig, Watch, CategoriesFact)), QString());
  const QString expression = Str(Cond, Watch, 260007) + QStringLiteral(" and typed later");
  TypeOn(tool, tool->mmoExpression, QStringLiteral(" and typed later"));
  ASSERT_EQ(Str(Cond, Watch, 260007), expression);
  ASSERT_EQ(Str(Trig, Watch, CategoriesFact), QStringLiteral(",Marketing,"));
  EXPECT_EQ(UndoQuestion(tool),
            QStringLiteral("Undo the command that changed this object? The other changes made since the last commit stay."));
  Focus(tool->tvCurrent);
  tool->Undo();
  EXPECT_EQ(Names(Watch), QStringList(3, QStringLiteral("UserNameWatch")));
  EXPECT_EQ(Str(Cond, Watch, 260007), expression);
  EXPECT_EQ(ExpectTheCategoryKeptAndStored(tool, Watch).at(1).Text, "UserNameWatch");
  EXPECT_EQ(OtherReads("KVO_GetFullTriggerEx", {W::Int(Watch)}).at(6).Text, expression.toStdString());
}

// With a default category chosen: a rename from Edit > Rename (which adds no
// category), then the display name typed on (written to the three, which adds
// the category), then Edit > Undo. The typing is the user's edit however many
// objects it is written to: the question counts one command, Undo takes back
// the name and keeps the display name and the category typed after it, and a
// second session reads them after Save. Slip: a write of several objects
// counted as a command, so Undo of the rename took the typing back with it.
TEST_F(TriggerUndoKeepsLaterEditTest, UndoOfARenameKeepsTheDisplayNameTypedAfterIt) {
  constexpr int Unrelated = 123;
  const auto before = OtherReads("KVO_GetFullTriggerEx2", {W::Int(Unrelated), W::Text("RES_NULL")});
  TfrmTriggeredOp* tool = OpenWithADefaultCategory();
  ASSERT_NE(tool, nullptr);
  ASSERT_NO_FATAL_FAILURE(Select(tool, Unrelated));
  ASSERT_NO_FATAL_FAILURE(RenameInTheTree(tool, QStringLiteral("Offene Anfrage")));
  ASSERT_EQ(Names(Unrelated), QStringList(3, QStringLiteral("Offene Anfrage")));
  // The display name, equal to the name, followed it: the field shows it so.
  ASSERT_EQ(Str(Trig, Unrelated, 250002), QStringLiteral("Offene Anfrage"));
  EXPECT_EQ(tool->edtDisplayName->Text(), QStringLiteral("Offene Anfrage"));
  EXPECT_EQ(tool->lbxCategories->Count(), 0);
  TypeOn(tool, tool->edtDisplayName, QStringLiteral(" Ende"));
  ASSERT_EQ(Str(Trig, Unrelated, 250002), QStringLiteral("Offene Anfrage Ende"));
  ASSERT_EQ(Str(Trig, Unrelated, CategoriesFact), QStringLiteral(",Marketing,"));
  Shown.clear();
  YesAnswer = mrYes;
  Window->UnDo();
  ASSERT_EQ(Shown.size(), 1);
  EXPECT_EQ(Shown.at(0), QStringLiteral("Undo the command that changed this object? The other changes made since the "
                                        "last commit stay."));
  EXPECT_EQ(Names(Unrelated), QStringList(3, QStringLiteral("Unrelated Alarm")));
  EXPECT_EQ(Str(Trig, Unrelated, 250002), QStringLiteral("Offene Anfrage Ende"));
  EXPECT_EQ(Str(Trig, Unrelated, CategoriesFact), QStringLiteral(",Marketing,"));
  EXPECT_TRUE(DM->IsModified(Trig, Unrelated)) << "the typing is still to be saved";
  Window->btnCommit->click();
  ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString();
  const auto stored = OtherReads("KVO_GetFullTriggerEx2", {W::Int(Unrelated), W::Text("RES_NULL")});
  EXPECT_EQ(stored.at(1).Text, before.at(1).Text);
  EXPECT_EQ(stored.at(2).Text, "Offene Anfrage Ende");
  EXPECT_EQ(SplitCategories(QString::fromStdString(stored.at(13).Text)), QStringList{QStringLiteral("Marketing")});
}

}  // namespace
