// The design interactions of the resize panel: presses on the preview select
// groups and cells and attach the resize handle; the handle's moves, resizes
// and keys become group and cell reorders, cell sizes, new rows and
// deletions; drags from the owner's lists are accepted by the rules of the
// drag payload. Every interaction ends in one of the panel's events; the
// owner decides and writes.
#include <QListWidget>
#include <algorithm>

#include "platform/vcl/StdCtrls.h"
#include "src/comp/RObjGrid.h"
#include "src/layout/ResizePanel.h"
#include "src/shared/global/QvgTrace.h"

namespace {

TraceContext Ctx() { return TraceContext{nullptr, nullptr, tcVisualComponents}; }

int IndexIn(const std::vector<TResizeGroup*>& list, const TResizeGroup* g) {
  const auto it = std::find(list.begin(), list.end(), g);
  return it == list.end() ? -1 : int(it - list.begin());
}

// Where a point falls among bounds in display order, when it hits none of
// them: first place above the first one's top, else the first one below the
// point or level with it and reaching right of it, else after the last.
int PlaceAmong(const std::vector<QRect>& bounds, const QPoint& p) {
  if (bounds.empty() || p.y() < bounds.front().top()) return 0;
  for (int i = 0; i < int(bounds.size()); ++i) {
    const QRect& r = bounds[i];
    if (r.top() > p.y() || (p.y() <= r.bottom() && r.left() + r.width() > p.x())) return i;
  }
  return int(bounds.size());
}

// The deepest visible widget under p (in parent's coordinates), handles left out.
QWidget* DeepestAt(QWidget* parent, const QPoint& p) {
  const QObjectList& children = parent->children();
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    auto* w = qobject_cast<QWidget*>(*it);
    if (!w || w->isWindow() || !w->isVisible() || dynamic_cast<TRResizeHandle*>(w) || !w->geometry().contains(p))
      continue;
    QWidget* inner = DeepestAt(w, p - w->pos());
    return inner ? inner : w;
  }
  return nullptr;
}

}  // namespace

void TResizePanel::DetachHandle() {
  if (FHandle) FHandle->Detach();
}

void TResizePanel::AttachHandle(QWidget* control) {
  if (FHandle && DesignMode()) FHandle->Attach(control);
}

TResizeGroup* TResizePanel::GroupOf(const QObject* control) const {
  for (TResizeGroup* g : FCurLayoutList)
    if (g == control || (dynamic_cast<TGridGroup*>(g) && g->Control() == control)) return g;
  return nullptr;
}

// ---- Moving groups

int TResizePanel::MoveInList(int nFrom, int nTo, bool bAfter) {
  TraceScope ts("MoveInList", Ctx());
  std::vector<TResizeGroup*>& list = FCurLayoutList;
  const int count = int(list.size());
  if (nFrom == nTo) return 0;
  nTo = std::max(nTo, 0);
  if (nFrom < 0 || nFrom >= count || nTo >= count) return 0;
  auto overlayOf = [this](TResizeGroup* g) -> TOverlayGroup* {
    return g->OverlayChild ? OwnerOverlay(g) : dynamic_cast<TOverlayGroup*>(g);
  };
  auto childCount = [&](TResizeGroup* overlay) {
    const TResizeGroup* last = LastOverlayChild(overlay);
    return last ? IndexIn(list, last) - IndexIn(list, overlay) : 0;
  };
  TOverlayGroup* S = overlayOf(list[nFrom]);
  TOverlayGroup* T = overlayOf(list[nTo]);
  const bool down = nFrom < nTo;
  const int plain = !bAfter && nTo <= nFrom ? nTo : nTo + 1;
  auto computed = [&] {
    if (!T) return plain;
    if (!down && !bAfter) return IndexIn(list, T);  // before the overlay
    const TResizeGroup* last = LastOverlayChild(T);
    return IndexIn(list, last ? last : T) + 1;  // after its last child
  };
  int start = nFrom, n = 1, at = 0;
  if (!S) {
    at = computed();
  } else if (!T) {
    start = IndexIn(list, S), n = childCount(S) + 1, at = plain;
  } else if (S == T) {
    if (list[nFrom] == S) return 0;  // an overlay does not go among its own children
    at = nTo + 1;
  } else {
    start = IndexIn(list, S), n = childCount(S) + 1, at = computed();
  }
  std::vector<TResizeGroup*> taken;
  for (int k = 0; k < n && start < int(list.size()); ++k) {
    taken.push_back(list[start]);
    list.erase(list.begin() + start);
    if (down) --at;
  }
  at = std::clamp(at, 0, int(list.size()));
  list.insert(list.begin() + at, taken.begin(), taken.end());
  for (int i = 0; i < int(list.size()); ++i) list[i]->Position = i + 1;
  // A child moved within its overlay shows its page.
  if (S && S == T) SetOverlayPage(T, nTo + 1 - IndexIn(list, T) - (down ? 1 : 0));
  return int(taken.size());
}

bool TResizePanel::MoveGroup(int nFrom, int nTo, bool bAfter) {
  TraceScope ts("MoveGroup", Ctx());
  std::vector<TResizeGroup*>& list = FCurLayoutList;
  const int count = int(list.size());
  if (nFrom < 0 || nFrom >= count) return false;
  nTo = std::clamp(nTo, 0, count - 1);
  // Where the moved group lands: after the target, moving up, is one place further.
  const int at = bAfter && nTo < nFrom ? nTo + 1 : nTo;
  bool allow = true;
  if (BeforeGroupMove) BeforeGroupMove(nFrom, at, allow);
  if (!allow) return false;

  // The row starts: the group after a moved row start takes its flag; a group
  // put before a row start takes that row's flag.
  TResizeGroup* moved = list[nFrom];
  TResizeGroup* target = list[nTo];
  // Only a group put before a row start takes that row; after it, the row stays the target's.
  const bool movedRow = moved->NewRow, targetRow = target->NewRow && nTo < nFrom && !bAfter;
  if (movedRow) {
    moved->NewRow = false;
    for (int i = nFrom + 1; i < count; ++i)
      if (!list[i]->OverlayChild) {
        list[i]->NewRow = true;
        break;
      }
  }
  if (targetRow) {
    target->NewRow = false;
    moved->NewRow = true;
  }
  const int n = MoveInList(nFrom, nTo, bAfter);
  allow = true;
  if (OnGroupReorder) OnGroupReorder(nFrom, at, allow);

  auto newRow = [this](int i) {
    if (OnNewRow) OnNewRow(i, -1);
  };
  auto firstNoChild = [&](int from, int to) {
    for (int i = std::max(from, 0); i <= to && i < int(list.size()); ++i)
      if (!list[i]->OverlayChild) return i;
    return -1;
  };
  if (nFrom < nTo && movedRow) {
    newRow(nFrom);
    if (const int i = firstNoChild(nTo - n + 1, int(list.size()) - 1); i >= 0) newRow(i);
  }
  if (nFrom > nTo) {
    if (movedRow) {
      if (nFrom + n < int(list.size())) newRow(nFrom + n);
      if (!targetRow) newRow(at);
    }
    if (targetRow) {
      if (const int i = firstNoChild(nTo + 1, nFrom + n - 1); i >= 0) newRow(i);
      if (!movedRow) newRow(nTo);
    }
  }
  allow = true;
  if (AfterGroupMove) AfterGroupMove(nFrom, at, allow);
  DisplayLayout(FCurrentLayout);
  return true;
}

// ---- Presses, captions and focus

void TResizePanel::SelectGroupAt(TResizeGroup* group) {
  QPointer<TResizeGroup> g = group;
  if (OnSelectGroup) OnSelectGroup(group->GroupID, 0);
  if (g) AttachHandle(g);
}

void TResizePanel::TreeMouseDown(TTreeGroup* group, bool fromTree, int x, int y) {
  TTreeView* tree = group->TreeView();
  if (fromTree) {
    // The press selects the item under it, as the tree itself does.
    if (auto* item = static_cast<TTreeNode*>(tree->itemAt(x, y))) tree->SetSelected(item);
    // A tree not yet under the handle is first selected as a whole.
    TTreeNode* top = tree->TopItem();
    if (FHandle && FHandle->Control() != group && tree->Selected() && top && tree->Selected() != top)
      tree->SetSelected(top);
  }
  const TTreeNode* selected = tree->Selected();
  const int node = selected && selected->Parent() ? int(selected->Data()) : 0;
  const int id = group->GroupID;
  QPointer<TTreeGroup> g = group;
  if (OnSelectGroup) OnSelectGroup(id, node);
  if (g) AttachHandle(g);
  if (node > 0 && OnSelectFact) OnSelectFact(id, node);
}

void TResizePanel::GroupMouseDown(QObject* sender, Qt::MouseButton, int x, int y) {
  TraceScope ts("GroupMouseDown", Ctx());
  auto* widget = qobject_cast<QWidget*>(sender);
  if (!widget) return;
  if (auto* tree = dynamic_cast<TTreeGroup*>(sender)) return TreeMouseDown(tree, false, x, y);
  for (TResizeGroup* g : FCurLayoutList) {
    if (auto* tree = dynamic_cast<TTreeGroup*>(g)) {
      QWidget* view = tree->TreeView()->viewport();
      if (sender == tree->TreeView() || sender == view) {
        const QPoint at = view->mapFrom(widget, QPoint(x, y));
        return TreeMouseDown(tree, true, at.x(), at.y());
      }
    }
    if (auto* grid = dynamic_cast<TGridGroup*>(g); grid && (sender == grid->ObjGrid() || sender == grid->ObjGrid()->viewport()))
      return SelectGroupAt(grid);
    if (auto* overlay = dynamic_cast<TOverlayGroup*>(g); overlay && sender == overlay->PageControl()) {
      TPageControl* pages = overlay->PageControl();
      auto* page = pages->PageCount() > 0 ? dynamic_cast<TGroupTabSheet*>(pages->ActivePage()) : nullptr;
      if (page && page->Group && OnSelectGroup) OnSelectGroup(page->Group->GroupID, 0);
      return;
    }
  }
  if (auto* group = dynamic_cast<TResizeGroup*>(sender)) return SelectGroupAt(group);
  if (auto* page = dynamic_cast<TGroupTabSheet*>(sender)) {
    if (page->Group) SelectGroupAt(page->Group);
    return;
  }
  if (dynamic_cast<TLabel*>(sender)) {
    TRControl* found = FindCell(sender);
    if (TResizeGroup* group = found ? (found->Group ? found->Group : dynamic_cast<TResizeGroup*>(found)) : nullptr)
      SelectGroupAt(group);
    return;
  }
  if (auto* cell = dynamic_cast<TRControl*>(sender)) {
    if (cell->Group && OnSelectFact) OnSelectFact(cell->Group->GroupID, cell->FactKey);
    return;
  }
  TRControl* caption = nullptr;
  if (IsLabel(sender, caption)) return DetachHandle();
  TRControl* cell = FindCell(sender);
  // A group's own inner control (a Tab group's tabs) stands for the group.
  if (auto* group = dynamic_cast<TResizeGroup*>(cell); group && !cell->Group) return SelectGroupAt(group);
  AttachHandle(widget);
  if (cell && cell->Group && OnSelectFact) OnSelectFact(cell->Group->GroupID, cell->FactKey);
}

void TResizePanel::GroupCaptionChange(QObject* sender) {
  if (Building || !OnCaptionChange) return;
  TRControl* cell = nullptr;
  if (!IsLabel(sender, cell) || !cell) return;
  if (cell->Group)
    OnCaptionChange(cell->Group->GroupID, cell->FactKey, cell->GetCaption());
  else if (auto* group = dynamic_cast<TResizeGroup*>(cell))
    OnCaptionChange(group->GroupID, 0, cell->GetCaption());
}

void TResizePanel::GroupEnter(QObject* sender) {
  auto* widget = qobject_cast<QWidget*>(sender);
  if (!widget) return;
  AttachHandle(widget);
  TRControl* cell = FindCell(sender);
  if (cell && cell->Group && OnSelectFact) OnSelectFact(cell->Group->GroupID, cell->FactKey);
}

// Entering a grid column selects nothing: the grids of the groups the
// factory makes edit their group's own facts.
void TResizePanel::GroupColEnter(QObject*) {}

// ---- The handle's reports

void TResizePanel::HandleControlMove(QObject* sender, const QPoint& pos) {
  TraceScope ts("ControlMove", Ctx());
  auto* control = qobject_cast<QWidget*>(sender);
  if (!control) return;
  if (TResizeGroup* group = GroupOf(control)) {
    const QPoint p = mapFromGlobal(pos);
    if (!rect().contains(p) || !OnGroupReorder) return;
    const QPoint c = FCanvas->mapFrom(this, p);
    const int from = IndexIn(FCurLayoutList, group);
    int to;
    if (TResizeGroup* under = GroupAtPoint(c)) {
      to = IndexIn(FCurLayoutList, under);
    } else {
      std::vector<QRect> bounds;
      for (TResizeGroup* g : FCurLayoutList) bounds.emplace_back(g->mapTo(FCanvas, QPoint(0, 0)), g->size());
      to = PlaceAmong(bounds, c);
    }
    to = std::min(to, int(FCurLayoutList.size()) - 1);
    if (to != from) MoveGroup(from, to, false);
    return;
  }
  TRControl* cell = FindCell(control);
  if (cell && cell->Group && OnFactReorder) MoveCell(cell, pos);
}

int TResizePanel::CellIndexAt(const TResizeGroup* group, const QPoint& point) const {
  auto* g = const_cast<TResizeGroup*>(group);
  for (QWidget* w = DeepestAt(g, point); w && w != g; w = w->parentWidget()) {
    // A part of a cell (its control or caption), or the cell itself.
    const TRControl* under = g->FindTRControl(w);
    if (!under) under = dynamic_cast<const TRControl*>(w);
    if (const int i = under ? g->CellIndex(under) : -1; i >= 0) return i;
  }
  return -1;
}

void TResizePanel::MoveCell(TRControl* cell, const QPoint& pos) {
  TResizeGroup* group = cell->Group;
  const QPoint p = group->mapFromGlobal(pos);
  if (!group->rect().contains(p)) return;
  const int from = group->CellIndex(cell);
  int to = CellIndexAt(group, p);
  if (to < 0) {
    std::vector<QRect> bounds;
    for (const auto& c : group->Cells())
      bounds.push_back(c->Control() ? QRect(c->Control()->mapTo(group, QPoint(0, 0)), c->Control()->size()) : QRect());
    to = PlaceAmong(bounds, p);
  }
  // On its own place or just after it, a cell stays.
  if (to == from || to == from + 1) return;
  if (from < to) --to;
  QPointer<TRControl> moved = cell;
  QPointer<TResizeGroup> owner = group;
  group->MoveItem(from, to);
  bool allow = true;
  OnFactReorder(cell, from, to, allow);
  if (allow)
    DisplayLayout(FCurrentLayout);
  else if (owner && moved && owner->CellIndex(moved) == to)
    owner->MoveItem(to, from);  // refused: the cells stay as they were
  if (moved && moved->Control()) AttachHandle(moved->Control());
}

void TResizePanel::HandleControlResize(QObject* sender, int nHeight, int nWidth) {
  TraceScope ts("ControlResize", Ctx());
  auto* control = qobject_cast<QWidget*>(sender);
  if (!control || !OnFactResize || GroupOf(control)) return;
  TRControl* cell = FindCell(control);
  if (!cell || !cell->Group) return;
  const bool image = layout::IsImageControl(control);
  const int height = image || layout::IsMemoControl(control) ? nHeight : 0;
  int width = nWidth;
  if (!image) {
    // In average characters, as the cell's Length counts.
    layout::TArrangementLayout& settings = FArrangement.GetLayout();
    settings.LoadCharWidths();
    const int both = settings.W1 + settings.W2;
    width = both > 0 ? nWidth * 2 / both : nWidth;
  }
  QPointer<TRControl> sized = cell;
  const int oldHeight = cell->height(), oldLength = cell->Length;
  cell->SetHeight(height);
  cell->Length = width;
  bool allow = true;
  OnFactResize(cell->Group->GroupID, cell->FactKey, height, width, allow);
  if (!sized) return;
  if (allow) {
    DisplayLayout(FCurrentLayout);
  } else {
    sized->SetHeight(oldHeight);  // refused: the cell keeps its size
    sized->Length = oldLength;
  }
  if (sized->Control()) AttachHandle(sized->Control());
}

void TResizePanel::HandleKeyDown(QObject* sender, int& key, Qt::KeyboardModifiers) {
  TraceScope ts("KeyDown", Ctx());
  QPointer<QWidget> control = qobject_cast<QWidget*>(sender);
  if (!control) return;
  const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
  const bool del = key == Qt::Key_Delete;
  if (!enter && !del && key != Qt::Key_Backspace) return;
  bool deleted = false;
  if (TResizeGroup* group = GroupOf(control)) {
    if (del) {
      // On an overlay, the group its page shows.
      TResizeGroup* target = group;
      if (auto* overlay = dynamic_cast<TOverlayGroup*>(group); overlay && overlay->PageControl()->PageCount() > 0)
        if (auto* page = dynamic_cast<TGroupTabSheet*>(overlay->PageControl()->ActivePage()); page && page->Group)
          target = page->Group;
      const int id = target->GroupID;
      bool allow = true;
      if (OnDelete) OnDelete(id, 0, allow);
      if (allow) RemoveGroup(id), deleted = true;
    } else {
      group->NewRow = enter;
      if (OnNewRow) OnNewRow(IndexIn(FCurLayoutList, group), -1);
      DisplayLayout(FCurrentLayout);
    }
  } else if (TRControl* cell = FindCell(control); cell && cell->Group) {
    TResizeGroup* group = cell->Group;
    if (del) {
      const int id = group->GroupID, fact = cell->FactKey;
      bool allow = true;
      if (OnDelete) OnDelete(id, fact, allow);
      if (allow) RemoveControl(id, fact, 0), deleted = true;
    } else {
      cell->NewRow = enter;
      if (OnNewRow) OnNewRow(IndexIn(FCurLayoutList, group), group->CellIndex(cell));
      DisplayLayout(FCurrentLayout);
    }
  }
  if (!deleted && control) AttachHandle(control);
}

// ---- Dragging

bool TResizePanel::AcceptsDrop(const QObject* source, const TResizeGroup* group) const {
  const auto* payload = dynamic_cast<const TRResizeDragControl*>(source);
  if (!payload || !qobject_cast<const QListWidget*>(payload->DragSource.data())) return false;
  if (!group) return payload->DragGroupID != 0 && payload->DragFactKey == 0;  // a whole group
  return payload->DragGroupID == group->GroupID && payload->DragFactKey != 0;  // a fact of this group
}

void TResizePanel::HookDrag(QWidget* control, TResizeGroup* group) {
  auto* c = dynamic_cast<TControl*>(control);
  if (!c) return;
  // The panel and its canvas take whole groups; a group (its grid, its tree)
  // the facts of its own; a cell's control those of the cell's group.
  const bool panel = control == this || control == FCanvas;
  QPointer<TResizeGroup> fixed = group;
  auto groupOf = [this, panel, fixed](QObject* sender) -> TResizeGroup* {
    if (panel) return nullptr;
    if (fixed && (sender == fixed.data() || sender == fixed->Control())) return fixed.data();
    const TRControl* cell = FindCell(sender);
    return cell ? cell->Group : nullptr;
  };
  c->OnDragOver = [this, panel, groupOf](QObject* sender, QObject* source, int, int, TDragState, bool& accept) {
    TResizeGroup* g = groupOf(sender);
    accept = (panel || g) && AcceptsDrop(source, g);
  };
  c->OnDragDrop = [this, panel, groupOf](QObject* sender, QObject* source, int, int) {
    TResizeGroup* g = groupOf(sender);
    if (!(panel || g) || !AcceptsDrop(source, g)) return;
    FDragControl->DropTarget = panel ? static_cast<QObject*>(this) : g;
  };
}

void TResizePanel::StartDragOf(QObject* control) {
  TRControl* c = FindCell(control);
  if (!c) return;
  if (c->Group) {
    FDragControl->DragGroupID = c->Group->GroupID;
    FDragControl->DragFactKey = c->FactKey;
  } else if (auto* group = dynamic_cast<TResizeGroup*>(c)) {
    FDragControl->DragGroupID = group->GroupID;  // the fact key stays as it was
  } else {
    return;
  }
  FDragControl->DragSource = c;
  FDragControl->DropTarget = nullptr;
  FDragControl->BeginDrag(true);
}
