#pragma once
// One calendar (class 9): a named list of periods, each a range from a start
// to a finish (in days) with a category and a description.
#include <QString>
#include <memory>
#include <vector>

#include "src/data/RAdminObject.h"

class TRAdminCalPeriod {
 public:
  explicit TRAdminCalPeriod(int category = 0) : Category(category) {}

  int Category;
  QString Description;
  double Start = 0;   // days
  double Finish = 0;  // days
};

class TRAdminObj_Calendar : public TRAdminObject {
  RTL_CLASS(TRAdminObj_Calendar)
 public:
  // Named "New Calendar", without description or periods.
  TRAdminObj_Calendar(int key, bool created, int classKey = 9);
  // The base fields, CalendarValue, CalendarText and copies of the periods.
  void Assign(const TRAdminObject& source) override;
  void OwnValues(TRValueVisitor& v) override;

  // Periods by 1-based position; Get and Delete fail the assertion "Index too
  // high" above the count.
  int PeriodCount() const { return static_cast<int>(Periods.size()); }
  int AddPeriod(int category);  // the new period's position
  TRAdminCalPeriod* GetPeriod(int position) const;
  void DeletePeriod(int position);
  void ClearPeriods() { Periods.clear(); }

  int CalendarValue = 0;  // the server's; carried back on define
  QString CalendarText;   // the server's; carried back on define
  std::vector<std::unique_ptr<TRAdminCalPeriod>> Periods;
};
