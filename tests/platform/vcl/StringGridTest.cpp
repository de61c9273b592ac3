// The string grid: cells and objects, fixed cells, editor, vetoed moves, Tab, drawing.
#include <QHeaderView>
#include <QLayout>
#include <QLineEdit>
#include <QPainter>
#include <QSet>

#include "VclTestSupport.h"
#include "platform/vcl/Grids.h"
#include "platform/vcl/StdCtrls.h"
#include "support/StderrCapture.h"

namespace {

class GridTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    auto* layout = new QVBoxLayout(Form.get());
    Before = new TEdit(Form.get());
    Before->SetName("edtBefore");
    Grid = new TStringGrid(Form.get());
    Grid->SetName("grdTest");
    After = new TEdit(Form.get());
    After->SetName("edtAfter");
    layout->addWidget(Before);
    layout->addWidget(Grid);
    layout->addWidget(After);
  }
  // A grid of cols x rows with one fixed row and column, each cell named "c,r".
  void Fill(int cols, int rows) {
    Grid->SetColCount(cols);
    Grid->SetRowCount(rows);
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < cols; ++c) Grid->SetCells(c, r, QStringLiteral("%1,%2").arg(c).arg(r));
  }
  QPoint CellCenter(int col, int row) const { return Grid->CellRect(col, row).center(); }
  void Click(int col, int row) {
    QTest::mouseClick(Grid->viewport(), Qt::LeftButton, {}, Grid->viewport()->mapFrom(Grid, CellCenter(col, row)));
  }
  void Key(int key, Qt::KeyboardModifiers modifiers = {}) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
  }
  TEdit* Before;
  TStringGrid* Grid;
  TEdit* After;
};

}  // namespace

TEST_F(GridTest, CellsAndObjectsKeepTheirPlaceWhenTheGridChangesSize) {
  Fill(4, 3);
  Grid->SetObjects(2, 1, 42);
  Grid->SetColCount(6);
  Grid->SetRowCount(5);
  EXPECT_EQ(Grid->Cells(3, 2), "3,2");
  EXPECT_EQ(Grid->Cells(5, 4), "");
  EXPECT_EQ(Grid->Objects(2, 1), 42);
  EXPECT_EQ(Grid->Objects(1, 2), 0);
  Grid->SetColCount(3);
  EXPECT_EQ(Grid->Rows(1), QStringList({"0,1", "1,1", "2,1"}));
  EXPECT_EQ(Grid->Objects(2, 1), 42);
  EXPECT_THROW(Grid->Cells(3, 0), EInvalidGridOperation);
  EXPECT_THROW(Grid->SetCells(0, 5, "x"), EInvalidGridOperation);

  Grid->DeleteRow(1);
  EXPECT_EQ(Grid->RowCount(), 4);
  EXPECT_EQ(Grid->Cols(0), QStringList({"0,0", "0,2", "", ""}));
  EXPECT_EQ(Grid->Objects(2, 1), 0);
}

TEST_F(GridTest, FixedCellsShowAsHeadersAndAreNeverCurrent) {
  Fill(4, 4);
  Grid->SetColWidths(0, 20);
  Grid->SetColWidths(2, 90);
  Grid->SetRowHeights(3, 40);
  Grid->SetFixedRows(2);
  // Sizes outlive the change of the fixed rows.
  EXPECT_EQ(Grid->verticalHeader()->width(), 20);
  EXPECT_EQ(Grid->columnWidth(1), 90);
  EXPECT_EQ(Grid->rowHeight(2), 40);
  EXPECT_EQ(Grid->ColWidths(2), 90);
  Activate(*Form);
  // The first fixed row and column stay in place as the table's headers.
  EXPECT_EQ(Grid->model()->headerData(0, Qt::Horizontal).toString(), "1,0");
  EXPECT_EQ(Grid->model()->headerData(1, Qt::Vertical).toString(), "0,2");
  Grid->SetCells(2, 0, "Title");
  EXPECT_EQ(Grid->model()->headerData(1, Qt::Horizontal).toString(), "Title");
  EXPECT_EQ(Grid->Col(), 1);
  EXPECT_EQ(Grid->Row(), 2);

  // Neither the program nor a click makes a fixed cell current.
  EXPECT_THROW(Grid->SetRow(1), EInvalidGridOperation);
  Click(2, 1);
  QTest::mouseClick(Grid->horizontalHeader()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(Grid->Col(), 1);
  EXPECT_EQ(Grid->Row(), 2);
  int col, row;
  Grid->MouseToCell(CellCenter(2, 0).x(), CellCenter(2, 0).y(), col, row);
  EXPECT_EQ(std::pair(col, row), std::pair(2, 0));
  Grid->MouseToCell(CellCenter(3, 3).x(), CellCenter(3, 3).y(), col, row);
  EXPECT_EQ(std::pair(col, row), std::pair(3, 3));

  EXPECT_THROW(Grid->SetFixedCols(4), EInvalidGridOperation);
  Grid->SetRowCount(2);  // no scrolling row left: one fixed row less
  EXPECT_EQ(Grid->FixedRows(), 1);
}

TEST_F(GridTest, SelectCellMayRefuseAMove) {
  Fill(4, 4);
  Grid->OnSelectCell = [](QObject*, int col, int, bool& canSelect) { canSelect = col != 2; };
  Activate(*Form);
  Grid->setFocus();
  EXPECT_FALSE(Grid->FocusCell(2, 1));
  Click(2, 2);
  Key(Qt::Key_Right);
  EXPECT_EQ(std::pair(Grid->Col(), Grid->Row()), std::pair(1, 1));
  EXPECT_EQ(Grid->selectionModel()->selectedIndexes().size(), 1);
  Click(3, 2);
  EXPECT_EQ(std::pair(Grid->Col(), Grid->Row()), std::pair(3, 2));
}

TEST_F(GridTest, EditorTakesItsTextFromAndGivesItToTheEvents) {
  Fill(3, 3);
  Grid->SetOptions(Grid->Options() << goEditing);
  Grid->OnGetEditText = [](QObject*, int, int, QString& value) { value = "=" + value; };
  QStringList set;
  Grid->OnSetEditText = [&](QObject*, int col, int row, const QString& value) {
    set.append(QStringLiteral("%1,%2:%3").arg(col).arg(row).arg(value));
  };
  Activate(*Form);
  Grid->setFocus();
  Grid->SetEditorMode(true);
  ASSERT_NE(Grid->InplaceEditor(), nullptr);
  EXPECT_EQ(Grid->InplaceEditor()->text(), "=1,1");
  QTest::keyClicks(Grid->InplaceEditor(), "x");
  EXPECT_EQ(Grid->Cells(1, 1), "=1,1x");
  Key(Qt::Key_Return);
  QApplication::processEvents();  // the editor hands its text over once the key is done
  EXPECT_FALSE(Grid->EditorMode());
  EXPECT_EQ(set, QStringList({"1,1:=1,1x", "1,1:=1,1x"}));

  // Escape puts the text back as it was when the editor opened.
  Grid->SetEditorMode(true);
  QTest::keyClicks(Grid->InplaceEditor(), "yz");
  Key(Qt::Key_Escape);
  EXPECT_FALSE(Grid->EditorMode());
  EXPECT_EQ(Grid->Cells(1, 1), "==1,1x");

  // Typing opens the editor on the current cell; without goEditing it does not.
  Grid->SetCells(1, 1, "v");
  Key(Qt::Key_Q);
  ASSERT_TRUE(Grid->EditorMode());
  Grid->SetEditorMode(false);
  EXPECT_EQ(Grid->Cells(1, 1), "q");
  Grid->SetOptions(Grid->Options() >> goEditing);
  Grid->SetEditorMode(true);
  EXPECT_FALSE(Grid->EditorMode());
}

// A write that lays the rows out afresh lets the cell's editor go: whatever the key that ended it (Tab,
// Return, Esc, the program), nothing is written or closed through it after that, and the grid goes on
// with a new editor. Slip: the editor let go was closed again ("an editor that does not belong to this
// view") and, later, focused from the view's timer after it was gone.
TEST_F(GridTest, AnEditorLetGoByAWriteIsNeverUsedAgain) {
  Fill(3, 4);
  Grid->SetOptions(Grid->Options() << goEditing << goTabs);
  int writes = 0;
  bool ending = false;
  // The write that ends the edit lays the table out afresh, as a tool that shows its records again does.
  Grid->OnSetEditText = [&](QObject*, int, int, const QString&) {
    if (!ending) return;
    ++writes;
    Grid->SetFixedRows(0);
    Grid->SetFixedRows(1);
  };
  Activate(*Form);
  for (int key : {int(Qt::Key_Tab), int(Qt::Key_Return), int(Qt::Key_Escape), 0}) {
    SCOPED_TRACE(key);
    StderrCapture err;
    ASSERT_TRUE(Grid->FocusCell(1, 1));
    Grid->setFocus();
    Grid->SetEditorMode(true);
    ASSERT_NE(Grid->InplaceEditor(), nullptr);
    QTest::keyClicks(Grid->InplaceEditor(), "x");
    ending = true;
    if (key)
      Key(key);
    else
      Grid->SetEditorMode(false);
    QApplication::processEvents();
    EXPECT_FALSE(Grid->EditorMode());
    EXPECT_FALSE(err.Text().contains("does not belong to this view")) << err.Text().toStdString();
    EXPECT_GT(writes, 0);
    ending = false;
    // The grid edits on with an editor of its own.
    Grid->setFocus();
    Grid->SetEditorMode(true);
    EXPECT_TRUE(Grid->EditorMode());
    Grid->SetEditorMode(false);
    QApplication::processEvents();
  }
}

TEST_F(GridTest, TabMovesThroughTheCellsAndOnToTheNextControl) {
  Fill(3, 3);
  Grid->SetOptions(Grid->Options() << goTabs << goEditing << goAlwaysShowEditor);
  QStringList keys;
  Grid->OnKeyDown = [&](QObject*, int& key, Qt::KeyboardModifiers) {
    if (key == Qt::Key_Tab) keys.append(QStringLiteral("%1,%2").arg(Grid->Col()).arg(Grid->Row()));
  };
  Activate(*Form);
  Grid->setFocus();
  QStringList visited;
  for (int i = 0; i < 4; ++i) {
    visited.append(QStringLiteral("%1,%2").arg(Grid->Col()).arg(Grid->Row()));
    EXPECT_TRUE(Grid->EditorMode()) << i;
    Key(Qt::Key_Tab);
  }
  EXPECT_EQ(visited, QStringList({"1,1", "2,1", "1,2", "2,2"}));
  EXPECT_EQ(keys, visited);
  EXPECT_EQ(Focus(), After);

  // Back in, and Shift+Tab from the first cell leaves for the control before.
  Grid->setFocus();
  Grid->FocusCell(1, 1);
  Key(Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(Focus(), Before);

  // Without goTabs, Tab leaves the grid at once.
  Grid->SetOptions(Grid->Options() >> goTabs >> goAlwaysShowEditor);
  Grid->setFocus();
  Grid->FocusCell(1, 1);
  Key(Qt::Key_Tab);
  EXPECT_EQ(Focus(), After);
}

TEST_F(GridTest, EditorDoesNotLeaveTheGrid) {
  Fill(3, 3);
  Grid->SetOptions(Grid->Options() << goEditing);
  QStringList log;
  Grid->OnExit = [&](QObject*) { log.append("exit grid"); };
  Activate(*Form);
  Grid->setFocus();
  Grid->SetEditorMode(true);
  Grid->SetEditorMode(false);
  EXPECT_TRUE(log.isEmpty());
  After->setFocus();
  EXPECT_EQ(log, QStringList({"exit grid"}));
}

// A heading dragged elsewhere moves the grid's column with its texts, objects
// and width and tells OnColumnMoved; the header's sections stay in place.
TEST_F(GridTest, AHeadingDraggedElsewhereMovesItsColumn) {
  Fill(5, 3);
  Grid->SetObjects(3, 1, 33);
  Grid->SetColWidths(3, 90);
  std::vector<std::pair<int, int>> moves;
  Grid->OnColumnMoved = [&](QObject*, int from, int to) { moves.emplace_back(from, to); };
  Grid->horizontalHeader()->moveSection(2, 0);  // not movable without goColMoving: nothing
  EXPECT_TRUE(moves.empty());
  Grid->SetOptions(Grid->Options() + TGridOptions{goColMoving});
  Grid->horizontalHeader()->moveSection(2, 0);  // grid column 3 onto column 1
  EXPECT_EQ(moves, (std::vector<std::pair<int, int>>{{3, 1}}));
  EXPECT_EQ(Grid->Rows(0), (QStringList{"0,0", "3,0", "1,0", "2,0", "4,0"}));
  EXPECT_EQ(Grid->Objects(1, 1), 33);
  EXPECT_EQ(Grid->ColWidths(1), 90);
  EXPECT_EQ(Grid->horizontalHeader()->visualIndex(2), 2) << "the sections keep their places";
}

TEST_F(GridTest, OwnerDrawIsCalledForTheVisibleCells) {
  Fill(4, 200);
  QSet<QPair<int, int>> drawn;
  QSet<QPair<int, int>> fixed;
  Grid->OnDrawCell = [&](QObject*, int col, int row, const QRect& rect, TGridDrawState state) {
    drawn.insert({col, row});
    if (state.Contains(gdFixed)) fixed.insert({col, row});
    EXPECT_NE(Grid->Canvas(), nullptr);
    EXPECT_FALSE(rect.isEmpty());
  };
  Activate(*Form);
  Grid->grab();
  for (const QPair<int, int>& cell : {QPair(0, 0), QPair(1, 0), QPair(0, 1), QPair(1, 1), QPair(3, 2)})
    EXPECT_TRUE(drawn.contains(cell)) << cell.first << "," << cell.second;
  EXPECT_TRUE(fixed.contains({0, 0}) && fixed.contains({2, 0}) && fixed.contains({0, 3}));
  EXPECT_FALSE(fixed.contains({1, 1}));
  EXPECT_FALSE(drawn.contains({1, 199}));
}

TEST_F(GridTest, ScreenshotWithFixedCellsAndAnOpenEditor) {
  Fill(5, 8);
  Grid->SetCells(0, 0, "");
  for (int c = 1; c < 5; ++c) Grid->SetCells(c, 0, QStringLiteral("Column %1").arg(c));
  for (int r = 1; r < 8; ++r) Grid->SetCells(0, r, QString::number(r));
  Grid->SetColWidths(0, 30);
  Grid->SetColWidths(2, 110);
  Grid->SetOptions(Grid->Options() << goEditing);
  Grid->OnDrawCell = [&](QObject*, int col, int row, const QRect& rect, TGridDrawState state) {
    if (col == 4 && row > 0 && !state.Contains(gdSelected)) {
      Grid->Canvas()->fillRect(rect.adjusted(1, 1, -1, -1), QColor(255, 240, 200));
      Grid->Canvas()->drawText(rect.adjusted(2, 2, -2, -2), Grid->Cells(col, row));
    }
  };
  Activate(*Form);
  Grid->setFocus();
  Grid->FocusCell(2, 3);
  Grid->SetEditorMode(true);
  Grid->InplaceEditor()->setText("Being edited");
  EXPECT_TRUE(Form->grab().save(ScreenshotPath("vcl-string-grid.png")));
}
