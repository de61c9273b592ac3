#include "src/data/kinds/RAdminListTrigger.h"

#include "src/comm/QvcTriggerRPCs.h"
#include "src/shared/global/QvgFuncs.h"

RTL_CLASS_IMPL(TRAdminList_Trigger, TRAdminObjList)  // the table base has no class reference of its own
RTL_CLASS_IMPL(TRAdminList_TrigCond, TRAdminObjList)
RTL_CLASS_IMPL(TRAdminList_TrigdOps, TRAdminObjList)

namespace {

using T = TRAdminObj_Trigger;
using C = TRAdminObj_TrigCond;
using O = TRAdminObj_TrigdOps;
using attr::Null;
using attr::Set;
using attr::SetNull;
using namespace attr;  // the Read flags

constexpr int MaxNameLength = 40;
constexpr int GroupFact = 260008, Timer = 260010, Period = 260011;

template <class Obj>
attr::Def<Obj> Rule(int id, quint8 kind, quint16 reads, Set set, Null null, SetNull rule) {
  attr::Def<Obj> d;
  d.Id = id, d.Kind = kind, d.Reads = reads, d.SetRule = set, d.NullTest = null, d.NullRule = rule;
  return d;
}

// Name and display name: at most 40 characters, never empty, never set null.
template <class Obj>
std::vector<attr::Def<Obj>> Names(int first) {
  auto name = TextAttr<Obj>(first, ftText, RStr, Set::Name, Null::Text, SetNull::None, &Obj::Name, false);
  auto display =
      TextAttr<Obj>(first + 1, ftText, RStr, Set::DisplayName, Null::Text, SetNull::None, &Obj::DisplayName, false);
  name.MaxLength = display.MaxLength = MaxNameLength;
  return {name, display};
}

// LastUpdate (set to now) and ObsoleteDate, read as dates or their texts.
template <class Obj>
std::vector<attr::Def<Obj>> Dates(int lastUpdateId, int obsoleteDateId) {
  auto lastUpdate = Rule<Obj>(lastUpdateId, ftDateTime, RStr | RDbl | DateText, Set::Now, Null::Double, SetNull::Accepted);
  lastUpdate.DblField = &Obj::LastUpdate;
  auto obsoleteDate =
      Rule<Obj>(obsoleteDateId, ftDateTime, RStr | RDbl | DateText, Set::ObsoleteDate, Null::Double, SetNull::Accepted);
  obsoleteDate.ObsoleteDate = true;
  return {lastUpdate, obsoleteDate};
}

template <class Obj>
std::vector<attr::Def<Obj>> operator+(std::vector<attr::Def<Obj>> a, const std::vector<attr::Def<Obj>>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

template <class Obj>
attr::Def<Obj> Flag(int id, bool Obj::*field) {
  auto d = Rule<Obj>(id, ftBoolean, RStr | RInt | BoolText, Set::Bool, Null::None, SetNull::None);
  d.BoolField = field;
  return d;
}

// References whose integer getter does not serve them, so they never count as null.
template <class Obj>
attr::Def<Obj> Ref(int id, int Obj::*field, Set set, bool mark) {
  return IntAttr<Obj>(id, ftReference, RRef, set, Null::None, SetNull::Zero, field, mark);
}

const attr::Table<T>& TriggerAttributes() {
  static const attr::Table<T> table = [] {
    auto lastModified = Rule<T>(250012, ftDateTime, RStr | RDbl | DateText, Set::None, Null::Always, SetNull::None);
    lastModified.DblField = &T::LastModified;
    auto categories = TextAttr<T>(250013, ftText, RStr, Set::Text, Null::Text, SetNull::TextNull, &T::Categories, true);
    const std::vector<attr::Def<T>> own = {
        Ref<T>(250003, &T::User, Set::Int, true),
        Ref<T>(250004, &T::Condition, Set::IntNonZero, true),
        Ref<T>(250005, &T::Search, Set::IntNonZero, true),
        IntAttr<T>(250006, ftInteger, RInt, Set::Int, Null::Marker, SetNull::Zero, &T::IntAttr, true),
        Ref<T>(250007, &T::Operation, Set::IntNonZero, true),
        Flag<T>(250008, &T::Flag),
        IntAttr<T>(250011, ftReference, RRef, Set::None, Null::Always, SetNull::None, &T::LastModUser, false),
        lastModified,
        categories,
        TextAttr<T>(250014, ftText, RStr, Set::Text, Null::Text, SetNull::None, &T::VersionStr, false)};
    return attr::Table<T>(250001, Names<T>(250001) + Dates<T>(250009, 250010) + own);
  }();
  return table;
}

const attr::Table<C>& ConditionAttributes() {
  static const attr::Table<C> table = [] {
    auto number = [](int id, int C::*field) {
      return IntAttr<C>(id, ftInteger, RInt, Set::IntNonZero, Null::Marker, SetNull::Zero, field, false);
    };
    auto groupFacts = Rule<C>(260009, ftInteger, RInt, Set::None, Null::Always, SetNull::None);
    groupFacts.Counter = [](const C& o) { return o.GroupFactCount(); };
    auto timeouts = Rule<C>(260012, ftInteger, RInt, Set::None, Null::Always, SetNull::None);
    timeouts.Counter = [](const C& o) { return o.TimeoutCount(); };
    const std::vector<attr::Def<C>> own = {
        number(260003, &C::TriggerType),
        number(260004, &C::EvalTiming),
        Ref<C>(260005, &C::ObjectClass, Set::IntNonZero, false),
        Ref<C>(260006, &C::ObjectType, Set::IntNonZero, false),
        TextAttr<C>(260007, ftText, RStr | StrEmptyIfNull, Set::TextOrNull, Null::Text, SetNull::TextNull,
                    &C::Expression, false),
        groupFacts,
        timeouts};
    return attr::Table<C>(260001, Names<C>(260001) + Dates<C>(260013, 260014) + own);
  }();
  return table;
}

const attr::Table<O>& OperationAttributes() {
  static const attr::Table<O> table = [] {
    auto text = [](int id, QString O::*field, Set set) {
      return TextAttr<O>(id, ftText, RStr, set, Null::Text, SetNull::TextNull, field, false);
    };
    auto integer = [](int id, int O::*field, Set set) {
      return IntAttr<O>(id, ftInteger, RInt, set, Null::Marker, SetNull::Zero, field, false);
    };
    // Set through SetObjDblVal.
    auto decimal = Rule<O>(270015, ftDecimal, RDbl, Set::None, Null::Double, SetNull::Zero);
    decimal.DblField = &O::DecimalA;
    const std::vector<attr::Def<O>> own = {
        integer(270003, &O::OperationType, Set::IntNonZero),
        text(270004, &O::TextA, Set::TextOrNull),
        Flag<O>(270005, &O::FlagA),
        Ref<O>(270006, &O::ClassA, Set::Int, false),
        Ref<O>(270007, &O::TypeA, Set::Int, false),
        Ref<O>(270008, &O::ClassB, Set::Int, false),
        Ref<O>(270009, &O::TypeB, Set::Int, false),
        Ref<O>(270010, &O::Script, Set::Int, false),
        Ref<O>(270011, &O::Fact, Set::Int, false),
        Flag<O>(270012, &O::FlagB),
        integer(270013, &O::IntegerA, Set::Int),
        text(270014, &O::TextB, Set::TextOrNull),
        decimal,
        Ref<O>(270016, &O::ExternalService, Set::Int, false),
        text(270017, &O::OTVScript, Set::Text)};
    return attr::Table<O>(270001, Names<O>(270001) + Dates<O>(270018, 270019) + own);
  }();
  return table;
}

// A names row takes no held locked object, and clears Created.
kind::Policy TriggerKindPolicy(int nameAttr, int lastUpdateAttr) {
  kind::Policy p;
  p.NameAttr = nameAttr;
  p.LastUpdateAttr = lastUpdateAttr;
  p.Names = kind::NamesVsLocks::SkipLocked;
  p.NamesClearCreated = true;
  p.Empty = kind::EmptyDefine::Sent;
  p.ChildGetOutside = vrNotSupported;
  p.ChildSetOutside = false;
  p.ChildSetOutsideError = leFactNotSettable;
  return p;
}

}  // namespace

// ---------------------------------------------------------------------------
// Triggers

const kind::Policy& TRAdminList_Trigger::KindPolicy() const {
  static const kind::Policy policy = TriggerKindPolicy(250001, 250009);
  return policy;
}

const attr::Table<TRAdminObj_Trigger>& TRAdminList_Trigger::Attributes() const { return TriggerAttributes(); }

std::unique_ptr<TQvcRemoteProc> TRAdminList_Trigger::CreateGetNamesRPC() {
  return std::make_unique<TQvcRPC_GetTriggerNames>(FConnection);
}

void TRAdminList_Trigger::HandleGetNamesReturn(TQvcRemoteProc& request) {
  auto& r = static_cast<TQvcRPC_GetTriggerNames&>(request);
  for (int i = 0; i < r.Count; ++i) TakeNamesRow(r.GetKey(i), r.GetName(i), r.GetDisplayName(i), r.GetObsoleteDate(i));
}

std::unique_ptr<TQvcRemoteProc> TRAdminList_Trigger::CreateGetFullRPC(bool) {
  return std::make_unique<TQvcRPC_GetFullTrigger>(FConnection, FCurObj->Key());
}

void TRAdminList_Trigger::HandleGetFullReturn(TQvcRemoteProc& request) {
  auto* r = dynamic_cast<TQvcRPC_GetFullTrigger*>(&request);
  if (!r) return;
  auto* o = static_cast<TRAdminObj_Trigger*>(FCurObj);
  o->SetName(r->Name);
  o->DisplayName = r->DisplayName;
  o->User = r->User;
  o->Condition = r->Condition;
  o->Search = r->Search;
  o->IntAttr = r->IntAttr;
  o->Operation = r->Operation;
  o->Flag = r->Flag != 0;
  o->LastUpdate = r->LastUpdate;
  o->SetObsoleteDate(r->ObsoleteDate);
  // Servers below 7.00.00.00 send none of these: they read 0 and empty.
  o->LastModified = r->LastModified;
  o->LastModUser = r->LastModUser;
  o->Categories = TRAdminObject::GetStringNull(r->Categories) ? QString() : r->Categories;
  o->VersionStr = TRAdminObject::GetStringNull(r->VersionStr) ? QString() : r->VersionStr;
  ObsoleteAfterFullLoad(*o);
}

bool TRAdminList_Trigger::DefineObjects() {
  TQvcRPC_DefineTrigger request(FConnection);
  for (const TRAdminObj_Trigger* o : ChangedObjects())
    request.AddRow(o->Key(), o->Name, o->DisplayName, o->User, o->Condition, o->Search, o->IntAttr, o->Operation,
                   o->Flag, o->Obsolete(), o->Categories, o->VersionStr);
  return SendDefine(request, request.RowCount());
}

// ---------------------------------------------------------------------------
// Conditions

const kind::Policy& TRAdminList_TrigCond::KindPolicy() const {
  static const kind::Policy policy = TriggerKindPolicy(260001, 260013);
  return policy;
}

const attr::Table<TRAdminObj_TrigCond>& TRAdminList_TrigCond::Attributes() const { return ConditionAttributes(); }

std::vector<const attr::ChildSetBase<TRAdminObj_TrigCond>*> TRAdminList_TrigCond::ChildSets() const {
  static const attr::ChildSet<C, TRFactKey> groupFacts(
      &C::GroupFacts,
      attr::Table<TRFactKey>(GroupFact, {IntAttr<TRFactKey>(GroupFact, ftReference, RRef, Set::None, Null::None,
                                                            SetNull::None, &TRFactKey::Key, false)}));
  static const attr::ChildSet<C, TRTimer> timeouts(&C::Timeouts, [] {
    auto timer = Rule<TRTimer>(Timer, ftNone, RDbl, Set::None, Null::None, SetNull::None);
    timer.DblField = &TRTimer::Timer;
    auto period = Rule<TRTimer>(Period, ftNone, RDbl, Set::None, Null::None, SetNull::None);
    period.DblField = &TRTimer::Period;
    return attr::Table<TRTimer>(Timer, {timer, period});
  }());
  return {&groupFacts, &timeouts};
}

int TRAdminList_TrigCond::AddChildObj(int key, int factKey) {
  C* o = FindTyped(key);
  if (!o) return -1;
  int index = -1;
  if (factKey == GroupFact) {
    o->AddGroupFact(0);
    index = o->GroupFactCount() - 1;
  } else if (factKey == Timer || factKey == Period) {
    o->AddTimeout(0, 0);
    index = o->TimeoutCount() - 1;
  } else {
    return -1;
  }
  SetModified(key);
  return index;
}

bool TRAdminList_TrigCond::DeleteChildObj(int key, int factKey, int index) {
  C* o = FindTyped(key);
  if (!o) return false;
  if (factKey == GroupFact)
    o->DeleteGroupFact(index);
  else if (factKey == Timer || factKey == Period)
    o->DeleteTimeout(index);
  else
    return false;
  SetModified(key);
  return true;
}

bool TRAdminList_TrigCond::SetChildObjVal(int key, int factKey, int child, int intValue, const QString&) {
  C* o = FindTyped(key);
  if (!o) return Fail(leNoObject);
  if (factKey != GroupFact || child < 0 || child >= o->GroupFactCount()) return Fail(leFactNotSettable);
  TRFactKey& f = *o->GroupFacts[static_cast<size_t>(child)];
  if (f.Key == intValue) return true;
  if (intValue == 0) return Fail(leFactNotSettable);
  f.Key = intValue;
  SetModified(key);
  return true;
}

bool TRAdminList_TrigCond::SetChildDblVal(int key, int factKey, int child, double value) {
  C* o = FindTyped(key);
  if (!o) return Fail(leNoObject);
  if ((factKey != Timer && factKey != Period) || child < 0 || child >= o->TimeoutCount())
    return Fail(leFactNotSettable);
  TRTimer& t = *o->Timeouts[static_cast<size_t>(child)];
  double& field = factKey == Timer ? t.Timer : t.Period;
  if (field != value) {
    field = value;
    SetModified(key);
  }
  return true;
}

std::unique_ptr<TQvcRemoteProc> TRAdminList_TrigCond::CreateGetNamesRPC() {
  return std::make_unique<TQvcRPC_GetTriggerCondNames>(FConnection);
}

void TRAdminList_TrigCond::HandleGetNamesReturn(TQvcRemoteProc& request) {
  auto& r = static_cast<TQvcRPC_GetTriggerCondNames&>(request);
  for (int i = 0; i < r.Count; ++i) TakeNamesRow(r.GetKey(i), r.GetName(i), r.GetDisplayName(i), r.GetObsoleteDate(i));
}

std::unique_ptr<TQvcRemoteProc> TRAdminList_TrigCond::CreateGetFullRPC(bool) {
  return std::make_unique<TQvcRPC_GetFullTriggerCond>(FConnection, FCurObj->Key());
}

void TRAdminList_TrigCond::HandleGetFullReturn(TQvcRemoteProc& request) {
  auto* r = dynamic_cast<TQvcRPC_GetFullTriggerCond*>(&request);
  if (!r) return;
  auto* o = static_cast<TRAdminObj_TrigCond*>(FCurObj);
  o->SetName(r->Name);
  o->DisplayName = r->DisplayName;
  o->TriggerType = r->TriggerType;
  o->EvalTiming = r->EvalTiming;
  o->ObjectClass = r->ObjectClass;
  o->ObjectType = r->ObjectType;
  o->Expression = r->Expression;
  o->GroupFacts.clear();
  for (int i = 0; i < r->GroupFactCount; ++i) o->AddGroupFact(r->GetGroupFact(i));
  o->Timeouts.clear();
  for (int i = 0; i < r->TimeoutCount; ++i) o->AddTimeout(r->GetTimer(i), r->GetPeriod(i));
  o->LastUpdate = r->LastUpdate;
  o->SetObsoleteDate(r->ObsoleteDate);
  ObsoleteAfterFullLoad(*o);
}

bool TRAdminList_TrigCond::DefineObjects() {
  TQvcRPC_DefineTriggerCond request(FConnection);
  const bool older = ServerVersionBelow(QStringLiteral("6.00.00.00"));
  for (const TRAdminObj_TrigCond* o : ChangedObjects()) {
    const QString expression = o->Expression == ResNull ? QString() : o->Expression;
    if (older)
      request.AddRow(o->Key(), o->Name, o->DisplayName, o->TriggerType, o->ObjectClass, o->ObjectType, expression,
                     o->Obsolete());
    else
      request.AddRow(o->Key(), o->Name, o->DisplayName, o->TriggerType, o->EvalTiming, o->ObjectClass, o->ObjectType,
                     expression, QString(), 0, o->Obsolete());
    for (const auto& f : o->GroupFacts) request.AddGroupFact(f->Key);
    for (const auto& t : o->Timeouts) request.AddTimeout(t->Timer, t->Period);
  }
  return SendDefine(request, request.RowCount());
}

// ---------------------------------------------------------------------------
// Triggered operations

const kind::Policy& TRAdminList_TrigdOps::KindPolicy() const {
  static const kind::Policy policy = TriggerKindPolicy(270001, 270018);
  return policy;
}

const attr::Table<TRAdminObj_TrigdOps>& TRAdminList_TrigdOps::Attributes() const { return OperationAttributes(); }

bool TRAdminList_TrigdOps::SetObjDblVal(int key, int factKey, double value) {
  O* o = FindTyped(key);
  if (!o) return Fail(leNoObject);
  if (factKey != 270015) return Fail(leFactNotSettable);
  o->DecimalA = value;
  SetModified(key);
  return true;
}

std::unique_ptr<TQvcRemoteProc> TRAdminList_TrigdOps::CreateGetNamesRPC() {
  return std::make_unique<TQvcRPC_GetTriggeredOperationNames>(FConnection);
}

void TRAdminList_TrigdOps::HandleGetNamesReturn(TQvcRemoteProc& request) {
  auto& r = static_cast<TQvcRPC_GetTriggeredOperationNames&>(request);
  for (int i = 0; i < r.Count; ++i)
    if (O* o = TakeNamesRow(r.GetKey(i), r.GetName(i), r.GetDisplayName(i), r.GetObsoleteDate(i)))
      o->OperationType = r.GetOperationType(i);
}

std::unique_ptr<TQvcRemoteProc> TRAdminList_TrigdOps::CreateGetFullRPC(bool) {
  return std::make_unique<TQvcRPC_GetFullTriggerOp>(FConnection, FCurObj->Key());
}

void TRAdminList_TrigdOps::HandleGetFullReturn(TQvcRemoteProc& request) {
  auto* r = dynamic_cast<TQvcRPC_GetFullTriggerOp*>(&request);
  if (!r) return;
  auto* o = static_cast<TRAdminObj_TrigdOps*>(FCurObj);
  o->SetName(r->Name);
  o->DisplayName = r->DisplayName;
  o->OperationType = r->OperationType;
  o->TextA = r->TextA;
  o->FlagA = r->FlagA != 0;
  o->ClassA = r->ClassA;
  o->TypeA = r->TypeA;
  o->ClassB = r->ClassB;
  o->TypeB = r->TypeB;
  o->Script = r->Script;
  o->Fact = r->Fact;
  o->FlagB = r->FlagB != 0;
  o->IntegerA = r->IntegerA;
  o->TextB = r->TextB;
  o->DecimalA = r->DecimalA;
  o->ExternalService = r->ExternalService;
  o->LastUpdate = r->LastUpdate;
  o->SetObsoleteDate(r->ObsoleteDate);
  o->OTVScript = r->OTVScript;
  ObsoleteAfterFullLoad(*o);
}

bool TRAdminList_TrigdOps::DefineObjects() {
  TQvcRPC_DefineTriggerOp request(FConnection);
  for (const TRAdminObj_TrigdOps* o : ChangedObjects())
    request.AddRow({o->Key(), o->Name, o->DisplayName, o->OperationType, o->TextA, o->FlagA, o->ClassA, o->TypeA,
                    o->ClassB, o->TypeB, o->Script, o->Fact, o->FlagB, o->IntegerA, o->TextB, o->DecimalA,
                    o->ExternalService, o->OTVScript, o->Obsolete()});
  return SendDefine(request, request.RowCount());
}
