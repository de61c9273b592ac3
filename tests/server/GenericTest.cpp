// The generic define and reads with child rows, on a made-up calendar-like
// service, straight against a store (no transport).
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <span>

#include "server/handlers/Generic.h"
#include "server/net/ServerMessages.h"

namespace {

using namespace corvex;
using namespace corvex::generic;
using nqw::wire::Value;

// define: session, count, keys, names, period total, periods per row, starts, labels, obsolete flags.
constexpr svc::Param kDefineParams[] = {
    svc::In(svc::Type::Int),          svc::In(svc::Type::Int),    svc::In(svc::Type::IntArr, 2),
    svc::In(svc::Type::StrArr),       svc::In(svc::Type::Int),    svc::In(svc::Type::IntArr, 2),
    svc::In(svc::Type::RealArr, 5),   svc::In(svc::Type::StrArr), svc::In(svc::Type::IntArr, 2),
    svc::Out(svc::Type::Str)};
const svc::Service kDefine{"TEST_Define", kDefineParams};
constexpr Field kDefineFields[] = {Count(2),           Key(3),           Attr(4, 90001),
                                   ChildTotal(5, 1),   ChildCount(6, 1), ChildAttr(7, 1, 90010),
                                   ChildAttr(8, 1, 90011), ObsoleteFlag(9)};

// full read of one: session, key, name, period total, starts, labels, obsolete date.
constexpr svc::Param kReadParams[] = {svc::In(svc::Type::Int),      svc::In(svc::Type::Int),
                                      svc::Out(svc::Type::Str),     svc::Out(svc::Type::Int),
                                      svc::Out(svc::Type::RealArr), svc::Out(svc::Type::StrArr),
                                      svc::Out(svc::Type::Date),    svc::Out(svc::Type::Str)};
const svc::Service kRead{"TEST_Read", kReadParams};
constexpr Field kReadFields[] = {Attr(3, 90001), ChildTotal(4, 1), ChildAttr(5, 1, 90010), ChildAttr(6, 1, 90011),
                                 ObsoleteDate(7)};

Value Ints(std::initializer_list<int32_t> v) {
  return Value::MakeInts(std::vector<int32_t>(v));
}
Value Reals(std::initializer_list<double> v) {
  return Value::MakeReals(std::vector<double>(v));
}
Value Texts(std::initializer_list<const char*> v) {
  Value a = Value::MakeArray(nqw::wire::TTextArray);
  for (const char* x : v) a.AddText(x);
  return a;
}

class GenericTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    Db = std::make_unique<Store>(Dir.filePath(QStringLiteral("g.db")).toStdString());
    InitSettings init;
    init.AdminPassword = "not-used-here";
    InitDatabase(*Db, init);
    Me = Server.Sessions.Add(1001, 1, "admin");
    Db->BeginGlobal();
    State.Admin.State = AdminTrans::Phase::Open;
    for (int32_t key : {501, 502}) Server.Locks.Take(9, key, {1001, 1, "admin", {}}, Server.Sessions);
  }

  int Define(int32_t count, Value keys, Value names, int32_t total, Value perRow, Value starts, Value labels,
             Value obsolete) {
    Params = {Value::MakeInt(1001), Value::MakeInt(count), keys,   names, Value::MakeInt(total), perRow,
              starts,               labels,                obsolete, Value::MakeNull(0x124)};
    CallContext c(Server, *Db, *Me, State, kDefine, Params);
    return Db->InGlobal([&] { return generic::Define(c, Shape{9, kDefineFields}); });
  }
  int Read(int32_t key) {
    Params = {Value::MakeInt(1001), Value::MakeInt(key), Value::MakeNull(0x124), Value::MakeNull(0x121),
              Value::MakeNull(0x162), Value::MakeNull(0x164), Value::MakeNull(0x122), Value::MakeNull(0x124)};
    for (size_t i = 2; i < Params.size(); ++i) Params[i].Null = false;
    CallContext c(Server, *Db, *Me, State, kRead, Params);
    return Db->InGlobal([&] { return One(c, Shape{9, kReadFields}, key); });
  }
  std::vector<std::string> Labels() const {
    std::vector<std::string> out;
    for (nqw::wire::Item v : Params[5].Items()) out.emplace_back(v.Text());
    return out;
  }

  QTemporaryDir Dir;
  std::unique_ptr<Store> Db;
  ServerContext Server;
  std::shared_ptr<Session> Me;
  SessionState State;
  std::vector<Value> Params;
};

TEST_F(GenericTest, ChildRowsAreSplitByTheirPerRowCounts) {
  ASSERT_EQ(Define(2, Ints({501, 502}), Texts({"First", "Second", "RES_NULL"}), 3, Ints({3, 0}),
                   Reals({1.0, 2.0, 3.0}), Texts({"a", "b", "c", "RES_NULL"}), Ints({0, 1})),
            0)
      << Params.back().Text;
  ASSERT_EQ(Read(501), 0);
  EXPECT_EQ(Params[2].Text, "First");
  EXPECT_EQ(Params[3].Int, 3);
  ASSERT_EQ(Params[4].Size(), 3u);
  EXPECT_EQ(Params[4].At(2).Real(), 3.0);
  EXPECT_EQ(Labels(), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(Params[6].Real, NoDate);

  ASSERT_EQ(Read(502), 0);
  EXPECT_EQ(Params[3].Int, 0);
  EXPECT_EQ(Params[5].Size(), 0u);
  EXPECT_LT(Params[6].Real, NoDate);  // obsolete

  // A second define replaces the rows of the child set.
  ASSERT_EQ(Define(1, Ints({501}), Texts({"First"}), 1, Ints({1}), Reals({9.0}), Texts({"z"}), Ints({0})), 0);
  ASSERT_EQ(Read(501), 0);
  EXPECT_EQ(Labels(), (std::vector<std::string>{"z"}));
}

TEST_F(GenericTest, RowsThatDoNotAgreeAreRefusedBeforeAnythingIsWritten) {
  struct Case {
    const char* Why;
    int32_t Total;
    Value PerRow, Starts, Labels, Keys;
    const char* Text;
  } cases[] = {
      {"counts above the total", 2, Ints({2, 1}), Reals({1, 2}), Texts({"a", "b"}), Ints({501, 502}),
       "the child counts do not add up to parameter 5"},
      {"a negative count", 0, Ints({1, -1}), Reals({}), Texts({}), Ints({501, 502}),
       "a negative child count in row 2"},
      {"a short text column", 3, Ints({2, 1}), Reals({1, 2, 3}), Texts({"a"}), Ints({501, 502}),
       "parameter 8 has fewer elements than child rows"},
      {"a row sent twice", 0, Ints({0, 0}), Reals({}), Texts({}), Ints({501, 501}), "the object 501 is sent twice"},
  };
  for (Case& k : cases) {
    EXPECT_EQ(Define(2, k.Keys, Texts({"x", "y"}), k.Total, k.PerRow, k.Starts, k.Labels, Ints({0, 0})), 1) << k.Why;
    EXPECT_EQ(Params.back().Text, msg::Text(msg::BadRows, {{"RequestName", "TEST_Define"}, {"Text", k.Text}}))
        << k.Why;
  }
  EXPECT_EQ(Read(501), 1);  // nothing was stored
  EXPECT_EQ(Params.back().Text, "<RJ-43003>  The object 501 of class 9 does not exist.");

  // A row whose object another session holds.
  Server.Sessions.Add(1002, 2, "other");
  Server.Locks.ReleaseSession(1001);
  Server.Locks.Take(9, 502, {1002, 2, "other", {}}, Server.Sessions);
  EXPECT_EQ(Define(1, Ints({502}), Texts({"x"}), 0, Ints({0}), Reals({}), Texts({}), Ints({0})), 1);
  EXPECT_EQ(Params.back().Text, "<RJ-43002>  The object 502 of class 9 is not locked by this session.");
}

// A read of many rows, its columns as the client decodes them from the frame.
TEST_F(GenericTest, ManyRowsReachTheClientAsTheirObjectsHoldThem) {
  ASSERT_EQ(Define(2, Ints({501, 502}), Texts({"First", "Second"}), 3, Ints({3, 0}), Reals({1.0, 2.0, 3.5}),
                   Texts({"a", "", "c"}), Ints({0, 1})),
            0)
      << Params.back().Text;
  // session; count, keys, names, period total, periods per row, starts, labels, obsolete dates, error text.
  static constexpr svc::Param kRowsParams[] = {
      svc::In(svc::Type::Int),     svc::Out(svc::Type::Int),     svc::Out(svc::Type::IntArr), svc::Out(svc::Type::StrArr),
      svc::Out(svc::Type::Int),    svc::Out(svc::Type::IntArr),  svc::Out(svc::Type::RealArr),
      svc::Out(svc::Type::StrArr), svc::Out(svc::Type::RealArr), svc::Out(svc::Type::Str)};
  static const svc::Service kRows{"TEST_Rows", kRowsParams};
  static constexpr Field kRowsFields[] = {Count(2),         Key(3),           Attr(4, 90001),         ChildTotal(5, 1),
                                          ChildCount(6, 1), ChildAttr(7, 1, 90010), ChildAttr(8, 1, 90011),
                                          ObsoleteDate(9)};
  Params = {Value::MakeInt(1001)};
  for (const svc::Param& p : std::span(kRowsParams).subspan(1)) {
    Value out = Value::MakeNull(svc::WireType(p));
    out.Null = false;
    Params.push_back(out);
  }
  std::vector<StoredObject> objects;
  for (StoredObject& o : ObjectStore(*Db).LoadClass(9, true))
    if (o.Key >= 501) objects.push_back(std::move(o));
  CallContext c(Server, *Db, *Me, State, kRows, Params);
  ASSERT_EQ(Db->InGlobal([&] { return Rows(c, Shape{9, kRowsFields}, objects); }), 0);

  nqw::wire::Reply sent, got;
  sent.Result = Value::MakeInt(0);
  sent.Outputs.assign(Params.begin() + 1, Params.end());
  ASSERT_EQ(nqw::wire::DecodeReply(nqw::wire::Kind::Call, nqw::wire::EncodeReply(nqw::wire::Kind::Call, sent), got),
            "");
  auto ints = [&](size_t i) {
    std::vector<int32_t> v;
    for (nqw::wire::Item e : got.Outputs.at(i).Items()) v.push_back(e.Int());
    return v;
  };
  auto reals = [&](size_t i) {
    std::vector<double> v;
    for (nqw::wire::Item e : got.Outputs.at(i).Items()) v.push_back(e.Real());
    return v;
  };
  auto texts = [&](size_t i) {
    std::vector<std::string> v;
    for (nqw::wire::Item e : got.Outputs.at(i).Items()) v.emplace_back(e.Text());
    return v;
  };
  EXPECT_EQ(got.Outputs.at(0).Int, 2);
  EXPECT_EQ(ints(1), (std::vector<int32_t>{501, 502}));
  EXPECT_EQ(texts(2), (std::vector<std::string>{"First", "Second"}));
  EXPECT_EQ(got.Outputs.at(3).Int, 3);
  EXPECT_EQ(ints(4), (std::vector<int32_t>{3, 0}));
  EXPECT_EQ(reals(5), (std::vector<double>{1.0, 2.0, 3.5}));
  EXPECT_EQ(texts(6), (std::vector<std::string>{"a", "", "c"}));
  ASSERT_EQ(reals(7).size(), 2u);
  EXPECT_EQ(reals(7)[0], NoDate);
  EXPECT_LT(reals(7)[1], NoDate);  // obsolete
}

TEST_F(GenericTest, NewKeysStayAboveReservedAndIssuedKeys) {
  std::vector<Value> none;
  CallContext c(Server, *Db, *Me, State, kRead, none);
  // Class 9 reserves keys up to 100 in the starter configuration; its starter calendars lie above.
  const int32_t stored = ObjectStore(*Db).MaxKey(9);
  ASSERT_LT(stored, 500);
  std::optional<int32_t> a = NewKey(c, 9), b = NewKey(c, 9);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(*a, std::max(stored, 100) + 1);
  EXPECT_EQ(*b, std::max(stored, 100) + 2);
  ObjectStore(*Db).Save({9, 500, {}, {}, false}, 1.0);
  EXPECT_EQ(NewKey(c, 9), 501);
  // Class keys end at the 16-bit limit.
  Server.Keys.Issue(1, 32765);  // issues 32766
  EXPECT_EQ(NewKey(c, 1), 32767);
  EXPECT_EQ(NewKey(c, 1), std::nullopt);
}

}  // namespace
