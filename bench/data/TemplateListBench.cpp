// The merge template list beside its bare stubs: the names of 2,000 templates
// and the same templates in full, 20 merge fields each, whose classes come
// through the fact list (goal for both: at most 1.5 times the stub).
#include <benchmark/benchmark.h>

#include "bench/support/BenchCommit.h"
#include "bench/support/BenchServer.h"
#include "server/store/ObjectStore.h"
#include "server/store/Store.h"
#include "src/data/kinds/RAdminListFact.h"
#include "src/data/kinds/RAdminListTemplate.h"
#include "src/stubs/KindsStubs.h"

namespace {

constexpr int Templates = 2000, FieldsEach = 20, FirstKey = 1000;
// Facts the server starts with; the fields take them in turn.
constexpr int32_t Facts[] = {900, 897, 1372, 1315, 1373, 1319, 1701, 1702, 1703, 1704, 219, 222};

int32_t Session() { return QvgNQW()->nqwOperatorGetSessionId(); }

// The server with 2,000 more templates, written into its store directly; the
// data manager with the fact list the fields' classes are read from.
struct Fixture : BenchServer {
  Fixture() {
    if (!Connection) return;
    {
      corvex::Store db(Server.DbFile().toStdString());
      corvex::ObjectStore store(db);
      for (int i = 0; i < Templates; ++i) {
        const std::string n = "Template" + std::to_string(i);
        std::vector<corvex::ChildRow> fields;
        for (int f = 0; f < FieldsEach; ++f)
          fields.push_back({{{100010, int64_t{Facts[(i + f) % std::size(Facts)]}}}});
        store.Save({10, FirstKey + i, {{100001, n}, {100002, n}, {100005, n + ".doc"}}, {{2, fields}}, false}, 1.0);
      }
    }
    GetDataMan()->SetConnection(Connection.get());
    FactList.SetConnection(Connection.get());
    GetDataMan()->AddObjList(2, &FactList, false);
    Ready = true;
  }
  TRAdminList_Fact FactList;
  bool Ready = false;
};

Fixture& Shared() {
  static Fixture f;
  return f;
}

std::unique_ptr<TRAdminList_Template> NewList() {
  auto list = std::make_unique<TRAdminList_Template>();
  list->SetConnection(Shared().Connection.get());
  return list;
}

void BM_TemplateNamesStub(benchmark::State& state) {
  if (!Shared().Ready) return state.SkipWithError("no server");
  for (auto _ : state) {
    int32_t count = 0;
    QVariant keys, names, displayNames, references, obsolete;
    QString error;
    if (KVO_GetTemplateNames(Session(), count, keys, names, displayNames, references, obsolete, error) != 0 ||
        count < Templates)
      return state.SkipWithError("names failed");
    benchmark::DoNotOptimize(count);
  }
  state.SetItemsProcessed(state.iterations() * Templates);
}
BENCHMARK(BM_TemplateNamesStub)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TemplateNamesList(benchmark::State& state) {
  if (!Shared().Ready) return state.SkipWithError("no server");
  TimeFreshLists(
      state, NewList, [](TRAdminList_Template& list) { return list.GetNames() && list.Count() >= Templates; },
      Templates);
}
BENCHMARK(BM_TemplateNamesList)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TemplatesFullStub(benchmark::State& state) {
  if (!Shared().Ready) return state.SkipWithError("no server");
  for (auto _ : state) {
    for (int i = 0; i < Templates; ++i) {
      QString name, display, description, document, further, categories, version, error;
      int32_t unread = 0, reference = 0, actionCount = 0, fieldCount = 0, user = 0;
      double lastUpdate = 0, obsolete = 0, modified = 0;
      QVariant actions, fields;
      if (KVO_GetFullTemplateEx(Session(), FirstKey + i, QString(), unread, name, display, description, reference,
                                document, lastUpdate, obsolete, further, actionCount, actions, fieldCount, fields,
                                user, modified, categories, version, error) != 0 ||
          fieldCount != FieldsEach)
        return state.SkipWithError("full read failed");
      benchmark::DoNotOptimize(fields);
    }
  }
  state.SetItemsProcessed(state.iterations() * Templates);
}
BENCHMARK(BM_TemplatesFullStub)->Unit(benchmark::kMillisecond)->UseRealTime();

// A fresh template list each time: the names, then every template in full
// with its fields' classes (the facts stay loaded in the fact list).
void BM_TemplatesFullList(benchmark::State& state) {
  if (!Shared().Ready) return state.SkipWithError("no server");
  TimeFreshLists(
      state, NewList,
      [](TRAdminList_Template& list) {
        if (!list.GetNames()) return false;
        for (int i = 0; i < Templates; ++i) {
          auto* t = static_cast<TRAdminObj_Template*>(list.GetFullObject(FirstKey + i, false));
          if (!t || t->FieldCount() != FieldsEach) return false;
        }
        return true;
      },
      Templates);
}
BENCHMARK(BM_TemplatesFullList)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
