// Filling a tree-list frame with 10,000 objects of a fact-based class (the
// categories, class 170), their names loaded beforehand: the fill itself, not
// the server (goal: under 100 ms).
#include <benchmark/benchmark.h>

#include <string>

#include "toolkit/FrameTestSupport.h"
#include "bench/support/BenchMainWindow.h"
#include "src/app/ConfigLoomstead.h"
#include "src/data/RDataMan.h"
#include "src/shared/global/QvgNQW.h"
#include "src/toolkit/ListFrames.h"
#include "stubs/StubTestSupport.h"

namespace {

constexpr int Objects = 10000, CategoryClass = 170, NameFact = 992, FirstKey = 1000;

// Every tenth category is obsolete, so both trees fill.
void Seed(CorvexServer& server) {
  std::string sql =
      "INSERT INTO objects(class_key, object_key, last_update) VALUES (2, 9705, 46000.5);"
      "INSERT INTO object_values(class_key, object_key, attr, value) VALUES"
      " (2, 9705, 20001, 'CategoryObsoleteDate'), (2, 9705, 20002, 'Obsolete Date'), (2, 9705, 20003, 9),"
      " (2, 9705, 20014, 170), (2, 9705, 20015, 3), (1, 170, 10010, 9705);";
  for (int i = 0; i < Objects; ++i) {
    const std::string key = std::to_string(FirstKey + i);
    sql += "INSERT INTO objects(class_key, object_key, last_update) VALUES (170, " + key + ", 46000.5);";
    sql += "INSERT INTO object_values(class_key, object_key, attr, value) VALUES (170, " + key + ", " +
           std::to_string(NameFact) + ", 'Category " + std::to_string((i * 7919) % Objects) + "');";
    if (i % 10 == 0)
      sql += "INSERT INTO object_values(class_key, object_key, attr, value) VALUES (170, " + key + ", 9705, 45000);";
  }
  ExecOnDb(server.DbFile(), ("BEGIN;" + sql + "COMMIT;").c_str());
}

class TBenchFrame : public TTreeListFrame {
 public:
  using TTreeListFrame::TTreeListFrame;
  void InitNewObj(int, int, QString&) override {}
};

void BM_FillTreeListFrame(benchmark::State& state) {
  BenchMainWindow base(Seed);
  if (!base.Ready) return state.SkipWithError("no server");
  base.PrepareStart();
  auto window = std::make_unique<TfrmConfigLoomstead>();
  if (!window->Initialised()) return state.SkipWithError("no login");
  {
    TForm host;
    TTestController controller;
    controller.Bind(GetDataMan()->GetObjList(CategoryClass), &host);  // loads the names
    TBenchFrame frame(&host);
    frame.Initialise({&controller}, &host);
    const int shown = frame.tvCurrentTree->Items().Count() + frame.tvObsoleteTree->Items().Count();
    if (shown < Objects) return state.SkipWithError("the names did not load");
    for (auto _ : state) frame.FillList();
    state.SetItemsProcessed(state.iterations() * Objects);
  }
  window.reset();
  QvgNQW()->nqwDisconnect();
}
BENCHMARK(BM_FillTreeListFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
