#include "src/stubs/CacheLoadStubs.h"

#include "src/stubs/StubCall.h"

using stubs::CallService;
using stubs::In;
using stubs::Out;

int KJB_GetPartCalendar(int32_t sessionId, int32_t calendarKey, QString& name, QString& definition, QString& errorText) {
  return CallService("KJB_GetPartCalendar", {In(sessionId), In(calendarKey), Out(name), Out(definition),
                                             Out(errorText)});
}

int KJB_GetPartClassEx(int32_t sessionId, int16_t classKey, QString& name, QString& displayName, int32_t& usageFlags,
                       int32_t& nameFact, int32_t& displayNameFact, int32_t& value8, int32_t& securityGroup,
                       int32_t& securityGroupFact, int32_t& value11, int32_t& value12, int32_t& obsoleteFact,
                       int32_t& thisParam, int32_t& value15, int32_t& value16, QString& errorText) {
  return CallService("KJB_GetPartClassEx", {In(sessionId), In(classKey), Out(name), Out(displayName), Out(usageFlags),
                                            Out(nameFact), Out(displayNameFact), Out(value8), Out(securityGroup),
                                            Out(securityGroupFact), Out(value11), Out(value12), Out(obsoleteFact),
                                            Out(thisParam), Out(value15), Out(value16), Out(errorText)});
}

int KJB_GetPartConfig(int32_t sessionId, int32_t configKey, QString& name, QString& text, int32_t& itemCount,
                      QVariant& itemTypes, QVariant& itemTexts, QString& errorText) {
  return CallService("KJB_GetPartConfig", {In(sessionId), In(configKey), Out(name), Out(text), Out(itemCount),
                                           Out(itemTypes), Out(itemTexts), Out(errorText)});
}

int KJB_GetPartFact(int32_t sessionId, int32_t factKey, QString& name, QString& name2, int32_t& typeCode,
                    int32_t& kindCode, int32_t& flag, int32_t& value8, int32_t& value9, int32_t& value10,
                    int16_t& refClassKey, int32_t& value12, int32_t& refFactKey, int32_t& value14, int16_t& classKey,
                    int32_t& value16, int32_t& value17, QString& text18, QString& text19, int32_t& byte20,
                    QString& errorText) {
  return CallService("KJB_GetPartFact", {In(sessionId), In(factKey), Out(name), Out(name2), Out(typeCode),
                                         Out(kindCode), Out(flag), Out(value8), Out(value9), Out(value10),
                                         Out(refClassKey), Out(value12), Out(refFactKey), Out(value14), Out(classKey),
                                         Out(value16), Out(value17), Out(text18), Out(text19), Out(byte20),
                                         Out(errorText)});
}

int KJB_GetPartParameter(int32_t sessionId, int32_t paramKey, QString& name, QString& text4, QString& text5,
                         int16_t& flag, int32_t& parmType, int32_t& derivMethod, QString& errorText) {
  return CallService("KJB_GetPartParameter", {In(sessionId), In(paramKey), Out(name), Out(text4), Out(text5),
                                              Out(flag), Out(parmType), Out(derivMethod), Out(errorText)});
}

int KJB_GetPartParameterEx(int16_t keyCount, const QVariant& paramKeys, int16_t& count, QVariant& keys,
                           QVariant& names, QVariant& texts6, QVariant& texts7, QVariant& flags, QVariant& parmTypes,
                           QVariant& derivMethods, QString& errorText) {
  return CallService("KJB_GetPartParameterEx", {In(keyCount), In(paramKeys), Out(count), Out(keys), Out(names),
                                                Out(texts6), Out(texts7), Out(flags), Out(parmTypes),
                                                Out(derivMethods), Out(errorText)});
}

int KJB_GetPartSearch(int32_t sessionId, int32_t searchKey, QString& name, QString& text, int32_t& value5,
                      int16_t& value6, int32_t& flag, int32_t& value8, int32_t& value9, double& real,
                      int32_t& paramCount, QVariant& paramKeys, QString& errorText) {
  return CallService("KJB_GetPartSearch", {In(sessionId), In(searchKey), Out(name), Out(text), Out(value5),
                                           Out(value6), Out(flag), Out(value8), Out(value9), Out(real),
                                           Out(paramCount), Out(paramKeys), Out(errorText)});
}

int KJB_GetPartSearchEx(int16_t keyCount, const QVariant& searchKeys, int32_t& count, QVariant& keys, QVariant& names,
                        QVariant& texts, QVariant& values7, QVariant& values8, QVariant& flags, QVariant& values10,
                        QVariant& values11, QVariant& reals, int32_t& paramTotal, QVariant& paramCounts,
                        QVariant& paramKeys, QString& errorText) {
  return CallService("KJB_GetPartSearchEx", {In(keyCount), In(searchKeys), Out(count), Out(keys), Out(names),
                                             Out(texts), Out(values7), Out(values8), Out(flags), Out(values10),
                                             Out(values11), Out(reals), Out(paramTotal), Out(paramCounts),
                                             Out(paramKeys), Out(errorText)});
}

int KJB_GetPartTemplate(int32_t sessionId, int32_t templateKey, QString& name, QString& text4, int32_t& value,
                        QString& text6, int32_t& actionCount, QVariant& actions, int32_t& mergeFieldCount,
                        QVariant& mergeFields, QString& errorText) {
  return CallService("KJB_GetPartTemplate", {In(sessionId), In(templateKey), Out(name), Out(text4), Out(value),
                                             Out(text6), Out(actionCount), Out(actions), Out(mergeFieldCount),
                                             Out(mergeFields), Out(errorText)});
}

int KJB_GetPtClass2(int16_t keyCount, const QVariant& classKeys, int16_t& count, QVariant& keys, QVariant& names,
                    QVariant& displayNames, QVariant& usageFlags, QVariant& nameFacts, QVariant& displayNameFacts,
                    QVariant& value10, QVariant& securityGroups, QVariant& securityGroupFacts, QVariant& value13,
                    QVariant& value14, QVariant& obsoleteFacts, QVariant& thisParams, QVariant& value17,
                    QVariant& value18, QVariant& value19, QString& errorText) {
  return CallService("KJB_GetPtClass2", {In(keyCount), In(classKeys), Out(count), Out(keys), Out(names),
                                         Out(displayNames), Out(usageFlags), Out(nameFacts), Out(displayNameFacts),
                                         Out(value10), Out(securityGroups), Out(securityGroupFacts), Out(value13),
                                         Out(value14), Out(obsoleteFacts), Out(thisParams), Out(value17),
                                         Out(value18), Out(value19), Out(errorText)});
}

int KJB_GetPtFact2(int16_t keyCount, const QVariant& factKeys, int16_t& count, QVariant& keys, QVariant& names,
                   QVariant& names2, QVariant& typeCodes, QVariant& kinds, QVariant& flags9, QVariant& values10,
                   QVariant& values11, QVariant& values12, QVariant& refClassKeys, QVariant& values14,
                   QVariant& refFactKeys, QVariant& values16, QVariant& classKeys, QVariant& values18,
                   QVariant& values19, QVariant& texts20, QVariant& texts21, QVariant& bytes22, QVariant& values23,
                   QVariant& values24, QString& errorText) {
  return CallService("KJB_GetPtFact2", {In(keyCount), In(factKeys), Out(count), Out(keys), Out(names), Out(names2),
                                        Out(typeCodes), Out(kinds), Out(flags9), Out(values10), Out(values11),
                                        Out(values12), Out(refClassKeys), Out(values14), Out(refFactKeys),
                                        Out(values16), Out(classKeys), Out(values18), Out(values19), Out(texts20),
                                        Out(texts21), Out(bytes22), Out(values23), Out(values24), Out(errorText)});
}

int KJB_ValidateCache(int32_t sessionId, TDateTime since, int32_t& value3, int32_t& entryCount, QVariant& groupEnds,
                      QVariant& groupValues, QVariant& entryKeys, TDateTime& validationTime, QString& errorText,
                      int32_t& value10) {
  return CallService("KJB_ValidateCache", {In(sessionId), In(since), Out(value3), Out(entryCount), Out(groupEnds),
                                           Out(groupValues), Out(entryKeys), Out(validationTime), Out(errorText),
                                           Out(value10)});
}
