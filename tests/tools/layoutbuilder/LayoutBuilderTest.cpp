// The layout builder through the real main window against the server's
// starter layouts (server/seed/seed_layout_builder.cpp): opening from the
// Interface Design Tool, New Group, Save with its commit read back by another
// session, Cancel after Save; the refusals and layout checks; the cells by
// fact type; the structure edits; association tree nodes; a user's whole
// sequence with another session saving meanwhile; screenshots.
#include <QApplication>
#include <QColorDialog>
#include <QCursor>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

#include "src/app/ConfigLoomstead.h"
#include "src/comp/DBControls.h"
#include "src/comp/DBEdit.h"
#include "src/comp/DataAwareSpeedButton.h"
#include "src/comp/MoreStdCtrls.h"
#include "src/comp/QvvStructEdit.h"
#include "src/data/RDataMan.h"
#include "src/data/RInterfaceDesign.h"
#include "src/layout/LayoutDataSet.h"
#include "src/layout/ResizePanel.h"
#include "src/stubs/DiagnosticStubs.h"
#include "src/toolkit/BinRefDlg.h"
#include "src/tools/interface/IdtConfigTool.h"
#include "src/tools/layoutbuilder/LayoutBuilder.h"
#include "stubs/StubTestSupport.h"
#include "support/MainWindowEnvironment.h"
#include "support/Screenshots.h"
#include "support/ServerFixture.h"
#include "support/WireSession.h"
#include "tools/layoutbuilder/LayoutBuilderServerTest.h"

// Texts in failure messages as texts.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

[[maybe_unused]] auto* const gEnvironment = ::testing::AddGlobalTestEnvironment(new MainWindowEnvironment);

using namespace idt;

// Starter layouts of the builder's seed.
constexpr int BuilderLayout = 49001, ForeignGridLayout = 49002, DuplicateLayout = 49003, ClasslessLayout = 49004,
              ChildLayout = 49005, TreeLayout = 49006, ExpressionLayout = 49007;
constexpr int ShipmentPanel = 49001, DepotGrid = 49002, NotesPanel = 49006, ShipmentOverlay = 49007,
              WeightPanel = 49008, ShipmentTree = 49009;
constexpr int FactName = 15601, FactNotes = 15602, FactPhoto = 15603, FactCount = 15604, FactWeight = 15605,
              FactSent = 15606, FactUrgent = 15607, FactCarrier = 15608, FactDepot = 15609, FactOpenCarrier = 15610,
              FactVolume = 15611;

class LayoutBuilderTest : public LayoutBuilderServerTest {
 protected:
  bool UsesBritishLocale() const override { return true; }
  // The colour dialog is noted and cancelled; the subset dialog's items are
  // noted and OnSubsetDialog answers it.
  int AnswerDialog(const DialogRequest& r) override {
    if (qobject_cast<QColorDialog*>(r.Dialog)) {
      Shown << QStringLiteral("colour dialog");
      return mrCancel;
    }
    if (auto* dialog = dynamic_cast<TfrmBinRefDlg*>(r.Dialog)) {
      SubsetItems.clear();
      for (TTreeNode* n = dialog->tvBinRefs->Items().GetFirstNode(); n; n = n->GetNext())
        SubsetItems << QStringLiteral("%1%2/%3").arg(QString(n->Level() * 2, u' '), n->Text())
                           .arg(TfrmBinRefDlg::ImageIndexOf(n));
      return OnSubsetDialog ? OnSubsetDialog(*dialog) : int(mrCancel);
    }
    return -1;
  }
  // Whether the program showed the hourglass and the builder drew nothing while it asked.
  int Answer(const DialogRequest& r) override {
    const QCursor* cursor = QGuiApplication::overrideCursor();
    BusyWhileAsked = cursor && cursor->shape() == Qt::WaitCursor && Builder && !Builder->updatesEnabled();
    return LayoutBuilderServerTest::Answer(r);
  }
  bool BusyWhileAsked = false;
  QPointer<QWidget> Builder;
  QString Str(int c, int o, int f) const {
    QString s;
    DM->GetObjStrVal(c, o, f, s);
    return s;
  }
  // Types a text into an edit of the builder and leaves it: the edit protocol writes it.
  static void Type(TEdit* edit, const QString& text) {
    edit->setFocus();
    edit->SetText(text);
    edit->DoExit();
  }
  // A click on a template in the group list.
  static void Pick(TfrmLayoutBuilder* b, int templateKey) {
    for (int i = 0; i < b->lbxGroups->Count(); ++i)
      if (int(b->lbxGroups->Objects(i)) == templateKey) {
        b->lbxGroups->SetItemIndex(i);
        b->lbxGroups->OnClick(b->lbxGroups);
        return;
      }
    ADD_FAILURE() << "no template " << templateKey << " in the group list";
  }
  static std::vector<int> Templates(TfrmLayoutBuilder* b) { return Order(b); }

  // Selects the subset dialog's item of that text and answers OK.
  static int ChooseItem(TfrmBinRefDlg& dialog, const QString& text) {
    for (TTreeNode* n = dialog.tvBinRefs->Items().GetFirstNode(); n; n = n->GetNext())
      if (n->Text() == text) dialog.tvBinRefs->SetSelected(n);
    return mrOk;
  }

  std::function<int(TfrmBinRefDlg&)> OnSubsetDialog;
  QStringList SubsetItems;
};

// Edit Layout's road: the builder opens on the layout with its preview; New
// Group places a panel at the end; Save validates and commits while the
// window stays, and another session reads the group back; a further edit
// cancelled sends nothing and leaves the state of that Save.
TEST_F(LayoutBuilderTest, NewGroupSaveAndCancelAfterSave) {
  Window->btnLock->click();  // the Interface Design Tool's lock: the builder may edit
  int group = 0, tpl = 0, cancelledGroup = 0;
  ASSERT_TRUE(Build(BuilderLayout, [&](TfrmLayoutBuilder* b) {
    EXPECT_EQ(b->Caption(), QStringLiteral("Layout Builder -  BuilderLayout"));
    ASSERT_EQ(Templates(b), std::vector<int>{ShipmentPanel});
    EXPECT_EQ(b->Preview()->CurLayoutList().front()->Cells().size(), 2u) << "ShipmentName and PieceCount";
    EXPECT_EQ(b->CurrentTemplate(), ShipmentPanel);
    EXPECT_FALSE(b->btnSave->isEnabled());
    // The answered window is never shown: shown for the pictures, its resize arranges the preview.
    b->resize(1100, 700);
    b->show();
    QApplication::processEvents();
    EXPECT_TRUE(b->grab().save(ScreenshotPath(QStringLiteral("layout-builder.png"))));

    MarkCalls();
    b->mnuNewGroup->actions().at(0)->trigger();  // Panel
    const QStringList locks = Calls(QStringLiteral("KVO_LockObject"));
    EXPECT_EQ(locks.filter(QRegularExpression(QStringLiteral(" 2=159 3=0( |$)"))).size(), 1) << locks.join(u'\n').toStdString();
    EXPECT_EQ(locks.filter(QRegularExpression(QStringLiteral(" 2=157 3=0( |$)"))).size(), 1) << locks.join(u'\n').toStdString();
    ASSERT_EQ(b->Preview()->CurLayoutList().size(), 2u);
    TResizeGroup* added = b->Preview()->CurLayoutList().back();
    group = added->LayoutGroupKey, tpl = added->GroupID;
    EXPECT_EQ(added->GetCaption(), QStringLiteral("LayGroup%1").arg(group));
    EXPECT_EQ(Str(ClsTemplate, tpl, 777), QStringLiteral("LayGroup%1").arg(group));
    EXPECT_EQ(DM->GetObjIntVal(ClsGroup, group, 761), 2);
    EXPECT_EQ(b->CurrentTemplate(), tpl);
    EXPECT_TRUE(b->btnSave->isEnabled());
    EXPECT_TRUE(b->grab().save(ScreenshotPath(QStringLiteral("layout-builder-new-group.png"))));
    b->hide();

    MarkCalls();
    b->btnSave->click();
    EXPECT_EQ(Calls(QStringLiteral("KVO_StartAdminTrans")).size(), 1);
    EXPECT_EQ(Calls(QStringLiteral("KVO_EndAdminTrans")).size(), 1);
    EXPECT_FALSE(Calls(QStringLiteral("KVO_DefineFBEx")).isEmpty() && Calls(QStringLiteral("KVO_DefineFactBased")).isEmpty());
    EXPECT_TRUE(b->isVisible() || b->ModalResult() == mrNone) << "the window stays";
    EXPECT_EQ(b->ModalResult(), mrNone);
    EXPECT_FALSE(b->btnSave->isEnabled()) << "the commit released the layout class";

    // A further group, then Cancel: nothing is sent and the saved state stays.
    b->mnuNewGroup->actions().at(1)->trigger();  // Grid
    ASSERT_EQ(b->Preview()->CurLayoutList().size(), 3u);
    cancelledGroup = b->Preview()->CurLayoutList().back()->LayoutGroupKey;
    MarkCalls();
    b->btnCancel->click();
  }));
  EXPECT_TRUE(Calls(QStringLiteral("KVO_StartAdminTrans")).isEmpty());
  EXPECT_TRUE(Calls(QStringLiteral("KVO_DefineFBEx")).isEmpty());
  EXPECT_TRUE(DM->ObjNotFound(ClsGroup, cancelledGroup)) << "the group made after Save is gone";
  EXPECT_FALSE(DM->ObjNotFound(ClsGroup, group)) << "the saved group stays";
  EXPECT_EQ(Captions, QStringList{QStringLiteral("Layout Builder -  BuilderLayout")});
  EXPECT_FALSE(DM->GetObjList(ClsGroup)->ModalEditing()) << "the layout lists edit plainly again";

  const auto g = ServerValues(ClsGroup, group, {759, 761, 772, 773});
  EXPECT_EQ(g.count(0), 0u) << g.at(0);
  EXPECT_EQ(g.at(759), QStringLiteral("LayGroup%1").arg(group).toStdString());
  EXPECT_EQ(g.at(761), "2");
  EXPECT_EQ(g.at(772), std::to_string(BuilderLayout));
  EXPECT_EQ(g.at(773), std::to_string(tpl));
  const auto t = ServerValues(ClsTemplate, tpl, {777, 783, 785});
  EXPECT_EQ(t.at(777), QStringLiteral("LayGroup%1").arg(group).toStdString());
  EXPECT_EQ(t.at(783), "1560");
  EXPECT_EQ(t.at(785), "1");
  EXPECT_EQ(ServerValues(ClsLayout, BuilderLayout, {753}).at(753), "2") << "the layout's groups: its own and the new";
}

// A Save whose commit the server refuses keeps the builder open with its
// edits: Cancel then takes them all back and nothing was stored.
TEST_F(LayoutBuilderTest, ARefusedSaveKeepsTheEditsAndCancelStillTakesThemBack) {
  Window->btnLock->click();
  int group = 0;
  ASSERT_TRUE(Build(BuilderLayout, [&](TfrmLayoutBuilder* b) {
    b->mnuNewGroup->actions().at(0)->trigger();  // Panel
    ASSERT_EQ(b->Preview()->CurLayoutList().size(), 2u);
    group = b->Preview()->CurLayoutList().back()->LayoutGroupKey;
    QString error;
    ASSERT_EQ(DIAG_FailNext(QStringLiteral("KVO_EndAdminTrans"), 1, QStringLiteral("Refused for the test"), error), 0)
        << error.toStdString();
    b->btnSave->click();
    EXPECT_EQ(b->ModalResult(), mrNone);
    EXPECT_TRUE(b->btnSave->isEnabled()) << "the edits are still to be saved";
    EXPECT_TRUE(DM->IsCreated(ClsGroup, group));
    EXPECT_TRUE(DM->GetObjList(ClsGroup)->ModalEditing()) << "still a modal session Cancel can take back";
    b->btnCancel->click();
  }));
  EXPECT_TRUE(DM->ObjNotFound(ClsGroup, group)) << "Cancel took the new group back";
  EXPECT_EQ(ServerValues(ClsLayout, BuilderLayout, {753}).at(753), "1") << "the layout's own group only";
}

// OK leaves the edits for the main window's commit.
TEST_F(LayoutBuilderTest, OkLeavesTheEditsPending) {
  Window->btnLock->click();
  int group = 0;
  MarkCalls();
  ASSERT_TRUE(Build(BuilderLayout, [&](TfrmLayoutBuilder* b) {
    b->mnuNewGroup->actions().at(0)->trigger();
    group = b->Preview()->CurLayoutList().back()->LayoutGroupKey;
    b->btnOk->click();
  }));
  EXPECT_TRUE(Calls(QStringLiteral("KVO_StartAdminTrans")).isEmpty());
  ASSERT_GT(group, 0);
  EXPECT_TRUE(DM->IsCreated(ClsGroup, group));
  QList<int> groups;
  DM->BinRefGetKeys(ClsLayout, BuilderLayout, 753, groups, false);
  EXPECT_TRUE(groups.contains(group));
  // The main window's commit sends them.
  Window->btnCommit->click();
  EXPECT_EQ(Calls(QStringLiteral("KVO_StartAdminTrans")).size(), 1);
  EXPECT_EQ(ServerValues(ClsGroup, group, {772}).at(772), std::to_string(BuilderLayout));
}

// Refusals: another class, a manager without class, a foreign grid without
// linking fact on Save, the other layout checks as one table.
TEST_F(LayoutBuilderTest, RefusalsAndLayoutChecks) {
  int key = BuilderLayout;
  EXPECT_THROW(TfrmLayoutBuilder::Make(Window.get(), ClsGroup, 0, key), std::exception);
  try {
    TfrmLayoutBuilder::Make(Window.get(), ClsGroup, 0, key);
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "LayoutBuilder does not support class 157.");
  }

  Shown.clear();
  Captions.clear();
  EXPECT_FALSE(Build(ClasslessLayout, nullptr));
  EXPECT_TRUE(Captions.isEmpty()) << "no window";
  EXPECT_EQ(Shown.filter(QStringLiteral("BuildNewLayout: An exception occurred for LayoutKey:49004")).size(), 1)
      << Shown.join(u'|').toStdString();

  Window->btnLock->click();
  Shown.clear();
  ASSERT_TRUE(Build(ForeignGridLayout, [&](TfrmLayoutBuilder* b) {
    b->ShowTemplate(ShipmentPanel, true);
    MarkCalls();
    b->btnSave->setEnabled(true);
    b->btnSave->click();
    EXPECT_TRUE(Calls(QStringLiteral("KVO_StartAdminTrans")).isEmpty());
    EXPECT_EQ(b->CurrentTemplate(), DepotGrid) << "the group is selected";
  }));
  EXPECT_EQ(Shown.filter(QStringLiteral("DepotGrid")).size(), 1) << Shown.join(u'|').toStdString();

  // CheckChildGroups reports both children before the first overlay, not the one after it.
  Shown.clear();
  ASSERT_TRUE(Build(ChildLayout, [&](TfrmLayoutBuilder* b) { EXPECT_FALSE(b->CheckChildGroups()); }));
  EXPECT_EQ(Shown, (QStringList{QStringLiteral("Layout Group \"ShipmentPanel\" has an incorrect Child Group setting."),
                                QStringLiteral("Layout Group \"NotesPanel\" has an incorrect Child Group setting.")}));

  // The group checks of ValidateLayout, each on a new group of the builder layout.
  struct Case {
    const char* Name;
    int Type;
    bool CheckUrl;
    QString Expected;  // "%1" is the template's name
  };
  const Case cases[] = {
      {"tab without tab fact", 3, true, "Layout Group \"%1\" must have an Tab Fact assigned."},
      {"tree without Text fact", 4, true, "Hierarchy Group \"%1\" must have a text fact."},
      {"overlay without fact", 5, true, "Layout Group \"%1\" must have an Overlay Group Fact assigned."},
      {"External without URL on Save", 8, true, "Layout Group \"%1\" must have an URL Fact assigned."},
      {"External without URL on a page change", 8, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Shown.clear();
    ASSERT_TRUE(Build(BuilderLayout, [&](TfrmLayoutBuilder* b) {
      b->NewGroupAndTemplate(c.Type);
      const int t = b->Preview()->CurLayoutList().back()->GroupID;
      const QString name = Str(ClsTemplate, t, 777);
      b->ShowTemplate(ShipmentPanel, true);
      Shown.clear();
      EXPECT_EQ(b->ValidateLayout(c.CheckUrl), c.Expected.isEmpty());
      EXPECT_EQ(Shown, c.Expected.isEmpty() ? QStringList() : QStringList{c.Expected.arg(name)});
      if (!c.Expected.isEmpty()) {
        EXPECT_EQ(b->CurrentTemplate(), t);
      }
      // A page change checks without the URL facts: only the External group lets it go on.
      // The check runs under the hourglass with the window's drawing frozen, both back after.
      b->pgcGroup->SetActivePageIndex(0);
      Shown.clear();
      Builder = b;
      BusyWhileAsked = false;
      QTest::keyClick(b->pgcGroup, Qt::Key_Tab, Qt::ControlModifier);
      EXPECT_EQ(b->pgcGroup->ActivePageIndex(), c.Type == 8 ? 1 : 0);
      if (c.Type != 8) {
        EXPECT_TRUE(BusyWhileAsked);
      }
      EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
      EXPECT_TRUE(b->updatesEnabled());
      b->btnCancel->click();
    }));
  }

  // A group without a data set; a button that only triggers without an exit trigger.
  Shown.clear();
  ASSERT_TRUE(Build(BuilderLayout, [&](TfrmLayoutBuilder* b) {
    b->ShowTemplate(ShipmentPanel, true);
    b->AddLayoutFact(FactUrgent, -1);
    const int lf = b->CurrentLayoutFact();
    ASSERT_GT(lf, 0);
    ASSERT_TRUE(DM->SetObjVal(ClsLayoutFact, lf, 1330, 1, {}));
    ASSERT_TRUE(DM->SetObjVal(ClsLayoutFact, lf, 1460, 1, {}));
    Shown.clear();
    EXPECT_FALSE(b->ValidateLayout(true));
    EXPECT_EQ(Shown, QStringList{QStringLiteral("The Fact \"Shipment.Urgent\" on Layout Group \"ShipmentPanel\" is "
                                                "configured \ras a button which has TriggerOnly set but it has no "
                                                "OnExit trigger.")});
    TResizeGroup* g = b->Preview()->CurLayoutList().front();
    g->DataSet->Link(false, g);
    Shown.clear();
    EXPECT_FALSE(b->ValidateLayout(true));
    EXPECT_EQ(Shown, QStringList{QStringLiteral("Layout Group \"ShipmentPanel\" must be assigned a Reference Subset.")});
    b->btnCancel->click();
  }));
}

// An edit refused halfway by a lock another session holds leaves everything as it was.
TEST_F(LayoutBuilderTest, EditsRefusedByAnotherSessionsLockChangeNothing) {
  Window->btnLock->click();
  using W = WireSession;
  std::string error;
  {
    // The layout held elsewhere: New Group makes nothing and locks nothing new.
    WireSession other;
    ASSERT_TRUE(other.Login(*FServer, "designer", error)) << error;
    ASSERT_EQ(other.Call("KVO_LockObject", {W::Int(other.OperatorId), W::Int(ClsLayout), W::Int(BuilderLayout)}, nullptr, &error), 0)
        << error;
    ASSERT_TRUE(Build(BuilderLayout, [&](TfrmLayoutBuilder* b) {
      MarkCalls();
      b->NewGroupAndTemplate(1);
      EXPECT_EQ(b->Preview()->CurLayoutList().size(), 1u);
      EXPECT_TRUE(Calls(QStringLiteral("KVO_LockObject")).filter(QRegularExpression(QStringLiteral(" 2=15[79] "))).isEmpty());
      EXPECT_EQ(b->CurrentTemplate(), ShipmentPanel);
      EXPECT_FALSE(b->btnSave->isEnabled());
      b->btnCancel->click();
    }));
    other.Logout();
  }
  // The layout fact of PieceCount held elsewhere: it stays, in the list, the template and the preview.
  WireSession other;
  ASSERT_TRUE(other.Login(*FServer, "designer", error)) << error;
  ASSERT_EQ(other.Call("KVO_LockObject", {W::Int(other.OperatorId), W::Int(ClsLayoutFact), W::Int(49002)}, nullptr, &error), 0)
      << error;
  ASSERT_TRUE(Build(BuilderLayout, [&](TfrmLayoutBuilder* b) {
    b->ShowTemplate(ShipmentPanel, true);
    EXPECT_FALSE(b->RemoveLayoutFact(FactCount));
    EXPECT_FALSE(DM->IsObsolete(ClsLayoutFact, 49002));
    EXPECT_EQ(b->FindPlacedKey(FactCount, false), 49002);
    QList<int> keys;
    DM->BinRefGetKeys(ClsTemplate, ShipmentPanel, 781, keys, false);
    EXPECT_TRUE(keys.contains(49002));
    EXPECT_EQ(b->Preview()->CurLayoutList().front()->Cells().size(), 2u);
    // Its width typed: nothing written, the stored width shown again, no second box.
    Activate(b);
    b->SetCurrentFact(FactCount);
    Shown.clear();
    Type(b->edtFctWidth, QStringLiteral("44"));
    EXPECT_EQ(DM->GetObjIntVal(ClsLayoutFact, 49002, 795), 20);
    EXPECT_EQ(b->edtFctWidth->Text(), QStringLiteral("20"));
    EXPECT_TRUE(Shown.filter(QStringLiteral("Error No")).isEmpty()) << Shown.join(u'|').toStdString();
    b->hide();
    b->btnCancel->click();
  }));
  other.Logout();
}

// Remove Group and Delete Group each change several objects: the group, the
// layout's group list, the groups behind it moved up a place, and for Delete
// the template with its layout facts. Every one is locked before any
// changes: one held by another session (a layout fact of the template, a
// group behind it) leaves them all as they were, the message names it and no
// lock of the command stays; the Save after OK stores nothing of it. With
// none held the Save stores the whole command.
TEST_F(LayoutBuilderTest, RemovingAGroupIsOneStep) {
  AddUser(FServer->DbFile(), "holder", 1);  // holds the lock while the designer looks for locks left
  Window->btnLock->click();
  using W = WireSession;
  constexpr int VolumePanel = 49011;
  constexpr int NotesGroup = 49007, OverlayGroup = 49008, WeightGroup = 49009, VolumeGroup = 49014;
  constexpr int NotesFact = 49006, VolumeNameFact = 49009, VolumeFact = 49010;
  // Fact 786, 763, 800: the obsolete dates of template, group and layout fact; 761 a group's position,
  // 764 its overlay-child flag.
  struct Read {
    int Cls, Key, Fact;
  };
  const std::vector<Read> childReads = {
      {ClsTemplate, NotesPanel, 786}, {ClsGroup, NotesGroup, 763},  {ClsLayoutFact, NotesFact, 800},
      {ClsGroup, NotesGroup, 761},    {ClsGroup, OverlayGroup, 761}, {ClsGroup, WeightGroup, 761},
      {ClsGroup, WeightGroup, 764},   {ClsTemplate, ShipmentOverlay, 786}, {ClsGroup, OverlayGroup, 763}};
  const std::vector<Read> volumeReads = {{ClsTemplate, VolumePanel, 786}, {ClsGroup, VolumeGroup, 763},
                                         {ClsLayoutFact, VolumeNameFact, 800}, {ClsLayoutFact, VolumeFact, 800}};
  auto stored = [&](const std::vector<Read>& reads) {
    std::map<std::string, std::string> values;
    for (const Read& r : reads)
      values[std::to_string(r.Cls) + '/' + std::to_string(r.Key) + '.' + std::to_string(r.Fact)] =
          ServerValue(r.Cls, r.Key, r.Fact);
    return values;
  };
  const std::string Obsolete = "(obsolete)";  // an obsolete date, whichever
  struct Case {
    const char* Name;
    int Layout, Template;
    bool Deleting;
    std::pair<int, int> Held;  // {0, 0}: none
    const std::vector<Read>& Reads;
    std::map<std::string, std::string> Saved;  // the reads that change when it is done
  };
  const Case cases[] = {
      {"Delete Group with a layout fact of the template held", ChildLayout, NotesPanel, true, {ClsLayoutFact, NotesFact},
       childReads, {}},
      {"Delete Group with the later of two layout facts held", ExpressionLayout, VolumePanel, true,
       {ClsLayoutFact, VolumeFact}, volumeReads, {}},
      {"Delete Group with a group behind it held", ChildLayout, NotesPanel, true, {ClsGroup, WeightGroup}, childReads, {}},
      {"Remove Group with a group behind it held", ChildLayout, NotesPanel, false, {ClsGroup, WeightGroup}, childReads,
       {}},
      {"Delete Group", ChildLayout, NotesPanel, true, {0, 0}, childReads,
       {{"159/49006.786", Obsolete}, {"157/49007.763", Obsolete}, {"160/49006.800", Obsolete},
        {"157/49008.761", "2"}, {"157/49009.761", "3"}}},
      {"then Remove Group of the overlay, which frees its child", ChildLayout, ShipmentOverlay, false, {0, 0},
       childReads, {{"157/49008.763", Obsolete}, {"157/49009.761", "2"}, {"157/49009.764", "0"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const auto before = stored(c.Reads);
    WireSession holder;
    std::string error;
    const bool holding = c.Held.first > 0;
    if (holding) {
      ASSERT_TRUE(holder.Login(*FServer, "holder", error)) << error;
      ASSERT_EQ(holder.Call("KVO_LockObject", {W::Int(holder.OperatorId), W::Int(c.Held.first), W::Int(c.Held.second)},
                            nullptr, &error),
                0)
          << error;
    }
    ASSERT_TRUE(Build(c.Layout, [&](TfrmLayoutBuilder* b) {
      const std::vector<int> order = Templates(b);
      b->ShowTemplate(c.Template, true);
      Shown.clear();
      c.Deleting ? b->DeleteGroupClick() : b->RemoveGroupClick();
      if (holding) {
        const QString named =
            QStringLiteral("The object %1 of class %2 is locked by holder.").arg(c.Held.second).arg(c.Held.first);
        EXPECT_EQ(Shown.filter(named).size(), 1) << Shown.join(u'|').toStdString();
        EXPECT_EQ(Templates(b), order) << "the group stays in the preview";
        for (const Read& r : c.Reads) EXPECT_FALSE(DM->IsModified(r.Cls, r.Key)) << r.Cls << '/' << r.Key;
        // No lock of the command stays (slip: the locks taken before the held one kept).
        WireSession other;
        ASSERT_TRUE(other.Login(*FServer, "designer", error)) << error;
        for (const Read& r : c.Reads)
          if (std::pair(r.Cls, r.Key) != c.Held && r.Cls != ClsLayout)
            EXPECT_EQ(other.Call("KVO_LockObject", {W::Int(other.OperatorId), W::Int(r.Cls), W::Int(r.Key)}, nullptr), 0)
                << "left locked: " << r.Cls << '/' << r.Key;
        other.Logout();
      }
      b->btnOk->click();
    }));
    if (holding) holder.Logout();
    Window->btnCommit->click();
    std::map<std::string, std::string> expected = before;
    for (const auto& [read, value] : c.Saved) expected[read] = value;
    std::map<std::string, std::string> after = stored(c.Reads);
    for (auto& [read, value] : after)
      if (value != before.at(read) && expected.at(read) == Obsolete && !value.empty()) value = Obsolete;
    EXPECT_EQ(after, expected);
  }
}

// The texts of the validation codes; codes of catalogue messages show nothing more.
TEST_F(LayoutBuilderTest, ValidationErrorTexts) {
  ASSERT_TRUE(Build(BuilderLayout, [&](TfrmLayoutBuilder* b) {
    QString range;
    DM->GetMessageText(41658, false, range);
    const struct {
      int Code;
      QString Text;
    } cases[] = {
        {70001, "Unable to change the Group's class.  The group contains facts that cannot be included in a group of "
                "the selected class."},
        {70002, "Unable to change class as attempt to unlink from DataSet failed."},
        {70003, "The Layout Groups Name must be unique."},
        {70004, "The Layout Group Name field must not be empty."},
        {70005, "The Group Height value entered is incorrect. It must be a number."},
        {70006, "The Min Chars Before Filter value entered is incorrect. It must be a number."},
        {71000, range},
        {41212, ""},
        {0, ""},
        {12, "Error No: 12 happened."},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.Code);
      Shown.clear();
      b->SetValidationCode(c.Code);
      b->ShowValidationError();
      EXPECT_EQ(Shown, c.Text.isEmpty() ? QStringList() : QStringList{c.Text});
      EXPECT_EQ(b->ValidationCode(), 0);
    }
    EXPECT_FALSE(range.isEmpty());
    int key = 49001;
    EXPECT_THROW(b->FocusOnError(ClsGroup, 0, key, {}), std::exception);
  }));
}

// The control each fact type gets, with the widths the cell starts with.
TEST_F(LayoutBuilderTest, CellsByFactType) {
  Window->btnLock->click();
  ASSERT_TRUE(Build(BuilderLayout, [&](TfrmLayoutBuilder* b) {
    b->ShowTemplate(ShipmentPanel, true);
    struct Case {
      int Fact;
      const char* Control;
      int WidthMin, WidthMax;  // -1: the control's own width
    };
    const Case cases[] = {
        {FactName, "TDBEdit", 100, 200},       {FactNotes, "TDBMemo", 100, 300},
        {FactPhoto, "TDBImage", 300, 300},     {FactCount, "TDBEdit", 50, 100},
        {FactWeight, "TDBEdit", 120, 240},     {FactSent, "TDBEdit", 50, 100},
        {FactUrgent, "TDBCheckBox", -1, -1},   {FactCarrier, "TDBTandEdit", -1, -1},
        {FactDepot, "TDBComboBox", -1, -1},    {FactOpenCarrier, "TDataAwareSpeedButton", 50, 50},
        {FactVolume, "", 0, 0},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.Fact);
      auto cell = std::make_unique<TRControl>();
      b->MakeFactControl(cell.get(), c.Fact);
      QWidget* control = cell->Control();
      const QString kind = !control                                       ? QString()
                           : dynamic_cast<TDBTandEdit*>(control)          ? QStringLiteral("TDBTandEdit")
                           : dynamic_cast<TDataAwareSpeedButton*>(control) ? QStringLiteral("TDataAwareSpeedButton")
                           : dynamic_cast<TDBComboBox*>(control)          ? QStringLiteral("TDBComboBox")
                           : dynamic_cast<TDBCheckBox*>(control)          ? QStringLiteral("TDBCheckBox")
                           : dynamic_cast<TDBMemo*>(control)              ? QStringLiteral("TDBMemo")
                           : dynamic_cast<TDBImage*>(control)             ? QStringLiteral("TDBImage")
                           : dynamic_cast<TDBEdit*>(control)              ? QStringLiteral("TDBEdit")
                                                                          : QStringLiteral("other");
      EXPECT_EQ(kind, QString::fromLatin1(c.Control));
      if (c.WidthMin >= 0 && control) {
        EXPECT_EQ(cell->WidthMin, c.WidthMin);
        EXPECT_EQ(cell->WidthMax, c.WidthMax);
      }
      if (c.Fact == FactOpenCarrier && control) {
        EXPECT_EQ(control->width(), 50);
      }
      delete control;
    }
    b->btnCancel->click();
  }));
  // An Expression fact gets no cell and its message; the group shows the others.
  Shown.clear();
  ASSERT_TRUE(Build(ExpressionLayout, [&](TfrmLayoutBuilder* b) {
    ASSERT_EQ(b->Preview()->CurLayoutList().size(), 1u);
    EXPECT_EQ(b->Preview()->CurLayoutList().front()->Cells().size(), 1u);
  }));
  EXPECT_EQ(Shown, QStringList{QStringLiteral("An error occured displaying Fact: Volume on Layout Group: VolumePanel.")});
  // A class node of an association tree gives no cell, its fact node does.
  ASSERT_TRUE(Build(TreeLayout, [&](TfrmLayoutBuilder* b) {
    EXPECT_EQ(b->MakeCell(49001, ShipmentTree), nullptr);
    std::unique_ptr<TRControl> cell = b->MakeCell(49002, ShipmentTree);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->GetCaption(), QStringLiteral("Items"));
    EXPECT_EQ(cell->ParentNodeKey, 49001);
  }));
}

// VolumePanel shows Name and an Expression fact, Volume, which has no cell.
// Weight added at the end and its cell moved to the front of the preview
// moves Weight, not the fact at the cell's position in the fact list.
TEST_F(LayoutBuilderTest, ACellMovedInAGroupWithAFactWithoutACellMovesItsOwnFact) {
  Window->btnLock->click();
  Shown.clear();
  ASSERT_TRUE(Build(ExpressionLayout, [&](TfrmLayoutBuilder* b) {
    ASSERT_EQ(b->Preview()->CurLayoutList().size(), 1u);
    const int group = b->Preview()->CurLayoutList().front()->GroupID;
    b->ShowTemplate(group, true);
    b->AddLayoutFact(FactWeight, -1);
    std::vector<int> facts;
    for (const auto& e : b->TemplateFacts()) facts.push_back(e->FactKey);
    ASSERT_EQ(facts, (std::vector<int>{FactName, FactVolume, FactWeight}));
    b->SetCurrentFact(FactWeight);
    TRControl* weight = b->Preview()->FindControl(group, FactWeight, 0);
    ASSERT_NE(weight, nullptr);
    bool allow = false;
    b->Preview()->OnFactReorder(weight, 1, 0, allow);
    EXPECT_TRUE(allow);
    facts.clear();
    for (const auto& e : b->TemplateFacts()) facts.push_back(e->FactKey);
    EXPECT_EQ(facts, (std::vector<int>{FactWeight, FactName, FactVolume}));
    b->btnCancel->click();
  }));
}

QStringList ItemsOf(TComboBox* c) {
  QStringList texts;
  for (int i = 0; i < c->Items().Count(); ++i) texts << c->Items().Strings(i);
  return texts;
}
void Choose(TComboBox* c, const QString& text) {
  c->SetItemIndex(c->Items().IndexOf(text));
  c->OnChange(c);
}

// Layout facts added, moved and removed; groups removed and templates deleted.
TEST_F(LayoutBuilderTest, StructureEdits) {
  Window->btnLock->click();
  auto orders = [&](TfrmLayoutBuilder* b) {
    std::vector<std::pair<int, int>> list;  // fact, order
    for (const auto& e : b->TemplateFacts()) list.emplace_back(e->FactKey, DM->GetObjIntVal(ClsLayoutFact, e->Key, 832));
    return list;
  };
  using P = std::vector<std::pair<int, int>>;
  // ShipmentPanel holds ShipmentName (1) and PieceCount (2).
  struct AddCase {
    int Index;
    P Expected;
  };
  const AddCase adds[] = {
      {1, {{FactName, 1}, {FactWeight, 2}, {FactCount, 3}}},
      {-1, {{FactName, 1}, {FactCount, 2}, {FactWeight, 3}}},
      {0, {{FactWeight, 0}, {FactName, 1}, {FactCount, 2}}},
  };
  for (const AddCase& c : adds) {
    SCOPED_TRACE(c.Index);
    ASSERT_TRUE(Build(BuilderLayout, [&](TfrmLayoutBuilder* b) {
      b->ShowTemplate(ShipmentPanel, true);
      b->AddLayoutFact(FactWeight, c.Index);
      EXPECT_EQ(orders(b), c.Expected);
      EXPECT_EQ(b->Preview()->CurLayoutList().front()->Cells().size(), 3u);
      b->btnCancel->click();
    }));
  }
  // VolumePanel holds Name and Volume, an Expression fact that shows no cell, so the preview's cell indexes and the
  // fact list's places differ: the facts are stored in the order the preview shows them. Each case starts from
  // Weight and PieceCount added last (list Name, Volume, Weight, PieceCount; cells Name, Weight, PieceCount); the
  // last one is saved and the builder opened again.
  constexpr int VolumePanel = 49011;
  auto listed = [](TfrmLayoutBuilder* b) {
    std::vector<int> facts;
    for (const auto& e : b->TemplateFacts()) facts.push_back(e->FactKey);
    return facts;
  };
  auto cells = [](TfrmLayoutBuilder* b) {
    std::vector<int> facts;
    for (const auto& c : b->Preview()->FindGroup(VolumePanel)->Cells()) facts.push_back(c->FactKey);
    return facts;
  };
  struct CellCase {
    const char* Name;
    std::function<void(TfrmLayoutBuilder*)> Act;
    std::vector<int> Listed, Shown;
  };
  const CellCase cellCases[] = {
      {"a fact added before PieceCount's place in the list", [](TfrmLayoutBuilder* b) { b->AddLayoutFact(FactSent, 3); },
       {FactName, FactVolume, FactWeight, FactSent, FactCount}, {FactName, FactWeight, FactSent, FactCount}},
      {"Display After Fact with the empty entry on the last",
       [](TfrmLayoutBuilder* b) {
         b->SetCurrentFact(FactCount);
         b->MoveFactAfter(0);
       },
       {FactCount, FactName, FactVolume, FactWeight}, {FactCount, FactName, FactWeight}},
      {"Display After Fact behind the last",
       [](TfrmLayoutBuilder* b) {
         b->SetCurrentFact(FactWeight);
         b->MoveFactAfter(4);
       },
       {FactName, FactVolume, FactCount, FactWeight}, {FactName, FactCount, FactWeight}},
      {"Display After Fact behind the fact without a cell moves no cell",
       [](TfrmLayoutBuilder* b) {
         b->SetCurrentFact(FactName);
         b->MoveFactAfter(2);
       },
       {FactVolume, FactName, FactWeight, FactCount}, {FactName, FactWeight, FactCount}},
  };
  std::vector<int> savedKeys;
  for (const CellCase& c : cellCases) {
    SCOPED_TRACE(c.Name);
    const bool saving = &c == &cellCases[std::size(cellCases) - 1];
    ASSERT_TRUE(Build(ExpressionLayout, [&](TfrmLayoutBuilder* b) {
      b->ShowTemplate(VolumePanel, true);
      b->AddLayoutFact(FactWeight, -1);
      b->AddLayoutFact(FactCount, -1);
      ASSERT_EQ(cells(b), (std::vector<int>{FactName, FactWeight, FactCount}));
      c.Act(b);
      EXPECT_EQ(listed(b), c.Listed);
      EXPECT_EQ(cells(b), c.Shown);
      if (!saving) return b->btnCancel->click();
      for (const auto& e : b->TemplateFacts()) savedKeys.push_back(e->Key);
      b->btnOk->click();
    }));
  }
  Window->btnCommit->click();
  ASSERT_EQ(savedKeys.size(), 4u);
  for (size_t i = 0; i < savedKeys.size(); ++i)
    EXPECT_EQ(ServerValue(ClsLayoutFact, savedKeys[i], 832), std::to_string(i + 1)) << "stored in the list's order";
  ASSERT_TRUE(Build(ExpressionLayout, [&](TfrmLayoutBuilder* b) {
    b->ShowTemplate(VolumePanel, true);
    EXPECT_EQ(listed(b), std::prev(std::end(cellCases))->Listed);
    EXPECT_EQ(cells(b), std::prev(std::end(cellCases))->Shown) << "opened again, the preview shows the saved order";
    b->btnCancel->click();
  }));

  // A list numbered from 0 keeps that base: N at 1 of A (0), B (1).
  ASSERT_TRUE(Build(BuilderLayout, [&](TfrmLayoutBuilder* b) {
    b->ShowTemplate(ShipmentPanel, true);
    b->AddLayoutFact(FactWeight, 0);
    b->AddLayoutFact(FactSent, 1);
    EXPECT_EQ(orders(b), (P{{FactWeight, 0}, {FactSent, 1}, {FactName, 2}, {FactCount, 3}}));

    // Display After Fact: on the last (D) of A, B, C, D choosing A, then the empty entry; on A choosing C.
    b->SetCurrentFact(FactCount);
    b->MoveFactAfter(1);
    EXPECT_EQ(orders(b), (P{{FactWeight, 0}, {FactCount, 1}, {FactSent, 2}, {FactName, 3}}));
    b->MoveFactAfter(0);
    EXPECT_EQ(orders(b), (P{{FactCount, 0}, {FactWeight, 1}, {FactSent, 2}, {FactName, 3}}));
    b->SetCurrentFact(FactCount);
    b->MoveFactAfter(3);
    EXPECT_EQ(orders(b), (P{{FactWeight, 0}, {FactSent, 1}, {FactCount, 2}, {FactName, 3}}));
    // The combo on the fact page offers the others by caption; choosing the last one moves the fact behind it.
    TComboBox* after = b->cmbFctPriorFact;
    EXPECT_TRUE(b->tbsFactDetails->isAncestorOf(after));
    QStringList captions{QString()};
    for (int fact : {FactWeight, FactSent, FactName}) {
      QString caption;
      DM->GetObjStrVal(ClsLayoutFact, b->FindPlacedKey(fact, false), 790, caption);
      captions << caption;
    }
    EXPECT_EQ(ItemsOf(after), captions);
    EXPECT_EQ(after->ItemIndex(), 2) << "the line of the fact before it";
    Choose(after, captions.back());
    EXPECT_EQ(orders(b), (P{{FactWeight, 0}, {FactSent, 1}, {FactName, 2}, {FactCount, 3}}));

    // A created layout fact is deleted, a stored one made obsolete; both leave 781.
    const int created = b->FindPlacedKey(FactSent, false), stored = b->FindPlacedKey(FactName, false);
    EXPECT_TRUE(b->RemoveLayoutFact(FactSent));
    EXPECT_TRUE(DM->ObjNotFound(ClsLayoutFact, created));
    EXPECT_TRUE(b->RemoveLayoutFact(FactName));
    EXPECT_TRUE(DM->IsObsolete(ClsLayoutFact, stored));
    QList<int> keys;
    DM->BinRefGetKeys(ClsTemplate, ShipmentPanel, 781, keys, false);
    EXPECT_FALSE(keys.contains(created));
    EXPECT_FALSE(keys.contains(stored));
    EXPECT_EQ(orders(b), (P{{FactWeight, 0}, {FactCount, 1}}));
    b->btnCancel->click();
  }));
  EXPECT_FALSE(DM->IsObsolete(ClsLayoutFact, 49001)) << "Cancel restored the stored layout fact";

  // Deleting a template that two other layouts use names them and deletes nothing.
  Shown.clear();
  ASSERT_TRUE(Build(ChildLayout, [&](TfrmLayoutBuilder* b) {
    b->ShowTemplate(ShipmentPanel, true);
    Shown.clear();
    b->DeleteGroupClick();
    EXPECT_EQ(Shown.filter(QStringLiteral("Cannot delete as this Layout Group Template is it still used by the "
                                          "following Layouts: BuilderLayout, ForeignGridLayout."))
                  .size(),
              1)
        << Shown.join(u'|').toStdString();
    EXPECT_FALSE(DM->IsObsolete(ClsTemplate, ShipmentPanel));
    EXPECT_EQ(b->Preview()->CurLayoutList().size(), 4u);

    // Removing the overlay frees its child after it.
    b->ShowTemplate(ShipmentOverlay, true);
    ASSERT_TRUE(b->RemoveGroupFromLayout(b->CurrentGroup(), false));
    EXPECT_EQ(DM->GetObjIntVal(ClsGroup, 49009, 764), 0);
    EXPECT_EQ(Templates(b), (std::vector<int>{ShipmentPanel, NotesPanel, WeightPanel}));
    EXPECT_EQ(DM->GetObjIntVal(ClsGroup, 49009, 761), 3) << "renumbered";

    // Removing the third group makes the second current; the first leaves none.
    b->ShowTemplate(WeightPanel, true);
    b->RemoveGroupClick();
    EXPECT_EQ(b->CurrentTemplate(), NotesPanel);
    b->ShowTemplate(ShipmentPanel, true);
    b->RemoveGroupClick();
    EXPECT_EQ(b->CurrentTemplate(), 0);
    EXPECT_EQ(Templates(b), std::vector<int>{NotesPanel});
    b->btnCancel->click();
  }));

  // Delete Group of a group made since opening deletes its template and group outright.
  ASSERT_TRUE(Build(BuilderLayout, [&](TfrmLayoutBuilder* b) {
    b->NewGroupAndTemplate(1);
    const int t = b->CurrentTemplate(), g = b->CurrentGroup();
    ASSERT_GT(g, 0);
    b->DeleteGroupClick();
    EXPECT_TRUE(DM->ObjNotFound(ClsTemplate, t));
    EXPECT_TRUE(DM->ObjNotFound(ClsGroup, g));
    EXPECT_EQ(Templates(b), std::vector<int>{ShipmentPanel});
    EXPECT_EQ(b->CurrentTemplate(), ShipmentPanel) << "the first group of the preview becomes current";
    QList<int> groups;
    DM->BinRefGetKeys(ClsLayout, BuilderLayout, 753, groups, false);
    EXPECT_FALSE(groups.contains(g));
    b->btnCancel->click();
  }));

  // A master with a dependent group refuses to go (41608); the root's only group stays attached.
  ASSERT_TRUE(Build(TreeLayout, [&](TfrmLayoutBuilder* b) {
    ASSERT_EQ(b->Preview()->CurLayoutList().size(), 2u);
    TResizeGroup* dependent = b->Preview()->CurLayoutList().back();
    ASSERT_NE(dependent->DataSet, nullptr) << "linked below the tree";
    Shown.clear();
    EXPECT_FALSE(b->UnlinkGroupFromDataSet(ShipmentTree, 49010));
    ASSERT_EQ(Shown.size(), 1);
    EXPECT_TRUE(Shown.first().contains(QStringLiteral("cannot be changed: it is used by")))
        << Shown.first().toStdString();
    EXPECT_TRUE(Shown.first().contains(Str(ClsTemplate, dependent->GroupID, 777))) << Shown.first().toStdString();
    EXPECT_TRUE(b->Preview()->CurLayoutList().front()->DataSet == b->RootDataSet());
    // Leaving the data set for a class it does not serve is refused with 70002.
    b->ShowTemplate(ShipmentTree, true);
    EXPECT_FALSE(b->CanUnlinkForClass(1562));
    EXPECT_EQ(b->ValidationCode(), 70002);
    EXPECT_TRUE(b->CanUnlinkForClass(1560)) << "the data set serves it";
    b->btnCancel->click();
  }));
  ASSERT_TRUE(Build(BuilderLayout, [&](TfrmLayoutBuilder* b) {
    EXPECT_TRUE(b->UnlinkGroupFromDataSet(ShipmentPanel, 49001));
    EXPECT_EQ(b->Preview()->CurLayoutList().front()->DataSet, b->RootDataSet());
    // Class changes: facts of Shipment do not fit ShipmentItem (70001).
    b->ShowTemplate(ShipmentPanel, true);
    EXPECT_FALSE(b->CanChangeClass(1563));
    EXPECT_EQ(b->ValidationCode(), 70001);
    EXPECT_TRUE(b->CanChangeClass(1560));
    b->btnCancel->click();
  }));

  // Copy Group: Copy of X, Copy 2 of X, Copy 3 of X.
  ASSERT_TRUE(Build(BuilderLayout, [&](TfrmLayoutBuilder* b) {
    QStringList names;
    for (int i = 0; i < 3; ++i) {
      b->ShowTemplate(ShipmentPanel, true);
      b->CopyGroup();
      names << Str(ClsTemplate, b->CurrentTemplate(), 777);
    }
    EXPECT_EQ(names, (QStringList{"Copy of ShipmentPanel", "Copy 2 of ShipmentPanel", "Copy 3 of ShipmentPanel"}));
    EXPECT_EQ(b->Preview()->CurLayoutList().size(), 4u);
    b->btnCancel->click();
  }));

  // A template placed twice is archived: its first 30 characters and "_DUPLICATE", then with "2".
  Shown.clear();
  ASSERT_TRUE(Build(DuplicateLayout, [&](TfrmLayoutBuilder* b) {
    QStringList names;
    for (TResizeGroup* g : b->Preview()->CurLayoutList()) names << Str(ClsTemplate, g->GroupID, 777);
    EXPECT_EQ(names, (QStringList{"ShipmentSummaryPanelForArchiveAAAAA", "ShipmentSummaryPanelForArchive_DUPLICATE",
                                  "ShipmentSummaryPanelForArchiveBBBBB", "ShipmentSummaryPanelForArchive_DUPLICATE2"}));
    b->btnCancel->click();
  }));
  EXPECT_EQ(Shown.filter(QStringLiteral("Duplicate layout data has been archived")).size(), 1);
}

// The group and fact fields as a person edits them: the preview follows, and
// Save sends them so that another session reads them back equal.
TEST_F(LayoutBuilderTest, DetailEditsFollowInPreviewAndSave) {
  Window->btnLock->click();
  int lf = 0;
  ASSERT_TRUE(Build(BuilderLayout, [&](TfrmLayoutBuilder* b) {
    Activate(b);
    Pick(b, ShipmentPanel);
    TResizeGroup* g = b->Preview()->CurLayoutList().front();
    Type(b->edtGrpCaption, QStringLiteral("  Shipment Details "));
    EXPECT_EQ(g->GetCaption(), QStringLiteral("Shipment Details"));
    ASSERT_GT(b->cmbGroupBackGroundColour->Items().Count(), 3);
    b->cmbGroupBackGroundColour->SetItemIndex(3);
    b->cmbGroupBackGroundColour->OnChange(b->cmbGroupBackGroundColour);
    const int colour = int(b->cmbGroupBackGroundColour->Items().Objects(3));
    EXPECT_EQ(g->BackColour, colour);
    Type(b->edtRowsToSpan, QStringLiteral("2"));
    EXPECT_EQ(g->RowSpan, 2);

    b->SetCurrentFact(FactName);
    lf = b->CurrentLayoutFact();
    ASSERT_GT(lf, 0);
    TRControl* cell = b->Preview()->FindControl(ShipmentPanel, FactName, 0);
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(b->edtFctWidth->isEnabled());
    Type(b->edtFctWidth, QStringLiteral("30"));
    EXPECT_EQ(cell->Length, 30);
    b->cbxFactReadOnly->click();
    EXPECT_TRUE(cell->ReadOnly);
    EXPECT_TRUE(b->btnSave->isEnabled());
    // Pictures of the group's Visual Details and of the fact page after the edits.
    b->pgcGroup->SetActivePage(b->tsVisualDetails);
    QApplication::processEvents();
    EXPECT_TRUE(b->grab().save(ScreenshotPath(QStringLiteral("layout-builder-group-pages.png"))));
    b->pgcGroup->SetActivePage(b->tsDetails);
    QApplication::processEvents();
    EXPECT_TRUE(b->grab().save(ScreenshotPath(QStringLiteral("layout-builder-fact-page.png"))));
    Shown.clear();
    MarkCalls();
    b->btnSave->click();
    EXPECT_TRUE(Shown.isEmpty()) << Shown.join(u'|').toStdString();
    EXPECT_EQ(Calls(QStringLiteral("KVO_EndAdminTrans")).size(), 1);
    EXPECT_EQ(b->ModalResult(), mrNone);
    b->hide();
  }));
  const auto g = ServerValues(ClsGroup, 49001, {759, 874, 928});
  ASSERT_EQ(g.count(0), 0u) << g.at(0);
  EXPECT_EQ(g.at(759), "Shipment Details");
  EXPECT_EQ(g.at(928), "2");
  EXPECT_NE(g.at(874), "") << "the chosen colour";
  EXPECT_EQ(ServerValues(ClsTemplate, ShipmentPanel, {778}).at(778), "Shipment Details") << "the template's caption too";
  const auto f = ServerValues(ClsLayoutFact, lf, {795, 883});
  EXPECT_EQ(f.at(795), "30");
  EXPECT_EQ(f.at(883), "1");
}

// A user's working sequence: lock, typed edits, a picker cancelled, another object shown and this one
// again, another session's save, Refresh, Save; each step names the slip it guards against.
TEST_F(LayoutBuilderTest, AUserSequenceStoresWhatWasTypedAndKeepsAnotherSessionsSave) {
  using W = WireSession;
  constexpr int OtherGroup = 49003;  // DepotGrid's group on layout 49002
  const std::string colourBefore = ServerValue(ClsGroup, 49001, 874);
  Window->btnLock->click();
  ASSERT_TRUE(Build(BuilderLayout, [&](TfrmLayoutBuilder* b) {
    Activate(b);
    Pick(b, ShipmentPanel);
    Type(b->edtGrpCaption, QStringLiteral("Shipment Details"));
    Type(b->edtRowsToSpan, QStringLiteral("2"));

    // The colour dialog opened from Custom Colour and cancelled; slip, the Cancel writing a colour or
    // releasing the lock.
    Shown.clear();
    const int colour = DM->GetObjIntVal(ClsGroup, 49001, 874);
    b->cmbGroupBackGroundColour->SetItemIndex(1);
    b->cmbGroupBackGroundColour->OnChange(b->cmbGroupBackGroundColour);
    EXPECT_EQ(Shown, QStringList{QStringLiteral("colour dialog")});
    EXPECT_EQ(DM->GetObjIntVal(ClsGroup, 49001, 874), colour);
    WireSession other;
    std::string error;
    ASSERT_TRUE(other.Login(*FServer, "designer", error)) << error;
    EXPECT_NE(other.Call("KVO_LockObject", {W::Int(other.OperatorId), W::Int(ClsGroup), W::Int(49001)}, nullptr), 0);

    // A fact shown and the group again; slip, a reselection losing a pending value.
    b->SetCurrentFact(FactName);
    Pick(b, ShipmentPanel);
    EXPECT_EQ(b->edtGrpCaption->Text(), QStringLiteral("Shipment Details"));
    EXPECT_EQ(b->edtRowsToSpan->Text(), QStringLiteral("2"));

    // Another administrator gives another layout's group a caption meanwhile.
    ASSERT_TRUE(other.CommitDefine(ClsGroup, OtherGroup, "KVO_DefineFBEx",
                                   {{2, W::Int(1)}, {3, W::Ints({ClsGroup})}, {4, W::Ints({OtherGroup})}, {5, W::Ints({0})},
                                    {6, W::Int(1)}, {7, W::Ints({1})}, {8, W::Ints({759})}, {11, W::Texts({"Depot elsewhere"})}},
                                   &error))
        << error;
    other.Logout();
    b->btnOk->click();
  }));
  // Slip: Refresh overwriting the edits the builder left pending.
  Window->btnRefresh->click();
  EXPECT_EQ(Str(ClsGroup, 49001, 759), QStringLiteral("Shipment Details"));
  EXPECT_TRUE(DM->IsModified(ClsGroup, 49001));

  Shown.clear();
  Window->btnCommit->click();
  EXPECT_FALSE(DM->IsModified(ClsGroup, 49001)) << Shown.join(u'|').toStdString();
  EXPECT_EQ(ServerValue(ClsGroup, 49001, 759), "Shipment Details");
  EXPECT_EQ(ServerValue(ClsGroup, 49001, 928), "2");
  EXPECT_EQ(ServerValue(ClsGroup, 49001, 874), colourBefore);
  EXPECT_EQ(ServerValue(ClsTemplate, ShipmentPanel, 778), "Shipment Details");
  EXPECT_EQ(ServerValue(ClsGroup, OtherGroup, 759), "Depot elsewhere");
  EXPECT_EQ(ServerValue(ClsTemplate, DepotGrid, 777), "DepotGrid");
}

// What each refused, null or follow-up write stores, as one table over the
// group types it belongs to.
TEST_F(LayoutBuilderTest, WriteBackTable) {
  Window->btnLock->click();
  QString range;
  ASSERT_TRUE(Build(BuilderLayout, [&](TfrmLayoutBuilder* b) {
    DM->GetMessageText(41658, false, range);
    Activate(b);
    // One new group of each type the table needs, by type.
    std::map<int, int> groupOf, templateOf;
    for (int type : {2, 4, 8}) {
      b->NewGroupAndTemplate(type);
      templateOf[type] = b->CurrentTemplate();
      groupOf[type] = b->CurrentGroup();
    }
    templateOf[1] = ShipmentPanel, groupOf[1] = 49001;
    int notesHeight = -1, colourBefore = -1;
    auto isNull = [&](int c, int o, int f) { return DM->IsNull(c, o, f); };
    auto intOf = [&](int c, int o, int f) { return DM->GetObjIntVal(c, o, f); };

    struct Case {
      const char* Name;
      int Type;
      std::function<void()> Edit;
      QStringList Boxes;           // the message boxes shown
      std::function<bool()> Stored;  // what the data manager then holds
    };
    const Case cases[] = {
        {"letters in the group height", 2, [&] { Type(b->edtGrpHeight, "abc"); },
         {"The Group Height value entered is incorrect. It must be a number."},
         [&] { return isNull(ClsGroup, groupOf[2], 876); }},
        {"a height", 2, [&] { Type(b->edtGrpHeight, "120"); }, {},
         [&] { return intOf(ClsGroup, groupOf[2], 876) == 120; }},
        {"an empty height stores null", 2, [&] { Type(b->edtGrpHeight, ""); }, {},
         [&] { return isNull(ClsGroup, groupOf[2], 876); }},
        {"letters in the width store 0", 2, [&] { Type(b->edtGrpWidth, "wide"); }, {},
         [&] { return !isNull(ClsGroup, groupOf[2], 929) && intOf(ClsGroup, groupOf[2], 929) == 0; }},
        {"letters in a memo fact's height", 1,
         [&] {
           b->AddLayoutFact(FactNotes, -1);
           b->SetCurrentFact(FactNotes);
           notesHeight = intOf(ClsLayoutFact, b->CurrentLayoutFact(), 794);
           EXPECT_TRUE(b->edtFctHeight->isEnabled());
           Type(b->edtFctHeight, "tall");
         },
         {range}, [&] { return intOf(ClsLayoutFact, b->CurrentLayoutFact(), 794) == notesHeight; }},
        {"an empty level stores 0", 4,
         [&] {
           b->rdbExpandAll->click();
           b->rdbExpandToLevel->click();
           Type(b->edtExpandTreeLevel, "");
         },
         {}, [&] { return intOf(ClsGroup, groupOf[4], 881) == 0 && !isNull(ClsGroup, groupOf[4], 881); }},
        {"a negative level stores nothing", 4,
         [&] {
           Type(b->edtExpandTreeLevel, "5");
           Type(b->edtExpandTreeLevel, "-3");
         },
         {"Expansion level must be a positive number."}, [&] { return intOf(ClsGroup, groupOf[4], 881) == 5; }},
        {"all IFrame boxes", 8,
         [&] {
           for (TCheckBox* box : {b->cbxForms, b->cbxPointerLock, b->cbxPopups, b->cbxSameOrigin, b->cbxScripts,
                                  b->cbxTopNavigation})
             box->click();
         },
         {}, [&] { return intOf(ClsTemplate, templateOf[8], 1472) == 63; }},
        {"grid insert unticked nulls its types", 2,
         [&] {
           DM->SetObjVal(ClsGroup, groupOf[2], 885, 7, {});
           DM->SetObjVal(ClsGroup, groupOf[2], 886, 8, {});
           b->cbxGrdBasedInsert->click();
           b->cbxGrdBasedInsert->click();
         },
         {},
         [&] {
           return isNull(ClsGroup, groupOf[2], 887) && isNull(ClsGroup, groupOf[2], 885) &&
                  isNull(ClsGroup, groupOf[2], 886);
         }},
        {"Custom Colour cancelled", 1,
         [&] {
           b->cmbGroupBackGroundColour->SetItemIndex(4);
           b->cmbGroupBackGroundColour->OnChange(b->cmbGroupBackGroundColour);
           colourBefore = intOf(ClsGroup, 49001, 874);
           b->cmbGroupBackGroundColour->SetItemIndex(1);
           b->cmbGroupBackGroundColour->OnChange(b->cmbGroupBackGroundColour);
         },
         {"colour dialog"},
         [&] {
           return intOf(ClsGroup, 49001, 874) == colourBefore && b->cmbGroupBackGroundColour->ItemIndex() == 4 &&
                  b->Preview()->CurLayoutList().front()->BackColour == colourBefore;
         }},
        {"an empty template name", 1, [&] { Type(b->edtGrpName, " "); },
         {"The Layout Group Name field must not be empty."},
         [&] { return Str(ClsTemplate, ShipmentPanel, 777) == "ShipmentPanel"; }},
        {"a duplicate template name", 1, [&] { Type(b->edtGrpName, Str(ClsTemplate, templateOf[2], 777)); },
         {"The Layout Groups Name must be unique."},
         [&] { return Str(ClsTemplate, ShipmentPanel, 777) == "ShipmentPanel"; }},
        {"a new template name", 1, [&] { Type(b->edtGrpName, "Shipment Main"); }, {},
         [&] {
           return Str(ClsTemplate, ShipmentPanel, 777) == "Shipment Main" &&
                  b->lbxGroups->item(b->lbxGroups->ItemIndex())->text() == "Shipment Main";
         }},
        {"Overlay Child Group without an overlay before it", 1, [&] { b->chkGrpChildGroup->click(); },
         {"No parent overlay group detected"},
         [&] { return intOf(ClsGroup, 49001, 764) == 0 && !b->chkGrpChildGroup->Checked(); }},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.Name);
      Pick(b, templateOf[c.Type]);
      ASSERT_EQ(b->CurrentGroup(), groupOf[c.Type]);
      Shown.clear();
      c.Edit();
      EXPECT_EQ(Shown, c.Boxes);
      EXPECT_TRUE(c.Stored());
    }
    b->hide();
    b->btnCancel->click();
  }));
}

// The group pages by type: a type change and what it clears, the fixed type
// lists, a group of another layout, an overlay child's and a master's lists.
TEST_F(LayoutBuilderTest, GroupPagesByType) {
  Window->btnLock->click();
  auto items = [](TComboBox* c) {
    QStringList texts;
    for (int i = 0; i < c->Items().Count(); ++i) texts << c->Items().Strings(i);
    return texts;
  };
  auto choose = [](TComboBox* c, int index) {
    c->SetItemIndex(index);
    c->OnChange(c);
  };
  ASSERT_TRUE(Build(BuilderLayout, [&](TfrmLayoutBuilder* b) {
    Activate(b);
    // Tab with a tab fact, then Grid: the tab fact is cleared and the Grid page shown.
    b->NewGroupAndTemplate(3);
    const int t = b->CurrentTemplate();
    EXPECT_EQ(items(b->cmbGrpType), (QStringList{"Panel", "Grid", "Tab"}));
    EXPECT_TRUE(b->cmbGrpTabFact->isEnabled());
    const int name = b->cmbGrpTabFact->Items().IndexOf(QStringLiteral("ShipmentName"));
    ASSERT_GE(name, 0);
    choose(b->cmbGrpTabFact, name);
    EXPECT_EQ(DM->GetObjRefKey(ClsTemplate, t, 784), FactName);
    const size_t place = b->Preview()->CurLayoutList().size() - 1;
    choose(b->cmbGrpType, 1);
    EXPECT_EQ(DM->GetObjIntVal(ClsTemplate, t, 785), 2);
    EXPECT_TRUE(DM->IsNull(ClsTemplate, t, 784)) << "a grid has no tab fact";
    EXPECT_TRUE(b->tsGrid->TabVisible());
    ASSERT_EQ(b->Preview()->CurLayoutList().size(), place + 1);
    EXPECT_NE(dynamic_cast<TGridGroup*>(b->Preview()->CurLayoutList()[place]), nullptr) << "made again at its place";
    EXPECT_EQ(b->Preview()->CurLayoutList()[place]->GroupID, t);
    b->ShowGroupDetails();
    EXPECT_TRUE(b->chkUseFixedFont->isEnabled());
    b->chkUseFixedFont->click();
    EXPECT_EQ(DM->GetObjIntVal(ClsTemplate, t, 780), 1);
    // Grid to Panel: Non-Proportional Font unticked with a write, "Grid" hidden.
    choose(b->cmbGrpType, 0);
    EXPECT_EQ(DM->GetObjIntVal(ClsTemplate, t, 785), 1);
    EXPECT_EQ(DM->GetObjIntVal(ClsTemplate, t, 780), 0);
    EXPECT_FALSE(b->chkUseFixedFont->Checked());
    EXPECT_FALSE(b->chkUseFixedFont->isEnabled());
    EXPECT_FALSE(b->tsGrid->TabVisible());
    EXPECT_EQ(dynamic_cast<TGridGroup*>(b->Preview()->CurLayoutList()[place]), nullptr);

    // A grid's object type lists start with the class's type line.
    b->NewGroupAndTemplate(2);
    ASSERT_GT(b->cmbDefaultObjType->Items().Count(), 0);
    EXPECT_EQ(b->cmbDefaultObjType->Items().Strings(0), QStringLiteral("<Shipment Type>"));

    // A hierarchy tree's type list holds all eight types and is disabled.
    b->NewGroupAndTemplate(4);
    EXPECT_EQ(items(b->cmbGrpType), (QStringList{"Panel", "Grid", "Tab", "Hierarchy Tree", "Group Overlay",
                                                 "Tab Overlay", "Assoc Hierarchy Tree", "External"}));
    EXPECT_EQ(b->cmbGrpType->ItemIndex(), 3);
    EXPECT_FALSE(b->cmbGrpType->isEnabled());
    EXPECT_TRUE(b->edtGrpHeight->isEnabled()) << "a tree has a height";

    // An External group's null IFrame bits are written once on display.
    b->NewGroupAndTemplate(8);
    EXPECT_FALSE(DM->IsNull(ClsTemplate, b->CurrentTemplate(), 1472));
    EXPECT_EQ(DM->GetObjIntVal(ClsTemplate, b->CurrentTemplate(), 1472), 0);

    // A template not in this layout: the E-controls disabled, its lists as text.
    Pick(b, NotesPanel);
    EXPECT_EQ(b->CurrentGroup(), 0);
    EXPECT_TRUE(b->edtGrpName->isEnabled());
    for (QWidget* w : std::initializer_list<QWidget*>{b->edtGrpDescription, b->cmbGrpClass, b->edtGrpCaption,
                                                      b->cmbGrpPriorGroup, b->edtGrpWidth, b->lbxCategories,
                                                      b->cmbGrpType, b->chkGrpNewRow, b->chkGrpReadOnly})
      EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_EQ(b->cmbGrpClass->Style(), csDropDown);
    EXPECT_EQ(b->cmbGrpClass->Text(), QStringLiteral("Shipment"));
    EXPECT_EQ(b->cmbGrpTabFact->Style(), csDropDown);
    Pick(b, ShipmentPanel);
    EXPECT_EQ(b->cmbGrpClass->Style(), csDropDownList);
    EXPECT_TRUE(b->cmbGrpClass->isEnabled());
    // The class: refused while the group shows facts of its class (70001), taken by a group without facts.
    const int shipmentItem = 1563;
    const int itemLine = b->cmbGrpClass->Items().IndexOfObject(shipmentItem);
    ASSERT_GE(itemLine, 0) << items(b->cmbGrpClass).join(u',').toStdString();
    Shown.clear();
    choose(b->cmbGrpClass, itemLine);
    EXPECT_EQ(Shown, QStringList{"Unable to change the Group's class.  The group contains facts that cannot be "
                                 "included in a group of the selected class."});
    EXPECT_EQ(DM->GetObjRefKey(ClsTemplate, ShipmentPanel, 783), 1560);
    EXPECT_EQ(b->cmbGrpClass->Text(), QStringLiteral("Shipment")) << "the stored class shown again";
    b->NewGroupAndTemplate(1);
    const int empty = b->CurrentTemplate();
    Shown.clear();
    choose(b->cmbGrpClass, b->cmbGrpClass->Items().IndexOfObject(shipmentItem));
    EXPECT_TRUE(Shown.isEmpty()) << Shown.join(u'|').toStdString();
    EXPECT_EQ(DM->GetObjRefKey(ClsTemplate, empty, 783), shipmentItem);
    EXPECT_EQ(b->cmbGrpClass->Text(), QStringLiteral("ShipmentItem"));
    b->hide();
    b->btnCancel->click();
  }));

  // An overlay child's Display After Group: its overlay and that overlay's children, no empty line.
  ASSERT_TRUE(Build(ChildLayout, [&](TfrmLayoutBuilder* b) {
    Pick(b, WeightPanel);
    EXPECT_EQ(items(b->cmbGrpPriorGroup), QStringList{"ShipmentOverlay"});
    EXPECT_EQ(b->cmbGrpPriorGroup->ItemIndex(), 0);
    EXPECT_FALSE(b->edtRowsToSpan->isEnabled()) << "an overlay child spans its overlay's rows";
    Pick(b, ShipmentOverlay);
    EXPECT_EQ(items(b->cmbGrpPriorGroup).value(0), QString()) << "a group that is no child may stand first";
    b->btnCancel->click();
  }));

  // The master list: an empty line, then Association Hierarchy Tree groups before the current one.
  ASSERT_TRUE(Build(TreeLayout, [&](TfrmLayoutBuilder* b) {
    Pick(b, 49010);  // ItemPanel, whose master is the tree
    EXPECT_EQ(items(b->cmbGrpMasterGroup), (QStringList{"", "ShipmentTree"}));
    EXPECT_EQ(b->cmbGrpMasterGroup->ItemIndex(), 1);
    // No master: the group leaves the tree's data set; the tree again: linked below it, without linking fact.
    TResizeGroup* tree = b->Preview()->CurLayoutList().front();
    TResizeGroup* item = b->Preview()->CurLayoutList().back();
    ASSERT_NE(tree->DataSet, nullptr);
    TRLayoutDataSet* below = item->DataSet;
    ASSERT_NE(below, nullptr);
    choose(b->cmbGrpMasterGroup, 0);
    EXPECT_TRUE(DM->IsNull(ClsGroup, 49011, 850));
    EXPECT_NE(item->DataSet, below);
    choose(b->cmbGrpMasterGroup, 1);
    EXPECT_EQ(DM->GetObjRefKey(ClsGroup, 49011, 850), 49010);
    EXPECT_TRUE(DM->IsNull(ClsGroup, 49011, 762));
    EXPECT_EQ(item->DataSet, below);
    EXPECT_FALSE(b->btnBinRefDlg->isEnabled());
    b->NewGroupAndTemplate(1);
    ASSERT_EQ(b->Preview()->CurLayoutList().size(), 3u);
    ASSERT_NE(b->CurrentTemplate(), 49010);
    EXPECT_EQ(items(b->cmbGrpMasterGroup), (QStringList{"", "ShipmentTree"})) << "the panel before it is no tree";
    b->btnCancel->click();
  }));
}

// The fact page by the fact shown: type, length and usage words, the
// read-only and Min Chars rules, the Boolean presentation; the alignment switch.
TEST_F(LayoutBuilderTest, FactPagesByFact) {
  Window->btnLock->click();
  // Fact definitions as other servers hold them, changed here in memory only.
  auto define = [&](int cls, int key, int fact, int value) {
    ASSERT_TRUE(DM->SetObjVal(cls, key, fact, value, {})) << key << " " << fact;
  };
  ASSERT_TRUE(Build(BuilderLayout, [&](TfrmLayoutBuilder* b) {
    Activate(b);
    Pick(b, ShipmentPanel);
    define(2, FactName, 20007, 40);
    define(2, FactSent, 20015, 1 | 4 | 1024);
    define(2, FactCount, 20004, 1);
    define(1, 1562, 10017, DM->GetObjIntVal(1, 1562, 10017) | 32);  // Depot cached
    for (int fact : {FactNotes, FactSent, FactUrgent, FactDepot, FactCarrier}) b->AddLayoutFact(fact, -1);

    struct Case {
      const char* Name;
      int Fact;
      QString Type, Length, Usage;
      bool ReadOnly, ReadOnlyEnabled, DateOnly, DateOnlyEnabled, MinChars;
    };
    const Case cases[] = {
        {"a Text fact of length 40", FactName, "Text", "40", "Summary, Detail", false, true, false, false, false},
        {"a Memo has no length", FactNotes, "Memo", "", "Summary, Detail", false, true, false, false, false},
        {"usage 1, 4, 1024", FactSent, "DateTime", "", "Summary, Search, DateOnly", false, true, true, false, false},
        {"initial state bit 0", FactCount, "Integer", "", "Summary, Detail", true, false, false, false, false},
        {"a reference to a cached class", FactDepot, "Reference", "", "Summary, Detail", false, true, false, false, false},
        {"a reference to a structured class", FactCarrier, "Reference", "", "Summary, Detail", false, true, false, false,
         false},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.Name);
      b->SetCurrentFact(c.Fact);
      EXPECT_EQ(b->edtFctType->Text(), c.Type);
      EXPECT_EQ(b->edtFctLength->Text(), c.Length);
      EXPECT_EQ(b->mmoFctUsage->Text(), c.Usage);
      EXPECT_EQ(b->cbxFactReadOnly->Checked(), c.ReadOnly);
      EXPECT_EQ(b->cbxFactReadOnly->isEnabled(), c.ReadOnlyEnabled);
      EXPECT_EQ(b->cbxFactDisplayDateOnly->Checked(), c.DateOnly);
      EXPECT_EQ(b->cbxFactDisplayDateOnly->isEnabled(), c.DateOnlyEnabled);
      EXPECT_EQ(b->edtFctMinPDLFilterChars->isEnabled(), c.MinChars);
    }
    // Min Chars Before Filter: a reference to a plain class has it.
    define(1, 1562, 10017, DM->GetObjIntVal(1, 1562, 10017) & ~32);
    b->SetCurrentFact(FactDepot);
    EXPECT_TRUE(b->edtFctMinPDLFilterChars->isEnabled());

    // A DateTime fact without the DateOnly bit shown date only is read only; Read Only unticked again on the page.
    define(2, FactSent, 20015, 3);
    b->SetCurrentFact(FactSent);
    EXPECT_TRUE(b->cbxFactDisplayDateOnly->isEnabled());
    b->cbxFactDisplayDateOnly->click();
    EXPECT_EQ(DM->GetObjIntVal(ClsLayoutFact, b->CurrentLayoutFact(), 884), 1);
    EXPECT_TRUE(b->cbxFactReadOnly->Checked());
    EXPECT_FALSE(b->cbxFactReadOnly->isEnabled());
    EXPECT_TRUE(b->Preview()->FindControl(ShipmentPanel, FactSent, 0)->ReadOnly);

    // A Boolean fact: Trigger Only only when shown as a button.
    b->SetCurrentFact(FactUrgent);
    EXPECT_TRUE(b->rgpBooleanPresentation->isVisible());
    EXPECT_TRUE(b->rgpBooleanPresentation->isEnabled());
    EXPECT_EQ(b->rgpBooleanPresentation->ItemIndex(), 0);
    EXPECT_FALSE(b->chkFctTriggerOnly->isEnabled());
    b->rgpBooleanPresentation->Button(1)->click();
    EXPECT_EQ(DM->GetObjIntVal(ClsLayoutFact, b->CurrentLayoutFact(), 1330), 1);
    EXPECT_TRUE(b->chkFctTriggerOnly->isEnabled());
    b->chkFctTriggerOnly->click();
    EXPECT_EQ(DM->GetObjIntVal(ClsLayoutFact, b->CurrentLayoutFact(), 1460), 1);
    b->rgpBooleanPresentation->Button(0)->click();
    EXPECT_EQ(DM->GetObjIntVal(ClsLayoutFact, b->CurrentLayoutFact(), 1460), 0) << "a check box triggers nothing only";
    EXPECT_FALSE(b->chkFctTriggerOnly->Checked());

    // Two clicks on Toggle Alignments: the stored alignment again, nothing written.
    TResizeGroup* g = b->Preview()->CurLayoutList().front();
    define(ClsGroup, 49001, 928, 2);
    g->RowSpan = 2;
    const bool modified = DM->IsModified(ClsGroup, 49001);
    b->btnToggleAlignments->click();
    EXPECT_EQ(b->btnToggleAlignments->Caption(), QStringLiteral("Alignment is OFF"));
    EXPECT_EQ(g->RowSpan, 1);
    b->btnToggleAlignments->click();
    EXPECT_EQ(b->btnToggleAlignments->Caption(), QStringLiteral("Alignment is ON"));
    EXPECT_EQ(g->RowSpan, 2);
    EXPECT_EQ(DM->GetObjIntVal(ClsGroup, 49001, 928), 2);
    EXPECT_EQ(DM->IsModified(ClsGroup, 49001), modified);

    // A grid's fact has no New Row.
    b->NewGroupAndTemplate(2);
    b->AddLayoutFact(FactName, -1);
    b->SetCurrentFact(FactName);
    EXPECT_FALSE(b->chkFctNewRow->Checked());
    EXPECT_FALSE(b->chkFctNewRow->isEnabled());
    EXPECT_TRUE(b->edtFctWidth->isEnabled());
    b->hide();
    b->btnCancel->click();
  }));
}


// Starter data of the hierarchy role facts (server/seed/seed_builder_facts.cpp).
constexpr int ConsignmentLayout = 52001, ConsignmentTree = 52002, ConsignmentGroup = 52003, NameRole = 52004,
              SecondText = 52005, FragileRole = 52006;
constexpr int FactConsignmentName = 16101, FactConsignmentRef = 16102, FactFragile = 16103, FactSealed = 16104;

// A hierarchy tree shows one layout fact per role: a second Text fact goes on
// display, a role list's choice changes, drops or adds the role's layout fact,
// a lock held elsewhere leaves the stored role fact; Save is read back.
TEST_F(LayoutBuilderTest, HierarchyRoleFacts) {
  Window->btnLock->click();
  using W = WireSession;
  std::string error;
  WireSession other;
  ASSERT_TRUE(other.Login(*FServer, "designer", error)) << error;
  ASSERT_EQ(other.Call("KVO_LockObject", {W::Int(other.OperatorId), W::Int(ClsLayoutFact), W::Int(NameRole)}, nullptr, &error), 0)
      << error;
  int added = 0;
  ASSERT_TRUE(Build(ConsignmentLayout, [&](TfrmLayoutBuilder* b) {
    Activate(b);
    ASSERT_EQ(b->CurrentTemplate(), ConsignmentTree);
    EXPECT_EQ(b->pgcFacts->ActivePage(), b->tbsHierarchyFacts);
    EXPECT_EQ(b->pgcFacts->HelpContext, 10074);
    EXPECT_TRUE(DM->IsObsolete(ClsLayoutFact, SecondText)) << "the second Text fact went on display";
    EXPECT_FALSE(DM->IsObsolete(ClsLayoutFact, NameRole));
    EXPECT_EQ(ItemsOf(b->cmbHierarchyNodeText), (QStringList{"", "ConsignmentName", "ConsignmentRef"}));
    EXPECT_EQ(ItemsOf(b->cmbHierarchyNodeCheckbox), (QStringList{"", "Fragile", "Sealed"}));
    EXPECT_EQ(b->cmbHierarchyNodeText->Text(), QStringLiteral("ConsignmentName"));
    EXPECT_EQ(b->cmbHierarchyNodeCheckbox->Text(), QStringLiteral("Fragile"));
    EXPECT_TRUE(b->cmbHierarchyNodeText->isEnabled());
    EXPECT_TRUE(b->grab().save(ScreenshotPath(QStringLiteral("layout-builder-hierarchy-facts.png"))));

    // The Text role's layout fact locked elsewhere: neither changed nor dropped, the stored fact shown again.
    for (const QString& choice : {QStringLiteral("ConsignmentRef"), QString()}) {
      SCOPED_TRACE(choice.toStdString());
      Choose(b->cmbHierarchyNodeText, choice);
      EXPECT_EQ(DM->GetObjRefKey(ClsLayoutFact, NameRole, 792), FactConsignmentName);
      EXPECT_FALSE(DM->IsObsolete(ClsLayoutFact, NameRole));
      EXPECT_EQ(b->cmbHierarchyNodeText->Text(), QStringLiteral("ConsignmentName"));
    }
    other.Logout();

    Choose(b->cmbHierarchyNodeText, QStringLiteral("ConsignmentRef"));
    EXPECT_EQ(DM->GetObjRefKey(ClsLayoutFact, NameRole, 792), FactConsignmentRef);
    // The empty line drops the Boolean role's fact; a Boolean fact chosen then is added at the end.
    Choose(b->cmbHierarchyNodeCheckbox, QString());
    EXPECT_TRUE(DM->IsObsolete(ClsLayoutFact, FragileRole));
    Choose(b->cmbHierarchyNodeCheckbox, QStringLiteral("Sealed"));
    ASSERT_FALSE(b->TemplateFacts().empty());
    added = b->TemplateFacts().back()->Key;
    EXPECT_EQ(b->TemplateFacts().back()->FactKey, FactSealed);
    EXPECT_EQ(b->TemplateFacts().size(), 2u);
    EXPECT_EQ(DM->GetObjIntVal(ClsLayoutFact, added, 832), 2) << "dense after the dropped ones";
    EXPECT_TRUE(b->TemplateHasTextFact(ConsignmentTree));
    EXPECT_EQ(b->FirstShownKey(ClsGroup), ConsignmentTree);
    EXPECT_EQ(b->FirstShownKey(ClsLayoutFact), FactConsignmentRef);
    EXPECT_EQ(b->FirstShownKey(ClsTemplate), 0);

    // Shown again: nothing more goes, the lists show the stored roles.
    b->ShowDetails();
    EXPECT_EQ(b->cmbHierarchyNodeText->Text(), QStringLiteral("ConsignmentRef"));
    EXPECT_EQ(b->cmbHierarchyNodeCheckbox->Text(), QStringLiteral("Sealed"));
    EXPECT_FALSE(DM->IsObsolete(ClsLayoutFact, added));
    b->hide();
    b->btnSave->click();
    b->btnCancel->click();
  }));
  EXPECT_EQ(ServerValues(ClsLayoutFact, NameRole, {792}).at(792), std::to_string(FactConsignmentRef));
  EXPECT_EQ(ServerValues(ClsLayoutFact, added, {792, 799}),
            (std::map<int, std::string>{{792, std::to_string(FactSealed)}, {799, std::to_string(ConsignmentTree)}}));
  EXPECT_EQ(CountRows(FServer->DbFile(), "SELECT COUNT(*) FROM objects WHERE class_key = 160 AND object_key IN "
                                          "(52004, 52005, 52006) AND obsolete_date IS NOT NULL"),
            2)
      << "the second Text fact and the dropped Boolean one are retired";
}

// The trigger lists: the client-request triggers, filled once per window;
// the group's and the fact's triggers written and shown; an overlay child's
// On Display Trigger with its Once Only.
TEST_F(LayoutBuilderTest, TriggerListsFilledOncePerWindow) {
  Window->btnLock->click();
  ASSERT_TRUE(Build(ChildLayout, [&](TfrmLayoutBuilder* b) {
    Activate(b);
    Pick(b, WeightPanel);  // an overlay child
    const std::vector<TComboBox*> ten = {b->cmbGroupGroupTrigEntry, b->cmbGroupGroupTrigExit,  b->cmbGroupObjectTrigEntry,
                                         b->cmbGroupObjectTrigExit, b->cmbCheckBoxTrigger,     b->cmbGroupOnDisplayTrig,
                                         b->cmbFactTrigOnDrop,      b->cmbFactTrigEntry,       b->cmbFactTrigExit,
                                         b->cmbFactTrigClick};
    for (TComboBox* c : ten) EXPECT_EQ(ItemsOf(c), (QStringList{"", "Billing Enquiry Watch", "ClientAsk", "Open Billing Enquiry", "Unrelated Alarm"})) << c->objectName().toStdString();
    EXPECT_TRUE(b->TriggerListsFilled());
    // Another condition type later changes nothing: the lists are not filled again.
    DM->SetObjVal(26, 103, 260003, 9, {});
    Pick(b, ShipmentOverlay);
    Pick(b, WeightPanel);
    EXPECT_EQ(ItemsOf(b->cmbGroupGroupTrigEntry), (QStringList{"", "Billing Enquiry Watch", "ClientAsk", "Open Billing Enquiry", "Unrelated Alarm"}));

    EXPECT_TRUE(b->cmbGroupGroupTrigEntry->isEnabled());
    EXPECT_FALSE(b->cmbGroupObjectTrigEntry->isEnabled()) << "a panel has no object triggers";
    EXPECT_TRUE(b->cmbGroupOnDisplayTrig->isEnabled());
    EXPECT_FALSE(b->chkGrpOnceOnly->isEnabled());
    Choose(b->cmbGroupGroupTrigEntry, QStringLiteral("ClientAsk"));
    EXPECT_EQ(DM->GetObjRefKey(ClsGroup, 49009, 768), 103);
    Choose(b->cmbGroupOnDisplayTrig, QStringLiteral("ClientAsk"));
    EXPECT_EQ(DM->GetObjRefKey(ClsGroup, 49009, 766), 103);
    EXPECT_TRUE(b->chkGrpOnceOnly->isEnabled());
    b->chkGrpOnceOnly->click();
    EXPECT_EQ(DM->GetObjIntVal(ClsGroup, 49009, 767), 1);
    b->SetCurrentFact(FactWeight);
    ASSERT_GT(b->CurrentLayoutFact(), 0);
    EXPECT_TRUE(b->cmbFactTrigEntry->isEnabled());
    EXPECT_FALSE(b->cmbFactTrigClick->isEnabled()) << "only an Image fact is clicked";
    Choose(b->cmbFactTrigExit, QStringLiteral("ClientAsk"));
    EXPECT_EQ(DM->GetObjRefKey(ClsLayoutFact, b->CurrentLayoutFact(), 798), 103);

    // Shown again: the stored triggers selected.
    Pick(b, ShipmentOverlay);
    Pick(b, WeightPanel);
    b->SetCurrentFact(FactWeight);
    EXPECT_EQ(b->cmbGroupGroupTrigEntry->Text(), QStringLiteral("ClientAsk"));
    EXPECT_EQ(b->cmbGroupOnDisplayTrig->Text(), QStringLiteral("ClientAsk"));
    EXPECT_TRUE(b->chkGrpOnceOnly->Checked());
    EXPECT_EQ(b->cmbFactTrigExit->Text(), QStringLiteral("ClientAsk"));
    EXPECT_EQ(b->cmbFactTrigEntry->ItemIndex(), -1);
    // No trigger on display: Once Only unticked with a write and disabled.
    Choose(b->cmbGroupOnDisplayTrig, QString());
    EXPECT_TRUE(DM->IsNull(ClsGroup, 49009, 766));
    EXPECT_EQ(DM->GetObjIntVal(ClsGroup, 49009, 767), 0);
    EXPECT_FALSE(b->chkGrpOnceOnly->Checked());
    EXPECT_FALSE(b->chkGrpOnceOnly->isEnabled());
    b->pgcGroup->SetActivePage(b->tsTriggers);
    EXPECT_TRUE(b->grab().save(ScreenshotPath(QStringLiteral("layout-builder-triggers.png"))));
    b->hide();
    b->btnCancel->click();
  }));
}

// A server without fact definitions 1460 and 1461 and without client-request triggers.
class LayoutBuilderOlderServerTest : public LayoutBuilderTest {
 protected:
  void ChangeDatabase() override {
    ExecOnDb(FServer->DbFile(),
             "DELETE FROM object_values WHERE class_key = 2 AND object_key IN (1460, 1461);"
             "DELETE FROM objects WHERE class_key = 2 AND object_key IN (1460, 1461);"
             "UPDATE object_values SET value = 9 WHERE class_key = 26 AND object_key IN (103, 121, 122, 123) AND attr = 260003;");
  }
};

TEST_F(LayoutBuilderOlderServerTest, WithoutClientRequestTriggersOrFeatureFacts) {
  Window->btnLock->click();
  ASSERT_TRUE(Build(BuilderLayout, [&](TfrmLayoutBuilder* b) {
    Activate(b);
    ASSERT_TRUE(DM->ObjNotFound(2, 1460));
    Pick(b, ShipmentPanel);
    for (TComboBox* c : {b->cmbGroupGroupTrigEntry, b->cmbGroupOnDisplayTrig, b->cmbFactTrigEntry, b->cmbFactTrigClick})
      EXPECT_EQ(ItemsOf(c), QStringList{""}) << c->objectName().toStdString();
    EXPECT_FALSE(b->cmbGroupGroupTrigEntry->isEnabled());
    EXPECT_FALSE(b->cmbGroupGroupTrigExit->isEnabled());
    EXPECT_FALSE(b->TriggerListsFilled());
    // A trigger whose condition cannot be had stops the filling; the next display fills the lists.
    ASSERT_TRUE(DM->SetObjVal(26, 103, 260003, 12, {}));
    ASSERT_TRUE(DM->SetNull(25, 101, 250004, true));
    try {
      b->ShowGroupDetails();
      ADD_FAILURE() << "no error";
    } catch (const std::exception& e) {
      EXPECT_STREQ(e.what(), "Error retrieving trigger condition.");
    }
    EXPECT_EQ(ItemsOf(b->cmbGroupGroupTrigEntry), QStringList{""});
    ASSERT_TRUE(DM->SetObjVal(25, 101, 250004, 101, {}));
    b->ShowGroupDetails();
    EXPECT_EQ(ItemsOf(b->cmbGroupGroupTrigEntry), (QStringList{"", "ClientAsk"}));
    EXPECT_TRUE(b->cmbGroupGroupTrigEntry->isEnabled());

    // Trigger Only never shows; neither does a hierarchy tree's Node Checkbox.
    b->AddLayoutFact(FactUrgent, -1);
    b->SetCurrentFact(FactUrgent);
    b->rgpBooleanPresentation->Button(1)->click();
    EXPECT_FALSE(b->chkFctTriggerOnly->isVisible());
    EXPECT_FALSE(b->chkFctTriggerOnly->isEnabled());
    b->NewGroupAndTemplate(4);
    b->AddLayoutFact(FactName, -1);
    EXPECT_FALSE(b->cmbHierarchyNodeCheckbox->isVisible());
    EXPECT_TRUE(b->cmbHierarchyNodeText->isVisible());
    b->hide();
    b->btnCancel->click();
  }));
}

// The group's reference subset through the dialog: Cancel and OK without a
// choice write nothing; a chosen subset relinks the group and is saved; one
// below the group's own data set that would go with it is refused; the
// filters of a hierarchy tree; the effective date fact follows the subset.
TEST_F(LayoutBuilderTest, GroupReferenceSubset) {
  Window->btnLock->click();
  ASSERT_TRUE(Build(BuilderLayout, [&](TfrmLayoutBuilder* b) {
    Activate(b);
    Pick(b, ShipmentPanel);
    TResizeGroup* panel = b->Preview()->CurLayoutList().front();
    TRLayoutDataSet* root = panel->DataSet;
    ASSERT_EQ(root, b->RootDataSet());
    EXPECT_FALSE(b->cmbEffDateFact->isEnabled()) << "no subset, no class for the date";
    for (const auto& answer : {std::function<int(TfrmBinRefDlg&)>([](TfrmBinRefDlg&) { return int(mrCancel); }),
                               std::function<int(TfrmBinRefDlg&)>([](TfrmBinRefDlg&) { return int(mrOk); })}) {
      OnSubsetDialog = answer;
      MarkCalls();
      b->btnBinRefDlg->click();
      EXPECT_TRUE(Calls(QStringLiteral("KVO_LockObject")).isEmpty());
      EXPECT_TRUE(DM->IsNull(ClsGroup, 49001, 762));
      EXPECT_EQ(panel->DataSet, root);
    }
    EXPECT_EQ(SubsetItems, (QStringList{"Shipment/0", "  Shipment : SubShipments/0"}));

    OnSubsetDialog = [](TfrmBinRefDlg& d) { return ChooseItem(d, QStringLiteral("Shipment : SubShipments")); };
    b->btnBinRefDlg->click();
    EXPECT_EQ(DM->GetObjRefKey(ClsGroup, 49001, 762), 15614);
    ASSERT_NE(panel->DataSet, root);
    EXPECT_EQ(panel->DataSet->RefFact, 15614);
    EXPECT_EQ(b->edtGrpBinRefFact->Text(), QStringLiteral("SubShipments"));
    EXPECT_EQ(b->edtGrpBinRefFact->Tag(), 15614);
    b->ShowGroupDetails();
    EXPECT_TRUE(b->cmbEffDateFact->isEnabled());
    EXPECT_EQ(ItemsOf(b->cmbEffDateFact), (QStringList{"", "Shipment.SentOn"}));

    // The subset below its own data set, which only this group links: refused, nothing changes.
    TRLayoutDataSet* own = panel->DataSet;
    OnSubsetDialog = [](TfrmBinRefDlg& d) {
      TTreeNode* deepest = nullptr;
      for (TTreeNode* n = d.tvBinRefs->Items().GetFirstNode(); n; n = n->GetNext())
        if (n->Text() == QStringLiteral("Shipment : SubShipments")) deepest = n;
      d.tvBinRefs->SetSelected(deepest);
      return int(mrOk);
    };
    b->btnBinRefDlg->click();
    EXPECT_TRUE(SubsetItems.contains(QStringLiteral("    Shipment : SubShipments/0"))) << SubsetItems.join(u'|').toStdString();
    EXPECT_EQ(panel->DataSet, own);
    EXPECT_EQ(DM->GetObjRefKey(ClsGroup, 49001, 762), 15614);
    b->hide();
    b->btnSave->click();

    // A hierarchy tree may take only a self-referencing subset that does not hang below its own data set.
    b->NewGroupAndTemplate(4);
    TResizeGroup* tree = b->Preview()->CurLayoutList().back();
    ASSERT_NE(tree->DataSet, nullptr);
    EXPECT_FALSE(b->cmbEffDateFact->isEnabled());
    EXPECT_EQ(b->cmbEffDateFact->ItemIndex(), -1);
    OnSubsetDialog = nullptr;
    b->btnBinRefDlg->click();
    EXPECT_EQ(SubsetItems.value(0), QStringLiteral("Shipment/1"));
    ASSERT_EQ(tree->DataSet, own) << "the tree takes the hierarchy of sub-shipments";
    auto childOf = [](const TRLayoutDataSet* d, int fact) -> const TRLayoutDataSet* {
      for (int i = 0; i < d->ChildCount(); ++i)
        if (d->Child(i)->RefFact == fact) return d->Child(i);
      return nullptr;
    };
    ASSERT_NE(childOf(own, 15614), nullptr);
    ASSERT_NE(childOf(root, 15612), nullptr);
    EXPECT_TRUE(b->BinRefFilterTree(own)) << "self-referencing, below the root";
    EXPECT_FALSE(b->BinRefFilterTree(childOf(own, 15614))) << "below the tree's own data set";
    EXPECT_FALSE(b->BinRefFilterTree(childOf(root, 15612))) << "Items refer to no parent";
    EXPECT_TRUE(b->BinRefFilterAssoc(root));
    EXPECT_TRUE(b->BinRefFilterAssoc(own));
    EXPECT_FALSE(b->BinRefFilterAssoc(childOf(own, 15614)));
    b->btnCancel->click();
  }));
  EXPECT_EQ(ServerValues(ClsGroup, 49001, {762}).at(762), "15614");
}

// The Tree page's drag and drop boxes; the alignments the preview gives up; the help contexts.
TEST_F(LayoutBuilderTest, DragAndDropAlignmentFixAndHelp) {
  Window->btnLock->click();
  ASSERT_TRUE(Build(BuilderLayout, [&](TfrmLayoutBuilder* b) {
    Activate(b);
    b->NewGroupAndTemplate(4);
    b->AddLayoutFact(FactName, -1);  // a tree needs its Text fact before the pages may change
    const int g = b->CurrentGroup();
    auto intOf = [&](int fact) { return DM->IsNull(ClsGroup, g, fact) ? -1 : DM->GetObjIntVal(ClsGroup, g, fact); };
    EXPECT_TRUE(b->cbxDrag->isEnabled());
    EXPECT_FALSE(b->cbxMultiSelect->isEnabled());
    EXPECT_FALSE(b->cbxAutoCommit->isEnabled());
    struct Step {
      const char* Name;
      QAbstractButton* Button;
      std::map<int, int> Stored;  // -1: null
      std::vector<QWidget*> Enabled, Disabled;
    };
    const Step steps[] = {
        {"drag", b->cbxDrag, {{909, 1}}, {b->cbxMultiSelect}, {}},
        {"multiple selection", b->cbxMultiSelect, {{911, 1}}, {}, {}},
        {"drag off takes multiple selection", b->cbxDrag, {{909, 0}, {911, -1}}, {}, {b->cbxMultiSelect}},
        {"drop", b->cbxDrop, {{978, 1}}, {b->cbxAutoCommit, b->cmbFactTrigOnDrop}, {b->rbAutoCommitAlways}},
        {"auto-commit", b->cbxAutoCommit, {{910, 0}, {979, 1}}, {b->rbAutoCommitAlways, b->rbAutoCommitView}, {}},
        {"always", b->rbAutoCommitAlways, {{910, 1}, {979, 0}}, {}, {}},
        {"drop off takes auto-commit", b->cbxDrop, {{978, 0}, {910, 0}, {979, 0}, {912, -1}}, {},
         {b->cbxAutoCommit, b->cmbFactTrigOnDrop, b->rbAutoCommitView}},
    };
    for (const Step& s : steps) {
      SCOPED_TRACE(s.Name);
      s.Button->click();
      for (auto [fact, value] : s.Stored) EXPECT_EQ(intOf(fact), value) << fact;
      for (QWidget* w : s.Enabled) EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
      for (QWidget* w : s.Disabled) EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    }
    EXPECT_FALSE(b->cbxAutoCommit->Checked());
    EXPECT_FALSE(b->rbAutoCommitAlways->Checked());

    // The preview gives up the panel's alignment and rows to span: written, and shown when current.
    Pick(b, ShipmentPanel);
    ASSERT_TRUE(DM->SetObjVal(ClsGroup, 49001, 928, 3, {}));
    ASSERT_TRUE(DM->SetObjVal(ClsGroup, 49001, 930, g, {}));
    b->edtRowsToSpan->SetText(QStringLiteral("3"));
    b->Preview()->OnFixRemoveAlign(0, true);
    EXPECT_EQ(DM->GetObjIntVal(ClsGroup, 49001, 928), 1);
    EXPECT_TRUE(DM->IsNull(ClsGroup, 49001, 930));
    EXPECT_TRUE(DM->IsNull(ClsGroup, 49001, 931));
    EXPECT_EQ(b->edtRowsToSpan->Text(), QStringLiteral("1"));
    EXPECT_EQ(b->cmbLeftAlignGroup->ItemIndex(), 0);

    // Help contexts follow the page the user turns to.
    b->pgcGroup->SetActivePageIndex(0);
    QTest::keyClick(b->pgcGroup, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(b->pgcGroup->ActivePage(), b->tsExtraDetails);
    EXPECT_EQ(b->pgcGroup->HelpContext, 10066);
    b->SetCurrentFact(FactName);
    b->pgcFact->SetActivePageIndex(0);
    QTest::keyClick(b->pgcFact, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(b->pgcFact->ActivePage(), b->tbsFactColour);
    EXPECT_EQ(b->pgcFact->HelpContext, 10073);
    b->hide();
    b->btnCancel->click();
  }));
}

// ---- Association trees (server/seed/seed_assoc_tree.cpp): MembershipLayout holds
// MembershipTree, whose root (Membership) has the fact nodes Duties (under it
// SubDuties, under that Handovers) and Reviews, and EmptyTree without nodes.

constexpr int MembershipLayout = 53500, MembershipTree = 53500, EmptyTree = 53501;
constexpr int RootNode = 53500, DutiesNode = 53501, SubDutiesNode = 53503, HandoversNode = 53505, ReviewsNode = 53507,
              ReviewClassNode = 53508;
constexpr int Membership = 1640, Person = 1641, Team = 1642, Duty = 1643, Skill = 1644, Handover = 1645,
              Review = 1646;
constexpr int FactSkills = 16412, FactDuties = 16403;

QStringList ListItems(const QListWidget* list) {
  QStringList texts;
  for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text();
  return texts;
}
QStringList GreyItems(const QListWidget* list) {
  QStringList texts;
  for (int i = 0; i < list->count(); ++i)
    if (list->item(i)->foreground().color() == QColor(Qt::gray)) texts << list->item(i)->text();
  return texts;
}
QStringList ComboItems(TComboBox* combo) {
  QStringList texts;
  for (int i = 0; i < combo->Items().Count(); ++i) texts << combo->Items().Strings(i);
  return texts;
}
// The preview's tree of the template, indented two blanks a level.
QStringList TreeItems(TfrmLayoutBuilder* b, int t) {
  auto* g = dynamic_cast<TAssocTreeGroup*>(b->Preview()->FindGroup(t));
  if (!g) return {QStringLiteral("no tree")};
  QStringList lines;
  for (QTreeWidgetItemIterator it(g->TreeView()); *it; ++it) {
    int depth = 0;
    for (QTreeWidgetItem* p = (*it)->parent(); p; p = p->parent()) ++depth;
    lines << QString(depth * 2, QLatin1Char(' ')) + (*it)->text(0);
  }
  return lines;
}
// The classes of the tree data sets under the template's group, sorted.
std::vector<int> TreeDataSetClasses(TfrmLayoutBuilder* b, int t) {
  std::vector<int> classes;
  if (TResizeGroup* g = b->Preview()->FindGroup(t); g && g->DataSet)
    for (int i = 0; i < g->DataSet->ChildCount(); ++i)
      if (g->DataSet->Child(i)->IsTree) classes.push_back(g->DataSet->Child(i)->MasterClass);
  std::sort(classes.begin(), classes.end());
  return classes;
}
std::vector<int> Entries(TfrmLayoutBuilder* b) {
  std::vector<int> keys;
  for (const auto& e : b->TemplateFacts()) keys.push_back(e->Key);
  return keys;
}
int NodeOfFact(TfrmLayoutBuilder* b, int fact) {
  for (const auto& e : b->TemplateFacts())
    if (e->FactKey == fact) return e->Key;
  return 0;
}
int RowOf(const QListWidget* list, const QString& text) {
  for (int i = 0; i < list->count(); ++i)
    if (list->item(i)->text() == text) return i;
  ADD_FAILURE() << "no line " << text.toStdString();
  return -1;
}

const QStringList InitialTree = {"Membership", "  Duties", "    SubDuties", "      Handovers", "  Reviews"};

// A Reference Subset fact double-clicked under the root makes a fact node and
// its class node, turns grey and shows in the preview; Enter on a grey fact
// adds nothing; Save sends both nodes and another session reads them back.
TEST_F(LayoutBuilderTest, AlignmentListsShowTheItemsWholeNameUntilTheUserLeaves) {
  Window->btnLock->click();
  ASSERT_TRUE(Build(BuilderLayout, [&](TfrmLayoutBuilder* b) {
    Activate(b);
    // The third new panel, each on a row of its own: the first row's groups are in its lists.
    for (int i = 0; i < 3; ++i) {
      b->NewGroupAndTemplate(1);
      b->pgcGroup->SetActivePage(b->tsDetails);
      if (!b->chkGrpNewRow->Checked()) b->chkGrpNewRow->click();
    }
    b->pgcGroup->SetActivePage(b->tsVisualDetails);
    TComboBox* list = b->cmbRightAlignGroup;
    ASSERT_GT(list->count(), 1);
    list->setFocus();
    emit list->highlighted(1);
    EXPECT_FALSE(list->itemText(1).isEmpty());
    EXPECT_EQ(b->sbMaintForm->currentMessage(), list->itemText(1));
    EXPECT_EQ(list->toolTip(), list->itemText(1));
    b->edtRowsToSpan->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(b->sbMaintForm->currentMessage(), QString());
    b->btnCancel->click();
  }));
}

TEST_F(LayoutBuilderTest, AssocTreeNodeAddedAndSaved) {
  Window->btnLock->click();
  int factNode = 0, classNode = 0;
  ASSERT_TRUE(Build(MembershipLayout, [&](TfrmLayoutBuilder* b) {
    Activate(b);
    ASSERT_EQ(Templates(b), (std::vector<int>{MembershipTree, EmptyTree}));
    EXPECT_EQ(TreeItems(b, MembershipTree), InitialTree);
    Pick(b, MembershipTree);
    EXPECT_EQ(b->CurrentLayoutFact(), RootNode) << "the root is selected";
    EXPECT_EQ(b->CurrentClassNode(), RootNode);
    EXPECT_TRUE(b->lstAssocHierarchyFacts->isVisible());
    EXPECT_FALSE(b->lstFacts->isVisible());
    EXPECT_EQ(b->pgcFacts->ActivePage(), b->tbsAssocHierarchyFacts);
    EXPECT_EQ(GreyItems(b->lstAssocHierarchyFacts), (QStringList{"Membership.Duties", "Membership.Reviews"}));

    QListWidget* list = b->lstAssocHierarchyFacts;
    const int row = RowOf(list, "Person.Skills");
    ASSERT_GE(row, 0);
    list->setCurrentRow(row);
    QApplication::processEvents();  // the list laid out in the fact list's place
    list->scrollToItem(list->item(row));
    MarkCalls();
    const QPoint at = list->visualItemRect(list->item(row)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);  // a double-click's first click
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(Calls(QStringLiteral("KVO_LockObject")).filter(QRegularExpression(QStringLiteral(" 2=166 3=0( |$)"))).size(), 2)
        << "two new nodes";
    factNode = NodeOfFact(b, FactSkills);
    ASSERT_GT(factNode, 0);
    classNode = b->FindClassNode(factNode);
    ASSERT_GT(classNode, 0);
    EXPECT_EQ(Str(ClsTreeNode, factNode, 835), QStringLiteral("Skills")) << "the fact's display name";
    EXPECT_EQ(DM->GetObjIntVal(ClsTreeNode, factNode, 842), 0) << "not visible";
    EXPECT_EQ(DM->GetObjIntVal(ClsTreeNode, factNode, 922), 0);
    EXPECT_EQ(DM->GetObjIntVal(ClsTreeNode, factNode, 980), 0);
    EXPECT_EQ(DM->GetObjRefKey(ClsTreeNode, classNode, 838), Skill);
    EXPECT_EQ(GreyItems(list), (QStringList{"Membership.Duties", "Membership.Reviews", "Person.Skills"}));
    EXPECT_EQ(TreeItems(b, MembershipTree), InitialTree + QStringList{"  Skills"});
    std::vector<int> classes = TreeDataSetClasses(b, MembershipTree);
    EXPECT_EQ(std::count(classes.begin(), classes.end(), Skill), 1) << "the class node's tree data set";

    // Enter on a fact already used under the root adds nothing.
    list->setCurrentRow(RowOf(list, "Membership.Duties"));
    MarkCalls();
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_TRUE(Calls(QStringLiteral("KVO_LockObject")).isEmpty());
    EXPECT_EQ(Entries(b).size(), 3u);

    // The page of the new fact node.
    b->SelectAssocNode(factNode);
    EXPECT_EQ(b->edtAssocHierNodeCaption->Text(), QStringLiteral("Skills"));
    EXPECT_EQ(b->edtAssocHierRefSubset->Text(), QStringLiteral("Skills"));
    EXPECT_FALSE(b->chkAssocHierVisible->Checked());
    EXPECT_TRUE(b->btnAssocHierDeleteNode->isEnabled());
    EXPECT_FALSE(b->cmbAssocHierNodeIcon->isEnabled()) << "no icon while not visible";
    b->SelectAssocNode(DutiesNode);  // for the picture: a level with subsets to offer, one of them used
    b->resize(1500, 800);            // wide enough for the subsets beside the templates
    QApplication::processEvents();
    EXPECT_TRUE(b->grab().save(ScreenshotPath(QStringLiteral("layout-builder-assoc-tree.png"))));
    b->hide();

    MarkCalls();
    b->btnSave->click();
    EXPECT_EQ(Calls(QStringLiteral("KVO_StartAdminTrans")).size(), 1);
    b->btnCancel->click();
  }));
  const auto f = ServerValues(ClsTreeNode, factNode, {835, 836, 837, 841, 842, 843, 922, 980});
  ASSERT_EQ(f.count(0), 0u) << f.at(0);
  EXPECT_EQ(f.at(835), "Skills");
  EXPECT_EQ(f.at(836), "2");
  EXPECT_EQ(f.at(837), std::to_string(RootNode));
  EXPECT_EQ(f.at(841), std::to_string(FactSkills));
  EXPECT_EQ(f.at(842), "0");
  EXPECT_EQ(f.at(843), std::to_string(MembershipTree));
  EXPECT_EQ(f.at(922), "0");
  EXPECT_EQ(f.at(980), "0");
  const auto c = ServerValues(ClsTreeNode, classNode, {836, 837, 838, 843});
  EXPECT_EQ(c.at(836), "1");
  EXPECT_EQ(c.at(837), std::to_string(factNode));
  EXPECT_EQ(c.at(838), std::to_string(Skill));
  EXPECT_EQ(c.at(843), std::to_string(MembershipTree));
}

// What the association fact list offers under each selected node: never the
// class of the level above, and of an association class never the subsets
// that lead back to the class of the selected level.
TEST_F(LayoutBuilderTest, AssocFactListLeavesOutTheLevelAbove) {
  Window->btnLock->click();
  ASSERT_TRUE(Build(MembershipLayout, [&](TfrmLayoutBuilder* b) {
    Pick(b, MembershipTree);
    const struct {
      const char* Name;
      int Node;
      QStringList Offered, Grey;
    } cases[] = {
        {"root: no level above; of Person and Team not their Memberships; not the obsolete FormerDuties", RootNode,
         {"Membership.Duties", "Membership.Reviews", "Person.Reviews", "Person.Skills", "Team.Skills"},
         {"Membership.Duties", "Membership.Reviews"}},
        {"Reviews under the Membership root: Review's end Membership left out", ReviewsNode,
         {"Person.Memberships", "Person.Skills"}, {}},
        {"Handovers under a subset of Duty: Handover's end Duty left out", HandoversNode,
         {"Person.Memberships", "Person.Reviews", "Person.Skills"}, {}},
        {"Duties: Duty is no association class", DutiesNode, {"Duty.Handovers", "Duty.SubDuties"}, {"Duty.SubDuties"}},
        {"SubDuties", SubDutiesNode, {"Duty.Handovers", "Duty.SubDuties"}, {"Duty.Handovers"}},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.Name);
      b->SelectAssocNode(c.Node);
      EXPECT_EQ(b->CurrentLayoutFact(), c.Node);
      EXPECT_EQ(ListItems(b->lstAssocHierarchyFacts), c.Offered);
      EXPECT_EQ(GreyItems(b->lstAssocHierarchyFacts), c.Grey);
    }
    b->btnCancel->click();
  }));
}

// Delete Node on Duties takes SubDuties and Handovers below it, their class
// nodes and tree data sets, and selects the root; nodes made in the session
// go altogether; Save makes the stored ones obsolete at the server.
TEST_F(LayoutBuilderTest, DeleteNodeTakesItsBranch) {
  Window->btnLock->click();
  std::vector<int> made;
  ASSERT_TRUE(Build(MembershipLayout, [&](TfrmLayoutBuilder* b) {
    Activate(b);
    Pick(b, MembershipTree);
    const std::vector<int> before = TreeDataSetClasses(b, MembershipTree);
    EXPECT_EQ(before, (std::vector<int>{Membership, Membership, Person, Person, Person, Team, Duty, Duty, Duty, Handover,
                                        Review}));
    b->SelectAssocNode(DutiesNode);
    EXPECT_EQ(b->CurrentClassNode(), 53502);
    ASSERT_TRUE(b->btnAssocHierDeleteNode->isEnabled());
    b->btnAssocHierDeleteNode->click();
    for (int node = 53501; node <= 53506; ++node) EXPECT_TRUE(DM->IsObsolete(ClsTreeNode, node)) << node;
    for (int node : {RootNode, ReviewsNode, ReviewClassNode}) EXPECT_FALSE(DM->IsObsolete(ClsTreeNode, node)) << node;
    EXPECT_EQ(b->CurrentLayoutFact(), RootNode) << "the root is selected";
    EXPECT_EQ(b->CurrentClassNode(), RootNode);
    EXPECT_EQ(b->CurrentFact(), 0);
    EXPECT_EQ(Entries(b), std::vector<int>{ReviewsNode});
    EXPECT_EQ(TreeItems(b, MembershipTree), (QStringList{"Membership", "  Reviews"}));
    EXPECT_EQ(b->Preview()->FindGroup(MembershipTree)->Cells().size(), 1u) << "no cell of the branch is left";
    EXPECT_EQ(TreeDataSetClasses(b, MembershipTree), (std::vector<int>{Membership, Membership, Person, Person, Team, Review}));
    EXPECT_EQ(GreyItems(b->lstAssocHierarchyFacts), QStringList{"Membership.Reviews"});

    // The same branch made again in this session, then deleted: its nodes are gone, not obsolete.
    auto add = [&](const QString& text) {
      QListWidget* list = b->lstAssocHierarchyFacts;
      list->setCurrentRow(RowOf(list, text));
      QTest::keyClick(list, Qt::Key_Return);
    };
    add("Membership.Duties");
    made.push_back(NodeOfFact(b, FactDuties));
    b->SelectAssocNode(made.back());
    add("Duty.SubDuties");
    made.push_back(NodeOfFact(b, 16433));
    b->SelectAssocNode(made.back());
    add("Duty.Handovers");
    made.push_back(NodeOfFact(b, 16432));
    ASSERT_EQ(made.size(), 3u);
    for (int i = 0; i < 3; ++i) made.push_back(b->FindClassNode(made[i]));
    for (int node : made) ASSERT_GT(node, 0);
    EXPECT_EQ(TreeItems(b, MembershipTree),
              (QStringList{"Membership", "  Reviews", "  Duties", "    SubDuties", "      Handovers"}));
    b->SelectAssocNode(made.front());
    b->btnAssocHierDeleteNode->click();
    QList<int> listed;
    DM->BinRefGetKeys(ClsTemplate, MembershipTree, 847, listed, false);
    for (int node : made) {
      EXPECT_TRUE(DM->ObjNotFound(ClsTreeNode, node)) << node;
      EXPECT_FALSE(listed.contains(node)) << node;
    }
    EXPECT_EQ(TreeItems(b, MembershipTree), (QStringList{"Membership", "  Reviews"}));
    EXPECT_EQ(TreeDataSetClasses(b, MembershipTree), (std::vector<int>{Membership, Membership, Person, Person, Team, Review}));
    b->hide();
    MarkCalls();
    b->btnSave->click();
    EXPECT_EQ(Calls(QStringLiteral("KVO_StartAdminTrans")).size(), 1);
    b->btnCancel->click();
  }));
  for (int node = 53501; node <= 53506; ++node) {
    const auto v = ServerValues(ClsTreeNode, node, {844});
    EXPECT_EQ(v.count(0), 0u) << node;
    EXPECT_TRUE(v.count(844) && !v.at(844).empty()) << node << " is obsolete at the server";
  }
  const auto live = ServerValues(ClsTreeNode, ReviewsNode, {844});
  EXPECT_TRUE(!live.count(844) || live.at(844).empty());
}

// A node of the branch held by another session: Delete Node changes nothing.
TEST_F(LayoutBuilderTest, DeleteNodeRefusedByALockLeavesTheBranch) {
  Window->btnLock->click();
  using W = WireSession;
  std::string error;
  WireSession other;
  ASSERT_TRUE(other.Login(*FServer, "designer", error)) << error;
  ASSERT_EQ(other.Call("KVO_LockObject", {W::Int(other.OperatorId), W::Int(ClsTreeNode), W::Int(HandoversNode)}, nullptr,
                       &error),
            0)
      << error;
  ASSERT_TRUE(Build(MembershipLayout, [&](TfrmLayoutBuilder* b) {
    Pick(b, MembershipTree);
    const std::vector<int> classes = TreeDataSetClasses(b, MembershipTree);
    b->SelectAssocNode(DutiesNode);
    b->btnAssocHierDeleteNode->click();
    for (int node = 53501; node <= 53506; ++node) EXPECT_FALSE(DM->IsObsolete(ClsTreeNode, node)) << node;
    EXPECT_EQ(b->CurrentLayoutFact(), DutiesNode) << "the selection stays";
    EXPECT_EQ(Entries(b), std::vector<int>{SubDutiesNode});
    EXPECT_EQ(TreeItems(b, MembershipTree), InitialTree);
    EXPECT_EQ(TreeDataSetClasses(b, MembershipTree), classes);
    b->btnCancel->click();
  }));
  other.Logout();
}

// The node page by what is selected: no node (a tree without nodes) leaves
// it empty and disabled; the root of a new tree (made with its group) enables
// the class node's lists only; the node's Allow Drag follows the group's.
TEST_F(LayoutBuilderTest, NodePageBySelection) {
  Window->btnLock->click();
  ASSERT_TRUE(Build(MembershipLayout, [&](TfrmLayoutBuilder* b) {
    Activate(b);
    const std::vector<QWidget*> page = {
        b->edtAssocHierNodeCaption, b->chkAssocHierVisible, b->cmbAssocHierNodeIcon, b->edtAssocHierRefSubset,
        b->chkAssocHierDrag, b->chkAssocHierDrop, b->cmbAssocHierTextFact, b->cmbAssocHierIconFact,
        b->cmbAssocHierCheckboxFact, b->cmbAssocHierCheckboxVisibilityFact, b->cmbAssocHierNodeNotSelectableFact,
        b->chkAssocHierNav, b->cmbAssocHierNavFacts, b->btnAssocHierDeleteNode};
    Pick(b, MembershipTree);
    b->SelectAssocNode(ReviewsNode);  // something shown before
    Pick(b, EmptyTree);
    EXPECT_EQ(b->CurrentLayoutFact(), 0);
    for (QWidget* w : page) EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_TRUE(b->edtAssocHierNodeCaption->Text().isEmpty());
    EXPECT_TRUE(b->edtAssocHierRefSubset->Text().isEmpty());
    EXPECT_FALSE(b->chkAssocHierVisible->Checked());
    for (TComboBox* c : {b->cmbAssocHierNodeIcon, b->cmbAssocHierTextFact, b->cmbAssocHierIconFact,
                         b->cmbAssocHierCheckboxFact, b->cmbAssocHierCheckboxVisibilityFact,
                         b->cmbAssocHierNodeNotSelectableFact})
      EXPECT_EQ(c->ItemIndex(), -1) << c->objectName().toStdString();

    // A new association tree comes with its root class node, which is selected.
    const std::vector<int> classesBefore = TreeDataSetClasses(b, MembershipTree);
    b->mnuNewGroup->actions().at(6)->trigger();
    const int t = b->CurrentTemplate(), g = b->CurrentGroup();
    const int root = b->FindRootNode(t);
    ASSERT_GT(root, 0);
    EXPECT_EQ(DM->GetObjIntVal(ClsTreeNode, root, 836), 1);
    EXPECT_EQ(DM->GetObjRefKey(ClsTreeNode, root, 838), Membership);
    EXPECT_TRUE(DM->IsNull(ClsTreeNode, root, 837));
    EXPECT_EQ(b->CurrentLayoutFact(), root);
    EXPECT_EQ(TreeItems(b, t), QStringList{"Membership"});
    std::vector<int> classes = classesBefore;
    classes.insert(classes.end(), {Membership, Person, Team});
    std::sort(classes.begin(), classes.end());
    EXPECT_EQ(TreeDataSetClasses(b, t), classes) << "the root's tree data sets";
    EXPECT_EQ(ComboItems(b->cmbAssocHierTextFact),
              (QStringList{"", "Membership.MembershipName", "Membership.Role", "Person.PersonName", "Team.TeamName"}));
    EXPECT_EQ(ComboItems(b->cmbAssocHierIconFact), (QStringList{"", "Membership.Badge"}));
    EXPECT_EQ(ComboItems(b->cmbAssocHierCheckboxFact), (QStringList{"", "Membership.Active"}));
    for (QWidget* w : std::initializer_list<QWidget*>{b->cmbAssocHierTextFact, b->cmbAssocHierIconFact, b->chkAssocHierNav})
      EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    for (QWidget* w : std::initializer_list<QWidget*>{b->edtAssocHierNodeCaption, b->chkAssocHierVisible,
                                                      b->btnAssocHierDeleteNode, b->cmbAssocHierNavFacts})
      EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();

    // The group's Allow Drag and Allow Drop decide on the node's at the next display.
    for (int allow : {1, 0}) {
      ASSERT_TRUE(b->CanEditGroup(g, true));
      ASSERT_TRUE(b->SetObjectText(909, QString(), allow));
      b->ShowAssocNodeDetails();
      EXPECT_EQ(b->chkAssocHierDrag->isEnabled(), allow == 1);
      EXPECT_FALSE(b->chkAssocHierDrop->isEnabled());
    }
    b->hide();
    b->btnCancel->click();
  }));
}

// Node edits: the caption renames the node's item, the class node's lists
// write to the class node under the selected fact node; Cancel sends nothing
// and the tree opens again as it was.
TEST_F(LayoutBuilderTest, NodeEditsThenCancel) {
  Window->btnLock->click();
  ASSERT_TRUE(Build(MembershipLayout, [&](TfrmLayoutBuilder* b) {
    Activate(b);
    Pick(b, MembershipTree);
    b->SelectAssocNode(ReviewsNode);
    EXPECT_EQ(b->CurrentClassNode(), ReviewClassNode);
    Type(b->edtAssocHierNodeCaption, QStringLiteral("Appraisals"));
    EXPECT_EQ(Str(ClsTreeNode, ReviewsNode, 835), QStringLiteral("Appraisals"));
    EXPECT_EQ(TreeItems(b, MembershipTree).last(), QStringLiteral("  Appraisals"));
    b->chkAssocHierVisible->click();
    EXPECT_EQ(DM->GetObjIntVal(ClsTreeNode, ReviewsNode, 842), 1);
    EXPECT_TRUE(b->cmbAssocHierNodeIcon->isEnabled());

    TComboBox* text = b->cmbAssocHierTextFact;
    EXPECT_EQ(ComboItems(text), (QStringList{"", "Review.ReviewName", "Membership.MembershipName", "Membership.Role",
                                             "Person.PersonName"}));
    text->SetItemIndex(1);
    text->OnChange(text);
    EXPECT_EQ(DM->GetObjRefKey(ClsTreeNode, ReviewClassNode, 839), 16460) << "the class node's text fact";
    EXPECT_TRUE(DM->IsNull(ClsTreeNode, ReviewsNode, 839)) << "not the fact node's";
    b->chkAssocHierNav->click();
    EXPECT_EQ(DM->GetObjIntVal(ClsTreeNode, ReviewClassNode, 1465), 1);
    EXPECT_TRUE(b->cmbAssocHierNavFacts->isEnabled());

    // Reselected, the page shows what was written.
    b->SelectAssocNode(DutiesNode);
    b->SelectAssocNode(ReviewsNode);
    EXPECT_EQ(b->edtAssocHierNodeCaption->Text(), QStringLiteral("Appraisals"));
    EXPECT_TRUE(b->chkAssocHierVisible->Checked());
    EXPECT_EQ(text->Text(), QStringLiteral("Review.ReviewName"));
    EXPECT_TRUE(b->chkAssocHierNav->Checked());

    b->SelectAssocNode(DutiesNode);
    b->btnAssocHierDeleteNode->click();
    b->lstAssocHierarchyFacts->setCurrentRow(RowOf(b->lstAssocHierarchyFacts, "Person.Skills"));
    QTest::keyClick(b->lstAssocHierarchyFacts, Qt::Key_Return);
    b->hide();
    MarkCalls();
    b->btnCancel->click();
  }));
  EXPECT_TRUE(Calls(QStringLiteral("KVO_StartAdminTrans")).isEmpty());
  EXPECT_TRUE(Calls(QStringLiteral("KVO_DefineFBEx")).isEmpty());
  EXPECT_EQ(Str(ClsTreeNode, ReviewsNode, 835), QStringLiteral("Reviews"));
  EXPECT_TRUE(DM->IsNull(ClsTreeNode, ReviewClassNode, 839));
  for (int node = 53501; node <= 53506; ++node) EXPECT_FALSE(DM->IsObsolete(ClsTreeNode, node)) << node;
  ASSERT_TRUE(Build(MembershipLayout, [&](TfrmLayoutBuilder* b) {
    EXPECT_EQ(TreeItems(b, MembershipTree), InitialTree);
    b->btnCancel->click();
  }));
}

// ---- The preview's association tree worked with the mouse, and Copy Group of a tree.

// The preview tree's item of that text.
QTreeWidgetItem* PreviewItem(TfrmLayoutBuilder* b, int t, const QString& text) {
  if (auto* g = dynamic_cast<TAssocTreeGroup*>(b->Preview()->FindGroup(t)))
    for (QTreeWidgetItemIterator it(g->TreeView()); *it; ++it)
      if ((*it)->text(0) == text) return *it;
  ADD_FAILURE() << "no item " << text.toStdString() << " in the preview's tree";
  return nullptr;
}
// A point of the screen on that item of the preview's tree.
QPoint OnPreviewItem(TfrmLayoutBuilder* b, int t, const QString& text) {
  auto* g = dynamic_cast<TAssocTreeGroup*>(b->Preview()->FindGroup(t));
  QTreeWidgetItem* item = g ? PreviewItem(b, t, text) : nullptr;
  if (!item) return {};
  QTreeWidget* tree = g->TreeView();
  return tree->viewport()->mapToGlobal(tree->visualItemRect(item).center());
}
// A press on that item of the preview's tree; the selections it posts are handled.
void ClickPreviewItem(TfrmLayoutBuilder* b, int t, const QString& text) {
  auto* g = dynamic_cast<TAssocTreeGroup*>(b->Preview()->FindGroup(t));
  ASSERT_NE(g, nullptr);
  QWidget* view = g->TreeView()->viewport();
  QTest::mouseClick(view, Qt::LeftButton, {}, view->mapFromGlobal(OnPreviewItem(b, t, text)));
  QApplication::processEvents();
}
// A line of the association fact list dragged with the mouse and let go over a point of the screen.
void DragSubset(TfrmLayoutBuilder* b, const QString& line, const QPoint& global) {
  QListWidget* list = b->lstAssocHierarchyFacts;
  const int row = RowOf(list, line);
  ASSERT_GE(row, 0);
  list->scrollToItem(list->item(row));
  QWidget* view = list->viewport();
  const QPoint from = list->visualItemRect(list->item(row)).center(), over = view->mapFromGlobal(global);
  QTest::mousePress(view, Qt::LeftButton, {}, from);
  QTest::mouseMove(view, from + QPoint(QApplication::startDragDistance() + 5, 0));
  QTest::mouseMove(view, over);
  QTest::mouseRelease(view, Qt::LeftButton, {}, over);
  QApplication::processEvents();
}
// The template's node list as the data manager holds it.
QList<int> NodeList(TRDataMan* dm, int t) {
  QList<int> keys;
  dm->BinRefGetKeys(ClsTemplate, t, 847, keys, false);
  return keys;
}

// Subsets dragged from the association fact list onto nodes of the preview's
// tree: each hangs under the node it is dropped on when that level offers it
// and has none of it yet, whatever node is selected; a refused drop writes
// nothing. Save sends the new nodes, which another session reads back.
TEST_F(LayoutBuilderTest, SubsetsDroppedOnPreviewNodes) {
  Window->btnLock->click();
  struct Made {
    int Parent, Fact, Class, Node = 0, ClassNode = 0;
  } made[] = {{ReviewsNode, FactSkills, Skill}, {HandoversNode, 16411, Membership}};
  ASSERT_TRUE(Build(MembershipLayout, [&](TfrmLayoutBuilder* b) {
    Activate(b);
    Pick(b, MembershipTree);
    QApplication::processEvents();
    const QStringList withSkills = InitialTree + QStringList{"    Skills"};
    const struct {
      const char* Name;
      const char* Line;
      const char* Onto;
      bool Taken;
      QStringList Tree;  // afterwards
    } drops[] = {
        {"Person.Reviews onto Reviews: Person's subsets back to Review are not offered there", "Person.Reviews",
         "Reviews", false, InitialTree},
        {"Membership.Duties onto the root: the root has Duties", "Membership.Duties", "Membership", false, InitialTree},
        {"Team.Skills onto Duties: Duty offers only its own subsets", "Team.Skills", "Duties", false, InitialTree},
        {"Person.Skills onto Reviews while the root is selected: under Reviews", "Person.Skills", "Reviews", true,
         withSkills},
        {"Person.Skills onto Reviews again: Reviews has Skills", "Person.Skills", "Reviews", false, withSkills},
        {"Person.Memberships onto Handovers, three levels down", "Person.Memberships", "Handovers", true,
         {"Membership", "  Duties", "    SubDuties", "      Handovers", "        Memberships", "  Reviews",
          "    Skills"}},
    };
    for (const auto& d : drops) {
      SCOPED_TRACE(d.Name);
      const qsizetype before = NodeList(DM, MembershipTree).size();
      const int selected = b->CurrentLayoutFact();
      MarkCalls();
      DragSubset(b, QString::fromLatin1(d.Line), OnPreviewItem(b, MembershipTree, QString::fromLatin1(d.Onto)));
      EXPECT_EQ(TreeItems(b, MembershipTree), d.Tree);
      EXPECT_EQ(NodeList(DM, MembershipTree).size(), before + (d.Taken ? 2 : 0)) << "a fact node and its class node";
      if (!d.Taken) {
        EXPECT_TRUE(Calls(QStringLiteral("KVO_LockObject")).isEmpty()) << "nothing tried";
        EXPECT_EQ(b->CurrentLayoutFact(), selected) << "the selection stays";
      }
    }
    for (Made& m : made) {
      for (int node : NodeList(DM, MembershipTree))
        if (DM->GetObjRefKey(ClsTreeNode, node, 837) == m.Parent && DM->GetObjRefKey(ClsTreeNode, node, 841) == m.Fact)
          m.Node = node;
      ASSERT_GT(m.Node, 0);
      m.ClassNode = b->FindClassNode(m.Node);
      ASSERT_GT(m.ClassNode, 0);
    }
    EXPECT_EQ(b->CurrentLayoutFact(), HandoversNode) << "the node dropped on is selected";
    EXPECT_EQ(b->edtAssocHierNodeCaption->Text(), QStringLiteral("Handovers"));
    EXPECT_EQ(GreyItems(b->lstAssocHierarchyFacts), QStringList{"Person.Memberships"});
    EXPECT_EQ(b->lstAssocHierarchyFacts->parentWidget(), b->pnlFactList) << "in the fact list's place";
    b->resize(1500, 800);  // wide enough for the subsets beside the templates
    QApplication::processEvents();
    EXPECT_TRUE(b->grab().save(ScreenshotPath(QStringLiteral("layout-builder-assoc-drop.png"))));
    b->hide();
    MarkCalls();
    b->btnSave->click();
    EXPECT_EQ(Calls(QStringLiteral("KVO_StartAdminTrans")).size(), 1);
    b->btnCancel->click();
  }));
  for (const Made& m : made) {
    const auto f = ServerValues(ClsTreeNode, m.Node, {836, 837, 841, 843});
    ASSERT_EQ(f.count(0), 0u) << f.at(0);
    EXPECT_EQ(f.at(836), "2");
    EXPECT_EQ(f.at(837), std::to_string(m.Parent));
    EXPECT_EQ(f.at(841), std::to_string(m.Fact));
    EXPECT_EQ(f.at(843), std::to_string(MembershipTree));
    const auto c = ServerValues(ClsTreeNode, m.ClassNode, {836, 837, 838});
    EXPECT_EQ(c.at(836), "1");
    EXPECT_EQ(c.at(837), std::to_string(m.Node));
    EXPECT_EQ(c.at(838), std::to_string(m.Class));
  }
}

// The template held by another session: the drop makes no node, and the
// tree, the node list and the data sets stay as they were.
TEST_F(LayoutBuilderTest, SubsetDropRefusedByALockLeavesTheTree) {
  Window->btnLock->click();
  using W = WireSession;
  std::string error;
  WireSession other;
  ASSERT_TRUE(other.Login(*FServer, "designer", error)) << error;
  ASSERT_EQ(other.Call("KVO_LockObject", {W::Int(other.OperatorId), W::Int(ClsTemplate), W::Int(MembershipTree)},
                       nullptr, &error),
            0)
      << error;
  ASSERT_TRUE(Build(MembershipLayout, [&](TfrmLayoutBuilder* b) {
    Activate(b);
    Pick(b, MembershipTree);
    QApplication::processEvents();
    const QList<int> nodes = NodeList(DM, MembershipTree);
    const std::vector<int> classes = TreeDataSetClasses(b, MembershipTree);
    MarkCalls();
    DragSubset(b, QStringLiteral("Person.Skills"), OnPreviewItem(b, MembershipTree, QStringLiteral("Reviews")));
    EXPECT_FALSE(Calls(QStringLiteral("KVO_LockObject")).filter(QRegularExpression(QStringLiteral(" 2=159 "))).isEmpty())
        << "the template was asked for";
    EXPECT_EQ(TreeItems(b, MembershipTree), InitialTree);
    EXPECT_EQ(NodeList(DM, MembershipTree), nodes);
    EXPECT_EQ(TreeDataSetClasses(b, MembershipTree), classes);
    EXPECT_EQ(b->Preview()->FindGroup(MembershipTree)->Cells().size(), 4u);

    // Released, the same drop is taken.
    other.Logout();
    DragSubset(b, QStringLiteral("Person.Skills"), OnPreviewItem(b, MembershipTree, QStringLiteral("Reviews")));
    EXPECT_EQ(TreeItems(b, MembershipTree), InitialTree + QStringList{"    Skills"});
    EXPECT_EQ(NodeList(DM, MembershipTree).size(), nodes.size() + 2);
    b->hide();
    b->btnCancel->click();
  }));
}

// A fact of the builder's fact list dropped on the tree (the drag of the
// lists as the preview records it): a Reference Subset the level offers
// makes a node, a Text fact none.
TEST_F(LayoutBuilderTest, FactListDropOnTheTree) {
  Window->btnLock->click();
  ASSERT_TRUE(Build(MembershipLayout, [&](TfrmLayoutBuilder* b) {
    Activate(b);
    Pick(b, MembershipTree);
    QApplication::processEvents();
    TResizeGroup* tree = b->Preview()->FindGroup(MembershipTree);
    auto drop = [&](int fact, const QString& onto) {
      TRResizeDragControl* d = b->Preview()->DragControl();
      d->DragGroupID = MembershipTree, d->DragFactKey = fact, d->DragSource = b->lstFacts, d->DropTarget = tree;
      const QPoint at = d->mapFromGlobal(OnPreviewItem(b, MembershipTree, onto));
      d->DoEndDrag(tree, at.x(), at.y());  // every drag from the lists is a drag of the payload
    };
    drop(16407, QStringLiteral("Membership"));  // Membership.Role, a Text fact
    EXPECT_EQ(TreeItems(b, MembershipTree), InitialTree);
    drop(16422, QStringLiteral("Membership"));  // Team.Skills
    EXPECT_EQ(TreeItems(b, MembershipTree), InitialTree + QStringList{"  Skills"});
    b->hide();
    b->btnCancel->click();
  }));
}

// Presses on the preview's tree: the first takes the tree, the next its
// node, whose page and subsets show; a caption typed there is still there
// when the node is pressed again after another; the root shows the root.
TEST_F(LayoutBuilderTest, PreviewNodePressesShowTheirPage) {
  Window->btnLock->click();
  ASSERT_TRUE(Build(MembershipLayout, [&](TfrmLayoutBuilder* b) {
    Activate(b);
    Pick(b, EmptyTree);
    ClickPreviewItem(b, MembershipTree, QStringLiteral("Reviews"));
    EXPECT_EQ(b->CurrentTemplate(), MembershipTree) << "the tree taken as a whole";
    EXPECT_EQ(b->CurrentLayoutFact(), RootNode);
    EXPECT_EQ(b->pgcFacts->ActivePage(), b->tbsAssocHierarchyFacts);

    const struct {
      const char* Item;
      int Node, ClassNode;
      QString Caption;
      QStringList Offered;
    } presses[] = {
        {"Reviews", ReviewsNode, ReviewClassNode, "Reviews", {"Person.Memberships", "Person.Skills"}},
        {"Handovers", HandoversNode, 53506, "Handovers", {"Person.Memberships", "Person.Reviews", "Person.Skills"}},
        {"Membership", RootNode, RootNode, "", {"Membership.Duties", "Membership.Reviews", "Person.Reviews",
                                               "Person.Skills", "Team.Skills"}},
    };
    for (const auto& p : presses) {
      SCOPED_TRACE(p.Item);
      ClickPreviewItem(b, MembershipTree, QString::fromLatin1(p.Item));
      EXPECT_EQ(b->CurrentLayoutFact(), p.Node);
      EXPECT_EQ(b->CurrentClassNode(), p.ClassNode);
      EXPECT_EQ(b->edtAssocHierNodeCaption->Text(), p.Caption);
      EXPECT_EQ(b->edtAssocHierRefSubset->Text(), p.Caption);
      EXPECT_EQ(b->btnAssocHierDeleteNode->isEnabled(), p.Node != RootNode);
      EXPECT_EQ(ListItems(b->lstAssocHierarchyFacts), p.Offered);
    }

    ClickPreviewItem(b, MembershipTree, QStringLiteral("Reviews"));
    Type(b->edtAssocHierNodeCaption, QStringLiteral("Appraisals"));
    EXPECT_EQ(TreeItems(b, MembershipTree).last(), QStringLiteral("  Appraisals"));
    EXPECT_TRUE(Shown.filter(QStringLiteral("40418")).isEmpty()) << "no layout fact's caption written";
    // The renamed item let go of the tree: the next press takes it as a whole.
    ClickPreviewItem(b, MembershipTree, QStringLiteral("Duties"));
    EXPECT_EQ(b->CurrentLayoutFact(), RootNode);
    ClickPreviewItem(b, MembershipTree, QStringLiteral("Duties"));
    EXPECT_EQ(b->edtAssocHierNodeCaption->Text(), QStringLiteral("Duties"));
    ClickPreviewItem(b, MembershipTree, QStringLiteral("Appraisals"));
    EXPECT_EQ(b->CurrentLayoutFact(), ReviewsNode);
    EXPECT_EQ(b->edtAssocHierNodeCaption->Text(), QStringLiteral("Appraisals"));
    b->hide();
    b->btnCancel->click();
  }));
}

// A tree's nodes as "kind fact class caption < the parent's", sorted, read
// through a getter of a node's facts: a tree and its copy give the same
// lines, and a parent outside the nodes shows as "< elsewhere".
using NodeFacts = std::function<std::map<int, std::string>(int node)>;
QStringList Shape(const QList<int>& nodes, const NodeFacts& read) {
  std::map<int, std::map<int, std::string>> facts;
  for (int node : nodes) facts[node] = read(node);
  auto value = [&](int node, int fact) {
    const auto& f = facts.at(node);
    const auto it = f.find(fact);
    return it == f.end() || it->second == "0" ? std::string() : it->second;
  };
  auto self = [&](int node) {
    return QString::fromStdString(value(node, 836) + " " + value(node, 841) + " " + value(node, 838) + " " +
                                  value(node, 835));
  };
  QStringList lines;
  for (int node : nodes) {
    const std::string parent = value(node, 837);
    const int p = parent.empty() ? 0 : std::stoi(parent);
    lines << self(node) + QStringLiteral(" < ") +
                 (p == 0 ? QStringLiteral("none") : facts.count(p) ? self(p) : QStringLiteral("elsewhere"));
  }
  lines.sort();
  return lines;
}

// Copy Group on an association tree copies its live nodes as nodes: into the
// copy's node list, their parents the copies, no layout facts. Save sends
// them; another session reads the copy's tree equal to the original, which
// is unchanged. A second copy after Delete Node leaves the deleted branch out.
TEST_F(LayoutBuilderTest, CopyGroupCopiesATreeAsNodes) {
  Window->btnLock->click();
  const QList<int> originals = {53500, 53501, 53502, 53503, 53504, 53505, 53506, 53507, 53508};
  auto local = [&](int node) {
    std::map<int, std::string> f;
    f[836] = std::to_string(DM->GetObjIntVal(ClsTreeNode, node, 836));
    for (int fact : {837, 838, 841})
      f[fact] = std::to_string(DM->IsNull(ClsTreeNode, node, fact) ? 0 : DM->GetObjRefKey(ClsTreeNode, node, fact));
    f[835] = Str(ClsTreeNode, node, 835).toStdString();
    return f;
  };
  auto server = [&](int node) { return ServerValues(ClsTreeNode, node, {835, 836, 837, 838, 841}); };
  QStringList shape;
  QList<int> copies;
  int copy = 0;
  ASSERT_TRUE(Build(MembershipLayout, [&](TfrmLayoutBuilder* b) {
    Activate(b);
    Pick(b, MembershipTree);
    shape = Shape(originals, local);
    MarkCalls();
    b->popCopyGroup->trigger();
    copy = b->CurrentTemplate();
    ASSERT_NE(copy, MembershipTree);
    EXPECT_EQ(Str(ClsTemplate, copy, 777), QStringLiteral("Copy of MembershipTree"));
    EXPECT_EQ(TreeItems(b, copy), InitialTree) << "the copy's preview shows its nodes";
    copies = NodeList(DM, copy);
    ASSERT_EQ(copies.size(), 9);
    for (int node : copies) {
      EXPECT_TRUE(DM->IsCreated(ClsTreeNode, node)) << node;
      EXPECT_EQ(DM->GetObjRefKey(ClsTreeNode, node, 843), copy) << node;
    }
    EXPECT_EQ(Shape(copies, local), shape);
    QList<int> layoutFacts;
    DM->BinRefGetKeys(ClsTemplate, copy, 781, layoutFacts, false);
    EXPECT_TRUE(layoutFacts.isEmpty()) << "no node copied as a layout fact";
    EXPECT_EQ(b->CurrentLayoutFact(), b->FindRootNode(copy)) << "the copy's root is selected";
    EXPECT_TRUE(copies.contains(b->CurrentLayoutFact()));
    EXPECT_EQ(NodeList(DM, MembershipTree), originals);
    EXPECT_EQ(Shape(originals, local), shape);
    b->hide();
    MarkCalls();
    b->btnSave->click();
    EXPECT_EQ(Calls(QStringLiteral("KVO_StartAdminTrans")).size(), 1);

    // The Duties branch deleted, a second copy holds the root and Reviews only.
    Pick(b, MembershipTree);
    b->SelectAssocNode(DutiesNode);
    b->btnAssocHierDeleteNode->click();
    b->popCopyGroup->trigger();
    const int second = b->CurrentTemplate();
    EXPECT_EQ(TreeItems(b, second), (QStringList{"Membership", "  Reviews"}));
    EXPECT_EQ(NodeList(DM, second).size(), 3);
    MarkCalls();
    b->btnCancel->click();
  }));
  EXPECT_TRUE(Calls(QStringLiteral("KVO_StartAdminTrans")).isEmpty());
  EXPECT_EQ(Shape(copies, server), shape) << "the copy as another session reads it";
  EXPECT_EQ(Shape(originals, server), shape) << "the original unchanged";
  for (int node : copies) EXPECT_EQ(ServerValues(ClsTreeNode, node, {843}).at(843), std::to_string(copy)) << node;
  EXPECT_EQ(ServerValues(ClsTemplate, copy, {847}).at(847), "9") << "the copy's node list";
  EXPECT_EQ(ServerValues(ClsTemplate, MembershipTree, {847}).at(847), "9");
}

}  // namespace

// A caption typed on the Details page with the Interface Design Tool not
// locked (the builder locks the layout class itself): Save comes on at once
// while the change waits; OK leaves it pending, sending nothing, with the main
// window's title saying so. Opened again, Save is on for the change that
// waits (slip: off until a new edit) and commits it while the window stays.
TEST_F(LayoutBuilderTest, ATypedEditTurnsSaveOnAndOkLeavesItForTheNextSave) {
  int group = 0;
  MarkCalls();
  ASSERT_TRUE(Build(BuilderLayout, [&](TfrmLayoutBuilder* b) {
    Activate(b);
    group = b->CurrentGroup();
    EXPECT_FALSE(b->btnSave->isEnabled());
    Type(b->edtGrpCaption, QStringLiteral("Typed caption"));
    EXPECT_TRUE(b->btnSave->isEnabled()) << "a change waits";
    b->btnOk->click();
  }));
  ASSERT_GT(group, 0);
  EXPECT_TRUE(Calls(QStringLiteral("KVO_EndAdminTrans")).isEmpty());
  EXPECT_TRUE(Calls(QStringLiteral("KVO_DefineFBEx")).isEmpty());
  EXPECT_TRUE(DM->IsModified(ClsGroup, group));
  EXPECT_TRUE(Window->Caption().contains(QStringLiteral("changes pending"))) << Window->Caption().toStdString();
  EXPECT_EQ(ServerValue(ClsGroup, group, 759), "LayGroup49001");

  ASSERT_TRUE(Build(BuilderLayout, [&](TfrmLayoutBuilder* b) {
    EXPECT_TRUE(b->btnSave->isEnabled()) << "the change an OK left waits";
    b->btnSave->click();
    EXPECT_EQ(b->ModalResult(), mrNone) << "the window stays";
    EXPECT_EQ(ServerValue(ClsGroup, group, 759), "Typed caption");
    EXPECT_FALSE(b->btnSave->isEnabled());
    b->btnOk->click();
  }));
  EXPECT_FALSE(DM->IsModified(ClsGroup, group));
}
