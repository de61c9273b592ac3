#pragma once
// The layout builder: the modal editor of one layout (class 158) over a live
// preview. Left the resize panel with the layout's groups, right the list of
// the templates of the layout's classes, the detail pages of the current
// group and the list of its template's facts. Every edit goes through the
// data manager into modal copies of the layout classes; OK keeps them for the
// main window's commit, Cancel restores them and Save commits at once while
// the window stays open.
//
// LayoutBuilder.cpp holds the window, its modal protocol, the layout checks
// and the making of groups; LayoutBuilderCells.cpp the fact cells, group
// drawing and data-set links; LayoutBuilderStructure.cpp the structure edits.
#include <QMenu>
#include <QScrollArea>
#include <memory>
#include <vector>

#include "src/data/RCommandStep.h"
#include "src/layout/LayoutGroups.h"
#include "src/toolkit/Maint.h"

class TListBox;
class TRadioGroup;
class TResizePanel;
class TRLayoutDataSet;

class TfrmLayoutBuilder : public TfrmMaint {
 public:
  static constexpr int LayoutClass = 158;
  // The layout classes whose modal copies the window edits, in the order of accept and cancel.
  static constexpr int EditedClasses[] = {158, 157, 159, 160, 166};

  explicit TfrmLayoutBuilder(QObject* owner);
  ~TfrmLayoutBuilder() override;
  QString FormClassName() const override { return QStringLiteral("TfrmLayoutBuilder"); }

  // The window of the form manager: refuses any class but 158 before anything
  // is made, then runs the tool framework's construction and the builder's own.
  static TfrmLayoutBuilder* Make(QObject* owner, int classKey, int referenceSubset, int& objKey);

  // ---- The tool-window contract
  void CopyObject() override { CopyGroup(); }
  void Rename() override;
  void FocusOnError(int classKey, int tabClass, int& objKey, const std::vector<quint8>& options) override;
  void MakeObsolete() override {}
  int GetClassKey() override;
  int GetObjectKey() override;
  void DisplayDetails() override { ShowDetails(); }
  void InitialiseTool() override;
  bool DataChangeControl(QObject* control) override;
  bool SetObjectText(int factKey, const QString& text, int value) override;
  void ShowValidationError() override;
  void ModalAccept() override;
  void ModalCancel() override;
  void SetDisplay(int classKey, int objKey) override;
  void SetModalDisplay(int classKey, int& objKey) override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 public:
  bool StartUpdate(int classKey, int objKey) override;

  // ---- The window's operations (LayoutBuilder.cpp)
  void ShowDetails();
  void NewGroupAndTemplate(int groupType);
  bool ValidateLayout(bool checkUrlFacts);
  bool CheckChildGroups();
  void CopyGroup();
  void ShowTemplate(int templateKey, bool force);
  // The error box, then the template selected in the group list and the preview.
  void ShowGroupError(const QString& text, int templateKey);
  void btnSaveClick();
  void btnOkClick();
  // Cancel, Esc and the title bar's close box: with edits the user is asked
  // first; the edits go, and the locks the window took with them.
  void CancelClick();
  // Whether closing would take edits back: an object of the layout classes changed or made since the window
  // opened or last accepted its edits (Save, OK).
  bool HoldsEdits() const;
  // Whether any object of the layout classes holds a change not yet saved (an
  // earlier OK's included): Save has something to commit.
  bool EditsPending() const;
  void RemoveGroupClick();
  void DeleteGroupClick();

  // ---- Cells, drawing and data-set links (LayoutBuilderCells.cpp)
  void MakeGroup(int group);
  void DrawGroup(int group);
  void AddTemplateCells(int templateKey);
  std::unique_ptr<TRControl> MakeCell(int key, int templateKey);
  void MakeFactControl(TRControl* cell, int factKey);
  void AddGroupToLayout(int group, bool showError);
  bool LinkGroup(int group, int position, bool apply, bool showError, TRLayoutDataSet** found = nullptr,
                 int* firstPosition = nullptr);
  void LinkGroupAndDataSet(int templateKey, TRLayoutDataSet* dataSet);
  bool FindMasterDataSet(int classKey, int& masterGroup, TRLayoutDataSet*& dataSet);
  void AddAssociationDataSets(int templateKey);
  bool UnlinkGroupFromDataSet(int templateKey, int group);
  bool CanChangeClass(int newClass);
  bool CanUnlinkForClass(int newClass);
  bool RelinkAfterClassChange();
  void CollectDataSetClasses();
  void CollectViewClasses();

  // ---- Structure edits (LayoutBuilderStructure.cpp)
  bool CanEditGroup(int group, bool groupOnly);
  bool CanEditLayoutFact(int key, bool isNode);
  // Takes every lock of the step; refused (the server's message shown), the
  // locks it took are given back and nothing may change.
  bool LockStep(TRCommandStep& step);
  // The objects Remove Group (deleting: Delete Group) of group g changes.
  void AddGroupRemoval(TRCommandStep& step, int group, bool deleting);
  // The live layout facts (association tree nodes) of a template.
  QList<int> TemplateFactKeys(int templateKey);
  bool IsInLayout(int key, bool byTemplate);
  int FindPlacedKey(int key, bool byTemplate);
  bool IsFactOfTemplate(int templateKey, int layoutFact);
  int PlaceTemplate(int templateKey);
  // index: the place in the template's fact list (-1: last).
  void AddLayoutFact(int factKey, int index);
  bool RemoveLayoutFact(int factKey);
  bool RemoveGroupFromLayout(int group, bool deleting);
  bool IsTemplateUsedElsewhere(int templateKey, int group, bool report);
  bool DeleteTemplateFacts(int templateKey);
  bool ObsoleteTemplateFacts(int templateKey);
  bool ReleaseChildGroups(int overlayTemplate);
  bool MoveGroupAfter(int index);
  void MoveFactAfter(int listPosition);
  // The preview shows a cell only for some layout facts (not for an Expression
  // fact or a missing one), the fact list holds them all: these translate.
  // The place of a layout fact in the fact list; -1 when it is not there.
  int FactListIndex(int factKey) const;
  // The fact-list place of the fact a group's cell shows; -1 past the last cell.
  int FactListIndexOfCell(const TResizeGroup* group, int cellIndex) const;
  // The cell index a fact placed at listPosition of the fact list takes in the group.
  int CellIndexOfFactListIndex(const TResizeGroup* group, int listPosition) const;
  void LoadTemplateFacts(bool allNodes, int templateKey);
  void LoadLayoutGroups();
  void SortShown(int classKey);
  void RenumberGroups();
  void RenumberLayoutFacts();
  void CopyTemplateFacts(int newTemplate);
  void CopyTemplateNodes(int templateKey, int newTemplate);  // LayoutBuilderAssoc.cpp
  bool FindFirstDependentPosition(TResizeGroup* group, int& lowest);
  void DisplayDependeGroupsError(int templateKey, int group, TRLayoutDataSet* dataSet);
  // lowest (when given): the earliest master position of a data set turned away.
  bool RelinkSlaves(TRLayoutDataSet* dataSet, bool apply, int* lowest = nullptr);
  void MoveSlaveDataSets(TRLayoutDataSet* from, TRLayoutDataSet* to);
  void ArchiveDuplicateGroups();
  void ArchiveDuplicate(TResizeGroup* control);
  // The base of the layout-fact order numbers: 0 when the list is empty or holds a 0, else 1.
  int OrderBase() const;

  // ---- State
  int LayoutKey() const { return FLayoutKey; }
  int CurrentTemplate() const { return FCurTemplate; }
  int CurrentGroup() const { return FCurGroup; }
  int CurrentFact() const { return FCurFact; }
  int CurrentLayoutFact() const { return FCurLayoutFact; }
  void SetCurrentFact(int factKey);
  const std::vector<std::unique_ptr<TObjectDetails>>& TemplateFacts() const { return FFactList; }
  TRLayoutDataSet* RootDataSet() const { return FRootDataSet.get(); }
  TResizePanel* Preview() const { return FPanel; }
  const std::vector<int>& DataSetClasses() const { return FDataSetClasses; }
  const std::vector<int>& ViewClasses() const { return FViewClasses; }
  int ValidationCode() const { return FValidationCode; }
  void SetValidationCode(int code) { FValidationCode = code; }
  QFont PreviewFont() const { return FPreviewFont; }
  int GroupTypeOf(int templateKey) const;
  void FillGroupList();
  void FillFactList();
  void FillPriorGroupList();
  void FillPriorFactList();
  void ShowGroupDetails();
  void ShowCurrentFact();

  // ---- Detail pages and their write-back (LayoutBuilderWriteBack.cpp)
  // The controls of the group pages beyond Details, and the fact page.
  void BuildDetailPages();
  // Every tagged detail control to the edit protocol: texts on exit, the rest at once.
  void WireDetailControls();
  // The values of the group pages' fields for the current group and template.
  void ShowGroupValues();
  // The bit sum of the IFrame boxes.
  int IFrameBits() const;

  // ---- Group pages (LayoutBuilderGroupPages.cpp)
  void BuildGroupListControls();
  void SetGroupType(int type);
  bool ChangeGroupClass(int classKey, bool force);
  void ShowOverlayFactOrTabFact(int type);
  void FillMasterGroupList();
  void FillClassList();
  void FillObjectTypeList(TComboBox* combo, int classKey);
  void FillOverlayGroupFactList(int classKey);
  void FillFactComboOfType(TComboBox* combo, int classKey, int factType);
  void AddClassFactsOfType(TComboBox* combo, int classKey, int factType);

  // ---- Fact page (LayoutBuilderFactPage.cpp)
  void BuildFactPageControls();
  void ShowFactPage(int groupType);
  void ShowFactDetails(int layoutFact);
  void AppendUsage(const QString& word);
  // (read only, may be made editable) of a layout fact.
  std::pair<bool, bool> GetReadOnlyState(int layoutFact);
  bool AllowsMinFilterChars(int factKey);
  void ApplyReadOnly(int factKey, int layoutFact, int templateKey);
  void ApplyReadOnlyToTemplate(int templateKey);
  void btnToggleAlignmentsClick();
  bool AlignmentOn() const { return FAlignmentOn; }

  // ---- Triggers, hierarchy role facts, effective date, navigation facts, drag and drop, categories,
  // the fact zoom and the group's reference subset (LayoutBuilderFactExtras.cpp)
  void BuildExtraPageControls();
  // The steps of the group display for these controls; before the fact list is filled.
  void ShowGroupExtras(int type);
  // The fact's trigger and navigation fields; shown: the layout fact belongs to the template.
  void ShowFactExtras(int layoutFact, bool shown, bool editable);
  // The write of one of these controls; finished: the answer stands, nothing follows it.
  bool WriteExtraControl(QObject* control, int tag, bool& finished);
  void FillTriggerCombos();
  bool TriggerListsFilled() const { return FTriggerListsFilled; }
  void ShowGroupTriggers();
  void ShowObjectTriggers(int type);
  void ShowOnDropTrigger();
  void ShowOnDisplayTrigger();
  void ShowOnceOnly();
  void ShowFactTriggers();
  void FillHierarchyFactCombos();
  void CheckHierarchyFacts();
  void ShowHierarchyFacts();
  void SetHierarchyRoleFact(int factKey, int tag);
  void ShowEffectiveDateFact(int type);
  void FillNavigationFactList(int classKey, TComboBox* combo);
  void UpdateDragDropControls();
  void FixRemoveAlign(int position, bool fixRowSpan);
  bool TemplateHasTextFact(int templateKey);
  int FirstShownKey(int classKey);
  void btnBinRefDlgClick();
  bool BinRefFilterTree(const TRLayoutDataSet* dataSet);
  bool BinRefFilterAssoc(const TRLayoutDataSet* dataSet);
  void SetGroupReferenceSubset(const TRLayoutDataSet* dataSet);
  void btnCategoriesClick();
  void btnFactZoomClick();
  void pgcGroupChange();
  void pgcFactChange();
  // Triggers
  TComboBox *cmbGroupGroupTrigEntry, *cmbGroupGroupTrigExit, *cmbGroupObjectTrigEntry, *cmbGroupObjectTrigExit,
      *cmbCheckBoxTrigger, *cmbGroupOnDisplayTrig, *cmbFactTrigOnDrop, *cmbFactTrigEntry, *cmbFactTrigExit,
      *cmbFactTrigClick;
  TCheckBox* chkGrpOnceOnly;
  // Tree: drag and drop
  TCheckBox *cbxDrag, *cbxDrop, *cbxAutoCommit, *cbxMultiSelect;
  TRadioButton *rbAutoCommitAlways, *rbAutoCommitView;
  TLabel* lblOnDrop;
  // The hierarchy tree's role facts
  TTabSheet* tbsHierarchyFacts;
  TComboBox *cmbHierarchyNodeText, *cmbHierarchyNodeIcon, *cmbHierarchyNodeCheckbox, *cmbHierarchyNavFacts;
  TLabel* lblHierarchyNodeCheckbox;
  TCheckBox* chkHierarchyNavigable;
  // Extra Details
  TLabel* lblEffDateFact;
  TComboBox* cmbEffDateFact;
  TButton* btnCategories;
  // The fact's pages and its navigation
  TPageControl* pgcFact;
  TTabSheet *tbsFactDetails, *tbsFactColour, *tbsFactTriggers, *tbsFactNavigation;
  TCheckBox* chkFactNavigable;
  TComboBox* cmbFactNavFacts;
  TButton* btnFactZoom;
  // ---- Association tree nodes (LayoutBuilderAssoc.cpp)
  // The combos a class's facts go to by their role; a null combo takes none.
  struct TRoleCombos {
    TComboBox *Text = nullptr, *Icon = nullptr, *CheckBox = nullptr, *CheckBoxHidden = nullptr,
              *NotSelectable = nullptr, *Navigation = nullptr;
  };
  void BuildAssocNodePage();
  void FillAssocFactList(int classKey);
  void AddReferenceSubsetFacts(int classKey, int excludedClass);
  void AddAssocNode(int factKey);
  int CreateAssocNode(int factKey, int kind, int templateKey, int classKey, int parentKey);  // the made node, or 0
  int FindClassNode(int factNode);
  int FindRootNode(int templateKey);
  void DeleteNodeSubtree(int node);
  bool DeleteAssocNode(int node);
  void ShowAssocNodeDetails();
  void FillAssocNodeCombos(int classNode);
  void AddClassFactsToCombos(int classKey, const TRoleCombos& combos, bool prefix);
  bool ChangeAssocNodeClass(int classKey);
  void EnsureNodeIconCombo();
  void btnAssocHierDeleteNodeClick();
  // A node the preview reports (message 1026 on an association tree) becomes the selected node.
  void SelectAssocNode(int node);
  // A type-7 template made current: its root is the selected node, its fact nodes under the root listed.
  void ShowAssocRoot();
  // The fact list of a type-7 template: its fact nodes under the filter node, or all of them in tree order.
  void LoadAssocNodeEntries(bool allNodes, int templateKey);
  // A press on the association fact list may drag its subset onto a node of the preview's tree.
  void lstAssocHierarchyFactsStartDrag();
  // The association tree's part of DropOnPreview: global is the drop point on the screen.
  void DropOnAssocTree(TAssocTreeGroup* tree, int factKey, const QPoint& global);
  // The write-back of the node page's controls.
  static bool IsAssocNodeTag(int tag);
  bool AssocNodeChanged(QObject* control);
  int CurrentClassNode() const { return FCurClassNode; }
  int CurrentRootNode() const { return FCurRootNode; }
  TListBox* lstAssocHierarchyFacts;
  TTabSheet* tbsAssocHierarchyFacts;
  TPageControl* pgcAssocHierarchy;
  TEdit *edtAssocHierNodeCaption, *edtAssocHierRefSubset;
  TCheckBox *chkAssocHierVisible, *chkAssocHierDrag, *chkAssocHierDrop, *chkAssocHierNav;
  TComboBox *cmbAssocHierNodeIcon, *cmbAssocHierTextFact, *cmbAssocHierIconFact, *cmbAssocHierCheckboxFact,
      *cmbAssocHierCheckboxVisibilityFact, *cmbAssocHierNodeNotSelectableFact, *cmbAssocHierNavFacts;
  TLabel *lblAssocHierCheckboxFact, *lblAssocHierCheckboxVisibilityFact;
  TButton* btnAssocHierDeleteNode;
  // ---- Preview events and group moves (LayoutBuilderEvents.cpp)
  // Gives the preview's events to the handlers below.
  void WirePreviewEvents();
  void OnSelectGroup(int templateKey, int factKey);
  void OnSelectFact(int templateKey, int factKey);
  void OnCaptionChange(int templateKey, int factKey, const QString& caption);
  void OnFactResize(int templateKey, int factKey, int height, int width, bool& allow);
  void BeforeGroupMove(int from, int to, bool& allow);
  void OnGroupReorder(int from, int to, bool& allow);
  void AfterGroupMove(int from, int to, bool& allow);
  void OnFactReorder(TRControl* cell, int from, int to, bool& allow);
  void OnDelete(int templateKey, int factKey, bool& allow);
  void OnNewRow(int groupIndex, int cellIndex);
  bool EnsureSelected(int templateKey, int factKey);
  bool SlavesOfGroupsHaveValidMasters(int from, int to, bool apply);
  // The group at from moved to stand after the group at to; false when the move was refused.
  bool MoveGroupInLayout(int from, int to);

  // ---- Lists, drag and drop, commands (LayoutBuilderLists.cpp)
  void BuildListPanels();
  void lstGroupsClick();
  void lstGroupsDblClick();
  void lstGroupsKeyDown(int& key);
  void lstGroupsStartDrag();
  bool lstGroupsDragOver();
  void lstGroupsDragDrop();
  void lstFactsClick();
  void lstFactsDblClick();
  void lstFactsKeyDown(int& key);
  void lstFactsStartDrag();
  bool lstFactsDragOver();
  void lstFactsDragDrop();
  // The end of a drag of the preview's payload (every drag from the lists): target is where it was
  // dropped, global the point on the screen.
  void DropOnPreview(QObject* target, const QPoint& global);
  void popToolMenuPopup();
  // The selections the preview posts (messages 1025 and 1026).
  void WMSelectGroup(int templateKey, int factKey);
  void WMSelectFact(int templateKey, int key);
  void ShowFactError(int templateKey, int factKey, const QString& text);
  void SelectGroupAndShow(int templateKey);
  void SelectFactAndShow(int factKey);
  void lblGroupMouseUp(Qt::KeyboardModifiers shift);
  void lblGroupDblClick();
  void btnViewDataSetsClick();
  void FormResize();
  void FormMouseWheel(int delta);
  void pnlListsResize();
  bool ViewDataSetsArmed() const { return FViewDataSetsArmed; }
  QScrollArea* sbxLists = nullptr;
  QWidget *pnlLists = nullptr, *pnlGroupList = nullptr, *pnlFactList = nullptr;
  TLabel *lblGroup = nullptr, *Label1 = nullptr;
  TButton* btnViewDataSets = nullptr;
  TPanel* pnlDefaultCategory = nullptr;
  TLabel* lblDefaultCategory = nullptr;
  TEdit* edtDefaultCategory = nullptr;
  QAction* popRenameGroup = nullptr;

  // ---- Controls
  QWidget* pnlResize;
  TListBox* lbxGroups;
  TListBox* lstFacts;
  TPageControl* pgcGroup;
  TTabSheet *tsDetails, *tsExtraDetails, *tsVisualDetails, *tsTriggers, *tsGrid, *tsTree, *tsExternal;
  TEdit *edtGrpName, *edtGrpCaption, *edtGrpDescription, *edtGrpBinRefFact;
  TComboBox *cmbGrpType, *cmbGrpClass, *cmbGrpPriorGroup, *cmbFctPriorFact;
  TCheckBox *chkGrpNewRow, *chkGrpChildGroup;
  TListBox* lbxCategories;
  TLabel *lblTabFact, *lblOverlayGroupFact;
  TComboBox *cmbGrpTabFact, *cmbGrpOverlayGroupFact, *cmbGrpMasterGroup;
  TButton* btnBinRefDlg;
  // Visual Details
  TLabel* lblGrpHeight;
  TEdit *edtGrpHeight, *edtGrpWidth, *edtRowsToSpan;
  TComboBox *cmbGroupCaptionTextColour, *cmbGroupBackGroundColour, *cmbLeftAlignGroup, *cmbRightAlignGroup;
  TCheckBox *chkGrpReadOnly, *chkUseBlankSpace, *chkUseFixedFont;
  // Grid
  TCheckBox* cbxGrdBasedInsert;
  TLabel *lblDefaultObjType, *lblDefaultAssocdObjType;
  TComboBox *cmbDefaultObjType, *cmbDefaultAssocdObjType;
  // Tree
  TRadioButton *rdbExpandAll, *rdbExpandToLevel, *rdbExpandSingleRoot;
  TEdit *edtExpandTreeLevel, *edtMaxNodesExpanded;
  TLabel* lblMaxNodesExpanded;
  TCheckBox* chkGrpMultiRoot;
  // External
  TComboBox* cmbURLFact;
  TCheckBox *cbxForms, *cbxPointerLock, *cbxPopups, *cbxSameOrigin, *cbxScripts, *cbxTopNavigation;
  // The fact page
  TPageControl* pgcFacts;
  TTabSheet* tbsFacts;
  TEdit *edtFctName, *edtFctCaption, *edtFctHint, *edtFctHeight, *edtFctWidth;
  TCheckBox *chkFctNewRow, *cbxFactReadOnly, *cbxFactDisplayDateOnly, *chkFctTriggerOnly;
  TTabSheet* tbsNoFacts;
  TEdit *edtFctType, *edtFctLength, *edtFctMinPDLFilterChars;
  TMemo* mmoFctUsage;
  TRadioGroup* rgpBooleanPresentation;
  TComboBox *cmbFactEditableColour, *cmbFactDisabledColour;
  TButton* btnToggleAlignments;
  TButton *btnSave, *btnNewGroup;
  QMenu* mnuNewGroup;
  QMenu* popLayout;
  QAction *popCopyGroup, *popRemoveGroup, *popDeleteGroup;

 private:
  void Build(int referenceSubset);
  void CheckFactsOfButtons(int templateKey, bool& passed);
  void SelectTemplateInList(int templateKey);
  bool RemoveObject(int classKey, int key);
  void EndModalEditing();
  // Write-back steps of DataChangeControl (LayoutBuilderWriteBack.cpp).
  bool WriteColour(TComboBox* combo, int tag, int& colour, bool& cancelled);
  void CaptionChanged(const QString& before, const QString& after);
  bool OverlayChildChanged();
  bool MasterGroupChanged(TComboBox* combo);
  bool ExpansionChanged();
  void GridInsertFollows(bool write);
  void ArrangeAgain();
  TResizeGroup* CurrentPreviewGroup() const;
  void ShowTabAndOverlayFacts(int classKey, int type);
  void ShowUrlFact(int classKey);

  int FLayoutKey = 0;
  // The steps of commands over several objects as they stood when the window
  // opened or last saved: Cancel puts the journal back with the objects.
  TRCommandJournal FJournalAtAccept;
  // An object was taken for an edit since the window opened or last accepted its edits.
  bool FEditedSinceAccept = false;
  // The layout classes with no lock of this session when the window opened:
  // their locks are the window's own, and go when its edits are dropped.
  std::vector<int> FUnlockedAtOpen;
  int FCurTemplate = 0, FCurGroup = 0, FCurFact = 0, FCurLayoutFact = 0;
  int FCurClassNode = 0, FCurRootNode = 0;
  std::unique_ptr<TRLayoutDataSet> FRootDataSet;
  TResizePanel* FPanel = nullptr;
  std::vector<std::unique_ptr<TObjectDetails>> FFactList;
  std::vector<int> FDataSetClasses, FViewClasses;
  // Groups whose template has a type the preview cannot draw, already reported.
  std::vector<int> FUnknownTypeGroups;
  bool FGroupEditable = false;
  bool FLoading = false;
  bool FFactEcho = false;
  bool FNewGroupInProgress = false;
  bool FMasterSearchAllowed = false;
  bool FDisplayEcho = false;
  bool FReadOnlyEcho = false;
  bool FAlignmentOn = true;
  int FValidationCode = 0;
  QFont FPreviewFont;
  // Triggers, hierarchy role facts and the other extras of the pages.
  bool FTriggerListsFilled = false;
  bool FFillingCombos = false;
  void DropRoleFact(int layoutFact);
  // Lists and commands (LayoutBuilderLists.cpp)
  bool FViewDataSetsArmed = false, FViewDataSetsShown = false;

 protected:
  // Preview events and the form's own (LayoutBuilderLists.cpp)
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
};

// Registers the builder as the window of class 158 (modal only).
void RegisterLayoutBuilderTool();
