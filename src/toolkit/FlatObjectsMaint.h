#pragma once
// The tools whose objects of one class stand in a Current and an Obsolete
// tree with no parent nodes (Parameter, User Prompt, Icon, Image, Calendar,
// Merge Definition, Notification, and Escalation, whose node is a policy's
// head). TfrmFlatObjectsMaint holds the commands they share: New, Copy, Undo
// of a new and of a stored object, Make Obsolete/Restore, label edits in the
// Current tree, the lock, the refresh and the state shown after Save and
// Cancel. A tool gives its class, name facts, name edit, the values of a new
// object and the names of new objects and copies; its detail controls, writes
// and checks stay its own.
#include "src/toolkit/ObjectTreeMaint.h"

class TfrmFlatObjectsMaint : public TfrmObjectTreeMaint {
 public:
  // The class of the tool's objects and the facts New and Copy name.
  struct Facts {
    int ObjectClass, Name, DisplayName;
  };
  TfrmFlatObjectsMaint(QObject* owner, const Facts& facts);

  // ---- Commands and the edit protocol
  void New() override;
  void CopyObject() override;
  bool Undo() override;
  // Make Obsolete and Restore: checks the pending change first, then FlipObsolete.
  void ToggleObsolete() override;
  void ClassLocked(int classKey) override;
  void LockRequested() override;
  void BeforeCancel() override;
  // After Cancel the window shows the stored state, as after Save.
  void CancelComplete() override;
  void RefreshDisplay() override;
  int GetClassKey() override { return FFacts.ObjectClass; }

  // ---- Trees
  void FillListView() override;
  // Every object in the tree of its state under its name; the node of an
  // object without a name goes.
  void RefreshTreeNodes() override;

 protected:
  // The name of a new object (before it has a node).
  virtual QString NewObjectName(int key) = 0;
  // The name edit of the details and its tag, which tree label edits write.
  void UseNameEdit(TEdit* nameEdit, int nameTag) { UseNameLabelEdits(nameEdit, nameTag, FFacts.Name); }
  // Writes the current object's name; a display name that was the name
  // follows it, in the data and in displayNameEdit. False when the name is refused.
  bool WriteName(const QString& name, TEdit* displayNameEdit);
  // The focused control writes a pending edit; false, with its error shown
  // (closing the window asks without showing it), when the write is refused.
  bool WritePendingEdit();
  // The tool's values of a new object after its name and display name.
  virtual void WriteNewObject(int, const QString&) {}
  // The name of copy, made of source (shown as sourceName).
  virtual QString CopyObjectName(int source, int copy, const QString& sourceName) = 0;
  // The records of a copy of source; its key, or 0 and below when none was made.
  virtual int CopyRecords(int source);
  // The copy's name and display name.
  virtual void WriteCopyName(int copy, const QString& name);
  // Whether the object may change sides (it says why where it must).
  virtual bool MayFlipObsolete(int, bool) { return true; }
  // An object's label in the trees; false leaves it out.
  virtual bool TreeName(int key, QString& name);
  // The item lists of the details, filled with the trees and at Refresh.
  virtual void FillLists() {}
  // The class's names read again from the server for Refresh.
  virtual void ReloadNames();
  // The obsolete state of the current object turned over, its node moved
  // to the other tree; a new object is undone instead. Takes the lock first.
  void FlipObsolete();

  // Whether New marks its object modified (so the checks of a changed object run on it).
  bool FNewObjectsModified = true;
  // Undo's answer when the lock is refused.
  bool FUndoAnswerWhenRefused = true;

 private:
  Facts FFacts;
};
