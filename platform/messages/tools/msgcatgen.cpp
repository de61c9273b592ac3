// Build tool: turns the message source into the string tables the program
// reads (cx_errmsg.txt and cx_errparam.txt), or into the C++ tables the
// server is built with (so that the server parses nothing at run time).
//   msgcatgen SOURCE OUTDIR
//   msgcatgen --server-table SOURCE OUTFILE
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <cstdio>

#include "platform/messages/MessageFiles.h"

namespace {
bool WriteFile(const QString& path, const QByteArray& data) {
  QSaveFile f(path);
  if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size() || !f.commit()) {
    std::fprintf(stderr, "msgcatgen: cannot write %s\n", qPrintable(path));
    return false;
  }
  return true;
}

// A C++ string literal of the text's UTF-8 bytes.
QByteArray Literal(const QString& text) {
  QByteArray out = "\"";
  for (const char c : text.toUtf8()) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20 || u == 0x7f) {
      out += QByteArray("\\") + QByteArray::number(u, 8).rightJustified(3, '0');  // octal: never runs on
    } else {
      out += c;
    }
  }
  return out + "\"";
}

QByteArray ServerTable(const msgfiles::MessageSource& src) {
  QByteArray out =
      "// Made by msgcatgen from the message catalogue; not edited by hand.\n"
      "#include \"server/net/CatalogueTable.h\"\n\nnamespace catalogue {\n\nconst Message kMessages[] = {\n";
  for (const msgfiles::MessageEntry& m : src.Messages)
    out += "    {" + QByteArray::number(m.Number) + ", " + Literal(m.Text) + ", " + Literal(m.Cause) + ", " +
           Literal(m.Action) + "},\n";
  out += "    {0, nullptr, nullptr, nullptr}};\nconst std::size_t kMessageCount = " +
         QByteArray::number(src.Messages.size()) + ";\n\nconst Param kParams[] = {\n";
  for (const msgfiles::ParamEntry& p : src.Params)
    out += "    {" + QByteArray::number(p.Id) + ", " + Literal(p.Name) + "},\n";
  out += "    {0, nullptr}};\nconst std::size_t kParamCount = " + QByteArray::number(src.Params.size()) +
         ";\n\n}  // namespace catalogue\n";
  return out;
}
}  // namespace

int main(int argc, char* argv[]) {
  if (argc == 4 && QByteArray(argv[1]) == "--server-table") {
    msgfiles::MessageSource src;
    QString error;
    if (!msgfiles::ReadMessageSource(QString::fromLocal8Bit(argv[2]), src, error)) {
      std::fprintf(stderr, "msgcatgen: %s\n", qPrintable(error));
      return 1;
    }
    return WriteFile(QString::fromLocal8Bit(argv[3]), ServerTable(src)) ? 0 : 1;
  }
  if (argc != 3) {
    std::fprintf(stderr, "usage: msgcatgen SOURCE OUTDIR\n");
    return 2;
  }
  const QString source = QString::fromLocal8Bit(argv[1]);
  const QDir out(QString::fromLocal8Bit(argv[2]));
  msgfiles::MessageSource src;
  QString error;
  if (!msgfiles::ReadMessageSource(source, src, error)) {
    std::fprintf(stderr, "msgcatgen: %s\n", qPrintable(error));
    return 1;
  }
  QDir().mkpath(out.absolutePath());
  const bool ok =
      WriteFile(out.filePath(QStringLiteral("cx_errmsg.txt")),
                msgfiles::FormatStringTable(msgfiles::MessageStringTable(src), QStringLiteral("cx_errmsg"))) &&
      WriteFile(out.filePath(QStringLiteral("cx_errparam.txt")),
                msgfiles::FormatStringTable(msgfiles::ParamStringTable(src), QStringLiteral("cx_errparam")));
  return ok ? 0 : 1;
}
