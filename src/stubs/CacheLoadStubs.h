#pragma once
// Stubs of the cache part-load services.
#include <QString>
#include <QVariant>
#include <cstdint>

#include "platform/rtl/DateTime.h"

int KJB_GetPartCalendar(int32_t sessionId, int32_t calendarKey, QString& name, QString& definition, QString& errorText);
int KJB_GetPartClassEx(int32_t sessionId, int16_t classKey, QString& name, QString& displayName, int32_t& usageFlags,
                       int32_t& nameFact, int32_t& displayNameFact, int32_t& value8, int32_t& securityGroup,
                       int32_t& securityGroupFact, int32_t& value11, int32_t& value12, int32_t& obsoleteFact,
                       int32_t& thisParam, int32_t& value15, int32_t& value16, QString& errorText);
int KJB_GetPartConfig(int32_t sessionId, int32_t configKey, QString& name, QString& text, int32_t& itemCount,
                      QVariant& itemTypes, QVariant& itemTexts, QString& errorText);
int KJB_GetPartFact(int32_t sessionId, int32_t factKey, QString& name, QString& name2, int32_t& typeCode,
                    int32_t& kindCode, int32_t& flag, int32_t& value8, int32_t& value9, int32_t& value10,
                    int16_t& refClassKey, int32_t& value12, int32_t& refFactKey, int32_t& value14, int16_t& classKey,
                    int32_t& value16, int32_t& value17, QString& text18, QString& text19, int32_t& byte20,
                    QString& errorText);
int KJB_GetPartParameter(int32_t sessionId, int32_t paramKey, QString& name, QString& text4, QString& text5,
                         int16_t& flag, int32_t& parmType, int32_t& derivMethod, QString& errorText);
int KJB_GetPartParameterEx(int16_t keyCount, const QVariant& paramKeys, int16_t& count, QVariant& keys,
                           QVariant& names, QVariant& texts6, QVariant& texts7, QVariant& flags, QVariant& parmTypes,
                           QVariant& derivMethods, QString& errorText);
int KJB_GetPartSearch(int32_t sessionId, int32_t searchKey, QString& name, QString& text, int32_t& value5,
                      int16_t& value6, int32_t& flag, int32_t& value8, int32_t& value9, double& real,
                      int32_t& paramCount, QVariant& paramKeys, QString& errorText);
int KJB_GetPartSearchEx(int16_t keyCount, const QVariant& searchKeys, int32_t& count, QVariant& keys, QVariant& names,
                        QVariant& texts, QVariant& values7, QVariant& values8, QVariant& flags, QVariant& values10,
                        QVariant& values11, QVariant& reals, int32_t& paramTotal, QVariant& paramCounts,
                        QVariant& paramKeys, QString& errorText);
int KJB_GetPartTemplate(int32_t sessionId, int32_t templateKey, QString& name, QString& text4, int32_t& value,
                        QString& text6, int32_t& actionCount, QVariant& actions, int32_t& mergeFieldCount,
                        QVariant& mergeFields, QString& errorText);
int KJB_GetPtClass2(int16_t keyCount, const QVariant& classKeys, int16_t& count, QVariant& keys, QVariant& names,
                    QVariant& displayNames, QVariant& usageFlags, QVariant& nameFacts, QVariant& displayNameFacts,
                    QVariant& value10, QVariant& securityGroups, QVariant& securityGroupFacts, QVariant& value13,
                    QVariant& value14, QVariant& obsoleteFacts, QVariant& thisParams, QVariant& value17,
                    QVariant& value18, QVariant& value19, QString& errorText);
int KJB_GetPtFact2(int16_t keyCount, const QVariant& factKeys, int16_t& count, QVariant& keys, QVariant& names,
                   QVariant& names2, QVariant& typeCodes, QVariant& kinds, QVariant& flags9, QVariant& values10,
                   QVariant& values11, QVariant& values12, QVariant& refClassKeys, QVariant& values14,
                   QVariant& refFactKeys, QVariant& values16, QVariant& classKeys, QVariant& values18,
                   QVariant& values19, QVariant& texts20, QVariant& texts21, QVariant& bytes22, QVariant& values23,
                   QVariant& values24, QString& errorText);
int KJB_ValidateCache(int32_t sessionId, TDateTime since, int32_t& value3, int32_t& entryCount, QVariant& groupEnds,
                      QVariant& groupValues, QVariant& entryKeys, TDateTime& validationTime, QString& errorText,
                      int32_t& value10);
