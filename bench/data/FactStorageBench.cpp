// Storage allocation: 1,000 new Text facts of one class whose table has 100
// string columns get their columns (goal: under 100 ms in all, with no server
// request per fact; the counter "requests" is the calls of the timed part).
#include <benchmark/benchmark.h>

#include "bench/support/BenchServer.h"
#include "src/data/kinds/RAdminListClass.h"
#include "src/data/kinds/RAdminListFact.h"

namespace {

constexpr int Facts = 1000;

// A new fact-based class stored in the dynamic table (100 string columns) with 1,000 Text facts, unsent.
struct Fixture : BenchServer {
  Fixture() {
    if (!Connection) return;
    GetDataMan()->SetConnection(Connection.get());
    GetDataMan()->AddObjList(1, &Classes, false);
    GetDataMan()->AddObjList(2, &FactList, false);
    Owner = Classes.NewObject();
    if (Owner <= 0 || !Classes.SetObjVal(Owner, 10001, 0, "Wide") || !Classes.SetObjVal(Owner, 10017, 1, {})) return;
    for (int i = 0; i < Facts; ++i) {
      const int key = FactList.NewObject();
      if (key <= 0) return;
      FactList.SetObjVal(key, 20014, Owner, {});
      FactList.SetObjVal(key, 20001, 0, QStringLiteral("Text %1").arg(key));
      FactList.SetObjVal(key, 20003, ftText, {});
      FactList.SetObjVal(key, 20005, 1, {});
      Keys.push_back(key);
    }
    Ready = true;
  }
  ~Fixture() { FreeDataMan(); }
  TRAdminList_Class Classes;
  TRAdminList_Fact FactList;
  int Owner = 0;
  std::vector<int> Keys;
  bool Ready = false;
};

Fixture& Shared() {
  static Fixture f;
  return f;
}

void BM_AllocateTextFacts(benchmark::State& state) {
  Fixture& f = Shared();
  if (!f.Ready) return state.SkipWithError("no server");
  TRDataMan* dm = GetDataMan();
  qsizetype requests = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (int key : f.Keys) f.FactList.FindFact(key)->ClearStorage();
    dm->SetStorageGridFlag(1);
    const qsizetype before = f.Server.CallLog().size();
    state.ResumeTiming();
    for (int key : f.Keys)
      if (!dm->AllocateFactStorage(key, true)) return state.SkipWithError("allocation failed");
    state.PauseTiming();
    requests = f.Server.CallLog().size() - before;
    state.ResumeTiming();
  }
  state.counters["requests"] = static_cast<double>(requests);
  state.SetItemsProcessed(state.iterations() * Facts);
}
BENCHMARK(BM_AllocateTextFacts)->Unit(benchmark::kMillisecond);

}  // namespace
