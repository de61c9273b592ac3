// The Interface Design Tool's commands: New per node kind and page, Make
// Obsolete with its cascades, Restore, Undo (with the deletion of objects made
// since the last commit), the checks before leaving a node and before the
// commit, and the display order of a view's tabs.
#include <QApplication>
#include <utility>
#include <vector>

#include "platform/vcl/Dialogs.h"
#include "src/comp/DunmoreStringGrid.h"
#include "src/comp/QvStdCtrls.h"
#include "src/data/RDataMan.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/shared/global/QvgMsgFunctions.h"
#include "src/shared/global/QvgTrace.h"
#include "src/toolkit/QvaCategories.h"
#include "src/toolkit/ToolHost.h"
#include "src/tools/interface/IdtConfigTool.h"
#include "src/tools/interface/IdtPageSupport.h"
#include "src/tools/interface/IdtPickers.h"
#include "src/tools/interface/IdtRules.h"

using namespace idt;
using namespace idtpage;

namespace {

constexpr int MsgNoObjectClass = 40412, MsgNoAssocClass = 40414, MsgNoViewReference = 41729,
              MsgNoTreeSubset = 41559, MsgNoNodeText = 40417;
constexpr int ParamOperationName = 226, ParamNodeText = 48;

bool Absent(int c, int o) { return o <= 0 || o == NullKey || DM()->ObjNotFound(c, o); }

// The 1-based type of an operation among the standard names, compared exactly; 0 when it is none of them.
int ExactOperationType(const QString& name) {
  for (size_t i = 0; i < StandardOperationNames.size(); ++i)
    if (name == QLatin1String(StandardOperationNames[i])) return int(i) + 1;
  return 0;
}

QString WrappedDefaultCategory() { return DefaultCategory.isEmpty() ? QString() : WrapCategoryDelimiters(DefaultCategory); }

}  // namespace

// ---- New

void TfrmConfig::New() {
  TraceScope trace("New", ContextOf(this));
  TfrmMaint::New();
  if (!ValidateChanges()) {
    ShowValidationError();
    return;
  }
  TRConfigNode* r = CurrentRecord();
  const int page = ActiveDetailPage();
  if (IsTreeFocused() && page != pgList && page != pgConfig && page != pgToolbar) {
    if (!r) return;
    switch (r->Kind) {
      case nkViews: NewViewCommand(false); break;
      case nkSummaryViews: NewViewCommand(true); break;
      case nkTabSection: NewTabCommand(*r); break;
      case nkDetailSection: case nkLayout: case nkTab: case nkTabLayout: NewLayoutCommand(*r); break;
      case nkListSection: case nkDetailToolbar: case nkView: case nkSummaryView: case nkToolbars: break;
      default: ShowErrorMessage(QStringLiteral("Node Level Error : Case Else Statement for New Node encountered"));
    }
    return;
  }
  if (page < 0 || !Pages[page]->isEnabled() || !r) return;
  if (page == pgView) NewViewCommand(r->Kind != nkViews);
  else if (page == pgToolbar) NewToolbarOperation();
  else if (page == pgList) NewListColumnCommand(*r);
}

void TfrmConfig::NewListColumnCommand(const TRConfigNode& r) {
  TraceScope trace("NewListColumnCommand", ContextOf(this));
  const int view = r.ViewKey;
  if (view <= 0 || !FEditMode) return;
  int factKey = 0;
  {
    TfrmSelection picker(this);
    picker.FillFacts(DM()->GetObjRefKey(ClsView, view, fact::ViewClass), view);
    if (picker.ShowModal() == mrOk) factKey = picker.GetSelectedFact();
  }
  // The view is locked only for a fact chosen: a picker left with Esc leaves nothing held.
  if (factKey > 0 && StartUpdate(ClsView, view) && StartUpdate(ClsColumn, NewObjectKey))
    idt::NewListColumn(view, factKey);
  ShowDetails();
}

void TfrmConfig::DeleteListColumnCommand() {
  TraceScope trace("DeleteListColumnCommand", ContextOf(this));
  if (!FEditMode) {
    ShowErrorMessage(QStringLiteral("The List column cannot be deleted as the Config class is not locked."));
    return;
  }
  const int line = lstListTabObjName->ItemIndex();
  if (line < 0) {
    ShowErrorMessage(QStringLiteral("Error : No column has been selected."));
    return;
  }
  TRDataMan* dm = DM();
  const int column = static_cast<int>(lstListTabObjName->Objects(line));
  const int view = dm->GetObjRefKey(ClsColumn, column, fact::ColView);
  const int position = dm->GetObjIntVal(ClsColumn, column, fact::ColPosition);
  // The column and every one after it are locked before anything changes (the
  // view first: a column's lock takes its view's).
  QList<int> after;
  for (int c : ChildrenOf(ClsColumn, fact::ColView, view))
    if (c != column && dm->GetObjIntVal(ClsColumn, c, fact::ColPosition) > position) after.append(c);
  TRCommandStep step = CommandStep();
  step.Add(ClsView, view).Add(ClsColumn, column).Add(ClsColumn, after);
  if (!step.LockAll()) {
    ShowDetails();
    return;
  }
  for (int c : after) dm->SetObjVal(ClsColumn, c, fact::ColPosition, dm->GetObjIntVal(ClsColumn, c, fact::ColPosition) - 1, {});
  if (dm->IsCreated(ClsColumn, column)) {
    dm->UnlockObject(ClsColumn, column);
    dm->DeleteObject(ClsColumn, column);
  } else {
    dm->SetObjVal(ClsColumn, column, fact::ColPosition, 0, {});
    dm->SetObsolete(ClsColumn, column, true);
  }
  ShowDetails();
}

void TfrmConfig::SelectObjectNode(int classKey, int objKey) {
  TTreeNode* node = FTree->FindNode(classKey, objKey);
  // Sections fill when first opened: open the path the rebuild kept.
  for (TTreeNode* n = tvCurrent->Selected(); !node && n; n = n->Parent()) {
    n->SetExpanded(true);
    FTree->Expand(n);
    node = FTree->FindNode(classKey, objKey);
  }
  if (node) tvCurrent->SetSelected(node);
}

void TfrmConfig::NewViewCommand(bool summary) {
  if (!FEditMode) {
    ShowErrorMessage(QStringLiteral("A new Config cannot be created as the Config class is not locked."));
    return;
  }
  QWidget* active = ActiveControl();
  if (active != tvCurrent && active != grdViewsGrid && !(active && active->parentWidget() == grdViewsGrid)) return;
  int classKey = 0;
  {
    TfrmSelectClass picker(this);
    picker.FillClassList(summary, !summary);
    const int result = picker.ShowModal();
    if (result == mrOk) classKey = picker.GetSelectedClass();
  }
  ShowDetails();
  if (classKey <= 0) return;
  for (int c : {ClsView, ClsManager, ClsToolbar, ClsLayout})
    if (!StartUpdate(c, NewObjectKey)) return;
  const TNewView made = idt::NewView(classKey, summary, WrappedDefaultCategory());
  if (made.View <= 0) {
    // A taken "<Class>View" is not varied: the user is told and nothing is made.
    FWriter.PendingError = DM()->GetErrorCode();
    ShowValidationError();
    return;
  }
  if (!summary) {
    const int layout = idt::NewLayout(made.Manager, WrappedDefaultCategory());
    if (layout > 0) DM()->SetObjVal(ClsManager, made.Manager, fact::MgrDefaultLayout, layout, {});
    const int toolbar = NewToolbar();
    if (toolbar > 0) DM()->SetObjVal(ClsManager, made.Manager, fact::MgrToolbar, toolbar, {});
  }
  RebuildConfigTree();
  SelectObjectNode(ClsView, made.View);
}

void TfrmConfig::NewLayoutCommand(const TRConfigNode& r) {
  const bool ofTab = r.Kind == nkTab || r.Kind == nkTabLayout;
  const int manager = ofTab ? DM()->GetObjRefKey(ClsTab, r.TabKey, fact::TabManager)
                            : DM()->GetObjRefKey(ClsView, r.ViewKey, fact::ViewDetail);
  if (FModalDisplay || manager <= 0 || !StartUpdate(ClsLayout, NewObjectKey) || !StartUpdate(ClsManager, manager))
    return;
  const int layout = idt::NewLayout(manager, WrappedDefaultCategory());
  if (layout <= 0) {
    ShowErrorMessage(QStringLiteral("Add New: A error occurred creating a new Layout."));
    return;
  }
  const int def = DM()->GetObjRefKey(ClsManager, manager, fact::MgrDefaultLayout);
  if (def <= 0 || def == NullKey) DM()->SetObjVal(ClsManager, manager, fact::MgrDefaultLayout, layout, {});
  const int owner = ofTab ? r.TabKey : r.ViewKey;
  const QString categories = Str(ofTab ? ClsTab : ClsView, owner, ofTab ? fact::TabCategories : fact::ViewCategories);
  if (!StripCategoryDelimiters(categories).isEmpty()) {
    const QString merged = MergeCategories(ClsLayout, layout, categories, 0);
    if (!merged.isEmpty()) DM()->SetObjVal(ClsLayout, layout, fact::LayoutCategories, 0, merged);
  }
  RebuildConfigTree();
  SelectObjectNode(ClsLayout, layout);
}

void TfrmConfig::NewTabCommand(const TRConfigNode& r) {
  const int viewClass = DM()->GetObjRefKey(ClsView, r.ViewKey, fact::ViewClass);
  if (viewClass <= 0) return;
  int tabClass = viewClass, subset = 0;
  if (!SelectTabReferenceSubset(viewClass, tabClass, subset)) return;
  if (!StartUpdate(ClsTab, NewObjectKey) || !StartUpdate(ClsManager, NewObjectKey)) return;
  // The new tab stands last, behind the view's tabs numbered 1 to n: the view and every tab whose position
  // closes a gap are locked before anything is made.
  TRDataMan* dm = DM();
  dm->GetAllFull(ClsTab);
  const QList<int> tabs = TabsInOrder(r.ViewKey);
  TRCommandStep step = CommandStep();
  step.Add(ClsView, r.ViewKey);
  for (int i = 0; i < tabs.size(); ++i)
    if (dm->GetObjIntVal(ClsTab, tabs[i], fact::TabPosition) != i + 1) step.Add(ClsTab, tabs[i]);
  if (!step.LockAll()) return;  // nothing changed: the page stays as it is
  for (int i = 0; i < tabs.size(); ++i)
    if (dm->GetObjIntVal(ClsTab, tabs[i], fact::TabPosition) != i + 1)
      dm->SetObjVal(ClsTab, tabs[i], fact::TabPosition, i + 1, {});
  const int tab = idt::NewTab(r.ViewKey, WrappedDefaultCategory());
  if (tab <= 0) return;
  const int manager = dm->GetObjRefKey(ClsTab, tab, fact::TabManager);
  step.Made(ClsTab, tab);
  step.Made(ClsManager, manager);
  dm->SetObjVal(ClsTab, tab, fact::TabPosition, int(tabs.size()) + 1, {});
  dm->SetObjVal(ClsTab, tab, fact::TabClass, tabClass, {});
  dm->SetObjVal(ClsManager, manager, fact::MgrClass, tabClass, {});
  if (subset > 0) dm->SetObjVal(ClsTab, tab, fact::TabSubsetFact, subset, {});
  if (const int toolbar = NewToolbar(); toolbar > 0) {
    step.Made(ClsToolbar, toolbar);
    dm->SetObjVal(ClsManager, manager, fact::MgrToolbar, toolbar, {});
  }
  const QString categories = Str(ClsView, r.ViewKey, fact::ViewCategories);
  if (!StripCategoryDelimiters(categories).isEmpty()) {
    const QString merged = MergeCategories(ClsTab, tab, categories, 0);
    if (!merged.isEmpty()) dm->SetObjVal(ClsTab, tab, fact::TabCategories, 0, merged);
  }
  RebuildConfigTree();
  SelectObjectNode(ClsTab, tab);
  FillTabOrderList(r.ViewKey);
}

// ---- Make Obsolete
//
// Make Obsolete of a view, tab, layout or list column changes a chain of
// objects. Each is one command step: every object of the chain is locked
// before any changes, so a refusal changes nothing and names the held object.

void TfrmConfig::MakeObsolete() {
  TraceScope trace("MakeObsolete", ContextOf(this));
  activateWindow();
  if (!ValidateChanges()) {
    ShowValidationError();
    return;
  }
  const TRConfigNode* r = CurrentRecord();
  if (!r || r->Kind == nkToolbars) return;
  const TRConfigNode record = *r;  // the node goes with a rebuild
  const int page = ActiveDetailPage();
  if (DM()->IsSystemObject(GetClassKey(), GetObjectKey(), true)) return;  // the system's own objects stay
  switch (page) {
    case pgLayout:
      if (record.LayoutKey > 0) MakeLayoutObsolete(record.LayoutKey);
      break;
    case pgTabs: {
      if (record.Kind != nkTab || FTree->FindNode(ClsTab, record.TabKey) != FCurrentNode) break;
      {
        const bool was = tvCurrent->updatesEnabled();
        tvCurrent->setUpdatesEnabled(false);
        FillTabOrderList(record.ViewKey);
        MakeTabObsolete(record.TabKey);
        tvCurrent->setUpdatesEnabled(was);
      }
      FillTabOrderList(record.ViewKey);
      RebuildConfigTree();
      break;
    }
    case pgView:
      if (!FEditMode) {
        ShowErrorMessage(QStringLiteral("Cannot delete view."));
        break;
      }
      MakeViewObsolete(record.ViewKey);
      RebuildConfigTree();
      break;
    case pgList: DeleteListColumnCommand(); break;
    default: break;
  }
}

namespace {
using TObjects = std::vector<std::pair<int, int>>;

// Makes obsolete one object whose lock is held; its tree node is forgotten.
void Retire(int c, int o) {
  if (Absent(c, o) || DM()->IsObsolete(c, o)) return;
  DM()->SetObsolete(c, o, true);
  DM()->SetObjectNode(c, o, 0, 0);
}

// Names to a step the objects of a cascade that it changes: live ones only.
void AddLive(TRCommandStep& step, const TObjects& objects) {
  for (const auto& [c, o] : objects)
    if (!Absent(c, o) && !DM()->IsObsolete(c, o)) step.Add(c, o);
}

// What a manager's Make Obsolete retires, in its order: each layout's groups
// and the layout, the manager, then the buttons of its toolbar and the
// toolbar, unless that is obsolete already.
TObjects ManagerCascade(int manager) {
  TObjects objects;
  if (Absent(ClsManager, manager)) return objects;
  for (int layout : LayoutsOf(manager)) {
    for (int group : GroupsOf(layout, false)) objects.emplace_back(ClsGroup, group);
    objects.emplace_back(ClsLayout, layout);
  }
  objects.emplace_back(ClsManager, manager);
  const int toolbar = DM()->GetObjRefKey(ClsManager, manager, fact::MgrToolbar);
  if (Absent(ClsToolbar, toolbar) || DM()->IsObsolete(ClsToolbar, toolbar)) return objects;
  for (int button : ChildrenOf(ClsButton, fact::BtnToolbar, toolbar)) objects.emplace_back(ClsButton, button);
  objects.emplace_back(ClsToolbar, toolbar);
  return objects;
}

// What a tab's Make Obsolete changes: its manager's cascade, the tab, and
// its view, whose tab list loses it.
TObjects TabCascade(int tab) {
  TRDataMan* dm = DM();
  dm->GetAllFull(ClsToolbar);
  dm->GetAllFull(ClsButton);
  TObjects objects = ManagerCascade(dm->GetObjRefKey(ClsTab, tab, fact::TabManager));
  objects.emplace_back(ClsTab, tab);
  if (const int view = dm->GetObjRefKey(ClsTab, tab, fact::TabView); view > 0) objects.emplace_back(ClsView, view);
  return objects;
}

// Retires a tab's cascade, whose locks are held.
void RetireTab(int tab) {
  TRDataMan* dm = DM();
  for (const auto& [c, o] : TabCascade(tab))
    if (c != ClsView) Retire(c, o);
  if (const int view = dm->GetObjRefKey(ClsTab, tab, fact::TabView); view > 0)
    dm->BinRefDeleteKey(ClsView, view, fact::ViewTabs, tab);
}
}  // namespace

bool TfrmConfig::MakeViewObsolete(int view) {
  TraceScope trace("MakeViewObsolete", ContextOf(this));
  TRDataMan* dm = DM();
  const bool summary = dm->GetObjIntVal(ClsView, view, fact::ViewKind) == 1;
  const QList<int> tabs = summary ? QList<int>() : ChildrenOf(ClsTab, fact::TabView, view);
  const QList<int> columns = ChildrenOf(ClsColumn, fact::ColView, view);
  TObjects objects;
  if (!summary) {
    dm->GetAllFull(ClsToolbar);
    dm->GetAllFull(ClsButton);
    objects = ManagerCascade(dm->GetObjRefKey(ClsView, view, fact::ViewDetail));
    for (int tab : tabs)
      for (const auto& object : TabCascade(tab)) objects.push_back(object);
  }
  for (int column : columns) objects.emplace_back(ClsColumn, column);
  objects.emplace_back(ClsView, view);
  // The view first: a column's lock takes its view's too.
  TRCommandStep step = CommandStep();
  step.Add(ClsView, view);
  AddLive(step, objects);
  if (!step.LockAll()) {
    ShowDetails();
    return false;
  }
  if (!summary) {
    for (const auto& [c, o] : ManagerCascade(dm->GetObjRefKey(ClsView, view, fact::ViewDetail))) Retire(c, o);
    for (int tab : tabs) RetireTab(tab);
  }
  for (int column : columns) Retire(ClsColumn, column);
  Retire(ClsView, view);
  return true;
}

bool TfrmConfig::MakeTabObsolete(int tab) {
  TRDataMan* dm = DM();
  const int position = dm->GetObjIntVal(ClsTab, tab, fact::TabPosition);
  TRCommandStep step = CommandStep();
  AddLive(step, TabCascade(tab));
  // The tabs after it move up one place.
  for (const TTabOrderEntry& e : FTabOrder)
    if (e.Position > position) step.Add(ClsTab, e.Tab);
  if (!step.LockAll()) {
    ShowDetails();
    return false;
  }
  RemoveTabPosition(position);
  RetireTab(tab);
  return true;
}

bool TfrmConfig::MakeLayoutObsolete(int layout) {
  TRDataMan* dm = DM();
  const int manager = dm->GetObjRefKey(ClsLayout, layout, fact::LayoutManager);
  const QList<int> groups = GroupsOf(layout, false);
  TRCommandStep step = CommandStep();
  step.Add(ClsGroup, groups).Add(ClsLayout, layout).Add(ClsManager, manager);
  if (!step.LockAll()) {
    ShowDetails();
    return false;
  }
  for (int group : groups) Retire(ClsGroup, group);
  Retire(ClsLayout, layout);
  if (manager > 0) {
    dm->BinRefDeleteKey(ClsManager, manager, fact::MgrLayouts, layout);
    TTreeNode* neighbour = GetNeighbourNode(FCurrentNode);
    const TRConfigNode* n = TIdtConfigTree::Record(neighbour);
    const int nextLayout = n && (n->Kind == nkLayout || n->Kind == nkTabLayout) ? n->LayoutKey : 0;
    if (LayoutsOf(manager).isEmpty())
      dm->SetNull(ClsManager, manager, fact::MgrDefaultLayout, true);
    else if (dm->GetObjRefKey(ClsManager, manager, fact::MgrDefaultLayout) == layout)
      dm->SetObjVal(ClsManager, manager, fact::MgrDefaultLayout, nextLayout, {});
    if (neighbour) tvCurrent->SetSelected(neighbour);
  }
  RebuildConfigTree();
  return true;
}

// ---- Restore

bool TfrmConfig::Restore() {
  TraceScope trace("Restore", ContextOf(this));
  activateWindow();
  const TRConfigNode* r = CurrentRecord();
  if (!r) return false;
  TRDataMan* dm = DM();
  const int kind = r->Kind, key = r->ObjectKey;
  // The name comes back with the object: held by a current one, the restore is refused before anything changes.
  if (const int cls = kind == nkObsoleteLayout ? ClsLayout : kind == nkObsoleteGroup ? ClsGroup : 0;
      cls && !dm->RestoredNamesFree({{cls, key}})) {
    FWriter.PendingError = 21;
    ShowValidationError();
    return false;
  }
  if (kind == nkObsoleteLayout) {
    // The layout and its manager's list, as one step.
    const int manager = dm->GetObjRefKey(ClsLayout, key, fact::LayoutManager);
    TRCommandStep step = CommandStep();
    step.Add(ClsLayout, key).Add(ClsManager, manager);
    if (!step.LockAll()) return false;
    dm->SetObsolete(ClsLayout, key, false);
    if (manager > 0) {
      // Back in the manager's list, or the restored layout would show nowhere.
      QList<int> listed;
      dm->BinRefGetKeys(ClsManager, manager, fact::MgrLayouts, listed, false);
      if (!listed.contains(key)) dm->BinRefAddKey(ClsManager, manager, fact::MgrLayouts, key);
      if (dm->IsNull(ClsManager, manager, fact::MgrDefaultLayout))
        dm->SetObjVal(ClsManager, manager, fact::MgrDefaultLayout, key, {});
    }
  } else if (kind == nkObsoleteGroup) {
    if (!StartUpdate(ClsGroup, key)) return false;
    dm->SetObsolete(ClsGroup, key, false);
    const int layout = dm->GetObjRefKey(ClsGroup, key, fact::GroupLayout);
    dm->SetObjVal(ClsGroup, key, fact::GroupPosition, int(GroupsOf(layout, false).size()), {});
  } else {
    return false;
  }
  if (TTreeNode* neighbour = GetNeighbourNode(FCurrentNode)) {
    const TRConfigNode* n = TIdtConfigTree::Record(neighbour);
    if (n && n->Kind == nkObsoleteTabManager) neighbour = GetNeighbourNode(neighbour);
    if (neighbour) GetActiveTree()->SetSelected(neighbour);
  }
  RebuildConfigTree();
  return true;
}

// ---- Undo and the deletion of new objects

bool TfrmConfig::DeleteManager(int manager) {
  TRDataMan* dm = DM();
  if (Absent(ClsManager, manager)) return true;
  for (int layout : LayoutsOf(manager, true)) {
    for (int group : GroupsOf(layout, true)) dm->DeleteObject(ClsGroup, group);
    dm->BinRefDeleteKey(ClsManager, manager, fact::MgrLayouts, layout);
    dm->DeleteObject(ClsLayout, layout);
  }
  const int toolbar = dm->GetObjRefKey(ClsManager, manager, fact::MgrToolbar);
  if (!Absent(ClsToolbar, toolbar)) {
    const QList<int> buttons = ChildrenOf(ClsButton, fact::BtnToolbar, toolbar, true);
    for (int button : buttons) dm->DeleteObject(ClsButton, button);
    dm->DeleteObject(ClsToolbar, toolbar);
  }
  dm->DeleteObject(ClsManager, manager);
  return dm->ObjNotFound(ClsManager, manager);
}

bool TfrmConfig::DeleteNewTab(int tab) {
  TRDataMan* dm = DM();
  const int view = dm->GetObjRefKey(ClsTab, tab, fact::TabView);
  if (!DeleteManager(dm->GetObjRefKey(ClsTab, tab, fact::TabManager))) return false;
  if (view > 0) dm->BinRefDeleteKey(ClsView, view, fact::ViewTabs, tab);
  dm->DeleteObject(ClsTab, tab);
  return dm->ObjNotFound(ClsTab, tab);
}

bool TfrmConfig::DeleteNewView(const TRConfigNode& record) {
  TraceScope trace("DeleteNewView", ContextOf(this));
  TRDataMan* dm = DM();
  const int view = record.ViewKey;
  bool ok = true;
  if (dm->GetObjIntVal(ClsView, view, fact::ViewKind) != 1) {
    ok = DeleteManager(dm->GetObjRefKey(ClsView, view, fact::ViewDetail));
    const QList<int> tabs = ChildrenOf(ClsTab, fact::TabView, view, true);
    for (int tab : tabs) ok = DeleteNewTab(tab) && ok;
  }
  const QList<int> columns = ChildrenOf(ClsColumn, fact::ColView, view, true);
  for (int column : columns) dm->DeleteObject(ClsColumn, column);
  if (!ok || !ChildrenOf(ClsColumn, fact::ColView, view, true).isEmpty()) return false;
  dm->DeleteObject(ClsView, view);
  return dm->ObjNotFound(ClsView, view);
}

TRObjRef TfrmConfig::UndoTarget() {
  TRConfigNode* r = CurrentRecord();
  if (!r || r->Kind == nkToolbars) return {0, 0};
  auto [classKey, objKey] = CurrentObjectOfNode(*r);
  if (ActiveDetailPage() == pgToolbar) classKey = ClsButton, objKey = CurrentButton();
  // The List section's node stands for no column: the grid's current one is undone.
  if (r->Kind == nkListSection && ActiveDetailPage() == pgList) {
    const int col = grdListTab->Col();
    classKey = ClsColumn, objKey = col >= 1 ? int(grdListTab->Objects(col, 0)) : 0;
  }
  return {classKey, objKey};
}

bool TfrmConfig::Undo() {
  TraceScope trace("Undo", ContextOf(this));
  activateWindow();
  TRConfigNode* r = CurrentRecord();
  if (!r || r->Kind == nkToolbars) return false;
  TTreeNode* node = FCurrentNode;
  const auto [classKey, objKey] = UndoTarget();
  TRDataMan* dm = DM();
  // An object a command changed along with others: the whole command is taken back.
  if (dm->CommandJournal().Holds({classKey, objKey})) {
    dm->TakeBackCommand(classKey, objKey);
    ShowTakenBack(classKey, objKey);
    return true;
  }
  if (!StartUpdate(classKey, objKey)) {
    ShowDetails();
    return false;
  }
  if (node != FCurrentNode) return false;
  if (dm->IsCreated(classKey, objKey)) {
    bool gone = false;
    switch (classKey) {
      case ClsButton: {
        const int operation = CurrentOperation();
        dm->DeleteObject(ClsButton, objKey);
        if (operation > 0 && dm->IsCreated(ClsOperation, operation)) dm->DeleteObject(ClsOperation, operation);
        // A search results toolbar made for this button goes with its last button.
        if (r->Kind == nkSearchResultsToolbar && dm->IsCreated(ClsToolbar, r->ObjectKey) &&
            ChildrenOf(ClsButton, fact::BtnToolbar, r->ObjectKey).isEmpty()) {
          const int manager = dm->GetObjRefKey(ClsView, r->ViewKey, fact::ViewDetail);
          dm->DeleteObject(ClsToolbar, r->ObjectKey);
          if (manager > 0) dm->SetNull(ClsManager, manager, fact::MgrSearchResultsToolbar, true);
        }
        break;
      }
      case ClsLayout:
        if (const int manager = dm->GetObjRefKey(ClsLayout, objKey, fact::LayoutManager); manager > 0)
          dm->BinRefDeleteKey(ClsManager, manager, fact::MgrLayouts, objKey);
        for (int group : GroupsOf(objKey, true)) dm->DeleteObject(ClsGroup, group);
        dm->DeleteObject(ClsLayout, objKey);
        gone = dm->ObjNotFound(ClsLayout, objKey);
        break;
      case ClsTab: gone = DeleteNewTab(objKey); break;
      case ClsView: gone = DeleteNewView(*r); break;
      default: break;
    }
    if (gone) {
      FCurrentNode = nullptr;
      RebuildConfigTree();
    }
  } else {
    const bool wasObsolete = dm->IsObsolete(classKey, objKey);
    dm->GetFullObject(classKey, objKey, true, false);
    if (classKey == ClsGroup && wasObsolete) MakeRoomForGroup(objKey);
    if (classKey == ClsButton && CurrentOperation() > 0 && OperationValid(CurrentOperation(), false))
      dm->CancelObject(ClsOperation, CurrentOperation(), true);
    if (dm->IsObsolete(classKey, objKey) != wasObsolete) {
      RebuildConfigTree();
    } else if (node && node->Parent()) {
      const int nameFact = classKey == ClsTab ? fact::TabName : classKey == ClsLayout ? fact::LayoutName
                           : classKey == ClsView                           ? fact::ViewName
                                                                           : 0;
      const QString name = nameFact ? Str(classKey, objKey, nameFact) : QString();
      if (nameFact && node->Text() != name) {
        FDisplaying = true;
        node->SetText(name);
        FDisplaying = false;
      }
    }
  }
  ShowDetails();
  UpdateOpButtons();
  return true;
}

void TfrmConfig::ShowTakenBack(int classKey, int objKey) {
  FCurrentNode = nullptr;
  const bool current = !DM()->ObjNotFound(classKey, objKey) && !DM()->IsObsolete(classKey, objKey);
  if (current && GetActiveTree() != tvCurrent) pgcListView->SetActivePage(tsCurrent);
  RebuildConfigTree();
  if (current) SelectObjectNode(classKey, objKey);
  ShowDetails();
  UpdateOpButtons();
}

void TfrmConfig::MakeRoomForGroup(int group) {
  TRDataMan* dm = DM();
  if (dm->ObjNotFound(ClsGroup, group) || dm->IsObsolete(ClsGroup, group)) return;
  // The live groups from its place on had moved down when it went: they move up again.
  const int layout = dm->GetObjRefKey(ClsGroup, group, fact::GroupLayout);
  const int position = dm->GetObjIntVal(ClsGroup, group, fact::GroupPosition);
  QList<int> after;
  bool taken = false;
  for (int g : GroupsOf(layout, false)) {
    if (g == group) continue;
    const int p = dm->GetObjIntVal(ClsGroup, g, fact::GroupPosition);
    taken = taken || p == position;
    if (p >= position) after.append(g);
  }
  if (!taken) return;
  TRCommandStep step = CommandStep();
  step.Add(ClsGroup, after);
  if (!step.LockAll()) return;
  for (int g : after) dm->SetObjVal(ClsGroup, g, fact::GroupPosition, dm->GetObjIntVal(ClsGroup, g, fact::GroupPosition) + 1, {});
}

// ---- Checks

bool TfrmConfig::OperationValid(int operation, bool tabForm) {
  if (!FEditMode || Absent(ClsOperation, operation) || DM()->IsObsolete(ClsOperation, operation)) return true;
  if (!tabForm) {
    const int button = CurrentButton();
    if (Absent(ClsButton, button) || DM()->IsObsolete(ClsButton, button)) return true;
  }
  TRDataMan* dm = DM();
  const QString name = Str(ClsOperation, operation, fact::OpName);
  const QString typeName = Str(ClsOperation, operation, fact::OpType);
  const int type = ExactOperationType(typeName);
  const auto unset = [&](int f) { return dm->IsNull(ClsOperation, operation, f) || (dm->GetObjIntVal(ClsOperation, operation, f) <= 0 && Str(ClsOperation, operation, f).trimmed().isEmpty()); };
  const auto typeIs = [&](std::initializer_list<const char*> names) {
    for (const char* n : names)
      if (typeName == QLatin1String(n)) return true;
    return false;
  };
  const auto box = [&](const QString& text) {
    MessageDlg(text.arg(name), mtError, {mbOK}, 0);
    return false;
  };
  const auto message = [&](int number) {
    qvMessageDlg(number, mtError, {mbOK}, CreateMsgDebug(FormClassName(), QStringLiteral("OperationValid"),
                                                         QStringLiteral("Operations"), true, QString(), QString()),
                 false, {ParamOperationName}, {name});
    return false;
  };
  if (type == 0) return box(QStringLiteral("Operation \"%1\" must be assigned a valid type."));
  if (unset(fact::OpObjectClass) &&
      typeIs({"NewObj", "DeleteObj", "ComplexSearchView", "InPlaceSearchView", "SavedSearch", "DisplayAll",
              "NewAssocLink", "NewAssocCreate", "NewAssocSearch"}))
    return message(MsgNoObjectClass);
  if (unset(fact::OpAssocClass) && typeIs({"NewAssocLink", "NewAssocSearch"})) return message(MsgNoAssocClass);
  if (unset(fact::OpFactName) && typeIs({"SetFactVal"}))
    return box(QStringLiteral("Operation \"%1\" must be assigned a fact name."));
  if (!tabForm && unset(fact::OpViewReference) && typeIs({"SummaryView"})) return message(MsgNoViewReference);
  if (typeName.compare(QLatin1String("TriggerValue"), Qt::CaseInsensitive) == 0 && !unset(fact::OpTrigger)) {
    if (tabForm && unset(fact::OpTriggerPrompt))
      return box(QStringLiteral("Operation \"%1\" must be assigned a Trigger Value Prompt."));
    if (!tabForm && unset(fact::OpSelectionMenu) && unset(fact::OpTriggerPrompt))
      return box(QStringLiteral("Operation \"%1\" must be assigned a Selection Menu or a Trigger Value Prompt."));
  }
  return true;
}

bool TfrmConfig::ValidateTreeSectionChanges(TTreeNode* target) {
  const TRConfigNode* r = CurrentRecord();
  if (!r || r->ViewKey <= 0) return true;
  const TRConfigNode* t = TIdtConfigTree::Record(target);
  if (t && t->ViewKey == r->ViewKey) return true;
  TRDataMan* dm = DM();
  bool valid = true;
  if (dm->IsModified(ClsView, r->ViewKey) && dm->GetObjIntVal(ClsView, r->ViewKey, fact::ViewShowResultsAs) == 2) {
    const auto debug = [this] {
      return CreateMsgDebug(FormClassName(), QStringLiteral("ValidateTreeSectionChanges"), QString(), true, QString(),
                            QString());
    };
    if (dm->GetObjRefKey(ClsView, r->ViewKey, fact::ViewTreeSubset) <= 0) {
      qvMessageDlg(MsgNoTreeSubset, mtError, {mbOK}, debug(), false);
      valid = false;
    } else if (dm->GetObjRefKey(ClsView, r->ViewKey, fact::ViewTreeNodeText) <= 0) {
      qvMessageDlg(MsgNoNodeText, mtError, {mbOK}, debug(), false, {ParamNodeText}, {QStringLiteral("The tree section's Node Text")});
      valid = false;
    }
  }
  // An operation made for a tab that no longer assigns one goes again.
  if (r->TabKey > 0 && dm->GetObjIntVal(ClsTab, r->TabKey, fact::TabAssignOperation) == 0) {
    const int operation = dm->GetObjRefKey(ClsTab, r->TabKey, fact::TabOperation);
    if (operation > 0 && dm->IsCreated(ClsOperation, operation)) {
      dm->DeleteObject(ClsOperation, operation);
      dm->SetNull(ClsTab, r->TabKey, fact::TabOperation, true);
    }
  }
  return valid;
}

bool TfrmConfig::CanCommit() {
  TraceScope trace("CanCommit", ContextOf(this));
  const int row = grdToolbar->Row();
  const int gridOperation = row >= 1 ? int(grdToolbar->Objects(grdToolbar->ColOffset(), row)) : 0;
  if (!OperationValid(gridOperation, false)) return false;
  TRDataMan* dm = DM();
  for (TTreeNode* n = tvCurrent->Items().GetFirstNode(); n; n = n->GetNext()) {
    const TRConfigNode* r = TIdtConfigTree::Record(n);
    if (!r || r->Kind != nkTab || dm->GetObjIntVal(ClsTab, r->TabKey, fact::TabAssignOperation) == 0) continue;
    const int operation = dm->GetObjRefKey(ClsTab, r->TabKey, fact::TabOperation);
    if (dm->IsModified(ClsOperation, operation) && !OperationValid(operation, true)) return false;
  }
  return ValidateTreeSectionChanges(nullptr);
}

// ---- Tab order

void TfrmConfig::FillTabOrderList(int view) {
  // Read only: showing the tabs changes none of them. Positions with gaps
  // (a tab held elsewhere when they were last numbered) are closed by the
  // next command that moves a tab.
  TRDataMan* dm = DM();
  FTabOrder.clear();
  dm->GetAllFull(ClsTab);
  for (int tab : ChildrenOf(ClsTab, fact::TabView, view))
    FTabOrder.append({tab, dm->GetObjIntVal(ClsTab, tab, fact::TabPosition), view});
  std::stable_sort(FTabOrder.begin(), FTabOrder.end(),
                   [](const TTabOrderEntry& a, const TTabOrderEntry& b) { return a.Position < b.Position; });
}

int TfrmConfig::TabOrderIndexOf(int position) const {
  for (int i = 0; i < FTabOrder.size(); ++i)
    if (FTabOrder[i].Position == position) return i;
  return -1;
}

bool TfrmConfig::MoveTabPosition(int from, int to) {
  TraceScope trace("MoveTabPosition", ContextOf(this));
  if (from == to) return true;
  TRDataMan* dm = DM();
  // The order after the move: the tab at from takes the place of the tab at to.
  QList<int> order;
  int moved = 0, atTo = 0;
  for (const TTabOrderEntry& e : FTabOrder) {
    order.append(e.Tab);
    if (e.Position == from) moved = e.Tab;
    if (e.Position == to) atTo = e.Tab;
  }
  if (moved <= 0) return false;
  // Its place among the others: behind each before to (and at to, moving down).
  int toIndex = 0;
  for (const TTabOrderEntry& e : FTabOrder)
    if (e.Tab != moved && (e.Position < to || (to > from && e.Position == to))) ++toIndex;
  order.removeOne(moved);
  order.insert(toIndex, moved);
  // The tabs are numbered 1 to n in their new order; every tab whose number
  // changes is locked before one is written.
  TRCommandStep step = CommandStep();
  for (int i = 0; i < order.size(); ++i)
    if (dm->GetObjIntVal(ClsTab, order[i], fact::TabPosition) != i + 1) step.Add(ClsTab, order[i]);
  if (!step.LockAll()) return false;
  for (int i = 0; i < order.size(); ++i)
    if (dm->GetObjIntVal(ClsTab, order[i], fact::TabPosition) != i + 1)
      dm->SetObjVal(ClsTab, order[i], fact::TabPosition, i + 1, {});
  // The tree follows.
  TTreeNode* movedNode = FTree->FindNode(ClsTab, moved);
  if (to < from) {
    TTreeNode* before = FTree->FindNode(ClsTab, atTo);
    if (movedNode && before) movedNode->MoveTo(before, naInsert);
  } else {
    for (const TTabOrderEntry& e : FTabOrder) {
      if (e.Position <= from || e.Position > to) continue;
      TTreeNode* n = FTree->FindNode(ClsTab, e.Tab);
      if (n && n->GetPrevSibling()) n->MoveTo(n->GetPrevSibling(), naInsert);
    }
  }
  return true;
}

void TfrmConfig::RemoveTabPosition(int position) {
  TRDataMan* dm = DM();
  for (const TTabOrderEntry& e : FTabOrder) {
    if (e.Position == position) dm->SetObjVal(ClsTab, e.Tab, fact::TabPosition, 0, {});
    else if (e.Position > position) dm->SetObjVal(ClsTab, e.Tab, fact::TabPosition, e.Position - 1, {});
  }
}

void TfrmConfig::FillPriorTabList() {
  cmbTabsTab_PriorTab->Items().Clear();
  cmbTabsTab_PriorTab->Items().AddObject(QString(), 0);
  for (const TTabOrderEntry& e : FTabOrder)
    cmbTabsTab_PriorTab->Items().AddObject(Str(ClsTab, e.Tab, fact::TabName), e.Position);
}
