#include "src/toolkit/StoredState.h"

#include "src/toolkit/Maint.h"

void ShowAsStored(TfrmMaint& window) {
  window.TfrmMaint::CommitComplete();  // the base's step: the window's own may be the caller
  window.RefreshListView();
  window.LoadCurrentObject();
  window.DisplayDetails();
  window.UpdateOpButtons();
}
