#include "src/shared/global/QvgKPIMonitor.h"

#include <algorithm>

#include "src/shared/global/CXStatistics.h"
#include "src/shared/global/QvgTrace.h"

RTL_CLASS_IMPL(TQvcFactMoveData, TObject)
RTL_CLASS_IMPL(TQvgKPIEntryCriterion, TObject)
RTL_CLASS_IMPL(TQvgKPIAction, TObject)
RTL_CLASS_IMPL(TQvgKPIActivity, TObject)
RTL_CLASS_IMPL(TQvgKPIMonitor, TObject)

namespace {

constexpr quint8 kRunning = 2;
constexpr quint8 kIgnoreMoves = 1 | 4;

QString Describe(const TQvgKPIAction* action) {
  return action ? action->Description() : QStringLiteral("END");
}

}  // namespace

bool CriteriaPass(const TQvgKPIAction& action, const TQvcFactMoveData& move) {
  for (const auto& criterion : action.EntryCriteria)
    if (!criterion->Passes(move)) return false;
  return true;
}

TQvgKPIActivity::TQvgKPIActivity(const QString& name, std::unique_ptr<TQvgKPIAction> firstAction)
    : Name(name), FirstAction(std::move(firstAction)) {}

bool TQvgKPIActivity::TryStart(const TQvcFactMoveData& move) {
  if (!FirstAction || !CriteriaPass(*FirstAction, move) || !FirstAction->Accepts(move)) return false;
  if (FirstAction->OnReached) FirstAction->OnReached(move);
  CurrentAction = FirstAction->Next.get();
  const TraceContext ctx{ClassType(), this, tcKPIMonitoring};
  if (QvgTrace()->IsTraced(ctx))
    QvgTrace()->WriteMsg(QStringLiteral("START_ACTIVITY: %1 - %2 => %3")
                             .arg(Name, FirstAction->Description(), Describe(CurrentAction)),
                         ctx);
  return true;
}

void TQvgKPIActivity::Advance() {
  if (!CurrentAction) return;
  const TraceContext ctx{ClassType(), this, tcKPIMonitoring};
  if (QvgTrace()->IsTraced(ctx))
    QvgTrace()->WriteMsg(QStringLiteral("NEXT_ACTION: %1 - %2 => %3")
                             .arg(Name, CurrentAction->Description(), Describe(CurrentAction->Next.get())),
                         ctx);
  CurrentAction = CurrentAction->Next.get();
}

TQvgKPIMonitor::~TQvgKPIMonitor() {
  Enabled = false;
  ActiveActivities.clear();
}

TQvgKPIActivity* TQvgKPIMonitor::Own(std::unique_ptr<TQvgKPIActivity> activity) {
  OwnedActivities.push_back(std::move(activity));
  return OwnedActivities.back().get();
}

void TQvgKPIMonitor::DropFinished() {
  std::erase_if(ActiveActivities, [](const TQvgKPIActivity* a) { return a->Finished(); });
}

void TQvgKPIMonitor::ReportMove(const TQvcFactMoveData& move, const std::vector<TQvgKPIActivity*>* candidates) {
  if (!Enabled) return;
  TCXStatistics* stats = CXStatistics();
  if (stats->ActivityFlags & kIgnoreMoves) return;
  if (!ActiveActivities.empty()) {
    for (int i = static_cast<int>(ActiveActivities.size()) - 1; i >= 0; --i) {
      TQvgKPIActivity* activity = ActiveActivities[static_cast<size_t>(i)];
      TQvgKPIAction* action = activity->CurrentAction;
      if (!action) continue;
      if (action->Accepts(move) && CriteriaPass(*action, move)) {
        if (action->OnReached) action->OnReached(move);
        activity->Advance();
      } else if (!action->Tolerates(move)) {
        ActiveActivities.erase(ActiveActivities.begin() + i);
        if (i == 0 && !ActiveActivities.empty()) stats->SetActivityName(ActiveActivities.front()->Name, true);
      }
    }
    DropFinished();
    if (ActiveActivities.empty()) {
      stats->CloseOpenMeasures(0);
      stats->ActivityFlags = 0;
    }
    return;
  }
  if (!candidates) return;
  bool started = false;
  for (TQvgKPIActivity* candidate : *candidates)
    if (candidate->TryStart(move)) {
      started = true;
      ActiveActivities.push_back(candidate);
      stats->ActivityFlags = kRunning;
    }
  if (!started) return;
  if (stats->MonitoringOn()) {
    stats->CloseOpenMeasures(0);
  } else {
    stats->SetActivityName(QStringLiteral("Unknown_Activity"), true);
    stats->SetMonitoring(true);
  }
  // Activities of one action have ended already.
  DropFinished();
  if (ActiveActivities.empty()) stats->ActivityFlags = 0;
}

TQvgKPIMonitor& KPIMonitor() {
  static TQvgKPIMonitor monitor;
  return monitor;
}
