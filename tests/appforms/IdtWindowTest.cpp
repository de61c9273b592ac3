// The Interface Design Tool's window through the real main window against
// the server's starter screen configuration: the trees it opens on, the
// detail pages each node offers, lock and rename by label with the commit
// read back by another session, the edit protocol of the detail controls and
// their value rules, the rebuild's re-selection, tab drags, the operation
// masks, the tool menu, the pickers over what the window loads, and
// screenshots.
#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

#include "src/appforms/ConfigLoomstead.h"
#include "src/appforms/IdtConfigTool.h"
#include "src/appforms/IdtInplaceSearch.h"
#include "src/appforms/IdtPickers.h"
#include "src/comp/ColourCombo.h"
#include "src/comp/DunmoreStringGrid.h"
#include "src/comp/QvStdCtrls.h"
#include "src/data/RDataMan.h"
#include "src/data/RAdminListFactBased.h"
#include "src/data/RInterfaceDesign.h"
#include "stubs/StubTestSupport.h"
#include "support/Screenshots.h"
#include "support/ServerFixture.h"
#include "support/WireSession.h"
#include "MainWindowEnvironment.h"

namespace {

[[maybe_unused]] auto* const gEnvironment = ::testing::AddGlobalTestEnvironment(new MainWindowEnvironment);

using namespace idt;
namespace f = idt::fact;

// Starter views: 3 "AuditGroupView" (manager 3, tabs 1-3 at 2, 5, 7 with
// managers 4-6), 2 "AuditProfileView" (manager 2), 4 "AuditProfileTree"
// (913 = 2), "EscalationView"; summary views "Status Summary" and
// "AuditGroup Summary"; toolbar 1 of the main frame; operation 3 the gap.
constexpr int GroupView = 3, ProfileView = 2, GroupManager = 3, GapOperation = 3;

class IdtWindowTest : public MainWindowServerTest {
 protected:
  // A server of its own for each test: the tests commit to the starter data.
  void SetUp() override {
    StartServer({});
    if (HasFatalFailure()) return;
    AddUser(FServer->DbFile(), "designer", 1);  // the second session
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Configuration Loomstead"));
    RegisterInterfaceDesignTool();
    YesAnswer = mrYes;
    ASSERT_NO_FATAL_FAILURE(PrepareLogin());
  }
  void TearDown() override {
    ReleaseEdits();
    CloseMainWindow();
    RegisterToolWindow(TfrmConfig::ToolClass, {});
    QLocale::setDefault(QLocale::c());
    TearDownTestSuite();
  }

  TfrmConfig* Open() {
    LogIn({QStringLiteral("-nss")});
    if (HasFatalFailure()) return nullptr;
    Window->show();
    DM = GetDataMan();
    Window->CreateConfigTool(TfrmConfig::ToolClass, 0, 0);
    auto* tool = dynamic_cast<TfrmConfig*>(Window->ActiveConfigTool());
    if (tool) Activate(tool);
    return tool;
  }
  static void Activate(QWidget* w) {
    w->show();
    QApplication::setActiveWindow(w);
    QApplication::processEvents();
  }
  static void Focus(QWidget* w) {
    w->setFocus();
    QApplication::processEvents();
  }
  void Lock(TfrmConfig* tool) {
    Window->btnLock->click();
    Activate(tool);
  }
  static TTreeNode* Root(TfrmConfig* tool, int index) {
    TTreeNode* n = tool->tvCurrent->Items().GetFirstNode();
    for (int i = 0; n && i < index; ++i) n = n->GetNextSibling();
    return n;
  }
  static TTreeNode* Child(TTreeNode* parent, const QString& text) {
    for (int i = 0; parent && i < parent->Count(); ++i)
      if (parent->Item(i)->Text() == text) return parent->Item(i);
    return nullptr;
  }
  static QStringList Texts(const TTreeNode* parent) {
    QStringList out;
    for (int i = 0; parent && i < parent->Count(); ++i) out.append(parent->Item(i)->Text());
    return out;
  }
  static void Select(TTreeNode* node) {
    ASSERT_NE(node, nullptr);
    node->TreeView()->SetSelected(node);
    QApplication::processEvents();
  }
  static void Expand(TTreeNode* node) {
    ASSERT_NE(node, nullptr);
    node->SetExpanded(true);
    QApplication::processEvents();
  }
  // The pages whose tabs show, by caption, and the active one.
  static std::string PageSet(TfrmConfig* tool) {
    QStringList shown;
    for (TTabSheet* page : tool->Pages)
      if (page->TabVisible()) shown << page->Caption().trimmed();
    const int active = tool->ActiveDetailPage();
    return (shown.join(u',') + QStringLiteral(" | ") +
            (active >= 0 ? tool->Pages[active]->Caption() : QStringLiteral("none")))
        .toStdString();
  }
  // Types into the open label editor of the Current tree and ends the edit.
  static void TypeLabel(TfrmConfig* tool, const QString& text) {
    auto* editor = qobject_cast<QLineEdit*>(tool->tvCurrent->indexWidget(tool->tvCurrent->currentIndex()));
    ASSERT_NE(editor, nullptr) << "the label editor is open";
    editor->setText(text);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
  }
  // Types into an edit field and leaves it for a read-only field, which writes it.
  static void TypeAndLeave(TfrmConfig* tool, TEdit* edit, const QString& text) {
    Focus(edit);
    if (edit->Text() == text) edit->SetText(text + QLatin1Char('.'));  // the field shows no stored value yet
    edit->SetText(text);
    Focus(tool->tvCurrent);
  }
  static void Choose(TComboBox* combo, int index) {
    combo->SetItemIndex(index);
    if (combo->OnChange) combo->OnChange(combo);
  }
  QString Str(int c, int o, int fct) const {
    QString s;
    DM->GetObjStrVal(c, o, fct, s);
    return s;
  }
  qsizetype Count(const QString& text) const { return Shown.filter(text).size(); }
  // A view's name as another session reads it from the server.
  std::string ServerViewName(int view) {
    using W = WireSession;
    WireSession other;
    std::string error;
    if (!other.Login(*FServer, "designer", error)) return "login: " + error;
    std::vector<nqw::wire::Value> out;
    const auto in = W::Inputs("KVO_GetFactBased", {{1, W::Int(other.SessionId)}, {2, W::Int(1)},
                                                   {3, W::Int(ClsView)}, {4, W::Int(view)}, {7, W::Int(1)},
                                                   {8, W::Ints({f::ViewName})}});
    std::string name = "not read";
    if (other.Call("KVO_GetFactBased", in, &out, &error) == 0) {
      for (size_t i = 0; i < out.at(6).Size(); ++i)
        if (out.at(6).At(i).Int() == f::ViewName) name = std::string(out.at(8).At(i).Text());
    } else {
      name = "call: " + error;
    }
    other.Logout();
    return name;
  }

  TRDataMan* DM = nullptr;
};

TEST_F(IdtWindowTest, OpensOnTheRootsWithViewsByNameAndTheirSections) {
  TfrmConfig* tool = Open();
  ASSERT_NE(tool, nullptr);
  EXPECT_EQ(tool->Caption(), QStringLiteral("Interface Design Tool"));
  EXPECT_EQ(tool->HelpContext, 10003);
  QStringList roots;
  for (int i = 0; Root(tool, i); ++i) roots << Root(tool, i)->Text();
  EXPECT_EQ(roots, (QStringList{"System", "Main Frame", "Views", "Summary Views"}));
  EXPECT_EQ(Texts(Root(tool, 2)), (QStringList{"AuditGroupView", "AuditProfileTree", "AuditProfileView", "EscalationView"}));
  EXPECT_EQ(Texts(Root(tool, 3)), (QStringList{"Status Summary", "AuditGroup Summary"})) << "the data manager's order";
  EXPECT_EQ(Texts(Child(Root(tool, 2), "AuditGroupView")),
            (QStringList{"List Section", "Toolbars", "Detail Section", "Tab Section"}));
  EXPECT_EQ(Texts(Child(Root(tool, 2), "AuditProfileTree")),
            (QStringList{"Tree Section", "Toolbars", "Detail Section", "Tab Section"}));
  // The first fill selects System: the configuration's items by name, with type 38 hidden behind the gate.
  EXPECT_EQ(tool->tvCurrent->Selected(), Root(tool, 0));
  EXPECT_EQ(PageSet(tool), "Configuration | Configuration");
  const int items = DM->GetObjIntVal(ClsConfig, 1, f::CfgItemCount);
  int shown = 0;
  for (int i = 0; i < items; ++i)
    if (!tool->HideType38Items() || DM->GetObjChildIntVal(ClsConfig, 1, f::CfgItemType, i) != 38) ++shown;
  ASSERT_GT(items, 0);
  EXPECT_EQ(tool->grdConfig->RowCount(), std::max(2, shown + 1));
  QString first;
  DM->GetObjChildStrVal(ClsConfig, 1, f::CfgItemName, int(tool->grdConfig->Objects(0, 1)), first);
  EXPECT_EQ(tool->grdConfig->GetCellText(0, 1), first);
  EXPECT_EQ(tool->grdConfig->GetCellText(1, 0), QStringLiteral("Value"));
  EXPECT_EQ(tool->grdToolbar->ColCount(), 39) << "the row selector and 38 operation columns";
  EXPECT_TRUE(tool->SearchResultsToolbars());
  EXPECT_TRUE(tool->ExportLists());
}

// Every node kind as one table: the pages it offers and the active one.
TEST_F(IdtWindowTest, PageSetsByNodeKind) {
  TfrmConfig* tool = Open();
  ASSERT_NE(tool, nullptr);
  TTreeNode* group = Child(Root(tool, 2), "AuditGroupView");
  for (const char* section : {"Toolbars", "Detail Section", "Tab Section"}) Expand(Child(group, section));
  TTreeNode* tabs = Child(group, "Tab Section");
  ASSERT_EQ(tabs->Count(), 3);
  // A tab opens when its manager has layouts (the server answers the 744 subset with its size).
  EXPECT_TRUE(tabs->Item(0)->HasChildren());
  EXPECT_FALSE(tabs->Item(1)->HasChildren());
  Expand(tabs->Item(0));
  TTreeNode* profileDetail = Child(Child(Root(tool, 2), "AuditProfileView"), "Detail Section");
  Expand(profileDetail);
  const struct {
    const char* Case;
    TTreeNode* Node;
    const char* Pages;
  } cases[] = {
      {"System", Root(tool, 0), "Configuration | Configuration"},
      {"Main Frame", Root(tool, 1), "Toolbar |  Toolbar"},
      {"Views", Root(tool, 2), "View | View"},
      {"Summary Views", Root(tool, 3), "View | View"},
      {"a view", group, "Configuration,View | View"},
      {"a summary view", Root(tool, 3)->Item(0), "View,List | View"},
      {"List Section", Child(group, "List Section"), "View,List | List"},
      {"Tree Section", Child(Child(Root(tool, 2), "AuditProfileTree"), "Tree Section"), "View,Tree | Tree"},
      {"Detail Section", Child(group, "Detail Section"), "View,Detail | Detail"},
      {"Tab Section", tabs, "View,Tabs | Tabs"},
      {"a tab", tabs->Item(0), "View,Tabs,Toolbar | Tabs"},  // the tab titles its page " Toolbar"
      {"a tab's layout", tabs->Item(0)->Item(0), "View,Tabs,Layout | Layout"},
      {"a layout", profileDetail->Item(0), "View,Detail,Layout | Layout"},
      {"Toolbars", Child(group, "Toolbars"), "View | View"},
      {"the detail section's toolbar", Child(Child(group, "Toolbars"), "Detail Section"),
       "View,Detail Section Toolbar | Detail Section Toolbar"},
      {"the search results toolbar", Child(Child(group, "Toolbars"), "(Web) Search Results"),
       "View,(Web) Search Results Toolbar | (Web) Search Results Toolbar"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    ASSERT_NE(c.Node, nullptr);
    Select(c.Node);
    EXPECT_EQ(PageSet(tool), c.Pages);
  }
  // Without a current node the System row applies: the Configuration page only.
  Select(Root(tool, 2));
  tool->tvCurrent->SetSelected(nullptr);
  EXPECT_EQ(tool->CurrentRecord(), nullptr);
  EXPECT_TRUE(tool->ActivateTabsOnPage(tool->pgcDetail));
  EXPECT_EQ(PageSet(tool), "Configuration | Configuration");
}

TEST_F(IdtWindowTest, ARenameByLabelIsCommittedAndADuplicateIsRefusedOnce) {
  TfrmConfig* tool = Open();
  ASSERT_NE(tool, nullptr);
  TTreeNode* group = Child(Root(tool, 2), "AuditGroupView");
  Select(group);
  // Not in update mode the label cannot be edited.
  EXPECT_FALSE(group->EditText());
  Lock(tool);
  EXPECT_TRUE(tool->UpdateMode());
  group = tool->FindNode(ClsView, GroupView);  // the lock rebuilt the trees
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(tool->tvCurrent->Selected(), group);

  Focus(tool->tvCurrent);
  ASSERT_TRUE(group->EditText());
  TypeLabel(tool, QStringLiteral("GroupsView"));
  EXPECT_EQ(Str(ClsView, GroupView, f::ViewName), QStringLiteral("GroupsView"));
  EXPECT_EQ(group->Text(), QStringLiteral("GroupsView"));
  EXPECT_EQ(tool->edtViewTab_Name->Text(), QStringLiteral("GroupsView")) << "the page's Name field shows it";
  EXPECT_EQ(tool->PendingTag(), 0);
  EXPECT_EQ(tool->OpButtons(), 1002) << "tree focused, modified";
  EXPECT_EQ(FServer->CallLog().filter(QRegularExpression(QStringLiteral("^KVO_LockObject .* 2=162 3=3$"))).size(), 1)
      << "the view is locked when its label is edited";

  const qsizetype logged = FServer->CallLog().size();
  Window->btnCommit->click();
  Activate(tool);
  EXPECT_FALSE(tool->UpdateMode());
  const QStringList sent = FServer->CallLog().mid(logged);
  EXPECT_EQ(sent.filter(QRegularExpression(QStringLiteral("^KVO_Define(FBEx|FactBased) "))).size(), 1)
      << sent.join(u'\n').toStdString();
  EXPECT_EQ(ServerViewName(GroupView), "GroupsView");
  group = tool->FindNode(ClsView, GroupView);
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->Text(), QStringLiteral("GroupsView"));

  // A duplicate name: the message once, the label back, the name kept.
  Lock(tool);
  group = tool->FindNode(ClsView, GroupView);
  Select(group);
  Focus(tool->tvCurrent);
  ASSERT_TRUE(group->EditText());
  Shown.clear();
  TypeLabel(tool, QStringLiteral("AuditProfileView"));
  EXPECT_EQ(Count(QStringLiteral("Error: Duplicated Name.")), 1) << Shown.join(u'|').toStdString();
  EXPECT_EQ(group->Text(), QStringLiteral("GroupsView"));
  EXPECT_EQ(Str(ClsView, GroupView, f::ViewName), QStringLiteral("GroupsView"));
  EXPECT_EQ(tool->PendingError(), 0);

  // The Name field the same way: one message, the focus back in the field.
  Shown.clear();
  TypeAndLeave(tool, tool->edtViewTab_Name, QStringLiteral("AuditProfileView"));
  EXPECT_EQ(Count(QStringLiteral("Error: Duplicated Name.")), 1) << Shown.join(u'|').toStdString();
  EXPECT_EQ(QApplication::focusWidget(), tool->edtViewTab_Name);
  EXPECT_EQ(Str(ClsView, GroupView, f::ViewName), QStringLiteral("GroupsView"));
  // A good name through the field renames the node too.
  TypeAndLeave(tool, tool->edtViewTab_Name, QStringLiteral("Groups"));
  EXPECT_EQ(Str(ClsView, GroupView, f::ViewName), QStringLiteral("Groups"));
  EXPECT_EQ(group->Text(), QStringLiteral("Groups"));
}

// The value rules through the detail controls as one table.
TEST_F(IdtWindowTest, DetailControlsStoreByTheirValueRules) {
  TfrmConfig* tool = Open();
  ASSERT_NE(tool, nullptr);
  Select(Child(Root(tool, 2), "AuditGroupView"));
  Lock(tool);
  TTreeNode* group = tool->FindNode(ClsView, GroupView);
  TTreeNode* treeSection = Child(tool->FindNode(ClsView, 4), "Tree Section");
  enum Step { Type, ColourNone, ColourBlack };
  const struct {
    const char* Case;
    TTreeNode* Node;
    TfrmConfig::TPage Page;
    QWidget* Control;
    Step How;
    const char* Text;
    int Class, Object, Fact;
    bool Null;
    const char* Stored;  // the text read back when not null; null: the integer 0
  } cases[] = {
      {"empty description", group, TfrmConfig::pgView, tool->edtViewTab_Description, Type, "", ClsView, GroupView, 717,
       true, nullptr},
      {"a help location", group, TfrmConfig::pgView, tool->edtViewTab_HelpFile, Type, "views.htm", ClsView, GroupView,
       984, false, "views.htm"},
      {"empty help location", group, TfrmConfig::pgView, tool->edtViewTab_HelpFile, Type, "", ClsView, GroupView, 984,
       true, nullptr},
      {"colour none", group, TfrmConfig::pgView, tool->cmbViewTab_ListSectColour, ColourNone, "", ClsView, GroupView,
       865, true, nullptr},
      {"black is a colour", group, TfrmConfig::pgView, tool->cmbViewTab_DetailSectColour, ColourBlack, "", ClsView,
       GroupView, 866, false, nullptr},
      {"a format kept untrimmed", treeSection, TfrmConfig::pgTree, tool->edtTreeTab_SiblingExpandFormat, Type, " %s ",
       ClsView, 4, 917, false, " %s "},
      {"three blanks", treeSection, TfrmConfig::pgTree, tool->edtTreeTab_SiblingExpandFormat, Type, "   ", ClsView, 4,
       917, true, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    Select(c.Node);
    tool->pgcDetail->SetActivePage(tool->Pages[c.Page]);
    if (c.How == Type) {
      TypeAndLeave(tool, dynamic_cast<TEdit*>(c.Control), QString::fromLatin1(c.Text));
    } else {
      auto* combo = dynamic_cast<TComboBox*>(c.Control);
      int index = -1;
      for (int i = 0; i < combo->Items().Count() && index < 0; ++i)
        if (ColourComboValue(combo, i) == (c.How == ColourNone ? ::NoColour : 0u)) index = i;
      ASSERT_GE(index, 0);
      Choose(combo, index);
    }
    EXPECT_EQ(DM->IsNull(c.Class, c.Object, c.Fact), c.Null);
    if (!c.Null) {
      if (c.Stored)
        EXPECT_EQ(Str(c.Class, c.Object, c.Fact), QString::fromLatin1(c.Stored));
      else
        EXPECT_EQ(DM->GetObjIntVal(c.Class, c.Object, c.Fact), 0);
    }
    EXPECT_TRUE(Shown.isEmpty()) << Shown.join(u'|').toStdString();
  }

  // Renaming a manager whose display name differs keeps the display name.
  Select(Child(group, "Detail Section"));
  EXPECT_EQ(tool->ActiveDetailPage(), TfrmConfig::pgDetail);
  TypeAndLeave(tool, tool->edtDetailTab_DispName, QStringLiteral("Group details"));
  TypeAndLeave(tool, tool->edtDetailTab_Name, QStringLiteral("  Groups.Details  "));
  EXPECT_EQ(Str(ClsManager, GroupManager, f::MgrName), QStringLiteral("Groups.Details")) << "trimmed";
  EXPECT_EQ(Str(ClsManager, GroupManager, f::MgrDisplayName), QStringLiteral("Group details"));

  // A tab's Help Location changes the tab only.
  TTreeNode* tabs = Child(group, "Tab Section");
  Expand(tabs);
  Select(tabs->Item(0));
  const int tab = tool->CurrentRecord()->TabKey;
  const int tabManager = DM->GetObjRefKey(ClsTab, tab, f::TabManager);
  EXPECT_EQ(tool->ActiveDetailPage(), TfrmConfig::pgTabs);
  TypeAndLeave(tool, tool->edtTabsTab_HelpFile, QStringLiteral("tab.htm"));
  EXPECT_EQ(Str(ClsTab, tab, f::TabHelpLocation), QStringLiteral("tab.htm"));
  EXPECT_TRUE(DM->IsNull(ClsView, GroupView, f::ViewHelpLocation));
  EXPECT_FALSE(DM->IsModified(ClsManager, tabManager));

  // The Toolbar page writes the operation of the grid's current row (the grid's
  // fill comes with its page: the test places the operation there itself).
  Select(Root(tool, 1));
  ASSERT_EQ(tool->ActiveDetailPage(), TfrmConfig::pgToolbar);
  ASSERT_TRUE(DM->GetFullObject(ClsOperation, GapOperation, false, false));
  tool->grdToolbar->SetObjects(tool->grdToolbar->ColOffset(), 1, GapOperation);
  tool->grdToolbar->FocusCell(tool->grdToolbar->FixedCols(), 1);
  tool->cmbToolOp_OpType->Items().Clear();
  tool->cmbToolOp_OpType->Items().Add(QStringLiteral("Gap"));
  tool->cmbToolOp_OpType->Items().Add(QStringLiteral("RunSearch"));
  Choose(tool->cmbToolOp_OpType, 1);
  EXPECT_EQ(Str(ClsOperation, GapOperation, f::OpType), QStringLiteral("Gap")) << "a stored gap stays a gap";
  EXPECT_EQ(tool->PendingTag(), tag::ToolbarOperationType) << "the refused change stays pending";
  Focus(tool->edtToolOp_Name);  // leaving another control drops it
  Focus(tool->tvCurrent);
  EXPECT_EQ(tool->PendingTag(), 0);
  const int fresh = DM->NewObject(ClsOperation);
  ASSERT_TRUE(DM->SetObjVal(ClsOperation, fresh, f::OpName, 0, QStringLiteral("Fresh")));
  ASSERT_TRUE(DM->SetObjVal(ClsOperation, fresh, f::OpType, 0, QStringLiteral("Gap")));
  tool->grdToolbar->SetObjects(tool->grdToolbar->ColOffset(), 1, fresh);
  Choose(tool->cmbToolOp_OpType, 1);
  EXPECT_EQ(Str(ClsOperation, fresh, f::OpType), QStringLiteral("RunSearch")) << "a new operation leaves the gap";
}

// A change to a tab whose layout manager another user holds writes nothing and redisplays.
TEST_F(IdtWindowTest, ATabEditNeedsItsManagerFirst) {
  TfrmConfig* tool = Open();
  ASSERT_NE(tool, nullptr);
  TTreeNode* tabs = Child(Child(Root(tool, 2), "AuditGroupView"), "Tab Section");
  Expand(tabs);
  Select(tabs->Item(0));
  Lock(tool);
  tabs = Child(tool->FindNode(ClsView, GroupView), "Tab Section");
  Expand(tabs);
  Select(tabs->Item(0));
  const int tab = tool->CurrentRecord()->TabKey;
  const int manager = DM->GetObjRefKey(ClsTab, tab, f::TabManager);
  const QString caption = Str(ClsTab, tab, f::TabCaption);
  WireSession other;
  std::string error;
  ASSERT_TRUE(other.Login(*FServer, "designer", error)) << error;
  using W = WireSession;
  ASSERT_EQ(other.Call("KVO_LockObject", {W::Int(other.OperatorId), W::Int(ClsManager), W::Int(manager)}, nullptr,
                       &error),
            0)
      << error;
  TypeAndLeave(tool, tool->edtTabsTab_Caption, QStringLiteral("Members"));
  EXPECT_EQ(Str(ClsTab, tab, f::TabCaption), caption);
  EXPECT_FALSE(DM->IsModified(ClsTab, tab));
  EXPECT_EQ(tool->PendingTag(), 0);
  other.Logout();
  // Once the manager is free the same edit goes to the tab and its manager.
  TypeAndLeave(tool, tool->edtTabsTab_Caption, QStringLiteral("Members"));
  EXPECT_EQ(Str(ClsTab, tab, f::TabCaption), QStringLiteral("Members"));
  EXPECT_EQ(Str(ClsManager, manager, f::MgrDisplayName), QStringLiteral("Members"));
}

// After the selected view goes obsolete, after commit and after cancel, the
// selection is on a live view.
TEST_F(IdtWindowTest, ARebuildLandsOnALiveNeighbour) {
  TfrmConfig* tool = Open();
  ASSERT_NE(tool, nullptr);
  Select(Child(Root(tool, 2), "EscalationView"));
  Lock(tool);
  const struct {
    const char* Case;
    const char* View;
    int How;  // 0 rebuild, 1 commit, 2 cancel
  } cases[] = {{"rebuilt", "AuditProfileTree", 0}, {"committed", "AuditProfileView", 1}, {"cancelled", "AuditGroupView", 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    if (!tool->UpdateMode()) Lock(tool);
    TTreeNode* node = Child(Root(tool, 2), QString::fromLatin1(c.View));
    ASSERT_NE(node, nullptr);
    Select(node);
    const int view = tool->CurrentRecord()->ViewKey;
    ASSERT_TRUE(tool->StartUpdate(ClsView, view));  // as Make Obsolete would lock it
    ASSERT_TRUE(DM->SetObsolete(ClsView, view, true));
    if (c.How == 0) tool->RebuildConfigTree();
    if (c.How == 1) Window->btnCommit->click();
    if (c.How == 2) Window->btnCancel->click();
    Activate(tool);
    const TRConfigNode* selected = tool->CurrentRecord();
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(tool->tvCurrent->Selected(), selected->Node);
    EXPECT_EQ(selected->Kind, nkView);
    EXPECT_FALSE(DM->IsObsolete(ClsView, selected->ViewKey));
    if (c.How != 2) {
      EXPECT_NE(selected->ViewKey, view);
      EXPECT_EQ(tool->FindNode(ClsView, view), nullptr);
    }
  }
  // A tab section opened twice has each tab once, in position order.
  TTreeNode* tabs = Child(tool->FindNode(ClsView, GroupView), "Tab Section");
  ASSERT_NE(tabs, nullptr);
  Expand(tabs);
  tabs->SetExpanded(false);
  Expand(tabs);
  QList<int> positions;
  for (int i = 0; i < tabs->Count(); ++i)
    positions << DM->GetObjIntVal(ClsTab, TIdtConfigTree::Record(tabs->Item(i))->TabKey, f::TabPosition);
  EXPECT_EQ(positions, (QList<int>{2, 5, 7}));
}

TEST_F(IdtWindowTest, TabsDropOnlyOnTabsOfTheirViewInUpdateMode) {
  TfrmConfig* tool = Open();
  ASSERT_NE(tool, nullptr);
  const auto dragOver = [&](TTreeNode* target) {
    const QRect r = tool->tvCurrent->visualItemRect(target);
    return tool->tvCurrent->DragOver(tool->tvCurrent, r.center().x(), r.center().y(), dsDragMove);
  };
  const auto press = [&](TTreeNode* node) {
    const QRect r = tool->tvCurrent->visualItemRect(node);
    QTest::mousePress(tool->tvCurrent->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseRelease(tool->tvCurrent->viewport(), Qt::LeftButton, {}, r.center());
    QApplication::processEvents();
  };
  const auto open = [&] {
    const int other = NewTab(ProfileView, {});  // a tab of another view
    EXPECT_GT(other, 0);
    tool->RebuildConfigTree();
    TTreeNode* tabs = Child(tool->FindNode(ClsView, GroupView), "Tab Section");
    TTreeNode* otherTabs = Child(tool->FindNode(ClsView, ProfileView), "Tab Section");
    Expand(tabs);
    Expand(otherTabs);
    return std::pair{tabs, otherTabs};
  };
  auto [tabs, otherTabs] = open();
  ASSERT_EQ(tabs->Count(), 3);
  press(tabs->Item(0));
  EXPECT_FALSE(dragOver(tabs->Item(2))) << "not in update mode";
  Select(tabs->Item(0));
  Lock(tool);
  std::tie(tabs, otherTabs) = open();
  ASSERT_GE(otherTabs->Count(), 1);
  press(tabs->Item(0));
  const struct {
    const char* Case;
    TTreeNode* Target;
    bool Accepted;
  } cases[] = {{"a tab of the same view", tabs->Item(2), true},
               {"another view's tab", otherTabs->Item(0), false},
               {"the tab section", tabs, false},
               {"a view", tool->FindNode(ClsView, GroupView), false}};
  for (const auto& c : cases) EXPECT_EQ(dragOver(c.Target), c.Accepted) << c.Case;
  // A press on another node drags nothing.
  press(tabs);
  EXPECT_FALSE(dragOver(tabs->Item(2)));
  // A drop shows the dragged tab's position in Display After (position - 1).
  for (const QString& tab : Texts(tabs)) tool->cmbTabsTab_PriorTab->Items().Add(tab);  // as the Tabs page lists them
  press(tabs->Item(0));
  const int dragged = TIdtConfigTree::Record(tabs->Item(0))->TabKey;
  const QRect r = tool->tvCurrent->visualItemRect(tabs->Item(2));
  tool->tvCurrent->DragDrop(tool->tvCurrent, r.center().x(), r.center().y());
  EXPECT_EQ(tool->cmbTabsTab_PriorTab->ItemIndex(), DM->GetObjIntVal(ClsTab, dragged, f::TabPosition) - 1);
  EXPECT_EQ(Child(tool->FindNode(ClsView, GroupView), "Tab Section")->Count(), 3) << "no node moved";
}

TEST_F(IdtWindowTest, OperationMasksAndTheValidationText) {
  TfrmConfig* tool = Open();
  ASSERT_NE(tool, nullptr);
  TTreeNode* group = Child(Root(tool, 2), "AuditGroupView");
  // Not in update mode: 776 whatever is selected, wherever the focus is.
  for (TTreeNode* node : {Root(tool, 0), Root(tool, 2), group, Child(group, "Detail Section")}) {
    Select(node);
    Focus(tool->tvCurrent);
    EXPECT_EQ(tool->OpButtons(), 776) << node->Text().toStdString();
    Focus(tool->edtViewTab_Name);
    tool->UpdateOpButtons();
    EXPECT_EQ(tool->OpButtons(), 776) << node->Text().toStdString();
  }
  Select(group);
  Lock(tool);
  group = tool->FindNode(ClsView, GroupView);
  Select(Root(tool, 2));
  EXPECT_EQ(tool->OpButtons(), 770) << "no current object";
  Select(group);
  Focus(tool->tvCurrent);
  tool->UpdateOpButtons();
  EXPECT_EQ(tool->OpButtons(), 938);
  Focus(tool->edtViewTab_ObjKey);
  tool->UpdateOpButtons();
  EXPECT_EQ(tool->OpButtons(), 958);
  ASSERT_TRUE(DM->SetObjVal(ClsView, GroupView, f::ViewCaption, 0, QStringLiteral("Groups")));
  tool->UpdateOpButtons();
  EXPECT_EQ(tool->OpButtons(), 1022) << "modified";
  ASSERT_TRUE(DM->SetObsolete(ClsView, GroupView, true));
  tool->UpdateOpButtons();
  EXPECT_EQ(tool->OpButtons(), 878) << "obsolete, modified";
  const TNewView created = NewView(56, false, {});
  ASSERT_GT(created.View, 0);
  tool->RebuildConfigTree();
  Select(tool->FindNode(ClsView, created.View));
  Focus(tool->tvCurrent);
  tool->UpdateOpButtons();
  EXPECT_EQ(tool->OpButtons(), 970) << "created wins over modified";

  Shown.clear();
  tool->SetPendingError(0);
  tool->ShowValidationError();
  EXPECT_EQ(Shown, QStringList{"No error has been defined"});
  // The class and object the lock and dependency commands take.
  int classKey = 0, objKey = 0;
  Select(Child(tool->FindNode(ClsView, ProfileView), "Detail Section"));
  Focus(tool->tvCurrent);
  tool->GetCurrentObj(classKey, objKey);
  EXPECT_EQ(std::pair(classKey, objKey), std::pair(ClsManager, 2));
  EXPECT_EQ(std::pair(tool->GetClassKey(), tool->GetObjectKey()), std::pair(ClsManager, 2));
}

TEST_F(IdtWindowTest, TheToolMenuFollowsThePageAndTheControl) {
  TfrmConfig* tool = Open();
  ASSERT_NE(tool, nullptr);
  const auto visible = [&] {
    QStringList names;
    for (QAction* a : tool->popToolMenu->actions())
      if (a->isVisible() && !a->isSeparator()) names << a->objectName();
    return names.join(u',').toStdString();
  };
  Select(Root(tool, 1));  // the Toolbar page
  tool->popToolMenuPopup(tool->grdToolbar);
  EXPECT_EQ(visible(), std::string("popNew,PopRecycle,popUndo,popAddExisting,popRemoveOp,popAddGapOp"));
  EXPECT_FALSE(tool->popRemoveOp->isEnabled()) << "not in update mode";
  Select(Root(tool, 0));  // the Configuration page
  tool->popToolMenuPopup(tool->tvCurrent);
  EXPECT_EQ(visible(), std::string("popNew,popUndo,popRename"));
  TTreeNode* layouts = Child(tool->FindNode(ClsView, ProfileView), "Detail Section");
  Expand(layouts);
  Select(layouts->Item(0));  // the Layout page
  tool->popToolMenuPopup(tool->edtLayoutTab_Name);
  EXPECT_EQ(visible(), std::string("popNew,popCut,popCopy,popPaste,PopRecycle,popUndo,popRename"));
}

// The pickers read what the window loaded when it opened.
TEST_F(IdtWindowTest, ThePickersOfferWhatANewViewOrColumnMayTake) {
  TfrmConfig* tool = Open();
  ASSERT_NE(tool, nullptr);
  TfrmSelectClass classes;
  classes.ExcludeClass(56);
  classes.FillClassList(false, true);
  QList<int> keys;
  for (int i = 0; i < classes.lbClasses->Count(); ++i) keys << int(classes.lbClasses->Objects(i));
  EXPECT_TRUE(keys.contains(64)) << "only an obsolete view and a summary view";
  for (int never : {56, 65, 171, 172}) EXPECT_FALSE(keys.contains(never)) << never;
  ASSERT_FALSE(keys.isEmpty());
  EXPECT_EQ(classes.GetSelectedClass(), keys.first()) << "OK without a choice takes the first by name";
  TfrmSelection facts;
  facts.FillFacts(172, GroupView);
  QList<int> offered;
  for (int i = 0; i < facts.lbList->Count(); ++i) offered << int(facts.lbList->Objects(i));
  EXPECT_TRUE(offered.contains(1315)) << "the fact of the obsolete column";
  EXPECT_FALSE(offered.contains(1372)) << "the fact of the live column";
  EXPECT_EQ(facts.GetSelectedFact(), 0);
}

// The View page's Inplace Search Validation Function combo filled from search 8,
// and a choice checked by calling the function before it may be stored.
TEST_F(IdtWindowTest, TheViewPagesSearchFunctionComboOffersWhatItMayCall) {
  TfrmConfig* tool = Open();
  ASSERT_NE(tool, nullptr);
  Select(Child(Root(tool, 2), "AuditGroupView"));
  TIdtInplaceSearch search(QStringLiteral("TfrmConfig"));
  search.RefreshSearchFuncs(tool->cmbViewTab_SearchFunc, DM->Connection);
  QStringList names;
  for (int i = 0; i < tool->cmbViewTab_SearchFunc->Items().Count(); ++i)
    names << tool->cmbViewTab_SearchFunc->Items().Strings(i);
  EXPECT_EQ(names, (QStringList{"", "CheckCreditLimit&", "RemoteRate#", "Total#"}));
  // The chosen entry is called once; the empty entry calls nothing.
  tool->cmbViewTab_SearchFunc->SetItemIndex(names.indexOf("Total#"));
  Shown.clear();
  EXPECT_TRUE(search.ValidateOTV(tool->cmbViewTab_SearchFunc->Text()));
  tool->cmbViewTab_SearchFunc->SetItemIndex(0);
  EXPECT_TRUE(search.ValidateOTV(tool->cmbViewTab_SearchFunc->Text()));
  EXPECT_TRUE(Shown.isEmpty()) << Shown.join('|').toStdString();
  EXPECT_EQ(FServer->CallLog().filter(QRegularExpression("^Total# ")).size(), 1);
}

TEST_F(IdtWindowTest, Screenshots) {
  TfrmConfig* tool = Open();
  ASSERT_NE(tool, nullptr);
  tool->resize(1000, 640);
  for (int root : {2, 3}) Expand(Root(tool, root));
  TTreeNode* group = tool->FindNode(ClsView, GroupView);
  Expand(group);
  for (const char* section : {"Toolbars", "Detail Section", "Tab Section"}) Expand(Child(group, section));
  Select(group);
  QApplication::processEvents();
  EXPECT_TRUE(tool->grab().save(ScreenshotPath(QStringLiteral("idt-tool-view.png"))));
  Select(Child(Child(group, "Tab Section"), "Tab(1)"));
  QApplication::processEvents();
  EXPECT_TRUE(tool->grab().save(ScreenshotPath(QStringLiteral("idt-tool-tab.png"))));
  Select(Root(tool, 1));
  QApplication::processEvents();
  EXPECT_TRUE(tool->grab().save(ScreenshotPath(QStringLiteral("idt-tool-toolbar.png"))));
}

}  // namespace
