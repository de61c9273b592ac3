// Storage look-ups: the tables of the store that the class and fact tools may
// see, their columns and the values of a column, and the attribute types of
// text facts.
//
// Only the tables of the catalogue (storage_tables) are ever named in SQL;
// table and column names are checked against the catalogue and the table's own
// column list before they are quoted into a statement, and every value
// (filters included) is bound.
#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <set>

#include "server/handlers/Handlers.h"
#include "server/net/ServerMessages.h"

namespace corvex {

namespace {

// A statement built at run time: prepared for this call only, then finalized.
class OneShot {
 public:
  OneShot(Store& db, const std::string& sql) : FDb(db.Handle()) {
    if (sqlite3_prepare_v2(FDb, sql.c_str(), -1, &FSt, nullptr) != SQLITE_OK) throw StoreError(sqlite3_errmsg(FDb));
    FQuery.emplace(FDb, FSt);
  }
  ~OneShot() {
    FQuery.reset();
    sqlite3_finalize(FSt);
  }
  OneShot(const OneShot&) = delete;
  OneShot& operator=(const OneShot&) = delete;
  Query& operator*() { return *FQuery; }
  Query* operator->() { return &*FQuery; }

 private:
  sqlite3* FDb;
  sqlite3_stmt* FSt = nullptr;
  std::optional<Query> FQuery;
};

std::string QuoteIdentifier(const std::string& name) {
  std::string out = "\"";
  for (char c : name) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + '"';
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The catalogue's own spelling of a table name (matched without regard to case).
std::optional<std::string> CatalogueTable(Store& db, const std::string& name) {
  Query q = db.Sql("SELECT name FROM storage_tables WHERE name = ? COLLATE NOCASE");
  q.With(name);
  if (q.Next()) return q.Text(0);
  return std::nullopt;
}

struct Column {
  std::string Name;
  std::string DeclaredType;
};

std::vector<Column> ColumnsOf(Store& db, const std::string& table) {
  std::vector<Column> out;
  Query q = db.Sql("SELECT name, type FROM pragma_table_info(?) ORDER BY cid");
  q.With(table);
  while (q.Next()) out.push_back({q.Text(0), q.Text(1)});
  return out;
}

const Column* FindColumn(const std::vector<Column>& columns, const std::string& name) {
  std::string wanted = Upper(name);
  for (const Column& c : columns)
    if (Upper(c.Name) == wanted) return &c;
  return nullptr;
}

// Data type codes of the storage pages: 1 Integer, 2 Decimal, 3 String, 4 Binary, 5 Date; and the size of a string.
void TypeOf(const std::string& declared, int32_t& type, int32_t& size) {
  std::string t = Upper(declared);
  size = 0;
  if (t.find("DATE") != std::string::npos || t.find("TIME") != std::string::npos) {
    type = 5;
  } else if (t.find("INT") != std::string::npos) {
    type = 1;
  } else if (t.find("CHAR") != std::string::npos || t.find("TEXT") != std::string::npos ||
             t.find("CLOB") != std::string::npos) {
    type = 3;
    size_t open = t.find('(');
    if (open != std::string::npos) size = std::atoi(t.c_str() + open + 1);
  } else if (t.find("BLOB") != std::string::npos || t.empty()) {
    type = 4;
  } else if (t.find("REAL") != std::string::npos || t.find("FLOA") != std::string::npos ||
             t.find("DOUB") != std::string::npos || t.find("DEC") != std::string::npos ||
             t.find("NUM") != std::string::npos) {
    type = 2;
  } else {
    type = 0;  // "Error": a type the storage pages do not know
  }
}

bool IsNullText(const std::string& s) { return s.empty() || s == "RES_NULL"; }

// The client sends a filter as an SQL literal: enclosed in single quotes with
// inner quotes doubled. The literal is turned back into the plain text, which
// is bound as a LIKE pattern.
std::string FilterText(const std::string& sent) {
  if (sent.size() < 2 || sent.front() != '\'' || sent.back() != '\'') return sent;
  std::string out;
  for (size_t i = 1; i + 1 < sent.size(); ++i) {
    out += sent[i];
    if (sent[i] == '\'' && i + 2 < sent.size() && sent[i + 1] == '\'') ++i;
  }
  return out;
}

constexpr int kMaxColumnValues = 10000;

void CreateSchema(Store& db) {
  db.Exec(R"sql(
    CREATE TABLE storage_tables(name TEXT PRIMARY KEY COLLATE NOCASE, local INTEGER NOT NULL);
    CREATE TABLE attribute_types(code INTEGER PRIMARY KEY, name TEXT NOT NULL);
    -- The types a column of a class's remote table allows; a column without rows allows every type.
    CREATE TABLE attribute_type_columns(class_key INTEGER NOT NULL, column_name TEXT NOT NULL COLLATE NOCASE,
      code INTEGER NOT NULL REFERENCES attribute_types(code), PRIMARY KEY(class_key, column_name, code));
    -- Tables of a remote database, as classes stored remotely see them.
    CREATE TABLE ENTITY_MAPPING(
      ENTITY_NAME VARCHAR(40) PRIMARY KEY, ENTITY_TABLE_NAME VARCHAR(40) NOT NULL, DESCRIPTION VARCHAR(80));
    CREATE TABLE CONTACT(
      CONTACT_ID INTEGER PRIMARY KEY, NAME VARCHAR(60) NOT NULL, EMAIL VARCHAR(80), PHONE VARCHAR(30),
      CREDIT_LIMIT DECIMAL(12,2), PHOTO BLOB, CREATED DATETIME);
    CREATE TABLE ACCOUNT(
      ACCOUNT_ID INTEGER PRIMARY KEY, ACCOUNT_NAME VARCHAR(60) NOT NULL, CONTACT_ID INTEGER,
      OPENED DATETIME, NOTES TEXT);
  )sql");
}

void Seed(Store& db, const InitSettings&) {
  for (const char* t : {"ENTITY_MAPPING", "CONTACT", "ACCOUNT"})
    db.Sql("INSERT INTO storage_tables(name, local) VALUES(?, 0)").With(t).Run();
  const std::pair<int, const char*> types[] = {{1, "Free Text"}, {2, "Upper Case"}, {3, "Lower Case"},
                                               {4, "E-mail Address"}, {5, "Web Address"}, {6, "Telephone Number"}};
  for (const auto& [code, name] : types)
    db.Sql("INSERT INTO attribute_types(code, name) VALUES(?, ?)").With(code, name).Run();
  // The Customer class (500) keeps its e-mail address and telephone number in the remote CONTACT table.
  const std::tuple<int, const char*, int> columnTypes[] = {{500, "EMAIL", 4}, {500, "PHONE", 6}, {500, "PHONE", 1}};
  for (const auto& [cls, column, code] : columnTypes)
    db.Sql("INSERT INTO attribute_type_columns(class_key, column_name, code) VALUES(?, ?, ?)")
        .With(cls, column, code)
        .Run();
  db.Exec(R"sql(
    INSERT INTO ENTITY_MAPPING VALUES('Contact', 'CONTACT', 'People the business deals with'),
                                     ('Account', 'ACCOUNT', 'Customer accounts');
    INSERT INTO CONTACT(CONTACT_ID, NAME, EMAIL, PHONE, CREDIT_LIMIT, CREATED) VALUES
      (101, 'Ann Smith', 'ann.smith@example.com', '555-0101', 2500.0, 45000.5),
      (102, 'Sean O''Brien', 'sean.obrien@example.com', '555-0102', 1000.0, 45010.25),
      (103, 'O''Brien', NULL, '555-0103', NULL, 45020.0),
      (104, 'Bob Jones', 'bob.jones@example.com', NULL, 750.0, 45030.0);
    INSERT INTO ACCOUNT(ACCOUNT_ID, ACCOUNT_NAME, CONTACT_ID, OPENED) VALUES
      (9001, 'Smith Household', 101, 45001.0), (9002, 'O''Brien Trading', 102, 45011.0);
  )sql");
}

int GetTableNames(CallContext& c) {
  if (!c.CheckSession(c.Int(1))) return 1;
  std::vector<std::string> names;
  Query q = c.Db.Sql("SELECT name FROM storage_tables WHERE local = ? ORDER BY name");
  q.With(c.Int(2) != 0 ? 1 : 0);
  while (q.Next()) names.push_back(q.Text(0));
  c.SetInt(3, static_cast<int32_t>(names.size()));
  c.SetTexts(4, names);
  return 0;
}

// Upper-case names of the columns that lead an index of the table, the
// integer primary key (the row id) among them.
std::set<std::string> IndexedColumns(Store& db, const std::string& table) {
  std::set<std::string> out;
  Query pk = db.Sql("SELECT name, type FROM pragma_table_info(?) WHERE pk = 1 AND "
                    "(SELECT COUNT(*) FROM pragma_table_info(?) WHERE pk > 0) = 1");
  pk.With(table, table);
  while (pk.Next())
    if (Upper(pk.Text(1)) == "INTEGER") out.insert(Upper(pk.Text(0)));
  Query q = db.Sql("SELECT ii.name FROM pragma_index_list(?) AS il, pragma_index_info(il.name) AS ii "
                   "WHERE ii.seqno = 0");
  q.With(table);
  while (q.Next()) out.insert(Upper(q.Text(0)));
  return out;
}

int GetColumnNames(CallContext& c) {
  if (!c.CheckSession(c.Int(1))) return 1;
  std::optional<std::string> table = CatalogueTable(c.Db, c.Text(2));
  if (!table) return c.Fail(msg::Text(msg::NotStorageTable, {{"Name", c.Text(2)}}));
  const std::set<std::string> indexed = IndexedColumns(c.Db, *table);
  std::vector<std::string> names;
  std::vector<int32_t> indexedFlags, types, sizes;
  for (const Column& col : ColumnsOf(c.Db, *table)) {
    int32_t type = 0, size = 0;
    TypeOf(col.DeclaredType, type, size);
    names.push_back(col.Name);
    indexedFlags.push_back(indexed.contains(Upper(col.Name)) ? 1 : 0);
    types.push_back(type);
    sizes.push_back(size);
  }
  c.SetInt(3, static_cast<int32_t>(names.size()));
  c.SetTexts(4, names);
  c.SetInts(5, indexedFlags);
  c.SetInts(6, types);
  c.SetInts(7, sizes);
  return 0;
}

int GetColumnValues(CallContext& c) {
  if (!c.CheckSession(c.Int(1))) return 1;
  std::optional<std::string> table = CatalogueTable(c.Db, c.Text(2));
  if (!table) return c.Fail(msg::Text(msg::NotStorageTable, {{"Name", c.Text(2)}}));
  std::vector<Column> columns = ColumnsOf(c.Db, *table);
  const Column* valueCol = FindColumn(columns, c.Text(3));
  const Column* textCol = FindColumn(columns, c.Text(4));
  if (!valueCol) return c.Fail(msg::Text(msg::NoSuchColumn, {{"Name", *table}, {"Text", c.Text(3)}}));
  if (!textCol) return c.Fail(msg::Text(msg::NoSuchColumn, {{"Name", *table}, {"Text", c.Text(4)}}));
  const Column* filterCol = nullptr;
  bool filtered = !IsNullText(c.Text(5)) && !IsNullText(c.Text(6));
  if (filtered) {
    filterCol = FindColumn(columns, c.Text(5));
    if (!filterCol) return c.Fail(msg::Text(msg::NoSuchColumn, {{"Name", *table}, {"Text", c.Text(5)}}));
  }
  std::string sql = "SELECT " + QuoteIdentifier(valueCol->Name) + ", " + QuoteIdentifier(textCol->Name) + " FROM " +
                    QuoteIdentifier(*table);
  if (filtered) sql += " WHERE " + QuoteIdentifier(filterCol->Name) + " LIKE ?";
  sql += " ORDER BY 1 LIMIT " + std::to_string(kMaxColumnValues);
  OneShot q(c.Db, sql);
  if (filtered) q->Bind(1, FilterText(c.Text(6)));
  std::vector<std::string> values, texts;
  while (q->Next()) {
    values.push_back(q->Text(0));
    texts.push_back(q->Text(1));
  }
  c.SetInt(7, static_cast<int32_t>(values.size()));
  c.SetTexts(8, values);
  c.SetTexts(9, texts);
  return 0;
}

// The types of a text fact in a column of the class's remote table: those
// listed for the column, or every type for a column without a list (and for a
// fact kept locally, which names no column).
int GetAttributeTypes(CallContext& c) {
  if (!c.CheckSession(c.Int(1))) return 1;
  std::vector<int32_t> codes;
  std::vector<std::string> names;
  const std::string column = IsNullText(c.Text(3)) ? std::string() : c.Text(3);
  auto read = [&](Query q) {
    while (q.Next()) {
      codes.push_back(static_cast<int32_t>(q.Int(0)));
      names.push_back(q.Text(1));
    }
  };
  if (!column.empty()) {
    Query q = c.Db.Sql("SELECT t.code, t.name FROM attribute_type_columns AS k JOIN attribute_types AS t "
                       "ON t.code = k.code WHERE k.class_key = ? AND k.column_name = ? ORDER BY t.code");
    q.With(c.Int(2), column);
    read(std::move(q));
  }
  if (codes.empty()) read(c.Db.Sql("SELECT code, name FROM attribute_types ORDER BY code"));
  c.SetInt(4, static_cast<int32_t>(codes.size()));
  c.SetInts(5, codes);
  c.SetTexts(6, names);
  return 0;
}

void Register(HandlerRegistry& r) {
  r.Add("KVO_GetTableNames", GetTableNames);
  r.Add("KVO_GetColumnNames", GetColumnNames);
  r.Add("KVO_GetColumnValues", GetColumnValues);
  r.Add("KVO_GetAttributeTypes", GetAttributeTypes);
}

}  // namespace

const ServerFamily StorageHandlers{"Storage", Register, CreateSchema, Seed};

}  // namespace corvex
