// The User Prompt Tool on the local server: opening it on 2,000 user prompts,
// from the window's creation to both trees filled (goal: under 300 ms).
#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/BenchMainWindow.h"
#include "src/app/ConfigLoomstead.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/shared/global/QvgNQW.h"
#include "src/tools/parameter/../prompt/PromptTool.h"
#include "stubs/StubTestSupport.h"

namespace {

constexpr int Prompts = 2000, FirstKey = 3000;  // above the starter prompts

// String prompts asked at login; every tenth obsolete.
void Seed(CorvexServer& server) {
  std::string sql;
  for (int i = 0; i < Prompts; ++i) {
    const std::string key = std::to_string(FirstKey + i);
    const std::string name = "'Prompt" + std::to_string((i * 7919) % Prompts) + "'";
    sql += "INSERT INTO objects(class_key, object_key, last_update, obsolete_date) VALUES (31, " + key + ", 46000.5" +
           (i % 10 == 0 ? ", 45000" : ", NULL") + ");" +
           "INSERT INTO object_values(class_key, object_key, attr, value) VALUES (31, " + key + ", 310001, " + name +
           "), (31, " + key + ", 310002, " + name + "), (31, " + key + ", 310004, 1), (31, " + key + ", 310005, 'Entry'), (31, " +
           key + ", 310007, 3);";
  }
  ExecOnDb(server.DbFile(), ("BEGIN;" + sql + "COMMIT;").c_str());
}

void BM_OpenPromptTool(benchmark::State& state) {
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
    auto* tool = TfrmMaint::Create<TfrmPrompt>(window.get(), TfrmPrompt::PromptClass, 0, objKey, {mmTool});
    state.PauseTiming();
    const int shown = tool->tvCurrent->Items().Count() + tool->tvObsolete->Items().Count();
    delete tool;
    window.reset();
    QvgNQW()->nqwDisconnect();
    ResetGlobals();
    if (shown < Prompts) return state.SkipWithError("the prompts did not show");
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * Prompts);
}
BENCHMARK(BM_OpenPromptTool)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
