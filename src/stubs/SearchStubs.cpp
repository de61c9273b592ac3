#include "src/stubs/SearchStubs.h"

#include "src/stubs/StubCall.h"

using stubs::CallService;
using stubs::In;
using stubs::Out;

int KVO_DefineSearch(int32_t sessionId, int32_t count, const QVariant& keys, const QVariant& available,
                     const QVariant& names, const QVariant& displayNames, const QVariant& descriptions,
                     const QVariant& classifications, const QVariant& ownerKeys, const QVariant& securityGroups,
                     const QVariant& classKeys, const QVariant& resultFacts, const QVariant& includeObsolete,
                     const QVariant& searchOperators, int32_t groupTotal, const QVariant& groupCounts,
                     const QVariant& groupNots, int32_t clauseTotal, const QVariant& clauseCounts,
                     const QVariant& clauseFacts, const QVariant& clauseOperators, const QVariant& clauseParameters,
                     const QVariant& clauseOperands, const QVariant& clauseZeros, const QVariant& clauseOperands2,
                     int32_t binRefTotal, const QVariant& binRefCounts, const QVariant& binRefKeys,
                     const QVariant& furtherTexts, const QVariant& obsoleteFlags, const QVariant& maxRows,
                     const QVariant& unlimited, const QVariant& effDateSources, const QVariant& effDates,
                     QString& errorText) {
  return CallService("KVO_DefineSearch", {In(sessionId),        In(count),           In(keys),
                                          In(available),        In(names),           In(displayNames),
                                          In(descriptions),     In(classifications), In(ownerKeys),
                                          In(securityGroups),   In(classKeys),       In(resultFacts),
                                          In(includeObsolete),  In(searchOperators), In(groupTotal),
                                          In(groupCounts),      In(groupNots),       In(clauseTotal),
                                          In(clauseCounts),     In(clauseFacts),     In(clauseOperators),
                                          In(clauseParameters), In(clauseOperands),  In(clauseZeros),
                                          In(clauseOperands2),  In(binRefTotal),     In(binRefCounts),
                                          In(binRefKeys),       In(furtherTexts),    In(obsoleteFlags),
                                          In(maxRows),          In(unlimited),       In(effDateSources),
                                          In(effDates),         Out(errorText)});
}

int KVO_DefineSearchEx(int32_t sessionId, int32_t count, const QVariant& keys, const QVariant& available,
                       const QVariant& names, const QVariant& displayNames, const QVariant& descriptions,
                       const QVariant& classifications, const QVariant& ownerKeys, const QVariant& securityGroups,
                       const QVariant& classKeys, const QVariant& resultFacts, const QVariant& includeObsolete,
                       const QVariant& searchOperators, int32_t groupTotal, const QVariant& groupCounts,
                       const QVariant& groupNots, int32_t clauseTotal, const QVariant& clauseCounts,
                       const QVariant& clauseFacts, const QVariant& clauseOperators, const QVariant& clauseParameters,
                       const QVariant& clauseOperands, const QVariant& clauseZeros, const QVariant& clauseOperands2,
                       int32_t binRefTotal, const QVariant& binRefCounts, const QVariant& binRefKeys,
                       const QVariant& furtherTexts, const QVariant& obsoleteFlags, const QVariant& maxRows,
                       const QVariant& unlimited, const QVariant& effDateSources, const QVariant& effDates,
                       const QVariant& lastModUsers, const QVariant& lastModTimes, const QVariant& categories,
                       const QVariant& versions, QString& errorText) {
  return CallService("KVO_DefineSearchEx", {In(sessionId),        In(count),           In(keys),
                                            In(available),        In(names),           In(displayNames),
                                            In(descriptions),     In(classifications), In(ownerKeys),
                                            In(securityGroups),   In(classKeys),       In(resultFacts),
                                            In(includeObsolete),  In(searchOperators), In(groupTotal),
                                            In(groupCounts),      In(groupNots),       In(clauseTotal),
                                            In(clauseCounts),     In(clauseFacts),     In(clauseOperators),
                                            In(clauseParameters), In(clauseOperands),  In(clauseZeros),
                                            In(clauseOperands2),  In(binRefTotal),     In(binRefCounts),
                                            In(binRefKeys),       In(furtherTexts),    In(obsoleteFlags),
                                            In(maxRows),          In(unlimited),       In(effDateSources),
                                            In(effDates),         In(lastModUsers),    In(lastModTimes),
                                            In(categories),       In(versions),        Out(errorText)});
}

int KVO_DefineSearchEx2(int32_t sessionId, int32_t count, const QVariant& keys, const QVariant& available,
                        const QVariant& names, const QVariant& displayNames, const QVariant& descriptions,
                        const QVariant& classifications, const QVariant& ownerKeys, const QVariant& securityGroups,
                        const QVariant& classKeys, const QVariant& resultFacts, const QVariant& includeObsolete,
                        const QVariant& searchOperators, int32_t groupTotal, const QVariant& groupCounts,
                        const QVariant& groupNots, int32_t clauseTotal, const QVariant& clauseCounts,
                        const QVariant& clauseFacts, const QVariant& clauseOperators, const QVariant& clauseParameters,
                        const QVariant& clauseOperands, const QVariant& clauseZeros, const QVariant& clauseOperands2,
                        int32_t binRefTotal, const QVariant& binRefCounts, const QVariant& binRefKeys,
                        const QVariant& furtherTexts, const QVariant& obsoleteFlags, const QVariant& maxRows,
                        const QVariant& unlimited, const QVariant& effDateSources, const QVariant& effDates,
                        const QVariant& lastModUsers, const QVariant& lastModTimes, const QVariant& categories,
                        const QVariant& versions, const QVariant& showCounts, QString& errorText) {
  return CallService("KVO_DefineSearchEx2", {In(sessionId),        In(count),           In(keys),
                                             In(available),        In(names),           In(displayNames),
                                             In(descriptions),     In(classifications), In(ownerKeys),
                                             In(securityGroups),   In(classKeys),       In(resultFacts),
                                             In(includeObsolete),  In(searchOperators), In(groupTotal),
                                             In(groupCounts),      In(groupNots),       In(clauseTotal),
                                             In(clauseCounts),     In(clauseFacts),     In(clauseOperators),
                                             In(clauseParameters), In(clauseOperands),  In(clauseZeros),
                                             In(clauseOperands2),  In(binRefTotal),     In(binRefCounts),
                                             In(binRefKeys),       In(furtherTexts),    In(obsoleteFlags),
                                             In(maxRows),          In(unlimited),       In(effDateSources),
                                             In(effDates),         In(lastModUsers),    In(lastModTimes),
                                             In(categories),       In(versions),        In(showCounts),
                                             Out(errorText)});
}

int KVO_GetFullSearch(int32_t sessionId, int32_t searchKey, int32_t& ownerKey, int32_t& available, QString& name,
                      QString& displayName, QString& description, int32_t& classification, int32_t& securityGroup,
                      int32_t& classKey, int32_t& resultFact, int32_t& includeObsolete, int32_t& searchOperator,
                      int32_t& groupCount, QVariant& groupNots, int32_t& clauseCount, QVariant& clauseCounts,
                      QVariant& clauseFacts, QVariant& clauseOperators, QVariant& clauseParameters,
                      QVariant& clauseOperands, QVariant& clauseUnread, QVariant& clauseOperands2, int32_t& binRefCount,
                      QVariant& binRefCounts, QVariant& binRefKeys, QString& sqlSelect, QString& sqlRest,
                      TDateTime& lastUpdate, TDateTime& obsoleteDate, QString& furtherText, int32_t& maxRows,
                      int32_t& unlimited, int32_t& effDateSource, TDateTime& effDate, QString& errorText) {
  return CallService(
      "KVO_GetFullSearch",
      {In(sessionId),       In(searchKey),        Out(ownerKey),        Out(available),       Out(name),
       Out(displayName),    Out(description),     Out(classification),  Out(securityGroup),   Out(classKey),
       Out(resultFact),     Out(includeObsolete), Out(searchOperator),  Out(groupCount),      Out(groupNots),
       Out(clauseCount),    Out(clauseCounts),    Out(clauseFacts),     Out(clauseOperators), Out(clauseParameters),
       Out(clauseOperands), Out(clauseUnread),    Out(clauseOperands2), Out(binRefCount),     Out(binRefCounts),
       Out(binRefKeys),     Out(sqlSelect),       Out(sqlRest),         Out(lastUpdate),      Out(obsoleteDate),
       Out(furtherText),    Out(maxRows),         Out(unlimited),       Out(effDateSource),   Out(effDate),
       Out(errorText)});
}

int KVO_GetFullSearchEx(int32_t sessionId, int32_t searchKey, const QString& reserved3, int32_t reserved4,
                        int32_t& unread5, int32_t& ownerKey, int32_t& available, QString& name, QString& displayName,
                        QString& description, int32_t& classification, int32_t& securityGroup, int32_t& classKey,
                        int32_t& resultFact, int32_t& includeObsolete, int32_t& searchOperator, int32_t& groupCount,
                        QVariant& groupNots, int32_t& clauseCount, QVariant& clauseCounts, QVariant& clauseFacts,
                        QVariant& clauseOperators, QVariant& clauseParameters, QVariant& clauseOperands,
                        QVariant& clauseUnread, QVariant& clauseOperands2, int32_t& binRefCount, QVariant& binRefCounts,
                        QVariant& binRefKeys, QString& sqlSelect, QString& sqlRest, TDateTime& lastUpdate,
                        TDateTime& obsoleteDate, QString& furtherText, int32_t& maxRows, int32_t& unlimited,
                        int32_t& effDateSource, TDateTime& effDate, int32_t& lastModUser, TDateTime& lastModified,
                        QString& categories, QString& version, QString& errorText) {
  return CallService("KVO_GetFullSearchEx",
                     {In(sessionId),      In(searchKey),        In(reserved3),         In(reserved4),
                      Out(unread5),       Out(ownerKey),        Out(available),        Out(name),
                      Out(displayName),   Out(description),     Out(classification),   Out(securityGroup),
                      Out(classKey),      Out(resultFact),      Out(includeObsolete),  Out(searchOperator),
                      Out(groupCount),    Out(groupNots),       Out(clauseCount),      Out(clauseCounts),
                      Out(clauseFacts),   Out(clauseOperators), Out(clauseParameters), Out(clauseOperands),
                      Out(clauseUnread),  Out(clauseOperands2), Out(binRefCount),      Out(binRefCounts),
                      Out(binRefKeys),    Out(sqlSelect),       Out(sqlRest),          Out(lastUpdate),
                      Out(obsoleteDate),  Out(furtherText),     Out(maxRows),          Out(unlimited),
                      Out(effDateSource), Out(effDate),         Out(lastModUser),      Out(lastModified),
                      Out(categories),    Out(version),         Out(errorText)});
}

int KVO_GetFullSearchEx3(int32_t sessionId, int32_t searchKey, const QString& reserved3, int32_t reserved4,
                         int32_t& unread5, int32_t& ownerKey, int32_t& available, QString& name, QString& displayName,
                         QString& description, int32_t& classification, int32_t& securityGroup, int32_t& classKey,
                         int32_t& resultFact, int32_t& includeObsolete, int32_t& searchOperator, int32_t& groupCount,
                         QVariant& groupNots, int32_t& clauseCount, QVariant& clauseCounts, QVariant& clauseFacts,
                         QVariant& clauseOperators, QVariant& clauseParameters, QVariant& clauseOperands,
                         QVariant& clauseUnread, QVariant& clauseOperands2, int32_t& binRefCount,
                         QVariant& binRefCounts, QVariant& binRefKeys, QString& sqlSelect, QString& sqlRest,
                         QString& unread32, QString& sqlFurther, TDateTime& lastUpdate, TDateTime& obsoleteDate,
                         QString& furtherText, int32_t& maxRows, int32_t& unlimited, int32_t& effDateSource,
                         TDateTime& effDate, int32_t& lastModUser, TDateTime& lastModified, QString& categories,
                         QString& version, QString& errorText) {
  return CallService("KVO_GetFullSearchEx3",
                     {In(sessionId),     In(searchKey),        In(reserved3),         In(reserved4),
                      Out(unread5),      Out(ownerKey),        Out(available),        Out(name),
                      Out(displayName),  Out(description),     Out(classification),   Out(securityGroup),
                      Out(classKey),     Out(resultFact),      Out(includeObsolete),  Out(searchOperator),
                      Out(groupCount),   Out(groupNots),       Out(clauseCount),      Out(clauseCounts),
                      Out(clauseFacts),  Out(clauseOperators), Out(clauseParameters), Out(clauseOperands),
                      Out(clauseUnread), Out(clauseOperands2), Out(binRefCount),      Out(binRefCounts),
                      Out(binRefKeys),   Out(sqlSelect),       Out(sqlRest),          Out(unread32),
                      Out(sqlFurther),   Out(lastUpdate),      Out(obsoleteDate),     Out(furtherText),
                      Out(maxRows),      Out(unlimited),       Out(effDateSource),    Out(effDate),
                      Out(lastModUser),  Out(lastModified),    Out(categories),       Out(version),
                      Out(errorText)});
}

int KVO_GetFullSearchEx4(int32_t sessionId, int32_t searchKey, const QString& reserved3, int32_t reserved4,
                         int32_t& unread5, int32_t& ownerKey, int32_t& available, QString& name, QString& displayName,
                         QString& description, int32_t& classification, int32_t& securityGroup, int32_t& classKey,
                         int32_t& resultFact, int32_t& includeObsolete, int32_t& searchOperator, int32_t& groupCount,
                         QVariant& groupNots, int32_t& clauseCount, QVariant& clauseCounts, QVariant& clauseFacts,
                         QVariant& clauseOperators, QVariant& clauseParameters, QVariant& clauseOperands,
                         QVariant& clauseUnread, QVariant& clauseOperands2, int32_t& binRefCount,
                         QVariant& binRefCounts, QVariant& binRefKeys, QString& sqlSelect, QString& sqlRest,
                         QString& unread32, QString& sqlFurther, TDateTime& lastUpdate, TDateTime& obsoleteDate,
                         QString& furtherText, int32_t& maxRows, int32_t& unlimited, int32_t& effDateSource,
                         TDateTime& effDate, int32_t& lastModUser, TDateTime& lastModified, QString& categories,
                         QString& version, int32_t& showCount, QString& errorText) {
  return CallService("KVO_GetFullSearchEx4",
                     {In(sessionId),     In(searchKey),        In(reserved3),         In(reserved4),
                      Out(unread5),      Out(ownerKey),        Out(available),        Out(name),
                      Out(displayName),  Out(description),     Out(classification),   Out(securityGroup),
                      Out(classKey),     Out(resultFact),      Out(includeObsolete),  Out(searchOperator),
                      Out(groupCount),   Out(groupNots),       Out(clauseCount),      Out(clauseCounts),
                      Out(clauseFacts),  Out(clauseOperators), Out(clauseParameters), Out(clauseOperands),
                      Out(clauseUnread), Out(clauseOperands2), Out(binRefCount),      Out(binRefCounts),
                      Out(binRefKeys),   Out(sqlSelect),       Out(sqlRest),          Out(unread32),
                      Out(sqlFurther),   Out(lastUpdate),      Out(obsoleteDate),     Out(furtherText),
                      Out(maxRows),      Out(unlimited),       Out(effDateSource),    Out(effDate),
                      Out(lastModUser),  Out(lastModified),    Out(categories),       Out(version),
                      Out(showCount),    Out(errorText)});
}

int KVO_GetSearchNames(int32_t sessionId, int32_t& count, QVariant& keys, QVariant& names, QVariant& displayNames,
                       QVariant& ownerKeys, QVariant& classKeys, QVariant& obsoleteDates, QString& errorText) {
  return CallService("KVO_GetSearchNames", {In(sessionId), Out(count), Out(keys), Out(names), Out(displayNames),
                                            Out(ownerKeys), Out(classKeys), Out(obsoleteDates), Out(errorText)});
}
