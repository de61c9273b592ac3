// The Interface Design Tool's List page: the list columns of a view side by
// side in a transposed grid (one grid column per list column: its fact, width,
// caption and description), their fact names in a list below, width and
// caption edits, and column moves that renumber the columns' positions.
#include <QHeaderView>
#include <QMouseEvent>

#include "platform/vcl/Dialogs.h"
#include "src/comp/DunmoreStringGrid.h"
#include "src/comp/MoreStdCtrls.h"
#include "src/comp/QvStdCtrls.h"
#include "src/data/RDataMan.h"
#include "src/shared/global/QvgMsgFunctions.h"
#include "src/shared/global/QvgNQW.h"
#include "src/shared/global/QvgTrace.h"
#include "src/tools/interface/IdtConfigTool.h"
#include "src/tools/interface/IdtPageSupport.h"

using namespace idt;
using namespace idtpage;

namespace {

constexpr int ClassOfFacts = 2;
enum TListRow { rowAttribute, rowWidth, rowCaption, rowDescription };

void Information(const QString& text) { MessageDlg(text, mtInformation, {mbOK}, 0); }

// A mouse button released over the headings ends a drag of a column border.
class TReleaseWatch : public QObject {
 public:
  TReleaseWatch(QObject* parent, std::function<void()> released) : QObject(parent), FReleased(std::move(released)) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonRelease) FReleased();
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> FReleased;
};

}  // namespace

void TfrmConfig::WireListPage() {
  grdListTab->OnSelectCell = [this](QObject*, int col, int row, TCellOptions& options) {
    grdListTabSelectCell(col, row, options);
  };
  grdListTab->OnExitCell = [this](int col, int row, const QString&, const QString& value, bool& allow) {
    allow = grdListTabExitCell(col, row, value);
  };
  grdListTab->OnColumnMoved = [this](QObject*, int from, int to) { grdListTabColumnMoved(from, to); };
  grdListTab->OnFormatCell = [this](int col, int row, TGridDrawState state, QBrush&, QPen& pen, QFont&, TFontAlign&) {
    // Only width and caption are edited here: the rows below show in grey.
    if (state.Contains(gdSelected)) pen.setColor(palette().color(QPalette::HighlightedText));
    else if (col >= 1 && row >= rowCaption + 1) pen.setColor(palette().color(QPalette::Disabled, QPalette::WindowText));
    else pen.setColor(palette().color(QPalette::WindowText));
  };
  grdListTab->horizontalHeader()->viewport()->installEventFilter(
      new TReleaseWatch(grdListTab, [this] { grdListTabMouseUp(); }));
  connect(grdListTab->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
    if (section == 0) ShowNewColumnFacts();  // the Attribute cell of the first data column
  });
  cmbListTabNewColumnFacts->OnChange = [this](QObject*) {
    // The choice only names the column's fact; the New command makes the column.
    grdListTab->SetCellText(1, rowAttribute, cmbListTabNewColumnFacts->Text());
  };
  lstListTabObjName->OnClick = [this](QObject*) { lstListTabObjNameClick(); };
}

void TfrmConfig::ResetListGrid() {
  grdListTab->SetColCount(2);
  grdListTab->SetRowCount(4);
  grdListTab->SetFixedCols(1);
  grdListTab->SetFixedRows(1);
  grdListTab->SetColWidth(0, 70);
  grdListTab->SetColWidth(1, 70);
  const QStringList rowTitles = {"Attribute", "Width", "Caption", "Description"};
  for (int r = 0; r < 4; ++r) {
    grdListTab->SetCellText(0, r, rowTitles[r]);
    grdListTab->SetCellText(1, r, QString());
    grdListTab->SetObjects(1, r, 0);
  }
  lstListTabObjName->Clear();
}

void TfrmConfig::ShowListPage() {
  TraceScope trace("ShowListPage", ContextOf(this));
  FlagScope filling(FFillingList);
  UpdateLockButton();
  cmbListTabNewColumnFacts->SetVisible(false);
  grdListTab->SetOptions(grdListTab->Options() - TGridOptions{goRangeSelect, goColSizing, goColMoving, goEditing});
  const TRConfigNode* r = CurrentRecord();
  ResetListGrid();
  if (!r) return;
  DM()->LoadClass(ClsColumn);
  DM()->GetAllFull(ClsColumn);
  const int view = r->ViewKey;
  const int classKey = view > 0 ? DM()->GetObjRefKey(ClsView, view, fact::ViewClass) : 0;
  if (classKey <= 0) return;
  if (DM()->IsClassLocked(ClsColumn) && !FReadOnly)
    grdListTab->SetOptions(grdListTab->Options() + TGridOptions{goColSizing, goColMoving, goEditing});
  DM()->LoadClassFacts(classKey, false);
  const QList<int> columns = ChildrenOf(ClsColumn, fact::ColView, view);
  const int n = int(columns.size());
  if (n <= 0) return;
  grdListTab->SetColCount(n + 1);
  // A column takes the grid column of its position; one whose position is out
  // of range or taken goes to the first free grid column, so every column shows.
  QList<bool> taken(n + 1, false);
  QList<int> place(n, 0);
  for (int i = 0; i < n; ++i) {
    const int p = DM()->GetObjIntVal(ClsColumn, columns[i], fact::ColPosition);
    if (p >= 1 && p <= n && !taken[p]) place[i] = p, taken[p] = true;
  }
  for (int i = 0, free = 1; i < n; ++i) {
    if (place[i]) continue;
    while (taken[free]) ++free;
    place[i] = free, taken[free] = true;
  }
  QList<int> byPosition(n, 0);
  for (int i = 0; i < n; ++i) byPosition[place[i] - 1] = columns[i];
  for (int i = 0; i < n; ++i) {
    const int column = byPosition[i], p = i + 1;
    const QString factName = Str(ClassOfFacts, DM()->GetObjRefKey(ClsColumn, column, fact::ColFact), fact::FactNameAttr);
    lstListTabObjName->AddObject(factName, column);
    const int width = DM()->GetObjIntVal(ClsColumn, column, fact::ColWidth);
    grdListTab->SetColWidth(p, width);
    grdListTab->SetCellText(p, rowAttribute, factName);
    grdListTab->SetObjects(p, rowAttribute, column);
    grdListTab->SetCellText(p, rowWidth, QString::number(width));
    grdListTab->SetCellText(p, rowCaption, Str(ClsColumn, column, fact::ColCaption));
    grdListTab->SetCellText(p, rowDescription, Str(ClsColumn, column, fact::ColDescription));
  }
}

void TfrmConfig::ShowNewColumnFacts() {
  const TRConfigNode* r = CurrentRecord();
  if (!r || !grdListTab->GetCellText(1, rowAttribute).isEmpty()) return;
  grdListTab->SetCellText(1, rowWidth, QString::number(grdListTab->GetColWidth(1)));
  const int classKey = r->ViewKey > 0 ? DM()->GetObjRefKey(ClsView, r->ViewKey, fact::ViewClass) : 0;
  if (!AdminObjFactNameByClass(classKey, cmbListTabNewColumnFacts, 0, -1, -1)) {
    Information(QStringLiteral("\"SelectCell\": AdminObjFactNameByClass failed."));
    return;
  }
  QRect cell = grdListTab->CellRect(1, rowAttribute);
  cell.moveTopLeft(grdListTab->mapTo(this, cell.topLeft()));
  if (!PositionControlAtTRECT(cmbListTabNewColumnFacts, cell)) {
    cmbListTabNewColumnFacts->SetVisible(false);
    Information(QStringLiteral("\"SelectCell\": PositionControlAtTRECT failed."));
  }
}

void TfrmConfig::grdListTabSelectCell(int column, int row, TCellOptions& options) {
  options >> coShowCtrl;  // no column control: the grid edits its cells itself
  if (CurrentRecord() && column == 1 && row == rowAttribute) ShowNewColumnFacts();
  if (column < 1 || column >= grdListTab->ColCount() || row < 0 || row >= grdListTab->RowCount()) return;
  if (grdListTab->GetCellText(column, row) == QStringLiteral("N/A")) {
    options >> coAllowSelect;
    return;
  }
  if (column - 1 < lstListTabObjName->Count() && lstListTabObjName->ItemIndex() != column - 1)
    lstListTabObjName->SetItemIndex(column - 1);
}

bool TfrmConfig::grdListTabExitCell(int column, int row, const QString& value) {
  const TRConfigNode* r = CurrentRecord();
  if (FFillingList || !r || column < 1 || column >= grdListTab->ColCount()) return true;
  if (row == rowAttribute) {
    if (grdListTab->GetCellText(column, rowAttribute).isEmpty()) {
      grdListTab->SetCellText(column, rowCaption, QString());
      grdListTab->SetCellText(column, rowDescription, QString());
    }
    return true;
  }
  if (row >= rowDescription) {
    ShowListPage();  // only width and caption are edited here
    return true;
  }
  if (r->Kind != nkListSection) return true;
  const int oldWidth = grdListTab->GetColWidth(column);
  const auto showOldWidth = [&] { grdListTab->SetCellText(column, rowWidth, QString::number(oldWidth)); };
  int tag = fact::ColCaption, number = 0;
  if (row == rowWidth) {
    if (!IsDigitsText(value, number)) {
      MessageDlg(WholeNumberWantedText(QStringLiteral("Width")) + QStringLiteral(" of pixels, for example 120"), mtError,
                 {mbOK}, 0);
      showOldWidth();
      return false;
    }
    if (number == oldWidth) return true;
    tag = fact::ColWidth;
  } else if (const QString why = TQvgNQW::UncarriedRefusal(value, QStringLiteral("Caption"), false); !why.isEmpty()) {
    // A letter the server cannot store: said now, not by a Save that fails.
    qvMessageDlgText(why, mtError, {mbOK}, 0, nullptr);
    grdListTab->SetCellText(column, rowCaption, Str(ClsColumn, int(grdListTab->Objects(column, rowAttribute)), fact::ColCaption));
    return false;
  }
  try {
    const int listColumn = ChildAt(ClsColumn, fact::ColView, r->ViewKey, fact::ColPosition, column);
    if (listColumn <= 0 || !StartUpdate(ClsColumn, listColumn)) {
      ShowListPage();  // the edit is lost
      return true;
    }
    if (TRConfigNode* record = CurrentRecord()) record->ItemKey = listColumn;  // the write takes this column
    if (!SetObjectText(tag, value, number)) {
      ShowValidationError();
      ShowListPage();
      return true;
    }
    if (tag == fact::ColWidth) grdListTab->SetColWidth(column, number);
  } catch (const std::exception&) {
    MessageDlg(QStringLiteral("Cell value invalid."), mtError, {mbOK}, 0);
    showOldWidth();
  }
  return true;
}

void TfrmConfig::grdListTabMouseUp() {
  const TRConfigNode* r = CurrentRecord();
  if (!r || r->Kind == nkSystem || r->Kind == nkMainFrame) return;
  if (grdListTab->GetCellText(1, rowAttribute).isEmpty()) return;  // no list column to store a width in
  for (int column = 1; column < grdListTab->ColCount(); ++column) {
    const QString shown = QString::number(grdListTab->GetColWidth(column));
    if (grdListTab->GetCellText(column, rowWidth) == shown) continue;
    // The width cell still holds the stored width, which the edit compares with.
    const int dragged = grdListTab->GetColWidth(column);
    grdListTab->SetColWidth(column, grdListTab->GetCellText(column, rowWidth).toInt());
    grdListTabExitCell(column, rowWidth, QString::number(dragged));
    grdListTab->SetCellText(column, rowWidth, QString::number(grdListTab->GetColWidth(column)));
  }
}

void TfrmConfig::grdListTabColumnMoved(int from, int to) {
  TraceScope trace("grdListTabColumnMoved", ContextOf(this));
  const TRConfigNode* r = CurrentRecord();
  if (!r || r->ViewKey <= 0 || ChildrenOf(ClsColumn, fact::ColView, r->ViewKey).isEmpty()) return;
  if (!MoveListCol(r->ViewKey, from, to)) return;
  if (from - 1 < lstListTabObjName->Count() && to - 1 < lstListTabObjName->Count())
    lstListTabObjName->insertItem(to - 1, lstListTabObjName->takeItem(from - 1));
}

bool TfrmConfig::MoveListCol(int view, int from, int to) {
  TraceScope trace("MoveListCol", ContextOf(this));
  // Every column of the view is locked before any moves (the view first: a column's lock takes its view's).
  TRCommandStep step = CommandStep();
  step.Add(ClsView, view).Add(ClsColumn, ChildrenOf(ClsColumn, fact::ColView, view, true));
  if (!step.LockAll()) {
    ShowListPage();
    return false;
  }
  return ShiftPositions(ClsColumn, view, to, from);
}

bool TfrmConfig::ShiftPositions(int classKey, int owner, int to, int from) {
  TraceScope trace("ShiftPositions", ContextOf(this));
  int ownerFact = 0, positionFact = 0;
  if (classKey == ClsColumn) ownerFact = fact::ColView, positionFact = fact::ColPosition;
  else if (classKey == ClsButton) ownerFact = fact::BtnToolbar, positionFact = fact::BtnPosition;
  else return true;
  if (to == from) return true;
  for (int child : ChildrenOf(classKey, ownerFact, owner)) {
    const int p = DM()->GetObjIntVal(classKey, child, positionFact);
    int moved = p;
    if (p == from) moved = to;
    else if (to < from && p >= to && p < from) moved = p + 1;
    else if (to > from && p > from && p <= to) moved = p - 1;
    if (moved != p) DM()->SetObjVal(classKey, child, positionFact, moved, {});
  }
  return true;
}

void TfrmConfig::lstListTabObjNameClick() {
  const int line = lstListTabObjName->ItemIndex();
  if (line < 0 || line + 1 >= grdListTab->ColCount()) return;
  grdListTab->SetFocus();
  grdListTab->FocusCell(line + 1, rowWidth);
}
