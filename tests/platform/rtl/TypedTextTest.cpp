// Dates and numbers as typed, read by the user's locale: the table every edit and cell that takes one
// shares. Slips: a one-digit day or month refused, a two-digit year refused where the locale writes
// four (en_GB) or read as 19yy, the day and month swapped, the other locale's decimal separator taken
// silently, a wall-clock time in the hour summer time skips lost.
#include <gtest/gtest.h>

#include <QLocale>
#include <cstdlib>
#include <ctime>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/TypedText.h"

using namespace rtl;

namespace {

struct LocaleScope {
  explicit LocaleScope(const QLocale& locale) { QLocale::setDefault(locale); }
  ~LocaleScope() { QLocale::setDefault(QLocale::c()); }
};

// The process's time zone for a scope.
struct ZoneScope {
  explicit ZoneScope(const char* zone) {
    if (const char* old = std::getenv("TZ")) Old = old, HadOld = true;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~ZoneScope() {
    if (HadOld) setenv("TZ", Old.c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }
  std::string Old;
  bool HadOld = false;
};

const QLocale German(QLocale::German, QLocale::Germany), British(QLocale::English, QLocale::UnitedKingdom),
    American(QLocale::English, QLocale::UnitedStates);

}  // namespace

TEST(TypedText, DatesInEachLocalesOrderWithOneOrTwoDigitsAndTheCutOff) {
  struct Case {
    QLocale Locale;
    QString Typed;
    QDateTime Read;  // invalid: refused
  };
  auto at = [](int y, int m, int d, int h = 0, int mi = 0, int s = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, mi, s), Qt::UTC);
  };
  const Case cases[] = {
      {German, "1.2.26", at(2026, 2, 1)},
      {German, "1.2.2026", at(2026, 2, 1)},
      {German, "01.02.26", at(2026, 2, 1)},
      {German, "17.12.2026", at(2026, 12, 17)},
      {German, " 1.2.65 ", at(2065, 2, 1)},
      {German, "1.2.66", at(1966, 2, 1)},
      {German, "29.03.2026 02:30", at(2026, 3, 29, 2, 30)},
      {German, "1.2.26 14:30:15", at(2026, 2, 1, 14, 30, 15)},
      {German, "2026-02-01", at(2026, 2, 1)},
      {German, "32.1.26", {}},
      {German, "1.2.226", {}},
      {German, "1.2", {}},
      {German, "1.2.26 25:00", {}},
      {German, "1.2.26 abc", {}},
      {British, "10/12/25", at(2025, 12, 10)},
      {British, "1/2/2026", at(2026, 2, 1)},
      {British, "10/12/2025 17:45", at(2025, 12, 10, 17, 45)},
      {British, "31/12/99", at(1999, 12, 31)},
      {American, "12/10/25", at(2025, 12, 10)},
      {American, "2/1/26", at(2026, 2, 1)},
      {American, "2/1/2026 2:30 PM", at(2026, 2, 1, 14, 30)},
      {American, "2/1/2026 12:05 AM", at(2026, 2, 1, 0, 5)},
      {American, "13/1/26", {}},
      {QLocale::c(), "9 Dec 2025 00:00:00", at(2025, 12, 9)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Locale.name().toStdString() + " \"" + c.Typed.toStdString() + "\"");
    const LocaleScope scope(c.Locale);
    QDateTime read;
    const bool taken = ReadDateTimeText(c.Typed, read);
    EXPECT_EQ(taken, c.Read.isValid());
    if (taken && c.Read.isValid()) {
      EXPECT_EQ(read.date(), c.Read.date());
      EXPECT_EQ(read.time(), c.Read.time());
    }
  }
}

TEST(TypedText, NumbersWithTheLocalesDecimalSeparatorOnly) {
  struct Case {
    QLocale Locale;
    QString Typed;
    bool Taken;
    double Read;
  };
  const Case cases[] = {
      {German, "3,5", true, 3.5},        {German, "-0,125", true, -0.125}, {German, "1,7e-5", true, 1.7e-5},
      {German, "12", true, 12},          {German, "3.5", false, 0},        {German, "abc", false, 0},
      {British, "3.5", true, 3.5},       {American, "1234.5", true, 1234.5}, {American, "1.7e-5", true, 1.7e-5},
      {American, "3,5", false, 0},       {QLocale::c(), "2.125", true, 2.125},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Locale.name().toStdString() + " \"" + c.Typed.toStdString() + "\"");
    const LocaleScope scope(c.Locale);
    double read = -99;
    EXPECT_EQ(ReadFloatText(c.Typed, read), c.Taken);
    if (c.Taken) {
      EXPECT_DOUBLE_EQ(read, c.Read);
    }
  }
  const LocaleScope scope(German);
  EXPECT_EQ(NumberExampleText(QStringLiteral("1.7e-5")), QStringLiteral("1,7e-5"));
}

// A value is a wall-clock time: the half hour that summer time skips in Berlin is still a value,
// shown and read back as it is.
TEST(TypedText, ATimeInTheSkippedHourKeepsItsWallClock) {
  const ZoneScope zone("Europe/Berlin");
  const TDateTime stored = EncodeDate(2026, 3, 29) + EncodeTime(2, 30, 0, 0);
  const QDateTime shown = WallClockDateTime(stored);
  ASSERT_TRUE(shown.isValid());
  EXPECT_EQ(shown.time(), QTime(2, 30));
  EXPECT_DOUBLE_EQ(FromQDateTime(shown), stored);
  const LocaleScope scope(German);
  QDateTime typed;
  ASSERT_TRUE(ReadDateTimeText(QStringLiteral("29.03.2026 02:30"), typed));
  EXPECT_DOUBLE_EQ(FromQDateTime(typed), stored);
}
