#pragma once
// The server's SQLite store: one connection per client connection, statements
// prepared once and cached, values always bound, never spliced into SQL.
//
// Writers of one server process queue on one in-process gate instead of
// polling SQLite's lock, so a short write never starves behind a busy writer.
// The gate serves them in the order they came, and a large commit gives it up
// to those waiting between its slices, so a one-fact commit does not wait for
// a 100,000-fact one (see CommitGlobal).
// A session's global transaction holds no database lock between its calls:
// the objects its calls change are staged in memory (StagedObjects.h) and
// written in one short write transaction at commit.
#include <sqlite3.h>

#include <cstddef>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace corvex {

class StoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class StagedObjects;
class Store;

// The one gate every write of the process passes, in turn: first come, first
// served, so that a writer that gives it up goes behind those waiting.
class WriteGate {
 public:
  void lock();
  void unlock();
  // Writers waiting for the gate now.
  size_t Waiting() const;

 private:
  mutable std::mutex FMutex;
  std::condition_variable FTurn;
  uint64_t FNext = 0, FServing = 0;  // tickets: the next to give, the one served
};
WriteGate& TheWriteGate();
// Tests only: called with the number of writers waiting whenever it changes.
void SetWriteGateObserver(std::function<void(size_t waiting)> observer);

// Pauses of a commit for a test (test hooks); none in a real run.
struct CommitPauses {
  std::function<void()> Merged;       // the changed objects merged, the gate not yet taken
  std::function<void()> FirstSlice;   // at the first slice's end, the gate held
  std::function<void()> Yielded;      // after giving the gate up, before taking it again
  std::function<void()> BeforeCommit;  // with everything written, not yet committed
  std::function<void()> IndexDue;      // committed, the value index rows left due not yet written
  // The value index rows of objects written whole from which the commit
  // leaves them to writes after it (ObjectStore::WriteDueIndex), and how
  // many rows each of those writes takes.
  size_t DeferIndexFrom = 20000;
  size_t IndexRowsAWrite = 65536;
};

// Thrown between the slices of a large commit's write when it gives the
// gate up to writers waiting.
struct GateYield {};

// A value bound to a statement, as a deferred write keeps it.
using BoundValue = std::variant<std::monostate, int64_t, double, std::string>;

// A write of another table than the objects' in a call of a global
// transaction: run at its commit.
struct DeferredWrite {
  std::string Sql;
  std::vector<BoundValue> Values;
};

// One run of a cached statement; resets it when it goes out of scope.
class Query {
 public:
  // deferTo: the store that keeps this statement's write for the commit of
  // its global transaction, in a call of one.
  Query(sqlite3* db, sqlite3_stmt* st, Store* deferTo = nullptr) : FDb(db), FSt(st), FDeferTo(deferTo) {}
  Query(Query&& other) noexcept
      : FDb(other.FDb), FSt(other.FSt), FGate(std::move(other.FGate)), FWriteSince(std::exchange(other.FWriteSince, {})),
        FDeferTo(other.FDeferTo), FValues(std::move(other.FValues)) {
    other.FSt = nullptr;
  }
  Query(const Query&) = delete;
  ~Query();

  Query& Bind(int index, int64_t v);
  Query& Bind(int index, int v) { return Bind(index, static_cast<int64_t>(v)); }
  Query& Bind(int index, double v);
  Query& Bind(int index, const std::string& v);
  Query& Bind(int index, const char* v) { return Bind(index, std::string(v)); }
  Query& BindNull(int index);
  // Binds a text without copying it: v must stay as it is until the
  // statement has run (a commit's rows bind thousands of texts it holds).
  Query& BindHeld(int index, std::string_view v);
  // Binds the values in order from parameter 1.
  template <typename... Ts>
  Query& With(const Ts&... vs) {
    int i = 0;
    (Bind(++i, vs), ...);
    return *this;
  }

  bool Next();  // the next row; false when done
  void Run();   // runs to the end
  int64_t Int(int col) const { return sqlite3_column_int64(FSt, col); }
  double Real(int col) const { return sqlite3_column_double(FSt, col); }
  std::string Text(int col) const;
  bool IsNull(int col) const { return sqlite3_column_type(FSt, col) == SQLITE_NULL; }
  sqlite3_stmt* Statement() const { return FSt; }

 private:
  void Keep(int index, BoundValue v);

  sqlite3* FDb;
  sqlite3_stmt* FSt;
  std::unique_lock<WriteGate> FGate;  // held while a write runs outside a transaction
  std::optional<double> FWriteSince;  // ... noted as an open write from before it waited for the gate
  void EndOwnWrite();
  Store* FDeferTo;
  std::vector<BoundValue> FValues;  // what was bound, while a write may be deferred
};

// Sets up the SQLite library for the server; every first use of it, a
// connection or a check, calls it first (it is refused once the library has
// started).
void ConfigureSqlite();

class Store {
 public:
  // Opens (or creates) the database file.
  explicit Store(const std::string& file);
  // A store without a database: Exec keeps each text in into and runs
  // nothing, so a schema's statements can be read without making it; a
  // query on it throws.
  struct Recording {};
  Store(Recording, std::vector<std::string>& into);
  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  Query Sql(const char* sql);  // prepared once per connection (keyed by the literal)
  // The same for SQL built from fixed mapping texts (never from input).
  Query SqlText(const std::string& sql);
  void Exec(const char* sql);  // statements without parameters (schema)
  // A statement without parameters or rows (BEGIN, COMMIT, ...), prepared
  // once: parsing it again cost more than the one-row read it often wraps.
  void Control(const char* sql);
  bool TryControl(const char* sql) noexcept;  // the same, answering whether it ran
  int64_t LastInsertId() const { return sqlite3_last_insert_rowid(FDb); }
  int Changes() const { return sqlite3_changes(FDb); }

  // A short write transaction (waits for the write gate).
  void Begin();
  void Commit();
  void Rollback();
  bool InTransaction() const { return FDb && !sqlite3_get_autocommit(FDb); }
  // A read transaction: one consistent view for several queries, no gate.
  void BeginRead();

  // The global transaction of a session: its changes of objects are staged,
  // no lock is held between its calls.
  bool GlobalOpen() const { return FStaged != nullptr; }
  StagedObjects* Staged() const { return FStaged.get(); }
  // For its life the session's reads and writes go to the store itself, past
  // what the open global transaction staged (a root's commit counting what
  // is stored).
  class PastStaged {
   public:
    explicit PastStaged(Store& db);
    ~PastStaged();
    PastStaged(const PastStaged&) = delete;
    PastStaged& operator=(const PastStaged&) = delete;

   private:
    Store& FDb;
    std::unique_ptr<StagedObjects> FHeld;
  };
  void BeginGlobal();
  // Writes the staged changes in one write transaction; throws (nothing
  // written) when they cannot be. The write goes in slices: when writers wait
  // for the gate at a slice's end, it is rolled back, the gate goes to them,
  // and the write starts again behind them (a few times at most, then it
  // keeps the gate to its end). pauses hold it for a test.
  // Index rows left due (pauses.DeferIndexFrom) are written after the
  // commit, in writes of their own, each taking the gate in turn.
  void CommitGlobal(const CommitPauses& pauses = {});
  // How many times a commit gives the gate up at most.
  static constexpr int MaxGateYields = 3;
  void AbortGlobal();
  // When the oldest change still open in the server began, a global
  // transaction or a write transaction (Begin to Commit or Rollback); none
  // when none is open. What either stamps is stamped no earlier, and other
  // sessions see it only once it commits.
  static std::optional<double> OldestOpenWrite();
  // Runs fn as one call of the global transaction: if fn throws, what it
  // staged is taken back and the earlier changes kept. Outside a global
  // transaction fn just runs. In the call, a write of another table outside
  // a transaction of its own (InTransaction) is deferred to the commit.
  template <typename Fn>
  auto InGlobal(Fn&& fn) -> decltype(fn()) {
    if (!FStaged) return fn();
    const size_t mark = OpenCall();
    try {
      if constexpr (std::is_void_v<decltype(fn())>) {
        fn();
        CloseCall(mark, true);
      } else {
        auto result = fn();
        CloseCall(mark, true);
        return result;
      }
    } catch (...) {
      CloseCall(mark, false);
      throw;
    }
  }

  // Server settings (name/value pairs).
  std::optional<std::string> Setting(const std::string& name);
  std::string Setting(const std::string& name, const std::string& fallback);
  void SetSetting(const std::string& name, const std::string& value);

  sqlite3* Handle() const { return FDb; }
  // Copies the write-ahead log into the database when a commit on db has
  // left it long (called once the write gate is given up).
  static void CheckpointIfDue(sqlite3* db);
  // Counts the writes of objects through this connection and its rollbacks:
  // what was read of the objects before is still so while it stays.
  uint64_t ObjectWrites() const { return FObjectWrites; }
  void NoteObjectWrite() { ++FObjectWrites; }
  void Defer(DeferredWrite w) { FDeferred.push_back(std::move(w)); }
  // How many writes wait for the commit, and dropping those deferred since.
  size_t DeferredCount() const { return FDeferred.size(); }
  void DropDeferredFrom(size_t mark) {
    if (mark < FDeferred.size()) FDeferred.resize(mark);
  }

  // The stamps the session's own writes gave objects, each with the one it
  // replaced (its edits, its commits, the counts they moved): a stamp a
  // caller read is out of date only when another session changed the object
  // since, never when its own session did.
  void NoteOwnStamp(int32_t classKey, int32_t key, double before, double after);
  // Whether the object went from stamp seen to stamp now by the session's own writes alone.
  bool OwnStampsBetween(int32_t classKey, int32_t key, double seen, double now) const;
  void ForgetOwnStamps() { FOwnStamps.clear(); }
  // Keeps the notes of the objects the session still holds: of another, a
  // later lock answers the stamp stored then, and no older one is checked.
  void KeepOwnStampsOf(const std::function<bool(int32_t classKey, int32_t key)>& held);

 private:
  size_t OpenCall();
  void CloseCall(size_t mark, bool keep);
  sqlite3_stmt* Prepared(const char* sql);
  static int NoteWalFrames(void*, sqlite3* db, const char*, int frames);
  Store* DeferTo() { return FInCall ? this : nullptr; }

  sqlite3* FDb = nullptr;
  std::unordered_map<const char*, sqlite3_stmt*> FCache;
  std::unordered_map<std::string, sqlite3_stmt*> FTextCache;

  std::unique_lock<WriteGate> FGate;        // held from Begin to Commit or Rollback
  std::unique_ptr<StagedObjects> FStaged;  // while the global transaction is open
  std::optional<double> FGlobalSince;      // when it began
  std::optional<double> FWriteSince;       // when the write transaction began
  static void NoteOpen(std::optional<double>& since, bool open);
  std::vector<DeferredWrite> FDeferred;     // its writes of other tables
  bool FInCall = false;                     // a call of it is running
  uint64_t FObjectWrites = 0;
  size_t FCallDeferred = 0;                 // deferred writes before the call
  std::vector<std::string>* FRecorded = nullptr;  // a recording store's texts
  // By (class << 32 | key): stamp given -> stamp it replaced.
  std::unordered_map<uint64_t, std::map<double, double>> FOwnStamps;
};

// Runs fn inside a transaction unless the caller's session already holds one.
template <typename Fn>
void InTransaction(Store& db, Fn&& fn) {
  if (db.InTransaction()) {
    fn();
    return;
  }
  db.Begin();
  try {
    fn();
  } catch (...) {
    db.Rollback();
    throw;
  }
  db.Commit();
}

}  // namespace corvex
