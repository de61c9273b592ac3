// The program's main routine.
#include <QApplication>
#include <memory>

#include "platform/rtl/Exception.h"
#include "platform/vcl/Dialogs.h"
#include "src/shared/appforms/QvaMsgHandler.h"

#include "src/shared/global/QvgGlobals.h"
#include "src/shared/global/QvgTrace.h"
#include "src/shared/global/QvgTraceWindow.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Configuration Loomstead"));
  std::unique_ptr<TQvaMsgHandler> msgHandler;
  try {
    msgHandler = std::make_unique<TQvaMsgHandler>();
  } catch (const Exception& e) {
    // Without its message catalogue the program cannot explain anything else.
    MessageDlg(e.Message(), mtError, {mbOK}, 0);
    return 1;
  }
  // The trace reads its switch under this value name; it must be set before
  // the trace is first used.
  TraceSwitchValueName = QStringLiteral("Trace Active - KLS");
  InstallTraceWindows();
  QvgTrace();
  FreeQvgTrace();  // saves the trace settings
  return 0;
}
