// The Interface Design Tool's Toolbar page through the real main window
// against corvex-server: a new operation on a detail section's toolbar made
// NewObj, committed and read back by another session, then removed; a new
// button's categories, read back likewise; the grid's fill, the write-back
// follow-ups, moves, the enable rules and the row check as one table; the
// option lists as another; a screenshot.
#include <QApplication>
#include <QHeaderView>
#include <QGuiApplication>
#include <QLocale>
#include <QRegularExpression>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

#include "src/app/ConfigLoomstead.h"
#include "src/comm/QvcKindRPCs.h"
#include "src/comp/DunmoreStringGrid.h"
#include "src/comp/QvStdCtrls.h"
#include "src/data/RAdminObjList.h"
#include "src/data/RDataMan.h"
#include "src/data/RInterfaceDesign.h"
#include "src/stubs/MapStubs.h"
#include "src/tools/interface/IdtConfigTool.h"
#include "src/tools/interface/IdtPickers.h"
#include "src/toolkit/QvaCategories.h"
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

// Starter data: view 3 "AuditGroupView" (class 172) with the detail section
// toolbar 2 (buttons 4 and 5 placing operations 1 and 4), the search results
// toolbar 4 and Tab(1)'s toolbar 3 with one button (6, operation 2, which the
// main frame's button 3 places too); toolbar 1 of the main frame with buttons
// 1-3; view 2 "AuditProfileView" (class 171) whose detail section toolbar
// 48500 has buttons at 1, 3, 4, 6, 7 and 8 placing 48500 RunSearch (679 set),
// 48501 ExcelExport (310 "GroupMacro"), 48502 named "Gap" of type NewObj,
// 48503 TriggerValue with trigger 103 and neither menu nor prompt, 48504
// NewCampaign and 48505 Zoom, both on class 102 "Campaign", whose types are
// the action types: Spring Mailing and Autumn Calls campaign-only, Phone
// Survey's campaign flag 0.
constexpr int GroupView = 3, ProfileView = 2, GroupClass = 172, ProfileToolbar = 48500, TabToolbar = 3;
constexpr int Name = 0, Type = 2, ObjectClass = 4, Prompt = 15, NewRoot = 19, Macro = 24, Suppress = 26;

// The client holds no list of import/export maps (class 24) of its own yet: this one reads, through the map
// services, what the Export Map list needs (name, class and format) and is registered by the test that uses it.
class TTestMapNamesRPC : public TQvcKindNamesRPC {
 public:
  using TQvcKindNamesRPC::TQvcKindNamesRPC;
  void MakeCall() override {
    ServiceName = QStringLiteral("KVO_GetMapNames");
    QVariant keys, names, displayNames, obsoleteDates;
    ReturnCode = KVO_GetMapNames(GetSessionId(), Count, keys, names, displayNames, Classes, obsoleteDates, ErrorText);
    TakeNames(keys, names, displayNames, obsoleteDates);
  }
  QVariant Classes;
};

class TTestFullMapRPC : public TQvcKindRPC {
 public:
  TTestFullMapRPC(TQvcConnection* connection, int key) : TQvcKindRPC(connection), Key(key) {}
  void MakeCall() override {
    ServiceName = QStringLiteral("KVO_GetFullMap");
    QString name, displayName, description, textAttr;
    int32_t header = 0, keyField = 0, intAttr = 0, fieldCount = 0;
    TDateTime lastUpdate = 0, obsoleteDate = 0;
    QVariant numbers, widths, headers, factKeys, refFactKeys;
    ReturnCode = KVO_GetFullMap(GetSessionId(), Key, name, displayName, ClassKey, header, Format, keyField, intAttr,
                                description, lastUpdate, obsoleteDate, textAttr, fieldCount, numbers, widths, headers,
                                factKeys, refFactKeys, ErrorText);
  }
  int Key;
  int32_t ClassKey = 0, Format = 0;
};

class TTestMapList : public TRAdminObjList {
 public:
  using TRAdminObjList::TRAdminObjList;
  bool GetAllFull() override {
    TRAdminObjList::GetAllFull();
    int key = 0;
    ObjIterInit(key);
    while (ObjIterNext(key)) GetFullObject(key, false);
    return true;
  }
  quint8 GetObjIntVal(int key, int factKey, int& value) override {
    value = 0;
    if (!FindObject(key)) return vrUnknownFact;
    if (factKey == 240003) value = FClass.value(key);
    else if (factKey == 240005) value = FFormat.value(key);
    else return vrNotSupported;
    return vrOk;
  }

 protected:
  std::unique_ptr<TQvcRemoteProc> CreateGetNamesRPC() override { return std::make_unique<TTestMapNamesRPC>(FConnection); }
  void HandleGetNamesReturn(TQvcRemoteProc& request) override {
    auto& names = static_cast<TTestMapNamesRPC&>(request);
    const QVariantList classes = names.Classes.toList();
    for (int i = 0; i < names.Count; ++i) {
      TakeName(names.GetKey(i), names.GetName(i), names.GetDisplayName(i), names.GetObsoleteDate(i));
      FClass[names.GetKey(i)] = i < classes.size() ? classes.at(i).toInt() : 0;
    }
  }
  std::unique_ptr<TQvcRemoteProc> CreateGetFullRPC(bool) override {
    return std::make_unique<TTestFullMapRPC>(FConnection, FCurObj->Key());
  }
  void HandleGetFullReturn(TQvcRemoteProc& request) override {
    auto& full = static_cast<TTestFullMapRPC&>(request);
    FClass[full.Key] = full.ClassKey;
    FFormat[full.Key] = full.Format;
  }
  TRAdminObject* GetOrCreateObject(int key) override {
    if (TRAdminObject* held = FindObject(key)) {
      held->Full = false;
      return held;
    }
    PutObject(key, std::make_unique<TRAdminObject>(key, FClassKey, false));
    return FindObject(key);
  }

 private:
  QHash<int, int> FClass, FFormat;
};

class IdtToolbarTest : public IdtServerTest {
 protected:
  // The operation picker of Add Existing Operation takes PickOperation (none: Cancel) and notes what it offered.
  int Answer(const DialogRequest& r) override {
    if (auto* picker = dynamic_cast<TfrmSelection*>(r.Dialog)) {
      PickerCaption = r.Caption;
      Offered.clear();
      for (int i = 0; i < picker->lbList->Count(); ++i) Offered << picker->lbList->Strings(i);
      const int i = int(Offered.indexOf(PickOperation));
      if (i < 0) return mrCancel;
      picker->lbList->SetItemIndex(i);
      return mrOk;
    }
    return MainWindowServerTest::Answer(r);
  }
  QString PickOperation, PickerCaption;
  QStringList Offered;
  // Drags a grid row by its selector cell onto another row.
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

  // A view's "Detail Section" or "(Web) Search Results" toolbar node.
  static TTreeNode* ToolbarNode(TfrmConfig* tool, int view, const char* which) {
    TTreeNode* toolbars = Child(tool->FindNode(ClsView, view), "Toolbars");
    if (!toolbars) return nullptr;
    toolbars->SetExpanded(true);
    QApplication::processEvents();
    return Child(toolbars, which);
  }
  static TTreeNode* FirstTab(TfrmConfig* tool, int view) {
    TTreeNode* tabs = Child(tool->FindNode(ClsView, view), "Tab Section");
    if (!tabs) return nullptr;
    tabs->SetExpanded(true);
    QApplication::processEvents();
    return tabs->Count() ? tabs->Item(0) : nullptr;
  }
  static TTreeNode* MainFrame(TfrmConfig* tool) { return tool->tvCurrent->Items().GetFirstNode()->GetNextSibling(); }
  // The Toolbar page of a view's first tab, opened by a click on the page's tab.
  static void ShowFirstTabsToolbar(TfrmConfig* tool, int view) {
    Select(FirstTab(tool, view));
    QTabBar* tabs = tool->pgcDetail->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(TfrmConfig::pgToolbar).center());
    QApplication::processEvents();
  }
  // Moves the grid to a row as a click does; false when the row change was refused.
  static bool GoToRow(TfrmConfig* tool, int row) {
    const bool moved = tool->grdToolbar->FocusCell(tool->grdToolbar->FixedCols(), row);
    QApplication::processEvents();
    return moved && tool->grdToolbar->Row() == row;
  }
  static void Choose(TComboBox* combo, const QString& text) {
    combo->SetItemIndex(combo->Items().IndexOf(text));
    if (combo->OnChange) combo->OnChange(combo);
    QApplication::processEvents();
  }
  static void Enter(TComboBox* combo) {
    if (combo->OnEnter) combo->OnEnter(combo);
  }
  static void Tick(TCheckBox* box, bool ticked) {
    box->SetChecked(ticked);  // as a click: the box raises OnClick
    QApplication::processEvents();
  }
  static QStringList Items(TComboBox* combo) {
    QStringList items;
    for (int i = 0; i < combo->Items().Count(); ++i) items << combo->Items().Strings(i);
    return items;
  }
  static QString Cell(TfrmConfig* tool, int col, int row) { return tool->grdToolbar->GetCellText(col, row); }
  static int RowOperation(TfrmConfig* tool, int row) {
    return int(tool->grdToolbar->Objects(tool->grdToolbar->ColOffset(), row));
  }
  int Position(int button) const { return DM->GetObjIntVal(ClsButton, button, f::BtnPosition); }
};

// Lock; on a view's detail section toolbar New makes "Operation(<key>)" with
// its button "TBB<key> <time>" at the next position; made NewObj on a class
// and committed, another session reads both back. Removing the button asks
// whether its operation goes too and makes both obsolete.
TEST_F(IdtToolbarTest, AnOperationAddedToADetailSectionToolbarIsCommittedAndRemoved) {
  TfrmConfig* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  Select(ToolbarNode(tool, GroupView, "Detail Section"));
  ASSERT_EQ(tool->ActiveDetailPage(), TfrmConfig::pgToolbar);
  EXPECT_EQ(tool->grdToolbar->RowCount(), 3) << "two buttons";
  tool->grdToolbar->setFocus();
  tool->New();
  QApplication::processEvents();
  const int operation = RowOperation(tool, 3);
  ASSERT_GT(operation, 0);
  EXPECT_EQ(tool->grdToolbar->Row(), 3);
  EXPECT_EQ(Cell(tool, Name, 3), QStringLiteral("Operation(%1)").arg(operation));
  EXPECT_EQ(Str(ClsOperation, operation, f::OpDisplayName), QStringLiteral("Operation(%1)").arg(operation));
  EXPECT_EQ(tool->edtToolOp_Name->Text(), QStringLiteral("Operation(%1)").arg(operation));
  const int button = ChildAt(ClsButton, f::BtnToolbar, 2, f::BtnPosition, 3);
  ASSERT_GT(button, 0);
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^TBB%1 \\d{8} \\d{6}$").arg(button))
                  .match(Str(ClsButton, button, f::BtnName))
                  .hasMatch())
      << Str(ClsButton, button, f::BtnName).toStdString();
  EXPECT_EQ(DM->GetObjRefKey(ClsButton, button, f::BtnOperation), operation);

  Enter(tool->cmbToolOp_OpType);
  EXPECT_EQ(tool->cmbToolOp_OpType->Items().IndexOf(QStringLiteral("Gap")), -1) << "Gap is never chosen by hand";
  Choose(tool->cmbToolOp_OpType, QStringLiteral("NewObj"));
  EXPECT_EQ(Str(ClsOperation, operation, f::OpType), QStringLiteral("NewObj"));
  EXPECT_EQ(Cell(tool, Type, 3), QStringLiteral("NewObj"));
  EXPECT_TRUE(tool->cmbToolOp_ObjClass->isEnabled());
  Enter(tool->cmbToolOp_ObjClass);
  Choose(tool->cmbToolOp_ObjClass, QStringLiteral("AuditGroup"));
  EXPECT_EQ(DM->GetObjRefKey(ClsOperation, operation, f::OpObjectClass), GroupClass);
  EXPECT_EQ(Cell(tool, ObjectClass, 3), QStringLiteral("AuditGroup"));

  Window->btnCommit->click();
  Activate(tool);
  EXPECT_FALSE(tool->UpdateMode());
  const auto op = ServerFacts(ClsOperation, operation, {f::OpName, f::OpType, f::OpObjectClass});
  EXPECT_EQ(op.at(f::OpName), QStringLiteral("Operation(%1)").arg(operation).toStdString());
  EXPECT_EQ(op.at(f::OpType), "NewObj");
  EXPECT_EQ(op.at(f::OpObjectClass), std::to_string(GroupClass));
  const auto btn = ServerFacts(ClsButton, button, {f::BtnPosition, f::BtnOperation, f::BtnToolbar});
  EXPECT_EQ(btn.at(f::BtnPosition), "3");
  EXPECT_EQ(btn.at(f::BtnOperation), std::to_string(operation));
  EXPECT_EQ(btn.at(f::BtnToolbar), "2");

  // Removing it: the operation has no other button, so the user is asked and it goes too.
  Lock(tool);
  Select(ToolbarNode(tool, GroupView, "Detail Section"));
  ASSERT_TRUE(GoToRow(tool, 3));
  Shown.clear();
  YesAnswer = mrYes;
  const qsizetype logged = FServer->CallLog().size();
  EXPECT_TRUE(tool->RemoveOperation(false));
  EXPECT_EQ(Shown, QStringList{QStringLiteral("Do you wish to make this operation obsolete as well?")});
  EXPECT_EQ(FServer->CallLog().mid(logged).filter(QRegularExpression(QStringLiteral("^KVO_GetDependencies "))).size(), 1);
  EXPECT_TRUE(DM->IsObsolete(ClsButton, button));
  EXPECT_TRUE(DM->IsObsolete(ClsOperation, operation));
  EXPECT_EQ(tool->grdToolbar->RowCount(), 3);
  Window->btnCommit->click();
  Activate(tool);
  EXPECT_FALSE(tool->UpdateMode()) << Shown.join(u'|').toStdString();
  EXPECT_NE(ServerFacts(ClsOperation, operation, {1005}).at(1005), "null") << "obsolete on the server";
}

// A new button takes the default category and the categories of the node's
// tab, else of its view, merged and sorted; the Categories cell and list show
// them, and another session reads them back after the commit. An owner with a
// category the button lacks makes the merge add something, which must be
// written. The outer delimiters are left out of the comparison.
TEST_F(IdtToolbarTest, ANewButtonTakesTheDefaultCategoryAndItsTabsOrViewsCategories) {
  struct Case {
    const char* Name;
    bool OnTab;
    const char *Default, *ViewCategories, *TabCategories, *Expected;
  } cases[] = {
      {"a view's detail section with a default category", false, "Design", ",Audit,", ",Tabs,", "Audit,Design"},
      {"a view's detail section, no default category", false, "", ",Night,Audit,", ",Tabs,", "Audit,Night"},
      {"a tab's toolbar takes the tab's, not the view's", true, "Design", ",Audit,", ",Tabs,", "Design,Tabs"},
      {"the default category already among the view's", false, "Design", ",Design,Night,", "", "Design,Night"},
      {"a view without categories: the default one only", false, "Design", "", ",Tabs,", "Design"},
  };
  TfrmConfig* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  Select(FirstTab(tool, GroupView));
  const int tab = tool->CurrentRecord()->TabKey;
  ASSERT_GT(tab, 0);
  std::vector<std::pair<int, const Case*>> made;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ASSERT_TRUE(DM->SetObjVal(ClsView, GroupView, f::ViewCategories, 0, QString::fromLatin1(c.ViewCategories)));
    ASSERT_TRUE(DM->SetObjVal(ClsTab, tab, f::TabCategories, 0, QString::fromLatin1(c.TabCategories)));
    if (c.OnTab) ShowFirstTabsToolbar(tool, GroupView);
    else Select(ToolbarNode(tool, GroupView, "Detail Section"));
    ASSERT_EQ(tool->ActiveDetailPage(), TfrmConfig::pgToolbar);
    const int toolbar = c.OnTab ? TabToolbar : 2;
    const auto before = ChildrenOf(ClsButton, f::BtnToolbar, toolbar);
    DefaultCategory = QString::fromLatin1(c.Default);
    tool->grdToolbar->setFocus();
    tool->New();
    QApplication::processEvents();
    DefaultCategory.clear();
    const auto after = ChildrenOf(ClsButton, f::BtnToolbar, toolbar);
    ASSERT_EQ(after.size(), before.size() + 1);
    const int button = after.back();
    ASSERT_FALSE(before.contains(button));
    const QString expected = QString::fromLatin1(c.Expected);
    EXPECT_EQ(StripCategoryDelimiters(Str(ClsButton, button, f::BtnCategories)), expected);
    EXPECT_EQ(Cell(tool, 34, tool->grdToolbar->Row()), expected);
    QStringList listed;
    for (int i = 0; i < tool->lbxToolOp_Categories->Count(); ++i) listed << tool->lbxToolOp_Categories->Strings(i);
    EXPECT_EQ(listed.join(u','), expected);
    // A valid operation, so that the commit takes it.
    Choose(tool->cmbToolOp_OpType, QStringLiteral("NewObj"));
    Enter(tool->cmbToolOp_ObjClass);
    Choose(tool->cmbToolOp_ObjClass, QStringLiteral("AuditGroup"));
    made.emplace_back(button, &c);
  }
  Window->btnCommit->click();
  Activate(tool);
  EXPECT_FALSE(tool->UpdateMode()) << Shown.join(u'|').toStdString();
  for (auto [button, c] : made) {
    const std::string stored = ServerFacts(ClsButton, button, {f::BtnCategories}).at(f::BtnCategories);
    EXPECT_EQ(StripCategoryDelimiters(QString::fromStdString(stored)), QString::fromLatin1(c->Expected)) << c->Name;
  }
}

// The grid's fill and the write-back's follow-ups, one case after another on the starter toolbars.
TEST_F(IdtToolbarTest, ToolbarFillWritesMovesAndChecks) {
  TfrmConfig* tool = Open();
  ASSERT_NE(tool, nullptr);

  // Not locked: positions 1, 3, 4, 6, 7, 8 stay; the rows show them in order.
  Select(ToolbarNode(tool, ProfileView, "Detail Section"));
  ASSERT_EQ(tool->ActiveDetailPage(), TfrmConfig::pgToolbar);
  EXPECT_EQ(tool->grdToolbar->RowCount(), 7);
  EXPECT_EQ(Position(48501), 3) << "not locked: unchanged";
  EXPECT_FALSE(DM->IsModified(ClsButton, 48501));
  // RunSearch shows 679 as Suppress Single Result; ExcelExport 310 as Macro Name.
  EXPECT_EQ(RowOperation(tool, 1), 48500);
  EXPECT_EQ(Cell(tool, Suppress, 1), QStringLiteral("True"));
  // Its icon (1 "Folder") shows by name, with the picture at the icon's place in the Icon list.
  EXPECT_EQ(Cell(tool, 9, 1), QStringLiteral("Folder"));
  int image = -1;
  tool->grdToolbar->OnNeedCellImage(tool->grdToolbar, 9, 1, image);
  EXPECT_EQ(image, tool->cmbToolOp_Icon->Items().IndexOfObject(1));
  EXPECT_GT(image, 0);
  EXPECT_EQ(tool->IconImages().size(), tool->cmbToolOp_Icon->Items().Count()) << "one picture per entry";
  EXPECT_EQ(Cell(tool, NewRoot, 1), QString());
  EXPECT_EQ(RowOperation(tool, 2), 48501);
  EXPECT_EQ(Cell(tool, Macro, 2), QStringLiteral("GroupMacro"));
  EXPECT_EQ(Cell(tool, Prompt, 2), QString());

  // Locked: 1, 3 become 1, 2 (and the rest follow).
  Lock(tool);
  Select(ToolbarNode(tool, ProfileView, "Detail Section"));
  EXPECT_EQ(ChildAt(ClsButton, f::BtnToolbar, ProfileToolbar, f::BtnPosition, 1), 48500);
  const std::vector<int> expected = {1, 2, 3, 4, 5, 6};
  std::vector<int> positions;
  for (int b : {48500, 48501, 48502, 48503, 48504, 48505}) positions.push_back(Position(b));
  EXPECT_EQ(positions, expected);

  // A stored operation named "Gap" is read-only whatever its type; the RunSearch row is not.
  ASSERT_TRUE(GoToRow(tool, 3));
  EXPECT_TRUE(tool->edtToolOp_Name->ReadOnly());
  ASSERT_TRUE(GoToRow(tool, 1));
  EXPECT_FALSE(tool->edtToolOp_Name->ReadOnly());
  EXPECT_TRUE(tool->cbxToolOp_SuppressSingleResult->isEnabled());
  EXPECT_FALSE(tool->cbxToolOp_IgnoreRoot->isEnabled());

  // The ExcelExport row's Macro Name writes 310.
  ASSERT_TRUE(GoToRow(tool, 2));
  EXPECT_EQ(tool->edtToolOp_MacroName->Text(), QStringLiteral("GroupMacro"));
  tool->edtToolOp_MacroName->SetFocus();
  tool->edtToolOp_MacroName->SetText(QStringLiteral("NewMacro"));
  tool->tvCurrent->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(Str(ClsOperation, 48501, f::OpTriggerPrompt), QStringLiteral("NewMacro"));
  EXPECT_TRUE(DM->IsNull(ClsOperation, 48501, f::OpFilenamePattern));
  EXPECT_EQ(Cell(tool, Macro, 2), QStringLiteral("NewMacro"));
  ASSERT_TRUE(GoToRow(tool, 1));
  ASSERT_TRUE(GoToRow(tool, 2));
  EXPECT_EQ(tool->edtToolOp_MacroName->Text(), QStringLiteral("NewMacro")) << "kept when the row is selected again";

  // TriggerValue with a trigger: ticking New Root ticks Auto Commit; unticking Auto Commit warns once.
  ASSERT_TRUE(GoToRow(tool, 4));
  EXPECT_TRUE(tool->cbxToolOp_IgnoreRoot->isEnabled());
  Tick(tool->cbxToolOp_IgnoreRoot, true);
  EXPECT_EQ(DM->GetObjIntVal(ClsOperation, 48503, f::OpSuppressOrNewRoot), 1);
  EXPECT_EQ(DM->GetObjIntVal(ClsOperation, 48503, f::OpAutoCommit), 1) << "New Root ticks Auto Commit";
  EXPECT_TRUE(tool->cbxToolOp_AutoCommit->Checked());
  Shown.clear();
  Tick(tool->cbxToolOp_AutoCommit, false);
  EXPECT_EQ(DM->GetObjIntVal(ClsOperation, 48503, f::OpAutoCommit), 0) << "the value stays written";
  EXPECT_EQ(Shown, QStringList{QStringLiteral("Disabling 'Auto Commit' when 'New Root' is selected may result in "
                                              "uncommitted Transactions")});
  // It has a trigger but neither a selection menu nor a prompt: the row cannot be left.
  Shown.clear();
  EXPECT_FALSE(GoToRow(tool, 5));
  EXPECT_EQ(tool->grdToolbar->Row(), 4);
  ASSERT_EQ(Shown.size(), 1);
  EXPECT_TRUE(Shown.first().contains(QStringLiteral("Trigger Value Prompt."))) << Shown.first().toStdString();
  tool->edtToolOp_TriggerValuePrompt->SetFocus();
  tool->edtToolOp_TriggerValuePrompt->SetText(QStringLiteral("Value?"));
  tool->tvCurrent->setFocus();
  QApplication::processEvents();
  // Add To Master ticks Reuse View and disables Auto Zoom Class; unticked, the New Root rule ticks Auto Commit
  // again and Reuse View, which this type does not use, is cleared.
  Tick(tool->cbxToolOp_AddToMaster, true);
  EXPECT_EQ(DM->GetObjIntVal(ClsOperation, 48503, f::OpAddToMaster), 1);
  EXPECT_EQ(DM->GetObjIntVal(ClsOperation, 48503, f::OpReuseView), 1);
  EXPECT_FALSE(tool->cmbToolOp_AutoZoomClass->isEnabled());
  Tick(tool->cbxToolOp_AddToMaster, false);
  EXPECT_EQ(DM->GetObjIntVal(ClsOperation, 48503, f::OpAutoCommit), 1) << "the New Root rule";
  EXPECT_EQ(DM->GetObjIntVal(ClsOperation, 48503, f::OpReuseView), 0);
  EXPECT_TRUE(tool->cmbToolOp_AutoZoomClass->isEnabled());
  EXPECT_TRUE(GoToRow(tool, 5)) << "with a prompt it can";

  // The main frame: the third button dragged above the first; a drag onto itself writes nothing.
  Select(MainFrame(tool));
  ASSERT_EQ(tool->grdToolbar->RowCount(), 4);
  {
    // While another session holds the first button the move writes nothing.
    WireSession other;
    std::string error;
    ASSERT_TRUE(other.Login(*FServer, "designer", error)) << error;
    using W = WireSession;
    ASSERT_EQ(other.Call("KVO_LockObject", {W::Int(other.OperatorId), W::Int(ClsButton), W::Int(1)}, nullptr, &error), 0)
        << error;
    Shown.clear();
    tool->grdToolbarRowMoved(3, 1);
    EXPECT_EQ((std::vector<int>{Position(1), Position(2), Position(3)}), (std::vector<int>{1, 2, 3}));
    for (int b : {1, 2, 3}) EXPECT_FALSE(DM->IsModified(ClsButton, b)) << b;
    EXPECT_EQ(tool->grdToolbar->RowCount(), 4) << "the page is filled again";
    other.Logout();
  }
  tool->grdToolbarRowMoved(3, 1);
  EXPECT_EQ((std::vector<int>{Position(1), Position(2), Position(3)}), (std::vector<int>{2, 3, 1}));
  tool->grdToolbarRowMoved(2, 2);
  EXPECT_EQ((std::vector<int>{Position(1), Position(2), Position(3)}), (std::vector<int>{2, 3, 1}));

  // The (Web) Search Results toolbar offers seven types; ExportData takes the view's class,
  // another type clears object class, object type, associated class and type, search and fact.
  Select(ToolbarNode(tool, GroupView, "(Web) Search Results"));
  QStringList types = Items(tool->cmbToolOp_OpType);
  EXPECT_EQ(types, (QStringList{"", "DeleteObj", "ExportData", "NewCampaign", "NewObj", "SummaryView", "TriggerOnly",
                                "TriggerValue"}));
  tool->grdToolbar->setFocus();
  tool->New();
  QApplication::processEvents();
  const int made = RowOperation(tool, tool->grdToolbar->Row());
  ASSERT_GT(made, 0);
  Choose(tool->cmbToolOp_OpType, QStringLiteral("ExportData"));
  EXPECT_EQ(DM->GetObjRefKey(ClsOperation, made, f::OpObjectClass), GroupClass);
  EXPECT_FALSE(tool->cmbToolOp_ObjClass->isEnabled()) << "disabled, yet its value is kept";
  for (int fct : {f::OpObjectType, f::OpAssocType}) ASSERT_TRUE(DM->SetObjVal(ClsOperation, made, fct, 5, {}));
  Choose(tool->cmbToolOp_OpType, QStringLiteral("DeleteObj"));
  for (int fct : {f::OpObjectClass, f::OpObjectType, f::OpAssocClass, f::OpAssocType, f::OpSearchToRun, f::OpFactName})
    EXPECT_TRUE(DM->IsNull(ClsOperation, made, fct)) << fct;

  // Removing a toolbar's only button leaves one empty row; its operation has another button and stays.
  ShowFirstTabsToolbar(tool, GroupView);
  ASSERT_EQ(tool->ActiveDetailPage(), TfrmConfig::pgToolbar);
  ASSERT_EQ(tool->grdToolbar->RowCount(), 2);
  const int only = ChildAt(ClsButton, f::BtnToolbar, TabToolbar, f::BtnPosition, 1);
  const int placed = DM->GetObjRefKey(ClsButton, only, f::BtnOperation);
  Shown.clear();
  EXPECT_TRUE(tool->RemoveOperation(false));
  EXPECT_TRUE(Shown.isEmpty()) << "two buttons place it: nothing is asked";
  EXPECT_TRUE(DM->IsObsolete(ClsButton, only));
  EXPECT_FALSE(DM->IsObsolete(ClsOperation, placed));
  EXPECT_EQ(tool->grdToolbar->RowCount(), 2);
  EXPECT_EQ(Cell(tool, Name, 1), QString());
  EXPECT_EQ(RowOperation(tool, 1), 0);
}

// Remove Operation on the main frame's first row moves the later buttons down
// a place. While another session holds the last of them nothing is removed or
// moved and the user is told which button is held; once free the button goes
// and the others close the gap; Undo on a moved button takes the whole removal
// back, and Save stores the positions as they were.
TEST_F(IdtToolbarTest, RemoveOperationLocksEveryButtonThatMovesFirstAndUndoTakesItAllBack) {
  TfrmConfig* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  Select(MainFrame(tool));
  tool->pgcDetail->SetActivePage(tool->Pages[TfrmConfig::pgToolbar]);
  ASSERT_EQ(tool->grdToolbar->RowCount(), 4);
  const auto positions = [&] { return std::vector<int>{Position(1), Position(2), Position(3)}; };
  const auto stored = [&] {
    std::vector<std::string> out;
    for (int b : {1, 2, 3}) out.push_back(ServerFacts(ClsButton, b, {f::BtnPosition}).at(f::BtnPosition));
    return out;
  };
  const std::vector<std::string> before = stored();
  ASSERT_TRUE(GoToRow(tool, 1));
  {
    const auto holder = HoldElsewhere({{ClsButton, 3}});
    Shown.clear();
    EXPECT_FALSE(tool->RemoveOperation(true));
    EXPECT_TRUE(Shown.join(u'|').contains(QStringLiteral("The object 3 of class %1 is locked by designer.").arg(ClsButton)))
        << Shown.join(u'|').toStdString();
    EXPECT_EQ(positions(), (std::vector<int>{1, 2, 3}));
    for (int b : {1, 2, 3}) EXPECT_FALSE(DM->IsModified(ClsButton, b)) << b;
    EXPECT_FALSE(DM->IsObsolete(ClsButton, 1));
    EXPECT_EQ(tool->grdToolbar->RowCount(), 4);
    EXPECT_EQ(RowOperation(tool, 1), 1);
    // No lock of the refused removal is left.
    holder->Logout();
    HoldElsewhere({{ClsButton, 1}, {ClsButton, 2}})->Logout();
  }
  Select(MainFrame(tool));
  tool->pgcDetail->SetActivePage(tool->Pages[TfrmConfig::pgToolbar]);
  ASSERT_TRUE(GoToRow(tool, 1));
  EXPECT_TRUE(tool->RemoveOperation(true));
  EXPECT_TRUE(DM->IsObsolete(ClsButton, 1));
  EXPECT_EQ(positions(), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(tool->grdToolbar->RowCount(), 3);
  EXPECT_EQ(ChildAt(ClsButton, f::BtnToolbar, 1, f::BtnPosition, 1), 2) << "the first row's button";
  EXPECT_EQ(RowOperation(tool, 1), 3) << "shows its operation";
  ASSERT_TRUE(GoToRow(tool, 1));
  tool->Undo();
  EXPECT_FALSE(DM->IsObsolete(ClsButton, 1));
  EXPECT_EQ(positions(), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(tool->grdToolbar->RowCount(), 4);
  Window->btnCommit->click();
  Activate(tool);
  EXPECT_EQ(stored(), before);
}

// The option lists by the operation's type and the node.
TEST_F(IdtToolbarTest, OptionListsFollowTypeAndNode) {
  TfrmConfig* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  Select(ToolbarNode(tool, ProfileView, "Detail Section"));
  ASSERT_EQ(tool->ActiveDetailPage(), TfrmConfig::pgToolbar);
  EXPECT_EQ(tool->GapOperation(), 3) << "the first operation named Gap";

  // NewCampaign: class 102 only, and its types (the action types) that are campaign-only; Phone Survey's
  // flag is 0, the other action types have none.
  tool->FillOperationClassList(tool->cmbToolOp_ObjClass, 48504);
  EXPECT_EQ(Items(tool->cmbToolOp_ObjClass), (QStringList{"", "Campaign"}));
  tool->FillObjectTypeList(tool->cmbToolOp_ObjType, 48504);
  EXPECT_EQ(Items(tool->cmbToolOp_ObjType), (QStringList{"", "Autumn Calls", "Spring Mailing"}));
  // Zoom on Campaign: its association ends first, then its other references to view classes, none twice.
  tool->FillOperationFactList(tool->cmbToolOp_FactName, 48505);
  EXPECT_EQ(Items(tool->cmbToolOp_FactName),
            (QStringList{"", "AssocA: CampaignProfile", "AssocB: CampaignGroup", "OwnerProfile"}));
  // The State Object list ends with the users' references, though no group of the view shows users.
  tool->FillClassFactList(tool->cmbToolOp_StateObj, true);
  const QStringList states = Items(tool->cmbToolOp_StateObj);
  EXPECT_TRUE(states.contains(QStringLiteral("User.HomeProfile"))) << states.join(u'|').toStdString();
  EXPECT_FALSE(tool->ViewClassList().contains(56));
  // Two views would give a class twice; here each of the four views gives its class once.
  tool->FillAutoZoomClassList(tool->cmbToolOp_AutoZoomClass);
  EXPECT_EQ(Items(tool->cmbToolOp_AutoZoomClass).size(), 5);
  // The triggers on client request only.
  EXPECT_EQ(Items(tool->cmbToolOp_Trigger), (QStringList{"", "Billing Enquiry Watch", "ClientAsk", "Open Billing Enquiry", "Unrelated Alarm"}));

  // The main frame has no view: a SetFactVal operation offers only the empty entry.
  Select(MainFrame(tool));
  // Add Gap Operation: a last row and a new button placing the one Gap operation.
  tool->popAddGapOpClick();
  ASSERT_EQ(tool->grdToolbar->RowCount(), 5);
  EXPECT_EQ(tool->grdToolbar->Row(), 4);
  EXPECT_EQ(RowOperation(tool, 4), 3);
  const int gapButton = ChildAt(ClsButton, f::BtnToolbar, 1, f::BtnPosition, 4);
  ASSERT_GT(gapButton, 0);
  EXPECT_EQ(DM->GetObjRefKey(ClsButton, gapButton, f::BtnOperation), 3);
  EXPECT_EQ(DM->GetObjIntVal(ClsButton, gapButton, f::BtnSecurityGroup), 2);
  EXPECT_TRUE(tool->edtToolOp_Name->ReadOnly()) << "the stored Gap operation";
  const int operation = tool->NewOperation();
  ASSERT_GT(operation, 0);
  ASSERT_TRUE(DM->SetObjVal(ClsOperation, operation, f::OpType, 0, QStringLiteral("SetFactVal")));
  tool->FillOperationFactList(tool->cmbToolOp_FactName, operation);
  EXPECT_EQ(Items(tool->cmbToolOp_FactName), QStringList{""});
  EXPECT_TRUE(tool->ViewClassList().isEmpty());
}

// The Tabs page's Operation box rules.
TEST_F(IdtToolbarTest, TabOperationBoxRules) {
  struct Case {
    const char* Type;
    int Trigger;
    bool AutoCommit, AlwaysEnable;
  } cases[] = {{"NewObj", 0, true, false},        {"TriggerOnly", 0, false, false},
               {"TriggerOnly", 103, true, true},  {"triggeronly", 103, true, true},
               {"SearchList", 103, false, false}, {"Zoom", int(0x80000000), false, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(TfrmConfig::CanAutoCommit(QLatin1String(c.Type), c.Trigger), c.AutoCommit) << c.Type << c.Trigger;
    EXPECT_EQ(TfrmConfig::CanAlwaysEnable(QLatin1String(c.Type), c.Trigger), c.AlwaysEnable) << c.Type << c.Trigger;
  }
  EXPECT_EQ(TfrmConfig::OperationTypeIndex(QStringLiteral("Gap")), 8);
  EXPECT_EQ(TfrmConfig::OperationTypeIndex(QStringLiteral("gap")), -1) << "compared exactly";
}

// Add Existing Operation: the picker offers the live operations but the gaps; Cancel leaves the empty row
// and makes nothing; a chosen one gets a button at the row's position, and the row shows it.
TEST_F(IdtToolbarTest, AddExistingOperationPlacesTheChosenOperationAtTheRow) {
  TfrmConfig* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  Select(ToolbarNode(tool, GroupView, "Detail Section"));
  ASSERT_EQ(tool->grdToolbar->RowCount(), 3) << "two buttons";
  const auto buttons = [&] { return ChildrenOf(ClsButton, f::BtnToolbar, 2).size(); };
  tool->popAddExistingClick();
  EXPECT_EQ(PickerCaption, QStringLiteral("Select Operation"));
  EXPECT_TRUE(Offered.contains(QStringLiteral("ExportGroups")));
  EXPECT_FALSE(Offered.contains(QStringLiteral("Gap"))) << "gaps come from Add Gap Operation";
  EXPECT_EQ(tool->grdToolbar->RowCount(), 4);
  EXPECT_EQ(tool->grdToolbar->Row(), 3);
  EXPECT_EQ(RowOperation(tool, 3), 0) << "cancelled: the empty row";
  EXPECT_EQ(buttons(), 2);

  PickOperation = QStringLiteral("ExportGroups");
  tool->popAddExistingClick();
  ASSERT_EQ(buttons(), 3);
  const int button = ChildAt(ClsButton, f::BtnToolbar, 2, f::BtnPosition, 3);
  ASSERT_GT(button, 0);
  EXPECT_EQ(DM->GetObjRefKey(ClsButton, button, f::BtnOperation), 5);
  EXPECT_EQ(tool->grdToolbar->RowCount(), 4);
  EXPECT_EQ(tool->grdToolbar->Row(), 3);
  EXPECT_EQ(RowOperation(tool, 3), 5);
  EXPECT_EQ(Cell(tool, Name, 3), QStringLiteral("ExportGroups"));
  EXPECT_EQ(tool->edtToolOp_Name->Text(), QStringLiteral("ExportGroups"));
}

// Rows of the toolbar grid dragged with the mouse by their selector cell move the buttons, only while locked.
TEST_F(IdtToolbarTest, AToolbarRowDraggedWithTheMouseMovesItsButton) {
  TfrmConfig* tool = Open();
  ASSERT_NE(tool, nullptr);
  Select(MainFrame(tool));
  ASSERT_EQ(tool->grdToolbar->RowCount(), 4);
  const auto positions = [&] { return std::vector<int>{Position(1), Position(2), Position(3)}; };
  DragRow(tool->grdToolbar, 3, 1);
  EXPECT_EQ(positions(), (std::vector<int>{1, 2, 3})) << "not locked: no row moves";
  EXPECT_EQ(RowOperation(tool, 1), 1);
  Lock(tool);
  Select(MainFrame(tool));
  DragRow(tool->grdToolbar, 3, 1);
  EXPECT_EQ(positions(), (std::vector<int>{2, 3, 1}));
  EXPECT_EQ(RowOperation(tool, 1), 2) << "the third button's operation now leads";
  EXPECT_EQ(RowOperation(tool, 2), 1);
}

// With a list of the import/export maps, an ExportData operation offers the
// view's maps of the export format, and the transforms by their names (the
// server's own name fact, not the action types' document template).
TEST_F(IdtToolbarTest, TheExportListsOfferTheViewsMapsOfTheExportFormatAndTheTransformsByName) {
  struct Registered {
    Registered() { TRAdminObjList::RegisterKind(24, [](int key) { return std::make_unique<TTestMapList>(key); }); }
    ~Registered() { TRAdminObjList::RegisterKind(24, {}); }
  } maps;
  TfrmConfig* tool = Open();
  ASSERT_NE(tool, nullptr);
  Select(ToolbarNode(tool, GroupView, "(Web) Search Results"));
  ASSERT_EQ(tool->ActiveDetailPage(), TfrmConfig::pgToolbar);
  EXPECT_EQ(Items(tool->cmbToolOp_ExportMap), (QStringList{"", "GroupsOut"}));
  ASSERT_TRUE(GoToRow(tool, 1));
  EXPECT_EQ(RowOperation(tool, 1), 5);
  EXPECT_TRUE(tool->cmbToolOp_ExportMap->isEnabled()) << "an ExportData operation";
  EXPECT_EQ(Items(tool->cmbToolOp_Transform), (QStringList{"", "GroupsToCsv"}));
  EXPECT_EQ(tool->cmbToolOp_Transform->Text(), QStringLiteral("GroupsToCsv")) << "the operation's transform";
}

TEST_F(IdtToolbarTest, Screenshot) {
  TfrmConfig* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  TTreeNode* node = ToolbarNode(tool, ProfileView, "Detail Section");
  for (TTreeNode* n = node; n; n = n->Parent()) n->SetExpanded(true);
  Select(node);
  ASSERT_TRUE(GoToRow(tool, 5));
  tool->resize(1100, 700);
  QApplication::processEvents();
  EXPECT_TRUE(tool->grab().save(ScreenshotPath(QStringLiteral("idt-toolbar-page.png"))));
}

}  // namespace
