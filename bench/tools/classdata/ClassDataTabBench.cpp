// Opening the Class and Data Tool's Data page on a static class of 10,000
// objects with 10 facts: the object names read from the local server, the
// data set's records and fields, the grid's columns sized on the rows in view.
// The class is selected (its definition and facts loaded) before the clock runs.
#include <benchmark/benchmark.h>

#include "bench/support/BenchMainWindow.h"
#include "server/handlers/Handlers.h"
#include "server/store/ObjectStore.h"
#include "server/store/Store.h"
#include "src/app/ConfigLoomstead.h"
#include "src/comp/RConfigObjSet.h"
#include "src/data/RDataMan.h"
#include "src/shared/global/QvgNQW.h"
#include "src/tools/classdata/ClassData.h"

namespace {

constexpr int BenchClass = 1522, FirstFact = 15220, Facts = 10, Objects = 10000;

void SeedClass(CorvexServer& server) {
  corvex::Store db(server.DbFile().toStdString());
  corvex::InTransaction(db, [&] {
    corvex::ObjectStore store(db);
    store.Save({1, BenchClass,
                {{10001, std::string("BenchStock")}, {10002, std::string("BenchStock")}, {10017, int64_t{1 | 2 | 16}},
                 {10022, int64_t{0}}, {10014, int64_t{FirstFact}}}, {}, false},
               1.0);
    // The name and four more texts, three integers, a decimal and a date.
    const int64_t types[Facts] = {3, 3, 3, 3, 3, 2, 2, 2, 6, 9};
    for (int f = 0; f < Facts; ++f) {
      const std::string name = "BenchFact" + std::to_string(f);
      std::map<int32_t, corvex::StoredValue> values{{20001, name},          {20002, name}, {20003, types[f]},
                                                    {20004, int64_t{0}},    {20005, int64_t{1}},
                                                    {20014, int64_t{BenchClass}}, {20015, int64_t{3}}};
      if (types[f] == 3) values[20007] = int64_t{40};
      store.Save({2, FirstFact + f, values, {}, false}, 1.0);
    }
    for (int i = 1; i <= Objects; ++i) {
      std::map<int32_t, corvex::StoredValue> values;
      for (int f = 0; f < Facts; ++f) {
        const int32_t fact = FirstFact + f;
        if (types[f] == 3) values[fact] = "Item " + std::to_string(i) + "." + std::to_string(f);
        else if (types[f] == 2) values[fact] = int64_t{i * (f + 1)};
        else values[fact] = 45000.0 + i % 365;
      }
      store.Save({BenchClass, i, values, {}, false}, 1.0);
    }
  });
}

void BM_OpenDataTab(benchmark::State& state) {
  static BenchMainWindow bench(SeedClass);
  if (!bench.Ready) return state.SkipWithError("no server");
  RegisterClassTool();
  int rows = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // A fresh session each time: the names are read from the server as on a first open.
    bench.PrepareStart();
    auto window = std::make_unique<TfrmConfigLoomstead>();
    if (!window->Initialised()) return state.SkipWithError("the start-up failed");
    window->CreateConfigTool(1, 0, 0);
    auto* tool = dynamic_cast<TfrmClassData*>(window->ActiveConfigTool());
    if (!tool) return state.SkipWithError("no Class and Data Tool");
    tool->resize(960, 645);
    TTreeNode* node = nullptr;
    for (TTreeNode* n = tool->tvCurrent->Items().GetFirstNode(); n && !node; n = n->GetNextSibling())
      if (n->Text() == QLatin1String("BenchStock")) node = n;
    if (!node) return state.SkipWithError("no bench class");
    tool->SelectNode(node, true);
    state.ResumeTiming();

    tool->pgcDetail->SetActivePage(tool->tabData);
    tool->pgcDetailChange();

    state.PauseTiming();
    rows = tool->ObjSet->RecordCount();
    delete tool;
    window.reset();
    QvgNQW()->nqwDisconnect();
    state.ResumeTiming();
  }
  state.counters["rows"] = rows;
}
BENCHMARK(BM_OpenDataTab)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
