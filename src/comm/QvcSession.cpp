// The connection's Tuxedo and transport steps: the installation check, the
// log prefix, the session set-up of each login attempt and the password change.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>

#include "platform/nqw32/nqw32.h"
#include "platform/vcl/Dialogs.h"
#include "src/comm/QvcConnection.h"
#include "src/comm/QvcKerberos.h"
#include "src/comm/QvcLoginDlg.h"
#include "src/shared/global/CommonTux.h"
#include "src/shared/global/QvgException.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/shared/global/QvgMsgFunctions.h"
#include "src/shared/global/QvgNQW.h"
#include "src/shared/global/VantorRegistry.h"

namespace {

constexpr int kFlagAlways = 0x2000;
constexpr int kFlagClientKind1 = 0x8000;
constexpr int kFlagCharsetConversion = 0x80000;

// The message number at the front of a transport error text, or 0.
int MessageNoAtFront(const char* text) {
  TQvgBaseMsgHandler* handler = InstalledMsgHandler();
  return handler ? handler->MessageNoFromText(QString::fromLocal8Bit(text)) : 0;
}

// Overwrites a secret before its memory goes.
void Wipe(QByteArray& secret) {
  secret.fill('\0');
  secret.clear();
}

}  // namespace

bool TQvcConnection::CheckTuxedoInstallation() {
  try {
    if (!CmdLineSwitch(QStringLiteral("NOTUXCHECK"))) {
      QString tuxDir;
      GetEnvVar(QStringLiteral("TUXDIR"), tuxDir);
      if (tuxDir.isEmpty()) {
        qvMessageDlg(41481, mtError, {mbOK}, nullptr, true);
        return false;
      }
      tuxDir = LocalPath(tuxDir);
      if (!QFileInfo(tuxDir).isDir()) {
        qvMessageDlg(41482, mtError, {mbOK}, nullptr, true, {40}, {tuxDir});
        return false;
      }
      const QString patchFile = tuxDir + QStringLiteral("/udataobj/patchlev");
      QString line;
      int level = 0;
      // A level that is no number counts as 0.
      if (ReadLastLine(patchFile, line) && line.contains(QLatin1Char('.')))
        level = line.left(line.indexOf(QLatin1Char('.'))).trimmed().toInt();
      QString rollingLine;
      if (FindLineContaining(patchFile, QStringLiteral("Rolling Patch"), rollingLine) &&
          rollingLine.contains(QStringLiteral("Rolling Patch"), Qt::CaseInsensitive)) {
        const qsizetype at = rollingLine.indexOf(QStringLiteral("Rolling"));
        const QString release = at >= 4 ? rollingLine.mid(at - 4, 3) : QString();
        if (release == QLatin1String("8.1") && level < 84) {
          qvMessageDlg(41484, mtError, {mbOK}, nullptr, true, {216, 217}, {QStringLiteral("8.1"), QStringLiteral("084")});
          return false;
        }
      }
    }
    SetTuxedoLogPrefix();
    return true;
  } catch (const EQvgException& e) {
    qvShowException(e);
  } catch (const Exception& e) {
    qvShowException(EQvgException(e.Message(), 0));
  }
  return false;
}

void TQvcConnection::SetTuxedoLogPrefix() {
  QString temp;
  GetTempDirectory(temp);
  TuxFunctions()->SetEnv("ULOGPFX", QFile::encodeName(temp + QStringLiteral("ULOG")));
}

QString TQvcConnection::GetTuxedoLibraryName() {
  QString name;
  TuxFunctions()->GetLibraryName(name);
  return name;
}

int TQvcConnection::Connect(TKerberos& probe, bool checkAvailable, const QByteArray& user, const QByteArray& password,
                            const QByteArray& host, int flags, int clientType, const QByteArray& version,
                            bool& attempted) {
  const TraceContext ctx = GetTraceContext();
  attempted = false;
  if (ServicePrincipalName.isEmpty()) {
    QvgTrace()->WriteMsg(QStringLiteral("InitConnection(nqwConnectFlagsCX): User: %1, Client: %2, Flags: %3, "
                                        "ClientType: %4, Vers: %5")
                             .arg(UserNameOriginal, ClientHost)
                             .arg(flags)
                             .arg(clientType)
                             .arg(VantorFullVersion()),
                         ctx);
    attempted = true;
    return QvgNQW()->nqwConnectFlagsCX(user.constData(), password.constData(), nullptr, host.constData(), flags,
                                       clientType, version.constData(), "");
  }
  QvgTrace()->WriteMsg(QStringLiteral("InitConnection(nqwConnectExternalFlagsCX): User: %1, ServicePrincipalName: %2, "
                                      "Client: %3, Flags: %4, ClientType: %5, Vers: %6")
                           .arg(UserNameOriginal, ServicePrincipalName, ClientHost)
                           .arg(flags)
                           .arg(clientType)
                           .arg(VantorFullVersion()),
                       ctx);
  if (checkAvailable && !probe.Available()) return 0;
  if (!probe.Probe(ServicePrincipalName)) return 0;
  attempted = true;
  const QByteArray& token = probe.Token();
  return QvgNQW()->nqwConnectExternalFlagsCX(user.constData(), token.constData(), static_cast<uint16_t>(token.size()),
                                             host.constData(), flags, clientType, version.constData(), "");
}

int TQvcConnection::InitConnection(int clientType) {
  const TraceContext ctx = GetTraceContext();
  TQvgNQW* nqw = QvgNQW();
  QString msgFolder = ConfigPath + QStringLiteral("/msg");
  if (!QDir(msgFolder).exists()) msgFolder = QDir::currentPath() + QStringLiteral("/msg");
  const QString appPassword = MachineApplicationPassword.isEmpty() ? FApplicationPassword : MachineApplicationPassword;
  const QString tempFolder = GetTempFolder();

  QString envFile;
  if (!WsEnvFile.isEmpty()) {
    envFile = LocalPath(WsEnvFile);
  } else {
    // The name may not lead the file out of the temp folder.
    if (FConfigName.contains(QLatin1Char('/')) || FConfigName.contains(QLatin1Char('\\'))) return lrFailed;
    envFile = tempFolder + QStringLiteral("/WSENVFILE_") + FConfigName;
    if (!TQvgNQW::WriteEnvFile(envFile, FMachineName, QString::number(FPort), appPassword)) return lrFailed;
  }
  QvgTrace()->WriteMsg(QStringLiteral("InitConnection(nqwInit): MachineName = %1, Port = %2, ConfigDir = %3, "
                                      "UserTempDir = %4")
                           .arg(FMachineName)
                           .arg(FPort)
                           .arg(msgFolder, tempFolder),
                       ctx);
  if (nqw->nqwInit("CX", QFile::encodeName(msgFolder), QFile::encodeName(tempFolder), QFile::encodeName(envFile)) != 1) {
    nqw->ShowLastError();
    return lrTransportInit;
  }
  if (!InitAsyncMsgs()) {
    QvgTrace()->WriteMsg(QStringLiteral("Unable to subscribe Async callback function"), ctx);
    return lrCallbackFailed;
  }
  // Every exit without a session releases this attempt's event poller.
  struct PollerRelease {
    TQvcConnection* Self;
    bool Keep = false;
    ~PollerRelease() {
      if (!Keep) Self->ReleaseEventPoller();
    }
  } pollerRelease{this};

  TKerberos probe;
  QvgTrace()->WriteMsg(QStringLiteral("InitializeTuxedo: Calling GetClientInfo"), ctx);
  char* host = nullptr;
  char* address = nullptr;
  if (TuxFunctions()->GetClientInfo(&host, &address) != 0) throw EQvgException::CreateMsgID(40826, nullptr, true);
  ClientHost = QString::fromLocal8Bit(host);
  ClientAddress = QString::fromLocal8Bit(address);

  const QByteArray user = TQvgNQW::ToWireText(UserNameOriginal);
  QByteArray password = TQvgNQW::SecretToWireText(FUserPassword);
  struct PasswordWipe {
    QByteArray& Secret;
    ~PasswordWipe() { Wipe(Secret); }
  } passwordWipe{password};
  const QByteArray clientHost = TQvgNQW::ToWireText(ClientHost);

  int flags = kFlagAlways;
  if (CharsetConversionEnabled) flags |= kFlagCharsetConversion;
  int type;
  switch (MessageLookupMode) {
    case 1: type = 2; flags |= kFlagClientKind1; break;
    case 2: type = 3; break;
    case 3: type = 4; break;
    default: return lrFailed;
  }
  if (clientType >= 0) type = clientType;
  if (NQWTraceSwitch) nqw->nqwTraceOn(QFile::encodeName(tempFolder + QStringLiteral("/nqw.trc")).constData());
  const QByteArray version = TQvgNQW::ToWireText(FClientVersion.isEmpty() ? VantorFullVersion() : FClientVersion);
  const char* connectName = ServicePrincipalName.isEmpty() ? "nqwConnectFlagsCX" : "nqwConnectExternalFlagsCX";

  bool attempted = false;
  int r = Connect(probe, true, user, password, clientHost, flags, type, version, attempted);
  if (r != 1 && attempted && nqw->nqwGetErrno() == nqweAlreadyConnected) {
    auto* debug = new TQvgMsgDebug(true, QString::fromLatin1(ClassName()), QStringLiteral("InitConnection"),
                                   QString::fromLatin1(connectName), QString());
    if (qvMessageDlg(40034, mtWarning, {mbYes, mbNo}, debug, true) != mrYes) return lrRefused;
    flags |= NQW_FLAG_REPLACE_SESSION;
    r = Connect(probe, false, user, password, clientHost, flags, type, version, attempted);
  }
  if (r != 1 && attempted) {
    const char* text = nqw->nqwErrmsg();
    if (MessageNoAtFront(text) == 41597) {
      qvMessageDlgText(QString::fromLocal8Bit(text), mtError, {mbOK}, 0, nullptr);
      return lrRefused;
    }
    if (r == 0 && nqw->nqwGetErrno() == nqwePasswordExpired) {
      nqw->ShowLastError();
      if (!ChangePasswordAndConnect(user, clientHost, QByteArray(), version, type, flags)) return lrConnectFailed;
      r = 1;
    } else if (r == 0 && MessageNoAtFront(text) == 40203) {
      qvMessageDlg(40203, mtError, {mbOK}, nullptr, true);
      return lrFailed;
    }
  }
  if (r == 1) {
    FOperatorId = nqw->nqwOperatorGetId();
    FSessionId = nqw->nqwOperatorGetSessionId();
    nqw->nqwSetLongConversion(3);
    TuxFunctions()->ErrInit(QFile::encodeName(msgFolder));
    TuxFunctions()->SetSession(FOperatorId, FSessionId);
    pollerRelease.Keep = true;
    return lrLoggedIn;
  }
  // Only a Kerberos login reports the probe; a password login never used it.
  if (!ServicePrincipalName.isEmpty() && (!probe.Available() || probe.ErrorStage != TKerberos::NoFailure))
    return ReportKerberosError(probe);
  nqw->ShowLastError();
  return lrServerInfo;
}

bool TQvcConnection::ChangePasswordAndConnect(const QByteArray& user, const QByteArray& clientHost,
                                              const QByteArray& extra, const QByteArray& version, int clientType,
                                              int flags) {
  TQvcfrmChangePwd dialog;
  while (vcl::ShowModal(&dialog) == mrOk) {
    if (!TQvgNQW::UncarriedCharacter(dialog.edtOldPassword->text() + dialog.edtNewPassword->text()).isEmpty()) {
      qvMessageDlgText(TQvgNQW::SecretRefusal(), mtError, {mbOK}, 0, nullptr);
      continue;
    }
    QByteArray oldPassword = TQvgNQW::WireBytes(dialog.edtOldPassword->text());
    QByteArray newPassword = TQvgNQW::WireBytes(dialog.edtNewPassword->text());
    const int r = QvgNQW()->nqwConnectFlagsCX(user.constData(), oldPassword.constData(), newPassword.constData(),
                                              clientHost.constData(), flags, clientType, version.constData(),
                                              extra.constData());
    Wipe(oldPassword);
    Wipe(newPassword);
    if (r == 1) return true;
    QvgNQW()->ShowLastError();
  }
  return false;
}

bool TQvcConnection::Disconnect() {
  QvgNQW()->nqwDisconnect();
  QvgNQW()->nqwTraceOff();
  return true;
}

int TQvcConnection::ReportKerberosError(const TKerberos& probe) {
  const int msgNo = KerberosErrorMessage(probe);
  auto* debug = new TQvgMsgDebug(true, QString::fromLatin1(ClassName()), QStringLiteral("Login"),
                                 QStringLiteral("Startup"), QString());
  qvMessageDlg(msgNo, mtError, {mbOK}, debug, true);
  QString text;
  qvGetMessage(msgNo, true, {}, {}, text);
  QvgTrace()->WriteMsg(text, GetTraceContext());
  return lrCancelled;
}
