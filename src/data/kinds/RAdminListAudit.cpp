#include "src/data/kinds/RAdminListAudit.h"

#include <vector>

#include "src/data/RAdminObject.h"

RTL_CLASS_IMPL(TRAdminList_AuditedFact, TRAdminList_FactBased)

int TRAdminList_AuditedFact::GroupOf(int key) {
  const TRAdminObject* o = FindObject(key);
  // A fact read by name alone learns its group here.
  if (o && !o->Full) GetFullObject(key, false);
  return GetRef(key, GroupFact);
}

bool TRAdminList_AuditedFact::IsNameUnique(int key, const QString& name) {
  std::vector<int> current;
  for (const TRAdminObject* o : ObjectsNamed(name))
    if (o->Key() != key && !o->Obsolete()) current.push_back(o->Key());
  if (current.empty()) return true;
  // A fact not in a group yet (a new one being named) is held to every group.
  const int group = GroupOf(key);
  for (int other : current)
    if (group <= 0 || GroupOf(other) == group) return false;
  return true;
}
