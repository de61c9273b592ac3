#pragma once
// Numbers and date-times shown through the display formats stored with
// facts and fields ("#,##0.00", "#0.##%", "dd/mm/yyyy hh:nn"): digits,
// separators and literals in the user's locale.
#include <QString>

#include "platform/rtl/DateTime.h"

namespace rtl {

// "0" a digit always shown, "#" a digit shown when significant, "." the
// decimal point, "," anywhere in the integer part groups thousands, quoted
// text and any other character are literals; up to three sections
// (positive;negative;zero). An empty format gives the shortest text.
QString FormatFloat(const QString& format, double value);

// "d", "dd", "ddd", "dddd", "m"/"mm" (minutes after "h"), "mmm", "mmmm",
// "yy", "yyyy", "h", "hh", "n", "nn" (minutes), "s", "ss", "z"; other letters
// and characters are literals.
QString FormatDateTime(const QString& format, TDateTime value);
// The same format in the form QDateTime takes.
QString DateTimeFormatToQt(const QString& format);

}  // namespace rtl
