#include "src/comm/QvcDatabaseConfigDlg.h"

#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/vcl/Controls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/StdCtrls.h"
#include "src/comm/QvcLoginDlg.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/shared/global/QvgLabel.h"
#include "src/shared/global/QvgMsgFunctions.h"
#include "src/shared/global/QvgResStrings.h"
#include "src/shared/global/VantorRegistry.h"

namespace {

QString Msg(int msgNo) { return LoadResourceString(msgNo, false, false); }
QString MenuMsg(int msgNo) { return MakeMenuCaption(Msg(msgNo)); }

bool SortsBefore(const QString& a, const QString& b) {
  const int c = a.compare(b, Qt::CaseInsensitive);
  return c != 0 ? c < 0 : a < b;
}

// Deletes the plain, not hidden files of a cache folder, then the folder when
// nothing is left in it. Links are never followed: a folder that is a link is
// left alone, and a link inside is not deleted. Errors are ignored.
void RemoveCacheFolder(const QString& folder) {
  const QByteArray path = QFile::encodeName(folder);
  const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  DIR* dir = ::fdopendir(fd);
  if (!dir) {
    ::close(fd);
    return;
  }
  while (const dirent* entry = ::readdir(dir)) {
    if (entry->d_name[0] == '.') continue;  // hidden, and "." and ".."
    struct stat st {};
    if (::fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
      ::unlinkat(fd, entry->d_name, 0);
  }
  ::closedir(dir);
  ::rmdir(path.constData());  // fails, as wanted, while anything is left or when it became a link
}

// Renames a cache folder without replacing anything at the new name. Errors are ignored.
void RenameCacheFolder(const QString& from, const QString& to) {
  ::renameat2(AT_FDCWD, QFile::encodeName(from).constData(), AT_FDCWD, QFile::encodeName(to).constData(),
              RENAME_NOREPLACE);
}

}  // namespace

// ---- TQvcfrmDatabaseConfig

TQvcfrmDatabaseConfig::TQvcfrmDatabaseConfig(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("QvcfrmDatabaseConfig"));
  setFont(GlobalFont());
  lblServerName = Named(new TQvgLabel(this), "lblServerName");
  edtName = Named(new QLineEdit(this), "edtName");
  lstConfig = Named(new QListWidget(this), "lstConfig");
  lblServerName->setBuddy(edtName);
  btnNew = Named(new QPushButton(this), "btnNew");
  btnDel = Named(new QPushButton(this), "btnDel");
  btnProperties = Named(new QPushButton(this), "btnProperties");
  btnRename = Named(new QPushButton(this), "btnRename");
  btnClose = Named(new QPushButton(this), "btnClose");
  for (QPushButton* b : {btnNew, btnDel, btnProperties, btnRename, btnClose}) b->setAutoDefault(false);

  auto* left = new QVBoxLayout;
  left->addWidget(lblServerName);
  left->addWidget(edtName);
  left->addWidget(lstConfig, 1);
  auto* right = new QVBoxLayout;
  right->addSpacing(lblServerName->sizeHint().height() + left->spacing());
  for (QPushButton* b : {btnNew, btnDel, btnProperties, btnRename}) right->addWidget(b);
  right->addStretch(1);
  right->addWidget(btnClose);
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(left, 1);
  layout->addLayout(right);
  lstConfig->setMinimumSize(220, 160);

  setWindowTitle(Msg(40834));
  lblServerName->setText(MenuMsg(40835));
  btnNew->setText(MenuMsg(40836));
  btnDel->setText(MenuMsg(40837));
  btnProperties->setText(MenuMsg(40838));
  btnRename->setText(MenuMsg(40839));
  btnClose->setText(MenuMsg(40840));
  FillConfigList();

  connect(lstConfig, &QListWidget::currentRowChanged, this, &TQvcfrmDatabaseConfig::lstConfigClick);
  connect(edtName, &QLineEdit::textChanged, this, &TQvcfrmDatabaseConfig::edtNameChange);
  connect(btnNew, &QPushButton::clicked, this, &TQvcfrmDatabaseConfig::btnNewClick);
  connect(btnDel, &QPushButton::clicked, this, &TQvcfrmDatabaseConfig::btnDelClick);
  connect(btnProperties, &QPushButton::clicked, this, &TQvcfrmDatabaseConfig::btnPropertiesClick);
  connect(btnRename, &QPushButton::clicked, this, &TQvcfrmDatabaseConfig::btnRenameClick);
  connect(btnClose, &QPushButton::clicked, this, &TQvcfrmDatabaseConfig::btnCloseClick);
  UpdateButtons();
}

TQvcfrmDatabaseConfig::~TQvcfrmDatabaseConfig() = default;

QStringList TQvcfrmDatabaseConfig::KnownConfigNames() {
  QStringList names;
  ListServerConfigs(names);
  std::sort(names.begin(), names.end(), SortsBefore);
  return names;
}

int TQvcfrmDatabaseConfig::SelectedIndex() const { return lstConfig->currentRow(); }

QString TQvcfrmDatabaseConfig::GetCacheFolder() const {
  if (!IsSafePathName(UserName)) return QString();
  return NormalisePath(QStringLiteral("%1\\%2\\Cache").arg(UserPath, UserName));
}

QString TQvcfrmDatabaseConfig::ConfigCacheFolder(const QString& configName) const {
  const QString cache = GetCacheFolder();
  if (cache.isEmpty() || !IsSafePathName(configName)) return QString();
  return NormalisePath(cache + QLatin1Char('\\') + configName);
}

void TQvcfrmDatabaseConfig::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!event->spontaneous()) UpdateButtons();
}

void TQvcfrmDatabaseConfig::FillConfigList() {
  const QSignalBlocker block(lstConfig);
  lstConfig->clear();
  lstConfig->addItems(KnownConfigNames());
  lstConfig->setCurrentRow(-1);
}

int TQvcfrmDatabaseConfig::RowOf(const QString& name) const {
  for (int row = 0; row < lstConfig->count(); ++row)
    if (lstConfig->item(row)->text().compare(name, Qt::CaseInsensitive) == 0) return row;
  return -1;
}

QString TQvcfrmDatabaseConfig::TargetName() const {
  if (QListWidgetItem* item = lstConfig->currentItem()) return item->text();
  const int row = RowOf(edtName->text());
  return row < 0 ? QString() : lstConfig->item(row)->text();
}

void TQvcfrmDatabaseConfig::InsertSorted(const QString& name) {
  int row = 0;
  while (row < lstConfig->count() && SortsBefore(lstConfig->item(row)->text(), name)) ++row;
  lstConfig->insertItem(row, name);
  lstConfig->setCurrentRow(row);
}

bool TQvcfrmDatabaseConfig::CheckFolderName(const QString& name) {
  if (IsSafePathName(name)) return true;
  qvMessageDlg(41674, mtError, {mbOK}, nullptr, true, {116}, {name});
  return false;
}

void TQvcfrmDatabaseConfig::lstConfigClick() {
  if (QListWidgetItem* item = lstConfig->currentItem()) edtName->setText(item->text());
}

void TQvcfrmDatabaseConfig::edtNameChange() { UpdateButtons(); }

void TQvcfrmDatabaseConfig::UpdateButtons() {
  const QString name = edtName->text();
  const bool listed = RowOf(name) >= 0;
  const bool haveUser = !UserName.isEmpty() && !UserPath.isEmpty();
  const QListWidgetItem* selected = lstConfig->currentItem();
  btnNew->setEnabled(!name.isEmpty() && !listed);
  btnDel->setEnabled(listed && haveUser);
  btnProperties->setEnabled(listed);
  btnRename->setEnabled(!name.isEmpty() && selected && name != selected->text() && haveUser);
  EqualButtonWidths({btnNew, btnDel, btnProperties, btnRename, btnClose}, 24);
}

void TQvcfrmDatabaseConfig::btnNewClick() {
  const QString name = edtName->text();
  if (!CheckFolderName(name)) return;
  if (CreateServerConfig(name, true)) {
    const QSignalBlocker block(lstConfig);
    InsertSorted(name);
  }
  UpdateButtons();
}

void TQvcfrmDatabaseConfig::btnDelClick() {
  const QString name = TargetName();
  if (name.isEmpty()) return;
  const QString cache = ConfigCacheFolder(name);
  if (!cache.isEmpty()) RemoveCacheFolder(cache);
  DeleteServerConfig(name);
  edtName->clear();
  FillConfigList();
  UpdateButtons();
}

void TQvcfrmDatabaseConfig::btnRenameClick() {
  QListWidgetItem* selected = lstConfig->currentItem();
  if (!selected) return;
  const QString oldName = selected->text();
  const QString newName = edtName->text();
  if (!CheckFolderName(newName)) return;
  if (RenameServerConfig(oldName, newName)) {
    const QString from = ConfigCacheFolder(oldName);
    const QString to = ConfigCacheFolder(newName);
    if (!from.isEmpty() && !to.isEmpty()) RenameCacheFolder(from, to);
    const QSignalBlocker block(lstConfig);
    delete lstConfig->takeItem(lstConfig->row(selected));
    InsertSorted(newName);
  }
  UpdateButtons();
}

void TQvcfrmDatabaseConfig::btnPropertiesClick() {
  const QString name = TargetName();
  if (name.isEmpty()) return;
  TQvgConfigDetails details;
  ReadServerConfig(name, details);
  const bool envForm = !details.WsEnvFile.isEmpty();

  TQvcfrmServerOptions options(this);
  options.edtWsEnvFile->setText(details.WsEnvFile);
  options.edtServer->setText(envForm ? QString() : details.Server);
  options.edtPort->setText(QString::number(details.Port));
  options.edtAppPassword->setText(details.AppPassword);
  options.edtServicePrincipalName->setText(details.ServicePrincipalName);
  if (vcl::ShowModal(&options) != mrOk) return;

  if (!envForm) {
    details.Server = options.edtServer->text();
    details.AppPassword = options.edtAppPassword->text();
  }
  bool isNumber = false;
  const int port = options.edtPort->text().trimmed().toInt(&isNumber);
  if (isNumber) details.Port = port;  // a port that is no number keeps the one read
  details.ServicePrincipalName = options.edtServicePrincipalName->text();
  WriteServerConfig(name, details, false);
}

void TQvcfrmDatabaseConfig::btnCloseClick() { done(mrCancel); }

// ---- TQvcfrmServerOptions

TQvcfrmServerOptions::TQvcfrmServerOptions(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("QvcfrmServerOptions"));
  setFont(GlobalFont());
  edtWsEnvFile = Named(new QLineEdit(this), "edtWsEnvFile");
  edtWsEnvFile->setReadOnly(true);
  edtWsEnvFile->setFocusPolicy(Qt::ClickFocus);
  edtServer = Named(new QLineEdit(this), "edtServer");
  edtPort = Named(new QLineEdit(this), "edtPort");
  SetMaxCharacters(edtPort, 8);
  edtAppPassword = Named(new QLineEdit(this), "edtAppPassword");
  edtAppPassword->setEchoMode(QLineEdit::Password);
  edtServicePrincipalName = Named(new QLineEdit(this), "edtServicePrincipalName");
  lblWsEnvFile = Named(new TQvgLabel(this), "lblWsEnvFile");
  lblServer = Named(new TQvgLabel(this), "lblServer");
  lblPort = Named(new TQvgLabel(this), "lblPort");
  lblAppPassword = Named(new TQvgLabel(this), "lblAppPassword");
  lblSPN = Named(new TQvgLabel(this), "lblSPN");
  btnOK = Named(new QPushButton(this), "btnOK");
  btnOK->setDefault(true);
  btnCancel = Named(new QPushButton(this), "btnCancel");
  btnCancel->setAutoDefault(false);

  auto* grid = new QGridLayout;
  const std::pair<TQvgLabel*, QLineEdit*> rows[] = {{lblWsEnvFile, edtWsEnvFile},
                                                     {lblServer, edtServer},
                                                     {lblPort, edtPort},
                                                     {lblAppPassword, edtAppPassword},
                                                     {lblSPN, edtServicePrincipalName}};
  int row = 0;
  for (const auto& [label, edit] : rows) {
    label->setBuddy(edit);
    edit->setMinimumWidth(240);
    grid->addWidget(label, row, 0);
    grid->addWidget(edit, row, 1);
    connect(edit, &QLineEdit::textChanged, this, &TQvcfrmServerOptions::edtValueChange);
    ++row;
  }
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(btnOK);
  buttons->addSpacing(24);
  buttons->addWidget(btnCancel);
  buttons->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  layout->addLayout(grid);
  layout->addSpacing(8);
  layout->addLayout(buttons);
  setTabOrder(edtServer, edtPort);
  setTabOrder(edtPort, edtAppPassword);
  setTabOrder(edtAppPassword, edtServicePrincipalName);
  setTabOrder(edtServicePrincipalName, btnOK);
  setTabOrder(btnOK, btnCancel);

  // The caption is there before the dialog shows, for whoever answers it.
  setWindowTitle(Msg(40849));
  lblWsEnvFile->setText(MenuMsg(41673));
  lblServer->setText(MenuMsg(40850));
  lblPort->setText(MenuMsg(40851));
  lblAppPassword->setText(MenuMsg(40848));
  lblSPN->setText(MenuMsg(40884));
  btnOK->setText(MenuMsg(40715));
  btnCancel->setText(MenuMsg(40716));

  connect(edtPort, &QLineEdit::textEdited, this, [this](const QString& text) {
    const QString upper = text.toUpper();
    if (upper == text) return;
    const int cursor = edtPort->cursorPosition();
    edtPort->setText(upper);
    edtPort->setCursorPosition(cursor);
  });
  connect(btnOK, &QPushButton::clicked, this, [this] { done(mrOk); });
  connect(btnCancel, &QPushButton::clicked, this, &TQvcfrmServerOptions::reject);
  UpdateButtons();
}

TQvcfrmServerOptions::~TQvcfrmServerOptions() = default;

void TQvcfrmServerOptions::reject() { done(mrCancel); }

void TQvcfrmServerOptions::FormShow() {
  // An environment file names the server and carries the application password itself.
  const bool envForm = !edtWsEnvFile->text().isEmpty();
  for (QWidget* w : {static_cast<QWidget*>(lblWsEnvFile), static_cast<QWidget*>(edtWsEnvFile)})
    w->setVisible(envForm);
  for (QWidget* w : {static_cast<QWidget*>(lblServer), static_cast<QWidget*>(edtServer),
                     static_cast<QWidget*>(lblPort), static_cast<QWidget*>(edtPort),
                     static_cast<QWidget*>(lblAppPassword), static_cast<QWidget*>(edtAppPassword)})
    w->setVisible(!envForm);
  UpdateButtons();
}

void TQvcfrmServerOptions::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!event->spontaneous()) FormShow();
}

void TQvcfrmServerOptions::edtValueChange() { UpdateButtons(); }

void TQvcfrmServerOptions::UpdateButtons() {
  bool isNumber = false;
  const int port = edtPort->text().trimmed().toInt(&isNumber);
  const bool hostForm = !edtServer->text().trimmed().isEmpty() && isNumber && port > 0;
  btnOK->setEnabled(hostForm || !edtWsEnvFile->text().trimmed().isEmpty());
  EqualButtonWidths({btnOK, btnCancel}, 24);
}
