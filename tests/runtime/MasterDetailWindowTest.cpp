// The master/detail window worked by keys against the real server: the lines
// follow the order, Return posts and commits what was typed, Esc drops it,
// and a second session reads what the server holds after each.
#include <QApplication>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QtTest/QTest>

#include "comm/CommTestSupport.h"
#include "platform/db/Fields.h"
#include "runtime/MasterDetailWindow.h"
#include "runtime/QvdTestSupport.h"
#include "src/comm/QvcObjectDataRPCs.h"
#include "src/comp/QvvDBGrid.h"
#include "src/runtime/QvdFactDataSet.h"
#include "src/runtime/QvdFactDefClass.h"
#include "support/Screenshots.h"
#include "support/WireSession.h"

static auto* const kEnv = ::testing::AddGlobalTestEnvironment(new CommTestEnvironment);

namespace {

using namespace mdwin;

class MasterDetailWindow : public CommServerTest {
 protected:
  void SetUp() override {
    CommServerTest::SetUp();
    Cache = std::make_unique<TQvdCache>();
    Cache->QvConnection = FConnection.get();
    Cache->EffDate = 46000.0;
    Cache->ServerTime = [] { return 46000.25; };  // the server's clock, fixed
    for (auto [key, name] : {std::pair{Order, "TxnOrder"}, {Line, "TxnOrderLine"}, {Product, "TxnProduct"}})
      AddClass(*Cache, key, true, QString::fromLatin1(name));
    static_cast<TQvdFactDefClass*>(Cache->StructClass(qvd::FactDefs))
        ->ReLoadKeys({OrderName, OrderLines, OrderNote, LineName, LineOrder, LineProduct, LineQuantity, ProductName});
    Window = std::make_unique<TMasterDetailWindow>(Cache.get());
    Window->resize(1280, 800);
    Window->show();
    Window->Open({1, 2, 3, 4});
    QApplication::processEvents();
  }
  void TearDown() override {
    Window.reset();
    Cache.reset();
    CommServerTest::TearDown();
  }

  // What a second administrator reads of a line.
  std::map<int32_t, std::string> LineElsewhere(int key) {
    if (!FReader)
      FReader = Server().AddUser(QStringLiteral("reader"), {{QStringLiteral("CX_KLS"), 2}, {QStringLiteral("KLS_DAT"), 2}});
    return WireSession::ReadFactsElsewhere(Server(), "reader", Line, key, {LineName, LineQuantity});
  }
  int Count(const char* service) const { return int(Logged(QString::fromLatin1(service)).size()); }

  // Keys as the user presses them, to whatever has the focus in the grid.
  static void Press(TQvvDBGrid* grid, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = grid->indexWidget(grid->currentIndex());
    QTest::keyClick(target ? target : grid, Qt::Key(key), modifiers);
    QApplication::processEvents();  // Return's commit comes as a posted call
  }
  static void Type(TQvvDBGrid* grid, const QString& text) {
    QWidget* editor = grid->indexWidget(grid->currentIndex());
    ASSERT_NE(editor, nullptr) << "no cell editor open";
    QTest::keyClicks(editor, text);
  }
  static QString EditorText(TQvvDBGrid* grid) {
    auto* line = qobject_cast<QLineEdit*>(grid->indexWidget(grid->currentIndex()));
    return line ? line->text() : QStringLiteral("<no editor>");
  }
  // The detail grid focused on a line's name cell.
  void OnLine(int row) {
    TQvvDBGrid* grid = Window->DetailGrid();
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(row, 0));
    QApplication::processEvents();
    ASSERT_EQ(Window->Detail()->RecNo(), row);
  }
  QString Cell(int fact) const { return Window->Detail()->FieldByFact(fact)->AsString(); }
  void Shot(const char* name) {
    QApplication::processEvents();
    const QString path = ScreenshotPath(QString::fromLatin1(name));
    ASSERT_TRUE(Window->grab().save(path)) << path.toStdString();
  }

  std::unique_ptr<TQvdCache> Cache;
  std::unique_ptr<TMasterDetailWindow> Window;
  bool FReader = false;
};

// The lines follow the order the master grid is on; Down past the last
// order stays there and makes nothing.
TEST_F(MasterDetailWindow, TheLinesFollowTheOrder) {
  TQvvDBGrid* orders = Window->MasterGrid();
  TQvvDBGrid* lines = Window->DetailGrid();
  EXPECT_EQ(orders->RecordRows(), 4);
  EXPECT_EQ(Window->Master()->GetActiveRecordKey(), 1);
  EXPECT_EQ(lines->RecordRows(), 26);  // 25 current lines and the obsolete one
  EXPECT_EQ(lines->model()->data(lines->model()->index(0, 0)).toString(), QStringLiteral("Line 01"));
  EXPECT_EQ(Window->StateLabel()->text(), QStringLiteral("Orders: Browse | no transaction"));
  Shot("master-detail-order-a.png");

  orders->setFocus();
  Press(orders, Qt::Key_Down);
  EXPECT_EQ(Window->Master()->GetActiveRecordKey(), 2);
  EXPECT_EQ(lines->RecordRows(), 0);
  Shot("master-detail-order-b.png");
  Press(orders, Qt::Key_Down);
  EXPECT_EQ(lines->RecordRows(), 20);
  Press(orders, Qt::Key_Down);
  Press(orders, Qt::Key_Down);  // past the last order
  EXPECT_EQ(Window->Master()->GetActiveRecordKey(), 4);
  EXPECT_EQ(Window->Master()->RecordCount(), 4);
  EXPECT_EQ(lines->RecordRows(), 21);
  // The same for the lines: Down past the last one neither appends nor asks the server.
  lines->setFocus();
  lines->setCurrentIndex(lines->model()->index(20, 0));
  const int sent = int(NewCallLog().size());
  Press(lines, Qt::Key_Down);
  EXPECT_EQ(Window->Detail()->RecNo(), 20);
  EXPECT_EQ(Window->Detail()->RecordCount(), 21);
  EXPECT_EQ(Window->Detail()->State(), dsBrowse);
  EXPECT_EQ(int(NewCallLog().size()), sent);
  EXPECT_EQ(Count("KNX_ObjCreateMulti"), 0);
  EXPECT_EQ(Count("KNX_ObjUpdateMulti"), 0);
}

// F2, the text changed with BackSpace and typing, Return: one lock, the
// value, one committing terminate; the other session reads the new name.
TEST_F(MasterDetailWindow, ReturnPostsWhatWasTypedAndAnotherSessionReadsIt) {
  TQvvDBGrid* lines = Window->DetailGrid();
  OnLine(2);
  ASSERT_EQ(Cell(LineName), QStringLiteral("Line 03"));
  Press(lines, Qt::Key_F2);
  ASSERT_TRUE(lines->EditorMode());
  Press(lines, Qt::Key_End);
  Press(lines, Qt::Key_Backspace);  // one character, not the record
  Press(lines, Qt::Key_Backspace);
  Type(lines, QStringLiteral("three"));
  EXPECT_EQ(EditorText(lines), QStringLiteral("Line three"));
  EXPECT_EQ(Window->Detail()->RecordCount(), 26);
  EXPECT_EQ(Count("KNX_ObjUpdateMulti"), 0);  // typing alone locks nothing
  Shot("master-detail-typing.png");

  const int before = int(NewCallLog().size());
  Press(lines, Qt::Key_Return);
  EXPECT_FALSE(lines->EditorMode());
  // The order (the transaction's root) with the line and its product in one
  // lock, the value, the terminate: three calls of the services.
  EXPECT_EQ(Count("KNX_ObjUpdateMulti"), 1);
  EXPECT_EQ(NewCallLog().mid(before).filter(QRegularExpression(QStringLiteral("^K[A-Z]+_"))).size(), 3)
      << NewCallLog().mid(before).join(QLatin1Char('\n')).toStdString();
  ASSERT_EQ(Count("KNX_ObjTerminate"), 1);
  EXPECT_EQ(Count("KNX_FactUpdate"), 1);
  EXPECT_EQ(Window->Detail()->State(), dsBrowse);
  EXPECT_FALSE(Window->Master()->TransactionOpen);
  EXPECT_EQ(Cell(LineName), QStringLiteral("Line three"));
  EXPECT_EQ(LineElsewhere(3)[LineName], "Line three");
  EXPECT_EQ(Window->StateLabel()->text(), QStringLiteral("Lines: Browse | no transaction"));
  Shot("master-detail-posted.png");
}

// Esc after Tab wrote one cell: the record's edit is cancelled (the lock
// given back with a terminate that commits nothing), both cells show their
// old values, the other session reads the old name and the window stays.
TEST_F(MasterDetailWindow, EscCancelsTheRecordAndAnotherSessionReadsTheOldValue) {
  TQvvDBGrid* lines = Window->DetailGrid();
  OnLine(4);
  Press(lines, Qt::Key_F2);
  Press(lines, Qt::Key_A, Qt::ControlModifier);
  Type(lines, QStringLiteral("dropped"));
  Press(lines, Qt::Key_Tab);  // the name is written: the record is in edit, locked
  ASSERT_EQ(Window->Detail()->State(), dsEdit);
  EXPECT_EQ(Count("KNX_ObjUpdateMulti"), 1);  // the order with the line and its product
  EXPECT_TRUE(Window->Master()->TransactionOpen);
  EXPECT_EQ(Window->StateLabel()->text(), QStringLiteral("Lines: Edit | transaction open, 3 objects held"));
  ASSERT_TRUE(lines->EditorMode());  // on the quantity
  Type(lines, QStringLiteral("99"));
  Shot("master-detail-edit.png");

  Press(lines, Qt::Key_Escape);
  EXPECT_FALSE(lines->EditorMode());
  EXPECT_EQ(Window->Detail()->State(), dsBrowse);
  ASSERT_EQ(Count("KNX_ObjTerminate"), 1);
  EXPECT_TRUE(Logged(QStringLiteral("KNX_ObjTerminate")).front().contains(QStringLiteral(" 2=0 ")));  // no commit
  EXPECT_EQ(Count("KNX_FactUpdate"), 0);
  EXPECT_FALSE(Window->Master()->TransactionOpen);
  EXPECT_TRUE(Window->Master()->LockedObjects.empty());
  EXPECT_TRUE(Window->isVisible());
  EXPECT_EQ(Cell(LineName), QStringLiteral("Line 05"));
  EXPECT_EQ(Cell(LineQuantity), QStringLiteral("5"));
  auto elsewhere = LineElsewhere(5);
  EXPECT_EQ(elsewhere[LineName], "Line 05");
  EXPECT_EQ(elsewhere[LineQuantity], "5");
  EXPECT_EQ(Window->StateLabel()->text(), QStringLiteral("Lines: Browse | no transaction"));
  // Esc on a cell whose typing reached no record sends nothing at all.
  const int sent = int(NewCallLog().size());
  Press(lines, Qt::Key_F2);
  Type(lines, QStringLiteral("x"));
  Press(lines, Qt::Key_Escape);
  EXPECT_EQ(int(NewCallLog().size()), sent);
  EXPECT_EQ(Cell(LineName), QStringLiteral("Line 05"));
}

// Without commit on post, Return leaves the transaction open and the other
// session reads the old note; Ctrl+S commits it.
TEST_F(MasterDetailWindow, CtrlSCommitsWhatWasPosted) {
  Window->SetAutoCommit(false);
  TQvvDBGrid* orders = Window->MasterGrid();
  orders->setFocus();
  orders->setCurrentIndex(orders->model()->index(0, 1));  // Order A's note
  QApplication::processEvents();
  ASSERT_EQ(Window->Master()->GetActiveRecordKey(), 1);
  Press(orders, Qt::Key_F2);
  Press(orders, Qt::Key_A, Qt::ControlModifier);
  Type(orders, QStringLiteral("rush"));
  Press(orders, Qt::Key_Return);
  EXPECT_EQ(Window->Master()->State(), dsBrowse);
  EXPECT_TRUE(Window->Master()->TransactionOpen);
  EXPECT_EQ(Count("KNX_ObjTerminate"), 0);
  EXPECT_EQ(Window->StateLabel()->text(), QStringLiteral("Orders: Browse | transaction open, 1 object held"));
  if (!FReader)
    FReader = Server().AddUser(QStringLiteral("reader"), {{QStringLiteral("CX_KLS"), 2}, {QStringLiteral("KLS_DAT"), 2}});
  auto note = [&] { return WireSession::ReadFactsElsewhere(Server(), "reader", Order, 1, {OrderNote})[OrderNote]; };
  EXPECT_EQ(note(), "first");
  Shot("master-detail-posted-uncommitted.png");

  Press(orders, Qt::Key_S, Qt::ControlModifier);
  ASSERT_EQ(Count("KNX_ObjTerminate"), 1);
  EXPECT_FALSE(Window->Master()->TransactionOpen);
  EXPECT_TRUE(Window->Master()->LockedObjects.empty());
  EXPECT_EQ(note(), "rush");
  EXPECT_EQ(Window->StateLabel()->text(), QStringLiteral("Orders: Browse | no transaction"));
  // Nothing open: Ctrl+S ends nothing.
  Press(orders, Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(Count("KNX_ObjTerminate"), 1);
}

// The effective date field sets the orders' date; the lines are listed again
// at it, and an edit made at the new date still commits (the terminate names
// the date of the lock, not of the order's record). Return on an unchanged
// date asks nothing.
TEST_F(MasterDetailWindow, TheLinesFollowTheEffectiveDate) {
  QDateTimeEdit* date = Window->DateEdit();
  EXPECT_EQ(date->date(), rtl::ToQDateTime(46000.25).date());
  EXPECT_EQ(Window->Detail()->GetEffDate(), 46000.25);
  const int sent = int(NewCallLog().size());
  date->setFocus();
  QTest::keyClick(date, Qt::Key_Return);
  EXPECT_EQ(int(NewCallLog().size()), sent);
  EXPECT_EQ(Window->Master()->GetEffDate(), 46000.25);

  date->setDate(rtl::ToQDateTime(46010.0).date());
  QTest::keyClick(date, Qt::Key_Return);
  EXPECT_EQ(Window->Master()->GetEffDate(), 46010.0);
  EXPECT_EQ(Window->Detail()->GetEffDate(), 46010.0);
  EXPECT_EQ(Window->Detail()->LastPopulatedDate, 46010.0);
  EXPECT_EQ(Window->Master()->RecNo(), 0);
  EXPECT_EQ(Window->DetailGrid()->RecordRows(), 26);
  Shot("master-detail-date.png");

  // Order D's first line, edited at the new date.
  TQvvDBGrid* orders = Window->MasterGrid();
  orders->setFocus();
  orders->setCurrentIndex(orders->model()->index(3, 0));
  QApplication::processEvents();
  OnLine(0);
  ASSERT_EQ(Cell(LineName), QStringLiteral("Line 47"));
  TQvvDBGrid* lines = Window->DetailGrid();
  Press(lines, Qt::Key_F2);
  Press(lines, Qt::Key_A, Qt::ControlModifier);
  Type(lines, QStringLiteral("Line dated"));
  Press(lines, Qt::Key_Return);
  EXPECT_TRUE(Logged(QStringLiteral("KNX_ObjTerminate")).last().endsWith(QStringLiteral("6=46010")));
  EXPECT_FALSE(FConnection->GlobalTransactionOpen());
  EXPECT_EQ(LineElsewhere(47)[LineName], "Line dated");
}

// Ctrl+F on the lines runs the seeded search through the server: its rows
// join the order's lines as hits, once however often it runs.
TEST_F(MasterDetailWindow, TheSearchRowsJoinTheLinesOnce) {
  constexpr int CurrentLines = 66;  // 1 to 25 and 27 to 67; 26 is obsolete
  TQvvDBGrid* orders = Window->MasterGrid();
  orders->setFocus();
  Press(orders, Qt::Key_Down);  // Order B: no lines
  ASSERT_EQ(Window->Detail()->RecordCount(), 0);
  TQvvDBGrid* lines = Window->DetailGrid();
  lines->setFocus();
  Press(lines, Qt::Key_F, Qt::ControlModifier);
  EXPECT_EQ(Count("KPL_ExecSearch"), 1);
  ASSERT_EQ(Window->Detail()->RecordCount(), CurrentLines);
  EXPECT_TRUE(Window->Detail()->Instance(0)->SearchHit);
  EXPECT_EQ(lines->RecordRows(), CurrentLines);
  lines->setCurrentIndex(lines->model()->index(30, 0));
  EXPECT_EQ(Cell(LineName), QStringLiteral("Line 32"));
  Shot("master-detail-search.png");

  Press(lines, Qt::Key_F, Qt::ControlModifier);
  EXPECT_EQ(Count("KPL_ExecSearch"), 2);
  EXPECT_EQ(Window->Detail()->RecordCount(), CurrentLines);
  // Order A's own lines, and the search's rows but those it lists already.
  orders->setFocus();
  Press(orders, Qt::Key_Up);
  ASSERT_EQ(Window->Detail()->RecordCount(), 26);
  EXPECT_FALSE(Window->Detail()->Instance(0)->SearchHit);
  lines->setFocus();
  Press(lines, Qt::Key_F, Qt::ControlModifier);
  EXPECT_EQ(Window->Detail()->RecordCount(), 26 + CurrentLines - 25);
  EXPECT_EQ(Window->Detail()->IndexOfInstance(27), 26);
}

// Insert on the empty lines of order B makes a line on the server at once,
// under the order, as record 0; Esc takes it back there. A second one, typed
// and Return, is committed and the other session reads it.
// Order B gets a line for good: a server of its own, so that the others start from an order B without lines.
class InsertingOnOrderB : public MasterDetailWindow {};

TEST_F(InsertingOnOrderB, InsertOnEmptyLinesMakesALineThatReturnCommits) {
  TQvvDBGrid* orders = Window->MasterGrid();
  orders->setFocus();
  Press(orders, Qt::Key_Down);
  ASSERT_EQ(Window->Master()->GetActiveRecordKey(), 2);
  TQvvDBGrid* lines = Window->DetailGrid();
  lines->setFocus();
  ASSERT_EQ(lines->RecordRows(), 0);
  Press(lines, Qt::Key_Insert);
  const QStringList creates = Logged(QStringLiteral("KNX_ObjCreateMulti"));
  ASSERT_EQ(creates.size(), 1);
  EXPECT_TRUE(creates.front().contains(QStringLiteral(" 4=2491 5=2 "))) << creates.front().toStdString();
  EXPECT_EQ(Window->Detail()->State(), dsInsert);
  ASSERT_EQ(Window->Detail()->RecordCount(), 1);
  EXPECT_EQ(Window->Detail()->RecNo(), 0);
  EXPECT_EQ(lines->RecordRows(), 1);
  EXPECT_EQ(lines->CurrentRow(), 0);
  const int dropped = Window->Detail()->GetActiveRecordKey();
  EXPECT_GT(dropped, 67);
  EXPECT_TRUE(Window->StateLabel()->text().startsWith(QStringLiteral("Lines: Insert | transaction open")))
      << Window->StateLabel()->text().toStdString();
  Press(lines, Qt::Key_Escape);
  EXPECT_EQ(Window->Detail()->State(), dsBrowse);
  EXPECT_EQ(Window->Detail()->RecordCount(), 0);
  EXPECT_FALSE(Window->Master()->TransactionOpen);
  EXPECT_FALSE(LineElsewhere(dropped)[0].empty()) << "taken back";

  Press(lines, Qt::Key_Insert);
  ASSERT_EQ(Window->Detail()->RecordCount(), 1);
  const int key = Window->Detail()->GetActiveRecordKey();
  Press(lines, Qt::Key_F2);
  ASSERT_TRUE(lines->EditorMode()) << "the new line's name takes no typing";
  Type(lines, QStringLiteral("Line new"));
  Shot("master-detail-insert.png");
  Press(lines, Qt::Key_Return);  // reaches the grid before the typing reaches the field
  EXPECT_EQ(Window->Detail()->State(), dsBrowse);
  EXPECT_FALSE(Window->Master()->TransactionOpen);
  EXPECT_EQ(LineElsewhere(key)[LineName], "Line new");
  EXPECT_EQ(WireSession::ReadFactsElsewhere(Server(), "reader", Line, key, {LineOrder})[LineOrder], "2");
}

// Ctrl+Delete removes the current line on the server and, with commit on
// post, commits: the line is gone here and for the other session.
TEST_F(MasterDetailWindow, CtrlDeleteRemovesTheLine) {
  TQvvDBGrid* orders = Window->MasterGrid();
  orders->setFocus();
  orders->setCurrentIndex(orders->model()->index(2, 0));  // Order C: lines 27 to 46
  QApplication::processEvents();
  OnLine(19);
  ASSERT_EQ(Window->Detail()->GetActiveRecordKey(), 46);
  TQvvDBGrid* lines = Window->DetailGrid();
  Press(lines, Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_EQ(Count("KNX_ObjRemove"), 1);
  EXPECT_EQ(Window->Detail()->RecordCount(), 19);
  EXPECT_EQ(Window->Detail()->IndexOfInstance(46), -1);
  EXPECT_EQ(Window->Detail()->State(), dsBrowse);
  EXPECT_FALSE(Window->Master()->TransactionOpen);
  EXPECT_EQ(Window->Master()->State(), dsBrowse);
  EXPECT_FALSE(LineElsewhere(46)[0].empty()) << "removed and committed";
  EXPECT_EQ(LineElsewhere(45)[LineName], "Line 45");
  EXPECT_EQ(Window->StateLabel()->text(), QStringLiteral("Lines: Browse | no transaction"));
}

}  // namespace

namespace {

// A value the server holds none of arrives null and editable: order C's note
// shows empty and takes typing, a new line's quantity shows empty (not the
// integer's null marker), and what is typed reaches the other session.
TEST_F(MasterDetailWindow, NullValuesShowEmptyAndTakeTyping) {
  TQvvDBGrid* orders = Window->MasterGrid();
  orders->setFocus();
  orders->setCurrentIndex(orders->model()->index(2, 1));  // Order C's note
  QApplication::processEvents();
  ASSERT_EQ(Window->Master()->GetActiveRecordKey(), 3);
  TField* note = Window->Master()->FieldByFact(OrderNote);
  EXPECT_TRUE(note->IsNull());
  EXPECT_EQ(note->AsString(), QString());
  EXPECT_FALSE(note->ReadOnly());
  Press(orders, Qt::Key_F2);
  ASSERT_TRUE(orders->EditorMode()) << "the empty note takes no typing";
  Type(orders, QStringLiteral("call first"));
  Press(orders, Qt::Key_Return);
  EXPECT_EQ(Window->Master()->State(), dsBrowse);
  if (!FReader)
    FReader = Server().AddUser(QStringLiteral("reader"), {{QStringLiteral("CX_KLS"), 2}, {QStringLiteral("KLS_DAT"), 2}});
  EXPECT_EQ(WireSession::ReadFactsElsewhere(Server(), "reader", Order, 3, {OrderNote})[OrderNote], "call first");

  Press(orders, Qt::Key_Up);  // Order B: no lines
  ASSERT_EQ(Window->Master()->GetActiveRecordKey(), 2);
  TQvvDBGrid* lines = Window->DetailGrid();
  lines->setFocus();
  Press(lines, Qt::Key_Insert);
  ASSERT_EQ(Window->Detail()->State(), dsInsert);
  EXPECT_EQ(Cell(LineQuantity), QString());
  EXPECT_TRUE(Window->Detail()->FieldByFact(LineQuantity)->IsNull());
  EXPECT_FALSE(Window->Detail()->FieldByFact(LineQuantity)->ReadOnly());
  EXPECT_EQ(lines->model()->data(lines->model()->index(0, 1)).toString(), QString());
  Press(lines, Qt::Key_Escape);
}

}  // namespace

namespace {

// Two windows of one session at once, worked by keys. Window 1, without
// commit on post, posts order B's note; window 2 renames a line with Return,
// which commits its own transaction; window 1 is closed, taking its note
// back. The server holds exactly what window 2 committed: the other session
// reads the line's new name and order B's old note, and can lock both.
class TwoMasterDetailWindows : public MasterDetailWindow {};

TEST_F(TwoMasterDetailWindows, PostInOneCommitInTheOtherCloseTheFirst) {
  Window->SetAutoCommit(false);
  TQvvDBGrid* orders = Window->MasterGrid();
  orders->setFocus();
  orders->setCurrentIndex(orders->model()->index(1, 1));  // order B's note
  QApplication::processEvents();
  ASSERT_EQ(Window->Master()->GetActiveRecordKey(), 2);
  Press(orders, Qt::Key_F2);
  Press(orders, Qt::Key_A, Qt::ControlModifier);
  Type(orders, QStringLiteral("window one"));
  Press(orders, Qt::Key_Return);
  ASSERT_EQ(Window->Master()->State(), dsBrowse);
  ASSERT_TRUE(Window->Master()->TransactionOpen);

  auto second = std::make_unique<TMasterDetailWindow>(Cache.get());
  second->resize(1280, 800);
  second->show();
  second->Open({1, 2, 3, 4});
  QApplication::processEvents();
  TQvvDBGrid* lines = second->DetailGrid();
  lines->setFocus();
  lines->setCurrentIndex(lines->model()->index(2, 0));  // order A's line 3
  QApplication::processEvents();
  ASSERT_EQ(second->Detail()->GetActiveRecordKey(), 3);
  Press(lines, Qt::Key_F2);
  Press(lines, Qt::Key_A, Qt::ControlModifier);
  Type(lines, QStringLiteral("Line from window two"));
  Press(lines, Qt::Key_Return);
  EXPECT_EQ(second->Detail()->State(), dsBrowse);
  EXPECT_FALSE(second->Master()->TransactionOpen);
  EXPECT_TRUE(Window->Master()->TransactionOpen);
  if (!FReader)
    FReader = Server().AddUser(QStringLiteral("reader"), {{QStringLiteral("CX_KLS"), 2}, {QStringLiteral("KLS_DAT"), 2}});
  auto note = [&] { return WireSession::ReadFactsElsewhere(Server(), "reader", Order, 2, {OrderNote})[OrderNote]; };
  EXPECT_EQ(note(), "empty") << "window 1's note is not the server's";
  Shot("master-detail-two-windows.png");

  Window.reset();  // window 1 closes: its transaction is rolled back
  EXPECT_FALSE(FConnection->GlobalTransactionOpen());
  EXPECT_EQ(note(), "empty");
  EXPECT_EQ(LineElsewhere(3)[LineName], "Line from window two");
  EXPECT_EQ(LineElsewhere(3)[LineQuantity], "3");
  for (auto [classKey, key] : {std::pair{Order, 2}, {Line, 3}, {Order, 1}}) {
    WireSession locker;
    std::string error;
    ASSERT_TRUE(locker.Login(Server(), "reader", error) && locker.Tx(1, &error)) << error;
    using W = WireSession;
    EXPECT_EQ(locker.Call("KNX_ObjUpdateMulti",
                          W::Inputs("KNX_ObjUpdateMulti", {{1, W::Int(locker.SessionId)}, {2, W::Ints({classKey})},
                                                           {3, W::Int(1)}, {4, W::Ints({key})}}),
                          nullptr, &error),
              0)
        << classKey << "/" << key << ": " << error << locker.ErrorText();
    locker.Tx(3);
    locker.Logout();
  }
  second.reset();
}

}  // namespace
