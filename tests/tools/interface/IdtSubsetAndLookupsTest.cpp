// The reference-subset dialog and its two users in the Interface Design Tool
// (New Tab, the tab's "..." button), through the real main window against the
// server's starter contract model (class 2471 "Contract" reaches "Parties"
// and "SubContracts"): the tab's class and subset committed and read back by
// another session.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QGuiApplication>
#include <QLocale>
#include <QRegularExpression>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <algorithm>
#include <map>

#include "src/app/ConfigLoomstead.h"
#include "src/comm/QvcConnection.h"
#include "src/comp/ColourCombo.h"
#include "src/comp/QvStdCtrls.h"
#include "src/data/RDataMan.h"
#include "src/data/RInterfaceDesign.h"
#include "src/layout/LayoutDataSet.h"
#include "src/toolkit/BinRefDlg.h"
#include "src/tools/interface/IdtConfigTool.h"
#include "src/tools/interface/IdtPickers.h"
#include "stubs/StubTestSupport.h"
#include "support/MainWindowEnvironment.h"
#include "support/Screenshots.h"
#include "support/ServerFixture.h"
#include "support/WireSession.h"
#include "tools/interface/IdtServerTest.h"

namespace {

// The program's environment is the one IdtWindowTest.cpp adds to this test program.
// Starter screens (see IdtWindowTest.cpp): view 3 "AuditGroupView" with tabs at 2, 5 and 7; view 4
// "AuditProfileTree" shows its results as a tree; layout 3 of view 2 is obsolete.
constexpr int GroupView = 3, TreeView = 4, ObsoleteLayout = 3;

using namespace idt;
namespace f = idt::fact;

constexpr int Contract = 2471, ContractParty = 2473, Parties = 47002;
// Booking (date ranged) reaches Guest through Guests and FormerGuests.
constexpr int Booking = 1550, Guest = 1551, Guests = 15501, FormerGuests = 15502;
constexpr int GroupSubsetFact = 762;

// ---- The dialog's own rules

// A tree of three items as FillTree leaves it: the root may be chosen, its first child not, its second may.
struct DialogTree {
  TfrmBinRefDlg Dialog;
  TTreeNode *Root, *Refused, *Allowed;
  DialogTree() {
    TTreeNodes& items = Dialog.tvBinRefs->Items();
    Root = items.AddChild(nullptr, QStringLiteral("Contract"));
    Refused = items.AddChild(Root, QStringLiteral("Contract : Parties"));
    Allowed = items.AddChild(Root, QStringLiteral("Contract : SubContracts"));
    for (auto [node, image] : {std::pair{Root, 0}, {Refused, 1}, {Allowed, 0}}) {
      node->setData(0, layout::ImageIndexRole, image);
      node->setData(0, layout::SelectedIndexRole, image);
    }
    Root->setExpanded(true);
    Dialog.show();
    QApplication::processEvents();
  }
  void DoubleClick(TTreeNode* node) {
    QWidget* viewport = Dialog.tvBinRefs->viewport();
    const QPoint at = Dialog.tvBinRefs->visualItemRect(node).center();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
    QApplication::processEvents();
  }
};

TEST(BinRefDlgTest, OkFollowsThePictureAndADoubleClickClosesOnlyOnAChoosableItem) {
  {
    DialogTree t;
    EXPECT_EQ(t.Dialog.Caption(), QStringLiteral("Select Reference Subset"));
    EXPECT_EQ(t.Dialog.minimumSize(), QSize(385, 400));
    EXPECT_TRUE(t.Dialog.OKBtn->isEnabled()) << "before any selection";
    EXPECT_EQ(t.Dialog.SelectedDataSet(), nullptr);
    t.Dialog.SetTargetClass(QStringLiteral("Contract"));
    EXPECT_EQ(t.Dialog.edtSlaveClass->Text(), QStringLiteral("Contract"));
    EXPECT_TRUE(t.Dialog.edtSlaveClass->ReadOnly());
  }
  const struct {
    const char* Case;
    int Item;  // 0 root, 1 refused, 2 allowed
    bool OkEnabled;
    int AfterDoubleClick;
  } cases[] = {
      {"image 1: OK off, the double click does nothing", 1, false, mrNone},
      {"image 0: OK on, the double click closes with OK", 2, true, mrOk},
      {"the root: image 0 too", 0, true, mrOk},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    DialogTree t;
    TTreeNode* node = c.Item == 0 ? t.Root : c.Item == 1 ? t.Refused : t.Allowed;
    t.DoubleClick(node);
    EXPECT_EQ(t.Dialog.tvBinRefs->Selected(), node);
    EXPECT_EQ(t.Dialog.OKBtn->isEnabled(), c.OkEnabled);
    EXPECT_EQ(t.Dialog.ModalResult(), c.AfterDoubleClick);
  }
  // After an item of image 1, one of image 0 turns OK on again; Cancel closes whatever is selected.
  DialogTree t;
  t.Dialog.tvBinRefs->SetSelected(t.Refused);
  t.Dialog.tvBinRefs->SetSelected(t.Allowed);
  EXPECT_TRUE(t.Dialog.OKBtn->isEnabled());
  t.Dialog.tvBinRefs->SetSelected(t.Refused);
  EXPECT_FALSE(t.Dialog.OKBtn->isEnabled());
  EXPECT_TRUE(t.Dialog.CancelBtn->isEnabled());
  EXPECT_EQ(t.Dialog.CancelBtn->ModalResult(), int(mrCancel));
}

// ---- Through the main window

class IdtSubsetTest : public IdtServerTest {
 protected:
  // The class picker takes PickClass; the subset dialog is noted and answered by OnSubsetDialog.
  int Answer(const DialogRequest& r) override {
    if (auto* picker = dynamic_cast<TfrmSelectClass*>(r.Dialog)) {
      Offered.clear();
      for (int i = 0; i < picker->lbClasses->Count(); ++i) Offered << int(picker->lbClasses->Objects(i));
      if (!Offered.contains(PickClass)) return mrCancel;
      picker->lbClasses->SetItemIndex(int(Offered.indexOf(PickClass)));
      return mrOk;
    }
    if (auto* files = qobject_cast<QFileDialog*>(r.Dialog)) {
      BrowseStart = files->directory().absolutePath();
      if (PickFile.isEmpty()) return mrCancel;
      files->selectFile(PickFile);
      return mrOk;
    }
    if (auto* dialog = dynamic_cast<TfrmBinRefDlg*>(r.Dialog)) {
      SubsetCaption = r.Caption;
      SubsetTarget = dialog->edtSlaveClass->Text();
      SubsetItems.clear();
      for (TTreeNode* n = dialog->tvBinRefs->Items().GetFirstNode(); n; n = n->GetNext())
        SubsetItems << QStringLiteral("%1%2/%3").arg(QString(n->Level() * 2, u' '), n->Text())
                           .arg(TfrmBinRefDlg::ImageIndexOf(n));
      return OnSubsetDialog ? OnSubsetDialog(*dialog) : int(mrCancel);
    }
    return MainWindowServerTest::Answer(r);
  }
  // Selects the dialog's item of that text and answers OK.
  static int ChooseItem(TfrmBinRefDlg& dialog, const QString& text) {
    for (TTreeNode* n = dialog.tvBinRefs->Items().GetFirstNode(); n; n = n->GetNext())
      if (n->Text() == text) dialog.tvBinRefs->SetSelected(n);
    return mrOk;
  }

  void Commit(TfrmConfig* tool) {
    Window->btnCommit->click();
    Activate(tool);
  }
  // The "Tab Section" node of a view, selected with the tree focused.
  static void SelectTabSection(TfrmConfig* tool, int view) {
    TTreeNode* node = tool->FindNode(ClsView, view);
    ASSERT_NE(node, nullptr);
    node->SetExpanded(true);
    QApplication::processEvents();
    Select(Child(tool->FindNode(ClsView, view), QStringLiteral("Tab Section")));
    Focus(tool->tvCurrent);
  }
  // A new view of the class, made through New on "Views".
  int NewViewOf(TfrmConfig* tool, int classKey) {
    Select(Root(tool, 2));
    Focus(tool->tvCurrent);
    PickClass = classKey;
    tool->New();
    TTreeNode* made = tool->tvCurrent->Selected();
    EXPECT_TRUE(made && made->Parent() && made->Parent()->Expanded()) << "the new view is shown under Views";
    const TRConfigNode* r = tool->CurrentRecord();
    return r && r->Kind == nkView ? r->ViewKey : 0;
  }
  QStringList Calls(qsizetype from, const QString& pattern) const {
    return FServer->CallLog().mid(from).filter(QRegularExpression(pattern));
  }

  int PickClass = 0;
  QList<int> Offered;
  QString PickFile, BrowseStart;
  std::function<int(TfrmBinRefDlg&)> OnSubsetDialog;
  QString SubsetCaption, SubsetTarget;
  QStringList SubsetItems;
};

// New on "Tab Section": the dialog offers the class's reference subsets; Cancel makes nothing, OK without a
// choice takes the view's class, a chosen subset gives the tab its class and fact; committed and read back.
TEST_F(IdtSubsetTest, NewTabTakesItsClassAndSubsetFromTheDialog) {
  TfrmConfig* tool = Open();
  ASSERT_NE(tool, nullptr);
  Select(Root(tool, 2));
  Lock(tool);
  const int view = NewViewOf(tool, Contract);
  ASSERT_GT(view, 0);
  const auto tabsOfView = [&] { return ChildrenOf(ClsTab, f::TabView, view); };

  SelectTabSection(tool, view);
  OnSubsetDialog = [](TfrmBinRefDlg&) { return int(mrCancel); };
  const qsizetype mark = FServer->CallLog().size();
  tool->New();
  EXPECT_EQ(SubsetCaption, QStringLiteral("Select Reference Subset for Tab"));
  EXPECT_EQ(SubsetTarget, QStringLiteral("Contract"));
  EXPECT_EQ(SubsetItems.join(u'|').toStdString(), "Contract/0|  ContractParty : Parties/0|  Contract : SubContracts/0")
      << "every data set may be chosen; the obsolete subset is left out";
  EXPECT_TRUE(tabsOfView().isEmpty()) << "cancelled";
  EXPECT_TRUE(Calls(mark, QStringLiteral("^KVO_LockObject .* 2=161 3=0$")).isEmpty()) << "no key asked for";

  // OK without a choice: the view's class, no subset.
  OnSubsetDialog = [](TfrmBinRefDlg&) { return int(mrOk); };
  SelectTabSection(tool, view);
  tool->New();
  ASSERT_EQ(tabsOfView().size(), 1);
  const int plain = tabsOfView().first();
  EXPECT_EQ(DM->GetObjRefKey(ClsTab, plain, f::TabClass), Contract);
  EXPECT_TRUE(DM->IsNull(ClsTab, plain, f::TabSubsetFact));

  // A chosen subset: the tab reaches the association class through it.
  OnSubsetDialog = [](TfrmBinRefDlg& d) { return ChooseItem(d, QStringLiteral("ContractParty : Parties")); };
  SelectTabSection(tool, view);
  tool->New();
  ASSERT_EQ(tabsOfView().size(), 2);
  const int tab = tabsOfView().last();
  EXPECT_EQ(Calls(mark, QStringLiteral("^KVO_LockObject .* 2=161 3=0$")).size(), 2);
  const QString name = QStringLiteral("Tab(%1)").arg(tab);
  QString text;
  DM->GetObjStrVal(ClsTab, tab, f::TabName, text);
  EXPECT_EQ(text, name);
  EXPECT_EQ(DM->GetObjRefKey(ClsTab, tab, f::TabClass), ContractParty);
  EXPECT_EQ(DM->GetObjRefKey(ClsTab, tab, f::TabSubsetFact), Parties);
  EXPECT_EQ(DM->GetObjIntVal(ClsTab, tab, f::TabPosition), 2);
  const int manager = DM->GetObjRefKey(ClsTab, tab, f::TabManager);
  EXPECT_EQ(DM->GetObjRefKey(ClsManager, manager, f::MgrClass), ContractParty);
  const int toolbar = DM->GetObjRefKey(ClsManager, manager, f::MgrToolbar);
  EXPECT_GT(toolbar, 0);
  ASSERT_NE(tool->tvCurrent->Selected(), nullptr);
  EXPECT_EQ(tool->tvCurrent->Selected()->Text(), name);
  EXPECT_EQ(tool->tvCurrent->Selected()->Parent()->Text(), QStringLiteral("Tab Section"));

  Commit(tool);
  const auto stored = ServerFacts(ClsTab, tab, {f::TabName, f::TabView, f::TabClass, f::TabSubsetFact, f::TabManager});
  EXPECT_EQ(stored, (std::map<int, std::string>{{f::TabName, name.toStdString()},
                                                 {f::TabView, std::to_string(view)},
                                                 {f::TabClass, std::to_string(ContractParty)},
                                                 {f::TabSubsetFact, std::to_string(Parties)},
                                                 {f::TabManager, std::to_string(manager)}}));
  const auto storedManager = ServerFacts(ClsManager, manager, {f::MgrName, f::MgrClass, f::MgrToolbar});
  EXPECT_EQ(storedManager, (std::map<int, std::string>{{f::MgrName, name.toStdString()},
                                                        {f::MgrClass, std::to_string(ContractParty)},
                                                        {f::MgrToolbar, std::to_string(toolbar)}}));
}

// The "..." of Reference Subset Fact: with layout groups under the tab the dialog offers only the subsets that
// reach the tab's class; the tab and its groups that used the old subset take the new one as one step: the tab
// or a group locked elsewhere changes nothing (slip: the tab and the first group changed before the held one
// refuses, and Save stores the groups disagreeing), and Undo of the tab takes the groups back with it.
TEST_F(IdtSubsetTest, TheTabsSubsetButtonMovesTheTabAndItsGroups) {
  TfrmConfig* tool = Open();
  ASSERT_NE(tool, nullptr);
  Select(Root(tool, 2));
  Lock(tool);
  const int view = NewViewOf(tool, Booking);
  ASSERT_GT(view, 0);
  SelectTabSection(tool, view);
  OnSubsetDialog = [](TfrmBinRefDlg& d) { return ChooseItem(d, QStringLiteral("Guest : Guests")); };
  tool->New();
  const QList<int> tabs = ChildrenOf(ClsTab, f::TabView, view);
  ASSERT_EQ(tabs.size(), 1);
  const int tab = tabs.first();
  ASSERT_EQ(DM->GetObjRefKey(ClsTab, tab, f::TabSubsetFact), Guests);
  // A layout of the tab with two groups reached through Guests.
  Select(tool->FindNode(ClsTab, tab));
  Focus(tool->tvCurrent);
  tool->New();
  const int manager = DM->GetObjRefKey(ClsTab, tab, f::TabManager);
  const QList<int> layouts = LayoutsOf(manager);
  ASSERT_EQ(layouts.size(), 1);
  QList<int> groups;
  ASSERT_TRUE(tool->StartUpdate(ClsGroup, NewObjectKey));
  for (int position : {1, 2}) {
    const int group = DM->NewObject(ClsGroup);
    ASSERT_GT(group, 0);
    DM->SetObjVal(ClsGroup, group, f::GroupLayout, layouts.first(), {});
    DM->SetObjVal(ClsGroup, group, f::GroupPosition, position, {});
    DM->SetObjVal(ClsGroup, group, GroupSubsetFact, Guests, {});
    groups << group;
  }
  Commit(tool);
  Lock(tool);
  const auto subsetOf = [&](int c, int o, int fct) { return DM->GetObjRefKey(c, o, fct); };
  const auto chooseFormer = [](TfrmBinRefDlg& d) { return ChooseItem(d, QStringLiteral("Guest : FormerGuests")); };

  // The tab held elsewhere: nothing is written.
  {
    const auto holder = HoldElsewhere({{ClsTab, tab}});
    Select(tool->FindNode(ClsTab, tab));
    OnSubsetDialog = chooseFormer;
    tool->btnTabsTab_BinRef->click();
    EXPECT_EQ(subsetOf(ClsTab, tab, f::TabSubsetFact), Guests);
    for (int group : groups) EXPECT_EQ(subsetOf(ClsGroup, group, GroupSubsetFact), Guests);
    holder->Logout();
  }

  // The second group held elsewhere: nothing is written either, and the message names the group.
  {
    const auto holder = HoldElsewhere({{ClsGroup, groups.last()}});
    Select(tool->FindNode(ClsTab, tab));
    OnSubsetDialog = chooseFormer;
    Shown.clear();
    tool->btnTabsTab_BinRef->click();
    EXPECT_TRUE(Shown.join(u'|').contains(
        QStringLiteral("The object %1 of class %2 is locked by designer.").arg(groups.last()).arg(ClsGroup)))
        << Shown.join(u'|').toStdString();
    EXPECT_EQ(subsetOf(ClsTab, tab, f::TabSubsetFact), Guests);
    for (int group : groups) EXPECT_EQ(subsetOf(ClsGroup, group, GroupSubsetFact), Guests);
    EXPECT_FALSE(DM->IsLocked(ClsTab, tab)) << "the step's locks are given back";
    EXPECT_FALSE(DM->IsLocked(ClsGroup, groups.first()));
    holder->Logout();
  }

  // Free: the tab and both groups take the new subset; Undo of the tab takes all three back.
  Select(tool->FindNode(ClsTab, tab));
  SubsetItems.clear();
  OnSubsetDialog = [](TfrmBinRefDlg& d) {
    ChooseItem(d, QStringLiteral("Guest : FormerGuests"));
    d.tvBinRefs->expandAll();
    d.show();
    QApplication::processEvents();
    EXPECT_TRUE(d.grab().save(ScreenshotPath(QStringLiteral("idt-reference-subset.png"))));
    d.hide();
    return int(mrOk);
  };
  tool->btnTabsTab_BinRef->click();
  EXPECT_EQ(SubsetItems.join(u'|').toStdString(), "Booking/1|  Guest : Guests/0|  Guest : FormerGuests/0")
      << "only the subsets that reach the tab's class may be chosen";
  EXPECT_EQ(subsetOf(ClsTab, tab, f::TabSubsetFact), FormerGuests);
  EXPECT_EQ(tool->edtTabsTab_BinRef->Text(), QStringLiteral("FormerGuests"));
  for (int group : groups) EXPECT_EQ(subsetOf(ClsGroup, group, GroupSubsetFact), FormerGuests);
  Select(tool->FindNode(ClsTab, tab));
  tool->Undo();
  EXPECT_EQ(subsetOf(ClsTab, tab, f::TabSubsetFact), Guests);
  for (int group : groups) EXPECT_EQ(subsetOf(ClsGroup, group, GroupSubsetFact), Guests);
  Select(tool->FindNode(ClsTab, tab));
  OnSubsetDialog = chooseFormer;
  tool->btnTabsTab_BinRef->click();
  ASSERT_EQ(subsetOf(ClsGroup, groups.last(), GroupSubsetFact), FormerGuests);

  // The same subset again changes nothing; the commit stores the new one.
  OnSubsetDialog = [](TfrmBinRefDlg& d) { return ChooseItem(d, QStringLiteral("Guest : FormerGuests")); };
  const qsizetype mark = FServer->CallLog().size();
  tool->btnTabsTab_BinRef->click();
  EXPECT_TRUE(Calls(mark, QStringLiteral("^KVO_LockObject ")).isEmpty());
  Commit(tool);
  EXPECT_EQ(ServerFacts(ClsTab, tab, {f::TabSubsetFact}).at(f::TabSubsetFact), std::to_string(FormerGuests));
  EXPECT_EQ(ServerFacts(ClsGroup, groups.first(), {GroupSubsetFact}).at(GroupSubsetFact), std::to_string(FormerGuests));
  EXPECT_EQ(ServerFacts(ClsGroup, groups.last(), {GroupSubsetFact}).at(GroupSubsetFact), std::to_string(FormerGuests));
}

// New on "Summary Views" offers only date-ranged classes; the summary view takes the class's view as its
// associated view and a "List Section"; committed and read back.
TEST_F(IdtSubsetTest, NewSummaryViewOfADateRangedClass) {
  TfrmConfig* tool = Open();
  ASSERT_NE(tool, nullptr);
  Select(Root(tool, 2));
  Lock(tool);
  const int view = NewViewOf(tool, Booking);
  ASSERT_GT(view, 0);
  Select(Root(tool, 3));
  Focus(tool->tvCurrent);
  PickClass = Booking;
  tool->New();
  EXPECT_EQ(Offered, QList<int>({Booking, 1683, 2493}))
      << "only date-ranged classes (1683: the runtime data's Tariff, 2493: the master/detail data's terms)";
  const TRConfigNode* r = tool->CurrentRecord();
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(r->Kind, nkSummaryView);
  const int summary = r->ViewKey;
  QString name;
  DM->GetObjStrVal(ClsView, summary, f::ViewName, name);
  EXPECT_EQ(name, QStringLiteral("Booking Summary"));
  EXPECT_EQ(DM->GetObjIntVal(ClsView, summary, f::ViewKind), 1);
  EXPECT_EQ(DM->GetObjRefKey(ClsView, summary, f::ViewAssociated), view);
  EXPECT_EQ(tool->GetAssociatedView(Booking), view);
  ASSERT_EQ(tool->tvCurrent->Selected()->Count(), 1);
  EXPECT_EQ(tool->tvCurrent->Selected()->Item(0)->Text(), QStringLiteral("List Section"));
  Commit(tool);
  EXPECT_EQ(ServerFacts(ClsView, summary, {f::ViewName, f::ViewClass, f::ViewKind, f::ViewAssociated}),
            (std::map<int, std::string>{{f::ViewName, "Booking Summary"},
                                        {f::ViewClass, std::to_string(Booking)},
                                        {f::ViewKind, "1"},
                                        {f::ViewAssociated, std::to_string(view)}}));
}

// Browse on the View page: the dialog starts in the help path; a file there is stored relative to it, one
// elsewhere with its full path, and Cancel writes nothing.
TEST_F(IdtSubsetTest, HelpBrowseStoresAFileRelativeToTheHelpPath) {
  TfrmConfig* tool = Open();
  ASSERT_NE(tool, nullptr);
  QTemporaryDir help, elsewhere;
  ASSERT_TRUE(QDir(help.path()).mkpath(QStringLiteral("Views")));
  const QString inside = help.filePath(QStringLiteral("Views/Groups.htm"));
  const QString outside = elsewhere.filePath(QStringLiteral("Other.htm"));
  for (const QString& file : {inside, outside}) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  DM->Connection->HelpPath = help.path();
  Select(tool->FindNode(ClsView, GroupView));
  Lock(tool);
  Select(tool->FindNode(ClsView, GroupView));
  tool->pgcDetail->SetActivePage(tool->Pages[TfrmConfig::pgView]);
  const auto stored = [&] {
    QString text;
    DM->GetObjStrVal(ClsView, GroupView, f::ViewHelpLocation, text);
    return text;
  };
  const struct {
    const char* Case;
    QString Pick, Stored;
  } cases[] = {
      {"a file under the help path", inside, QStringLiteral("Views/Groups.htm")},
      {"cancelled", QString(), QStringLiteral("Views/Groups.htm")},
      {"a file elsewhere", outside, outside},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    PickFile = c.Pick;
    BrowseStart.clear();
    tool->btnViewTab_HelpFileBrowse->click();
    EXPECT_EQ(BrowseStart, QDir(help.path()).absolutePath());
    EXPECT_EQ(stored(), c.Stored);
    EXPECT_EQ(tool->edtViewTab_HelpFile->Text(), c.Stored);
  }
}

// The Tree page's drag and drop boxes: what each tick allows, in update mode only; a click also writes.
TEST_F(IdtSubsetTest, TreeDragOptionsFollowTheirTicksInUpdateMode) {
  TfrmConfig* tool = Open();
  ASSERT_NE(tool, nullptr);
  Select(tool->FindNode(ClsView, TreeView));
  const auto states = [&] {
    QString out;
    for (QWidget* w : std::initializer_list<QWidget*>{tool->cbTreeTab_Drag, tool->cbTreeTab_Drop,
                                                      tool->cbTreeTab_MultiSelect, tool->cbTreeTab_AutoCommit,
                                                      tool->cmbTreeTab_DropTrigger, tool->rbAutoCommitAlways,
                                                      tool->rbAutoCommitView})
      out += w->testAttribute(Qt::WA_ForceDisabled) ? u'0' : u'1';  // its own state, whatever the page's
    return out.toStdString();
  };
  tool->EnableTreeDragOptions();
  EXPECT_EQ(states(), "0000000") << "not in update mode";
  Lock(tool);
  Select(tool->FindNode(ClsView, TreeView));
  // Editable, as the page's fill leaves them for an editable view.
  for (TQvCheckBox* box : {tool->cbTreeTab_Drag, tool->cbTreeTab_Drop, tool->cbTreeTab_AutoCommit,
                           tool->cbTreeTab_MultiSelect}) {
    box->SetReadOnly(false);
    if (box->Checked()) box->SetChecked(false);
  }
  tool->cmbTreeTab_DropTrigger->SetReadOnly(false);
  tool->EnableTreeDragOptions();
  const struct {
    const char* Case;
    TQvCheckBox* Box;
    bool Tick;
    const char* States;  // drag, drop, multiple, auto-commit, trigger, always, between views
  } steps[] = {
      {"nothing ticked", nullptr, false, "1100000"},
      {"drag: multiple selection", tool->cbTreeTab_Drag, true, "1110000"},
      {"drop: auto-commit and trigger", tool->cbTreeTab_Drop, true, "1111100"},
      {"auto-commit: its choices", tool->cbTreeTab_AutoCommit, true, "1111111"},
      {"no drop: auto-commit off, its choices too", tool->cbTreeTab_Drop, false, "1110000"},
      {"no drag", tool->cbTreeTab_Drag, false, "1100000"},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.Case);
    if (step.Box) step.Box->SetChecked(step.Tick);
    EXPECT_EQ(states(), step.States);
  }
  EXPECT_EQ(DM->GetObjIntVal(ClsView, TreeView, f::ViewTreeAllowDrop), 0) << "written by the click";
  tool->cbTreeTab_Drag->SetChecked(true);
  EXPECT_EQ(DM->GetObjIntVal(ClsView, TreeView, f::ViewTreeAllowDrag), 1);
}

// The colour combos draw their entries with a swatch, the text greyed outside update mode.
TEST_F(IdtSubsetTest, ColourCombosAreDrawnGreyedOutsideUpdateMode) {
  TfrmConfig* tool = Open();
  ASSERT_NE(tool, nullptr);
  TComboBox* combo = tool->cmbViewTab_ListSectColour;
  EXPECT_EQ(combo->Style(), csOwnerDrawFixed);
  FillColourCombo(combo, 0x0000FF);  // red, as $00BBGGRR
  const int red = combo->ItemIndex();
  ASSERT_GT(red, 1);
  // The colour the item's text is drawn in: the commonest colour other than the background right of the swatch.
  const auto textColour = [&](TOwnerDrawState state) {
    QImage image(200, 20, QImage::Format_RGB32);
    QPainter painter(&image);
    combo->DrawItem(&painter, red, QRect(0, 0, 200, 20), state);
    painter.end();
    EXPECT_EQ(image.pixelColor(10, 10), QColor(Qt::red)) << "the swatch";
    const QRgb background = image.pixel(199, 19);
    std::map<QRgb, int> counts;
    for (int x = 24; x < 200; ++x)
      for (int y = 0; y < 20; ++y)
        if (image.pixel(x, y) != background) ++counts[image.pixel(x, y)];
    const auto most = std::max_element(counts.begin(), counts.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    return most == counts.end() ? QColor() : QColor(most->first);
  };
  QFont plain = combo->font();  // drawn without smoothing, the text shows its colour exactly
  plain.setStyleStrategy(QFont::NoAntialias);
  combo->setFont(plain);
  const QColor grey = combo->palette().color(QPalette::Disabled, QPalette::Text);
  const QColor highlighted = combo->palette().color(QPalette::HighlightedText);
  ASSERT_NE(grey, highlighted);
  EXPECT_EQ(textColour({odSelected}), grey) << "not in update mode";
  Lock(tool);
  EXPECT_EQ(textColour({odSelected}), highlighted) << "in update mode";
  EXPECT_EQ(textColour({}), grey) << "an unmarked entry";
}

// A moved row of the tabs grid moves the tabs (positions and tree) and refills the tab order.
TEST_F(IdtSubsetTest, AMovedTabsGridRowMovesTheTabs) {
  TfrmConfig* tool = Open();
  ASSERT_NE(tool, nullptr);
  const QList<int> tabs = TabsInOrder(GroupView);
  ASSERT_EQ(tabs.size(), 3);
  Select(tool->FindNode(ClsView, GroupView));
  Lock(tool);
  SelectTabSection(tool, GroupView);
  tool->tvCurrent->Selected()->SetExpanded(true);
  QApplication::processEvents();
  tool->FillTabOrderList(GroupView);  // 2, 5, 7 become 1, 2, 3
  tool->grdTabsGridRowMoved(3, 1);
  QList<int> positions, order;
  for (int tab : tabs) positions << DM->GetObjIntVal(ClsTab, tab, f::TabPosition);
  for (const auto& e : tool->TabOrder()) order << e.Tab;
  EXPECT_EQ(positions, QList<int>({2, 3, 1}));
  EXPECT_EQ(order, QList<int>({tabs[2], tabs[0], tabs[1]})) << "the order list filled again";
  TTreeNode* section = Child(tool->FindNode(ClsView, GroupView), QStringLiteral("Tab Section"));
  ASSERT_NE(section, nullptr);
  ASSERT_EQ(section->Count(), 3);
  EXPECT_EQ(section->Item(0), tool->FindNode(ClsTab, tabs[2]));
}

// The Obsolete/Restore item of the pop-up menu restores on the Obsolete page.
TEST_F(IdtSubsetTest, ThePopUpRecycleItemRestoresOnTheObsoletePage) {
  TfrmConfig* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  tool->pgcListView->SetActivePage(tool->tsObsolete);
  Select(tool->FindNode(ClsLayout, ObsoleteLayout));
  ASSERT_EQ(tool->CurrentRecord()->Kind, nkObsoleteLayout);
  ASSERT_TRUE(DM->IsObsolete(ClsLayout, ObsoleteLayout));
  tool->PopRecycle->trigger();
  EXPECT_FALSE(DM->IsObsolete(ClsLayout, ObsoleteLayout));
}

}  // namespace
