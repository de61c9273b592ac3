// The resize handle and the design interactions of the resize panel, offscreen,
// with real mouse and key events: the handle's bounds per grip, what it
// reports and what it keeps to itself; group and cell moves with their events
// in order, refusals that leave everything as it was, presses that select,
// keys, resizes in average characters, and the drag payload's rules.
#include <QListWidget>
#include <QTest>

#include "data/ClassFactServerLists.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/StdCtrls.h"
#include "src/comp/DBControls.h"
#include "src/comp/RObjGrid.h"
#include "src/layout/ResizePanel.h"
#include "support/MouseDrag.h"
#include "support/Screenshots.h"

namespace {

// Hovers over (hover) to pick the grip, then drags from (press) to (release),
// all in the handle's coordinates, through the handle's mouse events.
void DragHandle(TRResizeHandle* h, QPoint hover, QPoint press, QPoint release, QPoint via = {}) {
  SendMouse(h, QEvent::MouseMove, h->mapToGlobal(hover), Qt::NoButton);
  QTest::mousePress(h, Qt::LeftButton, {}, press);
  if (!via.isNull()) QTest::mouseMove(h, via);
  QTest::mouseMove(h, release);
  QTest::mouseRelease(h, Qt::LeftButton, {}, release);
}

// ---- The handle alone

class ResizeHandleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Parent = std::make_unique<QWidget>();
    Parent->resize(400, 300);
    Handle = new TRResizeHandle(Parent.get());
    Handle->OnControlMove = [this](QObject* s, const QPoint& p) { Moves.emplace_back(s, p); };
    Handle->OnControlResize = [this](QObject*, int h, int w) { Sizes.emplace_back(w, h); };
    Parent->show();
  }
  template <class C>
  C* Put(int w, int h) {
    auto* c = new C(Parent.get());
    c->setGeometry(50, 50, w, h);
    c->show();
    return c;
  }
  std::unique_ptr<QWidget> Parent;
  TRResizeHandle* Handle = nullptr;
  std::vector<std::pair<QObject*, QPoint>> Moves;
  std::vector<QSize> Sizes;
};

TEST_F(ResizeHandleTest, AttachFramesTheControlAndDetachHidesTheHandle) {
  auto* edit = Put<TEdit>(100, 20);
  Handle->Attach(Parent.get());  // a window: nothing
  EXPECT_FALSE(Handle->isVisible());
  Handle->Attach(edit);
  EXPECT_EQ(Handle->geometry(), QRect(48, 48, 105, 25));
  EXPECT_EQ(Handle->parentWidget(), Parent.get());
  EXPECT_TRUE(Handle->isVisible() && Handle->isEnabled());
  EXPECT_EQ(Handle->Control(), edit);
  Handle->SetGridX(0), Handle->SetGridY(40);
  EXPECT_EQ(Handle->GridX(), 1);
  EXPECT_EQ(Handle->GridY(), 32);
  Handle->Detach();
  EXPECT_EQ(Handle->Control(), nullptr);
  EXPECT_EQ(Handle->size(), QSize(24, 24));
  EXPECT_FALSE(Handle->isVisible() || Handle->isEnabled());
  EXPECT_EQ(Handle->parentWidget(), nullptr);
}

// Controls at (50, 50): the handle stands at (48, 48), 5 pixels wider and higher.
TEST_F(ResizeHandleTest, TheGripsAndTheBoundsAsOneTable) {
  enum Kind { Edit, Memo, Image, Group };
  struct Case {
    const char* name;
    Kind kind;
    QSize size;
    QPoint hover, press, release;
    bool snap;
    TRResizeHandle::TMode mode;
    QPoint moved;  // the reported release point less the press point; (0, 0) = no move
    QSize sized;   // the reported width and height; empty = no resize
    int handleLeft;
  };
  const Case cases[] = {
      {"a move by 13", Edit, {100, 20}, {30, 12}, {30, 12}, {43, 12}, false, TRResizeHandle::rmMove, {13, 0}, {}, 59},
      {"snapped: 61 rounds down to 56, less 2", Edit, {100, 20}, {30, 12}, {30, 12}, {43, 12}, true,
       TRResizeHandle::rmMove, {13, 0}, {}, 54},
      {"a group only moves", Group, {100, 60}, {105, 32}, {105, 32}, {125, 32}, false, TRResizeHandle::rmMove,
       {20, 0}, {}, 66},
      {"an edit at its right middle", Edit, {100, 20}, {105, 12}, {105, 12}, {155, 12}, false,
       TRResizeHandle::rmRight, {}, {147, 20}, 48},
      {"an edit at its left middle", Edit, {100, 20}, {1, 12}, {1, 12}, {11, 12}, false, TRResizeHandle::rmLeft, {},
       {92, 20}, 56},
      {"an edit has no corner grip", Edit, {100, 20}, {104, 24}, {104, 24}, {124, 24}, false,
       TRResizeHandle::rmMove, {20, 0}, {}, 66},
      {"a memo at its bottom right corner", Memo, {100, 60}, {104, 64}, {104, 64}, {124, 84}, false,
       TRResizeHandle::rmBottomRight, {}, {117, 77}, 48},
      {"an image at its top middle", Image, {100, 60}, {52, 2}, {52, 2}, {52, 22}, false, TRResizeHandle::rmTop, {},
       {100, 42}, 48},
      {"an image at its top left corner", Image, {100, 60}, {3, 3}, {3, 3}, {13, 3}, false,
       TRResizeHandle::rmTopLeft, {}, {92, 62}, 56},
      {"a width below 5 reports 5", Edit, {100, 20}, {105, 12}, {105, 12}, {5, 12}, false, TRResizeHandle::rmRight,
       {}, {5, 20}, 48},
      {"a release on the press point", Edit, {100, 20}, {30, 12}, {30, 12}, {30, 12}, false, TRResizeHandle::rmMove,
       {}, {}, 48},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget* control = nullptr;
    switch (c.kind) {
      case Edit: control = Put<TEdit>(c.size.width(), c.size.height()); break;
      case Memo: control = Put<TMemo>(c.size.width(), c.size.height()); break;
      case Image: control = Put<TDBImage>(c.size.width(), c.size.height()); break;
      case Group: control = Put<TResizeGroup>(c.size.width(), c.size.height()); break;
    }
    Moves.clear(), Sizes.clear();
    Handle->SnapToGrid = c.snap;
    Handle->Attach(control);
    SendMouse(Handle, QEvent::MouseMove, Handle->mapToGlobal(c.hover), Qt::NoButton);
    EXPECT_EQ(Handle->Mode(), c.mode);
    // Through a point far enough away that the rubber band shows.
    DragHandle(Handle, c.hover, c.press, c.release, c.press + QPoint(40, 0));
    EXPECT_FALSE(Handle->DragRunning());
    EXPECT_EQ(Handle->RubberBand(), nullptr);
    EXPECT_EQ(Handle->x(), c.handleLeft);
    EXPECT_EQ(control->geometry(), QRect(QPoint(50, 50), c.size)) << "the handle never moves the control";
    if (c.moved.isNull()) {
      EXPECT_TRUE(Moves.empty());
    } else {
      ASSERT_EQ(Moves.size(), 1u);
      EXPECT_EQ(Moves[0].first, control);
      EXPECT_EQ(Moves[0].second - Handle->parentWidget()->mapToGlobal(QPoint(48, 48) + c.press), c.moved);
    }
    EXPECT_EQ(Sizes, c.sized.isEmpty() ? std::vector<QSize>{} : std::vector<QSize>{c.sized});
    Handle->Detach();
    delete control;
  }
}

TEST_F(ResizeHandleTest, OnlyDeleteEnterAndBackspaceReachOnKeyDown) {
  auto* edit = Put<TEdit>(100, 20);
  Handle->Attach(edit);
  std::vector<std::pair<QObject*, int>> keys;
  Handle->OnKeyDown = [&](QObject* s, int& key, Qt::KeyboardModifiers) { keys.emplace_back(s, key); };
  for (Qt::Key k : {Qt::Key_Delete, Qt::Key_Return, Qt::Key_Backspace, Qt::Key_Left, Qt::Key_Down, Qt::Key_A,
                    Qt::Key_Escape})
    QTest::keyClick(Handle, k);
  EXPECT_EQ(keys, (std::vector<std::pair<QObject*, int>>{
                      {edit, Qt::Key_Delete}, {edit, Qt::Key_Return}, {edit, Qt::Key_Backspace}}));
}

TEST_F(ResizeHandleTest, ThePressOverAGroupsControlGoesToItAndAMoveOutStartsADrag) {
  auto* group = Put<TResizeGroup>(200, 100);
  auto* inner = new TEdit(group);
  inner->setGeometry(10, 30, 80, 20);
  inner->show();
  int pressed = 0;
  inner->OnMouseDown = [&](QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) { ++pressed; };
  Handle->Attach(group);
  QTest::mousePress(Handle, Qt::LeftButton, {}, QPoint(2 + 20, 2 + 40));  // over the edit
  QTest::mouseRelease(Handle, Qt::LeftButton, {}, QPoint(2 + 20, 2 + 40));
  EXPECT_EQ(pressed, 1);
  EXPECT_FALSE(Handle->DragRunning());
  EXPECT_TRUE(Moves.empty());

  // The rubber band shows the prospective bounds, 2 pixels inside them.
  QObject* dragged = nullptr;
  Handle->AllowDragOut = true;
  Handle->DragOutParent = Parent.get();
  Handle->StartDragOut = [&](QObject* c) { dragged = c; };
  QTest::mousePress(Handle, Qt::LeftButton, {}, QPoint(150, 10));
  QTest::mouseMove(Handle, QPoint(180, 10));
  ASSERT_NE(Handle->RubberBand(), nullptr);
  EXPECT_EQ(Handle->RubberBand()->geometry(), QRect(QPoint(76 + 2, 46 + 2), QPoint(76 + 205 - 3, 46 + 105 - 3)));
  // Leaving the drag-out parent ends the band and starts a drag of the group.
  QTest::mouseMove(Handle, QPoint(150, -80));
  EXPECT_EQ(dragged, group);
  EXPECT_EQ(Handle->RubberBand(), nullptr);
  EXPECT_FALSE(Handle->DragRunning());
  QTest::mouseRelease(Handle, Qt::LeftButton, {}, QPoint(150, -80));
  EXPECT_TRUE(Moves.empty());
}

// ---- The panel's interactions

class ResizeDesignTest : public ClassFactServerLists {
 protected:
  void SetUp() override {
    ClassFactServerLists::SetUp();
    vcl::SetDialogAnswerer([](const DialogRequest&) { return int(mrOk); });
    NewPanel();
  }
  // A shown panel whose events are recorded in Log.
  void NewPanel() {
    Panel = std::make_unique<TResizePanel>();
    Panel->resize(800, 600);
    Panel->show();
    Log.clear();
    Panel->BeforeGroupMove = [this](int f, int t, bool& allow) {
      Log << QString::asprintf("Before %d %d", f, t);
      allow = !RefuseMoves;
    };
    Panel->OnGroupReorder = [this](int f, int t, bool&) { Log << QString::asprintf("Reorder %d %d", f, t); };
    Panel->AfterGroupMove = [this](int f, int t, bool&) { Log << QString::asprintf("After %d %d", f, t); };
    Panel->OnNewRow = [this](int g, int c) { Log << QString::asprintf("NewRow %d %d", g, c); };
    Panel->OnSelectGroup = [this](int g, int f) { Log << QString::asprintf("SelectGroup %d %d", g, f); };
    Panel->OnSelectFact = [this](int g, int f) { Log << QString::asprintf("SelectFact %d %d", g, f); };
    Panel->OnDelete = [this](int g, int f, bool& allow) {
      Log << QString::asprintf("Delete %d %d", g, f);
      allow = !Refuse;
    };
    Panel->OnFactReorder = [this](TRControl* c, int f, int t, bool& allow) {
      Log << QString::asprintf("FactReorder %d %d %d", c->FactKey, f, t);
      allow = !Refuse;
    };
    Panel->OnFactResize = [this](int g, int f, int h, int w, bool& allow) {
      Log << QString::asprintf("FactResize %d %d %d %d", g, f, h, w);
      allow = !Refuse;
    };
    Panel->OnCaptionChange = [this](int g, int f, const QString& s) {
      Log << QString::asprintf("Caption %d %d ", g, f) + s;
    };
  }
  void TearDown() override {
    vcl::SetDialogAnswerer({});
    Panel.reset();
    ClassFactServerLists::TearDown();
  }
  // Groups of the given types, template keys 1621 on; "c" marks an overlay child, "|" a row start.
  void Groups(const QStringList& kinds) {
    int i = 0;
    for (const QString& kind : kinds) {
      const int type = kind.contains('O') ? layout::lgtGroupOverlay : kind.contains('G') ? layout::lgtGrid
                                                                                            : layout::lgtPanel;
      TResizeGroup* g = CreateLayoutGroup(Panel.get(), 52500 + i, 1621 + i, type);
      g->SetCaption(QStringLiteral("G%1").arg(i));
      g->OverlayChild = kind.contains('c');
      g->NewRow = kind.contains('|');
      ++i;
    }
    Panel->DisplayLayout(1);
  }
  TRControl* AddCell(int group, int fact, QWidget* control, int type, int length, int height = 0) {
    auto cell = std::make_unique<TRControl>();
    if (height > 0) cell->SetHeight(height);
    control->resize(100, 22);
    if (auto* c = dynamic_cast<TControl*>(control)) c->SetTag(fact);
    cell->SetControl(control);
    auto* caption = new TLabel(nullptr);
    caption->setText(QStringLiteral("F%1").arg(fact));
    cell->SetLabel(caption);
    cell->FactKey = fact, cell->FactType = type, cell->Length = length, cell->Margin = 5;
    TRControl* added = cell.get();
    Panel->AddControl(group, std::move(cell), -1);
    return added;
  }
  TResizeGroup* At(int i) const { return Panel->CurLayoutList()[i]; }
  QStringList Order() const {
    QStringList names;
    for (TResizeGroup* g : Panel->CurLayoutList()) names << g->GetCaption() + (g->NewRow ? "|" : "");
    return names;
  }
  QStringList CellOrder(TResizeGroup* g) const {
    QStringList facts;
    for (const auto& c : g->Cells()) facts << QString::number(c->FactKey);
    return facts;
  }
  TRResizeHandle* Handle() const { return Panel->ResizeHandle(); }
  // Drags the handle's control so that the release falls on a point of the panel.
  void ReleaseOn(QPoint panelPoint) {
    TRResizeHandle* h = Handle();
    const QPoint press(10, 10);
    QTest::mousePress(h, Qt::LeftButton, {}, press);
    const QPoint to = h->mapFromGlobal(Panel->mapToGlobal(panelPoint));
    QTest::mouseMove(h, to);
    QTest::mouseRelease(h, Qt::LeftButton, {}, to);
  }
  std::unique_ptr<TResizePanel> Panel;
  QStringList Log;
  bool RefuseMoves = false, Refuse = false;
};

TEST_F(ResizeDesignTest, GroupMovesAsOneTable) {
  struct Case {
    const char* name;
    QStringList groups;
    int from, to;
    bool after;
    QStringList order, log;
  };
  const Case cases[] = {
      {"the first group of a row moved down three places",
       {"", "", "|", "", "", "", ""}, 2, 5, false,
       {"G0", "G1", "G3|", "G4", "G5", "G2", "G6"},
       {"Before 2 5", "Reorder 2 5", "NewRow 2 -1", "NewRow 5 -1", "After 2 5"}},
      {"a group put before a row start starts the row",
       {"", "", "|", "", ""}, 4, 2, false,
       {"G0", "G1", "G4|", "G2", "G3"},
       {"Before 4 2", "Reorder 4 2", "NewRow 3 -1", "NewRow 2 -1", "After 4 2"}},
      {"after the target: every event has the place after it",
       {"", "", "", ""}, 3, 1, true, {"G0", "G1", "G3", "G2"}, {"Before 3 2", "Reorder 3 2", "After 3 2"}},
      {"a row start put after a target: the group behind takes the row, the moved one is told at its new place",
       {"", "", "|", ""}, 2, 0, true,
       {"G0", "G2", "G1", "G3|"},
       {"Before 2 1", "Reorder 2 1", "NewRow 3 -1", "NewRow 1 -1", "After 2 1"}},
      {"put after a row start: the target keeps its row",
       {"", "|", "", "", ""}, 4, 1, true,
       {"G0", "G1|", "G4", "G2", "G3"}, {"Before 4 2", "Reorder 4 2", "After 4 2"}},
      {"an overlay moves with its children",
       {"", "O", "c", "c", "", ""}, 1, 5, false,
       {"G0", "G4", "G5", "G1", "G2", "G3"}, {"Before 1 5", "Reorder 1 5", "After 1 5"}},
      {"a child leaving its overlay takes the overlay along",
       {"", "O", "c", "c", ""}, 3, 0, false,
       {"G1", "G2", "G3", "G0", "G4"}, {"Before 3 0", "Reorder 3 0", "After 3 0"}},
      {"a group dropped on an overlay child goes after the overlay's last child",
       {"", "O", "c", "c", ""}, 0, 2, false,
       {"G1", "G2", "G3", "G0", "G4"}, {"Before 0 2", "Reorder 0 2", "After 0 2"}},
      {"a refused move changes nothing", {"", "", "|", ""}, 2, 0, false, {"G0", "G1", "G2|", "G3"}, {"Before 2 0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewPanel();
    Groups(c.groups);
    RefuseMoves = QString(c.name).contains("refused");
    // A flag changed without a display shows whether a refused move arranged.
    TResizeGroup* last = At(int(c.groups.size()) - 1);
    const QRect before = last->geometry();
    if (RefuseMoves) last->NewRow = true;
    Log.clear();
    EXPECT_EQ(Panel->MoveGroup(c.from, c.to, c.after), !RefuseMoves);
    if (RefuseMoves) {
      last->NewRow = false;
      EXPECT_EQ(last->geometry(), before) << "arranged although refused";
    }
    EXPECT_EQ(Order(), c.order);
    EXPECT_EQ(Log, c.log);
    for (int i = 0; i < int(Panel->CurLayoutList().size()); ++i) EXPECT_EQ(At(i)->Position, i + 1);
    for (TResizeGroup* g : Panel->CurLayoutList())
      if (g->OverlayChild) {
        EXPECT_NE(Panel->OwnerOverlay(g), nullptr) << qPrintable(g->GetCaption());
      }
    RefuseMoves = false;
  }
}

TEST_F(ResizeDesignTest, AChildMovedWithinItsOverlayShowsItsPage) {
  Groups({"", "O", "c", "c", "c", ""});
  auto* overlay = dynamic_cast<TOverlayGroup*>(At(1));
  ASSERT_NE(overlay, nullptr);
  ASSERT_TRUE(Panel->MoveGroup(4, 2, false));
  EXPECT_EQ(Order(), (QStringList{"G0", "G1", "G2", "G4", "G3", "G5"}));
  TPageControl* pages = overlay->PageControl();
  ASSERT_EQ(pages->PageCount(), 4);
  EXPECT_EQ(pages->ActivePageIndex(), 2);
  EXPECT_EQ(dynamic_cast<TGroupTabSheet*>(pages->ActivePage())->Group, At(3));
}

TEST_F(ResizeDesignTest, AGroupReleasedByTheHandleMovesByTheReleasePoint) {
  struct Case {
    const char* name;
    int group;
    std::function<QPoint(TResizePanel&)> at;
    QStringList order;
  };
  auto centreOf = [](int i) {
    return [i](TResizePanel& p) { return p.CurLayoutList()[i]->mapTo(&p, p.CurLayoutList()[i]->rect().center()); };
  };
  const Case cases[] = {
      {"onto the first group", 2, centreOf(0), {"G2", "G0", "G1", "G3|"}},
      {"below the last group", 0, [](TResizePanel&) { return QPoint(400, 580); }, {"G1", "G2", "G3|", "G0"}},
      {"outside the panel: nothing", 0, [](TResizePanel& p) { return QPoint(p.width() + 20, 10); },
       {"G0", "G1", "G2", "G3|"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewPanel();
    Groups({"", "", "", "|"});
    Handle()->AllowDragOut = false;
    Panel->Select(At(c.group)->GroupID, 0);
    ASSERT_EQ(Handle()->Control(), At(c.group));
    ReleaseOn(c.at(*Panel));
    EXPECT_EQ(Order(), c.order);
  }
}

TEST_F(ResizeDesignTest, PressesSelectAndKeysSetRowsAsOneSequence) {
  Groups({"", "G"});
  TRControl* first = AddCell(1621, 16201, new TEdit(nullptr), 3, 10);
  TRControl* second = AddCell(1621, 16202, new TEdit(nullptr), 3, 10);
  Panel->DisplayLayout(1);
  TResizeGroup* panelGroup = At(0);
  auto* grid = dynamic_cast<TGridGroup*>(At(1));
  ASSERT_NE(grid, nullptr);
  struct Step {
    const char* name;
    std::function<void()> act;
    QStringList log;
    std::function<QWidget*()> handleOn;
  };
  auto press = [](std::function<QWidget*()> w, QPoint at = {}) {
    return [w, at] {
      QTest::mousePress(w(), Qt::LeftButton, {}, at.isNull() ? w()->rect().center() : at);
      QTest::mouseRelease(w(), Qt::LeftButton, {}, at.isNull() ? w()->rect().center() : at);
    };
  };
  auto key = [this](Qt::Key k) { return [this, k] { QTest::keyClick(Handle(), k); }; };
  const Step steps[] = {
      {"a press on a group", press([=] { return panelGroup; }, QPoint(panelGroup->width() - 4, panelGroup->height() - 4)),
       {"SelectGroup 1621 0"}, [=] { return panelGroup; }},
      {"a press on a cell's control", press([=] { return first->Control(); }), {"SelectFact 1621 16201"},
       [=] { return first->Control(); }},
      {"Enter on a cell", key(Qt::Key_Return), {"NewRow 0 0"}, [=] { return first->Control(); }},
      {"Backspace on a cell", key(Qt::Key_Backspace), {"NewRow 0 0"}, [=] { return first->Control(); }},
      {"an arrow key does nothing", key(Qt::Key_Down), {}, [=] { return first->Control(); }},
      {"a press on a caption detaches", press([=] { return second->Label(); }), {}, [] { return nullptr; }},
      {"a press on a grid selects its group", press([=] { return grid->ObjGrid()->viewport(); }),
       {"SelectGroup 1622 0"}, [=] { return grid; }},
      {"Enter on the grid's group starts a row", key(Qt::Key_Enter), {"NewRow 1 -1"}, [=] { return grid; }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    Log.clear();
    step.act();
    EXPECT_EQ(Log, step.log);
    EXPECT_EQ(Handle()->Control(), step.handleOn());
  }
  EXPECT_FALSE(first->NewRow) << "Backspace after Enter";
  EXPECT_TRUE(grid->NewRow);
  EXPECT_EQ(grid->y(), panelGroup->y() + panelGroup->height() + 5) << "the grid starts the second row";
}

TEST_F(ResizeDesignTest, DeleteRemovesWhatTheOwnerAllowsAndOnAnOverlayTheChildShown) {
  Groups({"", "O", "c", "c"});
  AddCell(1621, 16201, new TEdit(nullptr), 3, 10);
  Panel->DisplayLayout(1);
  // Refused: everything stays, the handle is back on the control.
  Refuse = true;
  Panel->Select(1621, 16201);
  QWidget* control = Handle()->Control();
  QTest::keyClick(Handle(), Qt::Key_Delete);
  EXPECT_EQ(Log, (QStringList{"Delete 1621 16201"}));
  EXPECT_EQ(At(0)->Cells().size(), 1u);
  EXPECT_EQ(Handle()->Control(), control);
  Refuse = false;
  Log.clear();
  QTest::keyClick(Handle(), Qt::Key_Delete);
  EXPECT_EQ(Log, (QStringList{"Delete 1621 16201"}));
  EXPECT_TRUE(At(0)->Cells().empty());
  EXPECT_EQ(Handle()->Control(), nullptr);
  // The overlay shows its first child's page: that child goes.
  auto* overlay = dynamic_cast<TOverlayGroup*>(At(1));
  ASSERT_EQ(overlay->PageControl()->ActivePageIndex(), 1);
  Panel->Select(1622, 0);
  Log.clear();
  QTest::keyClick(Handle(), Qt::Key_Delete);
  EXPECT_EQ(Log, (QStringList{"Delete 1623 0"}));
  EXPECT_EQ(Order(), (QStringList{"G0", "G1", "G3"}));
}

TEST_F(ResizeDesignTest, ACellDroppedByTheHandleMovesByTheCellUnderTheReleaseOnlyWhenAllowed) {
  Groups({""});
  for (int f = 16201; f <= 16204; ++f) AddCell(1621, f, new TEdit(nullptr), 3, 5);
  Panel->DisplayLayout(1);
  Handle()->AllowDragOut = false;
  struct Case {
    const char* name;
    int onto;  // the cell whose control the release falls on
    bool refuse;
    QStringList cells, log;
  };
  const Case cases[] = {
      {"on its own place", 0, false, {"16201", "16202", "16203", "16204"}, {}},
      {"on the place just after it", 1, false, {"16201", "16202", "16203", "16204"}, {}},
      {"refused", 3, true, {"16201", "16202", "16203", "16204"}, {"FactReorder 16201 0 2"}},
      {"two places on", 3, false, {"16202", "16203", "16201", "16204"}, {"FactReorder 16201 0 2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TResizeGroup* g = At(0);
    Panel->Select(1621, 16201);
    TRControl* moved = Panel->FindControl(1621, 16201, 0);
    const QWidget* onto = Panel->FindControl(1621, 16201 + c.onto, 0)->Control();
    Refuse = c.refuse;
    Log.clear();
    ReleaseOn(onto->mapTo(Panel.get(), onto->rect().center()));
    EXPECT_EQ(CellOrder(g), c.cells);
    EXPECT_EQ(Log, c.log);
    EXPECT_EQ(Handle()->Control(), moved->Control());
    Refuse = false;
  }
}

TEST_F(ResizeDesignTest, AResizeBecomesTheCellsLengthInAverageCharactersExceptForImages) {
  Panel->Arrangement().GetLayout().SetCharWidths(60, 90);
  Groups({""});
  TRControl* text = AddCell(1621, 16201, new TEdit(nullptr), 3, 20);
  TRControl* image = AddCell(1621, 16202, new TDBImage(nullptr), 5, 120, 60);
  Panel->DisplayLayout(1);
  // The right grip, released so that the control would be 300 wide: 300 * 2 / 150 = 4.
  auto toWidth300 = [this] {
    const QPoint grip(Handle()->width(), Handle()->height() / 2);
    DragHandle(Handle(), grip, grip, QPoint(grip.x() + 303 - Handle()->Control()->width(), grip.y()),
               grip - QPoint(40, 0));
  };
  Panel->Select(1621, 16201);
  Refuse = true;
  toWidth300();
  EXPECT_EQ(Log, (QStringList{"FactResize 1621 16201 0 4"}));
  EXPECT_EQ(text->Length, 20) << "refused";
  EXPECT_EQ(Handle()->geometry().width(), text->Control()->width() + 5) << "the handle frames the control again";
  Refuse = false;
  Log.clear();
  toWidth300();
  EXPECT_EQ(Log, (QStringList{"FactResize 1621 16201 0 4"}));
  EXPECT_EQ(text->Length, 4);
  // An image keeps pixels and its height: 20 right and 6 down make 137 x 63.
  Panel->Select(1621, 16202);
  ASSERT_EQ(image->Control()->size(), QSize(120, 60));
  Log.clear();
  const QPoint corner(Handle()->width() - 1, Handle()->height() - 1);
  DragHandle(Handle(), corner, corner, corner + QPoint(20, 6), corner + QPoint(40, 6));
  EXPECT_EQ(Log, (QStringList{"FactResize 1621 16202 63 137"}));
  EXPECT_EQ(image->Length, 137);
  EXPECT_EQ(image->Control()->size(), QSize(137, 63));
}

TEST_F(ResizeDesignTest, ACaptionTypedInThePreviewIsReportedExceptWhileBuilding) {
  Groups({""});
  TRControl* cell = AddCell(1621, 16201, new TEdit(nullptr), 3, 10);
  auto* caption = qobject_cast<QLineEdit*>(cell->Label());
  ASSERT_NE(caption, nullptr);
  caption->setText(QStringLiteral("Typed"));
  Panel->Building = true;
  caption->setText(QStringLiteral("While building"));
  Panel->Building = false;
  EXPECT_EQ(Log, (QStringList{"Caption 1621 16201 Typed"}));
}

TEST_F(ResizeDesignTest, DragsAreTakenByThePayloadsRulesAndACellDraggedOutFillsIt) {
  Groups({"", "G"});
  TRControl* cell = AddCell(1621, 16201, new TEdit(nullptr), 3, 10);
  Panel->DisplayLayout(1);
  QListWidget list;
  TRResizeDragControl* payload = Panel->DragControl();
  auto* grid = dynamic_cast<TGridGroup*>(At(1))->ObjGrid();
  std::vector<TControl*> targets;
  for (QWidget* w : {static_cast<QWidget*>(Panel.get()), static_cast<QWidget*>(Panel->Panel()),
                     static_cast<QWidget*>(At(0)), static_cast<QWidget*>(grid), cell->Control()})
    targets.push_back(dynamic_cast<TControl*>(w));
  ASSERT_EQ(std::count(targets.begin(), targets.end(), nullptr), 0);
  struct Case {
    const char* name;
    int groupId, factKey;
    QObject* dragSource;
    QObject* source;  // what the drag carries
    std::vector<bool> accepted;  // panel, canvas, group 0, grid of group 1, cell of group 0
  };
  const Case cases[] = {
      {"a template from a list", 1630, 0, &list, payload, {true, true, false, false, false}},
      {"a fact of group 0 from a list", 1621, 16299, &list, payload, {false, false, true, false, true}},
      {"a fact of the grid group from a list", 1622, 16299, &list, payload, {false, false, false, true, false}},
      {"a payload from no list", 1621, 16299, At(0), payload, {false, false, false, false, false}},
      {"not the payload", 1621, 16299, &list, &list, {false, false, false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    payload->DragGroupID = c.groupId, payload->DragFactKey = c.factKey, payload->DragSource = c.dragSource;
    for (size_t i = 0; i < targets.size(); ++i) {
      payload->DropTarget = nullptr;
      EXPECT_EQ(targets[i]->DragOver(c.source, 1, 1, dsDragMove), bool(c.accepted[i])) << i;
      targets[i]->DragDrop(c.source, 1, 1);
      QObject* expected = !c.accepted[i] ? nullptr : i < 2 ? static_cast<QObject*>(Panel.get())
                                                  : i == 3   ? static_cast<QObject*>(At(1))
                                                             : static_cast<QObject*>(At(0));
      EXPECT_EQ(payload->DropTarget.data(), expected) << i;
    }
  }
  // The handle over a cell passes the drag to the cell's control.
  payload->DragGroupID = 1621, payload->DragFactKey = 16299, payload->DragSource = &list;
  Panel->Select(1621, 16201);
  EXPECT_TRUE(Handle()->DragOver(payload, 1, 1, dsDragMove));

  // A cell moved out of the panel becomes a drag of the payload.
  payload->DragFactKey = 0;
  QTest::mousePress(Handle(), Qt::LeftButton, {}, QPoint(10, 10));
  QTest::mouseMove(Handle(), QPoint(60, 10));
  QTest::mouseMove(Handle(), Handle()->mapFromGlobal(Panel->mapToGlobal(QPoint(400, -50))));
  EXPECT_TRUE(payload->Dragging());
  EXPECT_EQ(payload->DragGroupID, 1621);
  EXPECT_EQ(payload->DragFactKey, 16201);
  EXPECT_EQ(payload->DragSource.data(), cell);
  EXPECT_EQ(payload->DropTarget.data(), nullptr);
  QTest::mouseRelease(Handle(), Qt::LeftButton, {}, Handle()->mapFromGlobal(Panel->mapToGlobal(QPoint(400, -50))));
  EXPECT_FALSE(payload->Dragging());
  EXPECT_TRUE(Log.filter("Reorder").isEmpty());
}

TEST_F(ResizeDesignTest, Screenshots) {
  Groups({"", "G", "|"});
  for (int f = 16201; f <= 16203; ++f) AddCell(1621, f, new TEdit(nullptr), 3, 10);
  AddCell(1623, 16204, new TMemo(nullptr), 4, 20, 60);
  Panel->DisplayLayout(1);
  Panel->Select(1621, 16202);
  EXPECT_TRUE(Panel->grab().save(ScreenshotPath(QStringLiteral("resize-handle-cell.png"))));
  // The first group, pressed on the handle's frame (no cell there) and dragged.
  Panel->Select(1621, 0);
  Handle()->AllowDragOut = false;
  const QPoint press(1, Handle()->height() / 2);
  QTest::mousePress(Handle(), Qt::LeftButton, {}, press);
  QTest::mouseMove(Handle(), press + QPoint(120, 60));
  ASSERT_NE(Handle()->RubberBand(), nullptr);
  EXPECT_TRUE(Panel->grab().save(ScreenshotPath(QStringLiteral("resize-handle-rubber-band.png"))));
  QTest::mouseRelease(Handle(), Qt::LeftButton, {}, press);
  EXPECT_TRUE(Log.filter("Reorder").isEmpty()) << "released on the press point";
}

}  // namespace
