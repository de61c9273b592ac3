#pragma once
// The remote storage frames of the Class and Data Tool: how a shared class
// keeps its objects in a table of another database. Each frame is a panel of
// controls on the tool's page; it writes every value straight through the
// data manager and talks to its host only through two callbacks: the host's
// permission to edit an object (StartUpdate) and its refresh of the command
// buttons.
//
// TrmBaseFrame holds the edit protocol (an edit starts the update and is
// written when left, a box or a choice is written at once); TrmRemoteFrame
// lists the columns of the class's remote table; TrmRemoteTable the table
// settings (RemoteFrames.cpp), TrmRemoteFacts the facts mapped to columns
// (RemoteFacts.cpp) and TrmRemoteSysFacts the system facts and the date
// ranging (RemoteSysFacts.cpp).
#include <QList>
#include <functional>

#include "platform/vcl/Controls.h"
#include "platform/vcl/ListView.h"
#include "platform/vcl/StdCtrls.h"
#include "src/comp/DunmoreStringGrid.h"
#include "src/comp/QvStdCtrls.h"

// The texts a storage column shows for a fact kept elsewhere.
inline const QString LocalStorageText = QStringLiteral(" <<Local Storage>>");
inline const QString NoStorageText = QStringLiteral(" <<No Storage>>");

// The names of the column data types 0 to 5.
QString DataTypeName(int type);

class TrmBaseFrame : public TPanel {
 public:
  explicit TrmBaseFrame(QObject* owner);

  using TStartUpdate = std::function<bool(int classKey, int objKey)>;
  using TDataChanged = std::function<void(TrmBaseFrame* frame, int objKey, int tag)>;
  void SetStartUpdateHandler(TStartUpdate handler) { OnStartUpdate = std::move(handler); }
  void SetUpdateOpButtonsHandler(std::function<void()> handler) { OnUpdateOpButtons = std::move(handler); }

  TStartUpdate OnStartUpdate;
  std::function<void()> OnUpdateOpButtons;
  TDataChanged OnDataChanged;
  bool Loading = false;
  bool DebugArmed = false;
  bool DebugMode = false;
  int PendingTag = 0;
  int ErrorCode = 0;
  bool ReadOnly = false;

  virtual int GetClassKey() { return 0; }
  virtual int GetObjectKey() { return 0; }
  virtual bool NoCurrentObject();
  virtual bool StartUpdate(int classKey, int objKey);
  // number: a check box's state or a combo item's object.
  virtual bool SetValue(int, const QString&, int) { return false; }
  virtual bool DataChangeControl(QObject*) { return false; }
  virtual void ShowValidationError() {}
  virtual void UpdateOpButtons();
  virtual bool ValidateChanges(QObject* control);
  virtual void SetDisplay() {}
  virtual void DisplayObject() {}
  virtual void BeforeCancel() {}
  virtual void CommitComplete() { PendingTag = 0; }
  virtual void CancelComplete() { PendingTag = 0; }
  virtual void NotifyChanged(int tag);
  virtual void DevelDebugControl();

  void ShowError(const QString& text);

  // The edit protocol, wired to the frame's controls.
  void AllControlOnChange1(QObject* control);
  void AllControlModifyOnChange1(QObject* control);
  void AllControlOnExit1(QObject* control);
  void DevelDebugOnMouse(Qt::KeyboardModifiers modifiers);

 protected:
  // A fact written as a consequence of another value is locked first, as every edit is.
  bool LockFact(int fact) { return fact > 0 && StartUpdate(2, fact); }
  // The tag of the host window's active control (0 when there is none).
  int HostActiveTag() const;
  // Wires an edit: typing starts the update, leaving writes.
  void WireEdit(TEdit* edit);
  // Wires a control written when chosen; leaving writes what is pending.
  void WireModify(QWidget* control);
};

class TrmRemoteFrame : public TrmBaseFrame {
 public:
  using TrmBaseFrame::TrmBaseFrame;
  // The columns of the class's remote table, in the server's order.
  void FillColumnList(int classKey, TListView* list);
  void FillColumnList(int classKey, TStringGrid* grid);
  // The data type of a listed column (whole name, any case); -1 when not listed.
  static int ListedColumnType(TListView* list, const QString& column);
};

class TrmRemoteTable : public TrmRemoteFrame {
 public:
  explicit TrmRemoteTable(QObject* owner);

  int GetClassKey() override;
  int GetObjectKey() override;
  bool SetValue(int tag, const QString& text, int number) override;
  bool DataChangeControl(QObject* control) override;
  void SetDisplay() override;
  void DisplayObject() override;

  void SwitchSystemFactStorage(int classKey, bool on);
  void ModifyKeylessClassState();
  void AllButtonOnClick(QObject* button);
  void AllControlKeyDown(QObject* control, int key);
  void LoadAllocationFunctions();
  void cbxRemoteAllocationFunctionDropDown();
  void cbxRemoteAllocationFunctionKeyDown();

  int ClassObject = 0;
  bool AllocationFunctionsLoaded = false;

  TQvEdit *edtRemTable, *edtRemExpDuration, *edtRemObjKeyCol, *edtRemEntityName, *edtRemClassIdCol, *edtRemClassId,
      *edtRemAssoc1Col, *edtRemAssoc2Col;
  TButton *Button101, *btnRemObjKeyCol, *Button103, *btnRemClassIdCol, *Button105, *btnRemAssoc1Col,
      *btnRemAssoc2Col;
  TQvCheckBox *chkRemMaster, *ckbKeylessClass, *chkRemMultClasses;
  TQvComboBox* cbxRemoteAllocationFunction;
  TLabel* lblRemoteAllocationFunction;
  TListView* lsvTabColumns;

 private:
  void CopySelectedColumn(QObject* button);
  void PickRemoteTable();
  void PickEntityName();
  void PickClassIdValue();
  TEdit* EditOfTag(int tag);
};

class TrmRemoteFacts : public TrmRemoteFrame {
 public:
  explicit TrmRemoteFacts(QObject* owner);
  ~TrmRemoteFacts() override;

  int GetClassKey() override { return 2; }
  int GetObjectKey() override;
  bool SetValue(int tag, const QString& text, int number) override;
  bool DataChangeControl(QObject* control) override;
  void ShowValidationError() override;
  void SetDisplay() override;
  void DisplayObject() override;
  void BeforeCancel() override;
  void CommitComplete() override;
  void DevelDebugControl() override;

  // Button states: 0 none, 1 Assign and Create, 2 Unassign, 3 Create.
  void SetAssignButtons(int state);
  void UpdateAssignButtons();
  void RefreshAssignButtons() { UpdateAssignButtons(); }
  void btnAssignClick();
  void btnUnassignClick();
  void btnCreateFactClick();
  void btnRem3FactZoomClick();
  void grdRem3ColsClick();
  void grdRem3FactsClick(bool doubleClick);
  bool BeginCellEdit(bool doubleClick);
  void FactRowClicked();
  void UpdateForeignKeyValueFacts(int fact, bool on);
  int CreateFactForColumn(const QString& name, int dataType, int length);
  // The row of the grid whose column holds text (first match from row 0), -1 when none.
  static int FindGridRow(TStringGrid* grid, int column, const QString& text);

  int ClassObject = 0;
  QList<int> CreatedFacts;
  bool ColsClickBusy = false, FactsClickWithoutEdit = false, CellEditing = false, SettingColumn = false;
  int LastCol = -1, LastRow = -1, ClickCol = -1, ClickRow = -1;

  TDunmoreStringGrid *grdRem3Cols, *grdRem3Facts;
  TButton *btnAssign, *btnUnassign, *btnCreateFact, *btnRem3FactZoom;
  TQvEdit* edtRem3FactKey;
  TQvEdit *edtRemFactName, *edtRemFactLength;
  TQvComboBox *cmbRemFactType, *cmbRemFactRefClasss;
  TQvCheckBox* chkToolRemotePrimaryKey;

 private:
  bool FactClassLocked();
  void MarkColumn(const QString& column, const QString& text);
  QString MarkAssignedColumn(const QString& column, const QString& factName);
  void UnassignFact(int factRow, int colRow);
  int ListedFacts() const { return FListed; }
  int FListed = 0;
};

class TrmRemoteSysFacts : public TrmRemoteFrame {
 public:
  explicit TrmRemoteSysFacts(QObject* owner);

  int GetClassKey() override;
  int GetObjectKey() override;
  bool SetValue(int tag, const QString& text, int number) override;
  bool DataChangeControl(QObject* control) override;
  void SetDisplay() override;
  void DisplayObject() override;

  void AllControlOnEnter(QObject* control);
  void AllButtonsOnClick(QObject* button);
  void AllControlOnKeyDown(QObject* control, int key);
  void FillDateFactList(tZoomButton* zoom);
  void ZoomButtonClick(tZoomButton* zoom);
  void SetDateOnlyFlag(int fact);

  int ClassObject = 0;
  int CurrentTag = 0;

  // The system fact rows by their tags (the class values naming the facts).
  struct TSysFactRow {
    int Tag;
    TQvEdit* Edit;
    TButton* Button;
    int AcceptedTypes;  // bits of the column data types 1 to 5
  };
  QList<TSysFactRow> Rows;
  TSysFactRow* RowOfTag(int tag);
  TListView* lsvTab2Cols;
  TRadioButton *rdbNoDateRanging, *rdbDateOnlyRanging, *rdbDateTimeRanging;
  tZoomButton *zbnRemStaDateFact, *zbnRemEndDateFact;
};
