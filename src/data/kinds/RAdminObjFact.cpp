#include "src/data/kinds/RAdminObjFact.h"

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
  const auto* s = dynamic_cast<const TRAdminObj_Fact*>(&source);
  if (!s) return;
  FactType = s->FactType;
  InitialState = s->InitialState;
  Derivation = s->Derivation;
  Calculation = s->Calculation;
  Length = s->Length;
  SecurityGroup = s->SecurityGroup;
  Icon = s->Icon;
  LocalFact = s->LocalFact;
  ForeignFact = s->ForeignFact;
  Search = s->Search;
  RefClass = s->RefClass;
  OwningClass = s->OwningClass;
  Usage = s->Usage;
  Usage2 = s->Usage2;
  Structure = s->Structure;
  ExternalAccess = s->ExternalAccess;
  ExternalUpdate = s->ExternalUpdate;
  ExpiryDuration = s->ExpiryDuration;
  EvalTime = s->EvalTime;
  Attributes = s->Attributes;
  DisplayFormat = s->DisplayFormat;
  FullFactText = s->FullFactText;
  FilterExpr = s->FilterExpr;
  Ceiling = s->Ceiling;
  EditMask = s->EditMask;
  ColumnDataType = s->ColumnDataType;
  ParentFact = s->ParentFact;
  StorageTable = s->StorageTable;
  StorageRowKey = s->StorageRowKey;
  StorageRow = s->StorageRow;
  StorageColumn = s->StorageColumn;
  AttributeType = s->AttributeType;
  ObjectType = s->ObjectType;
}
