// The import/export map list beside its bare stubs: the names of 2,000 maps
// and the same maps in full, 20 fields each (goal for both: at most 1.5 times
// the stub); and the commit of 300 changed maps through DefineObjects (goal:
// under a second on the local server).
#include <benchmark/benchmark.h>

#include "bench/support/BenchCommit.h"
#include "bench/support/BenchServer.h"
#include "server/store/ObjectStore.h"
#include "server/store/Store.h"
#include "src/data/RDataMan.h"
#include "src/data/kinds/RAdminListMap.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/stubs/MapStubs.h"

namespace {

constexpr int Maps = 2000, FieldsEach = 20, FirstKey = 100000, Changed = 300;
constexpr int32_t Customer = 500;
// Facts of the Customer class; the fields take them in turn.
constexpr int32_t Facts[] = {5001, 5002, 5003, 5005, 5008};

int32_t Session() { return QvgNQW()->nqwOperatorGetSessionId(); }

// The server with 2,000 more maps, written into its store directly.
struct Fixture : BenchServer {
  Fixture() {
    if (!Connection) return;
    TargetVersion = QStringLiteral("7.00.00.00");
    ResetVersionGates();
    {
      corvex::Store db(Server.DbFile().toStdString());
      corvex::ObjectStore store(db);
      for (int i = 0; i < Maps; ++i) {
        const std::string n = "BenchMap" + std::to_string(i);
        std::vector<corvex::ChildRow> fields;
        for (int f = 0; f < FieldsEach; ++f)
          fields.push_back({{{240013, int64_t{f + 1}},
                             {240014, int64_t{10}},
                             {240015, "Column" + std::to_string(f)},
                             {240016, int64_t{Facts[(i + f) % std::size(Facts)]}},
                             {240017, int64_t{0}}}});
        store.Save({24, FirstKey + i,
                    {{240001, n}, {240002, n}, {240003, int64_t{Customer}}, {240005, int64_t{2}}, {240004, int64_t{1}}},
                    {{1, fields}},
                    false},
                   1.0);
      }
    }
    GetDataMan()->SetConnection(Connection.get());
    GetDataMan()->AddObjList(24, &List, false);
    Ready = true;
  }
  TRAdminList_Map List;  // the define's, in the data manager
  bool Ready = false;
};

Fixture& Shared() {
  static Fixture f;
  return f;
}

std::unique_ptr<TRAdminList_Map> NewList() {
  auto list = std::make_unique<TRAdminList_Map>();
  list->SetConnection(Shared().Connection.get());
  return list;
}

void BM_MapNamesStub(benchmark::State& state) {
  if (!Shared().Ready) return state.SkipWithError("no server");
  for (auto _ : state) {
    int32_t count = 0;
    QVariant keys, names, displayNames, classes, obsolete;
    QString error;
    if (KVO_GetMapNames(Session(), count, keys, names, displayNames, classes, obsolete, error) != 0 || count < Maps)
      return state.SkipWithError("names failed");
    benchmark::DoNotOptimize(count);
  }
  state.SetItemsProcessed(state.iterations() * Maps);
}
BENCHMARK(BM_MapNamesStub)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MapNamesList(benchmark::State& state) {
  if (!Shared().Ready) return state.SkipWithError("no server");
  TimeFreshLists(
      state, NewList, [](TRAdminList_Map& list) { return list.GetNames() && list.Count() >= Maps; }, Maps);
}
BENCHMARK(BM_MapNamesList)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MapsFullStub(benchmark::State& state) {
  if (!Shared().Ready) return state.SkipWithError("no server");
  for (auto _ : state) {
    for (int i = 0; i < Maps; ++i) {
      QString name, display, description, textAttr, categories, version, error;
      int32_t unread = 0, cls = 0, header = 0, format = 0, keyField = 0, intAttr = 0, fieldCount = 0, user = 0;
      double lastUpdate = 0, obsolete = 0, modified = 0;
      QVariant positions, widths, headers, facts, lookups;
      if (KVO_GetFullMapEx(Session(), FirstKey + i, QString(), unread, name, display, cls, header, format, keyField,
                           intAttr, description, lastUpdate, obsolete, textAttr, fieldCount, positions, widths, headers,
                           facts, lookups, user, modified, categories, version, error) != 0 ||
          fieldCount != FieldsEach)
        return state.SkipWithError("full read failed");
      benchmark::DoNotOptimize(headers);
    }
  }
  state.SetItemsProcessed(state.iterations() * Maps);
}
BENCHMARK(BM_MapsFullStub)->Unit(benchmark::kMillisecond)->UseRealTime();

// A fresh list each time: the names, then every map in full.
void BM_MapsFullList(benchmark::State& state) {
  if (!Shared().Ready) return state.SkipWithError("no server");
  TimeFreshLists(
      state, NewList,
      [](TRAdminList_Map& list) {
        if (!list.GetNames()) return false;
        for (int i = 0; i < Maps; ++i) {
          auto* m = static_cast<TRAdminObj_Map*>(list.GetFullObject(FirstKey + i, false));
          if (!m || m->FieldCount() != FieldsEach) return false;
        }
        return true;
      },
      Maps);
}
BENCHMARK(BM_MapsFullList)->Unit(benchmark::kMillisecond)->UseRealTime();

// 300 maps loaded in full, locked and changed, sent in one define inside the
// administrative commit.
void BM_DefineChangedMaps(benchmark::State& state) {
  if (!Shared().Ready) return state.SkipWithError("no server");
  TRAdminList_Map& list = Shared().List;
  if (!list.GetNames()) return state.SkipWithError("names failed");
  for (int i = 0; i < Changed; ++i)
    if (!list.GetFullObject(FirstKey + i, true)) return state.SkipWithError("full read failed");
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ++round;
    for (int i = 0; i < Changed; ++i) {
      GetDataMan()->LockObject(24, FirstKey + i);
      TRAdminObj_Map* m = list.FindTyped(FirstKey + i);
      m->Description = QStringLiteral("round %1").arg(round);
      m->Modified = true;
    }
    state.ResumeTiming();
    if (!CommitDefines([&](QString&) { return list.DefineObjects() ? 0 : 1; }))
      return state.SkipWithError("the define failed");
    state.PauseTiming();
    for (int i = 0; i < Changed; ++i) list.FindTyped(FirstKey + i)->Modified = false;
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * Changed);
}
BENCHMARK(BM_DefineChangedMaps)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
