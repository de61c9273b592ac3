#include "server/store/MemberCounts.h"

#include <map>
#include <set>

#include "server/store/PackedValues.h"

namespace corvex::facts {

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
    StoreCount(store, *o, subset, n, stamp);
  }
}

size_t MendCounts(Store& db) {
  // A count never stored is stored where members are there, as one that
  // differs from the members is mended: the run-time layer lists no member
  // for a count it does not find. A count never stored of no members stays
  // unstored, as clients read it (none; a stored 0 reads as "has a count").
  const auto mend = [](const auto& values, int32_t subset, int64_t n) {
    return !HoldsCount(values, subset, n) && !(n == 0 && values.find(subset) == values.end());
  };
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
        if (UnpackValues(q.Text(1), values, &only) && mend(values, subset.Key, q.Int(2))) wrong.insert(key);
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
            if (mend(row.Values, subset.Key, members[key])) wrong.insert(key);
      }
      for (int32_t key : wrong) {
        const std::optional<StoredObject> o = store.Load(subset.OwnerClass, key, true);
        if (o && StoreCount(store, *o, subset.Key, members[key], stamp)) ++mended;
      }
    }
  });
  return mended;
}

}  // namespace corvex::facts
