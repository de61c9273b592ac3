#include "src/runtime/QvdFactBinRef.h"

#include "platform/rtl/RtlErrors.h"
#include "src/comm/QvcObjectDataRPCs.h"
#include "src/runtime/QvdCache.h"
#include "src/runtime/QvdObjectClass.h"
#include "src/shared/global/QvgCacheStream.h"
#include "src/shared/global/QvgException.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgResStrings.h"
#include "src/shared/global/QvgTrace.h"
#include "src/shared/global/VantorRegistry.h"

RTL_CLASS_IMPL(TQvdFactDefBinRef, TQvdFactDef)
RTL_CLASS_IMPL(TQvdFactValBinRef, TQvdFactVal)

namespace {

// Lists travel in the cache stream from product version 5 on.
bool StreamsLists() {
  QString version = VantorVersion();
  qint32 major = 0;
  ExtractLeadingInt(version, major);
  return major > 4;
}

TraceContext Ctx(const TObject* o) { return {o->ClassType(), o, tcObjects}; }

void OwnerAssert(bool condition, const char* text) {
  if (!condition) throw EAssertionFailed(QString::fromLatin1(text), QStringLiteral("qvdfactbinref"));
}

// Sets a flag for the span of a call, also when an exception passes.
class TFlagScope {
 public:
  explicit TFlagScope(bool& flag) : FFlag(flag) { FFlag = true; }
  ~TFlagScope() { FFlag = false; }
  TFlagScope(const TFlagScope&) = delete;
  TFlagScope& operator=(const TFlagScope&) = delete;

 private:
  bool& FFlag;
};

}  // namespace

TQvdFactDefBinRef::TQvdFactDefBinRef(int key, TQvdObjectClass* owner) : TQvdFactDef(key, owner) { FactType = 14; }

std::unique_ptr<TQvdFactVal> TQvdFactDefBinRef::CreateFactVal(TQvdBaseObj* owner) {
  auto value = std::make_unique<TQvdFactValBinRef>(this, owner);
  TQvdCache* cache = Cache();
  TQvdObjectClass* own = cache ? cache->GetObjClass(ClassKey()) : nullptr;
  value->HoldsList = own && own->Cached;
  return value;
}

TQvdObjectClass* TQvdFactDefBinRef::GetLinkedClass() const {
  TQvdCache* cache = Cache();
  return cache && LinkedClassKey > 0 ? cache->GetObjClass(LinkedClassKey) : nullptr;
}

bool TQvdFactDefBinRef::IsValidStr(const QString& text) const {
  bool ok = false;
  text.toInt(&ok);
  return ok;
}

void TQvdFactDefBinRef::WriteSelf(TRCacheStream& stream) const {
  TQvdFactDef::WriteSelf(stream);
  stream.WriteClass(LinkedClassKey);
  stream.WriteKey(LinkParam1);
  stream.WriteKey(LinkParam2);
}

void TQvdFactDefBinRef::ReadSelf(TRCacheStream& stream) {
  TQvdFactDef::ReadSelf(stream);
  LinkedClassKey = stream.ReadClass();
  LinkParam1 = stream.ReadKey();
  LinkParam2 = stream.ReadKey();
}

TQvdFactValBinRef::~TQvdFactValBinRef() { ReleaseList(); }

TQvdBaseObj* TQvdFactValBinRef::ObjectOf(const TQvgObjectDetails& entry) const {
  TQvdObjectClass* c = Cache ? Cache->GetObjClass(entry.ClassKey) : nullptr;
  return c ? c->GetObjAt(entry.ObjectKey, true, entry.EffectiveDate, false) : nullptr;
}

void TQvdFactValBinRef::ReleaseList() {
  std::vector<TQvgObjectDetails> gone;
  gone.swap(Links);
  for (const TQvgObjectDetails& e : gone)
    if (TQvdBaseObj* obj = ObjectOf(e)) obj->Release(Owner, QStringLiteral("TQvdFactValBinRef"), true);
}

void TQvdFactValBinRef::SetDataValue(int32_t nInt, const QString&, double) {
  if (CountsIgnored()) return;
  LinkCount = nInt;
  ReleaseList();
}

void TQvdFactValBinRef::GetDataValue(int32_t& nInt, QString&, double&) const { nInt = LinkCount; }

void TQvdFactValBinRef::SetNull(bool flag) {
  if (CountsIgnored()) return;
  TQvdFactVal::SetNull(flag);
  LinkCount = 0;
  ReleaseList();
}

void TQvdFactValBinRef::SetData(const QVariant& data) {
  LinkCount = data.toInt();
  ReleaseList();
  ListLoaded = false;
}

int TQvdFactValBinRef::Compare(const TQvdFactVal& other) const {
  int32_t n;
  QString s;
  double d;
  other.GetValue(n, s, d);
  return static_cast<int32_t>(static_cast<uint32_t>(LinkCount) - static_cast<uint32_t>(n));
}

void TQvdFactValBinRef::WriteSelf(TRCacheStream& stream) const {
  TQvdFactVal::WriteSelf(stream);
  const bool lists = StreamsLists();
  if (lists) stream.WriteBool(HoldsList);
  if (HoldsList && lists) {
    stream.WriteCount(static_cast<int32_t>(Links.size()));
    for (const TQvgObjectDetails& e : Links) {
      stream.WriteClass(e.ClassKey);
      stream.WriteKey(e.ObjectKey);
      stream.WriteStamp(e.Stamp);
      stream.WriteStamp(e.EffectiveDate);
    }
    stream.WriteCount(-1);
  } else {
    stream.WriteInt(LinkCount);
  }
}

void TQvdFactValBinRef::ReadSelf(TRCacheStream& stream) {
  TQvdFactVal::ReadSelf(stream);
  ReleaseList();
  const bool lists = StreamsLists();
  HoldsList = lists ? stream.ReadBool() : false;
  if (HoldsList) {
    const int32_t count = stream.ReadCount();
    for (int32_t i = 0; i < count; ++i) {
      const int classKey = stream.ReadClass();
      const int objKey = stream.ReadKey();
      const TDateTime stamp = stream.ReadStamp();
      const TDateTime effDate = stream.ReadStamp();
      Links.emplace_back(classKey, objKey, stamp, effDate);
      // Listed objects are held, as after a retrieval.
      if (TQvdBaseObj* obj = ObjectOf(Links.back())) obj->Acquire(Owner, QStringLiteral("TQvdFactValBinRef"));
    }
    LinkCount = static_cast<int32_t>(Links.size());
    stream.ReadCount();
  } else {
    LinkCount = stream.ReadInt();
  }
}

void TQvdFactValBinRef::ApplyRefSubset(const TQvcRPC_ObjGetRefSubset& request, int first, int number) {
  TraceScope trace("ApplyRefSubset", Ctx(this));
  OwnerAssert(Owner != nullptr, "Call to ApplyRefSubset on a FactValBinRef without an owning object");
  auto* def = dynamic_cast<TQvdFactDefBinRef*>(GetFactDef());
  TQvdObjectClass* linked = def ? def->GetLinkedClass() : nullptr;
  if (!linked)
    throw EQvgException::CreateMsgParams(40928, nullptr, true, {114}, {QString::number(def ? def->LinkedClassKey : 0)});
  const QVariantList items = request.ItemKeys.toList();
  if (first < 0 || number < 0 || first > items.size() - number)
    throw EQvgException::CreateMsgParams(
        41280, nullptr, true, {99},
        {QStringLiteral("Items %1 to %2 of a reference-subset reply of %3 items were to be listed.")
             .arg(first)
             .arg(first + number - 1)
             .arg(items.size())});
  // Every key is checked before any object is made or held: a refusal changes nothing.
  std::vector<int> keys;
  keys.reserve(static_cast<size_t>(number));
  for (int i = first; i < first + number; ++i) {
    const int key = items.at(i).toInt();
    if (!linked->ValidObject(key))
      throw EQvgInvalidIndex(LoadResourceString(40952, false, false) +
                                 QString::asprintf(" ClassKey : %d; ObjectKey : %d", def->LinkedClassKey, key),
                             40952);
    keys.push_back(key);
  }
  const TDateTime date = request.SubsetDate;
  std::vector<TQvgObjectDetails> fresh;
  fresh.reserve(keys.size());
  std::vector<TQvdBaseObj*> held;
  try {
    for (int key : keys) {
      TQvdBaseObj* obj = linked->GetObjAt(key, true, date, false);
      if (!obj) continue;
      obj->Acquire(Owner, QStringLiteral("TQvdFactValBinRef"));
      held.push_back(obj);
      fresh.emplace_back(def->LinkedClassKey, key, obj->LastStamp, date);
    }
  } catch (...) {
    for (TQvdBaseObj* obj : held) obj->Release(Owner, QStringLiteral("TQvdFactValBinRef"), true);
    throw;
  }
  // The new list holds its objects before the old one lets go, so a member of both stays.
  std::vector<TQvgObjectDetails> old;
  old.swap(Links);
  Links = std::move(fresh);
  ListStamp = Owner->LastStamp;
  ListLoaded = true;
  LinkCount = static_cast<int32_t>(Links.size());
  for (const TQvgObjectDetails& e : old)
    if (TQvdBaseObj* obj = ObjectOf(e)) obj->Release(Owner, QStringLiteral("TQvdFactValBinRef"), true);
}

bool TQvdFactValBinRef::LinkedDateRanged() const {
  auto* def = dynamic_cast<TQvdFactDefBinRef*>(GetFactDef());
  TQvdObjectClass* linked = def ? def->GetLinkedClass() : nullptr;
  return linked && linked->DateRanged;
}

bool TQvdFactValBinRef::GetObjects(const std::vector<TQvdFactDef*>* factDefs, std::vector<TQvgObjectDetails>* outList,
                                   bool notifyCache, bool force, TDateTime asAt, bool second, bool alwaysRefresh,
                                   int rootClassKey, int rootObjKey, bool checkDateRanged) {
  TraceScope trace("GetObjects", Ctx(this));
  bool& guard = second ? SecondRetrieving : Retrieving;
  bool result = true;
  if (!guard) {
    TFlagScope retrieving(guard);
    OwnerAssert(Owner != nullptr, "Call to GetObjects on a FactValBinRef without an owning object");
    if (second) {
      result = RetrieveFromServer(factDefs, notifyCache, 6, asAt, rootClassKey, rootObjKey);
    } else {
      if (SecondRetrieving)
        force = true;
      else if (ListLoaded && !IsUnknown())
        force = alwaysRefresh || (checkDateRanged && LinkedDateRanged());
      if (IsUnknown()) {
        TFlagScope update(AllowUpdate);
        if (auto* obj = dynamic_cast<TQvdFactObj*>(Owner)) obj->RetrieveFactVal(rootClassKey, rootObjKey, nullptr, 0);
      }
      if (LinkCount == 0 && !(checkDateRanged && LinkedDateRanged())) {
        force = false;
        ReleaseList();
        ListLoaded = true;
      }
      const auto held = static_cast<int32_t>(Links.size());
      const bool current = !force && Owner->LastStamp == ListStamp && held == LinkCount;
      if (!current) {
        if (LinkCount == held && force) QvgTrace()->WriteMsg(QStringLiteral("Forcing a REQUERY when my COUNTS are the SAME!!!"), Ctx(this));
        result = RetrieveFromServer(factDefs, notifyCache, 3, asAt, rootClassKey, rootObjKey);
      }
    }
  }
  if (outList) *outList = second ? SecondLinks : Links;
  return result;
}

bool TQvdFactValBinRef::RetrieveFromServer(const std::vector<TQvdFactDef*>* factDefs, bool notifyCache,
                                           int serviceType, TDateTime asAt, int rootClassKey, int rootObjKey) {
  TraceScope trace("RetrieveFromServer", Ctx(this));
  OwnerAssert(Owner != nullptr, "Call to RetrieveFromServer on a FactValBinRef without an owning object");
  const bool main = serviceType == 3;
  // The objects listed so far are released once the new list holds its own.
  std::vector<TQvgObjectDetails> old;
  if (main)
    old.swap(Links);
  else
    SecondLinks.clear();
  auto releaseOld = [&] {
    for (const TQvgObjectDetails& e : old)
      if (TQvdBaseObj* obj = ObjectOf(e)) obj->Release(Owner, QStringLiteral("TQvdFactValBinRef"), true);
    old.clear();
  };
  if (LinkCount == 0 && main) {
    releaseOld();
    return true;
  }
  auto* def = dynamic_cast<TQvdFactDefBinRef*>(GetFactDef());
  const int linkedClass = def ? def->LinkedClassKey : 0;
  bool ok = false;
  try {
    TQvcRPC_GetLinkedData rpc(Cache ? Cache->QvConnection : nullptr, Owner->Key, linkedClass, serviceType,
                              rootClassKey, rootObjKey);
    rpc.AddBinarySearchFact(FactKey);
    if (factDefs)
      for (TQvdFactDef* f : *factDefs)
        if (!f->SkipInRequests()) rpc.AddFact(f->Key);
    if (asAt > 0) rpc.EffDate = asAt;
    rpc.Call();
    LastErrorText = rpc.ErrorText;
    ok = rpc.Succeeded();
    if (ok) {
      ListStamp = Owner->LastStamp;
      std::vector<TQvgObjectDetails>& target = main ? Links : SecondLinks;
      for (const auto& entry : rpc.LinkedObjectList) {
        if (entry->ClassKey != linkedClass) continue;
        target.emplace_back(entry->ClassKey, entry->ObjectKey, entry->Stamp, entry->EffectiveDate);
        if (main)
          if (TQvdBaseObj* obj = ObjectOf(target.back())) obj->Acquire(Owner, QStringLiteral("TQvdFactValBinRef"));
      }
      if (main) {
        ListLoaded = true;
        LinkCount = static_cast<int32_t>(Links.size());
      } else {
        SecondLinkCount = static_cast<int32_t>(SecondLinks.size());
      }
      if (notifyCache && Cache) Cache->OnRequestResults(&rpc);
    }
  } catch (...) {
    releaseOld();
    throw;
  }
  releaseOld();
  return ok;
}
