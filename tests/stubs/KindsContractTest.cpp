// The rows of the configuration, calendar, action hierarchy, external
// service, user prompt, merge template and cross-validation services, and
// their stubs against those rows.
#include <QVariant>
#include <gtest/gtest.h>

#include "src/stubs/KindsStubs.h"
#include "src/stubs/contract/ServiceContract.h"

namespace {

using svc::Dir;
using svc::Type;

struct Layout {
  const char* Name;
  size_t Params;
  size_t Inputs;
  size_t ErrorText;  // position of the error text output
};

const Layout kLayouts[] = {
    {"KVO_GetConfigurationNames", 7, 1, 7},
    {"KVO_GetFullConfiguration", 20, 2, 20},
    {"KVO_ExGetFullConfiguration", 22, 2, 20},
    {"KVO_GetFullConfigEx2", 32, 3, 32},
    {"KVO_DefineConfiguration", 12, 11, 12},
    {"KVO_DefineConfigurationEx", 20, 19, 20},
    {"KVO_GetCalendarNames", 7, 1, 7},
    {"KVO_GetFullCalendar", 15, 2, 15},
    {"KVO_GetFullCalendarEx", 21, 3, 21},
    {"KVO_DefineCalendar", 16, 15, 16},
    {"KVO_DefineCalendarEx", 20, 19, 20},
    {"KVO_GetActionHierarNames", 7, 1, 7},
    {"KVO_GetFullActionHierar", 11, 3, 11},
    {"KVO_DefineActionHierarchy", 11, 10, 11},
    {"KVO_GetExtServNames", 12, 1, 12},
    {"KVO_GetFullExtServ", 42, 2, 42},
    {"KVO_DefineExtServ", 43, 42, 43},
    {"KVO_GetPromptNames", 7, 1, 7},
    {"KVO_GetFullPrompt", 17, 2, 17},
    {"KVO_GetFullPromptEx", 23, 3, 23},
    {"KVO_DefinePrompt", 17, 16, 17},
    {"KVO_GetTemplateNames", 8, 1, 8},
    {"KVO_GetFullTemplate", 15, 2, 15},
    {"KVO_GetFullTemplateEx", 21, 3, 21},
    {"KVO_DefineTemplate", 17, 16, 17},
    {"KVO_GetXValidNames", 8, 1, 8},
    {"KVO_GetFullXValid", 15, 2, 15},
    {"KVO_GetFullXValidEx", 21, 3, 21},
    {"KVO_GetFullXVEx2", 22, 3, 22},
    {"KVO_DefineXValid", 16, 15, 16},
    {"KVO_DefineXValidEx2", 21, 20, 21},
    {"KVO_GetXValidData", 14, 4, 14},
    {"KVO_DefineXValidData", 12, 11, 12},
};

TEST(KindsContractTest, EveryServiceHasItsLayout) {
  EXPECT_EQ(std::size(kLayouts), svc::KindsFamily.Services.size());
  for (const Layout& l : kLayouts) {
    SCOPED_TRACE(l.Name);
    const svc::Service* s = svc::FindService(l.Name);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->Params.size(), l.Params);
    for (size_t k = 0; k < l.Params; ++k)
      EXPECT_EQ(s->Params[k].Direction, k < l.Inputs ? Dir::In : Dir::Out) << "parameter " << k + 1;
    EXPECT_EQ(s->Params[l.ErrorText - 1].ParamType, Type::Str);
    // Only the extended configuration read carries columns after its error text.
    EXPECT_EQ((s->Flags & svc::NoErrorText) != 0, l.ErrorText != l.Params);
  }
}

TEST(KindsContractTest, NumericInputArraysAreCountedByAnEarlierIntegerInput) {
  for (const svc::Service& s : svc::KindsFamily.Services) {
    SCOPED_TRACE(std::string(s.Name));
    for (size_t k = 0; k < s.Params.size(); ++k) {
      const svc::Param& p = s.Params[k];
      bool numericIn = p.Direction == Dir::In && (p.ParamType == Type::IntArr || p.ParamType == Type::RealArr);
      if (!numericIn) {
        EXPECT_EQ(p.CountParam, 0) << "parameter " << k + 1;
        continue;
      }
      ASSERT_GT(p.CountParam, 0) << "parameter " << k + 1;
      ASSERT_LT(p.CountParam, k + 1) << "parameter " << k + 1;
      const svc::Param& count = s.Params[p.CountParam - 1];
      EXPECT_TRUE(count.Direction == Dir::In && count.ParamType == Type::Int) << "parameter " << k + 1;
    }
  }
}

// Counts that are easy to get wrong: which columns travel per row, per child
// row and per second-level row.
TEST(KindsContractTest, DefineColumnsCountedAsTheServicesSay) {
  struct Counted {
    const char* Name;
    uint8_t Count;
    std::vector<uint8_t> Columns;
  };
  const Counted cases[] = {
      {"KVO_DefineConfigurationEx", 2, {3, 7, 8, 12, 13}},
      {"KVO_DefineConfigurationEx", 9, {10, 16, 17}},
      {"KVO_DefineCalendarEx", 2, {3, 6, 9, 10, 16, 17}},
      {"KVO_DefineCalendarEx", 11, {12, 13, 14}},
      {"KVO_DefineActionHierarchy", 2, {3, 4, 5, 6, 7, 8, 9, 10}},
      {"KVO_DefineExtServ", 2, {3, 9, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 26, 42}},
      {"KVO_DefineExtServ", 25, {27, 28, 29, 30, 31, 33, 35, 37, 38, 39}},
      {"KVO_DefineExtServ", 40, {41}},
      {"KVO_DefinePrompt", 2, {3, 6, 9, 10, 11, 12, 13, 16}},
      {"KVO_DefineTemplate", 2, {3, 7, 11, 14, 16}},
      {"KVO_DefineTemplate", 10, {12}},
      {"KVO_DefineTemplate", 13, {15}},
      {"KVO_DefineXValid", 2, {3, 6, 8, 9, 12, 15}},
      {"KVO_DefineXValid", 11, {13}},
      {"KVO_DefineXValidEx2", 2, {3, 6, 8, 9, 10, 13, 16, 17, 18}},
      {"KVO_DefineXValidEx2", 12, {14}},
      {"KVO_DefineXValidData", 4, {5, 11}},
  };
  for (const Counted& c : cases) {
    SCOPED_TRACE(std::string(c.Name) + " count " + std::to_string(c.Count));
    const svc::Service* s = svc::FindService(c.Name);
    ASSERT_NE(s, nullptr);
    std::vector<uint8_t> counted;
    for (size_t k = 0; k < s->Params.size(); ++k)
      if (s->Params[k].CountParam == c.Count) counted.push_back(static_cast<uint8_t>(k + 1));
    EXPECT_EQ(counted, c.Columns);
  }
}

// Each stub hands the marshaller arguments of the kinds its row asks for (the
// marshaller raises before sending otherwise). Nothing is connected, so every
// call ends as a failed transport call.
TEST(KindsContractTest, EveryStubFitsItsRow) {
  int32_t i = 0;
  double d = 0;
  QString s;
  QVariant v;
  const QVariant a(QVariantList{});
  EXPECT_NO_THROW(KVO_GetConfigurationNames(0, i, v, v, v, v, s));
  EXPECT_NO_THROW(KVO_GetFullConfiguration(0, 0, s, s, s, d, d, i, v, v, v, v, v, v, v, v, v, v, v, s));
  EXPECT_NO_THROW(KVO_ExGetFullConfiguration(0, 0, s, s, s, d, d, i, v, v, v, v, v, v, v, v, v, v, v, s, v, v));
  EXPECT_NO_THROW(KVO_GetFullConfigEx2(0, 0, s, i, s, s, s, d, d, i, v, v, v, v, v, v, v, v, v, v, v, v, v, i, d,
                  s, s, v, v, v, v, s));
  EXPECT_NO_THROW(KVO_DefineConfiguration(0, 0, a, a, a, a, a, a, 0, a, a, s));
  EXPECT_NO_THROW(KVO_DefineConfigurationEx(0, 0, a, a, a, a, a, a, 0, a, a, a, a, a, a, a, a, a, a, s));
  EXPECT_NO_THROW(KVO_GetCalendarNames(0, i, v, v, v, v, s));
  EXPECT_NO_THROW(KVO_GetFullCalendar(0, 0, s, s, i, s, d, d, s, i, v, v, v, v, s));
  EXPECT_NO_THROW(KVO_GetFullCalendarEx(0, 0, s, i, s, s, i, s, d, d, s, i, v, v, v, v, i, d, s, s, s));
  EXPECT_NO_THROW(KVO_DefineCalendar(0, 0, a, a, a, a, a, a, a, a, 0, a, a, a, a, s));
  EXPECT_NO_THROW(KVO_DefineCalendarEx(0, 0, a, a, a, a, a, a, a, a, 0, a, a, a, a, a, a, a, a, s));
  EXPECT_NO_THROW(KVO_GetActionHierarNames(0, i, v, v, v, v, s));
  EXPECT_NO_THROW(KVO_GetFullActionHierar(0, 0, 0, i, d, i, i, i, d, d, s));
  EXPECT_NO_THROW(KVO_DefineActionHierarchy(0, 0, a, a, a, a, a, a, a, a, s));
  EXPECT_NO_THROW(KVO_GetExtServNames(0, i, v, v, v, v, v, v, v, v, v, s));
  EXPECT_NO_THROW(KVO_GetFullExtServ(0, 0, s, s, s, s, s, i, s, i, i, i, d, i, i, i, i, i, i, i, i, s, d, d, s, i,
                  v, v, v, v, v, v, v, v, v, v, v, v, v, i, v, s));
  EXPECT_NO_THROW(KVO_DefineExtServ(0, 0, a, a, a, a, a, a, a, a, a, a, a, a, a, a, a, a, a, a, a, a, a, a, 0, a,
                  a, a, a, a, a, a, a, a, a, a, a, a, a, 0, a, a, s));
  EXPECT_NO_THROW(KVO_GetPromptNames(0, i, v, v, v, v, s));
  EXPECT_NO_THROW(KVO_GetFullPrompt(0, 0, s, s, i, s, s, i, i, i, i, i, s, d, d, s, s));
  EXPECT_NO_THROW(KVO_GetFullPromptEx(0, 0, s, i, s, s, i, s, s, i, i, i, i, i, s, d, d, s, i, d, s, s, s));
  EXPECT_NO_THROW(KVO_DefinePrompt(0, 0, a, a, a, a, a, a, a, a, a, a, a, a, a, a, s));
  EXPECT_NO_THROW(KVO_GetTemplateNames(0, i, v, v, v, v, v, s));
  EXPECT_NO_THROW(KVO_GetFullTemplate(0, 0, s, s, s, i, s, d, d, s, i, v, i, v, s));
  EXPECT_NO_THROW(KVO_GetFullTemplateEx(0, 0, s, i, s, s, s, i, s, d, d, s, i, v, i, v, i, d, s, s, s));
  EXPECT_NO_THROW(KVO_DefineTemplate(0, 0, a, a, a, a, a, a, a, 0, a, a, 0, a, a, a, s));
  EXPECT_NO_THROW(KVO_GetXValidNames(0, i, v, v, v, v, v, s));
  EXPECT_NO_THROW(KVO_GetFullXValid(0, 0, s, s, i, s, i, i, d, d, s, i, v, v, s));
  EXPECT_NO_THROW(KVO_GetFullXValidEx(0, 0, s, i, s, s, i, s, i, i, d, d, s, i, v, v, i, d, s, s, s));
  EXPECT_NO_THROW(KVO_GetFullXVEx2(0, 0, s, i, s, s, i, s, i, i, i, d, d, s, i, v, v, i, d, s, s, s));
  EXPECT_NO_THROW(KVO_DefineXValid(0, 0, a, a, a, a, a, a, a, a, 0, a, a, a, a, s));
  EXPECT_NO_THROW(KVO_DefineXValidEx2(0, 0, a, a, a, a, a, a, a, a, a, 0, a, a, a, a, a, a, a, a, s));
  EXPECT_NO_THROW(KVO_GetXValidData(0, 0, a, 0, i, v, v, v, v, v, v, v, v, s));
  EXPECT_NO_THROW(KVO_DefineXValidData(0, 0, 0, 0, a, a, a, a, a, a, a, s));
}

}  // namespace
