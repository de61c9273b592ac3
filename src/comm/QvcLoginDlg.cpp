#include "src/comm/QvcLoginDlg.h"

#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/vcl/Controls.h"
#include "platform/vcl/Dialogs.h"
#include "src/comm/QvcConnection.h"
#include "src/comm/QvcDatabaseConfigDlg.h"
#include "src/shared/global/QvgException.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/shared/global/QvgLabel.h"
#include "src/shared/global/QvgMsgFunctions.h"
#include "src/shared/global/QvgResStrings.h"
#include "src/shared/global/VantorRegistry.h"

namespace {

// Catalogue text of msgNo with its parameters filled, without the key.
QString Msg(int msgNo, const QList<int>& ids = {}, const QStringList& values = {}) {
  QString text;
  BuildMessage(msgNo, ids, values, false, text);
  return text;
}

QString MenuMsg(int msgNo) { return MakeMenuCaption(Msg(msgNo)); }

// A version item, empty when the program has none.
QString VersionItem(void (*read)(QString&)) {
  QString text;
  try {
    read(text);
  } catch (const Exception&) {
    text.clear();
  }
  return text;
}

}  // namespace

void EqualButtonWidths(std::initializer_list<QPushButton*> buttons, int extra) {
  int width = 0;
  for (QPushButton* b : buttons) {
    const QString caption = TQvgLabel::StripHotkey(b->text());
    width = std::max({width, b->fontMetrics().horizontalAdvance(caption) + extra, b->sizeHint().width()});
  }
  for (QPushButton* b : buttons) b->setFixedWidth(width);
}

// ---- TQvcfrmLogin

TQvcfrmLogin::TQvcfrmLogin(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("QvcfrmLogin"));
  setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
  setFont(GlobalFont());

  pnlLogo = Named(new QFrame(this), "pnlLogo");
  pnlLogo->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  imgLogo = Named(new QLabel(pnlLogo), "imgLogo");
  imgLogo->setAlignment(Qt::AlignCenter);
  auto* logoLayout = new QVBoxLayout(pnlLogo);
  logoLayout->setContentsMargins(2, 2, 2, 2);
  logoLayout->addWidget(imgLogo);

  pnlLoginDetails = Named(new QWidget(this), "pnlLoginDetails");
  gbxLoginDetails = Named(new QGroupBox(pnlLoginDetails), "gbxLoginDetails");
  lblServer = Named(new TQvgLabel(gbxLoginDetails), "lblServer");
  lblUsername = Named(new TQvgLabel(gbxLoginDetails), "lblUsername");
  lblPassword = Named(new TQvgLabel(gbxLoginDetails), "lblPassword");
  cmbConfig = Named(new QComboBox(gbxLoginDetails), "cmbConfig");
  cmbConfig->setMinimumContentsLength(20);
  btnOpenDatabaseConfig = Named(new QPushButton(QStringLiteral("..."), gbxLoginDetails), "btnOpenDatabaseConfig");
  btnOpenDatabaseConfig->setAutoDefault(false);
  edtUsername = Named(new QLineEdit(gbxLoginDetails), "edtUsername");
  edtPassword = Named(new QLineEdit(gbxLoginDetails), "edtPassword");
  edtPassword->setEchoMode(QLineEdit::Password);
  lblServer->setBuddy(cmbConfig);
  lblUsername->setBuddy(edtUsername);
  lblPassword->setBuddy(edtPassword);
  auto* grid = new QGridLayout(gbxLoginDetails);
  grid->addWidget(lblServer, 0, 0);
  grid->addWidget(cmbConfig, 0, 1);
  grid->addWidget(btnOpenDatabaseConfig, 0, 2);
  grid->addWidget(lblUsername, 1, 0);
  grid->addWidget(edtUsername, 1, 1, 1, 2);
  grid->addWidget(lblPassword, 2, 0);
  grid->addWidget(edtPassword, 2, 1, 1, 2);
  grid->setColumnStretch(1, 1);
  auto* detailsLayout = new QVBoxLayout(pnlLoginDetails);
  detailsLayout->setContentsMargins(0, 0, 0, 0);
  detailsLayout->addWidget(gbxLoginDetails);

  pnlBtnPanel = Named(new QWidget(this), "pnlBtnPanel");
  btnOK = Named(new QPushButton(pnlBtnPanel), "btnOK");
  btnOK->setDefault(true);
  btnCancel = Named(new QPushButton(pnlBtnPanel), "btnCancel");
  btnCancel->setAutoDefault(false);
  lblInstruction = Named(new QLabel(pnlBtnPanel), "lblInstruction");
  lblInstruction->setWordWrap(true);
  lblInstruction->setAlignment(Qt::AlignCenter);
  auto* buttonRow = new QHBoxLayout;
  buttonRow->addStretch(1);
  buttonRow->addWidget(btnOK);
  buttonRow->addSpacing(24);
  buttonRow->addWidget(btnCancel);
  buttonRow->addStretch(1);
  auto* btnLayout = new QVBoxLayout(pnlBtnPanel);
  btnLayout->setContentsMargins(0, 0, 0, 0);
  btnLayout->addLayout(buttonRow);
  btnLayout->addWidget(lblInstruction);

  pnlFullVersion = Named(new QWidget(this), "pnlFullVersion");
  lblFullVersion = Named(new QLabel(pnlFullVersion), "lblFullVersion");
  QFont bold = lblFullVersion->font();
  bold.setBold(true);
  lblFullVersion->setFont(bold);
  lblFullVersion->setAlignment(Qt::AlignCenter);
  auto* versionLayout = new QVBoxLayout(pnlFullVersion);
  versionLayout->setContentsMargins(0, 0, 0, 0);
  versionLayout->addWidget(lblFullVersion);

  auto* layout = new QVBoxLayout(this);
  layout->setSizeConstraint(QLayout::SetFixedSize);  // the form follows the rows it shows
  layout->addWidget(pnlLogo);
  layout->addWidget(pnlLoginDetails);
  layout->addWidget(pnlBtnPanel);
  layout->addWidget(pnlFullVersion);
  setTabOrder(cmbConfig, btnOpenDatabaseConfig);
  setTabOrder(btnOpenDatabaseConfig, edtUsername);
  setTabOrder(edtUsername, edtPassword);
  setTabOrder(edtPassword, btnOK);
  setTabOrder(btnOK, btnCancel);

  LoadBannerImage();
  SetTexts();
  pnlFullVersion->hide();
  GetKnownConfigNames();
  SizeButtons();
  const int side = cmbConfig->sizeHint().height();
  btnOpenDatabaseConfig->setFixedSize(side, side);
  btnOpenDatabaseConfig->setToolTip(Msg(40834));

  for (QWidget* w : {static_cast<QWidget*>(lblFullVersion), pnlLoginDetails, pnlBtnPanel,
                     static_cast<QWidget*>(lblInstruction)})
    w->installEventFilter(this);
  connect(cmbConfig, &QComboBox::currentIndexChanged, this, &TQvcfrmLogin::cmbConfigChange);
  connect(edtUsername, &QLineEdit::textChanged, this, &TQvcfrmLogin::edtUsernameChange);
  connect(btnOpenDatabaseConfig, &QPushButton::clicked, this, &TQvcfrmLogin::OpenDatabaseConfigClick);
  connect(btnOK, &QPushButton::clicked, this, [this] { done(mrOk); });
  connect(btnCancel, &QPushButton::clicked, this, &TQvcfrmLogin::reject);
  EnableOK();
}

TQvcfrmLogin::~TQvcfrmLogin() = default;

void TQvcfrmLogin::reject() { done(mrCancel); }

void TQvcfrmLogin::SetTexts() {
  QString product = VersionItem(&VantorProductName);
  if (product.isEmpty()) product = QStringLiteral("## %1 ##").arg(Msg(40806));
  setWindowTitle(Msg(40841, {89, 91}, {product, VersionItem(&VantorVersion)}));
  gbxLoginDetails->setTitle(Msg(40842));
  lblUsername->setText(MenuMsg(40843));
  lblPassword->setText(MenuMsg(40844));
  lblServer->setText(MenuMsg(40845));
  btnOK->setText(MenuMsg(40715));
  btnCancel->setText(MenuMsg(40716));
  lblInstruction->setText(MenuMsg(40846));
  lblFullVersion->setText(Msg(40847, {90}, {VersionItem(&VantorFullVersion)}));
}

void TQvcfrmLogin::SizeButtons() { EqualButtonWidths({btnOK, btnCancel}, 24); }

void TQvcfrmLogin::LoadBannerImage() {
  pnlLogo->hide();
  if (BannerFileName.isEmpty()) return;
  QImageReader reader(BannerFileName);
  const QImage image = reader.read();
  if (image.isNull()) {
    qvMessageDlg(41479, mtError, {mbOK},
                 CreateMsgDebug(QStringLiteral("TQvcfrmLogin"), QStringLiteral("LoadBannerImage"),
                                QStringLiteral("Startup"), true, QString(), QString()),
                 true, {40}, {BannerFileName});
    return;
  }
  // Centred and scaled down in proportion when wider than the form's usual width.
  QPixmap picture = QPixmap::fromImage(image);
  if (picture.width() > 400) picture = picture.scaledToWidth(400, Qt::SmoothTransformation);
  imgLogo->setPixmap(picture);
  pnlLogo->show();
}

void TQvcfrmLogin::GetKnownConfigNames() {
  const QSignalBlocker block(cmbConfig);
  cmbConfig->clear();
  cmbConfig->addItems(TQvcfrmDatabaseConfig::KnownConfigNames());
  cmbConfig->setCurrentIndex(-1);
}

void TQvcfrmLogin::SelectConfig(const QString& name) { cmbConfig->setCurrentIndex(cmbConfig->findText(name)); }

void TQvcfrmLogin::cmbConfigChange() { ApplyServerConfig(); }

void TQvcfrmLogin::edtUsernameChange() { EnableOK(); }

void TQvcfrmLogin::EnableOK() {
  btnOK->setEnabled(!edtUsername->text().isEmpty() && !cmbConfig->currentText().isEmpty());
}

void TQvcfrmLogin::ApplyServerConfig() {
  TQvgConfigDetails details;
  if (cmbConfig->currentIndex() >= 0) ReadServerConfig(cmbConfig->currentText(), details);
  if (!details.ServicePrincipalName.trimmed().isEmpty()) {
    // Kerberos: the Windows login decides who logs in; there is no password.
    const QString windowsUser = FConnection ? FConnection->WindowsUserName() : QString();
    if (!windowsUser.isEmpty()) edtUsername->setText(windowsUser);
    edtUsername->setEnabled(false);
    lblPassword->hide();
    edtPassword->hide();
    lblInstruction->hide();
  } else {
    edtUsername->setEnabled(true);
    lblPassword->show();
    edtPassword->show();
    lblInstruction->show();
  }
  SizeButtons();
  EnableOK();
}

void TQvcfrmLogin::SetInitialFocus() {
  auto usable = [](QWidget* w) { return !w->isHidden() && w->isEnabled(); };
  if (usable(cmbConfig) && cmbConfig->currentIndex() < 0)
    cmbConfig->setFocus();
  else if (usable(edtUsername))
    edtUsername->setFocus();
  else if (usable(edtPassword))
    edtPassword->setFocus();
  else
    btnOK->setFocus();
}

void TQvcfrmLogin::FormShow() {
  ApplyServerConfig();
  SetInitialFocus();
}

void TQvcfrmLogin::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!event->spontaneous()) FormShow();
}

void TQvcfrmLogin::OpenDatabaseConfigClick() {
  TQvcfrmDatabaseConfig dialog(this);
  dialog.UserName = edtUsername->text();
  dialog.UserPath = FConnection ? FConnection->UserPath : QString();
  vcl::ShowModal(&dialog);
  const int selected = dialog.SelectedIndex();
  GetKnownConfigNames();
  {
    const QSignalBlocker block(cmbConfig);
    cmbConfig->setCurrentIndex(selected < cmbConfig->count() ? selected : -1);
  }
  ApplyServerConfig();
}

void TQvcfrmLogin::FormDblClick() {
  FFullVersionShown = !FFullVersionShown;
  pnlFullVersion->setVisible(FFullVersionShown);
}

void TQvcfrmLogin::mouseDoubleClickEvent(QMouseEvent* event) {
  FormDblClick();
  event->accept();
}

bool TQvcfrmLogin::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonDblClick) {
    FormDblClick();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

// ---- TQvcfrmChangePwd

TQvcfrmChangePwd::TQvcfrmChangePwd(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("QvcfrmChangePwd"));
  setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
  setFont(GlobalFont());
  edtOldPassword = Named(new QLineEdit(this), "edtOldPassword");
  edtNewPassword = Named(new QLineEdit(this), "edtNewPassword");
  edtCfmPassword = Named(new QLineEdit(this), "edtCfmPassword");
  lblOldPassword = Named(new TQvgLabel(this), "lblOldPassword");
  lblNewPassword = Named(new TQvgLabel(this), "lblNewPassword");
  lblCfmPassword = Named(new TQvgLabel(this), "lblCfmPassword");
  btnOk = Named(new QPushButton(this), "btnOk");
  btnOk->setDefault(true);
  btnCancel = Named(new QPushButton(this), "btnCancel");
  btnCancel->setAutoDefault(false);

  auto* grid = new QGridLayout(this);
  grid->setSizeConstraint(QLayout::SetFixedSize);
  grid->setHorizontalSpacing(12);
  const std::pair<TQvgLabel*, QLineEdit*> rows[] = {
      {lblOldPassword, edtOldPassword}, {lblNewPassword, edtNewPassword}, {lblCfmPassword, edtCfmPassword}};
  int row = 0;
  for (const auto& [label, edit] : rows) {
    edit->setEchoMode(QLineEdit::Password);
    edit->setMinimumWidth(160);
    label->setBuddy(edit);
    grid->addWidget(label, row, 0);
    grid->addWidget(edit, row, 1);
    ++row;
  }
  grid->addWidget(btnOk, 0, 2);
  grid->addWidget(btnCancel, 1, 2);
  grid->setColumnMinimumWidth(2, 0);

  setWindowTitle(Msg(40828));
  lblOldPassword->setText(Msg(40829));
  lblNewPassword->setText(Msg(40830));
  lblCfmPassword->setText(Msg(40831));
  btnOk->setText(MenuMsg(40715));
  btnCancel->setText(MenuMsg(40716));

  for (QLineEdit* e : {edtOldPassword, edtNewPassword, edtCfmPassword})
    connect(e, &QLineEdit::textChanged, this, &TQvcfrmChangePwd::UpdateButtons);
  connect(btnOk, &QPushButton::clicked, this, &TQvcfrmChangePwd::btnOkClick);
  connect(btnCancel, &QPushButton::clicked, this, &TQvcfrmChangePwd::reject);
  UpdateButtons();
}

TQvcfrmChangePwd::~TQvcfrmChangePwd() = default;

void TQvcfrmChangePwd::reject() { done(mrCancel); }

void TQvcfrmChangePwd::UpdateButtons() {
  btnOk->setEnabled(true);
  EqualButtonWidths({btnOk, btnCancel}, 12);
}

void TQvcfrmChangePwd::btnOkClick() {
  if (ValidatePasswords()) done(mrOk);
}

bool TQvcfrmChangePwd::ValidatePasswords() {
  const QString newPassword = edtNewPassword->text();
  auto fail = [&](int msgNo, const QList<int>& ids = {}, const QStringList& values = {}) {
    qvMessageDlg(msgNo, mtError, {mbOK}, nullptr, true, ids, values);
    edtNewPassword->setFocus();
    edtNewPassword->selectAll();
    return false;
  };
  if (newPassword == edtOldPassword->text()) return fail(40832);
  if (edtCfmPassword->text() != newPassword) return fail(40833);
  for (const QString& refused : {QStringLiteral("@"), QStringLiteral("\"")})
    if (newPassword.contains(refused)) return fail(41545, {224}, {refused});
  return true;
}
