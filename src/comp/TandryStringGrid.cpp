#include "src/comp/TandryStringGrid.h"

#include <QApplication>
#include <QHeaderView>

#include "src/shared/global/QvgMsgFunctions.h"

bool TTandryStringGrid::TabPending = false;

namespace tandrystringgrid {

void TSGColumn::SetColumn(int value) {
  if (value > FCollection->GetOwner()->ColCount()) {
    qvMessageDlg(40789, mtError, {mbOK}, nullptr, true);
    value = 0;
  }
  FColumn = value;
}

TSGColumn* TSGridColumns::Add() {
  FItems.push_back(std::make_unique<TSGColumn>(this));
  return FItems.back().get();
}

}  // namespace tandrystringgrid

TTandryStringGrid::TTandryStringGrid(QObject* owner) : TStringGrid(owner) {}

TTandryStringGrid::~TTandryStringGrid() { FCurColumn = nullptr; }

void TTandryStringGrid::Loaded() {
  for (int i = 0; i < FColumnControls.Count(); ++i) {
    TSGColumn* column = FColumnControls.Items(i);
    if (!column->Control) continue;
    gridctl::PrepareColumnControl(column->Control, this);
    column->FWatch = std::make_unique<gridctl::TControlWatch>(column->Control, this);
    column->FWatch->OnMouseActivate = [this] { TabPending = true, FNewRow = -1; };
    column->FWatch->OnLostFocus = [this, column] {
      if (FCurColumn == column) ControlExit();
    };
  }
}

QWidget* TTandryStringGrid::ShownControl() const { return FCurColumn ? FCurColumn->Control : nullptr; }

bool TTandryStringGrid::IsColumnControl(const QWidget* widget) const {
  for (int i = 0; i < FColumnControls.Count(); ++i)
    if (gridctl::IsInside(widget, FColumnControls.Items(i)->Control)) return true;
  return false;
}

void TTandryStringGrid::SetResGridOptions(TResGridOptions options) {
  const bool show = options.Contains(goShowRowSelector);
  if (show != FResGridOptions.Contains(goShowRowSelector)) {
    if (QWidget* control = ShownControl()) control->hide();
    gridctl::SetRowSelector(this, show, FColOffset);
  }
  FResGridOptions = options;
  viewport()->update();
  verticalHeader()->viewport()->update();
}

void TTandryStringGrid::SetDefaultColWidth(int width) {
  TStringGrid::SetDefaultColWidth(width);
  if (FColOffset) SetColWidths(0, gridctl::kSelectorWidth);
}

void TTandryStringGrid::CopyToClipboard() {
  QWidget* shown = ShownControl();
  gridctl::CopyToClipboard(this, shown && shown->isWindow() ? nullptr : shown);
}

void TTandryStringGrid::GetControlText(TSGColumn* column, QString& text) {
  text.clear();
  if (!column || !column->Control) return;
  if (FCurColumn && !FCurColumn->PropertyName.isEmpty())
    gridctl::PropertyText(column->Control, FCurColumn->PropertyName, text);
  else
    text = gridctl::ControlText(column->Control, false);
}

void TTandryStringGrid::SetControlText(const QString& text, QWidget* control) {
  if (FCurColumn && !FCurColumn->PropertyName.isEmpty())
    gridctl::SetPropertyText(control, FCurColumn->PropertyName, text);
  else
    gridctl::SetControlText(control, text, false);
}

void TTandryStringGrid::ControlExit() {
  bool allow = true;
  QString value;
  GetControlText(FCurColumn, value);
  if (OnExitCell) OnExitCell(Col(), Row(), Cells(Col(), Row()), value, allow);
  if (allow && FCurColumn) {
    SetCells(Col(), Row(), value);
    FNewRow = -1;
  }
  if (FCurColumn && FCurColumn->Control) FCurColumn->Control->hide();
}

bool TTandryStringGrid::SelectCell(int ACol, int ARow) {
  const int oldCol = Col(), oldRow = Row();
  bool allow = true;
  if ((ACol != oldCol || ARow != oldRow) && OnExitCell) {
    QString value;
    GetControlText(FCurColumn, value);
    OnExitCell(oldCol, oldRow, Cells(oldCol, oldRow), value, allow);
  }
  TabPending = false;
  FCellOptions = {coShowCtrl, coAllowSelect};
  if (OnSelectCell) OnSelectCell(this, ACol - FColOffset, ARow, FCellOptions);
  if (!FCellOptions.Contains(coAllowSelect)) return false;
  gridctl::DropNewRow(this, ARow, FNewRow);
  if (FCellOptions.Contains(coShowCtrl)) {
    if (QWidget* control = ShownControl()) {
      control->hide();
      // Back into the cell it was shown over (a data column, like ShownCol).
      if (allow) {
        QString value;
        GetControlText(FCurColumn, value);
        SetCells(FCurColumn->ShownCol + FColOffset, FCurColumn->ShownRow, value);
        FNewRow = -1;
      }
    }
    // A cell without a control leaves none behind to write back later.
    FCurColumn = nullptr;
    for (int i = 0; i < FColumnControls.Count() && !FCurColumn; ++i) {
      TSGColumn* column = FColumnControls.Items(i);
      if (column->Column() != ACol - FColOffset || !column->Control) continue;
      FCurColumn = column;
      column->ShownCol = ACol - FColOffset;
      column->ShownRow = ARow;
      gridctl::PlaceOverCell(column->Control, this, ACol, ARow);
      column->Control->show();
      column->Control->raise();
      SetControlText(Cells(ACol, ARow), column->Control);
    }
  } else if (QWidget* control = ShownControl()) {
    control->hide();
  }
  if (ARow != oldRow && FColOffset) verticalHeader()->viewport()->update();
  return true;
}

void TTandryStringGrid::TopLeftChanged() {
  TStringGrid::TopLeftChanged();
  if (QWidget* control = ShownControl(); control && control->isVisible()) control->hide();
  SelectCell(Col(), Row());
}

void TTandryStringGrid::DoExit() {
  TStringGrid::DoExit();
  QWidget* control = ShownControl();
  if (control && !IsColumnControl(QApplication::focusWidget())) control->hide();
}

void TTandryStringGrid::KeyDown(int& key, Qt::KeyboardModifiers shift) {
  TStringGrid::KeyDown(key, shift);
  if (key == Qt::Key_C && shift == Qt::ControlModifier) {
    CopyToClipboard();
    key = 0;
  } else if (FResGridOptions.Contains(goAllowNewRows)) {
    gridctl::NewRowKeyDown(this, key, FNewRow);
  }
}

void TTandryStringGrid::KeyPress(QChar& key) {
  TStringGrid::KeyPress(key);
  if (!key.isNull() && key != QLatin1Char('\t') && FCellOptions.Contains(coShowCtrl)) {
    for (int i = 0; i < FColumnControls.Count(); ++i) {
      TSGColumn* column = FColumnControls.Items(i);
      if (column->Column() != Col() - FColOffset || !column->Control) continue;
      column->Control->setFocus(Qt::OtherFocusReason);
      TabPending = true;
      gridctl::SendChar(column->Control, key);
    }
  }
  key = QChar();  // the grid itself takes no typing
}

void TTandryStringGrid::keyReleaseEvent(QKeyEvent* event) {
  if (!gridctl::TabReleased(this, event, TabPending)) TStringGrid::keyReleaseEvent(event);
}

void TTandryStringGrid::DrawCell(int ACol, int ARow, const QRect& rect, TGridDrawState state) {
  TStringGrid::DrawCell(ACol, ARow, rect, state);
  int imageIndex = -1;
  if (!ImageList.isEmpty() && OnNeedCellImage) OnNeedCellImage(this, ACol - FColOffset, ARow, imageIndex);
  if (FColOffset && ACol == 0 && ARow == Row()) gridctl::DrawSelectorArrow(Canvas(), rect);
  gridctl::DrawCellContent(Canvas(), rect, ImageList, imageIndex, Cells(ACol, ARow));
}
