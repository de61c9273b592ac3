#pragma once
// Stubs of the stored-search, reference-key, import and export services.
#include <QString>
#include <QVariant>
#include <cstdint>

#include "platform/rtl/DateTime.h"

int KPL_ExecSearch(int32_t sessionId, int32_t searchKey, int16_t paramCount, const QVariant& paramKeys,
                   const QVariant& paramValues, TDateTime effectiveDate, int32_t& searchHandle, int32_t& rowCount,
                   int32_t& isAsync, QString& errorText);
int KPL_GetRefKey(int32_t sessionId, int16_t classKey, int32_t lookupFact, const QString& value,
                  TDateTime effectiveDate, int32_t& objectKey, QString& errorText);
int KWZ_Export(int32_t sessionId, int32_t searchHandle, const QString& fileName, int32_t mapKey, int32_t one,
               TDateTime effectiveDate, QString& errorText);
int KWZ_Import(int32_t sessionId, const QString& dataFile, const QString& logFile, int32_t mapKey,
               int32_t ignoreWarnings, int32_t one, int16_t paramCount, const QVariant& paramValues,
               const QVariant& paramTexts, const QVariant& paramValues2, TDateTime effectiveDate, QString& errorText);
