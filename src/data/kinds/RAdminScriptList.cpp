#include "src/data/kinds/RAdminScriptList.h"

#include <algorithm>

#include "platform/rtl/RtlErrors.h"
#include "src/shared/global/QvgTrace.h"

using namespace script;

RTL_CLASS_IMPL(TRAdminScriptList, TObject)

namespace {

TRAdminScriptList* gModel = nullptr;

[[noreturn]] void AssertFailed(const QString& text) {
  throw EAssertionFailed(text, QStringLiteral("RAdminScriptList.cpp"));
}

// The keys of a map in order, read with a cursor of their own.
std::vector<int> KeysOf(const TRTree& map) {
  std::vector<int> keys;
  keys.reserve(map.Count());
  for (TRTreeNode* n = map.MinNode(); n && n != map.Sentinel();) {
    keys.push_back(n->Key);
    if (!map.NextNode(n)) break;
  }
  return keys;
}

template <class Record>
void FreeRecords(TRTree& map) {
  std::vector<Record*> records;
  map.ForEach([&](int, void* data) { records.push_back(static_cast<Record*>(data)); });
  map.Clear();
  for (Record* r : records) delete r;
}

// Takes the record out of its map before freeing it, so that nothing finds it half gone.
template <class Record>
void FreeRecord(TRTree& map, int key, const char* what) {
  auto* record = static_cast<Record*>(map.Find(key));
  if (!record) AssertFailed(QStringLiteral("Removal of unknown %1 %2").arg(QLatin1String(what)).arg(key));
  map.Delete(key);
  delete record;
}

}  // namespace

TRAdminScriptList* ScriptList() {
  if (!gModel) {
    auto model = std::make_unique<TRAdminScriptList>();
    TRDataMan* dm = DM();
    model->LoadAll();
    model->Subscribe(dm);
    gModel = model.get();
    dm->AdoptCompanion(std::move(model));
  }
  return gModel;
}

TRAdminScriptList* ScriptListIfAny() { return gModel; }

TRAdminScriptList::TRAdminScriptList() = default;

TRAdminScriptList::~TRAdminScriptList() {
  if (gModel == this) gModel = nullptr;
  if (FDataMan) FDataMan->UnsubscribeListener(this);
  FreeRecords<TRAdminScript>(FScripts);
  FreeRecords<TRAdminNode>(FNodes);
  FreeRecords<TRAdminNodeChain>(FChains);
}

void TRAdminScriptList::Subscribe(TRDataMan* dm) {
  dm->SubscribeCoreListener(this);
  FDataMan = dm;
}

void TRAdminScriptList::Trace(const QString& text) const {
  QvgTrace()->WriteMsg(text, {StaticClass(), this, tcDataSets});
}

// ---- Loading

void TRAdminScriptList::LoadAll() {
  TRDataMan* dm = DM();
  int key = 0;
  dm->ObjIterInit(ScriptClass, key);
  while (dm->ObjIterNext(ScriptClass, key)) CreateScript(key);
  dm->ObjIterInit(NodeClass, key);
  while (dm->ObjIterNext(NodeClass, key)) {
    TRAdminNode* node = CreateNode(key);
    if (!node) continue;
    if (TRAdminScript* script = FindScript(node->GetScript())) {
      const int position = script->AddNode(node);
      if (script->CurrentNodeIndex == -1) script->CurrentNodeIndex = position;
    }
  }
  dm->ObjIterInit(ChainClass, key);
  while (dm->ObjIterNext(ChainClass, key)) {
    TRAdminNodeChain* chain = CreateNodeChain(key);
    if (!chain) continue;
    if (TRAdminNode* node = FindNode(chain->GetOwnerNode())) node->AddNodeChain(chain);
  }
}

// ---- Look-ups

TRAdminScript* TRAdminScriptList::FindScript(int key) const {
  return key > 0 ? static_cast<TRAdminScript*>(FScripts.Find(key)) : nullptr;
}

TRAdminNode* TRAdminScriptList::FindNode(int key) const {
  return key > 0 ? static_cast<TRAdminNode*>(FNodes.Find(key)) : nullptr;
}

TRAdminNodeChain* TRAdminScriptList::FindNodeChain(int key) const {
  return key > 0 ? static_cast<TRAdminNodeChain*>(FChains.Find(key)) : nullptr;
}

bool TRAdminScriptList::NextScript(TRAdminScript*& script) {
  TRTreeNode* n = nullptr;
  if (!FScripts.Next(n)) return false;
  script = static_cast<TRAdminScript*>(n->Data);
  return true;
}

bool TRAdminScriptList::NextNode(TRAdminNode*& node) {
  TRTreeNode* n = nullptr;
  if (!FNodes.Next(n)) return false;
  node = static_cast<TRAdminNode*>(n->Data);
  return true;
}

bool TRAdminScriptList::NextNodeChain(TRAdminNodeChain*& chain) {
  TRTreeNode* n = nullptr;
  if (!FChains.Next(n)) return false;
  chain = static_cast<TRAdminNodeChain*>(n->Data);
  return true;
}

// ---- Records

TRAdminScript* TRAdminScriptList::CreateScript(int key) {
  Trace(QStringLiteral("CreateScript: script %1").arg(key));
  if (key <= 0) return nullptr;
  auto record = std::make_unique<TRAdminScript>(key);
  FScripts.Insert(key, record.get());  // a key held already raises, and the record goes
  return record.release();
}

TRAdminNode* TRAdminScriptList::CreateNode(int key) {
  Trace(QStringLiteral("CreateNode: node %1").arg(key));
  if (key <= 0) return nullptr;
  auto record = std::make_unique<TRAdminNode>(key);
  FNodes.Insert(key, record.get());
  return record.release();
}

TRAdminNodeChain* TRAdminScriptList::CreateNodeChain(int key) {
  Trace(QStringLiteral("CreateNodeChain: nodechain %1").arg(key));
  if (key <= 0) return nullptr;
  auto record = std::make_unique<TRAdminNodeChain>(key);
  FChains.Insert(key, record.get());
  return record.release();
}

void TRAdminScriptList::RemoveScript(int key) {
  Trace(QStringLiteral("RemoveScript: script %1").arg(key));
  FreeRecord<TRAdminScript>(FScripts, key, "script");
}

void TRAdminScriptList::RemoveNode(int key) {
  Trace(QStringLiteral("RemoveNode: node %1").arg(key));
  if (!FindNode(key)) AssertFailed(QStringLiteral("Removal of unknown node %1").arg(key));
  UnlinkNode(key);
  FreeRecord<TRAdminNode>(FNodes, key, "node");
}

void TRAdminScriptList::RemoveNodeChain(int key) {
  Trace(QStringLiteral("RemoveNodeChain: nodechain %1").arg(key));
  if (!FindNodeChain(key)) AssertFailed(QStringLiteral("Removal of unknown nodechain %1").arg(key));
  UnlinkNodeChain(key);
  FreeRecord<TRAdminNodeChain>(FChains, key, "nodechain");
}

void TRAdminScriptList::UnlinkNode(int key) {
  for (int scriptKey : KeysOf(FScripts)) {
    TRAdminScript* script = FindScript(scriptKey);
    for (int i = 0; script && i < script->NodeCount();) {
      if (script->GetNode(i)->Key() == key)
        script->DeleteNode(i);  // the same position holds the next one now
      else
        ++i;
    }
  }
}

void TRAdminScriptList::UnlinkNodeChain(int key) {
  for (int nodeKey : KeysOf(FNodes)) {
    TRAdminNode* node = FindNode(nodeKey);
    for (int i = 0; node && i < node->NodeChainCount();) {
      if (node->GetNodeChain(i)->Key() == key)
        node->DeleteNodeChain(i);
      else
        ++i;
    }
  }
}

void TRAdminScriptList::NodeScriptChanged(int key) {
  TRAdminNode* node = FindNode(key);
  if (!node) AssertFailed(QStringLiteral("Script of unknown node %1 changed").arg(key));
  UnlinkNode(key);
  if (TRAdminScript* script = FindScript(node->GetScript())) script->AddNode(node);
}

void TRAdminScriptList::NodeChainNodeChanged(int key) {
  TRAdminNodeChain* chain = FindNodeChain(key);
  if (!chain) AssertFailed(QStringLiteral("Node of unknown nodechain %1 changed").arg(key));
  UnlinkNodeChain(key);
  if (TRAdminNode* node = FindNode(chain->GetOwnerNode())) node->AddNodeChain(chain);
}

// ---- Notifications

void TRAdminScriptList::ObjChanged(int kind, int classKey, int objKey) {
  if (kind != nkCreated && kind != nkRemoved) return;
  const bool created = kind == nkCreated;
  switch (classKey) {
    case ScriptClass:
      if (created)
        CreateScript(objKey);
      else
        RemoveScript(objKey);
      break;
    case NodeClass:
      if (created)
        CreateNode(objKey);
      else
        RemoveNode(objKey);
      break;
    case ChainClass:
      if (created)
        CreateNodeChain(objKey);
      else
        RemoveNodeChain(objKey);
      break;
    default: break;
  }
}

void TRAdminScriptList::FactChanged(int, int classKey, int factKey, int objKey) {
  if (classKey == NodeClass && factKey == fkNodeScript)
    NodeScriptChanged(objKey);
  else if (classKey == ChainClass && factKey == fkChainOwnerNode)
    NodeChainNodeChanged(objKey);
}

// ---- Copies

QString TRAdminScriptList::CopyName(int classKey, int key, const QString& sourceName) const {
  QString candidate = QStringLiteral("Copy of ") + sourceName;
  for (int n = 1; !DM()->IsNameUnique(classKey, key, candidate);)
    candidate = QStringLiteral("Copy of ") + sourceName + QString::number(++n);
  return candidate;
}

TRAdminScript* TRAdminScriptList::CopyScript(TRAdminScript* source) {
  if (!source) return nullptr;
  const QString sourceName = source->Name();
  const int newKey = DM()->CopyObject(ScriptClass, source->Key());
  TRAdminScript* copy = newKey > 0 ? FindScript(newKey) : nullptr;
  if (!copy) return nullptr;
  copy->SetName(CopyName(ScriptClass, newKey, sourceName));
  return copy;
}

TRAdminNode* TRAdminScriptList::CopyNode(TRAdminNode* source) {
  if (!source) return nullptr;
  const int sourceKey = source->Key();
  const QString sourceName = source->Name();
  std::vector<int> chainKeys;
  for (int i = 0; i < source->NodeChainCount(); ++i) chainKeys.push_back(source->GetNodeChain(i)->Key());
  const int newKey = DM()->CopyObject(NodeClass, sourceKey);
  TRAdminNode* copy = newKey > 0 ? FindNode(newKey) : nullptr;
  if (!copy) return nullptr;
  copy->SetName(CopyName(NodeClass, newKey, sourceName));
  copy->CopySource = sourceKey;
  // The chain copies name the source node until their owner is set; that
  // change links them to the copy, so the source's list is read beforehand.
  for (int chainKey : chainKeys)
    if (TRAdminNodeChain* chainCopy = CopyNodeChain(FindNodeChain(chainKey))) chainCopy->SetOwnerNode(newKey);
  return FindNode(newKey);
}

TRAdminNodeChain* TRAdminScriptList::CopyNodeChain(TRAdminNodeChain* source) {
  if (!source) return nullptr;
  const QString sourceName = source->Name();
  const int sourceNext = source->GetNextNode();
  const int newKey = DM()->CopyObject(ChainClass, source->Key());
  TRAdminNodeChain* copy = newKey > 0 ? FindNodeChain(newKey) : nullptr;
  if (!copy) return nullptr;
  copy->SetName(CopyName(ChainClass, newKey, sourceName));
  copy->CopySourceNextNode = sourceNext;
  return copy;
}

// ---- Undo

bool TRAdminScriptList::UndoScript(int key) {
  Trace(QStringLiteral("UndoScript: script %1").arg(key));
  TRDataMan* dm = DM();
  std::vector<int> nodeKeys;
  if (TRAdminScript* script = FindScript(key))
    for (int i = 0; i < script->NodeCount(); ++i) nodeKeys.push_back(script->GetNode(i)->Key());
  // A created node's undo deletes it, and the removal takes it out of the
  // list while this walk runs; a cancelled one may move to another script.
  // Each node is visited once, where it stands then.
  for (int nodeKey : nodeKeys) {
    TRAdminScript* script = FindScript(key);
    if (!script) break;
    int position = -1;
    for (int i = 0; i < script->NodeCount(); ++i)
      if (script->GetNode(i)->Key() == nodeKey) position = i;
    if (position < 0) continue;
    Trace(QStringLiteral("UndoScript: getting node idx %1").arg(position));
    UndoNode(nodeKey);
  }
  if (TRAdminScript* script = FindScript(key)) script->UndoTriggers();
  if (dm->IsLocked(ScriptClass, key)) dm->UnlockObject(ScriptClass, key);
  Trace(QStringLiteral("UndoScript: CancelRecord script %1").arg(key));
  dm->CancelObject(ScriptClass, key, false);
  return true;
}

bool TRAdminScriptList::UndoNode(int key) {
  Trace(QStringLiteral("UndoNode: node %1").arg(key));
  TRDataMan* dm = DM();
  std::vector<int> chainKeys;
  if (TRAdminNode* node = FindNode(key))
    for (int i = 0; i < node->NodeChainCount(); ++i) chainKeys.push_back(node->GetNodeChain(i)->Key());
  for (int chainKey : chainKeys) {
    TRAdminNode* node = FindNode(key);
    if (!node) break;
    int position = -1;
    for (int i = 0; i < node->NodeChainCount(); ++i)
      if (node->GetNodeChain(i)->Key() == chainKey) position = i;
    if (position < 0) continue;
    Trace(QStringLiteral("UndoNode: getting nodechain idx %1").arg(position));
    UndoNodeChain(chainKey);
  }
  if (dm->IsLocked(NodeClass, key)) dm->UnlockObject(NodeClass, key);
  Trace(QStringLiteral("UndoNode: CancelRecord node %1").arg(key));
  dm->CancelObject(NodeClass, key, false);
  return true;
}

bool TRAdminScriptList::UndoNodeChain(int key) {
  Trace(QStringLiteral("UndoNodeChain: nodechain %1").arg(key));
  TRDataMan* dm = DM();
  if (dm->IsLocked(ChainClass, key)) dm->UnlockObject(ChainClass, key);
  dm->CancelObject(ChainClass, key, false);
  return true;
}

void TRAdminScriptList::ResetTriggers() {
  TRDataMan* dm = DM();
  dm->GetAllFull(ScriptClass, true);
  int key = 0;
  dm->ObjIterInit(ScriptClass, key);
  while (dm->ObjIterNext(ScriptClass, key))
    if (TRAdminScript* script = FindScript(key)) script->ClearTriggers();
}
