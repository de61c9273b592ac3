#include "src/comm/QvcBusRuleRPCs.h"

#include "platform/rtl/RtlErrors.h"
#include "src/stubs/BusinessRuleStubs.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/stubs/DefineColumns.h"

RTL_CLASS_IMPL(TQvcRPC_GetBusinessRuleNames, TQvcKindNamesRPC)
RTL_CLASS_IMPL(TQvcRPC_GetFullBusRule, TQvcKindRPC)
RTL_CLASS_IMPL(TQvcRPC_DefineBusRule, TQvcKindRPC)

namespace {
constexpr const char* NewestForm = "7.00.05.00";
constexpr const char* FirstForm = "7.00.00.00";

// Room for the rows: 5, grown by 5 whenever full.
int RoomFor(int rows) { return rows <= 5 ? 5 : (rows + 4) / 5 * 5; }
}  // namespace

void TQvcRPC_GetBusinessRuleNames::MakeCall() {
  ServiceName = QStringLiteral("KVO_GetBusinessRuleNames");
  QVariant keys, names, displayNames, classKeys, obsoleteDates;
  ReturnCode = KVO_GetBusinessRuleNames(GetSessionId(), Count, keys, names, displayNames, classKeys, obsoleteDates,
                                        ErrorText);
  TakeNames(keys, names, displayNames, obsoleteDates);
  FClassKeys = classKeys.toList();
}

void TQvcRPC_GetFullBusRule::MakeCall() {
  QVariant params;
  switch (ChooseVariant({NewestForm, FirstForm})) {
    case 2: {
      stubs::Unread unread;
      ServiceName = QStringLiteral("KVO_GetFullBREx2");
      ReturnCode = KVO_GetFullBREx2(GetSessionId(), Key, InputText, unread.Int, Name, DisplayName, RuleType, Message,
                                    IntAttr, RuleClass, ObjectType, RuleExpression, TriggerOnCommit, LastUpdate,
                                    ObsoleteDate, TextAttr, ParamCount, params, LastModUser, LastModified, Categories,
                                    VersionStr, ErrorText);
      break;
    }
    case 1:
      ServiceName = QStringLiteral("KVO_GetFullBusinessRule");
      ReturnCode = KVO_GetFullBusinessRule(GetSessionId(), Key, Name, DisplayName, RuleType, Message, IntAttr,
                                           RuleClass, RuleExpression, TriggerOnCommit, LastUpdate, ObsoleteDate,
                                           TextAttr, ParamCount, params, ErrorText);
      break;
    default:
      // An empty rule reported as read would be shown, and saved, as the rule.
      ReturnCode = 1;
      ErrorText = QStringLiteral("Reading a business rule needs a server of version %1 or later; the target "
                                 "version is older.")
                      .arg(QLatin1String(FirstForm));
      return;
  }
  FParamFacts = stubs::IntsOf(params);
  ParamCount = std::max(0, std::min<int32_t>(ParamCount, static_cast<int32_t>(FParamFacts.size())));
  ResetParams();
}

int TQvcRPC_GetFullBusRule::CurrentParamFact() const {
  if (FParam < 0) throw EAssertionFailed(QStringLiteral("Current ParamFact Count is too low"), QStringLiteral("QvcBusRuleRPCs.cpp"));
  if (FParam >= ParamCount)
    throw EAssertionFailed(QStringLiteral("Current ParamFact Count is too high"), QStringLiteral("QvcBusRuleRPCs.cpp"));
  return FParamFacts[FParam];
}

void TQvcRPC_DefineBusRule::AddRule(int key, const QString& name, const QString& displayName, int ruleType,
                                    int message, int intAttr, int ruleClass, int objectType,
                                    const QString& expression, bool triggerOnCommit, const QString& textAttr,
                                    bool obsolete, int, const QString& categories, const QString& versionStr) {
  FKeys << key;
  FNames << name;
  FDisplayNames << displayName;
  FTypes << ruleType;
  FMessages << message;
  FIntAttrs << intAttr;
  FClasses << ruleClass;
  FObjectTypes << objectType;
  FExpressions << expression;
  FTriggers << (triggerOnCommit ? 1 : 0);
  FTextAttrs << textAttr;
  FObsolete << (obsolete ? 1 : 0);
  FParamCounts << 0;
  FCategories << categories;
  FVersions << versionStr;
}

void TQvcRPC_DefineBusRule::AddParam(int fact) {
  FParamFacts << fact;
  if (!FParamCounts.isEmpty()) ++FParamCounts.last();
}

int TQvcRPC_DefineBusRule::RuleCapacity() const { return RoomFor(RuleCount()); }
int TQvcRPC_DefineBusRule::ParamCapacity() const { return RoomFor(ParamTotal()); }

void TQvcRPC_DefineBusRule::MakeCall() {
  using stubs::NumberColumn;
  // Text columns travel at their room, the unused elements empty ("RES_NULL").
  const auto texts = [this](const QStringList& column) { return stubs::TextColumn(column, RuleCapacity()); };
  const int n = RuleCount();
  switch (ChooseVariant({NewestForm, FirstForm})) {
    case 2: {
      // No last-modified user or time of a rule travels: the server sets them.
      const QList<int32_t> nullUsers(n, NullInteger);
      const QList<double> nullTimes(n, svc::NullReal());
      ServiceName = QStringLiteral("KVO_DefineBusinessRuleEx2");
      ReturnCode = KVO_DefineBusinessRuleEx2(
          GetSessionId(), n, NumberColumn(FKeys), texts(FNames), texts(FDisplayNames), NumberColumn(FTypes),
          NumberColumn(FMessages), NumberColumn(FIntAttrs), NumberColumn(FClasses), NumberColumn(FObjectTypes),
          texts(FExpressions), NumberColumn(FTriggers), texts(FTextAttrs), NumberColumn(FObsolete), ParamTotal(),
          NumberColumn(FParamCounts), NumberColumn(FParamFacts), NumberColumn(nullUsers), NumberColumn(nullTimes),
          texts(FCategories), texts(FVersions), ErrorText);
      break;
    }
    case 1:
      ServiceName = QStringLiteral("KVO_DefineBusinessRule");
      ReturnCode = KVO_DefineBusinessRule(GetSessionId(), n, NumberColumn(FKeys), texts(FNames), texts(FDisplayNames),
                                          NumberColumn(FTypes), NumberColumn(FMessages), NumberColumn(FIntAttrs),
                                          NumberColumn(FClasses), texts(FExpressions), NumberColumn(FTriggers),
                                          texts(FTextAttrs), NumberColumn(FObsolete), ParamTotal(),
                                          NumberColumn(FParamCounts), NumberColumn(FParamFacts), ErrorText);
      break;
    default:
      // No service takes rules from a client this old: changed rules must not look saved.
      if (n > 0) {
        ReturnCode = 1;
        ErrorText = QStringLiteral("Saving business rules needs a server of version %1 or later; the target version "
                                   "is older. No business rule was saved.")
                        .arg(QLatin1String(FirstForm));
      }
  }
}
