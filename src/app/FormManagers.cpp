#include "src/app/FormManagers.h"

#include "src/toolkit/BaseMaint.h"

RTL_CLASS_IMPL(TRToolFormManager, TRFormManager)

// ---- Windows of the tools

TfrmBaseMaint* TRToolFormManager::MakeWindow(int classKey, int tabClass, int& objKey, int mode, int help) {
  if (!Info.Caption) return nullptr;
  TfrmBaseMaint* form;
  if (const TToolWindowFactory* factory = FindToolWindow(Info.ToolKey))
    form = (*factory)(FHost->ToolOwner(), classKey, tabClass, objKey, mode);
  else
    form = new TfrmToolPlaceholder(FHost->ToolOwner(), QString::fromLatin1(Info.Caption), help);
  if (form && form->objectName().isEmpty()) form->setObjectName(QLatin1String(Info.Name));
  if (form) form->HelpContext = help;
  return form;
}

void TRToolFormManager::CreateToolForm(int classKey, int objKey, int tabClass) {
  Form = MakeWindow(classKey, Info.ToolTabClass ? tabClass : 0, objKey, 0, Info.Help);
}

void TRToolFormManager::CreateModalForm(int classKey, int& objKey, int tabClass) {
  if (!Info.HasModal) return;
  // The last modal window goes when the next one is made.
  if (ModalForm && ModalForm != Form) delete ModalForm;
  ModalForm = MakeWindow(classKey, Info.ModalTabClass ? tabClass : 0, objKey, 1, Info.ModalHelp);
  if (ModalForm) ModalForm->FManager = this;
}

void TRFM_LayoutBuilder::CreateToolForm(int classKey, int objKey, int) {
  CreateModalForm(classKey, objKey, 0);
  Form = ModalForm;
}

// Key, window name, caption, help of the tool window and of the modal window, tab class
// passed to the tool window, to the modal window, modal window exists.
#define TOOL(Manager, ...)                             \
  const TToolInfo& Manager::Tool() {                   \
    static const TToolInfo info{__VA_ARGS__};          \
    return info;                                       \
  }
TOOL(TRFM_Class, 1, "frmClassData", "Class and Data Tool", 10004, 10004, false, false, true)
TOOL(TRFM_Fact, 2, "frmFactDef", "Fact Tool", 10005, 10005, false, true, true)
TOOL(TRFM_Config, 3, "frmConfig", "Interface Design Tool", 10003, 10003, false, false, true)
TOOL(TRFM_LayoutBuilder, 158, "frmLayoutBuilder", "", 10062, 10062, false, true, true)
TOOL(TRFM_Search, 7, "frmSearch", "Search Tool", 10010, 10010, false, true, true)
TOOL(TRFM_Param, 8, "frmParam", "Parameter Tool", 10008, 10008, false, false, true)
TOOL(TRFM_Template, 10, "frmMergDef", "Merge Definition Tool", 10020, 10020, false, false, true)
TOOL(TRFM_Escalation, 65, "frmEscalation", "Escalation Tool", 10019, 10019, false, false, true)
TOOL(TRFM_Calendar, 9, "frmCalendar", "Calendar Tool", 10002, 10002, false, false, true)
TOOL(TRFM_CrossVal, 22, "frmBusValidRule", "Validation Tool", 10014, 10014, true, false, true)
TOOL(TRFM_BusinessRule, 21, "frmBusRule", "Business Rule Tool", 10023, 10023, false, false, true)
TOOL(TRFM_Thesaurus, 23, "", nullptr, 0, 0, false, false, false)
TOOL(TRFM_ImpExp, 24, "frmMapMaint", "Import/Export Map Tool", 10006, 10006, false, false, true)
TOOL(TRFM_Triggers, 25, "frmTriggeredOp", "Trigger Tool", 10021, 10021, false, false, true)
TOOL(TRFM_ActionHier, 28, "frmWorkflow", "Workflow Tool", 10001, 10001, false, false, true)
TOOL(TRFM_FactState, 29, "frmFactState", "Status Tool", 10012, 10012, true, false, true)
TOOL(TRFM_ExtServ, 30, "", nullptr, 0, 0, false, false, false)
TOOL(TRFM_Prompt, 31, "frmPrompt", "User Prompt Tool", 10017, 10017, false, false, true)
TOOL(TRFM_Scripting, 66, "frmScripting", "Scripting Tool", 10009, 10009, false, false, true)
TOOL(TRFM_UserPermissions, 56, "frmUserSecurity", "User Tool", 10011, 10011, false, false, true)
TOOL(TRFM_Icon, 70, "FrmIcon", "Icon Tool", 10015, 10015, false, false, true)
TOOL(TRFM_Image, 69, "QvaFrmImage", "Image Tool", 10016, 10016, false, false, false)
TOOL(TRFM_Notification, 149, "frmNotify", "Notification Tool", 10018, 10018, false, false, true)
TOOL(TRFM_Menu, 153, "frmMenu", "Menu Tool", 10022, 10022, false, false, false)
TOOL(TRFM_OTVFunction, 164, "frmOTVFunction", "OTV Function Tool", 10024, 10024, false, false, false)
TOOL(TRFM_Message, 50, "frmMessage", "Message Tool", 10025, 10025, false, false, false)
TOOL(TRFM_Audit, 171, "frmAudit", "Auditing Tool", 10090, 10088, false, false, true)
#undef TOOL
