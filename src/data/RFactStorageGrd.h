#pragma once
// The picture of the storage columns of one fact-based class: per column
// letter (integer i, string s, decimal d, date t) the rows of the class's
// table that are in use and which fact occupies which column of each. Row 1
// holds the facts with system roles, ordinary facts go to rows from 100. The
// data manager owns the one grid; it finds free columns of the right type and
// indexing, claims and releases them, and places soundex facts beside their
// text facts. Everything it writes goes into the fact definitions.
#include <QChar>
#include <QString>
#include <memory>
#include <vector>

#include "platform/rtl/RtlClass.h"

class TRDataMan;

// Attributes of fact definitions (class 2) and class definitions (class 1) that storage reads and writes.
namespace storage {
enum FactAttr : int {
  FactName = 20001, FactType = 20003, InitialState = 20004, Derivation = 20005, RefClass = 20010,
  OwningClass = 20014, Usage = 20015, Table = 20018, RowKey = 20019, Row = 20020, Column = 20021,
  ExternalAccess = 20023, ExternalUpdate = 20024, SystemCode = 20033, ColumnDataType = 20038
};
enum ClassAttr : int {
  ClassNameAttr = 10001, PrimaryKeyCol = 10004, ClassUsage = 10017, DefaultSearch = 10023, LocalKeyColumn = 10029,
  StatusFact = 10031, TableName = 10032, RemoteTableName = 10033, ObjKeyColumn = 10034, IntCount = 10042,
  StrCount = 10043, DecCount = 10044, IntIndexed = 10045, StrIndexed = 10046, DecIndexed = 10047,
  DefaultTableUsed = 10048, DateIndexed = 10058, DateCount = 10059
};
// Derivations.
enum : int { dvDerived = 4, dvLookup = 5, dvIndicator = 7 };
}  // namespace storage

// The facts of one row: one slot per column of its letter, 0 when free.
class TRColumns : public TObject {
  RTL_CLASS(TRColumns)
 public:
  explicit TRColumns(int count) : Cols(static_cast<size_t>(count > 0 ? count : 0), 0) {}
  bool IsEmpty() const;
  std::vector<int> Cols;  // slot n - 1 holds the fact in column n
};

class TQvdFactStorageGrd : public TObject {
  RTL_CLASS(TQvdFactStorageGrd)
 public:
  explicit TQvdFactStorageGrd(TRDataMan* dataMan) : FDataMan(dataMan) {}

  // Nothing happens for the class and table already loaded unless forced or FReload is set.
  void LoadClass(int classKey, bool force);
  // Finds and claims a column for an ordinary fact and writes its storage attributes.
  bool AllocateColumn(int factKey, bool quiet);
  bool FindColumn(int factKey, QChar letter, int& row, int& column, bool& wantIndexed, int& warning);
  // False for a column outside 1..count or a slot already taken; the row is created when missing.
  bool ClaimColumn(int factKey, QChar letter, int row, int column);
  bool PlaceSoundexFact(int newFact, int textFact);
  // Position of the new row in its letter's list.
  int AddRow(QChar letter, int row);
  bool ReleaseColumn(int factKey);
  bool IsColumnFree(int row, const QString& column);
  // i, s, d, t, b (blob) or x (no storage), by the fact's data type.
  QChar GetColumnLetter(int factKey);
  void GetIndexWish(int factKey, bool& indexed, bool& unindexed);
  void ShowColumnWarning(int factKey, QChar letter, int warning, bool indexed);

  int CurrentClass() const { return FCurrentClass; }
  const QString& CurrentTable() const { return FCurrentTable; }
  // The fact in a slot; 0 for a free slot, a missing row or a column outside the letter's count.
  int FactAt(QChar letter, int row, int column) const;
  // Row numbers of a letter in ascending order.
  std::vector<int> RowNumbers(QChar letter) const;

  // Splits "s12" into its letter and number; false unless a letter and a number follow each other.
  static bool ParseColumn(const QString& column, QChar& letter, int& number);

  bool FReload = false;

 private:
  struct TRRow {
    int Number;
    std::unique_ptr<TRColumns> Columns;
  };
  using TRRowList = std::vector<TRRow>;

  TRRowList* Rows(QChar letter);
  const TRRowList* Rows(QChar letter) const;
  int Count(QChar letter) const;
  int IndexedCount(QChar letter) const;
  // The row's columns; null when missing (created when create is set).
  TRColumns* Row(QChar letter, int row, bool create);
  bool Indexed(QChar letter, int column);
  void WriteStorage(int factKey, int row, QChar letter, int column);

  TRDataMan* FDataMan;  // not owned
  int FCurrentClass = 0;
  QString FCurrentTable;
  TRRowList FIntRows, FStrRows, FDecRows, FDateRows;
  int FIntCount = 0, FStrCount = 0, FDecCount = 0, FDateCount = 0;
  int FIntIndexed = 0, FStrIndexed = 0, FDecIndexed = 0, FDateIndexed = 0;
};
