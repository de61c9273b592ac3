// The Local Storage page of the Class and Data Tool: the storage columns of
// the class's local table grouped by kind (text, decimal, integer, date) as
// the grid's columns, the storage rows its facts occupy as the grid's rows,
// and each occupied cell holding the fact stored there.
#include <QBoxLayout>
#include <QHeaderView>
#include <QScrollBar>
#include <algorithm>

#include "src/comp/TandryStringGrid.h"
#include "src/data/FactKeys.h"
#include "src/data/RDataMan.h"
#include "src/shared/global/QvgMsgFunctions.h"
#include "src/tools/classdata/ClassData.h"

using namespace factkeys;

namespace {

constexpr int MsgBadColumns = 41302, MsgMissingColumns = 41303;
constexpr int ParamName = 116, ParamTableName = 198, ParamMissing = 170, ParamErrorText = 199;
constexpr int cvUsage = 10017, cvTable = 10032, cvRemoteTable = 10033;
constexpr int RowKeyPanelWidth = 55;

// The number in a column name such as "s12*" (from the second character, without a trailing "*").
bool ColumnNumber(const QString& name, int& number) {
  QString digits = name.mid(1, 100);
  if (digits.endsWith(QLatin1Char('*'))) digits.chop(1);
  bool ok = false;
  number = digits.toInt(&ok);
  return ok;
}

void SortByNumber(QStringList& list) {
  std::stable_sort(list.begin(), list.end(), [](const QString& a, const QString& b) {
    int x = 0, y = 0;
    if (!ColumnNumber(a, x) || !ColumnNumber(b, y)) return false;  // unreadable numbers compare equal
    return x < y;
  });
}

// A heading panel; a kind's heading holds a left spacer, its caption and a right spacer, so that the
// caption can keep to the visible part of a heading the grid's edge cuts.
TPanel* Heading(QWidget* parent, const char* name, const QString& caption, QWidget** left = nullptr,
                QWidget** centre = nullptr, QWidget** right = nullptr) {
  auto* panel = new TPanel(parent);
  panel->setObjectName(QLatin1String(name));
  auto* box = new QHBoxLayout(panel);
  box->setContentsMargins(0, 0, 0, 0);
  box->setSpacing(0);
  auto* leftSpacer = new QWidget(panel);
  auto* rightSpacer = new QWidget(panel);
  auto* captionPanel = new TPanel(panel);
  auto* inner = new QHBoxLayout(captionPanel);
  inner->setContentsMargins(2, 0, 2, 0);
  auto* label = new TLabel(captionPanel);
  label->SetCaption(caption);
  inner->addWidget(label, 1, Qt::AlignCenter);
  leftSpacer->setFixedWidth(0);
  rightSpacer->setFixedWidth(0);
  captionPanel->setMinimumWidth(0);
  captionPanel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  box->addWidget(leftSpacer);
  box->addWidget(captionPanel, 1);
  box->addWidget(rightSpacer);
  if (left) *left = leftSpacer;
  if (centre) *centre = captionPanel;
  if (right) *right = rightSpacer;
  panel->setStyleSheet(QStringLiteral("#%1 { border: 1px solid palette(mid); }").arg(QLatin1String(name)));
  panel->setFixedHeight(20);
  return panel;
}

}  // namespace

void TfrmClassData::BuildStoragePage() {
  auto* page = new QVBoxLayout(tabStorage);
  page->setContentsMargins(0, 0, 0, 0);
  page->setSpacing(0);
  // The headings sit in a strip as wide as the page; they scroll with the grid beneath.
  auto* strip = new QWidget(tabStorage);
  strip->setFixedHeight(20);
  strip->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  pnlStorageType = new TPanel(strip);
  pnlStorageType->setObjectName(QStringLiteral("pnlStorageType"));
  pnlStorageType->resize(0, 20);
  pnlStorageType->setProperty("scrollsSideways", true);  // the kind headings follow the scrolled columns
  pnlRowKey = Heading(pnlStorageType, "pnlRowKey", QStringLiteral("Row Key"));
  const std::pair<const char*, const char*> kinds[4] = {
      {"pnlTextHeading", "Text"}, {"pnlDecHeading", "Decimal"}, {"pnlIntHeading", "Integer"}, {"pnlDateHeading", "Date"}};
  TPanel** headings[4] = {&pnlTextHeading, &pnlDecHeading, &pnlIntHeading, &pnlDateHeading};
  for (int k = 0; k < 4; ++k)
    *headings[k] = Heading(pnlStorageType, kinds[k].first, QLatin1String(kinds[k].second), &HeadingLeft[k],
                           &HeadingCaption[k], &HeadingRight[k]);
  grdStorage = new TTandryStringGrid(tabStorage);
  grdStorage->setObjectName(QStringLiteral("grdStorage"));
  grdStorage->SetFixedRows(1);
  grdStorage->SetFixedCols(1);
  grdStorage->SetRowCount(2);
  grdStorage->SetColCount(5);
  lblStorageLimit = new TLabel(tabStorage);
  lblStorageLimit->setObjectName(QStringLiteral("lblStorageLimit"));
  lblStorageLimit->SetVisible(false);
  page->addWidget(strip);
  page->addWidget(grdStorage, 1);
  page->addWidget(lblStorageLimit);
  // The headings follow the columns when the user resizes them; the grid's scrolling moves them too
  // (grdStorageTopLeftChanged).
  QObject::connect(grdStorage->horizontalHeader(), &QHeaderView::sectionResized, grdStorage,
                   [this] { FitStorageHeadings(); });
  BuildMoveFactPanel();
}

void TfrmClassData::SetStorageFocus(int kind) {
  FStorageFocus = kind >= skText && kind <= skDate ? kind : skText;
  SetStorageColumnWidths();
}

void TfrmClassData::PrepareStorageColumns() {
  TRDataMan* dm = GetDataMan();
  const int key = GetObjectKey();
  if (dm->IsNull(ClassClass, key, cvTable)) {
    FTextColCount = FDecColCount = FIntColCount = FDateColCount = 0;
    return;
  }
  for (QStringList& list : FStorageColumns) list.clear();
  dm->CountStorageColumns(key, &FStorageColumns[skInteger], &FStorageColumns[skText], &FStorageColumns[skDecimal],
                          &FStorageColumns[skDate]);
  for (QStringList& list : FStorageColumns) SortByNumber(list);
  if (dm->IsObsolete(ClassClass, key)) return;
  QString missing;
  if (FStorageColumns[skInteger].isEmpty()) missing = QStringLiteral("Integer ");
  if (FStorageColumns[skText].isEmpty()) {
    if (!missing.isEmpty()) missing += QStringLiteral("and ");
    missing += QStringLiteral("String ");
  }
  if (FStorageColumns[skDecimal].isEmpty()) {
    if (!missing.isEmpty()) missing += QStringLiteral("and ");
    missing += QStringLiteral("Decimal ");
  }
  if (!missing.isEmpty()) {
    QString name, table;
    dm->GetObjectName(ClassClass, key, name);
    dm->GetObjStrVal(ClassClass, key, cvTable, table);
    qvMessageDlg(MsgMissingColumns, mtError, {mbOK},
                 CreateMsgDebug(FormClassName(), QStringLiteral("LoadCurrentObject"), QString(), true, QString(), QString()),
                 true, {ParamName, ParamTableName, ParamMissing}, {name, table, missing});
  }
  FIntColCount = static_cast<int>(FStorageColumns[skInteger].size());
  FTextColCount = static_cast<int>(FStorageColumns[skText].size());
  FDecColCount = static_cast<int>(FStorageColumns[skDecimal].size());
  FDateColCount = static_cast<int>(FStorageColumns[skDate].size());
  dm->PrepareStorageGrid(key);
}

bool TfrmClassData::IsFactStoredLocally(int fact) {
  TRDataMan* dm = GetDataMan();
  const int type = dm->GetObjIntVal(FactClass, fact, fkFactType);
  if (type == ftMemo || type == ftImage || type == ftKeyword || type == ftExpression || type == ftReferenceSubset)
    return false;
  const int derivation = dm->GetObjIntVal(FactClass, fact, fkDerivation);
  if (derivation == derivLookup || derivation == derivIndicator || derivation == derivReferenceSubset) return false;
  if (dm->GetObjIntVal(FactClass, fact, fkRow) <= 0) return false;
  const int owner = dm->GetObjRefKey(FactClass, fact, fkOwningClass);
  const int code = dm->GetObjIntVal(FactClass, fact, fkSystemCode);
  if ((dm->GetObjIntVal(ClassClass, owner, cvUsage) & 4096) && (code == 246 || code == 247) && derivation == derivNone &&
      dm->IsNull(FactClass, fact, fkTable))
    return false;
  QString table, remote;
  dm->GetObjStrVal(FactClass, fact, fkTable, table);
  dm->GetObjStrVal(ClassClass, owner, cvRemoteTable, remote);
  return remote.isEmpty() || table.compare(remote, Qt::CaseInsensitive) != 0;
}

void TfrmClassData::SetStorageColumnWidths() {
  const int counts[4] = {std::max(FTextColCount, 1), std::max(FDecColCount, 1), std::max(FIntColCount, 1),
                         std::max(FDateColCount, 1)};
  pnlRowKey->setFixedWidth(RowKeyPanelWidth);
  const int sb = grdStorage->verticalScrollBar()->isVisible() ? grdStorage->verticalScrollBar()->width() : 0;
  grdStorage->SetColCount(counts[0] + counts[1] + counts[2] + counts[3] + 1);
  int widths[4];
  int others = 0;
  // The narrow columns of the other kinds still show their headings ("D20*").
  const int thin = grdStorage->fontMetrics().horizontalAdvance(QStringLiteral("D20*")) + 10;
  for (int k = 0; k < 4; ++k) {
    if (k == FStorageFocus) continue;
    widths[k] = std::max(45 / counts[k], thin);
    others += counts[k] * (widths[k] + 1);
  }
  widths[FStorageFocus] =
      std::max((grdStorage->width() - RowKeyPanelWidth - sb - others) / counts[FStorageFocus] - 1, 60);
  FResizingHeadings = true;
  TPanel* headings[4] = {pnlTextHeading, pnlDecHeading, pnlIntHeading, pnlDateHeading};
  int x = RowKeyPanelWidth;
  pnlRowKey->setGeometry(0, 0, RowKeyPanelWidth, pnlStorageType->height());
  for (int k = 0; k < 4; ++k) {
    const int w = counts[k] * (widths[k] + 1);
    headings[k]->setGeometry(x, 0, w, pnlStorageType->height());
    x += w;
  }
  pnlStorageType->resize(x + sb, pnlStorageType->height());
  grdStorage->SetColWidths(0, RowKeyPanelWidth - 1);
  int col = 1;
  for (int k = 0; k < 4; ++k)
    for (int n = 0; n < counts[k]; ++n) grdStorage->SetColWidths(col++, widths[k]);
  FResizingHeadings = false;
  grdStorageTopLeftChanged();
}

void TfrmClassData::FitStorageHeadings() {
  if (FResizingHeadings) return;
  FResizingHeadings = true;
  const int counts[3] = {std::max(FTextColCount, 1), std::max(FDecColCount, 1), std::max(FIntColCount, 1)};
  int sums[4] = {};
  int col = 1;
  for (int k = 0; k < 3; ++k)
    for (int n = 0; n < counts[k] && col < grdStorage->ColCount(); ++n) sums[k] += grdStorage->ColWidths(col++) + 1;
  for (; col < grdStorage->ColCount(); ++col) sums[3] += grdStorage->ColWidths(col) + 1;
  const int rowKey = grdStorage->ColWidths(0) + 1;
  TPanel* headings[4] = {pnlTextHeading, pnlDecHeading, pnlIntHeading, pnlDateHeading};
  pnlRowKey->setGeometry(0, 0, rowKey, pnlStorageType->height());
  int x = rowKey;
  for (int k = 0; k < 4; ++k) {
    headings[k]->setGeometry(x, 0, sums[k], pnlStorageType->height());
    x += sums[k];
  }
  const int sb = grdStorage->verticalScrollBar()->isVisible() ? grdStorage->verticalScrollBar()->width() : 0;
  pnlStorageType->resize(x + sb, pnlStorageType->height());
  FResizingHeadings = false;
  grdStorageTopLeftChanged();
}

void TfrmClassData::SetTableMap() {
  TRDataMan* dm = GetDataMan();
  const int key = GetObjectKey();
  for (int r = 0; r < grdStorage->RowCount(); ++r)
    for (int c = 0; c < grdStorage->ColCount(); ++c) {
      grdStorage->SetCells(c, r, QString());
      grdStorage->SetObjects(c, r, 0);
    }
  FStorageRows.fill(0);
  FStorageRowsLeftOut = 0;
  SetStorageColumnWidths();
  const int t = FTextColCount, d = FDecColCount, i = FIntColCount;
  const int starts[4] = {1, t + 1, t + d + 1, t + d + i + 1};
  for (int k = 0; k < 4; ++k)
    for (int n = 0; n < FStorageColumns[k].size(); ++n)
      if (starts[k] + n < grdStorage->ColCount()) grdStorage->SetCells(starts[k] + n, 0, FStorageColumns[k][n]);
  int rows = 0;
  if (key > 0 && !dm->ObjNotFound(ClassClass, key) && !dm->IsClassExternal(key)) {
    // The rows, ascending; no more than the map holds.
    std::vector<int> facts, found;
    int cursor = 0, fact = 0;
    dm->FactIterInit(key, cursor);
    while (dm->FactIterNext(key, cursor, fact)) {
      if (dm->ObjNotFound(FactClass, fact) || !IsFactStoredLocally(fact)) continue;
      facts.push_back(fact);
      const int row = dm->GetObjIntVal(FactClass, fact, fkRow);
      if (std::find(found.begin(), found.end(), row) == found.end()) found.push_back(row);
    }
    std::sort(found.begin(), found.end());
    if (found.size() > static_cast<size_t>(MaxStorageRows)) {
      FStorageRowsLeftOut = static_cast<int>(found.size()) - MaxStorageRows;
      found.resize(MaxStorageRows);
    }
    rows = static_cast<int>(found.size());
    grdStorage->SetRowCount(rows + 2);
    for (int r = 0; r < rows; ++r) {
      FStorageRows[r + 1] = found[r];
      grdStorage->SetCells(0, r + 1, QString::number(found[r]));
    }
    QString errors;
    for (int f : facts) {
      const int row = dm->GetObjIntVal(FactClass, f, fkRow);
      const auto at = std::find(found.begin(), found.end(), row);
      if (at == found.end()) continue;  // a row the map has no room for
      QString column, name;
      dm->GetObjStrVal(FactClass, f, fkColumn, column);
      column = column.toLower();
      dm->GetObjectName(FactClass, f, name);
      if (name.isEmpty()) name = QString::number(f);
      if (column.isEmpty()) continue;
      const int kind = QStringLiteral("sdit").indexOf(column[0]);
      bool ok = false;
      const QString rest = column.mid(1);
      const int n = rest.isEmpty() || !rest[0].isDigit() ? 0 : rest.toInt(&ok);
      if (kind < 0 || !ok) {
        errors += name + QStringLiteral("[") + QString::number(f) + QStringLiteral("] \t") + column + QStringLiteral("\r\n");
        continue;
      }
      const int cell = starts[kind] + n - 1, cellRow = static_cast<int>(at - found.begin()) + 1;
      if (cell < 1 || cell >= grdStorage->ColCount()) {
        errors += name + QStringLiteral("[") + QString::number(f) + QStringLiteral("] \t") + column + QStringLiteral("\r\n");
        continue;
      }
      // On a clash a fact created since the last commit takes the cell; of older ones the first stays.
      if (grdStorage->Objects(cell, cellRow) != 0 && !dm->IsCreated(FactClass, f)) continue;
      grdStorage->SetCells(cell, cellRow, name);
      grdStorage->SetObjects(cell, cellRow, f);
    }
    if (!errors.isEmpty()) {
      QString className;
      dm->GetObjectName(ClassClass, key, className);
      qvMessageDlg(MsgBadColumns, mtError, {mbOK},
                   CreateMsgDebug(className, QStringLiteral("SetTableMap"), QString(), true, QString(), QString()), true,
                   {ParamErrorText}, {errors});
    }
  }
  grdStorage->SetRowCount(rows + 2);
  FStorageRows[0] = rows + 1;
  SetStorageRowsLimitNote();
}

void TfrmClassData::SetStorageRowsLimitNote() {
  if (FStorageRowsLeftOut > 0)
    lblStorageLimit->SetCaption(QStringLiteral("Only the first %1 storage rows are shown; %2 more are not.")
                                    .arg(MaxStorageRows)
                                    .arg(FStorageRowsLeftOut));
  lblStorageLimit->SetVisible(FStorageRowsLeftOut > 0);
}
