#include <QClipboard>
#include <QLocale>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>
#include <cmath>
#include <thread>

#include "shared/appforms/MsgTestSupport.h"
#include "platform/rtl/Exception.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgGlobals.h"

static auto* const kEnv = ::testing::AddGlobalTestEnvironment(new MsgTestEnvironment);

namespace {
class Funcs : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetGlobals();
    ResetVersionGates();
    ResetServerClock();
  }
  void TearDown() override {
    ResetGlobals();
    ResetVersionGates();
    ResetServerClock();
    SetServerClockSeam({});
    SetCmdLineArgs({});
  }
};
}  // namespace

TEST_F(Funcs, NullMarkers) {
  EXPECT_EQ(ResNullToEmpty("  RES_NULL "), "");
  EXPECT_EQ(ResNullToEmpty(" x "), "x");
  EXPECT_FALSE(IsResNull("  RES_NULL "));
  EXPECT_TRUE(IsResNull("RES_NULL"));
  EXPECT_FALSE(IsResNull("res_null"));
  EXPECT_TRUE(IsNullInteger(INT32_MIN));
  EXPECT_TRUE(IsNullSmallInt(-32768));
  EXPECT_FALSE(IsPositiveKey(0));
  EXPECT_TRUE(IsPositiveKey(1));
}

TEST_F(Funcs, NormaliseVersion) {
  const struct {
    const char* In;
    const char* Out;
  } cases[] = {{"7.0.4", "07.00.04.00"},       {"7.00.04.00", "07.00.04.00"}, {"7-0-4", "07.00.04.00"},
               {"v7.0.4.0", "07.00.04.00"},    {" 9.0.16.14", "09.00.16.14"}, {"10.123.1.2", "10.123.01.02"},
               {"", ""}};
  RecordingAnswerer answers;
  for (const auto& c : cases) EXPECT_EQ(NormaliseVersion(c.In), c.Out) << c.In;
  EXPECT_TRUE(answers.Shown.empty());

  EXPECT_EQ(NormaliseVersion("abc"), "");
  ASSERT_EQ(answers.Shown.size(), 1u);
  EXPECT_EQ(answers.Shown[0].Text, "Version number abc not in exptected x.x.x.x format");
  EXPECT_EQ(answers.Shown[0].DlgType, mtError);
  EXPECT_EQ(answers.Shown[0].Buttons, TMsgDlgButtons{mbAbort});
}

TEST_F(Funcs, ExtractLeadingInt) {
  QString t = "  ab12cd34";
  qint32 v = 0;
  EXPECT_TRUE(ExtractLeadingInt(t, v, -1));
  EXPECT_EQ(v, 12);
  EXPECT_EQ(t, "cd34");
  EXPECT_TRUE(ExtractLeadingInt(t, v, 1));
  EXPECT_EQ(v, 3);
  EXPECT_EQ(t, "4");
  t = "xyz";
  v = 0;
  EXPECT_FALSE(ExtractLeadingInt(t, v, -1));
  EXPECT_EQ(v, 0);
  t = "99999999999";
  EXPECT_THROW(ExtractLeadingInt(t, v, -1), EConvertError);
}

TEST_F(Funcs, VersionGatesUseTargetOrFileVersionAndCache) {
  // Without VERSION the program's own file version (9.00.16.x) is the target.
  EXPECT_TRUE(ServerVersionAtLeast("7.00.04.00"));
  EXPECT_FALSE(ServerVersionAtLeast("9.00.16.15"));
  EXPECT_TRUE(ServerVersionBelow("9.00.16.15"));

  ResetVersionGates();
  TargetVersion = "7.0.3.0";
  EXPECT_FALSE(ServerVersionAtLeast("7.00.04.00"));
  EXPECT_TRUE(ServerVersionAtLeast("7.00.03.00"));
  // The first answer for a text stays for the run.
  TargetVersion = "8.0.0.0";
  EXPECT_FALSE(ServerVersionAtLeast("7.00.04.00"));
  EXPECT_TRUE(ServerVersionAtLeast("7.00.04.00 "));  // another text is asked afresh
  ResetVersionGates();
  EXPECT_TRUE(ServerVersionAtLeast("7.00.04.00"));

  // A gate without digits normalises to nothing, which no version is below.
  RecordingAnswerer answers;
  EXPECT_FALSE(ServerVersionBelow("none"));
  EXPECT_EQ(answers.Shown.size(), 1u);
  EXPECT_FALSE(ServerVersionBelow("none"));  // cached: no second message
  EXPECT_EQ(answers.Shown.size(), 1u);
}

TEST_F(Funcs, VersionGatesFromSeveralThreads) {
  TargetVersion = "7.0.4.0";
  std::vector<std::thread> threads;
  std::atomic<int> wrong{0};
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 200; ++i) {
        const QString gate = QStringLiteral("7.00.%1.00").arg((i + t) % 10);
        const bool expected = (i + t) % 10 <= 4;
        if (ServerVersionAtLeast(gate) != expected) ++wrong;
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(wrong.load(), 0);
}

// A fake local clock that moves only when the sampler pauses; the server's
// samples are fixed offsets from it, so ties are exact.
struct FakeClock {
  TDateTime Local = 45000.25;  // 06:00:00
  QStringList Steps;
  ServerClockSeam Seam() {
    return {[this] { return Local; },
            [this](std::chrono::milliseconds ms) {
              Steps << QStringLiteral("pause %1").arg(ms.count());
              Local += ms.count() / 1000.0 / rtl::SecsPerDay;
            }};
  }
};

TEST_F(Funcs, ServerClockTakesTheSmallestSample) {
  const struct {
    double Samples[3];  // server minus local, seconds
    double Offset;
  } cases[] = {
      {{5, -3, 3}, -3},   // the third ties the choice and does not replace it
      {{2, -2, 9}, -2},   // the second ties the first and replaces it
      {{-1, 4, 0}, 0},    //
      {{2.4, 7, -9}, 2},  // the offset is rounded to a whole second
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.Samples));
    FakeClock clock;
    SetServerClockSeam(clock.Seam());
    ResetServerClock();
    int call = 0;
    ServerTimeSource = [&] {
      clock.Steps << QStringLiteral("sample");
      return clock.Local + c.Samples[call++] / rtl::SecsPerDay;
    };
    EXPECT_DOUBLE_EQ(ServerNow(), RoundToSecond(clock.Local + c.Offset / rtl::SecsPerDay));
    EXPECT_EQ(clock.Steps, (QStringList{"sample", "pause 100", "sample", "pause 100", "sample"}));
    clock.Local += 10 / rtl::SecsPerDay;
    EXPECT_DOUBLE_EQ(ServerNow(), RoundToSecond(clock.Local + c.Offset / rtl::SecsPerDay));
    EXPECT_EQ(call, 3);  // measured once
  }
}

TEST_F(Funcs, ServerClockMeasuresAgainAfterAFailingSource) {
  FakeClock clock;
  SetServerClockSeam(clock.Seam());
  ServerTimeSource = []() -> TDateTime { throw Exception("server gone"); };
  EXPECT_THROW(ServerNow(), Exception);
  int calls = 0;
  ServerTimeSource = [&] {
    ++calls;
    return clock.Local + 60 / rtl::SecsPerDay;
  };
  EXPECT_DOUBLE_EQ(ServerNow(), RoundToSecond(clock.Local + 60 / rtl::SecsPerDay));
  EXPECT_EQ(calls, 3);
}

TEST_F(Funcs, ServerClockWithoutSourceIsTheLocalClockRounded) {
  FakeClock clock;
  clock.Local += 0.6 / rtl::SecsPerDay;
  SetServerClockSeam(clock.Seam());
  EXPECT_DOUBLE_EQ(ServerNow(), 45000.25 + 1 / rtl::SecsPerDay);
  EXPECT_TRUE(clock.Steps.isEmpty());
}

TEST_F(Funcs, RoundToSecond) {
  const double day = 45000;
  EXPECT_DOUBLE_EQ(RoundToSecond(day + 10.4 / rtl::SecsPerDay) * rtl::SecsPerDay, day * rtl::SecsPerDay + 10);
  EXPECT_DOUBLE_EQ(RoundToSecond(day + 10.6 / rtl::SecsPerDay) * rtl::SecsPerDay, day * rtl::SecsPerDay + 11);
  EXPECT_DOUBLE_EQ(RoundToSecond(0.5 / rtl::SecsPerDay) * rtl::SecsPerDay, 0);  // half to even
  EXPECT_DOUBLE_EQ(RoundToSecond(1.5 / rtl::SecsPerDay) * rtl::SecsPerDay, 2);
}

TEST_F(Funcs, CommandLineSwitches) {
  const struct {
    QStringList Args;
    const char* Value;
  } cases[] = {
      {{"prog", "/version", "8.0.2.0"}, "8.0.2.0"},
      {{"prog", "-VERSION"}, ""},
      {{"prog", "-VERSION", "-nss"}, ""},
      {{"prog", "-Version", "/x", "-version", "1"}, ""},  // the first switch decides
      {{"prog", "version", "1"}, ""},                      // no switch character
      {{"prog", "-user", "a/b", "-VERSION", "7.1"}, "7.1"},
  };
  for (const auto& c : cases) {
    SetCmdLineArgs(c.Args);
    EXPECT_EQ(GetCmdLineParam("VERSION"), c.Value) << c.Args.join(' ').toStdString();
  }
  QString v;
  GetCmdLineParam({"prog", "config", "Testing"}, "config", "", v);  // empty set: every item is a switch
  EXPECT_EQ(v, "");
  GetCmdLineParam({"prog", "xconfig", "Testing"}, "config", "", v);
  EXPECT_EQ(v, "Testing");
}

TEST_F(Funcs, CharsetNames) {
  const struct {
    const char* Name;
    int CodePage;
  } cases[] = {{"utf-8", 65001},   {"UTF_8", 65001},       {"windows-1250", 1250}, {"ISO-8859-15", 28605},
               {"iso_8859_16", 28592}, {"Shift_JIS", 932}, {"windows-874", 4242},  {"ISOUTF8", 4242},
               {"WINDOWSUTF8", 4242},  {"windows-1252", -1}};
  for (const auto& c : cases) {
    ServerCodePage = 4242;
    ClientCodePage = 1252;
    CodePageFromCharsetName(c.Name);
    EXPECT_EQ(ServerCodePage, c.CodePage) << c.Name;
  }
}

TEST_F(Funcs, CodePagesThroughIconv) {
  QByteArray bytes;
  EXPECT_TRUE(EncodeCodePage(QString::fromUtf8("Grüße €"), 1252, bytes));
  EXPECT_EQ(bytes, QByteArray("Gr\xFC\xDF" "e \x80"));
  EXPECT_EQ(DecodeCodePage(bytes, 1252), QString::fromUtf8("Grüße €"));
  EXPECT_FALSE(EncodeCodePage(QString::fromUtf8("a日本b"), 1252, bytes));
  EXPECT_EQ(bytes, "a??b");
  EXPECT_TRUE(EncodeCodePage(QString::fromUtf8("Привет"), 1251, bytes));
  EXPECT_EQ(DecodeCodePage(bytes, 1251), QString::fromUtf8("Привет"));
  EXPECT_EQ(DecodeCodePage("\xC4", 28591), QString::fromUtf8("Ä"));
  EXPECT_EQ(CodePageName(28592), "ISO-8859-2");

  // The check warns with message 41283.
  RecordingAnswerer answers;
  QString text;
  EXPECT_TRUE(WideToAnsiChecked(QString::fromUtf8("café"), text, true));
  EXPECT_EQ(text, QString::fromUtf8("café"));
  EXPECT_FALSE(WideToAnsiChecked(QString::fromUtf8("x→y"), text, true));
  EXPECT_EQ(text, "x?y");
  ASSERT_EQ(answers.Shown.size(), 1u);
  EXPECT_TRUE(answers.Shown[0].Text.contains("41283"));
  EXPECT_FALSE(WideTextIsAnsi(QString::fromUtf8("x→y"), false));
  EXPECT_EQ(answers.Shown.size(), 1u);
}

TEST_F(Funcs, Clipboard) {
  QClipboard* cb = QGuiApplication::clipboard();
  cb->setText(QString::fromUtf8("plain é"));
  QString text = "old";
  EXPECT_TRUE(GetClipboardText(text, false));
  EXPECT_EQ(text, QString::fromUtf8("plain é"));
  cb->setText(QString::fromUtf8("Ω"));
  EXPECT_FALSE(ClipboardTextIsAnsi(false));
  cb->clear();
  text = "kept";
  EXPECT_TRUE(GetClipboardText(text, false));
  EXPECT_EQ(text, "kept");
}

TEST_F(Funcs, LocaleCodes) {
  EXPECT_EQ(LanguageCodeToLcid("en-US"), 0x0409u);
  EXPECT_EQ(LanguageCodeToLcid("de_DE"), 0x0407u);
  EXPECT_EQ(LanguageCodeToLcid("de"), 0x0007u);
  EXPECT_EQ(LanguageCodeToLcid("xx"), 0u);
  EXPECT_EQ(LcidToLanguageCode(0x0407), "de-DE");
  EXPECT_EQ(LcidToLanguageCode(0x0007), "de");
  EXPECT_EQ(LcidToLanguageCode(0), "en");
  EXPECT_FALSE(IsVistaOrOlder());
}

TEST_F(Funcs, EnvironmentAndFiles) {
  qputenv("QVG_TEST_DIR", "/opt/x");
  qunsetenv("QVG_TEST_UNSET");
  QString t = "%QVG_TEST_DIR%/users";
  EXPECT_TRUE(ExpandPercentVars(t));
  EXPECT_EQ(t, "/opt/x/users");
  t = "%QVG_TEST_UNSET%/users";
  EXPECT_FALSE(ExpandPercentVars(t));
  EXPECT_EQ(t, "%QVG_TEST_UNSET%/users");
  t = "100% sure %QVG_TEST_DIR%";
  EXPECT_TRUE(ExpandPercentVars(t));  // a blank cancels the open reference
  EXPECT_EQ(t, "100% sure /opt/x");
  t = "no refs";
  EXPECT_FALSE(ExpandPercentVars(t));
  t = " %QVG_TEST_DIR%\\a %QVG_TEST_UNSET% ";
  EXPECT_TRUE(ExpandEnvText(t));
  EXPECT_EQ(t, "/opt/x\\a %QVG_TEST_UNSET%");
  t = QString(2000, 'a');
  EXPECT_FALSE(ExpandEnvText(t));
  QString v;
  GetEnvVar("QVG_TEST_DIR", v);
  EXPECT_EQ(v, "/opt/x");
  GetTempDirectory(v);
  EXPECT_TRUE(v.endsWith('/'));

  QTemporaryDir dir;
  const QString file = dir.filePath("patch.lvl");
  QString line = "unchanged";
  EXPECT_FALSE(ReadLastLine(file, line));
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("Release 8.1\nRolling Patch 083\nend\n");
  f.close();
  EXPECT_TRUE(ReadLastLine(file, line));
  EXPECT_EQ(line, "end");
  EXPECT_TRUE(FindLineContaining(file, "rolling", line));
  EXPECT_EQ(line, "Rolling Patch 083");
  EXPECT_TRUE(FindLineContaining(file, "absent", line));
  EXPECT_EQ(line, "end");
  EXPECT_FALSE(FindLineContaining(dir.filePath("none"), "x", line));
  EXPECT_THROW(ReadLastLine(dir.path(), line), EInOutError);  // exists, cannot be read as a file
}

TEST_F(Funcs, WindowsPathsAndFolderNames) {
  const std::pair<const char*, const char*> paths[] = {{"users\\ADMIN\\Cache", "users/ADMIN/Cache"},
                                                       {"/home/u\\\\x//y\\", "/home/u/x/y/"},
                                                       {"..\\config", "../config"},
                                                       {"", ""}};
  for (const auto& [windows, local] : paths)
    EXPECT_EQ(NormalisePath(QString::fromLatin1(windows)), QString::fromLatin1(local));
  for (const char* good : {"Prod", "a.b", "My Server 2", ".hidden"})
    EXPECT_TRUE(IsSafePathName(QString::fromLatin1(good))) << good;
  for (const char* bad : {"", ".", "..", "../x", "a..b", "a/b", "a\\b", "tab\there", "nl\n"})
    EXPECT_FALSE(IsSafePathName(QString::fromLatin1(bad))) << bad;
}

TEST_F(Funcs, FormBoundsInRegistry) {
  TempRegistry registry;
  QWidget form;
  form.setObjectName("frmFact");
  form.setGeometry(40, 50, 300, 200);
  const QPoint before = form.pos();
  RestoreFormBounds(&form, "Tools");  // nothing stored
  EXPECT_EQ(form.pos(), before);
  EXPECT_EQ(form.size(), QSize(300, 200));
  SaveFormBounds(&form, "Tools");
  QWidget other;
  other.setObjectName("frmFact");
  other.setGeometry(0, 0, 10, 10);
  RestoreFormBounds(&other, "Tools");
  EXPECT_EQ(other.size(), QSize(300, 200));
  EXPECT_EQ(other.pos(), form.pos());
}

TEST_F(Funcs, Tokens) {
  const struct {
    const char* Text;
    QChar Delim;
    bool AllowMissing;
    bool Result;
    const char* Token;
    const char* Rest;
  } cases[] = {
      {"  abc,def", ',', false, true, "abc", "def"},
      {"'it''s, ok' , next", ',', false, true, "it's, ok", " next"},
      {"last", ',', false, false, "last", ""},
      {"last", ',', true, true, "last", ""},
      {"'q'  x", ' ', false, true, "q", " x"},
  };
  for (const auto& c : cases) {
    QString text = c.Text, token;
    int failed = 0;
    QStringList errors;
    EXPECT_EQ(ExtractTokenEx(text, token, c.Delim, c.AllowMissing, failed, &errors), c.Result) << c.Text;
    EXPECT_EQ(token, c.Token) << c.Text;
    EXPECT_EQ(text, c.Rest) << c.Text;
    EXPECT_EQ(failed, c.Result ? 0 : 1);
    if (!c.Result) {
      EXPECT_EQ(errors, (QStringList{QString(c.Delim), c.Token}));
    }
  }
}

TEST_F(Funcs, TextsNumbersBits) {
  EXPECT_EQ(MakeMenuCaption("New__Object__X"), "New&Object__X");
  QString d = " 12 34 ";
  EXPECT_TRUE(IsDigitText(d, true));
  EXPECT_EQ(d, "1234");
  d = " 12 34 ";
  EXPECT_FALSE(IsDigitText(d, false));
  d = "   ";
  EXPECT_TRUE(IsDigitText(d, false));
  d = "";
  EXPECT_FALSE(IsDigitText(d, false));
  EXPECT_DOUBLE_EQ(StrToFloatAnySeparator("1.5"), 1.5);
  EXPECT_DOUBLE_EQ(StrToFloatAnySeparator("1,5"), 1.5);
  EXPECT_THROW(StrToFloatAnySeparator("x"), EConvertError);
  for (const char* none : {"nan", "inf", "-inf", "1,5e999"}) EXPECT_THROW(StrToFloatAnySeparator(none), EConvertError) << none;
  QString s, e;
  DayBoundsText(45000.75, s, e);
  EXPECT_EQ(s, "45000");
  EXPECT_TRUE(e.startsWith("45000.99998")) << e.toStdString();
  QString stamp;
  TimeStampText(stamp);
  EXPECT_EQ(stamp.size(), 15);
  EXPECT_EQ(stamp.at(8), ' ');
  EXPECT_TRUE(IsBitSet(SetBit(0, 33), 1));  // modulo 32
  EXPECT_EQ(SetBit(0, 31), INT32_MIN);
  EXPECT_EQ(ClearBit(-1, 0), -2);
  EXPECT_FALSE(IsBitSet(4, 1));
}

// The day bounds as day-number texts (as search clause operands hold them) have one form in every locale, a
// full stop for the decimal separator, so that a session in another locale reads the same day.
TEST_F(Funcs, DayBoundsHaveOneFormInEveryLocale) {
  const struct {
    QLocale::Language Language;
    QLocale::Country Country;
    double Value;
    const char* Start;
    const char* End;
  } cases[] = {
      {QLocale::English, QLocale::UnitedKingdom, 45000.75, "45000", "45000.9999884259"},
      {QLocale::German, QLocale::Germany, 45000.75, "45000", "45000.9999884259"},
      {QLocale::French, QLocale::France, 0.5, "0", "0.999988425925926"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.End);
    QLocale::setDefault(QLocale(c.Language, c.Country));
    QString start, end;
    DayBoundsText(c.Value, start, end);
    EXPECT_EQ(start, QString::fromLatin1(c.Start));
    EXPECT_EQ(end, QString::fromLatin1(c.End));
    EXPECT_NEAR(StrToFloatAnySeparator(end), std::trunc(c.Value) + 86399.0 / 86400, 1e-9);
  }
  QLocale::setDefault(QLocale::c());
}

TEST_F(Funcs, PublishedPropertiesAndSmallOnes) {
  QLineEdit edit;
  edit.setObjectName("edtName");
  edit.setEchoMode(QLineEdit::Password);
  QVariant v;
  GetPublishedPropValue(&edit, "objectName", v);
  EXPECT_EQ(v.toString(), "edtName");
  GetPublishedPropValue(&edit, "echoMode", v);
  EXPECT_EQ(v.toInt(), int(QLineEdit::Password));
  GetPublishedPropValue(&edit, "maxLength", v);  // a plain integer
  EXPECT_FALSE(v.isValid());
  GetPublishedPropValue(&edit, "nothing", v);
  EXPECT_FALSE(v.isValid());

  for (int n : {40070, 41599, 41629, 41758}) EXPECT_TRUE(IsLocalOnlyMessage(n));
  EXPECT_FALSE(IsLocalOnlyMessage(41280));
  int before = 0, after = 0;
  CallBeforeDialogHook(nullptr);  // unset: nothing happens
  BeforeDialogHook = [&](TQvgBaseMsgHandler*) { ++before; };
  AfterDialogHook = [&](TQvgBaseMsgHandler*) { ++after; };
  CallBeforeDialogHook(nullptr);
  CallAfterDialogHook(nullptr);
  EXPECT_EQ(before + after, 2);
  EXPECT_GT(SampleTextWidth(edit.font()), SampleTextWidth(edit.font()) / 2);
  EXPECT_GT(GetFontHeight(edit.font()), 0);
}
