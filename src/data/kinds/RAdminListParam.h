#pragma once
// The list of class 8, the parameters: one TRAdminObj_Param per parameter,
// attributes 80001 to 80017. Beside the kind's operations it loads in one
// call every parameter that matches a set of attribute values
// (FillKeyedList). The Parameter Tool holds this list itself and calls its
// operations directly.
#include "src/data/RKindList.h"
#include "src/data/kinds/RAdminObjParam.h"

class TQvcRPC_GetFullParameter;

class TRAdminList_Param : public TRKindList<TRAdminObj_Param> {
  RTL_CLASS(TRAdminList_Param)
 public:
  static constexpr int ClassKey = 8;
  explicit TRAdminList_Param(int classKey = ClassKey) : TRKindList(classKey) {}

  bool DefineObjects() override;
  // keys: a TQvgKeyedVarList of (attribute key, value): 80000 key, 80001
  // name, 80004 type, 80005 reference class, 80009 derivation method, 80010
  // last modified; others are ignored. Every parameter found is loaded in
  // full and added to result as (key, parameter). False, result untouched,
  // when the server is older than 7.00.00.00 or the query fails. A value that
  // is no number raises EConvertError.
  bool FillKeyedList(TQvgGenericIntList* keys, TQvgIntList* result) override;
  // Row `row` of a full reply into the parameter, which is made (or taken
  // from the list) when null; answers it, Full.
  TRAdminObj_Param* CopyParamRow(TRAdminObj_Param* param, int row, const TQvcRPC_GetFullParameter& request);

 protected:
  const kind::Policy& KindPolicy() const override;
  const attr::Table<TRAdminObj_Param>& Attributes() const override;
  std::unique_ptr<TRAdminObj_Param> MakeObject(int key, bool created) override {
    return std::make_unique<TRAdminObj_Param>(key, created, FClassKey);
  }
  std::unique_ptr<TQvcRemoteProc> CreateGetNamesRPC() override;
  void HandleGetNamesReturn(TQvcRemoteProc& request) override;
  std::unique_ptr<TQvcRemoteProc> CreateGetFullRPC(bool force) override;
  void HandleGetFullReturn(TQvcRemoteProc& request) override;
};
