#include "src/comp/RObjGrid.h"

#include <QContextMenuEvent>
#include <QMenu>

#include "platform/db/DataSource.h"
#include "platform/db/Fields.h"

TRObjGrid::TRObjGrid(QObject* owner) : TQvvDBGrid(owner) {
  SetOptions((Options() << dgRowSelect) >> dgCancelOnExit);
}

TRObjGrid::~TRObjGrid() { delete FPopupMenu; }

void TRObjGrid::Loaded() {
  if (!FPopupMenu) CreatePopupMenu();
}

bool TRObjGrid::event(QEvent* event) {
  // The most derived CreatePopupMenu runs once the grid is built.
  if (event->type() == QEvent::Polish) Loaded();
  return TQvvDBGrid::event(event);
}

void TRObjGrid::CreatePopupMenu() { SetPopupMenu(new QMenu); }

void TRObjGrid::SetPopupMenu(QMenu* menu) {
  if (menu == FPopupMenu) return;
  delete FPopupMenu;
  FPopupMenu = menu;
}

// Without items of its own the grid leaves the right-click to its window (a tool's menu).
void TRObjGrid::contextMenuEvent(QContextMenuEvent* event) {
  if (FPopupMenu && !FPopupMenu->isEmpty()) FPopupMenu->popup(event->globalPos());
  else event->ignore();
}

void TRObjGrid::PopupMenuItemClick(QAction* item) {
  const auto object = item->data().value<TItemObject>();
  if (item->isChecked()) RemoveObjectColumn(object);
  else BindColumn(CreateObjectColumn(object), object);
  item->setChecked(!item->isChecked());
}

TColumn* TRObjGrid::CreateObjectColumn(TItemObject) { return nullptr; }

void TRObjGrid::RemoveObjectColumn(TItemObject) {}

TColumn* TRObjGrid::AddObjectColumn(TItemObject object) {
  TColumn* column = CreateObjectColumn(object);
  BindColumn(column, object);
  return column;
}

void TRObjGrid::BindColumn(TColumn* column, TItemObject object) {
  if (!column) return;
  const auto it = std::find(FObjects.begin(), FObjects.end(), object);
  if (it == FObjects.end()) {
    FObjects.push_back(object);
    FColumnIds.push_back(column->ID());
  } else {
    FColumnIds[static_cast<size_t>(it - FObjects.begin())] = column->ID();
  }
}

TColumn* TRObjGrid::FindObjectColumn(TItemObject object) const {
  const auto it = std::find(FObjects.begin(), FObjects.end(), object);
  return it == FObjects.end() ? nullptr : FindColumnById(FColumnIds[static_cast<size_t>(it - FObjects.begin())]);
}

TItemObject TRObjGrid::GetColumnObject(const TColumn* column) const {
  if (!column) return 0;
  const auto it = std::find(FColumnIds.begin(), FColumnIds.end(), column->ID());
  return it == FColumnIds.end() ? 0 : FObjects[static_cast<size_t>(it - FColumnIds.begin())];
}

void TRObjGrid::TitleClick(TColumn* column) {
  if (FDefaultTitleClickBehaviour) return TQvvDBGrid::TitleClick(column);
  if (column->ID() == FSortColumnId) {
    FSortAscending = !FSortAscending;
  } else {
    FSortColumnId = column->ID();
    FSortAscending = true;
  }
  SortColumns();
}

void TRObjGrid::TopLeftChanged() {
  TQvvDBGrid::TopLeftChanged();
  if (OnTopLeftChanged) OnTopLeftChanged(this);
}

void TRObjGrid::ColWidthsChanged() {
  TQvvDBGrid::ColWidthsChanged();
  if (OnColResize) OnColResize(this);
}

int TRObjGrid::NumRows() const {
  const TDataSet* dataSet = DataSet();
  return dataSet ? dataSet->RecordCount() : 0;
}

QString TRObjGrid::InspectData() {
  QString text;
  GetCellText(CurrentRow(), SelectedIndex(), text);
  return text;
}

void TRObjGrid::GetCellText(int position, int columnIndex, QString& text) {
  text.clear();
  const TColumn* column = Columns(columnIndex);
  TField* field = column ? column->Field() : nullptr;
  if (!field) return;
  // A dataset that can read a record in place is not moved at all.
  TDataSet* dataSet = field->DataSet();
  if (!dataSet->PeekRecord(position, [&] { text = field->DisplayText(); }))
    text = dataSet->ReadFieldTextAt(position, field);
}

bool TRObjGrid::CanEditShow() const {
  const TColumn* column = SelectedColumn();
  return TQvvDBGrid::CanEditShow() && column && !column->ReadOnly;
}

// Leaves the grid past its last editable cell (Shift: before its first).
bool TRObjGrid::TabLeaves(bool forward) const {
  int first = 0;
  int last = 0;
  for (int i = 0; i < ColumnCount(); ++i) {
    const TField* field = Columns(i)->Field();
    if (!field || field->ReadOnly()) continue;
    if (first == 0) first = i + 1;
    last = i + 1;
  }
  if (first == 0) return true;
  const int column = SelectedIndex() + 1;
  const int row = CurrentRow();
  if (forward) return column == last && row == RecordRows() - 1;
  return (column == first || ColumnCount() == 0) && (row <= 0 || RecordRows() == 0);
}

void TRObjGrid::KeyDown(int& key, Qt::KeyboardModifiers shift) {
  TQvvDBGrid::KeyDown(key, shift);
  if (key == Qt::Key_Insert) {
    key = 0;  // no record is inserted from this grid
  } else if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
    const bool forward = key == Qt::Key_Tab && !(shift & Qt::ShiftModifier);
    if (!TabLeaves(forward)) return;
    key = 0;
    focusNextPrevChild(forward);
    if (CurrentCtrl) CurrentCtrl->hide();
  }
}
