#include "src/comm/QvcConnection.h"

#include <malloc.h>

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <QScreen>
#include <QTimer>
#include <algorithm>

#include "platform/vcl/Dialogs.h"
#include "platform/win/Environment.h"
#include "platform/win/Registry.h"
#include "src/comm/QvcLoginDlg.h"
#include "src/comm/QvcObjectDataRPCs.h"
#include "src/comm/QvcRemoteProc.h"
#include "src/comm/QvcServerInfoRPCs.h"
#include "src/shared/global/CommonTux.h"
#include "src/shared/global/QvgConfigReader.h"
#include "src/shared/global/QvgException.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/shared/global/QvgLibrary.h"
#include "src/shared/global/QvgMsgFunctions.h"
#include "src/shared/global/QvgNQW.h"
#include "src/shared/global/VantorRegistry.h"

RTL_CLASS_IMPL(TQvcConnection, TObject)

namespace {

constexpr int kSettingParam = 109;

// The connection whose FetchServerTime is the program's server-time source.
TQvcConnection* gTimeSourceOwner = nullptr;

QString BoolText(bool value) { return value ? QStringLiteral("TRUE") : QStringLiteral("FALSE"); }

// One trailing "\" or "/" less.
QString WithoutTrailingSeparator(const QString& path) {
  if (path.endsWith(QLatin1Char('\\')) || path.endsWith(QLatin1Char('/'))) return path.chopped(1);
  return path;
}

// The folder exists or was made, and can be written.
bool UsableFolder(const QString& path) {
  const QFileInfo info(path);
  if (info.exists()) return info.isDir() && info.isWritable();
  return QDir().mkpath(path);
}

// Replies of thousands of rows are built on the queue's thread and freed on
// the main one. With the allocator's defaults each such free hands the pages
// back and the next reply faults them in again, which costs more than reading
// the reply; keeping up to 64 MB of free heap (in one shared arena) avoids that.
// Blocks below 32 MB come from the heap too: mapped ones are unmapped when freed.
void KeepFreedReplyMemory() {
  static const bool once = [] {
    mallopt(M_ARENA_MAX, 1);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    return true;
  }();
  (void)once;
}
}  // namespace

TQvcConnection::TQvcConnection() : FEventTimer(std::make_unique<QTimer>()) {
  KeepFreedReplyMemory();
  FEventTimer->setInterval(500);
  QObject::connect(FEventTimer.get(), &QTimer::timeout, FEventTimer.get(), [this] { ProcessNewEvents(); });
  QvgTrace()->WriteMsg(QStringLiteral("Creating RPC Queue"), GetTraceContext());
  FQueue = std::make_unique<TQvcRPCQueue>(this);
  try {
    SetTuxedoLogPrefix();
  } catch (const Exception& e) {
    // A missing Tuxedo library is reported by the login that needs it.
    QvgTrace()->WriteMsg(QStringLiteral("SetTuxedoLogPrefix failed: %1").arg(e.Message()), GetTraceContext());
  }
}

namespace {
std::vector<std::pair<int, TQvcConnection::TDestroyListener>>& DestroyListeners() {
  static std::vector<std::pair<int, TQvcConnection::TDestroyListener>> listeners;
  return listeners;
}
}  // namespace

int TQvcConnection::AddDestroyListener(TDestroyListener listener) {
  static int lastId = 0;
  DestroyListeners().emplace_back(++lastId, std::move(listener));
  return lastId;
}

void TQvcConnection::RemoveDestroyListener(int id) {
  auto& all = DestroyListeners();
  std::erase_if(all, [id](const auto& entry) { return entry.first == id; });
}

TQvcConnection::~TQvcConnection() {
  // A copy: a listener may remove itself.
  const auto listeners = DestroyListeners();
  for (const auto& [id, listener] : listeners) listener(this);
  FEventTimer->stop();
  ClearEventConnection(this);
  ReleaseEventPoller();
  SetProgramConnection(false);
  QvgTrace()->WriteMsg(QStringLiteral("Freeing RPC Queue"), GetTraceContext());
  FQueue.reset();
  std::lock_guard<std::mutex> lock(FMessagesLock);
  FMessages.clear();
}

// ---- Settings -------------------------------------------------------------------

void TQvcConnection::RaiseIfConnected(const char* property) const {
  if (IsConnected())
    throw EQvgException::CreateMsgParams(40903, nullptr, true, {kSettingParam}, {QString::fromLatin1(property)});
}

void TQvcConnection::SetUserName(const QString& value) {
  RaiseIfConnected("UserName");
  FUserName = QLocale().toUpper(value);
}

void TQvcConnection::SetUserPassword(const QString& value) {
  RaiseIfConnected("UserPassword");
  FUserPassword = value;
}

void TQvcConnection::SetApplicationPassword(const QString& value) {
  RaiseIfConnected("ApplicationPassword");
  FApplicationPassword = value;
}

void TQvcConnection::SetConfigName(const QString& value) {
  RaiseIfConnected("ConfigName");
  if (value == FConfigName) return;
  FConfigName = value;
  LoadServerConfig(value);
}

void TQvcConnection::SetMachineName(const QString& value) {
  RaiseIfConnected("MachineName");
  if (value == FMachineName) return;
  FMachineName = value;
  FConfigName.clear();
}

void TQvcConnection::SetPort(int value) {
  RaiseIfConnected("Port");
  if (value == FPort) return;
  FPort = value;
  FConfigName.clear();
}

void TQvcConnection::SetConfigReader(TQvgConfigReader* reader) {
  FOwnedConfigReader.reset();
  FConfigReader = reader;
}

void TQvcConnection::LoadServerConfig(const QString& name) {
  TQvgConfigDetails details;
  if (name.isEmpty() || !ReadServerConfig(name, details)) return;
  WsEnvFile = details.WsEnvFile;
  FMachineName = details.Server;
  FPort = details.Port;
  MachineApplicationPassword = details.AppPassword;
  ServicePrincipalName = details.ServicePrincipalName;
}

void TQvcConnection::TracePerformance(const QString& text) {
  QvgTrace()->WriteMsg(QStringLiteral("Performance: ") + text, {ClassType(), this, tcPerformance});
}

// ---- Registry and user folders ----------------------------------------------------

int TQvcConnection::ReadUserRegistryValues() {
  if (!FConfigReader) {
    FOwnedConfigReader = std::make_unique<TQvgConfigReader>();
    FConfigReader = FOwnedConfigReader.get();
  }
  FConfigReader->Load();
  TRegistry reg;
  if (!reg.KeyExists(VantorKey())) return 2;
  if (reg.OpenKeyReadOnly(VantorKey())) {
    auto text = [&](const char* name) {
      const QString n = QString::fromLatin1(name);
      return reg.ValueExists(n) ? reg.ReadString(n) : QString();
    };
    UserPath = text("User Path");
    ConfigPath = text("Config Path");
    HelpPath = text("Help Path");
    if (reg.ValueExists(QStringLiteral("Last Config"))) SetConfigName(reg.ReadString(QStringLiteral("Last Config")));
    if (reg.ValueExists(QStringLiteral("Application Password")))
      SetApplicationPassword(reg.ReadString(QStringLiteral("Application Password")));
    auto flag = [&](const char* name) {
      const QString n = QString::fromLatin1(name);
      return reg.ValueExists(n) && reg.ReadBool(n);
    };
    UseWindowsLogin = flag("Use Windows Login");
    AlwaysDisplayLoginScreen = flag("Always Display Login Screen");
    reg.CloseKey();
  }
  if (UserPath.isEmpty()) {
    if (!LocalPath(QStringLiteral("%APPDATA%\\Halvorn\\Velmora\\CX"), UserPath) &&
        !LocalPath(QStringLiteral("%USERPROFILE%\\Application Data\\Halvorn\\Velmora\\CX"), UserPath))
      UserPath = QStringLiteral(".");
  } else {
    UserPath = LocalPath(WithoutTrailingSeparator(UserPath));
  }
  if (!QDir().mkpath(UserPath))
    MessageDlg(QStringLiteral("Could not create user path '%1'").arg(UserPath), mtError, {mbOK}, 0);

  if (ConfigPath.isEmpty())
    ConfigPath = QDir(QStringLiteral("../config")).exists() ? QStringLiteral("../config") : QStringLiteral(".");
  else
    ConfigPath = LocalPath(WithoutTrailingSeparator(ConfigPath));
  QvgTrace()->WriteMsg(QStringLiteral("FConfigPath = '%1'").arg(ConfigPath), GetTraceContext());

  if (HelpPath.isEmpty()) {
    // "..\help" is meant beside the program's folder, which is the current
    // folder of a program started on Windows but seldom here.
    const QString besideProgram = QDir::cleanPath(qvglib::ProgramFolder() + QStringLiteral("/../help"));
    if (QDir(besideProgram).exists())
      HelpPath = besideProgram;
    else
      HelpPath = QDir(QStringLiteral("../help")).exists() ? QStringLiteral("../help") : QStringLiteral(".");
  } else
    HelpPath = LocalPath(WithoutTrailingSeparator(HelpPath));
  HelpPath = QFileInfo(HelpPath).absoluteFilePath();

  DocsPath = ConfigPath + QStringLiteral("/docs");
  FRegistryRead = true;
  return 1;
}

QString TQvcConnection::GetUserFolder() {
  if (!FRegistryRead) ReadUserRegistryValues();
  return UserPath + QLatin1Char('/') + FUserName;
}

QString TQvcConnection::GetTempFolder() { return GetUserFolder() + QStringLiteral("/Temp"); }

QString TQvcConnection::GetDocsFolder() { return GetUserFolder() + QStringLiteral("/Docs"); }

bool TQvcConnection::PrepareUserFolders() {
  for (const QString& folder : {GetTempFolder(), GetDocsFolder()}) {
    if (!UsableFolder(folder)) {
      UserFolderError = folder;
      return false;
    }
  }
  TuxFunctions()->SetEnv("ULOGPFX", QFile::encodeName(GetTempFolder() + QStringLiteral("/ULOG")));
  if (!FLoginSilent) {
    TRegistry reg;
    if (reg.OpenKey(VantorKey(), false)) reg.WriteString(QStringLiteral("Last Config"), FConfigName);
  }
  return true;
}

// ---- Login ---------------------------------------------------------------------

bool TQvcConnection::PromptForLogin(QScreen* monitor, bool& cancelled) {
  if (OnLoginPrompt) {
    QvgTrace()->WriteMsg(QStringLiteral("Triggering OnLoginPrompt event"), GetTraceContext());
    TQvcLoginDetails& details = FLoginDetails;  // UseConfig stays as the handler leaves it
    details.UserName = FUserName;
    details.Password = FUserPassword;
    details.ConfigName = FConfigName;
    OnLoginPrompt(this, details, cancelled);
    if (cancelled) return false;
    FUserName = QLocale().toUpper(details.UserName);
    UserNameOriginal = details.UserName;
    FUserPassword = details.Password;
    if (details.UseConfig) {
      FConfigName = details.ConfigName;
      LoadServerConfig(FConfigName);
    } else {
      WsEnvFile = details.WsEnvFile;
      FMachineName = details.MachineName;
      FPort = details.Port;
      MachineApplicationPassword = details.AppPassword;
      ServicePrincipalName = details.ServicePrincipalName;
    }
    details.Password.clear();
    return true;
  }
  QvgTrace()->WriteMsg(QStringLiteral("Displaying default login dialog"), GetTraceContext());
  TQvcfrmLogin dialog;
  dialog.SetConnection(this);
  dialog.edtUsername->setText(UserNameOriginal);
  dialog.edtPassword->setText(FUserPassword);
  dialog.SelectConfig(FConfigName);
  if (monitor) {
    const QRect r = monitor->geometry();
    dialog.move(r.left() + r.width() / 2 - dialog.width() / 2, r.top() + r.height() / 2 - dialog.height() / 2);
  }
  const bool show = ServicePrincipalName.isEmpty() || AlwaysDisplayLoginScreen;
  if (show && vcl::ShowModal(&dialog) != mrOk) {
    cancelled = true;
    return false;
  }
  FUserName = QLocale().toUpper(dialog.edtUsername->text());
  UserNameOriginal = dialog.edtUsername->text();
  FUserPassword = dialog.edtPassword->text();
  FConfigName = dialog.cmbConfig->currentText();
  LoadServerConfig(FConfigName);
  return true;
}

int TQvcConnection::Login(bool silent, QScreen* monitor, int /*reserved*/, int clientType) {
  FLoginSilent = silent;
  const TraceContext ctx = GetTraceContext();
  QvgTrace()->WriteMsg(QStringLiteral("Login START: pSilent: ") + BoolText(silent), ctx);
  int result = lrFailed;
  auto finish = [&](int r) {
    QvgTrace()->WriteMsg(QStringLiteral("Login result = %1").arg(r), ctx);
    QvgTrace()->WriteMsg(QStringLiteral("Login END"), ctx);
    return r;
  };
  if (IsConnected()) return finish(lrLoggedIn);
  if (!FRegistryRead) {
    MigrateLegacyRegistry();
    QvgTrace()->WriteMsg(QStringLiteral("Reading User Registry Values"), ctx);
    const int read = ReadUserRegistryValues();
    if (read == 2) return finish(lrNoRegistryKey);
    if (read != 1) return finish(lrFailed);
  }
  if (!silent && FUserName.isEmpty()) {
    const QString name = win::GetUserName();
    if (!name.isEmpty()) {
      FUserName = name;
      UserNameOriginal = name;
    }
  }
  FState = csLoggingIn;
  FLoginDetails.UseConfig = true;
  bool promptAgain = true;
  for (int attempt = 1; promptAgain && !IsConnected(); ++attempt) {
    promptAgain = !TestLogin && (ServicePrincipalName.isEmpty() || AlwaysDisplayLoginScreen);
    if (!(attempt == 1 && (silent || UseWindowsLogin))) {
      bool cancelled = false;
      PromptForLogin(monitor, cancelled);
      if (cancelled) {
        QvgNQW()->UnloadLibrary();
        QvgTrace()->WriteMsg(QStringLiteral("Login cancelled by user"), ctx);
        result = lrCancelled;
        break;
      }
    }
    if (FUserName.isEmpty() || FMachineName.isEmpty() || FPort == -1) {
      QvgTrace()->WriteMsg(QStringLiteral("Unable to login, not enough details"), ctx);
      result = lrNotEnoughDetails;
      continue;
    }
    // The user name becomes the user folder's name: it may not lead out of the user path.
    if (!IsSafePathName(FUserName)) {
      QvgTrace()->WriteMsg(QStringLiteral("Unable to login, the user name cannot be a folder name"), ctx);
      if (!silent) qvMessageDlg(41674, mtError, {mbOK}, nullptr, true, {116}, {UserNameOriginal});
      result = lrNotEnoughDetails;
      continue;
    }
    try {
      if (!PrepareUserFolders()) return finish(lrUserFolders);
      result = InitConnection(clientType);
    } catch (const EQvgException& e) {
      QvgTrace()->WriteMsg(QStringLiteral("Exception when initializing Tuxedo (%1)").arg(e.Message()), ctx);
      ReleaseEventPoller();
      if (dynamic_cast<const EQvcMissingTuxedoFile*>(&e) || dynamic_cast<const EQvcMissingTuxedoFunction*>(&e)) {
        result = lrTuxedoMissing;
        promptAgain = false;
      } else {
        result = lrInitException;
        if (!silent) qvShowException(e);
      }
      continue;
    } catch (const Exception& e) {
      QvgTrace()->WriteMsg(QStringLiteral("Exception when initializing Tuxedo (%1)").arg(e.Message()), ctx);
      ReleaseEventPoller();
      result = lrInitException;
      if (!silent) qvShowException(EQvgException(e.Message(), 0));
      continue;
    }
    if (result != lrLoggedIn) continue;
    FState = csConnected;
    SetProgramConnection(true);
    TQvcRPC_GetServerInfo info(this);
    info.Call();
    if (!info.Succeeded()) {
      qvMessageDlg(41351, mtError, {mbOK}, nullptr, true);
      Logout();  // the login failed: no session stays behind it
      return finish(lrServerInfo);
    }
    if (CharsetConversionEnabled) CodePageFromCharsetName(info.GetServerCharset());
    // Requests are dated by the server's day from here on, whatever this clock or zone says.
    NoteServerTime(info.GetServerTime());
  }
  if (!IsConnected()) {
    FState = csNotConnected;
    return finish(result);
  }
  return finish(lrLoggedIn);
}

void TQvcConnection::SetProgramConnection(bool on) {
  if (on) {
    SetGlobalMsgConnection(this);
    ServerTimeSource = [this] { return FetchServerTime(); };
    gTimeSourceOwner = this;
    return;
  }
  if (GlobalMsgConnection() == this) SetGlobalMsgConnection(nullptr);
  if (gTimeSourceOwner == this) {
    ServerTimeSource = nullptr;
    gTimeSourceOwner = nullptr;
  }
}

void TQvcConnection::Logout(bool keepPassword) {
  if (!keepPassword) {
    FUserPassword.fill(QChar(0));
    FUserPassword.clear();
  }
  if (!IsConnected()) return;
  const TraceContext ctx = GetTraceContext();
  QvgTrace()->WriteMsg(QStringLiteral("Logout START"), ctx);
  FState = csLoggingOut;
  SetCheckEvents(false);
  TerminateTransactionObjects(0);
  SetTuxedoLogPrefix();
  Disconnect();
  ClearEventConnection(this);
  ReleaseEventPoller();
  SetProgramConnection(false);
  FState = csNotConnected;
  FUserObjectKey = -1;
  QvgTrace()->WriteMsg(QStringLiteral("Logout END"), ctx);
}

void TQvcConnection::SetRPCActive(bool active, TQvcRemoteProc*) {
  if (active == FRPCActive) return;
  QvgTrace()->WriteMsg(QStringLiteral("SetRPCActive called, setting to %1")
                           .arg(active ? QStringLiteral("True") : QStringLiteral("False")),
                       GetTraceContext());
  FRPCActive = active;
  if (OnActivityStateChange) OnActivityStateChange(this);
}

void TQvcConnection::SetLoginIds(int operatorId, int sessionId, int userObjectKey) {
  FOperatorId = operatorId;
  FSessionId = sessionId;
  FUserObjectKey = userObjectKey;
  FState = csConnected;
}

// ---- Transaction objects ------------------------------------------------------------

void TQvcConnection::AddTransactionDetails(int classKey, int objectKey, double effDate) {
  QvgTrace()->WriteMsg(QStringLiteral("AddTransactionDetails pClass: %1, pObject: %2").arg(classKey).arg(objectKey),
                       GetTraceContext());
  if (classKey == 0 || objectKey == 0) return;
  if (FindTransactionDetails(classKey, objectKey, effDate) < 0)
    FTransactionDetails.push_back({classKey, objectKey, effDate});
}

void TQvcConnection::RemoveTransactionDetails(int classKey, int objectKey, double effDate) {
  const int i = FindTransactionDetails(classKey, objectKey, effDate);
  if (i >= 0) FTransactionDetails.erase(FTransactionDetails.begin() + i);
}

int TQvcConnection::FindTransactionDetails(int classKey, int objectKey, double effDate) const {
  if (classKey == 0 || objectKey == 0) return -1;
  auto it = std::find_if(FTransactionDetails.begin(), FTransactionDetails.end(), [&](const TTransactionDetails& d) {
    return d.ClassKey == classKey && d.ObjectKey == objectKey && d.EffDate == effDate;
  });
  return it == FTransactionDetails.end() ? -1 : static_cast<int>(it - FTransactionDetails.begin());
}

void TQvcConnection::TerminateTransactionObjects(int commit) {
  while (!FTransactionDetails.empty()) {
    const TTransactionDetails d = FTransactionDetails.front();
    if (IsConnected() || LogoutAtShutdown) {
      TQvcRPC_ObjTerminate rpc(this);
      rpc.AddParams(d.ObjectKey, d.ClassKey, commit, d.EffDate);
      rpc.Call();
      if (!rpc.Succeeded()) throw EQvgException::CreateMsgID(40915, nullptr, true);
    }
    // The request's own removal may have taken it already.
    RemoveTransactionDetails(d.ClassKey, d.ObjectKey, d.EffDate);
  }
}

bool TQvcConnection::BeginGlobalTransaction() {
  if (FGlobalTransaction) return true;
  QvgTrace()->WriteMsg(QStringLiteral("BeginGlobalTransaction"), GetTraceContext());
  FGlobalTransaction = TuxFunctions()->BeginTrans() == 0;
  return FGlobalTransaction;
}

bool TQvcConnection::EndGlobalTransactionIfIdle() {
  if (!FGlobalTransaction || !FTransactionDetails.empty()) return true;
  QvgTrace()->WriteMsg(QStringLiteral("EndGlobalTransaction"), GetTraceContext());
  FGlobalTransaction = false;
  return TuxFunctions()->CommitTrans() == 0;
}

bool TQvcConnection::AbortGlobalTransactionIfIdle() {
  if (!FGlobalTransaction || !FTransactionDetails.empty()) return true;
  QvgTrace()->WriteMsg(QStringLiteral("AbortGlobalTransaction"), GetTraceContext());
  FGlobalTransaction = false;
  return TuxFunctions()->AbortTrans() == 0;
}

// ---- Security profile, versions and time ------------------------------------------

void TQvcConnection::LoadSecurityProfile() {
  TQvcRPC_GetSecurityProfile rpc(this);
  rpc.DoMakeRPC(false);
  ProfileText = rpc.Profile;
  bool ok = false;
  ProfileNumber = ProfileText.mid(2).toInt(&ok);
  if (!ok) ProfileNumber = 0;
  if ((ApplicationKind == 3 || ApplicationKind == 4) && rpc.ItemCount > 0) {
    AccessCodes = rpc.ItemCodes.split(QLatin1Char(','));
    AccessLevels = rpc.ItemLevels.split(QLatin1Char(','));
  }
}

int TQvcConnection::GetAccessRight(const QString& code) const {
  for (qsizetype i = 0; i < AccessCodes.size(); ++i)
    if (AccessCodes.at(i).compare(code, Qt::CaseInsensitive) == 0) return AccessLevels.value(i).toInt();  // not a number: 0
  return 0;
}

void TQvcConnection::RetrieveServerVersion() {
  TQvcRPC_GetServerVersion rpc(this);
  rpc.Call();
  if (!rpc.Succeeded()) return;
  ServerVersionShort = QString::asprintf("%d.%.2d.%.2d", rpc.Major, rpc.Minor, rpc.Release);
  ServerVersionFull = QString::asprintf("%d.%d.%d.%d", rpc.Major, rpc.Minor, rpc.Release, rpc.Build);
}

void TQvcConnection::SetClientVersion(const QString& version) {
  if (version.isEmpty()) return;
  if (NormaliseVersion(version) < NormaliseVersion(QStringLiteral("6.01.00.00"))) {
    qvMessageDlgText(QStringLiteral("Versions less than 6.01.00.00 not supported in this client"), mtWarning, {mbOK},
                     0, nullptr);
    return;
  }
  FClientVersion = version;
}

TDateTime TQvcConnection::GetServerTime() { return ServerNow(); }

TDateTime TQvcConnection::FetchServerTime() {
  TQvcRPC_GetServerInfo rpc(this);
  rpc.Call();
  return rpc.GetServerTime();
}

// ---- IQvgMsgConnection --------------------------------------------------------------

int TQvcConnection::UserObjectKey() {
  constexpr int UserClass = 56, LoginFact = 426;
  if (FUserObjectKey >= 0) return FUserObjectKey;
  if (!IsConnected() || FUserName.isEmpty()) return 0;
  FUserObjectKey = 0;
  TQvcRPC_GetRefKey rpc(this, UserClass, LoginFact, FUserName);
  rpc.SuppressErrors = true;  // a login without a user object is no error
  rpc.Call();
  if (rpc.Succeeded() && rpc.ObjKey > 0) FUserObjectKey = rpc.ObjKey;
  return FUserObjectKey;
}

bool TQvcConnection::GetRefKey(const QString& value, int lookupFact, int refClass, int& resultKey) {
  TQvcRPC_GetRefKey rpc(this, refClass, lookupFact, value);
  rpc.Call();
  if (!rpc.Succeeded()) return false;
  resultKey = rpc.ObjKey;
  return true;
}

bool TQvcConnection::GetMessageHelp(const QString& idText, int id, QString& message, QString& cause, QString& action,
                                    QString& description) {
  TQvcRPC_GetMessageHelp rpc(this, id, idText);
  rpc.Call();
  if (!rpc.Succeeded()) return false;
  message = rpc.MessageText;
  cause = rpc.Cause;
  action = rpc.Action;
  description = rpc.Description;
  return true;
}

bool TQvcConnection::GetMsgTrace(int userId, int sessionId, bool markForTrace, QStringList& lines) {
  TQvcRPC_GetMsgTrace rpc(this);
  rpc.SetTracedSession(userId, sessionId, markForTrace);
  rpc.Call();
  if (!rpc.Succeeded()) return false;
  lines = rpc.TraceLines.toStringList();
  return true;
}

bool TQvcConnection::WriteClientTrace(const QStringList* lines, int count, int saveType) {
  TQvcRPC_WriteClientTrace rpc(this, saveType, count, lines);
  rpc.Call();
  return rpc.Succeeded();
}
