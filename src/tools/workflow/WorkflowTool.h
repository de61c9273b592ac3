#pragma once
// The Workflow Tool (classes 122 and 28): the "Action Type" page lists the
// action types that are no groups in a Current and an Obsolete tree beside
// their details and the triggers made for them; the "Action Groups" page
// shows the groups with their children. The tool locks both classes
// together; it is also the picker of an action type or group.
#include <memory>

#include "src/data/WorkflowElements.h"
#include "src/toolkit/ObjectTreeMaint.h"

class TCheckBox;
class TListBox;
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
  // Validation codes beyond the refused names (1, 2).
  enum { ErrOther = 3, ErrZeroDuration = 20 };
  // What a combo's blank item carries.
  static constexpr int BlankItem = static_cast<int>(0x80000000u);

  explicit TfrmWorkflow(QObject* owner);
  ~TfrmWorkflow() override;

  QString FormClassName() const override { return QStringLiteral("TfrmWorkflow"); }

  // ---- The edit protocol and the frame
  int GetClassKey() override { return ActionTypeClass; }
  int GetObjectKey() override;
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
  void RefreshListView() override { RefreshTreeNodes(); }
  void RefreshTreeNodes() override;
  void ShowDetails() override;
  void ToggleObsolete() override;
  // The commands of the groups and the action types come with the group editing.
  void New() override;
  void CopyObject() override;
  void CutObject() override;
  void PasteObject() override;
  bool Undo() override;
  void Rename() override;

  // ---- The window's own
  void BuildElements();
  TRAllElementsList& Elements() { return FElements; }
  // The lookup lists of the "Action Type" page.
  void FillActionTypeLookups();
  void FillLayouts();
  void FillEscalations();
  void FillDocTemplates();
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
  TCheckBox *chkActionUse, *chkActionRetrievable;
  TListBox* lstTriggers;
  TButton* btnTriggerZoom;
  TPanel* pnlActionPanel;
  TTabSheet* tsActionGroups;
  TTreeView* tvCurrentActionGroup;

 protected:
  void ShowToolError(int kind) override;
  void tvCurrentChange(TTreeNode* node) override;

 private:
  bool ActionGroupsShown() const;
  void Inert(const char* command);
  int ComboKey(QWidget* control) const;
  void SelectKey(QWidget* control, int key);
  QList<tZoomButton*> NotifyButtons() const;

  TRAllElementsList FElements;
  TActionTypesList FRows;
  bool FTriggerNamesLoaded = false;
  bool FDocTemplateNamed = false;
  bool FModalHierarchy = false;  // the modal object's entries are in modal mode too
};

// Registers the tool window of the action types and groups with the main window's registry.
void RegisterWorkflowTool();
