// Stored searches run by the server (in process): clauses answered through an
// index of the candidates' values give what a comparison object by object
// gives, bin-ref paths read for all candidates at once reach the same members
// as read owner by owner, and a search too large for a request is refused
// before it runs. Operands are read strictly, with either decimal separator;
// owner paths follow the values of the search's day; a path round a cycle of
// references ends however long it is.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "server/handlers/Handlers.h"
#include "server/seed/SeedValues.h"
#include "server/store/FactValues.h"
#include "server/store/SearchRun.h"
#include "support/StoredSearch.h"

namespace {

using namespace corvex;
using storedsearch::Clause;
using storedsearch::Group;

// The starter Membership model: memberships of teams, duties of memberships.
constexpr int32_t Membership = 1640, Team = 1642, Duty = 1643;
constexpr int32_t MemberTeam = 16402, Duties = 16403, Active = 16405, Role = 16407;
constexpr int32_t TeamName = 16420, Memberships = 16421, DutyName = 16430, DutyMembership = 16431;
constexpr int32_t Listed = 16499;  // a subset of Team listing its members in child rows
// A team's parent team, the teams naming a team their parent, teams listed in a team's child rows.
constexpr int32_t Parent = 16496, Children = 16495, Linked = 16494;
constexpr int32_t Like = 53, In = 14;
constexpr int32_t FirstTeam = 100, Teams = 20;  // more than a path reads owner by owner

class SearchRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    Db = std::make_unique<Store>(Dir.filePath(QStringLiteral("s.db")).toStdString());
    InitSettings init;
    init.AdminPassword = "not-used-here";
    InitDatabase(*Db, init);
    ObjectStore s(*Db);
    for (int32_t t = FirstTeam; t < FirstTeam + Teams; ++t)
      s.Save({Team, t, {{TeamName, "T" + std::to_string(t)}}, {}, false}, 1.0);
    // Numbers held as integers and as reals, -0, a missing value, and an
    // obsolete member that no search over memberships finds.
    auto member = [&](int32_t key, std::map<int32_t, StoredValue> values, bool obsolete = false) {
      s.Save({Membership, key, std::move(values), {}, obsolete}, 1.0);
    };
    member(1, {{Role, "Captain"}, {Active, int64_t{1}}, {MemberTeam, int64_t{100}}});
    member(2, {{Role, "Crew"}, {Active, 1.0}, {MemberTeam, 101.0}});
    member(3, {{Role, "crew"}, {Active, int64_t{0}}, {MemberTeam, int64_t{101}}});
    member(4, {{MemberTeam, int64_t{102}}});
    member(5, {{Role, "Crew "}, {Active, -0.0}, {MemberTeam, int64_t{102}}});
    member(6, {{Role, "Crew"}, {Active, int64_t{1}}, {MemberTeam, int64_t{103}}}, true);
    // Team 100 lists members 1 and 2, team 101 member 3, team 119 twenty keys of no member.
    auto values = seed::FactValues("ListedMembers", facts::TypeRefSubset, Team);
    values[facts::FactRefClass] = int64_t{Membership};
    s.Save({facts::ClassOfFacts, Listed, values, {}, false}, 1.0);
    auto list = [](std::vector<int64_t> keys) {
      std::vector<ChildRow> rows;
      for (int64_t k : keys) rows.push_back({{{1, k}}});
      return rows;
    };
    s.Save({Team, 100, {}, {{Listed, list({1, 2})}}, std::nullopt}, 1.0);
    s.Save({Team, 101, {}, {{Listed, list({3})}}, std::nullopt}, 1.0);
    std::vector<int64_t> none;
    for (int64_t k = 1000; k < 1020; ++k) none.push_back(k);
    s.Save({Team, 119, {}, {{Listed, list(none)}}, std::nullopt}, 1.0);
    s.Save({Duty, 1, {{DutyName, "Anchor"}, {DutyMembership, int64_t{2}}}, {}, false}, 1.0);
    s.Save({Duty, 2, {{DutyName, "Galley"}, {DutyMembership, int64_t{3}}}, {}, false}, 1.0);
  }

  // The keys a search finds, in row order; "refused: <why>" when it does not run.
  std::string Found(int32_t classKey, int32_t op, const std::vector<Group>& groups,
                    size_t most = search::MostComparisons) {
    ObjectStore s(*Db);
    storedsearch::Save(s, ++LastSearch, classKey, op, groups);
    search::Result r;
    std::string why;
    if (!search::Run(s, LastSearch, {}, 46000.0, r, why, most)) return "refused: " + why;
    std::string out;
    for (int32_t k : r.Keys) out += (out.empty() ? "" : " ") + std::to_string(k);
    return out;
  }

  QTemporaryDir Dir;
  std::unique_ptr<Store> Db;
  int32_t LastSearch = 65000;
};

TEST_F(SearchRunTest, EqualitiesAndListsFindWhatAComparisonFindsInEveryGroupingOfClauses) {
  const int32_t And = search::And, Or = search::Or;
  struct Case {
    const char* Name;
    int32_t Op;
    std::vector<Group> Groups;
    const char* Keys;
  } cases[] = {
      {"text equality is exact: case and a trailing blank count", And, {{{{Role, 15, "Crew"}}}}, "2"},
      {"a list, its items trimmed", And, {{{{Role, In, "Captain , crew"}}}}, "1 3"},
      {"a number matches integers and reals alike", And, {{{{Active, 15, "1"}}}}, "1 2"},
      {"a number written as a real", And, {{{{Active, 15, "1.0"}}}}, "1 2"},
      {"zero matches -0", And, {{{{Active, 15, "0"}}}}, "3 5"},
      {"an operand that is no number matches no number", And, {{{{Active, 15, "x"}}}}, ""},
      {"a list of numbers", And, {{{{Active, In, "0,1"}}}}, "1 2 3 5"},
      {"NOT keeps the members without a value", And, {{{{Role, 15, "Crew"}}, true}}, "1 3 4 5"},
      {"Or joins groups", Or, {{{{Role, 15, "Captain"}}}, {{{Active, 15, "0"}}}}, "1 3 5"},
      {"Or joins the clauses of a group by And", Or, {{{{Role, 15, "crew"}, {Active, 15, "0"}}}}, "3"},
      {"And joins the clauses of a group by Or", And, {{{{Role, 15, "Captain"}, {Role, 15, "crew"}}}}, "1 3"},
      {"And joins groups", And, {{{{Active, 15, "1"}}}, {{{Role, 15, "Crew"}}}}, "2"},
      {"an index and a pattern in one search", And, {{{{Active, 15, "0"}}}, {{{Role, Like, "%REW%"}}}}, "3 5"},
      {"a pattern alone", And, {{{{Role, Like, "%rew%"}}}}, "2 3 5"},
  };
  for (const Case& c : cases) EXPECT_EQ(Found(Membership, c.Op, c.Groups), c.Keys) << c.Name;
}

TEST_F(SearchRunTest, PathsReachTheSameMembersReadForAllTeamsOrTeamByTeam) {
  const struct {
    const char* Name;
    std::vector<Group> Groups;
    const char* Keys;
  } cases[] = {
      // Member 2 names its team as a real, member 6 is obsolete and still a member.
      {"members' roles", {{{{Role, 15, "Crew", {Memberships}}}}}, "101 103"},
      {"members' numbers", {{{{Active, 15, "0", {Memberships}}}}}, "101 102"},
      {"members' duties, two steps", {{{{DutyName, 15, "Galley", {Memberships, Duties}}}}}, "101"},
      {"a pattern through a path", {{{{DutyName, Like, "%a%", {Memberships, Duties}}}}}, "101"},
      {"members listed in child rows", {{{{Role, 15, "Crew", {Listed}}}}}, "100"},
      {"listed members' duties", {{{{DutyName, 15, "Anchor", {Listed, Duties}}}}}, "100"},
      {"NOT through a path, among the first four teams",
       {{{{Role, 15, "Crew", {Memberships}}}, true}, {{{TeamName, In, "T100,T101,T102,T103"}}}},
       "100 102"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Found(Team, search::And, c.Groups), c.Keys) << c.Name << ", " << Teams << " teams";
  // Four teams left: each one's members read by themselves (and three listed ones).
  ObjectStore s(*Db);
  for (int32_t t = FirstTeam + 4; t < FirstTeam + Teams; ++t) s.Save({Team, t, {}, {}, true}, 1.0);
  for (const auto& c : cases) EXPECT_EQ(Found(Team, search::And, c.Groups), c.Keys) << c.Name << ", 4 teams";
}

TEST_F(SearchRunTest, ASearchComparingTooManyValuesOneByOneIsRefusedBeforeItRuns) {
  // Three patterns over five current members: 15 comparisons.
  const std::vector<Group> patterns = {{{{Role, Like, "x%"}}}, {{{Role, Like, "y%"}}}, {{{Role, Like, "z%"}}}};
  EXPECT_EQ(Found(Membership, search::Or, patterns, 15), "");
  const std::string refused = Found(Membership, search::Or, patterns, 14);
  EXPECT_NE(refused.find("refused: <RJ-43131>"), std::string::npos) << refused;
  EXPECT_NE(refused.find("compare 15 values one by one over 5 objects"), std::string::npos) << refused;
  // Equalities are looked up, not compared one by one.
  std::vector<Group> names;
  for (int i = 0; i < 1000; ++i) names.push_back({{{Role, 15, "Role " + std::to_string(i)}}});
  names.push_back({{{Role, 15, "Captain"}}});
  EXPECT_EQ(Found(Membership, search::Or, names, 0), "1");
  // A path counts the members it reaches: 20 teams and 6 members.
  const std::vector<Group> path = {{{{Role, Like, "C%", {Memberships}}}}};
  EXPECT_EQ(Found(Team, search::And, path, 26), "100 101 102 103");
  EXPECT_NE(Found(Team, search::And, path, 25).find("<RJ-43131>"), std::string::npos);
}

// Operands are read as the whole text: a text that is no number, or a number
// no double holds, compares as any other text that is none ("x") does, for
// every operator; a number may be written with a decimal comma.
TEST_F(SearchRunTest, AnOperandThatIsNoNumberComparesAsATextThatIsNone) {
  constexpr int32_t Score = 16497;  // a decimal fact of memberships
  {
    ObjectStore s(*Db);
    s.Save({facts::ClassOfFacts, Score, seed::FactValues("Score", facts::TypeDecimal, Membership), {}, false}, 1.0);
    s.Save({Membership, 1, {{Score, 2.75}}, {}, std::nullopt}, 1.0);
    s.Save({Membership, 2, {{Score, 0.0}}, {}, std::nullopt}, 1.0);
    s.Save({Membership, 3, {{Score, 16.0}}, {}, std::nullopt}, 1.0);
    s.Save({Membership, 5, {{Score, 4294975073.0}}, {}, std::nullopt}, 1.0);
  }
  constexpr int32_t Equal = 15, NotEqual = 17, AtMost = 21, AtLeast = 22;
  const char* none[] = {"2.75 cm", "none", "nan", "NaN", "inf", "-infinity", "1e999", "0x10", "0x1p4", "2.75.1", ""};
  for (int32_t op : {Equal, NotEqual, AtMost, AtLeast, In}) {
    const std::string asText = Found(Membership, search::And, {{{{Score, op, "x"}}}});
    for (const char* text : none)
      EXPECT_EQ(Found(Membership, search::And, {{{{Score, op, text}}}}), asText) << "operator " << op << ", " << text;
  }
  EXPECT_EQ(Found(Membership, search::And, {{{{Score, NotEqual, "nan"}}}}), "1 2 3 5");  // 4 has no score
  EXPECT_EQ(Found(Membership, search::And, {{{{Score, AtLeast, "nan"}}}}), "");
  const struct {
    const char* Operand;
    int32_t Op;
    const char* Keys;
  } numbers[] = {
      {"2.75", Equal, "1"},       {"2,75", Equal, "1"},        {" 2.75 ", Equal, "1"},
      {"16", Equal, "3"},         {"1.6e1", Equal, "3"},       {"0", Equal, "2"},
      {"4294975073", Equal, "5"}, {"2,75", AtMost, "1 2"},     {"+2.75", AtLeast, "1 3 5"},
  };
  for (const auto& n : numbers)
    EXPECT_EQ(Found(Membership, search::And, {{{{Score, n.Op, n.Operand}}}}), n.Keys) << n.Operand << ", " << n.Op;
}

// A member that moves from one team to another on a later day is a member of
// the first until then and of the second from then, whichever is today's.
TEST_F(SearchRunTest, AnOwnerPathFollowsTheMembershipsOfTheSearchsDay) {
  {
    ObjectStore s(*Db);
    // The search runs on day 46000; member 7 is of team 104 until day 45990,
    // then of team 105 until day 46010, then of team 106 (today's).
    facts::SaveAt(s, Membership, 7, {{Role, std::string("Mover")}, {MemberTeam, int64_t{104}}}, false, 40000, 1.0);
    facts::SaveAt(s, Membership, 7, {{MemberTeam, int64_t{105}}}, std::nullopt, 45990, 1.0);
    facts::SaveAt(s, Membership, 7, {{MemberTeam, int64_t{106}}}, std::nullopt, 46010, 1.0);
  }
  const std::vector<Group> movers = {{{{Role, 15, "Mover", {Memberships}}}}};
  EXPECT_EQ(Found(Team, search::And, movers), "105");
  // Four teams left, each one's members read by themselves.
  ObjectStore s(*Db);
  for (int32_t t = FirstTeam; t < FirstTeam + Teams; ++t)
    if (t < 104 || t > 107) s.Save({Team, t, {}, {}, true}, 1.0);
  EXPECT_EQ(Found(Team, search::And, movers), "105");
}

// Teams name a parent team; a subset of a team lists the teams naming it.
// Team 100 is its own parent, teams 101 and 102 each other's: a path through
// the subset goes round those cycles, and its answer is where its last step
// stands. Another subset lists teams in child rows: teams 110 and 111 list
// each other and themselves, so a walk that keeps every way it reached an
// object doubles at each step.
TEST_F(SearchRunTest, APathRoundACycleOfReferencesEndsWhereItsLastStepStands) {
  {
    ObjectStore s(*Db);
    auto parent = seed::FactValues("ParentTeam", facts::TypeReference, Team);
    parent[facts::FactRefClass] = int64_t{Team};
    s.Save({facts::ClassOfFacts, Parent, parent, {}, false}, 1.0);
    auto children = seed::FactValues("ChildTeams", facts::TypeRefSubset, Team);
    children[facts::FactRefClass] = int64_t{Team};
    children[facts::FactRefFact] = int64_t{Parent};
    s.Save({facts::ClassOfFacts, Children, children, {}, false}, 1.0);
    auto linked = seed::FactValues("LinkedTeams", facts::TypeRefSubset, Team);
    linked[facts::FactRefClass] = int64_t{Team};
    s.Save({facts::ClassOfFacts, Linked, linked, {}, false}, 1.0);
    s.Save({Team, 100, {{Parent, int64_t{100}}}, {}, std::nullopt}, 1.0);
    s.Save({Team, 101, {{Parent, int64_t{102}}}, {}, std::nullopt}, 1.0);
    s.Save({Team, 102, {{Parent, int64_t{101}}}, {}, std::nullopt}, 1.0);
    // A child of 101 and no one's parent, listing 101.
    s.Save({Team, 103, {{Parent, int64_t{101}}}, {{Linked, {{{{1, int64_t{101}}}}}}}, std::nullopt}, 1.0);
    const std::vector<ChildRow> both = {{{{1, int64_t{110}}}}, {{{1, int64_t{111}}}}};
    s.Save({Team, 110, {}, {{Linked, both}}, std::nullopt}, 1.0);
    s.Save({Team, 111, {}, {{Linked, both}}, std::nullopt}, 1.0);
  }
  auto path = [&](size_t steps, int32_t subset = Children) { return std::vector<int32_t>(steps, subset); };
  auto named = [&](const char* name, std::vector<int32_t> refs) {
    return Found(Team, search::And, {{{{TeamName, 15, name, std::move(refs)}}}});
  };
  // A million steps, as a search stored with such a path holds.
  EXPECT_EQ(named("T101", path(1000000)), "101");
  // From 101 an even number of steps stands on 101, an odd one on 102 and
  // 103; from 102 the other way round; from 103 nowhere.
  EXPECT_EQ(named("T101", path(99999)), "102");
  EXPECT_EQ(named("T103", path(99999)), "101");
  EXPECT_EQ(named("T103", path(100000)), "102");
  EXPECT_EQ(named("T100", path(100000)), "100");
  EXPECT_EQ(named("T101", path(3)), "102");
  // Each step reaches 110 and 111 once, however many ways lead there.
  EXPECT_EQ(named("T110", path(200, Linked)), "110 111");
  // A stretch of three steps repeated and one step more: 30,001 steps, odd.
  std::vector<int32_t> stretches;
  for (int i = 0; i < 10000; ++i) stretches.insert(stretches.end(), {Children, Children, Children});
  stretches.push_back(Children);
  EXPECT_EQ(named("T101", stretches), "102");
  // A step of another subset first, then round the cycle: 103 lists 101.
  std::vector<int32_t> linkedFirst = path(100000);
  linkedFirst.insert(linkedFirst.begin(), Linked);
  EXPECT_EQ(named("T101", linkedFirst), "103");
  linkedFirst.pop_back();
  EXPECT_EQ(named("T102", linkedFirst), "103");
  // A step that leaves the teams first: nothing to walk from.
  std::vector<int32_t> away = path(10000);
  away.insert(away.begin(), Memberships);
  EXPECT_EQ(named("T101", away), "");
}

}  // namespace
