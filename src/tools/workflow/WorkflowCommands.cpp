// The tool-bar commands on both pages: New, Copy, Cut, Paste (and dropping a
// group in the tree), Make Obsolete and Restore, Undo and Rename. Every step
// that changes several objects is one step (src/data/RCommandStep.h): it
// takes every lock before it changes anything, so a refusal leaves the
// groups as they were, and Undo of one of its objects takes it back whole.
#include <QApplication>
#include <QScopedValueRollback>

#include "platform/vcl/Dialogs.h"
#include "src/comp/DunmoreStringGrid.h"
#include "src/comp/TreeViewDrag.h"
#include "src/data/RDataMan.h"
#include "src/shared/global/QvgMsgFunctions.h"
#include "src/tools/workflow/WorkDepend.h"
#include "src/tools/workflow/WorkflowTool.h"

namespace {

constexpr int MsgPrecedentChild = 41647, MsgRemoveChild = 41646;
const QString PrecedentText = QStringLiteral("This Action Type is being used in a Precedent relationship.");
const QString LastChildText = QStringLiteral("This Action Group must have at lease one child Action Type.");

void SetCutLook(TTreeNode* node, bool cut) {
  if (!node) return;
  QFont font = node->font(0);
  font.setItalic(cut);
  node->setFont(0, font);
  node->setForeground(0, cut ? QBrush(Qt::gray) : QBrush());
}

}  // namespace

TRCommandStep TfrmWorkflow::GroupStep() { return ReloadingCommandStep(FStepReloaded); }

bool TfrmWorkflow::LockStep(TRCommandStep& step) {
  const bool locked = step.LockAll();
  if (locked && !FStepReloaded) return true;
  // A copy saved elsewhere meanwhile is shown before anything is changed on it.
  if (FStepReloaded) RefreshTreeNodes();
  ShowDetails();
  return false;
}

int TfrmWorkflow::NewEntry(int parentKey, int childKey) {
  TRDataMan* dm = GetDataMan();
  // A new entry changes its group's children: the group is held first, and
  // the entry joins the group's step, so that Undo of the group removes it.
  TRCommandStep step = GroupStep();
  step.Add(ActionTypeClass, parentKey);
  if (!step.LockAll()) return 0;
  const int entry = dm->NewActionHierObject(parentKey, childKey);
  if (!step.Confirm(entry > 0)) return entry;
  // Nothing of a new entry is on the server: reading it must not load it from there.
  dm->SetFull(HierarchyClass, entry);
  step.Made(HierarchyClass, entry);
  return entry;
}

void TfrmWorkflow::DropEntry(int entry) {
  if (entry <= 0) return;
  TRDataMan* dm = GetDataMan();
  if (dm->IsCreated(HierarchyClass, entry))
    dm->DeleteObject(HierarchyClass, entry);
  else
    dm->SetObsolete(HierarchyClass, entry, true);
}

bool TfrmWorkflow::GroupTreeFocused() {
  QWidget* active = ActiveControl();
  return active == tvCurrentActionGroup || active == tvObsoleteActionGroup;
}

bool TfrmWorkflow::GridFocused() {
  QWidget* active = ActiveControl();
  if (!active) return false;
  for (QWidget* w : std::initializer_list<QWidget*>{grdActionGroups, cmbActGrpActionType, cmbActGrpPrecedent,
                                                    edtActGrpDuration, cmbActGrpAssignedTo, cmbActGrpAssignedWG,
                                                    cmbActGrpCalendar})
    if (active == w || w->isAncestorOf(active)) return true;
  return false;
}

int TfrmWorkflow::CreateActionType(int sourceKey) {
  TRDataMan* dm = GetDataMan();
  const int key = sourceKey > 0 ? dm->CopyObject(ActionTypeClass, sourceKey) : CreateNewObject(ActionTypeClass);
  if (key <= 0) return 0;
  QString source;
  if (sourceKey > 0) dm->GetObjStrVal(ActionTypeClass, sourceKey, NameFact, source);
  TR_RuleElement* element = FElements.FindOrCreate(key);
  element->SetName(sourceKey > 0 ? UniqueCopyName(ActionTypeClass, key, source, 1 << 20, false)
                                 : UniqueNewName(ActionTypeClass, key, QStringLiteral("New Action Type %1")));
  element->IsGroup = false;
  return key;
}

TR_RuleElement* TfrmWorkflow::CreateGroup(int sourceKey, TR_RuleElement* parent) {
  TRDataMan* dm = GetDataMan();
  const int key = sourceKey > 0 ? dm->CopyObject(ActionTypeClass, sourceKey) : CreateNewObject(ActionTypeClass);
  if (key <= 0) return nullptr;
  QString sourceName, sourceDisplay;
  if (sourceKey > 0) {
    dm->GetObjStrVal(ActionTypeClass, sourceKey, NameFact, sourceName);
    dm->GetObjStrVal(ActionTypeClass, sourceKey, DisplayNameFact, sourceDisplay);
  }
  const QString name =
      sourceKey > 0 ? UniqueCopyName(ActionTypeClass, key, sourceName, 1 << 20, false)
                    : UniqueNewName(ActionTypeClass, key, QStringLiteral("New Action Group %1"));
  const bool named = dm->SetObjVal(ActionTypeClass, key, NameFact, 0, name);
  if (sourceKey <= 0)
    for (int fact : {RetrievableFact, GroupOnlyFact, FlagsFact, CampaignFact})
      dm->SetObjVal(ActionTypeClass, key, fact, 0, QString());
  if (named && sourceDisplay == sourceName) {
    dm->SetObjVal(ActionTypeClass, key, DisplayNameFact, 0, name);
    const QScopedValueRollback displaying(FDisplaying, true);
    edtActionGroupDispName->SetText(name);
  }
  TR_RuleElement* element = FElements.FindOrCreate(key);
  element->IsGroup = true;
  if (parent) {
    const int entry = NewEntry(parent->ObjectKey, key);
    if (entry > 0) parent->AddOrUpdateLink(entry, element);
  }
  return element;
}

bool TfrmWorkflow::IsPrecedentInGroup(int groupKey, int actionKey) {
  TRDataMan* dm = GetDataMan();
  const TR_RuleElement* group = FElements.Find(groupKey);
  if (!group) return false;
  for (const auto& link : group->Links)
    if (!dm->IsObsolete(HierarchyClass, link->EntryKey) &&
        dm->GetObjRefKey(HierarchyClass, link->EntryKey, PrecedentFact) == actionKey)
      return true;
  return false;
}

// ---- New

void TfrmWorkflow::New() {
  Traced trace(this, "New");
  activateWindow();
  const bool grid = ActionGroupsShown() && GridFocused();
  if (!grid) FNewInProgress = true;
  const bool valid = ValidateChanges();
  FNewInProgress = false;
  if (!valid) return;
  TRDataMan* dm = GetDataMan();
  if (!StartUpdate(ActionTypeClass, NewObjectKey)) {
    ShowDetails();
    return;
  }
  if (!ActionGroupsShown()) {
    const int key = CreateActionType(0);
    if (key <= 0) return;
    for (int fact : {RetrievableFact, GroupOnlyFact, FlagsFact, CampaignFact})
      dm->SetObjVal(ActionTypeClass, key, fact, 0, QString());
    AddEditedNode(nullptr, key, FElements.Find(key)->GetName().trimmed());
    return;
  }
  TTreeNode* root = tvCurrentActionGroup->Items().GetFirstNode();
  if (!grid) {
    pgcListViewActionGroup->SetActivePage(tsCurrentActionGroup);
    if (NoCurrentObject() || !FCurrentNode || FCurrentNode->TreeView() != tvCurrentActionGroup) {
      tvCurrentActionGroup->SetSelected(root);
      FCurrentNode = root;
    }
    TTreeNode* current = FCurrentNode;
    TR_RuleElement* parent = current && current->Parent() ? FElements.Find(static_cast<int>(current->Data())) : nullptr;
    if (parent && !parent->IsGroup) parent = nullptr;  // a plain child holds no group
    if (!parent) current = root;
    TR_RuleElement* element = CreateGroup(0, parent);
    if (!element) return;
    const QString name = element->GetName().trimmed();
    TTreeNode* node;
    TTreeNode* first = current->GetFirstChild();
    if (parent && first && first->Text().isEmpty()) {
      // The node of a row being added takes the group; its entry gives way.
      node = first;
      node->SetText(name);
      if (const int placeholder = dm->FindActionHierChild(parent->ObjectKey, 0); placeholder > 0)
        dm->DeleteObject(HierarchyClass, placeholder);
    } else {
      current->Expand(false);
      node = tvCurrentActionGroup->Items().AddChildObject(current, name, element->ObjectKey);
    }
    node->SetData(element->ObjectKey);
    tvCurrentActionGroup->Items().AddChildObject(node, QString(), 0);  // the group's first row
    NewEntry(element->ObjectKey, 0);
    {
      const QScopedValueRollback inProgress(FNewInProgress, true);
      tvCurrentActionGroup->SetSelected(node);
      FCurrentNode = node;
    }
    LoadCurrentObject();
    ShowGroup();
    UpdateOpButtons();
    if (parent) node->EditText();
    return;
  }
  const int key = GetObjectKey();
  TTreeNode* groupNode = GetActiveTree()->Selected();
  if (key <= 0 || !groupNode || !StartUpdate(ActionTypeClass, key)) return;
  if (dm->FindActionHierChild(key, 0) > 0) return;  // one row at a time is being added
  const int entry = NewEntry(key, 0);
  if (entry <= 0) return;
  groupNode->Expand(false);
  tvCurrentActionGroup->Items().AddChildObject(groupNode, QString(), 0);
  ShowGroup();
  grdActionGroups->SetRow(grdActionGroups->RowCount() - 1);
  UpdateOpButtons();
}

// ---- Copy, Cut and Paste

void TfrmWorkflow::CopyObject() {
  Traced trace(this, "CopyObject");
  activateWindow();
  if (!ValidateChanges()) return;
  if (ActionGroupsShown()) {
    TTreeNode* selected = GetActiveTree()->Selected();
    if (!selected || !selected->Parent() || !GroupTreeFocused()) return;
    SetCutLook(FPasteSource, false);
    FPasteSource = selected;
    FPasteCut = false;
    UpdateOpButtons();
    return;
  }
  const int source = GetObjectKey();
  if (source <= 0 || !StartUpdate(ActionTypeClass, NewObjectKey)) return;
  const int key = CreateActionType(source);
  if (key <= 0) {
    ShowValidationError();
    return;
  }
  AddEditedNode(nullptr, key, FElements.Find(key)->GetName().trimmed());
}

void TfrmWorkflow::CutObject() {
  Traced trace(this, "CutObject");
  activateWindow();
  if (!ActionGroupsShown() || !ValidateChanges()) return;
  TTreeNode* selected = GetActiveTree()->Selected();
  if (!selected || !selected->Parent() || !GroupTreeFocused() || selected->TreeView() != tvCurrentActionGroup) return;
  if (!StartUpdate(ActionTypeClass, GetObjectKey())) {
    ShowDetails();
    return;
  }
  SetCutLook(FPasteSource, false);
  const bool topLevel = !selected->Parent()->Parent();
  if (!topLevel && IsPrecedentInGroup(static_cast<int>(selected->Parent()->Data()), static_cast<int>(selected->Data()))) {
    ShowErrorMessage(PrecedentText);
    return;
  }
  FPasteSource = selected;
  FPasteCut = !topLevel;
  SetCutLook(selected, FPasteCut);
  UpdateOpButtons();
}

TTreeNode* TfrmWorkflow::CopySubtree(TTreeNode* source, TTreeNode* target) {
  TTreeNode* node = target->TreeView()->Items().AddChildObject(target, source->Text(), source->Data());
  node->SetHasChildren(source->HasChildren());
  for (TTreeNode* child = source->GetFirstChild(); child; child = child->GetNextSibling()) CopySubtree(child, node);
  return node;
}

void TfrmWorkflow::PasteObject() {
  Traced trace(this, "PasteObject");
  activateWindow();
  if (!ActionGroupsShown() || !ValidateChanges()) return;
  TTreeNode* target = GetActiveTree()->Selected();
  if (!target || !FCurrentNode || !FPasteSource) return;
  if (FPasteSource == FCurrentNode) {
    FValidationError = ErrPasteItself;
    ShowValidationError();
    return;
  }
  TR_RuleElement* source = FElements.Find(static_cast<int>(FPasteSource->Data()));
  if (!GroupTreeFocused() || !source) return;
  if (!StartUpdate(ActionTypeClass, NewObjectKey)) {
    ShowDetails();
    return;
  }
  TRDataMan* dm = GetDataMan();
  if (FPasteCut) {
    TR_RuleElement* from = FElements.Find(static_cast<int>(FPasteSource->Parent()->Data()));
    TR_RuleElement* to = CurrentGroup();
    if (!from || !to || !to->IsGroup || to == from) return;
    if (to->HasChild(source->ObjectKey) || source->ContainsAction(to->ObjectKey)) {
      FValidationError = ErrLoop;
      ShowValidationError();
      return;
    }
    const int entry = dm->FindActionHierChild(from->ObjectKey, source->ObjectKey);
    if (entry <= 0) {
      ShowDetails();
      return;
    }
    // Both groups' children change with the entry: all three are held before any changes.
    TRCommandStep step = GroupStep();
    step.Add(ActionTypeClass, from->ObjectKey).Add(ActionTypeClass, to->ObjectKey).Add(HierarchyClass, entry);
    if (!LockStep(step)) return;
    // The server keys an entry by its pair and locks it so: the child moves
    // as the entry of the new pair, with the old one's values, and the old
    // entry goes. Rewriting the parent of the old one could never be saved.
    const int moved = NewEntry(to->ObjectKey, source->ObjectKey);
    if (!step.Confirm(moved > 0)) {
      ShowDetails();
      return;
    }
    QString duration;
    dm->GetObjStrVal(HierarchyClass, entry, EntryDurationFact, duration);
    if (!dm->IsNull(HierarchyClass, entry, EntryDurationFact))
      dm->SetObjVal(HierarchyClass, moved, EntryDurationFact, 0, duration);
    for (int fact : {EntryUserFact, EntryWorkGroupFact, EntryCalendarFact})
      if (const int value = dm->GetObjRefKey(HierarchyClass, entry, fact); value > 0 && value != IntNull)
        dm->SetObjVal(HierarchyClass, moved, fact, value, QString());
    from->RemoveLinksTo(source->ObjectKey);
    from->ChildrenChanged = true;
    DropEntry(entry);
    to->AddOrUpdateLink(moved, source);
    to->ChildrenChanged = true;
    target->Expand(false);
    CopySubtree(FPasteSource, target);
    TTreeNode* cutNode = FPasteSource;
    FPasteSource = nullptr;
    if (FCurrentNode == cutNode) FCurrentNode = nullptr;
    delete cutNode;
  } else {
    PlaceGroup(target, FPasteSource);
  }
  ShowGroup();
  UpdateOpButtons();
}

void TfrmWorkflow::PlaceGroup(TTreeNode* target, TTreeNode* sourceNode) {
  TRDataMan* dm = GetDataMan();
  TR_RuleElement* source = FElements.Find(static_cast<int>(sourceNode->Data()));
  if (!source) return;
  TR_RuleElement* targetElement = target->Parent() ? FElements.Find(static_cast<int>(target->Data())) : nullptr;
  if (targetElement) {
    if (targetElement == source) {
      MessageDlg(QStringLiteral("Action Group cannot paste to itself."), mtInformation, {mbOK}, 0);
      return;
    }
    // A group placed inside one of its own sub-groups, or below itself, would hold itself.
    bool loop = source->ContainsAction(targetElement->ObjectKey);
    for (TTreeNode* n = target; n && n->Parent() && !loop; n = n->Parent())
      loop = static_cast<int>(n->Data()) == source->ObjectKey;
    if (loop) {
      FValidationError = ErrLoop;
      ShowValidationError();
      return;
    }
    if (!targetElement->IsGroup || targetElement->HasChild(source->ObjectKey)) return;
    const int entry = NewEntry(targetElement->ObjectKey, source->ObjectKey);
    if (entry <= 0) {
      ShowDetails();
      return;
    }
    targetElement->AddOrUpdateLink(entry, source);
    targetElement->ChildrenChanged = true;
    target->Expand(false);
    CopySubtree(sourceNode, target);
    return;
  }
  // Dropped on the root: a copy of the group with the same children.
  std::vector<std::pair<int, TR_RuleElement*>> children;
  for (const auto& link : source->Links)
    if (link->Child && !dm->IsObsolete(HierarchyClass, link->EntryKey)) children.emplace_back(link->EntryKey, link->Child);
  TR_RuleElement* copy = CreateGroup(source->ObjectKey, nullptr);
  if (!copy) return;
  for (auto [sourceEntry, child] : children) {
    const int entry = NewEntry(copy->ObjectKey, child->ObjectKey);
    if (entry <= 0) continue;
    copy->AddOrUpdateLink(entry, child);
  }
  copy->ChildrenChanged = true;
  TTreeNode* node = DoActionGroupParentAndChildren(nullptr, copy);
  if (!node) return;
  PlaceGroupNode(node);
  tvCurrentActionGroup->SetSelected(node);
  FCurrentNode = node;
  LoadCurrentObject();
  ShowGroup();
  node->EditText();
}

// ---- Make Obsolete, Restore

bool TfrmWorkflow::RemoveChild(TR_RuleElement* group, TR_RuleElement* child, TTreeNode* node) {
  TRDataMan* dm = GetDataMan();
  const int entry = dm->FindActionHierChild(group->ObjectKey, child->ObjectKey);
  // The siblings that follow the child lose their precedent.
  QList<int> followers;
  for (const auto& link : group->Links)
    if (link->EntryKey != entry && dm->GetObjRefKey(HierarchyClass, link->EntryKey, PrecedentFact) == child->ObjectKey)
      followers << link->EntryKey;
  // The group's links change with its entry: the group, the entry and the
  // followers are held before anything changes, so a refusal changes nothing.
  TRCommandStep step = GroupStep();
  step.Add(ActionTypeClass, group->ObjectKey).Add(HierarchyClass, entry).Add(HierarchyClass, followers);
  if (!LockStep(step)) return false;
  DropEntry(group->RemoveLinksTo(child->ObjectKey));
  for (int f : followers) dm->SetNull(HierarchyClass, f, PrecedentFact, true);
  group->ChildrenChanged = true;
  if (node) {
    if (FPasteSource && (FPasteSource == node || node->indexOfChild(FPasteSource) >= 0)) FPasteSource = nullptr;
    if (FCurrentNode == node) FCurrentNode = node->Parent();
    delete node;
  }
  return true;
}

bool TfrmWorkflow::LockGroupEntries(TRCommandStep& step, TR_RuleElement* element) {
  step.Add(ActionTypeClass, element->ObjectKey);
  for (int i = 0; i < FElements.Count(); ++i)
    for (const auto& link : FElements.Items(i)->Links)
      if (link->Child == element) step.Add(HierarchyClass, link->EntryKey);
  for (const auto& link : element->Links) step.Add(HierarchyClass, link->EntryKey);
  return LockStep(step);
}

void TfrmWorkflow::FlipGroupObsolete(TTreeNode* node, TR_RuleElement* element) {
  TRDataMan* dm = GetDataMan();
  const int key = element->ObjectKey;
  const bool wasCurrent = node == FCurrentNode;
  {
    const QScopedValueRollback filling(FFilling, true);
    node->TreeView()->SetSelected(nullptr);
  }
  if (FPasteSource && (FPasteSource == node || node->indexOfChild(FPasteSource) >= 0)) FPasteSource = nullptr;
  if (dm->IsCreated(ActionTypeClass, key)) {
    element->SetLinksObsolete(true);
    dm->DeleteObject(ActionTypeClass, key);
    delete node;
    FElements.Remove(key);
  } else {
    const bool obsolete = !dm->IsObsolete(ActionTypeClass, key);
    dm->SetObsolete(ActionTypeClass, key, obsolete);
    element->SetLinksObsolete(obsolete);
    PlaceGroupNode(DoActionGroupParentAndChildren(nullptr, element));
    delete node;
  }
  if (wasCurrent) FCurrentNode = GetActiveTree()->Selected();
}

int TfrmWorkflow::ConfirmDependencies(TR_RuleElement* element) {
  TRDataMan* dm = GetDataMan();
  QStringList names;
  std::vector<TR_RuleElement*> holders;
  for (int i = 0; i < FElements.Count(); ++i) {
    TR_RuleElement* e = FElements.Items(i);
    if (e == element || dm->IsObsolete(ActionTypeClass, e->ObjectKey) || !e->HasChild(element->ObjectKey)) continue;
    names << e->GetName().trimmed();
    holders.push_back(e);
  }
  if (holders.empty()) return mrOk;
  TfrmWorkDepend dialog(this);
  dialog.SetDependents(&names);
  const int result = dialog.ShowModal();
  if (result != mrOk) return result;
  for (TR_RuleElement* holder : holders) {
    const int entry = holder->RemoveLinksTo(element->ObjectKey);
    holder->ChildrenChanged = true;
    DropEntry(entry);
  }
  return result;
}

std::vector<TR_RuleElement*> TfrmWorkflow::GroupsHolding(int key) {
  TRDataMan* dm = GetDataMan();
  std::vector<TR_RuleElement*> groups;
  for (int i = 0; i < FElements.Count(); ++i) {
    TR_RuleElement* e = FElements.Items(i);
    if (e->HasChild(key) && !dm->IsObsolete(ActionTypeClass, e->ObjectKey)) groups.push_back(e);
  }
  return groups;
}

void TfrmWorkflow::RemoveTypeFromGroups(int key, const std::vector<TR_RuleElement*>& groups) {
  for (TR_RuleElement* g : groups) {
    std::vector<TTreeNode*> doomed;
    for (TTreeNode* n = tvCurrentActionGroup->Items().GetFirstNode(); n; n = n->GetNext())
      if (n->Parent() && static_cast<int>(n->Data()) == key && static_cast<int>(n->Parent()->Data()) == g->ObjectKey)
        doomed.push_back(n);
    for (TTreeNode* n : doomed) {
      for (TTreeNode* b : n->Branch()) {
        if (b == FPasteSource) FPasteSource = nullptr;
        if (b == FCurrentNode) FCurrentNode = nullptr;
      }
      delete n;
    }
    const int entry = g->RemoveLinksTo(key);
    g->ChildrenChanged = true;
    DropEntry(entry);
  }
}

void TfrmWorkflow::ControlRecycling() {
  const bool obsolete = ActionGroupsShown() ? pgcListViewActionGroup->ActivePage() == tsObsoleteActionGroup
                                            : GetObjectKey() > 0 && GetDataMan()->IsObsolete(ActionTypeClass, GetObjectKey());
  if (obsolete)
    Restore();
  else
    MakeObsolete();
}

void TfrmWorkflow::MakeObsolete() {
  Traced trace(this, "MakeObsolete");
  activateWindow();
  TRDataMan* dm = GetDataMan();
  const int key = GetObjectKey();
  if (!ActionGroupsShown()) {
    if (key <= 0 || dm->ObjNotFound(ActionTypeClass, key) || !FCurrentNode || dm->IsObsolete(ActionTypeClass, key))
      return;
    // The action type, each group holding it and its entry there are held before anything changes.
    const std::vector<TR_RuleElement*> groups = GroupsHolding(key);
    TRCommandStep step = GroupStep();
    step.Add(ActionTypeClass, key);
    for (TR_RuleElement* g : groups)
      step.Add(ActionTypeClass, g->ObjectKey).Add(HierarchyClass, dm->FindActionHierChild(g->ObjectKey, key));
    if (!LockStep(step)) return;
    bool precedent = false;
    for (const TR_RuleElement* g : groups) precedent = precedent || IsPrecedentInGroup(g->ObjectKey, key);
    if (!step.Confirm(!precedent)) {
      qvMessageDlg(MsgPrecedentChild, mtError, {mbOK}, nullptr, false);
      return;
    }
    if (!groups.empty() &&
        !step.Confirm(qvMessageDlg(MsgRemoveChild, mtWarning, {mbYes, mbNo}, nullptr, false) == mrYes))
      return;
    RemoveTypeFromGroups(key, groups);
    // One made since the last commit is taken back, as in the other flat tools.
    if (dm->IsCreated(ActionTypeClass, key))
      Undo();
    else
      TurnFlatObsolete(key);
    return;
  }
  TTreeNode* selected = GetActiveTree()->Selected();
  if (GridFocused()) {
    if (!selected || !selected->Parent()) return;
    TR_RuleElement* group = CurrentGroup();
    if (!group) return;
    int rows = 0;
    for (int r = 1; r < grdActionGroups->RowCount(); ++r)
      if (RowEntry(r) > 0) ++rows;
    if (rows <= 1) {
      ShowErrorMessage(LastChildText);
      return;
    }
    const int entry = RowEntry(grdActionGroups->Row());
    const int child = entry > 0 ? dm->GetObjRefKey(HierarchyClass, entry, ChildFact) : 0;
    TR_RuleElement* childElement = child > 0 && child != IntNull ? FElements.Find(child) : nullptr;
    TTreeNode* node = childElement ? FindChildNode(selected, child) : nullptr;
    if (node && static_cast<int>(node->Data()) != child) node = nullptr;
    if (childElement) {
      if (IsPrecedentInGroup(group->ObjectKey, child)) {
        ShowErrorMessage(PrecedentText);
        return;
      }
      RemoveChild(group, childElement, node);
    } else if (entry > 0) {
      // A row being added: its entry and its node go.
      if (dm->IsCreated(HierarchyClass, entry)) dm->DeleteObject(HierarchyClass, entry);
      for (TTreeNode* n = selected->GetFirstChild(); n; n = n->GetNextSibling())
        if (n->Data() == 0 && n->Text().isEmpty()) {
          delete n;
          break;
        }
    }
    ShowGroup();
    UpdateOpButtons();
    return;
  }
  if (!FCurrentNode || !FCurrentNode->Parent()) return;
  // The locks are the step's of the command below: the group's whole, or the child's group and entry.
  TTreeNode* node = FCurrentNode;
  TTreeNode* parentNode = node->Parent();
  TR_RuleElement* element = FElements.Find(static_cast<int>(node->Data()));
  if (!element) return;
  if (!parentNode->Parent()) {
    TRCommandStep step = GroupStep();
    if (!LockGroupEntries(step, element) || !step.Confirm(ConfirmDependencies(element) == mrOk)) return;
    FlipGroupObsolete(node, element);
  } else {
    TR_RuleElement* group = FElements.Find(static_cast<int>(parentNode->Data()));
    if (!group) return;
    if (IsPrecedentInGroup(group->ObjectKey, element->ObjectKey)) {
      ShowErrorMessage(PrecedentText);
      return;
    }
    if (!RemoveChild(group, element, node)) return;
    node = nullptr;
  }
  if (tvCurrentActionGroup->indexFromItem(parentNode).isValid() || parentNode == tvCurrentActionGroup->Items().GetFirstNode()) {
    tvCurrentActionGroup->SetSelected(parentNode);
    FCurrentNode = parentNode;
  }
  LoadCurrentObject();
  ShowGroup();
  UpdateOpButtons();
}

bool TfrmWorkflow::Restore() {
  Traced trace(this, "Restore");
  activateWindow();
  TRDataMan* dm = GetDataMan();
  const int key = GetObjectKey();
  if (key <= 0 || dm->ObjNotFound(ActionTypeClass, key)) return false;
  if (!ActionGroupsShown()) {
    if (!StartUpdate(ActionTypeClass, key)) {
      ShowDetails();
      return false;
    }
    if (!dm->IsObsolete(ActionTypeClass, key)) return false;
    TurnFlatObsolete(key);
    return true;
  }
  TTreeNode* node = tvObsoleteActionGroup->Selected();
  TR_RuleElement* element = node ? FElements.Find(static_cast<int>(node->Data())) : nullptr;
  // The group and every entry it is in or holds are held first (LockGroupEntries).
  TRCommandStep step = GroupStep();
  if (!element || !node->Parent() || node->Parent()->Parent() || !LockGroupEntries(step, element)) return false;
  FlipGroupObsolete(node, element);
  ShowGroup();
  UpdateOpButtons();
  return true;
}

// ---- Undo, Rename

TRObjRef TfrmWorkflow::UndoTarget() {
  // A stored action type, group or child: its commands go back. A new one goes with its own Undo.
  const int key = GetObjectKey();
  if (key <= 0 || !FCurrentNode || GetDataMan()->ObjNotFound(ActionTypeClass, key) ||
      GetDataMan()->IsCreated(ActionTypeClass, key))
    return {0, 0};
  return {ActionTypeClass, key};
}

bool TfrmWorkflow::Undo() {
  Traced trace(this, "Undo");
  TRDataMan* dm = GetDataMan();
  const int key = GetObjectKey();
  if (key <= 0 || !FCurrentNode) return true;
  if (!ActionGroupsShown()) {
    if (dm->ObjNotFound(ActionTypeClass, key)) return true;
    // A command that also changed its groups (Make Obsolete) is taken back whole.
    if (!IsNew(key) && !dm->TakeBackCommand(ActionTypeClass, key, true).empty()) {
      RefreshTreeNodes();
      ShowDetails();
      UpdateOpButtons();
      return true;
    }
    if (IsNew(key)) FElements.Remove(key);
    TakeBackFlatObject(key, NameFact);
    ShowDetails();
    UpdateOpButtons();
    return true;
  }
  TTreeNode* node = FCurrentNode;
  TR_RuleElement* element = FElements.Find(key);
  if (!element || !node->Parent()) return true;
  if (!dm->IsCreated(ActionTypeClass, key)) {
    // Every change of a stored group or child is a step: taken back whole,
    // with the other objects it changed, and the trees built again to show it.
    if (!dm->TakeBackCommand(ActionTypeClass, key, true).empty()) RefreshTreeNodes();
  } else if (node->Parent()->Parent()) {
    if (TR_RuleElement* group = FElements.Find(static_cast<int>(node->Parent()->Data())))
      RemoveChild(group, element, node);
  } else if (ConfirmDependencies(element) == mrOk) {
    FlipGroupObsolete(node, element);
  }
  LoadCurrentObject();
  ShowGroup();
  UpdateOpButtons();
  return true;
}

void TfrmWorkflow::Rename() {
  if (!ActionGroupsShown()) {
    TfrmObjectTreeMaint::Rename();
    return;
  }
  TTreeNode* node = tvCurrentActionGroup->Selected();
  if (!FEditMode || pgcListViewActionGroup->ActivePage() != tsCurrentActionGroup || !node || node->Data() == 0) return;
  node->EditText();
}

void TfrmWorkflow::ToggleObsolete() { ControlRecycling(); }
