#include "src/comm/QvcConnection.h"

#include <algorithm>

#include "src/comm/QvcObjectDataRPCs.h"
#include "src/comm/QvcRemoteProc.h"
#include "src/comm/QvcServerInfoRPCs.h"

RTL_CLASS_IMPL(TQvcConnection, TObject)

TQvcConnection::TQvcConnection() {
  QvgTrace()->WriteMsg(QStringLiteral("Creating RPC Queue"), GetTraceContext());
  FQueue = std::make_unique<TQvcRPCQueue>(this);
}

TQvcConnection::~TQvcConnection() {
  QvgTrace()->WriteMsg(QStringLiteral("Freeing RPC Queue"), GetTraceContext());
  FQueue.reset();
}

void TQvcConnection::SetRPCActive(bool active, TQvcRemoteProc*) {
  if (active == FRPCActive) return;
  QvgTrace()->WriteMsg(QStringLiteral("SetRPCActive called, setting to %1")
                           .arg(active ? QStringLiteral("True") : QStringLiteral("False")),
                       GetTraceContext());
  FRPCActive = active;
  if (OnActivityStateChange) OnActivityStateChange(this);
}

void TQvcConnection::SetLoginIds(int operatorId, int sessionId) {
  FOperatorId = operatorId;
  FSessionId = sessionId;
  FConnected = true;
}

void TQvcConnection::AddTransactionDetails(int classKey, int objectKey, double effDate) {
  FTransactionDetails.push_back({classKey, objectKey, effDate});
}

void TQvcConnection::RemoveTransactionDetails(int classKey, int objectKey, double effDate) {
  auto it = std::find_if(FTransactionDetails.begin(), FTransactionDetails.end(), [&](const TTransactionDetails& d) {
    return d.ClassKey == classKey && d.ObjectKey == objectKey && d.EffDate == effDate;
  });
  if (it != FTransactionDetails.end()) FTransactionDetails.erase(it);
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
