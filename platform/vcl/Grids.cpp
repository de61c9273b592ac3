#include "platform/vcl/Grids.h"

#include <QAbstractButton>
#include <QAbstractTableModel>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QScopedValueRollback>
#include <QStyle>
#include <QStyledItemDelegate>
#include <algorithm>

#include "platform/vcl/VetoSelection.h"

// The grid's scrolling cells as a table: the first fixed row and column are
// its header data, everything else one model cell per grid cell.
class TStringGridModel : public QAbstractTableModel {
 public:
  explicit TStringGridModel(TStringGrid* grid) : QAbstractTableModel(grid), G(grid) {}

  int rowCount(const QModelIndex& parent = QModelIndex()) const override {
    return parent.isValid() ? 0 : G->FRowCount - G->HeaderRows();
  }
  int columnCount(const QModelIndex& parent = QModelIndex()) const override {
    return parent.isValid() ? 0 : G->FColCount - G->HeaderCols();
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (role != Qt::DisplayRole && role != Qt::EditRole) return QVariant();
    return G->FCells[size_t(index.row() + G->HeaderRows()) * G->FColCount + index.column() + G->HeaderCols()];
  }
  Qt::ItemFlags flags(const QModelIndex& index) const override {
    if (G->IsFixed(index.column() + G->HeaderCols(), index.row() + G->HeaderRows())) return Qt::ItemIsEnabled;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (G->FOptions.Contains(goEditing)) f |= Qt::ItemIsEditable;
    return f;
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (role != Qt::DisplayRole) return QVariant();
    // Without a fixed row (column) the header shows nothing of the cells.
    if ((orientation == Qt::Horizontal ? G->HeaderRows() : G->HeaderCols()) == 0) return QVariant();
    return orientation == Qt::Horizontal ? G->FCells[size_t(section + G->HeaderCols())]
                                         : G->FCells[size_t(section + G->HeaderRows()) * G->FColCount];
  }

 private:
  friend class TStringGrid;
  TStringGrid* G;
};

// The first fixed row or column, drawn as grid cells.
class TStringGridHeader : public QHeaderView {
 public:
  TStringGridHeader(Qt::Orientation orientation, TStringGrid* grid) : QHeaderView(orientation, grid), G(grid) {
    setSectionsClickable(false);
    setHighlightSections(false);
    setMinimumSectionSize(0);
    setSectionResizeMode(Fixed);
  }

 protected:
  void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override {
    if (orientation() == Qt::Horizontal)
      G->PaintCell(painter, logicalIndex + G->HeaderCols(), 0, rect, {gdFixed});
    else
      G->PaintCell(painter, 0, logicalIndex + G->HeaderRows(), rect, {gdFixed});
  }

 private:
  TStringGrid* G;
};

// Draws every scrolling cell through the grid and runs its in-place editor.
class TStringGridDelegate : public QStyledItemDelegate {
 public:
  explicit TStringGridDelegate(TStringGrid* grid) : QStyledItemDelegate(grid), G(grid) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const int col = index.column() + G->HeaderCols();
    const int row = index.row() + G->HeaderRows();
    TGridDrawState state;
    if (G->IsFixed(col, row)) {
      state << gdFixed;
    } else {
      if (option.state & QStyle::State_Selected) state << gdSelected;
      if (index == G->currentIndex() && G->hasFocus()) state << gdFocused;
    }
    G->PaintCell(painter, col, row, option.rect, state);
  }

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override {
    if (!G->CanEditShow()) return nullptr;
    auto* edit = new QLineEdit(parent);
    edit->setFrame(false);
    FEditor = edit;
    FCol = index.column() + G->HeaderCols();
    FRow = index.row() + G->HeaderRows();
    connect(edit, &QLineEdit::textEdited, edit, [this, edit] { Write(edit->text()); });
    return edit;
  }

  void setEditorData(QWidget* editor, const QModelIndex&) const override {
    if (FWriting) return;  // the cell changed because the editor wrote it
    FOriginal = G->GetEditText(FCol, FRow);
    static_cast<QLineEdit*>(editor)->setText(FOriginal);
  }

  void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex&) const override {
    Write(static_cast<QLineEdit*>(editor)->text());
  }

  bool eventFilter(QObject* object, QEvent* event) override {
    auto* editor = qobject_cast<QLineEdit*>(object);
    if (editor && event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
      if (plain && (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)) {
        // The grid decides where Tab goes, once the cell has the text.
        Finish(editor);
        QKeyEvent copy(key->type(), key->key(), key->modifiers(), key->text());
        QCoreApplication::sendEvent(G, &copy);
        return true;
      }
      if (key->key() == Qt::Key_Escape) {
        if (editor->text() != FOriginal) Write(FOriginal);
        if (Owns(editor)) emit closeEditor(editor, RevertModelCache);
        return true;
      }
      if (!key->text().isEmpty() && key->text().front().isPrint() && !G->CanEditAcceptKey(key->text().front()))
        return true;
    }
    return QStyledItemDelegate::eventFilter(object, event);
  }

  // Writes the editor's text into the cell and closes it. The write may
  // change the grid's rows and so release the editor: it is closed only while
  // the view still holds it.
  void Finish(QWidget* editor) {
    if (Owns(editor)) emit commitData(editor);
    if (Owns(editor)) emit closeEditor(editor, NoHint);
  }

  // The view let the editor go (its row went, the table was laid out afresh):
  // it is no longer the grid's, whatever is still queued for it.
  void destroyEditor(QWidget* editor, const QModelIndex& index) const override {
    if (editor == FEditor) FEditor = nullptr;
    QStyledItemDelegate::destroyEditor(editor, index);
  }

  // The editor is the one the view holds now.
  bool Owns(const QWidget* editor) const { return editor && editor == FEditor; }

  QLineEdit* Editor() const { return FEditor; }

 private:
  void Write(const QString& text) const {
    const QScopedValueRollback writing(FWriting, true);
    try {
      G->SetEditText(FCol, FRow, text);
    } catch (...) {
      vcl::HandleException(std::current_exception());
    }
  }

  TStringGrid* G;
  mutable QPointer<QLineEdit> FEditor;
  mutable int FCol = -1;
  mutable int FRow = -1;
  mutable QString FOriginal;
  mutable bool FWriting = false;
};

TStringGrid::TStringGrid(QObject* owner) : TWinControl(owner) {
  FModel = new TStringGridModel(this);
  FDelegate = new TStringGridDelegate(this);
  setHorizontalHeader(new TStringGridHeader(Qt::Horizontal, this));
  setVerticalHeader(new TStringGridHeader(Qt::Vertical, this));
  horizontalHeader()->setDefaultSectionSize(FDefaultColWidth);
  verticalHeader()->setDefaultSectionSize(FDefaultRowHeight);
  setModel(FModel);
  QItemSelectionModel* old = selectionModel();
  setSelectionModel(new vcl::VetoSelection(FModel, this, [this](const QModelIndex& target) {
    if (!target.isValid()) return true;
    if (IsFixed(target.column() + HeaderCols(), target.row() + HeaderRows())) return false;
    try {
      return SelectCell(target.column() + HeaderCols(), target.row() + HeaderRows());
    } catch (...) {
      vcl::HandleException(std::current_exception());
      return false;
    }
  }));
  delete old;
  setItemDelegate(FDelegate);
  setTabKeyNavigation(false);
  setCornerButtonEnabled(false);
  setWordWrap(false);
  if ((FCorner = findChild<QAbstractButton*>())) FCorner->installEventFilter(this);

  const auto resized = [this](Qt::Orientation orientation) {
    return [this, orientation](int section, int, int size) {
      if (FApplyingSizes) return;
      if (orientation == Qt::Horizontal)
        FColWidths[size_t(section + HeaderCols())] = size;
      else
        FRowHeights[size_t(section + HeaderRows())] = size;
    };
  };
  connect(horizontalHeader(), &QHeaderView::sectionResized, this, resized(Qt::Horizontal));
  connect(verticalHeader(), &QHeaderView::sectionResized, this, resized(Qt::Vertical));
  // A heading dragged elsewhere: the header's sections stay in place, the grid moves its column.
  connect(horizontalHeader(), &QHeaderView::sectionMoved, this, [this](int, int oldVisual, int newVisual) {
    if (FMovingSection) return;
    {
      const QScopedValueRollback moving(FMovingSection, true);
      horizontalHeader()->moveSection(newVisual, oldVisual);
    }
    const int from = oldVisual + HeaderCols(), to = newVisual + HeaderCols();
    if (!FOptions.Contains(goColMoving) || from < FFixedCols || to < FFixedCols || from == to) return;
    MoveColumn(from, to);
    ColumnMoved(from, to);
  });
  // A row dragged by its fixed first cell: the same, for rows.
  connect(verticalHeader(), &QHeaderView::sectionMoved, this, [this](int, int oldVisual, int newVisual) {
    if (FMovingSection) return;
    {
      const QScopedValueRollback moving(FMovingSection, true);
      verticalHeader()->moveSection(newVisual, oldVisual);
    }
    const int from = oldVisual + HeaderRows(), to = newVisual + HeaderRows();
    if (!FOptions.Contains(goRowMoving) || from < FFixedRows || to < FFixedRows || from == to) return;
    MoveRow(from, to);
    RowMoved(from, to);
  });
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { TopLeftChanged(); });
  connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { TopLeftChanged(); });

  Resize(5, 5);
  SetFixedCols(1);
  SetFixedRows(1);
  SetOptions({goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect});
}

TStringGrid::~TStringGrid() = default;

// Size and layout -------------------------------------------------------------

void TStringGrid::Resize(int cols, int rows) {
  if (cols != FColCount) {
    const int hc = HeaderCols();
    const int before = FColCount - hc, after = cols - hc;
    if (after > before)
      FModel->beginInsertColumns(QModelIndex(), before, after - 1);
    else
      FModel->beginRemoveColumns(QModelIndex(), after, before - 1);
    const auto reflow = [&](auto& cells, auto blank) {
      std::remove_reference_t<decltype(cells)> moved(size_t(cols) * FRowCount, blank);
      const int keep = std::min(cols, FColCount);
      for (int r = 0; r < FRowCount; ++r)
        std::move(cells.begin() + size_t(r) * FColCount, cells.begin() + size_t(r) * FColCount + keep,
                  moved.begin() + size_t(r) * cols);
      cells = std::move(moved);
    };
    reflow(FCells, QString());
    if (!FObjects.empty()) reflow(FObjects, TItemObject(0));
    FColWidths.resize(size_t(cols), FDefaultColWidth);
    FColCount = cols;
    if (after > before)
      FModel->endInsertColumns();
    else
      FModel->endRemoveColumns();
  }
  if (rows != FRowCount) {
    const int hr = HeaderRows();
    const int before = FRowCount - hr, after = rows - hr;
    if (after > before)
      FModel->beginInsertRows(QModelIndex(), before, after - 1);
    else
      FModel->beginRemoveRows(QModelIndex(), after, before - 1);
    FCells.resize(size_t(FColCount) * rows);
    if (!FObjects.empty()) FObjects.resize(FCells.size(), 0);
    FRowHeights.resize(size_t(rows), FDefaultRowHeight);
    FRowCount = rows;
    if (after > before)
      FModel->endInsertRows();
    else
      FModel->endRemoveRows();
  }
  ApplySizes();
  InitialCell();
}

void TStringGrid::SetColCount(int value) {
  value = std::max(value, 1);
  if (value <= FFixedCols) SetFixedCols(value - 1);
  Resize(value, FRowCount);
}

void TStringGrid::SetRowCount(int value) {
  value = std::max(value, 1);
  if (value <= FFixedRows) SetFixedRows(value - 1);
  Resize(FColCount, value);
}

void TStringGrid::SetFixedCols(int value) {
  if (value < 0 || value >= FColCount)
    throw EInvalidGridOperation(QStringLiteral("Fixed column count must be less than column count"));
  SetFixed(FFixedCols, value);
}

void TStringGrid::SetFixedRows(int value) {
  if (value < 0 || value >= FRowCount)
    throw EInvalidGridOperation(QStringLiteral("Fixed row count must be less than row count"));
  SetFixed(FFixedRows, value);
}

void TStringGrid::SetFixed(int& count, int value) {
  if (value == count) return;
  // The first fixed row and column are the headers: the table is another one.
  FModel->beginResetModel();
  count = value;
  FModel->endResetModel();
  ApplyLayout();
}

void TStringGrid::ApplyLayout() {
  horizontalHeader()->setVisible(FFixedRows > 0);
  verticalHeader()->setVisible(FFixedCols > 0);
  ApplySizes();
  InitialCell();
}

void TStringGrid::ApplySizes() {
  const QScopedValueRollback applying(FApplyingSizes, true);
  const int hc = HeaderCols(), hr = HeaderRows();
  if (hc) verticalHeader()->setFixedWidth(FColWidths[0]);
  for (int c = hc; c < FColCount; ++c)
    if (horizontalHeader()->sectionSize(c - hc) != ShownColWidth(c))
      horizontalHeader()->resizeSection(c - hc, ShownColWidth(c));
  if (hr) horizontalHeader()->setFixedHeight(FRowHeights[0]);
  for (int r = hr; r < FRowCount; ++r)
    if (FRowHeights[size_t(r)] != FDefaultRowHeight) verticalHeader()->resizeSection(r - hr, FRowHeights[size_t(r)]);
}

int TStringGrid::ShownColWidth(int ACol) const {
  // A column shown is never narrower than its heading, whatever width it was
  // given, and leaves a gap wider than a word space before the next heading,
  // so that two headings do not read as one.
  const int width = FColWidths[size_t(ACol)];
  if (width <= 0 || HeaderRows() == 0 || FCells[size_t(ACol)].isEmpty()) return width;
  const QHeaderView* header = horizontalHeader();
  const int margin = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
  const int gap = header->fontMetrics().averageCharWidth();
  return std::max(width, header->fontMetrics().horizontalAdvance(FCells[size_t(ACol)]) + margin + gap);
}

void TStringGrid::InitialCell() {
  const QModelIndex current = currentIndex();
  if (current.isValid() && !IsFixed(current.column() + HeaderCols(), current.row() + HeaderRows())) return;
  auto* selection = static_cast<vcl::VetoSelection*>(selectionModel());
  const QScopedValueRollback bypass(selection->Bypass, true);
  const QModelIndex first = FFixedCols < FColCount && FFixedRows < FRowCount ? IndexOf(FFixedCols, FFixedRows) : QModelIndex();
  QItemSelectionModel::SelectionFlags command = QItemSelectionModel::ClearAndSelect;
  if (FOptions.Contains(goRowSelect)) command |= QItemSelectionModel::Rows;
  selection->setCurrentIndex(first, command);
}

void TStringGrid::SetOptions(TGridOptions options) {
  FOptions = options;
  setShowGrid(options.Contains(goVertLine) || options.Contains(goHorzLine));
  setSelectionBehavior(options.Contains(goRowSelect) ? SelectRows : SelectItems);
  setSelectionMode(options.Contains(goRangeSelect) ? ContiguousSelection : SingleSelection);
  EditTriggers triggers = NoEditTriggers;
  if (options.Contains(goEditing)) {
    triggers = AnyKeyPressed | EditKeyPressed | DoubleClicked | SelectedClicked;
    if (options.Contains(goAlwaysShowEditor)) triggers |= CurrentChanged;
  }
  setEditTriggers(triggers);
  horizontalHeader()->setSectionResizeMode(options.Contains(goColSizing) ? QHeaderView::Interactive : QHeaderView::Fixed);
  horizontalHeader()->setSectionsMovable(options.Contains(goColMoving));
  verticalHeader()->setSectionsMovable(options.Contains(goRowMoving));
  verticalHeader()->setSectionResizeMode(options.Contains(goRowSizing) ? QHeaderView::Interactive : QHeaderView::Fixed);
  viewport()->update();
}

int TStringGrid::ColWidths(int ACol) const {
  CheckCell(ACol, 0);
  return FColWidths[size_t(ACol)];
}

void TStringGrid::SetColWidths(int ACol, int width) {
  CheckCell(ACol, 0);
  FColWidths[size_t(ACol)] = width;
  ApplySizes();
}

int TStringGrid::RowHeights(int ARow) const {
  CheckCell(0, ARow);
  return FRowHeights[size_t(ARow)];
}

void TStringGrid::SetRowHeights(int ARow, int height) {
  CheckCell(0, ARow);
  FRowHeights[size_t(ARow)] = height;
  const QScopedValueRollback applying(FApplyingSizes, true);
  if (ARow < HeaderRows())
    horizontalHeader()->setFixedHeight(height);
  else
    verticalHeader()->resizeSection(ARow - HeaderRows(), height);
}

void TStringGrid::SetDefaultColWidth(int width) {
  FDefaultColWidth = width;
  std::fill(FColWidths.begin(), FColWidths.end(), width);
  horizontalHeader()->setDefaultSectionSize(width);
  ApplySizes();
}

void TStringGrid::SetDefaultRowHeight(int height) {
  FDefaultRowHeight = height;
  std::fill(FRowHeights.begin(), FRowHeights.end(), height);
  const QScopedValueRollback applying(FApplyingSizes, true);
  verticalHeader()->setDefaultSectionSize(height);
  for (int r = 0; r < verticalHeader()->count(); ++r)
    if (verticalHeader()->sectionSize(r) != height) verticalHeader()->resizeSection(r, height);
  if (HeaderRows()) horizontalHeader()->setFixedHeight(height);
}

// Cells -----------------------------------------------------------------------

void TStringGrid::CheckCell(int ACol, int ARow) const {
  if (ACol < 0 || ACol >= FColCount || ARow < 0 || ARow >= FRowCount)
    throw EInvalidGridOperation(QStringLiteral("Grid index out of range (%1, %2)").arg(ACol).arg(ARow));
}

QModelIndex TStringGrid::IndexOf(int ACol, int ARow) const {
  return FModel->index(ARow - HeaderRows(), ACol - HeaderCols());
}

QString TStringGrid::Cells(int ACol, int ARow) const {
  CheckCell(ACol, ARow);
  return FCells[size_t(ARow) * FColCount + ACol];
}

void TStringGrid::SetCells(int ACol, int ARow, const QString& value) {
  CheckCell(ACol, ARow);
  QString& cell = FCells[size_t(ARow) * FColCount + ACol];
  if (cell == value) return;
  cell = value;
  CellChanged(ACol, ARow);
}

TItemObject TStringGrid::Objects(int ACol, int ARow) const {
  CheckCell(ACol, ARow);
  return FObjects.empty() ? 0 : FObjects[size_t(ARow) * FColCount + ACol];
}

void TStringGrid::SetObjects(int ACol, int ARow, TItemObject value) {
  CheckCell(ACol, ARow);
  if (FObjects.empty()) FObjects.resize(FCells.size(), 0);
  FObjects[size_t(ARow) * FColCount + ACol] = value;
}

QStringList TStringGrid::Rows(int ARow) const {
  CheckCell(0, ARow);
  return QStringList(FCells.begin() + qsizetype(ARow) * FColCount, FCells.begin() + qsizetype(ARow + 1) * FColCount);
}

void TStringGrid::SetRows(int ARow, const QStringList& texts) {
  for (int c = 0; c < FColCount; ++c) SetCells(c, ARow, texts.value(c));
}

QStringList TStringGrid::Cols(int ACol) const {
  CheckCell(ACol, 0);
  QStringList texts;
  for (int r = 0; r < FRowCount; ++r) texts.append(FCells[size_t(r) * FColCount + ACol]);
  return texts;
}

void TStringGrid::SetCols(int ACol, const QStringList& texts) {
  for (int r = 0; r < FRowCount; ++r) SetCells(ACol, r, texts.value(r));
}

void TStringGrid::CellChanged(int ACol, int ARow) {
  const int hc = HeaderCols(), hr = HeaderRows();
  if (ARow < hr && ACol < hc) {
    if (FCorner) FCorner->update();
  } else if (ARow < hr) {
    emit FModel->headerDataChanged(Qt::Horizontal, ACol - hc, ACol - hc);
    ApplySizes();
  } else if (ACol < hc) {
    emit FModel->headerDataChanged(Qt::Vertical, ARow - hr, ARow - hr);
  } else {
    const QModelIndex index = FModel->index(ARow - hr, ACol - hc);
    emit FModel->dataChanged(index, index);
  }
}

void TStringGrid::MoveRow(int fromIndex, int toIndex) {
  CheckCell(0, fromIndex);
  CheckCell(0, toIndex);
  if (fromIndex == toIndex) return;
  const auto rotate = [&](auto& cells, int width) {
    auto row = [&](int r) { return cells.begin() + size_t(r) * width; };
    if (fromIndex < toIndex)
      std::rotate(row(fromIndex), row(fromIndex + 1), row(toIndex + 1));
    else
      std::rotate(row(toIndex), row(fromIndex), row(fromIndex + 1));
  };
  rotate(FCells, FColCount);
  if (!FObjects.empty()) rotate(FObjects, FColCount);
  rotate(FRowHeights, 1);
  const int first = std::min(fromIndex, toIndex), last = std::max(fromIndex, toIndex);
  for (int r = first; r <= last; ++r)
    for (int c = 0; c < FColCount; ++c) CellChanged(c, r);
  ApplySizes();
}

void TStringGrid::MoveColumn(int fromIndex, int toIndex) {
  CheckCell(fromIndex, 0);
  CheckCell(toIndex, 0);
  if (fromIndex == toIndex) return;
  const auto rotate = [&](auto first) {
    if (fromIndex < toIndex)
      std::rotate(first + fromIndex, first + fromIndex + 1, first + toIndex + 1);
    else
      std::rotate(first + toIndex, first + fromIndex, first + fromIndex + 1);
  };
  for (int r = 0; r < FRowCount; ++r) {
    rotate(FCells.begin() + size_t(r) * FColCount);
    if (!FObjects.empty()) rotate(FObjects.begin() + size_t(r) * FColCount);
  }
  rotate(FColWidths.begin());
  const int first = std::min(fromIndex, toIndex), last = std::max(fromIndex, toIndex);
  for (int r = 0; r < FRowCount; ++r)
    for (int c = first; c <= last; ++c) CellChanged(c, r);
  ApplySizes();
}

void TStringGrid::ColumnMoved(int fromIndex, int toIndex) {
  if (OnColumnMoved) OnColumnMoved(this, fromIndex, toIndex);
}

void TStringGrid::RowMoved(int fromIndex, int toIndex) {
  if (OnRowMoved) OnRowMoved(this, fromIndex, toIndex);
}

void TStringGrid::DeleteRow(int ARow) {
  MoveRow(ARow, FRowCount - 1);
  SetRowCount(FRowCount - 1);
}

// Current cell ----------------------------------------------------------------

int TStringGrid::Col() const {
  const QModelIndex current = currentIndex();
  return current.isValid() ? current.column() + HeaderCols() : FFixedCols;
}

int TStringGrid::Row() const {
  const QModelIndex current = currentIndex();
  return current.isValid() ? current.row() + HeaderRows() : FFixedRows;
}

bool TStringGrid::FocusCell(int ACol, int ARow) {
  CheckCell(ACol, ARow);
  if (IsFixed(ACol, ARow))
    throw EInvalidGridOperation(QStringLiteral("Grid index out of range (%1, %2)").arg(ACol).arg(ARow));
  const QModelIndex target = IndexOf(ACol, ARow);
  QItemSelectionModel::SelectionFlags command = QItemSelectionModel::ClearAndSelect;
  if (FOptions.Contains(goRowSelect)) command |= QItemSelectionModel::Rows;
  selectionModel()->setCurrentIndex(target, command);
  if (currentIndex() != target) return false;
  scrollTo(target);
  return true;
}

bool TStringGrid::SelectCell(int ACol, int ARow) {
  bool canSelect = true;
  if (OnSelectCell) OnSelectCell(this, ACol, ARow, canSelect);
  return canSelect;
}

int TStringGrid::TopRow() const { return std::max(rowAt(0), 0) + HeaderRows(); }

void TStringGrid::SetTopRow(int ARow) {
  CheckCell(0, ARow);
  if (ARow >= HeaderRows()) scrollTo(FModel->index(ARow - HeaderRows(), 0), PositionAtTop);
}

int TStringGrid::LeftCol() const { return std::max(columnAt(0), 0) + HeaderCols(); }

void TStringGrid::SetLeftCol(int ACol) {
  CheckCell(ACol, 0);
  if (ACol < HeaderCols()) return;
  // Scrolling is by whole columns: the scroll bar's value is the first column shown.
  horizontalScrollBar()->setValue(ACol - HeaderCols());
}

int TStringGrid::VisibleColCount() const {
  const int first = std::max(columnAt(0), 0), width = viewport()->width();
  int n = 0;
  for (int c = first; c < model()->columnCount() && columnViewportPosition(c) + columnWidth(c) <= width; ++c) ++n;
  return n;
}

int TStringGrid::VisibleRowCount() const {
  const int first = std::max(rowAt(0), 0), height = viewport()->height();
  int n = 0;
  for (int r = first; r < model()->rowCount() && rowViewportPosition(r) + rowHeight(r) <= height; ++r) ++n;
  return n;
}

void TStringGrid::TopLeftChanged() {
  if (OnTopLeftChanged) OnTopLeftChanged(this);
}

QRect TStringGrid::CellRect(int ACol, int ARow) const {
  CheckCell(ACol, ARow);
  const int hc = HeaderCols(), hr = HeaderRows();
  QRect rect;
  const auto colSpan = [&](int c) {
    return c < hc ? QPair(0, verticalHeader()->width())
                  : QPair(viewport()->x() + columnViewportPosition(c - hc), columnWidth(c - hc));
  };
  const auto rowSpan = [&](int r) {
    return r < hr ? QPair(0, horizontalHeader()->height())
                  : QPair(viewport()->y() + rowViewportPosition(r - hr), rowHeight(r - hr));
  };
  const auto [x, w] = colSpan(ACol);
  const auto [y, h] = rowSpan(ARow);
  return QRect(x, y, w, h);
}

void TStringGrid::MouseToCell(int x, int y, int& ACol, int& ARow) const {
  const QPoint p = viewport()->mapFrom(this, QPoint(x, y));
  const int c = p.x() < 0 ? (HeaderCols() ? 0 : -1) : columnAt(p.x());
  const int r = p.y() < 0 ? (HeaderRows() ? 0 : -1) : rowAt(p.y());
  ACol = p.x() < 0 || c < 0 ? c : c + HeaderCols();
  ARow = p.y() < 0 || r < 0 ? r : r + HeaderRows();
}

// Editor ----------------------------------------------------------------------

bool TStringGrid::EditorMode() const { return state() == EditingState; }

void TStringGrid::SetEditorMode(bool value) {
  if (value == EditorMode()) return;
  if (value) {
    if (FOptions.Contains(goEditing)) edit(currentIndex());
    // Opened by the program, the editor goes on after the text rather than replacing it.
    if (QLineEdit* editor = InplaceEditor()) editor->end(false);
  } else if (QLineEdit* editor = FDelegate->Editor()) {
    FDelegate->Finish(editor);
  }
}

QLineEdit* TStringGrid::InplaceEditor() const { return EditorMode() ? FDelegate->Editor() : nullptr; }

QString TStringGrid::GetEditText(int ACol, int ARow) {
  QString value = Cells(ACol, ARow);
  if (OnGetEditText) OnGetEditText(this, ACol, ARow, value);
  return value;
}

void TStringGrid::SetEditText(int ACol, int ARow, const QString& value) {
  SetCells(ACol, ARow, value);
  if (OnSetEditText) OnSetEditText(this, ACol, ARow, value);
}

bool TStringGrid::CanEditShow() { return FOptions.Contains(goEditing) && !FOptions.Contains(goRowSelect); }

bool TStringGrid::CanEditAcceptKey(QChar) { return true; }

bool TStringGrid::EditOwnEditor(int, int, EditTrigger) { return false; }

bool TStringGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
  if (index.isValid() && EditOwnEditor(index.column() + HeaderCols(), index.row() + HeaderRows(), trigger)) return true;
  return TWinControl::edit(index, trigger, event);
}

// Drawing ---------------------------------------------------------------------

void TStringGrid::PaintCell(QPainter* painter, int ACol, int ARow, const QRect& rect, TGridDrawState state) {
  painter->save();
  const QPalette& pal = palette();
  const bool fixed = state.Contains(gdFixed);
  // The focused cell shows its focus frame rather than the selection colour.
  const bool highlighted =
      state.Contains(gdSelected) && (!state.Contains(gdFocused) || FOptions.Contains(goDrawFocusSelected) ||
                                     FOptions.Contains(goRowSelect));
  painter->setClipRect(rect);
  painter->setBrush(fixed ? pal.button() : highlighted ? pal.highlight() : pal.base());
  painter->setPen(fixed ? pal.buttonText().color() : highlighted ? pal.highlightedText().color() : pal.text().color());
  painter->setFont(font());
  FCanvas = painter;
  try {
    DrawCell(ACol, ARow, rect, state);
  } catch (...) {
    vcl::HandleException(std::current_exception());
  }
  FCanvas = nullptr;
  painter->restore();
}

void TStringGrid::DrawCell(int ACol, int ARow, const QRect& rect, TGridDrawState state) {
  if (FDefaultDrawing) {
    FCanvas->fillRect(rect, FCanvas->brush());
    FCanvas->drawText(rect.adjusted(2, 2, -2, -2), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                      FCells[size_t(ARow) * FColCount + ACol]);
    if (state.Contains(gdFixed)) {
      const QPen pen = FCanvas->pen();
      FCanvas->setPen(palette().mid().color());
      if (FOptions.Contains(goFixedVertLine)) FCanvas->drawLine(rect.topRight(), rect.bottomRight());
      if (FOptions.Contains(goFixedHorzLine)) FCanvas->drawLine(rect.bottomLeft(), rect.bottomRight());
      FCanvas->setPen(pen);
    } else if (state.Contains(gdFocused) && !FOptions.Contains(goRowSelect)) {
      const QPen pen = FCanvas->pen();
      FCanvas->setPen(QPen(palette().text().color(), 1, Qt::DotLine));
      FCanvas->setBrush(Qt::NoBrush);
      FCanvas->drawRect(rect.adjusted(0, 0, -1, -1));
      FCanvas->setPen(pen);
    }
  }
  if (OnDrawCell) OnDrawCell(this, ACol, ARow, rect, state);
}

// Keys ------------------------------------------------------------------------

bool TStringGrid::event(QEvent* event) {
  // F2 opens the current cell's editor: no shortcut of the window (a rename) takes it from an editing grid.
  if (event->type() == QEvent::ShortcutOverride) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_F2 && key->modifiers() == Qt::NoModifier && TakesF2()) {
      event->accept();
      return true;
    }
  }
  // Tab is a key of the grid with goTabs, not a move of the form's focus.
  if (QKeyEvent* key = vcl::TabKeyPress(event); key && FOptions.Contains(goTabs)) {
    keyPressEvent(key);
    return true;
  }
  return TWinControl::event(event);
}

void TStringGrid::focusInEvent(QFocusEvent* event) {
  TWinControl::focusInEvent(event);
  // Not when the focus comes back from the closing editor: the key that
  // closed it decides what comes next.
  if (FOptions.Contains(goEditing) && FOptions.Contains(goAlwaysShowEditor) && !EditorMode() && !FClosingEditor)
    edit(currentIndex());
}

void TStringGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
  // An editor the view has let go (a write that changed the rows) is closed already.
  if (!FDelegate->Owns(editor)) return;
  const QScopedValueRollback closing(FClosingEditor, true);
  TWinControl::closeEditor(editor, hint);
}

void TStringGrid::commitData(QWidget* editor) {
  if (FDelegate->Owns(editor)) TWinControl::commitData(editor);
}

bool TStringGrid::eventFilter(QObject* watched, QEvent* event) {
  if (watched == FCorner && event->type() == QEvent::Paint) {
    QPainter painter(FCorner);
    PaintCell(&painter, 0, 0, FCorner->rect(), {gdFixed});
    return true;
  }
  return TWinControl::eventFilter(watched, event);
}

void TStringGrid::keyPressEvent(QKeyEvent* event) {
  std::unique_ptr<QKeyEvent> changed;
  if (!FilterKey(event, changed)) return;
  QKeyEvent* key = changed ? changed.get() : event;
  if (FOptions.Contains(goTabs) && (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)) {
    TabMove(key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier));
    return;
  }
  QTableView::keyPressEvent(key);
}

void TStringGrid::TabMove(bool forward) {
  int c = Col(), r = Row();
  if (forward) {
    if (++c >= FColCount) c = FFixedCols, ++r;
  } else if (--c < FFixedCols) {
    c = FColCount - 1, --r;
  }
  if (r >= FRowCount || r < FFixedRows) {
    focusNextPrevChild(forward);  // on to the form's next (previous) control
    return;
  }
  FocusCell(c, r);
}
