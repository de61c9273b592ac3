#pragma once
// Stubs of the trigger services: triggers, trigger conditions and triggered operations.
#include <QString>
#include <QVariant>
#include <cstdint>

#include "platform/rtl/DateTime.h"

int KVO_DefineTrigger(int32_t sessionId, int32_t count, const QVariant& keys, const QVariant& names,
                      const QVariant& displayNames, const QVariant& userKeys, const QVariant& conditionKeys,
                      const QVariant& searchKeys, const QVariant& facts250006, const QVariant& operationKeys,
                      const QVariant& flags250008, const QVariant& obsoleteFlags, QString& errorText);
int KVO_DefineTriggerCond(int32_t sessionId, int32_t count, const QVariant& keys, const QVariant& names,
                          const QVariant& displayNames, const QVariant& triggerTypes, const QVariant& objectClasses,
                          const QVariant& objectTypes, const QVariant& expressions, const QVariant& obsoleteFlags,
                          const QVariant& groupFactCounts, const QVariant& timeoutCounts, int32_t groupFactTotal,
                          const QVariant& groupFacts, int32_t timeoutTotal, const QVariant& timeoutTimes,
                          const QVariant& timeoutPeriods, QString& errorText);
int KVO_DefineTriggerEx(int32_t sessionId, int32_t count, const QVariant& keys, const QVariant& names,
                        const QVariant& displayNames, const QVariant& triggerTypes, const QVariant& evalTimings,
                        const QVariant& objectClasses, const QVariant& objectTypes, const QVariant& expressions,
                        const QVariant& zeros, const QVariant& obsoleteFlags, const QVariant& groupFactCounts,
                        const QVariant& timeoutCounts, int32_t groupFactTotal, const QVariant& groupFacts,
                        int32_t timeoutTotal, const QVariant& timeoutTimes, const QVariant& timeoutPeriods,
                        const QVariant& emptyTexts, QString& errorText);
int KVO_DefineTriggerEx2(int32_t sessionId, int32_t count, const QVariant& keys, const QVariant& names,
                         const QVariant& displayNames, const QVariant& userKeys, const QVariant& conditionKeys,
                         const QVariant& searchKeys, const QVariant& facts250006, const QVariant& operationKeys,
                         const QVariant& flags250008, const QVariant& obsoleteFlags, const QVariant& lastModUsers,
                         const QVariant& lastModTimes, const QVariant& categories, const QVariant& versions,
                         QString& errorText);
int KVO_DefineTriggeredOp(int32_t sessionId, int32_t count, const QVariant& keys, const QVariant& names,
                          const QVariant& displayNames, const QVariant& facts270003, const QVariant& facts270004,
                          const QVariant& flags270005, const QVariant& facts270006, const QVariant& facts270007,
                          const QVariant& facts270008, const QVariant& facts270009, const QVariant& facts270010,
                          const QVariant& facts270011, const QVariant& flags270012, const QVariant& facts270013,
                          const QVariant& facts270014, const QVariant& facts270015, const QVariant& facts270016,
                          const QVariant& scripts, const QVariant& obsoleteFlags, QString& errorText);
int KVO_GetFullTrigger(int32_t sessionId, int32_t triggerKey, QString& name, QString& displayName, int32_t& userKey,
                       int32_t& conditionKey, int32_t& searchKey, int32_t& fact250006, int32_t& operationKey,
                       int32_t& flag250008, TDateTime& lastUpdate, TDateTime& obsoleteDate, QString& errorText);
int KVO_GetFullTriggerCond(int32_t sessionId, int32_t conditionKey, QString& name, QString& displayName,
                           int32_t& triggerType, int32_t& objectClass, int32_t& objectType, QString& expression,
                           int32_t& groupFactCount, QVariant& groupFacts, int32_t& timeoutCount, QVariant& timeoutTimes,
                           QVariant& timeoutPeriods, TDateTime& lastUpdate, TDateTime& obsoleteDate,
                           QString& errorText);
int KVO_GetFullTriggerEx(int32_t sessionId, int32_t conditionKey, QString& name, QString& displayName,
                         int32_t& triggerType, int32_t& evalTiming, int32_t& objectClass, int32_t& objectType,
                         QString& expression, int32_t& unread10, int32_t& groupFactCount, QVariant& groupFacts,
                         int32_t& timeoutCount, QVariant& timeoutTimes, QVariant& timeoutPeriods, TDateTime& lastUpdate,
                         TDateTime& obsoleteDate, QString& unread18, QString& errorText);
int KVO_GetFullTriggerEx2(int32_t sessionId, int32_t triggerKey, const QString& reserved, int32_t& unread,
                          QString& name, QString& displayName, int32_t& userKey, int32_t& conditionKey,
                          int32_t& searchKey, int32_t& fact250006, int32_t& operationKey, int32_t& flag250008,
                          TDateTime& lastUpdate, TDateTime& obsoleteDate, int32_t& lastModUser, TDateTime& lastModified,
                          QString& categories, QString& version, QString& errorText);
int KVO_GetFullTriggeredOp(int32_t sessionId, int32_t operationKey, QString& name, QString& displayName,
                           int32_t& fact270003, QString& fact270004, int32_t& flag270005, int32_t& fact270006,
                           int32_t& fact270007, int32_t& fact270008, int32_t& fact270009, int32_t& fact270010,
                           int32_t& fact270011, int32_t& flag270012, int32_t& fact270013, QString& fact270014,
                           double& fact270015, int32_t& fact270016, QString& script, TDateTime& lastUpdate,
                           TDateTime& obsoleteDate, QString& errorText);
int KVO_GetTriggerCondNames(int32_t sessionId, int32_t& count, QVariant& keys, QVariant& names, QVariant& displayNames,
                            QVariant& unread, QVariant& obsoleteDates, QString& errorText);
int KVO_GetTriggerNames(int32_t sessionId, int32_t& count, QVariant& keys, QVariant& names, QVariant& displayNames,
                        QVariant& obsoleteDates, QString& errorText);
int KVO_GetTriggeredOpNames(int32_t sessionId, int32_t& count, QVariant& keys, QVariant& names, QVariant& displayNames,
                            QVariant& facts270003, QVariant& obsoleteDates, QString& errorText);
