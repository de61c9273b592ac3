#pragma once
// What the form managers and the tool windows need of the main window. The
// main window makes itself the host when it opens and withdraws when it goes.
// The toolkit and the tools reach it only through these interfaces, never
// through the main window's own header; without a host every call does nothing.
#include <QString>
#include <QtGlobal>
#include <cstdint>
#include <functional>
#include <map>
#include <set>

class QObject;
class QWidget;
class TForm;
class TfrmBaseMaint;
class TRAdminObjList;
class TWindowStack;

// What a form manager needs of the main window.
class IRToolHost {
 public:
  using TObjKeyEvent = std::function<void(int objKey)>;
  virtual ~IRToolHost() = default;
  // The owner of the tool windows.
  virtual QObject* ToolOwner() = 0;
  virtual void PushModalForm(TfrmBaseMaint* form) = 0;
  virtual void PopModalForm() = 0;
  virtual void SetActiveConfigTool(TfrmBaseMaint* form) = 0;
  virtual void ReSetActiveConfigTool(TfrmBaseMaint* form) = 0;
  // Places a tool window that has no stored bounds.
  virtual void PlaceToolWindow(QWidget* form) = 0;
};

// What the tool windows need of the main window besides.
class IRMainWindowServices : public IRToolHost {
 public:
  // Opens the tool of a class as a picker (modal) on an object; the chosen
  // object key, 0 when none.
  virtual int CreateConfigToolExt2(int classKey, int objKey, int tabClass, const TObjKeyEvent& onCreated) = 0;
  // The object list of a class, null without one.
  virtual TRAdminObjList* GetAdminList(int classKey) = 0;
  // The colour dialog that "Custom Colour" entries run: true with the chosen colour (RGB) after OK.
  virtual bool RunColourDialog(uint32_t& colour) = 0;
  // The user's access right (0 none, 1 read-only, 2 full) to the tool of a class.
  virtual int ToolLevel(int classKey) const = 0;
  virtual void EnableOpButtons(quint16 mask) = 0;
  virtual void SetLockButton(int classKey) = 0;
  // Disables the Lock button while the tool's class is locked.
  virtual void SetLockButton2(bool locked) = 0;
  virtual void SetClassToolOpen(bool value) = 0;
  // The stack of windows in activation order.
  virtual TWindowStack& WindowStack() = 0;
  // The frame dialog that takes Cut, Copy and Paste before the active tool.
  virtual void SetActiveWindow(TForm* dialog) = 0;
  virtual void ReSetActiveWindow(TForm* dialog) = 0;
  // Object keys by class key whose categories were confirmed in the Categories
  // Maintenance dialog since the last commit or cancel.
  virtual std::map<int, std::set<int>>& CategoryEdits() = 0;
  // The category chosen in the main window's default-category box.
  virtual QString DefaultCategoryText() const = 0;
  // Saves all changes in one administrative commit.
  virtual void Commit() = 0;
};

// The main window, null when there is none.
IRMainWindowServices* ToolHost();
void SetToolHost(IRMainWindowServices* host);

// What the tool windows need of the main window (nothing without one).
namespace toolhost {
void SetActiveConfigTool(TfrmBaseMaint* tool);
void EnableOpButtons(quint16 mask);
// Disables the Lock button while the tool's class is locked.
void SetLockButton2(bool locked);
// The user's access right (0 none, 1 read-only, 2 full) to the tool of a class.
int ToolAccessRight(int classKey);
// The main window's stack of windows in activation order: a tool joins it
// when activated and leaves it when it goes.
void WindowStackPush(QWidget* window);
void WindowStackLeave(QWidget* window);
// The main window's list of open modal windows; while it is not empty the
// commands go to its topmost window and only Cut, Copy and Paste are offered.
void PushModalForm(TfrmBaseMaint* window);
void PopModalForm();
// The frame dialog that takes Cut, Copy and Paste before the active tool.
void SetActiveWindow(TForm* dialog);
void ReSetActiveWindow(TForm* dialog);
// The object list of a class, null without one.
TRAdminObjList* GetAdminList(int classKey);
}  // namespace toolhost
