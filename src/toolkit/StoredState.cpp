#include "src/toolkit/StoredState.h"

#include "src/data/RDataMan.h"
#include "src/toolkit/Maint.h"

void ShowAsStored(TfrmMaint& window) {
  window.TfrmMaint::CommitComplete();  // the base's step: the window's own may be the caller
  window.RefreshListView();
  window.LoadCurrentObject();
  window.DisplayDetails();
  window.UpdateOpButtons();
}

bool ReadAfresh(int classKey, int objKey) {
  TRDataMan* dm = GetDataMan();
  return dm->GetFullObject(classKey, objKey, !dm->IsLocked(classKey, objKey), true);
}
