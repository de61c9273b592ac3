#include "src/toolkit/FlatObjectsMaint.h"

#include <QScopedValueRollback>

#include "platform/vcl/StdCtrls.h"
#include "src/data/RDataMan.h"

TfrmFlatObjectsMaint::TfrmFlatObjectsMaint(QObject* owner, const Facts& facts)
    : TfrmObjectTreeMaint(owner), FFacts(facts) {
  UseObjectTreeEvents();
}

bool TfrmFlatObjectsMaint::WriteName(const QString& name, TEdit* displayNameEdit) {
  TRDataMan* dm = GetDataMan();
  const int objectClass = GetClassKey(), key = GetObjectKey();
  QString oldName, display;
  dm->GetObjStrVal(objectClass, key, FFacts.Name, oldName);
  if (!dm->SetObjVal(objectClass, key, FFacts.Name, 0, name)) return false;
  if (dm->GetObjStrValRC(objectClass, key, FFacts.DisplayName, display) == 0 && display == oldName &&
      dm->SetObjVal(objectClass, key, FFacts.DisplayName, 0, name)) {
    const QScopedValueRollback displaying(FDisplaying, true);
    displayNameEdit->SetText(name);
  }
  return true;
}

bool TfrmFlatObjectsMaint::WritePendingEdit() {
  if (!FPendingTag) return true;
  QWidget* active = ActiveControl();
  if (!active || DataChangeControl(active)) return true;
  ShowValidationError();
  return false;
}

// ---- Trees

bool TfrmFlatObjectsMaint::TreeName(int key, QString& name) {
  return GetDataMan()->GetObjStrValRC(GetClassKey(), key, FFacts.Name, name) == 0;
}

void TfrmFlatObjectsMaint::ReloadNames() { GetDataMan()->GetNames(GetClassKey()); }

void TfrmFlatObjectsMaint::FillListView() {
  FillLists();
  FillFlatTrees(GetClassKey(), [this](int key, QString& name) { return TreeName(key, name); });
}

void TfrmFlatObjectsMaint::RefreshTreeNodes() {
  TRDataMan* dm = GetDataMan();
  const int objectClass = GetClassKey();
  tvCurrent->Items().BeginUpdate();
  tvObsolete->Items().BeginUpdate();
  int key = 0;
  dm->ObjIterInit(objectClass, key);
  while (dm->ObjIterNext(objectClass, key)) {
    if (key < 1) continue;
    QString name;
    TTreeNode* node = FindNode(objectClass, key);
    if (!TreeName(key, name)) {
      if (node) {
        if (node == FCurrentNode) {
          FCurrentNode = GetNeighbourNode(node);
          if (FCurrentNode) SelectNode(FCurrentNode, false);
        }
        ForgetFlatNode(node);
      }
      continue;
    }
    const bool obsolete = dm->IsObsolete(objectClass, key);
    if (!node) {
      AddFlatNode(objectClass, key, name, obsolete);
      continue;
    }
    // A node in the tree of the other state moves (restored by a cancel, changed by another session).
    if ((node->TreeView() == tvObsolete) != obsolete) node = MoveFlatNode(objectClass, node, obsolete);
    if (node->Text() != name) node->SetText(name);
  }
  SortTrees();
  tvCurrent->Items().EndUpdate();
  tvObsolete->Items().EndUpdate();
}

// ---- Commands

void TfrmFlatObjectsMaint::New() {
  Traced trace(this, "New");
  TfrmMaint::New();
  if (!ValidateChanges()) {
    ShowValidationError();
    return;
  }
  const int objectClass = GetClassKey(), current = GetObjectKey();
  if (!StartUpdate(objectClass, NewObjectKey)) {
    ShowDetails();
    return;
  }
  if (current != GetObjectKey()) return;  // the lock reloaded another object into view
  TRDataMan* dm = GetDataMan();
  const int key = CreateNewObject(objectClass);
  if (key <= 0 || dm->ObjNotFound(objectClass, key)) return;
  const QString name = NewObjectName(key);
  dm->SetObjVal(objectClass, key, FFacts.Name, 0, name);
  dm->SetObjVal(objectClass, key, FFacts.DisplayName, 0, name);
  WriteNewObject(key, name);
  dm->SetFull(objectClass, key);
  if (FNewObjectsModified) dm->SetModified(objectClass, key);
  AddEditedNode(nullptr, key, name);
}

void TfrmFlatObjectsMaint::CopyObject() {
  Traced trace(this, "CopyObject");
  if (!ValidateChanges()) {
    ShowValidationError();
    return;
  }
  const int objectClass = GetClassKey(), source = GetObjectKey();
  if (!StartUpdate(objectClass, NewObjectKey)) {
    ShowDetails();
    return;
  }
  if (source != GetObjectKey() || !FCurrentNode || NoCurrentObject()) return;
  const int copy = CopyRecords(source);
  if (copy <= 0) return;
  const QString name = CopyObjectName(source, copy, FCurrentNode->Text());
  WriteCopyName(copy, name);
  AddEditedNode(nullptr, copy, name);
}

int TfrmFlatObjectsMaint::CopyRecords(int source) { return GetDataMan()->CopyObject(GetClassKey(), source); }

void TfrmFlatObjectsMaint::WriteCopyName(int copy, const QString& name) {
  TRDataMan* dm = GetDataMan();
  dm->SetObjVal(GetClassKey(), copy, FFacts.Name, 0, name);
  dm->SetObjVal(GetClassKey(), copy, FFacts.DisplayName, 0, name);
}

void TfrmFlatObjectsMaint::ToggleObsolete() {
  Traced trace(this, "ToggleObsolete");
  activateWindow();
  if (!ValidateChanges()) {
    ShowValidationError();
    return;
  }
  FlipObsolete();
}

void TfrmFlatObjectsMaint::FlipObsolete() {
  if (NoCurrentObject() || !LockStillCurrent() || NoCurrentObject()) return;
  TRDataMan* dm = GetDataMan();
  const int objectClass = GetClassKey(), key = GetObjectKey();
  if (IsNew(key)) {
    Undo();
    return;
  }
  if (MayFlipObsolete(key, !dm->IsObsolete(objectClass, key))) TurnFlatObsolete(key);
}

bool TfrmFlatObjectsMaint::Undo() {
  Traced trace(this, "Undo");
  activateWindow();
  const int objectClass = GetClassKey(), key = GetObjectKey();
  if (NoCurrentObject()) {
    UpdateOpButtons();
    return true;
  }
  if (!StartUpdate(objectClass, key)) {
    ShowDetails();
    return FUndoAnswerWhenRefused;
  }
  if (key != GetObjectKey()) return false;  // the lock reloaded and moved the object: undo nothing else
  TakeBackFlatObject(key, FFacts.Name);
  ShowDetails();
  UpdateOpButtons();
  return true;
}

void TfrmFlatObjectsMaint::ClassLocked(int classKey) {
  Traced trace(this, "ClassLocked");
  TfrmMaint::ClassLocked(classKey);
  if (FToolMode && classKey == GetClassKey()) RefreshTreeNodes();
}

void TfrmFlatObjectsMaint::LockRequested() {
  Traced trace(this, "LockRequested");
  TfrmMaint::LockRequested();
  ShowStoredState();
}

void TfrmFlatObjectsMaint::BeforeCancel() {
  Traced trace(this, "BeforeCancel");
  ForgetNewFlatNodes(GetClassKey());
}

void TfrmFlatObjectsMaint::CancelComplete() {
  Traced trace(this, "CancelComplete");
  CommitComplete();
}

void TfrmFlatObjectsMaint::RefreshDisplay() {
  Traced trace(this, "RefreshDisplay");
  activateWindow();
  ReloadNames();
  RefreshTreeNodes();
  FillLists();
  LoadCurrentObject();
  ShowDetails();
}
