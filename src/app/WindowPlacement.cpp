#include "src/app/WindowPlacement.h"

#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace {
std::function<QRect(const QScreen*)> gWorkAreaSource;
std::function<QRect(const QWidget*)> gFrameSource;
}  // namespace

QRect WorkAreaOf(const QWidget* window) {
  const QScreen* screen = window ? window->screen() : nullptr;
  if (gWorkAreaSource) return gWorkAreaSource(screen);
  return screen ? screen->availableGeometry() : QRect();
}

void SetWorkAreaSource(std::function<QRect(const QScreen*)> source) { gWorkAreaSource = std::move(source); }

QRect FrameOf(const QWidget* window) {
  const QWindow* handle = window->windowHandle();
  const QRect client = window->geometry();
  // The window's own margins, asked of the window system now.
  const QRect frame = gFrameSource ? gFrameSource(window) : handle ? client.marginsAdded(handle->frameMargins()) : client;
  return PlausibleFrameMargins(MarginsBetween(frame, client)) ? frame : QRect();
}

void SetFrameSource(std::function<QRect(const QWidget*)> source) { gFrameSource = std::move(source); }

QPoint MainWindowPosition(const QSize& frame, const QRect& available) {
  const int spare = available.width() - frame.width();
  return {available.left() + std::max(0, spare / 2), available.top()};
}

QRect MainWindowOnScreen(const QRect& frame, const QRect& available) {
  if (available.isEmpty() || available.contains(frame)) return frame;
  const QSize size = frame.size().boundedTo(available.size());
  return {MainWindowPosition(size, available), size};
}

QRect ToolWindowFrame(const QRect& mainFrame, const QRect& available, const QSize& frame, int index) {
  const QRect below(QPoint(available.left(), mainFrame.bottom() + 1), available.bottomRight());
  const QRect beside(QPoint(mainFrame.right() + 1, available.top()), available.bottomRight());
  const auto fits = [&frame](const QRect& area) {
    return area.width() >= frame.width() && area.height() >= frame.height();
  };
  const auto room = [](const QRect& area) {
    return area.isValid() ? qint64(area.width()) * area.height() : 0;
  };
  QRect area;
  if (fits(below))
    area = below;
  else if (fits(beside))
    area = beside;
  else
    area = room(below) >= room(beside) ? below : beside;
  // A main window that fills the screen leaves no room beside it: the tool shares the screen.
  if (room(area) == 0) area = available;

  const QSize size = frame.boundedTo(area.size());
  // Below, the first window lines up with the main window's left edge where it can.
  QPoint origin = area.topLeft();
  if (area == below) origin.setX(std::clamp(mainFrame.left(), area.left(), area.right() + 1 - size.width()));
  const int across = (area.right() + 1 - origin.x() - size.width()) / ToolWindowCascadeStep;
  const int down = (area.bottom() + 1 - origin.y() - size.height()) / ToolWindowCascadeStep;
  const int steps = std::max(0, std::min(across, down)) + 1;
  const int step = (std::max(0, index) % steps) * ToolWindowCascadeStep;
  return {origin + QPoint(step, step), size};
}

