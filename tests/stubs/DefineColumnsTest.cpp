// Column arrays of define calls: they grow in steps of 5, text columns carry
// their unused elements empty.
#include <gtest/gtest.h>

#include <cstring>

#include "src/stubs/DefineColumns.h"

namespace {

TEST(DefineColumnsTest, ColumnsHoldAtLeastTheirRowsInStepsOfFive) {
  const struct {
    qsizetype Rows, Capacity;
  } cases[] = {{0, 5}, {1, 5}, {5, 5}, {6, 10}, {10, 10}, {11, 15}};
  for (const auto& c : cases) EXPECT_EQ(stubs::ColumnCapacity(c.Rows), c.Capacity) << c.Rows;

  const QVariantList texts = stubs::TextColumn({QStringLiteral("a")}).toList();
  EXPECT_EQ(texts, (QVariantList{QStringLiteral("a"), QString(), QString(), QString(), QString()}));
  // A sub-table's text column follows the rows of its own table.
  EXPECT_EQ(stubs::TextColumn({}, 7).toList().size(), 10);
  EXPECT_EQ(stubs::IntColumn({1, 2, 3, 4, 5, 6}).toList().size(), 10);
}

// The kinds' batches: arrays at the batch's allocated length (a grown batch
// holds indices 0 to its new capacity), numbers exactly their rows.
TEST(DefineColumnsTest, BatchLengthsFollowTheirShape) {
  const stubs::TBatchShape templates{1, 1, true, true}, actionTypes{0, 1, true, true};
  const struct {
    stubs::TBatchShape Shape;
    qsizetype Rows, Length;
  } cases[] = {{stubs::kBatchOfFive, 0, 5},         {stubs::kBatchOfFive, 5, 5},
               {stubs::kBatchOfFive, 6, 11},        {stubs::kBatchOfFive, 11, 16},
               {stubs::kBatchOfFivePlusOne, 5, 6},  {stubs::kBatchOfFivePlusOne, 6, 11},
               {templates, 1, 2},                   {templates, 2, 2},
               {templates, 3, 3},                   {actionTypes, 1, 1},
               {actionTypes, 2, 2}};
  for (const auto& c : cases) EXPECT_EQ(c.Shape.Length(c.Rows), c.Length) << c.Rows;

  const QVariantList texts = stubs::TextColumn({QStringLiteral("a")}, stubs::kBatchOfFive).toList();
  EXPECT_EQ(texts, (QVariantList{QStringLiteral("a"), QString(), QString(), QString(), QString()}));
  EXPECT_EQ(stubs::NumberColumn(QList<int32_t>{1, 2, 3, 4, 5, 6}).toList().size(), 6);
  EXPECT_EQ(stubs::NumberColumn(QList<double>{}).toList().size(), 0);
}

TEST(DefineColumnsTest, NullRealAndObsoleteDates) {
  const double null = svc::NullReal();
  uint64_t bits;
  std::memcpy(&bits, &null, sizeof bits);
  EXPECT_EQ(bits, 0x0043FFFFFFFFFFFFULL);
  EXPECT_TRUE(svc::IsNullReal(null));
  EXPECT_FALSE(svc::IsNullReal(0.0));
  EXPECT_TRUE(stubs::IsObsoleteDate(45000.0));
  EXPECT_FALSE(stubs::IsObsoleteDate(10000000.0));
  EXPECT_FALSE(stubs::IsObsoleteDate(null));
}

}  // namespace
