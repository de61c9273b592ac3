// The frame codec: what it encodes it decodes, and what is broken it refuses.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/nqw32/wire/Channel.h"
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
  const Bytes body = EncodeRequest(SampleCall());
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
    std::string body(EncodeRequest(r));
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

// Wire bytes of a call to "S" whose parameters are the given encoded values.
std::string CallOf(std::string_view params, uint32_t count) {
  Request r;
  r.RequestKind = Kind::Call;
  r.Call.Service = "S";
  std::string body(EncodeRequest(r));
  body.resize(body.size() - 4);
  body.append(reinterpret_cast<const char*>(&count), 4);
  return body.append(params);
}

std::string U32(uint32_t n) { return std::string(reinterpret_cast<const char*>(&n), 4); }
std::string Head(int32_t code, bool null = false) { return U32(static_cast<uint32_t>(code)) + (null ? '\1' : '\0'); }
std::string Repeat(const std::string& s, size_t n) {
  std::string out;
  for (size_t i = 0; i < n; ++i) out += s;
  return out;
}

TEST(WireTest, FramesOfTinyValuesDecodeWithinASmallMultipleOfTheirSize) {
  const size_t n = 20000;
  const std::string nulls = Head(TAnyArray) + U32(n) + Repeat(Head(TInt, true), n);
  const std::string emptyArrays = Head(TAnyArray) + U32(n) + Repeat(Head(TAnyArray) + U32(0), n);
  const std::string nullHash = Head(THash) + U32(n) + Repeat(U32(0) + Head(TText, true), n);
  const std::string smallInner = Head(TAnyArray) + U32(2) + Head(TInt, true) + Head(TText) + U32(0);
  const std::string deep = Head(TAnyArray) + U32(n / 4) +
                           Repeat(Head(TAnyArray) + U32(1) + Head(THash) + U32(1) + U32(0) + smallInner, n / 4);
  const struct {
    const char* What;
    std::string Body;
  } cases[] = {
      {"nulls", CallOf(nulls, 1)},
      {"empty arrays", CallOf(emptyArrays, 1)},
      {"hash of null values", CallOf(nullHash, 1)},
      {"nesting to the limit", CallOf(deep, 1)},
      {"many parameters", CallOf(Repeat(Head(TText) + U32(0), MaxParams), MaxParams)},
      {"empty texts", CallOf(Head(TTextArray) + U32(n) + Repeat(Head(TText) + U32(0), n), 1)},
  };
  for (const auto& c : cases) {
    Request r;
    ASSERT_EQ(DecodeRequest(c.Body, r), "") << c.What;
    // Beyond the stated bound, only the fixed part of each parameter, whose
    // number the record limit bounds.
    size_t used = 0;
    for (const Value& v : r.Call.Params) used += v.BytesUsed() - sizeof(Value);
    EXPECT_LE(used, MaxDecodedPerFrameByte * c.Body.size()) << c.What;
    EXPECT_EQ(EncodeRequest(r), c.Body) << c.What;
  }
}

TEST(WireTest, NestedArraysCannotClaimTheBytesTheirSiblingsNeed) {
  // Every level claims as many elements as the rest of the frame could hold:
  // only the outermost may, so the claims cannot add up to several times the
  // frame before the decoder sees they are false.
  const uint32_t n = 200000;
  std::string claims = Head(TAnyArray) + U32(1);
  for (int level = 0; level < MaxDepth; ++level) claims += Head(TAnyArray) + U32(n);
  const std::string body = CallOf(claims + Repeat(Head(TInt, true), n), 1);
  Request r;
  EXPECT_EQ(DecodeRequest(body, r), "element count larger than the frame");
  EXPECT_LE(r.Call.Params.at(0).BytesUsed() - sizeof(Value), MaxDecodedPerFrameByte * body.size());

  // The same bytes with honest counts decode, within the bound too.
  std::string honest = Head(TAnyArray) + U32(1);
  for (int level = 0; level < MaxDepth - 2; ++level) honest += Head(TAnyArray) + U32(1);
  honest += Head(TAnyArray) + U32(n) + Repeat(Head(TInt, true), n);
  Request ok;
  ASSERT_EQ(DecodeRequest(CallOf(honest, 1), ok), "");
  EXPECT_LE(ok.Call.Params.at(0).BytesUsed() - sizeof(Value), MaxDecodedPerFrameByte * honest.size());
}

// Arrays as their elements are built, and how each must read back.
struct ArrayCase {
  const char* What;
  Value Built;
};

std::vector<ArrayCase> ArrayCases() {
  std::vector<ArrayCase> out;
  auto add = [&](const char* what, Value v) { out.push_back({what, std::move(v)}); };
  for (int32_t type : {TIntArray, TRealArray, TTextArray, TDateArray, TAnyArray, THash}) {
    add("empty", Value::MakeArray(type));
    add("null", Value::MakeNull(type));
  }
  Value ints = Value::MakeArray(TIntArray | FlagReturned);
  ints.AddInt(-1);
  ints.AddNull(TInt);
  ints.AddInt(7, TInt | FlagReturned);
  ints.AddNull(TInt | FlagOutput);
  add("integers with nulls and returned and output codes", ints);
  Value reals = Value::MakeArray(TRealArray);
  reals.AddReal(-0.25);
  reals.AddNull(TReal | FlagReturned);
  reals.AddReal(1e300, TReal | FlagOutput);
  add("reals", reals);
  Value texts = Value::MakeArray(TTextArray);
  texts.AddText(std::string("a\0b", 3));
  texts.AddText("");
  texts.AddNull(TText);
  texts.AddText(std::string(1, '\0'), TText | FlagReturned);
  add("texts with zero bytes, empty and null", texts);
  Value dates = Value::MakeArray(TDateArray);
  Value date = Value::MakeNull(TDate);
  date.Null = false;
  date.Date = {8, 7, 6, 5, 4, 3, 2, 1};
  dates.Add(date);
  dates.AddNull(TDate);
  add("dates", dates);
  Value hash = Value::MakeArray(THash);
  hash.AddKeyed("", texts);
  hash.AddKeyed(std::string("k\0", 2), Value::MakeInt(3));
  Value any = Value::MakeArray(TAnyArray);
  any.Add(ints);
  any.Add(hash);
  any.AddText("after the nested ones");
  any.Add(any.At(1));  // an element of itself
  add("nested arrays and hashes", any);
  return out;
}

TEST(WireTest, CompactArraysRoundTripElementByElement) {
  for (const ArrayCase& c : ArrayCases()) {
    Bytes bytes;
    EncodeValue(c.Built, bytes);
    Request back;
    ASSERT_EQ(DecodeRequest(CallOf(bytes, 1), back), "") << c.What;
    const Value& got = back.Call.Params.at(0);
    EXPECT_EQ(got, c.Built) << c.What;
    for (size_t i = 0; i < got.Size(); ++i) EXPECT_EQ(got.At(i).ToValue(), c.Built.At(i).ToValue()) << c.What;
    Bytes again;
    EncodeValue(got, again);
    EXPECT_EQ(again, bytes) << c.What;
    EXPECT_EQ(CheckValue(got), "") << c.What;
  }
}

TEST(WireTest, ElementsReadBackWithTheirOwnCodesAndBytes) {
  const std::vector<ArrayCase> cases = ArrayCases();
  auto find = [&](std::string_view what) -> const Value& {
    for (const ArrayCase& c : cases)
      if (what == c.What) return c.Built;
    throw std::logic_error("no case");
  };
  const Value& ints = find("integers with nulls and returned and output codes");
  ASSERT_EQ(ints.Size(), 4u);
  EXPECT_EQ(ints.At(2).Type(), TInt | FlagReturned);
  EXPECT_EQ(ints.At(2).Int(), 7);
  EXPECT_TRUE(ints.At(3).Null());
  EXPECT_EQ(ints.At(3).Type(), TInt | FlagOutput);

  const Value& any = find("nested arrays and hashes");
  ASSERT_EQ(any.Size(), 4u);
  Item hash = any.At(1);
  ASSERT_EQ(hash.Size(), 2u);
  EXPECT_EQ(hash.Key(0), "");
  EXPECT_EQ(hash.Key(1), std::string_view("k\0", 2));
  EXPECT_EQ(hash.At(0).At(0).Text(), std::string_view("a\0b", 3));
  EXPECT_TRUE(hash.At(0).At(2).Null());
  EXPECT_EQ(hash.At(1).Int(), 3);
  EXPECT_EQ(any.At(2).Text(), "after the nested ones");
  EXPECT_EQ(any.At(3).ToValue(), hash.ToValue());
  EXPECT_EQ(find("null").Size(), 0u);
}

// Long arrays take the codec's fast loops; what they read and write must be
// what the element-by-element loops do, up to the last element, and a fault
// anywhere in them must still be found.
TEST(WireTest, LongArraysReadAndWriteAsShortOnesDo) {
  const int n = 1000;
  Value ints = Value::MakeArray(TIntArray), reals = Value::MakeArray(TRealArray), texts = Value::MakeArray(TTextArray);
  std::string intBytes = Head(TIntArray) + U32(n);
  std::vector<size_t> starts;  // of the integers in intBytes
  for (int i = 0; i < n; ++i) {
    starts.push_back(intBytes.size());
    const int32_t code = i % 3 ? TInt : TInt | FlagReturned;
    if (i % 7 == 0) {
      ints.AddNull(code);
      intBytes += Head(code, true);
    } else {
      ints.AddInt(i - 500, code);
      intBytes += Head(code) + U32(static_cast<uint32_t>(i - 500));
    }
    i % 5 == 0 ? reals.AddNull(TReal) : reals.AddReal(i * 0.25);
    // Texts of 0 to 40 bytes, so that some end within 16 bytes of the buffer's end.
    i % 11 == 0 ? texts.AddNull(TText) : texts.AddText(std::string(static_cast<size_t>(i % 41), char('a' + i % 26)));
  }
  Bytes bytes;
  EncodeValue(ints, bytes);
  EXPECT_EQ(bytes, intBytes);
  const std::string body = CallOf(intBytes, 1);
  for (const Value* v : {&ints, &reals, &texts}) {
    Bytes one;
    EncodeValue(*v, one);
    Request back;
    ASSERT_EQ(DecodeRequest(CallOf(one, 1), back), "");
    EXPECT_EQ(back.Call.Params.at(0), *v);
    Request two;
    two.Call.Params = {*v, ints, *v};
    Request twoBack;
    ASSERT_EQ(DecodeRequest(EncodeRequest(two), twoBack), "");
    EXPECT_EQ(twoBack.Call.Params, two.Call.Params);
  }
  // A bad null flag or code at the start, in the middle and at the end; a
  // frame cut anywhere in the last elements.
  for (size_t i : {0, 1, 450, n - 2, n - 1}) {
    const size_t at = body.size() - intBytes.size() + starts[i];
    std::string bad = body;
    bad[at + 4] = 2;
    Request r;
    EXPECT_EQ(DecodeRequest(bad, r), "bad null flag") << at;
    EXPECT_EQ(r.Call.Params.at(0).Size(), 0u) << "a refused array keeps no elements";
    bad = body;
    bad[at] = static_cast<char>(TText);
    EXPECT_EQ(DecodeRequest(bad, r), "array element of the wrong type") << at;
  }
  for (size_t cut = body.size() - 40; cut < body.size(); ++cut) {
    Request r;
    EXPECT_NE(DecodeRequest(std::string_view(body).substr(0, cut), r), "") << cut;
  }
}

// The encoder writes what it is given; the decoder is the one to refuse it.
TEST(WireTest, ElementsOfAnotherKindInATypedArrayAreWrittenAsTheyAre) {
  Value ints = Value::MakeArray(TIntArray);
  ints.AddInt(1);
  ints.AddText("odd one");
  ints.Add(Value::MakeInts(std::vector<int32_t>{2}));
  ints.AddNull(TInt);
  Bytes bytes;
  EncodeValue(ints, bytes);
  EXPECT_EQ(bytes, Head(TIntArray) + U32(4) + Head(TInt) + U32(1) + Head(TText) + U32(7) + "odd one" +
                       Head(TIntArray) + U32(1) + Head(TInt) + U32(2) + Head(TInt, true));
  Request r;
  EXPECT_EQ(DecodeRequest(CallOf(bytes, 1), r), "array element of the wrong type");
}

// Frame buffers are kept from one frame to the next and their new room is
// left unset: each frame must come out whole and alone, whether the buffer
// grows for it while its bytes arrive or still holds a larger one before it.
TEST(WireTest, KeptBuffersHoldExactlyTheNextFrame) {
  auto frame = [](size_t n, char seed) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>(seed + i * 7 + i / 4093);
    return s;
  };
  // Larger than the reader's first step, smaller than the frame before it,
  // then larger than all room so far.
  const std::string frames[] = {frame(300000, 1), frame(100001, 2), frame(1000003, 3), frame(5, 4)};
  int fds[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
  std::thread writer([&] {
    for (const std::string& f : frames) EXPECT_TRUE(WriteFrame(fds[0], f));
  });
  Bytes body;
  for (const std::string& f : frames) {
    ASSERT_EQ(ReadFrame(fds[1], body), "");
    EXPECT_TRUE(body == f) << f.size();
  }
  writer.join();
  ::close(fds[0]);
  ::close(fds[1]);

  // Encoding into a buffer that held a larger frame, and appending to one
  // that holds bytes already.
  Request large = SampleCall();
  std::vector<std::string> texts(20000, std::string(30, 'x'));
  large.Call.Params.push_back(Value::MakeTexts(texts));
  Bytes out;
  EncodeRequest(large, out);
  EXPECT_TRUE(out == EncodeRequest(large));
  EncodeRequest(SampleCall(), out);
  EXPECT_TRUE(out == EncodeRequest(SampleCall()));
  Bytes joined;
  joined.append("head");
  const Value ints = Value::MakeInts(std::vector<int32_t>(50000, -3));
  EncodeValue(ints, joined);
  Bytes alone;
  EncodeValue(ints, alone);
  EXPECT_TRUE(joined == "head" + std::string(alone));
}

// A frame of exactly the reader's limit is read; one byte more is refused
// by its announced length, before any of its body is kept.
TEST(WireTest, AFrameOfTheLimitIsReadAndOneByteMoreIsRefused) {
  constexpr uint32_t limit = 1000;
  int fds[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
  const std::string atLimit(limit, 'a'), over(limit + 1, 'b');
  std::thread writer([&] {
    EXPECT_TRUE(WriteFrame(fds[0], atLimit));
    EXPECT_TRUE(WriteFrame(fds[0], over));
  });
  Bytes body;
  uint32_t announced = 0;
  EXPECT_EQ(ReadFrameTimed(fds[1], body, limit, {}, &announced), ReadResult::Done);
  EXPECT_TRUE(body == atLimit);
  EXPECT_EQ(ReadFrameTimed(fds[1], body, limit, {}, &announced), ReadResult::TooLarge);
  EXPECT_EQ(announced, limit + 1);
  writer.join();
  ::close(fds[0]);
  ::close(fds[1]);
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

// A reply's arrays read where they lie in the frame: the same elements as
// cells hold, the same bytes when written again, and every fault refused
// with the same words as when read into cells.
Value FromWire(const Value& v) {
  Value out = Value::MakeArray(v.Type);
  const int32_t base = BaseType(v.Type) & ~FlagArray;
  v.Written->ForEach(base, [&](const WireElements::Element& e) {
    if (e.Null) return out.AddNull(e.Type);
    Value one = Value::MakeNull(e.Type);
    one.Null = false;
    switch (base) {
      case TInt: one.Int = static_cast<int32_t>(e.Raw); break;
      case TReal: std::memcpy(&one.Real, &e.Raw, 8); break;
      case TText: one.Text = e.Text; break;
      default: std::memcpy(one.Date.data(), &e.Raw, 8); break;
    }
    out.Add(one);
  });
  return out;
}

TEST(WireTest, ArraysReadInTheirFrameHoldWhatCellsHoldAndRefuseTheSameFaults) {
  Reply built;
  built.Result = Value::MakeInt(3);
  for (const ArrayCase& c : ArrayCases()) built.Outputs.push_back(c.Built);
  built.Outputs.push_back(Value::MakeText("a scalar between", TText | FlagOutput));
  Value ints = Value::MakeArray(TIntArray), texts = Value::MakeArray(TTextArray);
  for (int i = 0; i < 300; ++i) {  // long enough for the fast loops
    i % 7 == 0 ? ints.AddNull(TInt) : ints.AddInt(i * 1000 - 7, i % 3 ? TInt : TInt | FlagReturned);
    i % 11 == 0 ? texts.AddNull(TText) : texts.AddText(std::string(static_cast<size_t>(i % 23), char('a' + i % 26)));
  }
  built.Outputs.push_back(ints);
  built.Outputs.push_back(texts);
  const Bytes body = EncodeReply(Kind::Call, built);

  Reply cells, inFrame;
  ASSERT_EQ(DecodeReply(Kind::Call, body, cells), "");
  ASSERT_EQ(DecodeReply(Kind::Call, body, inFrame, Elements::InFrame), "");
  ASSERT_EQ(inFrame.Outputs.size(), cells.Outputs.size());
  int left = 0;
  for (size_t i = 0; i < cells.Outputs.size(); ++i) {
    const Value& want = cells.Outputs[i];
    const Value& got = inFrame.Outputs[i];
    const int32_t base = BaseType(want.Type);
    if (!want.Null && IsArrayBase(base) && base != TAnyArray) {
      ASSERT_TRUE(got.Written) << i;
      EXPECT_EQ(got.Size(), 0u) << "no cells besides the frame's bytes";
      EXPECT_EQ(got.Written->Count(), want.Size()) << i;
      EXPECT_EQ(FromWire(got), want) << i;
      EXPECT_GE(got.Written->View().data(), body.data()) << "the elements stay in the frame";
      EXPECT_LE(got.Written->View().data() + got.Written->View().size(), body.data() + body.size());
      ++left;
    } else {
      EXPECT_FALSE(got.Written) << i;
      EXPECT_EQ(got, want) << i;  // scalars, nulls, hashes and arrays of any kind as cells
    }
  }
  EXPECT_EQ(left, 10);
  EXPECT_TRUE(EncodeReply(Kind::Call, inFrame) == body);

  // The same value read again into cells loses the frame's view.
  Reply again = inFrame;
  ASSERT_EQ(DecodeReply(Kind::Call, body, again), "");
  for (const Value& v : again.Outputs) EXPECT_FALSE(v.Written);

  // Every cut, and bad bytes at every place.
  auto same = [&](std::string_view bad, const std::string& what) {
    Reply a, b;
    EXPECT_EQ(DecodeReply(Kind::Call, bad, b, Elements::InFrame), DecodeReply(Kind::Call, bad, a)) << what;
  };
  for (size_t n = 0; n < body.size(); ++n) same(body.View().substr(0, n), "cut at " + std::to_string(n));
  for (size_t at = 0; at < body.size(); ++at)
    for (char c : {'\x02', '\x41', '\xff'}) {
      std::string bad(body.View());
      bad[at] = c;
      same(bad, "byte " + std::to_string(at) + " set to " + std::to_string(int(c)));
    }
}

}  // namespace

// Columns written in wire form (a reply of many rows) go out byte for byte as
// the same columns built of cells, whether put together or sent in pieces
// where they lie; a socket that takes the pieces a part at a time still
// delivers the whole frame in order.
TEST(WireTest, ColumnsWrittenInWireFormGoOutAsTheirCellsWould) {
  const int n = 200000;  // several megabytes: the socket takes them in parts
  auto ints = std::make_shared<WireElements>();
  auto reals = std::make_shared<WireElements>();
  auto texts = std::make_shared<WireElements>();
  auto empty = std::make_shared<WireElements>();
  ints->Reserve(16);  // too little: the columns grow as they are written
  Value cellInts = Value::MakeArray(TIntArray | FlagOutput), cellReals = Value::MakeArray(TRealArray | FlagOutput),
        cellTexts = Value::MakeArray(TTextArray | FlagOutput);
  for (int i = 0; i < n; ++i) {
    const int32_t v = i % 3 == 0 ? INT32_MIN : -i;
    const double d = i * -0.25;
    const std::string t = i % 5 == 0 ? std::string() : std::string(static_cast<size_t>(i % 40), char('a' + i % 26));
    ints->AddInt(v);
    reals->AddReal(d);
    texts->AddText(t);
    cellInts.AddInt(v);
    cellReals.AddReal(d);
    cellTexts.AddText(t);
  }
  auto written = [](int32_t type, std::shared_ptr<WireElements> e) {
    Value v = Value::MakeArray(type);
    v.Written = std::move(e);
    return v;
  };
  Reply cells, wire;
  cells.Result = wire.Result = Value::MakeInt(0);
  cells.Outputs = {Value::MakeInt(n, TInt | FlagOutput), cellInts, Value::MakeText("between", TText | FlagOutput),
                   cellReals, cellTexts, Value::MakeArray(TIntArray | FlagOutput)};
  wire.Outputs = {cells.Outputs[0],
                  written(TIntArray | FlagOutput, ints),
                  cells.Outputs[2],
                  written(TRealArray | FlagOutput, reals),
                  written(TTextArray | FlagOutput, texts),
                  written(TIntArray | FlagOutput, empty)};
  const Bytes expected = EncodeReply(Kind::Call, cells);
  EXPECT_TRUE(EncodeReply(Kind::Call, wire) == expected);

  FramePieces pieces;
  pieces.Own.append("bytes of an earlier reply, longer than this one's own");
  EncodeReply(Kind::Call, wire, pieces);
  EXPECT_EQ(pieces.Size(), expected.size());
  EXPECT_LT(pieces.Own.size(), 100u);  // the columns are not copied
  Bytes joined;
  pieces.ForEach([&](std::string_view p) { joined.append(p); });
  EXPECT_TRUE(joined == expected);

  int fds[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
  const int small = 4096;
  ::setsockopt(fds[0], SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
  std::thread writer([&] {
    EXPECT_TRUE(WriteFrame(fds[0], pieces));
    EXPECT_TRUE(WriteFrame(fds[0], std::string_view("a small one after it")));
  });
  Bytes body;
  ASSERT_EQ(ReadFrame(fds[1], body), "");
  EXPECT_TRUE(body == expected);
  ASSERT_EQ(ReadFrame(fds[1], body), "");
  EXPECT_TRUE(body == "a small one after it");
  writer.join();
  ::close(fds[0]);
  ::close(fds[1]);

  Reply got;
  ASSERT_EQ(DecodeReply(Kind::Call, expected, got), "");
  EXPECT_EQ(got.Outputs, cells.Outputs);
}
