#pragma once
// Where the main window and the tool windows go on the screen. Rectangles are
// window frames (title bar and border included) in screen coordinates.
#include <QMargins>
#include <QRect>
#include <functional>

#include "src/toolkit/WindowFrame.h"

class QScreen;
class QWidget;

// The work area of a window's screen (empty while the window manager has not
// made it known), from the screen or from the source set in its place, as a
// test sets it to stand for a window manager.
QRect WorkAreaOf(const QWidget* window);
void SetWorkAreaSource(std::function<QRect(const QScreen*)> source);

// A shown window's frame as the window manager has it now, read afresh: the
// widget's own frameGeometry is what it heard at its last move or resize, and
// a manager frames a window without moving it. Empty while the frame is not
// plausible (midway through framing); the client area while not framed. The
// source set in its place stands for a window manager in a test.
QRect FrameOf(const QWidget* window);
void SetFrameSource(std::function<QRect(const QWidget*)> source);

// The main window: centred across the available area and at its top, never
// beyond its left or right edge.
QPoint MainWindowPosition(const QSize& frame, const QRect& available);

// Where a main window's frame goes to lie whole on the available area: as it
// is when it does; else shrunk to the area and placed as MainWindowPosition
// says. While the area is not known yet (empty) the frame stays as it is:
// shrunk to nothing and centred, it would grow from the middle of the screen
// past its right edge.
QRect MainWindowOnScreen(const QRect& frame, const QRect& available);

// A tool window without stored bounds: below the main window, or beside it
// when only there it fits (else where there is more room, shrunk to fit),
// never over the main window; the index-th open tool window moves one step
// down and right, starting again where the next step would leave the room.
QRect ToolWindowFrame(const QRect& mainFrame, const QRect& available, const QSize& frame, int index);

// The cascade step of the tool windows.
constexpr int ToolWindowCascadeStep = 24;

