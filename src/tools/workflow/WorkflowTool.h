#pragma once
// The Workflow Tool (classes 122 and 28): the "Action Type" page lists the
// action types that are no groups in a Current and an Obsolete tree beside
// their details and the triggers made for them; the "Action Groups" page
// shows the groups with their children. The tool locks both classes
// together; it is also the picker of an action type or group.
#include <QMap>
#include <QSet>
#include <memory>

#include "src/comp/GridColumnControls.h"

#include "src/data/WorkflowElements.h"
#include "src/toolkit/ObjectTreeMaint.h"

class QGroupBox;
class TCheckBox;
class TDunmoreStringGrid;
class TListBox;
class TTreeViewDrag;
class tZoomButton;

class TfrmWorkflow : public TfrmObjectTreeMaint {
 public:
  static constexpr int ActionTypeClass = 122, HierarchyClass = 28, NotifyClass = 149, TriggerClass = 25,
                       ConditionClass = 26, OperationClass = 27;
  // Facts of an action type; each detail control carries its fact as its tag.
  enum Fact : int {
    NameFact = 68, DisplayNameFact = 602, DescriptionFact = 63, SecurityGroupFact = 72, DefaultUserFact = 58,
    DefaultWorkGroupFact = 59, DurationFact = 61, ClassificationFact = 54, IconFact = 65, LayoutFact = 67,
    MergeDefinitionFact = 62, DocTemplateFact = 1356, CalendarFact = 60, EscalationFact = 64, TabLayoutFact = 74,
    ContactTabLayoutFact = 856, GroupOnlyFact = 76, RetrievableFact = 71, FlagsFact = 69, CampaignFact = 50,
    NotifyOnAssignFact = 594, NotifyOnUnblockFact = 595, NotifyOnCompletionFact = 596, LastModifiedFact = 1085,
    ObsoleteDateFact = 70, LastModUserFact = 1086
  };
  // Facts of a hierarchy entry.
  enum EntryFact : int {
    ParentFact = 280003, ChildFact = 280004, PrecedentFact = 280005, EntryDurationFact = 280006,
    EntryUserFact = 280007, EntryWorkGroupFact = 280008, EntryCalendarFact = 280009, EntryUpdateFact = 280010
  };
  // The campaign attributes of an action type.
  enum CampaignAttr : int {
    CampaignActionFact = 49, CampaignCaseFact = 51, CampaignCaseActionFact = 52, CampaignCaseContactFact = 53,
    CampaignContactActionFact = 56
  };
  // Validation codes beyond the refused names (1, 2).
  enum {
    ErrOther = 3, ErrBothDefaults = 5, ErrNoChild = 11, ErrNoDuration = 12, ErrPasteItself = 18, ErrLoop = 19,
    ErrZeroDuration = 20, ErrBadChild = 21
  };
  // The tags of the group grid's editors, one per column that has one.
  enum { GridActionTag = 31, GridPrecedentTag, GridDurationTag, GridUserTag, GridWorkGroupTag, GridCalendarTag };
  // What a combo's blank item carries.
  static constexpr int BlankItem = static_cast<int>(0x80000000u);

  explicit TfrmWorkflow(QObject* owner);
  ~TfrmWorkflow() override;

  QString FormClassName() const override { return QStringLiteral("TfrmWorkflow"); }

  // ---- The edit protocol and the frame
  int GetClassKey() override { return ActionTypeClass; }
  void InitialiseTool() override;
  void SetDisplay(int classKey, int objKey) override;
  void SetModalDisplay(int classKey, int& objKey) override;
  void ModalAccept() override;
  void ModalCancel() override;
  int BeginUpdates(int classKey, int objKey) override;
  void LockRequested() override;
  void ClassLocked(int classKey) override;
  bool DataChangeControl(QObject* control) override;
  bool SetObjectText(int tag, const QString& text, int value) override;
  bool ValidateChanges() override;
  bool CanCommit() override;
  void CommitComplete() override;
  void CancelComplete() override;
  void BeforeCancel() override {}
  void RefreshDisplay() override;
  void UpdateOpButtons() override;
  void FillListView() override;
  void FillTypeTrees();
  // Leaving a page: its checks decide.
  bool PageMayChange();
  void RefreshTreeNodes() override;
  void ShowDetails() override;
  void ShowActionType();
  void ToggleObsolete() override;
  void ShowValidationError() override;
  TTreeViewDrag* GetActiveTree() override;
  void New() override;
  void CopyObject() override;
  void CutObject() override;
  void PasteObject() override;
  bool Undo() override;
  TRObjRef UndoTarget() override;
  void Rename() override;
  void ControlRecycling() override;
  void MakeObsolete() override;
  bool Restore() override;

  // ---- The window's own
  void BuildElements();
  TRAllElementsList& Elements() { return FElements; }
  // The lookup lists of the "Action Type" page.
  void FillActionTypeLookups();
  void FillLayouts();
  void FillEscalations();
  void FillDocTemplates();
  // The lists of the "Campaign attributes" box: groups and retrievable action
  // types with a duration, and the case, case-action, case-contact and
  // contact-action types.
  void FillCampaignLookups();
  QList<TComboBox*> CampaignCombos() const;
  // "Campaign Only": locks, shows the campaign box in place of the triggers and writes the flag.
  void chkActionCampaignClick();
  // An object combo: the class's live objects (and those made obsolete in this run), by name.
  void FillCombo(QWidget* control, int classKey, bool blank, bool withNew);
  void FillGroupTree();
  void SetPageEnabling();
  // The default user and default work group exclude each other; a zero duration allows neither.
  void ApplyDefaultAssignment();
  bool WriteDuration();
  void NotifyZoomClick(tZoomButton* button);
  void FillTriggerList();
  void TriggerZoomClick();
  // A new trigger, condition and operation named for the current action
  // type, with its script; 0 when the name cannot be put into a script.
  int PrepareNewTrigger();

  TEdit *edtActionName, *edtActionDispName, *edtActTypKey, *edtActionDesc, *edtActionDuration, *edtActionModDate,
      *edtActionModUser;
  TLabel* lblActionModDate;
  TComboBox *cmbActionAssignedTo, *cmbActionDefWG, *cmbActionSecGrp, *cmbActionClassif, *cmbActionIcon,
      *cmbActionCalendar, *cmbActionEsc, *cmbActionLayout, *cmbActionTabLayout, *cmbActionContVTabLayout,
      *cmbActionDefTemplate, *cmbActionDocTemplate;
  tZoomButton *zbtnActNtfyOnAssn, *zbtnActNtfyUnblock, *zbtnActNtfyOnComplt;
  TCheckBox *chkActionUse, *chkActionRetrievable, *chkActionCampaign;
  QGroupBox *grpTriggers, *grpCampaign;
  TComboBox *cmbActCampActType, *cmpActCampCaseType, *cmbActCampCaseActType, *cmbActCampCaseContType,
      *cmbActCampContActType;
  TListBox* lstTriggers;
  TButton* btnTriggerZoom;
  TPanel* pnlActionPanel;

  // ---- The "Action Groups" page (GroupsPage.cpp)
  bool ActionGroupsShown() const;
  void BuildGroupPage();
  void FillGroupLookups();
  // Adds the group's node (under the root of its tree when node is null) and its children's.
  TTreeNode* DoActionGroupParentAndChildren(TTreeNode* node, TR_RuleElement* element);
  void ShowGroup();
  void FillGrid();
  void SetGroupEnabling();
  void grdActionGroupsSelectCell(int col, int row, TCellOptions& options);
  void FillActionTypeEditor();
  void cmbActGrpPrecedentDropDown();
  // The duration cell's editor left: a refused duration is said and the
  // cell's value comes back, and the user always gets out.
  void DurationCellExit();
  // Writes the duration typed into the grid; false when refused (said why).
  bool WriteDurationCell();
  void RestoreDurationText();
  bool GridDataChange(QObject* control, int tag);
  void GridEditorChange(QObject* control);
  void cmbActGrpActionTypeExit();
  void CommitGridRows();
  TTreeNode* FindChildNode(TTreeNode* groupNode, int actionKey);
  TTreeNode* FindGroupNode(int key, int parentKey);
  // The group shown on the page: the current object's element when it is a group.
  TR_RuleElement* CurrentGroup();
  int RowEntry(int row) const;
  bool ValidEntry(int entry);
  static QString ValidDateToString(double value);
  void tvGroupExpanding(TTreeNode* node, bool& allow);
  void tvGroupCollapsed(TTreeNode* node);
  void tvCurrentActionGroupChanging(TTreeNode* node, bool& allow);
  void tvGroupChange(TTreeView* tree, TTreeNode* node);
  bool GroupDragAllowed(QObject* source, TTreeNode* target);
  void tvCurrentActionGroupDragDrop(QObject* source, int x, int y);
  void SortGroupTree(TTreeView* tree);
  void PlaceGroupNode(TTreeNode* node);

  // ---- Checks (WorkflowChecks.cpp)
  bool ActionTypeCheck();
  bool ChildCheck();
  // The first action type below the group (a sub-group searched in turn)
  // that has no duration on its entry nor itself; 0 when none.
  int OffendingAction(int groupKey, QSet<int>& visited);

  // ---- Commands (WorkflowCommands.cpp)
  // A command over several objects, each lock taken as the window takes one
  // (a copy saved elsewhere meanwhile is read); LockStep takes them all and
  // answers false, nothing changed, when one is refused or one was read
  // again (the page then shows it, for the user to see before acting).
  TRCommandStep GroupStep();
  bool LockStep(TRCommandStep& step);
  TR_RuleElement* CreateGroup(int sourceKey, TR_RuleElement* parent);
  // A new hierarchy entry of the pair (child 0: a row being added), after the
  // lock of its group, in the group's step; 0 when refused.
  int NewEntry(int parentKey, int childKey);
  // An entry taken out of the hierarchy: one made here goes, a stored one is made obsolete (none: 0 and below).
  void DropEntry(int entry);
  int CreateActionType(int sourceKey);
  bool IsPrecedentInGroup(int groupKey, int actionKey);
  bool RemoveChild(TR_RuleElement* group, TR_RuleElement* child, TTreeNode* node);
  void FlipGroupObsolete(TTreeNode* node, TR_RuleElement* element);
  // The group, the entries holding it and its own entries, locked as one step.
  bool LockGroupEntries(TR_RuleElement* element);
  // The current groups holding the action type.
  std::vector<TR_RuleElement*> GroupsHolding(int key);
  void PlaceGroup(TTreeNode* target, TTreeNode* source);
  TTreeNode* CopySubtree(TTreeNode* source, TTreeNode* target);
  // The action type taken out of the groups (held already).
  void RemoveTypeFromGroups(int key, const std::vector<TR_RuleElement*>& groups);
  bool GroupTreeFocused();
  bool GridFocused();
  // The Dependencies question: 1 when nothing contains the action type or
  // the user agreed (the links are then gone), else the dialog's answer.
  int ConfirmDependencies(TR_RuleElement* element);

  TTabSheet* tsActionGroups;
  TPageControl* pgcListViewActionGroup;
  TTabSheet *tsCurrentActionGroup, *tsObsoleteActionGroup;
  TTreeViewDrag *tvCurrentActionGroup, *tvObsoleteActionGroup;
  TPanel* pnlGroupPanel;
  TEdit *edtActionGroupName, *edtActionGroupDispName, *edtActGrpKey, *edtActionGroupDesc, *edtActionGroupModDate,
      *edtActionGroupModUser, *edtActionGroupObsDate;
  TLabel* lblActionGroupModDate;
  TComboBox *cmbActionGroupSecGrp, *cmbActionGroupIcon, *cmbActionGroupClassif;
  TCheckBox* cbUseAsAction;
  TListBox* lstActGrpTriggers;
  TButton* btnActGrpTriggerZoom;
  TDunmoreStringGrid* grdActionGroups;
  TComboBox *cmbActGrpActionType, *cmbActGrpPrecedent, *cmbActGrpAssignedTo, *cmbActGrpAssignedWG,
      *cmbActGrpCalendar;
  TEdit* edtActGrpDuration;
  TActionTypesList& Rows() { return FRows; }
  void SetValidationError(int code) { FValidationError = code; }
  // The validation code's child name (code 12).
  QString OffendingName() const { return FOffendingName; }

 private:
  TListBox* TriggerList() const;
  int ComboKey(QWidget* control) const;
  void SelectKey(QWidget* control, int key);
  QList<tZoomButton*> NotifyButtons() const;

  TRAllElementsList FElements;
  TActionTypesList FRows;
  bool FTriggerNamesLoaded = false;
  bool FDocTemplateNamed = false;
  bool FModalHierarchy = false;  // the modal object's entries are in modal mode too
  bool FNewInProgress = false;
  bool FStepReloaded = false;    // a lock of GroupStep's read a copy saved elsewhere
  bool FActionCellChanged = false;
  TTreeNode* FPasteSource = nullptr;
  bool FPasteCut = false;
  QString FOffendingName;
  // Per action type ticked Campaign Only since the last Save or Cancel: its Action Group Only and
  // Retrievable before the tick.
  QMap<int, std::pair<bool, bool>> FBeforeCampaignTick;
};

// Registers the tool window of the action types and groups with the main window's registry.
void RegisterWorkflowTool();
