#include "platform/rtl/DateTime.h"

#include <cmath>
#include <ctime>

#include "platform/rtl/Exception.h"

namespace rtl {

namespace {
const QDate kEpoch(1899, 12, 30);

std::function<TDateTime()>& TodaySource() {
  static std::function<TDateTime()> source;
  return source;
}

// Splits a TDateTime (days since 30 December 1899, the time of day as the
// fraction) into whole days and milliseconds of the day. A negative value
// counts its whole days back from that date, while its fraction is still the
// time of day forward from midnight: -1.25 is 29 December 1899, 06:00.
void Split(TDateTime dt, qint64& days, qint64& msecs) {
  double whole = std::trunc(dt);
  double frac = std::fabs(dt - whole);
  days = static_cast<qint64>(whole);
  msecs = std::llround(frac * MSecsPerDay);
  if (msecs >= static_cast<qint64>(MSecsPerDay)) {
    msecs -= static_cast<qint64>(MSecsPerDay);
    days += dt < 0 ? -1 : 1;
  }
}
}  // namespace

TDateTime EncodeDate(int year, int month, int day) {
  QDate d(year, month, day);
  if (!d.isValid() || year < 1 || year > 9999)
    throw EConvertError(QStringLiteral("Invalid argument to date encode"));
  return static_cast<double>(kEpoch.daysTo(d));
}

TDateTime EncodeTime(int hour, int min, int sec, int msec) {
  if (hour < 0 || hour > 23 || min < 0 || min > 59 || sec < 0 || sec > 59 || msec < 0 || msec > 999)
    throw EConvertError(QStringLiteral("Invalid argument to time encode"));
  return ((hour * 3600.0 + min * 60.0 + sec) * 1000.0 + msec) / MSecsPerDay;
}

void DecodeDate(TDateTime dt, int& year, int& month, int& day) {
  qint64 days, ms;
  Split(dt, days, ms);
  QDate d = kEpoch.addDays(days);
  year = d.year();
  month = d.month();
  day = d.day();
}

void DecodeTime(TDateTime dt, int& hour, int& min, int& sec, int& msec) {
  qint64 days, ms;
  Split(dt, days, ms);
  hour = static_cast<int>(ms / 3600000);
  min = static_cast<int>(ms / 60000 % 60);
  sec = static_cast<int>(ms / 1000 % 60);
  msec = static_cast<int>(ms % 1000);
}

TDateTime FromQDate(const QDate& d) { return static_cast<double>(kEpoch.daysTo(d)); }

TDateTime FromQDateTime(const QDateTime& dt) {
  double days = static_cast<double>(kEpoch.daysTo(dt.date()));
  double frac = dt.time().msecsSinceStartOfDay() / MSecsPerDay;
  return days >= 0 ? days + frac : days - frac;
}

QDateTime ToQDateTime(TDateTime dt) {
  qint64 days, ms;
  Split(dt, days, ms);
  return QDateTime(kEpoch.addDays(days), QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)));
}

TDateTime Now() { return FromQDateTime(QDateTime::currentDateTime()); }
// localtime_r reads the time zone once per process; QDate::currentDate reads
// it again on every call, which a cache making thousands of objects feels.
TDateTime Date() {
  if (const auto& source = TodaySource()) return std::floor(source());
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (!localtime_r(&now, &local)) return FromQDate(QDate::currentDate());
  return FromQDate(QDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday));
}

void SetTodaySource(std::function<TDateTime()> source) { TodaySource() = std::move(source); }

}  // namespace rtl
