// The class and fact lists beside their bare stubs: the names of 10,000
// classes loaded through the class list, and the 2,000 facts of one class
// loaded through the fact list (goal for both: at most 1.5 times the stub).
#include <benchmark/benchmark.h>

#include "bench/support/BenchCommit.h"
#include "bench/support/BenchServer.h"
#include "src/comm/QvcClassFactRPCs.h"
#include "src/data/kinds/RAdminListClass.h"
#include "src/data/kinds/RAdminListFact.h"
#include "src/shared/global/QvgLists.h"
#include "src/stubs/CoreStubs.h"

namespace {

constexpr int Classes = 10000, Facts = 2000;

int32_t Session() { return QvgNQW()->nqwOperatorGetSessionId(); }

int32_t NewKey(int16_t classKey) {
  double o, c;
  int32_t key = 0, x7, x8, x9;
  QString e;
  return KVO_LockObject(QvgNQW()->nqwOperatorGetId(), classKey, 0, o, c, key, x7, x8, x9, e) == 0 ? key : 0;
}

// The server with 10,000 more classes, the last of them with 2,000 facts.
struct Fixture : BenchServer {
  Fixture() {
    if (!Connection) return;
    TQvcRPC_DefineClass classes(Connection.get());
    for (int i = 0; i < Classes; ++i) {
      const int32_t key = NewKey(1);
      if (!key) return;
      const QString n = QStringLiteral("Class %1").arg(key);
      classes.AddClass(key, n, n, {}, 0, {}, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, {}, 100, 0, {}, {}, {}, {}, {}, {},
                       0, 0, 0, 0, 0, 0, 0, 0, {}, {}, {}, false);
      Owner = key;
    }
    TQvcRPC_DefineFact facts(Connection.get());
    for (int i = 0; i < Facts; ++i) {
      const int32_t key = NewKey(2);
      if (!key) return;
      const QString n = QStringLiteral("Fact %1").arg(key);
      facts.AddFact(key, n, n, {}, 3, 0, 1, {}, 80, 0, 0, 0, 0, 0, 0, Owner, 0, 3, 0, {}, {}, 0, {}, 0, 0, 0, 0, 1, 0,
                    {}, {}, false, {}, 0, {}, 3, 0, {}, {}, 0);
    }
    QString error;
    Ready = CommitDefines([&](QString& e) {
      classes.Call();
      if (!classes.Succeeded()) return e = classes.ErrorText, 1;
      facts.Call();
      e = facts.ErrorText;
      return facts.Succeeded() ? 0 : 1;
    });
    if (!Ready) fprintf(stderr, "set-up failed: %s %s\n", qPrintable(classes.ErrorText), qPrintable(facts.ErrorText));
  }
  int32_t Owner = 0;
  bool Ready = false;
};

Fixture& Shared() {
  static Fixture f;
  return f;
}

void BM_ClassNamesStub(benchmark::State& state) {
  if (!Shared().Ready) return state.SkipWithError("no server");
  for (auto _ : state) {
    int32_t count = 0;
    QVariant keys, names, displayNames, c6, usage, core, c9, c10, c11, c12, c13, c14, obsolete;
    QString error;
    if (KVO_GetClassNames(Session(), count, keys, names, displayNames, c6, usage, core, c9, c10, c11, c12, c13, c14,
                          obsolete, error) != 0 ||
        count < Classes)
      return state.SkipWithError("names failed");
    benchmark::DoNotOptimize(count);
  }
  state.SetItemsProcessed(state.iterations() * Classes);
}
BENCHMARK(BM_ClassNamesStub)->Unit(benchmark::kMillisecond)->UseRealTime();

// A new list each time: the staleness request, the names through the queue,
// and every class made and named.
void BM_ClassNamesList(benchmark::State& state) {
  if (!Shared().Ready) return state.SkipWithError("no server");
  TimeFreshLists(
      state,
      [] {
        auto list = std::make_unique<TRAdminList_Class>();
        list->SetConnection(Shared().Connection.get());
        return list;
      },
      [](TRAdminList_Class& list) { return list.GetNames() && list.Count() >= Classes; }, Classes);
}
BENCHMARK(BM_ClassNamesList)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FactsOfClassStub(benchmark::State& state) {
  if (!Shared().Ready) return state.SkipWithError("no server");
  for (auto _ : state) {
    QVariant c[47];
    QString text, error;
    int16_t unread = 0;
    int32_t count = 0;
    if (KVO_GetFullFctEx5(Session(), 0, static_cast<int16_t>(Shared().Owner), QStringLiteral("RES_NULL"),
                          QStringLiteral("RES_NULL"), unread, count, c[3], c[4], c[5], c[6], c[7], c[8], c[9], c[10],
                          c[11], c[12], c[13], c[14], c[15], c[16], c[17], c[18], c[19], c[20], c[21], c[22], c[23],
                          c[24], c[25], c[26], c[27], c[28], c[29], c[30], c[31], c[32], c[33], c[34], c[35], c[36],
                          c[37], c[38], text, c[40], c[41], c[42], c[43], c[44], c[45], c[46], error) != 0 ||
        count < Facts)
      return state.SkipWithError("facts failed");
    benchmark::DoNotOptimize(count);
  }
  state.SetItemsProcessed(state.iterations() * Facts);
}
BENCHMARK(BM_FactsOfClassStub)->Unit(benchmark::kMillisecond)->UseRealTime();

// A new fact list each time: the facts requested through the queue, every
// fact made and loaded, and the caller's list filled.
void BM_FactsOfClassList(benchmark::State& state) {
  if (!Shared().Ready) return state.SkipWithError("no server");
  TimeFreshLists(
      state,
      [] {
        auto list = std::make_unique<TRAdminList_Fact>();
        list->SetConnection(Shared().Connection.get());
        return list;
      },
      [](TRAdminList_Fact& list) {
        TQvgIntList facts;
        return list.GetFactsOfClass(Shared().Owner, &facts, false) && facts.Count() >= Facts;
      },
      Facts);
}
BENCHMARK(BM_FactsOfClassList)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
