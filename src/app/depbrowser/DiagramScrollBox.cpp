#include "src/app/depbrowser/DiagramScrollBox.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QCoreApplication>
#include <QStatusTipEvent>
#include <algorithm>
#include <array>

#include "platform/rtl/Exception.h"
#include "platform/vcl/Controls.h"

using namespace diagram;

namespace {

// The widget the scroll box scrolls: paints the diagram's items and hands the mouse to the box.
class TDiagramCanvas : public QWidget {
 public:
  explicit TDiagramCanvas(TCfgDiagramScrollBox* box) : QWidget(box), FBox(box) {
    setObjectName(QStringLiteral("DiagramCanvas"));
    setAutoFillBackground(true);
    setMouseTracking(true);  // the hint follows the node under the mouse
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    auto draw = [&p](TCfgDiagramGraphicControl* item) {
      if (item->BoundsRect.isEmpty()) return;
      p.save();
      p.translate(item->BoundsRect.topLeft());
      p.setClipRect(QRect(QPoint(0, 0), item->BoundsRect.size()));
      item->DrawTo(0, p, 0, 0);
      p.restore();
    };
    for (TCfgDiagramConnector* c : FBox->Connectors()) draw(c);
    for (TCfgDiagramGraphic* n : FBox->Nodes()) draw(n);
  }
  void mousePressEvent(QMouseEvent* e) override { FBox->CanvasMousePress(e); }
  void mouseDoubleClickEvent(QMouseEvent* e) override { FBox->CanvasDoubleClick(e); }
  // A node's hint is "short|long": the short part is the tool tip (none for a
  // node), the long part, its description, the status tip.
  void mouseMoveEvent(QMouseEvent* e) override {
    const TCfgDiagramGraphic* node = FBox->NodeAt(e->position().toPoint());
    const QString hint = node ? node->Hint() : QString();
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    const QString shortHint = bar < 0 ? hint : hint.left(bar), longHint = bar < 0 ? hint : hint.mid(bar + 1);
    setToolTip(shortHint);
    if (statusTip() == longHint) return;
    setStatusTip(longHint);
    QStatusTipEvent tip(longHint);
    QCoreApplication::sendEvent(this, &tip);
  }

 private:
  TCfgDiagramScrollBox* FBox;
};

}  // namespace

struct TCfgDiagramScrollBox::TLevels {
  std::array<int, Levels> NextTop{};
  std::array<bool, Levels> Used{};
  void Clear() {
    NextTop.fill(0);
    Used.fill(false);
  }
};

TCfgDiagramScrollBox::TCfgDiagramScrollBox(QWidget* parent, std::unique_ptr<IDiagramSource> source)
    : QScrollArea(parent), FSource(source ? std::move(source) : DataManDiagramSource()) {
  setObjectName(QStringLiteral("Diagram"));
  setFrameShape(QFrame::NoFrame);
  setFocusPolicy(Qt::StrongFocus);
  setWidget(new TDiagramCanvas(this));
  widget()->setFocusPolicy(Qt::NoFocus);
  viewport()->setFocusPolicy(Qt::NoFocus);
  for (auto* m : {&FExtentMarker, &FOriginMarker, &FViewMarker}) m->BoundsRect = QRect(0, 0, Margin, Margin);
  FTimer = new QTimer(this);
  FTimer->setSingleShot(true);
  FTimer->setInterval(10);
  connect(FTimer, &QTimer::timeout, this, &TCfgDiagramScrollBox::TimerShowNode);
  FPopup = new QMenu(this);
  FShowClassNamesItem = FPopup->addAction(QStringLiteral("&Show Class Names"));
  FShowClassNamesItem->setStatusTip(QStringLiteral("Show class names in object names"));
  FShowClassNamesItem->setCheckable(true);
  FCloseAllItem = FPopup->addAction(QStringLiteral("&Close All"));
  FCloseAllItem->setStatusTip(QStringLiteral("Close all dependencies"));
  FEditItem = FPopup->addAction(QStringLiteral("&Edit"));
  FEditItem->setStatusTip(QStringLiteral("Open up object for maintenance"));
  FEditItem->setEnabled(false);
  connect(FShowClassNamesItem, &QAction::triggered, this, [this] { Relayout(); });
  connect(FCloseAllItem, &QAction::triggered, this, [this] {
    if (FRoot) ShowObject(FRoot->FClassKey, FRoot->FObjectKey);
  });
}

TCfgDiagramScrollBox::~TCfgDiagramScrollBox() { ClearDiagram(); }

void TCfgDiagramScrollBox::SetIcons(const TImageList* small, const TImageList* large) {
  FSmallIcons = small;
  FLargeIcons = large;
}

void TCfgDiagramScrollBox::ClearDiagram() {
  for (TCfgDiagramConnector* c : FConnectors) delete c;
  for (TCfgDiagramGraphic* n : FNodes) delete n;
  FConnectors.clear();
  FNodes.clear();
  FRoot = FSelected = nullptr;
  FDiagramWidth = FDiagramHeight = 0;
  widget()->resize(0, 0);
  widget()->update();
}

void TCfgDiagramScrollBox::ShowObject(int classKey, int objKey) {
  if (classKey == 23) return;  // thesaurus entries are not shown
  vcl::TWaitCursor hourglass;
  ClearDiagram();
  FSource->Retrieve(classKey, objKey);
  FViewMarker.BoundsRect = QRect();
  FRoot = new TCfgDiagramGraphic(this, nullptr, TCfgDiagramGraphic::kRoot, false, FSource->ObjectName(classKey, objKey),
                                 FSource->ClassName(classKey), objKey, classKey);
  Adopt(FRoot);
  FSelected = FRoot;
  PopulateLevels(FRoot, 0, 0);
  PopulateLevels(FRoot, 1, 0);
  ArrangeDiagram();
  ScrollNodeIntoView(FRoot);
}

void TCfgDiagramScrollBox::PopulateLevels(TCfgDiagramGraphic* node, int side, int depth) {
  if (depth >= LevelLimit) return;
  node->PopulateChildren(side);
  if (TCfgDiagramGraphic::TNodeList* list = node->GetChildList(side))
    for (TCfgDiagramGraphic* child : *list) PopulateLevels(child, side, depth + 1);
}

void TCfgDiagramScrollBox::Relayout() {
  FExtentMarker.BoundsRect = FOriginMarker.BoundsRect = QRect(0, 0, Margin, Margin);
  if (FRoot) {
    RefreshConnectors(FRoot, 0);
    RefreshConnectors(FRoot, 1);
  }
  ArrangeDiagram();
  ScrollNodeIntoView(FSelected);
  widget()->update();
}

void TCfgDiagramScrollBox::RefreshConnectors(TCfgDiagramGraphic* node, int side) {
  TCfgDiagramGraphic::TNodeList* list = node->GetChildList(side);
  if (!list) return;
  for (size_t i = 0; i < list->size(); ++i) {
    TCfgDiagramGraphic* child = (*list)[i];
    const bool end = i == 0 || i + 1 == list->size();
    if (!end) {
      RemoveConnector(child);
    } else if (!child->FConnector) {
      child->FConnector = side == 0 ? new TCfgDiagramConnector(this, node, child) : new TCfgDiagramConnector(this, child, node);
      Adopt(child->FConnector);
    }
  }
  for (TCfgDiagramGraphic* child : *list) RefreshConnectors(child, side);
}

void TCfgDiagramScrollBox::RemoveConnector(TCfgDiagramGraphic* node) {
  if (!node->FConnector) return;
  FConnectors.erase(std::find(FConnectors.begin(), FConnectors.end(), node->FConnector));
  delete node->FConnector;
  node->FConnector = nullptr;
}

void TCfgDiagramScrollBox::RemoveNode(TCfgDiagramGraphic* node) {
  RemoveConnector(node);
  FNodes.erase(std::find(FNodes.begin(), FNodes.end(), node));
  if (FSelected == node) FSelected = nullptr;
  delete node;
}

void TCfgDiagramScrollBox::Expand(TCfgDiagramGraphic* node, int side) {
  FSource->Retrieve(node->FClassKey, node->FObjectKey);
  if (node->IsExpanded(side)) return;
  if (FSource->Count(node->FClassKey, node->FObjectKey, side) == 0) {
    widget()->update();
    return;
  }
  PopulateLevels(node, side, 0);
  ArrangeDiagram();
  ScrollNodeIntoView(node);
}

void TCfgDiagramScrollBox::Collapse(TCfgDiagramGraphic* node, int side) {
  std::function<void(TCfgDiagramGraphic*)> drop = [&](TCfgDiagramGraphic* n) {
    if (TCfgDiagramGraphic::TNodeList* list = n->GetChildList(side)) {
      for (TCfgDiagramGraphic* child : *list) {
        drop(child);
        RemoveNode(child);
      }
      n->SetChildList(side, nullptr);
    }
  };
  drop(node);
  ArrangeDiagram();
  if (!FSelected) FSelected = node;
  ScrollNodeIntoView(node);
  widget()->update();
}

// ---- Layout

void TCfgDiagramScrollBox::MoveSubtree(TCfgDiagramGraphic* node, int side, int amount, int level, TLevels& levels) {
  int deepest = level;
  std::function<void(TCfgDiagramGraphic*, int)> move = [&](TCfgDiagramGraphic* n, int l) {
    TCfgDiagramGraphic::TNodeList* list = n->GetChildList(side);
    if (!list) return;
    for (TCfgDiagramGraphic* child : *list) {
      child->FLogicalTop += amount;
      deepest = std::max(deepest, l + 1);
      move(child, l + 1);
    }
  };
  move(node, level);
  for (int l = level + 1; l <= deepest && l < Levels; ++l) levels.NextTop[l] += amount;
}

void TCfgDiagramScrollBox::LayoutSide(TCfgDiagramGraphic* node, int side, int level, TLevels& levels) {
  node->FLogicalWidth = node->CalcWidth();
  node->FLogicalHeight = node->CalcHeight();
  if (TCfgDiagramGraphic* parent = node->FParentNode) {
    const bool parentRoot = parent->FKind == TCfgDiagramGraphic::kRoot;
    if (side == 0)
      node->FLogicalLeft = parentRoot ? parent->FLogicalLeft + parent->FLogicalWidth + ColumnGap
                                      : parent->FLogicalLeft + BaseColumn + ColumnGap;
    else
      node->FLogicalLeft = parentRoot ? parent->FLogicalLeft - node->FLogicalWidth - ColumnGap
                                      : parent->FLogicalLeft + parent->FLogicalWidth - DependentColumn -
                                            node->FLogicalWidth - ColumnGap;
  }
  TCfgDiagramGraphic::TNodeList* list = node->GetChildList(side);
  int top = levels.NextTop[level] + SiblingGap;
  if (list && !list->empty()) {
    if (level >= Levels - 1)
      throw Exception(QStringLiteral("Maximum of %1 levels exceeded in diagram tree").arg(Levels - 1));
    const bool held = levels.Used[level + 1];
    if (held) levels.NextTop[level + 1] += SubtreeGap;
    for (TCfgDiagramGraphic* child : *list) LayoutSide(child, side, level + 1, levels);
    const TCfgDiagramGraphic* first = list->front();
    const TCfgDiagramGraphic* last = list->back();
    const int mid = (first->FLogicalTop + last->FLogicalTop + last->FLogicalHeight - node->FLogicalHeight) / 2;
    top = levels.NextTop[level] + SiblingGap;
    if (top < mid) {
      if (held)
        top = mid;
      else
        MoveSubtree(node, side, -(mid - top), level, levels);
    } else if (top > mid) {
      MoveSubtree(node, side, top - mid, level, levels);
    }
  }
  node->FLogicalTop = top;
  levels.NextTop[level] = top + node->FLogicalHeight;
  levels.Used[level] = true;
}

void TCfgDiagramScrollBox::SideExtent(TCfgDiagramGraphic* node, int side, QRect& extent) const {
  // extent holds least left, least top as its top-left and greatest right, bottom as its bottom-right (exclusive)
  extent.setLeft(std::min(extent.left(), node->FLogicalLeft));
  extent.setTop(std::min(extent.top(), node->FLogicalTop));
  extent.setRight(std::max(extent.right(), node->FLogicalLeft + node->FLogicalWidth));
  extent.setBottom(std::max(extent.bottom(), node->FLogicalTop + node->FLogicalHeight));
  if (TCfgDiagramGraphic::TNodeList* list = node->GetChildList(side))
    for (TCfgDiagramGraphic* child : *list) SideExtent(child, side, extent);
}

void TCfgDiagramScrollBox::MoveSide(TCfgDiagramGraphic* node, int side, int dx, int dy) {
  if (TCfgDiagramGraphic::TNodeList* list = node->GetChildList(side))
    for (TCfgDiagramGraphic* child : *list) {
      child->FLogicalLeft += dx;
      child->FLogicalTop += dy;
      MoveSide(child, side, dx, dy);
    }
}

void TCfgDiagramScrollBox::LayoutDiagram() {
  if (!FRoot) return;
  TLevels levels;
  FRoot->FLogicalLeft = 0;
  LayoutSide(FRoot, 0, 0, levels);
  const QRect none(QPoint(INT_MAX / 2, INT_MAX / 2), QPoint(INT_MIN / 2, INT_MIN / 2));
  QRect baseExtent = none;
  SideExtent(FRoot, 0, baseExtent);
  const int baseRootTop = FRoot->FLogicalTop;
  int baseDown = baseExtent.top() < 0 ? -baseExtent.top() : 0;

  levels.Clear();
  LayoutSide(FRoot, 1, 0, levels);
  QRect depExtent = none;
  SideExtent(FRoot, 1, depExtent);
  const int depRootTop = FRoot->FLogicalTop;
  int depDown = depExtent.top() < 0 ? -depExtent.top() : 0;
  const int leastLeft = std::min(baseExtent.left(), depExtent.left());
  const int greatestRight = std::max(baseExtent.right(), depExtent.right());

  if (baseRootTop + baseDown < depRootTop + depDown)
    baseDown += depRootTop + depDown - (baseRootTop + baseDown);
  else
    depDown += baseRootTop + baseDown - (depRootTop + depDown);
  const int dx = leastLeft < 0 ? -leastLeft : 0;

  FRoot->FLogicalLeft += dx;
  FRoot->FLogicalTop += depDown;
  MoveSide(FRoot, 1, dx, depDown);
  MoveSide(FRoot, 0, dx, baseDown);
  for (TCfgDiagramConnector* c : FConnectors) c->PlaceConnector();
  FDiagramWidth = greatestRight + dx;
  FDiagramHeight = std::max(baseExtent.bottom() + baseDown, depExtent.bottom() + depDown);
}

void TCfgDiagramScrollBox::ArrangeDiagram() {
  if (!FRoot) return;
  LayoutDiagram();
  const int cw = viewport()->width(), ch = viewport()->height();
  const bool large = ComponentCount() > LargeDiagram;
  const QPoint present = FRoot->BoundsRect.topLeft();  // on the canvas, which scrolls as a whole
  int top = Margin, left = Margin;
  if (large) {
    if (present.y() > FRoot->FLogicalTop + top) top = present.y() - FRoot->FLogicalTop;
    if (present.x() >= FRoot->FLogicalLeft + left)
      left = present.x() - FRoot->FLogicalLeft;
    else
      left += DependentColumn + ColumnGap;
  } else {
    if (FDiagramHeight < ch) top = std::max(top, (ch - FDiagramHeight) / 2);
    if (FDiagramWidth < cw) left = std::max(left, (cw - FDiagramWidth) / 2);
  }
  for (TCfgDiagramGraphic* n : FNodes)
    n->BoundsRect = QRect(n->FLogicalLeft + left, n->FLogicalTop + top, n->FLogicalWidth, n->FLogicalHeight);
  for (TCfgDiagramConnector* c : FConnectors)
    c->BoundsRect = QRect(c->FLogicalLeft + left, c->FLogicalTop + top, c->FLogicalWidth, c->FLogicalHeight);
  FExtentMarker.BoundsRect = QRect(FDiagramWidth + left, FDiagramHeight + top, Margin, Margin);
  widget()->resize(std::max(cw, FExtentMarker.BoundsRect.right() + 1),
                   std::max(ch, FExtentMarker.BoundsRect.bottom() + 1));
  widget()->update();
}

void TCfgDiagramScrollBox::ScrollNodeIntoView(TCfgDiagramGraphic* node) {
  if (!node) node = FRoot;
  if (!node) return;
  const int cw = viewport()->width(), ch = viewport()->height();
  auto width = [this](const TCfgDiagramGraphic* n) {
    return !n ? 0 : n == FRoot ? n->BoundsRect.width() : TCfgDiagramGraphic::ColumnWidth(n->FKind);
  };
  const TCfgDiagramGraphic* parent = node->FParentNode;
  const int nodeLeft = node->BoundsRect.left(), nodeW = width(node);
  const int parentLeft = parent ? parent->BoundsRect.left() : 0, parentW = width(parent);
  int kind = node->FKind;
  bool open = node->IsExpanded(kind == TCfgDiagramGraphic::kBase ? 0 : 1);
  if (kind == TCfgDiagramGraphic::kRoot && node->IsExpanded(0) != node->IsExpanded(1)) {
    kind = node->IsExpanded(1) ? TCfgDiagramGraphic::kDependent : TCfgDiagramGraphic::kBase;
    open = true;
  }
  int left = 0, w = 0;
  if (kind == TCfgDiagramGraphic::kBase && open) {
    left = nodeLeft - 25;
    w = std::min(cw, nodeW + 100 + BaseColumn);
  } else if (kind == TCfgDiagramGraphic::kBase) {
    left = parentLeft - 25;
    w = parentW + 100 + nodeW;
    if (w > cw) left += w - cw, w = cw;
  } else if (kind == TCfgDiagramGraphic::kDependent && open) {
    left = nodeLeft - 75 - DependentColumn;
    w = nodeW + 100 + DependentColumn;
    if (w > cw) left += w - cw, w = cw;
  } else if (kind == TCfgDiagramGraphic::kDependent) {
    left = nodeLeft - 25;
    w = std::min(cw, nodeW + parentW + 100);
  } else {
    left = nodeLeft - DependentColumn - 75;
    w = nodeW + DependentColumn + BaseColumn + 150;
    if (w > cw) left += (w - cw) / 2, w = cw;
  }
  if (left < 0) w += left, left = 0;
  int h = ch / 2, top = node->BoundsRect.top() + node->BoundsRect.height() / 2 - h / 2;
  if (top < 0) h += top, top = 0;
  const int bottomLimit = FExtentMarker.BoundsRect.bottom() + 1;
  if (top + h > bottomLimit) h = std::max(0, bottomLimit - top);
  FViewMarker.BoundsRect = QRect(left, top, std::max(0, w), std::max(0, h));
  // Scrolls the least that shows the rectangle, its top-left first.
  auto into = [](QScrollBar* bar, int from, int size, int view) {
    int value = bar->value();
    if (from + size > value + view) value = from + size - view;
    if (from < value) value = from;
    bar->setValue(value);
  };
  into(horizontalScrollBar(), left, w, cw);
  into(verticalScrollBar(), top, h, ch);
}

// ---- Selection and input

void TCfgDiagramScrollBox::SelectNode(TCfgDiagramGraphic* node) {
  FSelected = node;
  widget()->update();  // every node of the old and the new object may change its colours
}

TCfgDiagramGraphic* TCfgDiagramScrollBox::NodeAt(const QPoint& p) const {
  for (auto it = FNodes.rbegin(); it != FNodes.rend(); ++it)
    if ((*it)->BoundsRect.contains(p)) return *it;
  return nullptr;
}

void TCfgDiagramScrollBox::focusInEvent(QFocusEvent* e) {
  QScrollArea::focusInEvent(e);
  widget()->update();
}

void TCfgDiagramScrollBox::focusOutEvent(QFocusEvent* e) {
  QScrollArea::focusOutEvent(e);
  widget()->update();
}

void TCfgDiagramScrollBox::ShowPopup(const QPoint& globalPos) { FPopup->popup(globalPos); }

void TCfgDiagramScrollBox::CanvasMousePress(QMouseEvent* e) {
  setFocus(Qt::MouseFocusReason);
  TCfgDiagramGraphic* node = NodeAt(e->position().toPoint());
  if (!node) {
    if (e->button() == Qt::RightButton) {
      FEditItem->setEnabled(false);
      ShowPopup(e->globalPosition().toPoint());
    }
    return;
  }
  const QPoint local = e->position().toPoint() - node->BoundsRect.topLeft();
  if (e->button() == Qt::LeftButton) {
    const bool baseBox = node->FKind != TCfgDiagramGraphic::kDependent && node->CanExpand(0);
    const bool depBox = node->FKind != TCfgDiagramGraphic::kBase && node->CanExpand(1);
    for (int side : {0, 1}) {
      if (!(side == 0 ? baseBox : depBox) || !node->InExpandBox(side, local.x(), local.y())) continue;
      if (node->IsExpanded(side))
        Collapse(node, side);
      else
        Expand(node, side);
      return;
    }
    SelectNode(node);
    ScrollNodeIntoView(node);
  } else if (e->button() == Qt::RightButton) {
    SelectNode(node);
    ScrollNodeIntoView(node);
    FEditItem->setEnabled(true);
    ShowPopup(e->globalPosition().toPoint());
  }
}

void TCfgDiagramScrollBox::CanvasDoubleClick(QMouseEvent* e) {
  TCfgDiagramGraphic* node = NodeAt(e->position().toPoint());
  if (!node || e->button() != Qt::LeftButton) return;
  FTimerNode = node->FId;
  FTimer->start();
}

void TCfgDiagramScrollBox::TimerShowNode() {
  FTimer->stop();
  const quint64 id = std::exchange(FTimerNode, 0);
  // The node may have gone meanwhile (a new object, Close All, a closed level): then nothing happens.
  for (TCfgDiagramGraphic* n : FNodes)
    if (n->FId == id) {
      ShowObject(n->FClassKey, n->FObjectKey);
      return;
    }
}

void TCfgDiagramScrollBox::MoveSelection(int key) {
  TCfgDiagramGraphic* node = FSelected;
  auto selectFirst = [this](TCfgDiagramGraphic* n, int side) {
    if (!n->IsExpanded(side)) Expand(n, side);
    if (TCfgDiagramGraphic::TNodeList* list = n->GetChildList(side); list && !list->empty()) {
      SelectNode(list->front());
      ScrollNodeIntoView(list->front());
    }
  };
  auto select = [this](TCfgDiagramGraphic* n) {
    SelectNode(n);
    ScrollNodeIntoView(n);
  };
  switch (key) {
    case Qt::Key_Left:
      if (node->FKind == TCfgDiagramGraphic::kBase)
        select(node->FParentNode);
      else
        selectFirst(node, 1);
      break;
    case Qt::Key_Right:
      if (node->FKind == TCfgDiagramGraphic::kDependent)
        select(node->FParentNode);
      else
        selectFirst(node, 0);
      break;
    default: {
      if (node->FKind == TCfgDiagramGraphic::kRoot) break;
      TCfgDiagramGraphic::TNodeList* list = node->FParentNode->GetChildList(node->FKind);
      auto it = std::find(list->begin(), list->end(), node);
      if (key == Qt::Key_Up && it != list->begin()) select(*(it - 1));
      if (key == Qt::Key_Down && it + 1 != list->end()) select(*(it + 1));
    }
  }
}

void TCfgDiagramScrollBox::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (FSelected) ShowObject(FSelected->FClassKey, FSelected->FObjectKey);
      return;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
      if (FSelected) MoveSelection(e->key());
      return;
    case Qt::Key_Menu:
      FEditItem->setEnabled(FSelected != nullptr);
      if (FSelected) ShowPopup(widget()->mapToGlobal(FSelected->BoundsRect.center()));
      return;
    default: QScrollArea::keyPressEvent(e);
  }
}
