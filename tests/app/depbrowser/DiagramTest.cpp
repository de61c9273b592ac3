// The dependency diagram on a made-up graph: line breaking, layout, levels, keys, painting, the double click.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QScrollBar>
#include <QTest>

#include "FakeDiagramSource.h"
#include "platform/rtl/Exception.h"
#include "src/app/depbrowser/DiagramScrollBox.h"
#include "support/MainWindowEnvironment.h"

[[maybe_unused]] auto* const gEnvironment = ::testing::AddGlobalTestEnvironment(new MainWindowEnvironment);

namespace {

using Node = TCfgDiagramGraphic;

class DiagramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto source = std::make_unique<FakeDiagramSource>();
    Source = source.get();
    Host = std::make_unique<QWidget>();
    Host->resize(800, 600);
    Box = new TCfgDiagramScrollBox(Host.get(), std::move(source));
    Box->setGeometry(0, 0, 800, 600);
    // The object 1 in the middle: four dependents (the second with its own), two bases.
    Source->Add(3, 1, QStringLiteral("Middle"));
    for (int k = 10; k < 14; ++k) {
      Source->Add(3, k, QStringLiteral("Dep%1").arg(k));
      Source->Link(3, k, 3, 1);
    }
    Source->Add(3, 20, QStringLiteral("DepOfDep"));
    Source->Link(3, 20, 3, 11);
    Source->Add(3, 21, QStringLiteral("DeeperStill"));
    Source->Link(3, 21, 3, 20);
    for (int k = 30; k < 32; ++k) {
      Source->Add(4, k, QStringLiteral("Base%1").arg(k));
      Source->Link(3, 1, 4, k);
    }
    Source->Add(3, 2, QStringLiteral("L"));
    Host->show();
    Host->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Host.get()));
  }
  Node* Child(Node* n, int side, int i) { return n->GetChildList(side)->at(static_cast<size_t>(i)); }
  int Connected(Node* n, int side) {
    int c = 0;
    for (Node* child : *n->GetChildList(side)) c += child->FConnector != nullptr;
    return c;
  }

  FakeDiagramSource* Source = nullptr;
  std::unique_ptr<QWidget> Host;
  TCfgDiagramScrollBox* Box = nullptr;
};

TEST(TakeLine, BreaksToFitTheColumn) {
  const QFontMetrics fm(QApplication::font());
  struct Case {
    QString text;
    int width;
    QStringList lines;
  } cases[] = {
      // A colon always breaks after it, even when the whole text fits.
      {QStringLiteral("Fact: Amount"), 10000, {QStringLiteral("Fact:"), QStringLiteral("Amount")}},
      // The last blank that fits: the blank is trimmed.
      {QStringLiteral("alpha beta gamma"), fm.horizontalAdvance(QStringLiteral("alpha beta g")),
       {QStringLiteral("alpha beta"), QStringLiteral("gamma")}},
      // The last underscore that fits: it starts the next line.
      {QStringLiteral("alpha_beta_gamma"), fm.horizontalAdvance(QStringLiteral("alpha_beta_g")),
       {QStringLiteral("alpha_beta"), QStringLiteral("_gamma")}},
      // An over-long word is cut where it stops fitting.
      {QStringLiteral("abcdefghij"), fm.horizontalAdvance(QStringLiteral("abcde")),
       {QStringLiteral("abcde"), QStringLiteral("fghij")}},
      {QStringLiteral("  fits  "), 10000, {QStringLiteral("fits")}},
      {QStringLiteral("   "), 10000, {}},
  };
  for (const Case& c : cases) {
    QString rest = c.text;
    QStringList lines;
    for (QString line = TakeLine(rest, c.width, fm); !line.isNull(); line = TakeLine(rest, c.width, fm)) lines << line;
    EXPECT_EQ(lines, c.lines) << c.text.toStdString();
  }
  QString narrow = QStringLiteral("Wide");
  try {
    TakeLine(narrow, 1, fm);
    ADD_FAILURE() << "a 1-pixel column was accepted";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Could not show one character when breaking 'Wide' to fit in a 1 pixel width"));
  }
}

TEST_F(DiagramTest, OwnersOtherThanTheDiagramAreRefused) {
  QWidget other;
  try {
    Node(&other, nullptr, Node::kRoot, false, QStringLiteral("x"), QStringLiteral("y"), 1, 3);
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Creating a Diagram Graphic, owner is not a TCfgDiagramScrollBox"));
  }
  try {
    TCfgDiagramConnector(&other, nullptr, nullptr);
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Creating a Diagram Connector, owner is not a TCfgDiagramScrollBox"));
  }
}

TEST_F(DiagramTest, RootAloneIsCentredWithoutExpandBoxes) {
  Box->ShowObject(3, 2);
  Node* root = Box->Root();
  ASSERT_TRUE(root);
  EXPECT_EQ(Box->Nodes().size(), 1u);
  EXPECT_FALSE(root->CanExpand(0) || root->CanExpand(1));
  const QSize client = Box->viewport()->size();
  const QRect r = root->BoundsRect;
  EXPECT_EQ(r.left(), (client.width() - r.width()) / 2);
  EXPECT_EQ(r.top(), (client.height() - r.height()) / 2);
  // A short name still leaves the large icon its margins.
  EXPECT_EQ(r.width(), root->IconSize().width() + 20);
  EXPECT_GE(r.width(), 52);
  const QFontMetrics fm(Box->font());
  EXPECT_EQ(r.height(), root->IconSize().height() + 5 + fm.height() + 10);
  EXPECT_EQ(Box->Selected(), root);
}

TEST_F(DiagramTest, OneLevelEachSideWithConnectorsOnTheFirstAndLastOnly) {
  Box->ShowObject(3, 1);
  Node* root = Box->Root();
  ASSERT_EQ(root->GetChildList(1)->size(), 4u);
  ASSERT_EQ(root->GetChildList(0)->size(), 2u);
  EXPECT_EQ(Box->Nodes().size(), 7u);
  EXPECT_TRUE(Child(root, 1, 0)->FConnector && Child(root, 1, 3)->FConnector);
  EXPECT_EQ(Connected(root, 1), 2);
  EXPECT_EQ(Connected(root, 0), 2);
  EXPECT_EQ(Box->Connectors().size(), 4u);
  // Dependents to the left, right-aligned in their column; bases to the right; the root's middle level with theirs.
  for (Node* d : *root->GetChildList(1)) EXPECT_EQ(d->BoundsRect.right() + 1 + 50, root->BoundsRect.left());
  for (Node* b : *root->GetChildList(0)) EXPECT_EQ(b->BoundsRect.left(), root->BoundsRect.right() + 1 + 50);
  EXPECT_EQ(Child(root, 1, 0)->BoundsRect.bottom() + 1, Child(root, 1, 1)->BoundsRect.top());
  EXPECT_EQ(root->FLogicalTop,
            (Child(root, 1, 0)->FLogicalTop + Child(root, 1, 3)->FLogicalTop + Child(root, 1, 3)->FLogicalHeight -
             root->FLogicalHeight) / 2);
  // Only the dependent with dependents of its own can open.
  EXPECT_FALSE(Child(root, 1, 0)->CanExpand(1));
  EXPECT_TRUE(Child(root, 1, 1)->CanExpand(1));
  EXPECT_FALSE(Child(root, 1, 1)->CanExpand(0));
  // The connector runs from the dependent's right edge to the root's left edge, less the gaps.
  TCfgDiagramConnector* c = Child(root, 1, 0)->FConnector;
  EXPECT_EQ(c->FLogicalLeft, Child(root, 1, 0)->FLogicalLeft + Child(root, 1, 0)->FLogicalWidth + 5);
  EXPECT_EQ(c->FLogicalLeft + c->FLogicalWidth, root->FLogicalLeft - 5);
}

TEST_F(DiagramTest, OpeningTwiceAddsNothingAndClosingDropsDeeperLevels) {
  Box->ShowObject(3, 1);
  Node* dep = Child(Box->Root(), 1, 1);
  Box->Expand(dep, 1);
  Box->Expand(dep, 1);
  ASSERT_EQ(dep->GetChildList(1)->size(), 1u);
  EXPECT_EQ(Box->Nodes().size(), 8u);
  Node* deeper = Child(dep, 1, 0);
  Box->Expand(deeper, 1);
  EXPECT_EQ(Box->Nodes().size(), 9u);
  // Dependents of dependents stand a column further left.
  EXPECT_EQ(deeper->FLogicalLeft + deeper->FLogicalWidth, dep->FLogicalLeft + dep->FLogicalWidth - 160 - 50);
  Box->SelectNode(Child(deeper, 1, 0));
  Box->Collapse(dep, 1);
  EXPECT_FALSE(dep->IsExpanded(1));
  EXPECT_EQ(Box->Nodes().size(), 7u);
  EXPECT_EQ(Box->Connectors().size(), 4u);
  EXPECT_EQ(Box->Selected(), dep);  // the selection went with its level
  // Close All: one level each side of the same root again.
  Box->Expand(dep, 1);
  Box->CloseAllItem()->trigger();
  EXPECT_EQ(Box->Root()->FObjectKey, 1);
  EXPECT_EQ(Box->Nodes().size(), 7u);
  // Class 23 leaves the diagram as it is.
  Node* root = Box->Root();
  Box->ShowObject(23, 1);
  EXPECT_EQ(Box->Root(), root);
}

TEST_F(DiagramTest, ShowClassNamesPutsTheClassOnTheFirstLine) {
  Box->ShowObject(3, 1);
  const int before = Box->Root()->BoundsRect.height();
  Box->ShowClassNamesItem()->trigger();
  EXPECT_EQ(Box->Root()->Text(), QStringLiteral("Class3: Middle"));
  EXPECT_EQ(Box->Root()->Lines(), (QStringList{QStringLiteral("Class3:"), QStringLiteral("Middle")}));
  EXPECT_EQ(Box->Root()->BoundsRect.height(), before + QFontMetrics(Box->font()).height());
  EXPECT_EQ(Child(Box->Root(), 0, 0)->Lines().front(), QStringLiteral("Class4:"));
}

TEST_F(DiagramTest, KeysMoveTheSelection) {
  Box->ShowObject(3, 1);
  Node* root = Box->Root();
  Box->setFocus();
  auto press = [&](Qt::Key key) { QTest::keyClick(Box, key); };
  // Up on the root: nothing.
  press(Qt::Key_Up);
  EXPECT_EQ(Box->Selected(), root);
  press(Qt::Key_Right);  // first base
  EXPECT_EQ(Box->Selected(), Child(root, 0, 0));
  press(Qt::Key_Down);
  EXPECT_EQ(Box->Selected(), Child(root, 0, 1));
  press(Qt::Key_Down);  // no further sibling
  EXPECT_EQ(Box->Selected(), Child(root, 0, 1));
  // Up reaches the level's first node (slip: stopping one short of it) and stays there.
  press(Qt::Key_Up);
  EXPECT_EQ(Box->Selected(), Child(root, 0, 0));
  press(Qt::Key_Up);
  EXPECT_EQ(Box->Selected(), Child(root, 0, 0));
  press(Qt::Key_Down);
  press(Qt::Key_Left);  // a base's parent
  EXPECT_EQ(Box->Selected(), root);
  press(Qt::Key_Left);  // first dependent
  EXPECT_EQ(Box->Selected(), Child(root, 1, 0));
  press(Qt::Key_Down);
  Node* dep = Child(root, 1, 1);
  EXPECT_EQ(Box->Selected(), dep);
  press(Qt::Key_Left);  // opens the dependent's own level and selects its first
  ASSERT_TRUE(dep->IsExpanded(1));
  EXPECT_EQ(Box->Selected(), Child(dep, 1, 0));
  press(Qt::Key_Right);  // a dependent's parent
  EXPECT_EQ(Box->Selected(), dep);
  press(Qt::Key_Return);  // re-centres on the selection
  EXPECT_EQ(Box->Root()->FObjectKey, 11);
  EXPECT_EQ(Box->Selected(), Box->Root());
}

TEST_F(DiagramTest, ALargeDiagramKeepsTheRootStillWhenALevelOpens) {
  Source->Add(5, 1, QStringLiteral("Hub"));
  for (int k = 100; k < 420; ++k) {
    Source->Add(5, k, QStringLiteral("Spoke %1").arg(k));
    Source->Link(5, k, 5, 1);
  }
  Source->Link(3, 10, 5, 150);  // the spoke 150 has a dependent of its own
  Box->ShowObject(5, 1);
  ASSERT_GT(Box->ComponentCount(), 300);
  Node* spoke = Child(Box->Root(), 1, 50);
  ASSERT_EQ(spoke->FObjectKey, 150);
  const QPoint before = Box->Root()->BoundsRect.topLeft();
  Box->Expand(spoke, 1);
  ASSERT_TRUE(spoke->IsExpanded(1));
  EXPECT_EQ(Box->Root()->BoundsRect.topLeft(), before);
}

TEST_F(DiagramTest, TooManyLevelsAreRefused) {
  // A chain of bases 301 deep.
  for (int k = 1; k <= 301; ++k) {
    Source->Add(6, k, QStringLiteral("Link%1").arg(k));
    if (k > 1) Source->Link(6, k - 1, 6, k);
  }
  Box->ShowObject(6, 1);
  Node* node = Child(Box->Root(), 0, 0);
  for (int level = 1; level < 299; ++level) {
    Box->Expand(node, 0);
    node = Child(node, 0, 0);
  }
  try {
    Box->Expand(node, 0);  // the node at level 299 gets children
    ADD_FAILURE() << "level 300 was laid out";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Maximum of 299 levels exceeded in diagram tree"));
  }
}

TEST_F(DiagramTest, TheSelectedObjectIsHighlightedWithTheFocus) {
  // The object 13 shows twice: as a dependent of 1 and as a base of 1.
  Source->Link(3, 1, 3, 13);
  Box->ShowObject(3, 1);
  Node* asDependent = Child(Box->Root(), 1, 3);
  Node* asBase = Child(Box->Root(), 0, 2);
  ASSERT_EQ(asBase->FObjectKey, 13);
  Node* other = Child(Box->Root(), 1, 0);
  Box->SelectNode(asDependent);
  const QPalette pal = Box->palette();
  const int textTop = 5 + 1;
  auto colourAt = [&](Node* n) {
    const QImage image = Box->Canvas()->grab().toImage();
    // Dependents' text is right-aligned, bases' left-aligned: one pixel inside the text's background.
    const int x = n->FKind == Node::kDependent ? n->BoundsRect.right() - 10 - 20 - 5 - 1 : n->BoundsRect.left() + 36;
    return QColor(image.pixel(x, n->BoundsRect.top() + textTop));
  };
  Box->setFocus();
  QApplication::processEvents();
  ASSERT_TRUE(Box->hasFocus());
  EXPECT_EQ(colourAt(asDependent), pal.color(QPalette::Highlight));
  EXPECT_EQ(colourAt(asBase), pal.color(QPalette::Button));
  EXPECT_EQ(colourAt(other), pal.color(QPalette::Base));
  Box->clearFocus();
  QApplication::processEvents();
  EXPECT_EQ(colourAt(asDependent), pal.color(QPalette::Button));
  EXPECT_EQ(colourAt(asBase), pal.color(QPalette::Base));
}

TEST_F(DiagramTest, ADoubleClickedNodeGoneBeforeTheTimerIsForgotten) {
  Box->ShowObject(3, 1);
  Node* dep = Child(Box->Root(), 1, 2);
  QTest::mouseDClick(Box->Canvas(), Qt::LeftButton, {}, dep->BoundsRect.center());
  ASSERT_TRUE(Box->Timer()->isActive());
  Box->CloseAllItem()->trigger();  // frees every node, the double-clicked one too
  Box->TimerShowNode();
  EXPECT_EQ(Box->Root()->FObjectKey, 1);
  EXPECT_EQ(Box->Nodes().size(), 7u);
  // Left alone, the timer re-centres on the node's object.
  dep = Child(Box->Root(), 1, 2);
  QTest::mouseDClick(Box->Canvas(), Qt::LeftButton, {}, dep->BoundsRect.center());
  Box->TimerShowNode();
  EXPECT_EQ(Box->Root()->FObjectKey, 12);
}

TEST_F(DiagramTest, TheExpandBoxOpensAndClosesALevel) {
  Box->ShowObject(3, 1);
  Node* dep = Child(Box->Root(), 1, 1);
  const QPoint box = dep->BoundsRect.topLeft() + QPoint(dep->ExpandBoxLeft(1) + 5, dep->ExpandBoxTop() + 5);
  QTest::mouseClick(Box->Canvas(), Qt::LeftButton, {}, box);
  ASSERT_TRUE(dep->IsExpanded(1));
  const QPoint again = dep->BoundsRect.topLeft() + QPoint(dep->ExpandBoxLeft(1) + 5, dep->ExpandBoxTop() + 5);
  QTest::mouseClick(Box->Canvas(), Qt::LeftButton, {}, again);
  EXPECT_FALSE(dep->IsExpanded(1));
  // A click beside the box selects.
  QTest::mouseClick(Box->Canvas(), Qt::LeftButton, {}, dep->BoundsRect.center());
  EXPECT_EQ(Box->Selected(), dep);
  EXPECT_TRUE(Box->hasFocus());
}

// The hint: no tool tip, the description as the status tip, following the mouse.
TEST_F(DiagramTest, TheNodeUnderTheMouseGivesItsDescriptionAsHint) {
  Box->ShowObject(3, 1);
  QWidget* canvas = Box->Canvas();
  Node* dep = Child(Box->Root(), 1, 0);
  QTest::mouseMove(canvas, dep->BoundsRect.center());
  EXPECT_EQ(canvas->statusTip(), QStringLiteral("About Dep10"));
  EXPECT_TRUE(canvas->toolTip().isEmpty());
  QTest::mouseMove(canvas, Box->Root()->BoundsRect.center());
  EXPECT_EQ(canvas->statusTip(), QStringLiteral("About Middle"));
  QTest::mouseMove(canvas, QPoint(1, 1));  // no node there
  EXPECT_TRUE(canvas->statusTip().isEmpty());
}

// The popup's Edit: enabled for a right-clicked node (which it selects), not
// beside the nodes; the Applications key enables it for the selection.
TEST_F(DiagramTest, RightClickAndTheApplicationsKeySetEdit) {
  Box->ShowObject(3, 1);
  Node* dep = Child(Box->Root(), 1, 2);
  QTest::mouseClick(Box->Canvas(), Qt::RightButton, {}, dep->BoundsRect.center());
  EXPECT_EQ(Box->Selected(), dep);
  EXPECT_TRUE(Box->EditItem()->isEnabled());
  Box->PopupMenu()->hide();
  QTest::mouseClick(Box->Canvas(), Qt::RightButton, {}, QPoint(1, 1));
  EXPECT_FALSE(Box->EditItem()->isEnabled());
  EXPECT_EQ(Box->Selected(), dep);  // beside the nodes the selection stays
  Box->PopupMenu()->hide();
  QTest::keyClick(Box, Qt::Key_Menu);
  EXPECT_TRUE(Box->EditItem()->isEnabled());
  Box->PopupMenu()->hide();
}

// Closing a level that holds the selection selects the node whose level
// closed, and the arrows go on from there.
TEST_F(DiagramTest, ClosingTheSelectedNodesLevelSelectsItsParentForTheArrows) {
  Box->ShowObject(3, 1);
  Box->setFocus();
  Node* second = Child(Box->Root(), 1, 1);  // Dep11, with a dependent of its own
  Box->SelectNode(second);
  QTest::keyClick(Box, Qt::Key_Left);  // opens its dependents, selects the first
  ASSERT_TRUE(second->IsExpanded(1));
  ASSERT_EQ(Box->Selected()->FObjectKey, 20);
  Box->Collapse(second, 1);
  EXPECT_FALSE(second->IsExpanded(1));
  EXPECT_EQ(Box->Selected(), second);
  QTest::keyClick(Box, Qt::Key_Down);
  EXPECT_EQ(Box->Selected()->FObjectKey, 12);
  QTest::keyClick(Box, Qt::Key_Right);
  EXPECT_EQ(Box->Selected(), Box->Root());
  QTest::keyClick(Box, Qt::Key_Up);  // nothing on the root
  EXPECT_EQ(Box->Selected(), Box->Root());
}

// In a box smaller than the diagram, moving the selection scrolls it into view.
TEST_F(DiagramTest, TheSelectionIsScrolledIntoView) {
  for (int k = 100; k < 160; ++k) {
    Source->Add(3, k, QStringLiteral("Many%1").arg(k));
    Source->Link(3, k, 3, 1);
  }
  Box->setGeometry(0, 0, 300, 200);
  Box->ShowObject(3, 1);
  Box->setFocus();
  QTest::keyClick(Box, Qt::Key_Left);  // the first dependent
  for (int i = 0; i < 63; ++i) QTest::keyClick(Box, Qt::Key_Down);  // past Dep10 to Dep13, then the many
  Node* last = Box->Selected();
  ASSERT_EQ(last->FObjectKey, 159);
  QApplication::processEvents();
  const QRect visible(QPoint(Box->horizontalScrollBar()->value(), Box->verticalScrollBar()->value()),
                      Box->viewport()->size());
  EXPECT_TRUE(visible.intersects(last->BoundsRect)) << visible.y() << " " << last->BoundsRect.y();
  EXPECT_GT(Box->verticalScrollBar()->value(), 0);
}

}  // namespace
