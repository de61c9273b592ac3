#include "src/stubs/ParameterStubs.h"

#include "src/stubs/StubCall.h"

using stubs::CallService;
using stubs::In;
using stubs::Out;

int KVO_DefineParameter(int32_t sessionId, int32_t count, const QVariant& keys, const QVariant& names,
                        const QVariant& displayNames, const QVariant& intAttrs3, const QVariant& factTypes,
                        const QVariant& refClasses, const QVariant& intAttrs6, const QVariant& entryTexts,
                        const QVariant& expressions, const QVariant& paramTypes, const QVariant& textAttrs,
                        const QVariant& obsoleteFlags, QString& errorText) {
  return CallService("KVO_DefineParameter", {In(sessionId), In(count), In(keys), In(names), In(displayNames),
                                             In(intAttrs3), In(factTypes), In(refClasses), In(intAttrs6),
                                             In(entryTexts), In(expressions), In(paramTypes), In(textAttrs),
                                             In(obsoleteFlags), Out(errorText)});
}

int KVO_DefineParameterEx(int32_t sessionId, int32_t count, const QVariant& keys, const QVariant& names,
                          const QVariant& displayNames, const QVariant& intAttrs3, const QVariant& factTypes,
                          const QVariant& refClasses, const QVariant& intAttrs6, const QVariant& entryTexts,
                          const QVariant& expressions, const QVariant& paramTypes, const QVariant& textAttrs,
                          const QVariant& obsoleteFlags, const QVariant& lastModUsers, const QVariant& lastModDates,
                          const QVariant& categories, const QVariant& versions, QString& errorText) {
  return CallService("KVO_DefineParameterEx", {In(sessionId), In(count), In(keys), In(names), In(displayNames),
                                               In(intAttrs3), In(factTypes), In(refClasses), In(intAttrs6),
                                               In(entryTexts), In(expressions), In(paramTypes), In(textAttrs),
                                               In(obsoleteFlags), In(lastModUsers), In(lastModDates), In(categories),
                                               In(versions), Out(errorText)});
}

int KVO_GetFullParameter(int32_t sessionId, int32_t paramKey, QString& name, QString& displayName, int32_t& intAttr3,
                         int32_t& factType, int32_t& refClass, int32_t& intAttr6, QString& entryText,
                         QString& expression, int32_t& paramType, TDateTime& lastUpdate, TDateTime& obsoleteDate,
                         QString& textAttr, QString& errorText) {
  return CallService("KVO_GetFullParameter", {In(sessionId), In(paramKey), Out(name), Out(displayName), Out(intAttr3),
                                              Out(factType), Out(refClass), Out(intAttr6), Out(entryText),
                                              Out(expression), Out(paramType), Out(lastUpdate), Out(obsoleteDate),
                                              Out(textAttr), Out(errorText)});
}

int KVO_GetFullParameterEx(int32_t paramKey, const QString& name, int32_t factType, int16_t refClass,
                           int32_t paramType, TDateTime lastUpdate, int32_t byKey, int32_t& count, QVariant& keys,
                           QVariant& names, QVariant& displayNames, QVariant& intAttrs3, QVariant& factTypes,
                           QVariant& refClasses, QVariant& intAttrs6, QVariant& entryTexts, QVariant& expressions,
                           QVariant& paramTypes, QVariant& lastUpdates, QVariant& obsoleteDates, QVariant& textAttrs,
                           QVariant& lastModUsers, QVariant& lastModDates, QVariant& categories, QVariant& versions,
                           QString& errorText) {
  return CallService("KVO_GetFullParameterEx", {In(paramKey), In(name), In(factType), In(refClass), In(paramType),
                                                In(lastUpdate), In(byKey), Out(count), Out(keys), Out(names),
                                                Out(displayNames), Out(intAttrs3), Out(factTypes), Out(refClasses),
                                                Out(intAttrs6), Out(entryTexts), Out(expressions), Out(paramTypes),
                                                Out(lastUpdates), Out(obsoleteDates), Out(textAttrs),
                                                Out(lastModUsers), Out(lastModDates), Out(categories), Out(versions),
                                                Out(errorText)});
}

int KVO_GetParameterNames(int32_t sessionId, int32_t& count, QVariant& keys, QVariant& names, QVariant& displayNames,
                          QVariant& intAttrs, QVariant& obsoleteDates, QString& errorText) {
  return CallService("KVO_GetParameterNames", {In(sessionId), Out(count), Out(keys), Out(names), Out(displayNames),
                                               Out(intAttrs), Out(obsoleteDates), Out(errorText)});
}
