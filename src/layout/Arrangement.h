#pragma once
// The arrangement of a layout's groups into rows: where each group of the
// resize panel stands. It works on its own entries, which the panel fills
// before and reads after every arrangement, and never touches a window; the
// panel gives it the scroll-bar width and the character widths w1 and w2.
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <set>
#include <tuple>
#include <vector>

#include "platform/rtl/RtlClass.h"
#include "src/layout/SizedItem.h"

namespace layout {

// One entry per group, in list order.
struct TArrangementGroup {
  int Pos = 0;
  int WidthMin = 0, WidthMax = 0, WidthRef = 0;  // WidthMax 0: no limit
  int Height = 0;
  bool NewRow = false;
  int RowSpan = 1;
  TArrangementGroup* LeftAlign = nullptr;   // whose left edge this one's left edge follows
  TArrangementGroup* RightAlign = nullptr;  // whose right edge this one's right edge follows
  TArrangementGroup* OverlayParent = nullptr;  // itself for an overlay, its overlay for an overlay child
  bool IsOverlay = false;
  bool Visible = true, Reused = false;  // shown in the trace only
  // Results.
  int RowNum = 0;
  int Left = 0, Right = 0, Top = 0;
  double Weight = 0;

  bool IsOverlayChild() const { return OverlayParent != nullptr && OverlayParent != this; }
  bool IsPlaced() const { return !IsOverlayChild(); }
  bool HasLeftAlign() const { return LeftAlign != nullptr && !LeftAlign->IsOverlayChild(); }
  bool HasRightAlign() const { return RightAlign != nullptr && !RightAlign->IsOverlayChild(); }
  bool HasFixedWidth() const { return WidthMin == WidthMax && WidthMax > 0; }
};

// Settings and totals of an arrangement.
struct TArrangementLayout {
  int AvailableHeight = 0, AvailableWidth = 0;
  int ScrollBarWidth = 0;
  bool NeedScroll = false;
  int TotalHeight = 0;
  int RowGap = 5, ColumnGap = 5;

  // The character widths of cell sizing: w1 and w2 measured by the main
  // window, their mean taken once at the first use.
  void SetCharWidths(int w1, int w2) { W1 = w1, W2 = w2, WMean = (w1 + w2) / 2, CharWidthsLoaded = true; }
  void ClearCharWidths() { W1 = W2 = WMean = 0, CharWidthsLoaded = false; }
  // Where w1 and w2 come from at the first use after a clear.
  std::function<void(int& w1, int& w2)> CharWidthSource;
  void LoadCharWidths() {
    if (CharWidthsLoaded) return;
    int w1 = 0, w2 = 0;
    if (CharWidthSource) CharWidthSource(w1, w2);
    SetCharWidths(w1, w2);
  }
  int W1 = 0, W2 = 0, WMean = 0;
  bool CharWidthsLoaded = false;
};

class TArrangement : public TObject {
  RTL_CLASS(TArrangement)
 public:
  enum class TPass { Normal, Span };
  enum class TStartKind { FromLeftEdge, FromStartLeft, AfterStartRight };
  enum class TEndKind { None, BeforeEndLeft, AtEndRight, ToRightEdge };

  TArrangement();
  ~TArrangement() override;

  void AddGroup(std::unique_ptr<TArrangementGroup> entry);
  TArrangementGroup* GetGroup(int index) const;
  int GroupCount() const { return int(FEntries.size()); }
  TArrangementLayout& GetLayout() { return FLayout; }
  void Clear();
  void Arrange();

  // The cell sizing rule (CalcControlDimensions): the character widths live here.
  void SetControlWidths(int groupType, int factType, ISizedItem& item, int length);

  // Rows, after Arrange.
  int RowCount() const { return FRowCount; }
  int RowHeight(int row) const { return FRowHeights.at(row); }
  int RowTop(int row) const { return FRowTops.at(row); }

  // The steps, public for their tests.
  void Prepare();
  void ArrangeRow(int row, TPass pass, bool alignmentApplied);
  void SpanPass(int row);
  bool PushRight(TArrangementGroup* g, TArrangementGroup* s);
  bool PullLeft(TArrangementGroup* g, TArrangementGroup* s);
  void SizeBetweenPoints(TArrangementGroup* start, TArrangementGroup* end, TStartKind startKind, TEndKind endKind);
  void ReAlignRow(int a, int k, TArrangementGroup* s);
  void FixAlignAcrossSpan(TArrangementGroup* g, int a);
  bool CanAlign(TArrangementGroup* g, TArrangementGroup* t, bool leftSide);

 private:
  int FirstIndex(int row) const;
  int LastIndex(int row) const;
  TArrangementGroup* Entry(int index) const { return FEntries[index].get(); }
  TArrangementGroup* PrevInRow(TArrangementGroup* x) const;
  TArrangementGroup* PrevPlaced(TArrangementGroup* x) const;
  TArrangementGroup* NextPlaced(TArrangementGroup* x) const;
  int SpanSum(const TArrangementGroup* q) const;
  int RightEdge() const { return FLayout.AvailableWidth - FLayout.ScrollBarWidth; }
  bool Traced() const;
  void Trace(const QString& line) const;
  // Bounds the mutual calls of PushRight and PullLeft: each (call, entry,
  // spanning entry) once per span pass when one calls the other.
  bool FirstCall(int op, const TArrangementGroup* g, const TArrangementGroup* s);
  struct CallDepth {
    explicit CallDepth(int& depth) : Depth(depth) { ++Depth; }
    ~CallDepth() { --Depth; }
    int& Depth;
  };
  int FCallDepth = 0;

  TArrangementLayout FLayout;
  std::vector<std::unique_ptr<TArrangementGroup>> FEntries;
  std::vector<TArrangementGroup*> FRowFirsts;
  std::vector<int> FRowHeights, FRowTops;
  std::vector<std::vector<TArrangementGroup*>> FSpanLists;
  std::vector<bool> FRowReRun;
  std::set<std::tuple<int, int, int>> FCallsThisPass;
  int FRowCount = 0;
};

}  // namespace layout
