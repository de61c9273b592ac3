// The Interface Design Tool's window through the real main window against
// the server's starter screen configuration: the trees it opens on, the
// detail pages each node offers, lock and rename by label with the commit
// read back by another session, the edit protocol of the detail controls and
// their value rules, the rebuild's re-selection, tab drags, the operation
// masks, the tool menu, the pickers over what the window loads, and
// screenshots.
#include <functional>

#include <QApplication>
#include <QColorDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

#include "src/app/ConfigLoomstead.h"
#include "src/comp/ColourCombo.h"
#include "src/comp/DunmoreStringGrid.h"
#include "src/comp/QvStdCtrls.h"
#include "src/data/RDataMan.h"
#include "src/data/RInterfaceDesign.h"
#include "src/data/kinds/RAdminListFactBased.h"
#include "src/tools/interface/IdtConfigTool.h"
#include "src/tools/interface/IdtInplaceSearch.h"
#include "src/tools/interface/IdtPickers.h"
#include "stubs/StubTestSupport.h"
#include "support/MainWindowEnvironment.h"
#include "support/Screenshots.h"
#include "support/ServerFixture.h"
#include "support/WireSession.h"
#include "tools/interface/IdtServerTest.h"

namespace {

[[maybe_unused]] auto* const gEnvironment = ::testing::AddGlobalTestEnvironment(new MainWindowEnvironment);

using namespace idt;
namespace f = idt::fact;

// Starter views: 3 "AuditGroupView" (manager 3, tabs 1-3 at 2, 5, 7 with
// managers 4-6), 2 "AuditProfileView" (manager 2), 4 "AuditProfileTree"
// (913 = 2), "EscalationView"; summary views "Status Summary" and
// "AuditGroup Summary"; toolbar 1 of the main frame; operation 3 the gap.
constexpr int GroupView = 3, ProfileView = 2, GroupManager = 3, GapOperation = 3;

class IdtWindowTest : public IdtServerTest {
 protected:
  void SetUp() override {
    YesAnswer = mrYes;
    IdtServerTest::SetUp();
  }

  static QStringList Texts(const TTreeNode* parent) {
    QStringList out;
    for (int i = 0; parent && i < parent->Count(); ++i) out.append(parent->Item(i)->Text());
    return out;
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
  qsizetype Count(const QString& text) const { return Shown.filter(text).size(); }
  // A view's name as another session reads it from the server.
  std::string ServerViewName(int view) {
    const auto values = WireSession::ReadFactsElsewhere(*FServer, "designer", ClsView, view, {f::ViewName});
    if (const auto failed = values.find(0); failed != values.end()) return failed->second;
    const auto value = values.find(f::ViewName);
    return value == values.end() ? "not read" : value->second;
  }

  int ClassOfView(int view) const { return DM->GetObjRefKey(ClsView, view, f::ViewClass); }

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

// "EscalationView" is the system's own view (its key is within the view
// class's core key limit): after the lock its fields stay read-only and say
// why, and neither Rename, a label edit nor Make Obsolete takes it, since
// the save sends nothing of a system object (slip: the rename is taken,
// the save says it succeeded and the name is gone at the next read). The
// other views are edited as before.
TEST_F(IdtWindowTest, TheSystemViewTakesNoRenameNorMakeObsoleteThatTheSaveWouldDrop) {
  constexpr int SystemView = 1;
  TfrmConfig* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  ASSERT_TRUE(DM->IsSystemObject(ClsView, SystemView, true));
  const qsizetype logged = FServer->CallLog().size();
  TTreeNode* node = tool->FindNode(ClsView, SystemView);
  Select(node);
  Focus(tool->tvCurrent);
  tool->UpdateOpButtons();
  EXPECT_EQ(tool->OpButtons(), 778) << "tree focused: 938 without Make Obsolete and Rename";
  EXPECT_FALSE(node->EditText());
  tool->Rename();
  QApplication::processEvents();
  EXPECT_FALSE(tool->tvCurrent->IsEditing());
  tool->MakeObsolete();
  EXPECT_FALSE(DM->IsObsolete(ClsView, SystemView));
  EXPECT_FALSE(DM->IsModified(ClsView, SystemView));
  EXPECT_TRUE(FServer->CallLog().mid(logged).filter(QRegularExpression(QStringLiteral("^KVO_LockObject .* 2=162 3=1$"))).isEmpty())
      << "nothing of it is locked";

  tool->pgcDetail->SetActivePage(tool->Pages[TfrmConfig::pgView]);
  EXPECT_TRUE(tool->edtViewTab_Name->ReadOnly());
  Focus(tool->edtViewTab_Name);
  tool->sbMaintForm->clearMessage();
  QTest::keyClick(tool->edtViewTab_Name, Qt::Key_X);
  EXPECT_EQ(tool->sbMaintForm->currentMessage(), QStringLiteral("A system object: this field cannot be changed"));
  EXPECT_EQ(Str(ClsView, SystemView, f::ViewName), QStringLiteral("EscalationView"));

  // Another starter view: Rename and Make Obsolete offered, its label edited.
  TTreeNode* group = tool->FindNode(ClsView, GroupView);
  Select(group);
  Focus(tool->tvCurrent);
  tool->UpdateOpButtons();
  EXPECT_EQ(tool->OpButtons(), 938);
  ASSERT_TRUE(group->EditText());
  TypeLabel(tool, QStringLiteral("GroupsView"));
  Window->btnCommit->click();
  Activate(tool);
  EXPECT_EQ(ServerViewName(GroupView), "GroupsView");
  EXPECT_EQ(ServerViewName(SystemView), "EscalationView");
  ASSERT_NE(tool->FindNode(ClsView, SystemView), nullptr);
  EXPECT_EQ(tool->FindNode(ClsView, SystemView)->Text(), QStringLiteral("EscalationView"));
}

// A suite of its own, so that what it saves does not reach the other tests' server.
class IdtVetoTest : public IdtWindowTest {};

// While a refused value is typed (a name another view has), a change of the
// tree's node and a click on another page's tab are both vetoed: the node and
// the page stay (slip: the move happens and the typed value is lost or kept
// unchecked); the save afterwards stores the good name only. A refusal's box
// that takes the window's activation, as on a desktop, says it once too (slip:
// leaving for the box writes the value again and refuses it twice).
TEST_F(IdtVetoTest, ATreeOrPageChangeWhileARefusedValueIsTypedIsVetoed) {
  TfrmConfig* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  TTreeNode* group = tool->FindNode(ClsView, GroupView);
  Select(group);
  const int page = tool->ActiveDetailPage();
  TTreeNode* other = Child(Root(tool, 2), "AuditProfileView");
  ASSERT_NE(other, nullptr);
  QTabBar* tabs = tool->pgcDetail->tabBar();
  int otherTab = -1;
  for (int i = 0; i < tabs->count() && otherTab < 0; ++i)
    if (i != tabs->currentIndex() && tabs->isTabVisible(i) && tabs->isTabEnabled(i)) otherTab = i;
  ASSERT_GE(otherTab, 0) << PageSet(tool);
  const struct {
    const char* Name;
    std::function<void()> Move;
  } moves[] = {
      {"another node of the tree", [&] { tool->tvCurrent->SetSelected(other); }},
      {"another page's tab", [&] { QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(otherTab).center()); }},
      {"another node, the box answered without taking the activation",
       [&] {
         BoxesTakeActivation = false;
         tool->tvCurrent->SetSelected(other);
         BoxesTakeActivation = true;
       }},
  };
  for (const auto& m : moves) {
    SCOPED_TRACE(m.Name);
    Focus(tool->edtViewTab_Name);
    tool->edtViewTab_Name->SetText(QStringLiteral("AuditProfileView"));
    Shown.clear();
    m.Move();
    QApplication::processEvents();
    EXPECT_EQ(Count(QStringLiteral("Error: Duplicated Name.")), 1) << Shown.join(u'|').toStdString();
    EXPECT_EQ(tool->tvCurrent->Selected(), group);
    EXPECT_EQ(tool->CurrentRecord()->ObjectKey, GroupView);
    EXPECT_EQ(tool->ActiveDetailPage(), page);
    EXPECT_EQ(Str(ClsView, GroupView, f::ViewName), QStringLiteral("AuditGroupView"));
  }
  TypeAndLeave(tool, tool->edtViewTab_Name, QStringLiteral("Audit Groups"));
  ASSERT_EQ(Str(ClsView, GroupView, f::ViewName), QStringLiteral("Audit Groups"));
  Window->btnCommit->click();
  Activate(tool);
  EXPECT_EQ(ServerViewName(GroupView), "Audit Groups");
  EXPECT_EQ(ServerViewName(2), "AuditProfileView");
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
      for (int i = 0; i < combo->Items().Count() && index < 0; ++i)  // item 1 "Custom Colour" opens the dialog
        if (i != 1 && ColourComboValue(combo, i) == (c.How == ColourNone ? ::NoColour : 0u)) index = i;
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
  EXPECT_FALSE(DM->IsModified(ClsManager, manager));  // (the tab itself was renumbered on selection)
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
      // The obsolete view shows on the Obsolete page only.
      TTreeNode* shown = tool->FindNode(ClsView, view);
      ASSERT_NE(shown, nullptr);
      EXPECT_EQ(shown->TreeView(), tool->tvObsolete);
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
  TComboBox* combo = tool->cmbViewTab_SearchFunc;
  QStringList names;
  for (int i = 0; i < combo->Items().Count(); ++i) names << combo->Items().Strings(i);
  EXPECT_EQ(names, (QStringList{"", "CheckCreditLimit&", "RemoteRate#", "Total#"}));
  // The chosen entry is called once before it is stored; the empty entry calls nothing.
  Lock(tool);
  const int view = tool->CurrentRecord()->ViewKey;
  Shown.clear();
  Choose(combo, names.indexOf("Total#"));  // a choice is written at once
  EXPECT_EQ(Str(ClsView, view, f::ViewSearchFunction), QStringLiteral("Total#"));
  Choose(combo, 0);
  EXPECT_TRUE(Str(ClsView, view, f::ViewSearchFunction).isEmpty());
  EXPECT_TRUE(Shown.isEmpty()) << Shown.join('|').toStdString();
  EXPECT_EQ(FServer->CallLog().filter(QRegularExpression("^Total# ")).size(), 1);
  // A name the combo was not offered is refused without a call, and nothing is stored.
  TIdtInplaceSearch search(QStringLiteral("TfrmConfig"));
  search.RefreshSearchFuncs(combo, DM->Connection);
  EXPECT_FALSE(search.ValidateOTV(QStringLiteral("rjFnEvaluate")));
  EXPECT_EQ(search.PendingError, 40912);
  EXPECT_TRUE(FServer->CallLog().filter(QRegularExpression("^rjFnEvaluate ")).isEmpty());
}

class IdtCopyTest : public IdtWindowTest {};

// Copy in this tool copies text, never an object: with the tree focused it
// makes no view; a description copied and pasted into another view's field
// is saved whole, read back elsewhere; a paste into a view another session
// holds is refused and nothing of it is stored.
TEST_F(IdtCopyTest, CopyMakesNoObjectAndTextPastedElsewhereIsSavedWhole) {
  constexpr int HeldView = 4;  // AuditProfileTree
  auto holder = HoldElsewhere({{ClsView, HeldView}});
  TfrmConfig* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  auto views = [&] {
    int count = 0, key = 0;
    DM->ObjIterInit(ClsView, key);
    while (DM->ObjIterNext(ClsView, key)) ++count;
    return count;
  };
  auto paste = [&](int view) {
    Select(tool->FindNode(ClsView, view));
    Focus(tool->edtViewTab_Description);
    tool->edtViewTab_Description->selectAll();
    Window->btnPaste->click();
    Activate(tool);
    Focus(tool->tvCurrent);
  };
  const QString text = QStringLiteral("Groups of auditors, \"quoted\", Zürich");
  const int before = views();
  const QString heldDescription = [&] {
    Select(tool->FindNode(ClsView, HeldView));
    return Str(ClsView, HeldView, f::ViewDescription);
  }();
  const struct {
    const char* Name;
    std::function<void()> Step;
  } steps[] = {
      {"Copy with the tree focused", [&] {
         Select(tool->FindNode(ClsView, GroupView));
         Focus(tool->tvCurrent);
         tool->UpdateOpButtons();
         Window->btnCopy->click();
         Activate(tool);
         EXPECT_EQ(views(), before) << "no view was made";
         EXPECT_FALSE(DM->IsModified(ClsView, GroupView));
       }},
      {"a description typed and copied", [&] {
         TypeAndLeave(tool, tool->edtViewTab_Description, text);
         Focus(tool->edtViewTab_Description);
         tool->edtViewTab_Description->selectAll();
         Window->btnCopy->click();
         Activate(tool);
       }},
      {"pasted into another view", [&] {
         paste(ProfileView);
         EXPECT_EQ(Str(ClsView, ProfileView, f::ViewDescription), text);
       }},
      {"pasted into a view another session holds", [&] {
         paste(HeldView);
         EXPECT_FALSE(DM->IsModified(ClsView, HeldView));
         EXPECT_EQ(Str(ClsView, HeldView, f::ViewDescription), heldDescription);
       }},
  };
  for (const auto& st : steps) {
    SCOPED_TRACE(st.Name);
    st.Step();
    EXPECT_EQ(views(), before);
  }
  Window->btnCommit->click();
  Activate(tool);
  EXPECT_FALSE(DM->IsModified(ClsView, ProfileView)) << Shown.join(u'|').toStdString();
  holder->Logout();
  // The wire carries texts in the Windows code page.
  for (int view : {GroupView, ProfileView})
    EXPECT_EQ(QString::fromLatin1(ServerFacts(ClsView, view, {f::ViewDescription}).at(f::ViewDescription)), text)
        << view;
  const std::string held = ServerFacts(ClsView, HeldView, {f::ViewDescription}).at(f::ViewDescription);
  EXPECT_EQ(held == "null" ? QString() : QString::fromLatin1(held), heldDescription);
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

// ---- Commands, checks and tab order

// Answers the class picker with a class it offers (noting what it offered)
// and the colour dialog with a colour or Cancel.
class IdtCommandTest : public IdtWindowTest {
 protected:
  int Answer(const DialogRequest& r) override {
    if (auto* picker = dynamic_cast<TfrmSelectClass*>(r.Dialog)) {
      Offered.clear();
      for (int i = 0; i < picker->lbClasses->Count(); ++i) Offered << int(picker->lbClasses->Objects(i));
      const int at = Offered.indexOf(PickClass);
      if (at < 0) return mrCancel;
      picker->lbClasses->SetItemIndex(at);
      return mrOk;
    }
    if (auto* colours = qobject_cast<QColorDialog*>(r.Dialog)) {
      if (!PickColour.isValid()) return mrCancel;
      colours->setCurrentColor(PickColour);
      return mrOk;
    }
    return IdtWindowTest::Answer(r);
  }
  // (class, object) pairs of the data manager whose string fact equals text.
  int FindByName(int c, int nameFact, const QString& text) {
    int cursor = 0;
    DM->ObjIterInit(c, cursor);
    while (DM->ObjIterNext(c, cursor))
      if (Str(c, cursor, nameFact) == text) return cursor;
    return 0;
  }
  QList<int> Offered;
  int PickClass = 0;
  QColor PickColour;
};

TEST_F(IdtCommandTest, NewViewIsNamedLinkedUndoneAndCommitted) {
  TfrmConfig* tool = Open();
  ASSERT_NE(tool, nullptr);
  Select(Root(tool, 2));
  Lock(tool);
  Select(Root(tool, 2));
  Focus(tool->tvCurrent);
  PickClass = 64;  // only an obsolete view and a summary view
  tool->New();
  for (int taken : {ClassOfView(GroupView), ClassOfView(ProfileView)}) EXPECT_FALSE(Offered.contains(taken)) << taken;
  ASSERT_TRUE(Offered.contains(64));
  const TRConfigNode* r = tool->CurrentRecord();
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(r->Kind, nkView);
  const int view = r->ViewKey;
  QString className;
  DM->GetObjStrVal(1, 64, f::ClassName, className);
  className.replace(u' ', u'_');
  EXPECT_EQ(Str(ClsView, view, f::ViewName), className + QStringLiteral("View"));
  EXPECT_EQ(tool->tvCurrent->Selected()->Text(), className + QStringLiteral("View"));
  const int manager = DM->GetObjRefKey(ClsView, view, f::ViewDetail);
  EXPECT_EQ(Str(ClsManager, manager, f::MgrName), className + QStringLiteral(".Details"));
  const int layout = DM->GetObjRefKey(ClsManager, manager, f::MgrDefaultLayout);
  EXPECT_EQ(Str(ClsLayout, layout, f::LayoutName), QStringLiteral("Layout(%1)").arg(layout));
  const int toolbar = DM->GetObjRefKey(ClsManager, manager, f::MgrToolbar);
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^ToolBar%1 \\d{8} \\d{6}$").arg(toolbar))
                  .match(Str(ClsToolbar, toolbar, f::TbName))
                  .hasMatch())
      << Str(ClsToolbar, toolbar, f::TbName).toStdString();
  EXPECT_EQ(Texts(tool->tvCurrent->Selected()),
            QStringList({"List Section", "Toolbars", "Detail Section", "Tab Section"}));

  // Undo of the new view takes its node and every object it made.
  Focus(tool->tvCurrent);
  tool->Undo();
  EXPECT_EQ(tool->FindNode(ClsView, view), nullptr);
  for (auto [c, o] : {std::pair{ClsView, view}, {ClsManager, manager}, {ClsLayout, layout}, {ClsToolbar, toolbar}})
    EXPECT_TRUE(DM->ObjNotFound(c, o)) << c;

  // Made again and committed: another session reads it.
  Select(Root(tool, 2));
  Focus(tool->tvCurrent);
  tool->New();
  ASSERT_NE(tool->CurrentRecord(), nullptr);
  const int again = tool->CurrentRecord()->ViewKey;
  ASSERT_GT(again, 0);
  Window->btnCommit->click();
  Activate(tool);
  EXPECT_EQ(ServerViewName(again), (className + QStringLiteral("View")).toStdString());

  // Undo of a stored view after a rename by hand restores the stored name.
  Lock(tool);
  TTreeNode* node = tool->FindNode(ClsView, again);
  Select(node);
  ASSERT_TRUE(tool->SetObjectText(f::ViewName, QStringLiteral("Renamed"), 0));
  node->SetText(QStringLiteral("Renamed"));
  Focus(tool->tvCurrent);
  tool->Undo();
  EXPECT_EQ(Str(ClsView, again, f::ViewName), className + QStringLiteral("View"));
  EXPECT_EQ(tool->FindNode(ClsView, again)->Text(), className + QStringLiteral("View"));
}

// Make Obsolete of a view while another session holds its last tab (the
// cascade reaches it late): refused as a whole, the held tab named, nothing of
// the cascade changed or left locked, and Save stores nothing of it.
TEST_F(IdtCommandTest, MakingAViewObsoleteCascadesAndALockedTabRefusesItAll) {
  TfrmConfig* tool = Open();
  ASSERT_NE(tool, nullptr);
  const QList<int> tabs = TabsInOrder(GroupView);
  ASSERT_EQ(tabs.size(), 3);
  const auto obsoleteDates = [&] {
    std::vector<std::map<int, std::string>> dates = {ServerFacts(ClsView, GroupView, {f::ViewObsoleteDate}),
                                                     ServerFacts(ClsManager, GroupManager, {f::MgrObsoleteDate})};
    for (int tab : tabs) dates.push_back(ServerFacts(ClsTab, tab, {f::TabObsoleteDate}));
    return dates;
  };
  const auto stored = obsoleteDates();
  const auto holder = HoldElsewhere({{ClsTab, tabs.last()}});
  Select(tool->FindNode(ClsView, GroupView));
  Lock(tool);
  Select(tool->FindNode(ClsView, GroupView));
  tool->pgcDetail->SetActivePage(tool->Pages[TfrmConfig::pgView]);
  // Every object of the cascade: the detail section's manager with its layouts, groups, toolbar and
  // buttons, each tab with its manager, the columns and the view.
  std::vector<std::pair<int, int>> cascade;
  const auto addManager = [&](int manager) {
    if (manager <= 0) return;
    cascade.emplace_back(ClsManager, manager);
    for (int layout : LayoutsOf(manager)) {
      cascade.emplace_back(ClsLayout, layout);
      for (int group : GroupsOf(layout, false)) cascade.emplace_back(ClsGroup, group);
    }
    if (const int toolbar = DM->GetObjRefKey(ClsManager, manager, f::MgrToolbar); toolbar > 0) {
      cascade.emplace_back(ClsToolbar, toolbar);
      for (int button : ChildrenOf(ClsButton, f::BtnToolbar, toolbar)) cascade.emplace_back(ClsButton, button);
    }
  };
  DM->GetAllFull(ClsToolbar);
  DM->GetAllFull(ClsButton);
  addManager(GroupManager);
  for (int tab : tabs) {
    cascade.emplace_back(ClsTab, tab);
    addManager(DM->GetObjRefKey(ClsTab, tab, f::TabManager));
  }
  for (int column : ChildrenOf(ClsColumn, f::ColView, GroupView)) cascade.emplace_back(ClsColumn, column);
  cascade.emplace_back(ClsView, GroupView);
  ASSERT_GT(cascade.size(), 10u);
  Shown.clear();
  tool->MakeObsolete();
  EXPECT_TRUE(Shown.join(u'|').contains(
      QStringLiteral("The object %1 of class %2 is locked by designer.").arg(tabs.last()).arg(ClsTab)))
      << Shown.join(u'|').toStdString();
  for (auto [c, o] : cascade) {
    EXPECT_FALSE(DM->IsObsolete(c, o)) << c << '/' << o;
    EXPECT_FALSE(DM->IsModified(c, o)) << c << '/' << o;
  }
  EXPECT_NE(tool->FindNode(ClsView, GroupView), nullptr);
  EXPECT_EQ(TabsInOrder(GroupView), tabs);
  // No lock of the refused command is left: another session takes the first manager's and the view's.
  holder->Logout();
  HoldElsewhere({{ClsManager, GroupManager}, {ClsView, GroupView}})->Logout();
  Window->btnCommit->click();
  Activate(tool);
  EXPECT_EQ(obsoleteDates(), stored);

  Lock(tool);
  // Once free, the whole view goes: manager, layouts, groups, toolbar, buttons, tabs and columns.
  Select(tool->FindNode(ClsView, GroupView));
  tool->pgcDetail->SetActivePage(tool->Pages[TfrmConfig::pgView]);
  tool->MakeObsolete();
  EXPECT_TRUE(DM->IsObsolete(ClsView, GroupView));
  for (int tab : tabs) {
    EXPECT_TRUE(DM->IsObsolete(ClsTab, tab));
    const int manager = DM->GetObjRefKey(ClsTab, tab, f::TabManager);
    if (manager > 0) {
      EXPECT_TRUE(DM->IsObsolete(ClsManager, manager));
    }
  }
  for (int layout : LayoutsOf(GroupManager, true)) {
    EXPECT_TRUE(DM->IsObsolete(ClsLayout, layout)) << layout;
    for (int group : ChildrenOf(ClsGroup, f::GroupLayout, layout)) ADD_FAILURE() << "live group " << group;
  }
  const int toolbar = DM->GetObjRefKey(ClsManager, GroupManager, f::MgrToolbar);
  if (toolbar > 0) {
    EXPECT_TRUE(DM->IsObsolete(ClsToolbar, toolbar));
    EXPECT_TRUE(ChildrenOf(ClsButton, f::BtnToolbar, toolbar).isEmpty());
  }
  EXPECT_TRUE(ChildrenOf(ClsColumn, f::ColView, GroupView).isEmpty());
  TTreeNode* shown = tool->FindNode(ClsView, GroupView);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->TreeView(), tool->tvObsolete) << "shown on the Obsolete page only";
}

TEST_F(IdtCommandTest, OperationChecksInTheirOrder) {
  TfrmConfig* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  const int op = DM->NewObject(ClsOperation);
  ASSERT_GT(op, 0);
  ASSERT_TRUE(DM->SetObjVal(ClsOperation, op, f::OpName, 0, QStringLiteral("Op1")));
  const auto set = [&](int fct, int v) { DM->SetObjVal(ClsOperation, op, fct, v, {}); };
  const auto type = [&](const char* t) { DM->SetObjVal(ClsOperation, op, f::OpType, 0, QString::fromLatin1(t)); };
  const struct {
    const char* Case;
    std::function<void()> Prepare;
    bool TabForm;
    const char* Shows;  // null: valid
  } cases[] = {
      {"unknown type", [&] { type("Nothing"); }, true, "must be assigned a valid type"},
      {"type compared exactly", [&] { type("newobj"); }, true, "must be assigned a valid type"},
      {"link without classes: object class first", [&] { type("NewAssocLink"); }, true, "The operation needs a class."},
      {"link without associated class", [&] { set(f::OpObjectClass, 64); }, true,
       "The operation needs an associated class."},
      {"link complete", [&] { set(f::OpAssocClass, 64); }, true, nullptr},
      {"set fact value without fact", [&] { type("SetFactVal"); }, true, "must be assigned a fact name"},
      {"summary view without view, tab form", [&] { type("SummaryView"); }, true, nullptr},
      {"trigger value without trigger", [&] { type("TriggerValue"); }, true, nullptr},
      {"trigger value, tab form, no prompt", [&] { set(f::OpTrigger, 1); }, true, "Trigger Value Prompt."},
      {"trigger value with a prompt",
       [&] { DM->SetObjVal(ClsOperation, op, f::OpTriggerPrompt, 0, QStringLiteral("Value?")); }, true, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    c.Prepare();
    Shown.clear();
    const bool valid = tool->OperationValid(op, c.TabForm);
    EXPECT_EQ(valid, c.Shows == nullptr);
    if (c.Shows) {
      ASSERT_EQ(Shown.size(), 1);
      const QString shown = Shown.first();
      EXPECT_TRUE(shown.contains(QString::fromLatin1(c.Shows))) << shown.toStdString();
    } else {
      EXPECT_TRUE(Shown.isEmpty()) << Shown.join(u'|').toStdString();
    }
  }
  EXPECT_TRUE(tool->OperationValid(0, false)) << "no operation";
  EXPECT_TRUE(tool->CanCommit()) << "an empty toolbar grid passes";

  // A tree view without its reference subset refuses the commit with 41559.
  TTreeNode* tree = tool->FindNode(ClsView, 4);
  Select(tree);
  ASSERT_TRUE(DM->SetObjVal(ClsView, 4, f::ViewDescription, 0, QStringLiteral("changed")));
  DM->SetNull(ClsView, 4, f::ViewTreeSubset, true);
  Shown.clear();
  EXPECT_FALSE(tool->CanCommit());
  ASSERT_EQ(Shown.size(), 1);
  EXPECT_TRUE(Shown.first().contains(QStringLiteral("A tree section needs a reference subset.")))
      << Shown.first().toStdString();
}

TEST_F(IdtCommandTest, TabOrderIsRenumberedOnlyByAMoveInUpdateMode) {
  TfrmConfig* tool = Open();
  ASSERT_NE(tool, nullptr);
  const QList<int> tabs = TabsInOrder(GroupView);
  ASSERT_EQ(tabs.size(), 3);
  const auto positions = [&] {
    QList<int> out;
    for (int t : tabs) out << DM->GetObjIntVal(ClsTab, t, f::TabPosition);
    return out;
  };
  tool->FillTabOrderList(GroupView);
  EXPECT_EQ(positions(), QList<int>({2, 5, 7})) << "not in update mode";
  ASSERT_EQ(tool->TabOrder().size(), 3);
  EXPECT_EQ(tool->TabOrder().at(1).Tab, tabs.at(1));
  Lock(tool);
  // A refused lock renumbers nothing.
  WireSession other;
  std::string error;
  ASSERT_TRUE(other.Login(*FServer, "designer", error)) << error;
  using W = WireSession;
  ASSERT_EQ(other.Call("KVO_LockObject", {W::Int(other.OperatorId), W::Int(ClsTab), W::Int(tabs.last())}, nullptr,
                       &error),
            0);
  tool->FillTabOrderList(GroupView);
  EXPECT_EQ(positions(), QList<int>({2, 5, 7})) << "all or nothing";
  EXPECT_FALSE(tool->MoveTabPosition(7, 2)) << "a refused lock moves nothing";
  EXPECT_EQ(positions(), QList<int>({2, 5, 7}));
  other.Logout();
  tool->FillTabOrderList(GroupView);
  EXPECT_EQ(positions(), QList<int>({2, 5, 7})) << "showing the tabs numbers none of them";
  for (int t : tabs) EXPECT_FALSE(DM->IsModified(ClsTab, t)) << t;

  // A fourth tab (numbered 4, among the gaps), then the last tab moved first: the move numbers all 1 to n.
  ASSERT_TRUE(tool->StartUpdate(ClsTab, NewObjectKey));
  ASSERT_TRUE(tool->StartUpdate(ClsManager, NewObjectKey));
  const int fourth = NewTab(GroupView, {});
  ASSERT_GT(fourth, 0);
  tool->FillTabOrderList(GroupView);
  ASSERT_EQ(DM->GetObjIntVal(ClsTab, fourth, f::TabPosition), 4);
  ASSERT_TRUE(tool->MoveTabPosition(7, 2));
  EXPECT_EQ(positions(), QList<int>({2, 4, 1}));
  EXPECT_EQ(DM->GetObjIntVal(ClsTab, fourth, f::TabPosition), 3);
  tool->FillTabOrderList(GroupView);
  ASSERT_TRUE(tool->MoveTabPosition(1, 4));
  EXPECT_EQ(positions(), QList<int>({1, 3, 4})) << "and back down";
  EXPECT_EQ(DM->GetObjIntVal(ClsTab, fourth, f::TabPosition), 2);
}

TEST_F(IdtCommandTest, WriteBackOfColoursDigitsAndTheDefaultCategory) {
  const struct {
    const char* Text;
    bool Digits;
    int Value;
  } digits[] = {{"", false, -1}, {"-1", false, -1}, {" 7", false, -1}, {"007", true, 7}, {"12a", false, -1}};
  for (const auto& d : digits) {
    int value = -1;
    EXPECT_EQ(TfrmConfig::IsDigitsText(QString::fromLatin1(d.Text), value), d.Digits) << d.Text;
    EXPECT_EQ(value, d.Value) << d.Text;
  }
  TfrmConfig* tool = Open();
  ASSERT_NE(tool, nullptr);
  Select(tool->FindNode(ClsView, GroupView));
  Lock(tool);
  Select(tool->FindNode(ClsView, GroupView));
  tool->pgcDetail->SetActivePage(tool->Pages[TfrmConfig::pgView]);
  TComboBox* colour = tool->cmbViewTab_ListSectColour;
  FillColourCombo(colour, 0xFF);  // red as stored
  ASSERT_TRUE(DM->SetObjVal(ClsView, GroupView, f::ViewListColour, 0xFF, {}));
  // Custom Colour cancelled: nothing written.
  PickColour = QColor();
  Choose(colour, 1);
  EXPECT_EQ(DM->GetObjIntVal(ClsView, GroupView, f::ViewListColour), 0xFF);
  // Custom Colour chosen: its $00BBGGRR value is stored and shows as the custom entry.
  PickColour = QColor(0x12, 0x34, 0x56);
  FillColourCombo(colour, 0xFF);
  Choose(colour, 1);
  EXPECT_EQ(DM->GetObjIntVal(ClsView, GroupView, f::ViewListColour), 0x563412);
  EXPECT_EQ(ColourComboValue(colour, colour->ItemIndex()), 0x563412u);

  // The default category is added once, on the first write.
  DefaultCategory = QStringLiteral("Design");
  TypeAndLeave(tool, tool->edtViewTab_Description, QStringLiteral("one"));
  TypeAndLeave(tool, tool->edtViewTab_Description, QStringLiteral("two"));
  EXPECT_EQ(Str(ClsView, GroupView, f::ViewCategories).count(QStringLiteral("Design")), 1)
      << Str(ClsView, GroupView, f::ViewCategories).toStdString();
  DefaultCategory.clear();
}

// The View page: editability, the lists of the roots, Show Results As and the colour cancel.
TEST_F(IdtCommandTest, TheViewPageShowsEditsAndLists) {
  TfrmConfig* tool = Open();
  ASSERT_NE(tool, nullptr);
  tool->resize(1000, 640);
  const auto gridNames = [&] {
    QStringList names;
    for (int row = 1; row < tool->grdViewsGrid->RowCount(); ++row)
      if (!tool->grdViewsGrid->GetCellText(0, row).isEmpty()) names << tool->grdViewsGrid->GetCellText(0, row);
    names.sort();
    return names;
  };
  Select(Root(tool, 2));
  EXPECT_EQ(tool->ActiveDetailPage(), TfrmConfig::pgView);
  EXPECT_EQ(gridNames(),
            QStringList({"AuditGroupView", "AuditProfileTree", "AuditProfileView", "EscalationView"}))
      << "kind 0, no obsolete view";
  EXPECT_TRUE(tool->grab().save(ScreenshotPath(QStringLiteral("idt-view-list.png"))));
  Select(Root(tool, 3));
  EXPECT_EQ(gridNames(), QStringList({"AuditGroup Summary", "Status Summary"}));

  Lock(tool);
  // A system view: nothing editable, the date zoom off.
  Select(tool->FindNode(ClsView, 1));
  tool->pgcDetail->SetActivePage(tool->Pages[TfrmConfig::pgView]);
  EXPECT_TRUE(tool->edtViewTab_Name->ReadOnly());
  EXPECT_FALSE(tool->btnViewTab_EffDateZoom->isEnabled());
  // A summary view hides the detail colour and offers no effective date.
  Select(tool->FindNode(ClsView, 5));
  EXPECT_TRUE(tool->cmbViewTab_DetailSectColour->isHidden());
  EXPECT_FALSE(tool->cmbViewTab_EffDateFact->isEnabled());

  TTreeNode* group = tool->FindNode(ClsView, GroupView);
  Select(group);
  tool->pgcDetail->SetActivePage(tool->Pages[TfrmConfig::pgView]);
  EXPECT_FALSE(tool->edtViewTab_Name->ReadOnly());
  EXPECT_EQ(tool->edtViewTab_Description->Text(), QStringLiteral("Audit groups with their facts"));
  EXPECT_EQ(tool->cmbViewTab_EffDateFact->Items().Strings(1), QStringLiteral("<new>"));
  EXPECT_EQ(tool->cmbViewTab_Security->Items().IndexOf(QString()), -1) << "no empty security entry";
  EXPECT_TRUE(tool->grab().save(ScreenshotPath(QStringLiteral("idt-view-page.png"))));
  // A null 913 shows "List Section".
  DM->SetNull(ClsView, GroupView, f::ViewShowResultsAs, true);
  tool->ShowDetails();
  EXPECT_EQ(tool->rgViewTab_ResultsMode->ItemIndex(), 0);

  // Custom Colour cancelled: the stored colour shows again and nothing is written.
  ASSERT_TRUE(DM->SetObjVal(ClsView, GroupView, f::ViewListColour, 0, {}));
  tool->ShowDetails();
  const int shown = tool->cmbViewTab_ListSectColour->ItemIndex();
  PickColour = QColor();
  Choose(tool->cmbViewTab_ListSectColour, 1);
  EXPECT_EQ(tool->cmbViewTab_ListSectColour->ItemIndex(), shown);
  EXPECT_EQ(DM->GetObjIntVal(ClsView, GroupView, f::ViewListColour), 0);

  // "Tree Section" writes 2 and the view shows a "Tree Section" node.
  tool->rgViewTab_ResultsMode->SetItemIndex(1);
  tool->rgViewTab_ResultsMode->OnClick(tool->rgViewTab_ResultsMode);
  QApplication::processEvents();
  EXPECT_EQ(DM->GetObjIntVal(ClsView, GroupView, f::ViewShowResultsAs), 2);
  EXPECT_NE(Child(tool->FindNode(ClsView, GroupView), "Tree Section"), nullptr);
  EXPECT_EQ(Child(tool->FindNode(ClsView, GroupView), "List Section"), nullptr);
}

}  // namespace

