#pragma once
// The list of audited facts (class 173). A name is unique among the current
// audited facts of one group: a copy of a group keeps the names of its facts,
// so two groups may audit a fact under one name.
#include <QString>

#include "src/data/kinds/RAdminListFactBased.h"

class TRAdminList_AuditedFact : public TRAdminList_FactBased {
  RTL_CLASS(TRAdminList_AuditedFact)
 public:
  static constexpr int ClassKey = 173, GroupFact = 1319;
  explicit TRAdminList_AuditedFact(int classKey) : TRAdminList_FactBased(classKey) {}

  // Within one group; a fact not in a group yet (a new one being named) is held to every group.
  bool NamesMeet(int key, int other) override;

 private:
  int GroupOf(int key);
};
