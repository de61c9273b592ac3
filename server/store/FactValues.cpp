#include "server/store/FactValues.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "server/net/Auth.h"
#include "server/store/StagedObjects.h"

namespace corvex::facts {

namespace {
bool IsNullText(const std::string& s) { return s.empty() || s == "RES_NULL"; }

bool IsIntType(int32_t t) {
  return t == TypeBoolean || t == TypeInteger || t == TypeReference || t == TypeKeyword || t == TypeRefSubset;
}
bool IsRealType(int32_t t) {
  return t == TypeDecimal || t == TypePercent || t == TypeCurrency || t == TypeDateTime || t == TypeDuration;
}
}  // namespace

FactInfo Fact(ObjectStore& store, int32_t factKey) {
  FactInfo f;
  f.Key = factKey;
  std::optional<StoredObject> o = store.Load(ClassOfFacts, factKey, false);
  if (!o) return f;
  f.Known = true;
  int32_t type = o->Int(FactType);
  if (type != NullInt) f.Type = type;
  f.OwnerClass = o->Int(FactOwnerClass) == NullInt ? 0 : o->Int(FactOwnerClass);
  f.RefClass = o->Int(FactRefClass) == NullInt ? 0 : o->Int(FactRefClass);
  f.RefFact = std::max(o->Int(FactRefFact), 0);
  f.Flags = o->Int(FactAttrFlags) == NullInt ? 0 : o->Int(FactAttrFlags);
  return f;
}

std::vector<StoredObject> Members(ObjectStore& store, const FactInfo& subset, int32_t ownerKey) {
  if (subset.RefFact > 0) return store.LoadWhere(subset.RefClass, subset.RefFact, int64_t{ownerKey}, true);
  std::vector<StoredObject> out;
  std::optional<StoredObject> owner = store.Load(subset.OwnerClass, ownerKey, true);
  if (!owner) return out;
  auto rows = owner->Children.find(subset.Key);
  if (rows == owner->Children.end()) return out;
  for (const ChildRow& row : rows->second) {
    auto member = row.Values.find(1);
    if (member == row.Values.end()) continue;
    if (auto m = store.Load(subset.RefClass, AsInt(member->second), true)) out.push_back(std::move(*m));
  }
  return out;
}

int64_t MemberCount(ObjectStore& store, const FactInfo& subset, const StoredObject& owner) {
  if (subset.RefFact > 0) return store.CountHolding(subset.RefClass, subset.RefFact, int64_t{owner.Key});
  int64_t n = 0;
  if (auto rows = owner.Children.find(subset.Key); rows != owner.Children.end())
    for (const ChildRow& row : rows->second)
      if (auto member = row.Values.find(1); member != row.Values.end())
        n += store.Exists(subset.RefClass, AsInt(member->second));
  return n;
}

std::vector<int32_t> MemberKeys(ObjectStore& store, const FactInfo& subset, int32_t ownerKey) {
  if (subset.RefFact > 0) return store.KeysWhere(subset.RefClass, subset.RefFact, int64_t{ownerKey});
  std::vector<int32_t> out;
  std::optional<StoredObject> owner = store.Load(subset.OwnerClass, ownerKey, true);
  if (!owner) return out;
  if (auto rows = owner->Children.find(subset.Key); rows != owner->Children.end())
    for (const ChildRow& row : rows->second)
      if (auto member = row.Values.find(1); member != row.Values.end())
        if (const int32_t key = AsInt(member->second); store.Exists(subset.RefClass, key)) out.push_back(key);
  return out;
}

const std::vector<FactInfo>& CountedSubsets::Over(int32_t memberClass) {
  auto [at, fresh] = FOver.try_emplace(memberClass);
  if (fresh)
    for (const StoredObject& f : FStore.LoadWhere(ClassOfFacts, FactRefClass, int64_t{memberClass})) {
      FactInfo subset = Fact(FStore, f.Key);
      if (subset.Type == TypeRefSubset && subset.RefFact > 0 && subset.OwnerClass > 0) at->second.push_back(subset);
    }
  return at->second;
}

const std::vector<FactInfo>& CountedSubsets::Of(int32_t ownerClass) {
  auto [at, fresh] = FOf.try_emplace(ownerClass);
  if (fresh)
    for (const StoredObject& f : FStore.LoadWhere(ClassOfFacts, FactOwnerClass, int64_t{ownerClass})) {
      if (f.Int(FactType) != TypeRefSubset) continue;
      FactInfo subset = Fact(FStore, f.Key);
      if (subset.RefFact > 0 && subset.OwnerClass == ownerClass) at->second.push_back(subset);
    }
  return at->second;
}

namespace {
std::optional<int32_t> OwnerNamed(const StoredObject* o, int32_t refFact) {
  if (!o) return std::nullopt;
  const auto* key = std::get_if<int64_t>(&o->Value(refFact));
  if (!key || *key <= 0 || *key > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(*key);
}
int64_t AsCount(const StoredValue& v) {
  const int32_t n = AsInt(v);
  return n == NullInt ? 0 : n;
}
// The count in the object's values and in every dated version of it: the
// number is the members' now, at whatever day the owner is read.
void PutCount(StoredObject& o, int32_t subset, int64_t n) {
  o.Values.assign(subset, n);
  if (auto versions = o.Children.find(VersionSet); versions != o.Children.end())
    for (ChildRow& row : versions->second) row.Values[subset] = n;
}
}  // namespace

void MoveMember(CountedSubsets& subsets, int32_t memberClass, const StoredObject* before, const StoredObject* after,
                CountMoves& moves) {
  for (const FactInfo& subset : subsets.Over(memberClass)) {
    const std::optional<int32_t> left = OwnerNamed(before, subset.RefFact), joined = OwnerNamed(after, subset.RefFact);
    if (left == joined) continue;
    if (left) --moves[{subset.OwnerClass, *left, subset.Key}];
    if (joined) ++moves[{subset.OwnerClass, *joined, subset.Key}];
  }
}

CountMoves StagedMoves(ObjectStore& stored, CountedSubsets& subsets, const StagedObjects& staged) {
  CountMoves moves;
  // The stored ones are read together afterwards, in key order.
  std::vector<std::pair<int32_t, int32_t>> read;
  std::vector<const StoredObject*> now;
  for (const auto& [id, s] : staged.Objects()) {
    if (s.ViewOnly) continue;
    const std::vector<FactInfo>& over = subsets.Over(id.first);
    if (over.empty()) continue;
    // An object changed in other facts than its owners' moves nothing.
    bool moved = s.Rewrite;
    for (auto f = over.begin(); !moved && f != over.end(); ++f) moved = s.Attrs.count(f->RefFact) > 0;
    if (!moved) continue;
    if (s.Stored || !s.Rewrite) {
      read.push_back(id);
      now.push_back(s.Now ? &*s.Now : nullptr);
    } else {
      MoveMember(subsets, id.first, nullptr, s.Now ? &*s.Now : nullptr, moves);
    }
  }
  stored.ForEachStored(read, [&](size_t i, const StoredObject* before) {
    MoveMember(subsets, read[i].first, before, now[i], moves);
  });
  std::erase_if(moves, [](const auto& m) { return m.second == 0; });
  return moves;
}

void MoveCountsInView(ObjectStore& view, const CountMoves& moves) {
  StagedObjects* staged = view.Db().Staged();
  if (!staged) return;
  for (const auto& [owner, by] : moves) {
    const auto& [ownerClass, key, subset] = owner;
    if (by == 0) continue;
    StagedObject* s = view.ViewOnly(ownerClass, key);
    if (!s) continue;
    int64_t& counted = s->Counted[subset];
    counted += by;
    if (counted == 0) s->Counted.erase(subset);
    // Staged for the count alone and moved back: the stored object again.
    if (s->ViewOnly && s->Counted.empty()) {
      staged->Forget(ownerClass, key);
      continue;
    }
    const int64_t n = AsCount(s->Now->Value(subset)) + by;
    PutCount(*s->Now, subset, n);
    staged->NoteValue(ownerClass, key, subset, n);
  }
}

namespace {
// Each owner's moves as the session's staging holds them for it, put on what
// is stored now: entries staged for the counts alone are staged again.
void PutCountsOnStored(ObjectStore& view, const std::map<std::pair<int32_t, int32_t>, std::map<int32_t, int64_t>>& owners) {
  StagedObjects& staged = *view.Db().Staged();
  CountMoves again;
  for (const auto& [owner, counted] : owners) {
    const StagedObject* s = staged.Find(owner.first, owner.second);
    if (s && !s->ViewOnly) {
      // Changed by the session: its values stay as staged, its moves are these.
      if (StagedObject* changed = view.ViewOnly(owner.first, owner.second)) {
        changed->Counted.clear();
        for (const auto& [subset, n] : counted)
          if (n) changed->Counted[subset] = n;
      }
      continue;
    }
    if (s) staged.Forget(owner.first, owner.second);
    for (const auto& [subset, n] : counted)
      if (n) again[{owner.first, owner.second, subset}] = n;
  }
  MoveCountsInView(view, again);
}
}  // namespace

void ForgetCounted(ObjectStore& view, const std::vector<std::pair<int32_t, int32_t>>& keys) {
  StagedObjects* staged = view.Db().Staged();
  if (!staged) return;
  // The moves of the objects that go, taken back; and those an owner among
  // them carried for the session's other changes, put on it as stored.
  CountMoves moves;
  {
    Store::PastStaged past(view.Db());
    ObjectStore stored(view.Db());
    CountedSubsets subsets(stored);
    for (const auto& [cls, key] : keys) {
      const StagedObject* s = staged->Find(cls, key);
      if (!s) continue;
      if (!subsets.Over(cls).empty()) {
        std::optional<StoredObject> now = stored.Load(cls, key, false);
        MoveMember(subsets, cls, s->Now ? &*s->Now : nullptr, now ? &*now : nullptr, moves);
      }
      for (const auto& [subset, n] : s->Counted) moves[{cls, key, subset}] += n;
    }
  }
  for (const auto& [cls, key] : keys) staged->Forget(cls, key);
  // An owner still staged takes them on what the session reads of it; one
  // that is not (gone now, or staged for counts that came to nothing) on
  // what is stored.
  MoveCountsInView(view, moves);
}

void RecountViewAfter(ObjectStore& view, const StagedObjects& part, const CountMoves& committed) {
  StagedObjects* staged = view.Db().Staged();
  if (!staged) return;
  std::map<std::pair<int32_t, int32_t>, std::map<int32_t, int64_t>> owners;
  auto movesOf = [&](int32_t cls, int32_t key) -> std::map<int32_t, int64_t>& {
    auto [at, fresh] = owners.try_emplace({cls, key});
    if (fresh) {
      if (const StagedObject* mine = part.Find(cls, key))
        at->second = mine->Counted;
      else if (const StagedObject* s = staged->Find(cls, key))
        at->second = s->Counted;
    }
    return at->second;
  };
  for (const auto& [id, s] : part.Objects())
    if (!s.Counted.empty()) movesOf(id.first, id.second);
  for (const auto& [owner, by] : committed) {
    const auto& [ownerClass, key, subset] = owner;
    movesOf(ownerClass, key)[subset] -= by;
  }
  PutCountsOnStored(view, owners);
}

bool StoreCount(ObjectStore& stored, const StoredObject& o, int32_t subset, int64_t n, double stamp) {
  std::vector<int64_t> rows;
  if (auto versions = o.Children.find(VersionSet); versions != o.Children.end())
    for (size_t row = 0; row < versions->second.size(); ++row)
      if (!HoldsCount(versions->second[row].Values, subset, n)) rows.push_back(static_cast<int64_t>(row));
  if (HoldsCount(o.Values, subset, n) && rows.empty()) return false;
  // The session's own write: a stamp it read of the owner stays its own.
  stored.Db().NoteOwnStamp(o.ClassKey, o.Key, o.LastUpdate, stamp);
  stored.Save(ObjectChange{o.ClassKey, o.Key, {{subset, n}}, {}, std::nullopt}, stamp);
  stored.PutInRows(o.ClassKey, o.Key, VersionSet, rows, subset, n);
  return true;
}

namespace {
bool VersionsHold(const StoredObject& o, int32_t subset, int64_t n) {
  if (auto versions = o.Children.find(VersionSet); versions != o.Children.end())
    for (const ChildRow& row : versions->second)
      if (!HoldsCount(row.Values, subset, n)) return false;
  return true;
}

// Inside a commit's write: the moves of the members it stores are put on the
// counts stored before it, and an owner it writes (with the count as the
// session read it) gets that number too. A count never stored, or one the
// moves would take below 0, is counted afresh.
void KeepCountsInWrite(Store& db, const StagedObjects& staged, const std::function<void()>& write) {
  struct Count {
    std::optional<int64_t> Before;  // stored before the write; none: to count afresh
    int64_t By = 0;
    bool Check = true;  // the write may leave another number than the one wanted
  };
  std::map<std::tuple<int32_t, int32_t, int32_t>, Count> counts;
  {
    Store::PastStaged past(db);
    ObjectStore stored(db);
    CountedSubsets subsets(stored);
    for (const auto& [owner, by] : StagedMoves(stored, subsets, staged)) counts[owner].By = by;
    for (const auto& [id, s] : staged.Objects()) {
      if (s.ViewOnly || !s.Now) continue;
      for (const FactInfo& f : subsets.Of(id.first))
        if (s.Rewrite || s.Attrs.count(f.Key) || s.Sets.count(VersionSet)) counts.try_emplace(std::tuple{id.first, id.second, f.Key});
    }
    for (auto& [owner, count] : counts) {
      const auto& [ownerClass, key, subset] = owner;
      const StagedObject* s = staged.Find(ownerClass, key);
      if (s && !s->Stored && s->Rewrite) {
        count.Before = 0;  // new
      } else if (std::optional<StoredObject> o = stored.Load(ownerClass, key, false)) {
        if (!std::holds_alternative<std::monostate>(o->Value(subset))) count.Before = AsCount(o->Value(subset));
      }
      if (!count.Before || *count.Before + count.By < 0) continue;
      // What the write leaves: the staged values and versions where it writes
      // them, else the stored ones, which a move changes.
      const int64_t n = *count.Before + count.By;
      if (s && !s->ViewOnly && s->Now) {
        const bool values = s->Rewrite || s->Attrs.count(subset), versions = s->Rewrite || s->Sets.count(VersionSet);
        count.Check = !((values ? HoldsCount(s->Now->Values, subset, n) : count.By == 0) &&
                        (versions ? VersionsHold(*s->Now, subset, n) : count.By == 0));
      }
    }
  }
  write();
  Store::PastStaged past(db);
  ObjectStore stored(db);
  const double stamp = NowAsDateTime();
  std::set<int32_t> classes;
  for (const auto& [owner, count] : counts) {
    const auto& [ownerClass, key, subset] = owner;
    if (!count.Check) continue;
    std::optional<StoredObject> o = stored.Load(ownerClass, key, true);
    if (!o) continue;  // removed
    int64_t n = count.Before ? *count.Before + count.By : -1;
    if (n < 0) {
      const FactInfo f = Fact(stored, subset);
      n = stored.CountWhere(f.RefClass, f.RefFact, int64_t{key});
    }
    if (StoreCount(stored, *o, subset, n, stamp)) classes.insert(ownerClass);
  }
  for (int32_t cls : classes) stored.StampClassPast(cls, stamp);
}

[[maybe_unused]] const bool kCountsKept = (ObjectStore::SetCounting(&KeepCountsInWrite), true);

// A staged change as the session reads it: its dated saves on the versions
// as stored, its moves of members on the counts as stored.
void ViewChange(StoredObject& o, const StagedObject& s, bool versions, bool counts) {
  if (versions && !s.Dated.empty()) {
    const double today = EffectiveDay(0);
    for (const auto& [day, values] : s.Dated) ApplyDatedSave(o, day, values, today);
  }
  if (counts)
    for (const auto& [subset, n] : s.Counted) PutCount(o, subset, AsCount(o.Value(subset)) + n);
}
[[maybe_unused]] const bool kViewing = (ObjectStore::SetViewing(&ViewChange), true);
}  // namespace

int32_t ClassUsageFlags(ObjectStore& store, int32_t classKey) {
  std::optional<StoredObject> o = store.Load(ClassOfClasses, classKey, false);
  if (!o) return 0;
  int32_t flags = o->Int(ClassUsage);
  return flags == NullInt ? 0 : flags;
}

bool ClassKnown(ObjectStore& store, int32_t classKey) { return store.Exists(ClassOfClasses, classKey); }

bool IsBase64(const std::string& s) {
  if (s.size() % 4 != 0) return false;
  size_t pad = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    char ch = s[i];
    bool alnum = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9');
    if (ch == '=') {
      if (i + 2 < s.size()) return false;
      ++pad;
    } else if (pad || !(alnum || ch == '+' || ch == '/')) {
      return false;
    }
  }
  return pad <= 2;
}

bool ToStored(const FactInfo& fact, const WireValue& in, StoredValue& out, std::string& why) {
  out = std::monostate{};
  if (in.Null) return true;
  if (IsIntType(fact.Type)) {
    if (in.Int != NullInt) out = static_cast<int64_t>(in.Int);
  } else if (IsRealType(fact.Type)) {
    if (IsNullReal(in.Dec)) return true;
    // Infinity would be stored as it came, and NaN as no value over the one held.
    if (!std::isfinite(in.Dec)) {
      why = std::isnan(in.Dec) ? "not a number" : "an infinite number";
      return false;
    }
    out = in.Dec;
  } else if (!IsNullText(in.Text)) {
    if (fact.Type == TypeImage && !IsBase64(in.Text)) {
      why = "not Base64 text";
      return false;
    }
    // Passwords are kept only as salted hashes.
    out = (fact.Flags & FlagPassword) ? HashPassword(in.Text) : in.Text;
  }
  return true;
}

WireValue ToWire(const FactInfo& fact, const StoredValue& v) {
  WireValue w;
  if (std::holds_alternative<std::monostate>(v)) return w;
  w.Null = false;
  if (fact.Flags & FlagPassword) {  // never sent back
    w.Null = true;
    return w;
  }
  w.Int = AsInt(v);
  double d = AsReal(v);
  w.Dec = IsNullReal(d) ? 0 : d;
  if (IsIntType(fact.Type) || IsRealType(fact.Type)) {
    if (const auto* i = std::get_if<int64_t>(&v)) {
      w.Text = std::to_string(*i);
    } else if (const auto* r = std::get_if<double>(&v)) {
      char buf[40];
      std::snprintf(buf, sizeof buf, "%.15g", *r);
      w.Text = buf;
    } else {
      w.Text = AsText(v);
    }
  } else {
    w.Text = AsText(v);
  }
  return w;
}

double EffectiveDay(double dt) {
  if (dt <= 0 || IsNullReal(dt)) dt = NowAsDateTime();
  return std::floor(dt);
}

std::vector<std::pair<double, std::map<int32_t, StoredValue>>> Versions(const StoredObject& o) {
  std::vector<std::pair<double, std::map<int32_t, StoredValue>>> out;
  auto it = o.Children.find(VersionSet);
  if (it == o.Children.end()) return out;
  for (const ChildRow& row : it->second) {
    auto day = row.Values.find(0);
    if (day == row.Values.end()) continue;
    std::map<int32_t, StoredValue> values = row.Values;
    values.erase(0);
    out.emplace_back(AsReal(day->second), std::move(values));
  }
  std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return out;
}

std::vector<std::pair<double, std::map<int32_t, StoredValue>>> VersionsInEffect(const StoredObject& o) {
  auto versions = Versions(o);
  for (size_t i = 1; i < versions.size(); ++i)
    for (const auto& [fact, v] : versions[i - 1].second) versions[i].second.try_emplace(fact, v);
  return versions;
}

std::optional<std::map<int32_t, StoredValue>> ValuesAt(const StoredObject& o, double day) {
  auto versions = Versions(o);
  if (versions.empty()) return std::map<int32_t, StoredValue>(o.Values.begin(), o.Values.end());
  std::optional<std::map<int32_t, StoredValue>> found;
  for (auto& [from, values] : versions) {
    if (from > day) break;
    if (!found) found.emplace();
    for (auto& [fact, v] : values) (*found)[fact] = std::move(v);
  }
  return found;
}

void ApplyDatedSave(StoredObject& o, double day, const std::map<int32_t, StoredValue>& values, double today) {
  auto versions = Versions(o);
  if (versions.empty() && !o.Values.empty())
    // An object stored before it had versions: its values hold from the start.
    versions.emplace_back(0.0, std::map<int32_t, StoredValue>(o.Values.begin(), o.Values.end()));
  // A later version holding a saved fact as it was in effect before it held
  // a copy, not a change of its own: it lets the save through.
  std::map<int32_t, StoredValue> before;
  for (auto& [from, held] : versions) {
    std::map<int32_t, StoredValue> next = before;
    for (const auto& [fact, v] : held) next[fact] = v;
    if (from > day)
      for (const auto& [fact, v] : values)
        if (auto it = held.find(fact), was = before.find(fact); it != held.end() && was != before.end() && it->second == was->second)
          held.erase(it);
    before = std::move(next);
  }
  auto at = std::find_if(versions.begin(), versions.end(), [&](const auto& v) { return v.first == day; });
  if (at == versions.end())
    at = versions.emplace(std::upper_bound(versions.begin(), versions.end(), day,
                                           [](double d, const auto& v) { return d < v.first; }),
                          day, std::map<int32_t, StoredValue>());
  for (const auto& [fact, v] : values) at->second[fact] = v;
  std::vector<ChildRow>& rows = o.Children[VersionSet];
  rows.clear();
  std::map<int32_t, StoredValue> current;
  for (const auto& [from, held] : versions) {
    ChildRow& row = rows.emplace_back();
    row.Values = held;
    row.Values[0] = from;
    if (from <= today)
      for (const auto& [fact, v] : held) current[fact] = v;
  }
  for (const auto& [fact, v] : values) {
    auto it = current.find(fact);
    o.Values.assign(fact, it == current.end() ? StoredValue{} : it->second);
  }
}

std::vector<StoredObject> HoldingOn(ObjectStore& store, int32_t classKey, int32_t factKey, const StoredValue& value,
                                    double day) {
  // The attributes hold today's values; the versions every day's.
  std::vector<StoredObject> found = store.LoadWhere(classKey, factKey, value, true);
  std::vector<StoredObject> dated = store.LoadWhereInRows(classKey, VersionSet, factKey, value);
  found.insert(found.end(), std::make_move_iterator(dated.begin()), std::make_move_iterator(dated.end()));
  std::stable_sort(found.begin(), found.end(), [](const StoredObject& a, const StoredObject& b) { return a.Key < b.Key; });
  found.erase(std::unique(found.begin(), found.end(),
                          [](const StoredObject& a, const StoredObject& b) { return a.Key == b.Key; }),
              found.end());
  std::erase_if(found, [&](const StoredObject& o) {
    const std::optional<std::map<int32_t, StoredValue>> values = ValuesAt(o, day);
    if (!values) return true;
    auto it = values->find(factKey);
    return it == values->end() || !SameStoredValue(it->second, value);
  });
  return found;
}

void SaveAt(ObjectStore& store, int32_t classKey, int32_t key, const std::map<int32_t, StoredValue>& values,
            std::optional<bool> obsolete, double day, double stamp) {
  // A stored object's save is staged as itself, to go on what is stored at
  // each read and at the commit.
  if (const StagedObjects* staged = store.Db().Staged()) {
    const StagedObject* s = staged->Find(classKey, key);
    if (s ? !s->Rewrite && s->Now : store.Exists(classKey, key)) {
      store.SaveDated(classKey, key, values, obsolete, day, stamp);
      return;
    }
  }
  // A new object, or a write outside a transaction: the object as it is now with the save on it.
  std::optional<StoredObject> existing = store.Load(classKey, key, true);
  StoredObject o;
  if (existing) {
    o = std::move(*existing);
  } else {
    o.ClassKey = classKey;
    o.Key = key;
  }
  if (!values.empty()) ApplyDatedSave(o, day, values, EffectiveDay(0));
  ObjectChange change;
  change.ClassKey = classKey;
  change.Key = key;
  change.Obsolete = obsolete;
  if (auto versions = o.Children.find(VersionSet); versions != o.Children.end())
    change.Children[VersionSet] = std::move(versions->second);
  for (const auto& [fact, v] : values) change.Values[fact] = o.Value(fact);
  store.Save(change, stamp);
}

std::optional<AdminFinding> SaveChecked(ObjectStore& store, int32_t classKey, int32_t key,
                                        const std::map<int32_t, StoredValue>& values, std::optional<bool> obsolete,
                                        double day, double stamp, bool overrideWarnings) {
  std::optional<AdminFinding> refused;
  if (Handlers().Validators(classKey).empty()) {  // most classes: no scope to keep or take back
    SaveAt(store, classKey, key, values, obsolete, day, stamp);
    return refused;
  }
  store.KeepIf([&] {
    SaveAt(store, classKey, key, values, obsolete, day, stamp);
    std::vector<AdminFinding> findings;
    if (std::optional<StoredObject> o = store.Load(classKey, key, true)) Handlers().Check(store, *o, findings);
    for (int32_t kind : {AdminFinding::Error, AdminFinding::Warning}) {
      if (kind == AdminFinding::Warning && overrideWarnings) break;
      auto it = std::find_if(findings.begin(), findings.end(),
                             [&](const AdminFinding& f) { return f.FindingKind == kind; });
      if (it != findings.end()) {
        refused = *it;
        return false;
      }
    }
    return true;
  });
  return refused;
}

void ObjectSet::AddObject(int32_t classKey, int32_t key, double stamp, bool inUpdate) {
  ObjClass.push_back(classKey);
  ObjKey.push_back(key);
  ObjFactCount.push_back(0);
  ObjStamp.push_back(stamp);
  ObjInUpdate.push_back(inUpdate ? 1 : 0);
}

// The state word's null bit; the lowest bit would mark the value read-only.
constexpr int32_t StateNull = 0x0100;

void ObjectSet::AddFact(int32_t factKey, const WireValue& v) {
  FactKey.push_back(factKey);
  State.push_back(v.Null ? StateNull : 0);
  Int.push_back(v.Int);
  Text.push_back(v.Text);
  Dec.push_back(v.Dec);
  if (!ObjFactCount.empty()) ++ObjFactCount.back();
}

void ObjectSet::AddValues(ObjectStore& store, const std::map<int32_t, StoredValue>& values,
                          const std::vector<int32_t>& wanted) {
  static const StoredValue kNull;
  if (wanted.empty()) {
    for (const auto& [fact, v] : values) AddFact(fact, ToWire(FactOf(store, fact), v));
    return;
  }
  for (int32_t fact : wanted) {
    auto it = values.find(fact);
    AddFact(fact, ToWire(FactOf(store, fact), it == values.end() ? kNull : it->second));
  }
}

const FactInfo& ObjectSet::FactOf(ObjectStore& store, int32_t factKey) {
  auto it = FFacts.find(factKey);
  if (it == FFacts.end()) it = FFacts.emplace(factKey, Fact(store, factKey)).first;
  return it->second;
}

void WriteSet(CallContext& c, const ObjectSet& set, const SetLayout& l) {
  if (l.ObjectCount) c.SetInt(l.ObjectCount, set.Objects());
  if (l.FactCount) c.SetInt(l.FactCount, set.Facts());
  if (l.ObjClass) c.SetInts(l.ObjClass, set.ObjClass);
  if (l.ObjKey) c.SetInts(l.ObjKey, set.ObjKey);
  if (l.ObjFactCount) c.SetInts(l.ObjFactCount, set.ObjFactCount);
  if (l.ObjStamp) c.SetReals(l.ObjStamp, set.ObjStamp);
  if (l.ObjInUpdate) c.SetInts(l.ObjInUpdate, set.ObjInUpdate);
  if (l.FactKey) c.SetInts(l.FactKey, set.FactKey);
  if (l.State) c.SetInts(l.State, set.State);
  if (l.Int) c.SetInts(l.Int, set.Int);
  if (l.Text) c.SetTexts(l.Text, set.Text);
  if (l.Dec) c.SetReals(l.Dec, set.Dec);
}

}  // namespace corvex::facts
