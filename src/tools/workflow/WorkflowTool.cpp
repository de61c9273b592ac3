#include "src/tools/workflow/WorkflowTool.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QScopedValueRollback>
#include <QStyle>

#include "src/comp/DunmoreStringGrid.h"
#include "src/comp/MoreStdCtrls.h"
#include "src/comp/QvStdCtrls.h"
#include "src/data/RAdminObjList.h"
#include "src/data/RDataMan.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/shared/global/QvgTrace.h"
#include "src/toolkit/ToolHost.h"

// The frame both pages share: controls, trees, display modes, the two-class
// lock, commit and cancel. The "Action Type" page's fills, writes and rules
// are in ActionTypePage.cpp, the trigger list in WorkflowTriggers.cpp.

namespace {

constexpr int ClassClass = 1;
// The classes the tool reads, in the order their definitions are loaded.
constexpr int LoadedClasses[] = {122, 142, 56, 54, 70, 65, 158, 9, 149, 120, 125, 124, 126, 62};

}  // namespace

TfrmWorkflow::TfrmWorkflow(QObject* owner) : TfrmObjectTreeMaint(owner) {
  Traced trace(this, "FormCreate");
  TRDataMan* dm = GetDataMan();
  dm->GetNames(ClassClass);
  QList<int> classes;
  for (int cls : LoadedClasses)
    if (!dm->ObjNotFound(ClassClass, cls)) classes << cls;  // a configuration may lack some
  dm->LoadClasses(classes);

  setObjectName(QStringLiteral("frmWorkflow"));
  SetCaption(QStringLiteral("Workflow Tool"));
  HelpContext = 10077;
  TabSheet1->SetCaption(QStringLiteral("Action Type"));
  TabSheet2->SetCaption(QStringLiteral("Detail"));
  pnlActionPanel = Named(new TPanel(DetailPanel), "pnlActionPanel");

  QWidget* p = pnlActionPanel;
  auto edit = [&](const char* name, int maxLength) {
    auto* e = Named(new TEdit(p), name);
    if (maxLength) e->SetMaxLength(maxLength);
    return e;
  };
  auto combo = [&](const char* name) {
    auto* c = Named(new TComboBox(p), name);
    c->SetStyle(csDropDownList);
    c->SetSorted(true);
    c->SetDropDownCount(12);
    return c;
  };
  auto zoom = [&](const char* name) {
    auto* z = Named(new tZoomButton(p), name);
    z->SetGlyph(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    z->SetStyle(csDropDownList);
    z->SetSorted(true);
    return z;
  };
  edtActionName = edit("edtActionName", 40);
  edtActionDispName = edit("edtActionDispName", 40);
  edtActTypKey = edit("edtActTypKey", 0);
  edtActionDesc = edit("edtActionDesc", 100);
  edtActionDuration = edit("edtActionDuration", 50);
  edtActionModDate = edit("edtActionModDate", 0);
  edtActionModUser = edit("edtActionModUser", 0);
  lblActionModDate = Named(NewLabel(p, QStringLiteral("Last Modified")), "lblActionModDate");
  FDateLabel = lblActionModDate;
  cmbActionAssignedTo = combo("cmbActionAssignedTo");
  cmbActionDefWG = combo("cmbActionDefWG");
  cmbActionSecGrp = combo("cmbActionSecGrp");
  cmbActionClassif = combo("cmbActionClassif");
  cmbActionIcon = combo("cmbActionIcon");
  cmbActionCalendar = combo("cmbActionCalendar");
  cmbActionEsc = combo("cmbActionEsc");
  cmbActionLayout = combo("cmbActionLayout");
  cmbActionTabLayout = combo("cmbActionTabLayout");
  cmbActionContVTabLayout = combo("cmbActionContVTabLayout");
  cmbActionDefTemplate = combo("cmbActionDefTemplate");
  cmbActionDocTemplate = combo("cmbActionDocTemplate");
  cmbActionDocTemplate->SetSorted(false);  // in the server's order
  zbtnActNtfyOnAssn = zoom("zbtnActNtfyOnAssn");
  zbtnActNtfyUnblock = zoom("zbtnActNtfyUnblock");
  zbtnActNtfyOnComplt = zoom("zbtnActNtfyOnComplt");
  chkActionUse = Named(new TCheckBox(p), "chkActionUse");
  chkActionUse->SetCaption(QStringLiteral("Action Group Only"));
  chkActionRetrievable = Named(new TCheckBox(p), "chkActionRetrievable");
  chkActionRetrievable->SetCaption(QStringLiteral("Retrievable"));
  chkActionCampaign = Named(new TCheckBox(p), "chkActionCampaign");
  chkActionCampaign->SetCaption(QStringLiteral("Campaign Only"));
  grpTriggers = new QGroupBox(QStringLiteral("Triggers"), p);
  grpTriggers->setObjectName(QStringLiteral("grpTriggers"));
  QGroupBox* triggers = grpTriggers;
  lstTriggers = Named(new TListBox(triggers), "lstTriggers");
  lstTriggers->setMinimumHeight(70);
  btnTriggerZoom = Named(new TButton(triggers), "btnTriggerZoom");
  btnTriggerZoom->SetCaption(QStringLiteral("..."));
  btnTriggerZoom->setFixedWidth(28);
  for (TEdit* e : {edtActTypKey, edtActionModDate, edtActionModUser}) e->SetReadOnly(true);

  // ---- Layout: two columns of labelled fields, the triggers below.
  auto* grid = new QGridLayout(p);
  auto put = [&](int row, int column, const QString& label, QWidget* w) {
    grid->addWidget(NewLabel(p, label), row, column * 2);
    grid->addWidget(w, row, column * 2 + 1);
  };
  put(0, 0, QStringLiteral("Name"), edtActionName);
  put(1, 0, QStringLiteral("Display Name"), edtActionDispName);
  put(2, 0, QStringLiteral("Key"), edtActTypKey);
  put(3, 0, QStringLiteral("Description"), edtActionDesc);
  put(4, 0, QStringLiteral("Duration"), edtActionDuration);
  put(5, 0, QStringLiteral("Default User"), cmbActionAssignedTo);
  put(6, 0, QStringLiteral("Default Work Group"), cmbActionDefWG);
  put(7, 0, QStringLiteral("Security Group"), cmbActionSecGrp);
  put(8, 0, QStringLiteral("Classification"), cmbActionClassif);
  put(9, 0, QStringLiteral("Icon"), cmbActionIcon);
  grid->addWidget(lblActionModDate, 10, 0);
  grid->addWidget(edtActionModDate, 10, 1);
  put(11, 0, QStringLiteral("Last Modified User"), edtActionModUser);
  put(0, 1, QStringLiteral("Calendar"), cmbActionCalendar);
  put(1, 1, QStringLiteral("Escalation Policy"), cmbActionEsc);
  put(2, 1, QStringLiteral("Action View Layout"), cmbActionLayout);
  put(3, 1, QStringLiteral("Case-Action Tab Layout"), cmbActionTabLayout);
  put(4, 1, QStringLiteral("Contact-Action Tab Layout"), cmbActionContVTabLayout);
  put(5, 1, QStringLiteral("Merge Definition"), cmbActionDefTemplate);
  put(6, 1, QStringLiteral("Document Template"), cmbActionDocTemplate);
  put(7, 1, QStringLiteral("Notification On Assign"), zbtnActNtfyOnAssn);
  put(8, 1, QStringLiteral("Notification On Unblock"), zbtnActNtfyUnblock);
  put(9, 1, QStringLiteral("Notification On Completion"), zbtnActNtfyOnComplt);
  grid->addWidget(chkActionUse, 10, 3);
  {
    auto* flags = new QHBoxLayout;
    flags->addWidget(chkActionRetrievable);
    flags->addWidget(chkActionCampaign);
    flags->addStretch(1);
    grid->addLayout(flags, 11, 3);
  }
  {
    auto* g = new QHBoxLayout(triggers);
    g->addWidget(lstTriggers, 1);
    g->addWidget(btnTriggerZoom, 0, Qt::AlignTop);
  }
  grid->addWidget(triggers, 12, 0, 1, 4);
  // The campaign attributes take the triggers' place while "Campaign Only" is ticked.
  grpCampaign = new QGroupBox(QStringLiteral("Campaign attributes"), p);
  grpCampaign->setObjectName(QStringLiteral("grpCampaign"));
  cmbActCampActType = combo("cmbActCampActType");
  cmpActCampCaseType = combo("cmpActCampCaseType");
  cmbActCampCaseActType = combo("cmbActCampCaseActType");
  cmbActCampCaseContType = combo("cmbActCampCaseContType");
  cmbActCampContActType = combo("cmbActCampContActType");
  {
    auto* g = new QGridLayout(grpCampaign);
    const std::pair<const char*, TComboBox*> fields[] = {
        {"Action Type", cmbActCampActType},         {"Case Type", cmpActCampCaseType},
        {"Case-Action Type", cmbActCampCaseActType}, {"Case-Contact Type", cmbActCampCaseContType},
        {"Contact-Action Type", cmbActCampContActType}};
    for (int i = 0; i < 5; ++i) {
      g->addWidget(NewLabel(grpCampaign, QString::fromLatin1(fields[i].first)), i / 2, i % 2 * 2);
      g->addWidget(fields[i].second, i / 2, i % 2 * 2 + 1);
    }
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    g->setRowStretch(3, 1);
  }
  grid->addWidget(grpCampaign, 12, 0, 1, 4);
  grpCampaign->hide();
  grid->setRowStretch(12, 1);
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(3, 1);
  edtActTypKey->setMaximumWidth(90);
  auto* detail = new QVBoxLayout(DetailPanel);
  detail->setContentsMargins(0, 0, 0, 0);
  detail->addWidget(pnlActionPanel);
  if (auto* split = qobject_cast<QBoxLayout*>(TabSheet1->layout())) {
    split->setStretch(0, 1);
    split->setStretch(1, 3);
  }

  // ---- The "Action Groups" page: the groups with their children and their grid.
  BuildGroupPage();
  pgcMain->SetActivePage(TabSheet1);
  pgcMain->OnChanging = [this](QObject*, bool& allow) { allow = PageMayChange(); };
  pgcMain->OnChange = [this](QObject*) {
    Traced trace(this, "pgcMainChange");
    HelpContext = ActionGroupsShown() ? 10078 : 10077;
    FCurrentNode = GetActiveTree()->Selected();
    if (FCurrentNode && FCurrentNode->Data() == 0) FCurrentNode = ActionGroupsShown() ? FCurrentNode : nullptr;
    LoadCurrentObject();
    ShowDetails();
    UpdateOpButtons();
  };

  // ---- Tags: the fact each control writes.
  const std::pair<TControl*, int> tags[] = {
      {tvCurrent, NameFact},
      {edtActionName, NameFact},
      {edtActionDispName, DisplayNameFact},
      {edtActionDesc, DescriptionFact},
      {cmbActionSecGrp, SecurityGroupFact},
      {cmbActionAssignedTo, DefaultUserFact},
      {cmbActionDefWG, DefaultWorkGroupFact},
      {edtActionDuration, DurationFact},
      {cmbActionClassif, ClassificationFact},
      {cmbActionIcon, IconFact},
      {cmbActionLayout, LayoutFact},
      {cmbActionDefTemplate, MergeDefinitionFact},
      {cmbActionDocTemplate, DocTemplateFact},
      {cmbActionCalendar, CalendarFact},
      {cmbActionEsc, EscalationFact},
      {cmbActionTabLayout, TabLayoutFact},
      {cmbActionContVTabLayout, ContactTabLayoutFact},
      {chkActionUse, GroupOnlyFact},
      {chkActionRetrievable, RetrievableFact},
      {zbtnActNtfyOnAssn, NotifyOnAssignFact},
      {zbtnActNtfyUnblock, NotifyOnUnblockFact},
      {zbtnActNtfyOnComplt, NotifyOnCompletionFact},
      {cmbActCampActType, CampaignActionFact},
      {cmpActCampCaseType, CampaignCaseFact},
      {cmbActCampCaseActType, CampaignCaseActionFact},
      {cmbActCampCaseContType, CampaignCaseContactFact},
      {cmbActCampContActType, CampaignContactActionFact},
  };
  for (auto [control, tag] : tags) control->SetTag(tag);

  // ---- Events: texts on leaving, choices and ticks at once.
  for (TEdit* e : {edtActionName, edtActionDispName, edtActionDesc, edtActionDuration}) {
    e->OnChange = [this](QObject* s) { AllControlOnChange(s); };
    e->OnExit = [this](QObject* s) { AllControlOnExit(s); };
  }
  for (TComboBox* c : {cmbActionAssignedTo, cmbActionDefWG, cmbActionSecGrp, cmbActionClassif, cmbActionIcon,
                       cmbActionCalendar, cmbActionEsc, cmbActionLayout, cmbActionTabLayout, cmbActionContVTabLayout,
                       cmbActionDefTemplate, cmbActionDocTemplate})
    c->OnChange = [this](QObject* s) { AllControlModifyOnChange(s); };
  for (TComboBox* c : CampaignCombos()) c->OnChange = [this](QObject* s) { AllControlModifyOnChange(s); };
  chkActionCampaign->OnClick = [this](QObject*) { chkActionCampaignClick(); };
  for (tZoomButton* z : NotifyButtons()) {
    z->OnChange = [this, z](QObject*) { AllControlModifyOnChange(z); };
    z->OnButtonClick = [this, z](QObject*) { NotifyZoomClick(z); };
  }
  for (TCheckBox* c : {chkActionUse, chkActionRetrievable})
    c->OnClick = [this](QObject* s) { AllControlModifyOnChange(s); };
  btnTriggerZoom->OnClick = [this](QObject*) { TriggerZoomClick(); };
  connect(lstTriggers, &QListWidget::itemDoubleClicked, this, [this] { TriggerZoomClick(); });

  UseNameLabelEdits(edtActionName, NameFact, NameFact);
  resize(1000, 540);
}

TfrmWorkflow::~TfrmWorkflow() {
  // A label editor still open commits as the window goes: this window is half gone by then.
  tvCurrentActionGroup->OnEdited = nullptr;
}

QList<TComboBox*> TfrmWorkflow::CampaignCombos() const {
  return {cmbActCampActType, cmpActCampCaseType, cmbActCampCaseActType, cmbActCampCaseContType, cmbActCampContActType};
}

QList<tZoomButton*> TfrmWorkflow::NotifyButtons() const {
  return {zbtnActNtfyOnAssn, zbtnActNtfyUnblock, zbtnActNtfyOnComplt};
}

TListBox* TfrmWorkflow::TriggerList() const { return ActionGroupsShown() ? lstActGrpTriggers : lstTriggers; }

void TfrmWorkflow::InitialiseTool() { edtActionDispName->setFont(GlobalFont()); }

// ---- Elements and trees

void TfrmWorkflow::BuildElements() {
  GetDataMan()->GetNames(HierarchyClass);
  FElements.ClearElements();
  BuildWorkflowElements(FElements);
}

void TfrmWorkflow::FillListView() {
  if (ActionGroupsShown())
    RefreshTreeNodes();
  else
    FillTypeTrees();
}

void TfrmWorkflow::FillTypeTrees() {
  const bool groups = ActionGroupsShown();
  const int selected = groups ? static_cast<int>(tvCurrent->Selected() ? tvCurrent->Selected()->Data() : 0)
                              : GetObjectKey();
  TTreeNode* groupNode = groups ? FCurrentNode : nullptr;  // the group page's current node stays
  FillFlatTrees(ActionTypeClass, [this](int key, QString& name) {
    const TR_RuleElement* e = FElements.Find(key);
    if (!e || e->IsGroup) return false;
    name = e->GetName().trimmed();
    return true;
  });
  FCurrentNode = groupNode;
  if (TTreeNode* node = selected > 0 ? FindNode(ActionTypeClass, selected) : nullptr) {
    if (!groups) FCurrentNode = node;
    const QScopedValueRollback filling(FFilling, true);
    node->TreeView()->SetSelected(node);
  }
}

void TfrmWorkflow::RefreshTreeNodes() {
  // The selections of the group trees come back by key and parent key.
  std::pair<int, int> selected[2] = {};
  TTreeViewDrag* trees[2] = {tvCurrentActionGroup, tvObsoleteActionGroup};
  for (int i = 0; i < 2; ++i)
    if (TTreeNode* n = trees[i]->Selected(); n && n->Parent())
      selected[i] = {static_cast<int>(n->Data()), n->Parent()->Parent() ? static_cast<int>(n->Parent()->Data()) : 0};
  const bool groups = ActionGroupsShown();
  BuildElements();
  FillGroupLookups();
  FillTypeTrees();
  FillGroupTree();
  for (int i = 0; i < 2; ++i)
    if (selected[i].first > 0)
      // Only in the tree it was selected in: an Undo or a Save may have moved it to the other one.
      if (TTreeNode* n = FindGroupNode(selected[i].first, selected[i].second); n && n->TreeView() == trees[i]) {
        const QScopedValueRollback filling(FFilling, true);
        trees[i]->SetSelected(n);
      }
  if (groups) FCurrentNode = GetActiveTree()->Selected();
}

// ---- Display modes

void TfrmWorkflow::SetDisplay(int classKey, int objKey) {
  TfrmMaint::SetDisplay(classKey, objKey);
  FEditMode = GetDataMan()->IsClassLocked(ActionTypeClass);
  pgcMain->SetActivePage(classKey == HierarchyClass ? tsActionGroups : TabSheet1);
  pgcListView->SetActivePage(tsCurrent);
  FillActionTypeLookups();
  for (int cls : {TriggerClass, ConditionClass, OperationClass}) GetDataMan()->GetNames(cls);
  FTriggerNamesLoaded = true;
  BuildElements();
  FillGroupLookups();
  FillTypeTrees();
  FillGroupTree();
  if (classKey == HierarchyClass) FCurrentNode = nullptr;
  ShowDetails();
}

void TfrmWorkflow::SetModalDisplay(int classKey, int& objKey) {
  const bool created = objKey < 1;
  TfrmMaint::SetModalDisplay(ActionTypeClass, objKey);
  FillActionTypeLookups();
  for (int cls : {TriggerClass, ConditionClass, OperationClass}) GetDataMan()->GetNames(cls);
  FTriggerNamesLoaded = true;
  BuildElements();
  FillGroupLookups();
  TR_RuleElement* element = FElements.FindOrCreate(objKey);
  TRDataMan* dm = GetDataMan();
  if (!created) {
    LoadCurrentObject();
  } else {
    dm->SetFull(ActionTypeClass, objKey);  // nothing of it is on the server to load
    const QString name = UniqueNewName(
        ActionTypeClass, objKey,
        classKey == HierarchyClass ? QStringLiteral("New Action Group %1") : QStringLiteral("New Action Type %1"));
    dm->SetObjVal(ActionTypeClass, objKey, NameFact, 0, name);
    dm->SetObjVal(ActionTypeClass, objKey, DisplayNameFact, 0, name);
    for (int fact : {RetrievableFact, GroupOnlyFact, FlagsFact}) dm->SetObjVal(ActionTypeClass, objKey, fact, 0, QString());
    dm->SetFull(ActionTypeClass, objKey);
    dm->SetModified(ActionTypeClass, objKey);
    if (classKey == HierarchyClass) element->IsGroup = true;
  }
  // A group's entries take part in the modal edit; a group made here has none yet.
  FModalHierarchy = element->IsGroup && !dm->ObjNotFound(HierarchyClass, objKey);
  if (FModalHierarchy) dm->SetModalObject(HierarchyClass, objKey);
  FModalObj = objKey;
  ShowDetails();
}

void TfrmWorkflow::ModalAccept() {
  GetDataMan()->ModalAccept(ActionTypeClass);
  if (FModalHierarchy) GetDataMan()->ModalAccept(HierarchyClass);
}

void TfrmWorkflow::ModalCancel() {
  TfrmMaint::ModalCancel();
  if (FModalHierarchy) GetDataMan()->ModalCancel(HierarchyClass);
}

// ---- Locking

int TfrmWorkflow::BeginUpdates(int classKey, int objKey) {
  Traced trace(this, "BeginUpdates");
  if (objKey == WholeClassKey) {
    // The action types and their hierarchy are edited together.
    const int r = TfrmMaint::BeginUpdates(ActionTypeClass, objKey);
    return r == 1 ? TfrmMaint::BeginUpdates(HierarchyClass, objKey) : r;
  }
  if (classKey == ActionTypeClass && objKey > 0 && FToolMode && FEditMode && ActionGroupsShown()) {
    // On the group page an edit may go to the current grid row's entry: the
    // group and the entry are held together, one step, or neither.
    TRDataMan* dm = GetDataMan();
    TRCommandStep step = GroupStep();
    step.Add(ActionTypeClass, objKey);
    const int entry = RowEntry(grdActionGroups->Row());
    const int child = entry > 0 ? dm->GetObjRefKey(HierarchyClass, entry, ChildFact) : 0;
    if (child > 0 && child != IntNull) step.Add(HierarchyClass, entry);
    if (!step.LockAll()) return 0;
    if (!FStepReloaded) return 1;
    RefreshTreeNodes();
    ShowDetails();
    return 2;
  }
  const int r = TfrmMaint::BeginUpdates(classKey, objKey);
  if (r == 2) {
    ReloadObject(classKey, objKey, true);
    RefreshTreeNodes();
    ShowDetails();
  }
  // In a modal window the grid row's entry takes part in the modal edit too.
  if (r != 0 && !FToolMode && classKey == ActionTypeClass && objKey > 0 && ActionGroupsShown()) {
    TRDataMan* dm = GetDataMan();
    const int entry = RowEntry(grdActionGroups->Row());
    const int child = entry > 0 ? dm->GetObjRefKey(HierarchyClass, entry, ChildFact) : 0;
    if (child > 0 && child != IntNull && !dm->IsCreated(HierarchyClass, entry))
      return TfrmMaint::BeginUpdates(HierarchyClass, entry);
  }
  return r;
}

void TfrmWorkflow::LockRequested() {
  Traced trace(this, "LockRequested");
  activateWindow();
  FEditMode = true;
  StartUpdate(ActionTypeClass, WholeClassKey);
  // A refusal of either class leaves the window read-only.
  TRDataMan* dm = GetDataMan();
  FEditMode = dm->IsClassLocked(ActionTypeClass) && dm->IsClassLocked(HierarchyClass);
  UpdateLockButton();
  LoadCurrentObject();
  ShowDetails();
  UpdateOpButtons();
}

void TfrmWorkflow::ClassLocked(int classKey) {
  Traced trace(this, "ClassLocked");
  TfrmMaint::ClassLocked(classKey);
  if (FToolMode) RefreshDisplay();
}

// ---- Validation, commit and cancel

void TfrmWorkflow::CommitComplete() {
  Traced trace(this, "CommitComplete");
  FPasteSource = nullptr;
  FBeforeCampaignTick.clear();
  TfrmMaint::CommitComplete();  // update mode off, no pending control
  RefreshDisplay();
  UpdateOpButtons();
}

// After Cancel the window shows the stored state, as after Save.
void TfrmWorkflow::CancelComplete() { CommitComplete(); }

void TfrmWorkflow::RefreshDisplay() {
  Traced trace(this, "RefreshDisplay");
  FillActionTypeLookups();
  for (int cls : {TriggerClass, ConditionClass, OperationClass}) GetDataMan()->GetNames(cls);
  FPendingTag = 0;
  RefreshTreeNodes();
  FCurrentNode = GetActiveTree()->Selected();
  LoadCurrentObject();
  ShowDetails();
}

void TfrmWorkflow::UpdateOpButtons() {
  quint16 mask;
  const bool treeFocused = dynamic_cast<TTreeView*>(ActiveControl()) && !FLabelEditing;
  if (!FToolMode) {
    TfrmMaint::UpdateOpButtons();
    return;
  }
  if (!FEditMode) {
    mask = 776;
  } else if (ActionGroupsShown()) {
    const TR_RuleElement* e = FElements.Find(GetObjectKey());
    mask = GetDataMan()->IsModified(ActionTypeClass, GetObjectKey()) || (e && e->ChildrenChanged) ? 1022 : 958;
    if (ActiveControl() == tvObsoleteActionGroup) {
      TTreeNode* n = tvObsoleteActionGroup->Selected();
      mask &= n && n->Level() == 1 ? 65377 : 65345;
    }
  } else {
    mask = treeFocused ? (IsObsoletePageActive() ? 810 : 938) : 830;
    if (!NoCurrentObject() && IsCurrentModified()) mask |= 64;
  }
  FOpButtons = mask;
  toolhost::EnableOpButtons(mask);
  EnablePopup(mask);
}

void RegisterWorkflowTool() {
  RegisterToolWindow(TfrmWorkflow::HierarchyClass,
                     [](QObject* owner, int classKey, int tabClass, int& objKey, int mode) {
                       return TfrmMaint::Create<TfrmWorkflow>(owner, classKey, tabClass, objKey,
                                                              {static_cast<quint8>(mode)});
                     });
}
