#include "src/data/kinds/RAdminListValidation.h"

#include <algorithm>

#include "platform/vcl/Dialogs.h"
#include "src/comm/QvcValidationRPCs.h"

RTL_CLASS_IMPL(TRAdminList_Validation, TRAdminObjList)  // the table base has no class reference of its own

namespace {

using C = TRAdminObj_Validation;
using F = TRAdminValFact;
using R = TRValidationDataObj;
using attr::Null;
using attr::Set;
using attr::SetNull;
using namespace attr;  // the Read flags

constexpr int Name = 220001, DisplayName = 220002, Message = 220004, ClassRef = 220005, FileName = 220006,
              ValFacts = 220011, FactKey = 220013, FactText = 220014, Rows = 220015, RowKey = 220017,
              RowOperation = 220018, Value1 = 220019, Value5 = 220023, Categories = 220026;
constexpr int MaxNameLength = 40;
constexpr int FactNameCount = 5;  // FACTSTRING1 to FACTSTRING5

template <class T>
attr::Def<T> Rule(int id, quint8 kind, quint16 reads, Set set, Null null, SetNull rule) {
  attr::Def<T> d;
  d.Id = id, d.Kind = kind, d.Reads = reads, d.SetRule = set, d.NullTest = null, d.NullRule = rule;
  return d;
}

const attr::Table<C>& ValidationAttributes() {
  static const attr::Table<C> table = [] {
    using D = attr::Def<C>;
    D lastUpdate = Rule<C>(220007, ftDateTime, RStr | RDbl | DateText, Set::Now, Null::Double, SetNull::Accepted);
    lastUpdate.DblField = &C::LastUpdate;
    D obsoleteDate =
        Rule<C>(220008, ftDateTime, RStr | RDbl | DateText, Set::ObsoleteDate, Null::Double, SetNull::Accepted);
    obsoleteDate.ObsoleteDate = true;
    D factCount = Rule<C>(220012, ftInteger, RInt, Set::None, Null::Always, SetNull::None);
    factCount.Counter = [](const C& o) { return static_cast<int>(o.ValFacts.size()); };
    D rowCount = Rule<C>(220016, ftInteger, RInt, Set::None, Null::Always, SetNull::None);
    rowCount.Counter = [](const C& o) { return static_cast<int>(o.DataRows.size()); };
    D lastModified = Rule<C>(220024, ftDateTime, RStr | RDbl | DateText, Set::None, Null::Always, SetNull::None);
    lastModified.DblField = &C::LastModified;
    std::vector<D> defs = {
        TextAttr<C>(Name, ftText, RStr, Set::Name, Null::Text, SetNull::None, &C::Name, false),
        TextAttr<C>(DisplayName, ftText, RStr, Set::DisplayName, Null::Text, SetNull::None, &C::DisplayName, false),
        IntAttr<C>(220003, ftInteger, RInt, Set::Int, Null::Integer, SetNull::Zero, &C::MessageType, false),
        TextAttr<C>(Message, ftText, RStr | StrEmptyIfNull, Set::TextOrNull, Null::Text, SetNull::Flag, &C::Message,
                    false),
        IntAttr<C>(ClassRef, ftReference, RRef, Set::Int, Null::None, SetNull::Zero, &C::ValClassKey, false),
        TextAttr<C>(FileName, ftText, RStr | StrEmptyIfNull, Set::TextOrNull, Null::Text, SetNull::Flag, &C::FileName,
                    false),
        lastUpdate,
        obsoleteDate,
        IntAttr<C>(220009, ftInteger, RInt, Set::Int, Null::Integer, SetNull::Zero, &C::ExtraInt, false),
        TextAttr<C>(220010, ftText, 0, Set::Text, Null::Always, SetNull::Accepted, &C::ExtraText, false),
        Rule<C>(ValFacts, ftNone, 0, Set::None, Null::Always, SetNull::None),
        factCount,
        Rule<C>(FactKey, ftReference, 0, Set::None, Null::Always, SetNull::None),
        Rule<C>(FactText, ftText, 0, Set::None, Null::Always, SetNull::None),
        Rule<C>(Rows, ftNone, 0, Set::None, Null::Always, SetNull::None),
        rowCount,
        Rule<C>(RowKey, ftInteger, 0, Set::None, Null::Always, SetNull::None),
        Rule<C>(RowOperation, ftInteger, 0, Set::None, Null::Always, SetNull::None),
        lastModified,
        IntAttr<C>(220025, ftReference, RRef, Set::None, Null::Always, SetNull::None, &C::LastModUser, false),
        TextAttr<C>(Categories, ftText, RStr, Set::Text, Null::Text, SetNull::None, &C::Categories, false),
        TextAttr<C>(220027, ftText, RStr, Set::None, Null::Text, SetNull::None, &C::VersionStr, false),
        IntAttr<C>(220028, ftReference, RRef, Set::Int, Null::None, SetNull::Zero, &C::ObjectTypeKey, false)};
    for (int id = Value1; id <= Value5; ++id) defs.push_back(Rule<C>(id, ftText, 0, Set::None, Null::Always, SetNull::None));
    return attr::Table<C>(Name, std::move(defs));
  }();
  return table;
}

// The value facts' and the rows' tables serve the child getters; the child
// setters and null rules are the list's own.
attr::Table<F> FactAttributes() {
  return attr::Table<F>(
      FactKey, {IntAttr<F>(FactKey, ftReference, RRef, Set::None, Null::None, SetNull::None, &F::FactKey, false),
                TextAttr<F>(FactText, ftText, RStr, Set::None, Null::Text, SetNull::None, &F::Text, false)});
}

attr::Table<R> RowAttributes() {
  std::vector<attr::Def<R>> defs = {
      IntAttr<R>(RowKey, ftInteger, RInt, Set::None, Null::Integer, SetNull::None, &R::RowKey, false),
      IntAttr<R>(RowOperation, ftInteger, RInt, Set::None, Null::Integer, SetNull::None, &R::Operation, false)};
  for (int k = 0; k < R::ValueCount; ++k)
    defs.push_back(TextAttr<R>(Value1 + k, ftText, RStr, Set::None, Null::Text, SetNull::None, R::ValueFields[k], false));
  return attr::Table<R>(RowKey, std::move(defs));
}

bool IsFactId(int id) { return id == FactKey || id == FactText; }
bool IsRowId(int id) { return id >= RowKey && id <= Value5; }

}  // namespace

const kind::Policy& TRAdminList_Validation::KindPolicy() const {
  static const kind::Policy policy = [] {
    kind::Policy p;
    p.NameAttr = Name;
    p.LastUpdateAttr = 220007;
    p.Names = kind::NamesVsLocks::SkipLocked;
    p.NamesClearCreated = true;
    p.Empty = kind::EmptyDefine::Sent;
    p.ChildBase = 1;
    p.ChildGetOutside = vrNotSupported;
    return p;
  }();
  return policy;
}

const attr::Table<TRAdminObj_Validation>& TRAdminList_Validation::Attributes() const { return ValidationAttributes(); }

std::vector<const attr::ChildSetBase<TRAdminObj_Validation>*> TRAdminList_Validation::ChildSets() const {
  static const attr::ChildSet<C, F> facts(&C::ValFacts, FactAttributes());
  static const attr::ChildSet<C, R> rows(&C::DataRows, RowAttributes());
  return {&facts, &rows};
}

// ---- Values

int TRAdminList_Validation::CopyObject(int key) {
  const int copy = TRKindList::CopyObject(key);
  if (C* o = FindTyped(copy)) {
    o->ClearValFacts();
    o->ClearDataRows();
    o->FileName.clear();
  }
  return copy;
}

bool TRAdminList_Validation::SetObjVal(int key, int factKey, int intValue, const QString& strValue) {
  C* o = FindTyped(key);
  if (!o) return Fail(leNoObject);
  switch (factKey) {
    case Name:
    case DisplayName:
      if (strValue.size() > MaxNameLength) return Fail(leEmptyValue);
      break;
    case Message:
    case FileName: {
      QString& field = factKey == Message ? o->Message : o->FileName;
      const QString value = strValue.isEmpty() ? ResNull : strValue;
      if (strValue.isEmpty() ? !TRAdminObject::GetStringNull(field) : field != value) {
        field = value;
        SetModified(key);
      }
      return true;
    }
    case ClassRef:
      if (intValue == o->ValClassKey) return true;
      if (intValue == 0) return Fail(leFactNotSettable);
      break;
    case Categories:
      if (strValue.isEmpty()) {
        if (!o->Categories.trimmed().isEmpty()) {
          o->Categories.clear();
          SetModified(key);
        }
        return true;
      }
      break;
    default: break;
  }
  return TRKindList::SetObjVal(key, factKey, intValue, strValue);
}

bool TRAdminList_Validation::SetNull(int key, int factKey, bool isNull) {
  if (factKey != Categories) return TRKindList::SetNull(key, factKey, isNull);
  C* o = FindTyped(key);
  if (!o) return false;
  if (isNull) o->Categories.clear();
  return true;
}

quint8 TRAdminList_Validation::GetObjChildRefKey(int key, int factKey, int child, int& value) {
  const quint8 result = TRKindList::GetObjChildRefKey(key, factKey, child, value);
  if (result != vrOk && result != vrNull) value = IntNull;
  return result;
}

bool TRAdminList_Validation::SetChildObjVal(int key, int factKey, int child, int intValue, const QString& strValue) {
  C* o = FindTyped(key);
  if (!o || child < 1) return Fail(leNoObject);
  if (IsFactId(factKey)) {
    if (child > static_cast<int>(o->ValFacts.size())) return Fail(leFactNotSettable);
    TRAdminValFact* f = o->GetValFact(child);
    if (factKey == FactKey) {
      if (intValue == f->FactKey) return true;
      if (intValue == 0) return Fail(leFactNotSettable);
      f->FactKey = intValue;
    } else {
      if (f->Text == strValue) return true;
      f->Text = strValue;
    }
    SetModified(key);
    return true;
  }
  if (IsRowId(factKey)) {
    if (child > static_cast<int>(o->DataRows.size())) return Fail(leFactNotSettable);
    TRValidationDataObj* row = o->GetDataRow(child);
    if (factKey == RowKey) {
      if (row->RowKey == intValue) return true;
      row->SetRowKey(intValue);
    } else if (factKey == RowOperation) {
      if (row->Operation == intValue) return true;
      row->SetOperation(intValue);
    } else {
      const int k = factKey - Value1;
      if (row->Value(k) == strValue) return true;
      row->SetValue(k, strValue);
    }
    SetModified(key);
    return true;
  }
  return Fail(leFactNotSettable);
}

bool TRAdminList_Validation::IsChildNull(int key, int factKey, int child) {
  const C* o = FindTyped(key);
  if (!o || child < 1) return false;
  if (IsFactId(factKey)) {
    if (child > static_cast<int>(o->ValFacts.size())) return false;
    return factKey == FactText && TRAdminObject::GetStringNull(o->GetValFact(child)->Text);
  }
  if (IsRowId(factKey)) {
    if (child > static_cast<int>(o->DataRows.size())) return false;
    const TRValidationDataObj* row = o->GetDataRow(child);
    if (factKey == RowKey) return TRAdminObject::GetIntegerNull(row->RowKey);
    if (factKey == RowOperation) return TRAdminObject::GetIntegerNull(row->Operation);
    return TRAdminObject::GetStringNull(row->Value(factKey - Value1));
  }
  return true;
}

namespace {
// The null rules of the child values: a number becomes $80000000 or 0, a
// text empty or a single blank, each only when its state changes.
void NullNumber(int& value, bool isNull) {
  if (isNull && !TRAdminObject::GetIntegerNull(value)) value = IntNull;
  if (!isNull && TRAdminObject::GetIntegerNull(value)) value = 0;
}
void NullText(QString& value, bool isNull) {
  if (isNull && !TRAdminObject::GetStringNull(value)) value.clear();
  if (!isNull && TRAdminObject::GetStringNull(value)) value = QStringLiteral(" ");
}
}  // namespace

bool TRAdminList_Validation::SetChildNull(int key, int factKey, int child, bool isNull) {
  C* o = FindTyped(key);
  if (!o || child < 1) return false;
  if (IsFactId(factKey)) {
    if (child > static_cast<int>(o->ValFacts.size())) return false;
    TRAdminValFact* f = o->GetValFact(child);
    if (factKey == FactKey)
      NullNumber(f->FactKey, isNull);
    else
      NullText(f->Text, isNull);
    return true;
  }
  if (IsRowId(factKey)) {
    if (child > static_cast<int>(o->DataRows.size())) return false;
    TRValidationDataObj* row = o->GetDataRow(child);
    if (factKey == RowKey)
      NullNumber(row->RowKey, isNull);
    else if (factKey == RowOperation)
      NullNumber(row->Operation, isNull);
    else
      NullText(row->*TRValidationDataObj::ValueFields[factKey - Value1], isNull);
    return true;
  }
  return false;
}

int TRAdminList_Validation::AddChildObj(int key, int factKey) {
  C* o = FindTyped(key);
  if (!o || (factKey != ValFacts && factKey != Rows)) return -1;
  const int position = factKey == ValFacts ? o->AddValFact() : o->AddDataRow();
  SetModified(key);
  return position;
}

bool TRAdminList_Validation::DeleteChildObj(int key, int factKey, int index) {
  C* o = FindTyped(key);
  if (!o || index < 1) return false;
  if (factKey == ValFacts && index <= static_cast<int>(o->ValFacts.size())) {
    o->DeleteValFact(index);
  } else if (factKey == Rows && index <= static_cast<int>(o->DataRows.size())) {
    o->GetDataRow(index)->SetOperation(TRValidationDataObj::Delete);  // kept: positions do not shift
  } else {
    return false;
  }
  SetModified(key);
  return true;
}

bool TRAdminList_Validation::LoadFactsFromFile(int objKey) {
  C* o = objKey >= 1 ? FindTyped(objKey) : nullptr;
  if (!o) return false;
  QString error;
  if (!o->LoadFactsFromFile(error)) {
    MessageDlg(QStringLiteral("The value table could not be read from the file \"%1\": %2. The table is unchanged.")
                   .arg(o->FileName, error),
               mtError, {mbOK}, 0);
    return false;
  }
  SetModified(objKey);  // the table changed: the next commit sends it
  return true;
}

bool TRAdminList_Validation::LoadFactsFromLines(int objKey, const QStringList& lines) {
  C* o = objKey >= 1 ? FindTyped(objKey) : nullptr;
  if (!o) return false;
  o->LoadFactsFromLines(lines);
  SetModified(objKey);
  return true;
}

// ---- Loading

std::unique_ptr<TQvcRemoteProc> TRAdminList_Validation::CreateGetNamesRPC() {
  return std::make_unique<TQvcRPC_GetValidationNames>(FConnection);
}

void TRAdminList_Validation::HandleGetNamesReturn(TQvcRemoteProc& request) {
  auto& r = static_cast<TQvcRPC_GetValidationNames&>(request);
  for (int i = 0; i < r.Count; ++i)
    if (C* o = TakeNamesRow(r.GetKey(i), r.GetName(i), r.GetDisplayName(i), r.GetObsoleteDate(i))) {
      o->ValClassKey = r.GetClassKey(i);
      o->Full = false;
    }
}

std::unique_ptr<TQvcRemoteProc> TRAdminList_Validation::CreateGetFullRPC(bool) {
  return std::make_unique<TQvcRPC_GetFullValidation>(FConnection, FCurObj->Key());
}

namespace {
QString UnlessNullMarker(const QString& text) { return text == ResNull ? QString() : text; }
}  // namespace

void TRAdminList_Validation::HandleGetFullReturn(TQvcRemoteProc& request) {
  auto& r = static_cast<TQvcRPC_GetFullValidation&>(request);
  auto* o = static_cast<C*>(FCurObj);
  o->SetName(r.Name);
  o->DisplayName = r.DisplayName;
  o->ObjectTypeKey = r.ObjectTypeKey;
  o->MessageType = r.MessageType;
  o->ValClassKey = static_cast<qint16>(r.ClassKey);
  o->Message = r.Message;
  o->SetObsoleteDate(r.ObsoleteDate);
  o->LastUpdate = r.LastUpdate;
  o->ExtraInt = r.ExtraInt;
  o->ExtraText = r.ExtraText;
  o->LastModified = r.LastModified;
  o->LastModUser = r.LastModUser;
  o->Categories = UnlessNullMarker(r.Categories);
  o->VersionStr = UnlessNullMarker(r.VersionStr);

  // Value facts in the order of the number their name ends in, without gaps.
  o->ClearValFacts();
  for (int n = 1; n <= FactNameCount; ++n) {
    const QString wanted = QStringLiteral("FACTSTRING") + QString::number(n);
    for (int i = 0; i < r.FactCount; ++i)
      if (r.GetFactName(i).toUpper() == wanted) {
        TRAdminValFact* f = o->GetValFact(o->AddValFact());
        f->FactKey = r.GetFactKey(i);
        f->Text = r.GetFactName(i);
        break;
      }
  }

  // The whole value table; its rows stay as loaded, so a commit sends none of them.
  o->ClearDataRows();
  TQvcRPC_GetValidationData data(FConnection, o->Key());
  data.SetInput(0, {QString(), QString(), QString(), QString(), QString()});
  data.Call();
  if (data.Succeeded()) {
    o->DataRows.reserve(static_cast<size_t>(std::max(data.RowCount, 0)));
    for (int i = 0; i < data.RowCount; ++i) {
      TRValidationDataObj* row = o->GetDataRow(o->AddDataRow());
      row->SetRowKey(data.GetRowKey(i));
      for (int k = 0; k < TRValidationDataObj::ValueCount; ++k) row->SetValue(k, data.GetValue(i, k));
    }
  }
  o->SetObsolete(!TRAdminObject::GetDoubleNull(o->ObsoleteDate()) && o->ObsoleteDate() < NoObsoleteDate);
}

// ---- Define

bool TRAdminList_Validation::DefineData(const TRAdminObj_Validation& o) {
  const bool traced = QvgTrace()->IsTraced(Trace());
  for (int operation : {TRValidationDataObj::DeleteAll, TRValidationDataObj::Delete, TRValidationDataObj::Replace,
                        TRValidationDataObj::Insert}) {
    TQvcRPC_DefineValidationData request(FConnection, o.Key(), operation);
    const bool obsolete = operation == TRValidationDataObj::Delete || operation == TRValidationDataObj::DeleteAll;
    for (const auto& row : o.DataRows) {
      if (!row->Modified || row->Operation != operation) continue;
      // A row deleted before it was ever stored has nothing to delete on the server.
      if (operation == TRValidationDataObj::Delete && row->RowKey <= 0) continue;
      if (traced)
        QvgTrace()->WriteMsg(QString::asprintf("DefineObjects: adding data (row %d, obsolete %s) ", row->RowKey,
                                               obsolete ? "true" : "false") +
                                 QStringList{row->Value1, row->Value2, row->Value3, row->Value4, row->Value5}.join(
                                     QLatin1Char(',')),
                             Trace());
      request.AddDataRow(row->RowKey, row->Value1, row->Value2, row->Value3, row->Value4, row->Value5, obsolete);
      if (operation == TRValidationDataObj::DeleteAll) break;
    }
    if (request.RowCount() == 0) continue;
    request.Call();
    if (!request.Succeeded()) return false;
  }
  return true;
}

void TRAdminList_Validation::AfterCommit() {
  First();
  TRAdminObject* object;
  while (Next(object)) {
    if (object->ClassKey() != FClassKey) continue;
    auto& rows = static_cast<C*>(object)->DataRows;
    const auto sent = [](const auto& r) { return r->Modified && r->Operation != TRValidationDataObj::AsLoaded; };
    if (std::none_of(rows.begin(), rows.end(), sent)) continue;
    std::erase_if(rows, [](const auto& r) {
      return r->Modified && (r->Operation == TRValidationDataObj::Delete || r->Operation == TRValidationDataObj::DeleteAll);
    });
    for (const auto& r : rows) {
      r->Operation = TRValidationDataObj::AsLoaded;
      r->Modified = false;
    }
    object->Full = false;
  }
  TRKindList::AfterCommit();
}

bool TRAdminList_Validation::DefineObjects() {
  QvgTrace()->WriteMsg(QStringLiteral("DefineObjects: start"), Trace());
  const std::vector<C*> changed = ChangedObjects();
  // An older server takes no definitions: changed validations cannot be saved
  // there, and saying so beats reporting a commit that kept nothing of them.
  if (!changed.empty() && !TQvcRPC_DefineXValidation::ServerTakesDefinitions())
    throw Exception(QStringLiteral("The validation \"%1\" cannot be saved: the server takes validation definitions "
                                   "from version 7.00.00.00 on.")
                        .arg(changed.front()->Name));
  TQvcRPC_DefineXValidation request(FConnection);
  for (const C* o : changed) {
    QvgTrace()->WriteMsg(QString::asprintf("DefineObjects: adding object (key %d, name %s)", o->Key(),
                                           qUtf8Printable(o->Name)),
                         Trace());
    request.AddObjectRow(o->Key(), o->Name, o->DisplayName, o->MessageType, o->Message, o->ExtraInt, o->ValClassKey,
                         o->ObjectTypeKey, o->ExtraText, o->Obsolete(), o->LastModUser, o->LastModified,
                         o->Categories, o->VersionStr);
    for (int n = 1; n <= static_cast<int>(o->ValFacts.size()); ++n) {
      // The name goes by position, whatever the stored text.
      const QString factName = QStringLiteral("FACTSTRING") + QString::number(n);
      const int factKey = o->GetValFact(n)->FactKey;
      QvgTrace()->WriteMsg(
          QString::asprintf("DefineObjects: adding fact (key %d, name %s)", factKey, qUtf8Printable(factName)),
          Trace());
      request.AddFactRow(factKey, factName);
    }
  }
  // Every validation's value-table changes go first, changed definition or not.
  First();
  TRAdminObject* o;
  while (Next(o))
    if (o->ClassKey() == FClassKey && !DefineData(*static_cast<C*>(o))) return false;
  return SendDefine(request, request.ObjectCount());
}
