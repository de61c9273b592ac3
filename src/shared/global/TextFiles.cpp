#include "src/shared/global/TextFiles.h"

#include <QFile>
#include <QStringDecoder>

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
  if (bytes.startsWith("\xEF\xBB\xBF")) {
    text = QString::fromUtf8(bytes.mid(3));
    return true;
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
