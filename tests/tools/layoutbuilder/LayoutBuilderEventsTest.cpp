// The layout builder's answers to the preview's events and its lists,
// through the real main window against the server's voyage layout
// (server/seed/seed_layout_builder_events.cpp): group moves checked against the
// masters of their data sets, cells resized, renamed, reordered and deleted,
// the lists' clicks, keys and drags, the hidden data-set view, and a Save
// read back by another session next to the same edits cancelled.
//
// The preview's mouse and key handling raise the panel's events; here the
// events are raised as the panel raises them, and a panel move is the one
// below (ask, move, renumber, relink).
#include <QApplication>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include "src/app/ConfigLoomstead.h"
#include "src/comp/MoreStdCtrls.h"
#include "src/data/RDataMan.h"
#include "src/data/RInterfaceDesign.h"
#include "src/layout/DataSetView.h"
#include "src/layout/LayoutDataSet.h"
#include "src/layout/ResizePanel.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/tools/interface/IdtConfigTool.h"
#include "src/tools/layoutbuilder/LayoutBuilder.h"
#include "stubs/StubTestSupport.h"
#include "support/Screenshots.h"
#include "support/ServerFixture.h"
#include "support/WireSession.h"
#include "tools/layoutbuilder/LayoutBuilderServerTest.h"

namespace {

using namespace idt;
using namespace voyage;

class LayoutBuilderEventsTest : public LayoutBuilderServerTest {
 protected:
  void SetUp() override {
    LayoutBuilderServerTest::SetUp();
    if (HasFatalFailure()) return;
    Window->btnLock->click();  // the Interface Design Tool's lock: the builder may edit
  }
  void TearDown() override {
    TargetVersion.clear();
    ResetVersionGates();
    LayoutBuilderServerTest::TearDown();
  }
  int AnswerDialog(const DialogRequest& r) override {
    if (r.Kind == QLatin1String("frmDataSetView")) {
      if (auto* view = dynamic_cast<TfrmDataSetView*>(r.Dialog)) OnView(view);
      return mrOk;
    }
    return -1;
  }
  void Build(const std::function<void(TfrmLayoutBuilder*)>& onShown, int layout = VoyageLayout) {
    EXPECT_TRUE(LayoutBuilderServerTest::Build(layout, onShown));
  }
  // Another session: logged in as the designer, holding a lock.
  struct Other {
    WireSession Session;
    explicit Other(CorvexServer& server) {
      std::string error;
      EXPECT_TRUE(Session.Login(server, "designer", error)) << error;
    }
    ~Other() { Session.Logout(); }
    void Lock(int cls, int key) {
      using W = WireSession;
      std::string error;
      EXPECT_EQ(Session.Call("KVO_LockObject", {W::Int(Session.OperatorId), W::Int(cls), W::Int(key)}, nullptr, &error), 0)
          << error;
    }
  };
  static void Pick(TListBox* list, int key) {
    for (int i = 0; i < list->Count(); ++i)
      if (int(list->Objects(i)) == key) {
        list->SetItemIndex(i);
        list->OnClick(list);
        return;
      }
    ADD_FAILURE() << "no item " << key;
  }
  // A person's double-click on an item: a click, then the second press taken as a double-click.
  static void DoubleClick(TListBox* list, QListWidgetItem* item) {
    ASSERT_NE(item, nullptr);
    list->scrollToItem(item);
    const QPoint at = list->visualItemRect(item).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
  }
  std::vector<int> Positions(TfrmLayoutBuilder* b) const {
    std::vector<int> positions;
    for (TResizeGroup* g : b->Preview()->CurLayoutList()) positions.push_back(DM->GetObjIntVal(ClsGroup, g->LayoutGroupKey, 761));
    return positions;
  }
  // The panel's group move: asked first, then the list moved, renumbered and relinked.
  static bool Move(TfrmLayoutBuilder* b, int from, int to) {
    TResizePanel* p = b->Preview();
    bool allow = true;
    p->BeforeGroupMove(from, to, allow);
    if (!allow) return false;
    p->PlaceGroupAt(p->CurLayoutList()[from], to);
    p->OnGroupReorder(from, to, allow);
    p->AfterGroupMove(from, to, allow);
    return true;
  }

  std::function<void(TfrmDataSetView*)> OnView = [](TfrmDataSetView*) {};
};

// Group moves and deletions as the preview reports them: a move that would
// put a group before the master of its data set, or a master after its
// slave, or that renumbers a group held by another session, changes nothing;
// an allowed move clears the alignments pointing at the moved group first.
TEST_F(LayoutBuilderEventsTest, GroupMovesAndDeletesAsOneTable) {
  struct Case {
    const char* Name;
    std::function<void(TfrmLayoutBuilder*)> Act;
    QString Box;  // a part of the one box expected, or empty for none
    std::vector<int> Order;
    std::function<void(TfrmLayoutBuilder*)> Check;
  };
  std::vector<int> legFirst = SeedOrder;
  std::swap(legFirst[0], legFirst[1]);
  std::vector<int> tailAfterChild = SeedOrder;
  std::swap(tailAfterChild[7], tailAfterChild[8]);
  const std::vector<int> withoutNote = {VoyagePanel, LegPanel,      StopPanel,   VoyageGrid, VoyageOverlay,
                                        OverlayPage, AfterPanel, TailPanel};
  const std::vector<int> withoutChild = {VoyagePanel,   LegPanel,   StopPanel, NotePanel, VoyageGrid,
                                         VoyageOverlay, AfterPanel, TailPanel};
  auto refused = [](int from, int to) {
    return [from, to](TfrmLayoutBuilder* b) { EXPECT_FALSE(Move(b, from, to)); };
  };
  auto unchanged = [&](TfrmLayoutBuilder* b) {
    EXPECT_EQ(Positions(b), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    for (int g : SeedOrder) EXPECT_FALSE(DM->IsModified(ClsGroup, g)) << g;
    EXPECT_EQ(DM->GetObjRefKey(ClsGroup, NotePanel, 930), LegPanel) << "no alignment cleared";
    for (TResizeGroup* g : b->Preview()->CurLayoutList()) EXPECT_EQ(g->PositionOverride, layout::NullInteger);
  };
  // SparePanel placed last and TailPanel, before it, made a row start, as a person does it:
  // Enter on the black template, Enter on the group in the preview.
  auto tailRowBeforeSpare = [&](TfrmLayoutBuilder* b) {
    Pick(b->lbxGroups, SparePanel);
    QTest::keyClick(b->lbxGroups, Qt::Key_Return);
    Pick(b->lbxGroups, TailPanel);
    int key = Qt::Key_Return;
    b->Preview()->HandleKeyDown(b->Preview()->FindGroup(TailPanel), key, {});
    ASSERT_EQ(DM->GetObjIntVal(ClsGroup, TailPanel, 765), 1);
    Shown.clear();
  };
  std::vector<int> tailRowSpareLast = SeedOrder;
  tailRowSpareLast.push_back(SparePanel);
  std::vector<int> tailChildBeforeSpare = tailAfterChild;
  tailChildBeforeSpare.push_back(SparePanel);
  std::unique_ptr<Other> holder;
  const Case cases[] = {
      {"a group dragged above its master", refused(2, 1), "StopPanel cannot be moved next to LegPanel.", SeedOrder,
       unchanged},
      {"the same at 6.99.99.99",
       [&](TfrmLayoutBuilder* b) {
         TargetVersion = QStringLiteral("6.99.99.99");
         ResetVersionGates();
         EXPECT_FALSE(Move(b, 2, 0));
         TargetVersion.clear();
         ResetVersionGates();
       },
       "Cannot move this group StopPanel to be before group LegPanel", SeedOrder, unchanged},
      {"a master dragged below its slave", refused(1, 2), "LegPanel cannot be changed: it is used by StopPanel",
       SeedOrder, unchanged},
      {"the left-align group of another to the front", [](TfrmLayoutBuilder* b) { EXPECT_TRUE(Move(b, 1, 0)); }, "",
       legFirst,
       [&](TfrmLayoutBuilder* b) {
         EXPECT_EQ(Positions(b), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
         EXPECT_EQ(DM->GetObjIntVal(ClsGroup, LegPanel, 761), 1);
         EXPECT_TRUE(DM->IsNull(ClsGroup, NotePanel, 930));
         EXPECT_EQ(b->Preview()->FindGroup(NotePanel)->LeftAlignKey, 0);
         EXPECT_EQ(b->Preview()->FindGroup(StopPanel)->DataSet->ParentDataSet, b->Preview()->FindGroup(LegPanel)->DataSet);
       }},
      {"a group held by another session is neither moved nor deleted",
       [&](TfrmLayoutBuilder* b) {
         holder = std::make_unique<Other>(*FServer);
         holder->Lock(ClsGroup, LegPanel);
         EXPECT_FALSE(Move(b, 1, 0));
         Pick(b->lbxGroups, LegPanel);
         bool allow = true;
         b->Preview()->OnDelete(LegPanel, 0, allow);
         EXPECT_FALSE(allow);
       },
       "", SeedOrder,
       [&](TfrmLayoutBuilder* b) {
         unchanged(b);
         EXPECT_FALSE(DM->IsObsolete(ClsGroup, LegPanel));
         holder.reset();
       }},
      {"Enter on a grid group's grid starts a new row",
       [](TfrmLayoutBuilder* b) {
         Pick(b->lbxGroups, VoyageGrid);
         b->Preview()->FindGroup(VoyageGrid)->NewRow = true;
         b->Preview()->OnNewRow(4, -1);
       },
       "", SeedOrder,
       [&](TfrmLayoutBuilder* b) {
         EXPECT_EQ(DM->GetObjIntVal(ClsGroup, VoyageGrid, 765), 1);
         EXPECT_TRUE(b->chkGrpNewRow->Checked());
       }},
      {"Delete on the overlay's page that shows a child deletes the child",
       [](TfrmLayoutBuilder* b) {
         Pick(b->lbxGroups, OverlayPage);
         bool allow = false;
         b->Preview()->OnDelete(OverlayPage, 0, allow);
         EXPECT_TRUE(allow);
       },
       "", withoutChild,
       [&](TfrmLayoutBuilder*) {
         EXPECT_TRUE(DM->IsObsolete(ClsGroup, OverlayPage));
         EXPECT_FALSE(DM->IsObsolete(ClsGroup, VoyageOverlay));
       }},
      {"Delete on a group not yet selected selects it and deletes nothing",
       [](TfrmLayoutBuilder* b) {
         bool allow = true;
         b->Preview()->OnDelete(NotePanel, 0, allow);
         EXPECT_FALSE(allow);
         QApplication::processEvents();
         EXPECT_EQ(b->CurrentTemplate(), NotePanel);
         b->Preview()->OnDelete(NotePanel, 0, allow);
         EXPECT_TRUE(allow);
       },
       "", withoutNote, [&](TfrmLayoutBuilder*) { EXPECT_TRUE(DM->IsObsolete(ClsGroup, NotePanel)); }},
      {"Overlay Child Group moves the group after the overlay's last child",
       [](TfrmLayoutBuilder* b) {
         Pick(b->lbxGroups, TailPanel);
         b->chkGrpChildGroup->click();
       },
       "", tailAfterChild,
       [&](TfrmLayoutBuilder* b) {
         EXPECT_EQ(DM->GetObjIntVal(ClsGroup, TailPanel, 764), 1);
         EXPECT_EQ(DM->GetObjIntVal(ClsGroup, TailPanel, 761), 8);
         EXPECT_EQ(DM->GetObjIntVal(ClsGroup, AfterPanel, 761), 9);
         EXPECT_TRUE(b->Preview()->FindGroup(TailPanel)->OverlayChild);
       }},
      {"Display After Group moves the group through the panel",
       [&](TfrmLayoutBuilder* b) {
         Pick(b->lbxGroups, TailPanel);
         b->cmbGrpPriorGroup->SetItemIndex(b->cmbGrpPriorGroup->Items().IndexOfObject(0));
         b->cmbGrpPriorGroup->OnChange(b->cmbGrpPriorGroup);
       },
       "",
       {VoyagePanel, TailPanel, LegPanel, StopPanel, NotePanel, VoyageGrid, VoyageOverlay, OverlayPage, AfterPanel},
       [&](TfrmLayoutBuilder* b) {
         EXPECT_EQ(Positions(b), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
         EXPECT_EQ(DM->GetObjIntVal(ClsGroup, TailPanel, 761), 2);
         EXPECT_EQ(DM->GetObjIntVal(ClsGroup, AfterPanel, 761), 9);
       }},
      {"Display After Group refused before the group's master",
       [&](TfrmLayoutBuilder* b) {
         Pick(b->lbxGroups, StopPanel);
         b->cmbGrpPriorGroup->SetItemIndex(b->cmbGrpPriorGroup->Items().IndexOfObject(-1));  // the front
         b->cmbGrpPriorGroup->OnChange(b->cmbGrpPriorGroup);
         EXPECT_EQ(b->cmbGrpPriorGroup->ItemIndex(), b->cmbGrpPriorGroup->Items().IndexOfObject(2))
             << "the list shows the group's own place again";
       },
       "StopPanel cannot be moved", SeedOrder, unchanged},
      {"Overlay Child Group refused when a group it passes is held elsewhere",
       [&](TfrmLayoutBuilder* b) {
         holder = std::make_unique<Other>(*FServer);
         holder->Lock(ClsGroup, AfterPanel);
         Pick(b->lbxGroups, TailPanel);
         b->chkGrpChildGroup->click();
       },
       "", SeedOrder,
       [&](TfrmLayoutBuilder* b) {
         EXPECT_EQ(DM->GetObjIntVal(ClsGroup, TailPanel, 764), 0);
         EXPECT_FALSE(b->chkGrpChildGroup->Checked());
         unchanged(b);
         holder.reset();
       }},
      {"Overlay Child Group on a row start: the group behind it takes the row",
       [&](TfrmLayoutBuilder* b) {
         tailRowBeforeSpare(b);
         b->chkGrpChildGroup->click();
       },
       "", tailChildBeforeSpare,
       [&](TfrmLayoutBuilder* b) {
         EXPECT_EQ(Positions(b), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
         EXPECT_EQ(DM->GetObjIntVal(ClsGroup, TailPanel, 764), 1);
         EXPECT_EQ(DM->GetObjIntVal(ClsGroup, TailPanel, 765), 0);
         TResizeGroup* spare = b->Preview()->CurLayoutList().back();
         EXPECT_TRUE(spare->NewRow);
         EXPECT_EQ(DM->GetObjIntVal(ClsGroup, spare->LayoutGroupKey, 765), 1) << "the row start is kept";
       }},
      {"the same refused: rows and places stay",
       [&](TfrmLayoutBuilder* b) {
         tailRowBeforeSpare(b);
         holder = std::make_unique<Other>(*FServer);
         holder->Lock(ClsGroup, AfterPanel);
         b->chkGrpChildGroup->click();
       },
       "", tailRowSpareLast,
       [&](TfrmLayoutBuilder* b) {
         EXPECT_EQ(Positions(b), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
         EXPECT_EQ(DM->GetObjIntVal(ClsGroup, TailPanel, 764), 0);
         EXPECT_EQ(DM->GetObjIntVal(ClsGroup, TailPanel, 765), 1);
         EXPECT_TRUE(b->Preview()->FindGroup(TailPanel)->NewRow);
         TResizeGroup* spare = b->Preview()->CurLayoutList().back();
         EXPECT_FALSE(spare->NewRow);
         EXPECT_EQ(DM->GetObjIntVal(ClsGroup, spare->LayoutGroupKey, 765), 0);
         holder.reset();
       }},
      {"the builder's own move to the front",
       [&](TfrmLayoutBuilder* b) { EXPECT_TRUE(b->MoveGroupInLayout(4, -1)); },
       "",
       {VoyageGrid, VoyagePanel, LegPanel, StopPanel, NotePanel, VoyageOverlay, OverlayPage, AfterPanel, TailPanel},
       [&](TfrmLayoutBuilder* b) {
         EXPECT_EQ(Positions(b), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
         EXPECT_EQ(DM->GetObjIntVal(ClsGroup, VoyageGrid, 761), 1);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Build([&](TfrmLayoutBuilder* b) {
      ASSERT_EQ(Order(b), SeedOrder);
      Shown.clear();
      c.Act(b);
      if (c.Box.isEmpty()) {
        EXPECT_TRUE(Shown.filter(QRegularExpression(QStringLiteral("cannot|Cannot"))).isEmpty()) << Shown.join(u'|').toStdString();
      } else {
        EXPECT_EQ(Shown.filter(c.Box).size(), 1) << Shown.join(u'|').toStdString();
      }
      EXPECT_EQ(Order(b), c.Order);
      c.Check(b);
      b->UpdateOpButtons();
      EXPECT_EQ(b->OpButtons() & obUndo, 0) << "the builder's undo is its Cancel";
      EXPECT_FALSE(b->popUndo->isEnabled());
      // Undo run all the same (as a command reaching the builder would) takes
      // nothing back: the moves stay for Save or Cancel (slip: part of the case
      // undone, the rest left for the next Save).
      std::vector<bool> modified;
      for (int group : SeedOrder) modified.push_back(DM->IsModified(ClsGroup, group));
      EXPECT_FALSE(b->Undo());
      EXPECT_EQ(Order(b), c.Order);
      for (size_t i = 0; i < SeedOrder.size(); ++i)
        EXPECT_EQ(DM->IsModified(ClsGroup, SeedOrder[i]), modified[i]) << SeedOrder[i];
      b->btnCancel->click();
    });
    // Cancel took the case back with what it moved (slip: a group's new place
    // or obsolete state left behind for the next Save).
    for (size_t i = 0; i < SeedOrder.size(); ++i) {
      EXPECT_FALSE(DM->IsModified(ClsGroup, SeedOrder[i])) << SeedOrder[i];
      EXPECT_FALSE(DM->IsObsolete(ClsGroup, SeedOrder[i])) << SeedOrder[i];
      EXPECT_EQ(DM->GetObjIntVal(ClsGroup, SeedOrder[i], 761), int(i) + 1) << SeedOrder[i];
    }
  }
  // Nothing of it reached the server.
  for (size_t i = 0; i < SeedOrder.size(); ++i)
    EXPECT_EQ(ServerValue(ClsGroup, SeedOrder[i], 761), std::to_string(i + 1)) << SeedOrder[i];
}

// Cells as the preview reports them: a resize written only for the selected
// cell and undone when its layout fact is held elsewhere, a caption typed,
// a cell moved; and the edit pending in a detail control written before
// another group is selected.
TEST_F(LayoutBuilderEventsTest, CellEventsAndThePendingEdit) {
  Build([&](TfrmLayoutBuilder* b) {
    Activate(b);
    TResizePanel* p = b->Preview();
    // A caption typed but not yet left: selecting another group writes it first.
    Pick(b->lbxGroups, VoyagePanel);
    b->edtGrpCaption->setFocus();
    QApplication::processEvents();
    b->edtGrpCaption->SetText(QStringLiteral("Main voyage"));
    p->OnSelectGroup(NotePanel, 0);
    EXPECT_EQ(b->CurrentTemplate(), VoyagePanel) << "the selection is posted";
    QApplication::processEvents();
    EXPECT_EQ(b->CurrentTemplate(), NotePanel);
    QString caption;
    DM->GetObjStrVal(ClsGroup, VoyagePanel, 759, caption);
    EXPECT_EQ(caption, QStringLiteral("Main voyage"));
    p->OnSelectGroup(VoyagePanel, 0);
    QApplication::processEvents();
    EXPECT_EQ(b->edtGrpCaption->Text(), QStringLiteral("Main voyage")) << "kept after reselecting";

    // A resize of a cell not yet selected writes nothing and asks for the cell.
    bool allow = false;
    p->OnFactResize(VoyagePanel, VoyageName, 0, 30, allow);
    EXPECT_TRUE(allow);
    EXPECT_EQ(DM->GetObjIntVal(ClsLayoutFact, 53000, 795), 20);
    QApplication::processEvents();
    EXPECT_EQ(b->CurrentFact(), VoyageName);
    p->OnFactResize(VoyagePanel, VoyageName, 0, 30, allow);
    EXPECT_TRUE(allow);
    EXPECT_EQ(DM->GetObjIntVal(ClsLayoutFact, 53000, 795), 30);
    EXPECT_EQ(b->edtFctWidth->Text(), QStringLiteral("30"));

    // A caption typed in the cell.
    p->OnCaptionChange(VoyagePanel, VoyageName, QStringLiteral("Ship"));
    QString lfCaption;
    DM->GetObjStrVal(ClsLayoutFact, 53000, 790, lfCaption);
    EXPECT_EQ(lfCaption, QStringLiteral("Ship"));
    EXPECT_EQ(b->edtFctCaption->Text(), QStringLiteral("Ship"));
    // A group's own caption typed in the preview is written as on the Details page.
    p->OnCaptionChange(VoyagePanel, 0, QStringLiteral("Typed"));
    DM->GetObjStrVal(ClsGroup, VoyagePanel, 759, caption);
    EXPECT_EQ(caption, QStringLiteral("Typed"));
    EXPECT_EQ(b->edtGrpCaption->Text(), QStringLiteral("Typed"));

    // A second fact, then the first cell moved behind it.
    Pick(b->lstFacts, VoyageCode);
    b->lstFactsDblClick();
    ASSERT_EQ(b->TemplateFacts().size(), 2u);
    b->SetCurrentFact(VoyageName);
    TRControl* cell = p->FindControl(VoyagePanel, VoyageName, 0);
    ASSERT_NE(cell, nullptr);
    p->OnFactReorder(cell, 0, 1, allow);
    EXPECT_TRUE(allow);
    EXPECT_EQ(b->TemplateFacts()[0]->FactKey, VoyageCode);
    EXPECT_EQ(DM->GetObjIntVal(ClsLayoutFact, b->TemplateFacts()[0]->Key, 832), 1);
    EXPECT_EQ(DM->GetObjIntVal(ClsLayoutFact, 53000, 832), 2);
    b->hide();
    b->btnCancel->click();
  });

  // The layout fact held by another session: the resize is undone, the caption typed thrown away.
  Other other(*FServer);
  other.Lock(ClsLayoutFact, 53000);
  Build([&](TfrmLayoutBuilder* b) {
    TResizePanel* p = b->Preview();
    Pick(b->lbxGroups, VoyagePanel);
    b->SetCurrentFact(VoyageName);
    bool allow = true;
    p->OnFactResize(VoyagePanel, VoyageName, 0, 30, allow);
    EXPECT_FALSE(allow);
    EXPECT_EQ(DM->GetObjIntVal(ClsLayoutFact, 53000, 795), 20);
    // Typed into the cell's edit: the refusal makes the group again while that
    // edit is still sending its textChanged, so the edit must outlive the send.
    QPointer<QWidget> typedInto = p->FindControl(VoyagePanel, VoyageName, 0)->Label();
    ASSERT_NE(typedInto, nullptr);
    p->FindControl(VoyagePanel, VoyageName, 0)->SetCaption(QStringLiteral("Typed"));
    EXPECT_FALSE(typedInto.isNull()) << "the edit was freed inside its own change";
    EXPECT_NE(p->FindControl(VoyagePanel, VoyageName, 0)->Label(), typedInto.data()) << "made again";
    EXPECT_EQ(p->FindControl(VoyagePanel, VoyageName, 0)->GetCaption(), QStringLiteral("Voyage"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(typedInto.isNull()) << "the old group is freed once the event loop runs";
    p->OnCaptionChange(VoyagePanel, VoyageName, QStringLiteral("Typed"));
    EXPECT_EQ(p->FindControl(VoyagePanel, VoyageName, 0)->GetCaption(), QStringLiteral("Voyage")) << "made again";
    QString lfCaption;
    DM->GetObjStrVal(ClsLayoutFact, 53000, 790, lfCaption);
    EXPECT_EQ(lfCaption, QStringLiteral("Voyage"));
    b->btnCancel->click();
  });
}

// The lists: what double-click, Enter and Delete do to grey and black
// entries, drags between the lists and the preview, the hidden button of
// the data-set view, and the lists panel's least size.
TEST_F(LayoutBuilderEventsTest, ListsAsOneTable) {
  auto payload = [](TfrmLayoutBuilder* b, int t, int f, QObject* source, QObject* target) {
    TRResizeDragControl* d = b->Preview()->DragControl();
    d->DragGroupID = t, d->DragFactKey = f, d->DragSource = source, d->DropTarget = target;
  };
  // The end of a drag of the payload, which every drag from the lists is, at a point of the screen.
  auto endDrag = [](TfrmLayoutBuilder* b, QObject* target, QPoint global) {
    TRResizeDragControl* d = b->Preview()->DragControl();
    const QPoint at = d->mapFromGlobal(global);
    d->DoEndDrag(target, at.x(), at.y());
  };
  auto factOrder = [&](TfrmLayoutBuilder* b) {
    std::vector<int> facts;
    for (const auto& e : b->TemplateFacts()) facts.push_back(e->FactKey);
    return facts;
  };
  struct Case {
    const char* Name;
    std::function<void(TfrmLayoutBuilder*)> Act;
    size_t Groups;  // in the preview afterwards
    std::function<void(TfrmLayoutBuilder*)> Check;
    int Layout = VoyageLayout;
  };
  // The expression layout of the builder's seed: VolumePanel with Name and Volume, an Expression fact that shows
  // no cell; Weight, PieceCount and SentOn of its class.
  constexpr int ExpressionLayout = 49007, VolumePanel = 49011;
  constexpr int ShipmentName = 15601, PieceCount = 15604, Weight = 15605, SentOn = 15606, Volume = 15611;
  auto cellFacts = [](TfrmLayoutBuilder* b, int t) {
    std::vector<int> facts;
    for (const auto& c : b->Preview()->FindGroup(t)->Cells()) facts.push_back(c->FactKey);
    return facts;
  };
  const Case cases[] = {
      {"a fact dropped on a cell of a group with a fact without a cell goes before that cell's fact",
       [&](TfrmLayoutBuilder* b) {
         Pick(b->lbxGroups, VolumePanel);
         for (int fact : {Weight, PieceCount}) {
           Pick(b->lstFacts, fact);
           QTest::keyClick(b->lstFacts, Qt::Key_Return);
         }
         QApplication::processEvents();
         ASSERT_EQ(cellFacts(b, VolumePanel), (std::vector<int>{ShipmentName, Weight, PieceCount}));
         TResizeGroup* group = b->Preview()->FindGroup(VolumePanel);
         QWidget* count = b->Preview()->FindControl(VolumePanel, PieceCount, 0)->Control();
         ASSERT_NE(count, nullptr);
         Pick(b->lstFacts, SentOn);
         payload(b, VolumePanel, SentOn, b->lstFacts, group);
         endDrag(b, group, count->mapToGlobal(count->rect().center()));
       },
       1,
       [&](TfrmLayoutBuilder* b) {
         EXPECT_EQ(cellFacts(b, VolumePanel), (std::vector<int>{ShipmentName, Weight, SentOn, PieceCount}));
         EXPECT_EQ(factOrder(b), (std::vector<int>{ShipmentName, Volume, Weight, SentOn, PieceCount}))
             << "stored in the order the preview shows";
       },
       ExpressionLayout},
      {"a grey template's double-click and Enter do nothing",
       [&](TfrmLayoutBuilder* b) {
         Pick(b->lbxGroups, VoyagePanel);
         MarkCalls();
         DoubleClick(b->lbxGroups, Item(b->lbxGroups, VoyagePanel));
         QTest::keyClick(b->lbxGroups, Qt::Key_Return);
         EXPECT_TRUE(Calls(QStringLiteral("KVO_LockObject")).isEmpty());
       },
       9, [](TfrmLayoutBuilder*) {}},
      {"Delete on a black template does nothing",
       [&](TfrmLayoutBuilder* b) {
         Pick(b->lbxGroups, SparePanel);
         QTest::keyClick(b->lbxGroups, Qt::Key_Delete);
       },
       9, [&](TfrmLayoutBuilder*) { EXPECT_FALSE(DM->IsObsolete(ClsTemplate, SparePanel)); }},
      {"Enter on a black template places it last, grey",
       [&](TfrmLayoutBuilder* b) {
         Pick(b->lbxGroups, SparePanel);
         QTest::keyClick(b->lbxGroups, Qt::Key_Return);
       },
       10,
       [&](TfrmLayoutBuilder* b) {
         EXPECT_EQ(Order(b).back(), SparePanel);
         EXPECT_EQ(Item(b->lbxGroups, SparePanel)->foreground().color(), QColor(Qt::gray));
       }},
      {"a placed group dragged onto the group list leaves the layout",
       [&](TfrmLayoutBuilder* b) {
         Pick(b->lbxGroups, NotePanel);
         payload(b, StopPanel, 0, b->Preview()->FindGroup(StopPanel), nullptr);
         EXPECT_FALSE(b->lbxGroups->DragOver(nullptr, 0, 0, dsDragMove)) << "not the current template's group";
         payload(b, NotePanel, 0, b->Preview()->FindGroup(NotePanel), nullptr);
         ASSERT_TRUE(b->lbxGroups->DragOver(nullptr, 0, 0, dsDragMove));
         static_cast<TControl*>(b->lbxGroups)->DragDrop(nullptr, 0, 0);
       },
       8,
       [&](TfrmLayoutBuilder* b) {
         EXPECT_TRUE(DM->IsObsolete(ClsGroup, NotePanel));
         EXPECT_NE(Item(b->lbxGroups, NotePanel)->foreground().color(), QColor(Qt::gray));
       }},
      {"a cell dragged onto the fact list leaves its group",
       [&](TfrmLayoutBuilder* b) {
         Pick(b->lbxGroups, VoyagePanel);
         Pick(b->lstFacts, VoyageName);
         payload(b, VoyagePanel, VoyageName, b->Preview()->FindControl(VoyagePanel, VoyageName, 0), nullptr);
         ASSERT_TRUE(b->lstFacts->DragOver(nullptr, 0, 0, dsDragMove));
         static_cast<TControl*>(b->lstFacts)->DragDrop(nullptr, 0, 0);
       },
       9,
       [&](TfrmLayoutBuilder* b) {
         EXPECT_TRUE(DM->IsObsolete(ClsLayoutFact, 53000));
         EXPECT_TRUE(b->TemplateFacts().empty());
       }},
      {"facts dropped on a cell go before it, on the free area last",
       [&](TfrmLayoutBuilder* b) {
         Activate(b);
         Pick(b->lbxGroups, VoyagePanel);
         Pick(b->lstFacts, VoyageCode);
         QTest::keyClick(b->lstFacts, Qt::Key_Return);
         QApplication::processEvents();
         TResizeGroup* group = b->Preview()->FindGroup(VoyagePanel);
         QWidget* code = b->Preview()->FindControl(VoyagePanel, VoyageCode, 0)->Control();
         ASSERT_NE(code, nullptr);
         Pick(b->lstFacts, VoyageOpen);
         payload(b, VoyagePanel, VoyageOpen, b->lstFacts, group);
         endDrag(b, group, code->mapToGlobal(code->rect().center()));
         EXPECT_EQ(factOrder(b), (std::vector<int>{VoyageName, VoyageOpen, VoyageCode}));
         b->RemoveLayoutFact(VoyageOpen);
         payload(b, VoyagePanel, VoyageOpen, b->lstFacts, group);
         endDrag(b, group, group->mapToGlobal(QPoint(group->width() - 2, group->height() - 2)));
       },
       9,
       [&](TfrmLayoutBuilder* b) {
         EXPECT_EQ(factOrder(b), (std::vector<int>{VoyageName, VoyageCode, VoyageOpen}));
         // A fact the group shows already, dropped onto it again, adds no second cell.
         TResizeGroup* group = b->Preview()->FindGroup(VoyagePanel);
         const size_t cells = group->Cells().size();
         payload(b, VoyagePanel, VoyageCode, b->lstFacts, group);
         endDrag(b, group, group->mapToGlobal(QPoint(group->width() - 2, group->height() - 2)));
         EXPECT_EQ(factOrder(b), (std::vector<int>{VoyageName, VoyageCode, VoyageOpen}));
         EXPECT_EQ(b->Preview()->FindGroup(VoyagePanel)->Cells().size(), cells);
         b->hide();
       }},
      {"a template dropped on the preview is placed, once",
       [&](TfrmLayoutBuilder* b) {
         Pick(b->lbxGroups, SparePanel);
         payload(b, SparePanel, 0, b->lbxGroups, b->Preview());
         endDrag(b, b->Preview(), QPoint());
         payload(b, SparePanel, 0, b->lbxGroups, b->Preview());
         endDrag(b, b->Preview(), QPoint());
         payload(b, VoyagePanel, 0, b->lbxGroups, nullptr);  // not taken by the preview
         Pick(b->lbxGroups, VoyagePanel);
         endDrag(b, b->Preview(), QPoint());
       },
       10, [](TfrmLayoutBuilder* b) { EXPECT_EQ(Order(b).back(), SparePanel); }},
      {"Ctrl+Alt on Group or Fact, then a double-click, shows View All DataSets; again hides it",
       [](TfrmLayoutBuilder* b) {
         const Qt::KeyboardModifiers held = Qt::ControlModifier | Qt::AltModifier;
         QTest::mouseDClick(b->lblGroup, Qt::LeftButton);
         EXPECT_FALSE(b->btnViewDataSets->Visible()) << "not armed";
         QTest::mouseRelease(b->lblGroup, Qt::LeftButton, held);
         QTest::mouseDClick(b->lblGroup, Qt::LeftButton, held);
         EXPECT_TRUE(b->btnViewDataSets->Visible());
         QTest::mouseRelease(b->Label1, Qt::LeftButton, held);
         QTest::mouseDClick(b->Label1, Qt::LeftButton, held);
         EXPECT_FALSE(b->btnViewDataSets->Visible());
         Activate(b);
         QTest::keyClick(b, Qt::Key_D, held);
         EXPECT_TRUE(b->btnViewDataSets->Visible()) << "the keyboard's way";
         b->hide();
       },
       9, [](TfrmLayoutBuilder*) {}},
      {"the mouse wheel moves the preview one step per notch",
       [](TfrmLayoutBuilder* b) {
         QScrollBar* bar = b->Preview()->VertScrollBar();
         bar->setRange(0, 500);
         bar->setValue(100);
         for (const auto& [delta, value] : {std::pair{-240, 150}, {120, 125}}) {
           QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), {}, QPoint(0, delta), Qt::NoButton, {}, Qt::NoScrollPhase,
                             false);
           QApplication::sendEvent(b, &wheel);
           EXPECT_EQ(bar->value(), value);
         }
       },
       9, [](TfrmLayoutBuilder*) {}},
      {"a lists panel of 600 is widened to 940 with halves of 468",
       [](TfrmLayoutBuilder* b) {
         Activate(b);
         b->sbxLists->viewport()->resize(600, 60);
         EXPECT_EQ(b->pnlLists->size(), QSize(940, 100));
         EXPECT_EQ(b->pnlGroupList->width(), 468);
         EXPECT_EQ(b->pnlFactList->width(), 468);
         b->sbxLists->viewport()->resize(1200, 300);
         EXPECT_EQ(b->pnlLists->size(), QSize(1200, 300));
         EXPECT_EQ(b->pnlFactList->width(), 598);
         b->hide();
       },
       9, [](TfrmLayoutBuilder*) {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Build([&](TfrmLayoutBuilder* b) {
      Activate(b);
      c.Act(b);
      EXPECT_EQ(b->Preview()->CurLayoutList().size(), c.Groups);
      c.Check(b);
      b->hide();
      b->btnCancel->click();
    }, c.Layout);
  }
}

// "View All DataSets": the groups with their positions, and their data sets.
TEST_F(LayoutBuilderEventsTest, DataSetView) {
  QStringList groups, dataSets;
  OnView = [&](TfrmDataSetView* view) {
    for (TTreeNode* n = view->ttvLayoutGroups->Items().GetFirstNode(); n; n = n->GetNextSibling()) groups << n->Text();
    for (TTreeNode* n = view->tvDataSets->Items().GetFirstNode(); n; n = n->GetNextSibling()) dataSets << n->Text();
    view->resize(687, 570);
    view->show();
    QApplication::processEvents();
    EXPECT_TRUE(view->grab().save(ScreenshotPath(QStringLiteral("layout-builder-dataset-view.png"))));
    view->hide();
  };
  Build([&](TfrmLayoutBuilder* b) {
    b->lblGroupMouseUp(Qt::ControlModifier | Qt::AltModifier);
    b->lblGroupDblClick();
    b->btnViewDataSets->click();
  });
  ASSERT_EQ(groups.size(), 9);
  EXPECT_EQ(groups.at(0), QStringLiteral("1 : VoyagePanel"));
  EXPECT_EQ(groups.at(2), QStringLiteral("3 : StopPanel"));
  EXPECT_EQ(dataSets.at(1), QStringLiteral("1 : Leg Reference Subset: 16301 Legs"));
  EXPECT_EQ(dataSets.at(2), QStringLiteral("2 : Stop Reference Subset: 16312 Stops"));
}

// The road of an edit: a black template double-clicked (placed last, now
// grey), a fact added, a group moved to the front; Cancel sends nothing and
// restores everything, Save commits and another session reads dense
// positions and order numbers.
TEST_F(LayoutBuilderEventsTest, EditsSavedOrCancelled) {
  int placed = 0;
  auto edit = [&](TfrmLayoutBuilder* b) {
    Activate(b);
    QListWidgetItem* spare = Item(b->lbxGroups, SparePanel);
    ASSERT_NE(spare, nullptr);
    EXPECT_NE(spare->foreground().color(), QColor(Qt::gray));
    DoubleClick(b->lbxGroups, spare);
    ASSERT_EQ(Order(b).back(), SparePanel);
    placed = b->Preview()->CurLayoutList().back()->LayoutGroupKey;
    EXPECT_EQ(b->CurrentTemplate(), SparePanel);
    EXPECT_EQ(Item(b->lbxGroups, SparePanel)->foreground().color(), QColor(Qt::gray));
    for (int fact : {VoyageCode, VoyageName}) {
      QListWidgetItem* item = Item(b->lstFacts, fact);
      ASSERT_NE(item, nullptr);
      DoubleClick(b->lstFacts, item);
    }
    EXPECT_EQ(b->TemplateFacts().size(), 2u);
    EXPECT_TRUE(b->grab().save(ScreenshotPath(QStringLiteral("layout-builder-lists.png"))));
    EXPECT_TRUE(Move(b, 1, 0));
    b->hide();
  };

  MarkCalls();
  Build([&](TfrmLayoutBuilder* b) {
    edit(b);
    MarkCalls();
    b->btnCancel->click();
  });
  EXPECT_TRUE(Calls(QStringLiteral("KVO_StartAdminTrans")).isEmpty());
  EXPECT_TRUE(Calls(QStringLiteral("KVO_DefineFBEx")).isEmpty());
  EXPECT_TRUE(DM->ObjNotFound(ClsGroup, placed));
  EXPECT_EQ(DM->GetObjIntVal(ClsGroup, LegPanel, 761), 2);
  EXPECT_EQ(DM->GetObjIntVal(ClsGroup, VoyagePanel, 761), 1);
  EXPECT_EQ(DM->GetObjRefKey(ClsGroup, NotePanel, 930), LegPanel);
  QList<int> keys;
  DM->BinRefGetKeys(ClsLayout, VoyageLayout, 753, keys, false);
  EXPECT_EQ(keys.size(), 9);

  std::vector<int> layoutFacts;
  Build([&](TfrmLayoutBuilder* b) {
    edit(b);
    for (const auto& e : b->TemplateFacts()) layoutFacts.push_back(e->Key);
    MarkCalls();
    b->btnSave->click();
    EXPECT_EQ(Calls(QStringLiteral("KVO_StartAdminTrans")).size(), 1);
    EXPECT_EQ(b->ModalResult(), mrNone) << "the window stays";
    b->btnOk->click();
  });
  std::vector<int> expected = SeedOrder;
  std::swap(expected[0], expected[1]);
  expected.push_back(SparePanel);
  for (size_t i = 0; i < expected.size(); ++i) {
    const int group = expected[i] == SparePanel ? placed : expected[i];
    EXPECT_EQ(ServerValue(ClsGroup, group, 761), std::to_string(i + 1)) << expected[i];
  }
  ASSERT_EQ(layoutFacts.size(), 2u);
  EXPECT_EQ(ServerValue(ClsLayoutFact, layoutFacts[0], 832), "0");
  EXPECT_EQ(ServerValue(ClsLayoutFact, layoutFacts[1], 832), "1");
  const std::string align = ServerValue(ClsGroup, NotePanel, 930);
  EXPECT_TRUE(align.empty() || align == "none") << align << ": the alignment on the moved group goes with the move";
}

}  // namespace
