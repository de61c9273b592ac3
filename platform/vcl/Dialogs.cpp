#include "platform/vcl/Dialogs.h"
#include "platform/vcl/MessageBoxCount.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QScopedValueRollback>
#include <QPushButton>
#include <QVariant>
#include <cerrno>
#include <cstdio>

namespace {

DialogAnswerer& Answerer() {
  static DialogAnswerer answerer;
  return answerer;
}

const char* CaptionOf(TMsgDlgType t) {
  switch (t) {
    case mtWarning: return "Warning";
    case mtError: return "Error";
    case mtInformation: return "Information";
    case mtConfirmation: return "Confirm";
    default: return "";
  }
}

struct ButtonInfo {
  TMsgDlgBtn Btn;
  const char* Caption;
  int Result;
  QMessageBox::ButtonRole Role;
};

// In the standard order.
const ButtonInfo kButtons[] = {
    {mbYes, "&Yes", mrYes, QMessageBox::YesRole},          {mbNo, "&No", mrNo, QMessageBox::NoRole},
    {mbOK, "OK", mrOk, QMessageBox::AcceptRole},           {mbCancel, "Cancel", mrCancel, QMessageBox::RejectRole},
    {mbAbort, "&Abort", mrAbort, QMessageBox::RejectRole}, {mbRetry, "&Retry", mrRetry, QMessageBox::AcceptRole},
    {mbIgnore, "&Ignore", mrIgnore, QMessageBox::AcceptRole}, {mbAll, "&All", mrAll, QMessageBox::YesRole},
    {mbNoToAll, "N&o to All", mrNoToAll, QMessageBox::NoRole},
    {mbYesToAll, "Yes to &All", mrYesToAll, QMessageBox::YesRole}, {mbHelp, "&Help", mrNone, QMessageBox::HelpRole},
};

const ButtonInfo* FindButton(TMsgDlgBtn b) {
  for (const ButtonInfo& i : kButtons)
    if (i.Btn == b) return &i;
  return nullptr;
}

// One line on standard error, after the program's name, so that a log or a
// terminal can pick the program's messages out of its other output.
void WriteLine(const QString& text) {
  const QString line = vcl::WithLineFeeds(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts).join(QLatin1Char(' '));
  const QByteArray bytes = QByteArray(program_invocation_short_name) + ": " + line.toUtf8() + '\n';
  std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
  std::fflush(stderr);
}

int gMessageBoxes = 0;
QString gLastMessageBoxText;
int gMessageBoxesUp = 0;

void LogMessageBox(const DialogRequest& req) {
  ++gMessageBoxes;
  gLastMessageBoxText = req.Text;
  const QString kind = req.DlgType == mtCustom ? QStringLiteral("Message") : QString::fromLatin1(CaptionOf(req.DlgType));
  // A text that names its kind itself ("Error: Invalid Name.") is not named twice.
  if (req.MsgNo <= 0 && req.Text.startsWith(kind + QLatin1Char(':'), Qt::CaseInsensitive))
    WriteLine(req.Text);
  else
    WriteLine(req.MsgNo > 0 ? QStringLiteral("%1 %2: %3").arg(kind).arg(req.MsgNo).arg(req.Text)
                            : QStringLiteral("%1: %2").arg(kind, req.Text));
}

// What a dialog that nobody can see answers: a message box its default
// button, any other dialog Cancel.
int AnswerUnseen(const DialogRequest& req, bool messageBox) {
  if (messageBox) {
    const TMsgDlgBtn button = vcl::DefaultButton(req.Buttons);
    WriteLine(QStringLiteral("nobody sees this display: answered %1").arg(vcl::WithoutAccelerator(vcl::StandardButtonCaption(button))));
    return vcl::StandardButtonResult(button);
  }
  WriteLine(QStringLiteral("nobody sees this display: the dialog \"%1\" is cancelled").arg(vcl::WithoutAccelerator(req.Caption)));
  return mrCancel;
}

// Every message box says something. Under a test (an answerer installed) one
// without text ends the program, naming the box, so the test that showed it
// fails whatever it answers.
void RefuseBlankText(const DialogRequest& req) {
  if (!req.Text.trimmed().isEmpty() || !Answerer()) return;
  qFatal("A message box without text: caption \"%s\", message %d. Every question and message must say something.",
         qPrintable(req.Caption), req.MsgNo);
}

}  // namespace

namespace vcl {

QString WithoutAccelerator(QString caption) {
  caption.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  caption.remove(QLatin1Char('&'));
  caption.replace(QStringLiteral("\x01"), QStringLiteral("&"));
  return caption;
}

QString WithLineFeeds(QString text) {
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return text;
}

void SetDialogAnswerer(DialogAnswerer answerer) { Answerer() = std::move(answerer); }
bool HasDialogAnswerer() { return static_cast<bool>(Answerer()); }

int AnswerRequest(const DialogRequest& req) { return Answerer()(req); }

int MessageBoxesShown() { return gMessageBoxes; }
QString LastMessageBoxText() { return gLastMessageBoxText; }
bool MessageBoxShowing() { return gMessageBoxesUp > 0; }

bool DisplayUnseen() { return qEnvironmentVariableIntValue("LOOMSTEAD_UNSEEN_DISPLAY") == 1; }

int ShowModal(QDialog* dialog) {
  DialogRequest req;
  req.Kind = dialog->objectName();
  req.Caption = dialog->windowTitle();
  req.Dialog = dialog;
  const QVariant text = dialog->property("vclText");
  const bool messageBox = text.isValid();
  req.Text = text.toString();
  const QVariant type = dialog->property("vclDlgType");
  if (type.isValid()) req.DlgType = static_cast<TMsgDlgType>(type.toInt());
  const QVariant buttons = dialog->property("vclButtons");
  if (buttons.isValid()) req.Buttons = TMsgDlgButtons::FromBits(buttons.toUInt());
  req.MsgNo = dialog->property("vclMsgNo").toInt();
  if (messageBox) {
    LogMessageBox(req);
    RefuseBlankText(req);
  }
  const QScopedValueRollback up(gMessageBoxesUp, gMessageBoxesUp + (messageBox ? 1 : 0));  // restored when it closes
  if (Answerer() || DisplayUnseen()) {
    const int result = Answerer() ? Answerer()(req) : AnswerUnseen(req, messageBox);
    dialog->setResult(result);
    return result;
  }
  // The title-bar close of a plain dialog rejects it (0): that is a Cancel.
  const int result = dialog->exec();
  return result == QDialog::Rejected ? int(mrCancel) : result;
}

QString StandardButtonCaption(TMsgDlgBtn button) {
  const ButtonInfo* b = FindButton(button);
  return b ? QString::fromLatin1(b->Caption) : QString();
}

int StandardButtonResult(TMsgDlgBtn button) {
  const ButtonInfo* b = FindButton(button);
  return b ? b->Result : mrNone;
}

QString StandardDialogCaption(TMsgDlgType dlgType) { return QString::fromLatin1(CaptionOf(dlgType)); }

TMsgDlgBtn DefaultButton(TMsgDlgButtons buttons) {
  if (buttons.Contains(mbYes)) return mbYes;
  if (buttons.Contains(mbOK)) return mbOK;
  for (const ButtonInfo& b : kButtons)
    if (buttons.Contains(b.Btn)) return b.Btn;
  return mbOK;
}

Qt::WindowFlags MessageBoxWindowFlags() {
  return Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
         Qt::WindowCloseButtonHint;
}

}  // namespace vcl

int MessageDlg(const QString& msg, TMsgDlgType dlgType, TMsgDlgButtons buttons, int /*helpCtx*/) {
  DialogRequest req;
  req.Kind = QStringLiteral("MessageDlg");
  req.Caption = QString::fromLatin1(CaptionOf(dlgType));
  req.Text = msg;
  req.DlgType = dlgType;
  req.Buttons = buttons;
  LogMessageBox(req);
  RefuseBlankText(req);
  const QScopedValueRollback up(gMessageBoxesUp, gMessageBoxesUp + 1);  // restored when it closes
  if (vcl::HasDialogAnswerer()) return vcl::AnswerRequest(req);
  if (vcl::DisplayUnseen()) return AnswerUnseen(req, true);
  if (!QApplication::instance()) return mrCancel;  // no window system: nothing can be shown
  QMessageBox box;
  box.setObjectName(QStringLiteral("MessageDlg"));
  box.setWindowFlags(vcl::MessageBoxWindowFlags());
  box.setWindowTitle(req.Caption);
  box.setText(msg);
  switch (dlgType) {
    case mtWarning: box.setIcon(QMessageBox::Warning); break;
    case mtError: box.setIcon(QMessageBox::Critical); break;
    case mtInformation: box.setIcon(QMessageBox::Information); break;
    case mtConfirmation: box.setIcon(QMessageBox::Question); break;
    default: break;
  }
  const TMsgDlgBtn defaultButton = vcl::DefaultButton(buttons);
  QList<QPair<QAbstractButton*, int>> map;
  for (const ButtonInfo& b : kButtons) {
    if (!buttons.Contains(b.Btn)) continue;
    QPushButton* pb = box.addButton(QString::fromLatin1(b.Caption), b.Role);
    if (b.Btn == defaultButton) box.setDefaultButton(pb);
    map.append({pb, b.Result});
  }
  // Esc answers Cancel, else No, else OK: an OK and Help box closes as by its OK.
  for (TMsgDlgBtn escape : {mbCancel, mbNo, mbOK})
    if (buttons.Contains(escape)) {
      for (const auto& p : map)
        if (p.second == FindButton(escape)->Result) box.setEscapeButton(p.first);
      break;
    }
  box.exec();
  for (const auto& p : map)
    if (box.clickedButton() == p.first) return p.second;
  return buttons.Contains(mbCancel) ? mrCancel : mrNone;
}
