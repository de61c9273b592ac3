#include "src/shared/global/QvgPeriod.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

double UnitDays(QChar c) {
  switch (c.unicode()) {
    case 'w': return 7.0;
    case 'd': return 1.0;
    case 'h': return 1.0 / 24.0;
    case 'm': return 1.0 / 1440.0;
    case 's': return 1.0 / 86400.0;
    default: return 0.0;
  }
}

constexpr double HalfSecond = 0.5 / 86400.0;

}  // namespace

bool TryParsePeriod(const QString& text, double& days) {
  days = 0;
  QString used;
  qsizetype i = 0;
  const qsizetype n = text.size();
  auto skipBlanks = [&] {
    while (i < n && text[i] == QLatin1Char(' ')) ++i;
  };
  skipBlanks();
  if (i >= n) return false;
  while (i < n) {
    if (text[i] < QLatin1Char('0') || text[i] > QLatin1Char('9')) return false;
    qint64 number = 0;
    while (i < n && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9')) {
      number = number * 10 + (text[i].unicode() - '0');
      // Longer numbers than a 32-bit integer holds are refused, not wrapped.
      if (number > std::numeric_limits<qint32>::max()) return false;
      ++i;
    }
    skipBlanks();
    if (i >= n) return false;
    const QChar unit = text[i];
    if (UnitDays(unit) == 0.0 || used.contains(unit)) return false;
    days += static_cast<double>(number) * UnitDays(unit);
    used += unit;
    ++i;
    skipBlanks();
  }
  return true;
}

double ParsePeriod(const QString& text) {
  double days = 0;
  if (!TryParsePeriod(text, days)) throw EQvgInvalidPeriod::CreateMsgID(40973, nullptr, true);
  return days;
}

bool IsValidPeriod(const QString& text) {
  double days;
  return TryParsePeriod(text, days);
}

void AppendPeriodPart(QChar unitLetter, double unitDays, TPeriodFormatState& state) {
  const double count = std::trunc(state.Remaining / unitDays);
  if (count >= 1) {
    // A count past what an integer holds is written as its digits, not cast.
    state.Text += QString::number(count, 'f', 0) + unitLetter + QLatin1Char(' ');
    // At such sizes the product may round past the remainder: what is left never goes below nothing.
    state.Remaining = std::max(0.0, state.Remaining - count * unitDays);
  }
}

void FormatPeriod(QString& text, double days) {
  if (std::isnan(days)) {
    text = QStringLiteral("no period");
    return;
  }
  const bool negative = days < 0;
  if (std::isinf(days)) {
    text = negative ? QStringLiteral("- endless") : QStringLiteral("endless");
    return;
  }
  if (std::fabs(days) < HalfSecond) {
    text = QStringLiteral("0d");
    return;
  }
  TPeriodFormatState state;
  state.Remaining = std::fabs(days) + HalfSecond;
  for (QChar unit : {QLatin1Char('w'), QLatin1Char('d'), QLatin1Char('h'), QLatin1Char('m'), QLatin1Char('s')})
    AppendPeriodPart(unit, UnitDays(unit), state);
  text = state.Text.trimmed();
  if (negative) text.prepend(QStringLiteral("- "));
}

QString FormatPeriod(double days) {
  QString text;
  FormatPeriod(text, days);
  return text;
}
