// The frame codec: what it encodes it decodes, and what is broken it refuses.
#include <gtest/gtest.h>

#include "platform/nqw32/wire/EnvAddress.h"
#include "platform/nqw32/wire/Wire.h"

namespace {

using namespace nqw::wire;

Request SampleCall() {
  Request r;
  r.RequestKind = Kind::Call;
  r.Call.Service = "KVO_Sample&";
  r.Call.Date = {1, 2, 3, 4, 5, 6, 7, 8};
  Value ints = Value::MakeInts(std::vector<int32_t>{1, -2});
  Value hash = Value::MakeArray(THash);
  hash.AddKeyed("a", Value::MakeText("x"));
  hash.AddKeyed("b", Value::MakeReal(2.5));
  r.Call.Params = {Value::MakeInt(7), Value::MakeReal(-0.5), Value::MakeText(std::string("t\0x", 3)), ints, hash,
                   Value::MakeNull(0x164)};
  return r;
}

TEST(WireTest, RequestsAndRepliesRoundTrip) {
  Request r = SampleCall();
  Request back;
  ASSERT_EQ(DecodeRequest(EncodeRequest(r), back), "");
  EXPECT_EQ(back.Call.Service, r.Call.Service);
  EXPECT_EQ(back.Call.Date, r.Call.Date);
  EXPECT_EQ(back.Call.Params, r.Call.Params);

  Reply reply;
  reply.Result = Value::MakeInt(4);
  reply.Outputs = r.Call.Params;
  reply.Events = {Event{"Broadcast", Value::MakeText("hi")}};
  Reply got;
  ASSERT_EQ(DecodeReply(Kind::Call, EncodeReply(Kind::Call, reply), got), "");
  EXPECT_EQ(got.Result, reply.Result);
  EXPECT_EQ(got.Outputs, reply.Outputs);
  ASSERT_EQ(DecodeReply(Kind::EventCheck, EncodeReply(Kind::EventCheck, reply), got), "");
  EXPECT_EQ(got.Events, reply.Events);
}

TEST(WireTest, EveryTruncationIsRefused) {
  std::string body = EncodeRequest(SampleCall());
  for (size_t n = 0; n < body.size(); ++n) {
    Request r;
    EXPECT_NE(DecodeRequest(std::string_view(body).substr(0, n), r), "") << n;
  }
}

TEST(WireTest, BadCodesCountsAndNestingAreRefused) {
  auto call = [](std::string params, uint32_t n) {
    Request r;
    r.RequestKind = Kind::Call;
    r.Call.Service = "S";
    std::string body = EncodeRequest(r);
    body.resize(body.size() - 4);
    body.append(reinterpret_cast<const char*>(&n), 4);
    return body + params;
  };
  auto value = [](int32_t code, std::string payload) {
    std::string s(reinterpret_cast<const char*>(&code), 4);
    return s + '\0' + payload;
  };
  auto u32 = [](uint32_t n) { return std::string(reinterpret_cast<const char*>(&n), 4); };
  const std::pair<const char*, std::string> cases[] = {
      {"unknown code", call(value(0x3, u32(0)), 1)},
      {"output flag half set", call(value(0x101, ""), 1)},
      {"null flag 2", call(std::string("\x01\0\0\0\x02", 5), 1)},
      {"element of the wrong type", call(value(TIntArray, u32(1) + value(TText, u32(0))), 1)},
      {"count past the end", call(value(TIntArray, u32(0x10000000)), 1)},
      {"more parameters than sent", call(value(TInt, u32(1)), 3)},
      {"too many parameters", call("", MaxParams + 1)},
      {"nested too deeply", call(value(TAnyArray, u32(1) + value(TAnyArray, u32(1) + value(TAnyArray, u32(1) +
                                  value(TAnyArray, u32(1) + value(TAnyArray, u32(1) + value(TAnyArray, u32(0))))))), 1)},
  };
  for (const auto& [what, body] : cases) {
    Request r;
    EXPECT_NE(DecodeRequest(body, r), "") << what;
  }
}

TEST(WireTest, ServerAddressesOfEnvironmentFiles) {
  const struct {
    const char* Value;
    const char* Host;
    const char* Port;
  } cases[] = {
      {"//srv1:9000", "srv1", "9000"},
      {"\"(//hostA:7001|//hostB:7002),(//hostC:7003)\"", "hostA", "7001"},
      {"//h:1:2", "h", "1"},
      {"host", "host", ""},
  };
  for (const auto& c : cases) {
    std::string host, port;
    SplitWsnAddr(c.Value, host, port);
    EXPECT_EQ(host, c.Host) << c.Value;
    EXPECT_EQ(port, c.Port) << c.Value;
  }
}

}  // namespace
