#include "src/data/kinds/RAdminListCalendar.h"

#include "src/comm/QvcCalendarRPCs.h"
#include "src/stubs/DefineColumns.h"

RTL_CLASS_IMPL(TRAdminList_Calendar, TRAdminObjList)  // the table base has no class reference of its own

namespace {

using C = TRAdminObj_Calendar;
using P = TRAdminCalPeriod;
using attr::Null;
using attr::Set;
using attr::SetNull;
using namespace attr;  // the Read flags

template <class Obj>
attr::Def<Obj> Rule(int id, quint8 kind, quint16 reads, Set set, Null null, SetNull rule) {
  attr::Def<Obj> d;
  d.Id = id, d.Kind = kind, d.Reads = reads, d.SetRule = set, d.NullTest = null, d.NullRule = rule;
  return d;
}

const attr::Table<C>& CalendarAttributes() {
  static const attr::Table<C> table = [] {
    using D = attr::Def<C>;
    D value = IntAttr<C>(90003, ftInteger, RInt, Set::Int, Null::Integer, SetNull::Flag, &C::CalendarValue, true);
    D description = TextAttr<C>(90004, ftText, RStr | StrEmptyIfNull, Set::Description, Null::Text, SetNull::Flag,
                                &C::Description, true);
    D lastUpdate = Rule<C>(90005, ftDateTime, RStr | RDbl | DateText, Set::Now, Null::Double, SetNull::None);
    lastUpdate.DblField = &C::LastUpdate;
    D obsoleteDate = Rule<C>(90006, ftDateTime, RStr | RDbl | DateText, Set::ObsoleteDate, Null::Double, SetNull::None);
    obsoleteDate.ObsoleteDate = true;
    D periods = Rule<C>(90008, ftInteger, RInt, Set::None, Null::None, SetNull::None);
    periods.Counter = [](const C& o) { return o.PeriodCount(); };
    D modified = Rule<C>(90013, ftDateTime, RStr | RDbl | DateText, Set::None, Null::Always, SetNull::None);
    modified.DblField = &C::LastModified;
    auto text = [](int id, QString C::*field, Set set) {
      return TextAttr<C>(id, ftText, RStr, set, Null::Text, SetNull::None, field, true);
    };
    return attr::Table<C>(
        90001, {text(90001, &C::Name, Set::Name), text(90002, &C::DisplayName, Set::DisplayName), value, description,
                lastUpdate, obsoleteDate,
                // Served to the text getter, so that a tool reads what the server gave.
                text(90007, &C::CalendarText, Set::Text), periods,
                // The period attributes, seen from the calendar.
                Rule<C>(90009, ftInteger, 0, Set::None, Null::Always, SetNull::None),
                Rule<C>(90010, ftDateTime, 0, Set::None, Null::Always, SetNull::None),
                Rule<C>(90011, ftDateTime, 0, Set::None, Null::Always, SetNull::None),
                Rule<C>(90012, ftText, 0, Set::None, Null::Always, SetNull::None), modified,
                IntAttr<C>(90014, ftReference, RRef, Set::None, Null::Always, SetNull::None, &C::LastModUser, false),
                text(90015, &C::VersionStr, Set::None), text(90016, &C::Categories, Set::Text)});
  }();
  return table;
}

attr::Table<P> PeriodAttributes() {
  auto bound = [](int id, double P::*field) {
    attr::Def<P> d = Rule<P>(id, ftDateTime, RDbl, Set::PeriodKept, Null::Double, SetNull::Flag);
    d.DblField = field;
    d.Mark = true;
    return d;
  };
  return attr::Table<P>(
      90009,
      {IntAttr<P>(90009, ftInteger, RInt, Set::Int, Null::Integer, SetNull::Flag, &P::Category, true),
       bound(90010, &P::Start), bound(90011, &P::Finish),
       TextAttr<P>(90012, ftText, RStr, Set::TextEmptying, Null::Text, SetNull::Flag, &P::Description, true)});
}

bool BlankText(const QString& text) { return text.trimmed().isEmpty(); }

QString UpToNul(const QString& text) {
  const qsizetype nul = text.indexOf(QChar(0));
  return nul < 0 ? text : text.left(nul);
}

}  // namespace

const kind::Policy& TRAdminList_Calendar::KindPolicy() const {
  static const kind::Policy policy = [] {
    kind::Policy p;
    p.NameAttr = 90001;
    p.LastUpdateAttr = 90005;
    p.Names = kind::NamesVsLocks::SkipLocked;
    p.NamesClearCreated = true;
    p.Empty = kind::EmptyDefine::Sent;
    p.ChildBase = 1;
    p.ChildGetOutside = vrNotSupported;
    p.ChildSetOutside = false;
    p.ChildSetOutsideError = leNoObject;
    return p;
  }();
  return policy;
}

const attr::Table<TRAdminObj_Calendar>& TRAdminList_Calendar::Attributes() const { return CalendarAttributes(); }

std::vector<const attr::ChildSetBase<TRAdminObj_Calendar>*> TRAdminList_Calendar::ChildSets() const {
  static const attr::ChildSet<C, P> periods(&C::Periods, PeriodAttributes());
  return {&periods};
}

// ---- Values

quint8 TRAdminList_Calendar::GetObjStrVal(int key, int factKey, QString& value) {
  const quint8 result = TRKindList::GetObjStrVal(key, factKey, value);
  if ((factKey == 90015 || factKey == 90016) && BlankText(value)) value.clear();
  return result;
}

bool TRAdminList_Calendar::SetObjDblVal(int key, int factKey, double value) {
  C* o = FindTyped(key);
  if (!o) return Fail(leNoObject);
  if (factKey == 90005) {
    if (o->LastUpdate != value) {
      o->LastUpdate = value;
      SetModified(key);
    }
    return true;
  }
  if (factKey == 90006) {
    if (o->ObsoleteDate() != value) {
      o->SetObsoleteDate(value);
      SetModified(key);
    }
    return true;
  }
  return Fail(leFactNotSettable);
}

bool TRAdminList_Calendar::SetChildDblVal(int key, int factKey, int child, double value) {
  C* o = FindTyped(key);
  if (!o || child < 1 || child > o->PeriodCount()) return Fail(leNoObject);
  if (factKey != 90010 && factKey != 90011) return Fail(leFactNotSettable);
  double& bound = factKey == 90010 ? o->GetPeriod(child)->Start : o->GetPeriod(child)->Finish;
  if (bound != value) {
    bound = value;
    SetModified(key);
  }
  return true;
}

bool TRAdminList_Calendar::IsNull(int key, int factKey) {
  if (!FindTyped(key)) return false;
  switch (factKey) {
    case 90001:
    case 90002:
    case 90004:
    case 90007:
    case 90015:
    case 90016:
      return TRAdminObject::GetStringNull(GetStr(key, factKey));
    case 90003:
    case 90008:
      return TRAdminObject::GetIntegerNull(GetInt(key, factKey));
    case 90005:
    case 90006:
      return TRAdminObject::GetDoubleNull(GetDbl(key, factKey));
    default: return true;
  }
}

bool TRAdminList_Calendar::SetNull(int key, int factKey, bool isNull) {
  C* o = FindTyped(key);
  if (!o) return false;
  if (factKey == 90016) {  // null empties the categories; not null changes nothing
    if (isNull && !o->Categories.isEmpty()) {
      o->Categories.clear();
      SetModified(key);
    }
    return true;
  }
  if (factKey != 90003 && factKey != 90004) return false;
  return TRKindList::SetNull(key, factKey, isNull);
}

// A period's description made null is the empty text (which reads back as
// it is), made not null a single blank.
bool TRAdminList_Calendar::SetChildNull(int key, int factKey, int child, bool isNull) {
  if (factKey != 90012) return TRKindList::SetChildNull(key, factKey, child, isNull);
  C* o = FindTyped(key);
  if (!o || child < 1 || child > o->PeriodCount()) return false;
  QString& description = o->GetPeriod(child)->Description;
  if (TRAdminObject::GetStringNull(description) != isNull) {
    description = isNull ? QString() : QStringLiteral(" ");
    SetModified(key);
  }
  return true;
}

// ---- Periods

int TRAdminList_Calendar::AddPeriod(int objKey, int category) {
  C* o = FindTyped(objKey);
  if (!o) return 0;
  const int position = o->AddPeriod(category);
  SetModified(objKey);
  return position;
}

int TRAdminList_Calendar::AddPeriod(int objKey, TObject* data) {
  return AddPeriod(objKey, static_cast<int>(reinterpret_cast<intptr_t>(data)));
}

void TRAdminList_Calendar::DeletePeriod(int objKey, int position) {
  C* o = objKey >= 1 ? FindTyped(objKey) : nullptr;
  if (!o) return;
  o->DeletePeriod(position);
  SetModified(objKey);
}

// ---- Loading

std::unique_ptr<TQvcRemoteProc> TRAdminList_Calendar::CreateGetNamesRPC() {
  return std::make_unique<TQvcRPC_GetCalendarNames>(FConnection);
}

void TRAdminList_Calendar::HandleGetNamesReturn(TQvcRemoteProc& request) {
  auto& r = static_cast<TQvcRPC_GetCalendarNames&>(request);
  for (int i = 0; i < r.Count; ++i) {
    const int key = r.GetKey(i);
    if (key <= 1) continue;  // not a calendar the tools show
    TakeNamesRow(key, UpToNul(r.GetName(i)), UpToNul(r.GetDisplayName(i)), r.GetObsoleteDate(i));
  }
}

std::unique_ptr<TQvcRemoteProc> TRAdminList_Calendar::CreateGetFullRPC(bool) {
  return std::make_unique<TQvcRPC_GetFullCalendar>(FConnection, FCurObj->Key());
}

void TRAdminList_Calendar::HandleGetFullReturn(TQvcRemoteProc& request) {
  auto* r = dynamic_cast<TQvcRPC_GetFullCalendar*>(&request);
  if (!r) return;
  auto* o = static_cast<C*>(FCurObj);
  auto notNull = [](const QString& text) { return text == ResNull ? QString() : UpToNul(text); };
  o->SetName(UpToNul(r->Name));
  o->DisplayName = UpToNul(r->DisplayName);
  o->Description = UpToNul(r->Description);
  o->CalendarValue = r->CalendarValue;
  o->CalendarText = r->CalendarText;
  o->SetObsoleteDate(r->ObsoleteDate);
  o->LastUpdate = r->LastUpdate;
  o->LastModified = r->LastModified;
  o->LastModUser = r->LastModUser;
  o->Categories = notNull(r->Categories);
  o->VersionStr = notNull(r->VersionStr);
  o->ClearPeriods();
  for (qsizetype i = 0; i < r->PeriodCategories.size(); ++i) {
    TRAdminCalPeriod* p = o->GetPeriod(o->AddPeriod(r->PeriodCategories[i]));
    p->Start = r->Starts.value(i);
    p->Finish = r->Finishes.value(i);
    p->Description = r->PeriodDescriptions.value(i);
  }
  o->SetObsolete(stubs::IsObsoleteDate(r->ObsoleteDate));
}

// ---- Define

bool TRAdminList_Calendar::DefineObjects() {
  TQvcRPC_DefineCalendar request(FConnection);
  for (const C* o : ChangedObjects()) {
    request.AddCalendar(o->Key(), o->Name, o->DisplayName, o->CalendarValue, o->Description, o->Obsolete(),
                        o->CalendarText, o->LastModUser, o->LastModified, o->Categories, o->VersionStr);
    for (const auto& p : o->Periods) request.AddPeriod(p->Category, p->Description, p->Start, p->Finish);
  }
  return SendDefine(request, request.CalendarCount());
}
