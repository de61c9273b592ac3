#include "src/toolkit/FrameMaint.h"

#include "platform/vcl/MessageBoxCount.h"

#include <QApplication>
#include <QVBoxLayout>

#include "platform/rtl/RtlErrors.h"
#include "src/toolkit/FormManager.h"
#include "src/toolkit/ToolHost.h"

namespace {

// The frame fills the window: the window's client area takes the frame's size.
void FillWith(QWidget* window, TBaseFrame* frame) {
  if (!frame->Parent()) frame->SetParent(window);
  window->resize(frame->size());
  if (frame->parentWidget() != window) return;
  auto* layout = new QVBoxLayout(window);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(frame);
}

// Asks every dialog in order while the answers are true; a dialog that goes
// meanwhile is skipped.
template <class Ask>
bool AllDialogs(const QList<TfrmFrameMaintDlg*>& dialogs, Ask ask) {
  const QList<QPointer<TfrmFrameMaintDlg>> open(dialogs.begin(), dialogs.end());
  for (const QPointer<TfrmFrameMaintDlg>& dialog : open)
    if (dialog && !ask(*dialog)) return false;
  return true;
}

}  // namespace

// ---- Shared part

TfrmFrameMaint::TfrmFrameMaint(QObject* owner) : TfrmBaseMaint(owner) {}

TfrmFrameMaint::~TfrmFrameMaint() { FreeDialogs(); }

void TfrmFrameMaint::FreeDialogs() {
  // A dialog leaves the list as it goes, and takes the dialogs it owns with it.
  while (!Dialogs.isEmpty()) delete Dialogs.takeLast();
}

bool TfrmFrameMaint::RegisterDialog(TfrmFrameMaintDlg* dialog) {
  for (const TfrmFrameMaintDlg* open : Dialogs)
    if (open->objectName() == dialog->objectName()) return false;
  Dialogs.append(dialog);
  return true;
}

TfrmFrameMaint* TfrmFrameMaint::FindRootWindow() {
  TfrmFrameMaint* root = this;
  IRMainWindowServices* host = ToolHost();
  const QObject* main = host ? host->ToolOwner() : nullptr;
  for (QObject* owner = Owner(); owner && owner != main && owner != QCoreApplication::instance();) {
    if (auto* frameWindow = dynamic_cast<TfrmFrameMaint*>(owner)) root = frameWindow;
    auto* control = dynamic_cast<TControl*>(owner);
    owner = control ? control->Owner() : owner->parent();
  }
  return root;
}

int TfrmFrameMaint::ShowModal() {
  toolhost::PushModalForm(this);
  struct Pop {
    ~Pop() { toolhost::PopModalForm(); }
  } pop;
  return TForm::ShowModal();
}

// ---- Frame dialog

TfrmFrameMaintDlg::TfrmFrameMaintDlg(QObject* owner, const QString& name) : TfrmFrameMaint(owner) {
  setObjectName(name);
  TfrmFrameMaint* root = FindRootWindow();
  // Thrown from here the dialog is released before the caller sees it.
  if (!root->RegisterDialog(this)) throw Exception(QStringLiteral("A %1 dialog is already open elsewhere.").arg(name));
  FRoot = root;
  OnActivate = [this](QObject*) { FormActivate(); };
  OnDeactivate = [this](QObject*) { FormDeactivate(); };
  OnCloseQuery = [this](QObject*, bool& canClose) { FormCloseQuery(canClose); };
}

TfrmFrameMaintDlg::~TfrmFrameMaintDlg() {
  toolhost::ReSetActiveWindow(this);
  if (FRoot) FRoot->Dialogs.removeOne(this);
}

void TfrmFrameMaintDlg::SetupFrame(const TFrameClass& frameClass, const QList<TFrameController*>& controllers) {
  if (Frame) throw EAssertionFailed(QStringLiteral("ToolDlg already contains Frame"), QStringLiteral("FrameMaint.cpp"));
  Frame = frameClass(this);
  Frame->Initialise(controllers, this);
  FillWith(this, Frame);
  EnablePopup(0);
}

bool TfrmFrameMaintDlg::ValidateChanges() { return !Frame || Frame->ValidateChanges(); }

bool TfrmFrameMaintDlg::CanCloseFrames() { return !Frame || Frame->CanClose(); }

void TfrmFrameMaintDlg::FormActivate() {
  TfrmBaseMaint::FormActivate();
  if (Frame) Frame->RefreshDisplay();
  toolhost::SetActiveWindow(this);
}

void TfrmFrameMaintDlg::FormDeactivate() {
  // Writes a pending change, or reports why it cannot; the dialog may lose the focus either way,
  // but not to a message box of its own (it would refuse the same change twice).
  if (Frame && !vcl::MessageBoxShowing()) Frame->ValidateChanges();
}

void TfrmFrameMaintDlg::FormCloseQuery(bool& canClose) { canClose = ValidateChanges() && CanCloseFrames(); }

// ---- Frame tool window

TfrmFrameMaintTool::TfrmFrameMaintTool(QObject* owner, int, int, int&) : TfrmFrameMaint(owner) {
  OnActivate = [this](QObject*) { FormActivate(); };
  OnClose = [this](QObject*, TCloseAction& action) { FormClose(action); };
}

TfrmFrameMaintTool::~TfrmFrameMaintTool() {
  // The dialogs' frames may work with these controllers: they go first.
  FreeDialogs();
  delete MainFrame;
  MainFrame = nullptr;
  for (std::unique_ptr<TFrameController>& controller : Controllers) controller.reset();
  Controllers.clear();
}

void TfrmFrameMaintTool::SetupFrames(const std::vector<int>& classKeys, const TFrameClass& frameClass,
                                     const std::vector<TFrameControllerClass>& controllerClasses) {
  if (classKeys.size() < controllerClasses.size())
    throw EAssertionFailed(QStringLiteral("A controller class without a class key"), QStringLiteral("FrameMaint.cpp"));
  for (std::size_t i = 0; i < controllerClasses.size(); ++i) {
    Controllers.push_back(controllerClasses[i]());
    Controllers.back()->Bind(toolhost::GetAdminList(classKeys[i]), this);
  }
  MainFrame = frameClass(this);
  MainFrame->Initialise(ControllerList(), this);
  FillWith(this, MainFrame);
}

QList<TFrameController*> TfrmFrameMaintTool::ControllerList() const {
  QList<TFrameController*> list;
  for (const std::unique_ptr<TFrameController>& controller : Controllers) list.append(controller.get());
  return list;
}

void TfrmFrameMaintTool::CopyObject() {
  if (MainFrame) MainFrame->CopyObject();
}
void TfrmFrameMaintTool::CutObject() {
  if (MainFrame) MainFrame->CutObject();
}
void TfrmFrameMaintTool::PasteObject() {
  if (MainFrame) MainFrame->PasteObject();
}
void TfrmFrameMaintTool::New() {
  if (MainFrame) MainFrame->New();
}
void TfrmFrameMaintTool::ControlRecycling() {
  if (MainFrame) MainFrame->ControlRecycling();
}
void TfrmFrameMaintTool::Rename() {
  if (MainFrame) MainFrame->Rename();
}
void TfrmFrameMaintTool::MakeObsolete() {
  if (MainFrame) MainFrame->MakeObsolete();
}
void TfrmFrameMaintTool::LockRequested() {
  if (MainFrame) MainFrame->LockRequested();
}
void TfrmFrameMaintTool::BeforeCancel() {
  if (MainFrame) MainFrame->BeforeCancel();
}
void TfrmFrameMaintTool::CancelComplete() {
  if (MainFrame) MainFrame->CancelComplete();
}
void TfrmFrameMaintTool::CommitComplete() {
  if (MainFrame) MainFrame->CommitComplete();
}
void TfrmFrameMaintTool::ClassLocked(int classKey) {
  if (MainFrame) MainFrame->ClassLocked(classKey);
}
void TfrmFrameMaintTool::GetCurrentObj(int& classKey, int& objKey) {
  if (MainFrame) MainFrame->GetCurrentObj(classKey, objKey);
}

TRObjRef TfrmFrameMaintTool::UndoTarget() {
  int classKey = 0, objKey = 0;
  if (MainFrame) MainFrame->GetCurrentObj(classKey, objKey);
  return {classKey, objKey};
}

void TfrmFrameMaintTool::FocusOnError(int classKey, int tabClass, int& objKey, const std::vector<quint8>& options) {
  if (MainFrame) MainFrame->FocusOnError(classKey, tabClass, objKey, options);
}
bool TfrmFrameMaintTool::Undo() { return !MainFrame || MainFrame->Undo(); }
bool TfrmFrameMaintTool::Restore() { return !MainFrame || MainFrame->Restore(); }

void TfrmFrameMaintTool::UpdateOpButtons() {
  // Each controller hands its mask to the main window: the last one counts.
  for (const std::unique_ptr<TFrameController>& controller : Controllers) controller->UpdateOpButtons();
}

void TfrmFrameMaintTool::RefreshDisplay() {
  TfrmFrameMaint::RefreshDisplay();
  if (MainFrame) MainFrame->RefreshDisplay();
}

bool TfrmFrameMaintTool::ValidateChanges() {
  if (MainFrame && !MainFrame->ValidateChanges()) return false;
  return AllDialogs(Dialogs, [](TfrmFrameMaintDlg& dialog) { return dialog.ValidateChanges(); });
}

bool TfrmFrameMaintTool::WriteTyping() { return TfrmBaseMaint::WriteTyping() && ValidateChanges(); }

bool TfrmFrameMaintTool::CanCommit() {
  if (!MainFrame) return true;
  if (!MainFrame->CanCommit()) return false;
  return AllDialogs(Dialogs, [](TfrmFrameMaintDlg& dialog) { return !dialog.Frame || dialog.Frame->CanCommit(); });
}

bool TfrmFrameMaintTool::CanCloseFrames() {
  if (MainFrame && !MainFrame->CanClose()) return false;
  return AllDialogs(Dialogs, [](TfrmFrameMaintDlg& dialog) { return dialog.CanCloseFrames(); });
}

void TfrmFrameMaintTool::FormActivate() {
  TfrmBaseMaint::FormActivate();
  toolhost::SetActiveConfigTool(this);
  if (MainFrame) {
    MainFrame->Activate();
    // Lock shows this tool's state, not the one left by the tool active before (or closed before).
    MainFrame->UpdateLockButton();
  }
}

void TfrmFrameMaintTool::FormClose(TCloseAction& action) {
  if (!WriteTyping() || !CanCloseFrames()) {
    action = caNone;
    return;
  }
  if (FManager) {
    toolhost::SetActiveConfigTool(nullptr);
    FManager->FormClosed(this);
  }
  action = caFree;
}
