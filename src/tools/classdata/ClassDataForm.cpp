// The Class and Data Tool's window from creation to destruction: the set-up
// at creation (tags, the lists it loads, the Data page's data set and grid,
// the remote frames' callbacks), activation, and the events that move the
// administrator between classes and pages: the selection and label editing
// of the class trees with their vetoes, the page changes of both page
// controls, "Include Config", the diagnostic view and the tool menu.
#include <QMenu>
#include <QShortcut>
#include <array>

#include "platform/db/DataSource.h"
#include "src/comp/RConfigObjGrid.h"
#include "src/comp/RConfigObjSet.h"
#include "src/data/FactKeys.h"
#include "src/data/RDataMan.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/toolkit/DetailMouseFilter.h"
#include "src/toolkit/ToolHost.h"
#include "src/tools/classdata/ClassData.h"
#include "src/tools/classdata/RemoteFrames.h"

using namespace factkeys;

namespace {

constexpr int ParamClass = 8;

// The three remote storage frames.
std::array<TrmBaseFrame*, 3> RemoteFrames(TfrmClassData* form) {
  return {form->rmRemoteSysFacts1, form->rmRemoteTable1, form->rmRemoteFacts1};
}

}  // namespace

// ---- Creation and destruction

void TfrmClassData::FormCreate() {
  // The move-facts script starts empty for this window.
  MoveScript().clear();
  const std::pair<TControl*, int> tags[] = {
      {tvCurrent, 1},         {edtClassName, 1},       {edtDisplayName, 2},      {zbtDispNameFact, 3},
      {edtClassDesc, 4},      {zbtClassStatusF, 5},    {chkClassAdminStatic, 6}, {chkClassShared, 6},
      {chkClassKeyAdjusted, 6}, {chkClassStruct, 6},   {chkClassCached, 6},      {chkClassDynamic, 6},
      {chkClassExternal, 6},  {cmbSecurityGroup, 7},   {chkClassDescF, 10},      {chkClassTypeF, 12},
      {zbtClassTypeF, 12},    {memClassNExpr, 13},     {edtClassNPad, 14},       {edtClassTableName, 15},
      {btnClassTableName, 15}, {zbtCategF, 18},        {zbtVersionF, 19},        {lbxCategories, 20},
      {chkLastModDetails, 21}};
  for (const auto& [control, tag] : tags) control->SetTag(tag);
  // The remote frames edit through this window's lock and refresh its buttons.
  for (TrmBaseFrame* frame : RemoteFrames(this)) {
    frame->SetStartUpdateHandler([this](int classKey, int objKey) { return StartUpdate(classKey, objKey); });
    frame->SetUpdateOpButtonsHandler([this] { UpdateOpButtons(); });
  }
  resize(960, 560);
  SuppressDisplayNameFact = false;
  ShowDiagnosticControls();

  TRDataMan* dm = GetDataMan();
  dm->GetFullObject(ClassClass, SecurityGroupClass, true, false);
  dm->ReloadNames(SecurityGroupClass);
  dm->ReloadNames(ParamClass);
  dm->ReloadNames(SearchClass);
  dm->GetNames(FactClass);
  dm->GetNames(ClassClass);
  FillParameterPicker();
  tZoomButton1->SetItemIndex(-1);

  // The Data page's data set (its rows are the objects of the selected class) and its source.
  ObjSet = new TRConfigObjSet;
  ObjSet->SetShowTypeLabels(true);
  ObjSet->OnLockRecord = [this](TRConfigObjSet* dataSet) { return LockDataObject(dataSet); };
  ObjSet->OnAfterInternalPost = [](TDataSet*) {};
  ObjSet->OnCursorClosed = [this](TDataSet*) { ForgetObjectNodes(); };
  ObjSet->OnBeforeSetText = [this](TField* field, const QString& text) { CheckDataValue(field, text); };
  ObjSet->OnAfterSetText = [this](TField* field) { RegroupObjectNode(field); };
  ObjSet->BeforeInsert = [this](TDataSet*) { DataBeforeInsert(); };
  ObjSet->BeforeCancel = [this](TDataSet*) { DataRowCancelling(); };
  ObjSet->AfterCancel = [this](TDataSet*) { DataRowCancelled(); };
  dsObjSet = new TDataSource(ObjSet);
  // The object grid "grdObjectGrid" over the whole page, beside the structure tree.
  BuildDataTab();

  pgcDetail->HelpContext = TabSheet2->HelpContext;
  pgcDetail->SetActivePage(TabSheet2);
}

void TfrmClassData::InitialiseTool() {
  const QFont font = GlobalFont();
  for (QWidget* w : std::initializer_list<QWidget*>{edtDisplayName, memClassNExpr, grdObjectGrid}) w->setFont(font);
}

TfrmClassData::~TfrmClassData() { FormDestroy(); }

void TfrmClassData::FormDestroy() {
  // What the controls signal on the way out must not reach this part of the window.
  FDisplaying = true;
  for (QWidget* w : findChildren<QWidget*>()) w->blockSignals(true);
  for (TTreeView* tree : {static_cast<TTreeView*>(tvCurrent), static_cast<TTreeView*>(tvObsolete)}) {
    tree->OnChange = nullptr;
    tree->OnChanging = nullptr;
    // A label editor still open commits its text when the window goes.
    tree->OnEditing = nullptr;
    tree->OnEdited = nullptr;
  }
  // Only the tool window is the one the main window keeps; a modal copy going leaves it open.
  if (auto* main = ToolHost(); main && FToolMode) main->SetClassToolOpen(false);
  // Data tab: the objects forget their nodes while the data set closes.
  if (grdObjectGrid) grdObjectGrid->SetDataSource(nullptr);
  CloseDataTab();
  delete dsObjSet;
  delete ObjSet;
  MoveScript().clear();
  if (FToolMode) ForgetClassNodes();
}

// ---- Wiring

void TfrmClassData::WireControls() {
  for (TTreeViewDrag* tree : {tvCurrent, tvObsolete}) {
    tree->OnChange = [this, tree](QObject*, TTreeNode* node) { tvCurrentChange(tree, node); };
    tree->OnChanging = [this](QObject*, TTreeNode*, bool& allow) {
      FLabelEditing = false;
      tvCurrentChanging(allow);
    };
    tree->OnEnter = [this](QObject*) { UpdateOpButtons(); };
    tree->OnExit = [this](QObject*) {
      FLabelEditing = false;
      UpdateOpButtons();
    };
  }
  tvCurrent->OnEditing = [this](QObject*, TTreeNode* node, bool& allow) { tvCurrentEditing(node, allow); };
  tvCurrent->OnEdited = [this](QObject*, TTreeNode* node, QString& text) { tvCurrentEdited(node, text); };
  // Obsolete classes are never renamed.
  tvObsolete->OnEditing = [](QObject*, TTreeNode*, bool& allow) { allow = false; };
  pgcListView->OnChange = [this](QObject*) { pgcListViewChange(); };
  pgcListView->OnChanging = [this](QObject*, bool& allow) { pgcListViewChanging(allow); };
  pgcDetail->OnChange = [this](QObject*) { pgcDetailChange(); };
  pgcDetail->OnChanging = [this](QObject*, bool& allow) { pgcDetailChanging(allow); };
  CheckBox8->OnClick = [this](QObject*) { CheckBox8Click(); };
  QObject::connect(popToolMenu, &QMenu::aboutToShow, this, [this] { popToolMenuPopup(); });
  WireEditing();
  WireStructure();
  WireFlags();

  // The diagnostic view: Ctrl and Alt held on the detail area, then a double click; or Ctrl+Shift+D.
  WatchDetailMouse(this, DetailPanel);
  auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D), this);
  shortcut->setObjectName(QStringLiteral("scDiagnosticView"));
  QObject::connect(shortcut, &QShortcut::activated, this, [this] { SetDebugMode(!FDebugMode); });
  OnActivate = [this](QObject*) { FormActivate(); };
}

// ---- Activation

void TfrmClassData::FormActivate() {
  // The tree takes the focus on the first activation, at the end, and only when it can.
  const bool first = FFirstActivate;
  FFirstActivate = false;
  TfrmMaint::FormActivate();
  for (TrmBaseFrame* frame : RemoteFrames(this)) frame->ReadOnly = FReadOnly;
  UpdateGridEditing();  // a read-only user's grid takes no edit
  RefreshUnlessMending();
  UpdateLockButton();
  UpdateOpButtons();
  if (first) {
    if (tvCurrent->CanFocus()) tvCurrent->SetFocus();
    else FFirstActivate = true;
  }
}

// The edit mode is read again with the details: a data row's edit sets it without the class lock, so while
// a value is mended (back from its own box for a refused cell, say) it stays as well.
void TfrmClassData::RefreshOnActivation() {
  TRDataMan* dm = GetDataMan();
  FEditMode = dm->IsClassLocked(ClassClass) || dm->IsClassLocked(FactClass) ||
              (DataPageActive() && GetObjectKey() > 0 && dm->IsClassLocked(GetObjectKey()));
  SetControlStates();
  ShowDetails();
}

// ---- The class trees

void TfrmClassData::tvCurrentChange(TTreeView*, TTreeNode* node) {
  vcl::TWaitCursor wait;
  FLevelCount = 0;
  trvStruct->SetSelected(nullptr);
  FCurrentNode = node;
  const int key = node ? static_cast<int>(node->Data()) : 0;
  TRDataMan* dm = GetDataMan();
  if (ClassExists(key)) {
    SetTabVisibility();
    if (!dm->IsCreated(ClassClass, key) && !dm->AreClassFactsLoaded(key)) {
      dm->GetFullObject(ClassClass, key, true, false);
      dm->LoadClassFacts(key, true);
    }
  }
  if (node) LoadCurrentObject();
  CloseDataTab();
  if (node && pgcDetail->ActivePage() == tabData) OpenDataTab();
  ShowDetails();
  UpdateOpButtons();
  WriteMoveFactsScript();  // the move script belongs to the new class
}

void TfrmClassData::tvCurrentChanging(bool& allow) {
  ShowClassLockState();
  allow = !FCurrentNode || ValidateChanges();
  if (!allow) {
    ShowValidationError();
    return;
  }
  // Recorded moves of saved facts go with the class: leaving it asks first.
  if (HasPendingFactMoves()) allow = ConfirmDropFactMoves();
}

void TfrmClassData::tvCurrentEditing(TTreeNode* node, bool& allow) {
  FLabelEditing = true;  // object cut, copy and paste wait while a label is edited
  allow = false;
  TRDataMan* dm = GetDataMan();
  const int key = node ? static_cast<int>(node->Data()) : 0;
  if (!node || node != FCurrentNode || !ClassExists(key) || dm->IsSystemObject(ClassClass, key, true)) {
    FLabelEditing = false;
    return;
  }
  switch (BeginUpdates(ClassClass, key)) {
    case 0: ShowDetails(); break;
    case 1:
      FPendingTag = vcl::TagOf(tvCurrent);
      allow = true;
      break;
    default:  // locked, but the server's copy was newer and is shown now
      FLabelEditing = false;
      return;
  }
  FLabelEditing = allow;
  UpdateOpButtons();
}

void TfrmClassData::tvCurrentEdited(TTreeNode* node, QString& text) {
  FLabelEditing = false;
  FPendingTag = 0;  // a finished label edit leaves nothing pending
  const int key = node ? static_cast<int>(node->Data()) : 0;
  // A label still open when its class went (Undo or Cancel of a new class) writes nothing.
  if (!ClassExists(key)) return;
  if (key == GetObjectKey() && SetObjectText(vcl::TagOf(tvCurrent), text, 0)) {
    const bool wasDisplaying = FDisplaying;
    FDisplaying = true;
    edtClassName->SetText(text);
    FDisplaying = wasDisplaying;
  } else {
    ShowValidationError();
    // The label shows the stored name again.
    GetDataMan()->GetObjectName(ClassClass, key, text);
    if (tvCurrent->CanFocus()) tvCurrent->SetFocus();
    SelectNode(node, false);
  }
  UpdateOpButtons();
}

// ---- Include Config

void TfrmClassData::SetIncludeConfig(bool value) {
  if (CheckBox8->Checked() != value) CheckBox8->SetChecked(value);  // its click handler refreshes
  else CheckBox8Click();
}

void TfrmClassData::CheckBox8Click() {
  FIncludeConfig = CheckBox8->Checked();
  RefreshListView();
}

// ---- Page changes

void TfrmClassData::pgcListViewChanging(bool& allow) {
  ShowClassLockState();
  allow = true;
  const int key = GetObjectKey();
  if (!ClassExists(key)) return;
  if (FPendingTag != 0 || GetDataMan()->IsModified(ClassClass, key)) {
    allow = ValidateChanges();
    if (!allow) ShowValidationError();
  }
}

void TfrmClassData::pgcListViewChange() {
  TTreeView* tree = pgcListView->ActivePage() == tsCurrent ? static_cast<TTreeView*>(tvCurrent) : tvObsolete;
  tvCurrentChange(tree, tree->Selected());
  UpdateOpButtons();
}

void TfrmClassData::pgcDetailChanging(bool& allow) {
  allow = FToolMode && ValidateChanges();
  if (FToolMode && !allow) ShowValidationError();
}

void TfrmClassData::ShowRemotePage(TrmBaseFrame* frame) {
  const int key = GetObjectKey();
  frame->ReadOnly = FReadOnly;
  if (frame == rmRemoteTable1) rmRemoteTable1->ClassObject = key;
  else if (frame == rmRemoteSysFacts1) rmRemoteSysFacts1->ClassObject = key;
  else rmRemoteFacts1->ClassObject = key;
  frame->DisplayObject();
  frame->SetDisplay();
}

void TfrmClassData::ShowDataPage() {
  if (!FCurrentNode) return OpenDataTab();
  if (GetDataMan()->IsClassStatic(GetObjectKey())) OpenDataTab();
  else SetTabVisibility();
  UpdateLockButton();
}

void TfrmClassData::pgcDetailChange() {
  if (!FToolMode) return;
  TTabSheet* page = pgcDetail->ActivePage();
  if (page == tabRemoteFacts) ShowRemotePage(rmRemoteFacts1);
  else if (page == tabRemoteSysFacts) ShowRemotePage(rmRemoteSysFacts1);
  else if (page == tabRemoteTable) ShowRemotePage(rmRemoteTable1);
  else if (page == tabData) ShowDataPage();
  else UpdateLockButton();
  if (page == tabStructure) FillStructureTab();
  // The help of the page now shown (a Data page that hid itself leaves the Detail page).
  pgcDetail->HelpContext = pgcDetail->ActivePage() ? pgcDetail->ActivePage()->HelpContext : TabSheet2->HelpContext;
  SetControlStates();
  UpdateOpButtons();
}

// ---- Diagnostic view

void TfrmClassData::scbDetailViewMouse(Qt::KeyboardModifiers modifiers) {
  FDebugArmed = (modifiers & Qt::ControlModifier) && (modifiers & Qt::AltModifier);
}

void TfrmClassData::scbDetailViewDblClick() {
  if (FDebugArmed) SetDebugMode(!FDebugMode);
}

void TfrmClassData::SetDebugMode(bool on) {
  FDebugMode = on;
  // The frames' diagnostic view follows.
  for (TrmBaseFrame* frame : RemoteFrames(this)) frame->DebugMode = on;
  rmRemoteFacts1->edtRem3FactKey->SetVisible(on);
  ShowDiagnosticControls();
  SetControlStates();
}

void TfrmClassData::ShowDiagnosticControls() {
  pnlDiagnostic->setVisible(FDebugMode);
  chkClassExtensible->setVisible(FDebugMode);
  chkConfig->setVisible(FDebugMode);
}

// ---- Tool menu

void TfrmClassData::popToolMenuPopup() {
  // A cell being typed into is written before the menu's command can act on its row.
  if (!DataPageActive() || !grdObjectGrid->EditorMode()) return;
  grdObjectGrid->SetEditorMode(false);
  grdObjectGrid->viewport()->update();
}
