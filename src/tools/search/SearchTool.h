#pragma once
// The Search Tool (class 7): the searches in two trees, current and
// obsolete, each filed as private searches (by owner, then by the class they
// search) and public ones (by class), beside the pages of the search shown:
// its attributes, the server's SQL, the definition and the sort order. It
// also runs as a modal picker of one search. Every read and write goes
// through the data manager with the search's fact keys, which the controls
// carry as their tags.
//
// SearchTool.cpp holds the window, its details and the edit protocol;
// SearchTree.cpp the trees, the change notifications and the commands;
// SearchSort.cpp the "Sort Order" page.
#include <vector>

#include "src/comp/QvStdCtrls.h"
#include "src/comp/QvvDateTimePicker.h"
#include "src/data/RDataMan.h"
#include "src/data/kinds/RAdminObjSearch.h"
#include "src/toolkit/Maint.h"
#include "src/toolkit/QvaExpressionEditor.h"

class TQvRichEdit;
class TListBox;
class QSplitter;
class TRASVSearch;

namespace searchtool {
constexpr int SearchClass = 7, ClassClass = 1, FactClass = 2, SecurityGroupClass = 54, UserClass = 56,
              ClassificationClass = 147;
enum : int {
  fkName = 70001, fkDisplayName, fkDescription, fkOwner, fkSecurityGroup, fkSearchClass, fkResultFact,
  fkIncludeObsolete, fkOperator, fkLastUpdate, fkObsoleteDate, fkClientValue, fkAvailable, fkClassification,
  fkSqlSelect = 70016, fkSqlText, fkGroupCount, fkGroupNot, fkClauseCount, fkClauseFact, fkClauseOperator,
  fkClauseParameter, fkClauseOperand, fkClauseOperand2 = 70026, fkClauseBinRefs, fkMaxRows = 70030, fkUnlimited, fkDateSource, fkAbsoluteDate, fkLastModified,
  fkLastModUser, fkCategories, fkVersion, fkSqlExtra = 70039, fkShowCount
};
constexpr int ClassAllSearchFact = 10023, UserLoginFact = 426, FactNameFact = 20001, FactTypeFact = 20003,
              FactUsageFact = 20015;
constexpr int FactTypeDateTime = 9, FactTypeReferenceSubset = 14;
constexpr int FactRefClassFact = 20010, FactOwnerClassFact = 20014, ClassAssocAFact = 10012,
              ClassAssocBFact = 10013;
}  // namespace searchtool

// The data of a node of the search trees, carried in the node's data value.
struct TRNodeData {
  enum : quint8 { ndPublic = 0, ndPrivate = 1, ndUser = 2, ndClass = 3, ndSearch = 4 };
  quint8 Kind = ndPublic;
  int Key = 0;  // the user, class or search; none for the roots

  static TItemObject Encode(quint8 kind, int key) {
    return static_cast<TItemObject>((qint64(kind) << 32) | quint32(key));
  }
  static TRNodeData Of(const TTreeNode* node) {
    if (!node) return {0xFF, 0};
    const auto value = static_cast<qint64>(node->Data());
    return {static_cast<quint8>(value >> 32), static_cast<int>(quint32(value))};
  }
};

// The absolute-date control, a control with a tag.
class TSearchDatePicker : public TWinControl<TQvvDateTimePicker> {
 public:
  using TWinControl::TWinControl;
};

// One row of the "Sort Order" page: a fact and a direction.
class TSortClausePanel : public TPanel {
 public:
  explicit TSortClausePanel(QObject* owner);
  // The key of the chosen fact, 0 for none.
  int Fact() const;
  // 72 for "Ascending", 73 for "Descending".
  int Operator() const;

  // Where the fact and direction lists stand in a row, for the page's column headings.
  static constexpr int FactLeft = 40, FactWidth = 257, DirectionLeft = FactLeft + FactWidth + 7;

  TPanel *pnlButtons, *pnlDelete;
  TSpeedButton *btnUp, *btnDown, *btnDelete;
  TQvComboBox *cmbFact, *cmbDirection;
};

class TfrmSearch : public TfrmMaint, public IRDMListener, public IToolEditAccess {
  RTL_CLASS(TfrmSearch)
 public:
  // newSearchClass: the class a new search of the modal picker searches.
  TfrmSearch(QObject* owner, int newSearchClass);
  ~TfrmSearch() override;

  QString FormClassName() const override { return QStringLiteral("TfrmSearch"); }

  // ---- Framework operations (SearchTool.cpp)
  void InitialiseTool() override;
  void SetDisplay(int classKey, int objKey) override;
  void SetModalDisplay(int classKey, int& objKey) override;
  int GetClassKey() override { return searchtool::SearchClass; }
  int GetObjectKey() override;
  void GetCurrentObj(int& classKey, int& objKey) override;
  void LoadCurrentObject() override;
  void DisplayDetails() override { ShowDetails(); }
  void LockRequested() override;
  void RefreshDisplay() override;
  int BeginUpdates(int classKey, int objKey) override;
  bool Undo() override;
  void CommitComplete() override;
  void BeforeCancel() override;
  void CancelComplete() override;
  void UpdateOpButtons() override;
  quint16 RemovedOpButtons() override;
  bool ValidateChanges() override;
  // A clause's pending operand too.
  bool WriteTyping() override;
  bool DataChangeControl(QObject* control) override;
  bool SetObjectText(int factKey, const QString& text, int value) override;
  void ShowValidationError() override;
  bool RequestEdit() override;

  // ---- Commands (SearchTree.cpp)
  void New() override;
  void Rename() override;
  void ControlRecycling() override;
  void MakeObsolete() override;
  bool Restore() override;
  void CopyObject() override;
  void CutObject() override;
  void PasteObject() override;
  void FocusOnError(int classKey, int tabClass, int& objKey, const std::vector<quint8>& options) override;
  void RefreshListView() override { FillSearchTree(); }
  TTreeNode* FindNode(int classKey, int objKey) override;

  // ---- Change notifications (SearchTree.cpp)
  void ObjChanged(int kind, int classKey, int objKey) override;
  void FactChanged(int kind, int classKey, int factKey, int objKey) override;

  // ---- Details
  void ShowDetails();
  void UpdateEditState();
  void FillLookupLists();
  void FillResultFacts(int searchClass);
  bool IsPrivateSearch(int key);
  int CurrentSearch() const { return FCurrentSearch; }
  int ValidationError() const { return FValidationError; }
  void AllControlChange(QObject* sender);
  void edtMaxRowsKeyPress(QChar& key);
  void btnEditCategClick();
  void zmbResultFactButtonClick();
  void pgcDetailChange();

  // ---- Trees (SearchTree.cpp)
  void FillSearchTree();
  TTreeNode* AddSearchNode(TTreeView* tree, TTreeNode* publicRoot, int key, TTreeNode* privateRoot);
  TTreeNode* FindSearchNode(int key);
  void RemoveSearchNode(TTreeNode* node);
  bool MoveSearch(TTreeView* tree, TTreeNode* source, TTreeNode* target);
  // Whether the search may move to the owner (0 public) under its name; says why not.
  bool NameFreeFor(int key, int owner);
  QString UniqueNewName(int key);
  QString CopyName(int key, const QString& name);
  void TreeViewChange(TTreeView* tree, TTreeNode* node);
  void tvObsoleteClick();
  TTreeNode* PrivateRoot(bool obsolete) const { return obsolete ? FObsoletePrivate : FCurrentPrivate; }
  TTreeNode* PublicRoot(bool obsolete) const { return obsolete ? FObsoletePublic : FCurrentPublic; }

  // ---- Search Definition page (SearchFacts.cpp)
  void FillFactTree(TTreeView* tree, int classKey);
  void AddFactNodes(TTreeView* tree, TTreeNode* parent, int classKey);
  void ExpandFactNode(TTreeView* tree, TTreeNode* node);
  void tvFactsExpanding(TTreeNode* node, bool& allow);
  void tvFactsCollapsed(TTreeNode* node);
  void tvFactsMouseDown(Qt::MouseButton button);
  void tvFactsDragOver(QObject* source, bool& accept);
  void tvFactsDragDrop(QObject* source);
  TRASVSearch* VisualEditor() const { return FVisualEditor; }
  int FactTreeClass() const { return FFactTreeClass; }
  // The image of a node of tvFacts (by its fact's type).
  static int FactImageOf(const TTreeNode* node);
  static int FactImageForType(int factType);

  // ---- Sort Order page (SearchSort.cpp)
  TSortClausePanel* AddSortRow();
  void DeleteSortRow(int index);
  void ClearSortRows();
  void UpdateSortButtons();
  void FillSortableFacts(int searchClass);
  void LoadSortRows();
  void SaveSortRows();
  bool ValidateSortRows();
  void btnAddSortClauseClick();
  void MoveSortRow(TSortClausePanel* row, int by);
  void SetSortEditable(bool editable);
  bool StartSortUpdate();
  const std::vector<TSortClausePanel*>& SortRows() const { return FSortRows; }

  // Attributes
  TLabel* lblLastMod;
  TQvEdit *edtName, *edtDisplayName, *edtDesc, *edtMaxRows, *edtObjKey, *edtLastMod, *edtLastModUser, *edtVersion,
      *edtEffectDateSrc, *edtAbsoluteDate;
  TQvComboBox *cmbSecurityGroup, *cmbSearchOperator, *cmbClassification;
  tZoomButton* zmbResultFact;
  TQvCheckBox *chkInclObs, *chkAvailable, *chkNoResourceLimit, *chkShowCount, *chkObjLocked, *chkObjModified,
      *chkUseAlphaSort;
  TGroupBox* rdgEffectiveDateSrc;
  TRadioButton *rdbPrompt, *rdbUseNow, *rdbAbsolute;
  TSearchDatePicker* cmbAbsDate;
  TQvListBox* lbxCategories;
  TButton* btnEditCateg;
  // Pages
  TTabSheet *tabSQLPage, *tsClauses, *pgeSortOrder;
  TPanel* pnlSQLSelect;
  TQvEdit* edtSQLSelect;
  TQvRichEdit* rchSQLOther;
  // Search Definition: the facts beside the editor.
  TPanel* pnlSearchDefinition;
  QSplitter* splSearchDefinition;
  TTreeViewDrag* tvFacts;
  // Sort Order
  QScrollArea* scrSortOrderScrollBox;
  TPanel *pnlSortHeadings, *pnlAddSortClause, *pnlSortClauses;
  TLabel *lblSortFact, *lblSortDirection, *lblNoSortRows;
  TSpeedButton* btnAddSortClause;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void WireTrees();
  void tvCurrentEditing(TTreeNode* node, bool& allow);
  void SearchNameEdited(TTreeView* tree, TTreeNode* node, QString& text);
  void ShowDiagnostics(bool show);
  bool SearchEditable();
  void RememberNode(int key, TTreeNode* node);

  int FCurrentSearch = 0;
  int FNewSearchClass = 0;
  bool FIsAllSearch = false;
  int FValidationError = 0;
  bool FMoveUnlimited = false;
  int FSavedMaxRows = 0;
  bool FShowDiagnostics = false, FDiagnosticClick = false;
  bool FListenerActive = false;
  int FBuilding = 0;  // while above 0 the trees' selection changes are ignored
  bool FDragAllowed = false;
  TTreeNode *FCurrentPrivate = nullptr, *FCurrentPublic = nullptr, *FObsoletePrivate = nullptr,
            *FObsoletePublic = nullptr;
  int FClipboardSearch = 0;  // the search cut or copied, 0 none
  bool FClipboardCut = false;
  int FEditedSearch = 0;
  int FFactTreeClass = 0;  // the class whose facts the fact tree and the sort rows offer
  TRASVSearch* FVisualEditor = nullptr;
  void WireFactTree();
  std::vector<std::pair<QString, int>> FSortableFacts;
  std::vector<TSortClausePanel*> FSortRows;
  int FSortRowCounter = 0;
  bool FSortPageContext = false;
};

// Registers the tool window of class 7 with the main window's registry.
void RegisterSearchTool();
