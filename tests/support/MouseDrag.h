#pragma once
// Drags with the mouse as a user does, through real mouse events: a press on
// `from` at `pressAt`, a small move, a move over `onto` at `dropAt` and the
// release there. The pressed widget keeps the mouse, so every event goes to
// it, with the screen positions of the points.
#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

inline void SendMouse(QWidget* receiver, QEvent::Type type, const QPoint& global, Qt::MouseButtons buttons) {
  const QPointF local = receiver->mapFromGlobal(global);
  QMouseEvent event(type, local, local, global, Qt::LeftButton, buttons, Qt::NoModifier);
  QApplication::sendEvent(receiver, &event);
}

// Press, a move short of the drag distance, one past it, one over the drop
// point, and the release there.
inline void MouseDrag(QWidget* from, const QPoint& pressAt, QWidget* onto, const QPoint& dropAt) {
  const QPoint start = from->mapToGlobal(pressAt), end = onto->mapToGlobal(dropAt);
  SendMouse(from, QEvent::MouseButtonPress, start, Qt::LeftButton);
  SendMouse(from, QEvent::MouseMove, start + QPoint(2, 0), Qt::LeftButton);
  SendMouse(from, QEvent::MouseMove, start + QPoint(QApplication::startDragDistance() + 2, 0), Qt::LeftButton);
  SendMouse(from, QEvent::MouseMove, end, Qt::LeftButton);
  SendMouse(from, QEvent::MouseButtonRelease, end, Qt::NoButton);
}
