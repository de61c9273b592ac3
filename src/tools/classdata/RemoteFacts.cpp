// The remote facts frame: the columns of a shared class's remote table beside
// the class's facts; a fact is assigned to a column, unassigned, created for a
// column, edited in place, and marked as the remote primary key, which keeps
// the foreign-key-value link facts of the classes referring to this one.
//
// The grids select one row at a time: "the selected rows" of a grid are its
// current row.
#include <QGridLayout>
#include <algorithm>

#include "platform/vcl/Dialogs.h"
#include "src/data/FactKeys.h"
#include "src/data/RDataMan.h"
#include "src/toolkit/Maint.h"
#include "src/toolkit/ToolHost.h"
#include "src/tools/classdata/RemoteFrames.h"

using namespace factkeys;

namespace {

enum : int {
  cvSecurityGroup = 10003, cvLastUpdateFact = 10009, cvObsoleteFact = 10010, cvUsage = 10017, cvRemoteTable = 10033,
  cvObjKeyColumn = 10034, cvClassIdColumn = 10035
};
enum : int { colName = 0, colType = 1, colLength = 2, colRefClass = 3, colColumn = 4, colDataType = 5, colPrimaryKey = 6 };
constexpr int ColAssigned = 4;  // "Assigned Fact" of the columns grid
constexpr int RemotePrimaryKey = 2048, StoredForeignKey = 4096, RemoteMasterBit = 4096;
constexpr int MsgTypeMismatch = 90001, MsgSavedStorage = 90002, MsgSystemFact = 90003, MsgLengthNotNumber = 90004;

const QString ObjectKeyMarker = QStringLiteral("ObjectKeyColumn");
const QString ClassIdMarker = QStringLiteral("ClassIDColumn");

bool IsColumnMarker(const QString& text) { return text == ObjectKeyMarker || text == ClassIdMarker; }
bool IsStorageMarker(const QString& text) { return text == LocalStorageText || text == NoStorageText; }

QString FactTypeName(int type) {
  static const char* const names[] = {"None",    "Boolean",  "Integer",  "Text",    "Memo",
                                      "Image",   "Decimal",  "Percent",  "Currency", "DateTime",
                                      "Duration", "Reference", "Keyword", "Expr",    "Reference Subset"};
  return type >= 0 && type <= 14 ? QLatin1String(names[type]) : QString();
}

// The fact types a column of a data type can hold.
std::vector<int> TypesForColumn(int dataType) {
  switch (dataType) {
    case 1: return {ftBoolean, ftInteger, ftReference, ftDecimal};
    case 2: return {ftDecimal, ftPercent, ftCurrency, ftDateTime, ftDuration, ftInteger};
    case 3: return {ftBoolean, ftInteger, ftText, ftReference, ftDecimal, ftPercent, ftCurrency, ftDateTime, ftDuration, ftMemo};
    case 5: return {ftDateTime};
    default: return {};
  }
}

int TypeCodeOfName(const QString& name) {
  for (int t = 0; t <= 5; ++t)
    if (DataTypeName(t) == name) return t;
  return 0;
}

}  // namespace

TrmRemoteFacts::TrmRemoteFacts(QObject* owner) : TrmRemoteFrame(owner) {
  auto* layout = new QGridLayout(this);
  auto* colsLabel = new TLabel(this);
  colsLabel->SetCaption(QStringLiteral("Remote Table Columns"));
  auto* factsLabel = new TLabel(this);
  factsLabel->SetCaption(QStringLiteral("Facts"));
  grdRem3Cols = Named(new TDunmoreStringGrid(this), "grdRem3Cols");
  grdRem3Cols->SetFixedCols(0);
  grdRem3Cols->SetFixedRows(1);
  grdRem3Cols->SetColCount(5);
  grdRem3Cols->SetRowCount(2);
  grdRem3Cols->SetOptions(grdRem3Cols->Options() + TGridOptions{goRowSelect});
  grdRem3Facts = Named(new TDunmoreStringGrid(this), "grdRem3Facts");
  grdRem3Facts->SetFixedCols(0);
  grdRem3Facts->SetFixedRows(1);
  grdRem3Facts->SetColCount(7);
  grdRem3Facts->SetRowCount(2);
  auto button = [&](const char* name, const QString& caption) {
    auto* b = Named(new TButton(this), name);
    b->SetCaption(caption);
    return b;
  };
  btnAssign = button("btnAssign", QStringLiteral("Assign"));
  btnUnassign = button("btnUnassign", QStringLiteral("Unassign"));
  btnCreateFact = button("btnCreateFact", QStringLiteral("Create Fact to Assign"));
  btnRem3FactZoom = button("btnRem3FactZoom", QStringLiteral("Fact..."));
  btnAssign->OnClick = [this](QObject*) { btnAssignClick(); };
  btnUnassign->OnClick = [this](QObject*) { btnUnassignClick(); };
  // btnCreateFact and btnRem3FactZoom: the host window checks the Fact Tool right first.
  edtRem3FactKey = Named(new TQvEdit(this), "edtRem3FactKey");
  edtRem3FactKey->SetReadOnly(true);
  edtRem3FactKey->SetVisible(false);
  btnRem3FactZoom->SetEnabled(false);  // until a fact row is chosen

  // The in-cell editors, each over its column of the facts grid.
  edtRemFactName = Named(new TQvEdit(grdRem3Facts), "edtRemFactName");
  edtRemFactName->SetTag(fkName);
  cmbRemFactType = Named(new TQvComboBox(grdRem3Facts), "cmbRemFactType");
  cmbRemFactType->SetTag(fkFactType);
  cmbRemFactType->SetStyle(csDropDownList);
  cmbRemFactType->SetSorted(true);
  edtRemFactLength = Named(new TQvEdit(grdRem3Facts), "edtRemFactLength");
  edtRemFactLength->SetTag(fkLength);
  cmbRemFactRefClasss = Named(new TQvComboBox(grdRem3Facts), "cmbRemFactRefClasss");
  cmbRemFactRefClasss->SetTag(fkRefClass);
  cmbRemFactRefClasss->SetStyle(csDropDownList);
  cmbRemFactRefClasss->SetSorted(true);
  chkToolRemotePrimaryKey = Named(new TQvCheckBox(grdRem3Facts), "chkToolRemotePrimaryKey");
  chkToolRemotePrimaryKey->SetTag(fkUsage);
  for (TEdit* e : {static_cast<TEdit*>(edtRemFactName), static_cast<TEdit*>(edtRemFactLength)}) WireEdit(e);
  for (QWidget* w : std::initializer_list<QWidget*>{cmbRemFactType, cmbRemFactRefClasss, chkToolRemotePrimaryKey})
    WireModify(w);
  const std::pair<QWidget*, int> editors[] = {{edtRemFactName, colName},
                                              {cmbRemFactType, colType},
                                              {edtRemFactLength, colLength},
                                              {cmbRemFactRefClasss, colRefClass},
                                              {chkToolRemotePrimaryKey, colPrimaryKey}};
  for (const auto& [control, column] : editors) {
    control->setVisible(false);
    TSGColumn* def = grdRem3Facts->ColumnControls()->Add();
    def->SetColumn(column);
    def->SetControl(control);
  }

  QObject::connect(grdRem3Cols, &QAbstractItemView::clicked, this, [this] { grdRem3ColsClick(); });
  QObject::connect(grdRem3Facts, &QAbstractItemView::clicked, this, [this] {
    if (!SettingColumn) grdRem3FactsClick(false);
  });
  QObject::connect(grdRem3Facts, &QAbstractItemView::doubleClicked, this, [this] { grdRem3FactsClick(true); });
  grdRem3Facts->OnSelectCell = [this](QObject*, int col, int row, TCellOptions&) {
    ClickCol = col;
    ClickRow = row;
  };
  grdRem3Facts->OnExitRow = [this](int oldRow, int newRow, bool& allow) {
    allow = true;
    if (oldRow != newRow) CellEditing = false;
    LastCol = grdRem3Facts->Col();
    LastRow = grdRem3Facts->Row();
    UpdateOpButtons();
  };

  auto* buttons = new QHBoxLayout;
  for (TButton* b : {btnAssign, btnUnassign, btnCreateFact, btnRem3FactZoom}) buttons->addWidget(b);
  buttons->addWidget(edtRem3FactKey);
  buttons->addStretch(1);
  layout->addWidget(colsLabel, 0, 0);
  layout->addWidget(grdRem3Cols, 1, 0);
  layout->addLayout(buttons, 2, 0);
  layout->addWidget(factsLabel, 3, 0);
  layout->addWidget(grdRem3Facts, 4, 0);
  layout->setRowStretch(1, 2);
  layout->setRowStretch(4, 3);
  SetAssignButtons(0);
}

TrmRemoteFacts::~TrmRemoteFacts() = default;

bool TrmRemoteFacts::FactClassLocked() { return GetDataMan()->IsClassLocked(FactClass); }

int TrmRemoteFacts::GetObjectKey() {
  const int row = grdRem3Facts->Row();
  return row >= 1 && row < grdRem3Facts->RowCount() ? static_cast<int>(grdRem3Facts->Objects(colName, row)) : 0;
}

int TrmRemoteFacts::FindGridRow(TStringGrid* grid, int column, const QString& text) {
  if (text.isEmpty()) return -1;
  for (int r = 0; r < grid->RowCount(); ++r)
    if (grid->Cells(column, r) == text) return r;
  return -1;
}

void TrmRemoteFacts::SetAssignButtons(int state) {
  if (ReadOnly || !FactClassLocked()) state = 0;
  btnAssign->SetEnabled(state == 1);
  btnCreateFact->SetEnabled(state == 1 || state == 3);
  btnUnassign->SetEnabled(state == 2);
}

QString TrmRemoteFacts::MarkAssignedColumn(const QString& column, const QString& factName) {
  const int row = FindGridRow(grdRem3Cols, 0, column);
  if (row < 0) return QString();
  grdRem3Cols->SetCells(ColAssigned, row, factName);
  return grdRem3Cols->Cells(1, row);
}

void TrmRemoteFacts::MarkColumn(const QString& column, const QString& text) {
  if (const int row = FindGridRow(grdRem3Cols, 0, column); row >= 1) grdRem3Cols->SetCells(ColAssigned, row, text);
}

void TrmRemoteFacts::DisplayObject() {
  TRDataMan* dm = GetDataMan();
  const int cls = ClassObject;
  Loading = true;
  FillColumnList(cls, grdRem3Cols);
  grdRem3Cols->SetCells(ColAssigned, 0, QStringLiteral("Assigned Fact"));
  grdRem3Cols->SetColWidths(ColAssigned, 120);
  QString table;
  dm->GetObjStrVal(ClassClass, cls, cvRemoteTable, table);
  const int n = std::max(dm->GetFactCount(cls), 0);
  grdRem3Facts->HideColumnControl();
  grdRem3Facts->SetRowCount(n + 2);
  for (int r = 1; r < grdRem3Facts->RowCount(); ++r)
    for (int c = 0; c < 7; ++c) {
      grdRem3Facts->SetCells(c, r, QString());
      grdRem3Facts->SetObjects(c, r, 0);
    }
  const QStringList headers = {QStringLiteral("Fact Name"), QStringLiteral("Fact Type"), QStringLiteral("Length"),
                               QStringLiteral("RefClass"),  QStringLiteral("Column Name"), QStringLiteral("DataType"),
                               QStringLiteral("PrimaryKey")};
  const int widths[] = {160, 80, 64, 100, 160, 100, 80};
  for (int c = 0; c < 7; ++c) {
    grdRem3Facts->SetCells(c, 0, headers[c]);
    grdRem3Facts->SetColWidths(c, widths[c]);
  }
  // The facts, by name, without the obsolete ones and the kinds no column holds.
  std::vector<std::pair<QString, int>> facts;
  int cursor = 0, fact = 0;
  dm->FactIterInit(cls, cursor);
  while (dm->FactIterNext(cls, cursor, fact)) {
    if (dm->ObjNotFound(FactClass, fact) || dm->IsObsolete(FactClass, fact)) continue;
    const int type = dm->GetObjIntVal(FactClass, fact, fkFactType);
    if (type == ftImage || type == ftKeyword || type == ftExpression || type == ftReferenceSubset) continue;
    QString name;
    dm->GetObjectName(FactClass, fact, name);
    facts.emplace_back(name, fact);
  }
  std::stable_sort(facts.begin(), facts.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  int row = 1;
  for (const auto& [name, f] : facts) {
    const int type = dm->GetObjIntVal(FactClass, f, fkFactType);
    grdRem3Facts->SetCells(colName, row, name);
    grdRem3Facts->SetObjects(colName, row, f);
    grdRem3Facts->SetCells(colType, row, FactTypeName(type));
    grdRem3Facts->SetObjects(colType, row, type);
    grdRem3Facts->SetCells(colLength, row,
                           type == ftText ? QString::number(dm->GetObjIntVal(FactClass, f, fkLength)) : QStringLiteral(" "));
    QString refClass = QStringLiteral(" ");
    if (type == ftReference) dm->GetObjectName(ClassClass, dm->GetObjRefKey(FactClass, f, fkRefClass), refClass);
    grdRem3Facts->SetCells(colRefClass, row, refClass);
    QString factTable, column;
    dm->GetObjStrVal(FactClass, f, fkTable, factTable);
    if (factTable.toUpper() != table.toUpper() || table.isEmpty()) {
      grdRem3Facts->SetCells(colColumn, row, dm->IsNull(FactClass, f, fkTable) ? NoStorageText : LocalStorageText);
      grdRem3Facts->SetCells(colDataType, row, QString());
    } else {
      dm->GetObjStrVal(FactClass, f, fkColumn, column);
      grdRem3Facts->SetCells(colColumn, row, column);
      const QString typeName = MarkAssignedColumn(column, name);
      grdRem3Facts->SetCells(colDataType, row, typeName);
      grdRem3Facts->SetObjects(colDataType, row, TypeCodeOfName(typeName));
    }
    grdRem3Facts->SetCells(colPrimaryKey, row,
                           dm->GetObjIntVal(FactClass, f, fkUsage) & RemotePrimaryKey ? QStringLiteral("True")
                                                                                     : QStringLiteral("False"));
    ++row;
  }
  FListed = static_cast<int>(facts.size());
  btnRem3FactZoom->SetEnabled(false);
  edtRem3FactKey->SetText(QString());
  grdRem3Facts->SetRowCount(FListed + 2);
  if (grdRem3Facts->Row() >= FListed + 2 || grdRem3Facts->Row() < 1) grdRem3Facts->SetRow(1);
  QString marker;
  dm->GetObjStrVal(ClassClass, cls, cvObjKeyColumn, marker);
  MarkColumn(marker, ObjectKeyMarker);
  if (!dm->IsNull(ClassClass, cls, cvClassIdColumn)) {
    dm->GetObjStrVal(ClassClass, cls, cvClassIdColumn, marker);
    MarkColumn(marker, ClassIdMarker);
  }
  if (grdRem3Cols->Row() < 1) grdRem3Cols->SetRow(1);
  Loading = false;
  UpdateAssignButtons();
}

void TrmRemoteFacts::SetDisplay() {
  if (!FactClassLocked()) SetAssignButtons(0);
}

void TrmRemoteFacts::UpdateAssignButtons() {
  const int colRow = grdRem3Cols->Row(), factRow = grdRem3Facts->Row();
  const QString assigned = grdRem3Cols->Cells(ColAssigned, colRow);
  const QString factColumn = grdRem3Facts->Cells(colColumn, factRow);
  if (!assigned.isEmpty()) {
    SetAssignButtons(assigned == grdRem3Facts->Cells(colName, factRow) &&
                             factColumn == grdRem3Cols->Cells(0, colRow)
                         ? 2
                         : 0);
  } else {
    SetAssignButtons(factColumn.trimmed().isEmpty() || IsStorageMarker(factColumn) ? 1 : 3);
  }
}

void TrmRemoteFacts::grdRem3ColsClick() {
  if (FactsClickWithoutEdit) return;
  ColsClickBusy = true;
  const int colRow = grdRem3Cols->Row();
  const QString assigned = grdRem3Cols->Cells(ColAssigned, colRow);
  int a;
  if (IsColumnMarker(assigned)) {
    a = -3;
  } else {
    a = FindGridRow(grdRem3Facts, colName, assigned);
    if (a >= 1) grdRem3Facts->SetRow(a);
  }
  const QString factColumn = grdRem3Facts->Cells(colColumn, grdRem3Facts->Row());
  if (a == -1 && !factColumn.trimmed().isEmpty() && !IsStorageMarker(factColumn)) a = 0;
  SetAssignButtons(a == -3 ? 0 : a == -1 ? 1 : a == 0 ? 3 : 2);
  ColsClickBusy = false;
}

void TrmRemoteFacts::grdRem3FactsClick(bool doubleClick) {
  if (!BeginCellEdit(doubleClick)) FactRowClicked();
}

bool TrmRemoteFacts::BeginCellEdit(bool doubleClick) {
  if (ColsClickBusy) return false;
  FactsClickWithoutEdit = true;
  const int row = grdRem3Facts->Row();
  const int col = ClickCol >= 0 ? ClickCol : grdRem3Facts->Col();
  const QString type = grdRem3Facts->Cells(colType, row);
  const bool assigned = grdRem3Facts->Objects(colDataType, row) != 0;
  const bool editable = (col == colName || col == colType || (col == colLength && type == QStringLiteral("Text")) ||
                         (col == colRefClass && type == QStringLiteral("Reference")));
  if (!((row == LastRow || doubleClick) && FactClassLocked() && GetObjectKey() > 0 &&
        ((assigned && editable) || col == colPrimaryKey))) {
    grdRem3Facts->HideColumnControl();
    return false;
  }
  CellEditing = true;
  FactsClickWithoutEdit = false;
  TRDataMan* dm = GetDataMan();
  Loading = true;  // placing the editor fills it; that is no change
  if (col == colType) {
    const int dataType = static_cast<int>(grdRem3Facts->Objects(colDataType, row));
    TComboItems items = cmbRemFactType->Items();
    items.Clear();
    for (int t : TypesForColumn(dataType)) items.AddObject(FactTypeName(t), t);
    cmbRemFactType->SetItemIndex(items.IndexOf(type));
  } else if (col == colRefClass) {
    TComboItems items = cmbRemFactRefClasss->Items();
    items.Clear();
    int cls = 0;
    dm->ObjIterInit(ClassClass, cls);
    while (dm->ObjIterNext(ClassClass, cls))
      if (dm->IsClassFactBased(cls) && dm->IsClassFlag8(cls)) {
        QString name;
        dm->GetObjectName(ClassClass, cls, name);
        items.AddObject(name, cls);
      }
    cmbRemFactRefClasss->SetItemIndex(items.IndexOf(grdRem3Facts->Cells(colRefClass, row)));
  } else if (col == colPrimaryKey) {
    chkToolRemotePrimaryKey->SetChecked(grdRem3Facts->Cells(colPrimaryKey, row) == QStringLiteral("True"));
  }
  SettingColumn = true;
  grdRem3Facts->SetCol(col);
  SettingColumn = false;
  grdRem3Facts->ShowColumnControl(col);
  if (col == colType) cmbRemFactType->SetItemIndex(cmbRemFactType->Items().IndexOf(type));
  Loading = false;
  return true;
}

void TrmRemoteFacts::FactRowClicked() {
  CellEditing = false;
  const int factRow = grdRem3Facts->Row();
  const int fact = GetObjectKey();
  if (ColsClickBusy) {
    edtRem3FactKey->SetText(QString::number(fact));
    btnRem3FactZoom->SetEnabled(true);
    return;
  }
  if (FactsClickWithoutEdit) {
    const int r = FindGridRow(grdRem3Cols, 0, grdRem3Facts->Cells(colColumn, factRow));
    if (r >= 1) grdRem3Cols->SetRow(r);
    int a = r;
    const QString assigned = grdRem3Cols->Cells(ColAssigned, grdRem3Cols->Row());
    if (IsColumnMarker(assigned)) a = -3;
    if (a == -1 && !assigned.isEmpty()) a = 0;
    if (a == -3) {
      edtRem3FactKey->SetText(QString());
      btnRem3FactZoom->SetEnabled(false);
      SetAssignButtons(0);
    } else {
      edtRem3FactKey->SetText(QString::number(fact));
      btnRem3FactZoom->SetEnabled(fact > 0);
      SetAssignButtons(a == -1 ? 1 : 2);
    }
  }
  FactsClickWithoutEdit = false;
  LastCol = grdRem3Facts->Col();
  LastRow = factRow;
}

bool TrmRemoteFacts::DataChangeControl(QObject* control) {
  const int tag = vcl::TagOf(control);
  if (auto* e = dynamic_cast<TEdit*>(control)) return SetValue(tag, e->Text(), 0);
  if (auto* c = dynamic_cast<TComboBox*>(control)) {
    const int index = c->ItemIndex();
    return SetValue(tag, QString(), index >= 0 ? static_cast<int>(c->Items().Objects(index)) : 0);
  }
  if (auto* c = dynamic_cast<TCheckBox*>(control)) return SetValue(tag, QString(), c->Checked() ? 1 : 0);
  return false;
}

bool TrmRemoteFacts::SetValue(int tag, const QString& text, int number) {
  TRDataMan* dm = GetDataMan();
  const int fact = GetObjectKey(), row = grdRem3Facts->Row();
  if (fact <= 0) return false;
  switch (tag) {
    case fkName: {
      if (!dm->SetObjVal(FactClass, fact, fkName, 0, text)) return false;
      QString name;
      dm->GetObjectName(FactClass, fact, name);
      grdRem3Facts->SetCells(colName, row, name);
      if (grdRem3Cols->Cells(0, grdRem3Cols->Row()) == grdRem3Facts->Cells(colColumn, row))
        grdRem3Cols->SetCells(ColAssigned, grdRem3Cols->Row(), name);
      return true;
    }
    case fkFactType: {
      const QString oldType = grdRem3Facts->Cells(colType, row);
      if (!dm->SetObjVal(FactClass, fact, fkFactType, number, QString())) return false;
      grdRem3Facts->SetCells(colType, row, FactTypeName(number));
      grdRem3Facts->SetObjects(colType, row, number);
      if (oldType == QStringLiteral("Text") && number != ftText) {
        dm->SetNull(FactClass, fact, fkLength, true);
        grdRem3Facts->SetCells(colLength, row, QStringLiteral(" "));
      }
      return true;
    }
    case fkLength: {
      bool ok = false;
      const int length = text.trimmed().toInt(&ok);
      if (!ok) {
        ErrorCode = MsgLengthNotNumber;  // letters are refused, never stored as 0
        return false;
      }
      return dm->SetObjVal(FactClass, fact, fkLength, length, QString());
    }
    case fkRefClass: return dm->SetObjVal(FactClass, fact, fkRefClass, number, QString());
    case fkUsage: {
      const int usage = dm->GetObjIntVal(FactClass, fact, fkUsage);
      const bool ok =
          dm->SetObjVal(FactClass, fact, fkUsage, (usage & ~RemotePrimaryKey) | (number ? RemotePrimaryKey : 0), QString());
      if (ok) {
        grdRem3Facts->SetCells(colPrimaryKey, row, number ? QStringLiteral("True") : QStringLiteral("False"));
        UpdateForeignKeyValueFacts(fact, number != 0);
      }
      return ok;
    }
    default: return false;
  }
}

void TrmRemoteFacts::ShowValidationError() {
  if (ErrorCode == 0) return;
  switch (ErrorCode) {
    case MsgTypeMismatch: ShowError(QStringLiteral("Data Type mismatch, cannot assign this fact to the column specified")); break;
    case MsgSavedStorage: ShowError(QStringLiteral("Fact has a saved storage and cannot be changed")); break;
    case MsgSystemFact: ShowError(QStringLiteral("Fact is a system fact and cannot be changed")); break;
    case MsgLengthNotNumber: ShowError(WholeNumberWantedText(QStringLiteral("Length"))); break;
    default: ShowError(QStringLiteral("Error Code : ") + QString::number(ErrorCode)); break;
  }
  ErrorCode = 0;
}

void TrmRemoteFacts::btnAssignClick() {
  TRDataMan* dm = GetDataMan();
  const int fact = GetObjectKey(), factRow = grdRem3Facts->Row(), colRow = grdRem3Cols->Row();
  if (fact <= 0 || colRow < 1) return;
  const int dataType = TypeCodeOfName(grdRem3Cols->Cells(1, colRow));
  const bool isNew = dm->IsCreated(FactClass, fact);
  const int code = dm->GetObjIntVal(FactClass, fact, fkSystemCode);
  if (!dm->IsFactTypeCompatible(fact, dataType)) ErrorCode = MsgTypeMismatch;
  else if (!isNew && !dm->IsFactInRemoteTable(fact)) ErrorCode = MsgSavedStorage;
  else if (code >= 256 && code <= 259) ErrorCode = MsgSystemFact;
  if (ErrorCode != 0) {
    ShowValidationError();
    return;
  }
  if (!StartUpdate(FactClass, fact)) return;
  QString table;
  dm->GetObjStrVal(ClassClass, ClassObject, cvRemoteTable, table);
  const QString column = grdRem3Cols->Cells(0, colRow);
  if (!table.isEmpty() && !column.isEmpty() && dataType > 0) {
    bool ok = dm->SetObjVal(FactClass, fact, fkTable, 0, table) && dm->SetObjVal(FactClass, fact, fkColumn, 0, column) &&
              dm->SetObjVal(FactClass, fact, fkDataType, dataType, QString());
    if (ok) ok = dm->SetObjVal(FactClass, fact, fkRow, 0, QString()) && dm->SetNull(FactClass, fact, fkRowKeyColumn, true);
    const bool text = dm->GetObjIntVal(FactClass, fact, fkFactType) == ftText;
    if (ok && text) ok = dm->SetObjVal(FactClass, fact, fkLength, grdRem3Cols->Cells(3, colRow).trimmed().toInt(), QString());
    if (ok) {
      grdRem3Facts->SetCells(colColumn, factRow, column);
      grdRem3Facts->SetCells(colDataType, factRow, DataTypeName(dataType));
      grdRem3Facts->SetObjects(colDataType, factRow, dataType);
      grdRem3Facts->SetCells(colLength, factRow, text ? grdRem3Cols->Cells(3, colRow).trimmed() : QStringLiteral(" "));
      grdRem3Cols->SetCells(ColAssigned, colRow, grdRem3Facts->Cells(colName, factRow));
    }
  }
  SetAssignButtons(2);
  UpdateOpButtons();
}

void TrmRemoteFacts::UnassignFact(int factRow, int colRow) {
  TRDataMan* dm = GetDataMan();
  const int fact = static_cast<int>(grdRem3Facts->Objects(colName, factRow));
  if (fact <= 0) return;
  const bool isNew = dm->IsCreated(FactClass, fact);
  if (!isNew && !dm->IsFactInRemoteTable(fact)) {
    ErrorCode = MsgSavedStorage;
    ShowValidationError();
    return;
  }
  if (!StartUpdate(FactClass, fact)) return;
  dm->SetObjVal(FactClass, fact, fkDataType, 0, QString());
  QString marker = NoStorageText;
  const int cls = ClassObject;
  const bool master = dm->GetObjIntVal(ClassClass, cls, cvUsage) & RemoteMasterBit;
  const bool systemDate = fact == dm->GetObjRefKey(ClassClass, cls, cvLastUpdateFact) ||
                          fact == dm->GetObjRefKey(ClassClass, cls, cvObsoleteFact);
  if (systemDate && master) {
    dm->ClearFactStorage(fact);
  } else if (isNew) {
    dm->AllocateFactStorage(fact, false);
    if (dm->IsFactInClassTable(fact)) marker = LocalStorageText;
  } else {
    dm->ClearFactStorage(fact);
  }
  if (colRow >= 1) grdRem3Cols->SetCells(ColAssigned, colRow, QString());
  grdRem3Facts->SetCells(colColumn, factRow, marker);
  grdRem3Facts->SetCells(colDataType, factRow, QString());
  grdRem3Facts->SetObjects(colDataType, factRow, 0);
  grdRem3Facts->SetCells(colPrimaryKey, factRow, QString());
}

void TrmRemoteFacts::btnUnassignClick() {
  const int factRow = grdRem3Facts->Row();
  const QString column = grdRem3Facts->Cells(colColumn, factRow);
  if (column.isEmpty() || IsStorageMarker(column)) return;
  UnassignFact(factRow, FindGridRow(grdRem3Cols, 0, column));
  UpdateAssignButtons();
  UpdateOpButtons();
}

int TrmRemoteFacts::CreateFactForColumn(const QString& name, int dataType, int length) {
  TRDataMan* dm = GetDataMan();
  const int type = dataType == 1 ? ftInteger : dataType == 2 ? ftDecimal : dataType == 3 ? ftText : dataType == 5 ? ftDateTime : 0;
  if (type == 0) return 0;  // a Binary column gets no fact
  const int fact = dm->NewObject(FactClass);
  if (fact <= 0) return 0;
  dm->SetObjVal(FactClass, fact, fkName, 0, name);
  dm->SetObjVal(FactClass, fact, fkDisplayName, 0, name);
  dm->SetObjVal(FactClass, fact, fkFactType, type, QString());
  dm->SetObjVal(FactClass, fact, fkInitialState, 0, QString());
  dm->SetObjVal(FactClass, fact, fkOwningClass, ClassObject, QString());
  dm->SetObjVal(FactClass, fact, fkSecurityGroup, dm->GetObjRefKey(ClassClass, ClassObject, cvSecurityGroup), QString());
  dm->SetObjVal(FactClass, fact, fkDescription, 0, QStringLiteral("Description for ") + name);
  dm->SetObjVal(FactClass, fact, fkDerivation, derivNone, QString());
  dm->SetNull(FactClass, fact, fkStructure, true);
  if (type == ftText) dm->SetObjVal(FactClass, fact, fkLength, length, QString());
  dm->AddFactToClass(fact);
  CreatedFacts.append(fact);
  return fact;
}

void TrmRemoteFacts::btnCreateFactClick() {
  TRDataMan* dm = GetDataMan();
  QString table;
  dm->GetObjStrVal(ClassClass, ClassObject, cvRemoteTable, table);
  const int colRow = grdRem3Cols->Row();
  if (table.isEmpty() || colRow < 1 || !grdRem3Cols->Cells(ColAssigned, colRow).isEmpty()) return;
  if (!StartUpdate(FactClass, NewObjectKey)) return;
  const QString name = grdRem3Cols->Cells(0, colRow);
  const int dataType = static_cast<int>(grdRem3Cols->Objects(1, colRow));
  const QString lengthText = grdRem3Cols->Cells(3, colRow);
  const int length = lengthText.isEmpty() || lengthText == QStringLiteral(" ") ? 0 : lengthText.toInt();
  if (const int fact = CreateFactForColumn(name, dataType, length); fact > 0) {
    dm->SetObjVal(FactClass, fact, fkTable, 0, table) && dm->SetObjVal(FactClass, fact, fkColumn, 0, name) &&
        dm->SetObjVal(FactClass, fact, fkDataType, dataType, QString()) &&
        dm->SetObjVal(FactClass, fact, fkEvalTiming, 1, QString());
  }
  SetAssignButtons(2);
  DisplayObject();
}

void TrmRemoteFacts::btnRem3FactZoomClick() {
  const int fact = GetObjectKey(), row = grdRem3Facts->Row();
  auto* main = ToolHost();
  if (fact <= 0 || !main) return;
  const int chosen = main->CreateConfigToolExt2(FactClass, fact, ClassObject, {});
  if (chosen <= 0) return;
  TRDataMan* dm = GetDataMan();
  QString name;
  dm->GetObjectName(FactClass, chosen, name);
  const QString type = grdRem3Facts->Cells(colType, row);
  grdRem3Facts->SetCells(colName, row, name);
  MarkColumn(grdRem3Facts->Cells(colColumn, row), name);
  if (type == QStringLiteral("Text"))
    grdRem3Facts->SetCells(colLength, row, QString::number(dm->GetObjIntVal(FactClass, chosen, fkLength)));
  if (type == QStringLiteral("Reference")) {
    QString refClass;
    dm->GetObjectName(ClassClass, dm->GetObjRefKey(FactClass, chosen, fkRefClass), refClass);
    grdRem3Facts->SetCells(colRefClass, row, refClass);
  }
}

void TrmRemoteFacts::UpdateForeignKeyValueFacts(int fact, bool on) {
  TRDataMan* dm = GetDataMan();
  const int cls = dm->GetObjRefKey(FactClass, fact, fkOwningClass);
  auto dependents = [&](int classKey, int key) {
    std::vector<std::pair<int, int>> list;
    if (!dm->RetrieveDependents(classKey, key)) return list;
    const int count = dm->GetDependentCount(classKey, key);
    for (int i = 0; i < count; ++i) {
      int depClass = 0, depKey = 0, number = 0;
      QString t1, t2;
      bool kind = false;
      if (dm->GetDependent(classKey, key, i, depClass, depKey, t1, t2, number, kind)) list.emplace_back(depClass, depKey);
    }
    return list;
  };
  if (on) {
    for (const auto& [depClass, dependent] : dependents(ClassClass, cls)) {
      if (depClass != FactClass) continue;
      dm->GetFullObject(FactClass, dependent, false, false);
      if (dm->GetObjRefKey(FactClass, dependent, fkRefClass) != cls ||
          dm->GetObjRefKey(FactClass, dependent, fkOwningClass) == cls ||
          !(dm->GetObjIntVal(FactClass, dependent, fkUsage) & StoredForeignKey))
        continue;
      const int link = dm->FindLinkFact(dependent, fact);
      if (link > 0) {
        if (dm->IsObsolete(FactClass, link)) {
          if (!StartUpdate(FactClass, link)) {
            DisplayObject();
            return;
          }
          dm->SetObsolete(FactClass, link, false);
        }
      } else if (!dm->CreateLinkFact(dependent, fact)) {
        ShowError(QStringLiteral("Failed to Create ForeignKeyValue fact."));
      }
    }
  } else {
    for (const auto& [depClass, dependent] : dependents(FactClass, fact)) {
      if (depClass != FactClass) continue;
      dm->GetFullObject(FactClass, dependent, false, false);
      if (dm->IsObsolete(FactClass, dependent) || dm->GetObjRefKey(FactClass, dependent, fkForeignFact) != fact ||
          !(dm->GetObjIntVal(FactClass, dependent, fkUsage) & LinkFactUsage))
        continue;
      if (!StartUpdate(FactClass, dependent)) {
        DisplayObject();
        return;
      }
      dm->SetObsolete(FactClass, dependent, true);
    }
  }
}

void TrmRemoteFacts::BeforeCancel() {
  TRDataMan* dm = GetDataMan();
  for (int fact : CreatedFacts)
    if (!dm->ObjNotFound(FactClass, fact) && dm->GetObjectNode(FactClass, fact, 0) == 0) dm->DeleteObject(FactClass, fact);
  CreatedFacts.clear();
}

void TrmRemoteFacts::CommitComplete() {
  TrmBaseFrame::CommitComplete();
  CreatedFacts.clear();
}

void TrmRemoteFacts::DevelDebugControl() {
  TrmBaseFrame::DevelDebugControl();
  if (DebugArmed) edtRem3FactKey->SetVisible(DebugMode);
}
