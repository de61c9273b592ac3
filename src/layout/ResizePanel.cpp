#include "src/layout/ResizePanel.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QStyle>
#include <algorithm>

#include "platform/rtl/RtlErrors.h"
#include "platform/vcl/Dialogs.h"
#include "src/data/RDataMan.h"
#include "src/shared/global/QvgException.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/shared/global/QvgResStrings.h"
#include "src/shared/global/QvgTrace.h"

namespace {

constexpr int MsgGroupNotInLayout = 40696;
constexpr int ClassLayoutGroup = 157;

// The update lock and the displaying flag are shared by every panel.
int gLockCount = 0;
bool gDisplaying = false;

TraceContext Ctx() { return TraceContext{nullptr, nullptr, tcVisualComponents}; }

void TraceFree(const QString& line) {
  if (QvgTrace()->IsTraced(Ctx())) QvgTrace()->WriteMsg(line, Ctx());
}

bool Overlap(const QWidget* a, const QWidget* b) {
  return a->x() <= b->x() + b->width() && b->x() <= a->x() + a->width();
}

}  // namespace

// ---- TGroupTabSheet

void TGroupTabSheet::mousePressEvent(QMouseEvent* event) {
  for (QWidget* w = parentWidget(); w; w = w->parentWidget())
    if (auto* panel = dynamic_cast<TResizePanel*>(w)) {
      panel->GroupMouseDown(this, event->button(), int(event->position().x()), int(event->position().y()));
      break;
    }
  TTabSheet::mousePressEvent(event);
}

// ---- TResizePanel

TRResizeDragControl::TRResizeDragControl(QObject* owner) : TWinControl(owner) {
  setGeometry(0, 0, 0, 0);
  hide();
}

TResizePanel::TResizePanel(QObject* owner)
    : TPanel(owner), FCanvas(new TCanvasPanel(this)), FVertBar(new QScrollBar(Qt::Vertical, this)),
      FHorzBar(new QScrollBar(Qt::Horizontal, this)), FHandle(new TRResizeHandle(this)),
      FDragControl(new TRResizeDragControl(this)) {
  FCanvas->setObjectName(QStringLiteral("Panel"));
  // Design interactions: the handle reports to the panel; moves and sizes are not snapped.
  FHandle->SetGridX(8);
  FHandle->SetGridY(8);
  FHandle->AllowDragOut = true;
  FHandle->DragOutParent = this;
  FHandle->OnKeyDown = [this](QObject* s, int& key, Qt::KeyboardModifiers shift) { HandleKeyDown(s, key, shift); };
  FHandle->OnControlMove = [this](QObject* s, const QPoint& pos) { HandleControlMove(s, pos); };
  FHandle->OnControlResize = [this](QObject* s, int h, int w) { HandleControlResize(s, h, w); };
  FHandle->StartDragOut = [this](QObject* control) { StartDragOf(control); };
  FHandle->Detach();
  HookDrag(this, nullptr);
  HookDrag(FCanvas, nullptr);
  FVertBar->hide();
  FHorzBar->hide();
  QObject::connect(FVertBar, &QScrollBar::valueChanged, FCanvas, [this](int position) { FCanvas->move(0, -position); });
  QObject::connect(FHorzBar, &QScrollBar::valueChanged, FCanvas,
                   [this](int position) { FCanvas->move(-position, FCanvas->y()); });
  layout::TArrangementLayout& settings = FArrangement.GetLayout();
  settings.ScrollBarWidth = ScrollBarWidth();
  settings.RowGap = settings.ColumnGap = 5;
  // w1 and w2 as the main window measured them; without one, on the canvas.
  settings.CharWidthSource = [this](int& w1, int& w2) {
    w1 = MeasuredTextWidth > 0 ? MeasuredTextWidth : SampleTextWidth(FCanvas->font());
    w2 = MeasuredTextWidth2 > 0 ? MeasuredTextWidth2 : SampleTextWidth2(FCanvas->font());
  };
}

TResizePanel::~TResizePanel() {
  // The handle may stand on a group: it goes first.
  delete FHandle.data();
  // An overlay takes the children on its pages with it.
  std::vector<QPointer<TResizeGroup>> groups(FCurLayoutList.begin(), FCurLayoutList.end());
  FCurLayoutList.clear();
  for (const QPointer<TResizeGroup>& g : groups) delete g.data();
  for (const QPointer<TResizeGroup>& g : FRetired) delete g.data();
}

int TResizePanel::ScrollBarWidth() const { return style()->pixelMetric(QStyle::PM_ScrollBarExtent); }

int TResizePanel::UpdateLockCount() { return gLockCount; }
bool TResizePanel::Displaying() { return gDisplaying; }

void TResizePanel::LockUpdates() {
  if (gLockCount < 0) throw EAssertionFailed(QStringLiteral("Lock counter negative"), QStringLiteral("resizepanel"));
  if (gLockCount++ == 0) FCanvas->setUpdatesEnabled(false);
}

void TResizePanel::UnlockUpdates() {
  if (gLockCount <= 0) throw EAssertionFailed(QStringLiteral("Lock counter negative"), QStringLiteral("resizepanel"));
  if (--gLockCount == 0) FCanvas->setUpdatesEnabled(true);
}

void TResizePanel::DisplayLayout(int nNewLayout) {
  TraceScope ts("DisplayLayout", Ctx());
  TraceFree(QString::asprintf("nNewLayout: %d", nNewLayout));
  const int sb = ScrollBarWidth();
  if (width() - sb != FCanvas->width() + 10) FCanvas->resize(width() - sb - 10, FCanvas->height());
  FCurrentLayout = nNewLayout;
  gDisplaying = true;
  LockUpdates();
  struct Restore {
    TResizePanel* P;
    ~Restore() {
      P->UnlockUpdates();
      gDisplaying = false;
      P->update();
    }
  } restore{this};
  Arrange();
}

void TResizePanel::Arrange() {
  TraceScope ts("Arrange", Ctx());
  PreArrangement();
  FArrangement.Arrange();
  PostArrangement();
  if (FixGroupOverlaps()) {
    PreArrangement();
    FArrangement.Arrange();
    PostArrangement();
  }
}

void TResizePanel::PreArrangement() {
  TraceScope ts("PreArrangement", Ctx());
  layout::TArrangementLayout& settings = FArrangement.GetLayout();
  settings.RowGap = settings.ColumnGap = 5;
  FArrangement.Clear();
  layout::TArrangementGroup* overlay = nullptr;
  for (int i = 0; i < int(FCurLayoutList.size()); ++i) {
    TResizeGroup* g = FCurLayoutList[i];
    if (!g->OverlayChild) g->CalculateSizeExtent();
    auto e = std::make_unique<layout::TArrangementGroup>();
    e->Pos = i;
    e->WidthMin = g->WidthMin, e->WidthMax = g->WidthMax, e->WidthRef = g->WidthRef, e->Height = g->height();
    e->NewRow = g->NewRow, e->RowSpan = g->RowSpan;
    auto alignOf = [&](int key) -> layout::TArrangementGroup* {
      if (key <= 0) return nullptr;
      TResizeGroup* found = FindGroupByKey(key);
      return found && found->Position - 1 < i ? FArrangement.GetGroup(found->Position - 1) : nullptr;
    };
    e->LeftAlign = alignOf(g->LeftAlignKey);
    e->RightAlign = alignOf(g->RightAlignKey);
    if (dynamic_cast<TOverlayGroup*>(g)) {
      e->IsOverlay = true;
      e->OverlayParent = e.get();
      overlay = e.get();
    } else if (g->OverlayChild) {
      e->OverlayParent = overlay;
      e->NewRow = false;
    } else {
      overlay = nullptr;
    }
    TraceFree(QString::asprintf("PreArrangement: WidthMin %d, WidthMax %d, Height %d : %s", g->WidthMin, g->WidthMax,
                                g->height(), qPrintable(g->GetCaption())));
    FArrangement.AddGroup(std::move(e));
  }
  settings.AvailableHeight = height();
  settings.AvailableWidth = width();
}

void TResizePanel::PostArrangement() {
  TraceScope ts("PostArrangement", Ctx());
  const int remembered = FVertBar->value();
  TOverlayGroup* overlay = nullptr;
  int overlayPage = -1;
  for (TResizeGroup* g : FCurLayoutList) {
    const layout::TArrangementGroup* e = FArrangement.GetGroup(g->Position - 1);
    if (!e) {
      MessageDlg(QString::asprintf("TResizePanel.PostArrangement : Group not found %d", g->Position - 1), mtError,
                 {mbOK}, 0);
      continue;
    }
    if (auto* o = dynamic_cast<TOverlayGroup*>(g)) {
      overlayPage = GetOverlayPage(o);
      ResetOverlayPages(o);
      overlay = o;
    }
    g->setGeometry(e->Left, e->Top, e->Right - e->Left, e->Height);
    const bool child = g->OverlayChild && overlay;
    if (QWidget* caption = g->Label()) {
      // An overlay child's caption is its page's tab.
      if (!g->GetCaption().isEmpty() && g->GroupType != layout::lgtTab && !child) {
        caption->setParent(FCanvas);
        caption->setGeometry(g->x(), g->y() - g->FontHeight, g->width(), std::max(g->FontHeight, 1));
        caption->show();
        caption->raise();
      } else {
        caption->hide();
      }
    }
    g->LayoutCells(g->width(), g->height());
    if (child) {
      AddOverlayPage(overlay, g);
      const int pages = overlay->PageControl()->PageCount();
      if (overlayPage < pages) {
        if (overlayPage < 0) {
          if (pages > 1) SetOverlayPage(overlay, 1);
        } else {
          SetOverlayPage(overlay, overlayPage);
        }
      }
    } else {
      if (g->parentWidget() != FCanvas) g->setParent(FCanvas);
      g->show();
    }
  }

  const layout::TArrangementLayout& settings = FArrangement.GetLayout();
  const bool needed = settings.AvailableHeight < settings.TotalHeight;
  FArrangement.GetLayout().NeedScroll = needed;
  const int canvasHeight = settings.TotalHeight + 10 * settings.RowGap;
  const int viewHeight = parentWidget() ? parentWidget()->height() : height();
  const int maximum = std::max(canvasHeight - viewHeight, 0);
  FVertBar->setRange(0, maximum);
  FVertBar->setSingleStep(25);
  FVertBar->setPageStep(150);
  FVertBar->setValue(std::min(remembered, maximum));
  FVertBar->setVisible(needed);
  FHorzBar->hide();
  const int sb = ScrollBarWidth();
  FVertBar->setGeometry(width() - sb, 0, sb, height());
  FVertBar->raise();
  FCanvas->setGeometry(0, -FVertBar->value(), needed ? width() - sb : width(), canvasHeight);
}

void TResizePanel::resizeEvent(QResizeEvent* event) {
  if (Building) return;
  TPanel::resizeEvent(event);
  if (gDisplaying) return;
  FCanvas->resize(width(), FCanvas->height());
  LockUpdates();
  struct Unlock {
    TResizePanel* P;
    ~Unlock() { P->UnlockUpdates(); }
  } unlock{this};
  Arrange();
}

void TResizePanel::mousePressEvent(QMouseEvent* event) {
  // A press a group let pass on up to the panel is the group's, not the panel's.
  QWidget* under = childAt(event->position().toPoint());
  if (!under || under == FCanvas) DetachHandle();
  TPanel::mousePressEvent(event);
}

// ---- Finding groups and cells

TResizeGroup* TResizePanel::FindGroup(int nTemplateKey) const {
  TraceScope ts("FindGroup", Ctx());
  for (TResizeGroup* g : FCurLayoutList)
    if (g->GroupID == nTemplateKey) return g;
  return nullptr;
}

TResizeGroup* TResizePanel::FindGroupByKey(int layoutGroupKey) const {
  for (TResizeGroup* g : FCurLayoutList)
    if (g->LayoutGroupKey == layoutGroupKey) return g;
  return nullptr;
}

TRControl* TResizePanel::FindControl(int nGrpID, int nFactKey, int nIndex) const {
  TraceScope ts("FindControl", Ctx());
  TResizeGroup* g = FindGroup(nGrpID);
  if (!g) return nullptr;
  for (const auto& c : g->Cells()) {
    if (nIndex <= 0 && c->FactKey == nFactKey) return c.get();
    if (nIndex > 0 && c->Control() && vcl::TagOf(c->Control()) == nFactKey && c->ParentNodeKey == nIndex)
      return c.get();
  }
  return nullptr;
}

void TResizePanel::AddControl(int nGrpId, std::unique_ptr<TRControl> rControl, int nIndex) {
  TraceScope ts("AddControl", Ctx());
  TResizeGroup* g = FindGroup(nGrpId);
  if (!g)
    throw EQvgException(LoadResourceString(MsgGroupNotInLayout, false, false).replace(QLatin1String("%d"),
                                                                                     QString::number(nGrpId)),
                        MsgGroupNotInLayout);
  TRControl* cell = rControl.get();
  g->Add(std::move(rControl), nIndex);
  cell->SetDesignMode(true);
  HookDrag(cell->Control(), g);
}

void TResizePanel::RemoveControl(int nGrpId, int nFactKey, int nIndex) {
  TraceScope ts("RemoveControl", Ctx());
  TResizeGroup* g = FindGroup(nGrpId);
  if (TRControl* cell = g ? FindControl(nGrpId, nFactKey, nIndex) : nullptr) g->Remove(cell);
  DetachHandle();
  DisplayLayout(FCurrentLayout);
}

void TResizePanel::RenameControl(const TRControl* rSource, int nGrpId, int nFactKey, int nIndex) {
  TraceScope ts("RenameControl", Ctx());
  TResizeGroup* g = FindGroup(nGrpId);
  if (TRControl* cell = g ? FindControl(nGrpId, nFactKey, nIndex) : nullptr) g->Rename(cell, rSource->GetCaption());
  DetachHandle();
  DisplayLayout(FCurrentLayout);
}

void TResizePanel::RemoveGroup(int nGrpId) {
  TraceScope ts("RemoveGroup", Ctx());
  TResizeGroup* g = FindGroup(nGrpId);
  if (!g) return;
  DetachHandle();
  TOverlayGroup* overlay = g->OverlayChild ? OwnerOverlay(g) : nullptr;
  std::erase(FCurLayoutList, g);
  if (overlay) RemoveOverlayChild(overlay, g);
  // The children on an overlay's pages stay in the list: back to the canvas.
  if (auto* o = dynamic_cast<TOverlayGroup*>(g)) ClearOverlayPages(o, true);
  RetireGroup(g);
  DetachHandle();
}

// A group is often removed from inside one of its own widgets' signals or
// events: a caption typed into its cell and refused makes the group again
// while the cell's edit is still sending textChanged. Freeing it then would
// leave that edit running on freed memory, so it is hidden now and freed once
// control is back in the event loop (or with the panel, whichever comes first).
void TResizePanel::RetireGroup(TResizeGroup* group) {
  std::erase_if(FRetired, [](const QPointer<TResizeGroup>& g) { return g.isNull(); });
  group->hide();
  if (group->Label()) group->Label()->hide();
  FRetired.emplace_back(group);
  group->deleteLater();
}

void TResizePanel::PlaceGroupAt(TResizeGroup* group, int index) {
  const auto at = std::find(FCurLayoutList.begin(), FCurLayoutList.end(), group);
  if (at == FCurLayoutList.end()) return;
  FCurLayoutList.erase(at);
  index = std::clamp(index, 0, int(FCurLayoutList.size()));
  FCurLayoutList.insert(FCurLayoutList.begin() + index, group);
}

void TResizePanel::Select(int nGrpId, int nFactKey) {
  TraceScope ts("Select", Ctx());
  try {
    DetachHandle();
    TResizeGroup* g = FindGroup(nGrpId);
    if (!g) return;
    if (nFactKey != 0) {
      if (dynamic_cast<TGridGroup*>(g) || dynamic_cast<TTreeGroup*>(g)) return;
      if (TRControl* cell = FindControl(nGrpId, nFactKey, 0); cell && cell->Control()) AttachHandle(cell->Control());
      return;
    }
    if (auto* sheet = dynamic_cast<TGroupTabSheet*>(g->parentWidget()))
      if (TPageControl* pages = sheet->PageControl()) pages->SetActivePage(sheet);
    AttachHandle(g);
  } catch (...) {
  }
}

TRControl* TResizePanel::FindCell(const QObject* control) const {
  for (TResizeGroup* g : FCurLayoutList)
    if (g == control || g->Control() == control || g->Label() == control) return g;
  for (TResizeGroup* g : FCurLayoutList)
    if (TRControl* c = g->FindTRControl(control)) return c;
  return nullptr;
}

bool TResizePanel::IsLabel(const QObject* control, TRControl*& cell) const {
  for (TResizeGroup* g : FCurLayoutList)
    if (g->Label() == control) {
      cell = g;
      return true;
    }
  for (TResizeGroup* g : FCurLayoutList)
    if (g->IsLabel(control, cell)) return true;
  return false;
}

TResizeGroup* TResizePanel::GroupAtPoint(const QPoint& point) const {
  for (TResizeGroup* g : FCurLayoutList)
    if (g->rect().contains(g->mapFrom(FCanvas, point))) return g;
  return nullptr;
}

// ---- Overlay pages

void TResizePanel::ResetOverlayPages(TOverlayGroup* overlay) {
  ClearOverlayPages(overlay, true);
  auto* page = new TGroupTabSheet(overlay->PageControl());
  page->SetPageControl(overlay->PageControl());
  page->SetCaption(QStringLiteral("Overlay"));
  page->Group = overlay;
}

void TResizePanel::ClearOverlayPages(TOverlayGroup* overlay, bool all) {
  DetachHandle();
  TPageControl* pages = overlay->PageControl();
  for (int i = pages->PageCount() - 1; i >= (all ? 0 : 1); --i) {
    auto* sheet = dynamic_cast<TGroupTabSheet*>(pages->Pages(i));
    if (!sheet) continue;
    if (i > 0 && sheet->Group) sheet->Group->setParent(FCanvas);
    delete sheet;
  }
}

void TResizePanel::AddOverlayPage(TOverlayGroup* overlay, TResizeGroup* group) {
  auto* page = new TGroupTabSheet(overlay->PageControl());
  page->SetPageControl(overlay->PageControl());
  page->SetCaption(group->GetCaption());
  page->Group = group;
  group->setParent(page);
  group->move(0, 0);
  group->show();
  overlay->PageControl()->SetActivePage(page);
}

void TResizePanel::RemoveOverlayChild(TOverlayGroup* overlay, TResizeGroup* group) {
  TPageControl* pages = overlay->PageControl();
  int i = 0;
  for (; i < pages->PageCount(); ++i) {
    auto* sheet = dynamic_cast<TGroupTabSheet*>(pages->Pages(i));
    if (sheet && sheet->Group == group) {
      group->setParent(nullptr);
      delete sheet;
      break;
    }
  }
  if (i > pages->PageCount() - 1 && pages->PageCount() > 0) pages->SetActivePageIndex(pages->PageCount() - 1);
}

void TResizePanel::SetOverlayPage(TOverlayGroup* overlay, int index) {
  TPageControl* pages = overlay->PageControl();
  pages->SetActivePageIndex(index < pages->PageCount() ? index : pages->PageCount() - 1);
}

int TResizePanel::GetOverlayPage(TOverlayGroup* overlay) const {
  return overlay->PageControl()->PageCount() > 0 ? overlay->PageControl()->ActivePageIndex() : -1;
}

TGroupTabSheet* TResizePanel::FindOverlaySheet(TOverlayGroup* overlay, TResizeGroup* group) const {
  TPageControl* pages = overlay->PageControl();
  for (int i = 0; i < pages->PageCount(); ++i)
    if (auto* sheet = dynamic_cast<TGroupTabSheet*>(pages->Pages(i)); sheet && sheet->Group == group) return sheet;
  return nullptr;
}

bool TResizePanel::IsOverlay(const TResizeGroup* group) {
  return group && (group->GroupType == layout::lgtGroupOverlay || group->GroupType == layout::lgtTabOverlay);
}

TOverlayGroup* TResizePanel::OwnerOverlay(const TResizeGroup* group) const {
  if (!group || !group->OverlayChild) return nullptr;
  auto it = std::find(FCurLayoutList.begin(), FCurLayoutList.end(), group);
  while (it != FCurLayoutList.begin()) {
    --it;
    if (auto* o = dynamic_cast<TOverlayGroup*>(*it)) return o;
  }
  return nullptr;
}

TResizeGroup* TResizePanel::LastOverlayChild(const TResizeGroup* overlay) const {
  auto it = std::find(FCurLayoutList.begin(), FCurLayoutList.end(), overlay);
  if (it == FCurLayoutList.end()) return nullptr;
  TResizeGroup* last = nullptr;
  for (++it; it != FCurLayoutList.end() && (*it)->OverlayChild; ++it) last = *it;
  return last;
}

int TResizePanel::OverlayChildCount(const TResizeGroup* overlay) const {
  if (!IsOverlay(overlay)) return 0;
  const TResizeGroup* last = LastOverlayChild(overlay);
  return last ? last->Position - overlay->Position : 0;
}

// ---- Overlap correction

bool TResizePanel::FixGroupOverlaps() {
  if (FCurLayoutList.empty()) return false;
  bool fixed = false;
  TResizeGroup* previous = FCurLayoutList.front();
  int rows = 0;
  std::vector<TResizeGroup*> spanning;
  for (size_t i = 1; i < FCurLayoutList.size(); ++i) {
    TResizeGroup* g = FCurLayoutList[i];
    if (g->OverlayChild) continue;
    if (g->NewRow) ++rows;
    for (TResizeGroup* s : spanning) {
      const layout::TArrangementGroup* e = FArrangement.GetGroup(s->Position - 1);
      if (e && e->RowNum + s->RowSpan - 1 >= rows && Overlap(s, g)) {
        FixOverlap(s, g);
        fixed = true;
      }
    }
    if (previous->RowSpan > 1) spanning.push_back(previous);
    if (!g->NewRow && Overlap(previous, g)) {
      FixOverlap(previous, g);
      fixed = true;
    }
    previous = g;
  }
  return fixed;
}

void TResizePanel::FixOverlap(TResizeGroup* a, TResizeGroup* b) {
  TraceScope ts("FixOverlap", Ctx());
  TraceFree(QString::asprintf("Overlap detected bewtween groups (%d) \"%s\" and (%d) \"%s\"", a->Position,
                              qPrintable(a->GetCaption()), b->Position, qPrintable(b->GetCaption())));
  TRDataMan* dm = GetDataMan();
  auto lock = [dm](int key) {
    return dm->IsCreated(ClassLayoutGroup, key) || dm->IsLocked(ClassLayoutGroup, key) ||
           dm->LockObject(ClassLayoutGroup, key);
  };
  if (lock(a->LayoutGroupKey)) {
    a->LeftAlignKey = a->RightAlignKey = 0;
    a->RowSpan = 1;
    if (OnFixRemoveAlign) OnFixRemoveAlign(a->Position - 1, true);
  }
  if (lock(b->LayoutGroupKey)) {
    b->LeftAlignKey = b->RightAlignKey = 0;
    if (OnFixRemoveAlign) OnFixRemoveAlign(b->Position - 1, false);
  }
}

// ---- The factory

TResizeGroup* CreateLayoutGroup(TResizePanel* panel, int layoutGroupKey, int templateKey, int typeCode) {
  TResizeGroup* g = nullptr;
  switch (typeCode) {
    case layout::lgtPanel: g = new TResizeGroup(panel); break;
    case layout::lgtGrid: g = new TGridGroup(panel); break;
    case layout::lgtTab: g = new TTabGroup(panel); break;
    case layout::lgtHierarchyTree: g = new TTreeGroup(panel); break;
    case layout::lgtGroupOverlay:
    case layout::lgtTabOverlay: {
      auto* o = new TOverlayGroup(panel);
      o->GroupType = typeCode;
      g = o;
      break;
    }
    case layout::lgtAssocTree: g = new TAssocTreeGroup(panel); break;
    case layout::lgtExternal: g = new TExternalGroup(panel); break;
    default:
      MessageDlg(QString::asprintf("Tried to create an unknown Group Type %d", typeCode), mtError, {mbOK}, 0);
      return nullptr;
  }
  panel->FCurLayoutList.push_back(g);
  g->ResizePanel = panel;
  g->LayoutGroupKey = layoutGroupKey;
  g->GroupID = templateKey;
  g->setGeometry(0, 0, 25, 10);
  g->BaseHeight = 10;
  g->WidthMin = g->WidthMax = 5;
  g->Margin = 5;
  g->UserSetHeight = 0;
  g->setFocusPolicy(Qt::NoFocus);
  g->BackColour = g->CaptionColour = layout::NoColour;
  g->Position = int(panel->FCurLayoutList.size());
  g->RowSpan = 1;
  g->NotifyMouseDown = [panel](QObject* s, Qt::MouseButton b, int x, int y) { panel->GroupMouseDown(s, b, x, y); };
  g->NotifyCaptionChange = [panel](QObject* s) { panel->GroupCaptionChange(s); };
  g->NotifyEnter = [panel](QObject* s) { panel->GroupEnter(s); };
  g->NotifyColEnter = [panel](QObject* s) { panel->GroupColEnter(s); };
  // Drags from the owner's lists onto the group, its grid or association tree.
  panel->HookDrag(g, g);
  if (dynamic_cast<TGridGroup*>(g) || dynamic_cast<TAssocTreeGroup*>(g)) panel->HookDrag(g->Control(), g);
  g->setParent(panel->Panel());
  if (g->Label()) g->Label()->setParent(panel->Panel());
  g->SetDesignMode(true);
  g->setFont(panel->Panel()->font());
  return g;
}
