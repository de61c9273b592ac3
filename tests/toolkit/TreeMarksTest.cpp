// Marks at the right end of a tree's rows: the tree's column, as wide as its
// widest row, leaves room for them after the longest name.
#include <gtest/gtest.h>

#include <QHeaderView>

#include "platform/vcl/ComCtrls.h"
#include "src/toolkit/TreeMarks.h"
#include "support/AppTestEnvironment.h"

namespace {

[[maybe_unused]] auto* const gEnvironment = ::testing::AddGlobalTestEnvironment(new AppTestEnvironment);

TEST(TreeMarksTest, TheColumnHoldsTheLongestNameAndTwoMarksAfterIt) {
  TTreeView tree;
  tree.resize(240, 120);
  const QString longName = QStringLiteral("A name long enough to run past the tree's right edge");
  tree.Items().Add(nullptr, QStringLiteral("plain"));
  TTreeNode* marked = tree.Items().Add(nullptr, longName);
  tree.show();
  (void)tree.grab();
  const int bare = tree.header()->sectionSize(0);
  const int side = std::min(tree.visualItemRect(marked).height() - 2, 16);
  ShowNodeMarks(&tree, [&](const TTreeNode* node) { return TNodeMarks{node == marked, node == marked}; });
  (void)tree.grab();
  EXPECT_GE(tree.header()->sectionSize(0), bare + 2 * (side + 2));
  // Marking nothing any more gives the room back.
  ShowNodeMarks(&tree, nullptr);
  (void)tree.grab();
  EXPECT_EQ(tree.header()->sectionSize(0), bare);
}

}  // namespace
