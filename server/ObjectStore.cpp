#include "server/ObjectStore.h"

#include <algorithm>
#include <cstdlib>

#include "server/ReadTransaction.h"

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
  // No foreign keys: with them every write checks its parent and keeps a
  // statement journal; Remove deletes an object's values itself.
  db.Exec(R"sql(
    CREATE TABLE objects(
      class_key INTEGER NOT NULL, object_key INTEGER NOT NULL,
      last_update REAL NOT NULL, obsolete_date REAL,
      PRIMARY KEY(class_key, object_key)) WITHOUT ROWID;
    CREATE TABLE object_values(
      class_key INTEGER NOT NULL, object_key INTEGER NOT NULL, attr INTEGER NOT NULL, value,
      PRIMARY KEY(class_key, object_key, attr)) WITHOUT ROWID;
    CREATE INDEX object_values_by_value ON object_values(attr, value);
    CREATE TABLE child_values(
      class_key INTEGER NOT NULL, object_key INTEGER NOT NULL, child_set INTEGER NOT NULL,
      row_no INTEGER NOT NULL, attr INTEGER NOT NULL, value,
      PRIMARY KEY(class_key, object_key, child_set, row_no, attr)) WITHOUT ROWID;
    CREATE INDEX child_values_by_value ON child_values(attr, value);
    CREATE TABLE class_stamps(class_key INTEGER PRIMARY KEY, last_update REAL NOT NULL);
  )sql");
}

namespace {

// Objects being loaded: the queries that fill them name each row's object by
// its key (first column), so a whole selection is read with a few queries.
class Loading {
 public:
  explicit Loading(int32_t classKey) : FClassKey(classKey) {}

  // Rows of (object_key, last_update, obsolete_date).
  void Objects(Query&& q) {
    while (q.Next()) {
      StoredObject& o = FOut.emplace_back();
      o.ClassKey = FClassKey;
      o.Key = static_cast<int32_t>(q.Int(0));
      o.LastUpdate = q.Real(1);
      if (!q.IsNull(2)) o.ObsoleteDate = q.Real(2);
    }
  }
  // Rows of (object_key, attr, value). An object's first value makes room
  // for as many as the fullest object so far has: objects of one class have
  // much the same attributes, and growing each one by steps cost an
  // allocation per step.
  void Values(Query&& q) {
    while (q.Next())
      if (StoredObject* o = Find(q.Int(0))) {
        if (o->Values.empty()) o->Values.reserve(FMostValues);
        o->Values.emplace(static_cast<int32_t>(q.Int(1)), ColumnValue(q.Statement(), 2));
        FMostValues = std::max(FMostValues, o->Values.size());
      }
  }
  // Rows of (object_key, child_set, row_no, attr, value), in any order.
  void Children(Query&& q) {
    while (q.Next()) {
      StoredObject* o = Find(q.Int(0));
      if (!o) continue;
      auto& rows = o->Children[static_cast<int32_t>(q.Int(1))];
      const auto row = static_cast<size_t>(q.Int(2));
      if (rows.size() <= row) rows.resize(row + 1);
      rows[row].Values[static_cast<int32_t>(q.Int(3))] = ColumnValue(q.Statement(), 4);
    }
  }
  bool Empty() const { return FOut.empty(); }
  std::vector<StoredObject> Take() { return std::move(FOut); }

 private:
  StoredObject* Find(int64_t key) {
    if (FOut.size() == 1) return FOut.front().Key == key ? &FOut.front() : nullptr;
    if (FIndex.empty())  // made when first wanted: a streamed read never needs it
      for (size_t i = 0; i < FOut.size(); ++i) FIndex.emplace(FOut[i].Key, i);
    auto it = FIndex.find(static_cast<int32_t>(key));
    return it == FIndex.end() ? nullptr : &FOut[it->second];
  }
  int32_t FClassKey;
  size_t FMostValues = 0;
  std::vector<StoredObject> FOut;
  std::unordered_map<int32_t, size_t> FIndex;
};

}  // namespace

std::optional<StoredObject> ObjectStore::Load(int32_t classKey, int32_t key, bool withChildren) {
  ReadTransaction read(FDb);
  Loading l(classKey);
  l.Objects(std::move(
      FDb.Sql("SELECT object_key, last_update, obsolete_date FROM objects WHERE class_key = ? AND object_key = ?")
          .With(classKey, key)));
  if (l.Empty()) return std::nullopt;
  l.Values(std::move(
      FDb.Sql("SELECT object_key, attr, value FROM object_values WHERE class_key = ? AND object_key = ?")
          .With(classKey, key)));
  if (withChildren)
    l.Children(std::move(FDb.Sql("SELECT object_key, child_set, row_no, attr, value FROM child_values "
                                 "WHERE class_key = ? AND object_key = ?")
                             .With(classKey, key)));
  return std::move(l.Take().front());
}

std::vector<StoredObject> ObjectStore::LoadClass(int32_t classKey, bool withChildren,
                                                 const std::vector<int32_t>* onlyAttrs) {
  ReadTransaction read(FDb);
  Loading l(classKey);
  l.Objects(std::move(FDb.Sql("SELECT object_key, last_update, obsolete_date FROM objects WHERE class_key = ? "
                              "ORDER BY object_key")
                          .With(classKey)));
  if (onlyAttrs) {
    // By attribute through the value index: only the rows asked for are read.
    for (int32_t attr : *onlyAttrs)
      l.Values(std::move(FDb.Sql("SELECT object_key, attr, value FROM object_values WHERE attr = ? AND class_key = ?")
                             .With(attr, classKey)));
  } else {
    l.Values(std::move(FDb.Sql("SELECT object_key, attr, value FROM object_values WHERE class_key = ?").With(classKey)));
  }
  if (withChildren)
    l.Children(std::move(
        FDb.Sql("SELECT object_key, child_set, row_no, attr, value FROM child_values WHERE class_key = ?")
            .With(classKey)));
  return l.Take();
}

namespace {
// Each query walks the selecting attribute's index rows (w) and joins what it
// reads, in key order (the index's own: no sorting).
constexpr const char* kSelectedObjects =
    "SELECT o.object_key, o.last_update, o.obsolete_date FROM object_values w "
    "JOIN objects o ON o.class_key = w.class_key AND o.object_key = w.object_key "
    "WHERE w.attr = ? AND w.value = ? AND w.class_key = ? ORDER BY w.object_key";
constexpr const char* kSelectedValues =
    "SELECT v.object_key, v.attr, v.value FROM object_values w "
    "JOIN object_values v ON v.class_key = w.class_key AND v.object_key = w.object_key "
    "WHERE w.attr = ? AND w.value = ? AND w.class_key = ? ORDER BY w.object_key";

Query Selected(Store& db, const char* sql, int32_t classKey, int32_t attr, const StoredValue& value) {
  Query q = db.Sql(sql);
  q.Bind(1, attr);
  BindValue(q, 2, value);
  q.Bind(3, classKey);
  return q;
}
}  // namespace

std::vector<StoredObject> ObjectStore::LoadWhere(int32_t classKey, int32_t attr, const StoredValue& value,
                                                 bool withChildren) {
  auto selected = [&](const char* sql) { return Selected(FDb, sql, classKey, attr, value); };
  ReadTransaction read(FDb);
  Loading l(classKey);
  l.Objects(selected(kSelectedObjects));
  if (l.Empty()) return {};
  l.Values(selected(kSelectedValues));
  if (withChildren)
    l.Children(selected("SELECT c.object_key, c.child_set, c.row_no, c.attr, c.value FROM object_values w "
                        "JOIN child_values c ON c.class_key = w.class_key AND c.object_key = w.object_key "
                        "WHERE w.attr = ? AND w.value = ? AND w.class_key = ?"));
  return l.Take();
}

void ObjectStore::ForEachWhere(int32_t classKey, int32_t attr, const StoredValue& value,
                               const std::function<void(size_t)>& count,
                               const std::function<void(const StoredObject&)>& fn) {
  ReadTransaction read(FDb);
  // The objects first (few bytes each), then their values in the same order
  // into one object at a time.
  Loading l(classKey);
  l.Objects(Selected(FDb, kSelectedObjects, classKey, attr, value));
  std::vector<StoredObject> heads = l.Take();
  count(heads.size());
  if (heads.empty()) return;
  Query q = Selected(FDb, kSelectedValues, classKey, attr, value);
  AttrValues values;  // its memory serves each object in turn
  bool row = q.Next();
  for (StoredObject& o : heads) {
    values.clear();
    for (; row && q.Int(0) <= o.Key; row = q.Next())
      if (q.Int(0) == o.Key) values.emplace(static_cast<int32_t>(q.Int(1)), ColumnValue(q.Statement(), 2));
    std::swap(o.Values, values);
    fn(o);
    std::swap(o.Values, values);
  }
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

namespace {

// Runs a statement over many rows in chunks of up to 64 (values bound, never
// spliced), the chunk's text made by fill(sql, rows). Few statements instead of
// one a value, and none of them needs a statement journal: these are plain
// deletes and INSERT OR IGNORE after one (a multi-row statement that may abort
// would copy every page it touches into the define's savepoint journal).
template <typename Fill, typename BindRow>
void Chunked(Store& db, size_t rows, Fill fill, BindRow bindRow) {
  for (size_t done = 0; done < rows;) {
    size_t batch = 64;
    while (batch > rows - done) batch /= 2;
    std::string sql;
    fill(sql, batch);
    Query q = db.SqlText(sql);
    for (size_t i = 0; i < batch; ++i) bindRow(q, static_cast<int>(i), done + i);
    q.Run();
    done += batch;
  }
}

// "head VALUES(?,..),(?,..)" for rows of `columns` values.
auto Tuples(const char* head, int columns) {
  return [head, columns](std::string& sql, size_t rows) {
    sql = head;
    for (size_t r = 0; r < rows; ++r) {
      sql += r ? ",(?" : " VALUES(?";
      for (int i = 1; i < columns; ++i) sql += ",?";
      sql += ')';
    }
  };
}

}  // namespace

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
  std::vector<std::pair<int32_t, const StoredValue*>> values;
  values.reserve(change.Values.size());
  for (const auto& [attr, value] : change.Values) values.emplace_back(attr, &value);
  // A value that did not change is left alone: a define sends whole objects,
  // of which few values change.
  const auto upsert = Tuples("INSERT INTO object_values(class_key, object_key, attr, value)", 4);
  Chunked(
      FDb, values.size(),
      [&](std::string& sql, size_t rows) {
        upsert(sql, rows);
        sql += " ON CONFLICT(class_key, object_key, attr) DO UPDATE SET value = excluded.value "
               "WHERE value IS NOT excluded.value";
      },
      [&](Query& q, int i, size_t at) {
        q.Bind(4 * i + 1, cls).Bind(4 * i + 2, key).Bind(4 * i + 3, values[at].first);
        BindValue(q, 4 * i + 4, *values[at].second);
      });
  for (const auto& [set, rows] : change.Children) {
    FDb.Sql("DELETE FROM child_values WHERE class_key = ? AND object_key = ? AND child_set = ?")
        .With(cls, key, set)
        .Run();
    struct Cell {
      int64_t Row;
      int32_t Attr;
      const StoredValue* Value;
    };
    std::vector<Cell> cells;
    for (size_t row = 0; row < rows.size(); ++row)
      for (const auto& [attr, value] : rows[row].Values) cells.push_back({static_cast<int64_t>(row), attr, &value});
    Chunked(FDb, cells.size(),
            Tuples("INSERT OR IGNORE INTO child_values(class_key, object_key, child_set, row_no, attr, value)", 6),
            [&](Query& q, int i, size_t at) {
              const int p = 6 * i;
              q.Bind(p + 1, cls).Bind(p + 2, key).Bind(p + 3, set).Bind(p + 4, cells[at].Row).Bind(p + 5, cells[at].Attr);
              BindValue(q, p + 6, *cells[at].Value);
            });
  }
  TouchClass(cls, stamp);
}

void ObjectStore::Remove(int32_t classKey, int32_t key, double stamp) {
  FDb.Sql("DELETE FROM child_values WHERE class_key = ? AND object_key = ?").With(classKey, key).Run();
  FDb.Sql("DELETE FROM object_values WHERE class_key = ? AND object_key = ?").With(classKey, key).Run();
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
