#include "src/stubs/TriggerStubs.h"

#include "src/stubs/StubCall.h"

using stubs::CallService;
using stubs::In;
using stubs::Out;

int KVO_DefineTrigger(int32_t sessionId, int32_t count, const QVariant& keys, const QVariant& names,
                      const QVariant& displayNames, const QVariant& userKeys, const QVariant& conditionKeys,
                      const QVariant& searchKeys, const QVariant& facts250006, const QVariant& operationKeys,
                      const QVariant& flags250008, const QVariant& obsoleteFlags, QString& errorText) {
  return CallService("KVO_DefineTrigger", {In(sessionId), In(count), In(keys), In(names), In(displayNames),
                                           In(userKeys), In(conditionKeys), In(searchKeys), In(facts250006),
                                           In(operationKeys), In(flags250008), In(obsoleteFlags), Out(errorText)});
}

int KVO_DefineTriggerCond(int32_t sessionId, int32_t count, const QVariant& keys, const QVariant& names,
                          const QVariant& displayNames, const QVariant& triggerTypes, const QVariant& objectClasses,
                          const QVariant& objectTypes, const QVariant& expressions, const QVariant& obsoleteFlags,
                          const QVariant& groupFactCounts, const QVariant& timeoutCounts, int32_t groupFactTotal,
                          const QVariant& groupFacts, int32_t timeoutTotal, const QVariant& timeoutTimes,
                          const QVariant& timeoutPeriods, QString& errorText) {
  return CallService(
      "KVO_DefineTriggerCond",
      {In(sessionId), In(count), In(keys), In(names), In(displayNames), In(triggerTypes), In(objectClasses),
       In(objectTypes), In(expressions), In(obsoleteFlags), In(groupFactCounts), In(timeoutCounts), In(groupFactTotal),
       In(groupFacts), In(timeoutTotal), In(timeoutTimes), In(timeoutPeriods), Out(errorText)});
}

int KVO_DefineTriggerEx(int32_t sessionId, int32_t count, const QVariant& keys, const QVariant& names,
                        const QVariant& displayNames, const QVariant& triggerTypes, const QVariant& evalTimings,
                        const QVariant& objectClasses, const QVariant& objectTypes, const QVariant& expressions,
                        const QVariant& zeros, const QVariant& obsoleteFlags, const QVariant& groupFactCounts,
                        const QVariant& timeoutCounts, int32_t groupFactTotal, const QVariant& groupFacts,
                        int32_t timeoutTotal, const QVariant& timeoutTimes, const QVariant& timeoutPeriods,
                        const QVariant& emptyTexts, QString& errorText) {
  return CallService(
      "KVO_DefineTriggerEx",
      {In(sessionId),       In(count),         In(keys),           In(names),       In(displayNames), In(triggerTypes),
       In(evalTimings),     In(objectClasses), In(objectTypes),    In(expressions), In(zeros),        In(obsoleteFlags),
       In(groupFactCounts), In(timeoutCounts), In(groupFactTotal), In(groupFacts),  In(timeoutTotal), In(timeoutTimes),
       In(timeoutPeriods),  In(emptyTexts),    Out(errorText)});
}

int KVO_DefineTriggerEx2(int32_t sessionId, int32_t count, const QVariant& keys, const QVariant& names,
                         const QVariant& displayNames, const QVariant& userKeys, const QVariant& conditionKeys,
                         const QVariant& searchKeys, const QVariant& facts250006, const QVariant& operationKeys,
                         const QVariant& flags250008, const QVariant& obsoleteFlags, const QVariant& lastModUsers,
                         const QVariant& lastModTimes, const QVariant& categories, const QVariant& versions,
                         QString& errorText) {
  return CallService("KVO_DefineTriggerEx2",
                     {In(sessionId), In(count), In(keys), In(names), In(displayNames), In(userKeys), In(conditionKeys),
                      In(searchKeys), In(facts250006), In(operationKeys), In(flags250008), In(obsoleteFlags),
                      In(lastModUsers), In(lastModTimes), In(categories), In(versions), Out(errorText)});
}

int KVO_DefineTriggeredOp(int32_t sessionId, int32_t count, const QVariant& keys, const QVariant& names,
                          const QVariant& displayNames, const QVariant& facts270003, const QVariant& facts270004,
                          const QVariant& flags270005, const QVariant& facts270006, const QVariant& facts270007,
                          const QVariant& facts270008, const QVariant& facts270009, const QVariant& facts270010,
                          const QVariant& facts270011, const QVariant& flags270012, const QVariant& facts270013,
                          const QVariant& facts270014, const QVariant& facts270015, const QVariant& facts270016,
                          const QVariant& scripts, const QVariant& obsoleteFlags, QString& errorText) {
  return CallService(
      "KVO_DefineTriggeredOp",
      {In(sessionId),   In(count),       In(keys),          In(names),       In(displayNames), In(facts270003),
       In(facts270004), In(flags270005), In(facts270006),   In(facts270007), In(facts270008),  In(facts270009),
       In(facts270010), In(facts270011), In(flags270012),   In(facts270013), In(facts270014),  In(facts270015),
       In(facts270016), In(scripts),     In(obsoleteFlags), Out(errorText)});
}

int KVO_GetFullTrigger(int32_t sessionId, int32_t triggerKey, QString& name, QString& displayName, int32_t& userKey,
                       int32_t& conditionKey, int32_t& searchKey, int32_t& fact250006, int32_t& operationKey,
                       int32_t& flag250008, TDateTime& lastUpdate, TDateTime& obsoleteDate, QString& errorText) {
  return CallService("KVO_GetFullTrigger", {In(sessionId), In(triggerKey), Out(name), Out(displayName), Out(userKey),
                                            Out(conditionKey), Out(searchKey), Out(fact250006), Out(operationKey),
                                            Out(flag250008), Out(lastUpdate), Out(obsoleteDate), Out(errorText)});
}

int KVO_GetFullTriggerCond(int32_t sessionId, int32_t conditionKey, QString& name, QString& displayName,
                           int32_t& triggerType, int32_t& objectClass, int32_t& objectType, QString& expression,
                           int32_t& groupFactCount, QVariant& groupFacts, int32_t& timeoutCount, QVariant& timeoutTimes,
                           QVariant& timeoutPeriods, TDateTime& lastUpdate, TDateTime& obsoleteDate,
                           QString& errorText) {
  return CallService("KVO_GetFullTriggerCond",
                     {In(sessionId), In(conditionKey), Out(name), Out(displayName), Out(triggerType), Out(objectClass),
                      Out(objectType), Out(expression), Out(groupFactCount), Out(groupFacts), Out(timeoutCount),
                      Out(timeoutTimes), Out(timeoutPeriods), Out(lastUpdate), Out(obsoleteDate), Out(errorText)});
}

int KVO_GetFullTriggerEx(int32_t sessionId, int32_t conditionKey, QString& name, QString& displayName,
                         int32_t& triggerType, int32_t& evalTiming, int32_t& objectClass, int32_t& objectType,
                         QString& expression, int32_t& unread10, int32_t& groupFactCount, QVariant& groupFacts,
                         int32_t& timeoutCount, QVariant& timeoutTimes, QVariant& timeoutPeriods, TDateTime& lastUpdate,
                         TDateTime& obsoleteDate, QString& unread18, QString& errorText) {
  return CallService("KVO_GetFullTriggerEx",
                     {In(sessionId), In(conditionKey), Out(name), Out(displayName), Out(triggerType), Out(evalTiming),
                      Out(objectClass), Out(objectType), Out(expression), Out(unread10), Out(groupFactCount),
                      Out(groupFacts), Out(timeoutCount), Out(timeoutTimes), Out(timeoutPeriods), Out(lastUpdate),
                      Out(obsoleteDate), Out(unread18), Out(errorText)});
}

int KVO_GetFullTriggerEx2(int32_t sessionId, int32_t triggerKey, const QString& reserved, int32_t& unread,
                          QString& name, QString& displayName, int32_t& userKey, int32_t& conditionKey,
                          int32_t& searchKey, int32_t& fact250006, int32_t& operationKey, int32_t& flag250008,
                          TDateTime& lastUpdate, TDateTime& obsoleteDate, int32_t& lastModUser, TDateTime& lastModified,
                          QString& categories, QString& version, QString& errorText) {
  return CallService(
      "KVO_GetFullTriggerEx2",
      {In(sessionId), In(triggerKey), In(reserved), Out(unread), Out(name), Out(displayName), Out(userKey),
       Out(conditionKey), Out(searchKey), Out(fact250006), Out(operationKey), Out(flag250008), Out(lastUpdate),
       Out(obsoleteDate), Out(lastModUser), Out(lastModified), Out(categories), Out(version), Out(errorText)});
}

int KVO_GetFullTriggeredOp(int32_t sessionId, int32_t operationKey, QString& name, QString& displayName,
                           int32_t& fact270003, QString& fact270004, int32_t& flag270005, int32_t& fact270006,
                           int32_t& fact270007, int32_t& fact270008, int32_t& fact270009, int32_t& fact270010,
                           int32_t& fact270011, int32_t& flag270012, int32_t& fact270013, QString& fact270014,
                           double& fact270015, int32_t& fact270016, QString& script, TDateTime& lastUpdate,
                           TDateTime& obsoleteDate, QString& errorText) {
  return CallService(
      "KVO_GetFullTriggeredOp",
      {In(sessionId),   In(operationKey), Out(name),         Out(displayName), Out(fact270003), Out(fact270004),
       Out(flag270005), Out(fact270006),  Out(fact270007),   Out(fact270008),  Out(fact270009), Out(fact270010),
       Out(fact270011), Out(flag270012),  Out(fact270013),   Out(fact270014),  Out(fact270015), Out(fact270016),
       Out(script),     Out(lastUpdate),  Out(obsoleteDate), Out(errorText)});
}

int KVO_GetTriggerCondNames(int32_t sessionId, int32_t& count, QVariant& keys, QVariant& names, QVariant& displayNames,
                            QVariant& unread, QVariant& obsoleteDates, QString& errorText) {
  return CallService("KVO_GetTriggerCondNames", {In(sessionId), Out(count), Out(keys), Out(names), Out(displayNames),
                                                 Out(unread), Out(obsoleteDates), Out(errorText)});
}

int KVO_GetTriggerNames(int32_t sessionId, int32_t& count, QVariant& keys, QVariant& names, QVariant& displayNames,
                        QVariant& obsoleteDates, QString& errorText) {
  return CallService("KVO_GetTriggerNames", {In(sessionId), Out(count), Out(keys), Out(names), Out(displayNames),
                                             Out(obsoleteDates), Out(errorText)});
}

int KVO_GetTriggeredOpNames(int32_t sessionId, int32_t& count, QVariant& keys, QVariant& names, QVariant& displayNames,
                            QVariant& facts270003, QVariant& obsoleteDates, QString& errorText) {
  return CallService("KVO_GetTriggeredOpNames", {In(sessionId), Out(count), Out(keys), Out(names), Out(displayNames),
                                                 Out(facts270003), Out(obsoleteDates), Out(errorText)});
}
