#pragma once
// Stubs of the storage and fact-based services.
#include <QString>
#include <QVariant>
#include <cstdint>

#include "platform/rtl/DateTime.h"

int KVO_DefineFBEx(int32_t sessionId, int32_t objectCount, const QVariant& classKeys, const QVariant& objectKeys,
                   const QVariant& obsoleteFlags, int32_t rowCount, const QVariant& rowCounts,
                   const QVariant& factKeys, const QVariant& nullFlags, const QVariant& intValues,
                   const QVariant& textValues, const QVariant& decValues, TDateTime effectiveDate, QString& errorText);
int KVO_DefineFactBased(int32_t sessionId, int32_t objectCount, const QVariant& classKeys, const QVariant& objectKeys,
                        const QVariant& obsoleteFlags, int32_t rowCount, const QVariant& rowCounts,
                        const QVariant& factKeys, const QVariant& nullFlags, const QVariant& intValues,
                        const QVariant& textValues, const QVariant& decValues, QString& errorText);
int KVO_GetAttributeTypes(int32_t sessionId, int16_t classKey, const QString& storageColumn, int32_t& count,
                          QVariant& codes, QVariant& names, QString& errorText);
int KVO_GetColumnNames(int32_t sessionId, const QString& tableName, int32_t& count, QVariant& columnNames,
                       QVariant& indexed, QVariant& dataTypes, QVariant& sizes, QString& errorText);
int KVO_GetColumnValues(int32_t sessionId, const QString& tableName, const QString& valueColumn,
                        const QString& textColumn, const QString& filterColumn, const QString& filterValue,
                        int32_t& count, QVariant& values, QVariant& texts, QString& errorText);
int KVO_GetFactBased(int32_t sessionId, int32_t mode, int16_t classKey, int32_t objectKey, int32_t zero,
                     int32_t subsetFact, int16_t inFactCount, const QVariant& inFactKeys, TDateTime effectiveDate,
                     int32_t& objectCount, int32_t& value11, QVariant& objClassKeys, QVariant& objKeys,
                     QVariant& objRowCounts, QVariant& objLastUpdates, QVariant& factKeys, QVariant& intValues,
                     QVariant& textValues, QVariant& decValues, QVariant& nullFlags, QString& errorText);
int KVO_GetTableNames(int32_t sessionId, int32_t local, int32_t& count, QVariant& tableNames, QString& errorText);
