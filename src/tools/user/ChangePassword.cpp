#include "src/tools/user/ChangePassword.h"

#include <QCryptographicHash>
#include <QGridLayout>
#include <QRandomGenerator>
#include <QTextBoundaryFinder>
#include <QVBoxLayout>

#include "platform/vcl/Controls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/FieldCaption.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/comm/QvcConnection.h"
#include "src/shared/global/QvgNQW.h"

namespace {

// Characters as the user sees them: an accent or a joined emoji is one with its letter.
qsizetype Characters(const QString& text) {
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  qsizetype count = 0;
  while (finder.toNextBoundary() != -1) ++count;
  return count;
}

}  // namespace

TfrmChangePassword::TfrmChangePassword(QObject* owner, const QString& userName, TPasswordCheck adminCheck,
                                       const QString& login, quint8 mode)
    : TForm(owner), FMode(mode), FAdminCheck(std::move(adminCheck)) {
  setObjectName(QStringLiteral("frmChangePassword"));
  SetCaption(QStringLiteral("Change Password"));
  QFont font = GlobalFont();
  font.setBold(false);
  setFont(font);

  auto masked = [](QWidget* parent, const char* name) {
    auto* e = Named(new TEdit(parent), name);
    // No cut at the limit: a longer password, typed or pasted, is refused
    // by OK with the limit named, never shortened without a word.
    e->SetPasswordChar(QLatin1Char('#'));
    return e;
  };
  pnlAdmin = Named(new TPanel(this), "pnlAdmin");
  lblAdminPassword = Named(NewLabel(pnlAdmin, QStringLiteral("Password for %1:").arg(userName)), "lblAdminPassword");
  edtAdminPassword = masked(pnlAdmin, "edtAdminPassword");
  pnlDetails = Named(new TPanel(this), "pnlDetails");
  lblNewPassword = Named(NewLabel(pnlDetails, QStringLiteral("New Password for User %1:").arg(login)), "lblNewPassword");
  edtNewPassword = masked(pnlDetails, "edtNewPassword");
  lblConfirmPassword =
      Named(NewLabel(pnlDetails, QStringLiteral("Confirm Password for User %1:").arg(login)), "lblConfirmPassword");
  edtConfirmPassword = masked(pnlDetails, "edtConfirmPassword");
  pnlButtons = Named(new TPanel(this), "pnlButtons");
  btnOK = Named(new TButton(pnlButtons), "btnOK");
  btnOK->SetCaption(QStringLiteral("OK"));
  btnOK->SetDefault(true);
  btnOK->OnClick = [this](QObject*) { btnOKClick(); };
  btnCancel = Named(new TButton(pnlButtons), "btnCancel");
  btnCancel->SetCaption(QStringLiteral("Cancel"));
  btnCancel->SetCancel(true);
  btnCancel->SetModalResult(mrCancel);

  auto* admin = new QVBoxLayout(pnlAdmin);
  admin->addWidget(lblAdminPassword);
  admin->addWidget(edtAdminPassword);
  auto* details = new QVBoxLayout(pnlDetails);
  details->addWidget(lblNewPassword);
  details->addWidget(edtNewPassword);
  details->addWidget(lblConfirmPassword);
  details->addWidget(edtConfirmPassword);
  auto* buttons = new QHBoxLayout(pnlButtons);
  buttons->addStretch(1);
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  auto* main = new QVBoxLayout(this);
  main->addWidget(pnlAdmin);
  main->addWidget(pnlDetails);
  main->addWidget(pnlButtons);
  setFixedWidth(320);

  pnlAdmin->SetVisible(FMode == 1);
  (FMode == 1 ? edtAdminPassword : edtNewPassword)->setFocus();
}

void TfrmChangePassword::btnOKClick() {
  if (!ValidatePasswords()) return;
  FNewPassword = edtNewPassword->Text();
  SetModalResult(mrOk);
}

bool TfrmChangePassword::ValidatePasswords() {
  if (++FTries > MaxTries) {
    SetModalResult(mrAbort);
    return false;
  }
  if (FMode == 1 && !(FAdminCheck && FAdminCheck(edtAdminPassword->Text()))) {
    MessageDlg(QStringLiteral("The Administrator password is incorrect."), mtError, {mbOK}, 0);
    return false;
  }
  if (const qsizetype length = Characters(edtNewPassword->Text()); length > MaxLength) {
    MessageDlg(QStringLiteral("The new password has %1 characters; a password has at most %2.").arg(length).arg(MaxLength),
               mtError, {mbOK}, 0);
    edtNewPassword->setFocus();
    return false;
  }
  if (edtNewPassword->Text() != edtConfirmPassword->Text()) {
    MessageDlg(QStringLiteral("You did not type the same new password twice."), mtError, {mbOK}, 0);
    return false;
  }
  // A character the wire cannot carry is refused here, not at Save, and never named.
  if (const QString why = TQvgNQW::UncarriedRefusal(edtNewPassword->Text(), FieldCaption(edtNewPassword), true);
      !why.isEmpty()) {
    MessageDlg(why, mtError, {mbOK}, 0);
    return false;
  }
  return true;
}

namespace {

QByteArray Digest(const QByteArray& salt, const QString& text) {
  return QCryptographicHash::hash(salt + text.toUtf8(), QCryptographicHash::Sha256);
}

bool SameBytes(const QByteArray& a, const QByteArray& b) {
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  for (qsizetype i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

}  // namespace

std::function<bool(const QString&)> MakePasswordCheck(const QString& password) {
  QByteArray salt(16, Qt::Uninitialized);
  for (char& c : salt) c = static_cast<char>(QRandomGenerator::system()->generate() & 0xFF);
  const QByteArray hash = Digest(salt, password);
  return [salt, hash](const QString& entered) { return SameBytes(Digest(salt, entered), hash); };
}

namespace {

// The password a Save of a session stored for its logged-in user, known by
// the session's connection, user and login password: another session, even
// on a connection made where this one was, starts from its own login.
struct TSavedOwnPassword {
  const TQvcConnection* Connection = nullptr;
  QString User;
  std::function<bool(const QString&)> Login, Saved;
};
TSavedOwnPassword& SavedOwnPassword() {
  static TSavedOwnPassword saved;
  return saved;
}

}  // namespace

std::function<bool(const QString&)> OwnPasswordCheck(TQvcConnection* connection) {
  const QString login = connection ? connection->UserPassword() : QString();
  const TSavedOwnPassword& saved = SavedOwnPassword();
  if (connection && saved.Connection == connection && saved.User == connection->UserName() && saved.Login &&
      saved.Login(login))
    return saved.Saved;
  return MakePasswordCheck(login);
}

void OwnPasswordSaved(TQvcConnection* connection, std::function<bool(const QString&)> check) {
  if (!connection || !check) return;
  SavedOwnPassword() = {connection, connection->UserName(), MakePasswordCheck(connection->UserPassword()),
                        std::move(check)};
}
