#include "src/comp/TreeViewDrag.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QUrl>

namespace {

// The pointer this close to the top or bottom edge scrolls the tree.
constexpr int kScrollMargin = 10;

TTreeNode* FirstTopLevel(const TTreeView* tree) { return static_cast<TTreeNode*>(tree->topLevelItem(0)); }

// The sibling chain that starts at first: the first one with exactly this text.
TTreeNode* FindSibling(TTreeNode* first, const QString& text) {
  for (TTreeNode* n = first; n; n = n->GetNextSibling())
    if (n->Text() == text) return n;
  return nullptr;
}

QStringList LocalFiles(const QMimeData* data) {
  QStringList files;
  if (!data || !data->hasUrls()) return files;
  for (const QUrl& url : data->urls())
    if (url.isLocalFile()) files.append(url.toLocalFile());
  return files;
}

}  // namespace

TTreeViewDrag::TTreeViewDrag(QObject* owner) : TTreeView(owner) {
  FScrollTimer.setInterval(100);
  QObject::connect(&FScrollTimer, &QTimer::timeout, this, [this] { ScrollTick(); });
  setDragEnabled(true);
  setAcceptDrops(true);
  viewport()->setAcceptDrops(true);
  setDropIndicatorShown(true);
  // The edge scroll is ours; the view's own would scroll twice.
  setAutoScroll(false);
}

void TTreeViewDrag::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  TTreeView::currentChanged(current, previous);
  if (current.isValid() && isVisible() && !FScrollTimer.isActive() && state() != DraggingState) scrollTo(current);
}

// ---- Selecting by text and path --------------------------------------------

QString TTreeViewDrag::SelectedText() const {
  const TTreeNode* node = Selected();
  return node ? node->Text() : QString();
}

void TTreeViewDrag::SetSelectedText(const QString& value) {
  const TTreeNode* selected = Selected();
  TTreeNode* first = selected && selected->Parent() ? selected->Parent()->GetFirstChild() : FirstTopLevel(this);
  SelectAndFocus(FindSibling(first, value));
}

QString TTreeViewDrag::SelectedHierarchy() const {
  QStringList path;
  for (const TTreeNode* n = Selected(); n; n = n->Parent()) path.prepend(n->Text());
  return path.join(QLatin1Char('|'));
}

void TTreeViewDrag::SetSelectedHierarchy(const QString& value) {
  TTreeNode* first = FirstTopLevel(this);
  QString rest = value;
  TTreeNode* found = nullptr;
  for (;;) {
    const qsizetype bar = rest.indexOf(QLatin1Char('|'));
    found = FindSibling(first, bar < 0 ? rest : rest.left(bar));
    if (!found || bar < 0) break;
    rest = rest.mid(bar + 1);
    first = found->GetFirstChild();
    if (!first) {
      found = nullptr;
      break;
    }
  }
  SelectAndFocus(found);
}

void TTreeViewDrag::SelectAndFocus(TTreeNode* node) {
  if (node) SetSelected(node);
  SetFocus();
}

// ---- Dragging nodes ----------------------------------------------------------

bool TTreeViewDrag::DragOver(QObject* source, int x, int y, TDragState state) {
  if (state == dsDragEnter) BeginDragging();
  if (state == dsDragLeave) EndDragging();
  bool accept = TControl::DragOver(source, x, y, state);
  if (FAllowDragging && dynamic_cast<TTreeViewDrag*>(source)) accept = true;
  FScrollDirection = sdNone;
  if (FAllowDragScroll) {
    if (y < kScrollMargin)
      FScrollDirection = sdUp;
    else if (y > viewport()->height() - kScrollMargin)
      FScrollDirection = sdDown;
  }
  return accept;
}

void TTreeViewDrag::DragDrop(QObject* source, int x, int y) {
  // The flag holds for this drop only, whatever the handlers do.
  struct ResetIgnore {
    bool& Flag;
    ~ResetIgnore() { Flag = false; }
  } reset{FIgnoreDragDrop};
  EndDragging();
  TControl::DragDrop(source, x, y);
  if (FIgnoreDragDrop) return;
  auto* sourceTree = dynamic_cast<TTreeViewDrag*>(source);
  TTreeNode* beginNode = sourceTree ? sourceTree->Selected() : nullptr;
  if (!beginNode) return;  // nothing was dragged
  TTreeNode* endNode = GetNodeAt(x, y);
  if (beginNode == endNode) return;
  // A node cannot move into its own branch.
  for (TTreeNode* n = endNode; n; n = n->Parent())
    if (n == beginNode) return;
  bool allowMove = true;
  if (OnNodeMove) OnNodeMove(beginNode, endNode, allowMove);
  if (allowMove) beginNode->MoveTo(endNode, naAddChild);
}

void TTreeViewDrag::FilesDropped(int x, int y, const QStringList& fileNames) {
  TTreeNode* node = GetNodeAt(x, y);
  if (OnFileDropped) OnFileDropped(this, node, fileNames);
}

// ---- Edge scroll -------------------------------------------------------------

void TTreeViewDrag::BeginDragging() { FScrollTimer.start(); }

void TTreeViewDrag::EndDragging() {
  FScrollTimer.stop();
  FScrollDirection = sdNone;
}

void TTreeViewDrag::ScrollTick() {
  TTreeNode* top = TopItem();
  if (!top) return;
  TTreeNode* next = nullptr;
  if (FScrollDirection == sdUp)
    next = top->GetPrevVisible();
  else if (FScrollDirection == sdDown)
    next = top->GetNextVisible();
  if (next) SetTopItem(next);
}

// ---- The Qt drag and drop events ---------------------------------------------

// The view found the mouse moved far enough with a node pressed.
void TTreeViewDrag::startDrag(Qt::DropActions) {
  if (Selected()) BeginDrag(true);
}

void TTreeViewDrag::DoEndDrag(QObject* target, int x, int y) {
  EndDragging();
  TControl::DoEndDrag(target, x, y);
}

void TTreeViewDrag::AnswerDrag(QDragMoveEvent* event) {
  if (FAcceptExplorer && !LocalFiles(event->mimeData()).isEmpty())
    event->acceptProposedAction();
  else
    event->ignore();
}

void TTreeViewDrag::dragEnterEvent(QDragEnterEvent* event) { AnswerDrag(event); }

void TTreeViewDrag::dragMoveEvent(QDragMoveEvent* event) { AnswerDrag(event); }

void TTreeViewDrag::dragLeaveEvent(QDragLeaveEvent* event) { event->accept(); }

void TTreeViewDrag::dropEvent(QDropEvent* event) {
  const QPoint at = event->position().toPoint();
  try {
    if (FAcceptExplorer) {
      const QStringList files = LocalFiles(event->mimeData());
      if (!files.isEmpty()) FilesDropped(at.x(), at.y(), files);
    }
  } catch (...) {
    vcl::HandleException(std::current_exception());
  }
  // Nothing is dropped by the view's own drop handling.
  event->setDropAction(Qt::IgnoreAction);
  event->accept();
}
