#pragma once
// The model of all guided scripts: a record for every script, node and node
// chain the data manager holds, by key, each node linked into the list of the
// script its fact 290 names and each chain into the list of the node its fact
// 301 names. It is built from the data manager on first use and kept in step
// as a core listener: creation and removal notifications make and free the
// records, changes of 290 and 301 move the links. Nothing else frees a
// record: undo, copy and commit act on the data manager and come back as
// notifications, often in the middle of the model's own walks, so every walk
// goes over keys taken beforehand and finds each record again by key.
#include "src/data/RDataMan.h"
#include "src/data/kinds/RAdminScript.h"
#include "src/shared/global/QvgRTree.h"

class TRAdminScriptList : public TObject, public IRDMListener {
  RTL_CLASS(TRAdminScriptList)
 public:
  TRAdminScriptList();
  ~TRAdminScriptList() override;
  TRAdminScriptList(const TRAdminScriptList&) = delete;
  TRAdminScriptList& operator=(const TRAdminScriptList&) = delete;

  void LoadAll();
  // Subscribes to dm as a core listener; the model unsubscribes when freed.
  void Subscribe(TRDataMan* dm);

  TRAdminScript* FindScript(int key) const;
  TRAdminNode* FindNode(int key) const;
  TRAdminNodeChain* FindNodeChain(int key) const;
  void FirstScript() { FScripts.First(); }
  bool NextScript(TRAdminScript*& script);
  void FirstNode() { FNodes.First(); }
  bool NextNode(TRAdminNode*& node);
  void FirstNodeChain() { FChains.First(); }
  bool NextNodeChain(TRAdminNodeChain*& chain);
  int ScriptCount() const { return FScripts.Count(); }
  int NodeCount() const { return FNodes.Count(); }
  int NodeChainCount() const { return FChains.Count(); }

  TRAdminScript* CreateScript(int key);
  TRAdminNode* CreateNode(int key);
  TRAdminNodeChain* CreateNodeChain(int key);
  void RemoveScript(int key);
  void RemoveNode(int key);
  void RemoveNodeChain(int key);
  void UnlinkNode(int key);
  void UnlinkNodeChain(int key);
  void NodeScriptChanged(int key);
  void NodeChainNodeChanged(int key);

  TRAdminScript* CopyScript(TRAdminScript* source);
  TRAdminNode* CopyNode(TRAdminNode* source);
  TRAdminNodeChain* CopyNodeChain(TRAdminNodeChain* source);
  bool UndoScript(int key);
  bool UndoNode(int key);
  bool UndoNodeChain(int key);
  void ResetTriggers();

  void ObjChanged(int kind, int classKey, int objKey) override;
  void FactChanged(int kind, int classKey, int factKey, int objKey) override;

 private:
  void Trace(const QString& text) const;
  // "Copy of <name>", then "Copy of <name>2", ... unique in the class.
  QString CopyName(int classKey, int key, const QString& sourceName) const;

  TRTree FScripts, FNodes, FChains;  // own their records
  TRDataMan* FDataMan = nullptr;     // the one subscribed to
};

// The model of the program, created, loaded and subscribed on first use; it
// lives as long as the data manager it listens to.
TRAdminScriptList* ScriptList();
// The model when it exists, without making one.
TRAdminScriptList* ScriptListIfAny();
