// Commit, cancel and reload of the main window.
#include <QApplication>
#include <QGuiApplication>
#include <QMenuBar>

#include "platform/vcl/Dialogs.h"
#include "platform/vcl/FieldCaption.h"
#include "platform/vcl/MessageBoxCount.h"
#include "src/app/CommitRPCs.h"
#include "src/app/ConfigError.h"
#include "src/app/ConfigLoomstead.h"
#include "src/app/ConfigMenus.h"
#include "src/app/Recompile.h"
#include "src/data/RDataMan.h"
#include "src/data/kinds/RAdminListClass.h"
#include "src/shared/global/CommonTux.h"
#include "src/shared/global/QvgException.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/shared/global/QvgMsgFunctions.h"
#include "src/shared/global/QvgTrace.h"
#include "src/toolkit/BaseMaint.h"

namespace {

TraceContext CommitTrace(const TfrmConfigLoomstead*) { return {nullptr, nullptr, tcVisualControllers}; }

void Trace(const TfrmConfigLoomstead* main, const QString& line) { QvgTrace()->WriteMsg(line, CommitTrace(main)); }

// Workflow lists keep their obsolete new entries: the hierarchy still refers to them.
bool IsWorkflowList(const TRAdminObjList* list) {
  for (TClass c = list->ClassType(); c; c = c->Parent)
    if (qstrcmp(c->Name, "TRAdminList_ActionHier") == 0) return true;
  return false;
}

// Objects created since the last commit or cancel and made obsolete again are
// never sent: their locks go and the list forgets them.
void DropCreatedObsolete(TRAdminObjList* list) {
  std::vector<int> keys;
  list->First();
  TRAdminObject* o = nullptr;
  while (list->Next(o))
    if (o->Created && o->Obsolete()) keys.push_back(o->Key());
  for (int key : keys) {
    GetDataMan()->UnlockObject(list->ClassKey(), key);
    list->DeleteObject(key);
  }
}

// Why a Save stored nothing when a tool refused its change: the tool, the field and the tool's reason
// where they are known.
QString SaveRefusalText(const QString& tool, const QString& field, QString reason) {
  reason = vcl::WithLineFeeds(reason).simplified();
  while (reason.endsWith(QLatin1Char('.'))) reason.chop(1);
  const bool fieldNamed = !field.isEmpty() && !reason.contains(field, Qt::CaseInsensitive);
  QString text = QStringLiteral("Nothing was saved: the %1 holds a change%2 that is not complete")
                     .arg(tool, fieldNamed ? QStringLiteral(" to ") + field : QString());
  if (!reason.isEmpty()) text += QStringLiteral(": ") + reason;
  return text + QStringLiteral(". Complete or undo it, then save again.");
}

const QString kBeginFailed = QStringLiteral("The transaction could not be started. Nothing was saved.");
const QString kCommitFailed = QStringLiteral("The server did not commit the transaction. Nothing was saved.");

}  // namespace

// ---- Commit

void TfrmConfigLoomstead::Commit() { DoCommit(false); }

void TfrmConfigLoomstead::DoCommit(bool overrideWarnings) {
  const TraceScope scope("DoCommit", CommitTrace(this));
  Trace(this, QStringLiteral("Override warnings flag is %1").arg(overrideWarnings ? 1 : 0));
  FAdminTransId = 0;

  // What is being typed in any window is read first: a date or time typed and not yet read, a field
  // not left (a key or a click on the main window leaves it as it is). A text refused stops here.
  for (int step : {0, 1, 2})
    for (auto& manager : FFormManagers) {
      const int told = vcl::MessageBoxesShown();
      const bool passed = step == 0   ? manager->WriteTypingForm()
                          : step == 1 ? manager->CanCommitForm()
                                      : manager->ValidateForm();
      if (passed) continue;
      RefusedCommit(manager->GetForm(), told);
      return;
    }

  std::vector<TRAdminObjList*> lists;
  if (FClassList && FClassList->ClassLocked()) lists.push_back(FClassList.get());
  for (TRAdminObjList* list : ClassAdminLists()) {
    if (!IsWorkflowList(list)) DropCreatedObsolete(list);
    if (list->ClassLocked()) lists.push_back(list);
  }
  if (lists.empty()) {
    // The caption may still name changes that are gone (made obsolete when new, say): it follows, and says so.
    const bool pendingShown = !FPendingText.isEmpty();
    ShowPendingChanges();
    if (pendingShown) {
      const QString text = QStringLiteral("There are no changes to save.");
      if (FErrorForm) FErrorForm->Refresh(text, false, 0);  // not an earlier Save's outcome
      qvMessageDlgText(text, mtInformation, {mbOK}, 0, nullptr);
    }
    return;
  }

  Trace(this, QStringLiteral("Records to commit, about to send StartAdminTrans RPC to server."));
  TQvcConnection* connection = QvConnection.get();
  {
    TQvcRPC_Cleanup cleanup(connection);
    cleanup.Call();
  }
  TCommonTux* tux = TuxFunctions();
  // A transaction that did not begin cannot hold the changes: the commit fails.
  const bool begun = tux->BeginTrans() == 0;
  bool open = begun;  // the Tuxedo transaction is still to be ended
  try {
    CommitInTransaction(lists, overrideWarnings, begun, open);
  } catch (const EQvgFatal&) {
    // The session is gone: the transaction ends here, before the handler logs out.
    if (open) {
      try {
        tux->AbortTrans();
      } catch (...) {
        // The library has reported it; the lost session is what the user must hear of.
      }
    }
    AppException(this, std::current_exception());
  }
}

void TfrmConfigLoomstead::RefusedCommit(TfrmBaseMaint* tool, int messagesBefore) {
  Trace(this, QStringLiteral("Commit refused by a tool"));
  if (!tool) return;
  // The tool's own reason (the box it showed just now, else its status line) and the field it refused.
  const QString reason =
      vcl::MessageBoxesShown() != messagesBefore ? vcl::LastMessageBoxText() : tool->RefusalReason();
  const QString text = SaveRefusalText(tool->windowTitle().section(QStringLiteral(" - "), 0, 0),
                                       FieldCaption(tool->ActiveControl()), reason);
  // An open report says this Save's outcome, never an earlier Save's success beside the refusal.
  if (FErrorForm) FErrorForm->Refresh(text, false, 0);
  // The tool that holds the change it cannot save comes to the front; when it
  // said nothing itself, the user still learns why nothing was saved.
  tool->show();
  tool->raise();
  tool->activateWindow();
  if (vcl::MessageBoxesShown() == messagesBefore) qvMessageDlgText(text, mtWarning, {mbOK}, 0, nullptr);
}

void TfrmConfigLoomstead::CommitInTransaction(const std::vector<TRAdminObjList*>& lists, bool overrideWarnings,
                                              bool begun, bool& open) {
  TQvcConnection* connection = QvConnection.get();
  TCommonTux* tux = TuxFunctions();
  bool ok = false, warningsOnly = false;
  QString failure = begun ? QString() : kBeginFailed;
  if (begun) {
    TQvcRPC_StartAdminTrans start(connection);
    start.Call();
    if (start.Succeeded()) {
      DoErrorForm(QStringLiteral("Commit process started...."), false);
      FAdminTransId = start.TransId;
      ok = true;
    }
  }
  for (size_t i = 0; ok && i < lists.size(); ++i) {
    try {
      ok = lists[i]->CommitObjects();
    } catch (const EQvgFatal&) {
      throw;  // the session is gone: nothing more can reach the server
    } catch (...) {
      ok = false;
      AppException(this, std::current_exception());
    }
  }
  if (ok) {
    TQvcRPC_EndAdminTrans end(connection, overrideWarnings);
    end.Call();
    ok = end.Succeeded();
    warningsOnly = end.WarningsOnly();
  }
  if (ok) {
    Trace(this, QStringLiteral("All Define RPCs sent and EndAdminTrans success. About to call EndAdminTrans + "
                               "CommitTrans + ReleaseAdminTrans."));
    // A refused commit stored nothing (the server took the transaction back): never report it as saved.
    open = false;
    if (tux->CommitTrans() != 0) {
      ok = false;
      failure = kCommitFailed;
    }
  }
  if (ok) {
    TQvcRPC_ReleaseAdminTrans release(connection, overrideWarnings ? 1 : 0);
    release.Call();
    for (TRAdminObjList* list : lists) list->AfterCommit();
    SuccessfulCommit();
    FCategoryEdits.clear();
  } else {
    if (open) {
      open = false;
      tux->AbortTrans();
    }
    // A failure of the transaction itself is stated above the server's messages.
    DoErrorForm(failure, failure.isEmpty());
    TQvcRPC_ReleaseAdminTrans release(connection, overrideWarnings ? 1 : 0);
    release.Call();
    if (warningsOnly) {
      QCoreApplication::processEvents();
      if (FErrorForm) FErrorForm->raise();
      if (qvMessageDlgText(
              QStringLiteral("The displayed errors are warnings only. Do you wish to proceed with the commit?"),
              mtConfirmation, {mbYes, mbNo}, 0, nullptr) == mrYes)
        DoCommit(true);
    }
  }
}

void TfrmConfigLoomstead::SuccessfulCommit() {
  Trace(this, QStringLiteral("SuccessfulCommit"));
  GetDataMan()->ReleaseAll(false);
  for (auto& manager : FFormManagers) manager->NotifyCommitComplete();
  // Each tool sent its own buttons: the active one's are shown.
  ShowActiveToolCommands();
  DoErrorForm(QStringLiteral("The commit process was successful"), false);
  EnableLock(true);
  FAdminTransId = 0;
  FChangesBy.clear();
  ShowPendingChanges();
}

void TfrmConfigLoomstead::DoErrorForm(const QString& msg, bool errorMode) {
  Trace(this, QStringLiteral("DoErrorForm"));
  if (FErrorForm)
    FErrorForm->Refresh(msg, errorMode, FAdminTransId);
  else
    FErrorForm = new TfrmConfigError(this, errorMode, msg, FAdminTransId);
}

void TfrmConfigLoomstead::DeAllocateErrorForm() {
  if (FErrorForm) FErrorForm->deleteLater();
  FErrorForm = nullptr;
}

// ---- Cancel

void TfrmConfigLoomstead::Cancel() {
  Trace(this, QStringLiteral("Cancel"));
  for (auto& manager : FFormManagers) manager->NotifyBeforeCancel();
  {
    TQvcRPC_Cleanup cleanup(QvConnection.get());
    cleanup.Call();
  }
  GetDataMan()->ReleaseAll(true);
  FChangesBy.clear();
  ShowPendingChanges();
  for (auto& manager : FFormManagers) manager->NotifyCancelComplete();
  ShowActiveToolCommands();
  EnableLock(true);
  if (FActiveConfigTool) FActiveConfigTool->activateWindow();
  FCategoryEdits.clear();
  PopulateCategories(cbxDefaultCategory);
  const QSignalBlocker quiet(cbxDefaultCategory);
  cbxDefaultCategory->SetItemIndex(cbxDefaultCategory->Items().IndexOf(DefaultCategoryDisplay));
}

// ---- Reload and system state

namespace {
// The display of this program's own reload is up: only it turns the control bar off.
bool OwnReloadShown(const TfrmConfigLoomstead& window) { return !window.pnlControlToolBar->isEnabled(); }
}  // namespace

void TfrmConfigLoomstead::ReloadConfiguration() { FOwnReload = ReCompileConfiguration(); }

bool TfrmConfigLoomstead::ReCompileConfiguration() {
  TQvcRPC_ReloadConfig rpc(QvConnection.get());
  rpc.Call();
  const bool ok = rpc.Succeeded();
  QCoreApplication::processEvents();
  return ok;
}

void TfrmConfigLoomstead::QvcConnectionServerStateChange(int newState, bool, int) { StateChanged(newState); }

void TfrmConfigLoomstead::StateChanged(int newState) {
  ServerSystemState = newState;
  const bool interpreted = ServerVersionAtLeast(QStringLiteral("7.00.00.00"));
  if (interpreted) AnnotateCaption(newState);
  if (interpreted && newState == 3) {
    EndReloadDisplay(true);
  } else if (interpreted && newState == 2) {
    SetButtonEnabled(btnCompile, false);
    if (FMenus) FMenus->SetReloadMenuItem(false);
    if (FOwnReload) {
      // The server may announce the state more than once: one wait cursor,
      // which the end of the reload takes away again.
      if (!OwnReloadShown(*this)) QApplication::setOverrideCursor(Qt::WaitCursor);
      ShowAllForms(true, false);
      if (FMenus)
        for (QAction* menu : FMenus->mnuMain->actions()) menu->setEnabled(false);
      pnlControlToolBar->setEnabled(false);
      pnlToolsToolBar->setEnabled(false);
      pnlDefaultCategory->setEnabled(false);
    } else {
      CompileNotificationDialog();
      ShowAllForms(false, false);
    }
  } else {
    EndReloadDisplay(false);
  }
  if (FRecompile && newState != 2) {
    FRecompile->CloseDialog();
    FRecompile = nullptr;
  }
}

void TfrmConfigLoomstead::EndReloadDisplay(bool value) {
  SetButtonEnabled(btnCompile, value);
  if (FMenus) FMenus->SetReloadMenuItem(value);
  ShowAllForms(true, true);
  if (!FOwnReload) return;
  FOwnReload = false;
  if (OwnReloadShown(*this)) QApplication::restoreOverrideCursor();
  if (FMenus) FMenus->EnableMenusByRights(true);
  ShowPendingChanges();
  pnlToolsToolBar->setEnabled(true);
  EnableToolButtons(true);
  pnlControlToolBar->setEnabled(true);
  pnlDefaultCategory->setEnabled(true);
}

void TfrmConfigLoomstead::CompileNotificationDialog() {
  if (FRecompile) return;
  ShowAllForms(false, false);
  FRecompile = new Tfrmrecompile(this);
  FRecompile->SetCaption(Caption());
  FRecompile->show();
}

void TfrmConfigLoomstead::ShowAllForms(bool mainVisible, bool toolsVisible) {
  setVisible(mainVisible);
  for (auto& manager : FFormManagers)
    if (TfrmBaseMaint* form = manager->GetForm()) form->setVisible(toolsVisible);
}
