#pragma once
// Stubs of the import/export map services.
#include <QString>
#include <QVariant>
#include <cstdint>

#include "platform/rtl/DateTime.h"

int KVO_DefineMap(int32_t sessionId, int32_t mapCount, const QVariant& keys, const QVariant& names,
                  const QVariant& displayNames, const QVariant& classKeys, const QVariant& headers,
                  const QVariant& formats, const QVariant& keyFields, const QVariant& intAttrs,
                  const QVariant& descriptions, const QVariant& textAttrs, const QVariant& obsoleteFlags,
                  const QVariant& fieldCounts, int32_t fieldTotal, const QVariant& fieldNumbers,
                  const QVariant& widths, const QVariant& headerTexts, const QVariant& factKeys,
                  const QVariant& refFactKeys, QString& errorText);
int KVO_DefineMapEx(int32_t sessionId, int32_t mapCount, const QVariant& keys, const QVariant& names,
                    const QVariant& displayNames, const QVariant& classKeys, const QVariant& headers,
                    const QVariant& formats, const QVariant& keyFields, const QVariant& intAttrs,
                    const QVariant& descriptions, const QVariant& textAttrs, const QVariant& obsoleteFlags,
                    const QVariant& fieldCounts, int32_t fieldTotal, const QVariant& fieldNumbers,
                    const QVariant& widths, const QVariant& headerTexts, const QVariant& factKeys,
                    const QVariant& refFactKeys, const QVariant& lastModUsers, const QVariant& lastModDates,
                    const QVariant& categories, const QVariant& versions, QString& errorText);
int KVO_GetFullMap(int32_t sessionId, int32_t mapKey, QString& name, QString& displayName, int32_t& classKey,
                   int32_t& header, int32_t& format, int32_t& keyField, int32_t& intAttr, QString& description,
                   TDateTime& lastUpdate, TDateTime& obsoleteDate, QString& textAttr, int32_t& fieldCount,
                   QVariant& fieldNumbers, QVariant& widths, QVariant& headerTexts, QVariant& factKeys,
                   QVariant& refFactKeys, QString& errorText);
int KVO_GetFullMapEx(int32_t sessionId, int32_t mapKey, const QString& unused, int32_t& notRead, QString& name,
                     QString& displayName, int32_t& classKey, int32_t& header, int32_t& format, int32_t& keyField,
                     int32_t& intAttr, QString& description, TDateTime& lastUpdate, TDateTime& obsoleteDate,
                     QString& textAttr, int32_t& fieldCount, QVariant& fieldNumbers, QVariant& widths,
                     QVariant& headerTexts, QVariant& factKeys, QVariant& refFactKeys, int32_t& lastModUser,
                     TDateTime& lastModDate, QString& categories, QString& version, QString& errorText);
int KVO_GetMapNames(int32_t sessionId, int32_t& count, QVariant& keys, QVariant& names, QVariant& displayNames,
                    QVariant& classKeys, QVariant& obsoleteDates, QString& errorText);
