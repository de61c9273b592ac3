#include "platform/db/DataSetModel.h"

#include <algorithm>

#include "platform/db/DataSource.h"
#include "platform/db/Fields.h"

class TDataSetModel::Link : public TDataLink {
 public:
  explicit Link(TDataSetModel* model) : FModel(model) {}
  // Leaves the source without telling a model that is going away.
  void Detach() {
    FModel = nullptr;
    SetDataSource(nullptr);
  }

 protected:
  void ActiveChanged() override {
    if (FModel) FModel->Reload();
  }
  void LayoutChanged() override {
    if (FModel) FModel->LayoutChanged();
  }
  void DataSetChanged() override {
    if (FModel) FModel->DataSetChanged();
  }
  void DataSetScrolled(int) override {
    if (FModel && !FModel->ReadingAside()) emit FModel->currentRowChanged(FModel->CurrentRow());
  }
  void RecordChanged(TField* field) override {
    if (FModel) FModel->RecordChanged(field);
  }
  void RecordChangedAt(int position, TField* field) override {
    if (FModel) FModel->RecordChangedAt(position, field);
  }
  void FieldsDestroyed() override {
    if (FModel) FModel->FieldsGone();
  }

 private:
  TDataSetModel* FModel;
};

TDataSetModel::TDataSetModel(TDataSource* source, QObject* parent)
    : QAbstractTableModel(parent), FLink(std::make_unique<Link>(this)) {
  SetDataSource(source);
}

TDataSetModel::~TDataSetModel() { FLink->Detach(); }

TDataSource* TDataSetModel::DataSource() const { return FLink->DataSource(); }

void TDataSetModel::SetDataSource(TDataSource* source) {
  FLink->SetDataSource(source);
  Reload();
}

TField* TDataSetModel::ColumnField(int column) const {
  return column >= 0 && column < static_cast<int>(FColumns.size()) ? FColumns[column] : nullptr;
}

int TDataSetModel::CurrentRow() const {
  const TDataSet* dataSet = FLink->DataSet();
  if (!FLink->Active() || !dataSet || !dataSet->IsSequenced()) return -1;
  const int row = dataSet->RecNo() - dataSet->RecNoBase();
  return row >= 0 ? row : -1;
}

bool TDataSetModel::ReadingAside() const {
  const TDataSet* dataSet = FLink->DataSet();
  return dataSet && dataSet->ReadingAside();
}

std::vector<TField*> TDataSetModel::VisibleFields(int& rows) const {
  std::vector<TField*> fields;
  rows = 0;
  if (TDataSet* dataSet = FLink->DataSet(); FLink->Active() && dataSet) {
    for (int i = 0; i < dataSet->FieldCount(); ++i)
      if (dataSet->Fields(i)->Visible) fields.push_back(dataSet->Fields(i));
    rows = std::max(0, dataSet->RecordCount());
  }
  return fields;
}

void TDataSetModel::Reload() {
  beginResetModel();
  FColumns = VisibleFields(FRows);
  endResetModel();
  emit currentRowChanged(CurrentRow());
}

// A change of layout that keeps the columns and the rows (a field made read-only) repaints
// them: a reset would take the views' current cell and selection.
void TDataSetModel::LayoutChanged() {
  int rows = 0;
  if (VisibleFields(rows) != FColumns || rows != FRows) return Reload();
  if (FColumns.empty()) return;
  emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
  if (FRows > 0) emit dataChanged(index(0, 0), index(FRows - 1, columnCount() - 1));
}

void TDataSetModel::FieldsGone() {
  beginResetModel();
  FColumns.clear();
  FRows = 0;
  endResetModel();
}

// Reading a row of a dataset that cannot position directly moves it there
// and back and ends with a refresh that changes nothing: any view's read
// would otherwise make every view on the dataset read again.
void TDataSetModel::DataSetChanged() {
  if (ReadingAside()) return;
  const TDataSet* dataSet = FLink->DataSet();
  if (!dataSet || std::max(0, dataSet->RecordCount()) != FRows) return Reload();
  if (FRows > 0 && !FColumns.empty()) emit dataChanged(index(0, 0), index(FRows - 1, columnCount() - 1));
  emit currentRowChanged(CurrentRow());
}

void TDataSetModel::RecordChanged(TField* field) {
  if (ReadingAside() || FRows == 0 || FColumns.empty()) return;
  const int row = CurrentRow();
  if (row < 0 || row >= FRows) RepaintRows(0, FRows - 1, field);
  else RepaintRows(row, row, field);
}

// The row of a record that is not the active one; the active row stays as it is.
void TDataSetModel::RecordChangedAt(int row, TField* field) {
  if (ReadingAside() || row < 0 || row >= FRows || FColumns.empty()) return;
  RepaintRows(row, row, field);
}

// The cells of the field's column (every column without one) in the rows.
void TDataSetModel::RepaintRows(int first, int last, TField* field) {
  int left = 0;
  int right = columnCount() - 1;
  if (field) {
    const auto it = std::find(FColumns.begin(), FColumns.end(), field);
    if (it == FColumns.end()) return;
    left = right = static_cast<int>(it - FColumns.begin());
  }
  emit dataChanged(index(first, left), index(last, right));
}

int TDataSetModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : FRows; }

int TDataSetModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(FColumns.size());
}

QVariant TDataSetModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
  TField* field = ColumnField(index.column());
  TDataSet* dataSet = FLink->DataSet();
  if (!field || !dataSet || index.row() < 0 || index.row() >= FRows) return {};
  // No exception crosses a view's painting: a field that cannot be read shows nothing.
  try {
    QVariant value;
    // An editor gets the field's text as the user reads and types it: a typed value then goes through
    // the field's own conversion, and no editor of the value's type (a spin box that rounds) appears.
    const bool peeked = dataSet->PeekRecord(index.row(), [&] {
      value = QVariant(role == Qt::DisplayRole ? field->DisplayText() : field->AsString());
    });
    // A dataset that cannot position directly is walked there and back.
    return peeked ? value : QVariant(dataSet->ReadFieldTextAt(index.row(), field));
  } catch (const Exception&) {
    return QVariant();
  }
}

QVariant TDataSetModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Vertical) return section + 1;
  const TField* field = ColumnField(section);
  return field ? QVariant(field->DisplayLabel()) : QVariant();
}
