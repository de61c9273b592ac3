// The interface design model against the server's starter screen
// configuration: the links between views, tabs, managers, layouts, columns
// and buttons; the names of new objects; the gap a leaving child closes; and
// the value rules of SetObjectText.
#include <QRegularExpression>

#include "data/ClassFactServerLists.h"
#include "src/data/RInterfaceDesign.h"
#include "stubs/CoreTestSupport.h"

namespace {

using namespace idt;
namespace f = idt::fact;

struct Core : CoreTest {
  using CoreTest::RunCommit;
};

// Starter objects: view 3 "AuditGroupView" (class 172, manager 3, tabs 1-3 at
// 2, 5, 7 with managers 4-6, column 1 and obsolete column 2); view 2 with
// manager 2 and layouts 1, 2 and obsolete 3; toolbar 1 with buttons 1-3 and
// obsolete button 8; operation 3 the gap.
constexpr int GroupView = 3, ProfileView = 2, GroupViewManager = 3, ProfileManager = 2, AuditGroupClass = 172,
              StatusClass = 64, UserClass = 56, MainToolbar = 1, GapOperation = 3;

class InterfaceDesignTest : public ClassFactServerLists {
 protected:
  void SetUp() override {
    ClassFactServerLists::SetUp();
    for (int c : {ClsOperation, ClsToolbar, ClsButton, ClsManager, ClsGroup, ClsLayout, ClsTemplate, ClsTab, ClsView,
                  ClsColumn, AuditGroupClass, StatusClass, UserClass}) {
      ASSERT_TRUE(DM()->LoadClassFacts(c, false)) << c;
    }
    for (int c : {ClsOperation, ClsToolbar, ClsButton, ClsManager, ClsLayout, ClsTab, ClsView, ClsColumn}) {
      ASSERT_TRUE(DM()->GetAllFull(c)) << c;
    }
  }
  void Commit() {
    const auto r = Core::RunCommit(
        [&](QString&) {
          for (int c : {ClsOperation, ClsButton, ClsManager, ClsLayout, ClsTab, ClsView, ClsColumn})
            if (!DM()->GetObjList(c)->CommitObjects()) return 1;
          return 0;
        },
        true);
    ASSERT_TRUE(r.Committed) << r.EndError.toStdString() << r.DefineError.toStdString();
    for (int c : {ClsOperation, ClsButton, ClsManager, ClsLayout, ClsTab, ClsView, ClsColumn})
      DM()->GetObjList(c)->AfterCommit();
    DM()->ReleaseAll(false);
  }
  static QString Str(int c, int o, int fct) {
    QString s;
    DM()->GetObjStrVal(c, o, fct, s);
    return s;
  }
  static int Int(int c, int o, int fct) { return DM()->GetObjIntVal(c, o, fct); }
  static TIdtTarget ViewTarget(int view, TIdtPage page = TIdtPage::View) {
    TIdtTarget t;
    t.HasNode = true, t.NodeKind = 77, t.Page = page, t.View = view;
    return t;
  }
};

TEST_F(InterfaceDesignTest, TheStarterConfigurationReadsThroughItsLinks) {
  EXPECT_EQ(TabsInOrder(GroupView), (QList<int>{1, 2, 3}));
  EXPECT_EQ((QList<int>{Int(ClsTab, 1, f::TabPosition), Int(ClsTab, 2, f::TabPosition), Int(ClsTab, 3, f::TabPosition)}),
            (QList<int>{2, 5, 7}));
  EXPECT_EQ(LayoutsOf(ProfileManager), (QList<int>{1, 2}));
  EXPECT_EQ(LayoutsOf(ProfileManager, true), (QList<int>{1, 2, 3}));
  EXPECT_EQ(Int(ClsManager, ProfileManager, f::MgrDefaultLayout), 1);
  EXPECT_EQ(LayoutClasses(1), QList<int>{171});
  EXPECT_EQ(LayoutClasses(4), QList<int>{AuditGroupClass});
  EXPECT_EQ(ChildrenOf(ClsColumn, f::ColView, GroupView), QList<int>{1});
  EXPECT_EQ(ChildrenOf(ClsColumn, f::ColView, GroupView, true), (QList<int>{1, 2}));
  EXPECT_EQ(ChildAt(ClsButton, f::BtnToolbar, MainToolbar, f::BtnPosition, 2), 2);
  EXPECT_EQ(ChildAt(ClsButton, f::BtnToolbar, MainToolbar, f::BtnPosition, 0), 0) << "the obsolete button is no child";
  EXPECT_TRUE(IsGapOperation(GapOperation));
  EXPECT_FALSE(IsGapOperation(1));
  EXPECT_EQ(Str(2, f::MgrSearchResultsToolbar, f::FactNameAttr), QStringLiteral("SearchResultsToolBar"));
  EXPECT_EQ(Int(ClsManager, GroupViewManager, f::MgrSearchResultsToolbar), 4);
  EXPECT_EQ(Int(ClsView, 4, f::ViewShowResultsAs), 2);
}

TEST_F(InterfaceDesignTest, NewObjectsAreNamedAndLinked) {
  const QString stamp = QStringLiteral("10032026 120000");
  EXPECT_EQ(TimeStamp(TestNow()), stamp);

  // A view gets its ".Details" manager; "Status Summary" is taken, so is "AuditGroup Summary".
  const TNewView user = NewView(UserClass, false, QStringLiteral(",General,"));
  ASSERT_GT(user.View, 0);
  ASSERT_GT(user.Manager, 0);
  EXPECT_EQ(Str(ClsView, user.View, f::ViewName), QStringLiteral("UserView"));
  EXPECT_EQ(Str(ClsView, user.View, f::ViewCaption), QStringLiteral("UserView"));
  EXPECT_EQ(Str(ClsView, user.View, f::ViewCategories), QStringLiteral(",General,"));
  EXPECT_EQ(Int(ClsView, user.View, f::ViewDetail), user.Manager);
  EXPECT_EQ(Str(ClsManager, user.Manager, f::MgrName), QStringLiteral("User.Details"));
  EXPECT_EQ(Int(ClsManager, user.Manager, f::MgrClass), UserClass);
  const struct {
    int Class;
    const char* Name;
    int Associated;
  } summaries[] = {{StatusClass, "Status Summary(1)", 0}, {AuditGroupClass, "AuditGroup Summary(1)", GroupView}};
  for (const auto& s : summaries) {
    SCOPED_TRACE(s.Name);
    const TNewView v = NewView(s.Class, true, {});
    ASSERT_GT(v.View, 0);
    EXPECT_EQ(v.Manager, 0);
    EXPECT_EQ(Str(ClsView, v.View, f::ViewName), QString::fromLatin1(s.Name));
    EXPECT_EQ(Int(ClsView, v.View, f::ViewKind), 1);
    EXPECT_EQ(Int(ClsView, v.View, f::ViewAssociated), s.Associated) << "never the obsolete view";
  }
  // A second view of a class with one is refused by its name and leaves nothing behind.
  const int viewsBefore = ChildrenOf(ClsView, f::ViewClass, UserClass).size();
  EXPECT_EQ(NewView(UserClass, false, {}).View, 0);
  EXPECT_EQ(ChildrenOf(ClsView, f::ViewClass, UserClass).size(), viewsBefore);

  // A column comes after the one live column, captioned by its fact.
  const int column = NewListColumn(GroupView, 1315);
  ASSERT_GT(column, 0);
  EXPECT_EQ(Str(ClsColumn, column, f::ColName), QStringLiteral("ListCol%1 %2").arg(column).arg(stamp));
  EXPECT_EQ(Str(ClsColumn, column, f::ColCaption), QStringLiteral("Audit Profile"));
  EXPECT_EQ(Int(ClsColumn, column, f::ColPosition), 2);
  EXPECT_EQ(Int(ClsColumn, column, f::ColWidth), 120);

  const int tab = NewTab(GroupView, {});
  ASSERT_GT(tab, 0);
  EXPECT_EQ(Str(ClsTab, tab, f::TabName), QStringLiteral("Tab(%1)").arg(tab));
  EXPECT_EQ(Int(ClsTab, tab, f::TabPosition), 4);
  const int tabManager = Int(ClsTab, tab, f::TabManager);
  EXPECT_EQ(Str(ClsManager, tabManager, f::MgrDisplayName), QStringLiteral("Tab(%1)").arg(tab));
  EXPECT_EQ(TabsInOrder(GroupView), (QList<int>{1, tab, 2, 3})) << "by position: 2, 4, 5, 7";

  const int layout = NewLayout(ProfileManager, {});
  EXPECT_EQ(Str(ClsLayout, layout, f::LayoutName), QStringLiteral("Layout(%1)").arg(layout));
  EXPECT_EQ(LayoutsOf(ProfileManager), (QList<int>{1, 2, layout})) << "a created layout counts before its commit";

  const int toolbar = NewToolbar();
  EXPECT_EQ(Str(ClsToolbar, toolbar, f::TbName), QStringLiteral("ToolBar%1 %2").arg(toolbar).arg(stamp));
  EXPECT_EQ(Str(ClsToolbar, toolbar, f::TbDisplayName), QStringLiteral("ToolBar%1").arg(toolbar));
  const int button = NewButton(MainToolbar, 1, {});
  EXPECT_EQ(Str(ClsButton, button, f::BtnName), QStringLiteral("TBB%1 %2").arg(button).arg(stamp));
  EXPECT_EQ(Int(ClsButton, button, f::BtnPosition), 4);
  EXPECT_EQ(Int(ClsButton, button, f::BtnSecurityGroup), 2);
}

// The buttons after a removed one are named before the gap closes (their
// locks come first), and the gap closes over all of them: a removal that
// stopped part-way would leave two rows for one position or a row with none.
TEST_F(InterfaceDesignTest, ClosingAGapMovesEveryLiveChildAfterIt) {
  const struct {
    const char* Case;
    int Removed;
    QList<int> After;      // named in position order
    QList<int> Positions;  // of buttons 1, 2, 3 after the gap closed
  } cases[] = {{"the first", 1, {2, 3}, {0, 1, 2}}, {"the middle", 2, {3}, {1, 0, 2}}, {"the last", 3, {}, {1, 2, 0}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    for (int b : {1, 2, 3}) ASSERT_TRUE(DM()->SetObjVal(ClsButton, b, f::BtnPosition, b, {}));
    EXPECT_EQ(ChildrenAfter(ClsButton, f::BtnToolbar, MainToolbar, f::BtnPosition, c.Removed), c.After);
    EXPECT_EQ(CloseGap(ClsButton, f::BtnToolbar, MainToolbar, f::BtnPosition, c.Removed), c.After.size());
    EXPECT_EQ((QList<int>{Int(ClsButton, 1, f::BtnPosition), Int(ClsButton, 2, f::BtnPosition),
                          Int(ClsButton, 3, f::BtnPosition)}),
              c.Positions);
    EXPECT_EQ(Int(ClsButton, 8, f::BtnPosition), 0) << "the obsolete button is not moved";
  }
}

TEST_F(InterfaceDesignTest, ValueRulesOfTheDetailControls) {
  TIdtWriter writer;
  const struct {
    const char* Case;
    TIdtPage Page;
    int Tab, Tag, Class, Object, Value;
    const char* Text;
    bool Null;
    const char* Stored;  // text read back when not null (null: compare the integer)
    int StoredInt;
  } cases[] = {
      {"empty description", TIdtPage::View, 0, 717, ClsView, GroupView, 0, "", true, nullptr, 0},
      {"empty help location", TIdtPage::View, 0, 984, ClsView, GroupView, 0, "", true, nullptr, 0},
      {"colour none", TIdtPage::View, 0, 865, ClsView, GroupView, NoColour, "", true, nullptr, 0},
      {"black is a colour", TIdtPage::View, 0, 866, ClsView, GroupView, 0, "", false, nullptr, 0},
      {"blank sibling format", TIdtPage::Tree, 0, 917, ClsView, GroupView, 0, "   ", true, nullptr, 0},
      {"format kept untrimmed", TIdtPage::Tree, 0, 917, ClsView, GroupView, 0, " %s ", false, " %s ", 0},
      {"effective date fact 0", TIdtPage::View, 0, 857, ClsView, GroupView, 0, "", true, nullptr, 0},
      {"trigger below 1", TIdtPage::Tree, 0, 921, ClsView, GroupView, -1, "", true, nullptr, 0},
      {"tab colour none", TIdtPage::Tabs, 1, 868, ClsTab, 1, NoColour, "", true, nullptr, 0},
      {"tab visibility fact", TIdtPage::Tabs, 1, 867, ClsTab, 1, 1372, "", false, nullptr, 1372},
      {"tab layout fact to its manager", TIdtPage::Tabs, 1, tag::TabLayoutFact, ClsManager, 4, 0, "", true, nullptr, 0},
      {"tab default layout to its manager", TIdtPage::Tabs, 1, tag::TabDefaultLayout, ClsManager, 4, 4, "", false,
       nullptr, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    TIdtTarget t = ViewTarget(GroupView, c.Page);
    t.Tab = c.Tab;
    if (c.Tab) t.NodeKind = 80;
    ASSERT_TRUE(writer.SetObjectText(t, c.Tag, QString::fromLatin1(c.Text), c.Value));
    const int factKey = c.Tag == tag::TabLayoutFact ? f::MgrLayoutFact
                        : c.Tag == tag::TabDefaultLayout ? f::MgrDefaultLayout
                                                         : c.Tag;
    EXPECT_EQ(DM()->IsNull(c.Class, c.Object, factKey), c.Null);
    if (!c.Null && c.Stored) {
      EXPECT_EQ(Str(c.Class, c.Object, factKey), QString::fromLatin1(c.Stored));
    }
    if (!c.Null && !c.Stored) {
      EXPECT_EQ(Int(c.Class, c.Object, factKey), c.StoredInt);
    }
  }

  // A tab's help location changes the tab only.
  TIdtTarget tab = ViewTarget(GroupView, TIdtPage::Tabs);
  tab.Tab = 1, tab.NodeKind = 80;
  ASSERT_TRUE(writer.SetObjectText(tab, f::TabHelpLocation, QStringLiteral("tab.htm"), 0));
  EXPECT_EQ(Str(ClsTab, 1, f::TabHelpLocation), QStringLiteral("tab.htm"));
  EXPECT_TRUE(DM()->IsNull(ClsView, GroupView, f::ViewHelpLocation));
  EXPECT_FALSE(DM()->IsModified(ClsView, 2));
  // A tab's name and caption go to its manager as well.
  ASSERT_TRUE(writer.SetObjectText(tab, f::TabName, QStringLiteral("Members"), 0));
  EXPECT_EQ(Str(ClsManager, 4, f::MgrName), QStringLiteral("Members"));
  EXPECT_EQ(Str(ClsManager, 4, f::MgrDisplayName), QStringLiteral("Members")) << "the display name followed";
  // Without a node nothing is written.
  TIdtTarget none;
  EXPECT_FALSE(writer.SetObjectText(none, f::ViewCaption, QStringLiteral("x"), 0));
}

TEST_F(InterfaceDesignTest, ANameCarriesItsDisplayNameOnlyWhileBothWereEqual) {
  TIdtWriter writer;
  QList<std::pair<int, QString>> shown;
  writer.ShowField = [&](int tag, const QString& text) { shown.append({tag, text}); };
  const struct {
    const char* Case;
    int Tag, Class, Object, DisplayFact;
    const char* Before;  // the display name before, as the starter data has it
    const char* NewName;
    const char* After;
  } cases[] = {
      {"manager follows", f::MgrName, ClsManager, GroupViewManager, f::MgrDisplayName, "AuditGroup.Details", "Groups",
       "Groups"},
      {"layout follows", f::LayoutName, ClsLayout, 1, f::LayoutDisplayName, "Layout(1)", "Wide", "Wide"},
      {"layout keeps its own", f::LayoutName, ClsLayout, 2, f::LayoutDisplayName, "Compact", "Narrow", "Compact"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    shown.clear();
    TIdtTarget t = ViewTarget(c.Class == ClsLayout ? ProfileView : GroupView,
                              c.Class == ClsLayout ? TIdtPage::Layout : TIdtPage::Detail);
    t.Layout = c.Class == ClsLayout ? c.Object : 0;
    EXPECT_EQ(Str(c.Class, c.Object, c.DisplayFact), QString::fromLatin1(c.Before));
    ASSERT_TRUE(writer.SetObjectText(t, c.Tag, QString::fromLatin1(c.NewName), 0));
    EXPECT_EQ(Str(c.Class, c.Object, c.Tag), QString::fromLatin1(c.NewName));
    EXPECT_EQ(Str(c.Class, c.Object, c.DisplayFact), QString::fromLatin1(c.After));
    EXPECT_EQ(shown.size(), c.Before == QString::fromLatin1(c.After) ? 0 : 1);
  }
  // A manager whose display name differs keeps it.
  ASSERT_TRUE(DM()->SetObjVal(ClsManager, ProfileManager, f::MgrDisplayName, 0, QStringLiteral("Profile details")));
  TIdtTarget t = ViewTarget(ProfileView, TIdtPage::Detail);
  ASSERT_TRUE(writer.SetObjectText(t, f::MgrName, QStringLiteral("Profiles.Details"), 0));
  EXPECT_EQ(Str(ClsManager, ProfileManager, f::MgrDisplayName), QStringLiteral("Profile details"));
}

TEST_F(InterfaceDesignTest, LabelRenameRefusesADuplicateAndCommitsANewName) {
  TIdtWriter writer;
  QString shownName;
  writer.ShowField = [&](int, const QString& text) { shownName = text; };
  TIdtTarget t = ViewTarget(GroupView);
  EXPECT_FALSE(writer.SetObjectText(t, tag::TreeLabel, QStringLiteral("AuditProfileView"), 0));
  EXPECT_EQ(writer.PendingError, 21);
  EXPECT_EQ(Str(ClsView, GroupView, f::ViewName), QStringLiteral("AuditGroupView"));
  EXPECT_TRUE(shownName.isEmpty());
  writer.PendingError = 0;
  // A node kind without a name writes nothing.
  t.NodeKind = 82;
  EXPECT_FALSE(writer.SetObjectText(t, tag::TreeLabel, QStringLiteral("Other"), 0));
  t.NodeKind = 77;
  ASSERT_TRUE(writer.SetObjectText(t, tag::TreeLabel, QStringLiteral("GroupsView"), 0));
  EXPECT_EQ(shownName, QStringLiteral("GroupsView"));
  ASSERT_NO_FATAL_FAILURE(Commit());
  ASSERT_TRUE(DM()->GetFullObject(ClsView, GroupView, true, false));
  EXPECT_EQ(Str(ClsView, GroupView, f::ViewName), QStringLiteral("GroupsView"));
}

TEST_F(InterfaceDesignTest, OperationWritesFollowTheirPage) {
  TIdtWriter writer;
  TIdtTarget t = ViewTarget(GroupView, TIdtPage::Toolbar);
  t.Operation = GapOperation, t.Button = 2;
  // Without a toolbar in the node's section the Toolbar page writes nothing.
  EXPECT_FALSE(writer.SetObjectText(t, 2042, QStringLiteral("x"), 0));
  t.SectionToolbar = MainToolbar;
  // A stored gap keeps its type; a new operation may leave "Gap".
  EXPECT_FALSE(writer.SetObjectText(t, tag::ToolbarOperationType, QStringLiteral("RunSearch"), 0));
  EXPECT_EQ(writer.PendingError, 1);
  EXPECT_EQ(Str(ClsOperation, GapOperation, f::OpType), QStringLiteral("Gap"));
  writer.PendingError = 0;
  const int fresh = DM()->NewObject(ClsOperation);
  ASSERT_TRUE(DM()->SetObjVal(ClsOperation, fresh, f::OpName, 0, QStringLiteral("Fresh")));
  ASSERT_TRUE(DM()->SetObjVal(ClsOperation, fresh, f::OpType, 0, QStringLiteral("Gap")));
  t.Operation = fresh;
  EXPECT_TRUE(writer.SetObjectText(t, tag::ToolbarOperationType, QStringLiteral("RunSearch"), 0));
  EXPECT_EQ(Str(ClsOperation, fresh, f::OpType), QStringLiteral("RunSearch"));
  // The security group goes to the operation and its button together, and is cleared so.
  ASSERT_TRUE(writer.SetObjectText(t, tag::ToolbarSecurityGroup, {}, 5));
  EXPECT_EQ(Int(ClsOperation, fresh, f::OpSecurityGroup), 5);
  EXPECT_EQ(Int(ClsButton, 2, f::BtnSecurityGroup), 5);
  ASSERT_TRUE(writer.SetObjectText(t, tag::ToolbarSecurityGroup, {}, 0));
  EXPECT_TRUE(DM()->IsNull(ClsOperation, fresh, f::OpSecurityGroup));
  EXPECT_TRUE(DM()->IsNull(ClsButton, 2, f::BtnSecurityGroup));
  // New Root and Suppress Single Result are one fact; the macro field writes by type.
  ASSERT_TRUE(writer.SetObjectText(t, 2055, {}, 1));
  EXPECT_EQ(Int(ClsOperation, fresh, f::OpSuppressOrNewRoot), 1);
  ASSERT_TRUE(writer.SetObjectText(t, tag::MacroOrFilename, QStringLiteral("out.csv"), 0));
  EXPECT_EQ(Str(ClsOperation, fresh, f::OpFilenamePattern), QStringLiteral("out.csv"));
  ASSERT_TRUE(DM()->SetObjVal(ClsOperation, fresh, f::OpType, 0, QStringLiteral("ExcelExport")));
  ASSERT_TRUE(writer.SetObjectText(t, tag::MacroOrFilename, QStringLiteral("RunMacro"), 0));
  EXPECT_EQ(Str(ClsOperation, fresh, f::OpTriggerPrompt), QStringLiteral("RunMacro"));
  EXPECT_EQ(Str(ClsOperation, fresh, f::OpFilenamePattern), QStringLiteral("out.csv"));
  // A list column is written once, then the record's column is forgotten.
  TIdtTarget list = ViewTarget(GroupView, TIdtPage::List);
  list.Item = 1;
  ASSERT_TRUE(writer.SetObjectText(list, f::ColCaption, {}, 0));
  EXPECT_TRUE(DM()->IsNull(ClsColumn, 1, f::ColCaption));
  EXPECT_EQ(list.Item, 0);
  EXPECT_FALSE(writer.SetObjectText(list, f::ColWidth, {}, 80));
}

}  // namespace
