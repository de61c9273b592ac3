#pragma once
// The merge editor started for a test on a socket of its own, its call log
// in a file; gone with the object.
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QUuid>

class EditorProcess {
 public:
  // fail: "<Call>=<error text>" items.
  explicit EditorProcess(const QString& logPath, const QStringList& fail = {})
      : Name(QStringLiteral("merge-editor-test-") + QUuid::createUuid().toString(QUuid::Id128)), FLog(logPath) {
    QStringList args{QStringLiteral("--name"), Name, QStringLiteral("--log"), logPath};
    for (const QString& f : fail) args << QStringLiteral("--fail") << f;
    FProcess.start(QCoreApplication::applicationDirPath() + QStringLiteral("/merge-editor"), args);
    // It says "ready" once it listens.
    while (FProcess.waitForReadyRead(30000))
      if (FProcess.readAllStandardOutput().contains("ready")) {
        Ready = true;
        break;
      }
  }
  ~EditorProcess() {
    FProcess.terminate();
    if (!FProcess.waitForFinished(30000)) FProcess.kill();
  }
  // The calls logged so far, one a line.
  QStringList Calls() const {
    QFile f(FLog);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
  }

  QString Name;
  bool Ready = false;

 private:
  QString FLog;
  QProcess FProcess;
};
