#include "src/comm/QvcConfigRPCs.h"

#include "src/stubs/DefineColumns.h"
#include "src/stubs/KindsStubs.h"

RTL_CLASS_IMPL(TQvcRPC_GetConfigurationNames, TQvcKindNamesRPC)
RTL_CLASS_IMPL(TQvcRPC_GetFullConfig, TQvcKindRPC)
RTL_CLASS_IMPL(TQvcRPC_DefineConfiguration, TQvcKindRPC)

void TQvcRPC_GetConfigurationNames::MakeCall() {
  ServiceName = QStringLiteral("KVO_GetConfigurationNames");
  QVariant keys, names, displayNames, obsoleteDates;
  ReturnCode = KVO_GetConfigurationNames(GetSessionId(), Count, keys, names, displayNames, obsoleteDates, ErrorText);
  TakeNames(keys, names, displayNames, obsoleteDates);
}

void TQvcRPC_GetFullConfig::MakeCall() {
  stubs::Unread unread;
  QVariant keys, names, values, dataTypes, descriptions, ranges, restart, refresh, users, modified, categories,
      versions, u1, u2, u3, u4, u5;
  switch (ChooseVariant({"7.00.00.11", "6.01.02.00"})) {
    case 2:
      ServiceName = QStringLiteral("KVO_GetFullConfigEx2");
      ReturnCode = KVO_GetFullConfigEx2(GetSessionId(), Key, QString(), unread.Int, unread.Text, DisplayName,
                                        Description, LastUpdate, ObsoleteDate, ItemCount, keys, names, values,
                                        dataTypes, descriptions, u1, u2, u3, ranges, u4, u5, restart, refresh,
                                        LastModUser, LastModified, Categories, VersionStr, users, modified,
                                        categories, versions, ErrorText);
      break;
    case 1:
      ServiceName = QStringLiteral("KVO_ExGetFullConfiguration");
      ReturnCode = KVO_ExGetFullConfiguration(GetSessionId(), Key, unread.Text, DisplayName, Description, LastUpdate,
                                              ObsoleteDate, ItemCount, keys, names, values, dataTypes, descriptions,
                                              u1, u2, u3, ranges, u4, u5, ErrorText, restart, refresh);
      break;
    default:
      ServiceName = QStringLiteral("KVO_GetFullConfiguration");
      ReturnCode = KVO_GetFullConfiguration(GetSessionId(), Key, unread.Text, DisplayName, Description, LastUpdate,
                                            ObsoleteDate, ItemCount, keys, names, values, dataTypes, descriptions, u1,
                                            u2, u3, ranges, u4, u5, ErrorText);
  }
  FItemKeys = keys.toList();
  FItemNames = names.toList();
  FItemValues = values.toList();
  FItemDataTypes = dataTypes.toList();
  FItemDescriptions = descriptions.toList();
  FItemValueRanges = ranges.toList();
  FItemRestart = restart.toList();
  FItemRefresh = refresh.toList();
  FItemLastModUsers = users.toList();
  FItemLastModified = modified.toList();
  FItemCategories = categories.toList();
  FItemVersions = versions.toList();
}

void TQvcRPC_DefineConfiguration::AddConfiguration(int key, const QString& name, const QString& displayName,
                                                   const QString& description, bool obsolete, int lastModUser,
                                                   double lastModified, const QString& categories,
                                                   const QString& versionStr) {
  FKeys << key;
  FNames << name;
  FDisplayNames << displayName;
  FDescriptions << description;
  FObsolete << (obsolete ? 1 : 0);
  FItemCounts << 0;
  FLastModUsers << lastModUser;
  FLastModified << lastModified;
  FCategories << categories;
  FVersions << versionStr;
}

void TQvcRPC_DefineConfiguration::AddConfigItem(int configType, const QString& value, int lastModUser,
                                                double lastModified, const QString& categories,
                                                const QString& versionStr) {
  FItemTypes << configType;
  FItemValues << value;
  FItemLastModUsers << lastModUser;
  FItemLastModified << lastModified;
  FItemCategories << categories;
  FItemVersions << versionStr;
  if (!FItemCounts.isEmpty()) ++FItemCounts.last();
}

void TQvcRPC_DefineConfiguration::MakeCall() {
  using stubs::NumberColumn;
  const auto texts = [](const QStringList& column) { return stubs::TextColumn(column, stubs::kBatchOfFive); };
  if (ChooseVariant({"7.00.00.11"}) == 1) {
    ServiceName = QStringLiteral("KVO_DefineConfigurationEx");
    ReturnCode = KVO_DefineConfigurationEx(
        GetSessionId(), ObjectCount(), NumberColumn(FKeys), texts(FNames), texts(FDisplayNames), texts(FDescriptions),
        NumberColumn(FObsolete), NumberColumn(FItemCounts), ItemCount(), NumberColumn(FItemTypes),
        texts(FItemValues), NumberColumn(FLastModUsers), NumberColumn(FLastModified), texts(FCategories),
        texts(FVersions), NumberColumn(FItemLastModUsers), NumberColumn(FItemLastModified), texts(FItemCategories),
        texts(FItemVersions), ErrorText);
  } else {
    ServiceName = QStringLiteral("KVO_DefineConfiguration");
    ReturnCode = KVO_DefineConfiguration(GetSessionId(), ObjectCount(), NumberColumn(FKeys), texts(FNames),
                                         texts(FDisplayNames), texts(FDescriptions), NumberColumn(FObsolete),
                                         NumberColumn(FItemCounts), ItemCount(), NumberColumn(FItemTypes),
                                         texts(FItemValues), ErrorText);
  }
}
