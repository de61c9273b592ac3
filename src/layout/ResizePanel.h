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

// The drag payload of the panel.
class TRResizeDragControl : public QObject {
 public:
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
  TRResizeDragControl* DragControl() { return &FDragControl; }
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
  void RemoveGroup(int nGrpId);
  // Puts a group of the layout at a place of the display order (a group made again keeps its place).
  void PlaceGroupAt(TResizeGroup* group, int index);
  void Select(int nGrpId, int nFactKey);
  TRControl* FindCell(const QObject* control) const;
  bool IsLabel(const QObject* control, TRControl*& cell) const;
  TResizeGroup* GroupAtPoint(const QPoint& point) const;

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

  // The update lock shared by every panel of the program.
  static int UpdateLockCount();
  static bool Displaying();

  // The group mouse-down, caption change, enter and column-enter handlers
  // the factory gives every group; the design interactions come later.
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
  void DetachHandle() {}
  void LockUpdates();
  void UnlockUpdates();
  int ScrollBarWidth() const;

  TCanvasPanel* FCanvas;
  QScrollBar* FVertBar;
  QScrollBar* FHorzBar;
  std::vector<TResizeGroup*> FCurLayoutList;  // owned
  TRResizeDragControl FDragControl;
  layout::TArrangement FArrangement;
  int FCurrentLayout = 0;
};

// The group factory: a group of the type code appended to the panel's list,
// or none (with an error box) for an unknown type.
TResizeGroup* CreateLayoutGroup(TResizePanel* panel, int layoutGroupKey, int templateKey, int typeCode);
