#pragma once
// A Qt table model over a dataset, for views: one row per record, one column
// per visible field. It follows the dataset through a data link and reads
// rows without moving the dataset's cursor where the dataset allows.
#include <QAbstractTableModel>
#include <memory>
#include <vector>

class TDataSource;
class TField;

class TDataSetModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit TDataSetModel(TDataSource* source = nullptr, QObject* parent = nullptr);
  ~TDataSetModel() override;

  TDataSource* DataSource() const;
  void SetDataSource(TDataSource* source);
  TField* ColumnField(int column) const;
  // The row of the dataset's active record; -1 when not known (not sequenced).
  int CurrentRow() const;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

 signals:
  void currentRowChanged(int row);

 private:
  class Link;
  friend class Link;
  void Reload();
  void LayoutChanged();
  std::vector<TField*> VisibleFields(int& rows) const;
  void DataSetChanged();
  void RecordChanged(TField* field);
  void RecordChangedAt(int row, TField* field);
  void RepaintRows(int first, int last, TField* field);
  void FieldsGone();
  bool ReadingAside() const;

  std::unique_ptr<Link> FLink;
  std::vector<TField*> FColumns;
  int FRows = 0;
};
