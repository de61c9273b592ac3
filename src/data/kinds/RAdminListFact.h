#pragma once
// The list of class 2: the definitions of the facts of every class, loaded
// class by class (or one by one), never all names at once. It remembers per
// class whether that class's facts are loaded and exposes each fact as the
// attributes 20001 to 20045.
#include "src/comm/QvcRemoteProc.h"
#include "src/data/RAttrTable.h"
#include "src/data/kinds/RAdminObjFact.h"
#include "src/shared/global/QvgIntMap.h"

class TQvcRPC_GetFullFact;

class TRAdminList_Fact : public attr::TRTableList<TRAdminObj_Fact> {
  RTL_CLASS(TRAdminList_Fact)
 public:
  explicit TRAdminList_Fact(int classKey = 2) : TRTableList(classKey) {}

  TRAdminObj_Fact* FindFact(int key) const { return FindTyped(key); }

  bool GetNames() override;
  TRAdminObject* GetFullObject(int key, bool force) override;
  bool DefineObjects() override;
  void Cancel() override;
  // Within one owning class; a fact of none meets no other.
  bool NamesMeet(int key, int other) override;
  int CopyObject(int key) override { return CopyAs(key, 0); }
  void GetObjectName(int key, QString& name) override { name = GetStr(key, 20001); }
  double GetObjectLastUpdate(int key) override { return GetDbl(key, 20028); }

  bool IsClassLoaded(int classKey) { return classKey >= 0 && classKey < FLoadedClasses.Count() && FLoadedClasses.Get(classKey); }
  void SetClassLoaded(int classKey, bool loaded);
  void ClearLoadedClasses() { FLoadedClasses.Clear(); }
  // Fills `list` (key: fact key, object: the fact) with the class's facts, loading them when needed.
  bool GetFactsOfClass(int classKey, TQvgIntList* list, bool force);
  int ClearStorage(int factKey);
  // Row i of a get-full reply into the fact being loaded.
  void LoadFactRow(const TQvcRPC_GetFullFact& request, int row, TRAdminObj_Fact& fact, TDataNowOnce& now);

 protected:
  std::unique_ptr<TQvcRemoteProc> CreateGetNamesRPC() override { return nullptr; }
  void HandleGetNamesReturn(TQvcRemoteProc&) override {}
  std::unique_ptr<TQvcRemoteProc> CreateGetFullRPC(bool) override { return nullptr; }
  void HandleGetFullReturn(TQvcRemoteProc&) override {}
  const attr::Table<TRAdminObj_Fact>& Attributes() const override;
  std::unique_ptr<TRAdminObj_Fact> MakeObject(int key, bool created) override {
    return std::make_unique<TRAdminObj_Fact>(key, created, this);
  }

 private:
  TIntMap FLoadedClasses;  // a non-nil entry: the class's facts are loaded
};
