// The tool windows' tree: node moves by drag and drop, file drops, the edge
// scroll stepped through its timer, and selection by text and path.
#include <QApplication>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QUrl>
#include <QTest>
#include <QVBoxLayout>

#include "CompTestSupport.h"
#include "src/comp/TreeViewDrag.h"
#include "support/MouseDrag.h"

namespace {

// "Root(Child,A)" for each top-level node, joined by spaces.
QString Shape(TTreeNode* node) {
  QString s = node->Text();
  if (node->HasChildren()) {
    QStringList kids;
    for (TTreeNode* c = node->GetFirstChild(); c; c = c->GetNextSibling()) kids.append(Shape(c));
    s += "(" + kids.join(",") + ")";
  }
  return s;
}
QString Shape(TTreeView& tree) {
  QStringList tops;
  for (TTreeNode* n = tree.Items().GetFirstNode(); n; n = n->GetNextSibling()) tops.append(Shape(n));
  return tops.join(" ");
}

class TreeViewDragTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Window.resize(400, 300);
    auto* layout = new QVBoxLayout(&Window);
    Tree = new TTreeViewDrag(&Window);
    Other = new TTreeViewDrag(&Window);
    Elsewhere = new QLineEdit(&Window);
    layout->addWidget(Tree);
    layout->addWidget(Other);
    layout->addWidget(Elsewhere);
    Fill();
    Window.show();
    QApplication::setActiveWindow(&Window);
    QApplication::processEvents();
  }
  // Root(Child) A B in the tree, X in the other one; no handlers.
  void Fill() {
    for (TTreeViewDrag* t : {Tree, Other}) {
      t->Items().Clear();
      t->OnNodeMove = nullptr;
      t->OnDragDrop = nullptr;
    }
    Root = Tree->Items().AddChild(nullptr, "Root");
    Child = Tree->Items().AddChild(Root, "Child");
    A = Tree->Items().AddChild(nullptr, "A");
    B = Tree->Items().AddChild(nullptr, "B");
    X = Other->Items().AddChild(nullptr, "X");
    Tree->FullExpand();
  }
  TTreeNode* Node(const QString& text) {
    for (TTreeNode* n = Tree->Items().GetFirstNode(); n; n = n->GetNext())
      if (n->Text() == text) return n;
    return nullptr;
  }
  QPoint At(TTreeNode* node) { return Tree->visualItemRect(node).center(); }

  QWidget Window;
  TTreeViewDrag* Tree;
  TTreeViewDrag* Other;
  QLineEdit* Elsewhere;
  TTreeNode *Root, *Child, *A, *B, *X;
};

TEST_F(TreeViewDragTest, DropMovesTheDraggedNodeUnderTheTarget) {
  struct Case {
    const char* name;
    const char* dragged;  // selected in its tree
    const char* target;   // node under the drop point; "" for empty space
    bool fromOther;       // dragged from the second tree
    bool veto;            // OnNodeMove clears AllowMove
    bool ignore;          // OnDragDrop sets IgnoreDragDrop
    const char* shape;    // the tree afterwards
    int nodeMoves;        // OnNodeMove calls
  } cases[] = {
      {"onto another node", "A", "B", false, false, false, "Root(Child) B(A)", 1},
      {"onto itself", "A", "A", false, false, false, "Root(Child) A B", 0},
      {"vetoed", "A", "B", false, true, false, "Root(Child) A B", 1},
      {"ignored by the tool", "A", "B", false, false, true, "Root(Child) A B", 0},
      {"onto empty space", "Child", "", false, false, false, "Root A B Child", 1},
      {"into its own branch", "Root", "Child", false, false, false, "Root(Child) A B", 0},
      {"from the other tree", "X", "Root", true, false, false, "Root(Child,X) A B", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fill();
    TTreeViewDrag* source = c.fromOther ? Other : Tree;
    source->SetSelected(c.fromOther ? X : Node(c.dragged));
    int moves = 0;
    TTreeNode* seenEnd = reinterpret_cast<TTreeNode*>(1);
    Tree->OnNodeMove = [&](TTreeNode* begin, TTreeNode* end, bool& allow) {
      ++moves;
      EXPECT_EQ(begin->Text(), c.dragged);
      seenEnd = end;
      if (c.veto) allow = false;
    };
    Tree->OnDragDrop = [&](QObject* sender, QObject* src, int, int) {
      EXPECT_EQ(sender, Tree);
      EXPECT_EQ(src, source);
      if (c.ignore) Tree->SetIgnoreDragDrop(true);
    };
    const QPoint at = *c.target ? At(Node(c.target)) : QPoint(5, Tree->viewport()->height() - 2);
    Tree->DragDrop(source, at.x(), at.y());
    EXPECT_EQ(Shape(*Tree), c.shape);
    EXPECT_EQ(moves, c.nodeMoves);
    if (moves) {
      EXPECT_EQ(seenEnd, *c.target ? Node(c.target) : nullptr);
    }
    EXPECT_FALSE(Tree->IgnoreDragDrop());
  }
}

TEST_F(TreeViewDragTest, IgnoreDragDropHoldsForOneDropOnly) {
  Tree->SetSelected(A);
  Tree->SetIgnoreDragDrop(true);
  Tree->DragDrop(Tree, At(B).x(), At(B).y());
  EXPECT_EQ(Shape(*Tree), "Root(Child) A B");
  Tree->DragDrop(Tree, At(B).x(), At(B).y());
  EXPECT_EQ(Shape(*Tree), "Root(Child) B(A)");
}

TEST_F(TreeViewDragTest, DragOverAcceptsTreesWhenAllowedAndSetsTheScrollDirection) {
  const int h = Tree->viewport()->height();
  struct Case {
    const char* name;
    bool allowDragging;
    bool handler;  // OnDragOver assigned (leaves Accept true)
    QObject* source;
    bool allowScroll;
    int y;
    bool accepted;
    TScrollDirection direction;
  } cases[] = {
      {"tree source, allowed", true, false, Other, false, 40, true, sdNone},
      {"tree source, not allowed", false, false, Other, false, 40, false, sdNone},
      {"other source, allowed", true, false, Elsewhere, false, 40, false, sdNone},
      {"handler accepts anything", false, true, Elsewhere, false, 40, true, sdNone},
      {"near the top", true, false, Tree, true, 5, true, sdUp},
      {"near the bottom", true, false, Tree, true, h - 5, true, sdDown},
      {"near the top, no scroll", true, false, Tree, false, 5, true, sdNone},
      {"in the middle", true, false, Tree, true, h / 2, true, sdNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Tree->SetAllowDragging(c.allowDragging);
    Tree->SetAllowDragScroll(c.allowScroll);
    Tree->OnDragOver = nullptr;
    if (c.handler) Tree->OnDragOver = [](QObject*, QObject*, int, int, TDragState, bool&) {};
    EXPECT_EQ(Tree->DragOver(c.source, 10, c.y, dsDragMove), c.accepted);
    EXPECT_EQ(Tree->ScrollDirection(), c.direction);
  }
}

TEST_F(TreeViewDragTest, EdgeScrollMovesOneItemPerTickUntilTheFirstIsAtTheTop) {
  Tree->Items().Clear();
  QList<TTreeNode*> nodes;
  for (int i = 0; i < 40; ++i) nodes.append(Tree->Items().AddChild(nullptr, QString("N%1").arg(i)));
  QApplication::processEvents();
  Tree->SetTopItem(nodes[3]);
  ASSERT_EQ(Tree->TopItem(), nodes[3]);
  Tree->SetAllowDragScroll(true);

  EXPECT_FALSE(Tree->ScrollTimer().isActive());
  Tree->BeginDragging();
  EXPECT_TRUE(Tree->ScrollTimer().isActive());
  EXPECT_EQ(Tree->ScrollTimer().interval(), 100);

  Tree->DragOver(Tree, 10, 5, dsDragMove);
  for (int expected : {2, 1, 0, 0}) {
    Tree->ScrollTick();
    EXPECT_EQ(Tree->TopItem(), nodes[expected]);
  }
  Tree->DragOver(Tree, 10, Tree->viewport()->height() - 5, dsDragMove);
  Tree->ScrollTick();
  EXPECT_EQ(Tree->TopItem(), nodes[1]);
  Tree->DragOver(Tree, 10, 40, dsDragMove);
  Tree->ScrollTick();
  EXPECT_EQ(Tree->TopItem(), nodes[1]);

  Tree->EndDragging();
  EXPECT_FALSE(Tree->ScrollTimer().isActive());
}

TEST_F(TreeViewDragTest, SelectingByPathAndTextFocusesTheTree) {
  Tree->SetSelected(Child);
  EXPECT_EQ(Tree->SelectedHierarchy(), "Root|Child");
  EXPECT_EQ(Tree->SelectedText(), "Child");
  struct Case {
    const char* name;
    bool byPath;
    TTreeNode* selectedBefore;
    const char* value;
    TTreeNode* selectedAfter;
  } cases[] = {
      {"path to a child", true, A, "Root|Child", Child},
      {"path to a top-level node", true, Child, "B", B},
      {"unknown child", true, A, "Root|Nobody", A},
      {"path below a leaf", true, A, "Root|Child|Deeper", A},
      {"path in another case", true, A, "root|Child", A},
      {"sibling of the selected node", false, A, "B", B},
      {"text in another case", false, A, "b", A},
      {"text of a node on another level", false, A, "Child", A},
      {"text among the children", false, Child, "Child", Child},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Tree->SetSelected(c.selectedBefore);
    Elsewhere->setFocus();
    ASSERT_FALSE(Tree->hasFocus());
    if (c.byPath)
      Tree->SetSelectedHierarchy(c.value);
    else
      Tree->SetSelectedText(c.value);
    EXPECT_EQ(Tree->Selected(), c.selectedAfter);
    EXPECT_TRUE(Tree->hasFocus());
  }
  Tree->SetSelected(nullptr);
  EXPECT_EQ(Tree->SelectedHierarchy(), "");
  EXPECT_EQ(Tree->SelectedText(), "");
}

TEST_F(TreeViewDragTest, FilesDroppedFromTheDesktopRaiseOneEventWithEveryName) {
  const QString longName = "/tmp/" + QString(300, 'n') + ".txt";
  const QStringList files = {"/tmp/one.xml", "/tmp/two.xml", longName};
  auto drop = [&](TTreeNode* onto) {
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& f : files) urls.append(QUrl::fromLocalFile(f));
    data.setUrls(urls);
    // As the desktop sends them: the drop goes to the widget that accepted the enter.
    QDragEnterEvent enter(At(onto), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Tree->viewport(), &enter);
    if (!enter.isAccepted()) return;
    QDropEvent event(At(onto), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Tree->viewport(), &event);
  };
  int events = 0;
  Tree->OnFileDropped = [&](QObject* sender, TTreeNode* node, const QStringList& names) {
    ++events;
    EXPECT_EQ(sender, Tree);
    EXPECT_EQ(node, B);
    EXPECT_EQ(names, files);  // in order, the long name whole
  };
  drop(B);
  EXPECT_EQ(events, 0) << "the tree does not take files unless told to";
  Tree->SetAcceptExplorer(true);
  drop(B);
  EXPECT_EQ(events, 1);
  EXPECT_EQ(Shape(*Tree), "Root(Child) A B");
}

// A node made current by typing its name or by an arrow key is scrolled into
// view, although the view's own auto scroll is off for the edge scroll (slip:
// the selection moves out of sight and the user sees nothing happen).
TEST_F(TreeViewDragTest, ANodeChosenByTypingOrArrowsIsScrolledIntoView) {
  Tree->Items().Clear();
  QList<TTreeNode*> nodes;
  for (int i = 1; i <= 60; ++i) nodes << Tree->Items().AddChild(nullptr, QStringLiteral("Node %1").arg(i, 2, 10, QLatin1Char('0')));
  Tree->SetSelected(nodes.front());
  Tree->setFocus();
  QApplication::processEvents();
  const auto inView = [&](TTreeNode* node) { return Tree->viewport()->rect().contains(Tree->visualItemRect(node)); };
  ASSERT_FALSE(inView(nodes[49]));
  // The keys count as one typed name however slowly the machine delivers them.
  const int interval = QApplication::keyboardInputInterval();
  QApplication::setKeyboardInputInterval(3600 * 1000);
  QTest::keyClicks(Tree, QStringLiteral("Node 5"));
  QApplication::setKeyboardInputInterval(interval);
  QApplication::processEvents();
  EXPECT_EQ(Tree->Selected(), nodes[49]);
  EXPECT_TRUE(inView(nodes[49]));
  Tree->SetSelected(nodes.front());
  Tree->SetTopItem(nodes.front());
  for (int i = 0; i < 40; ++i) QTest::keyClick(Tree, Qt::Key_Down);
  QApplication::processEvents();
  EXPECT_EQ(Tree->Selected(), nodes[40]);
  EXPECT_TRUE(inView(nodes[40]));
}

}  // namespace

// With the mouse: a node pressed and dragged onto a node of the other tree
// moves there (the control drag carries the tree as its source), and the
// source tree hears where the drag ended.
TEST_F(TreeViewDragTest, ANodeDraggedWithTheMouseMovesOntoTheOtherTree) {
  Other->SetAllowDragging(true);
  QObject* ended = nullptr;
  Tree->OnEndDrag = [&](QObject*, QObject* target, int, int) { ended = target; };
  Tree->SetSelected(A);
  MouseDrag(Tree->viewport(), At(A), Other->viewport(), Other->visualItemRect(X).center());
  EXPECT_EQ(Shape(*Other), "X(A)");
  EXPECT_EQ(Shape(*Tree), "Root(Child) B");
  EXPECT_EQ(ended, Other);
  EXPECT_FALSE(Tree->Dragging());
  Tree->OnEndDrag = nullptr;
}
