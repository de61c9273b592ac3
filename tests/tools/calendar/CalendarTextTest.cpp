// The text forms of durations, times and dates, and the overlap rule, without a window.
#include <QLocale>
#include <gtest/gtest.h>

#include "src/tools/calendar/CalendarTool.h"

namespace {

using namespace calendar;

TEST(CalendarText, DurationsShowHoursBeyondADayAndReadBackTheSame) {
  const struct {
    double Days;
    const char* Text;
  } rows[] = {
      {0, "00:00:00"},
      {0.5, "12:00:00"},
      {1.5625, "37:30:00"},
      {13.0 / 1440, "00:13:00"},  // plain truncation gives 00:12:59
      {1.0 / 86400, "00:00:01"},
      {9.0 / 24, "09:00:00"},
      {100.0 + 5.0 / 1440, "2400:05:00"},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(FormatDuration(r.Days), QString::fromLatin1(r.Text)) << r.Days;
    EXPECT_NEAR(ParseDuration(QString::fromLatin1(r.Text)), r.Days, 0.5 / 86400) << r.Text;
  }
  // Not a duration of this form: no time at all, whatever a time parse would make of it.
  for (const char* text : {"", "13:00", "1:2:3:4", "a:00:00", "01:60:00", "-1:00:00", "1 PM"})
    EXPECT_EQ(ParseDuration(QString::fromLatin1(text)), 0) << text;
}

TEST(CalendarText, IntervalsThatOnlyTouchDoNotOverlap) {
  constexpr double h = 1.0 / 24;
  const struct {
    double S, F;  // the other period, stored
    double Start, Finish;
    bool Overlap;
  } rows[] = {
      {8 * h, 12 * h, 12 * h, 17 * h, false},  // starts at the other's end
      {12 * h, 17 * h, 8 * h, 12 * h, false},  // ends at the other's start
      {8 * h, 12 * h, 11 * h, 13 * h, true},
      {8 * h, 12 * h, 7 * h, 9 * h, true},
      {8 * h, 12 * h, 9 * h, 10 * h, true},   // inside
      {8 * h, 12 * h, 7 * h, 13 * h, true},   // around
      {8 * h, 8 * h, 8 * h, 9 * h, true},     // the same start, even of no length
      {8 * h, 12 * h, 13 * h, 14 * h, false},
  };
  for (const auto& r : rows)
    EXPECT_EQ(PeriodsOverlap(r.S, r.F, r.Start, r.Finish), r.Overlap) << r.S << ' ' << r.F << ' ' << r.Start;
}

TEST(CalendarText, DatesShowFourDigitYearsAndTimesTheLongFormat) {
  const double day = 46388.75;  // 1 January 2027, 18:00
  EXPECT_EQ(FormatPeriodDate(day, QLocale(QLocale::English, QLocale::UnitedKingdom)), QStringLiteral("01/01/2027"));
  // A format with a two-digit year shows four.
  EXPECT_EQ(FormatPeriodDate(day, QLocale(QLocale::English, QLocale::UnitedStates)), QStringLiteral("1/1/2027"));
  EXPECT_EQ(FormatPeriodTime(day, QLocale(QLocale::English, QLocale::UnitedKingdom)), QStringLiteral("18:00:00"));
  EXPECT_EQ(FormatPeriodTime(8.0 / 24, QLocale(QLocale::English, QLocale::UnitedKingdom)), QStringLiteral("08:00:00"));
  EXPECT_EQ(TimeOfDay(day), 0.75);
  EXPECT_EQ(DayHeading(2), QStringLiteral("Mon"));
  EXPECT_EQ(DayHeading(7), QStringLiteral("Sat"));
}

}  // namespace
