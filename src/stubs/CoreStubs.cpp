#include "src/stubs/CoreStubs.h"

#include "src/stubs/StubCall.h"

using stubs::CallService;
using stubs::In;
using stubs::Out;

int KVO_AsynReloadConfig(int32_t sessionId) {
  return CallService("KVO_AsynReloadConfig", {In(sessionId)});
}

int KVO_Cleanup(int32_t sessionId, QString& errorText) {
  return CallService("KVO_Cleanup", {In(sessionId), Out(errorText)});
}

int KVO_DefineClass(int32_t sessionId, int32_t count, const QVariant& classKeys, const QVariant& names,
    const QVariant& displayNames, const QVariant& descriptions, const QVariant& securityGroups,
    const QVariant& primaryKeyColumns, const QVariant& helpContexts, const QVariant& thisParams,
    const QVariant& typeFacts, const QVariant& lastUpdateFacts, const QVariant& obsoleteDateFacts,
    const QVariant& securityGroupFacts, const QVariant& assocAFacts, const QVariant& assocBFacts,
    const QVariant& nameFacts, const QVariant& displayNameFacts, const QVariant& descriptionFacts,
    const QVariant& statusFacts, const QVariant& usageFlags, const QVariant& documentation,
    const QVariant& obsoleteFlags, const QVariant& coreKeyLimits, const QVariant& defaultSearches,
    const QVariant& tableNames, const QVariant& remoteTableNames, const QVariant& objectKeyColumns,
    const QVariant& classIdColumns, const QVariant& classIds, const QVariant& entityNames,
    const QVariant& startDateFacts, const QVariant& endDateFacts, const QVariant& commitSequences,
    const QVariant& expiryDurations, QString& errorText) {
  return CallService("KVO_DefineClass", {In(sessionId), In(count), In(classKeys), In(names), In(displayNames),
                     In(descriptions), In(securityGroups), In(primaryKeyColumns), In(helpContexts), In(thisParams),
                     In(typeFacts), In(lastUpdateFacts), In(obsoleteDateFacts), In(securityGroupFacts),
                     In(assocAFacts), In(assocBFacts), In(nameFacts), In(displayNameFacts), In(descriptionFacts),
                     In(statusFacts), In(usageFlags), In(documentation), In(obsoleteFlags), In(coreKeyLimits),
                     In(defaultSearches), In(tableNames), In(remoteTableNames), In(objectKeyColumns),
                     In(classIdColumns), In(classIds), In(entityNames), In(startDateFacts), In(endDateFacts),
                     In(commitSequences), In(expiryDurations), Out(errorText)});
}

int KVO_DefineClassEx(int32_t sessionId, int32_t count, const QVariant& classKeys, const QVariant& names,
    const QVariant& displayNames, const QVariant& descriptions, const QVariant& securityGroups,
    const QVariant& primaryKeyColumns, const QVariant& helpContexts, const QVariant& thisParams,
    const QVariant& typeFacts, const QVariant& lastUpdateFacts, const QVariant& obsoleteDateFacts,
    const QVariant& securityGroupFacts, const QVariant& assocAFacts, const QVariant& assocBFacts,
    const QVariant& nameFacts, const QVariant& displayNameFacts, const QVariant& descriptionFacts,
    const QVariant& statusFacts, const QVariant& usageFlags, const QVariant& documentation,
    const QVariant& obsoleteFlags, const QVariant& coreKeyLimits, const QVariant& defaultSearches,
    const QVariant& tableNames, const QVariant& remoteTableNames, const QVariant& objectKeyColumns,
    const QVariant& classIdColumns, const QVariant& classIds, const QVariant& entityNames,
    const QVariant& startDateFacts, const QVariant& endDateFacts, const QVariant& commitSequences,
    const QVariant& expiryDurations, const QVariant& lastModUserFacts, const QVariant& lastModDateFacts,
    const QVariant& categoriesFacts, const QVariant& versionFacts, const QVariant& lastModUsers,
    const QVariant& lastModDates, const QVariant& categories, const QVariant& versionTexts, QString& errorText) {
  return CallService("KVO_DefineClassEx", {In(sessionId), In(count), In(classKeys), In(names), In(displayNames),
                     In(descriptions), In(securityGroups), In(primaryKeyColumns), In(helpContexts), In(thisParams),
                     In(typeFacts), In(lastUpdateFacts), In(obsoleteDateFacts), In(securityGroupFacts),
                     In(assocAFacts), In(assocBFacts), In(nameFacts), In(displayNameFacts), In(descriptionFacts),
                     In(statusFacts), In(usageFlags), In(documentation), In(obsoleteFlags), In(coreKeyLimits),
                     In(defaultSearches), In(tableNames), In(remoteTableNames), In(objectKeyColumns),
                     In(classIdColumns), In(classIds), In(entityNames), In(startDateFacts), In(endDateFacts),
                     In(commitSequences), In(expiryDurations), In(lastModUserFacts), In(lastModDateFacts),
                     In(categoriesFacts), In(versionFacts), In(lastModUsers), In(lastModDates), In(categories),
                     In(versionTexts), Out(errorText)});
}

int KVO_DefineClassEx2(int32_t sessionId, int32_t count, const QVariant& classKeys, const QVariant& names,
    const QVariant& displayNames, const QVariant& descriptions, const QVariant& securityGroups,
    const QVariant& primaryKeyColumns, const QVariant& helpContexts, const QVariant& thisParams,
    const QVariant& typeFacts, const QVariant& lastUpdateFacts, const QVariant& obsoleteDateFacts,
    const QVariant& securityGroupFacts, const QVariant& assocAFacts, const QVariant& assocBFacts,
    const QVariant& nameFacts, const QVariant& displayNameFacts, const QVariant& descriptionFacts,
    const QVariant& statusFacts, const QVariant& usageFlags, const QVariant& documentation,
    const QVariant& obsoleteFlags, const QVariant& coreKeyLimits, const QVariant& defaultSearches,
    const QVariant& tableNames, const QVariant& remoteTableNames, const QVariant& objectKeyColumns,
    const QVariant& classIdColumns, const QVariant& classIds, const QVariant& entityNames,
    const QVariant& startDateFacts, const QVariant& endDateFacts, const QVariant& commitSequences,
    const QVariant& expiryDurations, const QVariant& lastModUserFacts, const QVariant& lastModDateFacts,
    const QVariant& categoriesFacts, const QVariant& versionFacts, const QVariant& lastModUsers,
    const QVariant& lastModDates, const QVariant& categories, const QVariant& versionTexts,
    const QVariant& remoteAllocFunctions, QString& errorText) {
  return CallService("KVO_DefineClassEx2", {In(sessionId), In(count), In(classKeys), In(names), In(displayNames),
                     In(descriptions), In(securityGroups), In(primaryKeyColumns), In(helpContexts), In(thisParams),
                     In(typeFacts), In(lastUpdateFacts), In(obsoleteDateFacts), In(securityGroupFacts),
                     In(assocAFacts), In(assocBFacts), In(nameFacts), In(displayNameFacts), In(descriptionFacts),
                     In(statusFacts), In(usageFlags), In(documentation), In(obsoleteFlags), In(coreKeyLimits),
                     In(defaultSearches), In(tableNames), In(remoteTableNames), In(objectKeyColumns),
                     In(classIdColumns), In(classIds), In(entityNames), In(startDateFacts), In(endDateFacts),
                     In(commitSequences), In(expiryDurations), In(lastModUserFacts), In(lastModDateFacts),
                     In(categoriesFacts), In(versionFacts), In(lastModUsers), In(lastModDates), In(categories),
                     In(versionTexts), In(remoteAllocFunctions), Out(errorText)});
}

int KVO_DefineFact(int32_t sessionId, int32_t count, const QVariant& factKeys, const QVariant& names,
    const QVariant& displayNames, const QVariant& descriptions, const QVariant& typeCodes,
    const QVariant& initialStates, const QVariant& derivations, const QVariant& derivationExprs,
    const QVariant& filterExprs, const QVariant& ceilings, const QVariant& lengths, const QVariant& securityGroups,
    const QVariant& icons, const QVariant& refClasses, const QVariant& refFacts, const QVariant& lookupFacts,
    const QVariant& filterSearches, const QVariant& owningClasses, const QVariant& usageFlags,
    const QVariant& column20016, const QVariant& storageTables, const QVariant& rowKeyColumns,
    const QVariant& storageRows, const QVariant& storageColumns, const QVariant& structureNos,
    const QVariant& externalAccess, const QVariant& externalUpdate, const QVariant& expiryDurations,
    const QVariant& evalTimings, const QVariant& attributeFlags, const QVariant& displayFormats,
    const QVariant& editMasks, const QVariant& texts20031, const QVariant& obsoleteFlags,
    const QVariant& storageTypes, QString& errorText) {
  return CallService("KVO_DefineFact", {In(sessionId), In(count), In(factKeys), In(names), In(displayNames),
                     In(descriptions), In(typeCodes), In(initialStates), In(derivations), In(derivationExprs),
                     In(filterExprs), In(ceilings), In(lengths), In(securityGroups), In(icons), In(refClasses),
                     In(refFacts), In(lookupFacts), In(filterSearches), In(owningClasses), In(usageFlags),
                     In(column20016), In(storageTables), In(rowKeyColumns), In(storageRows), In(storageColumns),
                     In(structureNos), In(externalAccess), In(externalUpdate), In(expiryDurations), In(evalTimings),
                     In(attributeFlags), In(displayFormats), In(editMasks), In(texts20031), In(obsoleteFlags),
                     In(storageTypes), Out(errorText)});
}

int KVO_DefineFactEx3(int32_t sessionId, int32_t count, const QVariant& factKeys, const QVariant& names,
    const QVariant& displayNames, const QVariant& descriptions, const QVariant& typeCodes,
    const QVariant& initialStates, const QVariant& derivations, const QVariant& derivationExprs,
    const QVariant& filterExprs, const QVariant& ceilings, const QVariant& lengths, const QVariant& securityGroups,
    const QVariant& icons, const QVariant& refClasses, const QVariant& refFacts, const QVariant& lookupFacts,
    const QVariant& filterSearches, const QVariant& owningClasses, const QVariant& objectTypes,
    const QVariant& usageFlags, const QVariant& column20016, const QVariant& storageTables,
    const QVariant& rowKeyColumns, const QVariant& storageRows, const QVariant& storageColumns,
    const QVariant& structureNos, const QVariant& externalAccess, const QVariant& externalUpdate,
    const QVariant& expiryDurations, const QVariant& evalTimings, const QVariant& attributeFlags,
    const QVariant& displayFormats, const QVariant& editMasks, const QVariant& texts20031,
    const QVariant& obsoleteFlags, const QVariant& storageTypes, const QVariant& parentFacts,
    const QVariant& lastModUsers, const QVariant& lastModDates, const QVariant& categories,
    const QVariant& versionTexts, const QVariant& maskingTypes, QString& errorText) {
  return CallService("KVO_DefineFactEx3", {In(sessionId), In(count), In(factKeys), In(names), In(displayNames),
                     In(descriptions), In(typeCodes), In(initialStates), In(derivations), In(derivationExprs),
                     In(filterExprs), In(ceilings), In(lengths), In(securityGroups), In(icons), In(refClasses),
                     In(refFacts), In(lookupFacts), In(filterSearches), In(owningClasses), In(objectTypes),
                     In(usageFlags), In(column20016), In(storageTables), In(rowKeyColumns), In(storageRows),
                     In(storageColumns), In(structureNos), In(externalAccess), In(externalUpdate),
                     In(expiryDurations), In(evalTimings), In(attributeFlags), In(displayFormats), In(editMasks),
                     In(texts20031), In(obsoleteFlags), In(storageTypes), In(parentFacts), In(lastModUsers),
                     In(lastModDates), In(categories), In(versionTexts), In(maskingTypes), Out(errorText)});
}

int KVO_DefineFactState(int32_t sessionId, int32_t count, const QVariant& owners, const QVariant& factKeys,
    const QVariant& valueStates, const QVariant& editStates, const QVariant& obsoleteFlags, QString& errorText) {
  return CallService("KVO_DefineFactState", {In(sessionId), In(count), In(owners), In(factKeys), In(valueStates),
                     In(editStates), In(obsoleteFlags), Out(errorText)});
}

int KVO_EndAdminTrans(int32_t sessionId, int32_t overrideWarnings, QString& errorText) {
  return CallService("KVO_EndAdminTrans", {In(sessionId), In(overrideWarnings), Out(errorText)});
}

int KVO_GetClassNames(int32_t sessionId, int32_t& count, stubs::IntsOut classKeys, stubs::TextsOut names,
    stubs::TextsOut displayNames, stubs::IntsOut column6, stubs::IntsOut usageFlags, stubs::IntsOut coreKeyLimits,
    stubs::TextsOut column9, stubs::TextsOut column10, stubs::IntsOut column11, stubs::IntsOut column12,
    stubs::IntsOut column13, stubs::IntsOut column14, stubs::RealsOut obsoleteDates, QString& errorText) {
  return CallService("KVO_GetClassNames", {In(sessionId), Out(count), Out(classKeys), Out(names), Out(displayNames),
                     Out(column6), Out(usageFlags), Out(coreKeyLimits), Out(column9), Out(column10), Out(column11),
                     Out(column12), Out(column13), Out(column14), Out(obsoleteDates), Out(errorText)});
}

int KVO_GetClassObjCount(int32_t sessionId, int16_t classKey, int32_t includeObsolete, int32_t& count,
    QString& errorText) {
  return CallService("KVO_GetClassObjCount", {In(sessionId), In(classKey), In(includeObsolete), Out(count),
                     Out(errorText)});
}

int KVO_GetDependencies(int32_t sessionId, int16_t classKey, int32_t objectKey, int32_t reserved,
    int32_t& dependentCount, int32_t& baseCount, QVariant& depClassKeys, QVariant& depObjectKeys,
    QVariant& depTexts1, QVariant& depTexts2, QVariant& depKinds, QVariant& depFlags, QVariant& baseClassKeys,
    QVariant& baseObjectKeys, QVariant& baseTexts1, QVariant& baseTexts2, QVariant& baseKinds, QVariant& baseFlags,
    QString& errorText) {
  return CallService("KVO_GetDependencies", {In(sessionId), In(classKey), In(objectKey), In(reserved),
                     Out(dependentCount), Out(baseCount), Out(depClassKeys), Out(depObjectKeys), Out(depTexts1),
                     Out(depTexts2), Out(depKinds), Out(depFlags), Out(baseClassKeys), Out(baseObjectKeys),
                     Out(baseTexts1), Out(baseTexts2), Out(baseKinds), Out(baseFlags), Out(errorText)});
}

int KVO_GetFactStateNames(int32_t sessionId, int32_t& count, QVariant& owners, QVariant& factKeys,
    QVariant& valueStates, QVariant& editStates, QString& errorText) {
  return CallService("KVO_GetFactStateNames", {In(sessionId), Out(count), Out(owners), Out(factKeys),
                     Out(valueStates), Out(editStates), Out(errorText)});
}

int KVO_GetFullClass(int32_t sessionId, int16_t classKey, QString& name, QString& displayName, QString& description,
    int32_t& securityGroup, QString& primaryKeyColumn, int32_t& helpContext, int32_t& thisParam, int32_t& typeFact,
    int32_t& lastUpdateFact, int32_t& obsoleteDateFact, int32_t& securityGroupFact, int32_t& assocAFact,
    int32_t& assocBFact, int32_t& nameFact, int32_t& displayNameFact, int32_t& descriptionFact, int32_t& statusFact,
    int32_t& usageFlags, TDateTime& lastUpdate, TDateTime& obsoleteDate, QString& documentation,
    int32_t& coreKeyLimit, int32_t& defaultSearch, QString& tableName, QString& remoteTableName,
    QString& objectKeyColumn, QString& classIdColumn, int32_t& classId, QString& entityName, int32_t& startDateFact,
    int32_t& endDateFact, int32_t& commitSequence, double& expiryDuration, QString& errorText) {
  return CallService("KVO_GetFullClass", {In(sessionId), In(classKey), Out(name), Out(displayName), Out(description),
                     Out(securityGroup), Out(primaryKeyColumn), Out(helpContext), Out(thisParam), Out(typeFact),
                     Out(lastUpdateFact), Out(obsoleteDateFact), Out(securityGroupFact), Out(assocAFact),
                     Out(assocBFact), Out(nameFact), Out(displayNameFact), Out(descriptionFact), Out(statusFact),
                     Out(usageFlags), Out(lastUpdate), Out(obsoleteDate), Out(documentation), Out(coreKeyLimit),
                     Out(defaultSearch), Out(tableName), Out(remoteTableName), Out(objectKeyColumn),
                     Out(classIdColumn), Out(classId), Out(entityName), Out(startDateFact), Out(endDateFact),
                     Out(commitSequence), Out(expiryDuration), Out(errorText)});
}

int KVO_GetFullClassEx(int32_t sessionId, int16_t classKey, const QString& reserved, int32_t& unused, QString& name,
    QString& displayName, QString& description, int32_t& securityGroup, QString& primaryKeyColumn,
    int32_t& helpContext, int32_t& thisParam, int32_t& typeFact, int32_t& lastUpdateFact, int32_t& obsoleteDateFact,
    int32_t& securityGroupFact, int32_t& assocAFact, int32_t& assocBFact, int32_t& nameFact,
    int32_t& displayNameFact, int32_t& descriptionFact, int32_t& statusFact, int32_t& usageFlags,
    TDateTime& lastUpdate, TDateTime& obsoleteDate, QString& documentation, int32_t& coreKeyLimit,
    int32_t& defaultSearch, QString& tableName, QString& remoteTableName, QString& objectKeyColumn,
    QString& classIdColumn, QString& classId, QString& entityName, int32_t& startDateFact, int32_t& endDateFact,
    int32_t& commitSequence, double& expiryDuration, int32_t& lastModUserFact, int32_t& lastModDateFact,
    int32_t& categoriesFact, int32_t& versionFact, int32_t& lastModUser, TDateTime& lastModDate, QString& categories,
    QString& versionText, QString& errorText) {
  return CallService("KVO_GetFullClassEx", {In(sessionId), In(classKey), In(reserved), Out(unused), Out(name),
                     Out(displayName), Out(description), Out(securityGroup), Out(primaryKeyColumn), Out(helpContext),
                     Out(thisParam), Out(typeFact), Out(lastUpdateFact), Out(obsoleteDateFact),
                     Out(securityGroupFact), Out(assocAFact), Out(assocBFact), Out(nameFact), Out(displayNameFact),
                     Out(descriptionFact), Out(statusFact), Out(usageFlags), Out(lastUpdate), Out(obsoleteDate),
                     Out(documentation), Out(coreKeyLimit), Out(defaultSearch), Out(tableName), Out(remoteTableName),
                     Out(objectKeyColumn), Out(classIdColumn), Out(classId), Out(entityName), Out(startDateFact),
                     Out(endDateFact), Out(commitSequence), Out(expiryDuration), Out(lastModUserFact),
                     Out(lastModDateFact), Out(categoriesFact), Out(versionFact), Out(lastModUser), Out(lastModDate),
                     Out(categories), Out(versionText), Out(errorText)});
}

int KVO_GetFullClassEx2(int32_t sessionId, int16_t classKey, const QString& reserved, int32_t& unused, QString& name,
    QString& displayName, QString& description, int32_t& securityGroup, QString& primaryKeyColumn,
    int32_t& helpContext, int32_t& thisParam, int32_t& typeFact, int32_t& lastUpdateFact, int32_t& obsoleteDateFact,
    int32_t& securityGroupFact, int32_t& assocAFact, int32_t& assocBFact, int32_t& nameFact,
    int32_t& displayNameFact, int32_t& descriptionFact, int32_t& statusFact, int32_t& usageFlags,
    TDateTime& lastUpdate, TDateTime& obsoleteDate, QString& documentation, int32_t& coreKeyLimit,
    int32_t& defaultSearch, QString& tableName, QString& remoteTableName, QString& objectKeyColumn,
    QString& classIdColumn, QString& classId, QString& entityName, int32_t& startDateFact, int32_t& endDateFact,
    int32_t& commitSequence, double& expiryDuration, int32_t& lastModUserFact, int32_t& lastModDateFact,
    int32_t& categoriesFact, int32_t& versionFact, int32_t& lastModUser, TDateTime& lastModDate, QString& categories,
    QString& versionText, QString& remoteAllocFunction, QString& errorText) {
  return CallService("KVO_GetFullClassEx2", {In(sessionId), In(classKey), In(reserved), Out(unused), Out(name),
                     Out(displayName), Out(description), Out(securityGroup), Out(primaryKeyColumn), Out(helpContext),
                     Out(thisParam), Out(typeFact), Out(lastUpdateFact), Out(obsoleteDateFact),
                     Out(securityGroupFact), Out(assocAFact), Out(assocBFact), Out(nameFact), Out(displayNameFact),
                     Out(descriptionFact), Out(statusFact), Out(usageFlags), Out(lastUpdate), Out(obsoleteDate),
                     Out(documentation), Out(coreKeyLimit), Out(defaultSearch), Out(tableName), Out(remoteTableName),
                     Out(objectKeyColumn), Out(classIdColumn), Out(classId), Out(entityName), Out(startDateFact),
                     Out(endDateFact), Out(commitSequence), Out(expiryDuration), Out(lastModUserFact),
                     Out(lastModDateFact), Out(categoriesFact), Out(versionFact), Out(lastModUser), Out(lastModDate),
                     Out(categories), Out(versionText), Out(remoteAllocFunction), Out(errorText)});
}

int KVO_GetFullFact(int32_t sessionId, int32_t factKey, int16_t classKey, int32_t& count, stubs::IntsOut factKeys,
    stubs::TextsOut names, stubs::TextsOut displayNames, stubs::TextsOut descriptions, stubs::IntsOut typeCodes,
    stubs::IntsOut initialStates, stubs::IntsOut derivations, stubs::TextsOut derivationExprs,
    stubs::TextsOut filterExprs, stubs::IntsOut ceilings, stubs::IntsOut lengths, stubs::IntsOut securityGroups,
    stubs::IntsOut icons, stubs::IntsOut refClasses, stubs::IntsOut refFacts, stubs::IntsOut lookupFacts,
    stubs::IntsOut filterSearches, stubs::IntsOut owningClasses, stubs::IntsOut usageFlags, stubs::IntsOut column20016,
    stubs::TextsOut storageTables, stubs::TextsOut rowKeyColumns, stubs::IntsOut storageRows,
    stubs::TextsOut storageColumns, stubs::IntsOut structureNos, stubs::IntsOut externalAccess,
    stubs::IntsOut externalUpdate, stubs::RealsOut expiryDurations, stubs::IntsOut evalTimings,
    stubs::IntsOut attributeFlags, stubs::TextsOut displayFormats, stubs::TextsOut editMasks,
    stubs::RealsOut lastUpdates, stubs::RealsOut obsoleteDates, QString& text20031, stubs::IntsOut storageTypes,
    QString& errorText) {
  return CallService("KVO_GetFullFact", {In(sessionId), In(factKey), In(classKey), Out(count), Out(factKeys),
                     Out(names), Out(displayNames), Out(descriptions), Out(typeCodes), Out(initialStates),
                     Out(derivations), Out(derivationExprs), Out(filterExprs), Out(ceilings), Out(lengths),
                     Out(securityGroups), Out(icons), Out(refClasses), Out(refFacts), Out(lookupFacts),
                     Out(filterSearches), Out(owningClasses), Out(usageFlags), Out(column20016), Out(storageTables),
                     Out(rowKeyColumns), Out(storageRows), Out(storageColumns), Out(structureNos),
                     Out(externalAccess), Out(externalUpdate), Out(expiryDurations), Out(evalTimings),
                     Out(attributeFlags), Out(displayFormats), Out(editMasks), Out(lastUpdates), Out(obsoleteDates),
                     Out(text20031), Out(storageTypes), Out(errorText)});
}

int KVO_GetFullFctEx2(int32_t sessionId, int32_t factKey, int16_t classKey, const QString& reserved1,
    const QString& reserved2, int16_t& unused, int32_t& count, stubs::IntsOut factKeys, stubs::TextsOut names,
    stubs::TextsOut displayNames, stubs::TextsOut descriptions, stubs::IntsOut typeCodes, stubs::IntsOut initialStates,
    stubs::IntsOut derivations, stubs::TextsOut derivationExprs, stubs::TextsOut filterExprs, stubs::IntsOut ceilings,
    stubs::IntsOut lengths, stubs::IntsOut securityGroups, stubs::IntsOut icons, stubs::IntsOut refClasses,
    stubs::IntsOut refFacts, stubs::IntsOut lookupFacts, stubs::IntsOut filterSearches, stubs::IntsOut owningClasses,
    stubs::IntsOut usageFlags, stubs::IntsOut column20016, stubs::TextsOut storageTables, stubs::TextsOut rowKeyColumns,
    stubs::IntsOut storageRows, stubs::TextsOut storageColumns, stubs::IntsOut structureNos,
    stubs::IntsOut externalAccess, stubs::IntsOut externalUpdate, stubs::RealsOut expiryDurations,
    stubs::IntsOut evalTimings, stubs::IntsOut attributeFlags, stubs::TextsOut displayFormats,
    stubs::TextsOut editMasks, stubs::RealsOut lastUpdates, stubs::RealsOut obsoleteDates, QString& text20031,
    stubs::IntsOut storageTypes, stubs::IntsOut parentFacts, stubs::IntsOut lastModUsers, stubs::RealsOut lastModDates,
    stubs::TextsOut categories, stubs::TextsOut versionTexts, QString& errorText) {
  return CallService("KVO_GetFullFctEx2", {In(sessionId), In(factKey), In(classKey), In(reserved1), In(reserved2),
                     Out(unused), Out(count), Out(factKeys), Out(names), Out(displayNames), Out(descriptions),
                     Out(typeCodes), Out(initialStates), Out(derivations), Out(derivationExprs), Out(filterExprs),
                     Out(ceilings), Out(lengths), Out(securityGroups), Out(icons), Out(refClasses), Out(refFacts),
                     Out(lookupFacts), Out(filterSearches), Out(owningClasses), Out(usageFlags), Out(column20016),
                     Out(storageTables), Out(rowKeyColumns), Out(storageRows), Out(storageColumns),
                     Out(structureNos), Out(externalAccess), Out(externalUpdate), Out(expiryDurations),
                     Out(evalTimings), Out(attributeFlags), Out(displayFormats), Out(editMasks), Out(lastUpdates),
                     Out(obsoleteDates), Out(text20031), Out(storageTypes), Out(parentFacts), Out(lastModUsers),
                     Out(lastModDates), Out(categories), Out(versionTexts), Out(errorText)});
}

int KVO_GetFullFctEx3(int32_t sessionId, int32_t factKey, int16_t classKey, const QString& reserved1,
    const QString& reserved2, int16_t& unused, int32_t& count, stubs::IntsOut factKeys, stubs::TextsOut names,
    stubs::TextsOut displayNames, stubs::TextsOut descriptions, stubs::IntsOut typeCodes, stubs::IntsOut initialStates,
    stubs::IntsOut derivations, stubs::IntsOut asyncCalcs, stubs::TextsOut derivationExprs, stubs::TextsOut filterExprs,
    stubs::IntsOut ceilings, stubs::IntsOut lengths, stubs::IntsOut securityGroups, stubs::IntsOut icons,
    stubs::IntsOut refClasses, stubs::IntsOut refFacts, stubs::IntsOut lookupFacts, stubs::IntsOut filterSearches,
    stubs::IntsOut owningClasses, stubs::IntsOut usageFlags, stubs::IntsOut column20016, stubs::TextsOut storageTables,
    stubs::TextsOut rowKeyColumns, stubs::IntsOut storageRows, stubs::TextsOut storageColumns,
    stubs::IntsOut structureNos, stubs::IntsOut externalAccess, stubs::IntsOut externalUpdate,
    stubs::RealsOut expiryDurations, stubs::IntsOut evalTimings, stubs::IntsOut attributeFlags,
    stubs::TextsOut displayFormats, stubs::TextsOut editMasks, stubs::RealsOut lastUpdates,
    stubs::RealsOut obsoleteDates, QString& text20031, stubs::IntsOut storageTypes, stubs::IntsOut parentFacts,
    stubs::IntsOut lastModUsers, stubs::RealsOut lastModDates, stubs::TextsOut categories, stubs::TextsOut versionTexts,
    QString& errorText) {
  return CallService("KVO_GetFullFctEx3", {In(sessionId), In(factKey), In(classKey), In(reserved1), In(reserved2),
                     Out(unused), Out(count), Out(factKeys), Out(names), Out(displayNames), Out(descriptions),
                     Out(typeCodes), Out(initialStates), Out(derivations), Out(asyncCalcs), Out(derivationExprs),
                     Out(filterExprs), Out(ceilings), Out(lengths), Out(securityGroups), Out(icons), Out(refClasses),
                     Out(refFacts), Out(lookupFacts), Out(filterSearches), Out(owningClasses), Out(usageFlags),
                     Out(column20016), Out(storageTables), Out(rowKeyColumns), Out(storageRows), Out(storageColumns),
                     Out(structureNos), Out(externalAccess), Out(externalUpdate), Out(expiryDurations),
                     Out(evalTimings), Out(attributeFlags), Out(displayFormats), Out(editMasks), Out(lastUpdates),
                     Out(obsoleteDates), Out(text20031), Out(storageTypes), Out(parentFacts), Out(lastModUsers),
                     Out(lastModDates), Out(categories), Out(versionTexts), Out(errorText)});
}

int KVO_GetFullFctEx4(int32_t sessionId, int32_t factKey, int16_t classKey, const QString& reserved1,
    const QString& reserved2, int16_t& unused, int32_t& count, stubs::IntsOut factKeys, stubs::TextsOut names,
    stubs::TextsOut displayNames, stubs::TextsOut descriptions, stubs::IntsOut typeCodes, stubs::IntsOut initialStates,
    stubs::IntsOut derivations, stubs::IntsOut asyncCalcs, stubs::TextsOut derivationExprs, stubs::TextsOut filterExprs,
    stubs::IntsOut ceilings, stubs::IntsOut lengths, stubs::IntsOut securityGroups, stubs::IntsOut icons,
    stubs::IntsOut refClasses, stubs::IntsOut refFacts, stubs::IntsOut lookupFacts, stubs::IntsOut filterSearches,
    stubs::IntsOut owningClasses, stubs::IntsOut objectTypes, stubs::IntsOut usageFlags, stubs::IntsOut column20016,
    stubs::TextsOut storageTables, stubs::TextsOut rowKeyColumns, stubs::IntsOut storageRows,
    stubs::TextsOut storageColumns, stubs::IntsOut structureNos, stubs::IntsOut externalAccess,
    stubs::IntsOut externalUpdate, stubs::RealsOut expiryDurations, stubs::IntsOut evalTimings,
    stubs::IntsOut attributeFlags, stubs::TextsOut displayFormats, stubs::TextsOut editMasks,
    stubs::RealsOut lastUpdates, stubs::RealsOut obsoleteDates, QString& text20031, stubs::IntsOut storageTypes,
    stubs::IntsOut parentFacts, stubs::IntsOut lastModUsers, stubs::RealsOut lastModDates, stubs::TextsOut categories,
    stubs::TextsOut versionTexts, QString& errorText) {
  return CallService("KVO_GetFullFctEx4", {In(sessionId), In(factKey), In(classKey), In(reserved1), In(reserved2),
                     Out(unused), Out(count), Out(factKeys), Out(names), Out(displayNames), Out(descriptions),
                     Out(typeCodes), Out(initialStates), Out(derivations), Out(asyncCalcs), Out(derivationExprs),
                     Out(filterExprs), Out(ceilings), Out(lengths), Out(securityGroups), Out(icons), Out(refClasses),
                     Out(refFacts), Out(lookupFacts), Out(filterSearches), Out(owningClasses), Out(objectTypes),
                     Out(usageFlags), Out(column20016), Out(storageTables), Out(rowKeyColumns), Out(storageRows),
                     Out(storageColumns), Out(structureNos), Out(externalAccess), Out(externalUpdate),
                     Out(expiryDurations), Out(evalTimings), Out(attributeFlags), Out(displayFormats),
                     Out(editMasks), Out(lastUpdates), Out(obsoleteDates), Out(text20031), Out(storageTypes),
                     Out(parentFacts), Out(lastModUsers), Out(lastModDates), Out(categories), Out(versionTexts),
                     Out(errorText)});
}

int KVO_GetFullFctEx5(int32_t sessionId, int32_t factKey, int16_t classKey, const QString& reserved1,
    const QString& reserved2, int16_t& unused, int32_t& count, stubs::IntsOut factKeys, stubs::TextsOut names,
    stubs::TextsOut displayNames, stubs::TextsOut descriptions, stubs::IntsOut typeCodes, stubs::IntsOut initialStates,
    stubs::IntsOut derivations, stubs::IntsOut asyncCalcs, stubs::TextsOut derivationExprs, stubs::TextsOut filterExprs,
    stubs::IntsOut ceilings, stubs::IntsOut lengths, stubs::IntsOut securityGroups, stubs::IntsOut icons,
    stubs::IntsOut refClasses, stubs::IntsOut refFacts, stubs::IntsOut lookupFacts, stubs::IntsOut filterSearches,
    stubs::IntsOut owningClasses, stubs::IntsOut objectTypes, stubs::IntsOut usageFlags, stubs::IntsOut column20016,
    stubs::TextsOut storageTables, stubs::TextsOut rowKeyColumns, stubs::IntsOut storageRows,
    stubs::TextsOut storageColumns, stubs::IntsOut structureNos, stubs::IntsOut externalAccess,
    stubs::IntsOut externalUpdate, stubs::RealsOut expiryDurations, stubs::IntsOut evalTimings,
    stubs::IntsOut attributeFlags, stubs::TextsOut displayFormats, stubs::TextsOut editMasks,
    stubs::RealsOut lastUpdates, stubs::RealsOut obsoleteDates, QString& text20031, stubs::IntsOut storageTypes,
    stubs::IntsOut parentFacts, stubs::IntsOut lastModUsers, stubs::RealsOut lastModDates, stubs::TextsOut categories,
    stubs::TextsOut versionTexts, stubs::IntsOut maskingTypes, QString& errorText) {
  return CallService("KVO_GetFullFctEx5", {In(sessionId), In(factKey), In(classKey), In(reserved1), In(reserved2),
                     Out(unused), Out(count), Out(factKeys), Out(names), Out(displayNames), Out(descriptions),
                     Out(typeCodes), Out(initialStates), Out(derivations), Out(asyncCalcs), Out(derivationExprs),
                     Out(filterExprs), Out(ceilings), Out(lengths), Out(securityGroups), Out(icons), Out(refClasses),
                     Out(refFacts), Out(lookupFacts), Out(filterSearches), Out(owningClasses), Out(objectTypes),
                     Out(usageFlags), Out(column20016), Out(storageTables), Out(rowKeyColumns), Out(storageRows),
                     Out(storageColumns), Out(structureNos), Out(externalAccess), Out(externalUpdate),
                     Out(expiryDurations), Out(evalTimings), Out(attributeFlags), Out(displayFormats),
                     Out(editMasks), Out(lastUpdates), Out(obsoleteDates), Out(text20031), Out(storageTypes),
                     Out(parentFacts), Out(lastModUsers), Out(lastModDates), Out(categories), Out(versionTexts),
                     Out(maskingTypes), Out(errorText)});
}

int KVO_GetLastUpdate(int32_t sessionId, int16_t classKey, int32_t objectKey, TDateTime& objectLastUpdate,
    TDateTime& classLastUpdate, QString& errorText) {
  return CallService("KVO_GetLastUpdate", {In(sessionId), In(classKey), In(objectKey), Out(objectLastUpdate),
                     Out(classLastUpdate), Out(errorText)});
}

int KVO_LockObjEx(int16_t classKey, int32_t parentKey, int32_t actionKey, TDateTime& objectLastUpdate,
    TDateTime& classLastUpdate, int32_t& lockedKey, int32_t& out7, int32_t& out8, int32_t& out9, int32_t& out10,
    QString& errorText) {
  return CallService("KVO_LockObjEx", {In(classKey), In(parentKey), In(actionKey), Out(objectLastUpdate),
                     Out(classLastUpdate), Out(lockedKey), Out(out7), Out(out8), Out(out9), Out(out10),
                     Out(errorText)});
}

int KVO_LockObject(int32_t operatorId, int16_t classKey, int32_t objectKey, TDateTime& objectLastUpdate,
    TDateTime& classLastUpdate, int32_t& lockedKey, int32_t& out7, int32_t& out8, int32_t& out9,
    QString& errorText) {
  return CallService("KVO_LockObject", {In(operatorId), In(classKey), In(objectKey), Out(objectLastUpdate),
                     Out(classLastUpdate), Out(lockedKey), Out(out7), Out(out8), Out(out9), Out(errorText)});
}

int KVO_ReleaseAdminTrans(int32_t sessionId, int32_t overrideWarnings, QString& errorText) {
  return CallService("KVO_ReleaseAdminTrans", {In(sessionId), In(overrideWarnings), Out(errorText)});
}

int KVO_ReleaseObject(int32_t sessionId, int16_t classKey, int32_t objectKey, int32_t releaseAll,
    QString& errorText) {
  return CallService("KVO_ReleaseObject", {In(sessionId), In(classKey), In(objectKey), In(releaseAll),
                     Out(errorText)});
}

int KVO_StartAdminTrans(int32_t sessionId, double& transactionId, QString& errorText) {
  return CallService("KVO_StartAdminTrans", {In(sessionId), Out(transactionId), Out(errorText)});
}
