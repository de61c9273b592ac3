// The Calendar Tool on the local server: showing a calendar of 500 periods
// (280 roster periods over the week, 220 exceptions) once it is loaded
// (goal: under 100 ms).
#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/BenchMainWindow.h"
#include "server/store/ObjectStore.h"
#include "server/store/Store.h"
#include "src/app/ConfigLoomstead.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/shared/global/QvgNQW.h"
#include "src/tools/calendar/CalendarTool.h"

namespace {

constexpr int32_t BigCalendar = 900;
constexpr int RosterEachDay = 40, Exceptions = 220, Periods = 7 * RosterEachDay + Exceptions;

corvex::ChildRow Period(int64_t category, double start, double finish) {
  return {{{calendar::fkCategory, category},
           {calendar::fkStart, start},
           {calendar::fkFinish, finish},
           {calendar::fkPeriodDesc, std::string("Bench")}}};
}

// Half-hour periods a quarter of an hour apart every day; one Non Working
// day each after 1 January 2027.
void Seed(CorvexServer& server) {
  corvex::Store db(server.DbFile().toStdString());
  corvex::ObjectStore store(db);
  std::vector<corvex::ChildRow> periods;
  constexpr double Quarter = 1.0 / 96;
  for (int day = 1; day <= 7; ++day)
    for (int p = 0; p < RosterEachDay; ++p) periods.push_back(Period(day, 2 * p * Quarter, (2 * p + 1) * Quarter));
  for (int e = 0; e < Exceptions; ++e) periods.push_back(Period(calendar::NonWorkingCategory, 46388.0 + e, 46388.5 + e));
  corvex::ObjectChange change{calendar::CalendarClass, BigCalendar, {}, {}, std::nullopt};
  change.Values = {{calendar::fkName, std::string("Busy Roster")},
                   {calendar::fkDisplayName, std::string("Busy Roster")},
                   {90003, int64_t{0}},  // not an internal calendar
                   {calendar::fkDescription, std::string("500 periods")}};
  change.Children[1] = std::move(periods);
  store.Save(change, 1.0);
}

void BM_ShowCalendarOf500Periods(benchmark::State& state) {
  BenchMainWindow base(Seed);
  if (!base.Ready) return state.SkipWithError("no server");
  base.PrepareStart();
  auto window = std::make_unique<TfrmConfigLoomstead>();
  if (!window->Initialised()) return state.SkipWithError("no login");
  int objKey = 0;
  auto* tool = TfrmMaint::Create<TfrmCalendar>(window.get(), calendar::CalendarClass, 0, objKey, {mmTool});
  TTreeNode* node = tool->FindNode(calendar::CalendarClass, BigCalendar);
  if (!node) return state.SkipWithError("the calendar did not show");
  tool->tvCurrent->SetSelected(node);  // loads it in full
  if (tool->GetObjectKey() != BigCalendar) return state.SkipWithError("the calendar was not selected");
  for (auto _ : state) tool->ShowDetails();
  state.SetItemsProcessed(state.iterations() * Periods);
  delete tool;
  window.reset();
  QvgNQW()->nqwDisconnect();
  ResetGlobals();
}
BENCHMARK(BM_ShowCalendarOf500Periods)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
