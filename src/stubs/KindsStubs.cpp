#include "src/stubs/KindsStubs.h"

#include "src/stubs/StubCall.h"

using stubs::CallService;
using stubs::In;
using stubs::Out;

// Configurations.

int KVO_GetConfigurationNames(int32_t sessionId, int32_t& count, QVariant& keys, QVariant& names,
                              QVariant& displayNames, QVariant& obsoleteDates, QString& errorText) {
  return CallService("KVO_GetConfigurationNames", {In(sessionId), Out(count), Out(keys), Out(names),
                                                   Out(displayNames), Out(obsoleteDates), Out(errorText)});
}

int KVO_GetFullConfiguration(int32_t sessionId, int32_t configKey, QString& unread3, QString& displayName,
                             QString& description, TDateTime& lastUpdate, TDateTime& obsoleteDate,
                             int32_t& itemCount, QVariant& itemKeys, QVariant& itemNames, QVariant& itemValues,
                             QVariant& itemDataTypes, QVariant& itemDescriptions, QVariant& unread14,
                             QVariant& unread15, QVariant& unread16, QVariant& itemValueRanges, QVariant& unread18,
                             QVariant& unread19, QString& errorText) {
  return CallService("KVO_GetFullConfiguration", {In(sessionId), In(configKey), Out(unread3), Out(displayName),
                                                  Out(description), Out(lastUpdate), Out(obsoleteDate),
                                                  Out(itemCount), Out(itemKeys), Out(itemNames), Out(itemValues),
                                                  Out(itemDataTypes), Out(itemDescriptions), Out(unread14),
                                                  Out(unread15), Out(unread16), Out(itemValueRanges),
                                                  Out(unread18), Out(unread19), Out(errorText)});
}

int KVO_ExGetFullConfiguration(int32_t sessionId, int32_t configKey, QString& unread3, QString& displayName,
                               QString& description, TDateTime& lastUpdate, TDateTime& obsoleteDate,
                               int32_t& itemCount, QVariant& itemKeys, QVariant& itemNames, QVariant& itemValues,
                               QVariant& itemDataTypes, QVariant& itemDescriptions, QVariant& unread14,
                               QVariant& unread15, QVariant& unread16, QVariant& itemValueRanges,
                               QVariant& unread18, QVariant& unread19, QString& errorText,
                               QVariant& itemNeedServerRestart, QVariant& itemNeedClientRefresh) {
  return CallService("KVO_ExGetFullConfiguration", {In(sessionId), In(configKey), Out(unread3), Out(displayName),
                                                    Out(description), Out(lastUpdate), Out(obsoleteDate),
                                                    Out(itemCount), Out(itemKeys), Out(itemNames), Out(itemValues),
                                                    Out(itemDataTypes), Out(itemDescriptions), Out(unread14),
                                                    Out(unread15), Out(unread16), Out(itemValueRanges),
                                                    Out(unread18), Out(unread19), Out(errorText),
                                                    Out(itemNeedServerRestart), Out(itemNeedClientRefresh)});
}

int KVO_GetFullConfigEx2(int32_t sessionId, int32_t configKey, const QString& unusedText, int32_t& unread4,
                         QString& unread5, QString& displayName, QString& description, TDateTime& lastUpdate,
                         TDateTime& obsoleteDate, int32_t& itemCount, QVariant& itemKeys, QVariant& itemNames,
                         QVariant& itemValues, QVariant& itemDataTypes, QVariant& itemDescriptions,
                         QVariant& unread16, QVariant& unread17, QVariant& unread18, QVariant& itemValueRanges,
                         QVariant& unread20, QVariant& unread21, QVariant& itemNeedServerRestart,
                         QVariant& itemNeedClientRefresh, int32_t& lastModUser, TDateTime& lastModified,
                         QString& categories, QString& versionStr, QVariant& itemLastModUsers,
                         QVariant& itemLastModified, QVariant& itemCategories, QVariant& itemVersions,
                         QString& errorText) {
  return CallService("KVO_GetFullConfigEx2", {In(sessionId), In(configKey), In(unusedText), Out(unread4),
                                              Out(unread5), Out(displayName), Out(description), Out(lastUpdate),
                                              Out(obsoleteDate), Out(itemCount), Out(itemKeys), Out(itemNames),
                                              Out(itemValues), Out(itemDataTypes), Out(itemDescriptions),
                                              Out(unread16), Out(unread17), Out(unread18), Out(itemValueRanges),
                                              Out(unread20), Out(unread21), Out(itemNeedServerRestart),
                                              Out(itemNeedClientRefresh), Out(lastModUser), Out(lastModified),
                                              Out(categories), Out(versionStr), Out(itemLastModUsers),
                                              Out(itemLastModified), Out(itemCategories), Out(itemVersions),
                                              Out(errorText)});
}

int KVO_DefineConfiguration(int32_t sessionId, int32_t count, const QVariant& keys, const QVariant& names,
                            const QVariant& displayNames, const QVariant& descriptions,
                            const QVariant& obsoleteFlags, const QVariant& itemCounts, int32_t itemTotal,
                            const QVariant& itemKeys, const QVariant& itemValues, QString& errorText) {
  return CallService("KVO_DefineConfiguration", {In(sessionId), In(count), In(keys), In(names), In(displayNames),
                                                 In(descriptions), In(obsoleteFlags), In(itemCounts),
                                                 In(itemTotal), In(itemKeys), In(itemValues), Out(errorText)});
}

int KVO_DefineConfigurationEx(int32_t sessionId, int32_t count, const QVariant& keys, const QVariant& names,
                              const QVariant& displayNames, const QVariant& descriptions,
                              const QVariant& obsoleteFlags, const QVariant& itemCounts, int32_t itemTotal,
                              const QVariant& itemKeys, const QVariant& itemValues, const QVariant& lastModUsers,
                              const QVariant& lastModified, const QVariant& categories, const QVariant& versions,
                              const QVariant& itemLastModUsers, const QVariant& itemLastModified,
                              const QVariant& itemCategories, const QVariant& itemVersions, QString& errorText) {
  return CallService("KVO_DefineConfigurationEx", {In(sessionId), In(count), In(keys), In(names), In(displayNames),
                                                   In(descriptions), In(obsoleteFlags), In(itemCounts),
                                                   In(itemTotal), In(itemKeys), In(itemValues), In(lastModUsers),
                                                   In(lastModified), In(categories), In(versions),
                                                   In(itemLastModUsers), In(itemLastModified), In(itemCategories),
                                                   In(itemVersions), Out(errorText)});
}

// Calendars and the action hierarchy.

int KVO_GetCalendarNames(int32_t sessionId, int32_t& count, QVariant& keys, QVariant& names,
                         QVariant& displayNames, QVariant& obsoleteDates, QString& errorText) {
  return CallService("KVO_GetCalendarNames", {In(sessionId), Out(count), Out(keys), Out(names), Out(displayNames),
                                              Out(obsoleteDates), Out(errorText)});
}

int KVO_GetFullCalendar(int32_t sessionId, int32_t calendarKey, QString& name, QString& displayName,
                        int32_t& value90003, QString& description, TDateTime& lastUpdate, TDateTime& obsoleteDate,
                        QString& value90007, int32_t& periodCount, QVariant& periodCategories,
                        QVariant& periodStarts, QVariant& periodFinishes, QVariant& periodDescriptions,
                        QString& errorText) {
  return CallService("KVO_GetFullCalendar", {In(sessionId), In(calendarKey), Out(name), Out(displayName),
                                             Out(value90003), Out(description), Out(lastUpdate), Out(obsoleteDate),
                                             Out(value90007), Out(periodCount), Out(periodCategories),
                                             Out(periodStarts), Out(periodFinishes), Out(periodDescriptions),
                                             Out(errorText)});
}

int KVO_GetFullCalendarEx(int32_t sessionId, int32_t calendarKey, const QString& unusedText, int32_t& unread4,
                          QString& name, QString& displayName, int32_t& value90003, QString& description,
                          TDateTime& lastUpdate, TDateTime& obsoleteDate, QString& value90007,
                          int32_t& periodCount, QVariant& periodCategories, QVariant& periodStarts,
                          QVariant& periodFinishes, QVariant& periodDescriptions, int32_t& lastModUser,
                          TDateTime& lastModified, QString& categories, QString& versionStr, QString& errorText) {
  return CallService("KVO_GetFullCalendarEx", {In(sessionId), In(calendarKey), In(unusedText), Out(unread4),
                                               Out(name), Out(displayName), Out(value90003), Out(description),
                                               Out(lastUpdate), Out(obsoleteDate), Out(value90007),
                                               Out(periodCount), Out(periodCategories), Out(periodStarts),
                                               Out(periodFinishes), Out(periodDescriptions), Out(lastModUser),
                                               Out(lastModified), Out(categories), Out(versionStr), Out(errorText)});
}

int KVO_DefineCalendar(int32_t sessionId, int32_t count, const QVariant& keys, const QVariant& names,
                       const QVariant& displayNames, const QVariant& values90003, const QVariant& descriptions,
                       const QVariant& values90007, const QVariant& obsoleteFlags, const QVariant& periodCounts,
                       int32_t periodTotal, const QVariant& periodCategories, const QVariant& periodStarts,
                       const QVariant& periodFinishes, const QVariant& periodDescriptions, QString& errorText) {
  return CallService("KVO_DefineCalendar", {In(sessionId), In(count), In(keys), In(names), In(displayNames),
                                            In(values90003), In(descriptions), In(values90007), In(obsoleteFlags),
                                            In(periodCounts), In(periodTotal), In(periodCategories),
                                            In(periodStarts), In(periodFinishes), In(periodDescriptions),
                                            Out(errorText)});
}

int KVO_DefineCalendarEx(int32_t sessionId, int32_t count, const QVariant& keys, const QVariant& names,
                         const QVariant& displayNames, const QVariant& values90003, const QVariant& descriptions,
                         const QVariant& values90007, const QVariant& obsoleteFlags, const QVariant& periodCounts,
                         int32_t periodTotal, const QVariant& periodCategories, const QVariant& periodStarts,
                         const QVariant& periodFinishes, const QVariant& periodDescriptions,
                         const QVariant& lastModUsers, const QVariant& lastModified, const QVariant& categories,
                         const QVariant& versions, QString& errorText) {
  return CallService("KVO_DefineCalendarEx", {In(sessionId), In(count), In(keys), In(names), In(displayNames),
                                              In(values90003), In(descriptions), In(values90007),
                                              In(obsoleteFlags), In(periodCounts), In(periodTotal),
                                              In(periodCategories), In(periodStarts), In(periodFinishes),
                                              In(periodDescriptions), In(lastModUsers), In(lastModified),
                                              In(categories), In(versions), Out(errorText)});
}

int KVO_GetActionHierarNames(int32_t sessionId, int32_t& count, QVariant& parentKeys, QVariant& actionKeys,
                             QVariant& precedents, QVariant& obsoleteDates, QString& errorText) {
  return CallService("KVO_GetActionHierarNames", {In(sessionId), Out(count), Out(parentKeys), Out(actionKeys),
                                                  Out(precedents), Out(obsoleteDates), Out(errorText)});
}

int KVO_GetFullActionHierar(int32_t sessionId, int32_t parentKey, int32_t actionKey, int32_t& precedent,
                            double& duration, int32_t& assignedUser, int32_t& assignedGroup, int32_t& calendar,
                            TDateTime& lastUpdate, TDateTime& obsoleteDate, QString& errorText) {
  return CallService("KVO_GetFullActionHierar", {In(sessionId), In(parentKey), In(actionKey), Out(precedent),
                                                 Out(duration), Out(assignedUser), Out(assignedGroup),
                                                 Out(calendar), Out(lastUpdate), Out(obsoleteDate), Out(errorText)});
}

int KVO_DefineActionHierarchy(int32_t sessionId, int32_t count, const QVariant& parentKeys,
                              const QVariant& actionKeys, const QVariant& precedents, const QVariant& durations,
                              const QVariant& assignedUsers, const QVariant& assignedGroups,
                              const QVariant& calendars, const QVariant& obsoleteFlags, QString& errorText) {
  return CallService("KVO_DefineActionHierarchy", {In(sessionId), In(count), In(parentKeys), In(actionKeys),
                                                   In(precedents), In(durations), In(assignedUsers),
                                                   In(assignedGroups), In(calendars), In(obsoleteFlags),
                                                   Out(errorText)});
}

// External services.

int KVO_GetExtServNames(int32_t sessionId, int32_t& count, QVariant& keys, QVariant& names, QVariant& displayNames,
                        QVariant& serviceNames, QVariant& serverNames, QVariant& systemNames,
                        QVariant& serviceCats, QVariant& templates, QVariant& obsoleteDates, QString& errorText) {
  return CallService("KVO_GetExtServNames", {In(sessionId), Out(count), Out(keys), Out(names), Out(displayNames),
                                             Out(serviceNames), Out(serverNames), Out(systemNames),
                                             Out(serviceCats), Out(templates), Out(obsoleteDates), Out(errorText)});
}

int KVO_GetFullExtServ(int32_t sessionId, int32_t extServKey, QString& name, QString& displayName,
                       QString& serviceName, QString& serverName, QString& systemName, int32_t& serviceCat,
                       QString& errorMessage, int32_t& connPolicy, int32_t& connAffiliation, int32_t& connLimit,
                       double& connTimeout, int32_t& disconnectServ, int32_t& connectServ, int32_t& startServ,
                       int32_t& readyServ, int32_t& commitServ, int32_t& rollbackServ, int32_t& templateFlag,
                       int32_t& helpContext, QString& description, TDateTime& lastUpdate, TDateTime& obsoleteDate,
                       QString& documentation, int32_t& fieldCount, QVariant& fieldSequences,
                       QVariant& fieldDirections, QVariant& fieldStorages, QVariant& fieldFacts,
                       QVariant& fieldPrompts, QVariant& fieldStructNames, QVariant& fieldDataTypes,
                       QVariant& fieldNames, QVariant& fieldWidths, QVariant& fieldValues,
                       QVariant& fieldRefLookups, QVariant& fieldArrayDepths, QVariant& fieldBinRefCounts,
                       int32_t& binRefTotal, QVariant& binRefs, QString& errorText) {
  return CallService("KVO_GetFullExtServ", {In(sessionId), In(extServKey), Out(name), Out(displayName),
                                            Out(serviceName), Out(serverName), Out(systemName), Out(serviceCat),
                                            Out(errorMessage), Out(connPolicy), Out(connAffiliation),
                                            Out(connLimit), Out(connTimeout), Out(disconnectServ),
                                            Out(connectServ), Out(startServ), Out(readyServ), Out(commitServ),
                                            Out(rollbackServ), Out(templateFlag), Out(helpContext),
                                            Out(description), Out(lastUpdate), Out(obsoleteDate),
                                            Out(documentation), Out(fieldCount), Out(fieldSequences),
                                            Out(fieldDirections), Out(fieldStorages), Out(fieldFacts),
                                            Out(fieldPrompts), Out(fieldStructNames), Out(fieldDataTypes),
                                            Out(fieldNames), Out(fieldWidths), Out(fieldValues),
                                            Out(fieldRefLookups), Out(fieldArrayDepths), Out(fieldBinRefCounts),
                                            Out(binRefTotal), Out(binRefs), Out(errorText)});
}

int KVO_DefineExtServ(int32_t sessionId, int32_t count, const QVariant& keys, const QVariant& names,
                      const QVariant& displayNames, const QVariant& serviceNames, const QVariant& serverNames,
                      const QVariant& systemNames, const QVariant& serviceCats, const QVariant& errorMessages,
                      const QVariant& connPolicies, const QVariant& connAffiliations, const QVariant& connLimits,
                      const QVariant& connTimeouts, const QVariant& disconnectServs, const QVariant& connectServs,
                      const QVariant& startServs, const QVariant& readyServs, const QVariant& commitServs,
                      const QVariant& rollbackServs, const QVariant& templates, const QVariant& helpContexts,
                      const QVariant& descriptions, const QVariant& documentations, int32_t fieldTotal,
                      const QVariant& fieldCounts, const QVariant& fieldSequences, const QVariant& fieldDirections,
                      const QVariant& fieldStorages, const QVariant& fieldFacts, const QVariant& fieldPrompts,
                      const QVariant& fieldStructNames, const QVariant& fieldDataTypes, const QVariant& fieldNames,
                      const QVariant& fieldWidths, const QVariant& fieldValues, const QVariant& fieldRefLookups,
                      const QVariant& fieldArrayDepths, const QVariant& fieldBinRefCounts, int32_t binRefTotal,
                      const QVariant& binRefs, const QVariant& obsoleteFlags, QString& errorText) {
  return CallService("KVO_DefineExtServ", {In(sessionId), In(count), In(keys), In(names), In(displayNames),
                                           In(serviceNames), In(serverNames), In(systemNames), In(serviceCats),
                                           In(errorMessages), In(connPolicies), In(connAffiliations),
                                           In(connLimits), In(connTimeouts), In(disconnectServs), In(connectServs),
                                           In(startServs), In(readyServs), In(commitServs), In(rollbackServs),
                                           In(templates), In(helpContexts), In(descriptions), In(documentations),
                                           In(fieldTotal), In(fieldCounts), In(fieldSequences),
                                           In(fieldDirections), In(fieldStorages), In(fieldFacts),
                                           In(fieldPrompts), In(fieldStructNames), In(fieldDataTypes),
                                           In(fieldNames), In(fieldWidths), In(fieldValues), In(fieldRefLookups),
                                           In(fieldArrayDepths), In(fieldBinRefCounts), In(binRefTotal),
                                           In(binRefs), In(obsoleteFlags), Out(errorText)});
}

// User prompts.

int KVO_GetPromptNames(int32_t sessionId, int32_t& count, QVariant& keys, QVariant& names, QVariant& displayNames,
                       QVariant& obsoleteDates, QString& errorText) {
  return CallService("KVO_GetPromptNames", {In(sessionId), Out(count), Out(keys), Out(names), Out(displayNames),
                                            Out(obsoleteDates), Out(errorText)});
}

int KVO_GetFullPrompt(int32_t sessionId, int32_t promptKey, QString& name, QString& displayName, int32_t& policy,
                      QString& entryText, QString& defaultValue, int32_t& dataType, int32_t& mandatory,
                      int32_t& width, int32_t& decimals, int32_t& value310013, QString& description,
                      TDateTime& lastUpdate, TDateTime& obsoleteDate, QString& value310014, QString& errorText) {
  return CallService("KVO_GetFullPrompt", {In(sessionId), In(promptKey), Out(name), Out(displayName), Out(policy),
                                           Out(entryText), Out(defaultValue), Out(dataType), Out(mandatory),
                                           Out(width), Out(decimals), Out(value310013), Out(description),
                                           Out(lastUpdate), Out(obsoleteDate), Out(value310014), Out(errorText)});
}

int KVO_GetFullPromptEx(int32_t sessionId, int32_t promptKey, const QString& unusedText, int32_t& unread4,
                        QString& name, QString& displayName, int32_t& policy, QString& entryText,
                        QString& defaultValue, int32_t& dataType, int32_t& mandatory, int32_t& width,
                        int32_t& decimals, int32_t& value310013, QString& description, TDateTime& lastUpdate,
                        TDateTime& obsoleteDate, QString& value310014, int32_t& lastModUser,
                        TDateTime& lastModified, QString& unread21, QString& unread22, QString& errorText) {
  return CallService("KVO_GetFullPromptEx", {In(sessionId), In(promptKey), In(unusedText), Out(unread4), Out(name),
                                             Out(displayName), Out(policy), Out(entryText), Out(defaultValue),
                                             Out(dataType), Out(mandatory), Out(width), Out(decimals),
                                             Out(value310013), Out(description), Out(lastUpdate),
                                             Out(obsoleteDate), Out(value310014), Out(lastModUser),
                                             Out(lastModified), Out(unread21), Out(unread22), Out(errorText)});
}

int KVO_DefinePrompt(int32_t sessionId, int32_t count, const QVariant& keys, const QVariant& names,
                     const QVariant& displayNames, const QVariant& policies, const QVariant& entryTexts,
                     const QVariant& defaultValues, const QVariant& dataTypes, const QVariant& mandatoryFlags,
                     const QVariant& widths, const QVariant& decimals, const QVariant& values310013,
                     const QVariant& descriptions, const QVariant& values310014, const QVariant& obsoleteFlags,
                     QString& errorText) {
  return CallService("KVO_DefinePrompt", {In(sessionId), In(count), In(keys), In(names), In(displayNames),
                                          In(policies), In(entryTexts), In(defaultValues), In(dataTypes),
                                          In(mandatoryFlags), In(widths), In(decimals), In(values310013),
                                          In(descriptions), In(values310014), In(obsoleteFlags), Out(errorText)});
}

// Merge templates.

int KVO_GetTemplateNames(int32_t sessionId, int32_t& count, QVariant& keys, QVariant& names,
                         QVariant& displayNames, QVariant& values100004, QVariant& obsoleteDates,
                         QString& errorText) {
  return CallService("KVO_GetTemplateNames", {In(sessionId), Out(count), Out(keys), Out(names), Out(displayNames),
                                              Out(values100004), Out(obsoleteDates), Out(errorText)});
}

int KVO_GetFullTemplate(int32_t sessionId, int32_t templateKey, QString& name, QString& displayName,
                        QString& description, int32_t& value100004, QString& mainDocument, TDateTime& lastUpdate,
                        TDateTime& obsoleteDate, QString& value100008, int32_t& actionTypeCount,
                        QVariant& actionTypes, int32_t& fieldCount, QVariant& fieldFacts, QString& errorText) {
  return CallService("KVO_GetFullTemplate", {In(sessionId), In(templateKey), Out(name), Out(displayName),
                                             Out(description), Out(value100004), Out(mainDocument),
                                             Out(lastUpdate), Out(obsoleteDate), Out(value100008),
                                             Out(actionTypeCount), Out(actionTypes), Out(fieldCount),
                                             Out(fieldFacts), Out(errorText)});
}

int KVO_GetFullTemplateEx(int32_t sessionId, int32_t templateKey, const QString& unusedText, int32_t& unread4,
                          QString& name, QString& displayName, QString& description, int32_t& value100004,
                          QString& mainDocument, TDateTime& lastUpdate, TDateTime& obsoleteDate,
                          QString& value100008, int32_t& actionTypeCount, QVariant& actionTypes,
                          int32_t& fieldCount, QVariant& fieldFacts, int32_t& lastModUser, TDateTime& lastModified,
                          QString& unread19, QString& unread20, QString& errorText) {
  return CallService("KVO_GetFullTemplateEx", {In(sessionId), In(templateKey), In(unusedText), Out(unread4),
                                               Out(name), Out(displayName), Out(description), Out(value100004),
                                               Out(mainDocument), Out(lastUpdate), Out(obsoleteDate),
                                               Out(value100008), Out(actionTypeCount), Out(actionTypes),
                                               Out(fieldCount), Out(fieldFacts), Out(lastModUser),
                                               Out(lastModified), Out(unread19), Out(unread20), Out(errorText)});
}

int KVO_DefineTemplate(int32_t sessionId, int32_t count, const QVariant& keys, const QVariant& names,
                       const QVariant& displayNames, const QVariant& descriptions, const QVariant& values100004,
                       const QVariant& mainDocuments, const QVariant& values100008, int32_t actionTypeTotal,
                       const QVariant& actionTypeCounts, const QVariant& actionTypes, int32_t fieldTotal,
                       const QVariant& fieldCounts, const QVariant& fieldFacts, const QVariant& obsoleteFlags,
                       QString& errorText) {
  return CallService("KVO_DefineTemplate", {In(sessionId), In(count), In(keys), In(names), In(displayNames),
                                            In(descriptions), In(values100004), In(mainDocuments),
                                            In(values100008), In(actionTypeTotal), In(actionTypeCounts),
                                            In(actionTypes), In(fieldTotal), In(fieldCounts), In(fieldFacts),
                                            In(obsoleteFlags), Out(errorText)});
}

// Cross-validations.

int KVO_GetXValidNames(int32_t sessionId, int32_t& count, QVariant& keys, QVariant& names, QVariant& displayNames,
                       QVariant& classKeys, QVariant& obsoleteDates, QString& errorText) {
  return CallService("KVO_GetXValidNames", {In(sessionId), Out(count), Out(keys), Out(names), Out(displayNames),
                                            Out(classKeys), Out(obsoleteDates), Out(errorText)});
}

int KVO_GetFullXValid(int32_t sessionId, int32_t validationKey, QString& name, QString& displayName,
                      int32_t& validationType, QString& message, int32_t& value220009, int32_t& classKey,
                      TDateTime& lastUpdate, TDateTime& obsoleteDate, QString& value220010, int32_t& factCount,
                      QVariant& factKeys, QVariant& factNames, QString& errorText) {
  return CallService("KVO_GetFullXValid", {In(sessionId), In(validationKey), Out(name), Out(displayName),
                                           Out(validationType), Out(message), Out(value220009), Out(classKey),
                                           Out(lastUpdate), Out(obsoleteDate), Out(value220010), Out(factCount),
                                           Out(factKeys), Out(factNames), Out(errorText)});
}

int KVO_GetFullXValidEx(int32_t sessionId, int32_t validationKey, const QString& unusedText, int32_t& unread4,
                        QString& name, QString& displayName, int32_t& validationType, QString& message,
                        int32_t& value220009, int32_t& classKey, TDateTime& lastUpdate, TDateTime& obsoleteDate,
                        QString& value220010, int32_t& factCount, QVariant& factKeys, QVariant& factNames,
                        int32_t& lastModUser, TDateTime& lastModified, QString& categories, QString& versionStr,
                        QString& errorText) {
  return CallService("KVO_GetFullXValidEx", {In(sessionId), In(validationKey), In(unusedText), Out(unread4),
                                             Out(name), Out(displayName), Out(validationType), Out(message),
                                             Out(value220009), Out(classKey), Out(lastUpdate), Out(obsoleteDate),
                                             Out(value220010), Out(factCount), Out(factKeys), Out(factNames),
                                             Out(lastModUser), Out(lastModified), Out(categories), Out(versionStr),
                                             Out(errorText)});
}

int KVO_GetFullXVEx2(int32_t sessionId, int32_t validationKey, const QString& unusedText, int32_t& unread4,
                     QString& name, QString& displayName, int32_t& validationType, QString& message,
                     int32_t& value220009, int32_t& classKey, int32_t& objectType, TDateTime& lastUpdate,
                     TDateTime& obsoleteDate, QString& value220010, int32_t& factCount, QVariant& factKeys,
                     QVariant& factNames, int32_t& lastModUser, TDateTime& lastModified, QString& categories,
                     QString& versionStr, QString& errorText) {
  return CallService("KVO_GetFullXVEx2", {In(sessionId), In(validationKey), In(unusedText), Out(unread4),
                                          Out(name), Out(displayName), Out(validationType), Out(message),
                                          Out(value220009), Out(classKey), Out(objectType), Out(lastUpdate),
                                          Out(obsoleteDate), Out(value220010), Out(factCount), Out(factKeys),
                                          Out(factNames), Out(lastModUser), Out(lastModified), Out(categories),
                                          Out(versionStr), Out(errorText)});
}

int KVO_DefineXValid(int32_t sessionId, int32_t count, const QVariant& keys, const QVariant& names,
                     const QVariant& displayNames, const QVariant& validationTypes, const QVariant& messages,
                     const QVariant& values220009, const QVariant& classKeys, const QVariant& values220010,
                     int32_t factTotal, const QVariant& factCounts, const QVariant& factKeys,
                     const QVariant& factNames, const QVariant& obsoleteFlags, QString& errorText) {
  return CallService("KVO_DefineXValid", {In(sessionId), In(count), In(keys), In(names), In(displayNames),
                                          In(validationTypes), In(messages), In(values220009), In(classKeys),
                                          In(values220010), In(factTotal), In(factCounts), In(factKeys),
                                          In(factNames), In(obsoleteFlags), Out(errorText)});
}

int KVO_DefineXValidEx2(int32_t sessionId, int32_t count, const QVariant& keys, const QVariant& names,
                        const QVariant& displayNames, const QVariant& validationTypes, const QVariant& messages,
                        const QVariant& values220009, const QVariant& classKeys, const QVariant& objectTypes,
                        const QVariant& values220010, int32_t factTotal, const QVariant& factCounts,
                        const QVariant& factKeys, const QVariant& factNames, const QVariant& obsoleteFlags,
                        const QVariant& lastModUsers, const QVariant& lastModified, const QVariant& categories,
                        const QVariant& versions, QString& errorText) {
  return CallService("KVO_DefineXValidEx2", {In(sessionId), In(count), In(keys), In(names), In(displayNames),
                                             In(validationTypes), In(messages), In(values220009), In(classKeys),
                                             In(objectTypes), In(values220010), In(factTotal), In(factCounts),
                                             In(factKeys), In(factNames), In(obsoleteFlags), In(lastModUsers),
                                             In(lastModified), In(categories), In(versions), Out(errorText)});
}

int KVO_GetXValidData(int32_t sessionId, int32_t validationKey, const QVariant& columnFilters, int32_t unusedInt,
                      int32_t& rowCount, QVariant& rowKeys, QVariant& column1, QVariant& column2,
                      QVariant& column3, QVariant& column4, QVariant& column5, QVariant& unread12,
                      QVariant& unread13, QString& errorText) {
  return CallService("KVO_GetXValidData", {In(sessionId), In(validationKey), In(columnFilters), In(unusedInt),
                                           Out(rowCount), Out(rowKeys), Out(column1), Out(column2), Out(column3),
                                           Out(column4), Out(column5), Out(unread12), Out(unread13), Out(errorText)});
}

int KVO_DefineXValidData(int32_t sessionId, int32_t validationKey, int32_t operation, int32_t rowCount,
                         const QVariant& rowKeys, const QVariant& column1, const QVariant& column2,
                         const QVariant& column3, const QVariant& column4, const QVariant& column5,
                         const QVariant& obsoleteFlags, QString& errorText) {
  return CallService("KVO_DefineXValidData", {In(sessionId), In(validationKey), In(operation), In(rowCount),
                                              In(rowKeys), In(column1), In(column2), In(column3), In(column4),
                                              In(column5), In(obsoleteFlags), Out(errorText)});
}
