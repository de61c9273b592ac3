// The search list beside its bare stubs: the names of 2,000 searches and the
// same searches in full, 3 groups of 4 clauses each with a bin-ref on every
// other clause (goal for both: at most 1.5 times the stub).
#include <benchmark/benchmark.h>

#include "bench/support/BenchCommit.h"
#include "bench/support/BenchServer.h"
#include "server/store/ObjectStore.h"
#include "server/store/SearchStore.h"
#include "server/store/Store.h"
#include "src/comm/QvcLockRPCs.h"
#include "src/comm/QvcSearchRPCs.h"
#include "src/data/kinds/RAdminListSearch.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/stubs/SearchStubs.h"

namespace {

constexpr int Searches = 2000, Groups = 3, ClausesEach = 4, FirstKey = 60000;
constexpr int32_t SearchedClass = 1590, Facts[] = {15900, 15901};

int32_t Session() { return QvgNQW()->nqwOperatorGetSessionId(); }

// The server with 2,000 more searches, written into its store directly.
struct Fixture : BenchServer {
  Fixture() {
    if (!Connection) return;
    {
      namespace s = corvex::search;
      corvex::Store db(Server.DbFile().toStdString());
      corvex::ObjectStore store(db);
      for (int i = 0; i < Searches; ++i) {
        const std::string n = "Search" + std::to_string(i);
        corvex::ObjectChange c{s::ClassKey, FirstKey + i, {}, {}, false};
        c.Values = {{70001, n},
                    {70002, n},
                    {70004, int64_t{0}},
                    {s::ClassSearched, int64_t{SearchedClass}},
                    {s::SearchOperator, int64_t{s::Or}},
                    {70017, std::string("(F15900 = 'A')")}};
        for (int g = 0; g < Groups; ++g) {
          c.Children[s::GroupSet].push_back(
              {{{s::GroupNot, int64_t{g == 2}}, {s::GroupClauses, int64_t{ClausesEach}}}});
          for (int k = 0; k < ClausesEach; ++k) {
            const bool binRef = k % 2 == 1;
            c.Children[s::ClauseSet].push_back({{{s::ClauseFact, int64_t{Facts[k % 2]}},
                                                 {s::ClauseOperator, int64_t{15}},
                                                 {s::ClauseParameter, int64_t{0}},
                                                 {s::ClauseOperand, "V" + std::to_string(k)},
                                                 {s::ClauseExtra, int64_t{0}},
                                                 {s::ClauseBinRefs, int64_t{binRef}}}});
            if (binRef) c.Children[s::BinRefSet].push_back({{{s::BinRefKey, int64_t{Facts[1]}}}});
          }
        }
        store.Save(c, 1.0);
      }
    }
    TargetVersion = QStringLiteral("8.00.02.00");
    ResetVersionGates();
    GetDataMan()->SetConnection(Connection.get());
    Ready = true;
  }
  bool Ready = false;
};

Fixture& Shared() {
  static Fixture f;
  return f;
}

std::unique_ptr<TRAdminList_Search> NewList() {
  auto list = std::make_unique<TRAdminList_Search>();
  list->SetConnection(Shared().Connection.get());
  return list;
}

void BM_SearchNamesStub(benchmark::State& state) {
  if (!Shared().Ready) return state.SkipWithError("no server");
  for (auto _ : state) {
    int32_t count = 0;
    QVariant keys, names, displayNames, owners, classes, obsolete;
    QString error;
    if (KVO_GetSearchNames(Session(), count, keys, names, displayNames, owners, classes, obsolete, error) != 0 ||
        count < Searches)
      return state.SkipWithError("names failed");
    benchmark::DoNotOptimize(count);
  }
  state.SetItemsProcessed(state.iterations() * Searches);
}
BENCHMARK(BM_SearchNamesStub)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SearchNamesList(benchmark::State& state) {
  if (!Shared().Ready) return state.SkipWithError("no server");
  TimeFreshLists(
      state, NewList, [](TRAdminList_Search& list) { return list.GetNames() && list.Count() >= Searches; },
      Searches);
}
BENCHMARK(BM_SearchNamesList)->Unit(benchmark::kMillisecond)->UseRealTime();

// Breakdown of the list's names load: the staleness check alone, the names request alone.
void BM_LastUpdateStub(benchmark::State& state) {
  if (!Shared().Ready) return state.SkipWithError("no server");
  for (auto _ : state) {
    TDateTime obj = 0, cls = 0;
    QString error;
    KVO_GetLastUpdate(Session(), 7, 0, obj, cls, error);
    benchmark::DoNotOptimize(cls);
  }
}
BENCHMARK(BM_LastUpdateStub)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LastUpdateRequest(benchmark::State& state) {
  if (!Shared().Ready) return state.SkipWithError("no server");
  for (auto _ : state) {
    TQvcRPC_GetLastUpdate r(Shared().Connection.get(), 7, 0);
    r.Call();
    benchmark::DoNotOptimize(r.SecondTime);
  }
}
BENCHMARK(BM_LastUpdateRequest)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SearchNamesRequest(benchmark::State& state) {
  if (!Shared().Ready) return state.SkipWithError("no server");
  for (auto _ : state) {
    TQvcRPC_GetSearchNames r(Shared().Connection.get());
    r.Call();
    if (!r.Succeeded()) return state.SkipWithError("names failed");
    benchmark::DoNotOptimize(r.Rows.size());
  }
}
BENCHMARK(BM_SearchNamesRequest)->Unit(benchmark::kMillisecond)->UseRealTime();

// The list's own work on a names reply already read: 2,000 searches made and named.
struct OpenSearchList : TRAdminList_Search {
  using TRAdminList_Search::HandleGetNamesReturn;
};
void BM_SearchNamesHandling(benchmark::State& state) {
  if (!Shared().Ready) return state.SkipWithError("no server");
  TQvcRPC_GetSearchNames r(Shared().Connection.get());
  r.Call();
  for (auto _ : state) {
    state.PauseTiming();
    auto list = std::make_unique<OpenSearchList>();
    state.ResumeTiming();
    list->HandleGetNamesReturn(r);
    state.PauseTiming();
    list.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SearchNamesHandling)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SearchesFullStub(benchmark::State& state) {
  if (!Shared().Ready) return state.SkipWithError("no server");
  for (auto _ : state) {
    for (int i = 0; i < Searches; ++i) {
      int32_t unread5 = 0, owner = 0, available = 0, classification = 0, security = 0, cls = 0, result = 0,
              includeObsolete = 0, op = 0, groupCount = 0, clauseCount = 0, binRefCount = 0, maxRows = 0,
              unlimited = 0, source = 0, user = 0, showCount = 0;
      QString name, display, description, select, rest, unread32, extra, further, categories, version, error;
      QVariant nots, clauseCounts, facts, ops, params, operands, unread, operands2, binRefCounts, binRefs;
      double lastUpdate = 0, obsolete = 0, date = 0, modified = 0;
      if (KVO_GetFullSearchEx4(Session(), FirstKey + i, QString(), 0, unread5, owner, available, name, display,
                               description, classification, security, cls, result, includeObsolete, op, groupCount,
                               nots, clauseCount, clauseCounts, facts, ops, params, operands, unread, operands2,
                               binRefCount, binRefCounts, binRefs, select, rest, unread32, extra, lastUpdate, obsolete,
                               further, maxRows, unlimited, source, date, user, modified, categories, version,
                               showCount, error) != 0 ||
          clauseCount != Groups * ClausesEach)
        return state.SkipWithError("full read failed");
      benchmark::DoNotOptimize(facts);
    }
  }
  state.SetItemsProcessed(state.iterations() * Searches);
}
BENCHMARK(BM_SearchesFullStub)->Unit(benchmark::kMillisecond)->UseRealTime();

// A fresh search list each time: the names, then every search in full.
void BM_SearchesFullList(benchmark::State& state) {
  if (!Shared().Ready) return state.SkipWithError("no server");
  TimeFreshLists(
      state, NewList,
      [](TRAdminList_Search& list) {
        if (!list.GetNames()) return false;
        for (int i = 0; i < Searches; ++i) {
          auto* s = static_cast<TRAdminObj_Search*>(list.GetFullObject(FirstKey + i, false));
          if (!s || s->GroupCount() != Groups || s->Group(Groups - 1)->ClauseCount() != ClausesEach) return false;
        }
        return true;
      },
      Searches);
}
BENCHMARK(BM_SearchesFullList)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
