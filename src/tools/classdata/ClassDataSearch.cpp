// The Class and Data Tool's hold on a class's "All_" search (class 7, named
// by class value 10023): made with the class, renamed with it (see
// SetObjectText), made obsolete and current with it, and taken back by Undo.

#include "src/data/FactKeys.h"
#include "src/data/RDataMan.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/tools/classdata/ClassData.h"

using namespace factkeys;

namespace {
constexpr int cvAllSearch = 10023, SearchCategories = 70036;
}  // namespace

int TfrmClassData::AllSearchOf(int classKey) {
  TRDataMan* dm = GetDataMan();
  const int search = dm->GetObjRefKey(ClassClass, classKey, cvAllSearch);
  if (search <= 0) return 0;
  dm->GetFullObject(SearchClass, search, false, false);
  return dm->ObjNotFound(SearchClass, search) ? 0 : search;
}

bool TfrmClassData::LockAllSearch(int classKey) {
  const int search = AllSearchOf(classKey);
  return search <= 0 || GetDataMan()->IsLocked(SearchClass, search) || StartUpdate(SearchClass, search);
}

void TfrmClassData::UpdateAllSearch(bool restore, int classKey) {
  TRDataMan* dm = GetDataMan();
  const int linked = dm->GetObjRefKey(ClassClass, classKey, cvAllSearch);
  if (restore) {
    if (linked <= 0) {
      if (!StartUpdate(SearchClass, NewObjectKey)) return;
      const int search = CreateNewObject(SearchClass);
      if (search <= 0 || dm->ObjNotFound(SearchClass, search)) return;
      dm->SetObjVal(SearchClass, search, SearchCategories, 0, DefaultCategory);
      dm->CreateAllSearch(classKey, search);
      return;
    }
    // Made current again; one that is current already stays unchanged (nothing to send).
    const int search = AllSearchOf(classKey);
    if (search > 0 && dm->IsObsolete(SearchClass, search) && LockAllSearch(classKey))
      dm->SetObsolete(SearchClass, search, false);
    return;
  }
  const int search = AllSearchOf(classKey);
  if (search <= 0) return;
  if (dm->IsCreated(SearchClass, search)) {
    // Never saved: it goes, and the class names none.
    if (dm->IsLocked(SearchClass, search)) dm->UnlockObject(SearchClass, search);
    dm->DeleteObject(SearchClass, search);
    dm->SetObjVal(ClassClass, classKey, cvAllSearch, 0, QString());
  } else if (!dm->IsObsolete(SearchClass, search) && LockAllSearch(classKey)) {
    dm->SetObsolete(SearchClass, search, true);
  }
}

void TfrmClassData::CancelAllSearch(int search) {
  TRDataMan* dm = GetDataMan();
  if (search <= 0 || dm->ObjNotFound(SearchClass, search)) return;
  if (dm->IsLocked(SearchClass, search)) dm->UnlockObject(SearchClass, search);
  if (dm->IsCreated(SearchClass, search))
    dm->DeleteObject(SearchClass, search);
  else if (dm->IsModified(SearchClass, search))
    dm->CancelObject(SearchClass, search, false);
}
