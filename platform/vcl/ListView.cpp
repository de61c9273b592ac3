#include "platform/vcl/ListView.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QListView>
#include <QStackedLayout>
#include <QTreeView>
#include <algorithm>

TListItem::TListItem(const QString& caption, TItemObject data) : QStandardItem(caption), FData(data) {
  setEditable(false);
}

TListView* TListItem::ListView() const {
  const QStandardItemModel* m = model();
  return m ? static_cast<TListView*>(m->parent()) : nullptr;
}

void TListItem::SetImageIndex(int value) {
  FImageIndex = value;
  ShowImage();
}

void TListItem::ShowImage() {
  const TListView* view = ListView();
  const TImageList* images = view ? view->LargeImages() : nullptr;
  setIcon(images && FImageIndex >= 0 && FImageIndex < images->size() ? QIcon(images->at(FImageIndex)) : QIcon());
}

// One item at a time: selecting one takes the selection from the others.
bool TListItem::Selected() const {
  const TListView* view = ListView();
  return view && view->FIcons->selectionModel()->isSelected(index());
}

void TListItem::SetSelected(bool value) {
  TListView* view = ListView();
  if (!view) return;
  view->FIcons->selectionModel()->select(
      index(), (value ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::Deselect) | QItemSelectionModel::Rows);
}

QStringList TListItem::SubItems() const {
  QStringList texts;
  const QStandardItemModel* m = model();
  if (!m) return texts;
  int last = m->columnCount() - 1;
  while (last > 0 && !m->item(row(), last)) --last;
  for (int c = 1; c <= last; ++c) {
    const QStandardItem* cell = m->item(row(), c);
    texts << (cell ? cell->text() : QString());
  }
  return texts;
}

void TListItem::AddSubItem(const QString& text) {
  QStandardItemModel* m = model();
  if (!m) return;
  const int column = static_cast<int>(SubItems().size()) + 1;
  if (m->columnCount() <= column) m->setColumnCount(column + 1);
  auto* cell = new QStandardItem(text);
  cell->setEditable(false);
  m->setItem(row(), column, cell);
}

TListView::TListView(QObject* owner) : TWinControl(owner), FModel(this) {
  FIcons = new QListView(this);
  FIcons->setModel(&FModel);
  FIcons->setViewMode(QListView::IconMode);
  FIcons->setResizeMode(QListView::Adjust);
  FIcons->setMovement(QListView::Static);
  FIcons->setWordWrap(true);
  FReport = new QTreeView(this);
  FReport->setModel(&FModel);
  FReport->setSelectionModel(FIcons->selectionModel());
  FReport->setRootIsDecorated(false);
  FReport->setItemsExpandable(false);
  FReport->setUniformRowHeights(true);
  FReport->setAllColumnsShowFocus(true);
  FReport->header()->setSectionsClickable(true);
  FReport->header()->setStretchLastSection(false);
  for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(FIcons), static_cast<QAbstractItemView*>(FReport)}) {
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  }
  FModel.setColumnCount(1);
  FStack = new QStackedLayout(this);
  FStack->setContentsMargins(0, 0, 0, 0);
  FStack->addWidget(FIcons);
  FStack->addWidget(FReport);
  FReport->header()->hide();
  connect(FIcons->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this](const QItemSelection& s, const QItemSelection& d) { SelectionChanged(s, d); });
  connect(FReport->header(), &QHeaderView::sectionClicked, this, [this](int column) {
    if (OnColumnClick) OnColumnClick(this, column);
  });
  connect(&FModel, &QStandardItemModel::itemChanged, this, [this](QStandardItem* cell) {
    if (FCheckboxes && cell->column() == 0 && OnItemChecked) OnItemChecked(this, static_cast<TListItem*>(cell));
  });
}

void TListView::SelectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
  if (!OnSelectItem) return;
  for (const QModelIndex& i : deselected.indexes())
    if (TListItem* item = i.column() == 0 ? Items(i.row()) : nullptr) OnSelectItem(this, item, false);
  for (const QModelIndex& i : selected.indexes())
    if (TListItem* item = i.column() == 0 ? Items(i.row()) : nullptr) OnSelectItem(this, item, true);
}

TListItem* TListView::AddItem(const QString& caption, TItemObject data, int imageIndex) {
  auto* it = new TListItem(caption, data);
  int row = FModel.rowCount();
  if (FSortType == stText)
    while (row > 0 && QString::compare(Items(row - 1)->Caption(), caption, Qt::CaseInsensitive) > 0) --row;
  FModel.insertRow(row, it);
  it->SetImageIndex(imageIndex);
  ShowCheckbox(it);
  return it;
}

void TListView::Clear() {
  const int columns = FModel.columnCount();
  FModel.removeRows(0, FModel.rowCount());
  FModel.setColumnCount(columns);
}

TListItem* TListView::Selected() const {
  const auto rows = FIcons->selectionModel()->selectedRows();
  return rows.isEmpty() ? nullptr : Items(rows.first().row());
}

TListItem* TListView::FindCaption(const QString& caption) const {
  for (int i = 0; i < ItemCount(); ++i)
    if (Items(i)->Caption().compare(caption, Qt::CaseInsensitive) == 0) return Items(i);
  return nullptr;
}

void TListView::SetLargeImages(const TImageList* images) {
  FLargeImages = images;
  int size = 32;
  if (images && !images->isEmpty()) size = images->first().width();
  FIcons->setIconSize(QSize(size, size));
  for (int i = 0; i < ItemCount(); ++i) Items(i)->ShowImage();
}

void TListView::SetViewStyle(TViewStyle value) {
  FViewStyle = value;
  FStack->setCurrentWidget(value == vsReport ? static_cast<QWidget*>(FReport) : FIcons);
  FReport->header()->setVisible(value == vsReport);
}

QAbstractItemView* TListView::View() const {
  return FViewStyle == vsReport ? static_cast<QAbstractItemView*>(FReport) : FIcons;
}

void TListView::AddColumn(const QString& caption, int width) {
  // The first header names the captions' column, which is always there.
  int column = 0;
  while (column < FModel.columnCount() && FModel.horizontalHeaderItem(column)) ++column;
  if (FModel.columnCount() <= column) FModel.setColumnCount(column + 1);
  FModel.setHorizontalHeaderItem(column, new QStandardItem(caption));
  SetColumnWidth(column, width);
}

QString TListView::ColumnCaption(int index) const {
  const QStandardItem* header = FModel.horizontalHeaderItem(index);
  return header ? header->text() : QString();
}

void TListView::SetColumnCaption(int index, const QString& caption) {
  if (QStandardItem* header = FModel.horizontalHeaderItem(index)) header->setText(caption);
}

int TListView::ColumnWidth(int index) const {
  return FReport->isColumnHidden(index) ? 0 : FReport->header()->sectionSize(index);
}

void TListView::SetColumnWidth(int index, int width) {
  FReport->setColumnHidden(index, width <= 0);
  if (width > 0) FReport->header()->resizeSection(index, width);
}

void TListView::SetCheckboxes(bool value) {
  FCheckboxes = value;
  for (int i = 0; i < ItemCount(); ++i) ShowCheckbox(Items(i));
}

void TListView::ShowCheckbox(TListItem* item) {
  const QSignalBlocker quiet(&FModel);
  item->setCheckable(FCheckboxes);
  if (FCheckboxes && !item->data(Qt::CheckStateRole).isValid()) item->setCheckState(Qt::Unchecked);
  if (!FCheckboxes) item->setData(QVariant(), Qt::CheckStateRole);
}

void TListView::SetSortType(TSortType value) {
  FSortType = value;
  if (value == stText)
    CustomSort([](TListItem* a, TListItem* b) { return QString::compare(a->Caption(), b->Caption(), Qt::CaseInsensitive); });
}

void TListView::CustomSort(const TLVCompareEvent& compare) {
  TListItem* selected = Selected();
  // Ordered while the items are still in the list, where their sub-items are.
  std::vector<int> order(static_cast<size_t>(ItemCount()));
  for (int i = 0; i < ItemCount(); ++i) order[static_cast<size_t>(i)] = i;
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return compare(Items(a), Items(b)) < 0; });
  const QSignalBlocker quiet(FIcons->selectionModel());
  std::vector<QList<QStandardItem*>> rows;
  while (FModel.rowCount() > 0) rows.push_back(FModel.takeRow(0));
  for (int i : order) FModel.appendRow(rows[static_cast<size_t>(i)]);
  if (selected) selected->SetSelected(true);
}
