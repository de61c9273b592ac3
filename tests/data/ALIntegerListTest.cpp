#include <gtest/gtest.h>

#include <QStringList>
#include <vector>

#include "shared/appforms/MsgTestSupport.h"
#include "src/data/AdminEnums.h"
#include "src/data/ALIntegerList.h"

namespace {

std::vector<int> Values(const TALIntegerList& list) {
  std::vector<int> v;
  for (int i = 0; i < list.Count(); ++i) v.push_back(list.Integers(i));
  return v;
}

struct Tagged : TObject {};

TEST(ALIntegerListTest, SortedListKeepsOrderIgnoresDuplicatesAndFinds) {
  TALIntegerList list;
  list.SetSorted(true);
  Tagged five;
  list.AddObject(5, &five);
  list.Add(3);
  list.Add(9);
  EXPECT_EQ(Values(list), (std::vector<int>{3, 5, 9}));
  EXPECT_EQ(list.AddObject(5, nullptr), 1);
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(list.GetObjectByValue(5), &five) << "a duplicate keeps the first object";
  EXPECT_EQ(list.GetObjectByValue(4), nullptr);

  struct Case {
    int value;
    bool found;
    int index;
  };
  for (Case c : {Case{4, false, 1}, Case{10, false, 3}, Case{2, false, 0}, Case{9, true, 2}, Case{3, true, 0}}) {
    int index = -1;
    EXPECT_EQ(list.Find(c.value, index), c.found) << c.value;
    EXPECT_EQ(index, c.index) << c.value;
  }
}

TEST(ALIntegerListTest, UnsortedListAppendsAndSortsWhenSwitchedOn) {
  TALIntegerList list;
  for (int v : {7, 2, 7, 1}) list.Add(v);
  EXPECT_EQ(list.IndexOf(7), 0) << "the first of two";
  EXPECT_EQ(list.IndexOf(8), -1);
  list.SetSorted(true);
  EXPECT_EQ(Values(list), (std::vector<int>{1, 2, 7, 7}));
  list.SetSorted(false);
  list.Add(0);
  EXPECT_EQ(Values(list), (std::vector<int>{1, 2, 7, 7, 0})) << "switching off keeps the order";
}

TEST(ALIntegerListTest, QuickSortOrdersLargeReversedAndRepeatedInput) {
  TALIntegerList list;
  std::vector<int> expected;
  for (int i = 0; i < 1000; ++i) {
    list.Add((999 - i) % 37);
    expected.push_back(i % 37);
  }
  std::sort(expected.begin(), expected.end());
  list.SetSorted(true);
  EXPECT_EQ(Values(list), expected);
}

TEST(ALIntegerListTest, CapacityGrowsByFourThenSixteenThenAQuarter) {
  TALIntegerList list;
  std::vector<int> grownTo;
  for (int i = 1; i <= 77; ++i) {
    int before = list.Capacity();
    list.Add(i);
    if (list.Capacity() != before) grownTo.push_back(list.Capacity());
  }
  EXPECT_EQ(grownTo, (std::vector<int>{4, 8, 12, 28, 44, 60, 76, 95}));
}

// SetCount grows the list by empty entries: each reads as 0 without an
// object, and the reads, searches and comparisons pass over them. Slip:
// reading the pair of an empty entry.
TEST(ALIntegerListTest, EntriesAddedBySetCountReadAsZeroWithoutAnObject) {
  TALIntegerList list;
  Tagged seven;
  list.AddObject(7, &seven);
  list.SetCount(3);
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(Values(list), (std::vector<int>{7, 0, 0}));
  EXPECT_EQ(list.GetObject(0), &seven);
  EXPECT_EQ(list.GetObject(2), nullptr);
  EXPECT_EQ(list.CompareItems(0, 1), 1);
  EXPECT_EQ(list.CompareItems(1, 2), 0);
  EXPECT_EQ(list.IndexOf(0), 1);
  EXPECT_EQ(list.GetObjectByValue(9), nullptr);
  int index = -1;
  EXPECT_FALSE(list.Find(9, index));
  list.SetSorted(true);  // sorts through the empty entries
  EXPECT_EQ(Values(list), (std::vector<int>{0, 0, 7}));
  EXPECT_TRUE(list.Find(7, index));
  EXPECT_EQ(index, 2);
  EXPECT_EQ(list.GetObjectByValue(7), &seven);
  list.SetCount(1);  // the empty entries go without a pair to free
  EXPECT_EQ(Values(list), (std::vector<int>{0}));
}

TEST(ALIntegerListTest, BadIndexOrCapacityShowsItsErrorAndChangesNothing) {
  RecordingAnswerer boxes;
  TALIntegerList list;
  list.Add(1);
  list.Add(2);
  list.Delete(2);
  EXPECT_EQ(list.GetObject(-1), nullptr);
  EXPECT_EQ(list.Get(5), nullptr);
  list.SetCapacity(1);
  list.SetCount(-1);
  list.SetCapacity(TALBaseQuickSortList::MaxListSize + 1);
  const QString index = QStringLiteral("TALBaseQuickSortList List Index Error");
  const QString capacity = QStringLiteral("TALBaseQuickSortList : Capacity Error");
  EXPECT_EQ(boxes.Texts(), (std::vector<QString>{index, index, index, capacity, capacity, capacity}));
  EXPECT_EQ(Values(list), (std::vector<int>{1, 2}));
  list.SetCount(1);
  EXPECT_EQ(Values(list), (std::vector<int>{1})) << "shrinking deletes from the end";
}

TEST(AdminEnumsTest, TablesAreIndexedByTheStoredValue) {
  EXPECT_STREQ(FactTypeNames[13], "Expr");
  EXPECT_STREQ(FactTypeNames[14], "Reference Subset");
  EXPECT_STREQ(DerivationTypeNames[0], "Error");
  EXPECT_STREQ(DerivationTypeNames[1], "None");
  EXPECT_STREQ(TriggerTypeNames[18], "Logoff");
  EXPECT_EQ(StandardColourValues[7], StandardColourValues[8]) << "Dark Gray is Gray";
  EXPECT_EQ(StandardColourValues[10], StandardColourValues[9]) << "Light Gray is Silver";
  EXPECT_EQ(SystemColourValues[20], 0xFF000000u + 23) << "ToolTip Text";
}

}  // namespace
