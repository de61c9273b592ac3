#include "platform/rtl/Format.h"

#include <QLocale>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace rtl {

namespace {

// The format's sections, split at semicolons outside quotes.
QStringList Sections(const QString& format) {
  QStringList out{QString()};
  QChar quote;
  for (QChar c : format) {
    if (!quote.isNull()) {
      if (c == quote) quote = QChar();
    } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
      quote = c;
    } else if (c == QLatin1Char(';')) {
      out.append(QString());
      continue;
    }
    out.last() += c;
  }
  return out;
}

bool IsPlaceholder(QChar c) { return c == QLatin1Char('0') || c == QLatin1Char('#'); }

// One section applied to a value that is not negative.
QString FormatSection(const QString& section, double value) {
  const QLocale locale;
  // Where the placeholders lie; literals before the first and after the last go around the number.
  int first = -1, last = -1, point = -1;
  bool grouping = false;
  QChar quote;
  for (int i = 0; i < section.size(); ++i) {
    const QChar c = section[i];
    if (!quote.isNull()) {
      if (c == quote) quote = QChar();
      continue;
    }
    if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
      quote = c;
    } else if (IsPlaceholder(c) || (c == QLatin1Char('.') && point < 0) || c == QLatin1Char(',')) {
      if (first < 0) first = i;
      last = i;
      if (c == QLatin1Char('.')) point = i;
    }
  }
  auto literal = [&](int from, int to) {
    QString out;
    QChar q;
    for (int i = from; i < to; ++i) {
      const QChar c = section[i];
      if (!q.isNull()) {
        if (c == q) q = QChar();
        else out += c;
      } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
        q = c;
      } else {
        out += c;
      }
    }
    return out;
  };
  if (first < 0) return literal(0, section.size());
  int minInt = 0, minDec = 0, maxDec = 0;
  for (int i = first; i <= last; ++i) {
    const QChar c = section[i];
    if (c == QLatin1Char(',') && (point < 0 || i < point)) grouping = true;
    if (!IsPlaceholder(c)) continue;
    if (point < 0 || i < point) {
      if (c == QLatin1Char('0')) ++minInt;
    } else {
      ++maxDec;
      if (c == QLatin1Char('0')) minDec = maxDec;
    }
  }
  QString digits = QString::number(value, 'f', maxDec);
  QString intPart = digits, decPart;
  if (const int dot = digits.indexOf(QLatin1Char('.')); dot >= 0) {
    intPart = digits.left(dot);
    decPart = digits.mid(dot + 1);
  }
  while (decPart.size() > minDec && decPart.endsWith(QLatin1Char('0'))) decPart.chop(1);
  if (intPart == QLatin1String("0") && minInt == 0) intPart.clear();
  while (intPart.size() < minInt) intPart.prepend(QLatin1Char('0'));
  if (grouping && intPart.size() > 3) {
    const QString sep = locale.groupSeparator();
    for (int at = intPart.size() - 3; at > 0; at -= 3) intPart.insert(at, sep);
  }
  QString number = intPart;
  if (!decPart.isEmpty()) number += locale.decimalPoint() + decPart;
  return literal(0, first) + number + literal(last + 1, section.size());
}

}  // namespace

QString FormatFloat(const QString& format, double value) {
  if (format.isEmpty()) return QLocale().toString(value, 'g', 15);
  const QStringList sections = Sections(format);
  if (value == 0 && sections.size() > 2 && !sections[2].isEmpty()) return FormatSection(sections[2], 0);
  if (value < 0 && sections.size() > 1 && !sections[1].isEmpty()) return FormatSection(sections[1], -value);
  const QString text = FormatSection(sections[0], std::fabs(value));
  // A negative value that rounds to nothing shows no sign.
  const bool showsDigit = std::any_of(text.begin(), text.end(), [](QChar c) { return c.isDigit() && c != QLatin1Char('0'); });
  return value < 0 && showsDigit ? QLocale().negativeSign() + text : text;
}

QString DateTimeFormatToQt(const QString& format) {
  QString out;
  bool afterHour = false;
  for (int i = 0; i < format.size();) {
    const QChar c = format[i].toLower();
    int run = 1;
    while (i + run < format.size() && format[i + run].toLower() == c) ++run;
    const QString chunk = format.mid(i, run);
    if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
      const int end = format.indexOf(format[i], i + 1);
      const QString quoted = format.mid(i + 1, (end < 0 ? format.size() : end) - i - 1);
      out += QLatin1Char('\'') + quoted + QLatin1Char('\'');
      i = end < 0 ? format.size() : end + 1;
      continue;
    }
    if (c == QLatin1Char('y')) out += run <= 2 ? QStringLiteral("yy") : QStringLiteral("yyyy");
    else if (c == QLatin1Char('m')) out += afterHour ? QString(run, QLatin1Char('m')).left(2) : QString(run, QLatin1Char('M'));
    else if (c == QLatin1Char('n')) out += QString(qMin(run, 2), QLatin1Char('m'));
    else if (c == QLatin1Char('d')) out += QString(qMin(run, 4), QLatin1Char('d'));
    else if (c == QLatin1Char('h')) out += QString(qMin(run, 2), QLatin1Char('H'));
    else if (c == QLatin1Char('s')) out += QString(qMin(run, 2), QLatin1Char('s'));
    else if (c == QLatin1Char('z')) out += QString(3, QLatin1Char('z'));
    else if (c.isLetter()) out += QLatin1Char('\'') + chunk + QLatin1Char('\'');
    else out += chunk;
    if (c == QLatin1Char('h')) afterHour = true;
    else if (c.isLetter()) afterHour = false;
    i += run;
  }
  return out;
}

QString FormatDateTime(const QString& format, TDateTime value) {
  return QLocale().toString(ToQDateTime(value), DateTimeFormatToQt(format));
}

}  // namespace rtl
