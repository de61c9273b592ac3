#include "src/comp/OtvLiteral.h"

namespace otv {

bool QuotedName(const QString& name, QString& literal) {
  QString out = QStringLiteral("'");
  for (const QChar c : name) {
    // The tokenizer ends a literal at the line's end and knows no escape for other controls.
    if (c.category() == QChar::Other_Control) return false;
    if (c == QLatin1Char('\'') || c == QLatin1Char('\\')) out += QLatin1Char('\\');
    out += c;
  }
  literal = out + QLatin1Char('\'');
  return true;
}

}  // namespace otv
