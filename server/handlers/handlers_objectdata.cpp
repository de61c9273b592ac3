// Object data services: objects read by key, by class, through a search
// handle or through reference subsets; created, updated, removed, validated
// and terminated inside the session's global transaction; pick lists,
// structured-value menus and the storage build.
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <tuple>
#include <unordered_map>

#include "server/handlers/Generic.h"
#include "server/net/Access.h"
#include "server/net/Dispatch.h"
#include "server/net/ServerMessages.h"
#include "server/store/FactValues.h"
#include "server/store/SearchRun.h"
#include "server/store/StagedObjects.h"

namespace corvex {

namespace {

using namespace facts;

void CreateSchema(Store& db) {
  db.Exec(R"sql(
    CREATE TABLE struct_menus(
      menu_id INTEGER NOT NULL, seq INTEGER NOT NULL, caption TEXT NOT NULL,
      sub_menu INTEGER NOT NULL DEFAULT 0, value_key INTEGER NOT NULL DEFAULT 0,
      PRIMARY KEY(menu_id, seq));
    CREATE TABLE warning_rules(
      class_key INTEGER NOT NULL, fact_key INTEGER NOT NULL, value TEXT, text TEXT NOT NULL);
  )sql");
}

// A level whose first entry stands for value key 0 (a value, not a level),
// whose second opens the address level and whose third a level that begins
// with an entry without a caption.
void SeedValueKeyZeroMenu(Store& db) {
  db.Exec(R"sql(
    INSERT INTO struct_menus VALUES (40, 1, 'Unknown', 0, 0), (40, 2, 'Address', 2, 0), (40, 3, 'Other', 41, 0),
      (41, 1, '', 0, 410), (41, 2, 'Named', 0, 411);
  )sql");
}

void Seed(Store& db, const InitSettings&) {
  SeedValueKeyZeroMenu(db);
  db.Exec(R"sql(
    INSERT INTO struct_menus VALUES
      (1, 1, 'Address', 2, 0), (1, 2, 'Telephone', 3, 0), (1, 3, 'E-mail', 0, 13),
      (2, 1, 'Street', 0, 21), (2, 2, 'Town', 0, 22), (2, 3, 'Postcode', 0, 23),
      (3, 1, 'Home', 0, 31), (3, 2, 'Work', 0, 32), (3, 3, 'Mobile', 0, 33);
  )sql");
}

std::string Missing(int32_t classKey, int32_t key) {
  return msg::Text(msg::ObjectMissing, {{"Key", std::to_string(key)}, {"Number", std::to_string(classKey)}});
}
std::string NotInUpdate(int32_t classKey, int32_t key) {
  return msg::Text(msg::ObjectNotLocked, {{"Key", std::to_string(key)}, {"Number", std::to_string(classKey)}});
}
// An object as a user knows it: its class's display name and its own name,
// where the server has them; its key otherwise.
std::string KnownAs(CallContext& c, int32_t classKey, int32_t key, const StoredObject* as = nullptr) {
  std::optional<StoredObject> cls = c.Objects.Load(ClassOfClasses, classKey, false);
  std::string className = cls ? cls->Text(ClassDisplayNameAttr) : std::string();
  if (cls && className.empty()) className = cls->Text(ClassNameAttr);
  if (className.empty()) return "the object " + std::to_string(key) + " of class " + std::to_string(classKey);
  const int32_t nameFact = cls->Int(ClassNameFact);
  if (nameFact != NullInt && nameFact > 0 && !(Fact(c.Objects, nameFact).Flags & FlagPassword))
    if (std::optional<StoredObject> o = as ? std::optional<StoredObject>(*as) : c.Objects.Load(classKey, key, true))
      if (std::string name = o->Text(nameFact); !name.empty()) return className + " \"" + name + "\"";
  return className + " " + std::to_string(key);
}
// The same, to begin a sentence.
std::string KnownAsFirst(CallContext& c, int32_t classKey, int32_t key, const StoredObject* as = nullptr) {
  std::string s = KnownAs(c, classKey, key, as);
  if (!s.empty() && s[0] >= 'a' && s[0] <= 'z') s[0] = static_cast<char>(s[0] - 'a' + 'A');
  return s;
}
std::string ChangedElsewhere(CallContext& c, int32_t classKey, int32_t key) {
  return msg::Text(msg::ChangedUnderOtherRoot, {{"Name", KnownAsFirst(c, classKey, key)}});
}
std::string NotOfClass(int32_t factKey, int32_t classKey) {
  return msg::Text(msg::FactNotOfClass, {{"Key", std::to_string(factKey)}, {"Number", std::to_string(classKey)}});
}
std::string BadValue(int32_t factKey, const std::string& why) {
  return msg::Text(msg::BadFactValue, {{"Key", std::to_string(factKey)}, {"Text", why}});
}

// The transaction roots of the caller's session (RootMarks): what each
// locked (KNX_ObjUpdateMulti), created (KNX_ObjCreateMulti) or removed
// (KNX_ObjRemove), and whose changes an object holds. A terminate of a root
// ends what it holds: it stores (commit) or takes back the changes that are
// its own and releases the locks no other open root holds. A created object
// goes back with stamp 0, the stamp it then gives to remove one (the
// session's lock keeps others off it); that stays known after a commit.
using RootId = RootMarks::RootId;
using Noted = RootMarks::Noted;

// A write the checks of its class refused: an error, or a warning (4).
int Refuse(CallContext& c, const AdminFinding& refused) {
  return c.Fail(refused.Text, refused.FindingKind == AdminFinding::Warning ? 4 : 1);
}

// A warning rule of the class and fact that fires on this value (a rule
// without a value on any); answers the warning (4) unless overridden.
bool Warned(CallContext& c, int32_t overrideFlag, int32_t classKey, int32_t factKey, const std::string& value) {
  if (overrideFlag == 1) return false;
  Query q = c.Db.Sql("SELECT text FROM warning_rules WHERE class_key = ? AND fact_key = ? AND (value IS NULL OR value = ?)");
  q.With(classKey, factKey, value);
  if (!q.Next()) return false;
  c.Fail(q.Text(0), 4);
  return true;
}

constexpr int32_t kStartDateFact = 10031;  // class attribute: the fact holding a version's start

bool ValidClass(int32_t classKey) { return classKey >= 1 && classKey <= 3000; }

bool RequireTransaction(CallContext& c) {
  if (c.Db.GlobalOpen()) return true;
  c.Fail(msg::Text(msg::NoTransaction));
  return false;
}

bool InUpdate(CallContext& c, int32_t classKey, int32_t key) { return c.Server.Locks.HeldBy(classKey, key, c.Caller.Id); }

// Adds an object with the wanted facts (all when none) at a day; false when it did not exist then.
bool AddObject(CallContext& c, ObjectSet& set, const StoredObject& o, const std::vector<int32_t>& wanted, double day) {
  std::optional<std::map<int32_t, StoredValue>> values = ValuesAt(o, day);
  if (!values) return false;
  set.AddObject(o.ClassKey, o.Key, o.LastUpdate, InUpdate(c, o.ClassKey, o.Key));
  set.AddValues(c.Objects, *values, wanted);
  return true;
}

// The layouts of the returned object sets, service by service.
constexpr SetLayout kGetData2{14, 15, 17, 18, 19, 20, 21, 22, 26, 23, 24, 25};
constexpr SetLayout kTerminate{7, 8, 9, 10, 11, 12, 0, 13, 17, 14, 15, 16};
constexpr SetLayout kFactChange{12, 18, 13, 14, 15, 16, 17, 19, 20, 21, 22, 23};
constexpr SetLayout kDateRanged{6, 7, 8, 9, 10, 11, 0, 12, 16, 13, 14, 15};
constexpr SetLayout kCreate{14, 15, 16, 17, 18, 19, 20, 21, 25, 22, 23, 24};
constexpr SetLayout kRemove{9, 10, 11, 12, 13, 14, 15, 16, 20, 17, 18, 19};
constexpr SetLayout kUpdate{8, 9, 10, 11, 12, 13, 14, 15, 19, 16, 17, 18};

// The members of the reference subset held by subsetFact of the owner named
// first in keys, those of the class asked for.
bool AddSubsetMembers(CallContext& c, ObjectSet& set, int32_t subsetFact, const std::vector<int32_t>& keys,
                      int32_t classKey, const std::vector<int32_t>& wanted, double day) {
  const FactInfo fact = Fact(c.Objects, subsetFact);
  if (!fact.Known || fact.Type != TypeRefSubset) {
    c.Fail(msg::Text(msg::NotSubset, {{"Key", std::to_string(subsetFact)}}));
    return false;
  }
  if (keys.empty() || !c.Objects.Load(fact.OwnerClass, keys.front(), false)) {
    c.Fail(Missing(fact.OwnerClass, keys.empty() ? 0 : keys.front()));
    return false;
  }
  for (const StoredObject& m : Members(c.Objects, fact, keys.front()))
    if (m.ClassKey == classKey) AddObject(c, set, m, wanted, day);
  return true;
}

// Search rows up to this many are read object by object.
constexpr size_t kLoadOneByOne = 64;

int ObjGetData2(CallContext& c) {
  if (!generic::CheckCaller(c, 1)) return 1;
  const int32_t type = c.Int(2), classKey = c.Int(4), handle = c.Int(9);
  const std::vector<int32_t> keys = c.Ints(6), wanted = c.Ints(12);
  double day = EffectiveDay(c.Real(13));
  ObjectSet set;
  int32_t base = 0;
  switch (type) {
    case 2: {
      std::optional<search::Result> r = search::Find(handle, c.Caller.Id);
      if (!r) return c.Fail(msg::Text(msg::BadHandle, {{"Key", std::to_string(handle)}}));
      if (classKey != r->ClassKey)
        return c.Fail(msg::Text(msg::HandleClass, {{"Key", std::to_string(handle)}, {"Number", std::to_string(r->ClassKey)}}));
      base = static_cast<int32_t>(r->Keys.size());
      if (r->Keys.size() <= kLoadOneByOne) {
        for (int32_t key : r->Keys)
          if (auto o = c.Objects.Load(r->ClassKey, key, true)) AddObject(c, set, *o, wanted, r->Day);
        break;
      }
      // Many rows: the class is read at once, then walked in row order.
      std::vector<StoredObject> all = c.Objects.LoadClass(r->ClassKey, true);
      std::unordered_map<int32_t, const StoredObject*> byKey;
      byKey.reserve(all.size());
      for (const StoredObject& o : all) byKey.emplace(o.Key, &o);
      for (int32_t key : r->Keys)
        if (auto it = byKey.find(key); it != byKey.end()) AddObject(c, set, *it->second, wanted, r->Day);
      break;
    }
    case 3:
      if (c.Int(10) > 0) {
        if (!AddSubsetMembers(c, set, c.Int(10), keys, classKey, wanted, day)) return 1;
        base = set.Objects();
        break;
      }
      [[fallthrough]];
    case 1:
      for (int32_t key : keys)
        if (auto o = c.Objects.Load(classKey, key, true)) AddObject(c, set, *o, wanted, day);
      base = set.Objects();
      break;
    case 7:
      if (!keys.empty()) {  // the objects asked for, not the whole class
        for (int32_t key : keys)
          if (auto o = c.Objects.Load(classKey, key, true)) AddObject(c, set, *o, wanted, day);
        base = set.Objects();
        break;
      }
      [[fallthrough]];
    case 4:
      for (const StoredObject& o : c.Objects.LoadClass(classKey, true)) AddObject(c, set, o, wanted, day);
      base = set.Objects();
      break;
    default:
      return c.Fail(msg::Text(msg::UnknownMode, {{"Number", std::to_string(type)}, {"RequestName", std::string(c.Def.Name)}}));
  }
  WriteSet(c, set, kGetData2);
  c.SetInt(16, base);
  return 0;
}

// The objects a staged object's references name, with the reference facts
// of its class looked up once a call: its values, and every row of its child
// sets (its dated versions among them). With a stored object given, only
// those the stored one did not name already, and of its values only those
// the entry writes.
class Naming {
 public:
  explicit Naming(CallContext& c) : FC(c) {}
  std::set<RootId> Named(const RootId& id, const StagedObject& entry, const StoredObject* stored = nullptr) {
    std::set<RootId> out, had;
    if (!entry.Now) return out;
    if (stored) Add(id.first, *stored, had, nullptr);
    Add(id.first, *entry.Now, out, stored ? &entry : nullptr);
    for (const RootId& r : had) out.erase(r);
    return out;
  }

 private:
  void Add(int32_t classKey, const StoredObject& o, std::set<RootId>& out, const StagedObject* written) {
    for (const auto& [attr, value] : o.Values)
      if (!written || written->Rewrite || written->Attrs.count(attr)) AddRef(classKey, attr, value, out);
    for (const auto& [set, rows] : o.Children)
      if (!written || written->Rewrite || written->Sets.count(set))
        for (const ChildRow& row : rows)
          for (const auto& [attr, value] : row.Values) AddRef(classKey, attr, value, out);
    // The values saved from a day on, whatever day: each goes into a version.
    if (written && !written->Rewrite)
      for (const auto& [day, values] : written->Dated)
        for (const auto& [attr, value] : values) AddRef(classKey, attr, value, out);
  }
  void AddRef(int32_t classKey, int32_t attr, const StoredValue& value, std::set<RootId>& out) {
    const auto* ref = std::get_if<int64_t>(&value);
    if (!ref || *ref <= 0 || *ref > INT32_MAX || attr <= 0) return;
    auto known = FFacts.find(attr);
    if (known == FFacts.end()) known = FFacts.emplace(attr, Fact(FC.Objects, attr)).first;
    const FactInfo& fact = known->second;
    if (fact.Known && fact.OwnerClass == classKey && fact.Type == TypeReference && fact.RefClass > 0)
      out.emplace(fact.RefClass, static_cast<int32_t>(*ref));
  }
  CallContext& FC;
  std::map<int32_t, FactInfo> FFacts;
};

struct NamingPair {
  RootId Naming, Named;
};

// The first object that a root's commit would newly name (in a value or in
// any version or child row) and that neither its commit nor the store
// holds: one another open root made (its commit may never come), or one
// taken back since.
std::optional<NamingPair> NamesUnstored(CallContext& c, const StagedObjects& part, const StagedObjects& rest) {
  Naming naming(c);
  for (const auto& [id, entry] : part.Objects()) {
    if (!entry.Now) continue;
    std::optional<StoredObject> before;
    if (entry.Stored) {  // a new object names nothing yet
      Store::PastStaged past(c.Db);
      before = ObjectStore(c.Db).Load(id.first, id.second, true);
    }
    for (const RootId& named : naming.Named(id, entry, before ? &*before : nullptr)) {
      if (const StagedObject* mine = part.Find(named.first, named.second)) {
        if (mine->Now) continue;
      } else if (const StagedObject* other = rest.Find(named.first, named.second)) {
        if (other->Stored) continue;
      } else {
        Store::PastStaged stored(c.Db);
        if (ObjectStore(c.Db).Exists(named.first, named.second)) continue;
      }
      return NamingPair{id, named};
    }
  }
  return std::nullopt;
}

// The first of the transaction's other staged objects whose reference (a
// value, a version or a child row) names one of the new objects a root's
// cancel would take back, and the one it names.
std::optional<NamingPair> NamingTakenBack(CallContext& c, const StagedObjects& staged,
                                          const std::vector<StagedObjects::Key>& mine) {
  std::set<RootId> goes;
  for (const auto& [cls, key] : mine)
    if (const StagedObject* e = staged.Find(cls, key); e && !e->Stored) goes.emplace(cls, key);
  if (goes.empty()) return std::nullopt;
  const std::set<RootId> own(mine.begin(), mine.end());
  Naming naming(c);
  for (const auto& [id, entry] : staged.Objects()) {
    if (own.count(id)) continue;
    for (const RootId& named : naming.Named(id, entry))
      if (goes.count(named)) return NamingPair{id, named};
  }
  return std::nullopt;
}

// A root's changes are stored as its transaction ends with a commit, in a
// write of their own: the session's other roots keep what they staged until
// theirs end, and the global commit writes whatever is left. The write
// counts the members it moves (facts::KeepCountsInWrite), and the session's
// reads count its other roots' on top; each class it writes gets a stamp later
// than any it had and any the transaction's other changes hold, and what
// the transaction keeps of the class gets a later one still, so that every
// commit moves the class's stamp. False (answered) when it names an object
// that is not stored.
bool StoreRootsChanges(CallContext& c, const std::vector<StagedObjects::Key>& mine) {
  StagedObjects* staged = c.Db.Staged();
  if (!staged) return true;
  StagedObjects part = staged->Take(mine);
  if (part.Empty()) return true;
  std::set<int32_t> classes;
  double stamp = NowAsDateTime();
  CountMoves moves;
  // Until its write is committed the part goes back to the transaction on any failure.
  try {
    if (std::optional<NamingPair> refs = NamesUnstored(c, part, *staged)) {
      // The naming object as this commit has it; the named one as the session sees it.
      const StagedObject* naming = part.Find(refs->Naming.first, refs->Naming.second);
      const std::string namingName = KnownAsFirst(c, refs->Naming.first, refs->Naming.second,
                                             naming && naming->Now ? &*naming->Now : nullptr);
      staged->PutBack(std::move(part));
      c.Fail(msg::Text(msg::NamesUnstored,
                       {{"Name", KnownAs(c, refs->Named.first, refs->Named.second)}, {"OtherName", namingName}}));
      return false;
    }
    for (const auto& [id, entry] : part.Objects()) classes.insert(id.first);
    for (int32_t cls : classes)
      stamp = std::max(stamp, std::nextafter(c.Objects.ClassStamp(cls), std::numeric_limits<double>::infinity()));
    for (int32_t cls : classes) part.TouchClass(cls, stamp);
    {
      Store::PastStaged past(c.Db);
      ObjectStore stored(c.Db);
      CountedSubsets subsets(stored);
      moves = StagedMoves(stored, subsets, part);
    }
    ObjectStore::PreparedWrite prepared(part);
    c.Objects.MergeChanged(part, prepared);  // what is stored now, with the root's changes
    c.Db.Begin();
    try {
      c.Objects.WriteStaged(part, prepared);
      if (const CommitPauses pauses = CommitPausesFor(c.Server, c.Caller.Id); pauses.BeforeCommit) pauses.BeforeCommit();
    } catch (...) {
      c.Db.Rollback();
      throw;
    }
    c.Db.Commit();
  } catch (...) {
    staged->PutBack(std::move(part));
    throw;
  }
  for (int32_t cls : classes)
    if (staged->ClassStamp(cls)) staged->TouchClass(cls, std::nextafter(stamp, std::numeric_limits<double>::infinity()));
  // The session reads its other roots' members on top of what is stored now.
  RecountViewAfter(c.Objects, part, moves);
  return true;
}

// Ends the session's transaction on a root: the root itself when the session
// holds it, and whatever it locked or created under it. What another open
// root still holds stays locked, and its changes stay with that root.
int ObjTerminate(CallContext& c) {
  if (!generic::CheckCaller(c, 1)) return 1;
  const int32_t commit = c.Int(2), classKey = c.Int(3), key = c.Int(4);
  if (!ValidClass(classKey) || key <= 0) return c.Fail(msg::Text(msg::BadKey, {{"Key", std::to_string(key)}, {"Number", std::to_string(classKey)}}));
  const RootId root{classKey, key};
  std::vector<Noted> under = c.State.Roots.Under(root);
  // Those it no longer holds (taken back, or its locks ended) are not its own any more.
  std::erase_if(under, [&](const Noted& n) { return !InUpdate(c, n.ClassKey, n.Key); });
  if (!InUpdate(c, classKey, key) && under.empty()) {
    // A root whose changes the server's idle abort took back: its cancel has nothing left to do.
    if (commit == 0 && c.State.Roots.TakeAborted(root)) {
      WriteSet(c, ObjectSet{}, kTerminate);
      return 0;
    }
    return c.Fail(NotInUpdate(classKey, key));
  }
  // The root's own changes: those of the objects it holds that are its, and
  // the root's unless another root holds it.
  std::vector<StagedObjects::Key> mine;
  bool rootNoted = false;
  for (const Noted& n : under) {
    rootNoted = rootNoted || RootId{n.ClassKey, n.Key} == root;
    if (n.Own) mine.emplace_back(n.ClassKey, n.Key);
  }
  if (!rootNoted && !c.State.Roots.HeldByOther(classKey, key, root)) mine.push_back(root);
  if (commit == 0) {
    // A new object another root's change names stays until that change is
    // stored or taken back: else the session's commit would store a
    // reference to an object that never was.
    if (const StagedObjects* staged = c.Db.Staged())
      if (std::optional<NamingPair> refs = NamingTakenBack(c, *staged, mine))
        return c.Fail(msg::Text(msg::NamesTakenBack, {{"Name", KnownAs(c, refs->Named.first, refs->Named.second)},
                                                      {"OtherName", KnownAs(c, refs->Naming.first, refs->Naming.second)}}));
    // Without commit the root's changes go, and the moves of members they made.
    ForgetCounted(c.Objects, mine);
  } else if (!StoreRootsChanges(c, mine)) {
    return 1;
  }
  for (const Noted& n : c.State.Roots.End(root, under, commit != 0))
    if (RootId{n.ClassKey, n.Key} != root) c.Server.Locks.Release(n.ClassKey, n.Key, c.Caller.Id);
  ObjectSet set;
  if (auto o = c.Objects.Load(classKey, key, true)) AddObject(c, set, *o, {}, EffectiveDay(c.Real(6)));
  if (!c.State.Roots.HeldByOther(classKey, key, root)) c.Server.Locks.Release(classKey, key, c.Caller.Id);
  // What the session no longer holds needs no notes of its stamps.
  c.Db.KeepOwnStampsOf([&](int32_t cls, int32_t k) { return InUpdate(c, cls, k); });
  WriteSet(c, set, kTerminate);
  return 0;
}

// Runs a pick-list search: its criteria are its parameters.
int PDListExpression(CallContext& c) {
  if (!generic::CheckCaller(c, 1)) return 1;
  const int32_t count = std::max(c.Int(3), 0);
  const std::vector<int32_t> params = c.Ints(4);
  const std::vector<std::string> values = c.Texts(5);
  std::map<int32_t, std::string> criteria;
  for (int32_t i = 0; i < count && static_cast<size_t>(i) < values.size(); ++i)
    criteria[params[i]] = values[i] == "RES_NULL" ? std::string() : values[i];
  search::Result r;
  std::string why;
  if (!search::Run(c.Objects, c.Int(2), criteria, EffectiveDay(c.Real(6)), r, why)) return c.Fail(why);
  std::optional<StoredObject> cls = c.Objects.Load(ClassOfClasses, r.ClassKey, false);
  int32_t nameFact = cls ? cls->Int(ClassNameFact) : NullInt;
  if (nameFact != NullInt && (Fact(c.Objects, nameFact).Flags & FlagPassword)) nameFact = NullInt;  // never shown
  std::vector<int32_t> keys;
  std::vector<std::string> descs;
  for (int32_t key : r.Keys) {
    std::optional<StoredObject> o = c.Objects.Load(r.ClassKey, key, false);
    keys.push_back(key);
    descs.push_back(o && nameFact != NullInt ? o->Text(nameFact) : std::to_string(key));
  }
  c.SetInt(7, 4);
  c.SetInt(8, static_cast<int32_t>(keys.size()));
  c.SetInts(9, keys);
  c.SetTexts(10, descs);
  return 0;
}

// The store keeps every fact in its own row: there is nothing to build.
int BuildDB(CallContext& c) {
  if (!generic::CheckCaller(c, 1)) return 1;
  AddSessionTrace(c.Server, c.Db, c.Caller,
                  "KNX_BuildDB_EX: storage build of kind " + std::to_string(c.Int(2)) + " (class " +
                      std::to_string(c.Int(3)) + ", fact " + std::to_string(c.Int(4)) + ") needs no work");
  return 0;
}

int GetStructVal(CallContext& c) {
  if (!generic::CheckCaller(c, 1)) return 1;
  std::vector<int32_t> subMenus, valueKeys;
  std::vector<std::string> captions;
  Query q = c.Db.Sql("SELECT caption, sub_menu, value_key FROM struct_menus WHERE menu_id = ? ORDER BY seq");
  q.With(c.Int(2));
  while (q.Next()) {
    captions.push_back(q.Text(0));
    subMenus.push_back(static_cast<int32_t>(q.Int(1)));
    valueKeys.push_back(static_cast<int32_t>(q.Int(2)));
  }
  c.SetInt(4, static_cast<int32_t>(captions.size()));
  c.SetInts(5, subMenus);
  c.SetInts(6, valueKeys);
  c.SetTexts(7, captions);
  return 0;
}

// Sets (or, for a validation, only checks) one fact of an object in update mode.
int FactChange(CallContext& c, bool write) {
  if (!generic::CheckCaller(c, 1) || !RequireTransaction(c)) return 1;
  const int32_t classKey = c.Int(2), key = c.Int(3), factKey = c.Int(4);
  if (write && !RequireClassAccess(c, classKey)) return 1;
  const double day = EffectiveDay(c.Real(11));
  std::optional<StoredObject> o = c.Objects.Load(classKey, key, true);
  if (!o) return c.Fail(Missing(classKey, key));
  if (!InUpdate(c, classKey, key))
    return c.Fail(NotInUpdate(classKey, key));
  FactInfo fact = Fact(c.Objects, factKey);
  if (!fact.Known || fact.OwnerClass != classKey)
    return c.Fail(NotOfClass(factKey, classKey));
  // The change names no root: it is the root's that alone holds the object.
  // Where several windows hold it, none is guessed.
  bool several = false;
  const std::optional<RootId> holder = c.State.Roots.OnlyHolder(classKey, key, &several);
  if (write && several) return c.Fail(msg::Text(msg::HeldBySeveralRoots, {{"Name", KnownAsFirst(c, classKey, key)}}));
  // A validation warns on the value the object holds, an update on the one it would get.
  const std::string value = write ? (c.Text(8) != "RES_NULL" && !c.Text(8).empty() ? c.Text(8) : std::to_string(c.Int(7)))
                                  : AsText(o->Value(factKey));
  if (Warned(c, c.Int(5), classKey, factKey, value)) return 4;
  if (write) {
    StoredValue v;
    std::string why;
    if (!ToStored(fact, {c.Int(6) != 0, c.Int(7), c.Text(8), c.Real(9)}, v, why)) return c.Fail(BadValue(fact.Key, why));
    CountedSubsets subsets(c.Objects);
    // Only an object that moves to another owner moves a count: the one it left and the one it joined.
    std::optional<StoredObject> before;
    if (!subsets.Over(classKey).empty()) before = o;
    if (std::optional<AdminFinding> refused =
            SaveChecked(c.Objects, classKey, key, {{factKey, v}}, std::nullopt, day, NowAsDateTime(), c.Int(5) == 1))
      return Refuse(c, *refused);
    if (holder) c.State.Roots.ChangedBy(classKey, key, *holder);
    o = c.Objects.Load(classKey, key, true);
    if (before) {
      CountMoves moves;
      MoveMember(subsets, classKey, &*before, o ? &*o : nullptr, moves);
      MoveCountsInView(c.Objects, moves);
    }
  }
  ObjectSet set;
  AddObject(c, set, *o, {}, day);
  WriteSet(c, set, kFactChange);
  return 0;
}
int FactUpdate(CallContext& c) { return FactChange(c, true); }
int FactValidate(CallContext& c) { return FactChange(c, false); }

// One returned object per version, each with the date it takes effect as its stamp.
int GetDateRangedObj(CallContext& c) {
  if (!generic::CheckCaller(c, 1)) return 1;
  const int32_t classKey = c.Int(2), key = c.Int(3);
  const std::vector<int32_t> wanted = c.Ints(5);
  std::optional<StoredObject> o = c.Objects.Load(classKey, key, true);
  if (!o) return c.Fail(Missing(classKey, key));
  ObjectSet set;
  auto versions = VersionsInEffect(*o);
  if (versions.empty()) versions.emplace_back(0.0, std::map<int32_t, StoredValue>(o->Values.begin(), o->Values.end()));
  // Each version carries its start date in the class's start-date fact: the
  // client dates the versions by it.
  std::optional<StoredObject> cls = c.Objects.Load(ClassOfClasses, classKey, false);
  const int32_t startFact = cls ? cls->Int(kStartDateFact) : NullInt;
  std::vector<int32_t> asked = wanted;
  if (startFact != NullInt && startFact > 0 && !asked.empty() &&
      std::find(asked.begin(), asked.end(), startFact) == asked.end())
    asked.push_back(startFact);
  for (auto& [from, values] : versions) {
    if (startFact != NullInt && startFact > 0) values[startFact] = from;
    set.AddObject(classKey, key, from, false);
    set.AddValues(c.Objects, values, asked);
  }
  WriteSet(c, set, kDateRanged);
  return 0;
}

int ObjCreateMulti(CallContext& c) {
  if (!generic::CheckCaller(c, 1) || !RequireTransaction(c)) return 1;
  const int32_t objects = std::max<int32_t>(c.Int(3), 0), values = std::max<int32_t>(c.Int(7), 0);
  const std::vector<int32_t> classes = c.Ints(2), counts = c.Ints(8), factKeys = c.Ints(9), ints = c.Ints(10);
  const std::vector<std::string> texts = c.Texts(11);
  const std::vector<double> decs = c.Reals(12);
  const double day = EffectiveDay(c.Real(13));
  int64_t total = 0;
  for (int32_t n : counts) total += std::max(n, 0);
  if (total != values || texts.size() < static_cast<size_t>(values))
    return c.Fail(msg::Text(msg::BadRows, {{"RequestName", std::string(c.Def.Name)},
                                    {"Text", "the fact values of the new objects do not add up to " + std::to_string(values)}}));

  std::vector<std::map<int32_t, StoredValue>> rows(objects);
  size_t r = 0;
  for (int32_t i = 0; i < objects; ++i) {
    if (!(ClassUsageFlags(c.Objects, classes[i]) & UsageFactBased))
      return c.Fail(msg::Text(msg::NotFactBased, {{"Number", std::to_string(classes[i])}}));
    if (!RequireClassAccess(c, classes[i])) return 1;
    for (int32_t k = 0; k < counts[i]; ++k, ++r) {
      FactInfo fact = Fact(c.Objects, factKeys[r]);
      if (!fact.Known || fact.OwnerClass != classes[i])
        return c.Fail(NotOfClass(factKeys[r], classes[i]));
      std::string why;
      // Null marks a value the creator leaves empty.
      WireValue in{ints[r] == NullInt && (texts[r].empty() || texts[r] == "RES_NULL") && IsNullReal(decs[r]), ints[r],
                   texts[r], decs[r]};
      if (!ToStored(fact, in, rows[i][fact.Key], why)) return c.Fail(BadValue(fact.Key, why));
      const std::string shown = texts[r].empty() || texts[r] == "RES_NULL" ? std::to_string(ints[r]) : texts[r];
      if (Warned(c, c.Int(6), classes[i], fact.Key, shown)) return 4;
    }
  }
  ObjectSet set;
  CountedSubsets subsets(c.Objects);
  CountMoves moves;
  const double stamp = NowAsDateTime();
  // An object its class's checks refuse takes back the call's others: none is made.
  std::vector<std::pair<int32_t, int32_t>> made;
  std::optional<AdminFinding> refused;
  const bool kept = c.Objects.KeepIf([&] {
    for (int32_t i = 0; i < objects && !refused; ++i) {
      std::optional<int32_t> key = generic::NewKey(c, classes[i]);
      if (!key) return true;  // answered below
      LockHolder holder{c.Caller.Id, c.Caller.OperatorId, c.Caller.User, {}};
      c.Server.Locks.Take(classes[i], *key, holder, c.Server.Sessions);
      made.emplace_back(classes[i], *key);
      refused = SaveChecked(c.Objects, classes[i], *key, rows[i], false, day, stamp, c.Int(6) == 1);
    }
    return !refused;
  });
  if (!kept) {
    for (const auto& [cls, key] : made) c.Server.Locks.Release(cls, key, c.Caller.Id);
    return Refuse(c, *refused);
  }
  for (int32_t i = 0; i < objects; ++i) {
    if (static_cast<size_t>(i) >= made.size())
      return c.Fail(msg::Text(msg::KeysExhausted, {{"Number", std::to_string(classes[i])}}));
    const int32_t key = made[i].second;
    auto o = c.Objects.Load(classes[i], key, true);
    if (o) MoveMember(subsets, classes[i], nullptr, &*o, moves);
    if (o && AddObject(c, set, *o, {}, day)) {
      // A new object: created by this call (1), never stored by a commit (stamp 0).
      set.ObjInUpdate.back() = 1;
      set.ObjStamp.back() = 0;
      c.State.Roots.Hold(classes[i], key, {c.Int(4), c.Int(5)}, true);
    }
  }
  MoveCountsInView(c.Objects, moves);
  WriteSet(c, set, kCreate);
  return 0;
}

int ObjGetRefSubset(CallContext& c) {
  const int32_t refClass = c.Int(3), subsetFact = c.Int(6);
  const std::vector<int32_t> masters = c.Ints(5);
  FactInfo fact = Fact(c.Objects, subsetFact);
  if (!fact.Known || fact.Type != TypeRefSubset)
    return c.Fail(msg::Text(msg::NotSubset, {{"Key", std::to_string(subsetFact)}}));
  std::vector<int32_t> masterKeys, counts, refs;
  for (int32_t m : masters) {
    if (!c.Objects.Exists(fact.OwnerClass, m)) continue;
    // Every member is of the subset's class.
    const std::vector<int32_t> keys = refClass == fact.RefClass ? MemberKeys(c.Objects, fact, m) : std::vector<int32_t>();
    refs.insert(refs.end(), keys.begin(), keys.end());
    masterKeys.push_back(m);
    counts.push_back(static_cast<int32_t>(keys.size()));
  }
  c.SetInt(8, static_cast<int32_t>(masterKeys.size()));
  c.SetInts(9, masterKeys);
  c.SetInts(10, counts);
  c.SetInt(11, static_cast<int32_t>(refs.size()));
  c.SetInts(12, refs);
  return 0;
}

// Whether another session changed the object since the caller read it at
// stamp seen, checked from what is stored: a stamp the session's staged
// change gave it leads back to the one stored when it was staged, and from
// there only the session's own writes may lead to the stored one.
bool UnchangedByOthers(CallContext& c, int32_t classKey, int32_t key, double seen) {
  const double stored = c.Objects.StoredStamp(classKey, key);
  const StagedObject* s = c.Db.Staged() ? c.Db.Staged()->Find(classKey, key) : nullptr;
  if (!s || !s->Stamped || s->Rewrite || !s->Now) return c.Db.OwnStampsBetween(classKey, key, seen, stored);
  return c.Db.OwnStampsBetween(classKey, key, seen, s->Now->LastUpdate) &&
         c.Db.OwnStampsBetween(classKey, key, s->Base, stored);
}

int ObjRemove(CallContext& c) {
  if (!generic::CheckCaller(c, 1) || !RequireTransaction(c)) return 1;
  const int32_t classKey = c.Int(2), key = c.Int(3);
  if (!RequireClassAccess(c, classKey)) return 1;
  std::optional<StoredObject> o = c.Objects.Load(classKey, key, true);
  if (!o) return c.Fail(Missing(classKey, key));
  if (!InUpdate(c, classKey, key))
    return c.Fail(NotInUpdate(classKey, key));
  const bool ownNew = c.Real(7) == 0 && c.State.Roots.Created(classKey, key);
  if (!ownNew && !UnchangedByOthers(c, classKey, key, c.Real(7)))
    return c.Fail(msg::Text(msg::ChangedMeanwhile, {{"Key", std::to_string(key)}, {"Number", std::to_string(classKey)}}));
  const RootId root = c.Int(4) > 0 && c.Int(5) > 0 ? RootId{c.Int(4), c.Int(5)} : RootId{classKey, key};
  if (std::optional<RootId> other = c.State.Roots.ChangedUnder(classKey, key); other && *other != root)
    return c.Fail(ChangedElsewhere(c, classKey, key));
  ObjectSet set;
  AddObject(c, set, *o, {}, EffectiveDay(c.Real(8)));
  c.Objects.Remove(classKey, key, NowAsDateTime());
  CountedSubsets subsets(c.Objects);
  CountMoves moves;
  MoveMember(subsets, classKey, &*o, nullptr, moves);
  MoveCountsInView(c.Objects, moves);
  // The removed object stays locked under its root until the terminate, which
  // commits the removal or takes it back.
  c.State.Roots.ChangedBy(classKey, key, root);
  WriteSet(c, set, kRemove);
  c.SetInts(21, std::vector<int32_t>(set.ObjKey.size(), 1));  // removed
  return 0;
}

int ObjUpdateMulti(CallContext& c) {
  if (!generic::CheckCaller(c, 1) || !RequireTransaction(c)) return 1;
  const int32_t count = std::max<int32_t>(c.Int(3), 0);
  const std::vector<int32_t> classes = c.Ints(2), keys = c.Ints(4);
  const double day = EffectiveDay(c.Real(7));
  std::vector<StoredObject> objects;
  for (int32_t i = 0; i < count; ++i) {
    if (!RequireClassAccess(c, classes[i])) return 1;
    std::optional<StoredObject> o = c.Objects.Load(classes[i], keys[i], true);
    if (!o) return c.Fail(Missing(classes[i], keys[i]));
    objects.push_back(std::move(*o));
  }
  // Without a root named, the first object is the root (a list's active
  // object, with the objects its record leads to).
  int32_t rootClass = c.Int(5), rootKey = c.Int(6);
  if ((rootClass <= 0 || rootKey <= 0) && !objects.empty()) {
    rootClass = objects.front().ClassKey;
    rootKey = objects.front().Key;
  }
  // An object holding another open root's changes stays that root's.
  for (const StoredObject& o : objects)
    if (std::optional<RootId> other = c.State.Roots.ChangedUnder(o.ClassKey, o.Key);
        other && *other != RootId{rootClass, rootKey})
      return c.Fail(ChangedElsewhere(c, o.ClassKey, o.Key));
  LockHolder holder{c.Caller.Id, c.Caller.OperatorId, c.Caller.User, {}};
  std::vector<std::pair<int32_t, int32_t>> taken;  // by this call: a refusal lets them go again
  for (const StoredObject& o : objects) {
    const bool held = InUpdate(c, o.ClassKey, o.Key);
    LockHolder other;
    if (!c.Server.Locks.Take(o.ClassKey, o.Key, holder, c.Server.Sessions, &other)) {
      for (const auto& [cls, key] : taken) c.Server.Locks.Release(cls, key, c.Caller.Id);
      return c.Fail(msg::Text(msg::ObjectLocked, {{"Key", std::to_string(o.Key)}, {"Number", std::to_string(o.ClassKey)},
                                              {"Name", other.User}}));
    }
    if (!held) taken.emplace_back(o.ClassKey, o.Key);
  }
  for (const StoredObject& o : objects) c.State.Roots.Hold(o.ClassKey, o.Key, {rootClass, rootKey}, false);
  ObjectSet set;
  for (const StoredObject& o : objects) AddObject(c, set, o, {}, day);
  WriteSet(c, set, kUpdate);
  return 0;
}

void Register(HandlerRegistry& r) {
  r.Add("KNX_ObjGetData2", ObjGetData2);
  r.Add("KNX_ObjTerminate", ObjTerminate);
  r.Add("KNX_PDListExpression", PDListExpression);
  r.Add("KNX_BuildDB_EX", BuildDB);
  r.Add("KNX_GetStructVal", GetStructVal);
  r.Add("KNX_FactUpdate", FactUpdate);
  r.Add("KNX_FactValidate", FactValidate);
  r.Add("KNX_GetDateRangedObj", GetDateRangedObj);
  r.Add("KNX_ObjCreateMulti", ObjCreateMulti);
  r.Add("KNX_ObjGetRefSubset", ObjGetRefSubset);
  r.Add("KNX_ObjRemove", ObjRemove);
  r.Add("KNX_ObjUpdateMulti", ObjUpdateMulti);
}

}  // namespace

const ServerFamily ObjectDataHandlers{"ObjectData", Register, CreateSchema, Seed};

}  // namespace corvex
