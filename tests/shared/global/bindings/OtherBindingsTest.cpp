// The expression, Tuxedo access and statistics bindings.
#include <sqlite3.h>

#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <cstring>

#include "src/shared/global/CXStatistics.h"
#include "src/shared/global/CommonTux.h"
#include "src/shared/global/QvgNQW.h"
#include "src/shared/global/QvgOTV.h"
#include "src/stubs/ServerInfoStubs.h"
#include "support/ServerFixture.h"
#include "support/TempEnv.h"
#include "shared/global/bindings/BindingTestSupport.h"

namespace {

template <typename Fn>
std::pair<int, QStringList> Raised(Fn&& fn) {
  try {
    fn();
  } catch (const EQvgException& e) {
    return {e.MsgNo, e.ParamValues};
  }
  return {0, {}};
}

TEST(OtvBindingTest, MissingLibraryAndExport) {
  QTemporaryDir empty;
  {
    LibraryFolder folder(empty.path());
    TQvgOTV otv;
    EXPECT_EQ(Raised([&] { otv.otv_create_value(); }),
              std::make_pair(41321, QStringList{QStringLiteral("libotv32.so")}));
  }
  LibraryFolder folder(LibraryFolder::Lacking());
  TQvgOTV otv;
  EXPECT_EQ(otv.otv_create_value(), 1u);
  TOtvDate d;
  EXPECT_EQ(Raised([&] { otv.otv_todate(1, &d); }),
            std::make_pair(40978, QStringList{QStringLiteral("otv_todate"), QStringLiteral("libotv32.so")}));
}

TEST(OtvBindingTest, ParsesAndFormatsByPattern) {
  TQvgOTV* otv = QvgOTV();
  uint32_t v = otv->otv_create_value();
  ASSERT_EQ(otv->otv_string_tovalue("05-03-2024 14:07:09", "dd-mm-yyyy hh:nn:ss", 4, v), 0);
  TOtvDate d{};
  ASSERT_EQ(otv->otv_todate(v, &d), 0);
  char buffer[OTV_FORMAT_BUFFER];
  ASSERT_EQ(otv->otv_format_date(d, "yyyy/m/d h.nn", buffer), 0);
  EXPECT_STREQ(buffer, "2024/3/5 14.07");
  // Bad texts, stale handles and unmarked dates are refused.
  EXPECT_NE(otv->otv_string_tovalue("31-02-2024 00:00:00", "dd-mm-yyyy hh:nn:ss", 4, v), 0);
  EXPECT_NE(otv->otv_string_tovalue("05-03-2024", "dd-mm-yyyy hh:nn:ss", 4, v), 0);
  EXPECT_NE(otv->otv_string_tovalue("05-03-2024 14:07:09", "dd-mm-yyyy hh:nn:ss", 4, v + (1u << 12)), 0);
  TOtvDate none{};
  EXPECT_NE(otv->otv_format_date(none, "yyyy", buffer), 0);
  EXPECT_STREQ(buffer, "");
}

class TuxBindingTest : public TempEnvTest {};

TEST_F(TuxBindingTest, Base64RoundTripAndFreesThroughTheLibrary) {
  TCommonTux* tux = TuxFunctions();
  const char bytes[] = "\x00\x01\xfe\xffLoomstead";
  char* text = nullptr;
  int32_t length = 0;
  ASSERT_GE(tux->Blob2Base64(bytes, sizeof bytes - 1, &text, &length), 0);
  EXPECT_STREQ(text, "AAH+/0xvb21zdGVhZA==");
  EXPECT_EQ(length, 20);
  void* back = nullptr;
  int32_t count = 0;
  ASSERT_GE(tux->Base642Blob(text, &back, &count), 0);
  ASSERT_EQ(count, static_cast<int32_t>(sizeof bytes - 1));
  EXPECT_EQ(std::memcmp(back, bytes, count), 0);
  tux->FreeDLLMem(text);
  tux->FreeDLLMem(back);
  EXPECT_LT(tux->Base642Blob("abc", &back, &count), 0);
  EXPECT_LT(tux->Base642Blob("ab=c", &back, &count), 0);
}

TEST_F(TuxBindingTest, EnvironmentClientInformationAndSession) {
  TCommonTux* tux = TuxFunctions();
  EXPECT_EQ(tux->SetEnv("ULOGPFX", "/tmp/ulog"), 0);
  EXPECT_STREQ(std::getenv("ULOGPFX"), "/tmp/ulog");
  char *host = nullptr, *address = nullptr;
  EXPECT_EQ(tux->GetClientInfo(&host, &address), 0);
  EXPECT_GT(std::strlen(address), 0u);
  int before = tux->Lookups();
  tux->SetSession(1, 1001);
  tux->SetSession(0, 0);
  EXPECT_EQ(tux->Lookups(), before + 2);
  EXPECT_FALSE(tux->TuxError());
  EXPECT_FALSE(tux->TuxError());
  QString name;
  tux->GetLibraryName(name);
  EXPECT_EQ(name, QStringLiteral("libtux_obe_common.so"));
}

TEST_F(TuxBindingTest, MissingLibraryExportAndFault) {
  QTemporaryDir empty;
  {
    LibraryFolder folder(empty.path());
    TCommonTux tux;
    EXPECT_THROW(tux.BeginTrans(), EQvcMissingTuxedoFile);
  }
  LibraryFolder folder(LibraryFolder::Lacking());
  TCommonTux tux;
  try {
    tux.AbortTrans();
    ADD_FAILURE() << "no exception";
  } catch (const EQvcMissingTuxedoFunction& e) {
    EXPECT_EQ(e.MsgNo, 40978);
    EXPECT_EQ(e.ParamValues, (QStringList{QStringLiteral("tuxobeAbortTrans"), QStringLiteral("libtux_obe_common.so")}));
  }
  void* bytes = nullptr;
  int32_t count = 0;
  try {
    tux.Base642Blob("AAAA", &bytes, &count);
    ADD_FAILURE() << "no exception";
  } catch (const EQvgException& e) {
    EXPECT_EQ(e.MsgNo, 41309);
    ASSERT_TRUE(e.Debug);
    EXPECT_EQ(e.Debug->MethodName, QStringLiteral("Base642Blob"));
    EXPECT_EQ(e.Debug->Area, QStringLiteral("TUXEDO"));
    EXPECT_EQ(e.Debug->Message, QStringLiteral("bad block"));
    EXPECT_EQ(e.ParamValues.value(0), QStringLiteral("CMN_Base642Blob"));
  }
}

// The global transaction belongs to the transport's session on the server.
class TuxTransactionTest : public ServerTest {
 protected:
  int StoredTraces() {
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(Server().DbFile()).constData(), &db);
    sqlite3_busy_timeout(db, 5000);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*) FROM client_traces", -1, &st, nullptr);
    int n = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : -1;
    sqlite3_finalize(st);
    sqlite3_close(db);
    return n;
  }
  int WriteTrace() {
    QString error;
    int32_t op = QvgNQW()->nqwOperatorGetId(), session = QvgNQW()->nqwOperatorGetSessionId();
    return KNY_WriteClientTraceEx(op, op, session, 1, 0, 0, QVariant(QStringList{QStringLiteral("line")}), error);
  }
};

TEST_F(TuxTransactionTest, AbortUndoesAndCommitKeeps) {
  TCommonTux* tux = TuxFunctions();
  tux->SetSession(QvgNQW()->nqwOperatorGetId(), QvgNQW()->nqwOperatorGetSessionId());
  const int before = StoredTraces();
  ASSERT_EQ(tux->BeginTrans(), 0);
  ASSERT_EQ(WriteTrace(), 0);
  EXPECT_EQ(tux->AbortTrans(), 0);
  EXPECT_EQ(StoredTraces(), before);

  ASSERT_EQ(tux->BeginTrans(), 0);
  EXPECT_NE(tux->BeginTrans(), 0);  // one at a time
  ASSERT_EQ(WriteTrace(), 0);
  EXPECT_EQ(tux->CommitTrans(), 0);
  EXPECT_EQ(StoredTraces(), before + 1);
  EXPECT_NE(tux->CommitTrans(), 0);  // nothing open

  // Another session's ids are not this transport's session.
  tux->SetSession(1, 1);
  EXPECT_NE(tux->BeginTrans(), 0);
  tux->SetSession(0, 0);
}

class StatisticsTest : public TempEnvTest {};

TEST_F(StatisticsTest, DisabledDoesNothingAndLoadsNothing) {
  QTemporaryDir empty;
  LibraryFolder folder(empty.path());
  TCXStatistics stats;
  stats.SetMonitoring(true);
  stats.RPCThreadStart();
  EXPECT_EQ(stats.RPCStart(), -1);
  EXPECT_EQ(stats.RPCEnd(QStringLiteral("KVO_Cleanup"), 0, QStringLiteral("CLT:")), -1);
  EXPECT_FALSE(stats.StartUserAction(QStringLiteral("x")));
  EXPECT_EQ(stats.EndUserAction(0), -1);
  stats.RPCThreadEnd();
  EXPECT_FALSE(CXStatistics()->Enabled());
}

class Lines : public TQvgTraceObserver {
 public:
  void WriteLine(const QString& line) override { Got << line; }
  void Reset(int) override {}
  QStringList Got;
};

TEST_F(StatisticsTest, EnabledRequestMeasuresAreLabelledByTheRequestLock) {
  Lines lines;
  QvgTrace()->SetActive(true);
  QvgTrace()->PrintTime = false;
  QvgTrace()->AddObserver(&lines);
  {
    TCXStatistics stats(true);
    stats.SetMonitoring(true);
    stats.RPCThreadStart();
    EXPECT_EQ(stats.RPCStart(), 1);
    EXPECT_GE(stats.RPCEnd(QStringLiteral("KVO_Cleanup"), 0, QStringLiteral("CLT:")), 0);
    stats.RPCThreadEnd();
    EXPECT_EQ(stats.Level(), 0);
  }
  QvgTrace()->RemoveObserver(&lines);
  QvgTrace()->SetActive(false);
  ASSERT_EQ(lines.Got.size(), 2) << lines.Got.join('|').toStdString();
  EXPECT_TRUE(lines.Got[0].endsWith(QStringLiteral("VRL_Start 1")));
  EXPECT_TRUE(lines.Got[1].contains(QStringLiteral("VRL_End 1 CRC:KVO_Cleanup(0h 0m 0s"))) << lines.Got[1].toStdString();
  EXPECT_EQ(TCXStatistics::ElapsedText(3723456000000), QStringLiteral("1h 2m 3s 456ms"));
}

TEST_F(StatisticsTest, EnabledWithoutTheLibraryReportsIt) {
  QTemporaryDir empty;
  LibraryFolder folder(empty.path());
  TCXStatistics stats(true);
  stats.SetMonitoring(true);
  EXPECT_THROW(stats.RPCStart(), EQvcMissingTuxedoFile);
}

}  // namespace
