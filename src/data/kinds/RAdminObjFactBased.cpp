#include "src/data/kinds/RAdminObjFactBased.h"

#include "src/data/RValueMap.h"

#include <QLocale>
#include <cmath>
#include <cstring>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/RtlErrors.h"
#include "src/shared/global/QvgPeriod.h"

#include "platform/vcl/Dialogs.h"
#include "src/comm/QvcFactBasedRPCs.h"
#include "src/comm/QvcObjectDataRPCs.h"
#include "src/data/RAdminObjList.h"
#include "src/data/RDataMan.h"
#include "src/shared/global/QvgBlob.h"
#include "src/shared/global/QvgException.h"

RTL_CLASS_IMPL(TRAdminFactVal, TObject)
RTL_CLASS_IMPL(TRAdminObj_FactBased, TRAdminObject)

namespace {
// Stored like an image: a byte buffer.
constexpr int ImageLikeType = 16;
}  // namespace

// ---- One value

TRAdminFactVal::TRAdminFactVal(TRAdminObj_Fact* factDef, TRAdminObj_FactBased* owner)
    : FactDef(factDef),
      Owner(owner),
      State(factDef->Derivation == DerivationLookup ? StateLookup : StateNotLoaded),
      HasBlob(factDef->FactType == ftImage || factDef->FactType == ImageLikeType) {
  if (HasBlob) Blob = std::make_unique<TRBlob>();
  if (factDef->FactType == ftReferenceSubset) {
    SubsetKeys = std::make_unique<TALIntegerList>();
    SubsetKeys->SetSorted(true);
  }
}

TRAdminFactVal::~TRAdminFactVal() = default;

void TRAdminFactVal::AutoLoad(bool checkFromSearch) {
  IRFactBasedList* list = Owner->AdminList;
  if (!list || list->ObjList().Busy() || list->IsNameOnlyFact(FactKey())) return;
  if (checkFromSearch && list->FromSearch()) return;
  if (IsUnknown()) Owner->GetFull();
}

bool TRAdminFactVal::PrepareToModify() {
  IRFactBasedList* list = Owner->AdminList;
  if (!list) return true;  // a modal copy: its list's object is prepared already
  TRAdminObjList& objList = list->ObjList();
  if (objList.Busy()) return true;  // a load applies the server's values
  if (!list->IsNameOnlyFact(FactKey())) Owner->GetFull();
  // An object another session holds keeps its value: a change that could
  // never be committed is refused here.
  if (!Owner->Locked && !objList.LockObject(Owner->Key())) return false;
  if (objList.ModalEditing()) objList.SetModalObject(Owner->Key());
  return true;
}

int TRAdminFactVal::GetValue(int& intVal, QString& text, double& decVal) {
  AutoLoad(true);
  intVal = IntVal;
  if (HasBlob)
    Blob->ToBase64(text);
  else
    text = StrVal;
  decVal = DecVal;
  return FactType();
}

bool TRAdminFactVal::SetValue(int intVal, const QString& text, double decVal, int flags) {
  if (!PrepareToModify()) return false;
  const bool wasNull = IsNull();
  const int oldInt = IntVal;
  const QString oldText = StrVal;
  IntVal = intVal;
  StrVal = text;
  DecVal = decVal;
  if (HasBlob) Blob->FromBase64(text);
  State = (State & StateLookup) ? flags | StateLookup : flags;
  bool changed = wasNull != IsNull();
  if (!changed) {
    switch (FactType()) {
      case ftBoolean: case ftInteger: case ftReference: changed = IntVal != oldInt; break;
      case ftText: changed = StrVal != oldText; break;
      default: break;
    }
  }
  if (changed) GetDataMan()->NotifyFactChanged(Owner->ClassKey(), Owner->Key(), FactKey());
  return true;
}

void TRAdminFactVal::SetNull(bool flag) {
  if (!PrepareToModify()) return;
  if (!flag || IsNull()) return;
  State = StateNull;
  GetDataMan()->NotifyFactChanged(Owner->ClassKey(), Owner->Key(), FactKey());
}

void TRAdminFactVal::CopyFrom(TRAdminFactVal& source) {
  IntVal = source.IntVal;
  StrVal = source.StrVal;
  DecVal = source.DecVal;
  State = source.State;
  if (HasBlob && source.HasBlob) Blob->Assign(*source.Blob);
  // A reference subset's keys as the source holds them (the user's additions
  // too), not read again from the server.
  if (SubsetKeys && source.SubsetKeys) {
    SubsetKeys->Clear();
    for (int i = 0; i < source.SubsetKeys->Count(); ++i) SubsetKeys->Add(source.SubsetKeys->Integers(i));
    KeysLoaded = source.KeysLoaded;
  }
  GetDataMan()->NotifyFactChanged(Owner->ClassKey(), Owner->Key(), FactKey());
}

int TRAdminFactVal::Compare(TRAdminFactVal& other, bool ascending) {
  int i1 = 0, i2 = 0;
  QString s1, s2;
  double d1 = 0, d2 = 0;
  const int type = GetValue(i1, s1, d1);
  other.GetValue(i2, s2, d2);
  switch (type) {
    case ftBoolean: case ftInteger: return ascending ? i1 - i2 : i2 - i1;
    case ftText: case ftMemo: case ftReference: {
      const int c = ascending ? QString::localeAwareCompare(s1, s2) : QString::localeAwareCompare(s2, s1);
      return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    case ftDecimal: case ftPercent: case ftCurrency: case ftDateTime: case ftDuration:
      if (d1 == d2) return 0;
      return ascending ? (d1 >= d2 ? 1 : -1) : (d1 > d2 ? -1 : 1);
    default: return 0;
  }
}

// ---- Field buffers

// Days from 1 January 0001 to 30 December 1899, the time-stamp form's offset.
constexpr double DateDelta = 693594;

double ToTimeStampMs(double dateTime) {
  if (!std::isfinite(dateTime)) return 0;
  const double whole = std::trunc(dateTime);
  const double msOfDay = std::round(std::fabs(dateTime - whole) * rtl::MSecsPerDay);
  return (whole + DateDelta) * rtl::MSecsPerDay + msOfDay;
}

double FromTimeStampMs(double ms) {
  ms = std::round(ms);
  const double date = std::floor(ms / rtl::MSecsPerDay);
  const double time = (ms - date * rtl::MSecsPerDay) / rtl::MSecsPerDay;
  return date >= DateDelta ? date - DateDelta + time : date - DateDelta - time;
}

namespace {
template <typename T>
void Put(QByteArray* buffer, T value) {
  buffer->resize(sizeof value);
  std::memcpy(buffer->data(), &value, sizeof value);
}

template <typename T>
T Take(const QByteArray& buffer) {
  T value{};
  std::memcpy(&value, buffer.constData(), std::min<size_t>(sizeof value, static_cast<size_t>(buffer.size())));
  return value;
}

// The text up to its terminating zero.
QString ZeroText(const QByteArray* buffer) {
  if (!buffer) return QString();
  const qsizetype end = buffer->indexOf('\0');
  return QString::fromUtf8(end < 0 ? *buffer : buffer->left(end));
}
}  // namespace

void TRAdminFactVal::GetData(QByteArray* buffer) {
  if (!buffer) return;
  int i = 0;
  QString text;
  double d = 0;
  switch (GetValue(i, text, d)) {
    case ftInteger: case ftReference: Put<qint32>(buffer, i); break;
    case ftBoolean: Put<qint16>(buffer, static_cast<qint16>(i)); break;
    case ftDecimal: case ftPercent: case ftCurrency: Put<double>(buffer, d); break;
    case ftDateTime: Put<double>(buffer, ToTimeStampMs(d)); break;
    case ftDuration: *buffer = FormatPeriod(d).toUtf8() + '\0'; break;
    case ftText: case ftMemo:
      if (!text.isEmpty()) *buffer = text.toUtf8() + '\0';
      break;
    default: break;
  }
}

void TRAdminFactVal::SetData(const QByteArray* buffer) {
  const int type = FactType();
  if (type == ftReference && !IsLookupFact())
    throw EAssertionFailed(QStringLiteral("Reference Fact reached SetData in Fact Val, FactKey=%1 Name=%2")
                               .arg(FactKey())
                               .arg(FactDef->Name),
                           QStringLiteral("RAdminObjFactBased.cpp"));
  if (IsLookupFact()) {
    State = StateLookup;
    return;
  }
  switch (type) {
    case ftBoolean: case ftInteger: case ftDecimal: case ftPercent: case ftCurrency: case ftDateTime: case ftDuration:
      if (!buffer) {
        SetNull(true);
        return;
      }
      if (type == ftBoolean) IntVal = Take<qint16>(*buffer);
      else if (type == ftInteger) IntVal = Take<qint32>(*buffer);
      else if (type == ftDateTime) DecVal = FromTimeStampMs(Take<double>(*buffer));
      else if (type == ftDuration) {
        try {
          DecVal = ParsePeriod(ZeroText(buffer));
        } catch (const EQvgInvalidPeriod&) {
          MessageDlg(QStringLiteral("the period entered is invalid, please retry"), mtError, {mbOK}, 0);
          DecVal = 0;
        }
      } else DecVal = Take<double>(*buffer);
      State = 0;
      break;
    case ftText: case ftMemo:
      if (!buffer) {
        SetNull(true);
        return;
      }
      StrVal = ZeroText(buffer);
      State = StrVal.isEmpty() ? StateNull : 0;
      break;
    case ftImage: {
      const QByteArray bytes = buffer ? buffer->left(buffer->indexOf('\0') < 0 ? buffer->size() : buffer->indexOf('\0'))
                                      : QByteArray();
      Blob->SetSize(0);
      if (bytes.isEmpty()) {
        State = StateNull;
      } else {
        Blob->SetFromString(QString::fromLatin1(bytes), true);
        State = 0;
      }
      break;
    }
    default: break;
  }
}

// ---- Reference-subset keys

namespace {
constexpr int ClassOfClasses = 1, ClassThisParamAttr = 10006;
// Audit profiles keep their groups, and audit groups their facts, also where a stored search finds them.
struct SubsetSearch {
  int OwnerClass, Fact, Search, MemberClass;
};
constexpr SubsetSearch SubsetSearches[] = {{171, 1236, 16, 172}, {172, 1256, 17, 173}};
}  // namespace

void TRAdminFactVal::LoadBinRefKeys() {
  KeysLoaded = false;
  if (!Owner->Created) {
    const int refClass = FactDef->RefClass;
    TRDataMan* dm = GetDataMan();
    const int nameFact = dm->GetNameFact(refClass);
    if (nameFact <= 0)
      throw EQvgException::CreateMsgParams(
          41212, nullptr, true, {164},
          {QStringLiteral("CLIENT ERROR: Trying to retrieve RefSubset keys for class(%1) that is not loaded into "
                          "memory.")
               .arg(refClass)});
    TQvcRPC_GetFactBasedObj request(dm->Connection, 3, Owner->Key(), refClass);
    request.SubsetFactKey = FactKey();
    request.SetFactKeys({nameFact});
    request.Call();
    if (request.Succeeded() || (request.ReturnCode == 4 && request.ObjCount > 0))
      for (int i = 0; i < request.ObjCount; ++i)
        if (request.GetObjClassKey(i) == refClass) SubsetKeys->Add(request.GetObjKey(i));
    RunSubsetSearch();
  }
  KeysLoaded = true;
}

void TRAdminFactVal::RunSubsetSearch() {
  const int ownerClass = Owner->ClassKey();
  const SubsetSearch* found = nullptr;
  for (const SubsetSearch& s : SubsetSearches)
    if (s.OwnerClass == ownerClass && s.Fact == FactKey()) found = &s;
  if (!found) return;
  TRDataMan* dm = GetDataMan();
  dm->GetFullObject(ClassOfClasses, ownerClass, false, false);
  TQvcRPC_AdminFixedSearch search(dm->Connection, found->Search);
  search.AddParam(QString::number(Owner->Key()), dm->GetObjRefKey(ClassOfClasses, ownerClass, ClassThisParamAttr));
  search.Call();
  if (!search.Succeeded() || search.RowCount <= 0) return;
  TQvcRPC_GetSearchData rows(dm->Connection, search.Handle, found->MemberClass, 2);
  rows.Call();
  if (!rows.Succeeded()) return;
  for (const auto& row : rows.ObjectList) SubsetKeys->Add(row->ObjectKey);
}

void TRAdminFactVal::GetBinRefKeys(QList<int>* keys) {
  if (!keys || !SubsetKeys) return;
  if (!KeysLoaded) LoadBinRefKeys();
  for (int i = 0; i < SubsetKeys->Count(); ++i) keys->append(SubsetKeys->Integers(i));
}

void TRAdminFactVal::AddBinRefKey(int key) {
  if (!SubsetKeys) return;
  if (!KeysLoaded) LoadBinRefKeys();
  if (SubsetKeys->IndexOf(key) >= 0) return;
  if (IsNull()) SetValue(0, QString(), 0, 0);
  SubsetKeys->Add(key);
  ++IntVal;
}

void TRAdminFactVal::DeleteBinRefKey(int key) {
  if (!SubsetKeys) return;
  if (!KeysLoaded) LoadBinRefKeys();
  const int i = SubsetKeys->IndexOf(key);
  if (i < 0) return;
  SubsetKeys->Delete(i);
  --IntVal;
}

void TRAdminFactVal::ClearBinRefKeys() {
  if (SubsetKeys) SubsetKeys->Clear();
  KeysLoaded = false;
  IntVal = 0;
}

// ---- The object

TRAdminObj_FactBased::TRAdminObj_FactBased(int key, int classKey, bool created, IRFactBasedList* adminList)
    : TRAdminObject(key, classKey, created), AdminList(adminList) {
  FactVals.SetSorted(true);
  FactVals.Duplicates = dupIgnore;
}

TRAdminObj_FactBased::~TRAdminObj_FactBased() { ClearList(); }

void TRAdminObj_FactBased::ClearList() {
  for (int i = 0; i < FactVals.Count(); ++i) delete static_cast<TRAdminFactVal*>(FactVals.GetObject(i));
  FactVals.Clear();
}

int TRAdminObj_FactBased::AddFactVal(std::unique_ptr<TRAdminFactVal> value) {
  int index = 0;
  const int key = value->FactKey();
  if (FactVals.Find(key, index)) return index;  // the value held stays
  return FactVals.AddObject(key, value.release());
}

TRAdminFactVal* TRAdminObj_FactBased::GetFactValByKey(int factKey) const {
  return static_cast<TRAdminFactVal*>(FactVals.GetObjectByValue(factKey));
}

TRAdminFactVal* TRAdminObj_FactBased::GetFactVal(TRAdminObj_Fact* factDef) {
  if (TRAdminFactVal* v = GetFactValByKey(factDef->Key())) return v;
  auto v = std::make_unique<TRAdminFactVal>(factDef, this);
  TRAdminFactVal* raw = v.get();
  AddFactVal(std::move(v));
  return raw;
}

TRAdminFactVal* TRAdminObj_FactBased::CreateFactVal(int factKey) {
  if (!AdminList) {
    MessageDlg(QStringLiteral("CreateFactVal :  Fact based object does not know it's Admin List"), mtError, {mbOK}, 0);
    return nullptr;
  }
  TRAdminObj_Fact* def = AdminList->FactDefByKey(factKey);
  if (!def) {
    MessageDlg(QStringLiteral("CreateFactVal :  FactDef %1 does not exist for class %2")
                   .arg(factKey)
                   .arg(AdminList->ObjList().ClassKey()),
               mtError, {mbOK}, 0);
    return nullptr;
  }
  return GetFactVal(def);
}

void TRAdminObj_FactBased::GetFull() {
  if (Created || Full || !AdminList) return;
  AdminList->ObjList().GetFullObject(Key(), false);
}

int TRAdminObj_FactBased::GetVal(TRAdminObj_Fact* factDef, int& intVal, QString& text, double& decVal) {
  return GetFactVal(factDef)->GetValue(intVal, text, decVal);
}

bool TRAdminObj_FactBased::SetVal(TRAdminObj_Fact* factDef, int intVal, const QString& text, double decVal,
                                  int flags) {
  return GetFactVal(factDef)->SetValue(intVal, text, decVal, flags);
}

std::optional<QByteArray> TRAdminObj_FactBased::GetBlobStream(TRAdminObj_Fact* factDef) {
  TRAdminFactVal* v = GetFactVal(factDef);
  int i = 0;
  QString text;
  double d = 0;
  v->GetValue(i, text, d);  // loads the object when needed
  if (!v->HasBlob) return std::nullopt;
  return v->Blob->Data();
}

void TRAdminObj_FactBased::SetBlobStream(TRAdminObj_Fact* factDef, const QByteArray& bytes) {
  TRAdminFactVal* v = GetFactVal(factDef);
  int i = 0;
  QString text;
  double d = 0;
  v->GetValue(i, text, d);
  if (v->HasBlob)
    v->Blob->SetFromString(QString::fromLatin1(bytes), true);
  else
    v->StrVal = QString::fromUtf8(bytes);
  v->State = 0;
}

void TRAdminObj_FactBased::GetBlobAsString(TRAdminObj_Fact* factDef, QString& text) {
  int i = 0;
  double d = 0;
  GetFactVal(factDef)->GetValue(i, text, d);
}

void TRAdminObj_FactBased::GetData2(int factKey, QByteArray* buffer) {
  if (TRAdminFactVal* v = GetFactValByKey(factKey)) v->GetData(buffer);
}

void TRAdminObj_FactBased::SetData2(int factKey, const QByteArray* buffer) {
  if (TRAdminFactVal* v = GetFactValByKey(factKey)) v->SetData(buffer);
}

bool TRAdminObj_FactBased::IsNull(TRAdminObj_Fact* factDef) {
  TRAdminFactVal* v = GetFactVal(factDef);
  v->AutoLoad(true);
  return v->IsUnknown() || v->IsNull();
}

bool TRAdminObj_FactBased::IsUnknown(int factKey) const {
  const TRAdminFactVal* v = GetFactValByKey(factKey);
  return !v || v->IsUnknown();
}

bool TRAdminObj_FactBased::IsNull2(int factKey) {
  TRAdminFactVal* v = GetFactValByKey(factKey);
  if (!v) return true;
  v->AutoLoad(false);
  return v->IsUnknown() || v->IsNull();
}

bool TRAdminObj_FactBased::SetNull2(int factKey, bool flag) {
  TRAdminFactVal* v = GetFactValByKey(factKey);
  if (!v) return true;  // only a value held can be set null
  if (!v->SetValue(0, QString(), 0, 0)) return false;
  v->SetNull(flag);
  return true;
}

void TRAdminObj_FactBased::Cancel() {
  TRAdminObject::Cancel();
  ClearBinRefs();
}

void TRAdminObj_FactBased::ClearBinRefs() {
  for (int i = 0; i < FactVals.Count(); ++i) {
    auto* v = static_cast<TRAdminFactVal*>(FactVals.GetObject(i));
    if (v->SubsetKeys) v->ClearBinRefKeys();
  }
}

void TRAdminObj_FactBased::Assign(const TRAdminObject& source) {
  TRAdminObject::Assign(source);
  ClearList();
  const auto* from = dynamic_cast<const TRAdminObj_FactBased*>(&source);
  if (!from) return;
  for (int i = 0; i < from->FactVals.Count(); ++i) {
    auto* s = static_cast<TRAdminFactVal*>(from->FactVals.GetObject(i));
    auto v = std::make_unique<TRAdminFactVal>(s->FactDef, this);
    v->CopyFrom(*s);
    AddFactVal(std::move(v));
  }
}

void TRAdminObj_FactBased::OwnValues(TRValueVisitor& v) {
  QList<int> held;
  for (int i = 0; i < FactVals.Count(); ++i) {
    auto* fv = static_cast<TRAdminFactVal*>(FactVals.GetObject(i));
    if (!fv->IsUnknown()) held.append(fv->FactKey());  // only touched, never read nor written
  }
  const QString prefix = QStringLiteral("Fact ");
  for (int key : v.Keys(prefix, held)) {
    TRAdminFactVal* fv = GetFactValByKey(key);
    if (!fv) fv = CreateFactVal(key);
    if (!fv) continue;
    const QString at = prefix + QString::number(key) + QLatin1Char('.');
    v.Value(at + QStringLiteral("State"), fv->State);
    v.Value(at + QStringLiteral("StrVal"), fv->StrVal);
    v.Value(at + QStringLiteral("DecVal"), fv->DecVal);
    if (fv->HasBlob && fv->Blob) {
      QString bytes = QString::fromLatin1(fv->Blob->Data());  // a byte a character
      v.Value(at + QStringLiteral("Blob"), bytes);
      if (bytes.toLatin1() != fv->Blob->Data()) fv->Blob->SetFromString(bytes, true);
    }
    if (!fv->SubsetKeys) {
      v.Value(at + QStringLiteral("IntVal"), fv->IntVal);
      continue;
    }
    // A subset's count is its keys': one value, not two that could part.
    struct TKeyRow {
      int Key = 0;
    };
    std::vector<std::unique_ptr<TKeyRow>> rows;
    QList<int> was;
    for (int i = 0; i < fv->SubsetKeys->Count(); ++i) {
      was.append(fv->SubsetKeys->Integers(i));
      rows.push_back(std::make_unique<TKeyRow>(TKeyRow{was.back()}));
    }
    if (!fv->KeysLoaded) continue;  // not read yet: as stored (see ReadAsIn)
    v.Rows(at + QStringLiteral("Keys"), rows, [](TKeyRow& row, TRValueVisitor& r) { r.Value(QStringLiteral("Key"), row.Key); });
    QList<int> keys;
    for (const auto& row : rows) keys.append(row->Key);
    if (keys == was) continue;
    fv->SubsetKeys->Clear();
    for (int k : keys) fv->SubsetKeys->Add(k);
    fv->IntVal = static_cast<int>(keys.size());
    if (!keys.isEmpty() && fv->IsNull()) fv->State &= ~TRAdminFactVal::StateNull;
  }
}

int TRAdminObj_FactBased::CompareObj(TRAdminObj_Fact* factDef, TRAdminObj_FactBased& other, bool ascending) {
  return GetFactVal(factDef)->Compare(*other.GetFactVal(factDef), ascending);
}

void TRAdminObj_FactBased::BinRefGetKeys(int factKey, QList<int>* keys, bool reload) {
  TRAdminFactVal* v = GetFactValByKey(factKey);
  if (!v && AdminList)
    if (TRAdminObj_Fact* def = AdminList->FactDefByKey(factKey)) v = GetFactVal(def);
  if (!v) return;
  if (reload || !v->KeysLoaded) v->LoadBinRefKeys();
  v->GetBinRefKeys(keys);
}

void TRAdminObj_FactBased::BinRefAddKey(int factKey, int key) {
  TRAdminFactVal* v = GetFactValByKey(factKey);
  if (!v) v = CreateFactVal(factKey);
  if (!v) return;
  v->AddBinRefKey(key);
  Modified = true;
}

void TRAdminObj_FactBased::BinRefDeleteKey(int factKey, int key) {
  if (TRAdminFactVal* v = GetFactValByKey(factKey)) {
    v->DeleteBinRefKey(key);
    Modified = true;
  }
}
