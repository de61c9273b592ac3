#include "src/layout/Arrangement.h"

#include <algorithm>
#include <cmath>

#include "platform/vcl/Dialogs.h"
#include "src/data/RAdminObjList.h"
#include "src/shared/global/QvgTrace.h"

namespace layout {

RTL_CLASS_IMPL(TArrangement, TObject)

namespace {

QString AlignText(const TArrangementGroup& g) {
  QStringList parts;
  if (g.LeftAlign) parts << QString::asprintf("Left %2d", g.LeftAlign->Pos);
  if (g.RightAlign) parts << QString::asprintf("Right %2d", g.RightAlign->Pos);
  return parts.isEmpty() ? QStringLiteral("Align None") : parts.join(QLatin1Char(' '));
}

enum { opPushRight = 1, opPullLeft = 2 };

}  // namespace

TArrangement::TArrangement() = default;
TArrangement::~TArrangement() = default;

bool TArrangement::Traced() const {
  return QvgTrace()->IsTraced(TraceContext{StaticClass(), this, tcVisualControllers});
}

void TArrangement::Trace(const QString& line) const {
  QvgTrace()->WriteMsg(line, TraceContext{StaticClass(), this, tcVisualControllers});
}

void TArrangement::AddGroup(std::unique_ptr<TArrangementGroup> entry) {
  const int pos = std::max(entry->Pos, 0);
  if (int(FEntries.size()) <= pos) FEntries.resize(pos + 1);
  FEntries[pos] = std::move(entry);
}

TArrangementGroup* TArrangement::GetGroup(int index) const {
  return index >= 0 && index < int(FEntries.size()) ? FEntries[index].get() : nullptr;
}

void TArrangement::Clear() {
  FEntries.clear();
  FRowFirsts.clear();
  FRowHeights.clear();
  FRowTops.clear();
  FSpanLists.clear();
  FRowReRun.clear();
  FRowCount = 0;
}

// ---- Rows and neighbours

int TArrangement::FirstIndex(int row) const {
  if (row < 0 || row >= int(FRowFirsts.size()) || !FRowFirsts[row]) return -1;
  return FRowFirsts[row]->Pos;
}

int TArrangement::LastIndex(int row) const {
  if (FirstIndex(row) < 0) return -1;
  if (row + 1 < int(FRowFirsts.size()) && FRowFirsts[row + 1]) return FRowFirsts[row + 1]->Pos - 1;
  return int(FEntries.size()) - 1;
}

TArrangementGroup* TArrangement::PrevInRow(TArrangementGroup* x) const {
  return x->Pos > FirstIndex(x->RowNum) ? Entry(x->Pos - 1) : nullptr;
}

TArrangementGroup* TArrangement::PrevPlaced(TArrangementGroup* x) const {
  for (int i = x->Pos - 1; i >= FirstIndex(x->RowNum) && i >= 0; --i)
    if (Entry(i)->IsPlaced()) return Entry(i);
  return nullptr;
}

TArrangementGroup* TArrangement::NextPlaced(TArrangementGroup* x) const {
  const int last = LastIndex(x->RowNum);
  for (int i = x->Pos + 1; i <= last; ++i)
    if (Entry(i)->IsPlaced()) return Entry(i);
  return nullptr;
}

int TArrangement::SpanSum(const TArrangementGroup* q) const {
  int sum = 0;
  for (int r = q->RowNum; r < q->RowNum + q->RowSpan && r < FRowCount; ++r)
    sum += FRowHeights[r] + (r > q->RowNum ? FLayout.RowGap : 0);
  return sum;
}

bool TArrangement::FirstCall(int op, const TArrangementGroup* g, const TArrangementGroup* s) {
  // The walk's own calls always run; a call made by the other one runs once.
  if (FCallsThisPass.insert({op, g->Pos, s->Pos}).second || FCallDepth == 0) return true;
  if (Traced())
    Trace(QString::asprintf("%s: bound reached for Pos %d against Pos %d", op == opPushRight ? "PushRight" : "PullLeft",
                            g->Pos, s->Pos));
  return false;
}

// ---- Arrange

void TArrangement::Arrange() {
  TraceScope ts("Arrange", TraceContext{StaticClass(), this, tcVisualControllers});
  // A layout without groups keeps the total height of the last one.
  if (FEntries.empty()) return;
  Prepare();
  ArrangeRow(0, TPass::Normal, true);
  for (int r = 1; r < FRowCount; ++r) {
    ArrangeRow(r, TPass::Normal, true);
    SpanPass(r);
  }
  FLayout.TotalHeight = 0;
  const bool traced = Traced();
  if (traced) Trace(QString());
  for (const auto& e : FEntries) {
    TArrangementGroup& g = *e;
    if (g.IsOverlayChild()) {
      const TArrangementGroup& p = *g.OverlayParent;
      g.Left = 0, g.Top = 0;
      g.Right = p.Right - p.Left - 10;
      g.Height = p.Height;
    } else if (g.RowSpan <= 1) {
      g.Height = FRowHeights[g.RowNum];
    }
    FLayout.TotalHeight = std::max(FLayout.TotalHeight, g.Top + g.Height + FLayout.RowGap);
    if (traced)
      Trace(QString::asprintf("PostArrangement: %s, Pos %2d, Left %4d, Width %4d, Top %3d, Height %4d : %s : %s",
                              "Visib NoReuse", g.Pos, g.Left, g.Right - g.Left, g.Top, g.Height,
                              qPrintable(AlignText(g)), ""));
  }
  if (traced) Trace(QString());
}

void TArrangement::Prepare() {
  TraceScope ts("Prepare", TraceContext{StaticClass(), this, tcVisualControllers});
  FRowFirsts.clear();
  FRowHeights.clear();
  FSpanLists.clear();
  // An index left empty by AddGroup holds no group.
  std::erase_if(FEntries, [](const auto& e) { return !e; });
  int current = -1, spanEnd = 0, rowMax = 0;
  const bool traced = Traced();
  std::vector<std::pair<QString, TArrangementGroup*>> lines;
  const int n = int(FEntries.size());
  auto growRows = [&](int count) {
    if (int(FRowFirsts.size()) < count) {
      FRowFirsts.resize(count, nullptr);
      FRowHeights.resize(count, 0);
      FSpanLists.resize(count);
    }
  };
  for (int j = 0; j < n; ++j) {
    TArrangementGroup* q = Entry(j);
    if (q->Pos != j) {
      const QString text = QString::asprintf(
          "TArrangement:Prepare : Group position (Pos %d) does not equal group array offset (%d)", q->Pos, j);
      MessageDlg(text, mtError, {mbOK}, 0);
      // The rows and neighbours are found by Pos: it must be the index.
      q->Pos = j;
    }
    q->WidthRef = std::max(q->WidthRef, 5);
    if (q->NewRow || j == 0) {
      ++current;
      growRows(current + 1);
      FRowHeights[current] = 0;
      FRowFirsts[current] = q;
    }
    q->RowNum = current;
    TArrangementGroup* p = q->IsOverlayChild() ? q->OverlayParent : nullptr;
    if (p) {
      p->WidthMin = std::max(p->WidthMin, q->WidthMin + 10);
      if (q->WidthMax > 0) p->WidthMax = std::max(p->WidthMax, q->WidthMax + 10);
      p->WidthRef = std::max(p->WidthRef, q->WidthRef + 10);
      p->Height = std::max(p->Height, q->Height);
    }
    if (traced) {
      const char* marker = p ? " CHILD  :" : (q->IsOverlay ? " PARENT :" : "        :");
      lines.emplace_back(
          QString::asprintf("PrepareArrangement: WidthMin %4d, WidthMax %4d, WidthRef %s, Height %4d, RowSpan %2d, "
                            "RowNum %2d, Row %2d :%s %s",
                            q->WidthMin, q->WidthMax, "%4d", q->Height, q->RowSpan, current, current, marker, ""),
          q);
    }
    if (p) {
      if (p->RowSpan <= 1) rowMax = std::max(rowMax, p->Height);
    } else if (q->RowSpan <= 1) {
      rowMax = std::max(rowMax, q->Height);
    }
    if (j == n - 1 || Entry(j + 1)->NewRow) {
      FRowHeights[current] = rowMax;
      rowMax = 0;
    }
    if (q->RowSpan > 1) {
      spanEnd = current + q->RowSpan;
      growRows(spanEnd);
      for (int r = current + 1; r <= current + q->RowSpan - 1; ++r) FSpanLists[r].push_back(q);
    }
  }
  for (const auto& [line, q] : lines) Trace(QString::asprintf(qPrintable(line), q->WidthRef));
  FRowCount = std::max(current + 1, spanEnd);
  growRows(FRowCount);
  FRowTops.assign(FRowCount, 0);
  FRowReRun.assign(FRowCount, false);

  for (int j = 0; j < n; ++j) {
    TArrangementGroup* q = Entry(j);
    if (q->RowSpan <= 1) continue;
    const int sum = SpanSum(q);
    if (sum < q->Height) {
      const int grow = (q->Height - sum) / q->RowSpan;
      for (int r = q->RowNum; r < q->RowNum + q->RowSpan; ++r) FRowHeights[r] += grow;
    }
  }
  for (int j = 0; j < n; ++j) {
    TArrangementGroup* q = Entry(j);
    if (q->RowSpan <= 1) continue;
    q->Height = std::max(q->Height, SpanSum(q));
    for (int k = q->RowNum + q->RowSpan - 1; k >= q->RowNum + 1; --k) ReAlignRow(q->RowNum, k, q);
  }
}

void TArrangement::ArrangeRow(int row, TPass pass, bool alignmentApplied) {
  TraceScope ts("ArrangeRow", TraceContext{StaticClass(), this, tcVisualControllers});
  if (row < 0 || row >= FRowCount) return;
  if (row == 0) {
    FRowTops[0] = 0;
  } else {
    const int prevHeight = FRowHeights[row - 1];
    FRowTops[row] = FRowTops[row - 1] + prevHeight + (prevHeight > 0 ? FLayout.RowGap : 0);
  }
  const int first = FirstIndex(row), last = LastIndex(row);
  if (first < 0) return;
  if (pass == TPass::Span) FCallsThisPass.clear();

  TArrangementGroup* start = nullptr;
  TStartKind startKind = TStartKind::FromLeftEdge;
  bool sized = false, changed = false, revisited = false;
  const std::vector<TArrangementGroup*>& spans = FSpanLists[row];

  for (int i = first; i <= last; ++i) {
    TArrangementGroup* g = Entry(i);
    g->Top = FRowTops[row];
    if (pass == TPass::Normal) {
      sized = true;
      if (alignmentApplied) {
        if (g->HasLeftAlign()) g->Left = g->LeftAlign->Left;
        if (g->HasRightAlign()) g->Right = g->RightAlign->Right;
      }
    } else if (g->IsPlaced() && !spans.empty()) {
      for (TArrangementGroup* span : spans) {
        TArrangementGroup* s = span->IsOverlayChild() ? span->OverlayParent : span;
        bool sInsideG = g->Left < s->Left && s->Left <= g->Right;
        bool gInsideS = !sInsideG && s->Left <= g->Left && g->Left < s->Right + FLayout.ColumnGap;
        if (sInsideG && s->Left == 0) {
          sInsideG = false, gInsideS = true;
        } else if (gInsideS && s->Right >= RightEdge()) {
          gInsideS = false, sInsideG = true;
        }
        if (sInsideG) {
          sized = true;
          if (PullLeft(g, s)) changed = true;
        } else if (gInsideS) {
          sized = true;
          if (PushRight(g, s)) changed = true;
        }
      }
    }
    if (!g->IsPlaced() && !(start && i == last)) continue;
    if (!start) {
      if (!g->IsPlaced()) continue;
      start = g;
      startKind = g->HasLeftAlign() ? TStartKind::FromStartLeft : TStartKind::FromLeftEdge;
    }
    TEndKind endKind = TEndKind::None;
    if (g->IsPlaced()) {
      if (g == start) {
        if (startKind == TStartKind::FromLeftEdge && g->HasLeftAlign())
          endKind = TEndKind::BeforeEndLeft;
        else if (g->HasRightAlign())
          endKind = TEndKind::AtEndRight;
      } else if (g->HasLeftAlign()) {
        endKind = TEndKind::BeforeEndLeft;
      } else if (g->HasRightAlign()) {
        endKind = TEndKind::AtEndRight;
      }
    }
    if (endKind == TEndKind::None && i == last) endKind = TEndKind::ToRightEdge;
    if (endKind == TEndKind::None) continue;

    TArrangementGroup* end = g;
    if (sized) SizeBetweenPoints(start, end, startKind, endKind);
    if (start != end && end->HasLeftAlign() && end->HasRightAlign()) {
      SizeBetweenPoints(end, end, TStartKind::FromStartLeft, TEndKind::AtEndRight);
      startKind = TStartKind::AfterStartRight;
    } else {
      startKind = endKind == TEndKind::BeforeEndLeft ? TStartKind::FromStartLeft : TStartKind::AfterStartRight;
    }
    start = end;
    // The last entry that closed a segment before its left edge is sized once
    // more, from that edge.
    if (i == last && endKind == TEndKind::BeforeEndLeft && !revisited) {
      revisited = true;
      --i;
    }
  }
  if (changed) {
    if (FRowReRun[row]) {
      if (Traced()) Trace(QString::asprintf("ArrangeRow: bound reached, row %d is not arranged again", row));
    } else {
      FRowReRun[row] = true;
      ArrangeRow(row, TPass::Normal, false);
    }
  }
}

void TArrangement::SpanPass(int row) {
  TraceScope ts("SpanPass", TraceContext{StaticClass(), this, tcVisualControllers});
  if (row < 0 || row >= int(FSpanLists.size())) return;
  auto& spans = FSpanLists[row];
  std::stable_sort(spans.begin(), spans.end(),
                   [](const TArrangementGroup* a, const TArrangementGroup* b) { return a->Left < b->Left; });
  if (!spans.empty()) ArrangeRow(row, TPass::Span, true);
}

bool TArrangement::PushRight(TArrangementGroup* g, TArrangementGroup* s) {
  TraceScope ts("PushRight", TraceContext{StaticClass(), this, tcVisualControllers});
  if (!FirstCall(opPushRight, g, s)) return false;
  const CallDepth depth(FCallDepth);
  g->Left = s->Right + FLayout.ColumnGap;
  TArrangementGroup* next = NextPlaced(g);
  if (!next) return false;
  for (int i = FirstIndex(g->RowNum); i < g->Pos; ++i)
    if (Entry(i)->IsPlaced() && Entry(i)->LeftAlign == next) return false;
  g->LeftAlign = next;
  TArrangementGroup* prev = PrevInRow(g);
  if (prev && !prev->RightAlign) PullLeft(prev, s);
  return true;
}

bool TArrangement::PullLeft(TArrangementGroup* g, TArrangementGroup* s) {
  TraceScope ts("PullLeft", TraceContext{StaticClass(), this, tcVisualControllers});
  if (!FirstCall(opPullLeft, g, s)) return false;
  const CallDepth depth(FCallDepth);
  g->Right = s->Left - FLayout.ColumnGap;
  TArrangementGroup* p = PrevPlaced(s);
  if (p) g->RightAlign = p;
  bool changed = false;
  for (int i = FirstIndex(g->RowNum); i >= 0 && i < g->Pos; ++i) {
    TArrangementGroup* h = Entry(i);
    if (h->IsPlaced() && h->RightAlign == p) {
      h->RightAlign = nullptr;
      changed = true;
    }
  }
  TArrangementGroup* next = NextPlaced(g);
  if (next && !next->LeftAlign) PushRight(next, s);
  return changed;
}

void TArrangement::SizeBetweenPoints(TArrangementGroup* start, TArrangementGroup* end, TStartKind startKind,
                                     TEndKind endKind) {
  TraceScope ts("SizeBetweenPoints", TraceContext{StaticClass(), this, tcVisualControllers});
  const int gap = FLayout.ColumnGap;
  if (startKind == TStartKind::FromLeftEdge) start->Left = 0;
  if (endKind == TEndKind::ToRightEdge) end->Right = RightEdge();
  const int startPoint = startKind == TStartKind::AfterStartRight ? start->Right : start->Left;
  const int endPoint = endKind == TEndKind::BeforeEndLeft ? end->Left : end->Right;
  const int available = endPoint - startPoint;

  auto weightOf = [](const TArrangementGroup* g) { return g->HasFixedWidth() ? 0.0 : double(g->WidthRef); };
  std::vector<TArrangementGroup*> items;
  int need = 0;
  double total = 0;
  TArrangementGroup* overlay = nullptr;
  const int from = startKind == TStartKind::AfterStartRight ? start->Pos + 1 : start->Pos;
  const int to = endKind == TEndKind::BeforeEndLeft ? end->Pos - 1 : end->Pos;
  for (int i = from; i <= to; ++i) {
    TArrangementGroup* g = Entry(i);
    if (g->IsPlaced()) {
      g->Weight = weightOf(g);
      items.push_back(g);
      need += g->WidthMin;
      total += g->Weight;
      if (g->IsOverlay) overlay = g;
    } else if (overlay) {
      if (overlay->WidthMin > 0 && overlay->WidthMin < g->WidthMin) {
        need += g->WidthMin - overlay->WidthMin;
        overlay->WidthMin = g->WidthMin;
      }
      if (overlay->WidthMax > 0 && overlay->WidthMax < g->WidthMax) overlay->WidthMax = g->WidthMax;
      total -= overlay->Weight;
      overlay->Weight = weightOf(overlay);
      total += overlay->Weight;
    }
  }
  if (items.empty()) return;
  if (startKind == TStartKind::AfterStartRight)
    items.front()->Left = std::min(start->Right + gap, endPoint);
  else if (startKind == TStartKind::FromStartLeft)
    items.front()->Left = start->Left;
  if (endKind == TEndKind::BeforeEndLeft) items.back()->Right = end->Left - gap;

  int gaps;
  if (start == end)
    gaps = 0;
  else if (std::abs(end->Pos - start->Pos) == 1)
    gaps = end->IsOverlayChild() ? 0 : 1;
  else if (startKind == TStartKind::AfterStartRight && endKind == TEndKind::ToRightEdge)
    gaps = int(items.size());
  else
    gaps = int(items.size()) - 1;
  need += gaps * gap;
  if (available < need && !(startKind == TStartKind::FromLeftEdge && endKind == TEndKind::ToRightEdge)) return;

  const int free = available - need;
  for (size_t k = 0; k < items.size(); ++k) {
    TArrangementGroup* g = items[k];
    const double share = total > 0 ? g->Weight / total : 0;
    if (k > 0 && !g->HasLeftAlign()) g->Left = items[k - 1]->Right + gap;
    if (k + 1 < items.size()) {
      if (free < 0) {
        g->Right = g->Left + int(std::trunc(available * share));
      } else {
        const int x = int(std::trunc(free * share));
        g->Right = g->WidthMax > 0 && g->WidthMin + x > g->WidthMax ? g->Left + g->WidthMax + 5
                                                                     : g->Left + g->WidthMin + x;
      }
    } else if (g->HasFixedWidth() && free >= 0) {
      g->Right = g->Left + g->WidthMax;
    } else if (endKind != TEndKind::BeforeEndLeft) {
      g->Right = endPoint;
    }
  }
}

// ---- Alignment across spanning entries

void TArrangement::ReAlignRow(int a, int k, TArrangementGroup* s) {
  TraceScope ts("ReAlignRow", TraceContext{StaticClass(), this, tcVisualControllers});
  const int first = FirstIndex(k);
  if (first < 0) return;
  for (int i = LastIndex(k); i >= first; --i) {
    TArrangementGroup* g = Entry(i);
    if (!g->IsPlaced()) continue;
    FixAlignAcrossSpan(g, a);
    auto takeWidths = [g](TArrangementGroup* t) {
      t->WidthRef = g->WidthRef, t->WidthMin = g->WidthMin, t->WidthMax = g->WidthMax;
    };
    TArrangementGroup* l = g->LeftAlign;
    if (l && l->IsOverlayChild() && l->RowNum == a && PrevPlaced(l) == s) {
      TArrangementGroup* next = NextPlaced(l);
      if (next && next->RowNum + next->RowSpan - 1 < g->RowNum && CanAlign(g, next, true))
        g->LeftAlign = next;
      else
        takeWidths(l);
    }
    TArrangementGroup* r = g->RightAlign;
    if (r && r->IsOverlayChild() && r->RowNum == a && NextPlaced(r) == s) {
      TArrangementGroup* prev = PrevPlaced(r);
      if (prev && prev->RowNum + prev->RowSpan - 1 < g->RowNum && CanAlign(g, prev, false))
        g->RightAlign = prev;
      else
        takeWidths(r);
    }
  }
}

void TArrangement::FixAlignAcrossSpan(TArrangementGroup* g, int a) {
  const int firstA = FirstIndex(a), lastA = LastIndex(a);
  // A chain of alignments may loop; it is followed at most once round.
  const int bound = int(FEntries.size());
  auto follow = [&](TArrangementGroup* e, bool left) {
    int steps = 0;
    while (e && e->RowNum > a) {
      if (++steps > bound) {
        if (Traced())
          Trace(QString::asprintf("FixAlignAcrossSpan: bound reached following the alignments of Pos %d", g->Pos));
        return static_cast<TArrangementGroup*>(nullptr);
      }
      e = left ? e->LeftAlign : e->RightAlign;
    }
    return e;
  };
  if (!g->LeftAlign) {
    if (g->Pos == FirstIndex(g->RowNum) && firstA >= 0) {
      for (int i = firstA; i <= lastA; ++i) {
        TArrangementGroup* e = Entry(i);
        if (a + e->RowSpan - 1 < g->RowNum) {
          if (i != firstA) g->LeftAlign = e;
          break;
        }
      }
    }
  } else if (TArrangementGroup* e = follow(g->LeftAlign, true)) {
    TArrangementGroup* prev = PrevInRow(e);
    if (prev && prev->RowSpan > 1) g->LeftAlign = e;
  }
  if (!g->RightAlign) {
    if (g->Pos == LastIndex(g->RowNum) && firstA >= 0) {
      int lastPlaced = -1;
      for (int i = lastA; i >= firstA; --i)
        if (Entry(i)->IsPlaced()) {
          lastPlaced = i;
          break;
        }
      for (int i = lastPlaced; i >= firstA && i >= 0; --i) {
        TArrangementGroup* e = Entry(i);
        if (e->IsOverlay && a + e->RowSpan - 1 < g->RowNum) {
          if (i != lastPlaced) g->RightAlign = e;
          break;
        }
      }
    }
  } else if (TArrangementGroup* e = follow(g->RightAlign, false)) {
    TArrangementGroup* next = NextPlaced(e);
    if (next && next->RowSpan > 1) g->RightAlign = e;
  }
}

bool TArrangement::CanAlign(TArrangementGroup* g, TArrangementGroup* t, bool leftSide) {
  const int first = FirstIndex(g->RowNum), last = LastIndex(g->RowNum);
  for (int i = first; i >= 0 && i <= last; ++i) {
    TArrangementGroup* h = Entry(i);
    if (h == g || !h->IsPlaced()) continue;
    if ((leftSide ? h->LeftAlign : h->RightAlign) == t) return false;
    const bool above = (h->LeftAlign && h->LeftAlign->Pos > t->Pos) || (h->RightAlign && h->RightAlign->Pos > t->Pos);
    const bool below = (h->LeftAlign && h->LeftAlign->Pos < t->Pos) || (h->RightAlign && h->RightAlign->Pos < t->Pos);
    if (h->Pos < g->Pos && above) return false;
    if (h->Pos > g->Pos && below) return false;
  }
  return true;
}

// ---- Cell sizing

void TArrangement::SetControlWidths(int groupType, int factType, ISizedItem& item, int length) {
  FLayout.LoadCharWidths();
  if (groupType >= lgtHierarchyTree && groupType <= lgtAssocTree) {
    item.SetWidthMin(0), item.SetWidthMax(0), item.SetWidthRef(0), item.SetHeight(0);
    return;
  }
  switch (factType) {
    case ftBoolean: case ftInteger: case ftText: case ftDecimal: case ftPercent: case ftCurrency: case ftDateTime:
    case ftDuration: case ftReference:
      item.SetWidthMin(5), item.SetWidthMax(FLayout.W2 * length), item.SetWidthRef(FLayout.WMean * length);
      break;
    case ftMemo:
      item.SetWidthMin(5), item.SetWidthMax(groupType == lgtGrid ? FLayout.W2 * length : 1000000);
      item.SetWidthRef(FLayout.WMean * length);
      break;
    case ftImage:
      item.SetWidthMin(length), item.SetWidthMax(length), item.SetWidthRef(length), item.SetFixedWidth(true);
      break;
    default:  // none, keyword, expression, reference subset: as their maker set them
      break;
  }
}

}  // namespace layout
