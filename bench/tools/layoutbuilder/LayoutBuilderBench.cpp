// The layout builder over a layout of 50 panel groups with 10 facts each, on
// the local server: opening the builder (loads, groups made, cells and data
// sets linked, the preview arranged; goal under 1 s) and a Save of 100
// changed layout facts (the checks, the main window's commit and the accept
// of the modal copies; goal under 500 ms). Over a layout of one group of 50
// facts: showing the group with its fact page (goal under 100 ms) and a
// caption write with its re-arrangement (goal under 50 ms), and a fact dropped
// into that group between two of its cells (goal under 50 ms).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/support/BenchMainWindow.h"
#include "server/store/ObjectStore.h"
#include "server/store/Store.h"
#include "src/app/ConfigLoomstead.h"
#include "src/comp/MoreStdCtrls.h"
#include "src/data/RDataMan.h"
#include "src/layout/ResizePanel.h"
#include "src/tools/layoutbuilder/LayoutBuilder.h"

namespace {

constexpr int Groups = 50, FactsPerGroup = 10, Layout = 60000, Manager = 60000, FirstTemplate = 60000,
              FirstGroup = 60000, FirstLayoutFact = 60000;
constexpr int Shipment = 1560, FirstShipmentFact = 15601;  // the starter Shipment model
constexpr int DroppedFact = 15615;  // the model's ParentShipment, not among the wide group's facts
constexpr int WideLayout = 60001, WideTemplate = 60100, WideGroup = 60100, FirstWideFact = 61000, WideFacts = 50;

void Seed(CorvexServer& server) {
  corvex::Store db(server.DbFile().toStdString());
  corvex::ObjectStore store(db);
  store.Save({156, Manager, {{739, std::string("Bench.Details")}, {740, std::string("Bench.Details")}, {746, int64_t{Shipment}}}, {}, false}, 1.0);
  store.Save({158, Layout, {{750, std::string("BenchLayout")}, {751, std::string("BenchLayout")}, {754, int64_t{Manager}}}, {}, false}, 1.0);
  for (int g = 0; g < Groups; ++g) {
    const int32_t t = FirstTemplate + g, group = FirstGroup + g;
    store.Save({159, t, {{777, "BenchTemplate" + std::to_string(g)}, {780, int64_t{0}}, {783, int64_t{Shipment}}, {785, int64_t{1}}}, {}, false}, 1.0);
    store.Save({157, group,
                {{758, "LayGroup" + std::to_string(group)}, {759, "Group " + std::to_string(g)}, {761, int64_t{g + 1}},
                 {764, int64_t{0}}, {765, int64_t{g % 3 == 0}}, {772, int64_t{Layout}}, {773, int64_t{t}},
                 {874, int64_t{0x1FFFFFFF}}, {875, int64_t{0x1FFFFFFF}}},
                {},
                false},
               1.0);
    for (int f = 0; f < FactsPerGroup; ++f) {
      const int32_t lf = FirstLayoutFact + g * FactsPerGroup + f;
      store.Save({160, lf,
                  {{789, "LayFact" + std::to_string(lf)}, {790, "Fact " + std::to_string(f)},
                   {792, int64_t{FirstShipmentFact + f}}, {793, int64_t{5}}, {795, int64_t{20}}, {799, int64_t{t}},
                   {832, int64_t{f + 1}}, {872, int64_t{0x1FFFFFFF}}, {873, int64_t{0x1FFFFFFF}}},
                  {},
                  false},
                 1.0);
    }
  }
  // One group of 50 facts (the model's first ten, five times each).
  store.Save({158, WideLayout, {{750, std::string("BenchWideLayout")}, {751, std::string("BenchWideLayout")}, {754, int64_t{Manager}}}, {}, false}, 1.0);
  store.Save({159, WideTemplate, {{777, std::string("BenchWideTemplate")}, {780, int64_t{0}}, {783, int64_t{Shipment}}, {785, int64_t{1}}}, {}, false}, 1.0);
  store.Save({157, WideGroup,
              {{758, std::string("LayGroupWide")}, {759, std::string("Wide")}, {761, int64_t{1}}, {764, int64_t{0}},
               {765, int64_t{0}}, {772, int64_t{WideLayout}}, {773, int64_t{WideTemplate}}, {874, int64_t{0x1FFFFFFF}},
               {875, int64_t{0x1FFFFFFF}}},
              {},
              false},
             1.0);
  for (int f = 0; f < WideFacts; ++f)
    store.Save({160, FirstWideFact + f,
                {{789, "LayFact" + std::to_string(FirstWideFact + f)}, {790, "Fact " + std::to_string(f)},
                 {792, int64_t{FirstShipmentFact + f % 10}}, {793, int64_t{5}}, {795, int64_t{20}},
                 {799, int64_t{WideTemplate}}, {832, int64_t{f + 1}}, {872, int64_t{0x1FFFFFFF}},
                 {873, int64_t{0x1FFFFFFF}}},
                {},
                false},
               1.0);
}

struct Session {
  Session() : Base(Seed) {
    if (!Base.Ready) return;
    Base.PrepareStart();
    Window = std::make_unique<TfrmConfigLoomstead>();
    Ready = Window->Initialised();
  }
  BenchMainWindow Base;
  std::unique_ptr<TfrmConfigLoomstead> Window;
  bool Ready = false;
};

// Made at the first use and ended at the end of main: the graphics state that a shown builder
// leaves must go with the application before the program's exit handlers run.
std::unique_ptr<Session> gSession;
Session& Shared() {
  if (!gSession) gSession = std::make_unique<Session>();
  return *gSession;
}

void BM_OpenLayoutBuilder(benchmark::State& state) {
  if (!Shared().Ready) return state.SkipWithError("no login");
  for (auto _ : state) {
    int key = Layout;
    std::unique_ptr<TfrmLayoutBuilder> builder(TfrmLayoutBuilder::Make(Shared().Window.get(), 158, 0, key));
    state.PauseTiming();
    const size_t shown = builder->Preview()->CurLayoutList().size();
    builder->ModalCancel();
    builder.reset();
    if (shown != size_t(Groups)) return state.SkipWithError("the groups did not show");
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * Groups * FactsPerGroup);
}
BENCHMARK(BM_OpenLayoutBuilder)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SaveChangedLayoutFacts(benchmark::State& state) {
  if (!Shared().Ready) return state.SkipWithError("no login");
  int key = Layout;
  std::unique_ptr<TfrmLayoutBuilder> builder(TfrmLayoutBuilder::Make(Shared().Window.get(), 158, 0, key));
  TRDataMan* dm = GetDataMan();
  int width = 20;
  for (auto _ : state) {
    state.PauseTiming();
    ++width;
    for (int lf = FirstLayoutFact; lf < FirstLayoutFact + 100; ++lf)
      if (!builder->StartUpdate(160, lf) || !dm->SetObjVal(160, lf, 795, width, {}))
        return state.SkipWithError("a layout fact was not changed");
    state.ResumeTiming();
    builder->btnSaveClick();
    state.PauseTiming();
    if (dm->IsModified(160, FirstLayoutFact)) return state.SkipWithError("the save did not commit");
    state.ResumeTiming();
  }
  builder->ModalCancel();
  state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_SaveChangedLayoutFacts)->Unit(benchmark::kMillisecond)->UseRealTime();

// The group pages and the fact page of a group of 50 facts shown again.
void BM_ShowGroupOf50Facts(benchmark::State& state) {
  if (!Shared().Ready) return state.SkipWithError("no login");
  int key = WideLayout;
  std::unique_ptr<TfrmLayoutBuilder> builder(TfrmLayoutBuilder::Make(Shared().Window.get(), 158, 0, key));
  if (builder->TemplateFacts().size() != size_t(WideFacts)) return state.SkipWithError("the facts did not show");
  for (auto _ : state) {
    builder->ShowTemplate(WideTemplate, true);
    builder->ShowCurrentFact();
  }
  builder->ModalCancel();
}
BENCHMARK(BM_ShowGroupOf50Facts)->Unit(benchmark::kMillisecond)->UseRealTime();

// A caption written back, taking turns between empty and a text so that each write re-arranges.
void BM_CaptionWrite(benchmark::State& state) {
  if (!Shared().Ready) return state.SkipWithError("no login");
  int key = WideLayout;
  std::unique_ptr<TfrmLayoutBuilder> builder(TfrmLayoutBuilder::Make(Shared().Window.get(), 158, 0, key));
  TRDataMan* dm = GetDataMan();
  int turn = 0;
  for (auto _ : state) {
    builder->edtGrpCaption->SetText(++turn % 2 ? QStringLiteral("Wide %1").arg(turn) : QString());
    if (!builder->DataChangeControl(builder->edtGrpCaption)) return state.SkipWithError("the caption was refused");
  }
  if (!dm->IsModified(157, WideGroup)) state.SkipWithError("the caption was not written");
  builder->ModalCancel();
}
BENCHMARK(BM_CaptionWrite)->Unit(benchmark::kMillisecond)->UseRealTime();

// A fact of the fact list dropped on the middle cell of the group of 50, as
// the end of the payload's drag: the layout fact made before that cell, the
// group's cells made again and the layout arranged. Between the drops the fact
// is taken out again.
void BM_DropFactIntoGroupOf50(benchmark::State& state) {
  if (!Shared().Ready) return state.SkipWithError("no login");
  int key = WideLayout;
  std::unique_ptr<TfrmLayoutBuilder> builder(TfrmLayoutBuilder::Make(Shared().Window.get(), 158, 0, key));
  builder->resize(1100, 700);
  builder->show();  // the cell under the drop point is found among the shown controls
  TResizePanel* preview = builder->Preview();
  TRResizeDragControl* drag = preview->DragControl();
  const int middle = WideFacts / 2;
  for (auto _ : state) {
    state.PauseTiming();
    TResizeGroup* group = preview->FindGroup(WideTemplate);
    QWidget* cell = group ? group->Cells()[middle]->Control() : nullptr;
    if (!cell) return state.SkipWithError("no cell to drop on");
    drag->DragGroupID = WideTemplate, drag->DragFactKey = DroppedFact;
    drag->DragSource = builder->lstFacts, drag->DropTarget = group;
    const QPoint at = drag->mapFromGlobal(cell->mapToGlobal(cell->rect().center()));
    state.ResumeTiming();
    drag->DoEndDrag(group, at.x(), at.y());
    state.PauseTiming();
    const auto& facts = builder->TemplateFacts();
    TResizeGroup* shown = preview->FindGroup(WideTemplate);
    if (facts.size() != size_t(WideFacts + 1) || facts[middle]->FactKey != DroppedFact || !shown ||
        shown->Cells().size() != size_t(WideFacts + 1) || shown->Cells()[middle]->FactKey != DroppedFact)
      return state.SkipWithError("the fact did not go before the cell");
    if (!builder->RemoveLayoutFact(DroppedFact)) return state.SkipWithError("the fact was not taken out");
    state.ResumeTiming();
  }
  builder->hide();
  builder->ModalCancel();
}
BENCHMARK(BM_DropFactIntoGroupOf50)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  gSession.reset();
  return 0;
}
