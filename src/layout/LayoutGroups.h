#pragma once
// The group controls of the layout preview and their fact cells. A cell
// (TRControl) wraps one data control and its caption; a group shows one
// layout group in one of eight presentation types and holds its cells. The
// sizes come from the layout model (CellLayout.h); the resize panel makes,
// holds and arranges the groups (ResizePanel.h).
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/StdCtrls.h"
#include "src/layout/SizedItem.h"

class QTabBar;
class TDataSet;
class TDataSource;
class TRLayoutDataSet;
class TFieldDataLink;
class TRObjGrid;
class TTreeViewDrag;
class TResizeGroup;
class TGridGroup;
class TResizePanel;

namespace layout {
constexpr int NoColour = 0x1FFFFFFF;  // a colour fact's "none"
constexpr int NullInteger = int(0x80000000);
}  // namespace layout

// What the parts of a group report to the panel.
using TGroupMouseDownEvent = std::function<void(QObject* Sender, Qt::MouseButton Button, int X, int Y)>;
using TGroupCaptionChangeEvent = std::function<void(QObject* Sender)>;

// A fact cell; also the base of every group.
class TRControl : public TWinControl<QWidget>, public virtual layout::ILayoutCell {
 public:
  explicit TRControl(QObject* owner = nullptr);
  ~TRControl() override;

  // ---- Virtual operations, in their order
  virtual QString GetCaption() const;
  virtual void SetDesignMode(bool on);
  virtual void SetReadOnly(bool on);
  virtual TResizePanel* GetResizePanel() const;

  void SetCaption(const QString& text);
  void SetEditColour(int colour);
  void SetReadOnlyColour(int colour);
  void ApplyColours();
  // The cell's data control; its mouse presses reach the cell in design mode.
  void SetControl(QWidget* control);
  QWidget* Control() const { return FControl; }
  QWidget* Label() const { return FLabel; }
  // Takes a caption control (a label, or in design mode an edit).
  void SetLabel(QWidget* label);
  // The fact shown and its type (attribute 20003 of the fact).
  void SetFact(int factKey);
  void SetLayoutFact(int key) { LayoutFactKey = key; }

  int GroupID = 0;         // groups: the layout group template (159)
  int LayoutGroupKey = 0;  // groups: the layout group (157)
  TResizeGroup* Group = nullptr;  // cells: the group holding the cell
  int ParentNodeKey = 0;
  int FactKey = 0, FactType = 0;
  int LayoutFactKey = 0;
  bool DesignMode = false;
  bool ReadOnly = false;
  int EditColour = layout::NoColour, ReadOnlyColour = layout::NoColour;
  TGridGroup* InPlaceGrid = nullptr;
  int Position = 0;
  bool NewRow = false;
  int WidthMin = 0, WidthMax = 0, WidthRef = 0;
  bool FixedWidth = false;
  int Length = 0;
  int Margin = 0;
  int RowIndex = 0;

  // ---- ISizedItem
  int GetWidthMin() const override { return WidthMin; }
  int GetWidthMax() const override { return WidthMax; }
  int GetWidthRef() const override { return WidthRef; }
  int GetHeight() const override { return height(); }
  bool IsDateOnly() const override;
  bool GetFixedWidth() const override { return FixedWidth; }
  void SetWidthMin(int v) override { WidthMin = v; }
  void SetWidthMax(int v) override { WidthMax = v; }
  void SetWidthRef(int v) override { WidthRef = v; }
  void SetHeight(int v) override { resize(width(), v); }
  void SetFixedWidth(bool v) override { FixedWidth = v; }

  // ---- ILayoutCell
  int CellFactType() const override { return FactType; }
  int CellLength() const override { return Length; }
  int CellMargin() const override { return Margin; }
  bool StartsNewRow() const override { return NewRow; }
  int ControlWidth() const override;
  int ControlHeight() const override;
  bool ControlIsImageOrMemo() const override;
  void SetControlWidth(int w) override;
  void SetControlHeight(int h) override;
  void SetControlPos(int left, int top) override;
  void SetCaptionBounds(int left, int top, int width) override;
  void SetRowIndex(int row) override { RowIndex = row; }
  bool ParentedByGrid() const override;

  // The cell's notifications go to its group's (design mode).
  void HookNotifications(TResizeGroup* to);

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  QPointer<QWidget> FControl;
  QPointer<QWidget> FLabel;
  std::unique_ptr<QObject> FHook;  // the filter that reports mouse presses
};

// A Panel group and the base of the other group types.
class TResizeGroup : public TRControl, public layout::ILayoutGroup {
 public:
  explicit TResizeGroup(QObject* owner = nullptr);
  ~TResizeGroup() override;

  // ---- Virtual operations of a group, in their order
  virtual bool Add(std::unique_ptr<TRControl> cell, int index);
  virtual bool Remove(TRControl* cell);
  virtual bool Rename(TRControl* cell, const QString& caption);
  virtual bool MoveItem(int from, int to);
  virtual bool BuildFactDefList();
  virtual bool CalculateSizeExtent();

  void SetDesignMode(bool on) override;
  void SetReadOnly(bool on) override;
  TRControl* FindTRControl(const QObject* control) const;
  bool IsLabel(const QObject* control, TRControl*& cell) const;
  // The inner control's place: Grid and tree groups stand it below their caption.
  virtual void PlaceInnerControl() {}

  const std::vector<std::unique_ptr<TRControl>>& Cells() const { return FCells; }
  int CellIndex(const TRControl* cell) const;

  int UserSetHeight = 0;
  int BackColour = layout::NoColour, CaptionColour = layout::NoColour;
  TResizePanel* ResizePanel = nullptr;
  int FontHeight = 0;
  bool OverlayChild = false;
  int BaseHeight = 10;
  int LeftAlignKey = 0, RightAlignKey = 0;
  int RowSpan = 1;
  int GroupType = layout::lgtPanel;  // the type byte
  TRLayoutDataSet* DataSet = nullptr;  // the layout data set the group is linked to
  int PositionOverride = layout::NullInteger;
  TGroupMouseDownEvent NotifyMouseDown;
  TGroupCaptionChangeEvent NotifyCaptionChange;
  TNotifyEvent NotifyEnter;
  TNotifyEvent NotifyColEnter;

  // ---- ILayoutGroup
  int GroupMargin() const override { return Margin; }
  int TypeByte() const override { return GroupType; }
  int CellCount() const override { return int(FCells.size()); }
  layout::ILayoutCell* CellAt(int index) const override { return FCells[index].get(); }
  QString GroupCaption() const override { return GetCaption(); }
  int GetBaseHeight() const override { return BaseHeight; }
  int GetUserSetHeight() const override { return UserSetHeight; }
  bool IsOverlayChild() const override { return OverlayChild; }
  void SetFontHeight(int v) override { FontHeight = v; }
  bool CellLayoutBusy() const override { return FLayingOut; }
  void SetCellLayoutBusy(bool v) override { FLayingOut = v; }

  // Lays out the cells within the group's bounds (the height is not used).
  void LayoutCells(int width, int height);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  // Paints the frames and the caption; Tab groups paint nothing of their own.
  virtual bool PaintsFrame() const { return true; }
  virtual bool CrossBrushWhenEmpty() const { return true; }
  // Parents, sizes and colours a new cell as every group does.
  void TakeCell(TRControl* cell, QWidget* parent);
  std::unique_ptr<TRControl> TakeOut(TRControl* cell);
  std::vector<std::unique_ptr<TRControl>> FCells;

 private:
  bool FLayingOut = false;
};

// A Tab group: a tab control filling the group, with one tab per value of a
// field of its data set.
class TTabGroup : public TResizeGroup {
 public:
  explicit TTabGroup(QObject* owner = nullptr);
  ~TTabGroup() override;
  bool Add(std::unique_ptr<TRControl> cell, int index) override;
  virtual void ActiveChange();

  QString DataField() const;
  void SetDataField(const QString& name);
  TDataSource* DataSource() const;
  void SetDataSource(TDataSource* source);
  // The bookmark of each tab's record.
  const std::vector<QByteArray>& BookMarkList() const { return FBookmarks; }
  QTabBar* TabControl() const { return FTabs; }
  QWidget* TabPage() const { return FPage; }

 protected:
  bool PaintsFrame() const override { return false; }
  void resizeEvent(QResizeEvent* event) override;

 private:
  void TabChanged(int index);
  QTabBar* FTabs;
  QWidget* FPage;  // where the cells stand, below the tabs
  std::unique_ptr<TFieldDataLink> FLink;
  std::vector<QByteArray> FBookmarks;
  bool FFilling = false;
};

// A Grid group: the object grid with one column per cell; the cells'
// controls edit the focused cell in place.
class TGridGroup : public TResizeGroup {
 public:
  explicit TGridGroup(QObject* owner = nullptr);
  ~TGridGroup() override;
  bool Add(std::unique_ptr<TRControl> cell, int index) override;
  bool Remove(TRControl* cell) override;
  bool MoveItem(int from, int to) override;
  void SetReadOnly(bool on) override;
  void PlaceInnerControl() override;
  TRObjGrid* ObjGrid() const { return FGrid; }
  // The colour of a column: button face when read-only, else the window's.
  QColor ColumnColour(int index) const { return FColumnColours.at(index); }
  // Shows the cell control of the focused column over the focused cell.
  void PlaceInPlaceEditor();
  // Hides every cell control (the grid scrolled or a column was resized).
  void HideCellControls();
  // Typing began in the in-place control.
  bool Typing() const { return FTyping; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool CurrentFieldEditable() const;
  TRObjGrid* FGrid;
  std::vector<QColor> FColumnColours;
  bool FTyping = false;
};

// A Hierarchy Tree group: one root item, one child item per cell.
class TTreeGroup : public TResizeGroup {
 public:
  explicit TTreeGroup(QObject* owner = nullptr);
  bool Add(std::unique_ptr<TRControl> cell, int index) override;
  bool Remove(TRControl* cell) override;
  bool CalculateSizeExtent() override;
  void PlaceInnerControl() override;
  TTreeView* TreeView() const { return FTree; }
  void SetRootCaption(const QString& caption);

 protected:
  explicit TTreeGroup(QObject* owner, TTreeView* tree);
  TTreeView* FTree;
};

// An Association Hierarchy Tree group: items nested by association tree node.
class TAssocTreeGroup : public TTreeGroup {
 public:
  explicit TAssocTreeGroup(QObject* owner = nullptr);
  bool Add(std::unique_ptr<TRControl> cell, int index) override;
  bool Remove(TRControl* cell) override;
  bool Rename(TRControl* cell, const QString& caption) override;

 protected:
  bool CrossBrushWhenEmpty() const override { return false; }

 private:
  TTreeNode* ItemOf(const TRControl* cell) const;
};

// An overlay group (type 5 or 6): a page control whose pages the panel fills.
class TOverlayGroup : public TResizeGroup {
 public:
  explicit TOverlayGroup(QObject* owner = nullptr);
  bool CalculateSizeExtent() override;
  TPageControl* PageControl() const { return FPages; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  TPageControl* FPages;
};

// An External group: the label "External Content" filling the group.
class TExternalGroup : public TResizeGroup {
 public:
  explicit TExternalGroup(QObject* owner = nullptr);
  bool CalculateSizeExtent() override;
  TLabel* ContentLabel() const { return FContent; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  TLabel* FContent;
};

// An entry of the layout builder's template fact list.
class TObjectDetails {
 public:
  int Key = 0;  // the layout fact, or the association tree node
  int Position = 0;
  int FactKey = 0;
  int ParentNodeKey = 0;
};
