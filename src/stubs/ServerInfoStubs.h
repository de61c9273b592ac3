#pragma once
// Stubs of the server information, session and message services.
#include <QString>
#include <QVariant>
#include <cstdint>

#include "platform/rtl/DateTime.h"

int FASP_GetSysMessage(int32_t sessionId, int32_t operatorId, int32_t flag1, int32_t flag2, double transactionId,
                       int32_t& count, QVariant& column7, QVariant& column8, QVariant& kinds, QVariant& column10,
                       QVariant& classKeys, QVariant& objectKeys, QVariant& texts, QString& errorText);
int KHT_GetServerVersion(int32_t& major, int32_t& minor, int32_t& release, int32_t& build);
int KJB_GetMessageHelp(int32_t messageNo, const QString& messageId, QString& text, QString& cause, QString& action,
                       QString& description, QString& errorText);
int KJB_GetSecurityProfileEx(int32_t sessionId, QString& profile, int32_t& count, QString& accessCodes,
                             QString& accessLevels, QString& defaultCategory, QString& errorText);
int KJB_GetServerInfo(int32_t operatorId, int32_t sessionId, int32_t& count, QVariant& ids, QVariant& ints,
                      QVariant& texts, QVariant& reals, QString& errorText);
int KNY_WriteClientTraceEx(int32_t operatorId, int32_t tracedOperatorId, int32_t sessionId, int32_t saveType,
                           int32_t highBound, int32_t errorLogging, const QVariant& lines, QString& errorText);
int KVO_GetMsgTrace(int32_t operatorId, int32_t tracedOperatorId, int32_t tracedSessionId, int32_t traceKind,
                    int32_t requestCount, int16_t classKey, int32_t objectKey, int16_t objectClassKey,
                    const QString& objectName, TDateTime effectiveDate, int32_t traceLevel, QString& source,
                    int32_t& value, QVariant& lines, QString& errorText);
int KVU_GetServerInfoEx(int32_t operatorId, int32_t sessionId, int32_t& count, QVariant& ids, QVariant& ints,
                        QVariant& texts, QVariant& reals, QString& errorText);
int KVU_ProcInfo(int32_t withProcesses, int32_t& systemState, int32_t& info3, int32_t& info4, int32_t& info5,
                 int32_t& info6, int32_t& info7, QVariant& column8, QVariant& column9, QVariant& texts);
