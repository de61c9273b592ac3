// What the administrator does with the Local Storage map of the Class and Data
// Tool: choose the kind that gets the spare width, scroll with the heading
// strip, drag a fact to a free cell (a new fact moves at once; a move of a
// saved fact is recorded as lines of a shell script run on the server), save
// that script or the grid as comma-separated text, forget the moves, and
// choose the class's local table.
#include <QBoxLayout>
#include <QFile>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

#include "platform/vcl/FileDialogs.h"
#include "src/comp/TandryStringGrid.h"
#include "src/data/FactKeys.h"
#include "src/data/RDataMan.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/toolkit/RemotePickers.h"
#include "src/tools/classdata/ClassData.h"

using namespace factkeys;

namespace {

constexpr int cvTable = 10032;
constexpr int scLastModified = 258, scLastModUser = 259;
constexpr int EdgeScrollMilliseconds = 500;
constexpr int MoveScriptHeaderLines = 9;

// Text of a name inside a comment line: a line break would end the comment and start a command.
QString CommentText(QString text) {
  text.remove(QLatin1Char('\r'));
  text.remove(QLatin1Char('\n'));
  return text;
}

// Text of a name inside a double-quoted echo argument: the characters the shell
// still reads there are escaped, so a name stays text.
QString EchoText(const QString& text) {
  QString out;
  for (QChar c : text) {
    if (c == QLatin1Char('\\') || c == QLatin1Char('"') || c == QLatin1Char('$') || c == QLatin1Char('`'))
      out += QLatin1Char('\\');
    out += c;
  }
  return out;
}

// The file name the script is offered under: the class name in lower case,
// spaces and path separators made "_".
QString ScriptFileName(const QString& className) {
  QString name = className;
  for (QChar& c : name)
    if (c == QLatin1Char(' ') || c == QLatin1Char('/') || c == QLatin1Char('\\')) c = QLatin1Char('_');
  return name.toLower();
}

QByteArray Encoded(const QString& text) {
  QByteArray bytes;
  EncodeCodePage(text, ClientCodePage, bytes);
  return bytes;
}

// Clicks on a heading panel or its inner panels.
class THeadingClicks : public QObject {
 public:
  THeadingClicks(QObject* parent, std::function<void(const QPoint&)> onClick)
      : QObject(parent), FOnClick(std::move(onClick)) {}
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonRelease) FOnClick(static_cast<QMouseEvent*>(event)->position().toPoint());
    return false;
  }

 private:
  std::function<void(const QPoint&)> FOnClick;
};

}  // namespace

QStringList& TfrmClassData::MoveScript() {
  static QStringList script;
  return script;
}

bool TfrmClassData::HasPendingFactMoves() const { return MoveScript().size() > MoveScriptHeaderLines; }

// ---- Building

void TfrmClassData::BuildMoveFactPanel() {
  pnlMoveExistingFact = new TPanel(tabStorage);
  pnlMoveExistingFact->setObjectName(QStringLiteral("pnlMoveExistingFact"));
  auto* box = new QHBoxLayout(pnlMoveExistingFact);
  box->setContentsMargins(2, 2, 2, 2);
  auto button = [this](const char* name, const QString& caption, const QString& hint) {
    auto* b = new TButton(pnlMoveExistingFact);
    b->setObjectName(QLatin1String(name));
    b->SetCaption(caption);
    b->setToolTip(hint);
    return b;
  };
  btnSaveMoveFact = button("btnSaveMoveFact", QStringLiteral("Script"),
                           QStringLiteral("Save script for moves of existing facts in this class"));
  btnCSV = button("btnCSV", QStringLiteral("CSV"), QStringLiteral("Save current grid contents to a CSV file"));
  btnResetMoveFacts =
      button("btnResetMoveFacts", QStringLiteral("Reset"), QStringLiteral("Reset all moves for existing facts"));
  box->addWidget(btnSaveMoveFact);
  box->addWidget(btnCSV);
  box->addWidget(btnResetMoveFacts);
  box->addStretch(1);
  pnlMoveExistingFact->SetVisible(false);
  tabStorage->layout()->addWidget(pnlMoveExistingFact);
  btnSaveMoveFact->OnClick = [this](QObject*) { btnSaveMoveFactClick(); };
  btnCSV->OnClick = [this](QObject*) { btnCSVClick(); };
  btnResetMoveFacts->OnClick = [this](QObject*) { btnResetMoveFactsClick(); };
  btnClassTableName->OnClick = [this](QObject*) { btnClassTableNameClick(); };

  sdSaveFile = new TSaveDialog(this);
  sdSaveFile->setObjectName(QStringLiteral("sdSaveFile"));
  sdSaveFile->Title = QStringLiteral("Save Script");
  sdSaveFile->Filter = QStringLiteral("Shell Script|*.sh|CSV|*.csv");

  FEdgeScrollTimer = new QTimer(this);
  FEdgeScrollTimer->setInterval(EdgeScrollMilliseconds);
  QObject::connect(FEdgeScrollTimer, &QTimer::timeout, this, [this] { EdgeScrollStep(); });

  grdStorage->OnMouseDown = [this](QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) {
    grdStorageMouseDown(x, y);
  };
  grdStorage->OnDrawCell = [this](QObject*, int col, int row, const QRect& rect, TGridDrawState state) {
    grdStorageDrawCell(col, row, rect, state);
  };
  grdStorage->OnTopLeftChanged = [this](QObject*) { grdStorageTopLeftChanged(); };
  grdStorage->OnDragOver = [this](QObject*, QObject* source, int x, int y, TDragState state, bool& accept) {
    if (state == dsDragLeave) {
      StopEdgeScroll();
      accept = false;
      return;
    }
    grdStorageDragOver(source, x, y, accept);
  };
  grdStorage->OnDragDrop = [this](QObject*, QObject* source, int x, int y) { grdStorageDragDrop(source, x, y); };
  grdStorage->OnEndDrag = [this](QObject*, QObject*, int, int) { StopEdgeScroll(); };
  // A click on the heading row focuses the kind of its column.
  grdStorage->horizontalHeader()->viewport()->installEventFilter(new THeadingClicks(grdStorage, [this](const QPoint& at) {
    const int section = grdStorage->horizontalHeader()->logicalIndexAt(at.x());
    if (section >= 0) grdStorageClick(section + 1);
  }));
  const std::pair<TPanel*, int> headings[] = {
      {pnlRowKey, -1}, {pnlTextHeading, skText}, {pnlDecHeading, skDecimal}, {pnlIntHeading, skInteger},
      {pnlDateHeading, skDate}};
  for (const auto& [panel, kind] : headings) {
    auto* clicks = new THeadingClicks(panel, [this, kind = kind](const QPoint&) { pnlTextHeadingClick(kind); });
    panel->installEventFilter(clicks);
    for (QWidget* inner : panel->findChildren<QWidget*>()) inner->installEventFilter(clicks);
  }
}

// ---- Focus, drawing and the heading strip

void TfrmClassData::grdStorageMouseDown(int x, int y) {
  FStorageMouse = QPoint(x, y);
  grdStorage->BeginDrag(false);
}

void TfrmClassData::grdStorageClick(int col) {
  const int s = std::max(FTextColCount, 1), d = std::max(FDecColCount, 1), i = std::max(FIntColCount, 1);
  const int kind = col <= s ? skText : col <= s + d ? skDecimal : col <= s + d + i ? skInteger : skDate;
  if (kind != FStorageFocus) SetStorageFocus(kind);
}

void TfrmClassData::pnlTextHeadingClick(int kind) {
  if (kind >= skText) FStorageFocus = kind;
  SetStorageColumnWidths();
}

void TfrmClassData::grdStorageDrawCell(int col, int row, const QRect& rect, TGridDrawState state) {
  if (col < 1 || row < 1) return;
  const int fact = static_cast<int>(grdStorage->Objects(col, row));
  TRDataMan* dm = GetDataMan();
  if (fact <= 0 || dm->ObjNotFound(FactClass, fact)) return;
  QPainter* canvas = grdStorage->Canvas();
  const bool selected = state.Contains(gdSelected);
  canvas->fillRect(rect, selected ? palette().highlight() : palette().base());
  QFont font = canvas->font();
  font.setBold(dm->IsCreated(FactClass, fact));
  font.setItalic(!font.bold() && dm->IsObsolete(FactClass, fact));
  canvas->setFont(font);
  canvas->setPen(selected ? palette().light().color() : palette().text().color());
}

void TfrmClassData::grdStorageTopLeftChanged() {
  TPanel* headings[4] = {pnlTextHeading, pnlDecHeading, pnlIntHeading, pnlDateHeading};
  for (int k = 0; k < 4; ++k) {
    HeadingLeft[k]->setFixedWidth(0);
    HeadingRight[k]->setFixedWidth(0);
  }
  const int s = std::max(FTextColCount, 1), d = std::max(FDecColCount, 1), i = std::max(FIntColCount, 1);
  const int n = s + 1, a = n + d, b = a + i;
  auto kindOf = [&](int col) { return col < n ? skText : col < a ? skDecimal : col < b ? skInteger : skDate; };
  const int left = grdStorage->LeftCol();
  const int leftKind = kindOf(left);
  int offset = 0;
  int leftSpacer = 0;
  for (int col = 1; col < left; ++col) {
    if (kindOf(col) == leftKind) leftSpacer += grdStorage->ColWidths(col) + 1;
    offset += grdStorage->ColWidths(col) + 1;
  }
  // The caption of the kind the left edge cuts stays in its visible part, at least 45 pixels wide.
  TPanel* cut = headings[leftKind];
  leftSpacer = std::min(leftSpacer, std::max(cut->width() - 45, 0));
  HeadingLeft[leftKind]->setFixedWidth(leftSpacer);
  // The caption of the kind the right edge cuts keeps to the visible part too.
  const int past = left + grdStorage->VisibleColCount();
  if (past < grdStorage->ColCount()) {
    const int rightKind = kindOf(past);
    TPanel* heading = headings[rightKind];
    const int x = heading->x() - offset;  // where it shows once the strip has moved
    int right = x + heading->width() - grdStorage->viewport()->width() - grdStorage->verticalHeader()->width();
    right = std::clamp(right, 0, std::max(heading->width() - HeadingLeft[rightKind]->width() - 45, 0));
    HeadingRight[rightKind]->setFixedWidth(right);
  }
  // The kind headings follow the scrolled columns; the row-key heading stays, as the row keys do.
  int x = pnlRowKey->width() - offset;
  for (TPanel* heading : headings) {
    heading->move(x, 0);
    x += heading->width();
  }
  pnlRowKey->raise();
  pnlStorageType->update();
}

// ---- Drops

QString TfrmClassData::StorageColumnKind(int col) const {
  const int t = FTextColCount, d = FDecColCount, i = FIntColCount;
  if (col < t + 1) return QStringLiteral("s");
  if (col < t + d + 1) return QStringLiteral("d");
  if (col < t + d + i + 1) return QStringLiteral("i");
  return QStringLiteral("t");
}

int TfrmClassData::StorageColumnNumber(int col, const QString& kind) const {
  if (kind == QLatin1String("s")) return col;
  if (kind == QLatin1String("d")) return col - FTextColCount;
  if (kind == QLatin1String("i")) return col - FTextColCount - FDecColCount;
  return col - FTextColCount - FDecColCount - FIntColCount;
}

int TfrmClassData::DraggedStorageFact() {
  TRDataMan* dm = GetDataMan();
  const int cls = GetObjectKey();
  if (FReadOnly || !FEditMode || !FCurrentNode || cls <= 0 || dm->IsClassExternal(cls)) return 0;
  const int fact = static_cast<int>(grdStorage->Objects(grdStorage->Col(), grdStorage->Row()));
  if (fact <= 0 || dm->ObjNotFound(FactClass, fact) || dm->IsSystemObject(FactClass, fact, true)) return 0;
  const int code = dm->GetObjIntVal(FactClass, fact, fkSystemCode);
  if (!dm->IsCreated(ClassClass, cls) && (code == scLastModified || code == scLastModUser)) return 0;
  return fact;
}

bool TfrmClassData::StorageDropAccepted(int x, int y) {
  TRDataMan* dm = GetDataMan();
  const int fact = DraggedStorageFact();
  if (fact <= 0) return false;
  const int code = dm->GetObjIntVal(FactClass, fact, fkSystemCode);
  // Only a cell that shows takes a fact: not one hidden under a scroll bar.
  if (!grdStorage->viewport()->rect().contains(x, y)) return false;
  const QPoint at = grdStorage->viewport()->mapTo(grdStorage, QPoint(x, y));
  int col = -1, row = -1;
  grdStorage->MouseToCell(at.x(), at.y(), col, row);
  if (col < 1 || row < 1 || row >= grdStorage->RowCount() || grdStorage->Objects(col, row) != 0) return false;
  // A column the table does not have (the place of a missing kind) has no storage name.
  if (grdStorage->Cells(col, 0).isEmpty()) return false;
  // The empty last row gets a new row key on the drop: there is none left after the map's last row.
  if (row >= FStorageRows[0] && FStorageRows[0] > MaxStorageRows) return false;
  const QString from = StorageColumnKind(grdStorage->Col()), to = StorageColumnKind(col);
  const int type = dm->GetObjIntVal(FactClass, fact, fkFactType);
  bool accept = false;
  if (from == to) {
    QString table;
    dm->GetObjStrVal(FactClass, fact, fkTable, table);
    accept = !(type == ftBoolean && to == QLatin1String("i") &&
               dm->IsStorageColumnIndexed(QLatin1Char('I'), StorageColumnNumber(col, to), table));
  } else if (from == QLatin1String("d") && to == QLatin1String("t")) {
    accept = type == ftDateTime;
  } else if (from == QLatin1String("t") && to == QLatin1String("d")) {
    accept = true;
  }
  // A system fact keeps to the object's first row.
  if (accept && code != 0) accept = FStorageRows[row] == 1;
  return accept;
}

void TfrmClassData::grdStorageDragOver(QObject* source, int x, int y, bool& accept) {
  accept = false;
  if (source != grdStorage) return;
  const QWidget* client = grdStorage->viewport();
  int cols = 0, rows = 0;
  if (y >= client->height()) {
    cols = x >= client->width() / 2 ? 1 : -1;
  } else if (x >= client->width()) {
    rows = y >= client->height() / 2 ? 1 : -1;
  }
  if (cols == 0 && rows == 0) {
    StopEdgeScroll();
    accept = StorageDropAccepted(x, y);
    return;
  }
  // Below or right of the cells: scroll one step now and one every half second while the pointer stays.
  if (DraggedStorageFact() <= 0) return;
  accept = true;
  const bool waiting = FEdgeScrollTimer->isActive();
  FEdgeScrollCols = cols;
  FEdgeScrollRows = rows;
  if (!waiting) {
    EdgeScrollStep();
    FEdgeScrollTimer->start();
  }
}

void TfrmClassData::EdgeScrollStep() {
  if (FEdgeScrollCols > 0 && grdStorage->VisibleColCount() + grdStorage->LeftCol() < grdStorage->ColCount())
    grdStorage->SetLeftCol(grdStorage->LeftCol() + 1);
  else if (FEdgeScrollCols < 0 && grdStorage->LeftCol() > 1)
    grdStorage->SetLeftCol(grdStorage->LeftCol() - 1);
  if (FEdgeScrollRows > 0 && grdStorage->VisibleRowCount() + grdStorage->TopRow() < grdStorage->RowCount())
    grdStorage->SetTopRow(grdStorage->TopRow() + 1);
  else if (FEdgeScrollRows < 0 && grdStorage->TopRow() > 1)
    grdStorage->SetTopRow(grdStorage->TopRow() - 1);
  grdStorage->viewport()->update();
}

void TfrmClassData::StopEdgeScroll() {
  if (FEdgeScrollTimer) FEdgeScrollTimer->stop();
  FEdgeScrollCols = FEdgeScrollRows = 0;
}

void TfrmClassData::grdStorageDragDrop(QObject* source, int x, int y) {
  StopEdgeScroll();
  TRDataMan* dm = GetDataMan();
  const int cls = GetObjectKey();
  if (source != grdStorage || cls <= 0 || dm->IsClassExternal(cls)) return;
  // The drop rules are asked once more: what the pointer passed over last decides nothing by itself.
  if (!StorageDropAccepted(x, y)) return;
  const int srcCol = grdStorage->Col(), srcRow = grdStorage->Row();
  const int fact = static_cast<int>(grdStorage->Objects(srcCol, srcRow));
  const bool created = dm->IsCreated(FactClass, fact);
  if (!HasPendingFactMoves() && !created) {
    pnlMoveExistingFact->SetVisible(true);
    if (MessageDlg(QStringLiteral("You are about to move an existing fact.\rThe fact will not be physically moved, but "
                                  "will be stored in memory.\rYou will need to click the button at the bottom of the "
                                  "grid in order to save a Shell Script.\rThe Shell Script can then be run from the "
                                  "Server's command line to physically move the facts.\r\rDo you wish to continue?"),
                   mtConfirmation, {mbOK, mbCancel}, 0) != mrOk) {
      pnlMoveExistingFact->SetVisible(false);
      return;
    }
  }
  const QPoint at = grdStorage->viewport()->mapTo(grdStorage, QPoint(x, y));
  int col = -1, row = -1;
  grdStorage->MouseToCell(at.x(), at.y(), col, row);
  if (col < 0 || row < 1 || grdStorage->Objects(col, row) != 0) return;
  const QString name = grdStorage->Cells(srcCol, srcRow);
  grdStorage->SetCells(srcCol, srcRow, QString());
  grdStorage->SetObjects(srcCol, srcRow, 0);
  grdStorage->SetCells(col, row, name);
  grdStorage->SetObjects(col, row, fact);
  if (FStorageRows[row] == 0) {
    const int previous = FStorageRows[row - 1];
    FStorageRows[row] = previous >= 100 ? previous + 1 : 100;
    grdStorage->SetCells(0, row, QString::number(FStorageRows[row]));
    ++FStorageRows[0];
    grdStorage->SetRowCount(grdStorage->RowCount() + 1);
  }
  const int rowKey = FStorageRows[row];
  const QString kind = StorageColumnKind(col);
  const int number = StorageColumnNumber(col, kind);
  const QString newColumn = kind + QString::number(number);
  QString oldColumn, table;
  dm->GetObjStrVal(FactClass, fact, fkColumn, oldColumn);
  dm->GetObjStrVal(FactClass, fact, fkTable, table);
  bool ok = false;
  const int oldNumber = oldColumn.mid(1).toInt(&ok);
  const QChar oldKind = oldColumn.isEmpty() ? QChar() : oldColumn[0];
  if (dm->IsStorageColumnIndexed(kind[0], number, table) !=
      (!oldKind.isNull() && dm->IsStorageColumnIndexed(oldKind, ok ? oldNumber : 0, table)))
    MessageDlg(QStringLiteral("This column does not have the same indexing as the fact previously had.\rChanging the "
                              "indexing of facts can result in performance issues."),
               mtWarning, {mbOK}, 0);
  if (created) {
    dm->SetFactRowStorage(fact, rowKey, newColumn);
    SetTableMap();
    return;
  }
  QString factName;
  dm->GetObjectName(FactClass, fact, factName);
  const QString oldRow = QString::number(dm->GetObjIntVal(FactClass, fact, fkRow));
  const QString to = QString::number(rowKey);
  QStringList& script = MoveScript();
  script << QStringLiteral("# FACT   ") + CommentText(factName) + QStringLiteral(" (") + oldRow + QStringLiteral(", ") +
                CommentText(oldColumn) + QStringLiteral(")");
  script << QStringLiteral("echo \"*** Moving Fact '") + EchoText(factName) + QStringLiteral("' from ") + oldRow +
                QStringLiteral(",") + EchoText(oldColumn) + QStringLiteral(" to ") + to + QStringLiteral(",") +
                newColumn + QStringLiteral("\"");
  script << QStringLiteral("cx_movefact -fk %1 -dr %2 -dc %3").arg(fact).arg(rowKey).arg(newColumn);
  script << QStringLiteral("echo \"\"");
}

// ---- Script, CSV and Reset

void TfrmClassData::WriteMoveFactsScript() {
  QString className;
  const int cls = GetObjectKey();
  if (cls > 0) GetDataMan()->GetObjectName(ClassClass, cls, className);
  QStringList& script = MoveScript();
  script.clear();
  script << QStringLiteral("#!/bin/sh") << QStringLiteral("# Move Facts File for  <") + CommentText(className) + QStringLiteral(">")
         << QStringLiteral("# This lists all the fact move statements for a single Vantor class.")
         << QStringLiteral("# Each statement is in the form:") << QStringLiteral("#       Comment Line")
         << QStringLiteral("#       Echo \"move to be performed\"") << QStringLiteral("#       cx_movefact command")
         << QStringLiteral("#       Echo \"\"") << QString();
  sdSaveFile->Filter = QStringLiteral("Shell Script|*.sh");
  sdSaveFile->DefaultExt = QStringLiteral("sh");
  sdSaveFile->FileName = ScriptFileName(className);
  pnlMoveExistingFact->SetVisible(false);
}

bool TfrmClassData::WriteGridFile(const QString& filter, const QString& ext, const QByteArray& bytes) {
  sdSaveFile->Filter = filter;
  sdSaveFile->DefaultExt = ext;
  if (!sdSaveFile->Execute(this)) return false;
  QFile file(sdSaveFile->FileName);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
    throw EInOutError(QStringLiteral("Cannot create file \"%1\". %2").arg(sdSaveFile->FileName, file.errorString()));
  if (file.write(bytes) != bytes.size())
    throw EInOutError(QStringLiteral("Cannot write file \"%1\". %2").arg(sdSaveFile->FileName, file.errorString()));
  return true;
}

void TfrmClassData::btnSaveMoveFactClick() {
  QByteArray bytes;
  for (const QString& line : MoveScript()) bytes += Encoded(line) + '\n';
  WriteGridFile(QStringLiteral("Shell Script|*.sh"), QStringLiteral("sh"), bytes);
}

void TfrmClassData::btnCSVClick() {
  QByteArray bytes = "S1,S2,S3,S4,S5,D1,D2,D3,D4,D5,I1,I2,I3,I4,I5\r\n";
  for (int row = 1; row < grdStorage->RowCount(); ++row) {
    for (int col = 0; col < grdStorage->ColCount(); ++col) {
      QString cell = grdStorage->Cells(col, row);
      cell.replace(QLatin1Char('"'), QStringLiteral("\"\""));
      bytes += '"' + Encoded(cell) + "\",";
    }
    bytes += "\r\n";
  }
  WriteGridFile(QStringLiteral("CSV|*.csv"), QStringLiteral("csv"), bytes);
}

bool TfrmClassData::ConfirmDropFactMoves() {
  return MessageDlg(QStringLiteral("Moves of existing facts will be lost if you do not save a script.\r\rDo you wish "
                                   "to contuinue?"),
                    mtConfirmation, {mbOK, mbCancel}, 0) == mrOk;
}

void TfrmClassData::btnResetMoveFactsClick() {
  if (!ConfirmDropFactMoves()) return;
  SetTableMap();
  WriteMoveFactsScript();
}

// ---- The local table

void TfrmClassData::btnClassTableNameClick() {
  TRDataMan* dm = GetDataMan();
  const int cls = GetObjectKey();
  if (cls <= 0 || dm->ObjNotFound(ClassClass, cls)) return;
  TdlgTableSelection dialog(this);
  dialog.SetSelectedTable(edtClassTableName->Text());
  dialog.SetLocal(true);
  QString standard;
  dm->GetDefaultStorageTable(cls, standard);
  if (standard != edtClassTableName->Text()) dialog.ExtraTable = standard;
  dialog.SetCaption(QStringLiteral("Local Table Selection"));
  dialog.lblTables->SetCaption(QStringLiteral("Available Local Table"));
  dialog.lsvTables->SetColumnCaption(0, QStringLiteral("Local Table Name"));
  if (vcl::ShowModal(&dialog) != mrOk) return;
  if (!StartUpdate(ClassClass, cls)) {
    ShowDetails();
    return;
  }
  edtClassTableName->SetFocus();
  QString previous;
  dm->GetObjStrVal(ClassClass, cls, cvTable, previous);
  edtClassTableName->SetText(dialog.SelectedTable);
  SetObjectText(15, dialog.SelectedTable, 0);
  if (!dm->ReallocateClassStorage(cls)) {
    MessageDlg(QStringLiteral("This table cannot be used for this class as does not have enough columns to "
                              "\raccommodate the existing system facts. Existing system facts may be removed or\ra "
                              "larger table may be used."),
               mtError, {mbOK}, 0);
    edtClassTableName->SetText(previous);
    SetObjectText(15, previous, 0);
    dm->ReallocateClassStorage(cls);
  }
  LoadCurrentObject();
  ShowDetails();
}
