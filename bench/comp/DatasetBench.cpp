// A grid reads cells of rows other than the current one by moving there and
// back to a bookmark; with the dataset's direct positioning that costs the
// same on 100,000 records as on 1,000.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/db/DataSource.h"
#include "platform/db/Fields.h"
#include "platform/db/MemoryDataSet.h"

namespace {

struct Grid {
  explicit Grid(int records) {
    ds.FieldDefs() = {{"ID", TFieldType::Integer}, {"NAME", TFieldType::String}, {"PRICE", TFieldType::Float}};
    ds.Open();
    for (int i = 1; i <= records; ++i) ds.AppendRecord({i, QStringLiteral("name %1").arg(i), i * 0.5});
    ds.First();
    source.SetDataSet(&ds);
    link.SetDataSource(&source);
    link.SetBufferCount(25);  // the rows a grid shows
    ds.MoveBy(records / 3);
    name = ds.FieldByName("NAME");
  }
  // Positions spread over the whole dataset, the same on every run.
  int NextPosition(int records) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 8) % static_cast<unsigned>(records));
  }
  TMemoryDataSet ds;
  TDataSource source;
  TDataLink link;
  TField* name = nullptr;
  unsigned seed = 1;
};

void BM_ReadCellOfRandomRecord(benchmark::State& state) {
  const int records = static_cast<int>(state.range(0));
  Grid grid(records);
  for (auto _ : state) benchmark::DoNotOptimize(grid.ds.ReadFieldTextAt(grid.NextPosition(records), grid.name));
}
BENCHMARK(BM_ReadCellOfRandomRecord)->Arg(1000)->Arg(100000);

void BM_PeekCellOfRandomRecord(benchmark::State& state) {
  const int records = static_cast<int>(state.range(0));
  Grid grid(records);
  QString text;
  for (auto _ : state) {
    grid.ds.PeekRecord(grid.NextPosition(records), [&] { text = grid.name->DisplayText(); });
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_PeekCellOfRandomRecord)->Arg(1000)->Arg(100000);

void BM_ReturnToBookmark(benchmark::State& state) {
  const int records = static_cast<int>(state.range(0));
  Grid grid(records);
  grid.ds.First();
  const TBookmark first = grid.ds.GetBookmark();
  grid.ds.Last();
  const TBookmark last = grid.ds.GetBookmark();
  bool toFirst = true;
  for (auto _ : state) {
    grid.ds.GotoBookmark(toFirst ? first : last);
    toFirst = !toFirst;
  }
}
BENCHMARK(BM_ReturnToBookmark)->Arg(1000)->Arg(100000);

}  // namespace
