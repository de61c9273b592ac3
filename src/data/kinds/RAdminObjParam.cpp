#include "src/data/kinds/RAdminObjParam.h"

#include "src/data/RValueMap.h"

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
  vmap::CopyOwn(*this, source);
  // Editable here, so a modal cancel gives them back too.
  Categories = param->Categories;
  VersionStr = param->VersionStr;
}

void TRAdminObj_Param::OwnValues(TRValueVisitor& v) {
  v.Value(QStringLiteral("FirstRef"), FirstRef);
  v.Value(QStringLiteral("FactType"), FactType);
  v.Value(QStringLiteral("RefClass"), RefClass);
  v.Value(QStringLiteral("SecondInt"), SecondInt);
  v.Value(QStringLiteral("Expression"), Expression);
  v.Value(QStringLiteral("DerivationMethod"), DerivationMethod);
  v.Value(QStringLiteral("FurtherText"), FurtherText);
}
