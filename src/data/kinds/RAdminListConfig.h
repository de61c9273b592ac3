#pragma once
// The list of class 3, the server's system configuration: one
// TRAdminObj_Config per configuration object with its items, attributes
// 30001 to 30019 (30008 and on address an item by its position, from 0). The
// data manager reads the settings of configuration object 1 through
// IRConfigItemList.
#include "src/data/RKindList.h"
#include "src/data/RKindLists.h"
#include "src/data/kinds/RAdminObjConfig.h"

class TRAdminList_Config : public TRKindList<TRAdminObj_Config>, public IRConfigItemList {
  RTL_CLASS(TRAdminList_Config)
 public:
  static constexpr int ClassKey = 3;
  explicit TRAdminList_Config(int classKey = ClassKey) : TRKindList(classKey) {}

  bool DefineObjects() override;

  // Configuration object 1, when held.
  int ConfigItemCount() const override;
  QString ConfigItemName(int index) const override;
  QString ConfigItemValue(int index) const override;

 protected:
  const kind::Policy& KindPolicy() const override;
  const attr::Table<TRAdminObj_Config>& Attributes() const override;
  std::vector<const attr::ChildSetBase<TRAdminObj_Config>*> ChildSets() const override;
  std::unique_ptr<TRAdminObj_Config> MakeObject(int key, bool created) override {
    return std::make_unique<TRAdminObj_Config>(key, created, FClassKey);
  }
  std::unique_ptr<TQvcRemoteProc> CreateGetNamesRPC() override;
  void HandleGetNamesReturn(TQvcRemoteProc& request) override;
  std::unique_ptr<TQvcRemoteProc> CreateGetFullRPC(bool force) override;
  void HandleGetFullReturn(TQvcRemoteProc& request) override;

 private:
  const TRConfigItem* SystemItem(int index) const;
};
