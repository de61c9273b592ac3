#include "src/toolkit/WindowFrame.h"

#include <QApplication>
#include <QWidget>

namespace {

bool Framed(const QWidget* w, QMargins& margins) {
  const QRect frame = w->frameGeometry(), client = w->geometry();
  if (frame == client) return false;
  const QMargins found = MarginsBetween(frame, client);
  if (!PlausibleFrameMargins(found)) return false;
  margins = found;
  return true;
}

}  // namespace

QMargins MarginsBetween(const QRect& frame, const QRect& client) {
  return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
          frame.bottom() - client.bottom()};
}

bool PlausibleFrameMargins(const QMargins& margins) {
  constexpr int Widest = 200;  // a title bar at four times the usual size
  for (const int side : {margins.left(), margins.top(), margins.right(), margins.bottom()})
    if (side < 0 || side > Widest) return false;
  return true;
}

QMargins FrameMarginsOf(const QWidget* window, const QWidget* framed) {
  QMargins margins;
  for (const QWidget* w : {window, framed})
    if (w && Framed(w, margins)) return margins;
  for (const QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && Framed(w, margins)) return margins;
  return {4, 28, 4, 4};
}
