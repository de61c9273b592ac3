#include "server/store/ObjectStore.h"

#include <algorithm>
#include <cstdlib>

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
  // Leaves out the objects for which drop is true (before their values are read).
  template <typename Pred>
  void Drop(Pred drop) {
    std::erase_if(FOut, [&](const StoredObject& o) { return drop(o.Key); });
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
  // Rows of (object_key, value) of one attribute.
  void ValuesOf(int32_t attr, Query&& q) {
    while (q.Next())
      if (StoredObject* o = Find(q.Int(0))) {
        if (o->Values.empty()) o->Values.reserve(FMostValues);
        o->Values.emplace(attr, ColumnValue(q.Statement(), 1));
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
  // Each object will take at most n values: read attribute by attribute,
  // its room grew step by step (an allocation and a move of its values per step).
  void ExpectValues(size_t n) { FMostValues = std::max(FMostValues, n); }
  bool Empty() const { return FOut.empty(); }
  std::vector<StoredObject> Take() { return std::move(FOut); }

 private:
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

// The staged objects of one class, which a read takes in place of the stored ones.
class StagedClass {
 public:
  StagedClass(const StagedObjects* staged, int32_t classKey) : FStaged(staged), FClassKey(classKey) {
    if (staged) FRange = staged->OfClass(classKey);
  }
  bool Empty() const { return FRange.first == FRange.second; }
  bool Has(int32_t key) const { return !Empty() && FStaged->Find(FClassKey, key); }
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
      if (it->second.Now && pass(*it->second.Now)) out.push_back(AsRead(*it->second.Now, withChildren, onlyAttrs));
    return out;
  }

  // The staged objects among keys (in key order) that exist and pass: those
  // an index of the staged values names.
  template <typename Pass>
  std::vector<StoredObject> PassingAmong(const std::vector<int32_t>& keys, Pass pass, bool withChildren) const {
    std::vector<StoredObject> out;
    for (int32_t key : keys)
      if (const StagedObject* s = FStaged->Find(FClassKey, key); s && s->Now && pass(*s->Now))
        out.push_back(AsRead(*s->Now, withChildren));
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

std::optional<StoredObject> ObjectStore::Load(int32_t classKey, int32_t key, bool withChildren) {
  if (const StagedObject* s = FindStaged(classKey, key))
    return s->Now ? std::optional(StagedClass::AsRead(*s->Now, withChildren)) : std::nullopt;
  return LoadStored(classKey, key, withChildren);
}

std::optional<StoredObject> ObjectStore::LoadStored(int32_t classKey, int32_t key, bool withChildren) {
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
  const StagedClass staged(FDb.Staged(), classKey);
  ReadTransaction read(FDb);
  Loading l(classKey);
  l.Objects(std::move(FDb.Sql("SELECT object_key, last_update, obsolete_date FROM objects WHERE class_key = ? "
                              "ORDER BY object_key")
                          .With(classKey)));
  if (!staged.Empty()) l.Drop([&](int32_t key) { return staged.Has(key); });
  if (onlyAttrs) {
    // By attribute through the value index: only the rows asked for are read.
    l.ExpectValues(onlyAttrs->size());
    for (int32_t attr : *onlyAttrs)
      l.ValuesOf(attr, std::move(FDb.Sql("SELECT object_key, value FROM object_values WHERE attr = ? AND class_key = ?")
                                     .With(attr, classKey)));
  } else {
    l.Values(std::move(FDb.Sql("SELECT object_key, attr, value FROM object_values WHERE class_key = ?").With(classKey)));
  }
  if (withChildren)
    l.Children(std::move(
        FDb.Sql("SELECT object_key, child_set, row_no, attr, value FROM child_values WHERE class_key = ?")
            .With(classKey)));
  return staged.Merge(l.Take(), Always, withChildren, onlyAttrs);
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

// Whether an object's attribute holds the value, as the selecting queries compare.
auto Holding(int32_t attr, const StoredValue& value) {
  return [attr, &value](const StoredObject& o) { return SameStoredValue(o.Value(attr), value); };
}
}  // namespace

std::vector<StoredObject> ObjectStore::LoadWhere(int32_t classKey, int32_t attr, const StoredValue& value,
                                                 bool withChildren) {
  auto selected = [&](const char* sql) { return Selected(FDb, sql, classKey, attr, value); };
  const StagedClass staged(FDb.Staged(), classKey);
  ReadTransaction read(FDb);
  Loading l(classKey);
  l.Objects(selected(kSelectedObjects));
  if (!staged.Empty()) l.Drop([&](int32_t key) { return staged.Has(key); });
  if (!l.Empty()) {
    l.Values(selected(kSelectedValues));
    if (withChildren)
      l.Children(selected("SELECT c.object_key, c.child_set, c.row_no, c.attr, c.value FROM object_values w "
                          "JOIN child_values c ON c.class_key = w.class_key AND c.object_key = w.object_key "
                          "WHERE w.attr = ? AND w.value = ? AND w.class_key = ?"));
  }
  if (staged.Empty()) return l.Take();
  return StagedClass::MergeByKey(
      l.Take(), staged.PassingAmong(FDb.Staged()->MayHold(classKey, attr, value), Holding(attr, value), withChildren));
}

void ObjectStore::ForEachWhere(int32_t classKey, int32_t attr, const StoredValue& value,
                               const std::function<void(size_t)>& count,
                               const std::function<void(const StoredObject&)>& fn) {
  const StagedClass staged(FDb.Staged(), classKey);
  ReadTransaction read(FDb);
  // The objects first (few bytes each), then their values in the same order
  // into one object at a time; staged ones take their place in key order.
  struct Head {
    int32_t Key;
    double LastUpdate;
    std::optional<double> ObsoleteDate;
  };
  std::vector<Head> heads;  // plain rows: 100,000 objects made and moved as they grew cost a sixth of the read
  for (Query q = Selected(FDb, kSelectedObjects, classKey, attr, value); q.Next();) {
    const auto key = static_cast<int32_t>(q.Int(0));
    if (!staged.Empty() && staged.Has(key)) continue;
    heads.push_back({key, q.Real(1), q.IsNull(2) ? std::nullopt : std::optional<double>(q.Real(2))});
  }
  const std::vector<StoredObject> others =
      staged.Empty() ? std::vector<StoredObject>()
                     : staged.PassingAmong(FDb.Staged()->MayHold(classKey, attr, value), Holding(attr, value), false);
  count(heads.size() + others.size());
  auto other = others.begin();
  if (!heads.empty()) {
    // Objects whose keys lie close together (a class's facts, made together)
    // are read by one walk over their key range, which passes over the few
    // others in it, instead of one look-up an object through the join.
    const int64_t first = heads.front().Key, last = heads.back().Key;
    const bool dense = last - first + 1 <= static_cast<int64_t>(heads.size() + heads.size() / 8);
    Query q = [&] {
      if (!dense) return Selected(FDb, kSelectedValues, classKey, attr, value);
      Query range = FDb.Sql("SELECT object_key, attr, value FROM object_values "
                            "WHERE class_key = ? AND object_key BETWEEN ? AND ?");
      range.With(classKey, first, last);
      return range;
    }();
    StoredObject o;  // each object in turn, in the same memory
    o.ClassKey = classKey;
    bool row = q.Next();
    int64_t rowKey = row ? q.Int(0) : 0;
    for (const Head& h : heads) {
      for (; other != others.end() && other->Key < h.Key; ++other) fn(*other);
      o.Key = h.Key;
      o.LastUpdate = h.LastUpdate;
      o.ObsoleteDate = h.ObsoleteDate;
      o.Values.clear();
      for (; row && rowKey <= h.Key; row = q.Next(), rowKey = row ? q.Int(0) : 0)
        if (rowKey == h.Key) o.Values.emplace(static_cast<int32_t>(q.Int(1)), ColumnValue(q.Statement(), 2));
      fn(o);
    }
  }
  for (; other != others.end(); ++other) fn(*other);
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

struct ValueRow {
  int32_t ClassKey, Key, Attr;
  const StoredValue* Value;
};
struct ChildCell {
  int32_t ClassKey, Key, Set;
  int64_t Row;
  int32_t Attr;
  const StoredValue* Value;
};

// A value that did not change is left alone: a define sends whole objects,
// of which few values change.
void UpsertValues(Store& db, const std::vector<ValueRow>& values, Slices* slices = nullptr) {
  const auto upsert = Tuples("INSERT OR IGNORE INTO object_values(class_key, object_key, attr, value)", 4);
  Chunked(
      db, values.size(),
      [&](std::string& sql, size_t rows) {
        upsert(sql, rows);
        sql += " ON CONFLICT(class_key, object_key, attr) DO UPDATE SET value = excluded.value "
               "WHERE value IS NOT excluded.value";
      },
      [&](Query& q, int i, size_t at) {
        const ValueRow& v = values[at];
        q.Bind(4 * i + 1, v.ClassKey).Bind(4 * i + 2, v.Key).Bind(4 * i + 3, v.Attr);
        BindHeldValue(q, 4 * i + 4, *v.Value);
      },
      slices);
}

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

void DeleteObject(Store& db, int32_t classKey, int32_t key) {
  db.Sql("DELETE FROM child_values WHERE class_key = ? AND object_key = ?").With(classKey, key).Run();
  db.Sql("DELETE FROM object_values WHERE class_key = ? AND object_key = ?").With(classKey, key).Run();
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

std::optional<StoredObject> ObjectStore::StoredForStaging(int32_t classKey, int32_t key) {
  if (FNoneStored.ClassKey == classKey && key >= FNoneStored.From && key < FNoneStored.To) return std::nullopt;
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
  }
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
  std::vector<ValueRow> values;
  values.reserve(change.Values.size());
  for (const auto& [attr, value] : change.Values) values.push_back({cls, key, attr, &value});
  UpsertValues(FDb, values);
  std::vector<ChildCell> cells;
  for (const auto& [set, rows] : change.Children) {
    DeleteChildSet(FDb, cls, key, set);
    AddCells(cells, cls, key, set, rows);
  }
  InsertCells(FDb, cells);
  TouchStoredClass(cls, stamp);
}

void ObjectStore::Remove(int32_t classKey, int32_t key, double stamp) {
  if (FDb.Staged()) {
    StagedObject& s = Stage(classKey, key);
    s.Now.reset();
    s.Rewrite = true;
    s.Attrs.clear();
    s.Sets.clear();
  } else {
    DeleteObject(FDb, classKey, key);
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
      throw;
    }
    if (!keep) FDb.Exec("ROLLBACK TO keep_if");
    FDb.Exec("RELEASE keep_if");
  });
  return keep;
}

// Objects the transaction made or removed are written whole (after their
// stored rows go); others only in the values and child sets it changed.
void ObjectStore::WriteStaged(const StagedObjects& staged, const std::function<void()>& sliceEnd) {
  Slices slices(&sliceEnd);
  std::vector<const StoredObject*> heads;
  std::vector<ValueRow> values;
  std::vector<ChildCell> cells;
  size_t valueCount = 0;
  for (const auto& [id, s] : staged.Objects())
    if (s.Now) valueCount += s.Rewrite ? s.Now->Values.size() : s.Attrs.size();
  heads.reserve(staged.Objects().size());
  values.reserve(valueCount);
  for (const auto& [id, s] : staged.Objects()) {
    const auto [cls, key] = id;
    if (s.Rewrite && s.Stored) {
      DeleteObject(FDb, cls, key);
      slices.Wrote(1);
    }
    if (!s.Now) continue;
    const StoredObject& o = *s.Now;
    heads.push_back(&o);
    if (s.Rewrite) {
      for (const auto& [attr, value] : o.Values) values.push_back({cls, key, attr, &value});
      for (const auto& [set, rows] : o.Children) AddCells(cells, cls, key, set, rows);
      continue;
    }
    for (int32_t attr : s.Attrs) values.push_back({cls, key, attr, &o.Value(attr)});
    for (int32_t set : s.Sets) {
      DeleteChildSet(FDb, cls, key, set);
      slices.Wrote(1);
      if (auto it = o.Children.find(set); it != o.Children.end()) AddCells(cells, cls, key, set, it->second);
    }
  }
  Chunked(
      FDb, heads.size(),
      [](std::string& sql, size_t rows) {
        Tuples("INSERT OR IGNORE INTO objects(class_key, object_key, last_update, obsolete_date)", 4)(sql, rows);
        sql += " ON CONFLICT(class_key, object_key) DO UPDATE SET last_update = excluded.last_update, "
               "obsolete_date = excluded.obsolete_date";
      },
      [&](Query& q, int i, size_t at) {
        const StoredObject& o = *heads[at];
        q.Bind(4 * i + 1, o.ClassKey).Bind(4 * i + 2, o.Key).Bind(4 * i + 3, o.LastUpdate);
        if (o.ObsoleteDate)
          q.Bind(4 * i + 4, *o.ObsoleteDate);
        else
          q.BindNull(4 * i + 4);
      },
      &slices);
  UpsertValues(FDb, values, &slices);
  InsertCells(FDb, cells, &slices);
  for (const auto& [cls, stamp] : staged.ClassStamps()) TouchStoredClass(cls, stamp);
}

double ObjectStore::ObjectStamp(int32_t classKey, int32_t key) {
  if (const StagedObject* s = FindStaged(classKey, key)) return s->Now ? s->Now->LastUpdate : 0;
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
  for (int32_t attr : attrs) {
    std::vector<std::pair<int32_t, int32_t>> found;
    Query q = FDb.Sql("SELECT class_key, object_key FROM object_values WHERE attr = ? AND value = ? "
                      "UNION SELECT class_key, object_key FROM child_values WHERE attr = ? AND value = ? "
                      "ORDER BY 1, 2");
    q.With(attr, key, attr, key);
    while (q.Next()) {
      const auto cls = static_cast<int32_t>(q.Int(0)), obj = static_cast<int32_t>(q.Int(1));
      if (!staged || !staged->Find(cls, obj)) found.emplace_back(cls, obj);
    }
    // Staged objects refer as the transaction leaves them.
    if (staged && !staged->Objects().empty()) {
      for (const auto& [id, s] : staged->Objects()) {
        if (!s.Now) continue;
        bool refers = SameStoredValue(s.Now->Value(attr), wanted);
        for (auto set = s.Now->Children.begin(); !refers && set != s.Now->Children.end(); ++set)
          for (const ChildRow& row : set->second) {
            auto v = row.Values.find(attr);
            if (v != row.Values.end() && SameStoredValue(v->second, wanted)) refers = true;
          }
        if (refers) found.push_back(id);
      }
      std::sort(found.begin(), found.end());
    }
    for (const auto& [cls, obj] : found) out.push_back({cls, obj, attr});
  }
  return out;
}

}  // namespace corvex
