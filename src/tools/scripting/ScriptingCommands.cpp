#include <QApplication>
#include <QHash>
#include <QKeyEvent>

#include "src/shared/global/QvgGlobals.h"
#include "src/shared/global/QvgTraceControl.h"
#include "src/toolkit/QvaCategories.h"
#include "src/tools/scripting/ScriptingTool.h"

// The commands of the main window's tool bar and the New Node button: new
// scripts, nodes and chains, copy and paste, rename, make obsolete and
// restore, undo. Every change is made under a lock taken with StartUpdate; a
// command that changes several objects takes all their locks first, as one
// step that Undo of any of them takes back whole.

using namespace script;

namespace {
// The tags of the node's own detail controls: New there makes a node.
bool IsNodeDetailTag(int tag) {
  switch (tag) {
    case 1:
    case 2:
    case fkNodeDescription:
    case fkInfoType:
    case fkNodeName:
    case fkVerbatim: return true;
    default: return false;
  }
}

std::vector<int> NodeKeysOf(const TRAdminScript* script) {
  std::vector<int> keys;
  for (int i = 0; script && i < script->NodeCount(); ++i) keys.push_back(script->GetNode(i)->Key());
  return keys;
}

std::vector<int> ChainKeysOf(const TRAdminNode* node) {
  std::vector<int> keys;
  for (int i = 0; node && i < node->NodeChainCount(); ++i) keys.push_back(node->GetNodeChain(i)->Key());
  return keys;
}

// Whether a chain of any node of the script leads to the node.
bool IsNextNodeInScript(const TRAdminScript* script, int nodeKey) {
  for (int i = 0; script && i < script->NodeCount(); ++i) {
    const TRAdminNode* node = script->GetNode(i);
    for (int c = 0; c < node->NodeChainCount(); ++c)
      if (node->GetNodeChain(c)->GetNextNode() == nodeKey) return true;
  }
  return false;
}
}  // namespace

// ---- New

void TfrmScripting::New() {
  TfrmMaint::New();
  QWidget* active = ActiveControl();
  int kind = ScriptClass;
  if (active && NodeControls.contains(active) && IsNodeDetailTag(vcl::TagOf(active)) && CurrentScript()) {
    if (!CurrentNode()) {
      NewNode(FCurrentScript);
      return;
    }
    kind = NodeClass;
  }
  if (!ValidateChanges()) {
    ShowValidationError();
    return;
  }
  if (active && ChainControls.contains(active))
    kind = ChainClass;
  else if (EntryClass(tvCurrent->Selected()) == NodeClass)
    kind = NodeClass;
  // A label being edited keeps what was typed: the editor takes Return.
  if (tvCurrent->Selected() && tvCurrent->IsEditing())
    if (QWidget* editor = QApplication::focusWidget(); editor && tvCurrent->isAncestorOf(editor)) {
      QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
      QApplication::sendEvent(editor, &press);
    }
  if (!FEditMode) return;
  switch (kind) {
    case ScriptClass: {
      const int script = NewScript();
      const int node = script > 0 ? NewNode(script) : -1;
      if (node > 0 && NewNodeChain(node) > 0) SelectAndEdit(ScriptClass, script);
      break;
    }
    case NodeClass: {
      const int node = NewNode(FCurrentScript);
      if (node > 0 && NewNodeChain(node) > 0) SelectAndEdit(NodeClass, node);
      break;
    }
    default: NewNodeChain(FCurrentNodeKey); break;
  }
}

void TfrmScripting::btnNewNodeClick() {
  if (!CurrentScript()) return;
  const int node = NewNode(FCurrentScript);
  if (node > 0 && NewNodeChain(node) > 0) SelectAndEdit(NodeClass, node);
}

int TfrmScripting::NewScript() {
  if (!StartUpdate(ScriptClass, NewObjectKey)) return -1;
  const int key = CreateNewObject(ScriptClass);
  if (key <= 0) return -1;
  TRAdminScript* script = ScriptList()->FindScript(key);
  ClientAssert(script != nullptr, QStringLiteral("New script %1 has no record").arg(key));
  QString name = QStringLiteral("New_Script");
  for (int n = 1; !DM()->IsNameUnique(ScriptClass, key, name); ++n) name = QStringLiteral("New_Script %1").arg(n);
  script->SetName(name);
  if (!DefaultCategory.isEmpty()) script->SetCategories(WrapCategoryDelimiters(DefaultCategory));
  return key;
}

int TfrmScripting::NewNode(int scriptKey) {
  TRAdminScriptList* model = ScriptList();
  // A stored script without an initial node takes the new one: its lock comes first.
  TRCommandStep step = CommandStep();
  if (const TRAdminScript* script = model->FindScript(scriptKey);
      script && !script->IsCreated() && script->GetInitialNode() <= 0)
    step.Add(ScriptClass, scriptKey);
  if (scriptKey <= 0 || !step.LockAll() || !StartUpdate(NodeClass, NewObjectKey)) return -1;
  const int key = CreateNewObject(NodeClass);
  if (key <= 0) return -1;
  if (!step.Objects().empty()) step.Made(NodeClass, key);
  TRAdminNode* node = model->FindNode(key);
  ClientAssert(node != nullptr, QStringLiteral("New node %1 has no record").arg(key));
  node->SetScript(scriptKey);
  if (TRAdminScript* script = model->FindScript(scriptKey)) {
    if (script->CurrentNodeIndex < 0) script->CurrentNodeIndex = 0;
    if (script->GetInitialNode() <= 0 && script->GetNode(0)) script->SetInitialNode(script->GetNode(0)->Key());
  }
  QString name = QStringLiteral("New_Node");
  for (int n = 2; !DM()->IsNameUnique(NodeClass, key, name); ++n) name = QStringLiteral("New_Node%1").arg(n);
  node = model->FindNode(key);
  node->SetName(name);
  node->SetDescription(name);
  if (grdNodeChain->Col() == 7) FillGridEditor(7);
  return key;
}

int TfrmScripting::NewNodeChain(int nodeKey) {
  TRAdminScriptList* model = ScriptList();
  if (nodeKey <= 0 || !model->FindNode(nodeKey) || !StartUpdate(ChainClass, NewObjectKey)) return -1;
  const int key = CreateNewObject(ChainClass);
  if (key <= 0) return -1;
  TRAdminNodeChain* chain = model->FindNodeChain(key);
  ClientAssert(chain != nullptr, QStringLiteral("New node chain %1 has no record").arg(key));
  chain->SetName(QStringLiteral("NodeChain %1").arg(key));
  chain->SetOwnerNode(nodeKey);
  ShowDetails();
  return key;
}

void TfrmScripting::SelectAndEdit(int classKey, int key) {
  TTreeNode* entry = FindTreeEntry(classKey, key, 1);
  if (!entry) entry = FindTreeEntry(classKey, key, 2);
  if (!entry) return;
  SelectNode(entry, true);
  entry->TreeView()->setFocus();
  entry->EditText();
}

// ---- Copy and paste

void TfrmScripting::CopyObject() {
  if (!FEditMode || GetActiveTree() != tvCurrent) return;
  TTreeNode* entry = tvCurrent->Selected();
  if (!entry) return;
  FNodeCopied = false;
  switch (EntryClass(entry)) {
    case ScriptClass:
      // A script is duplicated at once.
      FClipboardClass = ScriptClass;
      FClipboardObject = EntryKey(entry);
      PasteObject();
      break;
    case NodeClass:
      FClipboardClass = NodeClass;
      FClipboardObject = EntryKey(entry);
      FNodeCopied = true;
      break;
    default: break;
  }
  UpdateOpButtons();
}

void TfrmScripting::PasteObject() { PasteInto(FCurrentScript); }

void TfrmScripting::PasteInto(int targetKey) {
  if (!FEditMode || GetActiveTree() != tvCurrent || FClipboardObject <= 0 || !tvCurrent->Selected()) return;
  TRAdminScriptList* model = ScriptList();
  if (FClipboardClass == ScriptClass) {
    TRAdminScript* source = model->FindScript(FClipboardObject);
    if (!source) return;
    for (int cls : {ScriptClass, NodeClass, ChainClass})
      if (!StartUpdate(cls, NewObjectKey)) return;
    std::vector<int> nodes;
    for (int i = 0; i < source->NodeCount(); ++i)
      if (!source->GetNode(i)->IsObsolete()) nodes.push_back(source->GetNode(i)->Key());
    TRAdminScript* copy = model->CopyScript(source);
    if (!copy) return;
    const int copyKey = copy->Key();
    while (copy->NodeCount() > 0) copy->DeleteNode(0);
    for (int nodeKey : nodes) {
      FClipboardClass = NodeClass;
      FClipboardObject = nodeKey;
      PasteInto(copyKey);
    }
    FClipboardClass = FClipboardObject = 0;
    copy = model->FindScript(copyKey);
    if (!copy) return;
    // A copy the server refused a key of part way goes whole: no half script is left to be saved.
    if (size_t(copy->NodeCount()) != nodes.size()) {
      model->UndoScript(copyKey);
      return;
    }
    RelinkNextNodes(copy);
    if (copy->NodeCount() > 0 && copy->CurrentNodeIndex > 0) copy->CurrentNodeIndex = 0;
    if (TTreeNode* entry = FindTreeEntry(ScriptClass, copyKey, 1)) SelectNode(entry, true);
    return;
  }
  if (FClipboardClass != NodeClass) return;
  TRAdminNode* source = model->FindNode(FClipboardObject);
  if (!source || targetKey <= 0) return;
  for (int cls : {NodeClass, ChainClass})
    if (!StartUpdate(cls, NewObjectKey)) return;
  const int sourceKey = source->Key(), sourceScript = source->GetScript();
  const size_t sourceChains = ChainKeysOf(source).size();
  TRAdminNode* copy = model->CopyNode(source);
  if (!copy) return;
  const int copyKey = copy->Key();
  // A node copied without all its chains (a key refused) goes again.
  if (ChainKeysOf(copy).size() != sourceChains) {
    model->UndoNode(copyKey);
    return;
  }
  copy->SetScript(targetKey);
  const bool otherScript = sourceScript != targetKey;
  if (FNodeCopied && otherScript)
    for (int chainKey : ChainKeysOf(model->FindNode(copyKey)))
      if (TRAdminNodeChain* chain = model->FindNodeChain(chainKey)) chain->SetNextNode(0);
  // A copied script starts at the copy of its source's initial node.
  TRAdminScript* target = model->FindScript(targetKey);
  if (target && otherScript && target->GetInitialNode() == sourceKey && target->IsCreated())
    target->SetInitialNode(copyKey);
}

void TfrmScripting::RelinkNextNodes(TRAdminScript* copy) {
  if (!copy) return;
  TRAdminScriptList* model = ScriptList();
  const std::vector<int> nodes = NodeKeysOf(copy);
  QHash<int, int> copyOf;  // source node -> its copy in this script
  for (int key : nodes)
    if (const TRAdminNode* n = model->FindNode(key); n && n->CopySource > 0 && !copyOf.contains(n->CopySource))
      copyOf.insert(n->CopySource, key);
  for (int nodeKey : nodes)
    for (int chainKey : ChainKeysOf(model->FindNode(nodeKey)))
      if (TRAdminNodeChain* chain = model->FindNodeChain(chainKey))
        chain->SetNextNode(copyOf.value(chain->CopySourceNextNode, 0));
}

// ---- Rename

void TfrmScripting::Rename() {
  TfrmMaint::Rename();
  if (!ValidateChanges()) {
    ShowValidationError();
    return;
  }
  TTreeNode* entry = tvCurrent->Selected();
  if (!FEditMode || !entry || GetActiveTree() != tvCurrent) return;
  pgcListView->SetActivePage(tsCurrent);
  const int classKey = EntryClass(entry);
  if ((classKey == ScriptClass || classKey == NodeClass) && !DM()->IsSystemObject(classKey, EntryKey(entry), true)) {
    tvCurrent->setFocus();
    entry->EditText();
  }
}

// ---- Make obsolete and restore

void TfrmScripting::ControlRecycling() {
  TfrmMaint::ControlRecycling();
  if (!ValidateChanges()) {
    ShowValidationError();
    return;
  }
  if (GetActiveTree() == tvCurrent)
    MakeObsolete();
  else
    Restore();
}

bool TfrmScripting::LockStep(TRCommandStep& step, const std::function<void(TRCommandStep&)>& collect) {
  // A lock may read an object again as another session saved it, with a node
  // or chain more: those are named and locked too, before anything changes.
  for (size_t named = 0;;) {
    collect(step);
    if (step.Objects().size() == named) return true;
    named = step.Objects().size();
    if (!step.LockAll()) return false;
  }
}

void TfrmScripting::AddNodeWithChains(TRCommandStep& step, int nodeKey, bool obsoleteChainsOnly) {
  TRAdminScriptList* model = ScriptList();
  for (int chainKey : ChainKeysOf(model->FindNode(nodeKey)))
    if (const TRAdminNodeChain* chain = model->FindNodeChain(chainKey);
        chain && (!obsoleteChainsOnly || chain->IsObsolete()))
      step.Add(ChainClass, chainKey);
  step.Add(NodeClass, nodeKey);
}

void TfrmScripting::MakeObsolete() {
  TfrmMaint::MakeObsolete();
  TTreeNode* entry = tvCurrent->Selected();
  if (!FEditMode || GetActiveTree() != tvCurrent || !entry) return;
  TRAdminScriptList* model = ScriptList();
  // The node's chains take its obsolete date.
  auto obsoleteNode = [&](int nodeKey) {
    TRAdminNode* node = model->FindNode(nodeKey);
    if (!node) return;
    node->SetObsolete(true);
    const double date = node->GetObsoleteDate();
    for (int chainKey : ChainKeysOf(model->FindNode(nodeKey)))
      if (TRAdminNodeChain* chain = model->FindNodeChain(chainKey)) {
        chain->SetObsolete(true);
        chain->SetObsoleteDate(date);
      }
  };
  if (GetCurrentClassKey() == ChainClass && CurrentChain()) {
    const int chainKey = FCurrentChain;
    if (!StartUpdate(ChainClass, chainKey)) {
      ShowDetails();
      return;
    }
    TRAdminNodeChain* chain = CurrentChain();
    chain->SetObsolete(true);
    FCurrentChain = 0;
    ShowNodeChains(CurrentNode());
    return;
  }
  const int key = EntryKey(entry);
  TRCommandStep step = CommandStep();
  if (EntryClass(entry) == ScriptClass) {
    if (!model->FindScript(key)) return;
    // The script goes with every node and chain it holds.
    const bool locked = LockStep(step, [&](TRCommandStep& s) {
      for (int nodeKey : NodeKeysOf(model->FindScript(key))) AddNodeWithChains(s, nodeKey, false);
      s.Add(ScriptClass, key);
    });
    if (!locked) {
      ShowDetails();
      return;
    }
    for (int nodeKey : NodeKeysOf(model->FindScript(key))) obsoleteNode(nodeKey);
    if (TRAdminScript* s = model->FindScript(key)) s->SetObsolete(true);
    return;
  }
  if (EntryClass(entry) != NodeClass) return;
  TRAdminNode* node = model->FindNode(key);
  TRAdminScript* script = node ? model->FindScript(node->GetScript()) : nullptr;
  if (!script) return;
  if (IsNextNodeInScript(script, key)) {
    ShowErrorMessage(QStringLiteral("This node can not be made obsolete as it is referenced as a Next Node"));
    return;
  }
  if (script->GetNode(0) == node) {
    ShowErrorMessage(QStringLiteral("This node cannot be made obsolete as it is the Initial Node of the Script"));
    return;
  }
  const int scriptKey = script->Key();
  // The first node stays the initial one: a script that names another changes too.
  auto initialWanted = [&] {
    const TRAdminScript* s = model->FindScript(scriptKey);
    const TRAdminNode* first = s ? s->GetNode(0) : nullptr;
    return first && s->GetInitialNode() != first->Key() ? first->Key() : 0;
  };
  const bool locked = LockStep(step, [&](TRCommandStep& s) {
    if (initialWanted() > 0) s.Add(ScriptClass, scriptKey);
    AddNodeWithChains(s, key, false);
  });
  if (!locked || !model->FindNode(key)) {
    ShowDetails();
    return;
  }
  const int initial = initialWanted();
  obsoleteNode(key);
  if (initial > 0)
    if (TRAdminScript* changed = model->FindScript(scriptKey)) changed->SetInitialNode(initial);
}

bool TfrmScripting::Restore() {
  TfrmMaint::Restore();
  TTreeNode* entry = tvObsolete->Selected();
  if (!FEditMode || GetActiveTree() != tvObsolete || !entry) return false;
  TRAdminScriptList* model = ScriptList();
  auto restoreNode = [&](int nodeKey) {
    for (int chainKey : ChainKeysOf(model->FindNode(nodeKey)))
      if (TRAdminNodeChain* chain = model->FindNodeChain(chainKey); chain && chain->IsObsolete())
        chain->SetObsolete(false);
    if (TRAdminNode* node = model->FindNode(nodeKey)) node->SetObsolete(false);
  };
  const int key = EntryKey(entry);
  TRCommandStep step = CommandStep();
  switch (EntryClass(entry)) {
    case ScriptClass: {
      if (!model->FindScript(key)) return false;
      // Every node comes back with the script, each with its obsolete chains.
      const bool locked = LockStep(step, [&](TRCommandStep& s) {
        const TRAdminScript* script = model->FindScript(key);
        for (int nodeKey : NodeKeysOf(script)) AddNodeWithChains(s, nodeKey, true);
        if (script && script->IsObsolete()) s.Add(ScriptClass, key);
      });
      if (!locked) {
        FillListView();
        return false;
      }
      if (TRAdminScript* script = model->FindScript(key); script && script->IsObsolete()) script->SetObsolete(false);
      for (int nodeKey : NodeKeysOf(model->FindScript(key))) restoreNode(nodeKey);
      return true;
    }
    case NodeClass: {
      TRAdminNode* node = model->FindNode(key);
      TRAdminScript* script = node ? model->FindScript(node->GetScript()) : nullptr;
      if (!script) return false;
      if (script->IsObsolete()) {
        ShowErrorMessage(QStringLiteral("Cannot restore node, parent script is Obsolete."));
        return true;
      }
      if (!LockStep(step, [&](TRCommandStep& s) { AddNodeWithChains(s, key, true); })) {
        ShowDetails();
        return false;
      }
      restoreNode(key);
      return true;
    }
    default: return true;
  }
}

// ---- Undo

TRObjRef TfrmScripting::UndoTarget() {
  TTreeNode* entry = GetActiveTree()->Selected();
  if (!FEditMode || !entry) return {0, 0};
  const int classKey = EntryClass(entry);
  if (classKey != ScriptClass && classKey != NodeClass) return {0, 0};
  return {classKey, EntryKey(entry)};
}

bool TfrmScripting::Undo() {
  TfrmMaint::Undo();
  TTreeNode* entry = GetActiveTree()->Selected();
  if (!FEditMode || !entry) return false;
  TRAdminScriptList* model = ScriptList();
  const int classKey = EntryClass(entry), key = EntryKey(entry);
  if (classKey == NodeClass) {
    const TRAdminNode* node = CurrentNode();
    if (node && node->IsCreated()) {
      TRAdminScript* script = CurrentScript();
      if (IsNextNodeInScript(script, key)) {
        ShowErrorMessage(QStringLiteral("This node cannot be undone as it is referenced as a Next Node"));
        return false;
      }
      if (script && script->GetInitialNode() == key) {
        ShowErrorMessage(QStringLiteral("This node cannot be undone as it is the Initial Node of the Script"));
        return false;
      }
    }
  } else if (classKey != ScriptClass) {
    return false;
  }
  // A command that changed the object with others (a script made obsolete
  // with its nodes, a node with its script's initial node) is taken back
  // whole, and that alone: what the user did before it stays. Else the
  // script or node's own Undo.
  if (!DM()->TakeBackCommand(classKey, key, true).empty()) {
    ShowTakenBack(classKey, key);
    ShowDetails();
    return true;
  }
  bool undone = false;
  if (classKey == ScriptClass) {
    if (TRAdminScript* script = model->FindScript(key); script && script->HasChanges()) {
      model->UndoScript(key);
      undone = true;
    }
  } else if (TRAdminNode* node = model->FindNode(key); node && node->HasChanges()) {
    model->UndoNode(key);
    undone = true;
  }
  if (!undone) return false;
  ShowDetails();
  return true;
}

void TfrmScripting::ShowTakenBack(int classKey, int key) {
  // The trees are filled again from the model, and the object is selected
  // where it stands now, so that the whole command shows taken back.
  FillListView();
  TTreeNode* entry = FindTreeEntry(classKey, key, 0);
  if (!entry) return;
  pgcListView->SetActivePage(entry->TreeView() == tvObsolete ? tsObsolete : tsCurrent);
  SelectNode(entry, true);
}
