// A session's global transaction of many defines, run in process: one that
// defines N facts in calls of 5,000 and commits; a cheap call of its session
// while 10,000 facts are staged, against the same call outside a transaction;
// and another session's commit of one fact while those 10,000 are staged and
// their session keeps calling, or while that session commits 10,000 facts
// again and again, against the same commit beside an idle session. The
// threaded one reports real time: waiting for the other session is the cost.
// Also a commit of N facts already stored, each defined again with other
// values (its names and texts, its owning class, which the value index holds,
// and numbers it does not hold), and another session's one-fact commit beside
// such commits.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <string>
#include <thread>

#include "bench/support/BenchStore.h"

namespace {

using nqw::wire::Value;

constexpr int32_t Owner = 1001;  // the class owning the facts
constexpr int32_t OtherOwner = 1002;  // the owner a change moves facts to, and back
constexpr int32_t Batch = 5000;  // facts per define call
constexpr int32_t Staged = 10000;

class TransactionFixture {
 public:
  TransactionFixture() : Base("transaction-bench"), Stager(Base, 1001), Other(Base, 1002) {
    Ready = Stager.Commit([&] { return Stager.Define("KVO_DefineClassEx2", 1, {Owner, OtherOwner}, 0) == 0; });
  }

  int32_t LastKey() const { return FNextKey - 1; }
  std::vector<int32_t> NewKeys(int32_t n) {
    std::vector<int32_t> keys;
    for (int32_t i = 0; i < n; ++i) keys.push_back(FNextKey++);
    return keys;
  }
  // Defines n new facts in calls of 5,000; inputsCpu as BenchConnection::Define.
  bool DefineFacts(BenchConnection& c, int32_t n, double* inputsCpu = nullptr) {
    for (int32_t done = 0; done < n; done += Batch)
      if (c.Define("KVO_DefineFactEx3", 2, NewKeys(std::min(Batch, n - done)), Owner, inputsCpu) != 0) return false;
    return true;
  }
  // n facts stored for the changing commits, defined once per n.
  const std::vector<int32_t>* StoredFacts(int32_t n) {
    auto it = FStored.find(n);
    if (it != FStored.end()) return &it->second;
    std::vector<int32_t> keys = NewKeys(n);
    const bool ok = Stager.Commit([&] {
      for (size_t done = 0; done < keys.size(); done += Batch) {
        const auto end = keys.begin() + static_cast<std::ptrdiff_t>(std::min(keys.size(), done + Batch));
        if (Stager.Define("KVO_DefineFactEx3", 2, {keys.begin() + static_cast<std::ptrdiff_t>(done), end}, Owner) != 0)
          return false;
      }
      return true;
    });
    Base.Server.Locks.ReleaseSession(Stager.Me->Id);
    if (!ok) return nullptr;
    return &FStored.emplace(n, std::move(keys)).first->second;
  }
  // Defines the stored facts again, in calls of 5,000, with the values of
  // round: other texts, the owner of the round's parity and two numbers the
  // index does not hold. inputsCpu as BenchConnection::Define.
  bool ChangeFacts(BenchConnection& c, const std::vector<int32_t>& keys, int round, double* inputsCpu = nullptr) {
    const char* service = "KVO_DefineFactEx3";
    for (size_t done = 0; done < keys.size(); done += Batch) {
      const std::vector<int32_t> batch(keys.begin() + static_cast<std::ptrdiff_t>(done),
                                       keys.begin() + static_cast<std::ptrdiff_t>(std::min(keys.size(), done + Batch)));
      c.Lock(2, batch);
      const double before = inputsCpu ? BenchConnection::ProcessCpuSeconds() : 0;
      std::vector<Value> inputs = MadeUpDefineInputs(service, c.Me->Id, batch, round % 2 ? OtherOwner : Owner, round);
      if (inputsCpu) *inputsCpu += BenchConnection::ProcessCpuSeconds() - before;
      if (c.Result(service, std::move(inputs)) != 0) return false;
    }
    return true;
  }
  // The stager's transaction with 10,000 facts defined and not committed.
  bool OpenStaged() {
    const Value session = Value::MakeInt(Stager.Me->Id);
    Stager.Result("KVO_Cleanup", {session});
    Stager.Db.BeginGlobal();
    const bool ok = Stager.Result("KVO_StartAdminTrans", {session}) == 0 && DefineFacts(Stager, Staged);
    CheapKey = LastKey();
    return ok;
  }
  void AbortStaged() {
    Stager.Db.AbortGlobal();
    Stager.Result("KVO_ReleaseAdminTrans", {Value::MakeInt(Stager.Me->Id), Value::MakeInt(1)});
    Base.Server.Locks.ReleaseSession(Stager.Me->Id);
  }
  // A cheap call: the stamps of a fact (the last one staged) and of its class.
  bool CheapCall(BenchConnection& c) {
    return c.Result("KVO_GetLastUpdate", {Value::MakeInt(c.Me->Id), Value::MakeInt(2), Value::MakeInt(CheapKey)}) == 0;
  }

  BenchDatabase Base;
  BenchConnection Stager, Other;
  bool Ready = false;
  int32_t CheapKey = 1;  // set before another thread calls
  int Round = 0;         // of the changing commits, so each changes every fact

 private:
  std::atomic<int32_t> FNextKey{100000};  // two sessions take keys at once
  std::map<int32_t, std::vector<int32_t>> FStored;  // by their number
};

TransactionFixture& Shared() {
  static TransactionFixture f;
  return f;
}

void BM_TransactionOfFacts(benchmark::State& state) {
  TransactionFixture& f = Shared();
  if (!f.Ready) return state.SkipWithError("no store");
  const auto n = static_cast<int32_t>(state.range(0));
  double cpu = 0, inputsCpu = 0;
  for (auto _ : state) {
    const double start = BenchConnection::ProcessCpuSeconds();
    if (!f.Stager.Commit([&] { return f.DefineFacts(f.Stager, n, &inputsCpu); }))
      return state.SkipWithError("commit failed");
    cpu += BenchConnection::ProcessCpuSeconds() - start;
    state.PauseTiming();
    f.Base.Server.Locks.ReleaseSession(f.Stager.Me->Id);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n);
  // The server's CPU a fact: the whole less the making of the inputs, which a client does.
  state.counters["server_us_per_fact"] = (cpu - inputsCpu) * 1e6 / (static_cast<double>(state.iterations()) * n);
}
BENCHMARK(BM_TransactionOfFacts)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// N stored facts defined again with other values, and committed.
void BM_TransactionOfChangedFacts(benchmark::State& state) {
  TransactionFixture& f = Shared();
  if (!f.Ready) return state.SkipWithError("no store");
  const std::vector<int32_t>* keys = f.StoredFacts(static_cast<int32_t>(state.range(0)));
  if (!keys) return state.SkipWithError("storing the facts failed");
  double cpu = 0, inputsCpu = 0;
  for (auto _ : state) {
    const double start = BenchConnection::ProcessCpuSeconds();
    if (!f.Stager.Commit([&] { return f.ChangeFacts(f.Stager, *keys, ++f.Round, &inputsCpu); }))
      return state.SkipWithError("commit failed");
    cpu += BenchConnection::ProcessCpuSeconds() - start;
    state.PauseTiming();
    f.Base.Server.Locks.ReleaseSession(f.Stager.Me->Id);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(keys->size()));
  state.counters["server_us_per_fact"] =
      (cpu - inputsCpu) * 1e6 / (static_cast<double>(state.iterations()) * static_cast<double>(keys->size()));
}
BENCHMARK(BM_TransactionOfChangedFacts)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Arg 0: outside a transaction; 1: while 10,000 facts are staged.
void BM_CheapCallOfTheStagingSession(benchmark::State& state) {
  TransactionFixture& f = Shared();
  if (!f.Ready) return state.SkipWithError("no store");
  const bool staged = state.range(0) == 1;
  if (!staged) f.CheapKey = f.LastKey();  // a stored fact, when a transaction before committed it
  if (staged && !f.OpenStaged()) return state.SkipWithError("staging failed");
  for (auto _ : state)
    if (!f.CheapCall(f.Stager)) break;
  if (staged) f.AbortStaged();
  if (state.iterations() == 0 || !f.CheapCall(f.Stager)) state.SkipWithError("call failed");
}
BENCHMARK(BM_CheapCallOfTheStagingSession)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Arg 0: beside an idle session; 1: while the other has 10,000 facts staged
// and calls again and again; 2: while the other commits 10,000 facts again
// and again (its write gives the gate up between slices); 3: the same with
// 100,000 facts a commit; 4 and 5: while the other commits changes of
// 10,000 or 100,000 stored facts again and again.
void BM_OneFactCommitOfAnotherSession(benchmark::State& state) {
  TransactionFixture& f = Shared();
  if (!f.Ready) return state.SkipWithError("no store");
  const bool staged = state.range(0) == 1, committing = state.range(0) >= 2, changing = state.range(0) >= 4;
  const int32_t largeFacts = state.range(0) == 3 || state.range(0) == 5 ? 100000 : Staged;
  if (staged && !f.OpenStaged()) return state.SkipWithError("staging failed");
  const std::vector<int32_t>* changed = changing ? f.StoredFacts(largeFacts) : nullptr;
  if (changing && !changed) return state.SkipWithError("storing the facts failed");
  std::atomic<bool> stop{false};
  std::atomic<int> largeCommits{0};
  std::thread caller;
  if (staged)
    caller = std::thread([&] {
      while (!stop && f.CheapCall(f.Stager)) {
      }
    });
  if (committing) {
    caller = std::thread([&] {
      auto large = [&] {
        return changed ? f.ChangeFacts(f.Stager, *changed, ++f.Round) : f.DefineFacts(f.Stager, largeFacts);
      };
      while (!stop && f.Stager.Commit(large)) {
        f.Base.Server.Locks.ReleaseSession(f.Stager.Me->Id);
        ++largeCommits;
      }
    });
    // The first large commit is under way, not just its staging.
    while (largeCommits == 0) std::this_thread::yield();
  }
  bool ok = true;
  // The longest wait tells more than the mean: most commits fall between the
  // other session's writes.
  std::chrono::steady_clock::duration longest{};
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    ok = f.Other.Commit([&] { return f.DefineFacts(f.Other, 1); });
    longest = std::max(longest, std::chrono::steady_clock::now() - start);
    if (!ok) break;
  }
  state.counters["longest_ms"] = std::chrono::duration<double, std::milli>(longest).count();
  stop = true;
  if (caller.joinable()) caller.join();
  if (staged) f.AbortStaged();
  f.Base.Server.Locks.ReleaseSession(f.Other.Me->Id);
  if (!ok) state.SkipWithError("commit failed");
  if (committing) state.counters["large_commits"] = largeCommits.load();
}
BENCHMARK(BM_OneFactCommitOfAnotherSession)->Arg(0)->Arg(1)->Arg(2)->UseRealTime()->Unit(benchmark::kMillisecond);
// Long enough to meet several 100,000-fact writes.
BENCHMARK(BM_OneFactCommitOfAnotherSession)->Arg(3)->MinTime(12)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneFactCommitOfAnotherSession)->Arg(4)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneFactCommitOfAnotherSession)->Arg(5)->MinTime(12)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
