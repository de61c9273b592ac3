#include "src/comm/QvcLoginDlg.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "src/shared/global/VantorRegistry.h"

TQvcfrmLogin::TQvcfrmLogin(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("QvcfrmLogin"));
  auto* layout = new QVBoxLayout(this);
  cmbConfig = new QComboBox(this);
  cmbConfig->setObjectName(QStringLiteral("cmbConfig"));
  edtUsername = new QLineEdit(this);
  edtUsername->setObjectName(QStringLiteral("edtUsername"));
  edtPassword = new QLineEdit(this);
  edtPassword->setObjectName(QStringLiteral("edtPassword"));
  edtPassword->setEchoMode(QLineEdit::Password);
  btnOK = new QPushButton(this);
  btnOK->setObjectName(QStringLiteral("btnOK"));
  btnCancel = new QPushButton(this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  for (QWidget* w : {static_cast<QWidget*>(cmbConfig), static_cast<QWidget*>(edtUsername),
                     static_cast<QWidget*>(edtPassword), static_cast<QWidget*>(btnOK), static_cast<QWidget*>(btnCancel)})
    layout->addWidget(w);
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  QStringList names;
  ListServerConfigs(names);
  names.sort(Qt::CaseInsensitive);
  cmbConfig->addItems(names);
  cmbConfig->setCurrentIndex(-1);
}

TQvcfrmLogin::~TQvcfrmLogin() = default;

void TQvcfrmLogin::SelectConfig(const QString& name) { cmbConfig->setCurrentIndex(cmbConfig->findText(name)); }

TQvcfrmChangePwd::TQvcfrmChangePwd(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("QvcfrmChangePwd"));
  auto* layout = new QVBoxLayout(this);
  edtOldPassword = new QLineEdit(this);
  edtOldPassword->setObjectName(QStringLiteral("edtOldPassword"));
  edtNewPassword = new QLineEdit(this);
  edtNewPassword->setObjectName(QStringLiteral("edtNewPassword"));
  edtCfmPassword = new QLineEdit(this);
  edtCfmPassword->setObjectName(QStringLiteral("edtCfmPassword"));
  for (QLineEdit* e : {edtOldPassword, edtNewPassword, edtCfmPassword}) {
    e->setEchoMode(QLineEdit::Password);
    layout->addWidget(e);
  }
  btnOk = new QPushButton(this);
  btnOk->setObjectName(QStringLiteral("btnOk"));
  btnCancel = new QPushButton(this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  layout->addWidget(btnOk);
  layout->addWidget(btnCancel);
  connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TQvcfrmChangePwd::~TQvcfrmChangePwd() = default;
