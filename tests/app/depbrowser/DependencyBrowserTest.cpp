// The Dependency Browser through the main window on corvex-server.
#include <gtest/gtest.h>

#include <QTest>

#include "src/app/depbrowser/Dependencies.h"
#include "src/app/depbrowser/DiagramScrollBox.h"
#include "src/app/ConfigMenus.h"
#include "src/toolkit/BaseMaint.h"
#include "src/tools/fact/FactDef.h"
#include "support/MainWindowEnvironment.h"
#include "support/Screenshots.h"

namespace {

// A tool window whose current object the test sets.
class TPickingTool : public TfrmBaseMaint {
 public:
  explicit TPickingTool(QObject* owner) : TfrmBaseMaint(owner) { SetCaption(QStringLiteral("Picking Tool")); }
  void GetCurrentObj(int& classKey, int& objKey) override {
    classKey = CurrentClass;
    objKey = CurrentObj;
  }
  void UpdateOpButtons() override {}
  bool Undo() override { return true; }
  void New() override {}
  void ControlRecycling() override {}
  void MakeObsolete() override {}
  bool Restore() override { return true; }
  void Cut() override {}
  void Copy() override {}
  void Paste() override {}
  void Rename() override {}
  void BeforeCancel() override {}
  void CancelComplete() override {}
  void EnablePopup(quint16) override {}
  void ClassLocked(int) override {}
  void RefreshDisplay() override {}
  void LockRequested() override {}
  bool ValidateChanges() override { return true; }
  void FocusOnError(int, int, int&, const std::vector<quint8>&) override {}
  int CurrentClass = 0, CurrentObj = 0;
};

class DependencyBrowserTest : public MainWindowServerTest {
 protected:
  static void SetUpTestSuite() { StartServer({QStringLiteral("--test-hooks")}); }
  void SetUp() override {
    RegisterToolWindow(2, [](QObject* owner, int, int, int&, int) -> TfrmBaseMaint* { return new TPickingTool(owner); });
    ASSERT_NO_FATAL_FAILURE(PrepareLogin());
    ASSERT_NO_FATAL_FAILURE(LogIn({QStringLiteral("-nss")}));
    Window->show();
    Window->CreateConfigTool(2, 0, 0);
    Tool = dynamic_cast<TPickingTool*>(Window->ActiveConfigTool());
    ASSERT_NE(Tool, nullptr);
  }
  void TearDown() override {
    ReleaseEdits();
    CloseMainWindow();
    RegisterToolWindow(2, {});
  }
  TfrmDependencies* Browser() const { return DependencyBrowser(); }
  TCfgDiagramScrollBox* Diagram() const { return Browser()->Diagram(); }
  QStringList Calls(const QString& name) const { return FServer->CallLog().filter(name); }

  TPickingTool* Tool = nullptr;
};

using Node = TCfgDiagramGraphic;
constexpr int ClassClass = 1, MessageClass = 50, UserClass = 56;

TEST_F(DependencyBrowserTest, ShowDependenciesCentresTheBrowserOnTheToolsObject) {
  Window->ShowDependencies();  // nothing selected
  EXPECT_FALSE(Browser()->isVisible());
  Tool->CurrentClass = ClassClass;
  Tool->CurrentObj = MessageClass;
  const int before = Calls(QStringLiteral("KVO_GetDependencies")).size();
  Window->ShowDependencies();
  ASSERT_TRUE(Browser()->isVisible());
  EXPECT_EQ(Browser()->windowTitle(), QStringLiteral("Dependency Browser"));
  EXPECT_EQ(Calls(QStringLiteral("KVO_GetDependencies")).size(), before + 1);
  Node* root = Diagram()->Root();
  ASSERT_TRUE(root);
  EXPECT_EQ(root->FObjectName, QStringLiteral("Message"));
  EXPECT_EQ(root->FClassName, QStringLiteral("Class"));
  ASSERT_TRUE(root->IsExpanded(0) && root->IsExpanded(1));
  EXPECT_EQ(static_cast<int>(root->GetChildList(1)->size()), DM()->GetDependentCount(ClassClass, MessageClass));
  EXPECT_EQ(static_cast<int>(root->GetChildList(0)->size()), DM()->GetBaseCount(ClassClass, MessageClass));

  // Each entry's flag says whether it leads further in its direction.
  for (int side : {0, 1}) {
    for (Node* n : *root->GetChildList(side)) {
      DM()->RetrieveDependents(n->FClassKey, n->FObjectKey);
      const int further = side == 0 ? DM()->GetBaseCount(n->FClassKey, n->FObjectKey)
                                    : DM()->GetDependentCount(n->FClassKey, n->FObjectKey);
      EXPECT_EQ(n->FHasMore, further > 0) << n->FObjectName.toStdString() << " side " << side;
    }
  }

  // Opening a level fetches once per open and never doubles the children.
  Node* open = nullptr;
  for (Node* n : *root->GetChildList(1))
    if (n->FHasMore && !open) open = n;
  ASSERT_TRUE(open);
  for (int i = 0; i < 2; ++i) {
    const int calls = Calls(QStringLiteral("KVO_GetDependencies")).size();
    Diagram()->Expand(open, 1);
    EXPECT_EQ(Calls(QStringLiteral("KVO_GetDependencies")).size(), calls + 1);
  }
  EXPECT_EQ(static_cast<int>(open->GetChildList(1)->size()), DM()->GetDependentCount(open->FClassKey, open->FObjectKey));

  // A second call replaces the diagram.
  Tool->CurrentObj = UserClass;
  Window->ShowDependencies();
  EXPECT_EQ(Diagram()->Root()->FObjectName, QStringLiteral("User"));
  // An object nobody knows leaves the diagram empty.
  Browser()->FocusObj(ClassClass, 987654);
  EXPECT_TRUE(Browser()->isVisible());
  EXPECT_EQ(Diagram()->Root(), nullptr);
  EXPECT_TRUE(Diagram()->Nodes().empty());
}

TEST_F(DependencyBrowserTest, Screenshots) {
  Browser()->FocusObj(ClassClass, MessageClass);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Browser()));
  EXPECT_EQ(Browser()->size(), QSize(696, 480));
  Node* root = Diagram()->Root();
  for (int side : {0, 1})
    for (Node* n : *root->GetChildList(side))
      if (n->FHasMore) {
        Diagram()->Expand(n, side);
        break;
      }
  Diagram()->setFocus();
  QApplication::processEvents();
  EXPECT_TRUE(Browser()->grab().save(ScreenshotPath(QStringLiteral("depbrowser-two-levels.png"))));
  Diagram()->ShowClassNamesItem()->trigger();
  EXPECT_TRUE(Browser()->grab().save(ScreenshotPath(QStringLiteral("depbrowser-class-names.png"))));
  Diagram()->ShowClassNamesItem()->trigger();
  Browser()->FocusObj(ClassClass, 3);
  QApplication::processEvents();
  EXPECT_TRUE(Browser()->grab().save(ScreenshotPath(QStringLiteral("depbrowser-root.png"))));
}

// The starter assemblies: a chain four deep each way from its middle, four
// dependents, none, 320, names with a colon, and a thesaurus entry that
// re-centres nothing.
TEST_F(DependencyBrowserTest, TheStarterAssembliesAsOneTable) {
  constexpr int Assembly = 1690, Deck = 5, EngineRoom = 20, SpareAnchor = 30, Rivet = 40;
  const struct {
    int Key;
    const char* Name;
    int Dependents, Bases;
  } cases[] = {{Deck, "Deck: upper", 2, 1}, {EngineRoom, "Engine_room", 4, 0}, {SpareAnchor, "Spare anchor", 0, 0},
               {Rivet, "Rivet", 320, 0}};
  ASSERT_TRUE(DM()->GetNames(Assembly));  // as the tool that shows them has
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Browser()->FocusObj(Assembly, c.Key);
    Node* root = Diagram()->Root();
    ASSERT_TRUE(root);
    EXPECT_EQ(root->FObjectName, QString::fromLatin1(c.Name));
    // A side without entries has no list.
    auto count = [&](int side) { return root->GetChildList(side) ? static_cast<int>(root->GetChildList(side)->size()) : 0; };
    EXPECT_EQ(count(1), c.Dependents);
    EXPECT_EQ(count(0), c.Bases);
  }
  // A colon ends the first line.
  Browser()->FocusObj(Assembly, Deck);
  Node* root = Diagram()->Root();
  ASSERT_GE(root->Lines().size(), 2);
  EXPECT_EQ(root->Lines().first(), QStringLiteral("Deck:"));
  // Four levels each way, opened one at a time.
  for (int side : {0, 1}) {
    Node* n = root;
    for (int level = 1; level <= 4; ++level) {
      if (!n->IsExpanded(side)) Diagram()->Expand(n, side);
      Node* next = nullptr;
      for (Node* child : *n->GetChildList(side))
        if (child->FClassKey == Assembly) next = child;
      ASSERT_TRUE(next) << "side " << side << " level " << level;
      n = next;
    }
    EXPECT_FALSE(n->FHasMore) << "side " << side;
  }
  // The thesaurus entry stands among the dependents; re-centring on it changes nothing.
  bool thesaurus = false;
  for (Node* n : *root->GetChildList(1)) thesaurus = thesaurus || n->FClassKey == 23;
  EXPECT_TRUE(thesaurus);
  Diagram()->ShowObject(23, 1);
  EXPECT_EQ(Diagram()->Root(), root);
}

// Through the Fact Tool, as a user would: the tool-bar button and the menu entry.
class FactToolDependencies : public MainWindowServerTest {
 protected:
  static void SetUpTestSuite() { StartServer({}); }
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PrepareLogin());
    RegisterFactTool();
    ASSERT_NO_FATAL_FAILURE(LogIn({QStringLiteral("-nss")}));
    Window->show();
  }
  void TearDown() override {
    ReleaseEdits();
    CloseMainWindow();
    RegisterToolWindow(2, {});
  }
};

TEST_F(FactToolDependencies, TheSelectedFactIsShown) {
  constexpr int CustomerClass = 500, Surname = 5001, ReferredBy = 5005;
  Window->CreateConfigTool(2, 0, 0);
  auto* tool = dynamic_cast<TfrmFactDef*>(Window->ActiveConfigTool());
  ASSERT_NE(tool, nullptr);
  int cls = -1, key = -1;
  tool->GetCurrentObj(cls, key);
  EXPECT_EQ(key, 0);  // nothing selected yet
  Window->btnShowDependents->click();
  EXPECT_FALSE(DependencyBrowser()->isVisible());

  TTreeView* tree = tool->ActiveListTree();
  tool->SelectClassNode(tree, CustomerClass);
  tool->SelectFactNode(tree, CustomerClass, Surname);
  Window->btnShowDependents->click();
  ASSERT_TRUE(DependencyBrowser()->isVisible());
  TCfgDiagramScrollBox* diagram = DependencyBrowser()->Diagram();
  ASSERT_NE(diagram->Root(), nullptr);
  EXPECT_EQ(diagram->Root()->FClassKey, 2);
  EXPECT_EQ(diagram->Root()->FObjectKey, Surname);
  EXPECT_EQ(diagram->Root()->FObjectName, QStringLiteral("Surname"));

  tool->SelectFactNode(tree, CustomerClass, ReferredBy);
  Window->Menus()->Item(QStringLiteral("mnuDependencies"))->trigger();
  EXPECT_EQ(diagram->Root()->FObjectKey, ReferredBy);
  // The fact refers to its class: Customer stands among its bases.
  bool customer = false;
  for (Node* n : *diagram->Root()->GetChildList(0)) customer = customer || (n->FClassKey == 1 && n->FObjectKey == CustomerClass);
  EXPECT_TRUE(customer);
}

}  // namespace

namespace {
// An escalation policy that an action type uses shows that action type among its dependents, and the action
// type the policy among its bases. Slip: the action type's escalation fact not taken for a reference, so the
// policy shows alone with nothing to open.
TEST_F(DependencyBrowserTest, AnEscalationPolicyShowsTheActionTypeThatUsesIt) {
  constexpr int EscalationClass = 65, CallBackPolicy = 111, ActionTypeClass = 122, EscalatedCall = 290;
  DM()->GetNames(EscalationClass);  // as the Escalation Tool has them
  Browser()->FocusObj(EscalationClass, CallBackPolicy);
  Node* root = Diagram()->Root();
  ASSERT_TRUE(root);
  EXPECT_EQ(root->FObjectName, QStringLiteral("Call Back Policy"));
  ASSERT_TRUE(root->IsExpanded(1));
  ASSERT_NE(root->GetChildList(1), nullptr);
  QStringList dependents;
  for (Node* n : *root->GetChildList(1))
    dependents << QStringLiteral("%1:%2 %3").arg(n->FClassKey).arg(n->FObjectKey).arg(n->FObjectName);
  EXPECT_EQ(dependents, QStringList{QStringLiteral("%1:%2 Escalated Call").arg(ActionTypeClass).arg(EscalatedCall)});
  DM()->RetrieveBases(ActionTypeClass, EscalatedCall);
  bool policyIsBase = false;
  for (int i = 0; i < DM()->GetBaseCount(ActionTypeClass, EscalatedCall); ++i) {
    int c = 0, k = 0, count = 0;
    bool kind = false;
    QString name, className;
    DM()->GetBase(ActionTypeClass, EscalatedCall, i, c, k, name, className, count, kind);
    policyIsBase = policyIsBase || (c == EscalationClass && k == CallBackPolicy);
  }
  EXPECT_TRUE(policyIsBase);
}
}  // namespace
