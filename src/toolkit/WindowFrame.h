#pragma once
// The frame the window manager puts around a window: title bar and border.
#include <QMargins>
#include <QRect>

class QWidget;

// The window's frame around its client area; before the window manager has
// framed it, the frame of framed, or of another shown window of the program
// that has one (or a usual title bar and border) stands in.
QMargins FrameMarginsOf(const QWidget* window, const QWidget* framed = nullptr);

// A frame as a window manager gives it once it has framed a window: no side
// negative or wider than a title bar. Midway through framing, a manager may
// report the frame of a window it has not sized yet (one pixel wide), which
// makes the far sides negative by the window's width.
bool PlausibleFrameMargins(const QMargins& margins);

// The margins of a frame around a client area.
QMargins MarginsBetween(const QRect& frame, const QRect& client);
