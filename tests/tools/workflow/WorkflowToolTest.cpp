// The Workflow Tool through the real main window against the server: both
// pages over the seeded hierarchy (a precedent circle among it), the lock of
// both classes, the duration's rules, the notification picker, new triggers
// with their generated script, a save read back by another session, a
// refused define and a refused lock, screenshots.
#include <QApplication>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

#include "src/app/ConfigError.h"
#include "src/app/ConfigLoomstead.h"
#include "src/comp/MoreStdCtrls.h"
#include "src/comp/QvStdCtrls.h"
#include "src/data/RDataMan.h"
#include "src/shared/global/QvgPeriod.h"
#include "src/stubs/DiagnosticStubs.h"
#include "src/tools/notification/NotifyTool.h"
#include "src/tools/trigger/QvaFrmTriggeredOp.h"
#include "src/tools/workflow/TriggerScript.h"
#include "src/tools/workflow/WorkflowTool.h"
#include "stubs/StubTestSupport.h"
#include "support/MainWindowEnvironment.h"
#include "support/Screenshots.h"
#include "support/ServerFixture.h"
#include "support/WireSession.h"

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace {

[[maybe_unused]] auto* const gEnvironment = ::testing::AddGlobalTestEnvironment(new MainWindowEnvironment);

using W = WireSession;
using F = TfrmWorkflow;

constexpr int Types = 122, Entries = 28, Trig = 25, Cond = 26, Op = 27, Notify = 149;
// Seeded action types: 1 Review holds 2 Check Papers and 3 Approval; 3 holds
// 7 Sign Off and 9 File Away; 201 Call Back (2d, default user 2, notified
// on assign by 101); 202 Send Letter (3d, work group 1); 203 Wait (no
// duration, no default); 204 Old Check (obsolete); 210 Round Robin holds 211,
// 212 and 213 whose precedents run in a circle.
constexpr int LayoutClass = 158, LayoutName = 750, LayoutManagerFact = 754, LayoutManagerClass = 156,
              LayoutManagerName = 739, LayoutManagerKind = 746;
constexpr int CallBack = 201, SendLetter = 202, Wait = 203, OldCheck = 204, RoundRobin = 210;

QString Golden(const char* name) {
  QFile f(QStringLiteral(WORKFLOW_GOLDEN_DIR "/") + QLatin1String(name));
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

TEST(TriggerScript, TheTemplateTakesTheNameAsAQuotedLiteralOrRefusesIt) {
  QString script;
  ASSERT_TRUE(workflow::ActionTriggerScript(QStringLiteral("Approval"), script));
  EXPECT_EQ(script, Golden("approval-trigger.txt"));
  ASSERT_TRUE(workflow::ActionTriggerScript(QStringLiteral("%s"), script));
  EXPECT_EQ(script.size(), 308);  // the template with its quoted placeholder
  const struct {
    const char* Name;
    bool Quoted;
    const char* Literal;
  } cases[] = {{"Approval", true, "'Approval'"},
               {"O'Brien", true, "'O\\'Brien'"},
               {"back\\slash", true, "'back\\\\slash'"},
               {"say \"hi\"", true, "'say \"hi\"'"},
               {"two\r\nlines", false, ""},
               {"tab\there", false, ""}};
  for (const auto& c : cases) {
    QString literal;
    EXPECT_EQ(workflow::QuotedName(QString::fromUtf8(c.Name), literal), c.Quoted) << c.Name;
    if (c.Quoted) {
      EXPECT_EQ(literal, QString::fromUtf8(c.Literal)) << c.Name;
    }
  }
  ASSERT_TRUE(workflow::ActionTriggerScript(QStringLiteral("O'Brien"), script));
  EXPECT_EQ(script, Golden("obrien-trigger.txt"));
  script = QStringLiteral("kept");
  EXPECT_FALSE(workflow::ActionTriggerScript(QStringLiteral("a\nb"), script));
  EXPECT_EQ(script, QStringLiteral("kept"));
}

class WorkflowToolTest : public MainWindowServerTest {
 protected:
  static void SetUpTestSuite() {
    StartServer({QStringLiteral("--test-hooks")});
    if (HasFatalFailure()) return;
    AddUser(FServer->DbFile(), "reader", 1);
    // Another administrator makes Round Robin a group of three turns whose
    // precedents run in a circle, as a server may hold them.
    WireSession other;
    std::string error;
    ASSERT_TRUE(other.Login(*FServer, "admin", error)) << error;
    const std::vector<int32_t> parents{RoundRobin, RoundRobin, RoundRobin}, turns{211, 212, 213},
        precedents{213, 211, 212};
    for (int32_t turn : turns)
      ASSERT_EQ(other.Call("KVO_LockObjEx", W::Inputs("KVO_LockObjEx", {{1, W::Int(Entries)}, {2, W::Int(RoundRobin)},
                                                                         {3, W::Int(turn)}}),
                           nullptr, &error),
                0)
          << error;
    ASSERT_TRUE(other.Commit(
        [&] {
          return other.Call("KVO_DefineActionHierarchy",
                            W::Inputs("KVO_DefineActionHierarchy",
                                      {{1, W::Int(other.SessionId)}, {2, W::Int(3)}, {3, W::Ints(parents)},
                                       {4, W::Ints(turns)}, {5, W::Ints(precedents)}, {6, W::Reals({1, 1, 1})},
                                       {7, W::Ints({0, 0, 0})}, {8, W::Ints({0, 0, 0})}, {9, W::Ints({0, 0, 0})},
                                       {10, W::Ints({0, 0, 0})}}),
                            nullptr, &error) == 0;
        },
        &error))
        << error;
    // Two layouts: one whose manager is of kind 102, offered; one of kind 103, not.
    for (auto [kind, name] : {std::pair{102, "Case View"}, {103, "Plain View"}}) {
      const int32_t manager = other.CommitNewFactBased(LayoutManagerClass, LayoutManagerName, name, &error);
      ASSERT_GT(manager, 0) << error;
      ASSERT_TRUE(SetInt(other, LayoutManagerClass, manager, LayoutManagerKind, kind, error)) << error;
      const int32_t layout = other.CommitNewFactBased(LayoutClass, LayoutName, name, &error);
      ASSERT_GT(layout, 0) << error;
      ASSERT_TRUE(SetInt(other, LayoutClass, layout, LayoutManagerFact, manager, error)) << error;
      if (kind == 102) FCaseView = layout;
    }
    other.Logout();
  }
  // Another administrator's save of one integer fact of a fact-based object.
  static bool SetInt(WireSession& other, int32_t cls, int32_t key, int32_t fact, int32_t value, std::string& error) {
    return other.CommitDefine(cls, key, "KVO_DefineFactBased",
                              {{2, W::Int(1)}, {3, W::Ints({cls})}, {4, W::Ints({key})}, {5, W::Ints({0})},
                               {6, W::Int(1)}, {7, W::Ints({1})}, {8, W::Ints({fact})}, {9, W::Ints({0})},
                               {10, W::Ints({value})}, {11, W::Texts({""})}, {12, W::Reals({0})}},
                              &error);
  }
  static inline int FCaseView = 0;
  void SetUp() override {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    RegisterWorkflowTool();
    RegisterNotificationTool();
    RegisterTriggerTool();
    ASSERT_NO_FATAL_FAILURE(PrepareLogin());
  }
  void TearDown() override {
    ReleaseEdits();
    CloseMainWindow();
    for (int key : {Entries, Notify, Trig}) RegisterToolWindow(key, {});
    QLocale::setDefault(QLocale::c());
  }
  int Answer(const DialogRequest& r) override {
    if (auto* tool = dynamic_cast<TfrmTriggeredOp*>(r.Dialog)) return Pick(tool, OnTrigger ? OnTrigger(*tool) : false);
    if (auto* tool = dynamic_cast<TfrmNotify*>(r.Dialog)) return Pick(tool, OnNotify ? OnNotify(*tool) : false);
    return MainWindowServerTest::Answer(r);
  }
  // OK clicked on a picker, as the user does, or Cancel.
  static int Pick(TfrmMaint* picker, bool ok) {
    if (!ok) {
      picker->ModalCancel();
      return int(mrCancel);
    }
    picker->btnOk->click();
    return picker->ModalResult() == mrOk ? int(mrOk) : int(mrCancel);
  }

  F* Open(int classKey = Types) {
    LogIn({QStringLiteral("-nss")});
    if (HasFatalFailure()) return nullptr;
    Window->show();
    DM = GetDataMan();
    Window->CreateConfigTool(classKey, 0, 0);
    auto* tool = dynamic_cast<F*>(Window->ActiveConfigTool());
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
  void Lock(F* tool) {
    Window->btnLock->click();
    Activate(tool);
  }
  static void Select(F* tool, int key) {
    TTreeNode* node = tool->FindNode(Types, key);
    ASSERT_NE(node, nullptr) << key;
    tool->pgcListView->SetActivePage(node->TreeView() == tool->tvObsolete ? tool->tsObsolete : tool->tsCurrent);
    node->TreeView()->SetSelected(node);
    QApplication::processEvents();
  }
  static void TypeAndLeave(F* tool, TEdit* edit, const QString& text) {
    Focus(edit);
    edit->SetText(text);
    Focus(tool->edtActTypKey);
  }
  static void Choose(QWidget* control, int key) {
    TComboBox* combo = dynamic_cast<TComboBox*>(control);
    if (auto* zoom = dynamic_cast<tZoomButton*>(control)) combo = zoom->Combo();
    ASSERT_NE(combo, nullptr);
    const int i = combo->Items().IndexOfObject(key);
    ASSERT_GE(i, 0) << key << " is offered in " << control->objectName().toStdString();
    combo->SetItemIndex(i);
    emit combo->activated(i);
    QApplication::processEvents();
  }
  static QStringList Texts(TTreeView* tree) {
    QStringList texts;
    for (TTreeNode* n = tree->Items().GetFirstNode(); n; n = n->GetNextSibling()) texts << n->Text();
    return texts;
  }
  static QStringList Children(TTreeNode* node) {
    QStringList texts;
    for (TTreeNode* n = node ? node->GetFirstChild() : nullptr; n; n = n->GetNextSibling()) texts << n->Text();
    return texts;
  }
  static TTreeNode* Child(TTreeNode* node, const QString& text) {
    for (TTreeNode* n = node ? node->GetFirstChild() : nullptr; n; n = n->GetNextSibling())
      if (n->Text() == text) return n;
    return nullptr;
  }
  QStringList TriggerItems(F* tool) const {
    QStringList items;
    for (int i = 0; i < tool->lstTriggers->Count(); ++i) items << tool->lstTriggers->Strings(i);
    return items;
  }
  bool Saved() const {
    if (TfrmConfigError* form = Window->ErrorForm())
      for (int i = 0; i < form->RowCount(); ++i)
        if (form->RowText(i, 3) == QStringLiteral("The commit process was successful")) return true;
    return false;
  }
  QString Str(int cls, int key, int fact) const {
    QString text;
    DM->GetObjStrVal(cls, key, fact, text);
    return text;
  }
  // The calls since mark that match, each by its last captured part.
  QStringList Calls(qsizetype mark, const QRegularExpression& which) const {
    QStringList calls;
    for (const QString& line : FServer->CallLog().mid(mark))
      if (auto m = which.match(line); m.hasMatch()) calls << m.captured(m.lastCapturedIndex());
    return calls;
  }

  TRDataMan* DM = nullptr;
  std::function<bool(TfrmTriggeredOp&)> OnTrigger;
  std::function<bool(TfrmNotify&)> OnNotify;
};

TEST_F(WorkflowToolTest, BothPagesShowTheSeededHierarchyAndLockTakesBothClasses) {
  F* tool = Open();
  ASSERT_NE(tool, nullptr);
  EXPECT_EQ(tool->Caption(), QStringLiteral("Workflow Tool"));
  EXPECT_EQ(tool->pgcMain->ActivePage(), tool->TabSheet1);
  // Groups are no action types of the type trees.
  const QStringList current = Texts(tool->tvCurrent);
  for (const char* type : {"Call Back", "Check Papers", "File Away", "Send Letter", "Sign Off", "Wait", "First Turn"})
    EXPECT_TRUE(current.contains(QLatin1String(type))) << type;
  for (const char* group : {"Review", "Approval", "Round Robin"})
    EXPECT_FALSE(current.contains(QLatin1String(group))) << group;
  EXPECT_EQ(Texts(tool->tvObsolete), QStringList({"Old Check"}));
  TTreeNode* root = tool->tvCurrentActionGroup->Items().GetFirstNode();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->Text(), QStringLiteral("Action Groups"));
  EXPECT_TRUE(Children(Child(root, QStringLiteral("Approval"))).contains(QStringLiteral("Sign Off")));
  // The circle of precedents is cut where it closes: the walk ends and each turn follows its precedent.
  EXPECT_EQ(Children(Child(root, QStringLiteral("Round Robin"))), QStringList({"First Turn", "Second Turn", "Third Turn"}));
  EXPECT_TRUE(tool->Elements().Find(RoundRobin)->IsGroup);

  const qsizetype mark = FServer->CallLog().size();
  Lock(tool);
  // The class lock checks both classes on the server; objects are locked as they are edited.
  EXPECT_EQ(Calls(mark, QRegularExpression(QStringLiteral("^KVO_GetLastUpdate .* 2=(122|28) "))),
            QStringList({"122", "28"}));
  EXPECT_TRUE(DM->IsClassLocked(Types));
  EXPECT_TRUE(DM->IsClassLocked(Entries));
  ASSERT_NO_FATAL_FAILURE(Select(tool, CallBack));
  EXPECT_FALSE(tool->edtActionName->ReadOnly());
  ASSERT_NO_FATAL_FAILURE(Select(tool, OldCheck));
  EXPECT_TRUE(tool->edtActionName->ReadOnly());  // obsolete
  EXPECT_EQ(tool->lblActionModDate->Caption(), QStringLiteral("Obsolete Date"));

  // Opened for class 28 the tool shows the "Action Groups" page.
  CloseMainWindow();
  ASSERT_NO_FATAL_FAILURE(PrepareLogin());
  F* groups = Open(Entries);
  ASSERT_NE(groups, nullptr);
  EXPECT_EQ(groups->pgcMain->ActivePage(), groups->tsActionGroups);
}

// Each row types a duration into an action type, then checks what is stored,
// what the field shows, the message and which default combos are enabled.
TEST_F(WorkflowToolTest, TheDurationIsAPeriodAndAZeroOneAllowsNoDefaultAssignment) {
  F* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  const QString zeroText = QStringLiteral("Default User and Default Work Group must be empty to have a zero duration.");
  const QString invalid = QStringLiteral("the period entered is invalid, please retry");
  const struct {
    int Key;
    const char* Typed;
    double Stored;  // -1: null
    const char* Shown;
    QString Message;
    bool UserEnabled, WorkGroupEnabled;
  } rows[] = {
      {CallBack, "2d 12h", 2.5, "2d 12h", QString(), true, false},
      {CallBack, "0d", 2.5, "2d 12h", zeroText, true, false},  // the old duration back
      {SendLetter, "0d", 3, "3d", zeroText, false, true},
      {Wait, "0d", 0, "0d", QString(), false, false},
      {Wait, "xyz", 0, "0d", invalid, false, false},  // the old value kept
      {Wait, "", -1, "", QString(), true, true},
  };
  int row = 0;
  for (const auto& r : rows) {
    ASSERT_NO_FATAL_FAILURE(Select(tool, r.Key));
    Shown.clear();
    TypeAndLeave(tool, tool->edtActionDuration, QString::fromLatin1(r.Typed));
    EXPECT_EQ(DM->IsNull(Types, r.Key, F::DurationFact), r.Stored < 0) << row;
    if (r.Stored >= 0) {
      EXPECT_DOUBLE_EQ(DM->GetObjDblVal(Types, r.Key, F::DurationFact), r.Stored) << row;
    }
    Focus(tool->edtActTypKey);
    EXPECT_EQ(tool->edtActionDuration->Text(), r.Stored > 0 ? FormatPeriod(r.Stored) : QString::fromLatin1(r.Shown))
        << row;
    EXPECT_EQ(Shown, r.Message.isEmpty() ? QStringList() : QStringList({r.Message})) << row;
    EXPECT_EQ(tool->cmbActionAssignedTo->isEnabled(), r.UserEnabled) << row;
    EXPECT_EQ(tool->cmbActionDefWG->isEnabled(), r.WorkGroupEnabled) << row;
    ++row;
  }
  // Choosing a default user closes the work group; the blank opens it again.
  ASSERT_NO_FATAL_FAILURE(Choose(tool->cmbActionAssignedTo, 1));
  EXPECT_FALSE(tool->cmbActionDefWG->isEnabled());
  ASSERT_NO_FATAL_FAILURE(Choose(tool->cmbActionAssignedTo, F::BlankItem));
  EXPECT_TRUE(tool->cmbActionDefWG->isEnabled());
  EXPECT_TRUE(DM->IsNull(Types, Wait, F::DefaultUserFact));
  // The document template stays empty: fact 1356 is not the document template here.
  EXPECT_EQ(tool->cmbActionDocTemplate->Items().Count(), 0);
}

TEST_F(WorkflowToolTest, NewTriggersAreNamedInTurnCarryTheScriptAndACancelAddsNothing) {
  F* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, CallBack));
  ASSERT_EQ(TriggerItems(tool).value(0), QStringLiteral("<New>"));
  const QStringList before = TriggerItems(tool);

  // Cancelled: nothing added. Slip: the prepared trigger listed anyway.
  tool->lstTriggers->SetItemIndex(0);
  OnTrigger = [](TfrmTriggeredOp&) { return false; };
  tool->btnTriggerZoom->Click();
  EXPECT_EQ(TriggerItems(tool), before);

  QList<int> made;
  OnTrigger = [&](TfrmTriggeredOp& t) {
    made << t.GetObjectKey();
    return true;
  };
  for (const char* expected : {"New Trigger", "New Trigger 2"}) {
    tool->lstTriggers->SetItemIndex(0);
    tool->btnTriggerZoom->Click();
    ASSERT_FALSE(made.isEmpty());
    EXPECT_EQ(Str(Trig, made.last(), 250001), QLatin1String(expected));
    EXPECT_EQ(TriggerItems(tool).last(), QLatin1String(expected));
  }
  const int op = DM->GetObjRefKey(Trig, made.first(), 250007);
  EXPECT_EQ(DM->GetObjIntVal(Op, op, 270003), 12);
  QString golden = Golden("approval-trigger.txt");
  golden.replace(QStringLiteral("'Approval'"), QStringLiteral("'Call Back'"));
  EXPECT_EQ(Str(Op, op, 270017), golden);

  // Slip: a quote in the name ending the literal early and changing the script.
  TypeAndLeave(tool, tool->edtActionName, QStringLiteral("O'Brien"));
  EXPECT_EQ(tool->edtActionDispName->Text(), QStringLiteral("O'Brien"));  // it equalled the name
  tool->lstTriggers->SetItemIndex(0);
  tool->btnTriggerZoom->Click();
  EXPECT_EQ(Str(Op, DM->GetObjRefKey(Trig, made.last(), 250007), 270017), Golden("obrien-trigger.txt"));
}

// Slip: Cancel keeping an edit, or the window staying in update mode.
TEST_F(WorkflowToolTest, CancelTakesBackTheEditsAndEndsTheUpdate) {
  F* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, Wait));
  TypeAndLeave(tool, tool->edtActionDesc, QStringLiteral("Changed"));
  ASSERT_TRUE(DM->IsModified(Types, Wait));
  YesAnswer = mrYes;
  Window->btnCancel->click();
  Activate(tool);
  EXPECT_FALSE(tool->EditMode());
  EXPECT_FALSE(DM->IsModified(Types, Wait));
  ASSERT_NO_FATAL_FAILURE(Select(tool, Wait));
  EXPECT_EQ(tool->edtActionDesc->Text(), QStringLiteral("Wait work"));
  EXPECT_TRUE(tool->edtActionDesc->ReadOnly());
}

TEST_F(WorkflowToolTest, ThePickerNamesANewActionTypeOrGroupInTurn) {
  F* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  const struct {
    int ClassKey;
    const char* Name;
    bool Group;
  } rows[] = {{Types, "New Action Type", false}, {Entries, "New Action Group", true}};
  for (const auto& r : rows) {
    int key = 0;
    std::unique_ptr<F> picker(TfrmMaint::Create<F>(nullptr, r.ClassKey, 0, key, {mmModal}));
    ASSERT_GT(key, 0);
    EXPECT_EQ(picker->edtActionName->Text(), QLatin1String(r.Name));
    EXPECT_EQ(DM->GetObjIntVal(Types, key, F::RetrievableFact), 0);
    EXPECT_EQ(picker->Elements().Find(key)->IsGroup, r.Group);
    picker->ModalCancel();
  }
}

// The user's whole sequence: lock, a duration, a layout-free notification
// made in the picker, a trigger added and one dropped again, Save; then a
// refused define.
TEST_F(WorkflowToolTest, ASaveStoresTheEditsAndTheTriggersAndARefusedDefineKeepsThem) {
  F* tool = Open();
  ASSERT_NE(tool, nullptr);
  const qsizetype mark = FServer->CallLog().size();
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, SendLetter));
  TypeAndLeave(tool, tool->edtActionDuration, QStringLiteral("4d"));
  TypeAndLeave(tool, tool->edtActionDesc, QStringLiteral("Letters go out"));
  // Only layouts whose manager is of the kinds an action shows are offered, in all three lists.
  for (TComboBox* c : {tool->cmbActionLayout, tool->cmbActionTabLayout, tool->cmbActionContVTabLayout}) {
    EXPECT_GE(c->Items().IndexOf(QStringLiteral("Case View")), 0) << c->objectName().toStdString();
    EXPECT_LT(c->Items().IndexOf(QStringLiteral("Plain View")), 0) << c->objectName().toStdString();
  }
  ASSERT_NO_FATAL_FAILURE(Choose(tool->cmbActionLayout, FCaseView));

  // " <new>" in "Notification On Completion" opens the Notification Tool on a new notification.
  OnNotify = [](TfrmNotify& n) {
    EXPECT_EQ(n.edtSubjectText->Text(), QStringLiteral("<subject>"));
    EXPECT_EQ(n.memBodyText->Text(), QStringLiteral("<body text>"));
    EXPECT_EQ(n.cmbNotifyMethod->Text(), QStringLiteral("Internal Message"));
    return true;
  };
  ASSERT_NO_FATAL_FAILURE(Choose(tool->zbtnActNtfyOnComplt, 0));
  tool->NotifyZoomClick(tool->zbtnActNtfyOnComplt);
  const int notification = DM->GetObjRefKey(Types, SendLetter, F::NotifyOnCompletionFact);
  ASSERT_GT(notification, 0);
  EXPECT_EQ(tool->zbtnActNtfyOnComplt->Text(), Str(Notify, notification, 560));
  EXPECT_GE(tool->zbtnActNtfyOnAssn->Items().IndexOfObject(notification), 0);  // offered in all three

  // A trigger added, and one added then made obsolete: that one never reaches the server.
  QList<int> made;
  OnTrigger = [&](TfrmTriggeredOp& t) {
    made << t.GetObjectKey();
    return true;
  };
  for (int i = 0; i < 2; ++i) {
    tool->lstTriggers->SetItemIndex(0);
    tool->btnTriggerZoom->Click();
  }
  ASSERT_EQ(made.size(), 2);
  const int dropped = made.last();
  const int droppedOp = DM->GetObjRefKey(Trig, dropped, 250007), droppedCond = DM->GetObjRefKey(Trig, dropped, 250004);
  for (auto [cls, key] : {std::pair{Trig, dropped}, {Cond, droppedCond}, {Op, droppedOp}}) DM->SetObsolete(cls, key, true);

  Activate(tool);
  Window->btnCommit->click();
  ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString();
  const QStringList calls =
      Calls(mark, QRegularExpression(QStringLiteral("^(KVO_Define\\w+|KVO_ReleaseAdminTrans)")));
  for (const char* service : {"KVO_DefineFBEx", "KVO_DefineTriggerEx2", "KVO_DefineTriggerEx", "KVO_DefineTriggeredOp",
                              "KVO_ReleaseAdminTrans"})
    EXPECT_TRUE(calls.contains(QLatin1String(service))) << service << " in " << calls.join(u' ').toStdString();
  const auto type = W::ReadFactsElsewhere(*FServer, "reader", Types, SendLetter,
                                          {F::DurationFact, F::DescriptionFact, F::NotifyOnCompletionFact, F::LayoutFact});
  EXPECT_EQ(type.at(F::LayoutFact), std::to_string(FCaseView));
  EXPECT_EQ(type.at(F::DescriptionFact), "Letters go out");
  EXPECT_EQ(type.at(F::NotifyOnCompletionFact), std::to_string(notification));
  EXPECT_DOUBLE_EQ(std::stod(type.at(F::DurationFact)), 4.0);
  WireSession other;
  std::string error;
  ASSERT_TRUE(other.Login(*FServer, "reader", error)) << error;
  std::vector<nqw::wire::Value> out;
  int kept = 0, key = 0;
  DM->ObjIterInit(Trig, key);
  while (DM->ObjIterNext(Trig, key))
    if (Str(Trig, key, 250001) == QStringLiteral("New Trigger")) kept = key;
  ASSERT_GT(kept, 0);
  EXPECT_EQ(other.Call("KVO_GetFullTriggerEx2", {W::Int(other.SessionId), W::Int(kept), W::Text("RES_NULL")}, &out), 0);
  EXPECT_EQ(out.at(1).Text, "New Trigger");
  EXPECT_NE(other.Call("KVO_GetFullTriggerEx2", {W::Int(other.SessionId), W::Int(dropped), W::Text("RES_NULL")}, &out), 0);
  other.Logout();

  // A define the server refuses fails the commit, stores nothing and keeps the edits.
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, SendLetter));
  TypeAndLeave(tool, tool->edtActionDesc, QStringLiteral("Letters go out late"));
  QString refusal;
  ASSERT_EQ(DIAG_FailNext(QStringLiteral("KVO_DefineFBEx"), 1, QStringLiteral("Refused by the test"), refusal), 0);
  Window->btnCommit->click();
  EXPECT_FALSE(Saved());
  EXPECT_EQ(W::ReadFactsElsewhere(*FServer, "reader", Types, SendLetter, {F::DescriptionFact}).at(F::DescriptionFact),
            "Letters go out");
  EXPECT_TRUE(DM->IsModified(Types, SendLetter));
  EXPECT_EQ(tool->edtActionDesc->Text(), QStringLiteral("Letters go out late"));
}

// Another administrator holds an action type: editing it shows the server's
// refusal and stores nothing.
TEST_F(WorkflowToolTest, ALockRefusedByTheServerShowsItsTextAndWritesNothing) {
  WireSession other;
  std::string error;
  ASSERT_TRUE(other.Login(*FServer, "reader", error)) << error;
  ASSERT_EQ(other.Call("KVO_LockObject", {W::Int(other.OperatorId), W::Int(Types), W::Int(Wait)}, nullptr, &error), 0)
      << error;
  F* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, Wait));
  Shown.clear();
  TypeAndLeave(tool, tool->edtActionDesc, QStringLiteral("Taken"));
  EXPECT_FALSE(Shown.isEmpty());
  EXPECT_FALSE(DM->IsModified(Types, Wait));
  EXPECT_EQ(tool->edtActionDesc->Text(), QStringLiteral("Wait work"));
  other.Logout();
}

TEST_F(WorkflowToolTest, Screenshots) {
  F* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  tool->resize(1100, 620);
  ASSERT_NO_FATAL_FAILURE(Select(tool, CallBack));
  QApplication::processEvents();
  EXPECT_TRUE(tool->grab().save(ScreenshotPath(QStringLiteral("workflow-action-type.png"))));
  tool->pgcMain->SetActivePage(tool->tsActionGroups);
  QApplication::processEvents();
  EXPECT_TRUE(tool->grab().save(ScreenshotPath(QStringLiteral("workflow-action-groups.png"))));
}

}  // namespace
