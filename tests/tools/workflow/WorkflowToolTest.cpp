// The Workflow Tool through the real main window against the server: both
// pages over the seeded hierarchy (a precedent circle among it), the lock of
// both classes, the duration's rules, the notification picker, new triggers
// with their generated script, a save read back by another session, a
// refused define and a refused lock, screenshots.
#include <QApplication>
#include <set>
#include <QFile>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

#include "src/app/ConfigError.h"
#include "src/app/ConfigLoomstead.h"
#include "src/app/ConfigMenus.h"
#include "src/comp/MoreStdCtrls.h"
#include "src/comp/QvStdCtrls.h"
#include "src/data/RDataMan.h"
#include "src/shared/global/QvgPeriod.h"
#include "src/stubs/DiagnosticStubs.h"
#include "src/tools/notification/NotifyTool.h"
#include "src/tools/trigger/QvaFrmTriggeredOp.h"
#include "src/tools/workflow/TriggerScript.h"
#include "src/tools/workflow/WorkDepend.h"
#include "src/comp/DunmoreStringGrid.h"
#include "src/comp/TreeViewDrag.h"
#include "support/MouseDrag.h"
#include "src/toolkit/ToolCommands.h"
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
// 212 and 213 whose precedents run in a circle; 260 Spring Mailing is campaign-only.
constexpr int LayoutClass = 158, LayoutName = 750, LayoutManagerFact = 754, LayoutManagerClass = 156,
              LayoutManagerName = 739, LayoutManagerKind = 746;
constexpr int CallBack = 201, SendLetter = 202, Wait = 203, OldCheck = 204, RoundRobin = 210, SpringMailing = 260;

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
    if (auto* tool = dynamic_cast<TfrmNotify*>(r.Dialog)) {
      if (OnNotifyShown) return OnNotifyShown(*tool);
      return Pick(tool, OnNotify ? OnNotify(*tool) : false);
    }
    if (OnQuestion && r.Kind == QStringLiteral("MessageDlg")) {
      Shown << r.Text;
      return OnQuestion(r);
    }
    if (auto* depend = dynamic_cast<TfrmWorkDepend*>(r.Dialog)) {
      depend->show();
      QApplication::processEvents();
      Dependents.clear();
      for (int i = 0; i < depend->lstDependent->Count(); ++i) Dependents << depend->lstDependent->Strings(i);
      if (!DependScreenshot.isEmpty()) depend->grab().save(ScreenshotPath(DependScreenshot));
      depend->hide();
      return DependAnswer;
    }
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
  static QStringList Items(TComboBox* c) {
    QStringList items;
    for (int i = 0; i < c->Items().Count(); ++i) items << c->Items().Strings(i);
    return items;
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
  QStringList Dependents;  // what the last Dependencies dialog listed
  int DependAnswer = mrOk;
  QString DependScreenshot;
  std::function<bool(TfrmTriggeredOp&)> OnTrigger;
  std::function<bool(TfrmNotify&)> OnNotify;
  std::function<int(TfrmNotify&)> OnNotifyShown;     // the picker as the user meets it; answers its modal result
  std::function<int(const DialogRequest&)> OnQuestion;  // the answer to a message box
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

// The main window's caption says changes are pending only while there is one: Lock alone takes both
// classes and changes nothing (Cancel stays offered, to give the locks back, and Save sends no define); an
// edit is pending in the Workflow Tool; Undo of it leaves the lock and no change; an edit saved is read back
// by another session and the caption is plain again. Slip: "changes pending in Workflow Tool" after Lock
// alone, though Save then writes nothing.
class WorkflowCaptionTest : public WorkflowToolTest {};  // a server of its own: the edit is saved

TEST_F(WorkflowCaptionTest, TheCaptionSaysChangesArePendingOnlyWhileThereIsOne) {
  F* tool = Open();
  ASSERT_NE(tool, nullptr);
  const QString plain = Window->windowTitle(), pending = plain + QStringLiteral(" - changes pending in Workflow Tool");
  ASSERT_FALSE(plain.contains(QStringLiteral("pending"))) << plain.toStdString();
  Lock(tool);
  ASSERT_TRUE(DM->IsClassLocked(Types));
  EXPECT_EQ(Window->windowTitle(), plain);
  EXPECT_TRUE(Window->btnCancel->isEnabled());
  qsizetype mark = FServer->CallLog().size();
  Window->btnCommit->click();
  EXPECT_TRUE(Calls(mark, QRegularExpression(QStringLiteral("^(KVO_Define\\w+)"))).isEmpty());
  EXPECT_FALSE(DM->IsClassLocked(Types));
  EXPECT_EQ(Window->windowTitle(), plain);

  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, Wait));
  TypeAndLeave(tool, tool->edtActionDesc, QStringLiteral("Wait for the reply"));
  ASSERT_TRUE(DM->IsModified(Types, Wait));
  EXPECT_EQ(Window->windowTitle(), pending);
  YesAnswer = mrYes;  // the question before Undo
  Window->UnDo();
  YesAnswer = mrNone;
  ASSERT_FALSE(DM->IsModified(Types, Wait));
  EXPECT_TRUE(DM->IsClassLocked(Types));
  EXPECT_EQ(Window->windowTitle(), plain);
  EXPECT_TRUE(Window->btnCancel->isEnabled());

  TypeAndLeave(tool, tool->edtActionDesc, QStringLiteral("Wait for the letter"));
  EXPECT_EQ(Window->windowTitle(), pending);
  Window->btnCommit->click();
  ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString();
  EXPECT_EQ(Window->windowTitle(), plain);
  EXPECT_EQ(W::ReadFactsElsewhere(*FServer, "reader", Types, Wait, {F::DescriptionFact}).at(F::DescriptionFact),
            "Wait for the letter");
}

// A Save refused by a duration still being typed, after a Save that succeeded: the report window says this
// Save's refusal with the tool's reason and the field it concerns (the tool's own box names no field), not
// the success before it; the mended duration is stored. Slips: the earlier success left beside the refusal; a
// refusal that does not say which field holds the change.
TEST_F(WorkflowCaptionTest, ASaveRefusedByADurationNamesTheFieldInTheReport) {
  F* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, SendLetter));
  TypeAndLeave(tool, tool->edtActionDesc, QStringLiteral("Letters wait"));
  Window->btnCommit->click();
  ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString();

  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, SendLetter));
  Focus(tool->edtActionDuration);
  tool->edtActionDuration->selectAll();
  QTest::keyClicks(tool->edtActionDuration, QStringLiteral("1.5d"));
  Shown.clear();
  Window->btnCommit->click();
  EXPECT_FALSE(Saved());
  ASSERT_EQ(Shown.size(), 1) << Shown.join(u'|').toStdString();
  TfrmConfigError* report = Window->ErrorForm();
  ASSERT_NE(report, nullptr);
  ASSERT_EQ(report->RowCount(), 1);
  const QString row = report->RowText(0, 3);
  EXPECT_TRUE(row.startsWith(QStringLiteral("Nothing was saved: the Workflow Tool holds a change to Duration that is "
                                            "not complete: ")))
      << row.toStdString();
  EXPECT_EQ(tool->edtActionDuration->Text(), QStringLiteral("1.5d"));

  Focus(tool->edtActionDuration);
  tool->edtActionDuration->selectAll();
  QTest::keyClicks(tool->edtActionDuration, QStringLiteral("2d"));
  Window->btnCommit->click();
  ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString();
  const auto stored = W::ReadFactsElsewhere(*FServer, "reader", Types, SendLetter, {F::DurationFact, F::DescriptionFact});
  EXPECT_DOUBLE_EQ(std::stod(stored.at(F::DurationFact)), 2.0);
  EXPECT_EQ(stored.at(F::DescriptionFact), "Letters wait");
}

// Make Obsolete of an action type made since the last commit takes it back,
// as Undo does: it leaves both trees and Save stores nothing of it. Slip: the
// new type made obsolete, moved to the Obsolete tree and stored so.
TEST_F(WorkflowToolTest, MakeObsoleteOfANewActionTypeTakesItBack) {
  F* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, Wait));
  const QStringList current = Texts(tool->tvCurrent), obsolete = Texts(tool->tvObsolete);
  Focus(tool->tvCurrent);
  tool->New();
  const int made = tool->GetObjectKey();
  ASSERT_TRUE(DM->IsCreated(Types, made));
  tool->tvCurrent->setFocus();  // ends the label editing as it is
  QApplication::processEvents();
  Shown.clear();
  tool->MakeObsolete();
  QApplication::processEvents();
  EXPECT_TRUE(Shown.isEmpty()) << Shown.join(u'|').toStdString();
  EXPECT_TRUE(DM->ObjNotFound(Types, made));
  EXPECT_EQ(tool->Elements().Find(made), nullptr);
  EXPECT_NE(tool->GetObjectKey(), made);
  EXPECT_EQ(Texts(tool->tvCurrent), current);
  EXPECT_EQ(Texts(tool->tvObsolete), obsolete);
  Activate(tool);
  Window->btnCommit->click();
  EXPECT_EQ(W::ReadFactsElsewhere(*FServer, "reader", Types, made, {F::NameFact}).count(F::NameFact), 0u);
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

// The server stamps an action type's Last Modified at every save (the class
// names it as its last-update fact) and the tool shows the stamp after Save
// (slips: only the class's last-modified-date fact is stamped, so the stored
// date stays; the value read before the Save stays on show).
TEST_F(WorkflowToolTest, LastModifiedShowsTheDateTheSaveStored) {
  F* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, SendLetter));
  const std::string storedBefore =
      W::ReadFactsElsewhere(*FServer, "reader", Types, SendLetter, {F::LastModifiedFact})[F::LastModifiedFact];
  TypeAndLeave(tool, tool->edtActionDesc, QStringLiteral("Letters go out, stamped"));
  Activate(tool);
  Window->btnCommit->click();
  ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString();
  const std::string stored =
      W::ReadFactsElsewhere(*FServer, "reader", Types, SendLetter, {F::LastModifiedFact})[F::LastModifiedFact];
  ASSERT_FALSE(stored.empty());
  EXPECT_NE(stored, storedBefore);
  ASSERT_NO_FATAL_FAILURE(Select(tool, SendLetter));
  EXPECT_NEAR(DM->GetObjDblVal(Types, SendLetter, F::LastModifiedFact), std::stod(stored), 1.0 / 86400) << stored;
  EXPECT_EQ(tool->edtActionModDate->Text(), Str(Types, SendLetter, F::LastModifiedFact));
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

class WorkflowNotifyClickTest : public WorkflowToolTest {};

// The button beside "Notification On Assign" clicked as the user clicks it:
// on a chosen notification the Notification Tool opens as a picker on it;
// with none chosen it opens on a new one, which the action type takes and
// Save stores. Slip: a click with nothing chosen doing nothing without a word.
TEST_F(WorkflowNotifyClickTest, TheButtonBesideANotificationOpensTheNotificationTool) {
  F* tool = Open();
  ASSERT_NE(tool, nullptr);
  int opened = -1;
  OnNotify = [&](TfrmNotify& n) {
    opened = n.GetObjectKey();
    return true;
  };
  // Not locked and none chosen: nothing can be set here, and the user is told what to do.
  ASSERT_NO_FATAL_FAILURE(Select(tool, Wait));
  Shown.clear();
  QTest::mouseClick(tool->zbtnActNtfyOnAssn->Button(), Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_EQ(opened, -1);
  EXPECT_EQ(Shown, QStringList({"No notification is chosen here. To choose or make one, lock the action type first "
                                "(Lock, Ctrl+L)."}));
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, CallBack));
  const int onAssign = DM->GetObjRefKey(Types, CallBack, F::NotifyOnAssignFact);
  ASSERT_GT(onAssign, 0);
  QTest::mouseClick(tool->zbtnActNtfyOnAssn->Button(), Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_EQ(opened, onAssign) << Shown.join(u'|').toStdString();
  EXPECT_EQ(DM->GetObjRefKey(Types, CallBack, F::NotifyOnAssignFact), onAssign);

  opened = -1;
  ASSERT_NO_FATAL_FAILURE(Select(tool, Wait));
  ASSERT_TRUE(DM->IsNull(Types, Wait, F::NotifyOnAssignFact));
  QTest::mouseClick(tool->zbtnActNtfyOnAssn->Button(), Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_GT(opened, 0) << Shown.join(u'|').toStdString();
  const int made = DM->GetObjRefKey(Types, Wait, F::NotifyOnAssignFact);
  ASSERT_GT(made, 0);
  EXPECT_EQ(tool->zbtnActNtfyOnAssn->Text(), Str(Notify, made, 560));
  Activate(tool);
  Window->btnCommit->click();
  ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString();
  EXPECT_EQ(W::ReadFactsElsewhere(*FServer, "reader", Types, Wait, {F::NotifyOnAssignFact}).at(F::NotifyOnAssignFact),
            std::to_string(made));
}

// A new notification from the picker, a description typed, Esc: the user is asked first; "Cancel" keeps
// the picker and the text; the close box asks too, and "OK" closes it. Nothing is assigned, nothing is pending (the title names no tool
// for it), and Save stores no notification. Slips: Esc dropping the typed text without a word; the picker's
// class lock left behind, the title naming the Notification Tool until the next Save.
class WorkflowNotifyCancelTest : public WorkflowToolTest {};

TEST_F(WorkflowNotifyCancelTest, EscInANewNotificationWithTypedTextAsksAndACancelLeavesNothingPending) {
  F* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, Wait));
  ASSERT_TRUE(DM->IsNull(Types, Wait, F::NotifyOnAssignFact));
  const QString question =
      QStringLiteral("All changes to the notification will be lost if you close: Do you wish to close?");
  int made = 0;
  QStringList asked;
  OnNotifyShown = [&](TfrmNotify& n) {
    made = n.GetObjectKey();
    Activate(&n);
    Focus(n.edtNotifyDesc);
    n.edtNotifyDesc->selectAll();
    QTest::keyClicks(n.edtNotifyDesc, QStringLiteral("Typed by hand"));
    for (int answer : {int(mrCancel), int(mrOk)}) {
      Shown.clear();
      OnQuestion = [&](const DialogRequest&) { return answer; };
      if (answer == mrCancel)
        QTest::keyClick(n.edtNotifyDesc, Qt::Key_Escape);
      else
        n.close();  // the title bar's close box asks as Esc does
      QApplication::processEvents();
      asked << Shown;
      if (answer == mrCancel) {
        EXPECT_EQ(n.ModalResult(), mrNone);
        EXPECT_EQ(n.edtNotifyDesc->Text(), QStringLiteral("Typed by hand"));
      }
    }
    OnQuestion = nullptr;
    n.hide();
    return n.ModalResult();
  };
  QTest::mouseClick(tool->zbtnActNtfyOnAssn->Button(), Qt::LeftButton);
  QApplication::processEvents();
  OnNotifyShown = nullptr;
  EXPECT_GT(made, 0);
  EXPECT_EQ(asked, QStringList({question, question}));
  EXPECT_TRUE(DM->IsNull(Types, Wait, F::NotifyOnAssignFact));
  EXPECT_EQ(tool->zbtnActNtfyOnAssn->ItemIndex(), -1);
  EXPECT_TRUE(DM->ObjNotFound(Notify, made) || !DM->IsCreated(Notify, made));
  EXPECT_FALSE(DM->IsClassLocked(Notify));
  Window->ShowPendingChanges();
  // Nothing changed: the title names no tool, the Workflow Tool's lock alone included; Cancel gives the lock back.
  EXPECT_FALSE(Window->windowTitle().contains(QStringLiteral("pending"))) << Window->windowTitle().toStdString();
  EXPECT_TRUE(Window->btnCancel->isEnabled());

  // Esc with nothing typed closes without a question.
  OnNotifyShown = [&](TfrmNotify& n) {
    Activate(&n);
    Shown.clear();
    QTest::keyClick(&n, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_TRUE(Shown.isEmpty()) << Shown.join(u'|').toStdString();
    n.hide();
    return n.ModalResult();
  };
  QTest::mouseClick(tool->zbtnActNtfyOnAssn->Button(), Qt::LeftButton);
  QApplication::processEvents();
  OnNotifyShown = nullptr;
  EXPECT_FALSE(DM->IsClassLocked(Notify));

  const qsizetype mark = FServer->CallLog().size();
  Activate(tool);
  Window->btnCommit->click();
  ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString();
  EXPECT_TRUE(Calls(mark, QRegularExpression(QStringLiteral("^(\\w+) .*New Notification"))).isEmpty());
  EXPECT_TRUE(Calls(mark, QRegularExpression(QStringLiteral("^(\\w+) .*Typed by hand"))).isEmpty());
  EXPECT_EQ(W::ReadFactsElsewhere(*FServer, "reader", Types, Wait, {F::NotifyOnAssignFact}).at(F::NotifyOnAssignFact),
            "");
}

// The picker of "Notification On Assign" opened on the stored notification of Call Back, with an edit of
// the action type pending, and closed with Esc: nothing of the notification is pending or held, and at once
// (no click in a tool, no other command) the title names only the Workflow Tool and the operation bar's
// Exit, New, Make Obsolete and Refresh act again, Ctrl+Q with them. Slips: the picker's lock or its tool's
// name left in the title; the bar left as the picker's, with only Cut, Copy and Paste, until the next click.
TEST_F(WorkflowNotifyCancelTest, AStoredNotificationsPickerClosedWithEscLeavesTheTitleAndTheBarAsTheToolsAtOnce) {
  F* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, CallBack));
  TypeAndLeave(tool, tool->edtActionDesc, QStringLiteral("Call them back"));
  ASSERT_TRUE(DM->IsModified(Types, CallBack));
  const int onAssign = DM->GetObjRefKey(Types, CallBack, F::NotifyOnAssignFact);
  ASSERT_GT(onAssign, 0);
  int opened = 0;
  QString titleWhileOpen;
  OnNotifyShown = [&](TfrmNotify& n) {
    opened = n.GetObjectKey();
    Activate(&n);
    titleWhileOpen = Window->windowTitle();
    QTest::keyClick(&n, Qt::Key_Escape);
    QApplication::processEvents();
    n.hide();
    return n.ModalResult();
  };
  QTest::mouseClick(tool->zbtnActNtfyOnAssn->Button(), Qt::LeftButton);
  OnNotifyShown = nullptr;
  ASSERT_EQ(opened, onAssign);
  EXPECT_FALSE(DM->IsModified(Notify, onAssign));
  EXPECT_FALSE(DM->IsLocked(Notify, onAssign));
  const QString title = Window->windowTitle();
  EXPECT_FALSE(title.contains(QStringLiteral("Notification Tool"))) << title.toStdString() << " | while open: " << titleWhileOpen.toStdString();
  EXPECT_TRUE(title.endsWith(QStringLiteral("changes pending in Workflow Tool"))) << title.toStdString();
  for (TSpeedButton* b : {Window->btnExit, Window->btnNew, Window->btnRecycle, Window->btnRefresh})
    EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
  QAction* exit = nullptr;
  for (QAction* top : Window->Menus()->mnuMain->actions())
    if (top->menu())
      for (QAction* a : top->menu()->actions())
        if (a->objectName() == QLatin1String("mnuExit")) exit = a;
  ASSERT_NE(exit, nullptr);
  EXPECT_TRUE(exit->isEnabled());
  EXPECT_TRUE(exit->shortcuts().contains(QKeySequence(QStringLiteral("Ctrl+Q"))));
  EXPECT_TRUE(DM->IsModified(Types, CallBack));
}

TEST_F(WorkflowToolTest, Screenshots) {
  F* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  tool->resize(1100, 620);
  ASSERT_NO_FATAL_FAILURE(Select(tool, CallBack));
  QApplication::processEvents();
  EXPECT_TRUE(tool->grab().save(ScreenshotPath(QStringLiteral("workflow-action-type.png"))));
  ASSERT_NO_FATAL_FAILURE(Select(tool, SpringMailing));
  QApplication::processEvents();
  EXPECT_TRUE(tool->grab().save(ScreenshotPath(QStringLiteral("workflow-campaign.png"))));
  tool->pgcMain->SetActivePage(tool->tsActionGroups);
  QApplication::processEvents();
  EXPECT_TRUE(tool->grab().save(ScreenshotPath(QStringLiteral("workflow-action-groups.png"))));
}

// ---- Campaigns and document templates. Seeded: Spring Mailing (260) is
// campaign-only, for Call Back, case type Enquiry (2), case-action type Log
// Call (1), case-contact type Caller (1) and contact-action type Mail Out (1);
// the other kinds are 2: Complaint (1), Follow Up, Witness, Phone Round.
// Document templates 1 Welcome Letter (Send Letter's), 2 Reminder Letter,
// 3 Final Notice and the obsolete 4 Old Form.
constexpr int CampaignOnly = 50, ContactTabLayout = 856, DocTemplate = 1356;
constexpr int CampaignFacts[] = {F::CampaignActionFact, F::CampaignCaseFact, F::CampaignCaseActionFact,
                                 F::CampaignCaseContactFact, F::CampaignContactActionFact};

class WorkflowCampaignTest : public WorkflowToolTest {
 protected:
  static QStringList Chosen(F* tool) {
    QStringList texts;
    for (TComboBox* c : tool->CampaignCombos()) texts << c->Text();
    return texts;
  }
};

// Shown, not locked: a campaign-only action type shows its attributes where
// the triggers stand, another shows its triggers; the document templates
// come in the server's order, the obsolete one left out. Slips: the boxes
// not swapped, the template list sorted or holding the obsolete template.
TEST_F(WorkflowCampaignTest, ACampaignOnlyTypeShowsItsAttributesInPlaceOfTheTriggers) {
  F* tool = Open();
  ASSERT_NE(tool, nullptr);
  ASSERT_NO_FATAL_FAILURE(Select(tool, SpringMailing));
  EXPECT_TRUE(tool->chkActionCampaign->Checked());
  EXPECT_TRUE(tool->grpCampaign->isVisible());
  EXPECT_FALSE(tool->grpTriggers->isVisible());
  EXPECT_EQ(Chosen(tool), QStringList({"Call Back", "Enquiry", "Log Call", "Caller", "Mail Out"}));
  // Groups, then retrievable action types with a duration: no type without one, no obsolete one.
  const QStringList actions = Items(tool->cmbActCampActType);
  for (const char* name : {" ", "Round Robin", "Review", "Call Back", "Send Letter"})
    EXPECT_TRUE(actions.contains(QLatin1String(name))) << name << ": " << actions.join(u',').toStdString();
  for (const char* name : {"Wait", "Old Check", "Spring Mailing"})
    EXPECT_FALSE(actions.contains(QLatin1String(name))) << name << ": " << actions.join(u',').toStdString();
  EXPECT_EQ(Items(tool->cmpActCampCaseType), QStringList({" ", "Complaint", "Enquiry"}));

  ASSERT_NO_FATAL_FAILURE(Select(tool, SendLetter));
  EXPECT_FALSE(tool->chkActionCampaign->Checked());
  EXPECT_FALSE(tool->grpCampaign->isVisible());
  EXPECT_TRUE(tool->grpTriggers->isVisible());
  EXPECT_EQ(Items(tool->cmbActionDocTemplate),
            QStringList({" ", "Welcome Letter", "Reminder Letter", "Final Notice"}));
  EXPECT_EQ(tool->cmbActionDocTemplate->Text(), QStringLiteral("Welcome Letter"));
}

// Ticking "Campaign Only" ticks and closes "Retrievable" and "Action Group
// Only"; the five attributes, the contact-action tab layout and the document
// template chosen are what another administrator reads after Save. A
// campaign attribute left empty stops the Save with its message; unticked,
// the action type loses its campaign attributes on Save.
TEST_F(WorkflowCampaignTest, TheCampaignAttributesTabLayoutAndTemplateAreSavedAndReadElsewhere) {
  F* tool = Open();
  ASSERT_NE(tool, nullptr);
  Activate(tool);
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, Wait));
  EXPECT_TRUE(tool->chkActionCampaign->isEnabled());
  ASSERT_FALSE(tool->chkActionCampaign->Checked());
  tool->chkActionCampaign->click();
  QApplication::processEvents();
  EXPECT_EQ(DM->GetObjIntVal(Types, Wait, CampaignOnly), 1);
  EXPECT_TRUE(tool->grpCampaign->isVisible());
  EXPECT_FALSE(tool->grpTriggers->isVisible());
  for (TCheckBox* c : {tool->chkActionUse, tool->chkActionRetrievable}) {
    EXPECT_TRUE(c->Checked()) << c->objectName().toStdString();
    EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
  }
  EXPECT_EQ(DM->GetObjIntVal(Types, Wait, F::GroupOnlyFact), 1);
  for (TComboBox* c : tool->CampaignCombos()) EXPECT_TRUE(c->isEnabled()) << c->objectName().toStdString();

  // One attribute missing: the Save is refused with its message and stores nothing.
  const int chosen[] = {CallBack, 1, 2, 2, 2};  // action type, case, case-action, case-contact, contact-action
  for (int i : {0, 2, 3, 4}) ASSERT_NO_FATAL_FAILURE(Choose(tool->CampaignCombos()[i], chosen[i]));
  ASSERT_NO_FATAL_FAILURE(Choose(tool->cmbActionContVTabLayout, FCaseView));
  ASSERT_NO_FATAL_FAILURE(Choose(tool->cmbActionDocTemplate, 3));
  Shown.clear();
  Activate(tool);
  Window->btnCommit->click();
  EXPECT_FALSE(Saved());
  EXPECT_TRUE(Shown.contains(QStringLiteral("Campaign Case Type is Null."))) << Shown.join(u'|').toStdString();
  EXPECT_EQ(W::ReadFactsElsewhere(*FServer, "reader", Types, Wait, {CampaignOnly})[CampaignOnly], "");

  ASSERT_NO_FATAL_FAILURE(Choose(tool->cmpActCampCaseType, chosen[1]));
  Activate(tool);
  Window->btnCommit->click();
  ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString();
  std::vector<int32_t> facts{CampaignOnly, F::RetrievableFact, F::GroupOnlyFact, ContactTabLayout, DocTemplate};
  facts.insert(facts.end(), std::begin(CampaignFacts), std::end(CampaignFacts));
  std::map<int32_t, std::string> expected{{CampaignOnly, "1"}, {F::RetrievableFact, "1"}, {F::GroupOnlyFact, "1"},
                                          {ContactTabLayout, std::to_string(FCaseView)}, {DocTemplate, "3"}};
  for (int i = 0; i < 5; ++i) expected[CampaignFacts[i]] = std::to_string(chosen[i]);
  EXPECT_EQ(W::ReadFactsElsewhere(*FServer, "reader", Types, Wait, facts), expected);

  // Unticked: the triggers come back, and Save drops the campaign attributes.
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, Wait));
  ASSERT_TRUE(tool->chkActionCampaign->Checked());
  tool->chkActionCampaign->click();
  QApplication::processEvents();
  EXPECT_FALSE(tool->grpCampaign->isVisible());
  EXPECT_TRUE(tool->grpTriggers->isVisible());
  EXPECT_TRUE(tool->chkActionUse->isEnabled());
  EXPECT_TRUE(tool->chkActionRetrievable->isEnabled());
  Activate(tool);
  Window->btnCommit->click();
  ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString();
  auto after = W::ReadFactsElsewhere(*FServer, "reader", Types, Wait, facts);
  EXPECT_EQ(after.at(CampaignOnly), "0");
  for (int fact : CampaignFacts) EXPECT_EQ(after[fact], "") << fact;  // null
  EXPECT_EQ(after.at(DocTemplate), "3");
}

// Another administrator holds the action type: ticking "Campaign Only" shows
// the server's refusal, leaves the box unticked and changes nothing.
TEST_F(WorkflowCampaignTest, ATickWhileAnotherSessionHoldsTheTypeChangesNothing) {
  WireSession other;
  std::string error;
  ASSERT_TRUE(other.Login(*FServer, "reader", error)) << error;
  ASSERT_EQ(other.Call("KVO_LockObject", {W::Int(other.OperatorId), W::Int(Types), W::Int(CallBack)}, nullptr, &error),
            0)
      << error;
  F* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, CallBack));
  Shown.clear();
  tool->chkActionCampaign->click();
  QApplication::processEvents();
  EXPECT_FALSE(Shown.isEmpty());
  EXPECT_FALSE(tool->chkActionCampaign->Checked());
  EXPECT_FALSE(tool->grpCampaign->isVisible());
  EXPECT_FALSE(DM->IsModified(Types, CallBack));
  EXPECT_EQ(DM->GetObjIntVal(Types, CallBack, CampaignOnly), 0);
  other.Logout();
}

// Where the fact 1356 is named otherwise it is no document template: the
// list stays empty, the server's list is not asked for, and the stored
// template is left as it is. Slip: the list filled whatever the fact is.
class WorkflowOtherFact1356Test : public WorkflowToolTest {
 protected:
  static void SetUpTestSuite() {
    WorkflowToolTest::SetUpTestSuite();
    if (HasFatalFailure()) return;
    ExecOnDb(FServer->DbFile(), "UPDATE object_values SET value = 'ReportTemplate' "
                                "WHERE class_key = 2 AND object_key = 1356 AND attr = 20001");
  }
};

TEST_F(WorkflowOtherFact1356Test, TheDocumentTemplateListStaysEmpty) {
  const qsizetype mark = FServer->CallLog().size();
  F* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, SendLetter));
  EXPECT_EQ(tool->cmbActionDocTemplate->Items().Count(), 0);
  EXPECT_EQ(tool->cmbActionDocTemplate->ItemIndex(), -1);
  EXPECT_TRUE(Calls(mark, QRegularExpression(QStringLiteral("^(KNX_PDListExpression)"))).isEmpty());
  EXPECT_EQ(DM->GetObjRefKey(Types, SendLetter, DocTemplate), 1);
  EXPECT_FALSE(DM->IsModified(Types, SendLetter));
}

// ---- The "Action Groups" page. Seeded groups: Onboarding holds Paperwork
// (holding Filing, holding Archive, a day long) and Quality Check;
// Dispatch runs Pack, Ship after Pack, Deliver after Ship, and Quality Check;
// Loop One and Loop Two hold each other; Spring Mailing is campaign-only.
constexpr int Onboarding = 220, Paperwork = 221, Archive = 224, Dispatch = 230, Pack = 231, Ship = 232,
              Deliver = 233, QualityCheck = 240, Inspect = 241, LoopOne = 250, LoopTwo = 251;

class WorkflowGroupsTest : public WorkflowToolTest {
 protected:
  F* OpenGroups() {
    F* tool = Open(Entries);
    if (tool) Lock(tool);
    return tool;
  }
  static TTreeNode* Root(F* tool) { return tool->tvCurrentActionGroup->Items().GetFirstNode(); }
  static TTreeNode* GroupNode(F* tool, int key) {
    for (TTreeNode* n = Root(tool)->GetFirstChild(); n; n = n->GetNextSibling())
      if (int(n->Data()) == key) return n;
    return nullptr;
  }
  static TTreeNode* ChildNode(TTreeNode* group, int key) {
    if (!group) return nullptr;
    group->Expand(false);
    for (TTreeNode* n = group->GetFirstChild(); n; n = n->GetNextSibling())
      if (int(n->Data()) == key) return n;
    return nullptr;
  }
  static void SelectNode(F* tool, TTreeNode* node) {
    ASSERT_NE(node, nullptr);
    tool->tvCurrentActionGroup->SetSelected(node);
    Focus(tool->tvCurrentActionGroup);
  }
  int RowOf(F* tool, int child) const {
    for (int r = 1; r < tool->grdActionGroups->RowCount(); ++r)
      if (tool->RowEntry(r) > 0 && DM->GetObjRefKey(Entries, tool->RowEntry(r), F::ChildFact) == child) return r;
    return -1;
  }
  // The two ways of removing a child from a group: Make Obsolete on its node, or on its grid row.
  struct Removal {
    const char* Way;
    int Child;
    bool FromGrid;
  };
  static constexpr Removal Removals[] = {{"the child's node", QualityCheck, false}, {"the child's grid row", Deliver, true}};
  void RemoveFromGroup(F* tool, int group, const Removal& r) {
    ASSERT_NO_FATAL_FAILURE(SelectNode(tool, GroupNode(tool, group)));
    if (r.FromGrid) {
      const int row = RowOf(tool, r.Child);
      ASSERT_GT(row, 0);
      Focus(tool->grdActionGroups);
      tool->grdActionGroups->SetRow(row);
    } else {
      ASSERT_NO_FATAL_FAILURE(SelectNode(tool, ChildNode(GroupNode(tool, group), r.Child)));
    }
    tool->MakeObsolete();
    QApplication::processEvents();
  }
  // The cell's editor shown over it, as a click on the cell shows it.
  static void EditCell(F* tool, int col, int row) {
    TDunmoreStringGrid* g = tool->grdActionGroups;
    g->setFocus();
    g->DoSelectCell(col + g->ColOffset(), row);
    g->SetRow(row);
    g->SetCol(col + g->ColOffset());
    g->ShowColumnControl(col + g->ColOffset());
    QApplication::processEvents();
  }
  static TCellOptions Cell(F* tool, int col, int row) {
    TCellOptions options{coShowCtrl, coAllowSelect};
    tool->grdActionGroups->SetRow(row);
    tool->grdActionGroupsSelectCell(col, row, options);
    return options;
  }
  static QStringList Column(F* tool, int col) {
    QStringList texts;
    for (int r = 1; r < tool->grdActionGroups->RowCount(); ++r) texts << tool->grdActionGroups->GetCellText(col, r);
    return texts;
  }
};

TEST_F(WorkflowGroupsTest, TheGridShowsTheChildrenAndItsEditorsOfferOnlyWhatKeepsTheHierarchySound) {
  F* tool = OpenGroups();
  ASSERT_NE(tool, nullptr);
  EXPECT_EQ(tool->pgcMain->ActivePage(), tool->tsActionGroups);
  EXPECT_EQ(Root(tool)->Text(), QStringLiteral("Action Groups"));
  ASSERT_NO_FATAL_FAILURE(SelectNode(tool, GroupNode(tool, Dispatch)));
  EXPECT_EQ(tool->edtActionGroupName->Text(), QStringLiteral("Dispatch"));
  // The date as the action types show theirs: the year in full and the seconds.
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d$"))
                  .match(tool->edtActionGroupModDate->Text())
                  .hasMatch())
      << tool->edtActionGroupModDate->Text().toStdString();
  // Children in precedent order; defaults beside the entry's own values.
  EXPECT_EQ(Column(tool, 0), QStringList({"Pack", "Ship", "Deliver", "Quality Check"}));
  EXPECT_EQ(Column(tool, 1), QStringList({"", "Pack", "Ship", ""}));
  EXPECT_EQ(Column(tool, 2), QStringList({"1d", "1d", "1d", ""}));
  EXPECT_EQ(Column(tool, 3), QStringList({"2d", "", "", ""}));
  EXPECT_EQ(Children(GroupNode(tool, Dispatch)), QStringList({"Pack", "Ship", "Deliver", "Quality Check"}));
  EXPECT_EQ(tool->grdActionGroups->GetCellText(0, 0), QStringLiteral("Action Type"));
  EXPECT_EQ(tool->grdActionGroups->GetColWidth(4), 115);

  // Precedent lists: a child whose chain leads back to the row is never offered.
  const struct {
    int Row;
    QStringList Offered;
  } precedents[] = {{1, {"", "Quality Check"}},                  // Pack: Ship and Deliver follow it
                    {3, {"", "Pack", "Ship", "Quality Check"}}}; // Deliver: not itself
  for (const auto& p : precedents) {
    tool->grdActionGroups->SetRow(p.Row);
    tool->cmbActGrpPrecedentDropDown();
    EXPECT_EQ(Items(tool->cmbActGrpPrecedent), p.Offered) << p.Row;
  }
  // A sub-group's row edits only its precedent.
  const int qc = 4;
  EXPECT_FALSE(Cell(tool, 0, qc).Contains(coShowCtrl));
  EXPECT_FALSE(Cell(tool, 3, qc).Contains(coShowCtrl));
  EXPECT_TRUE(Cell(tool, 1, qc).Contains(coShowCtrl));
  EXPECT_TRUE(Cell(tool, 5, 2).Contains(coShowCtrl));

  // The action-type list of a sub-group: not itself, not a group holding it, no campaign-only type.
  TTreeNode* paperwork = ChildNode(GroupNode(tool, Onboarding), Paperwork);
  ASSERT_NE(paperwork, nullptr);
  ASSERT_NO_FATAL_FAILURE(SelectNode(tool, GroupNode(tool, Onboarding)));
  tool->tvCurrentActionGroup->SetSelected(paperwork);
  QApplication::processEvents();
  tool->FillActionTypeEditor();
  const QStringList offered = Items(tool->cmbActGrpActionType);
  for (const char* name : {"Paperwork", "Onboarding", "Spring Mailing"})
    EXPECT_FALSE(offered.contains(QLatin1String(name))) << name << ": " << offered.join(u',').toStdString();
  for (const char* name : {"Inspect", "Quality Check", "Wait"}) EXPECT_TRUE(offered.contains(QLatin1String(name))) << name;

  // An assigned user hides the "Assigned Group" editor and the reverse.
  ASSERT_NO_FATAL_FAILURE(SelectNode(tool, GroupNode(tool, 3)));  // Approval: Sign Off assigned to user 1
  const int signOff = RowOf(tool, 7);
  ASSERT_GT(signOff, 0);
  EXPECT_FALSE(Cell(tool, 7, signOff).Contains(coShowCtrl));
  EXPECT_TRUE(Cell(tool, 5, signOff).Contains(coShowCtrl));
  ASSERT_NO_FATAL_FAILURE(SelectNode(tool, GroupNode(tool, Dispatch)));
  tool->grdActionGroups->SetRow(2);
  Choose(tool->cmbActGrpAssignedWG, 1);
  const int shipEntry = tool->RowEntry(2);
  EXPECT_EQ(DM->GetObjRefKey(Entries, shipEntry, F::EntryWorkGroupFact), 1);
  EXPECT_FALSE(Cell(tool, 5, 2).Contains(coShowCtrl));
  EXPECT_TRUE(Cell(tool, 7, 2).Contains(coShowCtrl));

  // Bad input: a duration that is no period keeps the old text and stores nothing.
  Shown.clear();
  EditCell(tool, 3, 1);
  Focus(tool->edtActGrpDuration);
  tool->edtActGrpDuration->SetText(QStringLiteral("xyz"));
  tool->AllControlOnExit(tool->edtActGrpDuration);
  EXPECT_EQ(Shown, QStringList({gridctl::InvalidPeriodText()}));
  EXPECT_DOUBLE_EQ(DM->GetObjDblVal(Entries, tool->RowEntry(1), F::EntryDurationFact), 2.0);
  EXPECT_EQ(tool->grdActionGroups->GetCellText(3, 1), QStringLiteral("2d"));
}

// A group's children are read in one request, each left as its own read
// leaves it: the grid shows what each holds and nothing reads them again.
TEST_F(WorkflowGroupsTest, AGroupsChildrenAreReadInOneRequestAndNotAgainOneByOne) {
  F* tool = Open(Entries);
  ASSERT_NE(tool, nullptr);
  const QList<int> children{Pack, Ship, Deliver, QualityCheck};
  for (int child : children) ASSERT_FALSE(DM->IsFull(Types, child)) << child;
  const qsizetype mark = FServer->CallLog().size();
  ASSERT_NO_FATAL_FAILURE(SelectNode(tool, GroupNode(tool, Dispatch)));
  EXPECT_EQ(Column(tool, 0), QStringList({"Pack", "Ship", "Deliver", "Quality Check"}));
  EXPECT_EQ(Column(tool, 2), QStringList({"1d", "1d", "1d", ""}));
  EXPECT_EQ(Calls(mark, QRegularExpression(QStringLiteral("^(KNX_ObjGetData2) .* 4=122 "))).size(), 1);
  QStringList oneByOne;
  for (const QString& key : Calls(mark, QRegularExpression(QStringLiteral("^KVO_GetFactBased .* 3=122 4=(\\d+) "))))
    if (children.contains(key.toInt())) oneByOne << key;
  EXPECT_TRUE(oneByOne.isEmpty()) << oneByOne.join(u',').toStdString();
  for (int child : children) {
    EXPECT_TRUE(DM->IsFull(Types, child)) << child;
    EXPECT_FALSE(DM->IsModified(Types, child)) << child;
  }
}

// The child check names the first action type without a duration, a
// sub-group searched through; a stored group cycle expands one level at a
// time and validates without hanging.
TEST_F(WorkflowGroupsTest, TheChildCheckSearchesSubGroupsAndStopsAtACycle) {
  F* tool = OpenGroups();
  ASSERT_NE(tool, nullptr);
  // Archive left without any duration (its entry has none either).
  ASSERT_TRUE(DM->GetFullObject(Types, Archive, false, false));
  ASSERT_TRUE(DM->SetNull(Types, Archive, F::DurationFact, true));
  ASSERT_NO_FATAL_FAILURE(SelectNode(tool, GroupNode(tool, Onboarding)));
  EXPECT_FALSE(tool->ChildCheck());
  EXPECT_EQ(tool->OffendingName(), QStringLiteral("Archive"));
  Shown.clear();
  tool->ShowValidationError();
  EXPECT_EQ(Shown, QStringList({"Duration is not defined for a child action type Archive"}));

  TTreeNode* loop = GroupNode(tool, LoopOne);
  ASSERT_NO_FATAL_FAILURE(SelectNode(tool, loop));
  TTreeNode* two = ChildNode(loop, LoopTwo);
  ASSERT_NE(two, nullptr);
  TTreeNode* oneAgain = ChildNode(two, LoopOne);
  ASSERT_NE(oneAgain, nullptr);
  EXPECT_EQ(oneAgain->Count(), 0);  // not loaded before it opens
  EXPECT_TRUE(oneAgain->HasChildren());
  EXPECT_TRUE(tool->ChildCheck());
  // Closing a sub-group drops its children; opening it rebuilds them from the model.
  two->Collapse(false);
  QApplication::processEvents();
  EXPECT_EQ(two->Count(), 0);
  two->Expand(false);
  EXPECT_EQ(Children(two), QStringList({"Loop One"}));

  // The code table's exact texts.
  const struct {
    int Code;
    const char* Text;
  } codes[] = {{5, "Both the default user and the default work group have value.\rOnly one of them can be set."},
               {19, "Action Group cannot be placed here as it already referenced.  Doing so would cause infinite loops."},
               {21, "Invalid Action Type is selected, possibly duplicated Action Type."},
               {4, "Data Error"}};
  for (const auto& c : codes) {
    Shown.clear();
    tool->SetValidationError(c.Code);
    tool->ShowValidationError();
    EXPECT_EQ(Shown, QStringList({QString::fromLatin1(c.Text)})) << c.Code;
  }
}

// Each command on a selection, with what it shows and what it leaves in the entries.
TEST_F(WorkflowGroupsTest, CommandsRefuseWhatWouldBreakTheHierarchyAndMoveEntriesWhole) {
  F* tool = OpenGroups();
  ASSERT_NE(tool, nullptr);
  const QString loopText =
      QStringLiteral("Action Group cannot be placed here as it already referenced.  Doing so would cause infinite loops.");
  // Drop Onboarding onto its own sub-group Paperwork: refused with code 19.
  TTreeNode* onboarding = GroupNode(tool, Onboarding);
  ASSERT_NO_FATAL_FAILURE(SelectNode(tool, onboarding));
  TTreeNode* paperwork = ChildNode(onboarding, Paperwork);
  ASSERT_NE(paperwork, nullptr);
  tool->tvCurrentActionGroup->SetSelected(onboarding);
  QApplication::processEvents();
  const QRect from = tool->tvCurrentActionGroup->visualItemRect(onboarding),
              onto = tool->tvCurrentActionGroup->visualItemRect(paperwork);
  Shown.clear();
  QWidget* viewport = tool->tvCurrentActionGroup->viewport();
  MouseDrag(viewport, from.center(), viewport, onto.center());
  QApplication::processEvents();
  EXPECT_EQ(Shown, QStringList({loopText}));
  EXPECT_FALSE(tool->Elements().Find(Paperwork)->HasChild(Onboarding));
  // Onto itself the tree takes no drop at all.
  EXPECT_FALSE(tool->GroupDragAllowed(tool->tvCurrentActionGroup, onboarding));

  // Paste with the source selected: code 18.
  ASSERT_NO_FATAL_FAILURE(SelectNode(tool, GroupNode(tool, Dispatch)));
  Shown.clear();
  tool->CopyObject();
  tool->PasteObject();
  EXPECT_EQ(Shown, QStringList({"Action Group cannot paste to itself."}));

  // Cutting a child that is a sibling's precedent is refused.
  TTreeNode* dispatch = GroupNode(tool, Dispatch);
  ASSERT_NO_FATAL_FAILURE(SelectNode(tool, ChildNode(dispatch, Pack)));
  Shown.clear();
  tool->CutObject();
  EXPECT_EQ(Shown, QStringList({"This Action Type is being used in a Precedent relationship."}));

  // Cut Inspect from Quality Check and paste it into Loop One: the entry of the new pair, the old one obsolete.
  const int inspectEntry = DM->FindActionHierChild(QualityCheck, Inspect);
  ASSERT_GT(inspectEntry, 0);
  const qsizetype mark = FServer->CallLog().size();
  ASSERT_NO_FATAL_FAILURE(SelectNode(tool, GroupNode(tool, QualityCheck)));
  ASSERT_NO_FATAL_FAILURE(SelectNode(tool, ChildNode(GroupNode(tool, QualityCheck), Inspect)));
  Shown.clear();
  tool->CutObject();
  ASSERT_TRUE(Shown.isEmpty()) << Shown.join(u'|').toStdString();
  ASSERT_NO_FATAL_FAILURE(SelectNode(tool, GroupNode(tool, LoopOne)));
  tool->PasteObject();
  const int movedEntry = DM->FindActionHierChild(LoopOne, Inspect);
  ASSERT_GT(movedEntry, 0);
  EXPECT_EQ(DM->GetObjRefKey(Entries, movedEntry, F::ParentFact), LoopOne);
  EXPECT_TRUE(DM->IsObsolete(Entries, inspectEntry));
  EXPECT_TRUE(tool->Elements().Find(LoopOne)->HasChild(Inspect));
  EXPECT_FALSE(tool->Elements().Find(QualityCheck)->HasChild(Inspect));
  EXPECT_FALSE(Calls(mark, QRegularExpression(QStringLiteral("^(KVO_LockObjEx) .* 2=250 3=241"))).isEmpty());

  // Obsolete a precedent child: 41647; a plain child: 41646, and it leaves its groups.
  tool->pgcMain->SetActivePage(tool->TabSheet1);
  ASSERT_NO_FATAL_FAILURE(Select(tool, Pack));
  Shown.clear();
  tool->MakeObsolete();
  ASSERT_EQ(Shown.size(), 1);
  EXPECT_TRUE(Shown[0].startsWith(QStringLiteral("The entry is the precedent of another entry and cannot be removed.")))
      << Shown[0].toStdString();
  EXPECT_FALSE(DM->IsObsolete(Types, Pack));
  ASSERT_NO_FATAL_FAILURE(Select(tool, Deliver));
  Shown.clear();
  YesAnswer = mrYes;
  tool->MakeObsolete();
  ASSERT_EQ(Shown.size(), 1);
  EXPECT_TRUE(Shown[0].startsWith(QStringLiteral("The entry is part of a group. Do you wish to remove it from all groups?")))
      << Shown[0].toStdString();
  EXPECT_TRUE(DM->IsObsolete(Types, Deliver));
  EXPECT_FALSE(tool->Elements().Find(Dispatch)->HasChild(Deliver));
  tool->pgcMain->SetActivePage(tool->tsActionGroups);
  QApplication::processEvents();

  // The last child of a group cannot go from the grid: Approval holds Sign Off only (File Away's entry is obsolete).
  ASSERT_NO_FATAL_FAILURE(SelectNode(tool, GroupNode(tool, 3)));
  ASSERT_EQ(Column(tool, 0), QStringList({"Sign Off"}));
  Focus(tool->grdActionGroups);
  tool->grdActionGroups->SetRow(1);
  Shown.clear();
  tool->MakeObsolete();
  EXPECT_EQ(Shown, QStringList({"This Action Group must have at lease one child Action Type."}));
  EXPECT_TRUE(tool->Elements().Find(3)->HasChild(7));

  // Copy twice onto the root: "Copy of G", then "Copy 2 of G", each with G's children.
  for (const char* expected : {"Copy of Loop One", "Copy 2 of Loop One"}) {
    ASSERT_NO_FATAL_FAILURE(SelectNode(tool, GroupNode(tool, LoopOne)));
    tool->CopyObject();
    ASSERT_NO_FATAL_FAILURE(SelectNode(tool, Root(tool)));
    tool->PasteObject();
    QApplication::processEvents();
    EXPECT_EQ(tool->edtActionGroupName->Text(), QLatin1String(expected));
    const int copy = tool->GetObjectKey();
    ASSERT_GT(copy, 0);
    EXPECT_TRUE(tool->Elements().Find(copy)->HasChild(Inspect)) << expected;
    EXPECT_TRUE(tool->Elements().Find(copy)->HasChild(LoopTwo)) << expected;
  }
}

TEST_F(WorkflowGroupsTest, MakingAGroupObsoleteAsksToTakeItOutOfTheGroupsHoldingIt) {
  F* tool = OpenGroups();
  ASSERT_NE(tool, nullptr);
  const int inOnboarding = DM->FindActionHierChild(Onboarding, QualityCheck),
            inDispatch = DM->FindActionHierChild(Dispatch, QualityCheck);
  // Cancel: nothing changes.
  ASSERT_NO_FATAL_FAILURE(SelectNode(tool, GroupNode(tool, QualityCheck)));
  DependAnswer = mrCancel;
  tool->MakeObsolete();
  EXPECT_EQ(Dependents, QStringList({"Onboarding", "Dispatch"}));
  EXPECT_FALSE(DM->IsObsolete(Types, QualityCheck));
  EXPECT_TRUE(tool->Elements().Find(Dispatch)->HasChild(QualityCheck));
  // A new entry put Quality Check into Loop One in this run: OK deletes it and obsoletes the stored ones.
  ASSERT_NO_FATAL_FAILURE(SelectNode(tool, GroupNode(tool, QualityCheck)));
  tool->CopyObject();
  ASSERT_NO_FATAL_FAILURE(SelectNode(tool, GroupNode(tool, LoopOne)));
  tool->PasteObject();
  const int made = DM->FindActionHierChild(LoopOne, QualityCheck);
  ASSERT_GT(made, 0);
  ASSERT_TRUE(DM->IsCreated(Entries, made));
  ASSERT_NO_FATAL_FAILURE(SelectNode(tool, GroupNode(tool, QualityCheck)));
  DependAnswer = mrOk;
  DependScreenshot = QStringLiteral("workflow-dependencies.png");
  tool->MakeObsolete();
  DependScreenshot.clear();
  EXPECT_EQ(Dependents.size(), 3);
  EXPECT_TRUE(DM->ObjNotFound(Entries, made));
  EXPECT_TRUE(DM->IsObsolete(Entries, inOnboarding));
  EXPECT_TRUE(DM->IsObsolete(Entries, inDispatch));
  EXPECT_TRUE(DM->IsObsolete(Types, QualityCheck));
  EXPECT_NE(tool->tvObsoleteActionGroup->Items().GetFirstNode()->GetFirstChild(), nullptr);
  // A group no other holds goes without the dialog.
  Dependents = {QStringLiteral("untouched")};
  ASSERT_NO_FATAL_FAILURE(SelectNode(tool, GroupNode(tool, Dispatch)));
  tool->MakeObsolete();
  EXPECT_EQ(Dependents, QStringList({"untouched"}));
  EXPECT_TRUE(DM->IsObsolete(Types, Dispatch));
  // The date's caption follows what is shown: an obsolete group's date, then
  // nothing (the root of the current groups). Slip: the caption of the last
  // group shown stays.
  auto clickTab = [&](TTabSheet* page) {  // as the user clicks the tab
    QTabBar* bar = tool->pgcListViewActionGroup->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tool->pgcListViewActionGroup->indexOf(page)).center());
    QApplication::processEvents();
  };
  clickTab(tool->tsObsoleteActionGroup);
  tool->tvObsoleteActionGroup->SetSelected(tool->tvObsoleteActionGroup->Items().GetFirstNode()->GetFirstChild());
  Focus(tool->tvObsoleteActionGroup);
  EXPECT_EQ(tool->lblActionGroupModDate->Caption(), QStringLiteral("Obsolete Date"));
  clickTab(tool->tsCurrentActionGroup);
  ASSERT_NO_FATAL_FAILURE(SelectNode(tool, tool->tvCurrentActionGroup->Items().GetFirstNode()));
  EXPECT_EQ(tool->edtActionGroupName->Text(), QString());
  EXPECT_EQ(tool->lblActionGroupModDate->Caption(), QStringLiteral("Last Modified"));
}

// A command stopped at its question, or refused by its check, leaves nothing: the locks it took are given back
// (another session takes them), Undo offers no command, and Save stores nothing.
class WorkflowStoppedCommandTest : public WorkflowGroupsTest {  // a server of its own: Save is pressed
 protected:
  bool FreeOnServer(int cls, int key) const { return W::LockableElsewhere(*FServer, "reader", cls, key); }
};

TEST_F(WorkflowStoppedCommandTest, ACommandStoppedAtItsQuestionLeavesNoLockNoStepAndNothingToSave) {
  F* tool = OpenGroups();
  ASSERT_NE(tool, nullptr);
  const int inOnboarding = DM->FindActionHierChild(Onboarding, QualityCheck),
            inDispatch = DM->FindActionHierChild(Dispatch, QualityCheck),
            packInDispatch = DM->FindActionHierChild(Dispatch, Pack),
            deliverInDispatch = DM->FindActionHierChild(Dispatch, Deliver);
  struct Way {
    const char* Name;
    std::function<void()> Run;
    int Type;                   // the action type Undo would stand on
    std::vector<int> Groups;    // the groups the command locks beside it
  };
  const Way ways[] = {
      {"a group held by two others, Cancel in the dependencies window",
       [&] {
         ASSERT_NO_FATAL_FAILURE(SelectNode(tool, GroupNode(tool, QualityCheck)));
         DependAnswer = mrCancel;
         Window->btnRecycle->click();
         EXPECT_EQ(Dependents, QStringList({"Onboarding", "Dispatch"}));
       },
       QualityCheck, {Onboarding, Dispatch}},
      {"an action type in a group, No to taking it out of it",
       [&] {
         tool->pgcMain->SetActivePage(tool->TabSheet1);
         ASSERT_NO_FATAL_FAILURE(Select(tool, Deliver));
         OnQuestion = [](const DialogRequest&) { return int(mrNo); };
         Window->btnRecycle->click();
         OnQuestion = {};
       },
       Deliver, {Dispatch}},
      {"an action type that is a precedent, refused",
       [&] {
         tool->pgcMain->SetActivePage(tool->TabSheet1);
         ASSERT_NO_FATAL_FAILURE(Select(tool, Pack));
         Window->btnRecycle->click();
       },
       Pack, {Dispatch}},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.Name);
    Shown.clear();
    ASSERT_NO_FATAL_FAILURE(way.Run());
    QApplication::processEvents();
    EXPECT_FALSE(DM->IsObsolete(Types, way.Type));
    EXPECT_TRUE(FreeOnServer(Types, way.Type)) << "the type's lock is left";
    for (int group : way.Groups) EXPECT_TRUE(FreeOnServer(Types, group)) << "a group's lock is left: " << group;
    for (int entry : {inOnboarding, inDispatch, packInDispatch, deliverInDispatch})
      EXPECT_FALSE(DM->IsModified(Entries, entry)) << entry;
    EXPECT_FALSE(UndoQuestion(tool).startsWith(QStringLiteral("Undo the command")))
        << UndoQuestion(tool).toStdString();
    EXPECT_FALSE(DM->CommandJournal().Holds({Types, way.Type}));
  }
  // Save stores nothing of them: another session reads the types current.
  Activate(tool);
  Window->btnCommit->click();
  for (int type : {QualityCheck, Deliver, Pack})
    EXPECT_EQ(W::ReadFactsElsewhere(*FServer, "reader", Types, type, {F::ObsoleteDateFact})[F::ObsoleteDateFact], "")
        << type;
}

// The user's path: New group, two children and a precedent, one moved; Save
// read back by a second session; a copy another session committed first
// reloads; a refused define keeps the edits and stores nothing.
TEST_F(WorkflowGroupsTest, ANewGroupIsSavedWithItsEntriesAndARefusedDefineKeepsThem) {
  F* tool = Open(Entries);
  ASSERT_NE(tool, nullptr);
  const qsizetype mark = FServer->CallLog().size();
  Lock(tool);
  EXPECT_EQ(Calls(mark, QRegularExpression(QStringLiteral("^KVO_GetLastUpdate .* 2=(122|28) "))),
            QStringList({"122", "28"}));
  ASSERT_NO_FATAL_FAILURE(SelectNode(tool, Root(tool)));
  tool->New();
  QApplication::processEvents();
  const int group = tool->GetObjectKey();
  ASSERT_GT(group, 0);
  EXPECT_EQ(tool->edtActionGroupName->Text(), QStringLiteral("New Action Group"));
  // Row 1 takes Pack, a new row Wait with Pack as precedent and a duration.
  auto chooseChild = [&](int row, int key) {
    EditCell(tool, 0, row);
    Focus(tool->cmbActGrpActionType);
    Choose(tool->cmbActGrpActionType, key);
    tool->cmbActGrpActionTypeExit();  // what leaving the editor runs
    Focus(tool->grdActionGroups);
  };
  chooseChild(1, Pack);
  ASSERT_TRUE(tool->Elements().Find(group)->HasChild(Pack))
      << group << " " << Shown.join(u'|').toStdString() << " "
      << FServer->CallLog().mid(mark).join(QStringLiteral("\n")).right(1500).toStdString();
  Focus(tool->grdActionGroups);
  tool->New();
  ASSERT_EQ(tool->grdActionGroups->RowCount(), 3);
  chooseChild(2, Wait);
  tool->grdActionGroups->SetRow(2);
  tool->cmbActGrpPrecedentDropDown();
  Choose(tool->cmbActGrpPrecedent, Pack);
  QApplication::processEvents();
  const int waitRow = RowOf(tool, Wait);
  ASSERT_GT(waitRow, 0);
  EditCell(tool, 3, waitRow);
  Focus(tool->edtActGrpDuration);
  tool->edtActGrpDuration->SetText(QStringLiteral("3d"));
  tool->AllControlOnExit(tool->edtActGrpDuration);
  EXPECT_TRUE(tool->ChildCheck());

  Activate(tool);
  Window->btnCommit->click();
  ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString();
  const QStringList calls =
      Calls(mark, QRegularExpression(QStringLiteral("^(KVO_Define\\w+|KVO_EndAdminTrans|KVO_ReleaseAdminTrans)")));
  for (const char* service : {"KVO_DefineFBEx", "KVO_DefineActionHierarchy", "KVO_ReleaseAdminTrans"})
    EXPECT_TRUE(calls.contains(QLatin1String(service))) << calls.join(u' ').toStdString();
  // Another session reads the entries back; the server keys an entry by its pair.
  auto pair = [](int parent, int child) { return (parent - 1) * 46340 + child; };
  const std::vector<int32_t> facts{F::ParentFact, F::ChildFact, F::PrecedentFact, F::EntryDurationFact};
  auto wait = W::ReadFactsElsewhere(*FServer, "reader", Entries, pair(group, Wait), facts);
  EXPECT_EQ(wait[F::ParentFact], std::to_string(group));
  EXPECT_EQ(wait[F::ChildFact], std::to_string(Wait));
  EXPECT_EQ(wait[F::PrecedentFact], std::to_string(Pack));
  EXPECT_DOUBLE_EQ(std::stod(wait[F::EntryDurationFact]), 3.0);
  auto pack = W::ReadFactsElsewhere(*FServer, "reader", Entries, pair(group, Pack), facts);
  EXPECT_EQ(pack[F::ChildFact], std::to_string(Pack));
  const std::string none = pack[F::PrecedentFact];
  EXPECT_TRUE(none.empty() || none == "0" || none[0] == '-') << none;

  // A refused define: nothing stored, the edit kept.
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(SelectNode(tool, GroupNode(tool, Dispatch)));
  EditCell(tool, 3, 1);
  Focus(tool->edtActGrpDuration);
  tool->edtActGrpDuration->SetText(QStringLiteral("5d"));
  tool->AllControlOnExit(tool->edtActGrpDuration);
  const int packEntry = tool->RowEntry(1);
  QString refusal;
  ASSERT_EQ(DIAG_FailNext(QStringLiteral("KVO_DefineActionHierarchy"), 1, QStringLiteral("Refused by the test"), refusal), 0);
  Window->btnCommit->click();
  EXPECT_FALSE(Saved());
  EXPECT_DOUBLE_EQ(DM->GetObjDblVal(Entries, packEntry, F::EntryDurationFact), 5.0);
  EXPECT_DOUBLE_EQ(
      std::stod(W::ReadFactsElsewhere(*FServer, "reader", Entries, pair(Dispatch, Pack), facts)[F::EntryDurationFact]),
      2.0);
  // Saved again: the edited stored entry (locked as it was edited) reaches the server.
  Activate(tool);
  Window->btnCommit->click();
  ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString();
  EXPECT_DOUBLE_EQ(
      std::stod(W::ReadFactsElsewhere(*FServer, "reader", Entries, pair(Dispatch, Pack), facts)[F::EntryDurationFact]),
      5.0);
}

// The grid's own keys, locked and not: none loops, crashes or writes.
TEST_F(WorkflowGroupsTest, GridKeysNeitherLoopNorWrite) {
  F* tool = Open(Entries);
  ASSERT_NE(tool, nullptr);
  for (bool locked : {false, true}) {
    SCOPED_TRACE(locked ? "locked" : "not locked");
    if (locked) Lock(tool);
    ASSERT_NO_FATAL_FAILURE(SelectNode(tool, GroupNode(tool, Dispatch)));
    TDunmoreStringGrid* g = tool->grdActionGroups;
    Focus(g);
    g->SetRow(1);
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Tab, Qt::Key_Return, Qt::Key_Escape, Qt::Key_Delete,
                        Qt::Key_Backspace, Qt::Key_End, Qt::Key_Up, Qt::Key_Home, Qt::Key_Right, Qt::Key_Left,
                        Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down}) {
      QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : g;
      QTest::keyClick(target, key);
      QApplication::processEvents();
      // Locked, a shown editor takes the keys as choices (End picks the last item); unlocked nothing writes.
      for (int r = 1; r <= 4 && !locked; ++r)
        EXPECT_FALSE(DM->IsModified(Entries, tool->RowEntry(r)))
            << r << " after key " << std::hex << key << " on " << target->objectName().toStdString();
    }
    EXPECT_EQ(g->RowCount(), 5);
    EXPECT_EQ(tool->Elements().Find(Dispatch)->LinkCount(), 4);
    EXPECT_EQ(DM->FindActionHierChild(Dispatch, 0), 0);
    EXPECT_FALSE(DM->IsModified(Types, Dispatch));
  }
}

// A child cut from one group and pasted into another keeps its entry; the
// save moves it on the server: another session finds it under the new group
// only.
TEST_F(WorkflowGroupsTest, AMovedChildIsSavedUnderItsNewGroupOnly) {
  F* tool = OpenGroups();
  ASSERT_NE(tool, nullptr);
  const qsizetype mark = FServer->CallLog().size();
  ASSERT_NO_FATAL_FAILURE(SelectNode(tool, GroupNode(tool, QualityCheck)));
  ASSERT_NO_FATAL_FAILURE(SelectNode(tool, ChildNode(GroupNode(tool, QualityCheck), Inspect)));
  tool->CutObject();
  ASSERT_NO_FATAL_FAILURE(SelectNode(tool, GroupNode(tool, LoopOne)));
  tool->PasteObject();
  const int moved = DM->FindActionHierChild(LoopOne, Inspect);
  ASSERT_GT(moved, 0);
  EXPECT_TRUE(DM->IsCreated(Entries, moved));
  EXPECT_TRUE(DM->IsLocked(Entries, moved));
  EXPECT_TRUE(Window->btnCommit->isEnabled());
  EXPECT_TRUE(tool->CanCommit()) << tool->ValidationError() << " " << Shown.join(u'|').toStdString();
  Activate(tool);
  Shown.clear();
  Window->btnCommit->click();
  QStringList rows;
  if (TfrmConfigError* form = Window->ErrorForm())
    for (int i = 0; i < form->RowCount(); ++i) rows << form->RowText(i, 3);
  ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString() << " rows: " << rows.join(u'|').toStdString();
  auto pair = [](int parent, int child) { return (parent - 1) * 46340 + child; };
  const auto stored = W::ReadFactsElsewhere(*FServer, "reader", Entries, pair(LoopOne, Inspect), {F::ParentFact});
  EXPECT_EQ(stored.count(0), 0u) << stored.at(0);
  EXPECT_EQ(stored.count(F::ParentFact) ? stored.at(F::ParentFact) : "", std::to_string(LoopOne));
  // Refreshed from the server after the save: Quality Check no longer holds Inspect, Loop One does.
  EXPECT_FALSE(tool->Elements().Find(QualityCheck)->HasChild(Inspect));
  EXPECT_TRUE(tool->Elements().Find(LoopOne)->HasChild(Inspect));
  EXPECT_TRUE(DM->IsObsolete(Entries, DM->FindActionHierChild(QualityCheck, Inspect)));
}

// Another administrator saves the group meanwhile: the first edit brings the
// newer copy with its message (41707) and the page shows it; nothing typed is
// written over it.
TEST_F(WorkflowGroupsTest, AGroupSavedElsewhereMeanwhileIsReloadedBeforeTheEdit) {
  F* tool = OpenGroups();
  ASSERT_NE(tool, nullptr);
  ASSERT_NO_FATAL_FAILURE(SelectNode(tool, GroupNode(tool, Dispatch)));
  WireSession other;
  std::string error;
  ASSERT_TRUE(other.Login(*FServer, "reader", error)) << error;
  ASSERT_TRUE(other.CommitDefine(Types, Dispatch, "KVO_DefineFBEx",
                                 {{2, W::Int(1)}, {3, W::Ints({Types})}, {4, W::Ints({Dispatch})}, {5, W::Ints({0})},
                                  {6, W::Int(1)}, {7, W::Ints({1})}, {8, W::Ints({F::DescriptionFact})},
                                  {11, W::Texts({"Dispatch elsewhere"})}},
                                 &error))
      << error;
  other.Logout();
  Shown.clear();
  Focus(tool->edtActionGroupDesc);
  tool->edtActionGroupDesc->SetText(QStringLiteral("Typed here"));
  tool->AllControlOnExit(tool->edtActionGroupDesc);
  ASSERT_FALSE(Shown.isEmpty());
  EXPECT_EQ(Str(Types, Dispatch, F::DescriptionFact), QStringLiteral("Dispatch elsewhere"));
  EXPECT_FALSE(DM->IsModified(Types, Dispatch));
  EXPECT_EQ(tool->edtActionGroupDesc->Text(), QStringLiteral("Dispatch elsewhere"));
}

// A group dropped into one of its own sub-groups, at any depth, and whether
// the target is the sub-group's node inside the group or its own top-level
// node: each is refused with the loop message and changes nothing. Slip: a
// check of the tree's ancestors only, which misses the top-level nodes.
TEST_F(WorkflowGroupsTest, DroppingAGroupIntoItsOwnSubGroupIsRefusedAtAnyDepth) {
  F* tool = OpenGroups();
  ASSERT_NE(tool, nullptr);
  const QString loopText =
      QStringLiteral("Action Group cannot be placed here as it already referenced.  Doing so would cause infinite loops.");
  constexpr int Filing = 222;
  const struct {
    const char* Target;
    std::function<TTreeNode*()> Node;
    int TargetKey;
  } targets[] = {
      {"Paperwork inside Onboarding", [&] { return ChildNode(GroupNode(tool, Onboarding), Paperwork); }, Paperwork},
      {"Paperwork's own node", [&] { return GroupNode(tool, Paperwork); }, Paperwork},
      {"Filing, two levels down", [&] { return GroupNode(tool, Filing); }, Filing},
      {"Loop Two, which holds Loop One", [&] { return GroupNode(tool, LoopTwo); }, LoopTwo},
  };
  for (const auto& t : targets) {
    SCOPED_TRACE(t.Target);
    const int source = t.TargetKey == LoopTwo ? LoopOne : Onboarding;
    ASSERT_NO_FATAL_FAILURE(SelectNode(tool, GroupNode(tool, source)));
    TTreeNode* target = t.Node();
    ASSERT_NE(target, nullptr);
    const int links = tool->Elements().Find(t.TargetKey)->LinkCount();
    Shown.clear();
    tool->CopyObject();
    tool->tvCurrentActionGroup->SetSelected(target);
    Focus(tool->tvCurrentActionGroup);
    tool->PasteObject();
    EXPECT_EQ(Shown, QStringList({loopText}));
    EXPECT_EQ(tool->Elements().Find(t.TargetKey)->LinkCount(), links);
    EXPECT_EQ(DM->FindActionHierChild(t.TargetKey, source) > 0 &&
                  DM->IsCreated(Entries, DM->FindActionHierChild(t.TargetKey, source)),
              false);
  }
}

// The stored entries of a group another session reads as current.
static std::set<int> CurrentEntriesElsewhere(const CorvexServer& server, int parent) {
  WireSession other;
  std::string error;
  std::set<int> keys;
  if (!other.Login(server, "reader", error)) return {-1};
  std::vector<nqw::wire::Value> out;
  const auto in = W::Inputs("KVO_GetFactBased", {{1, W::Int(other.SessionId)}, {2, W::Int(2)}, {3, W::Int(Entries)},
                                                 {7, W::Int(1)}, {8, W::Ints({F::ParentFact})}});
  if (other.Call("KVO_GetFactBased", in, &out, &error) != 0) return {-2};
  // One value per object: the parent, in object order.
  for (size_t i = 0; i < out.at(3).Size(); ++i)
    if (out.at(8).Size() > i && std::string(out.at(8).At(i).Text()) == std::to_string(parent))
      keys.insert(out.at(3).At(i).Int());
  other.Logout();
  return keys;
}

class WorkflowUndoTest : public WorkflowGroupsTest {};

// A child removed from a group, from the tree and from the grid, then Undo
// on the group: the child is back in the group as stored, the group's node
// in its place among the groups, and a later Save keeps it there. Slips: the
// removed entry left out of the group's links, so Undo never takes it back
// and Save stores it obsolete; the rebuilt node put at the end of the groups.
TEST_F(WorkflowUndoTest, UndoOnAGroupBringsBackAChildRemovedFromIt) {
  F* tool = OpenGroups();
  ASSERT_NE(tool, nullptr);
  const QStringList groups = Children(tool->tvCurrentActionGroup->Items().GetFirstNode());
  auto pair = [](int parent, int child) { return (parent - 1) * 46340 + child; };
  const QStringList stored = {"Pack", "Ship", "Deliver", "Quality Check"};
  for (const Removal& r : Removals) {
    SCOPED_TRACE(r.Way);
    const int entry = DM->FindActionHierChild(Dispatch, r.Child);
    ASSERT_GT(entry, 0);
    Shown.clear();
    ASSERT_NO_FATAL_FAILURE(RemoveFromGroup(tool, Dispatch, r));
    ASSERT_TRUE(Shown.isEmpty()) << Shown.join(u'|').toStdString();
    ASSERT_FALSE(tool->Elements().Find(Dispatch)->HasChild(r.Child));
    ASSERT_TRUE(DM->IsObsolete(Entries, entry));
    ASSERT_NO_FATAL_FAILURE(SelectNode(tool, GroupNode(tool, Dispatch)));
    tool->Undo();
    EXPECT_TRUE(tool->Elements().Find(Dispatch)->HasChild(r.Child));
    EXPECT_FALSE(DM->IsObsolete(Entries, entry));
    EXPECT_FALSE(DM->IsModified(Entries, entry));
    EXPECT_EQ(Children(GroupNode(tool, Dispatch)), stored);
    EXPECT_EQ(Children(tool->tvCurrentActionGroup->Items().GetFirstNode()), groups);
    ASSERT_NO_FATAL_FAILURE(SelectNode(tool, GroupNode(tool, Dispatch)));
    EXPECT_EQ(Column(tool, 0), stored);
  }
  // Saved with an edit of the user's: every child is still current in the group.
  ASSERT_NO_FATAL_FAILURE(SelectNode(tool, GroupNode(tool, Dispatch)));
  Focus(tool->edtActionGroupDesc);
  tool->edtActionGroupDesc->SetText(QStringLiteral("After undo"));
  tool->AllControlOnExit(tool->edtActionGroupDesc);
  Activate(tool);
  Window->btnCommit->click();
  ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString();
  EXPECT_EQ(CurrentEntriesElsewhere(*FServer, Dispatch),
            std::set<int>({pair(Dispatch, Pack), pair(Dispatch, Ship), pair(Dispatch, Deliver),
                           pair(Dispatch, QualityCheck)}));
  EXPECT_EQ(W::ReadFactsElsewhere(*FServer, "reader", Types, Dispatch, {F::DescriptionFact}).at(F::DescriptionFact),
            "After undo");
}

class WorkflowRefreshTest : public WorkflowGroupsTest {};

// Refresh reads the action types and groups again from the server: a pasted
// copy of a group with its children, a child removed from a group and an
// edited description, none saved yet, stay as they were (slip: the groups
// are rebuilt from the stored entries, so the tree shows the stored children
// while Save sends the removal, or drops the copy's links), and Save stores
// each as shown, read back by another session; an edit of a group another
// session holds is refused and nothing of it is stored.
TEST_F(WorkflowRefreshTest, RefreshKeepsWhatIsPendingAndSaveStoresAsShownButNothingOfAHeldGroup) {
  WireSession other;
  std::string error;
  ASSERT_TRUE(other.Login(*FServer, "reader", error)) << error;
  ASSERT_EQ(other.Call("KVO_LockObject", {W::Int(other.OperatorId), W::Int(Types), W::Int(Onboarding)}, nullptr,
                       &error),
            0)
      << error;
  F* tool = OpenGroups();
  ASSERT_NE(tool, nullptr);
  auto describe = [&](const QString& text) {
    Focus(tool->edtActionGroupDesc);
    tool->edtActionGroupDesc->SetText(text);
    tool->AllControlOnExit(tool->edtActionGroupDesc);
  };
  ASSERT_NO_FATAL_FAILURE(SelectNode(tool, GroupNode(tool, Dispatch)));
  tool->CopyObject();
  ASSERT_NO_FATAL_FAILURE(SelectNode(tool, Root(tool)));
  tool->PasteObject();
  QApplication::processEvents();
  const int copy = tool->GetObjectKey();
  ASSERT_GT(copy, 0);
  ASSERT_NE(copy, Dispatch);
  ASSERT_NO_FATAL_FAILURE(SelectNode(tool, ChildNode(GroupNode(tool, Dispatch), QualityCheck)));
  Shown.clear();
  tool->MakeObsolete();
  ASSERT_TRUE(Shown.isEmpty()) << Shown.join(u'|').toStdString();
  ASSERT_NO_FATAL_FAILURE(SelectNode(tool, GroupNode(tool, Dispatch)));
  describe(QStringLiteral("Refreshed"));
  ASSERT_NO_FATAL_FAILURE(SelectNode(tool, GroupNode(tool, Onboarding)));
  const QString heldDescription = tool->edtActionGroupDesc->Text();
  describe(QStringLiteral("Held"));
  EXPECT_FALSE(DM->IsModified(Types, Onboarding));

  auto pair = [](int parent, int child) { return (parent - 1) * 46340 + child; };
  const struct {
    const char* Name;
    int Group;
    QStringList Children;
    std::set<int> Entries;
    QString Description;
  } cases[] = {
      {"the pasted copy", copy, {"Pack", "Ship", "Deliver", "Quality Check"},
       {pair(copy, Pack), pair(copy, Ship), pair(copy, Deliver), pair(copy, QualityCheck)}, QStringLiteral("Dispatch work")},
      {"the group a child left", Dispatch, {"Pack", "Ship", "Deliver"},
       {pair(Dispatch, Pack), pair(Dispatch, Ship), pair(Dispatch, Deliver)}, QStringLiteral("Refreshed")},
      {"the held group", Onboarding, {"Paperwork", "Quality Check"},
       {pair(Onboarding, Paperwork), pair(Onboarding, QualityCheck)}, heldDescription},
  };
  Activate(tool);
  Window->btnRefresh->click();
  QApplication::processEvents();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    ASSERT_NE(GroupNode(tool, c.Group), nullptr) << "Refresh dropped the group";
    EXPECT_EQ(Children(GroupNode(tool, c.Group)), c.Children);
    ASSERT_NO_FATAL_FAILURE(SelectNode(tool, GroupNode(tool, c.Group)));
    EXPECT_EQ(Column(tool, 0), c.Children);
    EXPECT_EQ(tool->edtActionGroupDesc->Text(), c.Description);
  }
  EXPECT_FALSE(DM->IsModified(Types, Onboarding));

  Activate(tool);
  Window->btnCommit->click();
  ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString();
  other.Logout();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(CurrentEntriesElsewhere(*FServer, c.Group), c.Entries);
    EXPECT_EQ(QString::fromStdString(
                  W::ReadFactsElsewhere(*FServer, "reader", Types, c.Group, {F::DescriptionFact})[F::DescriptionFact]),
              c.Description);
  }
}

class WorkflowHeldTest : public WorkflowGroupsTest {
 protected:
  // Another session logs in and holds the group Dispatch.
  void HoldDispatch(WireSession& other) {
    std::string error;
    ASSERT_TRUE(other.Login(*FServer, "reader", error)) << error;
    ASSERT_EQ(other.Call("KVO_LockObject", {W::Int(other.OperatorId), W::Int(Types), W::Int(Dispatch)}, nullptr, &error),
              0)
        << error;
  }
};

// The group page's commands walked while another session holds Dispatch and
// the entry of Quality Check in it:
// whatever needs that lock is refused and changes nothing, Undo leaves the
// group as stored; a copy of it made onto the root needs no lock of the
// source and is saved with its children and read back.
TEST_F(WorkflowHeldTest, CommandsOnAHeldGroupWriteNothingAndACopyIsSavedWithItsChildren) {
  WireSession other;
  ASSERT_NO_FATAL_FAILURE(HoldDispatch(other));
  std::string error;
  // And the entry of Quality Check in it: an entry is locked by its pair.
  ASSERT_EQ(other.Call("KVO_LockObjEx",
                       W::Inputs("KVO_LockObjEx", {{1, W::Int(Entries)}, {2, W::Int(Dispatch)}, {3, W::Int(QualityCheck)}}),
                       nullptr, &error),
            0)
      << error;
  F* tool = OpenGroups();
  ASSERT_NE(tool, nullptr);
  const QStringList stored = {"Pack", "Ship", "Deliver", "Quality Check"};
  auto untouched = [&] {
    if (DM->IsModified(Types, Dispatch) || DM->FindActionHierChild(Dispatch, 0) > 0) return false;
    for (int child : {Pack, Ship, Deliver, QualityCheck}) {
      const int entry = DM->FindActionHierChild(Dispatch, child);
      if (entry <= 0 || DM->IsModified(Entries, entry) || DM->IsObsolete(Entries, entry)) return false;
    }
    return tool->Elements().Find(Dispatch)->LinkCount() == 4;
  };
  auto group = [&] { return GroupNode(tool, Dispatch); };
  const struct {
    const char* Command;
    std::function<void()> Run;
  } steps[] = {
      {"remove a child's node", [&] { SelectNode(tool, ChildNode(group(), QualityCheck)); tool->MakeObsolete(); }},
      {"remove a grid row", [&] { Focus(tool->grdActionGroups); tool->grdActionGroups->SetRow(3); tool->MakeObsolete(); }},
      {"New in the grid", [&] { Focus(tool->grdActionGroups); tool->New(); }},
      {"the description typed", [&] {
         Focus(tool->edtActionGroupDesc);
         tool->edtActionGroupDesc->SetText(QStringLiteral("Held"));
         tool->AllControlOnExit(tool->edtActionGroupDesc);
       }},
      {"cut a child", [&] { SelectNode(tool, ChildNode(group(), QualityCheck)); tool->CutObject(); }},
      {"Make Obsolete", [&] { tool->MakeObsolete(); }},
      {"Undo", [&] { tool->Undo(); }},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.Command);
    ASSERT_NO_FATAL_FAILURE(SelectNode(tool, group()));
    s.Run();
    QApplication::processEvents();
    EXPECT_TRUE(untouched());
    ASSERT_NO_FATAL_FAILURE(SelectNode(tool, group()));
    EXPECT_EQ(Children(group()), stored);
    EXPECT_EQ(tool->edtActionGroupDesc->Text(), QStringLiteral("Dispatch work"));
  }
  ASSERT_NO_FATAL_FAILURE(SelectNode(tool, group()));
  tool->CopyObject();
  ASSERT_NO_FATAL_FAILURE(SelectNode(tool, Root(tool)));
  tool->PasteObject();
  QApplication::processEvents();
  const int copy = tool->GetObjectKey();
  ASSERT_GT(copy, 0);
  ASSERT_NE(copy, Dispatch);
  EXPECT_EQ(tool->edtActionGroupName->Text(), QStringLiteral("Copy of Dispatch"));
  Activate(tool);
  Window->btnCommit->click();
  ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString();
  other.Logout();
  auto pair = [](int parent, int child) { return (parent - 1) * 46340 + child; };
  EXPECT_EQ(CurrentEntriesElsewhere(*FServer, copy),
            std::set<int>({pair(copy, Pack), pair(copy, Ship), pair(copy, Deliver), pair(copy, QualityCheck)}));
  EXPECT_EQ(W::ReadFactsElsewhere(*FServer, "reader", Types, copy, {F::NameFact}).at(F::NameFact), "Copy of Dispatch");
  EXPECT_EQ(CurrentEntriesElsewhere(*FServer, Dispatch),
            std::set<int>({pair(Dispatch, Pack), pair(Dispatch, Ship), pair(Dispatch, Deliver),
                           pair(Dispatch, QualityCheck)}));
  // A copy of an action type on the other page: saved with the source's values, the source as stored.
  tool->pgcMain->SetActivePage(tool->TabSheet1);
  QApplication::processEvents();
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, SendLetter));
  Focus(tool->tvCurrent);
  tool->CopyObject();
  QApplication::processEvents();
  const int typeCopy = tool->GetObjectKey();
  ASSERT_GT(typeCopy, 0);
  ASSERT_NE(typeCopy, SendLetter);
  Focus(tool->edtActTypKey);
  Activate(tool);
  Window->btnCommit->click();
  ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString();
  const auto copied = W::ReadFactsElsewhere(*FServer, "reader", Types, typeCopy,
                                            {F::NameFact, F::DurationFact, F::DefaultWorkGroupFact});
  EXPECT_EQ(copied.count(0), 0u) << copied.begin()->second;
  EXPECT_EQ(copied.count(F::NameFact) ? copied.at(F::NameFact) : "", "Copy of Send Letter");
  EXPECT_DOUBLE_EQ(copied.count(F::DurationFact) ? std::stod(copied.at(F::DurationFact)) : 0, 3.0);
  EXPECT_EQ(copied.count(F::DefaultWorkGroupFact) ? copied.at(F::DefaultWorkGroupFact) : "", "1");
  EXPECT_EQ(W::ReadFactsElsewhere(*FServer, "reader", Types, SendLetter, {F::NameFact}).at(F::NameFact), "Send Letter");
}

// Removing a child changes its group's links: with the group held by another
// session (its entries free) the removal is refused, from the tree and from
// the grid, and nothing changes; Save stores the group as it was. Slip: only
// the child's entry locked, so the removal goes through and is sent at Save.
TEST_F(WorkflowHeldTest, RemovingAChildFromAGroupAnotherSessionHoldsChangesNothing) {
  WireSession other;
  ASSERT_NO_FATAL_FAILURE(HoldDispatch(other));
  F* tool = OpenGroups();
  ASSERT_NE(tool, nullptr);
  const QStringList stored = {"Pack", "Ship", "Deliver", "Quality Check"};
  for (const Removal& r : Removals) {
    SCOPED_TRACE(r.Way);
    const int entry = DM->FindActionHierChild(Dispatch, r.Child);
    ASSERT_GT(entry, 0);
    ASSERT_NO_FATAL_FAILURE(RemoveFromGroup(tool, Dispatch, r));
    EXPECT_TRUE(tool->Elements().Find(Dispatch)->HasChild(r.Child));
    EXPECT_EQ(tool->Elements().Find(Dispatch)->LinkCount(), 4);
    EXPECT_FALSE(DM->IsObsolete(Entries, entry));
    EXPECT_FALSE(DM->IsModified(Entries, entry));
    EXPECT_FALSE(DM->IsModified(Types, Dispatch));
    EXPECT_EQ(Children(GroupNode(tool, Dispatch)), stored);
  }
  Activate(tool);
  Window->btnCommit->click();
  other.Logout();
  auto pair = [](int parent, int child) { return (parent - 1) * 46340 + child; };
  EXPECT_EQ(CurrentEntriesElsewhere(*FServer, Dispatch),
            std::set<int>({pair(Dispatch, Pack), pair(Dispatch, Ship), pair(Dispatch, Deliver),
                           pair(Dispatch, QualityCheck)}));
}

class WorkflowDurationCellTest : public WorkflowGroupsTest {};

// The duration cell's editor after the user typed into it: Esc puts the
// cell's value back, Return and the arrows leave it, a refused duration is
// said once and the cell's value comes back; Return keeps a refused one for
// mending, and leaving it as it is drops it without another word.
TEST_F(WorkflowDurationCellTest, EscRestoresTheCellAndEveryKeyLetsTheUserLeave) {
  F* tool = OpenGroups();
  ASSERT_NE(tool, nullptr);
  ASSERT_NO_FATAL_FAILURE(SelectNode(tool, GroupNode(tool, Dispatch)));
  const int pack = tool->RowEntry(1);
  const QString invalid = gridctl::InvalidPeriodText();
  const struct {
    const char* Typed;
    Qt::Key Key;
    const char* Cell;
    double Stored;
    bool Refused;
    int Row;
    bool Kept = false;
  } rows[] = {
      {"xyz", Qt::Key_Escape, "2d", 2, false, 1}, {"5d", Qt::Key_Escape, "2d", 2, false, 1},
      {"xyz", Qt::Key_Return, "2d", 2, true, 1, true},  {"xyz", Qt::Key_Down, "2d", 2, true, 2},
      {"3d", Qt::Key_Return, "3d", 3, false, 1},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(r.Typed) + " then key " + std::to_string(r.Key));
    EditCell(tool, 3, 1);
    Focus(tool->edtActGrpDuration);
    tool->edtActGrpDuration->selectAll();
    QTest::keyClicks(tool->edtActGrpDuration, QLatin1String(r.Typed));
    Shown.clear();
    QTest::keyClick(tool->edtActGrpDuration, r.Key);
    QApplication::processEvents();
    EXPECT_EQ(Shown, r.Refused ? QStringList({invalid}) : QStringList());
    EXPECT_EQ(tool->edtActGrpDuration->hasFocus(), r.Kept);
    if (r.Kept) EXPECT_EQ(tool->edtActGrpDuration->Text(), QLatin1String(r.Typed));
    EXPECT_EQ(tool->grdActionGroups->Row(), r.Row);
    EXPECT_EQ(tool->grdActionGroups->GetCellText(3, 1), QLatin1String(r.Cell));
    EXPECT_DOUBLE_EQ(DM->GetObjDblVal(Entries, pack, F::EntryDurationFact), r.Stored);
    Shown.clear();
    Focus(tool->tvCurrentActionGroup);
    EXPECT_TRUE(Shown.isEmpty()) << Shown.join(u'|').toStdString();
  }
  Activate(tool);
  Window->btnCommit->click();
  ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString();
  auto pair = [](int parent, int child) { return (parent - 1) * 46340 + child; };
  EXPECT_DOUBLE_EQ(std::stod(W::ReadFactsElsewhere(*FServer, "reader", Entries, pair(Dispatch, Pack),
                                                   {F::EntryDurationFact})
                                 .at(F::EntryDurationFact)),
                   3.0);
}

TEST_F(WorkflowGroupsTest, Screenshots) {
  F* tool = OpenGroups();
  ASSERT_NE(tool, nullptr);
  tool->resize(1280, 800);
  ASSERT_NO_FATAL_FAILURE(SelectNode(tool, GroupNode(tool, Dispatch)));
  ChildNode(GroupNode(tool, Onboarding), Paperwork);
  QApplication::processEvents();
  EXPECT_TRUE(tool->grab().save(ScreenshotPath(QStringLiteral("workflow-group-grid.png"))));
  // As a user goes on: a duration in the grid, Cancel takes it back, then the window is closed.
  EditCell(tool, 3, 2);
  Focus(tool->edtActGrpDuration);
  tool->edtActGrpDuration->SetText(QStringLiteral("4h"));
  tool->AllControlOnExit(tool->edtActGrpDuration);
  const int ship = tool->RowEntry(2);
  ASSERT_TRUE(DM->IsModified(Entries, ship));
  EXPECT_TRUE(tool->grab().save(ScreenshotPath(QStringLiteral("workflow-group-edited.png"))));
  YesAnswer = mrYes;
  Window->btnCancel->click();
  Activate(tool);
  EXPECT_FALSE(tool->EditMode());
  EXPECT_FALSE(DM->IsModified(Entries, DM->FindActionHierChild(Dispatch, Ship)));
  ASSERT_NO_FATAL_FAILURE(SelectNode(tool, GroupNode(tool, Dispatch)));
  EXPECT_EQ(tool->grdActionGroups->GetCellText(3, 2), QString());
  tool->close();
  QApplication::processEvents();
}

// Campaign Only ticked and unticked again puts back Action Group Only and Retrievable as they were before
// the tick, in the boxes, in the action type and in what Save stores; a type stored campaign-only keeps
// them when unticked. Slip: Action Group Only left ticked by the tick, and saved.
class WorkflowCampaignUntickTest : public WorkflowCampaignTest {};

TEST_F(WorkflowCampaignUntickTest, UntickingCampaignOnlyPutsBackWhatTheTickChanged) {
  F* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  const std::vector<int32_t> facts{CampaignOnly, F::GroupOnlyFact, F::RetrievableFact};
  for (int type : {Deliver, CallBack, SpringMailing}) {
    SCOPED_TRACE(type);
    const std::map<int32_t, std::string> stored = W::ReadFactsElsewhere(*FServer, "reader", Types, type, facts);
    ASSERT_NO_FATAL_FAILURE(Select(tool, type));
    const bool campaign = tool->chkActionCampaign->Checked();
    const bool groupOnly = tool->chkActionUse->Checked(), retrievable = tool->chkActionRetrievable->Checked();
    if (!campaign) {
      tool->chkActionCampaign->click();  // the tick ticks both
      QApplication::processEvents();
      ASSERT_TRUE(tool->chkActionUse->Checked() && tool->chkActionRetrievable->Checked());
    }
    tool->chkActionCampaign->click();
    QApplication::processEvents();
    EXPECT_FALSE(tool->chkActionCampaign->Checked());
    EXPECT_EQ(tool->chkActionUse->Checked(), groupOnly);
    EXPECT_EQ(tool->chkActionRetrievable->Checked(), retrievable);
    EXPECT_TRUE(tool->chkActionUse->isEnabled());
    EXPECT_EQ(DM->GetObjIntVal(Types, type, F::GroupOnlyFact) != 0, groupOnly);
    EXPECT_EQ(DM->GetObjIntVal(Types, type, F::RetrievableFact) != 0, retrievable);
    if (!campaign) EXPECT_EQ(stored.at(F::GroupOnlyFact), groupOnly ? "1" : "0");
  }
  Activate(tool);
  Window->btnCommit->click();
  ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString();
  for (int type : {Deliver, CallBack}) {
    SCOPED_TRACE(type);
    const auto after = W::ReadFactsElsewhere(*FServer, "reader", Types, type, facts);
    EXPECT_EQ(after.at(CampaignOnly), "0");
    ASSERT_NO_FATAL_FAILURE(Select(tool, type));
    EXPECT_EQ(after.at(F::GroupOnlyFact), tool->chkActionUse->Checked() ? "1" : "0");
    EXPECT_EQ(after.at(F::RetrievableFact), tool->chkActionRetrievable->Checked() ? "1" : "0");
  }
  EXPECT_EQ(W::ReadFactsElsewhere(*FServer, "reader", Types, Deliver, facts).at(F::GroupOnlyFact), "0");
}

}  // namespace
