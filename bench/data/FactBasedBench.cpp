// The fact-based list beside its bare stub: the values of 10,000 objects of
// 10 facts loaded as names (goal: at most 1.5 times the stub), and the define
// of 1,000 modified objects at commit (goal: under 1 s).
#include <benchmark/benchmark.h>

#include "bench/support/BenchCommit.h"
#include "bench/support/BenchServer.h"
#include "src/comm/QvcFactBasedRPCs.h"
#include "src/data/RBuiltInKinds.h"
#include "src/data/kinds/RAdminListClass.h"
#include "src/data/kinds/RAdminListFact.h"
#include "src/data/kinds/RAdminListFactBased.h"
#include "src/stubs/CoreStubs.h"
#include "src/stubs/StorageStubs.h"

namespace {

constexpr int Objects = 10000, FactsPerObject = 10, Defined = 1000;

int32_t Session() { return QvgNQW()->nqwOperatorGetSessionId(); }

int32_t Lock(int16_t classKey, int32_t key) {
  double o, c;
  int32_t locked = 0, x7, x8, x9;
  QString e;
  return KVO_LockObject(QvgNQW()->nqwOperatorGetId(), classKey, key, o, c, locked, x7, x8, x9, e) == 0 ? locked : 0;
}

// A fact-based class of 10 text facts (the first its name) with 10,000 objects.
struct Fixture : BenchServer {
  Fixture() {
    if (!Connection) return;
    RegisterClassFactKinds();
    TRDataMan* dm = GetDataMan();
    dm->SetConnection(Connection.get());
    dm->AddObjList(1, &Classes, false);
    dm->AddObjList(2, &Facts, false);
    if (!Classes.GetNames()) return;
    ClassKey = Classes.NewObject();
    Classes.SetObjVal(ClassKey, 10001, 0, QStringLiteral("Bench%1").arg(ClassKey));
    Classes.SetObjVal(ClassKey, 10002, 0, QStringLiteral("Bench"));
    Classes.SetObjVal(ClassKey, 10017, 1, {});
    for (int i = 0; i < FactsPerObject; ++i) {
      const int key = Facts.NewObject();
      Facts.SetObjVal(key, 20014, ClassKey, {});
      Facts.SetObjVal(key, 20001, 0, QStringLiteral("F%1").arg(key));
      Facts.SetObjVal(key, 20002, 0, QStringLiteral("F%1").arg(key));
      Facts.SetObjVal(key, 20003, ftText, {});
      Facts.SetObjVal(key, 20005, 1, {});
      FactKeys.append(key);
    }
    Classes.SetObjVal(ClassKey, 10014, FactKeys[0], {});
    if (!CommitDefines([&](QString&) { return Classes.CommitObjects() && Facts.CommitObjects() ? 0 : 1; })) return;
    Classes.AfterCommit();
    Facts.AfterCommit();
    dm->ReleaseAll(false);
    TQvcRPC_DefineFactBased define(Connection.get());
    for (int i = 0; i < Objects; ++i) {
      const int32_t key = Lock(static_cast<int16_t>(ClassKey), 0);
      if (!key) return;
      Keys.append(key);
      define.AddObject(ClassKey, key, false);
      for (int f : FactKeys) {
        const QString v = QStringLiteral("value %1 of %2").arg(f).arg(key);
        define.AddFactValue(f, false, 0, v, 0, v);
      }
    }
    Ready = CommitDefines([&](QString& e) {
      define.Call();
      e = define.ServerMessage;
      return define.Succeeded() ? 0 : 1;
    });
    Ready = Ready && dm->LoadClassFacts(ClassKey, false);
    if (!Ready) fprintf(stderr, "set-up failed: %s\n", qPrintable(define.ServerMessage));
  }
  TRAdminList_Class Classes;
  TRAdminList_Fact Facts;
  int ClassKey = 0;
  QList<int> FactKeys, Keys;
  bool Ready = false;
};

Fixture& Shared() {
  static Fixture f;
  return f;
}

// A list of its own, not the data manager's: the facts handed over as loaded.
std::unique_ptr<TRAdminList_FactBased> FreshList() {
  auto list = std::make_unique<TRAdminList_FactBased>(Shared().ClassKey);
  list->SetConnection(Shared().Connection.get());
  const auto* held = dynamic_cast<TRAdminList_FactBased*>(GetDataMan()->GetObjList(Shared().ClassKey));
  QList<TRAdminObj_Fact*> facts;
  held->GetFactDefs(&facts);
  list->AddFactDefs(facts);
  list->NameFact = held->NameFact;
  list->FactsLoaded = true;
  return list;
}

void BM_FactBasedNamesStub(benchmark::State& state) {
  if (!Shared().Ready) return state.SkipWithError("no server");
  QVariantList wanted;
  for (int f : Shared().FactKeys) wanted << f;
  for (auto _ : state) {
    int32_t objects = 0, facts = 0;
    QVariant c[9];
    QString error;
    if (KVO_GetFactBased(Session(), 4, static_cast<int16_t>(Shared().ClassKey), 0, 0, 0,
                         static_cast<int16_t>(wanted.size()), QVariant(wanted), 0, objects, facts, c[0], c[1], c[2],
                         c[3], c[4], c[5], c[6], c[7], c[8], error) != 0 ||
        objects < Objects)
      return state.SkipWithError("read failed");
    benchmark::DoNotOptimize(objects);
  }
  state.SetItemsProcessed(state.iterations() * Objects);
}
BENCHMARK(BM_FactBasedNamesStub)->Unit(benchmark::kMillisecond)->UseRealTime();

// The staleness request, the read through the queue, and every object made
// with its ten values.
void BM_FactBasedNamesList(benchmark::State& state) {
  if (!Shared().Ready) return state.SkipWithError("no server");
  TimeFreshLists(
      state, FreshList, [](TRAdminList_FactBased& list) { return list.GetNames() && list.Count() >= Objects; },
      Objects);
}
BENCHMARK(BM_FactBasedNamesList)->Unit(benchmark::kMillisecond)->UseRealTime();

// 1,000 modified objects (locked, untimed) sent in one batch inside a commit.
void BM_DefineObjects(benchmark::State& state) {
  if (!Shared().Ready) return state.SkipWithError("no server");
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<TRAdminList_FactBased> list = FreshList();
    if (!list->GetNames()) return state.SkipWithError("load failed");
    for (int i = 0; i < Defined; ++i) {
      const int key = Shared().Keys[i];
      if (!Lock(static_cast<int16_t>(Shared().ClassKey), key)) return state.SkipWithError("lock failed");
      TRAdminObject* o = list->FindObject(key);
      o->Locked = true;
      list->SetObjVal(key, Shared().FactKeys[1], 0, QStringLiteral("changed %1").arg(state.iterations()));
    }
    state.ResumeTiming();
    if (!CommitDefines([&](QString&) { return list->DefineObjects() ? 0 : 1; }))
      return state.SkipWithError("define failed");
    state.PauseTiming();
    list.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * Defined);
}
BENCHMARK(BM_DefineObjects)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
