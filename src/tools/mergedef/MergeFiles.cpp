#include "src/tools/mergedef/MergeFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgGlobals.h"

namespace mergefiles {

namespace {

const QString TemplateFileName = QStringLiteral("KLS_CreateMerge.dot");

QByteArray Quoted(const QString& item) {
  QString doubled = item;
  doubled.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  QByteArray bytes;
  EncodeCodePage(doubled, ClientCodePage, bytes);  // what the code page lacks is written as "?"
  return '"' + bytes + '"';
}

bool HasFolderPart(const QString& text) {
  return text.contains(QLatin1Char('\\')) || text.contains(QLatin1Char('/')) ||
         (text.size() >= 2 && text[1] == QLatin1Char(':'));
}

}  // namespace

bool DerivePaths(const QString& text, const QString& programFolder, const QString& docsFolder, TMergePaths& paths) {
  const QString name = text.trimmed();
  QString full;
  if (HasFolderPart(name)) {
    // cleanPath settles "." and ".." first, so the files derived below sit
    // in the very folder of the document, whatever the text climbs through.
    full = QDir::cleanPath(QDir::current().absoluteFilePath(NormalisePath(name)));
    if (NormalisePath(name).endsWith(QLatin1Char('/'))) return false;
  } else {
    // A bare name cannot leave the documents folder: only "." and ".." could.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return false;
    const QString docs = QDir(programFolder).absoluteFilePath(NormalisePath(docsFolder));
    full = QDir::cleanPath(docs) + QLatin1Char('/') + name;
  }
  const QFileInfo info(full);
  const QString fileName = info.fileName();
  if (fileName.isEmpty() || fileName == QLatin1String(".") || fileName == QLatin1String("..")) return false;
  const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
  paths.MainDoc = full;
  paths.Folder = info.path();
  if (!paths.Folder.endsWith(QLatin1Char('/'))) paths.Folder += QLatin1Char('/');
  paths.BaseName = dot < 0 ? fileName : fileName.left(dot);
  paths.DataSource = paths.Folder + paths.BaseName + QStringLiteral(".mrg");
  paths.BlankDoc = paths.Folder + QLatin1Char('~') + paths.BaseName + QStringLiteral(".tmp");
  paths.Template = QDir::cleanPath(programFolder) + QLatin1Char('/') + TemplateFileName;
  return true;
}

QByteArray DataSourceBytes(const QStringList& fields) {
  QList<QByteArray> header;
  for (const QString& f : fields) header << Quoted(f);
  if (header.size() == 1) header << QByteArrayLiteral("\"\"");
  QList<QByteArray> record(header.size(), QByteArrayLiteral("\"\""));
  return header.join('^') + "\r\n" + record.join('^');
}

bool CreateTemplateMergeFile(const QString& path, const QStringList& fields, QString& error) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    error = file.errorString();
    return false;
  }
  const QByteArray bytes = DataSourceBytes(fields);
  if (file.write(bytes) != bytes.size() || !file.flush()) {
    error = file.errorString();
    return false;
  }
  return true;
}

bool CreateBlankMainDocFile(const QString& path, QString& error) {
  if (!QDir().mkpath(QFileInfo(path).path())) {
    error = QStringLiteral("Cannot create directory structure");
    return false;
  }
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    error = file.errorString();
    return false;
  }
  return true;
}

}  // namespace mergefiles
