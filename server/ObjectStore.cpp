#include "server/ObjectStore.h"

#include <algorithm>
#include <cstdlib>

namespace corvex {

int32_t AsInt(const StoredValue& v) {
  if (const auto* i = std::get_if<int64_t>(&v)) return static_cast<int32_t>(*i);
  if (const auto* d = std::get_if<double>(&v)) return IsNullReal(*d) ? NullInt : static_cast<int32_t>(*d);
  if (const auto* s = std::get_if<std::string>(&v)) {
    if (s->empty()) return NullInt;
    char* end = nullptr;
    long long n = std::strtoll(s->c_str(), &end, 10);
    if (*end || n < INT32_MIN || n > INT32_MAX) return NullInt;
    return static_cast<int32_t>(n);
  }
  return NullInt;
}

double AsReal(const StoredValue& v) {
  if (const auto* d = std::get_if<double>(&v)) return *d;
  if (const auto* i = std::get_if<int64_t>(&v)) return static_cast<double>(*i);
  if (const auto* s = std::get_if<std::string>(&v)) {
    char* end = nullptr;
    double d = std::strtod(s->c_str(), &end);
    if (!s->empty() && !*end) return d;
  }
  return NullReal();
}

std::string AsText(const StoredValue& v) {
  if (const auto* s = std::get_if<std::string>(&v)) return *s;
  if (const auto* i = std::get_if<int64_t>(&v)) return std::to_string(*i);
  if (const auto* d = std::get_if<double>(&v)) {
    if (IsNullReal(*d)) return {};
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", *d);
    return buf;
  }
  return {};
}

const StoredValue& StoredObject::Value(int32_t attr) const {
  static const StoredValue none;
  auto it = Values.find(attr);
  return it == Values.end() ? none : it->second;
}

void BindValue(Query& q, int index, const StoredValue& v) {
  if (const auto* i = std::get_if<int64_t>(&v))
    q.Bind(index, *i);
  else if (const auto* d = std::get_if<double>(&v))
    q.Bind(index, *d);
  else if (const auto* s = std::get_if<std::string>(&v))
    q.Bind(index, *s);
  else
    q.BindNull(index);
}

StoredValue ColumnValue(sqlite3_stmt* st, int col) {
  switch (sqlite3_column_type(st, col)) {
    case SQLITE_INTEGER: return static_cast<int64_t>(sqlite3_column_int64(st, col));
    case SQLITE_FLOAT: return sqlite3_column_double(st, col);
    case SQLITE_TEXT: {
      const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
      return std::string(p, sqlite3_column_bytes(st, col));
    }
    default: return std::monostate{};
  }
}

void ObjectStore::CreateSchema(Store& db) {
  db.Exec(R"sql(
    CREATE TABLE objects(
      class_key INTEGER NOT NULL, object_key INTEGER NOT NULL,
      last_update REAL NOT NULL, obsolete_date REAL,
      PRIMARY KEY(class_key, object_key)) WITHOUT ROWID;
    CREATE TABLE object_values(
      class_key INTEGER NOT NULL, object_key INTEGER NOT NULL, attr INTEGER NOT NULL, value,
      PRIMARY KEY(class_key, object_key, attr),
      FOREIGN KEY(class_key, object_key) REFERENCES objects(class_key, object_key) ON DELETE CASCADE) WITHOUT ROWID;
    CREATE INDEX object_values_by_value ON object_values(attr, value);
    CREATE TABLE child_values(
      class_key INTEGER NOT NULL, object_key INTEGER NOT NULL, child_set INTEGER NOT NULL,
      row_no INTEGER NOT NULL, attr INTEGER NOT NULL, value,
      PRIMARY KEY(class_key, object_key, child_set, row_no, attr),
      FOREIGN KEY(class_key, object_key) REFERENCES objects(class_key, object_key) ON DELETE CASCADE) WITHOUT ROWID;
    CREATE INDEX child_values_by_value ON child_values(attr, value);
    CREATE TABLE class_stamps(class_key INTEGER PRIMARY KEY, last_update REAL NOT NULL);
  )sql");
}

void ObjectStore::LoadValues(StoredObject& o, bool withChildren) {
  Query v = FDb.Sql("SELECT attr, value FROM object_values WHERE class_key = ? AND object_key = ?");
  v.With(o.ClassKey, o.Key);
  while (v.Next()) o.Values[static_cast<int32_t>(v.Int(0))] = ColumnValue(v.Statement(), 1);
  if (!withChildren) return;
  Query c = FDb.Sql("SELECT child_set, row_no, attr, value FROM child_values WHERE class_key = ? AND object_key = ? "
                    "ORDER BY child_set, row_no");
  c.With(o.ClassKey, o.Key);
  while (c.Next()) {
    auto& rows = o.Children[static_cast<int32_t>(c.Int(0))];
    size_t row = static_cast<size_t>(c.Int(1));
    if (rows.size() <= row) rows.resize(row + 1);
    rows[row].Values[static_cast<int32_t>(c.Int(2))] = ColumnValue(c.Statement(), 3);
  }
}

std::optional<StoredObject> ObjectStore::Load(int32_t classKey, int32_t key, bool withChildren) {
  Query q = FDb.Sql("SELECT last_update, obsolete_date FROM objects WHERE class_key = ? AND object_key = ?");
  q.With(classKey, key);
  if (!q.Next()) return std::nullopt;
  StoredObject o;
  o.ClassKey = classKey;
  o.Key = key;
  o.LastUpdate = q.Real(0);
  if (!q.IsNull(1)) o.ObsoleteDate = q.Real(1);
  LoadValues(o, withChildren);
  return o;
}

std::vector<StoredObject> ObjectStore::LoadClass(int32_t classKey, bool withChildren,
                                                 const std::vector<int32_t>* onlyAttrs) {
  std::vector<StoredObject> out;
  std::unordered_map<int32_t, size_t> index;
  {
    Query q = FDb.Sql("SELECT object_key, last_update, obsolete_date FROM objects WHERE class_key = ? "
                      "ORDER BY object_key");
    q.With(classKey);
    while (q.Next()) {
      StoredObject& o = out.emplace_back();
      o.ClassKey = classKey;
      o.Key = static_cast<int32_t>(q.Int(0));
      o.LastUpdate = q.Real(1);
      if (!q.IsNull(2)) o.ObsoleteDate = q.Real(2);
      index.emplace(o.Key, out.size() - 1);
    }
  }
  Query v = FDb.Sql("SELECT object_key, attr, value FROM object_values WHERE class_key = ?");
  v.With(classKey);
  while (v.Next()) {
    const auto attr = static_cast<int32_t>(v.Int(1));
    if (onlyAttrs && !std::binary_search(onlyAttrs->begin(), onlyAttrs->end(), attr)) continue;
    auto it = index.find(static_cast<int32_t>(v.Int(0)));
    if (it != index.end()) out[it->second].Values.emplace(attr, ColumnValue(v.Statement(), 2));
  }
  if (withChildren) {
    Query c = FDb.Sql("SELECT object_key, child_set, row_no, attr, value FROM child_values WHERE class_key = ? "
                      "ORDER BY object_key, child_set, row_no");
    c.With(classKey);
    while (c.Next()) {
      auto it = index.find(static_cast<int32_t>(c.Int(0)));
      if (it == index.end()) continue;
      auto& rows = out[it->second].Children[static_cast<int32_t>(c.Int(1))];
      size_t row = static_cast<size_t>(c.Int(2));
      if (rows.size() <= row) rows.resize(row + 1);
      rows[row].Values[static_cast<int32_t>(c.Int(3))] = ColumnValue(c.Statement(), 4);
    }
  }
  return out;
}

std::vector<StoredObject> ObjectStore::LoadWhere(int32_t classKey, int32_t attr, const StoredValue& value,
                                                 bool withChildren) {
  std::vector<int32_t> keys;
  {
    Query q = FDb.Sql("SELECT object_key FROM object_values WHERE attr = ? AND value = ? AND class_key = ? "
                      "ORDER BY object_key");
    q.Bind(1, attr);
    BindValue(q, 2, value);
    q.Bind(3, classKey);
    while (q.Next()) keys.push_back(static_cast<int32_t>(q.Int(0)));
  }
  std::vector<StoredObject> out;
  for (int32_t key : keys)
    if (auto o = Load(classKey, key, withChildren)) out.push_back(std::move(*o));
  return out;
}

bool ObjectStore::Exists(int32_t classKey, int32_t key) {
  Query q = FDb.Sql("SELECT 1 FROM objects WHERE class_key = ? AND object_key = ?");
  q.With(classKey, key);
  return q.Next();
}

int64_t ObjectStore::Count(int32_t classKey, bool includeObsolete) {
  Query q = includeObsolete
                ? FDb.Sql("SELECT count(*) FROM objects WHERE class_key = ?")
                : FDb.Sql("SELECT count(*) FROM objects WHERE class_key = ? AND obsolete_date IS NULL");
  q.With(classKey);
  return q.Next() ? q.Int(0) : 0;
}

int32_t ObjectStore::MaxKey(int32_t classKey) {
  Query q = FDb.Sql("SELECT max(object_key) FROM objects WHERE class_key = ?");
  q.With(classKey);
  return q.Next() && !q.IsNull(0) ? static_cast<int32_t>(q.Int(0)) : 0;
}

std::optional<int32_t> ObjectStore::FindByIdentity(int32_t classKey,
                                                   const std::vector<std::pair<int32_t, StoredValue>>& idents) {
  if (idents.empty()) return std::nullopt;
  // Candidates by the first attribute, then the rest compared in memory.
  for (const StoredObject& o : LoadWhere(classKey, idents.front().first, idents.front().second)) {
    bool all = true;
    for (size_t i = 1; i < idents.size() && all; ++i)
      all = AsText(o.Value(idents[i].first)) == AsText(idents[i].second);
    if (all) return o.Key;
  }
  return std::nullopt;
}

void ObjectStore::Save(const ObjectChange& change, double stamp) {
  const int32_t cls = change.ClassKey, key = change.Key;
  FDb.Sql("INSERT INTO objects(class_key, object_key, last_update) VALUES(?, ?, ?) "
          "ON CONFLICT(class_key, object_key) DO UPDATE SET last_update = excluded.last_update")
      .With(cls, key, stamp)
      .Run();
  if (change.Obsolete) {
    if (*change.Obsolete)
      FDb.Sql("UPDATE objects SET obsolete_date = ? WHERE class_key = ? AND object_key = ? AND obsolete_date IS NULL")
          .With(stamp, cls, key)
          .Run();
    else
      FDb.Sql("UPDATE objects SET obsolete_date = NULL WHERE class_key = ? AND object_key = ?").With(cls, key).Run();
  }
  for (const auto& [attr, value] : change.Values) {
    Query q = FDb.Sql("INSERT OR REPLACE INTO object_values(class_key, object_key, attr, value) VALUES(?, ?, ?, ?)");
    q.With(cls, key, attr);
    BindValue(q, 4, value);
    q.Run();
  }
  for (const auto& [set, rows] : change.Children) {
    FDb.Sql("DELETE FROM child_values WHERE class_key = ? AND object_key = ? AND child_set = ?")
        .With(cls, key, set)
        .Run();
    for (size_t row = 0; row < rows.size(); ++row)
      for (const auto& [attr, value] : rows[row].Values) {
        Query q = FDb.Sql("INSERT INTO child_values(class_key, object_key, child_set, row_no, attr, value) "
                          "VALUES(?, ?, ?, ?, ?, ?)");
        q.With(cls, key, set, static_cast<int64_t>(row), attr);
        BindValue(q, 6, value);
        q.Run();
      }
  }
  TouchClass(cls, stamp);
}

void ObjectStore::Remove(int32_t classKey, int32_t key, double stamp) {
  FDb.Sql("DELETE FROM objects WHERE class_key = ? AND object_key = ?").With(classKey, key).Run();
  TouchClass(classKey, stamp);
}

double ObjectStore::ObjectStamp(int32_t classKey, int32_t key) {
  Query q = FDb.Sql("SELECT last_update FROM objects WHERE class_key = ? AND object_key = ?");
  q.With(classKey, key);
  return q.Next() ? q.Real(0) : 0;
}

double ObjectStore::ClassStamp(int32_t classKey) {
  Query q = FDb.Sql("SELECT last_update FROM class_stamps WHERE class_key = ?");
  q.With(classKey);
  return q.Next() ? q.Real(0) : 0;
}

void ObjectStore::TouchClass(int32_t classKey, double stamp) {
  FDb.Sql("INSERT INTO class_stamps(class_key, last_update) VALUES(?, ?) "
          "ON CONFLICT(class_key) DO UPDATE SET last_update = max(last_update, excluded.last_update)")
      .With(classKey, stamp)
      .Run();
}

std::vector<ObjectStore::Referrer> ObjectStore::ReferrersOf(const std::vector<int32_t>& attrs, int32_t key) {
  std::vector<Referrer> out;
  for (int32_t attr : attrs) {
    Query q = FDb.Sql("SELECT class_key, object_key FROM object_values WHERE attr = ? AND value = ? "
                      "UNION SELECT class_key, object_key FROM child_values WHERE attr = ? AND value = ? "
                      "ORDER BY 1, 2");
    q.With(attr, key, attr, key);
    while (q.Next()) out.push_back({static_cast<int32_t>(q.Int(0)), static_cast<int32_t>(q.Int(1)), attr});
  }
  return out;
}

}  // namespace corvex
