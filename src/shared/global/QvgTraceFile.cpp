#include "src/shared/global/QvgTraceFile.h"

#include <QFile>

#include "platform/rtl/Exception.h"

namespace {

// The trace may hold what the user worked on: like the program's other data
// files it is the user's alone, whatever the process's umask.
constexpr QFileDevice::Permissions OwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// A file made here is made so; narrowing an existing one's permissions is
// left to the reset, not done again for every line.
void OpenPrivate(QFile& f, QIODevice::OpenMode mode, bool narrow) {
  if (!f.open(mode, OwnerOnly) || (narrow && !f.setPermissions(OwnerOnly)))
    throw EInOutError(f.errorString(), static_cast<int>(f.error()));
}

}  // namespace

TQvgTraceFileObserver::TQvgTraceFileObserver(const QString& fileName, bool deleteFirst) : FFileName(fileName) {
  if (deleteFirst && !FFileName.isEmpty()) QFile::remove(FFileName);
}

void TQvgTraceFileObserver::WriteLine(const QString& line) {
  if (FFileName.isEmpty()) return;
  QFile f(FFileName);
  OpenPrivate(f, QIODevice::WriteOnly | QIODevice::Append, false);
  QByteArray bytes = line.toUtf8();
  bytes += "\r\n";
  if (f.write(bytes) != bytes.size() || !f.flush()) throw EInOutError(f.errorString(), static_cast<int>(f.error()));
}

void TQvgTraceFileObserver::Reset(int mode) {
  if (FFileName.isEmpty() || mode != trmAfresh) return;
  QFile f(FFileName);
  OpenPrivate(f, QIODevice::WriteOnly | QIODevice::Truncate, true);
}
