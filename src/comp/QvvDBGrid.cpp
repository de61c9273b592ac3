#include "src/comp/QvvDBGrid.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QToolButton>
#include <algorithm>

#include "platform/db/DataSetModel.h"
#include "platform/db/DataSource.h"
#include "platform/db/Fields.h"
#include "platform/vcl/StdCtrls.h"

TField* TColumn::Field() const {
  const TDataSet* dataSet = FGrid->DataSet();
  return dataSet ? dataSet->FindField(FieldName) : nullptr;
}

QString TColumn::Caption() const {
  if (!Title.isEmpty()) return Title;
  const TField* field = Field();
  return field ? field->DisplayLabel() : FieldName;
}

TQvvDBGridDelegate::TQvvDBGridDelegate(TQvvDBGrid* grid) : QStyledItemDelegate(grid), FGrid(grid) {}

QWidget* TQvvDBGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const {
  const TColumn* column = FGrid->Columns(index.column());
  const TField* field = column ? column->Field() : nullptr;
  // A True/False cell without a list of its own picks one of the two texts its field takes.
  const bool truth = field && field->DataType() == TFieldType::Boolean;
  if (column && (!column->PickList.isEmpty() || truth)) {
    auto* list = new QComboBox(parent);
    list->setEditable(!column->PickList.isEmpty() && column->PickListTyped);
    // An empty True/False value shows as the empty item: left without a pick, it stays empty.
    list->addItems(!column->PickList.isEmpty() ? column->PickList
                                               : QStringList{QString(), QStringLiteral("False"), QStringLiteral("True")});
    list->setFrame(false);
    return list;
  }
  QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
  const auto* text = dynamic_cast<const TStringField*>(field);
  if (auto* line = qobject_cast<QLineEdit*>(editor); line && text && text->Size > 0) SetMaxCharacters(line, text->Size);
  return editor;
}

void TQvvDBGridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  if (FGrid->HoldsRefusedText(index)) return;
  // The stored text shows whole, even where it is longer than the field takes now: left as it opened, the
  // editor writes nothing.
  if (auto* line = qobject_cast<QLineEdit*>(editor)) return SetWholeText(line, index.data(Qt::EditRole).toString());
  QStyledItemDelegate::setEditorData(editor, index);
  // A list typed into takes the typing in place of the cell's text, as a line edit does.
  if (auto* list = qobject_cast<QComboBox*>(editor); list && list->lineEdit()) list->lineEdit()->selectAll();
}

void TQvvDBGridDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                               const QModelIndex& index) const {
  QStyledItemDelegate::updateEditorGeometry(editor, option, index);
  // A list in a narrow column is as wide as its longest item, not cut to the column ("Fals").
  if (auto* list = qobject_cast<QComboBox*>(editor)) {
    list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    const int wide = list->sizeHint().width();
    if (editor->width() < wide) editor->resize(wide, editor->height());
  }
}

// The grid's columns over the dataset's model: a column shows the model
// column of its field.
class TQvvDBGrid::Model : public QAbstractTableModel {
 public:
  explicit Model(TQvvDBGrid* grid) : QAbstractTableModel(grid), G(grid) {
    TDataSetModel* source = G->FSource;
    connect(source, &QAbstractItemModel::modelReset, this, [this] { G->Reload(); });
    connect(source, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& from, const QModelIndex& to) {
      if (columnCount() > 0) emit dataChanged(index(from.row(), 0), index(to.row(), columnCount() - 1));
    });
    connect(source, &QAbstractItemModel::headerDataChanged, this, [this] {
      if (columnCount() > 0) emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    });
  }
  void Reset(const std::function<void()>& change) {
    beginResetModel();
    change();
    endResetModel();
  }
  int rowCount(const QModelIndex& parent = QModelIndex()) const override {
    return parent.isValid() ? 0 : G->FSource->rowCount();
  }
  int columnCount(const QModelIndex& parent = QModelIndex()) const override {
    return parent.isValid() ? 0 : G->ColumnCount();
  }
  QVariant data(const QModelIndex& index, int role) const override {
    const int column = SourceColumn(index.column());
    return column < 0 ? QVariant() : G->FSource->data(G->FSource->index(index.row(), column), role);
  }
  bool setData(const QModelIndex& index, const QVariant& value, int role) override {
    TField* field = G->Columns(index.column()) ? G->Columns(index.column())->Field() : nullptr;
    if (role != Qt::EditRole || !field || index.row() != G->CurrentRow()) return false;
    // An editor left as it opened has nothing to write: the row is not edited for it.
    if (value.toString() == field->AsString()) return false;
    try {
      field->DataSet()->Edit();
      field->SetText(value.toString());
      return true;
    } catch (...) {
      G->FRefused = index;  // before the message, which takes the focus from the editor
      G->FRefusedText = value.toString();
      vcl::HandleException(std::current_exception());
      return false;
    }
  }
  Qt::ItemFlags flags(const QModelIndex& index) const override {
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (G->FOptions.Contains(dgEditing)) f |= Qt::ItemIsEditable;
    return index.isValid() ? f : Qt::NoItemFlags;
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (role != Qt::DisplayRole) return QVariant();
    if (orientation == Qt::Vertical) return section + 1;
    const TColumn* column = G->Columns(section);
    return column ? QVariant(column->Caption()) : QVariant();
  }

 private:
  int SourceColumn(int column) const {
    const TColumn* c = G->Columns(column);
    const TField* field = c ? c->Field() : nullptr;
    for (int i = 0; field && i < G->FSource->columnCount(); ++i)
      if (G->FSource->ColumnField(i) == field) return i;
    return -1;
  }
  TQvvDBGrid* G;
};

TQvvDBGrid::TQvvDBGrid(QObject* owner)
    : TWinControl(owner),
      FSource(new TDataSetModel(nullptr, this)),
      FScrollBar(new QScrollBar(Qt::Vertical)),
      FEditButton(new QToolButton(viewport())) {
  FModel = new Model(this);
  setItemDelegate(new TQvvDBGridDelegate(this));
  FOptions = {dgEditing, dgTitles, dgTabs, dgCancelOnExit, dgColumnResize};
  setModel(FModel);
  setSelectionMode(SingleSelection);
  setTabKeyNavigation(false);  // Tab is ours (TabMove)
  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  horizontalHeader()->setSectionsClickable(true);
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->viewport()->installEventFilter(this);
  // The view's own bar scrolls the rows in view and stays hidden; ours stands
  // for the current record and takes its place, always there.
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  verticalScrollBar()->hide();
  addScrollBarWidget(FScrollBar, Qt::AlignTop);
  FScrollBar->setFocusPolicy(Qt::NoFocus);
  connect(FScrollBar, &QScrollBar::actionTriggered, this, [this](int action) { ScrollBarAction(action); });
  connect(FSource, &TDataSetModel::currentRowChanged, this, [this](int row) { FollowDataSet(row); });
  connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
    if (TColumn* column = Columns(section)) TitleClick(column);
  });
  connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] {
    FColumnResized = true;
    ColWidthsChanged();
    UpdateEditButton();
  });
  // The button leaves the focus where it is: a click on it acts on the current cell.
  FEditButton->setObjectName(QStringLiteral("EditButton"));
  FEditButton->setText(QStringLiteral("..."));
  FEditButton->setFocusPolicy(Qt::NoFocus);
  FEditButton->setCursor(Qt::ArrowCursor);
  FEditButton->hide();
  connect(FEditButton, &QToolButton::clicked, this, [this] { EditButtonClick(); });
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { TopLeftChanged(); });
  connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { TopLeftChanged(); });
}

TQvvDBGrid::~TQvvDBGrid() {
  // The source model goes with this widget's children; stop hearing it first.
  FSource->disconnect(this);
  FSource->disconnect(FModel);
}

TDataSource* TQvvDBGrid::DataSource() const { return FSource->DataSource(); }

void TQvvDBGrid::SetDataSource(TDataSource* source) { FSource->SetDataSource(source); }

TDataSet* TQvvDBGrid::DataSet() const {
  TDataSource* source = DataSource();
  TDataSet* dataSet = source ? source->DataSet() : nullptr;
  return dataSet && dataSet->Active() ? dataSet : nullptr;
}

void TQvvDBGrid::SetOptions(TDBGridOptions options) {
  FOptions = options;
  setSelectionBehavior(options.Contains(dgRowSelect) ? SelectRows : SelectItems);
  horizontalHeader()->setVisible(options.Contains(dgTitles));
  horizontalHeader()->setSectionResizeMode(options.Contains(dgColumnResize) ? QHeaderView::Interactive
                                                                           : QHeaderView::Fixed);
  UpdateEditButton();
}

TColumn* TQvvDBGrid::Columns(int index) const {
  return index >= 0 && index < ColumnCount() ? FColumns[static_cast<size_t>(index)].get() : nullptr;
}

TColumn* TQvvDBGrid::AddColumn(const QString& fieldName) {
  TColumn* column = nullptr;
  FModel->Reset([&] {
    if (FDefaultColumns) FColumns.clear();
    FDefaultColumns = false;
    FColumns.push_back(std::make_unique<TColumn>(this, FNextColumnId++, fieldName));
    column = FColumns.back().get();
  });
  FollowDataSet(FSource->CurrentRow());
  return column;
}

void TQvvDBGrid::RemoveColumn(TColumn* column) {
  const int index = ColumnIndex(column);
  if (index < 0) return;
  FModel->Reset([&] { FColumns.erase(FColumns.begin() + index); });
  FollowDataSet(FSource->CurrentRow());
}

TColumn* TQvvDBGrid::FindColumnById(int id) const {
  for (const auto& column : FColumns)
    if (column->ID() == id) return column.get();
  return nullptr;
}

int TQvvDBGrid::ColumnIndex(const TColumn* column) const {
  for (int i = 0; i < ColumnCount(); ++i)
    if (FColumns[static_cast<size_t>(i)].get() == column) return i;
  return -1;
}

// The model changed its fields or records: default columns follow the fields.
void TQvvDBGrid::Reload() {
  FModel->Reset([&] {
    if (!FDefaultColumns) return;
    FColumns.clear();
    for (int i = 0; i < FSource->columnCount(); ++i)
      FColumns.push_back(std::make_unique<TColumn>(this, FNextColumnId++, FSource->ColumnField(i)->FieldName()));
  });
  FollowDataSet(FSource->CurrentRow());
}

int TQvvDBGrid::SelectedIndex() const { return std::max(0, currentIndex().column()); }

void TQvvDBGrid::SetSelectedIndex(int index) {
  if (index < 0 || index >= ColumnCount()) return;
  const QScopedValueRollback following(FFollowing, true);
  setCurrentIndex(FModel->index(std::max(0, CurrentRow()), index));
}

int TQvvDBGrid::CurrentRow() const {
  const int row = FSource->CurrentRow();
  return row >= 0 ? row : currentIndex().row();
}

int TQvvDBGrid::RecordRows() const { return FModel->rowCount(); }

int TQvvDBGrid::VisibleRowCount() const {
  const int height = std::max(1, verticalHeader()->defaultSectionSize());
  return std::min(RecordRows(), viewport()->height() / height);
}

int TQvvDBGrid::RowCount() const { return 1 + std::max(1, VisibleRowCount()); }

// The bar keeps the platform's values: Qt's maximum is the last position.
TScrollInfo TQvvDBGrid::ScrollInfo() const {
  const int page = FScrollBar->pageStep();
  return {FScrollBar->minimum(), page > 0 ? FScrollBar->maximum() + page - 1 : FScrollBar->maximum(), page,
          FScrollBar->value()};
}

void TQvvDBGrid::WriteScrollInfo(const TScrollInfo& info) {
  const QSignalBlocker quiet(FScrollBar);  // our writes are no user's action
  FScrollBar->setRange(info.Min, info.Page > 0 ? info.Max - info.Page + 1 : info.Max);
  FScrollBar->setPageStep(info.Page);
  FScrollBar->setValue(info.Pos);
  FScrollBar->update();
}

void TQvvDBGrid::UpdateScrollBar() {
  const TDataSet* dataSet = DataSet();
  if (!dataSet) return;
  const TScrollInfo current = ScrollInfo();
  TScrollInfo wanted = current;
  if (!dataSet->IsSequenced()) {
    wanted = {0, 4, 0, dataSet->Bof() ? 0 : dataSet->Eof() ? 4 : 2};
  } else if (RowCount() < 3) {
    wanted = {0, 1, 1, 0};
  } else {
    wanted.Min = 1;
    wanted.Page = VisibleRowCount();
    wanted.Max = dataSet->RecordCount() + wanted.Page - 1;
    const TDataSetState state = dataSet->State();
    // The bar counts from 1 whatever the dataset's first RecNo is.
    if (state == dsInactive || state == dsBrowse || state == dsEdit)
      wanted.Pos = dataSet->RecNo() - dataSet->RecNoBase() + 1;
  }
  if (wanted != current) WriteScrollInfo(wanted);
}

// The user moved our bar: move the dataset, and let the bar show where it went.
void TQvvDBGrid::ScrollBarAction(int action) {
  TDataSet* dataSet = DataSet();
  if (!dataSet) return;
  try {
    const int page = std::max(1, VisibleRowCount());
    switch (action) {
      case QAbstractSlider::SliderSingleStepAdd: dataSet->Next(); break;
      case QAbstractSlider::SliderSingleStepSub: dataSet->Prior(); break;
      case QAbstractSlider::SliderPageStepAdd: dataSet->MoveBy(page); break;
      case QAbstractSlider::SliderPageStepSub: dataSet->MoveBy(-page); break;
      case QAbstractSlider::SliderToMinimum: dataSet->First(); break;
      case QAbstractSlider::SliderToMaximum: dataSet->Last(); break;
      case QAbstractSlider::SliderMove: {
        const int pos = FScrollBar->sliderPosition();
        if (!dataSet->IsSequenced()) pos <= 0 ? dataSet->First() : pos >= 4 ? dataSet->Last() : void();
        else if (pos >= 1) dataSet->SetRecNo(std::min(pos, dataSet->RecordCount()) - 1 + dataSet->RecNoBase());
        break;
      }
      default: break;
    }
  } catch (...) {
    vcl::HandleException(std::current_exception());
  }
  UpdateScrollBar();
  FScrollBar->setSliderPosition(FScrollBar->value());
}

// The dataset's current record moved: the current cell follows.
void TQvvDBGrid::FollowDataSet(int row) {
  if (row >= 0 && row < RecordRows() && ColumnCount() > 0 && !FFollowing) {
    const QScopedValueRollback following(FFollowing, true);
    setCurrentIndex(FModel->index(row, std::clamp(currentIndex().column(), 0, ColumnCount() - 1)));
  }
  UpdateScrollBar();
  UpdateEditButton();
}

// The user moved the current cell to another row: the dataset follows.
void TQvvDBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  TWinControl::currentChanged(current, previous);
  if (RefusedCellOpen() && current != QModelIndex(FRefused)) {
    // The cell left holds a refused text: the cursor goes back to it, the record stays.
    const QScopedValueRollback following(FFollowing, true);
    setCurrentIndex(FRefused);
    return;
  }
  UpdateEditButton();
  TDataSet* dataSet = DataSet();
  if (FFollowing || !dataSet || !current.isValid() || current.row() == previous.row()) return;
  if (current.row() == FSource->CurrentRow()) return;
  const QScopedValueRollback following(FFollowing, true);
  try {
    if (dataSet->IsSequenced()) {
      dataSet->SetRecNo(current.row() + dataSet->RecNoBase());
    } else {
      dataSet->First();
      dataSet->MoveBy(current.row());
    }
  } catch (...) {
    vcl::HandleException(std::current_exception());
  }
  UpdateScrollBar();
}

void TQvvDBGrid::commitData(QWidget* editor) {
  // The refusal's message takes the focus from the editor, which commits again: once is enough.
  if (FCommitting) return;
  const QScopedValueRollback committing(FCommitting, true);
  FRefused = QPersistentModelIndex();
  TWinControl::commitData(editor);
}

void TQvvDBGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
  if (hint != QAbstractItemDelegate::RevertModelCache && (FCommitting || RefusedCellOpen())) {
    // The refused text stays where it was typed, selected, so that the next key replaces it.
    if (RefusedCellOpen() && currentIndex() != QModelIndex(FRefused)) {
      const QScopedValueRollback following(FFollowing, true);
      setCurrentIndex(FRefused);
    }
    editor->setFocus();
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (auto* list = qobject_cast<QComboBox*>(editor)) line = list->lineEdit();
    if (line) {
      if (RefusedCellOpen() && line->text() != FRefusedText) line->setText(FRefusedText);  // the record shown again
      line->selectAll();
    }
    return;
  }
  FRefused = QPersistentModelIndex();
  TWinControl::closeEditor(editor, hint);
}

void TQvvDBGrid::TitleClick(TColumn* column) {
  if (OnTitleClick) OnTitleClick(column);
}

bool TQvvDBGrid::CanEditShow() const {
  const TColumn* column = SelectedColumn();
  const TField* field = column ? column->Field() : nullptr;
  return FOptions.Contains(dgEditing) && !FOptions.Contains(dgRowSelect) && field && !field->ReadOnly() &&
         DataSource() && DataSource()->AutoEdit;
}

bool TQvvDBGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
  if (index.isValid() && !CanEditShow()) return false;
  const bool opened = TWinControl::edit(index, trigger, event);
  if (opened && !FEditButton->isHidden()) FEditButton->raise();  // over the cell's editor
  if (QWidget* editor = opened ? indexWidget(index) : nullptr) editor->installEventFilter(this);
  return opened;
}

void TQvvDBGrid::UpdateEditButton() {
  const QModelIndex current = currentIndex();
  const TColumn* column = current.isValid() ? Columns(current.column()) : nullptr;
  const bool wanted = column && column->ButtonStyle == cbsEllipsis && !column->ReadOnly && DataSet() &&
                      FOptions.Contains(dgEditing) && !FOptions.Contains(dgRowSelect);
  const QRect cell = wanted ? visualRect(current) : QRect();
  if (cell.isEmpty()) {
    FEditButton->hide();
    return;
  }
  const int width = std::min(cell.height(), cell.width());
  FEditButton->setGeometry(cell.right() - width + 1, cell.top(), width, cell.height());
  FEditButton->show();
  FEditButton->raise();
}

void TQvvDBGrid::EditButtonClick() {
  TColumn* column = SelectedColumn();
  if (!column || column->ButtonStyle != cbsEllipsis || FEditButton->isHidden()) return;
  SetEditorMode(false);  // what was typed is the field's before the button acts
  try {
    if (OnEditButtonClick) OnEditButtonClick(column);
  } catch (...) {
    vcl::HandleException(std::current_exception());
  }
}

void TQvvDBGrid::updateGeometries() {
  TWinControl::updateGeometries();
  UpdateEditButton();
}

bool TQvvDBGrid::EditorMode() const { return state() == EditingState; }

void TQvvDBGrid::SetEditorMode(bool value) {
  if (value == EditorMode()) return;
  if (value) {
    QAbstractItemView::edit(currentIndex());
  } else if (QWidget* editor = indexWidget(currentIndex())) {
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
  }
}

bool TQvvDBGrid::event(QEvent* event) {
  // F2 opens the current cell's editor and, in the editor, is the editor's: no shortcut of the window (a
  // rename, which edits another cell) takes it from a grid that may edit the cell.
  if (event->type() == QEvent::ShortcutOverride) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_F2 && key->modifiers() == Qt::NoModifier && (EditorMode() || CanEditShow())) {
      event->accept();
      return true;
    }
  }
  // Tab is a key of the grid, not a move of the form's focus.
  if (QKeyEvent* key = vcl::TabKeyPress(event)) {
    keyPressEvent(key);
    return true;
  }
  return TWinControl::event(event);
}

void TQvvDBGrid::keyPressEvent(QKeyEvent* event) {
  std::unique_ptr<QKeyEvent> changed;
  if (!FilterKey(event, changed)) return;
  QKeyEvent* key = changed ? changed.get() : event;
  if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
    const bool forward = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
    if (FOptions.Contains(dgTabs)) TabMove(forward);
    else focusNextPrevChild(forward);
    return;
  }
  // Ctrl+Enter is the keyboard's click on the current cell's "..." button.
  if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && (key->modifiers() & Qt::ControlModifier) &&
      !FEditButton->isHidden()) {
    EditButtonClick();
    return;
  }
  // Esc reaches the grid only with no cell editor open (an editor's Esc drops its own text): it takes
  // back the row's edit, as the data set's Cancel does; what was posted before stays.
  if (key->key() == Qt::Key_Escape && DataSet() && (DataSet()->State() == dsEdit || DataSet()->State() == dsInsert)) {
    try {
      DataSet()->Cancel();
    } catch (...) {
      vcl::HandleException(std::current_exception());
    }
    return;
  }
  if (key->key() == Qt::Key_Insert && FOptions.Contains(dgEditing) && DataSet()) {
    try {
      DataSet()->Insert();
    } catch (...) {
      vcl::HandleException(std::current_exception());
    }
    return;
  }
  QTableView::keyPressEvent(key);
}

void TQvvDBGrid::TabMove(bool forward) {
  int column = SelectedIndex() + (forward ? 1 : -1);
  int row = CurrentRow();
  if (column >= ColumnCount()) column = 0, ++row;
  if (column < 0) column = ColumnCount() - 1, --row;
  if (ColumnCount() == 0 || row < 0 || row >= RecordRows()) {
    focusNextPrevChild(forward);
    return;
  }
  setCurrentIndex(FModel->index(row, column));
}

void TQvvDBGrid::resizeEvent(QResizeEvent* event) {
  TWinControl::resizeEvent(event);
  UpdateScrollBar();
  UpdateEditButton();
}

// A column dragged wider than the view leaves no column wholly in view; the
// first one in view then ends where the mouse let go.
void TQvvDBGrid::FitWideColumn(int x) {
  const int width = viewport()->width();
  for (int c = 0; c < ColumnCount(); ++c) {
    const int left = columnViewportPosition(c);
    if (!isColumnHidden(c) && left >= 0 && left + columnWidth(c) <= width) return;
  }
  const int leftmost = columnAt(0);
  if (leftmost >= 0 && x > 0) setColumnWidth(leftmost, x);
}

bool TQvvDBGrid::eventFilter(QObject* watched, QEvent* event) {
  // The cell editor's keys reach the grid's OnKeyDown first; a field the handler made
  // read-only takes no more typing.
  if (event->type() == QEvent::KeyPress && OnKeyDown && watched == indexWidget(currentIndex())) {
    auto* press = static_cast<QKeyEvent*>(event);
    int key = press->key();
    OnKeyDown(this, key, press->modifiers());
    if (key == 0) return true;
    const TColumn* column = SelectedColumn();
    const TField* field = column ? column->Field() : nullptr;
    if (auto* line = qobject_cast<QLineEdit*>(watched); line && field && field->ReadOnly()) line->setReadOnly(true);
  }
  if (watched == horizontalHeader()->viewport()) {
    if (event->type() == QEvent::MouseButtonPress) FColumnResized = false;
    if (event->type() == QEvent::MouseButtonRelease && FColumnResized) {
      FColumnResized = false;
      FitWideColumn(static_cast<QMouseEvent*>(event)->position().toPoint().x());
    }
  }
  return TWinControl::eventFilter(watched, event);
}
