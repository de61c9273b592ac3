#include "src/runtime/QvdDataSet.h"

#include <QtEndian>
#include <algorithm>
#include <stdexcept>

#include "platform/vcl/Forms.h"
#include "src/runtime/QvdCache.h"
#include "src/runtime/QvdFact.h"
#include "src/shared/global/QvgException.h"
#include "src/shared/global/QvgResStrings.h"
#include "src/shared/global/QvgTrace.h"

RTL_CLASS_IMPL(TQvdBaseDataSet, TDataSet)
RTL_CLASS_IMPL(TQvdMasterDataLink, TDetailDataLink)

namespace {

TraceContext Ctx(const TObject* o) { return {o->ClassType(), o, tcDataSets}; }

// A bookmark is the record index as 4 bytes, big-endian so that equal
// lengths also order as bytes do; compared as numbers all the same.
TBookmark IndexBookmark(int index) {
  TBookmark b(4, '\0');
  qToBigEndian<qint32>(index, b.data());
  return b;
}

bool BookmarkIndex(const TBookmark& bookmark, int& index) {
  if (bookmark.size() != 4) return false;
  index = qFromBigEndian<qint32>(bookmark.constData());
  return true;
}

// The link's lists with a set beside each, so that a record's key is found
// without walking the list (opening on 100,000 records would be quadratic).
void AddUnique(QStringList& list, QSet<QString>& listed, const QString& text) {
  if (listed.contains(text)) return;
  listed.insert(text);
  list.append(text);
}

void RemoveListed(QStringList& list, QSet<QString>& listed, const QString& text) {
  if (!listed.remove(text)) return;
  list.removeAll(text);
}

}  // namespace

TQvdBaseDataSet::TQvdBaseDataSet(bool useCacheDataLink) {
  if (useCacheDataLink) {
    FCacheDataLink = std::make_unique<TQvdCacheDataLink>(this);
    FCacheDataLink->OnObjUpdate = [this](int objKey, int factKey, bool forceEdit, int baseViewId, TDataSet* dataSet) {
      CacheObjectChanged(objKey, factKey, forceEdit, baseViewId, dataSet);
    };
    FCacheDataLink->OnObjRefreshed = [this](TDataSet*, int classKey, int objKey) { CacheObjectRefreshed(classKey, objKey); };
  }
  if (TForm* main = vcl::MainForm()) Tag = static_cast<qintptr>(main->winId());
}

TQvdBaseDataSet::~TQvdBaseDataSet() {
  // The subclass closes first; what is still open here is this class's own.
  if (FRecords) {
    try {
      TQvdBaseDataSet::InternalClose();
    } catch (...) {
    }
  }
}

void TQvdBaseDataSet::CheckCache() const {
  if (!Cache)
    throw EQvgException::CreateMsgParams(40960, nullptr, true, {121}, {Name});
}

TQvdObjectClass* TQvdBaseDataSet::GetObjectClass() const {
  CheckCache();
  if (ClassKey == -1) throw EQvgException::CreateMsgID(40962, nullptr, true);
  return Cache->GetObjClass(ClassKey);
}

// ---- open and close -------------------------------------------------------------

void TQvdBaseDataSet::InternalOpen() {
  TraceScope trace("InternalOpen", Ctx(this));
  CheckCache();
  FRecords = std::make_unique<std::vector<std::unique_ptr<TQvdRecordInstance>>>();
  ClearKeyIndex();
  FCurrentIndex = -1;
  CreateFields();
  if (FCacheDataLink) {
    FCacheDataLink->DataSetName = Name;
    FCacheDataLink->ClassKey = ClassKey;
    Cache->Notifier.AddDatalink(FCacheDataLink.get());
  }
}

void TQvdBaseDataSet::InternalClose() {
  TraceScope trace("InternalClose", Ctx(this));
  if (FRecords) {
    for (const auto& instance : *FRecords)
      if (TQvdBaseObj* obj = ObjectOf(*instance)) obj->Release(this, QString(), true);
  }
  if (FCacheDataLink && FCacheDataLink->Notifier) FCacheDataLink->Notifier->RemoveDatalink(FCacheDataLink.get());
  FCurrentIndex = -1;
  ClearKeyIndex();
  FRecords.reset();
}

// ---- records ----------------------------------------------------------------------

TGetResult TQvdBaseDataSet::GetRecord(TRecordBuffer* buffer, TGetMode mode, bool doCheck) {
  const int count = RecordCountOpen();
  auto* b = static_cast<TQvdBuffer*>(buffer);
  if (count == 0) {
    b->BookmarkFlag = bfEOF;
    return grEOF;
  }
  const bool single = (State() == dsInsert || FCancelling) && count == 1;
  TGetResult result = grOK;
  switch (mode) {
    case gmCurrent:
      if (FCurrentIndex < 0 || FCurrentIndex >= count) result = grError;
      break;
    case gmNext:
      if (single) {
        FCurrentIndex = 0;
        result = grEOF;
      } else if (FCurrentIndex + 1 >= count) {
        result = grEOF;
      } else {
        ++FCurrentIndex;
      }
      break;
    case gmPrior:
      if (single) {
        FCurrentIndex = 0;
        result = grBOF;
      } else if (FCurrentIndex - 1 < 0) {
        result = grBOF;
      } else {
        --FCurrentIndex;
      }
      break;
  }
  switch (result) {
    case grOK:
      b->RecordIndex = FCurrentIndex;
      b->BookmarkFlag = bfCurrent;
      b->BookmarkIndex = 0;
      break;
    case grBOF: b->BookmarkFlag = bfBOF; break;
    case grEOF: b->BookmarkFlag = bfEOF; break;
    case grError:
      if (doCheck) {
        QString text;
        try {
          text = LoadResourceString(40961, false, false);
        } catch (...) {
        }
        throw EDatabaseError(text.isEmpty() ? QStringLiteral("No record is available.") : text);
      }
      break;
  }
  return result;
}

void TQvdBaseDataSet::InternalInitRecord(TRecordBuffer* buffer) {
  auto* b = static_cast<TQvdBuffer*>(buffer);
  b->RecordIndex = -1;
  b->BookmarkFlag = bfCurrent;
}

void TQvdBaseDataSet::InternalLast() {
  const int count = RecordCountOpen();
  FCurrentIndex = State() == dsInsert && count > 0 ? count - 1 : count;
}

void TQvdBaseDataSet::InternalSetToRecord(TRecordBuffer* buffer) {
  const int index = static_cast<TQvdBuffer*>(buffer)->RecordIndex;
  if (index >= 0 && index < RecordCountOpen()) FCurrentIndex = index;
}

int TQvdBaseDataSet::GetRecordCount() const { return FRecords ? RecordCountOpen() : -1; }

int TQvdBaseDataSet::GetRecNo() const {
  CheckActive();
  const TQvdBuffer* active = ActiveQvdBuffer();
  return active ? active->RecordIndex : -1;
}

void TQvdBaseDataSet::SetRecNoImpl(int value) {
  const TQvdBuffer* active = ActiveQvdBuffer();
  if (!active || value == active->RecordIndex || value < 0 || value >= RecordCountOpen()) return;
  ActiveQvdBuffer()->RecordIndex = value;
  FCurrentIndex = value;
  Resync(rmCenter);
  DoAfterScroll();
}

int TQvdBaseDataSet::RecordPosition(const TRecordBuffer* buffer) const {
  if (!buffer || buffer->BookmarkFlag != bfCurrent) return -1;
  const int index = static_cast<const TQvdBuffer*>(buffer)->RecordIndex;
  return index >= 0 && index < RecordCountOpen() ? index : -1;
}

bool TQvdBaseDataSet::InternalGotoPosition(int position) {
  if (position < 0 || position >= RecordCountOpen()) return false;
  FCurrentIndex = position;
  return true;
}

// ---- bookmarks ----------------------------------------------------------------------

TBookmark TQvdBaseDataSet::GetBookmarkData(const TRecordBuffer* buffer) const {
  auto* b = const_cast<TQvdBuffer*>(static_cast<const TQvdBuffer*>(buffer));
  b->BookmarkIndex = b->RecordIndex;
  return IndexBookmark(b->RecordIndex);
}

void TQvdBaseDataSet::SetBookmarkData(TRecordBuffer* buffer, const TBookmark& bookmark) {
  int index = -1;
  if (BookmarkIndex(bookmark, index)) static_cast<TQvdBuffer*>(buffer)->BookmarkIndex = index;
}

void TQvdBaseDataSet::InternalGotoBookmark(const TBookmark& bookmark) {
  int index = -1;
  if (BookmarkIndex(bookmark, index)) FCurrentIndex = index;
}

bool TQvdBaseDataSet::BookmarkValid(const TBookmark& bookmark) const {
  int index = -1;
  return BookmarkIndex(bookmark, index) && index >= 0 && index < RecordCountOpen();
}

int TQvdBaseDataSet::CompareBookmarks(const TBookmark& a, const TBookmark& b) const {
  int x = 0, y = 0;
  const bool hasA = BookmarkIndex(a, x), hasB = BookmarkIndex(b, y);
  if (!hasA || !hasB) return hasA == hasB ? 0 : (hasA ? 1 : -1);
  return x < y ? -1 : x > y ? 1 : 0;
}

// ---- instances ----------------------------------------------------------------------

TQvdBaseObj* TQvdBaseDataSet::ObjectOf(const TQvdRecordInstance& instance) const {
  TQvdObjectClass* container = Cache ? Cache->GetObjClass(ClassKey) : nullptr;
  if (!container) return nullptr;
  // A cached container gives a key the same object until objects come or
  // go: a jump among many records costs no walk of the container.
  const bool kept = container->Cached;
  if (kept && instance.LookedUp && instance.LookupStamp == container->LookupStamp()) return instance.LookedUp;
  TQvdBaseObj* obj = nullptr;
  try {
    obj = container->GetObjAt(instance.InstanceKey, true, instance.EffDate, false);
  } catch (const EQvgException&) {
    return nullptr;  // the container no longer gives it: the record reads null
  }
  if (kept) {
    instance.LookedUp = obj;
    instance.LookupStamp = container->LookupStamp();
  }
  return obj;
}

void TQvdBaseDataSet::LinkKeys(TQvdBaseObj* obj, int key, bool add) {
  if (!FCacheDataLink) return;
  const QString keyText = QString::number(key);
  if (add) AddUnique(FCacheDataLink->ObjectKeys, FListed.Objects, keyText);
  else RemoveListed(FCacheDataLink->ObjectKeys, FListed.Objects, keyText);
  auto* factObj = dynamic_cast<TQvdFactObj*>(obj);
  TQvdFactObjectClass* container = factObj ? factObj->FactOwner() : nullptr;
  if (!container) return;
  auto refKey = [&](TQvdFactDef* fact, QStringList& list, QSet<QString>& listed) {
    TQvdFactVal* value = fact ? factObj->GetFactVal(fact, false) : nullptr;
    if (!value) return;
    const QString text = QString::number(value->ValueAsInt());
    if (add) AddUnique(list, listed, text);
    else RemoveListed(list, listed, text);
  };
  refKey(container->ParentRefFact(), FCacheDataLink->ParentKeys, FListed.Parents);
  refKey(container->ChildRefFact(), FCacheDataLink->ChildKeys, FListed.Children);
}

void TQvdBaseDataSet::InsertInstance(int key, int position, TDateTime effDate) {
  TraceScope trace("InsertInstance", Ctx(this));
  if (!FRecords) throw EDatabaseError(QStringLiteral("Cannot perform this operation on a closed dataset"));
  auto instance = std::make_unique<TQvdRecordInstance>();
  instance->InstanceKey = key;
  if (effDate > 0) {
    instance->EffDate = effDate;
  } else {
    CheckCache();
    instance->EffDate = Cache->ServerTime ? Cache->ServerTime() : 0;
    QvgTrace()->WriteMsg(
        QStringLiteral("Insert Instance: Warning inserting record with 0 timestamp - defaulting to server time."),
        Ctx(this), false);
  }
  position = std::clamp(position, 0, RecordCountOpen());
  TQvdRecordInstance& placed = **FRecords->insert(FRecords->begin() + position, std::move(instance));
  IndexRecord(&placed, position);
  TQvdBaseObj* obj = ObjectOf(placed);
  if (!obj) return;
  LinkKeys(obj, key, true);
  obj->Acquire(this, QString());
}

void TQvdBaseDataSet::AddInstance(int key, TDateTime effDate) { InsertInstance(key, RecordCountOpen(), effDate); }

void TQvdBaseDataSet::RemoveInstance(int position) {
  TraceScope trace("RemoveInstance", Ctx(this));
  if (!FRecords || position < 0 || position >= RecordCountOpen()) return;
  const TQvdRecordInstance& instance = *(*FRecords)[position];
  if (TQvdBaseObj* obj = ObjectOf(instance)) {
    LinkKeys(obj, instance.InstanceKey, false);
    obj->Release(this, QString(), true);
  }
  if (TQvdBuffer* active = ActiveQvdBuffer(); active && active->RecordIndex == position) {
    active->RecordIndex = position - 1;
    FCurrentIndex = position - 1;
  }
  UnindexRecord((*FRecords)[position].get(), position);
  FRecords->erase(FRecords->begin() + position);
}

void TQvdBaseDataSet::RemoveCurrentInstance() {
  if (const TQvdBuffer* active = ActiveQvdBuffer()) RemoveInstance(active->RecordIndex);
}

void TQvdBaseDataSet::RemoveAllInstances() {
  while (RecordCountOpen() > 0) RemoveInstance(0);
  FCurrentIndex = -1;
}

void TQvdBaseDataSet::ReplaceCurrentInstance(TDateTime effDate) {
  TraceScope trace("ReplaceCurrentInstance", Ctx(this));
  if (!FRecords) return;
  TQvdObjectClass* container = GetObjectClass();
  if (!container || container->Cached) return;
  const int recNo = RecNo();
  for (int n = RecordCountOpen(); n > 0; --n) {
    const int key = (*FRecords)[0]->InstanceKey;
    RemoveInstance(0);
    AddInstance(key, effDate);
    if (TQvdBaseObj* obj = GetInstanceObj(RecordCountOpen() - 1)) obj->LastStamp = -1.0;
  }
  SetRecNo(recNo);
}

void TQvdBaseDataSet::UpdateActiveRecordEffDate(TDateTime effDate) {
  TraceScope trace("UpdateActiveRecordEffDate", Ctx(this));
  if (!FRecords) return;
  const int recNo = RecNo();
  if (recNo < 0 || recNo >= RecordCountOpen()) return;
  TQvdObjectClass* container = GetObjectClass();
  if (!container || container->Cached || container->DateRanged) return;
  if ((*FRecords)[recNo]->EffDate == effDate) return;
  const int key = (*FRecords)[recNo]->InstanceKey;
  RemoveInstance(recNo);
  InsertInstance(key, recNo, effDate);
  SetRecNo(recNo);
}

const TQvdRecordInstance* TQvdBaseDataSet::Instance(int position) const {
  return FRecords && position >= 0 && position < RecordCountOpen() ? (*FRecords)[position].get() : nullptr;
}

// ---- the key index ------------------------------------------------------------------

void TQvdBaseDataSet::IndexRecord(TQvdRecordInstance* instance, int position) {
  FKeyIndex[instance->InstanceKey].push_back(instance);
  if (position == RecordCountOpen() - 1 && FPositionsRightBelow == position) {
    instance->FPosition = position;
    ++FPositionsRightBelow;
  } else {
    FPositionsRightBelow = std::min(FPositionsRightBelow, position);
  }
}

void TQvdBaseDataSet::UnindexRecord(TQvdRecordInstance* instance, int position) {
  auto it = FKeyIndex.find(instance->InstanceKey);
  if (it != FKeyIndex.end()) {
    std::erase(it->second, instance);
    if (it->second.empty()) FKeyIndex.erase(it);
  }
  FPositionsRightBelow = std::min(FPositionsRightBelow, position);
}

void TQvdBaseDataSet::ClearKeyIndex() {
  FKeyIndex.clear();
  FPositionsRightBelow = 0;
}

int TQvdBaseDataSet::IndexOfInstance(int key) const {
  if (!FRecords) return -1;
  auto it = FKeyIndex.find(key);
  if (it == FKeyIndex.end()) return -1;
  const int count = RecordCountOpen();
  for (; FPositionsRightBelow < count; ++FPositionsRightBelow)
    (*FRecords)[FPositionsRightBelow]->FPosition = FPositionsRightBelow;
  int first = -1;
  for (const TQvdRecordInstance* instance : it->second)
    if (first < 0 || instance->FPosition < first) first = instance->FPosition;
  return first;
}

TQvdBaseObj* TQvdBaseDataSet::GetInstanceObj(int position) const {
  const TQvdRecordInstance* instance = Instance(position);
  return instance ? ObjectOf(*instance) : nullptr;
}

int TQvdBaseDataSet::GetActiveRecordKey() const {
  const TQvdBaseObj* obj = GetActiveRecordObj(this);
  return obj ? obj->Key : 0;
}

TQvdBaseObj* GetActiveRecordObj(const TDataSet* dataSet) {
  auto* d = dynamic_cast<const TQvdBaseDataSet*>(dataSet);
  if (!d || !d->Active() || d->ActiveRecord() >= d->BufferCount()) return nullptr;
  if (d->RecordCount() <= 0) return nullptr;
  const int recNo = d->RecNo();
  return recNo >= 0 && recNo < d->RecordCount() ? d->GetInstanceObj(recNo) : nullptr;
}

// ---- parents ------------------------------------------------------------------------

TQvdBaseObj* TQvdBaseDataSet::GetParentObj() const { return ParentDataSet ? GetActiveRecordObj(ParentDataSet) : nullptr; }

int TQvdBaseDataSet::GetParentClassKey() const {
  if (ParentClassKey != 0) return ParentClassKey;
  const TQvdBaseObj* parent = GetParentObj();
  return parent && parent->Owner ? parent->Owner->ClassKey : 0;
}

int TQvdBaseDataSet::GetParentObjKey() const {
  if (ParentObjKey != 0) return ParentObjKey;
  const TQvdBaseObj* parent = GetParentObj();
  return parent ? parent->Key : 0;
}

void TQvdBaseDataSet::CacheObjectChanged(int, int, bool, int, TDataSet*) {}
void TQvdBaseDataSet::CacheObjectRefreshed(int, int) {}

bool TQvdBaseDataSet::GetSearchResults(int, const std::vector<int>&, bool, bool) { return false; }

// ---- events --------------------------------------------------------------------------

void TQvdBaseDataSet::DoAfterCancel() {
  FCancelling = false;
  DataEvent(deRecordChange, 0);
  TDataSet::DoAfterCancel();  // the owner's AfterCancel
}

void TQvdBaseDataSet::DataEvent(TDataEvent event, TDataEventInfo info) {
  if (event == deConnectChange && info != 0 && IsEditState(State()) && !(StateFlags & sfPosting)) {
    if (info == ccPost) Post();
    else if (info == ccCancel) Cancel();
  }
  if (event == deDataSetScroll && Active()) FCurrentIndex = RecNo();
  try {
    TDataSet::DataEvent(event, info);
  } catch (const std::out_of_range&) {
    // A list index gone stale under a control: the next refresh mends it.
  }
}

// ---- master link ------------------------------------------------------------------------

void TQvdMasterDataLink::DataEvent(TDataEvent event, TDataEventInfo info) {
  if ((event == deParentScroll || event == deConnectChange) && info != 0) {
    auto* detail = dynamic_cast<TQvdBaseDataSet*>(DetailDataSet);
    if (detail && detail->Active() && !(event == deParentScroll && (detail->StateFlags & sfPosting)))
      detail->DataEvent(event, info);
    return;
  }
  TDetailDataLink::DataEvent(event, info);
}

void TQvdMasterDataLink::ActiveChanged() {
  if (DetailDataSet && DetailDataSet->Active()) {
    if (Active()) {
      if (OnMasterChange) OnMasterChange(this);
    } else if (OnMasterDisable) {
      OnMasterDisable(this);
    }
  } else if (DetailDataSet && Active() && (AutoActivateSettings & (1u << 1))) {
    DetailDataSet->Open();
  }
}

void TQvdMasterDataLink::RecordChanged(TField* field) {
  if (!field && DataSet() && DataSet()->State() != dsSetKey && DetailDataSet && DetailDataSet->Active() &&
      OnMasterChange)
    OnMasterChange(this);
}

void TQvdMasterDataLink::EditingChanged() {
  if (OnEditingChanged) OnEditingChanged(this);
}
