#pragma once
// The base of every window of the program: a dialog-capable window with a
// modal result, close events and its active control.
#include <QDialog>

#include "platform/vcl/Controls.h"
#include "platform/vcl/Dialogs.h"

enum TCloseAction { caNone, caHide, caFree, caMinimize };

using TCloseEvent = std::function<void(QObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(QObject* Sender, bool& CanClose)>;

class TForm : public TWinControl<QDialog> {
 public:
  // A form is a window of its own; a widget owner keeps it in front.
  explicit TForm(QObject* owner = nullptr);

  bool IsForm() const override { return true; }

  QString Caption() const { return windowTitle(); }
  void SetCaption(const QString& caption) { setWindowTitle(caption); }

  // Shows the form modally (through the dialog seam) and returns how it ended.
  int ShowModal();
  int ModalResult() const { return FModalResult; }
  // A result other than mrNone ends a modal form once the event in progress
  // is handled (OnCloseQuery and OnClose may keep it open).
  void SetModalResult(int result);

  // The title-bar close: asks OnCloseQuery, then ends a modal form with
  // mrCancel, or asks OnClose what to do with a modeless one (hide by default).
  void Close();

  // The control that has the form's focus, or null.
  QWidget* ActiveControl() const { return vcl::FocusedControlOf(this); }
  void SetActiveControl(QWidget* control) { control->setFocus(Qt::OtherFocusReason); }

  // True during OnActivate when the form comes back from a message box it was left for: the
  // user has not been elsewhere, and what the form shows and edits is as it was.
  bool BackFromMessageBox() const { return FLeftForMessageBox; }

  TNotifyEvent OnActivate;
  TNotifyEvent OnDeactivate;
  TNotifyEvent OnShow;
  TCloseEvent OnClose;
  TCloseQueryEvent OnCloseQuery;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool event(QEvent* event) override;
  // Escape: the form's Cancel button, when it has one.
  void reject() override;

 private:
  bool CloseQuery();
  void EndModal();
  int FModalResult = mrNone;
  bool FModal = false;
  bool FLeftForMessageBox = false;
};

namespace vcl {

// The program's main form (the first window of the application, which lives
// until the end); null until one is set and once it is gone.
TForm* MainForm();
void SetMainForm(TForm* form);

// Places form at the centre of the main form, or of the screen without one.
void CentreOnMainForm(TForm* form);

}  // namespace vcl
