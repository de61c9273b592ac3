#pragma once
// The dialog that sets or changes a user's password. In change mode the
// administrator first retypes the password of the account logged in; the
// dialog checks the entries, counts the presses of OK (the fourth closes it
// with Abort) and hands the accepted password back. It sends nothing.
//
// It never holds the administrator's password: it asks a check function,
// which compares against a salted hash.
#include <functional>

#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

class TfrmChangePassword : public TForm {
 public:
  static constexpr int MaxLength = 20, MaxTries = 3;
  using TPasswordCheck = std::function<bool(const QString&)>;

  // mode 1: change (the administrator's password asked), 0: set.
  TfrmChangePassword(QObject* owner, const QString& userName, TPasswordCheck adminCheck, const QString& login,
                     quint8 mode);

  void btnOKClick();
  bool ValidatePasswords();
  const QString& NewPassword() const { return FNewPassword; }
  int Tries() const { return FTries; }

  TPanel *pnlAdmin, *pnlDetails, *pnlButtons;
  TLabel *lblAdminPassword, *lblNewPassword, *lblConfirmPassword;
  TEdit *edtAdminPassword, *edtNewPassword, *edtConfirmPassword;
  TButton *btnOK, *btnCancel;

 private:
  quint8 FMode;
  int FTries = 0;
  TPasswordCheck FAdminCheck;
  QString FNewPassword;
};

// A check of a password against a salted hash of the one given, taken now; the
// text itself is not kept. Equal texts compare in constant time.
std::function<bool(const QString&)> MakePasswordCheck(const QString& password);

class TQvcConnection;
// The check of the logged-in user's password for the dialog: against the
// login's password, or against the one a Save of this session stored in its
// place (the connection keeps the login's).
std::function<bool(const QString&)> OwnPasswordCheck(TQvcConnection* connection);
// A Save of this session stored the logged-in user's new password: check is of it.
void OwnPasswordSaved(TQvcConnection* connection, std::function<bool(const QString&)> check);
