#pragma once
// The Status Tool: statuses (class 64) under the classes they belong to, in
// a Current and an Obsolete tree, beside the details of one status: its
// attributes, the optional action type, and the grid of its fact-state rows
// (class 29), one row per fact with a value state and an edit state.
//
// StatusTool.cpp holds the window, its trees and commands; StatusGrid.cpp
// the fact-state grid, its writes and the row checks.
#include "src/comp/DunmoreStringGrid.h"
#include "src/comp/QvStdCtrls.h"
#include "src/toolkit/ObjectTreeMaint.h"
#include "src/tools/status/StatusRules.h"
#include "src/tools/status/StatusStates.h"

namespace status {

enum : int {
  fkName = 379, fkDisplayName = 639, fkDescription = 375, fkActionType = 373, fkCategories = 1051, fkVersion = 1052,
  fkLastModified = 1049, fkObsoleteDate = 380, fkLastModUser = 1050, fkClass = 680, fkType = 381
};
// The fact-state row's attributes.
enum : int { fsOwner = 290000, fsFact = 290001, fsFactClass = 290002, fsValueState = 290003, fsEditState = 290004 };
// Field numbers: the tags of the detail controls and the grid editors.
enum : int {
  tagName = 1, tagDisplayName, tagDescription, tagActionType, tagClassFact, tagNulls, tagReadOnly, tagCategories,
  tagVersion
};
// The classes whose statuses may take an action type.
constexpr int ActionTypeClassA = 100, ActionTypeClassB = 103;
// A row key as the server reports it names the status and the fact.
constexpr int RowKeyFactSpan = 20000;

}  // namespace status

class TfrmFactState : public TfrmClassObjectsMaint {
 public:
  explicit TfrmFactState(QObject* owner);
  ~TfrmFactState() override;

  QString FormClassName() const override { return QStringLiteral("TfrmFactState"); }

  // ---- Framework operations (StatusTool.cpp)
  void InitialiseTool() override;
  void SetModalDisplay(int classKey, int& objKey) override;
  bool IsClassShown(int classKey) override;
  void FillListView() override;
  void ShowDetails() override;
  void UpdateControlStates();
  bool DataChangeControl(QObject* control) override;
  bool SetObjectText(int field, const QString& text, int value) override { return SetStatusValue(field, text, value); }
  bool SetStatusValue(int field, const QString& text, int value);
  void New() override;
  void CopyObject() override;
  bool Undo() override;
  void ToggleObsolete() override;
  void LockRequested() override;
  void RefreshDisplay() override;
  void FocusOnError(int classKey, int tabClass, int& objKey, const std::vector<quint8>& options) override;
  int BeginUpdates(int classKey, int objKey) override;
  void FillActionTypes();

  // The window's own edit protocol.
  void ControlOnChange(QObject* sender);
  void ControlOnExit(QObject* sender);

  // ---- The fact-state grid (StatusGrid.cpp)
  void ShowFactStates();
  void ClearFactStateGrid();
  // The facts the rows name, read before they show: those of the status's
  // class in one request, any other one by itself.
  void LoadRowFacts(int status, const QList<int>& rows);
  void AddFactStateRow(int row);
  // The fact-state row a grid row shows (0: none, the blank row).
  int GridRowFactState(int gridRow) const;
  int CurrentFactState() const { return GridRowFactState(rsgFactState->Row()); }
  void SelectFactStateRow(int row, int dataColumn);
  bool IsFactInGrid(int fact) const;
  bool RowMatchesTree(int row);
  int FactClass(int fact);
  void FillFactCombo();
  void FillValueStates();
  void FillEditStates();
  QString ValueStateText(int n) const { return FValueStates.Text(n); }
  QString EditStateText(int n) const { return FEditStates.Text(n); }
  void SetStatusRowsObsolete(int status, bool flag);
  void rsgFactStateKeyDown(int& key);
  void cbClassFactDropDown();
  // The grid's current row made obsolete (Delete, or the obsolete switch with the grid focused).
  void RemoveCurrentRow();
  int ErrorCode() const { return FValidationError; }

  // Attributes
  TLabel* lblLastMod;
  TQvEdit *edtName, *edtDisplayName, *edtDescription, *edtObjKey, *edtLastModified, *edtLastModUser, *edtVersion;
  TQvComboBox* cbActionType;
  TQvListBox* lbxCategories;
  TButton* btnEditCateg;
  TPanel* pnlStatusDetail;
  // The grid and its editors
  TDunmoreStringGrid* rsgFactState;
  TQvComboBox *cbClassFact, *cbNulls, *cbReadOnly;

 protected:
  void ShowToolError(int kind) override;
  void WriteNewObject(int key, const QString& name, int classKey) override;
  int CheckModified(int key) override;
  bool GridRowFocused() override;

 private:
  bool IsReadOnlyStatus();
  int StatusKey() { return NoCurrentObject() ? 0 : GetObjectKey(); }
  bool WriteGridCell(int tag);
  TCellOptions CellAnswer(int answer) const;
  void BuildGrid();
  void SelectCurrentNode(int status);

  TRAdminValueStateList FValueStates;
  TRAdminEditStateList FEditStates;
  int FCellMode = 0;
  bool FReadOnlyCells = false;
  bool FFirstFill = true;
  bool FExiting = false;
};

// Registers the tool window of class 29 with the main window's registry.
void RegisterStatusTool();
