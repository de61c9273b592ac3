#include "src/tools/status/StatusTool.h"

#include <QGridLayout>
#include <QScopedValueRollback>

#include "src/data/RAdminObjList.h"
#include "src/data/RDataMan.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/shared/global/QvgTrace.h"
#include "src/toolkit/QvaCategories.h"

// The window, its trees, details and commands. The fact-state grid, its
// writes and the row checks are in StatusGrid.cpp.

using namespace status;

namespace {
constexpr int ClassOfClasses = 1;
constexpr int FormHeight = 560;
}  // namespace

TfrmFactState::TfrmFactState(QObject* owner)
    : TfrmClassObjectsMaint(owner, {StatusClass, fkName, fkDisplayName, fkClass}, QStringLiteral("New Status %1")) {
  Traced trace(this, "FormCreate");
  TRDataMan* dm = GetDataMan();
  for (int cls : {StatusClass, ActionTypeClass}) {
    dm->GetFullObject(ClassOfClasses, cls, true, false);
    dm->LoadClassFacts(cls, false);
    dm->AssignSystemFacts(cls);
  }
  setObjectName(QStringLiteral("frmFactState"));
  SetCaption(QStringLiteral("Status Tool"));
  HelpContext = 10012;
  TabSheet1->SetCaption(QStringLiteral("Status"));
  TabSheet2->SetCaption(QStringLiteral("Detail"));

  QWidget* p = DetailPanel;
  pnlStatusDetail = Named(new TPanel(p), "pnlStatusDetail");
  QWidget* d = pnlStatusDetail;
  auto edit = [&](const char* name, bool info, int maxLength) {
    auto* e = Named(new TQvEdit(d), name);
    if (info) e->SetReadOnly(true);
    if (maxLength) e->SetMaxLength(maxLength);
    return e;
  };
  edtName = edit("edtName", false, 40);
  edtDisplayName = edit("edtDisplayName", false, 40);
  edtDescription = edit("edtDescription", false, 100);
  edtObjKey = edit("edtObjKey", true, 0);
  edtLastModified = edit("edtLastModified", true, 0);
  edtLastModUser = edit("edtLastModUser", true, 0);
  edtVersion = edit("edtVersion", true, 0);
  cbActionType = Named(new TQvComboBox(d), "cbActionType");
  cbActionType->SetStyle(csDropDownList);
  cbActionType->SetSorted(true);
  lblLastMod = NewLabel(d, QStringLiteral("Last Modified"));
  FDateLabel = lblLastMod;
  lbxCategories = Named(new TQvListBox(d), "lbxCategories");
  lbxCategories->setMaximumHeight(48);
  btnEditCateg = Named(new TButton(d), "btnEditCateg");
  btnEditCateg->SetCaption(QStringLiteral("Edit categories"));
  UseNameControls(edtName, edtDisplayName, tagName);
  BuildGrid();

  auto* grid = new QGridLayout(d);
  grid->setContentsMargins(0, 0, 0, 0);
  int row = 0;
  auto put = [&](int r, int c, const QString& label, QWidget* w) {
    grid->addWidget(NewLabel(d, label), r, c);
    grid->addWidget(w, r, c + 1);
  };
  put(row, 0, QStringLiteral("Name"), edtName);
  put(row++, 2, QStringLiteral("Key"), edtObjKey);
  put(row, 0, QStringLiteral("Display Name"), edtDisplayName);
  grid->addWidget(lblLastMod, row, 2);
  grid->addWidget(edtLastModified, row++, 3);
  put(row, 0, QStringLiteral("Description"), edtDescription);
  put(row++, 2, QStringLiteral("Last Modified User"), edtLastModUser);
  put(row, 0, QStringLiteral("Action Type"), cbActionType);
  put(row++, 2, QStringLiteral("Version"), edtVersion);
  grid->addWidget(NewLabel(d, QStringLiteral("Categories")), row, 2, Qt::AlignTop);
  auto* categories = new QHBoxLayout;
  categories->addWidget(lbxCategories, 1);
  categories->addWidget(btnEditCateg, 0, Qt::AlignTop);
  grid->addLayout(categories, row++, 3);
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(3, 1);
  auto* box = new QVBoxLayout(p);
  box->addWidget(pnlStatusDetail);
  box->addWidget(rsgFactState, 1);

  // ---- Tags: the field each control writes.
  tvCurrent->SetTag(tagName);
  edtName->SetTag(tagName);
  edtDisplayName->SetTag(tagDisplayName);
  edtDescription->SetTag(tagDescription);
  cbActionType->SetTag(tagActionType);
  cbClassFact->SetTag(tagClassFact);
  cbNulls->SetTag(tagNulls);
  cbReadOnly->SetTag(tagReadOnly);
  lbxCategories->SetTag(tagCategories);
  edtVersion->SetTag(tagVersion);
  FPendingTag = 0;

  // ---- Events: the window's own edit protocol.
  auto change = [this](QObject* s) { ControlOnChange(s); };
  auto exit = [this](QObject* s) { ControlOnExit(s); };
  for (TQvEdit* e : {edtName, edtDisplayName, edtDescription}) e->OnChange = change, e->OnExit = exit;
  for (TQvComboBox* c : {cbActionType, cbClassFact, cbNulls, cbReadOnly}) c->OnChange = change, c->OnExit = exit;
  btnEditCateg->OnClick = [this](QObject*) { EditCategories(lbxCategories, true); };
  tvCurrent->OnEditing = [this](QObject*, TTreeNode* node, bool& allow) {
    Traced trace(this, "tvCurrentEditing");
    allow = false;
    const int key = node && node->Level() == 1 ? static_cast<int>(node->Data()) : 0;
    if (key > 0 && key == StatusKey()) {
      const int r = BeginUpdates(StatusClass, key);
      if (r == 1) {
        allow = true;
        FPendingTag = tagName;
      } else if (r == 0) {
        ShowDetails();
      }
    }
    FLabelEditing = allow;
    UpdateOpButtons();
  };
  pgcListView->OnChanging = [this](QObject*, bool& allow) {
    if (!ChangeAllowed()) allow = false;
  };

  GetDataMan()->GetNames(StatusClass);
  GetDataMan()->GetNames(FactStateClass);
  move(100, 150);
  resize(900, FormHeight);
}

TfrmFactState::~TfrmFactState() = default;

void TfrmFactState::InitialiseTool() { edtDisplayName->setFont(GlobalFont()); }

bool TfrmFactState::IsClassShown(int classKey) { return IsStatusClass(*GetDataMan(), classKey, FFirstFill); }

bool TfrmFactState::IsReadOnlyStatus() {
  if (NoCurrentObject()) return true;
  TRDataMan* dm = GetDataMan();
  const int key = GetObjectKey();
  return FReadOnly || dm->IsObsolete(StatusClass, key) || !FEditMode || dm->IsSystemObject(StatusClass, key, true);
}

// ---- Trees

void TfrmFactState::FillActionTypes() {
  TRDataMan* dm = GetDataMan();
  FillObjectCombo(
      cbActionType, ActionTypeClass, [dm](int cls, int key) { return !dm->IsObsolete(cls, key); }, true, false);
}

void TfrmFactState::FillListView() {
  Traced trace(this, "FillListView");
  FillActionTypes();
  TfrmClassObjectsMaint::FillListView();
  FFirstFill = false;
}

// ---- Details

void TfrmFactState::ShowDetails() {
  TRDataMan* dm = GetDataMan();
  const QScopedValueRollback displaying(FDisplaying, true);
  rsgFactState->HideColumnControl();
  if (NoCurrentObject()) {
    for (TQvEdit* e :
         {edtName, edtDisplayName, edtDescription, edtObjKey, edtLastModified, edtLastModUser, edtVersion})
      e->SetText(QString());
    cbActionType->SetItemIndex(-1);
    lbxCategories->Clear();
  } else {
    const int key = GetObjectKey();
    QString text;
    dm->GetObjStrVal(StatusClass, key, fkName, text);
    edtName->SetText(text);
    if (FCurrentNode && FToolMode) FCurrentNode->SetText(text);
    dm->GetObjStrVal(StatusClass, key, fkDisplayName, text);
    edtDisplayName->SetText(text);
    dm->GetObjStrVal(StatusClass, key, fkDescription, text);
    edtDescription->SetText(text);
    edtObjKey->SetText(QString::number(key));
    ShowLastModified(key, edtLastModified, fkObsoleteDate, fkLastModified);
    const int user = dm->GetObjRefKey(StatusClass, key, fkLastModUser);
    edtLastModUser->SetText(user >= 1 && user != IntNull ? UserLogin(user) : QString());
    dm->GetObjStrVal(StatusClass, key, fkVersion, text);
    edtVersion->SetText(text);
    FillCategoryListBox(lbxCategories, StatusClass, key);
    const int actionType = dm->GetObjRefKey(StatusClass, key, fkActionType);
    cbActionType->SetItemIndex(actionType > 0 && actionType != IntNull ? cbActionType->Items().IndexOfObject(actionType)
                                                                        : -1);
  }
  ShowFactStates();
  UpdateControlStates();
}

void TfrmFactState::UpdateControlStates() {
  const bool shown = !NoCurrentObject();
  const bool readOnly = IsReadOnlyStatus();
  for (QWidget* w : std::initializer_list<QWidget*>{edtName, edtDisplayName, edtDescription, lbxCategories,
                                                    rsgFactState, edtObjKey, edtLastModified, edtLastModUser,
                                                    edtVersion})
    w->setEnabled(shown);
  btnEditCateg->SetEnabled(shown && !readOnly);
  const int cls = shown ? GetDataMan()->GetObjRefKey(StatusClass, GetObjectKey(), fkClass) : 0;
  cbActionType->setEnabled(shown && (cls == ActionTypeClassA || cls == ActionTypeClassB));
  for (TQvEdit* e : {edtName, edtDisplayName, edtDescription}) e->SetReadOnly(readOnly);
  lbxCategories->SetReadOnly(readOnly);
  for (TQvComboBox* c : {cbActionType, cbClassFact, cbNulls, cbReadOnly}) c->SetReadOnly(readOnly);
  FCellMode = readOnly ? 4 : 1;
  FReadOnlyCells = readOnly;
  if (readOnly) rsgFactState->HideColumnControl();
}

// ---- The edit protocol

void TfrmFactState::ControlOnChange(QObject* sender) {
  Traced trace(this, "ControlOnChange");
  if (FDisplaying || NoCurrentObject()) return;
  const int tag = vcl::TagOf(sender);
  if (tag == FPendingTag) return;
  // A combo box put back to the text it was entered with changes nothing.
  if (auto* combo = dynamic_cast<TQvComboBox*>(sender); combo && combo->Text() == combo->PrevText()) return;
  const int r = BeginUpdates(StatusClass, GetObjectKey());
  if (r == 0) {
    ShowDetails();
  } else if (r == 1) {
    FPendingTag = NoCurrentObject() ? 0 : tag;
  }
}

void TfrmFactState::ControlOnExit(QObject* sender) {
  Traced trace(this, "ControlOnExit");
  // The error message moves the focus, which leaves the control once more.
  if (FExiting) return;
  const QScopedValueRollback exiting(FExiting, true);
  if (FPendingTag != vcl::TagOf(sender) || DataChangeControl(sender)) {
    FPendingTag = 0;
  } else {
    ShowValidationError();
    ShowDetails();
    if (auto* control = dynamic_cast<TControl*>(sender); control && control->CanFocus()) control->SetFocus();
  }
  UpdateOpButtons();
}

// ---- Writes

bool TfrmFactState::SetStatusValue(int field, const QString& text, int value) {
  if (NoCurrentObject()) return false;
  TRDataMan* dm = GetDataMan();
  const int key = GetObjectKey();
  bool ok = true;
  switch (field) {
    case tagName: ok = WriteName(text); break;
    case tagDisplayName: ok = dm->SetObjStrVal(StatusClass, key, fkDisplayName, text); break;
    case tagDescription:
      ok = text.isEmpty() ? dm->SetNull(StatusClass, key, fkDescription, true)
                          : dm->SetObjStrVal(StatusClass, key, fkDescription, text);
      break;
    case tagActionType:
      ok = value == 0 ? dm->SetNull(StatusClass, key, fkActionType, true)
                      : dm->SetObjIntVal(StatusClass, key, fkActionType, value);
      break;
    case tagClassFact:
    case tagNulls:
    case tagReadOnly: {
      const int row = CurrentFactState();
      if (row < 1) return true;
      const int fact = field == tagClassFact ? fsFact : field == tagNulls ? fsValueState : fsEditState;
      ok = dm->SetObjIntVal(FactStateClass, row, fact, value);
      if (ok) {
        dm->SetModified(FactStateClass, row);
        dm->SetModified(StatusClass, key);
      }
      break;
    }
    case tagCategories:
      ok = text.isEmpty() ? dm->SetNull(StatusClass, key, fkCategories, true)
                          : dm->SetObjStrVal(StatusClass, key, fkCategories, text);
      break;
    case tagVersion: ok = dm->SetObjStrVal(StatusClass, key, fkVersion, text); break;
    default: break;
  }
  if (!ok) FValidationError = WriteErrorKind(6);
  return ok;
}

bool TfrmFactState::DataChangeControl(QObject* control) {
  Traced trace(this, "DataChangeControl");
  if (NoCurrentObject()) return true;
  const int tag = vcl::TagOf(control);
  bool ok = true;
  switch (tag) {
    case tagName:
      if (control != edtName) return true;  // tree labels are written when edited
      ok = WriteNameEdit();
      break;
    case tagDisplayName: ok = SetStatusValue(tag, edtDisplayName->Text(), 0); break;
    case tagDescription: ok = SetStatusValue(tag, edtDescription->Text(), 0); break;
    case tagActionType: {
      const int index = cbActionType->ItemIndex();
      ok = SetStatusValue(tag, QString(), index > 0 ? static_cast<int>(cbActionType->Items().Objects(index)) : 0);
      break;
    }
    case tagClassFact:
    case tagNulls:
    case tagReadOnly: ok = WriteGridCell(tag); break;
    case tagCategories:
      ok = SetStatusValue(tag, WrapCategoryDelimiters(treetool::ItemsOf(lbxCategories).join(QLatin1Char(','))), 0);
      break;
    default: return true;
  }
  if (ok) ApplyDefaultCategory(this, lbxCategories, StatusClass, GetObjectKey());
  return ok;
}

// ---- Commands

void TfrmFactState::WriteNewObject(int key, const QString& name, int classKey) {
  TRDataMan* dm = GetDataMan();
  dm->SetObjStrVal(StatusClass, key, fkName, name);
  dm->SetObjStrVal(StatusClass, key, fkDisplayName, name);
  dm->SetObjStrVal(StatusClass, key, fkDescription, QStringLiteral("%1 Description").arg(name));
  if (classKey > 0) {
    dm->SetObjIntVal(StatusClass, key, fkClass, classKey);
    dm->SetObjIntVal(StatusClass, key, fkType, 2);
  }
}

void TfrmFactState::SetModalDisplay(int classKey, int& objKey) {
  TfrmClassObjectsMaint::SetModalDisplay(classKey, objKey);
  FModalObj = objKey;
  FillActionTypes();
  ShowDetails();
}

void TfrmFactState::New() {
  if (GridRowFocused()) return;
  TfrmClassObjectsMaint::New();
}

void TfrmFactState::CopyObject() {
  const int source = StatusKey();
  TfrmClassObjectsMaint::CopyObject();
  const int copy = StatusKey();
  if (source < 1 || copy < 1 || copy == source || !IsNew(copy)) return;
  TRDataMan* dm = GetDataMan();
  // The rows are gathered first: copying adds to the list being walked.
  QList<int> rows;
  int row = 0;
  dm->ObjIterInit(FactStateClass, row);
  while (dm->ObjIterNext(FactStateClass, row))
    if (dm->GetObjRefKey(FactStateClass, row, fsOwner) == source && !dm->IsObsolete(FactStateClass, row)) rows << row;
  for (int r : rows) {
    const int copied = dm->CopyFactState(r, copy);
    if (copied > 0) dm->SetObjIntVal(FactStateClass, copied, fsOwner, copy);
  }
  const QScopedValueRollback displaying(FDisplaying, true);
  ShowFactStates();
}

bool TfrmFactState::Undo() {
  const int key = StatusKey();
  const bool answer = TfrmClassObjectsMaint::Undo();
  TRDataMan* dm = GetDataMan();
  // Only when the status was really undone (a refused lock leaves it as it was).
  if (key > 0 && (dm->ObjNotFound(StatusClass, key) || !dm->IsModified(StatusClass, key))) {
    dm->RemoveFactStates(key);
    ShowDetails();
  }
  return answer;
}

void TfrmFactState::ToggleObsolete() {
  Traced trace(this, "ToggleObsolete");
  if (GridRowFocused()) {
    activateWindow();
    if (!ValidateChanges()) return;
    RemoveCurrentRow();
    return;
  }
  const int key = StatusKey();
  TRDataMan* dm = GetDataMan();
  const bool created = key > 0 && IsNew(key);
  const bool wasObsolete = key > 0 && dm->IsObsolete(StatusClass, key);
  TfrmClassObjectsMaint::ToggleObsolete();
  if (key < 1 || created || dm->ObjNotFound(StatusClass, key)) return;
  if (dm->IsObsolete(StatusClass, key) != wasObsolete) {
    SetStatusRowsObsolete(key, !wasObsolete);
    ShowDetails();
  }
}

void TfrmFactState::LockRequested() {
  Traced trace(this, "LockRequested");
  TfrmMaint::LockRequested();
  // The rows are edited with their statuses: their class is locked whole as well.
  StartUpdate(FactStateClass, WholeClassKey);
  LoadCurrentObject();
  ShowDetails();
  UpdateOpButtons();
}

void TfrmFactState::RefreshDisplay() {
  Traced trace(this, "RefreshDisplay");
  activateWindow();
  TRDataMan* dm = GetDataMan();
  for (int cls : {FactStateClass, ClassOfClasses}) dm->GetNames(cls);
  FillActionTypes();
  TfrmClassObjectsMaint::RefreshDisplay();  // the statuses' names and trees, the current one and its details
}

void TfrmFactState::SelectCurrentNode(int status) {
  // A node already selected raises no change: the status becomes current all the same.
  if (TTreeNode* node = FindNode(StatusClass, status); node && node != FCurrentNode) tvCurrentChange(node);
}

void TfrmFactState::FocusOnError(int classKey, int tabClass, int& objKey, const std::vector<quint8>& options) {
  if (classKey == FactStateClass) {
    const int status = objKey / RowKeyFactSpan + 1, fact = objKey % RowKeyFactSpan;
    int key = status;
    TfrmClassObjectsMaint::FocusOnError(StatusClass, tabClass, key, options);
    SelectCurrentNode(status);
    if (StatusKey() == status) SelectFactStateRow(GetDataMan()->FindFactState(status, fact), 0);
    return;
  }
  TfrmClassObjectsMaint::FocusOnError(classKey, tabClass, objKey, options);
  if (classKey == StatusClass) SelectCurrentNode(objKey);
}

int TfrmFactState::BeginUpdates(int classKey, int objKey) {
  const int r = TfrmClassObjectsMaint::BeginUpdates(classKey, objKey);
  if (r == 2 && classKey == StatusClass) {  // the base read the status and its tree again
    GetDataMan()->GetNames(FactStateClass);
    ShowDetails();
  }
  return r;
}

void RegisterStatusTool() {
  RegisterToolWindow(FactStateClass, [](QObject* owner, int classKey, int tabClass, int& objKey, int mode) {
    return TfrmMaint::Create<TfrmFactState>(owner, classKey, tabClass, objKey, {static_cast<quint8>(mode)});
  });
}
