// Numbers and date-times through the display formats stored with facts.
#include <gtest/gtest.h>

#include <QLocale>

#include "platform/rtl/Format.h"

namespace {

TEST(Format, NumbersFollowTheFormatsDigitsSeparatorsAndSections) {
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  const struct {
    const char* Format;
    double Value;
    const char* Text;
  } cases[] = {
      {"#,##0.00", 1234.5, "1,234.50"},     {"#,##0.00", 1234567.891, "1,234,567.89"},
      {"#,##0.00", 0, "0.00"},              {"#0.##%", 12.5, "12.5%"},
      {"#0.##%", 12, "12%"},                {"0.00", -3.2, "-3.20"},
      {"0.00", -0.001, "0.00"},             {"#.##", 0.5, ".5"},
      {"0.00;(0.00)", -2, "(2.00)"},        {"0.0;-0.0;'none'", 0, "none"},
      {"\"EUR\" #,##0", 2500, "EUR 2,500"}, {"", 1.5, "1.5"},
      {"00000", 42, "00042"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(rtl::FormatFloat(QString::fromLatin1(c.Format), c.Value), QString::fromLatin1(c.Text)) << c.Format;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  EXPECT_EQ(rtl::FormatFloat(QStringLiteral("#,##0.00"), 1234.5), QStringLiteral("1.234,50"));
  QLocale::setDefault(QLocale::c());
}

TEST(Format, DateTimesTakeMinutesAfterHoursAndMonthsElsewhere) {
  EXPECT_EQ(rtl::FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn"), 46000.5), QStringLiteral("09/12/2025 12:00"));
  EXPECT_EQ(rtl::FormatDateTime(QStringLiteral("yyyy-mm-dd hh:mm"), 46000.75), QStringLiteral("2025-12-09 18:00"));
}

}  // namespace
