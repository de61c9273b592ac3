#include "src/data/kinds/RAdminObjParam.h"

RTL_CLASS_IMPL(TRAdminObj_Param, TRAdminObject)

TRAdminObj_Param::TRAdminObj_Param(int key, bool created, int classKey) : TRAdminObject(key, classKey, created) {
  Name = QStringLiteral("Parameter") + QString::number(key);
  Description.clear();
  LastUpdate = DataNow();
}

void TRAdminObj_Param::Assign(const TRAdminObject& source) {
  TRAdminObject::Assign(source);
  const auto* param = dynamic_cast<const TRAdminObj_Param*>(&source);
  if (!param) return;
  FirstRef = param->FirstRef;
  FactType = param->FactType;
  RefClass = param->RefClass;
  SecondInt = param->SecondInt;
  Expression = param->Expression;
  DerivationMethod = param->DerivationMethod;
  FurtherText = param->FurtherText;
  // Editable here, so a modal cancel gives them back too.
  Categories = param->Categories;
  VersionStr = param->VersionStr;
}
