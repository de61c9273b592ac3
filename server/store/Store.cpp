#include "server/store/Store.h"

#include "server/handlers/Handlers.h"
#include "server/store/ObjectStore.h"
#include "server/store/StagedObjects.h"

#include <algorithm>
#include <set>
#include <utility>

namespace corvex {

namespace {
std::mutex gObserverLock;
std::function<void(size_t)> gGateObserver;  // guarded by gObserverLock
std::mutex gGlobalsLock;
std::multiset<double> gOpenWrites;  // when each open global or write transaction began; guarded by gGlobalsLock

void Check(sqlite3* db, int rc) {
  if (rc != SQLITE_OK) throw StoreError(sqlite3_errmsg(db));
}
}  // namespace

WriteGate& TheWriteGate() {
  static WriteGate gate;
  return gate;
}

void SetWriteGateObserver(std::function<void(size_t)> observer) {
  std::lock_guard lock(gObserverLock);
  gGateObserver = std::move(observer);
}

namespace {
void NoteWaiting(size_t waiting) {
  std::lock_guard lock(gObserverLock);
  if (gGateObserver) gGateObserver(waiting);
}
}  // namespace

void WriteGate::lock() {
  std::unique_lock lock(FMutex);
  const uint64_t mine = FNext++;
  if (mine == FServing) return;
  // Noted under the gate's own lock, so the notes come in the order of the counts.
  NoteWaiting(FNext - FServing - 1);
  FTurn.wait(lock, [&] { return FServing == mine; });
  NoteWaiting(FNext - FServing - 1);
}

void WriteGate::unlock() {
  {
    std::lock_guard lock(FMutex);
    ++FServing;
  }
  FTurn.notify_all();
}

size_t WriteGate::Waiting() const {
  std::lock_guard lock(FMutex);
  return FNext == FServing ? 0 : static_cast<size_t>(FNext - FServing - 1);
}

namespace {
void NoteOpenWrite(std::optional<double>& since, bool open) {
  std::lock_guard lock(gGlobalsLock);
  if (since) gOpenWrites.erase(gOpenWrites.find(*since));
  since.reset();
  if (open) since = *gOpenWrites.insert(NowAsDateTime());
}
}  // namespace

Query::~Query() {
  if (FSt) {
    sqlite3_reset(FSt);
    sqlite3_clear_bindings(FSt);
  }
  NoteOpenWrite(FWriteSince, false);
}

void Query::EndOwnWrite() {
  FGate.unlock();
  NoteOpenWrite(FWriteSince, false);
}

void Query::Keep(int index, BoundValue v) {
  if (index < 1) return;
  if (FValues.size() < static_cast<size_t>(index)) FValues.resize(static_cast<size_t>(index));
  FValues[static_cast<size_t>(index) - 1] = std::move(v);
}

Query& Query::Bind(int index, int64_t v) {
  Check(FDb, sqlite3_bind_int64(FSt, index, v));
  if (FDeferTo) Keep(index, v);
  return *this;
}
Query& Query::Bind(int index, double v) {
  Check(FDb, sqlite3_bind_double(FSt, index, v));
  if (FDeferTo) Keep(index, v);
  return *this;
}
Query& Query::Bind(int index, const std::string& v) {
  Check(FDb, sqlite3_bind_text(FSt, index, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT));
  if (FDeferTo) Keep(index, v);
  return *this;
}
Query& Query::BindHeld(int index, std::string_view v) {
  if (FDeferTo) return Bind(index, std::string(v));  // a deferred write keeps its own copy
  Check(FDb, sqlite3_bind_text(FSt, index, v.data(), static_cast<int>(v.size()), SQLITE_STATIC));
  return *this;
}
Query& Query::BindNull(int index) {
  Check(FDb, sqlite3_bind_null(FSt, index));
  if (FDeferTo) Keep(index, std::monostate{});
  return *this;
}

bool Query::Next() {
  // In a call of a global transaction a write of its own is the commit's.
  if (FDeferTo && !sqlite3_stmt_busy(FSt) && !sqlite3_stmt_readonly(FSt) && sqlite3_get_autocommit(FDb)) {
    FDeferTo->Defer({sqlite3_sql(FSt), std::move(FValues)});
    FValues.clear();
    return false;
  }
  // A write outside a transaction is its own transaction: it takes the gate
  // until it is done, and is an open write from before it waits for it (a
  // cache validation meanwhile holds its stamp back for it).
  if (!FGate.owns_lock() && !sqlite3_stmt_busy(FSt) && !sqlite3_stmt_readonly(FSt) && sqlite3_get_autocommit(FDb)) {
    NoteOpenWrite(FWriteSince, true);
    FGate = std::unique_lock(TheWriteGate());
  }
  int rc = sqlite3_step(FSt);
  if (rc == SQLITE_ROW) return true;
  if (FGate.owns_lock()) {
    sqlite3_reset(FSt);  // ends the statement's own transaction
    EndOwnWrite();
    Store::CheckpointIfDue(FDb);
  }
  if (rc == SQLITE_DONE) return false;
  throw StoreError(sqlite3_errmsg(FDb));
}

void Query::Run() {
  while (Next()) {
  }
}

std::string Query::Text(int col) const {
  const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(FSt, col));
  return p ? std::string(p, sqlite3_column_bytes(FSt, col)) : std::string();
}

void ConfigureSqlite() {
  // SQLite counts its memory under one process-wide mutex by default: every
  // allocation of every session's reads took it. The start's check opens the
  // file first, so it calls this too: else the library had started and
  // refused the setting.
  static const bool configured = [] {
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    return true;
  }();
  (void)configured;
}

Store::Store(const std::string& file) {
  ConfigureSqlite();
  int rc = sqlite3_open_v2(file.c_str(), &FDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                           nullptr);
  if (rc != SQLITE_OK) {
    std::string msg = FDb ? sqlite3_errmsg(FDb) : "out of memory";
    sqlite3_close(FDb);
    FDb = nullptr;
    throw StoreError("cannot open " + file + ": " + msg);
  }
  sqlite3_busy_timeout(FDb, 10000);
  // The write-ahead log is copied into the database after the write gate is
  // given up, not inside the commit holding it: after a large commit that
  // copy (and its sync) would keep every other writer waiting.
  sqlite3_wal_hook(FDb, &NoteWalFrames, nullptr);
  // Pages of 16 KB for a new database (an existing one keeps its own): a
  // fact's packed values take a few hundred bytes, and at 4 KB a large
  // commit's write took half as long again (page splits, the log).
  Exec("PRAGMA page_size=16384");
  Exec("PRAGMA journal_mode=WAL");
  Exec("PRAGMA foreign_keys=ON");
  Exec("PRAGMA synchronous=NORMAL");
  // Reads map the file: sessions reading at once share its pages (in the
  // processor's cache too) instead of each copying them into a cache of its
  // own with a system call per page (the names of 10,000 classes: some 520).
  Exec("PRAGMA mmap_size=1073741824");
}

Store::Store(Recording, std::vector<std::string>& into) : FRecorded(&into) {}

Store::~Store() {
  NoteOpen(FGlobalSince, false);
  NoteOpen(FWriteSince, false);
  for (auto& [sql, st] : FCache) sqlite3_finalize(st);
  for (auto& [sql, st] : FTextCache) sqlite3_finalize(st);
  if (FDb) {
    if (InTransaction()) sqlite3_exec(FDb, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(FDb);
  }
}

sqlite3_stmt* Store::Prepared(const char* sql) {
  if (!FDb) throw StoreError("a recording store runs no queries");
  auto it = FCache.find(sql);
  if (it == FCache.end()) {
    sqlite3_stmt* st = nullptr;
    Check(FDb, sqlite3_prepare_v2(FDb, sql, -1, &st, nullptr));
    it = FCache.emplace(sql, st).first;
  }
  return it->second;
}

Query Store::Sql(const char* sql) { return Query(FDb, Prepared(sql), DeferTo()); }

void Store::Control(const char* sql) {
  sqlite3_stmt* st = Prepared(sql);
  if (sqlite3_step(st) != SQLITE_DONE) {
    std::string msg = sqlite3_errmsg(FDb);
    sqlite3_reset(st);
    throw StoreError(msg);
  }
  sqlite3_reset(st);
}

bool Store::TryControl(const char* sql) noexcept {
  try {
    Control(sql);
    return true;
  } catch (...) {
    return false;
  }
}

Query Store::SqlText(const std::string& sql) {
  if (!FDb) throw StoreError("a recording store runs no queries");
  auto it = FTextCache.find(sql);
  if (it == FTextCache.end()) {
    sqlite3_stmt* st = nullptr;
    Check(FDb, sqlite3_prepare_v2(FDb, sql.c_str(), -1, &st, nullptr));
    it = FTextCache.emplace(sql, st).first;
  }
  return Query(FDb, it->second, DeferTo());
}

void Store::Exec(const char* sql) {
  if (FRecorded) {
    FRecorded->emplace_back(sql);
    return;
  }
  char* err = nullptr;
  if (sqlite3_exec(FDb, sql, nullptr, nullptr, &err) != SQLITE_OK) {
    std::string msg = err ? err : "unknown error";
    sqlite3_free(err);
    throw StoreError(msg);
  }
}

namespace {
// Frames in the log from which a commit copies it into the database: the
// library's own default for its automatic checkpoints.
constexpr int CheckpointFrames = 1000;
thread_local sqlite3* CheckpointDueOn = nullptr;
}  // namespace

int Store::NoteWalFrames(void*, sqlite3* db, const char*, int frames) {
  if (frames >= CheckpointFrames) CheckpointDueOn = db;
  return SQLITE_OK;
}

void Store::CheckpointIfDue(sqlite3* db) {
  if (CheckpointDueOn != db) return;
  CheckpointDueOn = nullptr;
  // Passive: it copies what no reader still needs and waits for nobody; a
  // log it cannot copy now is copied after a later commit.
  sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

void Store::Begin() {
  FGate = std::unique_lock(TheWriteGate());
  try {
    Control("BEGIN IMMEDIATE");
  } catch (...) {
    FGate = {};
    throw;
  }
  // Rows this write stamps stay unseen by other sessions until it commits.
  NoteOpen(FWriteSince, true);
}

void Store::BeginRead() { Control("BEGIN DEFERRED"); }

void Store::Commit() {
  try {
    Control("COMMIT");
  } catch (...) {
    Rollback();
    throw;
  }
  NoteOpen(FWriteSince, false);
  if (FGate.owns_lock()) FGate.unlock();
  CheckpointIfDue(FDb);
}

void Store::Rollback() {
  ++FObjectWrites;
  if (InTransaction() && !TryControl("ROLLBACK")) sqlite3_exec(FDb, "ROLLBACK", nullptr, nullptr, nullptr);
  NoteOpen(FWriteSince, false);
  if (FGate.owns_lock()) FGate.unlock();
}

void Store::BeginGlobal() {
  FStaged = std::make_unique<StagedObjects>();
  FDeferred.clear();
  NoteOpen(FGlobalSince, true);
}

Store::PastStaged::PastStaged(Store& db) : FDb(db), FHeld(std::move(db.FStaged)) {}
Store::PastStaged::~PastStaged() { FDb.FStaged = std::move(FHeld); }

void Store::AbortGlobal() {
  FStaged.reset();
  FDeferred.clear();
  NoteOpen(FGlobalSince, false);
}

void Store::NoteOpen(std::optional<double>& since, bool open) { NoteOpenWrite(since, open); }

namespace {
uint64_t ObjectId(int32_t classKey, int32_t key) {
  return uint64_t(uint32_t(classKey)) << 32 | uint32_t(key);
}
}  // namespace

void Store::NoteOwnStamp(int32_t classKey, int32_t key, double before, double after) {
  if (before == after) return;
  // A stamp given again (a write tried again) replaces what it replaced.
  FOwnStamps[ObjectId(classKey, key)][after] = before;
}

bool Store::OwnStampsBetween(int32_t classKey, int32_t key, double seen, double now) const {
  auto it = FOwnStamps.find(ObjectId(classKey, key));
  if (it == FOwnStamps.end()) return seen == now;
  const auto& given = it->second;
  // Back from now, each stamp to the one it replaced: a stamp no own write
  // gave is another session's (or the oldest known), and ends the walk.
  for (size_t steps = 0; steps <= given.size(); ++steps) {
    if (now == seen) return true;
    auto g = given.find(now);
    if (g == given.end()) return false;
    now = g->second;
  }
  return false;
}

void Store::KeepOwnStampsOf(const std::function<bool(int32_t classKey, int32_t key)>& held) {
  std::erase_if(FOwnStamps, [&](const auto& notes) {
    return !held(static_cast<int32_t>(notes.first >> 32), static_cast<int32_t>(notes.first & 0xffffffffu));
  });
}

std::optional<double> Store::OldestOpenWrite() {
  std::lock_guard lock(gGlobalsLock);
  if (gOpenWrites.empty()) return std::nullopt;
  return *gOpenWrites.begin();
}

namespace {
// The index rows a commit left due, in writes of their own. The commit has
// succeeded whatever happens here: a write that fails leaves its classes
// pending, their look-ups by value right (they read the class), and the next
// start of the server writes what is left.
void WriteDueIndex(Store& db, ObjectStore::PreparedWrite& prepared, const CommitPauses& pauses) {
  try {
    if (pauses.IndexDue) pauses.IndexDue();
    for (bool done = false; !done;) {
      db.Begin();
      done = ObjectStore(db).WriteDueIndex(prepared, pauses.IndexRowsAWrite);
      db.Commit();
    }
  } catch (...) {
    db.Rollback();
  }
}
}  // namespace

void Store::CommitGlobal(const CommitPauses& pauses) {
  if (FStaged && (!FStaged->Empty() || !FDeferred.empty())) {
    std::function<void()> firstSlice = pauses.FirstSlice;
    ObjectStore::PreparedWrite prepared(*FStaged);
    if (prepared.IndexRows() >= pauses.DeferIndexFrom) prepared.DeferIndex();
    ObjectStore(*this).MergeChanged(*FStaged, prepared);
    if (pauses.Merged) pauses.Merged();
    for (int yields = 0;; ++yields) {
      Begin();
      try {
        ObjectStore(*this).WriteStaged(*FStaged, prepared, [&] {
          if (firstSlice) std::exchange(firstSlice, nullptr)();
          if (yields < MaxGateYields && TheWriteGate().Waiting() > 0) throw GateYield{};
        });
        for (const DeferredWrite& w : FDeferred) {
          Query q = SqlText(w.Sql);
          for (size_t i = 0; i < w.Values.size(); ++i)
            std::visit(
                [&](const auto& v) {
                  if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::monostate>)
                    q.BindNull(static_cast<int>(i) + 1);
                  else
                    q.Bind(static_cast<int>(i) + 1, v);
                },
                w.Values[i]);
          q.Run();
        }
        if (pauses.BeforeCommit) pauses.BeforeCommit();
      } catch (const GateYield&) {
        // Those waiting go first; the gate serves this write again after them.
        Rollback();
        if (pauses.Yielded) pauses.Yielded();
        continue;
      } catch (...) {
        Rollback();
        throw;
      }
      Commit();
      break;
    }
    if (prepared.IndexDeferred()) WriteDueIndex(*this, prepared, pauses);
  }
  AbortGlobal();
}

size_t Store::OpenCall() {
  FInCall = true;
  FCallDeferred = FDeferred.size();
  return FStaged->Open();
}

void Store::CloseCall(size_t mark, bool keep) {
  FInCall = false;
  if (keep) {
    FStaged->Keep();
  } else {
    FStaged->Undo(mark);
    FDeferred.resize(FCallDeferred);
  }
}

std::optional<std::string> Store::Setting(const std::string& name) {
  Query q = Sql("SELECT value FROM settings WHERE name = ?");
  q.With(name);
  if (q.Next()) return q.Text(0);
  return std::nullopt;
}

std::string Store::Setting(const std::string& name, const std::string& fallback) {
  return Setting(name).value_or(fallback);
}

void Store::SetSetting(const std::string& name, const std::string& value) {
  Sql("INSERT INTO settings(name, value) VALUES(?, ?) ON CONFLICT(name) DO UPDATE SET value = excluded.value")
      .With(name, value)
      .Run();
}

}  // namespace corvex
