// Returned array records read into typed arrays: elements of the array's own
// kind as they are, others converted as a Variant array would hold them, and
// texts of every code page laid back to back in one buffer.
#include <gtest/gtest.h>

#include <QStringList>

#include "platform/rtl/Exception.h"
#include "src/shared/global/QvgException.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/stubs/StubCall.h"
#include "support/NqwRecords.h"

namespace {

constexpr int32_t IntNull = static_cast<int32_t>(0x80000000u);

QStringList Texts(const stubs::TextArray& a) { return a.ToList(); }

TEST(StubOutputsTest, ElementsOfAnotherKindConvertAsInAVariantArray) {
  Records rec;
  stubs::IntArray ints{99, 98, 97, 96, 95, 94, 93};  // replaced whole, not appended to
  stubs::ReadArray(rec.Array(0x61, {rec.Int(5, 1), rec.Int(7, 0x21), rec.Int(-3, 0x121), rec.Int(9, 1, 1),
                                    rec.Real(2.5, 2), rec.Text("12", 4)}),
                   ints);
  EXPECT_EQ(ints, (stubs::IntArray{5, 7, -3, 0, IntNull, 12}));

  stubs::RealArray reals;
  stubs::ReadArray(rec.Array(0x62, {rec.Real(0.25, 2), rec.Real(8, 2, 1), rec.Int(3, 1), rec.Text("1.5", 4)}), reals);
  EXPECT_EQ(reals, (stubs::RealArray{0.25, 0.0, 3.0, 1.5}));

  // An empty array.
  stubs::ReadArray(rec.Array(0x61, {}), ints);
  EXPECT_TRUE(ints.empty());
}

TEST(StubOutputsTest, TextsOfEveryKindShareOneBuffer) {
  Records rec;
  struct Case {
    int CodePage;
    const char* Umlaut;  // "tü" in that code page
  } cases[] = {{-1, "t\xfc"}, {65001, "t\xc3\xbc"}};  // Windows-1252 by default, then UTF-8
  for (const Case& c : cases) {
    SCOPED_TRACE(c.CodePage);
    ServerCodePage = c.CodePage;
    stubs::TextArray texts;
    texts.Append(u"left over");
    // A text taken back from the plain path must not leave its characters behind.
    stubs::ReadArray(rec.Array(0x64, {rec.Text("plain"), rec.Text(""), rec.Text(c.Umlaut), rec.Text("after"),
                                      rec.Text("gone", 4, 1), rec.Int(7, 1), rec.Text("RES_NULL"), rec.Text(" x ")}),
                     texts);
    EXPECT_EQ(Texts(texts), (QStringList{"plain", "", QStringLiteral("tü"), "after", "", "7", "RES_NULL", " x "}));
    EXPECT_EQ(texts.View(2), QStringLiteral("tü"));
    EXPECT_EQ(stubs::ValueAt(texts, 8), QString());
  }
  ServerCodePage = -1;
}

TEST(StubOutputsTest, ElementsThatCannotConvertAndForeignBlocksRaise) {
  Records rec;
  stubs::IntArray ints{1};
  EXPECT_THROW(stubs::ReadArray(rec.Array(0x61, {rec.Int(1, 1), rec.Text("x", 4)}), ints), EConvertError);
  TNqwValue foreign{};
  foreign.Type = 0x64;
  foreign.Value.Array.Count = 2;
  foreign.Value.Array.First = 0xdeadbeef;
  stubs::TextArray texts;
  EXPECT_THROW(stubs::ReadArray(foreign, texts), EQvgException);
  TNqwValue badText = rec.Text("ok");
  badText.Value.Text = 0xdeadbeef;
  EXPECT_THROW(stubs::ReadArray(rec.Array(0x64, {rec.Text("ok"), badText}), texts), EQvgException);
}

}  // namespace
