#pragma once
// The base of the data layer's datasets: an ordered list of cached objects of
// one class shown as a dataset. A record is an object key with the effective
// date it is fetched at; a record buffer holds only the record's index. The
// dataset holds every object it lists acquired (once per record) and hears
// the cache's changes through its cache data link.
//
// RecNo counts from 0 here (RecNoBase). Bookmarks are the record index as a
// binary 32-bit number and compare as numbers.
#include <QSet>
#include <QString>
#include <QtGlobal>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/rtl/DateTime.h"

class TQvdBaseObj;
class TQvdCache;
class TQvdCacheDataLink;
class TQvdObjectClass;

class TQvdRecordInstance {
 public:
  int InstanceKey = 0;
  TDateTime EffDate = 0;
  bool SearchHit = false;
  // What the last look-up in a cached container gave, good while the
  // container's LookupStamp is the one kept.
  mutable TQvdBaseObj* LookedUp = nullptr;
  mutable quint64 LookupStamp = 0;

 private:
  friend class TQvdBaseDataSet;
  int FPosition = -1;  // right only below the dataset's renumbering mark
};

class TQvdBuffer : public TRecordBuffer {
 public:
  int RecordIndex = -1;
  int BookmarkIndex = -1;
};

// StateFlags member: a post or cancel is under way.
constexpr quint16 sfPosting = 1u << 12;
// The codes a parent sends its details through deConnectChange.
constexpr TDataEventInfo ccPost = 1, ccCancel = 2;

class TQvdBaseDataSet : public TDataSet {
  RTL_CLASS(TQvdBaseDataSet)
 public:
  // useCacheDataLink: the dataset hears the cache's changes (fact datasets do).
  explicit TQvdBaseDataSet(bool useCacheDataLink = false);
  ~TQvdBaseDataSet() override;

  int RecNoBase() const override { return 0; }
  bool IsSequenced() const override { return true; }
  bool BookmarkValid(const TBookmark& bookmark) const override;
  int CompareBookmarks(const TBookmark& a, const TBookmark& b) const override;
  void DataEvent(TDataEvent event, TDataEventInfo info) override;

  // 40960 without a cache.
  void CheckCache() const;
  // The container of ClassKey; 40962 without a class.
  TQvdObjectClass* GetObjectClass() const;

  void InsertInstance(int key, int position, TDateTime effDate);
  virtual void AddInstance(int key, TDateTime effDate);
  virtual void RemoveInstance(int position);
  void RemoveCurrentInstance();
  void RemoveAllInstances();
  virtual void ReplaceCurrentInstance(TDateTime effDate);
  void UpdateActiveRecordEffDate(TDateTime effDate);
  // The object of the record at a position; null outside the list, when
  // closed, or when the container no longer gives one.
  TQvdBaseObj* GetInstanceObj(int position) const;
  const TQvdRecordInstance* Instance(int position) const;
  int GetActiveRecordKey() const;
  // The position of the first record of the key, -1 when none or closed;
  // through the key index, not a walk of the records.
  int IndexOfInstance(int key) const;

  virtual void SetMasterFactKey(int key) { MasterFactKey = key; }
  virtual int GetMasterFactKey() const { return MasterFactKey; }
  virtual TQvdBaseObj* GetParentObj() const;
  int GetParentClassKey() const;
  int GetParentObjKey() const;
  virtual bool InclusiveClass(int classKey) const = 0;
  virtual void CacheObjectChanged(int objKey, int factKey, bool forceEdit, int baseViewId, TDataSet* dataSet);
  // The handler of the link's OnObjRefreshed: the cache reloaded the object whole.
  virtual void CacheObjectRefreshed(int classKey, int objKey);
  virtual TField* FieldByFact(int factKey) const = 0;
  // Adds the rows of a search result; false here (no search behind the records).
  virtual bool GetSearchResults(int handle, const std::vector<int>& facts, bool addInstances, bool suppressWarnings);

  TQvdCacheDataLink* CacheDataLink() const { return FCacheDataLink.get(); }
  bool Cancelling() const { return FCancelling; }
  int CurrentIndex() const { return FCurrentIndex; }

  int ClassKey = -1;
  TQvdCache* Cache = nullptr;
  int MasterFactKey = 0;
  int RefreshFieldsAfterPopulate = 0;
  bool ReadOnly = false;
  TDataSet* ParentDataSet = nullptr;
  int ParentClassKey = 0;
  int ParentObjKey = 0;
  int ViewId = 0;
  bool SingleObject = false;
  int SingleObjectKey = 0;
  quint16 StateFlags = 0;
  // The main window's handle when the dataset was made; 0 without one.
  qintptr Tag = 0;

 protected:
  void InternalOpen() override;
  void InternalClose() override;
  bool IsCursorOpen() const override { return FRecords != nullptr; }
  std::unique_ptr<TRecordBuffer> AllocRecordBuffer() override { return std::make_unique<TQvdBuffer>(); }
  TGetResult GetRecord(TRecordBuffer* buffer, TGetMode mode, bool doCheck) override;
  void InternalInitRecord(TRecordBuffer* buffer) override;
  void InternalFirst() override { FCurrentIndex = -1; }
  void InternalLast() override;
  TBookmark GetBookmarkData(const TRecordBuffer* buffer) const override;
  void SetBookmarkData(TRecordBuffer* buffer, const TBookmark& bookmark) override;
  void InternalGotoBookmark(const TBookmark& bookmark) override;
  void InternalSetToRecord(TRecordBuffer* buffer) override;
  void InternalPost() override {}
  void InternalDelete() override {}
  int GetRecNo() const override;
  void SetRecNoImpl(int value) override;
  int GetRecordCount() const override;
  bool GetCanModify() const override { return !ReadOnly; }
  int RecordPosition(const TRecordBuffer* buffer) const override;
  bool InternalGotoPosition(int position) override;
  void DoBeforeCancel() override {
    FCancelling = true;
    TDataSet::DoBeforeCancel();
  }
  void DoAfterCancel() override;

  TQvdBuffer* ActiveQvdBuffer() const { return static_cast<TQvdBuffer*>(ActiveBuffer()); }
  int RecordCountOpen() const { return FRecords ? static_cast<int>(FRecords->size()) : 0; }

 private:
  TQvdBaseObj* ObjectOf(const TQvdRecordInstance& instance) const;
  void LinkKeys(TQvdBaseObj* obj, int key, bool add);

  std::unique_ptr<TQvdCacheDataLink> FCacheDataLink;
  struct {
    QSet<QString> Objects, Parents, Children;
  } FListed;  // what this dataset put into the link's lists
  std::unique_ptr<std::vector<std::unique_ptr<TQvdRecordInstance>>> FRecords;
  // The records by key, kept where records come and go. Positions are
  // renumbered on demand: a removal or an insertion before the end moves the
  // mark back, appends keep it, so a list built by appends never renumbers.
  std::unordered_map<int, std::vector<TQvdRecordInstance*>> FKeyIndex;
  mutable int FPositionsRightBelow = 0;
  void IndexRecord(TQvdRecordInstance* instance, int position);
  void UnindexRecord(TQvdRecordInstance* instance, int position);
  void ClearKeyIndex();
  int FCurrentIndex = -1;
  bool FCancelling = false;
};

// The object behind the active record of a data-layer dataset; null for any
// other dataset, a closed or empty one, or no valid active record.
TQvdBaseObj* GetActiveRecordObj(const TDataSet* dataSet);

// A detail's link to its master's source. Parent scrolls and post/cancel
// broadcasts go straight to the detail (not while it posts).
class TQvdMasterDataLink : public TDetailDataLink {
  RTL_CLASS(TQvdMasterDataLink)
 public:
  explicit TQvdMasterDataLink(TDataSet* detail) : DetailDataSet(detail) {}
  TDataSet* GetDetailDataSet() const override { return DetailDataSet; }

  TDataSet* DetailDataSet;
  std::function<void(TQvdMasterDataLink*)> OnMasterChange;
  std::function<void(TQvdMasterDataLink*)> OnMasterDisable;
  std::function<void(TQvdMasterDataLink*)> OnEditingChanged;
  // Member 1: open the detail when the link becomes active while it is closed.
  unsigned AutoActivateSettings = 0;

  // Public so that a master can forward to it.
  void DataEvent(TDataEvent event, TDataEventInfo info) override;

 protected:
  void ActiveChanged() override;
  void RecordChanged(TField* field) override;
  void EditingChanged() override;
  void LayoutChanged() override {}
};
