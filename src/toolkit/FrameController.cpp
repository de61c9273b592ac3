#include "src/toolkit/FrameController.h"

#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "src/comp/QvSyntaxMemo.h"
#include "src/data/RDataMan.h"
#include "src/data/kinds/RAdminListFactBased.h"
#include "src/toolkit/BaseMaint.h"
#include "src/toolkit/ListFrames.h"
#include "src/toolkit/Maint.h"

void TFrameController::Bind(TRAdminObjList* list, QWidget* owner) {
  List = list;
  Owner = owner;
  auto* factBased = dynamic_cast<TRAdminList_FactBased*>(list);
  NameFact = factBased ? factBased->NameFact : 0;
  if (list) list->ReloadNames();
  PendingTag = 0;
}

bool TFrameController::StartUpdate(int classKey, int objKey) {
  const int r = BeginUpdates(classKey, objKey);
  return r == 1 || r == 2;
}

int TFrameController::BeginUpdates(int classKey, int objKey) {
  UpdateObj = UpdateClass = 0;
  UpdateLastUpdate = 0;
  if (!Locked) return 0;
  TRDataMan* dm = GetDataMan();
  if (objKey == WholeClassKey) {
    UpdateClass = classKey;
  } else if (objKey < 1) {
    return objKey == 0 || objKey == NewObjectKey ? 1 : 0;
  } else if (!dm->ObjNotFound(classKey, objKey)) {
    UpdateClass = classKey;
    UpdateObj = objKey;
    UpdateLastUpdate = dm->GetObjectLastUpdate(classKey, objKey);
  }
  return dm->LockObjectEx(classKey, objKey);
}

bool TFrameController::ValidateChanges(const TControlWriter& writer) {
  if (GetDataMan()->ObjNotFound(ClassKey(), ObjKey)) return true;
  bool result = true;
  if (PendingTag != 0 && Owner) {
    if (QWidget* active = vcl::FocusedControlOf(Owner)) result = writer(active);
  }
  if (result) PendingTag = 0;
  if (LastError != 0) ShowValidationError();
  return result;
}

int TFrameController::ClassKey() const { return List ? List->ClassKey() : 0; }

quint16 TFrameController::OpButtonsMask() {
  // Rows: tree focused obsolete, tree current, other obsolete, other current;
  // columns: created, modified, unchanged.
  static constexpr quint16 Masks[4][3] = {{834, 866, 802}, {970, 1002, 938}, {846, 878, 814}, {990, 1022, 958}};
  QWidget* active = Owner ? vcl::FocusedControlOf(Owner) : nullptr;
  if (!Locked) {
    const bool textFocused =
        dynamic_cast<TEdit*>(active) || dynamic_cast<TMemo*>(active) || dynamic_cast<TQvSyntaxMemo*>(active);
    return obExit | obRefresh | (textFocused ? obCopy : 0);
  }
  TRDataMan* dm = GetDataMan();
  const int classKey = ClassKey();
  if (dm->ObjNotFound(classKey, ObjKey)) return obNew | obExit | obRefresh;
  // A tree-list frame holds the focus itself after its commands.
  const bool treeFocused = (dynamic_cast<TTreeView*>(active) || dynamic_cast<TTreeListFrame*>(active)) && !LabelEditing;
  const int row = (treeFocused ? 0 : 2) + (dm->IsObsolete(classKey, ObjKey) ? 0 : 1);
  const int state = row + 1;
  quint16 mask;
  if (HasCustomOpButtons(state, classKey, ObjKey))
    mask = CustomOpButtons(state, classKey, ObjKey);
  else
    mask = Masks[row][dm->IsCreated(classKey, ObjKey) ? 0 : dm->IsModified(classKey, ObjKey) ? 1 : 2];
  if (dm->IsSystemObject(classKey, ObjKey, true)) mask &= ~obRecycle;
  return mask;
}

void TFrameController::UpdateOpButtons() { toolhost::EnableOpButtons(OpButtonsMask()); }
