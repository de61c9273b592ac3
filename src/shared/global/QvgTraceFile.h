#pragma once
// The trace's file output: appends each line to a local text file.
#include <QString>

#include "src/shared/global/QvgTrace.h"

class TQvgTraceFileObserver : public TQvgTraceObserver {
 public:
  TQvgTraceFileObserver(const QString& fileName, bool deleteFirst);
  // Opens, appends the line with CR LF and closes; raises EInOutError on failure.
  void WriteLine(const QString& line) override;
  // Afresh (1) truncates the file; raises EInOutError on failure.
  void Reset(int mode) override;
  const QString& FileName() const { return FFileName; }

 private:
  QString FFileName;
};
