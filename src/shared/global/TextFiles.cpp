#include "src/shared/global/TextFiles.h"

#include <QFile>
#include <QStringDecoder>
#include <optional>

#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgGlobals.h"

namespace {
// The 1-based line of a position; lines end at CR LF, LF or CR.
qsizetype LineAt(const QString& text, qsizetype position) {
  qsizetype line = 1;
  for (qsizetype i = 0; i < position; ++i) {
    if (text[i] == u'\n' || (text[i] == u'\r' && (i + 1 >= text.size() || text[i + 1] != u'\n'))) ++line;
  }
  return line;
}

// Decodes `bytes` into `text`; the position in `text` where they stop
// reading as `encoding`, or -1 when all of them read.
qsizetype FirstUnreadable(const QByteArray& bytes, QStringConverter::Encoding encoding, QString& text) {
  const bool wide = encoding != QStringConverter::Utf8;
  // UTF-16 in whole units: an odd byte at the end is half of one.
  const QByteArray units = wide ? bytes.left(bytes.size() & ~qsizetype(1)) : bytes;
  QStringDecoder whole(encoding, QStringConverter::Flag::Stateless);
  text = whole(units);
  if (!whole.hasError()) {
    // Half a character (a surrogate without its other half) is no text either.
    for (qsizetype i = 0; i < text.size(); ++i) {
      if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
      else if (text[i].isSurrogate()) return i;
    }
    return units.size() == bytes.size() ? -1 : text.size();
  }
  // Read again a unit at a time: the text read before the first unit that
  // fails ends where the file stops being text.
  const qsizetype unit = wide ? 2 : 1;
  QStringDecoder stepwise(encoding);
  text.clear();
  for (qsizetype i = 0; i < bytes.size(); i += unit) {
    const qsizetype before = text.size();
    text += stepwise(bytes.mid(i, unit));
    if (stepwise.hasError()) return before;
  }
  return text.size();  // cut short inside a character
}

// Without a mark, UTF-16 shows in its NULs: text of mostly Latin letters has
// a NUL in every other byte, all at odd positions (little end first) or all
// at even ones (big end first). The encoding so told, or none.
std::optional<QStringConverter::Encoding> Utf16ByNuls(const QByteArray& bytes) {
  if (bytes.size() < 2 || bytes.size() % 2 != 0) return std::nullopt;
  qsizetype even = 0, odd = 0;
  for (qsizetype i = 0; i < bytes.size(); ++i)
    if (bytes[i] == '\0') ++(i % 2 ? odd : even);
  const qsizetype units = bytes.size() / 2;
  // Most units hold an ASCII letter; none is a NUL character (both bytes NUL).
  if (odd * 2 > units && even == 0) return QStringConverter::Utf16LE;
  if (even * 2 > units && odd == 0) return QStringConverter::Utf16BE;
  return std::nullopt;
}

// The line of the first NUL of a text, or 0 when it has none.
qsizetype NulLine(const QString& text) {
  const qsizetype at = text.indexOf(QChar(0));
  return at < 0 ? 0 : LineAt(text, at);
}

QString NulError(qsizetype line) {
  return QStringLiteral("line %1 holds a NUL character, which no text has").arg(line);
}
}  // namespace

bool ReadTextFile(const QString& fileName, QString& text, QString& error) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) {
    error = file.errorString();
    return false;
  }
  const QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) {
    error = file.errorString();
    return false;
  }
  // A byte-order mark says what the file is: what does not read as that is refused, not guessed at.
  const struct {
    const char* Mark;
    QStringConverter::Encoding Encoding;
    const char* Name;
  } marked[] = {
      {"\xEF\xBB\xBF", QStringConverter::Utf8, "UTF-8"},
      {"\xFF\xFE", QStringConverter::Utf16LE, "UTF-16"},
      {"\xFE\xFF", QStringConverter::Utf16BE, "UTF-16"},
  };
  for (const auto& m : marked) {
    const QByteArray mark(m.Mark);
    if (!bytes.startsWith(mark)) continue;
    const QByteArray body = bytes.mid(mark.size());
    QString read;
    const qsizetype bad = FirstUnreadable(body, m.Encoding, read);
    if (bad >= 0) {
      error = QStringLiteral("line %1 is not %2 text").arg(LineAt(read, bad)).arg(QLatin1String(m.Name));
      return false;
    }
    if (const qsizetype line = NulLine(read)) {
      error = NulError(line);
      return false;
    }
    text = read;
    return true;
  }
  if (bytes.contains('\0')) {
    // UTF-16 saved without its mark is read as what its NULs say; any other NUL refuses the file.
    if (const auto encoding = Utf16ByNuls(bytes)) {
      QString read;
      if (FirstUnreadable(bytes, *encoding, read) < 0 && !read.contains(QChar(0))) {
        text = read;
        return true;
      }
    }
    error = NulError(LineAt(QString::fromLatin1(bytes), bytes.indexOf('\0')));
    return false;
  }
  QStringDecoder utf8(QStringDecoder::Utf8);
  const QString asUtf8 = utf8(bytes);
  if (!utf8.hasError()) {
    text = asUtf8;
    return true;
  }
  const QString decoded = DecodeCodePage(bytes, ClientCodePage);
  const qsizetype bad = decoded.indexOf(QChar::ReplacementCharacter);
  if (bad >= 0) {
    error = QStringLiteral("line %1 is not text of the client's code page").arg(LineAt(decoded, bad));
    return false;
  }
  text = decoded;
  return true;
}
