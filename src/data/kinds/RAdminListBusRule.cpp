#include "src/data/kinds/RAdminListBusRule.h"

#include "src/comm/QvcBusRuleRPCs.h"

RTL_CLASS_IMPL(TRAdminList_BusRule, TRAdminObjList)  // the table base has no class reference of its own

namespace {

using C = TRAdminObj_BusRule;
using P = TRAdminBusRuleParam;
using attr::Null;
using attr::Set;
using attr::SetNull;
using namespace attr;  // the Read flags

enum : int {
  NameAttr = 210001, DisplayNameAttr, TypeAttr, MessageAttr, ClassAttr, ExpressionAttr, TriggerAttr, LastUpdateAttr,
  ObsoleteDateAttr, IntAttrAttr, TextAttrAttr, ParamsAttr, ParamCountAttr, LastModUserAttr, LastModifiedAttr,
  CategoriesAttr, VersionAttr, ObjectTypeAttr
};

template <class T>
attr::Def<T> Rule(int id, quint8 kind, quint16 reads, Set set, Null null, SetNull rule) {
  attr::Def<T> d;
  d.Id = id, d.Kind = kind, d.Reads = reads, d.SetRule = set, d.NullTest = null, d.NullRule = rule;
  return d;
}

const attr::Table<C>& RuleAttributes() {
  static const attr::Table<C> table = [] {
    using D = attr::Def<C>;
    auto date = [](int id, Set set, SetNull rule) {
      return Rule<C>(id, ftDateTime, RStr | RDbl | DateText, set, Null::Double, rule);
    };
    D lastUpdate = date(LastUpdateAttr, Set::Now, SetNull::Accepted);
    lastUpdate.DblField = &C::LastUpdate;
    D obsoleteDate = date(ObsoleteDateAttr, Set::ObsoleteDate, SetNull::Accepted);
    obsoleteDate.ObsoleteDate = true;
    D lastModified = Rule<C>(LastModifiedAttr, ftDateTime, RStr | RDbl | DateText, Set::None, Null::Always,
                             SetNull::None);
    lastModified.DblField = &C::LastModified;
    D message = IntAttr<C>(MessageAttr, ftReference, RRef, Set::Int, Null::None, SetNull::Always, &C::Message, false);
    message.Value = IntNull;
    D trigger = Rule<C>(TriggerAttr, ftBoolean, RInt, Set::None, Null::None, SetNull::None);
    trigger.BoolField = &C::TriggerOnCommit;
    D paramCount = Rule<C>(ParamCountAttr, 0, RInt, Set::None, Null::Always, SetNull::None);
    paramCount.Counter = [](const C& o) { return o.ParamCount(); };
    D categories = TextAttr<C>(CategoriesAttr, ftText, RStr, Set::Text, Null::Text, SetNull::Flag, &C::Categories, true);
    return attr::Table<C>(
        NameAttr,
        {TextAttr<C>(NameAttr, ftText, RStr, Set::Name, Null::Text, SetNull::None, &C::Name, false),
         TextAttr<C>(DisplayNameAttr, ftText, RStr, Set::DisplayName, Null::Text, SetNull::None, &C::DisplayName,
                     false),
         IntAttr<C>(TypeAttr, ftInteger, RInt, Set::Int, Null::Integer, SetNull::Zero, &C::RuleType, false),
         message,
         IntAttr<C>(ClassAttr, ftReference, RRef, Set::Int, Null::None, SetNull::Zero, &C::RuleClass, false),
         TextAttr<C>(ExpressionAttr, ftText, RStr | StrEmptyIfNull, Set::Text, Null::Text, SetNull::TextNull,
                     &C::RuleExpression, false),
         trigger,
         lastUpdate,
         obsoleteDate,
         IntAttr<C>(IntAttrAttr, ftInteger, RInt, Set::Int, Null::Integer, SetNull::Zero, &C::IntAttr, false),
         TextAttr<C>(TextAttrAttr, ftText, 0, Set::Text, Null::Text, SetNull::Accepted, &C::TextAttr, false),
         Rule<C>(ParamsAttr, 0, 0, Set::None, Null::Always, SetNull::None),
         paramCount,
         IntAttr<C>(LastModUserAttr, ftReference, RRef, Set::None, Null::Always, SetNull::None, &C::LastModUser,
                    false),
         lastModified,
         categories,
         TextAttr<C>(VersionAttr, ftText, RStr, Set::Text, Null::Text, SetNull::None, &C::VersionStr, false),
         IntAttr<C>(ObjectTypeAttr, ftReference, RRef, Set::Int, Null::None, SetNull::Zero, &C::ObjectType, false)});
  }();
  return table;
}

attr::Table<P> ParamAttributes() {
  return attr::Table<P>(ParamsAttr, {IntAttr<P>(ParamsAttr, ftReference, RRef | RInt, Set::Int, Null::None,
                                                SetNull::None, &P::Fact, false)});
}

}  // namespace

const kind::Policy& TRAdminList_BusRule::KindPolicy() const {
  static const kind::Policy policy = [] {
    kind::Policy p;
    p.NameAttr = NameAttr;
    p.LastUpdateAttr = LastUpdateAttr;
    p.Names = kind::NamesVsLocks::SkipLocked;
    p.NamesClearCreated = true;
    p.Empty = kind::EmptyDefine::Sent;
    p.ChildGetOutside = vrNotSupported;
    p.ChildSetOutsideError = leFactNotSettable;
    return p;
  }();
  return policy;
}

const attr::Table<TRAdminObj_BusRule>& TRAdminList_BusRule::Attributes() const { return RuleAttributes(); }

std::vector<const attr::ChildSetBase<TRAdminObj_BusRule>*> TRAdminList_BusRule::ChildSets() const {
  static const attr::ChildSet<C, P> params(&C::Params, ParamAttributes());
  return {&params};
}

// ---- Values beside the table's rules

quint8 TRAdminList_BusRule::GetObjStrVal(int key, int factKey, QString& value) {
  if (factKey == TriggerAttr) {
    value.clear();
    const C* o = FindTyped(key);
    if (!o) return vrNotSupported;
    value = o->TriggerOnCommit ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    return vrOk;
  }
  return TRKindList::GetObjStrVal(key, factKey, value);
}

bool TRAdminList_BusRule::SetObjVal(int key, int factKey, int intValue, const QString& strValue) {
  C* o = FindTyped(key);
  if (!o) return Fail(leNoObject);
  switch (factKey) {
    case MessageAttr:
    case ClassAttr:
      // A rule always has a class, and a message once one is chosen.
      if (intValue == 0) return Fail(leFactNotSettable);
      break;
    case ExpressionAttr:
      if (strValue.isEmpty()) {
        if (!o->IsExpressionNull()) {
          o->SetExpressionNull(true);
          SetModified(key);
        }
        return true;
      }
      break;
    case TriggerAttr:
      if (o->TriggerOnCommit != (intValue != 0)) {
        o->TriggerOnCommit = intValue != 0;
        SetModified(key);
      }
      return true;
    default: break;
  }
  return TRKindList::SetObjVal(key, factKey, intValue, strValue);
}

bool TRAdminList_BusRule::SetChildObjVal(int key, int factKey, int child, int intValue, const QString& strValue) {
  if (factKey == ParamsAttr && intValue == 0 && FindTyped(key)) return Fail(leFactNotSettable);
  return TRKindList::SetChildObjVal(key, factKey, child, intValue, strValue);
}

bool TRAdminList_BusRule::IsNull(int key, int factKey) {
  if (!FindTyped(key)) return false;
  if (factKey < NameAttr || factKey > ObjectTypeAttr) return true;
  return TRKindList::IsNull(key, factKey);
}

int TRAdminList_BusRule::AddChildObj(int key, int factKey) {
  C* o = FindTyped(key);
  if (!o || factKey != ParamsAttr) return -1;
  o->AddParam();
  SetModified(key);
  return o->ParamCount();
}

bool TRAdminList_BusRule::DeleteChildObj(int key, int factKey, int index) {
  C* o = FindTyped(key);
  if (!o || factKey != ParamsAttr) return false;
  o->DeleteParam(index);
  SetModified(key);
  return true;
}

// ---- Loading

std::unique_ptr<TQvcRemoteProc> TRAdminList_BusRule::CreateGetNamesRPC() {
  return std::make_unique<TQvcRPC_GetBusinessRuleNames>(FConnection);
}

void TRAdminList_BusRule::HandleGetNamesReturn(TQvcRemoteProc& request) {
  auto& r = static_cast<TQvcRPC_GetBusinessRuleNames&>(request);
  for (int i = 0; i < r.Count; ++i)
    if (C* o = TakeNamesRow(r.GetKey(i), r.GetName(i), r.GetDisplayName(i), r.GetObsoleteDate(i)))
      o->RuleClass = r.GetClassKey(i);
}

std::unique_ptr<TQvcRemoteProc> TRAdminList_BusRule::CreateGetFullRPC(bool) {
  return std::make_unique<TQvcRPC_GetFullBusRule>(FConnection, FCurObj->Key());
}

void TRAdminList_BusRule::HandleGetFullReturn(TQvcRemoteProc& request) {
  auto& r = static_cast<TQvcRPC_GetFullBusRule&>(request);
  auto* o = static_cast<C*>(FCurObj);
  o->SetName(r.Name);
  o->DisplayName = r.DisplayName;
  o->ObjectType = r.ObjectType;
  o->RuleType = r.RuleType;
  o->RuleClass = r.RuleClass;
  o->Message = r.Message;
  o->RuleExpression = r.RuleExpression;
  o->TriggerOnCommit = r.TriggerOnCommit != 0;
  o->SetObsoleteDate(r.ObsoleteDate);
  o->LastUpdate = r.LastUpdate;
  o->IntAttr = r.IntAttr;
  o->TextAttr = r.TextAttr;
  o->Categories = r.Categories;
  o->VersionStr = r.VersionStr;
  o->LastModified = r.LastModified;
  o->LastModUser = r.LastModUser;
  o->Params.clear();
  r.ResetParams();
  while (r.NextParam()) o->Params[static_cast<size_t>(o->AddParam())]->Fact = r.CurrentParamFact();
  if (TRAdminObject::GetStringNull(o->Categories)) o->Categories.clear();
  if (TRAdminObject::GetStringNull(o->VersionStr)) o->VersionStr.clear();
  const double obsolete = r.ObsoleteDate;
  o->SetObsolete(!TRAdminObject::GetDoubleNull(obsolete) && obsolete > 0 && obsolete < NoObsoleteDate);
}

// ---- Define

bool TRAdminList_BusRule::DefineObjects() {
  TQvcRPC_DefineBusRule request(FConnection);
  for (const C* o : ChangedObjects()) {
    request.AddRule(o->Key(), o->Name, o->DisplayName, o->RuleType, o->Message, o->IntAttr, o->RuleClass,
                    o->ObjectType, o->RuleExpression, o->TriggerOnCommit, o->TextAttr, o->Obsolete(), o->ParamCount(),
                    o->Categories, o->VersionStr);
    for (const auto& p : o->Params) request.AddParam(p->Fact);
  }
  return SendDefine(request, request.RuleCount());
}
