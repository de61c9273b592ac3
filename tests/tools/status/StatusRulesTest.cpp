// Which seeded classes get a status node and which facts a fact-state row
// may name, as the client reads them from the server.
#include <algorithm>

#include <gtest/gtest.h>

#include "src/app/ConfigLoomstead.h"
#include "src/data/RDataMan.h"
#include "src/tools/status/StatusRules.h"
#include "support/MainWindowEnvironment.h"
#include "support/ServerFixture.h"

namespace {

class StatusRulesTest : public MainWindowServerTest {
 protected:
  static void SetUpTestSuite() { StartServer({}); }
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PrepareLogin());
    ASSERT_NO_FATAL_FAILURE(LogIn());
  }
  void TearDown() override {
    ReleaseEdits();
    CloseMainWindow();
  }
};

TEST_F(StatusRulesTest, OnlyCurrentFactBasedClassesWithAStatusFactAreStatusClasses) {
  TRDataMan& dm = *GetDataMan();
  ASSERT_TRUE(dm.GetNames(1));
  const struct {
    int Class;
    const char* Case;
    bool Shown;
  } cases[] = {
      {100, "statuses", true},       {103, "statuses with action types", true},
      {104, "no statuses", true},    {105, "static and admin-static", true},
      {106, "static", false},        {107, "obsolete", false},
      {108, "no status fact", false}, {64, "the statuses' own class", false},
      {99999, "no such class", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    EXPECT_EQ(status::IsStatusClass(dm, c.Class, true), c.Shown);
  }
}

// Incident has a lookup (17104), an indicator (17105), a reference subset
// (17106) and an obsolete fact (17107) beside its plain ones.
TEST_F(StatusRulesTest, LookupsIndicatorsSubsetsAndObsoleteFactsAreNeverOffered) {
  TRDataMan& dm = *GetDataMan();
  ASSERT_TRUE(dm.GetNames(1));
  QList<int> facts = status::EligibleFacts(dm, 100);
  std::sort(facts.begin(), facts.end());
  EXPECT_EQ(facts, QList<int>({17100, 17101, 17102, 17103, 17108}));
}

}  // namespace
