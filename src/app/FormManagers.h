#pragma once
// Form managers: one per tool. A manager owns at most one modeless window of
// its tool and makes modal picker windows of it on demand.
#include <QPointer>
#include <functional>
#include <vector>

#include "platform/rtl/RtlClass.h"

class QObject;
class QWidget;
class TfrmBaseMaint;
class TRAdminObjList;

// What a manager needs of the main window.
class IRToolHost {
 public:
  virtual ~IRToolHost() = default;
  virtual QObject* ToolOwner() = 0;
  virtual void PushModalForm(TfrmBaseMaint* form) = 0;
  virtual void PopModalForm() = 0;
  virtual void SetActiveConfigTool(TfrmBaseMaint* form) = 0;
  virtual void ReSetActiveConfigTool(TfrmBaseMaint* form) = 0;
  // Places a tool window that has no stored bounds.
  virtual void PlaceToolWindow(QWidget* form) = 0;
};

class TRFormManager : public TObject {
  RTL_CLASS(TRFormManager)
 public:
  using TObjKeyEvent = std::function<void(int objKey)>;

  explicit TRFormManager(IRToolHost* host) : FHost(host) {}
  ~TRFormManager() override;  // frees the modeless window
  TRFormManager(const TRFormManager&) = delete;
  TRFormManager& operator=(const TRFormManager&) = delete;

  virtual void FormClosed(TfrmBaseMaint* form);
  virtual void CreateToolForm(int classKey, int objKey, int tabClass) = 0;
  virtual void CreateModalForm(int classKey, int& objKey, int tabClass) = 0;

  void ShowToolForm(int classKey, int objKey, int tabClass, bool readOnly);
  // The chosen object key, 0 when none.
  int ShowModalToolForm(int classKey, int objKey, int tabClass, const TObjKeyEvent& onCreated, bool readOnly);
  void AddList(TRAdminObjList* list) { Lists.push_back(list); }
  void RemoveList(TRAdminObjList* list);
  TfrmBaseMaint* GetForm() const { return Form; }

  bool CanCommitForm();
  bool ValidateForm();
  void NotifyBeforeCancel();
  void NotifyCancelComplete();
  void NotifyCommitComplete();
  void FreeForm();

  // A window of this manager is being destroyed.
  void WindowGone(TfrmBaseMaint* form);

  TfrmBaseMaint* Form = nullptr;
  TfrmBaseMaint* ModalForm = nullptr;
  std::vector<TRAdminObjList*> Lists;

 protected:
  IRToolHost* FHost;
};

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

// Bounds of a tool window under "Configuration Loomstead\<window name>"; restoring
// answers whether there were any.
void SaveToolFormBounds(QWidget* form);
bool RestoreToolFormBounds(QWidget* form);
