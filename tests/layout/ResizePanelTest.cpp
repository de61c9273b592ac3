// The resize panel against the server's starter layouts, read through the
// data manager: the groups made by the factory, overlay pages, the rows the
// arrangement gives them, overlap correction with its locks in the server,
// alignment keys, scrolling, and the panel's failures.
#include <QApplication>
#include <QRegularExpression>

#include "data/ClassFactServerLists.h"
#include "layout/PreviewHarness.h"
#include "platform/rtl/RtlErrors.h"
#include "platform/vcl/Dialogs.h"
#include "src/comp/RObjGrid.h"
#include "src/shared/global/QvgException.h"
#include "stubs/CoreTestSupport.h"
#include "support/Screenshots.h"

static auto* const kEnv = ::testing::AddGlobalTestEnvironment(new CommTestEnvironment);

namespace {

using namespace layouttest;
using W = WireSession;

struct Core : CoreTest {
  using CoreTest::LoginSecond;
};

// Starter layout 1: Panel (group 1), Grid (2), Group Overlay (3) with the
// Tab (4) and Hierarchy Tree (5) as its children, Association Tree (6),
// External (7), Tab Overlay (8) without children.
constexpr int StarterLayout = 1, ProfileClass = 171, AuditGroupClass = 172;

class ResizePanelTest : public ClassFactServerLists {
 protected:
  void SetUp() override {
    ClassFactServerLists::SetUp();
    for (int c : {idt::ClsGroup, idt::ClsTemplate, idt::ClsLayoutFact, idt::ClsLayout}) {
      ASSERT_TRUE(DM()->LoadClassFacts(c, false)) << c;
      ASSERT_TRUE(DM()->GetAllFull(c)) << c;
    }
    for (int c : {ProfileClass, AuditGroupClass}) ASSERT_TRUE(DM()->LoadClassFacts(c, false)) << c;
    Panel = std::make_unique<TResizePanel>();
    Panel->resize(800, 600);
    vcl::SetDialogAnswerer([this](const DialogRequest& r) {
      Boxes << r.Text;
      return int(mrOk);
    });
  }
  void TearDown() override {
    vcl::SetDialogAnswerer({});
    Panel.reset();
    DM()->ReleaseAll(true);
    ClassFactServerLists::TearDown();
  }
  TResizeGroup* Group(int layoutGroupKey) const { return Panel->FindGroupByKey(layoutGroupKey); }
  TOverlayGroup* Overlay() const { return dynamic_cast<TOverlayGroup*>(Group(3)); }
  QStringList PageCaptions(TOverlayGroup* o) const {
    QStringList captions;
    for (int i = 0; i < o->PageControl()->PageCount(); ++i) captions << o->PageControl()->Pages(i)->Caption();
    return captions;
  }
  // A panel of n plain groups on the starter layout groups 1 to n (for their locks).
  void PlainGroups(int n) {
    for (int i = 1; i <= n; ++i) {
      TResizeGroup* g = CreateLayoutGroup(Panel.get(), i, 100 + i, layout::lgtPanel);
      g->SetCaption(QStringLiteral("G%1").arg(i));
    }
  }
  std::unique_ptr<TResizePanel> Panel;
  QStringList Boxes;
};

TEST_F(ResizePanelTest, TheStarterLayoutShowsEveryGroupType) {
  BuildPreview(*Panel, StarterLayout);
  ASSERT_EQ(Panel->CurLayoutList().size(), 8u);
  const std::vector<int> typeBytes = {1, 2, 5, 3, 4, 7, 1, 6};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(Panel->CurLayoutList()[i]->GroupType, typeBytes[i]) << i;
    EXPECT_EQ(Panel->CurLayoutList()[i]->Position, i + 1);
  }
  EXPECT_EQ(dynamic_cast<TExternalGroup*>(Group(7))->ContentLabel()->text(), QStringLiteral("External Content"));
  EXPECT_EQ(Group(1)->Cells().size(), 1u);
  EXPECT_EQ(dynamic_cast<TGridGroup*>(Group(2))->ObjGrid()->ColumnCount(), 1);
  EXPECT_EQ(Panel->CurrentLayout(), StarterLayout);
  EXPECT_EQ(TResizePanel::UpdateLockCount(), 0);
  EXPECT_FALSE(TResizePanel::Displaying());
  EXPECT_TRUE(Boxes.isEmpty()) << Boxes.join('\n').toStdString();

  Panel->resize(1100, 360);
  Panel->show();
  Panel->DisplayLayout(StarterLayout);
  QApplication::processEvents();
  EXPECT_TRUE(Panel->grab().save(ScreenshotPath(QStringLiteral("layout_preview.png"))));
}

TEST_F(ResizePanelTest, OverlayPagesFollowTheirChildren) {
  BuildPreview(*Panel, StarterLayout);
  TOverlayGroup* overlay = Overlay();
  ASSERT_TRUE(overlay);
  EXPECT_EQ(PageCaptions(overlay), (QStringList{"Overlay", "LayGroup4", "LayGroup5"}));
  EXPECT_EQ(overlay->PageControl()->ActivePageIndex(), 1) << "the first child's page on the first display";
  EXPECT_EQ(Group(4)->parentWidget(), overlay->PageControl()->Pages(1));
  EXPECT_EQ(Panel->OwnerOverlay(Group(5)), overlay);
  EXPECT_EQ(Panel->LastOverlayChild(overlay), Group(5));
  EXPECT_EQ(Panel->OverlayChildCount(overlay), 2);
  EXPECT_EQ(Panel->OverlayChildCount(Group(1)), 0);
  EXPECT_GE(overlay->height(), Group(4)->height()) << "children stand on their overlay's pages";

  // The page active before a redisplay stays active.
  Panel->SetOverlayPage(overlay, 2);
  Panel->DisplayLayout(StarterLayout);
  EXPECT_EQ(overlay->PageControl()->ActivePageIndex(), 2);
  EXPECT_EQ(PageCaptions(overlay), (QStringList{"Overlay", "LayGroup4", "LayGroup5"}));

  // Select of a child group shows its page.
  Panel->Select(Group(4)->GroupID, 0);
  EXPECT_EQ(overlay->PageControl()->ActivePageIndex(), 1);

  // Removing the last child frees its page; the new last page becomes active.
  Panel->SetOverlayPage(overlay, 2);
  Panel->RemoveGroup(Group(5)->GroupID);
  EXPECT_EQ(PageCaptions(overlay), (QStringList{"Overlay", "LayGroup4"}));
  EXPECT_EQ(overlay->PageControl()->ActivePageIndex(), 1);
  EXPECT_EQ(Group(5), nullptr);
}

TEST_F(ResizePanelTest, GroupsOfARowStandApartAndTheArrangementFollowsTheAlignmentKeys) {
  PlainGroups(3);
  TResizeGroup *a = Group(1), *b = Group(2), *c = Group(3);
  c->NewRow = true;
  a->LeftAlignKey = 3;   // a later group: no alignment
  b->LeftAlignKey = 99;  // not in the layout: no alignment
  c->LeftAlignKey = 2;   // an earlier group
  Panel->DisplayLayout(StarterLayout);
  EXPECT_EQ(b->x() - (a->x() + a->width()), 5);
  EXPECT_FALSE(Panel->FixGroupOverlaps()) << "neighbours 5 apart never overlap";
  EXPECT_EQ(Panel->Arrangement().GetGroup(0)->LeftAlign, nullptr);
  EXPECT_EQ(Panel->Arrangement().GetGroup(1)->LeftAlign, nullptr);
  EXPECT_EQ(Panel->Arrangement().GetGroup(2)->LeftAlign, Panel->Arrangement().GetGroup(1));
  EXPECT_EQ(c->x(), b->x());
  EXPECT_GT(c->y(), a->y() + a->height());
  EXPECT_TRUE(DM()->IsLocked(idt::ClsGroup, 1) == false);
}

// A spans three rows beside B; C, in the next row, is moved under A's span,
// as bounds the arrangement cannot reconcile would leave it.
void OverlapUnderSpan(TResizePanel& panel, TResizeGroup* a, TResizeGroup* c) {
  a->RowSpan = 3;
  a->LeftAlignKey = 2;
  c->NewRow = true;
  c->RightAlignKey = 2;
  panel.DisplayLayout(StarterLayout);
  c->move(a->x() + a->width() / 2, c->y());
}

TEST_F(ResizePanelTest, ASpanningOverlapIsCorrectedOnceThroughLocksInTheServer) {
  PlainGroups(3);
  TResizeGroup *a = Group(1), *c = Group(3);
  std::vector<std::pair<int, bool>> raised;
  Panel->OnFixRemoveAlign = [&](int pos, bool rowSpan) { raised.emplace_back(pos, rowSpan); };
  OverlapUnderSpan(*Panel, a, c);
  ASSERT_TRUE(raised.empty()) << "the arrangement itself kept C clear of A";
  const int logStart = NewCallLog().size();
  EXPECT_TRUE(Panel->FixGroupOverlaps());
  EXPECT_EQ(raised, (std::vector<std::pair<int, bool>>{{0, true}, {2, false}}));
  EXPECT_EQ(a->RowSpan, 1);
  EXPECT_EQ(a->LeftAlignKey, 0);
  EXPECT_EQ(c->RightAlignKey, 0);
  EXPECT_EQ(c->RowSpan, 1);
  EXPECT_TRUE(DM()->IsLocked(idt::ClsGroup, 1));
  EXPECT_TRUE(DM()->IsLocked(idt::ClsGroup, 3));
  EXPECT_EQ(NewCallLog().mid(logStart).filter(QRegularExpression("^KVO_LockObject ")).size(), 2);
  Panel->DisplayLayout(StarterLayout);
  EXPECT_LE(a->y() + a->height(), c->y()) << "arranged again without the span";
  EXPECT_EQ(raised.size(), 2u) << "corrected once";
}

TEST_F(ResizePanelTest, AGroupWhoseLockIsRefusedKeepsItsAlignmentAndRaisesNothing) {
  WireSession other;
  ASSERT_NO_FATAL_FAILURE(Core::LoginSecond(other));
  std::vector<nqw::wire::Value> out;
  ASSERT_EQ(other.Call("KVO_LockObject", {W::Int(other.OperatorId), W::Int(idt::ClsGroup), W::Int(3)}, &out), 0)
      << other.ErrorText();
  PlainGroups(3);
  TResizeGroup *a = Group(1), *c = Group(3);
  // Unassigned events are skipped; the correction still runs.
  OverlapUnderSpan(*Panel, a, c);
  EXPECT_TRUE(Panel->FixGroupOverlaps());
  EXPECT_EQ(a->RowSpan, 1);
  EXPECT_EQ(c->RightAlignKey, 2) << "its lock failed";
  std::vector<std::pair<int, bool>> raised;
  Panel->OnFixRemoveAlign = [&](int pos, bool rowSpan) { raised.emplace_back(pos, rowSpan); };
  OverlapUnderSpan(*Panel, a, c);
  EXPECT_TRUE(Panel->FixGroupOverlaps());
  EXPECT_EQ(raised, (std::vector<std::pair<int, bool>>{{0, true}}));
  EXPECT_FALSE(DM()->IsLocked(idt::ClsGroup, 3));
  Boxes.clear();  // the refused lock's message
  other.Logout();
}

TEST_F(ResizePanelTest, TheScrollBarNarrowsTheCanvasAndKeepsItsPosition) {
  PlainGroups(8);
  for (TResizeGroup* g : Panel->CurLayoutList()) {
    g->NewRow = true;
    g->UserSetHeight = 0;
  }
  Panel->resize(400, 200);
  Panel->show();
  Panel->DisplayLayout(StarterLayout);
  QScrollBar* bar = Panel->VertScrollBar();
  ASSERT_TRUE(bar->isVisible());
  EXPECT_EQ(Panel->Panel()->width(), Panel->width() - bar->width());
  bar->setValue(40);
  EXPECT_EQ(Panel->Panel()->y(), -40);
  Panel->DisplayLayout(StarterLayout);
  EXPECT_EQ(bar->value(), 40);
  EXPECT_FALSE(Panel->HorzScrollBar()->isVisible());
  // Fewer groups: the range shrinks below the position, which follows it.
  while (Panel->CurLayoutList().size() > 2) Panel->RemoveGroup(Panel->CurLayoutList().back()->GroupID);
  Panel->DisplayLayout(StarterLayout);
  EXPECT_FALSE(bar->isVisible());
  EXPECT_EQ(bar->value(), bar->maximum());
  EXPECT_EQ(Panel->Panel()->width(), Panel->width());
}

TEST_F(ResizePanelTest, FailuresLeaveThePanelAsItWas) {
  EXPECT_EQ(CreateLayoutGroup(Panel.get(), 1, 1, 0), nullptr);
  EXPECT_EQ(CreateLayoutGroup(Panel.get(), 1, 1, 9), nullptr);
  EXPECT_EQ(Boxes, (QStringList{"Tried to create an unknown Group Type 0", "Tried to create an unknown Group Type 9"}));
  EXPECT_TRUE(Panel->CurLayoutList().empty());

  PlainGroups(1);
  try {
    Panel->AddControl(77, std::make_unique<TRControl>(), -1);
    ADD_FAILURE() << "no exception";
  } catch (const EQvgException& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("The layout group 77 does not exist."));
  }
  EXPECT_TRUE(Group(1)->Cells().empty());
  Panel->RemoveControl(101, 5, 0);  // no such cell: only the redisplay
  Panel->RemoveGroup(55);
  EXPECT_EQ(Panel->CurLayoutList().size(), 1u);

  // A resize while the owner builds is ignored.
  Panel->show();
  Panel->DisplayLayout(StarterLayout);
  const QRect before = Group(1)->geometry();
  Panel->Building = true;
  Panel->resize(300, 600);
  EXPECT_EQ(Group(1)->geometry(), before);
  Panel->Building = false;
  Panel->resize(350, 600);
  EXPECT_NE(Group(1)->geometry(), before);
  EXPECT_EQ(TResizePanel::UpdateLockCount(), 0);
}

TEST_F(ResizePanelTest, CellsComeAndGoThroughThePanel) {
  BuildPreview(*Panel, StarterLayout);
  TResizeGroup* panelGroup = Group(1);
  ASSERT_EQ(panelGroup->Cells().size(), 1u);
  TRControl* cell = panelGroup->Cells().front().get();
  EXPECT_EQ(Panel->FindControl(panelGroup->GroupID, cell->FactKey, 0), cell);
  EXPECT_EQ(Panel->FindCell(cell->Control()), cell);
  EXPECT_EQ(Panel->FindCell(panelGroup->Label()), panelGroup);
  EXPECT_TRUE(qobject_cast<QLineEdit*>(cell->Label())) << "captions are edits in design mode";
  EXPECT_EQ(cell->GetCaption(), QStringLiteral("Profile Name"));
  EXPECT_GT(cell->Control()->width(), 0);
  EXPECT_GT(cell->Control()->y(), cell->Label()->y()) << "the caption stands above its control";

  auto extra = std::make_unique<TRControl>();
  auto* edit = new TEdit(nullptr);
  extra->SetControl(edit);
  auto* caption = new TLabel(nullptr);
  caption->setText(QStringLiteral("Second"));
  extra->SetLabel(caption);
  extra->FactKey = cell->FactKey + 1000;
  extra->Length = 10, extra->Margin = 5;
  TRControl* added = extra.get();
  Panel->AddControl(panelGroup->GroupID, std::move(extra), 0);
  EXPECT_EQ(panelGroup->Cells().front().get(), added) << "a Panel group inserts at the index";
  cell->SetDesignMode(false);
  EXPECT_TRUE(qobject_cast<QLabel*>(cell->Label()));
  EXPECT_EQ(cell->GetCaption(), QStringLiteral("Profile Name"));
  Panel->RemoveControl(panelGroup->GroupID, cell->FactKey, 0);
  EXPECT_EQ(panelGroup->Cells().size(), 1u);
  EXPECT_EQ(panelGroup->Cells().front().get(), added) << "the first cell of the fact went";
}

}  // namespace
