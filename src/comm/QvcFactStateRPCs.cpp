#include "src/comm/QvcFactStateRPCs.h"

#include "src/stubs/CoreStubs.h"
#include "src/stubs/DefineColumns.h"

RTL_CLASS_IMPL(TQvcRPC_GetFactStateNames, TQvcKindRPC)
RTL_CLASS_IMPL(TQvcRPC_DefineFactState, TQvcKindRPC)

void TQvcRPC_GetFactStateNames::MakeCall() {
  ServiceName = QStringLiteral("KVO_GetFactStateNames");
  QVariant owners, facts, valueStates, editStates;
  ReturnCode = KVO_GetFactStateNames(GetSessionId(), Count, owners, facts, valueStates, editStates, ErrorText);
  FOwners = owners.toList();
  FFacts = facts.toList();
  FValueStates = valueStates.toList();
  FEditStates = editStates.toList();
}

void TQvcRPC_DefineFactState::AddObjectRow(int ownerKey, int factKey, int valueState, int editState, bool obsolete) {
  FOwners << ownerKey;
  FFacts << factKey;
  FValueStates << valueState;
  FEditStates << editState;
  FObsolete << (obsolete ? 1 : 0);
}

void TQvcRPC_DefineFactState::MakeCall() {
  using stubs::NumberColumn;
  ServiceName = QStringLiteral("KVO_DefineFactState");
  ReturnCode = KVO_DefineFactState(GetSessionId(), RowCount(), NumberColumn(FOwners), NumberColumn(FFacts),
                                   NumberColumn(FValueStates), NumberColumn(FEditStates), NumberColumn(FObsolete),
                                   ErrorText);
}
