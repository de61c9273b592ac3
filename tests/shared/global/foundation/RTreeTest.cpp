#include <gtest/gtest.h>

#include <map>
#include <random>

#include "src/shared/global/QvgRTree.h"

namespace {

// Checks the red-black rules and the links; returns the black height.
int CheckSubtree(const TRTree& t, const TRTreeNode* n, const TRTreeNode* parent, std::vector<int>& keys) {
  if (n == t.Sentinel()) return 1;
  EXPECT_EQ(n->Parent, parent);
  if (n->Colour == 1) {
    EXPECT_EQ(n->Left->Colour, 0) << "red node " << n->Key << " has a red child";
    EXPECT_EQ(n->Right->Colour, 0) << "red node " << n->Key << " has a red child";
  }
  const int left = CheckSubtree(t, n->Left, n, keys);
  keys.push_back(n->Key);
  const int right = CheckSubtree(t, n->Right, n, keys);
  EXPECT_EQ(left, right) << "black heights differ under " << n->Key;
  return left + (n->Colour == 0 ? 1 : 0);
}

std::vector<int> CheckTree(const TRTree& t) {
  std::vector<int> keys;
  EXPECT_EQ(t.Root()->Colour, 0);
  EXPECT_EQ(t.Sentinel()->Colour, 0);
  CheckSubtree(t, t.Root(), nullptr, keys);
  EXPECT_EQ(static_cast<int>(keys.size()), t.Count());
  return keys;
}

std::vector<int> Walk(TRTree& t) {
  std::vector<int> keys;
  t.First();
  TRTreeNode* n;
  while (t.Next(n)) keys.push_back(n->Key);
  return keys;
}


TEST(RTree, EmptyTree) {
  TRTree t;
  TRTreeNode* n = reinterpret_cast<TRTreeNode*>(1);
  t.First();
  EXPECT_FALSE(t.Next(n));
  EXPECT_EQ(n, nullptr);
  EXPECT_EQ(t.MinNode(), t.Sentinel());
  TRTreeNode* s = t.Sentinel();
  EXPECT_FALSE(t.NextNode(s));
  TRTreeNode* none = nullptr;
  EXPECT_FALSE(t.NextNode(none));
  EXPECT_EQ(t.Find(1), nullptr);
  EXPECT_EQ(t.Count(), 0);
}

TEST(RTree, RisingInsertsStayBalancedAndDeleteKeepsNodeIdentity) {
  TRTree t;
  int values[6] = {0, 10, 20, 30, 40, 50};
  for (int k = 1; k <= 5; ++k) t.Insert(k, &values[k]);
  EXPECT_EQ(CheckTree(t), (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(t.Root()->Colour, 0);

  std::map<int, TRTreeNode*> before;
  for (int k : {1, 3, 4, 5}) before[k] = t.FindNode(k);
  ASSERT_NE(t.FindNode(2)->Left, t.Sentinel());  // 2 has two children here
  ASSERT_NE(t.FindNode(2)->Right, t.Sentinel());
  t.Delete(2);
  EXPECT_EQ(CheckTree(t), (std::vector<int>{1, 3, 4, 5}));
  for (const auto& [k, node] : before) {
    EXPECT_EQ(t.FindNode(k), node);
    EXPECT_EQ(node->Key, k);
    EXPECT_EQ(node->Data, &values[k]);
  }
}

TEST(RTree, DuplicateInsertAndUnknownDeleteLeaveTheTreeAlone) {
  TRTree t;
  int a = 1, b = 2;
  t.Insert(7, &a);
  EXPECT_THROW(t.Insert(7, &b), EQvgInsertExistingNode);
  EXPECT_FALSE(t.TryInsert(7, &b));
  EXPECT_TRUE(t.TryInsert(8, &b));
  EXPECT_EQ(t.Find(7), &a);
  EXPECT_THROW(t.Delete(9), EQvgDeleteUnknownNode);
  EXPECT_EQ(CheckTree(t), (std::vector<int>{7, 8}));
  try {
    t.Insert(7, &b);
  } catch (const EQvgInsertExistingNode& e) {
    EXPECT_EQ(e.MsgNo, 40874);
  }
}

TEST(RTree, NilDataIsFoundOnlyAsANode) {
  TRTree t;
  t.Insert(3, nullptr);
  EXPECT_EQ(t.Find(3), nullptr);
  EXPECT_EQ(t.Find(4), nullptr);
  ASSERT_NE(t.FindNode(3), nullptr);
  EXPECT_EQ(t.FindNode(4), nullptr);
}

TEST(RTree, DeletingInsideAWalk) {
  // Each row: keys to insert, and which handed-out keys the walk deletes.
  struct Case {
    std::vector<int> keys;
    std::vector<int> deleteWhenHanded;
    std::vector<int> deleteOtherWhenHanded;  // pairs: when handed [0], delete [1]
  } cases[] = {
      {{5, 1, 9, 3, 7, 2, 8}, {1, 2, 3, 5, 7, 8, 9}, {}},  // delete every key as it is handed out
      {{5, 1, 9, 3, 7, 2, 8}, {3, 9}, {}},                 // a node with two children, and the last one
      {{10, 20, 30, 40, 50}, {}, {20, 40}},               // delete a later key: it is not visited
  };
  for (const Case& c : cases) {
    TRTree t;
    for (int k : c.keys) t.Insert(k, nullptr);
    std::vector<int> visited;
    std::vector<int> expected;
    t.First();
    TRTreeNode* n;
    while (t.Next(n)) {
      const int key = n->Key;
      visited.push_back(key);
      if (std::find(c.deleteWhenHanded.begin(), c.deleteWhenHanded.end(), key) != c.deleteWhenHanded.end())
        t.Delete(key);
      if (c.deleteOtherWhenHanded.size() == 2 && key == c.deleteOtherWhenHanded[0])
        t.Delete(c.deleteOtherWhenHanded[1]);
      CheckTree(t);
    }
    std::vector<int> all = c.keys;
    std::sort(all.begin(), all.end());
    for (int k : all)
      if (c.deleteOtherWhenHanded.size() != 2 || k != c.deleteOtherWhenHanded[1]) expected.push_back(k);
    EXPECT_EQ(visited, expected);
  }
}

TEST(RTree, ExternalCursorForEachAndClear) {
  TRTree t;
  for (int k : {4, -7, 12, 0}) t.Insert(k, nullptr);
  std::vector<int> keys;
  for (TRTreeNode* n = t.MinNode(); n != t.Sentinel();) {
    keys.push_back(n->Key);
    if (!t.NextNode(n)) break;
  }
  EXPECT_EQ(keys, (std::vector<int>{-7, 0, 4, 12}));

  std::vector<int> each;
  EXPECT_FALSE(t.ForEach([&](int k, void*) { each.push_back(k); }));
  EXPECT_EQ(each, keys);
  TRTreeNode* n;
  EXPECT_FALSE(t.Next(n));  // ForEach leaves the built-in cursor at the end

  t.Clear();
  EXPECT_EQ(t.Count(), 0);
  EXPECT_EQ(t.Root(), t.Sentinel());
  EXPECT_EQ(t.Cursor(), nullptr);
  t.Insert(1, nullptr);
  EXPECT_EQ(Walk(t), (std::vector<int>{1}));
}

TEST(RTree, RandomInsertsAndDeletesMatchAnOrderedMap) {
  std::mt19937 rng(12345);
  std::uniform_int_distribution<int> keyDist(-200, 200);
  TRTree t;
  std::map<int, TRTreeNode*> model;
  int store[401];
  for (int step = 0; step < 3000; ++step) {
    const int key = keyDist(rng);
    if (model.count(key)) {
      TRTreeNode* held = model[key];
      EXPECT_EQ(t.FindNode(key), held);  // identity kept across all other changes
      t.Delete(key);
      model.erase(key);
    } else {
      t.Insert(key, &store[key + 200]);
      model[key] = t.FindNode(key);
    }
    if (step % 50 == 0) {
      std::vector<int> expected;
      for (const auto& [k, node] : model) expected.push_back(k);
      EXPECT_EQ(CheckTree(t), expected);
      EXPECT_EQ(Walk(t), expected);
    }
  }
  for (const auto& [k, node] : model) EXPECT_EQ(t.Find(k), &store[k + 200]);
}

}  // namespace
