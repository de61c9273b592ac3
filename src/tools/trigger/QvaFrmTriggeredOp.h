#pragma once
// The Trigger Tool (class 25): one tree of triggers, current and obsolete, and
// the details of one trigger edited as one object with its condition (class
// 26) and its triggered operation (class 27): the three are created, copied,
// locked, made obsolete, restored, undone and named together. The "OTV
// Script" page and the script editor edit the operation's script. Every read
// and write goes through the data manager.
#include "src/comp/GridColumnControls.h"
#include "src/comp/QvvDateTimePicker.h"
#include "src/toolkit/ObjectTreeMaint.h"
#include "src/toolkit/QvaExpressionEditor.h"
#include "src/toolkit/QvaOTVScriptEditor.h"

class TDunmoreStringGrid;
class TListBox;
class TQvSyntaxMemo;
class TQvSyntaxMemoParser;

// The time-out grid's Trigger Time editor, a control with a Tag.
class TTriggerTimePicker : public TWinControl<TQvvDateTimePicker> {
 public:
  using TWinControl::TWinControl;
};

class TfrmTriggeredOp : public TfrmObjectTreeMaint, public IQvaEditRequest, public IToolEditAccess {
 public:
  static constexpr int TriggerClass = 25, ConditionClass = 26, OperationClass = 27;
  explicit TfrmTriggeredOp(QObject* owner);
  ~TfrmTriggeredOp() override;

  QString FormClassName() const override { return QStringLiteral("TfrmTriggeredOp"); }

  // The script and expression editors ask to lock the trigger: the Lock
  // command, then the three objects.
  bool RequestEdit() override;

  // ---- Commands and the edit protocol
  void CopyObject() override;
  void UpdateOpButtons() override;
  void New() override;
  bool Undo() override;
  TRObjRef UndoTarget() override;
  void ClassLocked(int classKey) override;
  void MakeObsolete() override;
  void LockRequested() override;
  void BeforeCancel() override;
  void CancelComplete() override;
  void RefreshDisplay() override;
  bool ValidateChanges() override;
  int GetClassKey() override { return TriggerClass; }
  bool IsCurrentModified() override;
  void LoadCurrentObject() override;
  void ShowObjectPage(int classKey, int objKey) override;
  void InitialiseTool() override;
  bool DataChangeControl(QObject* control) override;
  bool SetObjectText(int factKey, const QString& text, int value) override;
  void ModalAccept() override;
  void ModalCancel() override;
  void SetModalDisplay(int classKey, int& objKey) override;
  void FillListView() override;

  // ---- The window's own operations
  int ConditionKey();
  int OperationKey();
  // StartUpdate for the trigger, its condition and its operation, in that
  // order, all or none: the step of a command when asked, else the locks alone.
  bool StartUpdateAll(bool command = true);
  void RefreshTreeNodes() override;
  void ShowDetails() override;
  void UpdateEnabled();
  // The code of the chosen trigger type, -1 for none.
  int SelectedTriggerType() const;
  // Writes one fact of the trigger, its condition or its operation, keeping
  // the three names equal (number: the time-out's Timer or Period).
  bool WriteFact(int factKey, const QString& text, double number, int value);
  // The value of a control written, with what follows from it.
  bool WriteControl(QObject* control);
  // The change step of a control: locks the three objects, makes its tag pending.
  void ControlOnChange(QObject* sender);
  // A drop-down's choice is written as it is made.
  void ChoiceOnChange(QObject* sender);
  // Fills a drop-down by its tag, as when it opens.
  void DropDown(TComboBox* combo);
  void FillObjectTypes(bool withNone);
  void FillGroupFactSelector();
  void FillGroupFactGrid();
  void FillTimeoutGrid();
  // The group fact a row of the grid shows; the count for the empty last row.
  int GroupFactIndexOfRow(int row);
  // Deletes the group fact or time-out of the grid's current row.
  void DeleteGridRow(TDunmoreStringGrid* grid);
  TDunmoreStringGrid* FocusedGrid();
  void btnEditCategClick();
  void btnExpressionDialogClick();
  // The script editor on the memo of the page that shows (its "..." button).
  void ScriptZoom(TQvSyntaxMemo* memo, QObject* button);
  void FindClick();
  void ToggleObsolete() override;

  TEdit *edtTriggerName, *edtDisplayName, *edtLastModified, *edtObjKey, *edtLastModUser, *edtVersion,
      *edtTriggerNameRO, *edtTimeoutPeriod;
  TLabel* lblLastModified;
  TComboBox *cmbTriggerType, *cmbEvalType, *cmbObjClass, *cmbObjType, *cmbGroupFactSelector, *cmbUserKey;
  TListBox* lbxCategories;
  TButton *btnEditCateg, *btnExpressionDialog, *btnDefinitionZoom, *btnFind, *btnFindDialog, *btnOTVDialog;
  TMemo* mmoExpression;
  TPanel *pnlCategory, *pnlFactGroup, *pnlTimer, *pnlScript;
  TDunmoreStringGrid *ssgGroupFacts, *ssgTimeOut;
  TTriggerTimePicker* dtpTriggerTime;
  TQvSyntaxMemo *mmoScriptPreview, *mmoOTVScript;
  TQvSyntaxMemoParser *parOTVScriptParser, *parPreviewParser;
  TTabSheet* tsOTVScript;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void ShowToolError(int kind) override;
  bool GridRowFocused() override { return FocusedGrid(); }
  bool IsCompanionClass(int classKey) override { return classKey == ConditionClass || classKey == OperationClass; }
  bool LockCurrentObject() override { return StartUpdateAll(); }
  void RememberNode(int key, TTreeNode* node) override;

 private:
  TTreeNode* MoveTriggerNode(TTreeNode* node, bool toObsolete);
  void FollowUp(int factKey);
  void CleanUpObjectType();
  void SyncScriptMemos();
  bool IsTiedElsewhere(int fact, int objectType);
  void ReadHighlighting();

  std::vector<int> FGroupFactRows;  // the group fact of each grid row
  bool FUsersFilled = false, FClassesFilled = false, FTypesFilled = false;
  TCellOptions FGroupCellOptions, FTimeoutCellOptions;
};

// Registers the tool window of class 25 with the main window's registry.
void RegisterTriggerTool();
