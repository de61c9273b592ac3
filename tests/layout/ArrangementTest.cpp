// The arrangement of groups into rows, without windows: widths shared by
// reference width, capped and fixed groups, row spans, overlay children,
// left alignment, the trace, a misplaced entry and a looping alignment set.
#include <climits>
#include <functional>

#include "layout/LayoutModelSupport.h"
#include "platform/vcl/Dialogs.h"
#include "support/TraceCapture.h"

namespace {

using namespace layouttest;
using layout::TArrangement;
using layout::TArrangementGroup;

struct Bounds {
  int Index, Left, Right, Top, Height;
};

struct Case {
  const char* Name;
  std::vector<E> Entries;
  std::vector<Bounds> Expected;
  std::function<void(TArrangement&)> Check;
};

class ArrangementTest : public TraceTest {
 protected:
  void SetUp() override {
    TraceTest::SetUp();
    Trace()->SetFlags(Trace()->Flags() | 3u);  // windows and arrangement
  }
  bool Traced(const QString& part) const {
    for (const QString& line : Capture.Lines())
      if (line.contains(part)) return true;
    return false;
  }
  TArrangement A;
};

TEST_F(ArrangementTest, RowsAndWidthsFollowTheGroupsSizingValues) {
  const std::vector<Case> cases = {
      {"reference widths 100/100/200 share 600 less the scroll bar",
       {{5, 0, 100}, {5, 0, 100}, {5, 0, 200}},
       {{0, 0, 144, 0, 50}, {1, 149, 293, 0, 50}, {2, 298, 583, 0, 50}},
       [](TArrangement& a) { EXPECT_EQ(a.GetLayout().TotalHeight, 55); }},
      {"a fixed width is kept, the others take the free width",
       {{5, 0, 100}, {120, 120, 100}, {5, 0, 100}},
       {{0, 0, 226, 0, 50}, {1, 231, 351, 0, 50}, {2, 356, 583, 0, 50}},
       {}},
      {"a capped group ends at Left + WidthMax + 5",
       {{5, 50, 100}, {5, 0, 100}},
       {{0, 0, 55, 0, 50}, {1, 60, 583, 0, 50}},
       {}},
      {"a row span of 300 over rows of 100 grows both rows to 147",
       {{5, 0, 100, 300, false, 2}, {5, 0, 100, 100}, {5, 0, 100, 100, true}},
       {{0, 0, 289, 0, 300}, {1, 294, 583, 0, 147}, {2, Any, Any, 152, 147}},
       [](TArrangement& a) {
         EXPECT_EQ(a.RowHeight(0), 147);
         EXPECT_EQ(a.RowHeight(1), 147);
       }},
      {"overlay children stand at (0, 0), 10 narrower than their overlay and as high",
       {{5, 0, 100, 50, false, 1, -1, -1, 0}, {100, 0, 200, 80, false, 1, -1, -1, 0},
        {50, 0, 100, 60, false, 1, -1, -1, 0}, {5, 0, 100}},
       {{0, 0, 423, 0, 80}, {1, 0, 413, 0, 80}, {2, 0, 413, 0, 80}, {3, 428, 583, 0, 80}},
       [](TArrangement& a) {
         EXPECT_EQ(a.GetGroup(0)->WidthMin, 110) << "the largest child minimum + 10";
         EXPECT_EQ(a.GetGroup(0)->WidthRef, 210);
       }},
      {"a last group aligned left: the others end 5 before it, it runs to the right edge",
       {{5, 0, 100}, {5, 0, 100}, {5, 0, 100, 50, true}, {5, 0, 100, 50, false, 1, 1}},
       {{0, 0, 289, 0, 50}, {1, 294, 583, 0, 50}, {2, 0, 289, 55, 50}, {3, 294, 583, 55, 50}},
       {}},
      {"a segment whose minimum widths do not fit keeps its positions",
       {{5, 0, 100}, {400, 0, 100}, {5, 0, 100, 50, true}, {300, 0, 100, 50, false, 1, 1},
        {300, 0, 100, 50, false}},
       {{3, Any, Any, 55, 50}},
       [](TArrangement& a) { EXPECT_EQ(a.GetGroup(3)->Left, a.GetGroup(1)->Left); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Fill(A, c.Entries);
    A.Arrange();
    for (const Bounds& b : c.Expected) {
      const TArrangementGroup* g = A.GetGroup(b.Index);
      const int actual[] = {g->Left, g->Right, g->Top, g->Height};
      const int expected[] = {b.Left, b.Right, b.Top, b.Height};
      for (int k = 0; k < 4; ++k)
        if (expected[k] != Any) {
          EXPECT_EQ(actual[k], expected[k]) << "entry " << b.Index << ", value " << k;
        }
    }
    if (c.Check) c.Check(A);
  }
}

TEST_F(ArrangementTest, TracesEachEntryBeforeAndAfter) {
  Fill(A, {{5, 0, 100}, {5, 0, 100, 50, false, 1, -1, 0}, {5, 0, 200}});
  A.GetGroup(1)->LeftAlign = A.GetGroup(0);
  A.GetGroup(1)->RightAlign = A.GetGroup(0);
  A.Arrange();
  EXPECT_TRUE(Traced(QStringLiteral("PrepareArrangement: WidthMin    5, WidthMax    0, WidthRef  200, Height   50, "
                                    "RowSpan  1, RowNum  0, Row  0 :        : ")));
  EXPECT_TRUE(Traced(QStringLiteral("PostArrangement: Visib NoReuse, Pos  0, Left    0, Width  ")));
  EXPECT_TRUE(Traced(QStringLiteral(": Left  0 Right  0 : ")));
  EXPECT_TRUE(Traced(QStringLiteral(": Align None : ")));
}

TEST_F(ArrangementTest, NoGroupsKeepTheLastTotalHeight) {
  Fill(A, {{5, 0, 100, 120}});
  A.Arrange();
  ASSERT_EQ(A.GetLayout().TotalHeight, 125);
  Fill(A, {});
  A.Arrange();
  EXPECT_EQ(A.GetLayout().TotalHeight, 125);
}

TEST_F(ArrangementTest, AMisplacedEntryShowsTheErrorBoxAndTheArrangementGoesOn) {
  QStringList boxes;
  vcl::SetDialogAnswerer([&](const DialogRequest& r) {
    boxes << r.Text;
    return int(mrOk);
  });
  Fill(A, {{5, 0, 100}, {5, 0, 100}, {5, 0, 200}});
  A.GetGroup(1)->Pos = 7;
  A.Arrange();
  vcl::SetDialogAnswerer({});
  EXPECT_EQ(boxes, QStringList{QStringLiteral(
                       "TArrangement:Prepare : Group position (Pos 7) does not equal group array offset (1)")});
  EXPECT_EQ(A.GetGroup(2)->Right, 583);
  EXPECT_EQ(A.GetGroup(1)->Left, 149);
}

TEST_F(ArrangementTest, ALoopingAlignmentSetEndsAtTheBound) {
  // Two groups below a spanning one that follow each other's left edge.
  Fill(A, {{5, 0, 100, 100, false, 2}, {5, 0, 100}, {5, 0, 100, 50, true, 1, 3}, {5, 0, 100, 50, false, 1, 2}});
  A.Arrange();
  EXPECT_TRUE(Traced(QStringLiteral("bound reached")));
  EXPECT_EQ(A.GetGroup(0)->Height, 105) << "its two rows of 50 with the gap";
}

TEST_F(ArrangementTest, PushRightAndPullLeftMoveGroupsOffASpanningGroup) {
  // Row 0: T, S spanning into row 1; row 1: G1, G2.
  Fill(A, {{5, 0, 100}, {5, 0, 100, 50, false, 2}, {5, 0, 100, 50, true}, {5, 0, 100}});
  A.Prepare();
  TArrangementGroup *t = A.GetGroup(0), *s = A.GetGroup(1), *g1 = A.GetGroup(2), *g2 = A.GetGroup(3);
  s->Left = 200, s->Right = 400;
  EXPECT_FALSE(A.PullLeft(g1, s));
  EXPECT_EQ(g1->Right, 195);
  EXPECT_EQ(g1->RightAlign, t) << "the group before S";
  EXPECT_EQ(g2->Left, 405) << "the next group is pushed past S";
  EXPECT_EQ(g2->LeftAlign, nullptr) << "it has no next group to follow";

  Fill(A, {{5, 0, 100, 50, false, 2}, {5, 0, 100}, {5, 0, 100, 50, true}, {5, 0, 100}});
  A.Prepare();
  s = A.GetGroup(0), g1 = A.GetGroup(2), g2 = A.GetGroup(3);
  s->Left = 0, s->Right = 200;
  EXPECT_TRUE(A.PushRight(g1, s));
  EXPECT_EQ(g1->Left, 205);
  EXPECT_EQ(g1->LeftAlign, g2);
}

}  // namespace
