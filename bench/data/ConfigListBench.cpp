// The system configuration list: the names and the full load of 5,000
// configuration objects of 5 items each through the list, beside the bare
// stubs (goal: at most 1.5 times the stubs).
#include <benchmark/benchmark.h>

#include "bench/support/BenchServer.h"
#include "server/store/ObjectStore.h"
#include "server/store/Store.h"
#include "src/data/kinds/RAdminListConfig.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/stubs/KindsStubs.h"

namespace {

constexpr int Configurations = 5000, FirstKey = 1000;
constexpr int32_t ItemKeys[] = {1, 2, 3, 5, 57};  // items of the server's catalogue

int32_t Session() { return QvgNQW()->nqwOperatorGetSessionId(); }

// The server with 5,000 more configurations, written straight into its store.
struct Fixture : BenchServer {
  Fixture() {
    if (!Connection) return;
    corvex::Store db(Server.DbFile().toStdString());
    corvex::ObjectStore store(db);
    for (int i = 0; i < Configurations; ++i) {
      const std::string n = "Bench" + std::to_string(i);
      std::vector<corvex::ChildRow> items;
      for (int32_t item : ItemKeys)
        items.push_back({{{30008, int64_t{item}}, {30009, std::string(item == 5 ? "47848.5" : "12")}}});
      store.Save({3, FirstKey + i, {{30001, n}, {30002, n}, {30003, std::string("Bench settings")}}, {{1, items}},
                  false},
                 1.0);
    }
    Ready = true;
  }
  bool Ready = false;
};

Fixture& Shared() {
  static Fixture f;
  return f;
}

void BM_ConfigNamesStub(benchmark::State& state) {
  if (!Shared().Ready) return state.SkipWithError("no server");
  for (auto _ : state) {
    int32_t count = 0;
    QVariant keys, names, displayNames, obsolete;
    QString error;
    if (KVO_GetConfigurationNames(Session(), count, keys, names, displayNames, obsolete, error) != 0 ||
        count < Configurations)
      return state.SkipWithError("names failed");
    benchmark::DoNotOptimize(count);
  }
  state.SetItemsProcessed(state.iterations() * Configurations);
}
BENCHMARK(BM_ConfigNamesStub)->Unit(benchmark::kMillisecond)->UseRealTime();

// A new list each time: the staleness request, the names request through the
// queue, and 5,000 objects made and named.
void BM_ConfigNamesList(benchmark::State& state) {
  if (!Shared().Ready) return state.SkipWithError("no server");
  TimeFreshLists(
      state,
      [] {
        auto list = std::make_unique<TRAdminList_Config>();
        list->SetConnection(Shared().Connection.get());
        return list;
      },
      [](TRAdminList_Config& list) { return list.GetNames() && list.Count() >= Configurations; }, Configurations);
}
BENCHMARK(BM_ConfigNamesList)->Unit(benchmark::kMillisecond)->UseRealTime();

// One full read of each configuration through the service the list calls.
int ReadFull(int32_t key) {
  QString text, error;
  TDateTime lastUpdate = 0, obsolete = 0, modified = 0;
  int32_t count = 0, lead = 0, user = 0;
  QVariant keys, names, values, types, descriptions, ranges, u1, u2, u3, u4, u5, restart, refresh, users, dates,
      categories, versions;
  if (ServerVersionAtLeast(QStringLiteral("7.00.00.11"))) {
    QString display, description, cats, version;
    const int rc = KVO_GetFullConfigEx2(Session(), key, QString(), lead, text, display, description, lastUpdate,
                                        obsolete, count, keys, names, values, types, descriptions, u1, u2, u3, ranges,
                                        u4, u5, restart, refresh, user, modified, cats, version, users, dates,
                                        categories, versions, error);
    return rc == 0 ? count : -1;
  }
  QString display, description;
  const int rc = KVO_ExGetFullConfiguration(Session(), key, text, display, description, lastUpdate, obsolete, count,
                                            keys, names, values, types, descriptions, u1, u2, u3, ranges, u4, u5,
                                            error, restart, refresh);
  return rc == 0 ? count : -1;
}

void BM_ConfigFullStub(benchmark::State& state) {
  if (!Shared().Ready) return state.SkipWithError("no server");
  for (auto _ : state)
    for (int i = 0; i < Configurations; ++i)
      if (ReadFull(FirstKey + i) != 5) return state.SkipWithError("full read failed");
  state.SetItemsProcessed(state.iterations() * Configurations);
}
BENCHMARK(BM_ConfigFullStub)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Every configuration loaded in full through a list that holds the names.
void BM_ConfigFullList(benchmark::State& state) {
  if (!Shared().Ready) return state.SkipWithError("no server");
  TRAdminList_Config list;
  list.SetConnection(Shared().Connection.get());
  if (!list.GetNames()) return state.SkipWithError("names failed");
  for (auto _ : state)
    for (int i = 0; i < Configurations; ++i) {
      const auto* o = static_cast<const TRAdminObj_Config*>(list.GetFullObject(FirstKey + i, true));
      if (!o || o->Items.size() != 5) return state.SkipWithError("full load failed");
    }
  state.SetItemsProcessed(state.iterations() * Configurations);
}
BENCHMARK(BM_ConfigFullList)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
