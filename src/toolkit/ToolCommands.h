#pragma once
// What the main window routes its editing commands to, and the stack of
// windows in activation order that decides where the focus goes when a tool
// window closes.
#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "src/data/RCommandStep.h"

class TfrmBaseMaint;

// The command operations of a tool window (and of a frame dialog, which takes
// Cut, Copy and Paste). A window that does not implement them ignores the commands.
class IRToolCommands {
 public:
  virtual ~IRToolCommands() = default;
  virtual void LockRequested() {}
  virtual bool Undo() { return false; }
  virtual void New() {}
  virtual void ControlRecycling() {}
  virtual void MakeObsolete() {}
  virtual bool Restore() { return false; }
  virtual void Cut() {}
  virtual void Copy() {}
  virtual void Paste() {}
  virtual void Rename() {}
  virtual void EnablePopup(quint16 /*mask*/) {}
  virtual void ClassLocked(int /*classKey*/) {}
  virtual void GetCurrentObj(int& classKey, int& objKey) { classKey = objKey = 0; }
  // The object Undo would act on now; {0, 0} when the window does not say.
  virtual TRObjRef UndoTarget() { return {0, 0}; }
  // Every object Undo would act on now, where it stands on several at once (rows selected together).
  virtual std::vector<TRObjRef> UndoTargets() { return {UndoTarget()}; }
  // The one object whose changes Undo takes back, as its window names it ("the map 'Orders'"); empty for
  // a window whose Undo takes back more.
  virtual QString UndoSubject() { return {}; }
};

// The question asked before Undo: the server's text (message 41255), and when
// Undo takes back more than one command over several objects, how many.
QString UndoQuestion(IRToolCommands* tool);

// The command side of a window, or null.
inline IRToolCommands* ToolCommands(QObject* window) { return dynamic_cast<IRToolCommands*>(window); }

// Windows in activation order, the most recent last (not owned; a window that
// is gone drops out).
class TWindowStack {
 public:
  QWidget* Top() {
    Prune();
    return FItems.isEmpty() ? nullptr : FItems.last().data();
  }
  void Remove(QWidget* window) {
    FItems.removeIf([window](const QPointer<QWidget>& w) { return w == window; });
  }
  void Push(QWidget* window) {
    Remove(window);
    FItems.append(window);
  }
  // A window closes: it leaves the stack and the window below it, when it can, takes the focus.
  void Leave(QWidget* window) {
    Remove(window);
    QWidget* top = Top();
    if (top && top->isVisible() && top->isEnabled()) top->activateWindow();
  }
  int Count() {
    Prune();
    return static_cast<int>(FItems.size());
  }

 private:
  void Prune() { FItems.removeIf([](const QPointer<QWidget>& w) { return w.isNull(); }); }
  QList<QPointer<QWidget>> FItems;
};

// The import and export dialogs as the main window hands them the server's
// events; the import/export subsystem supplies them.
class IRImportExportDialog {
 public:
  virtual ~IRImportExportDialog() = default;
  virtual void SetSearchResult(int handle, int rowCount) = 0;
};
class IRImportExportProgress {
 public:
  virtual ~IRImportExportProgress() = default;
  virtual void UpdateProgress(int processed, int total, int errors, int warnings) = 0;
  virtual void FinaliseImportExport(bool successful) = 0;
};
// The import/export windows while each runs modally, the newest last. The
// main window hands the server's events to the top one: the application's
// active window is none while the program is in the background.
inline TWindowStack& ImportExportModals() {
  static TWindowStack stack;
  return stack;
}
// Keeps a window on that stack for a scope (its ShowModal).
class TImportExportModalScope {
 public:
  explicit TImportExportModalScope(QWidget* window) : FWindow(window) { ImportExportModals().Push(window); }
  ~TImportExportModalScope() { ImportExportModals().Remove(FWindow); }
  TImportExportModalScope(const TImportExportModalScope&) = delete;
  TImportExportModalScope& operator=(const TImportExportModalScope&) = delete;

 private:
  QWidget* FWindow;
};
// Shows the import/export dialog modally in mode 0 (import) or 1 (export); unset: there is none.
extern std::function<void(QWidget* owner, int mode)> ImportExportDialog;
