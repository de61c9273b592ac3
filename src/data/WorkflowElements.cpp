#include "src/data/WorkflowElements.h"

#include <QSet>
#include <algorithm>

#include "src/data/RDataMan.h"

namespace {

constexpr int Types = TR_RuleElement::ActionTypeClass, Entries = TR_RuleElement::HierarchyClass;

int PrecedentOf(int entryKey) {
  const int p = GetDataMan()->GetObjRefKey(Entries, entryKey, TR_RuleElement::PrecedentFact);
  return p > 0 && p != IntNull ? p : 0;
}

}  // namespace

TR_RuleElement::~TR_RuleElement() {
  while (!Links.empty()) Links.pop_back();  // last first
}

int TR_RuleElement::IndexOfLink(int entryKey) const {
  for (int i = 0; i < LinkCount(); ++i)
    if (Link(i)->EntryKey == entryKey) return i;
  return -1;
}

int TR_RuleElement::AddOrUpdateLink(int entryKey, TR_RuleElement* child) {
  int index = IndexOfLink(entryKey);
  if (index < 0) {
    Links.push_back(std::make_unique<TR_HierarchyElement>(entryKey, child));
    index = LinkCount() - 1;
    OrderByPrecedent();
  } else {
    Link(index)->Child = child;
  }
  TRDataMan* dm = GetDataMan();
  ChildrenChanged = ChildrenChanged || dm->IsModified(Entries, entryKey) || dm->IsCreated(Entries, entryKey);
  return index;
}

bool TR_RuleElement::HasChild(int actionKey) const {
  return std::any_of(Links.begin(), Links.end(),
                     [&](const auto& l) { return l->Child && l->Child->ObjectKey == actionKey; });
}

bool TR_RuleElement::ContainsAction(int actionKey) const {
  QSet<const TR_RuleElement*> visited;
  std::vector<const TR_RuleElement*> pending{this};
  while (!pending.empty()) {
    const TR_RuleElement* e = pending.back();
    pending.pop_back();
    if (!e || visited.contains(e)) continue;  // a group met again: its children were searched
    visited.insert(e);
    if (e->ObjectKey == actionKey) return true;
    for (const auto& l : e->Links) {
      if (!l->Child) continue;
      if (l->Child->ObjectKey == actionKey) return true;
      if (l->Child->IsGroup) pending.push_back(l->Child);
    }
  }
  return false;
}

int TR_RuleElement::RemoveLinksTo(int actionKey) {
  int last = 0;
  for (size_t i = Links.size(); i-- > 0;)
    if (Links[i]->Child && Links[i]->Child->ObjectKey == actionKey) {
      if (last == 0) last = Links[i]->EntryKey;  // the walk runs backwards: the first seen is the last
      Links.erase(Links.begin() + std::ptrdiff_t(i));
    }
  return last;
}

QString TR_RuleElement::GetName() const {
  QString name;
  GetDataMan()->GetObjectName(Types, ObjectKey, name);
  return name;
}

bool TR_RuleElement::SetName(const QString& text) {
  TRDataMan* dm = GetDataMan();
  QString old, display;
  dm->GetObjStrVal(Types, ObjectKey, NameFact, old);
  dm->GetObjStrVal(Types, ObjectKey, DisplayNameFact, display);
  if (!dm->SetObjVal(Types, ObjectKey, NameFact, 0, text)) return false;
  if (display == old) dm->SetObjVal(Types, ObjectKey, DisplayNameFact, 0, text);
  return true;
}

template <class Keep>
void TR_RuleElement::DropCreatedLinks(Keep keep) {
  TRDataMan* dm = GetDataMan();
  for (size_t i = 0; i < Links.size();) {
    const int entry = Links[i]->EntryKey;
    if (dm->IsCreated(Entries, entry)) {
      dm->DeleteObject(Entries, entry);
      Links.erase(Links.begin() + std::ptrdiff_t(i));
    } else {
      keep(entry);
      ++i;
    }
  }
}

void TR_RuleElement::SetLinksObsolete(bool obsolete) {
  DropCreatedLinks([&](int entry) { GetDataMan()->SetObsolete(Entries, entry, obsolete); });
}

void TR_RuleElement::CancelLinks() {
  DropCreatedLinks([](int entry) { GetDataMan()->CancelObject(Entries, entry, false); });
  // Entries of the group that left its links (a child removed or moved away) go back as stored too.
  TRDataMan* dm = GetDataMan();
  std::vector<int> unlinked;
  int entry = 0;
  dm->ObjIterInit(Entries, entry);
  while (dm->ObjIterNext(Entries, entry))
    if (dm->GetObjRefKey(Entries, entry, ParentFact) == ObjectKey && IndexOfLink(entry) < 0) unlinked.push_back(entry);
  for (int e : unlinked) {
    if (dm->IsCreated(Entries, e))
      dm->DeleteObject(Entries, e);
    else if (dm->IsModified(Entries, e))
      dm->CancelObject(Entries, e, false);
  }
  ChildrenChanged = false;
}

void TR_RuleElement::ReloadLinks(TRAllElementsList& list) {
  TRDataMan* dm = GetDataMan();
  Links.clear();
  const bool obsolete = dm->IsObsolete(Types, ObjectKey);
  int entry = 0;
  dm->ObjIterInit(Entries, entry);
  while (dm->ObjIterNext(Entries, entry)) {
    if (dm->GetObjRefKey(Entries, entry, ParentFact) != ObjectKey || dm->IsObsolete(Entries, entry) != obsolete) continue;
    const int child = dm->GetObjRefKey(Entries, entry, ChildFact);
    if (child > 0 && child != IntNull) AddOrUpdateLink(entry, list.FindOrCreate(child));
  }
  ChildrenChanged = false;
}

void TR_RuleElement::OrderByPrecedent() {
  const int n = LinkCount();
  if (n < 2) return;
  // The precedent each link follows. One that closes a chain on itself is
  // left out, so that the order below comes to rest on the server's cyclic data too.
  std::vector<int> precedent(size_t(n), 0);
  auto linkOfChild = [&](int key) {
    for (int j = 0; j < n; ++j)
      if (Links[size_t(j)]->Child && Links[size_t(j)]->Child->ObjectKey == key) return j;
    return -1;
  };
  for (int i = 0; i < n; ++i) precedent[size_t(i)] = PrecedentOf(Links[size_t(i)]->EntryKey);
  for (int i = 0; i < n; ++i) {
    QSet<int> visited{i};
    for (int at = linkOfChild(precedent[size_t(i)]); precedent[size_t(i)] > 0 && at >= 0;
         at = linkOfChild(precedent[size_t(at)])) {
      if (visited.contains(at)) {
        if (at == i) precedent[size_t(i)] = 0;  // the chain comes back to this link: it starts here
        break;
      }
      visited.insert(at);
      if (precedent[size_t(at)] <= 0) break;
    }
  }
  // The precedents travel with their links while these move.
  std::vector<std::pair<std::unique_ptr<TR_HierarchyElement>, int>> items;
  for (int i = 0; i < n; ++i) items.emplace_back(std::move(Links[size_t(i)]), precedent[size_t(i)]);
  std::stable_partition(items.begin(), items.end(), [](const auto& item) { return item.second > 0; });
  auto childKey = [&](int i) { return items[size_t(i)].first->Child ? items[size_t(i)].first->Child->ObjectKey : 0; };
  bool moved = true;
  while (moved) {
    moved = false;
    for (int i = 0; i + 1 < n && !moved; ++i) {
      const int p = items[size_t(i)].second;
      if (p <= 0 || (i > 0 && childKey(i - 1) == p)) continue;
      for (int j = i + 1; j < n; ++j)
        if (childKey(j) == p) {
          std::rotate(items.begin() + i, items.begin() + j, items.begin() + j + 1);
          moved = true;
          break;
        }
    }
  }
  for (int i = 0; i < n; ++i) Links[size_t(i)] = std::move(items[size_t(i)].first);
}

TR_RuleElement* TRAllElementsList::Find(int key) const {
  for (const auto& e : FItems)
    if (e->ObjectKey == key) return e.get();
  return nullptr;
}

TR_RuleElement* TRAllElementsList::FindOrCreate(int key) {
  if (TR_RuleElement* e = Find(key)) return e;
  FItems.push_back(std::make_unique<TR_RuleElement>(key));
  return FItems.back().get();
}

void TRAllElementsList::ClearElements() {
  while (!FItems.empty()) FItems.pop_back();
}

void TRAllElementsList::Remove(int key) {
  for (const auto& e : FItems) e->RemoveLinksTo(key);
  std::erase_if(FItems, [&](const auto& e) { return e->ObjectKey == key; });
}

int TActionTypesList::FindEntryOfAction(int actionKey) const {
  for (const TActionTypesElement& row : Items)
    if (row.ActionKey == actionKey) return row.EntryKey;
  return 0;
}

void BuildWorkflowElements(TRAllElementsList& list) {
  TRDataMan* dm = GetDataMan();
  int key = 0;
  dm->ObjIterInit(Types, key);
  while (dm->ObjIterNext(Types, key)) list.FindOrCreate(key);
  int entry = 0;
  dm->ObjIterInit(Entries, entry);
  while (dm->ObjIterNext(Entries, entry)) {
    const int parent = dm->GetObjRefKey(Entries, entry, TR_RuleElement::ParentFact);
    if (dm->IsObsolete(Entries, entry) != dm->IsObsolete(Types, parent)) continue;
    TR_RuleElement* group = list.FindOrCreate(parent);
    group->IsGroup = true;
    group->AddOrUpdateLink(entry, list.FindOrCreate(dm->GetObjRefKey(Entries, entry, TR_RuleElement::ChildFact)));
  }
}
