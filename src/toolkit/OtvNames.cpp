#include "src/toolkit/OtvNames.h"

#include <QStringList>

namespace {

struct TSigil {
  int Code;
  const char* Sigil;
  const char* DisplayName;
};
constexpr TSigil Sigils[] = {
    {0, "&", "Long"},         {1, "#", "Double"},         {2, "$", "String"},         {3, "~", "Date"},
    {4, "@", "Blob"},         {5, "?", "Unknown"},        {8, "&[]", "LongArray"},    {9, "#[]", "DoubleArray"},
    {10, "$[]", "StringArray"}, {11, "~[]", "DateTimeArray"}, {12, "@[]", "BlobArray"}, {13, "?[]", "UnknownArray"},
    {16, "&{}", "LongHash"},  {17, "#{}", "DoubleHash"},  {18, "${}", "StringHash"},  {19, "~{}", "DateTimeHash"},
    {20, "@{}", "BlobHash"},  {21, "?{}", "UnknownHash"},
};

// Identifiers hold at most this many characters; a sigil may start one later.
constexpr int IdentifierLength = 64;

const TSigil* FindCode(int code) {
  for (const TSigil& s : Sigils)
    if (s.Code == code) return &s;
  return nullptr;
}

bool IsLetter(QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_'; }
bool IsOtherIdentifierChar(QChar c) { return (c >= u'0' && c <= u'9') || c == u':' || c == u'.'; }

// The lines of a text as a string list holds them: a final line break ends
// the last line instead of starting an empty one.
QStringList SplitLines(const QString& text) {
  QStringList lines;
  qsizetype start = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c != u'\r' && c != u'\n') continue;
    lines.append(text.mid(start, i - start));
    if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.append(text.mid(start));
  return lines;
}

// The index of the first line that holds code (not blank, no "#" comment); -1 without one.
qsizetype FirstCodeLine(const QStringList& lines) {
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const QString t = lines[i].trimmed();
    if (!t.isEmpty() && !t.startsWith(u'#')) return i;
  }
  return -1;
}

QString NameOfCodeLine(const QString& trimmedLine) {
  const qsizetype paren = trimmedLine.indexOf(u'(');
  return paren < 0 ? QString() : trimmedLine.left(paren).trimmed();
}

}  // namespace

bool OtvIsValidSigil(const QString& sigil) { return OtvTypeFromSigil(sigil) != OtvNoType; }

int OtvTypeFromSigil(const QString& sigil) {
  for (const TSigil& s : Sigils)
    if (sigil == QLatin1String(s.Sigil)) return s.Code;
  return OtvNoType;
}

QString OtvSigilFromType(int typeCode) {
  const TSigil* s = FindCode(typeCode);
  return s ? QString::fromLatin1(s->Sigil) : QString(QChar(0));
}

QString OtvTypeDisplayName(int typeCode) {
  const TSigil* s = FindCode(typeCode);
  return s ? QString::fromLatin1(s->DisplayName) : QString();
}

bool OtvNameCheck(const QString& name) {
  const qsizetype length = name.size();
  for (qsizetype pos = 1; pos <= length; ++pos) {
    const QChar c = name[pos - 1];
    if (IsLetter(c) && pos <= IdentifierLength) continue;
    if (pos == 1) return false;
    if (IsOtherIdentifierChar(c) && pos <= IdentifierLength) continue;
    // Anything else must be (the start of) the sigil that ends the name.
    if (pos == length)
      return (OtvIsValidSigil(QString(c)) || OtvIsValidSigil(name.right(3))) && pos <= IdentifierLength + 1;
    if (pos == length - 2) return OtvIsValidSigil(name.right(3)) && pos <= IdentifierLength + 1;
    return false;
  }
  return true;
}

QString OtvStripSigil(const QString& name) {
  if (OtvIsValidSigil(name.right(1))) return name.chopped(1);
  if (name.size() >= 3 && OtvIsValidSigil(name.right(3))) return name.chopped(3);
  return name;
}

int OtvTypeOfName(QString& name) {
  if (name.isEmpty()) return -1;
  int code = OtvTypeFromSigil(name.right(1));
  if (code == OtvNoType && name.size() >= 3) code = OtvTypeFromSigil(name.right(3));
  if (code != OtvNoType) return code;
  name += u'#';
  return 1;
}

QString OtvNameWithType(int typeCode, const QString& name) {
  if (name.isEmpty()) return {};
  return OtvStripSigil(name) + OtvSigilFromType(typeCode);
}

QString OtvDefaultDefinition(const QString& name) { return name + QStringLiteral("() = {  }"); }

QString OtvDefinitionName(const QString& definition) {
  const QStringList lines = SplitLines(definition);
  const qsizetype index = FirstCodeLine(lines);
  return index < 0 ? QString() : NameOfCodeLine(lines[index].trimmed());
}

QString OtvRenameDefinition(const QString& newName, const QString& definition) {
  QStringList lines = SplitLines(definition);
  const qsizetype index = FirstCodeLine(lines);
  const QString line = index < 0 ? QString() : lines[index].trimmed();
  const QString old = NameOfCodeLine(line);
  const qsizetype at = old.isEmpty() ? -1 : line.indexOf(old);
  if (at < 0) {
    // Without a name to replace, an empty definition starts anew; any other
    // text is the user's and stays as it is.
    return definition.trimmed().isEmpty() ? OtvDefaultDefinition(newName) : definition;
  }
  lines[index] = line.left(at) + newName + line.mid(at + old.size());
  QString result;
  for (const QString& l : lines) result += l + QStringLiteral("\r\n");
  return result;
}
