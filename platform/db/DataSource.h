#pragma once
// The data source between a dataset and the controls that show it, and the
// data links through which the controls hear of the dataset's changes.
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "platform/db/DataSet.h"

class TDataLink;

class TDataSource : public TObject {
  RTL_CLASS(TDataSource)
 public:
  explicit TDataSource(TDataSet* dataSet = nullptr);
  ~TDataSource() override;
  TDataSource(const TDataSource&) = delete;
  TDataSource& operator=(const TDataSource&) = delete;

  TDataSet* DataSet() const { return FDataSet; }
  void SetDataSet(TDataSet* value);
  TDataSetState State() const { return FState; }
  // Controls put the dataset into edit state on the first key when set.
  bool AutoEdit = true;
  void Edit();
  const std::vector<TDataLink*>& DataLinks() const { return FDataLinks; }

  std::function<void(TDataSource*)> OnStateChange;
  std::function<void(TDataSource*, TField*)> OnDataChange;
  std::function<void(TDataSource*)> OnUpdateData;

 private:
  friend class TDataSet;
  friend class TDataLink;
  void DataEvent(TDataEvent event, TDataEventInfo info);
  void SyncState();
  void AddDataLink(TDataLink* link);
  void RemoveDataLink(TDataLink* link);
  void ForgetDataSet() { FDataSet = nullptr; SyncState(); }

  TDataSet* FDataSet = nullptr;
  TDataSetState FState = dsInactive;
  std::vector<TDataLink*> FDataLinks;
};

// A control's connection to a data source. Sees the dataset through a window
// of BufferCount records; ActiveRecord is the active one's index in it.
class TDataLink : public TObject {
  RTL_CLASS(TDataLink)
 public:
  TDataLink();
  ~TDataLink() override;
  TDataLink(const TDataLink&) = delete;
  TDataLink& operator=(const TDataLink&) = delete;

  TDataSource* DataSource() const { return FDataSource; }
  void SetDataSource(TDataSource* value);
  TDataSet* DataSet() const { return FDataSource ? FDataSource->DataSet() : nullptr; }
  bool Active() const { return FActive; }
  bool Editing() const { return FEditing; }
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool value);

  int BufferCount() const { return FBufferCount; }
  void SetBufferCount(int value);
  int RecordCount() const;  // records in this link's window
  int ActiveRecord() const;
  // Makes window record `value` the dataset's active one for reading (a grid
  // drawing its rows); set it back before anything else happens.
  void SetActiveRecord(int value);

  bool Edit();  // puts the dataset in edit state through the source; true when editing
  void UpdateRecord();

 protected:
  friend class TDataSource;
  friend class TDataSet;
  virtual void DataEvent(TDataEvent event, TDataEventInfo info);
  virtual void ActiveChanged() {}
  virtual void CheckBrowseMode() {}
  virtual void DataSetChanged() { RecordChanged(nullptr); }
  virtual void DataSetScrolled(int distance) { Q_UNUSED(distance); DataSetChanged(); }
  virtual void EditingChanged() {}
  virtual void FocusControl(TField*) {}
  virtual void LayoutChanged() { DataSetChanged(); }
  virtual void RecordChanged(TField* field) { Q_UNUSED(field); }
  // A record other than the active one changed (deRecordChangeAt). A link
  // that cannot tell the records apart hears a record change.
  virtual void RecordChangedAt(int position, TField* field) {
    Q_UNUSED(position);
    RecordChanged(field);
  }
  virtual void UpdateData() {}
  // The dataset's default fields are going away: forget them without a word.
  virtual void FieldsDestroyed() {}

  void UpdateState();

 private:
  void SetActive(bool value);
  void SetEditing(bool value);
  void UpdateRange();

  TDataSource* FDataSource = nullptr;
  bool FActive = false;
  bool FEditing = false;
  bool FReadOnly = false;
  bool FUpdating = false;
  int FBufferCount = 1;
  int FFirstRecord = 0;
};

// A link through which a dataset follows a master.
class TDetailDataLink : public TDataLink {
  RTL_CLASS(TDetailDataLink)
 public:
  virtual TDataSet* GetDetailDataSet() const { return nullptr; }
};

// The link of a detail dataset to its master's data source: the detail
// follows the master's active record through the master fields.
class TMasterDataLink : public TDetailDataLink {
  RTL_CLASS(TMasterDataLink)
 public:
  explicit TMasterDataLink(TDataSet* detail) : FDetail(detail) {}

  TDataSet* GetDetailDataSet() const override { return FDetail; }
  // Master field names separated by ';'.
  QString FieldNames() const { return FFieldNames; }
  void SetFieldNames(const QString& value);
  const std::vector<TField*>& Fields() const { return FFields; }

  std::function<void(TMasterDataLink*)> OnMasterChange;
  std::function<void(TMasterDataLink*)> OnMasterDisable;

 protected:
  void ActiveChanged() override;
  void CheckBrowseMode() override;
  void LayoutChanged() override;
  void RecordChanged(TField* field) override;
  void FieldsDestroyed() override { FFields.clear(); }

 private:
  void SearchFields();
  TDataSet* FDetail;
  QString FFieldNames;
  std::vector<TField*> FFields;
};

// A control's link to one field: value changes of other fields do not reach it.
class TFieldDataLink : public TDataLink {
  RTL_CLASS(TFieldDataLink)
 public:
  QString FieldName() const { return FFieldName; }
  void SetFieldName(const QString& value);
  // The field named FieldName of the active dataset; null when there is none.
  TField* Field() const { return FField; }
  bool CanModify() const;
  // The control may edit: the dataset is editing and the field can be modified.
  bool Editing() const { return FFieldEditing; }
  // The control changed its value; UpdateData (OnUpdateData) runs on the next UpdateRecord.
  void Modified() { FModified = true; }
  void Reset() { RecordChanged(nullptr); }

  std::function<void(TFieldDataLink*)> OnDataChange;
  std::function<void(TFieldDataLink*)> OnEditingChange;
  std::function<void(TFieldDataLink*)> OnUpdateData;
  std::function<void(TFieldDataLink*)> OnActiveChange;

 protected:
  void ActiveChanged() override;
  void EditingChanged() override;
  void LayoutChanged() override;
  void RecordChanged(TField* field) override;
  // The control shows the active record only; reading it again would drop
  // what the user is typing.
  void RecordChangedAt(int, TField*) override {}
  void UpdateData() override;
  void FieldsDestroyed() override { FField = nullptr; }

 private:
  void UpdateField();
  void SetField(TField* value);
  QString FFieldName;
  TField* FField = nullptr;
  bool FModified = false;
  bool FFieldEditing = false;
};
