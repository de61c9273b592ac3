#include "src/comp/RConfigObjSet.h"

#include <QCollator>
#include <QDateTime>
#include <QLocale>
#include <algorithm>
#include <cstring>
#include <map>
#include <optional>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/TypedText.h"
#include "src/comp/QvvDateTimePicker.h"
#include "src/data/RDataMan.h"
#include "src/data/kinds/RAdminObjFactBased.h"
#include "src/shared/global/QvgException.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgMsgFunctions.h"
#include "src/shared/global/QvgNQW.h"

RTL_CLASS_IMPL(TRPasswordField, TStringField)
RTL_CLASS_IMPL(TRDateTimeField, TDateTimeField)
RTL_CLASS_IMPL(TRConfigObjSet, TDataSet)

namespace {

enum : int {
  ClassOfClasses = 1, ClassOfFacts = 2,
  // class definition
  ClassTypeFactAttr = 10008, ClassAssocA = 10012, ClassAssocB = 10013,
  // fact definition
  FactNameAttr = 20001, FactTypeAttr = 20003, FactInitialState = 20004, FactDerivation = 20005, FactRefClass = 20010,
  FactAttributes = 20027, FactObjectType = 20044,
  // initial states and derivations
  StateReadOnly = 1, StateMandatory = 32, DerivationNone = 1, DerivationLookup = 5, DerivationIndicator = 7,
  DerivationSoundex = 8, DerivationSubset = 9
};

TFieldType FieldTypeOf(TFactFieldType type) {
  switch (type) {
    case TFactFieldType::String: return TFieldType::String;
    case TFactFieldType::Integer: return TFieldType::Integer;
    case TFactFieldType::Boolean: return TFieldType::Boolean;
    case TFactFieldType::Float: return TFieldType::Float;
    case TFactFieldType::Currency: return TFieldType::Currency;
    case TFactFieldType::DateTime: return TFieldType::DateTime;
    case TFactFieldType::Memo: return TFieldType::Memo;
    case TFactFieldType::Graphic: return TFieldType::Graphic;
    default: return TFieldType::Unknown;
  }
}

template <typename T>
T Take(const QByteArray& buffer) {
  T value{};
  std::memcpy(&value, buffer.constData(), std::min<size_t>(sizeof value, static_cast<size_t>(buffer.size())));
  return value;
}

template <typename T>
QByteArray Put(T value) {
  QByteArray buffer(sizeof value, Qt::Uninitialized);
  std::memcpy(buffer.data(), &value, sizeof value);
  return buffer;
}

QString ZeroText(const QByteArray& buffer) {
  const qsizetype end = buffer.indexOf('\0');
  return QString::fromUtf8(end < 0 ? buffer : buffer.left(end));
}

// A field buffer (the data manager's layout) as the field's value.
QVariant FromBuffer(TFieldType type, const QByteArray& buffer) {
  if (buffer.isEmpty()) return {};
  switch (type) {
    case TFieldType::Integer: return Take<qint32>(buffer);
    case TFieldType::Boolean: return Take<qint16>(buffer) != 0;
    case TFieldType::Float: case TFieldType::Currency: return Take<double>(buffer);
    case TFieldType::DateTime: return rtl::WallClockDateTime(FromTimeStampMs(Take<double>(buffer)));
    case TFieldType::Graphic: return buffer;
    default: return ZeroText(buffer);
  }
}

// The field's value as a field buffer; nullopt for no value.
std::optional<QByteArray> ToBuffer(TFieldType type, const QVariant& value) {
  if (value.isNull()) return std::nullopt;
  switch (type) {
    case TFieldType::Integer: return Put<qint32>(value.toInt());
    case TFieldType::Boolean: return Put<qint16>(value.toBool() ? 1 : 0);
    case TFieldType::Float: case TFieldType::Currency: return Put<double>(value.toDouble());
    case TFieldType::DateTime: return Put<double>(ToTimeStampMs(rtl::FromQDateTime(value.toDateTime())));
    case TFieldType::Graphic: return value.toByteArray();
    default: {
      const QString text = value.toString();
      if (text.isEmpty()) return std::nullopt;  // an empty text is no value
      return text.toUtf8() + '\0';
    }
  }
}

}  // namespace

QString TRPasswordField::GetText(bool displayText) const {
  if (!displayText) return TStringField::GetText(false);
  return IsNull() ? QString() : QStringLiteral("********");
}

QString TRDateTimeField::ShownText(const QDateTime& value) const {
  const QLocale locale;
  return locale.toString(value, ShortDateFormat(locale) + QLatin1Char(' ') + locale.timeFormat(QLocale::ShortFormat));
}

// What is typed is read as every date field reads it (rtl::ReadDateTimeText): the locale's order, one or
// two digits for day and month, a two-digit year by the cut-off.
QVariant TRDateTimeField::Convert(const QVariant& value) const { return TDateTimeField::Convert(value); }

TRConfigObjSet::TRConfigObjSet() = default;

TRConfigObjSet::~TRConfigObjSet() { Close(); }

void TRConfigObjSet::setList(bool classCreated, bool classModified, bool skipNamesLoad, int classKey) {
  FClassCreated = classCreated;
  FClassModified = classModified;
  FSkipNamesLoad = skipNamesLoad;
  FClassKey = classKey;
}

void TRConfigObjSet::SetKeyColumn(bool visible) {
  if (visible) KeyFieldName = QStringLiteral("ObjKey");
  FKeyColumnVisible = visible;
  KeyPrefix.clear();
}

// ---------------------------------------------------------------- fields

std::unique_ptr<TField> TRConfigObjSet::MakeFactField(int fact, const QString& name) {
  TRDataMan* dm = GetDataMan();
  const TFieldType type = FieldTypeOf(dm->GetFactFieldType(fact));
  if (type == TFieldType::Unknown) throw EDatabaseError(QStringLiteral("Field '%1' is of an unknown type").arg(name));
  std::unique_ptr<TField> field;
  if (type == TFieldType::String && (dm->GetObjIntVal(ClassOfFacts, fact, FactAttributes) & PasswordAttributeBit))
    field = std::make_unique<TRPasswordField>(name);
  else if (type == TFieldType::DateTime)
    field = std::make_unique<TRDateTimeField>(name);
  else
    field = CreateField({name, type, false});
  if (auto* text = dynamic_cast<TStringField*>(field.get()); text && type == TFieldType::String)
    text->Size = dm->GetFactFieldSize(fact);
  const int state = dm->GetObjIntVal(ClassOfFacts, fact, FactInitialState);
  const int derivation = dm->GetObjIntVal(ClassOfFacts, fact, FactDerivation);
  field->Required = (state & StateMandatory) && derivation == DerivationNone;
  const int assocA = dm->GetObjRefKey(ClassOfClasses, FClassKey, ClassAssocA);
  const int assocB = dm->GetObjRefKey(ClassOfClasses, FClassKey, ClassAssocB);
  if (((state & StateReadOnly) && fact != assocA && fact != assocB) || type == TFieldType::Memo)
    field->SetReadOnly(true);
  field->Tag = fact;
  if (FShowTypeLabels) {
    const int objectType = dm->GetObjRefKey(ClassOfFacts, fact, FactObjectType);
    if (objectType > 0) {
      const int typeFact = dm->GetObjRefKey(ClassOfClasses, FClassKey, ClassTypeFactAttr);
      const int typeClass = typeFact > 0 ? dm->GetObjRefKey(ClassOfFacts, typeFact, FactRefClass) : 0;
      QString typeName;
      if (typeClass > 0) dm->GetObjectName(typeClass, objectType, typeName);
      field->SetDisplayLabel(name + QStringLiteral(" [") + typeName + QLatin1Char(']'));
    }
  }
  return field;
}

// The key column, then the facts in name order with the name fact second.
void TRConfigObjSet::BuildFields() {
  TRDataMan* dm = GetDataMan();
  auto hook = [this](TField* field) {
    field->OnSetText = [this](TField* f, const QString& text) { SetText(f, text); };
    if (OnFieldCreated) OnFieldCreated(field);
  };
  if (FKeyColumnVisible) {
    auto key = std::make_unique<TStringField>(KeyFieldName);
    key->SetReadOnly(true);
    key->Tag = KeyColumnTag;
    hook(AddField(std::move(key)));
  }
  // Facts by name, case-insensitive, as a sorted text list orders them.
  std::vector<std::pair<QString, int>> facts;
  int cursor = 0, fact = 0;
  dm->FactIterInit(FClassKey, cursor);
  while (dm->FactIterNext(FClassKey, cursor, fact)) {
    if (dm->ObjNotFound(ClassOfFacts, fact) || dm->IsObsolete(ClassOfFacts, fact)) continue;
    const int type = dm->GetFactType(FClassKey, fact);
    if (type == ftKeyword || type == ftExpression || type == ftReferenceSubset) continue;
    const int derivation = dm->GetObjIntVal(ClassOfFacts, fact, FactDerivation);
    if (derivation == DerivationIndicator || derivation == DerivationSoundex || derivation == DerivationSubset) continue;
    if (type == ftReference) {
      const int refClass = dm->GetObjRefKey(ClassOfFacts, fact, FactRefClass);
      if (!dm->IsClassStatic(refClass) && !dm->IsClassAdminStatic(refClass)) continue;
    }
    QString name;
    dm->GetObjStrVal(ClassOfFacts, fact, FactNameAttr, name);
    facts.emplace_back(name, fact);
  }
  std::stable_sort(facts.begin(), facts.end(), [](const auto& a, const auto& b) {
    return a.first.compare(b.first, Qt::CaseInsensitive) < 0;
  });
  const int nameFact = dm->GetNameFact(FClassKey);
  const auto named = std::find_if(facts.begin(), facts.end(), [&](const auto& f) { return f.second == nameFact; });
  if (named != facts.end()) std::rotate(facts.begin(), named, named + 1);
  for (const auto& [name, key] : facts) {
    try {
      hook(AddField(MakeFactField(key, name)));
    } catch (const Exception& e) {
      // A column that cannot be made is reported; the others are made.
      qvShowException(EQvgException(e.Message(), 0));
    }
  }
}

void TRConfigObjSet::SetText(TField* field, const QString& text) {
  // A refused text leaves the stored value as it was.
  if (OnBeforeSetText) OnBeforeSetText(field, text);
  // A character the wire cannot carry would be stored as another: refused naming the column, and in a
  // password's column without naming the character (the refusal may be written to the log).
  if (const QString why =
          TQvgNQW::UncarriedRefusal(text, field->DisplayLabel(), dynamic_cast<TRPasswordField*>(field) != nullptr);
      !why.isEmpty())
    throw EQvgException(why, MsgNoReadyText);
  // A text the field cannot take (no number, too long) is the user's to correct: said as it is.
  try {
    field->SetAsString(text);
  } catch (const EConvertError& e) {
    throw EQvgException(e.Message(), MsgNoReadyText);
  }
  if (OnAfterSetText) OnAfterSetText(field);
}

// ------------------------------------------------------------------ records

void TRConfigObjSet::InternalOpen() {
  FNewObjKey = 0;
  FCurRec = -1;
  BuildFields();
  FRecords = std::make_unique<std::vector<TRDBObj>>();
  TRDataMan* dm = GetDataMan();
  if (FClassCreated) {
    if (dm->GetNextObjKey(FClassKey) != 0) {
      int key = 0;
      dm->ObjIterInit(FClassKey, key);
      while (dm->ObjIterNext(FClassKey, key)) AddObj(key);
    } else {
      AddObj(0);
    }
  } else if (FClassModified) {
    int key = 0;
    dm->ObjIterInit(FClassKey, key);
    while (dm->ObjIterNext(FClassKey, key)) AddObj(key);
  } else {
    LoadRecords(false);
  }
}

void TRConfigObjSet::LoadRecords(bool refresh) {
  TRDataMan* dm = GetDataMan();
  if (!FSkipNamesLoad && !FClassCreated) {
    if (refresh) dm->RefreshNames(FClassKey);
    else dm->GetNames(FClassKey);
  }
  int key = 0;
  dm->ObjIterInit(FClassKey, key);
  while (dm->ObjIterNext(FClassKey, key))
    if (!dm->ObjNotFound(FClassKey, key)) AddObj(key);
  if (FRecords->empty()) AddObj(0);
  if (FCurRec >= static_cast<int>(FRecords->size())) FCurRec = static_cast<int>(FRecords->size());
}

void TRConfigObjSet::ReloadRecords() {
  FRecords->clear();
  FIndexOf.clear();
  LoadRecords(true);
}

void TRConfigObjSet::InternalRefresh() { ReloadRecords(); }

void TRConfigObjSet::InternalClose() {
  FRecords.reset();
  FIndexOf.clear();
  FCurRec = -1;
  if (OnCursorClosed) OnCursorClosed(this);
}

void TRConfigObjSet::AddObj(int key) {
  if (!FRecords) return;
  if (key != 0 && FIndexOf.contains(key)) return;
  TRDBObj record;
  if (key != 0) {
    record.Bookmark = record.ObjKey = key;
    record.ClassKey = FClassKey;
  }
  FIndexOf.insert(key, static_cast<int>(FRecords->size()));
  FRecords->push_back(record);
}

void TRConfigObjSet::RemoveRecord(int index) {
  FRecords->erase(FRecords->begin() + index);
  Reindex();
}

void TRConfigObjSet::Reindex() {
  FIndexOf.clear();
  for (int i = 0; i < static_cast<int>(FRecords->size()); ++i) FIndexOf.insert((*FRecords)[i].Bookmark, i);
}

int TRConfigObjSet::RecordObjKey(int index) const {
  return FRecords && index >= 0 && index < static_cast<int>(FRecords->size()) ? (*FRecords)[index].ObjKey : 0;
}

TGetResult TRConfigObjSet::GetRecord(TRecordBuffer* buffer, TGetMode mode, bool doCheck) {
  const int count = GetRecordCount();
  if (count == 0) return grEOF;
  switch (mode) {
    case gmCurrent:
      if (FCurRec < 0 || FCurRec >= count) {
        if (doCheck) throw EDatabaseError(QStringLiteral("No Records"));
        return grError;
      }
      break;
    case gmNext:
      if (FCurRec >= count - 1) return grEOF;
      ++FCurRec;
      break;
    case gmPrior:
      if (FCurRec <= 0) return grBOF;
      FCurRec = std::min(FCurRec, count) - 1;
      break;
  }
  *static_cast<TRDBObj*>(buffer) = (*FRecords)[FCurRec];
  buffer->BookmarkFlag = bfCurrent;
  return grOK;
}

void TRConfigObjSet::InternalInitRecord(TRecordBuffer* buffer) {
  auto* record = static_cast<TRDBObj*>(buffer);
  *record = TRDBObj();
  if (FNewObjKey != 0) {
    record->ObjKey = record->Bookmark = FNewObjKey;
    record->ClassKey = FClassKey;
  }
}

void TRConfigObjSet::InternalLast() {
  // While a record is being added its entry is already last in the list.
  FCurRec = GetRecordCount() - (FNewObjKey != 0 ? 1 : 0);
}

int TRConfigObjSet::FindBookmark(int number) const {
  if (State() == dsInsert && ActiveRecordObj() && ActiveRecordObj()->Bookmark == number) return FCurRec;
  const auto it = FIndexOf.find(number);
  if (it == FIndexOf.end()) throw EDatabaseError(QStringLiteral("Bookmark %1 not found").arg(number));
  return it.value();
}

TBookmark TRConfigObjSet::GetBookmarkData(const TRecordBuffer* buffer) const {
  return QByteArray::number(static_cast<const TRDBObj*>(buffer)->Bookmark);
}

void TRConfigObjSet::SetBookmarkData(TRecordBuffer* buffer, const TBookmark& bookmark) {
  static_cast<TRDBObj*>(buffer)->Bookmark = bookmark.toInt();
}

void TRConfigObjSet::InternalGotoBookmark(const TBookmark& bookmark) { FCurRec = FindBookmark(bookmark.toInt()); }

bool TRConfigObjSet::BookmarkValid(const TBookmark& bookmark) const {
  bool ok = false;
  const int number = bookmark.toInt(&ok);
  return ok && FRecords && FIndexOf.contains(number);
}

int TRConfigObjSet::CompareBookmarks(const TBookmark& a, const TBookmark& b) const {
  QCollator collator;
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  const int c = collator.compare(QString::fromLatin1(a), QString::fromLatin1(b));
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

int TRConfigObjSet::GetRecNo() const {
  if (State() == dsInsert) {
    // The new record's object is in the list from the start: its row is known, and a grid stays on it.
    const auto* record = static_cast<const TRDBObj*>(ActiveBuffer());
    const int position = record ? FIndexOf.value(record->Bookmark, -1) : -1;
    return position >= 0 ? position + 1 : -1;
  }
  const int position = RecordPosition(ActiveBuffer());
  if (position >= 0) return position + 1;
  return FCurRec == -1 && GetRecordCount() > 0 ? 1 : FCurRec + 1;
}

void TRConfigObjSet::SetRecNoImpl(int value) {
  if (value < 1 || value > GetRecordCount() || value == RecNo()) return;
  CheckBrowseMode();
  DoBeforeScroll();
  FCurRec = value - 1;
  Resync(rmExact | rmCenter);
  DoAfterScroll();
}

int TRConfigObjSet::RecordPosition(const TRecordBuffer* buffer) const {
  if (!buffer || buffer->BookmarkFlag != bfCurrent || !FRecords) return -1;
  const auto it = FIndexOf.find(static_cast<const TRDBObj*>(buffer)->Bookmark);
  return it == FIndexOf.end() ? -1 : it.value();
}

bool TRConfigObjSet::InternalGotoPosition(int position) {
  if (position < 0 || position >= GetRecordCount()) return false;
  FCurRec = position;
  return true;
}

int TRConfigObjSet::CurrentObjKey() const {
  if (State() == dsInsert && FNewObjKey != 0) return FNewObjKey;
  const TRDBObj* record = ActiveRecordObj();
  return record && record->ObjKey != 0 && HasRecords() ? record->ObjKey : 0;
}

bool TRConfigObjSet::HasRecords() const { return (FRecords && !FRecords->empty()) || State() == dsInsert; }

// ------------------------------------------------------------------- values

QVariant TRConfigObjSet::GetFieldData(TField* field) const {
  const TRDBObj* record = ActiveRecordObj();
  if (!record || record->ObjKey <= 0 || !HasRecords()) return {};
  if (field->Tag == KeyColumnTag) return KeyPrefix + QString::number(record->ObjKey);
  if (field->Tag < 1) return {};
  TRDataMan* dm = GetDataMan();
  const int fact = field->Tag;
  const bool isNull = field->DataType() == TFieldType::Memo || dm->IsNull(FClassKey, record->ObjKey, fact);
  const bool textLookup = field->DataType() == TFieldType::String &&
                          dm->GetObjIntVal(ClassOfFacts, fact, FactDerivation) == DerivationLookup;
  if (isNull && !textLookup) return {};
  QByteArray buffer;
  dm->GetFactData(FClassKey, record->ObjKey, fact, &buffer);
  const QVariant value = FromBuffer(field->DataType(), buffer);
  if (textLookup) return value.toString().isEmpty() ? QVariant() : value;
  return value;
}

void TRConfigObjSet::SetFieldData(TField* field, const QVariant& value) {
  if (IsEditState(State())) SetModified(true);
  const int objKey = CurrentObjKey();
  if (field->Tag < 1 || objKey <= 0) return;
  const std::optional<QByteArray> buffer = ToBuffer(field->DataType(), value);
  GetDataMan()->SetFactData(FClassKey, objKey, field->Tag, buffer ? &*buffer : nullptr);
}

// ------------------------------------------------------------------ editing

QString TRConfigObjSet::LockFailureText() const {
  TRDataMan* dm = GetDataMan();
  QString className, objectName;
  dm->GetObjectName(ClassOfClasses, FClassKey, className);
  dm->GetObjectName(FClassKey, CurrentObjKey(), objectName);
  return QStringLiteral("Locking of class %1, object %2 failed.").arg(className, objectName);
}

namespace {
struct TOperation {
  explicit TOperation(int& count) : Count(count) { ++Count; }
  ~TOperation() { --Count; }
  int& Count;
};
}  // namespace

bool TRConfigObjSet::AskLock() {
  TOperation operation(FOperations);
  return !OnLockRecord || OnLockRecord(this);
}

void TRConfigObjSet::InternalEdit() {
  // A refused edit ends silently: the owner has said why already.
  if (!AskLock()) throw EAbort();
  TakeEditSnapshot(CurrentObjKey());
}

void TRConfigObjSet::TakeEditSnapshot(int objKey) {
  FSnapshotObjKey = 0;
  FSnapshot.clear();
  TRDataMan* dm = GetDataMan();
  // A row without changes goes back to its stored state on Esc; only one
  // with changes already needs its values kept.
  if (objKey <= 0 || !(dm->IsModified(FClassKey, objKey) || dm->IsCreated(FClassKey, objKey))) return;
  for (int i = 0; i < FieldCount(); ++i) {
    const int fact = Fields(i)->Tag;
    if (fact < 1) continue;
    if (dm->IsNull(FClassKey, objKey, fact)) {
      FSnapshot[fact] = std::nullopt;
      continue;
    }
    QByteArray buffer;
    dm->GetFactData(FClassKey, objKey, fact, &buffer);
    FSnapshot[fact] = buffer;
  }
  FSnapshotObjKey = objKey;
}

bool TRConfigObjSet::RestoreEditSnapshot(int objKey) {
  if (objKey <= 0 || objKey != FSnapshotObjKey) return false;
  TRDataMan* dm = GetDataMan();
  for (const auto& [fact, value] : FSnapshot) dm->SetFactData(FClassKey, objKey, fact, value ? &*value : nullptr);
  FSnapshotObjKey = 0;
  FSnapshot.clear();
  return true;
}

void TRConfigObjSet::InternalInsert() {
  if (AskLock()) return;
  const QString text = LockFailureText();
  // The refused row goes again with its object: the rows stay as they were.
  const int key = FNewObjKey;
  FNewObjKey = 0;
  if (const int index = FIndexOf.value(key, -1); key != 0 && index >= 0) RemoveRecord(index);
  if (key > 0 && GetDataMan()->IsCreated(FClassKey, key)) GetDataMan()->CancelObject(FClassKey, key, false);
  if (FRecords->empty()) AddObj(0);
  FCurRec = std::min(FCurRec, GetRecordCount() - 1);
  Resync(0);
  throw EQvgException(text, MsgNoReadyText);
}

void TRConfigObjSet::CreatePendingObject() {
  TOperation operation(FOperations);
  TRDataMan* dm = GetDataMan();
  FNewObjKey = dm->NewObject(FClassKey);
  if (FNewObjKey <= 0) {
    FNewObjKey = 0;
    throw EDatabaseError(QStringLiteral("No new object of the class could be made."));
  }
  const int groupFact = dm->GetSecurityGroupFact(FClassKey);
  if (groupFact > 0 && dm->GetObjIntVal(ClassOfFacts, groupFact, FactDerivation) != 3)
    dm->SetObjVal(FClassKey, FNewObjKey, groupFact, 2, QString());
}

void TRConfigObjSet::DoBeforeInsert() {
  TDataSet::DoBeforeInsert();
  if (FNewObjKey != 0) return;  // CreateNewRecord made it
  // The blank record gives way to the new one.
  if (FRecords->size() == 1 && FRecords->front().ObjKey == 0) RemoveRecord(0);
  CreatePendingObject();
  AddObj(FNewObjKey);
  FLockedClassKey = FClassKey;
  FLockedObjKey = FNewObjKey;
}

void TRConfigObjSet::DoAfterInsert() {
  FNewObjKey = 0;
  TDataSet::DoAfterInsert();
}

// Typing into the blank record makes its object.
void TRConfigObjSet::DoAfterEdit() {
  auto* buffer = static_cast<TRDBObj*>(ActiveBuffer());
  if (buffer && buffer->ObjKey == 0) {
    CreatePendingObject();
    const int index = FIndexOf.value(0, -1);
    buffer->ObjKey = buffer->Bookmark = FNewObjKey;
    buffer->ClassKey = FClassKey;
    if (index >= 0) {
      TRDBObj& record = (*FRecords)[index];
      record.ObjKey = record.Bookmark = FNewObjKey;
      record.ClassKey = FClassKey;
      Reindex();
    }
    FNewObjKey = 0;
  }
  TDataSet::DoAfterEdit();
}

void TRConfigObjSet::CreateNewRecord() {
  CreatePendingObject();
  AddObj(FNewObjKey);
  FLockedClassKey = FClassKey;
  FLockedObjKey = FNewObjKey;
  Append();
}

void TRConfigObjSet::InternalPost() {
  FSnapshotObjKey = 0;
  FSnapshot.clear();
  if (OnAfterInternalPost) OnAfterInternalPost(this);
}

void TRConfigObjSet::Post() {
  try {
    TDataSet::Post();
  } catch (const EDatabaseError& e) {
    throw EQvgException::CreateMsgParams(41212, nullptr, false, {164}, {e.Message()});
  }
}

void TRConfigObjSet::Cancel() {
  const TDataSetState state = State();
  if (state != dsEdit && state != dsInsert && FLockedClassKey <= 0) return;
  if (!Active()) return;
  DataEvent(deCheckBrowseMode, 0);
  DoBeforeCancel();
  UpdateCursorPos();
  if (state == dsEdit || FLockedClassKey > 0) InternalCancel();
  SetState(dsBrowse);
  Resync(0);
  DoAfterCancel();
}

void TRConfigObjSet::InternalCancel() {
  TRDataMan* dm = GetDataMan();
  const int objKey = CurrentObjKey();
  // Esc cancels the edit in progress only: what was posted to the row before
  // stays until the tool's Cancel.
  if (State() == dsEdit && RestoreEditSnapshot(objKey)) {
    DataEvent(deDataSetChange, 0);
    return;
  }
  const int count = GetRecordCount();
  if (FCurRec == count) --FCurRec;
  if (objKey > 0 && dm->IsCreated(FClassKey, objKey)) {
    const int index = FIndexOf.value(objKey, -1);
    if (index >= 0) RemoveRecord(index);
    if (FCurRec >= GetRecordCount()) --FCurRec;
    dm->CancelObject(FClassKey, objKey, true);
    // A class left without objects shows its blank record again, to type into.
    if (FRecords->empty()) AddObj(0);
  } else if (objKey > 0) {
    dm->CancelObject(FClassKey, objKey, true);
    DataEvent(deDataSetChange, 0);
  }
}

void TRConfigObjSet::InternalDelete() {
  TRDataMan* dm = GetDataMan();
  const int objKey = CurrentObjKey();
  if (objKey <= 0) return;
  if (dm->IsLocked(FClassKey, objKey)) dm->UnlockObject(FClassKey, objKey);
  if (FCurRec == GetRecordCount()) --FCurRec;
  if (dm->IsCreated(FClassKey, objKey)) {
    const int index = FIndexOf.value(objKey, -1);
    if (index >= 0) RemoveRecord(index);
    if (FCurRec >= GetRecordCount()) --FCurRec;
    dm->CancelObject(FClassKey, objKey, false);
  } else if (dm->IsModified(FClassKey, objKey)) {
    dm->CancelObject(FClassKey, objKey, false);
    DataEvent(deDataSetChange, 0);
  }
}

void TRConfigObjSet::AcquireLock() {
  if (FLockedObjKey != 0) return;
  if (GetDataMan()->IsClassLocked(FClassKey)) {
    if (const int objKey = CurrentObjKey(); objKey > 0) {
      FLockedClassKey = FClassKey;
      FLockedObjKey = objKey;
    }
    DataEvent(deDataSetChange, 0);
  } else {
    Resync(0);
  }
}

// ------------------------------------------------------------------- sorting

void TRConfigObjSet::SortByColumn(TField* field) {
  if (!field || !FRecords) return;
  FSortFact = field->Tag;
  FDescending = !FDescending;
  TRDataMan* dm = GetDataMan();
  const bool descending = FDescending;
  const int fact = FSortFact;
  auto compare = [&](const TRDBObj& a, const TRDBObj& b) {
    if (a.ClassKey <= 0 || dm->ObjNotFound(a.ClassKey, a.ObjKey) || dm->ObjNotFound(a.ClassKey, b.ObjKey)) return 0;
    if (fact == KeyColumnTag) return descending ? b.ObjKey - a.ObjKey : a.ObjKey - b.ObjKey;
    return dm->CompareObjByFact(a.ClassKey, a.ObjKey, b.ObjKey, fact, !descending);
  };
  const TRDBObj* active = ActiveRecordObj();
  const int activeBookmark = active ? active->Bookmark : 0;
  std::stable_sort(FRecords->begin(), FRecords->end(),
                   [&](const TRDBObj& a, const TRDBObj& b) { return compare(a, b) < 0; });
  Reindex();
  FCurRec = FIndexOf.value(activeBookmark, 0);
  Resync(0);
}

std::pair<int, QString> TRConfigObjSet::LocateByTexts(const QList<int>& fieldPositions, int start,
                                                      const QStringList& texts) {
  const int n = std::min<int>(texts.size(), fieldPositions.size());
  if (!FRecords || n == 0) return {-1, QString()};
  TRDataMan* dm = GetDataMan();
  QList<int> facts;
  QList<bool> textFacts;
  for (int i = 0; i < n; ++i) {
    const int position = fieldPositions[i];
    facts << (position >= 0 && position < FieldCount() ? Fields(position)->Tag : 0);
    textFacts << (facts.back() > 0 && dm->GetFactFieldType(facts.back()) == TFactFieldType::String);
  }
  for (int index = std::max(0, start); index < GetRecordCount(); ++index) {
    const TRDBObj& record = (*FRecords)[index];
    if (record.ObjKey <= 0) continue;
    bool matched = false;
    for (int i = 0; i < n; ++i) {
      matched = false;
      if (!textFacts[i]) continue;
      QByteArray buffer;
      dm->GetFactData(FClassKey, record.ObjKey, facts[i], &buffer);
      if (ZeroText(buffer) != texts[i]) break;
      matched = true;
    }
    if (matched) return {index, QString::number(record.ObjKey)};
  }
  return {-1, QString()};
}
