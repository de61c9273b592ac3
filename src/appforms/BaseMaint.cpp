#include "src/appforms/BaseMaint.h"

#include <map>

#include "src/appforms/FormManagers.h"

TfrmBaseMaint::TfrmBaseMaint(QObject* owner) : TForm(owner) {
  setWindowFlag(Qt::Window);
  // A tool window that closes tells its manager and goes; a modal one only hides.
  OnClose = [this](QObject*, TCloseAction& action) {
    if (ModalResult() != mrNone) return;
    if (FManager) FManager->FormClosed(this);
    action = caFree;
  };
}

TfrmBaseMaint::~TfrmBaseMaint() {
  if (FManager) FManager->WindowGone(this);
}

namespace {
std::map<int, TToolWindowFactory>& ToolWindows() {
  static std::map<int, TToolWindowFactory> factories;
  return factories;
}
}  // namespace

void RegisterToolWindow(int toolKey, TToolWindowFactory factory) {
  if (factory)
    ToolWindows()[toolKey] = std::move(factory);
  else
    ToolWindows().erase(toolKey);
}

const TToolWindowFactory* FindToolWindow(int toolKey) {
  auto it = ToolWindows().find(toolKey);
  return it == ToolWindows().end() ? nullptr : &it->second;
}

TfrmToolPlaceholder::TfrmToolPlaceholder(QObject* owner, const QString& caption, int helpContext)
    : TfrmBaseMaint(owner) {
  SetCaption(caption);
  HelpContext = helpContext;
  resize(480, 320);
}

TfrmDependencies::TfrmDependencies(QObject* owner) : TForm(owner) {
  setObjectName(QStringLiteral("frmDependencies"));
  setWindowFlag(Qt::Window);
  SetCaption(QStringLiteral("Dependency Browser"));
}

void TfrmDependencies::FocusObj(int, int) { show(); }

TfrmDataSetView::TfrmDataSetView(QObject* owner) : TForm(owner) {
  setObjectName(QStringLiteral("frmDataSetView"));
  setWindowFlag(Qt::Window);
}
