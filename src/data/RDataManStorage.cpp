// The data manager's database look-ups (table names, columns of a table,
// values of a column, each kept in a cache) and the storage of the facts of
// fact-based classes: which table, key column, column and row each fact's
// values go to. Nothing is sent for the storage itself: the attributes
// written mark the fact and class definitions, and the commit sends them.
#include "platform/vcl/Dialogs.h"
#include "src/comm/QvcStorageRPCs.h"
#include "src/data/RDataMan.h"
#include "src/data/kinds/RAdminListFact.h"

using namespace storage;

namespace {

constexpr int ClassClass = 1, FactClass = 2;
constexpr int UsageRemoteStorage = 4096;
constexpr int UsageSystemStorage = 4;  // a fact with a system role whose storage the class's table set
const QString DynamicTable = QStringLiteral("UDOCDynamic_Val"), StaticTable = QStringLiteral("UDOC_Val"),
              AdminTable = QStringLiteral("UDOCADMIN_Val");

// The "_Bin" companion of a value table: its name without the last four characters.
QString BinTable(const QString& table) { return table.left(std::max<qsizetype>(0, table.size() - 4)) + "_Bin"; }

struct SystemColumn {
  int Code;
  const char* Column;
  int Row;
};
constexpr SystemColumn kSystemColumns[] = {
    {243, "s1", 1}, {244, "i4", 2}, {245, "s4", 2}, {246, "d1", 1}, {247, "d2", 1}, {249, "i3", 1},
    {250, "i5", 1}, {251, "s3", 1}, {252, "i1", 1}, {253, "i2", 1}, {255, "s2", 1}, {256, "s4", 1},
    {257, "s5", 1}, {258, "d3", 1}, {259, "i4", 1},
};

}  // namespace

// ---- Table names

bool TRDataMan::GetTableNames(bool local) {
  QStringList& names = local ? FLocalTables : FRemoteTables;
  bool& loaded = local ? FLocalTablesLoaded : FRemoteTablesLoaded;
  if (loaded) return false;
  loaded = true;
  names.clear();
  TQvcRPC_GetTableNames request(Connection, local);
  request.Call();
  if (!request.Succeeded()) return false;
  for (int i = 0; i < request.Count(); ++i) names << request.Name(i);
  return true;
}

void TRDataMan::ClearTableNameCache() {
  FLocalTablesLoaded = FRemoteTablesLoaded = false;
  FColumnTable.clear();
}

bool TRDataMan::TableNameIterNext(int& cursor, QString& name, bool local) const {
  name.clear();
  const QStringList& names = local ? FLocalTables : FRemoteTables;
  ++cursor;
  if (cursor < 0 || cursor >= names.size()) return false;
  name = names[cursor];
  return true;
}

// ---- Columns

bool TRDataMan::GetColumnNames(const QString& table) {
  if (table == FColumnTable) return true;
  ClearColumns();
  TQvcRPC_GetColumnNames request(Connection);
  request.SetTable(table);
  request.Call();
  if (!request.Succeeded()) return false;
  for (int i = 0; i < request.Count(); ++i) {
    FColumns.push_back({table, request.Name(i), request.Indexed(i), request.DataType(i), request.Size(i)});
    FColumnIndex.insert(FColumns.back().Column, i);
  }
  FColumnTable = table;
  return true;
}

// The column cache is forgotten with its table, so a failed load never answers for the table cached before.
void TRDataMan::ClearColumns() {
  FColumns.clear();
  FColumnIndex.clear();
  FColumnTable.clear();
}

bool TRDataMan::ColumnIterNext(int& cursor, QString& name) const {
  name.clear();
  ++cursor;
  if (cursor < 0 || cursor >= GetColumnCount()) return false;
  name = FColumns[static_cast<size_t>(cursor)].Column;
  return true;
}

bool TRDataMan::IsColumnIndexed(int index) const {
  return index >= 0 && index < GetColumnCount() && FColumns[static_cast<size_t>(index)].Indexed;
}

int TRDataMan::GetColumnType(int index) const {
  return index >= 0 && index < GetColumnCount() ? FColumns[static_cast<size_t>(index)].DataType : -1;
}

int TRDataMan::GetColumnSize(int index) const {
  return index >= 0 && index < GetColumnCount() ? FColumns[static_cast<size_t>(index)].Size : -1;
}

bool TRDataMan::IsStorageColumnIndexed(QChar letter, int number, const QString& table) {
  GetColumnNames(table);
  const int at = FColumnIndex.value(letter.toUpper() + QString::number(number), -1);
  return IsColumnIndexed(at);
}

// ---- Column values

bool TRDataMan::GetColumnValues(const QString& table, const QString& valueColumn, const QString& textColumn,
                                const QString& filterColumn, const QString& filterValue) {
  ClearColValues();
  TQvcRPC_GetColumnValues request(Connection);
  request.SetParams(table, valueColumn, textColumn, filterColumn, filterValue);
  request.Call();
  if (!request.Succeeded()) return false;
  for (int i = 0; i < request.Count(); ++i) FColValues.push_back({request.Value(i), request.Text(i)});
  return true;
}

bool TRDataMan::ColValueIterNext(int& cursor) const {
  ++cursor;
  return cursor >= 0 && cursor < static_cast<int>(FColValues.size());
}

void TRDataMan::GetColValue(int index, QString& value) const {
  if (index >= 0 && index < static_cast<int>(FColValues.size())) value = FColValues[static_cast<size_t>(index)].Value;
}

void TRDataMan::GetColValueText(int index, QString& text) const {
  if (index >= 0 && index < static_cast<int>(FColValues.size())) text = FColValues[static_cast<size_t>(index)].Text;
}

// ---- Fact storage: tests

TQvdFactStorageGrd& TRDataMan::StorageGrid() {
  if (!FStorageGrid) FStorageGrid = std::make_unique<TQvdFactStorageGrd>(this);
  return *FStorageGrid;
}

std::vector<int> TRDataMan::StorageClassFacts(int classKey) {
  std::vector<int> keys;
  auto* facts = dynamic_cast<TRAdminList_Fact*>(GetResClass(FactClass));
  if (!facts || classKey < 1) return keys;
  if (!facts->IsClassLoaded(classKey) && !IsCreated(ClassClass, classKey)) {
    TQvgIntList loaded;
    facts->GetFactsOfClass(classKey, &loaded, false);
  }
  facts->First();
  TRAdminObject* o = nullptr;
  while (facts->Next(o))
    if (static_cast<TRAdminObj_Fact*>(o)->OwningClass == classKey) keys.push_back(o->Key());
  return keys;
}

void TRDataMan::GetDefaultStorageTable(int classKey, QString& table) {
  BeginOp(5203);
  if (IsClassExternal(classKey))
    table.clear();
  else if (IsClassAdminStatic(classKey))
    table = AdminTable;
  else if (IsClassStatic(classKey))
    table = StaticTable;
  else
    table = DynamicTable;
}

bool TRDataMan::IsBinFact(int factKey) {
  const int type = GetObjIntVal(FactClass, factKey, FactType);
  return type == ftMemo || type == ftImage || type == ftReferenceSubset;
}

bool TRDataMan::HasFactStorage(int factKey) {
  QString column;
  GetObjStrVal(FactClass, factKey, Column, column);
  return !column.isEmpty();
}

bool TRDataMan::FactNeedsStorage(int factKey) {
  const int derivation = GetObjIntVal(FactClass, factKey, Derivation);
  if (derivation == dvLookup || derivation == dvIndicator) return false;
  if (GetObjIntVal(FactClass, factKey, ExternalAccess) > 0 || GetObjIntVal(FactClass, factKey, ExternalUpdate) > 0)
    return false;
  return GetObjIntVal(FactClass, factKey, SystemCode) != 248;
}

void TRDataMan::SetFactStorageKind(int factKey) {
  QString column;
  GetObjStrVal(FactClass, factKey, Column, column);
  SetObjIntVal(FactClass, factKey, ColumnDataType, column.startsWith(QLatin1Char('t')) ? 5 : 0);
}

bool TRDataMan::IsFactInClassTable(int factKey) {
  QString factTable, classTable, column;
  GetObjStrVal(FactClass, factKey, Table, factTable);
  GetObjStrVal(ClassClass, GetObjIntVal(FactClass, factKey, OwningClass), TableName, classTable);
  GetObjStrVal(FactClass, factKey, Column, column);
  return factTable == classTable && !column.isEmpty();
}

bool TRDataMan::IsFactInRemoteTable(int factKey) {
  if (ObjNotFound(FactClass, factKey)) return false;
  const int classKey = GetObjIntVal(FactClass, factKey, OwningClass);
  if (ObjNotFound(ClassClass, classKey) || !IsClassShared(classKey)) return false;
  QString remote, factTable;
  GetObjStrVal(ClassClass, classKey, RemoteTableName, remote);
  GetObjStrVal(FactClass, factKey, Table, factTable);
  return !remote.isEmpty() && (factTable == remote || factTable.isEmpty());
}

bool TRDataMan::HasRemoteStorage(int classKey) {
  // A class read without an "All_" search holds null there, one made here 0: neither is a search.
  return IsClassFlag4096(classKey) && IsNull(ClassClass, classKey, ObjKeyColumn) &&
         (IsNull(ClassClass, classKey, DefaultSearch) || GetObjRefKey(ClassClass, classKey, DefaultSearch) == 0);
}

bool TRDataMan::IsClassTableUnused(int classKey) {
  if (!IsClassShared(classKey)) return false;
  QString table;
  GetObjStrVal(ClassClass, classKey, TableName, table);
  if (table.isEmpty()) return true;
  const QString bin = BinTable(table);
  for (int fact : StorageClassFacts(classKey)) {
    QString factTable;
    GetObjStrVal(FactClass, fact, Table, factTable);
    if (factTable.compare(table, Qt::CaseInsensitive) == 0 || factTable.compare(bin, Qt::CaseInsensitive) == 0)
      return false;
  }
  return true;
}

// ---- Fact storage: tables and columns

bool TRDataMan::GetFactStorageTable(int factKey, QString& table, QString& keyColumn) {
  BeginOp(5203);
  const int classKey = GetObjIntVal(FactClass, factKey, OwningClass);
  GetObjStrVal(ClassClass, classKey, TableName, table);
  bool defaulted = false;
  if (!IsClassExternal(classKey) && table.isEmpty()) {
    if (HasRemoteStorage(classKey)) {
      GetObjStrVal(ClassClass, classKey, RemoteTableName, table);
    } else {
      GetDefaultStorageTable(classKey, table);
      defaulted = true;
    }
  }
  keyColumn = IsBinFact(factKey) ? QStringLiteral("FactKey") : QStringLiteral("RowKey");
  if (!defaulted) return true;
  if (!IsLocked(ClassClass, classKey) && !LockObject(ClassClass, classKey)) return false;
  SetObjStrVal(ClassClass, classKey, TableName, table);
  SetObjStrVal(ClassClass, classKey, LocalKeyColumn, keyColumn);
  CountStorageColumns(classKey);
  if (IsNull(ClassClass, classKey, PrimaryKeyCol)) SetObjStrVal(ClassClass, classKey, PrimaryKeyCol, "ObjKey");
  return true;
}

bool TRDataMan::CountStorageColumns(int classKey, QStringList* intCols, QStringList* strCols, QStringList* decCols,
                                    QStringList* dateCols) {
  for (QStringList* list : {intCols, strCols, decCols, dateCols})
    if (list) list->clear();
  int totals[4] = {}, indexed[4] = {};  // I, S, D, T
  QStringList* lists[4] = {intCols, strCols, decCols, dateCols};
  QString table;
  GetObjStrVal(ClassClass, classKey, TableName, table);
  if (!table.isEmpty() && GetColumnNames(table))
    for (const TRColumnRec& c : FColumns) {
      if (c.Column.size() < 2 || c.Column[1] < QLatin1Char('1') || c.Column[1] > QLatin1Char('9')) continue;
      const int which = QStringLiteral("ISDT").indexOf(c.Column[0]);
      if (which < 0) continue;
      QString name = c.Column;
      if (c.Indexed) {
        name += QLatin1Char('*');
        ++indexed[which];
      }
      ++totals[which];
      if (lists[which]) *lists[which] << name;
    }
  const int totalAttrs[4] = {IntCount, StrCount, DecCount, DateCount};
  const int indexedAttrs[4] = {IntIndexed, StrIndexed, DecIndexed, DateIndexed};
  for (int i = 0; i < 4; ++i) {
    SetObjIntVal(ClassClass, classKey, totalAttrs[i], totals[i]);
    SetObjIntVal(ClassClass, classKey, indexedAttrs[i], indexed[i]);
  }
  // The grid's picture was drawn with the old counts.
  if (FStorageGrid && FStorageGrid->CurrentClass() == classKey) FStorageGrid->FReload = true;
  return true;
}

void TRDataMan::PrepareStorageGrid(int classKey) {
  if (GetObjIntVal(ClassClass, classKey, IntCount) == 0 && GetObjIntVal(ClassClass, classKey, StrCount) == 0 &&
      GetObjIntVal(ClassClass, classKey, DecCount) == 0)
    CountStorageColumns(classKey);
  StorageGrid().LoadClass(classKey, false);
}

void TRDataMan::SetStorageGridFlag(quint8 value) {
  if (value == 1) StorageGrid().FReload = true;
}

// ---- Fact storage: allocation

bool TRDataMan::AllocateFactStorage(int factKey, bool quiet) {
  BeginOp(5208);
  const int classKey = GetObjIntVal(FactClass, factKey, OwningClass);
  const int code = GetObjIntVal(FactClass, factKey, SystemCode);
  if (IsClassFlag4096(classKey)) {
    if (SetRemoteSystemFactStorage(classKey, factKey)) return true;
    if (HasRemoteStorage(classKey)) {
      SetFactRemoteStorage(factKey);
      return true;
    }
  }
  if (!IsCreated(FactClass, factKey) && IsClassShared(classKey)) {
    SetFactRemoteStorage(factKey);
    return true;
  }
  if (!FactNeedsStorage(factKey)) {
    ClearFactStorage(factKey);
    return true;
  }
  QString table, keyColumn;
  if (!GetFactStorageTable(factKey, table, keyColumn)) {
    QString className, factName;
    GetObjStrVal(ClassClass, classKey, ClassNameAttr, className);
    GetObjStrVal(FactClass, factKey, FactName, factName);
    MessageDlg(QStringLiteral("Cannot lock class, %1, to update storage details.").arg(className) + QLatin1Char('\r') +
                   QStringLiteral("No storage could be added for fact \"%1\".").arg(factName),
               mtError, {mbOK}, 0);
    return false;
  }
  PrepareStorageGrid(classKey);
  TQvdFactStorageGrd& grid = StorageGrid();
  if (IsFactInClassTable(factKey)) grid.ReleaseColumn(factKey);
  if (code != 0 && AllocateSystemFactStorage(factKey, code, table)) return true;
  const QChar letter = grid.GetColumnLetter(factKey);
  if (letter == QLatin1Char('b')) return SetFactStorage(factKey, BinTable(table), factKey, "b1", "FactKey");
  if (letter == QLatin1Char('x')) {
    ClearFactStorage(factKey);
    return false;
  }
  return grid.AllocateColumn(factKey, quiet);
}

// The standard column's row is the one tested (the alias parts go to row 2),
// and a claim that fails leaves the search for another column to the caller.
bool TRDataMan::AllocateSystemFactStorage(int factKey, int code, const QString& table) {
  for (const SystemColumn& s : kSystemColumns) {
    if (s.Code != code) continue;
    const QString column = QLatin1String(s.Column);
    if (!StorageGrid().IsColumnFree(s.Row, column)) return false;
    return SetFactStorage(factKey, table, s.Row, column, "RowKey");
  }
  if (code == 248) {
    ClearFactStorage(factKey);
    return true;
  }
  return false;
}

bool TRDataMan::SetFactStorage(int factKey, const QString& table, int row, const QString& column,
                               const QString& keyColumn) {
  bool result = false;
  QChar letter;
  int number = 0;
  if (column.startsWith(QLatin1Char('b')))
    result = true;
  else if (TQvdFactStorageGrd::ParseColumn(column, letter, number) && QStringLiteral("dist").contains(letter))
    result = StorageGrid().ClaimColumn(factKey, letter, row, number);
  if (!result) return false;
  SetObjStrVal(FactClass, factKey, Table, table);
  SetObjStrVal(FactClass, factKey, RowKey, keyColumn);
  SetObjStrVal(FactClass, factKey, Column, column);
  SetObjIntVal(FactClass, factKey, Row, row);
  SetFactStorageKind(factKey);
  return true;
}

bool TRDataMan::SetFactRowStorage(int factKey, int row, const QString& column) {
  StorageGrid().ReleaseColumn(factKey);
  QString table;
  GetObjStrVal(FactClass, factKey, Table, table);
  return SetFactStorage(factKey, table, row, column, "RowKey");
}

void TRDataMan::SetFactRemoteStorage(int factKey) {
  QString remote;
  GetObjStrVal(ClassClass, GetObjIntVal(FactClass, factKey, OwningClass), RemoteTableName, remote);
  SetObjStrVal(FactClass, factKey, Table, remote);
  SetNull(FactClass, factKey, RowKey, true);
  SetNull(FactClass, factKey, Column, true);
  SetObjIntVal(FactClass, factKey, Row, 0);
}

bool TRDataMan::SetRemoteSystemFactStorage(int classKey, int factKey) {
  if (!IsClassFlag4096(classKey)) return false;
  const int securityGroupFact = GetObjRefKey(ClassClass, classKey, 10011);
  if (factKey != GetObjRefKey(ClassClass, classKey, 10009) && factKey != GetObjRefKey(ClassClass, classKey, 10010) &&
      factKey != securityGroupFact)
    return false;
  ClearFactStorage(factKey);
  if (factKey == securityGroupFact) {
    SetObjIntVal(FactClass, factKey, Derivation, dvDerived);
    SetObjIntVal(FactClass, factKey, InitialState, GetObjIntVal(FactClass, factKey, InitialState) | 1);
  }
  return true;
}

bool TRDataMan::ClearFactStorage(int factKey) {
  BeginOp(5204);
  if (FStorageGrid) FStorageGrid->ReleaseColumn(factKey);
  auto* facts = dynamic_cast<TRAdminList_Fact*>(GetResClass(FactClass));
  return facts && facts->ClearStorage(factKey) != 0;
}

bool TRDataMan::MoveFactStorage(int newFact, int textFact) {
  PrepareStorageGrid(GetObjIntVal(FactClass, textFact, OwningClass));
  return StorageGrid().PlaceSoundexFact(newFact, textFact);
}

void TRDataMan::CopyFactStorage(int, int newFact, int, int sourceFact) {
  if (!IsFactInRemoteTable(newFact)) {
    AllocateFactStorage(newFact, false);
    return;
  }
  QString table, column;
  GetObjStrVal(FactClass, sourceFact, Table, table);
  GetObjStrVal(FactClass, sourceFact, Column, column);
  SetObjStrVal(FactClass, newFact, Table, table);
  SetObjStrVal(FactClass, newFact, Column, column);
  SetObjIntVal(FactClass, newFact, ColumnDataType, GetObjIntVal(FactClass, sourceFact, ColumnDataType));
  SetNull(FactClass, newFact, RowKey, true);
  SetNull(FactClass, newFact, Row, true);
}

// ---- Fact storage: whole classes

bool TRDataMan::StorageFactSkipped(int classKey, int factKey) {
  if (ObjNotFound(FactClass, factKey)) return true;
  const int derivation = GetObjIntVal(FactClass, factKey, Derivation);
  QString table, column, remote;
  GetObjStrVal(FactClass, factKey, Table, table);
  GetObjStrVal(FactClass, factKey, Column, column);
  GetObjStrVal(ClassClass, classKey, RemoteTableName, remote);
  return derivation == dvLookup || derivation == dvIndicator ||
         GetObjIntVal(FactClass, factKey, SystemCode) == 248 || GetObjIntVal(FactClass, factKey, ExternalAccess) > 0 ||
         GetObjIntVal(FactClass, factKey, ExternalUpdate) > 0 || (derivation == dvDerived && table.isEmpty()) ||
         table == remote || (column.isEmpty() && !remote.isEmpty());
}

// The column counts follow the new table, so no fact is given a column it lacks.
void TRDataMan::ChangeStorageTable(int classKey, int kindCode) {
  if (kindCode < 230 || kindCode > 232) return;
  if (!IsClassFactBased(classKey) || IsClassExternal(classKey) || !IsCreated(ClassClass, classKey)) return;
  QString table;
  GetObjStrVal(ClassClass, classKey, TableName, table);
  if (table != DynamicTable && table != StaticTable && table != AdminTable) return;
  const QString newTable = kindCode == 230 ? DynamicTable : kindCode == 231 ? StaticTable : AdminTable;
  SetObjStrVal(ClassClass, classKey, TableName, newTable);
  CountStorageColumns(classKey);
  for (int fact : StorageClassFacts(classKey)) {
    if (StorageFactSkipped(classKey, fact)) continue;
    if (IsBinFact(fact))
      AllocateFactStorage(fact, false);
    else
      SetObjStrVal(FactClass, fact, Table, newTable);
  }
}

bool TRDataMan::ReallocateClassStorage(int classKey) {
  if (!IsClassFactBased(classKey) || IsClassExternal(classKey)) return false;
  if (!IsCreated(ClassClass, classKey) && GetObjIntVal(ClassClass, classKey, DefaultTableUsed) == 0) return false;
  CountStorageColumns(classKey);
  QString remote;
  GetObjStrVal(ClassClass, classKey, RemoteTableName, remote);
  for (int fact : StorageClassFacts(classKey)) {
    QString table;
    GetObjStrVal(FactClass, fact, Table, table);
    if (table.isEmpty() || table == remote) continue;
    if (!AllocateFactStorage(fact, true)) return false;
  }
  return true;
}

void TRDataMan::SetClassStorageTable(int classKey, bool clear, bool dynamic) {
  if (!IsClassFactBased(classKey) || !IsCreated(ClassClass, classKey) || IsClassAdminStatic(classKey) ||
      IsClassShared(classKey))
    return;
  BeginOp(8007);
  const QString standard = dynamic ? DynamicTable : StaticTable;
  QString table;
  GetObjStrVal(ClassClass, classKey, TableName, table);
  if (clear) {
    SetNull(ClassClass, classKey, TableName, true);  // the primary key column with it
  } else if (!table.isEmpty()) {
    const QString base = table.left(std::max<qsizetype>(0, table.size() - 4));
    if (base == QLatin1String("UDOC") || base == QLatin1String("UDOCDynamic"))
      SetObjStrVal(ClassClass, classKey, TableName, standard);
  } else {
    SetObjStrVal(ClassClass, classKey, TableName, standard);
    SetObjStrVal(ClassClass, classKey, PrimaryKeyCol, "ObjKey");
  }
  if (!clear) CountStorageColumns(classKey);
  for (int fact : StorageClassFacts(classKey)) {
    if (!IsCreated(FactClass, fact)) continue;
    const int usage = GetObjIntVal(FactClass, fact, Usage);
    if (clear) {
      ClearFactStorage(fact);
      SetObjIntVal(FactClass, fact, Usage, usage & ~UsageSystemStorage);
    } else {
      AllocateFactStorage(fact, false);
      if (GetObjIntVal(FactClass, fact, SystemCode) != 0)
        SetObjIntVal(FactClass, fact, Usage, GetObjIntVal(FactClass, fact, Usage) | UsageSystemStorage);
    }
  }
}
