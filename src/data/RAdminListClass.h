#pragma once
// The list of class 1: one TRAdminObj_Class per configuration class on the
// server, its attributes 10001 to 10060, and the usage tests by class key.
#include "src/data/RAdminObjClass.h"
#include "src/data/RAdminObjList.h"

class TRAdminList_Class : public TRAdminObjList {
  RTL_CLASS(TRAdminList_Class)
 public:
  explicit TRAdminList_Class(int classKey = 1) : TRAdminObjList(classKey) {}

  TRAdminObj_Class* FindClass(int key) const { return static_cast<TRAdminObj_Class*>(FindObject(key)); }

  bool DefineObjects() override;
  void Cancel() override;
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
  TRAdminObject* CreateNewObject() override;
  TRAdminObject* GetOrCreateObject(int key) override;
  std::unique_ptr<TRAdminObject> CreateObjectInstance(int key) override;
  void ObjectCommitted(TRAdminObject* object) override;
};
