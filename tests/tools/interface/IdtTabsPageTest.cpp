// The Interface Design Tool's Tabs page through the real main window against
// corvex-server: a new tab made on "Tab Section" given an operation of type
// NewAssocSearch, committed and read back by another session; the section's
// read-only grid with its rows dragged by the mouse; a tab's details and
// lists with edits kept over a reselection; the Operation box's cascades as
// one table of steps; refused locks; the fact zooms; a user's whole sequence
// with another session saving meanwhile; a screenshot.
#include <QApplication>
#include <QHeaderView>
#include <QRegularExpression>
#include <QScrollArea>
#include <functional>
#include <gtest/gtest.h>
#include <map>

#include "src/app/ConfigLoomstead.h"
#include "src/comp/DunmoreStringGrid.h"
#include "src/comp/QvStdCtrls.h"
#include "src/data/RDataMan.h"
#include "src/data/RInterfaceDesign.h"
#include "src/toolkit/BaseMaint.h"
#include "src/toolkit/BinRefDlg.h"
#include "src/tools/interface/IdtConfigTool.h"
#include "src/tools/interface/IdtPickers.h"
#include "stubs/StubTestSupport.h"
#include "support/MainWindowEnvironment.h"
#include "support/MouseDrag.h"
#include "support/Screenshots.h"
#include "support/ServerFixture.h"
#include "support/WireSession.h"
#include "tools/interface/IdtServerTest.h"

namespace {

// The program's environment is the one IdtWindowTest.cpp adds to this test program.

using namespace idt;
namespace f = idt::fact;

// Starter screens: view 3 "AuditGroupView" (class 172 "AuditGroup") with Tab(1), Tab(2) and Tab(3) at
// positions 2, 5 and 7, their own layout managers 4, 5 and 6 (4 with layout 4); Tab(2) carries operation 1
// (NewObj "NewObject"). Class 172 has the Boolean facts 16000 "GroupShown" (synchronous) and 16001
// "GroupArchived" (asynchronous) and the layout fact 16002 "GroupLayout"; trigger 103 "ClientAsk" runs on
// client request. Class 102 "Campaign" is associated with 171 "AuditProfile" and 172; its types are the action
// types.
constexpr int GroupView = 3, GroupClass = 172, Campaign = 102, AuditProfile = 171, ClientAsk = 103;
constexpr int GroupShown = 16000, GroupLayout = 16002, FactToolClass = 2;

class IdtTabsTest : public IdtServerTest {
 protected:
  // The class picker takes PickClass; the subset dialog answers OK without a choice; windows named in
  // ModalOk answer OK.
  int Answer(const DialogRequest& r) override {
    if (auto* picker = dynamic_cast<TfrmSelectClass*>(r.Dialog)) {
      for (int i = 0; i < picker->lbClasses->Count(); ++i)
        if (int(picker->lbClasses->Objects(i)) == PickClass) {
          picker->lbClasses->SetItemIndex(i);
          return mrOk;
        }
      return mrCancel;
    }
    if (dynamic_cast<TfrmBinRefDlg*>(r.Dialog)) {
      SubsetCaption = r.Caption;
      return mrOk;
    }
    if (r.Text.isEmpty() && ModalOk.contains(r.Kind)) return mrOk;
    return MainWindowServerTest::Answer(r);
  }

  static void SelectTabSection(TfrmConfig* tool, int view) {
    TTreeNode* node = tool->FindNode(ClsView, view);
    ASSERT_NE(node, nullptr);
    node->SetExpanded(true);
    QApplication::processEvents();
    Select(Child(node, QStringLiteral("Tab Section")));
    Focus(tool->tvCurrent);
  }
  static void SelectTab(TfrmConfig* tool, int tab) {
    if (!tool->FindNode(ClsTab, tab)) {
      const TTreeNode* view = tool->FindNode(ClsView, GroupView);
      TTreeNode* section = Child(const_cast<TTreeNode*>(view), QStringLiteral("Tab Section"));
      ASSERT_NE(section, nullptr);
      section->SetExpanded(true);
      QApplication::processEvents();
    }
    Select(tool->FindNode(ClsTab, tab));
    Focus(tool->tvCurrent);
  }
  int NewViewOf(TfrmConfig* tool, int classKey) {
    Select(Root(tool, 2));
    Focus(tool->tvCurrent);
    PickClass = classKey;
    tool->New();
    const TRConfigNode* r = tool->CurrentRecord();
    return r && r->Kind == nkView ? r->ViewKey : 0;
  }
  static QStringList Items(TComboBox* combo) {
    QStringList items;
    for (int i = 0; i < combo->Items().Count(); ++i) items << combo->Items().Strings(i);
    return items;
  }
  // A combo changed as the user does: focused, an item chosen.
  static void Choose(TComboBox* combo, const QString& text) {
    Focus(combo);
    const int index = combo->Items().IndexOf(text);
    ASSERT_GE(index, 0) << text.toStdString();
    combo->SetItemIndex(index);
    emit combo->activated(index);
    QApplication::processEvents();
  }
  static void Click(TQvCheckBox* box) {
    Focus(box);
    box->click();
    QApplication::processEvents();
  }
  int Int(int c, int o, int fct) const { return DM->IsNull(c, o, fct) ? -1 : DM->GetObjIntVal(c, o, fct); }
  // Drags a row of a grid by its selector cell onto another row.
  static void DragRow(TDunmoreStringGrid* grid, int from, int to) {
    QHeaderView* rows = grid->verticalHeader();
    // A point of a row, at the given part of its height; the drop goes before a row when above its middle.
    const auto at = [&](int row, double part) {
      const int section = row - 1;  // the fixed first row is the grid's heading
      return QPoint(rows->width() / 2, rows->sectionViewportPosition(section) + int(rows->sectionSize(section) * part));
    };
    MouseDrag(rows->viewport(), at(from, 0.5), rows->viewport(), at(to, to < from ? 0.25 : 0.75));
    QApplication::processEvents();
  }
  QStringList Calls(qsizetype from, const QString& pattern) const {
    return FServer->CallLog().mid(from).filter(QRegularExpression(pattern));
  }

  int PickClass = 0;
  QString SubsetCaption;
  QStringList ModalOk;
};

// New on "Tab Section" opens "Select Reference Subset for Tab" and makes "Tab(<key>)" with its layout manager
// and toolbar; Assign Operation gives it "Operation(<key>)" on the tab's class, NewAssocSearch ticks and locks
// Single Operation, an associated class is chosen; committed, another session reads all three back.
TEST_F(IdtTabsTest, ANewTabWithItsOperationIsCommittedAndReadBack) {
  TfrmConfig* tool = Open();
  ASSERT_NE(tool, nullptr);
  Select(Root(tool, 2));
  Lock(tool);
  const int view = NewViewOf(tool, Campaign);
  ASSERT_GT(view, 0);
  SelectTabSection(tool, view);
  ASSERT_EQ(tool->ActiveDetailPage(), TfrmConfig::pgTabs);
  tool->New();
  EXPECT_EQ(SubsetCaption, QStringLiteral("Select Reference Subset for Tab"));
  const TRConfigNode* r = tool->CurrentRecord();
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(r->Kind, nkTab);
  const int tab = r->TabKey;
  const QString name = QStringLiteral("Tab(%1)").arg(tab);
  ASSERT_EQ(tool->ActiveDetailPage(), TfrmConfig::pgTabs);
  EXPECT_EQ(tool->tvCurrent->Selected()->Text(), name);
  EXPECT_EQ(tool->edtTabsTab_Name->Text(), name);
  EXPECT_EQ(tool->edtTabsTab_Class->Text(), QStringLiteral("Campaign"));
  EXPECT_FALSE(tool->edtTabsTab_Name->ReadOnly());
  const int manager = DM->GetObjRefKey(ClsTab, tab, f::TabManager);
  ASSERT_GT(manager, 0);
  const int toolbar = DM->GetObjRefKey(ClsManager, manager, f::MgrToolbar);
  EXPECT_GT(toolbar, 0);
  EXPECT_FALSE(tool->cmbTabsTab_OpType->isEnabled()) << "no operation assigned";

  Click(tool->cbTabsTab_OpAssign);
  const int operation = DM->GetObjRefKey(ClsTab, tab, f::TabOperation);
  ASSERT_GT(operation, 0);
  EXPECT_EQ(Int(ClsTab, tab, f::TabAssignOperation), 1);
  EXPECT_EQ(tool->edtTabsTab_OpName->Text(), QStringLiteral("Operation(%1)").arg(operation));
  EXPECT_EQ(DM->GetObjRefKey(ClsOperation, operation, f::OpObjectClass), Campaign);
  EXPECT_EQ(tool->edtTabsTab_ObjectClass->Text(), QStringLiteral("Campaign"));
  EXPECT_TRUE(tool->cmbTabsTab_OpType->isEnabled());
  EXPECT_EQ(Items(tool->cmbTabsTab_OpType).size(), 14) << "the empty entry and the thirteen tab operations";
  // Every live action type, campaign-only or not, by name (Old Check is obsolete).
  EXPECT_EQ(Items(tool->cmbTabsTab_ObjectClassType).join(u'|').toStdString(),
            "|Approval|Archive|Authorise|Autumn Calls|Call Back|Check Papers|Collect Forms|Deliver|Dispatch|"
            "Escalate Old|Escalated Call|File Away|Filing|First Turn|Inspect|Loop One|Loop Step|Loop Two|Onboarding|"
            "Pack|Paperwork|Phone Survey|Quality Check|Review|Round Robin|Second Turn|Send Letter|Ship|Sign Off|"
            "Spring Mailing|Third Turn|Triage|Wait");

  Choose(tool->cmbTabsTab_OpType, QStringLiteral("NewAssocSearch"));
  EXPECT_EQ(Str(ClsOperation, operation, f::OpType), QStringLiteral("NewAssocSearch"));
  EXPECT_EQ(Int(ClsOperation, operation, f::OpSingle), 1);
  EXPECT_TRUE(tool->cbTabsTab_OpSingleOp->Checked());
  EXPECT_FALSE(tool->cbTabsTab_OpSingleOp->isEnabled());
  ASSERT_TRUE(tool->cmbTabsTab_OpAssocClass->isEnabled());
  EXPECT_EQ(Items(tool->cmbTabsTab_OpAssocClass), (QStringList{"", "AuditGroup", "AuditProfile"}));
  Choose(tool->cmbTabsTab_OpAssocClass, QStringLiteral("AuditProfile"));
  EXPECT_EQ(DM->GetObjRefKey(ClsOperation, operation, f::OpAssocClass), AuditProfile);

  for (TTreeNode* n = tool->tvCurrent->Selected(); n; n = n->Parent()) n->SetExpanded(true);
  tool->resize(1100, 900);
  QApplication::processEvents();
  auto* details = tool->Pages[TfrmConfig::pgTabs]->findChild<QScrollArea*>(QStringLiteral("scbTabsTabDetail"));
  ASSERT_NE(details, nullptr);
  details->ensureWidgetVisible(tool->cbTabsTab_OpAutoCommit);  // the Operation box in view
  QApplication::processEvents();
  EXPECT_TRUE(tool->grab().save(ScreenshotPath(QStringLiteral("idt-tabs-page.png"))));

  const qsizetype mark = FServer->CallLog().size();
  Window->btnCommit->click();
  Activate(tool);
  EXPECT_FALSE(tool->UpdateMode()) << Shown.join(u'|').toStdString();
  // One administrative transaction defines the operation, the toolbar, the manager, the layout, the tab and the view.
  QStringList defined;
  for (const QString& call : Calls(mark, QStringLiteral("^KVO_(StartAdminTrans|DefineFBEx|EndAdminTrans) "))) {
    const QRegularExpressionMatch classes = QRegularExpression(QStringLiteral(" 3=\\[(\\d+)")).match(call);
    defined << (call.startsWith(QLatin1String("KVO_DefineFBEx")) && classes.hasMatch() ? classes.captured(1)
                                                                                         : call.section(u' ', 0, 0));
  }
  EXPECT_EQ(defined.join(u' ').toStdString(),
            "KVO_StartAdminTrans 52 154 156 158 161 162 KVO_EndAdminTrans");
  EXPECT_EQ(ServerFacts(ClsTab, tab, {f::TabName, f::TabClass, f::TabAssignOperation, f::TabManager, f::TabOperation}),
            (std::map<int, std::string>{{f::TabName, name.toStdString()},
                                        {f::TabClass, std::to_string(Campaign)},
                                        {f::TabAssignOperation, "1"},
                                        {f::TabManager, std::to_string(manager)},
                                        {f::TabOperation, std::to_string(operation)}}));
  EXPECT_EQ(ServerFacts(ClsManager, manager, {f::MgrName, f::MgrToolbar}),
            (std::map<int, std::string>{{f::MgrName, name.toStdString()}, {f::MgrToolbar, std::to_string(toolbar)}}));
  EXPECT_EQ(ServerFacts(ClsOperation, operation, {f::OpName, f::OpType, f::OpObjectClass, f::OpAssocClass, f::OpSingle}),
            (std::map<int, std::string>{{f::OpName, QStringLiteral("Operation(%1)").arg(operation).toStdString()},
                                        {f::OpType, "NewAssocSearch"},
                                        {f::OpObjectClass, std::to_string(Campaign)},
                                        {f::OpAssocClass, std::to_string(AuditProfile)},
                                        {f::OpSingle, "1"}}));
}

// "Tab Section": the view's tabs in display order in a grid nobody edits, locked or not; locked, a row
// dragged with the mouse moves the tabs and the tree follows.
TEST_F(IdtTabsTest, TheTabSectionShowsAReadOnlyGridWhoseRowsMoveTheTabs) {
  TfrmConfig* tool = Open();
  ASSERT_NE(tool, nullptr);
  TDunmoreStringGrid* grid = tool->grdTabsGrid;
  const auto names = [&] {
    QStringList out;
    for (int row = 1; row < grid->RowCount(); ++row) out << grid->GetCellText(0, row);
    return out;
  };
  const auto positions = [&] {
    return QList<int>{Int(ClsTab, 1, f::TabPosition), Int(ClsTab, 2, f::TabPosition), Int(ClsTab, 3, f::TabPosition)};
  };
  for (bool locked : {false, true}) {
    SCOPED_TRACE(locked ? "locked" : "not locked");
    if (locked) Lock(tool);
    SelectTabSection(tool, GroupView);
    ASSERT_EQ(tool->ActiveDetailPage(), TfrmConfig::pgTabs);
    EXPECT_EQ(names(), (QStringList{"Tab(1)", "Tab(2)", "Tab(3)"}));
    EXPECT_EQ(grid->GetCellText(0, 0), QStringLiteral("Name"));
    EXPECT_EQ(grid->GetCellText(8, 0), QStringLiteral("Version"));
    EXPECT_EQ(grid->GetCellText(2, 1), QStringLiteral("AuditGroup"));
    EXPECT_TRUE(grid->ReadOnly());
    EXPECT_FALSE(grid->isHidden());
    EXPECT_TRUE(tool->Pages[TfrmConfig::pgTabs]->findChild<QScrollArea*>(QStringLiteral("scbTabsTabDetail"))->isHidden());
    for (QWidget* w : std::initializer_list<QWidget*>{tool->edtTabsTab_Name, tool->cmbTabsTab_LayoutFact,
                                                      tool->cmbTabsTab_PriorTab, tool->btnTabsTab_BinRef})
      EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_EQ(grid->ResGridOptions().Contains(goAllowMoveRows), locked);
  }
  // Slip: showing the section under the lock renumbering the starter positions 2, 5, 7.
  EXPECT_EQ(positions(), (QList<int>{2, 5, 7}));
  for (int t : {1, 2, 3}) EXPECT_FALSE(DM->IsModified(ClsTab, t)) << t;

  // A move numbers the tabs 1 to n in their new order.
  DragRow(grid, 3, 1);
  EXPECT_EQ(positions(), (QList<int>{2, 3, 1}));
  EXPECT_EQ(names(), (QStringList{"Tab(3)", "Tab(1)", "Tab(2)"}));
  TTreeNode* section = Child(tool->FindNode(ClsView, GroupView), QStringLiteral("Tab Section"));
  ASSERT_NE(section, nullptr);
  EXPECT_EQ(section->Item(0), tool->FindNode(ClsTab, 3)) << "the tree follows";
  for (TTreeNode* n = tool->tvCurrent->Selected(); n; n = n->Parent()) n->SetExpanded(true);
  tool->resize(1100, 500);
  QApplication::processEvents();
  EXPECT_TRUE(tool->grab().save(ScreenshotPath(QStringLiteral("idt-tabs-grid.png"))));
}

// A tab's details: its lists, an edit of each kind written to the tab or its layout manager, the tree label
// following the name, and every edit still there when the tab is selected again.
TEST_F(IdtTabsTest, ATabsEditsReachTabAndManagerAndSurviveAReselection) {
  TfrmConfig* tool = Open();
  ASSERT_NE(tool, nullptr);
  SelectTab(tool, 1);
  ASSERT_EQ(tool->ActiveDetailPage(), TfrmConfig::pgTabs);
  EXPECT_TRUE(tool->edtTabsTab_Name->ReadOnly()) << "not locked";
  Lock(tool);
  SelectTab(tool, 1);
  ASSERT_FALSE(tool->edtTabsTab_Name->ReadOnly());
  EXPECT_TRUE(tool->edtTabsTab_Class->ReadOnly());
  EXPECT_EQ(tool->edtTabsTab_Class->Text(), QStringLiteral("AuditGroup"));
  EXPECT_EQ(tool->edtTabsTab_ObjKey->Text(), QStringLiteral("1"));
  // Synchronous Boolean facts of the view's class; synchronous facts that lead to layouts; each then "<new>".
  EXPECT_EQ(Items(tool->CmbTabsTab_VisibilityFact), (QStringList{"", "GroupShown", "<new>"}));
  EXPECT_EQ(Items(tool->cmbTabsTab_LayoutFact), (QStringList{"", "GroupLayout", "<new>"}));
  EXPECT_EQ(Items(tool->cmbTabsTab_PriorTab), (QStringList{"", "Tab(1)", "Tab(2)", "Tab(3)"}));
  EXPECT_EQ(tool->cmbTabsTab_PriorTab->ItemIndex(), 0) << "the first tab follows none";

  TypeAndLeave(tool, tool->edtTabsTab_Name, QStringLiteral("Group Details"));
  TypeAndLeave(tool, tool->edtTabsTab_Caption, QStringLiteral("Details"));
  Choose(tool->CmbTabsTab_VisibilityFact, QStringLiteral("GroupShown"));
  Choose(tool->cmbTabsTab_LayoutFact, QStringLiteral("GroupLayout"));
  EXPECT_EQ(Str(ClsTab, 1, f::TabName), QStringLiteral("Group Details"));
  EXPECT_EQ(tool->FindNode(ClsTab, 1)->Text(), QStringLiteral("Group Details"));
  EXPECT_EQ(Str(ClsManager, 4, f::MgrName), QStringLiteral("Group Details")) << "the manager follows";
  EXPECT_EQ(Str(ClsManager, 4, f::MgrDisplayName), QStringLiteral("Details"));
  EXPECT_EQ(DM->GetObjRefKey(ClsTab, 1, f::TabVisibilityFact), GroupShown);
  EXPECT_EQ(DM->GetObjRefKey(ClsManager, 4, f::MgrLayoutFact), GroupLayout);

  SelectTab(tool, 2);
  EXPECT_EQ(tool->edtTabsTab_Name->Text(), QStringLiteral("Tab(2)"));
  EXPECT_EQ(tool->CmbTabsTab_VisibilityFact->Text(), QString());
  SelectTab(tool, 1);
  EXPECT_EQ(tool->edtTabsTab_Name->Text(), QStringLiteral("Group Details"));
  EXPECT_EQ(tool->edtTabsTab_Caption->Text(), QStringLiteral("Details"));
  EXPECT_EQ(tool->CmbTabsTab_VisibilityFact->Text(), QStringLiteral("GroupShown"));
  EXPECT_EQ(tool->cmbTabsTab_LayoutFact->Text(), QStringLiteral("GroupLayout"));

  // Display After the third tab: the first moves behind it.
  Choose(tool->cmbTabsTab_PriorTab, QStringLiteral("Tab(3)"));
  EXPECT_EQ((QList<int>{Int(ClsTab, 1, f::TabPosition), Int(ClsTab, 2, f::TabPosition), Int(ClsTab, 3, f::TabPosition)}),
            (QList<int>{3, 1, 2}));
  EXPECT_EQ(tool->cmbTabsTab_PriorTab->Text(), QStringLiteral("Tab(3)"));
}

// The Operation box of a tab as one sequence of steps, each with what it stores and what it leaves enabled.
TEST_F(IdtTabsTest, TheOperationBoxCascades) {
  TfrmConfig* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  SelectTab(tool, 3);
  ASSERT_EQ(tool->ActiveDetailPage(), TfrmConfig::pgTabs);
  Click(tool->cbTabsTab_OpAssign);
  const int op = DM->GetObjRefKey(ClsTab, 3, f::TabOperation);
  ASSERT_GT(op, 0);
  EXPECT_FALSE(Items(tool->cmbTabsTab_OpType).contains(QStringLiteral("Gap")));
  EXPECT_EQ(Items(tool->cmbTabsTab_OpAssocTrigger), (QStringList{"", "Billing Enquiry Watch", "ClientAsk", "Open Billing Enquiry", "Unrelated Alarm"}));

  const struct {
    const char* Case;
    std::function<void()> Act;
    std::map<int, int> Stored;  // -1: null
    const char* Prompt;         // the stored Trigger Value Prompt
    const char* Enabled;        // prompt, run once, always enabled, auto commit, single operation
    const char* Ticked;         // run once, always enabled, auto commit, single operation
  } steps[] = {
      {"TriggerValue without a trigger", [&] { Choose(tool->cmbTabsTab_OpType, "TriggerValue"); }, {}, "", "11001",
       "0000"},
      {"a trigger", [&] { Choose(tool->cmbTabsTab_OpAssocTrigger, "ClientAsk"); }, {{f::OpTrigger, ClientAsk}}, "",
       "11011", "0000"},
      {"a prompt", [&] { TypeAndLeave(tool, tool->edtTabsTab_OpTriggerValuePrompt, "Which group?"); }, {},
       "Which group?", "11011", "0000"},
      {"run once and auto commit",
       [&] {
         Click(tool->cbTabsTab_OpTriggerRunOnce);
         Click(tool->cbTabsTab_OpAutoCommit);
       },
       {{f::OpTriggerRunOnce, 1}, {f::OpAutoCommit, 1}}, "Which group?", "11011", "1010"},
      {"TriggerOnly: the prompt emptied and stored, Always Enabled allowed",
       [&] { Choose(tool->cmbTabsTab_OpType, "TriggerOnly"); }, {{f::OpAutoCommit, 1}}, "", "01111", "1010"},
      {"always enabled", [&] { Click(tool->cbTabsTab_OpTriggerAlwaysEnabled); }, {{f::OpAlwaysEnabled, 1}}, "",
       "01111", "1110"},
      {"the trigger cleared: run once, always enabled and auto commit unticked",
       [&] { Choose(tool->cmbTabsTab_OpAssocTrigger, ""); },
       {{f::OpTrigger, -1}, {f::OpTriggerRunOnce, 0}, {f::OpAlwaysEnabled, 0}, {f::OpAutoCommit, 0}}, "", "01001",
       "0000"},
      {"NewAssocSearch: single operation ticked and locked", [&] { Choose(tool->cmbTabsTab_OpType, "NewAssocSearch"); },
       {{f::OpSingle, 1}}, "", "01000", "0001"},
      {"NewObj: single operation enabled again, still ticked", [&] { Choose(tool->cmbTabsTab_OpType, "NewObj"); },
       {{f::OpSingle, 1}}, "", "01001", "0001"},
  };
  const auto bits = [](std::initializer_list<bool> values) {
    std::string out;
    for (bool v : values) out += v ? '1' : '0';
    return out;
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.Case);
    step.Act();
    for (auto [fct, value] : step.Stored) EXPECT_EQ(Int(ClsOperation, op, fct), value) << fct;
    EXPECT_EQ(Str(ClsOperation, op, f::OpTriggerPrompt), QString::fromLatin1(step.Prompt));
    EXPECT_EQ(tool->edtTabsTab_OpTriggerValuePrompt->Text(), QString::fromLatin1(step.Prompt));
    EXPECT_EQ(bits({tool->edtTabsTab_OpTriggerValuePrompt->isEnabled(), tool->cbTabsTab_OpTriggerRunOnce->isEnabled(),
                    tool->cbTabsTab_OpTriggerAlwaysEnabled->isEnabled(), tool->cbTabsTab_OpAutoCommit->isEnabled(),
                    tool->cbTabsTab_OpSingleOp->isEnabled()}),
              step.Enabled);
    EXPECT_EQ(bits({tool->cbTabsTab_OpTriggerRunOnce->Checked(), tool->cbTabsTab_OpTriggerAlwaysEnabled->Checked(),
                    tool->cbTabsTab_OpAutoCommit->Checked(), tool->cbTabsTab_OpSingleOp->Checked()}),
              step.Ticked);
  }
  EXPECT_TRUE(DM->IsNull(ClsOperation, op, f::OpTriggerPrompt)) << "an emptied prompt is stored as null";

  // A type stored in lower case is still found in the list.
  ASSERT_TRUE(tool->StartUpdate(ClsOperation, 1));
  ASSERT_TRUE(DM->SetObjVal(ClsOperation, 1, f::OpType, 0, QStringLiteral("newobj")));
  SelectTab(tool, 2);
  EXPECT_EQ(tool->cmbTabsTab_OpType->Text(), QStringLiteral("NewObj"));
  EXPECT_EQ(tool->edtTabsTab_OpName->Text(), QStringLiteral("NewObject"));
}

// A lock refused elsewhere: the operation's type keeps its stored value with everything the cascade would
// have written, and a tab held elsewhere gets no operation.
TEST_F(IdtTabsTest, ARefusedLockWritesNothing) {
  TfrmConfig* tool = Open();
  ASSERT_NE(tool, nullptr);
  // Held before this session's tab order takes every tab of the view.
  const auto holder = HoldElsewhere({{ClsTab, 3}, {ClsOperation, 1}});
  Lock(tool);
  {
    SelectTab(tool, 2);
    ASSERT_EQ(tool->cmbTabsTab_OpType->Text(), QStringLiteral("NewObj"));
    Choose(tool->cmbTabsTab_OpType, QStringLiteral("NewAssocSearch"));
    EXPECT_EQ(Str(ClsOperation, 1, f::OpType), QStringLiteral("NewObj"));
    EXPECT_FALSE(DM->IsModified(ClsOperation, 1));
    EXPECT_NE(Int(ClsOperation, 1, f::OpSingle), 1);
    EXPECT_EQ(tool->cmbTabsTab_OpType->Text(), QStringLiteral("NewObj")) << "the stored type shows again";
    EXPECT_FALSE(tool->cbTabsTab_OpSingleOp->Checked());
  }
  SelectTab(tool, 3);
  Click(tool->cbTabsTab_OpAssign);
  EXPECT_LE(DM->GetObjRefKey(ClsTab, 3, f::TabOperation), 0);
  EXPECT_EQ(Int(ClsTab, 3, f::TabAssignOperation), 0);
  EXPECT_FALSE(tool->cbTabsTab_OpAssign->Checked()) << "the stored tick shows again";
  holder->Logout();
}

// New on "Tab Section" puts the tab last, behind the view's tabs numbered 1 to n (the starter positions are 2, 5
// and 7): with a tab another session holds nothing is made and the message names that tab (slip: the new tab at
// "count + 1" = 4, between the others); with none held the tabs are 1 to 3 and the new one 4, as another session
// reads after Save. Undo of a new tab takes it away.
TEST_F(IdtTabsTest, ANewTabStandsLastBehindTabsNumberedOneToN) {
  TfrmConfig* tool = Open();
  ASSERT_NE(tool, nullptr);
  const auto positions = [this](const QList<int>& tabs) {
    QList<int> out;
    for (int t : tabs) out << Int(ClsTab, t, f::TabPosition);
    return out;
  };
  auto holder = HoldElsewhere({{ClsTab, 3}});
  Lock(tool);
  SelectTabSection(tool, GroupView);
  ASSERT_EQ(positions({1, 2, 3}), (QList<int>{2, 5, 7}));
  Shown.clear();
  tool->New();
  EXPECT_EQ(ChildrenOf(ClsTab, f::TabView, GroupView).size(), 3) << "no tab made";
  EXPECT_EQ(positions({1, 2, 3}), (QList<int>{2, 5, 7}));
  for (int t : {1, 2, 3}) EXPECT_FALSE(DM->IsModified(ClsTab, t)) << t;
  EXPECT_EQ(Shown.filter(QStringLiteral("The object 3 of class %1 is locked by designer.").arg(ClsTab)).size(), 1)
      << Shown.join(u'|').toStdString();
  holder->Logout();

  SelectTabSection(tool, GroupView);
  tool->New();
  const TRConfigNode* r = tool->CurrentRecord();
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(r->Kind, nkTab);
  const int undone = r->TabKey;
  tool->Undo();
  EXPECT_TRUE(DM->ObjNotFound(ClsTab, undone));
  EXPECT_EQ(ChildrenOf(ClsTab, f::TabView, GroupView).size(), 3);

  SelectTabSection(tool, GroupView);
  tool->New();
  r = tool->CurrentRecord();
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(r->Kind, nkTab);
  const int tab = r->TabKey;
  EXPECT_EQ(positions({1, 2, 3, tab}), (QList<int>{1, 2, 3, 4}));
  Window->btnCommit->click();
  Activate(tool);
  EXPECT_FALSE(tool->UpdateMode()) << Shown.join(u'|').toStdString();
  std::string stored;
  for (int t : {1, 2, 3, tab}) stored += ServerFacts(ClsTab, t, {f::TabPosition})[f::TabPosition] + ' ';
  EXPECT_EQ(stored, "1 2 3 4 ");
}

// A tab made obsolete shows on the Obsolete page under its view's name; Undo there takes the whole command
// back (the tab current in the Current tree again, the later tabs at their places), and Save stores nothing of it:
// another session reads each tab at its place with no obsolete date.
TEST_F(IdtTabsTest, UndoOfAnObsoleteTabOnTheObsoletePageTakesItsCommandBack) {
  TfrmConfig* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  const auto read = [this] {
    std::string text;
    for (int t : {1, 2, 3}) {
      const auto facts = ServerFacts(ClsTab, t, {f::TabPosition, f::TabObsoleteDate});
      text += facts.at(f::TabPosition) + '/' + facts.at(f::TabObsoleteDate) + ' ';
    }
    return text;
  };
  SelectTab(tool, 1);
  tool->pgcDetail->SetActivePage(tool->Pages[TfrmConfig::pgTabs]);
  const QList<int> positions = {Int(ClsTab, 1, f::TabPosition), Int(ClsTab, 2, f::TabPosition),
                                Int(ClsTab, 3, f::TabPosition)};
  tool->MakeObsolete();
  ASSERT_TRUE(DM->IsObsolete(ClsTab, 1));
  tool->pgcListView->SetActivePage(tool->tsObsolete);
  QApplication::processEvents();
  TTreeNode* node = tool->FindNode(ClsTab, 1);
  ASSERT_NE(node, nullptr) << "on the Obsolete page";
  EXPECT_EQ(node->TreeView(), tool->tvObsolete);
  EXPECT_EQ(node->Text(), QStringLiteral("AuditGroupView: Tab(1)"));
  Select(node);
  EXPECT_TRUE(tool->Undo());
  EXPECT_FALSE(DM->IsObsolete(ClsTab, 1));
  EXPECT_EQ((QList<int>{Int(ClsTab, 1, f::TabPosition), Int(ClsTab, 2, f::TabPosition), Int(ClsTab, 3, f::TabPosition)}),
            positions);
  ASSERT_NE(tool->FindNode(ClsTab, 1), nullptr);
  EXPECT_EQ(tool->FindNode(ClsTab, 1)->TreeView(), tool->tvCurrent);
  // Saved: the positions the lock gave the tabs (1 to 3 for the starter 2, 5, 7), none obsolete.
  std::string expected;
  for (int p : positions) expected += std::to_string(p) + "/ ";
  Window->btnCommit->click();
  Activate(tool);
  EXPECT_EQ(read(), expected);
}

// Showing the Tab page changes no tab: the starter positions 2, 5 and 7 stay
// until a command moves a tab. So a name typed into Tab(1) and another into
// Tab(2) are two edits of their own: Undo on Tab(2) takes back Tab(2)'s name
// only (a renumbering done by showing the page joined all three tabs in one
// command, which took Tab(1)'s name back too while its manager kept it).
// Saved, another session reads Tab(1)'s name on the tab and its manager.
TEST_F(IdtTabsTest, ShowingTheTabsChangesNoneAndUndoOfOneTabsNameKeepsTheOthers) {
  TfrmConfig* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  SelectTab(tool, 1);
  ASSERT_EQ(tool->ActiveDetailPage(), TfrmConfig::pgTabs);
  EXPECT_EQ((QList<int>{Int(ClsTab, 1, f::TabPosition), Int(ClsTab, 2, f::TabPosition), Int(ClsTab, 3, f::TabPosition)}),
            (QList<int>{2, 5, 7}));
  for (int t : {1, 2, 3}) EXPECT_FALSE(DM->IsModified(ClsTab, t)) << t;
  TypeAndLeave(tool, tool->edtTabsTab_Name, QStringLiteral("First Named"));
  SelectTab(tool, 2);
  TypeAndLeave(tool, tool->edtTabsTab_Name, QStringLiteral("Second Named"));
  ASSERT_EQ(Str(ClsTab, 2, f::TabName), QStringLiteral("Second Named"));
  EXPECT_TRUE(tool->Undo());
  EXPECT_EQ(Str(ClsTab, 2, f::TabName), QStringLiteral("Tab(2)"));
  EXPECT_EQ(Str(ClsTab, 1, f::TabName), QStringLiteral("First Named"));
  EXPECT_EQ(Str(ClsManager, 4, f::MgrName), QStringLiteral("First Named"));

  Window->btnCommit->click();
  Activate(tool);
  EXPECT_EQ(ServerFacts(ClsTab, 1, {f::TabName}).at(f::TabName), "First Named");
  EXPECT_EQ(ServerFacts(ClsManager, 4, {f::MgrName}).at(f::MgrName), "First Named");
  EXPECT_EQ(ServerFacts(ClsTab, 2, {f::TabName}).at(f::TabName), "Tab(2)");
  std::string positions;
  for (int t : {1, 2, 3}) positions += ServerFacts(ClsTab, t, {f::TabPosition}).at(f::TabPosition) + ' ';
  EXPECT_EQ(positions, "2 5 7 ");
}

// Make Obsolete of a tab whose cascade holds an object another session has
// locked (the tab's layout manager) is refused and changes nothing: the tab
// stays current and every tab of the view keeps its position.
TEST_F(IdtTabsTest, ARefusedTabObsoleteLeavesTheTabOrderAsItWas) {
  TfrmConfig* tool = Open();
  ASSERT_NE(tool, nullptr);
  QList<int> tabs;
  DM->BinRefGetKeys(ClsView, GroupView, f::ViewTabs, tabs, false);
  ASSERT_GE(tabs.size(), 2);
  // The last tab with a layout manager: a refused step that moved the first tab first would show nothing.
  int tab = 0, manager = 0;
  for (int t : tabs)
    if (const int m = DM->GetObjRefKey(ClsTab, t, f::TabManager); m > 0) tab = t, manager = m;
  ASSERT_GT(tab, 0) << "a tab with a layout manager";
  ASSERT_NE(tab, tabs.first());
  const auto holder = HoldElsewhere({{ClsManager, manager}});
  Lock(tool);
  SelectTab(tool, tab);
  tool->pgcDetail->SetActivePage(tool->Pages[TfrmConfig::pgTabs]);
  std::map<int, int> positions;
  for (int t : tabs) positions[t] = Int(ClsTab, t, f::TabPosition);
  tool->MakeObsolete();
  EXPECT_FALSE(DM->IsObsolete(ClsTab, tab));
  for (int t : tabs) EXPECT_EQ(Int(ClsTab, t, f::TabPosition), positions[t]) << t;
  holder->Logout();
}

// The zooms ask the Fact Tool for a new Boolean fact of the view's class or a new layout fact of the tab's
// class; the fact it answers is chosen and written.
TEST_F(IdtTabsTest, TheFactZoomsWriteTheFactTheFactToolAnswers) {
  TfrmConfig* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  SelectTab(tool, 1);
  int asked = 0, askedClass = 0, answer = 0;
  RegisterToolWindow(FactToolClass, [&](QObject* owner, int, int tabClass, int& objKey, int) {
    asked = objKey, askedClass = tabClass;
    objKey = answer;
    auto* form = new TfrmToolPlaceholder(owner, QStringLiteral("Fact Tool"), 10002);
    form->setObjectName(QStringLiteral("frmFactDef"));
    return static_cast<TfrmBaseMaint*>(form);
  });
  ModalOk << QStringLiteral("frmFactDef");
  const struct {
    const char* Case;
    TComboBox* Combo;
    TButton* Zoom;
    int Asked, Answer;
    std::function<int()> Stored;
  } zooms[] = {
      {"visibility", tool->CmbTabsTab_VisibilityFact, tool->btnTabsTab_VisibilityFactZoom, -1, GroupShown,
       [&] { return DM->GetObjRefKey(ClsTab, 1, f::TabVisibilityFact); }},
      {"layout", tool->cmbTabsTab_LayoutFact, tool->btnTabsTab_LayoutFactZoom, -11, GroupLayout,
       [&] { return DM->GetObjRefKey(ClsManager, 4, f::MgrLayoutFact); }},
  };
  for (const auto& z : zooms) {
    SCOPED_TRACE(z.Case);
    Choose(z.Combo, QStringLiteral("<new>"));
    answer = z.Answer;
    z.Zoom->click();
    QApplication::processEvents();
    EXPECT_EQ(asked, z.Asked);
    EXPECT_EQ(askedClass, GroupClass);
    EXPECT_EQ(z.Stored(), z.Answer);
    EXPECT_EQ(int(z.Combo->Items().Objects(z.Combo->ItemIndex())), z.Answer);
  }
  RegisterToolWindow(FactToolClass, {});
}

// A user's working sequence: lock, typed edits, a picker cancelled, another object shown and this one
// again, another session's save, Refresh, Save; each step names the slip it guards against.
TEST_F(IdtTabsTest, AUserSequenceStoresWhatWasTypedAndKeepsAnotherSessionsSave) {
  using W = WireSession;
  const std::string layoutFact = ServerFacts(ClsManager, 4, {f::MgrLayoutFact}).at(f::MgrLayoutFact);
  TfrmConfig* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  SelectTab(tool, 1);
  TypeAndLeave(tool, tool->edtTabsTab_Name, QStringLiteral("Group Details"));
  TypeAndLeave(tool, tool->edtTabsTab_Caption, QStringLiteral("Details"));
  Choose(tool->CmbTabsTab_VisibilityFact, QStringLiteral("GroupShown"));

  // The Fact Tool opened as a picker from the visibility zoom and cancelled while it stands on another
  // fact; slip, the Cancel storing that fact or releasing the lock.
  int pickers = 0;
  RegisterToolWindow(FactToolClass, [&](QObject* owner, int, int, int& objKey, int) {
    ++pickers;
    objKey = GroupLayout;
    auto* form = new TfrmToolPlaceholder(owner, QStringLiteral("Fact Tool"), 10002);
    form->setObjectName(QStringLiteral("frmFactDef"));
    return static_cast<TfrmBaseMaint*>(form);
  });
  tool->btnTabsTab_VisibilityFactZoom->click();
  QApplication::processEvents();
  RegisterToolWindow(FactToolClass, {});
  EXPECT_EQ(pickers, 1);
  EXPECT_EQ(DM->GetObjRefKey(ClsTab, 1, f::TabVisibilityFact), GroupShown);
  std::unique_ptr<WireSession> other = HoldElsewhere({});
  EXPECT_NE(other->Call("KVO_LockObject", {W::Int(other->OperatorId), W::Int(ClsTab), W::Int(1)}, nullptr), 0);

  // Another tab shown and this one again; slip, a reselection losing a pending value.
  SelectTab(tool, 2);
  SelectTab(tool, 1);
  EXPECT_EQ(tool->edtTabsTab_Name->Text(), QStringLiteral("Group Details"));
  EXPECT_EQ(tool->edtTabsTab_Caption->Text(), QStringLiteral("Details"));

  // Another administrator renames the view AuditProfileView meanwhile; slip, Refresh overwriting a held
  // edit. (Refresh reloads the configuration names only,
  // so the tree may go on showing the view's old name.)
  constexpr int ProfileView = 2;
  std::string error;
  ASSERT_TRUE(other->CommitDefine(ClsView, ProfileView, "KVO_DefineFBEx",
                                  {{2, W::Int(1)}, {3, W::Ints({ClsView})}, {4, W::Ints({ProfileView})}, {5, W::Ints({0})},
                                   {6, W::Int(1)}, {7, W::Ints({1})}, {8, W::Ints({f::ViewName})},
                                   {11, W::Texts({"ProfileViewElsewhere"})}},
                                  &error))
      << error;
  other->Logout();
  Window->btnRefresh->click();
  Activate(tool);
  SelectTab(tool, 1);
  EXPECT_EQ(tool->edtTabsTab_Name->Text(), QStringLiteral("Group Details"));
  EXPECT_EQ(tool->edtTabsTab_Caption->Text(), QStringLiteral("Details"));

  Window->btnCommit->click();
  Activate(tool);
  EXPECT_FALSE(tool->UpdateMode()) << Shown.join(u'|').toStdString();
  // The tabs keep their order and their starter positions 2, 5, 7: no tab was moved.
  EXPECT_EQ(ServerFacts(ClsTab, 1, {f::TabName, f::TabVisibilityFact, f::TabPosition}),
            (std::map<int, std::string>{{f::TabName, "Group Details"},
                                        {f::TabVisibilityFact, std::to_string(GroupShown)},
                                        {f::TabPosition, "2"}}));
  EXPECT_EQ(ServerFacts(ClsManager, 4, {f::MgrName, f::MgrDisplayName, f::MgrLayoutFact}),
            (std::map<int, std::string>{{f::MgrName, "Group Details"}, {f::MgrDisplayName, "Details"},
                                        {f::MgrLayoutFact, layoutFact}}));
  EXPECT_EQ(ServerFacts(ClsView, ProfileView, {f::ViewName}),
            (std::map<int, std::string>{{f::ViewName, "ProfileViewElsewhere"}}));
  EXPECT_EQ(ServerFacts(ClsTab, 3, {f::TabName, f::TabPosition}),
            (std::map<int, std::string>{{f::TabName, "Tab(3)"}, {f::TabPosition, "7"}}));
  EXPECT_EQ(ServerFacts(ClsTab, 2, {f::TabName, f::TabPosition}),
            (std::map<int, std::string>{{f::TabName, "Tab(2)"}, {f::TabPosition, "5"}}));
}

// The View page's zooms: without the full Fact Tool right 41769 names the tool and nothing opens; with it, a
// new Text title fact or a new DateTime effective date fact of the view's class is asked for and the answer
// stored in the view.
TEST_F(IdtTabsTest, TheViewPageZoomsAskForANewFactOfTheViewsClassOnlyWithTheFactToolRight) {
  TfrmConfig* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  Select(tool->FindNode(ClsView, GroupView));
  tool->pgcDetail->SetActivePage(tool->Pages[TfrmConfig::pgView]);
  int asked = 0, askedClass = 0, opened = 0;
  RegisterToolWindow(FactToolClass, [&](QObject* owner, int, int viewClass, int& objKey, int) {
    ++opened;
    asked = objKey, askedClass = viewClass;
    objKey = GroupShown;
    auto* form = new TfrmToolPlaceholder(owner, QStringLiteral("Fact Tool"), 10002);
    form->setObjectName(QStringLiteral("frmFactDef"));
    return static_cast<TfrmBaseMaint*>(form);
  });
  ModalOk << QStringLiteral("frmFactDef");

  QStringList& levels = Window->QvConnection->AccessLevels;
  const qsizetype right = Window->QvConnection->AccessCodes.indexOf(ToolPermissionCode(FactToolClass));
  ASSERT_GE(right, 0);
  const QString full = levels.at(right);
  levels[right] = QStringLiteral("1");
  for (TButton* zoom : {tool->btnViewTab_TitleZoom, tool->btnViewTab_EffDateZoom}) {
    SCOPED_TRACE(zoom->objectName().toStdString());
    Choose(zoom == tool->btnViewTab_TitleZoom ? tool->cmbViewTab_TitleFact : tool->cmbViewTab_EffDateFact,
           QStringLiteral("<new>"));
    Shown.clear();
    EXPECT_TRUE(zoom->isEnabled());
    zoom->click();
    EXPECT_EQ(opened, 0);
    ASSERT_EQ(Shown.size(), 1);
    EXPECT_TRUE(Shown[0].contains(QStringLiteral("CX Fact Tool"))) << Shown[0].toStdString();
  }
  levels[right] = full;

  const struct {
    const char* Case;
    TComboBox* Combo;
    TButton* Zoom;
    int Asked, Fact;
  } zooms[] = {
      {"title", tool->cmbViewTab_TitleFact, tool->btnViewTab_TitleZoom, -3, f::ViewTitleFact},
      {"effective date", tool->cmbViewTab_EffDateFact, tool->btnViewTab_EffDateZoom, -9, f::ViewEffectiveDateFact},
  };
  for (const auto& z : zooms) {
    SCOPED_TRACE(z.Case);
    Choose(z.Combo, QStringLiteral("<new>"));
    opened = 0;
    z.Zoom->click();
    QApplication::processEvents();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(asked, z.Asked);
    EXPECT_EQ(askedClass, GroupClass);
    EXPECT_EQ(DM->GetObjRefKey(ClsView, GroupView, z.Fact), GroupShown);
  }
  EXPECT_EQ(int(tool->cmbViewTab_EffDateFact->Items().Objects(tool->cmbViewTab_EffDateFact->ItemIndex())),
            GroupShown);
  RegisterToolWindow(FactToolClass, {});
}

}  // namespace
