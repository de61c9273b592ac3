#pragma once
// The concrete base frames of the frame tools:
// - TListFrame: lists objects and forwards writes to the current controller;
// - TTreeListFrame: the objects of its class in two trees, current and
//   obsolete, and the object commands (New, Rename, Make Obsolete/Restore,
//   Undo, Lock) of a frame tool;
// - TDetailsFrame: the current object in detail controls, with the pending
//   edit protocol of the tool windows;
// - TIconListFrame: a view of icons whose selection tells the linked frames
//   which object is current.
//
// Tree nodes carry the object key as their data. Each frame remembers its own
// node of each object as an id of the node registry (never a pointer), so two
// frames on one class never take each other's nodes; a frame forgets its ids
// when it rebuilds its trees and when it goes.
#include <QString>
#include <functional>
#include <unordered_map>
#include <vector>

#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/ListView.h"
#include "src/comp/TreeViewDrag.h"
#include "src/toolkit/BaseFrame.h"

class TComboBox;

class TListFrame : public TBaseFrame {
 public:
  explicit TListFrame(QObject* owner = nullptr);

  // Harmless defaults of the commands; the frames that carry them override.
  void Activate() override {}
  void ControlRecycling() override {}
  void CopyObject() override {}
  void CutObject() override {}
  void GetCurrentObj(int& /*classKey*/, int& /*objKey*/) override {}
  void ClassLocked(int /*classKey*/) override {}
  void MakeObsolete() override {}
  void New() override {}
  void PasteObject() override {}
  void Rename() override {}
  bool Restore() override { return false; }
  bool Undo() override { return false; }
  void BeforeCancel() override {}
  void RefreshDisplay() override {}
  bool CanCommit() override { return true; }
  void CancelComplete() override {}
  void CommitComplete() override {}
  void FocusOnError(int /*classKey*/, int /*tabClass*/, int& /*objKey*/,
                    const std::vector<quint8>& /*options*/) override {}

  // Fills the frame from the object lists.
  virtual void FillList() {}
  // Both go to the current controller; false without one.
  virtual bool DataChangeControl(QObject* control);
  virtual bool SetObjectValue(int fieldId, const QString& text, int value);
};

class TTreeListFrame : public TListFrame {
 public:
  explicit TTreeListFrame(QObject* owner = nullptr);
  ~TTreeListFrame() override;

  // ---- Overrides of TBaseFrame and TListFrame
  int GetObjectKey() override;
  void NameChange(TNameChangeEvent& event) override;
  void Initialise(const QList<TFrameController*>& controllers, QWidget* owner) override;
  void RefreshAfterLock(TRefreshAfterLockEvent& event) override;
  // The current controller writes a pending change (a label being edited,
  // or a control of a linked details frame); false without controllers.
  bool ValidateChanges() override;
  void ControlRecycling() override;
  void GetCurrentObj(int& classKey, int& objKey) override;
  void LockRequested() override;
  void ClassLocked(int classKey) override;
  void MakeObsolete() override;
  void New() override;
  void Rename() override;
  bool Restore() override;
  bool Undo() override;
  int BeginUpdates(int classKey, int objKey) override;
  void BeforeCancel() override {}
  void RefreshDisplay() override;
  void CancelComplete() override;
  void CommitComplete() override;
  void FocusOnError(int classKey, int tabClass, int& objKey, const std::vector<quint8>& options) override;
  void FillList() override;

  // ---- Added operations
  // The tree selection changed (also the handler of the obsolete tree).
  virtual void tvCurrentChange(QObject* sender, TTreeNode* node);
  // The Current/Obsolete page changed.
  virtual void pgcListViewChange(QObject* sender);
  // The node remembered for objKey in the frame's class (classKey is not used).
  virtual TTreeNode* FindNode(int classKey, int objKey);
  // The class of the object a node of the trees stands for.
  virtual int NodeClass(const TTreeNode*) { return GetClassKey(); }
  // Fills a newly created object with its first values and gives its name.
  virtual void InitNewObj(int objKey, int classKey, QString& name) = 0;
  virtual bool IncludeObject(int /*objKey*/) { return true; }
  // Brings the trees in line with the objects: new nodes, moved nodes, new names.
  virtual void RefreshTrees();
  // Appends a top-level node with text and the key to tree.
  virtual TTreeNode* AddTreeNode(TTreeView* tree, int objKey, const QString& text);
  virtual TTreeViewDrag* GetCurrentTree() { return tvCurrentTree; }
  virtual TTreeViewDrag* GetObsoleteTree() { return tvObsoleteTree; }
  virtual void LoadCurrentObject();
  virtual bool IsCurrentModified();
  virtual bool ObjNotFound(int classKey, int objKey);
  virtual bool IsObsolete(int classKey, int objKey);
  // Deletes the children of node (at any depth) whose objects are newly created.
  virtual void RemoveCreatedNodes(TTreeNode* node);
  virtual TTreeNode* AddToCurrentTree(const QString& text, int objKey);
  // Make Obsolete and Restore: the current object changes state.
  virtual void SwitchObsolete();

  // ---- Node operations
  // A top-level node through AddTreeNode, or a child of parent in order of text.
  TTreeNode* AddNodeSorted(TTreeView* tree, int objKey, const QString& text);
  TTreeNode* AddNodeSorted(TTreeNode* parent, int objKey, const QString& text);
  // Next sibling, previous sibling, next visible node, previous visible node.
  TTreeNode* GetNeighbourNode(TTreeNode* node);
  // A copy of node under target (the top level of target's tree for a tree),
  // then node goes; the current node passes to its neighbour. Gives the copy.
  TTreeNode* MoveNode(TTreeNode* node, TTreeView* target);
  TTreeNode* MoveNode(TTreeNode* node, TTreeNode* target);
  TTreeViewDrag* GetTree(int classKey, bool obsolete);
  void ShowObjectPage(int classKey, int objKey);
  bool IsObsoletePage();
  // The frame remembers node as its node of objKey; null forgets it.
  void RememberNode(int objKey, TTreeNode* node);
  // The frame no longer finds node (before node is deleted or its tree cleared).
  void ForgetNode(TTreeNode* node);
  // Deletes node and the registry ids of it and its children.
  void DeleteNode(TTreeNode* node);

  // ---- Event handlers
  void tvCurrentChanging(QObject* sender, TTreeNode* node, bool& allowChange);
  void tvCurrentClick(QObject* sender);
  void tvCurrentEdited(QObject* sender, TTreeNode* node, QString& s);
  void tvCurrentEditing(QObject* sender, TTreeNode* node, bool& allowEdit);
  void tvCurrentExit(QObject* sender);
  void tvObsoleteEditing(QObject* sender, TTreeNode* node, bool& allowEdit);
  void tvObsoleteTreeExit(QObject* sender);
  void pgcListViewChanging(QObject* sender, bool& allowChange);

  TPageControl* pgcListView;
  TTabSheet *tsCurrent, *tsObsolete;
  TTreeViewDrag *tvCurrentTree, *tvObsoleteTree;

  bool FFillingTrees = false;
  TTreeNode* FCurrentNode = nullptr;  // the node of the current object; its data is the key

 private:
  // Every remembered node of the frame's objects is forgotten.
  void ForgetNodes();
  std::unordered_map<int, int> FNodeIds;  // object key -> node registry id of this frame's node
  // A TObjectChangeEvent for the current object.
  void BroadcastCurrent();
  // Action for every object of the class that has a name and IncludeObject accepts.
  void ForEachShownObject(const std::function<void(int key, const QString& name)>& action);
  // A commit (refill false) or a cancel (true) completed.
  void Completed(bool refill);
  // The end of MoveNode: node gives way to added, its copy.
  TTreeNode* ReplaceNode(TTreeNode* node, TTreeNode* added);
  // Undo removed the current object: its node goes, a neighbour selected.
  void RemoveCurrentNode();
  // Undo gave the object back: its node shows its name, in the tree of its state.
  void ShowUndoneNode(int classKey, int key, bool wasObsolete);
};

class TDetailsFrame : public TBaseFrame {
 public:
  explicit TDetailsFrame(QObject* owner = nullptr);

  // ---- Overrides of TBaseFrame
  void ObjectChanged(TObjectChangeEvent& event) override;
  void RefreshAfterLock(TRefreshAfterLockEvent& event) override;
  bool ValidateChanges() override;
  int BeginUpdates(int classKey, int objKey) override;
  void RefreshDisplay() override;
  bool CanCommit() override { return true; }
  // The commands go to the list frames; a details frame takes none.
  void Activate() override {}
  void ControlRecycling() override {}
  void CopyObject() override {}
  void CutObject() override {}
  void GetCurrentObj(int& /*classKey*/, int& /*objKey*/) override {}
  void ClassLocked(int /*classKey*/) override {}
  void MakeObsolete() override {}
  void New() override {}
  void PasteObject() override {}
  void Rename() override {}
  bool Restore() override { return false; }
  bool Undo() override { return false; }
  void BeforeCancel() override {}
  void CancelComplete() override {}
  void CommitComplete() override {}
  void FocusOnError(int /*classKey*/, int /*tabClass*/, int& /*objKey*/,
                    const std::vector<quint8>& /*options*/) override {}

  // ---- Added operations
  virtual bool DataChangeControl(QObject* control);
  // Details frames write through DataChangeControl: false, nothing written.
  virtual bool SetObjectValue(int /*fieldId*/, const QString& /*text*/, int /*value*/, double /*doubleValue*/) {
    return false;
  }
  virtual void ShowObject(int objKey);
  // Fills the controls from the current object.
  virtual void DisplayObject() {}

  // Handlers for the detail controls; each carries its field id in its Tag.
  void ControlOnChange(QObject* sender);
  void ControlOnExit(QObject* sender);

  // Selects the first item whose object is value; none (-1) without a match.
  void SelectComboObject(TComboBox* combo, TItemObject value);

  bool FDisplaying = false;  // the controls are being filled; their changes are ignored
};

class TIconListFrame : public TListFrame {
 public:
  explicit TIconListFrame(QObject* owner = nullptr);

  void Initialise(const QList<TFrameController*>& controllers, QWidget* owner) override;
  // A selected item broadcasts its data as the object key.
  void ListSelectItem(QObject* sender, TListItem* item, bool selected);

  TListView* List;
  TImageList imgList;
};
