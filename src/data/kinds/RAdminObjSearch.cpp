#include "src/data/kinds/RAdminObjSearch.h"

#include "platform/rtl/RtlErrors.h"
#include "src/data/RDataMan.h"
#include "src/data/RValueMap.h"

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

void TRASClause::Values(TRValueVisitor& v) {
  v.Value(QStringLiteral("FactKey"), FactKey);
  v.Value(QStringLiteral("Operator"), Operator);
  v.Value(QStringLiteral("Operand"), Operand);
  v.Value(QStringLiteral("Operand2"), Operand2);
  v.Value(QStringLiteral("Parameter"), Parameter);
  v.Value(QStringLiteral("BinRefs"), FBinRefs);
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

void TRASGroup::Values(TRValueVisitor& v) {
  v.Value(QStringLiteral("GroupNot"), GroupNot);
  v.Value(QStringLiteral("Operator"), Operator);
  v.Rows(QStringLiteral("Clauses"), FClauses, [] { return std::make_unique<TRASClause>(0); },
         [](TRASClause& c, TRValueVisitor& r) { c.Values(r); });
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
  vmap::CopyOwn(*this, source);
}

void TRAdminObj_Search::OwnValues(TRValueVisitor& v) {
  v.Value(QStringLiteral("Owner"), Owner);
  v.Value(QStringLiteral("Available"), Available);
  v.Value(QStringLiteral("SecurityGroup"), SecurityGroup);
  v.Value(QStringLiteral("SearchClass"), SearchClass);
  v.Value(QStringLiteral("ResultFact"), ResultFact);
  v.Value(QStringLiteral("IncludeObsolete"), IncludeObsolete);
  v.Value(QStringLiteral("ShowCount"), ShowCount);
  v.Value(QStringLiteral("SearchOperator"), SearchOperator);
  v.Value(QStringLiteral("Classification"), Classification);
  v.Value(QStringLiteral("MaxRows"), MaxRows);
  v.Value(QStringLiteral("UnlimitedResources"), UnlimitedResources);
  v.Value(QStringLiteral("EffectiveDateSource"), EffectiveDateSource);
  v.Value(QStringLiteral("AbsoluteDate"), AbsoluteDate);
  v.Value(QStringLiteral("SqlSelect"), SqlSelect);
  v.Value(QStringLiteral("SqlText"), SqlText);
  v.Value(QStringLiteral("SqlExtra"), SqlExtra);
  v.Value(QStringLiteral("ClientValue"), ClientValue);
  v.Value(QStringLiteral("PassThroughText"), PassThroughText);
  v.Rows(QStringLiteral("Groups"), FGroups, [](TRASGroup& g, TRValueVisitor& r) { g.Values(r); });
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
