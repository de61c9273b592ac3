// The Trigger Tool on the local server: opening it on 2,000 triggers, from
// the window's creation to both trees filled (goal: under 500 ms); and the
// main window's commit of 300 new triggers made with the tool's New, each
// with its condition and operation (goal: under 1 s).
#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/BenchMainWindow.h"
#include "src/app/ConfigError.h"
#include "src/app/ConfigLoomstead.h"
#include "src/data/RDataMan.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/shared/global/QvgNQW.h"
#include "src/tools/trigger/QvaFrmTriggeredOp.h"
#include "stubs/StubTestSupport.h"

namespace {

constexpr int Triggers = 2000, FirstKey = 1000, NewTriggers = 300;

// Each trigger with its condition and operation under its key; every tenth obsolete.
void Seed(CorvexServer& server) {
  std::string sql;
  for (int i = 0; i < Triggers; ++i) {
    const std::string key = std::to_string(FirstKey + i);
    const std::string name = "'Trigger " + std::to_string((i * 7919) % Triggers) + "'";
    const std::string obsolete = i % 10 == 0 ? ", 45000" : ", NULL";
    for (int cls : {25, 26, 27})
      sql += "INSERT INTO objects(class_key, object_key, last_update, obsolete_date) VALUES (" + std::to_string(cls) +
             ", " + key + ", 46000.5" + obsolete + ");" +
             "INSERT INTO object_values(class_key, object_key, attr, value) VALUES (" + std::to_string(cls) + ", " +
             key + ", " + std::to_string(cls * 10000 + 1) + ", " + name + "), (" + std::to_string(cls) + ", " + key +
             ", " + std::to_string(cls * 10000 + 2) + ", " + name + ");";
    sql += "INSERT INTO object_values(class_key, object_key, attr, value) VALUES (25, " + key + ", 250004, " + key +
           "), (25, " + key + ", 250007, " + key + "), (26, " + key + ", 260003, 7), (27, " + key + ", 270003, 12);";
  }
  ExecOnDb(server.DbFile(), ("BEGIN;" + sql + "COMMIT;").c_str());
}

int NodeCount(TfrmTriggeredOp* tool) {
  return tool->tvCurrent->Items().Count() + tool->tvObsolete->Items().Count();
}

void BM_OpenTriggerTool(benchmark::State& state) {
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
    auto* tool = TfrmMaint::Create<TfrmTriggeredOp>(window.get(), 25, 0, objKey, {mmTool});
    state.PauseTiming();
    const int shown = NodeCount(tool);
    delete tool;
    window.reset();
    QvgNQW()->nqwDisconnect();
    ResetGlobals();
    if (shown < Triggers) return state.SkipWithError("the triggers did not show");
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * Triggers);
}
BENCHMARK(BM_OpenTriggerTool)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_CommitNewTriggers(benchmark::State& state) {
  BenchMainWindow base;
  if (!base.Ready) return state.SkipWithError("no server");
  base.PrepareStart();
  auto window = std::make_unique<TfrmConfigLoomstead>();
  if (!window->Initialised()) return state.SkipWithError("no login");
  int objKey = 0;
  std::unique_ptr<TfrmTriggeredOp> tool(TfrmMaint::Create<TfrmTriggeredOp>(window.get(), 25, 0, objKey, {mmTool}));
  for (auto _ : state) {
    state.PauseTiming();
    tool->LockRequested();
    for (int i = 0; i < NewTriggers; ++i) tool->New();
    state.ResumeTiming();
    window->Commit();
    state.PauseTiming();
    const bool saved = !window->ErrorForm() || [&] {
      for (int i = 0; i < window->ErrorForm()->RowCount(); ++i)
        if (window->ErrorForm()->RowText(i, 3) == QStringLiteral("The commit process was successful")) return true;
      return false;
    }();
    if (!saved || GetDataMan()->IsClassLocked(25)) return state.SkipWithError("the commit failed");
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * NewTriggers);
}
BENCHMARK(BM_CommitNewTriggers)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
