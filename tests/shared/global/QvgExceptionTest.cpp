#include <gtest/gtest.h>

#include "src/shared/global/QvgException.h"
#include "support/TraceCapture.h"

class ExceptionTest : public TraceTest {};

TEST_F(ExceptionTest, ConstructorsSetTextsFlagsAndParameters) {
  EQvgException byId = EQvgException::CreateMsgID(40865, nullptr, true);
  EXPECT_EQ(byId.Message(), QStringLiteral("MsgID: 40865"));
  EXPECT_EQ(byId.MsgNo, 40865);
  EXPECT_TRUE(byId.LocalMsg);
  EXPECT_FALSE(byId.PlainText);
  EXPECT_TRUE(byId.ParamIds.isEmpty());
  EXPECT_EQ(byId.Debug, nullptr);

  EQvgException byParams =
      EQvgException::CreateMsgParams(41361, nullptr, false, {116, 2}, {QStringLiteral("a"), QStringLiteral("b")});
  EXPECT_EQ(byParams.Message(), QStringLiteral("[41361["));
  EXPECT_EQ(byParams.ParamIds, (QList<int>{116, 2}));
  EXPECT_EQ(byParams.ParamValues, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
  EXPECT_FALSE(byParams.PlainText);

  EQvgException ready(QStringLiteral("ready"), MsgNoReadyText, new TQvgMsgDebug(true, "U", "M", "A", "m"));
  EXPECT_TRUE(ready.PlainText);
  EXPECT_FALSE(ready.LocalMsg);
  EXPECT_FALSE(ready.OwnsData);
  EXPECT_EQ(ready.Data, nullptr);
  ASSERT_NE(ready.Debug, nullptr);
  EXPECT_EQ(ready.Debug->UnitName, QStringLiteral("U"));

  EQvgException fmt = EQvgException::CreateFmt("%s has %d", "x", 3);
  EXPECT_EQ(fmt.Message(), QStringLiteral("x has 3"));
  EXPECT_TRUE(fmt.PlainText);
  EXPECT_EQ(fmt.MsgNo, 0);
}

TEST_F(ExceptionTest, AddDebugTextAddsLineBreakEvenWhenEmpty) {
  EQvgException e(QStringLiteral("x"), 0);
  e.AddDebugText(QStringLiteral("x"));
  ASSERT_NE(e.Debug, nullptr);
  EXPECT_FALSE(e.Debug->ClientError);
  EXPECT_EQ(e.Debug->Message, QStringLiteral("\r\nx"));
  e.AddDebugText(QString());
  EXPECT_EQ(e.Debug->Message, QStringLiteral("\r\nx\r\n"));
}

TEST_F(ExceptionTest, CopiesKeepDetailAndAreNotTracedAgain) {
  Trace()->SetFlags(1u << tcExceptions);
  try {
    throw EQvgException::CreateMsgParams(41361, new TQvgMsgDebug(true, "U", "M", "A", "m"), true, {1}, {"v"});
  } catch (const EQvgException& e) {
    ASSERT_NE(e.Debug, nullptr);
    EXPECT_EQ(e.Debug->Area, QStringLiteral("A"));
    EXPECT_EQ(e.ParamValues, QStringList{QStringLiteral("v")});
  }
  EXPECT_EQ(Capture.Lines(), QStringList{QStringLiteral("[41361[")});
}

// Each class traces itself by its own rule, and only the most derived
// TraceSelf runs.
TEST_F(ExceptionTest, EachClassTracesByItsOwnRule) {
  struct Case {
    const char* name;
    quint32 flags;
    std::function<void()> raise;
    QStringList expected;
  };
  auto fatal = [] { EQvgFatal e(QStringLiteral("gone"), 40865); };
  auto fatalById = [] { EQvgFatal::CreateMsgID(40865, nullptr, true); };
  auto base = [] { EQvgException e(QStringLiteral("base"), 0); };
  auto notFound = [] { EQvgObjectNotFound e(QStringLiteral("nf")); };
  auto assertion = [] { EQvgAssert e(QStringLiteral("ASSERTION FAILURE: x"), MsgNoReadyText); };
  const Case cases[] = {
      {"fatal, no categories", 0, fatal, {QStringLiteral("===FATAL=== gone")}},
      {"fatal by id, no categories", 0, fatalById, {QStringLiteral("===FATAL=== MsgID: 40865")}},
      {"fatal, all categories", 0xFFFFFFFF, fatal, {QStringLiteral("===FATAL=== gone")}},
      {"base without bit 16", 1u << tcAssertions, base, {}},
      {"base with bit 16", 1u << tcExceptions, base, {QStringLiteral("base")}},
      {"not-found like the base", 1u << tcAssertions, notFound, {}},
      {"not-found with bit 16", 1u << tcExceptions, notFound, {QStringLiteral("nf")}},
      {"assert with bit 15", 1u << tcAssertions, assertion, {QStringLiteral("ASSERTION FAILURE: x")}},
      {"assert with only bit 16", 1u << tcExceptions, assertion, {}},
  };
  for (const Case& c : cases) {
    CapturingObserver capture;
    Trace()->AddObserver(&capture);
    Trace()->SetFlags(c.flags);
    c.raise();
    Trace()->RemoveObserver(&capture);
    EXPECT_EQ(capture.Lines(), c.expected) << c.name;
  }
}

TEST_F(ExceptionTest, NothingIsTracedWhileTracingIsOff) {
  Trace()->SetActive(false);
  Trace()->SetFlags(0xFFFFFFFF);
  EQvgFatal fatal(QStringLiteral("gone"), 40865);
  EQvgException base(QStringLiteral("base"), 0);
  EXPECT_TRUE(Capture.Lines().isEmpty());
}

TEST_F(ExceptionTest, SubclassesKeepTheirClassIdentity) {
  EQvgFatal f = EQvgFatal::CreateMsgID(40865, nullptr, true);
  EXPECT_STREQ(f.ClassName(), "EQvgFatal");
  EXPECT_TRUE(f.InheritsFrom(EQvgException::StaticClass()));
  EQvgNoVersionInformation nv(QStringLiteral("No Product Version found"));
  EXPECT_STREQ(nv.ClassName(), "EQvgNoVersionInformation");
  EXPECT_TRUE(nv.InheritsFrom(Exception::StaticClass()));
}
