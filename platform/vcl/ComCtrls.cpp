#include "platform/vcl/ComCtrls.h"

#include <vector>

#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QShortcutEvent>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTabBar>

#include "platform/vcl/VetoSelection.h"

namespace {
int CompareText(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive); }
}  // namespace

// Tree nodes ------------------------------------------------------------------

TTreeNode::TTreeNode(const QString& text, TItemObject data) : QTreeWidgetItem(NodeType), FData(data) {
  setText(0, text);
  setFlags(flags() | Qt::ItemIsEditable);
}

bool TTreeNode::operator<(const QTreeWidgetItem& other) const { return CompareText(text(0), other.text(0)) < 0; }

TTreeView* TTreeNode::TreeView() const { return dynamic_cast<TTreeView*>(treeWidget()); }

void TTreeNode::SetText(const QString& value) {
  setText(0, value);
  if (TTreeView* tree = TreeView()) tree->KeepSorted(this);
}

TTreeNode* TTreeNode::GetNextSibling() const {
  const QTreeWidgetItem* p = parent();
  if (p) return static_cast<TTreeNode*>(p->child(p->indexOfChild(const_cast<TTreeNode*>(this)) + 1));
  QTreeWidget* tree = treeWidget();
  return tree ? static_cast<TTreeNode*>(tree->topLevelItem(tree->indexOfTopLevelItem(const_cast<TTreeNode*>(this)) + 1))
              : nullptr;
}

TTreeNode* TTreeNode::GetPrevSibling() const {
  const int index = Index();
  if (index <= 0) return nullptr;
  if (const QTreeWidgetItem* p = parent()) return static_cast<TTreeNode*>(p->child(index - 1));
  return static_cast<TTreeNode*>(treeWidget()->topLevelItem(index - 1));
}

TTreeNode* TTreeNode::GetNext() const {
  if (childCount() > 0) return GetFirstChild();
  for (const TTreeNode* n = this; n; n = n->Parent())
    if (TTreeNode* next = n->GetNextSibling()) return next;
  return nullptr;
}

std::vector<TTreeNode*> TTreeNode::Branch() {
  std::vector<TTreeNode*> nodes{this};
  const int level = Level();
  for (TTreeNode* n = GetNext(); n && n->Level() > level; n = n->GetNext()) nodes.push_back(n);
  return nodes;
}

TTreeNode* TTreeNode::GetPrev() const {
  TTreeNode* prev = GetPrevSibling();
  if (!prev) return Parent();
  while (prev->childCount() > 0) prev = prev->GetLastChild();
  return prev;
}

TTreeNode* TTreeNode::GetNextVisible() const {
  QTreeWidget* tree = treeWidget();
  return tree ? static_cast<TTreeNode*>(tree->itemBelow(this)) : nullptr;
}

TTreeNode* TTreeNode::GetPrevVisible() const {
  QTreeWidget* tree = treeWidget();
  return tree ? static_cast<TTreeNode*>(tree->itemAbove(this)) : nullptr;
}

int TTreeNode::Index() const {
  auto* self = const_cast<TTreeNode*>(this);
  if (const QTreeWidgetItem* p = parent()) return p->indexOfChild(self);
  QTreeWidget* tree = treeWidget();
  return tree ? tree->indexOfTopLevelItem(self) : -1;
}

int TTreeNode::Level() const {
  int level = 0;
  for (const QTreeWidgetItem* p = parent(); p; p = p->parent()) ++level;
  return level;
}

bool TTreeNode::Selected() const {
  QTreeWidget* tree = treeWidget();
  return tree && tree->currentItem() == this;
}

void TTreeNode::SetSelected(bool value) {
  TTreeView* tree = TreeView();
  if (!tree) return;
  if (value)
    tree->SetSelected(this);
  else if (Selected())
    tree->SetSelected(nullptr);
}

void TTreeNode::Expand(bool recurse) {
  setExpanded(true);
  if (recurse)
    for (int i = 0; i < Count(); ++i) Item(i)->Expand(true);
}

void TTreeNode::Collapse(bool recurse) {
  setExpanded(false);
  if (recurse)
    for (int i = 0; i < Count(); ++i) Item(i)->Collapse(true);
}

void TTreeNode::MakeVisible() {
  for (QTreeWidgetItem* p = parent(); p; p = p->parent()) p->setExpanded(true);
  if (QTreeWidget* tree = treeWidget()) tree->scrollToItem(this);
}

bool TTreeNode::EditText() {
  TTreeView* tree = TreeView();
  if (!tree) return false;
  // The tree's own edit, asked directly: a rename its owner refuses opens nothing and is no fault to report.
  tree->edit(tree->indexFromItem(this), QAbstractItemView::AllEditTriggers, nullptr);
  return tree->IsEditing();
}

void TTreeNode::MoveTo(TTreeNode* destination, TNodeAttachMode mode) {
  TTreeView* tree = TreeView();
  if (!tree || destination == this) return;
  for (TTreeNode* p = destination; p; p = p->Parent())
    if (p == this) return;  // not into its own children
  // The move is no change of selection: nothing is asked or told.
  const QSignalBlocker block(tree);
  auto* selection = static_cast<vcl::VetoSelection*>(tree->selectionModel());
  const QScopedValueRollback bypass(selection->Bypass, true);
  const bool wasSelected = Selected();
  const bool expanded = isExpanded();
  if (QTreeWidgetItem* p = parent())
    p->takeChild(p->indexOfChild(this));
  else
    tree->takeTopLevelItem(tree->indexOfTopLevelItem(this));
  TTreeNode* parentNode = nullptr;
  int index = 0;
  switch (mode) {
    case naAddChild:
    case naAddChildFirst:
      parentNode = destination;
      index = mode == naAddChildFirst ? 0 : (destination ? destination->Count() : tree->topLevelItemCount());
      break;
    case naAdd:
    case naAddFirst:
      parentNode = destination ? destination->Parent() : nullptr;
      index = mode == naAddFirst ? 0 : (parentNode ? parentNode->Count() : tree->topLevelItemCount());
      break;
    case naInsert:
      parentNode = destination ? destination->Parent() : nullptr;
      index = destination ? destination->Index() : tree->topLevelItemCount();
      break;
  }
  if (tree->SortType() == stText) index = tree->SortedIndex(parentNode, Text());
  if (parentNode)
    parentNode->insertChild(index, this);
  else
    tree->insertTopLevelItem(index, this);
  setExpanded(expanded);
  if (wasSelected) tree->setCurrentItem(this);
}

void TTreeNode::DeleteChildren() { qDeleteAll(takeChildren()); }

// Node list -------------------------------------------------------------------

int TTreeNodes::Count() const {
  int n = 0;
  for (TTreeNode* node = GetFirstNode(); node; node = node->GetNext()) ++n;
  return n;
}

TTreeNode* TTreeNodes::GetFirstNode() const { return static_cast<TTreeNode*>(FTree->topLevelItem(0)); }

void TTreeNodes::Clear() { FTree->clear(); }

void TTreeNodes::BeginUpdate() {
  if (FUpdating++ == 0) FTree->setUpdatesEnabled(false);
}

void TTreeNodes::EndUpdate() {
  if (FUpdating > 0 && --FUpdating == 0) FTree->setUpdatesEnabled(true);
}

TTreeNode* TTreeNodes::Place(TTreeNode* parent, int index, TTreeNode* node) {
  if (FTree->SortType() == stText) index = FTree->SortedIndex(parent, node->Text());
  if (parent)
    parent->insertChild(index, node);
  else
    FTree->insertTopLevelItem(index, node);
  return node;
}

TTreeNode* TTreeNodes::AddObject(TTreeNode* sibling, const QString& text, TItemObject data) {
  TTreeNode* parent = sibling ? sibling->Parent() : nullptr;
  return Place(parent, parent ? parent->Count() : FTree->topLevelItemCount(), new TTreeNode(text, data));
}

TTreeNode* TTreeNodes::AddObjectFirst(TTreeNode* sibling, const QString& text, TItemObject data) {
  return Place(sibling ? sibling->Parent() : nullptr, 0, new TTreeNode(text, data));
}

TTreeNode* TTreeNodes::AddChildObject(TTreeNode* parent, const QString& text, TItemObject data) {
  return Place(parent, parent ? parent->Count() : FTree->topLevelItemCount(), new TTreeNode(text, data));
}

TTreeNode* TTreeNodes::AddChildObjectFirst(TTreeNode* parent, const QString& text, TItemObject data) {
  return Place(parent, 0, new TTreeNode(text, data));
}

TTreeNode* TTreeNodes::InsertObject(TTreeNode* sibling, const QString& text, TItemObject data) {
  if (!sibling) return AddObject(nullptr, text, data);
  return Place(sibling->Parent(), sibling->Index(), new TTreeNode(text, data));
}

TTreeNode* TTreeNodes::AddChildObjectSorted(TTreeNode* parent, const QString& text, TItemObject data) {
  auto* node = new TTreeNode(text, data);
  const int index = FTree->SortedIndex(parent, text);
  if (parent)
    parent->insertChild(index, node);
  else
    FTree->insertTopLevelItem(index, node);
  return node;
}

// Tree view -------------------------------------------------------------------

// Hands the label the user typed to the tree before it is stored.
class TTreeLabelDelegate : public QStyledItemDelegate {
 public:
  explicit TTreeLabelDelegate(TTreeView* tree) : QStyledItemDelegate(tree), FTree(tree) {}
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    FTree->FLabelEditor = editor;
    return editor;
  }

  void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
    auto* node = static_cast<TTreeNode*>(FTree->itemFromIndex(index));
    try {
      if (auto* edit = qobject_cast<QLineEdit*>(editor); edit && node) FTree->LabelEdited(node, edit->text());
    } catch (...) {
      vcl::HandleException(std::current_exception());
    }
  }

 private:
  TTreeView* FTree;
};

TTreeView::TTreeView(QObject* owner) : TWinControl(owner), FItems(this) {
  setColumnCount(1);
  setHeaderHidden(true);
  // A label wider than the tree scrolls sideways rather than showing "...".
  header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  header()->setStretchLastSection(false);
  setSelectionMode(SingleSelection);
  // A label is edited by the tool's rename command or F2, never by a click on the selected node: keys typed
  // after a click find another node rather than rename this one.
  setEditTriggers(EditKeyPressed);
  setItemDelegate(new TTreeLabelDelegate(this));
  QItemSelectionModel* old = selectionModel();
  auto* selection = new vcl::VetoSelection(model(), this, [this](const QModelIndex& target) {
    return AllowChange(static_cast<TTreeNode*>(itemFromIndex(target)));
  });
  setSelectionModel(selection);
  delete old;  // and with it the tree's own signals of the current item: OnChange stands for them
  connect(selection, &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& index) {
    TTreeNode* current = static_cast<TTreeNode*>(itemFromIndex(index));
    // The current node is the selected one, however it became current.
    if (current && !current->isSelected()) current->setSelected(true);
    if (OnChange && !signalsBlocked()) OnChange(this, current);
  });
  connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
    if (!OnExpanding || signalsBlocked()) return;
    bool allow = true;
    OnExpanding(this, static_cast<TTreeNode*>(item), allow);
    if (!allow) {
      const QSignalBlocker quiet(this);
      item->setExpanded(false);
    }
  });
}

TTreeView::~TTreeView() {
  // The nodes go before the tree's parts, without change events.
  OnChange = nullptr;
  OnChanging = nullptr;
  clear();
}

TTreeNode* TTreeView::Selected() const { return static_cast<TTreeNode*>(currentItem()); }

void TTreeView::SetSelected(TTreeNode* node) {
  // A node of another tree would leave this one's current index on an item it
  // does not own, read after that tree frees it.
  if (node && node->treeWidget() != this) return;
  if (node) {
    // A selected node is shown: collapsed parents open (outermost first, each through OnExpanding).
    std::vector<QTreeWidgetItem*> closed;
    for (QTreeWidgetItem* p = node->parent(); p; p = p->parent())
      if (!p->isExpanded()) closed.push_back(p);
    for (auto it = closed.rbegin(); it != closed.rend(); ++it) (*it)->setExpanded(true);
    setCurrentItem(node);
    scrollToItem(node);
  } else
    selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::Clear);
}

TTreeNode* TTreeView::GetNodeAt(int x, int y) const { return static_cast<TTreeNode*>(itemAt(x, y)); }

TTreeNode* TTreeView::TopItem() const { return GetNodeAt(1, 1); }

void TTreeView::SetTopItem(TTreeNode* node) {
  if (node) scrollToItem(node, PositionAtTop);
}

bool TTreeView::AllowChange(TTreeNode* node) {
  bool allow = true;
  try {
    if (OnChanging) OnChanging(this, node, allow);
  } catch (...) {
    vcl::HandleException(std::current_exception());
    return false;
  }
  return allow;
}

int TTreeView::SortedIndex(TTreeNode* parent, const QString& text) const {
  const int count = parent ? parent->childCount() : topLevelItemCount();
  int low = 0, high = count;
  while (low < high) {
    const int mid = (low + high) / 2;
    const QTreeWidgetItem* item = parent ? parent->child(mid) : topLevelItem(mid);
    if (CompareText(item->text(0), text) <= 0)
      low = mid + 1;
    else
      high = mid;
  }
  return low;
}

void TTreeView::KeepSorted(TTreeNode* node) {
  if (FSortType != stText || IsEditing()) return;
  const TTreeNode* prev = node->GetPrevSibling();
  const TTreeNode* next = node->GetNextSibling();
  if ((!prev || CompareText(prev->Text(), node->Text()) <= 0) && (!next || CompareText(node->Text(), next->Text()) <= 0))
    return;
  (node->parent() ? node->parent() : invisibleRootItem())->sortChildren(0, Qt::AscendingOrder);
}

void TTreeView::SetSortType(TSortType value) {
  FSortType = value;
  if (value == stText) AlphaSort();
}

void TTreeView::AlphaSort() {
  // A stable sort of every level by the nodes' own order; the current node stays.
  sortItems(0, Qt::AscendingOrder);
}

void TTreeView::SetReadOnly(bool value) {
  FReadOnly = value;
  setEditTriggers(value ? NoEditTriggers : EditKeyPressed);
}

void TTreeView::FullExpand() { expandAll(); }

void TTreeView::FullCollapse() { collapseAll(); }

bool TTreeView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
  // Asked only when an editor would open now.
  const bool opens = index.isValid() && (model()->flags(index) & Qt::ItemIsEditable) && state() != EditingState &&
                     (trigger == AllEditTriggers || (editTriggers() & trigger));
  if (opens) {
    if (FReadOnly) return false;
    bool allow = true;
    if (OnEditing) OnEditing(this, static_cast<TTreeNode*>(itemFromIndex(index)), allow);
    if (!allow) return false;
  }
  return QTreeWidget::edit(index, trigger, event);
}

void TTreeView::LabelEdited(TTreeNode* node, QString text) {
  if (OnEdited) OnEdited(this, node, text);
  node->setText(0, text);
  FEditedNode = node;
}

// A label editor the tree let go (its edit ended by a command, the tree refilled) may still get the commit
// Qt queued at its focus loss: it is no longer the tree's, so it writes and closes nothing.
bool TTreeView::HoldsLabelEditor(const QWidget* editor) const {
  return !FLabelEditor || (editor == FLabelEditor && state() == EditingState);
}

void TTreeView::commitData(QWidget* editor) {
  if (HoldsLabelEditor(editor)) QTreeWidget::commitData(editor);
}

void TTreeView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
  if (!HoldsLabelEditor(editor)) return;
  QTreeWidget::closeEditor(editor, hint);
  // The node moves to its place once its editor is gone.
  if (TTreeNode* node = std::exchange(FEditedNode, nullptr)) KeepSorted(node);
}

void TTreeView::mouseReleaseEvent(QMouseEvent* event) {
  TWinControl::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton && OnClick) OnClick(this);
}

void TTreeView::mouseDoubleClickEvent(QMouseEvent* event) {
  TWinControl::mouseDoubleClickEvent(event);
  if (event->button() == Qt::LeftButton && OnDblClick) OnDblClick(this);
}

// Pages -----------------------------------------------------------------------

void TTabSheet::SetPageControl(TPageControl* pageControl) {
  if (FPageControl == pageControl) return;
  if (FPageControl) FPageControl->removeTab(FPageControl->indexOf(this));
  FPageControl = pageControl;
  if (pageControl) pageControl->addTab(this, FCaption);
}

void TTabSheet::SetCaption(const QString& value) {
  FCaption = value;
  if (FPageControl) FPageControl->setTabText(PageIndex(), value);
}

int TTabSheet::PageIndex() const { return FPageControl ? FPageControl->indexOf(this) : -1; }

bool TTabSheet::TabVisible() const { return FPageControl && FPageControl->isTabVisible(PageIndex()); }

void TTabSheet::SetTabVisible(bool value) {
  if (FPageControl) FPageControl->setTabVisible(PageIndex(), value);
}

TPageControl::TPageControl(QObject* owner) : TWinControl(owner) {
  setTabBarAutoHide(true);
  tabBar()->installEventFilter(this);
}

TTabSheet* TPageControl::Pages(int index) const { return dynamic_cast<TTabSheet*>(widget(index)); }

bool TPageControl::UserSelects(int index) {
  if (index < 0 || index == currentIndex()) return true;
  bool allow = true;
  if (OnChanging) OnChanging(this, allow);
  if (!allow) return false;
  setCurrentIndex(index);
  if (OnChange) OnChange(this);
  return true;
}

int TPageControl::Neighbour(int step) const {
  const int n = count();
  for (int i = 1; i < n; ++i) {
    const int index = ((currentIndex() + step * i) % n + n) % n;
    if (isTabVisible(index) && isTabEnabled(index)) return index;
  }
  return -1;
}

bool TPageControl::eventFilter(QObject* watched, QEvent* event) {
  if (watched != tabBar()) return TWinControl::eventFilter(watched, event);
  // Every way the tab bar changes the page goes through UserSelects.
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() != Qt::LeftButton) return false;
      const int index = tabBar()->tabAt(mouse->position().toPoint());
      if (index >= 0 && index != currentIndex()) {
        UserSelects(index);
        return true;
      }
      return false;
    }
    case QEvent::KeyPress: {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Left || key == Qt::Key_Up || key == Qt::Key_Right || key == Qt::Key_Down) {
        UserSelects(Neighbour(key == Qt::Key_Left || key == Qt::Key_Up ? -1 : 1));
        return true;
      }
      return key == Qt::Key_Home || key == Qt::Key_End;
    }
    case QEvent::Wheel: return true;
    case QEvent::Shortcut: {
      const QKeySequence pressed = static_cast<QShortcutEvent*>(event)->key();
      for (int i = 0; i < count(); ++i)
        if (QKeySequence::mnemonic(tabText(i)) == pressed && isTabVisible(i) && isTabEnabled(i)) {
          UserSelects(i);
          break;
        }
      return true;
    }
    default: return false;
  }
}

void TPageControl::keyPressEvent(QKeyEvent* event) {
  const bool ctrl = event->modifiers() & Qt::ControlModifier;
  const int key = event->key();
  if (ctrl && (key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_PageUp || key == Qt::Key_PageDown)) {
    const bool back = key == Qt::Key_Backtab || key == Qt::Key_PageUp || (event->modifiers() & Qt::ShiftModifier);
    UserSelects(Neighbour(back ? -1 : 1));
    event->accept();
    return;
  }
  TWinControl::keyPressEvent(event);
}
