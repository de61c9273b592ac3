#pragma once
// The Class and Data Tool: the class definitions (class 1) of the
// configuration, as two trees of classes (current and obsolete) beside the
// pages of the selected class: its details, its local storage map and, for a
// shared class, the three remote storage frames. Values are read and written
// through the data manager with class 1 and the class key as object key.
//
// ClassData.cpp holds the window, its trees, the display, the control states
// and the operation-button mask; ClassDataForm.cpp the set-up at creation,
// activation and the window's events; ClassDataStorage.cpp the local storage map.
// The remote storage frames are in RemoteFrames.h.
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

#include "platform/vcl/Grids.h"
#include "src/comp/QvStdCtrls.h"
#include "src/toolkit/Maint.h"

class TTandryStringGrid;
class TSaveDialog;
class QTimer;
class TRConfigObjSet;
class TRConfigObjGrid;
class TDataSource;
class TField;
class TColumn;
class TTreeViewDrag;
class TrmRemoteTable;
class TrmRemoteFacts;
class TrmRemoteSysFacts;
class TrmBaseFrame;

// Registers the Class and Data Tool as the window of tool 1 (the program's start does this).
void RegisterClassTool();

// `width` characters "0", with "1" at each set bit, the most significant bit first.
QString UsageBitsText(int bits, int width);

// What decides the operation-button mask of the tool.
struct TClassToolSituation {
  bool DataPage = false;  // the Data page is shown
  bool UpdateMode = false;
  bool ClassExists = false;
  bool TreeFocused = false;  // a class tree has the focus and no label edit runs
  bool Obsolete = false, Created = false, System = false, Modified = false;
  // The Data page: its data set open, the data read-only, the class adds no rows, a row being edited.
  bool DataOpen = false, DataReadOnly = false, DataNoRows = false, DataEditing = false;
  // The Data page: no row Undo would take (none made, changed or locked), so it is not offered.
  bool DataNothingToUndo = false;
};
// The mask of the situation, by the rows of the tool's table in order.
quint16 ClassToolMask(const TClassToolSituation& s);

// The kinds of storage column of a class's local table, in the grid's order.
enum TStorageKind : int { skText = 0, skDecimal = 1, skInteger = 2, skDate = 3 };

// How many storage rows the map shows at most.
constexpr int MaxStorageRows = 100;

class TfrmClassData : public TfrmMaint {
  RTL_CLASS(TfrmClassData)
 public:
  explicit TfrmClassData(QObject* owner);
  ~TfrmClassData() override;

  QString FormClassName() const override { return QStringLiteral("TfrmClassData"); }

  // ---- Framework operations
  void UpdateOpButtons() override;
  void ClassLocked(int classKey) override;
  bool CanLock() override;
  int GetClassKey() override { return 1; }
  int GetObjectKey() override;
  void LoadCurrentObject() override;
  void FillListView() override;
  void RefreshListView() override;
  void DisplayDetails() override { ShowDetails(); }
  void SetDisplay(int classKey, int objKey) override;
  void SetModalDisplay(int classKey, int& objKey) override;
  int BeginUpdates(int classKey, int objKey) override;
  void LockRequested() override;
  bool ValidateChanges() override;
  void BeforeCancel() override;
  void CommitComplete() override;
  void CancelComplete() override;

  // ---- Commands (ClassDataCommands.cpp); Lock, validation, commit and cancel above, Undo with the class editing
  void New() override;
  void CopyObject() override;
  void CutObject() override;
  void PasteObject() override;
  void Rename() override;
  void GetCurrentObj(int& classKey, int& objKey) override;
  bool CanCommit() override;
  void RefreshDisplay() override;
  void FocusOnError(int classKey, int tabClass, int& objKey, const std::vector<quint8>& options) override;
  // The Data page's rows read again, when the page shows an open data set (Refresh while another tool is active).
  void RefreshDataTab();
  void RefreshObjectData() override { RefreshDataTab(); }
  // The smallest key of the Security Group box, or the next key when class 54 holds it; 0 without items.
  int DefaultSecurityGroup();
  void CopyClass();
  void CopyDataRows();
  // The selected rows (else the current one) undone all, or none when one cannot be locked.
  void UndoDataRows();

  // ---- Trees
  bool IsClassListed(int classKey);
  TTreeNode* AddClassNode(TTreeView* tree, int classKey);
  TTreeNode* NeighbourNode(TTreeNode* node);
  void MoveClassNode(bool toCurrent, int classKey);
  TTreeNode* ClassNode(int classKey);
  void SetIncludeConfig(bool value);
  bool IncludeConfig() const { return FIncludeConfig; }

  // ---- Display
  void ShowDetails();
  void SetTabVisibility();
  void SetControlStates();
  void ShowClassLockState();
  void ShowDiagnosticControls();
  void SetDebugMode(bool on);
  bool DebugMode() const { return FDebugMode; }
  QString FactKeyText(int key);
  QString ParamKeyText(int key);
  void FillSecurityGroups();
  void FillTypeFacts();
  void FillDisplayNameFacts(bool keep);
  void SetStatusFactList();
  void SetCategFactList(bool keep);
  void SetVersionFactList(bool keep);
  int SecurityGroupIndex(int key);
  int TypeFactIndex(int key);
  int DisplayNameFactIndex(int key);
  int StatusFactIndex(int key);
  int GetCategFactIndex(int key);
  int GetVersionFactIndex(int key);
  bool HasNoObjectTypeFacts();

  // ---- Local storage map (ClassDataStorage.cpp)
  void PrepareStorageColumns();
  bool IsFactStoredLocally(int fact);
  void SetStorageColumnWidths();
  void FitStorageHeadings();
  void SetTableMap();
  const QStringList& StorageColumns(TStorageKind kind) const { return FStorageColumns[kind]; }
  int StorageFocus() const { return FStorageFocus; }
  void SetStorageFocus(int kind);
  // Element 0: the number of rows + 1; then the storage rows in ascending order.
  const std::array<int, MaxStorageRows + 1>& StorageRows() const { return FStorageRows; }
  // Rows the map left out for want of room (0 when all are shown).
  int StorageRowsLeftOut() const { return FStorageRowsLeftOut; }

  // ---- Local storage grid: focus, headings, drawing, drops, fact moves, script and CSV (ClassDataStorageGrid.cpp)
  // The lines of the move-facts script, one list for every window of the tool.
  static QStringList& MoveScript();
  void WriteMoveFactsScript();
  bool HasPendingFactMoves() const;
  // The question before recorded moves of saved facts are dropped: true on OK.
  bool ConfirmDropFactMoves();
  // The kind letter and the number of a storage column of the grid (counted by the table's real columns).
  QString StorageColumnKind(int col) const;
  int StorageColumnNumber(int col, const QString& kind) const;
  // Whether the grid's current fact may go to the cell at (x, y) of the grid's client area.
  bool StorageDropAccepted(int x, int y);
  // The fact in the grid's current cell when it may be dragged at all, else 0.
  int DraggedStorageFact();
  void grdStorageMouseDown(int x, int y);
  void grdStorageClick(int col);
  void pnlTextHeadingClick(int kind);  // -1: the row-key panel
  void grdStorageDrawCell(int col, int row, const QRect& rect, TGridDrawState state);
  void grdStorageTopLeftChanged();
  void grdStorageDragOver(QObject* source, int x, int y, bool& accept);
  void grdStorageDragDrop(QObject* source, int x, int y);
  // One step of edge scrolling while a drag waits below or right of the cells (the timer's tick).
  void EdgeScrollStep();
  QTimer* EdgeScrollTimer() const { return FEdgeScrollTimer; }
  void btnSaveMoveFactClick();
  void btnCSVClick();
  void btnResetMoveFactsClick();
  void btnClassTableNameClick();
  TPanel* pnlMoveExistingFact;
  TButton *btnSaveMoveFact, *btnCSV, *btnResetMoveFacts;
  TSaveDialog* sdSaveFile;
  // The inner panels of the four kind headings: left spacer, caption, right spacer.
  std::array<QWidget*, 4> HeadingLeft{}, HeadingCaption{}, HeadingRight{};

  // ---- Flags, fact pickers and association classes (ClassDataFlags.cpp)
  // One row of CreateStandardSystemFacts: the categories (256), version (257), last-modified (258) or
  // last-modifying-user (259) fact of a class.
  void StandardSystemFact(int classKey, int code, bool create);
  void RefreshStorageGrid();
  void ClearClassFact(int tag);
  void chkClassDescFClick();
  void chkClassTypFClick();
  void chkLastModDetailsClick();
  void chkCategFClick();
  void chkVersionFClick();
  void chkClassNSysGClick();
  void FactControlOnChange(QObject* sender);
  void zbtClassTypeFButtonClick();
  void zbtDispNameFactButtonClick();
  void zbtClassStatusFButtonClick();
  void zbtCategFButtonClick();
  void zbtVersionFButtonClick();
  void btnEditCategClick();
  void btnClassAssocAClick();
  void btnClassAssocBClick();
  // 8: association A, 9: B. The association fact, or the integer null when it was removed.
  int EditAssociationClass(int which);
  void tZoomButton1ButtonClick();
  void FillParameterPicker();
  tZoomButton* tZoomButton1;
  // Set while the display-name picker makes a new fact.
  bool SuppressDisplayNameFact = false;

  // ---- Remote frames
  // The four frame buttons that need full access to the Fact Tool.
  void rmRemoteFacts1btnCreateFactClick();
  void rmRemoteFacts1btnRem3FactZoomClick();
  void rmRemoteSysFacts1zbnRemStaDateFactButtonClick();
  void rmRemoteSysFacts1zbnRemEndDateFactButtonClick();
  bool HasFactToolRight();
  void ShowRemotePage(TrmBaseFrame* frame);

  // ---- Handlers
  void tvCurrentChange(TTreeView* tree, TTreeNode* node);
  void tvCurrentChanging(bool& allow);
  void pgcListViewChange();
  void pgcDetailChange();
  void pgcDetailChanging(bool& allow);
  void CheckBox8Click();
  void scbDetailViewMouse(Qt::KeyboardModifiers modifiers);
  void scbDetailViewDblClick();

  // ---- Window set-up, activation, tree labels and the tool menu (ClassDataForm.cpp)
  void InitialiseTool() override;
  void FormActivate();
  void RefreshOnActivation() override;
  void tvCurrentEditing(TTreeNode* node, bool& allow);
  void tvCurrentEdited(TTreeNode* node, QString& text);
  void pgcListViewChanging(bool& allow);
  // Before the tool menu opens: a Data-page cell being typed into is written first.
  void popToolMenuPopup();

  // ---- Editing a class (ClassDataEdit.cpp)
  bool DataChangeControl(QObject* control) override;
  bool SetObjectText(int tag, const QString& text, int key) override;
  void ShowValidationError() override;
  bool UpdateNamingExpression(int tag, const QString& text);
  // Obsolete and restore of the selected class.
  void ControlRecycling() override;
  void MakeObsolete() override { DataPageActive() ? ToggleDataObsolete() : ToggleObsolete(); }
  bool Restore() override {
    DataPageActive() ? ToggleDataObsolete() : ToggleObsolete();
    return true;
  }
  void ToggleObsolete();
  // A new class goes with its facts and parameter; a loaded one gets its stored definition back.
  bool Undo() override;
  TRObjRef UndoTarget() override;
  std::vector<TRObjRef> UndoTargets() override;
  void ObsoleteClassFacts(int classKey, bool obsolete);
  void ObsoleteThisParam(int classKey, bool obsolete);
  // The class's dependants of classes 52 and 159, and the 160 ones of those of 159, that change to its new
  // state (obsolete or current).
  std::vector<TRObjRef> DependantsToTurn(int classKey, bool obsolete);
  // A usage-flag box changed: the class's storage and bits follow (false: nothing changed).
  bool ChangeUsageFlags(QObject* control);
  void SetNameFactLevel(bool on);
  // A new fact of the class with the system code; 0 when refused or when it gets no storage.
  int CreateSystemFact(int classKey, int code, const QString& name, int dataType);
  // 1 when the fact was created in this session and is now deleted, else 0.
  int DeleteCreatedFact(int fact);
  // Categories, version and last-modified facts made (create) or taken back.
  void CreateStandardSystemFacts(int classKey, bool create);
  void UpdateExpressionFact(bool create, int classKey);
  QString MakeNewClassName();
  QString MakeClassCopyName(const QString& name);
  // Leaving a detail control writes its pending change.
  void DetailControlExit(QObject* sender);
  // A usage-flag box or another box that writes at once.
  void DetailBoxClick(QObject* sender);
  quint8 ErrorCode() const { return FErrorCode; }

  // ---- The class's "All_" search (ClassDataSearch.cpp)
  // restore: made (when the class names none) or made current; else a search made since the last commit is
  // deleted and unlinked, a saved one made obsolete.
  void UpdateAllSearch(bool restore, int classKey);
  // The class's All_ search loaded, or 0 when it names none that exists.
  int AllSearchOf(int classKey);
  // Locks the class's All_ search unless this session holds it (true also when there is none).
  bool LockAllSearch(int classKey);
  // Undo of a loaded class: the search it named is released; one made since the last commit is deleted, a
  // changed one gets its stored values back.
  void CancelAllSearch(int search);

  // ---- Structure levels (ClassDataStructure.cpp)
  enum TLevelMove { lmTop, lmUp, lmDown, lmBottom };
  void FillStructureTab();
  // 1: go on; 2: not applicable (nothing changes); else the answer to the question.
  int ConfirmStructureChange();
  bool LockLevelFacts();
  void AddSelectedLevels();
  void RemoveSelectedLevels();
  void UpdateStructureButtons(bool enabled);
  int CompareLevels(int factA, int factB);
  void btnAddStructClick();
  void btnRemoveStructClick();
  void MoveLevels(TLevelMove move);
  void btnStructZoomClick();
  void lbxStructAvailClick();
  bool StructureDragOver(QObject* target, QObject* source);
  void StructureDragDrop(QObject* target, QObject* source);
  // Index 0: the alias fact or 0; index n: the fact of level n.
  const std::vector<int>& LevelList() const { return FLevelList; }
  int AliasFact() const { return FAliasFact; }
  // ---- Data tab (ClassDataTab.cpp): the objects of the class as grid rows, grouped by their
  // structure levels in the tree beside it.
  bool DataPageActive() const;
  void BuildDataTab();
  void OpenDataTab();
  void CloseDataTab();
  void PreloadReferencedNames();
  void SetupDataColumns();
  QStringList ReferencePickList(int refClass, bool mandatory);
  void OrderDataFieldsByLevel();
  void BuildStructureTree();
  bool IsObjectFactEditable(int classKey, int objKey, int factKey);
  bool IsDataReadOnly();
  bool LockDataObject(TRConfigObjSet* dataSet);
  void CheckDataValue(TField* field, const QString& text);
  void RegroupObjectNode(TField* field);
  void ForgetObjectNodes();
  void DataBeforeInsert();
  int GetStructNodeObject(TTreeNode* node);
  TTreeNode* ObjectNode(int objKey);
  void ToggleDataObsolete();
  void MarkObsoleteLeaves();
  void UndoDataRow();
  // The row's node follows its values as they are again after a revert: each level that no longer
  // matches regroups.
  void RegroupRevertedRow(TTreeNode* node);
  // The data set's cancel of a row's edit: the tree follows the values put back, and the node of a
  // new row that went goes with it.
  void DataRowCancelling();
  void DataRowCancelled();
  bool CopyDataObject(int objKey);
  void AddCopyStructNode(TTreeNode* node, int copyKey, int levelFact);
  QString MakeObjectCopyName(int objKey, const QString& name);
  bool IsFactValueUnique(int factKey, const QString& text);
  void MarkObjectsModified(int classKey);
  void RefreshDataAndDetails();
  void ShowDataPage();
  // After a commit or cancel the rows are read again.
  void ReopenDataTab();
  // Rows (record positions) selected in the grid, in order; selecting replaces the selection.
  QList<int> SelectedDataRows() const;
  // The objects Undo stands on on the Data page, as Make Obsolete takes them: those of two or more selected
  // rows, else the current row's.
  QList<int> RowsUndoStandsOn() const;
  // The objects Undo takes back on the Data page: those it stands on and every row changed since the last commit.
  QList<int> UndoDataKeys() const;
  // Undo of rows a command over several rows changed: that command taken back; false when none did.
  bool TakeBackDataCommand();
  // After Undo: the class selected in the tree it is in now, its details shown.
  void ShowClassAgain(int cls);
  // Whether one of them was made, changed or locked since the last commit.
  bool DataRowsToUndo();
  QList<int> RowKeys(const QList<int>& rows) const;  // the objects of grid rows
  // Locks the rows' stored objects as one command (step): all, or none when another session holds one.
  bool LockDataRows(TRCommandStep& step, const QList<int>& keys);
  bool LockDataRows(const QList<int>& keys) {
    TRCommandStep step = CommandStep();
    return LockDataRows(step, keys);
  }
  // The rows a level's label edit holds from its start; an edit that ends
  // having changed nothing (Esc, the same text) gives them back.
  std::optional<TRCommandStep> FLevelEdit;
  void GiveBackLevelEdit();
  void SelectDataRows(const QList<int>& rows);
  void UpdateGridEditing();
  void DataGridCellClick();
  void DataGridSortColumn(TField* field);
  void trvStructChange(TTreeNode* node);
  bool trvStructEditing(TTreeNode* node);
  void trvStructEdited(TTreeNode* node, QString& text);
  bool trvStructDragOver(TTreeNode* dragged, TTreeNode* target);
  void trvStructDragDrop(TTreeNode* dragged, TTreeNode* target);
  int LevelField(int level) const { return FLevelFields[level]; }
  int LevelCount() const { return FLevelCount; }
  // The categories cell: chosen through the categories dialog from the cell's "..." button
  // (or Ctrl+Enter), not typed: a key down makes its field read-only, a cell click writable.
  void btnEditCategClick(TColumn* gridColumn);
  void DataGridKeyDown(int& key);
  TField* CategoriesField() const;

  TPanel* Panel5 = nullptr;
  TTreeViewDrag* trvStruct = nullptr;
  TRConfigObjSet* ObjSet = nullptr;  // owned, as is its source
  TDataSource* dsObjSet = nullptr;
  TRConfigObjGrid* grdObjectGrid = nullptr;

  // ---- Pages
  TTabSheet *tabStructure, *tabStorage, *tabRemoteTable, *tabRemoteSysFacts, *tabRemoteFacts, *tabData;
  TrmRemoteTable* rmRemoteTable1;
  TrmRemoteSysFacts* rmRemoteSysFacts1;
  TrmRemoteFacts* rmRemoteFacts1;

  // ---- Detail controls
  TQvEdit *edtClassName, *edtDisplayName, *edtClassDesc, *edtClassNPad, *edtClassTableName, *edtClassAssocA,
      *edtClassAssocB, *edtClassKey, *edtClassLMod, *edtLastModUser, *edtVersion;
  TQvMemo* memClassNExpr;
  tZoomButton *zbtDispNameFact, *zbtClassStatusF, *zbtClassTypeF, *zbtCategF, *zbtVersionF;
  TQvComboBox* cmbSecurityGroup;
  TQvCheckBox *chkClassStruct, *chkClassCached, *chkClassDynamic, *chkClassExternal, *chkClassAdminStatic,
      *chkClassShared, *chkClassKeyAdjusted, *chkClassDescF, *chkClassTypeF, *chkCategF, *chkVersionF,
      *chkLastModDetails, *chkClassNSysG;
  TQvListBox* lbxCategories;
  TButton *btnClassTableName, *btnClassAssocA, *btnClassAssocB, *btnEditCateg;
  TLabel *lblLastMod, *lblDebugOption;
  // Structure page.
  TQvEdit* edtStructAlias;
  TQvListBox *lbxStructAvail, *lbxStructLevel;
  TButton *btnStructZoom, *btnAddStruct, *btnRemoveStruct, *btnTopStruct, *btnUpStruct, *btnDownStruct,
      *btnBottomStruct;

  // ---- Diagnostic controls
  QWidget* pnlDiagnostic;
  TQvEdit *edtClassUsage, *Edit1, *Edit2, *Edit3, *Edit4, *Edit5, *edtNameFact, *edtNameStrF, *edtNameIntF, *Edit9,
      *edtClassDescKey, *edtClassDispNKey;
  TQvCheckBox *chkClassExtensible, *chkConfig, *CheckBox4, *CheckBox5, *CheckBox6, *CheckBox7, *CheckBox8;

  // ---- Local storage page
  TPanel *pnlStorageType, *pnlRowKey, *pnlTextHeading, *pnlDecHeading, *pnlIntHeading, *pnlDateHeading;
  TTandryStringGrid* grdStorage;
  TLabel* lblStorageLimit;  // says that rows were left out

 private:
  // Commands (ClassDataCommands.cpp).
  void NewDataRow();
  void AddNewClassNode(int classKey);
  bool DataCommandsApply();
  void ClearClassMarks(bool stateBeforeToggle);
  std::array<TrmBaseFrame*, 3> RemoteFrameList() const;
  void BuildControls();
  void BuildStoragePage();
  void BuildRemotePages();
  void WireControls();
  void FormCreate();
  void FormDestroy();
  void ClearDetails();
  void ForgetClassNodes();
  bool ClassExists(int classKey);
  void SetStorageRowsLimitNote();
  void BuildMoveFactPanel();
  void WireFlags();
  bool StartFlagChange(bool needsNode);
  void CategoryOrVersionClick(bool categories);
  void CategoryOrVersionPick(bool categories);
  int PickFact(tZoomButton* zoom, int minIndex, int newKey, bool& isNew);
  bool PickedFactStorage(int fact, bool onlyInClassTable);
  void SelectPicked(tZoomButton* zoom, int fact, const std::function<void()>& refill);
  void AddPicked(tZoomButton* zoom, int fact);
  void StopEdgeScroll();
  bool WriteGridFile(const QString& filter, const QString& ext, const QByteArray& bytes);
  void WireEditing();
  int FirstFactWithCode(int classKey, int code);
  void WireStructure();
  void ClearStructureTab();
  // Shows LevelList in the alias edit and the level box, each fact's level made its index.
  void ShowLevels(const std::vector<int>& selected);
  std::vector<int> FLevelList;
  int FAliasFact = 0;
  bool FFillingStructure = false;

  quint8 FErrorCode = 0;  // the validation code of the last refused write

  // Data tab: the field index of each structure level's fact (-1: none) and the levels in use.
  std::array<int, 22> FLevelFields{};
  int FLevelCount = 0;
  bool FTogglingDataObsolete = false;  // the row toggle may change an obsolete object
  // The row whose edit is being cancelled, and its node as the cancel began.
  int FCancelledObj = 0;
  TTreeNode* FCancelledNode = nullptr;
  int TreeLevelOf(int levelFact);
  void SetLevelValue(int level, const QString& text);
  QString RowLevelText(int row, int level);
  void DeleteEmptyAncestors(TTreeNode* node);
  void AttachObjectNode(int objKey, TTreeNode* node);
  TTreeNode* ChildWithText(TTreeNode* parent, const QString& text);
  TTreeNode* NewStructNode(TTreeNode* parent, const QString& text);

  bool FIncludeConfig = false;
  bool FDebugMode = false;
  bool FDebugArmed = false;
  bool FResizingHeadings = false;
  std::array<QStringList, 4> FStorageColumns;  // by TStorageKind
  int FTextColCount = 0, FDecColCount = 0, FIntColCount = 0, FDateColCount = 0;
  int FStorageFocus = skText;
  std::array<int, MaxStorageRows + 1> FStorageRows{};
  int FStorageRowsLeftOut = 0;
  // Storage grid drags: the last press on the grid, and the step edge scrolling repeats.
  QPoint FStorageMouse;
  QTimer* FEdgeScrollTimer = nullptr;
  int FEdgeScrollCols = 0, FEdgeScrollRows = 0;
};
