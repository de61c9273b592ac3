#include "src/shared/global/QvgTraceFile.h"

#include <QFile>

#include "platform/rtl/Exception.h"

TQvgTraceFileObserver::TQvgTraceFileObserver(const QString& fileName, bool deleteFirst) : FFileName(fileName) {
  if (deleteFirst && !FFileName.isEmpty()) QFile::remove(FFileName);
}

void TQvgTraceFileObserver::WriteLine(const QString& line) {
  if (FFileName.isEmpty()) return;
  QFile f(FFileName);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
    throw EInOutError(f.errorString(), static_cast<int>(f.error()));
  QByteArray bytes = line.toUtf8();
  bytes += "\r\n";
  if (f.write(bytes) != bytes.size() || !f.flush()) throw EInOutError(f.errorString(), static_cast<int>(f.error()));
}

void TQvgTraceFileObserver::Reset(int mode) {
  if (FFileName.isEmpty() || mode != trmAfresh) return;
  QFile f(FFileName);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
    throw EInOutError(f.errorString(), static_cast<int>(f.error()));
}
