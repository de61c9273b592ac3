#include "src/stubs/MapStubs.h"

#include "src/stubs/StubCall.h"

using stubs::CallService;
using stubs::In;
using stubs::Out;

int KVO_DefineMap(int32_t sessionId, int32_t mapCount, const QVariant& keys, const QVariant& names,
                  const QVariant& displayNames, const QVariant& classKeys, const QVariant& headers,
                  const QVariant& formats, const QVariant& keyFields, const QVariant& intAttrs,
                  const QVariant& descriptions, const QVariant& textAttrs, const QVariant& obsoleteFlags,
                  const QVariant& fieldCounts, int32_t fieldTotal, const QVariant& fieldNumbers,
                  const QVariant& widths, const QVariant& headerTexts, const QVariant& factKeys,
                  const QVariant& refFactKeys, QString& errorText) {
  return CallService("KVO_DefineMap", {In(sessionId), In(mapCount), In(keys), In(names), In(displayNames),
                                       In(classKeys), In(headers), In(formats), In(keyFields), In(intAttrs),
                                       In(descriptions), In(textAttrs), In(obsoleteFlags), In(fieldCounts),
                                       In(fieldTotal), In(fieldNumbers), In(widths), In(headerTexts), In(factKeys),
                                       In(refFactKeys), Out(errorText)});
}

int KVO_DefineMapEx(int32_t sessionId, int32_t mapCount, const QVariant& keys, const QVariant& names,
                    const QVariant& displayNames, const QVariant& classKeys, const QVariant& headers,
                    const QVariant& formats, const QVariant& keyFields, const QVariant& intAttrs,
                    const QVariant& descriptions, const QVariant& textAttrs, const QVariant& obsoleteFlags,
                    const QVariant& fieldCounts, int32_t fieldTotal, const QVariant& fieldNumbers,
                    const QVariant& widths, const QVariant& headerTexts, const QVariant& factKeys,
                    const QVariant& refFactKeys, const QVariant& lastModUsers, const QVariant& lastModDates,
                    const QVariant& categories, const QVariant& versions, QString& errorText) {
  return CallService("KVO_DefineMapEx", {In(sessionId), In(mapCount), In(keys), In(names), In(displayNames),
                                         In(classKeys), In(headers), In(formats), In(keyFields), In(intAttrs),
                                         In(descriptions), In(textAttrs), In(obsoleteFlags), In(fieldCounts),
                                         In(fieldTotal), In(fieldNumbers), In(widths), In(headerTexts), In(factKeys),
                                         In(refFactKeys), In(lastModUsers), In(lastModDates), In(categories),
                                         In(versions), Out(errorText)});
}

int KVO_GetFullMap(int32_t sessionId, int32_t mapKey, QString& name, QString& displayName, int32_t& classKey,
                   int32_t& header, int32_t& format, int32_t& keyField, int32_t& intAttr, QString& description,
                   TDateTime& lastUpdate, TDateTime& obsoleteDate, QString& textAttr, int32_t& fieldCount,
                   QVariant& fieldNumbers, QVariant& widths, QVariant& headerTexts, QVariant& factKeys,
                   QVariant& refFactKeys, QString& errorText) {
  return CallService("KVO_GetFullMap", {In(sessionId), In(mapKey), Out(name), Out(displayName), Out(classKey),
                                        Out(header), Out(format), Out(keyField), Out(intAttr), Out(description),
                                        Out(lastUpdate), Out(obsoleteDate), Out(textAttr), Out(fieldCount),
                                        Out(fieldNumbers), Out(widths), Out(headerTexts), Out(factKeys),
                                        Out(refFactKeys), Out(errorText)});
}

int KVO_GetFullMapEx(int32_t sessionId, int32_t mapKey, const QString& unused, int32_t& notRead, QString& name,
                     QString& displayName, int32_t& classKey, int32_t& header, int32_t& format, int32_t& keyField,
                     int32_t& intAttr, QString& description, TDateTime& lastUpdate, TDateTime& obsoleteDate,
                     QString& textAttr, int32_t& fieldCount, QVariant& fieldNumbers, QVariant& widths,
                     QVariant& headerTexts, QVariant& factKeys, QVariant& refFactKeys, int32_t& lastModUser,
                     TDateTime& lastModDate, QString& categories, QString& version, QString& errorText) {
  return CallService("KVO_GetFullMapEx", {In(sessionId), In(mapKey), In(unused), Out(notRead), Out(name),
                                          Out(displayName), Out(classKey), Out(header), Out(format), Out(keyField),
                                          Out(intAttr), Out(description), Out(lastUpdate), Out(obsoleteDate),
                                          Out(textAttr), Out(fieldCount), Out(fieldNumbers), Out(widths),
                                          Out(headerTexts), Out(factKeys), Out(refFactKeys), Out(lastModUser),
                                          Out(lastModDate), Out(categories), Out(version), Out(errorText)});
}

int KVO_GetMapNames(int32_t sessionId, int32_t& count, QVariant& keys, QVariant& names, QVariant& displayNames,
                    QVariant& classKeys, QVariant& obsoleteDates, QString& errorText) {
  return CallService("KVO_GetMapNames", {In(sessionId), Out(count), Out(keys), Out(names), Out(displayNames),
                                         Out(classKeys), Out(obsoleteDates), Out(errorText)});
}
