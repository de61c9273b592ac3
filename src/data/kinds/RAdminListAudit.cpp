#include "src/data/kinds/RAdminListAudit.h"

#include "src/data/RAdminObject.h"

RTL_CLASS_IMPL(TRAdminList_AuditedFact, TRAdminList_FactBased)

int TRAdminList_AuditedFact::GroupOf(int key) {
  const TRAdminObject* o = FindObject(key);
  // A fact read by name alone learns its group here.
  if (o && !o->Full) GetFullObject(key, false);
  return GetRef(key, GroupFact);
}

bool TRAdminList_AuditedFact::NamesMeet(int key, int other) {
  const int group = GroupOf(key);
  return group <= 0 || GroupOf(other) == group;
}
