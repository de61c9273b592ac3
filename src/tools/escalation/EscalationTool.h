#pragma once
// The Escalation Tool (class 65): policies in a Current and an Obsolete tree
// by the name of their head, the policy's name, display name and
// description, and the grid "Escalation Policy Members" with one row per
// record of the chain. Opened only as a tool window. Priorities (141), work
// groups (62) and notifications (149) fill the grid's lists; the
// Notification Tool is opened as a picker on a notification cell.
//
// The commands are the flat tools' (TfrmFlatObjectsMaint) on the policy's
// head, except where a policy being a chain of records makes them differ:
// the lock and the modified state take in every member, the checks are the
// policy's, New and Make Obsolete with the grid focused add and remove a
// member, Copy copies the chain, and the model is read again after a class
// lock, Save, Cancel and Refresh. Every change of a policy is one step of
// the data manager's (src/data/RCommandStep.h): the lock of one member takes
// them all first, records made join the step, and Undo of the policy takes
// the step back, the records it took out of the chain with it.
#include "src/comp/GridColumnControls.h"
#include "src/toolkit/FlatObjectsMaint.h"
#include "src/tools/escalation/EscalationPolicy.h"

class TDunmoreStringGrid;
class TQvComboBox;
class TQvEdit;
class TSpeedButton;
class TButton;

class TfrmEscalation : public TfrmFlatObjectsMaint {
 public:
  static constexpr int EscalationClass = esc::EscalationClass;
  // Tags of the detail fields and the grid's column controls.
  enum { tgName = 1, tgDisplayName = 2, tgDescription = 3, tgTiming = 4, tgPeriod = 5, tgPriority = 6,
         tgReassign = 7, tgNotifyTo = 9, tgNotifyBy = 10, tgNotifyManager = 11 };
  // Grid columns.
  enum { colTiming, colPeriod, colPriority, colReassign, colNotifyTo, colNotifyBy, colNotifyManager };
  // Validation errors beyond the refused names (1, 2).
  enum { ErrData = 3 };
  static constexpr int NoItem = static_cast<int>(0x80000000u);  // the lists' empty item

  explicit TfrmEscalation(QObject* owner);

  QString FormClassName() const override { return QStringLiteral("TfrmEscalation"); }

  // ---- Commands and the edit protocol
  void New() override;
  void CutObject() override {}
  void PasteObject() override {}
  bool Undo() override;
  TRObjRef UndoTarget() override;
  // F2 in the grid edits the focused cell and does nothing in another detail
  // field; from the tree or the main window it renames the policy in the tree.
  void Rename() override;
  void ToggleObsolete() override;
  void CommitComplete() override;
  void ClassLocked(int classKey) override;
  void FocusOnError(int classKey, int tabClass, int& objKey, const std::vector<quint8>& options) override;
  bool ValidateChanges() override;
  void UpdateOpButtons() override;
  bool IsCurrentModified() override;
  int BeginUpdates(int classKey, int objKey) override;
  void InitialiseTool() override;
  void SetDisplay(int classKey, int objKey) override;
  bool DataChangeControl(QObject* control) override;
  // The value of a control written, with what follows from it.
  bool WriteControl(QObject* control);
  bool SetObjectText(int tag, const QString& text, int value) override;
  void ModalAccept() override {}
  void ModalCancel() override {}
  void FillListView() override;
  void ShowDetails() override;

  // ---- The window's own
  TREscalationModel& Model() { return FModel; }
  // The policy of the selected node (none without one).
  TRPolicyGroup* CurrentPolicy();
  // The keys of the members of the policy holding key (key alone when none holds it).
  QList<int> PolicyKeys(int key) const;
  // A record made for the policy of policyKeys (held already) joins their step: Undo removes it.
  void RecordMade(int key, const QList<int>& policyKeys);
  // Reloads the records and action types and rebuilds the policies; the lists follow.
  void LoadPolicies();
  // The current policy's chain put in order (the node follows a new head).
  void NormaliseChain();
  // Normalised, rows in order, then checked; a message says what is wrong.
  bool CheckPolicy();
  // The record of the grid's current row; a row the grid appended becomes a member first.
  int RowRecordKey();
  void AddRowRecord();
  void RemoveRowRecord();
  void ShowPolicyGrid();
  // Rows put in the order of their records' positions; each row's timing shown.
  void ReorderRows();
  bool IsGridControlActive();
  void SetControlStates();
  void FillLookups();
  // The Notification Tool as a picker on the current notification cell.
  void btnEscNotZoomClick();

  TEdit *edtEscName, *edtDisplayName, *edtObjKey, *edtEscLastMod, *edtLastModUser, *edtEscDesc;
  TLabel* lblEscLastMod;
  TDunmoreStringGrid* grdEscalations;
  TQvComboBox *cmbEscTiming, *cmbEscPriority, *cmbEscReAssign, *cmbEscNotTo, *cmbEscNotBy, *cmbEscNotMan;
  TQvEdit* edtEscPeriod;
  TSpeedButton* btnEscNotZoom;
  TButton *btnAddEsc, *btnRemoveesc;

 protected:
  void showEvent(QShowEvent* event) override;
  void ShowToolError(int kind) override;
  void tvCurrentChange(TTreeNode* node) override;
  bool GridRowFocused() override { return IsGridControlActive(); }
  // ---- The flat tools' commands on a policy
  QString NewObjectName(int key) override { return TREscalationModel::NewEscalationName(key); }
  void WriteNewObject(int key, const QString& name) override;
  QString CopyObjectName(int source, int copy, const QString& sourceName) override;
  int CopyRecords(int source) override;
  void WriteCopyName(int copy, const QString& name) override;
  bool MayFlipObsolete(int key, bool toObsolete) override;
  void WriteObsolete(int key, bool obsolete) override;
  // Every member made since the commit.
  bool IsNew(int key) override;
  // No label edit without the lock, nor for a system record.
  bool NameFixed() override;
  // A policy's head answers the policy's name; the other records have no node.
  bool TreeName(int key, QString& name) override;
  void ReloadNames() override { LoadPolicies(); }

 private:
  // An edit of the user's begins (modify: a list's choice, written at once):
  // its locks are no command, its write is judged when it is made.
  void EditBegins(QObject* control, bool modify);
  bool FEditBegins = false;
  void BuildGrid();
  void grdEscalationsSelectCell(int col, int row, TCellOptions& options);
  void cmbEscTimingDropDown();
  // The period editor left: a refused period is said and the cell's value
  // comes back, and the user always gets out.
  void PeriodExit();
  // The period typed written to the row's record; false when refused (and said why).
  bool WritePeriod();
  void RestorePeriodText();
  // A row added at the bottom of the grid and made the current one, with a new member.
  void AddRow();
  // The focused cell's control shown and given the keyboard, when the grid may be edited.
  void EditCell();
  // AddRow after the policy's lock and the new member's.
  void AddMember();
  // Whether the current row's record (without a row: the head) is a system record.
  bool IsSystemRow();
  // The node of the current policy stands for its head, also after the head changed.
  void FollowHead(TRPolicyGroup* policy);
  TQvComboBox* ColumnList(int col) const;
  int ColumnFact(int col) const;
  // The name of the object a reference names, or empty.
  static QString NameOf(int classKey, int key);
  int RowKey(int row) const;
  // Runs a write that may be refused on the current row's record.
  bool WriteRowValue(int tag, QObject* control);

  TREscalationModel FModel;
  int FLastRow = 0;
  bool FFirstShow = true;
};

// Registers the tool window of class 65 with the main window's registry.
void RegisterEscalationTool();
