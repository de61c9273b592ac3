// The layout builder's answers to the preview's events: selections (posted,
// so the preview's own event finishes first), captions, sizes, order and new
// rows of cells and groups, deletions, and the group moves with the check
// that every group stays after the master group its data set depends on.
#include <QMetaObject>
#include <algorithm>
#include <climits>

#include "platform/vcl/Dialogs.h"
#include "src/data/RDataMan.h"
#include "src/layout/LayoutDataSet.h"
#include "src/layout/ResizePanel.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgMsgFunctions.h"
#include "src/tools/layoutbuilder/LayoutBuilder.h"
#include "src/tools/layoutbuilder/LayoutBuilderFacts.h"

using namespace lbf;

namespace {

// The trial places of a check are forgotten on every way out.
struct Overrides {
  std::vector<TResizeGroup*> Groups;
  ~Overrides() {
    for (TResizeGroup* g : Groups) g->PositionOverride = layout::NullInteger;
  }
  void Set(TResizeGroup* g, int position) {
    g->PositionOverride = position;
    Groups.push_back(g);
  }
};
}  // namespace

void TfrmLayoutBuilder::WirePreviewEvents() {
  FPanel->OnSelectGroup = [this](int t, int f) { OnSelectGroup(t, f); };
  FPanel->OnSelectFact = [this](int t, int f) { OnSelectFact(t, f); };
  FPanel->OnCaptionChange = [this](int t, int f, const QString& c) { OnCaptionChange(t, f, c); };
  FPanel->OnFactResize = [this](int t, int f, int h, int w, bool& allow) { OnFactResize(t, f, h, w, allow); };
  FPanel->BeforeGroupMove = [this](int from, int to, bool& allow) { BeforeGroupMove(from, to, allow); };
  FPanel->OnGroupReorder = [this](int from, int to, bool& allow) { OnGroupReorder(from, to, allow); };
  FPanel->AfterGroupMove = [this](int from, int to, bool& allow) { AfterGroupMove(from, to, allow); };
  FPanel->OnFactReorder = [this](TRControl* c, int from, int to, bool& allow) { OnFactReorder(c, from, to, allow); };
  FPanel->OnDelete = [this](int t, int f, bool& allow) { OnDelete(t, f, allow); };
  FPanel->OnNewRow = [this](int g, int c) { OnNewRow(g, c); };
  // The preview takes only its payload: a drag from the lists is a drag of it (lstGroupsStartDrag,
  // lstFactsStartDrag), and the end of that drag is the drop.
  TRResizeDragControl* drag = FPanel->DragControl();
  drag->OnEndDrag = [this, drag](QObject*, QObject* target, int x, int y) {
    DropOnPreview(target, drag->mapToGlobal(QPoint(x, y)));
  };
}

// ---- Selections

void TfrmLayoutBuilder::OnSelectGroup(int t, int f) {
  // The edit pending in the focused control belongs to the group selected so far.
  if (auto* control = dynamic_cast<TControl*>(ActiveControl())) control->DoExit();
  QMetaObject::invokeMethod(this, [this, t, f] { WMSelectGroup(t, f); }, Qt::QueuedConnection);
}

void TfrmLayoutBuilder::OnSelectFact(int t, int f) {
  QMetaObject::invokeMethod(this, [this, t, f] { WMSelectFact(t, f); }, Qt::QueuedConnection);
}

bool TfrmLayoutBuilder::EnsureSelected(int t, int f) {
  if (t == FCurTemplate && (f == 0 || f == FCurFact)) return true;
  if (f != 0)
    OnSelectFact(t, f);
  else
    OnSelectGroup(t, f);
  return false;
}

// ---- Cells

void TfrmLayoutBuilder::OnCaptionChange(int t, int f, const QString& caption) {
  if (!EnsureSelected(t, f)) return;
  if (f == 0) {
    // A group's caption typed in the preview is written as on the Details page.
    const QString shown = edtGrpCaption->Text();
    {
      QSignalBlocker quiet(edtGrpCaption);
      edtGrpCaption->SetText(caption);
    }
    if (!DataChangeControl(edtGrpCaption)) {
      QSignalBlocker quiet(edtGrpCaption);
      edtGrpCaption->SetText(shown);
      SetGroupType(GroupTypeOf(t));  // made again: the typed caption goes
    }
    return;
  }
  if (!CanEditLayoutFact(FindPlacedKey(f, false), false)) {
    SetGroupType(GroupTypeOf(t));  // made again: the typed caption goes
    return;
  }
  FlagScope echo(FFactEcho);
  {
    QSignalBlocker quiet(edtFctCaption);
    edtFctCaption->SetText(caption);
  }
  SetObjectText(LfCaption, caption, 0);
}

void TfrmLayoutBuilder::OnFactResize(int t, int f, int height, int width, bool& allow) {
  allow = true;
  if (!EnsureSelected(t, f)) return;
  if (!CanEditLayoutFact(FCurLayoutFact, false)) {
    allow = false;
    return;
  }
  DM()->SetObjVal(ClsLayoutFact, FCurLayoutFact, LfHeight, height, {});
  DM()->SetObjVal(ClsLayoutFact, FCurLayoutFact, LfWidth, width, {});
  FlagScope echo(FFactEcho);
  for (auto [edit, value] : {std::pair{edtFctHeight, height}, {edtFctWidth, width}}) {
    QSignalBlocker quiet(edit);
    edit->SetText(QString::number(value));
  }
}

void TfrmLayoutBuilder::OnFactReorder(TRControl* cell, int, int to, bool& allow) {
  allow = true;
  if (!cell || !cell->Group || !EnsureSelected(cell->Group->GroupID, cell->FactKey)) return;
  // The preview counts cells, the fact list every layout fact, also those
  // without a cell (an Expression fact, a missing fact): the move is made by
  // the facts the cells show. With `to` other cells before it, the moved fact
  // goes after the fact of the last of them, or before the first cell's fact.
  std::vector<int> others;
  for (const auto& c : cell->Group->Cells())
    if (c.get() != cell) others.push_back(c->FactKey);
  if (to < 0 || to > int(others.size()) || others.empty()) return;
  const int from = FactListIndex(cell->FactKey);
  const int neighbour = FactListIndex(to > 0 ? others[to - 1] : others[0]);
  if (from < 0 || neighbour < 0) return;
  int target = to > 0 ? neighbour + 1 : neighbour;
  if (from < target) --target;
  // The facts between the two places are numbered again: each is locked first.
  TRCommandStep step = CommandStep();
  step.Add(ClsLayout, FLayoutKey).Add(ClsTemplate, FCurTemplate);
  for (int i = std::min(from, target); i <= std::max(from, target); ++i) step.Add(ClsLayoutFact, FFactList[i]->Key);
  if (!LockStep(step)) {
    allow = false;
    return;
  }
  auto entry = std::move(FFactList[from]);
  FFactList.erase(FFactList.begin() + from);
  FFactList.insert(FFactList.begin() + target, std::move(entry));
  RenumberLayoutFacts();
  FillPriorFactList();
  FlagScope echo(FFactEcho);
  QSignalBlocker quiet(cmbFctPriorFact);
  cmbFctPriorFact->SetItemIndex(target);
}

void TfrmLayoutBuilder::OnDelete(int t, int f, bool& allow) {
  // Nothing that was not removed from the layout may leave the preview.
  allow = false;
  if (!EnsureSelected(t, f)) return;
  if (f != 0) {
    allow = CanEditLayoutFact(FindPlacedKey(f, false), false) && RemoveLayoutFact(f);
    return;
  }
  const int group = FindPlacedKey(t, true);
  if (group <= 0 || !CanEditGroup(group, true)) return;
  RemoveGroupClick();
  allow = !IsInLayout(t, true);
}

void TfrmLayoutBuilder::OnNewRow(int groupIndex, int cellIndex) {
  const std::vector<TResizeGroup*>& groups = FPanel->CurLayoutList();
  if (groupIndex < 0 || groupIndex >= int(groups.size())) return;
  TResizeGroup* g = groups[groupIndex];
  if (cellIndex < 0) {
    if (!CanEditGroup(g->LayoutGroupKey, true)) return;
    DM()->SetObjVal(ClsGroup, g->LayoutGroupKey, GroupNewRow, g->NewRow ? 1 : 0, {});
    if (g->GroupID == FCurTemplate) {
      QSignalBlocker quiet(chkGrpNewRow);
      chkGrpNewRow->SetChecked(g->NewRow);
    }
    return;
  }
  if (cellIndex >= int(g->Cells().size())) return;
  TRControl* cell = g->Cells()[cellIndex].get();
  // The cell's layout fact as the template lists it, also when the template is not the current one.
  int layoutFact = 0;
  QList<int> keys;
  DM()->BinRefGetKeys(ClsTemplate, g->GroupID, TplFacts, keys, false);
  for (int lf : keys)
    if (!DM()->IsObsolete(ClsLayoutFact, lf) && Ref(ClsLayoutFact, lf, LfFact) == cell->FactKey) layoutFact = lf;
  if (layoutFact <= 0 || !CanEditLayoutFact(layoutFact, false)) return;
  DM()->SetObjVal(ClsLayoutFact, layoutFact, LfNewRow, cell->NewRow ? 1 : 0, {});
  if (layoutFact == FCurLayoutFact) {
    FlagScope echo(FFactEcho);
    QSignalBlocker quiet(chkFctNewRow);
    chkFctNewRow->SetChecked(cell->NewRow);
  }
}

// ---- Group moves


void TfrmLayoutBuilder::BeforeGroupMove(int from, int to, bool& allow) {
  allow = false;
  const std::vector<TResizeGroup*> groups = FPanel->CurLayoutList();
  if (from < 0 || from >= int(groups.size())) return;
  to = std::clamp(to, 0, int(groups.size()) - 1);
  if (!SlavesOfGroupsHaveValidMasters(from, to, false)) return;
  TResizeGroup* moved = groups[from];
  const int key = moved->LayoutGroupKey;
  // Every group whose place changes is renumbered (an overlay takes its children along, and a group
  // moved down behind an overlay lands behind its children), and those aligned to the moved group
  // lose the alignment: one held elsewhere keeps them all as they are.
  const auto children = [&](int i) {
    int n = 0;
    if (TResizePanel::IsOverlay(groups[i]))
      while (i + n + 1 < int(groups.size()) && groups[i + n + 1]->OverlayChild) ++n;
    return n;
  };
  const int last = std::min(int(groups.size()) - 1, std::max(from, to) + children(from) + (from < to ? children(to) : 0));
  TRCommandStep step = CommandStep();
  step.Add(ClsLayout, FLayoutKey);
  for (int i = std::min(from, to); i <= last; ++i) step.Add(ClsGroup, groups[i]->LayoutGroupKey);
  for (TResizeGroup* g : groups)
    if (g->LeftAlignKey == key || g->RightAlignKey == key) step.Add(ClsGroup, g->LayoutGroupKey);
  if (!LockStep(step)) return;
  allow = true;
  for (TResizeGroup* g : groups) {
    if (g == moved) continue;
    if (g->LeftAlignKey == key) DM()->SetNull(ClsGroup, g->LayoutGroupKey, GroupLeftAlign, true), g->LeftAlignKey = 0;
    if (g->RightAlignKey == key) DM()->SetNull(ClsGroup, g->LayoutGroupKey, GroupRightAlign, true), g->RightAlignKey = 0;
  }
  for (int fact : {int(GroupLeftAlign), int(GroupRightAlign)})
    if (!DM()->IsNull(ClsGroup, key, fact)) DM()->SetNull(ClsGroup, key, fact, true);
  moved->LeftAlignKey = moved->RightAlignKey = 0;
  if (moved->GroupID == FCurTemplate)
    for (TComboBox* combo : {cmbLeftAlignGroup, cmbRightAlignGroup}) {
      QSignalBlocker quiet(combo);
      combo->SetItemIndex(0);
    }
}

void TfrmLayoutBuilder::OnGroupReorder(int, int, bool&) {
  RenumberGroups();
  FillMasterGroupList();
  FillPriorGroupList();
}

void TfrmLayoutBuilder::AfterGroupMove(int from, int to, bool&) { SlavesOfGroupsHaveValidMasters(from, to, true); }

bool TfrmLayoutBuilder::SlavesOfGroupsHaveValidMasters(int from, int to, bool apply) {
  TraceScope trace("SlavesOfGroupsHaveValidMasters", {StaticClass(), this, 0});
  const std::vector<TResizeGroup*> groups = FPanel->CurLayoutList();
  const int count = int(groups.size());
  if (from < 0 || from >= count || to < 0 || to >= count) return false;
  TResizeGroup* g = groups[apply ? to : from];
  TRLayoutDataSet* d = g->DataSet;
  const bool overlay = TResizePanel::IsOverlay(g);

  if (apply) {
    bool ok = true;
    if (overlay) {
      for (int n = 0; ok && to + n + 1 < count && groups[to + n + 1]->OverlayChild; ++n)
        ok = SlavesOfGroupsHaveValidMasters(from + n + 1, to + n + 1, true);
    } else if (from < to) {
      ok = !d || RelinkSlaves(d, true);
    } else {
      ok = !d || !d->ParentDataSet || RelinkSlaves(d->ParentDataSet, true);
    }
    if (!ok)
      qvMessageDlg(41212, mtError, {mbOK}, nullptr, true, {164},
                   {QStringLiteral("CLIENT ERROR: SlavesOfGroupsHaveValidMasters RelinkSlaves failed but group (%1) "
                                   "already moved.  Moved from index %2 to %3. GroupTemplateKey= %4 Class=%5 "
                                   "RefSubset=%6")
                        .arg(Str(ClsTemplate, g->GroupID, TplName))
                        .arg(from)
                        .arg(to)
                        .arg(g->GroupID)
                        .arg(Ref(ClsTemplate, g->GroupID, TplClass))
                        .arg(Ref(ClsGroup, g->LayoutGroupKey, GroupLinkFact))});
    return ok;
  }

  Overrides trial;
  if (from < to) {
    if (TResizePanel::IsOverlay(groups[to]))
      if (TResizeGroup* last = FPanel->LastOverlayChild(groups[to])) to = last->Position - 1;
    if (overlay) {
      std::vector<int> children;
      for (int i = from + 1; i < count && groups[i]->OverlayChild; ++i) children.push_back(i);
      for (int i : children) trial.Set(groups[i], to + 1);
      for (int i : children)
        if (!SlavesOfGroupsHaveValidMasters(i, to, false)) return false;
      return true;
    }
    if (g->PositionOverride == layout::NullInteger) trial.Set(g, to + 1);  // an overlay's child already has it
    int lowest = INT_MAX;
    const bool dependents = FindFirstDependentPosition(g, lowest) && lowest <= to + 1;
    if (dependents || (d && !RelinkSlaves(d, false))) {
      DisplayDependeGroupsError(g->GroupID, g->LayoutGroupKey, d);
      return false;
    }
    return true;
  }

  if (overlay) {
    for (int i = from + 1; i < count && groups[i]->OverlayChild; ++i)
      if (!SlavesOfGroupsHaveValidMasters(i, to, false)) return false;
    return true;
  }
  // The master found between the new place and the old one, or the earliest master turned away.
  int other = -1;
  if (const int master = Ref(ClsGroup, g->LayoutGroupKey, GroupMaster); master > 0)
    for (int i = to; i <= from; ++i)
      if (groups[i]->LayoutGroupKey == master) other = i;
  if (other < 0 && d && d->ParentDataSet) {
    trial.Set(g, to + 1);
    int lowest = INT_MAX;
    if (!RelinkSlaves(d->ParentDataSet, false, &lowest))
      other = lowest != INT_MAX && lowest > 0 && lowest <= count ? lowest - 1 : to;
  }
  if (other < 0) return true;
  const QString name = Str(ClsTemplate, g->GroupID, TplName);
  const QString otherName = Str(ClsTemplate, groups[other]->GroupID, TplName);
  if (ServerVersionAtLeast(QStringLiteral("7.00.00.00")))
    qvMessageDlg(41644, mtError, {mbOK}, nullptr, true, {23, 119}, {name, otherName});
  else
    qvMessageDlg(41212, mtError, {mbOK}, nullptr, true, {164},
                 {QStringLiteral("Cannot move this group %1 to be before group %2").arg(name, otherName)});
  return false;
}

bool TfrmLayoutBuilder::MoveGroupInLayout(int from, int to) {
  TraceScope trace("MoveGroupInLayout", {StaticClass(), this, 0});
  const int count = int(FPanel->CurLayoutList().size());
  if (from < 0 || from >= count || to < -1 || to >= count) return false;
  // After the group at to (-1: to the front): moving up it lands just behind it, moving down in its place.
  if ((from > to ? to + 1 : to) == from) return true;
  // The panel's own move: an overlay takes its children along, the row starts
  // follow the move, and a refusal of BeforeGroupMove moves nothing.
  if (!(to < 0 ? FPanel->MoveGroup(from, 0, false) : FPanel->MoveGroup(from, to, true))) return false;
  ShowGroupDetails();
  return true;
}
