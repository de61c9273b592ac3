#pragma once
// The list of class 31, the user prompts: one TRAdminObj_Prompt per prompt,
// attributes 310001 to 310016. Mandatory reads as "TRUE"/"FALSE" or 1/0;
// width, decimal places and help context read a null as 0.
#include "src/data/RKindList.h"
#include "src/data/kinds/RAdminObjPrompt.h"

class TRAdminList_Prompt : public TRKindList<TRAdminObj_Prompt> {
  RTL_CLASS(TRAdminList_Prompt)
 public:
  static constexpr int ClassKey = 31;
  explicit TRAdminList_Prompt(int classKey = ClassKey) : TRKindList(classKey) {}

  bool DefineObjects() override;
  quint8 GetObjStrVal(int key, int factKey, QString& value) override;
  quint8 GetObjIntVal(int key, int factKey, int& value) override;
  bool SetObjVal(int key, int factKey, int intValue, const QString& strValue) override;
  bool IsNull(int key, int factKey) override;

 protected:
  const kind::Policy& KindPolicy() const override;
  const attr::Table<TRAdminObj_Prompt>& Attributes() const override;
  std::unique_ptr<TRAdminObj_Prompt> MakeObject(int key, bool created) override {
    return std::make_unique<TRAdminObj_Prompt>(key, created, FClassKey);
  }
  std::unique_ptr<TQvcRemoteProc> CreateGetNamesRPC() override;
  void HandleGetNamesReturn(TQvcRemoteProc& request) override;
  std::unique_ptr<TQvcRemoteProc> CreateGetFullRPC(bool force) override;
  void HandleGetFullReturn(TQvcRemoteProc& request) override;
};
