// The group controls on their own, offscreen: how each type takes its cells,
// the Tab group's tabs from a field, the grid's columns and placement, the
// association tree's items and design-mode captions.
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTabBar>
#include <gtest/gtest.h>

#include "platform/db/DataSource.h"
#include "platform/db/Fields.h"
#include "platform/db/MemoryDataSet.h"
#include "src/comp/ColourCombo.h"
#include "src/comp/RObjGrid.h"
#include "src/data/AdminEnums.h"
#include "src/layout/LayoutGroups.h"

namespace {

std::unique_ptr<TRControl> Cell(const QString& caption, int tag, bool readOnly = false) {
  auto cell = std::make_unique<TRControl>();
  auto* edit = new TEdit(nullptr);
  edit->resize(80, 22);
  edit->SetTag(tag);
  edit->setProperty("DataField", QStringLiteral("F%1").arg(tag));
  cell->SetControl(edit);
  auto* label = new TLabel(nullptr);
  label->setText(caption);
  cell->SetLabel(label);
  cell->ReadOnly = readOnly;
  return cell;
}

QStringList Captions(const TResizeGroup& g) {
  QStringList out;
  for (const auto& c : g.Cells()) out << c->GetCaption();
  return out;
}

TEST(GroupControls, APanelInsertsAtTheIndexAndATabGroupAlwaysAppends) {
  TResizeGroup panel;
  TTabGroup tab;
  for (TResizeGroup* g : {&panel, static_cast<TResizeGroup*>(&tab)}) {
    g->Add(Cell("A", 1), -1);
    g->Add(Cell("B", 2), 0);
    g->Add(Cell("C", 3), 1);
  }
  EXPECT_EQ(Captions(panel), (QStringList{"B", "C", "A"}));
  EXPECT_EQ(Captions(tab), (QStringList{"A", "B", "C"}));
  EXPECT_EQ(tab.Cells().front()->Control()->parentWidget(), tab.TabPage());
  EXPECT_EQ(panel.Cells().front()->Group, &panel);
  panel.MoveItem(0, 2);
  EXPECT_EQ(Captions(panel), (QStringList{"C", "A", "B"}));
  panel.Remove(panel.Cells()[1].get());
  EXPECT_EQ(Captions(panel), (QStringList{"C", "B"}));
}

TEST(GroupControls, ATabGroupShowsATabPerRecordOfItsField) {
  TMemoryDataSet ds;
  ds.AddField(std::make_unique<TStringField>(QStringLiteral("NAME")));
  TDataSource source(&ds);
  TTabGroup tab;
  tab.SetDataField(QStringLiteral("NAME"));
  tab.SetDataSource(&source);
  ds.Open();
  for (const char* name : {"North", "South", "West"}) ds.AppendRecord({QString::fromLatin1(name)});
  tab.ActiveChange();
  ASSERT_EQ(tab.TabControl()->count(), 3);
  EXPECT_EQ(tab.TabControl()->tabText(2), QStringLiteral("West"));
  EXPECT_EQ(tab.BookMarkList().size(), 3u);
  EXPECT_EQ(ds.FieldByName("NAME")->AsString(), QStringLiteral("North")) << "left on the first record";
  tab.TabControl()->setCurrentIndex(1);
  EXPECT_EQ(ds.FieldByName("NAME")->AsString(), QStringLiteral("South"));
  ds.Close();
  tab.ActiveChange();
  EXPECT_EQ(tab.TabControl()->count(), 0);
  tab.SetDataSource(nullptr);
}

TEST(GroupControls, AGridGroupMakesAColumnPerCellAndStandsBelowItsCaption) {
  TGridGroup grid;
  auto cell = Cell("Name", 7, true);
  cell->WidthMin = 40, cell->WidthMax = 101, cell->Length = 12;
  grid.Add(std::move(cell), -1);
  grid.Add(Cell("Code", 8), -1);
  ASSERT_EQ(grid.ObjGrid()->ColumnCount(), 2);
  EXPECT_EQ(grid.ObjGrid()->columnWidth(0), 70);
  EXPECT_EQ(grid.ObjGrid()->Columns(0)->Title, QStringLiteral("Name"));
  EXPECT_EQ(grid.ColumnColour(0), ColourToQColor(SystemColourBase + 15)) << "read-only: button face";
  EXPECT_EQ(grid.ColumnColour(1), ColourToQColor(SystemColourBase + 5));
  EXPECT_TRUE(grid.Cells().front()->Control()->isHidden()) << "cell controls edit in place only";
  grid.resize(300, 120);
  grid.PlaceInnerControl();
  EXPECT_EQ(grid.ObjGrid()->geometry(), QRect(0, 0, 300, 120));
  grid.SetCaption(QStringLiteral("Grid"));
  grid.PlaceInnerControl();
  EXPECT_EQ(grid.ObjGrid()->geometry(), QRect(2, 12, 296, 106));
  grid.Remove(grid.Cells().front().get());
  EXPECT_EQ(grid.ObjGrid()->ColumnCount(), 1);
  EXPECT_EQ(grid.ColumnColour(0), ColourToQColor(SystemColourBase + 5));
}

TEST(GroupControls, AnAssociationTreeHangsCellsUnderTheirNodes) {
  TAssocTreeGroup tree;
  auto first = Cell("Audit Groups", 11);
  first->ParentNodeKey = 1;
  tree.Add(std::move(first), -1);  // the first item becomes the node's item
  auto second = Cell("Class", 12);
  second->ParentNodeKey = 1;
  tree.Add(std::move(second), -1);
  auto stray = Cell("Stray", 13);
  stray->ParentNodeKey = 9;  // no item carries node 9: a root item
  TRControl* strayCell = stray.get();
  tree.Add(std::move(stray), -1);
  ASSERT_EQ(tree.TreeView()->topLevelItemCount(), 2);
  EXPECT_EQ(tree.TreeView()->topLevelItem(0)->childCount(), 2);
  EXPECT_EQ(tree.TreeView()->topLevelItem(1)->text(0), QStringLiteral("Stray"));
  EXPECT_TRUE(tree.Cells().front()->Label()->isHidden());
  // Rename and Remove find a cell's item under its node only.
  tree.Rename(tree.Cells()[1].get(), QStringLiteral("Owning Class"));
  EXPECT_EQ(tree.TreeView()->topLevelItem(0)->child(1)->text(0), QStringLiteral("Owning Class"));
  tree.Remove(strayCell);
  EXPECT_EQ(tree.TreeView()->topLevelItemCount(), 2) << "the stray item hangs under no node";
  tree.Remove(tree.Cells().front().get());
  EXPECT_EQ(tree.TreeView()->topLevelItem(0)->childCount(), 1);
}

TEST(GroupControls, DesignModeTurnsCaptionsIntoEditsAndBack) {
  TResizeGroup group;
  group.BackColour = 0x00FF00;
  group.Add(Cell("Name", 1), -1);
  TRControl* cell = group.Cells().front().get();
  cell->Label()->setGeometry(3, 4, 50, 16);
  group.SetDesignMode(true);
  auto* edit = qobject_cast<QLineEdit*>(cell->Label());
  ASSERT_TRUE(edit);
  EXPECT_EQ(edit->text(), QStringLiteral("Name"));
  EXPECT_EQ(edit->geometry(), QRect(3, 4, 50, 16));
  EXPECT_EQ(edit->palette().color(QPalette::Base), QColor(0, 255, 0)) << "the group's background";
  cell->SetDesignMode(true);
  EXPECT_EQ(cell->Label(), edit) << "turning it on twice changes nothing";
  edit->setText(QStringLiteral("Full Name"));
  cell->SetDesignMode(false);
  auto* label = qobject_cast<QLabel*>(cell->Label());
  ASSERT_TRUE(label);
  EXPECT_EQ(label->text(), QStringLiteral("Full Name"));
  EXPECT_EQ(label->geometry(), QRect(3, 4, 50, 16));
  EXPECT_EQ(label->parentWidget(), &group);
}

TEST(GroupControls, AnExternalGroupCarriesTypeByteOneAndItsText) {
  TExternalGroup external;
  EXPECT_EQ(external.GroupType, 1);
  EXPECT_TRUE(external.Cells().empty());
  EXPECT_EQ(external.ContentLabel()->text(), QStringLiteral("External Content"));
  external.CalculateSizeExtent();
  EXPECT_EQ(external.height(), 50);
  EXPECT_EQ(external.WidthRef, 100);
}

}  // namespace

namespace {

TEST(GroupControls, AGridGroupEditsTheFocusedCellInPlace) {
  TMemoryDataSet ds;
  ds.AddField(std::make_unique<TStringField>(QStringLiteral("F7")));
  ds.AddField(std::make_unique<TStringField>(QStringLiteral("F8")));
  ds.Open();
  ds.AppendRecord({QStringLiteral("a"), QStringLiteral("b")});
  ds.AppendRecord({QStringLiteral("c"), QStringLiteral("d")});
  TDataSource source(&ds);
  TGridGroup grid;
  grid.Add(Cell("Seven", 7, true), -1);
  grid.Add(Cell("Eight", 8), -1);
  grid.ObjGrid()->SetDataSource(&source);
  grid.resize(400, 200);
  grid.PlaceInnerControl();
  grid.show();
  QWidget* eight = grid.Cells()[1]->Control();
  QWidget* seven = grid.Cells()[0]->Control();

  grid.ObjGrid()->setCurrentIndex(grid.ObjGrid()->model()->index(1, 1));
  EXPECT_EQ(grid.ObjGrid()->CurrentCtrl, eight);
  EXPECT_TRUE(eight->isVisible());
  EXPECT_EQ(grid.Cells()[1]->InPlaceGrid, &grid);
  const QRect cell = grid.ObjGrid()->visualRect(grid.ObjGrid()->currentIndex());
  EXPECT_EQ(eight->x(), grid.ObjGrid()->viewport()->mapTo(&grid, cell.topLeft()).x() + 2);
  EXPECT_LE(eight->x() + eight->width(), grid.width() - 21);

  // An arrow key hides it; a typed character opens it with the character.
  QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
  QCoreApplication::sendEvent(grid.ObjGrid(), &down);
  EXPECT_FALSE(eight->isVisible());
  QKeyEvent typed(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
  QCoreApplication::sendEvent(grid.ObjGrid(), &typed);
  EXPECT_TRUE(eight->isVisible());
  EXPECT_TRUE(grid.Typing());
  EXPECT_TRUE(qobject_cast<QLineEdit*>(eight)->text().endsWith(QLatin1Char('x')));

  // A read-only column gets no in-place control; a column resize hides them all.
  grid.ObjGrid()->setCurrentIndex(grid.ObjGrid()->model()->index(0, 0));
  EXPECT_EQ(grid.ObjGrid()->CurrentCtrl, eight);
  EXPECT_FALSE(seven->isVisible());
  grid.HideCellControls();
  EXPECT_FALSE(eight->isVisible());
  grid.ObjGrid()->SetDataSource(nullptr);
}

}  // namespace
