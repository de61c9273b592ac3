// The object list and the data manager: the names of 10,000 calendars loaded
// through a list beside the bare names stub (goal: at most 1.5 times the
// stub), the same load followed by the first name check, and the data manager's
// getters on held objects, which send nothing and allocate nothing (goal: at
// most 100 ns a call).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "bench/support/BenchCommit.h"
#include "bench/support/BenchServer.h"
#include "data/CalendarTestList.h"
#include "src/comm/QvcConnection.h"
#include "src/shared/global/QvgNQW.h"
#include "src/stubs/CoreStubs.h"
#include "support/ServerFixture.h"

// Every allocation of the process is counted, so a benchmark can show how many
// a call makes.
namespace {
std::atomic<long> Allocations{0};
}
void* operator new(std::size_t size) {
  Allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr int Calendars = 10000;

int32_t Session() { return QvgNQW()->nqwOperatorGetSessionId(); }

// The server with 10,000 calendars, the transport's session and a connection.
struct Fixture : BenchServer {
  Fixture() {
    if (!Connection) return;
    TCalendarDefineRPC define(Connection.get());
    for (int i = 0; i < Calendars; ++i) {
      double o, c;
      int32_t key = 0, x7, x8, x9;
      QString e;
      if (KVO_LockObject(QvgNQW()->nqwOperatorGetId(), 9, 0, o, c, key, x7, x8, x9, e) != 0) return;
      TRAdminObject row(key, 9, true);
      row.Name = QStringLiteral("Calendar %1").arg(key);
      row.DisplayName = row.Name;
      define.Add(row);
    }
    Ready = CommitDefines([&](QString& e) {
      define.Call();
      e = define.ErrorText;
      return define.Succeeded() ? 0 : 1;
    });
    if (!Ready) fprintf(stderr, "set-up failed: %s\n", qPrintable(define.ErrorText));
  }
  bool Ready = false;
};

Fixture& Shared() {
  static Fixture f;
  return f;
}

void BM_CalendarNamesStub(benchmark::State& state) {
  if (!Shared().Ready) return state.SkipWithError("no server");
  for (auto _ : state) {
    int32_t count = 0;
    QVariant keys, names, displayNames, obsolete;
    QString error;
    if (KVO_GetCalendarNames(Session(), count, keys, names, displayNames, obsolete, error) != 0 || count < Calendars)
      return state.SkipWithError("names failed");
    benchmark::DoNotOptimize(count);
  }
  state.SetItemsProcessed(state.iterations() * Calendars);
}
BENCHMARK(BM_CalendarNamesStub)->Unit(benchmark::kMillisecond)->UseRealTime();

std::unique_ptr<TCalendarTestList> FreshCalendarList() {
  auto list = std::make_unique<TCalendarTestList>();
  list->SetConnection(Shared().Connection.get());
  return list;
}

// A new list each time: the staleness request, the names request through the
// queue, and 10,000 objects made and named.
void BM_CalendarNamesList(benchmark::State& state) {
  if (!Shared().Ready) return state.SkipWithError("no server");
  TimeFreshLists(
      state,
      FreshCalendarList,
      [](TCalendarTestList& list) { return list.GetNames() && list.Count() >= Calendars; }, Calendars);
}
BENCHMARK(BM_CalendarNamesList)->Unit(benchmark::kMillisecond)->UseRealTime();

// As above, and then the first name check: the check pays for the list's
// name index, which the load leaves to the first lookup.
void BM_CalendarNamesListFirstCheck(benchmark::State& state) {
  if (!Shared().Ready) return state.SkipWithError("no server");
  TimeFreshLists(
      state,
      FreshCalendarList,
      [](TCalendarTestList& list) {
        return list.GetNames() && list.Count() >= Calendars && list.IsNameUnique(0, QStringLiteral("No such calendar"));
      },
      Calendars);
}
BENCHMARK(BM_CalendarNamesListFirstCheck)->Unit(benchmark::kMillisecond)->UseRealTime();

// A list already holding the names, reloaded: the objects are reused.
void BM_CalendarNamesListReload(benchmark::State& state) {
  if (!Shared().Ready) return state.SkipWithError("no server");
  TCalendarTestList list;
  list.SetConnection(Shared().Connection.get());
  list.GetNames();
  for (auto _ : state)
    if (!list.RefreshNames() || list.Count() < Calendars) return state.SkipWithError("names failed");
  state.SetItemsProcessed(state.iterations() * Calendars);
}
BENCHMARK(BM_CalendarNamesListReload)->Unit(benchmark::kMillisecond)->UseRealTime();

// Getters of the data manager on held objects: no server needed.
void BM_DataManGetters(benchmark::State& state) {
  FreeDataMan();
  TCalendarTestList list(9);
  for (int key = 1; key <= 1000; ++key) {
    auto o = std::make_unique<TRAdminObject>(key, 9, false);
    o->Name = QStringLiteral("Calendar %1").arg(key);
    list.PutObject(key, std::move(o));
  }
  TRDataMan* dm = GetDataMan();
  dm->AddObjList(9, &list, false);
  QString name;
  int key = 0;
  long calls = 0;
  const long before = Allocations.load();
  for (auto _ : state) {
    key = key % 1000 + 1;
    dm->GetObjStrVal(9, key, TCalendarTestList::NameFact, name);
    benchmark::DoNotOptimize(dm->IsModified(9, key));
    benchmark::DoNotOptimize(dm->IsNull(9, key, TCalendarTestList::NameFact));
    dm->GetObjectName(9, key, name);
    calls += 4;
  }
  state.counters["allocs_per_call"] = static_cast<double>(Allocations.load() - before) / static_cast<double>(calls);
  state.counters["ns_per_call"] =
      benchmark::Counter(static_cast<double>(calls), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.SetItemsProcessed(calls);
  FreeDataMan();
}
BENCHMARK(BM_DataManGetters);

}  // namespace
