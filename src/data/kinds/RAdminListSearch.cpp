#include "src/data/kinds/RAdminListSearch.h"

#include <cstdint>

#include "platform/rtl/Exception.h"
#include "platform/rtl/RtlErrors.h"
#include "src/comm/QvcSearchRPCs.h"
#include "src/data/RAttrTable.h"
#include "src/data/RDataMan.h"
#include "src/shared/global/QvgException.h"

RTL_CLASS_IMPL(TRAdminList_Search, TRAdminObjList)

namespace {
const QString kUnit = QStringLiteral("RAdminListSearch.cpp");

[[noreturn]] void AssertFailed(const char* text) { throw EAssertionFailed(QString::fromLatin1(text), kUnit); }

bool NullText(const QString& text) { return text.isEmpty() || text == ResNull; }
QString EmptyIfNull(const QString& text) { return text == ResNull ? QString() : text; }
// A reply's text: trimmed, "RES_NULL" read empty.
QString ReplyText(const QString& text) { return EmptyIfNull(text.trimmed()); }
bool NoParameter(int parameter) { return parameter == 0 || parameter == IntNull; }

// Stores a different value; answers whether it changed.
template <class T>
bool Change(T& field, const T& value) {
  if (field == value) return false;
  field = value;
  return true;
}
}  // namespace

TRAdminObj_Search& TRAdminList_Search::Search(int key) const {
  TRAdminObj_Search* s = FindTyped(key);
  if (!s) AssertFailed("Failed retrieving search");
  return *s;
}

TRASGroup* TRAdminList_Search::FindGroup(int key, int child) {
  TRAdminObj_Search& s = Search(key);
  if (child < 0 || child >= s.GroupCount()) {
    Fail(leNoObject);
    return nullptr;
  }
  TRASGroup* g = s.Group(child);
  if (!g) AssertFailed("Failed retrieving search group");
  return g;
}

TRASClause* TRAdminList_Search::FindClause(int key, int child, int sub) {
  TRASGroup* g = FindGroup(key, child);
  if (!g) return nullptr;
  if (sub < 0 || sub >= g->ClauseCount()) {
    Fail(leNoObject);
    return nullptr;
  }
  TRASClause* c = g->Clause(sub);
  if (!c) AssertFailed("Failed retrieving search clause");
  return c;
}

int TRAdminList_Search::GetFactType(int factKey) {
  return factKey == 70001 || factKey == 70036 || factKey == 70037 ? ftText : ftNone;
}

// ---- Object values

quint8 TRAdminList_Search::GetObjStrVal(int key, int factKey, QString& value) {
  value.clear();
  const TRAdminObj_Search* s = FindTyped(key);
  if (!s) return vrNotSupported;
  switch (factKey) {
    case 70001: value = s->Name; break;
    case 70002: value = s->DisplayName; break;
    case 70003: value = s->DescriptionNull() ? QString() : s->Description; break;
    case 70016: value = s->SqlSelect; break;
    case 70017: value = s->SqlText; break;
    case 70039: value = s->SqlExtra; break;
    case 70036: value = s->Categories.trimmed().isEmpty() ? QString() : s->Categories; break;
    case 70037: value = s->VersionStr.trimmed().isEmpty() ? QString() : s->VersionStr; break;
    default: return vrUnknownFact;
  }
  return vrOk;
}

quint8 TRAdminList_Search::GetObjIntVal(int key, int factKey, int& value) {
  value = 0;
  const TRAdminObj_Search* s = FindTyped(key);
  if (!s) return vrNotSupported;
  switch (factKey) {
    case 70008: value = s->IncludeObsolete ? 1 : 0; break;
    case 70009: value = s->SearchOperator; break;
    case 70012: value = s->ClientValue; break;
    case 70013: value = s->Available ? 1 : 0; break;
    case 70018: value = s->GroupCount(); break;
    case 70030: value = s->MaxRows; break;
    case 70031: value = s->UnlimitedResources ? 1 : 0; break;
    case 70032: value = s->EffectiveDateSource; break;
    case 70040: value = s->ShowCount ? 1 : 0; break;
    default: return vrUnknownFact;
  }
  return vrOk;
}

quint8 TRAdminList_Search::GetObjDblVal(int key, int factKey, double& value) {
  value = 0;
  const TRAdminObj_Search* s = FindTyped(key);
  if (!s) return vrNotSupported;
  switch (factKey) {
    case 70010: value = s->LastUpdate; break;
    case 70011: value = s->ObsoleteDate(); break;
    case 70033: value = s->AbsoluteDate; break;
    case 70034: value = s->LastModified; break;
    default: return vrUnknownFact;
  }
  return vrOk;
}

quint8 TRAdminList_Search::GetObjRefKey(int key, int factKey, int& value) {
  value = 0;
  const TRAdminObj_Search* s = FindTyped(key);
  if (!s) return vrNotSupported;
  switch (factKey) {
    case 70004: value = s->GetOwner(); break;
    case 70005: value = s->SecurityGroup; break;
    case 70006: value = s->SearchClass; break;
    case 70007: value = s->ResultFact; break;
    case 70014: value = s->Classification; break;
    case 70035: value = s->LastModUser; break;
    default: return vrUnknownFact;
  }
  return vrOk;
}

// ---- Group and clause values

quint8 TRAdminList_Search::GetObjChildIntVal(int key, int factKey, int child, int& value) {
  value = 0;
  if (!FindTyped(key)) return vrNotSupported;
  if (factKey != 70019 && factKey != 70020) return vrUnknownFact;
  const TRASGroup* g = FindGroup(key, child);
  if (!g) return vrNotSupported;
  value = factKey == 70019 ? (g->GroupNot ? 1 : 0) : g->ClauseCount();
  return vrOk;
}

quint8 TRAdminList_Search::GetObjChildStrVal(int key, int, int, QString& value) {
  value.clear();
  return FindTyped(key) ? vrUnknownFact : vrNotSupported;
}
quint8 TRAdminList_Search::GetObjChildDblVal(int key, int, int, double& value) {
  value = 0;
  return FindTyped(key) ? vrUnknownFact : vrNotSupported;
}
quint8 TRAdminList_Search::GetObjChildRefKey(int key, int, int, int& value) {
  value = 0;
  return FindTyped(key) ? vrUnknownFact : vrNotSupported;
}
quint8 TRAdminList_Search::GetObjSubChildDblVal(int key, int, int, int, double& value) {
  value = 0;
  return FindTyped(key) ? vrUnknownFact : vrNotSupported;
}

quint8 TRAdminList_Search::GetObjSubChildStrVal(int key, int factKey, int child, int sub, QString& value) {
  value.clear();
  if (!FindTyped(key)) return vrNotSupported;
  if (factKey != 70024) return vrUnknownFact;
  const TRASClause* c = FindClause(key, child, sub);
  if (!c) return vrNotSupported;
  value = c->Operand;
  return vrOk;
}

quint8 TRAdminList_Search::GetObjSubChildIntVal(int key, int factKey, int child, int sub, int& value) {
  value = 0;
  if (!FindTyped(key)) return vrNotSupported;
  if (factKey != 70022 && factKey != 70027) return vrUnknownFact;
  const TRASClause* c = FindClause(key, child, sub);
  if (!c) return vrNotSupported;
  value = factKey == 70022 ? c->Operator : c->BinRefCount();
  return vrOk;
}

quint8 TRAdminList_Search::GetObjSubChildRefKey(int key, int factKey, int child, int sub, int& value) {
  value = 0;
  if (!FindTyped(key)) return vrNotSupported;
  if (factKey != 70021 && factKey != 70023) return vrUnknownFact;
  const TRASClause* c = FindClause(key, child, sub);
  if (!c) return vrNotSupported;
  value = factKey == 70021 ? c->FactKey : c->Parameter;
  return vrOk;
}

// ---- Writing

bool TRAdminList_Search::SetObjVal(int key, int factKey, int intValue, const QString& strValue) {
  TRAdminObj_Search* s = FindTyped(key);
  if (!s) return true;
  const bool flag = intValue > 0;
  bool changed = false;
  switch (factKey) {
    case 70001:
      if (strValue.isEmpty()) return Fail(leEmptyValue);
      if (strValue == s->Name) return true;
      if (!IsNameUnique(key, strValue)) return Fail(leNameNotUnique);
      s->SetName(strValue);
      changed = true;
      break;
    case 70002:
      if (strValue.isEmpty()) return Fail(leEmptyValue);
      s->DisplayName = strValue;
      changed = true;  // also when equal
      break;
    case 70003:
      if (strValue.isEmpty()) {
        changed = !s->DescriptionNull();
        s->SetDescriptionNull(true);
      } else {
        changed = Change(s->Description, strValue);
      }
      break;
    case 70004:
      changed = s->GetOwner() != intValue;
      s->SetOwner(intValue);
      break;
    case 70005: changed = Change(s->SecurityGroup, intValue); break;
    case 70006: changed = Change(s->SearchClass, intValue); break;
    case 70007: changed = Change(s->ResultFact, intValue); break;
    case 70009: changed = Change(s->SearchOperator, intValue); break;
    case 70012: changed = Change(s->ClientValue, intValue); break;
    case 70014: changed = Change(s->Classification, intValue); break;
    case 70030: changed = Change(s->MaxRows, intValue); break;
    case 70008: changed = Change(s->IncludeObsolete, flag); break;
    case 70013: changed = Change(s->Available, flag); break;
    case 70031: changed = Change(s->UnlimitedResources, flag); break;
    case 70040: changed = Change(s->ShowCount, flag); break;
    case 70010:
    case 70011:
    case 70033: {
      double date = 0;
      if (!attr::TryTextToDate(strValue, date)) return Fail(leInvalidValue);
      if (factKey == 70010) changed = Change(s->LastUpdate, date);
      else if (factKey == 70033) changed = Change(s->AbsoluteDate, date);
      else if (date != s->ObsoleteDate()) {
        s->SetObsoleteDate(date);
        changed = true;
      }
      break;
    }
    case 70032:
      if (intValue < 1 || intValue > 222) return Fail(leInvalidValue);
      changed = Change(s->EffectiveDateSource, intValue);
      break;
    case 70036:
      if (!strValue.isEmpty()) changed = Change(s->Categories, strValue);
      else if (!s->Categories.isEmpty()) {
        s->Categories.clear();
        changed = true;
      }
      break;
    default: return false;
  }
  if (changed) Modify(key);
  return true;
}

bool TRAdminList_Search::SetChildObjVal(int key, int factKey, int child, int intValue, const QString&) {
  if (factKey != 70019) return false;
  TRASGroup* g = FindGroup(key, child);
  if (!g) return false;
  if (Change(g->GroupNot, intValue > 0)) Modify(key);
  return true;
}

bool TRAdminList_Search::SetSubChildObjVal(int key, int factKey, int child, int sub, int intValue,
                                           const QString& strValue) {
  TRASClause* found = FindClause(key, child, sub);
  if (!found) return false;
  TRASClause& c = *found;
  bool changed = false;
  switch (factKey) {
    case 70021: changed = Change(c.FactKey, intValue); break;
    case 70022: changed = Change(c.Operator, intValue); break;
    case 70023: changed = Change(c.Parameter, intValue); break;
    case 70024: changed = Change(c.Operand, strValue); break;
    case 70026: changed = Change(c.Operand2, strValue); break;
    default: return false;
  }
  if (changed) Modify(key);
  return true;
}

// ---- Null states

bool TRAdminList_Search::IsNull(int key, int factKey) {
  const TRAdminObj_Search* s = FindTyped(key);
  if (!s) return true;
  switch (factKey) {
    case 70001: return s->Name.isEmpty();
    case 70002: return s->DisplayName.isEmpty();
    case 70003: return s->DescriptionNull();
    case 70004: return s->GetOwner() == IntNull;
    case 70005: return s->SecurityGroup == IntNull;
    case 70006: return s->SearchClass == IntNull;
    case 70007: return s->ResultFact == IntNull;
    case 70009: return s->SearchOperator == IntNull;
    case 70010: return s->LastUpdateNull();
    case 70011: return s->ObsoleteDateNull();
    case 70012: return s->ClientValue == IntNull;
    case 70014: return s->Classification == IntNull;
    case 70030: return s->MaxRows == IntNull;
    case 70033: return TRAdminObject::GetDoubleNull(s->AbsoluteDate);
    case 70036: return s->Categories.isEmpty();
    case 70037: return s->VersionStr.isEmpty();
    default: return false;
  }
}

bool TRAdminList_Search::SetNull(int key, int factKey, bool isNull) {
  TRAdminObj_Search* s = FindTyped(key);
  if (!s) return false;
  bool changed = false;
  switch (factKey) {
    case 70001: case 70002: case 70005: case 70008: case 70009: case 70010: case 70011: case 70031: case 70032:
    case 70040:
      return !isNull;  // they always hold a value
    case 70003:
      changed = s->DescriptionNull() != isNull;
      s->SetDescriptionNull(isNull);
      break;
    case 70004:
      changed = s->GetOwner() != (isNull ? IntNull : 0);
      s->SetOwner(isNull ? IntNull : 0);
      break;
    case 70006: changed = Change(s->SearchClass, isNull ? IntNull : 0); break;
    case 70007: changed = Change(s->ResultFact, isNull ? IntNull : 0); break;
    case 70012: changed = Change(s->ClientValue, isNull ? IntNull : 0); break;
    case 70014: changed = Change(s->Classification, isNull ? IntNull : 0); break;
    case 70030: changed = Change(s->MaxRows, isNull ? IntNull : 0); break;
    case 70033:
      changed = true;
      s->AbsoluteDate = isNull ? NullDouble() : 0;
      break;
    case 70036:
      if (isNull) s->Categories.clear();  // not marked
      return true;
    default: return false;
  }
  if (changed) Modify(key);
  return true;
}

bool TRAdminList_Search::SetChildNull(int key, int factKey, int child, bool isNull) {
  return FindGroup(key, child) && factKey == 70019 && !isNull;
}

bool TRAdminList_Search::IsSubChildNull(int key, int factKey, int child, int sub) {
  const TRASClause* found = FindClause(key, child, sub);
  if (!found) return true;
  const TRASClause& c = *found;
  switch (factKey) {
    case 70021: return c.FactKey == IntNull;
    case 70022: return c.Operator == IntNull;
    case 70023: return c.Parameter == IntNull;
    case 70024: return NullText(c.Operand);
    case 70027: return false;
    default: return true;
  }
}

bool TRAdminList_Search::SetSubChildNull(int key, int factKey, int child, int sub, bool isNull) {
  TRASClause* found = FindClause(key, child, sub);
  if (!found) return false;
  TRASClause& c = *found;
  if (!isNull) return true;
  bool changed = false;
  switch (factKey) {
    case 70021: changed = Change(c.FactKey, IntNull); break;
    case 70022: changed = Change(c.Operator, IntNull); break;
    case 70023: changed = Change(c.Parameter, IntNull); break;
    case 70024: changed = !NullText(c.Operand) && Change(c.Operand, ResNull); break;
    case 70026: changed = !NullText(c.Operand2) && Change(c.Operand2, ResNull); break;
    default: return false;
  }
  if (changed) Modify(key);
  return true;
}

// ---- Groups, clauses and bin-refs

int TRAdminList_Search::AddChildObj(int key, int) {
  const int index = Search(key).AddGroup();
  Modify(key);
  return index;
}

bool TRAdminList_Search::DeleteChildObj(int key, int, int index) {
  if (!FindGroup(key, index)) return false;
  Search(key).DeleteGroup(index);
  Modify(key);
  return true;
}

int TRAdminList_Search::AddSubChildObj(int key, int, int child, int value) {
  TRASGroup* g = FindGroup(key, child);
  if (!g) return -1;
  const int index = g->AddClause(value);
  Modify(key);
  return index;
}

bool TRAdminList_Search::DeleteSubChildObj(int key, int, int child, int sub) {
  if (!FindClause(key, child, sub)) return false;
  TRASGroup& g = *Search(key).Group(child);
  g.DeleteClause(sub);
  if (g.ClauseCount() == 0) Search(key).DeleteGroup(child);
  Modify(key);
  return true;
}

int TRAdminList_Search::AddBinRef(int key, int child, int sub, int binRefKey) {
  TRASClause* c = FindClause(key, child, sub);
  if (!c) return -1;
  c->AddBinRef(binRefKey);
  Modify(key);
  return 0;
}

int TRAdminList_Search::SetSubChildData(int key, int, int child, int sub, TObject* data) {
  return AddBinRef(key, child, sub, static_cast<int>(reinterpret_cast<std::intptr_t>(data)));
}

// ---- Names, validation

bool TRAdminList_Search::IsNameUnique(int key, const QString& name) {
  const TRAdminObj_Search* tested = FindTyped(key);
  if (!tested)
    throw EQvgException::CreateMsgParams(41280, nullptr, true, {99},
                                         {QStringLiteral("nObjKey=0 passed into IsNameUnique().")});
  return NameFreeIn(key, name, tested->GetOwner());
}

bool TRAdminList_Search::IsNameFreeFor(int key, int owner) {
  const TRAdminObj_Search* tested = FindTyped(key);
  return !tested || NameFreeIn(key, tested->Name, owner);
}

bool TRAdminList_Search::NamesMeet(int key, int other) {
  const TRAdminObj_Search* a = FindTyped(key);
  const TRAdminObj_Search* b = FindTyped(other);
  auto owner = [](const TRAdminObj_Search* s) { return s->GetOwner() == IntNull ? 0 : s->GetOwner(); };
  return a && b && owner(a) == owner(b);
}

// Private searches of different users, and a private and a public one, may share a name.
bool TRAdminList_Search::NameFreeIn(int key, const QString& name, int owner) const {
  if (owner == IntNull) owner = 0;
  for (const TRAdminObject* o : ObjectsNamed(name)) {
    const auto* other = dynamic_cast<const TRAdminObj_Search*>(o);
    if (!other || other->Key() == key || other->Obsolete()) continue;
    const int otherOwner = other->GetOwner() == IntNull ? 0 : other->GetOwner();
    if (otherOwner == owner) return false;
  }
  return true;
}

bool TRAdminList_Search::ValidateChanges(int key) {
  const TRAdminObj_Search& s = Search(key);
  if (!s.Modified) return true;
  if (NullText(s.Name)) return false;
  for (int g = 0; g < s.GroupCount(); ++g) {
    const TRASGroup& group = *s.Group(g);
    for (int i = 0; i < group.ClauseCount(); ++i) {
      const TRASClause& c = *group.Clause(i);
      // A sort clause and the null tests need no operand; a parameter gives one when the search runs.
      const bool incomplete = c.Operator != search::OperatorNull && c.Operator != search::OperatorNotNull &&
                              NoParameter(c.Parameter) && NullText(c.Operand) && c.FactKey > 0 &&
                              !search::IsSortOperator(c.Operator);
      if (incomplete) return Fail(leIncompleteClause);
    }
  }
  return true;
}

// ---- Objects

TRAdminObject* TRAdminList_Search::CreateNewObject() {
  PutObject(FNewObjKey, std::make_unique<TRAdminObj_Search>(FNewObjKey, true, FClassKey));
  return FindObject(FNewObjKey);
}

TRAdminObject* TRAdminList_Search::GetOrCreateObject(int key) {
  if (TRAdminObject* o = FindObject(key)) {
    o->Full = false;
    return o;
  }
  const TDateTime now = FLoadNow ? (*FLoadNow)() : DataNow();
  PutObject(key, std::make_unique<TRAdminObj_Search>(key, false, FClassKey, now));
  return FindObject(key);
}

std::unique_ptr<TRAdminObject> TRAdminList_Search::CreateObjectInstance(int key) {
  return std::make_unique<TRAdminObj_Search>(key, false, FClassKey);
}

int TRAdminList_Search::CopyObject(int key) { return CopyAs(key, DataNow()); }

// ---- Loading

std::unique_ptr<TQvcRemoteProc> TRAdminList_Search::CreateGetNamesRPC() {
  return std::make_unique<TQvcRPC_GetSearchNames>(FConnection);
}

void TRAdminList_Search::HandleGetNamesReturn(TQvcRemoteProc& request) {
  const auto& names = dynamic_cast<TQvcRPC_GetSearchNames&>(request);
  TRDataMan* dm = GetDataMan();
  dm->HoldNotifications();
  struct Release {
    TRDataMan* DM;
    ~Release() { DM->ReleaseNotifications(); }
  } release{dm};
  // One moment for the whole load: thousands of searches would read the clock once each.
  TDataNowOnce now;
  FLoadNow = &now;
  struct Loaded {
    TDataNowOnce*& Now;
    ~Loaded() { Now = nullptr; }
  } loaded{FLoadNow};
  for (const TSearchName& row : names.Rows) {
    // A search held Locked is the user's copy: it keeps its values and stays Full.
    auto* s = dynamic_cast<TRAdminObj_Search*>(ReplyObject(row.Key));
    if (!s) continue;
    s->SetName(row.Name);
    s->DisplayName = row.DisplayName;
    s->SetOwner(row.OwnerKey == IntNull ? 0 : row.OwnerKey);
    s->SearchClass = row.ClassKey;
    s->SetObsoleteDate(row.ObsoleteDate, now);
  }
}

std::unique_ptr<TQvcRemoteProc> TRAdminList_Search::CreateGetFullRPC(bool) {
  return std::make_unique<TQvcRPC_GetFullSearch>(FConnection, FCurObj ? FCurObj->Key() : 0);
}

void TRAdminList_Search::HandleGetFullReturn(TQvcRemoteProc& request) {
  auto* full = dynamic_cast<TQvcRPC_GetFullSearch*>(&request);
  if (!full) AssertFailed("Wrong RPC, not TRPC_GetFullSearch");
  TRAdminObj_Search* s = FindTyped(full->Key);
  if (!s) return;
  if (!FCurObj || FCurObj->Key() != full->Key) {
    s->Full = false;
    return;
  }
  const TSearch& r = full->Reply;
  TRDataMan* dm = GetDataMan();
  dm->HoldNotifications();
  struct Release {
    TRDataMan* DM;
    ~Release() { DM->ReleaseNotifications(); }
  } release{dm};
  s->SetOwner(r.OwnerKey == IntNull ? 0 : r.OwnerKey);
  s->Available = r.Available;
  s->SetName(ReplyText(r.Name));
  s->DisplayName = ReplyText(r.DisplayName);
  s->Description = ReplyText(r.Description);
  s->Classification = r.Classification;
  s->SecurityGroup = r.SecurityGroup;
  s->SearchClass = static_cast<qint16>(r.ClassKey);  // the low 16 bits, signed
  s->ResultFact = r.ResultFact;
  s->IncludeObsolete = r.IncludeObsolete;
  s->ShowCount = r.ShowCount;
  s->SearchOperator = r.SearchOperator;
  s->MaxRows = r.MaxRows;
  s->UnlimitedResources = r.Unlimited;
  s->EffectiveDateSource = r.EffDateSource;
  s->AbsoluteDate = r.EffDate;
  s->LastModified = r.LastModified;
  s->LastModUser = r.LastModUser;
  s->Categories = EmptyIfNull(r.Categories);
  s->VersionStr = EmptyIfNull(r.Version);
  s->ClearGroups();
  full->ResetCursors();
  while (full->NextGroup()) {
    TRASGroup& g = *s->Group(s->AddGroup());  // its operator follows the search operator just read
    g.GroupNot = full->GroupNot();
    while (full->NextClause()) {
      TRASClause& c = *g.Clause(g.AddClause(full->ClauseFactKey()));
      c.Operator = full->ClauseOperator();
      c.Operand = ReplyText(full->ClauseOperand());
      c.Operand2 = ReplyText(full->ClauseOperand2());
      c.Parameter = full->ClauseParameter();
      while (full->NextBinRef()) c.AddBinRef(full->BinRefKey());
    }
  }
  s->SqlSelect = ReplyText(r.SqlSelect);
  s->SqlText = ReplyText(r.SqlRest);
  s->SqlExtra = ReplyText(r.SqlFurther);
  s->LastUpdate = r.LastUpdate;
  s->SetObsoleteDate(r.ObsoleteDate);
  s->PassThroughText = EmptyIfNull(r.FurtherText);
  s->Full = true;
}

// ---- The define at commit

bool TRAdminList_Search::DefineObjects() {
  TRDataMan* dm = GetDataMan();
  TQvcRPC_KVODefineSearch request(FConnection);
  First();
  TRAdminObject* o;
  while (Next(o)) {
    auto* s = dynamic_cast<TRAdminObj_Search*>(o);
    if (!s) continue;
    // The all-objects search of a class made in this session, whose name fact has no storage yet, names no
    // result fact.
    if (s->Created && dm->IsCreated(1, s->SearchClass) && dm->GetObjRefKey(1, s->SearchClass, 10023) == s->Key()) {
      QString table;
      dm->GetObjStrVal(2, dm->GetNameFact(s->SearchClass), 20018, table);
      if (table.isEmpty()) SetNull(s->Key(), 70007, true);
    }
    if (s->Name.isEmpty() || !(s->Modified || s->Created)) continue;
    TSearch row;
    row.Key = s->Key();
    row.ClassKey = s->SearchClass;
    row.SearchOperator = s->SearchOperator;
    row.Name = s->Name;
    row.DisplayName = s->DisplayName;
    row.Description = s->DescriptionNull() ? QString() : s->Description;
    row.Classification = s->Classification;
    row.OwnerKey = s->GetOwner();
    row.SecurityGroup = s->SecurityGroup;
    row.ResultFact = s->ResultFact;
    row.IncludeObsolete = s->IncludeObsolete;
    row.ShowCount = s->ShowCount;
    row.Available = s->Available;
    row.FurtherText = s->PassThroughText;
    row.MaxRows = s->MaxRows;
    row.Unlimited = s->UnlimitedResources;
    row.EffDateSource = s->EffectiveDateSource;
    row.EffDate = s->AbsoluteDate;
    row.Obsolete = s->Obsolete();
    row.LastModUser = s->LastModUser;
    row.LastModified = s->LastModified;
    row.Categories = s->Categories;
    row.Version = s->VersionStr;
    request.AddSearch(row);
    for (int g = 0; g < s->GroupCount(); ++g) {
      const TRASGroup& group = *s->Group(g);
      request.AddGroup(group.GroupNot);
      for (int i = 0; i < group.ClauseCount(); ++i) {
        const TRASClause& c = *group.Clause(i);
        request.AddClause(c.FactKey, c.Operator, c.Parameter, c.Operand, 0, c.Operand2);
        for (int binRef : c.BinRefs()) request.AddBinRef(binRef);
      }
    }
  }
  // A refused row fails the commit: the search stays as the user left it.
  if (request.SearchRows() == 0 && !request.Refused()) return true;
  request.Call();
  return request.Succeeded();
}
