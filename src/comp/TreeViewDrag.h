#pragma once
// The tree of the tool windows: moves a dragged node onto another node,
// takes files dropped from the desktop, scrolls while a drag is held near its
// top or bottom edge, and selects a node by its text or its path of texts.
//
// A node is dragged with the control drag of every control (TControl::
// BeginDrag), so a tree takes drops from any control and its nodes drop on
// any control. Tools hook in through OnDragOver and OnDragDrop (raised first)
// and the two events of their own. A tool that handles a drop itself sets
// IgnoreDragDrop in its OnDragDrop; the built-in move is then skipped for
// that drop only.
#include <QStringList>
#include <QTimer>

#include "platform/vcl/ComCtrls.h"

enum TScrollDirection { sdNone, sdUp, sdDown };

using TFileDragging = std::function<void(QObject* Sender, TTreeNode* Node, const QStringList& FileNames)>;
using TNodeMoving = std::function<void(TTreeNode* BeginNode, TTreeNode* EndNode, bool& AllowMove)>;

class TTreeViewDrag : public TTreeView {
 public:
  explicit TTreeViewDrag(QObject* owner = nullptr);

  bool AcceptExplorer() const { return FAcceptExplorer; }
  void SetAcceptExplorer(bool value) { FAcceptExplorer = value; }
  bool AllowDragging() const { return FAllowDragging; }
  void SetAllowDragging(bool value) { FAllowDragging = value; }
  bool AllowDragScroll() const { return FAllowDragScroll; }
  void SetAllowDragScroll(bool value) { FAllowDragScroll = value; }
  bool IgnoreDragDrop() const { return FIgnoreDragDrop; }
  void SetIgnoreDragDrop(bool value) { FIgnoreDragDrop = value; }

  // The selected node's text; writing selects the first sibling of the
  // selected node (a top-level node when none) with exactly that text.
  QString SelectedText() const;
  void SetSelectedText(const QString& value);
  // The texts from the root down to the selected node, joined by "|";
  // writing selects the node at that path, or nothing when a step fails.
  QString SelectedHierarchy() const;
  void SetSelectedHierarchy(const QString& value);

  TFileDragging OnFileDropped;
  TNodeMoving OnNodeMove;

  // A drag from Source held at (X, Y): true when it may drop here. Sets the
  // edge-scroll direction.
  bool DragOver(QObject* source, int x, int y, TDragState state) override;
  // Source dropped at (X, Y): OnDragDrop, then the node move.
  void DragDrop(QObject* source, int x, int y) override;
  // The drag of a node from this tree ended: the edge scroll stops.
  void DoEndDrag(QObject* target, int x, int y) override;
  // Files dropped at (X, Y), in the order given.
  void FilesDropped(int x, int y, const QStringList& fileNames);

  // A drag over this tree starts or ends: the scroll timer runs in between.
  void BeginDragging();
  void EndDragging();
  // The 100 ms scroll timer, and one of its ticks (tests step it here).
  const QTimer& ScrollTimer() const { return FScrollTimer; }
  TScrollDirection ScrollDirection() const { return FScrollDirection; }
  void ScrollTick();

 protected:
  void startDrag(Qt::DropActions supportedActions) override;
  // Files from the desktop.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  // The node made current by a key (a typed name, an arrow) is scrolled into
  // view: the view's own scroll, which would, is off for the edge scroll.
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

 private:
  void AnswerDrag(QDragMoveEvent* event);
  void SelectAndFocus(TTreeNode* node);

  QTimer FScrollTimer;
  TScrollDirection FScrollDirection = sdNone;
  bool FAcceptExplorer = false;
  bool FAllowDragging = false;
  bool FAllowDragScroll = false;
  bool FIgnoreDragDrop = false;
};
