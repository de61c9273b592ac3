#pragma once
// The connection component: the members the requests rely on (queue,
// activity flag, message events, login ids, the open transaction's objects).
// Login and the session set-up complete it.
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "platform/rtl/RtlClass.h"
#include "src/shared/global/QvgMsgConnection.h"
#include "src/shared/global/QvgTrace.h"

class TQvcRPCQueue;
class TQvcRemoteProc;

// Kinds of every text that reaches OnMessage.
enum TQvcAsyncMessageEventType { amtBroadcast, amtTest, amtError, amtPrompts, amtWarning, amtInformation };

class TQvcConnection : public TObject, public IQvgMsgConnection {
  RTL_CLASS(TQvcConnection)
 public:
  using TQvcAsyncMessageEvent =
      std::function<void(TQvcConnection* sender, TQvcAsyncMessageEventType kind, const QString& text, TObject* origin)>;
  using TQvcTranslateMessageEvent = std::function<void(TQvcConnection* sender, QString& text)>;
  using TNotifyEvent = std::function<void(TQvcConnection* sender)>;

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

  TQvcRPCQueue* Queue() const { return FQueue.get(); }
  bool RPCActive() const { return FRPCActive; }
  void SetRPCActive(bool active, TQvcRemoteProc* request);
  TraceContext GetTraceContext() const { return {ClassType(), this, tcConnectivity}; }

  // The ids of the login (set by the login; tests set them directly).
  void SetLoginIds(int operatorId, int sessionId);
  int OperatorId() const { return FOperatorId; }
  int GetSessionId() const { return FSessionId; }

  void AddTransactionDetails(int classKey, int objectKey, double effDate);
  void RemoveTransactionDetails(int classKey, int objectKey, double effDate);
  const std::vector<TTransactionDetails>& TransactionDetails() const { return FTransactionDetails; }

  // IQvgMsgConnection, through this connection's requests.
  bool IsConnected() const override { return FConnected; }
  int UserId() const override { return FOperatorId; }
  int SessionId() const override { return FSessionId; }
  QString ServerVersion() const override { return FServerVersion; }
  bool StructuredMessages() const override { return false; }
  bool GetRefKey(const QString& value, int lookupFact, int refClass, int& resultKey) override;
  bool GetMessageHelp(const QString& idText, int id, QString& message, QString& cause, QString& action,
                      QString& description) override;
  bool GetMsgTrace(int userId, int sessionId, bool markForTrace, QStringList& lines) override;
  bool WriteClientTrace(const QStringList* lines, int count, int saveType) override;

  bool LogoutAtShutdown = true;  // requests may be queued only while set
  TQvcAsyncMessageEvent OnMessage;
  TQvcTranslateMessageEvent OnTranslateMessage;
  TNotifyEvent OnActivityStateChange;

 private:
  std::unique_ptr<TQvcRPCQueue> FQueue;
  bool FRPCActive = false;
  bool FConnected = false;
  int FOperatorId = 0;
  int FSessionId = 0;
  QString FServerVersion;
  std::vector<TTransactionDetails> FTransactionDetails;
};
