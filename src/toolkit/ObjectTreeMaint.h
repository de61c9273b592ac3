#pragma once
// What the Business Rule, Validation and Trigger Tools share: tool windows of
// one object class whose objects stand in the Current and Obsolete trees.
//
// TfrmObjectTreeMaint holds the steps all three take alike: the window's
// activation and closing, the tree and page changes guarded by
// ValidateChanges, the node of a new or copied object, Rename, Make
// Obsolete, Restore, the end of a commit, FocusOnError, the reload after a
// newer server copy, the categories dialog, the last-modified display and
// the messages of a refused name, and the steps of flat trees (label edits,
// the fill, a node's obsolete switch, Undo after the lock) that the flat
// tools' base and the Workflow Tool's Action Type page share.
// TfrmClassObjectsMaint lists the objects under the configuration class each
// belongs to (class nodes at the top level, the objects their children) and
// carries the commands that add, move and remove those nodes: New, Copy,
// Undo, the obsolete switch and the cancel preparation. A tool fills in the
// facts, texts and checks of its own.
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "src/toolkit/Maint.h"

class TEdit;
class TLabel;
class TListBox;
class TComboBox;
class TRadioGroup;

namespace treetool {

// An error in a plain message box.
void ShowPlain(const QString& text);
// The items of a list box, in order.
QStringList ItemsOf(TListBox* list);
// Adds every object of the class that is not obsolete (all loaded in full) with its name and key.
void AddLiveObjects(TComboBox* combo, int classKey);

}  // namespace treetool

class TfrmObjectTreeMaint : public TfrmMaint {
 public:
  explicit TfrmObjectTreeMaint(QObject* owner);
  ~TfrmObjectTreeMaint() override;

  void ControlRecycling() override;
  void MakeObsolete() override;
  bool Restore() override;
  void Rename() override;
  void CommitComplete() override;
  void GetCurrentObj(int& classKey, int& objKey) override;
  // Tool mode: the data of the current node (0 without one); modal mode: the modal object.
  int GetObjectKey() override;
  void FocusOnError(int classKey, int tabClass, int& objKey, const std::vector<quint8>& options) override;
  void SetDisplay(int classKey, int objKey) override;
  int BeginUpdates(int classKey, int objKey) override;
  void DisplayDetails() override { ShowDetails(); }
  void RefreshListView() override { RefreshTreeNodes(); }
  // This window's node of the object: remembered by RememberNode, else the
  // one a tool keeps in the object itself (the Trigger Tool's three classes).
  TTreeNode* FindNode(int classKey, int objKey) override;
  // Shows the message of the validation error, then clears it: a refused
  // name (kinds 1 and 2) here, the tool's own kinds by ShowToolError.
  void ShowValidationError() override;

  virtual void ShowDetails() = 0;
  virtual void RefreshTreeNodes() = 0;
  // Make Obsolete and Restore: the current object changes sides.
  virtual void ToggleObsolete() = 0;
  // Whether a restore may bring back the names of objects (the obsolete ones
  // among them): one a current object holds refuses it, with the message a
  // rename to that name gets, before anything changes.
  bool RestoredNamesFree(const std::vector<TRObjRef>& objects);
  // A label rename ended with the name the object holds: nothing to write, nothing pending.
  bool NameAsItWas(const TTreeNode* node, int nameFact, const QString& name);
  void SortTrees();
  int ValidationError() const { return FValidationError; }

 protected:
  // A class edited together with the tool's own (the Trigger Tool's condition
  // and operation): its errors are the tool's, its reloads go without a message.
  virtual bool IsCompanionClass(int) { return false; }
  // Locks the current object (the Trigger Tool: with its condition and operation).
  virtual bool LockCurrentObject() { return StartUpdate(GetClassKey(), GetObjectKey()); }
  // The message of a validation error kind of the tool's own (3 and above).
  virtual void ShowToolError(int) {}
  // Whether Make Obsolete and Delete go to a focused grid's row instead of the object.
  virtual bool GridRowFocused() { return false; }
  // A plain error message, then the focus to control when it can take it.
  void ShowPlainAt(const QString& text, TControl* control);
  // A tree node became the selected one (or none): in flat trees its object
  // is loaded and shown; a node without an object leaves none current.
  virtual void tvCurrentChange(TTreeNode* node);
  // Activation: update mode follows the class lock, the details and buttons are shown again.
  virtual void Activated();
  // The window remembers node (none: null) as its node of the object, so a
  // modal window of the class never takes the tool window's nodes (the
  // Trigger Tool keeps it in the trigger, its condition and its operation).
  virtual void RememberNode(int key, TTreeNode* node);
  // The tree and page events of the tools of objects: a click on or the
  // exit of a tree ends its label edit, the Obsolete tree takes none, a change
  // of the main page waits for the pending change to pass ValidateChanges.
  void UseObjectTreeEvents();
  // The trees, the current object and the details as stored, the buttons to match.
  void ShowStoredState();
  // A child of parent (top level: null) for a new or copied object in
  // tvCurrent, remembered, selected, its label editing begun.
  void AddEditedNode(TTreeNode* parent, int key, const QString& name);

  // Made by New, Copy or the modal picker and not yet committed.
  virtual bool IsNew(int key);
  // Both flat trees filled again with classKey's objects, each in the tree of
  // its state; nameOf answers an object's label, or false to leave it out.
  void FillFlatTrees(int classKey, const std::function<bool(int key, QString& name)>& nameOf);
  // The same, labelled by the name fact; an object whose name cannot be read is left out.
  void FillFlatTrees(int classKey, int nameFact);
  // A node for classKey's object, sorted into the flat tree of its state and remembered.
  TTreeNode* AddFlatNode(int classKey, int key, const QString& name, bool obsolete);
  // The node moved to the flat tree of the other state; a current node's
  // neighbour becomes the current one.
  TTreeNode* MoveFlatNode(int classKey, TTreeNode* node, bool toObsolete);
  // A flat tree's node forgotten (by the data manager and the node registry) and deleted.
  void ForgetFlatNode(TTreeNode* node);
  // The object's obsolete state turned over by WriteObsolete, its node moved to
  // the flat tree of the other state; the active tree's selection is the current node.
  void TurnFlatObsolete(int key);
  virtual void WriteObsolete(int key, bool obsolete);
  // After the object's lock: a new object goes with its node, its neighbour
  // the current one; a stored one takes back its changes, its node back in the
  // tree of its stored state under its stored name (nameFact).
  void TakeBackFlatObject(int key, int nameFact);
  // A command step whose locks, like the window's, read again an object
  // another session saved meanwhile; the first such reload says so, and
  // reloaded tells the caller that one happened.
  TRCommandStep ReloadingCommandStep(bool& reloaded);
  // Tree label edits in tvCurrent write the name of the current object
  // through SetObjectText(nameTag); nameEdit shows the name, nameFact holds it.
  void UseNameLabelEdits(TEdit* nameEdit, int nameTag, int nameFact);
  // Whether the current object's name may not change by a label edit (it says why where it must).
  virtual bool NameFixed() { return false; }
  // After a label edit wrote the name (Image: the display name follows).
  virtual void NameWritten(const QString&) {}
  // Before Cancel in a tool of flat trees: the nodes of classKey's objects
  // made and not committed go; the current one's nearest remaining
  // neighbour is selected.
  void ForgetNewFlatNodes(int classKey);
  // LockCurrentObject, with the details shown again on a refusal; false
  // also when the lock (a reload) made another object the current one.
  bool LockStillCurrent();
  // False when the change of tree or page must wait: the object's pending
  // change or modification does not pass ValidateChanges.
  bool ChangeAllowed();
  // The categories dialog on list's items for the current object; on OK and
  // with the object locked the list takes the result and is written. With
  // startUpdateMode the dialog switches update mode on.
  void EditCategories(TListBox* list, bool startUpdateMode);
  // "Obsolete Date" with obsoleteDateFact or "Last Modified" with
  // lastModifiedFact in FDateLabel and dateEdit, by the object's state.
  void ShowLastModified(int key, TEdit* dateEdit, int obsoleteDateFact, int lastModifiedFact);
  void ShowDateCaption(bool obsolete);
  // The login of a user (class 56); empty for none.
  QString UserLogin(int user);
  // The validation error of a refused write: 1 name not unique, 2 empty or
  // too long, otherKind anything else.
  int WriteErrorKind(int otherKind);

  QString FInvalidObjectText = QStringLiteral("Object %1 is invalid.");
  TLabel* FDateLabel = nullptr;  // "Last Modified" or "Obsolete Date"
  bool FKeepsUpdateModeAfterCommit = false;
  bool FFilling = false;
  int FValidationError = 0;

 private:
  std::map<std::pair<int, int>, int> FNodeIds;  // (class, object key) -> node registry id
};

class TfrmClassObjectsMaint : public TfrmObjectTreeMaint {
 public:
  // The facts of the tool's objects that this base uses: name, display name
  // and the class the object belongs to.
  struct Facts {
    int ObjectClass, Name, DisplayName, Class;
  };
  TfrmClassObjectsMaint(QObject* owner, const Facts& facts, const QString& newNamePattern);

  // ---- Commands and the edit protocol
  void CopyObject() override;
  void New() override;
  bool Undo() override;
  void ClassLocked(int classKey) override;
  void LockRequested() override;
  void BeforeCancel() override;
  void CancelComplete() override;
  void RefreshDisplay() override;
  bool ValidateChanges() override;
  // A button of the type group writes the group.
  QObject* PendingControl() override;
  int GetClassKey() override { return FFacts.ObjectClass; }
  // The top nodes are classes, the objects stand below them.
  bool NodeObject(const TTreeNode* node, int& classKey, int& objKey) override;
  // No object while a class node is the current one.
  int GetObjectKey() override;
  void SetModalDisplay(int classKey, int& objKey) override;

  // ---- Trees
  virtual bool IsClassShown(int classKey) = 0;
  TTreeNode* FindClassNode(TTreeView* tree, int classKey);
  void FillListView() override;
  void RefreshTreeNodes() override;
  void ToggleObsolete() override;
  // Fills combo with the live objects of the class that the type fact of the
  // current object's class refers to, after an empty item; only when the
  // class differs from the one it was last filled for.
  void FillObjectTypes(TComboBox* combo);

 protected:
  // The first writes of a new object: its name and display name, the
  // tool's defaults and its class (classKey; 0 for the modal picker's new
  // object, which has none).
  virtual void WriteNewObject(int key, const QString& name, int classKey) = 0;
  // The validation error of a modified object (0 when it passes), checked in order.
  virtual int CheckModified(int key) = 0;
  // Whether a class node of tvCurrent stays when its class is no longer shown.
  virtual bool KeepsClassNode(TTreeNode* classNode);
  void tvCurrentChange(TTreeNode* node) override;

  // The tool's name and display-name edits with the tag of the name (which
  // tree label edits write), and the radio group whose buttons stand for it
  // when typeTag is pending.
  void UseNameControls(TEdit* nameEdit, TEdit* displayNameEdit, int nameTag);
  void UseTypeGroup(TRadioGroup* group, int typeTag);
  // Writes the name; a display name that equalled the old name follows it.
  bool WriteName(const QString& text);
  // Writes the name edit's text, trimmed, by SetObjectText; the selected node takes it.
  bool WriteNameEdit();
  void ForgetNode(TTreeNode* node);

  int FObjectTypeClass = -1;  // the class the object types were filled for; -1 none

 private:
  TTreeNode* ClassNodeForNew();
  // The class node in tree; in tvObsolete one is added when missing (sorted,
  // or appended for a fill that sorts at its end). Null when there is none.
  TTreeNode* ClassNodeIn(TTreeView* tree, int classKey, bool sorted);
  // The node of an object added sorted under its class node; null when its class has no node.
  TTreeNode* AddObjectNode(int key, const QString& name, bool obsolete, int classKey);
  TTreeNode* MoveObjectNode(TTreeNode* node, bool toObsolete);
  void DeleteEmptyClassNode(TTreeNode* classNode);

  Facts FFacts;
  QString FNewNamePattern;
  TEdit *FNameEdit = nullptr, *FDisplayNameEdit = nullptr;
  int FNameTag = 0;
  TRadioGroup* FTypeGroup = nullptr;
  int FTypeTag = 0;
};
