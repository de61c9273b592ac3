#include "src/stubs/SearchRunStubs.h"

#include "src/stubs/StubCall.h"

using stubs::CallService;
using stubs::In;
using stubs::Out;

int KPL_ExecSearch(int32_t sessionId, int32_t searchKey, int16_t paramCount, const QVariant& paramKeys,
                   const QVariant& paramValues, TDateTime effectiveDate, int32_t& searchHandle, int32_t& rowCount,
                   int32_t& isAsync, QString& errorText) {
  return CallService("KPL_ExecSearch", {In(sessionId), In(searchKey), In(paramCount), In(paramKeys), In(paramValues),
                                        In(effectiveDate), Out(searchHandle), Out(rowCount), Out(isAsync),
                                        Out(errorText)});
}

int KPL_GetRefKey(int32_t sessionId, int16_t classKey, int32_t lookupFact, const QString& value,
                  TDateTime effectiveDate, int32_t& objectKey, QString& errorText) {
  return CallService("KPL_GetRefKey", {In(sessionId), In(classKey), In(lookupFact), In(value), In(effectiveDate),
                                       Out(objectKey), Out(errorText)});
}

int KWZ_Export(int32_t sessionId, int32_t searchHandle, const QString& fileName, int32_t mapKey, int32_t one,
               TDateTime effectiveDate, QString& errorText) {
  return CallService("KWZ_Export", {In(sessionId), In(searchHandle), In(fileName), In(mapKey), In(one),
                                    In(effectiveDate), Out(errorText)});
}

int KWZ_Import(int32_t sessionId, const QString& dataFile, const QString& logFile, int32_t mapKey,
               int32_t ignoreWarnings, int32_t one, int16_t paramCount, const QVariant& paramValues,
               const QVariant& paramTexts, const QVariant& paramValues2, TDateTime effectiveDate, QString& errorText) {
  return CallService("KWZ_Import", {In(sessionId), In(dataFile), In(logFile), In(mapKey), In(ignoreWarnings), In(one),
                                    In(paramCount), In(paramValues), In(paramTexts), In(paramValues2),
                                    In(effectiveDate), Out(errorText)});
}
