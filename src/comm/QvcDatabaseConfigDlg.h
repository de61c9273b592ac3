#pragma once
// The dialogs with which the user keeps the named server configurations that
// the login offers: the list (add, delete, rename, properties) and the
// properties of one configuration. Each configuration has a cache folder
// under the user's folder, deleted and renamed with it.
#include <QDialog>
#include <QStringList>

class QLineEdit;
class QListWidget;
class QPushButton;
class TQvgLabel;

class TQvcfrmDatabaseConfig : public QDialog {
  Q_OBJECT
 public:
  explicit TQvcfrmDatabaseConfig(QWidget* owner = nullptr);
  ~TQvcfrmDatabaseConfig() override;

  // The names of the configurations in the order both this list and the
  // login's list show them.
  static QStringList KnownConfigNames();

  // Index of the entry selected in lstConfig, -1 for none.
  int SelectedIndex() const;
  // "<user path>/<user name>/Cache"; empty when the user name cannot be a
  // folder name.
  QString GetCacheFolder() const;
  // The cache folder of one configuration; empty when either name cannot be a
  // folder name.
  QString ConfigCacheFolder(const QString& configName) const;

  // Set by the opener before showing.
  QString UserName;
  QString UserPath;

  QLineEdit* edtName = nullptr;
  QListWidget* lstConfig = nullptr;
  TQvgLabel* lblServerName = nullptr;
  QPushButton* btnNew = nullptr;
  QPushButton* btnDel = nullptr;
  QPushButton* btnProperties = nullptr;
  QPushButton* btnRename = nullptr;
  QPushButton* btnClose = nullptr;

 public Q_SLOTS:
  void lstConfigClick();
  void edtNameChange();
  void btnNewClick();
  void btnDelClick();
  void btnPropertiesClick();
  void btnRenameClick();
  void btnCloseClick();
  void UpdateButtons();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void FillConfigList();
  // Row of the entry named `name` (any case), -1 when none.
  int RowOf(const QString& name) const;
  // The selected entry's name, else the entry named in edtName; empty when neither.
  QString TargetName() const;
  // Puts `name` into the list where it sorts, selected.
  void InsertSorted(const QString& name);
  // False, after telling the user, when `name` cannot be a folder name.
  bool CheckFolderName(const QString& name);
};

class TQvcfrmServerOptions : public QDialog {
  Q_OBJECT
 public:
  explicit TQvcfrmServerOptions(QWidget* owner = nullptr);
  ~TQvcfrmServerOptions() override;

  QLineEdit* edtServer = nullptr;
  QLineEdit* edtPort = nullptr;
  QLineEdit* edtAppPassword = nullptr;
  QLineEdit* edtServicePrincipalName = nullptr;
  QLineEdit* edtWsEnvFile = nullptr;
  TQvgLabel* lblServer = nullptr;
  TQvgLabel* lblPort = nullptr;
  TQvgLabel* lblAppPassword = nullptr;
  TQvgLabel* lblSPN = nullptr;
  TQvgLabel* lblWsEnvFile = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancel = nullptr;

 public Q_SLOTS:
  void edtValueChange();
  void UpdateButtons();
  void reject() override;

 protected:
  void FormShow();
  void showEvent(QShowEvent* event) override;
};
