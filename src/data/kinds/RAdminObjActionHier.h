#pragma once
// One entry of the workflow action groups (class 28): an action type placed
// in a group (itself an action type) with its precedent, duration, assigned
// user and work group and calendar. The server names an entry by the pair
// (parent key, action key); its key here is a local number.
#include "src/data/RAdminObject.h"

class TRAdminObj_ActionHier : public TRAdminObject {
  RTL_CLASS(TRAdminObj_ActionHier)
 public:
  // Every integer field and the duration start null.
  TRAdminObj_ActionHier(int key, bool created, int classKey = 28);
  // The base fields and ParentKey through Calendar.
  void Assign(const TRAdminObject& source) override;
  void OwnValues(TRValueVisitor& v) override;

  // The single integer that names the pair where one is needed (the older lock):
  // (parent - 1) * 46340 + action, in 32-bit arithmetic.
  static int CompositeKey(int parentKey, int actionKey);
  int CompositeKey() const { return CompositeKey(ParentKey, ActionKey); }
  bool HasAction() const { return ActionKey > 0; }

  int ParentKey;
  int ActionKey;  // 0 or null while the entry has none yet
  int Precedent;
  double Duration;  // days
  int AssignedUser;
  int AssignedGroup;
  int Calendar;
};
