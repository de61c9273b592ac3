#pragma once
// Stubs of the configuration, calendar, action hierarchy, external service,
// user prompt, merge template and cross-validation services. Each takes the
// service's inputs and then its outputs in wire order and answers its return
// code (3 when the transport call did not complete).
#include <QString>
#include <QVariant>
#include <cstdint>

#include "platform/rtl/DateTime.h"

// Configurations.
int KVO_GetConfigurationNames(int32_t sessionId, int32_t& count, QVariant& keys, QVariant& names,
                              QVariant& displayNames, QVariant& obsoleteDates, QString& errorText);
int KVO_GetFullConfiguration(int32_t sessionId, int32_t configKey, QString& unread3, QString& displayName,
                             QString& description, TDateTime& lastUpdate, TDateTime& obsoleteDate,
                             int32_t& itemCount, QVariant& itemKeys, QVariant& itemNames, QVariant& itemValues,
                             QVariant& itemDataTypes, QVariant& itemDescriptions, QVariant& unread14,
                             QVariant& unread15, QVariant& unread16, QVariant& itemValueRanges, QVariant& unread18,
                             QVariant& unread19, QString& errorText);
int KVO_ExGetFullConfiguration(int32_t sessionId, int32_t configKey, QString& unread3, QString& displayName,
                               QString& description, TDateTime& lastUpdate, TDateTime& obsoleteDate,
                               int32_t& itemCount, QVariant& itemKeys, QVariant& itemNames, QVariant& itemValues,
                               QVariant& itemDataTypes, QVariant& itemDescriptions, QVariant& unread14,
                               QVariant& unread15, QVariant& unread16, QVariant& itemValueRanges,
                               QVariant& unread18, QVariant& unread19, QString& errorText,
                               QVariant& itemNeedServerRestart, QVariant& itemNeedClientRefresh);
int KVO_GetFullConfigEx2(int32_t sessionId, int32_t configKey, const QString& unusedText, int32_t& unread4,
                         QString& unread5, QString& displayName, QString& description, TDateTime& lastUpdate,
                         TDateTime& obsoleteDate, int32_t& itemCount, QVariant& itemKeys, QVariant& itemNames,
                         QVariant& itemValues, QVariant& itemDataTypes, QVariant& itemDescriptions,
                         QVariant& unread16, QVariant& unread17, QVariant& unread18, QVariant& itemValueRanges,
                         QVariant& unread20, QVariant& unread21, QVariant& itemNeedServerRestart,
                         QVariant& itemNeedClientRefresh, int32_t& lastModUser, TDateTime& lastModified,
                         QString& categories, QString& versionStr, QVariant& itemLastModUsers,
                         QVariant& itemLastModified, QVariant& itemCategories, QVariant& itemVersions,
                         QString& errorText);
int KVO_DefineConfiguration(int32_t sessionId, int32_t count, const QVariant& keys, const QVariant& names,
                            const QVariant& displayNames, const QVariant& descriptions,
                            const QVariant& obsoleteFlags, const QVariant& itemCounts, int32_t itemTotal,
                            const QVariant& itemKeys, const QVariant& itemValues, QString& errorText);
int KVO_DefineConfigurationEx(int32_t sessionId, int32_t count, const QVariant& keys, const QVariant& names,
                              const QVariant& displayNames, const QVariant& descriptions,
                              const QVariant& obsoleteFlags, const QVariant& itemCounts, int32_t itemTotal,
                              const QVariant& itemKeys, const QVariant& itemValues, const QVariant& lastModUsers,
                              const QVariant& lastModified, const QVariant& categories, const QVariant& versions,
                              const QVariant& itemLastModUsers, const QVariant& itemLastModified,
                              const QVariant& itemCategories, const QVariant& itemVersions, QString& errorText);

// Calendars and the action hierarchy.
int KVO_GetCalendarNames(int32_t sessionId, int32_t& count, QVariant& keys, QVariant& names,
                         QVariant& displayNames, QVariant& obsoleteDates, QString& errorText);
int KVO_GetFullCalendar(int32_t sessionId, int32_t calendarKey, QString& name, QString& displayName,
                        int32_t& value90003, QString& description, TDateTime& lastUpdate, TDateTime& obsoleteDate,
                        QString& value90007, int32_t& periodCount, QVariant& periodCategories,
                        QVariant& periodStarts, QVariant& periodFinishes, QVariant& periodDescriptions,
                        QString& errorText);
int KVO_GetFullCalendarEx(int32_t sessionId, int32_t calendarKey, const QString& unusedText, int32_t& unread4,
                          QString& name, QString& displayName, int32_t& value90003, QString& description,
                          TDateTime& lastUpdate, TDateTime& obsoleteDate, QString& value90007,
                          int32_t& periodCount, QVariant& periodCategories, QVariant& periodStarts,
                          QVariant& periodFinishes, QVariant& periodDescriptions, int32_t& lastModUser,
                          TDateTime& lastModified, QString& categories, QString& versionStr, QString& errorText);
int KVO_DefineCalendar(int32_t sessionId, int32_t count, const QVariant& keys, const QVariant& names,
                       const QVariant& displayNames, const QVariant& values90003, const QVariant& descriptions,
                       const QVariant& values90007, const QVariant& obsoleteFlags, const QVariant& periodCounts,
                       int32_t periodTotal, const QVariant& periodCategories, const QVariant& periodStarts,
                       const QVariant& periodFinishes, const QVariant& periodDescriptions, QString& errorText);
int KVO_DefineCalendarEx(int32_t sessionId, int32_t count, const QVariant& keys, const QVariant& names,
                         const QVariant& displayNames, const QVariant& values90003, const QVariant& descriptions,
                         const QVariant& values90007, const QVariant& obsoleteFlags, const QVariant& periodCounts,
                         int32_t periodTotal, const QVariant& periodCategories, const QVariant& periodStarts,
                         const QVariant& periodFinishes, const QVariant& periodDescriptions,
                         const QVariant& lastModUsers, const QVariant& lastModified, const QVariant& categories,
                         const QVariant& versions, QString& errorText);
int KVO_GetActionHierarNames(int32_t sessionId, int32_t& count, QVariant& parentKeys, QVariant& actionKeys,
                             QVariant& precedents, QVariant& obsoleteDates, QString& errorText);
int KVO_GetFullActionHierar(int32_t sessionId, int32_t parentKey, int32_t actionKey, int32_t& precedent,
                            double& duration, int32_t& assignedUser, int32_t& assignedGroup, int32_t& calendar,
                            TDateTime& lastUpdate, TDateTime& obsoleteDate, QString& errorText);
int KVO_DefineActionHierarchy(int32_t sessionId, int32_t count, const QVariant& parentKeys,
                              const QVariant& actionKeys, const QVariant& precedents, const QVariant& durations,
                              const QVariant& assignedUsers, const QVariant& assignedGroups,
                              const QVariant& calendars, const QVariant& obsoleteFlags, QString& errorText);

// External services.
int KVO_GetExtServNames(int32_t sessionId, int32_t& count, QVariant& keys, QVariant& names, QVariant& displayNames,
                        QVariant& serviceNames, QVariant& serverNames, QVariant& systemNames,
                        QVariant& serviceCats, QVariant& templates, QVariant& obsoleteDates, QString& errorText);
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
                       int32_t& binRefTotal, QVariant& binRefs, QString& errorText);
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
                      const QVariant& binRefs, const QVariant& obsoleteFlags, QString& errorText);

// User prompts.
int KVO_GetPromptNames(int32_t sessionId, int32_t& count, QVariant& keys, QVariant& names, QVariant& displayNames,
                       QVariant& obsoleteDates, QString& errorText);
int KVO_GetFullPrompt(int32_t sessionId, int32_t promptKey, QString& name, QString& displayName, int32_t& policy,
                      QString& entryText, QString& defaultValue, int32_t& dataType, int32_t& mandatory,
                      int32_t& width, int32_t& decimals, int32_t& value310013, QString& description,
                      TDateTime& lastUpdate, TDateTime& obsoleteDate, QString& value310014, QString& errorText);
int KVO_GetFullPromptEx(int32_t sessionId, int32_t promptKey, const QString& unusedText, int32_t& unread4,
                        QString& name, QString& displayName, int32_t& policy, QString& entryText,
                        QString& defaultValue, int32_t& dataType, int32_t& mandatory, int32_t& width,
                        int32_t& decimals, int32_t& value310013, QString& description, TDateTime& lastUpdate,
                        TDateTime& obsoleteDate, QString& value310014, int32_t& lastModUser,
                        TDateTime& lastModified, QString& unread21, QString& unread22, QString& errorText);
int KVO_DefinePrompt(int32_t sessionId, int32_t count, const QVariant& keys, const QVariant& names,
                     const QVariant& displayNames, const QVariant& policies, const QVariant& entryTexts,
                     const QVariant& defaultValues, const QVariant& dataTypes, const QVariant& mandatoryFlags,
                     const QVariant& widths, const QVariant& decimals, const QVariant& values310013,
                     const QVariant& descriptions, const QVariant& values310014, const QVariant& obsoleteFlags,
                     QString& errorText);

// Merge templates.
int KVO_GetTemplateNames(int32_t sessionId, int32_t& count, QVariant& keys, QVariant& names,
                         QVariant& displayNames, QVariant& values100004, QVariant& obsoleteDates,
                         QString& errorText);
int KVO_GetFullTemplate(int32_t sessionId, int32_t templateKey, QString& name, QString& displayName,
                        QString& description, int32_t& value100004, QString& mainDocument, TDateTime& lastUpdate,
                        TDateTime& obsoleteDate, QString& value100008, int32_t& actionTypeCount,
                        QVariant& actionTypes, int32_t& fieldCount, QVariant& fieldFacts, QString& errorText);
int KVO_GetFullTemplateEx(int32_t sessionId, int32_t templateKey, const QString& unusedText, int32_t& unread4,
                          QString& name, QString& displayName, QString& description, int32_t& value100004,
                          QString& mainDocument, TDateTime& lastUpdate, TDateTime& obsoleteDate,
                          QString& value100008, int32_t& actionTypeCount, QVariant& actionTypes,
                          int32_t& fieldCount, QVariant& fieldFacts, int32_t& lastModUser, TDateTime& lastModified,
                          QString& unread19, QString& unread20, QString& errorText);
int KVO_DefineTemplate(int32_t sessionId, int32_t count, const QVariant& keys, const QVariant& names,
                       const QVariant& displayNames, const QVariant& descriptions, const QVariant& values100004,
                       const QVariant& mainDocuments, const QVariant& values100008, int32_t actionTypeTotal,
                       const QVariant& actionTypeCounts, const QVariant& actionTypes, int32_t fieldTotal,
                       const QVariant& fieldCounts, const QVariant& fieldFacts, const QVariant& obsoleteFlags,
                       QString& errorText);

// Cross-validations.
int KVO_GetXValidNames(int32_t sessionId, int32_t& count, QVariant& keys, QVariant& names, QVariant& displayNames,
                       QVariant& classKeys, QVariant& obsoleteDates, QString& errorText);
int KVO_GetFullXValid(int32_t sessionId, int32_t validationKey, QString& name, QString& displayName,
                      int32_t& validationType, QString& message, int32_t& value220009, int32_t& classKey,
                      TDateTime& lastUpdate, TDateTime& obsoleteDate, QString& value220010, int32_t& factCount,
                      QVariant& factKeys, QVariant& factNames, QString& errorText);
int KVO_GetFullXValidEx(int32_t sessionId, int32_t validationKey, const QString& unusedText, int32_t& unread4,
                        QString& name, QString& displayName, int32_t& validationType, QString& message,
                        int32_t& value220009, int32_t& classKey, TDateTime& lastUpdate, TDateTime& obsoleteDate,
                        QString& value220010, int32_t& factCount, QVariant& factKeys, QVariant& factNames,
                        int32_t& lastModUser, TDateTime& lastModified, QString& categories, QString& versionStr,
                        QString& errorText);
int KVO_GetFullXVEx2(int32_t sessionId, int32_t validationKey, const QString& unusedText, int32_t& unread4,
                     QString& name, QString& displayName, int32_t& validationType, QString& message,
                     int32_t& value220009, int32_t& classKey, int32_t& objectType, TDateTime& lastUpdate,
                     TDateTime& obsoleteDate, QString& value220010, int32_t& factCount, QVariant& factKeys,
                     QVariant& factNames, int32_t& lastModUser, TDateTime& lastModified, QString& categories,
                     QString& versionStr, QString& errorText);
int KVO_DefineXValid(int32_t sessionId, int32_t count, const QVariant& keys, const QVariant& names,
                     const QVariant& displayNames, const QVariant& validationTypes, const QVariant& messages,
                     const QVariant& values220009, const QVariant& classKeys, const QVariant& values220010,
                     int32_t factTotal, const QVariant& factCounts, const QVariant& factKeys,
                     const QVariant& factNames, const QVariant& obsoleteFlags, QString& errorText);
int KVO_DefineXValidEx2(int32_t sessionId, int32_t count, const QVariant& keys, const QVariant& names,
                        const QVariant& displayNames, const QVariant& validationTypes, const QVariant& messages,
                        const QVariant& values220009, const QVariant& classKeys, const QVariant& objectTypes,
                        const QVariant& values220010, int32_t factTotal, const QVariant& factCounts,
                        const QVariant& factKeys, const QVariant& factNames, const QVariant& obsoleteFlags,
                        const QVariant& lastModUsers, const QVariant& lastModified, const QVariant& categories,
                        const QVariant& versions, QString& errorText);
int KVO_GetXValidData(int32_t sessionId, int32_t validationKey, const QVariant& columnFilters, int32_t unusedInt,
                      int32_t& rowCount, QVariant& rowKeys, QVariant& column1, QVariant& column2,
                      QVariant& column3, QVariant& column4, QVariant& column5, QVariant& unread12,
                      QVariant& unread13, QString& errorText);
int KVO_DefineXValidData(int32_t sessionId, int32_t validationKey, int32_t operation, int32_t rowCount,
                         const QVariant& rowKeys, const QVariant& column1, const QVariant& column2,
                         const QVariant& column3, const QVariant& column4, const QVariant& column5,
                         const QVariant& obsoleteFlags, QString& errorText);
