// The Calendar Tool through the real main window against the server: the
// roster and exception grids edited cell by cell with the period checks, the
// names of new calendars and copies, the obsolete switch and Undo, the
// enabling rules, the grid keys, a full lock-edit-save cycle read back by
// another session, a refused define, and screenshots.
#include <cmath>
#include <map>
#include <set>
#include <tuple>
#include <vector>

#include <QApplication>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

#include "src/app/ConfigError.h"
#include "src/app/ConfigLoomstead.h"
#include "src/data/RDataMan.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/stubs/DiagnosticStubs.h"
#include "src/tools/calendar/CalendarTool.h"
#include "stubs/StubTestSupport.h"
#include "support/GridClick.h"
#include "support/MainWindowEnvironment.h"
#include "support/Screenshots.h"
#include "support/ServerFixture.h"
#include "support/WindowBack.h"
#include "support/WireSession.h"

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

[[maybe_unused]] auto* const gEnvironment = ::testing::AddGlobalTestEnvironment(new MainWindowEnvironment);

using W = WireSession;
using namespace calendar;

constexpr int Cal = 9;
// Starter calendars: 1 Standard (left out by the list); 2 Public Holidays (a
// system object, read-only); 101 Shifts,
// Monday 06-10, 12-16 and 18-22, "Founders Day" (Non, 46388 to 46389) and
// "Inventory" (OT, 46390.75 to 46390.875); 102 Clash, Monday 09-11 and 12-14;
// 103 Old Roster, obsolete.
constexpr int Holidays = 2, Shifts = 101, Clash = 102, OldRoster = 103;
constexpr double Hour = 1.0 / 24;
constexpr double TodayValue = 46500;  // 23 April 2027

class CalendarToolTest : public MainWindowServerTest {
 protected:
  static void SetUpTestSuite() {
    StartServer({QStringLiteral("--test-hooks")});
    if (HasFatalFailure()) return;
    AddUser(FServer->DbFile(), "reader", 1);
  }
  void SetUp() override {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    TfrmCalendar::Today = [] { return TodayValue; };
    RegisterCalendarTool();
    ASSERT_NO_FATAL_FAILURE(PrepareLogin());
  }
  void TearDown() override {
    ReleaseEdits();
    CloseMainWindow();
    RegisterToolWindow(Cal, {});
    TfrmCalendar::Today = [] { return rtl::Date(); };
    QLocale::setDefault(QLocale::c());
  }

  TfrmCalendar* Open(const QString& user = QStringLiteral("admin")) {
    LogIn({QStringLiteral("-nss")}, user);
    if (HasFatalFailure()) return nullptr;
    Window->show();
    DM = GetDataMan();
    // Opened by its button on the tools' tool bar, as the user does.
    for (TSpeedButton* b : Window->pnlToolsToolBar->Buttons())
      if (b->Tag() == Cal) b->click();
    QApplication::processEvents();
    auto* tool = dynamic_cast<TfrmCalendar*>(Window->ActiveConfigTool());
    if (tool) Activate(tool);
    return tool;
  }
  static void Activate(QWidget* w) {
    w->show();
    QApplication::setActiveWindow(w);
    QApplication::processEvents();
  }
  // What a message box does to the window below while it is up (takes the keyboard and gives it back).
  std::function<void()> WhileShown;
  int Answer(const DialogRequest& r) override {
    if (WhileShown && r.Kind == QLatin1String("MessageDlg")) WhileShown();
    return MainWindowServerTest::Answer(r);
  }
  void Lock(TfrmCalendar* tool) {
    Window->btnLock->click();
    Activate(tool);
  }
  // The exception row with this description; 0 where there is none.
  static int ExceptionRow(TfrmCalendar* tool, const QString& description) {
    for (int r = 1; r < tool->grdExp->RowCount(); ++r)
      if (tool->grdExp->Cells(1, r) == description) return r;
    return 0;
  }
  static void Select(TfrmCalendar* tool, int key) {
    TTreeNode* node = tool->FindNode(Cal, key);
    ASSERT_NE(node, nullptr) << key;
    tool->pgcListView->SetActivePage(node->TreeView() == tool->tvObsolete ? tool->tsObsolete : tool->tsCurrent);
    node->TreeView()->SetSelected(node);
    QApplication::processEvents();
  }
  // A roster cell edited through its picker and left, as the user does.
  static void Roster(TfrmCalendar* tool, int column, int row, QTime time) {
    tool->grdRoster->FocusCell(column, row);
    tool->dtpGridRoster->setTime(time);
    tool->AllControlOnChange(tool->dtpGridRoster);
    tool->ControlExit(tool->dtpGridRoster);
  }
  // An exception cell through its editor: the type by its text, the
  // description as text, a date or a time.
  static void Exception(TfrmCalendar* tool, int column, int row, const QVariant& value) {
    tool->grdExp->FocusCell(column, row);
    QWidget* editor = nullptr;
    switch (column) {
      case 0:
        tool->cmbType->SetItemIndex(tool->cmbType->Items().IndexOf(value.toString()));
        tool->AllControlOnChange(tool->cmbType);
        tool->cmbTypeOnExit();
        return;
      case 1:
        tool->edtExpDesc->SetText(value.toString());
        editor = tool->edtExpDesc;
        break;
      case 2: tool->dtpGridDate1->setDate(value.toDate()), editor = tool->dtpGridDate1; break;
      case 3: tool->dtpGridTime1->setTime(value.toTime()), editor = tool->dtpGridTime1; break;
      case 4: tool->dtpGridDate2->setDate(value.toDate()), editor = tool->dtpGridDate2; break;
      default: tool->dtpGridTime2->setTime(value.toTime()), editor = tool->dtpGridTime2; break;
    }
    tool->AllControlOnChange(editor);
    tool->ControlExit(editor);
  }
  int Count(int key) const { return DM->GetObjIntVal(Cal, key, fkPeriodCount); }
  double Start(int key, int n) const { return DM->GetObjChildDblVal(Cal, key, fkStart, n); }
  double Finish(int key, int n) const { return DM->GetObjChildDblVal(Cal, key, fkFinish, n); }
  int Category(int key, int n) const { return DM->GetObjChildIntVal(Cal, key, fkCategory, n); }
  QString Str(int key, int fact) const {
    QString text;
    DM->GetObjStrVal(Cal, key, fact, text);
    return text;
  }
  bool Saved() const {
    if (TfrmConfigError* form = Window->ErrorForm())
      for (int i = 0; i < form->RowCount(); ++i)
        if (form->RowText(i, 3) == QStringLiteral("The commit process was successful")) return true;
    return false;
  }
  QStringList Calls(qsizetype mark) const {
    QStringList calls;
    const QRegularExpression lock(QStringLiteral("^KVO_LockObject .* 2=9 3=(-?\\d+)"));
    const QRegularExpression define(QStringLiteral("^(KVO_DefineCalendar\\w*) "));
    for (const QString& line : FServer->CallLog().mid(mark)) {
      if (auto m = lock.match(line); m.hasMatch()) calls << "KVO_LockObject 9 " + m.captured(1);
      if (auto m = define.match(line); m.hasMatch()) calls << m.captured(1);
    }
    return calls;
  }
  std::vector<nqw::wire::Value> OtherReads(int key) {
    WireSession other;
    std::string error;
    std::vector<nqw::wire::Value> out;
    EXPECT_TRUE(other.Login(*FServer, "reader", error)) << error;
    EXPECT_EQ(other.Call("KVO_GetFullCalendarEx", {W::Int(other.SessionId), W::Int(key), W::Text("RES_NULL")}, &out,
                         &error),
              0)
        << error;
    other.Logout();
    return out;
  }
  // The texts of a grid's row from a column on.
  static QStringList RowTexts(TDunmoreStringGrid* grid, int row, int from = 0) {
    QStringList texts;
    for (int c = from; c < grid->ColCount(); ++c) texts << grid->Cells(c, row);
    return texts;
  }

  TRDataMan* DM = nullptr;
};

TEST_F(CalendarToolTest, OpensFromTheToolBarOnItsTreesWithTheStarterCalendars) {
  TfrmCalendar* tool = Open();
  ASSERT_NE(tool, nullptr);
  EXPECT_EQ(tool->Caption(), QStringLiteral("Calendar Tool"));
  EXPECT_EQ(tool->HelpContext, 10002);
  EXPECT_FALSE(tool->IsPlaceholder());
  QStringList current, obsolete;
  for (TTreeNode* n = tool->tvCurrent->Items().GetFirstNode(); n; n = n->GetNextSibling()) current << n->Text();
  for (TTreeNode* n = tool->tvObsolete->Items().GetFirstNode(); n; n = n->GetNextSibling()) obsolete << n->Text();
  EXPECT_EQ(current, QStringList({"Clash", "Public Holidays", "Shifts"}));
  EXPECT_EQ(obsolete, QStringList({"Old Roster"}));
  EXPECT_EQ(tool->OpButtons(), 776);

  ASSERT_NO_FATAL_FAILURE(Select(tool, Shifts));
  EXPECT_EQ(tool->edtName->Text(), QStringLiteral("Shifts"));
  EXPECT_EQ(tool->edtDesc->Text(), QStringLiteral("Early, day and late shifts"));
  EXPECT_EQ(tool->edtObjKey->Text(), QStringLiteral("101"));
  // Three Monday blocks and the empty one; the others' columns empty.
  EXPECT_EQ(tool->grdRoster->RowCount(), 13);
  EXPECT_EQ(RowTexts(tool->grdRoster, 0, 1), QStringList({"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"}));
  EXPECT_EQ((QStringList{tool->grdRoster->Cells(0, 1), tool->grdRoster->Cells(0, 2), tool->grdRoster->Cells(0, 3)}),
            QStringList({"Start", "End", "Duration"}));
  for (int block = 0; block < 3; ++block) {
    EXPECT_EQ(tool->grdRoster->Cells(2, 1 + 3 * block), QTime(6 + 6 * block, 0).toString(QStringLiteral("HH:mm:ss")));
    EXPECT_EQ(tool->grdRoster->Cells(2, 3 + 3 * block), QStringLiteral("04:00:00"));
  }
  EXPECT_EQ(tool->grdRoster->Cells(2, 10), QString());
  EXPECT_EQ(tool->grdRosterTotals->Cells(2, 0), QStringLiteral("12:00:00"));
  EXPECT_EQ(tool->grdRosterTotals->Cells(3, 0), QString());
  EXPECT_EQ(tool->grdExp->RowCount(), 4);
  EXPECT_EQ(RowTexts(tool->grdExp, 1),
            QStringList({"Non", "Founders Day", "01/01/2027", "00:00:00", "02/01/2027", "00:00:00"}));
  EXPECT_EQ(RowTexts(tool->grdExp, 2),
            QStringList({"OT", "Inventory", "03/01/2027", "18:00:00", "03/01/2027", "21:00:00"}));
  EXPECT_EQ(RowTexts(tool->grdExp, 3), QStringList(6, QString()));
  // Not locked: every attribute control read-only.
  EXPECT_TRUE(tool->edtName->ReadOnly());
  EXPECT_TRUE(tool->chkNon->ReadOnly());
  EXPECT_FALSE(tool->btnEditCateg->isEnabled());
  EXPECT_EQ(tool->OpButtons(), 776);
}

// A level-1 user sees calendars but edits none: Copy, Exit and Refresh only,
// and a picker's change is taken back.
TEST_F(CalendarToolTest, AReadOnlyUserGetsTheBrowseMaskAndReadOnlyControls) {
  TfrmCalendar* tool = Open(QStringLiteral("reader"));
  ASSERT_NE(tool, nullptr);
  ASSERT_NO_FATAL_FAILURE(Select(tool, Shifts));
  EXPECT_EQ(tool->OpButtons(), 776);
  for (TQvEdit* e : {tool->edtName, tool->edtDisplayName, tool->edtDesc}) EXPECT_TRUE(e->ReadOnly());
  EXPECT_FALSE(tool->btnEditCateg->isEnabled());
  Roster(tool, 3, 1, QTime(9, 0));
  EXPECT_EQ(Count(Shifts), 5);
  EXPECT_FALSE(DM->IsModified(Cal, Shifts));
  EXPECT_EQ(tool->grdRoster->Cells(3, 1), QString());
}

// One calendar built in the roster cell by cell; each step names the slip it guards against.
TEST_F(CalendarToolTest, TheRosterTakesPeriodsCellByCellWithTheirChecks) {
  TfrmCalendar* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  tool->New();
  const int key = tool->GetObjectKey();
  ASSERT_GT(key, 0);
  tool->edtVersion->setFocus();  // ends the label editing
  QApplication::processEvents();

  // A start alone: a period to midnight, no check yet; slip, checking against the zero finish.
  Roster(tool, 2, 1, QTime(8, 0));
  ASSERT_EQ(Count(key), 1);
  EXPECT_EQ(Category(key, 1), 2);
  EXPECT_DOUBLE_EQ(Start(key, 1), 8 * Hour);
  EXPECT_DOUBLE_EQ(Finish(key, 1), 0);
  EXPECT_EQ(tool->grdRoster->Cells(2, 1), QStringLiteral("08:00:00"));
  EXPECT_TRUE(Shown.isEmpty()) << Shown.join(u'|').toStdString();
  EXPECT_EQ(tool->grdRoster->RowCount(), 4);

  // The end: the duration, the day's total and a new empty block.
  Roster(tool, 2, 2, QTime(17, 0));
  EXPECT_DOUBLE_EQ(Finish(key, 1), 17 * Hour);
  EXPECT_EQ(tool->grdRoster->Cells(2, 3), QStringLiteral("09:00:00"));
  EXPECT_EQ(tool->grdRosterTotals->Cells(2, 0), QStringLiteral("09:00:00"));
  EXPECT_EQ(tool->grdRoster->RowCount(), 7);

  // An end before the start is refused and stores nothing; slip, writing it all the same.
  Roster(tool, 2, 2, QTime(7, 0));
  EXPECT_EQ(Shown, QStringList{QStringLiteral("Error. Start time is equal to or after end time in Regular Time (Mon).")});
  EXPECT_DOUBLE_EQ(Finish(key, 1), 17 * Hour);
  EXPECT_EQ(tool->grdRoster->Cells(2, 2), QStringLiteral("17:00:00"));
  Shown.clear();

  // Tuesday: touching periods are accepted, one across both refused.
  Roster(tool, 3, 1, QTime(8, 0));
  Roster(tool, 3, 2, QTime(12, 0));
  Roster(tool, 3, 4, QTime(12, 0));
  Roster(tool, 3, 5, QTime(17, 0));
  EXPECT_TRUE(Shown.isEmpty()) << Shown.join(u'|').toStdString();
  ASSERT_EQ(Count(key), 3);
  EXPECT_EQ(tool->grdRosterTotals->Cells(3, 0), QStringLiteral("09:00:00"));
  Roster(tool, 3, 7, QTime(11, 0));
  Roster(tool, 3, 8, QTime(13, 0));
  EXPECT_EQ(Shown, QStringList{QStringLiteral("Error. Periods cannot overlap in Regular Time (Tue).")});
  // The period in error stays selected, and leaving the calendar is refused until it is put right.
  EXPECT_EQ(tool->grdRoster->Col(), 3);
  EXPECT_EQ(tool->grdRoster->Row(), 7);
  Shown.clear();
  EXPECT_FALSE(tool->ValidateChanges());
  EXPECT_EQ(Shown, QStringList{QStringLiteral("Error. Periods cannot overlap in Regular Time (Tue).")});
  Shown.clear();
  // Another calendar chosen meanwhile: refused, this one stays shown.
  ASSERT_NO_FATAL_FAILURE(Select(tool, Shifts));
  EXPECT_EQ(tool->GetObjectKey(), key);
  EXPECT_EQ(Shown, QStringList{QStringLiteral("Error. Periods cannot overlap in Regular Time (Tue).")});
  Shown.clear();

  // Delete on a Duration cell deletes its period; later periods move up. Slip, deleting by the row's position.
  tool->grdRoster->FocusCell(3, 3);
  tool->grdRoster->setFocus();
  QTest::keyClick(tool->grdRoster, Qt::Key_Delete);
  ASSERT_EQ(Count(key), 3);
  EXPECT_DOUBLE_EQ(Start(key, 2), 12 * Hour);  // the second Tuesday period is now number 2
  EXPECT_EQ(tool->grdRoster->Cells(3, 1), QStringLiteral("12:00:00"));
  EXPECT_EQ(tool->grdRoster->Cells(3, 4), QStringLiteral("11:00:00"));
  EXPECT_EQ(tool->grdRoster->Cells(2, 1), QStringLiteral("08:00:00"));  // Monday untouched
  EXPECT_EQ(tool->grdRosterTotals->Cells(2, 0), QStringLiteral("09:00:00"));
  // The one overlapping left is still refused.
  EXPECT_FALSE(tool->ValidateChanges());
  EXPECT_EQ(Shown, QStringList{QStringLiteral("Error. Periods cannot overlap in Regular Time (Tue).")});
  Shown.clear();
  tool->grdRoster->FocusCell(3, 6);
  QTest::keyClick(tool->grdRoster, Qt::Key_Delete);
  EXPECT_EQ(Count(key), 2);
  EXPECT_TRUE(tool->ValidateChanges());
  EXPECT_TRUE(Shown.isEmpty()) << Shown.join(u'|').toStdString();
}

// A period stored overlapping (older data) keeps a changed bound that still
// overlaps, yet the change is refused; a bound that would cross is not written.
TEST_F(CalendarToolTest, AStoredOverlapIsWrittenAllTheSameYetRefused) {
  // Older data: Clash's Monday periods stored as 09-12 and 11-14 by another session.
  WireSession other;
  std::string error;
  ASSERT_TRUE(other.Login(*FServer, "reader", error)) << error;
  const std::map<size_t, nqw::wire::Value> overlap{
      {2, W::Int(1)},           {3, W::Ints({Clash})},          {4, W::Texts({"Clash"})},
      {5, W::Texts({"Clash"})}, {6, W::Ints({0})},              {7, W::Texts({"Two Monday periods that overlap"})},
      {8, W::Texts({""})},      {9, W::Ints({0})},              {10, W::Ints({2})},
      {11, W::Int(2)},          {12, W::Ints({2, 2})},          {13, W::Reals({9 * Hour, 11 * Hour})},
      {14, W::Reals({12 * Hour, 14 * Hour})}, {15, W::Texts({"", ""})}, {16, W::Ints({1})},
      {17, W::Reals({0})},      {18, W::Texts({""})},           {19, W::Texts({""})}};
  ASSERT_TRUE(other.CommitDefine(Cal, Clash, "KVO_DefineCalendarEx", overlap, &error)) << error;
  other.Logout();

  TfrmCalendar* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, Clash));
  ASSERT_EQ(tool->grdRoster->Cells(2, 4), QStringLiteral("11:00:00"));
  Roster(tool, 2, 4, QTime(11, 30));
  EXPECT_EQ(Shown, QStringList{QStringLiteral("Error. Periods cannot overlap in Regular Time (Mon).")});
  EXPECT_DOUBLE_EQ(Start(Clash, 2), 11.5 * Hour);
  Shown.clear();
  Roster(tool, 2, 4, QTime(15, 0));  // after its own end: refused and not written
  EXPECT_EQ(Shown, QStringList{QStringLiteral("Error. Start time is equal to or after end time in Regular Time (Mon).")});
  EXPECT_DOUBLE_EQ(Start(Clash, 2), 11.5 * Hour);
  Shown.clear();
  Roster(tool, 2, 4, QTime(12, 0));  // now it only touches the first
  EXPECT_TRUE(Shown.isEmpty()) << Shown.join(u'|').toStdString();
  EXPECT_DOUBLE_EQ(Start(Clash, 2), 12 * Hour);
  EXPECT_EQ(tool->grdRoster->Cells(2, 6), QStringLiteral("02:00:00"));
}

TEST_F(CalendarToolTest, ExceptionsTakeTheirTypeFirstAndAreCheckedAgainstEachOther) {
  TfrmCalendar* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, Shifts));

  // The filter shows and hides rows; the calendar is not touched.
  tool->chkNon->SetChecked(false);
  tool->chkClick();
  EXPECT_EQ(tool->grdExp->RowCount(), 3);
  EXPECT_EQ(tool->grdExp->Cells(1, 1), QStringLiteral("Inventory"));
  EXPECT_FALSE(DM->IsModified(Cal, Shifts));
  EXPECT_EQ(Count(Shifts), 5);
  tool->chkNon->SetChecked(true);
  tool->chkClick();
  EXPECT_EQ(tool->grdExp->RowCount(), 4);

  // The blank row takes its type (or description), not its dates: a date cell is selected, takes no
  // editor and the status line says why.
  tool->grdExp->FocusCell(0, 1);
  EXPECT_TRUE(tool->grdExp->FocusCell(2, 3));
  EXPECT_EQ(tool->grdExp->Row(), 3);
  EXPECT_FALSE(tool->grdExp->CellOptions().Contains(coShowCtrl));
  EXPECT_TRUE(tool->sbMaintForm->currentMessage().startsWith(QStringLiteral("Choose the Type")))
      << tool->sbMaintForm->currentMessage().toStdString();
  EXPECT_TRUE(tool->grdExp->FocusCell(0, 3));
  EXPECT_EQ(tool->sbMaintForm->currentMessage(), QString());
  Exception(tool, 0, 3, QStringLiteral("OT"));
  ASSERT_EQ(Count(Shifts), 6);
  EXPECT_EQ(Category(Shifts, 6), OverTimeCategory);
  EXPECT_DOUBLE_EQ(Start(Shifts, 6), TodayValue);
  EXPECT_DOUBLE_EQ(Finish(Shifts, 6), TodayValue + 1);
  EXPECT_EQ(tool->grdExp->RowCount(), 5);
  EXPECT_EQ(RowTexts(tool->grdExp, 3, 2), QStringList({"23/04/2027", "00:00:00", "24/04/2027", "00:00:00"}));
  EXPECT_TRUE(tool->grdExp->FocusCell(1, 3));
  Exception(tool, 1, 3, QStringLiteral("Audit"));
  EXPECT_EQ(DM->IsChildNull(Cal, Shifts, fkPeriodDesc, 6), false);
  EXPECT_TRUE(Shown.isEmpty()) << Shown.join(u'|').toStdString();

  // A Non Working Time end moved into the OverTime evening: refused naming both.
  Exception(tool, 4, 1, QDate(2027, 1, 4));
  EXPECT_EQ(Shown, QStringList{QStringLiteral(
                       "Error. Periods cannot overlap in Non Working Time/OverTime (Founders Day and Inventory).")});
  EXPECT_DOUBLE_EQ(Finish(Shifts, 4), 46389);
  EXPECT_EQ(tool->grdExp->Row(), 1);
  Shown.clear();
  // A start after its end: refused with its description.
  Exception(tool, 3, 2, QTime(22, 0));
  EXPECT_EQ(Shown, QStringList{QStringLiteral(
                       "Error. Start time is equal to or after end time in Non Working Time/OverTime (Inventory).")});
  EXPECT_DOUBLE_EQ(Start(Shifts, 5), 46390.75);
  Shown.clear();
  // Accepted moves of a date and a time.
  Exception(tool, 3, 2, QTime(17, 0));
  EXPECT_NEAR(Start(Shifts, 5), 46390 + 17 * Hour, 1e-9);
  Exception(tool, 4, 1, QDate(2027, 1, 3));
  EXPECT_DOUBLE_EQ(Finish(Shifts, 4), 46390);
  EXPECT_TRUE(Shown.isEmpty()) << Shown.join(u'|').toStdString();
  EXPECT_TRUE(tool->ValidateChanges());
}

// Clash has no exceptions: its grid is the heading and the blank row. Locked, the blank row's Type cell takes
// a click, a double click, F2 and typing as the user gives them; so does the Description editor, where Ctrl+A
// selects the text. Slips: the cell options of the calendar shown before Lock kept, so nothing opens and the
// grid tries its own editor ("edit: editing failed"); the window's shortcuts taking Ctrl+A from the editor.
// On a server of its own: Clash as the starter data has it.
class CalendarBlankRowTest : public CalendarToolTest {};

TEST_F(CalendarBlankRowTest, TheBlankExceptionRowOfACalendarWithoutExceptionsTakesClicksKeysAndTyping) {
  TfrmCalendar* tool = Open();
  ASSERT_NE(tool, nullptr);
  ASSERT_NO_FATAL_FAILURE(Select(tool, Shifts));
  ASSERT_NO_FATAL_FAILURE(Select(tool, Clash));
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, Clash));
  ASSERT_EQ(tool->grdExp->RowCount(), 2);
  TCalendarGrid* grid = tool->grdExp;
  auto cellCentre = [&](int c, int r) { return grid->visualRect(grid->model()->index(r - 1, c)).center(); };
  QStringList warnings;
  static QStringList* sink = nullptr;
  sink = &warnings;
  const QtMessageHandler before = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
    if (sink) *sink << m;
  });
  struct Way {
    const char* Name;
    std::function<void()> Do;
  } ways[] = {
      {"click", [&] { QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(0, 1)); }},
      {"double click", [&] { QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(0, 1)); }},
      {"F2", [&] { QTest::keyClick(grid, Qt::Key_F2); }},
      {"typing", [&] { QTest::keyClicks(grid, QStringLiteral("O")); }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.Name);
    grid->HideColumnControl();
    grid->setFocus();
    QApplication::processEvents();
    way.Do();
    QApplication::processEvents();
    EXPECT_TRUE(tool->cmbType->isVisible());
  }
  qInstallMessageHandler(before);
  sink = nullptr;
  EXPECT_TRUE(warnings.filter(QStringLiteral("editing failed")).isEmpty()) << warnings.join(u'|').toStdString();
  Shown.clear();
  Exception(tool, 0, 1, QStringLiteral("OT"));
  ASSERT_EQ(Count(Clash), 3);
  // The description editor of the row now made: the text selected whole with Ctrl+A.
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(1, 1));
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(1, 1));
  QApplication::processEvents();
  ASSERT_TRUE(tool->edtExpDesc->isVisible());
  tool->edtExpDesc->setFocus();
  QTest::keyClicks(tool->edtExpDesc, QStringLiteral("Stocktake"));
  QTest::keyClick(tool->edtExpDesc, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(tool->edtExpDesc->selectedText(), QStringLiteral("Stocktake"));
  EXPECT_TRUE(Shown.isEmpty()) << Shown.join(u'|').toStdString();
  // Saved, the calendar shows who changed it last.
  tool->edtDesc->setFocus();
  QApplication::processEvents();
  Window->btnCommit->click();
  Activate(tool);
  ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString();
  ASSERT_NO_FATAL_FAILURE(Select(tool, Clash));
  EXPECT_EQ(tool->edtLastModUser->Text(), QStringLiteral("admin"));
}

// A description typed first on the blank row makes the exception as choosing its type would: the first
// type the filter shows, today to tomorrow, and the text as typed; left without typing, no row is made.
// Slips: the blank row's Description cell refused until a type is chosen; the typed text dropped for want
// of a period ("edit: editing failed" and nothing stored); a Non row made while only OverTime shows.
// On a server of its own: it saves Clash.
class CalendarDescriptionFirstTest : public CalendarToolTest {};

TEST_F(CalendarDescriptionFirstTest, ADescriptionTypedOnTheBlankRowMakesTheException) {
  TfrmCalendar* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, Clash));
  TCalendarGrid* grid = tool->grdExp;
  auto cellCentre = [&](int c, int r) { return grid->visualRect(grid->model()->index(r - 1, c)).center(); };
  // Click the cell, click again to open its editor, type, leave for the calendar's description.
  auto typeDescription = [&](const QString& text) {
    grid->setFocus();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(1, 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(1, 1));
    QApplication::processEvents();
    if (!tool->edtExpDesc->isVisible()) return false;
    tool->edtExpDesc->setFocus();
    QTest::keyClicks(tool->edtExpDesc, text);
    tool->edtDesc->setFocus();
    QApplication::processEvents();
    return true;
  };
  // Opened and left empty: nothing made, nothing pending.
  ASSERT_TRUE(typeDescription(QString()));
  EXPECT_EQ(Count(Clash), 2);
  EXPECT_FALSE(DM->IsModified(Cal, Clash));
  const struct {
    const char* Name;
    bool NonShown;
    QString Text, Type;
    int Category;
  } cases[] = {{"both types shown", true, QStringLiteral("Stocktake"), QStringLiteral("Non"), NonWorkingCategory},
               {"only OverTime shown", false, QStringLiteral("Year end"), QStringLiteral("OT"), OverTimeCategory}};
  int made = 2;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    tool->chkNon->SetChecked(c.NonShown);
    tool->chkClick();
    ASSERT_EQ(grid->Cells(0, 1), QString());  // row 1 is the blank row
    ASSERT_TRUE(typeDescription(c.Text));
    ASSERT_EQ(Count(Clash), ++made);
    EXPECT_EQ(Category(Clash, made), c.Category);
    EXPECT_DOUBLE_EQ(Start(Clash, made), TodayValue);
    EXPECT_DOUBLE_EQ(Finish(Clash, made), TodayValue + 1);
    EXPECT_EQ(RowTexts(grid, 1), QStringList({c.Type, c.Text, "23/04/2027", "00:00:00", "24/04/2027", "00:00:00"}));
    EXPECT_EQ(grid->RowCount(), 3);  // a new blank row below
    EXPECT_TRUE(Shown.isEmpty()) << Shown.join(u'|').toStdString();
  }
  // Both start today: the OverTime one moves on two days to be saved beside the other.
  Exception(tool, 4, 1, QDate(2027, 4, 26));
  Exception(tool, 2, 1, QDate(2027, 4, 25));
  Window->btnCommit->click();
  Activate(tool);
  ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString();
  EXPECT_EQ(tool->edtLastModUser->Text(), QStringLiteral("admin"));  // shown at once, not after a reselect
  const auto read = OtherReads(Clash);
  ASSERT_GE(read.size(), 13u);
  ASSERT_EQ(read.at(9).Size(), 4u);
  EXPECT_EQ(read.at(9).At(2).Int(), NonWorkingCategory);
  EXPECT_EQ(read.at(12).At(2).Text(), "Stocktake");
  EXPECT_EQ(read.at(9).At(3).Int(), OverTimeCategory);
  EXPECT_EQ(read.at(12).At(3).Text(), "Year end");
}

TEST_F(CalendarToolTest, NamesOfNewCalendarsAndCopiesAndARefusedLabel) {
  TfrmCalendar* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  tool->New();
  const int first = tool->GetObjectKey();
  // A new calendar needs a period before the next New passes its validation.
  Roster(tool, 2, 1, QTime(8, 0));
  Roster(tool, 2, 2, QTime(9, 0));
  tool->New();
  const int second = tool->GetObjectKey();
  EXPECT_EQ(Str(first, fkName), QStringLiteral("New Calendar"));
  EXPECT_EQ(Str(first, fkDescription), QStringLiteral("New Calendar Description"));
  EXPECT_EQ(Str(second, fkName), QStringLiteral("New Calendar 2"));
  EXPECT_EQ(Str(second, fkDisplayName), QStringLiteral("New Calendar 2"));
  EXPECT_EQ(Str(second, fkDescription), QStringLiteral("New Calendar 2 Description"));
  // A new calendar without periods is not valid; an unchanged one is.
  EXPECT_FALSE(tool->ValidateChanges());
  EXPECT_EQ(Shown, QStringList{QStringLiteral("Error: Time periods must be added for the highlighted calendar.")});
  Shown.clear();
  tool->Undo();
  EXPECT_TRUE(DM->ObjNotFound(Cal, second));
  EXPECT_EQ(tool->FindNode(Cal, second), nullptr);
  tool->ToggleObsolete();  // a new calendar made obsolete goes
  EXPECT_TRUE(DM->ObjNotFound(Cal, first));

  ASSERT_NO_FATAL_FAILURE(Select(tool, Shifts));
  EXPECT_TRUE(tool->ValidateChanges());
  tool->CopyObject();
  const int copy = tool->GetObjectKey();
  EXPECT_EQ(Str(copy, fkName), QStringLiteral("Copy of Shifts"));
  EXPECT_EQ(Count(copy), 5);
  ASSERT_NO_FATAL_FAILURE(Select(tool, Shifts));
  tool->CopyObject();
  EXPECT_EQ(Str(tool->GetObjectKey(), fkName), QStringLiteral("Copy 2 of Shifts"));

  // An empty label is refused and the stored name shows again.
  ASSERT_NO_FATAL_FAILURE(Select(tool, Shifts));
  TTreeNode* node = tool->FindNode(Cal, Shifts);
  QString label = QStringLiteral("  ");
  tool->tvCurrent->OnEdited(tool->tvCurrent, node, label);
  EXPECT_EQ(label, QStringLiteral("Shifts"));
  EXPECT_EQ(Shown, QStringList{QStringLiteral("Error: Invalid Name.")});
  EXPECT_EQ(Str(Shifts, fkName), QStringLiteral("Shifts"));
  Shown.clear();
  // A rename carries the display name that equalled the name; Undo puts both back in the sorted tree.
  label = QStringLiteral("A Shifts");
  tool->tvCurrent->OnEdited(tool->tvCurrent, node, label);
  EXPECT_EQ(Str(Shifts, fkDisplayName), QStringLiteral("A Shifts"));
  EXPECT_EQ(tool->edtName->Text(), QStringLiteral("A Shifts"));
  tool->Undo();
  EXPECT_EQ(tool->FindNode(Cal, Shifts)->Text(), QStringLiteral("Shifts"));
  EXPECT_EQ(Str(Shifts, fkDisplayName), QStringLiteral("Shifts"));

  // Obsolete and back.
  ASSERT_NO_FATAL_FAILURE(Select(tool, Shifts));
  tool->MakeObsolete();
  EXPECT_EQ(tool->FindNode(Cal, Shifts)->TreeView(), tool->tvObsolete);
  EXPECT_TRUE(DM->IsObsolete(Cal, Shifts));
  ASSERT_NO_FATAL_FAILURE(Select(tool, Shifts));
  EXPECT_TRUE(tool->edtName->ReadOnly());
  tool->Restore();
  EXPECT_EQ(tool->FindNode(Cal, Shifts)->TreeView(), tool->tvCurrent);
  EXPECT_FALSE(DM->IsObsolete(Cal, Shifts));

  // The system calendar stays read-only under the lock.
  ASSERT_NO_FATAL_FAILURE(Select(tool, Holidays));
  EXPECT_TRUE(tool->edtName->ReadOnly());
  // An error for a calendar key no longer there.
  int gone = 4242;
  tool->FocusOnError(Cal, 0, gone, {});
  EXPECT_EQ(Shown.value(0), QStringLiteral("Object 4242 is invalid."));
}

// Typed as the user does: keys into the grid bring up the picker with the
// focus, leaving it writes; a refused end shows its message once and stores nothing.
TEST_F(CalendarToolTest, ATimeTypedIntoTheGridIsWrittenWhenLeftOrRefusedOnce) {
  TfrmCalendar* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, Shifts));
  auto type = [&](int column, int row, const char* digits) {
    tool->grdRoster->setFocus();
    tool->grdRoster->FocusCell(column, row);
    QTest::keyClicks(tool->grdRoster, QString::fromLatin1(digits).left(1));
    QTest::keyClicks(tool->dtpGridRoster, QString::fromLatin1(digits).mid(1));
    EXPECT_TRUE(tool->dtpGridRoster->hasFocus());
    tool->edtVersion->setFocus();
    QApplication::processEvents();
  };
  type(2, 2, "05");  // the end of 06:00 to 10:00
  EXPECT_EQ(Shown, QStringList{QStringLiteral("Error. Start time is equal to or after end time in Regular Time (Mon).")});
  EXPECT_DOUBLE_EQ(Finish(Shifts, 1), 10 * Hour);
  EXPECT_EQ(tool->grdRoster->Cells(2, 2), QStringLiteral("10:00:00"));
  Shown.clear();
  type(2, 2, "11");
  EXPECT_TRUE(Shown.isEmpty()) << Shown.join(u'|').toStdString();
  EXPECT_DOUBLE_EQ(Finish(Shifts, 1), 11 * Hour);
  EXPECT_EQ(tool->grdRoster->Cells(2, 3), QStringLiteral("05:00:00"));
  EXPECT_EQ(tool->grdRosterTotals->Cells(2, 0), QStringLiteral("13:00:00"));
}

// The operation buttons follow the lock, the focus and the calendar's state.
TEST_F(CalendarToolTest, TheOperationButtonsFollowLockFocusAndState) {
  TfrmCalendar* tool = Open();
  ASSERT_NE(tool, nullptr);
  auto mask = [&](QWidget* focus) {
    focus->setFocus();
    QApplication::processEvents();
    tool->UpdateOpButtons();
    return tool->OpButtons();
  };
  ASSERT_NO_FATAL_FAILURE(Select(tool, Shifts));
  EXPECT_EQ(mask(tool->tvCurrent), 776);  // not locked
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, Shifts));
  EXPECT_EQ(mask(tool->tvCurrent), 938);
  EXPECT_EQ(mask(tool->edtVersion), 958);
  tool->edtDesc->setFocus();
  tool->edtDesc->SetText(QStringLiteral("Changed"));
  EXPECT_EQ(mask(tool->edtVersion), 958 + 64);  // modified: Undo
  EXPECT_EQ(mask(tool->tvCurrent), 938 + 64);
  tool->Undo();
  tool->MakeObsolete();
  ASSERT_NO_FATAL_FAILURE(Select(tool, Shifts));
  EXPECT_EQ(mask(tool->tvObsolete), 802 + 64);
  EXPECT_EQ(mask(tool->edtVersion), 814 + 64);
  tool->Undo();
  tool->New();
  EXPECT_EQ(mask(tool->edtVersion), 958 + 32);  // created: Undo, no Make Obsolete
  tool->Undo();
  tool->tvCurrent->SetSelected(nullptr);
  QApplication::processEvents();
  EXPECT_EQ(mask(tool->tvCurrent), 770);  // no calendar
}

// Return, Esc, BackSpace and the arrows at the edges of both grids, on an
// editable calendar: every key comes back, the current cell stays in the
// grid, no message repeats itself, and what the grids show afterwards is
// what the calendar holds.
TEST_F(CalendarToolTest, GridKeysAtTheEdgesComeBackAndLeaveGridAndCalendarAlike) {
  TfrmCalendar* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, Shifts));
  const int keys[] = {Qt::Key_Return, Qt::Key_Escape, Qt::Key_Backspace, Qt::Key_Up,
                      Qt::Key_Down,   Qt::Key_Left,   Qt::Key_Right,     Qt::Key_Tab};
  // No key at the edge of stored periods says anything: what one shows is noted with its cell and key.
  QStringList said;
  for (TDunmoreStringGrid* grid :
       {static_cast<TDunmoreStringGrid*>(tool->grdRoster), static_cast<TDunmoreStringGrid*>(tool->grdExp)}) {
    const bool roster = grid == tool->grdRoster;
    // Rows of stored periods only, top and bottom, first and last column.
    const int first = roster ? 2 : 0, last = roster ? 2 : grid->ColCount() - 1;
    const int bottom = roster ? 8 : 2;
    for (auto [c, r] : {std::pair{first, 1}, {last, 1}, {first, bottom}, {last, bottom}})
      for (int key : keys) {
        grid->setFocus();
        grid->FocusCell(c, r);
        const qsizetype before = Shown.size();
        QTest::keyClick(grid, Qt::Key(key));
        if (QWidget* shown = grid->ShownControl()) QTest::keyClick(shown, Qt::Key(key));
        QApplication::processEvents();
        for (const QString& text : Shown.mid(before))
          said << QStringLiteral("%1 %2,%3 key %4: %5").arg(grid->objectName()).arg(c).arg(r).arg(key, 0, 16).arg(text);
        EXPECT_GE(grid->Row(), grid->FixedRows()) << c << ',' << r << ' ' << key;
        EXPECT_LT(grid->Row(), grid->RowCount()) << c << ',' << r << ' ' << key;
        EXPECT_LT(grid->Col(), grid->ColCount()) << c << ',' << r << ' ' << key;
      }
  }
  tool->edtVersion->setFocus();
  QApplication::processEvents();
  EXPECT_TRUE(said.isEmpty()) << said.join(u'\n').toStdString();
  tool->ShowDetails();
  int shownPeriods = 0;
  for (int c = 1; c < tool->grdRoster->ColCount(); ++c)
    for (int r = 1; r < tool->grdRoster->RowCount(); r += 3) shownPeriods += tool->RosterCellPeriod(c, r) > 0;
  for (int r = 1; r < tool->grdExp->RowCount(); ++r) shownPeriods += tool->ExceptionRowPeriod(r) > 0;
  EXPECT_EQ(shownPeriods, Count(Shifts));
  // A BackSpace typed into a time is the picker's business; the cell shows what was stored.
  EXPECT_EQ(tool->grdRoster->Cells(2, 1), FormatPeriodTime(Start(Shifts, 1), QLocale()));
  EXPECT_EQ(tool->grdExp->Cells(1, 1), QStringLiteral("Founders Day"));
}

// A period whose start equals its finish is refused and not written, in
// the roster and in the exceptions. Slip: refusing only a start after the finish.
TEST_F(CalendarToolTest, APeriodWhoseStartEqualsItsFinishIsRefused) {
  TfrmCalendar* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, Shifts));
  const double finish = Finish(Shifts, 1);
  ASSERT_DOUBLE_EQ(Start(Shifts, 1), 6 * Hour);
  Roster(tool, 2, 2, QTime(6, 0));  // Monday's first end onto its start
  EXPECT_EQ(Shown, QStringList{QStringLiteral("Error. Start time is equal to or after end time in Regular Time (Mon).")});
  EXPECT_DOUBLE_EQ(Finish(Shifts, 1), finish);
  Shown.clear();
  ASSERT_DOUBLE_EQ(Finish(Shifts, 5), 46390.875);
  Exception(tool, 3, 2, QTime(21, 0));  // Inventory's start onto its end
  EXPECT_EQ(Shown, QStringList{QStringLiteral(
                       "Error. Start time is equal to or after end time in Non Working Time/OverTime (Inventory).")});
  EXPECT_DOUBLE_EQ(Start(Shifts, 5), 46390.75);
}

// Lock, edits in every part of the window, Save: the define reaches the
// server and another session reads it all back; a refused define keeps the edits.
TEST_F(CalendarToolTest, ALockEditSaveCycleIsReadBackAndARefusedDefineKeepsTheEdits) {
  TfrmCalendar* tool = Open();
  ASSERT_NE(tool, nullptr);
  const qsizetype mark = FServer->CallLog().size();
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, Shifts));
  tool->edtDesc->setFocus();
  tool->edtDesc->SetText(QStringLiteral("Three shifts"));
  tool->edtVersion->setFocus();
  QApplication::processEvents();
  Roster(tool, 4, 1, QTime(9, 0));
  Roster(tool, 4, 2, QTime(17, 30));
  Exception(tool, 0, 3, QStringLiteral("Non"));
  Exception(tool, 1, 3, QStringLiteral("Stocktake"));
  Exception(tool, 3, 3, QTime(8, 0));
  EXPECT_TRUE(Shown.isEmpty()) << Shown.join(u'|').toStdString();
  ASSERT_EQ(Count(Shifts), 7);
  Window->btnCommit->click();
  ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString();
  const QStringList calls = Calls(mark);
  EXPECT_FALSE(calls.filter(QStringLiteral("KVO_LockObject 9")).isEmpty()) << calls.join(u'|').toStdString();
  EXPECT_EQ(calls.filter(QStringLiteral("KVO_Define")), QStringList{QStringLiteral("KVO_DefineCalendarEx")});

  const auto read = OtherReads(Shifts);
  ASSERT_GE(read.size(), 13u);
  EXPECT_EQ(read.at(1).Text, "Shifts");
  EXPECT_EQ(read.at(4).Text, "Three shifts");
  ASSERT_EQ(read.at(9).Size(), 7u);
  EXPECT_EQ(read.at(9).At(5).Int(), 4);
  EXPECT_NEAR(read.at(10).At(5).Real(), 9 * Hour, 1e-9);
  EXPECT_NEAR(read.at(11).At(5).Real(), 17.5 * Hour, 1e-9);
  EXPECT_EQ(read.at(9).At(6).Int(), NonWorkingCategory);
  EXPECT_NEAR(read.at(10).At(6).Real(), TodayValue + 8 * Hour, 1e-9);
  EXPECT_NEAR(read.at(11).At(6).Real(), TodayValue + 1, 1e-9);
  EXPECT_EQ(read.at(12).At(6).Text(), "Stocktake");

  // A refused define: nothing stored, the edit kept.
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, Shifts));
  Roster(tool, 4, 1, QTime(8, 0));
  QString error;
  ASSERT_EQ(DIAG_FailNext(QStringLiteral("KVO_DefineCalendarEx"), 1, QStringLiteral("Refused by the test"), error), 0);
  Window->btnCommit->click();
  EXPECT_FALSE(Saved());
  EXPECT_NEAR(OtherReads(Shifts).at(10).At(5).Real(), 9 * Hour, 1e-9);
  EXPECT_TRUE(DM->IsModified(Cal, Shifts));
  EXPECT_DOUBLE_EQ(Start(Shifts, 6), 8 * Hour);
  EXPECT_EQ(tool->grdRoster->Cells(4, 1), QStringLiteral("08:00:00"));

  // Cancel drops the edit and the lock; the tool shows what is stored. Then the tool closes.
  Window->Cancel();
  QApplication::processEvents();
  EXPECT_FALSE(DM->IsModified(Cal, Shifts));
  EXPECT_FALSE(tool->EditMode());
  EXPECT_NEAR(Start(Shifts, 6), 9 * Hour, 1e-9);
  EXPECT_EQ(tool->grdRoster->Cells(4, 1), QStringLiteral("09:00:00"));
  EXPECT_TRUE(tool->edtDesc->ReadOnly());
  tool->Close();  // the window's close box
  QApplication::processEvents();
  EXPECT_EQ(Window->ActiveConfigTool(), nullptr);
}

// Durations and totals are read back by their own form, not as a time of
// the locale: with a 12-hour clock the day totals still add up.
TEST_F(CalendarToolTest, TotalsAddUpUnderATwelveHourClock) {
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  TfrmCalendar* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, Shifts));
  EXPECT_EQ(tool->grdRoster->Cells(2, 1), QLocale().toString(QTime(6, 0), LongTimeFormat(QLocale())));
  EXPECT_EQ(tool->grdRoster->Cells(2, 3), QStringLiteral("04:00:00"));
  EXPECT_EQ(tool->grdRosterTotals->Cells(2, 0), QStringLiteral("12:00:00"));
  Roster(tool, 2, 10, QTime(22, 0));
  Roster(tool, 2, 11, QTime(23, 30));
  EXPECT_TRUE(Shown.isEmpty()) << Shown.join(u'|').toStdString();
  EXPECT_EQ(tool->grdRoster->Cells(2, 12), QStringLiteral("01:30:00"));
  EXPECT_EQ(tool->grdRosterTotals->Cells(2, 0), QStringLiteral("13:30:00"));
}

// A lock the server refuses (another administrator holds the calendar)
// shows the server's text; the edit is taken back.
TEST_F(CalendarToolTest, ARefusedLockShowsTheServersTextAndEditsNothing) {
  WireSession other;
  std::string error;
  ASSERT_TRUE(other.Login(*FServer, "reader", error)) << error;
  ASSERT_EQ(other.Call("KVO_LockObject", {W::Int(other.OperatorId), W::Int(Cal), W::Int(Clash)}, nullptr, &error), 0)
      << error;
  TfrmCalendar* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, Clash));
  Roster(tool, 3, 1, QTime(9, 0));
  ASSERT_EQ(Shown.size(), 1);
  EXPECT_TRUE(Shown[0].contains(QStringLiteral("The object 102 of class 9 is locked by reader."))) << Shown[0].toStdString();
  EXPECT_EQ(Count(Clash), 2);
  EXPECT_FALSE(DM->IsModified(Cal, Clash));
  EXPECT_EQ(tool->grdRoster->Cells(3, 1), QString());
  other.Logout();
}

// The modal picker makes a new calendar of its own, named like New does;
// an error reported for a calendar selects it on its page.
TEST_F(CalendarToolTest, TheModalPickerAndAnErrorForACalendar) {
  TfrmCalendar* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  int key = 0;
  std::unique_ptr<TfrmCalendar> picker(TfrmMaint::Create<TfrmCalendar>(nullptr, Cal, 0, key, {mmModal}));
  ASSERT_GT(key, 0);
  EXPECT_EQ(picker->GetObjectKey(), key);
  EXPECT_EQ(picker->edtName->Text(), QStringLiteral("New Calendar"));
  EXPECT_EQ(picker->edtDesc->Text(), QStringLiteral("New Calendar Description"));
  EXPECT_TRUE(picker->pnlModal->isVisibleTo(picker.get()));
  picker->ModalCancel();
  picker.reset();

  int obsolete = OldRoster;
  tool->FocusOnError(Cal, 0, obsolete, {});
  EXPECT_EQ(tool->pgcListView->ActivePage(), tool->tsObsolete);
  EXPECT_EQ(tool->GetObjectKey(), OldRoster);
  EXPECT_EQ(tool->lblLastMod->Caption(), QStringLiteral("Obsolete Date"));
  EXPECT_TRUE(tool->edtName->ReadOnly());
  int clash = Clash;
  tool->FocusOnError(Cal, 0, clash, {});
  EXPECT_EQ(tool->pgcListView->ActivePage(), tool->tsCurrent);
  EXPECT_EQ(tool->GetObjectKey(), Clash);
}

// A server of its own: the sequence commits to starter calendars the suite's other tests read.
class CalendarToolSequenceTest : public CalendarToolTest {};

// Another administrator saves a calendar while this one edits another:
// Refresh shows theirs and keeps the held edit; Save stores both.
TEST_F(CalendarToolSequenceTest, AnotherSessionsSaveMeanwhileIsKeptBesideTheHeldEdit) {
  TfrmCalendar* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, Shifts));
  tool->edtDesc->setFocus();
  tool->edtDesc->SetText(QStringLiteral("Held"));
  tool->edtVersion->setFocus();
  QApplication::processEvents();
  ASSERT_EQ(Str(Shifts, fkDescription), QStringLiteral("Held"));

  WireSession other;
  std::string error;
  ASSERT_TRUE(other.Login(*FServer, "reader", error)) << error;
  const std::map<size_t, nqw::wire::Value> given{
      {2, W::Int(1)},           {3, W::Ints({Clash})},          {4, W::Texts({"Clash Two"})},
      {5, W::Texts({"Clash Two"})}, {6, W::Ints({0})},          {7, W::Texts({"Moved"})},
      {8, W::Texts({""})},      {9, W::Ints({0})},              {10, W::Ints({2})},
      {11, W::Int(2)},          {12, W::Ints({2, 2})},          {13, W::Reals({9 * Hour, 12 * Hour})},
      {14, W::Reals({12 * Hour, 14 * Hour})}, {15, W::Texts({"", ""})}, {16, W::Ints({1})},
      {17, W::Reals({0})},      {18, W::Texts({""})},           {19, W::Texts({""})}};
  ASSERT_TRUE(other.CommitDefine(Cal, Clash, "KVO_DefineCalendarEx", given, &error)) << error;
  other.Logout();

  Window->btnRefresh->click();
  Activate(tool);
  EXPECT_EQ(tool->FindNode(Cal, Clash)->Text(), QStringLiteral("Clash Two"));
  EXPECT_EQ(tool->GetObjectKey(), Shifts);
  EXPECT_EQ(tool->edtDesc->Text(), QStringLiteral("Held"));

  Window->btnCommit->click();
  ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString();
  EXPECT_EQ(OtherReads(Shifts).at(4).Text, "Held");
  const auto clash = OtherReads(Clash);
  EXPECT_EQ(clash.at(1).Text, "Clash Two");
  EXPECT_NEAR(clash.at(10).At(1).Real(), 12 * Hour, 1e-9);
}

TEST_F(CalendarToolTest, Screenshots) {
  TfrmCalendar* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  tool->resize(1100, 720);  // within a 1280 x 800 screen
  ASSERT_NO_FATAL_FAILURE(Select(tool, Shifts));
  tool->grdRoster->FocusCell(2, 4);
  tool->grdRoster->ShowColumnControl(2);
  QApplication::processEvents();
  EXPECT_TRUE(tool->grab().save(ScreenshotPath(QStringLiteral("calendar-tool-detail.png"))));
}

}  // namespace

// Times typed key by key into the roster, as the user types them, are stored
// as typed: an empty cell starts from midnight, not from the picker's last
// value, and a separator moves on to the next part. Another session reads back
// what Save stored.
TEST_F(CalendarToolTest, TypedTimesAreStoredAsTyped) {
  TfrmCalendar* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, Shifts));
  auto type = [&](int column, int row, const QString& keys) {
    tool->grdRoster->setFocus();
    tool->grdRoster->FocusCell(column, row);
    QApplication::processEvents();
    for (QChar key : keys) QTest::keyClicks(QApplication::focusWidget(), QString(key));
    tool->edtVersion->setFocus();
    QApplication::processEvents();
  };
  const struct {
    int Column, Row;
    const char* Keys;
    double Stored;
  } cases[] = {
      {5, 1, "08:30", 8.5 * Hour},         {5, 2, "17", 17 * Hour},
      {6, 1, "9", 9 * Hour},               {6, 2, "12:15:30", (12 * 3600 + 15 * 60 + 30) / 86400.0},
      {7, 1, "7:5", (7 * 60 + 5) / 1440.0}, {7, 2, "23:59", (23 * 60 + 59) / 1440.0},
  };
  for (const auto& c : cases) type(c.Column, c.Row, QString::fromLatin1(c.Keys));
  EXPECT_TRUE(Shown.isEmpty()) << Shown.join(u'|').toStdString();
  QStringList cells;
  for (const auto& c : cases) cells << tool->grdRoster->Cells(c.Column, c.Row);
  EXPECT_EQ(cells, QStringList({"08:30:00", "17:00:00", "09:00:00", "12:15:30", "07:05:00", "23:59:00"}));
  Window->btnCommit->click();
  ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString();

  const auto read = OtherReads(Shifts);
  ASSERT_GE(read.size(), 12u);
  // Stored periods by day (category), start and finish.
  std::map<int, std::pair<double, double>> stored;
  for (size_t n = 0; n < read.at(9).Size(); ++n)
    stored[read.at(9).At(n).Int()] = {read.at(10).At(n).Real(), read.at(11).At(n).Real()};
  for (int day : {5, 6, 7}) {
    ASSERT_EQ(stored.count(day), 1u) << day;
    const auto& start = cases[(day - 5) * 2];
    const auto& finish = cases[(day - 5) * 2 + 1];
    EXPECT_NEAR(stored[day].first, start.Stored, 1e-9) << start.Keys;
    EXPECT_NEAR(stored[day].second, finish.Stored, 1e-9) << finish.Keys;
  }
}

// A user's walk on a server that speaks UTF-8: a new exception row with a
// description beyond Latin-1 and a roster change, Undo (the row and the
// change go, the grids show the stored rows), the same again with Refresh
// while they are pending (kept), Save; another session reads the bytes as
// typed. Slips: Undo leaving the new row in the grid or the count, Refresh
// dropping a pending row, the description stored in another encoding.
// A server of its own: the walk saves to Shifts, whose rows the suite's other tests count.
class CalendarWalkTest : public CalendarToolTest {};

TEST_F(CalendarWalkTest, ANewRowSurvivesRefreshGoesWithUndoAndIsStoredAsTyped) {
  ASSERT_TRUE(SpeakUtf8(FIni));
  TfrmCalendar* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, Shifts));
  const int stored = Count(Shifts), storedRows = tool->grdExp->RowCount();
  const QString storedRoster = tool->grdRoster->Cells(4, 1);
  const QString described = QString::fromUtf8("Inventur caf\xc3\xa9 \xe6\xa3\x9a\xe5\x8d\xb8");
  auto edit = [&] {
    Roster(tool, 4, 1, QTime(9, 30));
    Roster(tool, 4, 2, QTime(17, 30));
    tool->grdExp->FocusCell(0, storedRows - 1);
    Exception(tool, 0, storedRows - 1, QStringLiteral("OT"));
    Exception(tool, 1, storedRows - 1, described);
    ASSERT_EQ(Count(Shifts), stored + 2) << "a roster period and an exception";
    ASSERT_EQ(tool->grdExp->Cells(1, storedRows - 1), described);
  };
  ASSERT_NO_FATAL_FAILURE(edit());
  tool->Undo();
  QApplication::processEvents();
  EXPECT_EQ(Count(Shifts), stored);
  EXPECT_FALSE(DM->IsModified(Cal, Shifts));
  EXPECT_EQ(tool->grdExp->RowCount(), storedRows) << "the new row leaves the grid";
  EXPECT_EQ(tool->grdRoster->Cells(4, 1), storedRoster);

  ASSERT_NO_FATAL_FAILURE(Select(tool, Shifts));
  ASSERT_NO_FATAL_FAILURE(edit());
  Window->btnRefresh->click();
  Activate(tool);
  EXPECT_EQ(Count(Shifts), stored + 2) << "Refresh keeps what is pending";
  EXPECT_EQ(tool->grdExp->RowCount(), storedRows + 1);
  EXPECT_EQ(tool->grdExp->Cells(1, storedRows - 1), described);
  EXPECT_EQ(tool->grdRoster->Cells(4, 1), QStringLiteral("09:30:00"));

  Window->btnCommit->click();
  ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString();
  const auto read = OtherReads(Shifts);
  ASSERT_GE(read.size(), 13u);
  ASSERT_EQ(read.at(12).Size(), size_t(stored + 2));
  QStringList descriptions;
  for (size_t i = 0; i < read.at(12).Size(); ++i) descriptions << QString::fromStdString(std::string(read.at(12).At(i).Text()));
  EXPECT_TRUE(descriptions.contains(described)) << descriptions.join(u'|').toStdString();
}

// The exceptions' description editor over a cell shows that cell's text,
// never the last description typed elsewhere. Slip: the editor keeps the
// text it edited last, and a key typed into it writes that text, changed,
// into this row.
TEST_F(CalendarToolTest, TheDescriptionEditorShowsTheCellItIsOver) {
  TfrmCalendar* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, Shifts));
  Exception(tool, 1, 2, QStringLiteral("Stocktake"));
  ASSERT_EQ(tool->grdExp->Cells(1, 2), QStringLiteral("Stocktake"));
  ASSERT_TRUE(tool->grdExp->FocusCell(1, 1));
  tool->grdExp->ShowColumnControl(1);
  EXPECT_EQ(tool->edtExpDesc->Text(), QStringLiteral("Founders Day"));
  EXPECT_EQ(tool->grdExp->Cells(1, 1), QStringLiteral("Founders Day"));
}

// In a locale whose times carry AM and PM the roster's columns show every
// time whole. Slip: columns as wide as "00:00:00", so "11:00:00 AM", drawn
// right-aligned, reads as "1:00:00 AM".
TEST_F(CalendarToolTest, EveryTimeShowsWholeInALocaleWithAmAndPm) {
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  TfrmCalendar* tool = Open();
  ASSERT_NE(tool, nullptr);
  ASSERT_NO_FATAL_FAILURE(Select(tool, Shifts));
  TCalendarGrid* grid = tool->grdRoster;
  int shown = 0;
  for (int row = grid->FixedRows(); row < grid->RowCount(); ++row)
    for (int col = grid->FixedCols(); col < grid->ColCount(); ++col) {
      const QString text = grid->Cells(col, row);
      if (text.isEmpty()) continue;
      ++shown;
      EXPECT_LE(grid->fontMetrics().horizontalAdvance(text), grid->ColWidths(col) - 10)
          << text.toStdString() << " in column " << col;
    }
  EXPECT_GE(shown, 6);
  EXPECT_TRUE(grid->Cells(2, 1).endsWith(QStringLiteral("AM"))) << grid->Cells(2, 1).toStdString();
}

// Times typed into the roster's cells as on any clock, through the real
// editor: hours alone, hours and minutes with or without a separator or a
// leading zero, Return to end, seconds when typed; over an empty cell and over
// a filled one, each stores what was typed, seconds zero where not typed, and
// another session reads it back. Slips: a digit landing in the minutes or
// seconds of a filled cell's value, a separator moving past the minutes
// (08:00:30), Return ending the edit before the typed hour is taken.
class CalendarTypedTimesTest : public CalendarToolTest {
 protected:
  void TypeTimesAsOnAClock();
};

TEST_F(CalendarTypedTimesTest, TimesTypedAsOnAClockAreStoredAsTypedOverEmptyAndFilledCells) { TypeTimesAsOnAClock(); }

// The same keys where times show with AM and PM: a clock reading typed is
// still taken on the 24-hour clock ("17:45" is 5:45 PM, not refused).
TEST_F(CalendarTypedTimesTest, TimesTypedAsOnAClockAreStoredAsTypedWhereTimesShowAmAndPm) {
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  TypeTimesAsOnAClock();
}

void CalendarTypedTimesTest::TypeTimesAsOnAClock() {
  TfrmCalendar* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, Shifts));
  // Keys typed one by one into whatever has the focus, the first into the grid, which opens the editor;
  // ":" with Shift held, as a keyboard sends it (Shift pressed on its own first).
  auto type = [&](int column, int row, const QString& keys, bool returnAtEnd) {
    tool->grdRoster->setFocus();
    ASSERT_TRUE(tool->grdRoster->FocusCell(column, row));
    QApplication::processEvents();
    for (QChar key : keys) {
      QWidget* to = QApplication::focusWidget();
      if (key == u':') {
        QTest::keyPress(to, Qt::Key_Shift);
        QTest::keyClick(to, ':', Qt::ShiftModifier);
        QTest::keyRelease(to, Qt::Key_Shift, Qt::ShiftModifier);
      } else {
        QTest::keyClicks(to, QString(key));
      }
    }
    if (returnAtEnd) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    tool->edtVersion->setFocus();
    QApplication::processEvents();
  };
  const struct {
    const char* Keys;
    bool Return;
    QTime Time;
  } cases[] = {
      {"8:30", false, QTime(8, 30)}, {"08:30", false, QTime(8, 30)}, {"0830", false, QTime(8, 30)},
      {"8", false, QTime(8, 0)},     {"9", true, QTime(9, 0)},        {"17:45:10", false, QTime(17, 45, 10)},
  };
  // Every day but Monday, whose periods the starter data fills.
  const int days[] = {1, 3, 4, 5, 6, 7};
  const int n = static_cast<int>(std::size(cases));
  auto stored = [&] {
    const auto read = OtherReads(Shifts);
    std::map<int, std::pair<double, double>> periods;  // by day
    for (size_t i = 0; read.size() > 11 && i < read.at(9).Size(); ++i)
      periods[read.at(9).At(i).Int()] = {read.at(10).At(i).Real(), read.at(11).At(i).Real()};
    return periods;
  };
  auto fraction = [](QTime t) { return t.msecsSinceStartOfDay() / 86400000.0; };
  // First over empty cells, then each cell takes the next case over the value it stored.
  for (const int shift : {0, 1}) {
    SCOPED_TRACE(shift ? "over filled cells" : "over empty cells");
    for (int i = 0; i < n; ++i) {
      const auto& c = cases[(i + shift) % n];
      SCOPED_TRACE(c.Keys);
      if (shift) ASSERT_FALSE(tool->grdRoster->Cells(days[i], 1).isEmpty());
      ASSERT_NO_FATAL_FAILURE(type(days[i], 1, QString::fromLatin1(c.Keys), c.Return));
      ASSERT_NO_FATAL_FAILURE(type(days[i], 2, shift ? QStringLiteral("22") : QStringLiteral("23:30"), false));
      EXPECT_EQ(tool->grdRoster->Cells(days[i], 1), QLocale().toString(c.Time, LongTimeFormat(QLocale())));
    }
    EXPECT_TRUE(Shown.isEmpty()) << Shown.join(u'|').toStdString();
    Shown.clear();
    Window->btnCommit->click();
    ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString();
    Activate(tool);
    if (!tool->EditMode()) Lock(tool);
    ASSERT_NO_FATAL_FAILURE(Select(tool, Shifts));
    const auto periods = stored();
    for (int i = 0; i < n; ++i) {
      const auto& c = cases[(i + shift) % n];
      SCOPED_TRACE(c.Keys);
      ASSERT_EQ(periods.count(days[i]), 1u) << days[i];
      EXPECT_NEAR(periods.at(days[i]).first, fraction(c.Time), 1e-9);
      EXPECT_NEAR(periods.at(days[i]).second, fraction(shift ? QTime(22, 0) : QTime(23, 30)), 1e-9);
    }
  }
}

namespace {

// Times typed key by key into every time editor of the tool, in the locales
// whose time formats differ (AM/PM, 24 hours): each text is read whole when
// the cell is left, whatever its keys make on the way ("93" no time yet,
// "930" 09:30), so it is stored as typed and another session reads it back;
// Return ends the edit there and then; a text that makes no time is refused,
// naming it, and the cell keeps its time; "24:00" is the end of the day where
// the field can hold it (an exception's To Time: the next day's 00:00) and
// refused where it cannot (the roster's day). Slips: a key that makes no time
// yet dropped (930 stored as 09:00, 24:00 as 02:00), Return leaving the
// editor open, a refused text stored as another time.
class CalendarKeyByKeyTest : public CalendarToolTest, public ::testing::WithParamInterface<QLocale> {
 protected:
  // The window in the test's locale, locked, with Shifts shown.
  TfrmCalendar* OpenShifts() {
    QLocale::setDefault(GetParam());
    TfrmCalendar* tool = Open();
    if (!tool) return nullptr;
    Lock(tool);
    Select(tool, Shifts);
    return HasFatalFailure() ? nullptr : tool;
  }
  // Keys one by one into whatever has the focus; ":" with Shift held, as a keyboard sends it.
  static void Keys(const QString& text) {
    for (QChar key : text) {
      QWidget* to = QApplication::focusWidget();
      if (key == u':') {
        QTest::keyPress(to, Qt::Key_Shift);
        QTest::keyClick(to, ':', Qt::ShiftModifier);
        QTest::keyRelease(to, Qt::Key_Shift, Qt::ShiftModifier);
      } else {
        QTest::keyClicks(to, QString(key));
      }
    }
  }
  // A grid cell focused and keys typed onto it: the first opens its editor.
  static void KeysIntoCell(TDunmoreStringGrid* grid, int column, int row, const QString& text) {
    grid->setFocus();
    ASSERT_TRUE(grid->FocusCell(column, row));
    QApplication::processEvents();
    Keys(text);
  }
  // The focus to another control of the window: the cell's editor is left.
  static void Leave(TfrmCalendar* tool) {
    tool->edtVersion->setFocus();
    QApplication::processEvents();
  }
};

INSTANTIATE_TEST_SUITE_P(Locales, CalendarKeyByKeyTest,
                         ::testing::Values(QLocale(QLocale::English, QLocale::UnitedStates),
                                           QLocale(QLocale::English, QLocale::UnitedKingdom),
                                           QLocale(QLocale::German, QLocale::Germany)),
                         [](const auto& info) { return info.param.name().toStdString(); });

TEST_P(CalendarKeyByKeyTest, TimesTypedKeyByKeyAreReadWholeWhenTheCellIsLeft) {
  TfrmCalendar* tool = OpenShifts();
  ASSERT_NE(tool, nullptr);
  auto keys = [](TDunmoreStringGrid* grid, int column, int row, const QString& text) {
    KeysIntoCell(grid, column, row, text);
  };
  auto leave = [tool] { Leave(tool); };
  const QString format = LongTimeFormat(QLocale());
  auto shown = [&](QTime t) { return QLocale().toString(t, format); };

  // Work pending first: Monday's first period ends at 11 now.
  ASSERT_NO_FATAL_FAILURE(keys(tool->grdRoster, 2, 2, QStringLiteral("11")));
  leave();
  ASSERT_EQ(tool->grdRoster->Cells(2, 2), shown(QTime(11, 0)));

  // Roster periods on Sunday, Tuesday and Wednesday: the start as the table says, the end at 23:00.
  const struct {
    int Column;
    const char* Keys;
    QTime Time;
  } roster[] = {{1, "930", QTime(9, 30)}, {3, "745", QTime(7, 45)}, {4, "415", QTime(4, 15)}};
  for (const auto& c : roster) {
    SCOPED_TRACE(c.Keys);
    ASSERT_NO_FATAL_FAILURE(keys(tool->grdRoster, c.Column, 1, QString::fromLatin1(c.Keys)));
    leave();
    ASSERT_NO_FATAL_FAILURE(keys(tool->grdRoster, c.Column, 2, QStringLiteral("23")));
    leave();
    EXPECT_EQ(tool->grdRoster->Cells(c.Column, 1), shown(c.Time));
  }
  // "9" and Return on Thursday: the editor closes, the grid has the keyboard, the cell its time.
  ASSERT_NO_FATAL_FAILURE(keys(tool->grdRoster, 5, 1, QStringLiteral("9")));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_FALSE(tool->dtpGridRoster->isVisible());
  EXPECT_EQ(QApplication::focusWidget(), tool->grdRoster);
  EXPECT_EQ(tool->grdRoster->Cells(5, 1), shown(QTime(9, 0)));
  ASSERT_NO_FATAL_FAILURE(keys(tool->grdRoster, 5, 2, QStringLiteral("2145")));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  leave();
  EXPECT_EQ(tool->grdRoster->Cells(5, 2), shown(QTime(21, 45)));
  EXPECT_TRUE(Shown.isEmpty()) << Shown.join(u'|').toStdString();

  // Texts that make no time, and the end of the day where a roster day cannot hold it: refused by name.
  const struct {
    const char* Keys;
    const char* Says;
  } refused[] = {{"93", "'93' is not a valid time"},
                 {"8:305", "'8:305' is not a valid time"},
                 {"24:00", "'24:00' is the end of the day"}};
  for (const auto& c : refused) {
    SCOPED_TRACE(c.Keys);
    Shown.clear();
    ASSERT_NO_FATAL_FAILURE(keys(tool->grdRoster, 2, 2, QString::fromLatin1(c.Keys)));
    leave();
    ASSERT_EQ(Shown.size(), 1) << Shown.join(u'|').toStdString();
    EXPECT_TRUE(Shown.first().startsWith(QString::fromLatin1(c.Says))) << Shown.first().toStdString();
    EXPECT_EQ(tool->grdRoster->Cells(2, 2), shown(QTime(11, 0)));
    EXPECT_DOUBLE_EQ(Finish(Shifts, 1), 11 * Hour);
  }
  Shown.clear();

  // Exceptions: "Founders Day" from 09:30 of its day, "Inventory" to the end of its day.
  const int founders = ExceptionRow(tool, QStringLiteral("Founders Day"));
  const int inventory = ExceptionRow(tool, QStringLiteral("Inventory"));
  ASSERT_GT(founders, 0);
  ASSERT_GT(inventory, 0);
  const int foundersPeriod = tool->ExceptionRowPeriod(founders), inventoryPeriod = tool->ExceptionRowPeriod(inventory);
  const double foundersDay = std::trunc(Start(Shifts, foundersPeriod));
  const double inventoryDay = std::trunc(Finish(Shifts, inventoryPeriod));
  ASSERT_NO_FATAL_FAILURE(keys(tool->grdExp, 3, founders, QStringLiteral("930")));
  leave();
  ASSERT_NO_FATAL_FAILURE(keys(tool->grdExp, 5, inventory, QStringLiteral("24:00")));
  leave();
  EXPECT_TRUE(Shown.isEmpty()) << Shown.join(u'|').toStdString();
  EXPECT_EQ(tool->grdExp->Cells(3, founders), shown(QTime(9, 30)));
  EXPECT_EQ(tool->grdExp->Cells(5, inventory), shown(QTime(0, 0)));
  EXPECT_EQ(tool->grdExp->Cells(4, inventory), FormatPeriodDate(inventoryDay + 1, QLocale()));

  Window->btnCommit->click();
  ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString();
  // Another session reads every period back: (day or category, start, finish).
  const auto read = OtherReads(Shifts);
  ASSERT_GE(read.size(), 12u);
  std::vector<std::tuple<int, double, double>> periods;
  for (size_t n = 0; n < read.at(9).Size(); ++n)
    periods.emplace_back(read.at(9).At(n).Int(), read.at(10).At(n).Real(), read.at(11).At(n).Real());
  auto stored = [&](int category, double start, double finish) {
    for (const auto& [c, s, f] : periods)
      if (c == category && std::abs(s - start) < 1e-9 && std::abs(f - finish) < 1e-9) return true;
    return false;
  };
  auto fraction = [](QTime t) { return t.msecsSinceStartOfDay() / 86400000.0; };
  EXPECT_TRUE(stored(2, 6 * Hour, 11 * Hour));
  for (const auto& c : roster) EXPECT_TRUE(stored(c.Column, fraction(c.Time), 23 * Hour)) << c.Keys;
  EXPECT_TRUE(stored(5, 9 * Hour, fraction(QTime(21, 45))));
  bool foundersFrom = false, inventoryTo = false;
  for (const auto& [c, s, f] : periods) {
    foundersFrom |= c == NonWorkingCategory && std::abs(s - (foundersDay + fraction(QTime(9, 30)))) < 1e-9;
    inventoryTo |= c == OverTimeCategory && std::abs(f - (inventoryDay + 1)) < 1e-9;
  }
  EXPECT_TRUE(foundersFrom);
  EXPECT_TRUE(inventoryTo);
}

// Dates typed key by key into the exception grid's date cells, as each locale writes them: one or two
// digits for day and month, a two-digit year by the cut-off. Slips: the picker's sections cut a
// four-digit year typed where two show, a one-digit day or a two-digit year under a four-digit format
// land in the wrong part, and a text that makes no date is stored as some other date.
TEST_P(CalendarKeyByKeyTest, DatesTypedKeyByKeyAreReadByTheLocale) {
  TfrmCalendar* tool = OpenShifts();
  ASSERT_NE(tool, nullptr);
  auto keys = [tool](int column, int row, const QString& text) { KeysIntoCell(tool->grdExp, column, row, text); };
  auto leave = [tool] { Leave(tool); };
  const int founders = ExceptionRow(tool, QStringLiteral("Founders Day"));
  const int inventory = ExceptionRow(tool, QStringLiteral("Inventory"));
  ASSERT_GT(founders, 0);
  ASSERT_GT(inventory, 0);
  const int foundersPeriod = tool->ExceptionRowPeriod(founders), inventoryPeriod = tool->ExceptionRowPeriod(inventory);
  const double inventoryFinish = Finish(Shifts, inventoryPeriod);
  // Work pending first: the Founders Day ends a day later.
  ASSERT_NO_FATAL_FAILURE(keys(4, founders, FormatPeriodDate(46390, QLocale())));
  leave();
  ASSERT_DOUBLE_EQ(Finish(Shifts, foundersPeriod), 46390);

  struct Typed {
    const char* Keys;
    QDate Read;
  };
  const bool german = GetParam().language() == QLocale::German;
  const bool american = GetParam().territory() == QLocale::UnitedStates;
  const std::vector<Typed> typed =
      german     ? std::vector<Typed>{{"1.2.26", {2026, 2, 1}}, {"17.12.2026", {2026, 12, 17}}, {"3.4.70", {1970, 4, 3}}}
      : american ? std::vector<Typed>{{"12/10/25", {2025, 12, 10}}, {"2/1/2026", {2026, 2, 1}}, {"4/3/70", {1970, 4, 3}}}
                 : std::vector<Typed>{{"10/12/25", {2025, 12, 10}}, {"1/2/2026", {2026, 2, 1}}, {"3/4/70", {1970, 4, 3}}};
  for (const Typed& t : typed) {
    SCOPED_TRACE(t.Keys);
    ASSERT_NO_FATAL_FAILURE(keys(2, founders, QString::fromLatin1(t.Keys)));
    leave();
    EXPECT_EQ(tool->grdExp->Cells(2, founders), FormatPeriodDate(rtl::FromQDate(t.Read), QLocale()));
    EXPECT_DOUBLE_EQ(std::trunc(Start(Shifts, foundersPeriod)), rtl::FromQDate(t.Read));
  }
  EXPECT_TRUE(Shown.isEmpty()) << Shown.join(u'|').toStdString();
  // A text that makes no date is refused by name; the cell keeps its date.
  for (const char* keysTyped : {"31.2.26", "12.34.5678", "1.2"}) {
    SCOPED_TRACE(keysTyped);
    Shown.clear();
    QString text = QString::fromLatin1(keysTyped);
    if (!german) text.replace(u'.', u'/');
    ASSERT_NO_FATAL_FAILURE(keys(4, inventory, text));
    leave();
    ASSERT_EQ(Shown.size(), 1) << Shown.join(u'|').toStdString();
    EXPECT_TRUE(Shown.first().startsWith(QStringLiteral("'%1' is not a valid date").arg(text))) << Shown.first().toStdString();
    EXPECT_DOUBLE_EQ(Finish(Shifts, inventoryPeriod), inventoryFinish);
  }
  Shown.clear();
  Window->btnCommit->click();
  ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString();
  // Another session reads the last date typed and the pending finish back.
  const auto read = OtherReads(Shifts);
  ASSERT_GE(read.size(), 12u);
  bool founder = false, inventoryKept = false;
  for (size_t n = 0; n < read.at(9).Size(); ++n) {
    const int c = read.at(9).At(n).Int();
    const double s = read.at(10).At(n).Real(), f = read.at(11).At(n).Real();
    founder |= c == NonWorkingCategory && std::trunc(s) == rtl::FromQDate(typed.back().Read) && f == 46390;
    inventoryKept |= c == OverTimeCategory && std::abs(f - inventoryFinish) < 1e-9;
  }
  EXPECT_TRUE(founder);
  EXPECT_TRUE(inventoryKept);
}

// A date or time typed that makes none, ended by Return or Tab: refused by name, and the editor keeps the
// text and the keyboard so the user mends it. Slips: the grid moving on to the next cell (the next keys
// land there), the editor showing its old value over the text the message names, the message given twice
// (once for the key, once for the focus the message takes), the mended text read from the old value.
TEST_P(CalendarKeyByKeyTest, ARefusedDateOrTimeKeepsItsTextAndTheKeyboard) {
  TfrmCalendar* tool = OpenShifts();
  ASSERT_NE(tool, nullptr);
  auto type = [](const QString& text) { Keys(text); };
  auto start = [tool](int column, int row, const QString& text) { KeysIntoCell(tool->grdExp, column, row, text); };
  auto text = [](TCalendarPicker* picker) { return picker->findChild<QLineEdit*>()->text(); };
  const int founders = ExceptionRow(tool, QStringLiteral("Founders Day"));
  const int inventory = ExceptionRow(tool, QStringLiteral("Inventory"));
  ASSERT_GT(founders, 0);
  ASSERT_GT(inventory, 0);
  const int foundersPeriod = tool->ExceptionRowPeriod(founders), inventoryPeriod = tool->ExceptionRowPeriod(inventory);
  // Work pending first: the Founders Day ends a day later.
  ASSERT_NO_FATAL_FAILURE(start(4, founders, FormatPeriodDate(46390, QLocale())));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  ASSERT_DOUBLE_EQ(Finish(Shifts, foundersPeriod), 46390);
  const bool german = GetParam().language() == QLocale::German;
  const bool american = GetParam().territory() == QLocale::UnitedStates;
  const QString bad = german ? QStringLiteral("31.2.27") : QStringLiteral("31/2/27");
  const QString mended = german ? QStringLiteral("1.3.27") : american ? QStringLiteral("3/1/27") : QStringLiteral("1/3/27");

  for (Qt::Key end : {Qt::Key_Tab, Qt::Key_Return}) {
    SCOPED_TRACE(end == Qt::Key_Tab ? "Tab" : "Return");
    Shown.clear();
    ASSERT_NO_FATAL_FAILURE(start(4, inventory, bad));
    QTest::keyClick(QApplication::focusWidget(), end);
    QApplication::processEvents();
    ASSERT_EQ(Shown, QStringList{InvalidDateText(bad, QLocale())});
    EXPECT_EQ(QApplication::focusWidget(), tool->dtpGridDate2);
    EXPECT_EQ(text(tool->dtpGridDate2), bad);
    EXPECT_EQ(tool->grdExp->Col(), 4);
    // Mended: the typed text less its last keys, the day meant, and the key again.
    for (int n = 0; n < bad.size(); ++n) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    type(mended);
    QTest::keyClick(QApplication::focusWidget(), end);
    QApplication::processEvents();
    EXPECT_EQ(Shown.size(), 1) << Shown.join(u'|').toStdString();
    EXPECT_EQ(tool->grdExp->Cells(4, inventory), FormatPeriodDate(rtl::FromQDate({2027, 3, 1}), QLocale()));
    EXPECT_EQ(std::trunc(Finish(Shifts, inventoryPeriod)), rtl::FromQDate({2027, 3, 1}));
  }
  // A time: "93" refused on Return, mended to "930"; then Esc on a refused text takes the old time back.
  Shown.clear();
  ASSERT_NO_FATAL_FAILURE(start(3, founders, QStringLiteral("93")));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  ASSERT_EQ(Shown, QStringList{InvalidTimeText(QStringLiteral("93"))});
  EXPECT_EQ(text(tool->dtpGridTime1), QStringLiteral("93"));
  EXPECT_TRUE(tool->dtpGridTime1->isVisible());
  type(QStringLiteral("0"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  QApplication::processEvents();
  const double foundersDay = std::trunc(Start(Shifts, foundersPeriod));
  EXPECT_DOUBLE_EQ(Start(Shifts, foundersPeriod), foundersDay + 9.5 * Hour);
  ASSERT_NO_FATAL_FAILURE(start(3, founders, QStringLiteral("77")));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  tool->edtVersion->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(Shown.size(), 2) << Shown.join(u'|').toStdString();
  EXPECT_DOUBLE_EQ(Start(Shifts, foundersPeriod), foundersDay + 9.5 * Hour);

  // An empty roster cell, the message a window of its own that takes the keyboard while it is up: the
  // refusal makes no period (slip: the editor closed as the window came back and its midnight was written).
  WhileShown = [&] {
    QApplication::setActiveWindow(Window.get());
    QApplication::processEvents();
  };
  const int periods = DM->GetObjIntVal(Cal, Shifts, fkPeriodCount);
  int day = 1;  // a day whose first start cell is empty (the other tests of the suite fill some)
  while (day < 7 && !tool->grdRoster->Cells(day, 1).isEmpty()) ++day;
  ASSERT_TRUE(tool->grdRoster->Cells(day, 1).isEmpty());
  Shown.clear();
  ASSERT_NO_FATAL_FAILURE(KeysIntoCell(tool->grdRoster, day, 1, QStringLiteral("93")));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  WhileShown = nullptr;
  // The message closed: the window is activated again (as the window manager does it, after the key).
  Activate(tool);
  QEvent activated(QEvent::WindowActivate);
  QApplication::sendEvent(tool, &activated);
  QApplication::processEvents();
  EXPECT_EQ(Shown, QStringList{InvalidTimeText(QStringLiteral("93"))});
  EXPECT_TRUE(tool->dtpGridRoster->isVisible());
  EXPECT_EQ(text(tool->dtpGridRoster), QStringLiteral("93"));
  EXPECT_EQ(DM->GetObjIntVal(Cal, Shifts, fkPeriodCount), periods);
  // Esc takes the typing back; the cell left untouched makes no period.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  tool->edtVersion->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(DM->GetObjIntVal(Cal, Shifts, fkPeriodCount), periods);
  EXPECT_TRUE(tool->grdRoster->Cells(day, 1).isEmpty()) << tool->grdRoster->Cells(day, 1).toStdString();

  Shown.clear();
  Window->btnCommit->click();
  ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString();
  const auto read = OtherReads(Shifts);
  ASSERT_GE(read.size(), 12u);
  bool founder = false, inventoryTo = false;
  for (size_t n = 0; n < read.at(9).Size(); ++n) {
    const double s = read.at(10).At(n).Real(), f = read.at(11).At(n).Real();
    founder |= std::abs(s - (foundersDay + 9.5 * Hour)) < 1e-9 && f == 46390;
    inventoryTo |= std::trunc(f) == rtl::FromQDate({2027, 3, 1});
  }
  EXPECT_TRUE(founder);
  EXPECT_TRUE(inventoryTo);
}

// A date refused in one row, then a click on another row's date: Save and Cancel are left to the
// periods the grid shows (neither speaks of an overlap the grid does not show), the first Cancel
// cancels, and a time mended by Return leaves the rows where they were.
TEST_P(CalendarKeyByKeyTest, ARefusedDateLeavesSaveAndCancelToThePeriodsShown) {
  TfrmCalendar* tool = OpenShifts();
  ASSERT_NE(tool, nullptr);
  auto periods = [this] {
    std::multiset<std::tuple<int, double, double>> all;
    for (int n = 1; n <= Count(Shifts); ++n) all.emplace(Category(Shifts, n), Start(Shifts, n), Finish(Shifts, n));
    return all;
  };
  auto noOverlap = [this] {
    for (const QString& s : Shown) EXPECT_FALSE(s.contains(QStringLiteral("overlap"), Qt::CaseInsensitive)) << s.toStdString();
  };
  const int inventory = ExceptionRow(tool, QStringLiteral("Inventory"));
  const int founders = ExceptionRow(tool, QStringLiteral("Founders Day"));
  ASSERT_GT(inventory, 0);
  ASSERT_GT(founders, 0);
  const bool german = GetParam().language() == QLocale::German;
  const QString bad = german ? QStringLiteral("31.2.27") : QStringLiteral("31/2/27");

  // A time refused on Return and mended by Return: the grid keeps its rows in place.
  const int top = tool->grdExp->TopRow();
  Shown.clear();
  ASSERT_NO_FATAL_FAILURE(KeysIntoCell(tool->grdExp, 5, founders, QStringLiteral("93")));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  QApplication::processEvents();
  ASSERT_EQ(Shown, QStringList{InvalidTimeText(QStringLiteral("93"))});
  Keys(QStringLiteral("0"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(Shown.size(), 1) << Shown.join(u'|').toStdString();
  EXPECT_EQ(tool->grdExp->TopRow(), top);
  EXPECT_EQ(ExceptionRow(tool, QStringLiteral("Founders Day")), founders);
  auto mended = periods();

  for (TSpeedButton* button : {Window->btnCommit, Window->btnCancel}) {
    SCOPED_TRACE(button == Window->btnCommit ? "Save" : "Cancel");
    Shown.clear();
    ASSERT_NO_FATAL_FAILURE(KeysIntoCell(tool->grdExp, 2, inventory, bad));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_EQ(Shown, QStringList{InvalidDateText(bad, QLocale())});
    // Then a click on another row's date, the refused text dropped with Esc wherever the keyboard went.
    ClickCell(tool->grdExp, 4, founders);
    WaitForTheWindowBack();
    if (QWidget* focus = QApplication::focusWidget(); focus && qobject_cast<QDateTimeEdit*>(focus->parentWidget()))
      QTest::keyClick(focus, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(periods(), mended) << "a refused date writes nothing, in its row or the one clicked";
    Shown.clear();
    YesAnswer = mrYes;
    button->click();
    QApplication::processEvents();
    YesAnswer = mrNone;
    noOverlap();
    if (button == Window->btnCommit) {
      ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString();
      EXPECT_EQ(periods(), mended);
      // Locked again with a change of its own pending, for Cancel to take back.
      Lock(tool);
      ASSERT_NO_FATAL_FAILURE(Select(tool, Shifts));
      ASSERT_NO_FATAL_FAILURE(KeysIntoCell(tool->grdExp, 5, founders, QStringLiteral("1000")));
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
      QApplication::processEvents();
      ASSERT_NE(periods(), mended);
      mended = periods();
    }
  }
  // One Cancel took back what was not saved: the grid and the calendar show what the server holds.
  const auto read = OtherReads(Shifts);
  ASSERT_GE(read.size(), 12u);
  std::multiset<std::tuple<int, double, double>> readBack;
  for (size_t n = 0; n < read.at(9).Size(); ++n)
    readBack.emplace(read.at(9).At(n).Int(), read.at(10).At(n).Real(), read.at(11).At(n).Real());
  EXPECT_EQ(periods(), readBack);
  EXPECT_FALSE(DM->IsModified(Cal, Shifts));
}

// A From Date moved past the end of an exception that already overlaps
// another is refused whole: the end does not follow and the start stays
// (slip: the start alone written, past its own end).
TEST_F(CalendarToolTest, AFromDateRefusedForAnOverlapMovesNeitherEnd) {
  TfrmCalendar* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, Shifts));
  int row = tool->grdExp->RowCount() - 1;
  Exception(tool, 0, row, QStringLiteral("Non"));
  Exception(tool, 1, row, QStringLiteral("First"));
  const int first = tool->ExceptionRowPeriod(row);
  row = tool->grdExp->RowCount() - 1;
  Exception(tool, 0, row, QStringLiteral("Non"));
  Exception(tool, 1, row, QStringLiteral("Second"));
  const int second = tool->ExceptionRowPeriod(row);
  ASSERT_GT(first, 0);
  ASSERT_GT(second, 0);
  // As another client could have stored them: the second over the first, and on for ten days.
  ASSERT_TRUE(DM->SetChildDblVal(Cal, Shifts, fkFinish, second, TodayValue + 10));
  Shown.clear();
  Exception(tool, 2, ExceptionRow(tool, QStringLiteral("First")), QDate(1899, 12, 30).addDays(qint64(TodayValue) + 5));
  EXPECT_EQ(Shown.size(), 1) << Shown.join(u'|').toStdString();
  EXPECT_DOUBLE_EQ(Start(Shifts, first), TodayValue);
  EXPECT_DOUBLE_EQ(Finish(Shifts, first), TodayValue + 1);
}

// An exception row is typed left to right: a From Date past the To Date takes
// the To Date along (the period keeps its length) instead of being refused;
// after a refused time, select all and a new time replaces it (slip: the time
// it had before the typing, 00:00:00, stored without a word); every date and
// time cell shows its text whole (slip: "7 Dec 2026" for the 17th). Read back
// by another session.
TEST_P(CalendarKeyByKeyTest, ARowIsTypedLeftToRightAndSelectAllReplacesARefusedTime) {
  TfrmCalendar* tool = OpenShifts();
  ASSERT_NE(tool, nullptr);
  auto start = [tool](int column, int row, const QString& text) { KeysIntoCell(tool->grdExp, column, row, text); };
  // The blank row made an exception by its type: today to tomorrow.
  const int founders = tool->grdExp->RowCount() - 1;
  Exception(tool, 0, founders, QStringLiteral("Non"));
  Exception(tool, 1, founders, QStringLiteral("Typed left to right"));
  const int foundersPeriod = tool->ExceptionRowPeriod(founders);
  ASSERT_GT(foundersPeriod, 0);
  ASSERT_DOUBLE_EQ(Start(Shifts, foundersPeriod), TodayValue);
  ASSERT_DOUBLE_EQ(Finish(Shifts, foundersPeriod), TodayValue + 1);
  static int run = 0;  // each locale's row a day of its own, clear of the suite's other exceptions
  const double day = TodayValue + 400 + 10 * run++;
  // From Date typed first: the To Date follows, the period keeping its length.
  ASSERT_NO_FATAL_FAILURE(start(2, founders, FormatPeriodDate(day, QLocale())));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QApplication::processEvents();
  EXPECT_TRUE(Shown.isEmpty()) << Shown.join(u'|').toStdString();
  EXPECT_DOUBLE_EQ(Start(Shifts, foundersPeriod), day);
  EXPECT_DOUBLE_EQ(Finish(Shifts, foundersPeriod), day + 1);
  EXPECT_EQ(tool->grdExp->Cells(4, founders), FormatPeriodDate(day + 1, QLocale()));
  // A To Date typed before its From Date is still refused.
  Shown.clear();
  ASSERT_NO_FATAL_FAILURE(start(4, founders, FormatPeriodDate(day - 1, QLocale())));
  Leave(tool);
  EXPECT_EQ(Shown.size(), 1) << Shown.join(u'|').toStdString();
  EXPECT_DOUBLE_EQ(Finish(Shifts, foundersPeriod), day + 1);

  // "25:00" refused on Return; then select all, "9", Return: nine o'clock.
  Shown.clear();
  ASSERT_NO_FATAL_FAILURE(start(3, founders, QStringLiteral("25:00")));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  ASSERT_EQ(Shown, QStringList{InvalidTimeText(QStringLiteral("25:00"))});
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
  Keys(QStringLiteral("9"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(Shown.size(), 1) << Shown.join(u'|').toStdString();
  const double nine = day + 9 * Hour;
  EXPECT_NEAR(Start(Shifts, foundersPeriod), nine, 1e-9);
  EXPECT_EQ(tool->grdExp->Cells(3, founders), FormatPeriodTime(9 * Hour, QLocale()));
  // The same on a cell not being typed in: select all and a time replace its value.
  ASSERT_NO_FATAL_FAILURE(start(5, founders, QString()));
  tool->Rename();  // F2: the cell's editor
  QApplication::processEvents();
  ASSERT_EQ(QApplication::focusWidget(), tool->dtpGridTime2);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
  Keys(QStringLiteral("1730"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  QApplication::processEvents();
  const double end = day + 1 + 17.5 * Hour;
  EXPECT_NEAR(Finish(Shifts, foundersPeriod), end, 1e-9);
  EXPECT_EQ(tool->grdExp->Cells(5, founders), FormatPeriodTime(17.5 * Hour, QLocale()));

  // Every date and time cell of the grid shows its text whole.
  const QFontMetrics fm(tool->grdExp->font());
  for (int r = 1; r < tool->grdExp->RowCount(); ++r)
    for (int c = 2; c <= 5; ++c)
      EXPECT_LE(fm.horizontalAdvance(tool->grdExp->Cells(c, r)) + 10, tool->grdExp->ColWidths(c))
          << tool->grdExp->Cells(c, r).toStdString();

  Shown.clear();
  Window->btnCommit->click();
  ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString();
  const auto read = OtherReads(Shifts);
  ASSERT_GE(read.size(), 12u);
  bool founder = false;
  for (size_t n = 0; n < read.at(9).Size(); ++n) {
    const double s = read.at(10).At(n).Real(), f = read.at(11).At(n).Real();
    founder |= std::abs(s - nine) < 1e-9 && std::abs(f - end) < 1e-9;
  }
  EXPECT_TRUE(founder);
}

// The main window's Save clicked at once after a time or a date typed into an exception cell, the cell
// not left (no Return, no Tab; a click on the main window leaves the tool window's focus where it is):
// what the cell shows is what another session reads. A text that makes no time is refused by name
// before anything is sent, and stays for mending. Slips: Save storing the old start and reporting
// success while the cell shows the typing; the refusal said after the other changes were committed.
class CalendarSaveAtOnceTest : public CalendarKeyByKeyTest {
 protected:
  // A server of its own for each locale: each saves the same exception.
  static void SetUpTestSuite() {}
  static void TearDownTestSuite() {}
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(CalendarToolTest::SetUpTestSuite());
    CalendarKeyByKeyTest::SetUp();
  }
  void TearDown() override {
    CalendarKeyByKeyTest::TearDown();
    CalendarToolTest::TearDownTestSuite();
  }
};

INSTANTIATE_TEST_SUITE_P(Locales, CalendarSaveAtOnceTest,
                         ::testing::Values(QLocale(QLocale::English, QLocale::UnitedStates),
                                           QLocale(QLocale::English, QLocale::UnitedKingdom),
                                           QLocale(QLocale::German, QLocale::Germany)),
                         [](const auto& info) { return info.param.name().toStdString(); });

TEST_P(CalendarSaveAtOnceTest, SaveClickedWhileATimeOrDateIsTypedStoresWhatTheCellShows) {
  TfrmCalendar* tool = OpenShifts();
  ASSERT_NE(tool, nullptr);
  auto row = [tool] { return ExceptionRow(tool, QStringLiteral("Founders Day")); };
  ASSERT_GT(row(), 0);
  // The start of the Non Working exception (Founders Day) as another session reads it.
  auto storedStart = [this] {
    const auto read = OtherReads(Shifts);
    for (size_t n = 0; read.size() >= 12 && n < read.at(9).Size(); ++n)
      if (read.at(9).At(n).Int() == NonWorkingCategory) return read.at(10).At(n).Real();
    return -1.0;
  };
  auto relock = [&] {
    Lock(tool);
    Select(tool, Shifts);
  };
  const double day = std::trunc(storedStart());
  ASSERT_GT(day, 0);
  const QString format = LongTimeFormat(QLocale());

  // A time typed and Save clicked at once: the click makes the main window the active one.
  ASSERT_NO_FATAL_FAILURE(KeysIntoCell(tool->grdExp, 3, row(), QStringLiteral("1045")));
  ASSERT_TRUE(tool->dtpGridTime1->Typing());
  Shown.clear();
  Activate(Window.get());
  Window->btnCommit->click();
  QApplication::processEvents();
  ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString();
  EXPECT_TRUE(Shown.isEmpty()) << Shown.join(u'|').toStdString();
  EXPECT_NEAR(storedStart(), day + 10.75 * Hour, 1e-9);
  EXPECT_EQ(tool->grdExp->Cells(3, row()), QLocale().toString(QTime(10, 45), format));

  // A date typed as the locale writes it, Save clicked at once: the day before, the time kept.
  ASSERT_NO_FATAL_FAILURE(relock());
  const bool german = GetParam().language() == QLocale::German;
  const bool american = GetParam().territory() == QLocale::UnitedStates;
  const QString date = german ? QStringLiteral("31.12.26") : american ? QStringLiteral("12/31/26") : QStringLiteral("31/12/26");
  ASSERT_NO_FATAL_FAILURE(KeysIntoCell(tool->grdExp, 2, row(), date));
  Window->btnCommit->click();
  QApplication::processEvents();
  EXPECT_TRUE(Shown.isEmpty()) << Shown.join(u'|').toStdString();
  EXPECT_NEAR(storedStart(), rtl::FromQDate({2026, 12, 31}) + 10.75 * Hour, 1e-9);
  EXPECT_EQ(tool->grdExp->Cells(2, row()), FormatPeriodDate(rtl::FromQDate({2026, 12, 31}), QLocale()));

  // A text that makes no time: refused by name, nothing sent, the text kept with the keyboard; mended, saved.
  ASSERT_NO_FATAL_FAILURE(relock());
  const double before = storedStart();
  ASSERT_NO_FATAL_FAILURE(KeysIntoCell(tool->grdExp, 3, row(), QStringLiteral("93")));
  const qsizetype mark = FServer->CallLog().size();
  Window->btnCommit->click();
  QApplication::processEvents();
  EXPECT_EQ(Shown, QStringList{InvalidTimeText(QStringLiteral("93"))});
  for (const QString& call : FServer->CallLog().mid(mark))
    EXPECT_FALSE(call.startsWith(QStringLiteral("KVO_StartAdminTrans")) || call.startsWith(QStringLiteral("KVO_Define")))
        << call.toStdString();
  EXPECT_DOUBLE_EQ(storedStart(), before);
  EXPECT_EQ(tool->dtpGridTime1->findChild<QLineEdit*>()->text(), QStringLiteral("93"));
  EXPECT_EQ(QApplication::focusWidget(), tool->dtpGridTime1);
  Keys(QStringLiteral("0"));
  Shown.clear();
  Window->btnCommit->click();
  QApplication::processEvents();
  EXPECT_TRUE(Shown.isEmpty()) << Shown.join(u'|').toStdString();
  EXPECT_NEAR(storedStart(), rtl::FromQDate({2026, 12, 31}) + 9.5 * Hour, 1e-9);

  // Save by its key, the keyboard still in the cell's editor.
  ASSERT_NO_FATAL_FAILURE(relock());
  ASSERT_NO_FATAL_FAILURE(KeysIntoCell(tool->grdExp, 3, row(), QStringLiteral("1115")));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
  QApplication::processEvents();
  EXPECT_TRUE(Shown.isEmpty()) << Shown.join(u'|').toStdString();
  EXPECT_NEAR(storedStart(), rtl::FromQDate({2026, 12, 31}) + 11.25 * Hour, 1e-9);

  // Refresh by its key while a time is typed: read first and kept, then saved.
  ASSERT_NO_FATAL_FAILURE(relock());
  ASSERT_NO_FATAL_FAILURE(KeysIntoCell(tool->grdExp, 3, row(), QStringLiteral("1230")));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
  QApplication::processEvents();
  EXPECT_TRUE(Shown.isEmpty()) << Shown.join(u'|').toStdString();
  EXPECT_EQ(tool->grdExp->Cells(3, row()), QLocale().toString(QTime(12, 30), format));
  Window->btnCommit->click();
  QApplication::processEvents();
  EXPECT_NEAR(storedStart(), rtl::FromQDate({2026, 12, 31}) + 12.5 * Hour, 1e-9);
}

// A refusal in one row of a grid changes no other row, shown or stored, whichever cell the user goes to
// next: a click on another row, on the roster's other period, on the blank last row (whose cells past its
// Type and Description take no typing until it is an exception). Read back by another session after a
// Save. Slips: the editor's value written into the row the click made current (row 1's To Time took row
// 2's), the click on the blank row leaving the selection, and so the next keys, in the row above.
TEST_P(CalendarKeyByKeyTest, ARefusalInOneRowChangesNoOtherRow) {
  TfrmCalendar* tool = OpenShifts();
  ASSERT_NE(tool, nullptr);
  auto texts = [](TDunmoreStringGrid* grid) {
    QList<QStringList> rows;
    for (int r = 0; r < grid->RowCount(); ++r) rows << RowTexts(grid, r);
    return rows;
  };
  auto periods = [this] {
    std::multiset<std::tuple<int, double, double>> all;
    for (int n = 1; n <= Count(Shifts); ++n) all.emplace(Category(Shifts, n), Start(Shifts, n), Finish(Shifts, n));
    return all;
  };
  auto click = [](TDunmoreStringGrid* grid, int col, int row) {
    ClickCell(grid, col, row);
    WaitForTheWindowBack();
  };
  // A refused text the user drops with Esc, wherever the keyboard went with it.
  auto drop = [] {
    WaitForTheWindowBack();
    if (QWidget* focus = QApplication::focusWidget(); focus && qobject_cast<QDateTimeEdit*>(focus->parentWidget()))
      QTest::keyClick(focus, Qt::Key_Escape);
    QApplication::processEvents();
  };
  int founders = 0;  // described anew in each locale's run
  for (int r = 1; r < tool->grdExp->RowCount() && !founders; ++r)
    if (tool->grdExp->Cells(1, r).startsWith(QStringLiteral("Founders Day"))) founders = r;
  const int inventory = ExceptionRow(tool, QStringLiteral("Inventory"));
  ASSERT_GT(founders, 0);
  ASSERT_GT(inventory, 0);
  // A change of its own to save: the Founders Day's description.
  const QString described = QStringLiteral("Founders Day ") + GetParam().name();
  Exception(tool, 1, founders, described);
  const int described_row = ExceptionRow(tool, described);
  ASSERT_GT(described_row, 0);
  const auto exceptions = texts(tool->grdExp), roster = texts(tool->grdRoster);
  const auto stored = periods();
  const bool german = GetParam().language() == QLocale::German;

  const struct {
    const char* Case;
    TDunmoreStringGrid* Grid;
    int Col, Row;
    QString Typed;
    TDunmoreStringGrid* ClickGrid;
    int ClickCol, ClickRow;
  } cases[] = {
      {"a To Time past the day, then another row's Description", tool->grdExp, 5, inventory, QStringLiteral("25:00"),
       tool->grdExp, 1, described_row},
      {"a From Date of no day, then another row's To Time", tool->grdExp, 2, described_row,
       german ? QStringLiteral("31.2.27") : QStringLiteral("31/2/27"), tool->grdExp, 5, inventory},
      {"a roster End of no time, then the period above's Start", tool->grdRoster, 2, 5, QStringLiteral("93"),
       tool->grdRoster, 2, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    Shown.clear();
    ASSERT_NO_FATAL_FAILURE(KeysIntoCell(c.Grid, c.Col, c.Row, c.Typed));
    click(c.ClickGrid, c.ClickCol, c.ClickRow);
    EXPECT_EQ(Shown.size(), 1) << Shown.join(u'|').toStdString();
    drop();
    EXPECT_EQ(texts(tool->grdExp), exceptions);
    EXPECT_EQ(texts(tool->grdRoster), roster);
    EXPECT_EQ(periods(), stored);
  }

  // The blank last row: a click on its To Time selects it, and what is typed there makes nothing.
  const int blank = tool->grdExp->RowCount() - 1;
  ASSERT_TRUE(tool->grdExp->Cells(0, blank).isEmpty());
  Shown.clear();
  click(tool->grdExp, 5, blank);
  EXPECT_EQ(tool->grdExp->Row(), blank);
  Keys(GetParam().territory() == QLocale::UnitedStates ? QStringLiteral("5:00 PM") : QStringLiteral("17:00"));
  tool->edtVersion->setFocus();
  QApplication::processEvents();
  drop();
  EXPECT_EQ(texts(tool->grdExp), exceptions);
  EXPECT_EQ(periods(), stored);

  Shown.clear();
  Window->btnCommit->click();
  QApplication::processEvents();
  ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString();
  const auto read = OtherReads(Shifts);
  ASSERT_GE(read.size(), 12u);
  std::multiset<std::tuple<int, double, double>> readBack;
  for (size_t n = 0; n < read.at(9).Size(); ++n)
    readBack.emplace(read.at(9).At(n).Int(), read.at(10).At(n).Real(), read.at(11).At(n).Real());
  EXPECT_EQ(readBack, stored);
}

}  // namespace
