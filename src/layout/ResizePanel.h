#pragma once
// The resize panel: the live preview of one layout. It owns the group
// controls of the layout in display order on an inner canvas, makes them
// (CreateLayoutGroup), arranges them in rows through the layout model,
// places overlay children on their overlay's pages, corrects overlapping
// groups and scrolls vertically. Every change the designer makes is reported
// to the owner through the panel's events.
#include <QPointer>
#include <QScrollBar>
#include <functional>
#include <memory>
#include <vector>

#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Controls.h"
#include "src/layout/Arrangement.h"
#include "src/layout/LayoutGroups.h"
#include "src/layout/ResizeHandle.h"

class TResizePanel;

// The inner canvas of the panel.
class TCanvasPanel : public TPanel {
 public:
  using TPanel::TPanel;
};

// A page of an overlay group; Group is the group shown on it.
class TGroupTabSheet : public TTabSheet {
 public:
  using TTabSheet::TTabSheet;
  TResizeGroup* Group = nullptr;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
};

// The drag payload of the panel: the control that is dragged between the
// owner's lists and the preview. The owner starts a drag from its lists by
// filling it and calling its BeginDrag; it reads DropTarget in OnEndDrag.
// A hidden child of the panel, so OnEndDrag's point is in the panel's
// coordinates.
class TRResizeDragControl : public TWinControl<QWidget> {
 public:
  explicit TRResizeDragControl(QObject* owner = nullptr);
  int DragGroupID = 0;
  int DragFactKey = 0;
  QPointer<QObject> DragSource;
  QPointer<QObject> DropTarget;
};

using TRResizePanelEvent = std::function<void(int nGrpID, int nFactKey)>;
using TCaptionChangeEvent = std::function<void(int nGrpID, int nFactKey, const QString& sCaption)>;
using TRControlSizeEvent = std::function<void(int nGrpID, int nFactKey, int nHeight, int nWidth, bool& bAllow)>;
using TRGroupReorderEvent = std::function<void(int nCurIndex, int nNewIndex, bool& bAllow)>;
using TRFactReorderEvent = std::function<void(TRControl* rControl, int nCurIndex, int nNewIndex, bool& bAllow)>;
using TRDeleteEvent = std::function<void(int nGrpID, int nFactKey, bool& bAllow)>;
using TRNewRowEvent = std::function<void(int nGroupPos, int nFactPos)>;
using TRFixRemoveAlignEvent = std::function<void(int nGroupPos, bool bFixRowSpan)>;

class TResizePanel : public TPanel {
 public:
  explicit TResizePanel(QObject* owner = nullptr);
  ~TResizePanel() override;

  // The groups of the layout shown, in display order: entry i has Position i + 1.
  const std::vector<TResizeGroup*>& CurLayoutList() const { return FCurLayoutList; }
  TCanvasPanel* Panel() const { return FCanvas; }
  layout::TArrangement& Arrangement() { return FArrangement; }
  QScrollBar* VertScrollBar() const { return FVertBar; }
  QScrollBar* HorzScrollBar() const { return FHorzBar; }
  TRResizeDragControl* DragControl() { return FDragControl; }
  TRResizeHandle* ResizeHandle() const { return FHandle.data(); }
  int CurrentLayout() const { return FCurrentLayout; }
  bool DesignMode() const { return true; }
  // Set by the owner while it builds the layout's groups.
  bool Building = false;

  void DisplayLayout(int nNewLayout);
  void Arrange();
  TResizeGroup* FindGroup(int nTemplateKey) const;
  TResizeGroup* FindGroupByKey(int layoutGroupKey) const;
  TRControl* FindControl(int nGrpID, int nFactKey, int nIndex) const;
  // Raises the catalogue error 40696 when no group has the template key.
  void AddControl(int nGrpId, std::unique_ptr<TRControl> rControl, int nIndex);
  void RemoveControl(int nGrpId, int nFactKey, int nIndex);
  void RenameControl(const TRControl* rSource, int nGrpId, int nFactKey, int nIndex);
  // The group leaves the preview at once; it is freed later (see RetireGroup).
  void RemoveGroup(int nGrpId);
  // Puts a group of the layout at a place of the display order (a group made again keeps its place).
  void PlaceGroupAt(TResizeGroup* group, int index);
  void Select(int nGrpId, int nFactKey);
  TRControl* FindCell(const QObject* control) const;
  bool IsLabel(const QObject* control, TRControl*& cell) const;
  TResizeGroup* GroupAtPoint(const QPoint& point) const;
  // The index of the group's cell under a point of the group, the resize handle looked through; -1 for none.
  int CellIndexAt(const TResizeGroup* group, const QPoint& point) const;

  // Overlay pages.
  void AddOverlayPage(TOverlayGroup* overlay, TResizeGroup* group);
  void ResetOverlayPages(TOverlayGroup* overlay);
  void ClearOverlayPages(TOverlayGroup* overlay, bool all);
  void RemoveOverlayChild(TOverlayGroup* overlay, TResizeGroup* group);
  void SetOverlayPage(TOverlayGroup* overlay, int index);
  int GetOverlayPage(TOverlayGroup* overlay) const;
  TGroupTabSheet* FindOverlaySheet(TOverlayGroup* overlay, TResizeGroup* group) const;
  static bool IsOverlay(const TResizeGroup* group);
  TOverlayGroup* OwnerOverlay(const TResizeGroup* group) const;
  TResizeGroup* LastOverlayChild(const TResizeGroup* overlay) const;
  int OverlayChildCount(const TResizeGroup* overlay) const;

  bool FixGroupOverlaps();

  TRResizePanelEvent OnSelectGroup, OnSelectFact;
  TCaptionChangeEvent OnCaptionChange;
  TRControlSizeEvent OnFactResize;
  TRGroupReorderEvent OnGroupReorder, BeforeGroupMove, AfterGroupMove;
  TRFactReorderEvent OnFactReorder;
  TRDeleteEvent OnDelete;
  TRNewRowEvent OnNewRow;
  TRFixRemoveAlignEvent OnFixRemoveAlign;

  // ---- Design interactions
  // Moves the group at nFrom to stand at nTo (after it with bAfter), an
  // overlay with its children; false when BeforeGroupMove refused.
  bool MoveGroup(int nFrom, int nTo, bool bAfter);
  // The list part of a move: the number of entries moved.
  int MoveInList(int nFrom, int nTo, bool bAfter);
  // The handle's reports and keys (it calls them; tests may too).
  void HandleControlMove(QObject* sender, const QPoint& pos);
  void HandleControlResize(QObject* sender, int nHeight, int nWidth);
  void HandleKeyDown(QObject* sender, int& key, Qt::KeyboardModifiers shift);

  // The update lock shared by every panel of the program.
  static int UpdateLockCount();
  static bool Displaying();

  // The group mouse-down, caption change, enter and column-enter handlers
  // the factory gives every group.
  void GroupMouseDown(QObject* sender, Qt::MouseButton button, int x, int y);
  void GroupCaptionChange(QObject* sender);
  void GroupEnter(QObject* sender);
  void GroupColEnter(QObject* sender);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  friend TResizeGroup* CreateLayoutGroup(TResizePanel* panel, int layoutGroupKey, int templateKey, int typeCode);
  void PreArrangement();
  void PostArrangement();
  void FixOverlap(TResizeGroup* a, TResizeGroup* b);
  void DetachHandle();
  void AttachHandle(QWidget* control);
  // The group a control stands for: the group itself or a grid group's grid.
  TResizeGroup* GroupOf(const QObject* control) const;
  void SelectGroupAt(TResizeGroup* group);
  void TreeMouseDown(TTreeGroup* group, bool fromTree, int x, int y);
  void MoveCell(TRControl* cell, const QPoint& pos);
  // The drag protocol.
  void StartDragOf(QObject* control);
  void HookDrag(QWidget* control, TResizeGroup* group);
  bool AcceptsDrop(const QObject* source, const TResizeGroup* group) const;
  void LockUpdates();
  void UnlockUpdates();
  int ScrollBarWidth() const;
  void RetireGroup(TResizeGroup* group);

  TCanvasPanel* FCanvas;
  QScrollBar* FVertBar;
  QScrollBar* FHorzBar;
  std::vector<TResizeGroup*> FCurLayoutList;  // owned
  // Removed groups not yet freed: owned until the event loop frees them or the panel goes.
  std::vector<QPointer<TResizeGroup>> FRetired;
  QPointer<TRResizeHandle> FHandle;  // may stand on a group that goes
  TRResizeDragControl* FDragControl;
  layout::TArrangement FArrangement;
  int FCurrentLayout = 0;
};

// The group factory: a group of the type code appended to the panel's list,
// or none (with an error box) for an unknown type.
TResizeGroup* CreateLayoutGroup(TResizePanel* panel, int layoutGroupKey, int templateKey, int typeCode);
