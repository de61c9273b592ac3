#pragma once
// The dataset through which controls show the objects of one fact-based
// class: one field per retrieved fact ("Field" + fact key), each reading and
// writing the fact value of the active record's object in the cache, and
// read-only where the value's state says so. Missing values are fetched for
// the records in view in one request.
//
// Population from a master, dates, search results, locking, inserting and
// deleting come with the dataset's editing.
#include <QSet>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "src/runtime/QvdDataSet.h"
#include "src/shared/global/QvgLists.h"

class TQvdFactDef;
class TQvdFactObj;
class TQvdFactObjectClass;
class TQvdFactVal;
class TQvdPopulateDetails;
class TQvgObjectDetails;
class TQvcRPC_ObjUpdateMulti;
class TQvcRPC_ObjCreateMulti;
class TQvcRPC_ObjectReturningProc;

// Marks a fact the dataset retrieves.
class TQvdRetrFactDetails {};

// Where a fact's field sits in the dataset's fields.
class TQvdFieldDetails {
 public:
  explicit TQvdFieldDetails(int index) : FieldIndex(index) {}
  int FieldIndex;
};

// Options members.
namespace qvdopt {
constexpr unsigned CommitAfterDelete = 1u << 0, NoEditOnNotify = 1u << 2, MasterFromDataSet = 1u << 3,
                   MasterFromEvent = 1u << 4, ClearValuesOnRefresh = 1u << 5, NoPopulate = 1u << 7,
                   IgnoreDataSetChange = 1u << 8, NoRepopulate = 1u << 11;
// EditOptions member: objects stamped by the server may be edited.
constexpr unsigned EditStamped = 1u << 2;
}  // namespace qvdopt

// What a new object starts with; the values are the owner's.
class TQvdNewRecordDetails {
 public:
  TQvdFactVal* OwnerValue = nullptr;
  TQvdFactVal* OtherOwnerValue = nullptr;
  // An existing object of the other reference class to link instead of making one.
  int OtherObjKey = 0;
  std::vector<TQvdFactVal*> Values;
  std::vector<TQvdFactVal*> OtherValues;
};

// The class whose object a delete removes; -1 (set at every open) is the dataset's own.
class TQvdDeleteRecordDetails {
 public:
  int ClassKey = -1;
};

// A locked date-ranged object whose dates do not cover a commit date.
class TQvdDateRangedDisplayObj {
 public:
  QString ClassDisplayName;
  QString ObjName;
  TDateTime StartDate = 0;
};

class TQvdFactDataSet : public TQvdBaseDataSet {
  RTL_CLASS(TQvdFactDataSet)
 public:
  TQvdFactDataSet();
  ~TQvdFactDataSet() override;

  // The container as fact-based; 40963 when it is not one.
  TQvdFactObjectClass* GetFactClass() const;
  TDataSet* GetMasterDataSet() const;
  TDataSource* GetDataSource() const override;
  void SetMasterSource(TDataSource* source);
  bool InclusiveClass(int classKey) const override;

  // The dataset tree.
  bool HasMasterSource() const;
  TQvdFactDataSet* GetRootDataSet();
  int GetRootClassKey() const;
  int GetRootObjKey() const;
  TQvdBaseObj* GetRootActiveObj();
  int GetRootViewId();
  bool HasParentLink() const;
  TQvdBaseObj* GetParentObj() const override;
  void MarkRootModified();
  void SetIgnoreCacheChanges(bool flag, bool recursive);

  // Retrieved facts and their fields.
  void AddRetrFactKey(int factKey, bool bind);
  void InternalClearRetrFacts(bool recreate);
  void BuildFieldDefList(std::vector<TQvdFactDef*>& list) const;
  void AddField(int factKey, bool bind);
  TField* FieldByFact(int factKey) const override;
  const std::map<int, TQvdRetrFactDetails>* RetrievalFacts() const { return FRetrievalFacts.get(); }

  // Field data.
  QVariant GetFieldData(TField* field) const override;
  std::unique_ptr<QIODevice> CreateBlobStream(TField* field, QIODevice::OpenMode mode) override;
  void ClearFactVals(int mode);
  bool ClearAllFactVals();

  // Field states.
  void RefreshFieldStates(bool skipRetrieve);
  void UpdateFields(const std::vector<TQvdFactDef*>& facts, bool retrieve, TQvdFactObj* object);
  void UpdateTFields(const std::vector<TQvdFactDef*>& facts, bool forceReadOnly);
  void SetFieldState(TField* field, TQvdFactObj* object, bool forceReadOnly);

  void DataEvent(TDataEvent event, TDataEventInfo info) override;

  unsigned Options = 0;
  unsigned EditOptions = 0;
  bool AutoCommit = false;
  bool IgnoreCacheChanges = false;
  int EffDateFactKey = 0;
  // Records whose values one retrieval fetches; the records in view when more.
  int RetrievalBatchSize = 1;
  TDateTime EffDate = -1.0;
  int ParentRefClassKey = 0, ChildRefClassKey = 0;
  bool ParentRefInvolved = false, ChildRefInvolved = false;
  // The master link (the dataset's master source).
  TQvdMasterDataLink* MasterLink() const { return FMasterLink.get(); }
  bool UpdatingFieldStates() const { return FUpdatingFieldStates; }

 protected:
  void InternalInitFieldDefs() override;
  void InternalOpen() override;
  void InternalClose() override;
  void SetFieldData(TField* field, const QVariant& value) override;
  std::unique_ptr<TField> CreateField(const TFieldDef& def) override;
  void DoAfterInsert() override;
  void DoAfterEdit() override;
  void DoAfterScroll() override;

 private:
  void BuildFieldIndex();
  void FreeFieldIndex() { FFieldIndex.reset(); }
  // UpdateTFields for the active record's object, looked up once by the caller.
  void UpdateTFieldsOf(const std::vector<TQvdFactDef*>& facts, TQvdFactObj* obj, bool forceReadOnly);
  void BindFieldsAndIndex(bool binding);
  bool IsInvolvedClass(int classKey) const;
  // The value of a field's fact for the active record; null without one.
  TQvdFactVal* ActiveValue(TField* field, TQvdFactObj** object = nullptr) const;
  // Fetches the missing values of the object's record and the records after it in view.
  void RetrieveMissing(TQvdFactObj* object);
  void ReleaseRetrievalFacts();
  // The fact definition a new field's definition stands for.
  TQvdFactDef* FPendingDef = nullptr;
  void SetFactsRecordFirstChange(bool on);

  std::unique_ptr<TQvdMasterDataLink> FMasterLink;
  std::unique_ptr<std::map<int, TQvdRetrFactDetails>> FRetrievalFacts;
  std::unique_ptr<std::map<int, TQvdFieldDetails>> FFieldIndex;
  bool FUpdatingFieldStates = false;
  bool FLayoutChangePending = false;
  std::vector<int> FFirstChangeFacts;  // facts whose definitions this dataset marked

  // ---- population from the master (QvdFactDataSetPopulate.cpp) ----
 public:
  virtual int GetMasterObjKey();
  // The count of a reference value; for null, that of the master's field of MasterFactKey.
  virtual int GetMasterRefCount(TQvdFactVal* value);
  virtual bool CanPopulate() const;
  virtual void PopulateFromMaster();
  virtual void Repopulate();
  void GetMasterObjDetails(int& classKey, int& objKey, TDateTime& effDate);
  int GetOtherAssocClass();
  // The object of a class belonging to a record's object (the active one for null).
  TQvdBaseObj* ObjectKey(int classKey, TQvdBaseObj* object);
  int RelatedObjKey(int classKey, TQvdBaseObj* object);
  TQvdFactVal* GetRelatedFactVal(int factKey);
  virtual bool IsActiveKey(int classKey, int objKey);
  virtual void GotoRowByKey(int objKey, int classKey, bool checkBrowse);
  void AddInstance(int key, TDateTime effDate) override;
  void RemoveInstance(int position) override;
  // Hands the details to every listener with an operation, then frees them.
  void NotifyPopulateListeners(std::unique_ptr<TQvdPopulateDetails> details);
  void RemoveOption(unsigned member, bool recursive);
  void AddAutoActivateSetting(unsigned n);
  void RemoveAutoActivateSetting(unsigned n);
  // The date population and look-ups use: EffDate when set, else the master's, else the cache's.
  TDateTime PopulateDate() const;

  int LastMasterKey = -1;
  TDateTime LastPopulatedDate = -1.0;
  bool Populating = false;
  int RepositionKey = 0;
  bool AdditionalObjects = false;
  bool UseAdditionalMasterKey = false;
  int AdditionalMasterKey = 0;
  bool NoCacheRead = false;
  int RetrievalKind = 0;
  bool SkipTerminate = false;
  bool NoBrowseCheck = false;
  bool Refreshing = false;
  QSet<int> SearchResultKeys;
  std::vector<std::function<void(TQvdPopulateDetails&)>> PopulateListeners;
  std::function<void(TQvdFactDataSet* sender, int& objKey)> OnGetActiveObject;
  std::function<std::unique_ptr<TQvgObjectDetails>(TQvdFactDataSet* sender)> OnGetActiveObjectDetails;

 private:
  void MasterChanged();

  // ---- locking and transactions (QvdFactDataSetTrans.cpp) ----
 public:
  // True when the root's active object is in update mode for another root or view.
  bool LockOwnedElsewhere();
  // Puts the objects into update mode on the server (one request); 40240 for
  // an object another view holds; a refused request ends in a silent abort.
  void LockObjects(const std::vector<TQvdBaseObj*>& objects);
  static void KeepingDetails(TQvdFactDataSet* root, const std::function<void()>& change);
  void ApplyUpdateModes(TQvcRPC_ObjUpdateMulti& request);
  void AddLockedObject(int classKey, int objKey, int viewId, TDateTime effDate, TDateTime stamp);
  bool ContainsLockedObj(TQvdFactDataSet* dataSet, TQvdBaseObj* object);
  void ReleaseLockedObjects();
  void EndTransaction(bool commit, int objKey, int classKey, TDateTime date);
  bool Terminate(int objKey, int classKey, TDateTime date, bool commit);
  // After a rollback the values sent in the transaction are the server's
  // again: they are marked to be read anew, and the controls showing them told.
  void ForgetSentValues();
  void Commit();
  void NotifyCommitDate(TDateTime date);

  bool TransactionOpen = false;
  std::vector<TQvgLockedObjectDetails> LockedObjects;
  // On the root: the facts of each object (class, key) whose values the open
  // transaction sent; a rollback has them read again.
  std::map<std::pair<int, int>, QSet<int>> SentValues;
  // On a list without a master: the records its open transaction removed,
  // put back if it is rolled back.
  struct TRemovedRecord {
    int Key;
    TDateTime EffDate;
    int Position;
  };
  std::vector<TRemovedRecord> RemovedRecords;
  bool IgnoreLockResults = false;
  bool DeleteCancelling = false;
  std::function<void(TQvdFactDataSet* sender)> OnCommit;
  std::function<void(TQvdFactDataSet* sender, TDateTime date)> OnCommitDateChange;

 protected:
  void InternalEdit() override;
  void InternalPost() override;
  void InternalCancel() override;
  void DoBeforeClose() override;

 private:
  void PutInUpdateMode(TQvdBaseObj* obj);
  // Sends the changed values of the active object before its transaction ends.
  std::vector<TQvdFactObj*> RecordObjects();
  void SendModifiedValues();
  TDateTime LockDate(int classKey, int objKey, TDateTime date) const;

  // ---- effective dates, search results, refresh and change notifications (QvdFactDataSetDates.cpp) ----
 public:
  // The dataset's date; without one of its own, the master's, else the
  // server's time, which a standalone dataset without a date fact keeps.
  TDateTime GetEffDate();
  virtual void SetEffDate(TDateTime date);
  // A dated detail takes the day of its master's date fact; true when its date changed.
  bool SyncEffDateWithMaster();
  void RefreshDatedDetails();
  void NotifyActiveDate();
  bool GetSearchResults(int handle, const std::vector<int>& facts, bool addInstances, bool suppressWarnings) override;
  virtual void AfterSearchResults();
  void BeginPopulateNotify();
  void EndPopulateNotify();
  void CacheObjectChanged(int objKey, int factKey, bool forceEdit, int baseViewId, TDataSet* dataSet) override;
  void CacheObjectRefreshed(int classKey, int objKey) override;
  // The positions of the records showing an object of the class: its own, or leading to it.
  std::vector<int> RecordsShowing(int classKey, int objKey);

  std::function<void(TQvdFactDataSet* sender, TDateTime date)> OnActiveDateChange;
  std::function<void(TQvdFactDataSet* sender, TDateTime date)> OnEffDateChanged;

 protected:
  void InternalRefresh() override;

 private:
  // SetEffDate's change itself, without the guard that keeps callers off a dated detail's date.
  void ApplyEffDate(TDateTime date);
  // ---- locked objects reported by retrievals, commit dates (QvdFactDataSetTrans.cpp) ----
 public:
  // Any object-returning request: the create request reports its new objects so.
  void ApplyUpdateModes(TQvcRPC_ObjectReturningProc& request);
  void RecordLockedObjects(const std::vector<std::unique_ptr<TQvgObjectDetails>>* details, bool fromRetrieval,
                           bool openTransaction);
  bool IsWithinDates(int classKey, int objKey, TDateTime date, TDateTime effDate);
  void CheckActiveDate(TDateTime& date);
  void CollectDateRangedObjects(std::vector<TQvdDateRangedDisplayObj>* list, TDateTime date);

  // Told of the locked objects whose dates do not cover the commit date; may change the date.
  std::function<void(TQvdFactDataSet* sender, const std::vector<TQvdDateRangedDisplayObj>& objects, TDateTime& date)>
      OnDateRangedObjects;

  // ---- inserting and deleting (QvdFactDataSetInsert.cpp) ----
 public:
  void AddObjectToRequest(TQvcRPC_ObjCreateMulti& request, int classKey, int ownerValue, int parentKey,
                          const std::vector<TQvdFactVal*>& values, int childKey);

  // Set by the dataset's owner before an insert or a delete.
  TQvdNewRecordDetails NewRecordDetails;
  TQvdDeleteRecordDetails DeleteRecordDetails;
  int InsertPosition = 0;
  bool RefuseInsert = false;

 protected:
  void DoBeforeInsert() override;
  void InternalInsert() override;
  void InternalDelete() override;
  void DoBeforeCancel() override;
  void DoAfterDelete() override;
  void DoBeforeOpen() override;

 private:
  // Raises 41486 after showing it; text empty for the message's own.
  [[noreturn]] void RefuseLink(const QString& text);
  void InsertNewObject();
};

// How many open datasets ask a fact's definition to record its first change.
int QvdFirstChangeWatchers(int factKey);
