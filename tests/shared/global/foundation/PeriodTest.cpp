#include <gtest/gtest.h>
#include <limits>

#include "src/shared/global/QvgPeriod.h"

namespace {

TEST(PeriodText, Parsing) {
  struct Case {
    const char* text;
    bool valid;
    double days;
  } cases[] = {
      {"1d 12h", true, 1.5},
      {"12h1d", true, 1.5},
      {"  1w 2d 3h", true, 9.125},
      {"1 d", true, 1.0},
      {"90s", true, 90.0 / 86400},
      {"2m 30s", true, 150.0 / 86400},
      {"1d 2d", false, 0},
      {"3", false, 0},
      {"1D", false, 0},
      {"", false, 0},
      {"   ", false, 0},
      {"d", false, 0},
      {"1x", false, 0},
      {"-1d", false, 0},
      {"1.5d", false, 0},
      {"99999999999d", false, 0},  // beyond a 32-bit number
  };
  for (const Case& c : cases) {
    double days = -1;
    EXPECT_EQ(TryParsePeriod(QString::fromLatin1(c.text), days), c.valid) << c.text;
    EXPECT_EQ(IsValidPeriod(QString::fromLatin1(c.text)), c.valid) << c.text;
    if (c.valid) {
      EXPECT_NEAR(days, c.days, 1e-12) << c.text;
      EXPECT_NEAR(ParsePeriod(QString::fromLatin1(c.text)), c.days, 1e-12);
    } else {
      try {
        ParsePeriod(QString::fromLatin1(c.text));
        ADD_FAILURE() << c.text << " parsed";
      } catch (const EQvgInvalidPeriod& e) {
        EXPECT_EQ(e.MsgNo, 40973);
      }
    }
  }
}

TEST(PeriodText, Formatting) {
  struct Case {
    double days;
    const char* text;
  } cases[] = {
      {1.5, "1d 12h"},
      {8, "1w 1d"},
      {0, "0d"},
      {-0.25, "- 6h"},
      {59.6 / 86400, "1m"},
      {0.4 / 86400, "0d"},
      {-0.4 / 86400, "0d"},
      {90061.0 / 86400, "1d 1h 1m 1s"},
      {1.0 / 24, "1h"},
      {700, "100w"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatPeriod(c.days), QString::fromLatin1(c.text)) << c.days;
}

// Periods past what a 64-bit count holds, and those that are no number at
// all: a positive one never shows a minus sign, each count is its digits, and
// infinity and NaN have texts of their own.
TEST(PeriodText, HugeInfiniteAndNaNPeriods) {
  struct Case {
    double days;
    const char* text;
  } cases[] = {
      {1e20, "14285714285714286592w"},
      {-1e20, "- 14285714285714286592w"},
      {7e18, "1000000000000000000w"},
      {std::numeric_limits<double>::infinity(), "endless"},
      {-std::numeric_limits<double>::infinity(), "- endless"},
      {std::numeric_limits<double>::quiet_NaN(), "no period"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatPeriod(c.days), QString::fromLatin1(c.text)) << c.days;
  for (double days : {1e20, 1e300, std::numeric_limits<double>::max(), std::numeric_limits<double>::infinity()})
    EXPECT_FALSE(FormatPeriod(days).contains(QLatin1Char('-'))) << days << ": " << FormatPeriod(days).toStdString();
}

TEST(PeriodText, FormattedValuesParseBackExceptNegatives) {
  for (double days : {0.0, 1.5, 8.0, 90061.0 / 86400, 13.0 + 5.0 / 1440})
    EXPECT_NEAR(ParsePeriod(FormatPeriod(days)), days, 0.5 / 86400) << days;
  EXPECT_FALSE(IsValidPeriod(FormatPeriod(-1.5)));
}

}  // namespace
