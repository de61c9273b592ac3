// The Search Definition page on the local server: building the editor's
// panels for a search of 10 groups of 10 clauses, one clause of each editor
// kind per group (goal: under 200 ms a build).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <string>

#include "bench/support/BenchMainWindow.h"
#include "src/app/ConfigLoomstead.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/shared/global/QvgNQW.h"
#include "src/tools/search/SearchDefinition.h"
#include "src/tools/search/SearchTool.h"
#include "stubs/StubTestSupport.h"

namespace {

constexpr int SearchKey = 61000, Groups = 10, ClausesPerGroup = 10;

// Over the starter class Vessel: fact, operator, parameter, operand, second operand.
struct Kind {
  int Fact, Op, Param;
  const char *Operand, *Operand2;
};
const Kind kKinds[ClausesPerGroup] = {
    {16700, 15, 0, "'Endeavour'", nullptr},   {16702, 15, 0, "'1'", nullptr},
    {16703, 20, 0, "'5'", nullptr},           {16709, 13, 0, "'46023'", "'46023.9999884259'"},
    {16710, 19, 0, "'0.5'", nullptr},         {16711, 15, 0, "'2'", nullptr},
    {16712, 15, 16790, nullptr, nullptr},     {16713, 32, 0, "'coastal'", nullptr},
    {16714, 15, 0, "'[CrewSize] > 4'", nullptr}, {16706, 22, 0, "'120.5'", nullptr},
};

void Seed(CorvexServer& server) {
  const std::string key = std::to_string(SearchKey);
  std::string sql = "INSERT INTO objects(class_key, object_key, last_update) VALUES (7, " + key + ", 46000.5);";
  for (auto [attr, value] : {std::pair{70001, "'Large'"}, std::pair{70002, "'Large'"}, std::pair{70004, "0"},
                             std::pair{70006, "1670"}, std::pair{70009, "23"}, std::pair{70032, "2"}})
    sql += "INSERT INTO object_values(class_key, object_key, attr, value) VALUES (7, " + key + ", " +
           std::to_string(attr) + ", " + value + ");";
  auto cell = [&](int set, int row, int attr, const std::string& value) {
    sql += "INSERT INTO child_values(class_key, object_key, child_set, row_no, attr, value) VALUES (7, " + key + ", " +
           std::to_string(set) + ", " + std::to_string(row) + ", " + std::to_string(attr) + ", " + value + ");";
  };
  for (int g = 0; g < Groups; ++g) {
    cell(1, g, 1, "0");
    cell(1, g, 2, std::to_string(ClausesPerGroup));
    for (int c = 0; c < ClausesPerGroup; ++c) {
      const Kind& k = kKinds[c];
      const int row = g * ClausesPerGroup + c;
      cell(2, row, 1, std::to_string(k.Fact));
      cell(2, row, 2, std::to_string(k.Op));
      cell(2, row, 3, std::to_string(k.Param));
      if (k.Operand) cell(2, row, 4, k.Operand);
      cell(2, row, 5, "0");
      if (k.Operand2) cell(2, row, 6, k.Operand2);
      cell(2, row, 7, "0");
    }
  }
  ExecOnDb(server.DbFile(), ("BEGIN;" + sql + "COMMIT;").c_str());
}

void BM_BuildSearchDefinition(benchmark::State& state) {
  BenchMainWindow base(Seed);
  if (!base.Ready) return state.SkipWithError("no server");
  base.PrepareStart();
  auto window = std::make_unique<TfrmConfigLoomstead>();
  if (!window->Initialised()) return state.SkipWithError("no login");
  int objKey = 0;
  auto* tool = TfrmMaint::Create<TfrmSearch>(window.get(), 7, 0, objKey, {mmTool}, 0);
  tool->resize(1280, 800);
  tool->show();
  TTreeNode* node = tool->FindSearchNode(SearchKey);
  if (!node) return state.SkipWithError("the search did not show");
  tool->pgcDetail->SetActivePage(tool->tsClauses);
  node->TreeView()->SetSelected(node);  // the search, its facts and the parameter read once
  QApplication::processEvents();
  TRASVSearch* editor = tool->VisualEditor();
  int clauses = 0;
  for (auto _ : state) {
    editor->LoadSearch();
    state.PauseTiming();
    clauses = 0;
    for (int g = 0; g < editor->GroupCount(); ++g) clauses += editor->GroupPanel(g)->ClauseCount();
    QApplication::processEvents();  // the panels of the build before go
    state.ResumeTiming();
  }
  if (clauses != Groups * ClausesPerGroup) state.SkipWithError("the clauses did not show");
  state.SetItemsProcessed(state.iterations() * Groups * ClausesPerGroup);
  delete tool;
  window.reset();
  QvgNQW()->nqwDisconnect();
  ResetGlobals();
}
BENCHMARK(BM_BuildSearchDefinition)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace
