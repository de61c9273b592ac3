#pragma once
// Stubs of the object data services.
#include <QString>
#include <QVariant>
#include <cstdint>

#include "platform/rtl/DateTime.h"

int KNX_BuildDB_EX(int32_t sessionId, int32_t buildKind, int16_t classKey, int32_t factKey, int32_t zero1,
                   int32_t zero2, QString& errorText);
int KNX_FactUpdate(int32_t sessionId, int16_t classKey, int32_t objectKey, int32_t factKey, int32_t overrideFlag,
                   int32_t nullValue, int32_t intValue, const QString& textValue, double decValue, int32_t nextFact,
                   TDateTime effectiveDate, int32_t& objectCount, QVariant& objClassKeys, QVariant& objKeys,
                   QVariant& objFactCounts, QVariant& objStamps, QVariant& objInUpdate, int32_t& factCount,
                   QVariant& factKeys, QVariant& valueStates, QVariant& intValues, QVariant& textValues,
                   QVariant& decValues, QString& errorText);
int KNX_FactValidate(int32_t sessionId, int16_t classKey, int32_t objectKey, int32_t factKey, int32_t overrideFlag,
                     int32_t nullValue, int32_t intValue, const QString& textValue, double decValue, int32_t nextFact,
                     TDateTime effectiveDate, int32_t& objectCount, QVariant& objClassKeys, QVariant& objKeys,
                     QVariant& objFactCounts, QVariant& objStamps, QVariant& objInUpdate, int32_t& factCount,
                     QVariant& factKeys, QVariant& valueStates, QVariant& intValues, QVariant& textValues,
                     QVariant& decValues, QString& errorText);
int KNX_GetDateRangedObj(int32_t sessionId, int16_t classKey, int32_t objectKey, int16_t inFactCount,
                         const QVariant& inFactKeys, int32_t& objectCount, int32_t& factCount, QVariant& objClassKeys,
                         QVariant& objKeys, QVariant& objFactCounts, QVariant& objStamps, QVariant& factKeys,
                         QVariant& intValues, QVariant& textValues, QVariant& decValues, QVariant& valueStates,
                         QString& errorText);
int KNX_GetStructVal(int32_t sessionId, int32_t menuId, const QString& aliasStub, int32_t& entryCount,
                     QVariant& subMenuIds, QVariant& valueKeys, QVariant& captions, QString& errorText);
int KNX_ObjCreateMulti(int32_t sessionId, const QVariant& newClassKeys, int16_t newObjectCount, int16_t rootClassKey,
                       int32_t rootObjKey, int32_t overrideFlag, int16_t valueCount, const QVariant& newFactCounts,
                       const QVariant& newFactKeys, const QVariant& newIntValues, const QVariant& newTextValues,
                       const QVariant& newDecValues, TDateTime effectiveDate, int32_t& objectCount,
                       int32_t& factCount, QVariant& objClassKeys, QVariant& objKeys, QVariant& objFactCounts,
                       QVariant& objStamps, QVariant& objInUpdate, QVariant& factKeys, QVariant& intValues,
                       QVariant& textValues, QVariant& decValues, QVariant& valueStates, QString& errorText);
int KNX_ObjGetData2(int32_t sessionId, int32_t retrievalType, int32_t switchOn, int16_t classKey,
                    int32_t inObjectCount, const QVariant& objectKeys, int16_t rootClassKey, int32_t rootObjKey,
                    int32_t searchHandle, int32_t binarySearchFact, int16_t inFactCount, const QVariant& inFactKeys,
                    TDateTime effectiveDate, int32_t& objectCount, int32_t& factCount, int32_t& baseCount,
                    QVariant& objClassKeys, QVariant& objKeys, QVariant& objFactCounts, QVariant& objStamps,
                    QVariant& objInUpdate, QVariant& factKeys, QVariant& intValues, QVariant& textValues,
                    QVariant& decValues, QVariant& valueStates, QString& errorText);
int KNX_ObjGetRefSubset(int16_t zeroClassKey, int32_t zeroKey, int16_t refClassKey, int32_t masterCount,
                        const QVariant& masterKeys, int32_t subsetFactKey, TDateTime effectiveDate,
                        int32_t& mastersReturned, QVariant& masterObjKeys, QVariant& masterRefCounts,
                        int32_t& refTotal, QVariant& refKeys, QString& errorText);
int KNX_ObjRemove(int32_t sessionId, int16_t classKey, int32_t objectKey, int16_t rootClassKey, int32_t rootObjKey,
                  int32_t overrideFlag, double timeStamp, TDateTime effectiveDate, int32_t& objectCount,
                  int32_t& factCount, QVariant& objClassKeys, QVariant& objKeys, QVariant& objFactCounts,
                  QVariant& objStamps, QVariant& objInUpdate, QVariant& factKeys, QVariant& intValues,
                  QVariant& textValues, QVariant& decValues, QVariant& valueStates, QVariant& objFlags,
                  QString& errorText);
int KNX_ObjTerminate(int32_t sessionId, int32_t commit, int16_t classKey, int32_t objectKey, int32_t overrideFlag,
                     TDateTime effectiveDate, int32_t& objectCount, int32_t& factCount, QVariant& objClassKeys,
                     QVariant& objKeys, QVariant& objFactCounts, QVariant& objStamps, QVariant& factKeys,
                     QVariant& intValues, QVariant& textValues, QVariant& decValues, QVariant& valueStates,
                     QString& errorText);
int KNX_ObjUpdateMulti(int32_t sessionId, const QVariant& classKeys, int16_t count, const QVariant& objectKeys,
                       int16_t rootClassKey, int32_t rootObjKey, TDateTime effectiveDate, int32_t& objectCount,
                       int32_t& factCount, QVariant& objClassKeys, QVariant& objKeys, QVariant& objFactCounts,
                       QVariant& objStamps, QVariant& objInUpdate, QVariant& factKeys, QVariant& intValues,
                       QVariant& textValues, QVariant& decValues, QVariant& valueStates, QString& errorText);
int KNX_PDListExpression(int32_t sessionId, int32_t searchKey, int16_t criteriaCount, const QVariant& criteriaParams,
                         const QVariant& criteriaValues, TDateTime effectiveDate, int32_t& listValue,
                         int32_t& entryCount, QVariant& entryKeys, QVariant& entryDescs, QString& errorText);
