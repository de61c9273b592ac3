#pragma once
// The Business Rule Tool (class 21): the rules grouped by the configuration
// class they belong to, current and obsolete, and the details of one rule:
// name, display name, severity, message, expression, the commit-only flag,
// object type, parameter facts and categories. Every read and write goes
// through the data manager; the edit protocol is TfrmMaint's, the trees and
// commands are TfrmClassObjectsMaint's.
#include <QHash>
#include <utility>

#include "src/comp/GridColumnControls.h"
#include "src/toolkit/ObjectTreeMaint.h"

class TMemo;
class TEdit;
class TCheckBox;
class TComboBox;
class TLabel;
class TButton;
class TListBox;
class TRadioGroup;
class TDunmoreStringGrid;

class TfrmBusRule : public TfrmClassObjectsMaint {
 public:
  static constexpr int RuleClass = 21;
  explicit TfrmBusRule(QObject* owner);

  QString FormClassName() const override { return QStringLiteral("TfrmBusRule"); }

  // ---- Commands and the edit protocol (the rest is TfrmClassObjectsMaint's)
  void UpdateOpButtons() override;
  void MakeObsolete() override;
  bool Restore() override;
  // Takes back the rule and, when its Make Obsolete or Restore switched its
  // message too, that switch alone.
  bool Undo() override;
  TRObjRef UndoTarget() override;
  void CommitComplete() override;
  void CancelComplete() override;
  void RefreshDisplay() override;
  void InitialiseTool() override;
  bool DataChangeControl(QObject* control) override;
  bool SetObjectText(int factKey, const QString& text, int value) override;

  // ---- The window's own operations
  bool IsClassShown(int classKey) override;
  void ShowDetails() override;
  void UpdateEnabled();
  void ShowMessageDetails();
  void FillObjectTypes() { TfrmClassObjectsMaint::FillObjectTypes(cmbObjectType); }
  void FillFactCombo();
  void FillParamGrid();
  void RemoveUnfitParams();
  // The message that goes obsolete with the rule: one nothing else uses,
  // when the user agrees; 0 for none.
  int MessageToObsolete(int rule);
  // The message that comes back with the rule: its obsolete one; 0 for none.
  int MessageToRestore(int rule);
  // Make Obsolete and Restore: the rule with the message that follows it.
  void SwitchRuleWithMessage();
  // The message's obsolete switch set to obsolete, as a step of the rule.
  void SwitchRuleMessage(int rule, int message, bool obsolete);
  void ZoomMessage();
  void btnMsgZoomClick();
  void btnEditCategClick();
  // The hidden switch: Ctrl and Alt with a double click on the details, or Ctrl+Alt+S.
  void ToggleIncludeStaticVisible();
  void chkZIncludeStaticClick();

  bool IncludeStatic() const { return FIncludeStatic; }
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
  void Activated() override;
  void ShowToolError(int kind) override;
  void WriteNewObject(int key, const QString& name, int classKey) override;
  int CheckModified(int key) override;

 private:
  bool UndoCommand(int rule);

  bool FIncludeStatic = false;
  TCellOptions FCellOptions;
  // Rule key to its message and the message's obsolete switch before the
  // rule's first step switched it, until Save or Cancel.
  QHash<int, std::pair<int, bool>> FMessageSwitches;
};

// Registers the tool window of class 21 with the main window's registry.
void RegisterBusRuleTool();
