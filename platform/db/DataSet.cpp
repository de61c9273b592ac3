#include "platform/db/DataSet.h"

#include <QBuffer>
#include <algorithm>

#include "platform/db/DataSource.h"
#include "platform/db/Fields.h"

RTL_CLASS_IMPL(EDatabaseError, Exception)
RTL_CLASS_IMPL(TDataSet, TObject)

TDataSet::TDataSet() = default;

TDataSet::~TDataSet() {
  // A dataset class closes itself in its own destructor (InternalClose is
  // gone by now); here the sources only learn that the dataset left.
  const auto sources = FDataSources;
  for (TDataSource* source : sources) source->ForgetDataSet();
}

// ---------------------------------------------------------------- open/close

void TDataSet::SetActive(bool value) {
  if (value) Open();
  else Close();
}

void TDataSet::Open() {
  if (Active()) return;
  DoBeforeOpen();
  OpenCursor();
  SetState(dsBrowse);
  DoAfterOpen();
  if (!IsEmpty()) DoAfterScroll();
}

void TDataSet::OpenCursor() {
  try {
    FDefaultFields = FFields.empty();
    InternalOpen();
    CreateFields();
    FPeekBuffer = AllocRecordBuffer();
    InternalFirst();
    ClearBuffers();
    UpdateBufferCount();
    if (FRecordCount == 0) FBOF = FEOF = true;
    else FBOF = true;
  } catch (...) {
    CloseCursor();
    throw;
  }
}

void TDataSet::Close() {
  if (!Active()) return;
  DoBeforeClose();
  SetState(dsInactive);
  CloseCursor();
  DoAfterClose();
}

void TDataSet::CloseCursor() {
  FBuffers.clear();
  FPeekBuffer.reset();
  FBufferCount = 0;
  ClearBuffers();
  if (IsCursorOpen()) InternalClose();
  if (FDefaultFields) {
    for (TDataSource* source : FDataSources)
      for (TDataLink* link : source->DataLinks()) link->FieldsDestroyed();
    FFields.clear();
    FDefaultFields = false;
  }
}

void TDataSet::CheckActive() const {
  if (!Active()) throw EDatabaseError(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

void TDataSet::SetState(TDataSetState value) {
  if (FState == value) return;
  FState = value;
  FModified = false;
  DataEvent(deUpdateState, 0);
}

// -------------------------------------------------------------------- fields

TField* TDataSet::FindField(const QString& name) const {
  for (const auto& field : FFields)
    if (field->FieldName().compare(name, Qt::CaseInsensitive) == 0) return field.get();
  return nullptr;
}

TField* TDataSet::FieldByName(const QString& name) const {
  TField* field = FindField(name);
  if (!field) throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(name));
  return field;
}

TField* TDataSet::AddField(std::unique_ptr<TField> field) {
  if (Active()) throw EDatabaseError(QStringLiteral("Cannot add a field to an open dataset"));
  return AdoptField(std::move(field));
}

void TDataSet::MoveField(TField* field, int index) {
  const auto it = std::find_if(FFields.begin(), FFields.end(), [&](const auto& f) { return f.get() == field; });
  if (it == FFields.end()) return;
  const int from = static_cast<int>(it - FFields.begin());
  const int to = std::clamp(index, 0, FieldCount() - 1);
  if (from == to) return;
  auto moved = std::move(FFields[from]);
  FFields.erase(FFields.begin() + from);
  FFields.insert(FFields.begin() + to, std::move(moved));
  for (int i = 0; i < FieldCount(); ++i) FFields[i]->FIndex = i;
  if (Active()) DataEvent(deLayoutChange, 0);
}

TField* TDataSet::AdoptField(std::unique_ptr<TField> field) {
  if (FindField(field->FieldName()))
    throw EDatabaseError(QStringLiteral("Duplicate field name '%1'").arg(field->FieldName()));
  field->FDataSet = this;
  field->FIndex = static_cast<int>(FFields.size());
  FFields.push_back(std::move(field));
  return FFields.back().get();
}

void TDataSet::CreateFields() {
  if (!FDefaultFields || !FFields.empty()) return;
  if (FFieldDefs.empty()) InternalInitFieldDefs();
  for (const TFieldDef& def : FFieldDefs) AdoptField(CreateField(def));
}

std::unique_ptr<TField> TDataSet::CreateField(const TFieldDef& def) {
  std::unique_ptr<TField> field;
  switch (def.DataType) {
    case TFieldType::String: field = std::make_unique<TStringField>(def.Name); break;
    case TFieldType::Integer: field = std::make_unique<TIntegerField>(def.Name); break;
    case TFieldType::Float: field = std::make_unique<TFloatField>(def.Name); break;
    case TFieldType::Boolean: field = std::make_unique<TBooleanField>(def.Name); break;
    case TFieldType::DateTime: field = std::make_unique<TDateTimeField>(def.Name); break;
    case TFieldType::Currency: field = std::make_unique<TCurrencyField>(def.Name); break;
    case TFieldType::Memo: field = std::make_unique<TMemoField>(def.Name); break;
    case TFieldType::Graphic: field = std::make_unique<TGraphicField>(def.Name); break;
    case TFieldType::Blob: field = std::make_unique<TBlobField>(def.Name); break;
    default: throw EDatabaseError(QStringLiteral("Field '%1' is of an unknown type").arg(def.Name));
  }
  field->Required = def.Required;
  return field;
}

void TDataSet::SetFieldValue(TField* field, const QVariant& value) {
  if (!IsEditState(FState)) throw EDatabaseError(QStringLiteral("Dataset not in edit or insert mode"));
  if (field->ReadOnly())
    throw EDatabaseError(QStringLiteral("Field '%1' cannot be modified").arg(field->DisplayLabel()));
  const QVariant old = GetFieldData(field);
  SetFieldData(field, value);
  if (field->OnValidate) {
    try {
      field->OnValidate(field);
    } catch (...) {
      SetFieldData(field, old);
      throw;
    }
  }
  DataEvent(deFieldChange, FieldEventInfo(field));
  if (field->OnChange) field->OnChange(field);
}

std::unique_ptr<QIODevice> TDataSet::CreateBlobStream(TField* field, QIODevice::OpenMode mode) {
  auto stream = std::make_unique<QBuffer>();
  if (field && !(mode & QIODevice::Truncate)) stream->setData(GetFieldData(field).toByteArray());
  stream->open(mode & QIODevice::WriteOnly ? QIODevice::ReadWrite : QIODevice::ReadOnly);
  return stream;
}

void TDataSet::CheckRequiredFields() const {
  for (const auto& field : FFields)
    if (field->Required && field->IsNull())
      throw EDatabaseError(QStringLiteral("Field '%1' must have a value").arg(field->DisplayLabel()));
}

// ------------------------------------------------------------------- buffers

TRecordBuffer* TDataSet::ActiveBuffer() const {
  if (FPeeking) return FPeekBuffer.get();
  return FActiveRecord >= 0 && FActiveRecord < FRecordCount ? FBuffers[FActiveRecord].get() : nullptr;
}

void TDataSet::UpdateBufferCount() {
  if (!IsCursorOpen() || !FPeekBuffer) return;
  int count = 1;
  for (TDataSource* source : FDataSources)
    for (TDataLink* link : source->DataLinks()) count = std::max(count, link->BufferCount());
  SetBufferCount(count);
}

void TDataSet::SetBufferCount(int value) {
  if (value == FBufferCount && static_cast<int>(FBuffers.size()) == value + 1) return;
  if (value < FBufferCount && FRecordCount > 0) {
    // Keep the active record, and as much of the links' windows as fits.
    int delta = FActiveRecord;
    for (TDataSource* source : FDataSources)
      for (TDataLink* link : source->DataLinks()) delta = std::min(delta, link->FFirstRecord);
    delta = std::max(delta, FActiveRecord - value + 1);
    for (int i = 0; i < value; ++i)
      if (i + delta < static_cast<int>(FBuffers.size())) MoveBuffer(i + delta, i);
    FActiveRecord -= delta;
    FRecordCount = std::min(FRecordCount - delta, value);
    CursorPosChanged();
    ShiftLinkWindows(-delta);
  }
  FBuffers.resize(value + 1);
  for (auto& buffer : FBuffers)
    if (!buffer) buffer = AllocRecordBuffer();
  FBufferCount = value;
  GetNextRecords();
  ShiftLinkWindows(GetPriorRecords());
}

void TDataSet::ShiftLinkWindows(int delta) {
  if (delta == 0) return;
  for (TDataSource* source : FDataSources)
    for (TDataLink* link : source->DataLinks()) link->FFirstRecord = std::max(0, link->FFirstRecord + delta);
}

void TDataSet::ClearBuffers() {
  FRecordCount = 0;
  FActiveRecord = 0;
  FCurrentRecord = -1;
  FBOF = false;
  FEOF = false;
}

void TDataSet::ActivateBuffers() {
  FRecordCount = 1;
  FActiveRecord = 0;
  FCurrentRecord = 0;
  FBOF = false;
  FEOF = false;
}

void TDataSet::MoveBuffer(int from, int to) {
  if (from == to) return;
  auto buffer = std::move(FBuffers[from]);
  FBuffers.erase(FBuffers.begin() + from);
  FBuffers.insert(FBuffers.begin() + to, std::move(buffer));
}

void TDataSet::InternalSetToRecord(TRecordBuffer* buffer) { InternalGotoBookmark(GetBookmarkData(buffer)); }

void TDataSet::SetCurrentRecord(int index) {
  if (FCurrentRecord == index) return;
  TRecordBuffer* buffer = FBuffers[index].get();
  switch (buffer->BookmarkFlag) {
    case bfCurrent:
    case bfInserted: InternalSetToRecord(buffer); break;
    case bfBOF: InternalFirst(); break;
    case bfEOF: InternalLast(); break;
  }
  FCurrentRecord = index;
}

void TDataSet::UpdateCursorPos() {
  if (FRecordCount > 0) SetCurrentRecord(FActiveRecord);
}

bool TDataSet::GetNextRecord() {
  if (FRecordCount > 0) SetCurrentRecord(FRecordCount - 1);
  TGetMode mode = gmNext;
  if (FState == dsInsert && FCurrentRecord == FActiveRecord && FBuffers[FActiveRecord]->BookmarkFlag == bfCurrent)
    mode = gmCurrent;
  if (GetRecord(FBuffers[FRecordCount].get(), mode, true) != grOK) {
    CursorPosChanged();
    return false;
  }
  if (FRecordCount == 0) ActivateBuffers();
  else if (FRecordCount < FBufferCount) ++FRecordCount;
  else MoveBuffer(0, FRecordCount);
  FCurrentRecord = FRecordCount - 1;
  return true;
}

bool TDataSet::GetPriorRecord() {
  if (FRecordCount > 0) SetCurrentRecord(0);
  if (GetRecord(FBuffers[FRecordCount].get(), gmPrior, true) != grOK) {
    CursorPosChanged();
    return false;
  }
  if (FRecordCount == 0) {
    ActivateBuffers();
  } else {
    MoveBuffer(FRecordCount, 0);
    if (FRecordCount < FBufferCount) {
      ++FRecordCount;
      ++FActiveRecord;
    }
  }
  FCurrentRecord = 0;
  return true;
}

int TDataSet::GetNextRecords() {
  int count = 0;
  while (FRecordCount < FBufferCount && GetNextRecord()) ++count;
  return count;
}

int TDataSet::GetPriorRecords() {
  int count = 0;
  while (FRecordCount < FBufferCount && GetPriorRecord()) ++count;
  return count;
}

void TDataSet::Resync(TResyncModes mode) {
  if (FBuffers.empty()) return;  // closed: nothing buffered
  TRecordBuffer* spare = FBuffers[FRecordCount].get();
  if (mode & rmExact) {
    CursorPosChanged();
    if (GetRecord(spare, gmCurrent, true) != grOK) throw EDatabaseError(QStringLiteral("Record not found"));
  } else if (GetRecord(spare, gmCurrent, false) != grOK && GetRecord(spare, gmNext, false) != grOK &&
             GetRecord(spare, gmPrior, false) != grOK) {
    ClearBuffers();
    FBOF = FEOF = true;
    DataEvent(deDataSetChange, 0);
    return;
  }
  int before = (mode & rmCenter) ? (FBufferCount - 1) / 2 : FActiveRecord;
  MoveBuffer(FRecordCount, 0);
  ActivateBuffers();
  while (before > 0 && GetPriorRecord()) --before;
  GetNextRecords();
  GetPriorRecords();
  DataEvent(deDataSetChange, 0);
}

// ---------------------------------------------------------------- navigation

void TDataSet::First() {
  CheckBrowseMode();
  DoBeforeScroll();
  ClearBuffers();
  try {
    InternalFirst();
    GetNextRecord();
    GetNextRecords();
  } catch (...) {
    FBOF = true;
    DataEvent(deDataSetChange, 0);
    throw;
  }
  FBOF = true;
  if (FRecordCount == 0) FEOF = true;
  DataEvent(deDataSetChange, 0);
  DoAfterScroll();
}

void TDataSet::Last() {
  CheckBrowseMode();
  DoBeforeScroll();
  ClearBuffers();
  try {
    InternalLast();
    GetPriorRecord();
    GetPriorRecords();
  } catch (...) {
    FEOF = true;
    DataEvent(deDataSetChange, 0);
    throw;
  }
  FEOF = true;
  if (FRecordCount == 0) FBOF = true;
  DataEvent(deDataSetChange, 0);
  DoAfterScroll();
}

int TDataSet::MoveBy(int distance) {
  CheckBrowseMode();
  int moved = 0;
  if (!((distance > 0 && !FEOF) || (distance < 0 && !FBOF))) return 0;
  if (MoveFar(distance, moved)) return moved;
  DoBeforeScroll();
  FBOF = false;
  FEOF = false;
  const int oldRecordCount = FRecordCount;
  int scrolled = 0;
  auto notify = [&] {
    if (FRecordCount != oldRecordCount) DataEvent(deDataSetChange, 0);
    else DataEvent(deDataSetScroll, scrolled);
  };
  try {
    for (; distance > 0; --distance, ++moved) {
      if (FActiveRecord < FRecordCount - 1) {
        ++FActiveRecord;
        continue;
      }
      const bool full = FRecordCount >= FBufferCount;
      if (!GetNextRecord()) {
        FEOF = true;
        break;
      }
      if (full) --scrolled;
      FActiveRecord = FRecordCount - 1;
    }
    for (; distance < 0; ++distance, --moved) {
      if (FActiveRecord > 0) {
        --FActiveRecord;
        continue;
      }
      const bool full = FRecordCount >= FBufferCount;
      if (!GetPriorRecord()) {
        FBOF = true;
        break;
      }
      if (full) ++scrolled;
      FActiveRecord = 0;
    }
  } catch (...) {
    notify();
    throw;
  }
  notify();
  DoAfterScroll();
  return moved;
}

// A move beyond the buffer window goes straight to the target when the
// dataset can position by number, so its cost does not grow with the distance.
bool TDataSet::MoveFar(int distance, int& moved) {
  if (std::abs(static_cast<long long>(distance)) <= FBufferCount) return false;
  TRecordBuffer* active = ActiveBuffer();
  if (!active || active->BookmarkFlag != bfCurrent) return false;
  const int from = RecordPosition(active);
  const int count = GetRecordCount();
  if (from < 0 || count <= 0) return false;
  const long long wanted = static_cast<long long>(from) + distance;
  const int target = static_cast<int>(std::clamp<long long>(wanted, 0, count - 1));
  DoBeforeScroll();
  if (!InternalGotoPosition(target)) throw EDatabaseError(QStringLiteral("Record not found"));
  Resync(rmExact | rmCenter);
  FBOF = wanted < 0;
  FEOF = wanted > count - 1;
  moved = target - from;
  DoAfterScroll();
  return true;
}

// ----------------------------------------------------------------- bookmarks

bool TDataSet::BookmarkAvailable() const {
  if (!(FState == dsBrowse || FState == dsEdit || FState == dsInsert) || IsEmpty()) return false;
  const TRecordBuffer* buffer = ActiveBuffer();
  return buffer && buffer->BookmarkFlag == bfCurrent;
}

TBookmark TDataSet::GetBookmark() const {
  return BookmarkAvailable() ? GetBookmarkData(ActiveBuffer()) : TBookmark();
}

void TDataSet::GotoBookmark(const TBookmark& bookmark) {
  if (bookmark.isEmpty()) return;
  CheckBrowseMode();
  DoBeforeScroll();
  InternalGotoBookmark(bookmark);
  Resync(rmExact | rmCenter);
  DoAfterScroll();
}

bool TDataSet::BookmarkValid(const TBookmark&) const { return false; }

int TDataSet::CompareBookmarks(const TBookmark&, const TBookmark&) const { return 0; }

// ------------------------------------------------------------------- editing

void TDataSet::CheckCanModify() const {
  if (!CanModify()) throw EDatabaseError(QStringLiteral("Cannot modify a read-only dataset"));
}

void TDataSet::InitRecord(TRecordBuffer* buffer) {
  InternalInitRecord(buffer);
  buffer->BookmarkFlag = bfInserted;
}

void TDataSet::Edit() {
  if (FState == dsEdit || FState == dsInsert) return;
  CheckActive();
  if (FRecordCount == 0) return Insert();
  CheckBrowseMode();
  CheckCanModify();
  DoBeforeEdit();
  UpdateCursorPos();
  InternalEdit();
  SetState(dsEdit);
  DataEvent(deRecordChange, 0);
  DoAfterEdit();
}

void TDataSet::BeginInsertAppend() {
  CheckBrowseMode();
  CheckCanModify();
  DoBeforeInsert();
  DoBeforeScroll();
}

void TDataSet::EndInsertAppend() {
  SetState(dsInsert);
  try {
    DoOnNewRecord();
  } catch (...) {
    UpdateCursorPos();
    SetState(dsBrowse);
    Resync(0);
    throw;
  }
  FModified = false;
  DataEvent(deDataSetChange, 0);
  DoAfterInsert();
  DoAfterScroll();
}

void TDataSet::Insert() {
  BeginInsertAppend();
  const TBookmark oldCurrent = GetBookmark();
  MoveBuffer(FRecordCount, FActiveRecord);
  CursorPosChanged();
  TRecordBuffer* buffer = FBuffers[FActiveRecord].get();
  InitRecord(buffer);
  if (FRecordCount == 0) buffer->BookmarkFlag = bfBOF;
  else SetBookmarkData(buffer, oldCurrent);
  if (FRecordCount < FBufferCount) ++FRecordCount;
  InternalInsert();
  EndInsertAppend();
}

void TDataSet::Append() {
  BeginInsertAppend();
  ClearBuffers();
  TRecordBuffer* buffer = FBuffers[0].get();
  InitRecord(buffer);
  buffer->BookmarkFlag = bfEOF;
  FRecordCount = 1;
  GetPriorRecords();
  InternalInsert();
  EndInsertAppend();
}

void TDataSet::UpdateRecord() {
  if (!IsEditState(FState)) throw EDatabaseError(QStringLiteral("Dataset not in edit or insert mode"));
  DataEvent(deUpdateRecord, 0);
}

void TDataSet::Post() {
  CheckActive();
  UpdateRecord();
  if (FState == dsSetKey) return SetState(dsBrowse);
  DataEvent(deCheckBrowseMode, 0);
  DoBeforePost();
  CheckRequiredFields();
  UpdateCursorPos();
  InternalPost();
  SetState(dsBrowse);
  Resync(0);
  DoAfterPost();
}

void TDataSet::Cancel() {
  if (FState == dsSetKey) return SetState(dsBrowse);
  if (FState != dsEdit && FState != dsInsert) return;
  DataEvent(deCheckBrowseMode, 0);
  DoBeforeCancel();
  UpdateCursorPos();
  if (FState == dsEdit) InternalCancel();
  SetState(dsBrowse);
  Resync(0);
  DoAfterCancel();
}

void TDataSet::Delete() {
  CheckActive();
  if (FState == dsInsert || FState == dsSetKey) return Cancel();
  if (FRecordCount == 0) throw EDatabaseError(QStringLiteral("Cannot perform this operation on an empty dataset"));
  CheckCanModify();
  DataEvent(deCheckBrowseMode, 0);
  DoBeforeDelete();
  DoBeforeScroll();
  UpdateCursorPos();
  InternalDelete();
  SetState(dsBrowse);
  Resync(0);
  DoAfterDelete();
  DoAfterScroll();
}

void TDataSet::AppendRecord(const std::vector<QVariant>& values) {
  Append();
  try {
    const int n = std::min(static_cast<int>(values.size()), FieldCount());
    for (int i = 0; i < n; ++i) Fields(i)->SetValue(values[i]);
    Post();
  } catch (...) {
    Cancel();
    throw;
  }
}

void TDataSet::CheckBrowseMode() {
  CheckActive();
  DataEvent(deCheckBrowseMode, 0);
  switch (FState) {
    case dsEdit:
    case dsInsert:
      UpdateRecord();
      if (FModified) Post();
      else Cancel();
      break;
    case dsSetKey: Post(); break;
    default: break;
  }
}

void TDataSet::Refresh() {
  CheckBrowseMode();
  UpdateCursorPos();
  InternalRefresh();
  Resync(0);
}

// ------------------------------------------------------------- notifications

void TDataSet::DataEvent(TDataEvent event, TDataEventInfo info) {
  if (event == deFieldChange) FModified = true;
  if (FDisableCount == 0) {
    const auto sources = FDataSources;
    for (TDataSource* source : sources)
      if (std::find(FDataSources.begin(), FDataSources.end(), source) != FDataSources.end())
        source->DataEvent(event, info);
  } else if ((event == deUpdateState && FState == dsInactive) || event == deLayoutChange) {
    FEnableEvent = deLayoutChange;
  }
}

void TDataSet::RecordChangedAt(int position, TField* field) {
  const TRecordChange change{position, field};
  DataEvent(deRecordChangeAt, RecordChangeEventInfo(&change));
}

void TDataSet::DisableControls() {
  if (FDisableCount == 0) {
    FDisableState = FState;
    FEnableEvent = deDataSetChange;
  }
  ++FDisableCount;
}

void TDataSet::EnableControls() {
  if (FDisableCount == 0) return;
  if (--FDisableCount > 0) return;
  if (FDisableState != FState) DataEvent(deUpdateState, 0);
  if (FDisableState != dsInactive && FState != dsInactive) DataEvent(FEnableEvent, 0);
}

// --------------------------------------------------------------- cell reads

QString TDataSet::ReadFieldTextAt(int position, TField* field) {
  if (!field || position < 0) return QString();
  if (RecNo() == position + RecNoBase()) return field->DisplayText();
  struct Return {
    TDataSet* self;
    TBookmark bookmark;
    ~Return() {
      try {
        self->GotoBookmark(bookmark);
      } catch (const Exception&) {
        // The bookmarked record went away while we read: stay where we are.
      }
      self->FreeBookmark(bookmark);
      self->EnableControls();
      --self->FReadingAside;
    }
  };
  TBookmark bookmark = GetBookmark();
  ++FReadingAside;
  DisableControls();
  Return back{this, bookmark};
  First();
  if (MoveBy(position) != position) return QString();
  return field->DisplayText();
}

bool TDataSet::PeekRecord(int position, const std::function<void()>& read) {
  if (!Active() || FPeeking || position < 0 || position >= GetRecordCount()) return false;
  const TRecordBuffer* active = ActiveBuffer();
  const int activePos = active && active->BookmarkFlag == bfCurrent ? RecordPosition(active) : -1;
  // A record being inserted has no position of its own, but the records around it have: reading
  // them never walks the dataset, whose walk would end the insert.
  const bool inserting = FState == dsInsert && IsSequenced();
  if (activePos < 0 && !inserting) return false;
  // A record in the buffer window is read there, with any pending edits.
  int index = -1;
  if (activePos >= 0)
    index = FActiveRecord + (position - activePos);
  else
    for (int i = 0; i < FRecordCount && index < 0; ++i)
      if (FBuffers[i]->BookmarkFlag == bfCurrent && RecordPosition(FBuffers[i].get()) == position) index = i;
  if (index >= 0 && index < FRecordCount && FBuffers[index]->BookmarkFlag == bfCurrent &&
      RecordPosition(FBuffers[index].get()) == position) {
    struct Restore {
      int& active;
      int saved;
      ~Restore() { active = saved; }
    } restore{FActiveRecord, FActiveRecord};
    FActiveRecord = index;
    read();
    return true;
  }
  if (!InternalGotoPosition(position)) return false;
  CursorPosChanged();
  if (GetRecord(FPeekBuffer.get(), gmCurrent, false) != grOK) return false;
  struct Restore {
    bool& peeking;
    ~Restore() { peeking = false; }
  } restore{FPeeking};
  FPeeking = true;
  read();
  return true;
}

// ------------------------------------------------------------- master/detail

bool TDataSet::IsLinkedTo(TDataSource* source) const {
  // Follow the chain of masters; a bounded walk also ends on foreign cycles.
  for (int guard = 0; source && guard < 1000; ++guard) {
    const TDataSet* dataSet = source->DataSet();
    if (!dataSet) return false;
    if (dataSet == this) return true;
    source = dataSet->GetDataSource();
  }
  return false;
}

std::vector<TDataSet*> TDataSet::GetDetailDataSets() const {
  std::vector<TDataSet*> details;
  for (TDataSource* source : FDataSources)
    for (TDataLink* link : source->DataLinks())
      if (auto* detailLink = dynamic_cast<TDetailDataLink*>(link))
        if (TDataSet* detail = detailLink->GetDetailDataSet();
            detail && std::find(details.begin(), details.end(), detail) == details.end())
          details.push_back(detail);
  return details;
}

void TDataSet::AddDataSource(TDataSource* source) {
  FDataSources.push_back(source);
  UpdateBufferCount();
}

void TDataSet::RemoveDataSource(TDataSource* source) {
  std::erase(FDataSources, source);
  UpdateBufferCount();
}
