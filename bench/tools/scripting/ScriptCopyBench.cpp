// Copying a script of 200 nodes of two chains each in the Scripting Tool, as
// the Copy command does: the script, its nodes and chains copied through the
// script model and the copy's next nodes linked among its own nodes (goal:
// under 200 ms).
#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/BenchCalls.h"
#include "bench/support/BenchMainWindow.h"
#include "src/app/ConfigLoomstead.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/shared/global/QvgNQW.h"
#include "src/tools/scripting/ScriptingTool.h"
#include "stubs/StubTestSupport.h"

namespace {

constexpr int Nodes = 200, Script = 1000, FirstNode = 100000, FirstChain = 200000;

void Seed(CorvexServer& server) {
  std::string sql;
  auto object = [&](int cls, int key) {
    sql += "INSERT INTO objects(class_key, object_key, last_update, obsolete_date) VALUES (" + std::to_string(cls) +
           ", " + std::to_string(key) + ", 46000.5, NULL);";
  };
  auto value = [&](int cls, int key, int attr, const std::string& v) {
    sql += "INSERT INTO object_values(class_key, object_key, attr, value) VALUES (" + std::to_string(cls) + ", " +
           std::to_string(key) + ", " + std::to_string(attr) + ", " + v + ");";
  };
  object(66, Script);
  value(66, Script, 348, "'Long Script'");
  value(66, Script, 346, std::to_string(FirstNode));
  for (int n = 0; n < Nodes; ++n) {
    const int node = FirstNode + n;
    object(67, node);
    value(67, node, 286, "'Question " + std::to_string(n) + "'");
    value(67, node, 290, std::to_string(Script));
    // On to the next question, and back to the first.
    for (int c = 0; c < 2; ++c) {
      const int chain = FirstChain + 2 * n + c;
      object(68, chain);
      value(68, chain, 299, "'Way " + std::to_string(chain) + "'");
      value(68, chain, 301, std::to_string(node));
      value(68, chain, 300, std::to_string(c == 0 ? FirstNode + (n + 1) % Nodes : FirstNode));
      value(68, chain, 294, c == 0 ? "1" : "0");
    }
  }
  ExecOnDb(server.DbFile(), ("BEGIN;" + sql + "COMMIT;").c_str());
}

void BM_CopyScript(benchmark::State& state) {
  BenchMainWindow base(Seed);
  if (!base.Ready) return state.SkipWithError("no server");
  BenchCalls calls(base.Server);
  int roundTrips = 0;
  for (auto _ : state) {
    state.PauseTiming();
    base.PrepareStart();
    auto window = std::make_unique<TfrmConfigLoomstead>();
    if (!window->Initialised()) return state.SkipWithError("no login");
    int objKey = 0;
    auto* tool = TfrmMaint::Create<TfrmScripting>(window.get(), 66, 0, objKey, {mmTool});
    tool->LockRequested();
    tool->tvCurrent->SetSelected(tool->FindTreeEntry(66, Script, 1));
    const int before = ScriptList()->ScriptCount();
    calls.Mark();
    state.ResumeTiming();
    tool->CopyObject();
    state.PauseTiming();
    roundTrips = calls.Since();
    TRAdminScript* copy = tool->CurrentScript();
    const bool copied = ScriptList()->ScriptCount() == before + 1 && copy && copy->Key() != Script &&
                        copy->NodeCount() == Nodes && copy->GetNode(Nodes - 1)->NodeChainCount() == 2 &&
                        copy->GetNode(Nodes - 1)->GetNodeChain(0)->GetNextNode() == copy->GetNode(0)->Key();
    GetDataMan()->ReleaseAll(true);
    delete tool;
    window.reset();
    QvgNQW()->nqwDisconnect();
    ResetGlobals();
    if (!copied) return state.SkipWithError("the script was not copied whole");
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * Nodes);
  state.counters["calls"] = roundTrips;
}
BENCHMARK(BM_CopyScript)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
