// The object grid over 1,000 and 100,000 records: the text of a cell at a
// random position, and a scroll through every record with the grid showing
// (goal: the cost per call at 100,000 within 2x of that at 1,000).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>
#include <random>

#include "bench/support/BenchApp.h"
#include "platform/db/DataSource.h"
#include "platform/db/MemoryDataSet.h"
#include "src/comp/RObjGrid.h"

namespace {

struct Grid {
  explicit Grid(int records) {
    ds.FieldDefs() = {{QStringLiteral("ID"), TFieldType::Integer}, {QStringLiteral("NAME"), TFieldType::String}};
    ds.Open();
    for (int i = 1; i <= records; ++i) ds.AppendRecord({i, QStringLiteral("Object %1").arg(i)});
    ds.First();
    source.SetDataSet(&ds);
    grid.SetDataSource(&source);
    grid.resize(600, 400);
    grid.show();
    QApplication::processEvents();
  }
  bool app = (BenchApp(), true);  // before the grid
  TMemoryDataSet ds;
  TDataSource source;
  TRObjGrid grid;
};

void BM_GetCellTextAtRandom(benchmark::State& state) {
  const int records = static_cast<int>(state.range(0));
  Grid g(records);
  g.ds.SetRecNo(records / 2);
  std::mt19937 random(42);
  std::uniform_int_distribution<int> position(0, records - 1);
  QString text;
  for (auto _ : state) {
    g.grid.GetCellText(position(random), 1, text);
    benchmark::DoNotOptimize(text);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetCellTextAtRandom)->Arg(1000)->Arg(100000);

// One step of a full scroll: the next record, the grid following, painted.
void BM_ScrollThroughEveryRecord(benchmark::State& state) {
  const int records = static_cast<int>(state.range(0));
  Grid g(records);
  for (auto _ : state) {
    if (g.ds.Eof()) g.ds.First();
    g.ds.Next();
    g.grid.viewport()->repaint();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ScrollThroughEveryRecord)->Arg(1000)->Arg(100000);

}  // namespace
