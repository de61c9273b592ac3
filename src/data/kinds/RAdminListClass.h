#pragma once
// The list of class 1: one TRAdminObj_Class per configuration class on the
// server, its attributes 10001 to 10060, and the usage tests by class key.
#include "src/data/RAttrTable.h"
#include "src/data/kinds/RAdminObjClass.h"

class TRAdminList_Class : public attr::TRTableList<TRAdminObj_Class> {
  RTL_CLASS(TRAdminList_Class)
 public:
  explicit TRAdminList_Class(int classKey = 1) : TRTableList(classKey) {}

  TRAdminObj_Class* FindClass(int key) const { return FindTyped(key); }

  bool DefineObjects() override;
  void Cancel() override;
  int CopyObject(int key) override { return CopyAs(key, DataNow()); }
  void GetObjectName(int key, QString& name) override { name = GetStr(key, 10001); }
  double GetObjectLastUpdate(int key) override { return GetDbl(key, 10018); }
  void SetObjectNode(int key, int factKey, int node) override;
  int GetObjectNode(int key, int factKey) override;

  // Usage tests by class key; false for a class the list does not hold.
  bool TestUsage(int classKey, TClassUsageTest test) const;
  bool IsFactBased(int classKey) const { return TestUsage(classKey, usage::FactBased); }
  bool IsExtensible(int classKey) const { return TestUsage(classKey, usage::Extensible); }
  bool IsUsage4(int classKey) const { return TestUsage(classKey, usage::Usage4); }
  bool IsUsage8(int classKey) const { return TestUsage(classKey, usage::Usage8); }
  bool IsStatic(int classKey) const { return TestUsage(classKey, usage::Static); }
  bool IsCached(int classKey) const { return TestUsage(classKey, usage::Cached); }
  bool IsConfig(int classKey) const { return TestUsage(classKey, usage::Config); }
  bool IsStructured(int classKey) const { return TestUsage(classKey, usage::Structured); }
  bool IsExternal(int classKey) const { return TestUsage(classKey, usage::External); }
  bool IsAdminStatic(int classKey) const { return TestUsage(classKey, usage::AdminStatic); }
  bool IsShared(int classKey) const { return TestUsage(classKey, usage::Shared); }
  bool IsKeyAdjusted(int classKey) const { return TestUsage(classKey, usage::KeyAdjusted); }
  bool IsDateRanged(int classKey) const { return TestUsage(classKey, usage::DateRanged); }
  bool IsDateOnlyRanged(int classKey) const { return TestUsage(classKey, usage::DateOnlyRanged); }
  bool IsDateTimeRanged(int classKey) const { return TestUsage(classKey, usage::DateTimeRanged); }
  bool IsUsage4096(int classKey) const { return TestUsage(classKey, usage::Usage4096); }

 protected:
  std::unique_ptr<TQvcRemoteProc> CreateGetNamesRPC() override;
  void HandleGetNamesReturn(TQvcRemoteProc& request) override;
  std::unique_ptr<TQvcRemoteProc> CreateGetFullRPC(bool force) override;
  void HandleGetFullReturn(TQvcRemoteProc& request) override;
  const attr::Table<TRAdminObj_Class>& Attributes() const override;
  std::unique_ptr<TRAdminObj_Class> MakeObject(int key, bool created) override {
    return std::make_unique<TRAdminObj_Class>(key, created);
  }
  void ObjectCommitted(TRAdminObject* object) override;
};
