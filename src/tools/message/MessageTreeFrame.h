#pragma once
// The left-hand frame of the Message Tool: message groups (class 168) at the
// top level of a Current and an Obsolete tree, their messages (class 50)
// below them, and the "New Group" and "New Message" buttons. There are far
// more messages than groups, so a group's current messages are fetched by a
// stored search when its node opens; a message search above the trees can
// show its result instead (search mode). The frame switches between the
// group controller (position 0) and the message controller (position 1) with
// the kind of the selected node.
#include <QList>
#include <QPair>

#include "src/toolkit/ListFrames.h"

class TButton;
class TMessageControllerClassMessage;

class TMessageTreeListFrame : public TTreeListFrame {
 public:
  // Stored searches: a group's current messages, and all of them.
  static constexpr int CurrentMessagesSearch = 2, AllMessagesSearch = 3;

  explicit TMessageTreeListFrame(QObject* owner = nullptr);
  ~TMessageTreeListFrame() override;

  // ---- Frame operations
  void Initialise(const QList<TFrameController*>& controllers, QWidget* owner) override;
  void ObjectChanged(TObjectChangeEvent& event) override;
  void UpdateOpButtons() override;
  void CopyObject() override;
  bool Undo() override;
  void BeforeCancel() override;
  bool CanCommit() override;
  void CancelComplete() override;
  void CommitComplete() override;
  void FocusOnError(int classKey, int tabClass, int& objKey, const std::vector<quint8>& options) override;
  // The groups' names anew and the trees brought in line; messages are not all read.
  void RefreshDisplay() override;
  void FillList() override;
  void tvCurrentChange(QObject* sender, TTreeNode* node) override;
  void InitNewObj(int objKey, int classKey, QString& name) override;
  void RefreshTrees() override;
  TTreeNode* AddToCurrentTree(const QString& text, int objKey) override;
  void SwitchObsolete() override;
  TTreeNode* FindNode(int classKey, int objKey) override;
  // Groups at the top, their messages below.
  int NodeClass(const TTreeNode* node) override;

  // ---- Own operations
  // The last node of tree holding key at the level of its class (0 groups, 1 messages).
  TTreeNode* FindTreeNode(int classKey, int key, TTreeView* tree);
  // Runs a stored search for a group; the messages found are loaded and their keys answered.
  QList<int> RunGroupSearch(int searchKey, int groupKey);
  // The rows of a search handle loaded into the message list (group, name, obsolete date); their keys.
  QList<int> FetchMessageKeys(int handle);
  // The group's node gets its current messages and the new ones.
  void LoadGroupMessages(TTreeView* tree, int searchKey, int groupKey);
  // Nodes for the messages created since the last commit that belong to the
  // group and have none yet; whether any was added.
  bool AddNewMessages(TTreeView* tree, int groupKey);
  // Moves the node of an object whose obsolete state is about to change; false refuses the change.
  bool ControlRecyclingSub(TTreeNode* node, int classKey, bool wasObsolete, int key);
  // Makes the group (0) or the message (1) controller current.
  void SelectController(int position);
  // Tells the linked frames the selected object with its class.
  void BroadcastSelection();
  TMessageControllerClassMessage* MessageController() const;

  // ---- Handlers
  void btnNewGroupClick();
  void btnNewMessageClick();
  void tvCurrentTreeExpanding(QObject* sender, TTreeNode* node, bool& allowExpansion);

  TPanel* pnlButtons;
  TButton *btnNewGroup, *btnNewMessage;
  bool SearchMode = false;  // the trees show a message search's result
  // The objects the commit being made saves (class, key), read again after it.
  QList<QPair<int, int>> Saving;

 private:
  void NewThrough(int position);
  QString Name(int classKey, int key);
  // A group's node in the Obsolete tree, made when missing.
  TTreeNode* ObsoleteGroupNode(int groupKey);
  // The message's one node under its group in the tree of its state, selected.
  void PlaceUnderGroup(int key);
  // The group's messages are fetched when its node holds none yet.
  void EnsureGroupLoaded(TTreeNode* groupNode);
  void ShowExpandButtons();
  void SortTrees();
  // Selects node without the change handler, which the caller runs when needed.
  void SelectQuietly(TTreeNode* node);
};
