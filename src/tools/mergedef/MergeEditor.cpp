#include "src/tools/mergedef/MergeEditor.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "src/shared/global/QvgException.h"

namespace mergeeditor {

namespace {

// How long one call may take before the link counts as broken.
constexpr int CallTimeoutMs = 30000;

[[noreturn]] void LinkFailed(const QString& why) {
  throw EQvgException(QStringLiteral("The merge editor could not be used: %1").arg(why), 0);
}

QJsonValue ArgValue(const TArg& a) {
  const QJsonValue value = a.Value.typeId() == QMetaType::Int ? QJsonValue(a.Value.toInt()) : QJsonValue(a.Value.toString());
  if (a.Name.isEmpty()) return value;
  return QJsonObject{{QStringLiteral("name"), a.Name}, {QStringLiteral("value"), value}};
}

}  // namespace

QString SocketName() {
  const QString name = qEnvironmentVariable("LOOMSTEAD_MERGE_EDITOR");
  return name.isEmpty() ? QStringLiteral("loomstead-merge-editor") : name;
}

TEditorLink::TEditorLink(const QString& socketName) {
  FSocket.connectToServer(socketName);
  if (!FSocket.waitForConnected(CallTimeoutMs)) LinkFailed(FSocket.errorString());
}

void TEditorLink::Call(const QString& method, const QList<TArg>& args) {
  QJsonArray list;
  for (const TArg& a : args) list.append(ArgValue(a));
  const QByteArray line =
      QJsonDocument(QJsonObject{{QStringLiteral("call"), method}, {QStringLiteral("args"), list}})
          .toJson(QJsonDocument::Compact) +
      '\n';
  if (FSocket.write(line) != line.size() || !FSocket.waitForBytesWritten(CallTimeoutMs))
    LinkFailed(FSocket.errorString());
  while (!FSocket.canReadLine())
    if (!FSocket.waitForReadyRead(CallTimeoutMs)) LinkFailed(FSocket.errorString());
  const QJsonObject answer = QJsonDocument::fromJson(FSocket.readLine()).object();
  if (answer.contains(QStringLiteral("error"))) throw EEditorReported(answer.value(QStringLiteral("error")).toString());
  if (!answer.value(QStringLiteral("ok")).toBool()) LinkFailed(QStringLiteral("an unreadable answer to %1").arg(method));
}

bool RunSequence(TEditorLink& link, const mergefiles::TMergePaths& paths) {
  auto text = [](const QString& s) { return TArg{s, {}}; };
  if (!QFileInfo::exists(paths.MainDoc)) {
    if (QFileInfo::exists(paths.Template)) {
      link.Call(QStringLiteral("AppShow"));
      link.Call(QStringLiteral("FileNew"), {TArg{paths.Template, QStringLiteral("Template")}});
      link.Call(QStringLiteral("FileSaveAs"), {text(paths.MainDoc)});
      link.Call(QStringLiteral("FileClose"), {TArg{2, {}}});
    } else if (QFileInfo::exists(paths.BlankDoc)) {
      link.Call(QStringLiteral("FileOpen"), {text(paths.BlankDoc)});
      link.Call(QStringLiteral("FileSaveAs"), {text(paths.MainDoc)});
    }
  }
  if (!QFileInfo::exists(paths.MainDoc) || !QFileInfo::exists(paths.DataSource)) return false;
  link.Call(QStringLiteral("FileOpen"), {text(paths.MainDoc)});
  link.Call(QStringLiteral("MailMergeMainDocumentType"), {TArg{0, {}}});
  link.Call(QStringLiteral("MailMergeOpenDataSource"), {text(paths.DataSource)});
  link.Call(QStringLiteral("AppShow"));
  link.Call(QStringLiteral("AppMaximize"));
  return true;
}

}  // namespace mergeeditor
