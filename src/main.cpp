// The program's main routine.
#include <QTimer>
#include <memory>

#include "platform/rtl/Exception.h"
#include "platform/rtl/FatalSignal.h"
#include "platform/vcl/Dialogs.h"
#include "src/app/ConfigLoomstead.h"
#include "src/app/IconsModule.h"
#include "src/app/StartupReport.h"
#include "src/comm/QvcConnection.h"
#include "src/data/RBuiltInKinds.h"
#include "src/data/RConfigKinds.h"
#include "src/shared/appforms/QvaMsgHandler.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/shared/global/QvgTrace.h"
#include "src/shared/global/QvgTraceWindow.h"
#include "src/toolkit/BaseMaint.h"
#include "src/toolkit/QvaAppMain.h"
#include "src/tools/classdata/ClassData.h"
#include "src/tools/fact/FactDef.h"
#include "src/tools/interface/IdtConfigTool.h"
#include "src/tools/layoutbuilder/LayoutBuilder.h"
#include "src/tools/menu/QvaFrmMenu.h"
#include "src/tools/otv/QvaFrmOtvFunction.h"
#include "src/tools/rules/QvaFrmBusRule.h"
#include "src/tools/rules/QvaFrmBusValidRule.h"
#include "src/tools/scripting/ScriptingTool.h"
#include "src/tools/search/SearchTool.h"
#include "src/tools/trigger/QvaFrmTriggeredOp.h"
#include "src/tools/calendar/CalendarTool.h"
#include "src/tools/parameter/ParamTool.h"
#include "src/tools/prompt/PromptTool.h"
#include "src/tools/message/FrmMessage.h"
#include "src/tools/notification/NotifyTool.h"
#include "src/tools/workflow/WorkflowTool.h"
#include "src/tools/icon/IconTool.h"
#include "src/tools/image/ImageTool.h"
#include "src/tools/status/StatusTool.h"
#include "src/tools/mergedef/MergeDefTool.h"
#include "src/tools/map/MapTool.h"
#include "src/tools/audit/AuditTool.h"
#include "src/tools/user/UserTool.h"
#include "src/tools/escalation/EscalationTool.h"
#include "src/app/ImportExport.h"

int main(int argc, char* argv[]) {
  fatalsignal::Install("loomstead");
  TQvaApplication app(argc, argv);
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
  struct TraceEnd {
    ~TraceEnd() { FreeQvgTrace(); }  // saves the trace settings
  } traceEnd;
  if (!TQvcConnection::CheckTuxedoInstallation()) return 1;
  QGuiApplication::setApplicationDisplayName(QStringLiteral("Configuration Loomstead"));
  RegisterClassFactKinds();
  RegisterConfigKinds();
  RegisterFactTool();
  RegisterBusRuleTool();
  RegisterTriggerTool();
  RegisterSearchTool();
  RegisterClassTool();
  RegisterInterfaceDesignTool();
  RegisterLayoutBuilderTool();  // Edit Layout opens it
  RegisterValidationTool();
  RegisterOtvFunctionTool();
  RegisterCalendarTool();
  RegisterParameterTool();
  RegisterPromptTool();
  RegisterMessageTool();
  RegisterMenuTool();
  RegisterScriptingTool();
  RegisterNotificationTool();
  RegisterWorkflowTool();
  RegisterIconTool();
  RegisterImageTool();
  RegisterStatusTool();
  RegisterMergeDefinitionTool();
  RegisterMapTool();
  RegisterAuditTool();
  RegisterUserTool();
  RegisterEscalationTool();
  TfrmImportExport::Install();

  auto icons = std::make_unique<TdtmIcons>();
  auto main = std::make_unique<TfrmConfigLoomstead>();
  const QString report = StartupReportFile();
  if (main->StartFailed()) {
    if (!report.isEmpty()) WriteStartupReport(main.get(), report);
    return 1;
  }
  main->show();
  if (!report.isEmpty()) QTimer::singleShot(0, main.get(), [&] { WriteStartupReport(main.get(), report); });
  if (ApplicationTerminated()) return 0;
  const int result = app.exec();
  main.reset();
  return result;
}
