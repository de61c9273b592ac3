#include "server/store/FactValues.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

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
    if (!IsNullReal(in.Dec)) out = in.Dec;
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

std::optional<std::map<int32_t, StoredValue>> ValuesAt(const StoredObject& o, double day) {
  auto versions = Versions(o);
  if (versions.empty()) return std::map<int32_t, StoredValue>(o.Values.begin(), o.Values.end());
  const std::map<int32_t, StoredValue>* found = nullptr;
  for (const auto& [from, values] : versions)
    if (from <= day) found = &values;
  if (!found) return std::nullopt;
  return *found;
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
  std::optional<StoredObject> existing = store.Load(classKey, key, true);
  auto versions = existing ? Versions(*existing) : decltype(Versions(StoredObject{})){};
  if (existing && versions.empty() && !existing->Values.empty())
    // An object stored before it had versions: its values hold from the start.
    versions.emplace_back(0.0, std::map<int32_t, StoredValue>(existing->Values.begin(), existing->Values.end()));

  // The version of that day starts from the one in effect then.
  std::map<int32_t, StoredValue> base;
  size_t at = versions.size();
  for (size_t i = 0; i < versions.size(); ++i) {
    if (versions[i].first <= day) base = versions[i].second;
    if (versions[i].first == day) at = i;
  }
  for (const auto& [fact, v] : values) base[fact] = v;
  if (at < versions.size())
    versions[at].second = base;
  else
    versions.emplace_back(day, base);
  std::stable_sort(versions.begin(), versions.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

  ObjectChange change;
  change.ClassKey = classKey;
  change.Key = key;
  change.Obsolete = obsolete;
  std::vector<ChildRow>& rows = change.Children[VersionSet];
  const double today = EffectiveDay(0);
  const std::map<int32_t, StoredValue>* current = nullptr;
  for (const auto& [from, vals] : versions) {
    ChildRow row;
    row.Values = vals;
    row.Values[0] = from;
    rows.push_back(std::move(row));
    if (from <= today) current = &vals;
  }
  // The attributes follow today's version; facts it lacks become null.
  if (existing)
    for (const auto& [fact, v] : existing->Values) change.Values[fact] = std::monostate{};
  if (current)
    for (const auto& [fact, v] : *current) change.Values[fact] = v;
  // Subset memberships and other child sets stay as they are.
  if (existing)
    for (const auto& [set, setRows] : existing->Children)
      if (set != VersionSet) change.Children[set] = setRows;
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
