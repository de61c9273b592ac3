// A 10,000 x 10 string grid (plain, and the Dunmore grid with its row
// selector and cell drawing) filled and painted, beside a plain QTableWidget
// with the same cells (goal: each grid within 2x of the table widget).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTableWidget>
#include <memory>

#include "bench/support/BenchApp.h"
#include "platform/vcl/Grids.h"
#include "src/comp/DunmoreStringGrid.h"

namespace {

constexpr int kRows = 10000;
constexpr int kCols = 10;

QString Text(int col, int row) { return QStringLiteral("Cell %1,%2").arg(col).arg(row); }

void Fill(TStringGrid& grid) {
  grid.resize(800, 600);
  grid.SetColCount(kCols);
  grid.SetRowCount(kRows);
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kCols; ++c) grid.SetCells(c, r, Text(c, r));
}

void BM_StringGridFillAndPaint(benchmark::State& state) {
  BenchApp();
  for (auto _ : state) {
    TStringGrid grid;
    Fill(grid);
    benchmark::DoNotOptimize(grid.grab());
  }
}
BENCHMARK(BM_StringGridFillAndPaint)->Unit(benchmark::kMillisecond);

void BM_DunmoreGridFillAndPaint(benchmark::State& state) {
  BenchApp();
  for (auto _ : state) {
    TDunmoreStringGrid grid;
    grid.SetResGridOptions({goShowRowSelector});
    grid.SetColCount(kCols);
    Fill(grid);
    benchmark::DoNotOptimize(grid.grab());
  }
}
BENCHMARK(BM_DunmoreGridFillAndPaint)->Unit(benchmark::kMillisecond);

void BM_TableWidgetFillAndPaint(benchmark::State& state) {
  BenchApp();
  for (auto _ : state) {
    QTableWidget table;
    table.resize(800, 600);
    table.setColumnCount(kCols - 1);
    table.setRowCount(kRows - 1);
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kCols; ++c) {
        // The first row and column are the headers, as the grid's fixed ones.
        if (r == 0 && c > 0)
          table.setHorizontalHeaderItem(c - 1, new QTableWidgetItem(Text(c, r)));
        else if (c == 0 && r > 0)
          table.setVerticalHeaderItem(r - 1, new QTableWidgetItem(Text(c, r)));
        else if (r > 0)
          table.setItem(r - 1, c - 1, new QTableWidgetItem(Text(c, r)));
      }
    benchmark::DoNotOptimize(table.grab());
  }
}
BENCHMARK(BM_TableWidgetFillAndPaint)->Unit(benchmark::kMillisecond);

// Scrolling through the filled grid: one page further, then painted.
void BM_StringGridScrollAndPaint(benchmark::State& state) {
  BenchApp();
  TStringGrid grid;
  Fill(grid);
  int top = 1;
  for (auto _ : state) {
    top = top + 25 < kRows ? top + 25 : 1;
    grid.SetTopRow(top);
    benchmark::DoNotOptimize(grid.grab());
  }
}
BENCHMARK(BM_StringGridScrollAndPaint)->Unit(benchmark::kMillisecond);

}  // namespace
