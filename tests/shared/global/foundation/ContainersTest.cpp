#include <gtest/gtest.h>

#include "platform/rtl/RtlErrors.h"
#include "src/shared/global/QvgIntMap.h"
#include "src/shared/global/QvgLists.h"

namespace {

QList<int> Keys(const TQvgGenericIntList& list) {
  QList<int> out;
  for (int i = 0; i < list.Count(); ++i) out << list.GetKey(i);
  return out;
}

TEST(IntList, KeysLookupSortDeleteAndBounds) {
  TObject a, b, c;
  TQvgIntList list;
  EXPECT_EQ(list.Add(5, &a), 0);
  EXPECT_EQ(list.Add(3, &b), 1);
  EXPECT_EQ(list.Add(5, &c), 2);
  EXPECT_EQ(list.IndexOfKey(5), 0);
  EXPECT_EQ(list.IndexOfKey(4), -1);
  EXPECT_EQ(list.GetObject(2), &c);

  list.Delete(0);
  EXPECT_EQ(Keys(list), (QList<int>{3, 5}));
  EXPECT_EQ(list.GetObject(0), &b);
  EXPECT_THROW(list.GetKey(2), EListError);
  EXPECT_THROW(list.GetObject(-1), EListError);
  EXPECT_THROW(list.Delete(5), EListError);

  TQvgIntList signedKeys;
  for (int k : {5, -2, 3}) signedKeys.Add(k, nullptr);
  signedKeys.Sort();
  EXPECT_EQ(Keys(signedKeys), (QList<int>{-2, 3, 5}));
  signedKeys.Clear();
  EXPECT_EQ(signedKeys.Count(), 0);
}

TEST(IntList, VariantListKeepsTheValueItWasGiven) {
  TQvgKeyedVarList list;
  QVariant v = QStringLiteral("before");
  list.Add(1, v);
  v = QStringLiteral("after");
  QVariant out;
  list.GetValue(0, out);
  EXPECT_EQ(out.toString(), QStringLiteral("before"));
  EXPECT_THROW(list.GetValue(1, out), EListError);
}

TEST(IntMap, GrowsTenPastTheIndexAndRefusesNegative) {
  TIntMap map;
  EXPECT_EQ(map.Get(25), nullptr);
  EXPECT_EQ(map.Count(), 35);
  TObject o;
  map.Put(3, &o);
  EXPECT_EQ(map.Get(3), &o);
  EXPECT_EQ(map.Count(), 35);
  map.Put(40, &o);
  EXPECT_EQ(map.Count(), 50);
  EXPECT_THROW(map.Get(-1), EListError);
  EXPECT_THROW(map.Put(-1, &o), EListError);
}

// Builds nodes from (id, parent) pairs; each node's details is a marker object
// whose index in `marks` is the node's position in the input.
struct SortFixture {
  std::vector<std::unique_ptr<TObject>> marks;
  TQvgSortNodeList nodes;
  SortFixture(std::initializer_list<std::pair<const char*, const char*>> tree) {
    for (const auto& [id, parent] : tree) {
      marks.push_back(std::make_unique<TObject>());
      nodes.push_back(std::make_unique<TQvgSortNode>(QString::fromLatin1(id), QString::fromLatin1(parent),
                                                     marks.back().get()));
    }
  }
  QStringList Ids(const QList<TObject*>& result) const {
    QStringList out;
    for (TObject* r : result)
      for (size_t i = 0; i < marks.size(); ++i)
        if (marks[i].get() == r) out << QString::number(i);
    return out;
  }
};

TEST(SortNodes, RootChildrenThenEachSubtreeGroupByGroup) {
  //           0:R
  //      1:A       2:B
  //   3:A1  4:A2   5:B1
  //   6:A1x
  SortFixture f({{"R", "0"}, {"A", "R"}, {"B", "R"}, {"A1", "A"}, {"A2", "A"}, {"B1", "B"}, {"A1x", "A1"}});
  QList<TObject*> result;
  EXPECT_TRUE(SortNodes(f.nodes, result));
  EXPECT_EQ(f.Ids(result), (QStringList{"0", "1", "2", "3", "4", "6", "5"}));
  EXPECT_TRUE(f.nodes.empty());
}

TEST(SortNodes, CallbackMayReorderEachGroup) {
  SortFixture f({{"R", ""}, {"A", "R"}, {"B", "R"}, {"B1", "B"}, {"B2", "B"}});
  QList<TObject*> result;
  QList<std::pair<int, int>> groups;
  EXPECT_TRUE(SortNodes(f.nodes, result, [&](std::vector<TQvgSortNode*>& list, int first, int last) {
    groups << std::pair{first, last};
    std::reverse(list.begin() + first, list.begin() + last + 1);
  }));
  EXPECT_EQ(f.Ids(result), (QStringList{"0", "2", "1", "4", "3"}));
  // Groups: root's children, B's, B2's, B1's, A's (the empty ones with last = first - 1).
  EXPECT_EQ(groups.size(), 5);
  EXPECT_EQ(groups[0], (std::pair{0, 1}));
  EXPECT_EQ(groups.last().second, groups.last().first - 1);
}

TEST(SortNodes, SecondRootAndOrphansStayUnvisited) {
  SortFixture f({{"R1", ""}, {"C", "R1"}, {"R2", ""}, {"D", "R2"}, {"X", "missing"}});
  QList<TObject*> result;
  EXPECT_FALSE(SortNodes(f.nodes, result));
  EXPECT_EQ(f.Ids(result), (QStringList{"0", "1"}));
  ASSERT_EQ(f.nodes.size(), 3u);
  EXPECT_EQ(f.nodes[0]->Id, QStringLiteral("R2"));
}

TEST(SortNodes, NoRootGivesNothing) {
  SortFixture f({{"A", "B"}, {"B", "A"}});
  QList<TObject*> result;
  EXPECT_FALSE(SortNodes(f.nodes, result));
  EXPECT_TRUE(result.isEmpty());
}

TEST(ObjectDetails, KeepTheirValues) {
  TQvgLockedObjectDetails locked(10, 20, 1.5, 2.5, 7);
  EXPECT_EQ(locked.ClassKey, 10);
  EXPECT_EQ(locked.ObjectKey, 20);
  EXPECT_EQ(locked.Stamp, 1.5);
  EXPECT_EQ(locked.EffectiveDate, 2.5);
  EXPECT_EQ(locked.LockValue, 7);
  EXPECT_TRUE(locked.InheritsFrom(TQvgObjectDetails::StaticClass()));
  TQvgRemovedObjectDetails removed(1, 2, 0, 0, true);
  EXPECT_TRUE(removed.Flag);
}

}  // namespace
