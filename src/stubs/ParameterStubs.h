#pragma once
// Stubs of the parameter services.
#include <QString>
#include <QVariant>
#include <cstdint>

#include "platform/rtl/DateTime.h"

int KVO_DefineParameter(int32_t sessionId, int32_t count, const QVariant& keys, const QVariant& names,
                        const QVariant& displayNames, const QVariant& intAttrs3, const QVariant& factTypes,
                        const QVariant& refClasses, const QVariant& intAttrs6, const QVariant& entryTexts,
                        const QVariant& expressions, const QVariant& paramTypes, const QVariant& textAttrs,
                        const QVariant& obsoleteFlags, QString& errorText);
int KVO_DefineParameterEx(int32_t sessionId, int32_t count, const QVariant& keys, const QVariant& names,
                          const QVariant& displayNames, const QVariant& intAttrs3, const QVariant& factTypes,
                          const QVariant& refClasses, const QVariant& intAttrs6, const QVariant& entryTexts,
                          const QVariant& expressions, const QVariant& paramTypes, const QVariant& textAttrs,
                          const QVariant& obsoleteFlags, const QVariant& lastModUsers, const QVariant& lastModDates,
                          const QVariant& categories, const QVariant& versions, QString& errorText);
int KVO_GetFullParameter(int32_t sessionId, int32_t paramKey, QString& name, QString& displayName, int32_t& intAttr3,
                         int32_t& factType, int32_t& refClass, int32_t& intAttr6, QString& entryText,
                         QString& expression, int32_t& paramType, TDateTime& lastUpdate, TDateTime& obsoleteDate,
                         QString& textAttr, QString& errorText);
int KVO_GetFullParameterEx(int32_t paramKey, const QString& name, int32_t factType, int16_t refClass,
                           int32_t paramType, TDateTime lastUpdate, int32_t byKey, int32_t& count, QVariant& keys,
                           QVariant& names, QVariant& displayNames, QVariant& intAttrs3, QVariant& factTypes,
                           QVariant& refClasses, QVariant& intAttrs6, QVariant& entryTexts, QVariant& expressions,
                           QVariant& paramTypes, QVariant& lastUpdates, QVariant& obsoleteDates, QVariant& textAttrs,
                           QVariant& lastModUsers, QVariant& lastModDates, QVariant& categories, QVariant& versions,
                           QString& errorText);
int KVO_GetParameterNames(int32_t sessionId, int32_t& count, QVariant& keys, QVariant& names, QVariant& displayNames,
                          QVariant& intAttrs, QVariant& obsoleteDates, QString& errorText);
