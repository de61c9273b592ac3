// The layout model alone, as the resize panel runs it on every display: each
// group's extent, the arrangement, and each group's cell layout, for N groups
// of M cells (rows of up to four groups, every fifth cell on a new row).
#include <benchmark/benchmark.h>

#include "layout/LayoutModelSupport.h"
#include "src/data/RAdminObjList.h"

namespace {

using namespace layouttest;
using namespace layout;

void BM_ArrangeLayout(benchmark::State& state, int cells) {
  const int groups = int(state.range(0));
  std::vector<std::unique_ptr<FakeGroup>> layoutGroups;
  for (int i = 0; i < groups; ++i) {
    auto g = std::make_unique<FakeGroup>();
    g->Text = QStringLiteral("Group %1").arg(i);
    g->StartsNewRow = i % 4 == 0;
    for (int c = 0; c < cells; ++c) {
      FakeCell& cell = g->AddCell();
      cell.Type = c % 7 == 6 ? ftMemo : ftText, cell.Len = 10 + c % 30, cell.StartsRow = c % 5 == 4;
    }
    layoutGroups.push_back(std::move(g));
  }
  TArrangement a;
  a.GetLayout().SetCharWidths(6, 9);
  for (auto _ : state) {
    a.Clear();
    a.GetLayout().AvailableWidth = 1000, a.GetLayout().AvailableHeight = 700, a.GetLayout().ScrollBarWidth = 17;
    for (int i = 0; i < groups; ++i) {
      FakeGroup& g = *layoutGroups[i];
      CalculatePanelExtent(a, g, 13);
      auto e = std::make_unique<TArrangementGroup>();
      e->Pos = i, e->WidthMin = g.WidthMin, e->WidthMax = g.WidthMax, e->WidthRef = g.WidthRef, e->Height = g.Height;
      e->NewRow = g.StartsNewRow, e->RowSpan = i % 9 == 1 ? 2 : 1;
      a.AddGroup(std::move(e));
    }
    a.Arrange();
    for (int i = 0; i < groups; ++i) {
      const TArrangementGroup* e = a.GetGroup(i);
      LayoutCells(*layoutGroups[i], e->Right - e->Left, e->Height, 13, 13);
    }
    benchmark::DoNotOptimize(a.GetLayout().TotalHeight);
  }
  state.SetComplexityN(groups);
}
// Growth in the groups for each number of cells per group.
BENCHMARK_CAPTURE(BM_ArrangeLayout, cells_0, 0)->Arg(10)->Arg(50)->Arg(200)->Arg(1000)->Complexity()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ArrangeLayout, cells_5, 5)->Arg(10)->Arg(50)->Arg(200)->Arg(1000)->Complexity()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ArrangeLayout, cells_20, 20)->Arg(10)->Arg(50)->Arg(200)->Arg(1000)->Complexity()->Unit(benchmark::kMicrosecond);

}  // namespace
