#include "platform/messages/MessageFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include "platform/win/VersionResource.h"

namespace msgfiles {

QString EscapeField(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (int i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (c == QLatin1Char('\\')) {
      out += QStringLiteral("\\\\");
    } else if (c == QLatin1Char('\t')) {
      out += QStringLiteral("\\t");
    } else if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n')) {
      out += QStringLiteral("\\n");
      ++i;
    } else if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
      out += QStringLiteral("\\n");
    } else {
      out += c;
    }
  }
  return out;
}

QString UnescapeField(const QString& field) {
  QString out;
  out.reserve(field.size());
  for (int i = 0; i < field.size(); ++i) {
    const QChar c = field.at(i);
    if (c != QLatin1Char('\\') || i + 1 == field.size()) {
      out += c;
      continue;
    }
    const QChar n = field.at(++i);
    if (n == QLatin1Char('n'))
      out += QStringLiteral("\r\n");
    else if (n == QLatin1Char('t'))
      out += QLatin1Char('\t');
    else if (n == QLatin1Char('\\'))
      out += QLatin1Char('\\');
    else
      out += QLatin1Char('\\') + n;  // unknown escape: kept as written
  }
  return out;
}

namespace {

// Splits the content into (line number, line) pairs without comments and blank lines.
QList<QPair<int, QString>> ContentLines(const QByteArray& data) {
  QList<QPair<int, QString>> lines;
  const QString text = QString::fromUtf8(data);
  const QStringList raw = text.split(QLatin1Char('\n'));
  for (int i = 0; i < raw.size(); ++i) {
    QString line = raw.at(i);
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
    lines.append({i + 1, line});
  }
  return lines;
}

bool ParseId(const QString& field, int& id) {
  bool ok = false;
  id = field.trimmed().toInt(&ok);
  return ok && id >= 0;
}

}  // namespace

bool ParseMessageSource(const QByteArray& data, MessageSource& out, QString& error) {
  out = MessageSource();
  enum { None, Messages, Params } section = None;
  QSet<int> numbers, ids;
  for (const auto& [lineNo, line] : ContentLines(data)) {
    auto fail = [&, lineNo = lineNo](const QString& why) {
      error = QStringLiteral("line %1: %2").arg(lineNo).arg(why);
      return false;
    };
    if (line.startsWith(QLatin1Char('['))) {
      const QString name = line.trimmed();
      if (name == QLatin1String("[messages]"))
        section = Messages;
      else if (name == QLatin1String("[parameters]"))
        section = Params;
      else
        return fail(QStringLiteral("unknown section %1").arg(name));
      continue;
    }
    const QStringList fields = line.split(QLatin1Char('\t'));
    if (section == Messages) {
      if (fields.size() != 4) return fail(QStringLiteral("a message needs number, text, cause and action"));
      MessageEntry e;
      if (!ParseId(fields[0], e.Number) || e.Number < FirstClientMessage || e.Number > LastClientMessage)
        return fail(QStringLiteral("message number %1 is not a client message number").arg(fields[0]));
      if (numbers.contains(e.Number)) return fail(QStringLiteral("message %1 appears twice").arg(e.Number));
      e.Text = UnescapeField(fields[1]);
      e.Cause = UnescapeField(fields[2]);
      e.Action = UnescapeField(fields[3]);
      if (e.Text.isEmpty()) return fail(QStringLiteral("message %1 has no text").arg(e.Number));
      numbers.insert(e.Number);
      out.Messages.append(e);
    } else if (section == Params) {
      if (fields.size() != 2) return fail(QStringLiteral("a parameter needs id and name"));
      ParamEntry p;
      if (!ParseId(fields[0], p.Id)) return fail(QStringLiteral("bad parameter id %1").arg(fields[0]));
      if (ids.contains(p.Id)) return fail(QStringLiteral("parameter %1 appears twice").arg(p.Id));
      p.Name = UnescapeField(fields[1]);
      ids.insert(p.Id);
      out.Params.append(p);
    } else {
      return fail(QStringLiteral("entry outside a section"));
    }
  }
  return true;
}

bool ReadMessageSource(const QString& fileName, MessageSource& out, QString& error) {
  QFile f(fileName);
  if (!f.open(QIODevice::ReadOnly)) {
    error = QStringLiteral("%1: %2").arg(fileName, f.errorString());
    return false;
  }
  if (!ParseMessageSource(f.readAll(), out, error)) {
    error = fileName + QStringLiteral(": ") + error;
    return false;
  }
  return true;
}

QMap<int, QString> MessageStringTable(const MessageSource& source) {
  QMap<int, QString> table;
  for (const MessageEntry& m : source.Messages) {
    table.insert(TextId(m.Number), m.Text);
    if (!m.Cause.isEmpty()) table.insert(CauseId(m.Number), m.Cause);
    if (!m.Action.isEmpty()) table.insert(ActionId(m.Number), m.Action);
  }
  return table;
}

QMap<int, QString> ParamStringTable(const MessageSource& source) {
  QMap<int, QString> table;
  for (const ParamEntry& p : source.Params) table.insert(p.Id, p.Name);
  return table;
}

QByteArray FormatStringTable(const QMap<int, QString>& table, const QString& title) {
  QString text = QStringLiteral("# %1: string id <TAB> text. Generated from catalogue.tsv; edit that file.\n").arg(title);
  for (auto it = table.begin(); it != table.end(); ++it)
    text += QString::number(it.key()) + QLatin1Char('\t') + EscapeField(it.value()) + QLatin1Char('\n');
  return text.toUtf8();
}

bool ParseStringTable(const QByteArray& data, QMap<int, QString>& out, QString& error) {
  out.clear();
  for (const auto& [lineNo, line] : ContentLines(data)) {
    const int tab = line.indexOf(QLatin1Char('\t'));
    int id = 0;
    if (tab < 0 || !ParseId(line.left(tab), id)) {
      error = QStringLiteral("line %1: expected string id, tab, text").arg(lineNo);
      return false;
    }
    out.insert(id, UnescapeField(line.mid(tab + 1)));
  }
  return true;
}

bool TStringLibrary::Load(const QString& path, QString& error) {
  FPath.clear();
  FStrings.clear();
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    error = f.errorString();
    return false;
  }
  if (!ParseStringTable(f.readAll(), FStrings, error)) {
    FStrings.clear();
    return false;
  }
  FPath = path;
  return true;
}

bool TStringLibrary::LoadString(int id, QString& text) const {
  auto it = FStrings.find(id);
  if (it == FStrings.end()) return false;
  text = it.value();
  return true;
}

QStringList SearchFolders() {
  const QString overrideDir = qEnvironmentVariable("LOOMSTEAD_MESSAGES_DIR");
  if (!overrideDir.isEmpty()) return {overrideDir};
  QStringList folders;
  const QString exe = win::ExecutablePath();
  if (!exe.isEmpty()) folders << QFileInfo(exe).absolutePath();
  const QString cwd = QDir::currentPath();
  if (!folders.contains(cwd)) folders << cwd;
  return folders;
}

QString FindMessageFile(const QString& name) {
  for (const QString& folder : SearchFolders()) {
    const QFileInfo fi(QDir(folder), name);
    if (fi.isFile()) return fi.absoluteFilePath();
  }
  return QString();
}

}  // namespace msgfiles
