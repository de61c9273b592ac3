#include "src/comp/DunmoreStringGrid.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

#include "src/shared/global/QvgMsgFunctions.h"
#include "src/shared/global/QvgResStrings.h"

bool TDunmoreStringGrid::ColumnsLoaded = false;
bool TDunmoreStringGrid::TabPending = false;

namespace {

void ShowMessage(int msgNo, TMsgDlgType type) { qvMessageDlg(msgNo, type, {mbOK}, nullptr, true); }

// What is typed in a control: an edit's or an editable list's text, else its value.
QString TypedText(const QWidget* control) {
  if (auto* line = qobject_cast<const QLineEdit*>(control)) return line->text();
  if (auto* list = qobject_cast<const QComboBox*>(control); list && list->lineEdit()) return list->lineEdit()->text();
  return gridctl::ControlText(control, true);
}

// Puts a typed text back into an edit or an editable list.
void PutTypedText(QWidget* control, const QString& text) {
  if (auto* line = qobject_cast<QLineEdit*>(control)) line->setText(text);
  else if (auto* list = qobject_cast<QComboBox*>(control); list && list->lineEdit()) list->lineEdit()->setText(text);
}

}  // namespace

// Columns -----------------------------------------------------------------------

TSGColumn::TSGColumn(TSGridColumns* collection) : FCollection(collection) {
  TDunmoreStringGrid* grid = Grid();
  // The first data column no definition uses; none free: a new column.
  for (int c = grid->FixedCols(); c < grid->ColCount() && FColumn < 0; ++c) {
    bool used = false;
    for (int i = 0; i < collection->Count(); ++i) used = used || collection->Items(i)->FColumn == c;
    if (!used) FColumn = c;
  }
  if (FColumn < 0) {
    grid->SetColCount(grid->ColCount() + 1);
    FColumn = grid->ColCount() - 1;
  }
}

TSGColumn::~TSGColumn() { QObject::disconnect(FGone); }

TDunmoreStringGrid* TSGColumn::Grid() const { return FCollection->GetOwner(); }

void TSGColumn::SetColumn(int value) {
  if (!TDunmoreStringGrid::ColumnsLoaded) {
    FColumn = value;
    return;
  }
  TDunmoreStringGrid* grid = Grid();
  if (value >= grid->ColCount()) return ShowMessage(40789, mtError);
  if (value < grid->FixedCols()) return ShowMessage(40792, mtWarning);
  for (int i = 0; i < FCollection->Count(); ++i)
    if (FCollection->Items(i) != this && FCollection->Items(i)->FColumn == value) return ShowMessage(40793, mtWarning);
  FColumn = value;
}

void TSGColumn::SetControl(QWidget* control) {
  if (control == FControl) return;
  if (!control) return ShowMessage(40790, mtError);
  if (control == Grid()) return ShowMessage(40791, mtError);
  QObject::disconnect(FGone);
  FControl = control;
  TDunmoreStringGrid* grid = Grid();
  FWatch = std::make_unique<gridctl::TControlWatch>(control, grid);
  FWatch->OnMouseActivate = [grid] { grid->ControlMouseActivate(); };
  FWatch->OnLeaving = [grid, this] { grid->ControlLeaving(this); };
  FWatch->OnLostFocus = [grid, this] { grid->ControlExit(this); };
  FWatch->OnReturn = [grid, this] { return grid->ControlReturn(this); };
  FWatch->OnEscape = [grid, this] {
    if (grid->FCurColumn != this) return false;
    grid->CancelControl(this);
    grid->setFocus(Qt::OtherFocusReason);
    return true;
  };
  FGone = QObject::connect(control, &QObject::destroyed, grid, [grid](QObject* gone) { grid->Notification(gone); });
}

TSGColumn* TSGridColumns::Add() {
  FItems.push_back(std::make_unique<TSGColumn>(this));
  return FItems.back().get();
}

void TSGridColumns::Delete(int index) {
  if (FGrid->FCurColumn == Items(index)) FGrid->HideColumnControl();
  FItems.erase(FItems.begin() + index);
}

// Grid --------------------------------------------------------------------------

TDunmoreStringGrid::TDunmoreStringGrid(QObject* owner) : TStringGrid(owner) {
  ColumnsLoaded = false;
  SetOptions(Options() + TGridOptions{goTabs});
}

TDunmoreStringGrid::~TDunmoreStringGrid() {
  FCurColumn = nullptr;
  FColumnControls.Clear();
}

void TDunmoreStringGrid::Loaded() {
  for (int i = 0; i < FColumnControls.Count(); ++i)
    if (QWidget* control = FColumnControls.Items(i)->Control()) gridctl::PrepareColumnControl(control, this);
  ColumnsLoaded = true;
}

void TDunmoreStringGrid::Notification(QObject* component) {
  for (int i = 0; i < FColumnControls.Count(); ++i) {
    TSGColumn* column = FColumnControls.Items(i);
    if (column->FControl == component || !column->FControl) {
      column->FControl = nullptr;
      if (FCurColumn == column) FCurColumn = nullptr;
    }
  }
}

QWidget* TDunmoreStringGrid::ShownControl() const { return FCurColumn ? FCurColumn->Control() : nullptr; }

bool TDunmoreStringGrid::IsColumnControl(const QWidget* widget) const {
  for (int i = 0; i < FColumnControls.Count(); ++i)
    if (gridctl::IsInside(widget, FColumnControls.Items(i)->Control())) return true;
  return false;
}

void TDunmoreStringGrid::SetResGridOptions(TResGridOptions options) {
  const bool show = options.Contains(goShowRowSelector);
  if (show != FResGridOptions.Contains(goShowRowSelector)) {
    HideColumnControl();
    gridctl::SetRowSelector(this, show, FColOffset);
  }
  FResGridOptions = options;
  // Rows are dragged by their selector cell.
  SetOptions(options.Contains(goAllowMoveRows) ? Options() + TGridOptions{goRowMoving}
                                               : Options() - TGridOptions{goRowMoving});
  viewport()->repaint();
  verticalHeader()->viewport()->repaint();
}

void TDunmoreStringGrid::SetReadOnly(bool value) {
  FReadOnly = value;
  SetOptions(value ? Options() - TGridOptions{goEditing} : Options() + TGridOptions{goEditing});
}

void TDunmoreStringGrid::SetDefaultColWidth(int width) {
  TStringGrid::SetDefaultColWidth(width);
  if (FColOffset) SetColWidths(0, gridctl::kSelectorWidth);
}

void TDunmoreStringGrid::DeleteRow(int ARow) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  try {
    TStringGrid::DeleteRow(ARow);
  } catch (...) {
    QApplication::restoreOverrideCursor();
    throw;
  }
  QApplication::restoreOverrideCursor();
}

void TDunmoreStringGrid::ClearCells(bool all) {
  for (int r = all ? 0 : FixedRows(); r < RowCount(); ++r)
    for (int c = all ? 0 : FixedCols(); c < ColCount(); ++c) {
      SetCells(c, r, QString());
      SetObjects(c, r, 0);
    }
  SetRowCount(FixedRows() + 1);
}

// Column controls ------------------------------------------------------------------

void TDunmoreStringGrid::ShowColumnControl(int ACol) {
  for (int i = 0; i < FColumnControls.Count(); ++i) {
    TSGColumn* column = FColumnControls.Items(i);
    QWidget* control = column->Control();
    if (column->Column() + FColOffset != ACol || !control) continue;
    FCurColumn = column;
    ++FShownCount;
    column->ShownCol = ACol;
    column->ShownRow = Row();
    gridctl::PlaceOverCell(control, this, ACol, Row());
    if (OnShowControl) OnShowControl(control);
    control->show();
    control->raise();
    SetControlText(Cells(Col(), Row()), control);
    return;
  }
}

void TDunmoreStringGrid::HideColumnControl() {
  if (!FCurColumn) return;
  if (QWidget* control = FCurColumn->Control()) {
    if (OnHideControl) OnHideControl(control);
    // A hidden control with the keyboard would hand it to the window's next control: it stays in the grid.
    if (gridctl::IsInside(QApplication::focusWidget(), control)) setFocus(Qt::OtherFocusReason);
    control->hide();
  }
  FCurColumn = nullptr;
}

void TDunmoreStringGrid::GetControlText(TSGColumn* column, QString& text) {
  text.clear();
  const QWidget* control = column ? column->Control() : InplaceEditor();
  if (control && column && !column->PropertyName.isEmpty()) {
    if (!gridctl::PropertyText(control, column->PropertyName, text))
      BuildMessageText(40794, {103, 104}, {column->PropertyName.toUpper(), control->objectName().toUpper()}, text);
  } else if (control) {
    text = gridctl::ControlText(control, true);
  }
  if (OnGetColumnText) OnGetColumnText(this, column ? column->Column() : -1, text);
}

void TDunmoreStringGrid::SetControlText(const QString& text, QWidget* control) {
  if (FCurColumn && !FCurColumn->PropertyName.isEmpty())
    gridctl::SetPropertyText(control, FCurColumn->PropertyName, text);
  else
    gridctl::SetControlText(control, text, true);
}

bool TDunmoreStringGrid::ControlReturn(TSGColumn* column) {
  QWidget* control = column->Control();
  if (FCurColumn != column || !control || !OnWriteControl || OnWriteControl(control)) {
    FKeptText.clear();
    return true;
  }
  // Refused: the text stays, selected, until it is mended, dropped by Esc or left as it is.
  FKeptText = TypedText(control);
  if (auto* line = qobject_cast<QLineEdit*>(control)) line->selectAll();
  else if (auto* list = qobject_cast<QComboBox*>(control); list && list->lineEdit()) list->lineEdit()->selectAll();
  return false;
}

QWidget* TDunmoreStringGrid::TypedControl() const {
  QWidget* control = FCurColumn ? FCurColumn->Control() : nullptr;
  if (!control || !control->isVisible()) return nullptr;
  // Only a text typed counts: a list's pick or a date's value is written as it is made.
  const auto* list = qobject_cast<QComboBox*>(control);
  if (!qobject_cast<QLineEdit*>(control) && !(list && list->lineEdit())) return nullptr;
  return TypedText(control) == Cells(FCurColumn->ShownCol, FCurColumn->ShownRow) ? nullptr : control;
}

bool TDunmoreStringGrid::WriteTypedControl() {
  QWidget* control = TypedControl();
  if (!control) return true;
  if (OnWriteControl) return ControlReturn(FCurColumn);
  // Without a writer for Return, the window writes the text as the control is left: its exit handler does.
  auto* exit = dynamic_cast<TControl*>(control);
  if (!exit || !FCurColumn->FWatch) return true;
  TSGColumn* column = FCurColumn;
  column->FWatch->TakeRefused();
  exit->DoExit();
  return !column->FWatch->TakeRefused();
}

TDunmoreStringGrid* TDunmoreStringGrid::HoldingTyped(const QWidget* window) {
  if (!window) return nullptr;
  for (QAbstractItemView* view : window->findChildren<QAbstractItemView*>())
    if (auto* grid = dynamic_cast<TDunmoreStringGrid*>(view); grid && grid->TypedControl()) return grid;
  return nullptr;
}

void TDunmoreStringGrid::CancelControl(TSGColumn* column) {
  FKeptText.clear();
  QWidget* control = column->Control();
  if (!control) return;
  const QString value = Cells(column->ShownCol, column->ShownRow);
  if (auto* line = qobject_cast<QLineEdit*>(control); line && column->PropertyName.isEmpty()) line->setText(value);
  else SetControlText(value, control);
  if (OnCancelControl) OnCancelControl(control);
}

void TDunmoreStringGrid::ControlLeaving(TSGColumn* column) {
  FShownWhenLeft = FShownCount;
  FCellWhenLeft = FCurColumn == column ? Cells(Col(), Row()) : QString();
  FTypedWhenLeft = FCurColumn == column && column->Control() ? TypedText(column->Control()) : QString();
  if (FCurColumn != column) return;
  // A refused text left as it was is not refused again on the way out: the cell's value comes back.
  if (!FKeptText.isNull() && column->Control() && TypedText(column->Control()) == FKeptText)
    CancelControl(column);
  FKeptText.clear();
}

void TDunmoreStringGrid::ControlExit(TSGColumn* column) {
  // A control the window showed again on the way (a refused text reopened for mending) stays.
  // The window refused what was typed and said why: the cell keeps its value. Left by Return the text stays in
  // the control to be mended (the window gives it the keyboard back), shown again over its cell where the
  // window's redisplay hid it; left otherwise, the user goes on and the control shows the cell's value again.
  if (column->FWatch && column->FWatch->TakeRefused()) {
    QWidget* control = column->Control();
    if (!control) return;
    if (column->FWatch->LeftByReturn() && !FTypedWhenLeft.isNull()) {
      if (FCurColumn != column && column->ShownCol == Col() && column->ShownRow == Row()) {
        ShowColumnControl(Col());
        PutTypedText(control, FTypedWhenLeft);
        control->setFocus(Qt::OtherFocusReason);
      }
      if (FCurColumn == column) FKeptText = TypedText(control);
      return;
    }
    if (FCurColumn == column && FShownCount == FShownWhenLeft) {
      CancelControl(column);
      HideColumnControl();
    }
    return;
  }
  if (FCurColumn != column || FShownCount != FShownWhenLeft) return;
  bool allow = true;
  QString value;
  GetControlText(FCurColumn, value);
  if (OnExitCell) OnExitCell(Col(), Row(), Cells(Col(), Row()), value, allow);
  // A cell the window wrote as the control was left (the value as stored) keeps what the window wrote.
  if (Cells(Col(), Row()) != FCellWhenLeft) allow = false, FNewRow = -1;
  if (allow && (FCurColumn || InplaceEditor())) {
    SetCells(Col(), Row(), value);
    FNewRow = -1;
  }
  HideColumnControl();
}

QString TDunmoreStringGrid::CurrentNewValue() {
  QString value = Cells(Col(), Row());
  if (FCurColumn || InplaceEditor()) GetControlText(FCurColumn, value);
  return value;
}

// Selection ------------------------------------------------------------------------

bool TDunmoreStringGrid::SelectCell(int ACol, int ARow) {
  const int oldCol = Col(), oldRow = Row();
  if (ARow != oldRow && OnExitRow) {
    bool allow = true;
    OnExitRow(oldRow, ARow, allow);
    if (!allow) return false;
  }
  if ((ACol != oldCol || ARow != oldRow) && OnExitCell) {
    // The grid's own editor gives the cell what was typed and goes first: left open, it would write that
    // text again over whatever the window puts back in the cell it leaves.
    if (EditorMode()) SetEditorMode(false);
    bool allow = true;
    OnExitCell(oldCol, oldRow, Cells(oldCol, oldRow), CurrentNewValue(), allow);
  }
  HideColumnControl();
  TabPending = false;
  FCellOptions = {coShowCtrl, coAllowSelect};
  if (FReadOnly) FCellOptions << coReadOnly;
  if (OnSelectCell) OnSelectCell(this, ACol - FColOffset, ARow, FCellOptions);
  if (!FCellOptions.Contains(coAllowSelect)) return false;
  gridctl::DropNewRow(this, ARow, FNewRow);
  for (int i = 0; i < FColumnControls.Count(); ++i) {
    TSGColumn* column = FColumnControls.Items(i);
    QWidget* control = column->Control();
    if (column->Column() + FColOffset != ACol || !control) continue;
    if (gridctl::IsMemo(control)) {
      // A memo always shows: read-only where the cell takes no control.
      gridctl::SetReadOnlyProperty(control, !FCellOptions.Contains(coShowCtrl));
      FCellOptions << coShowCtrl;
    }
    gridctl::SetReadOnlyProperty(control, FCellOptions.Contains(coReadOnly));
  }
  if (ARow != oldRow && FColOffset) verticalHeader()->viewport()->update();
  return true;
}

void TDunmoreStringGrid::TopLeftChanged() {
  TStringGrid::TopLeftChanged();
  HideColumnControl();
  SelectCell(Col(), Row());
}

void TDunmoreStringGrid::DoExit() {
  if (OnExitCell) {
    if (EditorMode()) SetEditorMode(false);  // the cell has what was typed, and the window may refill the grid
    bool allow = true;
    OnExitCell(Col(), Row(), Cells(Col(), Row()), CurrentNewValue(), allow);
  }
  TStringGrid::DoExit();
  if (!IsColumnControl(QApplication::focusWidget())) HideColumnControl();
}

// Keys and mouse -------------------------------------------------------------------

TSGColumn* TDunmoreStringGrid::ColumnWithControl(int ACol) const {
  for (int i = 0; i < FColumnControls.Count(); ++i)
    if (TSGColumn* column = FColumnControls.Items(i); column->Column() + FColOffset == ACol && column->Control())
      return column;
  return nullptr;
}

bool TDunmoreStringGrid::EditOwnEditor(int ACol, int ARow, EditTrigger trigger) {
  // A mouse press asks with no trigger before it selects: it opens nothing.
  if (trigger == NoEditTriggers || !ColumnWithControl(ACol)) return false;
  // Typing reaches the control through KeyPress; a click shows it (mousePressEvent). F2, a double click and
  // the program's own request open it with the keyboard in it.
  const bool opens = trigger == EditKeyPressed || trigger == DoubleClicked || trigger == AllEditTriggers;
  // The release of a press that made the cell current is no click on the current cell.
  if (trigger == SelectedClicked && !std::exchange(FPressedOnCurrent, false)) return true;
  if (trigger == EditKeyPressed || trigger == AllEditTriggers) SelectCell(Col(), Row());
  const EditTrigger last = std::exchange(FLastTrigger, trigger);
  if (ACol != Col() || ARow != Row() || !FCellOptions.Contains(coShowCtrl)) return true;
  // A click on a check box's cell, or a double click, ticks it as a click on the box does; the release
  // after a double click (or the double click after the click that ticked) is the same gesture.
  if (gridctl::IsCheckBox(ColumnWithControl(ACol)->Control()) &&
      ((trigger == SelectedClicked && last != DoubleClicked) || (trigger == DoubleClicked && last != SelectedClicked))) {
    ShowColumnControl(ACol);
    if (QWidget* box = ShownControl(); box && box->isVisible() && box->isEnabled()) {
      box->setFocus(Qt::MouseFocusReason);
      if (!FCellOptions.Contains(coReadOnly)) gridctl::ClickButton(box);
    }
    return true;
  }
  if (!opens) return true;
  ShowColumnControl(ACol);
  QWidget* control = ShownControl();
  if (!control || !control->isVisible() || !control->isEnabled()) return true;
  if (control->focusPolicy() != Qt::NoFocus) control->setFocus(Qt::OtherFocusReason);
  TabPending = true;
  if (auto* line = qobject_cast<QLineEdit*>(control)) line->end(false);  // goes on after the text
  return true;
}

bool TDunmoreStringGrid::CanEditAcceptKey(QChar key) {
  return !FCellOptions.Contains(coReadOnly) && TStringGrid::CanEditAcceptKey(key);
}

void TDunmoreStringGrid::KeyDown(int& key, Qt::KeyboardModifiers shift) {
  TStringGrid::KeyDown(key, shift);
  if (key == Qt::Key_C && shift == Qt::ControlModifier) {
    CopyToClipboard();
    key = 0;
    return;
  }
  // Alt+Down opens the cell's list, as it opens any drop-down list; it is no move to the next row.
  if ((key == Qt::Key_Down || key == Qt::Key_Up) && (shift & Qt::AltModifier)) {
    if (FCellOptions.Contains(coShowCtrl) && !FCellOptions.Contains(coReadOnly)) {
      ShowColumnControl(Col());
      if (auto* list = qobject_cast<QComboBox*>(ShownControl()); list && list->isVisible() && list->isEnabled()) {
        list->setFocus(Qt::OtherFocusReason);
        list->showPopup();
      }
    }
    key = 0;
    return;
  }
  if (FResGridOptions.Contains(goAllowNewRows)) gridctl::NewRowKeyDown(this, key, FNewRow);
}

void TDunmoreStringGrid::KeyPress(QChar& key) {
  TStringGrid::KeyPress(key);
  if (key.isNull() || key == QLatin1Char('\t')) return;
  // A key the shown control left (Return in a date edit) comes back here: showing
  // the control afresh would put the cell's old value over what was typed.
  if (QWidget* shown = ShownControl(); shown && shown->isVisible() && gridctl::IsInside(QApplication::focusWidget(), shown)) {
    // Return ends the edit: the control is left, as for another cell, and the grid keeps the keyboard.
    if (key == QLatin1Char('\r') && !gridctl::IsMemo(shown)) HideColumnControl();
    key = QChar();
    return;
  }
  SelectCell(Col(), Row());  // what the cell takes now
  if (!FCellOptions.Contains(coShowCtrl)) return;
  ShowColumnControl(Col());
  QWidget* control = ShownControl();
  if (!control) return;
  if (control->isVisible() && control->focusPolicy() != Qt::NoFocus) control->setFocus(Qt::OtherFocusReason);
  TabPending = true;
  // A key typed onto a cell starts its text afresh, as in the grid's own editor.
  if (auto* line = qobject_cast<QLineEdit*>(control)) line->selectAll();
  else if (auto* list = qobject_cast<QComboBox*>(control); list && list->lineEdit()) list->lineEdit()->selectAll();
  if (control->isEnabled()) gridctl::SendChar(control, key);
  key = QChar();  // the control took it, not the in-place editor
}

void TDunmoreStringGrid::keyReleaseEvent(QKeyEvent* event) {
  if (!gridctl::TabReleased(this, event, TabPending)) TStringGrid::keyReleaseEvent(event);
}

void TDunmoreStringGrid::mousePressEvent(QMouseEvent* event) {
  int col = -1, row = -1;
  // The press comes in the viewport's coordinates; MouseToCell takes the grid's (the heading row above).
  const QPoint at = viewport()->mapTo(this, event->position().toPoint());
  MouseToCell(at.x(), at.y(), col, row);
  const bool current = col == Col() && row == Row();
  FPressedOnCurrent = current;
  // The window says afresh what the cell takes: the current cell may be the one a refill left (never
  // selected), or the window's state may have changed since it was selected.
  if (current) SelectCell(Col(), Row());
  TStringGrid::mousePressEvent(event);
  if (current && FCellOptions.Contains(coShowCtrl)) ShowColumnControl(Col());
}

void TDunmoreStringGrid::mouseDoubleClickEvent(QMouseEvent* event) {
  int col = -1, row = -1;
  const QPoint at = viewport()->mapTo(this, event->position().toPoint());
  MouseToCell(at.x(), at.y(), col, row);
  TStringGrid::mouseDoubleClickEvent(event);
  if (col == Col() && row == Row() && FCellOptions.Contains(coShowCtrl) && !ShownControl()) ShowColumnControl(Col());
}

void TDunmoreStringGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
  const bool ended = hint == QAbstractItemDelegate::SubmitModelCache && editor && editor == InplaceEditor();
  const QString typed = ended ? InplaceEditor()->text() : QString();
  TStringGrid::closeEditor(editor, hint);
  FEditRefused = false;
  if (!ended || !OnExitCell) return;
  bool allow = true;
  const QString value = Cells(Col(), Row());
  OnExitCell(Col(), Row(), value, value, allow);
  if (allow || !CanEditShow()) return;
  // Refused: the cell shows what the window holds, the editor what was typed, selected so that what is typed
  // next replaces it (Esc puts the cell's value back).
  FEditRefused = true;
  SetEditorMode(true);
  if (QLineEdit* again = InplaceEditor()) {
    again->setText(typed);
    again->selectAll();
    again->setFocus(Qt::OtherFocusReason);
  }
}

bool TDunmoreStringGrid::EndEdit() {
  QLineEdit* editor = InplaceEditor();
  if (!editor) return true;
  commitData(editor);
  closeEditor(editor, QAbstractItemDelegate::SubmitModelCache);
  return !std::exchange(FEditRefused, false);
}

// Drawing -------------------------------------------------------------------------

void TDunmoreStringGrid::DrawCell(int ACol, int ARow, const QRect& rect, TGridDrawState state) {
  QPainter* canvas = Canvas();
  QBrush brush = canvas->brush();
  QPen pen = canvas->pen();
  QFont font = canvas->font();
  TFontAlign align = faLeft;
  if (OnFormatCell) OnFormatCell(ACol - FColOffset, ARow, state, brush, pen, font, align);
  canvas->setBrush(brush);
  canvas->setPen(pen);
  canvas->setFont(font);
  canvas->fillRect(rect, brush);
  int imageIndex = -1;
  if (!ImageList.isEmpty() && OnNeedCellImage) OnNeedCellImage(this, ACol - FColOffset, ARow, imageIndex);
  if (FColOffset && ACol == 0 && ARow == Row()) gridctl::DrawSelectorArrow(canvas, rect);
  gridctl::DrawCellContent(canvas, rect, ImageList, imageIndex, Cells(ACol, ARow));
}
