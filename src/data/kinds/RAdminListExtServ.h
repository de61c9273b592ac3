#pragma once
// The list of class 30, the external services, attributes 300001 to 300022.
// No tool edits them; the Fact Tool lists the services of category 3 (access)
// and 4 (update) through the data manager's generic accessors. Fields and
// their keys are reached through the objects. Its copies (a modal session's, a
// command's for Undo) are the base list's, as every kind's.
#include "src/data/RKindList.h"
#include "src/data/kinds/RAdminObjExtServ.h"

class TRAdminList_ExtServ : public TRKindList<TRAdminObj_ExtServ> {
  RTL_CLASS(TRAdminList_ExtServ)
 public:
  static constexpr int ClassKey = 30;
  explicit TRAdminList_ExtServ(int classKey = ClassKey) : TRKindList(classKey) {}

  bool DefineObjects() override;
  bool SetObjVal(int key, int factKey, int intValue, const QString& strValue) override;
  bool IsNull(int key, int factKey) override;

 protected:
  const kind::Policy& KindPolicy() const override;
  const attr::Table<TRAdminObj_ExtServ>& Attributes() const override;
  std::unique_ptr<TRAdminObj_ExtServ> MakeObject(int key, bool created) override {
    return std::make_unique<TRAdminObj_ExtServ>(key, created, FClassKey);
  }
  std::unique_ptr<TQvcRemoteProc> CreateGetNamesRPC() override;
  void HandleGetNamesReturn(TQvcRemoteProc& request) override;
  std::unique_ptr<TQvcRemoteProc> CreateGetFullRPC(bool force) override;
  void HandleGetFullReturn(TQvcRemoteProc& request) override;
};
