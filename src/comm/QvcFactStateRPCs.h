#pragma once
// The requests of fact states (class 29): every row (status, fact, value
// state, edit state) at once, and the define of the rows of the changed
// statuses. The server gives the rows no keys; a row is its pair.
#include <QList>
#include <QVariantList>

#include "src/comm/QvcKindRPCs.h"

class TQvcRPC_GetFactStateNames : public TQvcKindRPC {
  RTL_CLASS(TQvcRPC_GetFactStateNames)
 public:
  using TQvcKindRPC::TQvcKindRPC;
  void MakeCall() override;

  // Row i (0-based).
  int GetOwnerKey(int i) const { return FOwners.value(i).toInt(); }
  int GetFactKey(int i) const { return FFacts.value(i).toInt(); }
  int GetValueState(int i) const { return FValueStates.value(i).toInt(); }
  int GetEditState(int i) const { return FEditStates.value(i).toInt(); }

  int32_t Count = 0;

 private:
  QVariantList FOwners, FFacts, FValueStates, FEditStates;
};

class TQvcRPC_DefineFactState : public TQvcKindRPC {
  RTL_CLASS(TQvcRPC_DefineFactState)
 public:
  explicit TQvcRPC_DefineFactState(TQvcConnection* connection) : TQvcKindRPC(connection, false) {}
  void MakeCall() override;

  void AddObjectRow(int ownerKey, int factKey, int valueState, int editState, bool obsolete);
  int RowCount() const { return static_cast<int>(FOwners.size()); }

 private:
  QList<int32_t> FOwners, FFacts, FValueStates, FEditStates, FObsolete;
};
