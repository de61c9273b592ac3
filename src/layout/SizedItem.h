#pragma once
// What the sizing code reads and writes on a cell or a group, and what the
// group extents and the cell layout read of a cell and a group. The group
// controls implement these; the layout model works on them alone, so it runs
// without windows.
#include <QString>

namespace layout {

// Group type codes (fact 785 of a layout group template).
enum TLayoutGroupType : int {
  lgtPanel = 1, lgtGrid = 2, lgtTab = 3, lgtHierarchyTree = 4, lgtGroupOverlay = 5, lgtTabOverlay = 6,
  lgtAssocTree = 7, lgtExternal = 8
};

class ISizedItem {
 public:
  virtual ~ISizedItem() = default;
  virtual int GetWidthMin() const = 0;
  virtual int GetWidthMax() const = 0;
  virtual int GetWidthRef() const = 0;
  virtual int GetHeight() const = 0;
  virtual bool IsDateOnly() const = 0;
  virtual bool GetFixedWidth() const = 0;
  virtual void SetWidthMin(int value) = 0;
  virtual void SetWidthMax(int value) = 0;
  virtual void SetWidthRef(int value) = 0;
  virtual void SetHeight(int value) = 0;
  virtual void SetFixedWidth(bool value) = 0;
};

// A fact cell as the extents and the cell layout see it.
class ILayoutCell : public virtual ISizedItem {
 public:
  virtual int CellFactType() const = 0;
  virtual int CellLength() const = 0;
  virtual int CellMargin() const = 0;
  virtual bool StartsNewRow() const = 0;
  // The cell's data control.
  virtual int ControlWidth() const = 0;
  virtual int ControlHeight() const = 0;
  virtual bool ControlIsImageOrMemo() const = 0;
  virtual void SetControlWidth(int width) = 0;
  virtual void SetControlHeight(int height) = 0;
  virtual void SetControlPos(int left, int top) = 0;
  // The caption stands above the control: its own height, the control's width.
  virtual void SetCaptionBounds(int left, int top, int width) = 0;
  virtual void SetRowIndex(int row) = 0;
  // The cell itself is parented by a grid group (the builder's cells are not).
  virtual bool ParentedByGrid() const = 0;
};

// A group as its extents and its cell layout see it.
class ILayoutGroup : public virtual ISizedItem {
 public:
  virtual int GroupMargin() const = 0;
  virtual int TypeByte() const = 0;  // the type byte
  virtual int CellCount() const = 0;
  // A cell; none for an entry that is no cell.
  virtual ILayoutCell* CellAt(int index) const = 0;
  virtual QString GroupCaption() const = 0;
  virtual int GetBaseHeight() const = 0;
  virtual int GetUserSetHeight() const = 0;
  virtual bool IsOverlayChild() const = 0;
  virtual void SetFontHeight(int value) = 0;
  // Held while the group lays out its cells.
  virtual bool CellLayoutBusy() const = 0;
  virtual void SetCellLayoutBusy(bool value) = 0;
};

}  // namespace layout
