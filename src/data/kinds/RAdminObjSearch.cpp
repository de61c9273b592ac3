#include "src/data/kinds/RAdminObjSearch.h"

#include "platform/rtl/RtlErrors.h"
#include "src/data/RDataMan.h"

RTL_CLASS_IMPL(TRAdminObj_Search, TRAdminObject)

namespace {
const QString kUnit = QStringLiteral("RAdminObjSearch.cpp");

void CheckIndex(int index, int count) {
  if (index < 0 || index >= count) throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
}
}  // namespace

int search::OtherOperator(int code) {
  if (code == OperatorAnd) return OperatorOr;
  if (code == OperatorOr) return OperatorAnd;
  throw EAssertionFailed(QStringLiteral("Input Operator is invalid"), kUnit);
}

// ---- Clauses

int TRASClause::BinRef(int index) const {
  CheckIndex(index, BinRefCount());
  return FBinRefs[index];
}

void TRASClause::AddBinRef(int key) {
  if (key <= 0) throw EAssertionFailed(QStringLiteral("Invalid bin ref key"), kUnit);
  FBinRefs.append(key);
}

void TRASClause::AssignClause(const TRASClause& source) {
  FactKey = source.FactKey;
  Operator = source.Operator;
  Operand = source.Operand;
  Operand2 = source.Operand2;
  Parameter = source.Parameter;
  FBinRefs = source.FBinRefs;
}

// ---- Groups

TRASClause* TRASGroup::Clause(int index) const {
  CheckIndex(index, ClauseCount());
  return FClauses[static_cast<size_t>(index)].get();
}

int TRASGroup::AddClause(int factKey) {
  FClauses.push_back(std::make_unique<TRASClause>(factKey));
  return ClauseCount() - 1;
}

bool TRASGroup::DeleteClause(int index) {
  CheckIndex(index, ClauseCount());
  FClauses.erase(FClauses.begin() + index);
  return true;
}

void TRASGroup::AssignGroup(const TRASGroup& source) {
  GroupNot = source.GroupNot;
  Operator = source.Operator;
  for (const auto& clause : source.FClauses) Clause(AddClause(clause->FactKey))->AssignClause(*clause);
}

// ---- The search

TRAdminObj_Search::TRAdminObj_Search(int key, bool created, int classKey, std::optional<TDateTime> now)
    : TRAdminObject(key, classKey, created) {
  Name = QStringLiteral("New Search ") + QString::number(key);
  Description.clear();
  LastUpdate = now ? *now : DataNow();
}

void TRAdminObj_Search::Assign(const TRAdminObject& source) {
  const auto* s = dynamic_cast<const TRAdminObj_Search*>(&source);
  if (!s) throw EInvalidCast();
  TRAdminObject::Assign(source);
  Owner = s->Owner;
  Available = s->Available;
  SecurityGroup = s->SecurityGroup;
  SearchClass = s->SearchClass;
  ResultFact = s->ResultFact;
  IncludeObsolete = s->IncludeObsolete;
  ShowCount = s->ShowCount;
  SearchOperator = s->SearchOperator;
  Classification = s->Classification;
  MaxRows = s->MaxRows;
  UnlimitedResources = s->UnlimitedResources;
  EffectiveDateSource = s->EffectiveDateSource;
  AbsoluteDate = s->AbsoluteDate;
  SqlSelect = s->SqlSelect;
  SqlText = s->SqlText;
  SqlExtra = s->SqlExtra;
  ClientValue = s->ClientValue;
  PassThroughText = s->PassThroughText;
  ClearGroups();
  for (const auto& group : s->FGroups) {
    FGroups.push_back(std::make_unique<TRASGroup>());
    FGroups.back()->AssignGroup(*group);
  }
}

void TRAdminObj_Search::SetName(const QString& value) {
  const bool changed = value != Name;
  TRAdminObject::SetName(value);
  if (changed) GetDataMan()->NotifyFactChanged(ClassKey(), Key(), 70001);
}

void TRAdminObj_Search::SetOwner(int key) {
  const bool changed = key != Owner;
  Owner = key;
  if (changed) GetDataMan()->NotifyFactChanged(ClassKey(), Key(), 70004);
}

TRASGroup* TRAdminObj_Search::Group(int index) const {
  CheckIndex(index, GroupCount());
  return FGroups[static_cast<size_t>(index)].get();
}

int TRAdminObj_Search::AddGroup() {
  const int op = search::OtherOperator(SearchOperator);  // an invalid search operator adds nothing
  FGroups.push_back(std::make_unique<TRASGroup>());
  FGroups.back()->Operator = op;
  return GroupCount() - 1;
}

bool TRAdminObj_Search::DeleteGroup(int index) {
  CheckIndex(index, GroupCount());
  FGroups.erase(FGroups.begin() + index);
  return true;
}
