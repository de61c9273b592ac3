#include "toolkit/commands/StarterChanges.h"

#include <gtest/gtest.h>

#include "support/MainWindowEnvironment.h"
#include "support/WireSession.h"

namespace {

// The server the table test started for the row being set up.
struct RowServer : MainWindowServerTest {
  static const CorvexServer* Get() { return FServer; }
};

}  // namespace

void SaveStarterChanges(const std::vector<TStarterChange>& changes) {
  using W = WireSession;
  const CorvexServer* server = RowServer::Get();
  ASSERT_NE(server, nullptr);
  W other;
  std::string error;
  ASSERT_TRUE(other.Login(*server, "reader", error)) << error;
  std::vector<int32_t> classes, keys, obsolete, rowCounts, facts, nulls, ints;
  std::vector<std::string> texts;
  std::vector<double> reals;
  for (const TStarterChange& change : changes) {
    ASSERT_EQ(other.Call("KVO_LockObject", {W::Int(other.OperatorId), W::Int(change.Class), W::Int(change.Key)},
                         nullptr, &error),
              0)
        << change.Class << '/' << change.Key << ' ' << error;
    classes.push_back(change.Class);
    keys.push_back(change.Key);
    obsolete.push_back(change.Obsolete ? 1 : 0);
    rowCounts.push_back(static_cast<int32_t>(change.Values.size()));
    for (const auto& [fact, value] : change.Values) {
      facts.push_back(fact);
      nulls.push_back(0);
      ints.push_back(value);
      texts.emplace_back();
      reals.push_back(0);
    }
  }
  const auto rows = static_cast<int32_t>(facts.size());
  const std::vector<nqw::wire::Value> inputs = W::Inputs(
      "KVO_DefineFactBased",
      {{1, W::Int(other.SessionId)}, {2, W::Int(static_cast<int32_t>(changes.size()))}, {3, W::Ints(classes)},
       {4, W::Ints(keys)}, {5, W::Ints(obsolete)}, {6, W::Int(rows)},
       {7, W::Ints(rowCounts)}, {8, W::Ints(facts)}, {9, W::Ints(nulls)}, {10, W::Ints(ints)},
       {11, W::Texts(texts)}, {12, W::Reals(reals)}});
  std::string why;
  EXPECT_TRUE(other.Commit([&] { return other.Call("KVO_DefineFactBased", inputs, nullptr, &why) == 0; }, &error))
      << error << ' ' << why << ' ' << other.ErrorText();
  other.Logout();
}
