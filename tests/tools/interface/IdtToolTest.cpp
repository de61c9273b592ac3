// The Interface Design Tool's configuration tree over the server's starter
// screen configuration: roots and view sections, lazy sections, the pages
// each node kind offers, tab drops and the rebuild's re-selection; and the
// class and fact pickers of its New commands.
#include <QMap>
#include <gtest/gtest.h>

#include "data/ClassFactServerLists.h"
#include "src/data/RConfigKinds.h"
#include "src/data/RInterfaceDesign.h"
#include "src/tools/interface/IdtConfigTree.h"
#include "src/tools/interface/IdtPickers.h"
#include "src/tools/interface/IdtRules.h"
#include "support/Screenshots.h"

namespace {

using namespace idt;

class IdtConfigTreeTest : public ClassFactServerLists {
 protected:
  void SetUp() override {
    ClassFactServerLists::SetUp();
    for (int c : {ClsToolbar, ClsManager, ClsGroup, ClsLayout, ClsTemplate, ClsTab, ClsView, ClsColumn}) {
      ASSERT_TRUE(DM()->LoadClassFacts(c, false)) << c;
    }
    // What the tool loads when it opens: the configuration names, views, tabs, managers, toolbars and list columns in full.
    RegisterConfigKinds();
    ASSERT_TRUE(DM()->GetNames(ClsConfig));
    for (int c : {ClsView, ClsTab, ClsManager, ClsToolbar, ClsColumn}) {
      ASSERT_TRUE(DM()->GetAllFull(c)) << c;
    }
    Tree = std::make_unique<TIdtConfigTree>(&Current, &Obsolete);
    Tree->ShowError = [this](const QString& text) { Errors.append(text); };
  }
  void TearDown() override {
    Tree.reset();
    ClassFactServerLists::TearDown();
    TRAdminObjList::RegisterKind(ClsConfig, {});
  }
  static QStringList Texts(const TTreeNode* parent) {
    QStringList out;
    for (int i = 0; i < parent->Count(); ++i) out.append(parent->Item(i)->Text());
    return out;
  }
  TTreeNode* Root(int index) {
    TTreeNode* n = Current.Items().GetFirstNode();
    for (int i = 0; n && i < index; ++i) n = n->GetNextSibling();
    return n;
  }
  TTreeNode* ViewNode(const QString& name) {
    for (int root : {2, 3})
      for (int i = 0; i < Root(root)->Count(); ++i)
        if (Root(root)->Item(i)->Text() == name) return Root(root)->Item(i);
    return nullptr;
  }
  static TTreeNode* Child(TTreeNode* parent, const QString& text) {
    for (int i = 0; parent && i < parent->Count(); ++i)
      if (parent->Item(i)->Text() == text) return parent->Item(i);
    return nullptr;
  }

  TTreeView Current, Obsolete;
  std::unique_ptr<TIdtConfigTree> Tree;
  QStringList Errors;
};

TEST_F(IdtConfigTreeTest, RootsViewsAndTheirSections) {
  Tree->FillListView();
  QStringList roots;
  for (int i = 0; i < 4; ++i) roots.append(Root(i)->Text());
  EXPECT_EQ(roots, (QStringList{"System", "Main Frame", "Views", "Summary Views"}));
  EXPECT_EQ(Root(4), nullptr);
  // Views by name, the obsolete one left out; summary views in the data manager's order.
  EXPECT_EQ(Texts(Root(2)), (QStringList{"AuditGroupView", "AuditProfileTree", "AuditProfileView", "EscalationView"}));
  EXPECT_EQ(Texts(Root(3)), (QStringList{"Status Summary", "AuditGroup Summary"}));
  EXPECT_EQ(Texts(ViewNode("AuditGroupView")),
            (QStringList{"List Section", "Toolbars", "Detail Section", "Tab Section"}));
  EXPECT_EQ(Texts(ViewNode("AuditProfileTree")),
            (QStringList{"Tree Section", "Toolbars", "Detail Section", "Tab Section"}));
  EXPECT_EQ(Texts(ViewNode("Status Summary")), QStringList{"List Section"});
  // Nodes are found again by their objects.
  EXPECT_EQ(Tree->FindNode(ClsView, 3), ViewNode("AuditGroupView"));
  EXPECT_EQ(Tree->FindNode(ClsManager, 3), Child(ViewNode("AuditGroupView"), "Detail Section"));
  EXPECT_EQ(Tree->FindNode(ClsConfig, 1), Root(0));
  EXPECT_EQ(TIdtConfigTree::Record(Root(1))->Kind, nkMainFrame);
  // The objects the lock and dependency commands take from a node.
  EXPECT_EQ(CurrentObjectOfNode(*TIdtConfigTree::Record(ViewNode("AuditGroupView"))), std::pair(ClsView, 3));
  EXPECT_EQ(CurrentObjectOfNode(*TIdtConfigTree::Record(Child(ViewNode("AuditGroupView"), "Detail Section"))),
            std::pair(ClsManager, 3));
  EXPECT_EQ(CurrentObjectOfNode(*TIdtConfigTree::Record(Root(2))), std::pair(0, 0));
  EXPECT_EQ(TIdtConfigTree::SectionToolbar(*TIdtConfigTree::Record(Root(1))), 1);
  EXPECT_EQ(Obsolete.Items().GetFirstNode()->Text(), QStringLiteral("Layout"));
  EXPECT_TRUE(Errors.isEmpty()) << Errors.join('\n').toStdString();
}

TEST_F(IdtConfigTreeTest, SectionsFillWhenOpenedAndOnlyOnce) {
  // Tab 1 moved behind the others: tabs come in position order.
  ASSERT_TRUE(DM()->SetObjVal(ClsTab, 1, fact::TabPosition, 9, {}));
  const int layout = NewLayout(2, {});
  ASSERT_GT(layout, 0);
  Tree->FillListView();
  TTreeNode* tabs = Child(ViewNode("AuditGroupView"), "Tab Section");
  Tree->Expand(tabs);
  Tree->Expand(tabs);
  EXPECT_EQ(Texts(tabs), (QStringList{"Tab(2)", "Tab(3)", "Tab(1)"}));
  // The detail section's live layouts, the one made since the commit too.
  TTreeNode* detail = Child(ViewNode("AuditProfileView"), "Detail Section");
  Tree->Expand(detail);
  Tree->Expand(detail);
  EXPECT_EQ(Texts(detail), (QStringList{"Layout(1)", "Layout(2)", QStringLiteral("Layout(%1)").arg(layout)}));
  // A tab's layouts.
  TTreeNode* tab = Child(tabs, "Tab(1)");
  Tree->Expand(tab);
  EXPECT_EQ(Texts(tab), QStringList{"Layout(4)"});
  EXPECT_EQ(TIdtConfigTree::Record(tab->Item(0))->Kind, nkTabLayout);
  EXPECT_EQ(TIdtConfigTree::Record(tab->Item(0))->TabKey, 1);
  // Toolbars: the detail section's and the search results'.
  TTreeNode* toolbars = Child(ViewNode("AuditGroupView"), "Toolbars");
  Tree->Expand(toolbars);
  Tree->Expand(toolbars);
  EXPECT_EQ(Texts(toolbars), (QStringList{"Detail Section", "(Web) Search Results"}));
  EXPECT_EQ(Tree->FindNode(ClsToolbar, 2), toolbars->Item(0));
  EXPECT_EQ(Tree->FindNode(ClsToolbar, 4), toolbars->Item(1));
  EXPECT_EQ(TIdtConfigTree::SectionToolbar(*TIdtConfigTree::Record(toolbars->Item(1))), 4);
  EXPECT_EQ(TIdtConfigTree::SectionToolbar(*TIdtConfigTree::Record(tab)), 3);
  // A picture of the opened tree.
  for (TTreeNode* n : {Root(2), Root(3), ViewNode("AuditGroupView"), tabs, tab, toolbars, ViewNode("AuditProfileView"),
                       detail})
    n->SetExpanded(true);
  Current.resize(320, 560);
  EXPECT_TRUE(Current.grab().save(ScreenshotPath(QStringLiteral("idt_config_tree.png"))));
  // The obsolete layout of a live manager, under its manager.
  Tree->FillObsolete();
  TTreeNode* obsoleteLayouts = Obsolete.Items().GetFirstNode();
  ASSERT_EQ(Texts(obsoleteLayouts), QStringList{"AuditProfile.Details"});
  EXPECT_EQ(TIdtConfigTree::Record(obsoleteLayouts->Item(0))->Kind, nkObsoleteViewManager);
  EXPECT_EQ(Texts(obsoleteLayouts->Item(0)), QStringList{"Layout(3)"});
  EXPECT_EQ(Texts(obsoleteLayouts->GetNextSibling()), (QStringList{"LayGroup2", "GroupsByProfile"}))
      << "the obsolete groups by their templates";
}

TEST_F(IdtConfigTreeTest, PageSetsByNodeKind) {
  const QString none = QStringLiteral("0d,1d,2d,3d,4d,5d,6d,7d,8d");
  const struct {
    int Kind;
    int Active;  // -1: none
  } cases[] = {{nkSystem, 0},      {nkMainFrame, 6},          {nkViews, 1},          {nkSummaryViews, 1},
               {nkListSection, 3}, {nkDetailSection, 2},      {nkTabSection, 4},     {nkView, 1},
               {nkSummaryView, 1}, {nkLayout, 5},             {nkTab, 4},            {nkTabLayout, 5},
               {nkObsoleteLayouts, -1}, {nkObsoleteGroup, -1}, {nkTreeSection, 8},   {nkToolbars, 1},
               {nkDetailToolbar, 6}, {nkSearchResultsToolbar, 6}, {89, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Kind);
    const QString states = TIdtConfigTree::PageStates(c.Kind);
    const QStringList items = states.split(',');
    ASSERT_EQ(items.size(), 9);
    int active = -1;
    for (const QString& item : items)
      if (item.endsWith('a')) active = item.chopped(1).toInt();
    EXPECT_EQ(active, c.Active);
    if (c.Kind != nkSystem) {
      EXPECT_NE(states, TIdtConfigTree::PageStates(nkSystem)) << "only System uses the System row";
    }
  }
  // The main frame offers the Toolbar page alone.
  EXPECT_EQ(TIdtConfigTree::PageStates(nkMainFrame).count('a') + TIdtConfigTree::PageStates(nkMainFrame).count('e'), 1);
  EXPECT_EQ(TIdtConfigTree::PageStates(89), none);
}

TEST_F(IdtConfigTreeTest, TabsDropOnlyOnTabsOfTheirViewInUpdateMode) {
  const int otherTab = NewTab(2, {});
  ASSERT_GT(otherTab, 0);
  Tree->FillListView();
  TTreeNode* tabs = Child(ViewNode("AuditGroupView"), "Tab Section");
  TTreeNode* otherTabs = Child(ViewNode("AuditProfileView"), "Tab Section");
  Tree->Expand(tabs);
  Tree->Expand(otherTabs);
  ASSERT_EQ(otherTabs->Count(), 1);
  TTreeNode* dragged = Child(tabs, "Tab(1)");
  const struct {
    const char* Case;
    TTreeNode* Target;
    bool UpdateMode, Accepted;
  } cases[] = {{"a tab of the same view", Child(tabs, "Tab(3)"), true, true},
               {"not in update mode", Child(tabs, "Tab(3)"), false, false},
               {"another view's tab", otherTabs->Item(0), true, false},
               {"a section node", tabs, true, false}};
  for (const auto& c : cases) EXPECT_EQ(TIdtConfigTree::CanDropTab(dragged, c.Target, c.UpdateMode), c.Accepted) << c.Case;
}

TEST_F(IdtConfigTreeTest, ARebuildLandsOnALiveNeighbourOrTheRememberedSection) {
  Tree->FillListView();
  // The selected view goes obsolete: the selection moves to a live view.
  TTreeNode* groupView = ViewNode("AuditGroupView");
  Current.SetSelected(groupView);
  ASSERT_TRUE(DM()->SetObsolete(ClsView, 3, true));
  Tree->RebuildConfigTree();
  ASSERT_NE(Current.Selected(), nullptr);
  const TRConfigNode* selected = TIdtConfigTree::Record(Current.Selected());
  EXPECT_EQ(selected->Kind, nkView);
  EXPECT_NE(selected->ViewKey, 3);
  EXPECT_FALSE(DM()->IsObsolete(ClsView, selected->ViewKey));
  EXPECT_EQ(ViewNode("AuditGroupView"), nullptr);
  // A section node is found again by its kind under its view.
  TTreeNode* tabs = Child(ViewNode("AuditProfileView"), "Tab Section");
  Current.SetSelected(tabs);
  Tree->RebuildConfigTree();
  ASSERT_NE(Current.Selected(), nullptr);
  EXPECT_EQ(TIdtConfigTree::Record(Current.Selected())->Kind, nkTabSection);
  EXPECT_EQ(TIdtConfigTree::Record(Current.Selected())->ViewKey, 2);
  // A layout node is found again through the path to it.
  TTreeNode* detail = Child(ViewNode("AuditProfileView"), "Detail Section");
  Tree->Expand(detail);
  Current.SetSelected(Child(detail, "Layout(2)"));
  Tree->RebuildConfigTree();
  ASSERT_NE(Current.Selected(), nullptr);
  EXPECT_EQ(Current.Selected()->Text(), QStringLiteral("Layout(2)"));
  EXPECT_TRUE(Errors.isEmpty()) << Errors.join('\n').toStdString();
}

// Starter views: Escalation (65), audit profiles (171) and audit groups (172)
// have live views; Status (64) only an obsolete view and a summary view.
TEST_F(IdtConfigTreeTest, TheClassPickerOffersClassesWithoutALiveView) {
  const auto offered = [](TfrmSelectClass& dialog) {
    QMap<QString, int> byName;
    for (int i = 0; i < dialog.lbClasses->Count(); ++i)
      byName.insert(dialog.lbClasses->Strings(i), int(dialog.lbClasses->Objects(i)));
    return byName;
  };
  TfrmSelectClass views;
  views.ExcludeClass(70);
  views.FillClassList(false, true);
  const QList<int> keys = offered(views).values();
  EXPECT_TRUE(keys.contains(64)) << "only an obsolete view and a summary view";
  EXPECT_TRUE(keys.contains(56));
  for (int never : {65, 171, 172, 70, ClsView, ClsLayout}) EXPECT_FALSE(keys.contains(never)) << never;
  // OK without a choice takes the first class by name.
  ASSERT_FALSE(keys.isEmpty());
  EXPECT_EQ(views.GetSelectedClass(), offered(views).first());
  // Any class, as the auditing picker asks, includes those with views.
  TfrmSelectClass any;
  any.FillClassList(false, false);
  EXPECT_TRUE(offered(any).values().contains(171));
  // Summary views: only the date-ranged classes Booking (1550), Tariff (1683) and the order terms (2493);
  // without them the list is empty and no class is chosen.
  TfrmSelectClass summaries;
  summaries.FillClassList(true, false);
  EXPECT_EQ(offered(summaries).values(), QList<int>({1550, 1683, 2493}));
  TfrmSelectClass none;
  none.ExcludeClass(1550);
  none.ExcludeClass(1683);
  none.ExcludeClass(2493);
  none.FillClassList(true, false);
  EXPECT_EQ(none.lbClasses->Count(), 0);
  EXPECT_EQ(none.GetSelectedClass(), 0);
}

TEST_F(IdtConfigTreeTest, TheFactPickerLeavesOutFactsLiveColumnsShow) {
  // Audit groups: 1372 has live column 1, 1315 only the obsolete column 2.
  TfrmSelection dialog;
  dialog.FillFacts(172, 3);
  QList<int> keys;
  for (int i = 0; i < dialog.lbList->Count(); ++i) keys.append(int(dialog.lbList->Objects(i)));
  EXPECT_TRUE(keys.contains(1315));
  EXPECT_FALSE(keys.contains(1372));
  EXPECT_EQ(dialog.GetSelectedFact(), 0) << "OK without a choice";
  dialog.lbList->SetItemIndex(keys.indexOf(1315));
  EXPECT_EQ(dialog.GetSelectedFact(), 1315);
}

// Not in update mode the mask is 776 whatever is selected; "created" wins over "modified"; a
// system object is neither renamed nor made obsolete (nor restored).
TEST(IdtRulesTest, OperationMasks) {
  const struct {
    TMaskState State;
    int Mask;
  } cases[] = {
      {{false, true, true, false, true, true}, 776},  {{false, false, false, true, false, false}, 776},
      {{true, false, true, false, false, false}, 770}, {{true, true, true, false, false, false}, 938},
      {{true, true, true, false, true, true}, 970},    {{true, true, true, false, false, true}, 1002},
      {{true, true, true, true, false, false}, 802},   {{true, true, true, true, true, false}, 834},
      {{true, true, true, true, false, true}, 866},    {{true, true, false, false, false, false}, 958},
      {{true, true, false, false, true, true}, 990},   {{true, true, false, false, false, true}, 1022},
      {{true, true, false, true, false, false}, 814},  {{true, true, false, true, true, false}, 846},
      {{true, true, false, true, false, true}, 878},
      {{true, true, true, false, false, false, true}, 778},  {{true, true, false, false, false, true, true}, 862},
      {{true, true, true, true, false, false, true}, 770},   {{false, true, true, false, false, false, true}, 776},
  };
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(OperationMask(cases[i].State), cases[i].Mask) << "row " << i;
}

TEST(IdtRulesTest, ValidationErrorTexts) {
  EXPECT_EQ(ValidationErrorText(0), QStringLiteral("No error has been defined"));
  EXPECT_EQ(ValidationErrorText(21), QStringLiteral("Error: Duplicated Name."));
  EXPECT_EQ(ValidationErrorText(12), ValidationErrorText(2));
  EXPECT_EQ(ValidationErrorText(-1),
            QStringLiteral("Error: Soft row limit cannot be greater than hard row limit.  Data not saved."));
  EXPECT_TRUE(ValidationErrorText(1).isEmpty()) << "a code without a text shows nothing";
}

}  // namespace
