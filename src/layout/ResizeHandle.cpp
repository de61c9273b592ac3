#include "src/layout/ResizeHandle.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <algorithm>
#include <cstdlib>

#include "src/comp/DBControls.h"
#include "src/layout/LayoutGroups.h"
#include "src/shared/global/QvgTrace.h"

namespace {

TraceContext Ctx() { return TraceContext{nullptr, nullptr, tcVisualControllers}; }

constexpr int Grip = 5;       // grips are 5 x 5; a corner grip is found within 5 pixels
constexpr int EdgeSlack = 3;  // an edge grip within 3 pixels of the edge's middle
constexpr int MinExtent = 5;  // no width or height below 5 is reported

}  // namespace

namespace layout {

bool IsImageControl(const QWidget* control) { return dynamic_cast<const TDBImage*>(control) != nullptr; }

bool IsMemoControl(const QWidget* control) {
  return qobject_cast<const QPlainTextEdit*>(control) || qobject_cast<const QTextEdit*>(control);
}

}  // namespace layout

TRResizeHandle::TRResizeHandle(QObject* owner) : TWinControl(owner) {
  // Transparent: only the grips are painted.
  setAttribute(Qt::WA_NoSystemBackground);
  setAutoFillBackground(false);
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  resize(24, 24);
  setEnabled(false);
  hide();
}

TRResizeHandle::~TRResizeHandle() { delete FBand.data(); }

void TRResizeHandle::SetColor(const QColor& colour) {
  FColor = colour;
  update();
}

void TRResizeHandle::SetGridX(int step) { FGridX = std::clamp(step, 1, 32); }
void TRResizeHandle::SetGridY(int step) { FGridY = std::clamp(step, 1, 32); }

void TRResizeHandle::Attach(QWidget* control) {
  TraceScope ts("Attach", Ctx());
  if (!control || control->isWindow()) return;
  Detach();
  setParent(control->parentWidget());
  RemoveBand();
  setEnabled(true);
  show();
  const QRect r = control->geometry();
  SetBounds(r.left() - 2, r.top() - 2, r.width() + 5, r.height() + 5);
  FControl = control;
  FMode = rmMove;
  FPressed = false;  // a new control has no press point yet: the first moves find grips
  raise();
  // The capture carries a press on the control on into a drag of it; with no
  // button down, a capture would only swallow the next click elsewhere.
  if (QGuiApplication::mouseButtons() & Qt::LeftButton) grabMouse();
  if (isVisible() && isEnabled()) setFocus();
}

void TRResizeHandle::Detach() {
  TraceScope ts("Detach", Ctx());
  EndCapture();
  FControl = nullptr;
  FDragging = false;
  resize(24, 24);
  setEnabled(false);
  hide();
  RemoveBand();
  setParent(nullptr);
}

void TRResizeHandle::SetBounds(int left, int top, int width, int height) {
  TraceScope ts("SetBounds", Ctx());
  setGeometry(left, top, width, height);
}

bool TRResizeHandle::IsOutsideDragOutParent(int x, int y) const {
  if (!DragOutParent || !FControl || !FControl->parentWidget()) return false;
  const QPoint p = DragOutParent->mapFromGlobal(FControl->parentWidget()->mapToGlobal(QPoint(x, y)));
  return p.y() < 0 || p.y() > DragOutParent->height() || p.x() > DragOutParent->width() || p.x() < 0;
}

bool TRResizeHandle::DragOver(QObject* source, int x, int y, TDragState state) {
  auto* target = dynamic_cast<TControl*>(FControl.data());
  if (!target || !target->OnDragOver) return false;
  const QPoint at = FControl->mapFromGlobal(mapToGlobal(QPoint(x, y)));
  bool accept = true;
  target->OnDragOver(FControl, source, at.x(), at.y(), state, accept);
  return accept;
}

void TRResizeHandle::DragDrop(QObject* source, int x, int y) {
  auto* target = dynamic_cast<TControl*>(FControl.data());
  if (!target || !target->OnDragDrop) return;
  const QPoint at = FControl->mapFromGlobal(mapToGlobal(QPoint(x, y)));
  target->OnDragDrop(FControl, source, at.x(), at.y());
}

QRect TRResizeHandle::NewBounds(int x, int y) const {
  const int L = this->x(), T = this->y(), W = width(), H = height();
  const int px = FPress.x(), py = FPress.y();
  const int leftEdge = SnapX(x + L - px) - 2, topEdge = SnapY(y + T - py) - 2;
  const int rightWidth = SnapX(x + W - px) - 3, bottomHeight = SnapY(y + H - py) - 3;
  int left = L, top = T, w = W, h = H;
  switch (FMode) {
    case rmMove: left = leftEdge, top = topEdge; break;
    case rmTopLeft: left = leftEdge, top = topEdge, w = W + L - left, h = H + T - top; break;
    case rmTopRight: top = topEdge, w = rightWidth, h = H + T - top; break;
    case rmBottomLeft: left = leftEdge, w = W + L - left, h = bottomHeight; break;
    case rmBottomRight: w = rightWidth, h = bottomHeight; break;
    case rmTop: top = topEdge, h = H + T - top; break;
    case rmLeft: left = leftEdge, w = W + L - left; break;
    case rmBottom: h = bottomHeight; break;
    case rmRight: w = rightWidth; break;
  }
  return QRect(left, top, std::max(w, MinExtent), std::max(h, MinExtent));
}

TRResizeHandle::TMode TRResizeHandle::FindGrip(int x, int y) {
  const int R = width(), B = height();
  auto near = [](int a, int b, int slack) { return std::abs(a - b) <= slack; };
  TMode mode = rmMove;
  Qt::CursorShape cursor = Qt::ArrowCursor;
  if (layout::IsImageControl(FControl) || layout::IsMemoControl(FControl)) {
    if (near(x, 0, Grip) && near(y, 0, Grip)) mode = rmTopLeft, cursor = Qt::SizeFDiagCursor;
    if (near(x, R, Grip) && near(y, B, Grip)) mode = rmBottomRight, cursor = Qt::SizeFDiagCursor;
    if (near(x, R, Grip) && near(y, 0, Grip)) mode = rmTopRight, cursor = Qt::SizeBDiagCursor;
    if (near(x, 0, Grip) && near(y, B, Grip)) mode = rmBottomLeft, cursor = Qt::SizeBDiagCursor;
    if (near(x, R / 2, EdgeSlack) && near(y, 0, Grip)) mode = rmTop, cursor = Qt::SizeVerCursor;
    if (near(x, R / 2, EdgeSlack) && near(y, B, Grip)) mode = rmBottom, cursor = Qt::SizeVerCursor;
  }
  // A group can only be moved.
  if (FControl && !dynamic_cast<const TResizeGroup*>(FControl.data())) {
    if (near(y, B / 2, EdgeSlack) && near(x, 0, Grip)) mode = rmLeft, cursor = Qt::SizeHorCursor;
    if (near(y, B / 2, EdgeSlack) && near(x, R, Grip)) mode = rmRight, cursor = Qt::SizeHorCursor;
  }
  setCursor(cursor);
  return mode;
}

QPoint TRResizeHandle::LimitToParent(QPoint p) const {
  const QWidget* parent = parentWidget();
  if (!parent) return p;
  return QPoint(std::clamp(p.x(), -x(), parent->width() - x()), std::clamp(p.y(), -y(), parent->height() - y()));
}

void TRResizeHandle::ShowBand(const QRect& bounds) {
  if (!parentWidget()) return;
  if (!FBand || FBand->parentWidget() != parentWidget()) {
    delete FBand.data();
    FBand = new QRubberBand(QRubberBand::Rectangle, parentWidget());
  }
  FBand->setGeometry(QRect(bounds.topLeft() + QPoint(2, 2), bounds.bottomRight() - QPoint(2, 2)));
  FBand->show();
  FBand->raise();
}

void TRResizeHandle::RemoveBand() {
  if (FBand) FBand->hide();
}

void TRResizeHandle::EndCapture() {
  if (QWidget::mouseGrabber() == this) releaseMouse();
}

bool TRResizeHandle::PassPressOn(QMouseEvent* event) {
  if (!FControl) return false;
  const QPoint inControl = FControl->mapFromGlobal(event->globalPosition().toPoint());
  // Within a group every part counts; within a cell's control only the
  // program's own controls do: the inner parts of a Qt widget (a memo's
  // viewport, a combo box's edit) belong to their control.
  const bool group = dynamic_cast<const TResizeGroup*>(FControl.data()) != nullptr;
  QWidget* target = nullptr;
  for (QObject* child : FControl->children()) {
    auto* w = qobject_cast<QWidget*>(child);
    if (w && w->isVisible() && !w->isWindow() && !dynamic_cast<TRResizeHandle*>(w) &&
        (group || dynamic_cast<TControl*>(w)) && w->geometry().contains(inControl)) {
      target = w;
      break;
    }
  }
  if (!target) return false;
  if (QWidget* inner = target->childAt(target->mapFrom(FControl, inControl))) target = inner;
  if (target->focusPolicy() & Qt::ClickFocus) target->setFocus(Qt::MouseFocusReason);
  unsetCursor();
  const QPointF local = target->mapFromGlobal(event->globalPosition());
  QMouseEvent press(QEvent::MouseButtonPress, local, local, event->globalPosition(), event->button(), event->buttons(),
                    event->modifiers());
  QApplication::sendEvent(target, &press);
  return true;
}

void TRResizeHandle::mousePressEvent(QMouseEvent* event) {
  if (PassPressOn(event)) return;
  if (event->button() == Qt::LeftButton) {
    FPress = event->position().toPoint();
    FPressed = FDragging = true;
  }
  TWinControl::mousePressEvent(event);
  event->accept();  // the press is the handle's, not its parent's
}

void TRResizeHandle::mouseMoveEvent(QMouseEvent* event) {
  QPoint p = event->position().toPoint();
  const bool left = event->buttons() & Qt::LeftButton;
  if (left && !FDragging) {
    FPress = p;
    FPressed = FDragging = true;
    return;
  }
  if (!left) EndCapture();
  if (FPressed && std::abs((FPress.x() + FPress.y()) - (p.x() + p.y())) <= Grip) return;
  unsetCursor();
  const TMode grip = FindGrip(p.x(), p.y());
  if (!FDragging) {
    FMode = grip;
    return;
  }
  const QPoint noted = FControl ? FControl->pos() + p : p;
  p = LimitToParent(p);
  if (FMode == rmMove) setCursor(DragCursor);
  ShowBand(NewBounds(p.x(), p.y()));
  if (AllowDragOut && IsOutsideDragOutParent(noted.x(), noted.y())) {
    FDragging = false;
    RemoveBand();
    EndCapture();
    unsetCursor();
    if (StartDragOut)
      StartDragOut(FControl);
    else if (auto* c = dynamic_cast<TControl*>(FControl.data()))
      c->BeginDrag(true);
  }
}

void TRResizeHandle::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !FDragging) {
    TWinControl::mouseReleaseEvent(event);
    return;
  }
  const QRect old = FControl ? FControl->geometry() : QRect();
  const QPoint p = LimitToParent(event->position().toPoint());
  const QPoint released = mapToGlobal(p);
  QRect moved = old;
  if (p != FPress) {
    update();
    const QRect bounds = NewBounds(p.x(), p.y());
    moved = QRect(old.left() + bounds.left() - x(), old.top() + bounds.top() - y(),
                  std::max(old.width() + bounds.width() - width(), MinExtent),
                  std::max(old.height() + bounds.height() - height(), MinExtent));
    setGeometry(bounds);
  }
  RemoveBand();
  FDragging = false;
  unsetCursor();
  EndCapture();
  TWinControl::mouseReleaseEvent(event);
  if (!FControl || moved == old) return;
  if (FMode != rmMove) {
    if (OnControlResize) OnControlResize(FControl, moved.height(), moved.width());
  } else if (OnControlMove) {
    OnControlMove(FControl, released);
  }
}

void TRResizeHandle::keyPressEvent(QKeyEvent* event) {
  event->accept();
  const int key = event->key();
  if (key != Qt::Key_Delete && key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Backspace) return;
  if (!OnKeyDown) return;
  int k = key;
  OnKeyDown(FControl, k, event->modifiers());
}

void TRResizeHandle::paintEvent(QPaintEvent*) {
  if (!FControl) return;
  QPainter p(this);
  // The control's bounds grown by 2 on every side, relative to the handle.
  const QRect frame(FControl->x() - x() - 2, FControl->y() - y() - 2, FControl->width() + 4, FControl->height() + 4);
  const int l = frame.left(), t = frame.top(), r = l + frame.width(), b = t + frame.height();
  const int cx = l + frame.width() / 2 - 2, cy = t + frame.height() / 2 - 2;
  const QPoint grips[] = {{l, t}, {r - Grip, t}, {l, b - Grip}, {r - Grip, b - Grip},
                          {cx, t}, {cx, b - Grip}, {l, cy}, {r - Grip, cy}};
  for (const QPoint& g : grips) p.fillRect(QRect(g, QSize(Grip, Grip)), FColor);
}
