#include "src/runtime/QvdObjects.h"

#include "platform/db/DataSet.h"
#include "platform/rtl/DateTime.h"
#include "src/comm/QvcObjectDataRPCs.h"
#include "src/runtime/QvdCache.h"
#include "src/runtime/QvdFact.h"
#include "src/runtime/QvdObjectClass.h"
#include "src/shared/global/FlagScope.h"
#include "src/shared/global/QvgCacheStream.h"
#include "src/shared/global/QvgException.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgMsgFunctions.h"
#include "src/shared/global/QvgTrace.h"

RTL_CLASS_IMPL(TQvdBaseObj, TObject)
RTL_CLASS_IMPL(TQvdStructObj, TQvdBaseObj)
RTL_CLASS_IMPL(TQvdFactObj, TQvdBaseObj)

TQvdSwitches& QvdSwitches() {
  static TQvdSwitches switches;
  return switches;
}

void ReadQvdSwitches() {
  QvdSwitches().Debug = !GetCmdLineParam(QStringLiteral("debug")).isNull();
  QvdSwitches().ShowHints = !GetCmdLineParam(QStringLiteral("showhints")).isNull();
}

namespace {

TraceContext Ctx(const TObject* o) { return {o->ClassType(), o, tcObjects}; }

// The cache's release depth for the whole of a Release: what frees itself
// inside it is destroyed when the outermost one returns.
class ReleaseScope {
 public:
  explicit ReleaseScope(TQvdCache* cache) : FCache(cache) {
    if (FCache) FCache->EnterRelease();
  }
  ~ReleaseScope() {
    if (FCache) FCache->LeaveRelease();
  }
  ReleaseScope(const ReleaseScope&) = delete;
  ReleaseScope& operator=(const ReleaseScope&) = delete;

 private:
  TQvdCache* FCache;
};

}  // namespace

// ---- TQvdBaseObj ----------------------------------------------------------------

TQvdBaseObj::TQvdBaseObj(int key, TQvdObjectClass* owner, TDateTime effDate)
    : Key(key), Owner(owner), EffDate(effDate > 0 ? effDate : ServerToday()) {}

TQvdBaseObj::~TQvdBaseObj() = default;

bool TQvdBaseObj::ClassCached() const { return Owner && Owner->Cached; }
bool TQvdBaseObj::ClassFactBased() const { return Owner && Owner->FactBased; }

namespace {
// Which list records a holder, and under what text.
TQvdHolderList& ListOf(TQvdBaseObj& self, TObject* sender, const QString& senderText, QString& text) {
  if (auto* dataSet = dynamic_cast<TDataSet*>(sender)) {
    text = dataSet->Name;
    return self.DataSetHolders;
  }
  if (auto* obj = dynamic_cast<TQvdBaseObj*>(sender)) {
    text = QString::asprintf("[%d,%d]", obj->Owner ? obj->Owner->ClassKey : 0, obj->Key);
    return self.ObjectHolders;
  }
  text = (sender ? QString::fromLatin1(sender->ClassName()) : QStringLiteral("nil")) + QLatin1Char('.') + senderText;
  return self.OtherHolders;
}
}  // namespace

void TQvdBaseObj::Acquire(TObject* sender, const QString& senderText) {
  TraceScope trace("Acquire", Ctx(this));
  if (QvdSwitches().Debug || !ClassCached()) {
    QString text;
    TQvdHolderList& list = ListOf(*this, sender, senderText, text);
    list.emplace_back(text, sender);
  }
  ++RefCount;
}

void TQvdBaseObj::Release(TObject* sender, const QString& senderText, bool freeIfUnheld) {
  TraceScope trace("Release", Ctx(this));
  const bool volatileFacts = ClassFactBased() && !ClassCached();
  if (Destroyed && volatileFacts) return;
  ReleaseScope scope(Owner ? Owner->Cache : nullptr);
  if (QvdSwitches().Debug || !ClassCached()) {
    QString text;
    TQvdHolderList& list = ListOf(*this, sender, senderText, text);
    auto entry = std::find_if(list.begin(), list.end(), [&](const auto& e) { return e.first == text && e.second == sender; });
    if (entry == list.end()) {
      if (QvdSwitches().ShowHints && RefCount < 0)
        qvMessageDlgText(QString::asprintf("Error releasing object [%d,%d] from sender %s", Owner ? Owner->ClassKey : 0,
                                           Key, qUtf8Printable(text)),
                         mtWarning, {mbOK}, 0, nullptr);
      --RefCount;
    } else {
      list.erase(entry);
      --RefCount;
      if (InRelease && volatileFacts) return;
      auto* holder = dynamic_cast<TQvdBaseObj*>(sender);
      if (RefCount > 0 && freeIfUnheld && !ClassCached() && (!holder || holder->Destroyed || holder->InRelease) &&
          HeldOnlyByObjects()) {
        FlagScope releasing(InRelease);
        ReleaseValues();
      }
    }
  }
  if (freeIfUnheld && RefCount <= 0 && !Destroyed) {
    Destroyed = true;
    if (volatileFacts) DestroySelf();
  }
}

bool TQvdBaseObj::HeldOnlyByObjects() {
  if (CheckingHolders || RefCount < 1) return true;
  if (!DataSetHolders.empty() || !OtherHolders.empty()) return false;
  FlagScope checking(CheckingHolders);
  for (const auto& [text, holder] : ObjectHolders) {
    auto* obj = dynamic_cast<TQvdBaseObj*>(holder);
    if (obj && !obj->HeldOnlyByObjects()) return false;
  }
  return true;
}

bool TQvdBaseObj::InUpdateMode() const {
  if (FUpdate.InUpdateMode || !Owner) return FUpdate.InUpdateMode;
  return Owner->GetUpdateInfo(Key).InUpdateMode;
}
int TQvdBaseObj::UpdateViewId() const {
  return FUpdate.InUpdateMode || !Owner ? FUpdate.UpdateViewId : Owner->GetUpdateInfo(Key).UpdateViewId;
}
int TQvdBaseObj::UpdateTransaction1() const {
  return FUpdate.InUpdateMode || !Owner ? FUpdate.TransactionId1 : Owner->GetUpdateInfo(Key).TransactionId1;
}
int TQvdBaseObj::UpdateTransaction2() const {
  return FUpdate.InUpdateMode || !Owner ? FUpdate.TransactionId2 : Owner->GetUpdateInfo(Key).TransactionId2;
}

// ---- TQvdStructObj --------------------------------------------------------------

void TQvdStructObj::ReadSelf(TRCacheStream& stream) {
  TraceScope trace("ReadSelf", Ctx(this));
  Name = stream.ReadStr();
  DisplayName = stream.ReadStr();
}

void TQvdStructObj::WriteSelf(TRCacheStream& stream) const {
  TraceScope trace("WriteSelf", Ctx(this));
  stream.WriteStr(Name);
  stream.WriteStr(DisplayName);
}

// ---- TQvdFactObj ----------------------------------------------------------------

TQvdFactObj::TQvdFactObj(int key, TQvdFactObjectClass* owner, TDateTime effDate) : TQvdBaseObj(key, owner, effDate) {}

TQvdFactObj::~TQvdFactObj() = default;

TQvdFactObjectClass* TQvdFactObj::FactOwner() const { return static_cast<TQvdFactObjectClass*>(Owner); }

TQvdFactVal* TQvdFactObj::FindValue(int factKey) const {
  auto it = FValues.find(factKey);
  return it == FValues.end() ? nullptr : it->second.get();
}

TQvdFactVal* TQvdFactObj::GetFactVal(TQvdFactDef* fact, bool retrieve, int rootClassKey, int rootObjKey) {
  TraceScope trace("GetFactVal", Ctx(this));
  TQvdFactObjectClass* owner = FactOwner();
  if (!fact || !owner || Key <= 0) return nullptr;
  if (fact->ClassKey() != owner->ClassKey && owner->ParentRefFactKey > 0) {
    // A fact of a related class comes through the reference to it.
    TQvdFactDef* via = nullptr;
    if (TQvdFactDef* parent = owner->ParentRefFact(); parent && parent->RefClassKey() == fact->ClassKey())
      via = parent;
    else if (TQvdFactDef* child = owner->ChildRefFact(); child && child->RefClassKey() == fact->ClassKey())
      via = child;
    else
      throw EQvgException::CreateMsgParams(40943, nullptr, true, {117, 118, 116},
                                           {fact->Name, QString::number(fact->Key), owner->Name});
    TQvdFactVal* ref = GetFactVal(via, retrieve, rootClassKey, rootObjKey);
    auto* target = ref ? dynamic_cast<TQvdFactObj*>(ref->GetRefObj(false)) : nullptr;
    return target ? target->GetFactVal(fact, retrieve, rootClassKey, rootObjKey) : nullptr;
  }
  TQvdFactVal* value = FindValue(fact->Key);
  if (!value) {
    if (fact->ClassKey() != owner->ClassKey) return nullptr;
    std::unique_ptr<TQvdFactVal> made = fact->CreateFactVal(this);
    made->EffectiveDate = EffDate > 0 ? EffDate : ServerToday();
    value = FValues.emplace(fact->Key, std::move(made)).first->second.get();
  }
  if (value->IsUnknown() && retrieve) RetrieveFactVal(rootClassKey, rootObjKey, nullptr, EffDate);
  return value;
}

TQvdFactVal* TQvdFactObj::GetFactValByKey(int factKey, bool retrieve, int rootClassKey, int rootObjKey) {
  TQvdCache* cache = Owner ? Owner->Cache : nullptr;
  TQvdFactDef* fact = cache ? cache->GetFactDef(factKey) : nullptr;
  return fact ? GetFactVal(fact, retrieve, rootClassKey, rootObjKey) : nullptr;
}

void TQvdFactObj::ClearValues() {
  TraceScope trace("ClearValues", Ctx(this));
  for (auto& [key, value] : FValues) value->SetUnknown(true);
}

bool TQvdFactObj::CollectUnfetchedFacts(const std::vector<TQvdFactDef*>* extraFacts, std::map<int, TQvdFactVal*>& out) {
  TraceScope trace("CollectUnfetchedFacts", Ctx(this));
  TQvdFactObjectClass* owner = FactOwner();
  if (extraFacts)
    for (TQvdFactDef* fact : *extraFacts) {
      if (!fact || FindValue(fact->Key)) continue;
      if (owner->DateRanged)
        owner->RefreshVersions(fact, this, false);
      else
        GetFactVal(fact, false);
    }
  bool collected = false;
  for (const auto& [key, value] : FValues) {
    if (!value->IsUnknown()) continue;
    TQvdFactDef* fact = value->GetFactDef();
    if (fact && fact->SkipInRequests()) continue;
    if (out.emplace(key, value.get()).second) {
      collected = true;
      QvgTrace()->WriteMsg(QString::asprintf("Adding Fact %s (%d) to GetUnknownFacts for Obj %d of Class %s (%d)",
                                             fact ? qUtf8Printable(fact->Name) : "", key, Key,
                                             qUtf8Printable(owner->Name), owner->ClassKey),
                           Ctx(this));
    }
  }
  return collected;
}

bool TQvdFactObj::AddUnfetchedFacts(const std::vector<TQvdFactDef*>* extraFacts, std::vector<int>& factKeys) {
  std::map<int, TQvdFactVal*> mine;
  const bool any = CollectUnfetchedFacts(extraFacts, mine);
  for (const auto& [key, value] : mine)
    if (std::find(factKeys.begin(), factKeys.end(), key) == factKeys.end()) factKeys.push_back(key);
  return any;
}

namespace {
void CopyDetails(const TQvcRPC_GetData& rpc, TQvgObjectDetailsList* details) {
  if (!details) return;
  details->reserve(details->size() + rpc.ObjectList.size());
  for (const auto& d : rpc.ObjectList)
    details->push_back(std::make_unique<TQvgObjectDetails>(d->ClassKey, d->ObjectKey, d->Stamp, d->EffectiveDate));
}
}  // namespace

bool TQvdFactObj::RetrieveFactVal(int rootClassKey, int rootObjKey, TQvgObjectDetailsList* details, TDateTime effDate) {
  TraceScope trace("RetrieveFactVal", Ctx(this));
  TQvdCache* cache = Owner ? Owner->Cache : nullptr;
  if (!cache || !cache->QvConnection) throw EQvgException::CreateMsgID(40944, nullptr, true);
  if (details) details->clear();
  std::map<int, TQvdFactVal*> unfetched;
  if (!CollectUnfetchedFacts(nullptr, unfetched)) return true;
  TQvcRPC_GetObjData rpc(cache->QvConnection, Key, Owner->ClassKey, rootObjKey, rootClassKey, 1);
  for (const auto& [key, value] : unfetched) rpc.AddFact(key);
  rpc.EffDate = effDate > 0 ? effDate : EffDate;
  rpc.OnAfterProcessResult = [cache](TQvcRemoteProc* r) { cache->OnRequestResults(r); };
  rpc.Call();
  const bool ok = rpc.Succeeded();
  // What the server did not answer is known to have no value.
  for (const auto& [key, value] : unfetched)
    if (FindValue(key) == value && value->IsUnknown()) value->SetNull(true);
  if (ok) CopyDetails(rpc, details);
  return ok;
}

bool TQvdFactObj::RefreshFromServer(int rootObjKey, int rootClassKey, TDateTime effDate, TQvgObjectDetailsList* details,
                                    bool) {
  TraceScope trace("RefreshFromServer", Ctx(this));
  TQvdCache* cache = Owner ? Owner->Cache : nullptr;
  if (!cache || !cache->QvConnection) throw EQvgException::CreateMsgID(40944, nullptr, true);
  TQvcRPC_GetObjData rpc(cache->QvConnection, Key, Owner->ClassKey, rootObjKey, rootClassKey, 1);
  for (TQvdFactDef* fact : FactOwner()->FactDefs)
    if (!fact->SkipInRequests()) rpc.AddFact(fact->Key);
  rpc.OnAfterProcessResult = [cache](TQvcRemoteProc* r) { cache->OnRequestResults(r); };
  if (effDate > 0) rpc.EffDate = effDate;
  rpc.Call();
  const bool ok = rpc.Succeeded();
  if (ok) CopyDetails(rpc, details);
  return ok;
}

QString TQvdFactObj::GetDisplayName() const {
  TQvdFactObjectClass* owner = FactOwner();
  if (!owner) return {};
  const int key = owner->DisplayNameFactKey > 0 ? owner->DisplayNameFactKey : owner->NameFactKey;
  if (key <= 0) return {};
  TQvdFactVal* value = const_cast<TQvdFactObj*>(this)->GetFactValByKey(key, true);
  QString text;
  if (value) value->GetAsStr(text);
  return text;
}

int TQvdFactObj::GetSecurityGroup() const {
  TQvdFactObjectClass* owner = FactOwner();
  if (!owner || owner->SecurityGroupFactKey <= 0) return 0;
  TQvdFactVal* value = const_cast<TQvdFactObj*>(this)->GetFactValByKey(owner->SecurityGroupFactKey, true);
  return value && !value->IsUnknown() ? value->ValueAsInt() : 0;
}

void TQvdFactObj::ReleaseValues() {
  TraceScope trace("ReleaseValues", Ctx(this));
  if (!ClassCached()) FValues.clear();
}

void TQvdFactObj::DestroySelf() {
  TraceScope trace("DestroySelf", Ctx(this));
  if (ClassCached() || !Owner) return;
  TQvdCache* cache = Owner->Cache;
  std::unique_ptr<TQvdBaseObj> self = Owner->DeleteObject(this);
  if (!self) return;
  // Inside a Release the object outlives it; else it goes as this returns.
  ReleaseScope scope(cache);
  cache->Bury(std::move(self));
}

void TQvdFactObj::ReadSelf(TRCacheStream& stream) {
  TraceScope trace("ReadSelf", Ctx(this));
  for (TQvdFactDef* fact : FactOwner()->FactDefs)
    if (TQvdFactVal* value = GetFactVal(fact, false)) value->ReadSelf(stream);
  Complete = true;
}

void TQvdFactObj::WriteSelf(TRCacheStream& stream) const {
  TraceScope trace("WriteSelf", Ctx(this));
  for (TQvdFactDef* fact : FactOwner()->FactDefs) {
    if (fact->ClassKey() < 1 || fact->ClassKey() > 3000)
      throw EQvgAssert(QStringLiteral("UserObjClassKey %1 is out of bounds").arg(fact->ClassKey()), 0);
    if (TQvdFactVal* value = const_cast<TQvdFactObj*>(this)->GetFactVal(fact, false)) value->WriteSelf(stream);
  }
}

TDateTime TQvdFactObj::DateOf(int factKey, int otherFactKey) {
  TQvdFactVal* value = GetFactValByKey(factKey, false);
  if (!value) return 0;
  if (value->IsUnknown()) {
    GetFactValByKey(otherFactKey, false);  // both in one request
    RetrieveFactVal(0, 0, nullptr, 0);
  }
  return RoundToSecond(value->ValueAsDec());
}

TDateTime TQvdFactObj::GetStartDate() {
  TQvdFactObjectClass* owner = FactOwner();
  return owner && owner->DateRanged ? DateOf(owner->StartDateFactKey, owner->EndDateFactKey) : 0;
}

TDateTime TQvdFactObj::GetEndDate() {
  TQvdFactObjectClass* owner = FactOwner();
  return owner && owner->DateRanged ? DateOf(owner->EndDateFactKey, owner->StartDateFactKey) : 0;
}

bool TQvdFactObj::IsObsolete() {
  TQvdFactObjectClass* owner = FactOwner();
  if (!owner || owner->ObsoleteFactKey <= 0) return false;
  TQvdFactVal* value = GetFactValByKey(owner->ObsoleteFactKey, true);
  if (!value || value->IsNull()) return false;
  const TDateTime reference =
      owner->DateRanged ? EffDate : (owner->Cache && owner->Cache->ServerTime ? owner->Cache->ServerTime() : ServerNow());
  return value->ValueAsDec() <= reference;
}
