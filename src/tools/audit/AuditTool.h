#pragma once
// The Auditing Tool (class 171): audit profiles with their audited classes
// and audit groups (172) in two trees, current and obsolete, and beside them
// the Profile page or the Group page with the grid of the group's audited
// facts (173). Every read and write goes through the data manager by class,
// object and fact key; nothing reaches the server before the main window's
// commit.
//
// AuditTool.cpp holds the window, the current selection and the display of
// the pages; AuditTree.cpp the trees; AuditEdit.cpp the write-back of edits;
// AuditFacts.cpp the facts grid; AuditCommands.cpp the commands, the
// operation-button mask and Make Obsolete / Restore.
#include <QList>
#include <cmath>
#include <functional>
#include <map>
#include <memory>

#include "src/comp/DunmoreStringGrid.h"
#include "src/comp/QvStdCtrls.h"
#include "src/data/RDataMan.h"
#include "src/toolkit/Maint.h"

namespace audit {
constexpr int ClassOfClasses = 1, ClassOfFacts = 2, SecurityGroupClass = 54, UserClass = 56;
constexpr int ProfileClass = 171, GroupClass = 172, AuditedFactClass = 173, SettingClass = 174;
constexpr int ExcludedClass = 175;
constexpr int UserLogin = 426, FactTypeFact = 20003, TypeReference = 11, TypeRefSubset = 14;

// A name another profile or group holds, refused.
inline const QString DuplicatedNameText =
    QStringLiteral("Error: Duplicated Name. Another one already has this Name: type another.");

// Facts of a profile.
constexpr int fkProfileName = 1225, fkProfileDisplayName = 1226, fkProfileDescription = 1227,
              fkProfileCategories = 1228, fkProfileVersion = 1229, fkProfileSecGrp = 1230,
              fkProfileLastModUser = 1231, fkProfileObsoleteDate = 1233, fkProfileLastModified = 1234,
              fkProfileGroups = 1236;
// Facts of a group.
constexpr int fkGroupName = 1237, fkGroupDisplayName = 1238, fkGroupDescription = 1239, fkGroupCategories = 1240,
              fkGroupVersion = 1241, fkGroupContext = 1242, fkGroupSecGrp = 1243, fkGroupLastModUser = 1244,
              fkGroupClass = 1245, fkGroupCreate = 1246, fkGroupRetrieve = 1247, fkGroupUpdate = 1248,
              fkGroupObsolete = 1249, fkGroupAuditSecGrp = 1250, fkGroupParentFact = 1251,
              fkGroupObsoleteDate = 1253, fkGroupLastModified = 1254, fkGroupFacts = 1256, fkGroupProfile = 1315,
              fkGroupEligibilityFact = 1318;
// Facts of an audited fact.
constexpr int fkFactName = 1257, fkFactDisplayName = 1258, fkFactCategories = 1260, fkFactVersion = 1261,
              fkFactContext = 1262, fkFactSecGrp = 1263, fkFactLastModUser = 1264, fkFactFact = 1265,
              fkFactRetrieve = 1266, fkFactUpdate = 1267, fkFactDetail = 1268, fkFactLastUpdate = 1270,
              fkFactObsoleteDate = 1271, fkFactLastModified = 1272, fkFactGroup = 1319;

// The node kinds.
enum : quint8 { nkRoot = 1, nkProfile = 2, nkFolder = 3, nkClass = 4, nkGroup = 5, nkFact = 6 };

inline const QString RootText = QStringLiteral("Profiles");
inline const QString FolderText = QStringLiteral("Audited Classes");
}  // namespace audit

// What a node of the trees stands for; fields a kind does not use hold 0.
struct TRNodeTypeDefn {
  quint8 Kind = 0;
  int ProfileKey = 0;
  int ClassKey = 0;
  int GroupKey = 0;
  // The node carries children only and does not stand for its object's own
  // state; it is never registered as its object's node.
  bool Placeholder = false;
  TTreeNode* Node = nullptr;
};

class TfrmAudit : public TfrmMaint {
  RTL_CLASS(TfrmAudit)
 public:
  explicit TfrmAudit(QObject* owner);
  ~TfrmAudit() override;

  QString FormClassName() const override { return QStringLiteral("TfrmAudit"); }
  void GetTraceContext(TraceContext& context) const override { context = {StaticClass(), this, 0}; }

  // ---- Current selection
  TRNodeTypeDefn* GetCurrentRecord();
  int GetCurrentKind();
  int GetClassKey() override;
  int GetObjectKey() override;
  int GetCurrentFact();
  bool IsPlaceholderCurrent();
  void GetCurrentObj(int& classKey, int& objKey) override;
  static TRNodeTypeDefn* RecordOf(const TTreeNode* node);
  bool NodeObject(const TTreeNode* node, int& classKey, int& objKey) override;
  TTreeNode* CurrentNode() const { return FCurrentNode; }

  // ---- Open modes and display (AuditTool.cpp)
  void InitialiseTool() override;
  void SetDisplay(int classKey, int objKey) override;
  void SetModalDisplay(int classKey, int& objKey) override;
  void ModalAccept() override;
  void ModalCancel() override;
  void FormActivate();
  void ShowDetails();
  void DisplayDetails() override { ShowDetails(); }
  void DisplayProfile();
  void DisplayGroup();
  void FillSecurityGroupLists();
  void FillProfileCombo();
  void FillGroupFactLists();
  void FillFactList();
  void SetUpGroupsGrid();
  void FillGroupsGrid(int profile);
  void ApplyEditState();
  bool ProfilePageShown() const;
  void ShowPage(bool profile);

  // ---- Trees (AuditTree.cpp)
  void FillListView() override;
  void RefreshListView() override { RefreshTree(); }
  void RefreshTree();
  TTreeNode* GetRootNode(TTreeView* tree);
  TTreeNode* FindProfileNode(TTreeView* tree, int profile);
  TTreeNode* FindClassNode(TTreeView* tree, int profile, int classKey);
  TTreeNode* FindGroupNode(TTreeView* tree, int profile, int classKey, int group);
  TTreeNode* AddNode(TTreeView* tree, TTreeNode* parent, const QString& label, int profile, int classKey, int group,
                     quint8 kind, int objectClass, bool placeholder);
  TTreeNode* EnsureProfileNode(TTreeView* tree, const QString& label, int profile, bool placeholder);
  TTreeNode* EnsureClassNode(TTreeView* tree, const QString& profileLabel, int profile, int classKey,
                             bool placeholder);
  TTreeNode* EnsureGroupNode(TTreeView* tree, const QString& profileLabel, const QString& groupLabel, int profile,
                             int classKey, int group, bool placeholder);
  void RemoveNode(TTreeNode*& node);
  void PruneTree(TTreeView* tree);
  void PrunePlaceholderProfiles();
  TTreeNode* FindNodeOf(int profile, int group);
  // A node that cannot be restored on its own: drawn on the button colour.
  bool IsGreyNode(const TTreeNode* node);
  void PaintObsoleteTree();
  void tvCurrentChange(TTreeNode* node);
  void tvCurrentChanging(bool& allow);
  void pgcListViewChanging(bool& allow);
  void pgcListViewChange();
  void FocusOnError(int classKey, int tabClass, int& objKey, const std::vector<quint8>& options) override;
  void BeforeCancel() override;
  // Selects a node as the user does (the change handlers run).
  void SelectTreeNode(TTreeNode* node);

  // ---- Edit protocol (AuditEdit.cpp)
  void ProfileControlOnChange(QObject* sender);
  void ControlOnExit(QObject* sender);
  bool ValidateChanges() override;
  // The profile, group and fact fields keep a pending tag of their own: Save and Refresh write it too.
  bool WriteTyping() override;
  bool DataChangeControl(QObject* control) override;
  void ShowValidationError() override;
  int BeginUpdates(int classKey, int objKey) override;
  bool WriteValue(int factKey, const QString& text, int object);
  void tvCurrentEditing(TTreeNode* node, bool& allow);
  void tvCurrentEdited(TTreeNode* node, QString& text);
  void btnProfileEditCategClick();
  void btnGroupEditCategClick();
  void btnFactCategoryClick();
  void zbtGroupParentFactButtonClick(tZoomButton* chooser);
  void zbtFactFactButtonClick();
  int ErrorCode() const { return FErrorCode; }
  int AuditPendingTag() const { return FAuditPendingTag; }

  // ---- Facts grid (AuditFacts.cpp)
  void SetUpFactsGrid();
  void FillFactsGrid();
  void DisplayFactRow(int fact, int row, bool obsoletePage);
  void grdAuditFactsSelectCell(int col, int row, TCellOptions& options);
  void grdAuditFactsClick();
  void grdAuditFactsSetEditText(int col, int row, const QString& text);
  void grdAuditFactsExitCell(int col, int row, const QString& oldText, const QString& newText, bool& allow);
  void grdAuditFactsKeyDown(int& key);
  void NewFact();
  int FactCount() const { return FFactCount; }
  int ObsoleteFactCount() const { return FObsoleteFactCount; }

  // ---- Commands (AuditCommands.cpp)
  static QString DefaultNameFormat(int kind);
  QString UniqueDefaultName(int object, int kind);
  QString AuditCopyName(int classKey, int object, const QString& name);
  void New() override;
  void NewProfile();
  void NewAuditedClass(int profile, int kind);
  void NewGroup(int profile, int classKey);
  void CopyObject() override;
  int CopyProfile();
  // A copy made by a command step is named in it (Undo of the step removes it).
  int CopyGroup(int profile, int group, TRCommandStep* step = nullptr);
  void CopyFact(int group, int fact, TRCommandStep* step = nullptr);
  void PasteObject() override;
  bool Undo() override;
  TRObjRef UndoTarget() override;
  void UndoProfile(int profile);
  void Rename() override;
  void LockRequested() override;
  void RefreshDisplay() override;
  void CancelComplete() override;
  void CommitComplete() override;
  void UpdateOpButtons() override;
  quint16 ComputeOpMask();
  int CopiedGroup() const { return FCopiedGroup; }
  // The class picker of New on a profile; a seam so that tests answer it
  // (0: cancelled). Without one the class dialog runs.
  std::function<int()> PickClass;

  // ---- Make Obsolete and Restore (AuditCommands.cpp)
  void MakeObsolete() override;
  bool Restore() override;
  void ControlRecycling() override;
  void ToggleCurrentObsolete();
  void RunCascade(const std::function<void(TRCommandStep* naming)>& walk);
  // Each flips its object and what lies below it; given a step, it only
  // names them in it (RunCascade locks them all before the flipping walk).
  void ToggleProfileObsolete(int profile, TRCommandStep* naming);
  void ToggleGroupObsolete(int group, bool parentWas, double date, TRCommandStep* naming);
  void ToggleFactObsolete(int fact, bool parentWas, double date, TRCommandStep* naming);
  static bool DatesMatch(double a, double b) { return std::abs(a - b) <= 0.00002; }

  // ---- Controls
  TPageControl* pgcProfileDetail;
  TTabSheet *tsProfile, *tsGroup;
  // Profile page.
  TQvEdit *edtProfileName, *edtProfileDisplayName, *edtProfileDescription, *edtProfileObjKey,
      *edtProfileLastModified, *edtProfileLastModUser, *edtProfileVersion;
  TLabel* lbProfilelLastModified;
  TQvListBox* lbxProfileCategories;
  TButton* btnProfileEditCateg;
  TQvComboBox* cmbProfileSecGrp;
  TDunmoreStringGrid* grdAuditGroups;
  // Group page.
  TQvEdit *edtGroupName, *edtGroupDisplayName, *edtGroupDescription, *edtGroupContext, *edtGroupClass,
      *edtGroupObjKey, *edtGroupLastModified, *edtGroupLastModUser, *edtGroupVersion;
  TLabel* lbGroupLastModified;
  TQvListBox* lbxGroupCategories;
  TButton* btnGroupEditCateg;
  TQvComboBox *cmbGroupSecGrp, *cmbGroupAuditSecGrp, *cbxProfile;
  TQvCheckBox *cbxGroupCreate, *cbxGroupRetrieve, *cbxGroupUpdate, *cbxGroupObsolete;
  tZoomButton *zbtGroupParentFact, *zbtGroupEligibilityFact;
  TDunmoreStringGrid* grdAuditFacts;
  // The facts grid's editors.
  tZoomButton* zbtFactFact;
  TQvCheckBox *chkFactRetieve, *chkFactUpdate, *chkFactDetail;
  TButton* btnFactCategory;
  TQvComboBox* cmbFactSecGrp;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildProfilePage();
  void BuildGroupPage();
  void SetControlTags();
  void WireTrees();
  void ClearRecords(TTreeView* tree);
  void ForgetBranch(TTreeNode* node);
  void SortTree(TTreeView* tree);
  void ClearObjectNodes();
  void RefreshLabel(TTreeNode* node, const QString& name);
  void RegisterNode(TTreeNode* node, int objectClass, int key);
  // Selects a combo's or a zoom button's item carrying the object, or none.
  static void SelectObject(TComboBox* combo, int object);
  static int SelectedObject(TComboBox* combo, bool& selected);
  bool FocusInFactsGrid() const;
  bool FocusInGroupsGrid() const;
  void ResetFactsGridColumn();
  TRDataMan* DM() const { return GetDataMan(); }

  std::map<const TTreeNode*, std::unique_ptr<TRNodeTypeDefn>> FRecords;
  int FAuditPendingTag = 0;
  quint8 FErrorCode = 0;
  TRNodeTypeDefn FModalRecord;
  int FCopiedGroup = -1;
  int FFactCount = 0;
  int FObsoleteFactCount = 0;
  bool FForceReload = false;
  int FLastClickRow = -1, FLastClickCol = -1;
  bool FGridError = false;
  bool FPlaced = false;
};

// Registers the tool window of class 171 with the main window's registry.
void RegisterAuditTool();
