// Every path that stores members of an owner moves the owner's count: an
// import through a map of order lines, outside the session's transaction or
// inside it, then a window's commit of one more line; another session reads
// the count through each read service and the lines its subset lists.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/ServerFixture.h"
#include "support/WireSession.h"

namespace {

using W = WireSession;
using Value = nqw::wire::Value;

constexpr int32_t Order = 2491, Line = 2492, MapClass = 24;
constexpr int32_t OrderName = 39101, OrderLines = 39102;
constexpr int32_t LineName = 39111, LineOrder = 39112;

struct Session {
  W S;
  std::string Error;

  int Call(std::string_view service, std::map<size_t, Value> given, std::vector<Value>* out = nullptr) {
    return S.CallGiven(service, std::move(given), out, Error);
  }
  // A new object made as a window does, its own root in the session's open transaction; its key, or 0.
  int32_t Make(int32_t cls, const std::vector<int32_t>& facts, const std::vector<int32_t>& ints,
               const std::vector<std::string>& texts) {
    if (!S.Tx(1, &Error)) return 0;
    const int32_t n = int32_t(facts.size());
    std::vector<Value> out;
    if (Call("KNX_ObjCreateMulti", {{2, W::Ints({cls})}, {3, W::Int(1)}, {7, W::Int(n)}, {8, W::Ints({n})},
                                    {9, W::Ints(facts)}, {10, W::Ints(ints)}, {11, W::Texts(texts)},
                                    {12, W::Reals(std::vector<double>(size_t(n), 0.0))}, {13, W::Real(0)}},
             &out) != 0)
      return 0;
    return out.at(3).At(0).Int();
  }
  // The window's save of what Make made: its root's commit, then the session's.
  bool Save(int32_t cls, int32_t key) {
    return Call("KNX_ObjTerminate", {{2, W::Int(1)}, {3, W::Int(cls)}, {4, W::Int(key)}}) == 0 && S.Tx(2, &Error);
  }
  int32_t Commit(int32_t cls, const std::vector<int32_t>& facts, const std::vector<int32_t>& ints,
                 const std::vector<std::string>& texts) {
    const int32_t key = Make(cls, facts, ints, texts);
    return key && Save(cls, key) ? key : 0;
  }
  int32_t MakeLine(int32_t order) {
    return Make(Line, {LineName, LineOrder}, {INT32_MIN, order}, {"Line by a window", std::to_string(order)});
  }
  int32_t NewOrder(const std::string& name) { return Commit(Order, {OrderName}, {INT32_MIN}, {name}); }
  int32_t NewLine(int32_t order) {
    const int32_t key = MakeLine(order);
    return key && Save(Line, key) ? key : 0;
  }
  // A map of lines in CSV with a header: the line's name (the key field) and its order, found by the order's name.
  int32_t NewLineMap() {
    std::vector<Value> out;
    if (S.Call("KVO_LockObject", {W::Int(S.OperatorId), W::Int(MapClass), W::Int(0)}, &out, &Error) != 0) return 0;
    const int32_t key = out.at(2).Int;
    const std::vector<std::string> none(5);
    const bool made = S.CommitDefine(
        MapClass, key, "KVO_DefineMapEx",
        {{2, W::Int(1)}, {3, W::Ints({key})}, {4, W::Texts({"Lines", "", "", "", ""})},
         {5, W::Texts({"Order lines", "", "", "", ""})}, {6, W::Ints({Line})}, {7, W::Ints({1})}, {8, W::Ints({1})},
         {9, W::Ints({1})}, {10, W::Ints({0})}, {11, W::Texts(none)}, {12, W::Texts(none)}, {13, W::Ints({0})},
         {14, W::Ints({2})}, {15, W::Int(2)}, {16, W::Ints({1, 2})}, {17, W::Ints({0, 0})},
         {18, W::Texts({"Name", "Order", "", "", ""})}, {19, W::Ints({LineName, LineOrder})},
         {20, W::Ints({0, OrderName})}, {21, W::Ints({INT32_MIN})}, {22, W::Reals({0.0})}, {23, W::Texts(none)},
         {24, W::Texts(none)}},
        &Error);
    return made ? key : 0;
  }
  // Imports rows of "name,order name" through the map; the result's text ("SUCCESS" or why not).
  std::string Import(const CorvexServer& server, int32_t map, const std::string& rows) {
    QDir().mkpath(server.TempPath("data"));
    QFile f(server.TempPath("data/lines.csv"));
    if (!f.open(QIODevice::WriteOnly) || f.write(("Name,Order\r\n" + rows).c_str()) < 0) return "cannot write the file";
    f.close();
    S.Events();
    if (S.Call("KWZ_Import", {W::Int(S.SessionId), W::Text("lines.csv"), W::Text("lines.log"), W::Int(map), W::Int(0),
                              W::Int(1), W::Int(0), W::Ints({}), W::Texts(std::vector<std::string>(5, "RES_NULL")),
                              W::Ints({}), W::Real(0)},
               nullptr, &Error) != 0)
      return "refused: " + Error + S.ErrorText();
    for (const nqw::wire::Event& e : S.Events())
      if (e.Name == "ImportResult") return std::string(e.Param.At(1).Text());
    return "no result";
  }
};

// An order's count as a session reads it through every read service, and the lines its subset lists.
struct Counts {
  int Stored = -1, FactBased = -1, Listed = -1;
  bool operator==(const Counts&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Counts& c) {
  return os << "{stored " << c.Stored << ", fact-based " << c.FactBased << ", listed " << c.Listed << "}";
}
Counts Read(Session& s, int32_t order) {
  Counts c;
  std::vector<Value> out;
  if (s.Call("KNX_ObjGetData2", {{2, W::Int(1)}, {4, W::Int(Order)}, {5, W::Int(1)}, {6, W::Ints({order})},
                                 {11, W::Int(1)}, {12, W::Ints({OrderLines})}, {13, W::Real(0)}},
             &out) == 0 &&
      out.at(8).Size() == 1)
    c.Stored = out.at(9).At(0).Int();
  if (s.Call("KVO_GetFactBased", {{2, W::Int(1)}, {3, W::Int(Order)}, {4, W::Int(order)}, {7, W::Int(1)},
                                  {8, W::Ints({OrderLines})}, {9, W::Real(0)}},
             &out) == 0)
    for (size_t i = 0; i < out.at(6).Size(); ++i)
      if (out.at(6).At(i).Int() == OrderLines) c.FactBased = out.at(7).At(i).Int();
  if (s.Call("KNX_ObjGetRefSubset", {{3, W::Int(Line)}, {4, W::Int(1)}, {5, W::Ints({order})}, {6, W::Int(OrderLines)}},
             &out) == 0 &&
      out.at(2).Size() == 1)
    c.Listed = int(out.at(4).Size());
  return c;
}
Counts ReadElsewhere(const CorvexServer& server, int32_t order) {
  Session r;
  if (!r.S.Login(server, "reader", r.Error)) return {};
  const Counts c = Read(r, order);
  r.S.Logout();
  return c;
}
Counts Same(int n) { return {n, n, n}; }

TEST(MemberCountsTest, AnImportMovesTheCountsOfTheOrdersItsLinesNameAndAWindowsCommitAddsToThem) {
  const struct Case {
    const char* Name;
    // Runs the imports (and reads of the importing session); answers the orders' counts wanted after them.
    std::function<void(Session&, const CorvexServer&, int32_t map, int32_t a, int32_t b)> Steps;
    int A, B;  // lines of orders A and B before the window's commit of one more line of A
  } cases[] = {
      {"two lines made for an order without a stored count",
       [](Session& s, const CorvexServer& server, int32_t map, int32_t, int32_t) {
         EXPECT_EQ(s.Import(server, map, "L1,Order Alpha\r\nL2,Order Alpha\r\n"), "SUCCESS");
       },
       2, 0},
      {"a line moved to another order by importing it again under its key",
       [](Session& s, const CorvexServer& server, int32_t map, int32_t, int32_t) {
         EXPECT_EQ(s.Import(server, map, "L1,Order Alpha\r\nL2,Order Alpha\r\nL3,Order Beta\r\n"), "SUCCESS");
         EXPECT_EQ(s.Import(server, map, "L2,Order Beta\r\n"), "SUCCESS");
       },
       1, 2},
      {"a row naming no order is refused and moves nothing; the rows beside it count",
       [](Session& s, const CorvexServer& server, int32_t map, int32_t, int32_t) {
         EXPECT_NE(s.Import(server, map, "L1,Order Alpha\r\nL2,No such order\r\nL3,Order Beta\r\n"), "SUCCESS");
       },
       1, 1},
      {"an import inside the session's open transaction: its reads count the lines, its commit stores them",
       [](Session& s, const CorvexServer& server, int32_t map, int32_t a, int32_t b) {
         ASSERT_TRUE(s.S.Tx(1, &s.Error)) << s.Error;
         EXPECT_EQ(Read(s, b), Same(0));
         EXPECT_EQ(s.Import(server, map, "L1,Order Alpha\r\nL2,Order Alpha\r\nL3,Order Beta\r\n"), "SUCCESS");
         EXPECT_EQ(Read(s, a), Same(2));
         EXPECT_EQ(ReadElsewhere(server, a), Same(0)) << "not committed yet";
         // Another session commits a line of the order meanwhile: it stays counted.
         Session second;
         ASSERT_TRUE(second.S.Login(server, "second", second.Error)) << second.Error;
         ASSERT_GT(second.NewLine(a), 0) << second.Error;
         EXPECT_EQ(Read(s, a), Same(3));
         EXPECT_EQ(Read(s, b), Same(1));
         ASSERT_TRUE(s.S.Tx(2, &s.Error)) << s.Error;
       },
       3, 1},
      {"a line another session made before an import outside a transaction and saves after it",
       [](Session& s, const CorvexServer& server, int32_t map, int32_t a, int32_t) {
         Session second;
         ASSERT_TRUE(second.S.Login(server, "second", second.Error)) << second.Error;
         const int32_t line = second.MakeLine(a);
         ASSERT_GT(line, 0) << second.Error;
         EXPECT_EQ(s.Import(server, map, "L1,Order Alpha\r\nL2,Order Alpha\r\n"), "SUCCESS");
         EXPECT_EQ(Read(s, a), Same(2));
         EXPECT_EQ(Read(second, a), Same(3)) << "the imported lines and the one it made";
         ASSERT_TRUE(second.Save(Line, line)) << second.Error;
       },
       3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    CorvexServer server;
    QString why;
    ASSERT_TRUE(server.Start(&why)) << why.toStdString();
    for (const char* user : {"reader", "second"})
      ASSERT_TRUE(server.AddUser(QString::fromLatin1(user), {{QStringLiteral("CX_KLS"), 2}, {QStringLiteral("KLS_DAT"), 2}}));
    Session s;
    ASSERT_TRUE(s.S.Login(server, "admin", s.Error)) << s.Error;
    const int32_t a = s.NewOrder("Order Alpha"), b = s.NewOrder("Order Beta"), map = s.NewLineMap();
    ASSERT_TRUE(a && b && map) << s.Error;
    ASSERT_NO_FATAL_FAILURE(c.Steps(s, server, map, a, b));
    EXPECT_EQ(ReadElsewhere(server, a), Same(c.A));
    EXPECT_EQ(ReadElsewhere(server, b), Same(c.B));
    ASSERT_GT(s.NewLine(a), 0) << s.Error;
    EXPECT_EQ(ReadElsewhere(server, a), Same(c.A + 1));
    EXPECT_EQ(ReadElsewhere(server, b), Same(c.B));
    s.S.Logout();
  }
}

}  // namespace
