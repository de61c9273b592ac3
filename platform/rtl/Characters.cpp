#include "platform/rtl/Characters.h"

#include <QTextBoundaryFinder>
#include <algorithm>

namespace rtl {

namespace {
bool Plain(QStringView text) {
  // Printable ASCII, tabs and line feeds: every unit is a character of its own.
  for (const QChar c : text)
    if (c.unicode() >= 0x7F || (c.unicode() < 0x20 && c != u'\t' && c != u'\n')) return false;
  return true;
}
}  // namespace

qsizetype CharacterCount(QStringView text) {
  if (Plain(text)) return text.size();
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
  qsizetype count = 0;
  while (finder.toNextBoundary() > 0) ++count;
  return count;
}

QString LeftCharacters(const QString& text, qsizetype count) {
  if (count <= 0) return {};
  if (Plain(text)) return text.left(count);
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  qsizetype at = 0;
  for (qsizetype n = 0; n < count; ++n) {
    const qsizetype next = finder.toNextBoundary();
    if (next < 0) return text;
    at = next;
  }
  return text.left(at);
}

qsizetype CharactersBefore(QStringView text, qsizetype end, qsizetype count) {
  end = std::clamp<qsizetype>(end, 0, text.size());
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
  finder.setPosition(end);
  // An end inside a character moves to its start, which counts as the first step back.
  qsizetype at = end;
  if (!finder.isAtBoundary()) {
    at = std::max<qsizetype>(finder.toPreviousBoundary(), 0);
    --count;
  }
  for (; count > 0 && at > 0; --count) at = std::max<qsizetype>(finder.toPreviousBoundary(), 0);
  return at;
}

}  // namespace rtl
