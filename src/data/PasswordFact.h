#pragma once
// Whether a fact holds a password: its value is never shown, copied into
// another fact, searched or sorted by, so no tool offers it for that.
#include "src/data/FactKeys.h"
#include "src/data/RDataMan.h"
#include "src/data/kinds/RAdminObjFact.h"

inline bool IsPasswordFact(TRDataMan* dm, int fact) {
  return (dm->GetObjIntVal(factkeys::FactClass, fact, factkeys::fkAttributes) & faPassword) != 0;
}
