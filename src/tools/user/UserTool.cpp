#include "src/tools/user/UserTool.h"

#include <QApplication>
#include <QScopedValueRollback>

#include "platform/vcl/Dialogs.h"
#include "src/comp/QvStdCtrls.h"
#include "src/comm/QvcConnection.h"
#include "src/data/RDataMan.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/toolkit/QvaCategories.h"
#include "src/toolkit/StoredState.h"
#include "src/tools/user/ChangePassword.h"

namespace {

bool Positive(int key) { return key > 0 && key != IntNull; }

void ErrorBox(const QString& text) {
  if (!text.isEmpty()) MessageDlg(text, mtError, {mbOK}, 0);
}

void InfoBox(const QString& text) { MessageDlg(text, mtInformation, {mbOK}, 0); }

}  // namespace

TfrmUserSecurity::TfrmUserSecurity(QObject* owner) : TfrmMaint(owner) {
  TRDataMan* dm = GetDataMan();
  dm->LoadClasses({UserClass, EntryClass});
  setObjectName(QStringLiteral("frmUserSecurity"));
  SetCaption(QStringLiteral("User Tool"));
  HelpContext = 10011;
  TabSheet1->SetCaption(QStringLiteral("Users"));
  TabSheet1->HelpContext = 10082;
  pgcDetail->HelpContext = 10083;
  BuildPages();

  for (TTreeViewDrag* tree : {tvCurrent, tvObsolete}) {
    tree->OnChange = [this](QObject*, TTreeNode* node) { tvCurrentChange(node); };
    tree->OnChanging = [this](QObject*, TTreeNode*, bool& allow) {
      FLabelEditing = false;
      allow = ChangeAllowed();
      if (!allow) ShowValidationError();
    };
    tree->OnClick = [this](QObject*) {
      FLabelEditing = false;
      UpdateOpButtons();
    };
  }
  tvCurrent->OnEditing = [this](QObject*, TTreeNode* node, bool& allow) { tvCurrentEditing(node, allow); };
  tvCurrent->OnEdited = [this](QObject*, TTreeNode* node, QString& text) { tvCurrentEdited(node, text); };
  tvObsolete->OnEditing = [](QObject*, TTreeNode*, bool& allow) { allow = false; };
  pgcListView->OnChanging = [this](QObject*, bool& allow) { allow = ChangeAllowed(); };
  pgcListView->OnChange = [this](QObject*) { pgcListViewChange(); };
  pgcDetail->OnChanging = [this](QObject*, bool& allow) { allow = ChangeAllowed(); };
  pgcDetail->OnChange = [this](QObject*) { pgcDetailChange(); };
  OnActivate = [this](QObject*) {
    TfrmMaint::FormActivate();
    FEditMode = GetDataMan()->IsClassLocked(UserClass);
    UpdateLockButton();
    // A refused text stays to be mended, whether the window comes back from its own box or is brought
    // forward by a Save it stopped: shown over, it would stay pending unseen.
    if (FPendingTag == 0) RefreshUnlessMending();
    UpdateOpButtons();
  };
  FDisplaying = false;
  FCopying = false;
  resize(900, 560);
}

TfrmUserSecurity::~TfrmUserSecurity() = default;

void TfrmUserSecurity::InitialiseTool() {
  const QFont font = GlobalFont();
  for (QWidget* w : std::initializer_list<QWidget*>{tvCurrent, tvObsolete, edtUserId, ebtSurname, edtFirstName,
                                                    edtDisplayName})
    w->setFont(font);
}

void TfrmUserSecurity::SetDisplay(int classKey, int objKey) {
  Traced trace(this, "SetDisplay");
  TfrmMaint::SetDisplay(classKey, objKey);
  LoadReferenceData();
  FillListView();
  FillReferenceCombos();
  if (classKey != UserClass) throw Exception(QStringLiteral("SetDisplay: Invalid nClass Set."));
  pgcListView->SetActivePage(tsCurrent);
  FCurrentUser = 0;
  ShowCurrentUser();
}

void TfrmUserSecurity::SetModalDisplay(int classKey, int& objKey) {
  QvgTrace()->WriteMsg(QStringLiteral("SetModalDisplay: Class: %1").arg(classKey), ContextOf(this));
  if (classKey != UserClass) throw Exception(QStringLiteral("SetModalDisplay: Invalid nClass Set."));
  MessageDlg(QStringLiteral("User has not been implemented as a modal form"), mtCustom, {mbOK}, 0);
  // No picker follows the message: the caller gets no user, and the window,
  // never shown, goes.
  objKey = 0;
  deleteLater();
}

int TfrmUserSecurity::GetObjectKey() { return FToolMode ? FCurrentUser : FModalObj; }

void TfrmUserSecurity::GetCurrentObj(int& classKey, int& objKey) {
  classKey = GetClassKey();
  objKey = GetObjectKey();
}

bool TfrmUserSecurity::UserExists() const {
  return Positive(FCurrentUser) && !GetDataMan()->ObjNotFound(UserClass, FCurrentUser);
}

// ---- Loading and the trees

void TfrmUserSecurity::LoadReferenceData() {
  TRDataMan* dm = GetDataMan();
  for (int cls : {UserTypeClass, TeamClass, SexClass, LanguageClass, TitleClass}) dm->ReloadNames(cls);
  dm->GetAllFull(ProfileClass, true);
  for (int cls : {SecurityGroupClass, WorkGroupClass, AuditProfileClass}) dm->ReloadNames(cls);
  dm->LoadObjectFacts(UserClass, NewObjectKey, {fLogin, fUserType, fLastModified, fObsoleteDate});
}

QString TfrmUserSecurity::LoginOf(int key) {
  QString login;
  GetDataMan()->GetObjStrVal(UserClass, key, fLogin, login);
  return login;
}

QList<int> TfrmUserSecurity::FindReferencingObjects(int key, int classKey, int refFact, bool load) {
  QList<int> found;
  TRDataMan* dm = GetDataMan();
  try {
    if (load) dm->LoadObjectFacts(classKey, NewObjectKey, {refFact});
    int cursor = 0;
    dm->ObjIterInit(classKey, cursor);
    while (dm->ObjIterNext(classKey, cursor))
      if (dm->GetObjRefKey(classKey, cursor, refFact) == key) found << cursor;
  } catch (const std::exception&) {
    return {};
  }
  return found;
}

TTreeNode* TfrmUserSecurity::FindGroup(TTreeView* tree, int typeKey) {
  for (TTreeNode* n = tree->Items().GetFirstNode(); n; n = n->GetNextSibling())
    if (FGroups.contains(n) && static_cast<int>(n->Data()) == typeKey && n != FInvalidTypeNode) return n;
  return nullptr;
}

TTreeNode* TfrmUserSecurity::FindGroupByText(TTreeView* tree, const QString& text) {
  for (TTreeNode* n = tree->Items().GetFirstNode(); n; n = n->GetNextSibling())
    if (FGroups.contains(n) && n->Text() == text) return n;
  return nullptr;
}

TTreeNode* TfrmUserSecurity::FindUserNode(int key, int classKey) {
  if (classKey == UserTypeClass) return FindGroup(tvCurrent, key);
  for (TTreeView* tree : {static_cast<TTreeView*>(tvCurrent), static_cast<TTreeView*>(tvObsolete)})
    for (TTreeNode* n = tree->Items().GetFirstNode(); n; n = n->GetNext())
      if (!FGroups.contains(n) && static_cast<int>(n->Data()) == key) return n;
  return nullptr;
}

int TfrmUserSecurity::UserKeyOf(const TTreeNode* node) const {
  return node && !FGroups.contains(node) ? static_cast<int>(node->Data()) : 0;
}

TTreeNode* TfrmUserSecurity::AddGroup(TTreeView* tree, int typeKey, const QString& name) {
  TTreeNode* group = AddNodeSorted(tree, nullptr, typeKey, name);
  FGroups.insert(group);
  return group;
}

TTreeNode* TfrmUserSecurity::InvalidTypeGroup() {
  if (!FInvalidTypeNode) FInvalidTypeNode = AddGroup(tvCurrent, 0, InvalidTypeText);
  return FInvalidTypeNode;
}

void TfrmUserSecurity::FillListView() {
  RebuildTrees();
  SyncUserNodes();
}

void TfrmUserSecurity::RebuildTrees() {
  TRDataMan* dm = GetDataMan();
  const QScopedValueRollback filling(FFillingTrees, true);
  for (TTreeView* tree : {static_cast<TTreeView*>(tvCurrent), static_cast<TTreeView*>(tvObsolete)}) {
    tree->Items().BeginUpdate();
    tree->Items().Clear();
  }
  FGroups.clear();
  FInvalidTypeNode = nullptr;
  FCurrentNode = nullptr;
  FCurrentUser = 0;
  int type = 0;
  dm->ObjIterInit(UserTypeClass, type);
  while (dm->ObjIterNext(UserTypeClass, type)) {
    if (dm->IsObsolete(UserTypeClass, type)) continue;
    QString name;
    dm->GetObjectName(UserTypeClass, type, name);
    TTreeNode* current = AddGroup(tvCurrent, type, name);
    TTreeNode* obsolete = AddGroup(tvObsolete, type, name);
    // The user facts were loaded with the reference data just before.
    for (int user : FindReferencingObjects(type, UserClass, fUserType, false)) {
      const bool gone = dm->IsObsolete(UserClass, user);
      (gone ? tvObsolete : tvCurrent)->Items().AddChildObject(gone ? obsolete : current, LoginOf(user), user);
    }
  }
  for (TTreeView* tree : {static_cast<TTreeView*>(tvCurrent), static_cast<TTreeView*>(tvObsolete)}) {
    tree->AlphaSort();
    tree->Items().EndUpdate();
  }
}

TTreeNode* TfrmUserSecurity::AddUserNode(int key, const QString& name, bool obsolete, int type) {
  if (obsolete) return AddNodeSorted(tvObsolete, FindGroup(tvObsolete, type), key, name);
  TTreeNode* group = Positive(type) ? FindGroup(tvCurrent, type) : nullptr;
  return AddNodeSorted(tvCurrent, group ? group : InvalidTypeGroup(), key, name);
}

void TfrmUserSecurity::SyncUserNodes() {
  TRDataMan* dm = GetDataMan();
  const QScopedValueRollback filling(FFillingTrees, true);
  dm->LoadObjectFacts(UserClass, NewObjectKey, {fLogin, fUserType, fLastModified, fObsoleteDate});
  // The user nodes by key, found once rather than searched for each user.
  QHash<int, TTreeNode*> nodes;
  for (TTreeView* tree : {static_cast<TTreeView*>(tvObsolete), static_cast<TTreeView*>(tvCurrent)})
    for (TTreeNode* n = tree->Items().GetFirstNode(); n; n = n->GetNext())
      if (!FGroups.contains(n)) nodes.insert(static_cast<int>(n->Data()), n);
  int user = 0;
  dm->ObjIterInit(UserClass, user);
  while (dm->ObjIterNext(UserClass, user)) {
    const bool obsolete = dm->IsObsolete(UserClass, user);
    const QString name = LoginOf(user);
    const int type = dm->GetObjRefKey(UserClass, user, fUserType);
    TTreeNode* node = nodes.value(user);
    if (!node) {
      AddUserNode(user, name, obsolete, type);
      continue;
    }
    if (node->Text() != name) node->SetText(name);
    const bool inObsolete = node->TreeView() == tvObsolete;
    if (inObsolete != obsolete) {
      node = MoveToOtherTree(node, obsolete);
      if (!node) continue;
    }
    PlaceUnderType(node, user);
  }
}

TTreeNode* TfrmUserSecurity::PlaceUnderType(TTreeNode* node, int user) {
  // The user's type was changed (or taken back): the node follows it within its tree.
  const int type = GetDataMan()->GetObjRefKey(UserClass, user, fUserType);
  TTreeNode* parent = node->Parent();
  if (Positive(type) && parent && static_cast<int>(parent->Data()) != type)
    if (TTreeNode* group = FindGroup(node->TreeView(), type)) return MoveNode(node, group);
  return node;
}

void TfrmUserSecurity::RefreshTree() {
  TRDataMan* dm = GetDataMan();
  {
    const QScopedValueRollback filling(FFillingTrees, true);
    int type = 0;
    dm->ObjIterInit(UserTypeClass, type);
    while (dm->ObjIterNext(UserTypeClass, type)) {
      if (dm->IsObsolete(UserTypeClass, type)) continue;
      QString name;
      dm->GetObjectName(UserTypeClass, type, name);
      for (TTreeView* tree : {static_cast<TTreeView*>(tvCurrent), static_cast<TTreeView*>(tvObsolete)}) {
        TTreeNode* group = FindGroup(tree, type);
        if (!group)
          AddGroup(tree, type, name);
        else if (group->Text() != name)
          group->SetText(name);
      }
    }
  }
  SyncUserNodes();
}

TTreeNode* TfrmUserSecurity::MoveNode(TTreeNode* node, TTreeNode* target) {
  return MoveUserNode(node, target ? target->TreeView() : node->TreeView(), target);
}

TTreeNode* TfrmUserSecurity::MoveUserNode(TTreeNode* node, TTreeView* tree, TTreeNode* group) {
  TTreeView* from = node->TreeView();
  TTreeNode* added = AddNodeSorted(tree, group, node->Data(), node->Text());
  const bool wasCurrent = node == FCurrentNode;
  if (wasCurrent) {
    const QScopedValueRollback filling(FFillingTrees, true);
    // Moved within its tree the user stays the one shown; moved to the other
    // tree its neighbour takes its place, and the details follow the node.
    FCurrentNode = tree == from ? added : GetNeighbourNode(node);
    if (FCurrentNode && FCurrentNode->TreeView() == from) {
      SelectNode(FCurrentNode, false);
      FCurrentUser = UserKeyOf(FCurrentNode);
    }
  }
  node->Delete();
  if (!from->Selected()) tvCurrentChangeIn(from, nullptr);
  return added;
}

TTreeNode* TfrmUserSecurity::MoveToOtherTree(TTreeNode* node, bool toObsolete) {
  TTreeView* target = toObsolete ? tvObsolete : static_cast<TTreeView*>(tvCurrent);
  TTreeNode* parent = node->Parent();
  TTreeNode* group = nullptr;
  if (parent) {
    group = FindGroupByText(target, parent->Text());
    // The group is made with the parent's data and text when missing (never "Invalid User Type" in the Obsolete tree).
    if (!group && parent != FInvalidTypeNode) group = AddGroup(target, static_cast<int>(parent->Data()), parent->Text());
  } else if (!toObsolete) {
    // A user at the Obsolete tree's top level goes under its type's group, else "Invalid User Type".
    const int type = GetDataMan()->GetObjRefKey(UserClass, UserKeyOf(node), fUserType);
    group = Positive(type) ? FindGroup(tvCurrent, type) : nullptr;
    if (!group) group = InvalidTypeGroup();
  }
  return MoveUserNode(node, target, group);
}

void TfrmUserSecurity::tvCurrentChangeIn(TTreeView* tree, TTreeNode* node) {
  if (tree == GetActiveTree()) tvCurrentChange(node);
}

// ---- Selection and pages

void TfrmUserSecurity::tvCurrentChange(TTreeNode* node) {
  if (!FFillingTrees) {
    FCurrentNode = nullptr;
    if (isVisible() && DetailFocusHolder()) setFocus();
    FCurrentNode = node;
    if (node) FCurrentUser = UserKeyOf(node);
    ShowCurrentUser();
  }
  UpdateOpButtons();
}

bool TfrmUserSecurity::DetailFocusHolder() {
  // The focus leaves a pending detail control, whose exit handler writes it.
  QWidget* focus = QApplication::focusWidget();
  return focus && DetailPanel->isAncestorOf(focus);
}

bool TfrmUserSecurity::ChangeAllowed() {
  if (!UserExists()) return true;
  if (FPendingTag == 0 && !GetDataMan()->IsModified(UserClass, FCurrentUser)) return true;
  return ValidateChanges();
}

void TfrmUserSecurity::pgcListViewChange() {
  FCurrentUser = 0;
  TTreeNode* node = GetActiveTree()->Selected();
  FCurrentNode = node;
  FCurrentUser = UserKeyOf(node);
  ShowCurrentUser();
  UpdateOpButtons();
}

void TfrmUserSecurity::pgcDetailChange() {
  tvCurrentChange(GetActiveTree()->Selected());
  pgcDetail->HelpContext = pgcDetail->ActivePage() == tbsDetail ? 10083 : 10082;
}

void TfrmUserSecurity::ShowDetails() { ShowCurrentUser(); }

void TfrmUserSecurity::ShowCurrentUser() {
  if (UserExists() && !GetDataMan()->GetFullObject(UserClass, FCurrentUser, false, false)) return;
  SetControlStates();
  DisplayUser(FCurrentUser);
  const QScopedValueRollback displaying(FDisplaying, true);
  edtObjectKey->SetText(QString::number(FCurrentUser));
}

void TfrmUserSecurity::ShowValidationError() {
  ErrorBox(FValidationText);
}

// ---- Logins

bool TfrmUserSecurity::IsLoginUnique(int key, const QString& login) {
  TRDataMan* dm = GetDataMan();
  int user = 0;
  dm->ObjIterInit(UserClass, user);
  while (dm->ObjIterNext(UserClass, user))
    if (user != key && LoginOf(user).compare(login, Qt::CaseInsensitive) == 0) return false;
  return true;
}

QString TfrmUserSecurity::MakeUniqueLogin(int key, const QString& base) {
  const QString start = base.isEmpty() ? QStringLiteral("New") : base;
  QString login = start;
  for (int n = 2; !IsLoginUnique(key, login); ++n) login = start + QLatin1Char(' ') + QString::number(n);
  return login;
}

QString TfrmUserSecurity::MakeCopyLogin(int key, const QString& source) {
  QString login = QStringLiteral("Copy of ") + source;
  for (int n = 2; !IsLoginUnique(key, login); ++n) login = QStringLiteral("Copy %1 of %2").arg(n).arg(source);
  return login;
}

// ---- Commands

void TfrmUserSecurity::AddEditedNode(TTreeNode* group, int key) {
  TTreeNode* node = AddNodeSorted(tvCurrent, group, key, LoginOf(key));
  {
    const QScopedValueRollback filling(FFillingTrees, true);
    SelectNode(node, true);
  }
  FCurrentNode = node;
  FCurrentUser = key;
  if (tvCurrent->isVisible()) node->EditText();
  ShowCurrentUser();
  UpdateOpButtons();
}

void TfrmUserSecurity::New() {
  Traced trace(this, "New");
  activateWindow();
  if (!ValidateChanges()) {
    ErrorBox(FValidationText);
    return;
  }
  if (!StartUpdate(UserClass, NewObjectKey)) {
    ShowDetails();
    return;
  }
  pgcListView->SetActivePage(tsCurrent);
  TTreeNode* selected = tvCurrent->Selected();
  if (!selected) return;
  TTreeNode* group = FGroups.contains(selected) ? selected : selected->Parent();
  if (!group || group->Text() == InvalidTypeText) return;
  TRDataMan* dm = GetDataMan();
  const int key = CreateNewObject(UserClass);
  if (dm->ObjNotFound(UserClass, key)) {
    ErrorBox(QStringLiteral("Cannot create a new User"));
    return;
  }
  if (!dm->IsLocked(UserClass, key)) {
    ErrorBox(QStringLiteral("Could not lock user"));
    return;
  }
  dm->SetObjVal(UserClass, key, fLogin, 0, MakeUniqueLogin(key, QStringLiteral("NEW LOGIN")));
  dm->SetObjVal(UserClass, key, fUserType, static_cast<int>(group->Data()), QString());
  dm->SetObjVal(UserClass, key, fEnabled, 1, QString());
  const QString category = ToolHost() ? ToolHost()->DefaultCategoryText() : QString();
  if (!category.isEmpty()) dm->SetObjVal(UserClass, key, fCategories, 0, WrapCategoryDelimiters(category));
  AddEditedNode(group, key);
}

void TfrmUserSecurity::CopyObject() {
  Traced trace(this, "CopyObject");
  const QScopedValueRollback copying(FCopying, true);
  TTreeNode* selected = tvCurrent->Selected();
  if (!UserExists() || IsObsoletePageActive() || !selected) return;
  TTreeNode* group = FGroups.contains(selected) ? selected : selected->Parent();
  TRDataMan* dm = GetDataMan();
  const int key = dm->CopyObject(UserClass, FCurrentUser);
  if (key <= 0 || dm->ObjNotFound(UserClass, key)) {
    ErrorBox(QStringLiteral("Cannot copy User object"));
    return;
  }
  dm->SetObjVal(UserClass, key, fLogin, 0, MakeCopyLogin(key, LoginOf(key)));
  // A password typed for the source and not saved yet stays the source's.
  dm->SetNull(UserClass, key, fPassword, true);
  AddEditedNode(group, key);
}

void TfrmUserSecurity::Rename() {
  TfrmMaint::Rename();
  if (!ValidateChanges()) {
    ErrorBox(FValidationText);
    return;
  }
  if (!UserExists() || GetDataMan()->IsObsolete(UserClass, FCurrentUser)) return;
  const int user = FCurrentUser;
  if (!StartUpdate(UserClass, user)) {
    ShowDetails();
    return;
  }
  if (user == FCurrentUser)
    if (TTreeNode* node = tvCurrent->Selected()) node->EditText();
}

void TfrmUserSecurity::tvCurrentEditing(TTreeNode* node, bool& allow) {
  FLabelEditing = true;
  allow = false;
  if (!node || FGroups.contains(node) || GetDataMan()->IsSystemObject(UserClass, UserKeyOf(node), false)) return;
  switch (BeginUpdates(UserClass, GetObjectKey())) {
    case 0:
      ShowDetails();
      UpdateOpButtons();
      return;
    case 1:
      allow = true;
      UpdateOpButtons();
      return;
    default: ReloadAfterUpdate(); return;
  }
}

void TfrmUserSecurity::tvCurrentEdited(TTreeNode* node, QString& text) {
  FLabelEditing = false;
  // A label left as it was (a new user's first edit) is no rename.
  if (text == node->Text()) return;
  text = text.toUpper();
  TRDataMan* dm = GetDataMan();
  const int user = UserKeyOf(node);
  if (Positive(user) && !text.isEmpty() && IsLoginUnique(user, text) &&
      dm->SetObjVal(UserClass, user, fLogin, 0, text)) {
    dm->SetModified(UserClass, user);
    ShowCurrentUser();
    return;
  }
  FValidationText = DuplicatedText;
  ErrorBox(FValidationText);
  text = node->Text();
  pgcListView->SetActivePage(tsCurrent);
  if (tvCurrent->CanFocus()) tvCurrent->SetFocus();
}

TRObjRef TfrmUserSecurity::UndoTarget() { return UserExists() ? TRObjRef{UserClass, FCurrentUser} : TRObjRef{0, 0}; }

bool TfrmUserSecurity::Undo() {
  if (!ValidateChanges()) {
    ErrorBox(FValidationText);
    return false;
  }
  UndoUser();
  UpdateOpButtons();
  return true;
}

void TfrmUserSecurity::UndoUser() {
  TRDataMan* dm = GetDataMan();
  if (!UserExists()) return;
  if (dm->CommandJournal().Holds({UserClass, FCurrentUser})) {
    UndoCommandOf(FCurrentUser);
    return;
  }
  if (!dm->IsModified(UserClass, FCurrentUser)) return;
  const int user = FCurrentUser;
  dm->UnlockObject(UserClass, user);
  TTreeView* source = GetActiveTree();
  TTreeNode* node = source->Selected();
  if (dm->IsCreated(UserClass, user)) {
    {
      const QScopedValueRollback filling(FFillingTrees, true);
      TTreeNode* next = node ? node->GetNextSibling() : nullptr;
      if (!next && node) next = node->GetPrevSibling();
      if (!next && node) next = node->Parent();
      if (node) delete node;
      FCurrentNode = next;
      if (next) SelectNode(next, false);
    }
    FCurrentUser = UserKeyOf(FCurrentNode);
    dm->DeleteObject(UserClass, user);
    ShowCurrentUser();
    return;
  }
  const bool wasObsolete = dm->IsObsolete(UserClass, user);
  dm->CancelObject(UserClass, user, false);
  // What its Make Obsolete did to the users it managed is taken back with it.
  for (int other : FClearedManagerOf.take(user))
    if (!dm->ObjNotFound(UserClass, other) && dm->IsNull(UserClass, other, fManager))
      dm->SetObjVal(UserClass, other, fManager, user, QString());
  // A user whose Manager field its manager's Make Obsolete emptied is read
  // back with that manager: the command goes back whole, else Save would
  // store the user managed by an obsolete user.
  for (auto it = FClearedManagerOf.cbegin(); it != FClearedManagerOf.cend(); ++it)
    if (it.key() != user && it.value().contains(user)) {
      TakeBackManagerObsolete(it.key());
      break;
    }
  if (node) node->SetText(LoginOf(user));
  if (node && wasObsolete != dm->IsObsolete(UserClass, user)) {
    MoveToOtherTree(node, !wasObsolete);
    FCurrentUser = UserKeyOf(GetActiveTree()->Selected());
  } else if (node) {
    PlaceUnderType(node, user);
  }
  ShowCurrentUser();
}

// A manager's Make Obsolete, taken back from the manager or one of its users:
// every user of it as it was just before (edits made earlier and the user's
// own locks stay), each node in the tree its state now asks for.
void TfrmUserSecurity::UndoCommandOf(int user) {
  TRDataMan* dm = GetDataMan();
  QHash<int, bool> wasObsolete;
  for (const auto& [c, o] : dm->CommandJournal().GroupOf({UserClass, user}))
    if (c == UserClass && !dm->ObjNotFound(c, o)) wasObsolete.insert(o, dm->IsObsolete(c, o));
  for (const auto& [c, o] : dm->TakeBackCommand(UserClass, user, true)) {
    if (c != UserClass) continue;
    FClearedManagerOf.remove(o);
    if (!wasObsolete.contains(o) || dm->ObjNotFound(c, o) || wasObsolete.value(o) == dm->IsObsolete(c, o)) continue;
    TTreeNode* node = FindUserNode(o);
    if (!node) continue;
    if (o == user) {
      MoveToOtherTree(node, !wasObsolete.value(o));
      FCurrentUser = UserKeyOf(GetActiveTree()->Selected());
    } else {
      const QScopedValueRollback filling(FFillingTrees, true);
      MoveToOtherTree(node, !wasObsolete.value(o));
    }
  }
  ShowCurrentUser();
}

void TfrmUserSecurity::TakeBackManagerObsolete(int manager) {
  TRDataMan* dm = GetDataMan();
  const QList<int> managed = FClearedManagerOf.take(manager);
  if (dm->ObjNotFound(UserClass, manager)) return;
  const bool wasObsolete = dm->IsObsolete(UserClass, manager);
  dm->UnlockObject(UserClass, manager);
  dm->CancelObject(UserClass, manager, false);
  for (int other : managed)
    if (!dm->ObjNotFound(UserClass, other) && dm->IsNull(UserClass, other, fManager))
      dm->SetObjVal(UserClass, other, fManager, manager, QString());
  if (wasObsolete == dm->IsObsolete(UserClass, manager)) return;
  const QScopedValueRollback filling(FFillingTrees, true);
  if (TTreeNode* node = FindUserNode(manager)) MoveToOtherTree(node, !wasObsolete);
}

void TfrmUserSecurity::ControlRecycling() {
  TfrmMaint::ControlRecycling();
  if (!ValidateChanges()) {
    ErrorBox(FValidationText);
    return;
  }
  if (!UserExists()) return;
  if (GetDataMan()->IsObsolete(UserClass, FCurrentUser))
    Restore();
  else
    MakeObsolete();
}

void TfrmUserSecurity::MakeObsolete() { RecycleCurrentUser(); }

bool TfrmUserSecurity::Restore() {
  RecycleCurrentUser();
  return true;
}

void TfrmUserSecurity::RecycleCurrentUser() {
  if (!ValidateChanges()) {
    ErrorBox(FValidationText);
    return;
  }
  ToggleUserObsolete();
}

void TfrmUserSecurity::ToggleUserObsolete() {
  TRDataMan* dm = GetDataMan();
  if (!UserExists() || dm->IsSystemObject(UserClass, FCurrentUser, false)) return;
  const int user = FCurrentUser;
  if (dm->IsCreated(UserClass, user)) {
    Undo();
    return;
  }
  TTreeNode* node = GetActiveTree()->Selected();
  if (dm->IsObsolete(UserClass, user)) {
    if (!StartUpdate(UserClass, user)) {
      ShowDetails();
      return;
    }
    if (user != FCurrentUser || !node) return;
    dm->SetObsolete(UserClass, user, false);
    MoveToOtherTree(node, false);
    pgcListView->SetActivePage(tsObsolete);
    pgcListViewChange();
    UpdateOpButtons();
    return;
  }
  const QList<int> managed = FindReferencingObjects(user, UserClass, fManager);
  for (int other : managed)
    if (!dm->IsObsolete(UserClass, other)) {
      InfoBox(QStringLiteral("Can not obsolete User.\r\nThis User is a manager of User: %1.").arg(LoginOf(other)));
      return;
    }
  // The users it manages lose it as their manager: one step with the user,
  // every lock taken before any of them changes.
  TRCommandStep step = CommandStep();
  if (!step.Add(UserClass, managed).Add(UserClass, user).LockAll()) return;
  if (!step.Confirm(user == FCurrentUser && node)) return;
  for (int other : managed) dm->SetNull(UserClass, other, fManager, true);
  if (!managed.isEmpty()) FClearedManagerOf[user] += managed;
  dm->SetObsolete(UserClass, user, true);
  dm->SetObjVal(UserClass, user, fEnabled, 0, QString());
  MoveToOtherTree(node, true);
  pgcListViewChange();
  UpdateOpButtons();
  InfoBox(QStringLiteral("Please ensure that all open actions and cases\r\nassigned to this user are reassigned."));
}

// ---- The framework's steps

void TfrmUserSecurity::LockRequested() {
  TfrmMaint::LockRequested();
  LoadCurrentObject();
  ShowDetails();
}

void TfrmUserSecurity::ClassLocked(int classKey) {
  QvgTrace()->WriteMsg(QStringLiteral("ClassLocked: Class: %1").arg(classKey), ContextOf(this));
  TfrmMaint::ClassLocked(classKey);
  if (FToolMode && !FCopying) RefreshTree();
}

void TfrmUserSecurity::BeforeCancel() {
  TRDataMan* dm = GetDataMan();
  const QScopedValueRollback filling(FFillingTrees, true);
  for (TTreeView* tree : {static_cast<TTreeView*>(tvCurrent), static_cast<TTreeView*>(tvObsolete)}) {
    QList<TTreeNode*> gone;
    for (TTreeNode* n = tree->Items().GetFirstNode(); n; n = n->GetNext()) {
      const int key = static_cast<int>(n->Data());
      if (FGroups.contains(n) ? (n != FInvalidTypeNode && dm->IsCreated(UserTypeClass, key))
                              : dm->IsCreated(UserClass, key))
        gone << n;
    }
    // Children before their groups.
    for (auto it = gone.rbegin(); it != gone.rend(); ++it) {
      if (*it == FCurrentNode) FCurrentNode = nullptr;
      FGroups.remove(*it);
      delete *it;
    }
  }
  if (!FCurrentNode) FCurrentUser = 0;
}

void TfrmUserSecurity::CancelComplete() {
  FOwnNewPassword = FOwnPasswordSaving = nullptr;
  FClearedManagerOf.clear();
  FillReferenceCombos();
  ShowAsStored(*this);
}

bool TfrmUserSecurity::CanCommit() {
  // The own new password goes with this Save only while the user still holds it (not taken back by Undo).
  FOwnPasswordSaving = nullptr;
  TRDataMan* dm = GetDataMan();
  const int own = FOwnNewPassword ? FOwnUser : 0;
  if (own > 0 && !dm->ObjNotFound(UserClass, own) && dm->IsModified(UserClass, own)) {
    QString sent;
    dm->GetObjStrVal(UserClass, own, fPassword, sent);
    if (FOwnNewPassword(sent)) FOwnPasswordSaving = FOwnNewPassword;
  }
  return TfrmMaint::CanCommit();
}

void TfrmUserSecurity::CommitComplete() {
  if (FOwnPasswordSaving) OwnPasswordSaved(GetDataMan()->Connection, std::move(FOwnPasswordSaving));
  FOwnNewPassword = FOwnPasswordSaving = nullptr;
  FClearedManagerOf.clear();
  LoadReferenceData();
  FillReferenceCombos();
  ShowAsStored(*this);
}

void TfrmUserSecurity::RefreshDisplay() {
  LoadReferenceData();
  FillReferenceCombos();
  RefreshTree();
  LoadCurrentObject();
  ShowDetails();
}

bool TfrmUserSecurity::ValidateChanges() {
  if (FPendingTag == 0) return true;
  if (!DataChangeControl(PendingControl())) return false;
  FPendingTag = 0;
  return true;
}

void TfrmUserSecurity::FocusOnError(int classKey, int, int& objKey, const std::vector<quint8>&) {
  QvgTrace()->WriteMsg(QStringLiteral("FocusOnError: Class: %1, Object: %2").arg(classKey).arg(objKey),
                       ContextOf(this));
  if (classKey != UserClass) return;
  TTreeNode* node = FindUserNode(objKey);
  if (!node) return;
  pgcListView->SetActivePage(node->TreeView() == tvObsolete ? tsObsolete : tsCurrent);
  SelectNode(node, true);
  FCurrentNode = node;
  FCurrentUser = objKey;
  ShowCurrentUser();
}

int TfrmUserSecurity::BeginUpdates(int classKey, int objKey) {
  const int r = TfrmMaint::BeginUpdates(classKey, objKey);
  if (r == 2) {
    ReloadObject(classKey, objKey, true);
    RefreshTree();
    ShowDetails();
  }
  return r;
}

void TfrmUserSecurity::ReloadAfterUpdate() {
  // BeginUpdates already reloaded and showed the newer copy.
}

void RegisterUserTool() {
  RegisterToolWindow(TfrmUserSecurity::UserClass, [](QObject* owner, int classKey, int tabClass, int& objKey, int mode) {
    return TfrmMaint::Create<TfrmUserSecurity>(owner, classKey, tabClass, objKey, {static_cast<quint8>(mode)});
  });
}
