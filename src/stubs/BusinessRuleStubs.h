#pragma once
// Stubs of the business rule services.
#include <QString>
#include <QVariant>
#include <cstdint>

#include "platform/rtl/DateTime.h"

int KVO_DefineBusinessRule(int32_t sessionId, int32_t count, const QVariant& keys, const QVariant& names,
                           const QVariant& displayNames, const QVariant& ruleTypes, const QVariant& messageKeys,
                           const QVariant& facts210010, const QVariant& classKeys, const QVariant& expressions,
                           const QVariant& commitOnly, const QVariant& facts210011, const QVariant& obsoleteFlags,
                           int32_t paramTotal, const QVariant& paramCounts, const QVariant& paramFacts,
                           QString& errorText);
int KVO_DefineBusinessRuleEx2(int32_t sessionId, int32_t count, const QVariant& keys, const QVariant& names,
                              const QVariant& displayNames, const QVariant& ruleTypes, const QVariant& messageKeys,
                              const QVariant& facts210010, const QVariant& classKeys, const QVariant& objectTypes,
                              const QVariant& expressions, const QVariant& commitOnly, const QVariant& facts210011,
                              const QVariant& obsoleteFlags, int32_t paramTotal, const QVariant& paramCounts,
                              const QVariant& paramFacts, const QVariant& lastModUsers, const QVariant& lastModTimes,
                              const QVariant& categories, const QVariant& versions, QString& errorText);
int KVO_GetBusinessRuleNames(int32_t sessionId, int32_t& count, QVariant& keys, QVariant& names, QVariant& displayNames,
                             QVariant& classKeys, QVariant& obsoleteDates, QString& errorText);
int KVO_GetFullBREx2(int32_t sessionId, int32_t ruleKey, const QString& reserved, int32_t& unread, QString& name,
                     QString& displayName, int32_t& ruleType, int32_t& messageKey, int32_t& fact210010,
                     int32_t& classKey, int32_t& objectType, QString& expression, int32_t& commitOnly,
                     TDateTime& lastUpdate, TDateTime& obsoleteDate, QString& fact210011, int32_t& paramCount,
                     QVariant& paramFacts, int32_t& lastModUser, TDateTime& lastModified, QString& categories,
                     QString& version, QString& errorText);
int KVO_GetFullBusinessRule(int32_t sessionId, int32_t ruleKey, QString& name, QString& displayName, int32_t& ruleType,
                            int32_t& messageKey, int32_t& fact210010, int32_t& classKey, QString& expression,
                            int32_t& commitOnly, TDateTime& lastUpdate, TDateTime& obsoleteDate, QString& fact210011,
                            int32_t& paramCount, QVariant& paramFacts, QString& errorText);
