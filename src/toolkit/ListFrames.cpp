#include "src/toolkit/ListFrames.h"

#include <QPointer>
#include <QTabBar>
#include <QBoxLayout>

#include "platform/vcl/Dialogs.h"
#include "platform/vcl/StdCtrls.h"
#include "src/data/RDataMan.h"
#include "src/data/RNodeRegistry.h"
#include "src/shared/global/QvgMsgFunctions.h"
#include "src/toolkit/Maint.h"
#include "src/toolkit/TreeMarks.h"

namespace {
int NodeKey(const TTreeNode* node) { return node ? static_cast<int>(node->Data()) : 0; }

// The pending change of the current controller is written through frame.
template <class Frame>
bool ValidateThrough(Frame* frame) {
  TFrameController* c = frame->FrController();
  return c && c->ValidateChanges([frame](QWidget* control) { return frame->DataChangeControl(control); });
}

// Puts widget alone into container, edge to edge.
void FillWith(QWidget* container, QWidget* widget) {
  auto* box = new QVBoxLayout(container);
  box->setContentsMargins(0, 0, 0, 0);
  box->addWidget(widget);
}
}  // namespace

// ---- List frame

TListFrame::TListFrame(QObject* owner) : TBaseFrame(owner) {}

bool TListFrame::DataChangeControl(QObject* control) {
  TFrameController* c = FrController();
  return c && c->DataChangeControl(control);
}

bool TListFrame::SetObjectValue(int fieldId, const QString& text, int value) {
  TFrameController* c = FrController();
  return c && c->SetObjectValue(fieldId, text, value, 0);
}

// ---- Tree-list frame

TTreeListFrame::TTreeListFrame(QObject* owner) : TListFrame(owner) {
  pgcListView = new TPageControl(this);
  pgcListView->setObjectName(QStringLiteral("pgcListView"));
  pgcListView->tabBar()->setUsesScrollButtons(false);  // the pane is as wide as its tabs
  const auto addPage = [this](const char* name, const QString& caption, const char* treeName) {
    auto* sheet = new TTabSheet(pgcListView);
    sheet->setObjectName(QLatin1String(name));
    sheet->SetCaption(caption);
    sheet->SetPageControl(pgcListView);
    auto* tree = new TTreeViewDrag(sheet);
    tree->setObjectName(QLatin1String(treeName));
    FillWith(sheet, tree);
    return std::pair{sheet, tree};
  };
  std::tie(tsCurrent, tvCurrentTree) = addPage("tsCurrent", QStringLiteral("Current"), "tvCurrentTree");
  std::tie(tsObsolete, tvObsoleteTree) = addPage("tsObsolete", QStringLiteral("Obsolete"), "tvObsoleteTree");
  FillWith(this, pgcListView);
  tvCurrentTree->SetSortType(stText);

  tvCurrentTree->OnChange = [this](QObject* s, TTreeNode* n) { tvCurrentChange(s, n); };
  tvCurrentTree->OnChanging = [this](QObject* s, TTreeNode* n, bool& a) { tvCurrentChanging(s, n, a); };
  tvCurrentTree->OnClick = [this](QObject* s) { tvCurrentClick(s); };
  tvCurrentTree->OnEdited = [this](QObject* s, TTreeNode* n, QString& t) { tvCurrentEdited(s, n, t); };
  tvCurrentTree->OnEditing = [this](QObject* s, TTreeNode* n, bool& a) { tvCurrentEditing(s, n, a); };
  tvCurrentTree->OnExit = [this](QObject* s) { tvCurrentExit(s); };
  tvObsoleteTree->OnChange = [this](QObject* s, TTreeNode* n) { tvCurrentChange(s, n); };
  tvObsoleteTree->OnEditing = [this](QObject* s, TTreeNode* n, bool& a) { tvObsoleteEditing(s, n, a); };
  tvObsoleteTree->OnExit = [this](QObject* s) { tvObsoleteTreeExit(s); };
  pgcListView->OnChange = [this](QObject* s) { pgcListViewChange(s); };
  pgcListView->OnChanging = [this](QObject* s, bool& a) { pgcListViewChanging(s, a); };
  // The objects this session holds locked, and those changed since the last Save, are marked.
  for (TTreeViewDrag* tree : {tvCurrentTree, tvObsoleteTree})
    ShowObjectMarks(tree, [this](const TTreeNode* node) { return TNodeObject{NodeClass(node), int(node->Data())}; });
}

TTreeListFrame::~TTreeListFrame() {
  // The trees outlive this part of the frame: no more events reach it.
  for (TTreeViewDrag* tree : {tvCurrentTree, tvObsoleteTree}) {
    ShowNodeMarks(tree, {});
    tree->OnChange = nullptr;
    tree->OnChanging = nullptr;
    tree->OnEditing = nullptr;
    tree->OnEdited = nullptr;
    tree->OnClick = nullptr;
    tree->OnExit = nullptr;
  }
  pgcListView->OnChange = nullptr;
  pgcListView->OnChanging = nullptr;
  OnExit = nullptr;
  FCurrentNode = nullptr;
  ForgetNodes();
}

void TTreeListFrame::ForgetNodes() {
  NodeRegistry().ForgetOwner(this);
  FNodeIds.clear();
}

int TTreeListFrame::GetObjectKey() { return NodeKey(FCurrentNode); }

bool TTreeListFrame::ValidateChanges() { return ValidateThrough(this); }

void TTreeListFrame::BroadcastCurrent() {
  TObjectChangeEvent event(this, GetObjectKey(), 0);
  BroadcastEvent(event);
}

void TTreeListFrame::Initialise(const QList<TFrameController*>& controllers, QWidget* owner) {
  TListFrame::Initialise(controllers, owner);
  if (owner) SetParent(owner);
  FillList();
  TRDataMan* dm = GetDataMan();
  for (TFrameController* c : Controllers) c->Locked = dm->IsClassLocked(c->ClassKey());
}

// ---- Filling

void TTreeListFrame::FillList() {
  const int current = GetObjectKey();
  FCurrentNode = nullptr;
  FFillingTrees = true;
  TTreeViewDrag* trees[] = {GetCurrentTree(), GetObsoleteTree()};
  for (TTreeViewDrag* tree : trees) {
    tree->Items().BeginUpdate();
    tree->Items().Clear();
  }
  ForgetNodes();
  // The current tree sorts once at the end instead of at every node.
  const TSortType sortType = trees[0]->SortType();
  trees[0]->SetSortType(stNone);
  TRDataMan* dm = GetDataMan();
  const int classKey = GetClassKey();
  ForEachShownObject([&](int key, const QString& name) {
    RememberNode(key, AddTreeNode(dm->IsObsolete(classKey, key) ? trees[1] : trees[0], key, name));
  });
  trees[1]->AlphaSort();
  if (sortType == stText)
    trees[0]->SetSortType(stText);  // which sorts
  else
    trees[0]->AlphaSort();
  for (TTreeViewDrag* tree : trees) tree->Items().EndUpdate();
  // Selected while the tree changes are still ignored: a refill is no change of object.
  FCurrentNode = FindNode(classKey, current);
  if (FCurrentNode) FCurrentNode->TreeView()->SetSelected(FCurrentNode);
  FFillingTrees = false;
}

void TTreeListFrame::ForEachShownObject(const std::function<void(int key, const QString& name)>& action) {
  TRDataMan* dm = GetDataMan();
  const int classKey = GetClassKey();
  const int nameFact = FrController() ? FrController()->NameFact : 0;
  int key = 0;
  QString name;
  dm->ObjIterInit(classKey, key);
  while (dm->ObjIterNext(classKey, key))
    if (dm->GetObjStrValRC(classKey, key, nameFact, name) == 0 && IncludeObject(key)) action(key, name);
}

void TTreeListFrame::RefreshTrees() {
  TRDataMan* dm = GetDataMan();
  const int classKey = GetClassKey();
  ForEachShownObject([&](int key, const QString& name) {
    if (key <= 0) return;
    const bool obsolete = dm->IsObsolete(classKey, key);
    TTreeNode* node = FindNode(classKey, key);
    if (!node) {
      RememberNode(key, AddNodeSorted(GetTree(classKey, obsolete), key, name));
    } else if (node->treeWidget() != GetTree(classKey, obsolete)) {
      if (node->Selected()) {
        if (TTreeNode* neighbour = GetNeighbourNode(node))
          neighbour->TreeView()->SetSelected(neighbour);
        else
          node->SetSelected(false);
      }
      if (node == FCurrentNode) FCurrentNode = nullptr;
      DeleteNode(node);
      RememberNode(key, AddNodeSorted(GetTree(classKey, obsolete), key, name));
    } else if (node->Text() != name) {
      node->SetText(name);
    }
  });
}

TTreeNode* TTreeListFrame::AddTreeNode(TTreeView* tree, int objKey, const QString& text) {
  return tree->Items().AddObject(nullptr, text, objKey);
}

TTreeNode* TTreeListFrame::AddToCurrentTree(const QString& text, int objKey) {
  return AddTreeNode(GetCurrentTree(), objKey, text);
}

// ---- Nodes

TTreeNode* TTreeListFrame::FindNode(int, int objKey) {
  const auto it = FNodeIds.find(objKey);
  return it == FNodeIds.end() ? nullptr : static_cast<TTreeNode*>(NodeRegistry().FindOwned(it->second, this));
}

void TTreeListFrame::RememberNode(int objKey, TTreeNode* node) {
  TRNodeRegistry& registry = NodeRegistry();
  if (const auto it = FNodeIds.find(objKey); it != FNodeIds.end()) {
    registry.Forget(it->second);
    FNodeIds.erase(it);
  }
  if (node) FNodeIds[objKey] = registry.Add(this, node);
}

void TTreeListFrame::ForgetNode(TTreeNode* node) {
  if (!node) return;
  const auto it = FNodeIds.find(NodeKey(node));
  if (it == FNodeIds.end() || NodeRegistry().FindOwned(it->second, this) != node) return;
  NodeRegistry().Forget(it->second);
  FNodeIds.erase(it);
}

void TTreeListFrame::DeleteNode(TTreeNode* node) {
  if (!node) return;
  for (TTreeNode* n : node->Branch()) ForgetNode(n);
  node->Delete();
}

TTreeNode* TTreeListFrame::AddNodeSorted(TTreeView* tree, int objKey, const QString& text) {
  return AddTreeNode(tree, objKey, text);
}

TTreeNode* TTreeListFrame::AddNodeSorted(TTreeNode* parent, int objKey, const QString& text) {
  return parent->TreeView()->Items().AddChildObjectSorted(parent, text, objKey);
}

TTreeNode* TTreeListFrame::GetNeighbourNode(TTreeNode* node) {
  if (!node) return nullptr;
  if (TTreeNode* n = node->GetNextSibling()) return n;
  if (TTreeNode* n = node->GetPrevSibling()) return n;
  if (TTreeNode* n = node->GetNextVisible()) return n;
  return node->GetPrevVisible();
}

TTreeNode* TTreeListFrame::MoveNode(TTreeNode* node, TTreeView* target) {
  return ReplaceNode(node, AddNodeSorted(target, NodeKey(node), node->Text()));
}

TTreeNode* TTreeListFrame::MoveNode(TTreeNode* node, TTreeNode* target) {
  return ReplaceNode(node, AddNodeSorted(target, NodeKey(node), node->Text()));
}

TTreeNode* TTreeListFrame::ReplaceNode(TTreeNode* node, TTreeNode* added) {
  if (node == FCurrentNode) {
    FCurrentNode = GetNeighbourNode(node);
    if (FCurrentNode) FCurrentNode->TreeView()->SetSelected(FCurrentNode);
  }
  DeleteNode(node);
  return added;
}

TTreeViewDrag* TTreeListFrame::GetTree(int, bool obsolete) { return obsolete ? GetObsoleteTree() : GetCurrentTree(); }

bool TTreeListFrame::IsObsoletePage() { return pgcListView->ActivePage() == tsObsolete; }

void TTreeListFrame::ShowObjectPage(int classKey, int objKey) {
  const bool obsolete = IsObsolete(classKey, objKey);
  if (obsolete != IsObsoletePage()) pgcListView->SetActivePage(obsolete ? tsObsolete : tsCurrent);
}

void TTreeListFrame::RemoveCreatedNodes(TTreeNode* node) {
  TRDataMan* dm = GetDataMan();
  const int classKey = GetClassKey();
  for (int i = node->Count() - 1; i >= 0; --i) {
    TTreeNode* child = node->Item(i);
    if (child->Count() > 0) RemoveCreatedNodes(child);
    const int key = NodeKey(child);
    if (!dm->ObjNotFound(classKey, key) && dm->IsCreated(classKey, key)) {
      if (child == FCurrentNode) FCurrentNode = nullptr;
      DeleteNode(child);
    }
  }
}

// ---- Object state

void TTreeListFrame::LoadCurrentObject() {
  if (!ObjNotFound(GetClassKey(), GetObjectKey())) GetDataMan()->GetFullObject(GetClassKey(), GetObjectKey(), false, false);
}

bool TTreeListFrame::IsCurrentModified() { return GetDataMan()->IsModified(GetClassKey(), GetObjectKey()); }

bool TTreeListFrame::ObjNotFound(int classKey, int objKey) { return GetDataMan()->ObjNotFound(classKey, objKey); }

bool TTreeListFrame::IsObsolete(int classKey, int objKey) { return GetDataMan()->IsObsolete(classKey, objKey); }

// ---- Selection and pages

void TTreeListFrame::tvCurrentChange(QObject*, TTreeNode* node) {
  if (FFillingTrees) return;
  FCurrentNode = nullptr;
  if (NodeKey(node) != 0) {
    GetDataMan()->GetFullObject(GetClassKey(), NodeKey(node), false, false);
    FCurrentNode = node;
  }
  if (node) {
    TObjectChangeEvent event(this, NodeKey(node), 0);
    BroadcastEvent(event);
  }
  UpdateOpButtons();
}

void TTreeListFrame::tvCurrentChanging(QObject*, TTreeNode*, bool& allowChange) {
  if (FFillingTrees) return;
  TFrameController* c = FrController();
  if (c) c->LabelEditing = false;
  // The click that left a control with a refused value (already said) does not move on.
  if (c && c->ExitRefused) {
    allowChange = false;
    return;
  }
  if (ObjNotFound(GetClassKey(), GetObjectKey())) return;
  if ((c && c->PendingTag != 0) || IsCurrentModified()) {
    allowChange = ValidateChanges();
    if (!allowChange) ShowValidationErrors();
  }
}

void TTreeListFrame::pgcListViewChanging(QObject* sender, bool& allowChange) {
  tvCurrentChanging(sender, nullptr, allowChange);
}

void TTreeListFrame::pgcListViewChange(QObject*) {
  TTreeViewDrag* tree = IsObsoletePage() ? GetObsoleteTree() : GetCurrentTree();
  tvCurrentChange(tree, tree->Selected());
  UpdateOpButtons();
}

void TTreeListFrame::tvCurrentClick(QObject*) {
  if (TFrameController* c = FrController()) c->LabelEditing = false;
  UpdateOpButtons();
}

void TTreeListFrame::tvCurrentExit(QObject* sender) { tvCurrentClick(sender); }

void TTreeListFrame::tvObsoleteTreeExit(QObject*) { UpdateOpButtons(); }

void TTreeListFrame::tvObsoleteEditing(QObject*, TTreeNode*, bool& allowEdit) { allowEdit = false; }

// ---- Renaming

void TTreeListFrame::Rename() {
  setFocus(Qt::OtherFocusReason);
  if (!ValidateChanges()) {
    ShowValidationErrors();
    return;
  }
  const int key = GetObjectKey();
  if (BeginUpdates(GetClassKey(), key) != 1 || GetObjectKey() != key) return;
  if (IsObsoletePage()) return;
  if (TTreeNode* node = GetCurrentTree()->Selected()) node->EditText();
}

void TTreeListFrame::tvCurrentEditing(QObject* sender, TTreeNode*, bool& allowEdit) {
  const int key = GetObjectKey();
  if (GetDataMan()->IsSystemObject(GetClassKey(), key, true)) {
    allowEdit = false;
    return;
  }
  if (BeginUpdates(GetClassKey(), key) != 1) {
    allowEdit = false;
    UpdateOpButtons();
    return;
  }
  if (GetObjectKey() != key) {
    allowEdit = false;
    return;
  }
  if (TFrameController* c = FrController()) {
    auto* tree = dynamic_cast<TControl*>(sender);
    c->PendingTag = tree ? tree->Tag() : 0;
    c->LabelEditing = true;
  }
  allowEdit = true;
  UpdateOpButtons();
}

void TTreeListFrame::tvCurrentEdited(QObject* sender, TTreeNode*, QString& s) {
  auto* tree = dynamic_cast<TTreeView*>(sender);
  if (SetObjectValue(tree ? tree->Tag() : 0, s, 0)) {
    TNameChangeEvent event(this, s);
    BroadcastEvent(event);
  } else {
    ShowValidationErrors();
    const int nameFact = FrController() ? FrController()->NameFact : 0;
    GetDataMan()->GetObjStrValRC(GetClassKey(), GetObjectKey(), nameFact, s);
    if (tree && tree->CanFocus()) tree->SetFocus();
  }
  // The label is written or taken back: nothing of it is left pending.
  if (TFrameController* c = FrController()) {
    c->LabelEditing = false;
    if (tree && c->PendingTag == tree->Tag()) c->PendingTag = 0;
  }
  UpdateOpButtons();
}

void TTreeListFrame::NameChange(TNameChangeEvent& event) {
  if (!FCurrentNode) return;
  FCurrentNode->SetText(event.NewName);
  FCurrentNode->TreeView()->SetSelected(FCurrentNode);
}

// ---- New, obsolete, undo

void TTreeListFrame::New() {
  setFocus(Qt::OtherFocusReason);
  if (!ValidateChanges()) {
    ShowValidationErrors();
    return;
  }
  const int current = GetObjectKey();
  if (!StartUpdate(GetClassKey(), NewObjectKey)) {
    BroadcastCurrent();
    return;
  }
  if (GetObjectKey() != current) return;
  TRDataMan* dm = GetDataMan();
  const int classKey = GetClassKey();
  int key;
  if (FrController() && FrController()->ModalMode) {
    key = dm->SetModalObject(classKey, 0);
    if (key <= 0)
      qvMessageDlgText(QStringLiteral("INTERNAL ERROR: TTreeListFrame.New Cannot set modal obj!"), mtError, {mbOK}, 0,
                       nullptr);
  } else {
    key = dm->NewObject(classKey);
  }
  if (ObjNotFound(classKey, key)) return;
  QString name;
  InitNewObj(key, classKey, name);
  dm->SetFull(classKey, key);
  dm->SetModified(classKey, key);
  TTreeNode* node = AddToCurrentTree(name, key);
  RememberNode(key, node);
  // The new object is current, not obsolete: its page shows so that its label can be edited.
  ShowObjectPage(classKey, key);
  node->TreeView()->SetSelected(node);
  node->EditText();
}

void TTreeListFrame::SwitchObsolete() {
  setFocus(Qt::OtherFocusReason);
  if (!ValidateChanges()) {
    ShowValidationErrors();
    return;
  }
  const int classKey = GetClassKey();
  const int key = GetObjectKey();
  if (ObjNotFound(classKey, key)) return;
  if (BeginUpdates(classKey, key) != 1) return;
  if (GetObjectKey() != key || ObjNotFound(classKey, key)) return;
  TRDataMan* dm = GetDataMan();
  if (dm->IsCreated(classKey, key)) {
    Undo();
    return;
  }
  const bool obsolete = dm->IsObsolete(classKey, key);
  TTreeNode* moved = MoveNode(FCurrentNode, GetTree(classKey, !obsolete));
  dm->SetObsolete(classKey, key, !obsolete);
  RememberNode(key, moved);
}

void TTreeListFrame::MakeObsolete() { SwitchObsolete(); }

bool TTreeListFrame::Restore() {
  SwitchObsolete();
  return true;
}

void TTreeListFrame::ControlRecycling() {
  const int classKey = GetClassKey();
  const int key = GetObjectKey();
  if (ObjNotFound(classKey, key)) return;
  if (IsObsolete(classKey, key))
    Restore();
  else
    MakeObsolete();
}

bool TTreeListFrame::Undo() {
  setFocus(Qt::OtherFocusReason);
  const int classKey = GetClassKey();
  const int key = GetObjectKey();
  if (!StartUpdate(classKey, key)) {
    BroadcastCurrent();
    return true;
  }
  if (GetObjectKey() != key) return false;
  TRDataMan* dm = GetDataMan();
  if (!dm->ObjNotFound(classKey, key)) {
    dm->UnlockObject(classKey, key);
    if (dm->IsCreated(classKey, key)) {
      for (TFrameController* c : Controllers) c->PendingTag = 0;
      FCurrentNode = nullptr;
      TTreeViewDrag* tree = GetCurrentTree();
      if (TTreeNode* node = tree->Selected()) {
        tree->SetSelected(nullptr);
        if (TTreeNode* neighbour = GetNeighbourNode(node)) tree->SetSelected(neighbour);
        DeleteNode(node);
      }
      dm->DeleteObject(classKey, key);
    } else {
      const bool wasObsolete = dm->IsObsolete(classKey, key);
      dm->CancelObject(classKey, key, false);
      const bool obsolete = dm->IsObsolete(classKey, key);
      if (FCurrentNode && obsolete == wasObsolete) {
        QString name;
        const int nameFact = FrController() ? FrController()->NameFact : 0;
        dm->GetObjStrValRC(classKey, key, nameFact, name);
        if (FCurrentNode->Text() != name) FCurrentNode->SetText(name);
        FCurrentNode->TreeView()->AlphaSort();
      } else if (FCurrentNode) {
        RememberNode(key, MoveNode(FCurrentNode, GetTree(classKey, obsolete)));
      }
    }
    BroadcastCurrent();
  }
  UpdateOpButtons();
  return true;
}

// ---- Lock, update and completion

void TTreeListFrame::LockRequested() {
  TListFrame::LockRequested();
  LoadCurrentObject();
  BroadcastCurrent();
  UpdateOpButtons();
}

void TTreeListFrame::ClassLocked(int classKey) {
  for (TFrameController* c : Controllers)
    if (c->UpdateClass == classKey) BroadcastCurrent();
}

int TTreeListFrame::BeginUpdates(int classKey, int objKey) {
  const int result = TListFrame::BeginUpdates(classKey, objKey);
  if (result == 2) RefreshTrees();
  if (result == 0 || result == 2) BroadcastCurrent();
  return result;
}

void TTreeListFrame::RefreshAfterLock(TRefreshAfterLockEvent&) {
  RefreshTrees();
  BroadcastCurrent();
  UpdateOpButtons();
}

void TTreeListFrame::CommitComplete() { Completed(false); }

void TTreeListFrame::CancelComplete() { Completed(true); }

void TTreeListFrame::Completed(bool refill) {
  for (TFrameController* c : Controllers) {
    c->Locked = false;
    c->PendingTag = 0;
  }
  UpdateLockButton();
  if (refill) {
    // Cancelled objects may have gone or changed state: the trees are built anew.
    FillList();
    FCurrentNode = (IsObsoletePage() ? GetObsoleteTree() : GetCurrentTree())->Selected();
  } else {
    RefreshTrees();
  }
  LoadCurrentObject();
  BroadcastCurrent();
  UpdateOpButtons();
}

void TTreeListFrame::RefreshDisplay() {
  GetDataMan()->GetNames(GetClassKey());
  RefreshTrees();
  LoadCurrentObject();
  BroadcastCurrent();
}

void TTreeListFrame::GetCurrentObj(int& classKey, int& objKey) {
  classKey = GetClassKey();
  objKey = ObjNotFound(classKey, GetObjectKey()) ? 0 : GetObjectKey();
}

void TTreeListFrame::FocusOnError(int classKey, int, int& objKey, const std::vector<quint8>&) {
  if (classKey != GetClassKey()) return;
  if (ObjNotFound(classKey, objKey)) {
    MessageDlg(QStringLiteral("Object %1 is invalid.").arg(objKey), mtCustom, {mbOK}, 0);
    return;
  }
  TTreeNode* node = FindNode(classKey, objKey);
  if (!node) {
    RefreshTrees();
    node = FindNode(classKey, objKey);
  }
  ShowObjectPage(classKey, objKey);
  if (node) node->TreeView()->SetSelected(node);
}

// ---- Details frame

TDetailsFrame::TDetailsFrame(QObject* owner) : TBaseFrame(owner) {}

void TDetailsFrame::ObjectChanged(TObjectChangeEvent& event) { ShowObject(event.ObjKey); }

void TDetailsFrame::RefreshAfterLock(TRefreshAfterLockEvent& event) { ShowObject(event.ObjKey); }

bool TDetailsFrame::ValidateChanges() { return ValidateThrough(this); }

int TDetailsFrame::BeginUpdates(int classKey, int objKey) {
  const int result = TBaseFrame::BeginUpdates(classKey, objKey);
  if (result == 0) {
    DisplayObject();
  } else if (result == 2) {
    TRefreshAfterLockEvent event(this, objKey, 0);
    BroadcastEvent(event);
  }
  return result;
}

void TDetailsFrame::RefreshDisplay() { DisplayObject(); }

bool TDetailsFrame::DataChangeControl(QObject* control) {
  TFrameController* c = FrController();
  return c && c->DataChangeControl(control);
}

void TDetailsFrame::ShowObject(int objKey) {
  if (TFrameController* c = FrController()) c->ObjKey = objKey;
  DisplayObject();
}

void TDetailsFrame::ControlOnChange(QObject* sender) {
  TFrameController* c = FrController();
  auto* control = dynamic_cast<TControl*>(sender);
  if (FDisplaying || !c || !control) return;
  if (GetDataMan()->ObjNotFound(GetClassKey(), GetObjectKey()) || c->PendingTag == control->Tag()) return;
  const int key = GetObjectKey();
  if (!StartUpdate(GetClassKey(), key)) {
    DisplayObject();
    return;
  }
  if (GetObjectKey() != key) return;
  c->PendingTag = GetDataMan()->ObjNotFound(GetClassKey(), key) ? 0 : control->Tag();
  UpdateOpButtons();
}

void TDetailsFrame::ControlOnExit(QObject* sender) {
  TFrameController* c = FrController();
  auto* control = dynamic_cast<TControl*>(sender);
  if (!c || !control) return;
  if (c->PendingTag != control->Tag()) {
    c->PendingTag = 0;
  } else if (DataChangeControl(sender)) {
    c->PendingTag = 0;
  } else {
    // Until the event that left the control is handled: a click on another object stays on this one.
    c->ExitRefused = true;
    QMetaObject::invokeMethod(
        this, [guard = QPointer<TDetailsFrame>(this)] {
          if (TFrameController* fc = guard ? guard->FrController() : nullptr) fc->ExitRefused = false;
        },
        Qt::QueuedConnection);
    ShowValidationErrors();
    DisplayObject();
    if (control->CanFocus()) control->SetFocus();
  }
  UpdateOpButtons();
}

void TDetailsFrame::SelectComboObject(TComboBox* combo, TItemObject value) {
  TComboItems items = combo->Items();
  for (int i = 0; i < items.Count(); ++i)
    if (items.Objects(i) == value) {
      combo->SetItemIndex(i);
      return;
    }
  combo->SetItemIndex(-1);
}

// ---- Icon list

TIconListFrame::TIconListFrame(QObject* owner) : TListFrame(owner) {
  List = new TListView(this);
  List->setObjectName(QStringLiteral("List"));
  List->SetLargeImages(&imgList);
  List->OnSelectItem = [this](QObject* s, TListItem* item, bool selected) { ListSelectItem(s, item, selected); };
  FillWith(this, List);
}

void TIconListFrame::Initialise(const QList<TFrameController*>& controllers, QWidget* owner) {
  TListFrame::Initialise(controllers, owner);
  resize(List->width(), height());
  setMinimumSize(List->minimumSize());
}

void TIconListFrame::ListSelectItem(QObject*, TListItem* item, bool selected) {
  if (!selected || !item) return;
  TObjectChangeEvent event(this, static_cast<int>(item->Data()), 0);
  BroadcastEvent(event);
}
