// Fact datasets at work against the real server: the master/detail starter
// data read back by a second session.
#include "comm/CommTestSupport.h"
#include "support/WireSession.h"

static auto* const kEnv = ::testing::AddGlobalTestEnvironment(new CommTestEnvironment);

namespace {

// The seeded orders (2491) and their lines (2492).
constexpr int Order = 2491, Line = 2492, Term = 2493;
constexpr int OrderName = 49101, LineName = 49111, LineOrder = 49112, LineQuantity = 49114, TermName = 49121;

class Transactions : public CommServerTest {
 protected:
  // What a second administrator, "reader", reads of an object.
  std::map<int32_t, std::string> Read(int classKey, int key, const std::vector<int32_t>& facts) {
    if (!FReader)
      FReader = Server().AddUser(QStringLiteral("reader"), {{QStringLiteral("CX_KLS"), 2}, {QStringLiteral("KLS_DAT"), 2}});
    return WireSession::ReadFactsElsewhere(Server(), "reader", classKey, key, facts);
  }
  bool FReader = false;
};

TEST_F(Transactions, TheStarterOrdersAndLinesReadBack) {
  std::map<int32_t, std::string> a = Read(Order, 1, {OrderName});
  EXPECT_EQ(a[OrderName], "Order A") << a[0];
  EXPECT_EQ(Read(Order, 2, {OrderName})[OrderName], "Order B");
  for (int key : {1, 25}) {
    auto line = Read(Line, key, {LineName, LineOrder, LineQuantity});
    EXPECT_EQ(line[LineName], key == 1 ? "Line 01" : "Line 25");
    EXPECT_EQ(line[LineOrder], "1");
    EXPECT_EQ(line[LineQuantity], std::to_string(key));
  }
  EXPECT_EQ(Read(Term, 1, {TermName})[TermName], "Net 30");
}

}  // namespace
