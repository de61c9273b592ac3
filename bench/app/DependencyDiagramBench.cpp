// The dependency diagram over a seeded server: showing an object with 320
// dependents and 50 bases, and laying out again once 20 levels are open.
#include <benchmark/benchmark.h>

#include "bench/support/BenchSession.h"
#include "server/store/ObjectStore.h"
#include "server/store/Store.h"
#include "src/app/depbrowser/Dependencies.h"
#include "src/app/depbrowser/DiagramScrollBox.h"

namespace {

constexpr int32_t Hub = 3000;              // a class
constexpr int32_t FirstBase = 900000;      // 50 facts the hub refers to
constexpr int32_t FirstDependent = 910000; // 320 facts of the hub
constexpr int32_t FirstFurther = 920000;   // a dependent each for the first 20 of them

void Seed(CorvexServer& server) {
  corvex::Store db(server.DbFile().toStdString());
  corvex::ObjectStore store(db);
  corvex::ObjectChange hub{1, Hub, {{10001, std::string("Bench Hub")}, {10002, std::string("Bench Hub")}}, {}, false};
  for (int i = 0; i < 50; ++i) {
    const int32_t key = FirstBase + i;
    store.Save({2, key, {{20001, "Base fact " + std::to_string(i)}}, {}, false}, 1.0);
    corvex::ChildRow row;
    row.Values[20011] = int64_t{key};
    hub.Children[1].push_back(row);
  }
  store.Save(hub, 1.0);
  for (int i = 0; i < 320; ++i)
    store.Save({2, FirstDependent + i, {{20001, "Dependent_fact_" + std::to_string(i)}, {20010, int64_t{Hub}}}, {}, false},
               1.0);
  for (int i = 0; i < 20; ++i)
    store.Save({2, FirstFurther + i, {{20001, "Further " + std::to_string(i)}, {20011, int64_t{FirstDependent + i}}}, {},
                false},
               1.0);
}

BenchSession& Shared() {
  static BenchSession s(Seed);
  return s;
}

TCfgDiagramScrollBox* Diagram() {
  TfrmDependencies* browser = DependencyBrowser();
  browser->resize(696, 480);
  browser->show();
  return browser->Diagram();
}

void BM_ShowObjectWith320DependentsAnd50Bases(benchmark::State& state) {
  if (!Shared().Ready) return state.SkipWithError("the main window did not start");
  TCfgDiagramScrollBox* diagram = Diagram();
  for (auto _ : state) diagram->ShowObject(1, Hub);
  if (diagram->Root()->GetChildList(1)->size() != 320 || diagram->Root()->GetChildList(0)->size() != 50)
    state.SkipWithError("the hub's dependencies were not all shown");
}
BENCHMARK(BM_ShowObjectWith320DependentsAnd50Bases)->Unit(benchmark::kMillisecond);

// Each iteration opens the next of 20 levels (the server's answer included) and lays the diagram out again.
void BM_OpenLevelAndArrange(benchmark::State& state) {
  if (!Shared().Ready) return state.SkipWithError("the main window did not start");
  TCfgDiagramScrollBox* diagram = Diagram();
  int opened = 20;
  for (auto _ : state) {
    if (opened == 20) {
      state.PauseTiming();
      diagram->ShowObject(1, Hub);
      opened = 0;
      state.ResumeTiming();
    }
    diagram->Expand(diagram->Root()->GetChildList(1)->at(static_cast<size_t>(opened++)), 1);
  }
}
BENCHMARK(BM_OpenLevelAndArrange)->Unit(benchmark::kMillisecond);

// The layout and placement alone, with 20 levels open.
void BM_ArrangeWithTwentyLevelsOpen(benchmark::State& state) {
  if (!Shared().Ready) return state.SkipWithError("the main window did not start");
  TCfgDiagramScrollBox* diagram = Diagram();
  diagram->ShowObject(1, Hub);
  for (int i = 0; i < 20; ++i) diagram->Expand(diagram->Root()->GetChildList(1)->at(static_cast<size_t>(i)), 1);
  for (auto _ : state) diagram->ArrangeDiagram();
  state.counters["nodes"] = static_cast<double>(diagram->Nodes().size());
}
BENCHMARK(BM_ArrangeWithTwentyLevelsOpen)->Unit(benchmark::kMillisecond);

}  // namespace
