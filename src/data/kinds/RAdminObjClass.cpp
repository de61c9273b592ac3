#include "src/data/kinds/RAdminObjClass.h"

RTL_CLASS_IMPL(TRAdminObj_Class, TRAdminObject)

// CoreKeyLimit, DefaultSearch, the last-modified facts, the T column counts
// and the client-side state stay with the target.
void TRAdminObj_Class::Assign(const TRAdminObject& source) {
  TRAdminObject::Assign(source);
  const auto* s = dynamic_cast<const TRAdminObj_Class*>(&source);
  if (!s) return;
  SecurityGroup = s->SecurityGroup;
  PrimaryKeyCol = s->PrimaryKeyCol;
  HelpContext = s->HelpContext;
  ThisParam = s->ThisParam;
  TypeFact = s->TypeFact;
  NameFact = s->NameFact;
  LastUpdateFact = s->LastUpdateFact;
  ObsoleteFact = s->ObsoleteFact;
  SecurityGroupFact = s->SecurityGroupFact;
  DescriptionFact = s->DescriptionFact;
  DisplayNameFact = s->DisplayNameFact;
  StatusFact = s->StatusFact;
  AssocAFact = s->AssocAFact;
  AssocBFact = s->AssocBFact;
  ClassUsage = s->ClassUsage;
  Node = s->Node;
  CategoriesFact = s->CategoriesFact;
  VersionFact = s->VersionFact;
  TableName = s->TableName;
  RemoteTableName = s->RemoteTableName;
  ObjKeyColumn = s->ObjKeyColumn;
  ClassIDColumn = s->ClassIDColumn;
  ClassID = s->ClassID;
  EntityName = s->EntityName;
  StartDateFact = s->StartDateFact;
  EndDateFact = s->EndDateFact;
  CommitSequence = s->CommitSequence;
  ExpiryDuration = s->ExpiryDuration;
  IColumnCount = s->IColumnCount;
  SColumnCount = s->SColumnCount;
  DColumnCount = s->DColumnCount;
  IndexedIColumnCount = s->IndexedIColumnCount;
  IndexedSColumnCount = s->IndexedSColumnCount;
  IndexedDColumnCount = s->IndexedDColumnCount;
  AllocationFunction = s->AllocationFunction;
  AdminList = s->AdminList;
}
