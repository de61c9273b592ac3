#pragma once
// Message boxes and modal dialogs, with one seam that tests answer.
//
// Every modal dialog and message box of the program goes through ShowModal
// or MessageDlg here. When a test answerer is installed it is asked instead
// of showing anything, so no test ever blocks on a dialog.
//
// Every message box is also written as one line to standard error
// ("<program>: Error 41466: <text>"), so a log or a terminal keeps what the
// user was told. When nobody can see the display (the environment variable
// LOOMSTEAD_UNSEEN_DISPLAY=1, which the run command sets for a virtual
// display), a message box answers at once with its default button and any
// other modal dialog is cancelled, each with a line saying so: a program
// that cannot be answered ends instead of waiting.
#include <QString>
#include <Qt>
#include <functional>

#include "platform/vcl/Sets.h"

class QDialog;
class QWidget;

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn { mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp };

// A set of dialog buttons.
using TMsgDlgButtons = vcl::TSet<TMsgDlgBtn>;

// Modal results.
enum TModalResult : int {
  mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7,
  mrAll = 8, mrNoToAll = 9, mrYesToAll = 10
};

// What a test answerer is told about the dialog it answers.
struct DialogRequest {
  QString Kind;     // "MessageDlg" for a message box, else the dialog's objectName
  QString Caption;  // window caption
  QString Text;     // message text (message boxes)
  TMsgDlgType DlgType = mtCustom;
  TMsgDlgButtons Buttons;
  int MsgNo = 0;              // message number of a numbered message box, else 0 or below
  QDialog* Dialog = nullptr;  // the dialog for ShowModal, so a test may inspect or grab it
};

using DialogAnswerer = std::function<int(const DialogRequest&)>;

namespace vcl {

// Installs (or with an empty function removes) the test answerer.
void SetDialogAnswerer(DialogAnswerer answerer);
bool HasDialogAnswerer();

// Asks the installed test answerer (only call when HasDialogAnswerer()).
int AnswerRequest(const DialogRequest& req);

// Runs a dialog modally and returns its modal result. A dialog may carry the
// dynamic properties "vclText" (QString), "vclDlgType", "vclButtons" and
// "vclMsgNo" (int) that are passed on to the test answerer; one with
// "vclText" is a message box. Closing the dialog from its title bar gives
// mrCancel.
int ShowModal(QDialog* dialog);

// A caption as shown: "&" marks dropped, "&&" kept as one "&".
QString WithoutAccelerator(QString caption);
// Texts keep CR LF line breaks; widgets and logs want LF.
QString WithLineFeeds(QString text);

// The standard caption ("&Yes", "N&o to All", ...) and modal result of a button.
QString StandardButtonCaption(TMsgDlgBtn button);
int StandardButtonResult(TMsgDlgBtn button);
// The standard caption of a dialog type ("Warning", "Error", "Information",
// "Confirm"; empty for the custom type).
QString StandardDialogCaption(TMsgDlgType dlgType);

// The button a message box answers with on Enter, or unseen: Yes, else OK,
// else the first in the standard order.
TMsgDlgBtn DefaultButton(TMsgDlgButtons buttons);
// A message box's title bar: a close box, no minimise or maximise box.
Qt::WindowFlags MessageBoxWindowFlags();

// Nobody sees the display (LOOMSTEAD_UNSEEN_DISPLAY=1).
bool DisplayUnseen();

}  // namespace vcl

// The standard message box: caption by type, buttons in the standard order.
int MessageDlg(const QString& msg, TMsgDlgType dlgType, TMsgDlgButtons buttons, int helpCtx);
