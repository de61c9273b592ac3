#pragma once
// A dataset that keeps its records in memory: one value per field and record.
//
// Bookmarks stay valid while other records come and go. Sequenced (the
// default), it knows record numbers and moves far in one step; not
// sequenced, it answers no record number and moves record by record.
// As a detail it shows the records whose DetailFields equal the master's
// MasterFields at the master's active record.
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/db/DataSet.h"

class TMasterDataLink;

class TMemoryDataSet : public TDataSet {
  RTL_CLASS(TMemoryDataSet)
 public:
  TMemoryDataSet();
  ~TMemoryDataSet() override;

  void SetSequenced(bool value) { FSequenced = value; }
  bool IsSequenced() const override { return FSequenced; }
  bool ReadOnly = false;
  // Drops every record (the fields stay).
  void EmptyDataSet();

  // Master/detail, one field each side.
  void SetMasterSource(TDataSource* source);
  TDataSource* GetDataSource() const override;
  void SetMasterFields(const QString& names);
  void SetDetailFields(const QString& names);

  bool BookmarkValid(const TBookmark& bookmark) const override;
  int CompareBookmarks(const TBookmark& a, const TBookmark& b) const override;
  QVariant GetFieldData(TField* field) const override;

 protected:
  void InternalOpen() override;
  void InternalClose() override;
  bool IsCursorOpen() const override { return FOpen; }
  std::unique_ptr<TRecordBuffer> AllocRecordBuffer() override;
  TGetResult GetRecord(TRecordBuffer* buffer, TGetMode mode, bool doCheck) override;
  void InternalInitRecord(TRecordBuffer* buffer) override;
  void InternalFirst() override { FCursor = -1; }
  void InternalLast() override { FCursor = static_cast<int>(FView.size()); }
  TBookmark GetBookmarkData(const TRecordBuffer* buffer) const override;
  void SetBookmarkData(TRecordBuffer* buffer, const TBookmark& bookmark) override;
  void InternalGotoBookmark(const TBookmark& bookmark) override;
  void InternalInsert() override;
  void InternalPost() override;
  void InternalDelete() override;
  void SetFieldData(TField* field, const QVariant& value) override;
  int GetRecNo() const override;
  void SetRecNoImpl(int value) override;
  int GetRecordCount() const override;
  bool GetCanModify() const override { return !ReadOnly; }
  int RecordPosition(const TRecordBuffer* buffer) const override;
  bool InternalGotoPosition(int position) override;

 private:
  struct Record;
  struct Buffer;
  Record* FindRecord(const TBookmark& bookmark) const;
  void Renumber(int from);
  void ApplyMaster();
  void MasterChanged();

  std::vector<std::unique_ptr<Record>> FRecords;  // every record, in order
  std::vector<Record*> FView;                     // the records shown, in order
  std::unordered_map<qint64, Record*> FById;
  qint64 FNextId = 1;
  int FCursor = -1;
  bool FOpen = false;
  bool FSequenced = true;
  std::unique_ptr<TMasterDataLink> FMasterLink;
  QString FDetailFields;
};
