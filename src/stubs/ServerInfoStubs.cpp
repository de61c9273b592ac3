#include "src/stubs/ServerInfoStubs.h"

#include "src/stubs/StubCall.h"

using stubs::CallService;
using stubs::In;
using stubs::Out;

int FASP_GetSysMessage(int32_t sessionId, int32_t operatorId, int32_t flag1, int32_t flag2, double transactionId,
                       int32_t& count, QVariant& column7, QVariant& column8, QVariant& kinds, QVariant& column10,
                       QVariant& classKeys, QVariant& objectKeys, QVariant& texts, QString& errorText) {
  return CallService("FASP_GetSysMessage",
                     {In(sessionId), In(operatorId), In(flag1), In(flag2), In(transactionId), Out(count), Out(column7),
                      Out(column8), Out(kinds), Out(column10), Out(classKeys), Out(objectKeys), Out(texts),
                      Out(errorText)});
}

int KHT_GetServerVersion(int32_t& major, int32_t& minor, int32_t& release, int32_t& build) {
  return CallService("KHT_GetServerVersion", {Out(major), Out(minor), Out(release), Out(build)});
}

int KJB_GetMessageHelp(int32_t messageNo, const QString& messageId, QString& text, QString& cause, QString& action,
                       QString& description, QString& errorText) {
  return CallService("KJB_GetMessageHelp", {In(messageNo), In(messageId), Out(text), Out(cause), Out(action),
                                            Out(description), Out(errorText)});
}

int KJB_GetSecurityProfileEx(int32_t sessionId, QString& profile, int32_t& count, QString& accessCodes,
                             QString& accessLevels, QString& defaultCategory, QString& errorText) {
  return CallService("KJB_GetSecurityProfileEx", {In(sessionId), Out(profile), Out(count), Out(accessCodes),
                                                  Out(accessLevels), Out(defaultCategory), Out(errorText)});
}

int KJB_GetServerInfo(int32_t operatorId, int32_t sessionId, int32_t& count, QVariant& ids, QVariant& ints,
                      QVariant& texts, QVariant& reals, QString& errorText) {
  return CallService("KJB_GetServerInfo", {In(operatorId), In(sessionId), Out(count), Out(ids), Out(ints), Out(texts),
                                           Out(reals), Out(errorText)});
}

int KNY_WriteClientTraceEx(int32_t operatorId, int32_t tracedOperatorId, int32_t sessionId, int32_t saveType,
                           int32_t highBound, int32_t errorLogging, const QVariant& lines, QString& errorText) {
  return CallService("KNY_WriteClientTraceEx", {In(operatorId), In(tracedOperatorId), In(sessionId), In(saveType),
                                                In(highBound), In(errorLogging), In(lines), Out(errorText)});
}

int KVO_GetMsgTrace(int32_t operatorId, int32_t tracedOperatorId, int32_t tracedSessionId, int32_t traceKind,
                    int32_t requestCount, int16_t classKey, int32_t objectKey, int16_t objectClassKey,
                    const QString& objectName, TDateTime effectiveDate, int32_t traceLevel, QString& source,
                    int32_t& value, QVariant& lines, QString& errorText) {
  return CallService("KVO_GetMsgTrace",
                     {In(operatorId), In(tracedOperatorId), In(tracedSessionId), In(traceKind), In(requestCount),
                      In(classKey), In(objectKey), In(objectClassKey), In(objectName), In(effectiveDate),
                      In(traceLevel), Out(source), Out(value), Out(lines), Out(errorText)});
}

int KVU_GetServerInfoEx(int32_t operatorId, int32_t sessionId, int32_t& count, QVariant& ids, QVariant& ints,
                        QVariant& texts, QVariant& reals, QString& errorText) {
  return CallService("KVU_GetServerInfoEx", {In(operatorId), In(sessionId), Out(count), Out(ids), Out(ints),
                                             Out(texts), Out(reals), Out(errorText)});
}

int KVU_ProcInfo(int32_t withProcesses, int32_t& systemState, int32_t& info3, int32_t& info4, int32_t& info5,
                 int32_t& info6, int32_t& info7, QVariant& column8, QVariant& column9, QVariant& texts) {
  return CallService("KVU_ProcInfo", {In(withProcesses), Out(systemState), Out(info3), Out(info4), Out(info5),
                                      Out(info6), Out(info7), Out(column8), Out(column9), Out(texts)});
}
