// The server under hostile input and several sessions at once: memory bounded
// by what really arrives, stalled and surplus connections, connections that
// never log in, large requests beyond the budget, logins and other sessions
// while one holds an open global transaction, idle transactions.
#include <netinet/in.h>
#include <poll.h>
#include <sodium.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/nqw32/nqw32.h"
#include "platform/nqw32/wire/Channel.h"
#include "server/handlers/Handlers.h"
#include "server/net/Auth.h"
#include "server/net/CallLog.h"
#include "stubs/StubTestSupport.h"
#include "support/ServerFixture.h"
#include "support/WireSession.h"

namespace {

using namespace nqw::wire;
using W = WireSession;

// A memory figure of a process from its status, in KiB: VmHWM the peak
// resident memory, VmRSS the present one.
long StatusKiB(pid_t pid, const std::string& field = "VmHWM:") {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(field, 0) == 0) return std::stol(line.substr(field.size()));
  return -1;
}
long PeakKiB(pid_t pid) { return StatusKiB(pid); }
// Starts the peak resident memory of a process afresh from its present one.
void ResetPeak(pid_t pid) { std::ofstream("/proc/" + std::to_string(pid) + "/clear_refs") << "5"; }

// Waits until the server closes the socket (true), or 20 s pass.
bool ClosedByServer(int fd) {
  char buf[4096];
  pollfd p{fd, POLLIN, 0};
  for (;;) {
    if (::poll(&p, 1, 20000) <= 0) return false;
    ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) return true;  // a refusal frame may come first
  }
}

std::string Header(uint32_t n) { return {char(n), char(n >> 8), char(n >> 16), char(n >> 24)}; }

bool WriteAll(int fd, const std::string& bytes) {
  return ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

// The answer the server sent on fd, read as a refusal.
Reply AnswerOn(int fd) {
  Bytes answer;
  Reply r;
  EXPECT_EQ(ReadFrame(fd, answer), "");
  EXPECT_EQ(DecodeReply(Kind::Disconnect, answer, r), "");
  return r;
}

int Open(int port) {
  std::string error;
  int fd = ConnectTcp("127.0.0.1", port, error);
  EXPECT_GE(fd, 0) << error;
  return fd;
}

// A whole commit of one new fact state, as the client runs it.
bool CommitFactState(WireSession& s, std::string& why) {
  std::vector<Value> out;
  if (s.Call("KVO_LockObject", {W::Int(s.OperatorId), W::Int(64), W::Int(0)}, &out) != 0) return why = s.ErrorText(), false;
  const int32_t status = out.at(2).Int;
  s.Call("KVO_Cleanup", {W::Int(s.SessionId)}, nullptr);
  if (!s.Tx(1, &why)) return false;
  bool ok = s.Call("KVO_StartAdminTrans", {W::Int(s.SessionId)}, nullptr) == 0 &&
            s.Call("KVO_DefineFactState", {W::Int(s.SessionId), W::Int(1), W::Ints({status}), W::Ints({905}),
                                           W::Ints({3}), W::Ints({2}), W::Ints({0})}, nullptr) == 0 &&
            s.Call("KVO_EndAdminTrans", {W::Int(s.SessionId), W::Int(1)}, nullptr) == 0;
  if (!ok) why = s.ErrorText();
  ok = ok ? s.Tx(2, &why) : (s.Tx(3), false);
  s.Call("KVO_ReleaseAdminTrans", {W::Int(s.SessionId), W::Int(1)}, nullptr);
  s.Call("KVO_ReleaseObject", {W::Int(s.SessionId), W::Int(64), W::Int(status), W::Int(0)}, nullptr);
  return ok;
}

// A server with short time-outs and small limits.
class LimitsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    FServer = new CorvexServer;
    QString error;
    if (!FServer->Start(&error, {"--frame-timeout", "1", "--first-frame-timeout", "1", "--login-timeout", "1",
                                 "--max-connections", "12", "--max-frame", "4096"}))
      FAIL() << error.toStdString();
  }
  static void TearDownTestSuite() {
    delete FServer;
    FServer = nullptr;
  }
  static CorvexServer* FServer;
};
CorvexServer* LimitsTest::FServer = nullptr;

TEST_F(LimitsTest, AnnouncedSizesCostNothingUntilTheBytesArriveAndStalledFramesAreDropped) {
  const long before = PeakKiB(FServer->Pid());
  ASSERT_GT(before, 0);
  // Eight frames announcing 32 MiB each that send 64 bytes, and a call whose
  // array claims far more elements than its frame holds.
  std::vector<int> stalled;
  for (int i = 0; i < 8; ++i) {
    int fd = Open(FServer->Port());
    std::string start = Header(32u << 20) + std::string(64, '\x04');
    ASSERT_EQ(::send(fd, start.data(), start.size(), MSG_NOSIGNAL), static_cast<ssize_t>(start.size()));
    stalled.push_back(fd);
  }
  int fd = Open(FServer->Port());
  std::string claim("\x04", 1);
  claim += Header(8) + "DIAG_Echo" + std::string(8, '\0') + Header(8) + Header(1);
  claim += Header(TIntArray) + std::string(1, '\0') + Header(0x7fffffff) + std::string(16, '\0');
  ASSERT_TRUE(WriteFrame(fd, claim));
  Reply r = AnswerOn(fd);
  EXPECT_EQ(r.Errno, nqweBadRequest);
  EXPECT_NE(r.Errmsg.find("count"), std::string::npos) << r.Errmsg;
  ::close(fd);

  for (int s : stalled) {
    EXPECT_TRUE(ClosedByServer(s));  // at the frame time-out
    ::close(s);
  }
  EXPECT_LT(PeakKiB(FServer->Pid()) - before, 16 * 1024) << "the announced 256 MiB were reserved";
}

TEST_F(LimitsTest, IdleAndHalfSentConnectionsAreClosedAndTheServerGoesOn) {
  int idle = Open(FServer->Port());
  int halfHeader = Open(FServer->Port());
  ASSERT_EQ(::send(halfHeader, "\x10\x00", 2, MSG_NOSIGNAL), 2);
  EXPECT_TRUE(ClosedByServer(idle));
  EXPECT_TRUE(ClosedByServer(halfHeader));
  ::close(idle);
  ::close(halfHeader);

  WireSession s;
  std::string error;
  ASSERT_TRUE(s.Login(*FServer, "admin", error)) << error;
  s.Logout();
}

TEST_F(LimitsTest, FramesAndRepliesOverTheLimitAreRefusedClearly) {
  int fd = Open(FServer->Port());
  ASSERT_TRUE(WriteFrame(fd, std::string(5000, '\x04')));
  Reply r = AnswerOn(fd);
  EXPECT_EQ(r.Errno, nqweBadRequest);
  EXPECT_EQ(r.Errmsg, "Bad request: a frame of 5000 bytes before login (the limit is 4096)");
  EXPECT_TRUE(ClosedByServer(fd));
  ::close(fd);

  // A reply that would pass the limit is refused; the connection stays.
  WireSession s;
  std::string error;
  ASSERT_TRUE(s.Login(*FServer, "admin", error)) << error;
  EXPECT_EQ(s.Call("KVO_GetClassNames", {W::Int(s.SessionId)}, nullptr, &error), -1);
  EXPECT_NE(error.find("is larger than the server's frame limit of 4096 bytes"), std::string::npos) << error;
  EXPECT_EQ(s.Call("DIAG_Result", {W::Int(0)}, nullptr, &error), 0) << error;
  s.Logout();
}

TEST_F(LimitsTest, ConnectionsAboveTheCapAreRefusedAndOthersServed) {
  // Fill every place, then one more.
  std::vector<WireSession> sessions(12);
  std::string error;
  for (size_t i = 0; i < sessions.size(); ++i) {
    std::string user = "capped" + std::to_string(i);
    AddUser(FServer->DbFile(), user, 1);
    ASSERT_TRUE(sessions[i].Login(*FServer, user, error)) << error;
  }
  WireSession surplus;
  EXPECT_FALSE(surplus.Login(*FServer, "admin", error));
  EXPECT_EQ(error, "The server has reached its limit of 12 connections; try again later");
  EXPECT_EQ(sessions[3].Call("DIAG_Result", {W::Int(0)}, nullptr, &error), 0) << error;

  // A place is free again once the server has closed its connection.
  sessions[0].Logout();
  WireSession again;
  EXPECT_TRUE(again.Login(*FServer, "admin", error)) << error;
  again.Logout();
  for (WireSession& s : sessions) s.Logout();
}

// The inputs of a DIAG_Echo whose text takes about this many bytes.
std::vector<Value> EchoOf(size_t bytes) {
  return {W::Int(0), W::Ints({}), W::Reals({}), W::Texts({}), W::Text(std::string(bytes, 'x')), W::Int(0)};
}

// Sends a request frame; false when the peer is gone.
bool SendCall(int fd, const std::vector<Value>& echo) {
  return WriteFrame(fd, EncodeRequest(W::CallRequest("DIAG_Echo", echo)));
}

// A server whose only small limits are those of connections that have not
// logged in and of large requests at once; nothing here waits for a time-out.
class StrangersTest : public ServerTest {
 protected:
  static void SetUpTestSuite() {
    StartSuiteServer({"--first-frame-timeout", "600", "--frame-budget", "1000000", "--test-hooks"});
    for (const char* user : {"early", "late", "second"}) AddUser(Server().DbFile(), user, 1);
  }
};

TEST_F(StrangersTest, SilentConnectionsCannotCrowdOutALoginOrASession) {
  std::string error;
  WireSession early;
  ASSERT_TRUE(early.Login(Server(), "early", error)) << error;
  std::vector<int> silent;
  for (int i = 0; i < 200; ++i) silent.push_back(Open(Server().Port()));

  // A new login takes the place of the oldest silent connection left; the
  // session that was there is answered.
  WireSession late;
  ASSERT_TRUE(late.Login(Server(), "late", error)) << error;
  EXPECT_EQ(late.Call("DIAG_Result", {W::Int(0)}, nullptr, &error), 0) << error;
  EXPECT_EQ(early.Call("DIAG_Result", {W::Int(0)}, nullptr, &error), 0) << error;

  // The oldest ones were closed; the newest 15 of the 16 a server keeps wait on.
  const size_t kept = 15;
  for (size_t i = 0; i < silent.size(); ++i) {
    if (i < silent.size() - kept) {
      EXPECT_TRUE(ClosedByServer(silent[i])) << i;
    } else {
      pollfd p{silent[i], POLLIN, 0};
      EXPECT_EQ(::poll(&p, 1, 0), 0) << i;
    }
    ::close(silent[i]);
  }
  late.Logout();
  early.Logout();
}

TEST_F(StrangersTest, BeforeLoginOnlyALoginSizedFrameIsRead) {
  // A frame over the login limit closes the connection; after login the
  // same frame is answered.
  const std::vector<Value> echo = EchoOf(20000);
  int fd = Open(Server().Port());
  ASSERT_TRUE(SendCall(fd, echo));
  Reply r = AnswerOn(fd);
  EXPECT_EQ(r.Errno, nqweBadRequest);
  EXPECT_NE(r.Errmsg.find("before login (the limit is 16384)"), std::string::npos) << r.Errmsg;
  EXPECT_TRUE(ClosedByServer(fd));
  ::close(fd);

  WireSession s;
  std::string error;
  ASSERT_TRUE(s.Login(Server(), "early", error)) << error;
  EXPECT_EQ(s.Call("DIAG_Echo", echo, nullptr, &error), 0) << error;
  s.Logout();
}

TEST_F(StrangersTest, LargeRequestsBeyondTheBudgetAreRefusedWhileSmallCallsAreAnswered) {
  std::string error;
  WireSession holder, other, small;
  ASSERT_TRUE(holder.Login(Server(), "early", error)) << error;
  ASSERT_TRUE(other.Login(Server(), "late", error)) << error;
  ASSERT_TRUE(small.Login(Server(), "second", error)) << error;

  // One request of 700,000 bytes is under way: it has sent half its bytes.
  const std::string held(EncodeRequest(W::CallRequest("DIAG_Echo", EchoOf(700000))));
  const uint32_t n = static_cast<uint32_t>(held.size());
  const std::string firstHalf = Header(n) + held.substr(0, n / 2);
  ASSERT_EQ(::send(holder.Fd(), firstHalf.data(), firstHalf.size(), MSG_NOSIGNAL),
            static_cast<ssize_t>(firstHalf.size()));

  // The server has taken its bytes from the budget once it read the header.
  ASSERT_EQ(small.Call("DIAG_AwaitLargeBytes", {W::Int(static_cast<int32_t>(n))}, nullptr, &error), 0) << error;

  // Another of 500,000 fits the budget of 1,000,000 alone, not beside it: it
  // is refused, and its connection stays.
  EXPECT_EQ(other.Call("DIAG_Echo", EchoOf(500000), nullptr, &error), -1);
  EXPECT_EQ(error.rfind("The server is busy with other large requests", 0), 0u) << error;
  EXPECT_NE(error.find("budget of 1000000 bytes"), std::string::npos) << error;
  EXPECT_EQ(small.Call("DIAG_Echo", EchoOf(1000), nullptr, &error), 0) << error;

  // Once the first is complete and answered, the second goes through.
  ASSERT_TRUE(WriteAll(holder.Fd(), held.substr(n / 2)));
  Bytes answer;
  ASSERT_EQ(ReadFrame(holder.Fd(), answer), "");
  Reply r;
  ASSERT_EQ(DecodeReply(Kind::Call, answer, r), "");
  EXPECT_EQ(r.Status, 1) << r.Errmsg;
  EXPECT_EQ(other.Call("DIAG_Echo", EchoOf(500000), nullptr, &error), 0) << error;
  holder.Logout();
  other.Logout();
  small.Logout();
}

class MemoryTest : public ServerTest {};

TEST_F(MemoryTest, WhatALargeRequestTookGoesBackOnceItIsAnswered) {
  std::string error;
  WireSession s;
  AddUser(Server().DbFile(), "large", 1);
  ASSERT_TRUE(s.Login(Server(), "large", error)) << error;
  ASSERT_EQ(s.Call("DIAG_Result", {W::Int(0)}, nullptr, &error), 0) << error;
  const long before = StatusKiB(Server().Pid(), "VmRSS:");
  // 100,000 texts of 200 bytes: blocks of some megabytes each, which the
  // allocator would keep for the next request.
  const std::vector<std::string> texts(100000, std::string(200, 't'));
  const std::vector<Value> echo = {W::Int(0), W::Ints({}), W::Reals({}), W::Texts(texts), W::Text(""), W::Int(0)};
  ASSERT_EQ(s.Call("DIAG_Echo", echo, nullptr, &error), 0) << error;
  // The next call is read once the memory went back.
  ASSERT_EQ(s.Call("DIAG_Result", {W::Int(0)}, nullptr, &error), 0) << error;
  EXPECT_LT(StatusKiB(Server().Pid(), "VmRSS:") - before, 8 * 1024);
  s.Logout();
}

TEST_F(MemoryTest, NestedArraysClaimingTheSameBytesTakeNoMoreThanTheirBound) {
  std::string error;
  WireSession s;
  AddUser(Server().DbFile(), "nested", 1);
  ASSERT_TRUE(s.Login(Server(), "nested", error)) << error;
  // An 8 MiB call whose arrays, nested four deep, each claim as many
  // elements as the rest of the frame could hold.
  const uint32_t n = (8u << 20) / 5;
  std::string body("\x04", 1);
  body += Header(9) + "DIAG_Echo" + std::string(8, '\0') + Header(8) + Header(1);
  body += Header(TAnyArray) + std::string(1, '\0') + Header(1);
  for (int level = 0; level < MaxDepth; ++level) body += Header(TAnyArray) + std::string(1, '\0') + Header(n);
  for (uint32_t i = 0; i < n; ++i) body += Header(TInt) + std::string(1, '\1');
  ResetPeak(Server().Pid());
  const long before = PeakKiB(Server().Pid());
  ASSERT_TRUE(WriteFrame(s.Fd(), body));
  Reply r = AnswerOn(s.Fd());
  EXPECT_EQ(r.Errmsg, "Bad request: element count larger than the frame");
  // Its bytes as received, and the cells of one level's claim.
  EXPECT_LT(PeakKiB(Server().Pid()) - before, static_cast<long>((1 + MaxDecodedPerFrameByte) * body.size() / 1024));
  EXPECT_EQ(s.Call("DIAG_Result", {W::Int(0)}, nullptr, &error), 0) << error;
  s.Logout();
}

TEST(ServerShutdownTest, StopsCleanlyWithSessionsAndAReloadUnderWay) {
  CorvexServer server;
  QString why;
  ASSERT_TRUE(server.Start(&why)) << why.toStdString();
  WireSession s;
  std::string error;
  ASSERT_TRUE(s.Login(server, "admin", error)) << error;
  ASSERT_EQ(s.Call("KVO_AsynReloadConfig", {W::Int(s.SessionId)}, nullptr), 0) << s.ErrorText();
  int status = server.Stop();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST(ServerShutdownTest, HelpPrintsTheOptionsAndSucceeds) {
  const QByteArray exe = QFile::encodeName(
      QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section('/', 0, -2) + "/corvex-server");
  FILE* p = ::popen((exe + " --help").constData(), "r");
  ASSERT_TRUE(p);
  std::string out;
  char buf[512];
  while (size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  EXPECT_EQ(::pclose(p), 0);
  EXPECT_EQ(out.rfind("usage: corvex-server", 0), 0u) << out;
  EXPECT_NE(out.find("--tx-idle-limit"), std::string::npos);
}

// Test servers hash cheaply; a server started without that option must keep
// the interactive cost.
TEST(PasswordHashTest, TheDefaultCostIsTheInteractiveOne) {
  const std::string hash = corvex::HashPassword("secret");
  EXPECT_EQ(hash.rfind("$argon2id$", 0), 0u) << hash;
  EXPECT_NE(hash.find("m=65536,t=2"), std::string::npos) << hash;
  EXPECT_TRUE(corvex::VerifyPassword(hash, "secret"));
  EXPECT_FALSE(corvex::VerifyPassword(hash, "Secret"));
}

// Unknown users are checked against the dummy hash, which is written out
// rather than hashed: it must read as a hash of the full cost, or refusing an
// unknown user would be quicker than refusing a wrong password.
TEST(PasswordHashTest, TheDummyHashCostsWhatARealOneDoesAndMatchesNoPassword) {
  ASSERT_TRUE(corvex::InitCrypto());
  const std::string& dummy = corvex::DummyHash();
  const std::string real = corvex::HashPassword("secret");
  EXPECT_EQ(dummy.size(), real.size()) << dummy;
  EXPECT_EQ(dummy.substr(0, dummy.rfind('$', dummy.rfind('$') - 1)), real.substr(0, real.rfind('$', real.rfind('$') - 1)));
  EXPECT_EQ(crypto_pwhash_str_needs_rehash(dummy.c_str(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                           crypto_pwhash_MEMLIMIT_INTERACTIVE),
            0)
      << dummy;
  for (const char* password : {"", "secret", "admin"}) EXPECT_FALSE(corvex::VerifyPassword(dummy, password));
}

// Sessions write the call log at once without a lock of the server's: each
// line must still arrive whole, once, and be in the file when Write returns.
TEST(CallLogTest, LinesWrittenAtOnceArriveWholeAndAtOnce) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string file = QFile::encodeName(dir.filePath(QStringLiteral("calls.log"))).toStdString();
  constexpr int Threads = 8, Lines = 500;
  {
    corvex::CallLog log;
    ASSERT_TRUE(log.Open(file));
    log.Write("first");
    std::ifstream early(file);
    std::string line;
    ASSERT_TRUE(std::getline(early, line));  // not kept in a buffer
    EXPECT_EQ(line, "first");
    std::vector<std::thread> writers;
    for (int t = 0; t < Threads; ++t)
      writers.emplace_back([&log, t] {
        for (int i = 0; i < Lines; ++i)
          log.Write("KVO_GetClassNames session=" + std::to_string(t) + " 1=" + std::to_string(i) + " " +
                    std::string(static_cast<size_t>(100 + i % 300), static_cast<char>('a' + t)));
      });
    for (std::thread& w : writers) w.join();
  }
  std::ifstream in(file);
  std::string line;
  ASSERT_TRUE(std::getline(in, line));
  std::vector<int> next(Threads, 0);  // each writer's lines come in its order
  int count = 0;
  while (std::getline(in, line)) {
    int t = -1, i = -1;
    ASSERT_EQ(std::sscanf(line.c_str(), "KVO_GetClassNames session=%d 1=%d", &t, &i), 2) << line;
    ASSERT_TRUE(t >= 0 && t < Threads) << line;
    EXPECT_EQ(i, next[static_cast<size_t>(t)]++);
    EXPECT_EQ(line.substr(line.rfind(' ') + 1),
              std::string(static_cast<size_t>(100 + i % 300), static_cast<char>('a' + t)));
    ++count;
  }
  EXPECT_EQ(count, Threads * Lines);
}

TEST(HandlerRegistryTest, ASecondHandlerForAServiceIsRefused) {
  corvex::HandlerRegistry r;
  auto handler = [](corvex::CallContext&) { return 0; };
  r.Add("DIAG_Result", handler);
  EXPECT_THROW(r.Add("DIAG_Result", handler), std::logic_error);
  EXPECT_THROW(r.Add("NO_SuchService", handler), std::logic_error);
}

TEST(LoginThrottleTest, RepeatedFailuresOfOneNameAreSlowedDownUntilASuccess) {
  using corvex::LoginThrottle;
  using std::chrono::milliseconds;
  LoginThrottle t(2);
  const auto t0 = LoginThrottle::Clock::time_point{} + std::chrono::hours(1);
  for (int i = 0; i < LoginThrottle::FreeAttempts; ++i) {
    EXPECT_EQ(t.DelayFor("Admin", t0), milliseconds(0));
    t.Failed("Admin", t0);
  }
  EXPECT_EQ(t.DelayFor("admin", t0), LoginThrottle::FirstDelay);  // names compare without case
  t.Failed("admin", t0);
  EXPECT_EQ(t.DelayFor("ADMIN", t0), 2 * LoginThrottle::FirstDelay);
  for (int i = 0; i < 20; ++i) t.Failed("admin", t0);
  EXPECT_EQ(t.DelayFor("admin", t0), LoginThrottle::MaxDelay);
  EXPECT_EQ(t.DelayFor("other", t0), milliseconds(0));  // other names are not slowed

  // Old failures are forgotten; so are all of a name's after a success.
  EXPECT_EQ(t.DelayFor("admin", t0 + LoginThrottle::Forget + milliseconds(1)), milliseconds(0));
  t.Succeeded("admin");
  EXPECT_EQ(t.DelayFor("admin", t0), milliseconds(0));

  // Guessing many names keeps only the most recent ones.
  for (const char* name : {"a", "b", "c", "d"}) t.Failed(name, t0);
  EXPECT_EQ(t.NamesKept(), 2u);
}

TEST(LoginThrottleTest, AnAttemptBeforeItsTurnIsRefusedAndOnlyOneAtATimeIsChecked) {
  using corvex::LoginThrottle;
  using std::chrono::milliseconds;
  LoginThrottle t;
  const auto t0 = LoginThrottle::Clock::time_point{} + std::chrono::hours(1);
  for (int i = 0; i < LoginThrottle::FreeAttempts; ++i) {
    EXPECT_EQ(t.Admit("admin", t0), milliseconds(0)) << i;
    t.Failed("admin", t0);
  }
  // The delay counts from the last failure; an attempt in it is told how long is left.
  EXPECT_EQ(t.Admit("Admin", t0 + milliseconds(100)), LoginThrottle::FirstDelay - milliseconds(100));
  EXPECT_EQ(t.Admit("other", t0), milliseconds(0));
  // Once it has passed, one attempt is admitted; another at once waits for its outcome.
  const auto turn = t0 + LoginThrottle::FirstDelay;
  EXPECT_EQ(t.Admit("admin", turn), milliseconds(0));
  EXPECT_EQ(t.Admit("admin", turn), LoginThrottle::FirstDelay);
  t.Failed("admin", turn);
  EXPECT_EQ(t.Admit("admin", turn + LoginThrottle::FirstDelay), LoginThrottle::FirstDelay);
  t.Succeeded("admin");
  EXPECT_EQ(t.Admit("admin", turn), milliseconds(0));
}

// A server whose login throttle's clock stands still, so a throttled name
// stays throttled however slowly the test runs, with room for two
// connections before login.
class ThrottledLoginTest : public ServerTest {
 protected:
  static void SetUpTestSuite() {
    StartSuiteServer({"--max-pending", "2", "--test-throttle-clock-stopped"});
    for (const char* user : {"guessed", "legit"}) AddUser(Server().DbFile(), user, 1);
  }
  // A login on an open connection; its reply.
  static Reply LoginOn(Client& c, const std::string& user, const std::string& password) {
    Request login;
    login.RequestKind = Kind::Connect;
    login.Connect.User = user;
    login.Connect.Password = password;
    Reply reply;
    std::string error;
    EXPECT_TRUE(c.Exchange(login, reply, error)) << error;
    return reply;
  }
};

TEST_F(ThrottledLoginTest, GuessesForOneNameHoldNoPlaceBeforeLoginAndOthersLogIn) {
  std::string error;
  for (int i = 0; i < corvex::LoginThrottle::FreeAttempts; ++i) {
    Client c;
    ASSERT_TRUE(c.Open("127.0.0.1", Server().Port(), error)) << error;
    EXPECT_EQ(LoginOn(c, "guessed", "wrong").Errmsg, "Invalid user name or password") << i;
  }
  // Two guessers keep trying on the two places before login. Each attempt is
  // answered at once, unchecked (a throttled attempt used to wait out its
  // delay on its place: two a second kept every place taken).
  Client guessers[2];
  for (Client& g : guessers) ASSERT_TRUE(g.Open("127.0.0.1", Server().Port(), error)) << error;
  const std::string wait = "Too many failed logins for this user name; try again in 1 second";
  for (int round = 0; round < 3; ++round)
    for (Client& g : guessers) {
      Reply r = LoginOn(g, "guessed", "wrong");
      EXPECT_EQ(r.Errno, nqweBadLogin);
      EXPECT_EQ(r.Errmsg, wait) << round;
    }
  // The right password of the guessed name waits its turn as well: nothing is checked before it.
  Reply r = LoginOn(guessers[0], "guessed", Server().AdminPassword().toStdString());
  EXPECT_EQ(r.Errmsg, wait);

  // Another user logs in meanwhile and is served.
  WireSession legit;
  ASSERT_TRUE(legit.Login(Server(), "legit", error)) << error;
  EXPECT_EQ(legit.Call("DIAG_Result", {W::Int(0)}, nullptr, &error), 0) << error;
  legit.Logout();
}

// Several sessions against one server while one of them holds an open global
// transaction.
class ConcurrencyTest : public ServerTest {};
class IdleTransactionTest : public ServerTest {
 protected:
  static void SetUpTestSuite() { StartSuiteServer({"--tx-idle-limit", "1"}); }
};

TEST_F(ConcurrencyTest, OthersAreAnsweredAtOnceWhileAGlobalTransactionIsOpen) {
  for (const char* user : {"holder", "writer", "late"}) AddUser(Server().DbFile(), user, 1);
  std::string error;

  // One session stages a change in an open global transaction and waits.
  WireSession holder;
  ASSERT_TRUE(holder.Login(Server(), "holder", error)) << error;
  std::vector<Value> out;
  ASSERT_EQ(holder.Call("KVO_LockObject", {W::Int(holder.OperatorId), W::Int(64), W::Int(0)}, &out), 0);
  const int32_t status = out.at(2).Int;
  ASSERT_TRUE(holder.Tx(1, &error)) << error;
  ASSERT_EQ(holder.Call("KVO_StartAdminTrans", {W::Int(holder.SessionId)}, nullptr), 0) << holder.ErrorText();
  ASSERT_EQ(holder.Call("KVO_DefineFactState", {W::Int(holder.SessionId), W::Int(1), W::Ints({status}),
                                                W::Ints({905}), W::Ints({3}), W::Ints({2}), W::Ints({0})},
                        nullptr),
            0)
      << holder.ErrorText();

  // Another commits again and again meanwhile.
  std::atomic<bool> stop{false}, writerEnded{false};
  std::atomic<int> commits{0};
  std::string writerError;  // read once the writer has ended
  std::thread writer([&] {
    WireSession w;
    if (w.Login(Server(), "writer", writerError)) {
      while (!stop && CommitFactState(w, writerError)) ++commits;
      w.Logout();
    }
    writerEnded = true;
  });
  while (commits < 2 && !writerEnded) std::this_thread::yield();

  // A login, a refused call and a logout of a third are answered (they used
  // to wait for the transaction's lock and fail after 10 s).
  WireSession late;
  ASSERT_TRUE(late.Login(Server(), "late", error)) << error;
  EXPECT_EQ(late.Call("KVO_StartAdminTrans", {W::Int(late.SessionId)}, nullptr), 1);
  EXPECT_EQ(late.ErrorText(), "<RJ-43006>  The administrative transaction must run inside a global transaction.");
  late.Logout();
  stop = true;
  writer.join();
  EXPECT_EQ(writerError, "");
  EXPECT_GE(commits, 2);

  // What was staged is stored at the holder's commit, not before.
  ASSERT_EQ(holder.Call("KVO_EndAdminTrans", {W::Int(holder.SessionId), W::Int(1)}, nullptr), 0) << holder.ErrorText();
  const std::string states = "SELECT count(*) FROM objects WHERE class_key = 29";
  const int before = CountRows(Server().DbFile(), states);
  ASSERT_TRUE(holder.Tx(2, &error)) << error;
  EXPECT_EQ(CountRows(Server().DbFile(), states), before + 1);
  holder.Logout();
}

TEST_F(IdleTransactionTest, AnIdleGlobalTransactionIsAbortedAndItsLocksFreed) {
  for (const char* user : {"sleeper", "next"}) AddUser(Server().DbFile(), user, 1);
  std::string error;
  WireSession sleeper, next;
  ASSERT_TRUE(sleeper.Login(Server(), "sleeper", error)) << error;
  ASSERT_TRUE(next.Login(Server(), "next", error)) << error;
  std::vector<Value> out;
  ASSERT_EQ(sleeper.Call("KVO_LockObject", {W::Int(sleeper.OperatorId), W::Int(2), W::Int(905)}, nullptr), 0);
  ASSERT_EQ(next.Call("KVO_LockObject", {W::Int(next.OperatorId), W::Int(2), W::Int(905)}, nullptr), 1);
  ASSERT_EQ(sleeper.Call("KVO_LockObject", {W::Int(sleeper.OperatorId), W::Int(64), W::Int(0)}, &out), 0);
  const int32_t status = out.at(2).Int;
  ASSERT_TRUE(sleeper.Tx(1, &error)) << error;
  ASSERT_EQ(sleeper.Call("KVO_StartAdminTrans", {W::Int(sleeper.SessionId)}, nullptr), 0);
  ASSERT_EQ(sleeper.Call("KVO_DefineFactState", {W::Int(sleeper.SessionId), W::Int(1), W::Ints({status}),
                                                 W::Ints({905}), W::Ints({3}), W::Ints({2}), W::Ints({0})},
                         nullptr),
            0);

  // The session is told once the limit has passed without a call.
  std::vector<Event> events = sleeper.AwaitEvents(1);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].Name, "ErrMessage");
  EXPECT_NE(events[0].Param.Items().At(0).Text().find("was aborted"), std::string::npos);
  EXPECT_FALSE(sleeper.Tx(2, &error));
  EXPECT_EQ(error, "No transaction is open");

  // Its locks are free: another session takes one and commits.
  ASSERT_EQ(next.Call("KVO_LockObject", {W::Int(next.OperatorId), W::Int(2), W::Int(905)}, nullptr), 0)
      << next.ErrorText();
  EXPECT_TRUE(CommitFactState(next, error)) << error;
  sleeper.Logout();
  next.Logout();
}

TEST_F(ConcurrencyTest, ARefusedLoginChangesNothing) {
  // A second login without the replace flag that asks for a new password is
  // refused before the password changes or the first session ends.
  std::string error;
  Request login;
  login.RequestKind = Kind::Connect;
  login.Connect.User = "admin";
  login.Connect.Password = Server().AdminPassword().toStdString();
  login.Connect.HasNewPassword = true;
  login.Connect.NewPassword = "changed";
  Client c;
  ASSERT_TRUE(c.Open("127.0.0.1", Server().Port(), error)) << error;
  Reply reply;
  ASSERT_TRUE(c.Exchange(login, reply, error)) << error;
  EXPECT_EQ(reply.Errno, nqweAlreadyConnected);
  // The password is the old one still.
  login.Connect.HasNewPassword = false;
  login.Connect.Flags = NQW_FLAG_REPLACE_SESSION;
  ASSERT_TRUE(c.Exchange(login, reply, error)) << error;
  EXPECT_EQ(reply.Status, 1) << reply.Errmsg;
}

}  // namespace
