#include "src/comm/QvcPromptRPCs.h"

#include "src/stubs/DefineColumns.h"
#include "src/stubs/KindsStubs.h"

RTL_CLASS_IMPL(TQvcRPC_GetPromptNames, TQvcKindNamesRPC)
RTL_CLASS_IMPL(TQvcRPC_GetFullPrompt, TQvcKindRPC)
RTL_CLASS_IMPL(TQvcRPC_DefinePrompt, TQvcKindRPC)

void TQvcRPC_GetPromptNames::MakeCall() {
  ServiceName = QStringLiteral("KVO_GetPromptNames");
  QVariant keys, names, displayNames, obsoleteDates;
  ReturnCode = KVO_GetPromptNames(GetSessionId(), Count, keys, names, displayNames, obsoleteDates, ErrorText);
  TakeNames(keys, names, displayNames, obsoleteDates);
}

void TQvcRPC_GetFullPrompt::MakeCall() {
  if (ChooseVariant({"7.00.00.00"}) == 1) {
    ServiceName = QStringLiteral("KVO_GetFullPromptEx");
    stubs::Unread unread;
    QString unread21, unread22;
    ReturnCode = KVO_GetFullPromptEx(GetSessionId(), Key, QString(), unread.Int, Name, DisplayName, Policy, EntryText,
                                     DefaultValue, DataType, Mandatory, Width, Decimals, HelpContext, Description,
                                     LastUpdate, ObsoleteDate, ExtraText, LastModUser, LastModified, unread21,
                                     unread22, ErrorText);
  } else {
    ServiceName = QStringLiteral("KVO_GetFullPrompt");
    ReturnCode = KVO_GetFullPrompt(GetSessionId(), Key, Name, DisplayName, Policy, EntryText, DefaultValue, DataType,
                                   Mandatory, Width, Decimals, HelpContext, Description, LastUpdate, ObsoleteDate,
                                   ExtraText, ErrorText);
  }
}

void TQvcRPC_DefinePrompt::AddObjectRow(int key, const QString& name, const QString& displayName, int policy,
                                        const QString& entryText, const QString& defaultValue, int dataType,
                                        bool mandatory, int width, int decimals, int helpContext,
                                        const QString& description, const QString& extraText, bool obsolete) {
  FKeys << key;
  FNames << name;
  FDisplayNames << displayName;
  FPolicies << static_cast<int16_t>(policy);
  FEntryTexts << entryText;
  FDefaultValues << defaultValue;
  FDataTypes << static_cast<int16_t>(dataType);
  FMandatory << (mandatory ? 1 : 0);
  FWidths << width;
  FDecimals << decimals;
  FHelpContexts << helpContext;
  FDescriptions << description;
  FExtraTexts << extraText;
  FObsolete << (obsolete ? 1 : 0);
}

void TQvcRPC_DefinePrompt::MakeCall() {
  using stubs::NumberColumn;
  const auto texts = [](const QStringList& column) { return stubs::TextColumn(column, stubs::kBatchOfFivePlusOne); };
  ServiceName = QStringLiteral("KVO_DefinePrompt");
  ReturnCode = KVO_DefinePrompt(GetSessionId(), RowCount(), NumberColumn(FKeys), texts(FNames), texts(FDisplayNames),
                                NumberColumn(FPolicies), texts(FEntryTexts), texts(FDefaultValues),
                                NumberColumn(FDataTypes), NumberColumn(FMandatory), NumberColumn(FWidths),
                                NumberColumn(FDecimals), NumberColumn(FHelpContexts), texts(FDescriptions),
                                texts(FExtraTexts), NumberColumn(FObsolete), ErrorText);
}
