#include "platform/rtl/TypedText.h"

#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

#include "platform/rtl/DateTime.h"

namespace rtl {

namespace {

// The positions of day, month and year in the locale's short date form: "dd.MM.yy" gives d M y.
struct DateOrder {
  int Day = 0, Month = 1, Year = 2;
};
DateOrder OrderOf(const QLocale& locale) {
  const QString format = locale.dateFormat(QLocale::ShortFormat);
  const qsizetype d = format.indexOf(QLatin1Char('d')), m = format.indexOf(QLatin1Char('M')),
                  y = format.indexOf(QLatin1Char('y'));
  if (d < 0 || m < 0 || y < 0) return {};
  auto rank = [&](qsizetype at) { return int(at > d) + int(at > m) + int(at > y); };
  return {rank(d), rank(m), rank(y)};
}

// The locale's date separator: the first character of the short form that is no letter.
QChar DateSeparator(const QLocale& locale) {
  for (const QChar c : locale.dateFormat(QLocale::ShortFormat))
    if (!c.isLetter() && c != QLatin1Char('\'')) return c;
  return QLatin1Char('/');
}

// A time of day: "14:30", "14:30:15", "2:30 PM"; the separator may be the locale's own.
bool ReadTime(const QString& text, const QLocale& locale, QTime& time) {
  static const QRegularExpression form(
      QStringLiteral(R"(^(\d{1,2})(?:[:.](\d{2}))(?:[:.](\d{2}))?(?:[.,](\d{1,3}))?\s*(\S*)$)"));
  const QRegularExpressionMatch m = form.match(text);
  if (!m.hasMatch()) return false;
  int hour = m.captured(1).toInt();
  const int minute = m.captured(2).toInt(), second = m.captured(3).toInt(),
            msec = m.captured(4).isEmpty() ? 0 : m.captured(4).leftJustified(3, QLatin1Char('0')).toInt();
  const QString half = m.captured(5);
  if (!half.isEmpty()) {
    const bool am = half.compare(locale.amText(), Qt::CaseInsensitive) == 0 ||
                    half.compare(QLatin1String("AM"), Qt::CaseInsensitive) == 0;
    const bool pm = half.compare(locale.pmText(), Qt::CaseInsensitive) == 0 ||
                    half.compare(QLatin1String("PM"), Qt::CaseInsensitive) == 0;
    if ((!am && !pm) || hour < 1 || hour > 12) return false;
    hour = hour % 12 + (pm ? 12 : 0);
  }
  time = QTime(hour, minute, second, msec);
  return time.isValid();
}

// Day, month and year as digits: in the locale's order, or yyyy-mm-dd.
bool ReadNumericDate(const QString& text, const QLocale& locale, QDate& date, QString& rest) {
  const QString separators = QStringLiteral("./-") + DateSeparator(locale);
  static const QRegularExpression form(QStringLiteral(R"(^(\d{1,4})\s*(\S)\s*(\d{1,4})\s*(\S)\s*(\d{1,4})(.*)$)"));
  const QRegularExpressionMatch m = form.match(text);
  if (!m.hasMatch() || m.captured(2) != m.captured(4) || !separators.contains(m.captured(2))) return false;
  const QString parts[] = {m.captured(1), m.captured(3), m.captured(5)};
  rest = m.captured(6);
  int day = 0, month = 0, year = 0;
  if (parts[0].size() == 4) {  // yyyy-mm-dd
    if (parts[1].size() > 2 || parts[2].size() > 2) return false;
    year = parts[0].toInt(), month = parts[1].toInt(), day = parts[2].toInt();
  } else {
    const DateOrder order = OrderOf(locale);
    const QString& d = parts[order.Day];
    const QString& mo = parts[order.Month];
    const QString& y = parts[order.Year];
    if (d.size() > 2 || mo.size() > 2 || (y.size() != 2 && y.size() != 4)) return false;
    day = d.toInt(), month = mo.toInt(), year = PlaceTwoDigitYear(y.toInt(), int(y.size()));
  }
  date = QDate(year, month, day);
  return date.isValid();
}

QString WithoutZone(QString format) {
  QString out;
  bool quoted = false;
  for (const QChar c : format) {
    if (c == QLatin1Char('\'')) quoted = !quoted;
    if (!quoted && c == QLatin1Char('t')) continue;
    out += c;
  }
  return out.trimmed();
}

QString FullYear(QString format) {
  if (!format.contains(QLatin1String("yyyy"))) {
    const qsizetype at = format.indexOf(QLatin1String("yy"));
    if (at >= 0) format.insert(at, QLatin1String("yy"));
  }
  return format;
}

// The locale's own forms, month names and all.
bool ReadLocaleForms(const QString& text, const QLocale& locale, QDateTime& value) {
  const QString times[] = {locale.timeFormat(QLocale::ShortFormat), WithoutZone(locale.timeFormat(QLocale::LongFormat))};
  const QString shortDate = locale.dateFormat(QLocale::ShortFormat);
  for (const QString& date : {FullYear(shortDate), shortDate, locale.dateFormat(QLocale::LongFormat)}) {
    const bool twoDigits = !date.contains(QLatin1String("yyyy")) && date.contains(QLatin1String("yy"));
    QDate day = locale.toDate(text, date);
    QTime time(0, 0);
    for (const QString& t : times) {
      if (day.isValid()) break;
      const QDateTime dt = locale.toDateTime(text, date + QLatin1Char(' ') + t);
      day = dt.date(), time = dt.time();
    }
    if (!day.isValid() || !time.isValid()) continue;
    if (twoDigits) day = QDate(PlaceTwoDigitYear(day.year() % 100, 2), day.month(), day.day());
    value = QDateTime(day, time, Qt::UTC);
    return true;
  }
  return false;
}

}  // namespace

int PlaceTwoDigitYear(int year, int digits, int cutOff) {
  if (digits != 2) return year;
  return (year < cutOff ? 2000 : 1900) + year;
}

bool ReadDateTimeText(const QString& text, QDateTime& value) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return false;
  const QLocale locale;
  QDate date;
  QString rest;
  if (ReadNumericDate(t, locale, date, rest)) {
    rest = rest.trimmed();
    if (rest.startsWith(QLatin1Char('T'))) rest = rest.mid(1);
    QTime time(0, 0);
    if (!rest.isEmpty() && !ReadTime(rest, locale, time)) return false;
    value = QDateTime(date, time, Qt::UTC);
    return true;
  }
  return ReadLocaleForms(t, locale, value);
}

QDateTime WallClockDateTime(double value) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, msec = 0;
  DecodeDate(value, year, month, day);
  DecodeTime(value, hour, minute, second, msec);
  return QDateTime(QDate(year, month, day), QTime(hour, minute, second, msec), Qt::UTC);
}

bool ReadFloatText(const QString& text, double& value) {
  bool ok = false;
  // The locale's reading also takes "inf" and "nan", which are no numbers a fact can hold.
  const double read = QLocale().toDouble(text.trimmed(), &ok);
  if (!ok || !std::isfinite(read)) return false;
  value = read;
  return true;
}

QString NumberExampleText(QString text) {
  const QString separator = QLocale().decimalPoint();
  if (!separator.isEmpty()) text.replace(QLatin1Char('.'), separator);
  return text;
}

QString StoredNumberText(double value) { return QString::number(value, 'g', 15); }

bool ReadStoredNumberText(const QString& text, double& value) {
  // [sign] digits [separator digits] [e [sign] digits], a digit at least before the exponent.
  static const QRegularExpression form(QStringLiteral(R"(^[ \t]*([+-]?(?:\d+[.,]?\d*|[.,]\d+)(?:[eE][+-]?\d+)?)[ \t]*$)"));
  const QRegularExpressionMatch m = form.match(text);
  if (!m.hasMatch()) return false;
  bool ok = false;
  const double read = QLocale::c().toDouble(m.captured(1).replace(QLatin1Char(','), QLatin1Char('.')), &ok);
  if (!ok || !std::isfinite(read)) return false;
  value = read;
  return true;
}

bool TypedToStoredNumberText(const QString& typed, QString& stored) {
  double value = 0;
  if (!ReadFloatText(typed, value)) return false;
  const QLocale locale;
  QString digits = typed.trimmed();
  digits.remove(locale.groupSeparator());
  digits.replace(locale.decimalPoint(), QLatin1String("."));
  digits.replace(locale.negativeSign(), QLatin1String("-"));
  digits.replace(locale.positiveSign(), QLatin1String("+"));
  digits.replace(locale.exponential(), QLatin1String("e"), Qt::CaseInsensitive);
  double read = 0;
  stored = ReadStoredNumberText(digits, read) && read == value && !digits.contains(QLatin1Char(','))
               ? digits
               : StoredNumberText(value);
  return true;
}

bool FitsDecimalPlaces(const QString& typed, int places) {
  if (places < 1) return true;
  const QLocale locale;
  const QString t = typed.trimmed();
  const QString group = QRegularExpression::escape(locale.groupSeparator());
  const QString point = QRegularExpression::escape(locale.decimalPoint());
  const QString exponent = QRegularExpression::escape(locale.exponential());
  const QRegularExpression form(QStringLiteral("^[0-9]+(?:%1[0-9]+)*(?:%2([0-9]*))?(?:%3[+-]?[0-9]+)?$|"
                                               "^%2([0-9]+)(?:%3[+-]?[0-9]+)?$")
                                    .arg(group.isEmpty() ? QStringLiteral("(?!)") : group, point, exponent),
                                QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch m = form.match(t);
  return m.hasMatch() && std::max(m.capturedLength(1), m.capturedLength(2)) <= places;
}

QString StoredToShownNumberText(const QString& stored) {
  double value = 0;
  if (!ReadStoredNumberText(stored, value)) return stored;
  const QLocale locale;
  // The digits as stored, in the locale's signs, where the locale reads them back alike; else the value's own.
  QString shown = stored.trimmed();
  if (shown.startsWith(QLatin1Char('+'))) shown.remove(0, 1);
  shown.replace(QLatin1Char(','), QLatin1Char('.'));
  QString localised;
  for (const QChar c : shown) {
    if (c == QLatin1Char('.')) localised += locale.decimalPoint();
    else if (c == QLatin1Char('-')) localised += locale.negativeSign();
    else localised += c;
  }
  double read = 0;
  if (ReadFloatText(localised, read) && read == value) return localised;
  QLocale plain = locale;
  plain.setNumberOptions(QLocale::OmitGroupSeparator);
  return plain.toString(value, 'g', 15);
}

QString StoredDateTimeText(const QDateTime& value) { return value.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")); }

QDateTime ReadStoredDateTimeText(const QString& text) {
  const QString t = text.trimmed();
  for (const char* format : {"yyyy/M/d H:m:s", "yyyy/M/d"}) {
    const QDateTime value = QDateTime::fromString(t, QLatin1String(format));
    if (value.isValid()) return value;
  }
  return {};
}

}  // namespace rtl
