// The services of fact-based classes (usage flag 1): their objects read fact
// by fact at an effective date, and defined in batches that share one.
#include "server/Access.h"
#include "server/FactValues.h"
#include "server/Generic.h"
#include "server/ServerMessages.h"

namespace corvex {

namespace {

using namespace facts;

std::string N(int32_t v) { return std::to_string(v); }

int GetFactBased(CallContext& c) {
  if (!generic::CheckCaller(c, 1)) return 1;
  const int32_t mode = c.Int(2), classKey = c.Int(3), key = c.Int(4), subsetFact = c.Int(6);
  const std::vector<int32_t> wanted = c.Ints(8);
  const double day = EffectiveDay(c.Real(9));
  if (!ClassKnown(c.Objects, classKey)) return c.Fail(msg::Text(msg::ObjectMissing, {{"Key", N(classKey)}, {"Number", "1"}}));

  std::vector<StoredObject> objects;
  switch (mode) {
    case 1: {
      std::optional<StoredObject> o = c.Objects.Load(classKey, key, true);
      if (!o) return c.Fail(msg::Text(msg::ObjectMissing, {{"Key", N(key)}, {"Number", N(classKey)}}));
      objects.push_back(std::move(*o));
      break;
    }
    case 2:  // the current objects of the class
    case 4:
      for (StoredObject& o : c.Objects.LoadClass(classKey, true))
        if (mode == 4 || !o.Obsolete()) objects.push_back(std::move(o));
      break;
    case 3: {
      FactInfo fact = Fact(c.Objects, subsetFact);
      if (!fact.Known || fact.Type != TypeRefSubset)
        return c.Fail(msg::Text(msg::NotSubset, {{"Key", N(subsetFact)}}));
      std::optional<StoredObject> owner = c.Objects.Load(fact.OwnerClass, key, true);
      if (!owner) return c.Fail(msg::Text(msg::ObjectMissing, {{"Key", N(key)}, {"Number", N(fact.OwnerClass)}}));
      auto members = owner->Children.find(subsetFact);
      if (members != owner->Children.end())
        for (const ChildRow& row : members->second) {
          auto member = row.Values.find(1);
          if (member == row.Values.end()) continue;
          if (auto o = c.Objects.Load(classKey, AsInt(member->second), true)) objects.push_back(std::move(*o));
        }
      break;
    }
    default:
      return c.Fail(msg::Text(msg::UnknownMode, {{"Number", N(mode)}, {"RequestName", std::string(c.Def.Name)}}));
  }

  ObjectSet set;
  for (const StoredObject& o : objects) {
    std::optional<std::map<int32_t, StoredValue>> values = ValuesAt(o, day);
    if (!values) continue;  // not yet in existence at that date
    set.AddObject(o.ClassKey, o.Key, o.LastUpdate, false);
    set.AddValues(c.Objects, *values, wanted);
  }
  WriteSet(c, set, {10, 11, 12, 13, 14, 15, 0, 16, 20, 17, 18, 19});
  return 0;
}

struct FactRow {
  int32_t Fact;
  StoredValue Value;
};

int Define(CallContext& c, bool withDate) {
  if (!generic::CheckCaller(c, 1) || !RequireAdminTrans(c)) return 1;
  const int32_t objects = std::max(c.Int(2), 0), rows = std::max(c.Int(6), 0);
  const std::vector<int32_t> classes = c.Ints(3), keys = c.Ints(4), obsolete = c.Ints(5), rowCounts = c.Ints(7),
                             factKeys = c.Ints(8), nulls = c.Ints(9), ints = c.Ints(10);
  const std::vector<std::string> texts = c.Texts(11);
  const std::vector<double> decs = c.Reals(12);
  const double day = EffectiveDay(withDate ? c.Real(13) : 0);

  auto bad = [&](const std::string& why) {
    return c.Fail(msg::Text(msg::BadRows, {{"RequestName", std::string(c.Def.Name)}, {"Text", why}}));
  };
  int64_t total = 0;
  for (int32_t n : rowCounts) {
    if (n < 0) return bad("a negative number of value rows");
    total += n;
  }
  if (total != rows) return bad("the value rows of the objects do not add up to " + N(rows));
  if (texts.size() < static_cast<size_t>(rows)) return bad("fewer text values than value rows");

  // Every row is checked before any is written.
  std::vector<std::vector<FactRow>> values(objects);
  size_t r = 0;
  for (int32_t i = 0; i < objects; ++i) {
    const int32_t classKey = classes[i], key = keys[i];
    if (!(ClassUsageFlags(c.Objects, classKey) & UsageFactBased))
      return c.Fail(msg::Text(msg::NotFactBased, {{"Number", N(classKey)}}));
    if (!RequireClassAccess(c, classKey)) return 1;
    if (!c.Server.Locks.HeldBy(classKey, key, c.Caller.Id))
      return c.Fail(msg::Text(msg::ObjectNotLocked, {{"Key", N(key)}, {"Number", N(classKey)}}));
    for (int32_t k = 0; k < rowCounts[i]; ++k, ++r) {
      FactInfo fact = Fact(c.Objects, factKeys[r]);
      if (!fact.Known || fact.OwnerClass != classKey)
        return c.Fail(msg::Text(msg::FactNotOfClass, {{"Key", N(factKeys[r])}, {"Number", N(classKey)}}));
      WireValue in{nulls[r] != 0, ints[r], texts[r], decs[r]};
      StoredValue v;
      std::string why;
      if (!ToStored(fact, in, v, why)) return c.Fail(msg::Text(msg::BadFactValue, {{"Key", N(fact.Key)}, {"Text", why}}));
      values[i].push_back({fact.Key, std::move(v)});
    }
  }

  const double stamp = NowAsDateTime();
  for (int32_t i = 0; i < objects; ++i) {
    std::map<int32_t, StoredValue> changed;
    for (FactRow& f : values[i]) changed[f.Fact] = std::move(f.Value);
    SaveAt(c.Objects, classes[i], keys[i], changed, obsolete[i] != 0, day, stamp);
    NoteDefined(c, classes[i], keys[i]);
  }
  return 0;
}

int DefineFactBased(CallContext& c) { return Define(c, false); }
int DefineFBEx(CallContext& c) { return Define(c, true); }

// Starter classes and facts that the client's fixed searches and tools use,
// beside those of the class family. A class's ThisParam is the parameter key
// under which its searches take an object key of the class.
struct SeedClass {
  int32_t Key;
  const char* Name;
  const char* DisplayName;
  int32_t NameFact, ThisParam;
};
const SeedClass kSeedClasses[] = {
    {168, "MessageGroup", "Message Group", 900, 0},
    {171, "AuditProfile", "Audit Profile", 0, 171},
    {172, "AuditGroup", "Audit Group", 1372, 172},
    {173, "AuditedFact", "Audited Fact", 1373, 0},
};
struct SeedFact {
  int32_t Key, ClassKey;
  const char* Name;
  const char* DisplayName;
  int32_t TypeCode, RefClass;
};
const SeedFact kSeedFacts[] = {
    {900, 168, "GroupName", "Group Name", TypeText, 0},
    {897, 50, "MessageGroup", "Message Group", TypeReference, 168},
    {1372, 172, "AuditGroupName", "Audit Group Name", TypeText, 0},
    {1315, 172, "AuditProfile", "Audit Profile", TypeReference, 171},
    {1373, 173, "AuditedFactName", "Audited Fact Name", TypeText, 0},
    {1319, 173, "AuditGroup", "Audit Group", TypeReference, 172},
    {1701, 70, "IconPicture", "Icon Picture", TypeImage, 0},
    {1702, 70, "IconSize", "Icon Size", TypeInteger, 0},
    {1703, 70, "IconScale", "Icon Scale", TypeDecimal, 0},
};

void Seed(Store& db, const InitSettings&) {
  ObjectStore store(db);
  const double stamp = NowAsDateTime();
  for (const SeedClass& k : kSeedClasses) {
    ObjectChange c{ClassOfClasses, k.Key, {}, {}, false};
    if (!store.Exists(ClassOfClasses, k.Key))
      c.Values = {{10001, std::string(k.Name)}, {10002, std::string(k.DisplayName)},
                  {ClassUsage, int64_t{UsageFactBased}}, {10022, int64_t{100}}};
    if (k.NameFact) c.Values[ClassNameFact] = int64_t{k.NameFact};
    if (k.ThisParam) c.Values[ClassThisParam] = int64_t{k.ThisParam};
    store.Save(c, stamp);
  }
  for (const SeedFact& f : kSeedFacts) {
    if (store.Exists(ClassOfFacts, f.Key)) continue;
    ObjectChange c{ClassOfFacts, f.Key, {}, {}, false};
    c.Values = {{FactName, std::string(f.Name)}, {20002, std::string(f.DisplayName)}, {FactType, int64_t{f.TypeCode}},
                {FactOwnerClass, int64_t{f.ClassKey}}, {20015, int64_t{3}}};
    if (f.RefClass) c.Values[FactRefClass] = int64_t{f.RefClass};
    store.Save(c, stamp);
  }
}

void Register(HandlerRegistry& r) {
  r.Add("KVO_GetFactBased", GetFactBased);
  r.Add("KVO_DefineFactBased", DefineFactBased);
  r.Add("KVO_DefineFBEx", DefineFBEx);
}

}  // namespace

const ServerFamily FactBasedHandlers{"FactBased", Register, nullptr, Seed};

}  // namespace corvex
