#pragma once
// The list of class 2: the definitions of the facts of every class, loaded
// class by class (or one by one), never all names at once. It remembers per
// class whether that class's facts are loaded and exposes each fact as the
// attributes 20001 to 20045.
#include "src/comm/QvcRemoteProc.h"
#include "src/data/RAdminObjFact.h"
#include "src/data/RAdminObjList.h"
#include "src/shared/global/QvgIntMap.h"

class TQvcRPC_GetFullFact;

class TRAdminList_Fact : public TRAdminObjList {
  RTL_CLASS(TRAdminList_Fact)
 public:
  explicit TRAdminList_Fact(int classKey = 2) : TRAdminObjList(classKey) {}

  TRAdminObj_Fact* FindFact(int key) const { return static_cast<TRAdminObj_Fact*>(FindObject(key)); }

  bool GetNames() override;
  TRAdminObject* GetFullObject(int key, bool force) override;
  bool DefineObjects() override;
  void Cancel() override;
  bool IsNameUnique(int key, const QString& name) override;
  int CreateExistingObject(int key) override;
  int CopyObject(int key) override;
  int GetFactType(int factKey) override;
  quint8 GetObjStrVal(int key, int factKey, QString& value) override;
  quint8 GetObjIntVal(int key, int factKey, int& value) override;
  quint8 GetObjDblVal(int key, int factKey, double& value) override;
  quint8 GetObjRefKey(int key, int factKey, int& value) override;
  void GetObjectName(int key, QString& name) override;
  double GetObjectLastUpdate(int key) override;
  bool SetObjVal(int key, int factKey, int intValue, const QString& strValue) override;
  bool IsNull(int key, int factKey) override;
  bool SetNull(int key, int factKey, bool isNull) override;
  bool ValidateChanges(int) override { return true; }

  bool IsClassLoaded(int classKey) { return classKey >= 0 && classKey < FLoadedClasses.Count() && FLoadedClasses.Get(classKey); }
  void SetClassLoaded(int classKey, bool loaded);
  void ClearLoadedClasses() { FLoadedClasses.Clear(); }
  // Fills `list` (key: fact key, object: the fact) with the class's facts, loading them when needed.
  bool GetFactsOfClass(int classKey, TQvgIntList* list, bool force);
  int ClearStorage(int factKey);
  // Row i of a get-full reply into the fact being loaded.
  void LoadFactRow(const TQvcRPC_GetFullFact& request, int row, TRAdminObj_Fact& fact);

 protected:
  std::unique_ptr<TQvcRemoteProc> CreateGetNamesRPC() override { return nullptr; }
  void HandleGetNamesReturn(TQvcRemoteProc&) override {}
  std::unique_ptr<TQvcRemoteProc> CreateGetFullRPC(bool) override { return nullptr; }
  void HandleGetFullReturn(TQvcRemoteProc&) override {}
  TRAdminObject* CreateNewObject() override;
  TRAdminObject* GetOrCreateObject(int key) override;
  std::unique_ptr<TRAdminObject> CreateObjectInstance(int key) override;

 private:
  TIntMap FLoadedClasses;  // a non-nil entry: the class's facts are loaded
};
