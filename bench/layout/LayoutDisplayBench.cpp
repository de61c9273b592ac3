// A full display of a layout offscreen: the resize panel's extents,
// arrangement, placement of the group controls and their cells, for N Panel
// groups of five text cells (rows of four groups), and the repaint; and the
// same groups placed one after another, each shown at once.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/support/BenchApp.h"
#include "platform/vcl/StdCtrls.h"
#include "src/data/RAdminObjList.h"
#include "src/layout/ResizePanel.h"

namespace {

void BM_DisplayLayout(benchmark::State& state) {
  BenchApp();
  const int groups = int(state.range(0));
  TResizePanel panel;
  panel.resize(1000, 700);
  panel.show();
  panel.Building = true;
  for (int i = 0; i < groups; ++i) {
    TResizeGroup* g = CreateLayoutGroup(&panel, i + 1, i + 1, layout::lgtPanel);
    g->SetCaption(QStringLiteral("Group %1").arg(i));
    g->NewRow = i % 4 == 0;
    for (int c = 0; c < 5; ++c) {
      auto cell = std::make_unique<TRControl>();
      auto* edit = new TEdit(nullptr);
      edit->resize(100, 22);
      edit->SetTag(1000 + c);
      cell->SetControl(edit);
      auto* caption = new TLabel(nullptr);
      caption->setText(QStringLiteral("Fact %1").arg(c));
      cell->SetLabel(caption);
      cell->FactType = ftText, cell->Length = 10 + 5 * c, cell->Margin = 5, cell->NewRow = c == 3;
      panel.AddControl(i + 1, std::move(cell), -1);
    }
  }
  panel.Building = false;
  // The display and the repaint it asks for.
  for (auto _ : state) {
    panel.DisplayLayout(1);
    QApplication::processEvents();
  }
  state.SetComplexityN(groups);
}
BENCHMARK(BM_DisplayLayout)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);

// Placing 100 templates one after another, as the designer does: each new
// group with its five cells goes onto the panel, which is shown again. The
// counters compare the first ten placements with the last ten.
void BM_PlaceTemplates(benchmark::State& state) {
  BenchApp();
  using Clock = std::chrono::steady_clock;
  double first = 0, last = 0;
  for (auto _ : state) {
    TResizePanel panel;
    panel.resize(1000, 700);
    panel.show();
    for (int i = 0; i < 100; ++i) {
      const auto start = Clock::now();
      TResizeGroup* g = CreateLayoutGroup(&panel, i + 1, i + 1, layout::lgtPanel);
      g->SetCaption(QStringLiteral("Group %1").arg(i));
      g->NewRow = i % 4 == 0;
      for (int c = 0; c < 5; ++c) {
        auto cell = std::make_unique<TRControl>();
        auto* edit = new TEdit(nullptr);
        edit->resize(100, 22);
        edit->SetTag(1000 + c);
        cell->SetControl(edit);
        auto* caption = new TLabel(nullptr);
        caption->setText(QStringLiteral("Fact %1").arg(c));
        cell->SetLabel(caption);
        cell->FactType = ftText, cell->Length = 10 + 5 * c, cell->Margin = 5;
        panel.AddControl(i + 1, std::move(cell), -1);
      }
      panel.DisplayLayout(1);
      const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      if (i < 10) first += ms;
      if (i >= 90) last += ms;
    }
  }
  state.counters["first10_ms"] = benchmark::Counter(first, benchmark::Counter::kAvgIterations);
  state.counters["last10_ms"] = benchmark::Counter(last, benchmark::Counter::kAvgIterations);
  state.counters["last_to_first"] = first > 0 ? last / first : 0;
}
BENCHMARK(BM_PlaceTemplates)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
