// A commit of 1,000 modified objects through the main window's commit: the
// clean-up, the transaction, the defines, the end, the release and the
// reloads. Once with fact definitions (class 2), once with objects of a
// fact-based class (the categories, class 170).
#include <benchmark/benchmark.h>

#include <functional>

#include "bench/support/BenchMainWindow.h"
#include "src/app/ConfigLoomstead.h"
#include "src/data/RDataMan.h"
#include "src/shared/global/QvgNQW.h"

namespace {

constexpr int Objects = 1000;

// Makes the objects, commits them once, then each round changes every one.
// One at a time: each logs in as the administrator and logs out when it goes.
struct CommitBench {
  using TFill = std::function<void(TRAdminObjList* list, int key, int i)>;
  CommitBench(int classKey, const TFill& create, int changedFact) : ClassKey(classKey), ChangedFact(changedFact) {
    if (!Base.Ready) return;
    Base.PrepareStart();
    Window = std::make_unique<TfrmConfigLoomstead>();
    if (!Window->Initialised()) return;
    List = Window->GetAdminList(classKey);
    if (!List) return;
    for (int i = 0; i < Objects; ++i) {
      const int key = List->NewObject();
      create(List, key, i);
      Keys.push_back(key);
    }
    Window->DoCommit(false);
    Ready = !List->ClassLocked();
  }
  ~CommitBench() {
    Window.reset();
    QvgNQW()->nqwDisconnect();
  }
  void Run(benchmark::State& state) {
    if (!Ready) return state.SkipWithError("no server or the first commit failed");
    for (auto _ : state) {
      state.PauseTiming();
      ++Round;
      for (int key : Keys) {
        GetDataMan()->LockObject(ClassKey, key);
        List->SetObjVal(key, ChangedFact, 0, QStringLiteral("Round %1 object %2").arg(Round).arg(key));
      }
      state.ResumeTiming();
      Window->DoCommit(false);
      state.PauseTiming();
      if (List->ClassLocked()) return state.SkipWithError("the commit failed");
      state.ResumeTiming();
    }
    state.counters["objects"] = Objects;
  }
  BenchMainWindow Base;
  int ClassKey, ChangedFact, Round = 0;
  std::unique_ptr<TfrmConfigLoomstead> Window;
  TRAdminObjList* List = nullptr;
  std::vector<int> Keys;
  bool Ready = false;
};

void BM_CommitModifiedFacts(benchmark::State& state) {
  CommitBench bench(
      2,
      [](TRAdminObjList* facts, int key, int i) {
        facts->SetObjVal(key, 20014, 3, {});
        facts->SetObjVal(key, 20001, 0, QStringLiteral("BenchFact%1").arg(i));
        facts->SetObjVal(key, 20002, 0, QStringLiteral("Bench fact %1").arg(i));
      },
      20002);
  bench.Run(state);
}
BENCHMARK(BM_CommitModifiedFacts)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_CommitModifiedFactBasedObjects(benchmark::State& state) {
  constexpr int CategoryClass = 170, NameFact = 992, CodeFact = 996, DescriptionFact = 989;
  CommitBench bench(
      CategoryClass,
      [](TRAdminObjList* categories, int key, int i) {
        categories->SetObjVal(key, NameFact, 0, QStringLiteral("Bench category %1").arg(i));
        categories->SetObjVal(key, CodeFact, 0, QStringLiteral("BENCH%1").arg(i));
      },
      DescriptionFact);
  bench.Run(state);
}
BENCHMARK(BM_CommitModifiedFactBasedObjects)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
