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
