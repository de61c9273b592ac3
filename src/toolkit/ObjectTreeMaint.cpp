#include "src/toolkit/ObjectTreeMaint.h"

#include <QScopedValueRollback>

#include "platform/vcl/Dialogs.h"
#include "platform/rtl/Characters.h"
#include "platform/vcl/StdCtrls.h"
#include "src/comp/MoreStdCtrls.h"
#include "src/data/RAdminObjList.h"
#include "src/data/RDataMan.h"
#include "src/data/RNodeRegistry.h"
#include "src/toolkit/QvaCategories.h"
#include "src/toolkit/StoredState.h"

namespace {
constexpr int ClassClass = 1, FactClass = 2, UserClass = 56;
constexpr int ClassTypeFact = 10008, FactRefClassFact = 20010, UserLoginFact = 426;
constexpr int MaxNameLength = 40;
}  // namespace

namespace treetool {

void ShowPlain(const QString& text) { MessageDlg(text, mtError, {mbOK}, 0); }

QStringList ItemsOf(TListBox* list) {
  QStringList items;
  for (int i = 0; i < list->Count(); ++i) items << list->Strings(i);
  return items;
}

void AddLiveObjects(TComboBox* combo, int classKey) {
  TRDataMan* dm = GetDataMan();
  dm->GetAllFull(classKey);
  int key = 0;
  dm->ObjIterInit(classKey, key);
  while (dm->ObjIterNext(classKey, key)) {
    if (dm->IsObsolete(classKey, key)) continue;
    QString name;
    dm->GetObjectName(classKey, key, name);
    combo->Items().AddObject(name, key);
  }
}

}  // namespace treetool


// ---- TfrmObjectTreeMaint

TfrmObjectTreeMaint::TfrmObjectTreeMaint(QObject* owner) : TfrmMaint(owner) {
  for (TTreeViewDrag* tree : {tvCurrent, tvObsolete}) {
    tree->OnChange = [this](QObject*, TTreeNode* node) { tvCurrentChange(node); };
    tree->OnChanging = [this](QObject*, TTreeNode*, bool& allow) {
      Traced trace(this, "tvCurrentChanging");
      FLabelEditing = false;
      if (!FFilling && !ChangeAllowed()) allow = false;
    };
  }
  tvObsolete->SetReadOnly(true);
  pgcListView->OnChanging = [this](QObject*, bool& allow) {
    Traced trace(this, "pgcListViewChanging");
    if (!ChangeAllowed()) allow = false;
  };
  pgcListView->OnChange = [this](QObject*) {
    Traced trace(this, "pgcListViewChange");
    ShowDateCaption(IsObsoletePageActive());
    tvCurrentChange(GetActiveTree()->Selected());
    UpdateOpButtons();
  };
  OnActivate = [this](QObject*) { Activated(); };
  OnClose = [this](QObject*, TCloseAction& action) {
    Traced trace(this, "FormClose");
    FormClose(action);
    if (action != caNone && FToolMode) {
      TRDataMan* dm = GetDataMan();
      int key = 0;
      dm->ObjIterInit(GetClassKey(), key);
      // A closed tool window leaves no object with a node of its trees.
      while (dm->ObjIterNext(GetClassKey(), key)) RememberNode(key, nullptr);
    }
  };
}

TfrmObjectTreeMaint::~TfrmObjectTreeMaint() {
  // A label editor still open commits as the window goes: the tool is half gone by then.
  tvCurrent->OnEdited = nullptr;
}

void TfrmObjectTreeMaint::Activated() {
  Traced trace(this, "FormActivate");
  FormActivate();
  FEditMode = GetDataMan()->IsClassLocked(GetClassKey());
  UpdateLockButton();
  RefreshUnlessMending();
  UpdateOpButtons();
}

void TfrmObjectTreeMaint::RememberNode(int key, TTreeNode* node) {
  TRNodeRegistry& registry = NodeRegistry();
  const std::pair object{GetClassKey(), key};
  if (const auto it = FNodeIds.find(object); it != FNodeIds.end()) {
    registry.Forget(it->second);
    FNodeIds.erase(it);
  }
  if (node) FNodeIds[object] = registry.Add(this, node);
}

TTreeNode* TfrmObjectTreeMaint::FindNode(int classKey, int objKey) {
  if (const auto it = FNodeIds.find({classKey, objKey}); it != FNodeIds.end())
    if (auto* node = static_cast<TTreeNode*>(NodeRegistry().FindOwned(it->second, this))) return node;
  return TfrmMaint::FindNode(classKey, objKey);
}

void TfrmObjectTreeMaint::AddEditedNode(TTreeNode* parent, int key, const QString& name) {
  TTreeNode* node = tvCurrent->Items().AddChildObject(parent, name, key);
  RememberNode(key, node);
  pgcListView->SetActivePage(tsCurrent);
  SelectNode(node, true);
  tvCurrentChange(node);
  if (tvCurrent->isVisible()) node->EditText();
}

bool TfrmObjectTreeMaint::ChangeAllowed() {
  if (NoCurrentObject() || (!FPendingTag && !IsCurrentModified())) return true;
  return ValidateChanges();
}

int TfrmObjectTreeMaint::GetObjectKey() {
  if (!FToolMode) return FModalObj;
  return FCurrentNode ? static_cast<int>(FCurrentNode->Data()) : 0;
}

void TfrmObjectTreeMaint::GetCurrentObj(int& classKey, int& objKey) {
  Traced trace(this, "GetCurrentObj");
  classKey = GetClassKey();
  objKey = NoCurrentObject() ? 0 : GetObjectKey();
}

bool TfrmObjectTreeMaint::IsNew(int key) { return GetDataMan()->IsCreated(GetClassKey(), key); }

void TfrmObjectTreeMaint::SortTrees() {
  tvCurrent->AlphaSort();
  tvObsolete->AlphaSort();
}

void TfrmObjectTreeMaint::SetDisplay(int classKey, int objKey) {
  TfrmMaint::SetDisplay(classKey, objKey);
  FEditMode = GetDataMan()->IsClassLocked(GetClassKey());
  FillListView();
  ShowDetails();
}

int TfrmObjectTreeMaint::BeginUpdates(int classKey, int objKey) {
  Traced trace(this, "BeginUpdates");
  const int r = TfrmMaint::BeginUpdates(classKey, objKey);
  if (r == 2) {
    ReloadObject(classKey, objKey, !IsCompanionClass(classKey));
    if (FToolMode) RefreshTreeNodes();  // a modal window shows no trees
    ShowDetails();
  }
  return r;
}

bool TfrmObjectTreeMaint::LockStillCurrent() {
  const int key = GetObjectKey();
  if (!LockCurrentObject()) {
    ShowDetails();
    return false;
  }
  return key == GetObjectKey();
}

void TfrmObjectTreeMaint::MakeObsolete() {
  Traced trace(this, "MakeObsolete");
  ToggleObsolete();
}

bool TfrmObjectTreeMaint::Restore() {
  Traced trace(this, "Restore");
  ToggleObsolete();
  return true;
}

void TfrmObjectTreeMaint::ControlRecycling() {
  Traced trace(this, "ControlRecycling");
  if (NoCurrentObject()) return;
  if (GetDataMan()->IsObsolete(GetClassKey(), GetObjectKey()) && !GridRowFocused())
    Restore();
  else
    MakeObsolete();
}

void TfrmObjectTreeMaint::CommitComplete() {
  Traced trace(this, "CommitComplete");
  if (FKeepsUpdateModeAfterCommit)
    ShowStoredState();  // the user goes on editing: update mode stays on
  else
    ShowAsStored(*this);
}

void TfrmObjectTreeMaint::ShowStoredState() {
  RefreshTreeNodes();
  LoadCurrentObject();
  ShowDetails();
  UpdateOpButtons();
}

void TfrmObjectTreeMaint::UseObjectTreeEvents() {
  for (TTreeViewDrag* tree : {tvCurrent, tvObsolete}) {
    tree->OnClick = [this](QObject*) {
      Traced trace(this, "tvCurrentClick");
      FLabelEditing = false;
      UpdateOpButtons();
    };
    tree->OnExit = [this](QObject*) {
      Traced trace(this, "tvCurrentExit");
      FLabelEditing = false;
      UpdateOpButtons();
    };
  }
  tvObsolete->OnEditing = [](QObject*, TTreeNode*, bool& allow) { allow = false; };
  pgcMain->OnChanging = [this](QObject*, bool& allow) {
    Traced trace(this, "pgcMainChanging");
    if (!ChangeAllowed()) allow = false;
  };
  pgcMain->OnChange = [this](QObject*) {
    Traced trace(this, "pgcMainChange");
    tvCurrentChange(GetActiveTree()->Selected());
    UpdateOpButtons();
  };
}

void TfrmObjectTreeMaint::Rename() {
  Traced trace(this, "Rename");
  if (!ValidateChanges() || NoCurrentObject()) return;
  if (LockStillCurrent() && !IsObsoletePageActive())
    if (TTreeNode* node = tvCurrent->Selected()) node->EditText();
}

void TfrmObjectTreeMaint::FocusOnError(int classKey, int, int& objKey, const std::vector<quint8>&) {
  Traced trace(this, "FocusOnError");
  if (classKey != GetClassKey() && !IsCompanionClass(classKey)) return;
  if (GetDataMan()->ObjNotFound(classKey, objKey)) {
    treetool::ShowPlain(FInvalidObjectText.arg(objKey));
    return;
  }
  TTreeNode* node = FindNode(classKey, objKey);
  if (!node) {
    RefreshTreeNodes();
    node = FindNode(classKey, objKey);
  }
  if (!node) return;  // not shown (its class is hidden): nothing to select
  ShowObjectPage(classKey, objKey);
  SelectNode(node, true);
}

void TfrmObjectTreeMaint::EditCategories(TListBox* list, bool startUpdateMode) {
  const int classKey = GetClassKey(), key = GetObjectKey();
  if (NoCurrentObject() || !ApplyDefaultCategory(this, list, classKey, key)) return;
  TQvafrmCategories dialog(this);
  QStringList result;
  if (dialog.EditCategories(treetool::ItemsOf(list), result, classKey, key) != mrOk) return;
  if (startUpdateMode && !FEditMode) {
    FEditMode = true;
    UpdateLockButton();
  }
  if (BeginUpdates(classKey, key) != 1) return;
  list->Clear();
  for (const QString& c : result) list->Add(c);
  DataChangeControl(list);
}

void TfrmObjectTreeMaint::ShowValidationError() {
  switch (FValidationError) {
    case 0: break;
    case 1: treetool::ShowPlain(QStringLiteral("Error: Duplicated Name.")); break;
    case 2: treetool::ShowPlain(QStringLiteral("Error: Invalid Name.")); break;
    default: ShowToolError(FValidationError); break;
  }
  FValidationError = 0;
}

bool TfrmObjectTreeMaint::RestoredNamesFree(const std::vector<TRObjRef>& objects) {
  if (GetDataMan()->RestoredNamesFree(objects)) return true;
  FValidationError = 1;
  ShowValidationError();
  return false;
}

bool TfrmObjectTreeMaint::NameAsItWas(const TTreeNode* node, int nameFact, const QString& name) {
  if (!node) return false;
  QString stored;
  GetDataMan()->GetObjStrVal(GetClassKey(), static_cast<int>(node->Data()), nameFact, stored);
  return name == stored;
}

void TfrmObjectTreeMaint::ShowPlainAt(const QString& text, TControl* control) {
  treetool::ShowPlain(text);
  if (control->CanFocus()) control->SetFocus();
}

void TfrmObjectTreeMaint::ShowDateCaption(bool obsolete) {
  if (FDateLabel) FDateLabel->SetCaption(obsolete ? QStringLiteral("Obsolete Date") : QStringLiteral("Last Modified"));
}

void TfrmObjectTreeMaint::ShowLastModified(int key, TEdit* dateEdit, int obsoleteDateFact, int lastModifiedFact) {
  const bool obsolete = GetDataMan()->IsObsolete(GetClassKey(), key);
  ShowDateCaption(obsolete);
  QString text;
  GetDataMan()->GetObjStrVal(GetClassKey(), key, obsolete ? obsoleteDateFact : lastModifiedFact, text);
  dateEdit->SetText(text);
}

QString TfrmObjectTreeMaint::UserLogin(int user) {
  TRDataMan* dm = GetDataMan();
  QString text;
  // The users' names are read once when first wanted (a Save names this session's user as the last to change).
  if (user >= 1 && user != IntNull && dm->ObjNotFound(UserClass, user)) dm->GetNames(UserClass);
  if (user >= 1 && user != IntNull && !dm->ObjNotFound(UserClass, user)) {
    dm->GetFullObject(UserClass, user, false, false);
    dm->GetObjStrVal(UserClass, user, UserLoginFact, text);
  }
  return text;
}

int TfrmObjectTreeMaint::WriteErrorKind(int otherKind) {
  const int code = GetDataMan()->GetErrorCode();
  return code == leNameNotUnique ? 1 : code == leEmptyValue ? 2 : otherKind;
}

// ---- TfrmClassObjectsMaint

TfrmClassObjectsMaint::TfrmClassObjectsMaint(QObject* owner, const Facts& facts, const QString& newNamePattern)
    : TfrmObjectTreeMaint(owner), FFacts(facts), FNewNamePattern(newNamePattern) {
  UseObjectTreeEvents();
  tvCurrent->OnEdited = [this](QObject*, TTreeNode* node, QString& text) {
    Traced trace(this, "tvCurrentEdited");
    FLabelEditing = false;
    FPendingTag = 0;
    if (NameAsItWas(node, FFacts.Name, text)) {
      UpdateOpButtons();
      return;
    }
    if (TextCarried(text, FNameEdit) && SetObjectText(FNameTag, text, 0)) {
      FNameEdit->SetText(text);
    } else {
      ShowValidationError();
      QString stored;
      GetDataMan()->GetObjStrVal(GetClassKey(), static_cast<int>(node->Data()), FFacts.Name, stored);
      text = stored;
      tvCurrent->SetFocus();
    }
    UpdateOpButtons();
  };
}

void TfrmClassObjectsMaint::UseNameControls(TEdit* nameEdit, TEdit* displayNameEdit, int nameTag) {
  FNameEdit = nameEdit;
  FDisplayNameEdit = displayNameEdit;
  FNameTag = nameTag;
}

void TfrmClassObjectsMaint::UseTypeGroup(TRadioGroup* group, int typeTag) {
  FTypeGroup = group;
  FTypeTag = typeTag;
}

// ---- Keys

int TfrmClassObjectsMaint::GetObjectKey() {
  if (FToolMode && FCurrentNode && FCurrentNode->Level() == 0) return 0;
  return TfrmObjectTreeMaint::GetObjectKey();
}


// ---- Trees

TTreeNode* TfrmClassObjectsMaint::FindClassNode(TTreeView* tree, int classKey) {
  for (TTreeNode* n = tree->Items().GetFirstNode(); n; n = n->GetNextSibling())
    if (static_cast<int>(n->Data()) == classKey) return n;
  return nullptr;
}

bool TfrmClassObjectsMaint::NodeObject(const TTreeNode* node, int& classKey, int& objKey) {
  classKey = node->Parent() ? GetClassKey() : ClassClass;
  objKey = int(node->Data());
  return objKey > 0;
}

bool TfrmClassObjectsMaint::KeepsClassNode(TTreeNode* classNode) {
  return IsClassShown(static_cast<int>(classNode->Data()));
}

TTreeNode* TfrmClassObjectsMaint::ClassNodeIn(TTreeView* tree, int classKey, bool sorted) {
  TTreeNode* classNode = FindClassNode(tree, classKey);
  if (!classNode && tree == tvObsolete) {
    QString className;
    GetDataMan()->GetObjectName(ClassClass, classKey, className);
    classNode = sorted ? AddNodeSorted(tree, nullptr, classKey, className)
                       : tree->Items().AddChildObject(nullptr, className, classKey);
  }
  return classNode;
}

void TfrmObjectTreeMaint::FillFlatTrees(int classKey, const std::function<bool(int key, QString& name)>& nameOf) {
  TRDataMan* dm = GetDataMan();
  const QScopedValueRollback filling(FFilling, true);
  tvCurrent->Items().BeginUpdate();
  tvObsolete->Items().BeginUpdate();
  for (TTreeView* tree : {static_cast<TTreeView*>(tvCurrent), static_cast<TTreeView*>(tvObsolete)})
    for (TTreeNode* n = tree->Items().GetFirstNode(); n; n = n->GetNextSibling()) NodeRegistry().ForgetNode(this, n);
  tvCurrent->Items().Clear();
  tvObsolete->Items().Clear();
  FCurrentNode = nullptr;
  int key = 0;
  dm->ObjIterInit(classKey, key);
  while (dm->ObjIterNext(classKey, key)) {
    QString name;
    if (!nameOf(key, name)) continue;
    TTreeView* tree = GetTree(classKey, dm->IsObsolete(classKey, key));
    RememberNode(key, tree->Items().AddChildObject(nullptr, name, key));
  }
  SortTrees();
  tvCurrent->Items().EndUpdate();
  tvObsolete->Items().EndUpdate();
}

void TfrmObjectTreeMaint::FillFlatTrees(int classKey, int nameFact) {
  FillFlatTrees(classKey, [classKey, nameFact](int key, QString& name) {
    return GetDataMan()->GetObjStrValRC(classKey, key, nameFact, name) == 0;
  });
}

TTreeNode* TfrmObjectTreeMaint::AddFlatNode(int classKey, int key, const QString& name, bool obsolete) {
  TTreeNode* node = AddNodeSorted(GetTree(classKey, obsolete), nullptr, key, name);
  RememberNode(key, node);
  return node;
}

TTreeNode* TfrmObjectTreeMaint::MoveFlatNode(int classKey, TTreeNode* node, bool toObsolete) {
  const int key = static_cast<int>(node->Data());
  TTreeNode* added = AddNodeSorted(GetTree(classKey, toObsolete), nullptr, key, node->Text());
  if (node == FCurrentNode) {
    FCurrentNode = GetNeighbourNode(node);
    if (FCurrentNode) SelectNode(FCurrentNode, false);
  }
  NodeRegistry().ForgetNode(this, node);
  node->Delete();
  RememberNode(key, added);
  return added;
}

void TfrmObjectTreeMaint::ForgetFlatNode(TTreeNode* node) {
  if (node == FCurrentNode) FCurrentNode = nullptr;
  RememberNode(static_cast<int>(node->Data()), nullptr);
  NodeRegistry().ForgetNode(this, node);
  node->Delete();
}

void TfrmObjectTreeMaint::tvCurrentChange(TTreeNode* node) {
  if (FFilling) return;
  FCurrentNode = node && node->Data() ? node : nullptr;
  LoadCurrentObject();
  ShowDetails();
  UpdateOpButtons();
}

void TfrmObjectTreeMaint::WriteObsolete(int key, bool obsolete) {
  GetDataMan()->SetObsolete(GetClassKey(), key, obsolete);
}

void TfrmObjectTreeMaint::TurnFlatObsolete(int key) {
  const int objectClass = GetClassKey();
  const bool toObsolete = !GetDataMan()->IsObsolete(objectClass, key);
  WriteObsolete(key, toObsolete);
  // A restore the list refuses (a current object holds the name) changes nothing.
  if (GetDataMan()->IsObsolete(objectClass, key) != toObsolete) {
    FValidationError = 1;
    ShowValidationError();
    return;
  }
  if (TTreeNode* node = FindNode(objectClass, key)) MoveFlatNode(objectClass, node, toObsolete);
  tvCurrentChange(GetActiveTree()->Selected());
}

TRCommandStep TfrmObjectTreeMaint::ReloadingCommandStep(bool& reloaded) {
  reloaded = false;
  return TRCommandStep([this, &reloaded](int classKey, int objKey) {
    const int r = TfrmMaint::BeginUpdates(classKey, objKey);
    if (r == 2) {
      ReloadObject(classKey, objKey, !reloaded);
      reloaded = true;
    }
    return r != 0;
  });
}

void TfrmObjectTreeMaint::TakeBackFlatObject(int key, int nameFact) {
  TRDataMan* dm = GetDataMan();
  const int objectClass = GetClassKey();
  // The journal gives back the locks its commands took; a lock the user's own edit holds stays with the edit.
  if (IsNew(key) || dm->CommandJournal().StepsBack({objectClass, key}).empty()) dm->UnlockObject(objectClass, key);
  FPendingTag = 0;
  TTreeNode* node = FindNode(objectClass, key);
  if (IsNew(key)) {
    TTreeNode* neighbour = node ? GetNeighbourNode(node) : nullptr;
    // No current object first: the one going is not checked on its way out.
    FCurrentNode = nullptr;
    if (node) {
      const QScopedValueRollback filling(FFilling, true);
      node->TreeView()->SetSelected(nullptr);
      ForgetFlatNode(node);
    }
    dm->DeleteObject(objectClass, key);
    if (neighbour) SelectNode(neighbour, false);
    return;
  }
  const bool wasObsolete = dm->IsObsolete(objectClass, key);
  // A command that changed the object (in this tool or another) goes back
  // through the journal, the user's other work kept; with none, as stored.
  if (!dm->CommandJournal().StepsBack({objectClass, key}).empty())
    dm->TakeBackCommand(objectClass, key, true);
  else
    dm->CancelObject(objectClass, key, false);
  // The node goes back to the tree of the stored state, under the stored name.
  if (node && wasObsolete != dm->IsObsolete(objectClass, key))
    node = MoveFlatNode(objectClass, node, dm->IsObsolete(objectClass, key));
  QString name;
  dm->GetObjStrVal(objectClass, key, nameFact, name);
  if (node && node->Text() != name) {
    node->SetText(name);
    node->TreeView()->AlphaSort();
  }
}

void TfrmObjectTreeMaint::UseNameLabelEdits(TEdit* nameEdit, int nameTag, int nameFact) {
  tvCurrent->OnEditing = [this, nameTag](QObject*, TTreeNode* node, bool& allow) {
    Traced trace(this, "tvCurrentEditing");
    allow = false;
    const int key = node ? static_cast<int>(node->Data()) : 0;
    if (key > 0 && key == GetObjectKey() && !NoCurrentObject() && !NameFixed()) {
      switch (BeginUpdates(GetClassKey(), key)) {
        case 1:
          FPendingTag = nameTag;
          allow = true;
          break;
        case 0: ShowDetails(); break;
        default: break;  // refused: the reload said why
      }
    }
    FLabelEditing = allow;
    UpdateOpButtons();
  };
  tvCurrent->OnEdited = [this, nameEdit, nameTag, nameFact](QObject*, TTreeNode* node, QString& text) {
    Traced trace(this, "tvCurrentEdited");
    FLabelEditing = false;
    FPendingTag = 0;
    // As typed into the name field, a name never grows past that field's length.
    const QString name = nameEdit ? rtl::LeftCharacters(text.trimmed(), nameEdit->MaxLength()).trimmed() : text.trimmed();
    if (NameAsItWas(node, nameFact, name)) {
      text = name;
      UpdateOpButtons();
      return;
    }
    if (TextCarried(name, nameEdit) && SetObjectText(nameTag, name, 0)) {
      text = name;
      const QScopedValueRollback displaying(FDisplaying, true);
      if (nameEdit) nameEdit->SetText(text);
      NameWritten(text);
    } else {
      ShowValidationError();
      QString stored;
      if (node) GetDataMan()->GetObjStrVal(GetClassKey(), static_cast<int>(node->Data()), nameFact, stored);
      text = stored;
      if (node) node->SetText(text);
      if (tvCurrent->CanFocus()) tvCurrent->SetFocus();
    }
    UpdateOpButtons();
  };
}

void TfrmObjectTreeMaint::ForgetNewFlatNodes(int classKey) {
  TRDataMan* dm = GetDataMan();
  if (!NoCurrentObject()) {
    TTreeNode* node = FCurrentNode;
    if (node) {
      // What was made since the commit goes: leaving it asks for no checks.
      const QScopedValueRollback filling(FFilling, true);
      node->TreeView()->SetSelected(nullptr);
    }
    FCurrentNode = nullptr;
    while (node && IsNew(static_cast<int>(node->Data()))) {
      TTreeNode* next = GetNeighbourNode(node);
      ForgetFlatNode(node);
      node = next;
    }
    if (node) SelectNode(node, false);
  }
  std::vector<TTreeNode*> doomed;
  for (TTreeNode* n = tvCurrent->Items().GetFirstNode(); n; n = n->GetNextSibling()) {
    const int key = static_cast<int>(n->Data());
    if (!dm->ObjNotFound(classKey, key) && IsNew(key)) doomed.push_back(n);
  }
  for (TTreeNode* n : doomed) ForgetFlatNode(n);
}

void TfrmClassObjectsMaint::ForgetNode(TTreeNode* node) {
  for (TTreeNode* n : node->Branch()) {
    if (n->Level() == 1) RememberNode(static_cast<int>(n->Data()), nullptr);
    NodeRegistry().ForgetNode(this, n);
  }
}

void TfrmClassObjectsMaint::DeleteEmptyClassNode(TTreeNode* classNode) {
  if (!classNode || classNode->Count() != 0) return;
  NodeRegistry().ForgetNode(this, classNode);
  classNode->Delete();
}

TTreeNode* TfrmClassObjectsMaint::AddObjectNode(int key, const QString& name, bool obsolete, int classKey) {
  TTreeView* tree = GetTree(GetClassKey(), obsolete);
  TTreeNode* classNode = ClassNodeIn(tree, classKey, true);
  TTreeNode* node = classNode ? AddNodeSorted(tree, classNode, key, name) : nullptr;
  RememberNode(key, node);
  return node;
}

void TfrmClassObjectsMaint::FillListView() {
  TRDataMan* dm = GetDataMan();
  const int objectClass = GetClassKey();
  FFilling = true;
  tvCurrent->Items().BeginUpdate();
  tvObsolete->Items().BeginUpdate();
  for (TTreeNode* n = tvCurrent->Items().GetFirstNode(); n; n = n->GetNextSibling()) ForgetNode(n);
  for (TTreeNode* n = tvObsolete->Items().GetFirstNode(); n; n = n->GetNextSibling()) ForgetNode(n);
  tvCurrent->Items().Clear();
  tvObsolete->Items().Clear();
  FCurrentNode = nullptr;
  int cls = 0;
  dm->ObjIterInit(ClassClass, cls);
  while (dm->ObjIterNext(ClassClass, cls)) {
    if (!IsClassShown(cls)) continue;
    QString name;
    dm->GetObjectName(ClassClass, cls, name);
    tvCurrent->Items().AddChildObject(nullptr, name, cls);
  }
  int key = 0;
  dm->ObjIterInit(objectClass, key);
  while (dm->ObjIterNext(objectClass, key)) {
    QString name;
    int classKey = 0;
    if (dm->GetObjStrValRC(objectClass, key, FFacts.Name, name) != 0) continue;
    if (dm->GetObjRefKeyRC(objectClass, key, FFacts.Class, classKey) != 0) continue;
    const bool obsolete = dm->IsObsolete(objectClass, key);
    if (obsolete && (dm->ObjNotFound(ClassClass, classKey) || dm->IsObsolete(ClassClass, classKey))) continue;
    TTreeView* tree = GetTree(objectClass, obsolete);
    TTreeNode* classNode = ClassNodeIn(tree, classKey, false);
    if (!classNode) continue;
    TTreeNode* node = tree->Items().AddChildObject(classNode, name, key);
    RememberNode(key, node);
  }
  SortTrees();
  tvCurrent->FullExpand();
  tvObsolete->FullExpand();
  tvCurrent->Items().EndUpdate();
  tvObsolete->Items().EndUpdate();
  FFilling = false;
}

void TfrmClassObjectsMaint::RefreshTreeNodes() {
  TRDataMan* dm = GetDataMan();
  const int objectClass = GetClassKey();
  tvCurrent->Items().BeginUpdate();
  tvObsolete->Items().BeginUpdate();
  int cls = 0;
  dm->ObjIterInit(ClassClass, cls);
  while (dm->ObjIterNext(ClassClass, cls)) {
    if (FindClassNode(tvCurrent, cls) || !IsClassShown(cls)) continue;
    QString name;
    dm->GetObjectName(ClassClass, cls, name);
    AddNodeSorted(tvCurrent, nullptr, cls, name);
  }
  for (TTreeNode* n = tvCurrent->Items().GetFirstNode(); n;) {
    TTreeNode* next = n->GetNextSibling();
    if (!KeepsClassNode(n)) {
      if (FCurrentNode && (FCurrentNode == n || FCurrentNode->Parent() == n)) FCurrentNode = nullptr;
      ForgetNode(n);
      n->Delete();
    }
    n = next;
  }
  int key = 0;
  dm->ObjIterInit(objectClass, key);
  while (dm->ObjIterNext(objectClass, key)) {
    if (key < 1) continue;
    TTreeNode* node = FindNode(objectClass, key);
    QString name;
    dm->GetObjStrVal(objectClass, key, FFacts.Name, name);
    int classKey = 0;
    const bool classRead = dm->GetObjRefKeyRC(objectClass, key, FFacts.Class, classKey) == 0;
    const bool obsolete = dm->IsObsolete(objectClass, key);
    if (!node) {
      if (classRead && !name.isEmpty()) AddObjectNode(key, name, obsolete, classKey);
      continue;
    }
    const bool inObsolete = node->TreeView() == tvObsolete;
    if (inObsolete != obsolete) {
      // The node goes: its neighbour (an object node) takes its place as the one shown.
      if (node->Selected()) {
        TTreeNode* neighbour = GetNeighbourNode(node);
        if (node == FCurrentNode) FCurrentNode = neighbour && neighbour->Level() > 0 ? neighbour : nullptr;
        if (neighbour) SelectNode(neighbour, false);
      } else if (node == FCurrentNode) {
        FCurrentNode = nullptr;
      }
      TTreeNode* parent = node->Parent();
      NodeRegistry().ForgetNode(this, node);
      node->Delete();
      if (inObsolete) DeleteEmptyClassNode(parent);
      RememberNode(key, nullptr);
      if (classRead) AddObjectNode(key, name, obsolete, classKey);
    } else if (node->Text() != name) {
      node->SetText(name);
    }
  }
  SortTrees();
  tvCurrent->Items().EndUpdate();
  tvObsolete->Items().EndUpdate();
}

void TfrmClassObjectsMaint::tvCurrentChange(TTreeNode* node) {
  if (FFilling) return;
  Traced trace(this, "tvCurrentChange");
  if (node && node->Level() == 1 && node->Data()) {
    FCurrentNode = node;
    TRDataMan* dm = GetDataMan();
    int classKey = 0;
    if (dm->GetObjRefKeyRC(GetClassKey(), static_cast<int>(node->Data()), FFacts.Class, classKey) == 0)
      dm->GetFullObject(ClassClass, classKey, false, false);
    LoadCurrentObject();
  } else {
    FCurrentNode = nullptr;
  }
  ShowDetails();
  UpdateOpButtons();
}

void TfrmClassObjectsMaint::FillObjectTypes(TComboBox* combo) {
  TRDataMan* dm = GetDataMan();
  const int cls = NoCurrentObject() ? 0 : dm->GetObjRefKey(GetClassKey(), GetObjectKey(), FFacts.Class);
  if (cls == FObjectTypeClass) return;
  combo->Items().Clear();
  try {
    if (cls > 0) dm->GetFullObject(ClassClass, cls, false, false);
    const int typeFact = cls > 0 ? dm->GetObjRefKey(ClassClass, cls, ClassTypeFact) : 0;
    if (typeFact > 0 && typeFact != IntNull) {
      dm->GetFullObject(FactClass, typeFact, false, false);
      const int refClass = dm->GetObjRefKey(FactClass, typeFact, FactRefClassFact);
      if (refClass > 0 && refClass != IntNull && dm->IsClassFactBased(refClass)) {
        combo->Items().AddObject(QString(), 0);
        treetool::AddLiveObjects(combo, refClass);
      }
    }
    FObjectTypeClass = cls;
  } catch (...) {
    FObjectTypeClass = -1;  // the next display fills again
    throw;
  }
}

// ---- Display set-up

void TfrmClassObjectsMaint::SetModalDisplay(int classKey, int& objKey) {
  const bool created = objKey <= 0;
  TfrmMaint::SetModalDisplay(classKey, objKey);
  if (!created) {
    LoadCurrentObject();
  } else {
    TRDataMan* dm = GetDataMan();
    WriteNewObject(objKey, UniqueNewName(GetClassKey(), objKey, FNewNamePattern), 0);
    dm->SetFull(GetClassKey(), objKey);
    dm->SetModified(GetClassKey(), objKey);
  }
  ShowDetails();
}

// ---- Writes and validation

bool TfrmClassObjectsMaint::WriteName(const QString& text) {
  TRDataMan* dm = GetDataMan();
  const int objectClass = GetClassKey(), key = GetObjectKey();
  QString oldName, displayName;
  dm->GetObjStrVal(objectClass, key, FFacts.Name, oldName);
  dm->GetObjStrVal(objectClass, key, FFacts.DisplayName, displayName);
  const bool done = dm->SetObjVal(objectClass, key, FFacts.Name, 0, text);  // its error code stays the last one
  if (done && displayName == oldName && dm->SetObjVal(objectClass, key, FFacts.DisplayName, 0, text)) {
    const bool displaying = FDisplaying;
    FDisplaying = true;
    FDisplayNameEdit->SetText(text);
    FDisplaying = displaying;
  }
  return done;
}

bool TfrmClassObjectsMaint::WriteNameEdit() {
  const QString text = FNameEdit->Text().trimmed();
  const bool done = SetObjectText(FNameTag, text, 0);
  if (done && tvCurrent->Selected()) tvCurrent->Selected()->SetText(text);
  return done;
}

QObject* TfrmClassObjectsMaint::PendingControl() {
  QWidget* active = ActiveControl();
  if (active && FTypeGroup && FPendingTag == FTypeTag && active->parentWidget() == FTypeGroup) return FTypeGroup;
  return active;
}

bool TfrmClassObjectsMaint::ValidateChanges() {
  Traced trace(this, "ValidateChanges");
  TRDataMan* dm = GetDataMan();
  if (NoCurrentObject()) return true;
  const int key = GetObjectKey();
  if (dm->IsObsolete(GetClassKey(), key)) return true;
  bool ok = true;
  if (FPendingTag) {
    if (QObject* control = PendingControl()) {
      ok = DataChangeControl(control);
      if (ok) FPendingTag = 0;
    }
  }
  if (ok && dm->IsModified(GetClassKey(), key)) {
    FPendingTag = 0;
    if (const int error = CheckModified(key)) FValidationError = error;
    ok = FValidationError == 0;
  }
  if (FValidationError) ShowValidationError();
  return ok;
}

// ---- Commands

TTreeNode* TfrmClassObjectsMaint::ClassNodeForNew() {
  TTreeNode* selected = tvCurrent->Selected();
  if (!selected) return tvCurrent->Items().GetFirstNode();
  return selected->Level() == 0 ? selected : selected->Parent();
}

void TfrmClassObjectsMaint::New() {
  Traced trace(this, "New");
  activateWindow();
  if (!ValidateChanges()) return;
  const int objectClass = GetClassKey(), current = GetObjectKey();
  if (!StartUpdate(objectClass, NewObjectKey)) {
    ShowDetails();
    return;
  }
  if (current != GetObjectKey()) return;
  TRDataMan* dm = GetDataMan();
  TTreeNode* classNode = ClassNodeForNew();
  if (!classNode) return;  // no class shown: no class to give the object
  const int key = CreateNewObject(objectClass);
  if (dm->ObjNotFound(objectClass, key)) return;
  const QString name = UniqueNewName(objectClass, key, FNewNamePattern);
  WriteNewObject(key, name, static_cast<int>(classNode->Data()));
  dm->SetFull(objectClass, key);
  dm->SetModified(objectClass, key);
  ApplyDefaultCategory(this, nullptr, objectClass, key);
  AddEditedNode(classNode, key, name);
}

void TfrmClassObjectsMaint::CopyObject() {
  Traced trace(this, "CopyObject");
  if (!ValidateChanges()) return;
  const int objectClass = GetClassKey(), key = GetObjectKey();
  if (!StartUpdate(objectClass, NewObjectKey)) {
    ChangeRefused();  // says to lock first rather than copy nothing without a word
    return;
  }
  TRDataMan* dm = GetDataMan();
  if (key != GetObjectKey() || !FCurrentNode || NoCurrentObject()) return;
  TTreeNode* classNode = FindClassNode(tvCurrent, dm->GetObjRefKey(objectClass, key, FFacts.Class));
  if (!classNode) return;
  QString sourceName;
  dm->GetObjStrVal(objectClass, key, FFacts.Name, sourceName);
  const int copy = dm->CopyObject(objectClass, key);
  if (copy <= 0) return;
  const QString name = UniqueCopyName(objectClass, copy, sourceName, MaxNameLength, true);
  dm->SetObjVal(objectClass, copy, FFacts.Name, 0, name);
  dm->SetObjVal(objectClass, copy, FFacts.DisplayName, 0, name);
  AddEditedNode(classNode, copy, name);
}

bool TfrmClassObjectsMaint::Undo() {
  Traced trace(this, "Undo");
  activateWindow();
  TRDataMan* dm = GetDataMan();
  const int objectClass = GetClassKey(), key = GetObjectKey();
  if (!StartUpdate(objectClass, key)) {
    ShowDetails();
    return true;
  }
  if (key != GetObjectKey()) return false;  // the lock reloaded and moved the object: undo nothing else
  if (!NoCurrentObject()) {
    const bool command = !IsNew(key) && !dm->CommandJournal().StepsBack({objectClass, key}).empty();
    if (!command) dm->UnlockObject(objectClass, key);
    FPendingTag = 0;
    if (command) {
      // The command that changed it goes back through the journal, the user's other work kept.
      dm->TakeBackCommand(objectClass, key, true);
      RefreshTreeNodes();
    } else if (IsNew(key)) {
      TTreeNode* node = tvCurrent->Selected();
      TTreeNode* neighbour = node ? GetNeighbourNode(node) : nullptr;
      FCurrentNode = nullptr;
      if (node) {
        ForgetNode(node);
        node->Delete();
      }
      dm->DeleteObject(objectClass, key);
      if (neighbour) SelectNode(neighbour, false);
    } else {
      // Undone and reloaded; a change of its obsolete state moves its node.
      dm->CancelObject(objectClass, key, false);
      RefreshTreeNodes();
    }
    ShowDetails();
  }
  UpdateOpButtons();
  return true;
}

TTreeNode* TfrmClassObjectsMaint::MoveObjectNode(TTreeNode* node, bool toObsolete) {
  TRDataMan* dm = GetDataMan();
  const int key = static_cast<int>(node->Data());
  int classKey = 0;
  if (dm->GetObjRefKeyRC(GetClassKey(), key, FFacts.Class, classKey) != 0) return node;  // stays where it is
  TTreeNode* classNode = ClassNodeIn(GetTree(GetClassKey(), toObsolete), classKey, true);
  if (!classNode) return nullptr;  // a class not shown: the object has no place to go
  TTreeNode* oldParent = node->Parent();
  const bool wasObsoleteTree = node->TreeView() == tvObsolete;
  TTreeNode* added = MoveNode(node, classNode);
  if (wasObsoleteTree) DeleteEmptyClassNode(oldParent);
  RememberNode(key, added);
  SortTrees();
  return added;
}

void TfrmClassObjectsMaint::ToggleObsolete() {
  Traced trace(this, "ToggleObsolete");
  activateWindow();
  if (!ValidateChanges() || NoCurrentObject()) return;
  if (!LockStillCurrent() || NoCurrentObject()) return;
  TRDataMan* dm = GetDataMan();
  const int objectClass = GetClassKey(), key = GetObjectKey();
  if (IsNew(key)) {
    Undo();
    return;
  }
  const bool wasObsolete = dm->IsObsolete(objectClass, key);
  if (wasObsolete && !RestoredNamesFree({{objectClass, key}})) return;
  if (TTreeNode* node = FindNode(objectClass, key); node && !MoveObjectNode(node, !wasObsolete)) {
    // Restored into a class that is not shown: no node until the class shows.
    TTreeNode* parent = node->Parent();
    if (node == FCurrentNode) FCurrentNode = nullptr;
    ForgetNode(node);
    node->Delete();
    DeleteEmptyClassNode(parent);
  }
  dm->SetObsolete(objectClass, key, !wasObsolete);
  tvCurrentChange(GetActiveTree()->Selected());
}

void TfrmClassObjectsMaint::ClassLocked(int classKey) {
  Traced trace(this, "ClassLocked");
  TfrmMaint::ClassLocked(classKey);
  if (FToolMode) RefreshTreeNodes();
}

void TfrmClassObjectsMaint::LockRequested() {
  Traced trace(this, "LockRequested");
  TfrmMaint::LockRequested();
  LoadCurrentObject();
  ShowDetails();
  UpdateOpButtons();
}

void TfrmClassObjectsMaint::BeforeCancel() {
  Traced trace(this, "BeforeCancel");
  TRDataMan* dm = GetDataMan();
  if (!NoCurrentObject()) {
    TTreeNode* node = FCurrentNode;
    FCurrentNode = nullptr;
    if (node) node->TreeView()->SetSelected(nullptr);
    while (node && node->Level() >= 1 && IsNew(static_cast<int>(node->Data()))) {
      TTreeNode* next = GetNeighbourNode(node);
      ForgetNode(node);
      node->Delete();
      node = next;
    }
    if (node) SelectNode(node, false);
  }
  std::vector<TTreeNode*> doomed;
  for (TTreeNode* c = tvCurrent->Items().GetFirstNode(); c; c = c->GetNextSibling())
    for (int i = 0; i < c->Count(); ++i) {
      const int key = static_cast<int>(c->Item(i)->Data());
      if (!dm->ObjNotFound(GetClassKey(), key) && IsNew(key)) doomed.push_back(c->Item(i));
    }
  for (TTreeNode* n : doomed) {
    if (n == FCurrentNode) FCurrentNode = nullptr;
    ForgetNode(n);
    n->Delete();
  }
}

void TfrmClassObjectsMaint::CancelComplete() {
  Traced trace(this, "CancelComplete");
  ShowAsStored(*this);  // not the commit's end: a tool that stays in update mode after Save leaves it here
}

void TfrmClassObjectsMaint::RefreshDisplay() {
  Traced trace(this, "RefreshDisplay");
  GetDataMan()->GetNames(GetClassKey());
  RefreshTreeNodes();
  LoadCurrentObject();
  ShowDetails();
}
