// The program's main routine.
#include <QApplication>

#include "src/shared/global/QvgGlobals.h"
#include "src/shared/global/QvgTrace.h"
#include "src/shared/global/QvgTraceWindow.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  // The trace reads its switch under this value name; it must be set before
  // the trace is first used.
  TraceSwitchValueName = QStringLiteral("Trace Active - KLS");
  InstallTraceWindows();
  QvgTrace();
  QApplication::setApplicationName(QStringLiteral("Configuration Loomstead"));
  FreeQvgTrace();  // saves the trace settings
  return 0;
}
