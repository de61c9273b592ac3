#include <gtest/gtest.h>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exception.h"

using namespace rtl;

TEST(DateTime, EpochAndKnownDays) {
  struct Case { int y, m, d; double days; };
  for (const Case& c : {Case{1899, 12, 30, 0}, Case{1900, 1, 1, 2}, Case{2000, 1, 1, 36526},
                        Case{1899, 12, 29, -1}}) {
    EXPECT_DOUBLE_EQ(EncodeDate(c.y, c.m, c.d), c.days) << c.y << "-" << c.m << "-" << c.d;
    int y, m, d;
    DecodeDate(c.days, y, m, d);
    EXPECT_EQ(y, c.y);
    EXPECT_EQ(m, c.m);
    EXPECT_EQ(d, c.d);
  }
}

TEST(DateTime, TimeFractionRoundTripsThroughQDateTime) {
  TDateTime dt = EncodeDate(2026, 12, 14) + EncodeTime(9, 5, 3, 42);
  QDateTime q = ToQDateTime(dt);
  EXPECT_EQ(q.date(), QDate(2026, 12, 14));
  EXPECT_EQ(q.time(), QTime(9, 5, 3, 42));
  EXPECT_NEAR(FromQDateTime(q), dt, 1e-9);
  int h, mi, s, ms;
  DecodeTime(dt, h, mi, s, ms);
  EXPECT_EQ(h * 10000000 + mi * 100000 + s * 1000 + ms, 9 * 10000000 + 5 * 100000 + 3 * 1000 + 42);
}

TEST(DateTime, InvalidPartsRaiseConvertError) {
  EXPECT_THROW(EncodeDate(2026, 2, 30), EConvertError);
  EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
}
