#include "src/comm/QvcTemplateRPCs.h"

#include "src/stubs/DefineColumns.h"
#include "src/stubs/KindsStubs.h"

RTL_CLASS_IMPL(TQvcRPC_GetTemplateNames, TQvcKindNamesRPC)
RTL_CLASS_IMPL(TQvcRPC_GetFullTemplate, TQvcKindRPC)
RTL_CLASS_IMPL(TQvcRPC_DefineTemplate, TQvcKindRPC)

namespace {
// The template batch starts with two elements (indices 0 and 1) and grows by
// one once its rows have passed that.
constexpr stubs::TBatchShape kTemplateBatch{1, 1, true, true};
}  // namespace

void TQvcRPC_GetTemplateNames::MakeCall() {
  ServiceName = QStringLiteral("KVO_GetTemplateNames");
  QVariant keys, names, displayNames, referenceKeys, obsoleteDates;
  ReturnCode =
      KVO_GetTemplateNames(GetSessionId(), Count, keys, names, displayNames, referenceKeys, obsoleteDates, ErrorText);
  TakeNames(keys, names, displayNames, obsoleteDates);
  FReferenceKeys = referenceKeys.toList();
}

void TQvcRPC_GetFullTemplate::MakeCall() {
  stubs::Unread unread;
  QVariant actionTypes, fieldFacts;
  int32_t actionTypeCount = 0, fieldCount = 0;
  if (ChooseVariant({"7.00.00.00"}) == 1) {
    ServiceName = QStringLiteral("KVO_GetFullTemplateEx");
    QString categories, versionStr;  // not used
    ReturnCode = KVO_GetFullTemplateEx(GetSessionId(), Key, QString(), unread.Int, Name, DisplayName, Description,
                                       ReferenceKey, MainDocument, LastUpdate, ObsoleteDate, FurtherText,
                                       actionTypeCount, actionTypes, fieldCount, fieldFacts, LastModUser,
                                       LastModified, categories, versionStr, ErrorText);
  } else {
    ServiceName = QStringLiteral("KVO_GetFullTemplate");
    ReturnCode = KVO_GetFullTemplate(GetSessionId(), Key, Name, DisplayName, Description, ReferenceKey, MainDocument,
                                     LastUpdate, ObsoleteDate, FurtherText, actionTypeCount, actionTypes, fieldCount,
                                     fieldFacts, ErrorText);
  }
  ActionTypes = stubs::IntsOf(actionTypes).mid(0, std::max(actionTypeCount, 0));
  FieldFacts = stubs::IntsOf(fieldFacts).mid(0, std::max(fieldCount, 0));
}

void TQvcRPC_DefineTemplate::AddTemplate(int key, const QString& name, const QString& displayName,
                                         const QString& description, int referenceKey, const QString& mainDocument,
                                         const QString& furtherText, int actionTypeCount, int fieldCount,
                                         bool obsolete) {
  FKeys << key;
  FNames << name;
  FDisplayNames << displayName;
  FDescriptions << description;
  FReferenceKeys << referenceKey;
  FMainDocuments << mainDocument;
  FFurtherTexts << furtherText;
  FActionTypeCounts << actionTypeCount;
  FFieldCounts << fieldCount;
  FObsolete << (obsolete ? 1 : 0);
}

void TQvcRPC_DefineTemplate::MakeCall() {
  using stubs::NumberColumn;
  const auto texts = [](const QStringList& column) { return stubs::TextColumn(column, kTemplateBatch); };
  ServiceName = QStringLiteral("KVO_DefineTemplate");
  ReturnCode = KVO_DefineTemplate(GetSessionId(), TemplateCount(), NumberColumn(FKeys), texts(FNames),
                                  texts(FDisplayNames), texts(FDescriptions), NumberColumn(FReferenceKeys),
                                  texts(FMainDocuments), texts(FFurtherTexts), static_cast<int32_t>(FActionTypes.size()),
                                  NumberColumn(FActionTypeCounts), NumberColumn(FActionTypes),
                                  static_cast<int32_t>(FFieldFacts.size()), NumberColumn(FFieldCounts),
                                  NumberColumn(FFieldFacts), NumberColumn(FObsolete), ErrorText);
}
