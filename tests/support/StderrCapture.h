#pragma once
// Standard error of the test process goes to a file while this lives; Text()
// answers what was written so far.
#include <unistd.h>

#include <QFile>
#include <QTemporaryFile>
#include <cstdio>

class StderrCapture {
 public:
  StderrCapture() {
    FFile.open();
    std::fflush(stderr);
    FSaved = ::dup(STDERR_FILENO);
    ::dup2(FFile.handle(), STDERR_FILENO);
  }
  ~StderrCapture() {
    std::fflush(stderr);
    ::dup2(FSaved, STDERR_FILENO);
    ::close(FSaved);
  }
  StderrCapture(const StderrCapture&) = delete;
  StderrCapture& operator=(const StderrCapture&) = delete;

  QString Text() {
    std::fflush(stderr);
    QFile f(FFile.fileName());
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }

 private:
  QTemporaryFile FFile;
  int FSaved = -1;
};
