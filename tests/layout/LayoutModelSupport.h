#pragma once
// Plain cells and groups for the windowless layout model, and entries of an
// arrangement built from a short description.
#include <climits>
#include <functional>
#include <memory>
#include <vector>

#include "src/layout/Arrangement.h"
#include "src/layout/CellLayout.h"

namespace layouttest {

// A value a table does not check.
constexpr int Any = INT_MIN;

struct FakeCell : layout::ILayoutCell {
  int WidthMin = 0, WidthMax = 0, WidthRef = 0, Height = 0;
  bool Fixed = false, DateOnly = false;
  int Type = 3, Len = 0, Margin = 5;
  bool StartsRow = false, ImageOrMemo = false, InGrid = false;
  int CtrlLeft = 0, CtrlTop = 0, CtrlWidth = 0, CtrlHeight = 21;
  int CapLeft = 0, CapTop = 0, CapWidth = 0;
  int Row = -1;

  int GetWidthMin() const override { return WidthMin; }
  int GetWidthMax() const override { return WidthMax; }
  int GetWidthRef() const override { return WidthRef; }
  int GetHeight() const override { return Height; }
  bool IsDateOnly() const override { return DateOnly; }
  bool GetFixedWidth() const override { return Fixed; }
  void SetWidthMin(int v) override { WidthMin = v; }
  void SetWidthMax(int v) override { WidthMax = v; }
  void SetWidthRef(int v) override { WidthRef = v; }
  void SetHeight(int v) override { Height = v; }
  void SetFixedWidth(bool v) override { Fixed = v; }
  int CellFactType() const override { return Type; }
  int CellLength() const override { return Len; }
  int CellMargin() const override { return Margin; }
  bool StartsNewRow() const override { return StartsRow; }
  int ControlWidth() const override { return CtrlWidth; }
  int ControlHeight() const override { return CtrlHeight; }
  bool ControlIsImageOrMemo() const override { return ImageOrMemo; }
  void SetControlWidth(int w) override { CtrlWidth = w; }
  void SetControlHeight(int h) override { CtrlHeight = h; }
  void SetControlPos(int l, int t) override { CtrlLeft = l, CtrlTop = t; }
  void SetCaptionBounds(int l, int t, int w) override { CapLeft = l, CapTop = t, CapWidth = w; }
  void SetRowIndex(int r) override { Row = r; }
  bool ParentedByGrid() const override { return InGrid; }
};

struct FakeGroup : layout::ILayoutGroup {
  int WidthMin = 0, WidthMax = 0, WidthRef = 0, Height = 0;
  int Type = layout::lgtPanel;
  std::vector<std::unique_ptr<FakeCell>> Cells;
  std::vector<int> NotCells;  // indexes that hold no cell
  QString Text;
  int Base = 10, UserHeight = 0, FontHeight = 0, Margin = 5;
  bool OverlayChildGroup = false, Busy = false, StartsNewRow = false;

  FakeCell& AddCell() {
    Cells.push_back(std::make_unique<FakeCell>());
    return *Cells.back();
  }
  int GetWidthMin() const override { return WidthMin; }
  int GetWidthMax() const override { return WidthMax; }
  int GetWidthRef() const override { return WidthRef; }
  int GetHeight() const override { return Height; }
  bool IsDateOnly() const override { return false; }
  bool GetFixedWidth() const override { return false; }
  void SetWidthMin(int v) override { WidthMin = v; }
  void SetWidthMax(int v) override { WidthMax = v; }
  void SetWidthRef(int v) override { WidthRef = v; }
  void SetHeight(int v) override { Height = v; }
  void SetFixedWidth(bool) override {}
  int GroupMargin() const override { return Margin; }
  int TypeByte() const override { return Type; }
  int CellCount() const override { return int(Cells.size() + NotCells.size()); }
  layout::ILayoutCell* CellAt(int index) const override {
    int skipped = 0;
    for (int n : NotCells) {
      if (n == index) return nullptr;
      if (n < index) ++skipped;
    }
    return Cells[index - skipped].get();
  }
  QString GroupCaption() const override { return Text; }
  int GetBaseHeight() const override { return Base; }
  int GetUserSetHeight() const override { return UserHeight; }
  bool IsOverlayChild() const override { return OverlayChildGroup; }
  void SetFontHeight(int v) override { FontHeight = v; }
  bool CellLayoutBusy() const override { return Busy; }
  void SetCellLayoutBusy(bool v) override { Busy = v; }
};

// One entry of an arrangement; the align and overlay fields are indexes (-1: none).
struct E {
  int Min = 5, Max = 0, Ref = 100, Height = 50;
  bool NewRow = false;
  int Span = 1, LeftAlign = -1, RightAlign = -1, Overlay = -1;
};

// An arrangement on 600 pixels less a 17-pixel scroll bar.
inline void Fill(layout::TArrangement& a, const std::vector<E>& entries, int width = 600) {
  a.Clear();
  a.GetLayout().AvailableWidth = width;
  a.GetLayout().AvailableHeight = 400;
  a.GetLayout().ScrollBarWidth = 17;
  for (int i = 0; i < int(entries.size()); ++i) {
    auto g = std::make_unique<layout::TArrangementGroup>();
    const E& e = entries[i];
    g->Pos = i, g->WidthMin = e.Min, g->WidthMax = e.Max, g->WidthRef = e.Ref, g->Height = e.Height;
    g->NewRow = e.NewRow, g->RowSpan = e.Span;
    a.AddGroup(std::move(g));
  }
  for (int i = 0; i < int(entries.size()); ++i) {
    layout::TArrangementGroup* g = a.GetGroup(i);
    const E& e = entries[i];
    if (e.LeftAlign >= 0) g->LeftAlign = a.GetGroup(e.LeftAlign);
    if (e.RightAlign >= 0) g->RightAlign = a.GetGroup(e.RightAlign);
    if (e.Overlay == i) g->IsOverlay = true;
    if (e.Overlay >= 0) g->OverlayParent = a.GetGroup(e.Overlay);
  }
}

}  // namespace layouttest
