// Starter calendars beside "Standard" (key 1, which the tools leave out):
// "Public Holidays" (key 2, within the class's reserved keys, so a system
// calendar no tool may change); "Shifts" with three Monday periods, a Non Working Time and
// an OverTime exception; "Clash" with two Monday periods (its tool's tests
// make them overlap, as older data may); "Old Roster", obsolete.
#include <optional>
#include <string>
#include <vector>

#include "server/handlers/Handlers.h"
#include "server/seed/SeedValues.h"
#include "server/store/FactValues.h"

namespace corvex {

namespace {

constexpr int32_t CalendarClass = 9;
constexpr int32_t CalName = 90001, CalDisplay = 90002, CalInt = 90003, CalDesc = 90004, PerCategory = 90009,
                  PerStart = 90010, PerFinish = 90011, PerDesc = 90012;
constexpr int32_t Holidays = 2, Shifts = 101, Clash = 102, OldRoster = 103;
constexpr double Hour = 1.0 / 24;

ChildRow Period(int32_t category, double start, double finish, const char* description) {
  ChildRow row;
  row.Values[PerCategory] = int64_t{category};
  row.Values[PerStart] = start;
  row.Values[PerFinish] = finish;
  row.Values[PerDesc] = std::string(description);
  return row;
}

void Seed(Store& db, const InitSettings&) {
  ObjectStore store(db);
  const double stamp = NowAsDateTime();
  const struct {
    int32_t Key;
    const char* Name;
    const char* Description;
    std::vector<ChildRow> Periods;
    bool Obsolete;
  } calendars[] = {
      {Holidays, "Public Holidays", "Days nobody works", {Period(8, 46388.0, 46389.0, "New Year")}, false},
      {Shifts, "Shifts", "Early, day and late shifts",
       {Period(2, 6 * Hour, 10 * Hour, ""), Period(2, 12 * Hour, 16 * Hour, ""), Period(2, 18 * Hour, 22 * Hour, ""),
        Period(8, 46388.0, 46389.0, "Founders Day"), Period(9, 46390.75, 46390.875, "Inventory")},
       false},
      {Clash, "Clash", "Two Monday periods",
       {Period(2, 9 * Hour, 11 * Hour, ""), Period(2, 12 * Hour, 14 * Hour, "")}, false},
      {OldRoster, "Old Roster", "Retired", {Period(3, 9 * Hour, 17 * Hour, "")}, true},
  };
  for (const auto& c : calendars) {
    if (store.Exists(CalendarClass, c.Key)) continue;
    ObjectChange change{CalendarClass, c.Key, {}, {}, c.Obsolete ? std::optional<bool>(true) : std::nullopt};
    change.Values = {{CalName, std::string(c.Name)},
                     {CalDisplay, std::string(c.Name)},
                     {CalInt, int64_t{0}},
                     {CalDesc, std::string(c.Description)}};
    change.Children[1] = c.Periods;
    store.Save(change, c.Obsolete ? 45000.0 : stamp);
  }
}

}  // namespace

const ServerFamily CalendarSeed{"CalendarStarters", nullptr, nullptr, Seed};

}  // namespace corvex
