// Dates and numbers as typed, read by the user's locale: the table every edit and cell that takes one
// shares. Slips: a one-digit day or month refused, a two-digit year refused where the locale writes
// four (en_GB) or read as 19yy, the day and month swapped, the other locale's decimal separator taken
// silently, a wall-clock time in the hour summer time skips lost.
#include <gtest/gtest.h>

#include <QLocale>
#include <cstdlib>
#include <ctime>
#include <vector>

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
  // Infinities and NaN by any of their names are no numbers in any locale, nor is a number past a double.
  std::vector<Case> all(std::begin(cases), std::end(cases));
  for (const QLocale& locale : {German, British, American, QLocale::c()})
    for (const char* text : {"inf", "-inf", "+inf", "INF", "nan", "NaN", "-nan", "infinity", "-Infinity", "1e400"})
      all.push_back({locale, QString::fromLatin1(text), false, 0});
  for (const Case& c : all) {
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

// A number kept as text has one stored form, read as the server reads it (either decimal separator, no
// group separators), taken from and shown in the user's own form; decimal places count the digits typed
// after the separator, an exponent form's in its mantissa. Slips: "2,125" stored from de_DE read by
// en_US as 2125; "2.125" shown to de_DE, which reads it as 2125; "1,7e-5" refused at 2 places.
TEST(TypedText, StoredNumbersHaveOneFormAndAreShownInTheUsersOwn) {
  const struct {
    const char* Stored;
    bool Read;
    double Value;
  } stored[] = {{"2.125", true, 2.125},   {"2,125", true, 2.125}, {" -1.5e-3 ", true, -0.0015}, {".5", true, 0.5},
                {"1.7e-05", true, 1.7e-5}, {"1.000,5", false, 0}, {"1 000", false, 0},        {"nan", false, 0},
                {"inf", false, 0},         {"1e400", false, 0},   {"RES_NULL", false, 0},     {"", false, 0}};
  for (const auto& c : stored) {
    SCOPED_TRACE(c.Stored);
    double value = -99;
    EXPECT_EQ(ReadStoredNumberText(QString::fromLatin1(c.Stored), value), c.Read);
    if (c.Read) {
      EXPECT_DOUBLE_EQ(value, c.Value);
    }
  }
  const struct {
    QLocale Locale;
    const char* Typed;
    const char* Stored;  // null: refused
  } typed[] = {
      {German, "2,125", "2.125"},   {German, "1.250,50", "1250.50"}, {German, "1,7e-5", "1.7e-5"},
      {German, "-0,5", "-0.5"},     {American, "1,000", "1000"},     {American, "2.125", "2.125"},
      {American, "1.7E-5", "1.7e-5"}, {American, "nan", nullptr},     {German, "abc", nullptr},
  };
  for (const auto& c : typed) {
    SCOPED_TRACE(c.Locale.name().toStdString() + " \"" + c.Typed + "\"");
    const LocaleScope scope(c.Locale);
    QString out;
    EXPECT_EQ(TypedToStoredNumberText(QString::fromLatin1(c.Typed), out), c.Stored != nullptr);
    if (c.Stored) {
      EXPECT_EQ(out, QString::fromLatin1(c.Stored));
    }
  }
  const struct {
    QLocale Locale;
    const char* Stored;
    const char* Shown;
  } shown[] = {
      {German, "2.125", "2,125"},   {German, "12.50", "12,50"}, {German, "1.7e-5", "1,7e-5"}, {American, "2,125", "2.125"},
      {American, "1000", "1000"},   {British, "-0.5", "-0.5"},  {German, "abc", "abc"},       {American, "1,5;2", "1,5;2"},
  };
  for (const auto& c : shown) {
    SCOPED_TRACE(c.Locale.name().toStdString() + " \"" + c.Stored + "\"");
    const LocaleScope scope(c.Locale);
    const QString text = StoredToShownNumberText(QString::fromLatin1(c.Stored));
    EXPECT_EQ(text, QString::fromLatin1(c.Shown));
    double typedBack = 0, storedValue = 0;
    if (ReadStoredNumberText(QString::fromLatin1(c.Stored), storedValue)) {
      ASSERT_TRUE(ReadFloatText(text, typedBack));  // the user's locale reads the value shown as the one stored
      EXPECT_DOUBLE_EQ(typedBack, storedValue);
    }
  }
  const struct {
    QLocale Locale;
    const char* Typed;
    int Places;
    bool Fits;
  } places[] = {
      {German, "1,7e-5", 2, true},  {German, "1,7e-5", 6, true},  {German, "1,7e-5", 9, true},
      {German, "1,234e-5", 2, false}, {German, "12,50", 2, true},  {German, "12,505", 2, false},
      {German, "-1,5", 2, false},   {German, "-1,5", 0, true},    {American, "1,000.25", 2, true},
      {American, "1.7E-5", 2, true}, {American, "3", 2, true},     {American, "1.5e", 2, false},
  };
  for (const auto& c : places) {
    SCOPED_TRACE(c.Locale.name().toStdString() + " \"" + c.Typed + "\" at " + std::to_string(c.Places));
    const LocaleScope scope(c.Locale);
    EXPECT_EQ(FitsDecimalPlaces(QString::fromLatin1(c.Typed), c.Places), c.Fits);
  }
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
