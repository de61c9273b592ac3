// The Validation Tool on a value table of 20,000 rows: a file checked, loaded
// and shown in the grid (goal: under 1 s), and a Search over the rows (goal:
// under 100 ms).
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include "bench/support/BenchMainWindow.h"
#include "src/app/ConfigLoomstead.h"
#include "src/comp/DunmoreStringGrid.h"
#include "src/data/RDataMan.h"
#include "src/tools/rules/QvaFrmBusValidRule.h"

namespace {

constexpr int Rows = 20000, RouteCheck = 520;  // the starter validation: Origin, Destination, Carrier

// The window on RouteCheck in update mode, and a file of Rows lines.
struct Setup {
  BenchMainWindow Base;
  std::unique_ptr<TfrmConfigLoomstead> Window;
  TfrmBusValidRule* Tool = nullptr;
  QTemporaryDir Dir;
  QString File;

  bool Start() {
    if (!Base.Ready) return false;
    Base.PrepareStart();
    Window = std::make_unique<TfrmConfigLoomstead>();
    if (!Window->Initialised()) return false;
    int objKey = 0;
    Tool = TfrmMaint::Create<TfrmBusValidRule>(Window.get(), 22, 0, objKey, {mmTool});
    Tool->LockRequested();
    TTreeNode* node = Tool->FindNode(22, RouteCheck);
    if (!node) return false;
    Tool->tvCurrent->SetSelected(node);
    File = Dir.filePath(QStringLiteral("rows.csv"));
    QFile f(File);
    if (!f.open(QIODevice::WriteOnly)) return false;
    QByteArray text = "Origin,Destination,Carrier\n";
    for (int i = 0; i < Rows; ++i) text += "GB" + QByteArray::number(i % 97) + ",\"FR " + QByteArray::number(i) + "\",DHL\n";
    f.write(text);
    return true;
  }
  void Load() {
    if (!Tool->OkToLoadFile(File)) return;
    Tool->SetObjectText(TfrmBusValidRule::tagFile, File, 0);
    Tool->edtValidFile->SetText(File);
    Tool->btnLoadFileClick();
  }
};

void BM_CheckLoadAndShowAFile(benchmark::State& state) {
  Setup s;
  if (!s.Start()) return state.SkipWithError("no tool");
  for (auto _ : state) {
    s.Load();
    state.PauseTiming();
    if (s.Tool->rsgValidFacts->RowCount() != Rows + 2) return state.SkipWithError("the rows did not show");
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * Rows);
}
BENCHMARK(BM_CheckLoadAndShowAFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SearchTheRows(benchmark::State& state) {
  Setup s;
  if (!s.Start()) return state.SkipWithError("no tool");
  s.Load();
  const QList<TEdit*> edits = s.Tool->CriterionEdits();
  if (edits.size() != 3) return state.SkipWithError("no criteria");
  edits[0]->SetText(QStringLiteral("gb5"));
  for (auto _ : state) s.Tool->btnSearchClick();
  if (s.Tool->rsgValidFacts->RowCount() <= 2) state.SkipWithError("nothing found");
  state.SetItemsProcessed(state.iterations() * Rows);
}
BENCHMARK(BM_SearchTheRows)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
