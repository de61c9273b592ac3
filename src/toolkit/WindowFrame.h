#pragma once
// The frame the window manager puts around a window: title bar and border.
#include <QMargins>

class QWidget;

// The window's frame around its client area; before the window manager has
// framed it, the frame of framed, or of another shown window of the program
// that has one (or a usual title bar and border) stands in.
QMargins FrameMarginsOf(const QWidget* window, const QWidget* framed = nullptr);
