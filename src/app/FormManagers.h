#pragma once
// The main window's form managers: one per tool, each making its tool's
// windows from the tool registry (a placeholder while a tool has none).
#include "src/toolkit/FormManager.h"

// How a manager makes its tool's windows.
struct TToolInfo {
  int ToolKey;          // the registry key of the tool's window (the Tag of its button)
  const char* Name;     // the window's name, under which its bounds are stored
  const char* Caption;  // null: the manager makes no window
  int Help, ModalHelp;
  bool ToolTabClass, ModalTabClass;  // the constructor gets the tab class
  bool HasModal;
};

class TRToolFormManager : public TRFormManager {
  RTL_CLASS(TRToolFormManager)
 public:
  TRToolFormManager(IRToolHost* host, const TToolInfo& info) : TRFormManager(host), Info(info) {}
  void CreateToolForm(int classKey, int objKey, int tabClass) override;
  void CreateModalForm(int classKey, int& objKey, int tabClass) override;
  const TToolInfo& Info;

 protected:
  TfrmBaseMaint* MakeWindow(int classKey, int tabClass, int& objKey, int mode, int help);
};

#define LOOMSTEAD_FORM_MANAGER(Name)                                   \
  class Name : public TRToolFormManager {                              \
    RTL_CLASS_INLINE(Name, TRToolFormManager)                          \
   public:                                                             \
    explicit Name(IRToolHost* host) : TRToolFormManager(host, Tool()) {} \
    static const TToolInfo& Tool();                                    \
  };

LOOMSTEAD_FORM_MANAGER(TRFM_Class)
LOOMSTEAD_FORM_MANAGER(TRFM_Fact)
LOOMSTEAD_FORM_MANAGER(TRFM_Config)
LOOMSTEAD_FORM_MANAGER(TRFM_Search)
LOOMSTEAD_FORM_MANAGER(TRFM_Param)
LOOMSTEAD_FORM_MANAGER(TRFM_Template)
LOOMSTEAD_FORM_MANAGER(TRFM_Escalation)
LOOMSTEAD_FORM_MANAGER(TRFM_Calendar)
LOOMSTEAD_FORM_MANAGER(TRFM_CrossVal)
LOOMSTEAD_FORM_MANAGER(TRFM_BusinessRule)
LOOMSTEAD_FORM_MANAGER(TRFM_Thesaurus)
LOOMSTEAD_FORM_MANAGER(TRFM_ImpExp)
LOOMSTEAD_FORM_MANAGER(TRFM_Triggers)
LOOMSTEAD_FORM_MANAGER(TRFM_ActionHier)
LOOMSTEAD_FORM_MANAGER(TRFM_FactState)
LOOMSTEAD_FORM_MANAGER(TRFM_ExtServ)
LOOMSTEAD_FORM_MANAGER(TRFM_Prompt)
LOOMSTEAD_FORM_MANAGER(TRFM_Scripting)
LOOMSTEAD_FORM_MANAGER(TRFM_UserPermissions)
LOOMSTEAD_FORM_MANAGER(TRFM_Icon)
LOOMSTEAD_FORM_MANAGER(TRFM_Image)
LOOMSTEAD_FORM_MANAGER(TRFM_Notification)
LOOMSTEAD_FORM_MANAGER(TRFM_Menu)
LOOMSTEAD_FORM_MANAGER(TRFM_OTVFunction)
LOOMSTEAD_FORM_MANAGER(TRFM_Message)
LOOMSTEAD_FORM_MANAGER(TRFM_Audit)

// The layout builder's tool window is its modal window.
class TRFM_LayoutBuilder : public TRToolFormManager {
  RTL_CLASS_INLINE(TRFM_LayoutBuilder, TRToolFormManager)
 public:
  explicit TRFM_LayoutBuilder(IRToolHost* host) : TRToolFormManager(host, Tool()) {}
  static const TToolInfo& Tool();
  void CreateToolForm(int classKey, int objKey, int tabClass) override;
};
