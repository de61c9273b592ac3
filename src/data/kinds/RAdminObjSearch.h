#pragma once
// One search (class 7): a stored query of the server that finds objects of
// one class. Its conditions are clauses in groups; the groups are joined by
// the search operator, the clauses of a group by the other operator. The same
// clause list carries the sort order: a clause with operator 72 (ascending) or
// 73 (descending) sorts by its fact and is no condition.
#include <QList>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "src/data/RAdminObject.h"

namespace search {
constexpr int ClassKey = 7;
constexpr int OperatorAnd = 23, OperatorOr = 24;
constexpr int SortAscending = 72, SortDescending = 73;
// Operators that need no operand.
constexpr int OperatorNull = 11, OperatorNotNull = 12;

// A sort clause keeps the order of the results; it tests nothing.
inline bool IsSortOperator(int code) { return code == SortAscending || code == SortDescending; }
// 23 gives 24 and 24 gives 23; any other code fails the assertion "Input Operator is invalid".
int OtherOperator(int code);
}  // namespace search

// One condition: the fact it tests (reached through the bin-ref path of
// reference-subset facts, outermost first), its operator and operands, or the
// parameter that gives the operand when the search runs.
class TRASClause {
 public:
  explicit TRASClause(int factKey) : FactKey(factKey) {}

  int BinRefCount() const { return static_cast<int>(FBinRefs.size()); }
  // The key at 0 .. count - 1; any other raises the list's index error.
  int BinRef(int index) const;
  // A key of 0 or less fails the assertion "Invalid bin ref key".
  void AddBinRef(int key);
  void ClearBinRefs() { FBinRefs.clear(); }
  const QList<int>& BinRefs() const { return FBinRefs; }
  // Every field and the bin-refs, in order.
  void AssignClause(const TRASClause& source);
  void Values(TRValueVisitor& v);

  int FactKey = 0;
  int Operator = 0;  // 0 while new
  QString Operand;
  QString Operand2;  // the end of a date range
  int Parameter = 0;  // 0 or the integer null: none

 private:
  QList<int> FBinRefs;
};

class TRASGroup {
 public:
  int ClauseCount() const { return static_cast<int>(FClauses.size()); }
  // The clause at 0 .. count - 1; any other raises the list's index error.
  TRASClause* Clause(int index) const;
  // A new clause for the fact; answers its index.
  int AddClause(int factKey);
  bool DeleteClause(int index);
  void ClearClauses() { FClauses.clear(); }
  // NOT, the operator and a copy of every clause.
  void AssignGroup(const TRASGroup& source);
  void Values(TRValueVisitor& v);

  bool GroupNot = false;
  int Operator = search::OperatorAnd;  // not sent: the other operator of the search's

 private:
  std::vector<std::unique_ptr<TRASClause>> FClauses;
};

class TRAdminObj_Search : public TRAdminObject {
  RTL_CLASS(TRAdminObj_Search)
 public:
  // Named "New Search " and the key, with an empty description and last
  // updated now (a load of many passes the moment it read once).
  TRAdminObj_Search(int key, bool created, int classKey = search::ClassKey, std::optional<TDateTime> now = {});

  // The base fields, every field of the search (the owner without
  // announcement) and a copy of each group; the source must be a search
  // (else the invalid-cast error).
  void Assign(const TRAdminObject& source) override;
  void OwnValues(TRValueVisitor& v) override;
  // A different name announces fact 70001.
  void SetName(const QString& value) override;
  // A different owner announces fact 70004.
  void SetOwner(int key);
  // Without announcement (a load holds its notifications anyway, a copy makes none).
  void SetOwnerQuietly(int key) { Owner = key; }

  int GroupCount() const { return static_cast<int>(FGroups.size()); }
  // The group at 0 .. count - 1; any other raises the list's index error.
  TRASGroup* Group(int index) const;
  // A new group (NOT off) whose operator is the other of the search operator; answers its index.
  int AddGroup();
  bool DeleteGroup(int index);
  void ClearGroups() { FGroups.clear(); }

  int GetOwner() const { return Owner; }

  bool Available = false;
  int SecurityGroup = 2;
  int SearchClass = 0;  // 16-bit signed range
  int ResultFact = 0;
  bool IncludeObsolete = false;
  bool ShowCount = false;
  int SearchOperator = search::OperatorOr;
  int Classification = IntNull;
  int MaxRows = IntNull;  // null: no limit
  bool UnlimitedResources = false;
  int EffectiveDateSource = 0;  // 1 absolute date, 2 current date, 3 prompt
  double AbsoluteDate = 0;
  QString SqlSelect, SqlText, SqlExtra;  // made by the server
  int ClientValue = 0;  // held in the client only
  QString PassThroughText;  // sent back as it came

 private:
  int Owner = 0;  // a user (class 56); 0 public
  std::vector<std::unique_ptr<TRASGroup>> FGroups;
};
