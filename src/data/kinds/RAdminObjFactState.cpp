#include "src/data/kinds/RAdminObjFactState.h"

#include "src/data/RValueMap.h"

RTL_CLASS_IMPL(TRAdminObj_FactState, TRAdminObject)

void TRAdminObj_FactState::Assign(const TRAdminObject& source) {
  TRAdminObject::Assign(source);
  if (!dynamic_cast<const TRAdminObj_FactState*>(&source)) return;
  vmap::CopyOwn(*this, source);
}

void TRAdminObj_FactState::OwnValues(TRValueVisitor& v) {
  v.Value(QStringLiteral("OwnerKey"), OwnerKey);
  v.Value(QStringLiteral("FactKey"), FactKey);
  v.Value(QStringLiteral("FactClassKey"), FactClassKey);
  v.Value(QStringLiteral("ValueState"), ValueState);
  v.Value(QStringLiteral("EditState"), EditState);
}

void TRAdminObj_FactState::SaveLoaded() {
  FLoaded = {OwnerKey, FactKey, FactClassKey, ValueState, EditState};
  FWasLoaded = true;
}

void TRAdminObj_FactState::RestoreLoaded() {
  OwnerKey = FLoaded.OwnerKey;
  FactKey = FLoaded.FactKey;
  FactClassKey = FLoaded.FactClassKey;
  ValueState = FLoaded.ValueState;
  EditState = FLoaded.EditState;
}
