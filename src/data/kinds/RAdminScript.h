#pragma once
// Handles on the objects of guided scripts: scripts (class 66), their
// question nodes (67) and the node chains that lead from a node to the next
// (68). The values live in the data manager's fact-based objects; a record
// holds only its class, its key and the fact keys of its kind, and reads and
// writes every value through the data manager, so it never goes stale. The
// links between the records (a script's nodes, a node's chains) are kept by
// the script model (RAdminScriptList.h). A script also keeps the triggers
// made or changed for it since the last commit or cancel, so that an undo of
// the script takes them back too.
#include <QString>
#include <vector>

#include "src/shared/global/QvgRTree.h"

namespace script {
constexpr int ScriptClass = 66, NodeClass = 67, ChainClass = 68;
constexpr int TriggerClass = 25, ConditionClass = 26, OperationClass = 27;
constexpr int SecurityGroupClass = 54, UserClass = 56;
// Script facts.
constexpr int fkScriptName = 348, fkScriptDescription = 344, fkScriptSecurityGroup = 350, fkScriptObsoleteDate = 349,
              fkScriptLastModified = 1057, fkScriptLastModUser = 1058, fkScriptCategories = 1059,
              fkScriptVersion = 1060, fkInitialNode = 346, fkAllowCancel = 342, fkAllowBackup = 341,
              fkAllowChangeFocus = 343;
// Node facts.
constexpr int fkNodeName = 286, fkNodeDescription = 281, fkNodeObsoleteDate = 287, fkNodeLastModified = 1061,
              fkNodeLastModUser = 1062, fkNodeScript = 290, fkGotoField = 282, fkInfoFilename = 283, fkInfoType = 284,
              fkVerbatim = 292;
// Node chain facts.
constexpr int fkChainName = 299, fkChainDescription = 295, fkChainObsoleteDate = 302, fkChainOwnerNode = 301,
              fkChainDefault = 294, fkChainAuto = 293, fkCompareFact = 296, fkEqualTo = 297, fkNextNode = 300;
// Trigger facts: its condition and its operation.
constexpr int fkTriggerCondition = 250004, fkTriggerOperation = 250007;
// The obsolete date that means none.
constexpr double NoObsoleteDateValue = 10000000.0;
}  // namespace script

// A trigger made or changed for a script, by key.
class TRTrigger : public TObject {
  RTL_CLASS(TRTrigger)
 public:
  explicit TRTrigger(int key) : Key(key) {}
  int Key;
};

class TRAdminSuperFB : public TObject {
  RTL_CLASS(TRAdminSuperFB)
 public:
  explicit TRAdminSuperFB(int objKey) : FObjKey(objKey) { ++FLive; }
  ~TRAdminSuperFB() override { --FLive; }
  // Records alive in the process: what the checks for leaks and double frees count.
  static int LiveCount() { return FLive; }
  TRAdminSuperFB(const TRAdminSuperFB&) = delete;
  TRAdminSuperFB& operator=(const TRAdminSuperFB&) = delete;

  int ClassKey() const { return FClassKey; }
  int Key() const { return FObjKey; }

  void GetName(QString& name) const;
  QString Name() const;
  bool SetName(const QString& text);
  bool SetDescription(const QString& text);
  bool SetCategories(const QString& text);
  void GetDescription(QString& text) const;
  void GetVersionStr(QString& text) const;
  int GetSecurityGroup() const;
  int GetLastModUser() const;
  double GetObsoleteDate() const;
  double GetLastModified() const;
  bool SetObsoleteDate(double date);
  bool IsObsolete() const;
  bool IsCreated() const;
  bool IsModified() const;
  bool IsSystemObject() const;
  // Restoring (false) also clears the obsolete date.
  virtual bool SetObsolete(bool flag);

  int NameFact = 0, DescriptionFact = 0, SecurityGroupFact = 0, ObsoleteDateFact = 0, LastModifiedFact = 0,
      LastModUserFact = 0, CategoriesFact = 0, VersionFact = 0;

 protected:
  QString Str(int factKey) const;
  int Int(int factKey) const;
  int Ref(int factKey) const;
  bool SetStr(int factKey, const QString& text);
  // A key below 1 makes the reference null.
  bool SetRef(int factKey, int key);
  bool SetFlag(int factKey, bool value);
  void Trace(const QString& text) const;

  int FClassKey = 0;
  int FObjKey;

 private:
  static inline int FLive = 0;
};

class TRAdminNode;
class TRAdminNodeChain;

class TRAdminScript : public TRAdminSuperFB {
  RTL_CLASS(TRAdminScript)
 public:
  explicit TRAdminScript(int objKey);
  ~TRAdminScript() override;

  bool AllowCancel() const;
  bool AllowBackup() const;
  bool AllowChangeFocus() const;
  int GetInitialNode() const;
  bool SetInitialNode(int key);

  int NodeCount() const { return static_cast<int>(FNodes.size()); }
  int CurrentNodeCount() const;
  int GetObsoleteNodeIndexes();
  const std::vector<int>& ObsoleteNodeIndexes() const { return FObsoleteIndexes; }
  TRAdminNode* GetNode(int position) const;
  int AddNode(TRAdminNode* node);
  void DeleteNode(int position);
  bool HasChanges() const;

  virtual TRTrigger* FindNewTrigger(int key) const;
  virtual TRTrigger* FindChangedTrigger(int key) const;
  virtual bool NoNewTriggers() const { return FNewTriggers.Count() == 0; }
  virtual bool NoChangedTriggers() const { return FChangedTriggers.Count() == 0; }
  virtual void ClearTriggers();
  virtual void UndoTriggers();
  virtual void FirstNewTrigger() { FNewTriggers.First(); }
  virtual void FirstChangedTrigger() { FChangedTriggers.First(); }
  virtual bool IsTriggerModified(int key) const;
  virtual bool NextNewTrigger(TRTrigger*& trigger);
  virtual bool NextChangedTrigger(TRTrigger*& trigger);
  // Both take the trigger over, keeping or freeing it.
  virtual void AddNewTrigger(TRTrigger* trigger);
  virtual void AddChangedTrigger(TRTrigger* trigger);

  int CurrentNodeIndex = -1;

 private:
  static void FreeAll(TRTree& map);
  std::vector<TRAdminNode*> FNodes;  // the model's records
  TRTree FNewTriggers, FChangedTriggers;
  std::vector<int> FObsoleteIndexes;
};

class TRAdminNode : public TRAdminSuperFB {
  RTL_CLASS(TRAdminNode)
 public:
  explicit TRAdminNode(int objKey);

  int GetScript() const;
  bool SetScript(int key);
  int GetGotoField() const;
  bool SetGotoField(int key);
  void GetInfoFilename(QString& text) const;
  int GetInfoType() const;
  bool SetInfoType(int code);
  void GetVerbatim(QString& text) const;

  int NodeChainCount() const { return static_cast<int>(FChains.size()); }
  TRAdminNodeChain* GetNodeChain(int position) const;
  int AddNodeChain(TRAdminNodeChain* chain);
  void DeleteNodeChain(int position);
  bool HasChanges() const;

  int CopySource = 0;

 private:
  std::vector<TRAdminNodeChain*> FChains;  // the model's records
};

class TRAdminNodeChain : public TRAdminSuperFB {
  RTL_CLASS(TRAdminNodeChain)
 public:
  explicit TRAdminNodeChain(int objKey);

  int GetOwnerNode() const;
  bool SetOwnerNode(int key);
  int GetCompareFact() const;
  bool SetCompareFact(int key);
  int GetNextNode() const;
  bool SetNextNode(int key);
  void GetEqualTo(QString& text) const;
  // Trimmed; blanks make it null.
  bool SetEqualTo(const QString& text);
  bool GetDefault() const;
  bool SetDefault(bool value);
  bool GetAuto() const;
  bool SetAuto(bool value);

  int CopySourceNextNode = 0;
};
