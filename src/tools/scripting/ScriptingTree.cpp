#include <QHash>
#include <QScopedValueRollback>

#include "src/tools/scripting/ScriptingTool.h"

// The trees of scripts and nodes: their fill, the entries the notifications
// add, move, rename and remove, the selection and renaming by label edit.

using namespace script;

namespace {
constexpr int ErrNameNotUnique = 21, ErrEmptyName = 22;
}  // namespace

void TfrmScripting::WireTrees() {
  for (TTreeViewDrag* tree : {tvCurrent, tvObsolete}) {
    tree->OnChange = [this](QObject*, TTreeNode* entry) {
      if (FBuilding == 0) tvCurrentChange(entry);
    };
    tree->OnChanging = [this](QObject*, TTreeNode*, bool& allow) {
      FLabelEditing = false;
      if (FBuilding == 0) tvTreeChanging(allow);
    };
    tree->OnEdited = [this](QObject*, TTreeNode* entry, QString& text) { tvEdited(entry, text); };
  }
  tvCurrent->OnEditing = [this](QObject*, TTreeNode* entry, bool& allow) { tvEditing(entry, allow); };
  tvObsolete->OnEditing = [](QObject*, TTreeNode*, bool& allow) { allow = false; };
}

QString TfrmScripting::TreeName(const TTreeView* tree) const {
  if (tree == tvCurrent) return QStringLiteral("current");
  if (tree == tvObsolete) return QStringLiteral("obsolete");
  return QStringLiteral("unknown");
}

// ---- Filling

void TfrmScripting::ReloadScripts() {
  TRDataMan* dm = DM();
  dm->HoldNotifications();
  struct Release {
    TRDataMan* Dm;
    ~Release() { Dm->ReleaseNotifications(); }
  } release{dm};
  for (int cls : {ScriptClass, NodeClass, ChainClass}) dm->GetAllFull(cls, true);
  for (int cls : {TriggerClass, ConditionClass, OperationClass}) dm->GetNames(cls);
}

void TfrmScripting::FillListView() {
  Traced trace(this, "FillListView");
  const QScopedValueRollback building(FBuilding, FBuilding + 1);
  FCurrentNode = nullptr;
  for (TTreeViewDrag* tree : {tvCurrent, tvObsolete}) {
    tree->Items().BeginUpdate();
    tree->SetSelected(nullptr);
    tree->Items().Clear();
  }
  FLostCurrent = FLostObsolete = nullptr;
  TRAdminScriptList* model = ScriptList();
  QHash<int, TTreeNode*> scriptsOf[2];  // by script key, Current and Obsolete
  auto scriptEntry = [&](TTreeViewDrag* tree, TRAdminScript* script) {
    TTreeNode*& entry = scriptsOf[tree == tvObsolete][script->Key()];
    if (!entry) entry = tree->Items().AddChildObject(nullptr, script->Name(), EntryData(ScriptClass, script->Key()));
    return entry;
  };
  model->FirstScript();
  for (TRAdminScript* script = nullptr; model->NextScript(script);)
    scriptEntry(script->IsObsolete() ? tvObsolete : tvCurrent, script);
  model->FirstNode();
  for (TRAdminNode* node = nullptr; model->NextNode(node);) {
    TTreeViewDrag* tree = node->IsObsolete() ? tvObsolete : tvCurrent;
    TRAdminScript* script = model->FindScript(node->GetScript());
    TTreeNode* parent = script ? scriptEntry(tree, script) : AddLostGroup(tree);
    tree->Items().AddChildObject(parent, node->Name(), EntryData(NodeClass, node->Key()));
  }
  for (TTreeViewDrag* tree : {tvCurrent, tvObsolete}) {
    tree->AlphaSort();
    tree->Items().EndUpdate();
  }
}

TTreeNode* TfrmScripting::AddLostGroup(TTreeViewDrag* tree) {
  TTreeNode*& group = tree == tvObsolete ? FLostObsolete : FLostCurrent;
  if (!group) group = tree->Items().AddChildObject(nullptr, LostNodesText, 0);
  return group;
}

TTreeNode* TfrmScripting::ScriptEntry(TTreeViewDrag* tree, int scriptKey) const {
  for (TTreeNode* entry = tree->Items().GetFirstNode(); entry; entry = entry->GetNextSibling())
    if (EntryClass(entry) == ScriptClass && EntryKey(entry) == scriptKey) return entry;
  return nullptr;
}

TTreeNode* TfrmScripting::FindTreeEntry(int classKey, int objKey, int which) {
  if (classKey != ScriptClass && classKey != NodeClass) return nullptr;
  for (TTreeViewDrag* tree : {tvCurrent, tvObsolete}) {
    if ((which == 1 && tree != tvCurrent) || (which == 2 && tree != tvObsolete)) continue;
    for (TTreeNode* entry = tree->Items().GetFirstNode(); entry; entry = entry->GetNext())
      if (EntryClass(entry) == classKey && EntryKey(entry) == objKey) return entry;
  }
  return nullptr;
}

void TfrmScripting::DeleteEntry(TTreeNode* entry) {
  const QScopedValueRollback building(FBuilding, FBuilding + 1);
  for (TTreeNode* n : entry->Branch()) {
    if (n == FCurrentNode) FCurrentNode = nullptr;
    if (n == FLostCurrent) FLostCurrent = nullptr;
    if (n == FLostObsolete) FLostObsolete = nullptr;
  }
  entry->Delete();
}

// ---- Entries that notifications bring

bool TfrmScripting::InsertNodeIntoTree(int nodeKey) {
  // Never the model's first use: that subscribes it, which a notification walk forbids.
  TRAdminScriptList* model = ScriptListIfAny();
  TRAdminNode* node = model ? model->FindNode(nodeKey) : nullptr;
  if (!node) return false;
  TTreeViewDrag* tree = node->IsObsolete() ? tvObsolete : tvCurrent;
  if (FindTreeEntry(NodeClass, nodeKey, tree == tvObsolete ? 2 : 1)) return false;
  // A node of a script the model does not hold waits for the next fill.
  TRAdminScript* script = model->FindScript(node->GetScript());
  if (!script) return false;
  const QScopedValueRollback building(FBuilding, FBuilding + 1);
  TTreeNode* parent = ScriptEntry(tree, script->Key());
  if (!parent) {
    parent = AddNodeSorted(tree, nullptr, EntryData(ScriptClass, script->Key()), script->Name());
    Trace(QStringLiteral("Inserted script %1 (key %2) into %3 tree")
              .arg(script->Name())
              .arg(script->Key())
              .arg(TreeName(tree)));
  }
  const QString name = node->Name().trimmed();
  AddNodeSorted(tree, parent, EntryData(NodeClass, nodeKey), name);
  Trace(QStringLiteral("Inserted node %1 (key %2) into %3 tree").arg(name).arg(nodeKey).arg(TreeName(tree)));
  parent->Expand(false);
  return true;
}

bool TfrmScripting::RemoveNodeFromTree(int nodeKey) {
  TTreeNode* entry = FindTreeEntry(NodeClass, nodeKey, 1);
  if (!entry) entry = FindTreeEntry(NodeClass, nodeKey, 2);
  if (!entry) return false;
  auto* tree = static_cast<TTreeViewDrag*>(entry->TreeView());
  TTreeNode* parent = entry->Parent();
  if (parent && parent->Count() == 1) {
    DeleteEntry(parent);
    Trace(QStringLiteral("Deleted empty script from %1 tree").arg(TreeName(tree)));
  } else {
    DeleteEntry(entry);
    Trace(QStringLiteral("Deleted node %1 from %2 tree").arg(nodeKey).arg(TreeName(tree)));
  }
  if (!tree->Items().GetFirstNode()) tvEmpty(tree);
  return true;
}

void TfrmScripting::UpdateNameInTree(int classKey, int objKey) {
  TTreeNode* entry = FindTreeEntry(classKey, objKey, 0);
  TRAdminScriptList* model = ScriptListIfAny();
  if (!entry || !model) return;
  const QScopedValueRollback building(FBuilding, FBuilding + 1);
  if (classKey == ScriptClass) {
    if (TRAdminScript* script = model->FindScript(objKey)) {
      entry->SetText(script->Name());
      Trace(QStringLiteral("Updated script %1 name in tree to %2").arg(objKey).arg(script->Name()));
    }
  } else if (TRAdminNode* node = model->FindNode(objKey)) {
    entry->SetText(node->Name());
    Trace(QStringLiteral("Updated node %1 name in tree to %2").arg(objKey).arg(node->Name()));
  }
}

void TfrmScripting::tvEmpty(TTreeViewDrag* tree) {
  const TTabSheet* page = tree == tvObsolete ? tsObsolete : tsCurrent;
  if (pgcListView->ActivePage() != page) return;
  Trace(QStringLiteral("tvEmpty: Tree %1 is visible and became empty").arg(TreeName(tree)));
  FCurrentNode = nullptr;
  FCurrentScript = FCurrentNodeKey = 0;
  ShowDetails();
  UpdateOpButtons();
}

// ---- Notifications: removals come here before the model frees the record,
// everything else after the model has made or moved it.

void TfrmScripting::ObjChanged(int kind, int classKey, int objKey) {
  if (!FSubscribed) return;
  if (classKey == ScriptClass) {
    if (kind == nkRemoved && objKey == FCurrentScript) FCurrentScript = 0;
    return;
  }
  if (classKey != NodeClass) return;
  TRAdminScriptList* model = ScriptListIfAny();
  if (!model || !model->FindNode(objKey)) return;
  switch (kind) {
    case nkCreated: InsertNodeIntoTree(objKey); break;
    case nkRemoved:
      RemoveNodeFromTree(objKey);
      if (objKey == FCurrentNodeKey) FCurrentNodeKey = 0;
      break;
    case nkObsoleteChanged:
      RemoveNodeFromTree(objKey);
      InsertNodeIntoTree(objKey);
      break;
    default: break;
  }
}

void TfrmScripting::FactChanged(int, int classKey, int factKey, int objKey) {
  if (!FSubscribed || classKey < ScriptClass || classKey > ChainClass) return;
  if (classKey == NodeClass && factKey == fkNodeScript) {
    RemoveNodeFromTree(objKey);
    InsertNodeIntoTree(objKey);
  } else if ((classKey == NodeClass && factKey == fkNodeName) ||
             (classKey == ScriptClass && factKey == fkScriptName)) {
    UpdateNameInTree(classKey, objKey);
  }
}

// ---- Selection

void TfrmScripting::tvCurrentChange(TTreeNode* entry) {
  FCurrentNode = nullptr;
  SetCurrentFromNode(entry);
  ShowDetails();
  UpdateOpButtons();
}

void TfrmScripting::tvTreeChanging(bool& allow) {
  if (!FCurrentNode || NoCurrentObject()) return;
  if (FPendingTag != 0 || IsCurrentModified()) {
    allow = ValidateChanges();
    if (!allow) ShowValidationError();
  }
}

void TfrmScripting::pgcListViewChanging(bool& allow) {
  if (FCurrentNode) tvTreeChanging(allow);
}

void TfrmScripting::pgcListViewChange() {
  tvCurrentChange(GetActiveTree()->Selected());
  UpdateOpButtons();
}

// ---- Renaming by label edit

void TfrmScripting::tvEditing(TTreeNode* entry, bool& allow) {
  const int classKey = EntryClass(entry), key = EntryKey(entry);
  allow = FEditMode && (classKey == ScriptClass || classKey == NodeClass) && key > 0 &&
          !DM()->IsSystemObject(classKey, key, true) && StartUpdate(classKey, key);
  FLabelEditing = allow;
  if (allow) FPendingTag = classKey == ScriptClass ? fkScriptName : fkNodeName;
}

void TfrmScripting::tvEdited(TTreeNode* entry, QString& text) {
  FLabelEditing = false;
  FPendingTag = 0;
  const int classKey = EntryClass(entry), key = EntryKey(entry);
  TRAdminScriptList* model = ScriptList();
  TRAdminSuperFB* record = classKey == ScriptClass ? static_cast<TRAdminSuperFB*>(model->FindScript(key))
                           : classKey == NodeClass ? static_cast<TRAdminSuperFB*>(model->FindNode(key))
                                                   : nullptr;
  if (!record) return;
  const QString trimmed = text.trimmed();
  if (record->SetName(trimmed)) {
    text = trimmed;
  } else {
    const int error = DM()->GetErrorCode();
    FValidationError = error == ErrNameNotUnique ? 1 : error == ErrEmptyName || trimmed.isEmpty() ? 2 : 3;
    ShowValidationError();
    text = record->Name();
  }
  // The name fields show what the tree shows, so that a later edit there does not write the old name back.
  {
    const QScopedValueRollback displaying(FDisplaying, true);
    if (classKey == ScriptClass && FCurrentScript == key) edtName->SetText(record->Name());
    if (classKey == NodeClass && FCurrentNodeKey == key) edtNodeName->SetText(record->Name());
  }
  UpdateOpButtons();
}
