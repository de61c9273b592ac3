// The layout builder worked with the mouse as a designer works it, through
// the main window logged in as the run script logs in, against the server's
// voyage layout (server/seed/seed_layout_builder_events.cpp): a black template
// double-clicked, facts dragged from the fact list into a group, a cell
// widened at the resize handle's grip and a group of the second row dragged
// to the front; Save read back by another session, the same edits cancelled.
// Every step is a mouse event on the widget a person would touch; nothing
// calls a handler.
#include <QApplication>
#include <QFontMetrics>
#include <QTest>
#include <gtest/gtest.h>

#include "src/app/ConfigLoomstead.h"
#include "src/comp/MoreStdCtrls.h"
#include "src/data/RDataMan.h"
#include "src/data/RInterfaceDesign.h"
#include "src/layout/ResizePanel.h"
#include "src/tools/interface/IdtConfigTool.h"
#include "src/tools/layoutbuilder/LayoutBuilder.h"
#include "stubs/StubTestSupport.h"
#include "support/MouseDrag.h"
#include "support/Screenshots.h"
#include "tools/layoutbuilder/LayoutBuilderServerTest.h"

namespace {

using namespace idt;
using namespace voyage;

class LayoutBuilderGestureTest : public LayoutBuilderServerTest {
 protected:
  void SetUp() override {
    LayoutBuilderServerTest::SetUp();
    if (HasFatalFailure()) return;
    QTest::mouseClick(Window->btnLock, Qt::LeftButton);  // the Interface Design Tool's lock: the builder may edit
  }
  // Logged in as the run script logs in.
  QStringList LoginOptions() const override { return {}; }
  // Edit Layout on the voyage layout; onShown works the builder while it is shown.
  void Build(const std::function<void(TfrmLayoutBuilder*)>& onShown) {
    EXPECT_TRUE(LayoutBuilderServerTest::Build(VoyageLayout, onShown));
  }
  static QPoint Centre(TListBox* list, QListWidgetItem* item) {
    list->scrollToItem(item);
    return list->visualItemRect(item).center();
  }
  static std::vector<int> Facts(TfrmLayoutBuilder* b) {
    std::vector<int> facts;
    for (const auto& e : b->TemplateFacts()) facts.push_back(e->FactKey);
    return facts;
  }
  static QWidget* CellControl(TfrmLayoutBuilder* b, int t, int fact) {
    TRControl* cell = b->Preview()->FindControl(t, fact, 0);
    return cell ? cell->Control() : nullptr;
  }

  // What the edits leave for the checks after the window is gone.
  struct Edited {
    int SpareGroup = 0;
    std::vector<int> LayoutFacts;  // SparePanel's, in their order
    int Length = 0;                // the widened cell's, in average characters
  };

  // The designer's edits, each a gesture on the shown builder.
  void Edit(TfrmLayoutBuilder* b, Edited& made) {
    Activate(b);
    TResizePanel* p = b->Preview();
    ASSERT_EQ(Order(b), SeedOrder);

    // A black template double-clicked: placed last, grey, current.
    QListWidgetItem* spare = Item(b->lbxGroups, SparePanel);
    ASSERT_NE(spare, nullptr);
    EXPECT_NE(spare->foreground().color(), QColor(Qt::gray));
    const QPoint onSpare = Centre(b->lbxGroups, spare);
    QTest::mouseClick(b->lbxGroups->viewport(), Qt::LeftButton, {}, onSpare);
    QTest::mouseDClick(b->lbxGroups->viewport(), Qt::LeftButton, {}, onSpare);
    ASSERT_EQ(Order(b).back(), SparePanel);
    made.SpareGroup = p->CurLayoutList().back()->LayoutGroupKey;
    EXPECT_EQ(b->CurrentTemplate(), SparePanel);
    EXPECT_EQ(Item(b->lbxGroups, SparePanel)->foreground().color(), QColor(Qt::gray));

    // Two facts dragged from the fact list onto the group's free area, the
    // third between them: it goes before the cell under the drop.
    TResizeGroup* group = p->FindGroup(SparePanel);
    ASSERT_NE(group, nullptr);
    auto dragFact = [&](int fact, QWidget* onto, QPoint at) {
      QListWidgetItem* item = Item(b->lstFacts, fact);
      ASSERT_NE(item, nullptr);
      MouseDrag(b->lstFacts->viewport(), Centre(b->lstFacts, item), onto, at);
      QApplication::processEvents();
    };
    b->sbxLists->ensureWidgetVisible(b->lstFacts);  // scrolled to the fact list, as a person does
    QApplication::processEvents();
    for (int fact : {VoyageCode, VoyageName}) {
      group = p->FindGroup(SparePanel);
      dragFact(fact, group, QPoint(group->width() - 3, group->height() - 3));
    }
    ASSERT_EQ(Facts(b), (std::vector<int>{VoyageCode, VoyageName}));
    QWidget* name = CellControl(b, SparePanel, VoyageName);
    ASSERT_NE(name, nullptr);
    dragFact(VoyageOpen, name, name->rect().center());
    EXPECT_EQ(Facts(b), (std::vector<int>{VoyageCode, VoyageOpen, VoyageName}));
    for (const auto& e : b->TemplateFacts()) made.LayoutFacts.push_back(e->Key);

    // The Code cell pressed (selected, the handle on it), then widened by 60
    // pixels at the handle's right grip.
    QWidget* code = CellControl(b, SparePanel, VoyageCode);
    ASSERT_NE(code, nullptr);
    QTest::mouseClick(code, Qt::LeftButton, {}, QPoint(3, 3));
    QApplication::processEvents();
    EXPECT_EQ(b->CurrentFact(), VoyageCode);
    TRResizeHandle* h = p->ResizeHandle();
    ASSERT_EQ(h->Control(), code);
    const QPoint grip(h->width() - 2, h->height() / 2);
    SendMouse(h, QEvent::MouseMove, h->mapToGlobal(grip), Qt::NoButton);
    ASSERT_EQ(h->Mode(), TRResizeHandle::rmRight);
    const int widened = code->width() + 57;  // the grip's width is the pointer's less 3
    QTest::mousePress(h, Qt::LeftButton, {}, grip);
    QTest::mouseMove(h, grip + QPoint(30, 0));
    QTest::mouseMove(h, grip + QPoint(60, 0));
    QTest::mouseRelease(h, Qt::LeftButton, {}, grip + QPoint(60, 0));
    QApplication::processEvents();
    const layout::TArrangementLayout& chars = p->Arrangement().GetLayout();
    ASSERT_GT(chars.W1 + chars.W2, 0);
    made.Length = widened * 2 / (chars.W1 + chars.W2);
    EXPECT_EQ(p->FindControl(SparePanel, VoyageCode, 0)->Length, made.Length);
    EXPECT_EQ(b->edtFctWidth->Text(), QString::number(made.Length));
    // Length counts characters: about as many as fit in the new width.
    const int averageChar = QFontMetrics(code->font()).averageCharWidth();
    EXPECT_NEAR(made.Length * averageChar, widened, widened / 2) << made.Length << " characters of " << averageChar;

    // NotePanel, which starts the second row, pressed and dragged by the
    // handle onto the first group: it goes to the front.
    TResizeGroup* note = p->FindGroup(NotePanel);
    QTest::mouseClick(note, Qt::LeftButton, {}, QPoint(note->width() - 3, note->height() - 3));
    QApplication::processEvents();
    EXPECT_EQ(b->CurrentTemplate(), NotePanel);
    ASSERT_EQ(h->Control(), note);
    TResizeGroup* first = p->FindGroup(VoyagePanel);
    const QPoint press(1, 1);
    const QPoint release = h->mapFromGlobal(first->mapToGlobal(QPoint(10, first->height() / 2)));
    QTest::mousePress(h, Qt::LeftButton, {}, press);
    QTest::mouseMove(h, (press + release) / 2);
    QTest::mouseMove(h, release);
    QTest::mouseRelease(h, Qt::LeftButton, {}, release);
    QApplication::processEvents();
    EXPECT_EQ(Order(b), (std::vector<int>{NotePanel, VoyagePanel, LegPanel, StopPanel, VoyageGrid, VoyageOverlay,
                                          OverlayPage, AfterPanel, TailPanel, SparePanel}));
    EXPECT_FALSE(p->FindGroup(NotePanel)->NewRow);
    EXPECT_TRUE(p->FindGroup(VoyageGrid)->NewRow) << "the second row starts with the group behind";
    EXPECT_TRUE(b->grab().save(ScreenshotPath(QStringLiteral("layout-builder-gestures.png"))));

    b->hide();
  }
};

TEST_F(LayoutBuilderGestureTest, EditsByMouseCancelledThenSaved) {
  // Cancel sends nothing and restores everything.
  Edited cancelled;
  Build([&](TfrmLayoutBuilder* b) {
    Edit(b, cancelled);
    MarkCalls();
    QTest::mouseClick(b->btnCancel, Qt::LeftButton);
  });
  // Only the locks of the edits are given back.
  const QStringList onCancel = CallsSinceMark();
  EXPECT_FALSE(onCancel.isEmpty());
  EXPECT_EQ(Named(onCancel, QStringLiteral("KVO_ReleaseObject")), onCancel) << onCancel.join(u'\n').toStdString();
  EXPECT_TRUE(DM->ObjNotFound(ClsGroup, cancelled.SpareGroup));
  for (int lf : cancelled.LayoutFacts) EXPECT_TRUE(DM->ObjNotFound(ClsLayoutFact, lf)) << lf;
  for (size_t i = 0; i < SeedOrder.size(); ++i)
    EXPECT_EQ(DM->GetObjIntVal(ClsGroup, SeedOrder[i], 761), int(i + 1)) << SeedOrder[i];
  EXPECT_EQ(DM->GetObjIntVal(ClsGroup, NotePanel, 765), 1);
  EXPECT_EQ(DM->GetObjIntVal(ClsGroup, VoyageGrid, 765), 0);
  EXPECT_EQ(DM->GetObjRefKey(ClsGroup, NotePanel, 930), LegPanel);
  EXPECT_EQ(ServerValue(ClsGroup, NotePanel, 761), "4");

  // Saved: another session reads dense positions, dense order numbers, the width and the rows.
  Edited saved;
  Build([&](TfrmLayoutBuilder* b) {
    Edit(b, saved);
    MarkCalls();
    QTest::mouseClick(b->btnSave, Qt::LeftButton);
    EXPECT_EQ(Named(CallsSinceMark(), QStringLiteral("KVO_StartAdminTrans")).size(), 1);
    EXPECT_EQ(b->ModalResult(), mrNone) << "the window stays";
    QTest::mouseClick(b->btnOk, Qt::LeftButton);
  });
  const std::vector<int> order = {NotePanel,     VoyagePanel, LegPanel,   StopPanel, VoyageGrid,
                                  VoyageOverlay, OverlayPage, AfterPanel, TailPanel, SparePanel};
  for (size_t i = 0; i < order.size(); ++i) {
    const int group = order[i] == SparePanel ? saved.SpareGroup : order[i];
    EXPECT_EQ(ServerValue(ClsGroup, group, 761), std::to_string(i + 1)) << order[i];
  }
  ASSERT_EQ(saved.LayoutFacts.size(), 3u);
  for (size_t i = 0; i < saved.LayoutFacts.size(); ++i)
    EXPECT_EQ(ServerValue(ClsLayoutFact, saved.LayoutFacts[i], 832), std::to_string(i)) << i;
  EXPECT_EQ(ServerValue(ClsLayoutFact, saved.LayoutFacts[0], 795), std::to_string(saved.Length));
  EXPECT_EQ(ServerValue(ClsGroup, NotePanel, 765), "0");
  EXPECT_EQ(ServerValue(ClsGroup, VoyageGrid, 765), "1");
  const std::string align = ServerValue(ClsGroup, NotePanel, 930);
  EXPECT_TRUE(align.empty() || align == "none") << align << ": the moved group's alignment goes with the move";
}

// The other drags between the lists and the preview, each with the mouse: a
// black template dragged onto the preview is placed last; a cell dragged out
// of its group onto the fact list leaves the group; a group dragged out of the
// preview onto the group list leaves the layout.
TEST_F(LayoutBuilderGestureTest, DragsBetweenTheListsAndThePreview) {
  Build([&](TfrmLayoutBuilder* b) {
    b->resize(1100, 1100);  // the preview shows its last row unscrolled
    b->show();
    QApplication::setActiveWindow(b);
    QApplication::processEvents();
    TResizePanel* p = b->Preview();

    QListWidgetItem* spare = Item(b->lbxGroups, SparePanel);
    ASSERT_NE(spare, nullptr);
    MouseDrag(b->lbxGroups->viewport(), Centre(b->lbxGroups, spare), p, QPoint(p->width() - 30, p->height() - 10));
    QApplication::processEvents();
    ASSERT_EQ(Order(b).size(), SeedOrder.size() + 1);
    EXPECT_EQ(Order(b).back(), SparePanel);
    EXPECT_EQ(Item(b->lbxGroups, SparePanel)->foreground().color(), QColor(Qt::gray));

    // The handle's drag leaves the preview: the control's drag runs on to where it is released.
    auto dragOut = [&](QWidget* pressed, QPoint at, QWidget* onto, QPoint drop) {
      QTest::mouseClick(pressed, Qt::LeftButton, {}, at);
      QApplication::processEvents();
      TRResizeHandle* h = p->ResizeHandle();
      ASSERT_EQ(h->Control(), pressed);
      const QPoint press(1, 1);
      const QPoint out = h->mapFromGlobal(p->mapToGlobal(QPoint(p->width() / 2, p->height() + 40)));
      QTest::mousePress(h, Qt::LeftButton, {}, press);
      QTest::mouseMove(h, press + QPoint(0, 20));
      QTest::mouseMove(h, out);  // out of the preview: the drag of the payload starts
      QTest::mouseMove(h, h->mapFromGlobal(onto->mapToGlobal(drop)));
      QTest::mouseRelease(h, Qt::LeftButton, {}, h->mapFromGlobal(onto->mapToGlobal(drop)));
      QApplication::processEvents();
    };
    QWidget* code = CellControl(b, NotePanel, VoyageCode);
    ASSERT_NE(code, nullptr);
    b->sbxLists->ensureWidgetVisible(b->lstFacts);  // scrolled to the fact list, as a person does
    QApplication::processEvents();
    dragOut(code, QPoint(3, 3), b->lstFacts->viewport(), QPoint(10, 10));
    EXPECT_TRUE(DM->IsObsolete(ClsLayoutFact, 53003) || DM->ObjNotFound(ClsLayoutFact, 53003));
    EXPECT_EQ(p->FindControl(NotePanel, VoyageCode, 0), nullptr);
    EXPECT_TRUE(Facts(b).empty());

    TResizeGroup* tail = p->FindGroup(TailPanel);
    b->sbxLists->ensureWidgetVisible(b->lbxGroups);
    QApplication::processEvents();
    dragOut(tail, QPoint(tail->width() - 3, tail->height() - 3), b->lbxGroups->viewport(), QPoint(10, 10));
    EXPECT_TRUE(DM->IsObsolete(ClsGroup, TailPanel));
    EXPECT_EQ(p->FindGroup(TailPanel), nullptr);
    b->hide();
    QTest::mouseClick(b->btnCancel, Qt::LeftButton);
  });
}

}  // namespace
