#pragma once
// Where tests save window pictures: build/screenshots beside the test
// programs' folder (build/bin), never in the sources.
#include <QCoreApplication>
#include <QDir>
#include <QString>

inline QString ScreenshotPath(const QString& name) {
  QDir dir(QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots"));
  dir.mkpath(QStringLiteral("."));
  return dir.filePath(name);
}
