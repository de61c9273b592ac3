#pragma once
// The list of class 29, fact states: rows numbered by the list (1, 2, ...)
// and found by their (status, fact) pair, attributes 290000 to 290004. A
// names load brings every row; it keeps the rows of the statuses this client
// has locked. A commit sends every row of each status that has a changed row.
#include <map>
#include <set>

#include "src/data/RKindList.h"
#include "src/data/RKindLists.h"
#include "src/data/kinds/RAdminObjFactState.h"

class TRAdminList_FactState : public TRKindList<TRAdminObj_FactState>, public IRFactStateList {
  RTL_CLASS(TRAdminList_FactState)
 public:
  static constexpr int ClassKey = 29;
  static constexpr int StatusClass = 64;
  explicit TRAdminList_FactState(int classKey = ClassKey) : TRKindList(classKey) {}

  bool DefineObjects() override;
  // Drops every row and loads them all again.
  void Cancel() override;

  // The row key for the pair: the pair's row, else the first free key, else
  // the next key; nothing is created.
  int AllocateStateKey(int ownerKey, int factKey);
  int FindStateKey(int ownerKey, int factKey) override;
  int GetStateKey(int ownerKey, int factKey) override;
  int CopyStateToOwner(int stateKey, int ownerKey) override;
  int ChangeStateFact(int stateKey, int ownerKey, int factKey) override;
  void RemoveStatesOfOwner(int ownerKey) override;

 protected:
  const kind::Policy& KindPolicy() const override;
  const attr::Table<TRAdminObj_FactState>& Attributes() const override;
  std::unique_ptr<TRAdminObj_FactState> MakeObject(int key, bool created) override {
    return std::make_unique<TRAdminObj_FactState>(key, created, FClassKey);
  }
  std::unique_ptr<TQvcRemoteProc> CreateGetNamesRPC() override;
  void HandleGetNamesReturn(TQvcRemoteProc& request) override;
  // A row has no full form: the names request stands in and its reply is not read.
  std::unique_ptr<TQvcRemoteProc> CreateGetFullRPC(bool force) override;
  void HandleGetFullReturn(TQvcRemoteProc&) override {}

 private:
  // The class of the fact (its attribute 20014).
  static int GetFactClass(int factKey);
  // The class of each fact (0 for one the server does not know): a fact held
  // here in full, locked or made here as it is held, the others read in one
  // request; a server without the batch read, or a refused one, costs one
  // read per fact.
  std::map<int, int> GetFactClasses(const std::set<int>& factKeys);
};
