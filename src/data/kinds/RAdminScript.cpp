#include "src/data/kinds/RAdminScript.h"

#include "src/data/RDataMan.h"
#include "src/shared/global/QvgTrace.h"

using namespace script;

RTL_CLASS_IMPL(TRTrigger, TObject)
RTL_CLASS_IMPL(TRAdminSuperFB, TObject)
RTL_CLASS_IMPL(TRAdminScript, TRAdminSuperFB)
RTL_CLASS_IMPL(TRAdminNode, TRAdminSuperFB)
RTL_CLASS_IMPL(TRAdminNodeChain, TRAdminSuperFB)

// ---- Common

void TRAdminSuperFB::GetName(QString& name) const { DM()->GetObjectName(FClassKey, FObjKey, name); }

QString TRAdminSuperFB::Name() const {
  QString name;
  GetName(name);
  return name;
}

QString TRAdminSuperFB::Str(int factKey) const {
  QString text;
  if (factKey > 0) DM()->GetObjStrVal(FClassKey, FObjKey, factKey, text);
  return text;
}

int TRAdminSuperFB::Int(int factKey) const { return factKey > 0 ? DM()->GetObjIntVal(FClassKey, FObjKey, factKey) : 0; }

int TRAdminSuperFB::Ref(int factKey) const {
  const int key = factKey > 0 ? DM()->GetObjRefKey(FClassKey, FObjKey, factKey) : 0;
  return key > 0 ? key : 0;
}

bool TRAdminSuperFB::SetStr(int factKey, const QString& text) {
  return factKey > 0 && DM()->SetObjVal(FClassKey, FObjKey, factKey, 0, text);
}

bool TRAdminSuperFB::SetRef(int factKey, int key) {
  if (key < 1) return DM()->SetNull(FClassKey, FObjKey, factKey, true);
  return DM()->SetObjVal(FClassKey, FObjKey, factKey, key, QString());
}

bool TRAdminSuperFB::SetFlag(int factKey, bool value) {
  return DM()->SetObjVal(FClassKey, FObjKey, factKey, value ? 1 : 0, QString());
}

void TRAdminSuperFB::Trace(const QString& text) const { QvgTrace()->WriteMsg(text, {ClassType(), this, tcDataSets}); }

bool TRAdminSuperFB::SetName(const QString& text) { return SetStr(NameFact, text); }
bool TRAdminSuperFB::SetDescription(const QString& text) { return SetStr(DescriptionFact, text); }
bool TRAdminSuperFB::SetCategories(const QString& text) { return SetStr(CategoriesFact, text); }
void TRAdminSuperFB::GetDescription(QString& text) const { text = Str(DescriptionFact); }
void TRAdminSuperFB::GetVersionStr(QString& text) const { text = Str(VersionFact); }
int TRAdminSuperFB::GetSecurityGroup() const { return Ref(SecurityGroupFact); }
int TRAdminSuperFB::GetLastModUser() const { return Ref(LastModUserFact); }

double TRAdminSuperFB::GetObsoleteDate() const {
  return ObsoleteDateFact > 0 ? DM()->GetObjDblVal(FClassKey, FObjKey, ObsoleteDateFact) : 0.0;
}

double TRAdminSuperFB::GetLastModified() const {
  return LastModifiedFact > 0 ? DM()->GetObjDblVal(FClassKey, FObjKey, LastModifiedFact) : 0.0;
}

bool TRAdminSuperFB::SetObsoleteDate(double date) {
  return ObsoleteDateFact > 0 && DM()->SetObjDblVal(FClassKey, FObjKey, ObsoleteDateFact, date);
}

bool TRAdminSuperFB::IsObsolete() const { return DM()->IsObsolete(FClassKey, FObjKey); }
bool TRAdminSuperFB::IsCreated() const { return DM()->IsCreated(FClassKey, FObjKey); }
bool TRAdminSuperFB::IsModified() const { return DM()->IsModified(FClassKey, FObjKey); }
bool TRAdminSuperFB::IsSystemObject() const { return DM()->IsSystemObject(FClassKey, FObjKey, true); }

bool TRAdminSuperFB::SetObsolete(bool flag) {
  const bool ok = DM()->SetObsolete(FClassKey, FObjKey, flag);
  if (!flag) DM()->SetObjDblVal(FClassKey, FObjKey, ObsoleteDateFact, NoObsoleteDateValue);
  return ok;
}

// ---- Script

TRAdminScript::TRAdminScript(int objKey) : TRAdminSuperFB(objKey) {
  FClassKey = ScriptClass;
  NameFact = fkScriptName;
  DescriptionFact = fkScriptDescription;
  SecurityGroupFact = fkScriptSecurityGroup;
  ObsoleteDateFact = fkScriptObsoleteDate;
  LastModifiedFact = fkScriptLastModified;
  LastModUserFact = fkScriptLastModUser;
  CategoriesFact = fkScriptCategories;
  VersionFact = fkScriptVersion;
}

TRAdminScript::~TRAdminScript() {
  FreeAll(FNewTriggers);
  FreeAll(FChangedTriggers);
}

void TRAdminScript::FreeAll(TRTree& map) {
  // Keys first: the map is emptied before the triggers go.
  std::vector<TRTrigger*> triggers;
  triggers.reserve(map.Count());
  map.ForEach([&](int, void* data) { triggers.push_back(static_cast<TRTrigger*>(data)); });
  map.Clear();
  for (TRTrigger* t : triggers) delete t;
}

bool TRAdminScript::AllowCancel() const { return Int(fkAllowCancel) != 0; }
bool TRAdminScript::AllowBackup() const { return Int(fkAllowBackup) != 0; }
bool TRAdminScript::AllowChangeFocus() const { return Int(fkAllowChangeFocus) != 0; }
int TRAdminScript::GetInitialNode() const { return Ref(fkInitialNode); }

bool TRAdminScript::SetInitialNode(int key) {
  return DM()->SetObjVal(FClassKey, FObjKey, fkInitialNode, key, QString());
}

int TRAdminScript::CurrentNodeCount() const {
  int n = 0;
  for (const TRAdminNode* node : FNodes)
    if (node && !node->IsObsolete()) ++n;
  return n;
}

int TRAdminScript::GetObsoleteNodeIndexes() {
  FObsoleteIndexes.clear();
  for (int i = 0; i < NodeCount(); ++i)
    if (FNodes[i] && FNodes[i]->IsObsolete()) FObsoleteIndexes.push_back(i);
  return static_cast<int>(FObsoleteIndexes.size());
}

TRAdminNode* TRAdminScript::GetNode(int position) const {
  return position >= 0 && position < NodeCount() ? FNodes[position] : nullptr;
}

int TRAdminScript::AddNode(TRAdminNode* node) {
  if (!node) return -1;
  FNodes.push_back(node);
  Trace(QStringLiteral("AddNode: created link between script %1 and node %2").arg(FObjKey).arg(node->Key()));
  return NodeCount() - 1;
}

void TRAdminScript::DeleteNode(int position) {
  TRAdminNode* node = GetNode(position);
  if (!node) return;
  FNodes.erase(FNodes.begin() + position);
  Trace(QStringLiteral("DeleteNode: removed link between script %1 and node %2").arg(FObjKey).arg(node->Key()));
}

bool TRAdminScript::HasChanges() const {
  if (IsModified() || !NoNewTriggers() || !NoChangedTriggers()) return true;
  for (const TRAdminNode* node : FNodes)
    if (node && node->HasChanges()) return true;
  return false;
}

TRTrigger* TRAdminScript::FindNewTrigger(int key) const {
  return key < 1 ? nullptr : static_cast<TRTrigger*>(FNewTriggers.Find(key));
}

TRTrigger* TRAdminScript::FindChangedTrigger(int key) const {
  return key < 1 ? nullptr : static_cast<TRTrigger*>(FChangedTriggers.Find(key));
}

void TRAdminScript::ClearTriggers() {
  FreeAll(FNewTriggers);
  FreeAll(FChangedTriggers);
}

void TRAdminScript::UndoTriggers() {
  TRDataMan* dm = DM();
  // Taken out of the maps first: the data manager's notifications may reach
  // code that looks at them while the triggers go.
  std::vector<TRTrigger*> created, changed;
  FNewTriggers.ForEach([&](int, void* data) { created.push_back(static_cast<TRTrigger*>(data)); });
  FNewTriggers.Clear();
  FChangedTriggers.ForEach([&](int, void* data) { changed.push_back(static_cast<TRTrigger*>(data)); });
  FChangedTriggers.Clear();
  for (TRTrigger* t : created) {
    const int condition = dm->GetObjRefKey(TriggerClass, t->Key, fkTriggerCondition);
    const int operation = dm->GetObjRefKey(TriggerClass, t->Key, fkTriggerOperation);
    dm->DeleteObject(TriggerClass, t->Key);
    dm->DeleteObject(ConditionClass, condition);
    dm->DeleteObject(OperationClass, operation);
    delete t;
  }
  for (TRTrigger* t : changed) {
    const int condition = dm->GetObjRefKey(TriggerClass, t->Key, fkTriggerCondition);
    const int operation = dm->GetObjRefKey(TriggerClass, t->Key, fkTriggerOperation);
    dm->CancelObject(TriggerClass, t->Key, true);
    dm->CancelObject(ConditionClass, condition, true);
    dm->CancelObject(OperationClass, operation, true);
    delete t;
  }
}

bool TRAdminScript::IsTriggerModified(int key) const { return DM()->IsModified(TriggerClass, key); }

bool TRAdminScript::NextNewTrigger(TRTrigger*& trigger) {
  TRTreeNode* node = nullptr;
  if (!FNewTriggers.Next(node)) return false;
  trigger = static_cast<TRTrigger*>(node->Data);
  return true;
}

bool TRAdminScript::NextChangedTrigger(TRTrigger*& trigger) {
  TRTreeNode* node = nullptr;
  if (!FChangedTriggers.Next(node)) return false;
  trigger = static_cast<TRTrigger*>(node->Data);
  return true;
}

void TRAdminScript::AddNewTrigger(TRTrigger* trigger) {
  if (!trigger) return;
  if (!FNewTriggers.Find(trigger->Key) && DM()->IsCreated(TriggerClass, trigger->Key) &&
      FNewTriggers.TryInsert(trigger->Key, trigger))
    return;
  delete trigger;
}

void TRAdminScript::AddChangedTrigger(TRTrigger* trigger) {
  if (!trigger) return;
  if (FNewTriggers.Find(trigger->Key) || !FChangedTriggers.TryInsert(trigger->Key, trigger)) delete trigger;
}

// ---- Node

TRAdminNode::TRAdminNode(int objKey) : TRAdminSuperFB(objKey) {
  FClassKey = NodeClass;
  NameFact = fkNodeName;
  DescriptionFact = fkNodeDescription;
  ObsoleteDateFact = fkNodeObsoleteDate;
  LastModifiedFact = fkNodeLastModified;
  LastModUserFact = fkNodeLastModUser;
}

int TRAdminNode::GetScript() const { return Ref(fkNodeScript); }
bool TRAdminNode::SetScript(int key) { return SetRef(fkNodeScript, key); }
int TRAdminNode::GetGotoField() const { return Ref(fkGotoField); }
bool TRAdminNode::SetGotoField(int key) { return SetRef(fkGotoField, key); }
void TRAdminNode::GetInfoFilename(QString& text) const { text = Str(fkInfoFilename); }
int TRAdminNode::GetInfoType() const { return Int(fkInfoType); }
bool TRAdminNode::SetInfoType(int code) { return DM()->SetObjVal(FClassKey, FObjKey, fkInfoType, code, QString()); }
void TRAdminNode::GetVerbatim(QString& text) const { text = Str(fkVerbatim); }

TRAdminNodeChain* TRAdminNode::GetNodeChain(int position) const {
  return position >= 0 && position < NodeChainCount() ? FChains[position] : nullptr;
}

int TRAdminNode::AddNodeChain(TRAdminNodeChain* chain) {
  if (!chain) return -1;
  FChains.push_back(chain);
  Trace(QStringLiteral("AddNodeChain: created link between node %1 and nodechain %2").arg(FObjKey).arg(chain->Key()));
  return NodeChainCount() - 1;
}

void TRAdminNode::DeleteNodeChain(int position) {
  TRAdminNodeChain* chain = GetNodeChain(position);
  if (!chain) return;
  FChains.erase(FChains.begin() + position);
  Trace(QStringLiteral("DeleteNodeChain: removed link between node %1 and nodechain %2").arg(FObjKey).arg(chain->Key()));
}

bool TRAdminNode::HasChanges() const {
  if (IsModified()) return true;
  for (const TRAdminNodeChain* chain : FChains)
    if (chain && chain->IsModified()) return true;
  return false;
}

// ---- Node chain

TRAdminNodeChain::TRAdminNodeChain(int objKey) : TRAdminSuperFB(objKey) {
  FClassKey = ChainClass;
  NameFact = fkChainName;
  DescriptionFact = fkChainDescription;
  ObsoleteDateFact = fkChainObsoleteDate;
}

int TRAdminNodeChain::GetOwnerNode() const { return Ref(fkChainOwnerNode); }
bool TRAdminNodeChain::SetOwnerNode(int key) { return SetRef(fkChainOwnerNode, key); }
int TRAdminNodeChain::GetCompareFact() const { return Ref(fkCompareFact); }
bool TRAdminNodeChain::SetCompareFact(int key) { return SetRef(fkCompareFact, key); }
int TRAdminNodeChain::GetNextNode() const { return Ref(fkNextNode); }
bool TRAdminNodeChain::SetNextNode(int key) { return SetRef(fkNextNode, key); }
void TRAdminNodeChain::GetEqualTo(QString& text) const { text = Str(fkEqualTo); }

bool TRAdminNodeChain::SetEqualTo(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return DM()->SetNull(FClassKey, FObjKey, fkEqualTo, true);
  return SetStr(fkEqualTo, trimmed);
}

bool TRAdminNodeChain::GetDefault() const { return Int(fkChainDefault) != 0; }
bool TRAdminNodeChain::SetDefault(bool value) { return SetFlag(fkChainDefault, value); }
bool TRAdminNodeChain::GetAuto() const { return Int(fkChainAuto) != 0; }
bool TRAdminNodeChain::SetAuto(bool value) { return SetFlag(fkChainAuto, value); }
