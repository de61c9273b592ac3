// Stored searches run by the server, in process without the transport, over
// 20,000 teams of three memberships each (the starter Team and Membership
// classes): a clause on the team's own name; a clause that reaches each team's
// memberships through the Memberships subset; and searches of many groups,
// 20,000 equalities (goal: under 5 s, against the client's 30 s) or patterns,
// 2,000 of which run and 20,000 of which are refused before they start.
#include <string>

#include "bench/support/BenchStore.h"
#include "support/StoredSearch.h"

namespace {

using namespace corvex;
using nqw::wire::Value;

constexpr int32_t Team = 1642, Membership = 1640;
constexpr int32_t TeamName = 16420, Memberships = 16421, MemberTeam = 16402, Role = 16407;
constexpr int32_t Teams = 20000, MembersEach = 3, FirstTeam = 700000, FirstMember = 800000;
constexpr int32_t ByName = 65000, ByMemberRole = 65001, ByManyNames = 65002, ByManyPatterns = 65003,
                  BySomePatterns = 65004;
constexpr int32_t ManyGroups = 20000, SomePatterns = 2000;

class SearchFixture {
 public:
  SearchFixture() : Base("search-bench"), Conn(Base, 1001) {
    Store& db = Conn.Db;
    db.Begin();
    const double stamp = NowAsDateTime();
    auto object = [&](int32_t cls, int32_t key) {
      db.Sql("INSERT INTO objects(class_key, object_key, last_update, obsolete_date) VALUES (?, ?, ?, NULL)")
          .With(cls, key, stamp)
          .Run();
    };
    auto value = [&](int32_t cls, int32_t key, int32_t attr, const auto& v) {
      db.Sql("INSERT INTO object_values(class_key, object_key, attr, value) VALUES (?, ?, ?, ?)")
          .With(cls, key, attr, v)
          .Run();
    };
    for (int32_t t = 0; t < Teams; ++t) {
      object(Team, FirstTeam + t);
      value(Team, FirstTeam + t, TeamName, "Team " + std::to_string(t));
      value(Team, FirstTeam + t, Memberships, int64_t{MembersEach});
      for (int32_t m = 0; m < MembersEach; ++m) {
        const int32_t key = FirstMember + t * MembersEach + m;
        object(Membership, key);
        value(Membership, key, MemberTeam, int64_t{FirstTeam + t});
        // One team in ten has a captain.
        value(Membership, key, Role, std::string(m == 0 && t % 10 == 0 ? "Captain" : "Crew"));
      }
    }
    db.Commit();
    ObjectStore store(db);
    using storedsearch::Group;
    storedsearch::Save(store, ByName, Team, search::And, {Group{{{TeamName, 53, "%7%"}}}}, TeamName);
    storedsearch::Save(store, ByMemberRole, Team, search::And, {Group{{{Role, 15, "Captain", {Memberships}}}}},
                       TeamName);
    // An Or search of 20,000 groups, each one name of every other team (as a
    // search made from a pasted list of names is stored); and the same with
    // patterns, which no index answers.
    std::vector<Group> names, patterns;
    for (int32_t g = 0; g < ManyGroups; ++g) {
      names.push_back({{{TeamName, 15, "Team " + std::to_string(2 * g)}}});
      patterns.push_back({{{TeamName, 53, "Team " + std::to_string(2 * g)}}});
    }
    storedsearch::Save(store, ByManyNames, Team, search::Or, names);
    storedsearch::Save(store, ByManyPatterns, Team, search::Or, patterns);
    patterns.resize(SomePatterns);
    storedsearch::Save(store, BySomePatterns, Team, search::Or, patterns);
    Ready = true;
  }

  BenchDatabase Base;
  BenchConnection Conn;
  bool Ready = false;
};

SearchFixture& Shared() {
  static SearchFixture f;
  return f;
}

// The reply of a search run through the service.
nqw::wire::Reply Exec(SearchFixture& f, int32_t searchKey) {
  return f.Conn.Call("KPL_ExecSearch", {Value::MakeInt(f.Conn.Me->Id), Value::MakeInt(searchKey), Value::MakeInt(0),
                                        Value::MakeArray(nqw::wire::TIntArray), Value::MakeArray(nqw::wire::TTextArray),
                                        Value::MakeReal(0)});
}

void RunSearch(benchmark::State& state, int32_t searchKey, int32_t expectedRows) {
  SearchFixture& f = Shared();
  if (!f.Ready) return state.SkipWithError("no store");
  for (auto _ : state) {
    nqw::wire::Reply r = Exec(f, searchKey);
    if (r.Status != 1 || r.Result.Int != 0) return state.SkipWithError("search failed");
    if (r.Outputs.at(1).Int != expectedRows) return state.SkipWithError("unexpected rows");
  }
  state.counters["rows"] = expectedRows;
  state.SetItemsProcessed(state.iterations() * Teams);
}

// Teams whose name holds a 7: 20,000 names tested, 6,878 found.
void BM_SearchTeamsByName(benchmark::State& state) { RunSearch(state, ByName, 6878); }
BENCHMARK(BM_SearchTeamsByName)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// Teams with a captain among their memberships: 60,000 memberships reached.
void BM_SearchTeamsByMemberRole(benchmark::State& state) { RunSearch(state, ByMemberRole, Teams / 10); }
BENCHMARK(BM_SearchTeamsByMemberRole)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// 20,000 groups of one clause each over the 20,000 teams: half of them found.
void BM_SearchOfManyGroups(benchmark::State& state) { RunSearch(state, ByManyNames, Teams / 2); }
BENCHMARK(BM_SearchOfManyGroups)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// 2,000 groups of a pattern each over the 20,000 teams: 40 million comparisons,
// tested team by team (the figure the refusal's limit is set by).
void BM_SearchOfSomePatterns(benchmark::State& state) { RunSearch(state, BySomePatterns, SomePatterns); }
BENCHMARK(BM_SearchOfSomePatterns)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->Iterations(1);

// 20,000 groups of a pattern each: 400 million comparisons, refused before it starts.
void BM_SearchRefusedAsTooLarge(benchmark::State& state) {
  SearchFixture& f = Shared();
  if (!f.Ready) return state.SkipWithError("no store");
  for (auto _ : state) {
    nqw::wire::Reply r = Exec(f, ByManyPatterns);
    if (r.Status == 1 && r.Result.Int == 0) return state.SkipWithError("the search ran");
  }
}
BENCHMARK(BM_SearchRefusedAsTooLarge)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace
