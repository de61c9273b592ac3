#include "src/runtime/QvdFactRef.h"

#include "src/comm/QvcObjectDataRPCs.h"
#include "src/runtime/QvdCache.h"
#include "src/runtime/QvdObjectClass.h"
#include "src/shared/global/QvgCacheStream.h"
#include "src/shared/global/QvgException.h"
#include "src/shared/global/QvgMsgFunctions.h"
#include "src/shared/global/QvgTrace.h"

RTL_CLASS_IMPL(TQvdFactDefRef, TQvdFactDef)
RTL_CLASS_IMPL(TQvdFactDefStructRef, TQvdFactDefRef)
RTL_CLASS_IMPL(TQvdFactDefIconRef, TQvdFactDefRef)
RTL_CLASS_IMPL(TQvdFactValRef, TQvdFactVal)
RTL_CLASS_IMPL(TQvdFactValIconRef, TQvdFactValRef)

namespace {

TraceContext Ctx(const TObject* o) { return {o->ClassType(), o, tcObjects}; }

constexpr int IconClass = 70, ClassDefinitions = 1;
constexpr int kClassNameParam = 116, kKeyParam = 2;
constexpr quint16 kTextFieldSize = 2000;

// A fact object's value of a fact, its missing values fetched first when it is unknown.
TQvdFactVal* FetchedValue(TQvdBaseObj* obj, int factKey) {
  auto* factObj = dynamic_cast<TQvdFactObj*>(obj);
  if (!factObj || factKey <= 0) return nullptr;
  TQvdFactVal* v = factObj->GetFactValByKey(factKey, false);
  if (v && v->IsUnknown()) factObj->RetrieveFactVal(0, 0, nullptr, factObj->EffDate);
  return v;
}

}  // namespace

// ---- definitions ---------------------------------------------------------------------

TQvdFactDefRef::TQvdFactDefRef(int key, TQvdObjectClass* owner) : TQvdFactDef(key, owner) { FactType = 11; }

TQvdObjectClass* TQvdFactDefRef::GetRefClass() const {
  TQvdCache* cache = Cache();
  return cache && FRefClassKey >= 1 && FRefClassKey <= 3000 ? cache->GetObjClass(FRefClassKey) : nullptr;
}

bool TQvdFactDefRef::IsTextKeyed() const {
  const TQvdObjectClass* c = GetRefClass();
  return c && c->Static && c->Cached && !c->FactBased;
}

int TQvdFactDefRef::EffectiveDisplayFact() const {
  const TQvdFactDefRef* def = this;
  // A chain that loops back has no display fact.
  for (int steps = 0; def && steps < 64; ++steps) {
    if (def->DerivationType != 5) return def->DisplayFactKey;
    TQvdCache* cache = def->Cache();
    def = dynamic_cast<const TQvdFactDefRef*>(cache ? cache->GetFactDef(def->DisplayFactKey) : nullptr);
  }
  return 0;
}

TFieldType TQvdFactDefRef::FieldType() const {
  if (DisplayFactKey == 0) return IsTextKeyed() ? TFieldType::String : TFieldType::Integer;
  TQvdCache* cache = Cache();
  TQvdFactDef* shown = cache ? cache->GetFactDef(DisplayFactKey) : nullptr;
  return shown && shown != this ? shown->FieldType() : TFieldType::Integer;
}

quint16 TQvdFactDefRef::FieldSize() const {
  if (DisplayFactKey == 0) return IsTextKeyed() ? kTextFieldSize : 0;
  TQvdCache* cache = Cache();
  TQvdFactDef* shown = cache ? cache->GetFactDef(DisplayFactKey) : nullptr;
  return shown && shown != this ? shown->FieldSize() : 0;
}

std::unique_ptr<TQvdFactVal> TQvdFactDefRef::CreateFactVal(TQvdBaseObj* owner) {
  return std::make_unique<TQvdFactValRef>(this, owner);
}

std::unique_ptr<TQvdFactVal> TQvdFactDefIconRef::CreateFactVal(TQvdBaseObj* owner) {
  return std::make_unique<TQvdFactValIconRef>(this, owner);
}

void TQvdFactDefRef::SetAssocKind(quint8 kind) {
  TraceScope trace("SetAssocKind", Ctx(this));
  AssocKind = kind;
  TQvdCache* cache = Cache();
  TQvdFactObjectClass* own = cache ? cache->GetFactObjClass(ClassKey()) : nullptr;
  if (!own) return;
  switch (kind) {
    case 1: own->OwnerRefFactKey = Key; break;
    case 2: own->ParentRefFactKey = Key; break;
    case 3: own->ChildRefFactKey = Key; break;
    default: break;
  }
}

void TQvdFactDefRef::WriteSelf(TRCacheStream& stream) const {
  TQvdFactDef::WriteSelf(stream);
  stream.WriteClass(FRefClassKey);
  stream.WriteFact(DisplayFactKey, true);
  stream.WriteKey(RefParam);
  stream.WriteAssoc(AssocKind);
  stream.WriteBool(RefFlag);
  stream.WriteInt(RefInt);
}

void TQvdFactDefRef::ReadSelf(TRCacheStream& stream) {
  TQvdFactDef::ReadSelf(stream);
  FRefClassKey = stream.ReadClass();
  DisplayFactKey = stream.ReadFact(true);
  RefParam = stream.ReadKey();
  const quint8 assoc = stream.ReadAssoc();
  RefFlag = stream.ReadBool();
  RefInt = stream.ReadInt();
  SetAssocKind(assoc);
}

int TQvdFactDefRef::GetRefKey(const QString& text) {
  TraceScope trace("GetRefKey", Ctx(this));
  if (text.isEmpty()) return 0;
  if (auto it = FKeyLookups.constFind(text); it != FKeyLookups.constEnd()) return *it;
  TQvdCache* cache = Cache();
  if (!cache || !cache->QvConnection) return 0;
  TQvcRPC_GetRefKey rpc(cache->QvConnection, static_cast<qint16>(FRefClassKey), DisplayFactKey, text);
  rpc.Call();
  if (!rpc.Succeeded()) return 0;
  FKeyLookups.insert(text, rpc.ObjKey);
  return rpc.ObjKey;
}

QString TQvdFactDefRef::DisplayTextOf(int objKey) const {
  TQvdObjectClass* refClass = GetRefClass();
  if (!refClass || !refClass->ValidObject(objKey)) return QString();
  std::vector<TQvdBaseObj*> all;
  refClass->GetAllObjects(all);
  for (TQvdBaseObj* o : all) {
    if (o->Key != objKey) continue;
    if (FRefClassKey == ClassDefinitions) {
      TQvdObjectClass* described = Cache()->GetObjClass(objKey);
      return described ? described->DisplayName : QString();
    }
    return o->GetDisplayName();
  }
  return QString();
}

// ---- values ----------------------------------------------------------------------------

TQvdFactValRef::~TQvdFactValRef() { SetRefObj(0); }

TQvdFactDefRef* TQvdFactValRef::RefDef() const { return dynamic_cast<TQvdFactDefRef*>(GetFactDef()); }

void TQvdFactValRef::SetRefObj(int key) {
  if (key == RefKey) return;
  RefKey = key;
  if (RefObj) {
    TQvdBaseObj* held = RefObj;
    RefObj = nullptr;
    held->Release(Owner, QStringLiteral("TQvdFactValRef"), true);
  }
}

void TQvdFactValRef::SetDataValue(int32_t nInt, const QString&, double) { SetRefObj(nInt); }
void TQvdFactValRef::GetDataValue(int32_t& nInt, QString&, double&) const { nInt = RefKey; }

void TQvdFactValRef::GetAsStr(QString& text) const {
  TQvdFactDefRef* def = RefDef();
  text = QString::number(def ? def->EffectiveDisplayFact() : 0);
}

bool TQvdFactValRef::IsNull() const { return TQvdFactVal::IsNull() && RefKey < 1; }

void TQvdFactValRef::SetNull(bool flag) {
  TQvdFactVal::SetNull(flag);
  if (flag) SetRefObj(0);
}

int TQvdFactValRef::ImageIndex() const {
  auto* self = const_cast<TQvdFactValRef*>(this);
  TQvdBaseObj* obj = self->GetRefObj(false);
  if (!obj || !obj->Owner || obj->Owner->ClassKey != IconClass || !Cache) return -1;
  return Cache->GetImageIndex(obj->Key);
}

void TQvdFactValRef::WriteSelf(TRCacheStream& stream) const {
  TQvdFactVal::WriteSelf(stream);
  stream.WriteKey(RefKey);
}

void TQvdFactValRef::ReadSelf(TRCacheStream& stream) {
  TQvdFactVal::ReadSelf(stream);
  RefKey = stream.ReadKey();
}

TQvdBaseObj* TQvdFactValRef::GetRefObj(bool raiseErrors) {
  if (RefKey <= 0) return nullptr;
  if (RefObj) return RefObj;
  if (LookupFailed) return nullptr;
  TQvdFactDefRef* def = RefDef();
  TQvdObjectClass* refClass = def ? def->GetRefClass() : nullptr;
  if (!refClass) return nullptr;
  TQvdBaseObj* obj = nullptr;
  try {
    obj = refClass->GetObjAt(RefKey, !refClass->Cached, EffectiveDate, false);
  } catch (const EQvgException&) {
    if (raiseErrors) throw;
    LookupFailed = true;
    qvMessageDlg(41361, mtError, {mbOK}, nullptr, true, {kClassNameParam, kKeyParam},
                 {refClass->DisplayName, QString::number(RefKey)});
    return nullptr;
  }
  if (obj && !refClass->Cached) {
    obj->Acquire(Owner, QStringLiteral("TQvdFactValRef"));
    RefObj = obj;
  }
  return obj;
}

QVariant TQvdFactValRef::GetData() const {
  auto* self = const_cast<TQvdFactValRef*>(this);
  TQvdFactDefRef* def = RefDef();
  const int shownKey = def ? def->EffectiveDisplayFact() : 0;
  TQvdFactDef* shown = shownKey && Cache ? Cache->GetFactDef(shownKey) : nullptr;
  TQvdBaseObj* obj = self->GetRefObj(false);
  if (obj && def && def->IsTextKeyed()) return def->DisplayTextOf(obj->Key);
  if (obj && shown && obj->Owner && obj->Owner->FactBased) {
    if (TQvdFactVal* v = FetchedValue(obj, shownKey)) return v->GetData();
  }
  if (LookupFailed) return QStringLiteral("");
  return RefKey;
}

void TQvdFactValRef::SetData(const QVariant& data) {
  TQvdFactDefRef* def = RefDef();
  if (def && (def->EffectiveDisplayFact() != 0 || def->IsTextKeyed()))
    SetRefObj(def->GetRefKey(data.toString()));
  else
    SetRefObj(data.toInt());
}

void TQvdFactValRef::ValueAsStr(QString& text) const {
  TQvdFactVal::ValueAsStr(text);
  auto* self = const_cast<TQvdFactValRef*>(this);
  TQvdFactDefRef* def = RefDef();
  const int shownKey = def ? def->EffectiveDisplayFact() : 0;
  if (!shownKey) return;
  if (TQvdFactVal* v = FetchedValue(self->GetRefObj(false), shownKey)) v->ValueAsStr(text);
}

int TQvdFactValRef::Compare(const TQvdFactVal& other) const {
  QString mine, theirs;
  ValueAsStr(mine);
  other.ValueAsStr(theirs);
  return QString::localeAwareCompare(mine, theirs);
}

int TQvdFactValIconRef::Compare(const TQvdFactVal& other) const {
  int32_t n;
  QString s;
  double d;
  other.GetValue(n, s, d);
  return static_cast<int32_t>(static_cast<uint32_t>(RefKey) - static_cast<uint32_t>(n));
}
