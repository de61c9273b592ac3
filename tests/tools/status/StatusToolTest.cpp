// The Status Tool through the real main window against the server: the
// class and status trees, the fact-state grid edited through its editors
// with the row checks, New, Copy with rows, the obsolete switch with rows,
// Undo, a full lock-edit-save cycle read back by another session, a refused
// row found again, the grid keys, and a screenshot.
#include <QApplication>
#include <algorithm>
#include <array>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

#include "src/app/ConfigError.h"
#include "src/app/ConfigLoomstead.h"
#include "src/data/RDataMan.h"
#include "src/stubs/DiagnosticStubs.h"
#include "src/toolkit/QvaCategories.h"
#include "src/toolkit/TreeMarks.h"
#include "src/tools/status/StatusTool.h"
#include "stubs/StubTestSupport.h"
#include "support/MainWindowEnvironment.h"
#include "support/Screenshots.h"
#include "support/ServerFixture.h"
#include "support/WireSession.h"

namespace {

// The main-window environment is registered once for the binary, by StatusServerTest.cpp.

using W = WireSession;
using namespace status;

// Starter data: class Incident (100) with Logged (101: Title, Priority,
// Reporter), Investigating (102: Title, Resolution; Priority removed),
// Resolved (103: Resolution; Reporter with value state 7) and Withdrawn
// (104, obsolete); ChangeRequest (103) with Draft and Approved; Asset (104)
// without statuses; Setting (105, admin-static) with Configured.
constexpr int Incident = 100, ChangeRequest = 103, Asset = 104, Setting = 105;
constexpr int Logged = 101, Investigating = 102, Resolved = 103, Withdrawn = 104, Configured = 107;
constexpr int Title = 17100, Priority = 17102, Reporter = 17103, Resolution = 17108;

class StatusToolTest : public MainWindowServerTest {
 protected:
  static void SetUpTestSuite() {
    StartServer({QStringLiteral("--test-hooks")});
    if (HasFatalFailure()) return;
    AddUser(FServer->DbFile(), "reader", 1);
  }
  void SetUp() override {
    RegisterStatusTool();
    ASSERT_NO_FATAL_FAILURE(PrepareLogin());
  }
  void TearDown() override {
    ReleaseEdits();
    CloseMainWindow();
    RegisterToolWindow(FactStateClass, {});
  }
  // The categories dialog: ChooseCategories changes the assigned list, the dialog answers CategoriesAnswer.
  int Answer(const DialogRequest& r) override {
    if (auto* form = dynamic_cast<TQvafrmCategories*>(r.Dialog)) {
      if (ChooseCategories) ChooseCategories(form);
      return CategoriesAnswer;
    }
    return MainWindowServerTest::Answer(r);
  }
  std::function<void(TQvafrmCategories*)> ChooseCategories;
  int CategoriesAnswer = mrOk;

  TfrmFactState* Open(const QString& user = QStringLiteral("admin")) {
    LogIn({QStringLiteral("-nss")}, user);
    if (HasFatalFailure()) return nullptr;
    Window->show();
    DM = GetDataMan();
    // Opened by its button on the tools' tool bar, as the user does.
    for (TSpeedButton* b : Window->pnlToolsToolBar->Buttons())
      if (b->Tag() == FactStateClass) b->click();
    QApplication::processEvents();
    auto* tool = dynamic_cast<TfrmFactState*>(Window->ActiveConfigTool());
    if (tool) Activate(tool);
    return tool;
  }
  static void Activate(QWidget* w) {
    w->show();
    QApplication::setActiveWindow(w);
    QApplication::processEvents();
  }
  void Lock(TfrmFactState* tool) {
    Window->btnLock->click();
    Activate(tool);
  }
  static void Select(TfrmFactState* tool, int key) {
    TTreeNode* node = tool->FindNode(StatusClass, key);
    ASSERT_NE(node, nullptr) << key;
    tool->pgcListView->SetActivePage(node->TreeView() == tool->tvObsolete ? tool->tsObsolete : tool->tsCurrent);
    node->TreeView()->SetSelected(node);
    QApplication::processEvents();
  }
  static QStringList Texts(TTreeNode* first) {
    QStringList texts;
    for (TTreeNode* n = first; n; n = n->GetNextSibling()) texts << n->Text();
    return texts;
  }
  static TTreeNode* ClassNode(TTreeView* tree, const QString& text) {
    for (TTreeNode* n = tree->Items().GetFirstNode(); n; n = n->GetNextSibling())
      if (n->Text() == text) return n;
    return nullptr;
  }
  // A grid cell chosen through its editor (by the item's text) and left, as the user does.
  static void Choose(TfrmFactState* tool, int column, int row, const QString& text) {
    const int off = tool->rsgFactState->ColOffset();
    tool->rsgFactState->setFocus();
    tool->rsgFactState->FocusCell(column + off, row);
    TQvComboBox* combo = column == 0 ? tool->cbClassFact : column == 1 ? tool->cbNulls : tool->cbReadOnly;
    if (column == 0) tool->cbClassFactDropDown();
    combo->SetItemIndex(combo->Items().IndexOf(text));
    tool->ControlOnChange(combo);
    tool->ControlOnExit(combo);
  }
  static QStringList Row(TfrmFactState* tool, int r) {
    QStringList texts;
    for (int c = 0; c < 3; ++c) texts << tool->rsgFactState->GetCellText(c, r);
    return texts;
  }
  int Owner(int row) const { return DM->GetObjRefKey(FactStateClass, row, fsOwner); }
  int Fact(int row) const { return DM->GetObjRefKey(FactStateClass, row, fsFact); }
  // The live rows of a status, as (fact, value state, edit state); null states as -1.
  std::vector<std::array<int, 3>> Rows(int status) const {
    std::vector<std::array<int, 3>> rows;
    int row = 0;
    DM->ObjIterInit(FactStateClass, row);
    while (DM->ObjIterNext(FactStateClass, row)) {
      if (Owner(row) != status || DM->IsObsolete(FactStateClass, row)) continue;
      auto state = [&](int f) { return DM->IsNull(FactStateClass, row, f) ? -1 : DM->GetObjIntVal(FactStateClass, row, f); };
      rows.push_back({Fact(row), state(fsValueState), state(fsEditState)});
    }
    std::sort(rows.begin(), rows.end());
    return rows;
  }
  bool Saved() const {
    if (TfrmConfigError* form = Window->ErrorForm())
      for (int i = 0; i < form->RowCount(); ++i)
        if (form->RowText(i, 3) == QStringLiteral("The commit process was successful")) return true;
    return false;
  }
  QStringList Calls(qsizetype mark) const {
    QStringList calls;
    const QRegularExpression lock(QStringLiteral("^KVO_LockObject .* 2=(64|29) 3=(-?\\d+)"));
    const QRegularExpression define(QStringLiteral("^(KVO_Define\\w*) "));
    const QRegularExpression stamp(QStringLiteral("^KVO_GetLastUpdate .* 2=(64|29)\\b"));
    for (const QString& line : FServer->CallLog().mid(mark)) {
      if (auto m = lock.match(line); m.hasMatch()) calls << "KVO_LockObject " + m.captured(1) + " " + m.captured(2);
      if (auto m = stamp.match(line); m.hasMatch()) calls << "KVO_GetLastUpdate " + m.captured(1);
      if (auto m = define.match(line); m.hasMatch()) calls << m.captured(1);
    }
    return calls;
  }
  // The live rows of a status as another session reads them: (fact, value state, edit state).
  std::vector<std::array<int, 3>> OtherReadsRows(int status) {
    WireSession other;
    std::string error;
    std::vector<nqw::wire::Value> out;
    EXPECT_TRUE(other.Login(*FServer, "reader", error)) << error;
    EXPECT_EQ(other.Call("KVO_GetFactStateNames", {W::Int(other.SessionId)}, &out, &error), 0) << error;
    other.Logout();
    std::vector<std::array<int, 3>> rows;
    if (out.size() < 5) return rows;
    for (size_t i = 0; i < size_t(out.at(0).Int); ++i)
      if (out.at(1).At(i).Int() == status)
        rows.push_back({out.at(2).At(i).Int(), out.at(3).At(i).Int(), out.at(4).At(i).Int()});
    std::sort(rows.begin(), rows.end());
    return rows;
  }

  TRDataMan* DM = nullptr;
};

using Rows3 = std::vector<std::array<int, 3>>;

TEST_F(StatusToolTest, OpensFromTheToolBarWithTheStatusClassesAndTheirStatuses) {
  TfrmFactState* tool = Open();
  ASSERT_NE(tool, nullptr);
  EXPECT_EQ(tool->Caption(), QStringLiteral("Status Tool"));
  EXPECT_EQ(tool->HelpContext, 10012);
  EXPECT_FALSE(tool->IsPlaceholder());
  // Classes: with statuses, without, admin-static shown; static, obsolete and
  // those without a status fact not.
  const struct {
    const char* Class;
    bool Current;
    QStringList Statuses;
  } cases[] = {
      {"Incident", true, {"Investigating", "Logged", "Resolved"}},
      {"Asset", true, {}},
      {"Setting", true, {"Configured"}},
      {"Province", false, {}},
      {"LegacyOrder", false, {}},
      {"Vendor", false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Class);
    TTreeNode* node = ClassNode(tool->tvCurrent, QString::fromLatin1(c.Class));
    ASSERT_EQ(node != nullptr, c.Current);
    if (node) {
      EXPECT_EQ(Texts(node->GetFirstChild()), c.Statuses);
    }
  }
  TTreeNode* obsolete = ClassNode(tool->tvObsolete, QStringLiteral("Incident"));
  ASSERT_NE(obsolete, nullptr);
  EXPECT_EQ(Texts(obsolete->GetFirstChild()), QStringList{QStringLiteral("Withdrawn")});
  EXPECT_EQ(tool->OpButtons(), 776);

  // A status's rows; a value state the lists do not know shows empty.
  ASSERT_NO_FATAL_FAILURE(Select(tool, Resolved));
  EXPECT_EQ(tool->edtName->Text(), QStringLiteral("Resolved"));
  EXPECT_EQ(tool->rsgFactState->RowCount(), 4);
  QStringList rows = {Row(tool, 1).join(u'|'), Row(tool, 2).join(u'|')};
  rows.sort();
  EXPECT_EQ(rows, QStringList({"Reporter||No Change", "Resolution|Mandatory|Edit"}));
  EXPECT_EQ(Row(tool, 3), QStringList(3, QString()));
  // The removed row of Investigating is not shown among its current ones.
  ASSERT_NO_FATAL_FAILURE(Select(tool, Investigating));
  EXPECT_EQ(tool->rsgFactState->RowCount(), 4);
  // Not locked: read-only.
  EXPECT_TRUE(tool->edtName->ReadOnly());
  EXPECT_TRUE(tool->cbNulls->ReadOnly());
}

// Slip: a read per fact of the rows to learn its class (the tool opened
// slowly with many rows), or a row left without its fact's class.
TEST_F(StatusToolTest, OpeningReadsTheClassesOfTheRowsFactsInOneRequest) {
  const qsizetype mark = FServer->CallLog().size();
  TfrmFactState* tool = Open();
  ASSERT_NE(tool, nullptr);
  // Facts are read by class ("2=0"), the rows' facts together in one batch.
  static const QRegularExpression oneFact(QStringLiteral("^KVO_GetFullF\\w* .* 2=[1-9]"));
  const QStringList calls = FServer->CallLog().mid(mark);
  EXPECT_TRUE(calls.filter(oneFact).isEmpty()) << calls.filter(oneFact).join(u'\n').toStdString();
  EXPECT_EQ(calls.filter(QRegularExpression(QStringLiteral("^KJB_GetPtFact2 "))).size(), 1);
  // Each row holds the class of its fact, as the fact's own read gives it.
  int row = 0, rows = 0;
  DM->ObjIterInit(FactStateClass, row);
  while (DM->ObjIterNext(FactStateClass, row)) {
    ++rows;
    ASSERT_TRUE(DM->GetFullObject(2, Fact(row), false, false)) << Fact(row);
    EXPECT_EQ(DM->GetObjRefKey(FactStateClass, row, fsFactClass), DM->GetObjRefKey(2, Fact(row), 20014)) << Fact(row);
    EXPECT_GT(DM->GetObjRefKey(FactStateClass, row, fsFactClass), 0) << Fact(row);
  }
  EXPECT_GT(rows, 5);
}

TEST_F(StatusToolTest, AReadOnlyUserGetsTheBrowseMask) {
  TfrmFactState* tool = Open(QStringLiteral("reader"));
  ASSERT_NE(tool, nullptr);
  ASSERT_NO_FATAL_FAILURE(Select(tool, Logged));
  EXPECT_EQ(tool->OpButtons(), 776);
  for (TQvEdit* e : {tool->edtName, tool->edtDisplayName, tool->edtDescription}) EXPECT_TRUE(e->ReadOnly());
  EXPECT_FALSE(tool->btnEditCateg->isEnabled());
}

// A new status's grid filled row by row; each step names the slip it guards against.
TEST_F(StatusToolTest, TheGridTakesFactsAndStatesWithTheRowChecks) {
  TfrmFactState* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, Logged));
  tool->New();
  const int key = tool->GetObjectKey();
  ASSERT_GT(key, 0);
  EXPECT_EQ(tool->edtName->Text(), QStringLiteral("New Status"));
  EXPECT_EQ(DM->GetObjRefKey(StatusClass, key, fkClass), Incident);
  EXPECT_EQ(DM->GetObjIntVal(StatusClass, key, fkType), 2);
  tool->edtVersion->setFocus();  // ends the label editing
  QApplication::processEvents();
  EXPECT_EQ(tool->rsgFactState->RowCount(), 2);

  // Offered: every eligible fact of the class; never lookup, indicator,
  // reference subset or obsolete ones, nor the status fact's own class facts elsewhere.
  tool->rsgFactState->FocusCell(tool->rsgFactState->ColOffset(), 1);
  tool->cbClassFactDropDown();
  QStringList offered;
  for (int i = 0; i < tool->cbClassFact->Items().Count(); ++i) offered << tool->cbClassFact->Items().Strings(i);
  EXPECT_EQ(offered, QStringList({"IncidentStatus", "Priority", "Reporter", "Resolution", "Title"}));

  // A chosen fact: a stateless row and a new blank row.
  Choose(tool, 0, 1, QStringLiteral("Title"));
  EXPECT_TRUE(Shown.isEmpty()) << Shown.join(u'|').toStdString();
  EXPECT_EQ(tool->rsgFactState->RowCount(), 3);
  EXPECT_EQ(Rows(key), (Rows3{{Title, -1, -1}}));
  EXPECT_TRUE(DM->IsModified(StatusClass, key));
  // The next row's drop-down leaves out the fact the first row holds.
  tool->rsgFactState->FocusCell(tool->rsgFactState->ColOffset(), 2);
  tool->cbClassFactDropDown();
  EXPECT_EQ(tool->cbClassFact->Items().IndexOf(QStringLiteral("Title")), -1);

  // Leaving: the value state first, then the edit state; slip, one check for both.
  EXPECT_FALSE(tool->ValidateChanges());
  EXPECT_EQ(Shown, QStringList{QStringLiteral("Error: You must enter a Value State value for the fact state.")});
  EXPECT_EQ(tool->rsgFactState->Row(), 1);
  Shown.clear();
  Choose(tool, 1, 1, QStringLiteral("Mandatory"));
  EXPECT_FALSE(tool->ValidateChanges());
  EXPECT_EQ(Shown, QStringList{QStringLiteral("Error: You must enter an Edit State value for the fact state.")});
  Shown.clear();
  Choose(tool, 2, 1, QStringLiteral("Read Only"));
  EXPECT_TRUE(tool->ValidateChanges()) << Shown.join(u'|').toStdString();
  EXPECT_EQ(Row(tool, 1), QStringList({"Title", "Mandatory", "Read Only"}));
  const int titleRow = tool->GridRowFactState(1);

  // Another fact in the row: the old row goes, the new one keeps the states.
  Choose(tool, 0, 1, QStringLiteral("Priority"));
  EXPECT_EQ(Rows(key), (Rows3{{Priority, 3, 1}}));
  EXPECT_TRUE(DM->IsObsolete(FactStateClass, titleRow));
  EXPECT_EQ(tool->rsgFactState->RowCount(), 3);

  // Removed with Delete, then chosen again: its old row back, states null.
  const int priorityRow = tool->GridRowFactState(1);
  tool->rsgFactState->setFocus();
  tool->rsgFactState->FocusCell(tool->rsgFactState->ColOffset(), 1);
  QTest::keyClick(tool->rsgFactState, Qt::Key_Delete);
  EXPECT_TRUE(DM->IsObsolete(FactStateClass, priorityRow));
  EXPECT_EQ(tool->rsgFactState->RowCount(), 2);
  Choose(tool, 0, 1, QStringLiteral("Priority"));
  EXPECT_EQ(tool->GridRowFactState(1), priorityRow);
  EXPECT_FALSE(DM->IsObsolete(FactStateClass, priorityRow));
  EXPECT_EQ(Rows(key), (Rows3{{Priority, -1, -1}}));
}

// The keys of the grid at its edges and on its editors loop or crash nowhere.
TEST_F(StatusToolTest, GridKeysAtTheEdgesAreHarmless) {
  TfrmFactState* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, Logged));
  const Rows3 before = Rows(Logged);
  auto* grid = tool->rsgFactState;
  grid->setFocus();
  grid->FocusCell(grid->ColOffset(), 1);
  for (int key : {Qt::Key_Up, Qt::Key_Left, Qt::Key_Return, Qt::Key_Escape, Qt::Key_Backspace, Qt::Key_Down,
                  Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right,
                  Qt::Key_Return, Qt::Key_Escape, Qt::Key_Backspace}) {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : grid;
    QTest::keyClick(target, Qt::Key(key));
    QApplication::processEvents();
  }
  EXPECT_EQ(Rows(Logged), before);
  EXPECT_FALSE(DM->IsModified(StatusClass, Logged));
  EXPECT_TRUE(Shown.isEmpty()) << Shown.join(u'|').toStdString();
}

// Copy without the lock makes nothing and says to lock first (slip: it
// returned without a word, so the button seemed dead).
TEST_F(StatusToolTest, CopyWithoutTheLockSaysToLockFirst) {
  TfrmFactState* tool = Open();
  ASSERT_NE(tool, nullptr);
  ASSERT_NO_FATAL_FAILURE(Select(tool, Logged));
  tool->sbMaintForm->clearMessage();
  tool->CopyObject();
  EXPECT_EQ(tool->GetObjectKey(), Logged);
  EXPECT_EQ(tool->sbMaintForm->currentMessage(), LockToEditText);
  EXPECT_FALSE(DM->IsModified(StatusClass, Logged));
}

TEST_F(StatusToolTest, CopyObsoleteAndUndoCarryTheRows) {
  TfrmFactState* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  // A copy of three rows has three; Investigating's removed row is not copied.
  ASSERT_NO_FATAL_FAILURE(Select(tool, Logged));
  tool->CopyObject();
  const int copy = tool->GetObjectKey();
  ASSERT_NE(copy, Logged);
  EXPECT_EQ(tool->edtName->Text(), QStringLiteral("Copy of Logged"));
  EXPECT_EQ(Rows(copy), Rows(Logged));
  EXPECT_EQ(Rows(copy).size(), 3u);
  EXPECT_EQ(tool->rsgFactState->RowCount(), 5);
  tool->edtVersion->setFocus();
  QApplication::processEvents();
  ASSERT_NO_FATAL_FAILURE(Select(tool, Investigating));
  tool->CopyObject();
  const int copy2 = tool->GetObjectKey();
  EXPECT_EQ(Rows(copy2), (Rows3{{Title, 3, 1}, {Resolution, 2, 2}}));
  // Undo of a copy drops it and its rows.
  tool->edtVersion->setFocus();
  QApplication::processEvents();
  tool->Undo();
  EXPECT_TRUE(DM->ObjNotFound(StatusClass, copy2));
  EXPECT_TRUE(Rows(copy2).empty());

  // Obsolete: the status moves under its class in the Obsolete tree with its
  // rows; restoring the class's last obsolete status removes the class node.
  ASSERT_NO_FATAL_FAILURE(Select(tool, Configured));
  tool->MakeObsolete();
  EXPECT_TRUE(DM->IsObsolete(StatusClass, Configured));
  TTreeNode* settingNode = ClassNode(tool->tvObsolete, QStringLiteral("Setting"));
  ASSERT_NE(settingNode, nullptr);
  EXPECT_EQ(Texts(settingNode->GetFirstChild()), QStringList{QStringLiteral("Configured")});
  EXPECT_TRUE(Rows(Configured).empty());
  ASSERT_NO_FATAL_FAILURE(Select(tool, Configured));
  EXPECT_EQ(tool->rsgFactState->GetCellText(0, 1), QStringLiteral("SettingName"));
  tool->Restore();
  EXPECT_FALSE(DM->IsObsolete(StatusClass, Configured));
  EXPECT_EQ(ClassNode(tool->tvObsolete, QStringLiteral("Setting")), nullptr);
  EXPECT_EQ(Rows(Configured).size(), 1u);
  // Undo puts an existing status's rows back as loaded.
  ASSERT_NO_FATAL_FAILURE(Select(tool, Resolved));
  tool->rsgFactState->setFocus();
  tool->rsgFactState->FocusCell(tool->rsgFactState->ColOffset(), 1);
  tool->MakeObsolete();  // with the grid focused: the row, not the status
  EXPECT_FALSE(DM->IsObsolete(StatusClass, Resolved));
  EXPECT_EQ(Rows(Resolved).size(), 1u);
  tool->edtVersion->setFocus();
  QApplication::processEvents();
  tool->Undo();
  EXPECT_EQ(Rows(Resolved).size(), 2u);
  EXPECT_FALSE(DM->IsModified(StatusClass, Resolved));
}

// The tree's lock mark follows the lock after Undo: while the window still holds the statuses (Lock off on
// the bar) the undone status is marked locked, and not changed. Slip: the mark came from the status's own
// lock alone, which Undo gives back while the tool's Lock stays.
TEST_F(StatusToolTest, AfterUndoTheLockMarkFollowsTheLockStillHeld) {
  TfrmFactState* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, Investigating));
  tool->edtDescription->setFocus();
  QTest::keyClicks(tool->edtDescription, QStringLiteral(" (pending)"));
  tool->edtVersion->setFocus();
  QApplication::processEvents();
  ASSERT_NO_FATAL_FAILURE(Select(tool, Logged));
  tool->edtDescription->setFocus();
  QTest::keyClicks(tool->edtDescription, QStringLiteral(" (undone)"));
  tool->edtVersion->setFocus();
  QApplication::processEvents();
  ASSERT_TRUE(DM->IsModified(StatusClass, Logged));
  tool->Undo();
  QApplication::processEvents();
  EXPECT_FALSE(DM->IsModified(StatusClass, Logged));
  EXPECT_TRUE(DM->IsModified(StatusClass, Investigating));
  const bool held = !Window->btnLock->isEnabled();
  const TNodeMarks marks = NodeMarksOf(tool->tvCurrent, tool->FindNode(StatusClass, Logged));
  EXPECT_EQ(marks.Locked, held);
  EXPECT_FALSE(marks.Changed);
  EXPECT_TRUE(held);
}

// Undo after a fact was chosen (on the blank row, or in place of a row's
// fact) leaves the status's rows as loaded and no row without a fact behind:
// later changes pass the row checks and a save stores the status as it was.
TEST_F(StatusToolTest, UndoAfterAFactWasChosenLeavesNoStrayRow) {
  TfrmFactState* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, Logged));
  const Rows3 loaded = Rows(Logged);
  ASSERT_EQ(loaded.size(), 3u);
  auto rowsWithoutFact = [&] {
    int count = 0, row = 0;
    DM->ObjIterInit(FactStateClass, row);
    while (DM->ObjIterNext(FactStateClass, row))
      if (!DM->IsObsolete(FactStateClass, row) && Fact(row) < 1) ++count;
    return count;
  };
  const struct {
    const char* Name;
    int Row;
  } cases[] = {{"a fact on the blank row", 4}, {"another fact in place of a row's", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    ASSERT_NO_FATAL_FAILURE(Select(tool, Logged));
    Choose(tool, 0, c.Row, QStringLiteral("Resolution"));
    ASSERT_TRUE(DM->IsModified(StatusClass, Logged));
    tool->edtVersion->setFocus();
    QApplication::processEvents();
    Shown.clear();
    tool->Undo();
    EXPECT_EQ(Rows(Logged), loaded);
    EXPECT_EQ(rowsWithoutFact(), 0);
    EXPECT_FALSE(DM->IsModified(StatusClass, Logged));
    // Any later change passes the row checks.
    EXPECT_TRUE(tool->ValidateChanges()) << Shown.join(u'|').toStdString();
  }
  ASSERT_NO_FATAL_FAILURE(Select(tool, Logged));
  tool->edtDescription->setFocus();
  tool->edtDescription->SetText(QStringLiteral("After the undo"));
  tool->edtVersion->setFocus();
  QApplication::processEvents();
  EXPECT_TRUE(Shown.isEmpty()) << Shown.join(u'|').toStdString();
  Window->btnCommit->click();
  ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString();
  EXPECT_EQ(OtherReadsRows(Logged), loaded);
  const auto facts = W::ReadFactsElsewhere(*FServer, "reader", StatusClass, Logged, {fkDescription});
  EXPECT_EQ(facts.count(fkDescription) ? facts.at(fkDescription) : std::string(), "After the undo");
}

// A suite of its own, so that what it saves does not reach the other tests' server.
class StatusCopySaveTest : public StatusToolTest {};

// A copied status is saved with its rows: another session reads the copy's
// name and the same fact-state rows as the original's.
TEST_F(StatusCopySaveTest, ACopyIsSavedWithItsRowsAndReadBackElsewhere) {
  TfrmFactState* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, Logged));
  tool->CopyObject();
  const int copy = tool->GetObjectKey();
  ASSERT_NE(copy, Logged);
  tool->edtVersion->setFocus();
  QApplication::processEvents();
  const Rows3 rows = Rows(Logged);
  ASSERT_EQ(Rows(copy), rows);
  Window->btnCommit->click();
  ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString();
  EXPECT_EQ(OtherReadsRows(copy), rows);
  EXPECT_EQ(OtherReadsRows(Logged), rows);
  const auto facts = W::ReadFactsElsewhere(*FServer, "reader", StatusClass, copy, {fkName, fkClass});
  EXPECT_EQ(facts.count(fkName) ? facts.at(fkName) : std::string(), "Copy of Logged");
  EXPECT_EQ(facts.count(fkClass) ? facts.at(fkClass) : std::string(), std::to_string(Incident));
}

class StatusAfterSaveTest : public StatusToolTest {
 protected:
  // Logged and Investigating last modified long before the Save.
  static void SetUpTestSuite() {
    StatusToolTest::SetUpTestSuite();
    if (HasFatalFailure()) return;
    ExecOnDb(FServer->DbFile(), "UPDATE object_values SET value = 45292.375"
                                " WHERE class_key = 64 AND object_key IN (101, 102) AND attr = 1049;");
  }
};

// After Save each status saved shows what the server stored: Last Modified
// is the date the Save gave it (slips: the date read before the Save stays
// on show; only the selected status is read again), nothing is left to undo
// and the lock is offered again.
TEST_F(StatusAfterSaveTest, LastModifiedShowsTheDateTheSaveStored) {
  TfrmFactState* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  std::map<int, QString> before;
  for (int key : {Investigating, Logged}) {
    ASSERT_NO_FATAL_FAILURE(Select(tool, key));
    before[key] = tool->edtLastModified->Text();
    tool->edtDescription->setFocus();
    tool->edtDescription->SetText(QStringLiteral("Saved after %1").arg(key));
    tool->edtVersion->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(DM->IsModified(StatusClass, key));
  }
  Window->btnCommit->click();
  ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString();
  Activate(tool);
  for (int key : {Logged, Investigating}) {
    SCOPED_TRACE(key);
    ASSERT_NO_FATAL_FAILURE(Select(tool, key));
    const std::string stored =
        W::ReadFactsElsewhere(*FServer, "reader", StatusClass, key, {fkLastModified})[fkLastModified];
    ASSERT_FALSE(stored.empty());
    EXPECT_NEAR(DM->GetObjDblVal(StatusClass, key, fkLastModified), std::stod(stored), 1.0 / 86400) << stored;
    QString shown;
    DM->GetObjStrVal(StatusClass, key, fkLastModified, shown);
    EXPECT_EQ(tool->edtLastModified->Text(), shown);
    EXPECT_NE(tool->edtLastModified->Text(), before[key]);
    EXPECT_FALSE(DM->IsModified(StatusClass, key));
    EXPECT_EQ(tool->OpButtons() & obUndo, 0);
    EXPECT_FALSE(Window->btnUndo->isEnabled());
    EXPECT_TRUE(Window->btnLock->isEnabled());
  }
}

// Each command walked on a status another session holds: every one is
// refused before it changes the status or its rows, and a save beside it
// stores nothing of it.
TEST_F(StatusCopySaveTest, EveryCommandOnAStatusAnotherSessionHoldsIsRefusedAndNothingOfItIsSaved) {
  AddUser(FServer->DbFile(), "holder", 1);
  WireSession holder;
  std::string error;
  ASSERT_TRUE(holder.Login(*FServer, "holder", error)) << error;
  ASSERT_EQ(holder.Call("KVO_LockObject", {W::Int(holder.OperatorId), W::Int(StatusClass), W::Int(Resolved)}, nullptr), 0)
      << holder.ErrorText();
  TfrmFactState* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, Resolved));
  const Rows3 rows = Rows(Resolved);
  const QString description = tool->edtDescription->Text();
  const struct {
    const char* Name;
    std::function<void()> Step;
  } cases[] = {
      {"the description",
       [&] {
         tool->edtDescription->setFocus();
         tool->edtDescription->SetText(QStringLiteral("Held"));
         tool->edtVersion->setFocus();
         QApplication::processEvents();
       }},
      {"a row's value state", [&] { Choose(tool, 1, 1, QStringLiteral("Mandatory")); }},
      {"a fact on the blank row", [&] { Choose(tool, 0, 3, QStringLiteral("Title")); }},
      {"Delete of a row",
       [&] {
         tool->rsgFactState->setFocus();
         tool->rsgFactState->FocusCell(tool->rsgFactState->ColOffset(), 1);
         QTest::keyClick(tool->rsgFactState, Qt::Key_Delete);
       }},
      {"Make Obsolete",
       [&] {
         tool->tvCurrent->setFocus();
         QApplication::processEvents();
         tool->MakeObsolete();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    ASSERT_NO_FATAL_FAILURE(Select(tool, Resolved));
    Shown.clear();
    c.Step();
    QApplication::processEvents();
    EXPECT_TRUE(Shown.join(u'|').contains(QStringLiteral("locked by holder"))) << Shown.join(u'|').toStdString();
    EXPECT_FALSE(DM->IsModified(StatusClass, Resolved));
    EXPECT_FALSE(DM->IsObsolete(StatusClass, Resolved));
    EXPECT_EQ(Rows(Resolved), rows);
  }
  ASSERT_NO_FATAL_FAILURE(Select(tool, Logged));
  tool->edtDescription->setFocus();
  tool->edtDescription->SetText(QStringLiteral("Saved beside the held one"));
  tool->edtVersion->setFocus();
  QApplication::processEvents();
  Window->btnCommit->click();
  ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString();
  EXPECT_EQ(OtherReadsRows(Resolved), rows);
  const auto held = W::ReadFactsElsewhere(*FServer, "reader", StatusClass, Resolved, {fkDescription});
  EXPECT_EQ(held.count(fkDescription) ? QString::fromStdString(held.at(fkDescription)) : QString(), description);
  const auto saved = W::ReadFactsElsewhere(*FServer, "reader", StatusClass, Logged, {fkDescription});
  EXPECT_EQ(saved.count(fkDescription) ? saved.at(fkDescription) : std::string(), "Saved beside the held one");
  holder.Logout();
}

// The action type only for the classes that have them; its first entry clears it;
// a combo back at its entry text starts no update.
TEST_F(StatusToolTest, ActionTypesAndCombosBackAtTheirEntryText) {
  TfrmFactState* tool = Open();
  ASSERT_NE(tool, nullptr);
  const struct {
    int Status;
    bool Enabled;
  } cases[] = {{Logged, true}, {Configured, false}};
  for (const auto& c : cases) {
    ASSERT_NO_FATAL_FAILURE(Select(tool, c.Status));
    EXPECT_EQ(tool->cbActionType->isEnabled(), c.Enabled) << c.Status;
  }
  Lock(tool);
  const int draftKey = 105;  // ChangeRequest's Draft, with an action type
  ASSERT_NO_FATAL_FAILURE(Select(tool, draftKey));
  EXPECT_GT(tool->cbActionType->ItemIndex(), 0);
  tool->cbActionType->setFocus();
  QApplication::processEvents();
  tool->ControlOnChange(tool->cbActionType);  // the text it was entered with
  tool->ControlOnExit(tool->cbActionType);
  EXPECT_FALSE(DM->IsModified(StatusClass, draftKey));
  // The first entry clears the action type.
  tool->cbActionType->SetItemIndex(0);
  tool->ControlOnChange(tool->cbActionType);
  tool->ControlOnExit(tool->cbActionType);
  EXPECT_TRUE(DM->IsNull(StatusClass, draftKey, fkActionType));
  EXPECT_TRUE(DM->IsModified(StatusClass, draftKey));
}

TEST_F(StatusToolTest, ALockEditSaveCycleIsReadBackAndARefusedRowIsFoundAgain) {
  TfrmFactState* tool = Open();
  ASSERT_NE(tool, nullptr);
  const qsizetype mark = FServer->CallLog().size();
  Lock(tool);
  // Both classes are locked whole: a lock of a whole class asks the server
  // only whether the class changed and sends no lock of its own.
  EXPECT_TRUE(Calls(mark).contains(QStringLiteral("KVO_GetLastUpdate 64"))) << Calls(mark).join(u'|').toStdString();
  EXPECT_TRUE(Calls(mark).contains(QStringLiteral("KVO_GetLastUpdate 29"))) << Calls(mark).join(u'|').toStdString();
  EXPECT_TRUE(Calls(mark).filter(QString::number(WholeClassKey)).isEmpty()) << Calls(mark).join(u'|').toStdString();
  ASSERT_NO_FATAL_FAILURE(Select(tool, Logged));
  tool->edtDescription->setFocus();
  tool->edtDescription->SetText(QStringLiteral("Just reported"));
  tool->edtVersion->setFocus();
  QApplication::processEvents();
  Choose(tool, 1, 2, QStringLiteral("Mandatory"));  // a state of an existing row
  Choose(tool, 0, 4, QStringLiteral("Resolution"));
  Choose(tool, 1, 4, QStringLiteral("Not Allowed"));
  Choose(tool, 2, 4, QStringLiteral("No Change"));
  EXPECT_TRUE(Shown.isEmpty()) << Shown.join(u'|').toStdString();
  const Rows3 expected = Rows(Logged);
  ASSERT_EQ(expected.size(), 4u);
  Window->btnCommit->click();
  ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString();
  // The status locked, the status and its rows defined.
  EXPECT_FALSE(Calls(mark).filter(QStringLiteral("KVO_LockObject 64")).isEmpty());
  const QStringList defines = Calls(mark).filter(QStringLiteral("KVO_Define"));
  EXPECT_TRUE(defines.contains(QStringLiteral("KVO_DefineFBEx"))) << defines.join(u'|').toStdString();
  EXPECT_TRUE(defines.contains(QStringLiteral("KVO_DefineFactState"))) << defines.join(u'|').toStdString();
  EXPECT_EQ(OtherReadsRows(Logged), expected);
  const auto facts = W::ReadFactsElsewhere(*FServer, "reader", StatusClass, Logged, {fkName, fkDescription});
  EXPECT_EQ(facts.count(fkDescription) ? facts.at(fkDescription) : std::string(), "Just reported");

  // A refused define: nothing stored, the edit kept.
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, Logged));
  Choose(tool, 2, 4, QStringLiteral("Edit"));
  QString error;
  ASSERT_EQ(DIAG_FailNext(QStringLiteral("KVO_DefineFactState"), 1, QStringLiteral("Refused by the test"), error), 0);
  Window->btnCommit->click();
  EXPECT_FALSE(Saved());
  EXPECT_EQ(OtherReadsRows(Logged), expected);
  EXPECT_TRUE(DM->IsModified(StatusClass, Logged));
  EXPECT_EQ(tool->rsgFactState->GetCellText(2, 4), QStringLiteral("Edit"));

  // A row reported by its key selects its status and its row.
  ASSERT_NO_FATAL_FAILURE(Select(tool, Resolved));
  int reported = (Investigating - 1) * RowKeyFactSpan + Resolution;
  tool->FocusOnError(FactStateClass, 0, reported, {});
  EXPECT_EQ(tool->GetObjectKey(), Investigating);
  EXPECT_EQ(tool->rsgFactState->GetCellText(0, tool->rsgFactState->Row()), QStringLiteral("Resolution"));
  Window->Cancel();
  QApplication::processEvents();
  EXPECT_FALSE(DM->IsModified(StatusClass, Logged));
}

class StatusRestoreNameTest : public StatusToolTest {};

// Restore of a status whose name a current status holds (renamed to it, not
// saved yet) says why and changes nothing (slip: the node moves to the Current
// tree while the status stays obsolete, nothing is said, and Save reports
// success with the status still obsolete).
TEST_F(StatusRestoreNameTest, ARestoreWhoseNameIsTakenSaysWhyAndChangesNothing) {
  TfrmFactState* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, Logged));
  tool->edtName->setFocus();
  tool->edtName->SetText(QStringLiteral("Withdrawn"));
  tool->edtVersion->setFocus();
  QApplication::processEvents();
  QString name;
  DM->GetObjectName(StatusClass, Logged, name);
  ASSERT_EQ(name, QStringLiteral("Withdrawn")) << Shown.join(u'|').toStdString();

  ASSERT_NO_FATAL_FAILURE(Select(tool, Withdrawn));
  const Rows3 rows = Rows(Withdrawn);
  Shown.clear();
  tool->Restore();
  EXPECT_TRUE(Shown.contains(QStringLiteral("Error: Duplicated Name."))) << Shown.join(u'|').toStdString();
  EXPECT_TRUE(DM->IsObsolete(StatusClass, Withdrawn));
  EXPECT_FALSE(DM->IsModified(StatusClass, Withdrawn));
  ASSERT_NE(tool->FindNode(StatusClass, Withdrawn), nullptr);
  EXPECT_EQ(tool->FindNode(StatusClass, Withdrawn)->TreeView(), tool->tvObsolete);
  EXPECT_EQ(Rows(Withdrawn), rows);

  Window->btnCommit->click();
  Activate(tool);
  ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString();
  const auto facts = W::ReadFactsElsewhere(*FServer, "reader", StatusClass, Withdrawn, {fkObsoleteDate});
  EXPECT_FALSE(!facts.count(fkObsoleteDate) || facts.at(fkObsoleteDate).empty()) << "stored current";
}

// Modal mode: the picker makes a status of its own, named as New names one,
// and Cancel forgets it.
TEST_F(StatusToolTest, TheModalPickerMakesANewStatusAndCancelForgetsIt) {
  TfrmFactState* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  int key = 0;
  std::unique_ptr<TfrmFactState> picker(TfrmMaint::Create<TfrmFactState>(nullptr, StatusClass, 0, key, {mmModal}));
  ASSERT_GT(key, 0);
  EXPECT_EQ(picker->GetObjectKey(), key);
  EXPECT_EQ(picker->edtName->Text(), QStringLiteral("New Status"));
  EXPECT_EQ(picker->edtDescription->Text(), QStringLiteral("New Status Description"));
  EXPECT_TRUE(picker->pnlModal->isVisibleTo(picker.get()));
  picker->ModalCancel();
  picker.reset();
  EXPECT_TRUE(DM->ObjNotFound(StatusClass, key));
  EXPECT_EQ(tool->FindNode(StatusClass, key), nullptr);
}

// Edit categories: OK writes the chosen list and Save stores it; Cancel in
// the dialog (Esc) writes nothing.
TEST_F(StatusToolTest, EditCategoriesWritesOnOkOnly) {
  TfrmFactState* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, Resolved));
  const auto pick = [](TListBox* list, const QString& name) {
    for (int i = 0; i < list->count(); ++i) list->item(i)->setSelected(list->item(i)->text() == name);
  };
  CategoriesAnswer = mrCancel;
  ChooseCategories = [&](TQvafrmCategories* form) {
    pick(form->lbxAvailCateg, QStringLiteral("Marketing"));
    form->btnAssignCateg->Click();
  };
  tool->btnEditCateg->click();
  EXPECT_EQ(tool->lbxCategories->count(), 0);
  EXPECT_FALSE(DM->IsModified(StatusClass, Resolved));

  CategoriesAnswer = mrOk;
  ChooseCategories = [&](TQvafrmCategories* form) {
    pick(form->lbxAvailCateg, QStringLiteral("Finance"));
    form->btnAssignCateg->Click();
  };
  tool->btnEditCateg->click();
  ASSERT_EQ(tool->lbxCategories->count(), 1);
  EXPECT_EQ(tool->lbxCategories->item(0)->text(), QStringLiteral("Finance"));
  QString stored;
  DM->GetObjStrVal(StatusClass, Resolved, fkCategories, stored);
  EXPECT_TRUE(stored.contains(QStringLiteral("Finance"))) << stored.toStdString();
  Window->btnCommit->click();
  ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString();
  const auto facts = W::ReadFactsElsewhere(*FServer, "reader", StatusClass, Resolved, {fkCategories});
  ASSERT_TRUE(facts.count(fkCategories));
  EXPECT_NE(facts.at(fkCategories).find("Finance"), std::string::npos) << facts.at(fkCategories);
}

// A server of its own: the sequence commits rows the other tests read.
class StatusToolSequenceTest : public StatusToolTest {};

// Another administrator saves the rows of one status while this one holds an
// edit of another: Refresh shows theirs and keeps the held edit; Save stores both.
TEST_F(StatusToolSequenceTest, RefreshBesideAnotherSessionsSaveKeepsTheHeldEdit) {
  TfrmFactState* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, Logged));
  Choose(tool, 2, 1, QStringLiteral("Read Only"));  // Title of Logged
  const Rows3 held = Rows(Logged);

  WireSession other;
  std::string error;
  ASSERT_TRUE(other.Login(*FServer, "reader", error)) << error;
  std::vector<nqw::wire::Value> out;
  ASSERT_EQ(other.Call("KVO_LockObject", {W::Int(other.OperatorId), W::Int(StatusClass), W::Int(Resolved)}, &out), 0)
      << other.ErrorText();
  ASSERT_TRUE(other.Commit(
      [&] {
        return other.Call("KVO_DefineFactState", {W::Int(other.SessionId), W::Int(2), W::Ints({Resolved, Resolved}),
                                                  W::Ints({Resolution, Title}), W::Ints({2, 3}), W::Ints({1, 2}),
                                                  W::Ints({0, 0})},
                          nullptr) == 0;
      },
      &error))
      << error;
  other.Logout();

  Window->btnRefresh->click();
  Activate(tool);
  EXPECT_EQ(tool->GetObjectKey(), Logged);
  EXPECT_EQ(Rows(Logged), held);
  EXPECT_EQ(tool->rsgFactState->GetCellText(2, 1), QStringLiteral("Read Only"));
  ASSERT_NO_FATAL_FAILURE(Select(tool, Resolved));
  const Rows3 theirs = Rows(Resolved);
  EXPECT_NE(std::find(theirs.begin(), theirs.end(), std::array<int, 3>{Title, 3, 2}), theirs.end());

  Window->btnCommit->click();
  ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString();
  EXPECT_EQ(OtherReadsRows(Logged), held);
  EXPECT_EQ(OtherReadsRows(Resolved), theirs);
}

class StatusRefreshTest : public StatusToolTest {};

// Refresh shows what another administrator saved in the trees too (slip:
// the statuses' names read again but their nodes left as they were).
TEST_F(StatusRefreshTest, RefreshShowsAStatusRenamedElsewhereInTheTree) {
  TfrmFactState* tool = Open();
  ASSERT_NE(tool, nullptr);
  ASSERT_NO_FATAL_FAILURE(Select(tool, Logged));
  WireSession other;
  std::string error;
  ASSERT_TRUE(other.Login(*FServer, "reader", error)) << error;
  ASSERT_TRUE(other.CommitDefine(StatusClass, Investigating, "KVO_DefineFBEx",
                                 {{2, W::Int(1)}, {3, W::Ints({StatusClass})}, {4, W::Ints({Investigating})},
                                  {5, W::Ints({0})}, {6, W::Int(1)}, {7, W::Ints({1})}, {8, W::Ints({fkName})},
                                  {11, W::Texts({"Under investigation"})}},
                                 &error))
      << error;
  other.Logout();
  Window->btnRefresh->click();
  Activate(tool);
  ASSERT_NE(tool->FindNode(StatusClass, Investigating), nullptr);
  EXPECT_EQ(tool->FindNode(StatusClass, Investigating)->Text(), QStringLiteral("Under investigation"));
  EXPECT_EQ(tool->GetObjectKey(), Logged);
  ASSERT_NO_FATAL_FAILURE(Select(tool, Investigating));
  EXPECT_EQ(tool->edtName->Text(), QStringLiteral("Under investigation"));
}

// A suite of its own: the statuses it adds stay on its own server.
class StatusToolCallsTest : public StatusToolTest {
 protected:
  // The calls the server hears from the click on the tool bar to the open
  // window, on a new login; the tool shows key when it is given.
  int CallsToOpen(int key) {
    LogIn({QStringLiteral("-nss")});
    if (HasFatalFailure()) return -1;
    Window->show();
    const qsizetype mark = FServer->CallLog().size();
    for (TSpeedButton* b : Window->pnlToolsToolBar->Buttons())
      if (b->Tag() == FactStateClass) b->click();
    QApplication::processEvents();
    const int calls = int(FServer->CallLog().size() - mark);
    auto* tool = dynamic_cast<TfrmFactState*>(Window->ActiveConfigTool());
    EXPECT_NE(tool, nullptr);
    if (tool && key) EXPECT_NE(tool->FindNode(StatusClass, key), nullptr) << key;
    CloseMainWindow();
    PrepareLogin();
    return calls;
  }
};

// The statuses and their rows come in one request each, and their facts'
// classes in one more: twenty more statuses with 200 rows naming three more
// facts cost no call.
TEST_F(StatusToolCallsTest, OpeningCostsNoCallPerStatusOrRow) {
  const int before = CallsToOpen(Logged);
  ASSERT_GT(before, 0);
  constexpr int More = 20, FirstStatus = 900, FirstRow = 900000;
  // Facts of Incident, three of which no row named before.
  constexpr int ReporterName = 17104, Urgent = 17105, OldCode = 17107;
  const std::array<int, 7> facts = {Title, Priority, Reporter, Resolution, ReporterName, Urgent, OldCode};
  std::string sql = "BEGIN;";
  auto object = [&](int cls, int key) {
    sql += "INSERT INTO objects(class_key, object_key, last_update, obsolete_date) VALUES (" + std::to_string(cls) +
           ", " + std::to_string(key) + ", 46000.5, NULL);";
  };
  auto value = [&](int cls, int key, int attr, const std::string& v) {
    sql += "INSERT INTO object_values(class_key, object_key, attr, value) VALUES (" + std::to_string(cls) + ", " +
           std::to_string(key) + ", " + std::to_string(attr) + ", " + v + ");";
  };
  int row = FirstRow;
  for (int s = FirstStatus; s < FirstStatus + More; ++s) {
    object(StatusClass, s);
    for (int attr : {fkName, fkDisplayName}) value(StatusClass, s, attr, "'Stage " + std::to_string(s) + "'");
    value(StatusClass, s, fkClass, std::to_string(Incident));
    value(StatusClass, s, fkType, "1");
    for (int r = 0; r < 10; ++r, ++row) {
      object(FactStateClass, row);
      value(FactStateClass, row, fsOwner, std::to_string(s));
      value(FactStateClass, row, fsFact, std::to_string(facts[size_t(r) % facts.size()]));
      value(FactStateClass, row, fsValueState, "2");
      value(FactStateClass, row, fsEditState, "2");
    }
  }
  ExecOnDb(FServer->DbFile(), (sql + "COMMIT;").c_str());
  EXPECT_EQ(CallsToOpen(FirstStatus + More - 1), before);
}

TEST_F(StatusToolTest, Screenshot) {
  TfrmFactState* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  tool->resize(1280, 800);
  ASSERT_NO_FATAL_FAILURE(Select(tool, Logged));
  tool->pgcMain->SetActivePage(tool->TabSheet2);
  QApplication::processEvents();
  tool->rsgFactState->setFocus();
  tool->rsgFactState->FocusCell(tool->rsgFactState->ColOffset(), 4);
  tool->cbClassFactDropDown();
  QApplication::processEvents();
  EXPECT_TRUE(tool->grab().save(ScreenshotPath(QStringLiteral("status-tool-detail.png"))));
}

}  // namespace

// Save clicked while a copy's refused name is still in the name field: the
// refusal is said once, nothing is stored and the name stays to be put right
// (slip: Save took the focus off the field, which wrote the name again and
// said the refusal a second time).
TEST_F(StatusToolTest, SaveWithARefusedNameInTheFieldSaysWhyOnce) {
  TfrmFactState* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, Logged));
  tool->CopyObject();
  const int copy = tool->GetObjectKey();
  ASSERT_NE(copy, Logged);
  const struct {
    const char* Name;
    const char* Refusal;
  } cases[] = {{"Investigating", "Error: Duplicated Name."}, {"", "Error: Invalid Name."}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Refusal);
    tool->edtName->setFocus();
    QApplication::processEvents();
    tool->edtName->selectAll();
    QTest::keyClick(tool->edtName, Qt::Key_Delete);
    QTest::keyClicks(tool->edtName, QString::fromLatin1(c.Name));
    Shown.clear();
    const qsizetype mark = FServer->CallLog().size();
    Window->btnCommit->click();
    QApplication::processEvents();
    EXPECT_EQ(Shown.join(u'|').toStdString(), c.Refusal);
    EXPECT_FALSE(Saved());
    EXPECT_TRUE(Calls(mark).filter(QStringLiteral("KVO_Define")).isEmpty()) << Calls(mark).join(u'|').toStdString();
    EXPECT_EQ(tool->GetObjectKey(), copy);
    EXPECT_EQ(tool->edtName->Text(), QString::fromLatin1(c.Name));
    EXPECT_EQ(QApplication::focusWidget(), tool->edtName);
  }
}

// A name Save refused stays in its field; the window then left for the main window and activated again:
// the name stays with the keyboard, the refusal is not said again and nothing is written; Save says it
// once more; mended partly and the window left, the new name is refused once and stays too; mended,
// Save stores what the field shows, read back by another session. Slips: leaving the window checked the
// name again and the activation showed the stored details, so the name went; the refusal on leaving
// showed the stored name over the one typed.
TEST_F(StatusToolTest, ARefusedNameStaysWhenItsWindowIsLeftAndActivatedAgain) {
  TfrmFactState* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, Logged));
  tool->edtName->setFocus();
  QApplication::processEvents();
  tool->edtName->selectAll();
  QTest::keyClicks(tool->edtName, QStringLiteral("Investigating"));
  Shown.clear();
  Window->btnCommit->click();
  QApplication::processEvents();
  ASSERT_EQ(Shown.join(u'|').toStdString(), "Error: Duplicated Name.");
  ASSERT_EQ(tool->edtName->Text(), QStringLiteral("Investigating"));
  Shown.clear();
  Activate(Window.get());
  Activate(tool);
  EXPECT_TRUE(Shown.isEmpty()) << Shown.join(u'|').toStdString();
  EXPECT_EQ(tool->edtName->Text(), QStringLiteral("Investigating"));
  EXPECT_EQ(QApplication::focusWidget(), tool->edtName);
  QString held;
  DM->GetObjStrVal(StatusClass, Logged, fkName, held);
  EXPECT_EQ(held, QStringLiteral("Logged"));
  Window->btnCommit->click();
  QApplication::processEvents();
  EXPECT_EQ(Shown.join(u'|').toStdString(), "Error: Duplicated Name.");
  EXPECT_FALSE(Saved());
  EXPECT_EQ(tool->edtName->Text(), QStringLiteral("Investigating"));
  // Mended only partly, then the window left: the new text is checked and refused once, and stays.
  Activate(tool);
  QTest::keyClick(tool->edtName, Qt::Key_End);
  QTest::keyClicks(tool->edtName, QStringLiteral(" "));
  Shown.clear();
  Activate(Window.get());
  Activate(tool);
  QApplication::processEvents();
  EXPECT_EQ(Shown.join(u'|').toStdString(), "Error: Duplicated Name.");
  EXPECT_EQ(tool->edtName->Text(), QStringLiteral("Investigating "));
  EXPECT_EQ(QApplication::focusWidget(), tool->edtName);
  tool->edtName->selectAll();
  QTest::keyClicks(tool->edtName, QStringLiteral("Logged Anew"));
  Shown.clear();
  Window->btnCommit->click();
  QApplication::processEvents();
  ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString();
  const auto facts = W::ReadFactsElsewhere(*FServer, "reader", StatusClass, Logged, {fkName});
  EXPECT_EQ(facts.at(fkName), "Logged Anew");
}
