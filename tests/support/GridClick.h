#pragma once
// A click on a grid's cell as the user gives it: the mouse's press and release on the grid's viewport.
// The double-click time is nothing while it lasts, so that a second click (on the current cell, which
// opens its editor) is not taken as a double click.
#include <QApplication>
#include <QMouseEvent>

#include "platform/vcl/Grids.h"

inline void ClickCell(TStringGrid* grid, int col, int row) {
  const int interval = QApplication::doubleClickInterval();
  QApplication::setDoubleClickInterval(0);
  const QPointF at = grid->viewport()->mapFrom(grid, grid->CellRect(col, row).center());
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent e(type, at, grid->viewport()->mapToGlobal(at), Qt::LeftButton,
                  type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(grid->viewport(), &e);
  }
  QApplication::processEvents();
  QApplication::setDoubleClickInterval(interval);
}
