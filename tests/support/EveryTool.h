#pragma once
// Every tool window the main window opens, registered as the program registers
// them (the Layout Builder with them: the Interface Design Tool opens it).
#include "src/tools/audit/AuditTool.h"
#include "src/tools/calendar/CalendarTool.h"
#include "src/tools/classdata/ClassData.h"
#include "src/tools/escalation/EscalationTool.h"
#include "src/tools/fact/FactDef.h"
#include "src/tools/icon/IconTool.h"
#include "src/tools/image/ImageTool.h"
#include "src/tools/interface/IdtConfigTool.h"
#include "src/tools/layoutbuilder/LayoutBuilder.h"
#include "src/tools/map/MapTool.h"
#include "src/tools/menu/QvaFrmMenu.h"
#include "src/tools/mergedef/MergeDefTool.h"
#include "src/tools/message/FrmMessage.h"
#include "src/tools/notification/NotifyTool.h"
#include "src/tools/otv/QvaFrmOtvFunction.h"
#include "src/tools/parameter/ParamTool.h"
#include "src/tools/prompt/PromptTool.h"
#include "src/tools/rules/QvaFrmBusRule.h"
#include "src/tools/rules/QvaFrmBusValidRule.h"
#include "src/tools/scripting/ScriptingTool.h"
#include "src/tools/search/SearchTool.h"
#include "src/tools/status/StatusTool.h"
#include "src/tools/trigger/QvaFrmTriggeredOp.h"
#include "src/tools/user/UserTool.h"
#include "src/tools/workflow/WorkflowTool.h"

inline void RegisterEveryTool() {
  RegisterClassTool();
  RegisterFactTool();
  RegisterInterfaceDesignTool();
  RegisterLayoutBuilderTool();
  RegisterBusRuleTool();
  RegisterValidationTool();
  RegisterTriggerTool();
  RegisterOtvFunctionTool();
  RegisterSearchTool();
  RegisterParameterTool();
  RegisterPromptTool();
  RegisterCalendarTool();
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
}
