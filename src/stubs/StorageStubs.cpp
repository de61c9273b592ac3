#include "src/stubs/StorageStubs.h"

#include "src/stubs/StubCall.h"

using stubs::CallService;
using stubs::In;
using stubs::Out;

int KVO_DefineFBEx(int32_t sessionId, int32_t objectCount, const QVariant& classKeys, const QVariant& objectKeys,
                   const QVariant& obsoleteFlags, int32_t rowCount, const QVariant& rowCounts,
                   const QVariant& factKeys, const QVariant& nullFlags, const QVariant& intValues,
                   const QVariant& textValues, const QVariant& decValues, TDateTime effectiveDate, QString& errorText) {
  return CallService("KVO_DefineFBEx", {In(sessionId), In(objectCount), In(classKeys), In(objectKeys),
                                        In(obsoleteFlags), In(rowCount), In(rowCounts), In(factKeys), In(nullFlags),
                                        In(intValues), In(textValues), In(decValues), In(effectiveDate),
                                        Out(errorText)});
}

int KVO_DefineFactBased(int32_t sessionId, int32_t objectCount, const QVariant& classKeys, const QVariant& objectKeys,
                        const QVariant& obsoleteFlags, int32_t rowCount, const QVariant& rowCounts,
                        const QVariant& factKeys, const QVariant& nullFlags, const QVariant& intValues,
                        const QVariant& textValues, const QVariant& decValues, QString& errorText) {
  return CallService("KVO_DefineFactBased", {In(sessionId), In(objectCount), In(classKeys), In(objectKeys),
                                             In(obsoleteFlags), In(rowCount), In(rowCounts), In(factKeys),
                                             In(nullFlags), In(intValues), In(textValues), In(decValues),
                                             Out(errorText)});
}

int KVO_GetAttributeTypes(int32_t sessionId, int16_t classKey, const QString& storageColumn, int32_t& count,
                          QVariant& codes, QVariant& names, QString& errorText) {
  return CallService("KVO_GetAttributeTypes", {In(sessionId), In(classKey), In(storageColumn), Out(count), Out(codes),
                                               Out(names), Out(errorText)});
}

int KVO_GetColumnNames(int32_t sessionId, const QString& tableName, int32_t& count, QVariant& columnNames,
                       QVariant& indexed, QVariant& dataTypes, QVariant& sizes, QString& errorText) {
  return CallService("KVO_GetColumnNames", {In(sessionId), In(tableName), Out(count), Out(columnNames), Out(indexed),
                                            Out(dataTypes), Out(sizes), Out(errorText)});
}

int KVO_GetColumnValues(int32_t sessionId, const QString& tableName, const QString& valueColumn,
                        const QString& textColumn, const QString& filterColumn, const QString& filterValue,
                        int32_t& count, QVariant& values, QVariant& texts, QString& errorText) {
  return CallService("KVO_GetColumnValues", {In(sessionId), In(tableName), In(valueColumn), In(textColumn),
                                             In(filterColumn), In(filterValue), Out(count), Out(values), Out(texts),
                                             Out(errorText)});
}

int KVO_GetFactBased(int32_t sessionId, int32_t mode, int16_t classKey, int32_t objectKey, int32_t zero,
                     int32_t subsetFact, int16_t inFactCount, const QVariant& inFactKeys, TDateTime effectiveDate,
                     int32_t& objectCount, int32_t& value11, QVariant& objClassKeys, QVariant& objKeys,
                     QVariant& objRowCounts, QVariant& objLastUpdates, QVariant& factKeys, QVariant& intValues,
                     QVariant& textValues, QVariant& decValues, QVariant& nullFlags, QString& errorText) {
  return CallService("KVO_GetFactBased", {In(sessionId), In(mode), In(classKey), In(objectKey), In(zero),
                                          In(subsetFact), In(inFactCount), In(inFactKeys), In(effectiveDate),
                                          Out(objectCount), Out(value11), Out(objClassKeys), Out(objKeys),
                                          Out(objRowCounts), Out(objLastUpdates), Out(factKeys), Out(intValues),
                                          Out(textValues), Out(decValues), Out(nullFlags), Out(errorText)});
}

int KVO_GetTableNames(int32_t sessionId, int32_t local, int32_t& count, QVariant& tableNames, QString& errorText) {
  return CallService("KVO_GetTableNames", {In(sessionId), In(local), Out(count), Out(tableNames), Out(errorText)});
}
