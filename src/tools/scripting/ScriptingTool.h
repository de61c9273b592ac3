#pragma once
// The Scripting Tool (class 66, also opened for nodes 67 and node chains
// 68): the guided scripts in two trees, current and obsolete, each script
// with its nodes below it, and nodes whose script is missing under a
// "~Lost Nodes" group; beside them the details of the script and node shown.
// It reads scripts, nodes and chains only through the script model
// (src/data/kinds/RAdminScriptList.h) and follows the data manager's
// notifications as an ordinary listener, so the trees keep in step with
// loads, undo, cancel and commit without being filled again.
//
// Tree entries carry the class and key of their record (none for a group),
// never the record itself: a record may be freed by a notification while an
// entry still shows it, and every use finds it again in the model by key.
//
// ScriptingTool.cpp holds the window, the current object, the lock and edit
// cycle and the operation buttons; ScriptingTree.cpp the trees and the
// notifications; ScriptingCommands.cpp the tool bar's commands; ScriptingTriggers.cpp
// the script's triggers.
#include <QSet>
#include <QVBoxLayout>
#include <functional>

#include "src/comp/QvStdCtrls.h"
#include "src/comp/DunmoreStringGrid.h"
#include "src/comp/StaticNav.h"
#include "src/data/RDataMan.h"
#include "src/data/kinds/RAdminScriptList.h"
#include "src/toolkit/Maint.h"

class TfrmScripting : public TfrmMaint, public IRDMListener {
  RTL_CLASS(TfrmScripting)
 public:
  explicit TfrmScripting(QObject* owner);
  ~TfrmScripting() override;

  QString FormClassName() const override { return QStringLiteral("TfrmScripting"); }
  void GetTraceContext(TraceContext& context) const override { context = {StaticClass(), this, 0}; }

  // ---- Tree entries
  static TItemObject EntryData(int classKey, int objKey) {
    return static_cast<TItemObject>((qint64(classKey) << 32) | quint32(objKey));
  }
  static int EntryClass(const TTreeNode* entry) { return entry ? int(qint64(entry->Data()) >> 32) : 0; }
  static int EntryKey(const TTreeNode* entry) { return entry ? int(quint32(qint64(entry->Data()))) : 0; }
  static inline const QString LostNodesText = QStringLiteral("~Lost Nodes");

  // ---- Framework operations
  void SetDisplay(int classKey, int objKey) override;
  void SetModalDisplay(int classKey, int& objKey) override;
  int GetClassKey() override { return GetCurrentClassKey(); }
  int GetObjectKey() override { return GetCurrentObjectKey(); }
  void GetCurrentObj(int& classKey, int& objKey) override;
  void LoadCurrentObject() override;
  void FillListView() override;
  void DisplayDetails() override { ShowDetails(); }
  void UpdateOpButtons() override;
  void ClassLocked(int classKey) override;
  void LockRequested() override;
  void CommitComplete() override;
  void CancelComplete() override;
  void RefreshDisplay() override;
  int BeginUpdates(int classKey, int objKey) override;
  void FocusOnError(int classKey, int tabClass, int& objKey, const std::vector<quint8>& options) override;
  TTreeNode* FindNode(int classKey, int objKey) override { return FindTreeEntry(classKey, objKey, 0); }
  bool NodeObject(const TTreeNode* node, int& classKey, int& objKey) override;
  void ShowValidationError() override;
  bool ValidateChanges() override;
  bool DataChangeControl(QObject* control) override;
  bool SetObjectText(int tag, const QString& text, int value) override;

  // ---- Notifications (ScriptingTree.cpp)
  void ObjChanged(int kind, int classKey, int objKey) override;
  void FactChanged(int kind, int classKey, int factKey, int objKey) override;

  // ---- Current object
  int GetCurrentClassKey();
  int GetCurrentObjectKey();
  TRAdminScript* CurrentScript() const;
  TRAdminNode* CurrentNode() const;
  TRAdminNodeChain* CurrentChain() const;
  TTreeNode* RememberedEntry() const { return FCurrentNode; }
  void SetCurrentFromNode(TTreeNode* entry);
  void ShowDetails();

  // ---- Details (ScriptingDetails.cpp)
  void ShowScript(TRAdminScript* script);
  void ShowNode(TRAdminNode* node);
  void ClearDetails();
  void EnableControls();
  void GreyNodeControls();
  int EncodeInfoType();
  void ShowInfoType(int code);
  void ShowInfoFilename(const QString& text);
  // The stored filename as shown: from the drive letter on, backslashes single.
  static QString InfoFilenameShown(const QString& text);
  bool ValidateNode(TRAdminNode* node, QString& message);
  // A combo or check box changed: written at once under the lock.
  void AllControlModifyOnChange(QObject* sender);
  void snvNodesNavButtonClick(TNavbtn button);
  void btnBrowseClick();
  void btnEditCategClick();
  // The navigator's item for the script on the page shown: the current node's
  // rank among the current nodes, or on the Obsolete page 1 when it has any.
  static int NavigatorItem(const TRAdminScript* script, bool obsoletePage);
  static int NavigatorCount(const TRAdminScript* script, bool obsoletePage);
  // The file picker of Browse; a seam so that tests answer it (empty: none picked).
  std::function<QString(const QString& start)> PickFile;
  bool Displaying() const { return FDisplaying; }

  // Script details.
  TQvEdit *edtName, *edtObjKey, *edtLastModUser, *edtDesc, *edtLastModified, *edtVersion, *edtInitNode;
  TLabel* lblLastModified;
  TQvComboBox* cmbSecurityGroup;
  TQvCheckBox *cbxChangeFocus, *cbxCancel, *cbxBackup;
  TQvListBox *lstTriggers, *lbxCategories;
  TButton *btnTriggerZoom, *btnEditCateg;
  // Node details.
  TButton *btnNewNode, *btnBrowse;
  TStaticNav* snvNodes;
  TQvEdit *edtNodeKey, *edtNodeName, *edtNodeDesc, *edtNodeLastMod, *edtNodeModUser, *edtInfoFilename;
  TLabel* lblNodeLastMod;
  TQvMemo* rchVerbatim;
  TQvComboBox *cmbInfoType, *cmbInfoLoc;

  // ---- Node chain grid (ScriptingGrid.cpp)
  void ShowNodeChains(TRAdminNode* node);
  void FillGridEditor(int column);
  void grdNodeChainSelectCell(QObject* sender, int col, TCellOptions& options, int row);
  void cmbGridKeyDown(QObject* sender, int& key, Qt::KeyboardModifiers shift);
  TRAdminNodeChain* RowChain(int row) const;
  TQvComboBox* GridCombo(int column) const;
  int DefaultRow() const { return FDefaultRow; }
  TDunmoreStringGrid* grdNodeChain;
  TQvCheckBox *cbxGrid1, *cbxGrid2;
  TQvComboBox *cmbGrid1, *cmbGrid2, *cmbGrid3, *cmbGrid4, *cmbGrid5;
  TQvEdit* edtGrid;

  // ---- Commands (ScriptingCommands.cpp)
  void New() override;
  void CopyObject() override;
  void CutObject() override {}
  void PasteObject() override;
  void Rename() override;
  void ControlRecycling() override;
  void MakeObsolete() override;
  bool Restore() override;
  bool Undo() override;
  TRObjRef UndoTarget() override;
  void btnNewNodeClick();
  // The new object's key, or -1 when it could not be made.
  int NewScript();
  int NewNode(int scriptKey);
  int NewNodeChain(int nodeKey);
  void PasteInto(int targetKey);
  void RelinkNextNodes(TRAdminScript* copy);
  void SelectAndEdit(int classKey, int key);
  int ClipboardObject() const { return FClipboardObject; }

  // ---- Triggers (ScriptingTriggers.cpp)
  void FillTriggers();
  void btnTriggerZoomClick();
  QString MakeTriggerName(int triggerKey);
  // Writes the body that opens the current script into the operation of a
  // trigger made here; false for any other trigger.
  bool WriteTriggerScript(int triggerKey);
  // The body that opens the script of this name, the name a quoted literal;
  // false for a name no literal can hold.
  static bool ScriptOpenBody(const QString& scriptName, QString& body);

  // The operation-button mask for the window's state now.
  quint16 ComputeOpMask();

  // ---- Trees (ScriptingTree.cpp)
  void ReloadScripts();
  bool InsertNodeIntoTree(int nodeKey);
  bool RemoveNodeFromTree(int nodeKey);
  void UpdateNameInTree(int classKey, int objKey);
  void tvEmpty(TTreeViewDrag* tree);
  // which: 0 both (Current first), 1 Current, 2 Obsolete.
  TTreeNode* FindTreeEntry(int classKey, int objKey, int which);
  TTreeNode* LostNodesGroup(TTreeViewDrag* tree) const { return tree == tvObsolete ? FLostObsolete : FLostCurrent; }
  QString TreeName(const TTreeView* tree) const;
  bool Subscribed() const { return FSubscribed; }

  void tvCurrentChange(TTreeNode* entry);
  void tvTreeChanging(bool& allow);
  void pgcListViewChanging(bool& allow);
  void pgcListViewChange();

  // The controls that edit a node and a chain (the details of the script and
  // node, its chain grid): the class of the object edited follows the focus.
  QSet<QWidget*> NodeControls, ChainControls;
  QScrollArea* scbNodeDetail;
  TPanel* pnlDivider;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void WireTrees();
  void FormActivate();
  void tvEditing(TTreeNode* entry, bool& allow);
  void tvEdited(TTreeNode* entry, QString& text);
  // Deletes the entry (and the entries below it), forgetting what pointed at them.
  void DeleteEntry(TTreeNode* entry);
  TTreeNode* ScriptEntry(TTreeViewDrag* tree, int scriptKey) const;
  TTreeNode* AddLostGroup(TTreeViewDrag* tree);
  void Trace(const QString& text) const;
  void BuildDetails();
  void BuildGrid();
  bool GridDataChange(QObject* control, int tag);
  bool GridSetObjectText(int tag, const QString& text, int value);
  void HideGridEditor(QObject* sender);
  void EnableGrid();
  QVBoxLayout* NodeBox = nullptr;
  bool FDetailsEnabled = false, FDetailsReadOnly = false;
  bool WriteVerbatim();
  // Names the objects of a command with collect and takes their locks, all
  // before any change (src/data/RCommandStep.h); false when one is refused.
  bool LockStep(TRCommandStep& step, const std::function<void(TRCommandStep&)>& collect);
  // A node and its chains (the obsolete ones only), chains first.
  void AddNodeWithChains(TRCommandStep& step, int nodeKey, bool obsoleteChainsOnly);
  // The trees filled again after Undo took a command back, the object selected where it stands.
  void ShowTakenBack(int classKey, int key);

  // The stored rich text of the node shown and the plain text shown from it:
  // an unedited text is never written back, so its bytes stay as stored.
  QString FVerbatimStored, FVerbatimShown;
  int FVerbatimNode = 0;

  int FCurrentScript = 0, FCurrentNodeKey = 0, FCurrentChain = 0;  // keys, 0 none
  TTreeNode *FLostCurrent = nullptr, *FLostObsolete = nullptr;
  int FBuilding = 0;  // while above 0 the trees' own selection changes are ignored
  bool FSubscribed = false;
  bool FPlaced = false;
  int FValidationError = 0;  // 0 none, 1 duplicate name, 2 invalid name, 3 invalid data
  int FDefaultRow = -1, FSelectedRow = 0, FFieldClass = -1, FFactClass = -1;
  int FClipboardClass = 0, FClipboardObject = 0;
  bool FNodeCopied = false;
};

// Registers the window of the Scripting Tool (class 66) with the main window's registry.
void RegisterScriptingTool();
