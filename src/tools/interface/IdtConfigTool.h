#pragma once
// "Interface Design Tool" (TfrmConfig, class 3): the Current and Obsolete
// configuration trees on the left, the nine detail pages on the right
// (Configuration, View, Detail, List, Tabs, Layout, Toolbar, Layout Group,
// Tree). The window keeps the tool's state beside TfrmMaint's: the trees and
// their node records, the server gates taken once at start, the update mode
// of its classes, the edit protocol of the detail controls and the writes
// through the interface design model (TIdtWriter).
#include <QHash>
#include <QList>
#include <QPixmap>
#include <QRect>
#include <functional>
#include <initializer_list>
#include <memory>

#include "src/comp/GridColumnControls.h"
#include "src/data/RInterfaceDesign.h"
#include "src/toolkit/Maint.h"
#include "src/tools/interface/IdtConfigTree.h"
#include "src/tools/interface/IdtInplaceSearch.h"

class QAction;
class QMenu;
class TComboBox;
class TQvComboBox;
class TQvEdit;
class TQvListBox;
class TQvMemo;
class TQvCheckBox;
class TRadioButton;
class TRadioGroup;
class TDunmoreStringGrid;
class TPanel;

// How DataChangeControl turns a control's state into (text, integer).
enum class TIdtConvert {
  None,            // shows a value, writes nothing
  Text,            // the edit's text as typed
  Trimmed,         // the edit's text without outer blanks
  ItemObject,      // the selected item's object; 0 without one
  ObjectOrNull,    // the object of an item after the blank first one, else the integer null
  ItemText,        // the selected item's text
  Tick,            // 1 ticked, 0 not
  Radio,           // 1 selected, 0 not
  Colour,          // the selected colour
  Categories,      // the list's items as a delimited category text
  FunctionName,    // the combo's text
  ResultsMode,     // the radio group's 1-based item
};

class TfrmConfig : public TfrmMaint {
 public:
  static constexpr int ToolClass = 3;
  // Detail pages, in page order.
  enum TPage { pgConfig, pgView, pgDetail, pgList, pgTabs, pgLayout, pgToolbar, pgLayoutGroup, pgTree, PageCount };

  explicit TfrmConfig(QObject* owner);
  ~TfrmConfig() override;

  QString FormClassName() const override { return QStringLiteral("TfrmConfig"); }

  // ---- Overrides of the tool window
  void CopyObject() override {}
  void CutObject() override {}
  void PasteObject() override {}
  void UpdateOpButtons() override;
  void New() override;
  void ControlRecycling() override;
  bool Undo() override;
  void Rename() override;
  void MakeObsolete() override;
  bool Restore() override;
  void LockRequested() override;
  void GetCurrentObj(int& classKey, int& objKey) override;
  TRObjRef UndoTarget() override;
  bool CanCommit() override;
  void CancelComplete() override;
  void CommitComplete() override;
  void RefreshDisplay() override;
  bool ValidateChanges() override;
  void FocusOnError(int, int, int&, const std::vector<quint8>&) override {}
  int GetClassKey() override;
  bool NodeObject(const TTreeNode* node, int& classKey, int& objKey) override;
  int GetObjectKey() override;
  TTreeNode* GetNeighbourNode(TTreeNode* node) override;
  TTreeNode* FindNode(int classKey, int objKey) override;
  void FillListView() override;
  void DisplayDetails() override { ShowDetails(); }
  void InitialiseTool() override;
  bool DataChangeControl(QObject* control) override;
  bool SetObjectText(int tag, const QString& text, int value) override;
  void ShowValidationError() override;
  void ModalAccept() override {}
  void ModalCancel() override {}
  void SetDisplay(int classKey, int objKey) override;
  void SetModalDisplay(int classKey, int& objKey) override;
  int BeginUpdates(int classKey, int objKey) override;

  // ---- The window's own operations
  void ShowDetails();
  void RebuildConfigTree();
  // Sets the detail pages for the current node's kind; false when an item failed.
  bool ActivateTabsOnPage(TPageControl* pages);
  // Merges categories into the object of the page (AddObjectCategories).
  bool AddObjectCategories(int classKey, int objKey, const QString& categories);
  // The tool menu as it opens on control (the toolbar grid, a tree, a page's control).
  void popToolMenuPopup(QWidget* openedOn);
  // The detail page shown, or -1.
  int ActiveDetailPage() const;
  TRConfigNode* CurrentRecord() const { return TIdtConfigTree::Record(FCurrentNode); }
  TIdtConfigTree& ConfigTree() { return *FTree; }
  bool UpdateMode() const { return FEditMode; }
  int PendingError() const { return FWriter.PendingError; }
  void SetPendingError(int code) { FWriter.PendingError = code; }

  // The gates taken at start.
  bool HideType38Items() const { return FHideType38; }
  bool SearchResultsToolbars() const { return FSearchResultsToolbars; }
  bool ExportLists() const { return FExportLists; }

  // ---- The Layout and Layout Group pages (IdtLayoutPages.cpp)
  void ShowLayoutPage();
  void ShowLayoutGroupPage();
  // Opens the layout builder on an existing layout; false for a key below 1,
  // a subset below 0 or a failure.
  bool BuildNewLayout(int layout, int referenceSubset);
  void btnLayoutTab_BuildClick();
  // ---- Commands and their checks
  // Whether an operation may be committed as it stands (toolbar or tab form).
  bool OperationValid(int operation, bool tabForm);
  // Leaving the current view's node for target (null: the commit) with its tree section incomplete is refused.
  bool ValidateTreeSectionChanges(TTreeNode* target);
  // Deletes a view created since the last commit with everything under it; true when the view is gone.
  bool DeleteNewView(const TRConfigNode& record);

  // ---- Tab order of the current view
  struct TTabOrderEntry {
    int Tab = 0, Position = 0, View = 0;
  };
  void FillTabOrderList(int view);
  bool MoveTabPosition(int from, int to);
  // The place in the tab order list of the tab at a position (Display After's item), -1 when none stands there.
  int TabOrderIndexOf(int position) const;
  // The tab at position leaves the order (position 0), those after it move up; their locks are held.
  void RemoveTabPosition(int position);
  void FillPriorTabList();
  const QList<TTabOrderEntry>& TabOrder() const { return FTabOrder; }

  // ---- The View page and the look-ups of the detail pages
  void ShowViewPage();
  void ShowViewDetails(const TRConfigNode& record);
  void FillViewsGrid(const TRConfigNode& record, bool summary);
  bool IsViewEditable(int view);
  void btnViewTab_TitleZoomClick();
  void btnViewTab_EffDateZoomClick();
  int GetAssociatedView(int classKey);
  void RefreshSecurityList(TComboBox* combo);
  void RefreshViewList(TComboBox* combo, int classKey, bool summary);
  void RefreshDateFactList(TComboBox* combo, int classKey);
  bool AdminObjFactNameByClass(int classKey, QObject* combo, int calcMode, int currentFact, int factType);
  // Full access to the Fact Tool, else message 41769 naming it.
  static bool FullFactToolAccess();

  // ---- Routines the detail pages share
  static bool IsDigitsText(const QString& text, int& value);
  static bool IsDateTimeText(const QString& text);
  static void LoadObjectIfNotFull(int classKey, int objKey);
  bool PositionControlAtTRECT(QWidget* control, const QRect& cell);
  static void ResetEditColour(QWidget* control);
  void btnCategoriesClick();

  // ---- The reference subset of a tab (IdtTabSubset.cpp)
  // The reference-subset dialog over the data sets that classKey reaches. OK on an item: subsetFact and tabClass
  // become its reference subset and class; OK without one: tabClass := classKey. False: cancelled or failed.
  bool SelectTabReferenceSubset(int classKey, int& tabClass, int& subsetFact);
  // The "..." of Reference Subset Fact: a new subset for the tab and for its layout groups that used the old one.
  void btnTabsTab_BinRefClick();

  // ---- The Tabs page (IdtTabsPage.cpp)
  void ShowTabsPage();
  void FillTabsGrid(const TRConfigNode& record);
  void ShowTabDetails();
  void btnTabsTab_LayoutFactZoomClick();
  void btnTabsTabVisileFactMaintZoomClick();

  // ---- Help locations, colour drawing, the Tree page's drag options, tab row moves (IdtLookups.cpp)
  // A help file chosen from the help path for the View or the Tabs page (the Browse button that sent it).
  void btnHelpBrowseClick(QObject* sender);
  // The owner draw of the colour combos: greyed outside update mode.
  void LocalColourComboDrawItem(TComboBox* combo, int index, const QRect& rect, TOwnerDrawState state);
  void cbTreeTab_DragClick(QObject* sender);
  // A row of the tabs grid moved: the tabs follow.
  void grdTabsGridRowMoved(int fromIndex, int toIndex);

  // ---- The Toolbar page, its operations and their option lists
  // (IdtToolbarPage.cpp, IdtOperations.cpp, IdtOptionLists.cpp)
  void ShowToolbarPage();
  void FillToolbarRow(int row, int operation);
  // The name of the object type typeKey of the class; false when the class has no type class.
  bool GetObjectTypeName(int classKey, int typeKey, QString& text);
  // A new operation "Operation(<key>)"; 0 when refused.
  int NewOperation();
  void FillSearchToRunCombo(int classKey);
  // New on the Toolbar page: an operation and its button at the end of the node's section toolbar.
  void NewToolbarOperation();
  // The 1-based index of an operation type among the standard names, compared exactly; -1 for none.
  static int OperationTypeIndex(const QString& type);
  void RefreshOpTypeList(TComboBox* combo);
  void FindGapOperation();
  int GapOperation() const { return FGapOperation; }
  void ShowOperationDetails();
  void EnableOperationDetails(int operation);
  void ClearDisabledControl(QWidget* control);
  bool MoveToolBarButton(int toolbar, int from, int to);
  bool RemoveOperation(bool silent);
  void grdToolbarRowMoved(int from, int to);
  void grdToolbarExitRow(int oldRow, int newRow, bool& allow);
  void tbsToolbarShow();
  void btnToolOp_HideClick();
  void popAddExistingClick();
  void popRemoveOpClick();
  void popAddGapOpClick();
  void cmbToolOp_OpTypeEnter();
  void cmbToolOp_StateFactEnter();
  void cbTabsTab_OpAssignClick();
  void EnableTabOperationBox();
  static bool CanAutoCommit(const QString& type, int trigger);
  static bool CanAlwaysEnable(const QString& type, int trigger);
  // Option lists.
  void BuildViewClassList();
  const QList<int>& ViewClassList() const { return FViewClasses; }
  void FillOperationClassList(TComboBox* combo, int operation);
  void FillAutoZoomClassList(TComboBox* combo);
  void FillContextClassList(TComboBox* combo);
  void FillObjectTypeList(TComboBox* combo, int operation);
  void FillTypeObjectList(TComboBox* combo, int classKey, int positiveFact);
  void FillAssocClassList(TComboBox* combo, int operation);
  void FillAssocTypeList(TComboBox* combo, int operation);
  void FillOperationFactList(TComboBox* combo, int operation);
  void FillClassFactList(TComboBox* combo, bool stateObject);
  void FillStateFactList(TComboBox* combo, int operation);
  // The Toolbar page's Icon list, with the window's image list rebuilt (one picture per entry).
  void FillIconList();
  void FillClientRequestTriggers(TComboBox* combo);
  void RefreshExportMapList(TComboBox* combo);
  void RefreshTransformList(TComboBox* combo);
  void RefreshContentTypeList(TComboBox* combo);
  void FillTabAssocClassList(TComboBox* combo);
  void FillTabAssocTypeList(TComboBox* combo);
  // The picture of an Icon list entry, by its position (the grid's Icon column uses them too).
  const QList<QPixmap>& IconImages() const { return FIconImages; }

  // ---- Handlers (the edit protocol of the detail controls replaces TfrmMaint's)
  void AllControlOnChange(QObject* sender);
  void AllControlModifyOnChange(QObject* sender);
  void AllControlOnExit(QObject* sender);
  void pgcDetailChanging(bool& allow);
  void pgcDetailChange();
  void tvCurrentChange(TTreeNode* node);
  void tvCurrentChanging(TTreeNode* node, bool& allow);
  void tvCurrentExpanding(TTreeNode* node, bool& allow);
  void tvCurrentEditing(TTreeNode* node, bool& allow);
  void tvCurrentEdited(TTreeNode* node, QString& text);
  void tvCurrentDragOver(QObject* source, int x, int y, bool& accept);
  void tvCurrentDragDrop(QObject* source, int x, int y);
  void tvCurrentMouseDown(TTreeNode* node);
  void pgcListViewChanging(bool& allow);
  void pgcListViewChange();

  // The conversion of a detail control; None for controls of no tag.
  TIdtConvert ConvertOf(QObject* control) const;
  // The control carrying a tag on a page (the first one), null without one.
  QWidget* ControlOfTag(int page, int tag) const;

  // ---- The Configuration page (IdtConfigurationPage.cpp)
  void ShowConfigurationPage();
  void FillConfigGrid();
  void FitConfigDescriptions();
  void SetConfigEditStyle(int row, int column);
  bool FillConfigEditItems(int row, int column);
  // The row's item type is one of types; false for row 0 or without a configuration.
  bool IsConfigRowType(int row, std::initializer_list<int> types) const;
  // Checks the value editor's text and writes it to the current row's item.
  bool ConfigTab_UpdateScreenDetails(QObject* sender);
  bool ValidateConfigValue(const QString& value, int& dataType, int index, QString& message);
  void FillValueRangeList(TComboBox* list, int index);
  void grdConfigSelectCell(int column, int row, TCellOptions& options);
  void grdConfigExitCell(int column, int row, bool& allow);
  void btnConfigItemCategoriesClick(QObject* sender);
  void cmbConfigEditFieldDropDown();
  void cmbConfigEditFieldDrawItem(int index, const QRect& rect);

  // ---- The Detail and Tree pages (IdtDetailTreePages.cpp)
  void ShowDetailPage();
  void ShowDetailTexts(int manager);
  void btnDetailTab_LayoutFactZoomClick();
  void ShowTreePage();
  void FillTreeFactCombos(int classKey);
  void ShowTreeValues(int view);
  // What the Tree page's drag and drop boxes allow, by the update mode and their ticks.
  void EnableTreeDragOptions();
  // The writes of the Tree page's drag and drop boxes with what follows them;
  // false when the control is none of them.
  bool TreeDragDropChange(QObject* control, bool& result);

  // ---- The List page (IdtListPage.cpp)
  void ShowListPage();
  // Reorders the view's list columns after a grid column moved from one position to another.
  bool MoveListCol(int view, int from, int to);
  // New and Make Obsolete on the List page: a column of a fact the view does not show yet; the
  // selected column deleted when new, else made obsolete at position 0, the columns after it moved up.
  void NewListColumnCommand(const TRConfigNode& r);
  void DeleteListColumnCommand();
  // Renumbers the positions of the owner's list columns (class 163) or toolbar
  // buttons (155) for a move from one position to another; other classes: true.
  bool ShiftPositions(int classKey, int owner, int to, int from);
  void grdListTabSelectCell(int column, int row, TCellOptions& options);
  // False when the value is refused (and said why): the cell shows the stored one.
  bool grdListTabExitCell(int column, int row, const QString& value);
  void grdListTabColumnMoved(int from, int to);
  // Offers the facts of the view's class over the Attribute cell of a view without columns.
  void ShowNewColumnFacts();
  // After a column border was dragged: each changed width is stored as a Width edit stores it.
  void grdListTabMouseUp();
  void lstListTabObjNameClick();

  // ---- Pages and their controls
  TTabSheet* Pages[PageCount] = {};
  // Configuration.
  TDunmoreStringGrid* grdConfig;
  TQvComboBox* cmbConfigEditField;
  TButton* btnConfigItemCategories;
  TQvMemo* mmoConfigItemDesc;
  // View.
  TPanel *pnlViewsGrid, *pnlViewsGridTitle, *pnlViewDetails;
  TDunmoreStringGrid* grdViewsGrid;
  TQvEdit *edtViewTab_Name, *edtViewTab_DisplayName, *edtViewTab_Description, *edtViewTab_Class, *edtViewTab_HelpFile,
      *edtViewTab_ObjKey, *edtViewTab_LastMod, *edtViewTab_LastModUser, *edtViewTab_Version;
  TQvComboBox *cmbViewTab_TitleFact, *cmbViewTab_Security, *cmbViewTab_EffDateFact, *cmbViewTab_ListSectColour,
      *cmbViewTab_DetailSectColour, *cmbViewTab_SearchFunc;
  TRadioGroup* rgViewTab_ResultsMode;
  TQvListBox* lbxViewTab_Categories;
  TButton *btnViewTab_TitleZoom, *btnViewTab_EffDateZoom, *btnViewTab_HelpFileBrowse, *btnViewTab_Categories;
  // Detail.
  TQvEdit *edtDetailTab_Name, *edtDetailTab_DispName, *edtDetailTab_Desc, *edtDetailTab_Class, *edtDetailTab_ObjKey,
      *edtDetailTab_LastMod, *edtDetailTab_LastModUser, *edtDetailTab_Version;
  TQvComboBox *cmbDetailTab_LayoutFact, *cmbDetailTab_PrimaryLayout;
  TButton* btnDetailTab_LayoutFactZoom;
  // List.
  TDunmoreStringGrid* grdListTab;
  TQvListBox* lstListTabObjName;
  TQvComboBox* cmbListTabNewColumnFacts;
  // Tabs.
  TPanel *pnlTabsGrid, *pnlTabsTabDetail;
  TDunmoreStringGrid* grdTabsGrid;
  TQvEdit *edtTabsTab_Name, *edtTabsTab_Caption, *edtTabsTab_Description, *edtTabsTab_Class, *edtTabsTab_BinRef,
      *edtTabsTab_HelpFile, *edtTabsTab_ObjKey, *edtTabsTab_LastMod, *edtTabsTab_LastModUser, *edtTabsTab_Version;
  TQvComboBox *cmbTabsTab_LayoutFact, *cmbTabsTab_PrimaryLayout, *cmbTabsTab_TabColour, *CmbTabsTab_VisibilityFact,
      *cmbTabsTab_PriorTab, *cmbTabsTab_SearchFunc;
  TQvCheckBox* cbTabsTab_OpAssign;
  TQvListBox* lbxTabsTab_Categories;
  TButton *btnTabsTab_LayoutFactZoom, *btnTabsTab_VisibilityFactZoom, *btnTabsTab_BinRef, *btnTabsTab_HelpFileBrowse,
      *btnTabsTab_Categories;
  QWidget* scrlTabsOpScrollBox;
  TQvEdit *edtTabsTab_OpName, *edtTabsTab_OpDispName, *edtTabsTab_OpDescription, *edtTabsTab_ObjectClass,
      *edtTabsTab_OpTriggerValuePrompt;
  TQvComboBox *cmbTabsTab_OpType, *cmbTabsTab_ObjectClassType, *cmbTabsTab_OpAssocClass, *cmbTabsTab_OpAssocType,
      *cmbTabsTab_OpAssocTrigger, *cmbTabsTab_Security, *cmbTabsTab_OpContextClass, *cmbTabsTab_OpFactName;
  TQvCheckBox *cbTabsTab_OpSingleOp, *cbTabsTab_OpTriggerRunOnce, *cbTabsTab_OpTriggerAlwaysEnabled,
      *cbTabsTab_OpAutoCommit;
  // Layout.
  TQvEdit *edtLayoutTab_Name, *edtLayoutTab_DispName, *edtLayoutTab_Description, *edtLayoutTab_ObjKey,
      *edtLayoutTab_LastMod, *edtLayoutTab_LastModUser, *edtLayoutTab_Version;
  TQvCheckBox* cbLayout_RollUp;
  TQvListBox* lbxLayoutTab_Categories;
  TButton *btnLayoutTab_Build, *btnLayoutTab_Categories;
  TDunmoreStringGrid* grdLGroups;
  // Toolbar.
  TDunmoreStringGrid* grdToolbar;
  TQvMemo* mmoTooOp_Description;
  QWidget* sbxToolbarDetails;
  TButton* btnToolOp_Hide;
  TQvEdit *edtToolOp_Name, *edtToolOp_DisplayName, *edtToolOp_Desc, *edtToolOp_MacroName,
      *edtToolOp_TriggerValuePrompt;
  TQvComboBox *cmbToolOp_OpType, *cmbToolOp_ObjClass, *cmbToolOp_ObjType, *cmbToolOp_AssocClass,
      *cmbToolOp_AssocType, *cmbToolOp_Icon, *cmbToolOp_FactName, *cmbToolOp_Trigger, *cmbToolOp_SecurityGroup,
      *cmbToolOp_ViewReference, *cmbToolOp_AutoZoomClass, *cmbToolOp_ContextClass, *cmbToolOp_SearchToRun,
      *cmbToolOp_StateObj, *cmbToolOp_StateFact, *cmbToolOp_SelMenu, *cmbToolOp_ExportMap, *cmbToolOp_Transform,
      *cmbToolOp_ContentType;
  TQvCheckBox *cbxToolOp_CreateOne, *cbxToolOp_TrigRunOnce, *cbxToolOp_SuppressSingleResult, *cbxToolOp_IgnoreRoot,
      *cbxToolOp_AddToMaster, *cbxToolOp_AutoCommit, *cbxToolOp_AlwaysEnabled, *cbxToolOp_ListSectionObj,
      *cbxToolOp_ReuseView;
  TQvListBox* lbxToolOp_Categories;
  TButton* btnToolOp_Categories;
  // Layout Group.
  TQvEdit *edtLGName, *edtLGDispName, *edtLGDesc, *edtLGObjKey, *edtLGObsDate;
  TQvComboBox *cmbLGObjClass, *cmbLGType;
  TQvCheckBox* chkLGFixedFont;
  // Tree.
  TQvComboBox *cmbTreeTab_ReferenceSubset, *cmbTreeTab_NodeIcon, *cmbTreeTab_NodeText, *cmbTreeTab_DropTrigger;
  TQvEdit* edtTreeTab_SiblingExpandFormat;
  TQvCheckBox *cbTreeTab_Drag, *cbTreeTab_Drop, *cbTreeTab_AutoCommit, *cbTreeTab_MultiSelect;
  TRadioButton *rbAutoCommitAlways, *rbAutoCommitView;

  // The tool menu's toolbar items.
  QAction *popAddExisting, *popRemoveOp, *popAddGapOp, *popToolbarSeparator;

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The inplace search validation functions offered and checked on the View page.
  TIdtInplaceSearch FInplaceSearch{QStringLiteral("TfrmConfig")};
  void BuildPages();
  void BuildColumnSets();
  void WireControls();
  void WireLookupControls();  // IdtLookups.cpp
  void FillConfigNames();
  void TakeGates();
  void StopRowMoving();
  bool IsTabPageControl(QObject* control) const;
  idt::TIdtTarget Target() const;
  int CurrentOperation() const;
  int CurrentButton() const;
  int CurrentListColumn() const;
  int SelectedConfigItem() const;
  // The layout manager of the tab of the current node (the Tabs page's rule).
  int TabManager() const;
  void ApplyDefaultCategoryOf(QObject* control);
  void LabelFollowsName(int tag, const QString& text);
  bool IsTreeFocused() const;
  bool UpdateStepRefused(int result, QObject* control);

  // Commands (IdtCommands.cpp).
  void NewViewCommand(bool summary);
  void NewLayoutCommand(const TRConfigNode& record);
  void NewTabCommand(const TRConfigNode& record);
  // Make Obsolete of a layout, view or tab with all it takes along, as one
  // command step; false, with nothing changed, when a lock is refused.
  bool MakeLayoutObsolete(int layout);
  bool MakeViewObsolete(int view);
  bool MakeTabObsolete(int tab);  // FTabOrder filled for its view
  bool DeleteNewTab(int tab);
  // After Undo took back a command: the trees rebuilt, the object selected where it shows now.
  void ShowTakenBack(int classKey, int objKey);
  // A group brought back by Undo at a position a sibling holds: the siblings from there move up one.
  void MakeRoomForGroup(int group);
  bool DeleteManager(int manager);
  void SelectObjectNode(int classKey, int objKey);
  QList<TTabOrderEntry> FTabOrder;

  std::unique_ptr<TIdtConfigTree> FTree;
  idt::TIdtWriter FWriter;
  QHash<QObject*, TIdtConvert> FConvert;  // the detail controls that write, with their conversion
  bool FHideType38 = false, FSearchResultsToolbars = false, FExportLists = false;
  bool FFirstFill = true;
  bool FModalDisplay = false;
  int FViewClass = 0;
  int FRememberedPage = -1;  // the detail page a rebuild keeps
  int FDragView = 0, FDragTab = 0;
  bool FRebuilding = false;
  bool FLayoutTemplatesLoaded = false;  // the Layout page loads every template once
  bool FFillingLayout = false;          // the Layout page is being filled
  // The List page is being filled: its columns removed move the grid's current cell, whose exit writes nothing.
  bool FFillingList = false;
  // The Configuration page: filling, the grid's current cell.
  bool FFillingConfig = false;
  int FConfigRow = -1, FConfigCol = -1;
  void WireConfigurationPage();
  // The Detail and Tree pages: filling.
  bool FFillingDetail = false, FFillingTree = false;
  void WireDetailTreePages();
  // The List page: the empty column set, and the wiring.
  void ResetListGrid();
  void WireListPage();
  // The Toolbar page and its operations.
  bool FIconListBuilt = false;
  int FToolbarRow = 0;        // the grid row whose operation the details show
  int FGapOperation = 0;      // the operation every gap button places
  bool FRemovingOperation = false;  // row moves are ignored meanwhile
  bool FToolbarShown = false;       // the grid's height is set on the first show
  bool FClearingDisabled = false;   // ClearDisabledControl writes: no details refill meanwhile
  bool FFillingTabs = false;        // the Tabs page is being filled
  QList<int> FViewClasses;
  QList<QPixmap> FIconImages;
  // The values a toolbar write's follow-up compares with (read before the write).
  struct TToolbarBefore {
    int Operation = 0, ObjectClass = 0, AssocClass = 0, Trigger = 0, StateObject = 0;
    QString Name, DisplayName, Type;
  };
  TToolbarBefore ToolbarBeforeWrite() const;
  void ToolbarAfterWrite(int tag, QObject* control, int value, const TToolbarBefore& before);
  bool IsToolbarDetail(QObject* control) const;
  void RefreshToolbarRow();
  void WireToolbarPage();
  // The Tabs page: what follows a successful write of its controls, the wiring, the grid's widths set once.
  void TabsAfterWrite(int tag);
  void WireTabsPage();
  bool FTabsGridWidthsSet = false;
};

// Registers the tool window of class 3 with the main window's registry.
void RegisterInterfaceDesignTool();
