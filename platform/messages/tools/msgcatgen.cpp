// Build tool: turns the message source into the string tables the program
// reads (cx_errmsg.txt and cx_errparam.txt).
//   msgcatgen SOURCE OUTDIR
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
}  // namespace

int main(int argc, char* argv[]) {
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
