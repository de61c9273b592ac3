#pragma once
// The requests of a commit, a cancel and a reload: clean-up, the
// administrative transaction (start, end, release), the reload of the
// server's configuration and the messages the server kept for a transaction.
#include <QStringList>
#include <QVariant>
#include <vector>

#include "src/comm/QvcRemoteProc.h"

// Reports nothing itself; a lost session is still fatal.
class TQvcRPC_Cleanup : public TQvcRemoteProc {
  RTL_CLASS(TQvcRPC_Cleanup)
 public:
  using TQvcRemoteProc::TQvcRemoteProc;
  void MakeCall() override;
  void HandleError() override { RaiseIfSessionLost(); }
};

class TQvcRPC_StartAdminTrans : public TQvcRemoteProc {
  RTL_CLASS(TQvcRPC_StartAdminTrans)
 public:
  using TQvcRemoteProc::TQvcRemoteProc;
  void MakeCall() override;
  double TransId = 0;
};

// Reports nothing itself: the commit shows the server's messages instead.
class TQvcRPC_EndAdminTrans : public TQvcRemoteProc {
  RTL_CLASS(TQvcRPC_EndAdminTrans)
 public:
  TQvcRPC_EndAdminTrans(TQvcConnection* connection, bool overrideWarnings)
      : TQvcRemoteProc(connection), FOverride(overrideWarnings ? 1 : 0) {}
  void MakeCall() override;
  void HandleError() override { RaiseIfSessionLost(); }
  // Failed with warnings only (return code 4).
  bool WarningsOnly() const { return ReturnCode == 4; }

 private:
  int FOverride;
};

class TQvcRPC_ReleaseAdminTrans : public TQvcRemoteProc {
  RTL_CLASS(TQvcRPC_ReleaseAdminTrans)
 public:
  TQvcRPC_ReleaseAdminTrans(TQvcConnection* connection, int value) : TQvcRemoteProc(connection), FValue(value) {}
  void MakeCall() override;
  void HandleError() override { RaiseIfSessionLost(); }

 private:
  int FValue;
};

class TQvcRPC_ReloadConfig : public TQvcRemoteProc {
  RTL_CLASS(TQvcRPC_ReloadConfig)
 public:
  using TQvcRemoteProc::TQvcRemoteProc;
  void MakeCall() override;
  TraceContext GetTraceContext() const override { return {ClassType(), this, tcRPCs}; }
};

class TQvcRPC_GetSysMessage : public TQvcRemoteProc {
  RTL_CLASS(TQvcRPC_GetSysMessage)
 public:
  // An operator id of 0 or less takes the connection's.
  TQvcRPC_GetSysMessage(TQvcConnection* connection, int operatorId, int first, int second, double transId);
  void MakeCall() override;
  void ProcessResult() override;
  TraceContext GetTraceContext() const override { return {ClassType(), this, tcRPCs}; }

  int MessageCount = 0;
  std::vector<int> Severities, ClassKeys, ObjectKeys;
  QStringList Texts;

 private:
  int FOperatorId, FFirst, FSecond;
  double FTransId;
  QVariant FColumn7, FColumn8, FSeverities, FColumn10, FClassKeys, FObjectKeys, FTexts;
};
