// The core of the store: settings, users with their profiles and access
// levels, the session log and the generic object store; and the services of
// the administrative transaction, locks, reload and dependencies.
#include <functional>
#include <chrono>
#include <set>
#include <stdexcept>

#include "server/handlers/Generic.h"
#include "server/handlers/Handlers.h"
#include "server/net/Access.h"
#include "server/net/Auth.h"
#include "server/net/ServerMessages.h"
#include "server/store/ActionHierKey.h"

namespace corvex {

namespace {

void CreateSchema(Store& db) {
  db.Exec(R"sql(
    CREATE TABLE settings(name TEXT PRIMARY KEY, value TEXT NOT NULL);
    CREATE TABLE profiles(id INTEGER PRIMARY KEY, name TEXT NOT NULL, default_category TEXT NOT NULL DEFAULT '');
    CREATE TABLE access_levels(
      profile_id INTEGER NOT NULL REFERENCES profiles(id),
      seq INTEGER NOT NULL,
      code TEXT NOT NULL,
      level INTEGER NOT NULL CHECK(level BETWEEN 0 AND 2),
      PRIMARY KEY(profile_id, code));
    CREATE TABLE users(
      id INTEGER PRIMARY KEY,
      name TEXT NOT NULL UNIQUE COLLATE NOCASE,
      password_hash TEXT NOT NULL,
      password_expired INTEGER NOT NULL DEFAULT 0,
      profile_id INTEGER NOT NULL REFERENCES profiles(id),
      obsolete INTEGER NOT NULL DEFAULT 0);
    CREATE TABLE session_log(
      id INTEGER PRIMARY KEY AUTOINCREMENT,
      operator_id INTEGER NOT NULL,
      host TEXT NOT NULL DEFAULT '',
      client_version TEXT NOT NULL DEFAULT '',
      started INTEGER NOT NULL,
      ended INTEGER,
      traced INTEGER NOT NULL DEFAULT 0);
    -- Session ids start well above operator ids, so the two are never mistaken.
    INSERT INTO sqlite_sequence(name, seq) VALUES('session_log', 1000);
    CREATE TABLE session_trace(
      id INTEGER PRIMARY KEY,
      session_id INTEGER NOT NULL,
      operator_id INTEGER NOT NULL,
      line TEXT NOT NULL);
    CREATE INDEX session_trace_by_session ON session_trace(session_id, id);
  )sql");
  ObjectStore::CreateSchema(db);
}

// The access codes of the tools and of the client itself.
const char* const kAccessCodes[] = {
    "CX_KLS",  "KLS_CLA", "KLS_FAC", "KLS_IDT", "KLS_SEA", "KLS_PAR", "KLS_CAL", "KLS_MRG", "KLS_BUS", "KLS_VAL",
    "KLS_MAP", "KLS_TRIG", "KLS_WRK", "KLS_STA", "KLS_PRM", "KLS_MES", "KLS_USR", "KLS_ESC", "KLS_SCR",
    "KLS_IMG", "KLS_ICO", "KLS_NOT", "KLS_MEN", "KLS_OTV", "KLS_AUD", "KLS_DAT", "KLS_EXP", "KLS_IMP"};

void Seed(Store& db, const InitSettings& init) {
  if (init.AdminPassword.empty()) throw std::runtime_error("no password given for the first administrator");
  db.SetSetting("ServerVersion", "9.0.16.0");
  db.SetSetting("Charset", "UTF-8");
  db.SetSetting("SystemState", "1");
  db.Sql("INSERT INTO profiles(id, name, default_category) VALUES(?, ?, ?)").With(1, "Administrators", "").Run();
  db.Sql("INSERT INTO profiles(id, name, default_category) VALUES(?, ?, ?)").With(2, "Read only", "General").Run();
  int seq = 0;
  for (const char* code : kAccessCodes) {
    ++seq;
    db.Sql("INSERT INTO access_levels(profile_id, seq, code, level) VALUES(?, ?, ?, ?)").With(1, seq, code, 2).Run();
    db.Sql("INSERT INTO access_levels(profile_id, seq, code, level) VALUES(?, ?, ?, ?)").With(2, seq, code, 1).Run();
  }
  db.Sql("INSERT INTO users(id, name, password_hash, profile_id) VALUES(?, ?, ?, ?)")
      .With(1, init.AdminUser, HashPassword(init.AdminPassword), 1)
      .Run();
}

// Administrative transaction.

int Cleanup(CallContext& c) { return AdminCleanup(c); }
int StartAdminTrans(CallContext& c) { return AdminStart(c, 2); }
int EndAdminTrans(CallContext& c) { return AdminEnd(c, c.Int(2) != 0); }
int ReleaseAdminTrans(CallContext& c) { return AdminRelease(c); }

// Locks.

int LockFailure(CallContext& c, int32_t cls, int32_t key, const LockHolder& other) {
  return c.Fail(msg::Text(msg::ObjectLocked, {{"Key", std::to_string(key)},
                                              {"Number", std::to_string(cls)},
                                              {"Name", other.User}}));
}

// Takes the lock of (cls, key) for the caller and answers both stamps.
int LockAndAnswer(CallContext& c, int32_t cls, int32_t key, std::vector<int64_t> identity) {
  LockHolder me{c.Caller.Id, c.Caller.OperatorId, c.Caller.User, std::move(identity)};
  LockHolder other;
  if (!c.Server.Locks.Take(cls, key, me, c.Server.Sessions, &other)) return LockFailure(c, cls, key, other);
  c.SetReal(4, c.Objects.ObjectStamp(cls, key));
  c.SetReal(5, c.Objects.ClassStamp(cls));
  c.SetInt(6, key);
  return 0;
}

int IssueFailure(CallContext& c, int32_t cls) {
  return c.Fail(msg::Text(msg::KeysExhausted, {{"Number", std::to_string(cls)}}));
}

int LockObject(CallContext& c) {
  if (!c.CheckOperator(c.Int(1))) return 1;
  const int32_t cls = c.Int(2);
  int32_t key = c.Int(3);
  if (!RequireClassAccess(c, cls)) return 1;
  if (cls <= 0 || key < 0)
    return c.Fail(msg::Text(msg::BadKey, {{"Key", std::to_string(key)}, {"Number", std::to_string(cls)}}));
  // An action hierarchy entry is named by its composite key, stored or not;
  // the lock keeps its pair so a define finds it.
  std::vector<int64_t> identity;
  if (cls == ActionHierClass && key != 0) {
    if (auto pair = ActionHierPair(key)) identity = {pair->first, pair->second};
  } else if (key == 0) {
    std::optional<int32_t> issued = generic::NewKey(c, cls);
    if (!issued) return IssueFailure(c, cls);
    key = *issued;
  } else if (!c.Objects.Exists(cls, key) && !c.Server.Locks.HeldBy(cls, key, c.Caller.Id)) {
    return c.Fail(msg::Text(msg::ObjectMissing, {{"Key", std::to_string(key)}, {"Number", std::to_string(cls)}}));
  }
  return LockAndAnswer(c, cls, key, std::move(identity));
}

// Entries of the action hierarchy are named by their parent and action; the
// lock is that of their composite key, the one the older form sends.
int LockObjEx(CallContext& c) {
  const int32_t cls = c.Int(1), parent = c.Int(2), action = c.Int(3);
  if (!RequireClassAccess(c, cls)) return 1;
  std::optional<int32_t> key = ActionHierKey(parent, action);
  if (cls != ActionHierClass || !key)
    return c.Fail(msg::Text(msg::ActionHierPairInvalid,
                            {{"Key", std::to_string(parent)}, {"Number", std::to_string(action)}}));
  return LockAndAnswer(c, cls, *key, {parent, action});
}

int ReleaseObject(CallContext& c) {
  if (!c.CheckSession(c.Int(1))) return 1;
  const int32_t cls = c.Int(2), key = c.Int(3);
  if (c.Int(4) == 1) {
    if (cls == 0)
      c.Server.Locks.ReleaseSession(c.Caller.Id);  // everything the session holds
    else
      c.Server.Locks.ReleaseClass(cls, c.Caller.Id);
  } else {
    c.Server.Locks.Release(cls, key, c.Caller.Id);
  }
  c.Db.KeepOwnStampsOf([&](int32_t heldClass, int32_t heldKey) {
    return c.Server.Locks.HeldBy(heldClass, heldKey, c.Caller.Id);
  });
  return 0;
}

// Reload: the system state is 2 while it runs; every session hears of the
// change both ways.

nqw::wire::Event StateNotice(int32_t state) {
  nqw::wire::Event e;
  e.Name = "POSTADMINTOOLEVENT";
  e.Param = nqw::wire::Value::MakeArray(nqw::wire::TAnyArray);
  for (int32_t x : {state, 1, 0}) e.Param.AddInt(x);
  return e;
}

int AsynReloadConfig(CallContext& c) {
  if (!c.CheckSession(c.Int(1)) || !RequireAccess(c, "CX_KLS")) return 1;
  if (c.Server.Reloading.exchange(true)) return 0;  // one reload at a time
  const int32_t state = std::stoi(c.Server.Settings.Get(c.Db, "SystemState", "1"));
  ServerContext& server = c.Server;
  server.Sessions.Broadcast(StateNotice(2));
  server.Timers.After(std::chrono::milliseconds(server.Limits.ReloadMs), [&server, state] {
    server.Reloading = false;
    server.Sessions.Broadcast(StateNotice(state));
  });
  return 0;
}

// Dependencies: the objects whose values refer to this one (dependents) and
// those this one's values refer to (bases).

std::string ObjectName(ObjectStore& store, int32_t cls, int32_t key) {
  std::optional<StoredObject> o = store.Load(cls, key, false);
  if (!o) return {};
  if (cls < 50) return o->Text(cls * 10000 + 1);
  std::optional<StoredObject> def = store.Load(1, cls, false);
  int32_t nameFact = def ? def->Int(10014) : NullInt;
  return nameFact > 0 ? o->Text(nameFact) : std::string();
}

struct DependencyColumns {
  std::vector<int32_t> Classes, Keys, Kinds, Flags;
  std::vector<std::string> Names, ClassNames;
  std::set<std::pair<int32_t, int32_t>> Seen;

  // hasMore: the entry has entries of its own in the same direction.
  void Add(ObjectStore& store, int32_t cls, int32_t key, const std::function<bool(int32_t, int32_t)>& hasMore) {
    if (!Seen.insert({cls, key}).second) return;
    if (!store.Load(cls, key, false)) return;
    Classes.push_back(cls);
    Keys.push_back(key);
    Names.push_back(ObjectName(store, cls, key));
    ClassNames.push_back(ObjectName(store, 1, cls));
    Kinds.push_back(1);  // a reference held in a value
    Flags.push_back(hasMore(cls, key) ? 1 : 0);
  }
  void Emit(CallContext& c, int first) const {
    c.SetInts(first, Classes);
    c.SetInts(first + 1, Keys);
    c.SetTexts(first + 2, Names);
    c.SetTexts(first + 3, ClassNames);
    c.SetInts(first + 4, Kinds);
    c.SetInts(first + 5, Flags);
  }
};

// The objects referring to an object, and those it refers to (in its values and child rows).
using DependencyVisit = std::function<void(int32_t cls, int32_t key)>;

void VisitDependents(ObjectStore& objects, int32_t cls, int32_t key, const DependencyVisit& visit) {
  std::vector<int32_t> attrs;
  for (const auto& [attr, target] : Handlers().References())
    if (target == cls) attrs.push_back(attr);
  if (attrs.empty()) return;
  for (const ObjectStore::Referrer& r : objects.ReferrersOf(attrs, key))
    if (r.ClassKey != cls || r.Key != key) visit(r.ClassKey, r.Key);
}

void VisitBases(const StoredObject& self, int32_t cls, int32_t key, const DependencyVisit& visit) {
  const auto& refs = Handlers().References();
  auto base = [&](int32_t attr, const StoredValue& v) {
    auto it = refs.find(attr);
    int32_t target = AsInt(v);
    if (it != refs.end() && target > 0 && target != NullInt && !(it->second == cls && target == key))
      visit(it->second, target);
  };
  std::map<int32_t, StoredValue> ordered(self.Values.begin(), self.Values.end());
  for (const auto& [attr, v] : ordered) base(attr, v);
  for (const auto& [set, rows] : self.Children)
    for (const ChildRow& row : rows)
      for (const auto& [attr, v] : row.Values) base(attr, v);
}

// Whether an object has an existing dependent, or an existing base, of its own.
bool HasDependents(ObjectStore& objects, int32_t cls, int32_t key) {
  bool found = false;
  VisitDependents(objects, cls, key, [&](int32_t c, int32_t k) { found = found || objects.Load(c, k, false).has_value(); });
  return found;
}

bool HasBases(ObjectStore& objects, int32_t cls, int32_t key) {
  std::optional<StoredObject> o = objects.Load(cls, key);
  bool found = false;
  if (o) VisitBases(*o, cls, key, [&](int32_t c, int32_t k) { found = found || objects.Load(c, k, false).has_value(); });
  return found;
}

int GetDependencies(CallContext& c) {
  if (!c.CheckSession(c.Int(1))) return 1;
  const int32_t cls = c.Int(2), key = c.Int(3);
  std::optional<StoredObject> self = c.Objects.Load(cls, key);
  if (!self) return c.Fail(msg::Text(msg::ObjectMissing, {{"Key", std::to_string(key)}, {"Number", std::to_string(cls)}}));

  // The flag tells whether an entry leads further in its direction: a dependent's own
  // dependents, a base's own bases.
  DependencyColumns dependents, bases;
  auto moreDependents = [&](int32_t dc, int32_t dk) { return HasDependents(c.Objects, dc, dk); };
  auto moreBases = [&](int32_t bc, int32_t bk) { return HasBases(c.Objects, bc, bk); };
  VisitDependents(c.Objects, cls, key, [&](int32_t dc, int32_t dk) { dependents.Add(c.Objects, dc, dk, moreDependents); });
  VisitBases(*self, cls, key, [&](int32_t bc, int32_t bk) { bases.Add(c.Objects, bc, bk, moreBases); });

  c.SetInt(5, static_cast<int32_t>(dependents.Classes.size()));
  c.SetInt(6, static_cast<int32_t>(bases.Classes.size()));
  dependents.Emit(c, 7);
  bases.Emit(c, 13);
  return 0;
}

int GetLastUpdate(CallContext& c) {
  if (!c.CheckSession(c.Int(1))) return 1;
  const int32_t cls = c.Int(2), key = c.Int(3);
  c.SetReal(4, key ? c.Objects.ObjectStamp(cls, key) : 0);
  c.SetReal(5, c.Objects.ClassStamp(cls));
  return 0;
}

int GetClassObjCount(CallContext& c) {
  if (!c.CheckSession(c.Int(1))) return 1;
  c.SetInt(4, static_cast<int32_t>(c.Objects.Count(c.Int(2), c.Int(3) == 1)));
  return 0;
}

void Register(HandlerRegistry& r) {
  r.Add("KVO_Cleanup", Cleanup);
  r.Add("KVO_StartAdminTrans", StartAdminTrans);
  r.Add("KVO_EndAdminTrans", EndAdminTrans);
  r.Add("KVO_ReleaseAdminTrans", ReleaseAdminTrans);
  r.Add("KVO_AsynReloadConfig", AsynReloadConfig);
  r.Add("KVO_GetDependencies", GetDependencies);
  r.Add("KVO_LockObject", LockObject);
  r.Add("KVO_LockObjEx", LockObjEx);
  r.Add("KVO_ReleaseObject", ReleaseObject);
  r.Add("KVO_GetLastUpdate", GetLastUpdate);
  r.Add("KVO_GetClassObjCount", GetClassObjCount);
}

}  // namespace

const ServerFamily CoreFamily{"Core", Register, CreateSchema, Seed};

}  // namespace corvex
