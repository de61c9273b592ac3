// The checks before an action type or a group may be left, and the messages
// of the validation codes: an action type's campaign attributes and default
// assignment, every child of a group having a duration somewhere.
#include <QWidget>

#include "src/comp/DunmoreStringGrid.h"
#include "src/data/RDataMan.h"
#include "src/tools/workflow/WorkflowTool.h"

namespace {

bool Positive(int key) { return key > 0 && key != IntNull; }

}  // namespace

void TfrmWorkflow::ShowValidationError() {
  const int code = FValidationError;
  if (code == 0) return;
  FValidationError = 0;
  QString text;
  switch (code) {
    case 1: text = QStringLiteral("Error: Duplicated Name."); break;
    case 2: text = QStringLiteral("Error: Invalid Name."); break;
    case 5:
      text = QStringLiteral("Both the default user and the default work group have value.\rOnly one of them can be set.");
      break;
    case 11: text = QStringLiteral("Child Action Type is not defined or invalid"); break;
    case 12:
      text = QStringLiteral("Duration is not defined for a child action type ") + FOffendingName;
      FOffendingName.clear();
      break;
    case 13: text = QStringLiteral("Campaign Action Type is Null."); break;
    case 14: text = QStringLiteral("Campaign Case Type is Null."); break;
    case 15: text = QStringLiteral("Campaign Case Action Type is Null."); break;
    case 16: text = QStringLiteral("Campaign Case Contact Type is Null."); break;
    case 17: text = QStringLiteral("Campaign Contact Action Type is Null."); break;
    case 18: text = QStringLiteral("Action Group cannot paste to itself."); break;
    case 19:
      text = QStringLiteral(
          "Action Group cannot be placed here as it already referenced.  Doing so would cause infinite loops.");
      break;
    case 20: text = QStringLiteral("Default User and Default Work Group must be empty to have a zero duration."); break;
    case 21: text = QStringLiteral("Invalid Action Type is selected, possibly duplicated Action Type."); break;
    default: text = QStringLiteral("Data Error"); break;
  }
  ShowErrorMessage(text);
}

bool TfrmWorkflow::ValidateChanges() {
  Traced trace(this, "ValidateChanges");
  TRDataMan* dm = GetDataMan();
  const int key = GetObjectKey();
  if (key <= 0 || dm->ObjNotFound(ActionTypeClass, key) || !FEditMode) return true;
  bool ok = true;
  if (FPendingTag)
    if (QWidget* active = ActiveControl()) ok = DataChangeControl(active);
  const TR_RuleElement* group = ActionGroupsShown() ? CurrentGroup() : nullptr;
  if (ok && (dm->IsModified(ActionTypeClass, key) || (group && group->ChildrenChanged))) {
    FPendingTag = 0;
    ok = ActionGroupsShown() ? ChildCheck() : ActionTypeCheck();
  }
  if (FValidationError) ShowValidationError();
  return ok;
}

bool TfrmWorkflow::CanCommit() {
  Traced trace(this, "CanCommit");
  TRDataMan* dm = GetDataMan();
  const int key = GetObjectKey();
  bool ok = true;
  const TR_RuleElement* group = ActionGroupsShown() ? CurrentGroup() : nullptr;
  if (key > 0 && !dm->ObjNotFound(ActionTypeClass, key) && FEditMode &&
      (dm->IsModified(ActionTypeClass, key) || (group && group->ChildrenChanged))) {
    if (FPendingTag)
      if (QWidget* active = ActiveControl()) {
        ok = DataChangeControl(active);
        if (ok) FPendingTag = 0;
      }
    if (ok) ok = ValidateChanges();
    if (!ok && FValidationError) ShowValidationError();
  }
  if (FEditMode) {
    // Triggers made here and dropped again never reach the server.
    for (int cls : {TriggerClass, OperationClass, ConditionClass}) {
      std::vector<int> doomed;
      int obj = 0;
      dm->ObjIterInit(cls, obj);
      while (dm->ObjIterNext(cls, obj))
        if (dm->IsCreated(cls, obj) && dm->IsObsolete(cls, obj)) doomed.push_back(obj);
      for (int k : doomed) dm->DeleteObject(cls, k);
    }
  }
  return ok;
}

bool TfrmWorkflow::ActionTypeCheck() {
  TRDataMan* dm = GetDataMan();
  const int key = GetObjectKey();
  if (key <= 0) return true;
  const int campaign[] = {CampaignActionFact, CampaignCaseFact, CampaignCaseActionFact,
                                   CampaignCaseContactFact, CampaignContactActionFact};
  if (dm->GetObjIntVal(ActionTypeClass, key, CampaignFact) != 0) {
    // These two are written even when an attribute below is missing.
    for (int fact : {RetrievableFact, GroupOnlyFact})
      if (dm->GetObjIntVal(ActionTypeClass, key, fact) == 0) dm->SetObjVal(ActionTypeClass, key, fact, 1, QString());
    for (int i = 0; i < 5; ++i)
      if (dm->IsNull(ActionTypeClass, key, campaign[i])) {
        FValidationError = 13 + i;
        return false;
      }
  } else {
    for (int fact : campaign)
      if (!dm->IsNull(ActionTypeClass, key, fact)) dm->SetNull(ActionTypeClass, key, fact, true);
  }
  if (Positive(dm->GetObjRefKey(ActionTypeClass, key, DefaultUserFact)) &&
      Positive(dm->GetObjRefKey(ActionTypeClass, key, DefaultWorkGroupFact))) {
    FValidationError = ErrBothDefaults;
    return false;
  }
  return true;
}

bool TfrmWorkflow::ChildCheck() {
  TRDataMan* dm = GetDataMan();
  if (GetObjectKey() < 1) return true;
  TDunmoreStringGrid* g = grdActionGroups;
  for (int row = 1; row < g->RowCount(); ++row) {
    if (g->GetCellText(0, row).isEmpty()) {
      if (FNewInProgress) return true;
      g->SetRow(row);
      g->SetCol(g->ColOffset());
      FValidationError = ErrNoChild;
      return false;
    }
    const int entry = RowEntry(row);
    const int child = dm->GetObjRefKey(HierarchyClass, entry, ChildFact);
    int offending = 0;
    const TR_RuleElement* childElement = Positive(child) ? FElements.Find(child) : nullptr;
    if (childElement && childElement->IsGroup) {
      QSet<int> visited{GetObjectKey()};
      offending = OffendingAction(child, visited);
    } else if (dm->IsNull(HierarchyClass, entry, EntryDurationFact) && dm->IsNull(ActionTypeClass, child, DurationFact)) {
      offending = child;
    }
    if (offending > 0) {
      dm->GetObjectName(ActionTypeClass, offending, FOffendingName);
      FValidationError = ErrNoDuration;
      return false;
    }
  }
  CommitGridRows();
  return true;
}

// Server data may hold a group inside itself: a group met again is not searched twice.
int TfrmWorkflow::OffendingAction(int groupKey, QSet<int>& visited) {
  TRDataMan* dm = GetDataMan();
  if (visited.contains(groupKey)) return 0;
  visited.insert(groupKey);
  const TR_RuleElement* group = FElements.Find(groupKey);
  if (!group) return 0;
  for (const auto& link : group->Links) {
    const int entry = link->EntryKey;
    const int child = dm->GetObjRefKey(HierarchyClass, entry, ChildFact);
    const TR_RuleElement* childElement = Positive(child) ? FElements.Find(child) : nullptr;
    if (childElement && childElement->IsGroup) {
      if (const int found = OffendingAction(child, visited); found > 0) return found;
    } else if (Positive(child)) {
      if (!dm->IsCreated(HierarchyClass, entry)) dm->GetFullObject(HierarchyClass, entry, false, false);
      if (dm->IsNull(HierarchyClass, entry, EntryDurationFact) && dm->IsNull(ActionTypeClass, child, DurationFact))
        return child;
    }
  }
  return 0;
}

bool TfrmWorkflow::PageMayChange() {
  TRDataMan* dm = GetDataMan();
  const int key = GetObjectKey();
  if (!FEditMode || key <= 0 || dm->ObjNotFound(ActionTypeClass, key)) return true;
  bool ok = true;
  if (ActionGroupsShown()) {
    const TR_RuleElement* group = CurrentGroup();
    if (!dm->IsObsolete(ActionTypeClass, key) && (dm->IsModified(ActionTypeClass, key) || (group && group->ChildrenChanged)))
      ok = ChildCheck();
  } else if (dm->IsModified(ActionTypeClass, key)) {
    if (FPendingTag)
      if (QWidget* active = ActiveControl()) {
        ok = DataChangeControl(active);
        if (ok) FPendingTag = 0;
      }
    if (ok) ok = ActionTypeCheck();
  }
  if (!ok) ShowValidationError();
  return ok;
}
