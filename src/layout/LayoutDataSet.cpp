#include "src/layout/LayoutDataSet.h"

#include <algorithm>

#include "platform/rtl/Exception.h"
#include "platform/vcl/ComCtrls.h"
#include "src/data/RDataMan.h"
#include "src/layout/LayoutGroups.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgTrace.h"

RTL_CLASS_IMPL(TRLayoutDataSet, TObject)

namespace {
constexpr int ClassClass = 1, FactClass = 2;
constexpr int AttrAssocA = 10012, AttrAssocB = 10013, AttrFactType = 20003, AttrRefClass = 20010,
              AttrOwningClass = 20014, AttrParentFact = 20039, AttrOldParentFact = 20012;
constexpr int RefSubsetType = 14;

// Entry and exit of the data sets' operations, with the layout engine's windows and groups.
TraceContext Ctx(const TRLayoutDataSet* d) {
  return TraceContext{TRLayoutDataSet::StaticClass(), d, tcVisualComponents};
}

// A key that is not positive names nothing and is not asked for.
void LoadFull(int classKey, int key) {
  if (key > 0 && !DM()->IsFull(classKey, key)) DM()->GetFullObject(classKey, key, false, false);
}
void LoadFacts(int classKey) {
  if (classKey > 0) DM()->LoadClassFacts(classKey, false);
}

int EffectivePosition(const TResizeGroup* g) {
  return g->PositionOverride != layout::NullInteger ? g->PositionOverride : g->Position;
}
}  // namespace

TRLayoutDataSet::TRLayoutDataSet(bool isLayoutRoot) : IsLayoutRoot(isLayoutRoot) {}

TRLayoutDataSet::~TRLayoutDataSet() = default;

void TRLayoutDataSet::SetRefFact(int factKey) {
  TraceScope ts("SetRefFact", Ctx(this));
  if (factKey == RefFact) return;
  RefFact = factKey;
  if (factKey > 0 && !DM()->ObjNotFound(FactClass, factKey))
    SetMasterClass(DM()->GetObjRefKey(FactClass, factKey, AttrRefClass));
}

void TRLayoutDataSet::SetMasterClass(int classKey) {
  TraceScope ts("SetMasterClass", Ctx(this));
  MasterClass = classKey;
  LoadFull(ClassClass, classKey);
  int owningClass = 0;
  if (RefFact > 0) {
    LoadFull(FactClass, RefFact);
    if (!DM()->ObjNotFound(FactClass, RefFact)) {
      owningClass = DM()->GetObjRefKey(FactClass, RefFact, AttrOwningClass);
      LoadFacts(owningClass);
    }
  }
  LoadFacts(classKey);
  // An association end that leads back where the subset comes from is left out.
  const auto endClass = [&](int attr) {
    if (DM()->ObjNotFound(ClassClass, classKey) || DM()->IsNull(ClassClass, classKey, attr)) return 0;
    const int fact = DM()->GetObjRefKey(ClassClass, classKey, attr);
    if (fact <= 0) return 0;
    LoadFull(FactClass, fact);
    const int end = DM()->GetObjRefKey(FactClass, fact, AttrRefClass);
    return end != owningClass ? end : 0;
  };
  if (const int a = endClass(AttrAssocA)) AssocClassA = a;
  if (const int b = endClass(AttrAssocB)) AssocClassB = b;
}

void TRLayoutDataSet::Link(bool attach, TResizeGroup* group) {
  TraceScope ts("Link", Ctx(this));
  if (attach) {
    ++LinkCount;
    if (group) {
      FLinkedGroups.emplace_back(group);
      group->DataSet = this;
    }
    if (LinkCount > 1) return;
    if (MasterClass < 1) throw Exception(QStringLiteral("Master class is not set yet."));
    AddReferenceSubsets(MasterClass);
    if (AssocClassA > 0) AddReferenceSubsets(AssocClassA);
    if (AssocClassB > 0) AddReferenceSubsets(AssocClassB);
    return;
  }
  --LinkCount;
  if (group) {
    std::erase_if(FLinkedGroups, [&](const QPointer<TResizeGroup>& g) { return g == group; });
    group->DataSet = nullptr;
  }
  if (LinkCount == 0) FChildren.clear();
}

void TRLayoutDataSet::AddReferenceSubsets(int classKey) {
  TraceScope ts("AddReferenceSubsets", Ctx(this));
  LoadFacts(classKey);
  int cursor = 0, fact = 0;
  DM()->FactIterInit(classKey, cursor);
  while (DM()->FactIterNext(classKey, cursor, fact)) {
    if (DM()->IsObsolete(FactClass, fact) || DM()->GetObjIntVal(FactClass, fact, AttrFactType) != RefSubsetType)
      continue;
    auto child = std::make_unique<TRLayoutDataSet>(false);
    child->ParentDataSet = this;
    child->SetRefFact(fact);
    const int refClass = DM()->GetObjRefKey(FactClass, fact, AttrRefClass);
    child->SetMasterClass(refClass);
    child->DataSetName = QStringLiteral("M-C%1:BR%2-C%3:BR%4").arg(MasterClass).arg(RefFact).arg(refClass).arg(fact);
    FChildren.push_back(std::move(child));
  }
}

void TRLayoutDataSet::AddTreeDataSet(int classKey) {
  TraceScope ts("AddTreeDataSet", Ctx(this));
  auto child = std::make_unique<TRLayoutDataSet>(false);
  child->ParentDataSet = this;
  child->SetMasterClass(classKey);
  child->DataSetName = QStringLiteral("TREE-M-C%1:BR%2-C%3:BR0").arg(MasterClass).arg(RefFact).arg(classKey);
  child->IsTree = true;
  FChildren.push_back(std::move(child));
}

bool TRLayoutDataSet::RemoveTreeDataSet(int classKey) {
  TraceScope ts("RemoveTreeDataSet", Ctx(this));
  for (auto it = FChildren.rbegin(); it != FChildren.rend(); ++it) {
    const TRLayoutDataSet& child = **it;
    if (!child.IsTree || child.MasterClass != classKey || child.IsLinked() || !child.LinkedGroups().empty()) continue;
    FChildren.erase(std::next(it).base());
    return true;
  }
  return false;
}

bool TRLayoutDataSet::Matches(int classKey, int factKey, bool hierarchy) const {
  TraceScope ts("Matches", Ctx(this));
  if (IsTree) return false;
  bool match;
  if (factKey > 0)
    match = RefFact == factKey;
  else
    match = classKey <= 0 || classKey == MasterClass ||
            (!hierarchy && ((AssocClassA > 0 && classKey == AssocClassA) || (AssocClassB > 0 && classKey == AssocClassB)));
  if (!match || !hierarchy) return match;
  // A hierarchy needs a subset of the class over itself with a parent fact.
  if (RefFact <= 0 || DM()->GetObjRefKey(FactClass, RefFact, AttrOwningClass) != MasterClass) return false;
  const int parentAttr = ServerVersionAtLeast(QStringLiteral("7.00.00.01")) ? AttrParentFact : AttrOldParentFact;
  return DM()->GetObjRefKey(FactClass, RefFact, parentAttr) != 0;
}

int TRLayoutDataSet::MinLinkedPosition() const {
  int lowest = INT_MAX;
  for (const TResizeGroup* g : LinkedGroups()) lowest = std::min(lowest, EffectivePosition(g));
  return lowest;
}

int TRLayoutDataSet::ParentMinPosition() const {
  TraceScope ts("ParentMinPosition", Ctx(this));
  if (!ParentDataSet || ParentDataSet->IsLayoutRoot) return 0;
  return ParentDataSet->MinLinkedPosition();
}

TRLayoutDataSet* TRLayoutDataSet::FindDataSet(int classKey, int factKey, bool ignorePosition, bool hierarchy,
                                              int& lowest, int position) {
  TraceScope ts("FindDataSet", Ctx(this));
  if (Matches(classKey, factKey, hierarchy)) {
    const int parentMin = ParentMinPosition();
    if (ignorePosition || parentMin < position) return this;
    lowest = std::min(lowest, parentMin);
    return nullptr;
  }
  for (const auto& child : FChildren)
    if (TRLayoutDataSet* found = child->FindDataSet(classKey, factKey, ignorePosition, hierarchy, lowest, position))
      return found;
  return nullptr;
}

TRLayoutDataSet* TRLayoutDataSet::FindFirstDataSet(int classKey, int factKey) {
  TraceScope ts("FindFirstDataSet", Ctx(this));
  int scratch = INT_MAX;
  return FindDataSet(classKey, factKey, true, false, scratch, INT_MAX);
}

void TRLayoutDataSet::CountMatches(int classKey, int factKey, bool hierarchy, int& count) const {
  TraceScope ts("CountMatches", Ctx(this));
  if (Matches(classKey, factKey, hierarchy)) ++count;
  for (const auto& child : FChildren) child->CountMatches(classKey, factKey, hierarchy, count);
}

void TRLayoutDataSet::FillTree(TTreeNodes* items, TTreeNode* parent, const TFilter& filter, int classKey) {
  TraceScope ts("FillTree", Ctx(this));
  int count = 0;
  CountMatches(classKey, 0, false, count);
  if (count == 0) return;
  QString text;
  DM()->GetObjectName(ClassClass, MasterClass, text);
  if (RefFact > 0) {
    QString factName;
    DM()->GetObjectName(FactClass, RefFact, factName);
    text += QStringLiteral(" : ") + factName;
  }
  TTreeNode* item = items->AddChildObject(parent, text, reinterpret_cast<TItemObject>(this));
  const bool choosable = Matches(classKey, 0, false) && (!filter || filter(this));
  item->setData(0, layout::ImageIndexRole, choosable ? 0 : 1);
  item->setData(0, layout::SelectedIndexRole, choosable ? 0 : 1);
  for (const auto& child : FChildren) child->FillTree(items, item, filter, classKey);
}

void TRLayoutDataSet::AddUnique(std::vector<int>& classes, int classKey) {
  if (std::find(classes.begin(), classes.end(), classKey) == classes.end()) classes.push_back(classKey);
}

void TRLayoutDataSet::CollectClasses(std::vector<int>& classes) const {
  TraceScope ts("CollectClasses", Ctx(this));
  AddUnique(classes, MasterClass);
  if (AssocClassA > 0) AddUnique(classes, AssocClassA);
  if (AssocClassB > 0) AddUnique(classes, AssocClassB);
  for (const auto& child : FChildren) child->CollectClasses(classes);
}

void TRLayoutDataSet::CollectLinkedClasses(std::vector<int>& classes) const {
  TraceScope ts("CollectLinkedClasses", Ctx(this));
  if (!IsLinked()) return;
  AddUnique(classes, MasterClass);
  if (AssocClassA > 0) AddUnique(classes, AssocClassA);
  if (AssocClassB > 0) AddUnique(classes, AssocClassB);
  for (const auto& child : FChildren) child->CollectLinkedClasses(classes);
}

int TRLayoutDataSet::LinkedChildCount() const {
  TraceScope ts("LinkedChildCount", Ctx(this));
  return int(std::count_if(FChildren.begin(), FChildren.end(), [](const auto& c) { return c->IsLinked(); }));
}

bool TRLayoutDataSet::HasClass(int classKey) const {
  TraceScope ts("HasClass", Ctx(this));
  return classKey == MasterClass || (AssocClassA > 0 && classKey == AssocClassA) ||
         (AssocClassB > 0 && classKey == AssocClassB);
}

TRLayoutDataSet* TRLayoutDataSet::FindTreeChild(int classKey, int position, int& lowest) const {
  TraceScope ts("FindTreeChild", Ctx(this));
  lowest = MinLinkedPosition();
  if (lowest >= position) return nullptr;
  for (const auto& child : FChildren)
    if (child->IsTree && child->MasterClass == classKey) return child.get();
  return nullptr;
}

void TRLayoutDataSet::MoveSlavesTo(TRLayoutDataSet* to) {
  if (!to || to == this) return;
  for (auto it = FChildren.begin(); it != FChildren.end();) {
    if ((*it)->RefFact > 0) {
      (*it)->ParentDataSet = to;
      to->FChildren.push_back(std::move(*it));
      it = FChildren.erase(it);
    } else {
      ++it;
    }
  }
}

std::vector<TResizeGroup*> TRLayoutDataSet::LinkedGroups() const {
  std::vector<TResizeGroup*> groups;
  for (const QPointer<TResizeGroup>& g : FLinkedGroups)
    if (g) groups.push_back(g.data());
  return groups;
}
