#include "src/tools/message/MessageTreeFrame.h"

#include <QBoxLayout>
#include <limits>

#include "platform/vcl/Dialogs.h"
#include "platform/vcl/StdCtrls.h"
#include "src/comm/QvcFactBasedRPCs.h"
#include "src/comm/QvcObjectDataRPCs.h"
#include "src/data/RDataMan.h"
#include "src/shared/global/FlagScope.h"
#include "src/shared/global/QvgMsgFunctions.h"
#include "src/toolkit/Maint.h"
#include "src/toolkit/MessageControllers.h"
#include "src/toolkit/MessagePicker.h"
#include "src/toolkit/QvaCategories.h"
#include "src/toolkit/ToolHost.h"

using namespace msgtool;

namespace {

constexpr int GroupParam = 168, LabelParam = 23, RowsRequestType = 2;
constexpr int MsgRestoreIntoObsolete = 41507, MsgGroupNotEmpty = 41508, MsgSearchMode = 41515;

int NodeKey(const TTreeNode* node) { return node ? static_cast<int>(node->Data()) : 0; }

void InternalError(const QString& text) { qvMessageDlgText(text, mtError, {mbOK}, 0, nullptr); }

// Whether node is inside branch (or is it).
bool Within(const TTreeNode* node, const TTreeNode* branch) {
  for (const TTreeNode* n = node; n; n = n->Parent())
    if (n == branch) return true;
  return false;
}

}  // namespace

TMessageTreeListFrame::TMessageTreeListFrame(QObject* owner) : TTreeListFrame(owner) {
  tvObsoleteTree->SetSortType(stText);
  pnlButtons = Named(new TPanel(this), "pnlButtons");
  btnNewGroup = Named(new TButton(pnlButtons), "btnNewGroup");
  btnNewGroup->SetCaption(QStringLiteral("New Group"));
  btnNewMessage = Named(new TButton(pnlButtons), "btnNewMessage");
  btnNewMessage->SetCaption(QStringLiteral("New Message"));
  auto* row = new QHBoxLayout(pnlButtons);
  row->setContentsMargins(4, 4, 4, 4);
  row->addWidget(btnNewGroup);
  row->addWidget(btnNewMessage);
  pnlButtons->setFixedHeight(btnNewGroup->sizeHint().height() + 8);
  layout()->addWidget(pnlButtons);
  btnNewGroup->OnClick = [this](QObject*) { btnNewGroupClick(); };
  btnNewMessage->OnClick = [this](QObject*) { btnNewMessageClick(); };
  tvCurrentTree->OnExpanding = [this](QObject* s, TTreeNode* n, bool& a) { tvCurrentTreeExpanding(s, n, a); };
  resize(250, 500);
}

TMessageTreeListFrame::~TMessageTreeListFrame() { tvCurrentTree->OnExpanding = nullptr; }

// ---- Helpers

TMessageControllerClassMessage* TMessageTreeListFrame::MessageController() const {
  return dynamic_cast<TMessageControllerClassMessage*>(Controllers.value(MessagePosition));
}

void TMessageTreeListFrame::SelectController(int position) {
  if (position >= 0 && position < Controllers.size()) CurrentIndex = position;
}

QString TMessageTreeListFrame::Name(int classKey, int key) {
  QString name;
  GetDataMan()->GetObjStrValRC(classKey, key, classKey == GroupClass ? GroupNameFact : NameFact, name);
  return name;
}

TTreeNode* TMessageTreeListFrame::FindTreeNode(int classKey, int key, TTreeView* tree) {
  const int level = classKey == GroupClass ? 0 : 1;
  TTreeNode* found = nullptr;
  for (TTreeNode* n = tree->Items().GetFirstNode(); n; n = n->GetNext())
    if (NodeKey(n) == key && n->Level() == level) found = n;
  return found;
}

int TMessageTreeListFrame::NodeClass(const TTreeNode* node) { return node->Level() == 0 ? GroupClass : MessageClass; }

TTreeNode* TMessageTreeListFrame::FindNode(int classKey, int objKey) {
  if (classKey != GroupClass && classKey != MessageClass) classKey = GetClassKey();
  if (TTreeNode* n = FindTreeNode(classKey, objKey, GetCurrentTree())) return n;
  return FindTreeNode(classKey, objKey, GetObsoleteTree());
}

void TMessageTreeListFrame::SelectQuietly(TTreeNode* node) {
  {
    const FlagScope filling(FFillingTrees);
    if (node) node->TreeView()->SetSelected(node);
  }
  FCurrentNode = node;
}

void TMessageTreeListFrame::ShowExpandButtons() {
  for (TTreeNode* n = tvCurrentTree->Items().GetFirstNode(); n; n = n->GetNextSibling()) n->SetHasChildren(true);
}

void TMessageTreeListFrame::SortTrees() {
  tvCurrentTree->AlphaSort();
  tvObsoleteTree->AlphaSort();
}

// ---- Stored searches

QList<int> TMessageTreeListFrame::RunGroupSearch(int searchKey, int groupKey) {
  TQvcRPC_AdminFixedSearch search(GetDataMan()->Connection, searchKey);
  search.AddParam(QString::number(groupKey), GroupParam);
  search.Call();
  if (!search.Succeeded()) return {};
  if (search.IsAsync()) InternalError(QStringLiteral("INTERNAL ERROR: KLS is logged in to server in Async mode!"));
  return search.RowCount > 0 ? FetchMessageKeys(search.Handle) : QList<int>();
}

QList<int> TMessageTreeListFrame::FetchMessageKeys(int handle) {
  TRDataMan* dm = GetDataMan();
  TQvcRPC_GetSearchData rows(dm->Connection, handle, MessageClass, RowsRequestType);
  for (int fact : {GroupFact, NameFact, ObsoleteDateFact}) rows.AddFact(fact);
  rows.Call();
  if (!rows.Succeeded()) return {};
  dm->LoadFromSearchData(MessageClass, rows);
  QList<int> keys;
  const QVariantList found = rows.ObjKeys.toList();
  keys.reserve(found.size());
  for (const QVariant& key : found) keys.append(key.toInt());
  return keys;
}

bool TMessageTreeListFrame::AddNewMessages(TTreeView* tree, int groupKey) {
  TRDataMan* dm = GetDataMan();
  TTreeNode* groupNode = FindTreeNode(GroupClass, groupKey, tree);
  if (!groupNode) return false;
  bool added = false;
  for (int i = 0; i < dm->GetNewObjKeyCount(); ++i) {
    const int key = dm->GetNewObjKey(i);
    int group = 0;
    QString name;
    if (FindTreeNode(MessageClass, key, tree) || dm->GetObjRefKeyRC(MessageClass, key, GroupFact, group) != 0 ||
        group != groupKey || dm->GetObjStrValRC(MessageClass, key, NameFact, name) != 0)
      continue;
    AddNodeSorted(groupNode, key, name);
    added = true;
  }
  return added;
}

void TMessageTreeListFrame::LoadGroupMessages(TTreeView* tree, int searchKey, int groupKey) {
  vcl::TWaitCursor wait;
  TRDataMan* dm = GetDataMan();
  tree->Items().BeginUpdate();
  TTreeNode* groupNode = FindTreeNode(GroupClass, groupKey, tree);
  const QList<int> keys = RunGroupSearch(searchKey, groupKey);
  if (groupNode && !keys.isEmpty() && !SearchMode) {
    // The selection may go with the old children; it comes back on the new node of its message.
    const bool currentInside = FCurrentNode && Within(FCurrentNode, groupNode) && FCurrentNode != groupNode;
    const int currentKey = currentInside ? NodeKey(FCurrentNode) : 0;
    {
      const FlagScope filling(FFillingTrees);
      if (currentInside) FCurrentNode = nullptr;
      while (groupNode->Count() > 0) DeleteNode(groupNode->Item(groupNode->Count() - 1));
      for (int key : keys)
        if (!dm->IsObsolete(MessageClass, key)) AddNodeSorted(groupNode, key, Name(MessageClass, key));
    }
    AddNewMessages(tree, groupKey);
    if (currentKey) SelectQuietly(FindTreeNode(MessageClass, currentKey, tree));
  } else {
    AddNewMessages(tree, groupKey);
  }
  if (groupNode) {
    tree->AlphaSort();
    tree->SetTopItem(groupNode);
    if (groupNode->Count() == 0 && !SearchMode) groupNode->SetHasChildren(false);
  }
  tree->Items().EndUpdate();
}

void TMessageTreeListFrame::EnsureGroupLoaded(TTreeNode* groupNode) {
  if (groupNode && groupNode->Count() == 0)
    LoadGroupMessages(groupNode->TreeView(), CurrentMessagesSearch, NodeKey(groupNode));
}

TTreeNode* TMessageTreeListFrame::ObsoleteGroupNode(int groupKey) {
  if (TTreeNode* n = FindTreeNode(GroupClass, groupKey, tvObsoleteTree)) return n;
  return tvObsoleteTree->Items().AddObject(nullptr, Name(GroupClass, groupKey), groupKey);
}

// ---- Filling

void TMessageTreeListFrame::FillList() {
  TRDataMan* dm = GetDataMan();
  FCurrentNode = nullptr;
  {
    const FlagScope filling(FFillingTrees);
    for (TTreeViewDrag* tree : {tvCurrentTree, tvObsoleteTree}) {
      tree->Items().BeginUpdate();
      tree->Items().Clear();
    }
    dm->GetNames(GroupClass);
    QList<int> groups;
    int key = 0;
    dm->ObjIterInit(GroupClass, key);
    while (dm->ObjIterNext(GroupClass, key)) {
      QString name;
      if (dm->GetObjStrValRC(GroupClass, key, GroupNameFact, name) != 0) continue;
      groups.append(key);
      if (dm->IsObsolete(GroupClass, key)) {
        tvObsoleteTree->Items().AddObject(nullptr, name, key);
      } else {
        tvCurrentTree->Items().AddObject(nullptr, name, key)->SetHasChildren(true);
        if (AddNewMessages(tvCurrentTree, key)) LoadGroupMessages(tvCurrentTree, CurrentMessagesSearch, key);
      }
    }
    // The obsolete messages are known from every group's whole list.
    for (int group : groups) RunGroupSearch(AllMessagesSearch, group);
    key = 0;
    dm->ObjIterInit(MessageClass, key);
    while (dm->ObjIterNext(MessageClass, key)) {
      QString name;
      int group = 0;
      if (dm->GetObjStrValRC(MessageClass, key, NameFact, name) != 0 ||
          dm->GetObjRefKeyRC(MessageClass, key, GroupFact, group) != 0 || group == 0 ||
          !dm->IsObsolete(MessageClass, key))
        continue;
      TTreeNode* groupNode = FindTreeNode(GroupClass, group, tvObsoleteTree);
      if (!groupNode && dm->GetObjStrValRC(GroupClass, group, GroupNameFact, name = QString()) == 0)
        groupNode = tvObsoleteTree->Items().AddObject(nullptr, name, group);
      if (groupNode) AddNodeSorted(groupNode, key, Name(MessageClass, key));
    }
    SortTrees();
    for (TTreeViewDrag* tree : {tvCurrentTree, tvObsoleteTree}) tree->Items().EndUpdate();
  }
}

void TMessageTreeListFrame::Initialise(const QList<TFrameController*>& controllers, QWidget* owner) {
  TTreeListFrame::Initialise(controllers, owner);
  tvCurrentTree->SetTag(GroupNameFact);
  SearchMode = false;
  ShowExpandButtons();
}

void TMessageTreeListFrame::tvCurrentTreeExpanding(QObject*, TTreeNode* node, bool&) {
  if (node && node->Level() == 0) EnsureGroupLoaded(node);
}

// ---- Selection

void TMessageTreeListFrame::tvCurrentChange(QObject*, TTreeNode* node) {
  if (FFillingTrees) return;
  FCurrentNode = nullptr;
  TRDataMan* dm = GetDataMan();
  const int key = NodeKey(node);
  const bool message = node && node->Level() > 0;
  if (key != 0) {
    SelectController(message ? MessagePosition : GroupPosition);
    tvCurrentTree->SetTag(message ? NameFact : GroupNameFact);
    dm->GetFullObject(GetClassKey(), key, false, false);
    FCurrentNode = node;
  }
  if (node) {
    TObjectChangeEvent event(this, key, message ? MessageClass : GroupClass);
    BroadcastEvent(event);
    if (TMessageControllerClassMessage* c = MessageController())
      c->CurrentGroup = message ? dm->GetObjRefKey(MessageClass, key, GroupFact) : key;
  }
  UpdateOpButtons();
}

void TMessageTreeListFrame::ObjectChanged(TObjectChangeEvent& event) {
  TRDataMan* dm = GetDataMan();
  if (dynamic_cast<TMessageSearchFrame*>(event.SourceFrame)) {
    vcl::TWaitCursor wait;
    if (event.ObjKey) {
      SearchMode = true;
      FillList();
      TTreeNode* added = nullptr;
      int count = 0;
      for (int key : FetchMessageKeys(event.ObjKey)) {
        ++count;
        if (FindTreeNode(MessageClass, key, tvCurrentTree) || dm->IsObsolete(MessageClass, key)) continue;
        dm->GetFullObject(MessageClass, key, false, false);
        TTreeNode* groupNode =
            FindTreeNode(GroupClass, dm->GetObjRefKey(MessageClass, key, GroupFact), tvCurrentTree);
        if (groupNode) added = AddNodeSorted(groupNode, key, Name(MessageClass, key));
      }
      tvCurrentTree->AlphaSort();
      if (count == 1 && added) tvCurrentTree->SetSelected(added);
    } else {
      SearchMode = false;
      tvCurrentTree->FullCollapse();
      ShowExpandButtons();
      if (TMessageControllerClassMessage* c = MessageController()) c->CurrentGroup = 0;
      FillList();
      ShowExpandButtons();
    }
  }
  TMessageControllerClassMessage* c = MessageController();
  if (c && c->MessageToSelect > 0) {
    const int key = c->MessageToSelect;
    dm->GetFullObject(MessageClass, key, false, false);
    if (TTreeNode* groupNode = FindTreeNode(GroupClass, dm->GetObjRefKey(MessageClass, key, GroupFact), tvCurrentTree)) {
      EnsureGroupLoaded(groupNode);
      groupNode->Expand(false);
    }
    if (TTreeNode* node = FindTreeNode(MessageClass, key, tvCurrentTree)) {
      c->MessageToSelect = 0;
      tvCurrentTree->SetSelected(node);
      node->MakeVisible();
    }
  }
}

void TMessageTreeListFrame::UpdateOpButtons() {
  TTreeListFrame::UpdateOpButtons();
  TFrameController* c = FrController();
  const bool enabled = c && c->Locked && !IsObsoletePage();
  btnNewGroup->SetEnabled(enabled);
  btnNewMessage->SetEnabled(enabled);
}

// ---- New objects and copies

void TMessageTreeListFrame::NewThrough(int position) {
  SelectController(position);
  const int before = GetObjectKey();
  New();
  TRDataMan* dm = GetDataMan();
  const int key = GetObjectKey();
  const int classKey = GetClassKey();
  if (key == before || key <= 0 || !dm->IsCreated(classKey, key)) return;
  const QString category = ToolHost() ? ToolHost()->DefaultCategoryText() : QString();
  if (!category.isEmpty())
    dm->SetObjVal(classKey, key, classKey == GroupClass ? GroupCategoriesFact : CategoriesFact, 0,
                  WrapCategoryDelimiters(category));
}

void TMessageTreeListFrame::btnNewGroupClick() { NewThrough(GroupPosition); }

void TMessageTreeListFrame::btnNewMessageClick() { NewThrough(MessagePosition); }

void TMessageTreeListFrame::InitNewObj(int objKey, int classKey, QString& name) {
  TRDataMan* dm = GetDataMan();
  QString format;
  if (classKey == GroupClass)
    format = QStringLiteral("Group_%1");
  else if (classKey == MessageClass)
    format = QStringLiteral("Message_%1");
  else
    InternalError(QStringLiteral(
        "INTERNAL ERROR: TmessageTreeListFrame.GetNewObjectName FrController.ClassKey Not Message or Group!"));
  // "<format> (2)", "<format> (3)", ... when taken.
  name = TfrmMaint::UniqueNewName(classKey, objKey, format.arg(objKey).trimmed() + QStringLiteral("%1"),
                                  QStringLiteral(" (%1)"));
  int categoriesFact = 0;
  if (classKey == MessageClass) {
    dm->SetObjVal(classKey, objKey, NameFact, 0, name);
    dm->SetObjVal(classKey, objKey, SecondNameFact, 0, name);
    dm->SetObjStrVal(classKey, objKey, NewMarkFact, QString());
    TMessageControllerClassMessage* c = MessageController();
    const int group = c && c->CurrentGroup > 0 && IsAssignableMessageGroup(c->CurrentGroup) ? c->CurrentGroup
                                                                                             : DefaultGroup;
    dm->SetObjVal(classKey, objKey, GroupFact, group, QString());
    categoriesFact = CategoriesFact;
  } else if (classKey == GroupClass) {
    dm->SetObjVal(classKey, objKey, GroupNameFact, 0, name);
    dm->SetObjVal(classKey, objKey, GroupSecondNameFact, 0, name);
    categoriesFact = GroupCategoriesFact;
  } else {
    InternalError(QStringLiteral("INTERNAL ERROR: TmessageTreeListFrame.InitNewObj Class is NOT Message or Group!"));
  }
  if (!dm->IsNewObjKey(objKey)) dm->AddNewObjKey(objKey);
  if (!categoriesFact) return;
  const QString category = ToolHost() ? ToolHost()->DefaultCategoryText() : QString();
  const QString merged = MergeCategories(classKey, objKey, category, 0);
  if (!merged.isEmpty()) dm->SetObjVal(classKey, objKey, categoriesFact, 0, merged);
}

TTreeNode* TMessageTreeListFrame::AddToCurrentTree(const QString& text, int objKey) {
  TRDataMan* dm = GetDataMan();
  if (GetClassKey() == GroupClass) return tvCurrentTree->Items().AddObject(nullptr, text, objKey);
  if (GetClassKey() != MessageClass) {
    InternalError(QStringLiteral(
        "INTERNAL ERROR: TmessageTreeListFrame.AddToCurrentTree FrController.ClassKey Not Message or Group!"));
    return nullptr;
  }
  int group = dm->GetObjRefKey(MessageClass, objKey, GroupFact);
  if (group <= 0) group = DefaultGroup;
  TTreeNode* parent = FindTreeNode(GroupClass, group, tvCurrentTree);
  if (parent) {
    parent->SetHasChildren(true);
    EnsureGroupLoaded(parent);
    parent->Expand(false);
  }
  TTreeNode* node = FindTreeNode(MessageClass, objKey, tvCurrentTree);
  if (!node && parent) {
    AddNodeSorted(parent, objKey, text);
    node = FindTreeNode(MessageClass, objKey, tvCurrentTree);
  }
  if (!node)
    InternalError(
        QStringLiteral("INTERNAL ERROR: TmessageTreeListFrame.AddToCurrentTree Cannot find new object node in tree!"));
  return node;
}

void TMessageTreeListFrame::CopyObject() {
  if (!ValidateChanges()) {
    ShowValidationErrors();
    return;
  }
  const int current = GetObjectKey();
  const int classKey = GetClassKey();
  if (!StartUpdate(classKey, NewObjectKey)) {
    TObjectChangeEvent event(this, current, classKey);
    BroadcastEvent(event);
    return;
  }
  if (GetObjectKey() != current || !FCurrentNode) return;
  TRDataMan* dm = GetDataMan();
  const QString label = FCurrentNode->Text();
  const int copy = dm->CopyObject(classKey, current);
  if (copy <= 0) return;
  const QString name = TfrmMaint::UniqueCopyName(classKey, copy, label, std::numeric_limits<int>::max(), false);
  if (classKey == MessageClass) {
    dm->SetObjVal(classKey, copy, NameFact, 0, name);
    dm->SetObjVal(classKey, copy, SecondNameFact, 0, name);
    dm->SetNull(classKey, copy, MessageIdFact, true);
  } else if (classKey == GroupClass) {
    dm->SetObjVal(classKey, copy, GroupNameFact, 0, name);
    dm->SetObjVal(classKey, copy, GroupSecondNameFact, 0, name);
  } else {
    InternalError(QStringLiteral("INTERNAL ERROR: TmessageTreeListFrame.CopyObject Class is NOT Message or Group!"));
  }
  if (!dm->IsNewObjKey(copy)) dm->AddNewObjKey(copy);
  TTreeNode* node = AddToCurrentTree(name, copy);
  if (!node) return;
  RememberNode(copy, node);
  if (IsObsoletePage()) pgcListView->SetActivePage(tsCurrent);
  tvCurrentTree->SetSelected(node);
  node->EditText();
}

bool TMessageTreeListFrame::Undo() {
  const bool message = GetClassKey() == MessageClass;
  const int key = GetObjectKey();
  if (message) GetDataMan()->RemoveNewObjKey(key);
  const bool result = TTreeListFrame::Undo();
  // The base puts a node whose obsolete state came back at the top of its
  // tree, and leaves one whose group came back under the other group.
  if (message && !GetDataMan()->ObjNotFound(MessageClass, key)) PlaceUnderGroup(key);
  return result;
}

void TMessageTreeListFrame::PlaceUnderGroup(int key) {
  TRDataMan* dm = GetDataMan();
  const bool obsolete = dm->IsObsolete(MessageClass, key);
  const int group = dm->GetObjRefKey(MessageClass, key, GroupFact);
  TTreeNode* groupNode = obsolete ? ObsoleteGroupNode(group) : FindTreeNode(GroupClass, group, tvCurrentTree);
  if (!groupNode) return;
  if (!obsolete) EnsureGroupLoaded(groupNode);
  QList<TTreeNode*> nodes;  // a top-level node of a message's key that is no group's is a message's
  for (TTreeView* tree : {static_cast<TTreeView*>(tvCurrentTree), static_cast<TTreeView*>(tvObsoleteTree)})
    for (TTreeNode* n = tree->Items().GetFirstNode(); n; n = n->GetNext())
      if (NodeKey(n) == key && (n->Level() == 1 || dm->ObjNotFound(GroupClass, key))) nodes.append(n);
  TTreeNode* kept = nullptr;
  for (TTreeNode* n : nodes)
    if (n->Parent() == groupNode) kept = n;
  const FlagScope filling(FFillingTrees);
  for (TTreeNode* n : nodes) {
    if (n == kept) continue;
    TTreeNode* parent = n->Parent();
    if (!kept)
      kept = MoveNode(n, groupNode);
    else
      DeleteNode(n);
    if (parent && parent->TreeView() == tvObsoleteTree && parent->Count() == 0 &&
        !dm->IsObsolete(GroupClass, NodeKey(parent)))
      DeleteNode(parent);
  }
  if (!kept) return;
  RememberNode(key, kept);
  SortTrees();
  SelectQuietly(kept);
}

// ---- Obsolete and current

void TMessageTreeListFrame::SwitchObsolete() {
  if (SearchMode && GetClassKey() == GroupClass) {
    qvMessageDlg(MsgSearchMode, mtError, {mbOK}, nullptr, false);
    return;
  }
  setFocus(Qt::OtherFocusReason);
  if (!ValidateChanges()) {
    ShowValidationErrors();
    return;
  }
  const int classKey = GetClassKey();
  const int key = GetObjectKey();
  TRDataMan* dm = GetDataMan();
  if (ObjNotFound(classKey, key)) return;
  if (BeginUpdates(classKey, key) != 1 || GetObjectKey() != key || ObjNotFound(classKey, key)) return;
  if (dm->IsCreated(classKey, key)) {
    Undo();
    return;
  }
  const bool obsolete = dm->IsObsolete(classKey, key);
  if (ControlRecyclingSub(FCurrentNode, classKey, obsolete, key)) dm->SetObsolete(classKey, key, !obsolete);
}

bool TMessageTreeListFrame::ControlRecyclingSub(TTreeNode* node, int classKey, bool wasObsolete, int key) {
  if (!node) return false;
  TRDataMan* dm = GetDataMan();
  if (classKey == MessageClass) {
    const int group = dm->GetObjRefKey(MessageClass, key, GroupFact);
    if (!wasObsolete) {
      MoveNode(node, ObsoleteGroupNode(group));
      return true;
    }
    TTreeNode* groupNode = FindTreeNode(GroupClass, group, tvCurrentTree);
    if (!groupNode) {
      qvMessageDlg(MsgRestoreIntoObsolete, mtError, {mbOK}, nullptr, false, {LabelParam}, {node->Text()});
      return false;
    }
    EnsureGroupLoaded(groupNode);
    TTreeNode* oldParent = node->Parent();
    MoveNode(node, groupNode);
    if (oldParent && oldParent->TreeView() == tvObsoleteTree && oldParent->Count() == 0) DeleteNode(oldParent);
    return true;
  }
  if (classKey == GroupClass) {
    if (wasObsolete) {
      if (node->Count() > 0) {
        tvCurrentTree->Items().AddObject(nullptr, node->Text(), key)->SetHasChildren(true);
      } else {
        MoveNode(node, static_cast<TTreeView*>(tvCurrentTree))->SetHasChildren(true);
      }
      return true;
    }
    EnsureGroupLoaded(node);
    if (node->Count() > 0) {
      qvMessageDlg(MsgGroupNotEmpty, mtError, {mbOK}, nullptr, false, {LabelParam}, {node->Text()});
      return false;
    }
    if (FindTreeNode(GroupClass, key, tvObsoleteTree)) {
      if (node == FCurrentNode) {
        FCurrentNode = GetNeighbourNode(node);
        if (FCurrentNode) FCurrentNode->TreeView()->SetSelected(FCurrentNode);
      }
      DeleteNode(node);
    } else {
      MoveNode(node, static_cast<TTreeView*>(tvObsoleteTree));
    }
    return true;
  }
  InternalError(
      QStringLiteral("INTERNAL ERROR: TmessageTreeListFrame.ControlRecyclingSub FrController.ClassKey Not Message or Group!"));
  return false;
}

// ---- Keeping the trees in line

void TMessageTreeListFrame::RefreshTrees() {
  TRDataMan* dm = GetDataMan();
  TTreeView* tree = IsObsoletePage() ? static_cast<TTreeView*>(tvObsoleteTree) : tvCurrentTree;
  const auto stateTree = [this](bool obsolete) -> TTreeView* {
    return obsolete ? static_cast<TTreeView*>(tvObsoleteTree) : tvCurrentTree;
  };
  int key = 0;
  dm->ObjIterInit(GroupClass, key);
  while (dm->ObjIterNext(GroupClass, key)) {
    TTreeNode* node = FindTreeNode(GroupClass, key, tree);
    if (key <= 0 || !dm->IsFull(GroupClass, key) || !node) continue;
    const bool obsolete = dm->IsObsolete(GroupClass, key);
    const bool wrong = tree == tvCurrentTree ? obsolete : !obsolete && !FindTreeNode(GroupClass, key, tvCurrentTree);
    // A moved node is gone: the label is set on the node at its new place.
    if (wrong && ControlRecyclingSub(node, GroupClass, !obsolete, key)) node = FindTreeNode(GroupClass, key, stateTree(obsolete));
    const QString name = Name(GroupClass, key);
    if (node && node->Text() != name) node->SetText(name);
  }
  key = 0;
  dm->ObjIterInit(MessageClass, key);
  while (dm->ObjIterNext(MessageClass, key)) {
    TTreeNode* node = FindTreeNode(MessageClass, key, tree);
    if (key <= 0 || !dm->IsFull(MessageClass, key) || !node) continue;
    const bool obsolete = dm->IsObsolete(MessageClass, key);
    if ((tree == tvObsoleteTree) != obsolete) {
      if (!ControlRecyclingSub(node, MessageClass, !obsolete, key)) continue;
      node = FindTreeNode(MessageClass, key, stateTree(obsolete));
      if (!node) continue;
    }
    const int group = dm->GetObjRefKey(MessageClass, key, GroupFact);
    if (!obsolete && NodeKey(node->Parent()) != group) {
      // The group changed: the message joins its new group's node, still selected when it was.
      if (TTreeNode* groupNode = FindTreeNode(GroupClass, group, tvCurrentTree)) {
        const bool selected = node == FCurrentNode;
        EnsureGroupLoaded(groupNode);
        node = FindTreeNode(MessageClass, key, tvCurrentTree);
        if (node && node->Parent() != groupNode) {
          if (selected) FCurrentNode = nullptr;
          const FlagScope filling(FFillingTrees);
          node = MoveNode(node, groupNode);
        }
        if (selected && node) SelectQuietly(node);
      }
    }
    const QString name = Name(MessageClass, key);
    if (node && node->Text() != name) node->SetText(name);
  }
  SortTrees();
}

void TMessageTreeListFrame::BroadcastSelection() {
  TObjectChangeEvent event(this, GetObjectKey(), GetClassKey());
  BroadcastEvent(event);
}

void TMessageTreeListFrame::RefreshDisplay() {
  GetDataMan()->GetNames(GroupClass);
  RefreshTrees();
  LoadCurrentObject();
  BroadcastSelection();
}

// ---- Commit and cancel

void TMessageTreeListFrame::BeforeCancel() {
  TRDataMan* dm = GetDataMan();
  for (TTreeNode* group = tvObsoleteTree->Items().GetFirstNode(); group; group = group->GetNextSibling())
    for (int i = 0; i < group->Count(); ++i) dm->DeleteObject(MessageClass, NodeKey(group->Item(i)));
}

bool TMessageTreeListFrame::CanCommit() {
  const bool result = ValidateChanges();
  if (!result) return false;
  RefreshTrees();
  TRDataMan* dm = GetDataMan();
  Saving.clear();
  for (int classKey : {GroupClass, MessageClass}) {
    int key = 0;
    dm->ObjIterInit(classKey, key);
    while (dm->ObjIterNext(classKey, key))
      if (dm->IsCreated(classKey, key) || dm->IsModified(classKey, key)) Saving.append({classKey, key});
  }
  return true;
}

void TMessageTreeListFrame::CancelComplete() {
  Saving.clear();
  GetDataMan()->ClearNewObjKeys();
  TTreeListFrame::CancelComplete();
  SearchMode = false;
  if (TMessageControllerClassMessage* c = MessageController()) c->CurrentGroup = 0;
  ShowExpandButtons();
}

void TMessageTreeListFrame::CommitComplete() {
  TRDataMan* dm = GetDataMan();
  dm->ClearNewObjKeys();
  const int key = GetObjectKey();
  if (GetClassKey() == MessageClass && !dm->ObjNotFound(MessageClass, key))
    dm->GetFullObject(MessageClass, key, true, false);
  // The saved objects as the server now has them: the next edit of one must
  // not take this session's own Save for another user's change.
  for (const auto& [classKey, saved] : std::as_const(Saving))
    if (!dm->ObjNotFound(classKey, saved) && !(classKey == MessageClass && saved == key))
      dm->GetFullObject(classKey, saved, true, false);
  Saving.clear();
  TTreeListFrame::CommitComplete();
}

void TMessageTreeListFrame::FocusOnError(int classKey, int tabClass, int& objKey, const std::vector<quint8>& options) {
  if (classKey == MessageClass) {
    SelectController(MessagePosition);
  } else if (classKey == GroupClass) {
    SelectController(GroupPosition);
  } else {
    InternalError(QStringLiteral("INTERNAL ERROR: TmessageTreeListFrame.FocusOnError Class is NOT Message or Group!"));
    return;
  }
  TTreeListFrame::FocusOnError(classKey, tabClass, objKey, options);
}
