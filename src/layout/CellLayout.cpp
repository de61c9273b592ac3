#include "src/layout/CellLayout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "src/layout/Arrangement.h"
#include "src/shared/global/QvgMsgFunctions.h"
#include "src/shared/global/QvgResStrings.h"
#include "src/shared/global/QvgTrace.h"

namespace layout {

namespace {

constexpr int MsgNotCell = 40697;

TraceContext Ctx() { return TraceContext{TArrangement::StaticClass(), nullptr, tcVisualComponents}; }

void TraceLine(const QString& line) {
  if (QvgTrace()->IsTraced(Ctx())) QvgTrace()->WriteMsg(line, Ctx());
}

}  // namespace

void CalcControlDimensions(TArrangement& arrangement, ILayoutGroup& group, ILayoutCell& cell) {
  TraceScope ts("CalcControlDimensions", Ctx());
  arrangement.SetControlWidths(group.TypeByte(), cell.CellFactType(), cell, cell.CellLength());
  if (cell.ControlIsImageOrMemo() && !cell.ParentedByGrid()) cell.SetControlHeight(cell.GetHeight());
}

void CalculatePanelExtent(TArrangement& arrangement, ILayoutGroup& group, int fontHeight) {
  TraceScope ts("CalculateSizeExtent", Ctx());
  const int count = group.CellCount();
  for (int i = 0; i < count; ++i)
    if (ILayoutCell* c = group.CellAt(i)) CalcControlDimensions(arrangement, group, *c);
  group.SetFontHeight(fontHeight);
  const QString caption = group.GroupCaption();
  const bool tab = group.TypeByte() == lgtTab;
  int h = group.GetBaseHeight() + (caption.isEmpty() ? 0 : fontHeight) + (tab ? 10 : 0);

  ILayoutCell* firstCell = count > 0 ? group.CellAt(0) : nullptr;
  int totalMin = 10, totalMax = 0, totalRef = 10;
  int rowHeight = 10, rowRef = 10, rowMin = firstCell ? firstCell->CellMargin() : 10, rowMax = rowMin;
  auto closeRow = [&] {
    totalMin = std::max(totalMin, rowMin), totalMax = std::max(totalMax, rowMax), totalRef = std::max(totalRef, rowRef);
    if (caption == QLatin1String("Tab1")) TraceLine(QString::asprintf("CalculateSizeExtent RowHeight %d", rowHeight));
  };
  for (int i = 0; i < count; ++i) {
    ILayoutCell* c = group.CellAt(i);
    if (!c) continue;
    const int cH = c->ControlHeight() + c->CellMargin() + fontHeight;
    const int cMin = c->GetWidthMin() + c->CellMargin(), cMax = c->GetWidthMax() + c->CellMargin();
    if (!c->StartsNewRow() || i == 0) {
      rowHeight = std::max(rowHeight, cH);
      rowMin += cMin, rowMax += cMax, rowRef += c->GetWidthRef() + c->CellMargin();
    } else {
      h += rowHeight + 2;
      closeRow();
      rowHeight = cH, rowMin = cMin + c->CellMargin(), rowMax = cMax + c->CellMargin(), rowRef = c->GetWidthRef();
    }
    if (i == count - 1) {
      h += rowHeight;
      closeRow();
    }
  }
  if (tab && firstCell) h += 2 * firstCell->CellMargin();
  if (group.TypeByte() == lgtGrid) h = group.GetUserSetHeight() > 0 ? group.GetUserSetHeight() : std::max(h, 50);
  TraceLine(QString::asprintf("CalculateSizeExtent: %s %d", qPrintable(caption), h));
  group.SetHeight(h);
  TraceLine(QString::asprintf("CalculateSizeExtent: %s %d", qPrintable(caption), group.GetHeight()));
  group.SetWidthMin(totalMin), group.SetWidthMax(totalMax), group.SetWidthRef(totalRef);
}

void CalculateOverlayExtent(ILayoutGroup& group, int pageCaptionWidth, const QList<ILayoutGroup*>& children,
                            const std::function<void(ILayoutGroup&)>& measure) {
  TraceScope ts("CalculateSizeExtent", Ctx());
  int widthMin = pageCaptionWidth >= 0 ? pageCaptionWidth : 20, widthMax = 0, widthRef = 0;
  int h = group.GetBaseHeight();
  bool flatChild = false;
  for (ILayoutGroup* child : children) {
    measure(*child);
    widthMin = std::max(widthMin, child->GetWidthMin());
    widthRef = std::max(widthRef, child->GetWidthRef());
    widthMax = child->GetWidthMax() != 0 ? std::max(widthMax, child->GetWidthMax()) : 0;
    h = std::max(h, child->GetHeight() + 10);
    if (child->GetHeight() <= 0) flatChild = true;
  }
  if (flatChild) widthMax = 0;
  group.SetWidthMin(widthMin), group.SetWidthMax(widthMax), group.SetWidthRef(widthRef);
  group.SetHeight(h);
}

void CalculateTreeExtent(ILayoutGroup& group) {
  TraceScope ts("CalculateSizeExtent", Ctx());
  group.SetHeight(std::max({50, group.GetUserSetHeight(), group.GetBaseHeight()}));
  if (group.GetWidthRef() <= 0) group.SetWidthRef(100);
}

void LayoutCells(ILayoutGroup& group, int width, int /*height*/, int fontHeight, int captionHeight) {
  TraceScope ts("LayoutCells", Ctx());
  if (group.CellLayoutBusy()) return;
  group.SetCellLayoutBusy(true);
  struct Busy {
    ILayoutGroup& G;
    ~Busy() { G.SetCellLayoutBusy(false); }
  } busy{group};

  struct Row {
    std::vector<ILayoutCell*> Cells;
    int Weight = 0;
  };
  std::array<Row, MaxCellRow + 1> rows;  // rows 0 to MaxCellRow, for this run only
  const int count = group.CellCount();
  std::vector<int> rowOf(count, 0);
  auto sortRow = [&](Row& row) {
    std::stable_sort(row.Cells.begin(), row.Cells.end(), [&](ILayoutCell* a, ILayoutCell* b) {
      if (!a || !b) {
        qvMessageDlgText(LoadResourceString(MsgNotCell, false, false), mtError, {mbOK}, MsgNotCell, nullptr);
        return false;
      }
      return a->GetWidthRef() < b->GetWidthRef();
    });
  };
  int current = 0;
  for (int i = 0; i < count; ++i) {
    ILayoutCell* c = group.CellAt(i);
    // Cells of rows beyond the table's last join that last row.
    if (c && c->StartsNewRow() && !rows[current].Cells.empty() && current < MaxCellRow) {
      sortRow(rows[current]);
      ++current;
    }
    rows[current].Cells.push_back(c);
    if (c) {
      rows[current].Weight += std::max(c->GetWidthRef(), 5);
      c->SetRowIndex(current);
    }
    rowOf[i] = current;
  }
  if (count > 0) sortRow(rows[current]);

  const int margin = group.GroupMargin();
  for (int r = 0; r <= current && count > 0; ++r) {
    Row& row = rows[r];
    int available = width - margin;
    int weight = row.Weight;
    for (ILayoutCell* c : row.Cells)
      if (c && c->GetFixedWidth()) {
        c->SetControlWidth(c->GetWidthMin());
        available -= c->GetWidthMin();
        weight -= c->GetWidthRef();
      }
    const int n = int(row.Cells.size());
    int adjust = 0;
    for (ILayoutCell* c : row.Cells) {
      if (!c || c->GetFixedWidth()) continue;
      const int w = std::max(c->GetWidthRef(), 5);
      const int x = weight > 0 ? int(std::floor(double(available - adjust - n * margin) * w / weight)) : 0;
      if (c->GetWidthMax() > 0 && x > c->GetWidthMax()) {
        adjust -= x - c->GetWidthMax();
        c->SetControlWidth(c->GetWidthMax());
      } else {
        c->SetControlWidth(x);
      }
      if (x < c->GetWidthMin()) {
        adjust += c->GetWidthMin() - x;
        c->SetControlWidth(c->GetWidthMin());
      }
    }
  }

  ILayoutCell* first = nullptr;
  for (int i = 0; i < count && !first; ++i) first = group.CellAt(i);
  if (!first) return;
  int y = group.TypeByte() == lgtTab
              ? fontHeight + 8
              : (!group.GroupCaption().isEmpty() && !group.IsOverlayChild() ? captionHeight : 0);
  int x = first->CellMargin(), currentRow = 0, rowHeight = 0;
  for (int i = 0; i < count; ++i) {
    ILayoutCell* c = group.CellAt(i);
    if (!c) continue;
    if (rowOf[i] != currentRow) {
      x = c->CellMargin();
      y += first->CellMargin() + rowHeight + fontHeight;
      rowHeight = c->ControlHeight();
      currentRow = rowOf[i];
    }
    c->SetControlPos(x, y + fontHeight);
    c->SetCaptionBounds(x, y, c->ControlWidth());
    x += c->CellMargin() + c->ControlWidth();
    rowHeight = std::max(rowHeight, c->ControlHeight());
  }
}

}  // namespace layout
