#include "src/stubs/ObjectDataStubs.h"

#include "src/stubs/StubCall.h"

using stubs::CallService;
using stubs::In;
using stubs::Out;

int KNX_BuildDB_EX(int32_t sessionId, int32_t buildKind, int16_t classKey, int32_t factKey, int32_t zero1,
                   int32_t zero2, QString& errorText) {
  return CallService("KNX_BuildDB_EX", {In(sessionId), In(buildKind), In(classKey), In(factKey), In(zero1), In(zero2),
                                        Out(errorText)});
}

int KNX_FactUpdate(int32_t sessionId, int16_t classKey, int32_t objectKey, int32_t factKey, int32_t overrideFlag,
                   int32_t nullValue, int32_t intValue, const QString& textValue, double decValue, int32_t nextFact,
                   TDateTime effectiveDate, int32_t& objectCount, QVariant& objClassKeys, QVariant& objKeys,
                   QVariant& objFactCounts, QVariant& objStamps, QVariant& objInUpdate, int32_t& factCount,
                   QVariant& factKeys, QVariant& valueStates, QVariant& intValues, QVariant& textValues,
                   QVariant& decValues, QString& errorText) {
  return CallService("KNX_FactUpdate", {In(sessionId), In(classKey), In(objectKey), In(factKey), In(overrideFlag),
                                        In(nullValue), In(intValue), In(textValue), In(decValue), In(nextFact),
                                        In(effectiveDate), Out(objectCount), Out(objClassKeys), Out(objKeys),
                                        Out(objFactCounts), Out(objStamps), Out(objInUpdate), Out(factCount),
                                        Out(factKeys), Out(valueStates), Out(intValues), Out(textValues),
                                        Out(decValues), Out(errorText)});
}

int KNX_FactValidate(int32_t sessionId, int16_t classKey, int32_t objectKey, int32_t factKey, int32_t overrideFlag,
                     int32_t nullValue, int32_t intValue, const QString& textValue, double decValue, int32_t nextFact,
                     TDateTime effectiveDate, int32_t& objectCount, QVariant& objClassKeys, QVariant& objKeys,
                     QVariant& objFactCounts, QVariant& objStamps, QVariant& objInUpdate, int32_t& factCount,
                     QVariant& factKeys, QVariant& valueStates, QVariant& intValues, QVariant& textValues,
                     QVariant& decValues, QString& errorText) {
  return CallService("KNX_FactValidate", {In(sessionId), In(classKey), In(objectKey), In(factKey), In(overrideFlag),
                                          In(nullValue), In(intValue), In(textValue), In(decValue), In(nextFact),
                                          In(effectiveDate), Out(objectCount), Out(objClassKeys), Out(objKeys),
                                          Out(objFactCounts), Out(objStamps), Out(objInUpdate), Out(factCount),
                                          Out(factKeys), Out(valueStates), Out(intValues), Out(textValues),
                                          Out(decValues), Out(errorText)});
}

int KNX_GetDateRangedObj(int32_t sessionId, int16_t classKey, int32_t objectKey, int16_t inFactCount,
                         const QVariant& inFactKeys, int32_t& objectCount, int32_t& factCount, QVariant& objClassKeys,
                         QVariant& objKeys, QVariant& objFactCounts, QVariant& objStamps, QVariant& factKeys,
                         QVariant& intValues, QVariant& textValues, QVariant& decValues, QVariant& valueStates,
                         QString& errorText) {
  return CallService("KNX_GetDateRangedObj", {In(sessionId), In(classKey), In(objectKey), In(inFactCount),
                                              In(inFactKeys), Out(objectCount), Out(factCount), Out(objClassKeys),
                                              Out(objKeys), Out(objFactCounts), Out(objStamps), Out(factKeys),
                                              Out(intValues), Out(textValues), Out(decValues), Out(valueStates),
                                              Out(errorText)});
}

int KNX_GetStructVal(int32_t sessionId, int32_t menuId, const QString& aliasStub, int32_t& entryCount,
                     QVariant& subMenuIds, QVariant& valueKeys, QVariant& captions, QString& errorText) {
  return CallService("KNX_GetStructVal", {In(sessionId), In(menuId), In(aliasStub), Out(entryCount), Out(subMenuIds),
                                          Out(valueKeys), Out(captions), Out(errorText)});
}

int KNX_ObjCreateMulti(int32_t sessionId, const QVariant& newClassKeys, int16_t newObjectCount, int16_t rootClassKey,
                       int32_t rootObjKey, int32_t overrideFlag, int16_t valueCount, const QVariant& newFactCounts,
                       const QVariant& newFactKeys, const QVariant& newIntValues, const QVariant& newTextValues,
                       const QVariant& newDecValues, TDateTime effectiveDate, int32_t& objectCount,
                       int32_t& factCount, QVariant& objClassKeys, QVariant& objKeys, QVariant& objFactCounts,
                       QVariant& objStamps, QVariant& objInUpdate, QVariant& factKeys, QVariant& intValues,
                       QVariant& textValues, QVariant& decValues, QVariant& valueStates, QString& errorText) {
  return CallService("KNX_ObjCreateMulti", {In(sessionId), In(newClassKeys), In(newObjectCount), In(rootClassKey),
                                            In(rootObjKey), In(overrideFlag), In(valueCount), In(newFactCounts),
                                            In(newFactKeys), In(newIntValues), In(newTextValues), In(newDecValues),
                                            In(effectiveDate), Out(objectCount), Out(factCount), Out(objClassKeys),
                                            Out(objKeys), Out(objFactCounts), Out(objStamps), Out(objInUpdate),
                                            Out(factKeys), Out(intValues), Out(textValues), Out(decValues),
                                            Out(valueStates), Out(errorText)});
}

int KNX_ObjGetData2(int32_t sessionId, int32_t retrievalType, int32_t switchOn, int16_t classKey,
                    int32_t inObjectCount, const QVariant& objectKeys, int16_t rootClassKey, int32_t rootObjKey,
                    int32_t searchHandle, int32_t binarySearchFact, int16_t inFactCount, const QVariant& inFactKeys,
                    TDateTime effectiveDate, int32_t& objectCount, int32_t& factCount, int32_t& baseCount,
                    QVariant& objClassKeys, QVariant& objKeys, QVariant& objFactCounts, QVariant& objStamps,
                    QVariant& objInUpdate, QVariant& factKeys, QVariant& intValues, QVariant& textValues,
                    QVariant& decValues, QVariant& valueStates, QString& errorText) {
  return CallService("KNX_ObjGetData2", {In(sessionId), In(retrievalType), In(switchOn), In(classKey),
                                         In(inObjectCount), In(objectKeys), In(rootClassKey), In(rootObjKey),
                                         In(searchHandle), In(binarySearchFact), In(inFactCount), In(inFactKeys),
                                         In(effectiveDate), Out(objectCount), Out(factCount), Out(baseCount),
                                         Out(objClassKeys), Out(objKeys), Out(objFactCounts), Out(objStamps),
                                         Out(objInUpdate), Out(factKeys), Out(intValues), Out(textValues),
                                         Out(decValues), Out(valueStates), Out(errorText)});
}

int KNX_ObjGetRefSubset(int16_t zeroClassKey, int32_t zeroKey, int16_t refClassKey, int32_t masterCount,
                        const QVariant& masterKeys, int32_t subsetFactKey, TDateTime effectiveDate,
                        int32_t& mastersReturned, QVariant& masterObjKeys, QVariant& masterRefCounts,
                        int32_t& refTotal, QVariant& refKeys, QString& errorText) {
  return CallService("KNX_ObjGetRefSubset", {In(zeroClassKey), In(zeroKey), In(refClassKey), In(masterCount),
                                             In(masterKeys), In(subsetFactKey), In(effectiveDate),
                                             Out(mastersReturned), Out(masterObjKeys), Out(masterRefCounts),
                                             Out(refTotal), Out(refKeys), Out(errorText)});
}

int KNX_ObjRemove(int32_t sessionId, int16_t classKey, int32_t objectKey, int16_t rootClassKey, int32_t rootObjKey,
                  int32_t overrideFlag, double timeStamp, TDateTime effectiveDate, int32_t& objectCount,
                  int32_t& factCount, QVariant& objClassKeys, QVariant& objKeys, QVariant& objFactCounts,
                  QVariant& objStamps, QVariant& objInUpdate, QVariant& factKeys, QVariant& intValues,
                  QVariant& textValues, QVariant& decValues, QVariant& valueStates, QVariant& objFlags,
                  QString& errorText) {
  return CallService("KNX_ObjRemove", {In(sessionId), In(classKey), In(objectKey), In(rootClassKey), In(rootObjKey),
                                       In(overrideFlag), In(timeStamp), In(effectiveDate), Out(objectCount),
                                       Out(factCount), Out(objClassKeys), Out(objKeys), Out(objFactCounts),
                                       Out(objStamps), Out(objInUpdate), Out(factKeys), Out(intValues),
                                       Out(textValues), Out(decValues), Out(valueStates), Out(objFlags),
                                       Out(errorText)});
}

int KNX_ObjTerminate(int32_t sessionId, int32_t commit, int16_t classKey, int32_t objectKey, int32_t overrideFlag,
                     TDateTime effectiveDate, int32_t& objectCount, int32_t& factCount, QVariant& objClassKeys,
                     QVariant& objKeys, QVariant& objFactCounts, QVariant& objStamps, QVariant& factKeys,
                     QVariant& intValues, QVariant& textValues, QVariant& decValues, QVariant& valueStates,
                     QString& errorText) {
  return CallService("KNX_ObjTerminate", {In(sessionId), In(commit), In(classKey), In(objectKey), In(overrideFlag),
                                          In(effectiveDate), Out(objectCount), Out(factCount), Out(objClassKeys),
                                          Out(objKeys), Out(objFactCounts), Out(objStamps), Out(factKeys),
                                          Out(intValues), Out(textValues), Out(decValues), Out(valueStates),
                                          Out(errorText)});
}

int KNX_ObjUpdateMulti(int32_t sessionId, const QVariant& classKeys, int16_t count, const QVariant& objectKeys,
                       int16_t rootClassKey, int32_t rootObjKey, TDateTime effectiveDate, int32_t& objectCount,
                       int32_t& factCount, QVariant& objClassKeys, QVariant& objKeys, QVariant& objFactCounts,
                       QVariant& objStamps, QVariant& objInUpdate, QVariant& factKeys, QVariant& intValues,
                       QVariant& textValues, QVariant& decValues, QVariant& valueStates, QString& errorText) {
  return CallService("KNX_ObjUpdateMulti", {In(sessionId), In(classKeys), In(count), In(objectKeys), In(rootClassKey),
                                            In(rootObjKey), In(effectiveDate), Out(objectCount), Out(factCount),
                                            Out(objClassKeys), Out(objKeys), Out(objFactCounts), Out(objStamps),
                                            Out(objInUpdate), Out(factKeys), Out(intValues), Out(textValues),
                                            Out(decValues), Out(valueStates), Out(errorText)});
}

int KNX_PDListExpression(int32_t sessionId, int32_t searchKey, int16_t criteriaCount, const QVariant& criteriaParams,
                         const QVariant& criteriaValues, TDateTime effectiveDate, int32_t& listValue,
                         int32_t& entryCount, QVariant& entryKeys, QVariant& entryDescs, QString& errorText) {
  return CallService("KNX_PDListExpression", {In(sessionId), In(searchKey), In(criteriaCount), In(criteriaParams),
                                              In(criteriaValues), In(effectiveDate), Out(listValue), Out(entryCount),
                                              Out(entryKeys), Out(entryDescs), Out(errorText)});
}
