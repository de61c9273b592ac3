#include "platform/db/MemoryDataSet.h"

#include <QtEndian>
#include <algorithm>

#include "platform/db/DataSource.h"
#include "platform/db/Fields.h"

RTL_CLASS_IMPL(TMemoryDataSet, TDataSet)

// A record keeps an id for life: bookmarks hold the id, so they survive the
// insertion and deletion of other records.
struct TMemoryDataSet::Record {
  qint64 Id = 0;
  int ViewPos = -1;  // position among the shown records, -1 when hidden
  std::vector<QVariant> Values;
};

struct TMemoryDataSet::Buffer : TRecordBuffer {
  qint64 Id = 0;  // of the record; for an inserted buffer, of the record it goes before
  std::vector<QVariant> Values;
};

namespace {

TBookmark EncodeId(qint64 id) {
  TBookmark bookmark(sizeof id, Qt::Uninitialized);
  qToBigEndian(id, bookmark.data());
  return bookmark;
}

}  // namespace

TMemoryDataSet::TMemoryDataSet() = default;

TMemoryDataSet::~TMemoryDataSet() {
  Close();
  FMasterLink.reset();
}

TMemoryDataSet::Record* TMemoryDataSet::FindRecord(const TBookmark& bookmark) const {
  if (bookmark.size() != static_cast<int>(sizeof(qint64))) return nullptr;
  const auto it = FById.find(qFromBigEndian<qint64>(bookmark.constData()));
  return it == FById.end() ? nullptr : it->second;
}

void TMemoryDataSet::Renumber(int from) {
  for (int i = from; i < static_cast<int>(FView.size()); ++i) FView[i]->ViewPos = i;
}

void TMemoryDataSet::EmptyDataSet() {
  if (Active()) Cancel();
  FView.clear();
  FById.clear();
  FRecords.clear();
  FCursor = -1;
  if (Active()) First();
}

// ------------------------------------------------------------------- cursor

void TMemoryDataSet::InternalOpen() {
  CreateFields();
  FOpen = true;
  FCursor = -1;
  ApplyMaster();
}

void TMemoryDataSet::InternalClose() {
  FOpen = false;
  FView.clear();
  FCursor = -1;
}

std::unique_ptr<TRecordBuffer> TMemoryDataSet::AllocRecordBuffer() { return std::make_unique<Buffer>(); }

TGetResult TMemoryDataSet::GetRecord(TRecordBuffer* buffer, TGetMode mode, bool doCheck) {
  const int count = static_cast<int>(FView.size());
  switch (mode) {
    case gmCurrent:
      if (FCursor < 0 || FCursor >= count) {
        if (doCheck) throw EDatabaseError(QStringLiteral("Record not found"));
        return grError;
      }
      break;
    case gmNext:
      if (FCursor >= count - 1) {
        FCursor = count;
        return grEOF;
      }
      ++FCursor;
      break;
    case gmPrior:
      if (FCursor <= 0) {
        FCursor = -1;
        return grBOF;
      }
      FCursor = std::min(FCursor, count) - 1;
      break;
  }
  auto* target = static_cast<Buffer*>(buffer);
  const Record* record = FView[FCursor];
  target->Id = record->Id;
  target->Values = record->Values;
  target->Values.resize(FieldCount());
  target->BookmarkFlag = bfCurrent;
  return grOK;
}

void TMemoryDataSet::InternalInitRecord(TRecordBuffer* buffer) {
  auto* target = static_cast<Buffer*>(buffer);
  target->Id = 0;
  target->Values.assign(FieldCount(), QVariant());
}

TBookmark TMemoryDataSet::GetBookmarkData(const TRecordBuffer* buffer) const {
  return EncodeId(static_cast<const Buffer*>(buffer)->Id);
}

void TMemoryDataSet::SetBookmarkData(TRecordBuffer* buffer, const TBookmark& bookmark) {
  const Record* record = FindRecord(bookmark);
  static_cast<Buffer*>(buffer)->Id = record ? record->Id : 0;
}

void TMemoryDataSet::InternalGotoBookmark(const TBookmark& bookmark) {
  const Record* record = FindRecord(bookmark);
  if (!record || record->ViewPos < 0) throw EDatabaseError(QStringLiteral("Record not found"));
  FCursor = record->ViewPos;
}

bool TMemoryDataSet::BookmarkValid(const TBookmark& bookmark) const {
  const Record* record = FindRecord(bookmark);
  return FOpen && record && record->ViewPos >= 0;
}

int TMemoryDataSet::CompareBookmarks(const TBookmark& a, const TBookmark& b) const {
  const Record* ra = FindRecord(a);
  const Record* rb = FindRecord(b);
  if (!ra || !rb) return (ra ? 1 : 0) - (rb ? 1 : 0);
  const qint64 pa = ra->ViewPos >= 0 ? ra->ViewPos : ra->Id;
  const qint64 pb = rb->ViewPos >= 0 ? rb->ViewPos : rb->Id;
  return pa < pb ? -1 : pa > pb ? 1 : 0;
}

int TMemoryDataSet::GetRecNo() const {
  if (!FSequenced || !Active()) return -1;
  const int position = RecordPosition(ActiveBuffer());
  return position < 0 ? -1 : position + 1;
}

void TMemoryDataSet::SetRecNoImpl(int value) {
  if (!FSequenced) return;
  CheckBrowseMode();
  if (value < 1 || value > static_cast<int>(FView.size()) || value == RecNo()) return;
  DoBeforeScroll();
  FCursor = value - 1;
  Resync(rmExact | rmCenter);
  DoAfterScroll();
}

int TMemoryDataSet::GetRecordCount() const { return FOpen ? static_cast<int>(FView.size()) : -1; }

int TMemoryDataSet::RecordPosition(const TRecordBuffer* buffer) const {
  if (!FSequenced || !buffer || buffer->BookmarkFlag != bfCurrent) return -1;
  const auto it = FById.find(static_cast<const Buffer*>(buffer)->Id);
  return it == FById.end() ? -1 : it->second->ViewPos;
}

bool TMemoryDataSet::InternalGotoPosition(int position) {
  if (!FSequenced || position < 0 || position >= static_cast<int>(FView.size())) return false;
  FCursor = position;
  return true;
}

// ------------------------------------------------------------------ values

QVariant TMemoryDataSet::GetFieldData(TField* field) const {
  const auto* buffer = static_cast<const Buffer*>(ActiveBuffer());
  if (!buffer || field->Index() < 0 || field->Index() >= static_cast<int>(buffer->Values.size())) return {};
  return buffer->Values[field->Index()];
}

void TMemoryDataSet::SetFieldData(TField* field, const QVariant& value) {
  auto* buffer = static_cast<Buffer*>(ActiveBuffer());
  if (!buffer) throw EDatabaseError(QStringLiteral("No current record"));
  buffer->Values.at(field->Index()) = value;
}

// ----------------------------------------------------------------- editing

void TMemoryDataSet::InternalInsert() {
  // A new detail record belongs to the master's active record.
  TField* detail = FMasterLink && FMasterLink->Active() ? FindField(FDetailFields.trimmed()) : nullptr;
  if (detail && FMasterLink->Fields().size() == 1)
    static_cast<Buffer*>(ActiveBuffer())->Values[detail->Index()] = FMasterLink->Fields().front()->Value();
}

void TMemoryDataSet::InternalPost() {
  auto* buffer = static_cast<Buffer*>(ActiveBuffer());
  if (State() == dsEdit) {
    const auto it = FById.find(buffer->Id);
    if (it == FById.end()) throw EDatabaseError(QStringLiteral("Record not found"));
    it->second->Values = buffer->Values;
    return;
  }
  int position = 0;
  if (buffer->BookmarkFlag == bfEOF) {
    position = static_cast<int>(FView.size());
  } else if (buffer->BookmarkFlag == bfInserted) {
    const auto it = FById.find(buffer->Id);
    position = it != FById.end() && it->second->ViewPos >= 0 ? it->second->ViewPos : static_cast<int>(FView.size());
  }
  auto record = std::make_unique<Record>();
  record->Id = FNextId++;
  record->Values = buffer->Values;
  Record* added = record.get();
  // Among all records the new one goes before the shown record it precedes.
  auto at = FRecords.end();
  if (position < static_cast<int>(FView.size())) {
    const Record* next = FView[position];
    at = std::find_if(FRecords.begin(), FRecords.end(), [next](const auto& r) { return r.get() == next; });
  }
  FRecords.insert(at, std::move(record));
  FView.insert(FView.begin() + position, added);
  FById.emplace(added->Id, added);
  Renumber(position);
  FCursor = position;
  buffer->Id = added->Id;
}

void TMemoryDataSet::InternalDelete() {
  if (FCursor < 0 || FCursor >= static_cast<int>(FView.size()))
    throw EDatabaseError(QStringLiteral("Record not found"));
  Record* record = FView[FCursor];
  FView.erase(FView.begin() + FCursor);
  FById.erase(record->Id);
  Renumber(FCursor);
  std::erase_if(FRecords, [record](const auto& r) { return r.get() == record; });
}

// ----------------------------------------------------------- master/detail

TDataSource* TMemoryDataSet::GetDataSource() const { return FMasterLink ? FMasterLink->DataSource() : nullptr; }

void TMemoryDataSet::SetMasterSource(TDataSource* source) {
  if (source && IsLinkedTo(source)) throw EDatabaseError(QStringLiteral("Circular datalinks are not allowed"));
  if (!FMasterLink) {
    FMasterLink = std::make_unique<TMasterDataLink>(this);
    FMasterLink->OnMasterChange = [this](TMasterDataLink*) { MasterChanged(); };
    FMasterLink->OnMasterDisable = [this](TMasterDataLink*) { MasterChanged(); };
  }
  FMasterLink->SetDataSource(source);
  MasterChanged();
}

void TMemoryDataSet::SetMasterFields(const QString& names) {
  if (!FMasterLink) SetMasterSource(nullptr);
  if (TDataSet* master = FMasterLink->DataSet(); master && master->Active())
    for (const QString& name : names.split(QLatin1Char(';'), Qt::SkipEmptyParts)) master->FieldByName(name.trimmed());
  FMasterLink->SetFieldNames(names);
  MasterChanged();
}

void TMemoryDataSet::SetDetailFields(const QString& names) {
  if (Active() && !names.trimmed().isEmpty()) FieldByName(names.trimmed());
  FDetailFields = names;
  MasterChanged();
}

void TMemoryDataSet::ApplyMaster() {
  // A detail shows the records whose detail field equals the master's field;
  // without a master record (or with a null key) it shows none.
  const bool all = !FMasterLink || !FMasterLink->DataSource();
  TField* detail = all ? nullptr : FindField(FDetailFields.trimmed());
  QVariant key;
  if (detail && FMasterLink->Fields().size() == 1 && FMasterLink->Active() && !FMasterLink->DataSet()->IsEmpty())
    key = FMasterLink->Fields().front()->Value();
  FView.clear();
  for (const auto& record : FRecords) {
    record->ViewPos = -1;
    const bool shown = all || (!key.isNull() && detail->Index() < static_cast<int>(record->Values.size()) &&
                               record->Values[detail->Index()] == key);
    if (shown) FView.push_back(record.get());
  }
  Renumber(0);
}

void TMemoryDataSet::MasterChanged() {
  if (!Active()) return;
  CheckBrowseMode();
  ApplyMaster();
  First();
}
