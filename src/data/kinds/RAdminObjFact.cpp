#include "src/data/kinds/RAdminObjFact.h"

#include "src/data/RValueMap.h"

RTL_CLASS_IMPL(TRAdminObj_Fact, TRAdminObject)

void TRAdminObj_Fact::ClearStorage() {
  SetStorageTableNull(true);
  SetStorageRowKeyNull(true);
  SetStorageColumnNull(true);
  StorageRow = 0;
  ColumnDataType = 0;
}

// The list, the system fact code and the structure flag stay with the target.
void TRAdminObj_Fact::Assign(const TRAdminObject& source) {
  TRAdminObject::Assign(source);
  if (!dynamic_cast<const TRAdminObj_Fact*>(&source)) return;
  vmap::CopyOwn(*this, source);
}

void TRAdminObj_Fact::OwnValues(TRValueVisitor& v) {
  v.Value(QStringLiteral("FactType"), FactType);
  v.Value(QStringLiteral("InitialState"), InitialState);
  v.Value(QStringLiteral("Derivation"), Derivation);
  v.Value(QStringLiteral("Calculation"), Calculation);
  v.Value(QStringLiteral("Length"), Length);
  v.Value(QStringLiteral("SecurityGroup"), SecurityGroup);
  v.Value(QStringLiteral("Icon"), Icon);
  v.Value(QStringLiteral("LocalFact"), LocalFact);
  v.Value(QStringLiteral("ForeignFact"), ForeignFact);
  v.Value(QStringLiteral("Search"), Search);
  v.Value(QStringLiteral("RefClass"), RefClass);
  v.Value(QStringLiteral("OwningClass"), OwningClass);
  v.Value(QStringLiteral("Usage"), Usage);
  v.Value(QStringLiteral("Usage2"), Usage2);
  v.Value(QStringLiteral("Structure"), Structure);
  v.Value(QStringLiteral("ExternalAccess"), ExternalAccess);
  v.Value(QStringLiteral("ExternalUpdate"), ExternalUpdate);
  v.Value(QStringLiteral("ExpiryDuration"), ExpiryDuration);
  v.Value(QStringLiteral("EvalTime"), EvalTime);
  v.Value(QStringLiteral("Attributes"), Attributes);
  v.Value(QStringLiteral("DisplayFormat"), DisplayFormat);
  v.Value(QStringLiteral("FullFactText"), FullFactText);
  v.Value(QStringLiteral("FilterExpr"), FilterExpr);
  v.Value(QStringLiteral("Ceiling"), Ceiling);
  v.Value(QStringLiteral("EditMask"), EditMask);
  v.Value(QStringLiteral("ColumnDataType"), ColumnDataType);
  v.Value(QStringLiteral("ParentFact"), ParentFact);
  v.Value(QStringLiteral("StorageTable"), StorageTable);
  v.Value(QStringLiteral("StorageRowKey"), StorageRowKey);
  v.Value(QStringLiteral("StorageRow"), StorageRow);
  v.Value(QStringLiteral("StorageColumn"), StorageColumn);
  v.Value(QStringLiteral("AttributeType"), AttributeType);
  v.Value(QStringLiteral("ObjectType"), ObjectType);
}
