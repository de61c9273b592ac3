#include "src/tools/interface/IdtConfigTree.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "src/data/RDataMan.h"
#include "src/data/RInterfaceDesign.h"
#include "src/data/RNodeRegistry.h"
#include "src/shared/global/QvgTrace.h"

using namespace idt;

namespace {

constexpr int NoKey = int(0x80000000);
constexpr int ClassOfFacts = 2;

TraceContext Ctx() { return TraceContext{nullptr, nullptr, tcGlobal}; }

QString Name(int classKey, int key, int nameFact) {
  QString s;
  DM()->GetObjStrVal(classKey, key, nameFact, s);
  return s;
}

bool Missing(int classKey, int key) { return key <= 0 || key == NoKey || DM()->ObjNotFound(classKey, key); }

// The object a node stands for as the rebuild takes it again.
std::pair<int, int> TreeObject(const TRConfigNode& r) {
  switch (r.Kind) {
    case nkSystem: return {ClsConfig, r.ConfigKey};
    case nkListSection: case nkTabSection: case nkView: case nkSummaryView: return {ClsView, r.ViewKey};
    case nkDetailSection: return {ClsManager, DM()->GetObjRefKey(ClsView, r.ViewKey, fact::ViewDetail)};
    case nkLayout: case nkTabLayout: return {ClsLayout, r.LayoutKey};
    case nkTab: return {ClsTab, r.TabKey};
    case nkDetailToolbar: case nkSearchResultsToolbar: return {ClsToolbar, r.ObjectKey};
    default: return {0, 0};
  }
}

}  // namespace

TIdtConfigTree::TIdtConfigTree(TTreeView* current, TTreeView* obsolete) : FCurrent(current), FObsolete(obsolete) {}

TIdtConfigTree::~TIdtConfigTree() {
  ForgetRegistered({ClsConfig, ClsView, ClsTab, ClsManager, ClsLayout, ClsColumn, ClsToolbar, ClsButton, ClsGroup});
  NodeRegistry().ForgetOwner(this);
}

TRConfigNode* TIdtConfigTree::Record(const TTreeNode* node) {
  return node ? reinterpret_cast<TRConfigNode*>(node->Data()) : nullptr;
}

void TIdtConfigTree::MarkHasChildren(TTreeNode* node, bool value) {
  if (node)
    node->setChildIndicatorPolicy(value ? QTreeWidgetItem::ShowIndicator
                                        : QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

void TIdtConfigTree::Register(int classKey, int objKey, TTreeNode* node) {
  if (objKey <= 0 || objKey == NoKey) return;
  DM()->SetObjectNode(classKey, objKey, 0, NodeRegistry().Add(this, node));
}

TTreeNode* TIdtConfigTree::FindNode(int classKey, int objKey) const {
  if (objKey <= 0 || objKey == NoKey) return nullptr;
  return static_cast<TTreeNode*>(NodeRegistry().FindOwned(DM()->GetObjectNode(classKey, objKey, 0), this));
}

void TIdtConfigTree::ForgetRegistered(std::initializer_list<int> classes) {
  for (const auto& r : FRecords) {
    if (!r->Node) continue;
    for (int c : classes)
      if (r->ClassKey == c && FindNode(c, r->ObjectKey) == r->Node) DM()->SetObjectNode(c, r->ObjectKey, 0, 0);
  }
}

TTreeNode* TIdtConfigTree::AddRoot(TTreeView* tree, int kind, const QString& text, int classKey) {
  auto record = std::make_unique<TRConfigNode>();
  record->Kind = kind;
  if (kind == nkSystem || kind == nkMainFrame) record->ConfigKey = 1, record->ClassKey = ClsConfig, record->ObjectKey = 1;
  if (classKey) record->ClassKey = classKey;
  record->Node = tree->Items().AddChildObject(nullptr, text, reinterpret_cast<TItemObject>(record.get()));
  FRecords.push_back(std::move(record));
  return FRecords.back()->Node;
}

TTreeNode* TIdtConfigTree::AddChildToNode(TTreeNode* parent, int kind, bool summary, const QString& text, int objKey,
                                          bool sorted) {
  try {
    const TRConfigNode* p = Record(parent);
    auto r = std::make_unique<TRConfigNode>();
    r->Kind = kind;
    r->Summary = summary;
    switch (kind) {
      case nkListSection: case nkDetailSection: case nkTabSection: case nkTreeSection: case nkToolbars:
      case nkDetailToolbar: case nkSearchResultsToolbar:
        r->ConfigKey = p->ConfigKey, r->ViewKey = p->ViewKey;
        if (kind == nkDetailSection) r->ClassKey = ClsManager, r->ObjectKey = objKey;
        if (kind == nkDetailToolbar || kind == nkSearchResultsToolbar) r->ClassKey = ClsToolbar, r->ObjectKey = objKey;
        break;
      case nkView: case nkSummaryView:
        r->ConfigKey = 1, r->ClassKey = ClsView, r->ObjectKey = objKey, r->ViewKey = objKey;
        break;
      case nkLayout:
        r->ConfigKey = p->ConfigKey, r->ClassKey = ClsLayout, r->ObjectKey = objKey, r->LayoutKey = objKey;
        r->ViewKey = p->ViewKey;
        break;
      case nkTab:
        r->ConfigKey = p->ConfigKey, r->ClassKey = ClsTab, r->ObjectKey = objKey, r->TabKey = objKey;
        r->ViewKey = p->ViewKey;
        break;
      case nkTabLayout:
        r->ConfigKey = p->ConfigKey, r->ClassKey = ClsLayout, r->ObjectKey = objKey, r->LayoutKey = objKey;
        r->TabKey = p->TabKey, r->ViewKey = p->ViewKey;
        break;
      default: break;
    }
    TTreeNodes& items = parent->TreeView()->Items();
    const auto data = reinterpret_cast<TItemObject>(r.get());
    r->Node = sorted ? items.AddChildObjectSorted(parent, text, data) : items.AddChildObject(parent, text, data);
    FRecords.push_back(std::move(r));
    return FRecords.back()->Node;
  } catch (const std::exception&) {
    if (ShowError) ShowError(QStringLiteral("AddChildToNode: An exception occurred for Node: %1").arg(text));
    return nullptr;
  }
}

void TIdtConfigTree::DeleteConfigurationTree(TTreeView* tree) {
  for (TTreeNode* n = tree->Items().GetFirstNode(); n; n = n->GetNext()) NodeRegistry().ForgetNode(this, n);
  tree->Items().Clear();
}

void TIdtConfigTree::AddViewNode(int view) {
  TTreeNode* views = FCurrent->Items().GetFirstNode();
  while (views && Record(views)->Kind != nkViews) views = views->GetNextSibling();
  TTreeNode* summaries = views ? views->GetNextSibling() : nullptr;
  if (!views || !summaries) return;
  const QString name = Name(ClsView, view, fact::ViewName);
  if (DM()->GetObjIntVal(ClsView, view, fact::ViewKind) == 1) {
    TTreeNode* node = AddChildToNode(summaries, nkSummaryView, true, name, view);
    if (!node) return;
    Register(ClsView, view, node);
    AddChildToNode(node, nkListSection, true, QStringLiteral("List Section"), 0);
    return;
  }
  TTreeNode* node = AddChildToNode(views, nkView, false, name, view);
  if (!node) return;
  Register(ClsView, view, node);
  const bool tree = DM()->GetObjIntVal(ClsView, view, fact::ViewShowResultsAs) == 2;
  AddChildToNode(node, tree ? nkTreeSection : nkListSection, false,
                 tree ? QStringLiteral("Tree Section") : QStringLiteral("List Section"), 0);
  MarkHasChildren(AddChildToNode(node, nkToolbars, false, QStringLiteral("Toolbars"), 0), true);
  const int manager = DM()->GetObjRefKey(ClsView, view, fact::ViewDetail);
  TTreeNode* detail = AddChildToNode(node, nkDetailSection, false, QStringLiteral("Detail Section"), manager);
  Register(ClsManager, manager, detail);
  MarkHasChildren(detail, !DM()->IsNull(ClsView, view, fact::ViewDetail));
  TTreeNode* tabs = AddChildToNode(node, nkTabSection, false, QStringLiteral("Tab Section"), 0);
  MarkHasChildren(tabs, !DM()->IsNull(ClsView, view, fact::ViewTabs) || DM()->IsCreated(ClsView, view));
}

void TIdtConfigTree::FillListView() {
  TraceScope ts("FillListView", Ctx());
  FBusy = true;
  try {
    ForgetRegistered({ClsConfig, ClsView, ClsTab, ClsManager, ClsLayout, ClsGroup, ClsToolbar});
    DeleteConfigurationTree(FCurrent);
    DeleteConfigurationTree(FObsolete);
    FRecords.clear();
    TTreeNode* system = AddRoot(FCurrent, nkSystem, QStringLiteral("System"), 0);
    Register(ClsConfig, 1, system);
    AddRoot(FCurrent, nkMainFrame, QStringLiteral("Main Frame"), 0);
    AddRoot(FCurrent, nkViews, QStringLiteral("Views"), 0);
    AddRoot(FCurrent, nkSummaryViews, QStringLiteral("Summary Views"), 0);
    // Views by name (sorted once here rather than node by node), summary views in the data manager's order.
    std::vector<std::pair<QString, int>> views;
    int cursor = 0;
    DM()->ObjIterInit(ClsView, cursor);
    while (DM()->ObjIterNext(ClsView, cursor)) {
      if (DM()->IsObsolete(ClsView, cursor)) continue;
      if (DM()->GetObjIntVal(ClsView, cursor, fact::ViewKind) == 1)
        AddViewNode(cursor);
      else
        views.emplace_back(Name(ClsView, cursor, fact::ViewName), cursor);
    }
    std::stable_sort(views.begin(), views.end(),
                     [](const auto& a, const auto& b) { return a.first.compare(b.first, Qt::CaseInsensitive) < 0; });
    for (const auto& [name, view] : views) AddViewNode(view);
    AddRoot(FObsolete, nkObsoleteLayouts, QStringLiteral("Layout"), ClsLayout);
    AddRoot(FObsolete, nkObsoleteGroups, QStringLiteral("Layout Group"), ClsGroup);
    AddRoot(FObsolete, nkObsoleteViews, QStringLiteral("View"), ClsView);
    AddRoot(FObsolete, nkObsoleteTabs, QStringLiteral("Tab"), ClsTab);
  } catch (const std::exception&) {
    if (ShowError) ShowError(QStringLiteral("FillListView: An exception occurred."));
  }
  FBusy = false;
}

TTreeNode* TIdtConfigTree::ChildOf(TTreeNode* parent, int classKey, int objKey) {
  for (int i = 0; parent && i < parent->Count(); ++i) {
    const TRConfigNode* r = Record(parent->Item(i));
    if (r && r->ClassKey == classKey && r->ObjectKey == objKey) return parent->Item(i);
  }
  return nullptr;
}

TTreeNode* TIdtConfigTree::ChildOfKind(TTreeNode* parent, int kind) {
  for (int i = 0; parent && i < parent->Count(); ++i)
    if (Record(parent->Item(i))->Kind == kind) return parent->Item(i);
  return nullptr;
}

bool TIdtConfigTree::HasSearchResultsToolbars() {
  QString name;
  DM()->GetObjStrVal(ClassOfFacts, fact::MgrSearchResultsToolbar, fact::FactNameAttr, name);
  return name == QLatin1String("SearchResultsToolBar");
}

void TIdtConfigTree::Expand(TTreeNode* node) {
  TraceScope ts("Expand", Ctx());
  const TRConfigNode* r = Record(node);
  if (!r) return;
  switch (r->Kind) {
    case nkToolbars: ExpandToolbars(node); break;
    case nkDetailSection: case nkTab:
      try {
        ExpandLayouts(node);
      } catch (const std::exception& e) {
        if (ShowError) ShowError(QString::fromStdString(e.what()));
      }
      break;
    case nkTabSection: ExpandTabs(node); break;
    default: break;
  }
}

void TIdtConfigTree::ExpandToolbars(TTreeNode* node) {
  const TRConfigNode* r = Record(node);
  const int manager = DM()->GetObjRefKey(ClsView, r->ViewKey, fact::ViewDetail);
  if (manager > 0) DM()->GetFullObject(ClsManager, manager, false, false);
  if (!ChildOfKind(node, nkDetailToolbar)) {
    const int toolbar = manager > 0 ? DM()->GetObjRefKey(ClsManager, manager, fact::MgrToolbar) : 0;
    Register(ClsToolbar, toolbar, AddChildToNode(node, nkDetailToolbar, false, QStringLiteral("Detail Section"), toolbar));
  }
  if (HasSearchResultsToolbars() && !ChildOfKind(node, nkSearchResultsToolbar)) {
    const int toolbar = manager > 0 ? DM()->GetObjRefKey(ClsManager, manager, fact::MgrSearchResultsToolbar) : 0;
    TTreeNode* results =
        AddChildToNode(node, nkSearchResultsToolbar, false, QStringLiteral("(Web) Search Results"), toolbar);
    if (toolbar > 0) Register(ClsToolbar, toolbar, results);
  }
}

void TIdtConfigTree::ExpandLayouts(TTreeNode* node) {
  const TRConfigNode* r = Record(node);
  int manager = 0;
  if (r->ClassKey == ClsManager)
    manager = r->ObjectKey;
  else if (r->ClassKey == ClsTab)
    manager = DM()->GetObjRefKey(ClsTab, r->TabKey, fact::TabManager);
  else
    throw std::logic_error(QStringLiteral("CLIENT ERROR: Bad node.  Class is %1. It should be either Layout_Manager or "
                                          "Base_Tab")
                               .arg(r->ClassKey)
                               .toStdString());
  if (manager <= 0) return;
  DM()->GetFullObject(ClsManager, manager, false, false);
  const int kind = r->Kind == nkDetailSection ? nkLayout : nkTabLayout;
  // Loaded before their obsolete state is read: a layout not held yet reads as obsolete.
  QList<int> layouts = LayoutsOf(manager, true);
  if (!layouts.isEmpty()) DM()->GetFullObjects(ClsLayout, layouts, false);
  layouts.removeIf([](int layout) { return DM()->IsObsolete(ClsLayout, layout); });
  for (int layout : layouts)
    if (!ChildOf(node, ClsLayout, layout))
      Register(ClsLayout, layout, AddChildToNode(node, kind, false, Name(ClsLayout, layout, fact::LayoutName), layout));
}

void TIdtConfigTree::ExpandTabs(TTreeNode* node) {
  const TRConfigNode* r = Record(node);
  try {
    QList<int> keys;
    DM()->BinRefGetKeys(ClsView, r->ViewKey, fact::ViewTabs, keys, false);
    for (int tab : ChildrenOf(ClsTab, fact::TabView, r->ViewKey))
      if (DM()->IsCreated(ClsTab, tab) && !keys.contains(tab)) keys.append(tab);
    if (!keys.isEmpty()) DM()->GetFullObjects(ClsTab, keys, false);
    keys.removeIf([](int tab) { return DM()->IsObsolete(ClsTab, tab); });
    std::stable_sort(keys.begin(), keys.end(), [](int a, int b) {
      return DM()->GetObjIntVal(ClsTab, a, fact::TabPosition) < DM()->GetObjIntVal(ClsTab, b, fact::TabPosition);
    });
    QList<int> managers;
    for (int tab : keys)
      if (const int m = DM()->GetObjRefKey(ClsTab, tab, fact::TabManager); m > 0) managers.append(m);
    if (!managers.isEmpty()) DM()->GetFullObjects(ClsManager, managers, false);
    for (int tab : keys) {
      if (ChildOf(node, ClsTab, tab)) continue;
      TTreeNode* n = AddChildToNode(node, nkTab, false, Name(ClsTab, tab, fact::TabName), tab);
      Register(ClsTab, tab, n);
      const int m = DM()->GetObjRefKey(ClsTab, tab, fact::TabManager);
      MarkHasChildren(n, m > 0 && (!DM()->IsNull(ClsManager, m, fact::MgrLayouts) || DM()->IsCreated(ClsManager, m)));
    }
  } catch (const std::exception&) {
    if (ShowError) ShowError(QStringLiteral("An exception occurred in Procedure ListTreeAddLayoutNodes"));
  }
}

void TIdtConfigTree::FillObsolete() {
  TraceScope ts("FillObsolete", Ctx());
  TTreeNode* layouts = FObsolete->Items().GetFirstNode();
  TTreeNode* groups = layouts ? layouts->GetNextSibling() : nullptr;
  if (!layouts || !groups) return;
  DM()->GetAllFull(ClsLayout);
  // Only the managers of obsolete layouts are read again, not the whole class.
  QList<int> managers;
  int cursor = 0;
  DM()->ObjIterInit(ClsLayout, cursor);
  while (DM()->ObjIterNext(ClsLayout, cursor))
    if (const int m = DM()->GetObjRefKey(ClsLayout, cursor, fact::LayoutManager);
        DM()->IsObsolete(ClsLayout, cursor) && m > 0 && !managers.contains(m))
      managers.append(m);
  if (!managers.isEmpty()) DM()->GetFullObjects(ClsManager, managers, false);
  DM()->ObjIterInit(ClsLayout, cursor);
  while (DM()->ObjIterNext(ClsLayout, cursor)) {
    const int manager = DM()->GetObjRefKey(ClsLayout, cursor, fact::LayoutManager);
    if (!DM()->IsObsolete(ClsLayout, cursor) || manager <= 0 || DM()->IsObsolete(ClsManager, manager)) continue;
    if (ChildOf(layouts, ClsLayout, cursor) || FindNode(ClsLayout, cursor)) continue;
    const QString managerName = Name(ClsManager, manager, fact::MgrName);
    TTreeNode* owner = nullptr;
    for (int i = 0; i < layouts->Count() && !owner; ++i)
      if (layouts->Item(i)->Text() == managerName) owner = layouts->Item(i);
    if (!owner) {
      const bool ofView = !ChildrenOf(ClsView, fact::ViewDetail, manager, true).isEmpty();
      owner = AddChildToNode(layouts, ofView ? nkObsoleteViewManager : nkObsoleteTabManager, false, managerName, manager);
      if (!owner) continue;
      Record(owner)->ItemKey = manager;
      Record(owner)->ClassKey = ClsManager, Record(owner)->ObjectKey = manager;
    }
    TTreeNode* n = AddChildToNode(owner, nkObsoleteLayout, false, Name(ClsLayout, cursor, fact::LayoutName), cursor);
    if (!n) continue;
    Record(n)->ClassKey = ClsLayout, Record(n)->ObjectKey = cursor, Record(n)->LayoutKey = cursor;
    Register(ClsLayout, cursor, n);
  }
  groups->DeleteChildren();
  DM()->GetAllFull(ClsGroup);
  DM()->GetAllFull(ClsTemplate);
  DM()->ObjIterInit(ClsGroup, cursor);
  while (DM()->ObjIterNext(ClsGroup, cursor)) {
    const int tmpl = DM()->GetObjRefKey(ClsGroup, cursor, fact::GroupTemplate);
    const int layout = DM()->GetObjRefKey(ClsGroup, cursor, fact::GroupLayout);
    if (!DM()->IsObsolete(ClsGroup, cursor) || DM()->IsObsolete(ClsTemplate, tmpl) || DM()->IsObsolete(ClsLayout, layout))
      continue;
    TTreeNode* n = AddChildToNode(groups, nkObsoleteGroup, false, Name(ClsTemplate, tmpl, 777), cursor);
    if (!n) continue;
    Record(n)->ClassKey = ClsGroup, Record(n)->ObjectKey = cursor, Record(n)->ItemKey = cursor;
    Register(ClsGroup, cursor, n);
  }
  // Obsolete views, and the obsolete tabs of current views: selected here, Undo takes back the command that
  // made them obsolete.
  TTreeNode* views = groups->GetNextSibling();
  TTreeNode* tabs = views ? views->GetNextSibling() : nullptr;
  if (!views || !tabs) return;
  views->DeleteChildren();
  tabs->DeleteChildren();
  DM()->ObjIterInit(ClsView, cursor);
  while (DM()->ObjIterNext(ClsView, cursor)) {
    if (!DM()->IsObsolete(ClsView, cursor)) continue;
    TTreeNode* n = AddChildToNode(views, nkObsoleteView, false, Name(ClsView, cursor, fact::ViewName), cursor, true);
    if (!n) continue;
    Record(n)->ClassKey = ClsView, Record(n)->ObjectKey = cursor, Record(n)->ViewKey = cursor;
    Register(ClsView, cursor, n);
  }
  DM()->GetAllFull(ClsTab);
  DM()->ObjIterInit(ClsTab, cursor);
  while (DM()->ObjIterNext(ClsTab, cursor)) {
    const int view = DM()->GetObjRefKey(ClsTab, cursor, fact::TabView);
    if (!DM()->IsObsolete(ClsTab, cursor) || Missing(ClsView, view) || DM()->IsObsolete(ClsView, view)) continue;
    const QString text = Name(ClsView, view, fact::ViewName) + QStringLiteral(": ") + Name(ClsTab, cursor, fact::TabName);
    TTreeNode* n = AddChildToNode(tabs, nkObsoleteTab, false, text, cursor, true);
    if (!n) continue;
    Record(n)->ClassKey = ClsTab, Record(n)->ObjectKey = cursor, Record(n)->TabKey = cursor, Record(n)->ViewKey = view;
    Register(ClsTab, cursor, n);
  }
}

TTreeNode* TIdtConfigTree::Neighbour(TTreeNode* node, TTreeNode* leftBefore) {
  if (!node) return nullptr;
  TTreeNode* n = node->GetPrevSibling();
  if (!n) n = node->GetNextSibling();
  if (!n || n == leftBefore) {
    n = node->GetPrevVisible();
    if (!n) n = node->GetNextVisible();
  }
  return n ? n : node;
}

void TIdtConfigTree::RebuildConfigTree() {
  TraceScope ts("RebuildConfigTree", Ctx());
  FRebuilding = true;
  TTreeNode* node = FCurrent->Selected();
  if (!node) node = FCurrent->Items().GetFirstNode();
  const bool wasExpanded = node && node->Expanded();
  // Leave a node whose object went away for a live neighbour, a bounded number of steps.
  TTreeNode* left = nullptr;
  const int bound = FCurrent->Items().Count() + 1;
  for (int step = 0; node && step < bound; ++step) {
    const TRConfigNode* r = Record(node);
    const auto [c, o] = TreeObject(*r);
    const bool sectionOnly = r->Kind == nkListSection || r->Kind == nkDetailSection || r->Kind == nkTabSection ||
                             r->Kind == nkTreeSection || r->Kind == nkDetailToolbar || r->Kind == nkSearchResultsToolbar;
    if (c == 0 || sectionOnly || (!Missing(c, o) && !DM()->IsObsolete(c, o))) break;
    TTreeNode* next = Neighbour(node, left);
    left = node;
    if (next == node) break;
    node = next;
  }
  struct Step {
    int Kind, Class, Object;
  };
  std::vector<Step> path;
  for (TTreeNode* n = node; n; n = n->Parent()) {
    const TRConfigNode* r = Record(n);
    const auto [c, o] = TreeObject(*r);
    path.insert(path.begin(), {r->Kind, c, o});
  }
  const TRConfigNode* old = node ? Record(node) : nullptr;
  const int rememberedKind = old && ((old->Kind >= nkSystem && old->Kind <= nkTabSection) || old->Kind == nkTreeSection ||
                                     old->Kind == nkToolbars)
                                 ? old->Kind
                                 : 0;
  const int oldView = old ? old->ViewKey : 0;
  const auto target = old ? TreeObject(*old) : std::pair<int, int>{0, 0};

  FillListView();
  FillObsolete();

  TTreeNode* found = nullptr;
  if (!rememberedKind) {
    TTreeNode* last = nullptr;
    for (const Step& s : path) {
      TTreeNode* n = nullptr;
      switch (s.Kind) {
        case nkViews: case nkSummaryViews:
          for (n = FCurrent->Items().GetFirstNode(); n && Record(n)->Kind != s.Kind; n = n->GetNextSibling()) {
          }
          break;
        case nkView: case nkSummaryView: case nkDetailSection: case nkTab: n = FindNode(s.Class, s.Object); break;
        case nkToolbars: n = ChildOfKind(last, nkToolbars); break;
        case nkTabSection: n = ChildOfKind(last, nkTabSection); break;
        case nkDetailToolbar: case nkSearchResultsToolbar: n = ChildOfKind(last, s.Kind); break;
        default: break;
      }
      if (n) {
        Expand(n);
        n->SetExpanded(true);
        last = n;
      }
    }
    found = FindNode(target.first, target.second);
    if (!found) found = last;
  } else {
    const int index = rememberedKind == nkMainFrame || rememberedKind == nkToolbars     ? 1
                      : rememberedKind == nkViews || rememberedKind == nkDetailSection  ? 2
                      : rememberedKind == nkSummaryViews || rememberedKind == nkTabSection ? 3
                                                                                          : 0;
    TTreeNode* viewNode = oldView > 0 && rememberedKind != nkViews && rememberedKind != nkSummaryViews
                              ? FindNode(ClsView, oldView)
                              : nullptr;
    if (viewNode) {
      found = index < viewNode->Count() ? viewNode->Item(index) : viewNode;
    } else {
      found = FCurrent->Items().GetFirstNode();
      for (int i = 0; found && i < index; ++i) found = found->GetNextSibling();
    }
  }
  if (!found) found = FCurrent->Items().GetFirstNode();
  if (found) {
    if (wasExpanded) {
      Expand(found);
      found->SetExpanded(true);
    }
    FCurrent->SetSelected(found);
  }
  FRebuilding = false;
}

QString TIdtConfigTree::PageStates(int kind) {
  switch (kind) {
    case nkSystem: return QStringLiteral("0a,1d,2d,3d,4d,5d,6d,7d,8d");
    case nkMainFrame: return QStringLiteral("0d,1d,2d,3d,4d,5d,6a,7d,8d");
    case nkViews: case nkSummaryViews: case nkToolbars: return QStringLiteral("0d,1a,2d,3d,4d,5d,6d,7d,8d");
    case nkListSection: return QStringLiteral("0d,1e,2d,3a,4d,5d,6d,7d,8d");
    case nkDetailSection: return QStringLiteral("0d,1e,2a,3d,4d,5d,6d,7d,8d");
    case nkTabSection: return QStringLiteral("0d,1e,2d,3d,4a,5d,6d,7d,8d");
    case nkView: return QStringLiteral("0e,1a,2d,3d,4d,5d,6d,7d,8d");
    case nkSummaryView: return QStringLiteral("0d,1a,2d,3e,4d,5d,6d,7d,8d");
    case nkLayout: return QStringLiteral("0d,1e,2e,3d,4d,5a,6d,7d,8d");
    case nkTab: return QStringLiteral("0d,1e,2d,3d,4a,5d,6e,7d,8d");
    case nkTabLayout: return QStringLiteral("0d,1e,2d,3d,4e,5a,6d,7d,8d");
    case nkObsoleteLayouts: case nkObsoleteTabManager: case nkObsoleteViewManager: case nkObsoleteLayout:
      return QStringLiteral("0d,1d,2d,3d,4d,5e,6d,7d,8d");
    case nkObsoleteGroups: case nkObsoleteGroup: return QStringLiteral("0d,1d,2d,3d,4d,5d,6d,7e,8d");
    case nkTreeSection: return QStringLiteral("0d,1e,2d,3d,4d,5d,6d,7d,8a");
    case nkDetailToolbar: case nkSearchResultsToolbar: return QStringLiteral("0d,1e,2d,3d,4d,5d,6a,7d,8d");
    default: return QStringLiteral("0d,1d,2d,3d,4d,5d,6d,7d,8d");
  }
}

int TIdtConfigTree::SectionToolbar(const TRConfigNode& r) {
  TRDataMan* dm = DM();
  const int viewManager = r.ViewKey > 0 ? dm->GetObjRefKey(ClsView, r.ViewKey, fact::ViewDetail) : 0;
  switch (r.Kind) {
    case nkMainFrame: return 1;
    case nkDetailSection: case nkTabSection: case nkView: case nkDetailToolbar:
      return viewManager > 0 ? dm->GetObjRefKey(ClsManager, viewManager, fact::MgrToolbar) : 0;
    case nkTab: {
      const int m = dm->GetObjRefKey(ClsTab, r.TabKey, fact::TabManager);
      return m > 0 ? dm->GetObjRefKey(ClsManager, m, fact::MgrToolbar) : 0;
    }
    case nkSearchResultsToolbar:
      return viewManager > 0 ? dm->GetObjRefKey(ClsManager, viewManager, fact::MgrSearchResultsToolbar) : 0;
    default: return 0;
  }
}

bool TIdtConfigTree::CanDropTab(const TTreeNode* dragged, const TTreeNode* target, bool updateMode) {
  const TRConfigNode* from = Record(dragged);
  const TRConfigNode* to = Record(target);
  return updateMode && from && to && from->Kind == nkTab && to->Kind == nkTab && from->ViewKey == to->ViewKey;
}
