#include "src/data/RFactStorageGrd.h"

#include <algorithm>
#include <utility>

#include "src/data/RAdminObjList.h"
#include "src/data/RDataMan.h"
#include "src/shared/global/QvgMsgFunctions.h"

RTL_CLASS_IMPL(TRColumns, TObject)
RTL_CLASS_IMPL(TQvdFactStorageGrd, TObject)

using namespace storage;

namespace {

constexpr int FirstOrdinaryRow = 100;
constexpr int FactClass = 2, ClassClass = 1;
// Message parameters: the fact, the column description.
constexpr int ParamFact = 118, ParamColumn = 170;

QString TypeWord(QChar letter) {
  switch (letter.unicode()) {
    case 'd': return QStringLiteral("decimal");
    case 'i': return QStringLiteral("integer");
    case 's': return QStringLiteral("string");
    case 't': return QStringLiteral("date");
    default: return QString();
  }
}

bool IsGridLetter(QChar letter) {
  return letter == QLatin1Char('d') || letter == QLatin1Char('i') || letter == QLatin1Char('s') ||
         letter == QLatin1Char('t');
}

}  // namespace

bool TRColumns::IsEmpty() const {
  return std::all_of(Cols.begin(), Cols.end(), [](int fact) { return fact == 0; });
}

// ---- Rows

bool TQvdFactStorageGrd::ParseColumn(const QString& column, QChar& letter, int& number) {
  if (column.size() < 2 || column.size() > 101) return false;
  bool ok = false;
  number = column.mid(1).toInt(&ok);
  letter = column[0];
  return ok;
}

TQvdFactStorageGrd::TRRowList* TQvdFactStorageGrd::Rows(QChar letter) {
  return const_cast<TRRowList*>(std::as_const(*this).Rows(letter));
}

const TQvdFactStorageGrd::TRRowList* TQvdFactStorageGrd::Rows(QChar letter) const {
  switch (letter.unicode()) {
    case 'i': return &FIntRows;
    case 's': return &FStrRows;
    case 'd': return &FDecRows;
    case 't': return &FDateRows;
    default: return nullptr;
  }
}

int TQvdFactStorageGrd::Count(QChar letter) const {
  switch (letter.unicode()) {
    case 'i': return FIntCount;
    case 's': return FStrCount;
    case 'd': return FDecCount;
    case 't': return FDateCount;
    default: return 0;
  }
}

int TQvdFactStorageGrd::IndexedCount(QChar letter) const {
  switch (letter.unicode()) {
    case 'i': return FIntIndexed;
    case 's': return FStrIndexed;
    case 'd': return FDecIndexed;
    case 't': return FDateIndexed;
    default: return 0;
  }
}

int TQvdFactStorageGrd::AddRow(QChar letter, int row) {
  TRRowList* rows = Rows(letter);
  if (!rows) return -1;
  auto at = std::find_if(rows->begin(), rows->end(), [row](const TRRow& r) { return r.Number >= row; });
  at = rows->insert(at, TRRow{row, std::make_unique<TRColumns>(Count(letter))});
  return static_cast<int>(at - rows->begin());
}

TRColumns* TQvdFactStorageGrd::Row(QChar letter, int row, bool create) {
  TRRowList* rows = Rows(letter);
  if (!rows) return nullptr;
  for (TRRow& r : *rows)
    if (r.Number == row) return r.Columns.get();
  if (!create) return nullptr;
  return (*rows)[static_cast<size_t>(AddRow(letter, row))].Columns.get();
}

int TQvdFactStorageGrd::FactAt(QChar letter, int row, int column) const {
  const TRRowList* rows = Rows(letter);
  if (!rows || column < 1 || column > Count(letter)) return 0;
  for (const TRRow& r : *rows)
    if (r.Number == row) return r.Columns->Cols[static_cast<size_t>(column - 1)];
  return 0;
}

std::vector<int> TQvdFactStorageGrd::RowNumbers(QChar letter) const {
  std::vector<int> out;
  if (const TRRowList* rows = Rows(letter))
    for (const TRRow& r : *rows) out.push_back(r.Number);
  return out;
}

bool TQvdFactStorageGrd::Indexed(QChar letter, int column) {
  return FDataMan->IsStorageColumnIndexed(letter, column, FCurrentTable);
}

// ---- Loading

void TQvdFactStorageGrd::LoadClass(int classKey, bool force) {
  QString table;
  FDataMan->GetObjStrVal(ClassClass, classKey, TableName, table);
  if (classKey == FCurrentClass && table == FCurrentTable && !force && !FReload) return;
  for (TRRowList* rows : {&FIntRows, &FStrRows, &FDecRows, &FDateRows}) rows->clear();
  auto count = [&](int attr) { return std::max(0, FDataMan->GetObjIntVal(ClassClass, classKey, attr)); };
  FIntCount = count(IntCount), FStrCount = count(StrCount), FDecCount = count(DecCount), FDateCount = count(DateCount);
  FIntIndexed = count(IntIndexed), FStrIndexed = count(StrIndexed), FDecIndexed = count(DecIndexed);
  FDateIndexed = count(DateIndexed);
  for (QChar letter : {QLatin1Char('i'), QLatin1Char('s'), QLatin1Char('d'), QLatin1Char('t')}) AddRow(letter, 1);
  for (int fact : FDataMan->StorageClassFacts(classKey)) {
    QString factTable, column;
    FDataMan->GetObjStrVal(FactClass, fact, storage::Table, factTable);
    if (factTable.compare(table, Qt::CaseInsensitive) != 0) continue;
    FDataMan->GetObjStrVal(FactClass, fact, Column, column);
    QChar letter;
    int number = 0;
    if (!ParseColumn(column, letter, number) || !IsGridLetter(letter)) continue;
    // A column outside the table's count, or a row that is no place, is not pictured.
    const int row = FDataMan->GetObjIntVal(FactClass, fact, storage::Row);
    if (number < 1 || number > Count(letter) || row < 1) continue;
    Row(letter, row, true)->Cols[static_cast<size_t>(number - 1)] = fact;
  }
  FCurrentClass = classKey;
  FCurrentTable = table;
  FReload = false;
}

// ---- Rules by fact

QChar TQvdFactStorageGrd::GetColumnLetter(int factKey) {
  switch (FDataMan->GetObjIntVal(FactClass, factKey, FactType)) {
    case ftBoolean: case ftInteger: case ftReference: return QLatin1Char('i');
    case ftText: return QLatin1Char('s');
    case ftDecimal: case ftPercent: case ftCurrency: case ftDuration: return QLatin1Char('d');
    case ftDateTime: return QLatin1Char('t');
    case ftMemo: case ftImage: return QLatin1Char('b');
    case ftReferenceSubset:
      return FDataMan->GetObjIntVal(FactClass, factKey, Derivation) == dvDerived ? QLatin1Char('x') : QLatin1Char('b');
    default: return QLatin1Char('x');
  }
}

void TQvdFactStorageGrd::GetIndexWish(int factKey, bool& indexed, bool& unindexed) {
  indexed = unindexed = false;
  switch (FDataMan->GetObjIntVal(FactClass, factKey, SystemCode)) {
    case 243: case 246: case 247: case 252: case 253:
      indexed = true;
      return;
    case 244: case 245: case 249: case 250: case 251: case 255:
      unindexed = true;
      return;
    default: break;
  }
  const int type = FDataMan->GetObjIntVal(FactClass, factKey, FactType);
  if (type == ftBoolean) {
    unindexed = true;
  } else if (type == ftReference) {
    const bool staticClass = FDataMan->IsClassStatic(FDataMan->GetObjRefKey(FactClass, factKey, RefClass));
    unindexed = staticClass;
    indexed = !staticClass;
  }
  if (FCurrentClass > 0 && FDataMan->GetObjRefKey(ClassClass, FCurrentClass, StatusFact) == factKey) {
    unindexed = true;
    indexed = false;
  }
}

// ---- Finding and claiming columns

bool TQvdFactStorageGrd::FindColumn(int factKey, QChar letter, int& row, int& column, bool& wantIndexed,
                                    int& warning) {
  row = column = warning = 0;
  const int code = FDataMan->GetObjIntVal(FactClass, factKey, SystemCode);
  const bool system = code != 0 && code != 254;
  bool wantUnindexed = false;
  GetIndexWish(factKey, wantIndexed, wantUnindexed);
  TRRowList* rows = Rows(letter);
  if (!rows) return false;
  const int count = Count(letter), indexedCount = IndexedCount(letter);
  if (count == 0) {
    warning = 4;
    return false;
  }
  const bool anyColumn = (wantIndexed && indexedCount == 0) || (!wantIndexed && indexedCount == count);
  if (anyColumn) warning = 1;

  // System facts look in row 1 only, ordinary ones in the rows from 100 on.
  std::vector<TRRow*> candidates;
  if (system) {
    Row(letter, 1, true);
    for (TRRow& r : *rows)
      if (r.Number == 1) candidates.push_back(&r);
  } else {
    for (TRRow& r : *rows)
      if (r.Number >= FirstOrdinaryRow) candidates.push_back(&r);
  }
  int spareRow = 0, spareColumn = 0;
  for (TRRow* r : candidates)
    for (int c = 1; c <= count; ++c) {
      if (r->Columns->Cols[static_cast<size_t>(c - 1)] != 0) continue;
      if (anyColumn || Indexed(letter, c) == wantIndexed) {
        row = r->Number;
        column = c;
        return true;
      }
      if (spareColumn == 0) spareRow = r->Number, spareColumn = c;
    }

  if (system && spareColumn == 0) {
    warning = 3;
    return false;
  }
  if (spareColumn != 0 && (system || (!wantIndexed && !wantUnindexed))) {
    if (warning == 0) warning = 2;
    row = spareRow;
    column = spareColumn;
    return true;
  }
  row = std::max(rows->empty() ? 1 : rows->back().Number + 1, FirstOrdinaryRow);
  column = 1;
  if (!anyColumn)
    for (int c = 1; c <= count; ++c)
      if (Indexed(letter, c) == wantIndexed) {
        column = c;
        break;
      }
  AddRow(letter, row);
  return true;
}

bool TQvdFactStorageGrd::ClaimColumn(int factKey, QChar letter, int row, int column) {
  if (!Rows(letter) || column < 1 || column > Count(letter)) return false;
  int& slot = Row(letter, row, true)->Cols[static_cast<size_t>(column - 1)];
  if (slot != 0) return false;
  slot = factKey;
  return true;
}

bool TQvdFactStorageGrd::ReleaseColumn(int factKey) {
  if (FDataMan->GetObjIntVal(FactClass, factKey, OwningClass) != FCurrentClass) return false;
  QString text;
  FDataMan->GetObjStrVal(FactClass, factKey, Column, text);
  const int row = FDataMan->GetObjIntVal(FactClass, factKey, storage::Row);
  QChar letter;
  int number = 0;
  if (text.isEmpty() || row == 0 || !ParseColumn(text, letter, number)) return false;
  TRRowList* rows = Rows(letter);
  if (!rows || number < 1 || number > Count(letter)) return false;
  for (auto r = rows->begin(); r != rows->end(); ++r) {
    if (r->Number != row) continue;
    int& slot = r->Columns->Cols[static_cast<size_t>(number - 1)];
    if (slot != factKey) return false;
    slot = 0;
    if (r->Columns->IsEmpty()) rows->erase(r);
    return true;
  }
  return false;
}

bool TQvdFactStorageGrd::IsColumnFree(int row, const QString& column) {
  QChar letter;
  int number = 0;
  if (!ParseColumn(column, letter, number) || !IsGridLetter(letter) || number < 1 || number > Count(letter))
    return false;
  const TRColumns* r = Row(letter, row, false);
  return !r || r->Cols[static_cast<size_t>(number - 1)] == 0;
}

void TQvdFactStorageGrd::WriteStorage(int factKey, int row, QChar letter, int column) {
  FDataMan->SetObjStrVal(FactClass, factKey, storage::Table, FCurrentTable);
  FDataMan->SetObjStrVal(FactClass, factKey, RowKey, QStringLiteral("RowKey"));
  FDataMan->SetObjStrVal(FactClass, factKey, Column, letter + QString::number(column));
  FDataMan->SetObjIntVal(FactClass, factKey, storage::Row, row);
  FDataMan->SetFactStorageKind(factKey);
}

bool TQvdFactStorageGrd::AllocateColumn(int factKey, bool quiet) {
  QChar letter = GetColumnLetter(factKey);
  int row = 0, column = 0, warning = 0;
  bool wantIndexed = false;
  bool found = FindColumn(factKey, letter, row, column, wantIndexed, warning);
  if (!found && letter == QLatin1Char('t')) {
    letter = QLatin1Char('d');  // a date fact falls back to a decimal column
    found = FindColumn(factKey, letter, row, column, wantIndexed, warning);
  }
  if (warning != 0 && !quiet) ShowColumnWarning(factKey, letter, warning, wantIndexed);
  if (found) {
    ClaimColumn(factKey, letter, row, column);
    WriteStorage(factKey, row, letter, column);
  }
  return found;
}

void TQvdFactStorageGrd::ShowColumnWarning(int factKey, QChar letter, int warning, bool indexed) {
  QString name;
  FDataMan->GetObjStrVal(FactClass, factKey, FactName, name);
  const QString fact = name + QLatin1Char('(') + QString::number(factKey) + QLatin1Char(')');
  const QString asked = (indexed ? QStringLiteral("indexed ") : QStringLiteral("unindexed ")) + TypeWord(letter);
  switch (warning) {
    case 1: qvMessageDlg(41625, mtWarning, {mbOK}, nullptr, true, {ParamFact, ParamColumn}, {fact, asked}); break;
    case 2: qvMessageDlg(41626, mtWarning, {mbOK}, nullptr, true, {ParamFact, ParamColumn}, {fact, asked}); break;
    case 3:
      qvMessageDlg(41627, mtWarning, {mbOK}, nullptr, true, {ParamFact, ParamColumn}, {fact, TypeWord(letter)});
      break;
    case 4:
      qvMessageDlg(41625, mtWarning, {mbOK}, nullptr, true, {ParamFact, ParamColumn}, {fact, TypeWord(letter)});
      break;
    default: break;
  }
}

// ---- Soundex facts

bool TQvdFactStorageGrd::PlaceSoundexFact(int newFact, int textFact) {
  const QChar s = QLatin1Char('s');
  const int count = FStrCount, indexedCount = FStrIndexed;
  const bool noIndexed = indexedCount == 0, allIndexed = indexedCount == count;
  int row = FDataMan->GetObjIntVal(FactClass, textFact, storage::Row);
  QString textColumnText;
  FDataMan->GetObjStrVal(FactClass, textFact, Column, textColumnText);
  QChar textLetter;
  int textColumn = 0;
  if (!ParseColumn(textColumnText, textLetter, textColumn) || textLetter != s || textColumn < 1 ||
      textColumn > count || row < 1)
    return false;

  int newColumn = 0, spare = 0, textMovedTo = 0;
  TRColumns* cols = Row(s, row, true);
  for (int c = 1; c <= count && newColumn == 0; ++c) {
    if (cols->Cols[static_cast<size_t>(c - 1)] != 0) continue;
    const bool indexed = Indexed(s, c);
    if (indexed || noIndexed)
      newColumn = c;
    else if (spare == 0)
      spare = c;
  }
  const bool textIsNew = FDataMan->IsCreated(FactClass, textFact);
  if (newColumn == 0 && !textIsNew) {
    if (spare == 0) return false;
    qvMessageDlg(41628, mtError, {mbOK}, nullptr, true);
    newColumn = spare;
  }
  if (newColumn == 0 && spare != 0 && Indexed(s, textColumn)) {
    // The new text fact gives its indexed column to the soundex fact.
    textMovedTo = spare;
    newColumn = textColumn;
    cols->Cols[static_cast<size_t>(spare - 1)] = textFact;
  }
  if (newColumn != 0) {
    cols->Cols[static_cast<size_t>(newColumn - 1)] = newFact;
  } else {
    // Both move to a row with room for the pair; an empty row must have it, or no row ever will.
    auto pairFits = [&] {
      for (int a = 1; a <= count; ++a)
        if (noIndexed || Indexed(s, a)) {
          for (int b = 1; b <= count; ++b)
            if (b != a && (allIndexed || !Indexed(s, b))) return true;
          return false;
        }
      return false;
    }();
    const int textRow = row;
    while (newColumn == 0 && pairFits) {
      ++row;
      cols = Row(s, row, true);
      for (int c = 1; c <= count; ++c)
        if (cols->Cols[static_cast<size_t>(c - 1)] == 0 && (noIndexed || Indexed(s, c))) {
          newColumn = c;
          break;
        }
      if (newColumn == 0) continue;
      for (int c = 1; c <= count; ++c)
        if (c != newColumn && cols->Cols[static_cast<size_t>(c - 1)] == 0 && (allIndexed || !Indexed(s, c))) {
          textMovedTo = c;
          break;
        }
      if (textMovedTo == 0) {
        newColumn = 0;
        continue;
      }
      cols->Cols[static_cast<size_t>(newColumn - 1)] = newFact;
      if (TRColumns* old = Row(s, textRow, false)) {
        if (old->Cols[static_cast<size_t>(textColumn - 1)] == textFact) old->Cols[static_cast<size_t>(textColumn - 1)] = 0;
        if (old->IsEmpty())
          std::erase_if(FStrRows, [textRow](const TRRow& r) { return r.Number == textRow; });
      }
      cols = Row(s, row, false);
      cols->Cols[static_cast<size_t>(textMovedTo - 1)] = textFact;
    }
  }
  if (noIndexed) qvMessageDlg(41628, mtError, {mbOK}, nullptr, true);
  if (newColumn != 0) WriteStorage(newFact, row, s, newColumn);
  if (textMovedTo != 0) WriteStorage(textFact, row, s, textMovedTo);
  return newColumn != 0;
}
