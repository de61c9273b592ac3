#include "src/toolkit/ToolHost.h"

#include "src/toolkit/QvaAppMain.h"
#include "src/toolkit/ToolCommands.h"
#include "src/toolkit/TreeMarks.h"

namespace {
IRMainWindowServices* gToolHost = nullptr;
}  // namespace

IRMainWindowServices* ToolHost() { return gToolHost; }
void SetToolHost(IRMainWindowServices* host) { gToolHost = host; }

namespace toolhost {

void SetActiveConfigTool(TfrmBaseMaint* tool) {
  if (auto* main = ToolHost()) main->SetActiveConfigTool(tool);
}

void EnableOpButtons(quint16 mask) {
  RepaintNodeMarks();
  if (auto* main = ToolHost()) main->EnableOpButtons(mask);
}

void SetLockButton2(bool locked) {
  if (auto* main = ToolHost()) main->SetLockButton2(locked);
}

int ToolAccessRight(int classKey) {
  auto* main = ToolHost();
  return main ? main->ToolLevel(classKey) : 0;
}

void WindowStackPush(QWidget* window) {
  if (auto* main = ToolHost()) main->WindowStack().Push(window);
}

// The window that was active before takes the focus back, unless the program ends.
void WindowStackLeave(QWidget* window) {
  auto* main = ToolHost();
  if (!main) return;
  if (ApplicationTerminated())
    main->WindowStack().Remove(window);
  else
    main->WindowStack().Leave(window);
}

void PushModalForm(TfrmBaseMaint* window) {
  if (auto* main = ToolHost()) main->PushModalForm(window);
}

void PopModalForm() {
  if (auto* main = ToolHost()) main->PopModalForm();
}

void SetActiveWindow(TForm* dialog) {
  if (auto* main = ToolHost()) main->SetActiveWindow(dialog);
}

void ReSetActiveWindow(TForm* dialog) {
  if (auto* main = ToolHost()) main->ReSetActiveWindow(dialog);
}

TRAdminObjList* GetAdminList(int classKey) {
  auto* main = ToolHost();
  return main ? main->GetAdminList(classKey) : nullptr;
}

}  // namespace toolhost
