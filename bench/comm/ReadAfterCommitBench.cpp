// The full read of a class's 10,000 facts through the queue, alone and right
// after a commit of 1,000 or of 10,000 new facts of another class. The read's
// cost (the client's CPU, every thread) should depend on its own size only,
// not on what the commit before it left behind (goal: within 1.2 times the
// read alone).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include "bench/support/BenchCommit.h"
#include "bench/support/BenchServer.h"
#include "src/comm/QvcClassFactRPCs.h"
#include "src/stubs/CoreStubs.h"

namespace {

constexpr int ReadFacts = 10000;

// The client's minor page faults so far: a read that finds the heap given
// back by what ran before it pays them again.
long PageFaults() {
  rusage u{};
  ::getrusage(RUSAGE_SELF, &u);
  return u.ru_minflt;
}

int32_t NewKey(int16_t classKey) {
  double o, c;
  int32_t key = 0, x7, x8, x9;
  QString e;
  return KVO_LockObject(QvgNQW()->nqwOperatorGetId(), classKey, 0, o, c, key, x7, x8, x9, e) == 0 ? key : 0;
}

struct Fixture : BenchServer {
  Fixture() {
    if (!Connection) return;
    TQvcRPC_DefineClass classes(Connection.get());
    for (int32_t* owner : {&ReadClass, &CommitClass}) {
      *owner = NewKey(1);
      if (!*owner) return;
      const QString n = QStringLiteral("Class %1").arg(*owner);
      classes.AddClass(*owner, n, n, {}, 0, {}, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, {}, 100, 0, {}, {}, {}, {}, {},
                       {}, 0, 0, 0, 0, 0, 0, 0, 0, {}, {}, {}, false);
    }
    Ready = CommitDefines([&](QString& e) {
              classes.Call();
              e = classes.ErrorText;
              return classes.Succeeded() ? 0 : 1;
            }) &&
            CommitFacts(ReadClass, ReadFacts);
  }
  // n new facts of the owner in one commit.
  bool CommitFacts(int32_t owner, int n) {
    TQvcRPC_DefineFact facts(Connection.get());
    for (int i = 0; i < n; ++i) {
      const int32_t key = NewKey(2);
      if (!key) return false;
      const QString name = QStringLiteral("Fact %1").arg(key);
      facts.AddFact(key, name, name, {}, 3, 0, 1, {}, 80, 0, 0, 0, 0, 0, 0, owner, 0, 3, 0, {}, {}, 0, {}, 0, 0, 0, 0,
                    1, 0, {}, {}, false, {}, 0, {}, 3, 0, {}, {}, 0);
    }
    return CommitDefines([&](QString& e) {
      facts.Call();
      e = facts.ErrorText;
      return facts.Succeeded() ? 0 : 1;
    });
  }
  bool Read() {
    TQvcRPC_GetFullFact read(Connection.get());
    read.SetParams(ReadClass, 0, 0);
    read.Call();
    return read.Succeeded() && read.Count == ReadFacts;
  }
  int32_t ReadClass = 0, CommitClass = 0;
  bool Ready = false;
};

Fixture& Shared() {
  static Fixture f;
  return f;
}

void BM_FullReadAlone(benchmark::State& state) {
  if (!Shared().Ready) return state.SkipWithError("no server");
  long faults = 0;
  for (auto _ : state) {
    const long before = PageFaults();
    if (!Shared().Read()) return state.SkipWithError("read failed");
    faults += PageFaults() - before;
  }
  state.counters["faults_per_read"] = static_cast<double>(faults) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * ReadFacts);
}
BENCHMARK(BM_FullReadAlone)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// Arg: the facts of the commit (untimed) before each read.
void BM_FullReadAfterCommit(benchmark::State& state) {
  if (!Shared().Ready) return state.SkipWithError("no server");
  long faults = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const bool committed = Shared().CommitFacts(Shared().CommitClass, static_cast<int>(state.range(0)));
    state.ResumeTiming();
    if (!committed) return state.SkipWithError("commit failed");
    const long before = PageFaults();
    if (!Shared().Read()) return state.SkipWithError("read failed");
    faults += PageFaults() - before;
  }
  state.counters["faults_per_read"] = static_cast<double>(faults) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * ReadFacts);
}
BENCHMARK(BM_FullReadAfterCommit)
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

}  // namespace
