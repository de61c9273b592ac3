#include "src/data/kinds/RAdminListMap.h"

#include "platform/rtl/Exception.h"
#include "src/comm/QvcMapRPCs.h"
#include "src/data/RAttrTable.h"
#include "src/data/RDataMan.h"

RTL_CLASS_IMPL(TRAdminList_Map, TRAdminObjList)

#define MAP_TRACE(method) TraceScope traceScope_((method), Context())

namespace {
using M = TRAdminList_Map;

// Stores a different value; answers whether it changed.
template <class T>
bool Change(T& field, const T& value) {
  if (field == value) return false;
  field = value;
  return true;
}
QString EmptyIfNull(const QString& text) { return TRAdminObject::GetStringNull(text) ? QString() : text; }
}  // namespace

TRAdminMapField* TRAdminList_Map::FieldAt(int key, int child) const {
  const TRAdminObj_Map* m = FindTyped(key);
  return m ? m->Field(child) : nullptr;
}

int TRAdminList_Map::GetFactType(int factKey) {
  MAP_TRACE("GetFactType");
  switch (factKey) {
    case M::NameAttr: case M::DisplayNameAttr: case M::DescriptionAttr: case M::TextAttrAttr: case M::FieldHeaderAttr:
    case M::CategoriesAttr: case M::VersionAttr:
      return ftText;
    case M::ClassAttr: case M::KeyFieldAttr: case M::FieldFactAttr: case M::FieldLookupAttr: case M::LastModUserAttr:
      return ftReference;
    case M::HeaderAttr: return ftBoolean;
    case M::LastUpdateAttr: case M::ObsoleteDateAttr: case M::LastModifiedAttr: return ftDateTime;
    default: return factKey >= M::MapKeyAttr && factKey <= M::VersionAttr ? ftInteger : ftNone;
  }
}

// ---- Getters

quint8 TRAdminList_Map::GetObjStrVal(int key, int factKey, QString& value) {
  MAP_TRACE("GetObjStrVal");
  value.clear();
  const TRAdminObj_Map* m = FindTyped(key);
  if (!m) return vrNotSupported;
  switch (factKey) {
    case NameAttr: value = m->Name; break;
    case DisplayNameAttr: value = m->DisplayName; break;
    case HeaderAttr: value = m->Header ? QStringLiteral("TRUE") : QStringLiteral("FALSE"); break;
    case DescriptionAttr: value = m->DescriptionNull() ? QString() : m->Description; break;
    case LastUpdateAttr: return attr::DateTextOf(m->LastUpdate, value);
    case ObsoleteDateAttr: return attr::DateTextOf(m->ObsoleteDate(), value);
    case LastModifiedAttr: return attr::DateTextOf(m->LastModified, value);
    case FieldHeaderAttr: return vrNotSupported;
    case CategoriesAttr: value = m->Categories; break;
    case VersionAttr: value = m->VersionStr; break;
    default: return vrUnknownFact;
  }
  return vrOk;
}

quint8 TRAdminList_Map::GetObjIntVal(int key, int factKey, int& value) {
  MAP_TRACE("GetObjIntVal");
  value = 0;
  const TRAdminObj_Map* m = FindTyped(key);
  if (!m) return vrNotSupported;
  switch (factKey) {
    case MapKeyAttr: value = m->Key(); break;
    case ClassAttr: value = m->MapClass; break;  // the Interface Design Tool's export maps read it as a number
    case HeaderAttr: value = m->Header ? 1 : 0; break;
    case FormatAttr: value = m->FileFormat; break;
    case IntAttrAttr: value = m->IntAttr; break;
    case FieldCountAttr: value = m->FieldCount(); break;
    default: return vrUnknownFact;
  }
  return vrOk;
}

quint8 TRAdminList_Map::GetObjDblVal(int key, int factKey, double& value) {
  MAP_TRACE("GetObjDblVal");
  value = 0;
  const TRAdminObj_Map* m = FindTyped(key);
  if (!m) return vrNotSupported;
  switch (factKey) {
    case LastUpdateAttr: value = m->LastUpdate; break;
    case ObsoleteDateAttr: value = m->ObsoleteDate(); break;
    case LastModifiedAttr: value = m->LastModified; break;
    default: return vrUnknownFact;
  }
  return vrOk;
}

quint8 TRAdminList_Map::GetObjRefKey(int key, int factKey, int& value) {
  MAP_TRACE("GetObjRefKey");
  value = 0;
  const TRAdminObj_Map* m = FindTyped(key);
  if (!m) return vrNotSupported;
  switch (factKey) {
    case ClassAttr: value = m->MapClass; break;
    case KeyFieldAttr: value = m->KeyField; break;
    case LastModUserAttr: value = m->LastModUser; break;
    case FieldFactAttr:
    case FieldLookupAttr: break;  // a field's, read with its index
    default: return vrUnknownFact;
  }
  return vrOk;
}

quint8 TRAdminList_Map::GetObjChildStrVal(int key, int factKey, int child, QString& value) {
  MAP_TRACE("GetObjChildStrVal");
  value.clear();
  const TRAdminMapField* f = FieldAt(key, child);
  if (!f) return vrNotSupported;
  if (factKey != FieldHeaderAttr) return vrUnknownFact;
  value = f->HeaderText;
  return vrOk;
}

quint8 TRAdminList_Map::GetObjChildIntVal(int key, int factKey, int child, int& value) {
  MAP_TRACE("GetObjChildIntVal");
  value = 0;
  const TRAdminMapField* f = FieldAt(key, child);
  if (!f) return vrNotSupported;
  switch (factKey) {
    case FieldPositionAttr: value = child; break;
    case FieldWidthAttr: value = f->Width; break;
    default: return vrUnknownFact;
  }
  return vrOk;
}

quint8 TRAdminList_Map::GetObjChildDblVal(int key, int, int child, double& value) {
  MAP_TRACE("GetObjChildDblVal");
  value = 0;
  return FieldAt(key, child) ? vrUnknownFact : vrNotSupported;
}

quint8 TRAdminList_Map::GetObjChildRefKey(int key, int factKey, int child, int& value) {
  MAP_TRACE("GetObjChildRefKey");
  value = IntNull;
  const TRAdminMapField* f = FieldAt(key, child);
  if (!f) return vrNotSupported;
  switch (factKey) {
    case FieldFactAttr: value = f->Fact; break;
    case FieldLookupAttr: value = f->RefLookup; break;
    default: return vrUnknownFact;
  }
  return vrOk;
}

void TRAdminList_Map::GetObjectName(int key, QString& name) {
  MAP_TRACE("GetObjectName");
  name = GetStr(key, NameAttr);
}

double TRAdminList_Map::GetObjectLastUpdate(int key) {
  MAP_TRACE("GetObjectLastUpdate");
  return GetDbl(key, LastUpdateAttr);
}

// ---- Setters

bool TRAdminList_Map::SetObjVal(int key, int factKey, int intValue, const QString& strValue) {
  MAP_TRACE("SetObjVal");
  TRAdminObj_Map* m = FindTyped(key);
  if (!m) return Fail(leNoObject);
  bool changed = false;
  switch (factKey) {
    case NameAttr:
      if (strValue.isEmpty()) return Fail(leEmptyValue);
      if (strValue == m->Name) return true;
      if (!IsNameUnique(key, strValue)) return Fail(leNameNotUnique);
      m->SetName(strValue);
      changed = true;
      break;
    case DisplayNameAttr:
      if (strValue.isEmpty()) return Fail(leEmptyValue);
      m->DisplayName = strValue;
      changed = true;  // also when equal
      break;
    case ClassAttr:
      if (intValue == 0) return Fail(leFactNotSettable);
      changed = Change(m->MapClass, intValue);
      break;
    case HeaderAttr: changed = Change(m->Header, intValue != 0); break;
    case FormatAttr: changed = Change(m->FileFormat, intValue); break;
    case KeyFieldAttr: changed = Change(m->KeyField, intValue); break;
    case IntAttrAttr: changed = Change(m->IntAttr, intValue); break;
    case DescriptionAttr: changed = Change(m->Description, strValue); break;
    case TextAttrAttr: changed = Change(m->TextAttr, strValue); break;
    case CategoriesAttr: changed = Change(m->Categories, strValue); break;
    case VersionAttr: changed = Change(m->VersionStr, strValue); break;
    case LastUpdateAttr:
      m->LastUpdate = DataNow();
      changed = true;
      break;
    case ObsoleteDateAttr: {
      const double date = attr::TextToDate(strValue);
      if (date != m->ObsoleteDate()) {
        m->SetObsoleteDate(date);
        changed = true;
      }
      break;
    }
    default: return Fail(leFactNotSettable);
  }
  if (changed) Modify(key);
  return true;
}

bool TRAdminList_Map::SetChildObjVal(int key, int factKey, int child, int intValue, const QString& strValue) {
  MAP_TRACE("SetChildObjVal");
  TRAdminMapField* f = FieldAt(key, child);
  if (!f) return Fail(leNoObject);
  bool changed = false;
  switch (factKey) {
    case FieldPositionAttr: return true;  // the position is the field's place in the list
    case FieldWidthAttr:
      f->Width = intValue;
      changed = true;
      break;
    case FieldHeaderAttr: changed = Change(f->HeaderText, strValue); break;
    case FieldFactAttr: changed = Change(f->Fact, intValue); break;
    case FieldLookupAttr: changed = Change(f->RefLookup, intValue); break;
    default: return Fail(leFactNotSettable);
  }
  if (changed) Modify(key);
  return true;
}

bool TRAdminList_Map::SetChildDblVal(int, int, int, double) {
  MAP_TRACE("SetChildDblVal");
  return true;
}

// ---- Null states

bool TRAdminList_Map::IsNull(int key, int factKey) {
  MAP_TRACE("IsNull");
  if (!FindTyped(key)) return false;
  switch (factKey) {
    case NameAttr: case DisplayNameAttr: case DescriptionAttr: case TextAttrAttr: case CategoriesAttr: case VersionAttr:
      return TRAdminObject::GetStringNull(GetStr(key, factKey));
    case ClassAttr: case HeaderAttr: case FormatAttr: case KeyFieldAttr: case IntAttrAttr: case FieldCountAttr:
      return TRAdminObject::GetIntegerNull(GetInt(key, factKey));
    case LastUpdateAttr: case ObsoleteDateAttr:
      return TRAdminObject::GetDoubleNull(GetDbl(key, factKey));
    default: return true;
  }
}

// Only the categories can be nulled. Answers whether it was done (callers
// such as the default category's merge take false for a failed write).
bool TRAdminList_Map::SetNull(int key, int factKey, bool isNull) {
  MAP_TRACE("SetNull");
  TRAdminObj_Map* m = FindTyped(key);
  if (!m || factKey != CategoriesAttr) return false;
  if (TRAdminObject::GetStringNull(m->Categories) != isNull) {
    TRAdminObject::SetStringNull(m->Categories, isNull);
    Modify(key);
  }
  return true;
}

bool TRAdminList_Map::IsChildNull(int key, int factKey, int child) {
  MAP_TRACE("IsChildNull");
  const TRAdminObj_Map* m = FindTyped(key);
  if (!m) return true;
  switch (factKey) {
    case FieldWidthAttr: return TRAdminObject::GetIntegerNull(GetChildInt(key, factKey, child));
    case FieldHeaderAttr: return TRAdminObject::GetStringNull(GetChildStr(key, factKey, child));
    case FieldFactAttr:
    case FieldLookupAttr: return TRAdminObject::GetIntegerNull(GetChildRef(key, factKey, child));
    default: return false;
  }
}

bool TRAdminList_Map::ValidateChanges(int) {
  MAP_TRACE("ValidateChanges");
  return true;
}

// ---- Field operations

int TRAdminList_Map::AddMapField(int key) {
  MAP_TRACE("AddMapField");
  TRAdminObj_Map* m = FindTyped(key);
  if (!m) return -1;
  const int index = m->AddField();
  Modify(key);
  return index;
}

bool TRAdminList_Map::MoveChildObj(int key, int from, int to) {
  MAP_TRACE("MoveChildObj");
  TRAdminObj_Map* m = key >= 1 ? FindTyped(key) : nullptr;
  if (!m) return false;
  const int count = m->FieldCount();
  // A position outside the fields would move past the list.
  if (from < 1 || from > count || to < 1 || to > count) return false;
  int& k = m->KeyField;
  if (k == from) k = to;
  else if (to <= k && k < from) ++k;
  else if (from < k && k <= to) --k;
  auto field = std::move(m->Fields[static_cast<size_t>(from - 1)]);
  m->Fields.erase(m->Fields.begin() + (from - 1));
  m->Fields.insert(m->Fields.begin() + (to - 1), std::move(field));
  Modify(key);
  return true;
}

bool TRAdminList_Map::DeleteChildObj(int key, int position) {
  MAP_TRACE("DeleteChildObj");
  TRAdminObj_Map* m = key >= 1 ? FindTyped(key) : nullptr;
  if (!m || m->FieldCount() <= 1) return false;
  if (position < 1 || position > m->FieldCount()) return false;  // nothing there to delete
  if (m->KeyField == position) m->KeyField = TRAdminObj_Map::KeyFieldUnpicked;
  else if (position < m->KeyField) --m->KeyField;
  m->Fields.erase(m->Fields.begin() + (position - 1));
  Modify(key);
  return true;
}

// ---- Objects

int TRAdminList_Map::CreateExistingObject(int key) {
  MAP_TRACE("CreateExistingObject");
  return GetOrCreateObject(key)->Key();
}

int TRAdminList_Map::CopyObject(int key) {
  MAP_TRACE("CopyObject");
  return CopyAs(key, DataNow());
}

void TRAdminList_Map::Cancel() {
  MAP_TRACE("Cancel");
  TRAdminObjList::Cancel();
}

int TRAdminList_Map::SetModalObject(int key) {
  MAP_TRACE("SetModalObject");
  return TRAdminObjList::SetModalObject(key);
}

void TRAdminList_Map::ModalAccept() {
  MAP_TRACE("ModalAccept");
  TRAdminObjList::ModalAccept();
}

void TRAdminList_Map::ModalCancel() {
  MAP_TRACE("ModalCancel");
  TRAdminObjList::ModalCancel();
}

TRAdminObject* TRAdminList_Map::CreateNewObject() {
  MAP_TRACE("CreateNewObject");
  auto map = std::make_unique<TRAdminObj_Map>(FNewObjKey, true, FClassKey);
  map->SetObsoleteDate(NoObsoleteDate);  // a new map is current
  PutObject(FNewObjKey, std::move(map));
  return FindObject(FNewObjKey);
}

TRAdminObject* TRAdminList_Map::GetOrCreateObject(int key) {
  MAP_TRACE("GetOrCreateObject");
  if (TRAdminObject* o = FindObject(key)) {
    o->Full = false;
    return o;
  }
  const TDateTime now = FLoadNow ? (*FLoadNow)() : DataNow();
  PutObject(key, std::make_unique<TRAdminObj_Map>(key, false, FClassKey, now));
  return FindObject(key);
}

std::unique_ptr<TRAdminObject> TRAdminList_Map::CreateObjectInstance(int key) {
  MAP_TRACE("CreateObjectInstance");
  return std::make_unique<TRAdminObj_Map>(key, false, FClassKey);
}

// ---- Loading

bool TRAdminList_Map::GetAllFull() {
  MAP_TRACE("GetAllFull");
  if (Busy()) return true;
  if (!TRAdminObjList::GetAllFull()) return false;
  std::vector<int> keys;
  First();
  TRAdminObject* o;
  while (Next(o)) keys.push_back(o->Key());
  try {
    for (int key : keys) GetFullObject(key, false);
  } catch (const EAbort&) {
    return false;  // the request reported nothing; the map stays not Full
  }
  return true;
}

std::unique_ptr<TQvcRemoteProc> TRAdminList_Map::CreateGetNamesRPC() {
  MAP_TRACE("CreateGetNamesRPC");
  return std::make_unique<TQvcRPC_GetMapNames>(FConnection);
}

void TRAdminList_Map::HandleGetNamesReturn(TQvcRemoteProc& request) {
  MAP_TRACE("HandleGetNamesReturn");
  auto& r = static_cast<TQvcRPC_GetMapNames&>(request);
  // One moment for the whole load: the clock costs more than making a map.
  TDataNowOnce now;
  FLoadNow = &now;
  struct Loaded {
    TDataNowOnce*& Now;
    ~Loaded() { Now = nullptr; }
  } loaded{FLoadNow};
  for (int i = 0; i < r.Count; ++i) {
    // A map held Locked is the user's copy: it keeps its values.
    auto* m = dynamic_cast<TRAdminObj_Map*>(ReplyObject(r.MapKey(i)));
    if (!m) continue;
    m->SetName(r.MapName(i));
    m->DisplayName = r.MapDisplayName(i);
    m->SetObsoleteDate(r.MapObsoleteDate(i), now);
    m->MapClass = r.MapClass(i);
    m->Created = false;
    m->Full = false;
  }
}

std::unique_ptr<TQvcRemoteProc> TRAdminList_Map::CreateGetFullRPC(bool) {
  MAP_TRACE("CreateGetFullRPC");
  return std::make_unique<TQvcRPC_GetFullMap>(FConnection, FCurObj ? FCurObj->Key() : 0);
}

void TRAdminList_Map::HandleGetFullReturn(TQvcRemoteProc& request) {
  MAP_TRACE("HandleGetFullReturn");
  auto& r = static_cast<TQvcRPC_GetFullMap&>(request);
  auto* m = dynamic_cast<TRAdminObj_Map*>(FCurObj);
  if (!m) return;
  m->SetName(r.Name);
  m->DisplayName = r.DisplayName;
  m->Description = r.Description;
  m->MapClass = r.MapClass;
  m->Header = r.HasHeader();
  m->FileFormat = r.Format;
  m->KeyField = r.KeyField;
  m->IntAttr = r.IntAttr;
  m->TextAttr = r.TextAttr;
  m->SetObsoleteDate(r.ObsoleteDate);
  m->LastUpdate = r.LastUpdate;
  m->LastModified = r.LastModified;
  m->LastModUser = r.LastModUser;
  m->Categories = EmptyIfNull(r.Categories);
  m->VersionStr = EmptyIfNull(r.VersionStr);
  m->ClearFields();
  r.FirstField();
  while (r.NextField()) {
    TRAdminMapField& f = *m->Field(m->AddField());
    f.HeaderText = r.FieldHeaderText();
    f.Width = r.FieldWidth();
    f.Fact = r.FieldFact();
    f.RefLookup = r.FieldRefLookup();
  }
  // Any obsolete date counts, a future one too.
  m->SetObsolete(!TRAdminObject::GetDoubleNull(r.ObsoleteDate) && r.ObsoleteDate < NoObsoleteDate);
}

// ---- The define at commit

bool TRAdminList_Map::DefineObjects() {
  MAP_TRACE("DefineObjects");
  TQvcRPC_DefineMap request(FConnection);
  First();
  TRAdminObject* o;
  while (Next(o)) {
    auto* m = dynamic_cast<TRAdminObj_Map*>(o);
    if (!m || !(m->Created || m->Modified)) continue;
    if (m->KeyField < 0) m->KeyField = TRAdminObj_Map::NoKeyField;  // updating without a key field: none
    request.AddMap(m->Key(), m->Name, m->DisplayName, m->MapClass, m->Header, m->FileFormat, m->KeyField, m->IntAttr,
                   m->Description, m->TextAttr, m->Obsolete(), m->Categories, m->VersionStr);
    for (int i = 0; i < m->FieldCount(); ++i) {
      const TRAdminMapField& f = *m->Field(i);
      request.AddField(i + 1, f.Width, f.HeaderText, f.Fact, f.RefLookup);
    }
  }
  request.Call();
  return request.Succeeded();
}
