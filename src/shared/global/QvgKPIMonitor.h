#pragma once
// Follows the user's progress through predefined activities: each validated
// move from one fact to the next may start a registered activity, advance a
// running one or drop it. While activities run the statistics' activity
// flags hold 2. The monitor is off until SetEnabled(true).
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "platform/rtl/RtlClass.h"

// One move: the fact being left and the one being entered.
class TQvcFactMoveData : public TObject {
  RTL_CLASS(TQvcFactMoveData)
 public:
  int Fact = 0;
  int NextFact = 0;
};

class TQvgKPIEntryCriterion : public TObject {
  RTL_CLASS(TQvgKPIEntryCriterion)
 public:
  virtual bool Passes(const TQvcFactMoveData& move) const = 0;
  virtual QString GetName() const { return QString::fromLatin1(ClassName()); }
};

// One link of an activity's chain; descendants say which moves complete it.
class TQvgKPIAction : public TObject {
  RTL_CLASS(TQvgKPIAction)
 public:
  virtual bool Accepts(const TQvcFactMoveData&) const { return false; }
  virtual bool Tolerates(const TQvcFactMoveData&) const { return false; }
  virtual QString Description() const { return QString::fromLatin1(ClassName()); }

  std::vector<std::unique_ptr<TQvgKPIEntryCriterion>> EntryCriteria;  // none: every move passes
  std::unique_ptr<TQvgKPIAction> Next;                                // null after the last
  std::function<void(const TQvcFactMoveData&)> OnReached;
};

// True when every entry criterion of the action passes, in order.
bool CriteriaPass(const TQvgKPIAction& action, const TQvcFactMoveData& move);

class TQvgKPIActivity : public TObject {
  RTL_CLASS(TQvgKPIActivity)
 public:
  TQvgKPIActivity(const QString& name, std::unique_ptr<TQvgKPIAction> firstAction);
  bool TryStart(const TQvcFactMoveData& move);
  void Advance();
  bool Finished() const { return CurrentAction == nullptr; }

  QString Name;
  std::unique_ptr<TQvgKPIAction> FirstAction;  // the chain, owned through Next
  TQvgKPIAction* CurrentAction = nullptr;
};

class TQvgKPIMonitor : public TObject {
  RTL_CLASS(TQvgKPIMonitor)
 public:
  ~TQvgKPIMonitor() override;
  // One move; candidates are the activities registered for its fact (or null).
  void ReportMove(const TQvcFactMoveData& move, const std::vector<TQvgKPIActivity*>* candidates);
  void SetEnabled(bool on) { Enabled = on; }
  // Takes an activity into the monitor's keeping.
  TQvgKPIActivity* Own(std::unique_ptr<TQvgKPIActivity> activity);

  bool Enabled = false;
  std::vector<TQvgKPIActivity*> ActiveActivities;  // running, in start order
  std::vector<std::unique_ptr<TQvgKPIActivity>> OwnedActivities;

 private:
  // A finished activity leaves the running list at once; the last one out closes the open measures.
  void DropFinished();
};

// The process-wide monitor, created disabled on first use.
TQvgKPIMonitor& KPIMonitor();
