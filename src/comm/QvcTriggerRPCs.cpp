#include "src/comm/QvcTriggerRPCs.h"

#include "src/stubs/DefineColumns.h"
#include "src/stubs/TriggerStubs.h"
#include "src/stubs/contract/ServiceContract.h"

RTL_CLASS_IMPL(TQvcRPC_GetTriggerNames, TQvcKindNamesRPC)
RTL_CLASS_IMPL(TQvcRPC_GetTriggerCondNames, TQvcKindNamesRPC)
RTL_CLASS_IMPL(TQvcRPC_GetTriggeredOperationNames, TQvcKindNamesRPC)
RTL_CLASS_IMPL(TQvcRPC_GetFullTrigger, TQvcKindRPC)
RTL_CLASS_IMPL(TQvcRPC_GetFullTriggerCond, TQvcKindRPC)
RTL_CLASS_IMPL(TQvcRPC_GetFullTriggerOp, TQvcKindRPC)
RTL_CLASS_IMPL(TQvcRPC_DefineTrigger, TQvcKindRPC)
RTL_CLASS_IMPL(TQvcRPC_DefineTriggerCond, TQvcKindRPC)
RTL_CLASS_IMPL(TQvcRPC_DefineTriggerOp, TQvcKindRPC)

namespace {

using stubs::NumberColumn;
QVariant Texts(const QStringList& column) { return stubs::TextColumn(column, stubs::kBatchOfFive); }
// The rows a batch has room for: 5, grown by 5 when a row finds it full.
qsizetype Room(qsizetype rows) { return stubs::ColumnCapacity(rows); }
// A 32-bit integer with only its low 16 bits kept, sign-extended.
int32_t Low16(int32_t value) { return static_cast<int16_t>(value & 0xFFFF); }
constexpr int32_t IntegerNull = static_cast<int32_t>(0x80000000u);

}  // namespace

// ---- Names

void TQvcRPC_GetTriggerNames::MakeCall() {
  ServiceName = QStringLiteral("KVO_GetTriggerNames");
  QVariant keys, names, displayNames, obsoleteDates;
  ReturnCode = KVO_GetTriggerNames(GetSessionId(), Count, keys, names, displayNames, obsoleteDates, ErrorText);
  TakeNames(keys, names, displayNames, obsoleteDates);
}

void TQvcRPC_GetTriggerCondNames::MakeCall() {
  ServiceName = QStringLiteral("KVO_GetTriggerCondNames");
  QVariant keys, names, displayNames, unread, obsoleteDates;
  ReturnCode =
      KVO_GetTriggerCondNames(GetSessionId(), Count, keys, names, displayNames, unread, obsoleteDates, ErrorText);
  TakeNames(keys, names, displayNames, obsoleteDates);
}

void TQvcRPC_GetTriggeredOperationNames::MakeCall() {
  ServiceName = QStringLiteral("KVO_GetTriggeredOpNames");
  QVariant keys, names, displayNames, types, obsoleteDates;
  ReturnCode =
      KVO_GetTriggeredOpNames(GetSessionId(), Count, keys, names, displayNames, types, obsoleteDates, ErrorText);
  TakeNames(keys, names, displayNames, obsoleteDates);
  FOperationTypes = types.toList();
}

// ---- Full objects

void TQvcRPC_GetFullTrigger::MakeCall() {
  if (ChooseVariant({"7.00.00.00"}) == 1) {
    ServiceName = QStringLiteral("KVO_GetFullTriggerEx2");
    int32_t unread = 0;
    ReturnCode = KVO_GetFullTriggerEx2(GetSessionId(), Key, Reserved, unread, Name, DisplayName, User, Condition,
                                       Search, IntAttr, Operation, Flag, LastUpdate, ObsoleteDate, LastModUser,
                                       LastModified, Categories, VersionStr, ErrorText);
    return;
  }
  ServiceName = QStringLiteral("KVO_GetFullTrigger");
  ReturnCode = KVO_GetFullTrigger(GetSessionId(), Key, Name, DisplayName, User, Condition, Search, IntAttr, Operation,
                                  Flag, LastUpdate, ObsoleteDate, ErrorText);
}

void TQvcRPC_GetFullTriggerCond::MakeCall() {
  QVariant groupFacts, timers, periods;
  if (ChooseVariant({"6.00.00.00"}) == 0) {
    ServiceName = QStringLiteral("KVO_GetFullTriggerCond");
    EvalTiming = 3;  // Sync: what a server without evaluation timing does
    ReturnCode = KVO_GetFullTriggerCond(GetSessionId(), Key, Name, DisplayName, TriggerType, ObjectClass, ObjectType,
                                        Expression, GroupFactCount, groupFacts, TimeoutCount, timers, periods,
                                        LastUpdate, ObsoleteDate, ErrorText);
  } else {
    ServiceName = QStringLiteral("KVO_GetFullTriggerEx");
    int32_t unreadInt = 0;
    QString unreadText;
    ReturnCode = KVO_GetFullTriggerEx(GetSessionId(), Key, Name, DisplayName, TriggerType, EvalTiming, ObjectClass,
                                      ObjectType, Expression, unreadInt, GroupFactCount, groupFacts, TimeoutCount,
                                      timers, periods, LastUpdate, ObsoleteDate, unreadText, ErrorText);
  }
  ObjectClass = Low16(ObjectClass);
  FGroupFacts = groupFacts.toList();
  FTimers = timers.toList();
  FPeriods = periods.toList();
}

void TQvcRPC_GetFullTriggerOp::MakeCall() {
  ServiceName = QStringLiteral("KVO_GetFullTriggeredOp");
  ReturnCode = KVO_GetFullTriggeredOp(GetSessionId(), Key, Name, DisplayName, OperationType, TextA, FlagA, ClassA,
                                      TypeA, ClassB, TypeB, Script, Fact, FlagB, IntegerA, TextB, DecimalA,
                                      ExternalService, OTVScript, LastUpdate, ObsoleteDate, ErrorText);
}

// ---- Define of triggers

void TQvcRPC_DefineTrigger::AddRow(int key, const QString& name, const QString& displayName, int user, int condition,
                                   int search, int intAttr, int operation, bool flag, bool obsolete,
                                   const QString& categories, const QString& version) {
  FKeys << key;
  FNames << name;
  FDisplayNames << displayName;
  FUsers << user;
  FConditions << condition;
  FSearches << search;
  FIntAttrs << intAttr;
  FOperations << operation;
  FFlags << (flag ? 1 : 0);
  FObsolete << (obsolete ? 1 : 0);
  // Where the full read returns LastModUser and LastModified, which the server sets itself.
  FNullInts << IntegerNull;
  FNullDoubles << svc::NullReal();
  FCategories << categories;
  FVersions << version;
}

qsizetype TQvcRPC_DefineTrigger::Capacity() const { return Room(RowCount()); }

void TQvcRPC_DefineTrigger::MakeCall() {
  if (ChooseVariant({"7.00.00.00"}) == 1) {
    ServiceName = QStringLiteral("KVO_DefineTriggerEx2");
    ReturnCode = KVO_DefineTriggerEx2(GetSessionId(), RowCount(), NumberColumn(FKeys), Texts(FNames),
                                      Texts(FDisplayNames), NumberColumn(FUsers), NumberColumn(FConditions),
                                      NumberColumn(FSearches), NumberColumn(FIntAttrs), NumberColumn(FOperations),
                                      NumberColumn(FFlags), NumberColumn(FObsolete), NumberColumn(FNullInts),
                                      NumberColumn(FNullDoubles), Texts(FCategories), Texts(FVersions), ErrorText);
    return;
  }
  ServiceName = QStringLiteral("KVO_DefineTrigger");
  ReturnCode = KVO_DefineTrigger(GetSessionId(), RowCount(), NumberColumn(FKeys), Texts(FNames), Texts(FDisplayNames),
                                 NumberColumn(FUsers), NumberColumn(FConditions), NumberColumn(FSearches),
                                 NumberColumn(FIntAttrs), NumberColumn(FOperations), NumberColumn(FFlags),
                                 NumberColumn(FObsolete), ErrorText);
}

// ---- Define of conditions

void TQvcRPC_DefineTriggerCond::AddRow(int key, const QString& name, const QString& displayName, int triggerType,
                                       int objectClass, int objectType, const QString& expression, bool obsolete) {
  AddRow(key, name, displayName, triggerType, 0, objectClass, objectType, expression, QString(), 0, obsolete);
}

void TQvcRPC_DefineTriggerCond::AddRow(int key, const QString& name, const QString& displayName, int triggerType,
                                       int evalTiming, int objectClass, int objectType, const QString& expression,
                                       const QString& text, int integer, bool obsolete) {
  FKeys << key;
  FNames << name;
  FDisplayNames << displayName;
  FTriggerTypes << triggerType;
  FEvalTimings << evalTiming;
  FObjectClasses << objectClass;
  FObjectTypes << objectType;
  FExpressions << expression;
  FTexts << text;
  FIntegers << integer;
  FObsolete << (obsolete ? 1 : 0);
  FGroupFactCounts << 0;
  FTimeoutCounts << 0;
}

void TQvcRPC_DefineTriggerCond::AddGroupFact(int factKey) {
  FGroupFacts << factKey;
  if (!FGroupFactCounts.isEmpty()) ++FGroupFactCounts.last();
}

void TQvcRPC_DefineTriggerCond::AddTimeout(double timer, double period) {
  FTimers << timer;
  FPeriods << period;
  if (!FTimeoutCounts.isEmpty()) ++FTimeoutCounts.last();
}

qsizetype TQvcRPC_DefineTriggerCond::Capacity() const { return Room(RowCount()); }
qsizetype TQvcRPC_DefineTriggerCond::GroupFactCapacity() const { return Room(GroupFactTotal()); }
qsizetype TQvcRPC_DefineTriggerCond::TimeoutCapacity() const { return Room(TimeoutTotal()); }

void TQvcRPC_DefineTriggerCond::MakeCall() {
  if (ChooseVariant({"6.00.00.00"}) == 0) {
    ServiceName = QStringLiteral("KVO_DefineTriggerCond");
    ReturnCode = KVO_DefineTriggerCond(
        GetSessionId(), RowCount(), NumberColumn(FKeys), Texts(FNames), Texts(FDisplayNames),
        NumberColumn(FTriggerTypes), NumberColumn(FObjectClasses), NumberColumn(FObjectTypes), Texts(FExpressions),
        NumberColumn(FObsolete), NumberColumn(FGroupFactCounts), NumberColumn(FTimeoutCounts), GroupFactTotal(),
        NumberColumn(FGroupFacts), TimeoutTotal(), NumberColumn(FTimers), NumberColumn(FPeriods), ErrorText);
    return;
  }
  ServiceName = QStringLiteral("KVO_DefineTriggerEx");
  ReturnCode = KVO_DefineTriggerEx(
      GetSessionId(), RowCount(), NumberColumn(FKeys), Texts(FNames), Texts(FDisplayNames), NumberColumn(FTriggerTypes),
      NumberColumn(FEvalTimings), NumberColumn(FObjectClasses), NumberColumn(FObjectTypes), Texts(FExpressions),
      NumberColumn(FIntegers), NumberColumn(FObsolete), NumberColumn(FGroupFactCounts), NumberColumn(FTimeoutCounts),
      GroupFactTotal(), NumberColumn(FGroupFacts), TimeoutTotal(), NumberColumn(FTimers), NumberColumn(FPeriods),
      Texts(FTexts), ErrorText);
}

// ---- Define of triggered operations

void TQvcRPC_DefineTriggerOp::AddRow(const Row& r) {
  FKeys << r.Key;
  FNames << r.Name;
  FDisplayNames << r.DisplayName;
  FOperationTypes << r.OperationType;
  FTextsA << r.TextA;
  FFlagsA << (r.FlagA ? 1 : 0);
  FClassesA << r.ClassA;
  FTypesA << r.TypeA;
  FClassesB << r.ClassB;
  FTypesB << r.TypeB;
  FScripts << r.Script;
  FFacts << r.Fact;
  FFlagsB << (r.FlagB ? 1 : 0);
  FIntegersA << r.IntegerA;
  FTextsB << r.TextB;
  FDecimalsA << r.DecimalA;
  FExternalServices << r.ExternalService;
  FOTVScripts << r.OTVScript;
  FObsolete << (r.Obsolete ? 1 : 0);
}

qsizetype TQvcRPC_DefineTriggerOp::Capacity() const { return Room(RowCount()); }

void TQvcRPC_DefineTriggerOp::MakeCall() {
  ServiceName = QStringLiteral("KVO_DefineTriggeredOp");
  ReturnCode = KVO_DefineTriggeredOp(
      GetSessionId(), RowCount(), NumberColumn(FKeys), Texts(FNames), Texts(FDisplayNames),
      NumberColumn(FOperationTypes), Texts(FTextsA), NumberColumn(FFlagsA), NumberColumn(FClassesA),
      NumberColumn(FTypesA), NumberColumn(FClassesB), NumberColumn(FTypesB), NumberColumn(FScripts),
      NumberColumn(FFacts), NumberColumn(FFlagsB), NumberColumn(FIntegersA), Texts(FTextsB), NumberColumn(FDecimalsA),
      NumberColumn(FExternalServices), Texts(FOTVScripts), NumberColumn(FObsolete), ErrorText);
}
