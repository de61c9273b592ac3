#pragma once
// Requests about the server and the session: session information, version,
// security profile, system state, an object's dependencies, and the three
// requests of the message help (server trace, client trace, help texts).
#include <QString>
#include <QStringList>
#include <QVariant>

#include "src/comm/QvcRemoteProc.h"
#include "src/shared/global/QvgConfigReader.h"

class TQvcRPC_GetServerInfo : public TQvcRemoteProc {
  RTL_CLASS(TQvcRPC_GetServerInfo)
 public:
  using TQvcRemoteProc::TQvcRemoteProc;
  void MakeCall() override;
  void Call() override;

  int FindItem(int id) const;          // -1 when absent
  QString GetServerCharset() const;    // text of item 0
  double GetServerTime() const;        // real of item 7

  int ItemCount = 0;
  QVariant ItemIds, IntValues, TextValues, RealValues;
};

class TQvcRPC_GetServerVersion : public TQvcRemoteProc {
  RTL_CLASS(TQvcRPC_GetServerVersion)
 public:
  using TQvcRemoteProc::TQvcRemoteProc;
  void HandleError() override;
  void MakeCall() override;

  int Major = 0, Minor = 0, Release = 0, Build = 0;
};

class TQvcRPC_GetSecurityProfile : public TQvcRemoteProc {
  RTL_CLASS(TQvcRPC_GetSecurityProfile)
 public:
  using TQvcRemoteProc::TQvcRemoteProc;
  void MakeCall() override;
  void Call() override;

  QString Profile;
  int ItemCount = 0;
  QString ItemCodes;   // comma-separated
  QString ItemLevels;  // comma-separated, in the order of the codes
  QString FurtherText;
};

class TQvcRPC_GetProcInfo : public TQvcRemoteProc {
  RTL_CLASS(TQvcRPC_GetProcInfo)
 public:
  TQvcRPC_GetProcInfo(TQvcConnection* connection, bool getProcesses);
  void MakeCall() override;
  int GetSystemState() const { return SystemState & 0xff; }

  qint16 bGetProcesses = 0;
  int SystemState = 0;
  int Info[5] = {};
  QVariant IntArray1, IntArray2, Texts;
};

class TQvcRPC_GetDependencies : public TQvcRemoteProc {
  RTL_CLASS(TQvcRPC_GetDependencies)
 public:
  using TQvcRemoteProc::TQvcRemoteProc;
  void MakeCall() override;
  void Call() override;

  qint16 GetDepClass(int i) const;
  int GetDepKey(int i) const;
  quint8 GetDepType(int i) const;
  bool GetDepFlag(int i) const;
  qint16 GetBaseClass(int i) const;
  int GetBaseKey(int i) const;
  quint8 GetBaseType(int i) const;
  bool GetBaseFlag(int i) const;

  qint16 ClassKey = 0;
  int ObjectKey = 0;
  int BaseCount = 0;
  int DepCount = 0;
  QVariant BaseClassKeys, BaseObjectKeys, BaseTypes, DepClassKeys, DepObjectKeys, DepTypes, DepFirstTexts,
      DepSecondTexts, BaseFirstTexts, BaseSecondTexts, DepFlags, BaseFlags;
};

class TQvcRPC_GetMsgTrace : public TQvcRemoteProc {
  RTL_CLASS(TQvcRPC_GetMsgTrace)
 public:
  using TQvcRemoteProc::TQvcRemoteProc;
  TraceContext GetSentRPCTraceContext() const override { return {ClassType(), this, tcSentRPCs}; }
  void MakeCall() override;
  void SetTracedSession(int user, int session, bool saveFlag);

  int TraceKind = 0;
  int TracedUser = 0;
  int TracedSession = 0;
  int RPCCount = 0;
  int IntOutput = 0;
  qint16 ClassKey = 0;
  int ObjectKey = 0;
  qint16 ObjectClass = 0;
  QString ObjectName;
  double EffDate = 0;
  int TraceLevel = 0;
  QString TraceSource;
  QVariant TraceLines;
};

class TQvcRPC_WriteClientTrace : public TQvcRemoteProc {
  RTL_CLASS(TQvcRPC_WriteClientTrace)
 public:
  // lines null: the single line "No trace available.".
  TQvcRPC_WriteClientTrace(TQvcConnection* connection, int saveType, int value, const QStringList* lines);
  ~TQvcRPC_WriteClientTrace() override;
  void MakeCall() override;
  void Call() override;

  qint16 SaveType = 1;
  qint16 LineCount = 0;  // the highest index of Lines
  qint16 Value = 0;
  QVariant Lines;
};

class TQvcRPC_GetMessageHelp : public TQvcRemoteProc {
  RTL_CLASS(TQvcRPC_GetMessageHelp)
 public:
  TQvcRPC_GetMessageHelp(TQvcConnection* connection, int messageId, const QString& messageIdText);
  void HandleError() override {}  // a failed help request reports nothing
  void MakeCall() override;
  void Call() override;

  int MessageId = 0;
  QString MessageIdText;
  QString MessageText, Cause, Action, Description;
};

// The program's settings reader: also hands the help settings of the
// program's own section to the registry.
class TQvgLSConfigReader : public TQvgConfigReader {
  RTL_CLASS(TQvgLSConfigReader)
 public:
  using TQvgConfigReader::TQvgConfigReader;
  void ReadClientDetails() override;
};
