#include "src/toolkit/FormManager.h"

#include <QCoreApplication>
#include <QWidget>
#include <algorithm>

#include "src/shared/global/QvgFuncs.h"
#include "src/toolkit/BaseMaint.h"

RTL_CLASS_IMPL(TRFormManager, TObject)

TRFormManager::~TRFormManager() { FreeForm(); }

void TRFormManager::WindowGone(TfrmBaseMaint* form) {
  if (Form == form) Form = nullptr;
  if (ModalForm == form) ModalForm = nullptr;
}

void TRFormManager::RemoveList(TRAdminObjList* list) { std::erase(Lists, list); }

void TRFormManager::FormClosed(TfrmBaseMaint* form) {
  SaveToolFormBounds(form);
  FHost->ReSetActiveConfigTool(form);
  Form = nullptr;
}

void TRFormManager::ShowToolForm(int classKey, int objKey, int tabClass, bool readOnly) {
  if (Form) {
    if (Form->isHidden()) Form->show();
    if (Form->isMinimized()) Form->showNormal();
    Form->activateWindow();
    Form->raise();
  } else {
    // A window whose creation raised is still set up and shown when it exists.
    auto setUp = [&] {
      if (!Form) return;
      Form->FManager = this;
      if (!RestoreToolFormBounds(Form)) FHost->PlaceToolWindow(Form);
      Form->FReadOnly = readOnly;
      if (readOnly) Form->SetCaption(Form->Caption() + QStringLiteral(" (Read-Only)"));
      Form->show();
    };
    try {
      CreateToolForm(classKey, objKey, tabClass);
    } catch (...) {
      setUp();
      throw;
    }
    setUp();
  }
  if (Form && objKey > 0) Form->FocusOnError(classKey, tabClass, objKey, {});
  FHost->SetActiveConfigTool(Form);
}

int TRFormManager::ShowModalToolForm(int classKey, int objKey, int tabClass, const TObjKeyEvent& onCreated,
                                     bool readOnly) {
  CreateModalForm(classKey, objKey, tabClass);
  if (objKey == 0 || !ModalForm) return 0;
  TfrmBaseMaint* form = ModalForm;
  FHost->PushModalForm(form);
  struct Pop {
    IRToolHost* Host;
    ~Pop() { Host->PopModalForm(); }
  } pop{FHost};
  if (onCreated) onCreated(objKey);
  form->FReadOnly = readOnly;
  if (readOnly) form->SetCaption(form->Caption() + QStringLiteral(" (Read-Only)"));
  if (form->ShowModal() != 1) return 0;
  if (Form) Form->RefreshDisplay();
  return objKey;
}

bool TRFormManager::CanCommitForm() { return !Form || Form->CanCommit(); }

bool TRFormManager::ValidateForm() {
  if (!Form) return true;
  if (Form->ValidateChanges()) return true;
  Form->activateWindow();
  Form->setFocus();
  return false;
}

void TRFormManager::NotifyBeforeCancel() {
  if (Form) Form->BeforeCancel();
}
void TRFormManager::NotifyCancelComplete() {
  if (Form) Form->CancelComplete();
}
void TRFormManager::NotifyCommitComplete() {
  if (Form) Form->CommitComplete();
}

void TRFormManager::FreeForm() {
  if (!Form) return;
  TfrmBaseMaint* form = Form;
  Form = nullptr;
  form->FManager = nullptr;
  delete form;
}

// ---- Stored bounds

namespace {
const QString kBoundsKey = QStringLiteral("Configuration Loomstead");
}  // namespace

void SaveToolFormBounds(QWidget* form) { SaveFormBounds(form, kBoundsKey); }

bool RestoreToolFormBounds(QWidget* form) { return RestoreFormBounds(form, kBoundsKey); }
