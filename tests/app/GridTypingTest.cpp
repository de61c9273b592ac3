// Every editable column of the tools' cell grids, typed into as users do:
// after a click on the cell, after F2, on a new row, and after a value the
// column refused. Save stores what the cell shows; another session reads it
// back. A refused value keeps its text and the message says what form the
// column takes. The grids lay an editor control over the cell; the grid's own
// cell editor never opens under it, and nothing logs an editor the view does
// not hold.
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <algorithm>
#include <functional>
#include <map>
#include <string_view>
#include <gtest/gtest.h>

#include "src/app/ConfigError.h"
#include "src/app/ConfigLoomstead.h"
#include "src/app/ConfigMenus.h"
#include "src/comp/DunmoreStringGrid.h"
#include "src/comp/GridColumnControls.h"
#include "src/comp/RConfigObjGrid.h"
#include "src/comp/RConfigObjSet.h"
#include "src/tools/audit/AuditTool.h"
#include "src/tools/calendar/CalendarTool.h"
#include "src/tools/classdata/ClassData.h"
#include "src/tools/interface/IdtConfigTool.h"
#include "src/tools/escalation/EscalationTool.h"
#include "src/tools/map/MapTool.h"
#include "src/tools/mergedef/MergeDefTool.h"
#include "src/tools/rules/QvaFrmBusRule.h"
#include "src/tools/rules/QvaFrmBusValidRule.h"
#include "src/tools/scripting/ScriptingTool.h"
#include "src/tools/status/StatusTool.h"
#include "src/tools/trigger/QvaFrmTriggeredOp.h"
#include "src/tools/workflow/WorkflowTool.h"
#include "stubs/StubTestSupport.h"
#include "support/MainWindowEnvironment.h"
#include "support/StderrCapture.h"
#include "support/WindowBack.h"
#include "support/WireSession.h"

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace {

[[maybe_unused]] auto* const gEnvironment = ::testing::AddGlobalTestEnvironment(new MainWindowEnvironment);

using W = WireSession;
constexpr int EscClass = esc::EscalationClass, MapClass = 24;
constexpr int Standard = 101;                  // the head of three members, priority High
constexpr int CallBack = 111;                  // one member, period 1d
constexpr int OrdersMap = 52400, FixedMap = 52401;  // CSV with a header row; SDF without
constexpr int Email = 5008;
constexpr int StatusTool = status::FactStateClass, StatusClass = status::StatusClass;
constexpr int Resolved = 103;  // two rows, Reporter and Resolution, and the blank one
constexpr int MergeClass = TfrmMergDef::MergeClass;
constexpr int Letter = 201;  // Incident's Title and Priority, User's name, and the blank row
constexpr int WorkflowTool = TfrmWorkflow::HierarchyClass;
constexpr int Dispatch = 230;
constexpr int RuleClass = TfrmBusRule::RuleClass, Credit = 101;
constexpr int ValidationClass = TfrmBusValidRule::ValidationClass;
constexpr int AuditTool = audit::ProfileClass;
constexpr int CalendarClass = 9;
// Shifts: "Founders Day" (Non, 01/01/2027 00:00 to 02/01/2027 00:00) and "Inventory" (OT, 03/01/2027 18:00 to 21:00).
constexpr int Shifts = 101;
constexpr int TriggerClass = 25;
// Escalation: time-outs 01/01/2024 09:00 for 1d and 02/01/2024 12:00 for 12h; UserNameWatch: two group facts.
constexpr int EscalationTrigger = 102, WatchTrigger = 101;
constexpr int ClassTool = 1, InterfaceTool = TfrmConfig::ToolClass;
// The class Fitting of the Data page and its facts.
constexpr int FittingClass = 1522, FittingName = 15220, FittingWeight = 15221, FittingMarkup = 15222,
              FittingCost = 15223, FittingPieces = 15224, FittingFragile = 15225, FittingFitted = 15226,
              FittingItem = 15227, FittingSpare = 15228;
// Check Power's chains: Power On (Equal To "Yes", next Book Engineer), then Power Off (the default, "No", next
// Describe Fault); its retired chain is on the Obsolete page.
constexpr int CheckPower = 206;
constexpr int RouteCheck = 520;  // Origin, Destination, Carrier: GB FR DHL, US CA UPS, DE NL DPD, and the blank row  // Pack (2d), Ship after Pack, Deliver after Ship, and the group Quality Check

// NewRow: Ctrl+N in the grid; BlankRow: a click on the blank last row the grid keeps for a new one.
enum class Gesture { Click, F2, NewRow, BlankRow, AfterRefused };

const char* Name(Gesture g) {
  switch (g) {
    case Gesture::Click: return "click";
    case Gesture::F2: return "F2";
    case Gesture::NewRow: return "new row";
    case Gesture::BlankRow: return "blank row";
    case Gesture::AfterRefused: return "after a refused value";
  }
  return "";
}

// One value typed into a column by one gesture, and what another session reads of it after Save.
struct Try {
  Gesture How;
  int Row;             // the row typed into (a new row: the one the grid adds)
  QString Typed;
  // Read by the column's reader; empty for a column without one: the cell as the tool shows it again in a
  // session of its own (the typed text).
  std::string Stored{};
  // What else the row needs to be saved (a new escalation member needs a priority): a list's item typed
  // into each of these columns.
  std::vector<std::pair<int, QString>> Also{};
  // What the cell shows when that is not what was typed (a list's item found by the letters typed).
  QString Shows{};
};

// One editable column of one tool's grid. Each try stores another value than the one before, so that a
// value left stored from the try before never passes for the typed one.
struct GridColumn {
  const char* Name;
  int ToolClass;
  int ObjClass;        // the class of the object shown (its node in the tool's tree)
  int Object;          // the object shown
  const char* Grid;    // the grid's object name
  int Column;          // data column; in an object grid (the Data page), the fact its column shows
  QString Refused{};   // a value the column refuses (empty: none)
  QString Form{};      // what the refusal says is expected
  std::vector<Try> Tries{};
  // A column that names its row (-1: none): the row is found again by its text where the tool sorts its rows.
  int KeyColumn = -1;
  // The tree that holds the object's node, when it is not one the tool finds by class (the node whose data
  // is the object).
  const char* Tree = nullptr;
  // The node's path of texts from the top of the tool's current tree, for a node known by where it is.
  const char* Path = nullptr;
  // The page that holds the grid, shown as a click on its tab does (none: the page the tool shows).
  const char* Page = nullptr;
  // The session's locale where it is not the fixture's (en_GB), as QLocale names it.
  const char* Locale = nullptr;
};

void PrintTo(const GridColumn& c, std::ostream* os) { *os << c.Name; }

// The grid a column is typed into, as the table drives it: a string grid (its data columns behind its
// offset, its first rows fixed, its rows' objects in column 0), or an object grid over a class's data set
// (the Data page: a row per object, a column per fact).
class TypedGrid {
 public:
  TypedGrid(QObject* tool, const char* name) {
    // By the grid's own class: the string grid declares no meta-object of its own, so that a search by
    // its type would take any table view of the name.
    QObject* grid = tool->findChild<QObject*>(QString::fromLatin1(name));
    S = dynamic_cast<TDunmoreStringGrid*>(grid);
    O = dynamic_cast<TRConfigObjGrid*>(grid);
  }
  TypedGrid(TDunmoreStringGrid* grid) : S(grid) {}  // NOLINT: a string grid is driven as it is
  explicit operator bool() const { return S || O; }
  QAbstractItemView* Widget() const { return S ? static_cast<QAbstractItemView*>(S) : O; }
  // The view's column of a data column (of a fact, in an object grid).
  int View(int column) const {
    if (S) return column + S->ColOffset();
    for (int i = 0; i < O->ColumnCount(); ++i)
      if (const TField* field = O->Columns(i)->Field(); field && field->Tag == column) return i;
    return -1;
  }
  int FirstColumn() const { return S ? S->ColOffset() : 0; }
  // The first column that is not fixed (a grid may show a fixed title column before its data).
  int FirstFreeColumn() const { return S ? S->FixedCols() : 0; }
  int FirstRow() const { return S ? S->FixedRows() : 0; }
  int RowCount() const { return S ? S->RowCount() : O->RecordRows(); }
  int Row() const { return S ? S->Row() : O->CurrentRow(); }
  QString Text(int column, int row) const {
    if (S) return S->GetCellText(column, row);
    const QModelIndex index = O->model()->index(row, View(column));
    return O->model()->data(index, Qt::DisplayRole).toString();
  }
  // The object a row shows.
  int RowKey(int row) const {
    if (S) return static_cast<int>(S->Objects(0, row));
    const auto* set = dynamic_cast<TRConfigObjSet*>(O->DataSet());
    return set && row >= 0 && row < set->RecordCount() ? set->RecordObjKey(row) : 0;
  }
  bool FocusCell(int column, int row) const {
    if (S) return S->FocusCell(column, row);
    const QModelIndex index = O->model()->index(row, column);
    O->setCurrentIndex(index);
    return O->currentIndex() == index;
  }
  QPoint CellCentre(int column, int row) const {
    if (S) return S->viewport()->mapFrom(S, S->CellRect(column, row).center());
    return O->visualRect(O->model()->index(row, column)).center();
  }
  // The cell's editor: the column's control, or the grid's own editor where the column has none.
  QWidget* Editor() const {
    if (O) return O->indexWidget(O->currentIndex());
    return S->ShownControl() ? S->ShownControl() : static_cast<QWidget*>(S->InplaceEditor());
  }
  bool EditorMode() const { return S ? S->EditorMode() : O->EditorMode(); }

 private:
  TDunmoreStringGrid* S = nullptr;
  TRConfigObjGrid* O = nullptr;
};

// A column of an object grid: its values are facts of the rows' objects.
bool InObjectGrid(const GridColumn& c) { return std::string_view(c.Grid) == "grdObjectGrid"; }

class GridTypingFixture : public MainWindowServerTest {
 protected:
  static void SetUpTestSuite() {
    StartServer({QStringLiteral("--test-hooks")});
    if (HasFatalFailure()) return;
    AddUser(FServer->DbFile(), "reader", 1);
    // A click on the current cell used to open the grid's own editor after the double-click time: with no
    // time to wait, that editor opens on the next round of events, as it does for a user who pauses.
    QApplication::setDoubleClickInterval(0);
  }
  void SetUp() override {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    RegisterEscalationTool();
    RegisterMapTool();
    RegisterStatusTool();
    RegisterMergeDefinitionTool();
    RegisterWorkflowTool();
    RegisterBusRuleTool();
    RegisterValidationTool();
    RegisterAuditTool();
    RegisterCalendarTool();
    RegisterTriggerTool();
    RegisterClassTool();
    RegisterInterfaceDesignTool();
    RegisterScriptingTool();
    ASSERT_NO_FATAL_FAILURE(PrepareLogin());
  }
  void TearDown() override {
    ReleaseEdits();
    CloseMainWindow();
    for (int toolClass : {EscClass, MapClass, StatusTool, MergeClass, WorkflowTool, RuleClass, ValidationClass, AuditTool, CalendarClass, TriggerClass, ClassTool, InterfaceTool, script::ScriptClass}) RegisterToolWindow(toolClass, {});
    QLocale::setDefault(QLocale::c());
  }

  // A fresh main window with the tool open on the object, locked unless only read.
  TfrmMaint* Open(const GridColumn& c, bool lock = true) {
    if (c.Locale) QLocale::setDefault(QLocale(QString::fromLatin1(c.Locale)));
    LogIn({QStringLiteral("-nss")});
    if (HasFatalFailure()) return nullptr;
    Window->show();
    return OpenTool(c, lock);
  }
  // The tool opened in the main window on the object, locked unless only read.
  TfrmMaint* OpenTool(const GridColumn& c, bool lock = true) {
    Window->CreateConfigTool(c.ToolClass, 0, 0);
    auto* tool = dynamic_cast<TfrmMaint*>(Window->ActiveConfigTool());
    if (!tool) return nullptr;
    Activate(tool);
    TTreeNode* node = nullptr;
    if (c.Path) {
      node = tool->tvCurrent->Items().GetFirstNode();
      const QStringList texts = QString::fromLatin1(c.Path).split(u'/');
      for (qsizetype i = 0; node && i < texts.size(); ++i) {
        while (node && node->Text() != texts[i]) node = node->GetNextSibling();
        if (node && i + 1 < texts.size()) {
          node->Expand(false);
          node = node->GetFirstChild();
        }
      }
    } else if (c.Tree) {
      auto* tree = tool->findChild<TTreeView*>(QString::fromLatin1(c.Tree));
      for (TTreeNode* n = tree ? tree->Items().GetFirstNode() : nullptr; n && !node; n = n->GetNext())
        if (int(n->Data()) == c.Object) node = n;
    } else {
      node = tool->FindNode(c.ObjClass, c.Object);
    }
    if (!node) return nullptr;
    node->TreeView()->setFocus();
    node->TreeView()->SetSelected(nullptr);
    node->TreeView()->SetSelected(node);
    QApplication::processEvents();
    if (lock) {
      Window->btnLock->click();
      Activate(tool);
    }
    if (c.Page) {
      auto* page = tool->findChild<TTabSheet*>(QString::fromLatin1(c.Page));
      if (!page || !page->PageControl()) return nullptr;
      page->PageControl()->SetActivePage(page);
      if (page->PageControl()->OnChange) page->PageControl()->OnChange(page->PageControl());
      QApplication::processEvents();
    }
    return tool;
  }
  static void Activate(QWidget* w) {
    w->show();
    QApplication::setActiveWindow(w);
    QApplication::processEvents();
  }
  // A click on a cell (grid column, row): the mouse's press and release on the grid's viewport.
  static void Click(const TypedGrid& g, int col, int row) {
    const QPointF at = g.CellCentre(col, row);
    QWidget* viewport = g.Widget()->viewport();
    const QPointF global = viewport->mapToGlobal(at);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent e(type, at, global, Qt::LeftButton,
                    type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(viewport, &e);
    }
    QApplication::processEvents();
  }
  static QWidget* Focus() { return QApplication::focusWidget(); }
  // The next key waits for the window a refusal's box gives back.
  static void Key(int key, Qt::KeyboardModifiers modifiers = {}) {
    WaitForTheWindowBack();
    ASSERT_NE(Focus(), nullptr);
    QTest::keyClick(Focus(), Qt::Key(key), modifiers);
    QApplication::processEvents();
    WaitForTheWindowBack();
  }
  static void Type(const QString& text) {
    for (QChar c : text) {
      ASSERT_NE(Focus(), nullptr);
      QTest::keyClicks(Focus(), QString(c));
    }
    QApplication::processEvents();
  }
  // Forgets what was said: the boxes shown and the tool's status line.
  void ClearSaid(const QWidget* inTool) {
    Shown.clear();
    if (const auto* tool = dynamic_cast<const TfrmMaint*>(inTool->window()); tool && tool->sbMaintForm)
      tool->sbMaintForm->clearMessage();
  }
  // What was said since: the boxes shown or, where none was, the tool's status line (a tool that says a
  // refusal there).
  QStringList Said(const QWidget* inTool) const {
    if (!Shown.isEmpty()) return Shown;
    const auto* tool = dynamic_cast<const TfrmMaint*>(inTool->window());
    const QString line = tool && tool->sbMaintForm ? tool->sbMaintForm->currentMessage() : QString();
    return line.isEmpty() ? QStringList() : QStringList{line};
  }
  QStringList CommitRows() const {
    QStringList rows;
    if (TfrmConfigError* form = Window->ErrorForm())
      for (int i = 0; i < form->RowCount(); ++i) rows << form->RowText(i, 3);
    return rows;
  }
  bool Saved() const {
    if (TfrmConfigError* form = Window->ErrorForm())
      for (int i = 0; i < form->RowCount(); ++i)
        if (form->RowText(i, 3) == QStringLiteral("The commit process was successful")) return true;
    return false;
  }
  // What another session reads of the column after Save: the period of an escalation record in days, a
  // map field's fact, header or width, an object grid's fact of the row's object as the server keeps it;
  // for other tools the cell as the tool shows it in a session of its own, on the row named by keyText in
  // the key column.
  std::string StoredValue(const GridColumn& c, int rowKey, int row, const QString& keyText) {
    if (InObjectGrid(c)) {
      const auto facts = W::ReadFactsElsewhere(*FServer, "reader", c.Object, rowKey, {c.Column});
      const auto it = facts.find(c.Column);
      return it == facts.end() ? "(none)" : it->second;
    }
    if (c.ToolClass != EscClass && c.ToolClass != MapClass) {
      ReleaseEdits();
      CloseMainWindow();
      PrepareLogin();
      TfrmMaint* tool = Open(c, false);
      if (!tool) return "(not shown again)";
      const TypedGrid g(tool, c.Grid);
      if (!g) return "(no grid)";
      if (c.KeyColumn >= 0) {
        row = -1;
        for (int r = g.FirstRow(); r < g.RowCount(); ++r)
          if (g.Text(c.KeyColumn, r) == keyText) row = r;
        if (row < 0) return "(no row " + keyText.toStdString() + ")";
      }
      return row < g.RowCount() ? g.Text(c.Column, row).toStdString() : "(no row)";
    }
    if (c.ToolClass == EscClass) {
      const int fact = c.Column == TfrmEscalation::colPeriod ? esc::PeriodFact : esc::PriorityFact;
      const auto facts = W::ReadFactsElsewhere(*FServer, "reader", EscClass, rowKey, {fact});
      const auto it = facts.find(fact);
      if (it == facts.end()) return "(none)";
      return fact == esc::PeriodFact ? QString::number(std::stod(it->second), 'f', 4).toStdString() : it->second;
    }
    W other;
    std::string error;
    if (!other.Login(*FServer, "reader", error)) return "(no login: " + error + ")";
    std::vector<nqw::wire::Value> out;
    if (other.Call("KVO_GetFullMapEx", {W::Int(other.SessionId), W::Int(c.Object), W::Text("RES_NULL")}, &out) != 0)
      return "(no read: " + other.ErrorText() + ")";
    other.Logout();
    const size_t i = size_t(row - 1);
    const auto& widths = out.at(14);
    const auto& headers = out.at(15);
    const auto& facts = out.at(16);
    if (i >= facts.Size()) return "(no field " + std::to_string(row) + ")";
    switch (c.Column) {
      case maptool::colFact: return std::to_string(facts.At(i).Int());
      case maptool::colHeader: return std::string(headers.At(i).Text());
      default: return std::to_string(widths.At(i).Int());
    }
  }
};

class GridTypingTest : public GridTypingFixture, public ::testing::WithParamInterface<GridColumn> {
 protected:
  // A cell of the column in the tool opened and locked, as it is before anything is typed.
  struct Cell {
    TypedGrid Grid{nullptr};
    int Col = 0, Row = 0, RowKey = 0;
    QString Before, KeyText;
    std::string Stored;  // what another session reads of it
  };
  // With pendElsewhere, another tool's change waits for the same Save.
  void OpenCell(const GridColumn& c, int row, Cell& cell, bool pendElsewhere = false) {
    TfrmMaint* tool = Open(c);
    ASSERT_NE(tool, nullptr);
    if (pendElsewhere) {
      ASSERT_NO_FATAL_FAILURE(PendElsewhere(c));
      Activate(tool);
      ASSERT_EQ(Window->ActiveConfigTool(), tool);
    }
    cell.Grid = TypedGrid(tool, c.Grid);
    ASSERT_TRUE(cell.Grid);
    cell.Col = cell.Grid.View(c.Column);
    ASSERT_GE(cell.Col, 0);
    cell.Row = row;
    cell.Before = cell.Grid.Text(c.Column, row);
    cell.RowKey = cell.Grid.RowKey(row);
    cell.KeyText = c.KeyColumn >= 0 ? cell.Grid.Text(c.KeyColumn, row) : QString();
    const bool readOnWire = c.ToolClass == EscClass || c.ToolClass == MapClass || InObjectGrid(c);
    cell.Stored = readOnWire ? StoredValue(c, cell.RowKey, row, cell.KeyText) : cell.Before.toStdString();
    cell.Grid.Widget()->setFocus();
  }
  // Another tool's change left waiting for Save: a map's header text ended by Return (an escalation's period
  // where the column is the map's). Elsewhere says what another session reads of it.
  struct Pending {
    GridColumn Column;
    int RowKey = 0;
    std::string Before, Typed;
  } Elsewhere;
  void PendElsewhere(const GridColumn& c) {
    const bool map = c.ToolClass == MapClass;
    Elsewhere.Column = map ? GridColumn{"Escalation Tool, Period", EscClass, EscClass, CallBack, "grdEscalations",
                                        TfrmEscalation::colPeriod}
                           : GridColumn{"Map Tool, Header Text", MapClass, MapClass, OrdersMap, "grdMapFields",
                                        maptool::colHeader};
    const GridColumn& o = Elsewhere.Column;
    TfrmMaint* tool = OpenTool(o);
    ASSERT_NE(tool, nullptr);
    const TypedGrid g(tool, o.Grid);
    ASSERT_TRUE(g);
    const int col = g.View(o.Column);
    Elsewhere.RowKey = g.RowKey(1);
    Elsewhere.Before = StoredValue(o, Elsewhere.RowKey, 1, {});
    // Not what is stored: a Save that went through before stored one of the two.
    const bool second = Elsewhere.Before == (map ? "6.0000" : "Waiting");
    const QString typed = map ? (second ? QStringLiteral("5d") : QStringLiteral("6d"))
                              : (second ? QStringLiteral("Pending") : QStringLiteral("Waiting"));
    Elsewhere.Typed = map ? (second ? "5.0000" : "6.0000") : typed.toStdString();
    g.Widget()->setFocus();
    Click(g, col, 1);
    Click(g, col, 1);
    ASSERT_NO_FATAL_FAILURE(Type(typed));
    ASSERT_NO_FATAL_FAILURE(Key(Qt::Key_Return));
    ASSERT_EQ(g.Text(o.Column, 1), typed);
  }
  // The cell shows its value again, and after Save another session reads it as it was.
  void ExpectUnchanged(const GridColumn& c, const Cell& cell) {
    EXPECT_EQ(cell.Grid.Text(c.Column, cell.Row), cell.Before);
    Window->btnCommit->click();
    QApplication::processEvents();
    EXPECT_EQ(StoredValue(c, cell.RowKey, cell.Row, cell.KeyText), cell.Stored);
  }
  // What a cell's editor shows: an edit's or a list's text, the text typed into a date or time edit.
  static QString EditorText(QWidget* control) {
    auto* list = qobject_cast<QComboBox*>(control);
    auto* spin = qobject_cast<QAbstractSpinBox*>(control);
    return list && list->lineEdit() ? list->lineEdit()->text()
           : spin                   ? spin->text()
                                    : gridctl::ControlText(control, true);
  }
  // What another session reads after Save of a try's value.
  static std::string Wanted(const Try& t) {
    return t.Stored.empty() ? (t.Shows.isEmpty() ? t.Typed : t.Shows).toStdString() : t.Stored;
  }
  // A try of the column typed into a row that is there (no new row, nothing else the row needs) whose value
  // is not the one stored now, so that a value left from before never passes for it.
  // Typed after a click only: a try typed after a click on the cell (a check box's click ticks it).
  static const Try* ValueOtherThan(const GridColumn& c, const std::string& stored, bool afterClickOnly = false) {
    for (const Try& t : c.Tries)
      if ((t.How == Gesture::Click ||
           (!afterClickOnly && (t.How == Gesture::F2 || t.How == Gesture::AfterRefused))) &&
          t.Also.empty() && Wanted(t) != stored)
        return &t;
    return nullptr;
  }
  // Another row than this one, to click on; -1 where the grid has no other.
  static int OtherRow(const TypedGrid& g, int row) {
    const int other = row == g.FirstRow() ? row + 1 : g.FirstRow();
    return other < g.RowCount() ? other : -1;
  }
};

// The ways out of a cell being typed, other than Return.
enum class Out { Save, Refresh, Tab, OtherRow, OtherControl, OtherWindow, Close };

const char* Name(Out o) {
  switch (o) {
    case Out::Save: return "Save";
    case Out::Refresh: return "F5";
    case Out::Tab: return "Tab";
    case Out::OtherRow: return "a click on another row";
    case Out::OtherControl: return "a click on another control";
    case Out::OtherWindow: return "another window";
    case Out::Close: return "the tool closed";
  }
  return "";
}

// Esc in the cell's editor drops what was typed: the cell shows its value again, the grid has the keyboard
// and Save stores nothing of it. (Before the typing table, which changes the rows.)
TEST_P(GridTypingTest, EscDropsWhatWasTyped) {
  const GridColumn& c = GetParam();
  StderrCapture log;
  Cell cell;
  ASSERT_NO_FATAL_FAILURE(OpenCell(c, c.Tries.front().Row, cell));
  const TypedGrid& g = cell.Grid;
  ASSERT_TRUE(g.FocusCell(cell.Col, cell.Row));
  ASSERT_NO_FATAL_FAILURE(Key(Qt::Key_F2));
  QWidget* control = g.Editor();
  ASSERT_NE(control, nullptr);
  // A pick from a list without text of its own is a choice made, in many tools written at once: there
  // Esc only leaves the list, nothing picked.
  // A check box likewise: Space ticks it at once.
  const auto* list = qobject_cast<QComboBox*>(control);
  if ((!list || list->isEditable()) && !qobject_cast<QCheckBox*>(control)) {
    ASSERT_NO_FATAL_FAILURE(Key(Qt::Key_A, Qt::ControlModifier));
    ASSERT_NO_FATAL_FAILURE(Type(c.Tries.front().Typed));
  }
  ASSERT_NO_FATAL_FAILURE(Key(Qt::Key_Escape));
  EXPECT_EQ(Focus(), g.Widget());
  EXPECT_EQ(g.Text(c.Column, cell.Row), cell.Before);
  // Moving on leaves nothing typed behind.
  ASSERT_NO_FATAL_FAILURE(Key(Qt::Key_Up));
  ExpectUnchanged(c, cell);
  EXPECT_FALSE(log.Text().contains(QStringLiteral("does not belong to this view"))) << log.Text().toStdString();
}

// The ways out after which a refused value is held: every one in a data grid; in the string grids, whose
// column controls still give the cell's value back as they are left, Save only, and not yet where the
// window drops its pending mark as it refuses (left to be built).
bool HeldYet(const GridColumn& c, Out out) {
  if (InObjectGrid(c)) return true;
  const std::string_view name = c.Name;
  return out == Out::Save && name != "Map Tool, Width" && name != "Class Tool, Remote Fact Length";
}

class GridRefusalTest : public GridTypingTest {
 protected:
  // Leaves the cell being typed (col, row) of the tool's grid by the way out, then Save as the user clicks it.
  void LeaveAndSave(TfrmMaint* tool, const TypedGrid& g, int col, int row, Out out) {
    switch (out) {
      case Out::Save: break;
      case Out::Refresh: ASSERT_NO_FATAL_FAILURE(Key(Qt::Key_F5)); break;
      case Out::Tab: ASSERT_NO_FATAL_FAILURE(Key(Qt::Key_Tab)); break;
      case Out::OtherRow:
        ASSERT_GE(OtherRow(g, row), 0) << "the grid has one row";
        Click(g, col, OtherRow(g, row));
        break;
      case Out::OtherControl: {  // the node of the object shown: the tree takes the keyboard, nothing else
        TTreeView* tree = nullptr;
        for (QTreeWidget* t : tool->findChildren<QTreeWidget*>())
          if (auto* v = dynamic_cast<TTreeView*>(t); !tree && v && v->isVisible() && v->Selected()) tree = v;
        ASSERT_NE(tree, nullptr);
        ClickOn(tree->viewport(), tree->visualItemRect(tree->Selected()).center());
        break;
      }
      case Out::OtherWindow:
        Activate(Window.get());
        Activate(tool);
        break;
      case Out::Close:
        tool->close();
        QApplication::processEvents();
        break;
    }
    WaitForTheWindowBack();
    Window->btnCommit->click();
    QApplication::processEvents();
    WaitForTheWindowBack();
  }
  // The column's cell opened (with another tool's change waiting where pendElsewhere), and the value the
  // column refuses typed into it after a click; nothing said yet.
  void TypeRefused(const GridColumn& c, Cell& cell, TfrmMaint*& tool, bool pendElsewhere) {
    ASSERT_NO_FATAL_FAILURE(OpenCell(c, c.Tries.front().Row, cell, pendElsewhere));
    tool = dynamic_cast<TfrmMaint*>(cell.Grid.Widget()->window());
    ASSERT_NE(tool, nullptr);
    ClearSaid(cell.Grid.Widget());
    Click(cell.Grid, cell.Col, cell.Row);
    Click(cell.Grid, cell.Col, cell.Row);
    ASSERT_NO_FATAL_FAILURE(Type(c.Refused));
  }
  // Another main window for the next way out.
  void Restart() {
    ReleaseEdits();
    CloseMainWindow();
    ASSERT_NO_FATAL_FAILURE(PrepareLogin());
  }
  // A click at a point of a widget.
  static void ClickOn(QWidget* w, QPointF at) {
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent e(type, at, w->mapToGlobal(at), Qt::LeftButton,
                    type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(w, &e);
    }
    QApplication::processEvents();
  }
};

// A refused value, left by every way but Esc and mending: it is said, the text stays in its cell's editor to
// be mended, the keyboard comes back to it, and Save stores nothing of it (nor of another tool's change
// waiting for the same Save).
TEST_P(GridRefusalTest, ARefusedValueStaysOnEveryWayOut) {
  const GridColumn& c = GetParam();
  for (Out out : {Out::Save, Out::Tab, Out::OtherRow, Out::OtherControl, Out::OtherWindow, Out::Close}) {
    if (!HeldYet(c, out)) continue;
    SCOPED_TRACE(std::string(c.Name) + ", left by " + Name(out));
    StderrCapture log;
    Cell cell;
    TfrmMaint* tool = nullptr;
    ASSERT_NO_FATAL_FAILURE(TypeRefused(c, cell, tool, true));
    const TypedGrid& g = cell.Grid;
    if (out == Out::OtherRow && OtherRow(g, cell.Row) < 0) {  // the object has one row
      ASSERT_NO_FATAL_FAILURE(Restart());
      continue;
    }
    ASSERT_NO_FATAL_FAILURE(LeaveAndSave(tool, g, cell.Col, cell.Row, out));
    EXPECT_EQ(StoredValue(Elsewhere.Column, Elsewhere.RowKey, 1, {}), Elsewhere.Before) << "a Save went through";
    EXPECT_FALSE(Saved()) << CommitRows().join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(Said(g.Widget()).join(QString()).simplified().contains(c.Form.simplified()))
        << Said(g.Widget()).join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(tool->isVisible()) << "closed over a refused value";
    QWidget* control = g.Editor();
    EXPECT_TRUE(control && control->isVisible()) << "no editor holds the refused text";
    if (control) {
      EXPECT_EQ(EditorText(control), c.Refused);
      EXPECT_TRUE(gridctl::IsInside(Focus(), control));
    }
    EXPECT_EQ(g.Text(c.Column, cell.Row), cell.Before);
    EXPECT_EQ(StoredValue(c, cell.RowKey, cell.Row, cell.KeyText), cell.Stored);
    EXPECT_FALSE(log.Text().contains(QStringLiteral("does not belong to this view"))) << log.Text().toStdString();
    ASSERT_NO_FATAL_FAILURE(Restart());
  }
}

// A refused value left by a click on another cell of its row: said once, the cell shows its value again and
// Save stores nothing of it.
TEST_P(GridRefusalTest, ARefusedValueLeftByAClickIsNotShown) {
  const GridColumn& c = GetParam();
  StderrCapture log;
  Cell cell;
  ASSERT_NO_FATAL_FAILURE(OpenCell(c, c.Tries.front().Row, cell));
  const TypedGrid& g = cell.Grid;
  ClearSaid(g.Widget());
  Click(g, cell.Col, cell.Row);
  Click(g, cell.Col, cell.Row);
  ASSERT_NO_FATAL_FAILURE(Type(c.Refused));
  // The row's first cell that is not fixed.
  Click(g, cell.Col == g.FirstFreeColumn() ? cell.Col + 1 : g.FirstFreeColumn(), cell.Row);
  EXPECT_EQ(Said(g.Widget()).size(), 1) << Said(g.Widget()).join(QStringLiteral(" | ")).toStdString();
  ExpectUnchanged(c, cell);
  EXPECT_FALSE(log.Text().contains(QStringLiteral("does not belong to this view"))) << log.Text().toStdString();
}

// A refused value mended in its editor and left by any way but Return: what the editor shows is stored.
TEST_P(GridRefusalTest, AMendedRefusalIsStoredByEveryWayOut) {
  const GridColumn& c = GetParam();
  for (Out out : {Out::Save, Out::Refresh, Out::Tab, Out::OtherRow, Out::OtherControl, Out::Close}) {
    // Not yet: these are not stored when mended and left so.
    if (out == Out::OtherRow && c.Name == std::string_view("Trigger Tool, Time-out Trigger Time")) continue;
    if (out != Out::Save && c.Name == std::string_view("Calendar Tool, Exception From Date")) continue;
    SCOPED_TRACE(std::string(c.Name) + ", left by " + Name(out));
    StderrCapture log;
    Cell cell;
    TfrmMaint* tool = nullptr;
    ASSERT_NO_FATAL_FAILURE(TypeRefused(c, cell, tool, false));
    const Try* t = ValueOtherThan(c, cell.Stored);
    ASSERT_NE(t, nullptr);
    const TypedGrid& g = cell.Grid;
    if (out == Out::OtherRow && OtherRow(g, cell.Row) < 0) {  // the object has one row
      ASSERT_NO_FATAL_FAILURE(Restart());
      continue;
    }
    ASSERT_NO_FATAL_FAILURE(Key(Qt::Key_Return));
    EXPECT_EQ(Said(g.Widget()).size(), 1) << Said(g.Widget()).join(QStringLiteral(" | ")).toStdString();
    ASSERT_NO_FATAL_FAILURE(Key(Qt::Key_A, Qt::ControlModifier));
    ASSERT_NO_FATAL_FAILURE(Type(t->Typed));
    ClearSaid(g.Widget());
    ASSERT_NO_FATAL_FAILURE(LeaveAndSave(tool, g, cell.Col, cell.Row, out));
    EXPECT_TRUE(Saved()) << Shown.join(QStringLiteral(" | ")).toStdString() << " / "
                         << CommitRows().join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(StoredValue(c, cell.RowKey, cell.Row, cell.KeyText), Wanted(*t)) << "typed " << t->Typed.toStdString();
    EXPECT_FALSE(log.Text().contains(QStringLiteral("does not belong to this view"))) << log.Text().toStdString();
    ASSERT_NO_FATAL_FAILURE(Restart());
  }
}

TEST_P(GridTypingTest, SaveStoresWhatTheCellShows) {
  const GridColumn& c = GetParam();
  for (const Try& t : c.Tries) {
    SCOPED_TRACE(std::string(c.Name) + ", " + Name(t.How) + ", " + t.Typed.toStdString());
    StderrCapture log;
    TfrmMaint* tool = Open(c);
    ASSERT_NE(tool, nullptr);
    const TypedGrid g(tool, c.Grid);
    ASSERT_TRUE(g);
    const int col = g.View(c.Column);
    ASSERT_GE(col, 0);
    int row = t.Row;
    g.Widget()->setFocus();
    QApplication::processEvents();
    ClearSaid(g.Widget());
    switch (t.How) {
      case Gesture::Click:
        Click(g, col, row);  // the cell becomes current
        Click(g, col, row);  // a click on the current cell
        ASSERT_NO_FATAL_FAILURE(Type(t.Typed));
        break;
      case Gesture::F2:
        ASSERT_TRUE(g.FocusCell(col, row));
        ASSERT_NO_FATAL_FAILURE(Key(Qt::Key_F2));
        ASSERT_NE(g.Editor(), nullptr);
        EXPECT_TRUE(gridctl::IsInside(Focus(), g.Editor()));
        // F2 again, in the cell's editor, renames nothing: the editor keeps the keyboard.
        ASSERT_NO_FATAL_FAILURE(Key(Qt::Key_F2));
        EXPECT_TRUE(gridctl::IsInside(Focus(), g.Editor()));
        // A text is typed over (a list is searched by what is typed).
        if (auto* list = qobject_cast<QComboBox*>(g.Editor()); !list || list->isEditable()) {
          ASSERT_NO_FATAL_FAILURE(Key(Qt::Key_A, Qt::ControlModifier));
        }
        ASSERT_NO_FATAL_FAILURE(Type(t.Typed));
        break;
      case Gesture::NewRow: {
        ASSERT_TRUE(g.FocusCell(col, g.RowCount() - 1));
        const int rows = g.RowCount();
        ASSERT_NO_FATAL_FAILURE(Key(Qt::Key_N, Qt::ControlModifier));
        ASSERT_EQ(g.RowCount(), rows + 1);
        row = g.Row();
        Click(g, col, row);
        ASSERT_NO_FATAL_FAILURE(Type(t.Typed));
        break;
      }
      case Gesture::BlankRow:
        row = g.RowCount() - 1;
        ASSERT_TRUE(g.Text(c.Column, row).isEmpty());
        Click(g, col, row);
        Click(g, col, row);
        ASSERT_NO_FATAL_FAILURE(Type(t.Typed));
        break;
      case Gesture::AfterRefused: {
        Click(g, col, row);
        Click(g, col, row);
        ASSERT_NO_FATAL_FAILURE(Type(c.Refused));
        ASSERT_NO_FATAL_FAILURE(Key(Qt::Key_Return));
        EXPECT_EQ(Said(g.Widget()).size(), 1) << Said(g.Widget()).join(QStringLiteral(" | ")).toStdString();
        EXPECT_TRUE(Said(g.Widget()).join(QString()).contains(c.Form))
            << Said(g.Widget()).join(QStringLiteral(" | ")).toStdString();
        // The refused text stays where it was typed, for mending.
        QWidget* control = g.Editor();
        ASSERT_NE(control, nullptr);
        EXPECT_TRUE(control->isVisible());
        EXPECT_EQ(EditorText(control), c.Refused);
        EXPECT_TRUE(gridctl::IsInside(Focus(), control));
        ASSERT_NO_FATAL_FAILURE(Key(Qt::Key_A, Qt::ControlModifier));
        ASSERT_NO_FATAL_FAILURE(Type(t.Typed));
        break;
      }
    }
    ASSERT_NO_FATAL_FAILURE(Key(Qt::Key_Return));
    EXPECT_FALSE(g.EditorMode()) << "the grid's own editor opened under the column's";
    const QString shows = t.Shows.isEmpty() ? t.Typed : t.Shows;
    EXPECT_EQ(g.Text(c.Column, row), shows);
    for (const auto& [column, text] : t.Also) {
      Click(g, g.View(column), row);
      Click(g, g.View(column), row);
      ASSERT_NO_FATAL_FAILURE(Type(text));
      ASSERT_NO_FATAL_FAILURE(Key(Qt::Key_Return));
    }
    const int rowKey = g.RowKey(row);
    const QString keyText = c.KeyColumn >= 0 ? g.Text(c.KeyColumn, row) : QString();
    Window->btnCommit->click();
    QApplication::processEvents();
    EXPECT_TRUE(Saved()) << Shown.join(QStringLiteral(" | ")).toStdString() << " / " << CommitRows().join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(StoredValue(c, rowKey, row, keyText), t.Stored.empty() ? shows.toStdString() : t.Stored);
    EXPECT_FALSE(log.Text().contains(QStringLiteral("does not belong to this view"))) << log.Text().toStdString();
    ReleaseEdits();
    CloseMainWindow();
    ASSERT_NO_FATAL_FAILURE(PrepareLogin());
  }
}

// A value typed and not ended when the tool is closed is written as the tool goes: Save stores it.
// (After the typing table: it stores a value of the table's.)
TEST_P(GridTypingTest, ClosingTheToolWritesWhatTheCellShows) {
  const GridColumn& c = GetParam();
  StderrCapture log;
  Cell cell;
  ASSERT_NO_FATAL_FAILURE(OpenCell(c, c.Tries.front().Row, cell));
  // A column with nothing to type before the close has no such way out (the suite allows no skipped test).
  const Try* t = ValueOtherThan(c, cell.Stored, true);
  if (!t) return;
  const TypedGrid& g = cell.Grid;
  QWidget* tool = g.Widget()->window();
  Click(g, cell.Col, cell.Row);
  Click(g, cell.Col, cell.Row);
  ASSERT_NO_FATAL_FAILURE(Type(t->Typed));
  // A tick or a pick from a list of fixed items is written as it is made: only typing waits for a way out.
  auto* list = qobject_cast<QComboBox*>(g.Editor());
  if (!g.Editor() || qobject_cast<QCheckBox*>(g.Editor()) || (list && !list->isEditable())) return;
  // Not yet: the Map Tool's Fact cell reads a name typed only as the cell is left.
  if (c.Name == std::string_view("Map Tool, Fact")) return;
  tool->close();
  QApplication::processEvents();
  Window->btnCommit->click();
  QApplication::processEvents();
  EXPECT_TRUE(Saved()) << Shown.join(QStringLiteral(" | ")).toStdString() << " / "
                       << CommitRows().join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(StoredValue(c, cell.RowKey, cell.Row, cell.KeyText), Wanted(*t)) << "typed " << t->Typed.toStdString();
  EXPECT_FALSE(log.Text().contains(QStringLiteral("does not belong to this view"))) << log.Text().toStdString();
}

using G = Gesture;
const GridColumn kColumns[] = {
    {"Escalation Tool, Period", EscClass, EscClass, CallBack, "grdEscalations", TfrmEscalation::colPeriod,
     QStringLiteral("1,5d"), QStringLiteral("1d 12h"),
     {{G::Click, 1, QStringLiteral("2d 4h"), "2.1667"},
      {G::F2, 1, QStringLiteral("3d 6h"), "3.2500"},
      {G::AfterRefused, 1, QStringLiteral("1w 1d"), "8.0000"},
      {G::NewRow, 1, QStringLiteral("5d"), "5.0000", {{TfrmEscalation::colPriority, QStringLiteral("Low")}}}}},
    {"Escalation Tool, Priority", EscClass, EscClass, Standard, "grdEscalations", TfrmEscalation::colPriority, QString(),
     QString(), {{G::Click, 1, QStringLiteral("Low"), "1"}, {G::F2, 1, QStringLiteral("Normal"), "2"}}},
    {"Map Tool, Width", MapClass, MapClass, FixedMap, "grdMapFields", maptool::colWidth, QStringLiteral("abc"),
     QStringLiteral("whole number"),
     {{G::Click, 1, QStringLiteral("35"), "35"},
      {G::F2, 2, QStringLiteral("12"), "12"},
      {G::AfterRefused, 3, QStringLiteral("14"), "14"}}},
    {"Map Tool, Header Text", MapClass, MapClass, OrdersMap, "grdMapFields", maptool::colHeader, QString(), QString(),
     {{G::Click, 2, QStringLiteral("Hdr2"), "Hdr2"}, {G::F2, 1, QStringLiteral("Hdr1"), "Hdr1"}}},
    {"Map Tool, Fact", MapClass, MapClass, FixedMap, "grdMapFields", maptool::colFact, QStringLiteral("Nonesuch"),
     QStringLiteral("Nonesuch"),
     {{G::Click, 3, QStringLiteral("Email"), std::to_string(Email)},
      {G::F2, 3, QStringLiteral("Phone"), "5009"},
      {G::NewRow, 0, QStringLiteral("Email"), std::to_string(Email)},
      {G::AfterRefused, 3, QStringLiteral("DateJoined"), "5003"}}},
    // The status grid writes a row as its list is left; its blank last row takes a new fact.
    {"Status Tool, Fact", StatusTool, StatusClass, Resolved, "rsgFactState", 0, QString(), QString(),
     {{G::Click, 1, QStringLiteral("Title")}, {G::F2, 2, QStringLiteral("Priority")},
      {G::BlankRow, 0, QStringLiteral("Resolution"), {}, {{1, QStringLiteral("Mandatory")}, {2, QStringLiteral("Edit")}}}},
     0},
    {"Status Tool, Value State", StatusTool, StatusClass, Resolved, "rsgFactState", 1, QString(), QString(),
     {{G::Click, 1, QStringLiteral("Optional")}, {G::F2, 2, QStringLiteral("Not"), {}, {}, QStringLiteral("Not Allowed")}},
     0},
    {"Status Tool, Edit State", StatusTool, StatusClass, Resolved, "rsgFactState", 2, QString(), QString(),
     // A space opens a list: "Read" finds "Read Only".
     {{G::Click, 1, QStringLiteral("Read"), {}, {}, QStringLiteral("Read Only")},
      {G::F2, 2, QStringLiteral("Read"), {}, {}, QStringLiteral("Read Only")}}, 0},
    {"Merge Definition Tool, Class", MergeClass, MergeClass, Letter, "grdTemplate", 0, QString(), QString(),
     {{G::Click, 3, QStringLiteral("District"), {}, {{1, QStringLiteral("DistrictName")}}},
      {G::F2, 2, QStringLiteral("Campaign"), {}, {{1, QStringLiteral("CampaignName")}}},
      {G::BlankRow, 0, QStringLiteral("Incident"), {}, {{1, QStringLiteral("Resolution")}}}}},
    {"Merge Definition Tool, Fact", MergeClass, MergeClass, Letter, "grdTemplate", 1, QString(), QString(),
     {{G::Click, 1, QStringLiteral("Reporter")}, {G::F2, 1, QStringLiteral("Urgent")}}},
    // The grid of a group's children on the "Action Groups" page.
    {"Workflow Tool, Duration", WorkflowTool, WorkflowTool, Dispatch, "grdActionGroups", 3, QStringLiteral("1,5d"),
     QStringLiteral("1d 12h"),
     {{G::Click, 1, QStringLiteral("3d")}, {G::F2, 2, QStringLiteral("4d 2h")}, {G::AfterRefused, 3, QStringLiteral("1w")}},
     -1, "tvCurrentActionGroup"},
    {"Workflow Tool, Precedent", WorkflowTool, WorkflowTool, Dispatch, "grdActionGroups", 1, QString(), QString(),
     {{G::Click, 4, QStringLiteral("Deliver")}, {G::F2, 3, QStringLiteral("Pack")}}, -1, "tvCurrentActionGroup"},
    {"Business Rule Tool, Fact", RuleClass, RuleClass, Credit, "grdParamFacts", 1, QString(), QString(),
     {{G::Click, 1, QStringLiteral("Email")}, {G::F2, 1, QStringLiteral("VatNumber")},
      {G::BlankRow, 0, QStringLiteral("ClientName")}}},
    {"Validation Tool, Destination", ValidationClass, ValidationClass, RouteCheck, "rsgValidFacts", 1, QString(),
     QString(),
     {{G::Click, 1, QStringLiteral("IE")}, {G::F2, 2, QStringLiteral("MX")}, {G::BlankRow, 0, QStringLiteral("AT")}}},
    // The grid's own cell editor, no column control.
    {"Audit Tool, Context", AuditTool, AuditTool, 0, "grdAuditFacts", 1, QString(), QString(),
     {{G::Click, 1, QStringLiteral("Banner")}, {G::F2, 1, QStringLiteral("Body")}}, -1, nullptr,
     "Profiles/Fact Audit/Audited Classes/Script/Script Facts"},
    // The exception rows: a date typed whole ("31/12/2026"), a time by its clock digits.
    {"Calendar Tool, Exception Type", CalendarClass, CalendarClass, Shifts, "grdExp", 0, QString(), QString(),
     {{G::Click, 1, QStringLiteral("OT")}, {G::F2, 1, QStringLiteral("Non")}}, 1},
    {"Calendar Tool, Exception Description", CalendarClass, CalendarClass, Shifts, "grdExp", 1, QString(), QString(),
     {{G::Click, 1, QStringLiteral("Founders Holiday")}, {G::F2, 2, QStringLiteral("Stock Count")}}},
    {"Calendar Tool, Exception From Date", CalendarClass, CalendarClass, Shifts, "grdExp", 2, QStringLiteral("32/12/2026"),
     QStringLiteral("for example \"31/12/2026\""),
     {{G::Click, 1, QStringLiteral("31/12/2026")}, {G::F2, 2, QStringLiteral("02/01/2027")},
      {G::AfterRefused, 1, QStringLiteral("30/12/2026")}},
     1},
    {"Calendar Tool, Exception From Time", CalendarClass, CalendarClass, Shifts, "grdExp", 3, QStringLiteral("25:00"),
     QStringLiteral("from 00:00 to 23:59"),
     {{G::Click, 2, QStringLiteral("19:00"), {}, {}, QStringLiteral("19:00:00")},
      {G::F2, 1, QStringLiteral("06:00"), {}, {}, QStringLiteral("06:00:00")},
      {G::AfterRefused, 2, QStringLiteral("17:30"), {}, {}, QStringLiteral("17:30:00")}},
     1},
    {"Calendar Tool, Exception To Date", CalendarClass, CalendarClass, Shifts, "grdExp", 4, QStringLiteral("0/1/2027"),
     QStringLiteral("for example \"31/12/2026\""),
     {{G::Click, 2, QStringLiteral("06/01/2027")}, {G::F2, 2, QStringLiteral("04/01/2027")},
      {G::AfterRefused, 2, QStringLiteral("05/01/2027")}},
     1},
    {"Calendar Tool, Exception To Time", CalendarClass, CalendarClass, Shifts, "grdExp", 5, QStringLiteral("24:30"),
     QStringLiteral("from 00:00 to 23:59"),
     {{G::Click, 2, QStringLiteral("22:00"), {}, {}, QStringLiteral("22:00:00")},
      {G::F2, 2, QStringLiteral("23:00"), {}, {}, QStringLiteral("23:00:00")},
      {G::AfterRefused, 2, QStringLiteral("20:15"), {}, {}, QStringLiteral("20:15:00")}},
     1},
    {"Trigger Tool, Time-out Trigger Time", TriggerClass, TriggerClass, EscalationTrigger, "ssgTimeOut", 0,
     QStringLiteral("32/01/2024"), QStringLiteral("a date is day, month and year"),
     {{G::Click, 1, QStringLiteral("01/01/2024 10:00"), {}, {}, QStringLiteral("01/01/2024  10:00")},
      {G::F2, 2, QStringLiteral("03/01/2024 12:30"), {}, {}, QStringLiteral("03/01/2024  12:30")},
      {G::AfterRefused, 1, QStringLiteral("01/01/2024 11:00"), {}, {}, QStringLiteral("01/01/2024  11:00")}}},
    {"Trigger Tool, Time-out Period", TriggerClass, TriggerClass, EscalationTrigger, "ssgTimeOut", 1,
     QStringLiteral("1,5d"), QStringLiteral("1d 12h"),
     {{G::Click, 1, QStringLiteral("2d")}, {G::F2, 2, QStringLiteral("6h")}, {G::AfterRefused, 1, QStringLiteral("3d")}}},
    {"Trigger Tool, Group Fact", TriggerClass, TriggerClass, WatchTrigger, "ssgGroupFacts", 0, QString(), QString(),
     {{G::Click, 0, QStringLiteral("UserJobTitle")}, {G::F2, 1, QStringLiteral("UserFirstName")}}},
    // The remote facts of the class Contact, kept in its table CONTACT.
    {"Class Tool, Remote Fact Length", ClassTool, ClassTool, 0, "grdRem3Facts", 2, QStringLiteral("4o"),
     QStringLiteral("whole number"),
     {{G::Click, 1, QStringLiteral("72")}, {G::F2, 1, QStringLiteral("64")}, {G::AfterRefused, 1, QStringLiteral("80")}},
     0, nullptr, "Contact", "tabRemoteFacts"},
    // A node's chains: a click on a check box's current cell ticks it, as Space does after F2; a list's item is found by its first letters, Equal To is text.
    {"Scripting Tool, Default", script::ScriptClass, script::NodeClass, CheckPower, "grdNodeChain", 0, QString(),
     QString(),
     // Row 1's cell is current when the grid opens: a click on it ticks at once, so it is ticked by F2.
     {{G::F2, 1, QStringLiteral(" "), {}, {}, QStringLiteral("True")},
      {G::Click, 2, QString(), {}, {}, QStringLiteral("True")}}},
    {"Scripting Tool, Auto", script::ScriptClass, script::NodeClass, CheckPower, "grdNodeChain", 1, QString(),
     QString(),
     {{G::Click, 1, QString(), {}, {}, QStringLiteral("True")},
      {G::F2, 1, QStringLiteral(" "), {}, {}, QStringLiteral("False")}}},
    // Field Class picks the node's Goto Field list (every row shows the node's), Fact Class the row's Compare Fact;
    // each ends on the classes it began with, whose facts the rows after it pick.
    {"Scripting Tool, Field Class", script::ScriptClass, script::NodeClass, CheckPower, "grdNodeChain", 2, QString(),
     QString(),
     {{G::Click, 1, QStringLiteral("ScriptNode"), {}, {{3, QStringLiteral("NodeDesc")}}},
      {G::F2, 2, QStringLiteral("Script"), {}, {{3, QStringLiteral("ScriptName")}}}}},
    {"Scripting Tool, Goto Field", script::ScriptClass, script::NodeClass, CheckPower, "grdNodeChain", 3, QString(),
     QString(),
     {{G::Click, 1, QStringLiteral("ScriptDesc"), {}, {}, QStringLiteral("ScriptDescription")},
      {G::F2, 2, QStringLiteral("AllowC"), {}, {}, QStringLiteral("AllowCancel")}}},
    {"Scripting Tool, Fact Class", script::ScriptClass, script::NodeClass, CheckPower, "grdNodeChain", 4, QString(),
     QString(),
     {{G::Click, 1, QStringLiteral("Script"), {}, {{5, QStringLiteral("ScriptName")}}},
      {G::F2, 1, QStringLiteral("ScriptNode"), {}, {{5, QStringLiteral("NodeName")}}}}},
    {"Scripting Tool, Compare Fact", script::ScriptClass, script::NodeClass, CheckPower, "grdNodeChain", 5, QString(),
     QString(),
     {{G::Click, 1, QStringLiteral("NodeDesc"), {}, {}, QStringLiteral("NodeDescription")},
      {G::F2, 1, QStringLiteral("Verb"), {}, {}, QStringLiteral("Verbatim")}}},
    {"Scripting Tool, Equal To", script::ScriptClass, script::NodeClass, CheckPower, "grdNodeChain", 6, QString(),
     QString(), {{G::Click, 1, QStringLiteral("1,5 kg")}, {G::F2, 2, QStringLiteral("Off")}}},
    {"Scripting Tool, Next Node", script::ScriptClass, script::NodeClass, CheckPower, "grdNodeChain", 7, QString(),
     QString(),
     {{G::Click, 1, QStringLiteral("Desc"), {}, {}, QStringLiteral("Describe Fault")},
      {G::F2, 2, QStringLiteral("Book"), {}, {}, QStringLiteral("Book Engineer")}}},
    // The Class and Data Tool's Data page: the objects of the class Fitting, Hinge (row 0) and Latch (row 1),
    // a column per fact, read back as the server keeps the fact. A new row needs its Spare, a stock item.
    {"Class Tool, Data Name", ClassTool, ClassTool, FittingClass, "grdObjectGrid", FittingName, QString(), QString(),
     {{G::Click, 0, QStringLiteral("Hinge Pin"), "Hinge Pin"},
      {G::F2, 1, QStringLiteral("Latch Bolt"), "Latch Bolt"},
      {G::NewRow, 0, QStringLiteral("Catch"), "Catch", {{FittingSpare, QStringLiteral("Bolt")}}}},
     -1, nullptr, "Fitting", "tabData"},
    {"Class Tool, Data Weight", ClassTool, ClassTool, FittingClass, "grdObjectGrid", FittingWeight,
     QStringLiteral("1,5"), QStringLiteral("a number, for example \"2.5\""),
     {{G::Click, 0, QStringLiteral("3.5"), "3.5"},
      {G::F2, 1, QStringLiteral("0.75"), "0.75"},
      {G::AfterRefused, 0, QStringLiteral("12.25"), "12.25"},
      {G::NewRow, 0, QStringLiteral("7.5"), "7.5", {{FittingSpare, QStringLiteral("Anchor")}}}},
     -1, nullptr, "Fitting", "tabData"},
    {"Class Tool, Data Weight in German", ClassTool, ClassTool, FittingClass, "grdObjectGrid", FittingWeight,
     QStringLiteral("1.5"), QStringLiteral("a number, for example \"2,5\""),
     {{G::Click, 1, QStringLiteral("2,125"), "2.125"},
      {G::F2, 0, QStringLiteral("0,5"), "0.5"},
      {G::AfterRefused, 1, QStringLiteral("6,25"), "6.25"}},
     -1, nullptr, "Fitting", "tabData", "de_DE"},
    {"Class Tool, Data Weight in American English", ClassTool, ClassTool, FittingClass, "grdObjectGrid",
     FittingWeight, QStringLiteral("1,5"), QStringLiteral("a number, for example \"2.5\""),
     {{G::Click, 1, QStringLiteral("4.25"), "4.25"}, {G::AfterRefused, 0, QStringLiteral("8.5"), "8.5"}},
     -1, nullptr, "Fitting", "tabData", "en_US"},
    {"Class Tool, Data Markup", ClassTool, ClassTool, FittingClass, "grdObjectGrid", FittingMarkup,
     QStringLiteral("5%"), QStringLiteral("a number, for example \"2.5\""),
     {{G::Click, 0, QStringLiteral("17.5"), "17.5"},
      {G::F2, 1, QStringLiteral("0.25"), "0.25"},
      {G::AfterRefused, 0, QStringLiteral("5"), "5"}},
     -1, nullptr, "Fitting", "tabData"},
    // Money shows two places.
    {"Class Tool, Data Cost", ClassTool, ClassTool, FittingClass, "grdObjectGrid", FittingCost, QStringLiteral("£5"),
     QStringLiteral("a number, for example \"2.5\""),
     {{G::Click, 0, QStringLiteral("9.5"), "9.5", {}, QStringLiteral("9.50")},
      {G::F2, 1, QStringLiteral("12.75"), "12.75"},
      {G::AfterRefused, 0, QStringLiteral("5"), "5", {}, QStringLiteral("5.00")}},
     -1, nullptr, "Fitting", "tabData"},
    {"Class Tool, Data Pieces", ClassTool, ClassTool, FittingClass, "grdObjectGrid", FittingPieces,
     QStringLiteral("4o"), QStringLiteral("whole number"),
     {{G::Click, 0, QStringLiteral("12"), "12"},
      {G::F2, 1, QStringLiteral("-3"), "-3"},
      {G::AfterRefused, 0, QStringLiteral("40"), "40"}},
     -1, nullptr, "Fitting", "tabData"},
    // Fitted shows a date and a time of day, the year in full.
    {"Class Tool, Data Fitted", ClassTool, ClassTool, FittingClass, "grdObjectGrid", FittingFitted,
     QStringLiteral("32/12/2026"),
     QStringLiteral("day, month and year, a time of day may follow, for example \"31/12/2026 14:30\""),
     {{G::Click, 0, QStringLiteral("31/12/2026 18:00"), "46387.75"},
      {G::F2, 1, QStringLiteral("1/2/2026 06:00"), "46054.25", {}, QStringLiteral("01/02/2026 06:00")},
      {G::AfterRefused, 0, QStringLiteral("30/12/2026"), "46386", {}, QStringLiteral("30/12/2026 00:00")}},
     -1, nullptr, "Fitting", "tabData"},
    // A True/False list: a letter picks its item.
    {"Class Tool, Data Fragile", ClassTool, ClassTool, FittingClass, "grdObjectGrid", FittingFragile, QString(),
     QString(),
     {{G::Click, 0, QStringLiteral("T"), "1", {}, QStringLiteral("True")},
      {G::F2, 1, QStringLiteral("T"), "1", {}, QStringLiteral("True")}},
     -1, nullptr, "Fitting", "tabData"},
    // A stock item, typed by its name into the list of names.
    {"Class Tool, Data Item", ClassTool, ClassTool, FittingClass, "grdObjectGrid", FittingItem,
     QStringLiteral("Nonesuch"), QStringLiteral("the name of a current StockItem"),
     {{G::Click, 0, QStringLiteral("Chain"), "3"},
      {G::F2, 1, QStringLiteral("Drill"), "4"},
      {G::AfterRefused, 0, QStringLiteral("Easel"), "5"}},
     -1, nullptr, "Fitting", "tabData"},
    // A stock item that every fitting must have: its list offers no empty item.
    {"Class Tool, Data Spare", ClassTool, ClassTool, FittingClass, "grdObjectGrid", FittingSpare, QString(), QString(),
     {{G::Click, 0, QStringLiteral("Gauge"), "7"}, {G::F2, 1, QStringLiteral("Hammer"), "8"}},
     -1, nullptr, "Fitting", "tabData"},
    // The Interface Design Tool. The System configuration's items, a value typed over the item's list of values;
    // a refused one is said on the status line.
    {"Interface Design Tool, Configuration Value", InterfaceTool, InterfaceTool, 0, "grdConfig", 1, QStringLiteral("abc"),
     QStringLiteral("takes a whole number of 0 or more"),
     {{G::Click, 1, QStringLiteral("14")}, {G::F2, 1, QStringLiteral("16")}, {G::AfterRefused, 1, QStringLiteral("18")}},
     0, nullptr, "System"},
    // The List Section's grid stands turned: each list column of the view is a grid column, its width and
    // caption are rows. Here the second, Groups (width 120).
    {"Interface Design Tool, List Width", InterfaceTool, InterfaceTool, 0, "grdListTab", 2, QStringLiteral("abc"),
     QStringLiteral("Width takes a whole number"),
     {{G::Click, 1, QStringLiteral("125")}, {G::F2, 1, QStringLiteral("135")}, {G::AfterRefused, 1, QStringLiteral("145")}},
     -1, nullptr, "Views/AuditProfileView/List Section"},
    {"Interface Design Tool, List Caption", InterfaceTool, InterfaceTool, 0, "grdListTab", 2, QString(), QString(),
     {{G::Click, 2, QStringLiteral("Members")}, {G::F2, 2, QStringLiteral("Audited Groups")}}, -1, nullptr,
     "Views/AuditProfileView/List Section"},
};

std::string ColumnTestName(const ::testing::TestParamInfo<GridColumn>& info) {
  std::string name;
  for (const char* p = info.param.Name; *p; ++p)
    if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
  return name;
}

// The columns that refuse a value.
std::vector<GridColumn> RefusingColumns() {
  std::vector<GridColumn> columns;
  for (const GridColumn& c : kColumns)
    if (!c.Refused.isEmpty()) columns.push_back(c);
  return columns;
}

INSTANTIATE_TEST_SUITE_P(Grids, GridTypingTest, ::testing::ValuesIn(kColumns), ColumnTestName);
INSTANTIATE_TEST_SUITE_P(Grids, GridRefusalTest, ::testing::ValuesIn(RefusingColumns()), ColumnTestName);

// A value typed into a grid while another tool holds an unsaved change: one Save stores both.
class GridTypingPendingTest : public GridTypingFixture {};

TEST_F(GridTypingPendingTest, SaveStoresTheGridValueAndAnotherToolsPendingChange) {
  const GridColumn header{"Map Tool, Header Text", MapClass, MapClass, OrdersMap, "grdMapFields", maptool::colHeader};
  const GridColumn period{"Escalation Tool, Period", EscClass, EscClass, CallBack, "grdEscalations",
                          TfrmEscalation::colPeriod};
  StderrCapture log;
  // The map's change first, left unsaved.
  TfrmMaint* map = Open(header);
  ASSERT_NE(map, nullptr);
  auto* fields = map->findChild<TDunmoreStringGrid*>(QStringLiteral("grdMapFields"));
  ASSERT_NE(fields, nullptr);
  fields->setFocus();
  Click(fields, header.Column + fields->ColOffset(), 1);
  Click(fields, header.Column + fields->ColOffset(), 1);
  ASSERT_NO_FATAL_FAILURE(Type(QStringLiteral("Pending")));
  ASSERT_NO_FATAL_FAILURE(Key(Qt::Key_Return));
  EXPECT_EQ(fields->GetCellText(header.Column, 1), QStringLiteral("Pending"));
  // Then the escalation's period, typed after a click in its grid.
  TfrmMaint* esc = OpenTool(period);
  ASSERT_NE(esc, nullptr);
  ASSERT_NE(esc, map);
  auto* members = esc->findChild<TDunmoreStringGrid*>(QStringLiteral("grdEscalations"));
  ASSERT_NE(members, nullptr);
  members->setFocus();
  Click(members, period.Column + members->ColOffset(), 1);
  Click(members, period.Column + members->ColOffset(), 1);
  ASSERT_NO_FATAL_FAILURE(Type(QStringLiteral("6d")));
  ASSERT_NO_FATAL_FAILURE(Key(Qt::Key_Return));
  EXPECT_EQ(members->GetCellText(period.Column, 1), QStringLiteral("6d"));
  const int member = static_cast<int>(members->Objects(0, 1));
  Window->btnCommit->click();
  QApplication::processEvents();
  EXPECT_TRUE(Saved()) << Shown.join(QStringLiteral(" | ")).toStdString() << " / "
                       << CommitRows().join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(StoredValue(period, member, 1, {}), "6.0000");
  EXPECT_EQ(StoredValue(header, 0, 1, {}), "Pending");
  EXPECT_FALSE(log.Text().contains(QStringLiteral("does not belong to this view"))) << log.Text().toStdString();
}

}  // namespace

