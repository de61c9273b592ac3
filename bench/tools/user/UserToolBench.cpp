// The User Tool on the local server with 2,000 users of 20 user types: from
// the window's creation to both trees filled (goal: under 500 ms), and the
// sync of the user nodes the tool runs after a commit (goal: under 200 ms).
#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/BenchMainWindow.h"
#include "src/app/ConfigLoomstead.h"
#include "src/data/RDataMan.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/shared/global/QvgNQW.h"
#include "src/tools/user/UserTool.h"
#include "stubs/StubTestSupport.h"

namespace {

constexpr int Users = 2000, Types = 20, FirstType = 101, FirstUser = 1001;

void Row(std::string& sql, int cls, int key, const std::string& values) {
  sql += "INSERT INTO objects(class_key, object_key, last_update, obsolete_date) VALUES (" + std::to_string(cls) + ", " +
         std::to_string(key) + ", 46000.5, NULL);INSERT INTO object_values(class_key, object_key, attr, value) VALUES " +
         values + ";";
}

void Seed(CorvexServer& server) {
  std::string sql;
  for (int t = 0; t < Types; ++t) {
    const std::string k = std::to_string(FirstType + t);
    Row(sql, 57, FirstType + t, "(57, " + k + ", 1168, 'Type " + std::to_string(t) + "')");
  }
  for (int u = 0; u < Users; ++u) {
    const std::string k = std::to_string(FirstUser + u);
    Row(sql, 56, FirstUser + u,
        "(56, " + k + ", 426, 'USER " + std::to_string((u * 7919) % Users) + "'), (56, " + k + ", 440, " +
            std::to_string(FirstType + u % Types) + "), (56, " + k + ", 939, 1)");
  }
  ExecOnDb(server.DbFile(), ("BEGIN;" + sql + "COMMIT;").c_str());
}

void BM_OpenUserTool(benchmark::State& state) {
  BenchMainWindow base(Seed);
  if (!base.Ready) return state.SkipWithError("no server");
  for (auto _ : state) {
    // The first call of each round: a new login, whose lists have read nothing yet.
    state.PauseTiming();
    base.PrepareStart();
    auto window = std::make_unique<TfrmConfigLoomstead>();
    if (!window->Initialised()) return state.SkipWithError("no login");
    state.ResumeTiming();
    int objKey = 0;
    auto* tool = TfrmMaint::Create<TfrmUserSecurity>(window.get(), 56, 0, objKey, {mmTool});
    state.PauseTiming();
    const int nodes = tool->tvCurrent->Items().Count();
    delete tool;
    window.reset();
    QvgNQW()->nqwDisconnect();
    ResetGlobals();
    if (nodes < Users) return state.SkipWithError("the trees did not fill");
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * Users);
}
BENCHMARK(BM_OpenUserTool)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_SyncUserNodes(benchmark::State& state) {
  BenchMainWindow base(Seed);
  if (!base.Ready) return state.SkipWithError("no server");
  base.PrepareStart();
  auto window = std::make_unique<TfrmConfigLoomstead>();
  if (!window->Initialised()) return state.SkipWithError("no login");
  int objKey = 0;
  auto* tool = TfrmMaint::Create<TfrmUserSecurity>(window.get(), 56, 0, objKey, {mmTool});
  for (auto _ : state) tool->SyncUserNodes();
  state.SetItemsProcessed(state.iterations() * Users);
  delete tool;
  window.reset();
  QvgNQW()->nqwDisconnect();
  ResetGlobals();
}
BENCHMARK(BM_SyncUserNodes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace
