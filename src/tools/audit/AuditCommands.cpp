#include <QApplication>
#include <QScopedValueRollback>

#include "src/tools/audit/AuditTool.h"
#include "src/toolkit/QvaCategories.h"
#include "src/toolkit/SelectClass.h"

// The commands: New, Copy and Paste, Undo, Rename, Lock, Refresh, commit and
// cancel completion, the operation-button mask, and Make Obsolete / Restore
// with the cascade over a profile's groups and their audited facts.

using namespace audit;

namespace {
constexpr double NoDate = -1;

QString DefaultCategory() { return ToolHost() ? ToolHost()->DefaultCategoryText() : QString(); }
}  // namespace

// ---- Names

QString TfrmAudit::DefaultNameFormat(int kind) {
  switch (kind) {
    case nkGroup: return QStringLiteral("New Group%1");
    case nkFact: return QStringLiteral("New Fact%1");
    default: return QStringLiteral("New Audit Profile%1");
  }
}

QString TfrmAudit::UniqueDefaultName(int object, int kind) {
  const int cls = kind == nkGroup ? GroupClass : kind == nkFact ? AuditedFactClass : ProfileClass;
  return UniqueNewName(cls, object, DefaultNameFormat(kind));
}

QString TfrmAudit::AuditCopyName(int classKey, int object, const QString& name) {
  return UniqueCopyName(classKey, object, name, 80, false);
}

// ---- New

void TfrmAudit::New() {
  activateWindow();
  const TRNodeTypeDefn* r = GetCurrentRecord();
  if (!r) return;
  switch (r->Kind) {
    case nkRoot: NewProfile(); break;
    case nkProfile:
    case nkFolder: NewAuditedClass(r->ProfileKey, r->Kind); break;
    case nkClass: NewGroup(r->ProfileKey, r->ClassKey); break;
    case nkGroup:
      if (ProfilePageShown())
        NewGroup(r->ProfileKey, r->ClassKey);
      else
        NewFact();
      break;
    default: break;
  }
}

void TfrmAudit::NewProfile() {
  TRDataMan* dm = DM();
  if (!StartUpdate(ProfileClass, NewObjectKey)) {
    ShowDetails();
    return;
  }
  if (!ValidateChanges()) {
    ShowValidationError();
    return;
  }
  ShowPage(true);
  const int p = CreateNewObject(ProfileClass);
  if (p <= 0 || dm->ObjNotFound(ProfileClass, p)) return;
  const QString name = UniqueDefaultName(p, nkProfile);
  dm->SetObjVal(ProfileClass, p, fkProfileName, 0, name);
  dm->SetObjVal(ProfileClass, p, fkProfileDisplayName, 0, name);
  const QString category = DefaultCategory();
  if (!category.isEmpty()) {
    dm->SetObjStrVal(ProfileClass, p, fkProfileCategories, WrapCategoryDelimiters(category));
  } else {
    dm->SetObjStrVal(ProfileClass, p, fkProfileCategories, QStringLiteral("RES_NULL"));
    dm->SetNull(ProfileClass, p, fkProfileCategories, true);
  }
  dm->SetObjStrVal(ProfileClass, p, fkProfileVersion, QString());
  dm->SetFull(ProfileClass, p);
  dm->SetModified(ProfileClass, p);
  TTreeNode* node = AddNode(tvCurrent, GetRootNode(tvCurrent), name, p, 0, 0, nkProfile, ProfileClass, false);
  AddNode(tvCurrent, node, FolderText, p, 0, 0, nkFolder, 0, false);
  SelectTreeNode(node);
  node->EditText();
}

void TfrmAudit::NewAuditedClass(int profile, int kind) {
  if (!FCurrentNode) return;
  if (!FEditMode) {
    ShowErrorMessage(QStringLiteral("The Class is not locked."));
    return;
  }
  if (IsObsoletePageActive()) return;
  int chosen = 0;
  if (PickClass) {
    chosen = PickClass();
  } else {
    TfrmSelectClass dialog(this);
    dialog.ExcludeClass(ExcludedClass);
    dialog.FillClassList(false, false);
    if (dialog.ShowModal() == mrOk) chosen = dialog.GetSelectedClass();
  }
  if (chosen > 0) {
    if (kind == nkProfile) {
      TTreeNode* folder = FCurrentNode->GetFirstChild();
      if (!folder) folder = AddNode(tvCurrent, FCurrentNode, FolderText, profile, 0, 0, nkFolder, 0, false);
      SelectTreeNode(folder);
    }
    TTreeNode* classNode = FindClassNode(tvCurrent, profile, chosen);
    if (!classNode) {
      QString name;
      DM()->GetObjectName(ClassOfClasses, chosen, name);
      classNode = AddNode(tvCurrent, FCurrentNode, name, profile, chosen, 0, nkClass, 0, true);
    }
    SelectTreeNode(classNode);
    NewGroup(profile, chosen);
  }
  ShowDetails();
  ResetFactsGridColumn();
}

void TfrmAudit::NewGroup(int profile, int classKey) {
  TRDataMan* dm = DM();
  if (!StartUpdate(GroupClass, NewObjectKey)) {
    ShowDetails();
    return;
  }
  if (!ValidateChanges()) {
    ShowValidationError();
    return;
  }
  // The profile's list takes the new group: its lock comes before the group is made.
  TRCommandStep step = CommandStep();
  if (!step.Add(ProfileClass, profile).LockAll()) {
    ShowDetails();
    return;
  }
  const int g = CreateNewObject(GroupClass);
  ShowPage(false);
  if (!step.Confirm(g > 0 && !dm->ObjNotFound(GroupClass, g))) return;
  step.Made(GroupClass, g);
  const QString name = UniqueDefaultName(g, nkGroup);
  dm->SetObjVal(GroupClass, g, fkGroupName, 0, name);
  dm->SetObjVal(GroupClass, g, fkGroupDisplayName, 0, name);
  dm->SetObjStrVal(GroupClass, g, fkGroupCategories, WrapCategoryDelimiters(DefaultCategory()));
  dm->SetObjStrVal(GroupClass, g, fkGroupVersion, QString());
  dm->SetObjIntVal(GroupClass, g, fkGroupProfile, profile);
  dm->BinRefAddKey(ProfileClass, profile, fkProfileGroups, g);
  dm->SetObjIntVal(GroupClass, g, fkGroupClass, classKey);
  dm->SetFull(GroupClass, g);
  dm->SetModified(GroupClass, g);
  TTreeNode* classNode = FindClassNode(tvCurrent, profile, classKey);
  if (!classNode) return;
  TTreeNode* node = AddNode(tvCurrent, classNode, name, profile, classKey, g, nkGroup, GroupClass, false);
  classNode->Expand(false);
  SelectTreeNode(node);
  node->EditText();
}

// ---- Copy and Paste

void TfrmAudit::CopyObject() {
  if (!ValidateChanges()) {
    ShowValidationError();
    return;
  }
  if (IsObsoletePageActive()) return;
  if (!StartUpdate(ProfileClass, NewObjectKey) || !StartUpdate(GroupClass, NewObjectKey) ||
      !StartUpdate(AuditedFactClass, NewObjectKey)) {
    ShowDetails();
    return;
  }
  const TRNodeTypeDefn* r = GetCurrentRecord();
  if (!r) return;
  if (r->Kind == nkProfile) {
    CopyProfile();  // selects the copy and starts its label editing
  } else if (r->Kind == nkGroup) {
    FCopiedGroup = r->GroupKey;
  }
  UpdateOpButtons();
}

int TfrmAudit::CopyProfile() {
  TRDataMan* dm = DM();
  const TRNodeTypeDefn* r = GetCurrentRecord();
  const int s = r ? r->ProfileKey : 0;
  const int p2 = dm->CopyObject(ProfileClass, s);
  if (p2 < 1) return 0;
  QString sourceName;
  dm->GetObjectName(ProfileClass, s, sourceName);
  const QString name = AuditCopyName(ProfileClass, p2, sourceName);
  dm->SetObjVal(ProfileClass, p2, fkProfileName, 0, name);
  dm->SetObjVal(ProfileClass, p2, fkProfileDisplayName, 0, name);
  TTreeNode* node = AddNode(tvCurrent, GetRootNode(tvCurrent), name, p2, 0, 0, nkProfile, ProfileClass, false);
  QList<int> groups;
  dm->BinRefGetKeys(ProfileClass, s, fkProfileGroups, groups, false);
  // The copy's own list starts empty: the copied groups join it one by one.
  QList<int> copied;
  dm->BinRefGetKeys(ProfileClass, p2, fkProfileGroups, copied, false);
  for (int g : copied) dm->BinRefDeleteKey(ProfileClass, p2, fkProfileGroups, g);
  for (int g : groups) CopyGroup(p2, g);
  if (node->Count() == 0) AddNode(tvCurrent, node, FolderText, p2, 0, 0, nkFolder, 0, false);
  SelectTreeNode(node);
  node->EditText();
  return p2;
}

int TfrmAudit::CopyGroup(int profile, int group, TRCommandStep* step) {
  TRDataMan* dm = DM();
  if (dm->ObjNotFound(GroupClass, group) || dm->IsObsolete(GroupClass, group)) return 0;
  dm->GetFullObject(GroupClass, group, false, false);
  const int g2 = dm->CopyObject(GroupClass, group);
  if (g2 < 1) return 0;
  if (step) step->Made(GroupClass, g2);
  QString sourceName;
  dm->GetObjectName(GroupClass, group, sourceName);
  const QString name = AuditCopyName(GroupClass, g2, sourceName);
  dm->SetObjVal(GroupClass, g2, fkGroupName, 0, name);
  dm->SetObjVal(GroupClass, g2, fkGroupDisplayName, 0, name);
  const int c = dm->GetObjRefKey(GroupClass, g2, fkGroupClass);
  TTreeNode* p = FindProfileNode(tvCurrent, profile);
  if (!p) return g2;
  TTreeNode* folder = p->GetFirstChild();
  if (!folder) folder = AddNode(tvCurrent, p, FolderText, profile, 0, 0, nkFolder, 0, false);
  TTreeNode* classNode = FindClassNode(tvCurrent, profile, c);
  if (!classNode) {
    QString className;
    dm->GetObjectName(ClassOfClasses, c, className);
    classNode = AddNode(tvCurrent, folder, className, profile, c, 0, nkClass, 0, true);
  }
  AddNode(tvCurrent, classNode, name, profile, c, g2, nkGroup, GroupClass, false);
  dm->SetObjVal(GroupClass, g2, fkGroupProfile, profile, QString());
  dm->BinRefAddKey(ProfileClass, profile, fkProfileGroups, g2);
  QList<int> facts, copied;
  dm->BinRefGetKeys(GroupClass, group, fkGroupFacts, facts, false);
  dm->BinRefGetKeys(GroupClass, g2, fkGroupFacts, copied, false);
  for (int f : copied) dm->BinRefDeleteKey(GroupClass, g2, fkGroupFacts, f);
  for (int f : facts) CopyFact(g2, f, step);
  return g2;
}

void TfrmAudit::CopyFact(int group, int fact, TRCommandStep* step) {
  TRDataMan* dm = DM();
  dm->GetFullObject(AuditedFactClass, fact, false, false);
  if (dm->ObjNotFound(AuditedFactClass, fact) || dm->IsObsolete(AuditedFactClass, fact)) return;
  const int f2 = dm->CopyObject(AuditedFactClass, fact);
  if (f2 < 1) return;
  if (step) step->Made(AuditedFactClass, f2);
  QString name;
  dm->GetObjectName(AuditedFactClass, fact, name);
  dm->SetObjVal(AuditedFactClass, f2, fkFactName, 0, name);
  dm->SetObjVal(AuditedFactClass, f2, fkFactDisplayName, 0, name);
  dm->SetObjVal(AuditedFactClass, f2, fkFactGroup, group, QString());
  dm->BinRefAddKey(GroupClass, group, fkGroupFacts, f2);
}

void TfrmAudit::PasteObject() {
  if (FCopiedGroup == -1) return;
  if (!ValidateChanges()) {
    ShowValidationError();
    return;
  }
  if (!StartUpdate(ProfileClass, NewObjectKey) || !StartUpdate(GroupClass, NewObjectKey) ||
      !StartUpdate(AuditedFactClass, NewObjectKey)) {
    ShowDetails();
    return;
  }
  const TRNodeTypeDefn* r = GetCurrentRecord();
  if (!r || r->Kind != nkProfile) return;
  // The profile's list takes the copy: its lock comes before anything is copied.
  TRCommandStep step = CommandStep();
  if (!step.Add(ProfileClass, r->ProfileKey).LockAll()) {
    ShowDetails();
    return;
  }
  const int g2 = CopyGroup(r->ProfileKey, FCopiedGroup, &step);
  if (g2 <= 0) return;
  if (TTreeNode* node = FindNodeOf(r->ProfileKey, g2)) {
    SelectTreeNode(node);
    node->EditText();
  }
}

// ---- Undo, Rename

TRObjRef TfrmAudit::UndoTarget() {
  const TRNodeTypeDefn* r = GetCurrentRecord();
  return !r                     ? TRObjRef{0, 0}
         : r->Kind == nkGroup   ? TRObjRef{GroupClass, r->GroupKey}
         : r->Kind == nkProfile ? TRObjRef{ProfileClass, r->ProfileKey}
                                : TRObjRef{0, 0};
}

bool TfrmAudit::Undo() {
  activateWindow();
  TRDataMan* dm = DM();
  const TRNodeTypeDefn* r = GetCurrentRecord();
  const int p = r ? r->ProfileKey : 0;
  // A group or profile a command changed: that command goes back alone, the
  // user's other edits of the profile stay.
  const TRObjRef object = UndoTarget();
  const bool byCommand = object.second > 0 && dm->CommandJournal().Holds(object);
  if (p > 0 && (byCommand || !dm->ObjNotFound(ProfileClass, p))) {
    if (!StartUpdate(ProfileClass, p)) {
      ShowDetails();
      return true;
    }
    FAuditPendingTag = 0;
    if (byCommand)
      dm->TakeBackCommand(object.first, object.second);
    else
      UndoProfile(p);
  }
  FillListView();
  ShowDetails();
  return true;
}

// The profile, its groups and their facts as stored. A group moved to or
// from another profile is in both profiles' lists, so that profile is taken
// back too: the group returns to its stored profile with both lists as stored.
// An object a command changed is taken back with everything that command changed.
void TfrmAudit::UndoProfile(int profile) {
  TRDataMan* dm = DM();
  auto cancel = [dm](int cls, int key) {
    if (dm->TakeBackCommand(cls, key).empty()) dm->CancelObject(cls, key, true);
  };
  QList<int> pending{profile}, profiles, groups;
  auto cancelGroup = [&](int g) {
    // One a taken-back command made is gone already.
    if (groups.contains(g) || dm->ObjNotFound(GroupClass, g)) return;
    groups << g;
    const int before = dm->GetObjRefKey(GroupClass, g, fkGroupProfile);
    QList<int> facts;
    dm->BinRefGetKeys(GroupClass, g, fkGroupFacts, facts, false);
    for (int f : facts) cancel(AuditedFactClass, f);
    cancel(GroupClass, g);
    const int after = dm->ObjNotFound(GroupClass, g) ? 0 : dm->GetObjRefKey(GroupClass, g, fkGroupProfile);
    for (int other : {before, after})
      if (other > 0 && !profiles.contains(other) && !pending.contains(other)) pending << other;
  };
  while (!pending.isEmpty()) {
    const int p = pending.takeFirst();
    profiles << p;
    if (dm->ObjNotFound(ProfileClass, p)) continue;
    QList<int> current, stored;
    dm->BinRefGetKeys(ProfileClass, p, fkProfileGroups, current, false);
    cancel(ProfileClass, p);
    if (!dm->ObjNotFound(ProfileClass, p)) dm->BinRefGetKeys(ProfileClass, p, fkProfileGroups, stored, false);
    for (const QList<int>* list : {&current, &stored})
      for (int g : *list) cancelGroup(g);
  }
}

void TfrmAudit::Rename() {
  activateWindow();
  if (!ValidateChanges()) {
    ShowValidationError();
    return;
  }
  const int k = GetObjectKey();
  if (GetClassKey() != ProfileClass || k <= 0 || DM()->ObjNotFound(ProfileClass, k)) return;
  if (!StartUpdate(ProfileClass, k)) {
    ShowDetails();
    return;
  }
  if (GetObjectKey() == k && !IsObsoletePageActive())
    if (TTreeNode* node = GetTree(ProfileClass, false)->Selected()) node->EditText();
}

// ---- Lock, refresh, commit and cancel

void TfrmAudit::LockRequested() {
  activateWindow();
  FEditMode = true;
  for (int cls : {ProfileClass, GroupClass, AuditedFactClass}) StartUpdate(cls, WholeClassKey);
  if (!FCurrentNode) {
    FCurrentNode = GetRootNode(tvCurrent);
    tvCurrent->SetSelected(FCurrentNode);
    if (tvCurrent->CanFocus()) tvCurrent->SetFocus();
  }
  UpdateLockButton();
  UpdateOpButtons();
  FForceReload = true;
  RefreshTree();
  LoadCurrentObject();
  ShowDetails();
}

void TfrmAudit::RefreshDisplay() {
  TfrmMaint::RefreshDisplay();
  activateWindow();
  DM()->GetNames(ProfileClass);
  FForceReload = true;
  RefreshTree();
  LoadCurrentObject();
  ShowDetails();
}

void TfrmAudit::CancelComplete() {
  // The base's step alone: its CancelComplete would run this window's CommitComplete.
  TfrmMaint::CommitComplete();
  const TRNodeTypeDefn* r = GetCurrentRecord();
  const int p = r ? r->ProfileKey : 0, g = r ? r->GroupKey : 0;
  FForceReload = true;
  RefreshTree();
  if (FToolMode)
    if (TTreeNode* node = FindNodeOf(p, g)) SelectTreeNode(node);
  FEditMode = false;
  FAuditPendingTag = 0;
  if (auto* host = ToolHost()) host->SetLockButton(GetClassKey());
  ShowDetails();
  UpdateOpButtons();
}

void TfrmAudit::CommitComplete() {
  TRDataMan* dm = DM();
  const TRNodeTypeDefn* r = GetCurrentRecord();
  const int p = r ? r->ProfileKey : 0, g = r ? r->GroupKey : 0;
  if (p > 0) dm->GetFullObject(ProfileClass, p, true, false);
  if (g > 0) dm->GetFullObject(GroupClass, g, true, false);
  for (int cls : {ProfileClass, GroupClass, AuditedFactClass}) dm->ReloadNames(cls);
  for (int cls : {ProfileClass, GroupClass, AuditedFactClass}) dm->GetAllFull(cls, true);
  RefreshTree();
  if (FToolMode)
    if (TTreeNode* node = FindNodeOf(p, g)) SelectTreeNode(node);
  LoadCurrentObject();
  TfrmMaint::CommitComplete();
  FAuditPendingTag = 0;
  if (auto* host = ToolHost()) host->SetLockButton(GetClassKey());
  ShowDetails();
  UpdateOpButtons();
}

// ---- Operation buttons

quint16 TfrmAudit::ComputeOpMask() {
  TRDataMan* dm = DM();
  if (FToolMode && !FCurrentNode) return 770;
  int obj = GetObjectKey(), cls = GetClassKey();
  const bool gridFocused = FocusInFactsGrid();
  if (gridFocused) {
    obj = GetCurrentFact();
    cls = AuditedFactClass;
  }
  const bool obsoletePage = IsObsoletePageActive();
  quint16 mask = 0;
  const int kind = GetCurrentKind();
  if (!dm->IsClassLocked(cls)) {
    mask = 776;
  } else {
    if (kind == 0 || kind == nkRoot || kind == nkFolder || kind == nkClass)
      return obsoletePage ? 768 : 770;
    if (obj <= 0 || dm->ObjNotFound(cls, obj)) return obsoletePage ? 768 : 770;
    const bool treeFocused = dynamic_cast<TTreeView*>(QApplication::focusWidget()) && !FLabelEditing;
    const bool created = dm->IsCreated(cls, obj), modified = dm->IsModified(cls, obj);
    const bool obsolete = dm->IsObsolete(cls, obj);
    if (treeFocused) {
      if (obsolete) {
        mask = created ? 832 : modified ? 864 : 800;
        if (kind == nkGroup && dm->IsObsolete(ProfileClass, dm->GetObjRefKey(GroupClass, obj, fkGroupProfile)))
          mask &= ~obRecycle;
      } else {
        mask = created ? 970 : modified ? 1002 : 938;
        if (kind == nkProfile && FCopiedGroup != -1) mask |= obPaste;
      }
    } else {
      mask = obsolete ? (created ? 846 : modified ? 878 : 814) : (created ? 990 : modified ? 1022 : 958);
    }
  }
  if (!FToolMode) mask &= ~(obCopy | obPaste);
  if (!obsoletePage) {
    if (IsPlaceholderCurrent() && !gridFocused) mask = 0;
  } else {
    mask &= ~(obNew | obCut | obPaste | obRename);
    if ((kind == nkProfile || kind == nkGroup) && !dm->IsObsolete(cls, obj)) mask &= ~obRecycle;
  }
  return mask;
}

void TfrmAudit::UpdateOpButtons() {
  for (TTreeView* tree : {static_cast<TTreeView*>(tvCurrent), static_cast<TTreeView*>(tvObsolete)})
    tree->viewport()->update();
  FOpButtons = ComputeOpMask();
  toolhost::EnableOpButtons(FOpButtons);
}

// ---- Make Obsolete and Restore

// A first walk names every object the cascade flips, their locks are all
// taken as one step, and only then a second walk flips them: a lock refused
// anywhere changes nothing and leaves no lock of the cascade behind.
// A restore brings names back: all are checked before any lock is taken, and
// one a current object holds refuses the whole cascade with the message a
// rename to it gets.
void TfrmAudit::RunCascade(const std::function<void(TRCommandStep* naming)>& walk) {
  TRCommandStep step = CommandStep();
  walk(&step);
  if (!DM()->RestoredNamesFree(step.Objects())) {
    MessageDlg(DuplicatedNameText, mtError, {mbOK}, 0);
    return;
  }
  if (step.LockAll()) walk(nullptr);
}


void TfrmAudit::MakeObsolete() {
  if (FocusInFactsGrid() || FocusInGroupsGrid()) {
    bool acted = false;
    if (ProfilePageShown()) {
      const int row = grdAuditGroups->Row();
      const int g = row >= 1 && row < grdAuditGroups->RowCount() ? int(grdAuditGroups->Objects(0, row)) : 0;
      if (g > 0) {
        const bool was = DM()->IsObsolete(GroupClass, g);
        RunCascade([&](TRCommandStep* naming) { ToggleGroupObsolete(g, was, NoDate, naming); });
        acted = true;
      }
    } else if (const int f = GetCurrentFact(); f > 0) {
      const bool was = DM()->IsObsolete(AuditedFactClass, f);
      RunCascade([&](TRCommandStep* naming) { ToggleFactObsolete(f, was, NoDate, naming); });
      acted = true;
    }
    if (acted) {
      RefreshTree();
      ShowDetails();
    }
    return;
  }
  ToggleCurrentObsolete();
}

bool TfrmAudit::Restore() {
  ToggleCurrentObsolete();
  return true;
}

void TfrmAudit::ControlRecycling() {
  const int cls = GetClassKey(), key = GetObjectKey();
  if (!FCurrentNode || key <= 0 || DM()->ObjNotFound(cls, key)) return;
  if (!DM()->IsObsolete(cls, key) || dynamic_cast<TDunmoreStringGrid*>(QApplication::focusWidget()))
    MakeObsolete();
  else
    Restore();
}

void TfrmAudit::ToggleCurrentObsolete() {
  activateWindow();
  if (!ValidateChanges()) {
    ShowValidationError();
    return;
  }
  const TRNodeTypeDefn* r = GetCurrentRecord();
  if (!r) return;
  switch (r->Kind) {
    case nkProfile:
    case nkFolder: {
      const int p = r->ProfileKey;
      RunCascade([&](TRCommandStep* naming) { ToggleProfileObsolete(p, naming); });
      break;
    }
    case nkClass: break;
    case nkGroup: {
      const int g = r->GroupKey;
      const bool was = DM()->IsObsolete(GroupClass, g);
      RunCascade([&](TRCommandStep* naming) { ToggleGroupObsolete(g, was, NoDate, naming); });
      break;
    }
    default: return;
  }
  RefreshTree();
  ShowDetails();
}

void TfrmAudit::ToggleProfileObsolete(int profile, TRCommandStep* naming) {
  TRDataMan* dm = DM();
  const bool was = dm->IsObsolete(ProfileClass, profile);
  const double date = was ? dm->GetObjDblVal(ProfileClass, profile, fkProfileObsoleteDate) : NoDate;
  if (dm->IsCreated(ProfileClass, profile)) {
    if (!naming) Undo();
    return;
  }
  QList<int> groups;
  dm->BinRefGetKeys(ProfileClass, profile, fkProfileGroups, groups, false);
  if (naming)
    naming->Add(ProfileClass, profile);
  else
    dm->SetObsolete(ProfileClass, profile, !was);
  for (int g : groups) ToggleGroupObsolete(g, was, date, naming);
}

void TfrmAudit::ToggleGroupObsolete(int group, bool parentWas, double date, TRCommandStep* naming) {
  TRDataMan* dm = DM();
  // Read again from the server unless changed here (a reload would drop the
  // change); the flipping walk finds it as the naming walk read it, locked since.
  dm->GetFullObject(GroupClass, group, naming && !dm->IsModified(GroupClass, group), false);
  if (dm->ObjNotFound(GroupClass, group)) return;  // nothing to flip
  const bool gwas = dm->IsObsolete(GroupClass, group);
  if (gwas != parentWas) return;
  double gdate = NoDate;
  if (gwas) gdate = date != NoDate ? date : dm->GetObjDblVal(GroupClass, group, fkGroupObsoleteDate);
  if (gwas && date != NoDate && !DatesMatch(dm->GetObjDblVal(GroupClass, group, fkGroupObsoleteDate), date))
    return;
  if (dm->IsCreated(GroupClass, group)) {
    if (!naming) Undo();
    return;
  }
  if (naming)
    naming->Add(GroupClass, group);
  else
    dm->SetObsolete(GroupClass, group, !gwas);
  QList<int> facts;
  dm->BinRefGetKeys(GroupClass, group, fkGroupFacts, facts, false);
  for (int f : facts) ToggleFactObsolete(f, gwas, gdate, naming);
}

void TfrmAudit::ToggleFactObsolete(int fact, bool parentWas, double date, TRCommandStep* naming) {
  TRDataMan* dm = DM();
  dm->GetFullObject(AuditedFactClass, fact, naming && !dm->IsModified(AuditedFactClass, fact), false);
  if (dm->ObjNotFound(AuditedFactClass, fact)) return;  // nothing to flip
  const bool fwas = dm->IsObsolete(AuditedFactClass, fact);
  if (fwas != parentWas) return;
  if (fwas && date != NoDate && !DatesMatch(dm->GetObjDblVal(AuditedFactClass, fact, fkFactObsoleteDate), date))
    return;
  const bool created = dm->IsCreated(AuditedFactClass, fact);
  const int group = dm->GetObjRefKey(AuditedFactClass, fact, fkFactGroup);
  if (naming) {
    // A new fact leaves its group's list: the group is changed instead.
    naming->Add(created ? GroupClass : AuditedFactClass, created ? group : fact);
    return;
  }
  if (created) {
    FAuditPendingTag = 0;
    FPendingTag = 0;
    dm->BinRefDeleteKey(GroupClass, group, fkGroupFacts, fact);
    dm->CancelObject(AuditedFactClass, fact, true);
    const int row = grdAuditFacts->Row();
    if (row >= 1 && row < grdAuditFacts->RowCount() && int(grdAuditFacts->Objects(0, row)) == fact)
      grdAuditFacts->SetObjects(0, row, 0);
    return;
  }
  dm->SetObsolete(AuditedFactClass, fact, !fwas);
}
