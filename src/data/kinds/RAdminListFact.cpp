#include "src/data/kinds/RAdminListFact.h"

#include "src/comm/QvcClassFactRPCs.h"
#include "src/data/RAttrTable.h"
#include "src/shared/global/QvgLists.h"

RTL_CLASS_IMPL(TRAdminList_Fact, TRAdminObjList)  // the table base has no class reference of its own

namespace {

using F = TRAdminObj_Fact;
using D = attr::Def<F>;
using attr::Null;
using attr::Set;
using attr::SetNull;
using namespace attr;  // the Read flags

D Int(int id, quint8 kind, quint16 reads, Set set, Null null, SetNull rule, int F::*field, bool mark = true) {
  return IntAttr<F>(id, kind, reads, set, null, rule, field, mark);
}
// An integer with its null property: "(1)" getters, rule I, flag SetNull that marks.
D Nullable(int id, quint8 kind, quint16 reads, int F::*field) {
  return Int(id, kind, reads, Set::Int, Null::Integer, SetNull::Flag, field);
}
D ClearOnly(int id, quint8 kind, quint16 reads, int F::*field, int value, bool mark) {
  D d = Int(id, kind, reads, Set::Int, Null::Marker, SetNull::ClearOnly, field, mark);
  d.Value = value;
  return d;
}
D Always(int id, quint8 kind, quint16 reads, Null null, int F::*field, int value) {
  D d = Int(id, kind, reads, Set::Int, null, SetNull::Always, field);
  d.Value = value;
  return d;
}
D Stored(int id, int F::*field) { return Int(id, ftNone, RInt, Set::Stored, Null::None, SetNull::None, field, false); }
D Text(int id, quint16 reads, Set set, Null null, SetNull rule, QString F::*field) {
  return TextAttr<F>(id, ftText, reads, set, null, rule, field, true);
}
D NullableText(int id, QString F::*field, Set set = Set::TextOrNull) {
  return Text(id, RStr | NStr, set, Null::Text, SetNull::Flag, field);
}
D Date(int id, Set set, double F::*field) {
  D d;
  d.Id = id, d.Kind = ftDateTime, d.Reads = RStr | RDbl | DateText, d.SetRule = set, d.DblField = field;
  d.NullTest = set == Set::None ? Null::None : Null::Double;
  d.NullRule = set == Set::None ? SetNull::None : SetNull::Accepted;
  return d;
}

const attr::Table<F>& FactAttributes() {
  static const attr::Table<F> table = [] {
    D obsolete = Date(20029, Set::ObsoleteDate, nullptr);
    obsolete.ObsoleteDate = true;
    D refClass = Nullable(20010, ftReference, RRef | NRef, &F::RefClass);
    refClass.Short = true;
    D expiry;
    expiry.Id = 20025, expiry.Kind = ftDuration, expiry.Reads = RStr | RDbl | NDbl | PeriodText;
    // A text that is no period is refused with the box; the stored expiry stays as it was.
    expiry.SetRule = Set::PeriodBoxKeep, expiry.NullTest = Null::Double, expiry.NullRule = SetNull::Flag;
    expiry.DblField = &F::ExpiryDuration, expiry.Mark = true;
    D fullText = Text(20031, 0, Set::Text, Null::Always, SetNull::Accepted, &F::FullFactText);
    D useStructure = Stored(20032, nullptr);
    useStructure.BoolField = &F::UseStructure;
    return attr::Table<F>(
        20001,
        {Text(20001, RStr, Set::Name, Null::Text, SetNull::Refused, &F::Name),
         Text(20002, RStr, Set::DisplayName, Null::Text, SetNull::Refused, &F::DisplayName),
         ClearOnly(20003, ftInteger, RInt, &F::FactType, 0, true),
         ClearOnly(20004, ftInteger, RInt | NIntMarker, &F::InitialState, 0, false),
         Nullable(20005, ftInteger, RInt | NInt, &F::Derivation),
         NullableText(20006, &F::Calculation),
         Nullable(20007, ftInteger, RInt | NInt, &F::Length),
         ClearOnly(20008, ftReference, RRef, &F::SecurityGroup, 2, true),
         Nullable(20009, ftReference, RRef | NRef, &F::Icon),
         refClass,
         Nullable(20011, ftReference, RRef | NRef, &F::LocalFact),
         Nullable(20012, ftReference, RRef | NRef, &F::ForeignFact),
         Nullable(20013, ftReference, RRef | NRef, &F::Search),
         Always(20014, ftReference, RInt | NIntMarker | RRef, Null::Integer, &F::OwningClass, ShortIntNull),
         Nullable(20015, ftInteger, RInt | NInt, &F::Usage),
         Nullable(20016, ftInteger, RInt | NInt, &F::Usage2),
         NullableText(20017, &F::Description),
         NullableText(20018, &F::StorageTable),
         NullableText(20019, &F::StorageRowKey),
         Nullable(20020, ftInteger, RInt | NInt, &F::StorageRow),
         NullableText(20021, &F::StorageColumn),
         Nullable(20022, ftInteger, RInt | NInt, &F::Structure),
         Nullable(20023, ftReference, RInt | NInt | RRef | NRef, &F::ExternalAccess),
         Nullable(20024, ftReference, RInt | NInt | RRef | NRef, &F::ExternalUpdate),
         expiry,
         Nullable(20026, ftInteger, RInt | NInt, &F::EvalTime),
         Nullable(20027, ftInteger, RInt | NInt, &F::Attributes),
         Date(20028, Set::Date, &F::LastUpdate),
         obsolete,
         NullableText(20030, &F::DisplayFormat),
         fullText,
         useStructure,
         Stored(20033, &F::SystemFactCode),
         Stored(20034, &F::Node),
         NullableText(20035, &F::FilterExpr),
         Nullable(20036, ftInteger, RInt | NInt, &F::Ceiling),
         NullableText(20037, &F::EditMask, Set::Text),
         ClearOnly(20038, ftInteger, RInt, &F::ColumnDataType, 0, true),
         Nullable(20039, ftNone, RRef | NRef, &F::ParentFact),
         Int(20040, ftReference, RRef, Set::None, Null::None, SetNull::None, &F::LastModUser),
         Date(20041, Set::None, &F::LastModified),
         Text(20042, RStr, Set::Text, Null::Text, SetNull::TextNull, &F::Categories),
         Text(20043, RStr, Set::Text, Null::Text, SetNull::None, &F::VersionStr),
         Nullable(20044, ftReference, RRef, &F::ObjectType),
         Always(20045, ftInteger, RInt, Null::Integer, &F::AttributeType, IntNull)});
  }();
  return table;
}

TObject LoadedMarker;

}  // namespace

// ---- Value access

const attr::Table<TRAdminObj_Fact>& TRAdminList_Fact::Attributes() const { return FactAttributes(); }

// ---- Loading

void TRAdminList_Fact::SetClassLoaded(int classKey, bool loaded) {
  if (classKey < 0) return;
  if (loaded)
    FLoadedClasses.Put(classKey, &LoadedMarker);
  else if (classKey < FLoadedClasses.Count())
    FLoadedClasses.Put(classKey, nullptr);
}

// No names are loaded here: a changed server time of the fact class forgets
// which classes' facts are held.
bool TRAdminList_Fact::GetNames() {
  CheckLastUpdate();
  if (!FNamesLoaded) ClearLoadedClasses();
  FNamesLoaded = true;
  return true;
}

bool TRAdminList_Fact::GetFactsOfClass(int classKey, TQvgIntList* list, bool force) {
  if (force) {
    CheckLastUpdate();
    if (!FNamesLoaded) ClearLoadedClasses();
  }
  if (IsClassLoaded(classKey)) {
    list->Clear();
    First();
    TRAdminObject* o;
    while (Next(o))
      if (static_cast<TRAdminObj_Fact*>(o)->OwningClass == classKey) list->Add(o->Key(), o);
    return true;
  }
  TQvcRPC_GetFullFact request(FConnection);
  request.SetParams(classKey, 0, 0);
  request.Call();
  if (!request.Succeeded()) return false;
  // Facts created or locked here stay in the list; the rest come as the server has them.
  for (int i = list->Count() - 1; i >= 0; --i) {
    const int key = list->GetKey(i);
    if (!IsCreated(key) && !IsLocked(key)) list->Delete(i);
  }
  TDataNowOnce now;
  for (int i = 0; i < request.Count; ++i) {
    const int key = request.GetFactKey(i);
    if (request.Int(TQvcRPC_GetFullFact::cOwningClass, i) != classKey || IsLocked(key)) continue;
    auto* fact = static_cast<TRAdminObj_Fact*>(GetOrCreateObject(key));
    LoadFactRow(request, i, *fact, now);
    list->Add(key, fact);
  }
  SetClassLoaded(classKey, true);
  FNamesLoaded = true;
  return true;
}

TRAdminObject* TRAdminList_Fact::GetFullObject(int key, bool force) {
  const TRAdminObject* held = FindObject(key);
  if (held && KeepsLocalCopy(*held, force)) return FindObject(key);
  TQvcRPC_GetFullFact request(FConnection);
  request.SetParams(0, key, 0);
  request.Call();
  TDataNowOnce now;
  if (request.Succeeded())
    for (int i = 0; i < request.Count; ++i)
      if (request.GetFactKey(i) == key)
        LoadFactRow(request, i, *static_cast<TRAdminObj_Fact*>(GetOrCreateObject(key)), now);
  return FindObject(key);
}

void TRAdminList_Fact::LoadFactRow(const TQvcRPC_GetFullFact& r, int i, TRAdminObj_Fact& f, TDataNowOnce& now) {
  using R = TQvcRPC_GetFullFact;
  f.SetName(r.Str(R::cName, i));
  f.DisplayName = r.Str(R::cDisplayName, i);
  f.Description = r.Str(R::cDescription, i);
  f.FactType = r.Int(R::cFactType, i);
  f.InitialState = r.Int(R::cInitialState, i);
  f.Derivation = r.Int(R::cDerivation, i);
  f.SetAsyncCalc(r.Int(R::cAsyncCalc, i) != 0 ? rctAsynchronous : rctSynchronous);
  f.Calculation = r.Str(R::cCalculation, i);
  f.Length = r.Int(R::cLength, i);
  f.SecurityGroup = r.Int(R::cSecurityGroup, i);
  f.Icon = r.Int(R::cIcon, i);
  f.LocalFact = r.Int(R::cLocalFact, i);
  f.ForeignFact = r.Int(R::cForeignFact, i);
  f.Search = r.Int(R::cSearch, i);
  f.RefClass = r.Int(R::cRefClass, i);
  f.OwningClass = r.Int(R::cOwningClass, i);
  f.ObjectType = r.Int(R::cObjectType, i);
  f.Usage = r.Int(R::cUsage, i);
  f.Usage2 = r.Int(R::cUsage2, i);
  f.Structure = r.Int(R::cStructure, i);
  f.ExternalAccess = r.Int(R::cExternalAccess, i);
  f.ExternalUpdate = r.Int(R::cExternalUpdate, i);
  f.ExpiryDuration = r.Dbl(R::cExpiryDuration, i);
  f.EvalTime = r.Int(R::cEvalTime, i);
  f.Attributes = r.Int(R::cAttributes, i);
  f.DisplayFormat = r.Str(R::cDisplayFormat, i);
  f.LastUpdate = r.Dbl(R::cLastUpdate, i);
  f.SetObsoleteDate(r.Dbl(R::cObsoleteDate, i), now);
  f.FullFactText = r.FullFactText;
  f.StorageTable = r.Str(R::cStorageTable, i);
  f.StorageRowKey = r.Str(R::cStorageRowKey, i);
  f.StorageRow = r.Int(R::cStorageRow, i);
  f.StorageColumn = r.Str(R::cStorageColumn, i);
  f.FilterExpr = r.Str(R::cFilterExpr, i);
  f.Ceiling = r.Int(R::cCeiling, i);
  f.EditMask = r.Str(R::cEditMask, i);
  f.ColumnDataType = r.Int(R::cColumnDataType, i);
  f.ParentFact = r.Int(R::cParentFact, i);
  f.LastModUser = r.Int(R::cLastModUser, i);
  f.LastModified = r.Dbl(R::cLastModified, i);
  const QString categories = r.Str(R::cCategories, i), version = r.Str(R::cVersionStr, i);
  f.Categories = TRAdminObject::GetStringNull(categories) ? QString() : categories;
  f.VersionStr = TRAdminObject::GetStringNull(version) ? QString() : version;
  f.AttributeType = r.Int(R::cAttributeType, i);
  f.Full = true;
}

// ---- Objects

int TRAdminList_Fact::ClearStorage(int factKey) {
  TRAdminObj_Fact* f = FindFact(factKey);
  if (!f) return 0;
  f->ClearStorage();
  SetModified(factKey);
  return factKey;
}

// Two active facts of one class may not share a name (letter case aside).
bool TRAdminList_Fact::NamesMeet(int key, int other) {
  const TRAdminObj_Fact* fact = FindFact(key);
  const TRAdminObj_Fact* second = FindFact(other);
  return fact && second && fact->OwningClass > 0 && second->OwningClass == fact->OwningClass;
}

// ---- Commit and cancel

bool TRAdminList_Fact::DefineObjects() {
  TQvcRPC_DefineFact request(FConnection);
  First();
  TRAdminObject* next;
  while (Next(next)) {
    const auto* f = dynamic_cast<const TRAdminObj_Fact*>(next);
    if (!f || !(f->Created || f->Modified)) continue;
    request.AddFact(f->Key(), f->Name, f->DisplayName, f->Description, f->FactType, f->InitialState, f->Derivation,
                    f->Calculation, f->Length, f->SecurityGroup, f->Icon, f->RefClass, f->LocalFact, f->ForeignFact,
                    f->Search, f->OwningClass, f->ObjectType, f->Usage, f->Usage2, f->StorageTable,
                    f->StorageRowKey, f->StorageRow, f->StorageColumn, f->Structure, f->ExternalAccess,
                    f->ExternalUpdate, f->ExpiryDuration, f->EvalTime, f->Attributes, f->DisplayFormat,
                    f->FullFactText, f->Obsolete(), f->FilterExpr, f->Ceiling, f->EditMask, f->ColumnDataType,
                    f->ParentFact, f->Categories, f->VersionStr, f->AttributeType);
  }
  request.Call();
  return request.Succeeded();
}

void TRAdminList_Fact::Cancel() {
  std::vector<int> created, modified;
  ChangedKeys(created, modified);
  for (int key : created) DeleteObject(key);
  for (int key : modified) {
    GetFullObject(key, true);
    if (TRAdminObject* f = FindObject(key)) f->Modified = false;
  }
  ClearLoadedClasses();
}
