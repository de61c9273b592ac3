// The Parameter Tool on the local server: opening it on 2,000 parameters,
// from the window's creation to both trees filled (goal: under 300 ms).
#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/BenchMainWindow.h"
#include "src/app/ConfigLoomstead.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/shared/global/QvgNQW.h"
#include "src/tools/parameter/ParamTool.h"
#include "stubs/StubTestSupport.h"

namespace {

constexpr int Params = 2000, FirstKey = 1000;

// Input parameters of type Text; every tenth obsolete.
void Seed(CorvexServer& server) {
  std::string sql;
  for (int i = 0; i < Params; ++i) {
    const std::string key = std::to_string(FirstKey + i);
    const std::string name = "'Param" + std::to_string((i * 7919) % Params) + "'";
    sql += "INSERT INTO objects(class_key, object_key, last_update, obsolete_date) VALUES (8, " + key + ", 46000.5" +
           (i % 10 == 0 ? ", 45000" : ", NULL") + ");" +
           "INSERT INTO object_values(class_key, object_key, attr, value) VALUES (8, " + key + ", 80001, " + name +
           "), (8, " + key + ", 80002, " + name + "), (8, " + key + ", 80004, 3), (8, " + key + ", 80009, 1), (8, " +
           key + ", 80007, 'Entry');";
  }
  ExecOnDb(server.DbFile(), ("BEGIN;" + sql + "COMMIT;").c_str());
}

void BM_OpenParameterTool(benchmark::State& state) {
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
    auto* tool = TfrmMaint::Create<TfrmParam>(window.get(), TfrmParam::ParamClass, 0, objKey, {mmTool});
    state.PauseTiming();
    const int shown = tool->tvCurrent->Items().Count() + tool->tvObsolete->Items().Count();
    delete tool;
    window.reset();
    QvgNQW()->nqwDisconnect();
    ResetGlobals();
    if (shown < Params) return state.SkipWithError("the parameters did not show");
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * Params);
}
BENCHMARK(BM_OpenParameterTool)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
