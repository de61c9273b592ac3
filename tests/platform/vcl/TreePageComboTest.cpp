// Trees (sorting, vetoed selection, label editing), page controls and combo objects.
#include <QAbstractItemView>
#include <QLayout>
#include <QPainter>
#include <QTabBar>

#include "VclTestSupport.h"
#include "platform/rtl/RtlErrors.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/StdCtrls.h"

namespace {

QStringList Texts(TTreeNode* first) {
  QStringList texts;
  for (TTreeNode* n = first; n; n = n->GetNextSibling()) texts.append(n->Text());
  return texts;
}

}  // namespace

TEST_F(FormTest, SortedInsertionIsCaseInsensitiveAndStable) {
  auto* tree = new TTreeView(Form.get());
  for (auto [text, key] : {std::pair("b", 1), {"A", 2}, {"a", 3}}) tree->Items().AddChildObjectSorted(nullptr, text, key);
  EXPECT_EQ(Texts(tree->Items().GetFirstNode()), QStringList({"A", "a", "b"}));
  EXPECT_EQ(tree->Items().GetFirstNode()->GetNextSibling()->Data(), 3);

  // A sorted tree keeps every level in that order, also after a rename.
  auto* sorted = new TTreeView(Form.get());
  TTreeNode* root = sorted->Items().AddChild(nullptr, "root");
  for (const char* text : {"b", "A", "a"}) sorted->Items().AddChild(root, text);
  sorted->SetSortType(stText);
  EXPECT_EQ(Texts(root->GetFirstChild()), QStringList({"A", "a", "b"}));
  TTreeNode* b = root->GetLastChild();
  sorted->SetSelected(b);
  b->SetText("0");
  EXPECT_EQ(Texts(root->GetFirstChild()), QStringList({"0", "A", "a"}));
  EXPECT_TRUE(b->Selected());
  EXPECT_EQ(b->Level(), 1);
  EXPECT_EQ(b->Parent(), root);
}

TEST_F(FormTest, TreeSelectionChangeMayBeRefused) {
  auto* tree = new TTreeView(Form.get());
  tree->resize(200, 200);
  TTreeNode* first = tree->Items().AddChildObject(nullptr, "first", 1);
  TTreeNode* locked = tree->Items().AddChildObject(nullptr, "locked", 2);
  TTreeNode* third = tree->Items().AddChildObject(nullptr, "third", 3);
  tree->SetSelected(first);
  QList<TItemObject> changes;
  tree->OnChanging = [](QObject*, TTreeNode* node, bool& allow) { allow = !node || node->Data() != 2; };
  tree->OnChange = [&](QObject*, TTreeNode* node) { changes.append(node ? node->Data() : 0); };
  Activate(*Form);
  tree->setFocus();

  tree->SetSelected(locked);
  QTest::keyClick(tree, Qt::Key_Down);
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(locked).center());
  EXPECT_TRUE(first->Selected());
  EXPECT_EQ(tree->selectedItems(), QList<QTreeWidgetItem*>({first}));
  EXPECT_TRUE(changes.isEmpty());

  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(third).center());
  EXPECT_TRUE(third->Selected());
  EXPECT_EQ(changes, QList<TItemObject>({3}));
}

TEST_F(FormTest, LabelEditingMayBeRefusedOrRewritten) {
  auto* tree = new TTreeView(Form.get());
  tree->SetSortType(stText);
  TTreeNode* system = tree->Items().AddChildObject(nullptr, "System", 1);
  TTreeNode* mine = tree->Items().AddChildObject(nullptr, "Mine", 2);
  tree->OnEditing = [](QObject*, TTreeNode* node, bool& allow) { allow = node->Data() != 1; };
  QStringList edited;
  tree->OnEdited = [&](QObject*, TTreeNode*, QString& s) {
    edited.append(s);
    s = s.trimmed();
  };
  Activate(*Form);
  tree->setFocus();

  EXPECT_FALSE(system->EditText());
  EXPECT_FALSE(tree->IsEditing());

  ASSERT_TRUE(mine->EditText());
  auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  ASSERT_NE(editor, nullptr);
  editor->setText("  Alpha ");
  QTest::keyClick(editor, Qt::Key_Return);
  QApplication::processEvents();  // the editor hands its text over once the key is done
  EXPECT_EQ(edited, QStringList({"  Alpha "}));
  EXPECT_EQ(mine->Text(), "Alpha");
  EXPECT_EQ(Texts(tree->Items().GetFirstNode()), QStringList({"Alpha", "System"}));

  // Escape ends editing without an edited event.
  ASSERT_TRUE(mine->EditText());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_FALSE(tree->IsEditing());
  EXPECT_EQ(edited.size(), 1);

  tree->SetReadOnly(true);
  EXPECT_FALSE(mine->EditText());
}

TEST_F(FormTest, NodesMoveAndKnowTheirNeighbours) {
  auto* tree = new TTreeView(Form.get());
  TTreeNode* a = tree->Items().AddChild(nullptr, "a");
  TTreeNode* a1 = tree->Items().AddChild(a, "a1");
  TTreeNode* b = tree->Items().AddChild(nullptr, "b");
  EXPECT_EQ(a->GetNext(), a1);
  EXPECT_EQ(a1->GetNext(), b);
  EXPECT_EQ(b->GetPrev(), a1);
  EXPECT_EQ(a->GetNextVisible(), b);  // a is collapsed
  a->SetExpanded(true);
  EXPECT_EQ(a->GetNextVisible(), a1);
  EXPECT_EQ(tree->Items().Count(), 3);

  // A move is no selection change: nothing is asked.
  tree->SetSelected(a1);
  int asked = 0;
  tree->OnChanging = [&](QObject*, TTreeNode*, bool&) { ++asked; };
  a1->MoveTo(b, naAddChild);
  EXPECT_EQ(a1->Parent(), b);
  EXPECT_TRUE(a1->Selected());
  EXPECT_EQ(asked, 0);
  b->MoveTo(b, naAddChild);  // not into itself
  EXPECT_EQ(b->Parent(), nullptr);
}

TEST_F(FormTest, PageChangeByTheUserMayBeRefused) {
  auto* single = new TPageControl(Form.get());
  auto* only = new TTabSheet(Form.get());
  only->SetCaption("Only");
  only->SetPageControl(single);
  auto* pages = new TPageControl(Form.get());
  pages->move(0, 100);
  pages->resize(300, 150);
  TTabSheet* sheets[2];
  for (int i = 0; i < 2; ++i) {
    sheets[i] = new TTabSheet(Form.get());
    sheets[i]->SetCaption(i ? "Obsolete" : "Current");
    sheets[i]->SetPageControl(pages);
  }
  bool allow = false;
  QStringList log;
  pages->OnChanging = [&](QObject*, bool& a) {
    log.append("changing");
    a = allow;
  };
  pages->OnChange = [&](QObject*) { log.append("change"); };
  Activate(*Form);
  EXPECT_FALSE(single->tabBar()->isVisible());
  EXPECT_TRUE(pages->tabBar()->isVisible());

  const QPoint tab = pages->tabBar()->tabRect(1).center();
  QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, tab);
  EXPECT_EQ(pages->ActivePage(), sheets[0]);
  allow = true;
  QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, tab);
  EXPECT_EQ(pages->ActivePage(), sheets[1]);
  EXPECT_EQ(log, QStringList({"changing", "changing", "change"}));

  // The program's change asks nobody.
  log.clear();
  allow = false;
  pages->SetActivePage(sheets[0]);
  EXPECT_EQ(pages->ActivePageIndex(), 0);
  EXPECT_TRUE(log.isEmpty());
  QTest::keyClick(pages, Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(pages->ActivePageIndex(), 0);
  EXPECT_EQ(log, QStringList({"changing"}));
}

TEST_F(FormTest, ComboItemsCarryObjectsAndNoneIsMinusOne) {
  auto* combo = new TComboBox(Form.get());
  TComboItems items = combo->Items();
  items.AddObject("", TItemObject(0x80000000));
  items.AddObject("<new>", 0);
  items.AddObject("Gamma", 30);
  EXPECT_EQ(combo->ItemIndex(), -1);
  EXPECT_EQ(combo->Text(), "");
  EXPECT_EQ(items.IndexOfObject(30), 2);
  EXPECT_EQ(items.IndexOfObject(99), -1);
  EXPECT_EQ(items.Objects(0), TItemObject(0x80000000));
  combo->SetText("gamma");
  EXPECT_EQ(combo->ItemIndex(), 2);
  EXPECT_EQ(items.Objects(combo->ItemIndex()), 30);
  combo->SetText("Delta");
  EXPECT_EQ(combo->ItemIndex(), -1);
  combo->SetItemIndex(2);
  items.Delete(2);
  EXPECT_EQ(combo->ItemIndex(), -1);
  EXPECT_THROW(items.Objects(5), EListError);
  EXPECT_THROW(combo->SetItemIndex(7), EListError);

  auto* sorted = new TComboBox(Form.get());
  sorted->SetSorted(true);
  for (auto [text, key] : {std::pair("b", 1), {"A", 2}, {"a", 3}}) sorted->Items().AddObject(text, key);
  EXPECT_EQ(sorted->Items().Strings(0) + sorted->Items().Strings(1) + sorted->Items().Strings(2), "Aab");
  EXPECT_EQ(sorted->Items().Objects(1), 3);
}

TEST_F(FormTest, AnOwnerDrawnComboDrawsItsItemsAndTheChosenOneThroughOnDrawItem) {
  auto* combo = new TComboBox(Form.get());
  for (const char* text : {"one", "two"}) combo->Items().Add(text);
  combo->SetStyle(csOwnerDrawFixed);
  EXPECT_EQ(combo->Style(), csOwnerDrawFixed);
  combo->SetItemHeight(24);
  QList<std::pair<int, bool>> drawn;  // index, drawn as the closed box
  combo->OnDrawItem = [&](TComboBox* c, int index, const QRect& rect, TOwnerDrawState state) {
    ASSERT_NE(c->Canvas(), nullptr);
    c->Canvas()->fillRect(rect, Qt::green);
    drawn.append({index, state.Contains(odComboBoxEdit)});
  };
  combo->SetItemIndex(1);
  Form->show();
  const QImage face = combo->grab().toImage();
  EXPECT_EQ(drawn, (QList<std::pair<int, bool>>{{1, true}}));
  EXPECT_EQ(face.pixelColor(face.width() / 3, face.height() / 2), QColor(Qt::green));
  EXPECT_EQ(combo->Canvas(), nullptr);
  EXPECT_EQ(combo->view()->sizeHintForRow(0), 24);

  drawn.clear();
  combo->SetStyle(csDropDownList);
  combo->grab();
  EXPECT_TRUE(drawn.isEmpty()) << "a list style draws itself";
}

TEST_F(FormTest, ANodeMarkedAsHavingChildrenExpandsUnlessRefusedAndWalksOnAsLeaf) {
  auto* tree = new TTreeView(Form.get());
  TTreeNode* marked = tree->Items().AddChildObject(nullptr, "marked", 1);
  TTreeNode* next = tree->Items().AddChildObject(nullptr, "next", 2);
  marked->SetHasChildren(true);
  EXPECT_TRUE(marked->HasChildren());
  EXPECT_EQ(marked->GetNext(), next);  // a mark without children is no child to walk into
  bool refuse = true;
  int asked = 0;
  tree->OnExpanding = [&](QObject*, TTreeNode* node, bool& allow) {
    ++asked;
    if (refuse) allow = false;
    else tree->Items().AddChildObject(node, "child", 3);
  };
  Activate(*Form);
  marked->SetExpanded(true);
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(marked->Expanded());
  refuse = false;
  marked->SetExpanded(true);
  EXPECT_TRUE(marked->Expanded());
  EXPECT_EQ(marked->GetNext()->Text(), QStringLiteral("child"));
}

// A selected node is shown: its collapsed parents open, outermost first, each asked through OnExpanding.
TEST_F(FormTest, SelectingANodeOpensItsCollapsedParents) {
  auto* tree = new TTreeView(Form.get());
  TTreeNode* top = tree->Items().AddChildObject(nullptr, "top", 1);
  TTreeNode* middle = tree->Items().AddChildObject(top, "middle", 2);
  TTreeNode* leaf = tree->Items().AddChildObject(middle, "leaf", 3);
  QStringList asked;
  tree->OnExpanding = [&](QObject*, TTreeNode* node, bool&) { asked << node->Text(); };
  Activate(*Form);
  tree->SetSelected(leaf);
  EXPECT_EQ(tree->Selected(), leaf);
  EXPECT_TRUE(top->Expanded());
  EXPECT_TRUE(middle->Expanded());
  EXPECT_EQ(asked, (QStringList{"top", "middle"}));
  EXPECT_TRUE(tree->visualItemRect(leaf).isValid()) << "the node is in view";
}

TEST_F(FormTest, RadioButtonsOfOneParentExcludeEachOtherAndOneMayBeClearedAlone) {
  auto* a = new TRadioButton(Form.get());
  auto* b = new TRadioButton(Form.get());
  int clicks = 0;
  b->OnClick = [&](QObject*) { ++clicks; };
  a->SetChecked(true);
  b->SetChecked(true);
  EXPECT_FALSE(a->Checked());
  EXPECT_EQ(clicks, 1);  // raised when checked, by the program too
  b->SetChecked(false);  // none checked, as the display of an empty fact needs
  EXPECT_FALSE(a->Checked());
  EXPECT_FALSE(b->Checked());
  EXPECT_EQ(clicks, 1);
  a->SetChecked(true);
  EXPECT_FALSE(b->Checked());  // still exclusive afterwards
}
