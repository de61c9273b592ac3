#pragma once
// The trace's window outputs: the in-process trace window with its observer,
// and the out-of-process window, which this platform does not have (its
// availability check answers false, so the in-process window is used).
#include <QPointer>
#include <QString>
#include <QWidget>

#include "src/shared/global/QvgTrace.h"

class QAction;
class QMenu;
class QTableWidget;

class TQvgfrmTraceWindow : public QWidget {
  Q_OBJECT
  RTL_STATIC_CLASS(TQvgfrmTraceWindow)
 public:
  explicit TQvgfrmTraceWindow(QWidget* parent = nullptr);  // loads its settings
  ~TQvgfrmTraceWindow() override;                          // saves them

  void AddLine(const QString& text);
  void Clear();
  // Writes the grid's lines, each with CR LF; false when the file cannot be written.
  bool SaveToFile(const QString& fileName) const;
  QStringList Lines() const;

  QTableWidget* grdOutput;
  QMenu* pmnTraceWindow;
  QAction* Clear1;
  QAction* FollowTrace1;
  QAction* DisplayLineNumber1;
  QAction* SaveToFile1;

 public slots:
  void SaveToFile1Click();

 protected:
  void closeEvent(QCloseEvent* event) override;  // hides, never frees

 private:
  TraceContext Ctx() const { return TraceContext{StaticClass(), nullptr, tcVisualComponents}; }
  void LoadSettings();
  void SaveSettings() const;
};

// Shows lines in the in-process trace window; lines written on another
// thread are handed to the main thread.
class TQvgTraceWindowObserver : public TQvgTraceObserver {
 public:
  TQvgTraceWindowObserver();
  ~TQvgTraceWindowObserver() override;  // closes and frees the window
  void WriteLine(const QString& line) override;
  void Reset(int mode) override;
  TQvgfrmTraceWindow* Window() const { return FWindow.data(); }

 private:
  QPointer<TQvgfrmTraceWindow> FWindow;
};

// The out-of-process trace window cannot exist here: the check answers false
// and the observer, should anyone build it, fails every line (the trace's
// broadcast swallows that).
bool IsComTraceWindowAvailable();

class TQvgCOMTraceWindowObserver : public TQvgTraceObserver {
 public:
  void WriteLine(const QString& line) override;
  void Reset(int) override {}
};

// Makes the trace build its window output from this module.
void InstallTraceWindows();
