#include "src/data/kinds/RAdminObjFactState.h"

RTL_CLASS_IMPL(TRAdminObj_FactState, TRAdminObject)

void TRAdminObj_FactState::Assign(const TRAdminObject& source) {
  TRAdminObject::Assign(source);
  const auto* s = dynamic_cast<const TRAdminObj_FactState*>(&source);
  if (!s) return;
  OwnerKey = s->OwnerKey;
  FactKey = s->FactKey;
  FactClassKey = s->FactClassKey;
  ValueState = s->ValueState;
  EditState = s->EditState;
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
