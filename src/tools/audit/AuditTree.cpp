#include <QApplication>
#include <QPalette>
#include <QScopedValueRollback>

#include "src/data/RNodeRegistry.h"
#include "platform/vcl/Dialogs.h"
#include "src/tools/audit/AuditTool.h"

// The trees: profiles with their audited classes and groups, current ones in
// the Current tree, obsolete ones in the Obsolete tree, where a current
// profile or group stands as a placeholder above obsolete members.

using namespace audit;

namespace {
// Both trees in update for a scope.
struct TreesInUpdate {
  TreesInUpdate(TTreeView* a, TTreeView* b) : A(a), B(b) {
    A->Items().BeginUpdate();
    B->Items().BeginUpdate();
  }
  ~TreesInUpdate() {
    A->Items().EndUpdate();
    B->Items().EndUpdate();
  }
  TTreeView *A, *B;
};
}  // namespace

void TfrmAudit::WireTrees() {
  for (TTreeViewDrag* tree : {tvCurrent, tvObsolete}) {
    tree->SetSortType(stNone);
    tree->OnChange = [this](QObject*, TTreeNode* node) { tvCurrentChange(node); };
    tree->OnExit = [this](QObject*) {
      FLabelEditing = false;
      UpdateOpButtons();
    };
  }
  tvCurrent->OnChanging = [this](QObject*, TTreeNode*, bool& allow) {
    FLabelEditing = false;
    tvCurrentChanging(allow);
  };
  tvObsolete->OnChanging = [this](QObject*, TTreeNode*, bool&) { FLabelEditing = false; };
  tvCurrent->OnClick = [this](QObject*) {
    FLabelEditing = false;
    UpdateOpButtons();
  };
  tvCurrent->OnEditing = [this](QObject*, TTreeNode* node, bool& allow) {
    FLabelEditing = true;
    tvCurrentEditing(node, allow);
    if (!allow) FLabelEditing = false;
  };
  tvCurrent->OnEdited = [this](QObject*, TTreeNode* node, QString& text) {
    FLabelEditing = false;
    tvCurrentEdited(node, text);
  };
  tvObsolete->OnEditing = [](QObject*, TTreeNode*, bool& allow) { allow = false; };
}

// ---- Node operations

TTreeNode* TfrmAudit::GetRootNode(TTreeView* tree) { return tree->Items().GetFirstNode(); }

TTreeNode* TfrmAudit::FindProfileNode(TTreeView* tree, int profile) {
  TTreeNode* root = GetRootNode(tree);
  for (TTreeNode* n = root ? root->GetFirstChild() : nullptr; n; n = n->GetNextSibling())
    if (const TRNodeTypeDefn* r = RecordOf(n); r && r->ProfileKey == profile) return n;
  return nullptr;
}

TTreeNode* TfrmAudit::FindClassNode(TTreeView* tree, int profile, int classKey) {
  TTreeNode* p = FindProfileNode(tree, profile);
  TTreeNode* folder = p ? p->GetFirstChild() : nullptr;
  if (!folder || folder->Text() != FolderText) return nullptr;
  for (TTreeNode* n = folder->GetFirstChild(); n; n = n->GetNextSibling())
    if (const TRNodeTypeDefn* r = RecordOf(n); r && r->ClassKey == classKey) return n;
  return nullptr;
}

TTreeNode* TfrmAudit::FindGroupNode(TTreeView* tree, int profile, int classKey, int group) {
  TTreeNode* c = FindClassNode(tree, profile, classKey);
  for (TTreeNode* n = c ? c->GetFirstChild() : nullptr; n; n = n->GetNextSibling())
    if (const TRNodeTypeDefn* r = RecordOf(n); r && r->GroupKey == group) return n;
  return nullptr;
}

void TfrmAudit::RegisterNode(TTreeNode* node, int objectClass, int key) {
  DM()->SetObjectNode(objectClass, key, 0, NodeRegistry().Add(this, node));
}

TTreeNode* TfrmAudit::AddNode(TTreeView* tree, TTreeNode* parent, const QString& label, int profile, int classKey,
                              int group, quint8 kind, int objectClass, bool placeholder) {
  if (!tree && parent) tree = parent->TreeView();
  TTreeNode* node = parent ? tree->Items().AddChildObject(parent, label, 0) : tree->Items().AddObject(nullptr, label, 0);
  auto record = std::make_unique<TRNodeTypeDefn>(TRNodeTypeDefn{kind, profile, classKey, group, placeholder, node});
  node->SetData(reinterpret_cast<TItemObject>(record.get()));
  FRecords[node] = std::move(record);
  if (parent) {
    if (kind == nkGroup)
      parent->Collapse(false);
    else
      parent->Expand(false);
  }
  if (!placeholder) {
    if (objectClass == ProfileClass) RegisterNode(node, ProfileClass, profile);
    if (objectClass == GroupClass) RegisterNode(node, GroupClass, group);
  }
  return node;
}

TTreeNode* TfrmAudit::EnsureProfileNode(TTreeView* tree, const QString& label, int profile, bool placeholder) {
  TTreeNode* node = FindProfileNode(tree, profile);
  if (!node) node = AddNode(tree, GetRootNode(tree), label, profile, 0, 0, nkProfile, ProfileClass, placeholder);
  if (node->Count() == 0) AddNode(tree, node, FolderText, profile, 0, 0, nkFolder, 0, false);
  return node;
}

TTreeNode* TfrmAudit::EnsureClassNode(TTreeView* tree, const QString& profileLabel, int profile, int classKey,
                                      bool placeholder) {
  if (TTreeNode* node = FindClassNode(tree, profile, classKey)) return node;
  TTreeNode* p = EnsureProfileNode(tree, profileLabel, profile, placeholder);
  QString name;
  DM()->GetObjectName(ClassOfClasses, classKey, name);
  return AddNode(tree, p->GetFirstChild(), name, profile, classKey, 0, nkClass, 0, false);
}

TTreeNode* TfrmAudit::EnsureGroupNode(TTreeView* tree, const QString& profileLabel, const QString& groupLabel,
                                      int profile, int classKey, int group, bool placeholder) {
  if (TTreeNode* node = FindGroupNode(tree, profile, classKey, group)) return node;
  TTreeNode* c = EnsureClassNode(tree, profileLabel, profile, classKey, placeholder);
  return AddNode(tree, c, groupLabel, profile, classKey, group, nkGroup, GroupClass, placeholder);
}

void TfrmAudit::ForgetBranch(TTreeNode* node) {
  for (TTreeNode* n : node->Branch()) {
    NodeRegistry().ForgetNode(this, n);
    FRecords.erase(n);
    if (n == FCurrentNode) FCurrentNode = nullptr;
  }
}

void TfrmAudit::RemoveNode(TTreeNode*& node) {
  const TRNodeTypeDefn* r = RecordOf(node);
  if (!r || (r->Kind != nkProfile && r->Kind != nkGroup)) return;
  TTreeView* tree = node->TreeView();
  // A selected node passes the selection on before it goes.
  for (TTreeNode* n : node->Branch())
    if (tree->Selected() == n) {
      TTreeNode* next = n == node ? GetNeighbourNode(node) : GetNeighbourNode(node);
      tree->SetSelected(next);
      break;
    }
  ForgetBranch(node);
  node->Delete();
  node = nullptr;
}

void TfrmAudit::PruneTree(TTreeView* tree) {
  std::function<void(TTreeNode*)> prune = [&](TTreeNode* node) {
    const TRNodeTypeDefn* r = RecordOf(node);
    if (r && r->Kind == nkGroup) return;
    if (node->Count() == 0) {
      const bool keep = r && !r->Placeholder && (r->Kind == nkRoot || r->Kind == nkFolder || r->Kind == nkGroup);
      if (!keep) {
        if (tree->Selected() == node) tree->SetSelected(GetNeighbourNode(node));
        ForgetBranch(node);
        node->Delete();
      }
      return;
    }
    for (TTreeNode* child = node->GetFirstChild(); child;) {
      TTreeNode* next = child->GetNextSibling();
      prune(child);
      child = next;
    }
  };
  if (TTreeNode* root = GetRootNode(tree)) prune(root);
}

void TfrmAudit::PrunePlaceholderProfiles() {
  TTreeNode* root = GetRootNode(tvObsolete);
  for (TTreeNode* n = root ? root->GetFirstChild() : nullptr; n;) {
    TTreeNode* next = n->GetNextSibling();
    const TRNodeTypeDefn* r = RecordOf(n);
    TTreeNode* folder = n->GetFirstChild();
    if (r && r->Kind == nkProfile && r->Placeholder && (!folder || folder->Count() == 0)) RemoveNode(n);
    n = next;
  }
}

TTreeNode* TfrmAudit::FindNodeOf(int profile, int group) {
  for (TTreeView* tree : {static_cast<TTreeView*>(tvCurrent), static_cast<TTreeView*>(tvObsolete)})
    for (TTreeNode* n = tree->Items().GetFirstNode(); n; n = n->GetNext())
      if (const TRNodeTypeDefn* r = RecordOf(n); r && r->ProfileKey == profile && r->GroupKey == group &&
                                                 (group != 0 || r->Kind == nkProfile))
        return n;
  return nullptr;
}

void TfrmAudit::RefreshLabel(TTreeNode* node, const QString& name) {
  if (node && node->Text().compare(name, Qt::CaseInsensitive) != 0) node->SetText(name);
}

void TfrmAudit::SortTree(TTreeView* tree) {
  for (TTreeNode* n = tree->Items().GetFirstNode(); n; n = n->GetNext()) n->sortChildren(0, Qt::AscendingOrder);
}

void TfrmAudit::ClearRecords(TTreeView* tree) {
  for (TTreeNode* n = tree->Items().GetFirstNode(); n; n = n->GetNext()) {
    NodeRegistry().ForgetNode(this, n);
    FRecords.erase(n);
  }
}

// ---- Grey nodes of the Obsolete tree

bool TfrmAudit::IsGreyNode(const TTreeNode* node) {
  const TRNodeTypeDefn* r = RecordOf(node);
  if (!r) return false;
  if (r->Kind == nkProfile || r->Kind == nkGroup) {
    if (r->Placeholder) return true;
    if (r->Kind == nkGroup) {
      const TRNodeTypeDefn* p = RecordOf(FindProfileNode(tvObsolete, r->ProfileKey));
      return p && !p->Placeholder;
    }
  }
  return false;
}

void TfrmAudit::PaintObsoleteTree() {
  const QBrush grey = palette().brush(QPalette::Button);
  for (TTreeNode* n = tvObsolete->Items().GetFirstNode(); n; n = n->GetNext())
    n->setBackground(0, IsGreyNode(n) ? grey : QBrush());
}

// ---- Filling

void TfrmAudit::FillListView() {
  Traced trace(this, "FillListView");
  TRDataMan* dm = DM();
  const QScopedValueRollback filling(FFillingTrees, true);
  {
    TreesInUpdate update(tvCurrent, tvObsolete);
    FCurrentNode = nullptr;
    for (TTreeViewDrag* tree : {tvCurrent, tvObsolete}) {
      tree->SetSelected(nullptr);
      ClearRecords(tree);
      tree->Items().Clear();
      AddNode(tree, nullptr, RootText, 0, 0, 0, nkRoot, 0, false);
    }
    int p = 0;
    dm->ObjIterInit(ProfileClass, p);
    while (dm->ObjIterNext(ProfileClass, p)) {
      dm->GetFullObject(ProfileClass, p, false, false);
      QString name;
      if (dm->GetObjStrValRC(ProfileClass, p, fkProfileName, name) != 0) continue;
      const bool obsolete = dm->IsObsolete(ProfileClass, p);
      TTreeViewDrag* t = obsolete ? tvObsolete : tvCurrent;
      AddNode(t, GetRootNode(t), name, p, 0, 0, nkProfile, ProfileClass, false);
      EnsureProfileNode(t, name, p, false);
      QList<int> groups;
      dm->BinRefGetKeys(ProfileClass, p, fkProfileGroups, groups, false);
      for (int g : groups) {
        dm->GetFullObject(GroupClass, g, false, false);
        if (dm->ObjNotFound(GroupClass, g)) continue;
        const int c = dm->GetObjRefKey(GroupClass, g, fkGroupClass);
        const bool gObsolete = dm->IsObsolete(GroupClass, g);
        TTreeViewDrag* t2 = gObsolete ? tvObsolete : tvCurrent;
        QString gName;
        dm->GetObjectName(GroupClass, g, gName);
        EnsureProfileNode(t2, name, p, true);
        TTreeNode* classNode = EnsureClassNode(t2, name, p, c, true);
        AddNode(t2, classNode, gName, p, c, g, nkGroup, GroupClass, false);
        if (gObsolete) continue;
        QList<int> facts;
        dm->BinRefGetKeys(GroupClass, g, fkGroupFacts, facts, false);
        for (int f : facts) {
          dm->GetFullObject(AuditedFactClass, f, false, false);
          if (!dm->ObjNotFound(AuditedFactClass, f) && dm->IsObsolete(AuditedFactClass, f)) {
            EnsureGroupNode(tvObsolete, name, gName, p, c, g, true);
            break;
          }
        }
      }
    }
    SortTree(tvCurrent);
    SortTree(tvObsolete);
    PruneTree(tvCurrent);
    PruneTree(tvObsolete);
    PaintObsoleteTree();
    FCurrentNode = GetRootNode(tvCurrent);
    tvCurrent->SetSelected(FCurrentNode);
  }
}

void TfrmAudit::RefreshTree() {
  Traced trace(this, "RefreshTree");
  TRDataMan* dm = DM();
  const QScopedValueRollback filling(FFillingTrees, true);
  TreesInUpdate update(tvCurrent, tvObsolete);
  const bool force = FForceReload;
  int p = 0;
  dm->ObjIterInit(ProfileClass, p);
  while (dm->ObjIterNext(ProfileClass, p)) {
    QString n;
    if (dm->GetObjStrValRC(ProfileClass, p, fkProfileName, n) != 0) continue;
    TTreeNode* cur = FindProfileNode(tvCurrent, p);
    TTreeNode* obs = FindProfileNode(tvObsolete, p);
    RefreshLabel(cur, n);
    RefreshLabel(obs, n);
    const bool obsolete = dm->IsObsolete(ProfileClass, p);
    if (cur || obs) {
      if (obsolete) {
        if (obs) {
          if (RecordOf(obs)->Placeholder) {
            RecordOf(obs)->Placeholder = false;
            RegisterNode(obs, ProfileClass, p);
          }
        } else {
          obs = EnsureProfileNode(tvObsolete, n, p, false);
        }
        if (cur) RemoveNode(cur);
      } else {
        if (!cur) cur = EnsureProfileNode(tvCurrent, n, p, false);
        if (obs) RecordOf(obs)->Placeholder = true;
      }
    } else {
      EnsureProfileNode(obsolete ? tvObsolete : tvCurrent, n, p, false);
    }
    QList<int> groups;
    dm->BinRefGetKeys(ProfileClass, p, fkProfileGroups, groups, force);
    for (int g : groups) {
      dm->GetFullObject(GroupClass, g, force, false);
      if (dm->ObjNotFound(GroupClass, g)) continue;
      const int c = dm->GetObjRefKey(GroupClass, g, fkGroupClass);
      QString m;
      dm->GetObjectName(GroupClass, g, m);
      TTreeNode* gcur = FindGroupNode(tvCurrent, p, c, g);
      TTreeNode* gobs = FindGroupNode(tvObsolete, p, c, g);
      RefreshLabel(gcur, m);
      RefreshLabel(gobs, m);
      const bool gObsolete = dm->IsObsolete(GroupClass, g);
      if (gcur || gobs) {
        if (gObsolete) {
          if (gobs) {
            if (RecordOf(gobs)->Placeholder) {
              RecordOf(gobs)->Placeholder = false;
              RegisterNode(gobs, GroupClass, g);
            }
          } else {
            if (!FindProfileNode(tvObsolete, p)) EnsureProfileNode(tvObsolete, n, p, true);
            gobs = EnsureGroupNode(tvObsolete, n, m, p, c, g, false);
          }
          if (gcur) RemoveNode(gcur);
        } else {
          if (!gcur) gcur = EnsureGroupNode(tvCurrent, n, m, p, c, g, false);
          if (gobs) RecordOf(gobs)->Placeholder = true;
        }
      } else {
        // An obsolete group of a current profile hangs below a placeholder of it.
        if (gObsolete) {
          if (!FindProfileNode(tvObsolete, p)) EnsureProfileNode(tvObsolete, n, p, true);
          gobs = EnsureGroupNode(tvObsolete, n, m, p, c, g, false);
        } else {
          gcur = EnsureGroupNode(tvCurrent, n, m, p, c, g, false);
        }
      }
      if (gObsolete) continue;
      QList<int> facts;
      dm->BinRefGetKeys(GroupClass, g, fkGroupFacts, facts, force);
      bool anyObsolete = false;
      for (int f : facts) {
        dm->GetFullObject(AuditedFactClass, f, force, false);
        if (!dm->ObjNotFound(AuditedFactClass, f) && dm->IsObsolete(AuditedFactClass, f)) {
          anyObsolete = true;
          break;
        }
      }
      if (anyObsolete) {
        if (!gobs) {
          // A missing profile node there comes as a placeholder, as the group does.
          gobs = EnsureGroupNode(tvObsolete, n, m, p, c, g, true);
        }
      } else if (gobs && RecordOf(gobs)->Placeholder) {
        RemoveNode(gobs);
      }
    }
  }
  FForceReload = false;
  PruneTree(tvCurrent);
  PruneTree(tvObsolete);
  PrunePlaceholderProfiles();
  SortTree(tvCurrent);
  SortTree(tvObsolete);
  PaintObsoleteTree();
  // A current node that went with its subtree leaves the selection of its tree.
  TTreeView* active = GetActiveTree();
  if (!FCurrentNode || FRecords.find(FCurrentNode) == FRecords.end()) FCurrentNode = active->Selected();
}

// ---- Selection and pages

void TfrmAudit::SelectTreeNode(TTreeNode* node) {
  if (!node) return;
  TTreeView* tree = node->TreeView();
  if ((tree == tvObsolete) != IsObsoletePageActive())
    pgcListView->SetActivePage(tree == tvObsolete ? tsObsolete : tsCurrent);
  SelectNode(node, true);
  if (tree->Selected() == node && FCurrentNode != node) tvCurrentChange(node);
}

void TfrmAudit::tvCurrentChange(TTreeNode* node) {
  if (FFillingTrees) return;
  FCurrentNode = nullptr;
  if (node && RecordOf(node)) {
    FCurrentNode = node;
    LoadCurrentObject();
  }
  if (node) {
    const int kind = RecordOf(node) ? RecordOf(node)->Kind : 0;
    ShowPage(!(kind == nkGroup || kind == nkFact));
  }
  ShowDetails();
  UpdateOpButtons();
}

void TfrmAudit::tvCurrentChanging(bool& allow) {
  if (FFillingTrees) return;
  const int cls = GetClassKey(), key = GetObjectKey();
  if (key > 0 && !DM()->ObjNotFound(cls, key) && (FAuditPendingTag != 0 || DM()->IsModified(cls, key))) {
    allow = ValidateChanges();
    if (!allow) ShowValidationError();
    return;
  }
  allow = true;
}

void TfrmAudit::pgcListViewChanging(bool& allow) {
  allow = !FCurrentNode || ValidateChanges();
}

void TfrmAudit::pgcListViewChange() {
  TTreeView* tree = GetActiveTree();
  TTreeNode* node = tree->Selected();
  tvCurrentChange(node ? node : GetRootNode(tree));
}

void TfrmAudit::FocusOnError(int classKey, int, int& objKey, const std::vector<quint8>&) {
  if (classKey != ProfileClass && classKey != GroupClass && classKey != AuditedFactClass) return;
  if (DM()->ObjNotFound(classKey, objKey)) {
    MessageDlg(QStringLiteral("Object %1 is invalid").arg(objKey), mtInformation, {mbOK}, 0);
    return;
  }
  TTreeNode* node = FindNode(classKey, objKey);
  if (!node) {
    RefreshTree();
    node = FindNode(classKey, objKey);
  }
  ShowObjectPage(classKey, objKey);
  if (node) SelectTreeNode(node);
}

void TfrmAudit::BeforeCancel() {
  TRDataMan* dm = DM();
  TreesInUpdate update(tvCurrent, tvObsolete);
  int p = 0;
  dm->ObjIterInit(ProfileClass, p);
  while (dm->ObjIterNext(ProfileClass, p)) {
    if (dm->IsCreated(ProfileClass, p)) {
      if (TTreeNode* node = FindProfileNode(tvCurrent, p)) RemoveNode(node);
      continue;
    }
    QList<int> groups;
    dm->BinRefGetKeys(ProfileClass, p, fkProfileGroups, groups, false);
    for (int g : groups) {
      dm->GetFullObject(GroupClass, g, false, false);
      if (!dm->IsCreated(GroupClass, g)) continue;
      if (TTreeNode* node = FindGroupNode(tvCurrent, p, dm->GetObjRefKey(GroupClass, g, fkGroupClass), g))
        RemoveNode(node);
    }
  }
}
