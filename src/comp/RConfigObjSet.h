#pragma once
// The class data set: the objects of one fact-based class as records and its
// facts as fields. It keeps no values: every value is read from and written to
// the data manager by (class, object, fact) at once, and objects are made,
// reverted and deleted through the data manager's object operations. Before an
// edit or an insert it asks its owner (OnLockRecord); the owner decides the
// locks.
#include <optional>
#include <map>
#include <QHash>
#include <QStringList>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/db/DataSet.h"
#include "platform/db/Fields.h"

// One record: an object of the class (ObjKey 0: the blank record of an empty class).
class TRDBObj : public TRecordBuffer {
 public:
  int Bookmark = 0;  // the object key
  int ObjKey = 0;
  int ClassKey = 0;
};

// A password fact's column: shows a mask, never the text.
class TRPasswordField : public TStringField {
  RTL_CLASS(TRPasswordField)
 public:
  explicit TRPasswordField(const QString& name) : TStringField(name) {}

 protected:
  QString GetText(bool displayText) const override;
};

// A date fact's column: the year shown in full, so that a shown date reads back; a typed two-digit
// year is placed in its century as the date picker places it.
class TRDateTimeField : public TDateTimeField {
  RTL_CLASS(TRDateTimeField)
 public:
  explicit TRDateTimeField(const QString& name) : TDateTimeField(name) {}

 protected:
  QString ShownText(const QDateTime& value) const override;
  QVariant Convert(const QVariant& value) const override;
};

class TRConfigObjSet : public TDataSet {
  RTL_CLASS(TRConfigObjSet)
 public:
  // The key column's tag; a fact column's tag is its fact key.
  static constexpr int KeyColumnTag = -777;
  // Bit of fact attribute 20027 that marks a password.
  static constexpr int PasswordAttributeBit = 8;

  TRConfigObjSet();
  ~TRConfigObjSet() override;

  void setList(bool classCreated, bool classModified, bool skipNamesLoad, int classKey);
  void SetKeyColumn(bool visible);
  void SetShowTypeLabels(bool value) { FShowTypeLabels = value; }
  int ClassKey() const { return FClassKey; }

  int CurrentObjKey() const;
  bool HasRecords() const;
  void MarkModified() { SetModified(true); }
  // Sorts by the field's fact; every sort of the program flips the direction (the first is descending).
  void SortByColumn(TField* field);
  // The first record from `start` whose values of the fields at the given positions equal the
  // texts (text facts compared exactly); its index and its object key as text, or -1 and "".
  std::pair<int, QString> LocateByTexts(const QList<int>& fieldPositions, int start, const QStringList& texts);
  virtual void AddObj(int key);
  virtual void AcquireLock();
  void CreateNewRecord();

  void Post() override;
  void Cancel() override;

  // The record list, for the owner that walks the rows without moving (index < RecordCount()).
  int RecordObjKey(int index) const;
  int CurRec() const { return FCurRec; }
  // True while the set asks its owner for a lock or makes an object: a reload of the
  // rows then would pull them from under the operation.
  bool InOperation() const { return FOperations > 0; }
  int LockedObjKey() const { return FLockedObjKey; }

  // The program-wide sort direction of the next sort (true: descending).
  static bool NextSortDescending() { return !FDescending; }

  QString KeyFieldName = QStringLiteral("ObjKey");
  QString KeyPrefix;

  std::function<bool(TRConfigObjSet*)> OnLockRecord;
  TDataSetNotifyEvent OnAfterInternalPost;
  TDataSetNotifyEvent OnCursorClosed;
  std::function<void(TField*, const QString&)> OnBeforeSetText;  // may raise to refuse the text
  std::function<void(TField*)> OnAfterSetText;
  std::function<void(TField*)> OnFieldCreated;

  bool BookmarkValid(const TBookmark& bookmark) const override;
  // Bookmarks compare as texts (the bookmark of object 10 comes before that of object 9).
  int CompareBookmarks(const TBookmark& a, const TBookmark& b) const override;
  QVariant GetFieldData(TField* field) const override;

 protected:
  void InternalOpen() override;
  void InternalClose() override;
  bool IsCursorOpen() const override { return FRecords != nullptr; }
  std::unique_ptr<TRecordBuffer> AllocRecordBuffer() override { return std::make_unique<TRDBObj>(); }
  TGetResult GetRecord(TRecordBuffer* buffer, TGetMode mode, bool doCheck) override;
  void InternalInitRecord(TRecordBuffer* buffer) override;
  void InternalFirst() override { FCurRec = -1; }
  void InternalLast() override;
  TBookmark GetBookmarkData(const TRecordBuffer* buffer) const override;
  void SetBookmarkData(TRecordBuffer* buffer, const TBookmark& bookmark) override;
  void InternalGotoBookmark(const TBookmark& bookmark) override;
  void InternalEdit() override;
  void InternalInsert() override;
  void InternalPost() override;
  void InternalCancel() override;
  void InternalDelete() override;
  void InternalRefresh() override;
  void SetFieldData(TField* field, const QVariant& value) override;
  int GetRecNo() const override;
  void SetRecNoImpl(int value) override;
  int GetRecordCount() const override { return FRecords ? static_cast<int>(FRecords->size()) : 0; }
  int RecordPosition(const TRecordBuffer* buffer) const override;
  bool InternalGotoPosition(int position) override;
  void DoBeforeInsert() override;
  void DoAfterInsert() override;
  void DoAfterEdit() override;

 private:
  void BuildFields();
  std::unique_ptr<TField> MakeFactField(int fact, const QString& name);
  void LoadRecords(bool refresh);
  void ReloadRecords();
  void CreatePendingObject();
  void RemoveRecord(int index);
  void Reindex();
  int FindBookmark(int number) const;
  QString LockFailureText() const;
  void SetText(TField* field, const QString& text);
  bool AskLock();
  // The row's values as an edit of it began, so Esc takes back only that edit.
  void TakeEditSnapshot(int objKey);
  bool RestoreEditSnapshot(int objKey);
  const TRDBObj* ActiveRecordObj() const { return static_cast<const TRDBObj*>(ActiveBuffer()); }

  std::unique_ptr<std::vector<TRDBObj>> FRecords;  // exists only while open
  QHash<int, int> FIndexOf;                        // object key -> index in FRecords
  int FClassKey = 0;
  int FCurRec = -1;
  bool FClassCreated = false;
  bool FClassModified = false;
  bool FSkipNamesLoad = false;
  int FNewObjKey = 0;
  int FLockedClassKey = 0;
  int FLockedObjKey = 0;
  bool FKeyColumnVisible = false;
  bool FShowTypeLabels = false;
  int FOperations = 0;
  // An edit of a row that already held changes (posted earlier, or a row
  // made before): its values by fact (nullopt: null) when the edit began.
  int FSnapshotObjKey = 0;
  std::map<int, std::optional<QByteArray>> FSnapshot;

  // The sort state is the program's, shared by every class data set.
  static inline bool FDescending = false;
  static inline int FSortFact = 0;
};
