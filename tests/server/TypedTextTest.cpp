// The strict reading of numbers from text (look-ups by value, import cells,
// search operands): the whole-number and the decimal reading take or refuse
// the same signs, blanks and digits, and nothing out of range.
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

#include "server/store/TypedText.h"

namespace {

using namespace corvex::facts;

TEST(TypedTextTest, BothReadingsTakeOneSignBlanksAroundAndAsciiDigitsOnly) {
  const std::optional<int32_t> none;
  const struct {
    const char* Text;
    std::optional<int32_t> Whole;  // none: refused
    std::optional<double> Decimal;
  } cases[] = {
      {"31", 31, 31.0},
      {"+31", 31, 31.0},
      {"-31", -31, -31.0},
      {"-0", 0, 0.0},
      {"+0", 0, 0.0},
      {"+-31", none, std::nullopt},
      {"+-0", none, std::nullopt},
      {"-+31", none, std::nullopt},
      {"++31", none, std::nullopt},
      {"--31", none, std::nullopt},
      {"+", none, std::nullopt},
      {"-", none, std::nullopt},
      {"", none, std::nullopt},
      {" \t", none, std::nullopt},
      {" 31\t", 31, 31.0},
      {"\t-31 ", -31, -31.0},
      {"3 1", none, std::nullopt},
      {"- 31", none, std::nullopt},
      {"+ 31", none, std::nullopt},
      {"31 -", none, std::nullopt},
      {"\xC2\xA0" "31", none, std::nullopt},      // a no-break space is no blank
      {"\xD9\xA3\xD9\xA1", none, std::nullopt},   // Arabic-Indic three, one
      {"\xEF\xBC\x93\xEF\xBC\x91", none, std::nullopt},  // full-width three, one
      {"\xE0\xA5\xA9", none, std::nullopt},        // Devanagari three
      {"\xE2\x88\x92" "31", none, std::nullopt},   // the minus sign character
      {"0x1F", none, std::nullopt},
      {"2147483647", 2147483647, 2147483647.0},
      {"2147483648", none, 2147483648.0},          // past the 32-bit range
      {"-2147483647", -2147483647, -2147483647.0},
      {"-2147483648", none, -2147483648.0},        // the integer null
      {"99999999999999999999", none, 1e20},
      {"3.5", none, 3.5},
      {"1e3", none, 1000.0},
      {"1e-400", none, std::nullopt},              // underflow: no zero
      {"1e400", none, std::nullopt},               // overflow
      {"-1e400", none, std::nullopt},
      {"inf", none, std::nullopt},
      {"nan", none, std::nullopt},
      {"1e", none, std::nullopt},
      {"1e+-3", none, std::nullopt},
      {".5", none, 0.5},
      {"5.", none, 5.0},
      {".", none, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.Text + "\"");
    EXPECT_EQ(ReadWholeNumber(c.Text), c.Whole);
    EXPECT_EQ(ReadNumber(c.Text), c.Decimal);
    EXPECT_EQ(ReadNumber(c.Text, DecimalSeparator::PointOrComma), c.Decimal);
  }
}

TEST(TypedTextTest, ACommaIsADecimalSeparatorOnlyWhereTheSearchWasSavedWithOne) {
  EXPECT_EQ(ReadNumber("3,5"), std::nullopt);
  EXPECT_EQ(ReadNumber("3,5", DecimalSeparator::PointOrComma), 3.5);
  EXPECT_EQ(ReadNumber("+-3,5", DecimalSeparator::PointOrComma), std::nullopt);
  EXPECT_EQ(ReadWholeNumber("3,5"), std::nullopt);
}

}  // namespace
