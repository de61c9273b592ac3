#include "src/data/kinds/RAdminListTemplate.h"

#include "src/comm/QvcTemplateRPCs.h"
#include "src/data/RDataMan.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/stubs/DefineColumns.h"

RTL_CLASS_IMPL(TRAdminList_Template, TRAdminObjList)  // the table base has no class reference of its own

namespace {

using T = TRAdminObj_Template;
using F = TRAdminTemplateField;
using A = TRAdminActionType;
using attr::Null;
using attr::Set;
using attr::SetNull;
using namespace attr;  // the Read flags

constexpr int FactClassAttr = 20014;

template <class Obj>
attr::Def<Obj> Rule(int id, quint8 kind, quint16 reads, Set set, Null null, SetNull rule) {
  attr::Def<Obj> d;
  d.Id = id, d.Kind = kind, d.Reads = reads, d.SetRule = set, d.NullTest = null, d.NullRule = rule;
  return d;
}

const attr::Table<T>& TemplateAttributes() {
  static const attr::Table<T> table = [] {
    using D = attr::Def<T>;
    auto nullableText = [](int id, QString T::*field) {
      return TextAttr<T>(id, ftText, RStr | StrEmptyIfNull, Set::TextOrNull, Null::Text, SetNull::TextNull, field,
                         true);
    };
    D description = nullableText(100003, &T::Description);
    description.SetRule = Set::Description;
    D reference = IntAttr<T>(100004, ftReference, RRef | NRef, Set::None, Null::Marker, SetNull::None,
                             &T::ReferenceKey, false);
    D lastUpdate = Rule<T>(100006, ftDateTime, RStr | RDbl | DateText, Set::Now, Null::Double, SetNull::None);
    lastUpdate.DblField = &T::LastUpdate;
    D obsoleteDate = Rule<T>(100007, ftDateTime, RStr | RDbl | DateText, Set::ObsoleteDate, Null::Double, SetNull::None);
    obsoleteDate.ObsoleteDate = true;
    D actionTypes = Rule<T>(100009, ftInteger, RInt, Set::None, Null::Always, SetNull::None);
    actionTypes.Counter = [](const T& o) { return o.ActionTypeCount(); };
    D fields = Rule<T>(100011, ftInteger, RInt, Set::None, Null::Always, SetNull::None);
    fields.Counter = [](const T& o) { return o.FieldCount(); };
    D modified = Rule<T>(100014, ftDateTime, RStr | RDbl | DateText, Set::None, Null::Always, SetNull::None);
    modified.DblField = &T::LastModified;
    return attr::Table<T>(
        100001,
        {TextAttr<T>(100001, ftText, RStr, Set::Name, Null::Empty, SetNull::None, &T::Name, false),
         TextAttr<T>(100002, ftText, RStr, Set::DisplayName, Null::Empty, SetNull::None, &T::DisplayName, false),
         description, reference, nullableText(100005, &T::MainDocument), lastUpdate, obsoleteDate,
         TextAttr<T>(100008, ftText, 0, Set::Text, Null::Always, SetNull::None, &T::FurtherText, true), actionTypes,
         Rule<T>(100010, ftReference, 0, Set::None, Null::Always, SetNull::None), fields,
         Rule<T>(100012, ftReference, 0, Set::None, Null::Always, SetNull::None),
         Rule<T>(100013, ftReference, 0, Set::None, Null::Always, SetNull::None), modified,
         IntAttr<T>(100015, ftReference, RRef, Set::None, Null::Always, SetNull::None, &T::LastModUser, false)});
  }();
  return table;
}

// A child reference: read as a key, set from the integer, nulled as $80000000.
template <class Item>
attr::Def<Item> ChildRef(int id, int Item::*field) {
  return IntAttr<Item>(id, ftReference, RRef, Set::Int, Null::Integer, SetNull::Flag, field, true);
}

}  // namespace

const kind::Policy& TRAdminList_Template::KindPolicy() const {
  static const kind::Policy policy = [] {
    kind::Policy p;
    p.NameAttr = 100001;
    p.LastUpdateAttr = 100006;
    p.Names = kind::NamesVsLocks::SkipLocked;
    p.NamesTrim = true;
    p.NamesClearCreated = true;
    p.Empty = kind::EmptyDefine::NotSent;
    p.ChildGetOutside = vrUnknownFact;
    p.ChildSetOutside = true;
    return p;
  }();
  return policy;
}

const attr::Table<TRAdminObj_Template>& TRAdminList_Template::Attributes() const { return TemplateAttributes(); }

std::vector<const attr::ChildSetBase<TRAdminObj_Template>*> TRAdminList_Template::ChildSets() const {
  static const attr::ChildSet<T, A> actionTypes(&T::ActionTypes,
                                                attr::Table<A>(100010, {ChildRef<A>(100010, &A::ActionType)}));
  static const attr::ChildSet<T, F> fields(
      &T::Fields, attr::Table<F>(100012, {ChildRef<F>(100012, &F::FactKey), ChildRef<F>(100013, &F::ClassKey)}));
  return {&actionTypes, &fields};
}

bool TRAdminList_Template::IsNull(int key, int factKey) {
  const T* o = FindTyped(key);
  if (!o) return true;
  switch (factKey) {
    case 100001:
    case 100002:
    case 100003:
    case 100005:
      return TRAdminObject::GetStringNull(GetStr(key, factKey));
    case 100006: return o->LastUpdateNull();
    case 100007: return o->ObsoleteDateNull();
    default: return true;
  }
}

bool TRAdminList_Template::SetChildNull(int key, int factKey, int child, bool isNull) {
  const bool served = factKey == 100010 || factKey == 100012 || factKey == 100013;
  return TRKindList::SetChildNull(key, factKey, child, isNull) || (served && FindTyped(key));
}

// ---- Merge fields

int TRAdminList_Template::AddChildObj(int key, int) {
  T* o = FindTyped(key);
  if (!o) return 0;
  const int index = o->AddField();
  SetModified(key);
  return index;
}

bool TRAdminList_Template::DeleteChildObj(int key, int, int index) {
  T* o = key > 0 ? FindTyped(key) : nullptr;
  if (!o) return false;
  o->DeleteField(index);
  SetModified(key);
  return true;
}

bool TRAdminList_Template::MoveChildObj(int key, int, int fromPos, int toPos) {
  T* o = key > 0 ? FindTyped(key) : nullptr;
  if (!o) return false;
  bool moved = false;
  try {
    moved = o->MoveField(fromPos - 1, toPos - 1);
  } catch (const std::exception&) {
    moved = false;
  }
  SetModified(key);  // the tool has changed its view of the order either way
  return moved;
}

int TRAdminList_Template::FactClass(int factKey) {
  TRDataMan* dm = GetDataMan();
  if (!dm->GetFullObject(2, factKey, false, false)) return 0;
  return dm->GetObjRefKey(2, factKey, FactClassAttr);
}

// ---- Loading

std::unique_ptr<TQvcRemoteProc> TRAdminList_Template::CreateGetNamesRPC() {
  return std::make_unique<TQvcRPC_GetTemplateNames>(FConnection);
}

void TRAdminList_Template::HandleGetNamesReturn(TQvcRemoteProc& request) {
  auto& r = static_cast<TQvcRPC_GetTemplateNames&>(request);
  for (int i = 0; i < r.Count; ++i)
    if (T* o = TakeNamesRow(r.GetKey(i), r.GetName(i), r.GetDisplayName(i), r.GetObsoleteDate(i)))
      o->ReferenceKey = r.GetReferenceKey(i);
}

std::unique_ptr<TQvcRemoteProc> TRAdminList_Template::CreateGetFullRPC(bool) {
  return std::make_unique<TQvcRPC_GetFullTemplate>(FConnection, FCurObj->Key());
}

void TRAdminList_Template::HandleGetFullReturn(TQvcRemoteProc& request) {
  auto* r = dynamic_cast<TQvcRPC_GetFullTemplate*>(&request);
  if (!r) return;
  auto* o = static_cast<T*>(FCurObj);
  o->SetName(r->Name);
  o->DisplayName = r->DisplayName;
  o->Description = ResNullToEmpty(r->Description);
  o->ReferenceKey = r->ReferenceKey;
  o->MainDocument = ResNullToEmpty(r->MainDocument);
  o->FurtherText = r->FurtherText;
  o->SetObsoleteDate(r->ObsoleteDate);
  o->LastUpdate = r->LastUpdate;
  o->LastModified = r->LastModified;
  o->LastModUser = r->LastModUser;
  o->ClearActionTypes();
  for (int actionType : r->ActionTypes) o->GetActionType(o->AddActionType())->ActionType = actionType;
  o->ClearFields();
  for (int fact : r->FieldFacts) {
    TRAdminTemplateField* field = o->GetField(o->AddField());
    field->ClassKey = FactClass(fact);
    field->FactKey = fact;
  }
  o->SetObsolete(stubs::IsObsoleteDate(r->ObsoleteDate));
}

// ---- Define

bool TRAdminList_Template::DefineObjects() {
  TQvcRPC_DefineTemplate request(FConnection);
  for (const T* o : ChangedObjects()) {
    request.AddTemplate(o->Key(), o->Name, o->DisplayName, o->Description, o->ReferenceKey, o->MainDocument,
                        o->FurtherText, o->ActionTypeCount(), o->FieldCount(), o->Obsolete());
    for (const auto& a : o->ActionTypes) request.AddActionType(a->ActionType);
    for (const auto& f : o->Fields) request.AddTemplateField(f->FactKey);
  }
  return SendDefine(request, request.TemplateCount());
}
