// The statuses' starter data and the fact-state checks of the commit, on the
// wire: a refused row is named by (status - 1) * 20000 + fact, the key the
// client finds the row by, and a row whose fact was made obsolete is refused.
#include <array>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "support/MainWindowEnvironment.h"
#include "support/ServerFixture.h"
#include "support/WireSession.h"

namespace {

[[maybe_unused]] auto* const gEnvironment = ::testing::AddGlobalTestEnvironment(new MainWindowEnvironment);

using W = WireSession;

constexpr int StatusClass = 64, FactStateClass = 29;
constexpr int Investigating = 102;  // a starter status of class Incident
constexpr int Title = 17100, Resolution = 17108, ObsoleteCode = 17107;

class StatusServerTest : public MainWindowServerTest {
 protected:
  static void SetUpTestSuite() { StartServer({}); }
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(Session.Login(*FServer, "admin", error)) << error;
  }
  void TearDown() override { Session.Logout(); }

  // Ends an administrative transaction that defines the status's rows
  // (fact, value state, edit state); answers the end's return code and the
  // (class, key) of each finding.
  int DefineRows(int status, const std::vector<std::array<int32_t, 3>>& rows,
                 std::vector<std::pair<int, int>>& findings) {
    std::vector<nqw::wire::Value> out;
    EXPECT_EQ(Session.Call("KVO_LockObject", {W::Int(Session.OperatorId), W::Int(StatusClass), W::Int(status)}, &out),
              0)
        << Session.ErrorText();
    EXPECT_EQ(Session.Call("KVO_Cleanup", {W::Int(Session.SessionId)}, nullptr), 0);
    EXPECT_TRUE(Session.Tx(1));
    EXPECT_EQ(Session.Call("KVO_StartAdminTrans", {W::Int(Session.SessionId)}, &out), 0) << Session.ErrorText();
    const double transId = out.at(0).Real;
    std::vector<int32_t> owners, facts, values, edits, obsolete;
    for (const auto& r : rows) {
      owners.push_back(status);
      facts.push_back(r[0]);
      values.push_back(r[1]);
      edits.push_back(r[2]);
      obsolete.push_back(0);
    }
    const auto inputs = W::Inputs("KVO_DefineFactState",
                                  {{1, W::Int(Session.SessionId)}, {2, W::Int(int32_t(rows.size()))}, {3, W::Ints(owners)},
                                   {4, W::Ints(facts)}, {5, W::Ints(values)}, {6, W::Ints(edits)},
                                   {7, W::Ints(obsolete)}});
    EXPECT_EQ(Session.Call("KVO_DefineFactState", inputs, nullptr), 0) << Session.ErrorText();
    const int end = Session.Call("KVO_EndAdminTrans", {W::Int(Session.SessionId), W::Int(1)}, nullptr);
    findings.clear();
    if (end != 0) {
      EXPECT_EQ(Session.Call("FASP_GetSysMessage",
                             {W::Int(Session.SessionId), W::Int(Session.OperatorId), W::Int(0), W::Int(0),
                              W::Real(transId)},
                             &out),
                0)
          << Session.ErrorText();
      for (int i = 0; i < out.at(0).Int; ++i)
        findings.emplace_back(out.at(5).At(size_t(i)).Int(), out.at(6).At(size_t(i)).Int());
    }
    Session.Tx(end == 0 ? 2 : 3);
    Session.Call("KVO_ReleaseAdminTrans", {W::Int(Session.SessionId), W::Int(1)}, nullptr);
    Session.Call("KVO_ReleaseObject", {W::Int(Session.SessionId), W::Int(StatusClass), W::Int(status), W::Int(0)},
                 nullptr);
    return end;
  }

  W Session;
};

// A refused row is reported by the key the client computes from its status
// and fact, not by the server's own row number; an obsolete fact is refused
// like a missing one; a row of a current fact commits.
TEST_F(StatusServerTest, ARefusedRowIsNamedByItsStatusAndFact) {
  const struct {
    const char* Case;
    int Fact;
    bool Refused;
  } cases[] = {
      {"obsolete fact", ObsoleteCode, true},
      {"missing fact", 19999, true},
      {"current fact", Resolution, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    std::vector<std::pair<int, int>> findings;
    const int end = DefineRows(Investigating, {{Title, 3, 1}, {c.Fact, 2, 2}}, findings);
    if (!c.Refused) {
      EXPECT_EQ(end, 0) << Session.ErrorText();
      continue;
    }
    EXPECT_NE(end, 0);
    const std::vector<std::pair<int, int>> expected = {{FactStateClass, (Investigating - 1) * 20000 + c.Fact}};
    EXPECT_EQ(findings, expected);
  }
}

// Rows are saved under their status's lock and are part of it: a commit of them moves the status's
// stamp, which a lock answers, so a session that read the rows before sees its copy is out of date;
// a refused commit moves nothing.
TEST_F(StatusServerTest, SavingAStatusRowsMovesTheStatusStamp) {
  const auto stamp = [&] {
    std::vector<nqw::wire::Value> out;
    EXPECT_EQ(Session.Call("KVO_LockObject", {W::Int(Session.OperatorId), W::Int(StatusClass), W::Int(Investigating)},
                           &out),
              0)
        << Session.ErrorText();
    Session.Call("KVO_ReleaseObject",
                 {W::Int(Session.SessionId), W::Int(StatusClass), W::Int(Investigating), W::Int(0)}, nullptr);
    return out.empty() ? 0.0 : out.at(0).Real;
  };
  std::vector<std::pair<int, int>> findings;
  const double before = stamp();
  ASSERT_NE(DefineRows(Investigating, {{Title, 3, 1}, {ObsoleteCode, 2, 2}}, findings), 0);
  EXPECT_EQ(stamp(), before) << "refused";
  ASSERT_EQ(DefineRows(Investigating, {{Title, 3, 2}, {Resolution, 2, 2}}, findings), 0) << Session.ErrorText();
  EXPECT_GT(stamp(), before);
}

}  // namespace
