#include "src/toolkit/WindowFrame.h"

#include <QApplication>
#include <QWidget>

namespace {

bool Framed(const QWidget* w, QMargins& margins) {
  const QRect frame = w->frameGeometry(), client = w->geometry();
  if (frame == client) return false;
  margins = {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
             frame.bottom() - client.bottom()};
  return true;
}

}  // namespace

QMargins FrameMarginsOf(const QWidget* window, const QWidget* framed) {
  QMargins margins;
  for (const QWidget* w : {window, framed})
    if (w && Framed(w, margins)) return margins;
  for (const QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && Framed(w, margins)) return margins;
  return {4, 28, 4, 4};
}
