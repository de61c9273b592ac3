#pragma once
// The login dialog and the change-password dialog of the connection. The
// connection creates each one, fills the edits, shows it through the dialog
// seam (vcl::ShowModal) and reads the edits back; the dialogs never talk to
// the server.
#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class TQvcConnection;

class TQvcfrmLogin : public QDialog {
  Q_OBJECT
 public:
  explicit TQvcfrmLogin(QWidget* owner = nullptr);
  ~TQvcfrmLogin() override;

  void SetConnection(TQvcConnection* connection) { FConnection = connection; }
  TQvcConnection* Connection() const { return FConnection; }

  // Selects the entry equal to name in cmbConfig (none when absent).
  void SelectConfig(const QString& name);

  QComboBox* cmbConfig = nullptr;
  QLineEdit* edtUsername = nullptr;
  QLineEdit* edtPassword = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancel = nullptr;

 private:
  TQvcConnection* FConnection = nullptr;
};

class TQvcfrmChangePwd : public QDialog {
  Q_OBJECT
 public:
  explicit TQvcfrmChangePwd(QWidget* owner = nullptr);
  ~TQvcfrmChangePwd() override;

  QLineEdit* edtOldPassword = nullptr;
  QLineEdit* edtNewPassword = nullptr;
  QLineEdit* edtCfmPassword = nullptr;
  QPushButton* btnOk = nullptr;
  QPushButton* btnCancel = nullptr;
};
