#include "server/store/ObjectStore.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <set>
#include <stdexcept>

#include "server/store/PackedValues.h"
#include "server/store/ReadTransaction.h"
#include "server/store/StagedObjects.h"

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

namespace {
constexpr const char* kValueIndexTable = R"sql(
  CREATE TABLE value_index(
    attr INTEGER NOT NULL, value NOT NULL, class_key INTEGER NOT NULL, object_key INTEGER NOT NULL,
    PRIMARY KEY(attr, value, class_key, object_key)) WITHOUT ROWID;
)sql";
// A class whose value index a commit left to be written after it, one row
// a commit (two commits of one class each have their own).
constexpr const char* kPendingIndexTable =
    "CREATE TABLE IF NOT EXISTS index_pending(id INTEGER PRIMARY KEY, class_key INTEGER NOT NULL)";
}  // namespace

void ObjectStore::CreateSchema(Store& db) {
  // An object's values are packed in one column (PackedValues.h): a define
  // writes one row, not one per value. The value index holds the values the
  // look-ups by value find through it (IndexedValue: numbers, of the facts
  // only some attributes'); other values are found by reading the class. No
  // foreign keys: with them every write checks its parent and keeps a
  // statement journal.
  db.Exec(R"sql(
    CREATE TABLE objects(
      class_key INTEGER NOT NULL, object_key INTEGER NOT NULL,
      last_update REAL NOT NULL, obsolete_date REAL, vals TEXT NOT NULL DEFAULT '{}',
      PRIMARY KEY(class_key, object_key)) WITHOUT ROWID;
    CREATE TABLE child_values(
      class_key INTEGER NOT NULL, object_key INTEGER NOT NULL, child_set INTEGER NOT NULL,
      row_no INTEGER NOT NULL, attr INTEGER NOT NULL, value,
      PRIMARY KEY(class_key, object_key, child_set, row_no, attr)) WITHOUT ROWID;
    CREATE INDEX child_values_by_value ON child_values(attr, value);
    CREATE TABLE class_stamps(class_key INTEGER PRIMARY KEY, last_update REAL NOT NULL);
  )sql");
  db.Exec(kValueIndexTable);
  db.Exec(kPendingIndexTable);
  CreateValueViews(db);
}

// Plain SQL (tools, tests, seeds) reads and writes values as rows of
// object_values, a view over the packed column whose triggers keep the
// value index; the server reads the packed column itself. A value of an
// object without its row goes nowhere: no read would find it. A deleted
// object's index rows go with it, each by its own delete through the view
// value_index_drop (a trigger has no loop, and one statement deleting them
// all could not seek to each).
void ObjectStore::CreateValueViews(Store& db) {
  std::string sql = R"sql(
    CREATE VIEW object_values(class_key, object_key, attr, value) AS
      SELECT o.class_key, o.object_key, CAST(j.key AS INTEGER), j.value FROM objects o, json_each(o.vals) j;
    CREATE VIEW value_index_drop(attr, value, class_key, object_key) AS
      SELECT attr, value, class_key, object_key FROM value_index WHERE 0;
    CREATE TRIGGER value_index_drop INSTEAD OF INSERT ON value_index_drop BEGIN
      DELETE FROM value_index
        WHERE attr = NEW.attr AND value = NEW.value AND class_key = NEW.class_key AND object_key = NEW.object_key;
    END;
    CREATE TRIGGER objects_index_drop AFTER DELETE ON objects BEGIN
      INSERT INTO value_index_drop
        SELECT CAST(key AS INTEGER), value, OLD.class_key, OLD.object_key FROM json_each(OLD.vals)
        WHERE type IN ('integer', 'real');
    END;
    CREATE TRIGGER object_values_insert INSTEAD OF INSERT ON object_values BEGIN
      INSERT INTO value_index_drop
        SELECT NEW.attr, json_extract(vals, '$."' || NEW.attr || '"'), class_key, object_key FROM objects
        WHERE class_key = NEW.class_key AND object_key = NEW.object_key;
      UPDATE objects SET vals = json_set(vals, '$."' || NEW.attr || '"',
          CASE typeof(NEW.value) WHEN 'real' THEN json(printf('%!.17g', NEW.value)) ELSE NEW.value END)
        WHERE class_key = NEW.class_key AND object_key = NEW.object_key;
      INSERT INTO value_index(attr, value, class_key, object_key)
        SELECT NEW.attr, NEW.value, class_key, object_key FROM objects
        WHERE class_key = NEW.class_key AND object_key = NEW.object_key AND @indexed;
    END;
    CREATE TRIGGER object_values_delete INSTEAD OF DELETE ON object_values BEGIN
      INSERT INTO value_index_drop VALUES(OLD.attr, OLD.value, OLD.class_key, OLD.object_key);
      UPDATE objects SET vals = json_remove(vals, '$."' || OLD.attr || '"')
        WHERE class_key = OLD.class_key AND object_key = OLD.object_key;
    END;
    CREATE TRIGGER object_values_update INSTEAD OF UPDATE ON object_values BEGIN
      DELETE FROM object_values WHERE class_key = OLD.class_key AND object_key = OLD.object_key AND attr = OLD.attr;
      INSERT INTO object_values VALUES(NEW.class_key, NEW.object_key, NEW.attr, NEW.value);
    END;
  )sql";
  sql.replace(sql.find("@indexed"), 8, IndexedValueSql("NEW.class_key", "NEW.attr", "NEW.value"));
  db.Exec(sql.c_str());
}

bool ObjectStore::ConvertValueRows(Store& db) {
  Query old = db.Sql("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'object_values'");
  if (!old.Next()) return false;
  old.Run();
  InTransaction(db, [&] {
    db.Exec(R"sql(
      ALTER TABLE objects ADD COLUMN vals TEXT NOT NULL DEFAULT '{}';
    )sql");
    db.Exec(kValueIndexTable);
    db.Exec(kPendingIndexTable);
    // The rows come object by object in key order: each object is packed
    // once, and a value of no object is left behind (no read found it).
    AttrValues values;
    std::string packed;
    int32_t cls = 0, key = 0;
    auto flush = [&] {
      if (values.empty()) return;
      packed.clear();
      PackValues(values, packed);
      db.Sql("UPDATE objects SET vals = ? WHERE class_key = ? AND object_key = ?").With(packed, cls, key).Run();
      values.clear();
    };
    for (Query q = db.Sql("SELECT class_key, object_key, attr, value FROM object_values "
                          "ORDER BY class_key, object_key, attr");
         q.Next();) {
      const auto c = static_cast<int32_t>(q.Int(0)), k = static_cast<int32_t>(q.Int(1));
      if (c != cls || k != key) {
        flush();
        cls = c;
        key = k;
      }
      values.emplace(static_cast<int32_t>(q.Int(2)), ColumnValue(q.Statement(), 3));
    }
    flush();
    const std::string index =
        "INSERT INTO value_index(attr, value, class_key, object_key) "
        "SELECT v.attr, v.value, v.class_key, v.object_key FROM object_values v "
        "JOIN objects o ON o.class_key = v.class_key AND o.object_key = v.object_key WHERE " +
        IndexedValueSql("v.class_key", "v.attr", "v.value") + "; DROP TABLE object_values;";
    db.Exec(index.c_str());
    CreateValueViews(db);
  });
  return true;
}

namespace {

// An object's values from its packed column; a text not of the packed form
// (written around the server and its view) fails the read loudly.
void ReadValues(StoredObject& o, sqlite3_stmt* st, int col, const std::vector<int32_t>* only = nullptr) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
  if (!UnpackValues(std::string_view(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(st, col))), o.Values,
                    only))
    throw StoreError("the values of object " + std::to_string(o.Key) + " of class " + std::to_string(o.ClassKey) +
                     " are damaged");
}

// Objects being loaded: the queries that fill them name each row's object by
// its key (first column), so a whole selection is read with a few queries.
class Loading {
 public:
  explicit Loading(int32_t classKey) : FClassKey(classKey) {}

  // Rows of (object_key, last_update, obsolete_date, vals), but those for
  // which skip is true; with only (sorted), only those attributes' values.
  // An object's values get room for as many as the fullest object so far
  // has: objects of one class have much the same attributes.
  template <typename Skip = bool (*)(int32_t)>
  void Objects(Query&& q, const std::vector<int32_t>* only = nullptr, Skip skip = [](int32_t) { return false; }) {
    while (q.Next())
      if (!skip(static_cast<int32_t>(q.Int(0)))) Add(q, only);
  }
  // The same rows, keeping only the objects whose attribute holds the value
  // (only that attribute is read of the others).
  template <typename Skip>
  void Matching(Query&& q, int32_t attr, const StoredValue& value, Skip skip) {
    const std::vector<int32_t> one{attr};
    StoredObject probe;
    probe.ClassKey = FClassKey;
    while (q.Next()) {
      probe.Key = static_cast<int32_t>(q.Int(0));
      if (skip(probe.Key)) continue;
      ReadValues(probe, q.Statement(), 3, &one);
      if (SameStoredValue(probe.Value(attr), value)) Add(q, nullptr);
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
  const std::vector<StoredObject>& Loaded() const { return FOut; }
  std::vector<StoredObject> Take() { return std::move(FOut); }

 private:
  void Add(const Query& q, const std::vector<int32_t>* only) {
    StoredObject& o = FOut.emplace_back();
    o.ClassKey = FClassKey;
    o.Key = static_cast<int32_t>(q.Int(0));
    o.LastUpdate = q.Real(1);
    if (!q.IsNull(2)) o.ObsoleteDate = q.Real(2);
    o.Values.reserve(FMostValues);
    ReadValues(o, q.Statement(), 3, only);
    FMostValues = std::max(FMostValues, o.Values.size());
  }
  StoredObject* Find(int64_t key) {
    // A full read's rows come object by object: the last object or the next
    // one is the likely owner.
    if (FLast < FOut.size() && FOut[FLast].Key == key) return &FOut[FLast];
    if (FLast + 1 < FOut.size() && FOut[FLast + 1].Key == key) return &FOut[++FLast];
    if (!FIndexed) Index();  // made when first wanted: a streamed read never needs it
    size_t at = FOut.size();
    if (!FSlots.empty()) {
      if (key >= FFirstKey && key - FFirstKey < static_cast<int64_t>(FSlots.size()))
        at = FSlots[static_cast<size_t>(key - FFirstKey)];
    } else if (auto it = FIndex.find(static_cast<int32_t>(key)); it != FIndex.end()) {
      at = it->second;
    }
    if (at >= FOut.size()) return nullptr;
    FLast = at;
    return &FOut[at];
  }
  // Keys close together (a class's objects mostly are) get a table by key,
  // others a hash map: a read by attribute names the objects in the order of
  // its values, and 10,000 hash nodes cost more than the read's own work.
  void Index() {
    FIndexed = true;
    if (FOut.empty()) return;
    const auto [lo, hi] = std::minmax_element(FOut.begin(), FOut.end(),
                                              [](const StoredObject& a, const StoredObject& b) { return a.Key < b.Key; });
    const int64_t span = static_cast<int64_t>(hi->Key) - lo->Key + 1;
    if (span <= 4 * static_cast<int64_t>(FOut.size()) + 1024) {
      FFirstKey = lo->Key;
      FSlots.assign(static_cast<size_t>(span), static_cast<uint32_t>(FOut.size()));
      for (size_t i = 0; i < FOut.size(); ++i) FSlots[static_cast<size_t>(FOut[i].Key - FFirstKey)] = static_cast<uint32_t>(i);
    } else {
      for (size_t i = 0; i < FOut.size(); ++i) FIndex.emplace(FOut[i].Key, i);
    }
  }
  int32_t FClassKey;
  size_t FMostValues = 0;
  std::vector<StoredObject> FOut;
  size_t FLast = 0;  // where the last row's object was
  bool FIndexed = false;
  int64_t FFirstKey = 0;
  std::vector<uint32_t> FSlots;  // by key from FFirstKey: the object's place, or FOut.size()
  std::unordered_map<int32_t, size_t> FIndex;
};

// Whether a staged object's change may change what its attribute holds:
// a read by that value takes it as staged, not as stored.
bool ChangesAttr(const StagedObject& s, int32_t attr) {
  return s.Rewrite || s.Attrs.count(attr) || s.Counted.count(attr);
}

// The staged objects of one class, which a read takes in place of the stored ones.
class StagedClass {
 public:
  StagedClass(const StagedObjects* staged, int32_t classKey) : FStaged(staged), FClassKey(classKey) {
    if (staged) FRange = staged->OfClass(classKey);
  }
  bool Empty() const { return FRange.first == FRange.second; }
  // A new or removed object: the stored one, if any, is not read.
  bool Replaces(int32_t key) const {
    if (Empty()) return false;
    const StagedObject* s = FStaged->Find(FClassKey, key);
    return s && (s->Rewrite || !s->Now);
  }
  // The same, or a change of what the attribute holds: a read by its value
  // takes the staged object, not the stored one.
  bool ReplacesFor(int32_t key, int32_t attr) const {
    if (Empty()) return false;
    const StagedObject* s = FStaged->Find(FClassKey, key);
    return s && (!s->Now || ChangesAttr(*s, attr));
  }
  // The stored objects read (those Replaces leaves out) with the session's
  // changes put on them.
  void PutOnRead(std::vector<StoredObject>& read, bool versions, const std::vector<int32_t>* onlyAttrs = nullptr) const {
    if (Empty()) return;
    for (StoredObject& o : read)
      if (const StagedObject* s = FStaged->Find(FClassKey, o.Key)) PutOn(o, *s, versions, onlyAttrs);
  }
  static void PutOn(StoredObject& o, const StagedObject& s, bool versions, const std::vector<int32_t>* onlyAttrs) {
    if (!onlyAttrs) return ObjectStore::PutOnStored(o, s, versions);
    StoredObject whole = o;
    ObjectStore::PutOnStored(whole, s, versions);
    o.LastUpdate = whole.LastUpdate;
    o.ObsoleteDate = whole.ObsoleteDate;
    o.Values.clear();
    for (const auto& [attr, value] : whole.Values)
      if (std::binary_search(onlyAttrs->begin(), onlyAttrs->end(), attr)) o.Values.emplace(attr, value);
  }
  const StagedObjects::Range& Range() const { return FRange; }

  // The stored objects read (staged ones left out, in key order) with the
  // staged objects that exist and pass, in key order.
  template <typename Pass>
  std::vector<StoredObject> Merge(std::vector<StoredObject> stored, Pass pass, bool withChildren,
                                  const std::vector<int32_t>* onlyAttrs = nullptr) const {
    if (Empty()) return stored;
    return MergeByKey(std::move(stored), Passing(pass, withChildren, onlyAttrs));
  }
  // Two selections in key order, as one.
  static std::vector<StoredObject> MergeByKey(std::vector<StoredObject> stored, std::vector<StoredObject> staged) {
    if (staged.empty()) return stored;
    std::vector<StoredObject> out;
    out.reserve(stored.size() + staged.size());
    std::merge(std::make_move_iterator(stored.begin()), std::make_move_iterator(stored.end()),
               std::make_move_iterator(staged.begin()), std::make_move_iterator(staged.end()), std::back_inserter(out),
               [](const StoredObject& a, const StoredObject& b) { return a.Key < b.Key; });
    return out;
  }
  // The staged objects that exist and pass, as a read wants them.
  template <typename Pass>
  std::vector<StoredObject> Passing(Pass pass, bool withChildren, const std::vector<int32_t>* onlyAttrs = nullptr) const {
    std::vector<StoredObject> out;
    for (auto it = FRange.first; it != FRange.second; ++it)
      if (it->second.Now && it->second.Rewrite && pass(*it->second.Now))
        out.push_back(AsRead(*it->second.Now, withChildren, onlyAttrs));
    return out;
  }

  // A staged object without its children unless wanted, with only the
  // attributes asked for (sorted) when asked.
  static StoredObject AsRead(const StoredObject& o, bool withChildren, const std::vector<int32_t>* onlyAttrs = nullptr) {
    StoredObject out;
    out.ClassKey = o.ClassKey;
    out.Key = o.Key;
    out.LastUpdate = o.LastUpdate;
    out.ObsoleteDate = o.ObsoleteDate;
    if (!onlyAttrs) {
      out.Values = o.Values;
    } else {
      for (const auto& [attr, value] : o.Values)
        if (std::binary_search(onlyAttrs->begin(), onlyAttrs->end(), attr)) out.Values.emplace(attr, value);
    }
    if (withChildren) out.Children = o.Children;
    return out;
  }

 private:
  const StagedObjects* FStaged;
  int32_t FClassKey;
  StagedObjects::Range FRange;
};

bool Always(const StoredObject&) { return true; }

}  // namespace

const StagedObject* ObjectStore::FindStaged(int32_t classKey, int32_t key) const {
  const StagedObjects* staged = FDb.Staged();
  return staged ? staged->Find(classKey, key) : nullptr;
}

namespace {
ObjectStore::Viewing gViewing = nullptr;

}  // namespace

void ObjectStore::SetViewing(Viewing viewing) { gViewing = viewing; }

void ObjectStore::PutOnStored(StoredObject& o, const StagedObject& s, bool versions, bool counts) {
  if (!s.Now) return;
  if (s.Stamped) o.LastUpdate = s.Now->LastUpdate;
  if (s.ObsoleteSet) o.ObsoleteDate = s.Now->ObsoleteDate;
  for (int32_t attr : s.Attrs) o.Values.assign(attr, s.Now->Value(attr));
  if (versions)
    for (int32_t set : s.Sets) {
      auto rows = s.Now->Children.find(set);
      if (rows == s.Now->Children.end())
        o.Children.erase(set);
      else
        o.Children[set] = rows->second;
    }
  if (gViewing) gViewing(o, s, versions, counts);
}

std::optional<StoredObject> ObjectStore::Load(int32_t classKey, int32_t key, bool withChildren) {
  const StagedObject* s = FindStaged(classKey, key);
  if (!s) return LoadStored(classKey, key, withChildren);
  if (s->Rewrite || !s->Now) return s->Now ? std::optional(StagedClass::AsRead(*s->Now, withChildren)) : std::nullopt;
  // The session's change on the object as stored now. The view is kept: while
  // the stored stamp stays (every write of an object stamps it), the view
  // kept is the view, and a read of it costs a look at the stamp.
  const double stamp = StoredStamp(classKey, key);
  if (stamp == 0) return std::nullopt;  // removed by another session since
  if (stamp == s->ViewOf) return StagedClass::AsRead(*s->Now, withChildren);
  std::optional<StoredObject> o = LoadStored(classKey, key, true);
  if (!o) return o;
  const double stored = o->LastUpdate;
  PutOnStored(*o, *s, true);
  FDb.Staged()->Refresh(classKey, key, *o, stored);
  if (!withChildren) o->Children.clear();
  return o;
}

double ObjectStore::StoredStamp(int32_t classKey, int32_t key) {
  Query q = FDb.Sql("SELECT last_update FROM objects WHERE class_key = ? AND object_key = ?");
  q.With(classKey, key);
  return q.Next() ? q.Real(0) : 0;
}

std::optional<StoredObject> ObjectStore::LoadStored(int32_t classKey, int32_t key, bool withChildren) {
  ReadTransaction read(FDb);
  Loading l(classKey);
  l.Objects(std::move(FDb.Sql("SELECT object_key, last_update, obsolete_date, vals FROM objects "
                              "WHERE class_key = ? AND object_key = ?")
                          .With(classKey, key)));
  if (l.Empty()) return std::nullopt;
  if (withChildren)
    l.Children(std::move(FDb.Sql("SELECT object_key, child_set, row_no, attr, value FROM child_values "
                                 "WHERE class_key = ? AND object_key = ?")
                             .With(classKey, key)));
  return std::move(l.Take().front());
}

std::vector<StoredObject> ObjectStore::LoadClass(int32_t classKey, bool withChildren,
                                                 const std::vector<int32_t>* onlyAttrs) {
  const StagedClass staged(FDb.Staged(), classKey);
  ReadTransaction read(FDb);
  Loading l(classKey);
  l.Objects(std::move(FDb.Sql("SELECT object_key, last_update, obsolete_date, vals FROM objects WHERE class_key = ? "
                              "ORDER BY object_key")
                          .With(classKey)),
            onlyAttrs, [&](int32_t key) { return staged.Replaces(key); });
  if (withChildren)
    l.Children(std::move(
        FDb.Sql("SELECT object_key, child_set, row_no, attr, value FROM child_values WHERE class_key = ?")
            .With(classKey)));
  std::vector<StoredObject> out = l.Take();
  staged.PutOnRead(out, withChildren, onlyAttrs);
  return staged.Merge(std::move(out), Always, withChildren, onlyAttrs);
}

namespace {
// Objects selected by an indexed value: the index rows (w) in key order (the
// index's own: no sorting) joined to the objects.
constexpr const char* kSelectedObjects =
    "SELECT o.object_key, o.last_update, o.obsolete_date, o.vals FROM value_index w "
    "JOIN objects o ON o.class_key = w.class_key AND o.object_key = w.object_key "
    "WHERE w.attr = ? AND w.value = ? AND w.class_key = ? ORDER BY w.object_key";
constexpr const char* kSelectedKeys =
    "SELECT w.object_key FROM value_index w "
    "JOIN objects o ON o.class_key = w.class_key AND o.object_key = w.object_key "
    "WHERE w.attr = ? AND w.value = ? AND w.class_key = ? ORDER BY w.object_key";

Query Selected(Store& db, const char* sql, int32_t classKey, int32_t attr, const StoredValue& value) {
  Query q = db.Sql(sql);
  q.Bind(1, attr);
  BindValue(q, 2, value);
  q.Bind(3, classKey);
  return q;
}

// Whether an object's attribute holds the value, as the selecting queries compare.
auto Holding(int32_t attr, const StoredValue& value) {
  return [attr, &value](const StoredObject& o) { return SameStoredValue(o.Value(attr), value); };
}
}  // namespace

std::vector<StoredObject> ObjectStore::LoadWhere(int32_t classKey, int32_t attr, const StoredValue& value,
                                                 bool withChildren) {
  const StagedClass staged(FDb.Staged(), classKey);
  ReadTransaction read(FDb);
  Loading l(classKey);
  auto isStaged = [&](int32_t key) { return staged.ReplacesFor(key, attr); };
  if (IndexedValue(classKey, attr, value) && !IndexPending(classKey)) {
    l.Objects(Selected(FDb, kSelectedObjects, classKey, attr, value), nullptr, isStaged);
    // The index rows first (CROSS JOIN keeps that order): else the class
    // named for both made the planner walk every child row of the class.
    if (withChildren && !l.Empty())
      l.Children(Selected(FDb,
                          "SELECT c.object_key, c.child_set, c.row_no, c.attr, c.value FROM value_index w "
                          "CROSS JOIN child_values c ON c.class_key = w.class_key AND c.object_key = w.object_key "
                          "WHERE w.attr = ? AND w.value = ? AND w.class_key = ?",
                          classKey, attr, value));
  } else {
    // A value the index does not hold: the objects that held it when the
    // class was read, each read again.
    for (int32_t key : MemoKeys(classKey, attr, value))
      l.Matching(std::move(FDb.Sql("SELECT object_key, last_update, obsolete_date, vals FROM objects "
                                   "WHERE class_key = ? AND object_key = ?")
                               .With(classKey, key)),
                 attr, value, isStaged);
    if (withChildren && !l.Empty()) {
      std::vector<int32_t> keys;
      for (const StoredObject& o : l.Loaded()) keys.push_back(o.Key);
      for (int32_t key : keys)
        l.Children(std::move(FDb.Sql("SELECT object_key, child_set, row_no, attr, value FROM child_values "
                                     "WHERE class_key = ? AND object_key = ?")
                                 .With(classKey, key)));
    }
  }
  if (staged.Empty()) return l.Take();
  std::vector<StoredObject> found = l.Take();
  staged.PutOnRead(found, withChildren);
  return StagedClass::MergeByKey(std::move(found), StagedHolding(classKey, attr, value, withChildren));
}

// The staged objects of a class whose change makes the attribute hold the
// value, as the session reads them.
std::vector<StoredObject> ObjectStore::StagedHolding(int32_t classKey, int32_t attr, const StoredValue& value,
                                                     bool withChildren) {
  std::vector<StoredObject> out;
  StagedObjects* staged = FDb.Staged();
  if (!staged) return out;
  for (int32_t key : staged->MayHold(classKey, attr, value)) {
    const StagedObject* s = staged->Find(classKey, key);
    if (!s || !s->Now || !ChangesAttr(*s, attr) || !SameStoredValue(s->Now->Value(attr), value)) continue;
    if (s->Rewrite) {
      out.push_back(StagedClass::AsRead(*s->Now, withChildren));
    } else if (std::optional<StoredObject> o = Load(classKey, key, withChildren);
               o && SameStoredValue(o->Value(attr), value)) {
      out.push_back(std::move(*o));
    }
  }
  return out;
}

std::vector<StoredObject> ObjectStore::LoadWhereInRows(int32_t classKey, int32_t childSet, int32_t attr,
                                                       const StoredValue& value) {
  std::vector<StoredObject> out;
  if (std::holds_alternative<std::monostate>(value)) return out;
  const StagedClass staged(FDb.Staged(), classKey);
  std::set<int32_t> keys;
  {
    ReadTransaction read(FDb);
    Query q = FDb.Sql("SELECT DISTINCT object_key FROM child_values "
                      "WHERE attr = ? AND value = ? AND class_key = ? AND child_set = ?");
    q.Bind(1, attr);
    BindValue(q, 2, value);
    q.Bind(3, classKey);
    q.Bind(4, childSet);
    while (q.Next())
      if (!staged.Replaces(static_cast<int32_t>(q.Int(0)))) keys.insert(static_cast<int32_t>(q.Int(0)));
  }
  auto holds = [&](const StoredObject& o) {
    auto rows = o.Children.find(childSet);
    if (rows != o.Children.end())
      for (const ChildRow& row : rows->second)
        if (auto v = row.Values.find(attr); v != row.Values.end() && SameStoredValue(v->second, value)) return true;
    return false;
  };
  // Staged objects hold rows as the transaction leaves them: each is read
  // as the session sees it, its change on what is stored.
  for (auto it = staged.Range().first; it != staged.Range().second; ++it)
    if (it->second.Now && holds(*it->second.Now)) keys.insert(it->first.second);
  for (int32_t key : keys)
    if (std::optional<StoredObject> o = Load(classKey, key, true); o && holds(*o)) out.push_back(std::move(*o));
  return out;
}

namespace {
// A memo's key of a value: a text by its bytes, a number with an integer's
// value by that integer (5 and 5.0 are one value), another real by its bits;
// none for null.
std::optional<std::string> MemoKey(const StoredValue& v) {
  if (const auto* s = std::get_if<std::string>(&v)) return "t" + *s;
  if (const auto* i = std::get_if<int64_t>(&v)) return "i" + std::to_string(*i);
  if (const auto* d = std::get_if<double>(&v)) {
    if (IndexedValue(v)) return "i" + std::to_string(static_cast<int64_t>(*d));
    const double n = *d == 0 ? 0.0 : *d;  // -0 and 0 compare equal
    return "r" + std::string(reinterpret_cast<const char*>(&n), sizeof n);
  }
  return std::nullopt;
}
}  // namespace

std::vector<int32_t> ObjectStore::MemoKeys(int32_t classKey, int32_t attr, const StoredValue& value) {
  const std::optional<std::string> wanted = MemoKey(value);
  if (!wanted) return {};
  Query versionQuery = FDb.Sql("PRAGMA data_version");
  const int64_t version = versionQuery.Next() ? versionQuery.Int(0) : 0;
  versionQuery.Run();
  auto memo = std::find_if(FMemos.begin(), FMemos.end(),
                           [&](const ValueMemo& m) { return m.ClassKey == classKey && m.Attr == attr; });
  if (memo == FMemos.end()) {
    ValueMemo made;
    made.ClassKey = classKey;
    made.Attr = attr;
    memo = FMemos.insert(FMemos.end(), std::move(made));
  }
  if (!memo->Made || memo->Writes != FDb.ObjectWrites() || memo->Version != version) {
    memo->Keys.clear();
    const std::vector<int32_t> one{attr};
    StoredObject o;
    o.ClassKey = classKey;
    for (Query q = std::move(FDb.Sql("SELECT object_key, vals FROM objects WHERE class_key = ? ORDER BY object_key")
                                 .With(classKey));
         q.Next();) {
      o.Key = static_cast<int32_t>(q.Int(0));
      ReadValues(o, q.Statement(), 1, &one);
      if (auto key = MemoKey(o.Value(attr))) memo->Keys[*key].push_back(o.Key);
    }
    memo->Made = true;
    memo->Writes = FDb.ObjectWrites();
    memo->Version = version;
  }
  auto it = memo->Keys.find(*wanted);
  if (it == memo->Keys.end()) return {};
  std::vector<int32_t>& keys = it->second;
  std::sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  return keys;
}

void ObjectStore::NoteWritten(int32_t classKey, int32_t key, const std::map<int32_t, StoredValue>* values) {
  const uint64_t before = FDb.ObjectWrites();
  FDb.NoteObjectWrite();
  for (ValueMemo& m : FMemos) {
    if (m.Writes != before) continue;  // behind already: made again when asked
    m.Writes = FDb.ObjectWrites();
    if (m.ClassKey != classKey || !values) continue;
    if (auto v = values->find(m.Attr); v != values->end())
      if (auto memoKey = MemoKey(v->second)) m.Keys[*memoKey].push_back(key);
  }
}

namespace {
// Whether a class's objects with these first and last keys lie close
// together (made together), so that one walk over their key range, passing
// over the few others in it, reads them for less than a look-up each.
bool CloseTogether(int64_t first, int64_t last, size_t count) {
  const auto n = static_cast<int64_t>(count);
  return last - first + 1 <= n + n / 8;
}
}  // namespace

void ObjectStore::ForEachWhere(int32_t classKey, int32_t attr, const StoredValue& value,
                               const std::function<void(size_t)>& count,
                               const std::function<void(const StoredObject&)>& fn) {
  ReadTransaction read(FDb);
  if (!IndexedValue(classKey, attr, value) || IndexPending(classKey)) {
    const std::vector<StoredObject> found = LoadWhere(classKey, attr, value);
    count(found.size());
    for (const StoredObject& o : found) fn(o);
    return;
  }
  const StagedClass staged(FDb.Staged(), classKey);
  // The keys first, then the objects in the same order into one object at a
  // time; staged ones take their place in key order.
  std::vector<int32_t> keys;
  for (Query q = Selected(FDb, kSelectedKeys, classKey, attr, value); q.Next();) {
    const auto key = static_cast<int32_t>(q.Int(0));
    if (!staged.ReplacesFor(key, attr)) keys.push_back(key);
  }
  const std::vector<StoredObject> others =
      staged.Empty() ? std::vector<StoredObject>() : StagedHolding(classKey, attr, value, false);
  count(keys.size() + others.size());
  auto other = others.begin();
  if (!keys.empty()) {
    // Keys close together are read by one walk over their range instead of
    // one look-up an object through the join.
    const int64_t first = keys.front(), last = keys.back();
    Query q = [&] {
      if (!CloseTogether(first, last, keys.size())) return Selected(FDb, kSelectedObjects, classKey, attr, value);
      Query range = FDb.Sql("SELECT object_key, last_update, obsolete_date, vals FROM objects "
                            "WHERE class_key = ? AND object_key BETWEEN ? AND ?");
      range.With(classKey, first, last);
      return range;
    }();
    StoredObject o;  // each object in turn, in the same memory
    o.ClassKey = classKey;
    bool row = q.Next();
    for (int32_t key : keys) {
      for (; other != others.end() && other->Key < key; ++other) fn(*other);
      while (row && q.Int(0) < key) row = q.Next();
      if (!row || q.Int(0) != key) continue;  // none within one read transaction
      o.Key = key;
      o.LastUpdate = q.Real(1);
      o.ObsoleteDate = q.IsNull(2) ? std::nullopt : std::optional<double>(q.Real(2));
      ReadValues(o, q.Statement(), 3);
      if (const StagedObject* s = staged.Empty() ? nullptr : FDb.Staged()->Find(classKey, key)) {
        StoredObject mine = o;
        ObjectStore::PutOnStored(mine, *s, false);
        fn(mine);
        continue;
      }
      fn(o);
    }
  }
  for (; other != others.end(); ++other) fn(*other);
}

std::vector<int32_t> ObjectStore::KeysWhere(int32_t classKey, int32_t attr, const StoredValue& value) {
  std::vector<int32_t> keys;
  if (!IndexedValue(classKey, attr, value) || IndexPending(classKey)) {
    for (const StoredObject& o : LoadWhere(classKey, attr, value)) keys.push_back(o.Key);
    return keys;
  }
  const StagedClass staged(FDb.Staged(), classKey);
  for (Query q = Selected(FDb, kSelectedKeys, classKey, attr, value); q.Next();) {
    const auto key = static_cast<int32_t>(q.Int(0));
    if (!staged.ReplacesFor(key, attr)) keys.push_back(key);
  }
  if (staged.Empty()) return keys;
  std::vector<int32_t> now;
  for (int32_t key : FDb.Staged()->MayHold(classKey, attr, value))
    if (const StagedObject* s = FDb.Staged()->Find(classKey, key);
        s && s->Now && ChangesAttr(*s, attr) && Holding(attr, value)(*s->Now))
      now.push_back(key);
  std::vector<int32_t> out;
  out.reserve(keys.size() + now.size());
  std::merge(keys.begin(), keys.end(), now.begin(), now.end(), std::back_inserter(out));
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

bool ObjectStore::Exists(int32_t classKey, int32_t key) {
  if (const StagedObject* s = FindStaged(classKey, key)) return s->Now.has_value();
  Query q = FDb.Sql("SELECT 1 FROM objects WHERE class_key = ? AND object_key = ?");
  q.With(classKey, key);
  return q.Next();
}

int64_t ObjectStore::Count(int32_t classKey, bool includeObsolete) {
  Query q = includeObsolete
                ? FDb.Sql("SELECT count(*) FROM objects WHERE class_key = ?")
                : FDb.Sql("SELECT count(*) FROM objects WHERE class_key = ? AND obsolete_date IS NULL");
  q.With(classKey);
  int64_t n = q.Next() ? q.Int(0) : 0;
  // Each staged object counts as the transaction leaves it instead of as stored.
  const StagedClass staged(FDb.Staged(), classKey);
  for (auto it = staged.Range().first; it != staged.Range().second; ++it) {
    const StagedObject& s = it->second;
    n += s.Now && (includeObsolete || !s.Now->Obsolete());
    n -= s.Stored && (includeObsolete || s.StoredCurrent);
  }
  return n;
}

// A key a staged removal frees still counts: keys are not used again.
int32_t ObjectStore::MaxKey(int32_t classKey) {
  Query q = FDb.Sql("SELECT max(object_key) FROM objects WHERE class_key = ?");
  q.With(classKey);
  int32_t max = q.Next() && !q.IsNull(0) ? static_cast<int32_t>(q.Int(0)) : 0;
  const StagedClass staged(FDb.Staged(), classKey);
  if (!staged.Empty()) max = std::max(max, std::prev(staged.Range().second)->first.second);
  return max;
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
// deletes and INSERT OR IGNORE, also in front of an upsert, whose keys are
// never null (a multi-row statement that may abort would copy every page it
// touches into a statement journal).
// A commit's write calls its slice's end after this many rows.
constexpr size_t SliceRows = 4096;

// Counts the rows a commit writes and ends a slice after SliceRows.
class Slices {
 public:
  explicit Slices(const std::function<void()>* end = nullptr) : FEnd(end && *end ? end : nullptr) {}
  void Wrote(size_t rows) {
    if (!FEnd || (FRows += rows) < SliceRows) return;
    FRows = 0;
    (*FEnd)();
  }

 private:
  const std::function<void()>* FEnd;
  size_t FRows = 0;
};

template <typename Fill, typename BindRow>
void Chunked(Store& db, size_t rows, Fill fill, BindRow bindRow, Slices* slices = nullptr) {
  for (size_t done = 0; done < rows;) {
    size_t batch = 64;
    while (batch > rows - done) batch /= 2;
    std::string sql;
    fill(sql, batch);
    Query q = db.SqlText(sql);
    for (size_t i = 0; i < batch; ++i) bindRow(q, static_cast<int>(i), done + i);
    q.Run();
    done += batch;
    if (slices) slices->Wrote(batch);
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

// A value of a row the caller holds until the statement has run.
void BindHeldValue(Query& q, int index, const StoredValue& v) {
  if (const auto* s = std::get_if<std::string>(&v))
    q.BindHeld(index, *s);
  else
    BindValue(q, index, v);
}

// A row of the value index: an integer or a real with an integer's value.
struct IndexRow {
  int32_t ClassKey, Key, Attr;
  bool IsReal;
  union {
    int64_t Int;
    double Real;
  };
  IndexRow(int32_t cls, int32_t key, int32_t attr, const StoredValue& v) : ClassKey(cls), Key(key), Attr(attr) {
    IsReal = std::holds_alternative<double>(v);
    if (IsReal)
      Real = std::get<double>(v);
    else
      Int = std::get<int64_t>(v);
  }
  void Bind(Query& q, int first) const {
    q.Bind(first, Attr);
    if (IsReal)
      q.Bind(first + 1, Real);
    else
      q.Bind(first + 1, Int);
    q.Bind(first + 2, ClassKey).Bind(first + 3, Key);
  }
};

void AddIndexRows(std::vector<IndexRow>& rows, int32_t cls, int32_t key, const AttrValues& values) {
  for (const auto& [attr, v] : values)
    if (IndexedValue(cls, attr, v)) rows.emplace_back(cls, key, attr, v);
}

void InsertIndexRows(Store& db, const std::vector<IndexRow>& rows, Slices* slices = nullptr) {
  Chunked(db, rows.size(), Tuples("INSERT OR IGNORE INTO value_index(attr, value, class_key, object_key)", 4),
          [&](Query& q, int i, size_t at) { rows[at].Bind(q, 4 * i + 1); }, slices);
}

// Whether two values are the same value of the same type.
bool Identical(const StoredValue& a, const StoredValue& b) { return a == b; }

// Merges values into an object's stored ones (cur), noting the index rows
// this ends (gone) and those it adds: only of the values that change.
using WrittenValues = std::vector<std::pair<int32_t, const StoredValue*>>;
void MergeValues(int32_t cls, int32_t key, AttrValues& cur, const WrittenValues& changes, std::vector<IndexRow>& gone,
                 std::vector<IndexRow>& added) {
  for (const auto& [attr, at] : changes) {
    const StoredValue& value = *at;
    auto old = cur.find(attr);
    if (old != cur.end() && Identical(old->second, value)) continue;
    // Any number's row goes, whatever the rule: one an earlier server wrote
    // stays exact, so it is never wrong, only not read.
    if (old != cur.end() && IndexedValue(old->second)) gone.emplace_back(cls, key, attr, old->second);
    if (IndexedValue(cls, attr, value)) added.emplace_back(cls, key, attr, value);
    cur.assign(attr, value);
  }
}

void DeleteIndexRows(Store& db, const std::vector<IndexRow>& rows) {
  for (const IndexRow& row : rows) {
    Query q = db.Sql("DELETE FROM value_index WHERE attr = ? AND value = ? AND class_key = ? AND object_key = ?");
    row.Bind(q, 1);
    q.Run();
  }
}

// Writes values into an object's stored ones (cur), noting the index rows
// this adds (the caller inserts them) and deleting those it ends.
void ApplyValues(Store& db, int32_t cls, int32_t key, AttrValues& cur, const WrittenValues& changes,
                 std::vector<IndexRow>& added) {
  std::vector<IndexRow> gone;
  MergeValues(cls, key, cur, changes, gone, added);
  DeleteIndexRows(db, gone);
}

// The values a staged object changed, as the transaction leaves them.
// With view given, their values as that view holds them.
WrittenValues ChangedValues(const StagedObject& s, const StoredObject* view = nullptr) {
  WrittenValues written;
  written.reserve(s.Attrs.size());
  for (int32_t attr : s.Attrs) written.emplace_back(attr, &(view ? *view : *s.Now).Value(attr));
  return written;
}

// The values an object has in the store; none when it has no row.
bool StoredValues(Store& db, int32_t cls, int32_t key, AttrValues& out) {
  Query q = db.Sql("SELECT vals FROM objects WHERE class_key = ? AND object_key = ?");
  q.With(cls, key);
  out.clear();
  if (!q.Next()) return false;
  StoredObject o;
  o.ClassKey = cls;
  o.Key = key;
  ReadValues(o, q.Statement(), 0);
  out = std::move(o.Values);
  return true;
}

// Object rows written whole: the head of Object with its values packed
// already (Packed) or packed as the row is written (Values).
struct ObjectRow {
  const StoredObject* Object;
  const AttrValues* Values;
  std::string_view Packed;
};

// keepObsolete: a stored row keeps its obsolete date (a change that did not set it).
void WriteObjectRows(Store& db, const std::vector<ObjectRow>& rows, Slices* slices = nullptr, bool keepObsolete = false) {
  std::vector<std::string> packed(64);  // one chunk's, held until it has run; their room is used again
  Chunked(
      db, rows.size(),
      [keepObsolete](std::string& sql, size_t n) {
        Tuples("INSERT OR IGNORE INTO objects(class_key, object_key, last_update, obsolete_date, vals)", 5)(sql, n);
        sql += keepObsolete ? " ON CONFLICT(class_key, object_key) DO UPDATE SET last_update = excluded.last_update, "
                              "vals = excluded.vals"
                            : " ON CONFLICT(class_key, object_key) DO UPDATE SET last_update = excluded.last_update, "
                              "obsolete_date = excluded.obsolete_date, vals = excluded.vals";
      },
      [&](Query& q, int i, size_t at) {
        const StoredObject& o = *rows[at].Object;
        std::string_view text = rows[at].Packed;
        if (rows[at].Values) {
          std::string& made = packed[static_cast<size_t>(i)];
          made.clear();
          PackValues(*rows[at].Values, made);
          text = made;
        }
        const int p = 5 * i;
        q.Bind(p + 1, o.ClassKey).Bind(p + 2, o.Key).Bind(p + 3, o.LastUpdate);
        if (o.ObsoleteDate)
          q.Bind(p + 4, *o.ObsoleteDate);
        else
          q.BindNull(p + 4);
        q.BindHeld(p + 5, text);
      },
      slices);
}

struct ChildCell {
  int32_t ClassKey, Key, Set;
  int64_t Row;
  int32_t Attr;
  const StoredValue* Value;
};

void AddCells(std::vector<ChildCell>& cells, int32_t classKey, int32_t key, int32_t set,
              const std::vector<ChildRow>& rows) {
  for (size_t row = 0; row < rows.size(); ++row)
    for (const auto& [attr, value] : rows[row].Values)
      cells.push_back({classKey, key, set, static_cast<int64_t>(row), attr, &value});
}

// Child rows whose set was emptied first.
void InsertCells(Store& db, const std::vector<ChildCell>& cells, Slices* slices = nullptr) {
  Chunked(db, cells.size(),
          Tuples("INSERT OR IGNORE INTO child_values(class_key, object_key, child_set, row_no, attr, value)", 6),
          [&](Query& q, int i, size_t at) {
            const ChildCell& c = cells[at];
            const int p = 6 * i;
            q.Bind(p + 1, c.ClassKey).Bind(p + 2, c.Key).Bind(p + 3, c.Set).Bind(p + 4, c.Row).Bind(p + 5, c.Attr);
            BindHeldValue(q, p + 6, *c.Value);
          },
          slices);
}

void DeleteChildSet(Store& db, int32_t classKey, int32_t key, int32_t set) {
  db.Sql("DELETE FROM child_values WHERE class_key = ? AND object_key = ? AND child_set = ?")
      .With(classKey, key, set)
      .Run();
}

// The object's index rows go with it (a trigger of objects).
void DeleteObject(Store& db, int32_t classKey, int32_t key) {
  db.Sql("DELETE FROM child_values WHERE class_key = ? AND object_key = ?").With(classKey, key).Run();
  db.Sql("DELETE FROM objects WHERE class_key = ? AND object_key = ?").With(classKey, key).Run();
}

// A set's rows as the store gives them back: up to the last row holding a
// value; a set with none is no set.
void PutChildren(StoredObject& o, int32_t set, const std::vector<ChildRow>& rows) {
  size_t n = rows.size();
  while (n && rows[n - 1].Values.empty()) --n;
  if (n == 0)
    o.Children.erase(set);
  else
    o.Children[set].assign(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(n));
}

}  // namespace

StagedObject& ObjectStore::Stage(int32_t classKey, int32_t key) {
  return FDb.Staged()->Change(classKey, key, [&] { return StoredForStaging(classKey, key); });
}

void ObjectStore::ReadAheadForStaging(int32_t classKey, std::vector<int32_t> keys) {
  FReadAhead = {};  // an earlier define's, of this call
  const StagedObjects* staged = FDb.Staged();
  if (!staged) return;
  std::sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  std::erase_if(keys, [&](int32_t key) { return staged->Find(classKey, key) != nullptr; });
  // A few objects, or keys far apart, are read one by one as they are staged.
  constexpr size_t FewObjects = 16;
  if (keys.size() < FewObjects || !CloseTogether(keys.front(), keys.back(), keys.size())) return;
  auto wanted = [&](int32_t key) { return std::binary_search(keys.begin(), keys.end(), key); };
  ReadTransaction read(FDb);
  Loading l(classKey);
  l.Objects(std::move(FDb.Sql("SELECT object_key, last_update, obsolete_date, vals FROM objects "
                              "WHERE class_key = ? AND object_key BETWEEN ? AND ? ORDER BY object_key")
                          .With(classKey, keys.front(), keys.back())),
            nullptr, [&](int32_t key) { return !wanted(key); });
  l.Children(std::move(FDb.Sql("SELECT object_key, child_set, row_no, attr, value FROM child_values "
                               "WHERE class_key = ? AND object_key BETWEEN ? AND ?")
                           .With(classKey, keys.front(), keys.back())));
  FReadAhead.ClassKey = classKey;
  FReadAhead.Keys = std::move(keys);
  FReadAhead.Taken.assign(FReadAhead.Keys.size(), false);
  FReadAhead.Found = l.Take();
}

std::optional<StoredObject> ObjectStore::StoredForStaging(int32_t classKey, int32_t key) {
  if (FNoneStored.ClassKey == classKey && key >= FNoneStored.From && key < FNoneStored.To) return std::nullopt;
  if (FReadAhead.ClassKey == classKey) {
    const auto& keys = FReadAhead.Keys;
    const auto at = std::lower_bound(keys.begin(), keys.end(), key);
    const auto i = static_cast<size_t>(at - keys.begin());
    // Each is handed over once; one staged again (after an undo) is read again.
    if (at != keys.end() && *at == key && !FReadAhead.Taken[i]) {
      FReadAhead.Taken[i] = true;
      auto& found = FReadAhead.Found;
      const auto o = std::lower_bound(found.begin(), found.end(), key,
                                      [](const StoredObject& x, int32_t k) { return x.Key < k; });
      if (o == found.end() || o->Key != key) return std::nullopt;
      return std::move(*o);
    }
  }
  ReadTransaction read(FDb);
  Query q = FDb.Sql("SELECT object_key FROM objects WHERE class_key = ? AND object_key >= ? ORDER BY object_key LIMIT 1");
  q.With(classKey, key);
  const int64_t next = q.Next() ? q.Int(0) : int64_t{INT32_MAX} + 1;
  if (next == key) return LoadStored(classKey, key, true);
  FNoneStored = {classKey, key, next};
  return std::nullopt;
}

// Change is an ObjectChange, const or not: its values are copied or taken.
template <typename Change>
void ObjectStore::SaveStaged(Change&& change, double stamp) {
  const int32_t cls = change.ClassKey, key = change.Key;
  StagedObject& s = Stage(cls, key);
  if (!s.Now) {
    s.Now.emplace();
    s.Now->ClassKey = cls;
    s.Now->Key = key;
    s.Rewrite = true;
  } else if (s.Stored) {
    FDb.NoteOwnStamp(cls, key, s.Now->LastUpdate, stamp);
  }
  s.ViewOnly = false;
  s.Stamped = true;
  if (change.Obsolete) s.ObsoleteSet = true;
  StoredObject& o = *s.Now;
  o.LastUpdate = stamp;
  if (change.Obsolete && !*change.Obsolete)
    o.ObsoleteDate.reset();
  else if (change.Obsolete && !o.ObsoleteDate)
    o.ObsoleteDate = stamp;
  StagedObjects& staged = *FDb.Staged();
  // A new object takes all of its values at once: room for them in one step.
  if (o.Values.empty()) o.Values.reserve(change.Values.size());
  for (auto& [attr, value] : change.Values) {
    staged.NoteValue(cls, key, attr, value);
    if (!s.Rewrite) s.Attrs.insert(attr);
    if constexpr (std::is_const_v<std::remove_reference_t<Change>>)
      o.Values.assign(attr, value);
    else
      o.Values.assign(attr, std::move(value));
  }
  for (const auto& [set, rows] : change.Children) {
    PutChildren(o, set, rows);
    if (!s.Rewrite) s.Sets.insert(set);
  }
  TouchClass(cls, stamp);
}

void ObjectStore::SaveDated(int32_t cls, int32_t key, const std::map<int32_t, StoredValue>& values,
                            std::optional<bool> obsolete, double day, double stamp) {
  StagedObject& s = Stage(cls, key);
  if (!s.Now) throw StoreError("a dated save of object " + std::to_string(key) + " of class " + std::to_string(cls) +
                               ", which is not there");
  if (s.Stored && !s.Rewrite) FDb.NoteOwnStamp(cls, key, s.Now->LastUpdate, stamp);
  s.ViewOnly = false;
  s.Stamped = true;
  s.Now->LastUpdate = stamp;
  if (obsolete) {
    s.ObsoleteSet = true;
    if (!*obsolete)
      s.Now->ObsoleteDate.reset();
    else if (!s.Now->ObsoleteDate)
      s.Now->ObsoleteDate = stamp;
  }
  // Saves of one day in a row are one save: edit after edit of a field
  // keeps one entry, not one a keystroke.
  if (!values.empty() && !s.Dated.empty() && s.Dated.back().first == day)
    for (const auto& [attr, value] : values) s.Dated.back().second[attr] = value;
  else if (!values.empty())
    s.Dated.emplace_back(day, values);
  for (const auto& [attr, value] : values) s.Attrs.insert(attr);
  // The view as last read, with the save on it: the values a read without
  // the versions takes of the attributes (a read with them puts every save
  // on what is stored then).
  if (gViewing && !values.empty()) {
    StagedObject save;
    save.Dated.emplace_back(day, values);
    gViewing(*s.Now, save, true, false);
  }
  for (const auto& [attr, value] : values) FDb.Staged()->NoteValue(cls, key, attr, s.Now->Value(attr));
  TouchClass(cls, stamp);
}

void ObjectStore::Save(ObjectChange&& change, double stamp) {
  if (FDb.Staged())
    SaveStaged(std::move(change), stamp);
  else
    Save(static_cast<const ObjectChange&>(change), stamp);
}

void ObjectStore::Save(const ObjectChange& change, double stamp) {
  const int32_t cls = change.ClassKey, key = change.Key;
  if (FDb.Staged()) {
    SaveStaged(change, stamp);
    return;
  }

  AttrValues values;
  StoredValues(FDb, cls, key, values);
  std::vector<IndexRow> added;
  WrittenValues written;
  for (const auto& [attr, value] : change.Values) written.emplace_back(attr, &value);
  ApplyValues(FDb, cls, key, values, written, added);
  std::string packed;
  PackValues(values, packed);
  FDb.Sql("INSERT INTO objects(class_key, object_key, last_update, vals) VALUES(?, ?, ?, ?) "
          "ON CONFLICT(class_key, object_key) DO UPDATE SET last_update = excluded.last_update, vals = excluded.vals")
      .With(cls, key, stamp, packed)
      .Run();
  if (change.Obsolete) {
    if (*change.Obsolete)
      FDb.Sql("UPDATE objects SET obsolete_date = ? WHERE class_key = ? AND object_key = ? AND obsolete_date IS NULL")
          .With(stamp, cls, key)
          .Run();
    else
      FDb.Sql("UPDATE objects SET obsolete_date = NULL WHERE class_key = ? AND object_key = ?").With(cls, key).Run();
  }
  InsertIndexRows(FDb, added);
  std::vector<ChildCell> cells;
  for (const auto& [set, rows] : change.Children) {
    DeleteChildSet(FDb, cls, key, set);
    AddCells(cells, cls, key, set, rows);
  }
  InsertCells(FDb, cells);
  TouchStoredClass(cls, stamp);
  NoteWritten(cls, key, &change.Values);
}

void ObjectStore::PutInRows(int32_t classKey, int32_t key, int32_t childSet, const std::vector<int64_t>& rows,
                            int32_t attr, const StoredValue& value) {
  for (const int64_t row : rows) {
    Query q = FDb.Sql("INSERT INTO child_values(class_key, object_key, child_set, row_no, attr, value) "
                      "VALUES(?, ?, ?, ?, ?, ?) ON CONFLICT(class_key, object_key, child_set, row_no, attr) "
                      "DO UPDATE SET value = excluded.value");
    q.With(classKey, key, childSet, row, attr);
    BindValue(q, 6, value);
    q.Run();
  }
  FDb.NoteObjectWrite();
}

void ObjectStore::Remove(int32_t classKey, int32_t key, double stamp) {
  if (FDb.Staged()) {
    StagedObject& s = Stage(classKey, key);
    s.Now.reset();
    s.ViewOnly = false;
    s.Rewrite = true;
    s.Attrs.clear();
    s.Sets.clear();
  } else {
    DeleteObject(FDb, classKey, key);
    NoteWritten(classKey, key, nullptr);
  }
  TouchClass(classKey, stamp);
}

void ObjectStore::AllOrNothing(const std::function<void()>& fn) {
  if (StagedObjects* staged = FDb.Staged()) {
    StagedScope scope(*staged);
    fn();
    scope.Keep();
  } else {
    InTransaction(FDb, fn);
  }
}

bool ObjectStore::KeepIf(const std::function<bool()>& fn) {
  if (StagedObjects* staged = FDb.Staged()) {
    StagedScope scope(*staged);
    const size_t deferred = FDb.DeferredCount();
    bool keep = false;
    try {
      keep = fn();
    } catch (...) {
      FDb.DropDeferredFrom(deferred);
      throw;
    }
    if (!keep) {
      FDb.DropDeferredFrom(deferred);
      return false;
    }
    scope.Keep();
    return true;
  }
  bool keep = false;
  InTransaction(FDb, [&] {
    FDb.Exec("SAVEPOINT keep_if");
    try {
      keep = fn();
    } catch (...) {
      FDb.Exec("ROLLBACK TO keep_if");
      FDb.Exec("RELEASE keep_if");
      FDb.NoteObjectWrite();
      throw;
    }
    if (!keep) {
      FDb.Exec("ROLLBACK TO keep_if");
      FDb.NoteObjectWrite();
    }
    FDb.Exec("RELEASE keep_if");
  });
  return keep;
}

namespace {
// Calls take(i, vals, stamp) for each of n objects in (class, key) order,
// where keyAt(i) names the object and vals is its packed values as stored,
// or null when it is not stored (stamp 0). A class's objects whose keys lie close together are
// read by one walk over their key range, others one look-up each.
template <typename KeyAt, typename Take>
void ForEachStoredVals(Store& db, size_t n, KeyAt keyAt, Take take) {
  auto vals = [](sqlite3_stmt* st, int col) {
    const auto* text = static_cast<const char*>(sqlite3_column_blob(st, col));
    return std::string_view(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(st, col)));
  };
  for (size_t i = 0; i < n;) {
    const int32_t cls = keyAt(i).first;
    size_t j = i;
    while (j < n && keyAt(j).first == cls) ++j;
    const int64_t first = keyAt(i).second, last = keyAt(j - 1).second;
    if (CloseTogether(first, last, j - i)) {
      Query q = db.Sql("SELECT object_key, vals, last_update FROM objects WHERE class_key = ? AND object_key "
                       "BETWEEN ? AND ? ORDER BY object_key");
      q.With(cls, first, last);
      bool more = q.Next();
      for (; i < j; ++i) {
        const int32_t key = keyAt(i).second;
        while (more && q.Int(0) < key) more = q.Next();
        if (more && q.Int(0) == key)
          take(i, std::optional(vals(q.Statement(), 1)), q.Real(2));
        else
          take(i, std::optional<std::string_view>(), 0.0);
      }
    } else {
      for (; i < j; ++i) {
        Query q = db.Sql("SELECT vals, last_update FROM objects WHERE class_key = ? AND object_key = ?");
        q.With(cls, keyAt(i).second);
        if (q.Next())
          take(i, std::optional(vals(q.Statement(), 0)), q.Real(1));
        else
          take(i, std::optional<std::string_view>(), 0.0);
      }
    }
  }
}

// Values packed as the store holds them, read into out.
void UnpackStored(int32_t cls, int32_t key, std::string_view packed, AttrValues& out) {
  if (!UnpackValues(packed, out))
    throw StoreError("the values of object " + std::to_string(key) + " of class " + std::to_string(cls) +
                     " are damaged");
}
}  // namespace

void ObjectStore::ForEachStored(const std::vector<std::pair<int32_t, int32_t>>& keys,
                               const std::function<void(size_t, const StoredObject*)>& fn) {
  ReadTransaction read(FDb);
  StoredObject o;
  ForEachStoredVals(
      FDb, keys.size(), [&](size_t i) { return keys[i]; },
      [&](size_t i, std::optional<std::string_view> stored, double) {
        if (!stored) return fn(i, nullptr);
        o.ClassKey = keys[i].first;
        o.Key = keys[i].second;
        o.Values.clear();
        UnpackStored(o.ClassKey, o.Key, *stored, o.Values);
        fn(i, &o);
      });
}

struct ObjectStore::PreparedWrite::Rows {
  std::unique_ptr<char[]> Packed;  // the whole objects' values packed, one after another
  std::vector<ObjectRow> Objects;  // their rows, each's text in Packed
  std::vector<IndexRow> Index;    // in the order of Objects
  std::vector<ChildCell> Cells;
  std::vector<int64_t> Marks;     // of the classes pending, when the index is deferred
  size_t DueObject = 0, DueRow = 0;  // the first object and index row not yet written after the commit
  // Objects changed in some values, merged into what was stored when the
  // write was prepared (ObjectStore::MergeChanged), in the staged order.
  struct Merged {
    int32_t ClassKey = 0, Key = 0;
    const StagedObject* Staged = nullptr;
    bool WasStored = false;
    std::string_view Base;    // the stored values it was merged into, packed as read
    std::string_view Packed;  // the merged values
    size_t GoneEnd = 0, AddedEnd = 0;  // the end of its rows in Gone and Added
  };
  std::vector<Merged> Changed;
  bool ChangedMerged = false;  // MergeChanged ran: without it the changed objects would not be written
  std::vector<IndexRow> Gone, Added;  // the index rows the merges end and add
  // Room for the texts of Changed, in large blocks: a string each cost an
  // allocation and, for 100,000 objects, more in fresh pages than the merge.
  std::vector<std::unique_ptr<char[]>> Blocks;
  char* Free = nullptr;
  size_t Left = 0;
  char* Room(size_t n) {
    if (n > Left) {
      Left = std::max<size_t>(n, size_t{16} << 20);
      Blocks.push_back(std::make_unique_for_overwrite<char[]>(Left));
      Free = Blocks.back().get();
    }
    char* at = Free;
    Free += n;
    Left -= n;
    return at;
  }
};

// Objects the transaction made or removed are written whole (after their
// stored rows go): what is written of them depends on nothing stored.
ObjectStore::PreparedWrite::PreparedWrite(const StagedObjects& staged) : FRows(std::make_unique<Rows>()) {
  Rows& r = *FRows;
  size_t objects = 0, values = 0, room = 0;
  for (const auto& [id, s] : staged.Objects())
    if (s.Rewrite && s.Now) {
      ++objects;
      values += s.Now->Values.size();
      room += PackedRoom(s.Now->Values);
    }
  // Room for the longest forms, written once: what is left unused of it is
  // never touched, so it costs the process no memory.
  r.Packed = std::make_unique_for_overwrite<char[]>(room);
  r.Objects.reserve(objects);
  r.Index.reserve(values);
  char* p = r.Packed.get();
  for (const auto& [id, s] : staged.Objects()) {
    if (!s.Rewrite || !s.Now) continue;
    const auto [cls, key] = id;
    const StoredObject& o = *s.Now;
    char* const end = PackValuesAt(o.Values, p);
    r.Objects.push_back({&o, nullptr, std::string_view(p, static_cast<size_t>(end - p))});
    p = end;
    AddIndexRows(r.Index, cls, key, o.Values);
    for (const auto& [set, childRows] : o.Children) AddCells(r.Cells, cls, key, set, childRows);
  }
}

ObjectStore::PreparedWrite::~PreparedWrite() = default;

size_t ObjectStore::PreparedWrite::IndexRows() const { return FRows->Index.size(); }

// Objects changed in some values are merged into what is stored now and
// packed here, before the write takes the gate: the write then checks that
// each still holds what it was merged into (another session may have
// changed it since) and merges again only those that do not.
void ObjectStore::MergeChanged(const StagedObjects& staged, PreparedWrite& prepared) {
  PreparedWrite::Rows& r = *prepared.FRows;
  r.ChangedMerged = true;
  r.Changed.clear();
  r.Gone.clear();
  r.Added.clear();
  r.Blocks.clear();
  r.Left = 0;
  for (const auto& [id, s] : staged.Objects())
    if (s.Now && !s.Rewrite && !s.ViewOnly) {
      PreparedWrite::Rows::Merged& m = r.Changed.emplace_back();
      m.ClassKey = id.first;
      m.Key = id.second;
      m.Staged = &s;
    }
  AttrValues values;
  ReadTransaction read(FDb);
  ForEachStoredVals(
      FDb, r.Changed.size(), [&](size_t i) { return std::pair(r.Changed[i].ClassKey, r.Changed[i].Key); },
      [&](size_t i, std::optional<std::string_view> stored, double) {
        PreparedWrite::Rows::Merged& m = r.Changed[i];
        values.clear();
        if (stored) {
          m.WasStored = true;
          char* base = r.Room(stored->size());
          std::copy(stored->begin(), stored->end(), base);
          m.Base = std::string_view(base, stored->size());
          UnpackStored(m.ClassKey, m.Key, *stored, values);
        }
        MergeValues(m.ClassKey, m.Key, values, ChangedValues(*m.Staged), r.Gone, r.Added);
        // Room for the longest form; what is left of it is used by the next.
        char* packed = r.Room(PackedRoom(values));
        char* const end = PackValuesAt(values, packed);
        const auto length = static_cast<size_t>(end - packed);
        r.Left += static_cast<size_t>(r.Free - end);
        r.Free = end;
        m.Packed = std::string_view(packed, length);
        m.GoneEnd = r.Gone.size();
        m.AddedEnd = r.Added.size();
      });
}

// Objects written whole were made before the write (PreparedWrite); those
// changed in some values were merged before it (MergeChanged) and are merged
// again here only when the store no longer holds what they were merged into.
namespace {
ObjectStore::Counting gCounting = nullptr;
}  // namespace

void ObjectStore::SetCounting(Counting counting) { gCounting = counting; }

void ObjectStore::WriteStaged(const StagedObjects& staged, PreparedWrite& prepared,
                              const std::function<void()>& sliceEnd) {
  if (!gCounting) return WriteStagedObjects(staged, prepared, sliceEnd);
  gCounting(FDb, staged, [&] { WriteStagedObjects(staged, prepared, sliceEnd); });
}

void ObjectStore::WriteStagedObjects(const StagedObjects& staged, PreparedWrite& prepared,
                                     const std::function<void()>& sliceEnd) {
  PreparedWrite::Rows& whole = *prepared.FRows;
  if (!whole.ChangedMerged) throw std::logic_error("a write of staged objects whose changes were not merged first");
  FDb.NoteObjectWrite();
  Slices slices(&sliceEnd);
  for (const auto& [id, s] : staged.Objects())
    if (s.Rewrite && s.Stored) {
      DeleteObject(FDb, id.first, id.second);
      slices.Wrote(1);
    }
  // Which merges still hold: the others are merged again into what is stored now.
  std::vector<PreparedWrite::Rows::Merged>& changed = whole.Changed;
  std::vector<std::optional<AttrValues>> remerged(changed.size());
  ForEachStoredVals(
      FDb, changed.size(), [&](size_t i) { return std::pair(changed[i].ClassKey, changed[i].Key); },
      [&](size_t i, std::optional<std::string_view> stored, double stamp) {
        const PreparedWrite::Rows::Merged& m = changed[i];
        // What another session stored since the session staged the object
        // is not its own: the stamp written replaces that one.
        if (const double own = m.Staged->Now->LastUpdate; stored && !FDb.OwnStampsBetween(m.ClassKey, m.Key, stamp, own))
          FDb.NoteOwnStamp(m.ClassKey, m.Key, stamp, own);
        if (stored.has_value() == m.WasStored && (!stored || *stored == m.Base) && m.Staged->Dated.empty()) return;
        AttrValues& values = remerged[i].emplace();
        if (stored) UnpackStored(m.ClassKey, m.Key, *stored, values);
      });
  // Dated saves go on the versions as stored now, inside this write: the
  // counts other commits put in them stay (the commit's own moves are
  // counted after it).
  std::vector<std::optional<StoredObject>> views(changed.size());
  for (size_t i = 0; i < changed.size(); ++i)
    if (const PreparedWrite::Rows::Merged& m = changed[i]; !m.Staged->Dated.empty())
      if ((views[i] = LoadStored(m.ClassKey, m.Key, true))) PutOnStored(*views[i], *m.Staged, true, false);
  std::vector<ObjectRow> rows;
  std::vector<IndexRow> gone, indexRows;
  std::vector<ChildCell> cells;
  rows.reserve(changed.size());
  for (size_t i = 0; i < changed.size(); ++i) {
    const PreparedWrite::Rows::Merged& m = changed[i];
    const StoredObject& o = *m.Staged->Now;
    if (remerged[i]) {
      MergeValues(m.ClassKey, m.Key, *remerged[i], ChangedValues(*m.Staged, views[i] ? &*views[i] : nullptr), gone,
                  indexRows);
      rows.push_back({&o, &*remerged[i], {}});
    } else {
      const size_t goneFrom = i ? changed[i - 1].GoneEnd : 0, addedFrom = i ? changed[i - 1].AddedEnd : 0;
      gone.insert(gone.end(), whole.Gone.begin() + static_cast<std::ptrdiff_t>(goneFrom),
                  whole.Gone.begin() + static_cast<std::ptrdiff_t>(m.GoneEnd));
      indexRows.insert(indexRows.end(), whole.Added.begin() + static_cast<std::ptrdiff_t>(addedFrom),
                       whole.Added.begin() + static_cast<std::ptrdiff_t>(m.AddedEnd));
      rows.push_back({&o, nullptr, m.Packed});
    }
    slices.Wrote(1);
    for (int32_t set : m.Staged->Sets) {
      if (views[i] && set == DatedSet) continue;
      DeleteChildSet(FDb, m.ClassKey, m.Key, set);
      slices.Wrote(1);
      if (auto it = o.Children.find(set); it != o.Children.end()) AddCells(cells, m.ClassKey, m.Key, set, it->second);
    }
    if (views[i]) {
      DeleteChildSet(FDb, m.ClassKey, m.Key, DatedSet);
      slices.Wrote(1);
      if (auto it = views[i]->Children.find(DatedSet); it != views[i]->Children.end())
        AddCells(cells, m.ClassKey, m.Key, DatedSet, it->second);
    }
  }
  DeleteIndexRows(FDb, gone);
  slices.Wrote(gone.size());
  WriteObjectRows(FDb, whole.Objects, &slices);
  WriteObjectRows(FDb, rows, &slices, true);
  // The obsolete date only of those whose change set it.
  for (const PreparedWrite::Rows::Merged& m : changed) {
    if (!m.Staged->ObsoleteSet) continue;
    if (const std::optional<double>& date = m.Staged->Now->ObsoleteDate)
      FDb.Sql("UPDATE objects SET obsolete_date = ? WHERE class_key = ? AND object_key = ? AND obsolete_date IS NULL")
          .With(*date, m.ClassKey, m.Key)
          .Run();
    else
      FDb.Sql("UPDATE objects SET obsolete_date = NULL WHERE class_key = ? AND object_key = ?").With(m.ClassKey, m.Key).Run();
  }
  if (prepared.FDeferIndex) {
    whole.Marks.clear();  // of an earlier try, rolled back
    // The rows come in the staged objects' order, by class: one mark a class.
    for (size_t at = 0; at < whole.Index.size(); ++at) {
      const int32_t cls = whole.Index[at].ClassKey;
      if (at > 0 && whole.Index[at - 1].ClassKey == cls) continue;
      FDb.Sql("INSERT INTO index_pending(class_key) VALUES(?)").With(cls).Run();
      whole.Marks.push_back(sqlite3_last_insert_rowid(FDb.Handle()));
    }
  } else {
    InsertIndexRows(FDb, whole.Index, &slices);
  }
  InsertIndexRows(FDb, indexRows, &slices);
  InsertCells(FDb, whole.Cells, &slices);
  InsertCells(FDb, cells, &slices);
  for (const auto& [cls, stamp] : staged.ClassStamps()) StampClassPast(cls, stamp);
}

bool ObjectStore::IndexPending(int32_t classKey) {
  return FDb.Sql("SELECT 1 FROM index_pending WHERE class_key = ? LIMIT 1").With(classKey).Next();
}

namespace {
// An object written whole and the stretch of the prepared index rows that are its.
struct DueObject {
  const ObjectRow* Row;
  size_t First, End;
};
}  // namespace

bool ObjectStore::WriteDueIndex(PreparedWrite& prepared, size_t maxRows) {
  PreparedWrite::Rows& r = *prepared.FRows;
  std::vector<DueObject> due;
  size_t count = 0;
  while (r.DueObject < r.Objects.size() && count < maxRows) {
    const ObjectRow& o = r.Objects[r.DueObject++];
    size_t end = r.DueRow;
    while (end < r.Index.size() && r.Index[end].ClassKey == o.Object->ClassKey && r.Index[end].Key == o.Object->Key)
      ++end;
    if (end > r.DueRow) due.push_back({&o, r.DueRow, end});
    count += end - r.DueRow;
    r.DueRow = end;
  }
  std::vector<IndexRow> rows;
  rows.reserve(count);
  StoredObject current;
  // An object's rows as it is stored now: the prepared ones while it holds
  // what the commit wrote; else another session has changed it since, whose
  // write kept the rows of the values it changed, and these are the rows of
  // all it holds now.
  auto take = [&](const DueObject& d, sqlite3_stmt* st, int col) {
    const auto* text = static_cast<const char*>(sqlite3_column_blob(st, col));
    const std::string_view stored(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(st, col)));
    if (stored == d.Row->Packed) {
      rows.insert(rows.end(), r.Index.begin() + static_cast<std::ptrdiff_t>(d.First),
                  r.Index.begin() + static_cast<std::ptrdiff_t>(d.End));
      return;
    }
    current = StoredObject{};
    current.ClassKey = d.Row->Object->ClassKey;
    current.Key = d.Row->Object->Key;
    ReadValues(current, st, col);
    AddIndexRows(rows, current.ClassKey, current.Key, current.Values);
  };
  // An object no longer stored was removed since: its rows went with it.
  for (size_t i = 0; i < due.size();) {
    const int32_t cls = due[i].Row->Object->ClassKey;
    size_t j = i;
    while (j < due.size() && due[j].Row->Object->ClassKey == cls) ++j;
    // A class's objects whose keys lie close together are read by one walk
    // over their key range, others one look-up each.
    const int64_t first = due[i].Row->Object->Key, last = due[j - 1].Row->Object->Key;
    if (CloseTogether(first, last, j - i)) {
      Query q = FDb.Sql("SELECT object_key, vals FROM objects WHERE class_key = ? AND object_key BETWEEN ? AND ? "
                        "ORDER BY object_key");
      q.With(cls, first, last);
      bool more = q.Next();
      for (; i < j; ++i) {
        const int32_t key = due[i].Row->Object->Key;
        while (more && q.Int(0) < key) more = q.Next();
        if (more && q.Int(0) == key) take(due[i], q.Statement(), 1);
      }
    } else {
      for (; i < j; ++i) {
        Query q = FDb.Sql("SELECT vals FROM objects WHERE class_key = ? AND object_key = ?");
        q.With(cls, due[i].Row->Object->Key);
        if (q.Next()) take(due[i], q.Statement(), 0);
      }
    }
  }
  InsertIndexRows(FDb, rows);
  if (r.DueObject < r.Objects.size()) return false;
  for (int64_t mark : r.Marks) FDb.Sql("DELETE FROM index_pending WHERE id = ?").With(mark).Run();
  r.Marks.clear();
  return true;
}

void ObjectStore::FinishPendingIndex(Store& db) {
  db.Exec(kPendingIndexTable);
  if (!db.Sql("SELECT 1 FROM index_pending LIMIT 1").Next()) return;
  // Every row the rule keeps of the class's objects; those written already
  // are exact (kept up by every write since), so only the missing are added.
  const std::string add = "INSERT OR IGNORE INTO value_index(attr, value, class_key, object_key) "
                          "SELECT v.attr, v.value, v.class_key, v.object_key FROM object_values v "
                          "WHERE v.class_key = ? AND " +
                          IndexedValueSql("v.class_key", "v.attr", "v.value");
  InTransaction(db, [&] {
    std::vector<int32_t> classes;
    for (Query q = db.Sql("SELECT DISTINCT class_key FROM index_pending"); q.Next();)
      classes.push_back(static_cast<int32_t>(q.Int(0)));
    for (int32_t cls : classes) db.SqlText(add).With(cls).Run();
    db.Exec("DELETE FROM index_pending");
  });
}

StagedObject* ObjectStore::ViewOnly(int32_t classKey, int32_t key) {
  StagedObjects* staged = FDb.Staged();
  if (!staged) return nullptr;
  if (!staged->Find(classKey, key)) {
    if (!Exists(classKey, key)) return nullptr;
    StagedObject& s = Stage(classKey, key);
    s.ViewOnly = true;
    return &s;
  }
  StagedObject& s = Stage(classKey, key);  // noted for an undo
  return s.Now ? &s : nullptr;
}

int64_t ObjectStore::CountWhere(int32_t classKey, int32_t attr, const StoredValue& value) {
  if (IndexedValue(classKey, attr, value) && !IndexPending(classKey)) {
    Query q = FDb.Sql("SELECT count(*) FROM value_index WHERE attr = ? AND value = ? AND class_key = ?");
    q.Bind(1, attr);
    BindValue(q, 2, value);
    q.Bind(3, classKey);
    return q.Next() ? q.Int(0) : 0;
  }
  return static_cast<int64_t>(MemoKeys(classKey, attr, value).size());
}

int64_t ObjectStore::CountHolding(int32_t classKey, int32_t attr, const StoredValue& value) {
  if (!IndexedValue(classKey, attr, value) || IndexPending(classKey))
    return static_cast<int64_t>(LoadWhere(classKey, attr, value, false).size());
  const StagedClass staged(FDb.Staged(), classKey);
  if (staged.Empty()) return CountWhere(classKey, attr, value);
  const int64_t n = CountWhere(classKey, attr, value);
  const auto& by = CountsOfStaged(classKey, attr).By;
  const std::optional<std::variant<long double, std::string>> k = ValueKeyOf(value);
  auto moved = k ? by.find(*k) : by.end();
  return moved == by.end() ? n : n + moved->second;
}

const ObjectStore::StagedCounts& ObjectStore::CountsOfStaged(int32_t classKey, int32_t attr) {
  const StagedObjects& staged = *FDb.Staged();
  auto it = std::find_if(FStagedCounts.begin(), FStagedCounts.end(),
                         [&](const StagedCounts& c) { return c.ClassKey == classKey && c.Attr == attr; });
  if (it != FStagedCounts.end() && it->Generation == staged.Generation()) return *it;
  if (it == FStagedCounts.end()) {
    it = FStagedCounts.emplace(FStagedCounts.end());
    it->ClassKey = classKey;
    it->Attr = attr;
  }
  it->Generation = staged.Generation();
  it->By.clear();
  // Only the staged objects that change the attribute move a count: the
  // others hold what the index holds of them.
  std::vector<std::pair<int32_t, int32_t>> stored;
  for (auto [at, end] = staged.OfClass(classKey); at != end; ++at) {
    const StagedObject& s = at->second;
    if (!ChangesAttr(s, attr)) continue;
    if (s.Now)
      if (auto k = ValueKeyOf(s.Now->Value(attr))) ++it->By[*k];
    if (s.Stored) stored.push_back(at->first);
  }
  auto& by = it->By;
  ForEachStored(stored, [&](size_t, const StoredObject* o) {
    if (o)
      if (auto k = ValueKeyOf(o->Value(attr))) --by[*k];
  });
  return *it;
}

double ObjectStore::ObjectStamp(int32_t classKey, int32_t key) {
  // A change that did not stamp the object (counts moved) leaves it the stored stamp.
  if (const StagedObject* s = FindStaged(classKey, key); s && (s->Rewrite || !s->Now || s->Stamped))
    return s->Now ? s->Now->LastUpdate : 0;
  Query q = FDb.Sql("SELECT last_update FROM objects WHERE class_key = ? AND object_key = ?");
  q.With(classKey, key);
  return q.Next() ? q.Real(0) : 0;
}

double ObjectStore::ClassStamp(int32_t classKey) {
  Query q = FDb.Sql("SELECT last_update FROM class_stamps WHERE class_key = ?");
  q.With(classKey);
  double stamp = q.Next() ? q.Real(0) : 0;
  if (const StagedObjects* staged = FDb.Staged())
    if (auto mine = staged->ClassStamp(classKey)) stamp = std::max(stamp, *mine);
  return stamp;
}

void ObjectStore::TouchClass(int32_t classKey, double stamp) {
  if (StagedObjects* staged = FDb.Staged())
    staged->TouchClass(classKey, stamp);
  else
    TouchStoredClass(classKey, stamp);
}

// A commit keeps its changes' stamps (the times they were made), which may lie
// before the class stamp another session's commit set meanwhile: the class's
// stamp moves past that one all the same, so that a reader who took it (to
// read the class again when it moves) learns of this commit too.
void ObjectStore::StampClassPast(int32_t classKey, double stamp) {
  Query q = FDb.Sql("SELECT last_update FROM class_stamps WHERE class_key = ?");
  q.With(classKey);
  if (q.Next()) stamp = std::max(stamp, std::nextafter(q.Real(0), std::numeric_limits<double>::infinity()));
  q.Run();
  FDb.Sql("INSERT INTO class_stamps(class_key, last_update) VALUES(?, ?) "
          "ON CONFLICT(class_key) DO UPDATE SET last_update = excluded.last_update")
      .With(classKey, stamp)
      .Run();
}

void ObjectStore::TouchStoredClass(int32_t classKey, double stamp) {
  FDb.Sql("INSERT INTO class_stamps(class_key, last_update) VALUES(?, ?) "
          "ON CONFLICT(class_key) DO UPDATE SET last_update = max(last_update, excluded.last_update)")
      .With(classKey, stamp)
      .Run();
}

std::vector<ObjectStore::Referrer> ObjectStore::ReferrersOf(const std::vector<int32_t>& attrs, int32_t key) {
  const StagedObjects* staged = FDb.Staged();
  const StoredValue wanted = int64_t{key};
  std::vector<Referrer> out;
  ReadTransaction read(FDb);
  // The index rows of a pending class are not all written yet: its objects
  // are found by reading it.
  std::vector<int32_t> pending;
  for (Query q = FDb.Sql("SELECT DISTINCT class_key FROM index_pending"); q.Next();)
    pending.push_back(static_cast<int32_t>(q.Int(0)));
  auto isPending = [&](int32_t cls) { return std::find(pending.begin(), pending.end(), cls) != pending.end(); };
  for (int32_t attr : attrs) {
    std::vector<std::pair<int32_t, int32_t>> found;
    Query q = FDb.Sql("SELECT class_key, object_key, 1 FROM value_index WHERE attr = ? AND value = ? "
                      "UNION ALL SELECT class_key, object_key, 0 FROM child_values WHERE attr = ? AND value = ?");
    q.With(attr, key, attr, key);
    // An index row of a pair the rule leaves out (written by an earlier
    // server, never kept up since) is not read; such objects are found by
    // reading their class.
    const bool indexedFacts = IndexedAttr(PartlyIndexedClass, attr);
    // A staged object whose change may name the key in the attribute is
    // looked at as the session sees it; other staged objects as stored.
    auto seenStaged = [&](const StagedObject& s) {
      return s.Rewrite || !s.Now || s.Attrs.count(attr) || !s.Sets.empty() || !s.Dated.empty();
    };
    auto add = [&](int32_t cls, int32_t obj) {
      const StagedObject* s = staged ? staged->Find(cls, obj) : nullptr;
      if (!s || !seenStaged(*s)) found.emplace_back(cls, obj);
    };
    while (q.Next()) {
      const auto cls = static_cast<int32_t>(q.Int(0)), obj = static_cast<int32_t>(q.Int(1));
      if (!q.Int(2) || (IndexedAttr(cls, attr) && !isPending(cls))) add(cls, obj);
    }
    if (!indexedFacts && !isPending(PartlyIndexedClass))
      for (int32_t obj : MemoKeys(PartlyIndexedClass, attr, wanted)) add(PartlyIndexedClass, obj);
    for (int32_t cls : pending)
      for (int32_t obj : MemoKeys(cls, attr, wanted)) add(cls, obj);
    // Staged objects refer as the transaction leaves them.
    if (staged && !staged->Objects().empty()) {
      for (const auto& [id, s] : staged->Objects()) {
        if (!s.Now || !seenStaged(s)) continue;
        std::optional<StoredObject> view = s.Rewrite ? s.Now : Load(id.first, id.second, true);
        if (!view) continue;
        bool refers = SameStoredValue(view->Value(attr), wanted);
        for (auto set = view->Children.begin(); !refers && set != view->Children.end(); ++set)
          for (const ChildRow& row : set->second) {
            auto v = row.Values.find(attr);
            if (v != row.Values.end() && SameStoredValue(v->second, wanted)) refers = true;
          }
        if (refers) found.push_back(id);
      }
    }
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    for (const auto& [cls, obj] : found) out.push_back({cls, obj, attr});
  }
  return out;
}

}  // namespace corvex
