#include "src/tools/scripting/ScriptingTool.h"

#include <QApplication>
#include <QClipboard>
#include <QScopedValueRollback>
#include <QVBoxLayout>

#include "platform/vcl/Dialogs.h"
#include "src/shared/global/QvgTraceControl.h"
#include "src/toolkit/StoredState.h"

// The window: construction and opening, the current object, the lock, edit,
// commit and cancel cycle, and the operation buttons.

using namespace script;

RTL_CLASS_IMPL(TfrmScripting, TfrmMaint)

namespace {
constexpr int ClassOfClasses = 1;
constexpr int MinWidth = 855, FormHeight = 560;
}  // namespace

TfrmScripting::TfrmScripting(QObject* owner) : TfrmMaint(owner) {
  Traced trace(this, "Create");
  TRDataMan* dm = DM();
  for (int cls : {ScriptClass, NodeClass, ChainClass, SecurityGroupClass}) {
    ReadAfresh(ClassOfClasses, cls);
    dm->LoadClassFacts(cls, false);
    dm->AssignSystemFacts(cls);
  }
  setObjectName(QStringLiteral("frmScripting"));
  SetCaption(QStringLiteral("Scripting Tool"));
  HelpContext = 10009;
  TabSheet1->SetCaption(QStringLiteral("Scripting"));
  TabSheet2->SetCaption(QStringLiteral("Detail"));
  for (TTreeViewDrag* tree : {tvCurrent, tvObsolete}) tree->SetSortType(stText);
  tvObsolete->SetReadOnly(true);

  // The script's details above, the node's below; their controls come with the details.
  pnlDivider = Named(new TPanel(TabSheet2), "pnlDivider");
  pnlDivider->setFixedHeight(4);
  scbNodeDetail = Named(new QScrollArea(TabSheet2), "scbNodeDetail");
  scbNodeDetail->setWidgetResizable(true);
  scbNodeDetail->setWidget(new QWidget);
  if (auto* box = qobject_cast<QVBoxLayout*>(TabSheet2->layout())) {
    box->addWidget(pnlDivider);
    box->addWidget(scbNodeDetail, 1);
  }

  WireTrees();
  BuildDetails();
  BuildGrid();
  OnActivate = [this](QObject*) { FormActivate(); };
  pgcListView->OnChanging = [this](QObject*, bool& allow) { pgcListViewChanging(allow); };
  pgcListView->OnChange = [this](QObject*) { pgcListViewChange(); };

  FEditMode = dm->IsClassLocked(ScriptClass);
  UpdateLockButton();
  tvCurrent->SetSelected(nullptr);
  tvObsolete->SetSelected(nullptr);
  resize(MinWidth, FormHeight);
}

TfrmScripting::~TfrmScripting() {
  Traced trace(this, "Destroy");
  if (FSubscribed) {
    FSubscribed = false;
    DM()->UnsubscribeListener(this);
  }
}

void TfrmScripting::Trace(const QString& text) const { QvgTrace()->WriteMsg(text, ContextOf(this)); }

void TfrmScripting::showEvent(QShowEvent* event) {
  TfrmMaint::showEvent(event);
  if (FPlaced) return;
  FPlaced = true;
  grdNodeChain->SetResGridOptions(TResGridOptions{goAllowNewRows});
  {
    const QScopedValueRollback displaying(FDisplaying, true);
    for (int column : {2, 3, 4, 5, 7}) FillGridEditor(column);
  }
  // The main window placed the window, or it came back where it was closed: it stays there.
  if (width() < MinWidth) resize(MinWidth, height());
  UpdateLockButton();
  UpdateOpButtons();
}

void TfrmScripting::FormActivate() {
  TfrmMaint::FormActivate();
  if (!FToolMode) return;
  TRDataMan* dm = DM();
  FEditMode = dm->IsClassLocked(ScriptClass) || dm->IsClassLocked(NodeClass) || dm->IsClassLocked(ChainClass);
  if (auto* host = ToolHost()) host->SetLockButton(ScriptClass);
  UpdateLockButton();
  UpdateOpButtons();
}

// ---- Open modes

void TfrmScripting::SetDisplay(int classKey, int objKey) {
  ClientAssert(classKey == ScriptClass || classKey == NodeClass || classKey == ChainClass,
               QStringLiteral("Not Script Class"));
  TfrmMaint::SetDisplay(classKey, objKey);
  ReloadScripts();
  FillListView();
  ShowDetails();
  DM()->SubscribeListener(this);
  FSubscribed = true;
}

void TfrmScripting::SetModalDisplay(int classKey, int& objKey) {
  ClientAssert(classKey == ScriptClass || classKey == NodeClass || classKey == ChainClass,
               QStringLiteral("Not Script Class"));
  TfrmMaint::SetModalDisplay(classKey, objKey);
  ReloadScripts();
  if (classKey == ScriptClass && objKey > 0) FCurrentScript = objKey;
  if (TRAdminScript* script = CurrentScript()) {
    FCurrentNodeKey = script->GetNode(0) ? script->GetNode(0)->Key() : 0;
    ShowDetails();
  }
}

// ---- Current object

TRAdminScript* TfrmScripting::CurrentScript() const {
  TRAdminScriptList* model = ScriptListIfAny();
  return model ? model->FindScript(FCurrentScript) : nullptr;
}

TRAdminNode* TfrmScripting::CurrentNode() const {
  TRAdminScriptList* model = ScriptListIfAny();
  return model ? model->FindNode(FCurrentNodeKey) : nullptr;
}

TRAdminNodeChain* TfrmScripting::CurrentChain() const {
  TRAdminScriptList* model = ScriptListIfAny();
  return model ? model->FindNodeChain(FCurrentChain) : nullptr;
}

int TfrmScripting::GetCurrentClassKey() {
  QWidget* active = ActiveControl();
  if (active && NodeControls.contains(active)) return NodeClass;
  if (active && ChainControls.contains(active)) return ChainClass;
  if (auto* tree = dynamic_cast<TTreeView*>(active)) {
    TTreeNode* selected = tree->Selected();
    if (selected && selected->Level() == 1) return NodeClass;
  }
  return ScriptClass;
}

int TfrmScripting::GetCurrentObjectKey() {
  const int classKey = GetCurrentClassKey();
  if (EntryClass(FCurrentNode) == classKey) return EntryKey(FCurrentNode);
  if (classKey == NodeClass) return FCurrentNodeKey;
  if (classKey == ChainClass) return FCurrentChain;
  if (FCurrentNode && EntryClass(FCurrentNode->Parent()) == classKey) return EntryKey(FCurrentNode->Parent());
  if (classKey == ScriptClass) return FCurrentScript;
  return 0;
}

void TfrmScripting::GetCurrentObj(int& classKey, int& objKey) {
  classKey = ScriptClass;
  objKey = CurrentScript() ? FCurrentScript : 0;
}

void TfrmScripting::SetCurrentFromNode(TTreeNode* entry) {
  FCurrentNode = entry;
  FCurrentScript = FCurrentNodeKey = 0;
  if (!entry) return;
  TRAdminScriptList* model = ScriptList();
  switch (EntryClass(entry)) {
    case ScriptClass:
      if (TRAdminScript* script = model->FindScript(EntryKey(entry))) {
        FCurrentScript = script->Key();
        if (TRAdminNode* first = script->GetNode(0)) FCurrentNodeKey = first->Key();
      }
      break;
    case NodeClass:
      if (TRAdminNode* node = model->FindNode(EntryKey(entry))) {
        FCurrentNodeKey = node->Key();
        if (TRAdminScript* script = EntryClass(entry->Parent()) == ScriptClass
                                        ? model->FindScript(EntryKey(entry->Parent()))
                                        : nullptr) {
          FCurrentScript = script->Key();
          for (int i = 0; i < script->NodeCount(); ++i)
            if (script->GetNode(i) == node) script->CurrentNodeIndex = i;
        }
      }
      break;
    default: break;
  }
}

void TfrmScripting::LoadCurrentObject() {
  TfrmMaint::LoadCurrentObject();
  if (!tvCurrent->Selected() && !tvObsolete->Selected()) FCurrentNodeKey = FCurrentScript = 0;
  const int classKey = GetCurrentClassKey();
  if (classKey != ScriptClass && CurrentScript()) ReadAfresh(ScriptClass, FCurrentScript);
  if (classKey != NodeClass && CurrentNode()) ReadAfresh(NodeClass, FCurrentNodeKey);
  std::vector<int> chains;
  if (TRAdminNode* node = CurrentNode())
    for (int i = 0; i < node->NodeChainCount(); ++i) chains.push_back(node->GetNodeChain(i)->Key());
  for (int key : chains) ReadAfresh(ChainClass, key);
}

bool TfrmScripting::NodeObject(const TTreeNode* node, int& classKey, int& objKey) {
  classKey = EntryClass(node);
  objKey = EntryKey(node);
  return classKey > 0 && objKey > 0;
}

// ---- Operation buttons

quint16 TfrmScripting::ComputeOpMask() {
  if (!FEditMode) return obCopy | obExit | obRefresh;
  QWidget* active = ActiveControl();
  const bool gridActive = active && ChainControls.contains(active);
  TRAdminSuperFB* object = nullptr;
  TRAdminScript* script = CurrentScript();
  TRAdminNode* node = nullptr;
  if (script) {
    if (gridActive) {
      object = CurrentChain();
    } else {
      TTreeNode* selected = GetActiveTree()->Selected();
      TRAdminScriptList* model = ScriptList();
      if (EntryClass(selected) == ScriptClass) object = model->FindScript(EntryKey(selected));
      if (EntryClass(selected) == NodeClass) object = node = model->FindNode(EntryKey(selected));
    }
  }
  if (!object) return obNew | obExit | obRefresh;
  auto* tree = dynamic_cast<TTreeView*>(active);
  const bool first = gridActive || (tree && !FLabelEditing && !tree->IsEditing());
  const bool obsolete = object->IsObsolete() || IsObsoletePageActive();
  quint16 mask;
  if (object->IsCreated())
    mask = obsolete ? (first ? 834 : 842) : (first ? 970 : 990);
  else if (object->IsModified())
    mask = obsolete ? (first ? 866 : 874) : (first ? 1002 : 1022);
  else {
    mask = obsolete ? (first ? 802 : 810) : (first ? 938 : 958);
    if (!obsolete && ((script && script->HasChanges()) || (node && node->HasChanges()))) mask |= obUndo;
  }
  if (first) {
    if (FClipboardObject > 0 && !obsolete) mask |= obPaste;
  } else if (!QApplication::clipboard()->text().isEmpty()) {
    mask |= obPaste;
  }
  return mask;
}

void TfrmScripting::UpdateOpButtons() {
  const quint16 mask = ComputeOpMask();
  FOpButtons = mask;
  toolhost::EnableOpButtons(mask);
  EnablePopup(mask);
}

// ---- Lock, commit, cancel, refresh

int TfrmScripting::BeginUpdates(int classKey, int objKey) {
  const int result = TfrmMaint::BeginUpdates(classKey, objKey);
  if (result == 2) {
    ReloadObject(classKey, objKey, true);
    ShowDetails();
  }
  return result;
}

void TfrmScripting::ClassLocked(int classKey) {
  TfrmMaint::ClassLocked(classKey);
  ReloadScripts();
  FCurrentNode = nullptr;
}

void TfrmScripting::LockRequested() {
  activateWindow();
  FEditMode = true;
  StartUpdate(ScriptClass, WholeClassKey);
  UpdateLockButton();
  LoadCurrentObject();
  ShowDetails();
  UpdateOpButtons();
}

void TfrmScripting::CommitComplete() {
  TfrmMaint::CommitComplete();
  ScriptList()->ResetTriggers();
  ReloadScripts();
  LoadCurrentObject();
  ShowDetails();
  UpdateOpButtons();
}

void TfrmScripting::CancelComplete() {
  TfrmMaint::CancelComplete();
  ScriptList()->ResetTriggers();
  ReloadScripts();
  FClipboardObject = 0;
  FNodeCopied = false;
  FFieldClass = FFactClass = -1;
  LoadCurrentObject();
  ShowDetails();
  UpdateOpButtons();
}

void TfrmScripting::RefreshDisplay() {
  ReloadScripts();
  LoadCurrentObject();
  ShowDetails();
}

void TfrmScripting::FocusOnError(int classKey, int, int& objKey, const std::vector<quint8>&) {
  TTreeNode* entry = nullptr;
  int chainKey = 0;
  switch (classKey) {
    case ScriptClass:
    case NodeClass: entry = FindTreeEntry(classKey, objKey, 0); break;
    case ChainClass:
      if (TRAdminNodeChain* chain = ScriptList()->FindNodeChain(objKey)) {
        chainKey = chain->Key();
        entry = FindTreeEntry(NodeClass, chain->GetOwnerNode(), 0);
      }
      break;
    default: break;
  }
  if (!entry) return;
  TTabSheet* page = entry->TreeView() == tvObsolete ? tsObsolete : tsCurrent;
  if (pgcListView->ActivePage() != page) {
    pgcListView->SetActivePage(page);
    pgcListViewChange();
  }
  SelectNode(entry, true);
  if (chainKey > 0) FCurrentChain = chainKey;  // the grid row follows with the details
}

// ---- Registration

void RegisterScriptingTool() {
  RegisterToolWindow(ScriptClass, [](QObject* owner, int classKey, int tabClass, int& objKey, int mode) {
    return TfrmMaint::Create<TfrmScripting>(owner, classKey, tabClass, objKey, {static_cast<quint8>(mode)});
  });
}
