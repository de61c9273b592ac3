#include "platform/vcl/Dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QVariant>

namespace vcl {

namespace {
DialogAnswerer& Answerer() {
  static DialogAnswerer answerer;
  return answerer;
}
}  // namespace

void SetDialogAnswerer(DialogAnswerer answerer) { Answerer() = std::move(answerer); }
bool HasDialogAnswerer() { return static_cast<bool>(Answerer()); }

int AnswerRequest(const DialogRequest& req) { return Answerer()(req); }

int ShowModal(QDialog* dialog) {
  if (Answerer()) {
    DialogRequest req;
    req.Kind = dialog->objectName();
    req.Caption = dialog->windowTitle();
    req.Dialog = dialog;
    req.Text = dialog->property("vclText").toString();
    const QVariant type = dialog->property("vclDlgType");
    if (type.isValid()) req.DlgType = static_cast<TMsgDlgType>(type.toInt());
    const QVariant buttons = dialog->property("vclButtons");
    if (buttons.isValid()) req.Buttons = TMsgDlgButtons::FromBits(buttons.toUInt());
    int result = Answerer()(req);
    dialog->setResult(result);
    return result;
  }
  // The title-bar close of a plain dialog rejects it (0): that is a Cancel.
  const int result = dialog->exec();
  return result == QDialog::Rejected ? int(mrCancel) : result;
}

}  // namespace vcl

namespace {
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
}  // namespace

namespace vcl {
QString StandardButtonCaption(TMsgDlgBtn button) {
  const ButtonInfo* b = FindButton(button);
  return b ? QString::fromLatin1(b->Caption) : QString();
}

int StandardButtonResult(TMsgDlgBtn button) {
  const ButtonInfo* b = FindButton(button);
  return b ? b->Result : mrNone;
}

QString StandardDialogCaption(TMsgDlgType dlgType) { return QString::fromLatin1(CaptionOf(dlgType)); }
}  // namespace vcl

int MessageDlg(const QString& msg, TMsgDlgType dlgType, TMsgDlgButtons buttons, int /*helpCtx*/) {
  if (vcl::HasDialogAnswerer()) {
    DialogRequest req;
    req.Kind = QStringLiteral("MessageDlg");
    req.Caption = QString::fromLatin1(CaptionOf(dlgType));
    req.Text = msg;
    req.DlgType = dlgType;
    req.Buttons = buttons;
    return vcl::AnswerRequest(req);
  }
  if (!QApplication::instance()) return mrCancel;  // no window system: nothing can be shown
  QMessageBox box;
  box.setObjectName(QStringLiteral("MessageDlg"));
  box.setWindowTitle(QString::fromLatin1(CaptionOf(dlgType)));
  box.setText(msg);
  switch (dlgType) {
    case mtWarning: box.setIcon(QMessageBox::Warning); break;
    case mtError: box.setIcon(QMessageBox::Critical); break;
    case mtInformation: box.setIcon(QMessageBox::Information); break;
    case mtConfirmation: box.setIcon(QMessageBox::Question); break;
    default: break;
  }
  QList<QPair<QAbstractButton*, int>> map;
  for (const ButtonInfo& b : kButtons) {
    if (!buttons.Contains(b.Btn)) continue;
    QPushButton* pb = box.addButton(QString::fromLatin1(b.Caption), b.Role);
    map.append({pb, b.Result});
  }
  box.exec();
  for (const auto& p : map)
    if (box.clickedButton() == p.first) return p.second;
  return buttons.Contains(mbCancel) ? mrCancel : mrNone;
}
