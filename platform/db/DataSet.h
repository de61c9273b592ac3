#pragma once
// The dataset: a cursor over records with states, a window of record buffers,
// bookmarks, navigation and data events to the data sources that show it.
//
// A dataset class supplies the records through the protected Internal*
// operations and GetRecord; this class keeps the buffers in step with the
// cursor and tells every data link what changed.
#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/rtl/Exception.h"

class TDataSet;
class TDataSource;
class TField;

// Errors of datasets and fields ("Record not found", "Field 'X' not found", ...).
class EDatabaseError : public Exception {
  RTL_CLASS(EDatabaseError)
 public:
  using Exception::Exception;
};

enum TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert, dsSetKey };

// What a dataset tells its data sources. The info is a field (deFieldChange,
// deRecordChange, deFocusControl), a scroll distance (deDataSetScroll), a
// small code (deConnectChange) or a record's change (deRecordChangeAt); see
// FieldOfEvent and RecordChangeOfEvent.
enum TDataEvent {
  deFieldChange, deRecordChange, deDataSetChange, deDataSetScroll, deLayoutChange,
  deUpdateRecord, deUpdateState, deCheckBrowseMode, dePropertyChange, deFieldListChange,
  deFocusControl, deParentScroll, deConnectChange, deRecordChangeAt
};
using TDataEventInfo = std::intptr_t;
inline TDataEventInfo FieldEventInfo(TField* field) { return reinterpret_cast<TDataEventInfo>(field); }
inline TField* FieldOfEvent(TDataEventInfo info) { return reinterpret_cast<TField*>(info); }

// A record other than the active one changed: the record at Position (counted
// from 0, as views count rows: RecNo() - RecNoBase()), in Field or, when null,
// in every field.
struct TRecordChange {
  int Position = -1;
  TField* Field = nullptr;
};
inline TDataEventInfo RecordChangeEventInfo(const TRecordChange* change) {
  return reinterpret_cast<TDataEventInfo>(change);
}
inline const TRecordChange* RecordChangeOfEvent(TDataEventInfo info) {
  return reinterpret_cast<const TRecordChange*>(info);
}

enum TGetMode { gmCurrent, gmNext, gmPrior };
enum TGetResult { grOK, grBOF, grEOF, grError };
enum TBookmarkFlag { bfCurrent, bfBOF, bfEOF, bfInserted };

// Resync modes: rmExact insists on the current record, rmCenter puts it in
// the middle of the buffer window.
enum TResyncMode : unsigned { rmExact = 1, rmCenter = 2 };
using TResyncModes = unsigned;

// The kinds of field. Scoped: the configuration model has fact type codes of
// the same short names.
enum class TFieldType { Unknown, String, Integer, Float, Boolean, DateTime, Currency, Memo, Graphic, Blob };

// A bookmark is a value: copying, comparing and dropping it needs no dataset.
using TBookmark = QByteArray;

inline bool IsEditState(TDataSetState s) { return s == dsEdit || s == dsInsert || s == dsSetKey; }

// One record buffer; a dataset class derives its own with what it keeps per record.
class TRecordBuffer {
 public:
  virtual ~TRecordBuffer() = default;
  TBookmarkFlag BookmarkFlag = bfCurrent;
};

struct TFieldDef {
  QString Name;
  TFieldType DataType = TFieldType::Unknown;
  bool Required = false;
};

using TDataSetNotifyEvent = std::function<void(TDataSet*)>;

class TDataSet : public TObject {
  RTL_CLASS(TDataSet)
 public:
  TDataSet();
  ~TDataSet() override;
  TDataSet(const TDataSet&) = delete;
  TDataSet& operator=(const TDataSet&) = delete;

  QString Name;

  // Opening and closing.
  void Open();
  void Close();
  bool Active() const { return FState != dsInactive; }
  void SetActive(bool value);
  TDataSetState State() const { return FState; }

  // Fields: defined by FieldDefs (or by the class in InternalInitFieldDefs)
  // and created at open when none exist.
  std::vector<TFieldDef>& FieldDefs() { return FFieldDefs; }
  int FieldCount() const { return static_cast<int>(FFields.size()); }
  TField* Fields(int index) const { return FFields.at(index).get(); }
  TField* FindField(const QString& name) const;  // case-insensitive; null when missing
  TField* FieldByName(const QString& name) const;  // raises "Field 'X' not found"
  // Adds a field object made by the caller (a persistent field); closed datasets only.
  TField* AddField(std::unique_ptr<TField> field);
  // Moves a field to a 0-based position (clamped); the controls hear a layout change.
  void MoveField(TField* field, int index);

  // Navigation.
  void First();
  void Last();
  void Next() { MoveBy(1); }
  void Prior() { MoveBy(-1); }
  int MoveBy(int distance);  // the records actually moved, negative backwards
  bool Bof() const { return FBOF; }
  bool Eof() const { return FEOF; }
  bool IsEmpty() const { return FActiveRecord >= FRecordCount && FState != dsInsert; }
  // Position of the active record for a sequenced dataset, counted from
  // RecNoBase (1 unless the class says otherwise); -1 when unknown.
  int RecNo() const { return GetRecNo(); }
  virtual int RecNoBase() const { return 1; }
  void SetRecNo(int value) { SetRecNoImpl(value); }
  int RecordCount() const { return GetRecordCount(); }
  virtual bool IsSequenced() const { return true; }

  // Bookmarks. An empty bookmark means "none"; GotoBookmark ignores it.
  TBookmark GetBookmark() const;
  void GotoBookmark(const TBookmark& bookmark);
  void FreeBookmark(TBookmark& bookmark) { bookmark.clear(); }
  virtual bool BookmarkValid(const TBookmark& bookmark) const;
  virtual int CompareBookmarks(const TBookmark& a, const TBookmark& b) const;
  bool BookmarkAvailable() const;

  // Editing.
  void Edit();
  void Insert();
  void Append();
  // Virtual: a dataset class may wrap them (its own errors, more to undo).
  virtual void Post();
  virtual void Cancel();
  void Delete();
  void AppendRecord(const std::vector<QVariant>& values);
  void CheckBrowseMode();
  void UpdateRecord();
  bool Modified() const { return FModified; }
  void SetModified(bool value) { FModified = value; }
  bool CanModify() const { return GetCanModify(); }
  void Refresh();
  void Resync(TResyncModes mode);

  // Notifications to the controls: nested; while disabled the data links hear
  // nothing, and the last EnableControls sends one refresh.
  void DisableControls();
  void EnableControls();
  bool ControlsDisabled() const { return FDisableCount > 0; }

  // The text of a field at a 0-based position counted from the first record,
  // read by moving there and back to the bookmark with the controls disabled.
  QString ReadFieldTextAt(int position, TField* field);
  // True while ReadFieldTextAt runs: the refresh it ends with changes nothing
  // that a view shows, and views that redraw on it would read again for ever.
  bool ReadingAside() const { return FReadingAside > 0; }
  // Runs `read` with the record at a 0-based position as the one the fields
  // read, without moving the cursor and without any notification; false (and
  // `read` not run) when the dataset cannot position directly or there is no
  // such record.
  bool PeekRecord(int position, const std::function<void()>& read);

  // Master/detail: the data source this dataset takes its master from (none here).
  virtual TDataSource* GetDataSource() const { return nullptr; }
  bool IsLinkedTo(TDataSource* source) const;
  std::vector<TDataSet*> GetDetailDataSets() const;
  const std::vector<TDataSource*>& DataSources() const { return FDataSources; }

  // Called by fields.
  virtual QVariant GetFieldData(TField* field) const = 0;
  // A stream over a blob field's bytes at the active record: by default a
  // copy of the field's value to read; a class that keeps bytes its own way
  // (or takes writes) overrides it. The caller owns the stream.
  virtual std::unique_ptr<QIODevice> CreateBlobStream(TField* field, QIODevice::OpenMode mode);
  void SetFieldValue(TField* field, const QVariant& value);
  virtual void DataEvent(TDataEvent event, TDataEventInfo info);
  // Tells the controls that the record at `position` (from 0), not the active
  // one, changed in `field` (null: in every field); the active record and the
  // modified flag stay as they are.
  void RecordChangedAt(int position, TField* field = nullptr);

  // The dataset's window of buffers, for data links and grids.
  int BufferCount() const { return FBufferCount; }
  int BufferedRecords() const { return FRecordCount; }
  int ActiveRecord() const { return FActiveRecord; }
  void UpdateBufferCount();

  TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
  TDataSetNotifyEvent BeforeInsert, AfterInsert, BeforeEdit, AfterEdit;
  TDataSetNotifyEvent BeforePost, AfterPost, BeforeCancel, AfterCancel;
  TDataSetNotifyEvent BeforeDelete, AfterDelete, BeforeScroll, AfterScroll, OnNewRecord;

 protected:
  // The contract of a dataset class.
  virtual void InternalOpen() = 0;
  virtual void InternalClose() = 0;
  virtual void InternalInitFieldDefs() {}
  virtual bool IsCursorOpen() const = 0;
  virtual std::unique_ptr<TRecordBuffer> AllocRecordBuffer() = 0;
  virtual TGetResult GetRecord(TRecordBuffer* buffer, TGetMode mode, bool doCheck) = 0;
  virtual void InternalInitRecord(TRecordBuffer* buffer) = 0;
  virtual void InternalFirst() = 0;
  virtual void InternalLast() = 0;
  virtual TBookmark GetBookmarkData(const TRecordBuffer* buffer) const = 0;
  virtual void SetBookmarkData(TRecordBuffer* buffer, const TBookmark& bookmark) = 0;
  virtual void InternalGotoBookmark(const TBookmark& bookmark) = 0;
  virtual void InternalSetToRecord(TRecordBuffer* buffer);
  virtual void InternalEdit() {}
  virtual void InternalInsert() {}
  virtual void InternalPost() = 0;
  virtual void InternalCancel() {}
  virtual void InternalDelete() = 0;
  virtual void InternalRefresh() {}
  virtual void SetFieldData(TField* field, const QVariant& value) = 0;
  virtual int GetRecNo() const { return -1; }
  virtual void SetRecNoImpl(int) {}
  virtual int GetRecordCount() const { return -1; }
  virtual bool GetCanModify() const { return true; }
  virtual void ClearBuffers();
  virtual std::unique_ptr<TField> CreateField(const TFieldDef& def);
  // Makes the fields of FieldDefs (asking InternalInitFieldDefs when there
  // are none) unless the dataset has fields of its own; InternalOpen calls it
  // when it needs the fields, else it runs right after InternalOpen.
  void CreateFields();
  bool DefaultFields() const { return FDefaultFields; }
  // Direct positioning (0-based) for classes that know their records' order;
  // lets far moves and peeks cost the same as near ones. -1 / false: cannot.
  virtual int RecordPosition(const TRecordBuffer*) const { return -1; }
  virtual bool InternalGotoPosition(int) { return false; }

  virtual void DoBeforeOpen() { Fire(BeforeOpen); }
  virtual void DoAfterOpen() { Fire(AfterOpen); }
  virtual void DoBeforeClose() { Fire(BeforeClose); }
  virtual void DoAfterClose() { Fire(AfterClose); }
  virtual void DoBeforeInsert() { Fire(BeforeInsert); }
  virtual void DoAfterInsert() { Fire(AfterInsert); }
  virtual void DoBeforeEdit() { Fire(BeforeEdit); }
  virtual void DoAfterEdit() { Fire(AfterEdit); }
  virtual void DoBeforePost() { Fire(BeforePost); }
  virtual void DoAfterPost() { Fire(AfterPost); }
  virtual void DoBeforeCancel() { Fire(BeforeCancel); }
  virtual void DoAfterCancel() { Fire(AfterCancel); }
  virtual void DoBeforeDelete() { Fire(BeforeDelete); }
  virtual void DoAfterDelete() { Fire(AfterDelete); }
  virtual void DoBeforeScroll() { Fire(BeforeScroll); }
  virtual void DoAfterScroll() { Fire(AfterScroll); }
  virtual void DoOnNewRecord() { Fire(OnNewRecord); }

  // For dataset classes.
  TRecordBuffer* ActiveBuffer() const;  // null when there is no current record
  void SetState(TDataSetState value);
  void CheckActive() const;
  void CursorPosChanged() { FCurrentRecord = -1; }
  void UpdateCursorPos();

 private:
  friend class TDataSource;
  friend class TDataLink;

  void Fire(const TDataSetNotifyEvent& e) { if (e) e(this); }
  TField* AdoptField(std::unique_ptr<TField> field);
  void OpenCursor();
  void CloseCursor();
  void SetBufferCount(int value);
  void ActivateBuffers();
  void MoveBuffer(int from, int to);
  void SetCurrentRecord(int index);
  bool GetNextRecord();
  bool GetPriorRecord();
  int GetNextRecords();
  int GetPriorRecords();
  void InitRecord(TRecordBuffer* buffer);
  void BeginInsertAppend();
  void EndInsertAppend();
  void CheckCanModify() const;
  void CheckRequiredFields() const;
  bool MoveFar(int distance, int& moved);
  void ShiftLinkWindows(int delta);
  void SetTempActiveRecord(int index) { FActiveRecord = index; }
  void AddDataSource(TDataSource* source);
  void RemoveDataSource(TDataSource* source);

  TDataSetState FState = dsInactive;
  std::vector<TFieldDef> FFieldDefs;
  std::vector<std::unique_ptr<TField>> FFields;
  bool FDefaultFields = false;
  std::vector<std::unique_ptr<TRecordBuffer>> FBuffers;  // FBufferCount + 1
  std::unique_ptr<TRecordBuffer> FPeekBuffer;
  int FBufferCount = 0;
  int FRecordCount = 0;
  int FActiveRecord = 0;
  int FCurrentRecord = -1;
  bool FBOF = false;
  bool FEOF = false;
  bool FModified = false;
  bool FPeeking = false;
  int FReadingAside = 0;
  int FDisableCount = 0;
  TDataSetState FDisableState = dsInactive;
  TDataEvent FEnableEvent = deDataSetChange;
  std::vector<TDataSource*> FDataSources;
};
