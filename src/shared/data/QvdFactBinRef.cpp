#include "src/shared/data/QvdFactBinRef.h"

#include "src/shared/data/QvdCache.h"
#include "src/shared/data/QvdObjectClass.h"
#include "src/shared/global/QvgCacheStream.h"
#include "src/shared/global/QvgFuncs.h"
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
