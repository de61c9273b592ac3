#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "comp/CompTestSupport.h"
#include "platform/db/DbTestSupport.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "src/comp/DataAwareSpeedButton.h"
#include "src/comp/RObjGrid.h"
#include "src/shared/global/QvgResStrings.h"

void PrintTo(const TScrollInfo& s, std::ostream* os) {
  *os << "{min " << s.Min << ", max " << s.Max << ", page " << s.Page << ", pos " << s.Pos << "}";
}

namespace {

constexpr int kRowHeight = 20;

// A form with an edit before and after a grid over a dataset of ID, NAME, PRICE.
template <class Grid>
struct GridForm {
  explicit GridForm(std::unique_ptr<TMemoryDataSet> items, int height = 200) : ds(std::move(items)) {
    auto* layout = new QVBoxLayout(&form);
    before = new TEdit(&form);
    grid = new Grid(&form);
    after = new TEdit(&form);
    layout->addWidget(before);
    layout->addWidget(grid);
    layout->addWidget(after);
    grid->verticalHeader()->setDefaultSectionSize(kRowHeight);
    grid->setFixedHeight(height);
    source.SetDataSet(ds.get());
    grid->SetDataSource(&source);
    form.resize(360, height + 80);
    form.show();
    QApplication::setActiveWindow(&form);
    QApplication::processEvents();
  }
  std::unique_ptr<TMemoryDataSet> ds;
  TDataSource source;
  TForm form;
  TEdit* before;
  Grid* grid;
  TEdit* after;
};

// ---- The data grid's scroll bar -------------------------------------------------------

TEST(QvvDBGridTest, ScrollBarFollowsTheRecordAndStaysForShortLists) {
  struct Case {
    const char* name;
    int records;
    bool sequenced;
    std::function<void(TDataSet&)> move;
    std::function<TScrollInfo(int page)> expected;  // page: the rows that fit
  };
  const std::vector<Case> cases = {
      {"empty sequenced", 0, true, [](TDataSet&) {}, [](int) { return TScrollInfo{0, 1, 1, 0}; }},
      {"one record (two grid rows)", 1, true, [](TDataSet&) {}, [](int) { return TScrollInfo{0, 1, 1, 0}; }},
      {"two records", 2, true, [](TDataSet& d) { d.Last(); }, [](int) { return TScrollInfo{1, 3, 2, 2}; }},
      {"more records than fit", 50, true, [](TDataSet& d) { d.SetRecNo(10); },
       [](int page) { return TScrollInfo{1, 50 + page - 1, page, 10}; }},
      {"not sequenced, at the start", 50, false, [](TDataSet& d) { d.First(); },
       [](int) { return TScrollInfo{0, 4, 0, 0}; }},
      {"not sequenced, in between", 50, false, [](TDataSet& d) { d.First(), d.Next(); },
       [](int) { return TScrollInfo{0, 4, 0, 2}; }},
      {"not sequenced, at the end", 50, false, [](TDataSet& d) { d.Last(); },
       [](int) { return TScrollInfo{0, 4, 0, 4}; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GridForm<TQvvDBGrid> f(MakeItems(c.records, c.sequenced));
    c.move(*f.ds);
    const int fit = f.grid->viewport()->height() / kRowHeight;
    ASSERT_GT(fit, 2);
    EXPECT_EQ(f.grid->ScrollInfo(), c.expected(fit));
    EXPECT_TRUE(f.grid->RecordScrollBar()->isVisible());
  }
}

TEST(QvvDBGridTest, ScrollBarActionsMoveTheDataSet) {
  GridForm<TQvvDBGrid> f(MakeItems(50));
  f.grid->RecordScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(f.ds->RecNo(), 2);
  EXPECT_EQ(f.grid->ScrollInfo().Pos, 2);
  EXPECT_EQ(f.grid->CurrentRow(), 1);
  f.grid->RecordScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
  EXPECT_EQ(f.ds->RecNo(), 50);
  EXPECT_EQ(f.grid->ScrollInfo().Pos, 50);
  // The last row is in view.
  EXPECT_GE(f.grid->rowAt(f.grid->viewport()->height() - 1), 49);
}

// ---- The object grid ------------------------------------------------------------------

// Object n is shown in a column of field NAME (n odd) or PRICE (n even).
class FactGrid : public TRObjGrid {
 public:
  using TRObjGrid::TRObjGrid;
  TColumn* CreateObjectColumn(TItemObject object) override {
    return AddColumn(object % 2 ? QStringLiteral("NAME") : QStringLiteral("PRICE"));
  }
  void RemoveObjectColumn(TItemObject object) override {
    Removed << object;
    RemoveColumn(FindObjectColumn(object));
  }
  void SortColumns() override { ++Sorts; }
  void CreatePopupMenu() override {
    auto* menu = new QMenu;
    QAction* item = menu->addAction(QStringLiteral("Fact 1"));
    item->setCheckable(true);
    item->setData(QVariant::fromValue<TItemObject>(1));
    SetPopupMenu(menu);
  }
  QList<TItemObject> Removed;
  int Sorts = 0;
};

TEST(ObjGridTest, TabLeavesAtTheFirstAndLastEditableCell) {
  struct Case {
    const char* name;
    bool allReadOnly;
    int row, column;
    bool shift;
    const char* focus;  // "before", "grid", "after"
    int rowAfter, columnAfter;
  };
  // ID is read-only: the editable columns are NAME (1) and PRICE (2).
  const Case cases[] = {
      {"Tab in the last editable cell of the last row", false, 2, 2, false, "after", 2, 2},
      {"Tab in the last row before the last editable cell", false, 2, 1, false, "grid", 2, 2},
      {"Tab in the last editable cell of another row", false, 1, 2, false, "grid", 2, 0},
      {"Shift+Tab in the first editable cell of the first row", false, 0, 1, true, "before", 0, 1},
      {"Shift+Tab in the first row after the first editable cell", false, 0, 2, true, "grid", 0, 1},
      {"Shift+Tab in the first editable cell of another row", false, 1, 1, true, "grid", 1, 0},
      {"no editable column: Tab", true, 0, 0, false, "after", 0, 0},
      {"no editable column: Shift+Tab", true, 2, 2, true, "before", 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GridForm<TRObjGrid> f(MakeItems(3));
    for (int i = 0; i < f.ds->FieldCount(); ++i) f.ds->Fields(i)->SetReadOnly(c.allReadOnly || i == 0);
    auto* editor = new QWidget(&f.form);
    editor->show();
    f.grid->CurrentCtrl = editor;
    f.grid->setFocus();
    f.ds->SetRecNo(c.row + 1);
    f.grid->SetSelectedIndex(c.column);
    QTest::keyClick(f.grid, c.shift ? Qt::Key_Backtab : Qt::Key_Tab, c.shift ? Qt::ShiftModifier : Qt::NoModifier);
    QApplication::processEvents();
    const QWidget* focus = QApplication::focusWidget();
    EXPECT_STREQ(focus == f.before ? "before" : focus == f.after ? "after" : focus == f.grid ? "grid" : "other",
                 c.focus);
    EXPECT_EQ(f.ds->RecNo(), c.rowAfter + 1);
    EXPECT_EQ(f.grid->SelectedIndex(), c.columnAfter);
    EXPECT_EQ(editor->isVisible(), std::string(c.focus) == "grid");
  }
}

TEST(ObjGridTest, InsertAddsNoRow) {
  GridForm<TRObjGrid> f(MakeItems(3));
  GridForm<TQvvDBGrid> plain(MakeItems(3));
  QTest::keyClick(f.grid, Qt::Key_Insert);
  EXPECT_EQ(f.ds->State(), dsBrowse);
  EXPECT_EQ(f.ds->RecordCount(), 3);
  QTest::keyClick(plain.grid, Qt::Key_Insert);  // the plain data grid does insert
  EXPECT_EQ(plain.ds->State(), dsInsert);
}

TEST(ObjGridTest, ObjectColumnsAndThePopupMenu) {
  GridForm<FactGrid> f(MakeItems(3));
  ASSERT_TRUE(f.grid->PopupMenu());  // the derived menu, made before the grid showed
  QAction* item = f.grid->PopupMenu()->actions().value(0);
  ASSERT_TRUE(item);

  f.grid->PopupMenuItemClick(item);  // shows fact 1
  TColumn* first = f.grid->FindObjectColumn(1);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->FieldName, "NAME");
  EXPECT_TRUE(item->isChecked());
  EXPECT_EQ(f.grid->GetColumnObject(first), 1);

  // A second column for the same object replaces the first binding.
  TColumn* second = f.grid->AddColumn(QStringLiteral("ID"));
  f.grid->BindColumn(second, 1);
  EXPECT_EQ(f.grid->FindObjectColumn(1), second);
  EXPECT_EQ(f.grid->GetColumnObject(first), 0);
  EXPECT_EQ(f.grid->GetColumnObject(second), 1);
  f.grid->BindColumn(nullptr, 1);  // nothing to bind
  EXPECT_EQ(f.grid->FindObjectColumn(1), second);

  TColumn* other = f.grid->AddObjectColumn(2);
  EXPECT_EQ(f.grid->FindObjectColumn(2), other);
  EXPECT_EQ(f.grid->FindObjectColumn(3), nullptr);

  f.grid->PopupMenuItemClick(item);  // hides fact 1 again
  EXPECT_EQ(f.grid->Removed, QList<TItemObject>{1});
  EXPECT_FALSE(item->isChecked());
  EXPECT_EQ(f.grid->ColumnIndex(second), -1);
}

TEST(ObjGridTest, TitleClicksChooseAndFlipTheSortColumn) {
  GridForm<FactGrid> f(MakeItems(3));
  QHeaderView* titles = f.grid->horizontalHeader();
  auto click = [&](int column) {
    QTest::mouseClick(titles->viewport(), Qt::LeftButton, {},
                      QPoint(titles->sectionViewportPosition(column) + 5, titles->height() / 2));
  };
  struct Step {
    int column;
    int sortColumn;
    bool ascending;
  };
  const Step steps[] = {{1, 1, true}, {1, 1, false}, {1, 1, true}, {2, 2, true}, {2, 2, false}, {0, 0, true}};
  int sorts = 0;
  for (const Step& s : steps) {
    click(s.column);
    EXPECT_EQ(f.grid->ColumnIndex(f.grid->SortColumn()), s.sortColumn);
    EXPECT_EQ(f.grid->SortAscending(), s.ascending);
    EXPECT_EQ(f.grid->Sorts, ++sorts);
  }
  TColumn* clicked = nullptr;
  f.grid->OnTitleClick = [&](TColumn* column) { clicked = column; };
  f.grid->SetDefaultTitleClickBehaviour(true);
  click(2);
  EXPECT_EQ(clicked, f.grid->Columns(2));
  EXPECT_EQ(f.grid->ColumnIndex(f.grid->SortColumn()), 0);
  EXPECT_EQ(f.grid->Sorts, sorts);
}

std::unique_ptr<TMemoryDataSet> MakeNames(int count, bool sequenced, int badPosition) {
  auto ds = std::make_unique<TMemoryDataSet>();
  ds->SetSequenced(sequenced);
  ds->AddField(std::make_unique<TIntegerField>(QStringLiteral("ID")));
  ds->AddField(std::make_unique<FailingField>());
  ds->Open();
  for (int i = 0; i < count; ++i) ds->AppendRecord({i + 1, i == badPosition ? "BAD" : QStringLiteral("N%1").arg(i + 1)});
  ds->First();
  return ds;
}

TEST(ObjGridTest, GetCellTextLeavesTheCurrentRecordAndTheRowsInView) {
  constexpr int kBad = 150;
  for (const bool sequenced : {true, false}) {
    SCOPED_TRACE(sequenced ? "sequenced" : "not sequenced");
    GridForm<TRObjGrid> f(MakeNames(200, sequenced, kBad), 140);
    f.grid->setCurrentIndex(f.grid->model()->index(6, 0));  // the dataset follows
    f.grid->scrollTo(f.grid->model()->index(4, 0), QAbstractItemView::PositionAtTop);
    const int top = f.grid->rowAt(0);
    const int current = f.grid->CurrentRow();
    const TScrollInfo bar = f.grid->ScrollInfo();
    ASSERT_EQ(top, 4);

    QString text;
    f.grid->GetCellText(120, 1, text);
    EXPECT_EQ(text, "N121");
    f.grid->GetCellText(current, 1, text);
    EXPECT_EQ(text, "N7");
    EXPECT_THROW(f.grid->GetCellText(kBad, 1, text), EDatabaseError);
    f.grid->GetCellText(0, 5, text);  // no such column
    EXPECT_EQ(text, "");

    QApplication::processEvents();
    EXPECT_EQ(f.ds->FieldByName("ID")->AsInteger(), 7);
    EXPECT_FALSE(f.ds->ControlsDisabled());
    EXPECT_EQ(f.grid->rowAt(0), top);
    EXPECT_EQ(f.grid->CurrentRow(), current);
    EXPECT_EQ(f.grid->ScrollInfo(), bar);
    EXPECT_EQ(f.grid->model()->index(5, 1).data().toString(), "N6");  // rows still read
    f.grid->SetSelectedIndex(1);
    EXPECT_EQ(f.grid->InspectData(), "N7");
    EXPECT_EQ(f.grid->NumRows(), sequenced ? 200 : f.ds->RecordCount());
  }
}

TEST(ObjGridTest, Screenshot) {
  GridForm<FactGrid> f(MakeItems(30), 220);
  f.grid->AddObjectColumn(1);
  f.grid->AddObjectColumn(2);
  f.grid->AddColumn(QStringLiteral("ID"))->Title = QStringLiteral("Key");
  f.ds->SetRecNo(4);
  f.grid->setFocus();
  SaveWithPopup(&f.form, nullptr, QStringLiteral("objgrid.png"));
}

// ---- The data-aware button ------------------------------------------------------------

TEST(DataAwareSpeedButtonTest, ShowsTheValueAtOrAboveTheThreshold) {
  struct Case {
    QVariant value;
    int threshold;
    QString caption;
    bool enabled;
  };
  const Case cases[] = {
      {0, 0, "", false}, {QVariant(), 0, "", false}, {-3, -5, "", false}, {4, 5, "", false},
      {5, 5, "5", true}, {7, 5, "7", true},          {1, 0, "1", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value.toString().toStdString() + " / " + std::to_string(c.threshold));
    auto ds = MakeItems(1);
    ds->Edit();
    ds->FieldByName("ID")->SetValue(c.value);
    ds->Post();
    TDataSource source(ds.get());
    TDataAwareSpeedButton button;
    button.setEnabled(!c.enabled);
    button.SetThreshHold(c.threshold);
    button.SetDataSource(&source);
    button.SetDataField(QStringLiteral("ID"));
    EXPECT_EQ(button.Caption(), c.caption);
    EXPECT_EQ(button.isEnabled(), c.enabled);
  }
}

TEST(DataAwareSpeedButtonTest, FollowsTheRecordAndNamesAMissingField) {
  auto ds = MakeItems(3);
  TDataSource source(ds.get());
  TDataAwareSpeedButton button;
  button.SetThreshHold(2);
  button.SetDataSource(&source);
  button.SetDataField(QStringLiteral("ID"));
  EXPECT_FALSE(button.isEnabled());
  ds->Next();
  EXPECT_EQ(button.Caption(), "2");
  EXPECT_TRUE(button.isEnabled());

  button.SetDataField(QStringLiteral("MISSING"));
  EXPECT_EQ(button.Caption(), LoadResourceString(40734, false, false));
  EXPECT_FALSE(button.Caption().isEmpty());
  EXPECT_TRUE(button.isEnabled());  // left as it was
}

}  // namespace
