// The Interface Design Tool's commands that change several objects, as rows
// of the table of such commands, on the starter screen configuration: view 3
// "AuditGroupView" (detail section manager 3 with toolbar 2 and buttons 4 and
// 5; tabs 1-3 with managers 4-6, tab 1's manager with layout 4, its group 11
// and toolbar 3 with button 6; list column 1), view 2 "AuditProfileView"
// (manager 2, layouts 1 and 2, layout 1 with groups 1-8) and the main frame's
// toolbar 1 with buttons 1-3; view 2's list columns 48000-48003 at positions
// 1 to 4.
#include <QApplication>
#include <algorithm>
#include <map>

#include "src/comp/DunmoreStringGrid.h"
#include "src/comp/QvStdCtrls.h"
#include "src/data/RDataMan.h"
#include "src/data/RInterfaceDesign.h"
#include "src/tools/interface/IdtConfigTool.h"
#include "support/ServerFixture.h"
#include "support/WireSession.h"
#include "toolkit/commands/CommandTable.h"

namespace {

using namespace idt;
namespace f = idt::fact;

constexpr int GroupView = 3, GroupManager = 3, ProfileView = 2, ProfileManager = 2, ProfileLayout = 1,
              MainToolbar = 1;
constexpr int GroupName = 759, GroupObsoleteDate = 763, ButtonObsoleteDate = 698, ColumnObsoleteDate = 712;
constexpr int FirstProfileColumn = 48000, LastProfileColumn = 48003;

TfrmConfig* Idt(TfrmBaseMaint* tool) { return dynamic_cast<TfrmConfig*>(tool); }

TTreeNode* Child(TTreeNode* parent, const QString& text) {
  for (int i = 0; parent && i < parent->Count(); ++i)
    if (parent->Item(i)->Text() == text) return parent->Item(i);
  return nullptr;
}

// Selects an object's node in the Current tree, opening the view's section that holds it.
void SelectNode(TfrmConfig* tool, int view, const char* section, int classKey, int key) {
  tool->pgcListView->SetActivePage(tool->tsCurrent);
  QApplication::processEvents();
  TTreeNode* node = tool->FindNode(classKey, key);
  if (!node && section) {
    TTreeNode* owner = Child(tool->FindNode(ClsView, view), QString::fromLatin1(section));
    ASSERT_NE(owner, nullptr) << section;
    owner->SetExpanded(true);
    QApplication::processEvents();
    node = tool->FindNode(classKey, key);
  }
  ASSERT_NE(node, nullptr) << classKey << '/' << key;
  tool->tvCurrent->SetSelected(node);
  QApplication::processEvents();
}

void ShowPage(TfrmConfig* tool, int page) {
  tool->pgcDetail->SetActivePage(tool->Pages[page]);
  QApplication::processEvents();
}

// Undo with an obsolete object (a layout, a view) selected on the Obsolete page: the way back to a command
// that took it along.
void UndoOnObsolete(TfrmBaseMaint* window, int classKey, int key) {
  TfrmConfig* tool = Idt(window);
  tool->pgcListView->SetActivePage(tool->tsObsolete);
  QApplication::processEvents();
  TTreeNode* node = tool->FindNode(classKey, key);
  ASSERT_NE(node, nullptr) << classKey << '/' << key << " on the Obsolete page";
  ASSERT_EQ(node->TreeView(), tool->tvObsolete);
  tool->tvObsolete->SetSelected(node);
  QApplication::processEvents();
  UndoInTable(tool);
  EXPECT_FALSE(GetDataMan()->IsObsolete(classKey, key));
  EXPECT_NE(tool->FindNode(classKey, key), nullptr) << "shown in the Current tree again";
}

// A manager's objects that Make Obsolete takes along: its layouts and their groups, its toolbar and buttons.
void AddManager(std::vector<TRObjRef>& objects, int manager) {
  TRDataMan* dm = GetDataMan();
  if (manager <= 0) return;
  dm->GetAllFull(ClsToolbar);
  dm->GetAllFull(ClsButton);
  for (int layout : LayoutsOf(manager)) {
    for (int group : GroupsOf(layout, false)) objects.emplace_back(ClsGroup, group);
    objects.emplace_back(ClsLayout, layout);
  }
  objects.emplace_back(ClsManager, manager);
  if (const int toolbar = dm->GetObjRefKey(ClsManager, manager, f::MgrToolbar); toolbar > 0) {
    for (int button : ChildrenOf(ClsButton, f::BtnToolbar, toolbar)) objects.emplace_back(ClsButton, button);
    objects.emplace_back(ClsToolbar, toolbar);
  }
}

// The view's tabs as another session reads them: each with its obsolete date, in position order.
std::string StoredTabs(const CorvexServer& server, const QList<int>& tabs) {
  std::vector<std::pair<int, std::string>> shown;
  std::string text;
  for (int tab : tabs) {
    auto values = WireSession::ReadFactsElsewhere(server, "reader", ClsTab, tab, {f::TabPosition, f::TabObsoleteDate});
    const int position = values.count(f::TabPosition) ? std::stoi(values[f::TabPosition]) : 0;
    shown.emplace_back(position, std::to_string(tab) + " obsolete " + values[f::TabObsoleteDate]);
  }
  std::stable_sort(shown.begin(), shown.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [position, tab] : shown) text += (position > 0 ? "" : "(out) ") + tab + '\n';
  return text;
}

std::vector<TRObjRef> ViewCascade() {
  std::vector<TRObjRef> objects;
  AddManager(objects, GroupManager);
  for (int tab : TabsInOrder(GroupView)) {
    AddManager(objects, GetDataMan()->GetObjRefKey(ClsTab, tab, f::TabManager));
    objects.emplace_back(ClsTab, tab);
  }
  for (int column : ChildrenOf(ClsColumn, f::ColView, GroupView)) objects.emplace_back(ClsColumn, column);
  objects.emplace_back(ClsView, GroupView);
  return objects;
}

std::vector<TRObjRef> TabCascade() {
  std::vector<TRObjRef> objects;
  const QList<int> tabs = TabsInOrder(GroupView);
  if (tabs.isEmpty()) return objects;
  AddManager(objects, GetDataMan()->GetObjRefKey(ClsTab, tabs.first(), f::TabManager));
  for (int tab : tabs) objects.emplace_back(ClsTab, tab);
  objects.emplace_back(ClsView, GroupView);
  return objects;
}

// Selects a section node of a view ("List Section", "Tab Section") and shows its page.
void SelectSection(TfrmConfig* tool, int view, const char* section, int page) {
  tool->pgcListView->SetActivePage(tool->tsCurrent);
  QApplication::processEvents();
  TTreeNode* viewNode = tool->FindNode(ClsView, view);
  ASSERT_NE(viewNode, nullptr);
  viewNode->SetExpanded(true);
  QApplication::processEvents();
  TTreeNode* node = Child(tool->FindNode(ClsView, view), QString::fromLatin1(section));
  ASSERT_NE(node, nullptr) << section;
  tool->tvCurrent->SetSelected(node);
  QApplication::processEvents();
  ShowPage(tool, page);
}

// The main frame's toolbar on the Toolbar page, its first button's row current.
void SelectMainToolbar(TfrmBaseMaint* w) {
  TfrmConfig* tool = Idt(w);
  tool->pgcListView->SetActivePage(tool->tsCurrent);
  TTreeNode* mainFrame = tool->tvCurrent->Items().GetFirstNode()->GetNextSibling();
  ASSERT_NE(mainFrame, nullptr);
  tool->tvCurrent->SetSelected(mainFrame);
  QApplication::processEvents();
  ShowPage(tool, TfrmConfig::pgToolbar);
  tool->grdToolbar->FocusCell(tool->grdToolbar->FixedCols(), 1);
  QApplication::processEvents();
  ASSERT_EQ(tool->grdToolbar->Row(), 1);
}

std::vector<TRObjRef> ProfileColumns(int from) {
  std::vector<TRObjRef> objects{{ClsView, ProfileView}};
  for (int column = from; column <= LastProfileColumn; ++column) objects.emplace_back(ClsColumn, column);
  return objects;
}

std::string StoredProfileColumns(const CorvexServer& server) {
  std::string text;
  for (int column = FirstProfileColumn; column <= LastProfileColumn; ++column)
    text += StoredFacts(server, ClsColumn, column, {f::ColPosition, ColumnObsoleteDate});
  return text;
}

// The tool's New with a section of a view (or a node in it) selected in the
// focused tree: a new layout in the section's manager, a new tab in the view.
// Answers the new object, found as the one made that the tree shows selected.
std::function<TRObjRef(TfrmBaseMaint*)> NewInSection(int view, const char* section, int classKey) {
  return [=](TfrmBaseMaint* w) {
    TfrmConfig* tool = Idt(w);
    TTreeNode* viewNode = tool->FindNode(ClsView, view);
    EXPECT_NE(viewNode, nullptr);
    if (!viewNode) return TRObjRef{0, 0};
    viewNode->SetExpanded(true);
    QApplication::processEvents();
    TTreeNode* node = Child(viewNode, QString::fromLatin1(section));
    EXPECT_NE(node, nullptr) << section;
    if (!node) return TRObjRef{0, 0};
    tool->pgcListView->SetActivePage(tool->tsCurrent);
    tool->tvCurrent->SetSelected(node);
    tool->tvCurrent->setFocus();
    QApplication::processEvents();
    return MadeBy(classKey, [&] {
      tool->New();
      QApplication::processEvents();
    });
  };
}

// A tab of the user's own behind the view's tabs, made as the tool makes one
// once its dialog has given the tab's class.
TRObjRef TabOfTheUser(TfrmBaseMaint* w) {
  EXPECT_TRUE(Idt(w)->StartUpdate(ClsTab, NewObjectKey));
  EXPECT_TRUE(Idt(w)->StartUpdate(ClsManager, NewObjectKey));
  const int tab = NewTab(GroupView, {});
  EXPECT_GT(tab, 0);
  TRDataMan* dm = GetDataMan();
  const int viewClass = dm->GetObjRefKey(ClsView, GroupView, f::ViewClass);
  dm->SetObjVal(ClsTab, tab, f::TabPosition, 9, {});
  dm->SetObjVal(ClsTab, tab, f::TabClass, viewClass, {});
  dm->SetObjVal(ClsManager, dm->GetObjRefKey(ClsTab, tab, f::TabManager), f::MgrClass, viewClass, {});
  Idt(w)->RebuildConfigTree();
  return TRObjRef{ClsTab, tab};
}

// Each row starts from the starter screens.
const TCommandRows rows({
    {"Interface_MakeTabObsolete", RegisterInterfaceDesignTool, TfrmConfig::ToolClass, TabCascade,
     [] { return TRObjRef{ClsTab, TabsInOrder(GroupView).last()}; },
     [](TfrmBaseMaint* w) {
       ASSERT_NO_FATAL_FAILURE(SelectNode(Idt(w), GroupView, "Tab Section", ClsTab, 1));
       ShowPage(Idt(w), TfrmConfig::pgTabs);
     },
     [](TfrmBaseMaint* w) { Idt(w)->MakeObsolete(); },
     [](const CorvexServer& server) {
       return StoredFacts(server, ClsManager, 4, {f::MgrObsoleteDate}) +
              StoredFacts(server, ClsLayout, 4, {f::LayoutObsoleteDate}) +
              StoredFacts(server, ClsButton, 6, {ButtonObsoleteDate}) +
              StoredFacts(server, ClsView, GroupView, {f::ViewTabs}) + StoredTabs(server, {1, 2, 3});
     },
     // Undo on the tab after it, which moved up a place.
     [](TfrmBaseMaint* w) {
       ASSERT_NO_FATAL_FAILURE(SelectNode(Idt(w), GroupView, "Tab Section", ClsTab, 2));
       ShowPage(Idt(w), TfrmConfig::pgTabs);
       UndoInTable(Idt(w));
     }},

    {"Interface_MakeViewObsolete", RegisterInterfaceDesignTool, TfrmConfig::ToolClass, ViewCascade,
     [] { return TRObjRef{ClsTab, TabsInOrder(GroupView).last()}; },
     [](TfrmBaseMaint* w) {
       ASSERT_NO_FATAL_FAILURE(SelectNode(Idt(w), GroupView, nullptr, ClsView, GroupView));
       ShowPage(Idt(w), TfrmConfig::pgView);
     },
     [](TfrmBaseMaint* w) { Idt(w)->MakeObsolete(); },
     [](const CorvexServer& server) {
       std::string text = StoredFacts(server, ClsView, GroupView, {f::ViewObsoleteDate, f::ViewTabs}) +
                          StoredFacts(server, ClsManager, GroupManager, {f::MgrObsoleteDate}) +
                          StoredFacts(server, ClsLayout, 4, {f::LayoutObsoleteDate}) +
                          StoredFacts(server, ClsGroup, 11, {GroupObsoleteDate}) +
                          StoredFacts(server, ClsColumn, 1, {ColumnObsoleteDate});
       for (int button : {4, 5, 6}) text += StoredFacts(server, ClsButton, button, {ButtonObsoleteDate});
       return text + StoredTabs(server, {1, 2, 3});
     },
     [](TfrmBaseMaint* w) { UndoOnObsolete(w, ClsView, GroupView); }},

    {"Interface_MakeLayoutObsolete", RegisterInterfaceDesignTool, TfrmConfig::ToolClass,
     [] {
       std::vector<TRObjRef> objects;
       for (int group : GroupsOf(ProfileLayout, false)) objects.emplace_back(ClsGroup, group);
       objects.emplace_back(ClsLayout, ProfileLayout);
       objects.emplace_back(ClsManager, ProfileManager);
       return objects;
     },
     [] { return TRObjRef{ClsManager, ProfileManager}; },
     [](TfrmBaseMaint* w) {
       ASSERT_NO_FATAL_FAILURE(SelectNode(Idt(w), ProfileView, "Detail Section", ClsLayout, ProfileLayout));
       ShowPage(Idt(w), TfrmConfig::pgLayout);
     },
     [](TfrmBaseMaint* w) { Idt(w)->MakeObsolete(); },
     [](const CorvexServer& server) {
       std::string text = StoredFacts(server, ClsManager, ProfileManager, {f::MgrDefaultLayout, f::MgrLayouts}) +
                          StoredFacts(server, ClsLayout, ProfileLayout, {f::LayoutObsoleteDate});
       for (int group = 1; group <= 8; ++group) text += StoredFacts(server, ClsGroup, group, {GroupObsoleteDate});
       return text;
     },
     [](TfrmBaseMaint* w) { UndoOnObsolete(w, ClsLayout, ProfileLayout); }, {},
     // A group of the user's own in the layout, which the command makes obsolete with the others.
     [](TfrmBaseMaint*) {
       TRDataMan* dm = GetDataMan();
       const int group = dm->NewObject(ClsGroup);
       EXPECT_GT(group, 0);
       dm->SetObjVal(ClsGroup, group, f::GroupLayout, ProfileLayout, {});
       dm->SetObjVal(ClsGroup, group, f::GroupTemplate, dm->GetObjRefKey(ClsGroup, 1, f::GroupTemplate), {});
       dm->SetObjVal(ClsGroup, group, f::GroupPosition, 9, {});
       dm->SetObjVal(ClsGroup, group, GroupName, 0, QStringLiteral("Group of mine"));
       return TRObjRef{ClsGroup, group};
     }},

    {"Interface_RemoveOperation", RegisterInterfaceDesignTool, TfrmConfig::ToolClass,
     [] { return std::vector<TRObjRef>{{ClsButton, 1}, {ClsButton, 2}, {ClsButton, 3}}; },
     [] { return TRObjRef{ClsButton, 3}; }, SelectMainToolbar,
     [](TfrmBaseMaint* w) { Idt(w)->RemoveOperation(false); },
     [](const CorvexServer& server) {
       std::string text;
       for (int button : {1, 2, 3}) text += StoredFacts(server, ClsButton, button, {f::BtnPosition, ButtonObsoleteDate});
       return text;
     }},

    {"Interface_RestoreLayout", RegisterInterfaceDesignTool, TfrmConfig::ToolClass,
     [] { return std::vector<TRObjRef>{{ClsLayout, 3}, {ClsManager, ProfileManager}}; },
     [] { return TRObjRef{ClsManager, ProfileManager}; },
     [](TfrmBaseMaint* w) {
       TfrmConfig* tool = Idt(w);
       tool->pgcListView->SetActivePage(tool->tsObsolete);
       QApplication::processEvents();
       TTreeNode* node = tool->FindNode(ClsLayout, 3);
       ASSERT_NE(node, nullptr);
       tool->tvObsolete->SetSelected(node);
       QApplication::processEvents();
     },
     [](TfrmBaseMaint* w) { Idt(w)->Restore(); },
     [](const CorvexServer& server) {
       return StoredFacts(server, ClsManager, ProfileManager, {f::MgrDefaultLayout, f::MgrLayouts}) +
              StoredFacts(server, ClsLayout, 3, {f::LayoutObsoleteDate});
     },
     // The restored layout shows in the Current tree, selected there.
     [](TfrmBaseMaint* w) {
       TfrmConfig* tool = Idt(w);
       ASSERT_NO_FATAL_FAILURE(SelectNode(tool, ProfileView, "Detail Section", ClsLayout, 3));
       UndoInTable(tool);
     }},

    // The second column goes; the two behind it move down a place, the last locked last.
    {"Interface_MakeListColumnObsolete", RegisterInterfaceDesignTool, TfrmConfig::ToolClass,
     [] { return ProfileColumns(FirstProfileColumn + 1); },
     [] { return TRObjRef{ClsColumn, LastProfileColumn}; },
     [](TfrmBaseMaint* w) {
       TfrmConfig* tool = Idt(w);
       ASSERT_NO_FATAL_FAILURE(SelectSection(tool, ProfileView, "List Section", TfrmConfig::pgList));
       ASSERT_EQ(tool->lstListTabObjName->Count(), 4);
       tool->lstListTabObjName->SetItemIndex(1);
       ASSERT_EQ(int(tool->lstListTabObjName->Objects(1)), FirstProfileColumn + 1);
     },
     [](TfrmBaseMaint* w) { Idt(w)->MakeObsolete(); }, StoredProfileColumns,
     // Undo on the column that moved down into the second place.
     [](TfrmBaseMaint* w) {
       TfrmConfig* tool = Idt(w);
       ASSERT_EQ(int(tool->grdListTab->Objects(2, 0)), FirstProfileColumn + 2);
       tool->grdListTab->FocusCell(2, 1);
       QApplication::processEvents();
       UndoInTable(tool);
     }},

    // The first column's heading dragged to the end: every column moves.
    {"Interface_MoveListColumn", RegisterInterfaceDesignTool, TfrmConfig::ToolClass,
     [] { return ProfileColumns(FirstProfileColumn); },
     [] { return TRObjRef{ClsColumn, LastProfileColumn}; },
     [](TfrmBaseMaint* w) {
       ASSERT_NO_FATAL_FAILURE(SelectSection(Idt(w), ProfileView, "List Section", TfrmConfig::pgList));
     },
     [](TfrmBaseMaint* w) { Idt(w)->grdListTabColumnMoved(1, 4); }, StoredProfileColumns},

    // The last row of the tabs grid dragged to the top: the tabs before it move down a place.
    {"Interface_MoveTab", RegisterInterfaceDesignTool, TfrmConfig::ToolClass,
     [] {
       std::vector<TRObjRef> objects;
       for (int tab : TabsInOrder(GroupView)) objects.emplace_back(ClsTab, tab);
       return objects;
     },
     [] { return TRObjRef{ClsTab, TabsInOrder(GroupView).last()}; },
     [](TfrmBaseMaint* w) {
       ASSERT_NO_FATAL_FAILURE(SelectSection(Idt(w), GroupView, "Tab Section", TfrmConfig::pgTabs));
     },
     [](TfrmBaseMaint* w) { Idt(w)->grdTabsGridRowMoved(3, 1); },
     [](const CorvexServer& server) { return StoredTabs(server, {1, 2, 3}); },
     // Undo on the tab the move moved.
     [](TfrmBaseMaint* w) {
       ASSERT_NO_FATAL_FAILURE(SelectNode(Idt(w), GroupView, "Tab Section", ClsTab, 3));
       ShowPage(Idt(w), TfrmConfig::pgTabs);
       UndoInTable(Idt(w));
     }, {},
     // A tab of the user's own behind the others, which the move numbers again with them.
     TabOfTheUser},

    // The main toolbar's first button dragged to the end: the two behind it move up a place.
    {"Interface_MoveToolbarButton", RegisterInterfaceDesignTool, TfrmConfig::ToolClass,
     [] { return std::vector<TRObjRef>{{ClsButton, 1}, {ClsButton, 2}, {ClsButton, 3}}; },
     [] { return TRObjRef{ClsButton, 3}; }, SelectMainToolbar,
     [](TfrmBaseMaint* w) { Idt(w)->grdToolbarRowMoved(1, 3); },
     [](const CorvexServer& server) {
       std::string text;
       for (int button : {1, 2, 3}) text += StoredFacts(server, ClsButton, button, {f::BtnPosition});
       return text;
     }},
});

}  // namespace

// The "later work" case's new object: where the command changes a list, one
// is made in it: a layout by the tool's New, a tab as the tool makes one (its
// New asks for the tab's class in a dialog first).
namespace {
const bool laterMade = [] {
  const std::string places = "changes no list fact: each of its objects names its owner and its place itself";
  for (TCommandRow& row : CommandRows()) {
    if (row.Name == "Interface_MakeTabObsolete") {
      row.MakeLater = TabOfTheUser;
      row.LaterList = StoredList(GroupView, f::ViewTabs, ClsTab);
    } else if (row.Name == "Interface_MakeLayoutObsolete") {
      row.MakeLater = NewInSection(ProfileView, "Detail Section", ClsLayout);
      row.LaterList = StoredList(ProfileManager, f::MgrLayouts, ClsLayout);
    } else if (row.Name == "Interface_MakeViewObsolete") {
      row.NoLaterMade = "the view goes obsolete with every list it changes: the tool makes nothing new in it";
    } else if (row.Name == "Interface_RestoreLayout") {
      row.NoLaterMade = "the layout stayed in its manager's list while obsolete: the command writes no list";
    } else if (row.Name.rfind("Interface_", 0) == 0) {
      row.NoLaterMade = places;
    }
  }
  return true;
}();
}  // namespace
