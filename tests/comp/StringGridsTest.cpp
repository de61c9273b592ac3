#include <QApplication>
#include <QDateTimeEdit>
#include <QTest>
#include <functional>

#include "comp/CompTestSupport.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "src/comp/DunmoreStringGrid.h"
#include "src/comp/TandryStringGrid.h"

namespace {

const QLocale kUS(QLocale::English, QLocale::UnitedStates);

// A form with a 4 x 3 editable grid and an edit after it in the Tab order.
template <class Grid>
struct GridForm {
  TForm form;
  Grid* grid = new Grid(&form);
  TEdit* after = new TEdit(&form);

  GridForm() {
    form.resize(420, 200);
    grid->setGeometry(0, 0, 420, 160);
    after->move(0, 170);
    grid->SetColCount(4);
    grid->SetRowCount(3);
    grid->SetOptions(grid->Options() + TGridOptions{goEditing});
  }
  // A column definition of data column col with a control on the form.
  template <class Control>
  Control* AddColumn(int col, const QString& property = QString()) {
    auto* control = new Control(&form);
    auto* column = grid->ColumnControls()->Add();
    column->SetColumn(col);
    if constexpr (std::is_same_v<Grid, TDunmoreStringGrid>) column->SetControl(control);
    else column->Control = control;
    column->PropertyName = property;
    return control;
  }
  void Show() {
    grid->Loaded();
    form.show();
    QApplication::setActiveWindow(&form);
    grid->setFocus();
    QApplication::processEvents();
  }
  QString Cell(int col, int row) const { return grid->Cells(col, row); }
};

using DunmoreForm = GridForm<TDunmoreStringGrid>;
using TandryForm = GridForm<TTandryStringGrid>;

TComboBox* AddCombo(auto& f, int col) {
  auto* combo = f.template AddColumn<TComboBox>(col);
  for (const char* item : {"one", "two", "three"}) combo->Items().Add(QString::fromLatin1(item));
  return combo;
}

struct Case {
  const char* name;
  std::function<void(DunmoreForm&)> run;
};

const Case kDunmoreCases[] = {
    {"with the row selector data column 0 is grid column 1",
     [](DunmoreForm& f) {
       f.grid->SetResGridOptions({goShowRowSelector});
       f.grid->SetCellText(0, 1, QStringLiteral("x"));
       EXPECT_EQ(f.Cell(1, 1), "x");
       EXPECT_EQ(f.Cell(0, 1), "");
       EXPECT_EQ(f.grid->GetCellText(0, 1), "x");
     }},
    {"the row selector on and off restores columns, fixed columns and texts",
     [](DunmoreForm& f) {
       for (int r = 0; r < 3; ++r)
         for (int c = 0; c < 4; ++c) f.grid->SetCells(c, r, QStringLiteral("%1,%2").arg(c).arg(r));
       f.grid->SetResGridOptions({goShowRowSelector});
       EXPECT_EQ(f.grid->ColCount(), 5);
       EXPECT_EQ(f.grid->FixedCols(), 2);
       EXPECT_EQ(f.grid->ColWidths(0), 15);
       EXPECT_EQ(f.Cell(0, 2), "");
       EXPECT_EQ(f.Cell(4, 2), "3,2");
       f.grid->SetResGridOptions({});
       EXPECT_EQ(f.grid->ColCount(), 4);
       EXPECT_EQ(f.grid->FixedCols(), 1);
       EXPECT_EQ(f.grid->ColOffset(), 0);
       for (int r = 0; r < 3; ++r)
         for (int c = 0; c < 4; ++c) EXPECT_EQ(f.Cell(c, r), QStringLiteral("%1,%2").arg(c).arg(r));
     }},
    {"the down arrow on the last row adds a row that leaving untouched removes and typing keeps",
     [](DunmoreForm& f) {
       f.grid->SetResGridOptions({goAllowNewRows});
       f.Show();
       f.grid->FocusCell(1, 2);
       QTest::keyClick(f.grid, Qt::Key_Down);
       EXPECT_EQ(f.grid->RowCount(), 4);
       EXPECT_EQ(f.grid->Row(), 3);
       QTest::keyClick(f.grid, Qt::Key_Up);
       EXPECT_EQ(f.grid->RowCount(), 3);
       QTest::keyClick(f.grid, Qt::Key_Down);
       QTest::keyClick(f.grid, Qt::Key_A, Qt::NoModifier);
       EXPECT_EQ(f.grid->NewRow(), -1);
       QTest::keyClick(f.grid->InplaceEditor(), Qt::Key_Up);
       EXPECT_EQ(f.grid->RowCount(), 4);
       EXPECT_EQ(f.Cell(1, 3), "a");
     }},
    {"leaving a column control writes its value; an exit handler that refuses keeps the old text",
     [](DunmoreForm& f) {
       TComboBox* combo = AddCombo(f, 2);
       f.Show();
       f.grid->SetCellText(2, 1, QStringLiteral("TWO"));
       f.grid->FocusCell(2, 1);
       f.grid->ShowColumnControl(f.grid->Col());
       ASSERT_TRUE(combo->isVisible());
       EXPECT_EQ(combo->geometry(), f.grid->CellRect(2, 1));
       EXPECT_EQ(combo->Text(), "two");
       combo->setFocus();
       combo->SetItemIndex(2);
       f.grid->setFocus();
       EXPECT_EQ(f.Cell(2, 1), "three");
       EXPECT_FALSE(combo->isVisible());

       f.grid->OnExitCell = [](int, int, const QString&, const QString&, bool& allow) { allow = false; };
       f.grid->ShowColumnControl(f.grid->Col());
       combo->setFocus();
       combo->SetItemIndex(0);
       f.grid->setFocus();
       EXPECT_EQ(f.Cell(2, 1), "three");
       EXPECT_FALSE(combo->isVisible());
     }},
    {"a check-box column shows True/False and checks for true in any case",
     [](DunmoreForm& f) {
       auto* box = f.AddColumn<TCheckBox>(3);
       int clicks = 0;
       box->OnClick = [&](QObject*) { ++clicks; };
       f.Show();
       f.grid->SetCellText(3, 2, QStringLiteral("tRuE"));
       f.grid->FocusCell(3, 2);
       f.grid->ShowColumnControl(3);
       EXPECT_TRUE(box->Checked());
       EXPECT_EQ(clicks, 0);
       box->setFocus();
       box->SetChecked(false);
       f.grid->setFocus();
       EXPECT_EQ(f.Cell(3, 2), "False");
     }},
    {"a two-digit-year date format writes four digits",
     [](DunmoreForm& f) {
       auto* picker = f.AddColumn<QDateTimeEdit>(1);
       picker->setLocale(kUS);
       ASSERT_FALSE(kUS.dateFormat(QLocale::ShortFormat).contains(QLatin1String("yyyy")));
       f.Show();
       f.grid->SetCellText(1, 2, QStringLiteral("3/4/2021"));
       f.grid->FocusCell(1, 2);
       f.grid->ShowColumnControl(1);
       EXPECT_EQ(picker->date(), QDate(2021, 3, 4));
       picker->setFocus();
       picker->setDate(QDate(2022, 11, 6));
       f.grid->setFocus();
       EXPECT_EQ(f.Cell(1, 2), "11/6/2022");
     }},
    {"coReadOnly blocks the in-place editor and makes a control read-only",
     [](DunmoreForm& f) {
       auto* edit = f.AddColumn<TEdit>(2);
       f.grid->OnSelectCell = [](QObject*, int, int, TCellOptions& options) { options << coReadOnly; };
       f.Show();
       f.grid->SetCellText(1, 2, QStringLiteral("kept"));
       f.grid->FocusCell(1, 2);
       QTest::keyClicks(f.grid, QStringLiteral("zz"));
       if (f.grid->InplaceEditor()) QTest::keyClick(f.grid->InplaceEditor(), Qt::Key_Return);
       EXPECT_EQ(f.Cell(1, 2), "kept");
       f.grid->FocusCell(2, 2);
       EXPECT_TRUE(edit->ReadOnly());
     }},
    {"Tab in a column control writes it and moves to the next cell",
     [](DunmoreForm& f) {
       TComboBox* combo = AddCombo(f, 2);
       f.Show();
       f.grid->FocusCell(2, 1);
       QTest::keyClick(f.grid, Qt::Key_T);  // shows the combo and types into it
       ASSERT_TRUE(combo->hasFocus());
       QTest::keyPress(combo, Qt::Key_Tab);
       QTest::keyRelease(f.grid, Qt::Key_Tab);
       EXPECT_EQ(f.Cell(2, 1), "two");
       EXPECT_EQ(f.grid->Col(), 3);
       EXPECT_TRUE(f.grid->hasFocus());
     }},
    {"Tab on the last cell moves to the form's next control",
     [](DunmoreForm& f) {
       f.Show();
       f.grid->FocusCell(3, 2);
       QTest::keyClick(f.grid, Qt::Key_Tab);
       EXPECT_TRUE(f.after->hasFocus());
     }},
};

TEST(DunmoreStringGridTest, EdgeCases) {
  for (const Case& c : kDunmoreCases) {
    SCOPED_TRACE(c.name);
    DunmoreForm f;
    c.run(f);
  }
}

TEST(DunmoreStringGridTest, ScreenshotWithSelectorAndCombo) {
  DunmoreForm f;
  f.grid->SetRowCount(6);
  f.grid->SetResGridOptions({goShowRowSelector});
  TComboBox* combo = AddCombo(f, 1);
  const char* heads[] = {"Name", "Kind", "Note"};
  for (int c = 0; c < 3; ++c) f.grid->SetCellText(c, 0, QString::fromLatin1(heads[c]));
  for (int r = 1; r < 6; ++r) {
    f.grid->SetCellText(0, r, QStringLiteral("Item %1").arg(r));
    f.grid->SetCellText(1, r, QStringLiteral("one"));
    f.grid->SetCellText(2, r, QStringLiteral("note %1").arg(r));
  }
  f.Show();
  f.grid->FocusCell(2, 3);
  f.grid->ShowColumnControl(2);
  ASSERT_EQ(combo, f.grid->ShownControl());
  SaveWithPopup(&f.form, nullptr, QStringLiteral("comp_dunmore_grid.png"));
}

TEST(TandryStringGridTest, ColumnBeyondColCountGivesMessageAndColumnZero) {
  struct ColumnCase {
    int column;
    int expected;
    int messages;
  };
  for (const ColumnCase& c : {ColumnCase{4, 4, 0}, ColumnCase{5, 0, 1}, ColumnCase{2, 2, 0}}) {
    TTandryStringGrid grid;
    grid.SetColCount(4);
    QStringList shown;
    ScopedAnswerer answer([&](const DialogRequest& req) {
      shown << req.Text;
      EXPECT_EQ(req.DlgType, mtError);
      return int(mrOk);
    });
    auto* column = grid.ColumnControls()->Add();
    column->SetColumn(c.column);
    EXPECT_EQ(column->Column(), c.expected) << c.column;
    ASSERT_EQ(shown.size(), c.messages) << c.column;
    if (c.messages) {
      EXPECT_TRUE(shown[0].contains(QLatin1String("40789"))) << shown[0].toStdString();
    }
  }
}

TEST(TandryStringGridTest, ComboShowsOnSelectionAndWritesOnLeaving) {
  TandryForm f;
  TComboBox* combo = AddCombo(f, 2);
  f.Show();
  f.grid->SetCellText(2, 1, QStringLiteral("Two"));
  f.grid->FocusCell(2, 1);
  ASSERT_TRUE(combo->isVisible());
  EXPECT_EQ(combo->geometry(), f.grid->CellRect(2, 1));
  EXPECT_EQ(combo->Text(), "two");
  combo->SetItemIndex(2);
  f.grid->FocusCell(1, 2);
  EXPECT_EQ(f.Cell(2, 1), "three");
  EXPECT_FALSE(combo->isVisible());

  // A refusing exit handler keeps the old text and still hides the control.
  f.grid->FocusCell(2, 2);
  combo->SetItemIndex(0);
  f.grid->OnExitCell = [](int, int, const QString&, const QString&, bool& allow) { allow = false; };
  f.grid->FocusCell(1, 1);
  EXPECT_EQ(f.Cell(2, 2), "");
  EXPECT_FALSE(combo->isVisible());
  // A cell without a control leaves nothing to write back later.
  f.grid->OnExitCell = nullptr;
  f.grid->SetCellText(2, 2, QStringLiteral("set by the program"));
  f.grid->FocusCell(3, 1);
  EXPECT_EQ(f.Cell(2, 2), "set by the program");
}

TEST(TandryStringGridTest, WithTheRowSelectorTheControlWritesItsOwnDataColumn) {
  TandryForm f;
  f.grid->SetResGridOptions({goShowRowSelector});
  TComboBox* combo = AddCombo(f, 2);
  f.Show();
  f.grid->FocusCell(3, 1);
  ASSERT_TRUE(combo->isVisible());
  combo->SetItemIndex(1);
  f.grid->FocusCell(2, 2);
  EXPECT_EQ(f.grid->GetCellText(2, 1), "two");
  EXPECT_EQ(f.grid->GetCellText(1, 1), "");
}

TEST(TandryStringGridTest, TypingIntoACellWithoutControlChangesNothing) {
  TandryForm f;
  AddCombo(f, 2);
  f.Show();
  f.grid->SetCellText(1, 1, QStringLiteral("kept"));
  f.grid->FocusCell(1, 1);
  QTest::keyClicks(f.grid, QStringLiteral("abc"));
  EXPECT_FALSE(f.grid->EditorMode());
  EXPECT_EQ(f.Cell(1, 1), "kept");
}

}  // namespace
