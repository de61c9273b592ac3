#pragma once
// The requests of the searches (class 7): the names of every search, the
// full definition of one (its groups, clauses and bin-refs) and the define of
// the created and modified searches at commit. The full and define requests
// pick their service by target version and report nothing themselves: the
// caller reads Succeeded, the server's text stays in ErrorText.
#include <QList>

#include "src/comm/QvcKindRPCs.h"
#include "src/stubs/SearchCalls.h"

class TQvcRPC_GetSearchNames : public TQvcKindRPC {
  RTL_CLASS(TQvcRPC_GetSearchNames)
 public:
  using TQvcKindRPC::TQvcKindRPC;
  void MakeCall() override;

  // The rows in the server's order; a null owner reads 0.
  QList<TSearchName> Rows;
};

class TQvcRPC_GetFullSearch : public TQvcKindRPC {
  RTL_CLASS(TQvcRPC_GetFullSearch)
 public:
  TQvcRPC_GetFullSearch(TQvcConnection* connection, int key) : TQvcKindRPC(connection, false), Key(key) {}
  void MakeCall() override;

  int Key;
  // Texts trimmed with "RES_NULL" read empty; what an older service lacks keeps its initial value.
  TSearch Reply;

  // The reply's rows are flat: the clauses of every group one after the
  // other, the bin-refs of every clause likewise. Three cursors walk them,
  // each -1 before its first row. NextGroup steps to the next group; while it
  // answers true, NextClause steps through that group's clauses, and
  // NextBinRef through the current clause's bin-refs. Reading a row the
  // cursor is not on fails the assertion "Current Group Count is too low"
  // (or "... too high", "Current Clause Count ...", "Current BinRef Count ...").
  // ResetCursors also takes the rows afresh from Reply.
  void ResetCursors();
  bool NextGroup();
  bool NextClause();
  bool NextBinRef();
  bool GroupNot() const;
  int ClauseFactKey() const;
  int ClauseOperator() const;
  int ClauseParameter() const;
  QString ClauseOperand() const;
  QString ClauseOperand2() const;
  int BinRefKey() const;

 private:
  const TSearchClause& CurrentClause() const;

  QList<const TSearchClause*> FClauses;  // the flat clause rows of Reply
  QList<int> FBinRefs;                   // the flat bin-ref rows
  int FGroup = -1, FClause = -1, FBinRef = -1;
  int FClausesLeft = 0, FBinRefsLeft = 0;
};

class TQvcRPC_KVODefineSearch : public TQvcKindRPC {
  RTL_CLASS(TQvcRPC_KVODefineSearch)
 public:
  explicit TQvcRPC_KVODefineSearch(TQvcConnection* connection) : TQvcKindRPC(connection, false) {}
  void MakeCall() override;
  // Nothing of the server's is reported here; a row refused before sending is.
  void HandleError() override;

  // The rows travel in 16-bit columns where the server counts or keys them:
  // a search class, a group, clause or bin-ref count that does not fit is
  // refused (false) and leaves the request unsendable with its reason.
  bool AddSearch(const TSearch& search);
  bool AddGroup(bool groupNot);
  bool AddClause(int factKey, int op, int parameter, const QString& operand, int unused, const QString& operand2);
  bool AddBinRef(int key);

  int SearchRows() const { return static_cast<int>(FSearches.size()); }
  // A row was refused: the request sends nothing and fails.
  bool Refused() const { return !FRefused.isEmpty(); }
  int GroupRows() const { return FGroupRows; }
  int ClauseRows() const { return FClauseRows; }
  int BinRefRows() const { return FBinRefRows; }
  const QList<TSearch>& Searches() const { return FSearches; }

 private:
  bool Refuse(const QString& why);

  QList<TSearch> FSearches;
  int FGroupRows = 0, FClauseRows = 0, FBinRefRows = 0;
  QString FRefused;
};
