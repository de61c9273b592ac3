#pragma once
// The "Search Definition" page's editor: the groups of the search shown as
// panels, each holding one panel per clause, built by dragging facts from the
// page's fact tree and taken apart by dragging panels back onto it. The
// panels keep no copy of the search: every change is written at once through
// the data manager, and the editor is rebuilt from the search whenever its
// structure changes (a panel knows its group's and clause's index only until
// then).
//
// SearchDefinition.cpp holds the editor and the group panels, SearchClause.cpp
// the clause panel and its operator and value rules, SearchFacts.cpp the fact
// tree.
#include <QFrame>
#include <QScrollArea>
#include <functional>
#include <set>
#include <vector>

#include "platform/rtl/DateTime.h"
#include "platform/vcl/StdCtrls.h"
#include "src/comp/QvStdCtrls.h"
#include "src/comp/QvvDateTimePicker.h"
#include "src/data/RAdminObjList.h"  // the fact type codes

class TfrmSearch;
class TTreeViewDrag;
class TTreeNode;
class TRASVGroup;
class TRASVClause;

namespace searchdef {

// ---- The arithmetic of the layout, apart from any widget.

struct TBox {
  int Left = 0, Top = 0, Width = 0, Height = 0;
  bool operator==(const TBox&) const = default;
};
// A clause panel as the layout sees it: its size and the height of the label under it.
struct TClauseSize {
  int ContentWidth = 0, Height = 0, LabelHeight = 0;
};
struct TGroupPlaces {
  std::vector<TBox> Clauses, Labels;  // a label under each clause
  int Width = 0;                      // the group's width afterwards
};
// The height a group needs for these clauses.
int GroupContentHeight(const std::vector<TClauseSize>& clauses);
// Clause panels and their labels inside a group now `currentWidth` wide.
TGroupPlaces PlaceClauses(const std::vector<TClauseSize>& clauses, int currentWidth);
// A group as the editor sees it: the size of the label above it, its clauses
// and its width before the layout.
struct TGroupSize {
  int LabelWidth = 0, LabelHeight = 0, CurrentWidth = 0;
  std::vector<TClauseSize> Clauses;
};
struct TEditorPlaces {
  std::vector<TBox> Labels, Groups;
  std::vector<TGroupPlaces> Inside;
  int Height = 0;  // the bottom of the last group + 5
};
TEditorPlaces PlaceGroups(const std::vector<TGroupSize>& groups, int editorWidth);

// ---- Operators and texts of the clauses.

enum : int {
  opNull = 11, opNotNull = 12, opBetween = 13, opEqual = 15, opMatches = 16, opNotEqual = 17, opLess = 19,
  opGreater = 20, opLessEqual = 21, opGreaterEqual = 22, opStartsWith = 29, opSoundsLike = 31, opInRecord = 32,
  opNotBetween = 48, opLike = 53, opMatchesLike = 54, opMatchesStartsWith = 68
};
constexpr int SoundexUsage = 16, SearchingUsage = 4;
constexpr int ParameterTag = 8888888, NoParameter = static_cast<int>(0x80000000u);

bool IsOperatorForFactType(int op, int factType);
// The operator itself when not 0, else the type's default.
int DefaultOperatorForFactType(int op, int factType);
// The storage type the fact type expects.
int ExpectedStorageType(int factType);
// A number as the operand text: the shortest of up to 15 significant
// digits, in the stored form every locale reads alike.
QString DayText(TDateTime date);
// The operand text read as a number, as the server reads it (a comma as the
// decimal separator too); false when it is none.
bool ReadDayText(const QString& text, TDateTime& date);
// The clock of the drops (today's bounds); tests set their own.
extern std::function<TDateTime()> Now;

}  // namespace searchdef

// The date-time picker of a clause.
class TClauseDatePicker : public TWinControl<TQvvDateTimePicker> {
 public:
  using TWinControl::TWinControl;
};

// A panel that can be dragged: the press that may start a drag is its own,
// so the panel around it does not start one of its own.
template <class Q>
class TDragPanel : public TWinControl<Q> {
 public:
  using TWinControl<Q>::TWinControl;
  QString Caption() const { return FCaption; }
  void SetCaption(const QString& caption);

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    TWinControl<Q>::mousePressEvent(event);
    event->accept();
  }
  void paintEvent(QPaintEvent* event) override;
  QString FCaption;
};

class TRASVSearch : public TWinControl<QScrollArea> {
 public:
  explicit TRASVSearch(TfrmSearch* owner);
  ~TRASVSearch() override;

  TfrmSearch* Tool() const { return FTool; }
  QWidget* Contents() const { return FContents; }
  bool Editable = false;

  void LoadSearch();
  void ApplyEditable();
  void ResizeScrollBox();
  // The width the groups of clauses take, from the clauses alone (a group
  // without clauses takes what the editor shows).
  int RowsWidth() const;
  // Widens the window into free screen at its right while the editor shows
  // less than its rows; its own width is left to the splitter.
  void ShowRowsWhole();
  void RefreshLabels();
  bool ValidateChanges();
  int AddGroupPanel(int groupIndex);
  TRASVGroup* GroupPanel(int position) const;
  int GroupCount() const { return static_cast<int>(FGroups.size()); }
  TLabel* GroupLabel(int position) const;
  void RemoveGroupPanel(int position);
  void ClearGroupPanels();
  // Counts the rebuilds: a panel that outlived one knows it is stale.
  int Generation() const { return FGeneration; }
  // The names of a static class read from the server once per build, however
  // many reference clauses list them.
  bool ReloadNamesOnce(int classKey);

  // "AND"/"OR" for the search operator; the other of the two between clauses.
  QString SearchOperatorText();
  QString ClauseOperatorText();

  void MouseDownOnObject() {}
  void SearchDragOver(QObject* source, bool& accept);
  void SearchDragDrop(QObject* source);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  TfrmSearch* FTool;
  QWidget* FContents;
  std::vector<TLabel*> FLabels;
  std::vector<TRASVGroup*> FGroups;
  int FGeneration = 0;
  std::set<int> FNamesReloaded;
};

class TRASVGroup : public TDragPanel<QFrame> {
 public:
  TRASVGroup(TRASVSearch* editor, int groupIndex);

  TRASVSearch* Editor() const { return FEditor; }
  int GroupIndex() const { return FGroupIndex; }
  int SearchKey() const { return FSearchKey; }
  bool Editable = false;
  bool Stale() const { return FGeneration != FEditor->Generation(); }

  int AddClausePanel(int clauseIndex);
  TRASVClause* ClausePanel(int position) const;
  TLabel* ClauseLabel(int position) const;
  int ClauseCount() const { return static_cast<int>(FClauses.size()); }
  int ContentHeight() const;
  void ResizePanel();
  void RefreshLabels();
  void ApplyEditable();
  bool ValidateChanges(QObject* control);
  int PendingTag() const { return FPendingTag; }

  void MouseDownOnObject();
  void GroupDragOver(QObject* source, TDragState state, bool& accept);
  void GroupDragDrop(QObject* source);
  void GroupEndDrag(QObject* target);
  void chkNotOnClick(QObject* sender);
  void AllControlOnChange(QObject* sender);
  void AllControlOnExit(QObject* sender);
  bool DataChangeControl(QObject* control);
  bool DataChangeMain(int field, const QString& text, int value);

  TQvCheckBox* chkNot;

 private:
  TRASVSearch* FEditor;
  int FGroupIndex;
  int FSearchKey;
  int FPendingTag = 0;
  bool FLoading = false;
  int FGeneration;
  std::vector<TLabel*> FLabels;
  std::vector<TRASVClause*> FClauses;
};

class TRASVClause : public TDragPanel<QFrame> {
 public:
  TRASVClause(TRASVGroup* group, int clauseIndex);

  TRASVGroup* Group() const { return FGroup; }
  int ClauseIndex() const { return FClauseIndex; }
  int ContentWidth() const { return FContentWidth; }
  int FactKey() const { return FFactKey; }
  int FactType() const { return FFactType; }
  int PendingTag() const { return FPendingTag; }
  bool ParametersLoaded() const { return FParamsLoaded; }

  void SetEditable(bool editable);
  void ApplyEditable();
  void RefreshControl(QObject* control);
  bool ValidateChanges(QObject* control);

  void MouseDownOnObject();
  void ClauseDragOver(QObject* source, TDragState state, bool& accept);
  void ClauseDragDrop(QObject* source);
  void ClauseEndDrag(QObject* target);
  void ExpressionEditOnClick();
  void AllControlOnChange(QObject* sender);
  void AllControlModifyOnChange(QObject* sender);
  void AllControlOnExit(QObject* sender);
  bool DataChangeControl(QObject* control);
  bool DataChangeMain(int field, const QString& text, int value);
  void LoadParameters();
  void ShowParameter();

  TLabel* lblFact;
  TLabel* lblWarning = nullptr;
  TQvComboBox* cmbOperator = nullptr;
  TQvCheckBox* chkParameter = nullptr;
  TQvComboBox* cmbParameter = nullptr;
  // The value editor by the fact's type, or none; exactly one is set.
  TQvEdit* edtValue = nullptr;
  TClauseDatePicker* dtpValue = nullptr;
  TQvComboBox* cmbValue = nullptr;
  TQvMemo* mmoValue = nullptr;
  TRadioButton *rdbTrue = nullptr, *rdbFalse = nullptr;
  TButton* btnExpression = nullptr;
  // The value editor and the second value control ("False", "...") as widgets.
  QWidget* ValueEditor() const;
  QWidget* SecondControl() const;

 private:
  bool Granted();
  int ShownOperator(int stored) const;
  void ShowValue(bool refresh);
  void ShowParameterState(bool checked);
  bool WriteOperator();
  bool WriteValue();
  int SelectedOperator() const;
  TfrmSearch* Tool() const;
  int Search() const { return FSearchKey; }
  void Wire(QWidget* w);

  TRASVGroup* FGroup;
  int FClauseIndex;
  int FSearchKey;
  int FFactKey = 0, FFactType = 0, FStorageType = 0, FParamKey = 0;
  int FContentWidth = 0;
  int FPendingTag = 0;
  bool FLoading = false, FEditable = false, FParamsLoaded = false;
};

// The operators a clause of this fact type may use, into combo (sorted by
// name, each item holding its code); the current operator (or the type's
// default when it is 0) selected.
void FillClauseOperatorCombo(TComboBox* combo, int factKey, int factType, int currentOperator);
// The objects of the fact's referenced class when it is static, the one with
// currentKey selected; reloadNames reads the class's names from the server
// (the data manager's own reload when not given).
void FillReferenceCombo(TComboBox* combo, int factKey, int currentKey,
                        const std::function<bool(int)>& reloadNames = {});
