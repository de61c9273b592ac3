// The cache stream's bytes: one table of values and the bytes they make, the
// limits, tag mismatches, truncated buffers and refused writes.
#include <QByteArray>
#include <functional>
#include <gtest/gtest.h>

#include "platform/rtl/RtlErrors.h"
#include "src/shared/global/QvgCacheStream.h"

namespace {

QByteArray Hex(const char* hex) { return QByteArray::fromHex(hex); }

TEST(CacheStream, GoldenBytes) {
  const struct {
    const char* Name;
    std::function<void(TRCacheStream&)> Write;
    const char* Bytes;
    std::function<void(TRCacheStream&)> ReadBack;
  } cases[] = {
      {"empty text", [](auto& s) { s.WriteStr(QString()); }, "0400000000",
       [](auto& s) { EXPECT_EQ(s.ReadStr(), QString()); }},
      {"text", [](auto& s) { s.WriteStr(QStringLiteral("Ab")); }, "04020000004162",
       [](auto& s) { EXPECT_EQ(s.ReadStr(), "Ab"); }},
      {"Latin-1, a character it lacks as ?", [](auto& s) { s.WriteStr(QStringLiteral("\u00e9\u20ac")); },
       "0402000000e93f", [](auto& s) { EXPECT_EQ(s.ReadStr(), QStringLiteral("\u00e9?")); }},
      {"a NUL ends the text", [](auto& s) { s.WriteStr(QStringLiteral("ab") + QChar(0) + QStringLiteral("cd")); },
       "04020000006162", [](auto& s) { EXPECT_EQ(s.ReadStr(), "ab"); }},
      {"key -1", [](auto& s) { s.WriteKey(-1); }, "01ffffffff", [](auto& s) { EXPECT_EQ(s.ReadKey(), -1); }},
      {"key null", [](auto& s) { s.WriteKey(INT32_MIN); }, "0100000080",
       [](auto& s) { EXPECT_EQ(s.ReadKey(), INT32_MIN); }},
      {"int", [](auto& s) { s.WriteInt(0x01020304); }, "0204030201",
       [](auto& s) { EXPECT_EQ(s.ReadInt(), 0x01020304); }},
      {"small int", [](auto& s) { s.WriteSInt(-2); }, "03feff", [](auto& s) { EXPECT_EQ(s.ReadSInt(), -2); }},
      {"decimal", [](auto& s) { s.WriteDec(1.0); }, "05000000000000f03f", [](auto& s) { EXPECT_EQ(s.ReadDec(), 1.0); }},
      {"stamp", [](auto& s) { s.WriteStamp(2.5); }, "110000000000000440",
       [](auto& s) { EXPECT_EQ(s.ReadStamp(), 2.5); }},
      {"bool", [](auto& s) { s.WriteBool(true); }, "0601", [](auto& s) { EXPECT_TRUE(s.ReadBool()); }},
      {"word bool", [](auto& s) { s.WriteWordBool(0xffff); }, "06ffff",
       [](auto& s) { EXPECT_EQ(s.ReadWordBool(), 0xffff); }},
      {"usage", [](auto& s) { s.WriteUsage(0x0102); }, "080201", [](auto& s) { EXPECT_EQ(s.ReadUsage(), 0x0102); }},
      {"fact type", [](auto& s) { s.WriteFType(14); }, "090e", [](auto& s) { EXPECT_EQ(s.ReadFType(), 14); }},
      {"parameter types", [](auto& s) { s.WritePType(0x80000001u); }, "0c01000080",
       [](auto& s) { EXPECT_EQ(s.ReadPType(), 0x80000001u); }},
      {"association", [](auto& s) { s.WriteAssoc(3); }, "0d03", [](auto& s) { EXPECT_EQ(s.ReadAssoc(), 3); }},
      {"count", [](auto& s) { s.WriteCount(-1); }, "0effffffff", [](auto& s) { EXPECT_EQ(s.ReadCount(), -1); }},
      {"blob of 0", [](auto& s) { s.WriteBlob(0); }, "0f00000000", [](auto& s) { EXPECT_EQ(s.ReadBlob(), 0); }},
      {"class 0", [](auto& s) { s.WriteClass(0); }, "1000000000", [](auto& s) { EXPECT_EQ(s.ReadClass(), 0); }},
      {"class 3000", [](auto& s) { s.WriteClass(3000); }, "10b80b0000",
       [](auto& s) { EXPECT_EQ(s.ReadClass(), 3000); }},
      {"fact -1 unchecked", [](auto& s) { s.WriteFact(-1, false); }, "12ffffffff",
       [](auto& s) { EXPECT_EQ(s.ReadFact(false), -1); }},
      {"state", [](auto& s) { s.WriteState(256); }, "130001", [](auto& s) { EXPECT_EQ(s.ReadState(), 256); }},
      {"derivation method", [](auto& s) { s.WriteDMethod(2); }, "1402", [](auto& s) { EXPECT_EQ(s.ReadDMethod(), 2); }},
      {"derivation type", [](auto& s) { s.WriteDerivType(7); }, "1507",
       [](auto& s) { EXPECT_EQ(s.ReadDerivType(), 7); }},
  };
  for (const auto& k : cases) {
    TRCacheStream s;
    k.Write(s);
    EXPECT_EQ(s.Bytes().toHex(), QByteArray(k.Bytes)) << k.Name;
    s.SetPosition(0);
    k.ReadBack(s);
    EXPECT_EQ(s.Position(), s.Size()) << k.Name;
  }
}

TEST(CacheStream, TextsUpTo2048Bytes) {
  TRCacheStream s;
  const QString longest(2048, QLatin1Char('x'));
  s.WriteStr(longest);
  EXPECT_EQ(s.Size(), 5 + 2048);
  // One byte more is refused and writes nothing, not even its tag.
  try {
    s.WriteStr(longest + QLatin1Char('x'));
    ADD_FAILURE() << "2049 bytes written";
  } catch (const EQvgValueOutOfRange& e) {
    EXPECT_EQ(e.MsgNo, 40712);
  }
  EXPECT_EQ(s.Size(), 5 + 2048);
  s.WriteInt(1);
  s.SetPosition(0);
  EXPECT_EQ(s.ReadStr(), longest);
  EXPECT_EQ(s.ReadInt(), 1);

  TRCacheStream bad(Hex("0401080000"));
  try {
    bad.ReadStr();
    ADD_FAILURE() << "2049 bytes read";
  } catch (const EQvgValueOutOfRange& e) {
    EXPECT_EQ(e.MsgNo, 40713);
  }
}

// Keys out of bounds: refused writes leave the stream as it was.
TEST(CacheStream, KeyBounds) {
  TRCacheStream s;
  s.WriteKey(5);
  const QByteArray before = s.Bytes();
  EXPECT_THROW(s.WriteClass(3001), EAssertionFailed);
  EXPECT_THROW(s.WriteClass(-1), EAssertionFailed);
  try {
    s.WriteFact(40000, true);
    ADD_FAILURE();
  } catch (const EQvgValueOutOfRange& e) {
    EXPECT_EQ(e.Message(), "WriteFact 40000 is out of bounds");
  }
  EXPECT_EQ(s.Bytes(), before);
  s.WriteFact(40000, false);
  s.SetPosition(1 + 4);
  EXPECT_EQ(s.ReadFact(false), 40000);
  s.SetPosition(1 + 4);
  EXPECT_THROW(s.ReadFact(true), EQvgValueOutOfRange);

  TRCacheStream stored(Hex("10b90b0000"));  // class 3001
  try {
    stored.ReadClass();
    ADD_FAILURE();
  } catch (const EQvgValueOutOfRange& e) {
    EXPECT_EQ(e.Message(), "ReadClass 3001 is out of bounds");
  }
  EXPECT_EQ(stored.Position(), 5);  // the value was consumed
}

TEST(CacheStream, TagMismatchAndShortReads) {
  TRCacheStream s;
  s.WriteKey(1);
  s.SetPosition(0);
  try {
    s.ReadInt();
    ADD_FAILURE();
  } catch (const EQvgException& e) {
    EXPECT_EQ(e.MsgNo, 41504);
    EXPECT_EQ(e.ParamValues, (QStringList{"ctKey", "ctInt"}));
  }
  TRCacheStream unknown(Hex("1600000000"));
  try {
    unknown.ReadInt();
    ADD_FAILURE();
  } catch (const EQvgException& e) {
    EXPECT_EQ(e.ParamValues, (QStringList{"22", "ctInt"}));
  }
  // A word Boolean read where a Boolean was written takes the next tag as its second byte.
  TRCacheStream widths;
  widths.WriteBool(true);
  widths.WriteInt(7);
  widths.SetPosition(0);
  EXPECT_EQ(widths.ReadWordBool(), 0x0201);
  EXPECT_THROW(widths.ReadInt(), EQvgException);

  // Truncated buffers: an error, never a read past the end.
  for (const char* hex : {"", "02", "020102", "0405000000616263", "05000000"}) {
    TRCacheStream cut(Hex(hex));
    EXPECT_THROW(
        {
          if (QByteArray(hex).startsWith("04"))
            cut.ReadStr();
          else if (QByteArray(hex).startsWith("05"))
            cut.ReadDec();
          else
            cut.ReadInt();
        },
        EQvgValueOutOfRange)
        << hex;
  }
}

// List framing: a count, the items, then the count -1 as end marker.
TEST(CacheStream, ListFraming) {
  TRCacheStream s;
  s.WriteCount(2);
  s.WriteKey(10);
  s.WriteKey(20);
  s.WriteCount(-1);
  s.SetPosition(0);
  std::vector<int> keys(static_cast<size_t>(s.ReadCount()));
  for (int& k : keys) k = s.ReadKey();
  s.ReadCount();
  EXPECT_EQ(keys, (std::vector<int>{10, 20}));
  EXPECT_EQ(s.Position(), s.Size());
}

}  // namespace
