#pragma once
// Period texts: durations held as days and shown as weeks, days, hours,
// minutes and seconds ("1w 2d 3h").
#include <QString>

#include "src/shared/global/QvgException.h"

QVG_EXCEPTION_CLASS(EQvgInvalidPeriod, EQvgException)

// One step of FormatPeriod: the text so far and the magnitude still to write.
struct TPeriodFormatState {
  QString Text;
  double Remaining = 0;
};

bool TryParsePeriod(const QString& text, double& days);
double ParsePeriod(const QString& text);  // raises EQvgInvalidPeriod (40973)
bool IsValidPeriod(const QString& text);
void FormatPeriod(QString& text, double days);
QString FormatPeriod(double days);
void AppendPeriodPart(QChar unitLetter, double unitDays, TPeriodFormatState& state);
