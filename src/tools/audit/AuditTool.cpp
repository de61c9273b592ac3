#include "src/tools/audit/AuditTool.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QScopedValueRollback>
#include <QScreen>
#include <QVBoxLayout>

#include "src/data/RNodeRegistry.h"
#include "src/toolkit/QvaCategories.h"
#include "src/toolkit/StoredState.h"

// The window: construction and the open modes, the current selection, the
// Profile and Group pages with their choice lists, and the edit state.

using namespace audit;

RTL_CLASS_IMPL(TfrmAudit, TfrmMaint)

namespace {
constexpr int HelpTool = 10090, HelpModal = 10088, HelpProfilePage = 10088, HelpGroupPage = 10089;
constexpr int FormLeft = 100, FormTop = 120, FormWidth = 617, FormHeight = 560;

QString BoolText(int value) { return value != 0 ? QStringLiteral("True") : QStringLiteral("False"); }

TQvEdit* NewEdit(QWidget* parent, const char* name, bool readOnly) {
  auto* e = Named(new TQvEdit(parent), name);
  e->SetReadOnly(readOnly);
  return e;
}

TQvComboBox* NewList(QWidget* parent, const char* name) {
  auto* c = Named(new TQvComboBox(parent), name);
  c->SetStyle(csDropDownList);
  c->SetSorted(true);
  return c;
}

tZoomButton* NewChooser(QWidget* parent, const char* name) {
  auto* z = Named(new tZoomButton(parent), name);
  z->SetStyle(csDropDownList);
  z->SetSorted(true);
  return z;
}
}  // namespace

TfrmAudit::TfrmAudit(QObject* owner) : TfrmMaint(owner) {
  Traced trace(this, "Create");
  TRDataMan* dm = DM();
  for (int cls : {ProfileClass, SecurityGroupClass, GroupClass, AuditedFactClass, SettingClass}) {
    ReadAfresh(ClassOfClasses, cls);
    dm->LoadClassFacts(cls, false);
    dm->AssignSystemFacts(cls);
  }
  setObjectName(QStringLiteral("frmAudit"));
  SetCaption(QStringLiteral("Auditing Tool"));
  HelpContext = HelpTool;
  TabSheet1->SetCaption(QStringLiteral("Auditing"));
  TabSheet2->SetCaption(QStringLiteral("Detail"));
  tvObsolete->SetReadOnly(false);

  pgcProfileDetail = Named(new TPageControl(DetailPanel), "pgcProfileDetail");
  tsProfile = Named(new TTabSheet(pgcProfileDetail), "tsProfile");
  tsProfile->SetCaption(QStringLiteral("Profile"));
  tsProfile->SetPageControl(pgcProfileDetail);
  tsGroup = Named(new TTabSheet(pgcProfileDetail), "tsGroup");
  tsGroup->SetCaption(QStringLiteral("Group"));
  tsGroup->SetPageControl(pgcProfileDetail);
  // The groups' grid takes what the tree's short names leave.
  if (auto* split = qobject_cast<QBoxLayout*>(TabSheet1->layout())) split->setStretch(1, 8);
  auto* detailBox = new QVBoxLayout(DetailPanel);
  detailBox->setContentsMargins(0, 0, 0, 0);
  detailBox->addWidget(pgcProfileDetail);
  BuildProfilePage();
  BuildGroupPage();
  WireTrees();

  // FormCreate
  pgcProfileDetail->SetActivePage(tsProfile);
  pgcListView->SetActivePage(tsCurrent);
  FAuditPendingTag = 0;
  FCopiedGroup = -1;
  for (int cls : {ClassOfClasses, ClassOfFacts, ProfileClass, GroupClass, AuditedFactClass}) dm->GetNames(cls);
  for (int cls : {ProfileClass, GroupClass, AuditedFactClass}) dm->LoadClassFacts(cls, false);
  dm->GetNames(SecurityGroupClass);
  // The facts grid makes its editors, which take tags too.
  SetUpGroupsGrid();
  SetUpFactsGrid();
  SetControlTags();
  FillProfileCombo();
  setGeometry(FormLeft, FormTop, FormWidth, FormHeight);

  OnActivate = [this](QObject*) { FormActivate(); };
  pgcListView->OnChanging = [this](QObject*, bool& allow) { pgcListViewChanging(allow); };
  pgcListView->OnChange = [this](QObject*) { pgcListViewChange(); };
  pgcProfileDetail->OnChange = [this](QObject*) {
    if (ProfilePageShown())
      DisplayProfile();
    else
      DisplayGroup();
  };
}

TfrmAudit::~TfrmAudit() {
  Traced trace(this, "Destroy");
  FCurrentNode = nullptr;
  ClearObjectNodes();
}

// Only the nodes of this window: a picker going must leave the tool window's.
void TfrmAudit::ClearObjectNodes() {
  TRDataMan* dm = DM();
  for (int cls : {ProfileClass, GroupClass, AuditedFactClass}) {
    int key = 0;
    dm->ObjIterInit(cls, key);
    while (dm->ObjIterNext(cls, key))
      if (NodeRegistry().FindOwned(dm->GetObjectNode(cls, key, 0), this)) dm->SetObjectNode(cls, key, 0, 0);
  }
}

void TfrmAudit::BuildProfilePage() {
  QWidget* p = tsProfile;
  edtProfileName = NewEdit(p, "edtProfileName", false);
  edtProfileDisplayName = NewEdit(p, "edtProfileDisplayName", false);
  edtProfileDescription = NewEdit(p, "edtProfileDescription", false);
  edtProfileObjKey = NewEdit(p, "edtProfileObjKey", true);
  edtProfileLastModified = NewEdit(p, "edtProfileLastModified", true);
  edtProfileLastModUser = NewEdit(p, "edtProfileLastModUser", true);
  edtProfileVersion = NewEdit(p, "edtProfileVersion", true);
  lbProfilelLastModified = Named(NewLabel(p, QStringLiteral("Last Modified")), "lbProfilelLastModified");
  lbxProfileCategories = Named(new TQvListBox(p), "lbxProfileCategories");
  lbxProfileCategories->setMaximumHeight(60);
  btnProfileEditCateg = Named(new TButton(p), "btnProfileEditCateg");
  btnProfileEditCateg->SetCaption(QStringLiteral("Edit categories"));
  cmbProfileSecGrp = NewList(p, "cmbProfileSecGrp");
  grdAuditGroups = Named(new TDunmoreStringGrid(p), "grdAuditGroups");

  auto* g = new QGridLayout;
  auto put = [&](int r, int c, const QString& label, QWidget* w) {
    g->addWidget(NewLabel(p, label), r, c);
    g->addWidget(w, r, c + 1);
  };
  put(0, 0, QStringLiteral("Name"), edtProfileName);
  put(0, 2, QStringLiteral("Key"), edtProfileObjKey);
  put(1, 0, QStringLiteral("Display Name"), edtProfileDisplayName);
  g->addWidget(lbProfilelLastModified, 1, 2);
  g->addWidget(edtProfileLastModified, 1, 3);
  put(2, 0, QStringLiteral("Description"), edtProfileDescription);
  put(2, 2, QStringLiteral("Last Modified User"), edtProfileLastModUser);
  put(3, 0, QStringLiteral("Security Group"), cmbProfileSecGrp);
  put(3, 2, QStringLiteral("Version"), edtProfileVersion);
  g->addWidget(NewLabel(p, QStringLiteral("Categories")), 4, 0, Qt::AlignTop);
  g->addWidget(lbxProfileCategories, 4, 1);
  g->addWidget(btnProfileEditCateg, 4, 2, Qt::AlignTop);
  g->setColumnStretch(1, 1);
  g->setColumnStretch(3, 1);
  auto* box = new QVBoxLayout(p);
  box->addLayout(g);
  box->addWidget(NewLabel(p, QStringLiteral("Audited Groups")));
  box->addWidget(grdAuditGroups, 1);

  for (TQvEdit* e : {edtProfileName, edtProfileDisplayName, edtProfileDescription}) {
    e->OnChange = [this](QObject* s) { ProfileControlOnChange(s); };
    e->OnExit = [this](QObject* s) { ControlOnExit(s); };
  }
  cmbProfileSecGrp->OnChange = [this](QObject* s) { ProfileControlOnChange(s); };
  cmbProfileSecGrp->OnExit = [this](QObject* s) { ControlOnExit(s); };
  lbxProfileCategories->OnExit = [this](QObject* s) { ControlOnExit(s); };
  btnProfileEditCateg->OnClick = [this](QObject*) { btnProfileEditCategClick(); };
}

void TfrmAudit::BuildGroupPage() {
  QWidget* p = tsGroup;
  edtGroupName = NewEdit(p, "edtGroupName", false);
  edtGroupDisplayName = NewEdit(p, "edtGroupDisplayName", false);
  edtGroupDescription = NewEdit(p, "edtGroupDescription", false);
  edtGroupContext = NewEdit(p, "edtGroupContext", false);
  edtGroupClass = NewEdit(p, "edtGroupClass", true);
  edtGroupObjKey = NewEdit(p, "edtGroupObjKey", true);
  edtGroupLastModified = NewEdit(p, "edtGroupLastModified", true);
  edtGroupLastModUser = NewEdit(p, "edtGroupLastModUser", true);
  edtGroupVersion = NewEdit(p, "edtGroupVersion", true);
  lbGroupLastModified = Named(NewLabel(p, QStringLiteral("Last Modified")), "lbGroupLastModified");
  lbxGroupCategories = Named(new TQvListBox(p), "lbxGroupCategories");
  lbxGroupCategories->setMaximumHeight(60);
  btnGroupEditCateg = Named(new TButton(p), "btnGroupEditCateg");
  btnGroupEditCateg->SetCaption(QStringLiteral("Edit categories"));
  cmbGroupSecGrp = NewList(p, "cmbGroupSecGrp");
  cmbGroupAuditSecGrp = NewList(p, "cmbGroupAuditSecGrp");
  cbxProfile = NewList(p, "cbxProfile");
  cbxGroupCreate = Named(new TQvCheckBox(p), "cbxGroupCreate");
  cbxGroupCreate->SetCaption(QStringLiteral("Create"));
  cbxGroupRetrieve = Named(new TQvCheckBox(p), "cbxGroupRetrieve");
  cbxGroupRetrieve->SetCaption(QStringLiteral("Retrieve"));
  cbxGroupUpdate = Named(new TQvCheckBox(p), "cbxGroupUpdate");
  cbxGroupUpdate->SetCaption(QStringLiteral("Update"));
  cbxGroupObsolete = Named(new TQvCheckBox(p), "cbxGroupObsolete");
  cbxGroupObsolete->SetCaption(QStringLiteral("Obsolete"));
  zbtGroupParentFact = NewChooser(p, "zbtGroupParentFact");
  zbtGroupEligibilityFact = NewChooser(p, "zbtGroupEligibilityFact");
  grdAuditFacts = Named(new TDunmoreStringGrid(p), "grdAuditFacts");

  auto* g = new QGridLayout;
  auto put = [&](int r, int c, const QString& label, QWidget* w) {
    g->addWidget(NewLabel(p, label), r, c);
    g->addWidget(w, r, c + 1);
  };
  put(0, 0, QStringLiteral("Name"), edtGroupName);
  put(0, 2, QStringLiteral("Key"), edtGroupObjKey);
  put(1, 0, QStringLiteral("Display Name"), edtGroupDisplayName);
  g->addWidget(lbGroupLastModified, 1, 2);
  g->addWidget(edtGroupLastModified, 1, 3);
  put(2, 0, QStringLiteral("Description"), edtGroupDescription);
  put(2, 2, QStringLiteral("Last Modified User"), edtGroupLastModUser);
  put(3, 0, QStringLiteral("Class"), edtGroupClass);
  put(3, 2, QStringLiteral("Version"), edtGroupVersion);
  put(4, 0, QStringLiteral("Context"), edtGroupContext);
  put(4, 2, QStringLiteral("Profile"), cbxProfile);
  put(5, 0, QStringLiteral("Security Group"), cmbGroupSecGrp);
  put(5, 2, QStringLiteral("Audit Security Group"), cmbGroupAuditSecGrp);
  put(6, 0, QStringLiteral("Parent Fact"), zbtGroupParentFact);
  put(6, 2, QStringLiteral("Eligibility Fact"), zbtGroupEligibilityFact);
  auto* ops = Named(new QGroupBox(QStringLiteral("Audit Operations"), p), "gbxAuditOperations");
  auto* opsBox = new QHBoxLayout(ops);
  for (TQvCheckBox* c : {cbxGroupCreate, cbxGroupRetrieve, cbxGroupUpdate, cbxGroupObsolete}) {
    c->setParent(ops);
    opsBox->addWidget(c);
  }
  g->addWidget(ops, 7, 0, 1, 2);
  g->addWidget(NewLabel(p, QStringLiteral("Categories")), 8, 0, Qt::AlignTop);
  g->addWidget(lbxGroupCategories, 8, 1);
  g->addWidget(btnGroupEditCateg, 8, 2, Qt::AlignTop);
  g->setColumnStretch(1, 1);
  g->setColumnStretch(3, 1);
  auto* box = new QVBoxLayout(p);
  box->addLayout(g);
  box->addWidget(NewLabel(p, QStringLiteral("Audited Facts")));
  box->addWidget(grdAuditFacts, 1);

  for (TQvEdit* e : {edtGroupName, edtGroupDisplayName, edtGroupDescription, edtGroupContext}) {
    e->OnChange = [this](QObject* s) { ProfileControlOnChange(s); };
    e->OnExit = [this](QObject* s) { ControlOnExit(s); };
  }
  for (TQvComboBox* c : {cmbGroupSecGrp, cmbGroupAuditSecGrp, cbxProfile}) {
    c->OnChange = [this](QObject* s) { ProfileControlOnChange(s); };
    c->OnExit = [this](QObject* s) { ControlOnExit(s); };
  }
  for (TQvCheckBox* c : {cbxGroupCreate, cbxGroupRetrieve, cbxGroupUpdate, cbxGroupObsolete}) {
    c->OnClick = [this](QObject* s) { ProfileControlOnChange(s); };
    c->OnExit = [this](QObject* s) { ControlOnExit(s); };
  }
  // A fact chooser's inner list stands for the chooser.
  for (tZoomButton* z : {zbtGroupParentFact, zbtGroupEligibilityFact}) {
    z->Combo()->OnChange = [this](QObject* s) { ProfileControlOnChange(s); };
    z->Combo()->OnExit = [this](QObject* s) { ControlOnExit(s); };
    z->OnButtonClick = [this, z](QObject*) { zbtGroupParentFactButtonClick(z); };
  }
  lbxGroupCategories->OnExit = [this](QObject* s) { ControlOnExit(s); };
  btnGroupEditCateg->OnClick = [this](QObject*) { btnGroupEditCategClick(); };
}

void TfrmAudit::SetControlTags() {
  const std::pair<TControl*, int> tags[] = {
      {tvCurrent, fkProfileName},
      {edtProfileName, fkProfileName},
      {edtProfileDisplayName, fkProfileDisplayName},
      {edtProfileDescription, fkProfileDescription},
      {lbxProfileCategories, fkProfileCategories},
      {cmbProfileSecGrp, fkProfileSecGrp},
      {edtGroupName, fkGroupName},
      {edtGroupDisplayName, fkGroupDisplayName},
      {edtGroupDescription, fkGroupDescription},
      {lbxGroupCategories, fkGroupCategories},
      {edtGroupContext, fkGroupContext},
      {cmbGroupSecGrp, fkGroupSecGrp},
      {edtGroupClass, fkGroupClass},
      {cbxGroupCreate, fkGroupCreate},
      {cbxGroupRetrieve, fkGroupRetrieve},
      {cbxGroupUpdate, fkGroupUpdate},
      {cbxGroupObsolete, fkGroupObsolete},
      {cmbGroupAuditSecGrp, fkGroupAuditSecGrp},
      {zbtGroupParentFact, fkGroupParentFact},
      {cbxProfile, fkGroupProfile},
      {zbtGroupEligibilityFact, fkGroupEligibilityFact},
      {zbtFactFact, fkFactFact},
      {chkFactRetieve, fkFactRetrieve},
      {chkFactUpdate, fkFactUpdate},
      {chkFactDetail, fkFactDetail},
      {btnFactCategory, fkFactCategories},
      {cmbFactSecGrp, fkFactSecGrp},
  };
  for (auto [control, tag] : tags) control->SetTag(tag);
}

void TfrmAudit::InitialiseTool() {
  TfrmMaint::InitialiseTool();
  edtProfileDisplayName->setFont(QApplication::font());
}

void TfrmAudit::showEvent(QShowEvent* event) {
  TfrmMaint::showEvent(event);
  if (FPlaced) return;
  FPlaced = true;
  // A screen lower than the window (1280 x 800) would cut its foot off: it goes up and shrinks as needed.
  if (const QScreen* screen = this->screen()) {
    const QRect room = screen->availableGeometry();
    const int over = frameGeometry().bottom() - room.bottom();
    if (over > 0) move(x(), std::max(room.top(), y() - over));
    if (frameGeometry().height() > room.height()) resize(width(), height() - (frameGeometry().height() - room.height()));
  }
}

// ---- Open modes

void TfrmAudit::SetDisplay(int classKey, int objKey) {
  TfrmMaint::SetDisplay(classKey, objKey);
  FEditMode = DM()->IsClassLocked(ProfileClass);
  FillListView();
  ShowDetails();
}

void TfrmAudit::SetModalDisplay(int classKey, int& objKey) {
  pnlModal->SetVisible(true);
  pgcListView->SetVisible(false);
  HelpContext = HelpModal;
  FModalClass = classKey;
  FModalObj = objKey >= 1 ? objKey : DM()->SetModalObject(classKey, objKey);
  FEditMode = true;
  StartUpdate(classKey, WholeClassKey);
  FillProfileCombo();
  if (objKey >= 1) {
    LoadCurrentObject();
  } else {
    TRDataMan* dm = DM();
    const int key = FModalObj;
    const QString name = UniqueDefaultName(key, nkProfile);
    for (int fact : {fkProfileName, fkProfileDisplayName, fkProfileDescription}) dm->SetObjVal(ProfileClass, key, fact, 0, name);
    dm->SetFull(ProfileClass, key);
    dm->SetModified(ProfileClass, key);
    objKey = key;
  }
  ShowDetails();
}

void TfrmAudit::ModalAccept() {
  TfrmMaint::ModalAccept();
  for (int cls : {ProfileClass, GroupClass, AuditedFactClass}) DM()->ModalAccept(cls);
}

void TfrmAudit::ModalCancel() {
  TfrmMaint::ModalCancel();
  for (int cls : {ProfileClass, GroupClass, AuditedFactClass}) DM()->ModalCancel(cls);
}

void TfrmAudit::FormActivate() {
  TfrmMaint::FormActivate();
  if (auto* host = ToolHost()) host->SetLockButton(GetClassKey());
  FEditMode = DM()->IsClassLocked(ProfileClass);
  RefreshUnlessMending();
  UpdateOpButtons();
}

// ---- Current selection

TRNodeTypeDefn* TfrmAudit::RecordOf(const TTreeNode* node) {
  return node ? reinterpret_cast<TRNodeTypeDefn*>(node->Data()) : nullptr;
}

TRNodeTypeDefn* TfrmAudit::GetCurrentRecord() {
  if (FToolMode) return RecordOf(FCurrentNode);
  FModalRecord = TRNodeTypeDefn{nkProfile, FModalObj, 0, 0, false, nullptr};
  return &FModalRecord;
}

int TfrmAudit::GetCurrentKind() {
  if (!FToolMode) return ProfilePageShown() ? nkProfile : nkGroup;
  const TRNodeTypeDefn* r = RecordOf(FCurrentNode);
  return r ? r->Kind : 0;
}

int TfrmAudit::GetClassKey() {
  if (!FToolMode) return ProfilePageShown() ? ProfileClass : GroupClass;
  switch (GetCurrentKind()) {
    case nkGroup: return GroupClass;
    case nkFact: return AuditedFactClass;
    default: return ProfileClass;
  }
}

int TfrmAudit::GetObjectKey() {
  if (!FToolMode) {
    if (ProfilePageShown()) {
      bool ok = false;
      const int key = edtProfileObjKey->Text().toInt(&ok);
      return ok ? key : FModalObj;
    }
    const int row = grdAuditGroups->Row();
    const int key = row >= 1 && row < grdAuditGroups->RowCount() ? int(grdAuditGroups->Objects(0, row)) : 0;
    return key > 0 ? key : FModalObj;
  }
  const TRNodeTypeDefn* r = RecordOf(FCurrentNode);
  if (!r) return 0;
  return r->Kind == nkGroup ? r->GroupKey : r->ProfileKey;
}

int TfrmAudit::GetCurrentFact() {
  const int row = grdAuditFacts->Row();
  if (row < 1 || row >= grdAuditFacts->RowCount()) return 0;
  return int(grdAuditFacts->Objects(0, row));
}

bool TfrmAudit::IsPlaceholderCurrent() {
  const TRNodeTypeDefn* r = GetCurrentRecord();
  return r && r->Placeholder;
}

void TfrmAudit::GetCurrentObj(int& classKey, int& objKey) {
  classKey = GetClassKey();
  objKey = GetObjectKey();
  if (DM()->ObjNotFound(ProfileClass, objKey)) objKey = 0;
}

bool TfrmAudit::NodeObject(const TTreeNode* node, int& classKey, int& objKey) {
  const TRNodeTypeDefn* r = RecordOf(node);
  if (!r || r->Placeholder) return false;
  if (r->Kind == nkProfile) {
    classKey = ProfileClass;
    objKey = r->ProfileKey;
    return true;
  }
  if (r->Kind == nkGroup) {
    classKey = GroupClass;
    objKey = r->GroupKey;
    return true;
  }
  return false;
}

bool TfrmAudit::ProfilePageShown() const { return pgcProfileDetail->ActivePage() == tsProfile; }

void TfrmAudit::ShowPage(bool profile) {
  TTabSheet* page = profile ? tsProfile : tsGroup;
  if (pgcProfileDetail->ActivePage() == page) return;
  const QScopedValueRollback displaying(FDisplaying, true);
  pgcProfileDetail->SetActivePage(page);
}

// ---- Display

void TfrmAudit::ShowDetails() {
  pgcProfileDetail->HelpContext = ProfilePageShown() ? HelpProfilePage : HelpGroupPage;
  const QScopedValueRollback displaying(FDisplaying, true);
  if (ProfilePageShown())
    DisplayProfile();
  else
    DisplayGroup();
}

void TfrmAudit::DisplayProfile() {
  const QScopedValueRollback displaying(FDisplaying, true);
  TRDataMan* dm = DM();
  const TRNodeTypeDefn* r = GetCurrentRecord();
  const int p = r ? r->ProfileKey : 0;
  if (p <= 0 || dm->ObjNotFound(ProfileClass, p)) {
    lbProfilelLastModified->SetCaption(IsObsoletePageActive() ? QStringLiteral("Obsolete Date")
                                                              : QStringLiteral("Last Modified"));
    for (TQvEdit* e : {edtProfileObjKey, edtProfileName, edtProfileDisplayName, edtProfileDescription,
                       edtProfileLastModified, edtProfileLastModUser, edtProfileVersion})
      e->SetText(QString());
    lbxProfileCategories->Clear();
    cmbProfileSecGrp->SetItemIndex(-1);
    grdAuditGroups->ClearCells(false);
    grdAuditGroups->SetRowCount(2);
    ApplyEditState();
    return;
  }
  dm->GetFullObject(ProfileClass, p, false, false);
  QString text;
  edtProfileObjKey->SetText(QString::number(p));
  dm->GetObjectName(ProfileClass, p, text);
  edtProfileName->SetText(text);
  dm->GetObjStrVal(ProfileClass, p, fkProfileDisplayName, text);
  edtProfileDisplayName->SetText(text);
  dm->GetObjStrVal(ProfileClass, p, fkProfileDescription, text);
  edtProfileDescription->SetText(text);
  const bool obsolete = dm->IsObsolete(ProfileClass, p);
  lbProfilelLastModified->SetCaption(obsolete ? QStringLiteral("Obsolete Date") : QStringLiteral("Last Modified"));
  dm->GetObjStrVal(ProfileClass, p, obsolete ? fkProfileObsoleteDate : fkProfileLastModified, text);
  edtProfileLastModified->SetText(text);
  const int user = dm->GetObjRefKey(ProfileClass, p, fkProfileLastModUser);
  text.clear();
  if (user > 0) {
    dm->GetFullObject(UserClass, user, false, false);
    dm->GetObjStrVal(UserClass, user, UserLogin, text);
  }
  edtProfileLastModUser->SetText(text);
  dm->GetObjStrVal(ProfileClass, p, fkProfileVersion, text);
  edtProfileVersion->SetText(text);
  dm->GetObjStrVal(ProfileClass, p, fkProfileCategories, text);
  lbxProfileCategories->Clear();
  for (const QString& c : SplitCategories(StripCategoryDelimiters(text))) lbxProfileCategories->Add(c);
  FillSecurityGroupLists();
  SelectObject(cmbProfileSecGrp, dm->GetObjRefKey(ProfileClass, p, fkProfileSecGrp));
  FillGroupsGrid(p);
  ApplyEditState();
}

void TfrmAudit::DisplayGroup() {
  const QScopedValueRollback displaying(FDisplaying, true);
  TRDataMan* dm = DM();
  const int g = GetObjectKey();
  if (GetCurrentKind() == nkGroup && g > 0 && !dm->ObjNotFound(GroupClass, g)) {
    struct Clear {
      bool& Flag;
      ~Clear() { Flag = false; }
    } clear{FForceReload};
    const bool force = FForceReload;
    dm->GetFullObject(GroupClass, g, force, false);
    QString text;
    edtGroupObjKey->SetText(QString::number(g));
    dm->GetObjectName(GroupClass, g, text);
    edtGroupName->SetText(text);
    dm->GetObjStrVal(GroupClass, g, fkGroupDisplayName, text);
    edtGroupDisplayName->SetText(text);
    dm->GetObjStrVal(GroupClass, g, fkGroupDescription, text);
    edtGroupDescription->SetText(text);
    dm->GetObjectName(ClassOfClasses, dm->GetObjRefKey(GroupClass, g, fkGroupClass), text);
    edtGroupClass->SetText(text);
    dm->GetObjStrVal(GroupClass, g, fkGroupContext, text);
    edtGroupContext->SetText(text);
    cbxGroupCreate->SetChecked(dm->GetObjIntVal(GroupClass, g, fkGroupCreate) == 1);
    cbxGroupRetrieve->SetChecked(dm->GetObjIntVal(GroupClass, g, fkGroupRetrieve) == 1);
    cbxGroupUpdate->SetChecked(dm->GetObjIntVal(GroupClass, g, fkGroupUpdate) == 1);
    cbxGroupObsolete->SetChecked(dm->GetObjIntVal(GroupClass, g, fkGroupObsolete) == 1);
    const bool obsolete = dm->IsObsolete(GroupClass, g);
    lbGroupLastModified->SetCaption(obsolete ? QStringLiteral("Obsolete Date") : QStringLiteral("Last Modified"));
    dm->GetObjStrVal(GroupClass, g, obsolete ? fkGroupObsoleteDate : fkGroupLastModified, text);
    edtGroupLastModified->SetText(text);
    const int user = dm->GetObjRefKey(GroupClass, g, fkGroupLastModUser);
    text.clear();
    if (user > 0) {
      dm->GetFullObject(UserClass, user, false, false);
      dm->GetObjStrVal(UserClass, user, UserLogin, text);
    }
    edtGroupLastModUser->SetText(text);
    dm->GetObjStrVal(GroupClass, g, fkGroupVersion, text);
    edtGroupVersion->SetText(text);
    dm->GetObjStrVal(GroupClass, g, fkGroupCategories, text);
    lbxGroupCategories->Clear();
    for (const QString& c : SplitCategories(StripCategoryDelimiters(text))) lbxGroupCategories->Add(c);
    FillSecurityGroupLists();
    SelectObject(cmbGroupSecGrp, dm->GetObjRefKey(GroupClass, g, fkGroupSecGrp));
    SelectObject(cmbGroupAuditSecGrp, dm->GetObjRefKey(GroupClass, g, fkGroupAuditSecGrp));
    FillGroupFactLists();
    SelectObject(zbtGroupParentFact->Combo(), dm->GetObjRefKey(GroupClass, g, fkGroupParentFact));
    FillProfileCombo();
    SelectObject(cbxProfile, dm->GetObjRefKey(GroupClass, g, fkGroupProfile));
    SelectObject(zbtGroupEligibilityFact->Combo(), dm->GetObjRefKey(GroupClass, g, fkGroupEligibilityFact));
    FForceReload = force;  // the facts grid reloads as the group did
    FillFactsGrid();
    ApplyEditState();
    return;
  }
  for (TQvEdit* e : {edtGroupObjKey, edtGroupName, edtGroupDisplayName, edtGroupDescription, edtGroupLastModified,
                     edtGroupClass, edtGroupLastModUser, edtGroupContext, edtGroupVersion})
    e->SetText(QString());
  lbxGroupCategories->Clear();
  for (TQvCheckBox* c : {cbxGroupCreate, cbxGroupRetrieve, cbxGroupUpdate, cbxGroupObsolete}) c->SetChecked(false);
  for (TComboBox* c : std::initializer_list<TComboBox*>{cmbGroupSecGrp, cmbGroupAuditSecGrp, cbxProfile,
                                                        zbtGroupParentFact->Combo(),
                                                        zbtGroupEligibilityFact->Combo()})
    c->SetItemIndex(-1);
  grdAuditFacts->ClearCells(false);
  ApplyEditState();
  FAuditPendingTag = 0;
}

// ---- Choice lists

void TfrmAudit::SelectObject(TComboBox* combo, int object) {
  combo->SetItemIndex(object > 0 ? combo->Items().IndexOfObject(object) : -1);
}

int TfrmAudit::SelectedObject(TComboBox* combo, bool& selected) {
  selected = combo->ItemIndex() >= 0;
  return selected ? int(combo->Items().Objects(combo->ItemIndex())) : 0;
}

void TfrmAudit::FillSecurityGroupLists() {
  TRDataMan* dm = DM();
  for (TComboBox* c : std::initializer_list<TComboBox*>{cmbProfileSecGrp, cmbGroupSecGrp, cmbGroupAuditSecGrp,
                                                        cmbFactSecGrp})
    c->Items().Clear();
  int key = 0;
  dm->ObjIterInit(SecurityGroupClass, key);
  while (dm->ObjIterNext(SecurityGroupClass, key)) {
    if (dm->IsObsolete(SecurityGroupClass, key)) continue;
    QString name;
    dm->GetObjectName(SecurityGroupClass, key, name);
    for (TComboBox* c : std::initializer_list<TComboBox*>{cmbProfileSecGrp, cmbGroupSecGrp, cmbGroupAuditSecGrp,
                                                          cmbFactSecGrp})
      c->Items().AddObject(name, key);
  }
}

void TfrmAudit::FillProfileCombo() {
  TRDataMan* dm = DM();
  cbxProfile->Items().Clear();
  int key = 0;
  dm->ObjIterInit(ProfileClass, key);
  while (dm->ObjIterNext(ProfileClass, key)) {
    if (dm->IsObsolete(ProfileClass, key)) continue;
    QString name;
    dm->GetObjectName(ProfileClass, key, name);
    cbxProfile->Items().AddObject(name, key);
  }
}

void TfrmAudit::FillGroupFactLists() {
  TRDataMan* dm = DM();
  const TRNodeTypeDefn* r = GetCurrentRecord();
  int c = r ? r->ClassKey : 0;
  if (c <= 0 && GetCurrentKind() == nkGroup) c = dm->GetObjRefKey(GroupClass, GetObjectKey(), fkGroupClass);
  TComboItems parent = zbtGroupParentFact->Items(), eligible = zbtGroupEligibilityFact->Items();
  parent.Clear();
  eligible.Clear();
  if (c > 0) {
    dm->LoadClassFacts(c, false);
    int cursor = 0, fact = 0;
    dm->FactIterInit(c, cursor);
    while (dm->FactIterNext(c, cursor, fact)) {
      QString name;
      dm->GetObjectName(ClassOfFacts, fact, name);
      eligible.AddObject(name, fact);
      const int type = dm->GetObjIntVal(ClassOfFacts, fact, FactTypeFact);
      if (type == TypeReference || type == TypeRefSubset) parent.AddObject(name, fact);
    }
  }
  for (TComboItems items : {parent, eligible}) {
    items.AddObject(QString(), 0);
    items.AddObject(QStringLiteral("<new>"), 0);
  }
}

void TfrmAudit::FillFactList() {
  TRDataMan* dm = DM();
  const TRNodeTypeDefn* r = GetCurrentRecord();
  int c = r ? r->ClassKey : 0;
  if (c <= 0 && GetCurrentKind() == nkGroup) c = dm->GetObjRefKey(GroupClass, GetObjectKey(), fkGroupClass);
  TComboItems items = zbtFactFact->Items();
  items.Clear();
  items.AddObject(QStringLiteral(" <new>"), 0);
  if (c <= 0) return;
  dm->LoadClassFacts(c, false);
  int cursor = 0, fact = 0;
  dm->FactIterInit(c, cursor);
  while (dm->FactIterNext(c, cursor, fact)) {
    QString name;
    dm->GetObjectName(ClassOfFacts, fact, name);
    items.AddObject(name, fact);
  }
}

// ---- Groups grid

void TfrmAudit::SetUpGroupsGrid() {
  grdAuditGroups->SetColCount(10);
  grdAuditGroups->SetRowCount(2);
  grdAuditGroups->SetFixedCols(0);
  grdAuditGroups->SetFixedRows(1);
  const struct {
    const char* Title;
    int Width;
  } columns[] = {{"Name", 100},    {"Display Name", 100}, {"Description", 150}, {"Class", 120},
                 {"Context", 120}, {"Create", 50},        {"Retrieve", 50},     {"Update", 50},
                 {"Obsolete", 50}, {"Security Group", 120}};
  for (int c = 0; c < 10; ++c) {
    grdAuditGroups->SetCells(c, 0, QString::fromLatin1(columns[c].Title));
    grdAuditGroups->SetColWidths(c, columns[c].Width);
  }
}

void TfrmAudit::FillGroupsGrid(int profile) {
  struct Clear {
    bool& Flag;
    ~Clear() { Flag = false; }
  } clear{FForceReload};
  TRDataMan* dm = DM();
  grdAuditGroups->ClearCells(false);
  grdAuditGroups->SetRowCount(2);
  for (int c = 0; c < grdAuditGroups->ColCount(); ++c) grdAuditGroups->SetObjects(c, 1, 0);
  if (profile == 0) return;
  QList<int> groups;
  dm->BinRefGetKeys(ProfileClass, profile, fkProfileGroups, groups, FForceReload);
  const bool obsoletePage = IsObsoletePageActive();
  int row = 0;
  for (int g : groups) {
    dm->GetFullObject(GroupClass, g, FForceReload, false);
    if (dm->ObjNotFound(GroupClass, g) || dm->IsObsolete(GroupClass, g) != obsoletePage) continue;
    ++row;
    if (row >= grdAuditGroups->RowCount()) grdAuditGroups->SetRowCount(row + 1);
    grdAuditGroups->SetObjects(0, row, g);
    QString text;
    dm->GetObjectName(GroupClass, g, text);
    grdAuditGroups->SetCells(0, row, text);
    dm->GetObjStrVal(GroupClass, g, fkGroupDisplayName, text);
    grdAuditGroups->SetCells(1, row, text);
    dm->GetObjStrVal(GroupClass, g, fkGroupDescription, text);
    grdAuditGroups->SetCells(2, row, text);
    dm->GetObjectName(ClassOfClasses, dm->GetObjRefKey(GroupClass, g, fkGroupClass), text);
    grdAuditGroups->SetCells(3, row, text);
    dm->GetObjStrVal(GroupClass, g, fkGroupContext, text);
    grdAuditGroups->SetCells(4, row, text);
    int column = 5;
    for (int f : {fkGroupCreate, fkGroupRetrieve, fkGroupUpdate, fkGroupObsolete})
      grdAuditGroups->SetCells(column++, row, BoolText(dm->GetObjIntVal(GroupClass, g, f)));
    const int sg = dm->GetObjRefKey(GroupClass, g, fkGroupSecGrp);
    const int index = sg > 0 ? cmbGroupSecGrp->Items().IndexOfObject(sg) : -1;
    grdAuditGroups->SetCells(9, row, index >= 0 ? cmbGroupSecGrp->Items().Strings(index) : QString());
  }
}

// ---- Edit state

void TfrmAudit::ApplyEditState() {
  TRDataMan* dm = DM();
  const TRNodeTypeDefn* r = GetCurrentRecord();
  const int p = r ? r->ProfileKey : 0;
  const bool missing = p <= 0 || dm->ObjNotFound(ProfileClass, p);
  const bool lockedOut = FReadOnly || (!missing && dm->IsObsolete(ProfileClass, p)) || !FEditMode ||
                         (!missing && dm->IsSystemObject(ProfileClass, p, true));
  for (TQvEdit* e : {edtProfileName, edtProfileDisplayName, edtProfileDescription, edtGroupName, edtGroupDisplayName,
                     edtGroupDescription, edtGroupContext}) {
    e->SetEnabled(!missing);
    e->SetReadOnly(lockedOut);
  }
  for (TQvListBox* l : {lbxProfileCategories, lbxGroupCategories}) {
    l->SetEnabled(!missing);
    l->SetReadOnly(lockedOut);
  }
  for (TQvComboBox* c : {cmbProfileSecGrp, cmbGroupSecGrp, cmbGroupAuditSecGrp}) {
    c->SetEnabled(!missing);
    c->SetReadOnly(lockedOut);
  }
  for (tZoomButton* z : {zbtGroupParentFact, zbtGroupEligibilityFact}) {
    z->SetEnabled(!missing);
    z->SetReadOnly(lockedOut);
  }
  for (TQvCheckBox* c : {cbxGroupCreate, cbxGroupRetrieve, cbxGroupUpdate, cbxGroupObsolete}) {
    c->SetEnabled(!missing);
    c->SetReadOnly(lockedOut);
  }
  for (TQvEdit* e : {edtProfileObjKey, edtProfileLastModified, edtProfileLastModUser, edtProfileVersion,
                     edtGroupObjKey, edtGroupLastModified, edtGroupLastModUser, edtGroupVersion})
    e->SetEnabled(!missing);
  grdAuditGroups->SetEnabled(!missing);
  grdAuditFacts->SetEnabled(!missing);
  btnProfileEditCateg->SetEnabled(!missing && !lockedOut);
  btnGroupEditCateg->SetEnabled(!missing && !lockedOut);
  const int group = FToolMode ? (r ? r->GroupKey : 0) : FModalObj;
  cbxProfile->SetEnabled(!missing);
  cbxProfile->SetReadOnly(lockedOut || (group > 0 && dm->IsCreated(GroupClass, group)));
  edtGroupClass->SetEnabled(!missing);
  edtGroupClass->SetReadOnly(true);
  const bool rowHasFact = GetCurrentFact() > 0;
  for (QWidget* w : std::initializer_list<QWidget*>{cmbFactSecGrp, zbtFactFact, chkFactRetieve, chkFactUpdate,
                                                     chkFactDetail})
    w->setEnabled(!missing && rowHasFact);
  btnFactCategory->SetEnabled(!missing && rowHasFact && !lockedOut);
  grdAuditFacts->SetReadOnly(lockedOut);
  TResGridOptions options = grdAuditFacts->ResGridOptions();
  if (!lockedOut && !IsObsoletePageActive() && rowHasFact && FFactCount > 0)
    options << goAllowNewRows;
  else
    options >> goAllowNewRows;
  grdAuditFacts->SetResGridOptions(options);
}

bool TfrmAudit::FocusInGroupsGrid() const {
  const QWidget* f = QApplication::focusWidget();
  return f && (f == grdAuditGroups || grdAuditGroups->isAncestorOf(f));
}

bool TfrmAudit::FocusInFactsGrid() const {
  const QWidget* f = QApplication::focusWidget();
  if (!f) return false;
  for (const QWidget* w : std::initializer_list<const QWidget*>{grdAuditFacts, zbtFactFact, cmbFactSecGrp,
                                                                 chkFactRetieve, chkFactUpdate, chkFactDetail,
                                                                 btnFactCategory})
    if (f == w || w->isAncestorOf(f)) return true;
  return false;
}

bool TfrmAudit::eventFilter(QObject* watched, QEvent* event) {
  // A click on the facts grid, once the grid has moved to the clicked cell.
  if (watched == grdAuditFacts->viewport() && event->type() == QEvent::MouseButtonRelease) grdAuditFactsClick();
  return TfrmMaint::eventFilter(watched, event);
}

void RegisterAuditTool() {
  RegisterToolWindow(ProfileClass, [](QObject* owner, int classKey, int tabClass, int& objKey, int mode) {
    return TfrmMaint::Create<TfrmAudit>(owner, classKey, tabClass, objKey, {static_cast<quint8>(mode)});
  });
}
