#pragma once
// The main window: the program's start-up (settings, login, rights, title,
// system state, tool registry, menus, help, default category), the tool
// registry with its form managers and the access to tools, and shutdown.
#include <QPointer>
#include <QTimer>
#include <QString>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/ToolBar.h"
#include "src/app/ConfigError.h"
#include "src/app/FormManagers.h"
#include "src/app/Recompile.h"
#include "src/comm/QvcServerInfoRPCs.h"
#include "src/data/RAdminObjList.h"
#include "src/toolkit/QvaAppMain.h"
#include "src/toolkit/ToolCommands.h"
#include "src/toolkit/ToolHost.h"

class TdtmConfigMenus;
class TfrmBaseMaint;
class TfrmDependencies;
class TQvafrmSplashScreen;
class TRAdminList_Class;
class TRAdminObj_Fact;

// The text of a login result that ends the start-up; empty for the codes that show nothing.
QString LoginFailureText(int result);
// The access code of the tool of a class key; empty when it has none.
QString ToolPermissionCode(int classKey);

// The help numbers of the main window's own dialogs.
constexpr int DependencyBrowserHelp = 10095, ImportExportHelp = 10094;

class TfrmConfigLoomstead : public TQvaFrmAppMain, public IRMainWindowLink, public IRMainWindowServices {
 public:
  // Runs the whole start-up; StartFailed tells whether it ended the program.
  explicit TfrmConfigLoomstead(QObject* owner = nullptr);
  ~TfrmConfigLoomstead() override;

  // The window's place checked again, as a timer does every interval for a
  // while (checks times) after the window shows, until the user works in it.
  void CheckPlacement();
  static constexpr int PlacementCheckInterval = 250, PlacementChecks = 60;

  void InitApplication() override;
  QString FormClassName() const override { return QStringLiteral("TfrmConfigLoomstead"); }

  // ---- Tool registry and access to tools
  void CreateConfigTool(int classKey, int objKey, int tabClass);
  int CreateConfigToolExt2(int classKey, int objKey, int tabClass, const TObjKeyEvent& onCreated) override;
  TRAdminObjList* GetAdminList(int classKey) override;
  // A fact definition joins or leaves the fact-based list of its class.
  void AddNewFact(TRAdminObj_Fact* fact);
  void DeleteFact(TRAdminObj_Fact* fact);
  void GetToolPermissionCode(int classKey, QString& code) const { code = ToolPermissionCode(classKey); }
  // The colour dialog that "Custom Colour" entries run: true with the chosen colour (RGB) after OK.
  bool RunColourDialog(uint32_t& colour) override;
  int ToolLevel(int classKey) const override;
  void EnableToolButtons(bool value);
  // IRMainWindowLink
  void AddClass(TRAdminObjList* list) override;
  void RemoveClass(TRAdminObjList* list) override;
  void OnLockClass(int classKey) override;
  // IRToolHost
  QObject* ToolOwner() override { return this; }
  void PushModalForm(TfrmBaseMaint* form) override { FModalForms.push_back(form); }
  void PopModalForm() override;
  void SetActiveConfigTool(TfrmBaseMaint* tool) override;
  void ReSetActiveConfigTool(TfrmBaseMaint* tool) override;
  // Beside or below this window, cascading over the tool windows already open.
  void PlaceToolWindow(QWidget* form) override;

  // ---- Commands, routed to the topmost modal tool window or the active tool
  void ToolSelect(QObject* sender);
  void ExitApp();
  void EnableOpButtons(quint16 mask) override;
  void EnableLock(bool value);
  void ShowActiveToolCommands();
  void SetLockButton(int classKey) override;
  void SetLockButton2(bool locked) override;
  void SetActiveWindow(TForm* dialog) override;
  void ReSetActiveWindow(TForm* dialog) override;
  void SetClassToolOpen(bool value) override;
  void GetWindows(QList<QWidget*>& list) const;
  TWindowStack& WindowStack() override { return FWindowStack; }
  void Lock();
  void Commit() override;
  void Cancel();
  void UnDo();
  void New();
  void Recycle();
  void MakeObsolete();
  void Restore();
  void Cut();
  void Copy();
  void Paste();
  void Rename();
  void BringForward(QWidget* window);
  void Refresh();
  void ShowDependencies();
  void RunImportExport(bool import);
  void QvConnectionSearchReady(const TQvcAsyncSearchDetails& details);
  void QvConnectionImportExportProgress(int processed, int total, int errors, int warnings, const QString& prompt);
  void ShowTraceOptions();
  void AppHelp(quint16 command, int data, bool& callHelp);

  // ---- Commit, cancel and reload
  void DoCommit(bool overrideWarnings);
  // DoCommit's steps from the begun Tuxedo transaction on; open is cleared
  // once that transaction has been committed or aborted.
  void CommitInTransaction(const std::vector<TRAdminObjList*>& lists, bool overrideWarnings, bool begun, bool& open);
  void SuccessfulCommit();
  // A tool stopped the commit: it comes forward, and the user is told why when
  // the tool showed no message since messagesBefore.
  void RefusedCommit(TfrmBaseMaint* tool, int messagesBefore);
  void DoErrorForm(const QString& msg, bool errorMode);
  void DeAllocateErrorForm();
  TfrmConfigError* ErrorForm() const { return FErrorForm; }
  double AdminTransId() const { return FAdminTransId; }
  void btnCompileClick() { ReloadConfiguration(); }
  void ReloadConfiguration();
  bool ReCompileConfiguration();
  void QvcConnectionServerStateChange(int newState, bool cacheReload, int compileResult);
  void StateChanged(int newState);
  void EndReloadDisplay(bool value);
  void AnnotateCaption(int state);
  // The object lists of the classes, by class key (the class list itself not among them).
  std::vector<TRAdminObjList*> ClassAdminLists() const;
  // The lists holding this session's locks, the class list first, then by class key.
  std::vector<TRAdminObjList*> LockedLists() const;
  // The caption names the tools whose changes wait for Save, also after their windows closed; Cancel
  // follows the locks.
  void ShowPendingChanges();
  // The tools holding locks, by the tool that locked each class; with changedOnly only those whose lists
  // hold a change Save would send (a lock alone changes nothing).
  QStringList PendingTools(bool changedOnly = false);
  QString PendingChangesText() const { return FPendingText; }
  void CompileNotificationDialog();
  void ShowAllForms(bool mainVisible, bool toolsVisible);
  Tfrmrecompile* RecompileDialog() const { return FRecompile; }
  bool OwnReload() const { return FOwnReload; }

  // ---- Start-up pieces
  void CheckForOutstandingChanges(QObject* sender, bool& noChanges);
  void SupplyTestLogin(TQvcConnection* sender, TQvcLoginDetails& details, bool& cancelLogin);
  void PopulateCategories(TComboBox* combo);
  void DefaultCategorySelect();
  int GetSystemState();
  // Object keys by class key whose categories were confirmed in the Categories
  // Maintenance dialog since the last commit or cancel.
  std::map<int, std::set<int>>& CategoryEdits() override { return FCategoryEdits; }
  QString DefaultCategoryText() const override;

  bool StartFailed() const { return FStartFailed; }
  bool Initialised() const { return FInitialised; }
  const std::vector<std::unique_ptr<TRFormManager>>& FormManagers() const { return FFormManagers; }
  int ListCount() const { return static_cast<int>(FLists.size()) + (FClassList ? 1 : 0); }
  TRAdminList_Class* ClassList() const { return FClassList.get(); }
  TdtmConfigMenus* Menus() const { return FMenus; }
  TfrmBaseMaint* ActiveConfigTool() const { return FActiveConfigTool; }
  const std::vector<TfrmBaseMaint*>& ModalForms() const { return FModalForms; }
  bool NoOnTop() const { return FNoOnTop; }
  const QString& HelpTopic() const { return FHelpTopic; }

  TToolBar* pnlToolsToolBar;
  TToolBar* pnlControlToolBar;
  TPanel* pnlDefaultCategory;
  TLabel* lblDefaultCategory;
  TComboBox* cbxDefaultCategory;
  TSpeedButton *btnClass, *btnFact, *btnBusinessRule, *btnCrossVal, *btnTrigger, *btnOTVFunction, *btnMessages,
      *btnConfig, *btnMenu, *btnIcon, *btnImage, *btnPrompt, *btnImportExport, *btnWork, *btnEscalation,
      *btnTemplate, *btnNotification, *btnStatus, *btnCalendar, *btnScript, *btnComplexSearch, *btnParameter,
      *btnAudit, *btnUserPerm;
  TSpeedButton *btnLock, *btnCommit, *btnCancel, *btnUndo, *btnNew, *btnRecycle, *btnCut, *btnCopy, *btnPaste,
      *btnRename, *btnRefresh, *btnShowDependents, *btnCompile, *btnExit;

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  // The size the bars ask for, within the screen, and the place at its top.
  void FitToScreen();
  // Until the user works in the window: back at its place, whole on the
  // screen, whenever it was moved or sized so that it is not.
  void KeepOnScreen();
  void FormCreate();
  bool StartUp();  // false: the start-up ended the program
  void FailStart();
  void ReadClientDetails();
  void SetToolButtonTags();
  void SetOpButtonTags();
  void InitialiseConfigClass();
  void SplashStage(const QString& text, bool step = true);
  void FreeSplash();
  TRFormManager* AddManager(std::unique_ptr<TRFormManager> manager);
  TRAdminObjList* AddList(int classKey, TRFormManager* manager, bool factBased = false);
  TRFormManager* ManagerOf(int classKey);
  void SetUpDefaultCategory();
  QString ProfileDefaultCategories();
  void FormCloseQuery(bool& canClose);
  void FormClose();
  void FormDestroy();
  void MainWindowActivated();

  void UpdateCaption();
  int FCaptionState = 0;
  QString FPendingText;
  std::map<int, QString> FChangesBy;  // class key -> the tool that locked it
  QPointer<TfrmBaseMaint> FClassToolForm;
  bool FInitialised = false;
  std::unique_ptr<TRAdminList_Class> FClassList;
  TfrmBaseMaint* FActiveConfigTool = nullptr;
  std::vector<std::unique_ptr<TRFormManager>> FFormManagers;
  std::vector<TfrmBaseMaint*> FModalForms;
  std::unique_ptr<TQvgLSConfigReader> FConfigReader;
  QString FIniFileName;
  bool FNoOnTop = false;
  TQvafrmSplashScreen* FSplashScreen = nullptr;
  bool FShowSplash = true;
  QString FHelpTopic;
  QString FHelpFile;
  bool FStartFailed = false;
  bool FOwnReload = false;
  bool FClassToolOpen = false;
  QString FClientVersion;
  // The fixed and fact-based lists, in creation order (the class list owns its records).
  std::vector<std::unique_ptr<TRAdminObjList>> FLists;
  TRFormManager* FClassManager = nullptr;
  TdtmConfigMenus* FMenus = nullptr;
  TfrmDependencies* FDependencies = nullptr;
  bool FProfileCategoriesRead = false;
  QString FProfileCategories;
  bool FDestroying = false;
  bool FFramed = false;  // placed again once framed
  bool FUserPlaced = false;  // the user worked in the window: it stays where it is put
  int FScreenCorrections = 0;
  QTimer* FPlacementTimer = nullptr;
  int FPlacementChecks = 0;
  // A placeholder tool disabled the object commands; the next real tool sets them again.
  bool FPlaceholderCommands = false;
  TForm* FActiveWindow = nullptr;
  TWindowStack FWindowStack;
  std::map<int, std::set<int>> FCategoryEdits;
  double FAdminTransId = 0;
  QPointer<TfrmConfigError> FErrorForm;
  QPointer<Tfrmrecompile> FRecompile;
};

// The main window and the dependency browser while they exist.
TfrmConfigLoomstead* ConfigLoomstead();
TfrmDependencies* DependencyBrowser();
