#pragma once
// The connection component: login settings and user folders, the login loop,
// the transport and Tuxedo session set-up, the request queue and its activity
// flag, the security profile, server version and time, the server's
// asynchronous messages, and the objects touched by the open transaction.
//
// Everything runs on the main thread except the request worker, the event
// poller and the transport's event callback.
#include <QString>
#include <QStringList>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/RtlClass.h"
#include "src/comm/QvcAsyncEvents.h"
#include "src/shared/global/QvgMsgConnection.h"
#include "src/shared/global/QvgTrace.h"

class QScreen;
class QTimer;
class TKerberos;
class TQvcRPCQueue;
class TQvcRemoteProc;
class TQvgConfigReader;

// Kinds of every text that reaches OnMessage.
enum TQvcAsyncMessageEventType { amtBroadcast, amtTest, amtError, amtPrompts, amtWarning, amtInformation };

enum TQvcConnectionState { csNotConnected = 0, csLoggingIn = 1, csLoggingOut = 2, csConnected = 3 };

// Results of Login.
enum TQvcLoginResult : int {
  lrFailed = 0, lrLoggedIn = 1, lrCancelled = 2, lrNotEnoughDetails = 3, lrInitException = 4, lrCallbackFailed = 5,
  lrRefused = 6, lrTuxedoMissing = 9, lrNoRegistryKey = 10, lrUserFolders = 12, lrTransportInit = 13,
  lrConnectFailed = 14, lrServerInfo = 15
};

// What OnLoginPrompt gets and gives back.
struct TQvcLoginDetails {
  QString UserName;
  QString Password;
  bool UseConfig = true;  // the configuration name chooses the server
  QString ConfigName;
  QString Unused1;
  QString WsEnvFile;
  QString MachineName;
  int Port = 0;
  QString AppPassword;
  QString Unused2;
  QString ServicePrincipalName;
  int Unused3 = 0;
};

class TQvcConnection : public TObject, public IQvgMsgConnection {
  RTL_CLASS(TQvcConnection)
 public:
  using TQvcAsyncMessageEvent =
      std::function<void(TQvcConnection* sender, TQvcAsyncMessageEventType kind, const QString& text, TObject* origin)>;
  using TQvcTranslateMessageEvent = std::function<void(TQvcConnection* sender, QString& text)>;
  using TNotifyEvent = std::function<void(TQvcConnection* sender)>;
  using TQvcOnLoginPromptEvent = std::function<void(TQvcConnection* sender, TQvcLoginDetails& details, bool& cancel)>;
  using TQvcAsyncSearchReadyEvent = std::function<void(TQvcConnection*, const TQvcAsyncSearchDetails&)>;
  using TQvcAsyncDerivedFactEvent = std::function<void(TQvcConnection*, const TQvcAsyncDerivedFactDetails&)>;
  using TQvcAsyncScriptEvent = std::function<void(TQvcConnection*, int scriptKey)>;
  using TQvcAsyncClientScriptEvent =
      std::function<void(TQvcConnection*, int classKey, int objectKey, const QString& scriptName)>;
  using TQvcAsyncNotificationDetails =
      std::function<void(TQvcConnection*, const QString& subject, const QString& body)>;
  using TQvcAsyncServerStateChangeEvent =
      std::function<void(TQvcConnection*, int newState, bool cacheReload, int compileResult)>;
  using TQvcAsyncImportExportEvent = std::function<void(TQvcConnection*, TQvcAsyncImpExpType type, int processed,
                                                        int total, int errors, int warnings, const QString& prompt)>;
  using TQvcAsyncTransactionCancelledEvent = std::function<void(TQvcConnection*, int rootClassKey, int rootObjectKey)>;
  using TQvcAsyncDlgEvent = std::function<void(TQvcConnection*, const TQvcAsyncDlgDetails&)>;
  using TQvcObjEvent = std::function<void(TQvcConnection*, int classKey, int objKey)>;
  using TQvcFocusEvent = std::function<void(TQvcConnection*, const QString& section, const QString& tab,
                                            const QString& group, const TQvcFocusFieldDetails& detail)>;
  using TQvcAsyncOpenViewEvent = std::function<void(TQvcConnection*, int classKey, int objTypeKey, int objKey)>;
  using TQvcInvokeOperationEvent = std::function<void(TQvcConnection*, const QString& opType, int operationKey,
                                                      const QString& operationString, const QStringList& fields)>;
  using TQvcFlashCaptionEvent = std::function<void(TQvcConnection*, int flashCount, int msDelay)>;
  using TQvcSetStatusBarEvent = std::function<void(TQvcConnection*, const QString& text)>;
  using TQvcInvokeSystemCommandEvent = std::function<void(TQvcConnection*, const QString& command)>;
  using TQvcKPITraceEvent = std::function<void(TQvcConnection*, const QString& action, const QString& name)>;
  using TQvcFileTransferEvent =
      std::function<void(TQvcConnection*, const QString& source, int promptUser, const QString& presetDestination,
                         int execTrigOnComplete, QVariant& trigParams)>;

  // One object touched by the open transaction.
  struct TTransactionDetails {
    int ClassKey = 0;
    int ObjectKey = 0;
    double EffDate = 0;
  };

  TQvcConnection();
  ~TQvcConnection() override;
  TQvcConnection(const TQvcConnection&) = delete;
  TQvcConnection& operator=(const TQvcConnection&) = delete;

  // ---- Settings (the setters raise 40903 while connected) ----
  const QString& UserName() const { return FUserName; }
  void SetUserName(const QString& value);
  QString UserNameOriginal;
  const QString& WindowsUserName() const { return FWindowsUserName; }
  const QString& UserPassword() const { return FUserPassword; }
  void SetUserPassword(const QString& value);
  const QString& ApplicationPassword() const { return FApplicationPassword; }
  void SetApplicationPassword(const QString& value);
  const QString& ConfigName() const { return FConfigName; }
  void SetConfigName(const QString& value);
  QString WsEnvFile;
  const QString& MachineName() const { return FMachineName; }
  void SetMachineName(const QString& value);
  int Port() const { return FPort; }
  void SetPort(int value);
  QString MachineApplicationPassword;
  QString ServicePrincipalName;
  bool AlwaysDisplayLoginScreen = false;
  bool LogoutAtShutdown = true;  // requests may be queued only while set

  // ---- Events ----
  TQvcAsyncMessageEvent OnMessage;
  TQvcAsyncSearchReadyEvent OnSearchReady;
  TQvcAsyncDerivedFactEvent OnDerivedFact;
  TQvcAsyncScriptEvent OnRunScript;
  TQvcAsyncClientScriptEvent OnRunClientScript;
  TQvcAsyncNotificationDetails OnAsyncNotification;
  TQvcAsyncServerStateChangeEvent OnServerStateChange;
  TQvcAsyncImportExportEvent OnImportExportProgress;
  TQvcAsyncTransactionCancelledEvent OnTransactionCanelled;
  TQvcAsyncDlgEvent OnAsyncDialog;
  TQvcObjEvent OnRefreshScreen;
  TQvcFocusEvent OnSetFocus;
  TQvcAsyncOpenViewEvent OnOpenView;
  TQvcInvokeOperationEvent OnInvokeOperation;
  TQvcObjEvent OnCloseView;
  TQvcObjEvent OnFocusView;
  TQvcFlashCaptionEvent OnFlashCaption;
  TQvcSetStatusBarEvent OnSetStatusBar;
  TQvcInvokeSystemCommandEvent OnInvokeSystemCommand;
  TQvcKPITraceEvent OnKPITrace;
  TQvcFileTransferEvent OnFileDownload;
  TQvcFileTransferEvent OnFileUpload;
  TQvcOnLoginPromptEvent OnLoginPrompt;
  TNotifyEvent OnActivityStateChange;
  TQvcTranslateMessageEvent OnTranslateMessage;

  // ---- State ----
  int ApplicationKind = 2;  // the access lists are filled only for 3 and 4
  QString ClientHost, ClientAddress;
  TQvcConnectionState State() const { return FState; }
  bool RegistryRead() const { return FRegistryRead; }
  bool LoginSilent() const { return FLoginSilent; }
  QString UserPath, ConfigPath, DocsPath, HelpPath;
  bool UseWindowsLogin = false;

  // ---- Login and session ----
  int Login(bool silent, QScreen* monitor, int reserved, int clientType);
  // The user's password stays in memory only for a login that follows at
  // once (keepPassword, a re-login); any other logout wipes it.
  void Logout(bool keepPassword = false);
  void SetConfigReader(TQvgConfigReader* reader);
  int ReadUserRegistryValues();
  QString GetUserFolder();
  QString GetTempFolder();
  QString GetDocsFolder();
  bool PrepareUserFolders();
  void LoadServerConfig(const QString& name);
  void TracePerformance(const QString& text);

  // ---- Tuxedo and transport ----
  static bool CheckTuxedoInstallation();
  static void SetTuxedoLogPrefix();
  static QString GetTuxedoLibraryName();
  int InitConnection(int clientType);
  bool ChangePasswordAndConnect(const QByteArray& user, const QByteArray& clientHost, const QByteArray& extra,
                                const QByteArray& version, int clientType, int flags);
  bool Disconnect();
  int ReportKerberosError(const TKerberos& probe);

  // ---- Security profile, versions, time ----
  void LoadSecurityProfile();
  int GetAccessRight(const QString& code) const;
  void RetrieveServerVersion();
  void SetClientVersion(const QString& version);
  const QString& ClientVersion() const { return FClientVersion; }
  TDateTime GetServerTime();
  TDateTime FetchServerTime();
  QString ProfileText;
  int ProfileNumber = 0;
  QStringList AccessCodes;
  QStringList AccessLevels;
  QString ServerVersionShort;
  QString ServerVersionFull;

  // ---- Asynchronous messages ----
  bool InitAsyncMsgs();
  void CheckEvents();
  void SetCheckEvents(bool on);
  bool CheckingEvents() const;
  // The timer's tick: dispatches one message; an exception goes to the
  // application's exception handler, never into the event loop.
  void ProcessNewEvents();
  // Dispatches one message; raises 40906, 41052, 40908 as the kind says.
  void ProcessAsyncMsg(TQvcAsyncMessage& message);
  static int GetAsyncMessageKind(const TQvcAsyncMessage& message);
  void TraceIntArray(const QString& caption, const QVariant& array);
  void TraceStrArray(const QString& caption, const QVariant& array);
  // Appends a message to the list (any thread).
  void QueueAsyncMessage(std::unique_ptr<TQvcAsyncMessage> message);
  int PendingAsyncMessages() const;
  // Waits (any thread) until at least count messages are pending or the bound
  // has passed; true when they are.
  bool WaitForAsyncMessages(int count, std::chrono::milliseconds bound) const;
  bool HasEventPoller() const { return FPoller != nullptr; }

  // ---- Requests ----
  TQvcRPCQueue* Queue() const { return FQueue.get(); }
  bool RPCActive() const { return FRPCActive; }
  void SetRPCActive(bool active, TQvcRemoteProc* request);
  TraceContext GetTraceContext() const { return {ClassType(), this, tcConnectivity}; }

  // The ids of the login (set by the login; tests set them directly).
  // userObjectKey -1: found on first use.
  void SetLoginIds(int operatorId, int sessionId, int userObjectKey = -1);
  int OperatorId() const { return FOperatorId; }
  // The logged-in user's object (class 56), found once by the login name;
  // 0 when none.
  int UserObjectKey();

  // Whoever keeps a connection it does not own hears of its destruction
  // (any connection; the listener compares). Main thread only.
  using TDestroyListener = std::function<void(TQvcConnection*)>;
  static int AddDestroyListener(TDestroyListener listener);
  static void RemoveDestroyListener(int id);
  int GetSessionId() const { return FSessionId; }

  void AddTransactionDetails(int classKey, int objectKey, double effDate);
  void RemoveTransactionDetails(int classKey, int objectKey, double effDate);
  int FindTransactionDetails(int classKey, int objectKey, double effDate) const;
  void TerminateTransactionObjects(int commit);
  const std::vector<TTransactionDetails>& TransactionDetails() const { return FTransactionDetails; }

  // IQvgMsgConnection, through this connection's requests.
  bool IsConnected() const override { return FState == csConnected; }
  int UserId() const override { return FOperatorId; }
  int SessionId() const override { return FSessionId; }
  QString ServerVersion() const override { return ServerVersionShort; }
  bool StructuredMessages() const override { return false; }
  bool GetRefKey(const QString& value, int lookupFact, int refClass, int& resultKey) override;
  bool GetMessageHelp(const QString& idText, int id, QString& message, QString& cause, QString& action,
                      QString& description) override;
  bool GetMsgTrace(int userId, int sessionId, bool markForTrace, QStringList& lines) override;
  bool WriteClientTrace(const QStringList* lines, int count, int saveType) override;

 private:
  void RaiseIfConnected(const char* property) const;
  bool PromptForLogin(QScreen* monitor, bool& cancelled);
  // Installs or clears this connection as the program's connection.
  void SetProgramConnection(bool on);
  // Connects with a password or a Kerberos token; r as the connect export answers.
  int Connect(TKerberos& probe, bool checkAvailable, const QByteArray& user, const QByteArray& password,
              const QByteArray& host, int flags, int clientType, const QByteArray& version, bool& attempted);
  void DispatchDerivedFacts(TQvcAsyncMessage& message, int kind);
  void ReleaseEventPoller();

  std::unique_ptr<TQvcRPCQueue> FQueue;
  bool FRPCActive = false;
  TQvcConnectionState FState = csNotConnected;
  bool FRegistryRead = false;
  bool FLoginSilent = false;
  int FOperatorId = 0;
  int FSessionId = 0;
  int FUserObjectKey = -1;  // -1 not looked up yet
  QString FUserName, FWindowsUserName, FUserPassword, FApplicationPassword, FConfigName, FMachineName;
  int FPort = 0;
  QString FClientVersion;
  TQvcLoginDetails FLoginDetails;
  TQvgConfigReader* FConfigReader = nullptr;
  std::unique_ptr<TQvgConfigReader> FOwnedConfigReader;
  std::vector<TTransactionDetails> FTransactionDetails;

  std::unique_ptr<QTimer> FEventTimer;
  mutable std::mutex FMessagesLock;
  mutable std::condition_variable FMessagesQueued;
  std::deque<std::unique_ptr<TQvcAsyncMessage>> FMessages;
  std::unique_ptr<TQvcCheckNewEvent> FPoller;

  // The transport's global transaction around the roots' transactions: begun
  // when the first root opens one, committed once the list of open roots is
  // empty again (a root's rollback has already taken back its own changes).
 public:
  // True when open, begun now or before.
  bool BeginGlobalTransaction();
  // Commits the global transaction when no root's transaction is open; false when that fails.
  bool EndGlobalTransactionIfIdle();
  // Takes the global transaction back when no root's transaction is open in
  // it: for a request that began it and was refused. False when that fails.
  bool AbortGlobalTransactionIfIdle();
  bool GlobalTransactionOpen() const { return FGlobalTransaction; }

 private:
  bool FGlobalTransaction = false;
};

// The connection the transport's event callback delivers to: the one whose
// InitConnection installed the callback (the transport holds one session per
// process); cleared at its logout and destruction.
TQvcConnection* EventConnection();
void SetEventConnection(TQvcConnection* connection);
// Clears it when it is connection.
void ClearEventConnection(TQvcConnection* connection);
