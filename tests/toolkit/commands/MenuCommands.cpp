// The Menu Tool's commands that change several objects, on the starter menus
// (server/seed/seed_menu.cpp): main menu File 101 (New 102, Exit 103, Tools
// 104 (Reload 105, About Tools 106)), Help 107 (About 108), the obsolete Old
// 109, which runs operation 48602 as About does; complex search
// Search 110 (New Search 111, Run 112, Close 113); Run runs operation 48605,
// which no other item runs.
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/vcl/StdCtrls.h"
#include "src/data/RDataMan.h"
#include "src/data/kinds/RAdminListMenu.h"
#include "src/tools/menu/MenuFrames.h"
#include "src/tools/menu/QvaFrmMenu.h"
#include "support/ServerFixture.h"
#include "support/WireSession.h"
#include "toolkit/commands/CommandTable.h"
#include "toolkit/commands/StarterChanges.h"

namespace {

using namespace menu;

constexpr int File = 101, New = 102, Exit = 103, Reload = 105, AboutTools = 106, Help = 107, About = 108, Old = 109,
              Search = 110, NewSearch = 111, RunItem = 112, Close = 113;
constexpr int OpAbout = 48602, OpRun = 48605;

TMenuTreeListFrame* Tree(TfrmBaseMaint* tool) {
  auto* menu = dynamic_cast<TfrmMenu*>(tool);
  return menu ? menu->TreeFrame() : nullptr;
}

// Shows the menu kind and selects the item in its Current (or Obsolete) tree, as a click does.
void Select(TfrmBaseMaint* tool, int kind, int item, bool obsolete = false) {
  auto* menu = dynamic_cast<TfrmMenu*>(tool);
  ASSERT_NE(menu, nullptr);
  menu->IconList()->List->Items(kind - 1)->SetSelected(true);
  QApplication::processEvents();
  TMenuTreeListFrame* tree = menu->TreeFrame();
  tree->pgcListView->SetActivePage(obsolete ? tree->tsObsolete : tree->tsCurrent);
  QApplication::processEvents();
  TTreeViewDrag* view = obsolete ? tree->GetObsoleteTree() : tree->GetCurrentTree();
  TTreeNode* node = TMenuTreeListFrame::FindNodeByKey(view, item);
  ASSERT_NE(node, nullptr) << item;
  view->SetSelected(node);
  QApplication::processEvents();
}

std::string Positions(const CorvexServer& server, const std::vector<int>& items) {
  std::string text;
  for (int item : items) text += StoredFacts(server, MenuClass, item, {ParentFact, SiblingPositionFact, GroupIndexFact});
  return text;
}

// The keys of the objects of a class that are not obsolete, as another session reads them.
std::string CurrentKeys(const CorvexServer& server, int classKey) {
  using W = WireSession;
  W reader;
  std::string error;
  if (!reader.Login(server, "reader", error)) return "login: " + error;
  std::vector<nqw::wire::Value> out;
  const auto in = W::Inputs("KVO_GetFactBased", {{1, W::Int(reader.SessionId)}, {2, W::Int(2)}, {3, W::Int(classKey)},
                                                 {7, W::Int(1)}, {8, W::Ints({CaptionFact})}});
  std::string keys = std::to_string(classKey) + ':';
  if (reader.Call("KVO_GetFactBased", in, &out, &error) != 0) keys += "call: " + error;
  for (size_t i = 0; out.size() > 3 && i < out.at(3).Size(); ++i) keys += ' ' + std::to_string(out.at(3).At(i).Int());
  reader.Logout();
  return keys + '\n';
}

// Run made obsolete with its operation, as the tool leaves them when saved:
// Close closed up behind it.
void RegisterWithRunObsolete() {
  RegisterMenuTool();
  SaveStarterChanges({{MenuClass, RunItem, true, {{SiblingPositionFact, 0}}},
                      {MenuClass, Close, false, {{SiblingPositionFact, 2}}},
                      {OperationClass, OpRun, true}});
}

const TCommandRows rows({
    // Answered Yes to "the operations too": Run, its operation and Close closing up behind it.
    {"Menu_ItemMadeObsoleteWithItsOperation", RegisterMenuTool, MenuClass,
     [] { return std::vector<TRObjRef>{{MenuClass, RunItem}, {MenuClass, Close}, {OperationClass, OpRun}}; },
     [] { return TRObjRef{OperationClass, OpRun}; },  // locked after the items
     [](TfrmBaseMaint* tool) { Select(tool, ComplexSearchMenu, RunItem); },
     [](TfrmBaseMaint* tool) { Tree(tool)->btnDeleteMenu->click(); },
     [](const CorvexServer& server) {
       return CurrentKeys(server, MenuClass) + CurrentKeys(server, OperationClass) + Positions(server, {Close});
     },
     [](TfrmBaseMaint* tool) {
       Select(tool, ComplexSearchMenu, RunItem, true);
       UndoInTable(tool);
     }},
    {"Menu_ItemMovedUp", RegisterMenuTool, MenuClass,
     [] { return std::vector<TRObjRef>{{MenuClass, New}, {MenuClass, Exit}}; },
     [] { return TRObjRef{MenuClass, Exit}; },
     [](TfrmBaseMaint* tool) { Select(tool, MainFormMenu, Exit); },
     [](TfrmBaseMaint* tool) { Tree(tool)->btnMoveUp->click(); },
     [](const CorvexServer& server) { return Positions(server, {New, Exit}); }},
    // New Search swaps places with Run, which is locked first.
    {"Menu_ItemMovedDown", RegisterMenuTool, MenuClass,
     [] { return std::vector<TRObjRef>{{MenuClass, RunItem}, {MenuClass, NewSearch}}; },
     [] { return TRObjRef{MenuClass, NewSearch}; },
     [](TfrmBaseMaint* tool) { Select(tool, ComplexSearchMenu, NewSearch); },
     [](TfrmBaseMaint* tool) { Tree(tool)->btnMoveDown->click(); },
     [](const CorvexServer& server) { return Positions(server, {NewSearch, RunItem}); }},
    // Old comes back as the last top-level item; its operation is current already.
    {"Menu_ObsoleteItemRestored", RegisterMenuTool, MenuClass,
     [] { return std::vector<TRObjRef>{{MenuClass, Old}}; },
     [] { return TRObjRef{MenuClass, Old}; },
     [](TfrmBaseMaint* tool) { Select(tool, MainFormMenu, Old, true); },
     [](TfrmBaseMaint* tool) { tool->ControlRecycling(); },  // the window's Obsolete/Restore
     [](const CorvexServer& server) { return CurrentKeys(server, MenuClass) + Positions(server, {Old, File, Help}); },
     [](TfrmBaseMaint* tool) {
       Select(tool, MainFormMenu, Old);
       UndoInTable(tool);
     }},
    // Run comes back last under Search, and its operation with it.
    {"Menu_ObsoleteItemRestoredWithItsOperation", RegisterWithRunObsolete, MenuClass,
     [] { return std::vector<TRObjRef>{{MenuClass, RunItem}, {OperationClass, OpRun}}; },
     [] { return TRObjRef{OperationClass, OpRun}; },  // locked after the item
     [](TfrmBaseMaint* tool) { Select(tool, ComplexSearchMenu, RunItem, true); },
     [](TfrmBaseMaint* tool) { tool->ControlRecycling(); },
     [](const CorvexServer& server) {
       return CurrentKeys(server, MenuClass) + CurrentKeys(server, OperationClass) + Positions(server, {RunItem, Close});
     },
     [](TfrmBaseMaint* tool) {
       Select(tool, ComplexSearchMenu, RunItem);
       UndoInTable(tool);
     }},
    // Reload dropped on Help: About Tools closes up behind it.
    {"Menu_ItemDroppedUnderAnotherItem", RegisterMenuTool, MenuClass,
     [] { return std::vector<TRObjRef>{{MenuClass, Reload}, {MenuClass, Help}, {MenuClass, AboutTools}}; },
     [] { return TRObjRef{MenuClass, AboutTools}; },
     [](TfrmBaseMaint* tool) { Select(tool, MainFormMenu, Reload); },
     [](TfrmBaseMaint* tool) {
       TTreeViewDrag* main = Tree(tool)->tvMainCurrent;
       main->SetIgnoreDragDrop(false);
       const QPoint onHelp = main->visualItemRect(TMenuTreeListFrame::FindNodeByKey(main, Help)).center();
       Tree(tool)->tvMenuDragDrop(main, main, onHelp.x(), onHelp.y());
     },
     [](const CorvexServer& server) { return Positions(server, {Reload, AboutTools}); }},
});

}  // namespace

// The "later work" case's new object: a new item among the children the
// command changed (of a parent, or the top level), made with the tool's New
// Menu button beside one of them. New only locks the parent: the new item is
// no command's, and stays when the command is undone. Undo is on the
// command's item, selected again (New selects the new one).
namespace {

std::function<TRObjRef(TfrmBaseMaint*)> NewItemBeside(int kind, int sibling) {
  return [=](TfrmBaseMaint* tool) {
    Select(tool, kind, sibling);
    const TRObjRef item = MadeBy(MenuClass, [&] {
      Tree(tool)->btnNewMenu->click();
      QApplication::processEvents();
      if (auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget())) QTest::keyClick(editor, Qt::Key_Escape);
    });
    // The operation it runs, as the operation list of its details writes it: Save asks for one.
    if (item.first) {
      EXPECT_TRUE(GetDataMan()->SetObjVal(MenuClass, item.second, OperationFact, OpAbout, {}));
    }
    return item;
  };
}

std::function<void(TfrmBaseMaint*)> UndoOn(int kind, int item) {
  return [=](TfrmBaseMaint* tool) {
    Select(tool, kind, item);
    UndoInTable(tool);
  };
}

const bool laterMade = [] {
  for (TCommandRow& row : CommandRows()) {
    int kind = 0, sibling = 0, parent = 0;
    if (row.Name == "Menu_ItemMadeObsoleteWithItsOperation" || row.Name == "Menu_ItemMovedDown" ||
        row.Name == "Menu_ObsoleteItemRestoredWithItsOperation")
      kind = ComplexSearchMenu, sibling = NewSearch, parent = Search;
    if (row.Name == "Menu_ItemMovedUp") kind = MainFormMenu, sibling = New, parent = File;
    if (row.Name == "Menu_ObsoleteItemRestored") kind = MainFormMenu, sibling = File, parent = 0;
    if (row.Name == "Menu_ItemDroppedUnderAnotherItem") kind = MainFormMenu, sibling = About, parent = Help;
    if (!kind) continue;
    row.MakeLater = NewItemBeside(kind, sibling);
    row.LaterList = StoredMembers(MenuClass, ParentFact, parent);
    if (row.Name == "Menu_ItemMovedUp") row.Undo = UndoOn(MainFormMenu, Exit);
    if (row.Name == "Menu_ItemMovedDown") row.Undo = UndoOn(ComplexSearchMenu, NewSearch);
    if (row.Name == "Menu_ItemDroppedUnderAnotherItem") row.Undo = UndoOn(MainFormMenu, Reload);
  }
  return true;
}();

// A move adds no category; with one chosen, the move and its Undo leave every
// fact of the items as it was (the later-work case compares them all).
const bool withADefaultCategory = (AddWithADefaultCategory("Menu_ItemMovedUp"), true);

}  // namespace
