#pragma once
// The frames of the Menu Tool:
// - TMenuTreeListFrame: the menu items of one menu kind as trees on the
//   "Current" and "Obsolete" pages, with the commands that create, copy,
//   move, make obsolete and restore items and keep their positions (parent,
//   sibling position, group index) consistent;
// - TMenuIconListFrame: the two menu kinds as icons; choosing one shows its trees;
// - TMenuListDetailsFrame: the trees beside the item details;
// - TMenuIconListDetailsFrame: the kinds beside that pair.
#include <functional>

#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>

#include "src/data/RCommandStep.h"
#include "src/toolkit/CompositeFrames.h"

class TButton;
class TComboBox;
class TLabel;
class TMenuController;
class TMenuDetailsFrame;

class TMenuTreeListFrame : public TTreeListFrame {
 public:
  enum TNewMode : quint8 { nmWindow = 0, nmMenu = 1, nmSubMenu = 2 };
  enum TMoveMode { mmMove, mmObsolete, mmRestore };
  struct TNewPosition {
    int Parent = 0, SiblingPosition = 0, GroupIndex = 0;
  };

  explicit TMenuTreeListFrame(QObject* owner = nullptr);
  ~TMenuTreeListFrame() override;

  // ---- Frame slots
  void AfterInitialise() override;
  void Initialise(const QList<TFrameController*>& controllers, QWidget* owner) override;
  void ObjectChanged(TObjectChangeEvent& event) override;
  bool CanClose() override { return ValidateAllItems(); }
  void UpdateOpButtons() override;
  void ControlRecycling() override;
  void CopyObject() override;
  void LockRequested() override;
  void ClassLocked(int classKey) override;
  void MakeObsolete() override;
  void New() override;
  bool Restore() override;
  bool Undo() override;
  bool CanCommit() override { return ValidateAllItems(); }
  void CancelComplete() override;
  void FillList() override { FillTrees(); }
  bool DataChangeControl(QObject* control) override;
  void InitNewObj(int objKey, int classKey, QString& name) override;
  bool IncludeObject(int objKey) override { return BelongsToList(objKey); }
  void RefreshTrees() override;
  TTreeViewDrag* GetCurrentTree() override;
  TTreeViewDrag* GetObsoleteTree() override;
  TTreeNode* AddToCurrentTree(const QString& text, int objKey) override;
  void SwitchObsolete() override { ToggleObsolete(); }
  void tvCurrentChange(QObject* sender, TTreeNode* node) override;

  // ---- The trees
  void SetMenuKind(int kind);
  int MenuKind() const { return FMenuKind; }
  void FillTrees();
  bool BelongsToList(int itemKey);
  // The node of the item in tree, its parents' nodes made first when missing.
  TTreeNode* AddObjectNode(TTreeView* tree, int itemKey, const QString& caption);
  static TTreeNode* FindNodeByKey(TTreeView* tree, int itemKey);
  // Difference of the sibling positions (child nodes) or group indexes (top level).
  int CompareMenuNodes(TTreeNode* a, TTreeNode* b);
  void SortTree(TTreeView* tree);
  TTreeNode* LastTopLevelNode();
  bool HasObsoleteAncestor(TTreeNode* node);

  // ---- Commands
  TNewPosition GetNewItemPosition();
  QString MakeUniqueItemName(int itemKey);
  bool CanAddComplexSearchItem();
  // Makes the selected item obsolete or restores it, with its sub-items and the
  // operations operationsOf names, as one step: every lock first (the items',
  // then the operations'), a refusal changes nothing. True when it changed.
  bool ToggleObsolete(const std::function<QList<int>(int key)>& operationsOf = {});
  // A command over several items: each locked alone through BeginUpdates.
  TRCommandStep CommandStep();
  bool MoveSubtree(TTreeNode* node, TTreeView* target, TMoveMode mode);
  void PruneEmptyContainers(TTreeNode* node);
  void RenumberChildren(TTreeNode* node, int exceptKey);
  // The children of node (but exceptKey) whose sibling position RenumberChildren
  // changes, with the new position; RenumberedItems their keys.
  QList<QPair<int, int>> Renumbering(TTreeNode* node, int exceptKey);
  QList<int> RenumberedItems(TTreeNode* node, int exceptKey);
  // Each copy is named in step as made by it.
  int CopySubtree(TTreeNode* node, TRCommandStep& step);
  void CopyItemFacts(int source, int copy);
  int NextGroupIndex();
  int NextSiblingPosition(TTreeNode* node);
  void DeleteCreatedDescendants(TTreeNode* node);
  void DeleteCreatedItem(TTreeNode* node);
  void DetachChildren(TTreeNode* node);
  void SwapItems(TTreeNode* other, TTreeNode* selected);
  void EnableTreeButtons(bool classLocked);
  // The operations of the item and its sub-items the change takes along: to
  // obsolete (when the user says so; none another item uses), to restore.
  QList<int> OperationsToObsolete(int itemKey);
  QList<int> OperationsToRestore(int itemKey);
  // The operations of an item's step, locked with its items.
  void SetOperationsObsolete(const QList<int>& operations, bool obsolete);
  bool ValidateAllItems();

  // ---- Handlers
  void btnNewMenuClick();
  void btnNewSubMenuClick();
  void btnDeleteMenuClick();
  void btnMoveUpClick();
  void btnMoveDownClick();
  void tvMenuEdited(QObject* sender, TTreeNode* node, QString& s);
  void tvMenuMouseDown(QObject* sender, Qt::MouseButton button, int x, int y);
  void tvMenuDragDrop(QObject* sender, QObject* source, int x, int y);

  TMenuController* MenuController() const;

  TTreeViewDrag *tvMainCurrent, *tvMainObsolete, *tvSearchCurrent, *tvSearchObsolete;
  TPanel* Panel2;
  TButton *btnNewMenu, *btnNewSubMenu, *btnDeleteMenu, *btnMoveUp, *btnMoveDown;
  TPanel* pnlClass;
  TLabel* Label1;
  TComboBox* cmbClass;

  quint8 FNewMode = nmWindow;

 private:
  TTreeNode* AddObjectNode(TTreeView* tree, int itemKey, const QString& caption, QSet<int>& seen,
                           QHash<int, TTreeNode*>* index);
  QString CaptionOf(int itemKey);
  QStringList FShortCutsKept;  // the shortcuts a copy's sources keep, said after the copy
  int IntOf(int itemKey, int factKey);
  int KeyOf(const TTreeNode* node) const;
  void SetInt(int itemKey, int factKey, int value);
  void SetNullFact(int itemKey, int factKey);
  // The node goes; when it was the current one, a neighbour is selected first.
  void DeleteNodeKeepingSelection(TTreeNode* node);
  // Every item whose chain of parents reaches itemKey (itemKey excluded).
  QList<int> DescendantsOf(int itemKey);
  // The items of the node's sub-nodes, depth first.
  QList<int> SubtreeOf(TTreeNode* node);
  void SortBoth();
  void BroadcastCurrentItem();

  int FMenuKind = 1;
};

class TMenuIconListFrame : public TIconListFrame {
 public:
  explicit TMenuIconListFrame(QObject* owner = nullptr);
  void Initialise(const QList<TFrameController*>& controllers, QWidget* owner) override;
  void SetItemKinds();
};

class TMenuListDetailsFrame : public TListDetailsFrame {
 public:
  explicit TMenuListDetailsFrame(QObject* owner = nullptr) : TListDetailsFrame(owner) {}
  void Initialise(const QList<TFrameController*>& controllers, QWidget* owner) override;
  void LinkFrames() override;
  void ObjectChanged(TObjectChangeEvent& event) override;

  TMenuTreeListFrame* TreeFrame() const;
  TMenuDetailsFrame* Details() const;
};

class TMenuIconListDetailsFrame : public TIconListDetailsFrame {
 public:
  explicit TMenuIconListDetailsFrame(QObject* owner = nullptr) : TIconListDetailsFrame(owner) {}
  void Initialise(const QList<TFrameController*>& controllers, QWidget* owner) override;

  TMenuIconListFrame* IconList() const;
  TMenuListDetailsFrame* Inner() const;
};
