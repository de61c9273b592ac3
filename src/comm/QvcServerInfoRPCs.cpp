#include "src/comm/QvcServerInfoRPCs.h"

#include "platform/rtl/DateTime.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgMsgConnection.h"
#include "src/stubs/CoreStubs.h"
#include "src/stubs/ServerInfoStubs.h"

RTL_CLASS_IMPL(TQvcRPC_GetServerInfo, TQvcRemoteProc)
RTL_CLASS_IMPL(TQvcRPC_GetServerVersion, TQvcRemoteProc)
RTL_CLASS_IMPL(TQvcRPC_GetSecurityProfile, TQvcRemoteProc)
RTL_CLASS_IMPL(TQvcRPC_GetProcInfo, TQvcRemoteProc)
RTL_CLASS_IMPL(TQvcRPC_GetDependencies, TQvcRemoteProc)
RTL_CLASS_IMPL(TQvcRPC_GetMsgTrace, TQvcRemoteProc)
RTL_CLASS_IMPL(TQvcRPC_WriteClientTrace, TQvcRemoteProc)
RTL_CLASS_IMPL(TQvcRPC_GetMessageHelp, TQvcRemoteProc)
RTL_CLASS_IMPL(TQvgLSConfigReader, TQvgConfigReader)

namespace {

const QString kNullText = QStringLiteral("RES_NULL");

QVariant Item(const QVariant& array, int i) { return array.toList().value(i); }

// Result lines go under the request's own class, category RPCs.
void TraceResult(const TQvcRemoteProc* rpc, const QString& line) {
  QvgTrace()->WriteMsg(line, {rpc->ClassType(), rpc, tcRPCs});
}

}  // namespace

// ---- TQvcRPC_GetServerInfo ------------------------------------------------------

void TQvcRPC_GetServerInfo::MakeCall() {
  const bool current = ServerVersionAtLeast(QStringLiteral("7.00.04.00"));
  ServiceName = current ? QStringLiteral("KJB_GetServerInfo") : QStringLiteral("KVU_GetServerInfoEx");
  auto stub = current ? &KJB_GetServerInfo : &KVU_GetServerInfoEx;
  ReturnCode = stub(GetUserId(), GetSessionId(), ItemCount, ItemIds, IntValues, TextValues, RealValues, ErrorText);
}

void TQvcRPC_GetServerInfo::Call() {
  TQvcRemoteProc::Call();
  TraceResult(this, QString::asprintf("User: %d, Session: %d, Count: %d", GetUserId(), GetSessionId(), ItemCount));
  const QVariantList ints = IntValues.toList(), texts = TextValues.toList(), reals = RealValues.toList();
  for (int i = 0; i < ItemCount; ++i)
    TraceResult(this, QString::asprintf("Item %d: [%d, %s, %g]", i, ints.value(i).toInt(),
                                        qUtf8Printable(texts.value(i).toString()), reals.value(i).toDouble()));
}

int TQvcRPC_GetServerInfo::FindItem(int id) const {
  const QVariantList ids = ItemIds.toList();
  // The count is the server's: never read beyond what came back.
  const int n = std::min<qsizetype>(ItemCount, ids.size());
  for (int i = 0; i < n; ++i)
    if (ids.at(i).toInt() == id) return i;
  return -1;
}

QString TQvcRPC_GetServerInfo::GetServerCharset() const {
  const int i = FindItem(0);
  return i < 0 ? QString() : Item(TextValues, i).toString();
}

double TQvcRPC_GetServerInfo::GetServerTime() const {
  const int i = FindItem(7);
  return i < 0 ? 0.0 : Item(RealValues, i).toDouble();
}

// ---- TQvcRPC_GetServerVersion -------------------------------------------------------

void TQvcRPC_GetServerVersion::MakeCall() { ReturnCode = KHT_GetServerVersion(Major, Minor, Release, Build); }

void TQvcRPC_GetServerVersion::HandleError() {
  if (ReturnCode != 0 && ErrorText.isEmpty()) ErrorText = QStringLiteral("Failed to retrieve the server version.");
  TQvcRemoteProc::HandleError();
}

// ---- TQvcRPC_GetSecurityProfile ---------------------------------------------------

void TQvcRPC_GetSecurityProfile::MakeCall() {
  ReturnCode = KJB_GetSecurityProfileEx(GetSessionId(), Profile, ItemCount, ItemCodes, ItemLevels, FurtherText,
                                        ErrorText);
}

void TQvcRPC_GetSecurityProfile::Call() {
  TQvcRemoteProc::Call();
  TraceResult(this, QStringLiteral("Security profile: Session=%1 Profile=%2").arg(GetSessionId()).arg(Profile));
}

// ---- TQvcRPC_GetProcInfo -------------------------------------------------------------

TQvcRPC_GetProcInfo::TQvcRPC_GetProcInfo(TQvcConnection* connection, bool getProcesses)
    : TQvcRemoteProc(connection), bGetProcesses(getProcesses ? 1 : 0) {}

void TQvcRPC_GetProcInfo::MakeCall() {
  ReturnCode = KVU_ProcInfo(bGetProcesses, SystemState, Info[0], Info[1], Info[2], Info[3], Info[4], IntArray1,
                            IntArray2, Texts);
}

// ---- TQvcRPC_GetDependencies ------------------------------------------------------------

void TQvcRPC_GetDependencies::MakeCall() {
  ReturnCode = KVO_GetDependencies(GetSessionId(), ClassKey, ObjectKey, 0, DepCount, BaseCount, DepClassKeys,
                                   DepObjectKeys, DepFirstTexts, DepSecondTexts, DepTypes, DepFlags, BaseClassKeys,
                                   BaseObjectKeys, BaseFirstTexts, BaseSecondTexts, BaseTypes, BaseFlags, ErrorText);
}

void TQvcRPC_GetDependencies::Call() {
  WriteSent(QString::asprintf("User=%d, Key=%d, Class=%d, Obj=%d", GetSessionId(), 0, ClassKey, ObjectKey));
  TQvcRemoteProc::Call();
  const TraceContext rpcs{ClassType(), this, tcRPCs};
  if (!QvgTrace()->IsTraced(rpcs)) return;
  TraceResult(this, QString::asprintf("DepCount=%d, BaseCount=%d", DepCount, BaseCount));
  for (int i = 0; i < DepCount; ++i)
    TraceResult(this, QString::asprintf("   D%d: Class=%d, Key=%d, Type=%d", i + 1, GetDepClass(i), GetDepKey(i),
                                        GetDepType(i)));
  for (int i = 0; i < BaseCount; ++i)
    TraceResult(this, QString::asprintf("   B%d: Class=%d, Key=%d, Type=%d", i + 1, GetBaseClass(i), GetBaseKey(i),
                                        GetBaseType(i)));
}

qint16 TQvcRPC_GetDependencies::GetDepClass(int i) const { return static_cast<qint16>(Item(DepClassKeys, i).toInt()); }
int TQvcRPC_GetDependencies::GetDepKey(int i) const { return Item(DepObjectKeys, i).toInt(); }
quint8 TQvcRPC_GetDependencies::GetDepType(int i) const { return static_cast<quint8>(Item(DepTypes, i).toInt()); }
bool TQvcRPC_GetDependencies::GetDepFlag(int i) const { return Item(DepFlags, i).toInt() != 0; }
qint16 TQvcRPC_GetDependencies::GetBaseClass(int i) const {
  return static_cast<qint16>(Item(BaseClassKeys, i).toInt());
}
int TQvcRPC_GetDependencies::GetBaseKey(int i) const { return Item(BaseObjectKeys, i).toInt(); }
quint8 TQvcRPC_GetDependencies::GetBaseType(int i) const { return static_cast<quint8>(Item(BaseTypes, i).toInt()); }
bool TQvcRPC_GetDependencies::GetBaseFlag(int i) const { return Item(BaseFlags, i).toInt() != 0; }

// ---- TQvcRPC_GetMsgTrace ------------------------------------------------------------------

void TQvcRPC_GetMsgTrace::SetTracedSession(int user, int session, bool saveFlag) {
  TracedUser = user;
  TracedSession = session;
  TraceKind = saveFlag ? 5 : 1;
}

void TQvcRPC_GetMsgTrace::MakeCall() {
  static const char* const kKindNames[] = {"", "ERROR", "DEBUG", "CONFIG", "LOCALE", "ERROR_SAVE"};
  ServiceName = QStringLiteral("KVO_GetMsgTrace");
  const char* kind = TraceKind >= 1 && TraceKind <= 5 ? kKindNames[TraceKind] : "";
  WriteSent(QString::asprintf("%s TRACE: Traced User: %d,  Traced Session: %d, RPC Count: %d, Class: %d, Obj: %d,"
                              "ObjClass: %d, ObjName: %s, EffDate: %g (%s), Trace Level: %d",
                              kind, TracedUser, TracedSession, RPCCount, ClassKey, ObjectKey, ObjectClass,
                              qUtf8Printable(ObjectName), EffDate,
                              qUtf8Printable(DateTimeText(EffDate)),
                              TraceLevel));
  ReturnCode = KVO_GetMsgTrace(GetUserId(), TracedUser, TracedSession, TraceKind, RPCCount, ClassKey, ObjectKey,
                               ObjectClass, ObjectName, EffDate, TraceLevel, TraceSource, IntOutput, TraceLines,
                               ErrorText);
  const qsizetype lines = TraceLines.toList().size();
  TraceResult(this, lines == 0 ? QStringLiteral("No trace returned from server.")
                               : QStringLiteral("%1 lines of trace returned from %2.").arg(lines).arg(TraceSource));
}

// ---- TQvcRPC_WriteClientTrace ----------------------------------------------------------------

TQvcRPC_WriteClientTrace::TQvcRPC_WriteClientTrace(TQvcConnection* connection, int saveType, int value,
                                                   const QStringList* lines)
    : TQvcRemoteProc(connection),
      SaveType(static_cast<qint16>(saveType >= 1 && saveType <= 4 ? saveType : 1)),
      Value(static_cast<qint16>(value)) {
  const QStringList list = lines ? *lines : QStringList{QStringLiteral("No trace available.")};
  Lines = QVariant(list);
  LineCount = static_cast<qint16>(list.size() - 1);
}

TQvcRPC_WriteClientTrace::~TQvcRPC_WriteClientTrace() { Lines.clear(); }

void TQvcRPC_WriteClientTrace::MakeCall() {
  ServiceName = QStringLiteral("KNY_WriteClientTraceEx");
  // The ids are the program's current connection's, not this request's.
  IQvgMsgConnection* current = GlobalMsgConnection();
  const int op = current ? current->UserId() : -999, session = current ? current->SessionId() : -999;
  ReturnCode = KNY_WriteClientTraceEx(op, op, session, SaveType, LineCount, Value, Lines, ErrorText);
}

void TQvcRPC_WriteClientTrace::Call() {
  StatusText = QString::asprintf("Saving Client Trace: SaveType=%d; LineCnt=%d", SaveType, LineCount);
  WriteSent(StatusText);
  TQvcRemoteProc::Call();
}

// ---- TQvcRPC_GetMessageHelp -------------------------------------------------------------------

TQvcRPC_GetMessageHelp::TQvcRPC_GetMessageHelp(TQvcConnection* connection, int messageId,
                                               const QString& messageIdText)
    : TQvcRemoteProc(connection) {
  if (!messageIdText.isEmpty() && messageIdText != kNullText) {
    MessageIdText = messageIdText;
    MessageId = 0;
  } else {
    MessageIdText = kNullText;
    MessageId = messageId;
  }
}

void TQvcRPC_GetMessageHelp::MakeCall() {
  ServiceName = QStringLiteral("KJB_GetMessageHelp");
  ReturnCode = KJB_GetMessageHelp(MessageId, MessageIdText, MessageText, Cause, Action, Description, ErrorText);
}

void TQvcRPC_GetMessageHelp::Call() {
  WriteSent(QStringLiteral("Integer MsgId: %1, String MsgId: \"%2\"").arg(MessageId).arg(MessageIdText));
  TQvcRemoteProc::Call();
  const QString indent(13, QLatin1Char(' '));
  TraceResult(this, QStringLiteral("RPC returned msg = \"%1\"").arg(MessageText));
  TraceResult(this, indent + QStringLiteral("Cause = \"%1\"").arg(Cause));
  TraceResult(this, indent + QStringLiteral("Action = \"%1\"").arg(Action));
  TraceResult(this, indent + QStringLiteral("Description = \"%1\"").arg(Description));
  const QString called = QStringLiteral("Called instance of %1, taking %2 ms").arg(QLatin1String(ClassName())).arg(ElapsedMs);
  QvgTrace()->WriteMsg(called, {ClassType(), this, tcSentRPCs});
  QvgTrace()->WriteMsg(called, GetCallTimingTraceContext());
}

// ---- TQvgLSConfigReader ----------------------------------------------------------------------

void TQvgLSConfigReader::ReadClientDetails() {
  TQvgConfigReader::ReadClientDetails();
  const QString section = QStringLiteral("ConfigLoomstead");
  CopyIniStringToRegistry(section, QStringLiteral("HelpFile"), QStringLiteral("Configuration Help File"), QString());
  CopyIniStringToRegistry(section, QStringLiteral("HelpTopic"), QStringLiteral("Configuration Help Topic"), QString());
}
