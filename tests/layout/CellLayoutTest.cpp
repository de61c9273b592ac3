// Inside one group, without windows: cell sizing by fact type, the extents of
// each group type, and the cells laid out in rows.
#include <gtest/gtest.h>

#include <functional>

#include "layout/LayoutModelSupport.h"
#include "platform/vcl/Dialogs.h"
#include "src/data/RAdminObjList.h"

namespace {

using namespace layouttest;
using namespace layout;

constexpr int Fh = 13;  // the fonts' text height given to the model

class CellLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override { A.GetLayout().SetCharWidths(6, 9); }  // w̄ = 7
  TArrangement A;
};

struct ExtentCase {
  const char* Name;
  std::function<void(FakeGroup&)> Make;
  std::function<void(TArrangement&, FakeGroup&)> Measure;
  int Height, WidthMin, WidthMax, WidthRef;
};

void Panel(TArrangement& a, FakeGroup& g) { CalculatePanelExtent(a, g, Fh); }
void Tree(TArrangement&, FakeGroup& g) { CalculateTreeExtent(g); }
FakeCell& TextCell(FakeGroup& g, int length, bool newRow = false) {
  FakeCell& c = g.AddCell();
  c.Type = ftText, c.Len = length, c.StartsRow = newRow;
  return c;
}

TEST_F(CellLayoutTest, GroupExtentsByType) {
  const std::vector<ExtentCase> cases = {
      {"a captioned empty panel", [](FakeGroup& g) { g.Text = "Panel"; }, Panel, 10 + Fh, 10, 0, 10},
      {"an empty panel without caption", [](FakeGroup&) {}, Panel, 10, 10, 0, 10},
      {"two rows of cells: base + caption + row + 2 + row, the widest row's widths",
       [](FakeGroup& g) {
         g.Text = "Panel";
         TextCell(g, 10), TextCell(g, 10), TextCell(g, 10, true);
       },
       Panel, 10 + Fh + 39 + 2 + 39, 25, 195, 160},
      {"a tab group adds 10 and twice the first cell's margin",
       [](FakeGroup& g) {
         g.Type = lgtTab;
         TextCell(g, 10);
       },
       Panel, 10 + 10 + 39 + 10, 15, 100, 85},
      {"a grid is at least 50 high", [](FakeGroup& g) { g.Type = lgtGrid, g.Text = "Grid"; }, Panel, 50, 10, 0, 10},
      {"a grid with a height set is exactly that high",
       [](FakeGroup& g) {
         g.Type = lgtGrid, g.UserHeight = 200;
         for (int i = 0; i < 12; ++i) TextCell(g, 10, true);
       },
       Panel, 200, Any, Any, Any},
      {"a tree without a height setting", [](FakeGroup& g) { g.Type = lgtHierarchyTree; }, Tree, 50, 0, 0, 100},
      {"a tree with its height and width set",
       [](FakeGroup& g) {
         g.Type = lgtAssocTree, g.UserHeight = 120, g.WidthRef = 300;
       },
       Tree, 120, 0, 0, 300},
      {"an overlay without pages is 20 wide",
       [](FakeGroup& g) { g.Type = lgtGroupOverlay; },
       [](TArrangement&, FakeGroup& g) { CalculateOverlayExtent(g, -1, {}, {}); }, 10, 20, 0, 0},
  };
  for (const ExtentCase& c : cases) {
    SCOPED_TRACE(c.Name);
    FakeGroup g;
    c.Make(g);
    c.Measure(A, g);
    EXPECT_EQ(g.Height, c.Height);
    if (c.WidthMin != Any) {
      EXPECT_EQ(g.WidthMin, c.WidthMin);
      EXPECT_EQ(g.WidthMax, c.WidthMax);
      EXPECT_EQ(g.WidthRef, c.WidthRef);
    }
  }
}

TEST_F(CellLayoutTest, CellSizingByGroupTypeAndFactType) {
  struct Row {
    int GroupType, FactType, Length, Min, Max, Ref;
    bool Fixed;
  };
  const Row rows[] = {
      {lgtPanel, ftText, 20, 5, 180, 140, false},      {lgtTab, ftDateTime, 20, 5, 180, 140, false},
      {lgtPanel, ftMemo, 20, 5, 1000000, 140, false},  {lgtGrid, ftMemo, 20, 5, 180, 140, false},
      {lgtPanel, ftImage, 120, 120, 120, 120, true},   {lgtPanel, ftKeyword, 20, 11, 22, 33, false},
      {lgtHierarchyTree, ftText, 20, 0, 0, 0, false},  {lgtAssocTree, ftImage, 20, 0, 0, 0, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "group type " << r.GroupType << ", fact type " << r.FactType);
    FakeGroup g;
    g.Type = r.GroupType;
    FakeCell& c = g.AddCell();
    c.Type = r.FactType, c.Len = r.Length, c.WidthMin = 11, c.WidthMax = 22, c.WidthRef = 33, c.Height = 40;
    CalcControlDimensions(A, g, c);
    EXPECT_EQ(c.WidthMin, r.Min);
    EXPECT_EQ(c.WidthMax, r.Max);
    EXPECT_EQ(c.WidthRef, r.Ref);
    EXPECT_EQ(c.Fixed, r.Fixed);
  }
}

TEST_F(CellLayoutTest, AnImageOrMemoControlTakesTheCellsHeightOutsideAGrid) {
  FakeGroup g;
  FakeCell& c = g.AddCell();
  c.Type = ftMemo, c.ImageOrMemo = true, c.Height = 64;
  CalcControlDimensions(A, g, c);
  EXPECT_EQ(c.CtrlHeight, 64);
  c.InGrid = true, c.Height = 90;
  CalcControlDimensions(A, g, c);
  EXPECT_EQ(c.CtrlHeight, 64);
}

TEST_F(CellLayoutTest, TheCharacterWidthsAreLoadedOnceAtTheFirstSizing) {
  TArrangement a;
  int loads = 0;
  a.GetLayout().CharWidthSource = [&](int& w1, int& w2) { ++loads, w1 = 6, w2 = 9; };
  FakeGroup g;
  FakeCell& c = TextCell(g, 20);
  CalcControlDimensions(a, g, c);
  CalcControlDimensions(a, g, c);
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(c.WidthRef, 140);
}

TEST_F(CellLayoutTest, AnOverlayMeasuresItsChildrenAndStandsTallerThanTheTallest) {
  FakeGroup overlay, a, b;
  overlay.Type = lgtTabOverlay;
  a.WidthMin = 80, a.WidthMax = 200, a.WidthRef = 150, a.Height = 70;
  b.WidthMin = 60, b.WidthMax = 300, b.WidthRef = 90, b.Height = 95;
  QList<ILayoutGroup*> measured;
  CalculateOverlayExtent(overlay, 44, {&a, &b}, [&](ILayoutGroup& child) { measured << &child; });
  EXPECT_EQ(measured, (QList<ILayoutGroup*>{&a, &b}));
  EXPECT_EQ(overlay.Height, 105);
  EXPECT_EQ(overlay.WidthMin, 80);
  EXPECT_EQ(overlay.WidthMax, 300);
  EXPECT_EQ(overlay.WidthRef, 150);
  b.Height = 0;  // a child without height lifts the overlay's limit
  CalculateOverlayExtent(overlay, 44, {&a, &b}, [](ILayoutGroup&) {});
  EXPECT_EQ(overlay.WidthMax, 0);
  EXPECT_EQ(overlay.Height, 80);
}

// Two cells of one row in a group 420 wide with margin 5: 405 to share.
TEST_F(CellLayoutTest, CellsOfARowShareByReferenceWidth) {
  struct Case {
    const char* Name;
    int FirstMax;
    int FirstWidth, SecondWidth;
  };
  const Case cases[] = {
      {"1 : 3 by reference widths 50 and 150", 0, 101, 303},
      {"a capped cell's saving goes to the other", 60, 60, 334},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    FakeGroup g;
    FakeCell& second = g.AddCell();  // in Cells before the first: rows are sorted by reference width
    second.WidthRef = 150, second.WidthMin = 5;
    FakeCell& first = g.AddCell();
    first.WidthRef = 50, first.WidthMin = 5, first.WidthMax = c.FirstMax;
    LayoutCells(g, 420, 0, Fh, Fh);
    EXPECT_EQ(first.CtrlWidth, c.FirstWidth);
    EXPECT_EQ(second.CtrlWidth, c.SecondWidth);
  }
}

TEST_F(CellLayoutTest, AnImageCellKeepsItsWidthAndTheOthersShareTheRest) {
  FakeGroup g;
  FakeCell& image = g.AddCell();
  image.Type = ftImage, image.Len = 120;
  FakeCell& text = g.AddCell();
  text.Type = ftMemo, text.Len = 20;
  CalculatePanelExtent(A, g, Fh);
  LayoutCells(g, 420, 0, Fh, Fh);
  EXPECT_EQ(image.CtrlWidth, 120);
  EXPECT_EQ(text.CtrlWidth, 285);  // (415 - 120 - 2 x 5) x 140 / 140
  EXPECT_EQ(text.CtrlLeft, 5 + 120 + 5);
}

TEST_F(CellLayoutTest, CaptionsStandAboveTheirControlsRowByRow) {
  FakeGroup g;
  g.Text = "Details";
  FakeCell& a = TextCell(g, 10);
  FakeCell& b = TextCell(g, 10);
  FakeCell& c = TextCell(g, 10, true);
  CalculatePanelExtent(A, g, Fh);
  LayoutCells(g, 420, 0, Fh, Fh);
  EXPECT_EQ((std::vector<int>{a.Row, b.Row, c.Row}), (std::vector<int>{0, 0, 1}));
  EXPECT_EQ((std::vector<int>{a.CapLeft, a.CapTop, a.CtrlLeft, a.CtrlTop}), (std::vector<int>{5, 13, 5, 26}));
  EXPECT_EQ(b.CtrlLeft, 5 + a.CtrlWidth + 5);
  EXPECT_EQ(a.CapWidth, a.CtrlWidth);
  // The next row's top: the first cell's margin + the tallest control + fh below.
  EXPECT_EQ((std::vector<int>{c.CapLeft, c.CapTop, c.CtrlTop}), (std::vector<int>{5, 13 + 5 + 21 + 13, 65}));
  // An overlay child's caption is on its page: the cells start at the top.
  g.OverlayChildGroup = true;
  LayoutCells(g, 420, 0, Fh, Fh);
  EXPECT_EQ(a.CapTop, 0);
  g.OverlayChildGroup = false, g.Type = lgtTab;
  LayoutCells(g, 420, 0, Fh, Fh);
  EXPECT_EQ(a.CapTop, Fh + 8);
}

TEST_F(CellLayoutTest, RowsBeyondTheTablesLastJoinIt) {
  FakeGroup g;
  for (int i = 0; i < 150; ++i) {
    FakeCell& c = TextCell(g, 5, true);
    c.WidthRef = 35, c.WidthMin = 5;
  }
  LayoutCells(g, 420, 0, Fh, Fh);
  EXPECT_EQ(g.Cells[99]->Row, 99);
  EXPECT_EQ(g.Cells[100]->Row, MaxCellRow);
  EXPECT_EQ(g.Cells[149]->Row, MaxCellRow);
  EXPECT_EQ(g.Cells[149]->CtrlTop, g.Cells[100]->CtrlTop);
  EXPECT_GT(g.Cells[149]->CtrlLeft, g.Cells[148]->CtrlLeft);
}

struct ReentrantCell : FakeCell {
  std::function<void()> OnWidth;
  void SetControlWidth(int w) override {
    FakeCell::SetControlWidth(w);
    if (OnWidth) OnWidth();
  }
};

TEST_F(CellLayoutTest, AGroupLayingOutItsCellsIsNotLaidOutAgain) {
  FakeGroup g;
  auto cell = std::make_unique<ReentrantCell>();
  ReentrantCell* c = cell.get();
  c->WidthRef = 50;
  g.Cells.push_back(std::move(cell));
  int inner = 0;
  c->OnWidth = [&] {
    ++inner;
    LayoutCells(g, 100, 0, Fh, Fh);
  };
  LayoutCells(g, 420, 0, Fh, Fh);
  EXPECT_EQ(inner, 1);
  EXPECT_EQ(c->CtrlWidth, 410);
  EXPECT_FALSE(g.Busy);
}

TEST_F(CellLayoutTest, ARowEntryThatIsNoCellShowsTheMessageAndCountsAsEqual) {
  QStringList boxes;
  vcl::SetDialogAnswerer([&](const DialogRequest& r) {
    boxes << r.Text;
    return int(mrOk);
  });
  FakeGroup g;
  TextCell(g, 10).WidthRef = 80;
  TextCell(g, 10).WidthRef = 40;
  g.NotCells = {1};
  LayoutCells(g, 420, 0, Fh, Fh);
  vcl::SetDialogAnswerer({});
  ASSERT_FALSE(boxes.isEmpty());
  EXPECT_EQ(boxes.front(), QStringLiteral("A layout row holds an entry that is not a cell."));
  EXPECT_GT(g.Cells[0]->CtrlWidth, 0);
  EXPECT_GT(g.Cells[1]->CtrlLeft, g.Cells[0]->CtrlLeft);
}

}  // namespace
