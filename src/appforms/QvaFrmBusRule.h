#pragma once
// The Business Rule Tool (class 21): the rules grouped by the configuration
// class they belong to, current and obsolete, and the details of one rule:
// name, display name, severity, message, expression, the commit-only flag,
// object type, parameter facts and categories. Every read and write goes
// through the data manager; the edit protocol is TfrmMaint's.
#include "src/appforms/Maint.h"
#include "src/comp/GridColumnControls.h"

class TMemo;
class TEdit;
class TCheckBox;
class TComboBox;
class TLabel;
class TButton;
class TListBox;
class TRadioGroup;
class TDunmoreStringGrid;

class TfrmBusRule : public TfrmMaint {
 public:
  static constexpr int RuleClass = 21;
  explicit TfrmBusRule(QObject* owner);

  QString FormClassName() const override { return QStringLiteral("TfrmBusRule"); }

  // ---- Commands and the edit protocol
  void CopyObject() override;
  void UpdateOpButtons() override;
  void New() override;
  void ControlRecycling() override;
  bool Undo() override;
  void Rename() override;
  void ClassLocked(int classKey) override;
  void MakeObsolete() override;
  bool Restore() override;
  void LockRequested() override;
  void GetCurrentObj(int& classKey, int& objKey) override;
  void BeforeCancel() override;
  void CancelComplete() override;
  void CommitComplete() override;
  void RefreshDisplay() override;
  bool ValidateChanges() override;
  void FocusOnError(int classKey, int tabClass, int& objKey, const std::vector<quint8>& options) override;
  int GetClassKey() override { return RuleClass; }
  int GetObjectKey() override;
  void DisplayDetails() override { ShowDetails(); }
  void InitialiseTool() override;
  bool DataChangeControl(QObject* control) override;
  bool SetObjectText(int factKey, const QString& text, int value) override;
  void ShowValidationError() override;
  void SetDisplay(int classKey, int objKey) override;
  void SetModalDisplay(int classKey, int& objKey) override;
  int BeginUpdates(int classKey, int objKey) override;

  // ---- The window's own operations
  bool IsClassShown(int classKey);
  TTreeNode* FindClassNode(TTreeView* tree, int classKey);
  void FillListView() override;
  void RefreshTreeNodes();
  void ShowDetails();
  void UpdateEnabled();
  void ShowMessageDetails();
  void FillObjectTypes();
  void FillFactCombo();
  void FillParamGrid();
  void RemoveUnfitParams();
  void ToggleObsolete();
  void ObsoleteRuleMessage();
  void RestoreRuleMessage();
  void ZoomMessage();
  void btnMsgZoomClick();
  void btnEditCategClick();
  // The hidden switch: Ctrl and Alt with a double click on the details, or Ctrl+Alt+S.
  void ToggleIncludeStaticVisible();
  void chkZIncludeStaticClick();

  bool IncludeStatic() const { return FIncludeStatic; }
  int ValidationError() const { return FValidationError; }
  // The user's access right to the Message Tool; tests may set it.
  std::function<int()> MessageToolRight;

  TEdit *edtName, *edtDisplayName, *edtClass, *edtObjKey, *edtLastModified, *edtLastModUser, *edtVersion,
      *edtMessageName, *edtMessageID;
  TLabel* lblLastModified;
  TRadioGroup* rgType;
  TMemo *memMessage, *memRuleExpression;
  TCheckBox *chkTriggerOnCommit, *chkZIncludeStatic;
  TComboBox *cmbFact, *cmbObjectType;
  TListBox* lbxCategories;
  TDunmoreStringGrid* grdParamFacts;
  TButton *btnMsgZoom, *btnEditCateg;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TTreeNode* ClassNodeForNew();
  // A child node for a new or copied rule under classNode, selected, its label editing begun.
  void AddEditedNode(TTreeNode* classNode, int key, const QString& name);
  void AddRuleNode(int key, const QString& name, bool obsolete, int classKey);
  TTreeNode* MoveRuleNode(TTreeNode* node, bool toObsolete);
  void ForgetNode(TTreeNode* node);
  bool IsNewRule(int key);
  void tvCurrentChange(TTreeNode* node);
  void SortTrees();

  bool FIncludeStatic = false;
  int FValidationError = 0;
  int FObjectTypeClass = -1;  // the class the object types were filled for; -1 none
  bool FFilling = false;
  TCellOptions FCellOptions;
};

// Registers the tool window of class 21 with the main window's registry.
void RegisterBusRuleTool();
