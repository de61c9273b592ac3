#pragma once
// The resize handle: a transparent control that frames one control with
// eight grips. Dragging inside it moves the control, dragging a grip resizes
// it; while the mouse moves a rubber band shows the prospective bounds. The
// handle never moves or sizes the control itself: it reports the result
// through OnControlMove and OnControlResize, and its owner decides.
#include <QColor>
#include <QPointer>
#include <QRubberBand>
#include <functional>

#include "platform/vcl/Controls.h"

// A control was dragged elsewhere; Pos is the release point on the screen.
using TRMoveEvent = std::function<void(QObject* Sender, const QPoint& Pos)>;
// A control was resized to the given height and width.
using TRResizeEvent = std::function<void(QObject* Sender, int nHeight, int nWidth)>;

namespace layout {
// The control kinds the handle and the panel tell apart: images and memos
// are resized in both directions and keep their height.
bool IsImageControl(const QWidget* control);
bool IsMemoControl(const QWidget* control);
}  // namespace layout

class TRResizeHandle : public TWinControl<QWidget> {
 public:
  // The grips; rmMove drags the whole control.
  enum TMode { rmMove, rmTopLeft, rmTopRight, rmBottomLeft, rmBottomRight, rmTop, rmLeft, rmBottom, rmRight };

  explicit TRResizeHandle(QObject* owner = nullptr);
  ~TRResizeHandle() override;

  QColor Color() const { return FColor; }
  void SetColor(const QColor& colour);
  int GridX() const { return FGridX; }
  int GridY() const { return FGridY; }
  // Steps of 0 or less become 1, above 32 become 32.
  void SetGridX(int step);
  void SetGridY(int step);
  bool SnapToGrid = false;
  Qt::CursorShape DragCursor = Qt::DragMoveCursor;
  TRMoveEvent OnControlMove;
  TRResizeEvent OnControlResize;
  // A move that leaves DragOutParent becomes a drag of the control between
  // controls: StartDragOut when set, else the control's own BeginDrag.
  bool AllowDragOut = false;
  QPointer<QWidget> DragOutParent;
  TNotifyEvent StartDragOut;

  // Frames a control (nothing for a window or none): the handle stands on
  // the control's parent, 2 pixels around it.
  void Attach(QWidget* control);
  void Detach();
  void SetBounds(int left, int top, int width, int height);
  QWidget* Control() const { return FControl; }
  TMode Mode() const { return FMode; }
  bool DragRunning() const { return FDragging; }
  // The rubber band while a drag shows one, else null.
  QRubberBand* RubberBand() const { return FBand && FBand->isVisible() ? FBand.data() : nullptr; }
  // Is (x, y), in the attached control's parent, outside DragOutParent?
  bool IsOutsideDragOutParent(int x, int y) const;

  // A drag over the handle is the attached control's to take.
  bool DragOver(QObject* source, int x, int y, TDragState state) override;
  void DragDrop(QObject* source, int x, int y) override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  int SnapX(int v) const { return SnapToGrid ? v / FGridX * FGridX : v; }
  int SnapY(int v) const { return SnapToGrid ? v / FGridY * FGridY : v; }
  // The handle's bounds for the pointer at (x, y) in the current mode.
  QRect NewBounds(int x, int y) const;
  // The grip under (x, y), with its cursor set.
  TMode FindGrip(int x, int y);
  QPoint LimitToParent(QPoint p) const;
  void ShowBand(const QRect& bounds);
  void RemoveBand();
  void EndCapture();
  // Passes a press over one of the attached control's own controls to it.
  bool PassPressOn(QMouseEvent* event);

  QColor FColor = Qt::black;
  int FGridX = 8, FGridY = 8;
  QPointer<QWidget> FControl;
  TMode FMode = rmMove;
  QPoint FPress;
  bool FPressed = false;  // FPress belongs to the attached control
  bool FDragging = false;
  QPointer<QRubberBand> FBand;
};
