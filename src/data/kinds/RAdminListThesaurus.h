#pragma once
// The list of class 23 (Thesaurus): created with the other lists, it never
// holds an object; loads send nothing beyond the staleness check.
#include "src/comm/QvcRemoteProc.h"
#include "src/data/RAdminObjList.h"
#include "src/data/RAdminObject.h"

class TRAdminList_Thesaurus : public TRAdminObjList {
  RTL_CLASS(TRAdminList_Thesaurus)
 public:
  explicit TRAdminList_Thesaurus(int classKey = 23) : TRAdminObjList(classKey) {}
  bool DefineObjects() override { return false; }

 protected:
  std::unique_ptr<TQvcRemoteProc> CreateGetNamesRPC() override { return nullptr; }
  void HandleGetNamesReturn(TQvcRemoteProc&) override {}
  std::unique_ptr<TQvcRemoteProc> CreateGetFullRPC(bool) override { return nullptr; }
  void HandleGetFullReturn(TQvcRemoteProc&) override {}
  TRAdminObject* CreateNewObject() override { return nullptr; }
  TRAdminObject* GetOrCreateObject(int) override { return nullptr; }
  // Copies as every kind keeps them (the values every object has).
  std::unique_ptr<TRAdminObject> CreateObjectInstance(int key) override {
    return std::make_unique<TRAdminObject>(key, FClassKey, false);
  }
};

