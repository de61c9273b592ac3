// A commit of 1,000 modified facts through the main window's commit: the
// clean-up, the transaction, the defines, the end, the release and the reloads.
#include <benchmark/benchmark.h>

#include "BenchMainWindow.h"
#include "src/appforms/ConfigLoomstead.h"
#include "src/data/RDataMan.h"
#include "src/shared/global/QvgNQW.h"

namespace {

constexpr int Objects = 1000;

struct CommitBench {
  CommitBench() {
    if (!Base.Ready) return;
    Base.PrepareStart();
    Window = std::make_unique<TfrmConfigLoomstead>();
    if (!Window->Initialised()) return;
    Facts = Window->GetAdminList(2);
    for (int i = 0; i < Objects; ++i) {
      const int key = Facts->NewObject();
      Facts->SetObjVal(key, 20014, 3, {});
      Facts->SetObjVal(key, 20001, 0, QStringLiteral("BenchFact%1").arg(i));
      Facts->SetObjVal(key, 20002, 0, QStringLiteral("Bench fact %1").arg(i));
      Keys.push_back(key);
    }
    Window->DoCommit(false);
    Ready = !Facts->ClassLocked();
  }
  ~CommitBench() {
    Window.reset();
    QvgNQW()->nqwDisconnect();
  }
  BenchMainWindow Base;
  std::unique_ptr<TfrmConfigLoomstead> Window;
  TRAdminObjList* Facts = nullptr;
  std::vector<int> Keys;
  bool Ready = false;
};

void BM_CommitModifiedFacts(benchmark::State& state) {
  static CommitBench bench;
  if (!bench.Ready) return state.SkipWithError("no server or the first commit failed");
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ++round;
    for (int key : bench.Keys) {
      GetDataMan()->LockObject(2, key);
      bench.Facts->SetObjVal(key, 20002, 0, QStringLiteral("Round %1 fact %2").arg(round).arg(key));
    }
    state.ResumeTiming();
    bench.Window->DoCommit(false);
    state.PauseTiming();
    if (bench.Facts->ClassLocked()) return state.SkipWithError("the commit failed");
    state.ResumeTiming();
  }
  state.counters["objects"] = Objects;
}
BENCHMARK(BM_CommitModifiedFacts)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
