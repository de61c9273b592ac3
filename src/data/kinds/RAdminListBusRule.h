#pragma once
// The list of class 21, the business rules: one TRAdminObj_BusRule per rule,
// attributes 210001 to 210018; the parameter facts are the child items of
// 210012, addressed by their position from 0.
#include "src/data/RKindList.h"
#include "src/data/kinds/RAdminObjBusRule.h"

class TRAdminList_BusRule : public TRKindList<TRAdminObj_BusRule> {
  RTL_CLASS(TRAdminList_BusRule)
 public:
  static constexpr int ClassKey = TRAdminObj_BusRule::ClassKey;
  explicit TRAdminList_BusRule(int classKey = ClassKey) : TRKindList(classKey) {}

  bool DefineObjects() override;
  quint8 GetObjStrVal(int key, int factKey, QString& value) override;
  bool SetObjVal(int key, int factKey, int intValue, const QString& strValue) override;
  bool SetChildObjVal(int key, int factKey, int child, int intValue, const QString& strValue) override;
  bool IsNull(int key, int factKey) override;
  int AddChildObj(int key, int factKey) override;
  bool DeleteChildObj(int key, int factKey, int index) override;

 protected:
  const kind::Policy& KindPolicy() const override;
  const attr::Table<TRAdminObj_BusRule>& Attributes() const override;
  std::vector<const attr::ChildSetBase<TRAdminObj_BusRule>*> ChildSets() const override;
  std::unique_ptr<TRAdminObj_BusRule> MakeObject(int key, bool created) override {
    return std::make_unique<TRAdminObj_BusRule>(key, created, FClassKey);
  }
  std::unique_ptr<TQvcRemoteProc> CreateGetNamesRPC() override;
  void HandleGetNamesReturn(TQvcRemoteProc& request) override;
  std::unique_ptr<TQvcRemoteProc> CreateGetFullRPC(bool force) override;
  void HandleGetFullReturn(TQvcRemoteProc& request) override;
};
