#pragma once
// The base of every tool window: the command contract through which the main
// window passes its tool-bar, menu and pop-up commands to the active tool and
// through which commit and cancel ask the open tools to validate; and the
// registry through which the tool subsystems supply their windows. A tool
// whose window is not registered yet opens a placeholder window with the
// tool's caption and help context.
#include <QString>
#include <functional>
#include <vector>

#include "platform/vcl/Forms.h"
#include "src/toolkit/ToolCommands.h"
#include "src/toolkit/ToolHost.h"

class QAction;
class QMenu;
class TRAdminObjList;
class TRFormManager;

// Operation-button bits.
enum : quint16 {
  obNew = 2, obCut = 4, obCopy = 8, obPaste = 16, obRecycle = 32, obUndo = 64, obRename = 128, obExit = 256,
  obRefresh = 512
};

class TfrmBaseMaint : public TForm, public IRToolCommands {
 public:
  explicit TfrmBaseMaint(QObject* owner);
  ~TfrmBaseMaint() override;

  virtual void CopyObject() {}
  virtual void CutObject() {}
  virtual void PasteObject() {}
  virtual void UpdateOpButtons() = 0;
  void New() override = 0;
  void Cut() override;
  void Copy() override;
  void Paste() override;
  void ControlRecycling() override {}
  bool Undo() override { return false; }
  void Rename() override {}
  void ClassLocked(int classKey) override = 0;
  void MakeObsolete() override = 0;
  bool Restore() override { return false; }
  void LockRequested() override;
  void GetCurrentObj(int& classKey, int& objKey) override;
  void EnablePopup(quint16 mask) override;
  virtual bool CanLock() { return !FReadOnly; }
  virtual void BeforeCancel() {}
  virtual bool CanCommit() { return true; }
  virtual void CancelComplete() {}
  virtual void CommitComplete() {}
  virtual void RefreshDisplay() {}
  // Re-reads the object data the window shows, which another tool may have
  // changed (the Class and Data Tool's Data tab); most windows show none.
  virtual void RefreshObjectData() {}
  virtual bool ValidateChanges() { return false; }
  // What is being typed and not yet ended (a date or time not read, a field
  // not left) is read and written as leaving it would: false when it is
  // refused, the refusal said and the text kept for mending. Save and Refresh
  // take this step first, whichever key, button or menu asks for them: a key
  // leaves the window active, so no leaving of the field writes it.
  virtual bool WriteTyping();
  // Why the window refused the change being typed, while its status line still says so ("Length takes a
  // whole number"): Save's refusal repeats it. Empty when no refusal stands there.
  virtual QString RefusalReason() const { return QString(); }
  // Selects and shows the object; options are not read by the windows of this program.
  virtual void FocusOnError(int classKey, int tabClass, int& objKey, const std::vector<quint8>& options) = 0;

  // A stand-in for a tool that is not built yet: it has no objects, so the
  // main window offers none of the object commands while it is active.
  virtual bool IsPlaceholder() const { return false; }

  // The run-time class name that the messages of the base operations show.
  virtual QString FormClassName() const { return QStringLiteral("TfrmBaseMaint"); }

  QMenu* popToolMenu;
  QAction *popNew, *popCut, *popCopy, *popPaste, *PopRecycle, *popUndo, *popRename;

  TRFormManager* FManager = nullptr;
  bool FReadOnly = false;

 protected:
  void FormActivate();
  void popUndoClick();
  // Undo of an object a command changed: that command goes back, and first
  // the later ones on the same objects; with none left, what these objects
  // hold unsaved is dropped, each as stored, its lock kept. True when a
  // command went back.
  bool TakeBackCommandOrChanges(TRObjRef object, const QList<TRObjRef>& objects, bool release = true);
  void contextMenuEvent(QContextMenuEvent* event) override;
};

// What a tool subsystem registers for its window: (owner, class key, tab
// class, object key, mode 0 tool / 1 modal) -> the new window, owned by owner.
// A modal window may change the object key.
using TToolWindowFactory = std::function<TfrmBaseMaint*(QObject* owner, int classKey, int tabClass, int& objKey, int mode)>;
// The refusal of a text typed into control (an edit, a memo, an editable
// combo box) that the wire cannot carry: named by the field's caption, the
// character left out of a password field. Empty when the wire carries it.
// A field of a tool window that holds such a text is refused when it is
// left, before its exit handler writes it, and by Save and Refresh.
QString UncarriedFieldRefusal(const QWidget* control);

// Keyed by the class key of the tool (the Tag of its button); an empty factory forgets it.
void RegisterToolWindow(int toolKey, TToolWindowFactory factory);
const TToolWindowFactory* FindToolWindow(int toolKey);

// The window of a tool whose own window is not registered yet: the tool's
// caption and help context, and in its client area the note that the tool is
// not available in this version; nothing to edit, lock or show.
class TfrmToolPlaceholder : public TfrmBaseMaint {
 public:
  TfrmToolPlaceholder(QObject* owner, const QString& caption, int helpContext);
  bool IsPlaceholder() const override { return true; }
  void UpdateOpButtons() override;
  void New() override {}
  void ClassLocked(int) override {}
  void MakeObsolete() override {}
  bool CanLock() override { return false; }
  void LockRequested() override {}
  void GetCurrentObj(int& classKey, int& objKey) override { classKey = objKey = 0; }
  bool ValidateChanges() override { return true; }
  void FocusOnError(int, int, int&, const std::vector<quint8>&) override {}
};

// The note a placeholder window shows for a tool (or browser) of this caption.
QString NotAvailableText(const QString& caption);

