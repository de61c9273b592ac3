#pragma once
// Windows built from frames. TfrmFrameMaint is what they share: the open
// frame dialogs registered under the tool window at the root of their owner
// chain (one per name), and modal showings that the main window knows of, so
// that it offers only Cut, Copy and Paste meanwhile. TfrmFrameMaintDlg holds
// one frame (a picker, for instance); TfrmFrameMaintTool is the modeless
// window of a frame tool: it owns the controllers and the main frame and
// forwards every command to that frame.
#include <QList>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "src/toolkit/BaseFrame.h"
#include "src/toolkit/BaseMaint.h"
#include "src/toolkit/FrameController.h"

class TfrmFrameMaintDlg;

// A frame class: makes a frame of that class with the given owner.
using TFrameClass = std::function<TBaseFrame*(QWidget* owner)>;
template <class T>
TFrameClass FrameClassOf() {
  return [](QWidget* owner) -> TBaseFrame* { return new T(owner); };
}

// A controller class: its constructor.
using TFrameControllerClass = std::function<std::unique_ptr<TFrameController>()>;
template <class T>
TFrameControllerClass ControllerClassOf() {
  return []() -> std::unique_ptr<TFrameController> { return std::make_unique<T>(); };
}

class TfrmFrameMaint : public TfrmBaseMaint {
 public:
  explicit TfrmFrameMaint(QObject* owner);
  ~TfrmFrameMaint() override;  // frees the dialogs still registered here

  QString FormClassName() const override { return QStringLiteral("TfrmFrameMaint"); }

  // False when a dialog of the same name is registered here already.
  bool RegisterDialog(TfrmFrameMaintDlg* dialog);
  // The frame window at the root of the owner chain, up to the main window;
  // this window when no other frame window owns it.
  TfrmFrameMaint* FindRootWindow();
  // Shows the window modally; the main window counts it as its topmost modal
  // window meanwhile, also when an exception ends the showing.
  int ShowModal();

  // The frame dialogs registered here, owned: a dialog leaves when it is destroyed.
  QList<TfrmFrameMaintDlg*> Dialogs;

 protected:
  void FreeDialogs();
};

// A dialog holding exactly one frame, modeless or shown with ShowModal.
class TfrmFrameMaintDlg : public TfrmFrameMaint {
 public:
  // Registers the dialog under name with the root window; when a dialog of
  // that name is open there already, the new one goes and an exception with
  // "A <name> dialog is already open elsewhere." is raised.
  TfrmFrameMaintDlg(QObject* owner, const QString& name);
  ~TfrmFrameMaintDlg() override;

  QString FormClassName() const override { return QStringLiteral("TfrmFrameMaintDlg"); }

  // Creates the one frame of the dialog from frameClass and fills the dialog with it.
  virtual void SetupFrame(const TFrameClass& frameClass, const QList<TFrameController*>& controllers);

  bool ValidateChanges() override;
  void UpdateOpButtons() override {}
  void New() override {}
  void ClassLocked(int /*classKey*/) override {}
  void MakeObsolete() override {}
  void FocusOnError(int /*classKey*/, int /*tabClass*/, int& /*objKey*/,
                    const std::vector<quint8>& /*options*/) override {}

  // The frame may close (true without a frame).
  bool CanCloseFrames();

  TBaseFrame* Frame = nullptr;  // owned by the dialog; null until SetupFrame

 protected:
  void FormActivate();
  void FormDeactivate();
  void FormCloseQuery(bool& canClose);

 private:
  QPointer<TfrmFrameMaint> FRoot;  // where the dialog is registered
};

// The modeless window of a frame tool.
class TfrmFrameMaintTool : public TfrmFrameMaint {
 public:
  // The arguments of the form managers' windows; only owner is used here.
  TfrmFrameMaintTool(QObject* owner, int classKey, int tabClass, int& objKey);
  ~TfrmFrameMaintTool() override;  // the main frame, then the controllers, then the form

  QString FormClassName() const override { return QStringLiteral("TfrmFrameMaintTool"); }

  // One controller per class key, made from controllerClasses[i] and bound to
  // the list of classKeys[i], then the main frame from frameClass filling the window.
  void SetupFrames(const std::vector<int>& classKeys, const TFrameClass& frameClass,
                   const std::vector<TFrameControllerClass>& controllerClasses);
  // The controllers as the frames get them.
  QList<TFrameController*> ControllerList() const;

  // ---- Commands, forwarded to the main frame
  void CopyObject() override;
  void CutObject() override;
  void PasteObject() override;
  void UpdateOpButtons() override;
  void New() override;
  void ControlRecycling() override;
  bool Undo() override;
  void Rename() override;
  void ClassLocked(int classKey) override;
  void MakeObsolete() override;
  bool Restore() override;
  void LockRequested() override;
  void GetCurrentObj(int& classKey, int& objKey) override;
  TRObjRef UndoTarget() override;
  void BeforeCancel() override;
  bool CanCommit() override;
  void CancelComplete() override;
  void CommitComplete() override;
  void RefreshDisplay() override;
  bool ValidateChanges() override;
  // A date or time being typed read, then the frames' pending changes written.
  bool WriteTyping() override;
  void FocusOnError(int classKey, int tabClass, int& objKey, const std::vector<quint8>& options) override;

  // The main frame and the frame of every registered dialog may close.
  bool CanCloseFrames();

  std::vector<std::unique_ptr<TFrameController>> Controllers;
  TBaseFrame* MainFrame = nullptr;  // owned by the window

 protected:
  void FormActivate();
  void FormClose(TCloseAction& action);
};
