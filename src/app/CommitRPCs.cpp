#include "src/app/CommitRPCs.h"

#include "src/comm/QvcConnection.h"
#include "src/stubs/CoreStubs.h"
#include "src/stubs/ServerInfoStubs.h"

RTL_CLASS_IMPL(TQvcRPC_Cleanup, TQvcRemoteProc)
RTL_CLASS_IMPL(TQvcRPC_StartAdminTrans, TQvcRemoteProc)
RTL_CLASS_IMPL(TQvcRPC_EndAdminTrans, TQvcRemoteProc)
RTL_CLASS_IMPL(TQvcRPC_ReleaseAdminTrans, TQvcRemoteProc)
RTL_CLASS_IMPL(TQvcRPC_ReloadConfig, TQvcRemoteProc)
RTL_CLASS_IMPL(TQvcRPC_GetSysMessage, TQvcRemoteProc)

void TQvcRPC_Cleanup::MakeCall() {
  ServiceName = QStringLiteral("KVO_Cleanup");
  ReturnCode = KVO_Cleanup(GetSessionId(), ErrorText);
}

void TQvcRPC_StartAdminTrans::MakeCall() {
  ServiceName = QStringLiteral("KVO_StartAdminTrans");
  ReturnCode = KVO_StartAdminTrans(GetSessionId(), TransId, ErrorText);
}

void TQvcRPC_EndAdminTrans::MakeCall() {
  ServiceName = QStringLiteral("KVO_EndAdminTrans");
  ReturnCode = KVO_EndAdminTrans(GetSessionId(), FOverride, ErrorText);
}

void TQvcRPC_ReleaseAdminTrans::MakeCall() {
  ServiceName = QStringLiteral("KVO_ReleaseAdminTrans");
  ReturnCode = KVO_ReleaseAdminTrans(GetSessionId(), FValue, ErrorText);
}

void TQvcRPC_ReloadConfig::MakeCall() {
  ServiceName = QStringLiteral("KVO_AsynReloadConfig");
  ReturnCode = KVO_AsynReloadConfig(GetSessionId());
}

TQvcRPC_GetSysMessage::TQvcRPC_GetSysMessage(TQvcConnection* connection, int operatorId, int first, int second,
                                             double transId)
    : TQvcRemoteProc(connection),
      FOperatorId(operatorId > 0 ? operatorId : GetUserId()),
      FFirst(first),
      FSecond(second),
      FTransId(transId) {}

void TQvcRPC_GetSysMessage::MakeCall() {
  ServiceName = QStringLiteral("FASP_GetSysMessage");
  ReturnCode = FASP_GetSysMessage(GetSessionId(), FOperatorId, FFirst, FSecond, FTransId, MessageCount, FColumn7,
                                  FColumn8, FSeverities, FColumn10, FClassKeys, FObjectKeys, FTexts, ErrorText);
}

void TQvcRPC_GetSysMessage::ProcessResult() {
  const QVariantList severities = FSeverities.toList(), classes = FClassKeys.toList(), objects = FObjectKeys.toList(),
                     texts = FTexts.toList();
  // A short array gives fewer messages, never a read past its end.
  const qsizetype n = std::min({qsizetype(std::max(MessageCount, 0)), severities.size(), classes.size(),
                                objects.size(), texts.size()});
  MessageCount = static_cast<int>(n);
  for (qsizetype i = 0; i < n; ++i) {
    Severities.push_back(severities[i].toInt());
    ClassKeys.push_back(classes[i].toInt());
    ObjectKeys.push_back(objects[i].toInt());
    Texts << texts[i].toString();
  }
}
