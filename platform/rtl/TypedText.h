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
// A finite number with the locale's decimal separator (its group separators
// where they belong), an exponent allowed; no infinity or NaN.
bool ReadFloatText(const QString& text, double& value);
// An example number written with a full stop ("19.3") in the locale's form ("19,3"), for a hint.
QString NumberExampleText(QString text);

// Numbers kept as text (a search operand, a prompt's default) have one form
// for every locale: a full stop for the decimal separator, no group
// separators, an exponent allowed ("2.125", "1.7e-05").
QString StoredNumberText(double value);
// A stored number read as the server reads it: a full stop or a comma for the
// decimal separator (a comma as a session in such a locale once stored it),
// no group separators, finite.
bool ReadStoredNumberText(const QString& text, double& value);
// A number typed in the user's form (ReadFloatText) in the stored form, the
// digits as typed where they read back alike ("12,50" keeps its last zero).
bool TypedToStoredNumberText(const QString& typed, QString& stored);
// Whether a number typed in the user's form has at most `places` digits after
// its decimal separator (any count where `places` is below 1). Digits only,
// the locale's group separators before the decimal one: no sign. In an
// exponent form ("1,7e-5") the places are the mantissa's: the digits typed
// are kept as typed, whatever the exponent.
bool FitsDecimalPlaces(const QString& typed, int places);
// A stored number in the user's form, without group separators, read back by
// ReadFloatText as the same value; a text that is no stored number as it is.
QString StoredToShownNumberText(const QString& stored);

// A date and time kept as text (a prompt's or a parameter's default) has one
// form for every locale, "yyyy/MM/dd HH:mm:ss"; read, the time may be left
// out. Invalid for a text of another form.
QString StoredDateTimeText(const QDateTime& value);
QDateTime ReadStoredDateTimeText(const QString& text);

}  // namespace rtl
