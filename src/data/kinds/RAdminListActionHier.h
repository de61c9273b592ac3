#pragma once
// The list of class 28, the entries of the workflow action groups,
// attributes 280003 to 280012. The server names an entry by (parent key,
// action key); here each names load numbers the entries 1, 2, 3 ... in the
// order they arrive (NextEntryKey), so a key holds only until the next load.
// Entries are locked by their pair; changing an entry's action key never
// edits a server pair: it restores or adds the entry of the new pair and
// makes the old one obsolete. A committed entry leaves the list.
#include <vector>

#include "src/data/RKindList.h"
#include "src/data/RKindLists.h"
#include "src/data/kinds/RAdminObjActionHier.h"

class TRAdminList_ActionHier : public TRKindList<TRAdminObj_ActionHier>, public IRActionHierList {
  RTL_CLASS(TRAdminList_ActionHier)
 public:
  static constexpr int ClassKey = 28;
  static constexpr int NoActionKeyError = 280001;  // a lock asked for an entry without action key
  explicit TRAdminList_ActionHier(int classKey = ClassKey) : TRKindList(classKey) {}

  // The local key of the first entry in key order with the pair; 0 when none.
  int FindEntry(int parentKey, int actionKey) override;
  // A new entry of the pair, locked on the server when it has an action key;
  // 0 when that lock is refused or, without an action key, when the class is
  // not locked yet (nothing is created then).
  int AddHierarchyEntry(int parentKey, int actionKey) override;
  // The server lock of the pair: the composite form from 6.01.12.02 on, else
  // the plain form with the composite key. takeNewKey: the list's new key
  // takes the server's answer.
  bool LockObjectRPCWithCompositeKey(int parentKey, int actionKey, bool takeNewKey, double& remoteLastUpdate);
  int NextEntryKey() const { return FNextEntryKey; }

  bool DefineObjects() override;
  bool SetObjVal(int key, int factKey, int intValue, const QString& strValue) override;
  void GetObjectName(int, QString& name) override { name.clear(); }  // entries have no name
  void AfterCommit() override;
  TraceContext GetTraceContext() const { return {StaticClass(), this, tcHierarchy}; }

 protected:
  const kind::Policy& KindPolicy() const override;
  const attr::Table<TRAdminObj_ActionHier>& Attributes() const override;
  std::unique_ptr<TRAdminObj_ActionHier> MakeObject(int key, bool created) override {
    return std::make_unique<TRAdminObj_ActionHier>(key, created, FClassKey);
  }
  std::unique_ptr<TQvcRemoteProc> CreateGetNamesRPC() override;
  void HandleGetNamesReturn(TQvcRemoteProc& request) override;
  std::unique_ptr<TQvcRemoteProc> CreateGetFullRPC(bool force) override;
  void HandleGetFullReturn(TQvcRemoteProc& request) override;
  // An unstored entry under NextEntryKey, only while the class is locked.
  TRAdminObject* CreateNewObject() override;
  // Ignores the key: the entry under NextEntryKey (made when missing), which advances.
  TRAdminObject* GetOrCreateObject(int key) override;
  bool LockObjectRPC(int key, double& remoteLastUpdate) override;
  // The server holds an entry's lock under the composite key of its pair.
  int LockKeyOf(int key) const override;
  void ObjectCommitted(TRAdminObject* object) override;

 private:
  bool ChangeActionKey(TRAdminObj_ActionHier& entry, int action);
  // "[composite] parent-action ('parent name'--'action name')" of the trace lines.
  QString Described(int key, int parentKey, int actionKey) const;
  void Trace(const QString& line) const;

  int FNextEntryKey = 1;
  std::unique_ptr<TRAdminObj_ActionHier> FNewEntry;  // made by CreateNewObject, stored by its caller
  std::vector<int> FCommitted;  // entries to drop once the commit's walk is over
};
