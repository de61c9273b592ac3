#pragma once
// The Import/Export Map Tool (class 24): the maps in two trees, current and
// obsolete, each under the class whose objects it reads or writes; beside
// them the map's details and its fields in a grid, one row per field in file
// order. Every value goes to the map list (src/data/kinds/RAdminListMap.h)
// at once and reaches the server with the main window's commit.
//
// MapTool.cpp holds the window, the trees, the details and the operation
// buttons; MapGrid.cpp the field grid; MapCommands.cpp the commands, the
// writes of the detail controls and the checks before a map may be left.
#include "src/comp/DunmoreStringGrid.h"
#include "src/comp/MoreStdCtrls.h"
#include "src/comp/QvStdCtrls.h"
#include "src/data/kinds/RAdminListMap.h"
#include "src/toolkit/Maint.h"

namespace maptool {
constexpr int ClassOfClasses = 1, ClassOfFacts = 2, UserClass = 56, UserLoginFact = 426;
constexpr int ClassNameAttr = 10001, ClassNameFactAttr = 10014;
constexpr int FactNameAttr = 20001, FactTypeAttr = 20003, FactDerivationAttr = 20005, FactRefClassAttr = 20010;
constexpr int FormatCsv = 1, FormatSdf = 2, FormatTsv = 3, FormatXml = 4;
// The grid's data columns.
enum : int { colKey, colFact, colHeader, colReference, colWidth };
}  // namespace maptool

class TfrmMapMaint : public TfrmMaint {
  RTL_CLASS(TfrmMapMaint)
 public:
  static constexpr int MapClass = 24;

  explicit TfrmMapMaint(QObject* owner);
  ~TfrmMapMaint() override;

  QString FormClassName() const override { return QStringLiteral("TfrmMapMaint"); }
  void GetTraceContext(TraceContext& context) const override { context = {StaticClass(), this, 0}; }

  // ---- Slots of the base windows
  void CopyObject() override;
  void UpdateOpButtons() override;
  void New() override;
  void ControlRecycling() override;
  bool Undo() override;
  // Undo takes back the current map's changes alone.
  QString UndoSubject() override;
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
  int GetClassKey() override { return MapClass; }
  int GetObjectKey() override;
  bool NodeObject(const TTreeNode* node, int& classKey, int& objKey) override;
  TTreeNode* MoveNode(TTreeNode* node, TTreeNode* target) override;
  void FillListView() override;
  void RefreshListView() override;
  void DisplayDetails() override { ShowDetails(); }
  bool DataChangeControl(QObject* control) override;
  bool SetObjectText(int tag, const QString& text, int value) override;
  void ShowValidationError() override;
  void SetDisplay(int classKey, int objKey) override;
  void SetModalDisplay(int classKey, int& objKey) override;
  // A map another session saved since it was read is read again before it is changed.
  int BeginUpdates(int classKey, int objKey) override;

  // ---- Trees and details (MapTool.cpp)
  void ShowDetails();
  void EnableControls();
  // A class whose maps the Current tree shows: listed, current, fact-based, not external.
  bool ClassQualifies(int classKey);
  // The class node of the tree, null when it has none.
  TTreeNode* ClassNode(TTreeView* tree, int classKey) const;
  TTreeNode* AddClassNode(TTreeView* tree, int classKey);
  void RememberNode(int mapKey, TTreeNode* node);
  void tvCurrentChange(TTreeNode* node);
  void tvChanging(bool& allow);
  void pgcListViewChange();
  bool MapExists();
  int ValidationError() const { return FValidationError; }
  TCellOptions GridCellOptions() const { return FCellOptions; }

  // ---- Field grid (MapGrid.cpp)
  void RefreshFieldGrid();
  void FillFieldRow(int row);
  bool FillFactCombo(int classKey, TQvComboBox* combo, bool forFacts);
  int FindFactInOtherField(int factKey);
  void grdMapFieldsSelectCell(int col, int row, TCellOptions& options);
  void SelectFieldCell(int col, int row, TCellOptions& options);
  void grdMapFieldsTopLeftChanged();
  void grdMapFieldsKeyDown(int& key);
  void grdMapFieldsRowMoved(int from, int to);
  void AddField();
  void FormatChanged(int format);
  bool GridDataChange(QObject* control, int tag);
  bool AddTypedField(int tag);
  // The fact whose name is typed in the Fact cell chosen in its list; false (refused) when none is named so.
  bool TakeTypedFact();
  // The Fact cell of the row open again on the refused name, which is still to be written.
  void ReopenFactCell(int row);
  // The Width or Header Text cell of a row open again with a refused text, selected.
  void ReopenTextCell(int col, int row, const QString& typed);
  bool FieldControlActive();
  // Why a field's cell takes no click (Key or Header Text), for the status line; empty where it takes one.
  QString CellHint(int col, int row, const TCellOptions& options);
  void ShowCellHint(const QString& hint);

  // ---- Commands (MapCommands.cpp)
  void Recycle();
  void btnEditCategClick();

  // The categories dialog's run; a seam so that tests answer it (1 for OK).
  std::function<int(const QStringList& items, QStringList& result)> EditCategories;

  TQvEdit *edtMapName, *edtDisplayName, *edtDescription, *edtObjKey, *edtLastModified, *edtLastModUser, *edtVersion;
  TLabel* lblLastModified;
  TQvComboBox* cmbFormat;
  TQvCheckBox* cbHeader;
  TRadioGroup* rgImportRule;
  TQvListBox* lbxCategories;
  TButton* btnEditCateg;
  TDunmoreStringGrid* grdMapFields;
  TQvCheckBox* cbMapFieldKey;
  TQvComboBox *cmbMapFieldFact, *cmbMapFieldReference;
  TQvEdit *edtMapFieldHdrText, *edtMapFieldWidth;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  TRAdminList_Map* Maps() const;
  int MapInt(int factKey);
  int FieldInt(int factKey, int index);
  int FieldCount();
  void BuildDetails();
  void BuildGrid();
  void WireTrees();
  void FormActivate();
  void ControlOnExit(QObject* sender);
  void tvCurrentEditing(bool& allow);
  void tvCurrentEdited(TTreeNode* node, QString& text);
  void SelectNeighbourOf(TTreeNode* node);
  void SetValidationError(int code) { FValidationError = quint8(code); }
  // Focus on a grid column of the current row (data column).
  void FocusGrid(int column);

  quint8 FValidationError = 0;
  QString FUnknownFact;  // the fact name last refused
  int FReopenedTag = 0;  // the text cell editor open again with a refused text, not typed into since
  TCellOptions FCellOptions{coAllowSelect};
  bool FPlaced = false;
  bool FGridBusy = false;  // the grid is being refilled: its own selections are not the user's
  QString FCellHint;       // what the status line says of the cell selected
};

// Registers the window of the Import/Export Map Tool (class 24) with the main window's registry.
void RegisterMapTool();
