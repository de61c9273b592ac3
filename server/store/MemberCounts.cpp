#include "server/store/MemberCounts.h"

#include <map>
#include <set>

#include "server/store/PackedValues.h"

namespace corvex::facts {

namespace {

// A count never stored holds no number: it is counted and stored.
template <typename Values>
bool Holds(const Values& values, int32_t subset, int64_t n) {
  const auto v = values.find(subset);
  return v != values.end() && SameStoredValue(v->second, n);
}

// Writes n as the owner's count where it is not held already: its value and
// each dated version, so that a read on any day gives the members' number.
// False when every place held it.
bool PutStoredCount(ObjectStore& stored, const StoredObject& o, int32_t subset, int64_t n, double stamp) {
  std::vector<int64_t> rows;
  if (auto versions = o.Children.find(VersionSet); versions != o.Children.end())
    for (size_t row = 0; row < versions->second.size(); ++row)
      if (!Holds(versions->second[row].Values, subset, n)) rows.push_back(static_cast<int64_t>(row));
  if (Holds(o.Values, subset, n) && rows.empty()) return false;
  // The session's own write: a stamp it read of the owner stays its own.
  stored.Db().NoteOwnStamp(o.ClassKey, o.Key, o.LastUpdate, stamp);
  stored.Save(ObjectChange{o.ClassKey, o.Key, {{subset, n}}, {}, std::nullopt}, stamp);
  stored.PutInRows(o.ClassKey, o.Key, VersionSet, rows, subset, n);
  return true;
}

}  // namespace

void MoveCounts(ObjectStore& store, const CountMoves& moves, double stamp) {
  if (store.Db().Staged()) return MoveCountsInView(store, moves);
  for (const auto& [owner, by] : moves) {
    const auto& [ownerClass, key, subset] = owner;
    if (by == 0) continue;
    const std::optional<StoredObject> o = store.Load(ownerClass, key, true);
    if (!o) continue;  // a member may name an owner that is not there
    const int32_t was = AsInt(o->Value(subset));
    int64_t n = was == NullInt ? -1 : int64_t{was} + by;
    if (n < 0) {
      const FactInfo f = Fact(store, subset);
      n = store.CountWhere(f.RefClass, f.RefFact, int64_t{key});
    }
    PutStoredCount(store, *o, subset, n, stamp);
  }
}

size_t MendCounts(Store& db) {
  // A count never stored is stored, as one that differs from the members is
  // mended: the run-time layer lists no member for a count it does not find.
  const auto differs = [](const auto& values, int32_t subset, int64_t n) { return !Holds(values, subset, n); };
  size_t mended = 0;
  InTransaction(db, [&] {
    ObjectStore store(db);
    const double stamp = NowAsDateTime();
    for (const StoredObject& f : store.LoadClass(ClassOfFacts, false)) {
      if (f.Int(FactType) != TypeRefSubset) continue;
      const FactInfo subset = Fact(store, f.Key);
      if (subset.RefFact <= 0 || subset.OwnerClass <= 0 || subset.RefClass <= 0) continue;
      // The members are counted through the value index, every owner in one statement.
      std::map<int32_t, int64_t> members;
      std::set<int32_t> wrong;
      const std::vector<int32_t> only{subset.Key};
      Query q = db.Sql(
          "SELECT o.object_key, o.vals, (SELECT count(*) FROM value_index v WHERE v.attr = ? AND "
          "v.value = o.object_key AND v.class_key = ?) FROM objects o WHERE o.class_key = ?");
      q.With(subset.RefFact, subset.RefClass, subset.OwnerClass);
      AttrValues values;
      while (q.Next()) {
        const int32_t key = static_cast<int32_t>(q.Int(0));
        members[key] = q.Int(2);
        if (UnpackValues(q.Text(1), values, &only) && differs(values, subset.Key, q.Int(2))) wrong.insert(key);
      }
      // Dated versions keep the count too: the owners that have any are read whole.
      Query dated = db.Sql("SELECT DISTINCT object_key FROM child_values WHERE class_key = ? AND child_set = ?");
      dated.With(subset.OwnerClass, VersionSet);
      std::set<int32_t> versioned;
      while (dated.Next()) versioned.insert(static_cast<int32_t>(dated.Int(0)));
      for (int32_t key : versioned) {
        if (wrong.count(key) || !members.count(key)) continue;
        const std::optional<StoredObject> o = store.Load(subset.OwnerClass, key, true);
        if (!o) continue;
        if (auto rows = o->Children.find(VersionSet); rows != o->Children.end())
          for (const ChildRow& row : rows->second)
            if (differs(row.Values, subset.Key, members[key])) wrong.insert(key);
      }
      for (int32_t key : wrong) {
        const std::optional<StoredObject> o = store.Load(subset.OwnerClass, key, true);
        if (o && PutStoredCount(store, *o, subset.Key, members[key], stamp)) ++mended;
      }
    }
  });
  return mended;
}

}  // namespace corvex::facts
