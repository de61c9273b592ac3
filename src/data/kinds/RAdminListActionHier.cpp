#include "src/data/kinds/RAdminListActionHier.h"

#include <set>

#include "platform/rtl/RtlErrors.h"
#include "src/comm/QvcActionHierRPCs.h"
#include "src/comm/QvcLockRPCs.h"
#include "src/data/RDataMan.h"
#include "src/shared/global/QvgFuncs.h"

RTL_CLASS_IMPL(TRAdminList_ActionHier, TRAdminObjList)  // the table base has no class reference of its own

namespace {

using A = TRAdminObj_ActionHier;
using attr::Null;
using attr::Set;
using attr::SetNull;
using namespace attr;  // the Read flags

constexpr int ActionAttr = 280004;
constexpr int ActionTypeClass = 122;
const QString kUnit = QStringLiteral("RAdminListActionHier.cpp");

void Check(bool condition, const char* text) {
  if (!condition) throw EAssertionFailed(QString::fromLatin1(text), kUnit);
}

const attr::Table<A>& ActionHierAttributes() {
  static const attr::Table<A> table = [] {
    using D = attr::Def<A>;
    auto ref = [](int id, int A::*field, Set set) {
      return IntAttr<A>(id, ftReference, RRef | NRef, set, Null::Integer, SetNull::Flag, field, true);
    };
    D duration = IntAttr<A>(280006, ftDuration, RStr | RDbl | PeriodText | NDbl, Set::PeriodBoxKeep, Null::Double,
                            SetNull::Flag, nullptr, true);
    duration.DblField = &A::Duration;
    D lastUpdate = IntAttr<A>(280010, ftDateTime, RStr | RDbl | DateText, Set::Now, Null::Double, SetNull::None,
                              nullptr, false);
    lastUpdate.DblField = &A::LastUpdate;
    D obsoleteDate = IntAttr<A>(280012, ftDateTime, RStr | RDbl | DateText, Set::ObsoleteDate, Null::Double,
                                SetNull::None, nullptr, false);
    obsoleteDate.ObsoleteDate = true;
    return attr::Table<A>(280003, {ref(280003, &A::ParentKey, Set::Int),
                                   ref(ActionAttr, &A::ActionKey, Set::None),  // re-keyed by SetObjVal
                                   ref(280005, &A::Precedent, Set::Int),
                                   duration,
                                   ref(280007, &A::AssignedUser, Set::Int),
                                   ref(280008, &A::AssignedGroup, Set::Int),
                                   ref(280009, &A::Calendar, Set::Int),
                                   lastUpdate,
                                   obsoleteDate});
  }();
  return table;
}

}  // namespace

const kind::Policy& TRAdminList_ActionHier::KindPolicy() const {
  static const kind::Policy policy = [] {
    kind::Policy p;
    p.LastUpdateAttr = 280010;
    p.Empty = kind::EmptyDefine::Sent;
    return p;
  }();
  return policy;
}

const attr::Table<TRAdminObj_ActionHier>& TRAdminList_ActionHier::Attributes() const { return ActionHierAttributes(); }

void TRAdminList_ActionHier::Trace(const QString& line) const { QvgTrace()->WriteMsg(line, GetTraceContext()); }

QString TRAdminList_ActionHier::Described(int key, int parentKey, int actionKey) const {
  if (!QvgTrace()->IsTraced(GetTraceContext())) return {};  // the names only for a line that is written
  QString parentName, actionName;
  GetDataMan()->GetObjectName(ActionTypeClass, parentKey, parentName);
  GetDataMan()->GetObjectName(ActionTypeClass, actionKey, actionName);
  return QStringLiteral("[%1] %2-%3 ('%4'--'%5')")
      .arg(key)
      .arg(parentKey)
      .arg(actionKey)
      .arg(parentName, actionName);
}

// ---- Entries and keys

int TRAdminList_ActionHier::FindEntry(int parentKey, int actionKey) {
  First();
  TRAdminObject* o;
  while (Next(o)) {
    const auto* e = static_cast<const TRAdminObj_ActionHier*>(o);
    if (e->ParentKey == parentKey && e->ActionKey == actionKey) return e->Key();
  }
  return 0;
}

TRAdminObject* TRAdminList_ActionHier::CreateNewObject() {
  if (!FClassLocked) return nullptr;
  // An entry a names load left beyond its rows keeps its key.
  while (FindObject(FNextEntryKey)) ++FNextEntryKey;
  FNewEntry = MakeObject(FNextEntryKey, true);
  return FNewEntry.get();
}

TRAdminObject* TRAdminList_ActionHier::GetOrCreateObject(int) {
  const int key = FNextEntryKey++;
  if (TRAdminObject* o = FindObject(key)) {
    o->Full = false;
    return o;
  }
  PutObject(key, MakeObject(key, false));
  return FindObject(key);
}

int TRAdminList_ActionHier::AddHierarchyEntry(int parentKey, int actionKey) {
  Check(parentKey != 0, "Action Hierarchy must have a Parent Key");
  const bool withAction = actionKey > 0;
  if (withAction) {
    double remote = 0;
    if (!LockObjectRPCWithCompositeKey(parentKey, actionKey, true, remote)) return 0;
  }
  if (!CreateNewObject()) return 0;  // the class is not locked: nothing to hold the entry
  std::unique_ptr<TRAdminObj_ActionHier> entry = std::move(FNewEntry);
  entry->Created = true;
  entry->Locked = withAction;
  entry->Modified = false;
  entry->ParentKey = parentKey;
  entry->ActionKey = actionKey;
  const int key = entry->Key();
  PutObject(key, std::move(entry));
  FNextEntryKey = key + 1;
  return key;
}

// ---- Locks

bool TRAdminList_ActionHier::LockObjectRPCWithCompositeKey(int parentKey, int actionKey, bool takeNewKey,
                                                           double& remoteLastUpdate) {
  Check(parentKey != 0,
        "Should not call TRAdminList_ActionHier.LockObjectRPCWithCompositeKey() with parent key of 0.");
  Check(actionKey != 0,
        "Should not call TRAdminList_ActionHier.LockObjectRPCWithCompositeKey() with action key of 0.");
  const int composite = TRAdminObj_ActionHier::CompositeKey(parentKey, actionKey);
  std::unique_ptr<TQvcRPC_LockObject> request =
      ServerVersionAtLeast(QStringLiteral("6.01.12.02"))
          ? TQvcRPC_LockObject::CreateComposite(FConnection, FClassKey, parentKey, actionKey)
          : std::make_unique<TQvcRPC_LockObject>(FConnection, FClassKey, composite);
  FNewObjKey = 0;
  request->Call();
  const bool ok = request->Succeeded();
  if (ok) {
    if (!FNewClass && !FClassLocked &&
        (request->FdClassLastUpdate == 0 || request->FdClassLastUpdate != FLastUpdate))
      ReloadAfterClassChange();
    if (takeNewKey) FNewObjKey = request->FnNewObjKey;
    remoteLastUpdate = request->FdObjLastUpdate;
    Trace(QStringLiteral("Locked ActionHier ") + Described(composite, parentKey, actionKey));
  } else {
    Trace(QStringLiteral("Failed to lock ActionHier ") + Described(composite, parentKey, actionKey));
  }
  if (!FClassLocked) FClassLocked = ok;
  return ok;
}

int TRAdminList_ActionHier::LockKeyOf(int key) const {
  const TRAdminObj_ActionHier* e = FindTyped(key);
  return e && e->HasAction() ? TRAdminObj_ActionHier::CompositeKey(e->ParentKey, e->ActionKey) : key;
}

bool TRAdminList_ActionHier::LockObjectRPC(int key, double& remoteLastUpdate) {
  Check(key != 0, "TRAdminList_ActionHier.LockObjectRPC() called with object key of 0.");
  const TRAdminObj_ActionHier* e = FindTyped(key);
  if (!e) return true;
  if (e->HasAction()) return LockObjectRPCWithCompositeKey(e->ParentKey, e->ActionKey, false, remoteLastUpdate);
  Trace(QStringLiteral("Attempted to lock ActionHier with ActionKey=0 ") + Described(key, e->ParentKey, e->ActionKey));
  FLastError = NoActionKeyError;
  return false;
}

// ---- Values

bool TRAdminList_ActionHier::SetObjVal(int key, int factKey, int intValue, const QString& strValue) {
  TRAdminObj_ActionHier* e = FindTyped(key);
  if (!e) return true;  // no entry: nothing to change
  if (factKey == ActionAttr) return ChangeActionKey(*e, intValue);
  return TRKindList::SetObjVal(key, factKey, intValue, strValue);
}

// The pair of an entry the server holds is never changed: the entry of the
// new pair is restored (or added) and this one made obsolete.
bool TRAdminList_ActionHier::ChangeActionKey(TRAdminObj_ActionHier& entry, int action) {
  if (action == entry.ActionKey) return true;
  const int key = entry.Key(), parent = entry.ParentKey, oldAction = entry.ActionKey;
  double remote = 0;
  if (entry.HasAction()) {
    if (!entry.Locked && !LockObjectRPCWithCompositeKey(parent, oldAction, true, remote)) return false;
    int other = FindEntry(parent, action);
    if (other && !IsObsolete(other)) return Fail(leDuplicateCombination);
    if (!other)
      other = AddHierarchyEntry(parent, action);
    else if (!LockObject(other))
      other = 0;
    if (other <= 0) return false;
    SetObsolete(other, false);  // marks it modified
    Trace(QStringLiteral("Obsoleting ActionHier ") + Described(key, parent, oldAction));
    SetObsolete(key, true);
    return true;
  }

  const int other = FindEntry(parent, action);
  if (!other) {
    if (!LockObjectRPCWithCompositeKey(parent, action, true, remote)) return false;
    Trace(QStringLiteral("Setting ActionKey to %1 for ActionHier ").arg(action) + Described(key, parent, oldAction));
    entry.ActionKey = action;
    entry.Locked = true;
    return true;
  }
  if (!IsObsolete(other)) return Fail(leDuplicateCombination);
  const bool locked = LockObject(other);
  DeleteObject(key);  // the entry without action key gives way to the restored one
  if (locked) SetObsolete(other, false);
  return locked;
}

// ---- Loading

std::unique_ptr<TQvcRemoteProc> TRAdminList_ActionHier::CreateGetNamesRPC() {
  return std::make_unique<TQvcRPC_GetActionHierarchyNames>(FConnection);
}

void TRAdminList_ActionHier::HandleGetNamesReturn(TQvcRemoteProc& request) {
  auto& r = static_cast<TQvcRPC_GetActionHierarchyNames&>(request);
  // An entry this session holds (locked, changed or new) keeps its key and
  // its edits, and the row of its pair is passed over; the other rows are
  // numbered around it. Numbering by position alone would give a held key
  // another pair when another session saved a pair that sorts before it.
  const auto held = [](const TRAdminObject* o) { return o->Locked || o->Modified || o->Created; };
  std::set<std::pair<int, int>> heldPairs;
  First();
  TRAdminObject* o;
  while (Next(o)) {
    const auto* e = static_cast<const TRAdminObj_ActionHier*>(o);
    if (held(e)) heldPairs.insert({e->ParentKey, e->ActionKey});
  }
  FNextEntryKey = 1;
  for (int i = 0; i < r.Count; ++i) {
    const int parent = r.GetParentKey(i), action = r.GetActionKey(i);
    if (heldPairs.contains({parent, action})) continue;  // its edits stay
    for (const TRAdminObject* taken = FindObject(FNextEntryKey); taken && held(taken);
         taken = FindObject(FNextEntryKey))
      ++FNextEntryKey;
    auto* e = static_cast<TRAdminObj_ActionHier*>(GetOrCreateObject(0));
    e->ParentKey = parent;
    e->ActionKey = action;
    e->Precedent = r.GetPrecedent(i);
    e->SetObsoleteDate(r.GetObsoleteDate(i));
  }
}

std::unique_ptr<TQvcRemoteProc> TRAdminList_ActionHier::CreateGetFullRPC(bool) {
  const auto* e = static_cast<const TRAdminObj_ActionHier*>(FCurObj);
  return std::make_unique<TQvcRPC_GetFullActionHierarchy>(FConnection, e->ParentKey, e->ActionKey);
}

void TRAdminList_ActionHier::HandleGetFullReturn(TQvcRemoteProc& request) {
  auto* r = dynamic_cast<TQvcRPC_GetFullActionHierarchy*>(&request);
  Check(r != nullptr, "Wrong RPC, not TRPC_GetFullActionHierarchy");
  auto* e = static_cast<TRAdminObj_ActionHier*>(FCurObj);
  Trace(QStringLiteral("HandleGetFullReturn processing Parent: %1, Action: %2").arg(e->ParentKey).arg(e->ActionKey));
  e->ParentKey = r->ParentKey;
  e->ActionKey = r->ActionKey;
  e->Precedent = r->Precedent;
  e->Duration = r->Duration;
  e->AssignedUser = r->AssignedUser;
  e->AssignedGroup = r->AssignedGroup;
  e->Calendar = r->Calendar;
  e->LastUpdate = r->LastUpdate;
  e->SetObsoleteDate(r->ObsoleteDate);
}

// ---- Define and commit

bool TRAdminList_ActionHier::DefineObjects() {
  const std::vector<TRAdminObj_ActionHier*> changed = ChangedObjects();
  if (changed.empty()) return true;
  TQvcRPC_DefineActionHier request(FConnection);
  for (const TRAdminObj_ActionHier* e : changed) {
    if (!e->HasAction()) continue;  // an entry without action key has no pair to send
    request.AddEntry(e->ParentKey, e->ActionKey, e->Precedent, e->Duration, e->AssignedUser, e->AssignedGroup,
                     e->Calendar, e->Obsolete());
    Trace(QStringLiteral("Define action hierarchy: ParentKey: %1, ActionKey: %2").arg(e->ParentKey).arg(e->ActionKey));
  }
  request.Call();
  return request.Succeeded();
}

void TRAdminList_ActionHier::ObjectCommitted(TRAdminObject* object) { FCommitted.push_back(object->Key()); }

// The base's walk marks the committed entries; they leave the list after it.
void TRAdminList_ActionHier::AfterCommit() {
  FCommitted.clear();
  TRKindList::AfterCommit();
  for (int key : FCommitted) TakeObject(key);
  FCommitted.clear();
}
