// Routing of the main window's commands to the tool windows, the operation
// buttons, the Lock button and the window list.
#include <QApplication>
#include <QLocale>
#include <QMenu>
#include <QPointer>
#include <QStatusBar>
#include <set>

#include "src/app/ConfigLoomstead.h"
#include "src/app/ConfigMenus.h"
#include "src/app/ImportExportProgress.h"
#include "src/app/QvaWebPage.h"
#include "src/app/depbrowser/Dependencies.h"
#include "src/data/RDataMan.h"
#include "src/data/kinds/RAdminListClass.h"
#include "src/data/kinds/RAdminObjClass.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/shared/global/QvgMsgFunctions.h"
#include "src/shared/global/QvgTraceControl.h"
#include "src/toolkit/BaseMaint.h"
#include "src/toolkit/Maint.h"

std::function<void(QWidget*, int)> ImportExportDialog;

namespace {
// The command side of the active tool, or null.
IRToolCommands* Active(TfrmBaseMaint* tool) { return tool ? ToolCommands(tool) : nullptr; }
}  // namespace

void TfrmConfigLoomstead::ToolSelect(QObject* sender) {
  // A button carries its Tag; a menu item its "Tag" property.
  const int tag = vcl::TagOf(sender) ? vcl::TagOf(sender) : (sender ? sender->property("Tag").toInt() : 0);
  CreateConfigTool(tag, 0, 0);
  if (tag == 1) SetClassToolOpen(true);
}

void TfrmConfigLoomstead::ExitApp() { Close(); }

void TfrmConfigLoomstead::SetActiveConfigTool(TfrmBaseMaint* tool) {
  FActiveConfigTool = tool;
  ShowPendingChanges();
  FActiveWindow = nullptr;
  // A placeholder has no object to lock, create or show the dependencies of;
  // the next real tool to become active sets those commands again.
  const bool placeholder = tool && tool->IsPlaceholder();
  SetButtonEnabled(btnShowDependents, !placeholder);
  if (FMenus) FMenus->SetDependenciesMenuItem(!placeholder);
  if (placeholder) {
    FPlaceholderCommands = true;
    EnableOpButtons(obExit | obRefresh);
    EnableLock(false);
    return;
  }
  if (tool && FPlaceholderCommands) {
    FPlaceholderCommands = false;
    EnableLock(true);
  }
  ShowActiveToolCommands();
}

void TfrmConfigLoomstead::ReSetActiveConfigTool(TfrmBaseMaint* tool) {
  if (FActiveConfigTool != tool) return;
  FActiveConfigTool = nullptr;
  if (!FDestroying) ShowActiveToolCommands();
}

// The buttons and menu items show what the active tool offers now, whichever
// tool set them last; with none active only Exit and Refresh act, and Lock
// has nothing to lock.
void TfrmConfigLoomstead::ShowActiveToolCommands() {
  if (FActiveConfigTool) {
    FActiveConfigTool->UpdateOpButtons();
  } else {
    EnableOpButtons(obExit | obRefresh);
    EnableLock(false);
  }
}

void TfrmConfigLoomstead::SetActiveWindow(TForm* dialog) { FActiveWindow = dialog; }

void TfrmConfigLoomstead::ReSetActiveWindow(TForm* dialog) {
  if (FActiveWindow == dialog) FActiveWindow = nullptr;
}

void TfrmConfigLoomstead::SetClassToolOpen(bool value) {
  FClassToolOpen = value;
  FClassToolForm = value ? FActiveConfigTool : nullptr;
}

void TfrmConfigLoomstead::PopModalForm() {
  if (!FModalForms.empty()) FModalForms.pop_back();
  if (FDestroying) return;
  // The window below the closed picker offers its commands again at once, and the title and Cancel show
  // what is pending now (the picker may have given back its lock), not at the next click in a tool.
  if (!FModalForms.empty())
    FModalForms.back()->UpdateOpButtons();
  else
    ShowActiveToolCommands();
  ShowPendingChanges();
}

void TfrmConfigLoomstead::EnableOpButtons(quint16 mask) {
  // While a modal window is open only Cut, Copy and Paste stay possible.
  if (!FModalForms.empty()) mask &= 28;
  const std::pair<TSpeedButton*, quint16> bits[] = {{btnNew, 2},     {btnCut, 4},     {btnCopy, 8},
                                                    {btnPaste, 16},  {btnRecycle, 32}, {btnUndo, 64},
                                                    {btnRename, 128}, {btnExit, 256}, {btnRefresh, 512}};
  for (const auto& [button, bit] : bits) SetButtonEnabled(button, (mask & bit) != 0);
  if (FMenus) FMenus->SetOpMenuItems(mask);
  IRToolCommands* target = FModalForms.empty() ? Active(FActiveConfigTool) : ToolCommands(FModalForms.back());
  if (target) target->EnablePopup(mask);
  // A tool shows its commands anew after each change it makes: a lock it took without the Lock button
  // (a row typed into, say) is a pending change from then on.
  ShowPendingChanges();
}

void TfrmConfigLoomstead::EnableLock(bool value) {
  if (value && FActiveConfigTool && !FActiveConfigTool->CanLock()) value = false;
  SetButtonEnabled(btnLock, value);
  if (FMenus) FMenus->SetLockMenuItem(value);
}

void TfrmConfigLoomstead::SetLockButton(int classKey) {
  EnableLock(true);
  const TRAdminObjList* list = classKey == 1 ? FClassList.get() : nullptr;
  if (classKey != 1 && FClassList)
    if (TRAdminObj_Class* record = FClassList->FindClass(classKey)) list = record->AdminList;
  if (list && list->ClassLocked()) EnableLock(false);
}

void TfrmConfigLoomstead::SetLockButton2(bool locked) { EnableLock(!locked); }

void TfrmConfigLoomstead::OnLockClass(int classKey) {
  IRToolCommands* target = FModalForms.empty() ? Active(FActiveConfigTool) : ToolCommands(FModalForms.back());
  if (target) target->ClassLocked(classKey);
}

void TfrmConfigLoomstead::Lock() {
  if (!FActiveConfigTool) return;
  if (FActiveConfigTool->CanLock()) {
    std::set<int> before;
    for (const TRAdminObjList* list : LockedLists()) before.insert(list->ClassKey());
    const QString toolName = FActiveConfigTool->windowTitle().section(QStringLiteral(" - "), 0, 0);
    QPointer<TfrmBaseMaint> form = FActiveConfigTool;
    if (IRToolCommands* tool = Active(FActiveConfigTool)) tool->LockRequested();
    BringForward(form);
    bool locked = false;
    for (const TRAdminObjList* list : LockedLists())
      if (!before.count(list->ClassKey())) {
        FChangesBy[list->ClassKey()] = toolName;
        locked = true;
      }
    // The advice a key typed without the lock left on the tool's status line is done with.
    if (locked && form)
      for (QStatusBar* status : form->findChildren<QStatusBar*>())
        if (status->currentMessage() == LockToEditText) status->clearMessage();
    ShowPendingChanges();
  } else {
    qvMessageDlg(41768, mtError, {mbOK}, nullptr, true);
  }
}

void TfrmConfigLoomstead::UnDo() {
  IRToolCommands* tool = Active(FActiveConfigTool);
  if (!tool) return;
  if (qvMessageDlgText(UndoQuestion(tool), mtConfirmation, {mbYes, mbNo}, 0, nullptr) == mrYes) tool->Undo();
  BringForward(FActiveConfigTool);
}

void TfrmConfigLoomstead::New() {
  if (IRToolCommands* tool = Active(FActiveConfigTool)) tool->New();
  BringForward(FActiveConfigTool);
}
void TfrmConfigLoomstead::Recycle() {
  if (IRToolCommands* tool = Active(FActiveConfigTool)) tool->ControlRecycling();
  BringForward(FActiveConfigTool);
}
void TfrmConfigLoomstead::MakeObsolete() {
  if (IRToolCommands* tool = Active(FActiveConfigTool)) tool->MakeObsolete();
  BringForward(FActiveConfigTool);
}
void TfrmConfigLoomstead::Restore() {
  if (IRToolCommands* tool = Active(FActiveConfigTool)) tool->Restore();
  BringForward(FActiveConfigTool);
}
void TfrmConfigLoomstead::Rename() {
  if (IRToolCommands* tool = Active(FActiveConfigTool)) tool->Rename();
  BringForward(FActiveConfigTool);
}

// Cut, Copy and Paste go to an open frame dialog before the active tool.
void TfrmConfigLoomstead::Cut() {
  if (IRToolCommands* target = FActiveWindow ? ToolCommands(FActiveWindow) : Active(FActiveConfigTool)) target->Cut();
  BringForward(FActiveWindow ? FActiveWindow : FActiveConfigTool);
}
void TfrmConfigLoomstead::Copy() {
  if (IRToolCommands* target = FActiveWindow ? ToolCommands(FActiveWindow) : Active(FActiveConfigTool)) target->Copy();
  BringForward(FActiveWindow ? FActiveWindow : FActiveConfigTool);
}
void TfrmConfigLoomstead::Paste() {
  if (IRToolCommands* target = FActiveWindow ? ToolCommands(FActiveWindow) : Active(FActiveConfigTool))
    target->Paste();
  BringForward(FActiveWindow ? FActiveWindow : FActiveConfigTool);
}

// A command given from this window's menu or tool bar works in the tool's window: that window comes
// forward and takes the keys, so that the name editor a New, Copy or Rename opened takes the next ones
// (they would otherwise reach this window's controls, the default category among them).
void TfrmConfigLoomstead::BringForward(QWidget* window) {
  if (!window || !window->isVisible() || !isActiveWindow()) return;
  window->raise();
  window->activateWindow();
}

void TfrmConfigLoomstead::Refresh() {
  // What is being typed is written first, as Save does: F5 leaves the tool window active, so no leaving
  // of the field writes it, and the stored text shown over it would lose it. A refused text stays.
  if (FActiveConfigTool && !FActiveConfigTool->WriteTyping()) return;
  RefreshInProgress = true;
  struct Done {
    ~Done() { RefreshInProgress = false; }
  } done;
  PopulateCategories(cbxDefaultCategory);
  {
    const QSignalBlocker quiet(cbxDefaultCategory);
    cbxDefaultCategory->SetItemIndex(cbxDefaultCategory->Items().IndexOf(DefaultCategory));
  }
  if (!FActiveConfigTool) return;
  FActiveConfigTool->RefreshDisplay();
  // The class tool's data tab shows the objects the other tool may have changed.
  if (FClassToolOpen && FClassToolForm && FClassToolForm != FActiveConfigTool)
    FClassToolForm->RefreshObjectData();
}

void TfrmConfigLoomstead::ShowDependencies() {
  IRToolCommands* tool = Active(FActiveConfigTool);
  if (!tool) return;
  int classKey = 0, objKey = 0;
  tool->GetCurrentObj(classKey, objKey);
  if (classKey >= 1 && classKey <= 2999 && objKey > 0 && FDependencies) FDependencies->FocusObj(classKey, objKey);
}

void TfrmConfigLoomstead::GetWindows(QList<QWidget*>& list) const {
  for (const auto& manager : FFormManagers)
    if (TfrmBaseMaint* form = manager->GetForm()) list.append(form);
}

void TfrmConfigLoomstead::MainWindowActivated() {
  FWindowStack.Push(this);
  if (!FMenus) return;
  QList<QWidget*> windows;
  GetWindows(windows);
  FMenus->BuildWindowList(windows, FActiveConfigTool);
}

void TfrmConfigLoomstead::RunImportExport(bool import) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  struct Restore {
    ~Restore() { QApplication::restoreOverrideCursor(); }
  } restore;
  for (const auto& manager : FFormManagers)
    if (manager->GetForm()) {
      qvMessageDlgText(QStringLiteral("Please close all tools prior to running ") +
                           (import ? QStringLiteral("Import") : QStringLiteral("Export")),
                       mtInformation, {mbOK}, 0, nullptr);
      return;
    }
  if (ImportExportDialog) ImportExportDialog(this, import ? 0 : 1);
}

void TfrmConfigLoomstead::QvConnectionSearchReady(const TQvcAsyncSearchDetails& details) {
  if (auto* dialog = dynamic_cast<IRImportExportDialog*>(ImportExportModals().Top()))
    dialog->SetSearchResult(details.Handle, details.RowCount);
}

void TfrmConfigLoomstead::QvConnectionImportExportProgress(int processed, int total, int errors, int warnings,
                                                           const QString& prompt) {
  auto* progress = dynamic_cast<IRImportExportProgress*>(ImportExportModals().Top());
  if (!progress) return;
  if (processed != -1)
    progress->UpdateProgress(processed, total, errors, warnings);
  else {  // a failed end must reach the dialog too, or its Close never comes on
    // The first line is the result; lines after it say what the run stored beside it.
    const QString result = prompt.section(u'\n', 0, 0), note = prompt.section(u'\n', 1);
    if (auto* dialog = dynamic_cast<TdlgProgress*>(progress)) dialog->SetResultNote(note);
    progress->FinaliseImportExport(QLocale().toUpper(result) == QLatin1String("SUCCESS"));
  }
}

void TfrmConfigLoomstead::ShowTraceOptions() { QvgTraceControl()->ShowOptions(); }

void TfrmConfigLoomstead::AppHelp(quint16 command, int data, bool& callHelp) {
  // The help window runs no script, so the topic page's link for the context
  // is followed here; a context without a page gets the contents.
  const QString page = command == 1 ? HelpTopicPage(FHelpTopic, data) : QString();
  ShowWebPage(this, page.isEmpty() ? FHelpFile : page, nullptr);
  callHelp = false;
}
