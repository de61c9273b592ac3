#include "src/runtime/QvdCache.h"

#include <QCollator>

#include "platform/rtl/Exception.h"
#include "src/comm/QvcCacheRPCs.h"
#include "src/comm/QvcConnection.h"
#include "src/runtime/QvdClassDef.h"
#include "src/runtime/QvdConfigDef.h"
#include "src/runtime/QvdFact.h"
#include "src/runtime/QvdFactBinRef.h"
#include "src/runtime/QvdFactBlob.h"
#include "src/runtime/QvdFactDefClass.h"
#include "src/runtime/QvdOperationDef.h"
#include "src/runtime/QvdSearchDefs.h"
#include "src/shared/global/QvgException.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/shared/global/QvgResStrings.h"
#include "src/shared/global/QvgTrace.h"

RTL_CLASS_IMPL(TQvdCache, TObject)

TQvdCache* g_QvdCache = nullptr;

namespace {
TraceContext Ctx(const TQvdCache* cache) { return {TQvdCache::StaticClass(), cache, tcCache}; }

constexpr int MessageClass = 50, MessageParamClass = 51, UserClass = 56;
constexpr int MessageTextFact = 194, MessageNameFact = 195, ParamNameFact = 201;
constexpr int SecurityEntriesFact = 333, EntryClassFact = 325, EntryRightsFact = 1450;
constexpr int32_t NullKey = INT32_MIN;  // $80000000, the wire's null integer
const QString KeyVersion = QStringLiteral("6.00.04.00");
}  // namespace

TQvdCache::TQvdCache() : ServerTime(ServerNow) {
  g_QvdCache = this;
  QvgTrace()->ValueTranslator = [this](int classKey, int objKey, int factKey, int state, const QString& value,
                                       QString& result) {
    TranslateTraceValue(classKey, objKey, factKey, state, value, result);
  };
  FListenerId = TQvcConnection::AddDestroyListener([this](TQvcConnection* c) { OnConnectionDestroyed(c); });
  QvgTrace()->WriteMsg(QStringLiteral("Creating Structured Class Containers"), Ctx(this));
  CreateDefinitionContainers();
}

void TQvdCache::CreateDefinitionContainers() {
  AddDefinitionContainer(std::make_unique<TQvdClassDefClass>(this, qvd::ClassDefs), "Class", 40795);
  AddDefinitionContainer(std::make_unique<TQvdFactDefClass>(this, qvd::FactDefs), "Fact", 40796);
  AddDefinitionContainer(NewConfigDefClass(*this), "Configuration", 40797);
  AddDefinitionContainer(NewOperationDefClass(*this), "Operation", 40798);
  AddDefinitionContainer(NewSearchDefClass(*this), "Search", 40802);
  AddDefinitionContainer(NewParameterDefClass(*this), "Parameter", 40803);
  AddDefinitionContainer(NewCalendarDefClass(*this), "Calendar", 40804);
  AddDefinitionContainer(NewTemplateDefClass(*this), "Template", 40805);
  // Keys of key-adjusted classes shift by item 44 of configuration 1.
  // GetConfigDef raises 40953 while configuration 1 is not loaded.
  ConfigKeyOffset = [this] { return GetConfigDef()->GetConfigItem(TQvdConfigDef::kKeyOffsetItem)->AsInteger(); };
}

void TQvdCache::AddDefinitionContainer(std::unique_ptr<TQvdObjectClass> container, const char* name,
                                       int displayNameMsg) {
  const int key = container->ClassKey;
  TQvdObjectClass* added = RegisterObjClass(std::move(container));
  if (auto* definitions = dynamic_cast<TQvdStructObjectClass*>(added))
    definitions->OnObjectRefreshed = [this] { FireServerLoad(setObjectRefreshed); };
  if (auto* operations = dynamic_cast<TQvdOperationDefClass*>(added))
    operations->OnClassObjectsRefreshed = [this](int count) {
      TQvdCacheLoadInfoObjectsRefreshed info;
      info.Count = count;
      FireServerLoad(setClassObjectsRefreshed, &info);
    };
  TQvdClassDef::CreateStruct(key, QString::fromLatin1(name), LoadResourceString(displayNameMsg, false, false), added);
}

TQvdCache::~TQvdCache() {
  TQvcConnection::RemoveDestroyListener(FListenerId);
  if (QvgTrace()->ValueTranslator) QvgTrace()->ValueTranslator = nullptr;
  ReleaseSecurityObjects();
  FGraveyard.clear();
  // Fact-object containers go first: the fact definitions they list leave
  // those lists as the fact container frees them.
  for (auto it = FClasses.begin(); it != FClasses.end();) {
    if (it->second->FactBased) {
      std::unique_ptr<TQvdObjectClass> gone = std::move(it->second);
      it = FClasses.erase(it);
    } else {
      ++it;
    }
  }
  // The rest one by one, each out of the map before it goes: the fact
  // definitions look their classes up as they go.
  while (!FClasses.empty()) {
    std::unique_ptr<TQvdObjectClass> gone = std::move(FClasses.begin()->second);
    FClasses.erase(FClasses.begin());
  }
  if (g_QvdCache == this) g_QvdCache = nullptr;
}

TQvdObjectClass* TQvdCache::RegisterObjClass(std::unique_ptr<TQvdObjectClass> container) {
  TraceScope trace("RegisterObjClass", Ctx(this));
  const int key = container->ClassKey;
  if (FClasses.count(key))
    throw EQvgException::CreateMsgParams(40927, nullptr, true, {114}, {QString::number(key)});
  return FClasses.emplace(key, std::move(container)).first->second.get();
}

void TQvdCache::DeleteObjClass(int classKey) {
  TraceScope trace("DeleteObjClass", Ctx(this));
  auto it = FClasses.find(classKey);
  if (it == FClasses.end())
    throw EQvgException::CreateMsgParams(40928, nullptr, true, {114}, {QString::number(classKey)});
  std::unique_ptr<TQvdObjectClass> gone = std::move(it->second);
  FClasses.erase(it);
}

TQvdObjectClass* TQvdCache::GetObjClass(int classKey) const {
  auto it = FClasses.find(classKey);
  return it == FClasses.end() ? nullptr : it->second.get();
}

TQvdFactObjectClass* TQvdCache::GetFactObjClass(int classKey) const {
  TQvdObjectClass* c = GetObjClass(classKey);
  return c && c->FactBased ? dynamic_cast<TQvdFactObjectClass*>(c) : nullptr;
}

TQvdStructObjectClass* TQvdCache::StructClass(int classKey) const {
  return dynamic_cast<TQvdStructObjectClass*>(GetObjClass(classKey));
}

TQvdFactDef* TQvdCache::GetFactDef(int factKey) const {
  TQvdStructObjectClass* facts = StructClass(qvd::FactDefs);
  return facts ? dynamic_cast<TQvdFactDef*>(facts->Find(factKey)) : nullptr;
}

void TQvdCache::Bury(std::unique_ptr<TQvdBaseObj> obj) {
  if (FReleaseDepth == 0) return;  // obj goes now: no release is running
  FGraveyard.push_back(std::move(obj));
}

void TQvdCache::LeaveRelease() {
  if (--FReleaseDepth > 0) return;
  // Destroying may release further objects: they are buried and freed here too.
  ++FReleaseDepth;
  while (!FGraveyard.empty()) {
    std::vector<std::unique_ptr<TQvdBaseObj>> dead;
    dead.swap(FGraveyard);
    dead.clear();
  }
  --FReleaseDepth;
}

int TQvdCache::GetImageIndex(int iconKey) {
  TraceScope trace("GetImageIndex", Ctx(this));
  constexpr int IconClass = 70, IconPicture = 219;
  TQvdFactObjectClass* icons = iconKey < 1 ? nullptr : GetFactObjClass(IconClass);
  TQvdFactObj* icon = icons ? icons->FactObj(iconKey, true) : nullptr;
  auto* picture = dynamic_cast<TQvdFactValImage*>(icon ? icon->GetFactValByKey(IconPicture, false) : nullptr);
  return picture ? picture->ListIndex(iconKey) : -1;
}

void TQvdCache::FreeObjClasses(bool keepStructured) {
  TraceScope trace("FreeObjClasses", Ctx(this));
  std::vector<int> keys;
  for (const auto& [key, c] : FClasses) keys.push_back(key);
  for (auto it = keys.rbegin(); it != keys.rend(); ++it) {
    TQvdObjectClass* c = GetObjClass(*it);
    if (!c) continue;
    if (!keepStructured || c->FactBased)
      DeleteObjClass(*it);
    else
      c->Clear();
  }
}

void TQvdCache::OnConnectionDestroyed(TQvcConnection* connection) {
  if (connection == QvConnection) QvConnection = nullptr;
}

void TQvdCache::FireServerLoad(TQvdCacheServerLoadEventType type, const TQvdCacheLoadInfoBase* details) {
  if (OnServerLoad) OnServerLoad(this, type, details);
}

// ---- Objects' texts ---------------------------------------------------------------

namespace {
// Holds an object for one lookup and lets it go, freed when nobody else holds it.
class TLookupHold {
 public:
  TLookupHold(TQvdBaseObj* obj, TQvdCache* cache, const char* sender)
      : FObj(obj), FCache(cache), FSender(QString::fromLatin1(sender)) {
    if (FObj) FObj->Acquire(FCache, FSender);
  }
  ~TLookupHold() {
    if (FObj) FObj->Release(FCache, FSender, true);
  }
  TLookupHold(const TLookupHold&) = delete;
  TLookupHold& operator=(const TLookupHold&) = delete;

 private:
  TQvdBaseObj* FObj;
  TQvdCache* FCache;
  QString FSender;
};
}  // namespace

void TQvdCache::GetFactObjName(int classKey, int objKey, int factKey, QString& text) {
  TraceScope trace("GetFactObjName", Ctx(this));
  text.clear();
  TQvdFactObjectClass* c = GetFactObjClass(classKey);
  auto* obj = c ? static_cast<TQvdFactObj*>(c->GetObj(objKey, true)) : nullptr;
  if (!obj) return;
  TLookupHold hold(obj, this, "GetFactObjName");
  if (TQvdFactVal* v = obj->GetFactValByKey(factKey, false)) {
    obj->RetrieveFactVal(0, 0, nullptr, EffDate);
    v->GetAsStr(text);
  }
}

// ---- Messages ---------------------------------------------------------------------

void TQvdCache::GetMessage(int msgKey, bool withKey, QString& text) {
  TraceScope trace("GetMessage", Ctx(this));
  text.clear();
  TQvdObjectClass* messages = GetFactObjClass(MessageClass);
  auto* msg = messages ? static_cast<TQvdFactObj*>(messages->GetObjAt(msgKey, true, EffDate, false)) : nullptr;
  if (msg) {
    TLookupHold hold(msg, this, "GetMessage");
    TQvdFactVal* v = msg->GetFactValByKey(MessageTextFact, false);
    if (!v || v->IsUnknown())
      throw EQvgException::CreateMsgParams(40933, nullptr, true, {57}, {QString::number(msgKey)});
    QString raw;
    v->GetAsStr(raw);
    text = ConstructMessage(raw, nullptr);
    QvgTrace()->WriteMsg(QStringLiteral("Returning Message <%1>").arg(text), Ctx(this));
  }
  if (!text.isEmpty() && (withKey || ShowMessageKeys)) text = ::GetMessageKey(msgKey, false) + text;
}

int TQvdCache::GetMessageKey(const QString& name) {
  TraceScope trace("GetMessageKey", Ctx(this));
  TQvdObjectClass* messages = GetFactObjClass(MessageClass);
  if (!messages) return 0;
  QCollator collator;  // the user's locale
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  std::vector<TQvdBaseObj*> all;
  messages->GetAllObjects(all);
  for (TQvdBaseObj* obj : all) {
    TQvdFactVal* v = static_cast<TQvdFactObj*>(obj)->FindValue(MessageNameFact);
    if (!v || v->IsUnknown()) continue;
    QString text;
    v->GetAsStr(text);
    if (collator.compare(text, name) == 0) return obj->Key;
  }
  return 0;
}

void TQvdCache::GetMessageByName(const QString& name, const QStringList& params, QString& text) {
  TraceScope trace("GetMessageByName", Ctx(this));
  text.clear();
  const int key = GetMessageKey(name);
  if (key <= 0) return;
  QString found;
  GetMessage(key, false, found);
  // With the message-key switch the text is left empty, as it always was.
  if (ShowMessageKeys || found.isEmpty()) return;
  text = ::GetMessageKey(key, false) + ConstructMessage(found, &params);
}

void TQvdCache::GetMessageWithParams(int msgKey, bool withKey, const std::vector<int>& paramKeys,
                                     const QStringList& values, QString& text) {
  TraceScope trace("GetMessageWithParams", Ctx(this));
  GetMessage(msgKey, withKey, text);
  if (paramKeys.size() != static_cast<size_t>(values.size()))
    throw EQvgException(QStringLiteral("Cannot parse message.  Message parameter arrays differ in size."), 0);
  QStringList list;
  TQvdFactObjectClass* params = GetFactObjClass(MessageParamClass);
  for (size_t i = 0; i < paramKeys.size() && params; ++i) {
    auto* param = static_cast<TQvdFactObj*>(params->GetObj(paramKeys[i], true));
    if (!param) continue;
    QString paramName;
    {
      TLookupHold hold(param, this, "GetMessage");
      if (TQvdFactVal* v = param->GetFactValByKey(ParamNameFact, false)) {
        if (v->IsUnknown()) param->RetrieveFactVal(0, 0, nullptr, EffDate);
        v->GetAsStr(paramName);
      }
    }
    const QString& value = values.at(static_cast<qsizetype>(i));
    if (!paramName.isEmpty()) list << paramName + QLatin1Char('=') + (value.isEmpty() ? QStringLiteral(" ") : value);
  }
  text = ConstructMessage(text, &list);
  QvgTrace()->WriteMsg(QStringLiteral("Returning Message <%1>").arg(text), Ctx(this));
}

// ---- Keys ---------------------------------------------------------------------------

namespace {
int KeyOffsetOf(const TQvdCache& cache) {
  if (!cache.ConfigKeyOffset)
    throw EQvgObjectNotFound::CreateMsgParams(40953, nullptr, true, {114, 116, 2},
                                              {QStringLiteral("3"), QStringLiteral("Configuration"), QStringLiteral("1")});
  return cache.ConfigKeyOffset();
}
}  // namespace

int TQvdCache::KeyToServer(int classKey, int key) {
  if (ServerVersionBelow(KeyVersion)) return key;
  if (key <= 0) return NullKey;
  TQvdObjectClass* c = GetObjClass(classKey);
  return c && c->KeyAdjusted ? key - KeyOffsetOf(*this) : key;
}

int TQvdCache::KeyFromServer(int classKey, int key) {
  if (ServerVersionBelow(KeyVersion)) return key;
  if (key == NullKey) return 0;
  TQvdObjectClass* c = GetObjClass(classKey);
  if (c && c->KeyAdjusted) return key + KeyOffsetOf(*this);
  return key > 0 ? key : 0;
}

namespace {
// The class an owner reference of classKey leads to, or classKey itself.
int OwnerTargetOf(TQvdCache& cache, int classKey) {
  TQvdFactObjectClass* c = cache.GetFactObjClass(classKey);
  TQvdFactDef* owner = c ? c->OwnerRefFact() : nullptr;
  return owner ? owner->RefClassKey() : 0;
}
}  // namespace

int TQvdCache::RefKeyToServer(int classKey, int key) {
  const int target = OwnerTargetOf(*this, classKey);
  return target ? KeyToServer(target, key) : key;
}

int TQvdCache::RefKeyFromServer(int classKey, int key) {
  const int target = OwnerTargetOf(*this, classKey);
  return target ? KeyFromServer(target, key) : key;
}

// ---- Permissions ------------------------------------------------------------------

bool TQvdCache::HasClassPermission(int classKey, int right) {
  TraceScope trace("HasClassPermission", Ctx(this));
  const int op = QvConnection ? QvConnection->OperatorId() : 0;
  if (op == 1 || op == 7) return true;  // the system's own operators
  if (right < 0 || right > 7) return false;
  return GetClassPermissions(classKey) & (1u << right);
}

TQvdPermissions TQvdCache::GetClassPermissions(int classKey) {
  if (classKey == qvd::FactDefs) return 15;
  auto it = FPermissions.find(classKey);
  if (it != FPermissions.end()) return it->second;
  const TQvdPermissions rights = RetrievePermissions(classKey);
  FPermissions[classKey] = rights;
  return rights;
}

TQvdPermissions TQvdCache::RetrievePermissions(int classKey) {
  TraceScope trace("RetrievePermissions", Ctx(this));
  TQvdPermissions rights = 0;
  TQvdFactObjectClass* users = GetFactObjClass(UserClass);
  const int userKey = QvConnection ? QvConnection->UserObjectKey() : 0;
  if (!users || userKey <= 0) return rights;
  auto* user = static_cast<TQvdFactObj*>(users->GetObjAt(userKey, true, EffDate, false));
  if (!user) return rights;
  StoreSecurityObject(user);
  auto* entries = dynamic_cast<TQvdFactValBinRef*>(user->GetFactValByKey(SecurityEntriesFact, false));
  if (!entries) return rights;
  if (entries->IsUnknown()) user->RetrieveFactVal(0, 0, nullptr, EffDate);
  std::vector<TQvdFactDef*> entryFacts;
  for (int f : {EntryClassFact, EntryRightsFact})
    if (TQvdFactDef* d = GetFactDef(f)) entryFacts.push_back(d);
  std::vector<TQvgObjectDetails> list;
  entries->GetObjects(&entryFacts, &list, false, false, EffDate, false);
  for (const TQvgObjectDetails& e : list) {
    TQvdFactObjectClass* c = GetFactObjClass(e.ClassKey);
    auto* entry = c ? static_cast<TQvdFactObj*>(c->GetObjAt(e.ObjectKey, true, EffDate, false)) : nullptr;
    if (!entry) continue;
    StoreSecurityObject(entry);
    TQvdFactVal* cls = entry->GetFactValByKey(EntryClassFact, false);
    TQvdFactVal* flags = entry->GetFactValByKey(EntryRightsFact, false);
    if (!cls || !flags) continue;
    if (cls->IsUnknown() || flags->IsUnknown()) entry->RetrieveFactVal(0, 0, nullptr, EffDate);
    if (cls->ValueAsInt() != classKey) continue;
    const int32_t bits = flags->ValueAsInt();
    rights |= 1u << 0;
    if (bits & 4) rights |= 1u << 1;
    if (bits & 8) rights |= 1u << 3;
    if (bits & 2) rights |= 1u << 2;
  }
  return rights;
}

void TQvdCache::StoreSecurityObject(TQvdBaseObj* obj) {
  if (!obj) return;
  const int classKey = obj->Owner ? obj->Owner->ClassKey : 0;
  for (const TSecurityHold& h : FSecurityObjects)
    if (h.ClassKey == classKey && h.Key == obj->Key) return;
  obj->Acquire(this, QStringLiteral("StoreSecurityObject"));
  FSecurityObjects.push_back({classKey, obj->Key, obj->EffDate});
}

void TQvdCache::ReleaseSecurityObjects() {
  while (!FSecurityObjects.empty()) {
    const TSecurityHold h = FSecurityObjects.front();
    FSecurityObjects.erase(FSecurityObjects.begin());
    try {
      TQvdObjectClass* c = GetObjClass(h.ClassKey);
      if (TQvdBaseObj* obj = c ? c->GetObjAt(h.Key, false, h.EffDate, false) : nullptr)
        obj->Release(this, QStringLiteral("*"), true);
    } catch (const Exception&) {
      // the object went meanwhile: nothing to release
    }
  }
  FPermissions.clear();
}

// ---- Trace --------------------------------------------------------------------------

void TQvdCache::TranslateTraceValue(int classKey, int objKey, int factKey, int state, const QString& value,
                                    QString& result) {
  result = value;
  TQvdFactDef* def = GetFactDef(factKey);
  if (!def) return;
  int s = state;
  if (state < 0) {
    s = def->FactOptions;
    if (classKey > 0 && objKey > 0)
      if (TQvdFactObjectClass* c = GetFactObjClass(classKey))
        if (auto* obj = static_cast<TQvdFactObj*>(c->GetObj(objKey, true)))
          if (TQvdFactVal* v = obj->FindValue(factKey)) s = v->State;
  }
  if ((s & qvd::vsHidden) || (def->FactOptions & 0x400) || (def->FactOptions & 0x800) || (def->FactFlags & 8) ||
      factKey == qvd::PasswordFact)
    result = QStringLiteral("******");
}

// ---- Validation ---------------------------------------------------------------------

bool TQvdCache::ValidateCache() {
  TraceScope trace("ValidateCache", Ctx(this));
  TQvcRPC_Validate rpc(QvConnection);
  rpc.LastValidated = LastValidated;
  rpc.Call();
  if (!rpc.Succeeded()) return false;
  FValidation = &rpc;
  try {
    int start = 0;
    for (int entry = 1; entry <= rpc.ClassChangeCounts.Count(); ++entry) {
      const int count = rpc.ClassChangeCounts[entry - 1];
      const int classKey = entry - 1 < rpc.ValidateResult2.Count() ? rpc.ValidateResult2[entry - 1] : 0;
      TQvdObjectClass* c = GetObjClass(classKey);
      // A class the client holds only in part has nothing to reload.
      if (c && (!c->FactBased || c->Cached)) {
        rpc.CurrentClass = entry;
        rpc.ClassPosition = 0;
        rpc.Position = start;
        FireServerLoad(setClassRefreshing);
        ReloadEntry(c, rpc);
      }
      // A container that reads fewer keys than its entry has (or none) leaves the cursor on the next entry's first.
      start += count;
    }
  } catch (const EAbort&) {
    FValidation = nullptr;
    FireServerLoad(setRefreshCancelled);
    return false;
  } catch (...) {
    FValidation = nullptr;
    throw;
  }
  FValidation = nullptr;
  LastValidated = rpc.ValidateStamp;
  return true;
}

void TQvdCache::ReloadEntry(TQvdObjectClass* container, TQvcRPC_Validate& validate) {
  auto* facts = dynamic_cast<TQvdFactDefClass*>(container);
  if (!facts) {
    try {
      container->ReLoad(&validate);
    } catch (const EAbort&) {
      throw;
    } catch (const Exception& e) {
      // A definition the server gives in a form the client cannot read (a
      // configuration whose leading items are no numbers) costs its own
      // container's reload, not the validation.
      ReportLoadError(e.Message());
    }
    return;
  }
  std::vector<int> keys;
  int key = 0;
  while (validate.NextObj(key)) keys.push_back(key);
  // A definition the container refuses ends its reload: the rows after it
  // go again without it, so one bad fact costs one more call, not the rest.
  for (;;) {
    try {
      facts->ReLoadKeys(keys);
      return;
    } catch (const EQvgException& e) {
      ReportLoadError(e.Message());
    }
    std::vector<int> left;
    for (int k : keys)
      if (!facts->ValidObject(k)) left.push_back(k);
    if (left.size() <= 1) return;
    left.erase(left.begin());  // the first one not applied is the one refused
    keys = std::move(left);
  }
}

void TQvdCache::ReportLoadError(const QString& text) {
  QvgTrace()->WriteMsg(QStringLiteral("ValidateCache: %1").arg(text), Ctx(this));
  if (QvConnection && QvConnection->OnMessage) QvConnection->OnMessage(QvConnection, amtError, text, nullptr);
}

void TQvdCache::CancelValidation() {
  if (FValidation) FValidation->Cancelled = true;
}
