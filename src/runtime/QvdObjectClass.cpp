#include "src/runtime/QvdObjectClass.h"

#include <QDate>
#include <cmath>

#include "src/comm/QvcCacheRPCs.h"
#include "src/comm/QvcObjectDataRPCs.h"
#include "src/runtime/QvdCache.h"
#include "src/runtime/QvdFact.h"
#include "src/shared/global/QvgException.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgRTree.h"
#include "src/shared/global/QvgResStrings.h"
#include "src/shared/global/QvgTrace.h"

RTL_CLASS_IMPL(TQvdObjectClass, TObject)
RTL_CLASS_IMPL(TQvdStructObjectClass, TQvdObjectClass)
RTL_CLASS_IMPL(TQvdFactObjectClass, TQvdObjectClass)

namespace {

TraceContext Ctx(const TObject* o) { return {o->ClassType(), o, tcClasses}; }

void TraceDeleting(const TQvdObjectClass* c, int key) {
  QvgTrace()->WriteMsg(QString::asprintf("Deleting ObjKey %d from ClassKey %d", key, c->ClassKey), Ctx(c));
}

TQvcConnection* ConnectionOf(const TQvdObjectClass* c) {
  if (!c->Cache || !c->Cache->QvConnection) throw EQvgException::CreateMsgID(40944, nullptr, true);
  return c->Cache->QvConnection;
}

void InstallResultHandler(TQvcRemoteProc& rpc, TQvdCache* cache) {
  rpc.OnAfterProcessResult = [cache](TQvcRemoteProc* r) { cache->OnRequestResults(r); };
}

}  // namespace

QString DateKeyText(TDateTime date) {
  if (date == 0) return QStringLiteral("00");
  const qint64 seconds = std::llround(date * 86400.0);
  const qint64 days = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
  const qint64 rest = seconds - days * 86400;
  const QDate day = QDate(1899, 12, 30).addDays(days);
  return QString::asprintf("%02d.%02d.%04d.%02d.%02d.%02d", day.day(), day.month(), day.year(),
                           static_cast<int>(rest / 3600), static_cast<int>(rest / 60 % 60), static_cast<int>(rest % 60));
}

// ---- TQvdObjectClass -----------------------------------------------------------

namespace {
quint64 NextLookupStamp() {
  static quint64 last = 0;
  return ++last;
}
}  // namespace

TQvdObjectClass::TQvdObjectClass(TQvdCache* cache, int classKey)
    : Cache(cache), ClassKey(classKey), FLookupStamp(NextLookupStamp()) {}

void TQvdObjectClass::ObjectsChanged() { FLookupStamp = NextLookupStamp(); }

namespace {
std::vector<TClass>& BaseClassRegistry() {
  static std::vector<TClass> classes;
  return classes;
}
}  // namespace

void TQvdObjectClass::RegisterBaseClass(TClass cls) { BaseClassRegistry().push_back(cls); }
const std::vector<TClass>& TQvdObjectClass::BaseClasses() { return BaseClassRegistry(); }

void TQvdObjectClass::Clear() {
  TraceScope trace("Clear", Ctx(this));
  if (!Cached) return;
  std::vector<TQvdBaseObj*> all;
  GetAllObjects(all);
  for (TQvdBaseObj* obj : all) {
    if (ClassKey == qvd::ClassDefs && Cache) {
      // A class definition whose container holds definitions stays; a
      // fact-object container goes before its definition.
      if (TQvdObjectClass* other = Cache->GetObjClass(obj->Key)) {
        if (!other->FactBased) continue;
        Cache->DeleteObjClass(obj->Key);
      }
    }
    std::unique_ptr<TQvdBaseObj> gone = DeleteObject(obj);
  }
}

// ---- TQvdStructObjectClass -----------------------------------------------------

TQvdStructObjectClass::TQvdStructObjectClass(TQvdCache* cache, int classKey) : TQvdObjectClass(cache, classKey) {
  Static = true;
}

TQvdStructObjectClass::~TQvdStructObjectClass() {
  // Definitions may look the container up while they go: empty it one by one.
  while (!FObjects.empty()) {
    auto it = FObjects.begin();
    std::unique_ptr<TQvdStructObj> gone = std::move(it->second);
    FObjects.erase(it);
  }
}

TQvdStructObj* TQvdStructObjectClass::Find(int key) const {
  auto it = FObjects.find(key);
  return it == FObjects.end() ? nullptr : it->second.get();
}

TQvdBaseObj* TQvdStructObjectClass::GetObj(int key, bool) {
  TraceScope trace("GetObj", Ctx(this));
  if (key <= 0)
    throw EQvgInvalidIndex(LoadResourceString(40952, false, false) +
                               QString::asprintf(" ClassKey : %d; ObjectKey : %d", ClassKey, key),
                           40952);
  if (TQvdStructObj* obj = Find(key)) return obj;
  throw EQvgObjectNotFound::CreateMsgParams(40953, nullptr, true, {114, 116, 2},
                                            {QString::number(ClassKey), Name, QString::number(key)});
}

std::unique_ptr<TQvdBaseObj> TQvdStructObjectClass::DeleteObject(TQvdBaseObj* obj) {
  TraceScope trace("DeleteObject", Ctx(this));
  ObjectsChanged();
  if (!obj) return nullptr;
  auto it = FObjects.find(obj->Key);
  if (it == FObjects.end() || it->second.get() != obj) return nullptr;
  std::unique_ptr<TQvdBaseObj> out = std::move(it->second);
  FObjects.erase(it);
  out->DestroySelf();
  return out;
}

void TQvdStructObjectClass::DeleteObjByKey(int key) {
  TraceScope trace("DeleteObjByKey", Ctx(this));
  ObjectsChanged();
  auto it = FObjects.find(key);
  if (it == FObjects.end()) return;
  std::unique_ptr<TQvdStructObj> gone = std::move(it->second);
  FObjects.erase(it);
}

TQvdBaseObj* TQvdStructObjectClass::AddObj(std::unique_ptr<TQvdBaseObj> obj) {
  TraceScope trace("AddObj", Ctx(this));
  ObjectsChanged();
  if (!obj) return nullptr;
  auto* structured = dynamic_cast<TQvdStructObj*>(obj.get());
  if (!structured) throw EQvgException::CreateMsgID(40954, nullptr, true);
  obj.release();
  std::unique_ptr<TQvdStructObj> kept(structured);
  DeleteObjByKey(kept->Key);
  return FObjects.emplace(kept->Key, std::move(kept)).first->second.get();
}

void TQvdStructObjectClass::GetAllObjects(std::vector<TQvdBaseObj*>& list) const {
  for (const auto& [key, obj] : FObjects) list.push_back(obj.get());
}

// ---- TQvdFactObjectClass -------------------------------------------------------

TQvdFactObjectClass::TQvdFactObjectClass(TQvdCache* cache, int classKey) : TQvdObjectClass(cache, classKey) {
  FactBased = true;
}

TQvdFactObjectClass::~TQvdFactObjectClass() = default;

int TQvdFactObjectClass::Count() const {
  if (Cached) return static_cast<int>(FObjects.size());
  size_t n = 0;
  for (const auto& [key, versions] : FVersions) n += versions.size();
  return static_cast<int>(n);
}

TDateTime TQvdFactObjectClass::ReferenceDate(TDateTime effDate) const {
  if (effDate > 0) return effDate;
  return Cache && Cache->ServerTime ? Cache->ServerTime() : ServerNow();
}

void TQvdFactObjectClass::RaiseNotFound(int key) const {
  const QString text = LoadResourceString(41361, false, false);
  if (text.isEmpty()) throw EQvgObjectNotFound::CreateMsgID(40954, nullptr, true);
  throw EQvgObjectNotFound::CreateMsgParams(41361, nullptr, true, {116, 2}, {DisplayName, QString::number(key)});
}

const TQvdFactObjectClass::TVersions* TQvdFactObjectClass::Versions(int key) const {
  auto it = FVersions.find(key);
  return it == FVersions.end() ? nullptr : &it->second;
}

namespace {
// Two dates share a version key when they fall in the same second.
qint64 VersionSecond(TDateTime date) { return std::llround(date * 86400.0); }
}  // namespace

TQvdFactObj* TQvdFactObjectClass::FindVersion(const TVersions& versions, bool matchRange, TDateTime date) const {
  const qint64 second = VersionSecond(date);
  for (const auto& [text, obj] : versions)
    if (VersionSecond(obj->EffDate) == second) return obj.get();
  if (!matchRange || versions.empty()) return nullptr;
  if (!DateRanged) return versions.front().second.get();
  // The dates as the versions hold them: a value not there yet counts as 0.
  auto dateOf = [](const TQvdFactObj& o, int factKey) {
    const TQvdFactVal* v = o.FindValue(factKey);
    return v ? v->ValueAsDec() : 0.0;
  };
  for (const auto& [text, obj] : versions) {
    const double start = dateOf(*obj, StartDateFactKey), end = dateOf(*obj, EndDateFactKey);
    if ((start > 0 && end > 0 && start <= date && date <= end) || start == 0 || end == 0) return obj.get();
  }
  return nullptr;
}

TQvdBaseObj* TQvdFactObjectClass::GetObj(int key, bool autoCreate) {
  TraceScope trace("GetObj", Ctx(this));
  if (!ValidObject(key)) return nullptr;
  if (Cached) {
    if (auto it = FObjects.find(key); it != FObjects.end()) return it->second.get();
    if (!autoCreate) RaiseNotFound(key);
    return AddObj(std::make_unique<TQvdFactObj>(key, this, 0));
  }
  const TDateTime date = ReferenceDate(0);
  if (const TVersions* versions = Versions(key))
    if (TQvdFactObj* found = FindVersion(*versions, false, date)) return found;
  if (!autoCreate) RaiseNotFound(key);
  return AddObj(std::make_unique<TQvdFactObj>(key, this, date));
}

TQvdBaseObj* TQvdFactObjectClass::GetObjAt(int key, bool autoCreate, TDateTime effDate, bool matchRange) {
  TraceScope trace("GetObjAt", Ctx(this));
  if (!ValidObject(key)) return nullptr;
  const TDateTime date = ReferenceDate(effDate);
  if (Cached) {
    if (auto it = FObjects.find(key); it != FObjects.end()) return it->second.get();
    return autoCreate ? AddObj(std::make_unique<TQvdFactObj>(key, this, 0)) : FetchObject(key, date);
  }
  if (const TVersions* versions = Versions(key))
    if (TQvdFactObj* found = FindVersion(*versions, matchRange, date)) return found;
  return autoCreate ? AddObj(std::make_unique<TQvdFactObj>(key, this, date)) : FetchObject(key, date);
}

TQvdFactObj* TQvdFactObjectClass::FetchObject(int key, TDateTime date) {
  TraceScope trace("FetchObject", Ctx(this));
  TQvcRPC_GetObjData rpc(ConnectionOf(this), key, ClassKey, 0, 0, 1);
  if (date > 0) rpc.EffDate = date;
  rpc.SuppressErrors = true;
  rpc.Call();
  // A call that finds nothing found no object either.
  if (!rpc.Succeeded() || rpc.ObjCount == 0) RaiseNotFound(key);
  return static_cast<TQvdFactObj*>(AddObj(std::make_unique<TQvdFactObj>(key, this, 0)));
}

std::unique_ptr<TQvdBaseObj> TQvdFactObjectClass::DeleteObject(TQvdBaseObj* obj) {
  TraceScope trace("DeleteObject", Ctx(this));
  ObjectsChanged();
  if (!obj) return nullptr;
  if (Cached) {
    auto it = FObjects.find(obj->Key);
    if (it == FObjects.end() || it->second.get() != obj) return nullptr;
    TraceDeleting(this, obj->Key);
    std::unique_ptr<TQvdBaseObj> out = std::move(it->second);
    FObjects.erase(it);
    return out;
  }
  auto list = FVersions.find(obj->Key);
  if (list == FVersions.end()) return nullptr;
  TVersions& versions = list->second;
  auto entry = std::find_if(versions.begin(), versions.end(), [&](const auto& v) { return v.second.get() == obj; });
  if (entry == versions.end()) return nullptr;
  std::unique_ptr<TQvdBaseObj> out = std::move(entry->second);
  versions.erase(entry);
  if (versions.empty()) {
    TraceDeleting(this, obj->Key);
    FVersions.erase(list);
  }
  return out;
}

void TQvdFactObjectClass::DeleteObjByKey(int key) {
  TraceScope trace("DeleteObjByKey", Ctx(this));
  ObjectsChanged();
  if (!ValidObject(key)) return;
  if (!Cached)
    throw EQvgException::CreateMsgParams(
        41280, nullptr, true, {99}, {QStringLiteral("Cannot call DeleteObjByKey for Date-ranged Class '%1'").arg(Name)});
  auto it = FObjects.find(key);
  if (it == FObjects.end()) return;
  TraceDeleting(this, key);
  // Out of the container but not freed: a holder may still have it. It goes with the container.
  FDetached.push_back(std::move(it->second));
  FObjects.erase(it);
}

TQvdBaseObj* TQvdFactObjectClass::AddObj(std::unique_ptr<TQvdBaseObj> obj) {
  TraceScope trace("AddObj", Ctx(this));
  ObjectsChanged();
  auto* fact = dynamic_cast<TQvdFactObj*>(obj.get());
  if (!fact) return nullptr;
  std::unique_ptr<TQvdFactObj> kept(static_cast<TQvdFactObj*>(obj.release()));
  if (Cached) {
    if (FObjects.count(kept->Key)) throw EQvgInsertExistingNode(QStringLiteral("Key %1 exists").arg(kept->Key), 0);
    return FObjects.emplace(kept->Key, std::move(kept)).first->second.get();
  }
  TVersions& versions = FVersions[kept->Key];
  const QString versionKey = DateKeyText(kept->EffDate);
  for (const auto& v : versions)
    if (VersionSecond(v.second->EffDate) == VersionSecond(kept->EffDate)) {
      if (versions.empty()) FVersions.erase(kept->Key);
      throw EQvgInsertExistingNode::CreateMsgID(40874, nullptr, true);
    }
  versions.emplace_back(versionKey, std::move(kept));
  return versions.back().second.get();
}

TQvdUpdateInfo TQvdFactObjectClass::GetUpdateInfo(int key) const {
  if (Cached) {
    auto it = FObjects.find(key);
    return it == FObjects.end() ? TQvdUpdateInfo{} : it->second->GetUpdateInfo();
  }
  if (const TVersions* versions = Versions(key))
    for (const auto& v : *versions)
      if (v.second->GetUpdateInfo().InUpdateMode) return v.second->GetUpdateInfo();
  return {};
}

void TQvdFactObjectClass::GetAllObjects(std::vector<TQvdBaseObj*>& list) const {
  if (Cached) {
    for (const auto& [key, obj] : FObjects) list.push_back(obj.get());
    return;
  }
  for (const auto& [key, versions] : FVersions)
    for (const auto& v : versions) list.push_back(v.second.get());
}

TQvdFactDef* TQvdFactObjectClass::OwnerRefFact() const {
  return OwnerRefFactKey && Cache ? Cache->GetFactDef(OwnerRefFactKey) : nullptr;
}
TQvdFactDef* TQvdFactObjectClass::ParentRefFact() const {
  return ParentRefFactKey && Cache ? Cache->GetFactDef(ParentRefFactKey) : nullptr;
}
TQvdFactDef* TQvdFactObjectClass::ChildRefFact() const {
  return ChildRefFactKey && Cache ? Cache->GetFactDef(ChildRefFactKey) : nullptr;
}
TQvdFactDef* TQvdFactObjectClass::DisplayNameFact() const {
  return DisplayNameFactKey && Cache ? Cache->GetFactDef(DisplayNameFactKey) : nullptr;
}
TQvdFactDef* TQvdFactObjectClass::SecurityGroupFact() const {
  return SecurityGroupFactKey && Cache ? Cache->GetFactDef(SecurityGroupFactKey) : nullptr;
}

TQvdFactDef* TQvdFactObjectClass::FactAt(int index) const {
  return index >= 0 && index < static_cast<int>(FactDefs.size()) ? FactDefs[static_cast<size_t>(index)] : nullptr;
}

bool TQvdFactObjectClass::IsDateRangedLike() const {
  if (DateRanged) return true;
  for (TQvdFactDef* ref : {ParentRefFact(), ChildRefFact()})
    if (ref && Cache)
      if (TQvdObjectClass* target = Cache->GetObjClass(ref->RefClassKey()); target && target->DateRanged) return true;
  return false;
}

void TQvdFactObjectClass::RefreshVersions(TQvdFactDef* fact, TQvdFactObj* obj, bool allowRetrieve) {
  TraceScope trace("RefreshVersions", Ctx(this));
  const TVersions* versions = obj ? Versions(obj->Key) : nullptr;
  if (!versions) return;
  auto dateOf = [](TQvdFactObj* o, int factKey) {
    TQvdFactVal* v = o->GetFactValByKey(factKey, false);
    return v ? v->ValueAsDec() : 0.0;
  };
  const double start = dateOf(obj, StartDateFactKey), end = dateOf(obj, EndDateFactKey);
  std::vector<TQvdFactObj*> all;
  for (const auto& v : *versions) all.push_back(v.second.get());
  for (TQvdFactObj* v : all)
    if (dateOf(v, StartDateFactKey) == start || dateOf(v, EndDateFactKey) == end)
      v->GetFactVal(fact, allowRetrieve && v != obj && !v->NeverStamped());
}

void TQvdFactObjectClass::ReLoad(TQvcRPC_Validate* validate) {
  TraceScope trace("ReLoad", Ctx(this));
  if (!Cached) throw EQvgException::CreateMsgID(40945, nullptr, true);
  TQvcConnection* connection = ConnectionOf(this);
  const bool changedOnly = validate && (validate->LastValidated != 0 || ClassKey == 50);
  TQvcRPC_GetObjData rpc(connection, 0, ClassKey, 0, 0, changedOnly ? 7 : 4);
  std::vector<int> asked;
  if (changedOnly) {
    int key = 0;
    while (validate->NextObj(key)) {
      rpc.AddObject(key);
      asked.push_back(key);
    }
  }
  if (!changedOnly || !asked.empty()) {
    InstallResultHandler(rpc, Cache);
    for (TQvdFactDef* fact : FactDefs) rpc.AddFact(fact->Key);
    rpc.Call();
    if (rpc.Succeeded()) {
      const QVariantList classes = rpc.ObjClassKeys.toList(), keys = rpc.ObjKeys.toList();
      std::vector<int> found;
      for (int i = 0; i < rpc.ObjCount && i < keys.size(); ++i)
        if (classes.value(i).toInt() == ClassKey) {
          GetObj(keys.at(i).toInt(), true);
          found.push_back(keys.at(i).toInt());
        }
      LoadRefSubsets(found);
      if (validate && validate->LastValidated != 0 && found.size() < asked.size())
        for (int key : asked)
          if (std::find(found.begin(), found.end(), key) == found.end()) DeleteObjByKey(key);
    }
  }
  TQvdObjectClass::ReLoad(validate);
}

void TQvdFactObjectClass::LoadRefSubsets(const std::vector<int>& keys) {
  TraceScope trace("LoadRefSubsets", Ctx(this));
  if (keys.empty()) return;
  const std::vector<TQvdFactDef*> facts = FactDefs;
  for (TQvdFactDef* subset : facts) {
    if (subset->Type() != TQvdFactType::ftBinRef) continue;
    if (!ServerVersionAtLeast(QStringLiteral("7.00.00.00"))) {
      for (int key : keys)
        if (TQvdFactVal* v = FactObj(key, true)->GetFactVal(subset, false)) v->LoadSubset(FactObj(key, true)->EffDate);
      continue;
    }
    TQvcRPC_ObjGetRefSubset rpc(ConnectionOf(this));
    rpc.RefClass = static_cast<qint16>(subset->RefClassKey());
    rpc.BinrefKey = subset->Key;
    for (int key : keys) rpc.AddObject(key);
    InstallResultHandler(rpc, Cache);
    rpc.Call();
    // The request refuses counts that do not fit its keys: nothing is applied then.
    if (!rpc.Succeeded()) continue;
    const QVariantList masters = rpc.ReturnedMasterKeys.toList(), counts = rpc.ItemCounts.toList();
    int offset = 0;
    for (int i = 0; i < rpc.ReturnedMasters && i < counts.size(); ++i) {
      const int n = counts.at(i).toInt();
      if (TQvdFactVal* v = FactObj(masters.value(i).toInt(), true)->GetFactVal(subset, false))
        v->ApplyRefSubset(rpc, offset, n);
      offset += n;
    }
  }
}

bool TQvdFactObjectClass::RetrieveFactVals(const std::vector<TQvdFactDef*>* extraFacts,
                                           const std::vector<TQvdFactObj*>& objects, bool allObjects,
                                           TDateTime effDate, int rootClassKey, int rootObjKey) {
  TraceScope trace("RetrieveFactVals", Ctx(this));
  TQvcConnection* connection = ConnectionOf(this);
  if (objects.empty()) return false;
  std::vector<int> facts;
  std::vector<TQvdFactObj*> wanting;
  const bool firstWants = objects.front()->AddUnfetchedFacts(extraFacts, facts);
  if (firstWants) wanting.push_back(objects.front());
  if (allObjects || firstWants)
    for (size_t i = 1; i < objects.size(); ++i)
      if (objects[i]->AddUnfetchedFacts(extraFacts, facts)) wanting.push_back(objects[i]);
  if (wanting.empty()) return false;
  TQvcRPC_GetObjData rpc(connection, 0, ClassKey, rootObjKey, rootClassKey, 7);
  for (TQvdFactObj* o : wanting) rpc.AddObject(o->Key);
  for (int key : facts) rpc.AddFact(key);
  if (effDate > 0) rpc.EffDate = effDate;
  InstallResultHandler(rpc, Cache);
  rpc.Call();
  return rpc.Succeeded();
}

bool TQvdFactObjectClass::RemoveObj(int objKey, int transactionId1, int transactionId2, TQvgObjectDetailsList* removed,
                                    TDateTime effDate, QString& errorText, int& returnCode) {
  TraceScope trace("RemoveObj", Ctx(this));
  if (removed) removed->clear();
  QvgTrace()->WriteMsg(
      transactionId2 <= 0
          ? QString::asprintf("Calling RPC ObjRemove for Class Key %d, Object Key %d, using NO Transaction Object",
                              ClassKey, objKey)
          : QString::asprintf(
                "Calling RPC ObjRemove for Class Key %d, Object Key %d, using the Transaction Object %d - %d",
                ClassKey, objKey, transactionId1, transactionId2),
      Ctx(this));
  // The stamp the server checks is the one this cache last received.
  double stamp = 0;
  if (Cached) {
    if (auto it = FObjects.find(objKey); it != FObjects.end()) stamp = it->second->LastStamp;
  } else if (const TVersions* versions = Versions(objKey)) {
    if (TQvdFactObj* v = FindVersion(*versions, true, ReferenceDate(effDate))) stamp = v->LastStamp;
  }
  TQvcRPC_ObjRemove rpc(ConnectionOf(this), transactionId1, transactionId2, ClassKey, objKey, stamp);
  if (effDate > 0) rpc.EffectiveDate = effDate;
  InstallResultHandler(rpc, Cache);
  rpc.SuppressErrors = true;
  rpc.Call();
  const bool ok = rpc.Succeeded();
  if (ok && removed)
    for (int i = 0; i < rpc.ObjCount; ++i)
      removed->push_back(std::make_unique<TQvgRemovedObjectDetails>(rpc.RemovedClass(i), rpc.RemovedKey(i),
                                                                    rpc.RemovedStamp(i), rpc.EffectiveDate,
                                                                    rpc.IsRemoved(i)));
  returnCode = rpc.ReturnCode;
  errorText = rpc.ErrorText;
  return ok;
}
