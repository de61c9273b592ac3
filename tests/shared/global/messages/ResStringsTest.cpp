#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "shared/appforms/MsgTestSupport.h"
#include "src/shared/global/QvgException.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/shared/global/QvgResStrings.h"

static auto* const kEnv = ::testing::AddGlobalTestEnvironment(new MsgTestEnvironment);

namespace {

// The texts of the shipped catalogue.
class ResStrings : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetGlobals();
    ResetMessageLibraries();
  }
  void TearDown() override {
    ResetGlobals();
    qunsetenv("LOOMSTEAD_MESSAGES_DIR");
    QLocale::setDefault(QLocale::c());
    ResetMessageLibraries();
  }
};

// A message folder of the test's own.
class OwnCatalogue : public ResStrings {
 protected:
  void SetUp() override {
    ResStrings::SetUp();
    qputenv("LOOMSTEAD_MESSAGES_DIR", FDir.path().toLocal8Bit());
  }
  void Write(const QString& name, const QString& content) {
    QFile f(FDir.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content.toUtf8());
  }
  void WriteParams() {
    Write("cx_errparam.txt", "99\tDetails\n139\tNewLine\n140\tNothing\n208\tA\n209\tB\n210\tC\n211\tD\n212\tE\n"
                             "40\tFileName\n7\t{Nothing}\n");
  }
  QString SpecialTexts() {
    return "1461\tText A\n1462\tText B\n1463\tText C {FileName}\n1464\tText D\n1465\tText E\n";
  }
  QTemporaryDir FDir;
};

}  // namespace

TEST_F(ResStrings, TextCauseAndActionByNumber) {
  const QString text = LoadResourceString(41280, false, true);
  EXPECT_EQ(text, "An unexpected error has occurred.{Details}");
  QString cause, action;
  LoadMessageCause(41280, cause);
  LoadMessageAction(41280, action);
  EXPECT_TRUE(cause.startsWith("The program met an error")) << cause.toStdString();
  EXPECT_TRUE(action.startsWith("Press Help")) << action.toStdString();
  // Cause and action never carry a key, the message text always does.
  QString keyed;
  LoadMessageText(40865, keyed);
  EXPECT_TRUE(keyed.startsWith("<RJ-40865>  The connection")) << keyed.toStdString();
}

TEST_F(ResStrings, ShowKeysSwitchAddsKeyExceptToSampleTexts) {
  ShowMessageKeys = true;
  EXPECT_EQ(LoadResourceString(41280, false, true), "<RJ-41280>  An unexpected error has occurred.{Details}");
  EXPECT_EQ(LoadResourceString(40698, false, true), "x");
  EXPECT_EQ(LoadResourceString(40701, false, true), "W");
}

TEST_F(ResStrings, MessageKeys) {
  EXPECT_EQ(GetMessageKey(7, true), "<RJ-00007>  ");
  EXPECT_EQ(GetMessageKey(41280, true), "<RJ-41280>  ");
  EXPECT_EQ(WrapMessageKey("CX-1"), "<CX-1>  ");
  EXPECT_TRUE(IsServerMessageNo(39999));
  EXPECT_FALSE(IsServerMessageNo(40000));
  EXPECT_TRUE(IsClientMessageNo(40000));
  EXPECT_TRUE(IsClientMessageNo(44999));
  EXPECT_FALSE(IsClientMessageNo(45000));
}

TEST_F(ResStrings, ConstructMessagePlaceholders) {
  const QStringList withX{"x=1"};
  const QStringList withOther{"y=2"};
  EXPECT_EQ(ConstructMessage("a {x} b"), "a {x} b");  // no list: left as written
  EXPECT_EQ(ConstructMessage("a {x} b", &withX), "a 1 b");
  EXPECT_EQ(ConstructMessage("a {X} b", &withX), "a 1 b");  // names without regard to case
  EXPECT_THROW(ConstructMessage("a {x} b", &withOther), EQvgException);
  EXPECT_EQ(ConstructMessage("before{Nothing}after"), "beforeafter");
  EXPECT_EQ(ConstructMessage("one{NewLine}two"), "one\r\ntwo");
  EXPECT_EQ(ConstructMessage("x{NotSaved}"), "xYour changes have not been saved.");
  // Parameter 99 may be missing from the list.
  EXPECT_EQ(ConstructMessage("oops.{Details}", &withOther), "oops.");
  // Replacement texts are not scanned again.
  const QStringList braces{"x={Nothing}"};
  EXPECT_EQ(ConstructMessage("{x}", &braces), "{Nothing}");
  try {
    ConstructMessage("a {x} b {y", &withX);
    FAIL() << "no error";
  } catch (const EQvgException& e) {
    EXPECT_EQ(e.Message(), "ConstructMessage: Closing Brace Not Found in Error Message [a {x} b {y]");
  }
  try {
    ConstructMessage("a {x}", &withOther);
    FAIL() << "no error";
  } catch (const EQvgException& e) {
    EXPECT_EQ(e.Message(),
              "ConstructMessage: Error Message [a {x}]\r\nRequired parameter 'x' is not in parameter list:\r\ny=2\r\n");
  }
}

TEST_F(ResStrings, BuildMessageFillsParameters) {
  QString text;
  BuildMessage(41321, {40}, {"libnqw32.so"}, false, text);
  EXPECT_EQ(text, "The library libnqw32.so could not be loaded.");
  BuildMessageText(40978, {56, 40}, {"nqwCall", "libnqw32.so"}, text);
  EXPECT_EQ(text, "<RJ-40978>  The function nqwCall cannot be found in libnqw32.so.");
  // A repeated name keeps the last value.
  BuildMessage(41321, {40, 40}, {"first", "second"}, false, text);
  EXPECT_EQ(text, "The library second could not be loaded.");
  try {
    BuildMessage(41321, {40}, {}, false, text);
    FAIL() << "no error";
  } catch (const EQvgException& e) {
    EXPECT_EQ(e.Message(), "Cannot parse message.  Message parameter arrays differ in size.");
    EXPECT_EQ(e.MsgNo, 0);
  }
}

TEST_F(ResStrings, MissingTextRaisesWithStringId) {
  try {
    LoadResourceString(44998, false, false);
    FAIL() << "no error";
  } catch (const EQvgException& e) {
    EXPECT_EQ(e.Message(), "Could not load message 4998 from the message file cx_errmsg.txt.");
    EXPECT_EQ(e.MsgNo, -256);
    ASSERT_TRUE(e.Debug);
    EXPECT_EQ(e.Debug->MethodName, "LoadResourceString");
  }
  EXPECT_THROW(LoadParam(9999), EQvgException);
}

TEST_F(OwnCatalogue, MissingCatalogueRaisesOncePerRun) {
  try {
    LoadResourceString(41280, false, false);
    FAIL() << "no error";
  } catch (const EQvgException& e) {
    EXPECT_EQ(e.Message(), "The message file 'cx_errmsg.txt' is missing.  Please contact support.");
    EXPECT_EQ(e.MsgNo, -256);
    ASSERT_TRUE(e.Debug);
    EXPECT_TRUE(e.Debug->ClientError);
    EXPECT_EQ(e.Debug->UnitName, "QvgResStrings");
    EXPECT_EQ(e.Debug->MethodName, "LoadErrMsgLibrary");
    EXPECT_EQ(e.Debug->Area, "Messages");
  }
  EXPECT_EQ(LoadResourceString(41280, false, false), "");
  // The flag is shared: the parameter file does not raise either.
  EXPECT_EQ(LoadParam(40), "");
  // Without parameter names every parameter is ignored.
  Write("cx_errmsg.txt", SpecialTexts() + "1321\tLibrary missing.\n");
  QString text;
  BuildMessage(41321, {40}, {"libx.so"}, false, text);
  EXPECT_EQ(text, "Library missing.");
}

TEST_F(OwnCatalogue, LanguageVariantComesFirst) {
  WriteParams();
  Write("cx_errmsg.txt", SpecialTexts() + "1280\tUnexpected error.\n");
  Write("cx_errmsg.de", SpecialTexts() + "1280\tUnerwarteter Fehler.\n");
  EXPECT_EQ(GetErrMsgLibraryName(), "cx_errmsg.txt");
  EXPECT_EQ(LoadResourceString(41280, false, false), "Unexpected error.");
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  EXPECT_EQ(GetErrMsgLibraryName(), "cx_errmsg.de");
  EXPECT_EQ(LoadResourceString(41280, false, false), "Unerwarteter Fehler.");
  QLocale::setDefault(QLocale(QLocale::French, QLocale::France));  // no French file
  EXPECT_EQ(LoadResourceString(41280, false, false), "Unexpected error.");
}

TEST_F(OwnCatalogue, SpecialTextsKeepTheirOwnPlaceholdersAndLongTextsAreCut) {
  WriteParams();
  Write("cx_errmsg.txt", SpecialTexts() + "1\t" + QString(3000, 'x') + "\n2\tSee: {C}\n");
  EXPECT_EQ(LoadResourceString(40001, false, true).size(), 2047);
  EXPECT_EQ(LoadResourceString(40002, false, false), "See: Text C {FileName}");
  // A parameter whose name resolves to nothing is skipped.
  QString text;
  BuildMessage(40002, {7}, {"ignored"}, false, text);
  EXPECT_EQ(text, "See: Text C {FileName}");
}

TEST_F(OwnCatalogue, DamagedCatalogueIsReported) {
  Write("cx_errmsg.txt", "1280\tfine\nbroken line\n");
  try {
    LoadResourceString(41280, false, false);
    FAIL() << "no error";
  } catch (const EQvgException& e) {
    EXPECT_TRUE(e.Message().contains("is damaged (line 2")) << e.Message().toStdString();
    EXPECT_EQ(e.MsgNo, -256);
  }
}
