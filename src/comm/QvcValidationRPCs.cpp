#include "src/comm/QvcValidationRPCs.h"

#include "platform/rtl/RtlErrors.h"
#include "src/stubs/DefineColumns.h"
#include "src/stubs/KindsStubs.h"

RTL_CLASS_IMPL(TQvcRPC_GetValidationNames, TQvcKindNamesRPC)
RTL_CLASS_IMPL(TQvcRPC_GetFullValidation, TQvcKindRPC)
RTL_CLASS_IMPL(TQvcRPC_GetValidationData, TQvcKindRPC)
RTL_CLASS_IMPL(TQvcRPC_DefineXValidation, TQvcKindRPC)
RTL_CLASS_IMPL(TQvcRPC_DefineValidationData, TQvcKindRPC)

namespace {
constexpr const char* DefineEx2Version = "7.00.05.00";
constexpr const char* DefineVersion = "7.00.00.00";
}  // namespace

void TQvcRPC_GetValidationNames::MakeCall() {
  ServiceName = QStringLiteral("KVO_GetXValidNames");
  QVariant keys, names, displayNames, classKeys, obsoleteDates;
  ReturnCode = KVO_GetXValidNames(GetSessionId(), Count, keys, names, displayNames, classKeys, obsoleteDates, ErrorText);
  TakeNames(keys, names, displayNames, obsoleteDates);
  FClassKeys = classKeys.toList();
}

void TQvcRPC_GetFullValidation::MakeCall() {
  stubs::Unread unread;
  QVariant factKeys, factNames;
  switch (ChooseVariant({DefineEx2Version, DefineVersion})) {
    case 2:
      ServiceName = QStringLiteral("KVO_GetFullXVEx2");
      ReturnCode = KVO_GetFullXVEx2(GetSessionId(), Key, QString(), unread.Int, Name, DisplayName, MessageType, Message,
                                    ExtraInt, ClassKey, ObjectTypeKey, LastUpdate, ObsoleteDate, ExtraText, FactCount,
                                    factKeys, factNames, LastModUser, LastModified, Categories, VersionStr, ErrorText);
      break;
    case 1:
      ServiceName = QStringLiteral("KVO_GetFullXValidEx");
      ReturnCode = KVO_GetFullXValidEx(GetSessionId(), Key, QString(), unread.Int, Name, DisplayName, MessageType,
                                       Message, ExtraInt, ClassKey, LastUpdate, ObsoleteDate, ExtraText, FactCount,
                                       factKeys, factNames, LastModUser, LastModified, Categories, VersionStr,
                                       ErrorText);
      break;
    default:
      ServiceName = QStringLiteral("KVO_GetFullXValid");
      ReturnCode = KVO_GetFullXValid(GetSessionId(), Key, Name, DisplayName, MessageType, Message, ExtraInt, ClassKey,
                                     LastUpdate, ObsoleteDate, ExtraText, FactCount, factKeys, factNames, ErrorText);
  }
  FFactKeys = factKeys.toList();
  FFactNames = factNames.toList();
}

TQvcRPC_GetValidationData::TQvcRPC_GetValidationData(TQvcConnection* connection, int key)
    : TQvcKindRPC(connection), Key(key) {
  if (key == 0)
    throw EAssertionFailed(QStringLiteral("TQvcRPC_GetValidationData.Create - key sent in was 0"),
                           QStringLiteral("QvcValidationRPCs.cpp"));
}

void TQvcRPC_GetValidationData::SetInput(int value, const QStringList& filters) {
  if (filters.size() != 5)
    throw EAssertionFailed(QStringLiteral("Need to pass in an array of five strings"),
                           QStringLiteral("QvcValidationRPCs.cpp"));
  FFilters = filters;
  FInt = value;
}

void TQvcRPC_GetValidationData::MakeCall() {
  ServiceName = QStringLiteral("KVO_GetXValidData");
  stubs::Unread unread;
  QVariant rowKeys, v[5], unread2;
  ReturnCode = KVO_GetXValidData(GetSessionId(), Key, stubs::TextColumn(FFilters), FInt, RowCount, rowKeys, v[0], v[1],
                                 v[2], v[3], v[4], unread.Array, unread2, ErrorText);
  FRowKeys = rowKeys.toList();
  for (int i = 0; i < 5; ++i) FValues[i] = v[i].toList();
}

bool TQvcRPC_DefineXValidation::ServerTakesDefinitions() { return ChooseVariant({DefineVersion}) == 1; }

void TQvcRPC_DefineXValidation::AddObjectRow(int key, const QString& name, const QString& displayName,
                                             int messageType, const QString& message, int extraInt, int classKey,
                                             int objectTypeKey, const QString& extraText, bool obsolete,
                                             int lastModUser, double lastModified, const QString& categories,
                                             const QString& versionStr) {
  FKeys << key;
  FNames << name;
  FDisplayNames << displayName;
  FMessageTypes << messageType;
  FMessages << message;
  FExtraInts << extraInt;
  FClassKeys << classKey;
  FObjectTypes << objectTypeKey;
  FExtraTexts << extraText;
  FObsolete << (obsolete ? 1 : 0);
  FFactCounts << 0;
  FLastModUsers << lastModUser;
  FLastModified << lastModified;
  FCategories << categories;
  FVersions << versionStr;
}

void TQvcRPC_DefineXValidation::AddFactRow(int factKey, const QString& factName) {
  FFactKeys << factKey;
  FFactNames << factName;
  if (!FFactCounts.isEmpty()) ++FFactCounts.last();
}

void TQvcRPC_DefineXValidation::MakeCall() {
  using stubs::NumberColumn;
  const auto texts = [](const QStringList& column) { return stubs::TextColumn(column, stubs::kBatchOfFive); };
  const int factTotal = static_cast<int>(FFactKeys.size());
  switch (ChooseVariant({DefineEx2Version, DefineVersion})) {
    case 2:
      ServiceName = QStringLiteral("KVO_DefineXValidEx2");
      ReturnCode = KVO_DefineXValidEx2(
          GetSessionId(), ObjectCount(), NumberColumn(FKeys), texts(FNames), texts(FDisplayNames),
          NumberColumn(FMessageTypes), texts(FMessages), NumberColumn(FExtraInts), NumberColumn(FClassKeys),
          NumberColumn(FObjectTypes), texts(FExtraTexts), factTotal, NumberColumn(FFactCounts),
          NumberColumn(FFactKeys), texts(FFactNames), NumberColumn(FObsolete), NumberColumn(FLastModUsers),
          NumberColumn(FLastModified), texts(FCategories), texts(FVersions), ErrorText);
      break;
    case 1:
      ServiceName = QStringLiteral("KVO_DefineXValid");
      ReturnCode = KVO_DefineXValid(GetSessionId(), ObjectCount(), NumberColumn(FKeys), texts(FNames),
                                    texts(FDisplayNames), NumberColumn(FMessageTypes), texts(FMessages),
                                    NumberColumn(FExtraInts), NumberColumn(FClassKeys), texts(FExtraTexts), factTotal,
                                    NumberColumn(FFactCounts), NumberColumn(FFactKeys), texts(FFactNames),
                                    NumberColumn(FObsolete), ErrorText);
      break;
    default:  // the server takes no definitions: nothing is called
      FNotSent = true;
  }
}

void TQvcRPC_DefineValidationData::AddDataRow(int rowKey, const QString& v1, const QString& v2, const QString& v3,
                                              const QString& v4, const QString& v5, bool obsolete) {
  FRowKeys << rowKey;
  FValues[0] << v1;
  FValues[1] << v2;
  FValues[2] << v3;
  FValues[3] << v4;
  FValues[4] << v5;
  FObsolete << (obsolete ? 1 : 0);
}

void TQvcRPC_DefineValidationData::MakeCall() {
  ServiceName = QStringLiteral("KVO_DefineXValidData");
  const auto texts = [](const QStringList& column) { return stubs::TextColumn(column, stubs::kBatchOfFive); };
  ReturnCode = KVO_DefineXValidData(GetSessionId(), Key, Operation, RowCount(), stubs::NumberColumn(FRowKeys),
                                    texts(FValues[0]), texts(FValues[1]), texts(FValues[2]), texts(FValues[3]),
                                    texts(FValues[4]), stubs::NumberColumn(FObsolete), ErrorText);
}
