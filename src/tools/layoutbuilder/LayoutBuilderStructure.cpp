// The layout builder's structure edits: the edit guards, placing a template,
// adding and removing layout facts, removing groups and deleting templates,
// the order of groups and facts, copies for Copy Group, the helpers of the
// data-set unlink and the archive of a template placed twice.
#include <QSet>
#include <climits>

#include "platform/vcl/Dialogs.h"
#include "src/data/RDataMan.h"
#include "src/layout/LayoutDataSet.h"
#include "src/layout/ResizePanel.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgMsgFunctions.h"
#include "src/toolkit/ToolHost.h"
#include "src/tools/layoutbuilder/LayoutBuilder.h"
#include "src/tools/layoutbuilder/LayoutBuilderFacts.h"

using namespace lbf;

namespace {
QString Now() { return idt::TimeStamp(DataNow()); }
}  // namespace

// ---- Edit guards

bool TfrmLayoutBuilder::CanEditGroup(int group, bool groupOnly) {
  const int g = group == 0 ? NewObjectKey : group;
  const int t = group == 0 ? NewObjectKey : FCurTemplate;
  const bool ok = StartUpdate(ClsLayout, FLayoutKey) && StartUpdate(ClsGroup, g) && (groupOnly || StartUpdate(ClsTemplate, t));
  if (!ok) ShowDetails();
  return ok;
}

bool TfrmLayoutBuilder::CanEditLayoutFact(int key, bool isNode) {
  const int k = key == 0 ? NewObjectKey : key;
  const bool ok = StartUpdate(ClsLayout, FLayoutKey) && StartUpdate(isNode ? ClsTreeNode : ClsLayoutFact, k);
  if (!ok) ShowDetails();
  return ok;
}

bool TfrmLayoutBuilder::LockStep(TRCommandStep& step) {
  if (!step.LockAll()) return false;
  // An object locked before the step was passed over by it: its modal copy is taken here.
  for (const auto& [cls, key] : step.Objects())
    if (!DM()->ObjNotFound(cls, key)) StartUpdate(cls, key);
  return true;
}

bool TfrmLayoutBuilder::RemoveObject(int cls, int key) {
  if (DM()->IsCreated(cls, key)) {
    DM()->DeleteObject(cls, key);
    return DM()->ObjNotFound(cls, key);
  }
  DM()->SetObsolete(cls, key, true);
  return DM()->IsObsolete(cls, key);
}

// ---- Lookups

bool TfrmLayoutBuilder::IsInLayout(int key, bool byTemplate) {
  if (!FPanel) return false;
  for (TResizeGroup* g : FPanel->CurLayoutList())
    if ((byTemplate ? g->GroupID : g->LayoutGroupKey) == key) return true;
  return false;
}

int TfrmLayoutBuilder::FindPlacedKey(int key, bool byTemplate) {
  if (byTemplate) {
    if (!FPanel) return 0;
    for (TResizeGroup* g : FPanel->CurLayoutList())
      if (g->GroupID == key) return g->LayoutGroupKey;
    return 0;
  }
  for (const auto& e : FFactList)
    if (e->FactKey == key) return e->Key;
  return 0;
}

bool TfrmLayoutBuilder::IsFactOfTemplate(int t, int layoutFact) {
  if (FCurTemplate <= 0) return false;
  if (GroupTypeOf(t) == gtAssocTree) return Ref(ClsTreeNode, layoutFact, NodeTemplate) == t;
  return Ref(ClsLayoutFact, layoutFact, LfTemplate) == t;
}

int TfrmLayoutBuilder::OrderBase() const {
  if (FFactList.empty()) return 0;
  for (const auto& e : FFactList)
    if (e->Position == 0) return 0;
  return 1;
}

// ---- Placing a template, adding and removing facts

int TfrmLayoutBuilder::PlaceTemplate(int t) {
  TraceScope trace("PlaceTemplate", {StaticClass(), this, 0});
  // The layout and the template each list the new group.
  TRCommandStep step = CommandStep();
  step.Add(ClsLayout, FLayoutKey).Add(ClsTemplate, t);
  if (t < 0 || !LockStep(step) || !CanEditGroup(0, true)) return 0;
  const int g = CreateNewObject(ClsGroup);
  if (g <= 0) return 0;
  step.Made(ClsGroup, g);
  DM()->BinRefAddKey(ClsLayout, FLayoutKey, LayoutGroups, g);
  DM()->BinRefAddKey(ClsTemplate, t, TplGroups, g);
  DM()->SetObjVal(ClsGroup, g, GroupName, 0, idt::LayoutGroupNameFor(g, DataNow()));
  if (const QString caption = Str(ClsTemplate, t, TplCaption); !caption.isEmpty())
    DM()->SetObjVal(ClsGroup, g, GroupCaption, 0, caption);
  if (const QString text = Str(ClsTemplate, t, TplDescription); !text.isEmpty())
    DM()->SetObjVal(ClsGroup, g, GroupDescription, 0, text);
  DM()->SetObjVal(ClsGroup, g, GroupTemplate, t, {});
  DM()->SetObjVal(ClsGroup, g, GroupLayout, FLayoutKey, {});
  DM()->SetObjVal(ClsGroup, g, GroupPosition, int(FPanel->CurLayoutList().size()) + 1, {});
  DM()->SetNull(ClsGroup, g, GroupLinkFact, true);
  DM()->SetNull(ClsGroup, g, GroupShowColumns, true);
  if (GroupTypeOf(t) == gtGrid) DM()->SetObjVal(ClsGroup, g, GroupGridInsert, 0, {});
  if (!DM()->IsNull(ClsLayout, FLayoutKey, LayoutCategories) && StartUpdate(ClsGroup, g)) {
    // The layout's categories merged into the group's, each once.
    QStringList merged = Str(ClsGroup, g, GroupCategories).split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString& c : Str(ClsLayout, FLayoutKey, LayoutCategories).split(QLatin1Char(','), Qt::SkipEmptyParts))
      if (!merged.contains(c)) merged << c;
    DM()->SetObjVal(ClsGroup, g, GroupCategories, 0, QLatin1Char(',') + merged.join(QLatin1Char(',')) + QLatin1Char(','));
  }
  return g;
}

void TfrmLayoutBuilder::AddLayoutFact(int fact, int index) {
  TraceScope trace("AddLayoutFact", {StaticClass(), this, 0});
  // The template lists the new fact; those from its place on are numbered again.
  TRCommandStep step = CommandStep();
  step.Add(ClsLayout, FLayoutKey).Add(ClsGroup, FCurGroup).Add(ClsTemplate, FCurTemplate);
  for (int i = std::max(index, 0); index >= 0 && i < int(FFactList.size()); ++i) step.Add(ClsLayoutFact, FFactList[i]->Key);
  if (FCurGroup <= 0 || !LockStep(step) || !CanEditLayoutFact(0, false) || !CanEditGroup(FCurGroup, false)) return;
  const int order = index < 0 ? int(FFactList.size()) + OrderBase() : index;
  const int n = CreateNewObject(ClsLayoutFact);
  if (n <= 0) return;  // no key, nothing written
  step.Made(ClsLayoutFact, n);
  const int t = FCurTemplate;
  DM()->BinRefAddKey(ClsTemplate, t, TplFacts, n);
  const int type = DM()->GetObjIntVal(ClsFact, fact, FactType);
  DM()->SetObjVal(ClsLayoutFact, n, LfName, 0, idt::LayoutFactNameFor(n, DataNow()));
  DM()->SetObjVal(ClsLayoutFact, n, LfCaption, 0, Str(ClsFact, fact, FactDisplayName));
  DM()->SetObjVal(ClsLayoutFact, n, LfTemplate, t, {});
  DM()->SetObjVal(ClsLayoutFact, n, LfFact, fact, {});
  DM()->SetObjVal(ClsLayoutFact, n, LfOrder, order, {});
  DM()->SetObjVal(ClsLayoutFact, n, LfMargin, 5, {});
  const int width = type == fkText || type == fkMemo || type == fkImage                    ? 50
                    : type == fkDateTime || type == fkReference || type == fkRefSubset ? 20
                                                                                          : 10;
  DM()->SetObjVal(ClsLayoutFact, n, LfWidth, width, {});
  if (type == fkMemo || type == fkImage) DM()->SetObjVal(ClsLayoutFact, n, LfHeight, 50, {});
  DM()->SetObjVal(ClsLayoutFact, n, LfEditColour, NoColour, {});
  DM()->SetObjVal(ClsLayoutFact, n, LfDisabledColour, NoColour, {});

  auto entry = std::make_unique<TObjectDetails>();
  entry->Key = n, entry->Position = order, entry->FactKey = fact;
  if (index < 0 || index >= int(FFactList.size()))
    FFactList.push_back(std::move(entry));
  else
    FFactList.insert(FFactList.begin() + index, std::move(entry));
  RenumberLayoutFacts();

  if (std::unique_ptr<TRControl> cell = MakeCell(n, t); cell && cell->Control()) {
    const TResizeGroup* g = FPanel->FindGroup(t);
    FPanel->AddControl(t, std::move(cell), index < 0 || !g ? -1 : CellIndexOfFactListIndex(g, index));
  }
  FPanel->DisplayLayout(FLayoutKey);
  FPanel->Select(t, fact);
  SetCurrentFact(fact);
  FillFactList();
}

bool TfrmLayoutBuilder::RemoveLayoutFact(int fact) {
  TraceScope trace("RemoveLayoutFact", {StaticClass(), this, 0});
  const int n = FindPlacedKey(fact, false);
  if (!IsFactOfTemplate(FCurTemplate, n)) return false;
  // The template's list loses it; the facts behind it are numbered again.
  TRCommandStep step = CommandStep();
  step.Add(ClsLayout, FLayoutKey).Add(ClsGroup, FCurGroup).Add(ClsTemplate, FCurTemplate).Add(ClsLayoutFact, n);
  bool behind = false;
  for (const auto& e : FFactList) {
    if (behind) step.Add(ClsLayoutFact, e->Key);
    behind = behind || e->Key == n;
  }
  if (!LockStep(step) || !CanEditLayoutFact(n, false) || !CanEditGroup(FCurGroup, false)) return false;
  const bool ok = RemoveObject(ClsLayoutFact, n);
  DM()->BinRefDeleteKey(ClsTemplate, FCurTemplate, TplFacts, n);
  if (!ok) return false;
  std::erase_if(FFactList, [n](const auto& e) { return e->Key == n; });
  SortShown(ClsLayoutFact);
  LoadTemplateFacts(false, 0);
  if (FCurFact == fact) FCurFact = FCurLayoutFact = 0;
  FillPriorFactList();
  FillFactList();
  ShowCurrentFact();
  FPanel->RemoveControl(FCurTemplate, fact, -1);
  FPanel->DisplayLayout(FLayoutKey);
  return true;
}

// ---- Groups out of the layout, templates deleted

void TfrmLayoutBuilder::AddGroupRemoval(TRCommandStep& step, int g, bool deleting) {
  const int t = Ref(ClsGroup, g, GroupTemplate);
  step.Add(ClsLayout, FLayoutKey).Add(ClsGroup, g).Add(ClsTemplate, t);
  const std::vector<TResizeGroup*> groups = FPanel->CurLayoutList();
  auto at = std::find_if(groups.begin(), groups.end(), [g](TResizeGroup* c) { return c->LayoutGroupKey == g; });
  if (at != groups.end()) {
    // An overlay's children are set free.
    if (TResizePanel::IsOverlay(*at))
      for (auto it = at + 1; it != groups.end() && DM()->GetObjIntVal(ClsGroup, (*it)->LayoutGroupKey, GroupOverlayChild) != 0; ++it)
        step.Add(ClsGroup, (*it)->LayoutGroupKey);
    // The groups linked below its data set may be linked elsewhere.
    if (TRLayoutDataSet* d = (*at)->DataSet)
      for (int i = 0; i < d->ChildCount(); ++i)
        for (TResizeGroup* slave : d->Child(i)->LinkedGroups()) step.Add(ClsGroup, slave->LayoutGroupKey);
  }
  // Every group whose position changes once it is gone.
  int position = 0;
  for (TResizeGroup* c : groups)
    if (c->LayoutGroupKey != g && DM()->GetObjIntVal(ClsGroup, c->LayoutGroupKey, GroupPosition) != ++position)
      step.Add(ClsGroup, c->LayoutGroupKey);
  if (deleting) step.Add(GroupTypeOf(t) == gtAssocTree ? ClsTreeNode : ClsLayoutFact, TemplateFactKeys(t));
}

QList<int> TfrmLayoutBuilder::TemplateFactKeys(int t) {
  const bool tree = GroupTypeOf(t) == gtAssocTree;
  const int cls = tree ? ClsTreeNode : ClsLayoutFact;
  QList<int> keys, live;
  DM()->BinRefGetKeys(ClsTemplate, t, tree ? TplNodes : TplFacts, keys, false);
  for (int key : keys)
    if (!DM()->ObjNotFound(cls, key) && !DM()->IsObsolete(cls, key) && Ref(cls, key, tree ? NodeTemplate : LfTemplate) == t)
      live << key;
  return live;
}

bool TfrmLayoutBuilder::RemoveGroupFromLayout(int g, bool deleting) {
  TraceScope trace("RemoveGroupFromLayout", {StaticClass(), this, 0});
  const int t = Ref(ClsGroup, g, GroupTemplate);
  if (deleting && IsTemplateUsedElsewhere(t, g, true)) return false;
  // Every object it changes is locked first: one held elsewhere leaves them all as they were.
  TRCommandStep step = CommandStep();
  AddGroupRemoval(step, g, deleting);
  if (!LockStep(step)) return false;
  const int type = GroupTypeOf(t);
  if ((type == gtGroupOverlay || type == gtTabOverlay) && !ReleaseChildGroups(t)) return false;
  if (!UnlinkGroupFromDataSet(t, g)) return false;
  if (deleting) {
    const bool created = DM()->IsCreated(ClsTemplate, t);
    if (!(created ? DeleteTemplateFacts(t) : ObsoleteTemplateFacts(t)) || !RemoveObject(ClsTemplate, t)) return false;
  }
  if (!RemoveObject(ClsGroup, g)) return false;
  DM()->BinRefDeleteKey(ClsLayout, FLayoutKey, LayoutGroups, g);
  if (!deleting) DM()->BinRefDeleteKey(ClsTemplate, t, TplGroups, g);
  FPanel->RemoveGroup(t);
  RenumberGroups();
  return true;
}

bool TfrmLayoutBuilder::IsTemplateUsedElsewhere(int t, int g, bool report) {
  DM()->GetAllFull(ClsGroup);
  QStringList layouts;
  bool found = false;
  int cursor = 0;
  DM()->ObjIterInit(ClsGroup, cursor);
  while (DM()->ObjIterNext(ClsGroup, cursor)) {
    if (cursor == g || DM()->IsObsolete(ClsGroup, cursor) || Ref(ClsGroup, cursor, GroupTemplate) != t) continue;
    found = true;
    if (!report) return true;
    QString name;
    DM()->GetObjectName(ClsLayout, Ref(ClsGroup, cursor, GroupLayout), name);
    layouts << name;
  }
  const QString text = layouts.join(QStringLiteral(", "));
  if (found && !text.isEmpty())
    MessageDlg(QStringLiteral("Cannot delete as this Layout Group Template is it still used by the following Layouts: "
                              "%1.")
                   .arg(text),
               mtError, {mbOK}, 0);
  return found;
}

bool TfrmLayoutBuilder::DeleteTemplateFacts(int t) {
  const bool tree = GroupTypeOf(t) == gtAssocTree;
  for (int key : TemplateFactKeys(t))
    if (!CanEditLayoutFact(key, tree) || !RemoveObject(tree ? ClsTreeNode : ClsLayoutFact, key)) return false;
  return true;
}

bool TfrmLayoutBuilder::ObsoleteTemplateFacts(int t) {
  const bool tree = GroupTypeOf(t) == gtAssocTree;
  const int cls = tree ? ClsTreeNode : ClsLayoutFact;
  for (int key : TemplateFactKeys(t)) {
    if (!CanEditLayoutFact(key, tree)) return false;
    DM()->SetObsolete(cls, key, true);
    if (!DM()->IsObsolete(cls, key)) return false;
  }
  return true;
}

bool TfrmLayoutBuilder::ReleaseChildGroups(int t) {
  const std::vector<TResizeGroup*> groups = FPanel->CurLayoutList();
  auto it = std::find_if(groups.begin(), groups.end(), [t](TResizeGroup* g) { return g->GroupID == t; });
  if (it == groups.end()) return false;
  for (++it; it != groups.end() && DM()->GetObjIntVal(ClsGroup, (*it)->LayoutGroupKey, GroupOverlayChild) != 0; ++it) {
    if (!CanEditGroup((*it)->LayoutGroupKey, true)) return false;
    DM()->SetObjVal(ClsGroup, (*it)->LayoutGroupKey, GroupOverlayChild, 0, {});
    DrawGroup((*it)->LayoutGroupKey);
  }
  if (auto* overlay = dynamic_cast<TOverlayGroup*>(FPanel->FindGroup(t))) FPanel->ClearOverlayPages(overlay, true);
  return true;
}

// ---- Order

// The group move of the resize panel, with its before-move, reorder and
// after-move events, comes with the preview's design interactions: until
// then Display After Group moves nothing.
// Display After Group: the current group moved behind the group at index, or to the front for -1, through the
// panel's move, whose events the builder answers (and may refuse).
bool TfrmLayoutBuilder::MoveGroupAfter(int index) {
  if (FDisplayEcho || FLoading || !CanEditGroup(FCurGroup, false)) return false;
  const int from = DM()->GetObjIntVal(ClsGroup, FCurGroup, GroupPosition) - 1;
  return index < 0 ? FPanel->MoveGroup(from, 0, false) : FPanel->MoveGroup(from, index, true);
}

void TfrmLayoutBuilder::MoveFactAfter(int j) {
  if (FFactEcho || FLoading) return;
  const int n = FCurLayoutFact;
  if (n <= 0) return;
  const int c = DM()->GetObjIntVal(ClsLayoutFact, n, LfOrder) - OrderBase();
  if (c < 0 || c >= int(FFactList.size())) return;
  const int t = std::clamp(c < j ? j - 1 : j, 0, int(FFactList.size()) - 1);
  // The facts between the two places are numbered again: each is locked first.
  TRCommandStep step = CommandStep();
  step.Add(ClsLayout, FLayoutKey).Add(ClsTemplate, FCurTemplate).Add(ClsLayoutFact, n);
  for (int i = std::min(c, t); i <= std::max(c, t); ++i) step.Add(ClsLayoutFact, FFactList[i]->Key);
  if (!LockStep(step) || !CanEditLayoutFact(n, false)) return;
  auto entry = std::move(FFactList[c]);
  FFactList.erase(FFactList.begin() + c);
  FFactList.insert(FFactList.begin() + t, std::move(entry));
  RenumberLayoutFacts();
  // The preview's cells follow: the moved fact's cell goes behind the cells of the facts now before it.
  if (TResizeGroup* g = FPanel->FindGroup(FCurTemplate))
    if (TRControl* cell = FPanel->FindControl(FCurTemplate, FFactList[t]->FactKey, 0)) {
      if (const int from = g->CellIndex(cell); from >= 0) g->MoveItem(from, CellIndexOfFactListIndex(g, t));
    }
  FPanel->DisplayLayout(FLayoutKey);
  FillPriorFactList();
  {
    QSignalBlocker quiet(cmbFctPriorFact);
    cmbFctPriorFact->SetItemIndex(t);
  }
}

int TfrmLayoutBuilder::FactListIndex(int factKey) const {
  for (size_t i = 0; i < FFactList.size(); ++i)
    if (FFactList[i]->FactKey == factKey) return int(i);
  return -1;
}

int TfrmLayoutBuilder::FactListIndexOfCell(const TResizeGroup* group, int cellIndex) const {
  if (!group || cellIndex < 0 || cellIndex >= int(group->Cells().size())) return -1;
  return FactListIndex(group->Cells()[cellIndex]->FactKey);
}

int TfrmLayoutBuilder::CellIndexOfFactListIndex(const TResizeGroup* group, int listPosition) const {
  int cells = 0;
  for (const auto& c : group->Cells()) {
    const int at = FactListIndex(c->FactKey);
    if (at >= 0 && at < listPosition) ++cells;
  }
  return cells;
}

void TfrmLayoutBuilder::SortShown(int cls) {
  if (cls == ClsGroup) {
    // The groups were made in position order (LoadLayoutGroups), so the panel's order is sorted.
    if (FEditMode) RenumberGroups();
    return;
  }
  std::stable_sort(FFactList.begin(), FFactList.end(), [](const auto& a, const auto& b) { return a->Position < b->Position; });
  const int base = OrderBase();
  bool consecutive = true;
  for (int i = 0; i < int(FFactList.size()); ++i) consecutive = consecutive && FFactList[i]->Position == i + base;
  if (FEditMode && !consecutive) RenumberLayoutFacts();
}

void TfrmLayoutBuilder::RenumberGroups() {
  const std::vector<TResizeGroup*> groups = FPanel->CurLayoutList();
  for (int i = 0; i < int(groups.size()); ++i) {
    TResizeGroup* g = groups[i];
    if (DM()->GetObjIntVal(ClsGroup, g->LayoutGroupKey, GroupPosition) != i + 1 && StartUpdate(ClsGroup, g->LayoutGroupKey))
      DM()->SetObjVal(ClsGroup, g->LayoutGroupKey, GroupPosition, i + 1, {});
    g->Position = i + 1;
  }
}

void TfrmLayoutBuilder::RenumberLayoutFacts() {
  const int base = OrderBase();
  const int cls = GroupTypeOf(FCurTemplate) == gtAssocTree ? ClsTreeNode : ClsLayoutFact;
  for (int i = 0; i < int(FFactList.size()); ++i) {
    TObjectDetails& e = *FFactList[i];
    if (e.Position == i + base && DM()->GetObjIntVal(cls, e.Key, LfOrder) == i + base) continue;
    e.Position = i + base;
    if (cls == ClsLayoutFact) DM()->SetObjVal(cls, e.Key, LfOrder, i + base, {});
  }
}

// ---- Loading

void TfrmLayoutBuilder::LoadTemplateFacts(bool allNodes, int t) {
  FFactList.clear();
  if (t <= 0) t = FCurTemplate;
  const int type = GroupTypeOf(t);
  if (t <= 0 || type == 0) return;
  if (type == gtAssocTree) return LoadAssocNodeEntries(allNodes, t);
  QList<int> keys;
  DM()->BinRefGetKeys(ClsTemplate, t, TplFacts, keys, false);
  QList<int> stored;
  for (int k : keys)
    if (!DM()->IsCreated(ClsLayoutFact, k)) stored << k;
  if (!stored.isEmpty()) DM()->GetFullObjects(ClsLayoutFact, stored, false);
  for (int lf : keys) {
    if (DM()->ObjNotFound(ClsLayoutFact, lf) || DM()->IsObsolete(ClsLayoutFact, lf)) continue;
    auto e = std::make_unique<TObjectDetails>();
    e->Key = lf, e->Position = DM()->GetObjIntVal(ClsLayoutFact, lf, LfOrder), e->FactKey = Ref(ClsLayoutFact, lf, LfFact);
    FFactList.push_back(std::move(e));
  }
  const int was = FCurTemplate;
  FCurTemplate = t;  // the renumbering works on this template's list
  SortShown(ClsLayoutFact);
  FCurTemplate = was;
}

void TfrmLayoutBuilder::LoadLayoutGroups() {
  QList<int> groups;
  DM()->BinRefGetKeys(ClsLayout, FLayoutKey, LayoutGroups, groups, false);
  QList<int> stored;
  for (int g : groups)
    if (!DM()->IsCreated(ClsGroup, g)) stored << g;
  if (!stored.isEmpty()) DM()->GetFullObjects(ClsGroup, stored, false);
  QList<int> templates;
  for (int g : groups)
    if (const int t = Ref(ClsGroup, g, GroupTemplate); t > 0 && !templates.contains(t)) templates << t;
  if (!templates.isEmpty()) DM()->GetFullObjects(ClsTemplate, templates, false);
  std::stable_sort(groups.begin(), groups.end(), [](int a, int b) {
    return DM()->GetObjIntVal(ClsGroup, a, GroupPosition) < DM()->GetObjIntVal(ClsGroup, b, GroupPosition);
  });
  for (int g : groups)
    if (!DM()->IsObsolete(ClsGroup, g)) MakeGroup(g);
  SortShown(ClsGroup);
}

// ---- Copy Group

void TfrmLayoutBuilder::CopyTemplateFacts(int t2) {
  // An association tree's entries are its nodes: CopyTemplateNodes copies them (LayoutBuilderAssoc.cpp).
  if (GroupTypeOf(FCurTemplate) == gtAssocTree) return;
  for (const auto& e : FFactList) {
    const int copy = ToolMode() ? DM()->CopyObject(ClsLayoutFact, e->Key) : DM()->CopyModalObject(ClsLayoutFact, e->Key);
    if (copy <= 0) continue;
    DM()->SetObjVal(ClsLayoutFact, copy, LfTemplate, t2, {});
    DM()->SetObjVal(ClsLayoutFact, copy, LfName, 0, QStringLiteral("LayFact%1 %2").arg(copy).arg(Now()));
    DM()->BinRefAddKey(ClsTemplate, t2, TplFacts, copy);
  }
}

// ---- Helpers of the data-set unlink

bool TfrmLayoutBuilder::FindFirstDependentPosition(TResizeGroup* group, int& lowest) {
  lowest = INT_MAX;
  if (!group->DataSet) return false;
  bool found = false;
  for (int i = 0; i < group->DataSet->ChildCount(); ++i)
    for (TResizeGroup* g : group->DataSet->Child(i)->LinkedGroups())
      if (Ref(ClsGroup, g->LayoutGroupKey, GroupMaster) == group->LayoutGroupKey) {
        found = true;
        lowest = std::min(lowest, g->Position);
      }
  return found;
}

void TfrmLayoutBuilder::DisplayDependeGroupsError(int t, int group, TRLayoutDataSet* d) {
  QString names;
  int count = 0;
  for (TResizeGroup* g : FPanel->CurLayoutList()) {
    if (!g->DataSet || g->DataSet->ParentDataSet != d) continue;
    const int master = Ref(ClsGroup, g->LayoutGroupKey, GroupMaster);
    if (master > 0 && master != group) continue;
    if (count == 10) {
      names += QStringLiteral("...");
      break;
    }
    names += Str(ClsTemplate, g->GroupID, TplName) + QStringLiteral("\r\n");
    ++count;
  }
  if (names.isEmpty())
    names = QStringLiteral("<CLIENT ERROR: DisplayDependeGroupsError - could not find dependent group names!>");
  qvMessageDlg(41608, mtError, {mbOK}, nullptr, true, {119, 164}, {Str(ClsTemplate, t, TplName), names});
}

bool TfrmLayoutBuilder::RelinkSlaves(TRLayoutDataSet* d, bool apply, int* lowest) {
  for (int i = 0; i < d->ChildCount(); ++i) {
    TRLayoutDataSet* child = d->Child(i);
    if (child->RefFact <= 0) continue;
    std::vector<TResizeGroup*> linked = child->LinkedGroups();
    for (auto it = linked.rbegin(); it != linked.rend(); ++it) {
      // A group on trial at another place is searched for from there.
      const int at = (*it)->PositionOverride != layout::NullInteger ? (*it)->PositionOverride : (*it)->Position;
      TRLayoutDataSet* found = nullptr;
      if (!LinkGroup((*it)->LayoutGroupKey, at, false, false, &found, lowest)) return false;
      if (apply && found && found != child) {
        MoveSlaveDataSets(child, found);
        if (!LinkGroup((*it)->LayoutGroupKey, at, true, false)) return false;
      }
    }
  }
  return true;
}

void TfrmLayoutBuilder::MoveSlaveDataSets(TRLayoutDataSet* from, TRLayoutDataSet* to) {
  from->MoveSlavesTo(to);
}

// ---- The duplicate archive

void TfrmLayoutBuilder::ArchiveDuplicateGroups() {
  QStringList names;
  bool archived = false;
  std::vector<TResizeGroup*> groups = FPanel->CurLayoutList();
  for (size_t i = 0; i < groups.size(); ++i) {
    for (size_t j = i + 1; j < groups.size(); ++j) {
      if (groups[i]->GroupID != groups[j]->GroupID) continue;
      const QString name = Str(ClsTemplate, groups[i]->GroupID, TplName);
      if (!names.contains(name)) names << name;
      archived = true;
      if (DM()->GetObjDblVal(ClsGroup, groups[i]->LayoutGroupKey, 775) >
          DM()->GetObjDblVal(ClsGroup, groups[j]->LayoutGroupKey, 775)) {
        ArchiveDuplicate(groups[i]);
        break;
      }
      ArchiveDuplicate(groups[j]);
    }
  }
  if (!archived) return;
  QString text = QStringLiteral("Duplicate layout data has been archived into this configuration.\rThe following "
                                "layout groups have been duplicated : \r\r");
  for (const QString& n : names) text += n + QStringLiteral("\r\n");
  MessageDlg(text, mtWarning, {mbOK}, 0);
}

void TfrmLayoutBuilder::ArchiveDuplicate(TResizeGroup* control) {
  const int g = control->LayoutGroupKey, t = control->GroupID;
  const int g2 = DM()->CopyModalObject(ClsGroup, g);
  const int t2 = DM()->CopyModalObject(ClsTemplate, t);
  if (g2 <= 0 || t2 <= 0) return;
  QList<int> facts;
  DM()->BinRefGetKeys(ClsTemplate, t, TplFacts, facts, false);
  for (int lf : facts) {
    if (DM()->IsObsolete(ClsLayoutFact, lf) || Ref(ClsLayoutFact, lf, LfTemplate) != t) continue;
    const int copy = DM()->CopyModalObject(ClsLayoutFact, lf);
    if (copy <= 0) continue;
    DM()->SetObjVal(ClsLayoutFact, copy, LfTemplate, t2, {});
    DM()->SetObjVal(ClsLayoutFact, copy, LfName, 0, QStringLiteral("LayFact%1 %2").arg(copy).arg(Now()));
    DM()->BinRefAddKey(ClsTemplate, t2, TplFacts, copy);
  }
  StartUpdate(ClsGroup, g);
  DM()->SetObsolete(ClsGroup, g, true);
  DM()->SetObjVal(ClsGroup, g2, GroupTemplate, t2, {});
  DM()->BinRefAddKey(ClsLayout, FLayoutKey, LayoutGroups, g2);
  control->LayoutGroupKey = g2;
  control->GroupID = t2;
  TRLayoutDataSet* had = control->DataSet;
  TRLayoutDataSet* other = nullptr;
  for (TResizeGroup* c : FPanel->CurLayoutList())
    if (c->GroupID == t && c != control) {
      other = c->DataSet;
      break;
    }
  if (other) LinkGroupAndDataSet(t2, other);
  else if (had) had->Link(false, control);
  QString name = Str(ClsTemplate, t, TplName).left(30) + QStringLiteral("_DUPLICATE"), unique;
  DM()->MakeUniqueName(ClsTemplate, t2, name, unique);
  DM()->SetObjVal(ClsTemplate, t2, TplName, 0, unique);
}
