#include "src/data/RAdminObjList.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/rtl/Exception.h"
#include "src/comm/QvcLockRPCs.h"
#include "src/data/RDataMan.h"
#include "src/data/RValueMap.h"
#include "src/shared/global/FlagScope.h"

RTL_CLASS_IMPL(TRAdminObjList, TObject)

namespace {

struct KindRegistry {
  std::map<int, TRAdminObjList::TFactory> Kinds;
  TRAdminObjList::TFactory Default;
};

KindRegistry& Kinds() {
  static KindRegistry registry;
  return registry;
}

constexpr double OneMillisecond = 1.0 / 86400000.0;
constexpr int AsyncCalcFact = 20026;
constexpr int ClassOfClasses = 1, ClassDisplayNameFact = 10002;

}  // namespace

TRAdminObjList::TRAdminObjList(int classKey) : FClassKey(classKey) {
  if (classKey != 1)
    if (IRMainWindowLink* window = TRDataMan::MainWindow()) window->AddClass(this);
}

TRAdminObjList::~TRAdminObjList() {
  FObjects.First();
  TRTreeNode* node;
  while (FObjects.Next(node)) std::unique_ptr<TRAdminObject>(static_cast<TRAdminObject*>(node->Data)).reset();
  FObjects.Clear();
  if (FClassKey != 1)
    if (IRMainWindowLink* window = TRDataMan::MainWindow()) window->RemoveClass(this);
  FreeModalCopies();
}

std::unique_ptr<TRAdminObjList> TRAdminObjList::CreateRegistered(int classKey) {
  const KindRegistry& r = Kinds();
  auto it = r.Kinds.find(classKey);
  return it != r.Kinds.end() ? it->second(classKey) : nullptr;
}

std::unique_ptr<TRAdminObjList> TRAdminObjList::Create(int classKey) {
  if (std::unique_ptr<TRAdminObjList> made = CreateRegistered(classKey)) return made;
  const KindRegistry& r = Kinds();
  return r.Default ? r.Default(classKey) : nullptr;
}

void TRAdminObjList::RegisterKind(int classKey, TFactory factory) {
  if (factory)
    Kinds().Kinds[classKey] = std::move(factory);
  else
    Kinds().Kinds.erase(classKey);
}

void TRAdminObjList::RegisterDefaultKind(TFactory factory) { Kinds().Default = std::move(factory); }

std::vector<int> TRAdminObjList::RegisteredKinds() {
  std::vector<int> keys;
  for (const auto& [classKey, factory] : Kinds().Kinds) keys.push_back(classKey);
  return keys;
}

void TRAdminObjList::AbstractCall(const char* operation) const {
  throw Exception(QStringLiteral("Abstract Error: %1.%2").arg(QLatin1String(ClassName()), QLatin1String(operation)));
}

// ---- Keys and objects

void TRAdminObjList::PutObject(int key, std::unique_ptr<TRAdminObject> object) {
  if (!object) return;
  // One search of the tree for the usual free key; a held key keeps its object.
  if (!FObjects.TryInsert(key, object.get())) {
    if (FindObject(key) == object.get()) object.release();
    return;
  }
  TRAdminObject* held = object.release();
  held->FHolder = this;
  RefileName(*held);
  if (key < FLowKey) FLowKey = key;
  if (key >= FNextKey) FNextKey = key + 1;
}

std::unique_ptr<TRAdminObject> TRAdminObjList::TakeObject(int key) {
  TRAdminObject* held = FindObject(key);
  if (!held) return nullptr;
  FObjects.Delete(key);
  held->FHolder = nullptr;
  UnfileName(held);
  if (FCurObj == held) FCurObj = nullptr;
  return std::unique_ptr<TRAdminObject>(held);
}

// The fold of a case-insensitive QString::compare, one UTF-16 unit at a time:
// the low half of a surrogate pair takes the low half of the folded pair.
QString TRAdminObjList::FoldedName(const QString& name) {
  QString folded(name.size(), Qt::Uninitialized);
  QChar* out = folded.data();
  char16_t last = 0;
  for (const QChar c : name) {
    const char16_t unit = c.unicode();
    if (QChar::isLowSurrogate(unit) && QChar::isHighSurrogate(last))
      *out++ = QChar(QChar::lowSurrogate(QChar::toCaseFolded(QChar::surrogateToUcs4(last, unit))));
    else
      *out++ = QChar(static_cast<char16_t>(QChar::toCaseFolded(char32_t{unit})));
    last = unit;
  }
  return folded;
}

// The index is built by the first lookup, not by the loads: most lists are
// loaded and never asked for a name. An empty index is not built yet; once it
// holds the objects, putting, taking and renaming keep it.
void TRAdminObjList::RefileName(TRAdminObject& object) {
  if (FFiledName.isEmpty()) return;
  QString folded = FoldedName(object.Name);
  auto filed = FFiledName.find(&object);
  if (filed != FFiledName.end()) {
    if (*filed == folded) return;
    UnfileName(&object);
  }
  FNameIndex[folded].push_back(&object);
  FFiledName.insert(&object, std::move(folded));
}

void TRAdminObjList::UnfileName(const TRAdminObject* object) {
  if (FFiledName.isEmpty()) return;
  auto filed = FFiledName.find(object);
  if (filed == FFiledName.end()) return;
  auto bucket = FNameIndex.find(*filed);
  if (bucket != FNameIndex.end()) {
    std::erase(*bucket, object);
    if (bucket->empty()) FNameIndex.erase(bucket);
  }
  FFiledName.erase(filed);
}

// The compare again, so that the index can only narrow the search.
std::vector<TRAdminObject*> TRAdminObjList::ObjectsNamed(const QString& name) const {
  std::vector<TRAdminObject*> named;
  if (FFiledName.isEmpty() && FObjects.Count() > 0) {
    // Filing changes no object; the list is const only to the callers that ask.
    auto* self = const_cast<TRAdminObjList*>(this);
    self->FNameIndex.reserve(FObjects.Count());
    self->FFiledName.reserve(FObjects.Count());
    // The tree's own cursor may be in use by a caller walking the objects.
    for (TRTreeNode* node = FObjects.MinNode(); node != FObjects.Sentinel();) {
      auto* object = static_cast<TRAdminObject*>(node->Data);
      QString folded = FoldedName(object->Name);
      self->FNameIndex[folded].push_back(object);
      self->FFiledName.insert(object, std::move(folded));
      if (!FObjects.NextNode(node)) break;
    }
  }
  const auto bucket = FNameIndex.constFind(FoldedName(name));
  if (bucket == FNameIndex.cend()) return named;
  for (TRAdminObject* o : *bucket)
    if (QString::compare(o->Name, name, Qt::CaseInsensitive) == 0) named.push_back(o);
  return named;
}

void TRAdminObjList::First() {
  FObjects.First();
  FIterKey = 0;
}

bool TRAdminObjList::Next(TRAdminObject*& object) {
  TRTreeNode* node;
  const bool more = FObjects.Next(node);
  object = more ? static_cast<TRAdminObject*>(node->Data) : nullptr;
  return more;
}

void TRAdminObjList::ObjIterInit(int& cursor) {
  cursor = -1;
  FIterKey = 0;
}

// A cursor whose object was removed goes on from the last key it passed.
bool TRAdminObjList::ObjIterNext(int& cursor) {
  TRTreeNode* node = nullptr;
  if (cursor == -1) {
    node = FObjects.MinNode();
    if (node == FObjects.Sentinel()) return false;
  } else {
    if (FObjects.FindNode(cursor))
      FIterKey = cursor;
    else if (!FObjects.FindNode(FIterKey))
      return false;
    node = FObjects.FindNode(FIterKey);
    if (!FObjects.NextNode(node) || node == FObjects.Sentinel()) return false;
  }
  cursor = node->Key;
  return true;
}

// ---- State tests

bool TRAdminObjList::IsObsolete(int key) const {
  const TRAdminObject* o = FindObject(key);
  return !o || o->Obsolete();
}
bool TRAdminObjList::IsCreated(int key) const {
  const TRAdminObject* o = FindObject(key);
  return o && o->Created;
}
bool TRAdminObjList::IsModified(int key) const {
  const TRAdminObject* o = FindObject(key);
  return o && o->Modified;
}
bool TRAdminObjList::IsFull(int key) const {
  const TRAdminObject* o = FindObject(key);
  return o && o->Full;
}
bool TRAdminObjList::IsLocked(int key) const {
  const TRAdminObject* o = FindObject(key);
  return o && o->Locked;
}
bool TRAdminObjList::SetModified(int key) {
  TRAdminObject* o = FindObject(key);
  if (!o) return false;
  o->Modified = true;
  return true;
}
void TRAdminObjList::SetFull(int key) {
  if (TRAdminObject* o = FindObject(key)) o->Full = true;
}
bool TRAdminObjList::IsSystemObject(int key, bool excludeAbsent) const {
  if (FindObject(key)) return key <= FCoreKeyLimit;
  return !excludeAbsent && key >= 1 && key <= FCoreKeyLimit;
}
TQvdRPCCallType TRAdminObjList::GetAsyncCalc(int key) {
  const TRAdminObject* o = FindObject(key);
  if (!o) return rctSynchronous;
  if (!o->Modified) return o->AsyncCalc();
  return GetInt(key, AsyncCalcFact) == 2 ? rctAsynchronous : rctSynchronous;
}

// ---- Loading

bool TRAdminObjList::GetNames() {
  if (FBusy) return true;
  FlagScope busy(FBusy);
  if (FClassKey > 1 && GetDataMan()->IsObsolete(1, FClassKey)) return false;
  return FetchNames();
}

bool TRAdminObjList::ReloadNames() { return FetchNames(); }

bool TRAdminObjList::RefreshNames() {
  FNamesLoaded = false;
  FAllLoaded = false;
  return FetchNames();
}

bool TRAdminObjList::GetAllFull() {
  if (FBusy) return true;
  FlagScope busy(FBusy);
  FAllFull = false;
  FNamesLoaded = false;
  const bool result = FetchAll();
  FAllFull = true;
  return result;
}

TRAdminObject* TRAdminObjList::GetFullObject(int key, bool force) {
  if (key <= 0 && FClassKey != 2 && FClassKey != 8) return nullptr;
  FCurObj = FindObject(key);
  const bool made = !FCurObj;
  if (!FCurObj) FCurObj = GetOrCreateObject(key);
  if (FCurObj && !KeepsLocalCopy(*FCurObj, force)) {
    TRAdminObject* loading = FCurObj;
    std::unique_ptr<TQvcRemoteProc> request = CreateGetFullRPC(force);
    request->Call();
    loading->Full = request->Succeeded();
    // A kind whose reply holds no row for the key marks the object not Full.
    if (loading->Full) HandleGetFullReturn(*request);
    if (!loading->Full) {
      // An object the server does not have (a run-time parameter a search
      // names, never stored) leaves no entry behind for the lists to show.
      const bool refused = !request->Succeeded();
      FCurObj = nullptr;
      if (made) TakeObject(key);
      if (refused) throw EAbort();
      return nullptr;  // the reply held no such object
    }
    FCurObj = loading;
  }
  return FCurObj;
}

TRAdminObject* TRAdminObjList::GetFullObjectEx(int key, bool force, bool) { return GetFullObject(key, force); }
bool TRAdminObjList::FillKeyedList(TQvgGenericIntList*, TQvgIntList*) { return false; }
bool TRAdminObjList::GetFullObjects(const QList<int>&, bool) { return false; }
bool TRAdminObjList::GetFullFact(int, int, QVariantList&, bool) { return false; }

void TRAdminObjList::CheckLastUpdate() {
  if (GetDataMan()->SuppressLastUpdate && FLastUpdate > 1) return;
  TQvcRPC_GetLastUpdate request(FConnection, FClassKey, 0);
  request.Call();
  if (request.Succeeded()) {
    if (request.SecondTime != FLastUpdate) {
      FNamesLoaded = false;
      FAllLoaded = false;
    }
    FLastUpdate = request.SecondTime;
  } else {
    FNamesLoaded = false;
    FAllLoaded = false;
    FLastUpdate = 0;
  }
}

bool TRAdminObjList::FetchNames() { return Fetch(FNamesLoaded); }
bool TRAdminObjList::FetchAll() { return Fetch(FAllLoaded); }

// The staleness check, then the names request unless `loaded` says it ran;
// a request that ran loaded the names in any case.
bool TRAdminObjList::Fetch(bool& loaded) {
  CheckLastUpdate();
  if (loaded) return true;
  std::unique_ptr<TQvcRemoteProc> request = CreateGetNamesRPC();
  if (!request) return true;
  request->Call();
  if (!request->Succeeded()) {
    FLastUpdate = 0;
    throw EAbort();  // the request has shown its error
  }
  HandleGetNamesReturn(*request);
  loaded = true;
  FNamesLoaded = true;
  return true;
}

TRAdminObject* TRAdminObjList::ReplyObject(int key) {
  if (const TRAdminObject* held = FindObject(key); held && held->Locked) return nullptr;
  return GetOrCreateObject(key);
}

void TRAdminObjList::TakeName(int key, const QString& name, const QString& displayName, TDateTime obsoleteDate) {
  TRAdminObject* o = ReplyObject(key);
  if (!o) return;
  o->SetName(name);
  o->DisplayName = displayName;
  o->SetObsoleteDate(obsoleteDate);
  o->Created = false;
  o->Full = false;
}

std::unique_ptr<TQvcRemoteProc> TRAdminObjList::CreateGetNamesRPC() { AbstractCall("CreateGetNamesRPC"); }
void TRAdminObjList::HandleGetNamesReturn(TQvcRemoteProc&) { AbstractCall("HandleGetNamesReturn"); }
std::unique_ptr<TQvcRemoteProc> TRAdminObjList::CreateGetFullRPC(bool) { AbstractCall("CreateGetFullRPC"); }
void TRAdminObjList::HandleGetFullReturn(TQvcRemoteProc&) { AbstractCall("HandleGetFullReturn"); }
TRAdminObject* TRAdminObjList::CreateNewObject() { AbstractCall("CreateNewObject"); }
TRAdminObject* TRAdminObjList::GetOrCreateObject(int) { AbstractCall("GetOrCreateObject"); }
std::unique_ptr<TRAdminObject> TRAdminObjList::CreateObjectInstance(int) { AbstractCall("CreateObjectInstance"); }
bool TRAdminObjList::DefineObjects() { AbstractCall("DefineObjects"); }
void TRAdminObjList::ObjectCommitted(TRAdminObject*) {}
void TRAdminObjList::ModalObjectDiscarded(int, int) {}

// ---- Locks and keys

void TRAdminObjList::ReloadAfterClassChange() {
  FNamesLoaded = false;
  FAllLoaded = false;
  GetNames();
  if (IRMainWindowLink* window = TRDataMan::MainWindow()) window->OnLockClass(FClassKey);
}

QString TRAdminObjList::ShownName(int key) {
  const TRAdminObject* o = FindObject(key);
  if (!o) return {};
  QString name;
  GetObjectName(key, name);
  return name.isEmpty() ? o->DisplayName : name;
}

QString TRAdminObjList::KindName() {
  QString kind;
  if (TRAdminObjList* classes = GetDataMan()->GetObjList(ClassOfClasses)) {
    if (classes != this) classes->GetObjStrVal(FClassKey, ClassDisplayNameFact, kind);
    if (kind.isEmpty()) kind = classes->ShownName(FClassKey);
  }
  return kind;
}

QString TRAdminObjList::NamedAs(int key) {
  const TRAdminObject* o = FindObject(key);
  if (!o) return {};
  if (const QString name = ShownName(key); !name.isEmpty()) return QStringLiteral("\"%1\"").arg(name);
  // A new object the user has not named yet is known by its kind alone.
  return o->Created ? QStringLiteral("(new, no name yet)") : QString();
}

QString TRAdminObjList::Subject(int key) {
  const QString name = NamedAs(key);
  if (name.isEmpty()) return {};
  const QString kind = KindName();
  return kind.isEmpty() ? name : kind + u' ' + name;
}

bool TRAdminObjList::LockObjectRPC(int key, double& remoteLastUpdate) {
  TQvcRPC_LockObject request(FConnection, FClassKey, key);
  // A refusal names the object as the user knows it, under the server's keys.
  if (key > 0) request.ErrorSubject = [this, key] { return Subject(key); };
  FNewObjKey = 0;
  request.Call();
  const bool ok = request.Succeeded();
  if (ok) {
    // The class's first lock in this transaction notices another user's change.
    if (!FNewClass && !FClassLocked &&
        (request.FdClassLastUpdate == 0 || request.FdClassLastUpdate != FLastUpdate))
      ReloadAfterClassChange();
    if (key == 0) FNewObjKey = request.FnNewObjKey;
    remoteLastUpdate = request.FdObjLastUpdate;
  }
  if (!FClassLocked) FClassLocked = ok;
  return ok;
}

int TRAdminObjList::LockObjectEx(int key) {
  if (key == WholeClassKey) {
    const double before = FLastUpdate;
    if (!FNewClass) {
      CheckLastUpdate();
      if (FLastUpdate != before) ReloadAfterClassChange();
    }
    FClassLocked = true;
    return 1;
  }
  TRAdminObject* o = FindObject(key);
  if (!o) return 0;
  if (o->Locked) return 1;
  if (!o->Full) GetFullObject(key, false);
  const double local = o->LastUpdate;
  const bool wasFull = o->Full;
  double remote = 0;
  if (!LockObjectRPC(key, remote)) return 0;
  // A class change seen by the lock reloaded the names, which may even drop
  // the object; what the user is about to edit is the server's full copy.
  o = FindObject(key);
  if (!o) return 0;
  if (wasFull && !o->Full) GetFullObject(key, false);
  QvgTrace()->WriteMsg(QString::asprintf("Lockobject local %.2f remote %.2f", local, remote), GetTraceContext());
  const int result = std::fabs(local - remote) < OneMillisecond ? 1 : 2;
  o->Locked = true;
  FClassLocked = true;
  return result;
}

bool TRAdminObjList::ReleaseObject(int key) {
  const bool all = key == AllObjectsKey;
  TQvcRPC_ReleaseObject request(FConnection, FClassKey, all ? 0 : LockKeyOf(key), all);
  if (!all && key > 0) request.ErrorSubject = [this, key] { return Subject(key); };
  request.Call();
  if (!request.Succeeded()) return false;
  if (all) {
    First();
    TRAdminObject* o;
    while (Next(o)) o->Locked = false;
    FClassLocked = false;
    return true;
  }
  TRAdminObject* o = FindObject(key);
  if (!o) return false;
  o->Locked = false;
  return true;
}

int TRAdminObjList::CopyAs(int key, double lastUpdate) {
  const TRAdminObject* source = FindObject(key);
  if (!source) return 0;
  const int copy = NewObject();
  TRAdminObject* o = copy > 0 ? FindObject(copy) : nullptr;
  if (!o) return 0;
  o->Assign(*source);
  o->Full = true;
  o->Created = true;
  o->LastUpdate = lastUpdate;
  return copy;
}

int TRAdminObjList::NewObject() {
  double remote = 0;
  const bool classLocked = FClassLocked;
  if (!LockObjectRPC(0, remote)) return 0;
  TRAdminObject* o = CreateNewObject();
  if (!o) {
    // A list that holds no objects of its own: the key taken goes back.
    ReleaseObject(FNewObjKey);
    FNewObjKey = 0;
    FClassLocked = classLocked;
    return 0;
  }
  o->Created = true;
  o->Locked = true;
  o->Modified = false;
  return FNewObjKey;
}

// ---- Changing objects

void TRAdminObjList::DeleteObject(int key) {
  if (!FindObject(key)) return;
  GetDataMan()->NotifyObjRemoved(FClassKey, key);
  TakeObject(key);
}

bool TRAdminObjList::SetObsolete(int key, bool value) {
  TRAdminObject* o = FindObject(key);
  if (!o) return false;
  if (!o->Full) o = GetFullObject(key, false);
  // Restored, the object takes its name back among the current ones: refused
  // while another of them holds it, as a rename to that name would be.
  if (!value && o->Obsolete() && !o->Name.isEmpty() && !IsNameUnique(key, o->Name)) return Fail(leNameNotUnique);
  o->SetObsolete(value);
  o->SetObsoleteDate(o->Obsolete() ? DataNow() : NoObsoleteDate);
  o->Modified = true;
  return true;
}

bool TRAdminObjList::IsNameUnique(int key, const QString& name) {
  for (const TRAdminObject* o : ObjectsNamed(name))
    if (o->Key() != key && !o->Obsolete() && NamesMeet(key, o->Key())) return false;
  return true;
}

int TRAdminObjList::CreateExistingObject(int key) {
  const TRAdminObject* o = GetOrCreateObject(key);
  return o ? o->Key() : 0;
}

int TRAdminObjList::CopyObject(int) { return 0; }

int TRAdminObjList::CopyModalObject(int key) {
  const int copy = CopyObject(key);
  if (copy > 0) {
    if (!FrModKeyList) {
      FModCopyList.emplace();
      FrModKeyList.emplace();
    }
    FrModKeyList->push_back(copy);
    FModCopyList->push_back(nullptr);  // ModalCancel deletes it
  }
  return copy;
}

bool TRAdminObjList::HasChanges() {
  First();
  TRAdminObject* o;
  while (Next(o))
    if (o->Created || o->Modified) return true;
  return false;
}

// ---- Commit and cancel

bool TRAdminObjList::CommitObjects() { return DefineObjects(); }

void TRAdminObjList::AfterCommit() {
  First();
  TRAdminObject* o;
  while (Next(o))
    if (o->Created || o->Modified) {
      o->Created = false;
      o->Modified = false;
      o->Locked = false;
      ObjectCommitted(o);
    }
  FNamesLoaded = false;
  FAllLoaded = false;
  GetDataMan()->ClearNewObjKeys();
}

void TRAdminObjList::Cancel() {
  std::vector<int> created;
  First();
  TRAdminObject* o;
  while (Next(o))
    if (o->Created)
      created.push_back(o->Key());
    else if (o->Modified)
      o->Cancel();
  for (int key : created) DeleteObject(key);
  FNamesLoaded = false;
  FAllLoaded = false;
  if (FReloadFull)
    GetFullObject(0, true);
  else
    ReloadNames();
  GetDataMan()->ClearNewObjKeys();
}

void TRAdminObjList::CancelObject(int key, bool locked) {
  TRAdminObject* o = FindObject(key);
  if (!o) return;
  if (o->Created) {
    DeleteObject(key);
    return;
  }
  if (o->Modified) {
    o->Cancel();
    o = GetFullObject(key, true);
  }
  o->Locked = locked;
}

// ---- Modal and temporary sessions

// Loads the object when needed and takes its server lock when this client
// does not hold it yet. A lock that shows another session saved the object
// since it was read loads the server's copy first: the session edits that,
// and a cancel gives back that, never the stale copy over the other's save.
bool TRAdminObjList::LoadAndLock(int key) {
  if (key <= 0) return true;
  const TRAdminObject* o = FindObject(key);
  if (!o || (!o->Created && !o->Full)) o = GetFullObject(key, false);
  if (!o) return false;
  if (o->Locked) return true;
  const bool stored = !o->Created && !o->Modified;
  const double local = o->LastUpdate;
  double remote = 0;
  if (!LockObjectRPC(key, remote)) return false;
  // The lock may have read the class's names again, which drops Full.
  o = FindObject(key);
  if (stored && (!o || !o->Full || std::fabs(local - remote) >= OneMillisecond)) GetFullObject(key, true);
  return true;
}

int TRAdminObjList::SetModalObject(int key) {
  // A lock held before the session stays when the session is cancelled.
  const TRAdminObject* before = key > 0 ? FindObject(key) : nullptr;
  const bool lockedBefore = before && before->Locked;
  if (!LoadAndLock(key)) return 0;
  if (!FrModKeyList) {
    FModCopyList.emplace();
    FrModKeyList.emplace();
  }
  if (key <= 0) {
    const int newKey = NewObject();
    if (newKey > 0) {
      FrModKeyList->push_back(newKey);
      FModCopyList->push_back(nullptr);
    }
    return newKey;
  }
  TRAdminObject* o = FindObject(key);
  if (!o) return 0;
  // Held again also when its modal copy exists already (a lock given back meanwhile was taken anew).
  o->Locked = true;
  if (std::find(FrModKeyList->begin(), FrModKeyList->end(), key) == FrModKeyList->end()) {
    // A kind that gives no instance keeps its own modal copy.
    std::unique_ptr<TRAdminObject> copy = CreateObjectInstance(key);
    if (!copy) return key;
    FrModKeyList->push_back(key);
    copy->Assign(*o);
    copy->Locked = !lockedBefore;  // a lock the session took, released on cancel
    FModCopyList->push_back(std::move(copy));
  }
  return key;
}

namespace {
// The values of every object that Assign leaves (a copy made for a new
// object starts without them): a copy kept aside carries them, and putting it
// back restores them, so what a command wrote there (the default category a
// tool adds to a changed object) goes back with the rest of its change.
void CarryHeldValues(TRAdminObject& to, const TRAdminObject& from) {
  to.Categories = from.Categories;
  to.VersionStr = from.VersionStr;
  to.LastModified = from.LastModified;
  to.LastModUser = from.LastModUser;
}
}  // namespace

std::shared_ptr<TRAdminObject> TRAdminObjList::CopyOf(const TRAdminObject& source) {
  TRDataMan* dm = GetDataMan();
  dm->MuteNotifications(true);
  std::shared_ptr<TRAdminObject> copy;
  try {
    copy = CreateObjectInstance(source.Key());
  } catch (const Exception&) {
    // A list that makes no instances keeps no copies.
  }
  if (copy) {
    copy->Assign(source);
    CarryHeldValues(*copy, source);
    // A kind's Assign may stamp a copy as new; the copy keeps the stamp the
    // lock compares with the server's.
    copy->LastUpdate = source.LastUpdate;
    copy->Locked = source.Locked;
  }
  dm->MuteNotifications(false);
  return copy;
}

std::shared_ptr<const TRAdminObject> TRAdminObjList::CopyOfObject(int key) {
  const TRAdminObject* o = FindObject(key);
  if (!o) return nullptr;
  return CopyOf(*o);
}

void TRAdminObjList::ReadAsIn(TRAdminObject&, const TRAdminObject&) {}

void TRAdminObjList::TakeBackChange(const TRAdminObject& before, const TRAdminObject* after) {
  const TRAdminObject* now = FindObject(before.Key());
  if (!now || !after) {
    PutBackCopy(before);
    return;
  }
  // The three compared as copies alike (a kind's copy may read a value as it
  // would hold it), then the reverse of the command's change applied to now.
  std::shared_ptr<TRAdminObject> result = CopyOf(before);
  const std::shared_ptr<TRAdminObject> nowCopy = CopyOf(*now);
  if (!result || !nowCopy) return;
  TRDataMan* dm = GetDataMan();
  dm->MuteNotifications(true);
  bool later = false;
  try {
    ReadAsIn(*result, *after);
    const vmap::TMap was = vmap::Of(*result);
    const vmap::TMap back = vmap::TakeBack(was, vmap::Of(*after), vmap::Of(*nowCopy));
    later = back != was;
    vmap::Write(*result, back);
  } catch (...) {
    dm->MuteNotifications(false);
    throw;
  }
  dm->MuteNotifications(false);
  result->Created = now->Created;
  result->Full = now->Full;
  result->Modified = before.Modified || later;
  result->LastUpdate = now->LastUpdate;
  result->Locked = now->Locked;
  PutBackCopy(*result);
}

bool TRAdminObjList::ChangedSince(const TRAdminObject& copy) {
  const TRAdminObject* now = FindObject(copy.Key());
  if (!now) return true;
  const std::shared_ptr<TRAdminObject> nowCopy = CopyOf(*now);
  return nowCopy && Differ(copy, *nowCopy);
}

bool TRAdminObjList::Differ(const TRAdminObject& first, const TRAdminObject& second) {
  return vmap::Of(first) != vmap::Of(second);
}

void TRAdminObjList::PutBackCopy(const TRAdminObject& copy) {
  TRAdminObject* o = FindObject(copy.Key());
  const bool held = o != nullptr;
  if (!held) {
    o = GetOrCreateObject(copy.Key());
    if (!o) return;
    o->Locked = copy.Locked;
  }
  // A held object keeps the node that shows it now: the copy's may have left its tree since (a class's Assign
  // takes it along).
  const int node = o->Node;
  o->Assign(copy);
  CarryHeldValues(*o, copy);
  o->LastUpdate = copy.LastUpdate;
  if (held) o->Node = node;
}

void TRAdminObjList::ModalAccept() { FreeModalCopies(); }

void TRAdminObjList::ModalCancel() {
  if (FModCopyList) {
    for (size_t i = 0; i < FModCopyList->size(); ++i) {
      const TRAdminObject* copy = (*FModCopyList)[i].get();
      if (copy) {
        if (copy->Locked) ReleaseObject(copy->Key());
        if (TRAdminObject* o = FindObject(copy->Key())) o->Assign(*copy);
      } else {
        const int key = (*FrModKeyList)[i];
        ModalObjectDiscarded(FClassKey, key);
        DeleteObject(key);
        (*FrModKeyList)[i] = 0;
      }
    }
  }
  FreeModalCopies();
}

void TRAdminObjList::FreeModalCopies() {
  FModCopyList.reset();
  FrModKeyList.reset();
}

int TRAdminObjList::SetTempObject(int key) {
  if (!LoadAndLock(key)) return 0;
  if (!FTempObjList) FTempObjList.emplace();
  if (key <= 0) return key;
  if (!FindObject(key)) return 0;
  if (std::find(FTempObjList->begin(), FTempObjList->end(), key) == FTempObjList->end())
    FTempObjList->push_back(key);
  return key;
}

void TRAdminObjList::KeepTempObjects() { FreeTempObjectList(); }

void TRAdminObjList::DiscardTempObjects() {
  if (FTempObjList)
    for (int key : *FTempObjList) DeleteObject(key);
  FreeTempObjectList();
}

// ---- Value access: the base supports nothing.

int TRAdminObjList::GetFactType(int) { return ftText; }
quint8 TRAdminObjList::GetObjStrVal(int, int, QString&) { return vrNotSupported; }
quint8 TRAdminObjList::GetObjIntVal(int, int, int&) { return vrNotSupported; }
quint8 TRAdminObjList::GetObjDblVal(int, int, double&) { return vrNotSupported; }
quint8 TRAdminObjList::GetObjRefKey(int, int, int&) { return vrNotSupported; }
quint8 TRAdminObjList::GetObjBlobVal(int, int, QByteArray&) { return vrNotSupported; }
quint8 TRAdminObjList::GetObjChildStrVal(int, int, int, QString&) { return vrNotSupported; }
quint8 TRAdminObjList::GetObjChildIntVal(int, int, int, int&) { return vrNotSupported; }
quint8 TRAdminObjList::GetObjChildDblVal(int, int, int, double&) { return vrNotSupported; }
quint8 TRAdminObjList::GetObjChildRefKey(int, int, int, int&) { return vrNotSupported; }
quint8 TRAdminObjList::GetObjSubChildStrVal(int, int, int, int, QString&) { return vrNotSupported; }
quint8 TRAdminObjList::GetObjSubChildIntVal(int, int, int, int, int&) { return vrNotSupported; }
quint8 TRAdminObjList::GetObjSubChildDblVal(int, int, int, int, double&) { return vrNotSupported; }
quint8 TRAdminObjList::GetObjSubChildRefKey(int, int, int, int, int&) { return vrNotSupported; }

void TRAdminObjList::GetObjectName(int key, QString& name) {
  name.clear();
  if (const TRAdminObject* o = FindObject(key)) name = o->Name;
}

double TRAdminObjList::GetObjectLastUpdate(int) { return 0; }
bool TRAdminObjList::SetObjVal(int, int, int, const QString&) { return true; }
bool TRAdminObjList::SetObjDblVal(int, int, double) { return true; }
bool TRAdminObjList::SetObjBlobVal(int, int, const QByteArray&) { return true; }
bool TRAdminObjList::SetChildObjVal(int, int, int, int, const QString&) { return true; }
bool TRAdminObjList::SetChildDblVal(int, int, int, double) { return true; }
bool TRAdminObjList::SetSubChildObjVal(int, int, int, int, int, const QString&) { return true; }
bool TRAdminObjList::SetSubChildDblVal(int, int, int, int, double) { return true; }
bool TRAdminObjList::IsUnknown(int key, int) { return !FindObject(key); }
bool TRAdminObjList::IsNil(int key, int) { return !FindObject(key); }
bool TRAdminObjList::IsNull(int, int) { return true; }
bool TRAdminObjList::SetNull(int, int, bool) { return true; }
bool TRAdminObjList::IsChildNull(int, int, int) { return true; }
bool TRAdminObjList::SetChildNull(int, int, int, bool) { return true; }
bool TRAdminObjList::IsSubChildNull(int, int, int, int) { return true; }
bool TRAdminObjList::SetSubChildNull(int, int, int, int, bool) { return true; }
bool TRAdminObjList::ValidateChanges(int) { return true; }

void TRAdminObjList::SetObjectNode(int key, int, int node) {
  if (TRAdminObject* o = FindObject(key)) o->Node = node;
}

int TRAdminObjList::GetObjectNode(int key, int) {
  const TRAdminObject* o = FindObject(key);
  return o ? o->Node : 0;
}

int TRAdminObjList::AddChildObj(int, int) { return -1; }
bool TRAdminObjList::DeleteChildObj(int, int, int) { return false; }
bool TRAdminObjList::MoveChildObj(int, int, int, int) { return false; }
int TRAdminObjList::AddSubChildObj(int, int, int, int) { return -1; }
bool TRAdminObjList::DeleteSubChildObj(int, int, int, int) { return false; }
bool TRAdminObjList::MoveSubChildObj(int, int, int, int, int) { return false; }
int TRAdminObjList::SetSubChildData(int, int, int, int, TObject*) { return -1; }

void TRAdminObjList::GetObjectDescription(int key, QString& text) {
  text.clear();
  if (const TRAdminObject* o = FindObject(key)) text = o->Description;
}

// ---- Typed readers

namespace {
template <typename T, typename Getter>
T ValueOr(Getter get, T empty) {
  T value = empty;
  return get(value) == vrOk ? value : empty;
}
}  // namespace

QString TRAdminObjList::GetStr(int key, int factKey) {
  return ValueOr<QString>([&](QString& v) { return GetObjStrVal(key, factKey, v); }, QString());
}
int TRAdminObjList::GetInt(int key, int factKey) {
  return ValueOr<int>([&](int& v) { return GetObjIntVal(key, factKey, v); }, 0);
}
double TRAdminObjList::GetDbl(int key, int factKey) {
  return ValueOr<double>([&](double& v) { return GetObjDblVal(key, factKey, v); }, 0);
}
int TRAdminObjList::GetRef(int key, int factKey) {
  return ValueOr<int>([&](int& v) { return GetObjRefKey(key, factKey, v); }, 0);
}
std::optional<QByteArray> TRAdminObjList::GetBlob(int key, int factKey) {
  QByteArray value;
  if (GetObjBlobVal(key, factKey, value) != vrOk) return std::nullopt;
  return value;
}
QString TRAdminObjList::GetChildStr(int key, int factKey, int child) {
  return ValueOr<QString>([&](QString& v) { return GetObjChildStrVal(key, factKey, child, v); }, QString());
}
int TRAdminObjList::GetChildInt(int key, int factKey, int child) {
  return ValueOr<int>([&](int& v) { return GetObjChildIntVal(key, factKey, child, v); }, 0);
}
double TRAdminObjList::GetChildDbl(int key, int factKey, int child) {
  return ValueOr<double>([&](double& v) { return GetObjChildDblVal(key, factKey, child, v); }, 0);
}
int TRAdminObjList::GetChildRef(int key, int factKey, int child) {
  return ValueOr<int>([&](int& v) { return GetObjChildRefKey(key, factKey, child, v); }, 0);
}
QString TRAdminObjList::GetSubChildStr(int key, int factKey, int child, int sub) {
  return ValueOr<QString>([&](QString& v) { return GetObjSubChildStrVal(key, factKey, child, sub, v); }, QString());
}
int TRAdminObjList::GetSubChildInt(int key, int factKey, int child, int sub) {
  return ValueOr<int>([&](int& v) { return GetObjSubChildIntVal(key, factKey, child, sub, v); }, 0);
}
int TRAdminObjList::GetSubChildRef(int key, int factKey, int child, int sub) {
  return ValueOr<int>([&](int& v) { return GetObjSubChildRefKey(key, factKey, child, sub, v); }, 0);
}

// ---- Dependencies

bool TRAdminObjList::RetrieveDependents(int key) {
  if (!FindObject(key)) GetFullObject(key, false);
  if (TRAdminObject* o = FindObject(key)) o->RetrieveDependencies();
  return true;
}

bool TRAdminObjList::RetrieveBases(int key) { return RetrieveDependents(key); }

const TRDependencyList* TRAdminObjList::DependencyList(int key, bool bases) const {
  const TRAdminObject* o = FindObject(key);
  if (!o) return nullptr;
  return bases ? o->Bases() : o->Dependents();
}

int TRAdminObjList::GetDependentCount(int key) const {
  const TRDependencyList* l = DependencyList(key, false);
  return l ? static_cast<int>(l->size()) : 0;
}

int TRAdminObjList::GetBaseCount(int key) const {
  const TRDependencyList* l = DependencyList(key, true);
  return l ? static_cast<int>(l->size()) : 0;
}

bool TRAdminObjList::GetDependencyEntry(const TRDependencyList* list, int index, int& classKey, int& objKey,
                                        QString& text1, QString& text2, int& depType, bool& flag) const {
  if (!list) return true;  // never retrieved: outputs untouched
  if (index < 0 || index >= static_cast<int>(list->size())) {
    classKey = objKey = depType = 0;
    text1.clear();
    text2.clear();
    flag = false;
    return true;
  }
  const TRDependency& d = *(*list)[static_cast<size_t>(index)];
  classKey = d.ClassKey;
  objKey = d.ObjKey;
  text1 = d.Text1;
  text2 = d.Text2;
  depType = d.DepType;
  flag = d.Flag;
  return true;
}

bool TRAdminObjList::GetDependent(int key, int index, int& classKey, int& objKey, QString& text1, QString& text2,
                                  int& depType, bool& flag) const {
  return GetDependencyEntry(DependencyList(key, false), index, classKey, objKey, text1, text2, depType, flag);
}

bool TRAdminObjList::GetBase(int key, int index, int& classKey, int& objKey, QString& text1, QString& text2,
                             int& depType, bool& flag) const {
  return GetDependencyEntry(DependencyList(key, true), index, classKey, objKey, text1, text2, depType, flag);
}
