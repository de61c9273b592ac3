#include "src/comm/QvcActionHierRPCs.h"

#include "src/stubs/KindsStubs.h"

RTL_CLASS_IMPL(TQvcRPC_GetActionHierarchyNames, TQvcKindRPC)
RTL_CLASS_IMPL(TQvcRPC_GetFullActionHierarchy, TQvcKindRPC)
RTL_CLASS_IMPL(TQvcRPC_DefineActionHier, TQvcKindRPC)

void TQvcRPC_GetActionHierarchyNames::MakeCall() {
  ServiceName = QStringLiteral("KVO_GetActionHierarNames");
  QVariant parents, actions, precedents, obsoleteDates;
  ReturnCode = KVO_GetActionHierarNames(GetSessionId(), Count, parents, actions, precedents, obsoleteDates, ErrorText);
  FParents = parents.toList();
  FActions = actions.toList();
  FPrecedents = precedents.toList();
  FObsoleteDates = obsoleteDates.toList();
}

void TQvcRPC_GetFullActionHierarchy::MakeCall() {
  ServiceName = QStringLiteral("KVO_GetFullActionHierar");
  ReturnCode = KVO_GetFullActionHierar(GetSessionId(), ParentKey, ActionKey, Precedent, Duration, AssignedUser,
                                       AssignedGroup, Calendar, LastUpdate, ObsoleteDate, ErrorText);
}

void TQvcRPC_DefineActionHier::AddEntry(int parentKey, int actionKey, int precedent, double duration,
                                        int assignedUser, int assignedGroup, int calendar, bool obsolete) {
  FParents << parentKey;
  FActions << actionKey;
  FPrecedents << precedent;
  FDurations << duration;
  FUsers << assignedUser;
  FGroups << assignedGroup;
  FCalendars << calendar;
  FObsolete << (obsolete ? 1 : 0);
}

void TQvcRPC_DefineActionHier::MakeCall() {
  using stubs::NumberColumn;
  ServiceName = QStringLiteral("KVO_DefineActionHierarchy");
  ReturnCode = KVO_DefineActionHierarchy(GetSessionId(), RowCount(), NumberColumn(FParents), NumberColumn(FActions),
                                         NumberColumn(FPrecedents), NumberColumn(FDurations), NumberColumn(FUsers),
                                         NumberColumn(FGroups), NumberColumn(FCalendars), NumberColumn(FObsolete),
                                         ErrorText);
}
