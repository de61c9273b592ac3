// The server's own share of the class and fact services, run in process on a
// store of its own, without the transport: the names of 10,000 classes, the
// full read of 1,000, 10,000 and 100,000 facts of one class (with the size of the
// encoded reply, for choosing the transport's frame limit, and the page faults
// a read costs), and a define of 1,000 facts with its commit.
#include <sys/resource.h>

#include <algorithm>

#include "bench/support/BenchStore.h"

namespace {

using namespace corvex;
using nqw::wire::Value;

constexpr int32_t SmallClass = 1001, LargeClass = 1002, TinyClass = 1003;  // owners of 10,000, 100,000 and 1,000 facts
constexpr int32_t FirstFact = 10001;

class StoreFixture {
 public:
  StoreFixture() : Base("store-bench"), Conn(Base, 1001) {
    std::vector<int32_t> classes;
    for (int32_t k = SmallClass; k < SmallClass + 10000; ++k) classes.push_back(k);
    Ready = Conn.Commit([&] { return Conn.Define("KVO_DefineClassEx2", 1, classes, 0) == 0; });
    // The facts of both classes, in defines of 10,000 rows as a client sends them.
    int32_t key = FirstFact;
    for (auto [owner, count] : {std::pair{SmallClass, 10000}, std::pair{LargeClass, 100000}, std::pair{TinyClass, 1000}})
      for (int32_t done = 0; done < count && Ready; done += 10000) {
        std::vector<int32_t> keys;
        for (int32_t i = 0; i < std::min(count, 10000); ++i) keys.push_back(key++);
        Ready = Conn.Commit([&] { return Conn.Define("KVO_DefineFactEx3", 2, keys, owner) == 0; });
      }
    for (int32_t i = 0; i < 1000; ++i) Redefined.push_back(FirstFact + i);
  }

  BenchDatabase Base;
  BenchConnection Conn;
  bool Ready = false;
  std::vector<int32_t> Redefined;  // facts of the small class
};

// Page faults of the process so far: fresh memory costs more than the bytes
// written into it on this machine.
long PageFaults() {
  rusage u{};
  ::getrusage(RUSAGE_SELF, &u);
  return u.ru_minflt + u.ru_majflt;
}

StoreFixture& Shared() {
  static StoreFixture f;
  return f;
}

void BM_ServerClassNames10000(benchmark::State& state) {
  StoreFixture& f = Shared();
  if (!f.Ready) return state.SkipWithError("no store");
  size_t bytes = 0;
  for (auto _ : state)
    if (f.Conn.Call("KVO_GetClassNames", {Value::MakeInt(f.Conn.Me->Id)}, &bytes).Result.Int != 0)
      return state.SkipWithError("names failed");
  state.counters["reply_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ServerClassNames10000)->Unit(benchmark::kMillisecond);

void BM_ServerFactsOfAClass(benchmark::State& state) {
  StoreFixture& f = Shared();
  if (!f.Ready) return state.SkipWithError("no store");
  const int32_t owner = state.range(0) == 1000 ? TinyClass : state.range(0) == 10000 ? SmallClass : LargeClass;
  size_t bytes = 0;
  const long faults = PageFaults();
  for (auto _ : state) {
    nqw::wire::Reply r = f.Conn.Call("KVO_GetFullFctEx5", {Value::MakeInt(f.Conn.Me->Id), Value::MakeInt(0),
                                                      Value::MakeInt(owner), Value::MakeText("RES_NULL"),
                                                      Value::MakeText("RES_NULL")},
                                &bytes);
    if (r.Result.Int != 0 || r.Outputs.at(1).Int != state.range(0)) return state.SkipWithError("read failed");
  }
  state.counters["reply_bytes"] = static_cast<double>(bytes);
  state.counters["page_faults"] = static_cast<double>(PageFaults() - faults) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ServerFactsOfAClass)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ServerCommitOf1000Facts(benchmark::State& state) {
  StoreFixture& f = Shared();
  if (!f.Ready) return state.SkipWithError("no store");
  for (auto _ : state)
    if (!f.Conn.Commit([&] { return f.Conn.Define("KVO_DefineFactEx3", 2, f.Redefined, SmallClass) == 0; }))
      return state.SkipWithError("define failed");
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_ServerCommitOf1000Facts)->Unit(benchmark::kMillisecond);

}  // namespace
