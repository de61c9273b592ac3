// The Import/Export Map Tool on the local server: opening it on 2,000 maps
// across 100 classes, from the window's creation to both trees filled
// (goal: under 500 ms); and the field grid refilled for a map of 500 fields
// (goal: under 100 ms).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/support/BenchMainWindow.h"
#include "server/store/ObjectStore.h"
#include "server/store/Store.h"
#include "src/app/ConfigLoomstead.h"
#include "src/data/RDataMan.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/shared/global/QvgNQW.h"
#include "src/tools/map/MapTool.h"

namespace {

constexpr int Maps = 2000, Classes = 100, FirstClass = 2700, FirstMap = 100000, WideMap = 200000, WideFields = 500;
constexpr int32_t Customer = 500;
constexpr int32_t CustomerFacts[] = {5001, 5002, 5003, 5005, 5008};

std::vector<corvex::ChildRow> Fields(int count) {
  std::vector<corvex::ChildRow> fields;
  for (int f = 0; f < count; ++f)
    fields.push_back({{{240013, int64_t{f + 1}},
                       {240014, int64_t{0}},
                       {240015, "Column" + std::to_string(f)},
                       {240016, int64_t{f < 5 ? CustomerFacts[f] : 0}},
                       {240017, int64_t{0}}}});
  return fields;
}

void Seed(CorvexServer& server) {
  corvex::Store db(server.DbFile().toStdString());
  corvex::ObjectStore store(db);
  for (int c = 0; c < Classes; ++c) {
    const std::string name = "BenchClass" + std::to_string(c);
    store.Save({1, FirstClass + c,
                {{10001, name}, {10002, name}, {10017, int64_t{1}}, {10022, int64_t{100}}},
                {},
                false},
               1.0);
  }
  for (int i = 0; i < Maps; ++i) {
    const std::string name = "BenchMap" + std::to_string((i * 7919) % Maps);
    store.Save({24, FirstMap + i,
                {{240001, name}, {240002, name}, {240003, int64_t{FirstClass + i % Classes}}, {240005, int64_t{1}}},
                {{1, Fields(2)}},
                i % 10 == 9},
               1.0);
  }
  store.Save({24, WideMap,
              {{240001, std::string("Wide")}, {240002, std::string("Wide")}, {240003, int64_t{Customer}},
               {240005, int64_t{1}}},
              {{1, Fields(WideFields)}},
              false},
             1.0);
}

struct Window {
  explicit Window(BenchMainWindow& base) {
    base.PrepareStart();
    Main = std::make_unique<TfrmConfigLoomstead>();
  }
  ~Window() {
    delete Tool;
    Main.reset();
    QvgNQW()->nqwDisconnect();
    ResetGlobals();
  }
  TfrmMapMaint* Open() {
    int objKey = 0;
    Tool = TfrmMaint::Create<TfrmMapMaint>(Main.get(), 24, 0, objKey, {mmTool});
    return Tool;
  }
  std::unique_ptr<TfrmConfigLoomstead> Main;
  TfrmMapMaint* Tool = nullptr;
};

int MapNodes(TfrmMapMaint* tool) {
  int n = 0;
  for (TTreeView* tree : {static_cast<TTreeView*>(tool->tvCurrent), static_cast<TTreeView*>(tool->tvObsolete)})
    for (TTreeNode* c = tree->Items().GetFirstNode(); c; c = c->GetNextSibling()) n += c->Count();
  return n;
}

void BM_OpenMapTool(benchmark::State& state) {
  BenchMainWindow base(Seed);
  if (!base.Ready) return state.SkipWithError("no server");
  for (auto _ : state) {
    // The first call of each round: a new login, whose lists have read nothing yet.
    state.PauseTiming();
    auto window = std::make_unique<Window>(base);
    if (!window->Main->Initialised()) return state.SkipWithError("no login");
    state.ResumeTiming();
    TfrmMapMaint* tool = window->Open();
    state.PauseTiming();
    const int shown = MapNodes(tool);
    window.reset();
    if (shown < Maps) return state.SkipWithError("the trees did not fill");
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * Maps);
}
BENCHMARK(BM_OpenMapTool)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_RefreshFieldGrid500(benchmark::State& state) {
  BenchMainWindow base(Seed);
  if (!base.Ready) return state.SkipWithError("no server");
  Window window(base);
  if (!window.Main->Initialised()) return state.SkipWithError("no login");
  TfrmMapMaint* tool = window.Open();
  tool->resize(1020, 540);
  tool->show();
  TTreeNode* node = tool->FindNode(24, WideMap);
  if (!node) return state.SkipWithError("no wide map");
  tool->tvCurrent->SetSelected(node);
  if (tool->grdMapFields->RowCount() != WideFields + 1) return state.SkipWithError("the grid did not fill");
  for (auto _ : state) tool->RefreshFieldGrid();
  state.SetItemsProcessed(state.iterations() * WideFields);
}
BENCHMARK(BM_RefreshFieldGrid500)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

}  // namespace
