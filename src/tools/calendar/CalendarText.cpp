#include <QLocale>
#include <QStringList>
#include <cmath>

#include "src/shared/global/QvgFuncs.h"
#include "src/tools/calendar/CalendarTool.h"

namespace calendar {

namespace {

QString TwoDigits(long long n) { return n < 10 ? QStringLiteral("0%1").arg(n) : QString::number(n); }

constexpr double MSecsPerDay = 86400000.0;

// The time of day to the whole second, as a cell shows it.
QTime TimeOfDayTime(double value) {
  auto ms = static_cast<long long>(std::llround(TimeOfDay(value) * MSecsPerDay)) % 86400000LL;
  if (ms < 0) ms += 86400000LL;
  return QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms / 1000 * 1000));
}

}  // namespace

QString FormatDuration(double days) {
  const double h = (days * 24 * 100000 + 0.5) / 100000;
  const double hours = std::trunc(h);
  const double m = (h - hours) * 60 + 0.000005;
  const double minutes = std::trunc(m);
  const double s = (m - minutes) * 60 + 0.000005;
  const double seconds = std::trunc(s);
  return QStringLiteral("%1:%2:%3")
      .arg(TwoDigits(static_cast<long long>(hours)), TwoDigits(static_cast<long long>(minutes)),
           TwoDigits(static_cast<long long>(seconds)));
}

double ParseDuration(const QString& text) {
  const QStringList parts = text.trimmed().split(QLatin1Char(':'));
  if (parts.size() != 3) return 0;
  long long n[3] = {0, 0, 0};
  for (int i = 0; i < 3; ++i) {
    bool ok = false;
    n[i] = parts[i].toLongLong(&ok);
    if (!ok || n[i] < 0 || parts[i].isEmpty()) return 0;
  }
  if (n[1] > 59 || n[2] > 59) return 0;
  return (double(n[0]) * 3600 + double(n[1]) * 60 + double(n[2])) / 86400.0;
}

double TimeOfDay(double value) { return value - std::trunc(value); }

QString FormatPeriodDate(double value, const QLocale& locale) {
  const QDate date = QDate(1899, 12, 30).addDays(static_cast<qint64>(std::trunc(value)));
  return locale.toString(date, ShortDateFormat(locale));
}

QString FormatPeriodTime(double value, const QLocale& locale) {
  return locale.toString(TimeOfDayTime(value), LongTimeFormat(locale));
}

bool PeriodsOverlap(double s, double f, double start, double finish) {
  if (start == s) return true;
  if (start > s) return start < f;
  return s < finish;
}

QString DayHeading(int category) {
  static const char* const Days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  return category >= 1 && category <= 7 ? QString::fromLatin1(Days[category - 1]) : QString();
}

}  // namespace calendar
