#include "src/stubs/BusinessRuleStubs.h"

#include "src/stubs/StubCall.h"

using stubs::CallService;
using stubs::In;
using stubs::Out;

int KVO_DefineBusinessRule(int32_t sessionId, int32_t count, const QVariant& keys, const QVariant& names,
                           const QVariant& displayNames, const QVariant& ruleTypes, const QVariant& messageKeys,
                           const QVariant& facts210010, const QVariant& classKeys, const QVariant& expressions,
                           const QVariant& commitOnly, const QVariant& facts210011, const QVariant& obsoleteFlags,
                           int32_t paramTotal, const QVariant& paramCounts, const QVariant& paramFacts,
                           QString& errorText) {
  return CallService("KVO_DefineBusinessRule",
                     {In(sessionId), In(count), In(keys), In(names), In(displayNames), In(ruleTypes), In(messageKeys),
                      In(facts210010), In(classKeys), In(expressions), In(commitOnly), In(facts210011),
                      In(obsoleteFlags), In(paramTotal), In(paramCounts), In(paramFacts), Out(errorText)});
}

int KVO_DefineBusinessRuleEx2(int32_t sessionId, int32_t count, const QVariant& keys, const QVariant& names,
                              const QVariant& displayNames, const QVariant& ruleTypes, const QVariant& messageKeys,
                              const QVariant& facts210010, const QVariant& classKeys, const QVariant& objectTypes,
                              const QVariant& expressions, const QVariant& commitOnly, const QVariant& facts210011,
                              const QVariant& obsoleteFlags, int32_t paramTotal, const QVariant& paramCounts,
                              const QVariant& paramFacts, const QVariant& lastModUsers, const QVariant& lastModTimes,
                              const QVariant& categories, const QVariant& versions, QString& errorText) {
  return CallService(
      "KVO_DefineBusinessRuleEx2",
      {In(sessionId),    In(count),         In(keys),       In(names),       In(displayNames), In(ruleTypes),
       In(messageKeys),  In(facts210010),   In(classKeys),  In(objectTypes), In(expressions),  In(commitOnly),
       In(facts210011),  In(obsoleteFlags), In(paramTotal), In(paramCounts), In(paramFacts),   In(lastModUsers),
       In(lastModTimes), In(categories),    In(versions),   Out(errorText)});
}

int KVO_GetBusinessRuleNames(int32_t sessionId, int32_t& count, QVariant& keys, QVariant& names, QVariant& displayNames,
                             QVariant& classKeys, QVariant& obsoleteDates, QString& errorText) {
  return CallService("KVO_GetBusinessRuleNames", {In(sessionId), Out(count), Out(keys), Out(names), Out(displayNames),
                                                  Out(classKeys), Out(obsoleteDates), Out(errorText)});
}

int KVO_GetFullBREx2(int32_t sessionId, int32_t ruleKey, const QString& reserved, int32_t& unread, QString& name,
                     QString& displayName, int32_t& ruleType, int32_t& messageKey, int32_t& fact210010,
                     int32_t& classKey, int32_t& objectType, QString& expression, int32_t& commitOnly,
                     TDateTime& lastUpdate, TDateTime& obsoleteDate, QString& fact210011, int32_t& paramCount,
                     QVariant& paramFacts, int32_t& lastModUser, TDateTime& lastModified, QString& categories,
                     QString& version, QString& errorText) {
  return CallService(
      "KVO_GetFullBREx2",
      {In(sessionId),    In(ruleKey),       In(reserved),      Out(unread),     Out(name),       Out(displayName),
       Out(ruleType),    Out(messageKey),   Out(fact210010),   Out(classKey),   Out(objectType), Out(expression),
       Out(commitOnly),  Out(lastUpdate),   Out(obsoleteDate), Out(fact210011), Out(paramCount), Out(paramFacts),
       Out(lastModUser), Out(lastModified), Out(categories),   Out(version),    Out(errorText)});
}

int KVO_GetFullBusinessRule(int32_t sessionId, int32_t ruleKey, QString& name, QString& displayName, int32_t& ruleType,
                            int32_t& messageKey, int32_t& fact210010, int32_t& classKey, QString& expression,
                            int32_t& commitOnly, TDateTime& lastUpdate, TDateTime& obsoleteDate, QString& fact210011,
                            int32_t& paramCount, QVariant& paramFacts, QString& errorText) {
  return CallService("KVO_GetFullBusinessRule",
                     {In(sessionId), In(ruleKey), Out(name), Out(displayName), Out(ruleType), Out(messageKey),
                      Out(fact210010), Out(classKey), Out(expression), Out(commitOnly), Out(lastUpdate),
                      Out(obsoleteDate), Out(fact210011), Out(paramCount), Out(paramFacts), Out(errorText)});
}
