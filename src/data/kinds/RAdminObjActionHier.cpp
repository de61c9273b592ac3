#include "src/data/kinds/RAdminObjActionHier.h"

RTL_CLASS_IMPL(TRAdminObj_ActionHier, TRAdminObject)

TRAdminObj_ActionHier::TRAdminObj_ActionHier(int key, bool created, int classKey)
    : TRAdminObject(key, classKey, created),
      ParentKey(IntNull),
      ActionKey(IntNull),
      Precedent(IntNull),
      Duration(NullDouble()),
      AssignedUser(IntNull),
      AssignedGroup(IntNull),
      Calendar(IntNull) {}

void TRAdminObj_ActionHier::Assign(const TRAdminObject& source) {
  TRAdminObject::Assign(source);
  const auto* s = dynamic_cast<const TRAdminObj_ActionHier*>(&source);
  if (!s) return;
  ParentKey = s->ParentKey;
  ActionKey = s->ActionKey;
  Precedent = s->Precedent;
  Duration = s->Duration;
  AssignedUser = s->AssignedUser;
  AssignedGroup = s->AssignedGroup;
  Calendar = s->Calendar;
}

int TRAdminObj_ActionHier::CompositeKey(int parentKey, int actionKey) {
  const quint32 key = (static_cast<quint32>(parentKey) - 1u) * 46340u + static_cast<quint32>(actionKey);
  return static_cast<int>(key);  // wraps as 32-bit signed arithmetic does
}
