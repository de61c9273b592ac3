#include "src/data/kinds/RAdminObjActionHier.h"

#include "src/data/RValueMap.h"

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
  if (!dynamic_cast<const TRAdminObj_ActionHier*>(&source)) return;
  vmap::CopyOwn(*this, source);
}

void TRAdminObj_ActionHier::OwnValues(TRValueVisitor& v) {
  v.Value(QStringLiteral("ParentKey"), ParentKey);
  v.Value(QStringLiteral("ActionKey"), ActionKey);
  v.Value(QStringLiteral("Precedent"), Precedent);
  v.Value(QStringLiteral("Duration"), Duration);
  v.Value(QStringLiteral("AssignedUser"), AssignedUser);
  v.Value(QStringLiteral("AssignedGroup"), AssignedGroup);
  v.Value(QStringLiteral("Calendar"), Calendar);
}

int TRAdminObj_ActionHier::CompositeKey(int parentKey, int actionKey) {
  const quint32 key = (static_cast<quint32>(parentKey) - 1u) * 46340u + static_cast<quint32>(actionKey);
  return static_cast<int>(key);  // wraps as 32-bit signed arithmetic does
}
