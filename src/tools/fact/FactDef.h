#pragma once
// The Fact Tool: the fact definitions (class 2) of every fact-based class,
// as a tree of classes with their facts (current and obsolete) beside the
// detail controls of the selected fact. Values are read and written through
// the data manager with class 2 and the fact key.
//
// FactDef.cpp holds the window, its trees and commands; FactDefDisplay.cpp
// shows a fact (ShowDetails and the list fills); FactDefStates.cpp decides
// what may be edited (SetFactControlStates).
#include <QSet>
#include <functional>
#include <utility>
#include <vector>

#include "platform/vcl/ListView.h"
#include "src/comp/QvStdCtrls.h"
#include "src/shared/global/QvgLists.h"
#include "src/toolkit/Maint.h"
#include "src/toolkit/MaintEdit.h"
#include "src/toolkit/QvaExpressionEditor.h"

class QGridLayout;

// The keys of new facts whose attribute type the user chose; the display
// proposes a type only for the others. Emptied by the commit.
QSet<int>& AttributeTypeChosen();

// Registers the Fact Tool as the window of tool 2 (the program's start does this).
void RegisterFactTool();

class TfrmFactDef : public TfrmMaint, public IMaintEdit, public IToolEditAccess {
  RTL_CLASS(TfrmFactDef)
 public:
  // initialClassKey: the caller's class (a modal picker's current class).
  TfrmFactDef(QObject* owner, int initialClassKey);
  ~TfrmFactDef() override;

  QString FormClassName() const override { return QStringLiteral("TfrmFactDef"); }

  // ---- Framework operations
  void UpdateOpButtons() override;
  void LockRequested() override;
  void CancelComplete() override;
  // After a commit or cancel: the lock state, and the current class and its facts read again.
  void ReloadCurrentClass();
  void RefreshDisplay() override;
  void ShowObjectPage(int classKey, int objKey) override;
  void FillListView() override;
  void RefreshListView() override;
  // Takes out the nodes of facts and classes that are gone or whose node ids were cleared.
  void DropGoneNodes();
  void DisplayDetails() override { ShowDetails(); }
  void SetDisplay(int classKey, int objKey) override;
  void SetModalDisplay(int classKey, int& objKey) override;
  int GetClassKey() override { return 2; }
  // Facts are the second level of the trees, under their classes.
  bool NodeObject(const TTreeNode* node, int& classKey, int& objKey) override {
    classKey = 2;
    objKey = int(node->Data());
    return node->Level() == 1 && objKey > 0;
  }
  int GetObjectKey() override;
  bool DataChangeControl(QObject* control) override;
  bool SetObjectText(int key, const QString& text, int value) override;
  void FocusOnError(int classKey, int tabClass, int& objKey, const std::vector<quint8>& options) override;

  // IMaintEdit: locks the fact class and starts the update of the current fact.
  bool StartEdit() override;
  // IToolEditAccess: the same for the expression editor, unless the tool is editing already.
  bool RequestEdit() override;

  // ---- Validation and editing (FactDefEdit.cpp)
  bool ValidateChanges() override;
  void ShowValidationError() override;
  bool Undo() override;
  TRObjRef UndoTarget() override;
  void MakeObsolete() override;
  void BeforeCancel() override;
  bool CanCommit() override { return true; }
  void New() override;
  void CopyObject() override;
  void Rename() override;
  void ControlRecycling() override;
  bool Restore() override;
  void ClassLocked(int classKey) override;
  void CommitComplete() override;
  int BeginUpdates(int classKey, int objKey) override;
  void GetCurrentObj(int& classKey, int& objKey) override;
  // The code of the last refused value (0: none); ShowValidationError shows and clears it.
  quint8 ValidationCode() const { return FValidationCode; }
  // A detail control changed: the naming and object-type questions, then the update of the fact.
  void edtFactNameChange(QObject* sender);
  // A detail control was left: its value is written.
  void edtFactNameExit(QObject* sender);
  void edtFactExpDurExit();
  // Only digits, Backspace, the blank and the letters of a period pass; any other key becomes 0.
  static void FilterPeriodKey(QChar& key);
  bool ConfirmNamingFactChange();
  void CheckSearchable(bool& searchable);
  bool IsColumnIndexed(int fact);
  bool CheckKeywordCompanion(bool keywording);
  void ClearStaleObjectType(int fact);
  // The first of base, base_2, base_3 ... (or the copy names of source) free in the class.
  QString NewFactName(int classKey);
  QString CopyFactName(int classKey, const QString& source);
  void chkUseStorageClick();
  void btnFactRemTblColClick();
  void btnEditCategClick();
  void btnFactCalcClick();
  // The new fact's Current-tree node, selected; label editing starts when edit is set.
  void AddNewFactNode(int fact, bool edit);

  // ---- Companion facts (FactDefCompanions.cpp)
  bool HasKeywording(int fact);
  bool HasSoundex(int fact);
  bool HasCaseInsensitive(int fact);
  bool HasStoredForeignKey(int fact);
  bool SetSoundexUsage(bool checked);
  bool SetCaseInsensitiveUsage(bool checked);
  bool RemoteCompanionColumn(int fact, bool soundex, bool set);
  bool UpdateSoundexFact(bool set, int fact);
  bool CreateSoundexFact(int fact);
  int FindSoundexCompanion(int fact);
  bool UpdateKeywordFact(bool set, int fact);
  // The primary-key facts of the class a reference refers to, each with the reference's link fact (0: none yet).
  std::vector<std::pair<int, int>> LinkFactsOf(int fact);
  // The reference and its link facts as one command, not locked yet.
  TRCommandStep LinkFactsStep(int fact, const std::vector<std::pair<int, int>>& links);
  bool UpdateLinkFacts(bool set, int fact);
  // The link facts named after a stored foreign key reference (none for another fact).
  std::vector<int> LinkFactsNamedAfter(int fact);
  // A rename's locks, taken when its editing starts: a reference and the link facts named after it, all or
  // none (true at once for a fact without link facts).
  // The step that renames a reference with its link facts; no objects when it has none.
  TRCommandStep RenameStep(int fact);
  bool LockForRename(int fact);
  bool RenameLinkFacts(int fact, const QString& newName);
  int CreateRefSubsetFact(int fact);
  void chkCreateRefSubsetFactClick();
  void SetFactObsolete(int fact);
  // The companions a stored fact's Make Obsolete (or Restore) changes with it: the soundex or remote
  // companions, the keyword fact when it follows, the link facts.
  std::vector<int> CompanionsChangedWith(int fact, bool restoring);
  void UndoFact(int fact);
  // Takes back what a command changed together with the fact (its link facts), after the fact's own Undo.
  void TakeBackCommandOf(int fact);
  void ResetSysNameFact();
  void BuildPendingStorage();
  void AddPendingSubsetFact(int fact);
  const TQvgIntList& PendingSubsetFacts() const { return FPendingSubsetFacts; }
  // Moves the fact's node to the tree of its new obsolete state.
  void MoveFactNode(int fact, bool toObsolete);
  // Deletes the fact's node; a class node left empty goes too.
  void DeleteFactNode(int fact);

  // ---- Reference filter and search page (FactDefSearch.cpp)
  void rdbFilterNoneClick(QObject* sender);
  void btnFilterExprClick();
  void zbtFactSearchButtonClick();
  void btnFilterJumpClick();
  void pgcFilterChange();
  void lsvFilterClassesItemChecked(TListItem* item);
  void lsvFilterClassesDblClick();
  void trvFilterResultChange(TTreeNode* node);
  void trvFilterResultChanging(bool& allow);
  void FillFilterClasses();
  void MarkLoadedClasses();
  void RunFilterSearch();
  // The facts a search finds among the loaded facts, in key order (the result tree's content before sorting).
  QList<int> FindFilterFacts();

  // ---- Display (FactDefDisplay.cpp)
  void ShowDetails();
  void FillSecurityGroups();
  void FillIcons();
  void SetRefClassList();
  void FillFilterSearches();
  void FillLocalFacts();
  void FillForeignFacts();
  void FillParentFacts();
  void FillDerivations();
  void FillExternalServices();
  void FillEvalTimings();
  void FillObjectTypes();

  // ---- Control states (FactDefStates.cpp)
  void SetFactControlStates();
  void SetUsageControlStates(bool editable, bool readOnly, bool coreAdmin);
  bool CanForceExpire();
  bool CanBeSearchable();
  bool HasUsageFlag(int bit);
  bool HasStorage(int fact);
  bool LookupSearchable();

  // ---- Helpers of the tool
  int CurrentClassKey();
  void AssignControlTags();
  void ShowDiagnosticControls();
  void ShowClassLockState();
  TTreeNode* GetClassNode(TTreeView* tree, int classKey);
  TTreeNode* AddFactNode(TTreeView* tree, TTreeNode* classNode, int factKey);
  TTreeNode* FindNode(TTreeView* tree, int data, int level);
  void SelectClassNode(TTreeView* tree, int classKey);
  void SelectFactNode(TTreeView* tree, int classKey, int factKey);
  TTreeView* ActiveListTree();
  bool IsClassListed(int classKey);
  bool IsFactListed(int factKey);
  void ForgetFactNodes();
  int FindRefSubsetFact(int factKey);
  bool IsObjectTypeInUse();
  bool IsSubsetWithoutStorage();
  // The diagnostic view shows the companion facts, null values and the storage details.
  void SetDiagnosticView(bool on);
  bool DiagnosticView() const { return FDiagnostic; }
  bool IncludeConfig() const { return FIncludeConfig; }
  bool ValidateData() const { return FValidateData; }
  int InitialClassKey() const { return FInitialClassKey; }
  bool FactClassLocked() const { return FFactClassLocked; }

  // ---- Handlers
  void tvCurrentChange(TTreeView* tree, TTreeNode* node);
  void tvCurrentExpanding(TTreeView* tree, TTreeNode* node, bool& allow);
  void tvCurrentChanging(TTreeView* tree, TTreeNode* node, bool& allow);
  void tvCurrentEditing(TTreeNode* node, bool& allow);
  void tvCurrentEdited(TTreeNode* node, QString& text);
  void pgcListViewChange();
  void pgcListViewChanging(bool& allow);
  void scbDetailViewMouse(Qt::KeyboardModifiers modifiers);
  void scbDetailViewDblClick();
  void chkZIncludeConfigClick();
  void chkValidateDataClick();
  void chkFactUseStructClick();
  // Check boxes and radio buttons write at once.
  void chkFactUsaSumClick(QObject* sender);
  void btnEditMaskTestClick();

  // ---- Detail controls (names as the tool's layout has them)
  TQvEdit *edtFactName, *edtDisplayName, *edtFactDesc, *edtFactLength, *edtFactExpDur, *edtFactDispForm, *edtCeiling,
      *edtEditMask, *edtFactRemTblCol, *edtFactLstMod, *edtLastModUser, *edtobjkey, *edtVersion, *edtFactClass;
  TQvMemo *memFactCalc, *memFilterExpr;
  TQvComboBox *cmbFactDeriv, *cmbSecurityGroup, *cmbFactIcon, *cmbFactRefClass, *cmbFactLocal, *cmbFactForeign,
      *cmbFactExtAcc, *cmbFactExtUpd, *cmbFactEvalTim, *cmbAssocXRefFact, *cmbFactObjType, *cmbAttributeType;
  tZoomButton* zbtFactSearch;
  TRadioButton *rdbFactInitOpt, *rdbFactInitNotA, *rdbFactInitMand;
  TRadioButton *rdbFilterNone, *rdbFilterSearch, *rdbFilterExpr, *rbSortAlpha, *rbSortExpr;
  TQvCheckBox *chkFactInitROnly;
  TQvCheckBox *chkFactAttUniq, *chkFactAttUpper, *chkFactAttPassword, *chkFactAttForceExpire, *chkFactAttInclSec,
      *chkFactAttDenormalised;
  TQvCheckBox *chkFactUsaSum, *chkFactUsaDet, *chkFactUsaSch, *chkFactUsaKwd, *chkFactUsaSdx, *chkFactUsaWildCard,
      *chkFactUsaCI, *chkFactUsaDateOnly, *chkFactUsaStorFrgnKey, *chkFactUsaDefer, *chkFactUsaFrgnKey;
  TQvCheckBox *chkUseStorage, *chkFactUseStruct, *chkCreateRefSubsetFact, *chkZIncludeConfig, *chkValidateData;
  TQvListBox* lbxCategories;
  TButton *btnFactCalc, *btnFilterExpr, *btnEditMaskTest, *btnEditCateg, *btnFactRemTblCol;
  TLabel *Label10, *Label11, *Label12, *Label13, *Label15, *lblDerivExpr, *lblLstMod, *lblParentFact,
      *lblAttributeType, *lblSortType;
  TGroupBox *gbxInitialState, *gbxAttributes, *gbxUsage, *gbxFilterSearch;

  // The search page of the list area.
  TTabSheet* tabFilter;
  TEdit* edtFilterJump;
  TButton* btnFilterJump;
  TPageControl* pgcFilter;
  TTabSheet *tsFilterCondition, *tsFilterClasses, *tsFilterResult;
  TEdit* edtFilterFactName;
  TComboBox *cmbFilterOperator, *cmbFilterFactType, *cmbFilterFactDeriv;
  TCheckBox *chkFilterInitOpt, *chkFilterInitNotA, *chkFilterInitMand, *chkFilterInitROnly;
  TCheckBox *chkFilterCreated, *chkFilterModified, *chkFilterLocked;
  TCheckBox *chkFilterAttForceExpire, *chkFilterAttUniq, *chkFilterAttUpper, *chkFilterAttPassword, *chkFilterAttInclSec;
  TCheckBox *chkFilterUsaSum, *chkFilterUsaDet, *chkFilterUsaSch, *chkFilterUsaKwd, *chkFilterUsaSdx,
      *chkFilterUsaWildCard, *chkFilterUsaCI, *chkFilterUsaDefer;
  TListView* lsvFilterClasses;
  TTreeView* trvFilterResult;

  // Diagnostic controls.
  TGroupBox *gbxObjectClass, *gbxFactState, *gbxStorage;
  TQvCheckBox *chkObjClassStatic, *chkObjClassAdminStatic, *chkObjClassShared, *chkObjClassCached,
      *chkObjClassExternal;
  TQvCheckBox *chkZFactCreated, *chkZFactModified, *chkZFactLocked, *chkZFactObsolete, *chkZClassObjObs;
  TQvEdit *edtZFactStruct, *edtZFactTable, *edtZFactRow, *edtZFactCol, *edtZFactRowKey, *edtFactDataType;
  TQvEdit *edtZFactType, *edtZFactForeignKey, *edtZAssocXRefKey;
  TQvCheckBox *chkZFactRefCCached, *chkZFactRefCDynamic, *chkZFactRefCRefable, *chkZFactRefCFact;
  TLabel *lblForeignFact, *lblAssocXRef;
  QWidget* pnlDiagnostic;  // holds the diagnostic groups and fields

  // The widgets of the attribute-type row and the rows below it (moved up when the row is absent).
  int AttributeTypeRow() const { return FAttributeTypeRow; }

 private:
  void BuildControls();
  void BuildSearchPage();
  void WireEditing();
  void WireSearchPage();
  // The selected node of the search result tree while the search page shows it.
  TTreeNode* SelectedResultNode();
  // Writes value null; true when it was written.
  bool SetFactNull(int fact, int key);
  // Shows a refused step's error, shows the details again and answers false.
  bool RefuseWith(const QString& error);
  bool DerivationChange(int newDerivation);
  bool RefClassChange(int newClass);
  bool UsageChange(QObject* box);
  void WriteExpiry(const QString& text);
  void ShowLocalTableWarning(int classKey);
  void WireControls();
  void FormCreate();
  void FactFormActivate();
  void FillCombo(TComboBox* combo, const std::function<void(TComboItems&)>& fill);
  // The empty item of a list: " <null>" in the diagnostic view.
  QString NullItem() const;
  void ClearDetails();
  void LoadFactsOfClass(int classKey, bool countColumns);
  // The write-back: the value of a control under its tag.
  bool WriteFlags(int tag);
  int UsageFlagsFromBoxes(int stored);
  int AttributeFlagsFromBoxes(int stored);

  int FInitialClassKey = 0;
  TTreeNode* FCurrentClassNode = nullptr;
  bool FFactClassLocked = false;
  QString FReadOnlySuffix;
  bool FDiagnostic = false;
  bool FDiagnosticGesture = false;
  bool FIncludeConfig = false;
  bool FIncludeConfigClicking = false;
  bool FIncludeConfigRefused = false;
  bool FValidateData = true;
  quint8 FValidationCode = 0;
  bool FFirstActivationDone = false;
  TQvgIntList FPendingSubsetFacts;
  bool FRestrictedReference = false;
  int FLastObjectTypeClass = 0;
  int FResultClass = 0;        // the owning class of the selected search result
  bool FNameRefreshing = false;
  QStringList FIntColumns, FStrColumns, FDecColumns;
  QGridLayout* FGrid = nullptr;
  int FAttributeTypeRow = 0;
};
