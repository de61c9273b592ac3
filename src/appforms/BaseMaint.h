#pragma once
// The base of every tool window, as far as the form managers, the commit and
// the cancel use it, and the registry through which the tool subsystems
// supply their windows. A tool whose window is not registered yet opens a
// placeholder window with the tool's caption and help context.
#include <QString>
#include <functional>
#include <vector>

#include "platform/vcl/Forms.h"

class TRFormManager;

class TfrmBaseMaint : public TForm {
 public:
  explicit TfrmBaseMaint(QObject* owner);
  ~TfrmBaseMaint() override;

  virtual bool CanLock() { return !FReadOnly; }
  virtual void BeforeCancel() {}
  virtual bool CanCommit() { return true; }
  virtual void CancelComplete() {}
  virtual void CommitComplete() {}
  virtual void RefreshDisplay() {}
  virtual bool ValidateChanges() { return false; }
  // Selects and shows the object; options are not read by the windows of this program.
  virtual void FocusOnError(int classKey, int tabClass, int& objKey, const std::vector<quint8>& options) = 0;

  TRFormManager* FManager = nullptr;
  bool FReadOnly = false;
  int HelpContext = 0;
};

// What a tool subsystem registers for its window: (owner, class key, tab
// class, object key, mode 0 tool / 1 modal) -> the new window, owned by owner.
// A modal window may change the object key.
using TToolWindowFactory = std::function<TfrmBaseMaint*(QObject* owner, int classKey, int tabClass, int& objKey, int mode)>;
// Keyed by the class key of the tool (the Tag of its button); an empty factory forgets it.
void RegisterToolWindow(int toolKey, TToolWindowFactory factory);
const TToolWindowFactory* FindToolWindow(int toolKey);

// The window of a tool whose own window is not registered yet: the tool's
// caption and help context, nothing to edit.
class TfrmToolPlaceholder : public TfrmBaseMaint {
 public:
  TfrmToolPlaceholder(QObject* owner, const QString& caption, int helpContext);
  bool ValidateChanges() override { return true; }
  void FocusOnError(int, int, int&, const std::vector<quint8>&) override {}
};

// Windows the main window holds from its start; placeholders until their subsystems supply them.
class TfrmDependencies : public TForm {
 public:
  explicit TfrmDependencies(QObject* owner);
  void FocusObj(int classKey, int objKey);
};

class TfrmDataSetView : public TForm {
 public:
  explicit TfrmDataSetView(QObject* owner);
};
