#include "src/tools/escalation/EscalationTool.h"

#include <QApplication>
#include <QGridLayout>
#include <QScopedValueRollback>

#include "src/comp/DunmoreStringGrid.h"
#include "src/comp/QvStdCtrls.h"
#include "src/data/RAdminObject.h"
#include "src/data/RDataMan.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/shared/global/QvgMsgFunctions.h"
#include "src/toolkit/FlatDetailFields.h"

using namespace esc;

namespace {
constexpr int MaxNameLength = 40;
}  // namespace

TfrmEscalation::TfrmEscalation(QObject* owner)
    : TfrmFlatObjectsMaint(owner, {EscalationClass, NameFact, DisplayNameFact}) {
  Traced trace(this, "FormCreate");
  TRDataMan* dm = GetDataMan();
  // The lists read their objects through the definitions, facts and system facts of the classes.
  for (int cls : {EscalationClass, PriorityClass, NotifyClass, WorkGroupClass}) dm->LoadClass(cls);
  setObjectName(QStringLiteral("frmEscalation"));
  SetCaption(QStringLiteral("Escalation Tool"));
  HelpContext = 10019;
  TabSheet1->SetCaption(QStringLiteral("Escalation Policy"));
  TabSheet2->SetCaption(QStringLiteral("Detail"));
  FModel.OnError = [](const QString& text) { treetool::ShowPlain(text); };

  QWidget* p = DetailPanel;
  const TFlatDetailFields fields(p, {.Name = "edtEscName",
                                     .NameLength = MaxNameLength,
                                     .DisplayNameLength = MaxNameLength,
                                     .Description = "edtEscDesc",
                                     .DescriptionLength = 255,
                                     .LastModified = "edtEscLastMod",
                                     .LastModifiedLabel = "lblEscLastMod"});
  fields.Take(edtEscName, edtDisplayName, edtEscDesc, edtObjKey, edtEscLastMod, edtLastModUser, lblEscLastMod);
  FDateLabel = lblEscLastMod;
  btnEscNotZoom = Named(new TSpeedButton(p), "btnEscNotZoom");
  btnEscNotZoom->SetCaption(QStringLiteral("Notification Zoom"));
  // A speed button takes no focus: the grid's cell stays the one the zoom works on.
  btnEscNotZoom->setFocusPolicy(Qt::NoFocus);
  // A click on it would hand the focus to the first ancestor that takes it, the
  // detail area's scroll view, and the cell would be lost: that view takes none.
  scbDetailView->setFocusPolicy(Qt::NoFocus);
  btnEscNotZoom->OnClick = [this](QObject*) { btnEscNotZoomClick(); };
  btnAddEsc = Named(new TButton(p), "btnAddEsc");
  btnAddEsc->SetCaption(QStringLiteral("Add Escalation"));
  btnRemoveesc = Named(new TButton(p), "btnRemoveesc");
  btnRemoveesc->SetCaption(QStringLiteral("Remove Escalation"));
  btnAddEsc->OnClick = [this](QObject*) {
    Traced t(this, "btnAddEscClick");
    AddMember();
  };
  btnRemoveesc->OnClick = [this](QObject*) {
    Traced t(this, "btnRemoveEscClick");
    RemoveRowRecord();
  };
  for (TButton* b : {btnAddEsc, btnRemoveesc}) b->setVisible(false);

  BuildGrid();

  auto* grid = new QGridLayout(p);
  int row = 0;
  auto put = [&](const QString& label, QWidget* w) { fields.Put(grid, row, label, w); };
  put(QStringLiteral("Name"), edtEscName);
  put(QStringLiteral("Display Name"), edtDisplayName);
  put(QStringLiteral("Key"), edtObjKey);
  grid->addWidget(lblEscLastMod, row, 0);
  grid->addWidget(edtEscLastMod, row++, 1);
  put(QStringLiteral("Last Modified User"), edtLastModUser);
  put(QStringLiteral("Description"), edtEscDesc);
  auto* members = new QHBoxLayout;
  members->addWidget(NewLabel(p, QStringLiteral("Escalation Policy Members")));
  members->addStretch(1);
  members->addWidget(btnEscNotZoom);
  grid->addLayout(members, row++, 0, 1, 2);
  grid->addWidget(grdEscalations, row, 0, 1, 2);
  grid->setRowStretch(row++, 1);
  grid->setColumnStretch(1, 1);
  grid->setColumnMinimumWidth(0, 125);
  edtObjKey->setMaximumWidth(90);
  if (auto* split = qobject_cast<QBoxLayout*>(TabSheet1->layout())) {
    split->setStretch(0, 1);
    split->setStretch(1, 3);
  }

  tvCurrent->SetTag(tgName);
  UseNameEdit(edtEscName, tgName);
  edtEscName->SetTag(tgName);
  edtDisplayName->SetTag(tgDisplayName);
  edtEscDesc->SetTag(tgDescription);
  for (TEdit* e : {edtEscName, edtDisplayName, edtEscDesc}) {
    e->OnChange = [this](QObject* s) { EditBegins(s, false); };
    e->OnExit = [this](QObject* s) { AllControlOnExit(s); };
    e->OnEnter = [this](QObject*) { UpdateOpButtons(); };
  }

  FPendingTag = 0;
  // Names read before the system facts were known carry no name for the uniqueness check.
  dm->ReloadNames(EscalationClass);
  resize(885, 540);
}

void TfrmEscalation::InitialiseTool() { edtDisplayName->setFont(GlobalFont()); }

void TfrmEscalation::showEvent(QShowEvent* event) {
  TfrmFlatObjectsMaint::showEvent(event);
  if (!FFirstShow) return;
  FFirstShow = false;
  if (width() < 885) resize(885, height());
}

// ---- Policies

TRPolicyGroup* TfrmEscalation::CurrentPolicy() {
  const int head = GetObjectKey();
  return head > 0 ? FModel.FindPolicy(head) : nullptr;
}

void TfrmEscalation::LoadPolicies() {
  TRDataMan* dm = GetDataMan();
  FModel.LoadPolicies();
  for (int cls : {WorkGroupClass, PriorityClass, NotifyClass}) dm->ReloadNames(cls);
  dm->GetNames(SecurityGroupClass);
  FillLookups();
}

void TfrmEscalation::FollowHead(TRPolicyGroup* policy) {
  if (!policy || !FCurrentNode) return;
  const int head = policy->HeadKey();
  const int shown = static_cast<int>(FCurrentNode->Data());
  if (head <= 0 || head == shown) return;
  RememberNode(shown, nullptr);
  FCurrentNode->SetData(head);
  RememberNode(head, FCurrentNode);
  const QScopedValueRollback displaying(FDisplaying, true);
  edtObjKey->SetText(QString::number(head));
}

void TfrmEscalation::NormaliseChain() {
  TRPolicyGroup* policy = CurrentPolicy();
  if (!policy) return;
  FModel.NormaliseChain(policy);
  FollowHead(policy);
}

bool TfrmEscalation::CheckPolicy() {
  TRPolicyGroup* policy = CurrentPolicy();
  if (!policy) return true;
  NormaliseChain();
  ReorderRows();
  const TREscalationModel::TCheck check = TREscalationModel::CheckPolicy(policy);
  switch (check.Problem) {
    case TREscalationModel::pbNone: return true;
    case TREscalationModel::pbNoAction:
      qvMessageDlg(41705, mtError, {mbOK}, nullptr, false);
      if (grdEscalations->CanFocus()) grdEscalations->SetFocus();
      grdEscalations->FocusCell(colPriority, check.Member + 1);
      return false;
    default: treetool::ShowPlain(TREscalationModel::ProblemText(check.Problem)); return false;
  }
}

// ---- Trees

void TfrmEscalation::FillListView() {
  Traced trace(this, "FillListView");
  const int head = GetObjectKey();
  // The selected node's text: also after a cancel, which forgot the current node.
  TTreeNode* selected = GetActiveTree()->Selected();
  const QString remembered = FCurrentNode ? FCurrentNode->Text() : selected ? selected->Text() : QString();
  TfrmFlatObjectsMaint::FillListView();
  // The policy shown before stays the current one: by its head, else by its name.
  const QScopedValueRollback filling(FFilling, true);
  TTreeView* active = GetActiveTree();
  TTreeNode* chosen = nullptr;
  const TRPolicyGroup* shown = head > 0 ? FModel.FindPolicy(head) : nullptr;
  for (TTreeNode* n = active->Items().GetFirstNode(); n && !chosen && shown; n = n->GetNextSibling())
    if (shown->HeadKey() == static_cast<int>(n->Data())) chosen = n;
  for (TTreeNode* n = active->Items().GetFirstNode(); n && !chosen && !remembered.isEmpty(); n = n->GetNextSibling())
    if (n->Text() == remembered) chosen = n;
  if (chosen) {
    active->SetSelected(chosen);
    FCurrentNode = chosen;
  }
}

bool TfrmEscalation::TreeName(int key, QString& name) {
  const TRPolicyGroup* policy = FModel.FindPolicy(key);
  if (!policy || policy->HeadKey() != key) return false;
  name = policy->StoredPolicyName().trimmed();
  return true;
}

void TfrmEscalation::tvCurrentChange(TTreeNode* node) {
  if (!FFilling) FLastRow = 0;
  TfrmFlatObjectsMaint::tvCurrentChange(node);
}

void TfrmEscalation::SetDisplay(int classKey, int objKey) {
  pgcListView->SetActivePage(tsCurrent);
  LoadPolicies();
  TfrmFlatObjectsMaint::SetDisplay(classKey, objKey);
}

// ---- Details

QString TfrmEscalation::NameOf(int classKey, int key) {
  if (key <= 0 || key == IntNull) return {};
  TRDataMan* dm = GetDataMan();
  if (dm->ObjNotFound(classKey, key)) return {};
  QString name;
  dm->GetObjectName(classKey, key, name);
  return name.trimmed();
}

void TfrmEscalation::ShowDetails() {
  Traced trace(this, "ShowDetails");
  TRDataMan* dm = GetDataMan();
  {
    const QScopedValueRollback displaying(FDisplaying, true);
    TRPolicyGroup* policy = CurrentPolicy();
    if (!policy) {
      for (TEdit* e : {edtEscName, edtDisplayName, edtEscDesc, edtEscLastMod, edtLastModUser, edtObjKey})
        e->SetText(QString());
      edtEscPeriod->SetText(QString());
      for (TQvComboBox* c : {cmbEscTiming, cmbEscReAssign, cmbEscPriority}) c->SetItemIndex(-1);
      ShowPolicyGrid();
    } else {
      const int head = policy->HeadKey();
      edtEscDesc->SetText(policy->Description());
      edtEscName->SetText(policy->PolicyName());
      QString display;
      dm->GetObjStrVal(EscalationClass, head, DisplayNameFact, display);
      edtDisplayName->SetText(display);
      const bool obsolete = policy->IsObsolete();
      ShowDateCaption(obsolete);
      const int dateFact = obsolete ? ObsoleteDateFact : LastModifiedFact;
      const double date = dm->GetObjDblVal(EscalationClass, head, dateFact);
      QString dateText;
      if (date > 1 && date < 10000000) dm->GetObjStrVal(EscalationClass, head, dateFact, dateText);
      edtEscLastMod->SetText(dateText);
      const int user = dm->GetObjRefKey(EscalationClass, head, LastModUserFact);
      if (user > 0 && user != IntNull) dm->GetNames(UserClass);
      edtLastModUser->SetText(UserLogin(user));
      edtObjKey->SetText(QString::number(head));
      ShowPolicyGrid();
    }
  }
  SetControlStates();
}

void TfrmEscalation::SetControlStates() {
  TRPolicyGroup* policy = CurrentPolicy();
  const bool exists = policy != nullptr;
  const bool readOnly = FReadOnly || !FEditMode || (exists && policy->IsObsolete());
  const bool system = exists && IsSystemRow();
  for (TEdit* e : {edtEscName, edtDisplayName, edtEscDesc, edtObjKey, edtEscLastMod, edtLastModUser}) {
    e->SetEnabled(exists);
    e->SetReadOnly(readOnly || e == edtObjKey || e == edtEscLastMod || e == edtLastModUser ||
                   (e == edtEscName && system));
  }
  for (TQvComboBox* c : {cmbEscTiming, cmbEscPriority, cmbEscReAssign, cmbEscNotTo, cmbEscNotBy, cmbEscNotMan}) {
    c->SetEnabled(exists);
    c->SetReadOnly(readOnly);
  }
  edtEscPeriod->SetEnabled(exists);
  edtEscPeriod->SetReadOnly(readOnly);
  grdEscalations->SetEnabled(true);
  grdEscalations->SetReadOnly(readOnly || !exists);
  TResGridOptions options = grdEscalations->ResGridOptions();
  if (readOnly || !exists) {
    options = options - TResGridOptions{goAllowNewRows};
    grdEscalations->HideColumnControl();
  } else {
    options = options + TResGridOptions{goAllowNewRows};
  }
  grdEscalations->SetResGridOptions(options);
  btnAddEsc->SetEnabled(exists && !readOnly);
  btnRemoveesc->SetEnabled(exists && !readOnly && policy->Count() > 1);
}

// ---- Writes

void TfrmEscalation::EditBegins(QObject* control, bool modify) {
  const QScopedValueRollback edit(FEditBegins, true);
  if (modify)
    AllControlModifyOnChange(control);
  else
    AllControlOnChange(control);
}

bool TfrmEscalation::DataChangeControl(QObject* control) {
  Traced trace(this, "DataChangeControl");
  TRPolicyGroup* policy = CurrentPolicy();
  if (!policy) return true;
  // What the user types is their edit, however many members it is written to
  // (the name or the description, every member's): Undo of an earlier command
  // keeps it. A timing or period that orders the chain anew is more than the
  // typed value: the tool relinks the members, and Undo of the command that
  // made a member must take the links back with it, so that stays a command.
  const QList<int> order = PolicyKeys(policy->HeadKey());
  TRCommandStep write;
  if (!write.Add(EscalationClass, order).LockAll()) return false;
  const bool done = WriteControl(control);
  const TRPolicyGroup* now = CurrentPolicy();
  if (now && PolicyKeys(now->HeadKey()) == order) write.EndEdit();
  return done;
}

bool TfrmEscalation::WriteControl(QObject* control) {
  TRPolicyGroup* policy = CurrentPolicy();
  if (!policy) return true;
  const int tag = vcl::TagOf(control);
  switch (tag) {
    case tgName: {
      if (control != edtEscName) return true;  // the tree's label edit writes itself
      const QString name = edtEscName->Text().trimmed();
      if (!SetObjectText(tag, name, 0)) return false;
      if (FCurrentNode) FCurrentNode->SetText(name);
      const QScopedValueRollback displaying(FDisplaying, true);
      edtEscName->SetText(name);
      return true;
    }
    case tgDisplayName: return SetObjectText(tag, edtDisplayName->Text().trimmed(), 0);
    case tgDescription: return SetObjectText(tag, edtEscDesc->Text(), 0);
    case tgTiming:
    case tgPeriod:
    case tgPriority:
    case tgReassign:
    case tgNotifyTo:
    case tgNotifyBy:
    case tgNotifyManager: return WriteRowValue(tag, control);
    default: return true;
  }
}

bool TfrmEscalation::SetObjectText(int tag, const QString& text, int) {
  TRDataMan* dm = GetDataMan();
  FValidationError = 0;
  TRPolicyGroup* policy = CurrentPolicy();
  if (!policy) return true;
  switch (tag) {
    case tgName: {
      bool followed = false;
      if (!policy->SetPolicyName(text, followed)) {
        const int code = dm->GetErrorCode();
        FValidationError = code == 21 ? 1 : code == 22 ? 2 : ErrData;
        return false;
      }
      if (followed) {
        const QScopedValueRollback displaying(FDisplaying, true);
        edtDisplayName->SetText(text);
      }
      return true;
    }
    case tgDisplayName:
      if (!dm->SetObjVal(EscalationClass, policy->HeadKey(), DisplayNameFact, 0, text)) {
        FValidationError = dm->GetErrorCode() == 22 ? 2 : ErrData;
        return false;
      }
      return true;
    case tgDescription: policy->SetDescription(text); return true;
    default: return true;
  }
}

void TfrmEscalation::ShowToolError(int kind) {
  if (kind == ErrData) treetool::ShowPlain(QStringLiteral("Data Error"));
}

bool TfrmEscalation::IsCurrentModified() {
  TRPolicyGroup* policy = CurrentPolicy();
  if (!policy) return false;
  TRDataMan* dm = GetDataMan();
  for (const TRPolicy* m : policy->Members)
    if (dm->IsModified(EscalationClass, m->Key) || dm->IsCreated(EscalationClass, m->Key)) return true;
  return false;
}

bool TfrmEscalation::ValidateChanges() {
  Traced trace(this, "ValidateChanges");
  if (!FEditMode || !CurrentPolicy()) return true;
  if (!WritePendingEdit()) return false;
  FPendingTag = 0;
  // Any member changed, not the head alone: a member's own change must pass the check too.
  if (!IsCurrentModified()) return true;
  return CheckPolicy();
}

int TfrmEscalation::BeginUpdates(int classKey, int objKey) {
  Traced trace(this, "BeginUpdates");
  if (classKey != EscalationClass || objKey <= 0 || !FEditMode) return TfrmMaint::BeginUpdates(classKey, objKey);
  // A policy is edited whole: one step takes every member's lock before any
  // is changed, and Undo of the policy takes back every member it holds.
  bool reloaded = false;
  TRCommandStep step = ReloadingCommandStep(reloaded);
  // An edit's locks are no command: its write is judged when it is made.
  if (FEditBegins) step.LocksOnly();
  if (!step.Add(EscalationClass, PolicyKeys(objKey)).LockAll()) return 0;
  if (!reloaded) return 1;
  // A member reloaded may name records another session saved meanwhile:
  // the policies are read again, so the chain holds them and Save keeps them.
  LoadPolicies();
  FillListView();
  ShowDetails();
  return 2;
}

QList<int> TfrmEscalation::PolicyKeys(int key) const {
  const TRPolicyGroup* policy = FModel.FindPolicy(key);
  if (!policy) return {key};
  QList<int> keys;
  for (const TRPolicy* m : policy->Members) keys << m->Key;
  return keys;
}

void TfrmEscalation::RecordMade(int key, const QList<int>& policyKeys) {
  TRCommandStep step;
  step.Add(EscalationClass, policyKeys);
  // The policy's records are held already: this takes no lock, it joins the new record to their step.
  if (step.LockAll()) step.Made(EscalationClass, key);
}

void TfrmEscalation::UpdateOpButtons() {
  for (TTreeView* tree : {static_cast<TTreeView*>(tvCurrent), static_cast<TTreeView*>(tvObsolete)})
    tree->viewport()->update();
  quint16 mask = 776;
  if (FEditMode) {
    TRPolicyGroup* policy = CurrentPolicy();
    mask = !policy || policy->IsObsolete() ? 810 : 958;
    if (policy && (IsCurrentModified() || GetDataMan()->IsLocked(EscalationClass, policy->HeadKey()))) mask |= obUndo;
  }
  FOpButtons = mask;
  toolhost::EnableOpButtons(mask);
  EnablePopup(mask);
}

// ---- Commands

bool TfrmEscalation::IsSystemRow() {
  const int row = RowKey(grdEscalations->Row());
  return GetDataMan()->IsSystemObject(EscalationClass, row > 0 ? row : GetObjectKey(), true);
}

bool TfrmEscalation::NameFixed() { return !FEditMode || IsSystemRow(); }

bool TfrmEscalation::IsNew(int key) {
  const TRPolicyGroup* policy = FModel.FindPolicy(key);
  if (!policy) return TfrmFlatObjectsMaint::IsNew(key);
  for (const TRPolicy* m : policy->Members)
    if (!GetDataMan()->IsCreated(EscalationClass, m->Key)) return false;
  return true;
}

void TfrmEscalation::AddMember() {
  if (CurrentPolicy() && StartUpdate(EscalationClass, GetObjectKey()) && StartUpdate(EscalationClass, NewObjectKey))
    AddRow();
  else
    ShowDetails();
}

void TfrmEscalation::New() {
  // With the grid focused New adds a member to the policy shown.
  if (!IsGridControlActive() || !CurrentPolicy()) {
    TfrmFlatObjectsMaint::New();
    return;
  }
  Traced trace(this, "New");
  activateWindow();
  if (!ValidateChanges()) {
    ShowValidationError();
    return;
  }
  AddMember();
}

void TfrmEscalation::WriteNewObject(int key, const QString& name) {
  TRDataMan* dm = GetDataMan();
  dm->SetObjVal(EscalationClass, key, NewHeadFact, 2, QString());
  // Flagged as the head at once: a reload before the policy's first check still finds the policy.
  dm->SetObjVal(EscalationClass, key, HeadFact, 1, QString());
  bool followed = false;
  FModel.CreatePolicy(key)->SetPolicyName(name, followed);
  RecordMade(key, {});
}

QString TfrmEscalation::CopyObjectName(int source, int copy, const QString&) {
  const TRPolicyGroup* policy = FModel.FindPolicy(source);
  return UniqueCopyName(EscalationClass, copy, policy ? policy->StoredPolicyName() : QString(), MaxNameLength, false);
}

int TfrmEscalation::CopyRecords(int source) {
  TRDataMan* dm = GetDataMan();
  const TRPolicyGroup* policy = FModel.FindPolicy(source);
  if (!policy) return 0;
  const QList<TRPolicy*> members = policy->Members;
  const int headCopy = dm->CopyObject(EscalationClass, members.first()->Key);
  if (headCopy <= 0) return headCopy;
  // The copy's records are one step: Undo of the copy removes them all.
  TRCommandStep step;
  step.Made(EscalationClass, headCopy);
  TRPolicyGroup* copy = FModel.CreatePolicy(headCopy);
  for (int i = 1; i < members.size(); ++i) {
    const int member = dm->CopyObject(EscalationClass, members[i]->Key);
    // Linked to the copy's chain at once: the originals' links would lead a reload into the source.
    if (member <= 0) continue;
    step.Made(EscalationClass, member);
    FModel.AppendMember(copy, member);
  }
  // A copy cut short ends where it stands, not in the source's chain.
  if (const int last = copy->Members.last()->Key; !dm->IsNull(EscalationClass, last, NextFact))
    dm->SetNull(EscalationClass, last, NextFact, true);
  return headCopy;
}

void TfrmEscalation::WriteCopyName(int copy, const QString& name) {
  bool followed = false;
  if (TRPolicyGroup* policy = FModel.FindPolicy(copy)) policy->SetPolicyName(name, followed);
}

void TfrmEscalation::ToggleObsolete() {
  // With the grid focused Make Obsolete takes the row's member out of the policy.
  TRPolicyGroup* policy = CurrentPolicy();
  if (policy && FEditMode && IsGridControlActive() && !policy->IsObsolete()) {
    Traced trace(this, "ToggleObsolete");
    activateWindow();
    RemoveRowRecord();
    return;
  }
  TfrmFlatObjectsMaint::ToggleObsolete();
}

void TfrmEscalation::Rename() {
  if (IsGridControlActive()) {
    Traced trace(this, "Rename");
    EditCell();
    return;
  }
  // A detail field keeps F2 to itself: the policy is renamed from the tree,
  // or by the command from the main window's menu or tool bar.
  if (QWidget* focus = QApplication::focusWidget(); focus && DetailPanel->isAncestorOf(focus)) return;
  TfrmFlatObjectsMaint::Rename();
}

bool TfrmEscalation::MayFlipObsolete(int key, bool toObsolete) {
  const TRPolicyGroup* policy = FModel.FindPolicy(key);
  if (!policy || IsSystemRow()) return false;
  if (toObsolete && TREscalationModel::IsPolicyInUse(policy)) {
    treetool::ShowPlain(QStringLiteral("This Escalation is being used by an Action Type."));
    return false;
  }
  // Restored, every member takes its name back: refused, with nothing
  // changed, while a current record holds one of them.
  TRDataMan* dm = GetDataMan();
  for (const TRPolicy* m : toObsolete ? QList<TRPolicy*>() : policy->Members) {
    QString name;
    dm->GetObjStrVal(EscalationClass, m->Key, NameFact, name);
    if (!name.isEmpty() && !dm->IsNameUnique(EscalationClass, m->Key, name)) {
      FValidationError = 1;
      ShowValidationError();
      return false;
    }
  }
  return true;
}

void TfrmEscalation::WriteObsolete(int key, bool obsolete) {
  if (TRPolicyGroup* policy = FModel.FindPolicy(key)) policy->SetObsolete(obsolete);
}

TRObjRef TfrmEscalation::UndoTarget() {
  const TRPolicyGroup* policy = CurrentPolicy();
  return policy ? TRObjRef{EscalationClass, policy->HeadKey()} : TRObjRef{0, 0};
}

bool TfrmEscalation::Undo() {
  Traced trace(this, "Undo");
  activateWindow();
  TRPolicyGroup* policy = CurrentPolicy();
  if (!policy) {
    UpdateOpButtons();
    return true;
  }
  FPendingTag = 0;
  const bool wasObsolete = policy->IsObsolete();
  TTreeNode* node = FCurrentNode;
  TRDataMan* dm = GetDataMan();
  // The stored members find the policy again once the chain is read back.
  QList<int> stored;
  QList<TRObjRef> members;
  for (const TRPolicy* m : policy->Members)
    if (!dm->IsCreated(EscalationClass, m->Key)) {
      stored << m->Key;
      members.push_back({EscalationClass, m->Key});
    }
  // A change made in a step that locked the policy is taken back with the
  // step: its members, the records it took out of the chain and those it made,
  // touching no other policy. With no step left, what the policy still holds
  // unsaved (a rename, its own edits) is dropped: its members as stored.
  TakeBackCommandOrChanges({EscalationClass, policy->HeadKey()}, members);
  const bool gone = stored.isEmpty();
  if (gone && node) {
    const QScopedValueRollback filling(FFilling, true);
    node->TreeView()->SetSelected(nullptr);
    ForgetFlatNode(node);
    FCurrentNode = nullptr;
  }
  FModel.BuildPolicies();
  if (!gone) {
    TRPolicyGroup* again = nullptr;
    for (int key : stored)
      if ((again = FModel.FindPolicy(key)) != nullptr) break;
    // The node stands for the stored head again, whichever member headed the edited chain.
    FollowHead(again);
    if (again && again->IsObsolete() != wasObsolete && FCurrentNode)
      MoveFlatNode(EscalationClass, FCurrentNode, again->IsObsolete());
  }
  RefreshTreeNodes();
  ShowDetails();
  UpdateOpButtons();
  return true;
}

void TfrmEscalation::CommitComplete() {
  Traced trace(this, "CommitComplete");
  TfrmMaint::CommitComplete();
  // Save and Cancel give members other keys and policies other heads: the
  // policies are read again and the trees filled anew, the policy shown kept.
  LoadPolicies();
  FillListView();
  grdEscalations->HideColumnControl();
  ShowDetails();
  UpdateOpButtons();
}

void TfrmEscalation::ClassLocked(int classKey) {
  // The lock may have read records again: the policies are built from them.
  if (classKey == EscalationClass) LoadPolicies();
  TfrmFlatObjectsMaint::ClassLocked(classKey);
  if (classKey == EscalationClass) ShowDetails();
}

void TfrmEscalation::FocusOnError(int classKey, int, int& objKey, const std::vector<quint8>&) {
  Traced trace(this, "FocusOnError");
  if (classKey != EscalationClass) return;
  for (TTreeNode* n = tvCurrent->Items().GetFirstNode(); n; n = n->GetNextSibling()) {
    const TRPolicyGroup* policy = FModel.FindPolicy(static_cast<int>(n->Data()));
    if (policy && policy->Contains(objKey)) {
      pgcListView->SetActivePage(tsCurrent);
      SelectNode(n, true);
      SetControlStates();
      return;
    }
  }
}

void RegisterEscalationTool() {
  RegisterToolWindow(TfrmEscalation::EscalationClass,
                     [](QObject* owner, int classKey, int tabClass, int& objKey, int mode) -> TfrmBaseMaint* {
                       // Opened as a tool window only, never as a picker.
                       if (mode != mmTool) return nullptr;
                       return TfrmMaint::Create<TfrmEscalation>(owner, classKey, tabClass, objKey, {mmTool});
                     });
}
