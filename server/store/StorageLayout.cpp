// The local storage tables of fact-based classes and where the starter
// classes keep their facts in them.
//
// Each standard table has integer (I), string (S), decimal (D) and date (T)
// columns numbered from 1; some carry an index of their own, and the column
// look-ups report exactly those as indexed. Row 1 holds the facts with system
// roles (the name fact in S1 and so on), ordinary facts go to rows from 100.
// Blob facts (Memo, Image, Reference Subset) live in the "_Bin" companion,
// one row per fact key, in column b1.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "server/handlers/Handlers.h"

namespace corvex {

namespace {

struct Letter {
  char Name;                 // the column letter
  const char* SqlType;
  int Count;                 // columns 1..Count
  std::vector<int> Indexed;  // the numbers that carry an index
};

struct LocalTable {
  const char* Name;
  const char* BinName;
  std::vector<Letter> Letters;
};

// The admin-static table has no date columns: a date fact of such a class is
// kept in a decimal column.
const LocalTable kTables[] = {
    {"UDOC_Val", "UDOC_Bin",
     {{'I', "INTEGER", 12, {1, 2, 6, 7}},
      {'S', "VARCHAR(255)", 20, {1, 6, 7, 8}},
      {'D', "DECIMAL(18,6)", 8, {1, 2}},
      {'T', "DATETIME", 4, {1}}}},
    {"UDOCDynamic_Val", "UDOCDynamic_Bin",
     {{'I', "INTEGER", 20, {1, 2, 6, 7, 8}},
      {'S', "VARCHAR(255)", 100, {1, 6, 7, 8, 9, 10}},
      {'D', "DECIMAL(18,6)", 20, {1, 2}},
      {'T', "DATETIME", 10, {1, 2}}}},
    {"UDOCADMIN_Val", "UDOCADMIN_Bin",
     {{'I', "INTEGER", 8, {1, 2}}, {'S', "VARCHAR(255)", 12, {1, 6}}, {'D', "DECIMAL(18,6)", 6, {1, 2}}}},
};

std::string ColumnName(char letter, int number) { return std::string(1, letter) + std::to_string(number); }

void CreateSchema(Store& db) {
  for (const LocalTable& t : kTables) {
    std::string sql = std::string("CREATE TABLE ") + t.Name + "(ObjKey INTEGER NOT NULL, RowKey INTEGER NOT NULL";
    for (const Letter& l : t.Letters)
      for (int n = 1; n <= l.Count; ++n) sql += ", " + ColumnName(l.Name, n) + " " + l.SqlType;
    sql += ", PRIMARY KEY(ObjKey, RowKey));\n";
    for (const Letter& l : t.Letters)
      for (int n : l.Indexed) {
        const std::string column = ColumnName(l.Name, n);
        sql += std::string("CREATE INDEX ") + t.Name + "_" + column + " ON " + t.Name + "(" + column + ");\n";
      }
    sql += std::string("CREATE TABLE ") + t.BinName +
           "(FactKey INTEGER NOT NULL, ObjKey INTEGER NOT NULL, b1 BLOB, PRIMARY KEY(FactKey, ObjKey));\n";
    db.Exec(sql.c_str());
  }
}

// The standard table of a class by its usage: admin static, static, or any other.
const LocalTable& TableOf(int32_t usage) {
  if (usage & 512) return kTables[2];
  if (usage & 16) return kTables[0];
  return kTables[1];
}

const Letter* FindLetter(const LocalTable& t, char name) {
  for (const Letter& l : t.Letters)
    if (l.Name == name) return &l;
  return nullptr;
}

// Column letter of a fact type: Boolean, Integer, Reference i; Text s; Decimal
// to Duration d; DateTime t; blob types b; anything else none.
char LetterOf(int32_t type) {
  switch (type) {
    case 1: case 2: case 11: return 'i';
    case 3: return 's';
    case 6: case 7: case 8: case 10: return 'd';
    case 9: return 't';
    case 4: case 5: case 14: return 'b';
    default: return 0;
  }
}

// The class attributes naming facts with a system role, with their standard column and row.
struct SystemColumn {
  int32_t ClassAttr;
  const char* Column;
  int32_t Row;
};
const SystemColumn kSystemColumns[] = {
    {10014, "s1", 1}, {10009, "d1", 1}, {10010, "d2", 1}, {10011, "i3", 1}, {10008, "i5", 1},
    {10016, "s3", 1}, {10012, "i1", 1}, {10013, "i2", 1}, {10015, "s2", 1}, {10052, "s4", 1},
    {10053, "s5", 1}, {10051, "d3", 1}, {10050, "i4", 1},
};

void Seed(Store& db, const InitSettings&) {
  for (const LocalTable& t : kTables)
    for (const char* name : {t.Name, t.BinName})
      db.Sql("INSERT INTO storage_tables(name, local) VALUES(?, 1)").With(name).Run();

  ObjectStore store(db);
  const double stamp = NowAsDateTime();
  std::map<int32_t, const LocalTable*> tableOfClass;
  std::map<int32_t, std::map<int32_t, std::string>> systemColumns;  // class -> fact -> column
  for (const StoredObject& c : store.LoadClass(1)) {
    if (!(c.Int(10017) & 1) || (c.Int(10017) & 256)) continue;  // fact-based, not external
    const LocalTable& t = TableOf(c.Int(10017));
    tableOfClass[c.Key] = &t;
    ObjectChange change{1, c.Key, {}, {}, std::nullopt};
    change.Values[10032] = std::string(t.Name);
    change.Values[10004] = std::string("ObjKey");
    // Column counts and how many of them are indexed: I, S, D, T.
    const int32_t totals[] = {10042, 10043, 10044, 10059}, indexed[] = {10045, 10046, 10047, 10058};
    const char letters[] = {'I', 'S', 'D', 'T'};
    for (int i = 0; i < 4; ++i) {
      const Letter* l = FindLetter(t, letters[i]);
      change.Values[totals[i]] = int64_t{l ? l->Count : 0};
      change.Values[indexed[i]] = int64_t{l ? static_cast<int64_t>(l->Indexed.size()) : 0};
    }
    store.Save(change, stamp);
    for (const SystemColumn& s : kSystemColumns) {
      const int32_t fact = c.Int(s.ClassAttr);
      if (fact > 0 && fact != NullInt && !systemColumns[c.Key].contains(fact)) systemColumns[c.Key][fact] = s.Column;
    }
  }

  // Ordinary facts fill the unindexed columns of row 100, letter by letter.
  std::map<std::pair<int32_t, char>, int> nextColumn;
  for (const StoredObject& f : store.LoadClass(2)) {
    const int32_t owner = f.Int(20014);
    auto table = tableOfClass.find(owner);
    if (table == tableOfClass.end() || !f.Text(20021).empty()) continue;
    const LocalTable& t = *table->second;
    const char letter = LetterOf(f.Int(20003));
    ObjectChange change{2, f.Key, {}, {}, std::nullopt};
    auto system = systemColumns[owner].find(f.Key);
    if (letter == 'b') {
      change.Values = {{20018, std::string(t.BinName)}, {20019, std::string("FactKey")},
                       {20020, int64_t{f.Key}}, {20021, std::string("b1")}};
    } else if (system != systemColumns[owner].end()) {
      change.Values = {{20018, std::string(t.Name)}, {20019, std::string("RowKey")}, {20020, int64_t{1}},
                       {20021, system->second}};
    } else if (const Letter* l = letter ? FindLetter(t, static_cast<char>(letter - 'a' + 'A')) : nullptr) {
      int& n = nextColumn[{owner, letter}];
      if (n == 0) n = 1;
      while (std::find(l->Indexed.begin(), l->Indexed.end(), n) != l->Indexed.end()) ++n;
      if (n > l->Count) continue;
      change.Values = {{20018, std::string(t.Name)}, {20019, std::string("RowKey")}, {20020, int64_t{100}},
                       {20021, std::string(1, letter) + std::to_string(n++)}};
    } else {
      continue;
    }
    change.Values[20038] = int64_t{letter == 't' ? 5 : 0};
    store.Save(change, stamp);
  }
}

}  // namespace

// Listed after the class and kind families, so that their starter classes and facts exist.
const ServerFamily StorageLayoutFamily{"StorageLayout", nullptr, CreateSchema, Seed};

}  // namespace corvex
