#include "src/tools/scripting/ScriptRichText.h"

#include <QStringDecoder>

namespace scriptrtf {

namespace {
bool IsLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }
}  // namespace

QString ToPlain(const QString& stored) {
  if (!stored.startsWith(QStringLiteral("{\\rtf"))) return stored;
  QString out;
  // Per open group: skipped (a destination that is not text) and the \uc count.
  struct Group {
    bool Skip = false;
    int Uc = 1;
  };
  std::vector<Group> groups{Group{}};
  int pendingSkip = 0;  // characters still to drop after a \u escape
  const qsizetype n = stored.size();
  auto put = [&](QChar c) {
    if (pendingSkip > 0) {
      --pendingSkip;
      return;
    }
    if (!groups.back().Skip) out += c;
  };
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = stored[i];
    if (c == u'{') {
      groups.push_back(groups.back());
      // A group that opens with \* or a table is not text.
      const QString rest = stored.mid(i + 1, 12);
      if (rest.startsWith(QStringLiteral("\\*")) || rest.startsWith(QStringLiteral("\\fonttbl")) ||
          rest.startsWith(QStringLiteral("\\colortbl")) || rest.startsWith(QStringLiteral("\\stylesheet")) ||
          rest.startsWith(QStringLiteral("\\info")) || rest.startsWith(QStringLiteral("\\pict")))
        groups.back().Skip = true;
      continue;
    }
    if (c == u'}') {
      if (groups.size() > 1) groups.pop_back();
      continue;
    }
    if (c == u'\r' || c == u'\n') continue;
    if (c != u'\\') {
      put(c);
      continue;
    }
    if (i + 1 >= n) break;
    const QChar d = stored[i + 1];
    if (d == u'\\' || d == u'{' || d == u'}') {
      put(d);
      ++i;
      continue;
    }
    if (d == u'\'') {
      bool ok = false;
      const int code = stored.mid(i + 2, 2).toInt(&ok, 16);
      if (ok) {
        const char byte = char(code);
        QStringDecoder latin(QStringDecoder::Latin1);
        const QString decoded = latin(QByteArrayView(&byte, 1));
        if (!decoded.isEmpty()) put(decoded[0]);
      }
      i += 3;
      continue;
    }
    if (!IsLetter(d)) {
      // \~ and \- and the like: a non-breaking space stays a space, the rest is dropped.
      if (d == u'~') put(u' ');
      ++i;
      continue;
    }
    qsizetype j = i + 1;
    while (j < n && IsLetter(stored[j])) ++j;
    const QString word = stored.mid(i + 1, j - i - 1);
    qsizetype k = j;
    if (k < n && stored[k] == u'-') ++k;
    while (k < n && IsDigit(stored[k])) ++k;
    const bool hasNumber = k > j && !(k == j + 1 && stored[j] == u'-');
    const int number = hasNumber ? stored.mid(j, k - j).toInt() : 0;
    if (k < n && stored[k] == u' ') ++k;  // the delimiting blank belongs to the word
    i = k - 1;
    if (word == u"par" || word == u"line") {
      put(u'\n');
    } else if (word == u"tab") {
      put(u'\t');
    } else if (word == u"uc") {
      groups.back().Uc = number;
    } else if (word == u"u" && hasNumber) {
      put(QChar(char16_t(number < 0 ? number + 65536 : number)));
      pendingSkip = groups.back().Uc;
    }
  }
  // The paragraph mark that ends the last line is not a line of its own.
  if (out.endsWith(u'\n')) out.chop(1);
  return out;
}

QString FromPlain(const QString& plain) {
  QString body;
  for (const QChar c : plain) {
    const char16_t u = c.unicode();
    if (c == u'\\' || c == u'{' || c == u'}') {
      body += u'\\';
      body += c;
    } else if (c == u'\n') {
      body += QStringLiteral("\\par\n");
    } else if (c == u'\r') {
      continue;
    } else if (c == u'\t') {
      body += QStringLiteral("\\tab ");
    } else if (u < 0x20) {
      continue;
    } else if (u > 0x7e) {
      body += QStringLiteral("\\u%1?").arg(int(qint16(u)));
    } else {
      body += c;
    }
  }
  return QStringLiteral("{\\rtf1\\ansi\\deff0 ") + body + QStringLiteral("\\par\n}");
}

}  // namespace scriptrtf
