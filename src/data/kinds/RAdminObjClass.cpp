#include "src/data/kinds/RAdminObjClass.h"

#include "src/data/RValueMap.h"

RTL_CLASS_IMPL(TRAdminObj_Class, TRAdminObject)

// CoreKeyLimit, DefaultSearch, the last-modified facts, the T column counts
// and the client-side state stay with the target.
void TRAdminObj_Class::Assign(const TRAdminObject& source) {
  TRAdminObject::Assign(source);
  const auto* s = dynamic_cast<const TRAdminObj_Class*>(&source);
  if (!s) return;
  vmap::CopyOwn(*this, source);
  Node = s->Node;
  AdminList = s->AdminList;
}

void TRAdminObj_Class::OwnValues(TRValueVisitor& v) {
  v.Value(QStringLiteral("SecurityGroup"), SecurityGroup);
  v.Value(QStringLiteral("PrimaryKeyCol"), PrimaryKeyCol);
  v.Value(QStringLiteral("HelpContext"), HelpContext);
  v.Value(QStringLiteral("ThisParam"), ThisParam);
  v.Value(QStringLiteral("TypeFact"), TypeFact);
  v.Value(QStringLiteral("NameFact"), NameFact);
  v.Value(QStringLiteral("LastUpdateFact"), LastUpdateFact);
  v.Value(QStringLiteral("ObsoleteFact"), ObsoleteFact);
  v.Value(QStringLiteral("SecurityGroupFact"), SecurityGroupFact);
  v.Value(QStringLiteral("DescriptionFact"), DescriptionFact);
  v.Value(QStringLiteral("DisplayNameFact"), DisplayNameFact);
  v.Value(QStringLiteral("StatusFact"), StatusFact);
  v.Value(QStringLiteral("AssocAFact"), AssocAFact);
  v.Value(QStringLiteral("AssocBFact"), AssocBFact);
  v.Value(QStringLiteral("ClassUsage"), ClassUsage);
  v.Value(QStringLiteral("CategoriesFact"), CategoriesFact);
  v.Value(QStringLiteral("VersionFact"), VersionFact);
  v.Value(QStringLiteral("TableName"), TableName);
  v.Value(QStringLiteral("RemoteTableName"), RemoteTableName);
  v.Value(QStringLiteral("ObjKeyColumn"), ObjKeyColumn);
  v.Value(QStringLiteral("ClassIDColumn"), ClassIDColumn);
  v.Value(QStringLiteral("ClassID"), ClassID);
  v.Value(QStringLiteral("EntityName"), EntityName);
  v.Value(QStringLiteral("StartDateFact"), StartDateFact);
  v.Value(QStringLiteral("EndDateFact"), EndDateFact);
  v.Value(QStringLiteral("CommitSequence"), CommitSequence);
  v.Value(QStringLiteral("ExpiryDuration"), ExpiryDuration);
  v.Value(QStringLiteral("IColumnCount"), IColumnCount);
  v.Value(QStringLiteral("SColumnCount"), SColumnCount);
  v.Value(QStringLiteral("DColumnCount"), DColumnCount);
  v.Value(QStringLiteral("IndexedIColumnCount"), IndexedIColumnCount);
  v.Value(QStringLiteral("IndexedSColumnCount"), IndexedSColumnCount);
  v.Value(QStringLiteral("IndexedDColumnCount"), IndexedDColumnCount);
  v.Value(QStringLiteral("AllocationFunction"), AllocationFunction);
}
