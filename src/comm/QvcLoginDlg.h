#pragma once
// The login dialog and the change-password dialog of the connection. The
// connection creates each one, fills the edits, shows it through the dialog
// seam (vcl::ShowModal) and reads the edits back; the dialogs never talk to
// the server.
#include <QDialog>

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class TQvcConnection;
class TQvgLabel;

class TQvcfrmLogin : public QDialog {
  Q_OBJECT
 public:
  explicit TQvcfrmLogin(QWidget* owner = nullptr);
  ~TQvcfrmLogin() override;

  void SetConnection(TQvcConnection* connection) { FConnection = connection; }
  TQvcConnection* Connection() const { return FConnection; }

  // Selects the entry equal to name in cmbConfig (none when absent).
  void SelectConfig(const QString& name);

  // Whether the full-version strip is shown (a double-click toggles it).
  bool FullVersionShown() const { return FFullVersionShown; }

  QComboBox* cmbConfig = nullptr;
  QPushButton* btnOpenDatabaseConfig = nullptr;
  QLineEdit* edtUsername = nullptr;
  QLineEdit* edtPassword = nullptr;
  QFrame* pnlLogo = nullptr;
  QLabel* imgLogo = nullptr;
  QWidget* pnlLoginDetails = nullptr;
  QGroupBox* gbxLoginDetails = nullptr;
  TQvgLabel* lblServer = nullptr;
  TQvgLabel* lblUsername = nullptr;
  TQvgLabel* lblPassword = nullptr;
  QWidget* pnlBtnPanel = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancel = nullptr;
  QLabel* lblInstruction = nullptr;
  QWidget* pnlFullVersion = nullptr;
  QLabel* lblFullVersion = nullptr;

 public Q_SLOTS:
  void cmbConfigChange();
  void edtUsernameChange();
  void OpenDatabaseConfigClick();
  void FormDblClick();
  void reject() override;

 protected:
  virtual void SetInitialFocus();
  void FormShow();
  void showEvent(QShowEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void GetKnownConfigNames();
  void EnableOK();
  void ApplyServerConfig();
  void LoadBannerImage();
  void SetTexts();
  void SizeButtons();

  TQvcConnection* FConnection = nullptr;
  bool FFullVersionShown = false;
};

class TQvcfrmChangePwd : public QDialog {
  Q_OBJECT
 public:
  explicit TQvcfrmChangePwd(QWidget* owner = nullptr);
  ~TQvcfrmChangePwd() override;

  QLineEdit* edtOldPassword = nullptr;
  QLineEdit* edtNewPassword = nullptr;
  QLineEdit* edtCfmPassword = nullptr;
  TQvgLabel* lblOldPassword = nullptr;
  TQvgLabel* lblNewPassword = nullptr;
  TQvgLabel* lblCfmPassword = nullptr;
  QPushButton* btnOk = nullptr;
  QPushButton* btnCancel = nullptr;

 public Q_SLOTS:
  void UpdateButtons();
  void btnOkClick();
  void reject() override;

 private:
  // Shows the first failed check (new equal to old, confirmation differs,
  // a character the server refuses) and selects the new password.
  bool ValidatePasswords();
};

// Both buttons as wide as the wider caption plus `extra`, and never narrower
// than the style wants.
void EqualButtonWidths(std::initializer_list<QPushButton*> buttons, int extra);
