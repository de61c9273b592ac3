#pragma once
// Dates and numbers as the user types them, read by the user's locale
// (QLocale's default): the one reading that every edit and cell taking a
// date or a number shares, so that a value one window takes is taken by the
// next.
#include <QDateTime>
#include <QString>

namespace rtl {

// Two-digit years below it are in the 2000s, the others in the 1900s.
constexpr int CenturyCutOff = 66;
// A year typed in two digits placed in its century by the cut-off; others as they are.
int PlaceTwoDigitYear(int year, int digits, int cutOff = CenturyCutOff);

// A date: day, month and year in the locale's order, apart by the locale's
// separator or any of ". / -"; day and month of one or two digits, the year
// of four, or of two placed by the cut-off; or yyyy-mm-dd; or the locale's
// own short or long date form (month names). A time of day may follow:
// hours and minutes, seconds optional, in 24 hours or with the locale's
// AM/PM text. The value has no time zone (Qt::UTC), as the server keeps it:
// no wall-clock time is skipped by a change to summer time.
bool ReadDateTimeText(const QString& text, QDateTime& value);
// A stored value as a wall-clock time without a zone (Qt::UTC), as the server keeps it: shown as it
// is, where the local clock might skip it (02:30 on the day summer time starts).
QDateTime WallClockDateTime(double value);
// A number with the locale's decimal separator (its group separators where
// they belong), an exponent allowed.
bool ReadFloatText(const QString& text, double& value);
// An example number written with a full stop ("19.3") in the locale's form ("19,3"), for a hint.
QString NumberExampleText(QString text);

}  // namespace rtl
