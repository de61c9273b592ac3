// The Layout and Layout Group pages of the Interface Design Tool through the
// real main window against the server's starter layouts: a layout's fields
// edited, committed and read back by another session; the groups grid of a
// stored layout and of one created since the commit; an obsolete layout and
// an obsolete group shown read-only; opening the layout builder; a screenshot.
#include <QApplication>
#include <QGuiApplication>
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <set>

#include "src/app/ConfigLoomstead.h"
#include "src/comp/DunmoreStringGrid.h"
#include "src/comp/QvStdCtrls.h"
#include "src/data/RAttrTable.h"
#include "src/data/RDataMan.h"
#include "src/data/RInterfaceDesign.h"
#include "src/toolkit/ToolCommands.h"
#include "src/tools/interface/IdtConfigTool.h"
#include "stubs/StubTestSupport.h"
#include "support/MainWindowEnvironment.h"
#include "support/Screenshots.h"
#include "support/ServerFixture.h"
#include "support/WireSession.h"
#include "tools/interface/IdtServerTest.h"

namespace {

// The program's environment is the one IdtWindowTest.cpp adds to this test program.

using namespace idt;
namespace f = idt::fact;

// Starter data: view 2 "AuditProfileView" whose detail section has layouts 1
// and 2 (3 is obsolete); view 3 "AuditGroupView" whose first tab's layout 4
// holds groups 11 (a grid) and 46500 (a tab of a fixed-font template); 46502
// is an obsolete group of layout 4. These tests add group 46501 to layout 4,
// of template 46501 of an unknown type.
constexpr int ProfileView = 2, GroupView = 3, ProfileLayout = 1, ObsoleteLayout = 3, TabLayout = 4;
constexpr int ObsoleteGroup = 46502, FactGroupProfile = 1315;

class IdtLayoutPagesTest : public IdtServerTest {
 protected:
  void SetUp() override {
    IdtServerTest::SetUp();
    if (HasFatalFailure()) return;
    ExecOnDb(FServer->DbFile(),
             "INSERT OR IGNORE INTO objects(class_key, object_key, last_update) VALUES (159, 46501, 46000.5),"
             " (157, 46501, 46000.5);"
             "INSERT OR IGNORE INTO object_values(class_key, object_key, attr, value) VALUES"
             " (159, 46501, 777, 'UnknownType'), (159, 46501, 780, 0), (159, 46501, 783, 172), (159, 46501, 785, 12),"
             " (157, 46501, 758, 'LayGroup46501 01012024 090000'), (157, 46501, 759, 'Unknown'), (157, 46501, 761, 3),"
             " (157, 46501, 764, 0), (157, 46501, 765, 0), (157, 46501, 772, 4), (157, 46501, 773, 46501),"
             " (157, 46501, 874, 536870911), (157, 46501, 875, 536870911);");
  }
  // Windows shown modally are noted by name and caption.
  int Answer(const DialogRequest& r) override {
    if (r.Text.isEmpty()) Modal << r.Kind + QLatin1Char('|') + r.Caption;
    if (auto* builder = dynamic_cast<TfrmLayoutBuilder*>(r.Dialog); builder && OnBuilder) {
      OnBuilder(builder);
      return builder->ModalResult() != mrNone ? builder->ModalResult() : int(mrCancel);
    }
    return MainWindowServerTest::Answer(r);
  }
  // Works the layout builder while Edit Layout shows it; unset, the builder is left with Cancel.
  std::function<void(TfrmLayoutBuilder*)> OnBuilder;

  // The layout node of a view's detail section, or of the view's first tab.
  static TTreeNode* LayoutNode(TfrmConfig* tool, int view, int layout, bool ofTab) {
    TTreeNode* section = Child(tool->FindNode(ClsView, view), ofTab ? "Tab Section" : "Detail Section");
    if (!section) return nullptr;
    section->SetExpanded(true);
    if (ofTab) {
      section = section->Count() ? section->Item(0) : nullptr;
      if (!section) return nullptr;
      section->SetExpanded(true);
    }
    QApplication::processEvents();
    return tool->FindNode(ClsLayout, layout);
  }
  static QStringList Row(TDunmoreStringGrid* grid, int row) {
    QStringList cells;
    for (int c = 0; c < 11; ++c) cells << grid->GetCellText(c, row);
    return cells;
  }
  // Name and Roll Up of a layout as another session reads them from the server.
  std::string ServerLayout(int layout) {
    const auto values = WireSession::ReadFactsElsewhere(*FServer, "designer", ClsLayout, layout,
                                                        {f::LayoutName, f::LayoutRollUp});
    if (const auto failed = values.find(0); failed != values.end()) return failed->second;
    const auto text = [&](int fact, const char* none) {
      const auto value = values.find(fact);
      return value == values.end() ? std::string(none) : value->second;
    };
    return text(f::LayoutName, "not read") + "/" + text(f::LayoutRollUp, "null");
  }

  QStringList Modal;
};

// Lock, change Name and Roll Up on the Layout page, commit: another session reads both.
TEST_F(IdtLayoutPagesTest, ALayoutsNameAndRollUpAreCommitted) {
  TfrmConfig* tool = Open();
  ASSERT_NE(tool, nullptr);
  Select(LayoutNode(tool, ProfileView, ProfileLayout, false));
  ASSERT_EQ(tool->ActiveDetailPage(), TfrmConfig::pgLayout);
  EXPECT_EQ(tool->edtLayoutTab_Name->Text(), QStringLiteral("Layout(1)"));
  EXPECT_EQ(tool->edtLayoutTab_ObjKey->Text(), QStringLiteral("1"));
  EXPECT_TRUE(tool->cbLayout_RollUp->Checked());
  EXPECT_TRUE(tool->edtLayoutTab_Name->ReadOnly()) << "the layout class is not locked";
  EXPECT_TRUE(tool->cbLayout_RollUp->ReadOnly());
  EXPECT_TRUE(tool->btnLayoutTab_Build->isEnabled());

  Lock(tool);
  TTreeNode* node = tool->FindNode(ClsLayout, ProfileLayout);  // the lock rebuilt the trees
  ASSERT_NE(node, nullptr);
  ASSERT_EQ(tool->tvCurrent->Selected(), node);
  EXPECT_FALSE(tool->edtLayoutTab_Name->ReadOnly());
  EXPECT_FALSE(tool->cbLayout_RollUp->ReadOnly());
  EXPECT_TRUE(tool->btnLayoutTab_Categories->isEnabled());

  // While another session holds the layout a change writes nothing and the stored name shows again.
  WireSession other;
  std::string error;
  ASSERT_TRUE(other.Login(*FServer, "designer", error)) << error;
  using W = WireSession;
  ASSERT_EQ(other.Call("KVO_LockObject", {W::Int(other.OperatorId), W::Int(ClsLayout), W::Int(ProfileLayout)},
                       nullptr, &error),
            0)
      << error;
  TypeAndLeave(tool, tool->edtLayoutTab_Name, QStringLiteral("Refused"));
  EXPECT_EQ(Str(ClsLayout, ProfileLayout, f::LayoutName), QStringLiteral("Layout(1)"));
  EXPECT_EQ(tool->edtLayoutTab_Name->Text(), QStringLiteral("Layout(1)"));
  EXPECT_EQ(node->Text(), QStringLiteral("Layout(1)"));
  EXPECT_FALSE(DM->IsModified(ClsLayout, ProfileLayout));
  other.Logout();
  Shown.clear();

  TypeAndLeave(tool, tool->edtLayoutTab_Name, QStringLiteral("  Profile Layout "));
  EXPECT_EQ(Str(ClsLayout, ProfileLayout, f::LayoutName), QStringLiteral("Profile Layout")) << "trimmed";
  EXPECT_EQ(Str(ClsLayout, ProfileLayout, f::LayoutDisplayName), QStringLiteral("Profile Layout"))
      << "the display name equalled the name and follows it";
  EXPECT_EQ(node->Text(), QStringLiteral("Profile Layout"));
  tool->cbLayout_RollUp->SetChecked(false);  // as a click: the box raises OnClick
  QApplication::processEvents();
  EXPECT_EQ(DM->GetObjIntVal(ClsLayout, ProfileLayout, f::LayoutRollUp), 0);
  EXPECT_TRUE(Shown.isEmpty()) << Shown.join(u'|').toStdString();

  const qsizetype logged = FServer->CallLog().size();
  Window->btnCommit->click();
  Activate(tool);
  const QStringList sent = FServer->CallLog().mid(logged);
  EXPECT_EQ(sent.filter(QRegularExpression(QStringLiteral("^KVO_Define(FBEx|FactBased) "))).size(), 1)
      << sent.join(u'\n').toStdString();
  EXPECT_EQ(ServerLayout(ProfileLayout), "Profile Layout/0");
  // The page shows what was committed, read-only again.
  Select(tool->FindNode(ClsLayout, ProfileLayout));
  EXPECT_EQ(tool->edtLayoutTab_Name->Text(), QStringLiteral("Profile Layout"));
  EXPECT_FALSE(tool->cbLayout_RollUp->Checked());
  EXPECT_TRUE(tool->edtLayoutTab_Name->ReadOnly());
}

// The groups grid of a stored layout (its key list) and of one created since the commit.
TEST_F(IdtLayoutPagesTest, TheGroupsGridShowsTypesFontsAndCategories) {
  TfrmConfig* tool = Open();
  ASSERT_NE(tool, nullptr);
  Select(LayoutNode(tool, GroupView, TabLayout, true));
  ASSERT_EQ(tool->ActiveDetailPage(), TfrmConfig::pgLayout);
  ASSERT_EQ(tool->CurrentRecord()->Kind, nkTabLayout);
  QString auditGroup, profileFact;
  DM->GetObjectName(1, 172, auditGroup);
  DM->GetObjStrVal(2, FactGroupProfile, f::FactNameAttr, profileFact);
  ASSERT_FALSE(profileFact.isEmpty());
  QList<int> keys;
  DM->BinRefGetKeys(ClsLayout, TabLayout, f::LayoutGroups, keys, false);
  ASSERT_EQ(tool->grdLGroups->RowCount(), keys.size() + 1) << "one row per group of the key list";
  const struct {
    int Row;
    QStringList Cells;  // Name, Caption, Class, Type, Fixed Font, Tab Fact, Description, Categories, ..., Version
  } rows[] = {
      {1, {"GroupsGrid", "LayGroup11", auditGroup, "Grid", "No", "", "", "", "", "", ""}},
      {2, {"GroupsByProfile", "By Profile", auditGroup, "Tab", "Yes", profileFact, "Groups of one profile",
           "Audit,Screens", attr::FormatDate(45000.5), "", "2.1"}},
      {3, {"UnknownType", "Unknown", auditGroup, "error", "No", "", "", "", "", "", ""}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.Row);
    QStringList cells = Row(tool->grdLGroups, r.Row);
    EXPECT_EQ(cells, r.Cells);
  }
  EXPECT_EQ(tool->grdLGroups->GetCellText(0, 0), QStringLiteral("Name")) << "the headings stay";

  // A layout created since the commit lists only the groups created with it.
  Lock(tool);
  const int manager = DM->GetObjRefKey(ClsLayout, TabLayout, f::LayoutManager);
  const int layout = NewLayout(manager, {});
  ASSERT_GT(layout, 0);
  const int group = DM->NewObject(ClsGroup);
  ASSERT_GT(group, 0);
  for (auto [fct, value] : {std::pair{f::GroupLayout, layout}, {f::GroupTemplate, 46500}, {f::GroupPosition, 1}})
    ASSERT_TRUE(DM->SetObjVal(ClsGroup, group, fct, value, {}));
  ASSERT_TRUE(DM->SetObjVal(ClsGroup, group, 759, 0, QStringLiteral("Fresh")));
  tool->RebuildConfigTree();
  Select(LayoutNode(tool, GroupView, layout, true));
  ASSERT_EQ(tool->CurrentRecord()->LayoutKey, layout);
  EXPECT_EQ(tool->grdLGroups->RowCount(), 2);
  EXPECT_EQ(tool->grdLGroups->GetCellText(0, 1), QStringLiteral("GroupsByProfile"));
  EXPECT_EQ(tool->grdLGroups->GetCellText(1, 1), QStringLiteral("Fresh"));
  EXPECT_FALSE(tool->edtLayoutTab_Name->ReadOnly());
  // Renaming a layout under a tab renames its node.
  TypeAndLeave(tool, tool->edtLayoutTab_Name, QStringLiteral("Members Layout"));
  EXPECT_EQ(Str(ClsLayout, layout, f::LayoutName), QStringLiteral("Members Layout"));
  EXPECT_EQ(tool->FindNode(ClsLayout, layout)->Text(), QStringLiteral("Members Layout"));
}

// An obsolete layout shows its obsolete date, stays read-only in update mode
// and cannot be built; an obsolete group shows on its own read-only page.
TEST_F(IdtLayoutPagesTest, ObsoleteLayoutsAndGroupsAreShownReadOnly) {
  TfrmConfig* tool = Open();
  ASSERT_NE(tool, nullptr);
  Select(LayoutNode(tool, ProfileView, ProfileLayout, false));
  Lock(tool);
  tool->pgcListView->SetActivePage(tool->tsObsolete);
  QApplication::processEvents();
  Select(tool->FindNode(ClsLayout, ObsoleteLayout));
  ASSERT_EQ(tool->CurrentRecord()->Kind, nkObsoleteLayout);
  ASSERT_EQ(tool->ActiveDetailPage(), TfrmConfig::pgLayout);
  EXPECT_EQ(tool->edtLayoutTab_Name->Text(), QStringLiteral("Layout(3)"));
  QStringList captions;
  for (TLabel* l : tool->Pages[TfrmConfig::pgLayout]->findChildren<TLabel*>()) captions << l->Caption();
  EXPECT_TRUE(captions.contains(QStringLiteral("Obsolete Date")));
  EXPECT_FALSE(captions.contains(QStringLiteral("Last Modified")));
  EXPECT_EQ(tool->edtLayoutTab_LastMod->Text(), attr::FormatDate(45000));
  EXPECT_TRUE(tool->edtLayoutTab_Name->ReadOnly());
  EXPECT_TRUE(tool->cbLayout_RollUp->ReadOnly());
  EXPECT_FALSE(tool->btnLayoutTab_Categories->isEnabled());
  EXPECT_FALSE(tool->btnLayoutTab_Build->isEnabled());

  // The obsolete group: its template's name, the group's caption and description, its type and fixed font.
  Select(tool->FindNode(ClsGroup, ObsoleteGroup));
  ASSERT_EQ(tool->ActiveDetailPage(), TfrmConfig::pgLayoutGroup);
  EXPECT_EQ(tool->edtLGName->Text(), QStringLiteral("GroupsByProfile"));
  EXPECT_EQ(tool->edtLGDispName->Text(), QStringLiteral("Old Profiles"));
  EXPECT_EQ(tool->edtLGDesc->Text(), QStringLiteral("Replaced by By Profile"));
  EXPECT_EQ(tool->edtLGObjKey->Text(), QString::number(ObsoleteGroup));
  ASSERT_EQ(DM->GetObjectLastUpdate(ClsGroup, ObsoleteGroup), 0) << "the class keeps no last-update time";
  EXPECT_EQ(tool->edtLGObsDate->Text(), QString()) << "a last-update time of 0 shows no date";
  EXPECT_EQ(tool->cmbLGType->Text(), QStringLiteral("Tab"));
  EXPECT_EQ(tool->cmbLGType->Items().Count(), 9);
  EXPECT_TRUE(tool->chkLGFixedFont->Checked());
  EXPECT_TRUE(tool->edtLGName->ReadOnly());
  EXPECT_TRUE(tool->cmbLGType->ReadOnly());
  QString auditGroup;
  DM->GetObjectName(1, 172, auditGroup);
  EXPECT_EQ(tool->cmbLGObjClass->Text(), auditGroup);
}

// Make Obsolete of a layout takes it out of its manager's list, moves the
// manager's default layout and makes its groups obsolete; Undo of the layout
// on the Obsolete page takes all of that back: the layout in its old place in
// the list, the default as stored, its groups current, its node selected in
// the Current tree, and Save stores what was there before.
TEST_F(IdtLayoutPagesTest, UndoOfAnObsoleteLayoutTakesBackItsPlaceItsDefaultAndItsGroups) {
  constexpr int ProfileManager = 2, GroupObsoleteDate = 763;
  TfrmConfig* tool = Open();
  ASSERT_NE(tool, nullptr);
  Select(LayoutNode(tool, ProfileView, ProfileLayout, false));
  Lock(tool);
  Select(tool->FindNode(ClsLayout, ProfileLayout));
  ASSERT_EQ(tool->ActiveDetailPage(), TfrmConfig::pgLayout);
  const auto listed = [&] {
    QList<int> keys;
    DM->BinRefGetKeys(ClsManager, ProfileManager, f::MgrLayouts, keys, false);
    return keys;
  };
  const QList<int> layouts = listed();
  ASSERT_TRUE(layouts.contains(ProfileLayout));
  ASSERT_EQ(DM->GetObjRefKey(ClsManager, ProfileManager, f::MgrDefaultLayout), ProfileLayout);
  const QList<int> groups = GroupsOf(ProfileLayout, false);
  ASSERT_EQ(groups.size(), 8);
  const auto read = [&] {
    std::vector<std::map<int, std::string>> facts = {
        ServerFacts(ClsManager, ProfileManager, {f::MgrDefaultLayout, f::MgrLayouts}),
        ServerFacts(ClsLayout, ProfileLayout, {f::LayoutObsoleteDate})};
    for (int g : groups) facts.push_back(ServerFacts(ClsGroup, g, {GroupObsoleteDate}));
    return facts;
  };
  const auto stored = read();

  tool->MakeObsolete();
  ASSERT_TRUE(DM->IsObsolete(ClsLayout, ProfileLayout));
  ASSERT_FALSE(listed().contains(ProfileLayout));
  ASSERT_NE(DM->GetObjRefKey(ClsManager, ProfileManager, f::MgrDefaultLayout), ProfileLayout);
  for (int g : groups) ASSERT_TRUE(DM->IsObsolete(ClsGroup, g)) << g;

  tool->pgcListView->SetActivePage(tool->tsObsolete);
  QApplication::processEvents();
  Select(tool->FindNode(ClsLayout, ProfileLayout));
  ASSERT_EQ(tool->CurrentRecord()->Kind, nkObsoleteLayout);
  EXPECT_TRUE(tool->Undo());
  EXPECT_FALSE(DM->IsObsolete(ClsLayout, ProfileLayout));
  EXPECT_EQ(listed(), layouts) << "in its old place";
  EXPECT_EQ(DM->GetObjRefKey(ClsManager, ProfileManager, f::MgrDefaultLayout), ProfileLayout);
  for (int g : groups) EXPECT_FALSE(DM->IsObsolete(ClsGroup, g)) << g;
  ASSERT_NE(tool->CurrentRecord(), nullptr);
  EXPECT_EQ(tool->CurrentRecord()->Kind, nkLayout);
  EXPECT_EQ(tool->CurrentRecord()->LayoutKey, ProfileLayout);
  EXPECT_EQ(tool->tvCurrent->Selected(), tool->FindNode(ClsLayout, ProfileLayout));

  Window->btnCommit->click();
  Activate(tool);
  EXPECT_EQ(read(), stored);
}

// Restore of a layout whose name a current layout holds (renamed to it, not
// saved yet) says why and changes nothing (slip: the layout stays obsolete
// without a word while its manager lists it and takes it as default, and Save
// stores the list holding an obsolete layout).
TEST_F(IdtLayoutPagesTest, ARestoreWhoseNameIsTakenSaysWhyAndChangesNothing) {
  constexpr int ProfileManager = 2;
  TfrmConfig* tool = Open();
  ASSERT_NE(tool, nullptr);
  Select(LayoutNode(tool, ProfileView, ProfileLayout, false));
  Lock(tool);
  const QString taken = Str(ClsLayout, ObsoleteLayout, f::LayoutName);
  ASSERT_FALSE(taken.isEmpty());
  const auto stored = [&] {
    return std::vector<std::map<int, std::string>>{
        ServerFacts(ClsManager, ProfileManager, {f::MgrDefaultLayout, f::MgrLayouts}),
        ServerFacts(ClsLayout, ObsoleteLayout, {f::LayoutObsoleteDate})};
  };
  const auto before = stored();
  Select(tool->FindNode(ClsLayout, ProfileLayout));
  TypeAndLeave(tool, tool->edtLayoutTab_Name, taken);
  ASSERT_EQ(Str(ClsLayout, ProfileLayout, f::LayoutName), taken) << Shown.join(u'|').toStdString();

  tool->pgcListView->SetActivePage(tool->tsObsolete);
  QApplication::processEvents();
  Select(tool->FindNode(ClsLayout, ObsoleteLayout));
  ASSERT_EQ(tool->CurrentRecord()->Kind, nkObsoleteLayout);
  Shown.clear();
  tool->Restore();
  EXPECT_TRUE(Shown.contains(QStringLiteral("Error: Duplicated Name."))) << Shown.join(u'|').toStdString();
  EXPECT_TRUE(DM->IsObsolete(ClsLayout, ObsoleteLayout));
  EXPECT_FALSE(DM->IsModified(ClsManager, ProfileManager));
  EXPECT_FALSE(DM->IsModified(ClsLayout, ObsoleteLayout));

  Window->btnCommit->click();
  Activate(tool);
  EXPECT_EQ(ServerLayout(ProfileLayout).substr(0, size_t(taken.size())), taken.toStdString());
  EXPECT_EQ(stored(), before);
}

// Two commands on one detail section share its manager: layout 2 made
// obsolete, then layout 1. Undo on layout 1 takes back that command only:
// layout 2 stays obsolete and out of the manager's list. Undo on layout 2
// would take back both, the later first, and the question says so. A layout
// made before a command on its section stays in the manager's list after
// that command's Undo. Each read back by another session after Save, the
// list by the keys it holds.
TEST_F(IdtLayoutPagesTest, UndoOfALayoutsCommandTakesBackThatCommandOnly) {
  constexpr int ProfileManager = 2, SecondLayout = 2;
  TfrmConfig* tool = Open();
  ASSERT_NE(tool, nullptr);
  Select(LayoutNode(tool, ProfileView, ProfileLayout, false));
  Lock(tool);
  const auto listed = [&] {
    QList<int> keys;
    DM->BinRefGetKeys(ClsManager, ProfileManager, f::MgrLayouts, keys, false);
    std::sort(keys.begin(), keys.end());
    return std::vector<int32_t>(keys.begin(), keys.end());
  };
  const auto stored = [&] {
    return WireSession::ReadSubsetElsewhere(*FServer, "designer", ProfileManager, f::MgrLayouts, ClsLayout);
  };
  const auto obsoleteDate = [&](int layout) {
    return ServerFacts(ClsLayout, layout, {f::LayoutObsoleteDate}).at(f::LayoutObsoleteDate);
  };
  const auto makeObsolete = [&](int layout) {
    Select(LayoutNode(tool, ProfileView, layout, false));
    tool->MakeObsolete();
    ASSERT_TRUE(DM->IsObsolete(ClsLayout, layout)) << layout;
  };
  const auto selectObsolete = [&](int layout) {
    tool->pgcListView->SetActivePage(tool->tsObsolete);
    QApplication::processEvents();
    Select(tool->FindNode(ClsLayout, layout));
  };
  // The lists as they hold the keys, each without or with some.
  const auto but = [](std::vector<int32_t> keys, std::initializer_list<int32_t> out, std::initializer_list<int32_t> in) {
    for (int32_t key : out) keys.erase(std::remove(keys.begin(), keys.end(), key), keys.end());
    keys.insert(keys.end(), in);
    std::sort(keys.begin(), keys.end());
    return keys;
  };
  const std::vector<int32_t> localBefore = listed(), storedBefore = stored();
  ASSERT_NE(std::find(storedBefore.begin(), storedBefore.end(), SecondLayout), storedBefore.end());
  ASSERT_NE(std::find(localBefore.begin(), localBefore.end(), SecondLayout), localBefore.end());

  ASSERT_NO_FATAL_FAILURE(makeObsolete(SecondLayout));
  ASSERT_NO_FATAL_FAILURE(makeObsolete(ProfileLayout));
  ASSERT_EQ(listed(), but(localBefore, {ProfileLayout, SecondLayout}, {}));
  selectObsolete(SecondLayout);
  EXPECT_TRUE(UndoQuestion(tool).contains(QStringLiteral("This takes back 2 commands"))) << UndoQuestion(tool).toStdString();
  selectObsolete(ProfileLayout);
  EXPECT_FALSE(UndoQuestion(tool).contains(QStringLiteral("commands"))) << UndoQuestion(tool).toStdString();
  // Slip: the question asks about all the changes since the commit while Undo takes back the one command.
  EXPECT_TRUE(UndoQuestion(tool).startsWith(QStringLiteral("Undo the command that changed this object?")))
      << UndoQuestion(tool).toStdString();
  EXPECT_TRUE(tool->Undo());
  EXPECT_FALSE(DM->IsObsolete(ClsLayout, ProfileLayout));
  EXPECT_TRUE(DM->IsObsolete(ClsLayout, SecondLayout)) << "the earlier command stays";
  EXPECT_EQ(listed(), but(localBefore, {SecondLayout}, {}));
  Window->btnCommit->click();
  Activate(tool);
  EXPECT_EQ(stored(), storedBefore) << "the server lists a manager's obsolete layouts too";
  EXPECT_EQ(obsoleteDate(ProfileLayout), "");
  EXPECT_NE(obsoleteDate(SecondLayout), "");

  // A new layout in the section, then layout 1 made obsolete and that command undone.
  Lock(tool);
  Select(Child(tool->FindNode(ClsView, ProfileView), QStringLiteral("Detail Section")));
  Focus(tool->tvCurrent);
  tool->New();
  ASSERT_NE(tool->CurrentRecord(), nullptr);
  const int made = tool->CurrentRecord()->LayoutKey;
  ASSERT_GT(made, 0);
  ASSERT_TRUE(DM->IsCreated(ClsLayout, made));
  ASSERT_EQ(listed(), but(localBefore, {SecondLayout}, {made}));
  ASSERT_NO_FATAL_FAILURE(makeObsolete(ProfileLayout));
  selectObsolete(ProfileLayout);
  EXPECT_TRUE(tool->Undo());
  EXPECT_FALSE(DM->ObjNotFound(ClsLayout, made));
  EXPECT_EQ(listed(), but(localBefore, {SecondLayout}, {made})) << "the user's new layout stays listed";
  Window->btnCommit->click();
  Activate(tool);
  EXPECT_EQ(stored(), but(storedBefore, {}, {made}));
  EXPECT_EQ(obsoleteDate(made), "");
}

// A layout made after a command on its section stays when that command is
// undone: layout 1 made obsolete, then New layout in the same section, then
// Undo on layout 1. The manager's list gets layout 1 back and keeps the new
// layout (slip: Undo puts back the manager as it was before the command and
// the new layout leaves its list). Another session reads the list after Save.
TEST_F(IdtLayoutPagesTest, ALayoutMadeAfterACommandStaysListedWhenTheCommandIsUndone) {
  constexpr int ProfileManager = 2;
  TfrmConfig* tool = Open();
  ASSERT_NE(tool, nullptr);
  Select(LayoutNode(tool, ProfileView, ProfileLayout, false));
  Lock(tool);
  const auto listed = [&] {
    QList<int> keys;
    DM->BinRefGetKeys(ClsManager, ProfileManager, f::MgrLayouts, keys, false);
    std::sort(keys.begin(), keys.end());
    return std::vector<int32_t>(keys.begin(), keys.end());
  };
  const auto stored = [&] {
    return WireSession::ReadSubsetElsewhere(*FServer, "designer", ProfileManager, f::MgrLayouts, ClsLayout);
  };
  const std::vector<int32_t> localBefore = listed(), storedBefore = stored();

  Select(LayoutNode(tool, ProfileView, ProfileLayout, false));
  tool->MakeObsolete();
  ASSERT_TRUE(DM->IsObsolete(ClsLayout, ProfileLayout));
  Select(Child(tool->FindNode(ClsView, ProfileView), QStringLiteral("Detail Section")));
  Focus(tool->tvCurrent);
  tool->New();
  ASSERT_NE(tool->CurrentRecord(), nullptr);
  const int made = tool->CurrentRecord()->LayoutKey;
  ASSERT_GT(made, 0);
  ASSERT_TRUE(DM->IsCreated(ClsLayout, made));
  std::vector<int32_t> withMade = localBefore;
  withMade.erase(std::remove(withMade.begin(), withMade.end(), ProfileLayout), withMade.end());
  withMade.push_back(made);
  std::sort(withMade.begin(), withMade.end());
  ASSERT_EQ(listed(), withMade);

  tool->pgcListView->SetActivePage(tool->tsObsolete);
  QApplication::processEvents();
  Select(tool->FindNode(ClsLayout, ProfileLayout));
  EXPECT_TRUE(tool->Undo());
  EXPECT_FALSE(DM->IsObsolete(ClsLayout, ProfileLayout));
  ASSERT_FALSE(DM->ObjNotFound(ClsLayout, made));
  std::vector<int32_t> expected = localBefore;
  expected.push_back(made);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(listed(), expected) << "layout 1 back in the list, the new layout kept";
  EXPECT_NE(tool->FindNode(ClsLayout, made), nullptr);

  Window->btnCommit->click();
  Activate(tool);
  std::vector<int32_t> storedAfter = storedBefore;
  storedAfter.push_back(made);
  std::sort(storedAfter.begin(), storedAfter.end());
  EXPECT_EQ(stored(), storedAfter);
  EXPECT_EQ(ServerFacts(ClsLayout, ProfileLayout, {f::LayoutObsoleteDate}).at(f::LayoutObsoleteDate), "");
}

// The layout builder's Remove Group moves the groups after the removed one
// down a place; Undo of the removed group on the Obsolete page brings it back
// at its stored place, and no two groups of the layout share a position, also
// as another session reads them after Save. The removal made by hand, and by
// the builder itself, left with OK.
TEST_F(IdtLayoutPagesTest, UndoOfARemovedGroupLeavesNoTwoGroupsAtOnePosition) {
  constexpr int Removed = 3;  // at position 3 of the eight groups of layout 1
  TfrmConfig* tool = Open();
  ASSERT_NE(tool, nullptr);
  Select(LayoutNode(tool, ProfileView, ProfileLayout, false));
  Lock(tool);
  const auto positions = [&] {
    std::map<int, int> out;
    for (int g : GroupsOf(ProfileLayout, false)) out[g] = DM->GetObjIntVal(ClsGroup, g, f::GroupPosition);
    return out;
  };
  const std::map<int, int> before = positions();
  ASSERT_EQ(before.size(), 8u);
  ASSERT_EQ(before.at(Removed), 3);
  const struct {
    const char* Name;
    std::function<void()> Remove;
  } cases[] = {
      {"the group obsolete and the later ones renumbered, as the builder does",
       [&] {
         ASSERT_TRUE(tool->StartUpdate(ClsGroup, Removed));
         ASSERT_TRUE(DM->SetObsolete(ClsGroup, Removed, true));
         for (const auto& [g, p] : before)
           if (p > 3) {
             ASSERT_TRUE(tool->StartUpdate(ClsGroup, g));
             ASSERT_TRUE(DM->SetObjVal(ClsGroup, g, f::GroupPosition, p - 1, {}));
           }
         tool->RebuildConfigTree();
       }},
      {"the builder's Remove Group, left with OK",
       [&] {
         OnBuilder = [&](TfrmLayoutBuilder* b) {
           b->ShowTemplate(DM->GetObjRefKey(ClsGroup, Removed, f::GroupTemplate), true);
           b->RemoveGroupClick();
           b->btnOk->click();
         };
         tool->pgcListView->SetActivePage(tool->tsCurrent);
         Select(LayoutNode(tool, ProfileView, ProfileLayout, false));
         tool->btnLayoutTab_Build->click();
         QApplication::processEvents();
         OnBuilder = nullptr;
         ASSERT_TRUE(DM->IsObsolete(ClsGroup, Removed)) << Modal.join(u'|').toStdString() << Shown.join(u'|').toStdString();
         for (const auto& [g, p] : before)
           if (p > 3) ASSERT_EQ(DM->GetObjIntVal(ClsGroup, g, f::GroupPosition), p - 1) << "moved down: " << g;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    c.Remove();
    if (HasFatalFailure()) return;
    tool->pgcListView->SetActivePage(tool->tsObsolete);
    QApplication::processEvents();
    Select(tool->FindNode(ClsGroup, Removed));
    ASSERT_EQ(tool->CurrentRecord()->Kind, nkObsoleteGroup);
    EXPECT_TRUE(tool->Undo());
    EXPECT_FALSE(DM->IsObsolete(ClsGroup, Removed));
    EXPECT_EQ(positions(), before);
  }
  Window->btnCommit->click();
  Activate(tool);
  std::set<std::string> stored;
  for (const auto& [g, p] : before) stored.insert(ServerFacts(ClsGroup, g, {f::GroupPosition})[f::GroupPosition]);
  EXPECT_EQ(stored.size(), before.size()) << "no two groups at one position";
}

// BuildNewLayout refuses a key below 1 or a subset below 0 without opening
// anything; Edit Layout opens the builder's window on the layout.
TEST_F(IdtLayoutPagesTest, EditLayoutOpensTheBuilderOnlyForAGoodKey) {
  TfrmConfig* tool = Open();
  ASSERT_NE(tool, nullptr);
  const struct {
    int Layout, Subset;
    bool Opens;
  } cases[] = {{-1, 0, false}, {0, 0, false}, {ProfileLayout, -1, false}, {ProfileLayout, 0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Layout << "/" << c.Subset);
    Modal.clear();
    Shown.clear();
    EXPECT_EQ(tool->BuildNewLayout(c.Layout, c.Subset), c.Opens);
    EXPECT_EQ(Modal.size(), c.Opens ? 1 : 0) << Modal.join(u'|').toStdString();
    EXPECT_TRUE(Shown.filter(QStringLiteral("BuildNewLayout")).isEmpty());
  }
  Select(LayoutNode(tool, ProfileView, ProfileLayout, false));
  Modal.clear();
  tool->btnLayoutTab_Build->click();
  QApplication::processEvents();
  EXPECT_EQ(Modal, QStringList{QStringLiteral("frmLayoutBuilder|Layout Builder -  Layout(1)")});
  EXPECT_EQ(tool->tvCurrent->Selected(), tool->FindNode(ClsLayout, ProfileLayout));
  EXPECT_EQ(tool->edtLayoutTab_Name->Text(), QStringLiteral("Layout(1)")) << "the page is filled again";
  EXPECT_TRUE(tool->UpdateMode()) << "the builder locked the layout class, and the tool follows that lock";
}

TEST_F(IdtLayoutPagesTest, Screenshot) {
  TfrmConfig* tool = Open();
  ASSERT_NE(tool, nullptr);
  tool->resize(1000, 640);
  TTreeNode* layout = LayoutNode(tool, GroupView, TabLayout, true);
  for (TTreeNode* n = layout ? layout->Parent() : nullptr; n; n = n->Parent()) n->SetExpanded(true);
  Select(layout);
  QApplication::processEvents();
  EXPECT_TRUE(tool->grab().save(ScreenshotPath(QStringLiteral("idt-layout-page.png"))));
}

}  // namespace

namespace {

// Last Modified reads on every page as in the other tools: the user's short
// date with the year in full, then the time unless it is midnight.
TEST_F(IdtLayoutPagesTest, LastModifiedReadsOnEveryPageAsInTheOtherTools) {
  constexpr double Midnight = 46372, Evening = Midnight + (19 * 3600 + 15 * 60 + 31) / 86400.0;  // 16 Dec 2026
  constexpr int ProfileManager = 2, FirstTab = 1, OtherView = 1;
  ExecOnDb(FServer->DbFile(),
           QStringLiteral("INSERT INTO object_values(class_key, object_key, attr, value) VALUES"
                          " (%1, %2, %3, %9), (%1, %4, %3, %10), (%5, %6, %7, %9), (%8, 1, 1193, %9),"
                          " (%11, %12, 1181, %10);")
               .arg(ClsView).arg(ProfileView).arg(f::ViewLastModified).arg(OtherView)
               .arg(ClsManager).arg(ProfileManager).arg(f::MgrLastModified).arg(ClsTab)
               .arg(Evening, 0, 'g', 17).arg(Midnight, 0, 'g', 17).arg(ClsLayout).arg(ProfileLayout)
               .toStdString()
               .c_str());
  TfrmConfig* tool = Open();
  ASSERT_NE(tool, nullptr);
  TTreeNode* groupView = tool->FindNode(ClsView, GroupView);
  ASSERT_NE(groupView, nullptr);
  groupView->SetExpanded(true);
  Child(groupView, QStringLiteral("Tab Section"))->SetExpanded(true);
  QApplication::processEvents();

  const struct {
    const char* Page;
    std::function<TTreeNode*()> Node;
    TQvEdit* Field;
    const char* Shown;
  } cases[] = {
      {"view", [&] { return tool->FindNode(ClsView, ProfileView); }, tool->edtViewTab_LastMod, "16/12/2026 19:15:31"},
      {"view at midnight", [&] { return tool->FindNode(ClsView, OtherView); }, tool->edtViewTab_LastMod,
       "16/12/2026"},
      {"detail section",
       [&] { return Child(tool->FindNode(ClsView, ProfileView), QStringLiteral("Detail Section")); },
       tool->edtDetailTab_LastMod, "16/12/2026 19:15:31"},
      {"tab", [&] { return tool->FindNode(ClsTab, FirstTab); }, tool->edtTabsTab_LastMod, "16/12/2026 19:15:31"},
      {"layout at midnight", [&] { return LayoutNode(tool, ProfileView, ProfileLayout, false); },
       tool->edtLayoutTab_LastMod, "16/12/2026"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Page);
    Select(c.Node());
    EXPECT_EQ(c.Field->Text().toStdString(), c.Shown);
  }
  // Another user's short date: month first.
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  Select(tool->FindNode(ClsView, OtherView));
  Select(tool->FindNode(ClsView, ProfileView));
  EXPECT_EQ(tool->edtViewTab_LastMod->Text().toStdString(), "12/16/2026 19:15:31");
}

}  // namespace

// Refresh with a pending edit, then Save: the window shows the edit after Refresh (the page and the tree
// node), and another session reads back exactly that. Slips: Refresh reading the stored name over the
// pending one (shown lost, yet saved), or the page showing it while the object lost it (shown, yet not saved).
TEST_F(IdtLayoutPagesTest, RefreshWithAPendingEditThenSaveStoresWhatTheWindowShows) {
  TfrmConfig* tool = Open();
  ASSERT_NE(tool, nullptr);
  Select(LayoutNode(tool, ProfileView, ProfileLayout, false));
  Lock(tool);
  ASSERT_NE(tool->FindNode(ClsLayout, ProfileLayout), nullptr);
  TypeAndLeave(tool, tool->edtLayoutTab_Name, QStringLiteral("Pending Layout"));
  ASSERT_EQ(Str(ClsLayout, ProfileLayout, f::LayoutName), QStringLiteral("Pending Layout"));
  Window->btnRefresh->click();
  Activate(tool);
  TTreeNode* node = tool->FindNode(ClsLayout, ProfileLayout);
  ASSERT_NE(node, nullptr);
  Select(node);
  const QString shownName = tool->edtLayoutTab_Name->Text();
  EXPECT_EQ(shownName, QStringLiteral("Pending Layout"));
  EXPECT_EQ(node->Text(), shownName);
  EXPECT_TRUE(tool->UpdateMode()) << "Refresh keeps the lock and the edit";
  Window->btnCommit->click();
  Activate(tool);
  EXPECT_FALSE(tool->UpdateMode()) << Shown.join(u'|').toStdString();
  EXPECT_EQ(ServerLayout(ProfileLayout), shownName.toStdString() + "/1");
}
