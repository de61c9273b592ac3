#include <QScopedValueRollback>

#include "platform/rtl/Characters.h"
#include "platform/vcl/Dialogs.h"
#include "src/data/RNodeRegistry.h"
#include "src/data/kinds/RAdminListSearch.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/shared/global/QvgTraceControl.h"
#include "src/toolkit/QvaCategories.h"
#include "src/tools/search/SearchTool.h"

// The two trees of searches, kept in step with the data manager's change
// notifications, and the commands on the selected node.

using namespace searchtool;

namespace {

constexpr int MaxNameLength = 40;
const QString MoveRefusedText = QStringLiteral("Move search to a user folder");
const QString DuplicatedNameText = QStringLiteral("Error: Duplicated Name.");

bool IsKey(int value) { return value != 0 && value != IntNull; }

// The child of parent that carries this kind and key.
TTreeNode* FindFolder(TTreeNode* parent, quint8 kind, int key) {
  for (int i = 0; i < parent->Count(); ++i) {
    TTreeNode* child = parent->Item(i);
    const TRNodeData data = TRNodeData::Of(child);
    if (data.Kind == kind && data.Key == key) return child;
  }
  return nullptr;
}

}  // namespace

void TfrmSearch::WireTrees() {
  tvCurrent->OnChanging = [this](QObject*, TTreeNode*, bool& allow) {
    FLabelEditing = false;
    if (FBuilding > 0) return;
    if (GetActiveTree() == tvCurrent) allow = ValidateChanges();
    FDragAllowed = allow;
  };
  tvObsolete->OnChanging = [this](QObject*, TTreeNode*, bool& allow) {
    FLabelEditing = false;
    if (FBuilding == 0) allow = GetActiveTree() == tvObsolete;
  };
  for (TTreeViewDrag* tree : {tvCurrent, tvObsolete}) {
    tree->OnChange = [this, tree](QObject*, TTreeNode* node) { TreeViewChange(tree, node); };
    tree->OnEdited = [this, tree](QObject*, TTreeNode* node, QString& text) { SearchNameEdited(tree, node, text); };
  }
  tvObsolete->OnClick = [this](QObject*) { tvObsoleteClick(); };
  tvCurrent->OnEditing = [this](QObject*, TTreeNode* node, bool& allow) { tvCurrentEditing(node, allow); };
  tvObsolete->OnEditing = [](QObject*, TTreeNode*, bool& allow) { allow = false; };
  tvCurrent->OnMouseDown = [this](QObject*, Qt::MouseButton button, Qt::KeyboardModifiers, int, int) {
    TTreeNode* node = tvCurrent->Selected();
    if (button == Qt::LeftButton && FEditMode && FDragAllowed && TRNodeData::Of(node).Kind == TRNodeData::ndSearch)
      tvCurrent->BeginDrag(false);
  };
  tvCurrent->OnDragOver = [this](QObject*, QObject* source, int, int, TDragState, bool& accept) {
    accept = source == tvCurrent && TRNodeData::Of(tvCurrent->Selected()).Kind == TRNodeData::ndSearch;
  };
  // The notification files the moved search again: the tree's own move is refused.
  tvCurrent->OnNodeMove = [this](TTreeNode* source, TTreeNode* target, bool& allow) {
    MoveSearch(tvCurrent, source, target);
    allow = false;
  };
  pgcListView->OnChange = [this](QObject*) {
    TTreeNode* node = GetActiveTree()->Selected();
    const TRNodeData data = TRNodeData::Of(node);
    FCurrentSearch = node && data.Kind == TRNodeData::ndSearch ? data.Key : 0;
    ShowDetails();
    UpdateEditState();
    UpdateOpButtons();
  };
}

// ---- Building the trees

void TfrmSearch::RememberNode(int key, TTreeNode* node) {
  GetDataMan()->SetObjectNode(SearchClass, key, 0, node ? NodeRegistry().Add(this, node) : 0);
}

TTreeNode* TfrmSearch::FindNode(int classKey, int objKey) {
  return classKey == SearchClass ? TfrmMaint::FindNode(classKey, objKey) : nullptr;
}

TTreeNode* TfrmSearch::FindSearchNode(int key) { return FindNode(SearchClass, key); }

void TfrmSearch::FillSearchTree() {
  Traced trace(this, "FillSearchTree");
  TRDataMan* dm = GetDataMan();
  ++FBuilding;
  NodeRegistry().ForgetOwner(this);
  for (TTreeViewDrag* tree : {tvCurrent, tvObsolete}) {
    tree->Items().BeginUpdate();
    tree->SetSelected(nullptr);
    tree->Items().Clear();
  }
  for (bool obsolete : {false, true}) {
    TTreeView* tree = GetTree(SearchClass, obsolete);
    TTreeNode* priv =
        tree->Items().AddObject(nullptr, QStringLiteral("Private"), TRNodeData::Encode(TRNodeData::ndPrivate, 0));
    TTreeNode* pub =
        tree->Items().AddObject(nullptr, QStringLiteral("Public"), TRNodeData::Encode(TRNodeData::ndPublic, 0));
    (obsolete ? FObsoletePrivate : FCurrentPrivate) = priv;
    (obsolete ? FObsoletePublic : FCurrentPublic) = pub;
  }
  dm->ReloadNames(UserClass);
  dm->GetNames(SearchClass);
  int key = 0;
  dm->ObjIterInit(SearchClass, key);
  while (dm->ObjIterNext(SearchClass, key)) {
    const bool obsolete = dm->IsObsolete(SearchClass, key);
    AddSearchNode(GetTree(SearchClass, obsolete), PublicRoot(obsolete), key, PrivateRoot(obsolete));
  }
  for (TTreeViewDrag* tree : {tvCurrent, tvObsolete}) tree->Items().EndUpdate();
  if (!FListenerActive) {
    dm->SubscribeListener(this);
    FListenerActive = true;
  }
  --FBuilding;
}

TTreeNode* TfrmSearch::AddSearchNode(TTreeView* tree, TTreeNode* publicRoot, int key, TTreeNode* privateRoot) {
  TRDataMan* dm = GetDataMan();
  const int owner = dm->GetObjRefKey(SearchClass, key, fkOwner);
  const int cls = dm->GetObjRefKey(SearchClass, key, fkSearchClass);
  QString name;
  dm->GetObjectName(SearchClass, key, name);
  const bool alpha = chkUseAlphaSort->Checked();
  auto add = [&](TTreeNode* parent, TItemObject data, const QString& text) {
    if (!alpha) return AddNodeSorted(tree, parent, data, text);
    TTreeNode* node = tree->Items().AddChildObject(parent, text, data);
    tree->AlphaSort();
    return node;
  };
  // A user or class that is gone files under its key.
  auto folder = [&](TTreeNode* parent, quint8 kind, int folderKey, int folderClass) {
    if (TTreeNode* found = FindFolder(parent, kind, folderKey)) return found;
    QString text;
    if (!dm->ObjNotFound(folderClass, folderKey)) dm->GetObjectName(folderClass, folderKey, text);
    if (text.isEmpty()) text = QString::number(folderKey);
    return add(parent, TRNodeData::Encode(kind, folderKey), text);
  };
  TTreeNode* parent;
  if (IsKey(owner) && owner > 0)
    parent = folder(folder(privateRoot, TRNodeData::ndUser, owner, UserClass), TRNodeData::ndClass, cls, ClassClass);
  else
    parent = folder(publicRoot, TRNodeData::ndClass, cls, ClassClass);
  TTreeNode* node = add(parent, TRNodeData::Encode(TRNodeData::ndSearch, key), name);
  RememberNode(key, node);
  return node;
}

void TfrmSearch::RemoveSearchNode(TTreeNode* node) {
  if (!node) return;
  TTreeNode* parent = node->Parent();
  const TRNodeData data = TRNodeData::Of(node);
  NodeRegistry().ForgetNode(this, node);
  if (data.Kind == TRNodeData::ndSearch) GetDataMan()->SetObjectNode(SearchClass, data.Key, 0, 0);
  node->Delete();
  // Emptied class folders go; user folders and the roots stay.
  while (parent && parent->Count() == 0 && TRNodeData::Of(parent).Kind == TRNodeData::ndClass) {
    TTreeNode* up = parent->Parent();
    parent->Delete();
    parent = up;
  }
}

// ---- Change notifications

void TfrmSearch::ObjChanged(int kind, int classKey, int objKey) {
  if (!FListenerActive || classKey != SearchClass) return;
  TRDataMan* dm = GetDataMan();
  const TraceContext context = ContextOf(this);
  auto file = [&] {
    const bool obsolete = dm->IsObsolete(SearchClass, objKey);
    AddSearchNode(GetTree(SearchClass, obsolete), PublicRoot(obsolete), objKey, PrivateRoot(obsolete));
  };
  const QScopedValueRollback building(FBuilding, FBuilding + 1);
  switch (kind) {
    case nkCreated:
      QvgTrace()->WriteMsg(QStringLiteral("Obj %1 from class %2 created").arg(objKey).arg(classKey), context);
      file();
      break;
    case nkRemoved:
      QvgTrace()->WriteMsg(QStringLiteral("Obj %1 from class %2 removed").arg(objKey).arg(classKey), context);
      RemoveSearchNode(FindSearchNode(objKey));
      break;
    case nkObsoleteChanged:
      RemoveSearchNode(FindSearchNode(objKey));
      QvgTrace()->WriteMsg(
          QStringLiteral("Obj %1 from class %2 %3")
              .arg(objKey)
              .arg(classKey)
              .arg(dm->IsObsolete(SearchClass, objKey) ? QStringLiteral("obsoleted") : QStringLiteral("restored")),
          context);
      file();
      break;
    default:
      break;
  }
}

void TfrmSearch::FactChanged(int kind, int classKey, int factKey, int objKey) {
  if (!FListenerActive || kind != nkFactChanged || classKey != SearchClass) return;
  QvgTrace()->WriteMsg(QStringLiteral("Class %1, Obj %2, Fact %3 changed").arg(classKey).arg(objKey).arg(factKey),
                       ContextOf(this));
  TTreeNode* node = FindSearchNode(objKey);
  if (!node) return;
  const QScopedValueRollback building(FBuilding, FBuilding + 1);
  if (factKey == fkName) {
    QString name;
    GetDataMan()->GetObjectName(SearchClass, objKey, name);
    node->SetText(name);
  } else if (factKey == fkOwner) {
    const bool selected = node->Selected();
    RemoveSearchNode(node);
    TTreeNode* added = AddSearchNode(tvCurrent, FCurrentPublic, objKey, FCurrentPrivate);
    if (selected) SelectNode(added, true);
  }
}

// ---- Selection

void TfrmSearch::TreeViewChange(TTreeView* tree, TTreeNode* node) {
  if (FBuilding > 0 || !node) return;
  if (tree->CanFocus()) tree->SetFocus();
  const TRNodeData data = TRNodeData::Of(node);
  if (data.Kind == TRNodeData::ndSearch) {
    FCurrentSearch = data.Key;
    FEditedSearch = data.Key;
    LoadCurrentObject();
  } else {
    FCurrentSearch = 0;
    FEditedSearch = 0;
  }
  ShowDetails();
  UpdateEditState();
  UpdateOpButtons();
}

// A click on the obsolete tree's selected node, which raises no change, shows
// it again when the search shown meanwhile came from the current tree.
void TfrmSearch::tvObsoleteClick() {
  TTreeNode* node = tvObsolete->Selected();
  if (FBuilding > 0 || !node || NoCurrentObject() || GetDataMan()->IsObsolete(SearchClass, FCurrentSearch)) return;
  const TRNodeData data = TRNodeData::Of(node);
  FCurrentSearch = data.Kind == TRNodeData::ndSearch ? data.Key : 0;
  FEditedSearch = FCurrentSearch;
  ShowDetails();
  UpdateEditState();
  UpdateOpButtons();
}

// ---- Renaming in the tree

void TfrmSearch::tvCurrentEditing(TTreeNode* node, bool& allow) {
  const TRNodeData data = TRNodeData::Of(node);
  allow = data.Kind == TRNodeData::ndSearch && !IsPrivateSearch(data.Key) &&
          !GetDataMan()->IsObsolete(SearchClass, data.Key) && StartUpdate(SearchClass, data.Key);
  FLabelEditing = allow;
  if (allow) FPendingTag = fkName;
}

void TfrmSearch::SearchNameEdited(TTreeView* tree, TTreeNode* node, QString& text) {
  FLabelEditing = false;
  const TRNodeData data = TRNodeData::Of(node);
  if (data.Kind != TRNodeData::ndSearch) return;
  const int saved = FCurrentSearch;
  FCurrentSearch = data.Key;
  // As in the name's edit, a name never grows past its 40 characters.
  const QString trimmed = rtl::LeftCharacters(text.trimmed(), MaxNameLength).trimmed();
  if (SetObjectText(vcl::TagOf(tree) ? vcl::TagOf(tree) : fkName, trimmed, 0)) {
    text = trimmed;
  } else {
    ShowValidationError();
    GetDataMan()->GetObjectName(SearchClass, data.Key, text);
  }
  FCurrentSearch = saved;
  {
    QString name;
    GetDataMan()->GetObjectName(SearchClass, data.Key, name);
    const QScopedValueRollback displaying(FDisplaying, true);
    if (FCurrentSearch == data.Key) edtName->SetText(name);
  }
  FPendingTag = 0;
  UpdateOpButtons();
}

// ---- Moving between owners

// A moved search keeps its name, so the new owner must not have a current search of that name.
bool TfrmSearch::NameFreeFor(int key, int owner) {
  auto* list = dynamic_cast<TRAdminList_Search*>(GetDataMan()->GetObjList(SearchClass));
  if (!list || list->IsNameFreeFor(key, owner)) return true;
  ShowErrorMessage(DuplicatedNameText);
  return false;
}

bool TfrmSearch::MoveSearch(TTreeView* tree, TTreeNode* source, TTreeNode* target) {
  if (!source || !target || source == target) return false;
  const TRNodeData from = TRNodeData::Of(source);
  if (from.Kind != TRNodeData::ndSearch) return false;
  TRDataMan* dm = GetDataMan();
  const int key = from.Key;
  const TRNodeData to = TRNodeData::Of(target);
  switch (to.Kind) {
    case TRNodeData::ndPublic: {
      if (!StartUpdate(SearchClass, key) || !NameFreeFor(key, 0)) return false;
      const bool ok = dm->SetObjVal(SearchClass, key, fkOwner, 0, {});
      if (!ok) {
        ShowErrorMessage(MoveRefusedText);
        return false;
      }
      if (!DefaultCategory.isEmpty())
        dm->SetObjVal(SearchClass, key, fkCategories, 0, WrapCategoryDelimiters(DefaultCategory));
      return true;
    }
    case TRNodeData::ndPrivate:
      ShowErrorMessage(MoveRefusedText);
      return false;
    case TRNodeData::ndUser:
      if (!IsPrivateSearch(key) || !StartUpdate(SearchClass, key) || !NameFreeFor(key, to.Key)) return false;
      if (!dm->SetObjVal(SearchClass, key, fkOwner, to.Key, {})) {
        ShowErrorMessage(MoveRefusedText);
        return false;
      }
      return true;
    case TRNodeData::ndClass:
    case TRNodeData::ndSearch:
      return MoveSearch(tree, source, target->Parent());
    default:
      return false;
  }
}

// ---- Names

QString TfrmSearch::UniqueNewName(int key) {
  for (int n = 1;; ++n) {
    const QString name = n == 1 ? QStringLiteral("New_Search") : QStringLiteral("New_Search_%1").arg(n);
    if (GetDataMan()->IsNameUnique(SearchClass, key, name)) return name;
  }
}

QString TfrmSearch::CopyName(int key, const QString& name) {
  bool cut = false;
  QString candidate;
  for (int n = 1;; ++n) {
    candidate =
        (n == 1 ? QStringLiteral("Copy_of_%1").arg(name) : QStringLiteral("Copy_%1_of_%2").arg(n).arg(name)).trimmed();
    if (rtl::CharacterCount(candidate) > MaxNameLength) {
      candidate = rtl::LeftCharacters(candidate, MaxNameLength);
      candidate = candidate.trimmed();
      cut = true;
    }
    if (GetDataMan()->IsNameUnique(SearchClass, key, candidate)) break;
  }
  if (cut)
    MessageDlg(QStringLiteral("Copied name is more than maximum allowed characters. It has been truncated to %1 "
                              "characters.")
                   .arg(MaxNameLength),
               mtInformation, {mbOK}, 0);
  return candidate;
}

// ---- Commands

void TfrmSearch::New() {
  TfrmMaint::New();
  if (FSortPageContext) {
    btnAddSortClauseClick();
    return;
  }
  if (!ValidateChanges()) {
    ShowValidationError();
    return;
  }
  if (!StartUpdate(SearchClass, NewObjectKey) || GetActiveTree() != tvCurrent) return;
  TTreeNode* folder = tvCurrent->Selected();
  if (TRNodeData::Of(folder).Kind == TRNodeData::ndSearch) folder = folder->Parent();
  if (TRNodeData::Of(folder).Kind != TRNodeData::ndClass) return;
  const int cls = TRNodeData::Of(folder).Key;
  TRDataMan* dm = GetDataMan();
  int key = 0;
  {
    dm->HoldNotifications();
    struct Release {
      TRDataMan* Dm;
      ~Release() { Dm->ReleaseNotifications(); }
    } release{dm};
    key = CreateNewObject(SearchClass);
    if (key <= 0) return;
    dm->SetObjVal(SearchClass, key, fkSearchClass, cls, {});
    const QString name = UniqueNewName(key);
    dm->SetObjVal(SearchClass, key, fkName, 0, name);
    dm->SetObjVal(SearchClass, key, fkDisplayName, 0, name);
    dm->SetNull(SearchClass, key, fkMaxRows, true);
    dm->SetObjVal(SearchClass, key, fkDateSource, dm->IsClassDateRanged(cls) ? 3 : 2, {});
    if (!DefaultCategory.isEmpty())
      dm->SetObjVal(SearchClass, key, fkCategories, 0, WrapCategoryDelimiters(DefaultCategory));
  }
  TTreeNode* node = FindSearchNode(key);
  if (!node) return;
  SelectNode(node, true);
  FEditedSearch = key;
  node->EditText();
}

void TfrmSearch::Rename() {
  TfrmMaint::Rename();
  if (!ValidateChanges()) {
    ShowValidationError();
    return;
  }
  const int key = FCurrentSearch;
  if (NoCurrentObject() || !StartUpdate(SearchClass, key) || GetActiveTree() != tvCurrent) return;
  TTreeNode* node = tvCurrent->Selected();
  const TRNodeData data = TRNodeData::Of(node);
  if (data.Kind != TRNodeData::ndSearch || data.Key != key) return;
  pgcListView->SetActivePage(tsCurrent);
  if (GetDataMan()->IsSystemObject(SearchClass, key, true) || FIsAllSearch) return;
  node->EditText();
}

void TfrmSearch::ControlRecycling() {
  TfrmMaint::ControlRecycling();
  if (!FEditMode) return;
  if (GetActiveTree() == tvCurrent)
    MakeObsolete();
  else
    Restore();
}

void TfrmSearch::MakeObsolete() {
  activateWindow();
  if (!ValidateChanges()) return;
  TRDataMan* dm = GetDataMan();
  const int key = FCurrentSearch;
  if (key <= 0 || NoCurrentObject() || !StartUpdate(SearchClass, key)) return;
  TTreeNode* node = tvCurrent->Selected();
  const TRNodeData data = TRNodeData::Of(node);
  if (!node || dm->IsObsolete(SearchClass, key) || dm->IsSystemObject(SearchClass, key, true) || FIsAllSearch ||
      data.Kind != TRNodeData::ndSearch || data.Key != key)
    return;
  dm->SetObsolete(SearchClass, key, true);
  // The node was filed anew without a selection change: the neighbour left
  // selected becomes the current search; with none, the obsolete search is
  // shown read-only.
  if (TTreeNode* selected = tvCurrent->Selected(); selected && GetActiveTree() == tvCurrent) {
    TreeViewChange(tvCurrent, selected);
    return;
  }
  ShowDetails();
  UpdateEditState();
  UpdateOpButtons();
}

bool TfrmSearch::Restore() {
  TRDataMan* dm = GetDataMan();
  const int key = FCurrentSearch;
  if (key <= 0 || NoCurrentObject() || !StartUpdate(SearchClass, key)) return false;
  TTreeNode* node = tvObsolete->Selected();
  const TRNodeData data = TRNodeData::Of(node);
  if (!node || !dm->IsObsolete(SearchClass, key) || data.Kind != TRNodeData::ndSearch || data.Key != key) return false;
  if (dm->SetObsolete(SearchClass, key, false)) return true;
  // A current search of the same owner holds the name: nothing changed.
  FValidationError = 1;
  ShowValidationError();
  return false;
}

void TfrmSearch::CopyObject() {
  if (!ValidateChanges()) {
    ShowValidationError();
    return;
  }
  if (!StartUpdate(SearchClass, NewObjectKey)) {
    ShowDetails();
    return;
  }
  TTreeNode* node = tvCurrent->Selected();
  if (GetActiveTree() != tvCurrent || TRNodeData::Of(node).Kind != TRNodeData::ndSearch) return;
  if (!NoCurrentObject() && GetDataMan()->IsModified(SearchClass, FCurrentSearch)) return;
  FClipboardSearch = TRNodeData::Of(node).Key;
  FClipboardCut = false;
  UpdateOpButtons();
}

void TfrmSearch::CutObject() {
  CopyObject();
  if (FClipboardSearch > 0) FClipboardCut = true;
}

void TfrmSearch::PasteObject() {
  if (!ValidateChanges()) return;
  if (!StartUpdate(SearchClass, NewObjectKey)) {
    ShowDetails();
    return;
  }
  TRDataMan* dm = GetDataMan();
  if (FClipboardSearch <= 0 || dm->ObjNotFound(SearchClass, FClipboardSearch)) return;
  if (!NoCurrentObject() && dm->IsModified(SearchClass, FCurrentSearch)) return;
  TTreeNode* target = tvCurrent->Selected();
  if (FClipboardCut) {
    MoveSearch(tvCurrent, FindSearchNode(FClipboardSearch), target);
    return;
  }
  const TRNodeData to = TRNodeData::Of(target);
  if (!target || to.Kind == TRNodeData::ndPrivate) return;
  int owner = 0;
  switch (to.Kind) {
    case TRNodeData::ndUser:
      owner = to.Key;
      break;
    case TRNodeData::ndClass: {
      const TRNodeData parent = TRNodeData::Of(target->Parent());
      owner = parent.Kind == TRNodeData::ndUser ? parent.Key : 0;
      break;
    }
    case TRNodeData::ndSearch:
      owner = IsPrivateSearch(to.Key) ? dm->GetObjRefKey(SearchClass, to.Key, fkOwner) : 0;
      break;
    default:
      owner = 0;
      break;
  }
  QString sourceName;
  dm->GetObjectName(SearchClass, FClipboardSearch, sourceName);
  const int key = dm->CopyObject(SearchClass, FClipboardSearch);
  if (key <= 0) return;
  dm->SetObjVal(SearchClass, key, fkOwner, owner, {});
  const QString name = CopyName(key, sourceName);
  dm->SetObjVal(SearchClass, key, fkName, 0, name);
  dm->SetObjVal(SearchClass, key, fkDisplayName, 0, name);
  if (TTreeNode* node = FindSearchNode(key)) SelectNode(node, true);
}

void TfrmSearch::FocusOnError(int classKey, int, int& objKey, const std::vector<quint8>&) {
  ClientAssert(classKey == SearchClass, QStringLiteral("Wrong Class"));
  TTreeNode* node = FindSearchNode(objKey);
  if (!node) return;
  TTabSheet* page = node->TreeView() == tvObsolete ? tsObsolete : tsCurrent;
  if (pgcListView->ActivePage() != page) {
    pgcListView->SetActivePage(page);
    if (pgcListView->OnChange) pgcListView->OnChange(pgcListView);
  }
  SelectNode(node, true);
}
