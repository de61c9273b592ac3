#include "src/data/kinds/RAdminListFactState.h"

#include <deque>
#include <functional>
#include <map>
#include <set>

#include "src/comm/QvcCacheRPCs.h"
#include "src/comm/QvcFactStateRPCs.h"
#include "src/data/RDataMan.h"
#include "src/data/kinds/RAdminListFact.h"

RTL_CLASS_IMPL(TRAdminList_FactState, TRAdminObjList)  // the table base has no class reference of its own

namespace {

using S = TRAdminObj_FactState;
using attr::Null;
using attr::Set;
using attr::SetNull;
using namespace attr;  // the Read flags

constexpr int FactClassAttr = 20014;

const attr::Table<S>& FactStateAttributes() {
  static const attr::Table<S> table(
      290000, {IntAttr<S>(290000, ftReference, RRef, Set::Int, Null::None, SetNull::Zero, &S::OwnerKey, false),
               IntAttr<S>(290001, ftReference, RRef, Set::Int, Null::None, SetNull::Zero, &S::FactKey, false),
               IntAttr<S>(290002, ftReference, RRef, Set::Int, Null::None, SetNull::Zero, &S::FactClassKey, false),
               IntAttr<S>(290003, ftInteger, RInt, Set::Int, Null::Integer, SetNull::Zero, &S::ValueState, false),
               IntAttr<S>(290004, ftInteger, RInt, Set::Int, Null::Integer, SetNull::Zero, &S::EditState, false)});
  return table;
}

// The key a (status, fact) pair's row takes: that of the row already holding
// the pair (the lowest such key), else the first key below the list's next key
// that holds no row, else the next key. A key handed out counts as taken.
class TStateKeys {
 public:
  TStateKeys(int nextKey, const std::function<const S*(int)>& find) : FNextKey(nextKey) {
    for (int key = 1; key < nextKey; ++key) {
      if (const S* row = find(key))
        FKeyOfPair.try_emplace({row->OwnerKey, row->FactKey}, key);
      else
        FFree.push_back(key);
    }
  }
  int Take(int ownerKey, int factKey) {
    if (auto it = FKeyOfPair.find({ownerKey, factKey}); it != FKeyOfPair.end()) return it->second;
    int key;
    if (!FFree.empty()) {
      key = FFree.front();
      FFree.pop_front();
    } else {
      key = FNextKey > 0 ? FNextKey : 1;
      FNextKey = key + 1;
    }
    FKeyOfPair.emplace(std::pair{ownerKey, factKey}, key);
    return key;
  }

 private:
  int FNextKey;
  std::map<std::pair<int, int>, int> FKeyOfPair;
  std::deque<int> FFree;
};

}  // namespace

const kind::Policy& TRAdminList_FactState::KindPolicy() const {
  static const kind::Policy policy = [] {
    kind::Policy p;
    p.Names = kind::NamesVsLocks::SkipModified;
    p.Empty = kind::EmptyDefine::Sent;
    return p;
  }();
  return policy;
}

const attr::Table<TRAdminObj_FactState>& TRAdminList_FactState::Attributes() const { return FactStateAttributes(); }

int TRAdminList_FactState::GetFactClass(int factKey) {
  TRDataMan* dm = GetDataMan();
  if (!dm->GetFullObject(2, factKey, false, false)) return 0;
  return dm->GetObjRefKey(2, factKey, FactClassAttr);
}

std::map<int, int> TRAdminList_FactState::GetFactClasses(const std::set<int>& factKeys) {
  std::map<int, int> classes;
  auto* facts = dynamic_cast<TRAdminList_Fact*>(GetDataMan()->GetResClass(2));
  TQvcRPC_GetPartFact request(FConnection);
  std::vector<int> asked;
  for (int key : factKeys) {
    const TRAdminObj_Fact* held = facts ? facts->FindFact(key) : nullptr;
    if (held && (held->Created || held->Full || held->Locked)) {
      classes[key] = held->OwningClass;
    } else {
      classes[key] = 0;
      asked.push_back(key);
    }
  }
  if (asked.empty()) return classes;
  if (request.Batch()) {
    for (int key : asked) request.SetParams(key);
    request.Call();
    if (request.Succeeded()) {
      for (int i = 0; i < request.ResultCount; ++i)
        if (auto it = classes.find(request.FactKeys[i]); it != classes.end()) it->second = request.ClassKeys[i];
      return classes;
    }
  }
  for (int key : asked) classes[key] = GetFactClass(key);
  return classes;
}

// ---- Rows by pair

int TRAdminList_FactState::AllocateStateKey(int ownerKey, int factKey) {
  return TStateKeys(GetNextObjKey(), [this](int key) { return FindTyped(key); }).Take(ownerKey, factKey);
}

int TRAdminList_FactState::FindStateKey(int ownerKey, int factKey) {
  First();
  TRAdminObject* o;
  while (Next(o)) {
    const auto* row = static_cast<const S*>(o);
    if (row->OwnerKey == ownerKey && row->FactKey == factKey) return row->Key();
  }
  return 0;
}

int TRAdminList_FactState::GetStateKey(int ownerKey, int factKey) {
  const int key = AllocateStateKey(ownerKey, factKey);
  CreateExistingObject(key);
  SetObsolete(key, false);  // loads the row when not full, and marks it modified
  return key;
}

int TRAdminList_FactState::CopyStateToOwner(int stateKey, int ownerKey) {
  const S* source = FindTyped(stateKey);
  if (!source) return 0;
  const int key = AllocateStateKey(ownerKey, source->FactKey);
  S* copy = static_cast<S*>(GetOrCreateObject(key));
  if (copy != source) copy->Assign(*source);
  copy->Full = true;
  copy->Created = true;
  copy->LastUpdate = DataNow();
  return key;
}

int TRAdminList_FactState::ChangeStateFact(int stateKey, int ownerKey, int factKey) {
  S* old = FindTyped(stateKey);
  if (!old) return 0;
  const int key = AllocateStateKey(ownerKey, factKey);
  S* row = static_cast<S*>(GetOrCreateObject(key));
  const int valueState = old->ValueState, editState = old->EditState;
  row->FactKey = factKey;
  row->OwnerKey = ownerKey;
  row->FactClassKey = GetFactClass(factKey);
  row->ValueState = valueState;
  row->EditState = editState;
  row->SetObsolete(false);
  row->Created = false;
  row->Full = true;
  // The new row goes with the old one, which is of the same status and changed.
  old = FindTyped(stateKey);
  if (old && old != row) {
    old->SetObsolete(true);
    old->Modified = true;
  }
  return key;
}

void TRAdminList_FactState::RemoveStatesOfOwner(int ownerKey) {
  std::vector<int> created;
  First();
  TRAdminObject* o;
  while (Next(o)) {
    auto* row = static_cast<S*>(o);
    if (row->OwnerKey != ownerKey) continue;
    // A row made here for a new pair (a fact chosen, a fact changed) has no stored form to go back to.
    if (row->Created || !row->WasLoaded()) {
      created.push_back(row->Key());
      continue;
    }
    row->RestoreLoaded();
    row->Created = false;
    row->Modified = false;
    row->Full = true;
    row->SetObsolete(false);
  }
  for (int key : created) DeleteObject(key);
}

// ---- Loading

std::unique_ptr<TQvcRemoteProc> TRAdminList_FactState::CreateGetNamesRPC() {
  return std::make_unique<TQvcRPC_GetFactStateNames>(FConnection);
}

std::unique_ptr<TQvcRemoteProc> TRAdminList_FactState::CreateGetFullRPC(bool) {
  return std::make_unique<TQvcRPC_GetFactStateNames>(FConnection);
}

void TRAdminList_FactState::HandleGetNamesReturn(TQvcRemoteProc& request) {
  auto& r = static_cast<TQvcRPC_GetFactStateNames&>(request);
  // The rows of statuses this client has not locked go; the server's come back.
  std::vector<int> dropped;
  First();
  TRAdminObject* o;
  while (Next(o)) {
    const auto* row = static_cast<const S*>(o);
    if (row->OwnerKey > 0 && !GetDataMan()->IsLocked(StatusClass, row->OwnerKey)) dropped.push_back(row->Key());
  }
  for (int key : dropped) DeleteObject(key);
  // One pass over the keys for all the rows, not one per row; one read for the facts' classes, not one per fact.
  TStateKeys keys(GetNextObjKey(), [this](int key) { return FindTyped(key); });
  std::set<int> factKeys;
  for (int i = 0; i < r.Count; ++i) factKeys.insert(r.GetFactKey(i));
  const std::map<int, int> factClasses = GetFactClasses(factKeys);
  std::set<int> answered;
  for (int i = 0; i < r.Count; ++i) {
    const int owner = r.GetOwnerKey(i), fact = r.GetFactKey(i);
    const int key = CreateExistingObject(keys.Take(owner, fact));
    if (key > 0) answered.insert(key);
    S* row = key > 0 ? FindTyped(key) : nullptr;
    if (!row || row->Modified) continue;  // a changed row of a locked status keeps its values
    row->FactKey = fact;
    row->OwnerKey = owner;
    row->FactClassKey = factClasses.at(fact);
    row->ValueState = r.GetValueState(i);
    row->EditState = r.GetEditState(i);
    row->Created = false;
    row->Full = true;
    row->SaveLoaded();
  }
  // A row of a locked status that the server no longer has, and that this client left as it was,
  // was removed by another session: kept, the next save of its status would bring it back.
  std::vector<int> gone;
  First();
  while (Next(o))
    if (!o->Modified && !o->Created && !answered.count(o->Key())) gone.push_back(o->Key());
  for (int key : gone) DeleteObject(key);
}

void TRAdminList_FactState::Cancel() {
  for (int key = 1; key < GetNextObjKey(); ++key) DeleteObject(key);
  FNamesLoaded = false;
  GetNames();
}

// ---- Define

bool TRAdminList_FactState::DefineObjects() {
  TQvcRPC_DefineFactState request(FConnection);
  std::set<int> owners;  // of the changed rows
  First();
  TRAdminObject* o;
  while (Next(o))
    if (o->Modified || o->Created) owners.insert(static_cast<const S*>(o)->OwnerKey);
  First();
  while (Next(o)) {
    const auto* row = static_cast<const S*>(o);
    if (owners.count(row->OwnerKey))
      request.AddObjectRow(row->OwnerKey, row->FactKey, row->ValueState, row->EditState, row->Obsolete());
  }
  request.Call();
  return request.Succeeded();
}
