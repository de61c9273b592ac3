#pragma once
// The tree view with its nodes, and the page control with its pages.
//
// Tree: the selected node is the current one; OnChanging may refuse a new
// selection (the user's or the program's), OnEditing may refuse label editing
// and OnEdited may rewrite the label the user typed. A sorted tree keeps every
// level in order of text, case-insensitive, equal texts in insertion order.
//
// Page control: OnChanging may refuse a page change by the user; OnChange
// follows one. Setting the active page from the program raises neither. With
// a single page the tab bar is hidden.
#include <QPointer>
#include <QTabWidget>
#include <QTreeWidget>
#include <vector>

#include "platform/vcl/Controls.h"

class TTreeView;

enum TNodeAttachMode { naAdd, naAddFirst, naAddChild, naAddChildFirst, naInsert };

class TTreeNode : public QTreeWidgetItem {
 public:
  static constexpr int NodeType = QTreeWidgetItem::UserType + 1;
  TTreeNode(const QString& text, TItemObject data);

  QString Text() const { return text(0); }
  // In a sorted tree the node moves to its place.
  void SetText(const QString& value);
  TItemObject Data() const { return FData; }
  void SetData(TItemObject value) { FData = value; }

  TTreeView* TreeView() const;
  TTreeNode* Parent() const { return static_cast<TTreeNode*>(parent()); }
  int Count() const { return childCount(); }
  // Children, or the mark that it has some not yet added (so that it can be expanded).
  bool HasChildren() const { return childCount() > 0 || childIndicatorPolicy() == ShowIndicator; }
  void SetHasChildren(bool value) { setChildIndicatorPolicy(value ? ShowIndicator : DontShowIndicatorWhenChildless); }
  TTreeNode* Item(int index) const { return static_cast<TTreeNode*>(child(index)); }
  TTreeNode* GetFirstChild() const { return Item(0); }
  TTreeNode* GetLastChild() const { return Item(childCount() - 1); }
  TTreeNode* GetNextSibling() const;
  TTreeNode* GetPrevSibling() const;
  // The next and previous node of the whole tree, children first.
  TTreeNode* GetNext() const;
  TTreeNode* GetPrev() const;
  // The same among the nodes that show (their parents expanded).
  TTreeNode* GetNextVisible() const;
  TTreeNode* GetPrevVisible() const;
  // The index among its siblings; the depth (0 for a top-level node).
  int Index() const;
  int Level() const;
  // The node and every node below it, the node first.
  std::vector<TTreeNode*> Branch();

  bool Selected() const;
  void SetSelected(bool value);
  bool Expanded() const { return isExpanded(); }
  void SetExpanded(bool value) { setExpanded(value); }
  void Expand(bool recurse);
  void Collapse(bool recurse);
  void MakeVisible();
  // Starts editing the label; false when the tree or OnEditing refused.
  bool EditText();

  // Moves the node (with its children) relative to destination; a null
  // destination with naAdd or naAddFirst means the top level.
  void MoveTo(TTreeNode* destination, TNodeAttachMode mode);
  void Delete() { delete this; }
  void DeleteChildren();

  // The order of a sorted tree.
  bool operator<(const QTreeWidgetItem& other) const override;

 private:
  TItemObject FData;
};

// The nodes of a tree view.
class TTreeNodes {
 public:
  explicit TTreeNodes(TTreeView* tree) : FTree(tree) {}
  // All nodes, at every level.
  int Count() const;
  TTreeNode* GetFirstNode() const;
  void Clear();
  void BeginUpdate();
  void EndUpdate();

  // At the end of sibling's level (the top level for null).
  TTreeNode* Add(TTreeNode* sibling, const QString& text) { return AddObject(sibling, text, 0); }
  TTreeNode* AddObject(TTreeNode* sibling, const QString& text, TItemObject data);
  TTreeNode* AddFirst(TTreeNode* sibling, const QString& text) { return AddObjectFirst(sibling, text, 0); }
  TTreeNode* AddObjectFirst(TTreeNode* sibling, const QString& text, TItemObject data);
  // The last (first) child of parent (a top-level node for null).
  TTreeNode* AddChild(TTreeNode* parent, const QString& text) { return AddChildObject(parent, text, 0); }
  TTreeNode* AddChildObject(TTreeNode* parent, const QString& text, TItemObject data);
  TTreeNode* AddChildFirst(TTreeNode* parent, const QString& text) { return AddChildObjectFirst(parent, text, 0); }
  TTreeNode* AddChildObjectFirst(TTreeNode* parent, const QString& text, TItemObject data);
  // Before sibling (at the end of the top level for null).
  TTreeNode* Insert(TTreeNode* sibling, const QString& text) { return InsertObject(sibling, text, 0); }
  TTreeNode* InsertObject(TTreeNode* sibling, const QString& text, TItemObject data);
  // A child of parent (top level for null) before the first child whose text
  // is greater, case-insensitive: equal texts keep their insertion order.
  TTreeNode* AddChildObjectSorted(TTreeNode* parent, const QString& text, TItemObject data);

 private:
  TTreeNode* Place(TTreeNode* parent, int index, TTreeNode* node);
  TTreeView* FTree;
  int FUpdating = 0;
};

enum TSortType { stNone, stText };

using TTVChangedEvent = std::function<void(QObject* Sender, TTreeNode* Node)>;
using TTVChangingEvent = std::function<void(QObject* Sender, TTreeNode* Node, bool& AllowChange)>;
using TTVEditingEvent = std::function<void(QObject* Sender, TTreeNode* Node, bool& AllowEdit)>;
using TTVEditedEvent = std::function<void(QObject* Sender, TTreeNode* Node, QString& S)>;

class TTreeView : public TWinControl<QTreeWidget> {
 public:
  explicit TTreeView(QObject* owner = nullptr);
  ~TTreeView() override;

  TTreeNodes& Items() { return FItems; }
  TTreeNode* Selected() const;
  // Null clears the selection; OnChanging may refuse either.
  void SetSelected(TTreeNode* node);
  TTreeNode* GetNodeAt(int x, int y) const;
  TTreeNode* TopItem() const;
  void SetTopItem(TTreeNode* node);

  TSortType SortType() const { return FSortType; }
  // stText sorts the present nodes and keeps later ones in order.
  void SetSortType(TSortType value);
  // Sorts every level by text, case-insensitive and stable.
  void AlphaSort();
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool value);
  bool IsEditing() const { return state() == EditingState; }
  void FullExpand();
  void FullCollapse();

  TTVChangedEvent OnChange;
  TTVChangingEvent OnChanging;
  TTVEditingEvent OnEditing;
  // A node is about to show its children; refusing keeps it collapsed.
  TTVChangingEvent OnExpanding;
  TTVEditedEvent OnEdited;
  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;

  // The place of a new child of parent (null: top level) with this text in a
  // sorted level: after every child whose text is not greater.
  int SortedIndex(TTreeNode* parent, const QString& text) const;

 protected:
  bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
  void commitData(QWidget* editor) override;
  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  friend class TTreeNode;
  friend class TTreeLabelDelegate;
  bool AllowChange(TTreeNode* node);
  void LabelEdited(TTreeNode* node, QString text);
  void KeepSorted(TTreeNode* node);
  bool HoldsLabelEditor(const QWidget* editor) const;

  TTreeNodes FItems;
  TSortType FSortType = stNone;
  bool FReadOnly = false;
  TTreeNode* FEditedNode = nullptr;
  QPointer<QWidget> FLabelEditor;  // the label editor made last
};

class TPageControl;

class TTabSheet : public TWinControl<QWidget> {
 public:
  explicit TTabSheet(QObject* owner = nullptr) : TWinControl(owner) {}
  TPageControl* PageControl() const { return FPageControl; }
  // Adds the sheet as the last page of pageControl (or takes it out for null).
  void SetPageControl(TPageControl* pageControl);
  QString Caption() const { return FCaption; }
  void SetCaption(const QString& value);
  int PageIndex() const;
  bool TabVisible() const;
  void SetTabVisible(bool value);

 private:
  TPageControl* FPageControl = nullptr;
  QString FCaption;
};

using TTabChangingEvent = std::function<void(QObject* Sender, bool& AllowChange)>;

class TPageControl : public TWinControl<QTabWidget> {
 public:
  explicit TPageControl(QObject* owner = nullptr);
  int PageCount() const { return count(); }
  TTabSheet* Pages(int index) const;
  TTabSheet* ActivePage() const { return Pages(currentIndex()); }
  void SetActivePage(TTabSheet* page) { setCurrentWidget(page); }
  int ActivePageIndex() const { return currentIndex(); }
  void SetActivePageIndex(int index) { setCurrentIndex(index); }

  TNotifyEvent OnChange;
  TTabChangingEvent OnChanging;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // A page change asked for by the user; false when OnChanging refused it.
  bool UserSelects(int index);
  // The next visible and enabled tab from the current one in direction step.
  int Neighbour(int step) const;
};
