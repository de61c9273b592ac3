// The request base class, queue and worker against the real server: the
// completion chain, lost sessions, refusals, order, hand-offs and failures.
#include <QRegularExpression>
#include <chrono>
#include <optional>
#include <thread>

#include "comm/CommTestSupport.h"
#include "src/comm/QvcServerInfoRPCs.h"
#include "src/shared/global/QvgException.h"
#include "support/WireSession.h"

static auto* const kEnv = ::testing::AddGlobalTestEnvironment(new CommTestEnvironment);

namespace {

const QString kSubstitute = QStringLiteral(
    "RPC \"TEchoRPC\" Failed to return an error message with the error code 7\r\n"
    "Please notify (raise ticket against) server development");

enum Flag { None = 0, Info = 1, Warn = 2, Errors = 4, Transport = 8 };

struct ChainCase {
  const char* Name;
  int Code;
  QString Text;
  int Flags;
  std::optional<Reported> Expected;  // nothing reported when empty
  bool Succeeded;
  bool Processed;
  bool Translated;
};

class RequestChain : public CommServerTest {};

TEST_F(RequestChain, CompletionChainByCodeTextAndFlags) {
  const ChainCase cases[] = {
      {"warning", 4, "x", None, Reported{amtWarning, "x"}, false, false, true},
      {"warning suppressed", 4, "x", Warn, std::nullopt, false, false, true},
      {"information", 0, "note", None, Reported{amtInformation, "note"}, true, true, true},
      {"information suppressed", 0, "note", Info, std::nullopt, true, true, false},
      {"error without text", 7, "", None, Reported{amtError, kSubstitute}, false, false, false},
      {"errors suppressed", 5, "boom", Errors, std::nullopt, false, false, true},
      {"transport flag overrides", 5, "boom", Transport | Errors, Reported{amtError, "boom"}, false, false, true},
      {"success without text", 0, "", None, std::nullopt, true, true, false},
  };
  int tag = 100;
  for (const ChainCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Messages.clear();
    Translations = 0;
    FailNext("DIAG_Echo", c.Code, c.Text);
    TEchoRPC rpc(FConnection.get(), ++tag);
    rpc.SuppressInformation = c.Flags & Info;
    rpc.SuppressWarnings = c.Flags & Warn;
    rpc.SuppressErrors = c.Flags & Errors;
    rpc.IgnoreTransportFailure = c.Flags & Transport;
    rpc.Call();
    EXPECT_EQ(rpc.ReturnCode, c.Code);
    EXPECT_EQ(Messages.size(), c.Expected ? 1u : 0u);
    if (c.Expected && !Messages.empty()) {
      EXPECT_EQ(Messages.front(), *c.Expected);
    }
    EXPECT_EQ(rpc.Succeeded(), c.Succeeded);
    EXPECT_EQ(rpc.Processed, c.Processed);
    EXPECT_EQ(Translations > 0, c.Translated);
    EXPECT_EQ(rpc.Mode, 0);
    // The service did its work: the call reached the server with this request's input.
    EXPECT_EQ(Logged("DIAG_Echo").filter(TEchoRPC::TagText(tag)).size(), 1);
  }
}

TEST_F(RequestChain, TheTranslationMayReplaceTheReportedText) {
  FConnection->OnTranslateMessage = [](TQvcConnection*, QString& text) { text = "translated " + text; };
  FailNext("DIAG_Echo", 4, "x");
  TEchoRPC rpc(FConnection.get(), 1);
  rpc.Call();
  EXPECT_EQ(Messages, (std::vector<Reported>{{amtWarning, "translated x"}}));
}

TEST_F(RequestChain, WithoutConnectionOrAfterShutdownNothingIsQueued) {
  for (bool async : {false, true}) {
    TEchoRPC orphan(nullptr, 1);
    try {
      async ? orphan.AsyncCall() : orphan.Call();
      ADD_FAILURE() << "no exception";
    } catch (const EQvgFatal& e) {
      EXPECT_EQ(e.MsgNo, 40918);
      EXPECT_EQ(e.ParamIds, QList<int>{113});
      EXPECT_EQ(e.ParamValues, QStringList{"TEchoRPC"});
    }
  }
  FConnection->LogoutAtShutdown = false;
  TEchoRPC late(FConnection.get(), 2);
  for (bool async : {false, true}) {
    try {
      async ? late.AsyncCall() : late.Call();
      ADD_FAILURE() << "no exception";
    } catch (const EQvgFatal& e) {
      EXPECT_EQ(e.MsgNo, 40865);
    }
  }
  EXPECT_FALSE(FConnection->RPCActive());
  EXPECT_TRUE(Logged("DIAG_Echo").isEmpty());
}

TEST_F(RequestChain, ALostSessionIsFatalEvenWhenErrorsAreSuppressed) {
  // A text naming another session is an ordinary error.
  const QString other = QStringLiteral("<RJ-40042>  User %1 at session %2 is not logged in")
                            .arg(FConnection->OperatorId())
                            .arg(FConnection->GetSessionId() + 1000);
  FailNext("DIAG_Echo", 1, other);
  TEchoRPC first(FConnection.get(), 1);
  first.Call();
  EXPECT_EQ(Messages, (std::vector<Reported>{{amtError, other}}));

  // A second login of the same user ends this session.
  WireSession second;
  std::string error;
  ASSERT_TRUE(second.Login(Server().Port(), CorvexServer::AdminUser().toStdString(),
                           Server().AdminPassword().toStdString(), error, 0x200000))
      << error;
  TQvcRPC_GetServerInfo info(FConnection.get());
  info.SuppressErrors = true;
  try {
    info.Call();
    ADD_FAILURE() << "no exception";
  } catch (const EQvgFatal& e) {
    EXPECT_EQ(e.MsgNo, 40865);
  }
  EXPECT_TRUE(info.ErrorText.startsWith(QStringLiteral("<RJ-40042>"))) << info.ErrorText.toStdString();
  EXPECT_EQ(Messages.size(), 1u);
  second.Logout();
}

TEST_F(RequestChain, RequestsQueuedTogetherRunInOrderAndTheFlagFallsAtTheFirstCompletion) {
  std::vector<bool> changes;
  FConnection->OnActivityStateChange = [&](TQvcConnection* c) { changes.push_back(c->RPCActive()); };
  std::vector<int> completed;
  TEchoRPC a(FConnection.get(), 501), b(FConnection.get(), 502);
  for (TEchoRPC* rpc : {&a, &b})
    rpc->OnAsyncComplete = [&](TQvcRemoteProc* r) {
      completed.push_back(static_cast<TEchoRPC*>(r)->Tag);
      EXPECT_EQ(r->Mode, 0);
    };
  {
    // While the lock is held the worker cannot call: both wait in the queue.
    std::lock_guard<std::mutex> hold(RPCCriticalSection);
    a.AsyncCall();
    b.AsyncCall();
    EXPECT_TRUE(FConnection->RPCActive());
  }
  RunUntil([&] { return completed.size() == 2; });
  EXPECT_EQ(completed, (std::vector<int>{501, 502}));
  EXPECT_EQ(changes, (std::vector<bool>{true, false}));
  const QStringList log = Logged("DIAG_Echo");
  ASSERT_EQ(log.size(), 2);
  EXPECT_TRUE(log[0].contains(TEchoRPC::TagText(501))) << log[0].toStdString();
  EXPECT_TRUE(log[1].contains(TEchoRPC::TagText(502))) << log[1].toStdString();
  // An asynchronous call runs no completion chain of its own.
  EXPECT_FALSE(a.Processed);
  EXPECT_EQ(a.Echoed, TEchoRPC::TagText(501));
}

TEST_F(RequestChain, AThrowingCallBecomesATransportFailureAndTheWorkerLivesOn) {
  TEchoRPC broken(FConnection.get(), 1);
  broken.Throw = true;
  broken.Call();
  EXPECT_EQ(broken.ReturnCode, 3);
  EXPECT_EQ(Messages, (std::vector<Reported>{{amtError, "The library could not be bound"}}));
  TEchoRPC next(FConnection.get(), 2);
  next.Call();
  EXPECT_TRUE(next.Succeeded());
  EXPECT_EQ(next.Echoed, TEchoRPC::TagText(2));
}

TEST_F(RequestChain, ASynchronousCallWhileAnAsynchronousCompletionIsPendingFinishesBoth) {
  std::vector<QString> order;
  TEchoRPC async(FConnection.get(), 601), sync(FConnection.get(), 602), nested(FConnection.get(), 603);
  async.OnAsyncComplete = [&](TQvcRemoteProc*) {
    order.push_back("async completed");
    // A completion may call again: the worker is not held up by it.
    nested.Call();
    order.push_back("nested returned");
  };
  async.AsyncCall();
  // The main thread does not return to the event loop here: only the
  // synchronous wait can have served the hand-off.
  sync.Call();
  order.push_back("sync returned");
  EXPECT_EQ(order, (std::vector<QString>{"async completed", "nested returned", "sync returned"}));
  EXPECT_TRUE(sync.Succeeded());
  EXPECT_TRUE(nested.Succeeded());
  EXPECT_EQ(Logged("DIAG_Echo").size(), 3);
  // The posted hand-off finds nothing left to do.
  QCoreApplication::processEvents();
  EXPECT_EQ(order.size(), 3u);
}

TEST_F(RequestChain, AnExceptionOfAnAsynchronousCompletionStaysOutOfTheEventLoop) {
  std::vector<QString> caught;
  auto saved = QueuedCallExceptionHandler;
  QueuedCallExceptionHandler = [&](std::exception_ptr e) {
    try {
      std::rethrow_exception(e);
    } catch (const EQvgException& x) {
      caught.push_back(x.Message());
    }
  };
  bool done = false;
  TEchoRPC rpc(FConnection.get(), 1);
  rpc.OnAsyncComplete = [&](TQvcRemoteProc*) {
    done = true;
    throw EQvgException(QStringLiteral("callback failed"), 0);
  };
  rpc.AsyncCall();
  RunUntil([&] { return done; });
  QueuedCallExceptionHandler = saved;
  EXPECT_EQ(caught, std::vector<QString>{"callback failed"});
  EXPECT_FALSE(FConnection->RPCActive());
}

TEST_F(RequestChain, AnIdleWorkerEndsAtOnceWhenTheConnectionGoes) {
  // With an idle wait of an hour, only the wake-up can end the worker before
  // the test's own time limit.
  const int saved = RPCQueueIdleWait;
  RPCQueueIdleWait = 3600 * 1000;
  auto idle = std::make_unique<TQvcConnection>();
  RPCQueueIdleWait = saved;
  TEchoRPC rpc(idle.get(), 7);
  rpc.Call();  // the worker has run a pass and idles again
  EXPECT_TRUE(rpc.Succeeded());
  idle.reset();
}

// ---- Requests freed while in flight -------------------------------------------------

// A call the server holds, under the request's name, until another session lets it go.
class THeldRPC : public TQvcRemoteProc {
  RTL_CLASS_INLINE(THeldRPC, TQvcRemoteProc)
 public:
  THeldRPC(TQvcConnection* connection, std::string name, bool& destroyed)
      : TQvcRemoteProc(connection), Name(std::move(name)), FDestroyed(destroyed) {}
  ~THeldRPC() override { FDestroyed = true; }
  void MakeCall() override {
    ReturnCode = DIAG_Hold(QString::fromStdString(Name), ErrorText);
    // After the hold: a request destroyed under the worker shows here.
    Answer = QString::fromStdString(Name);
  }

  std::string Name;  // read after the hold as well
  QString Answer;

 private:
  bool& FDestroyed;
};

// The request queue freeing requests while they are queued, running or
// waiting for their completion; a second session of its own watches and
// releases the held calls.
class FreedInFlight : public CommServerTest {
 protected:
  static void SetUpTestSuite() {
    CommServerTest::SetUpTestSuite();
    QString error;
    ASSERT_TRUE(Server().AddUser(QStringLiteral("watcher"), {}, false, &error)) << error.toStdString();
  }
  void SetUp() override {
    CommServerTest::SetUp();
    std::string error;
    ASSERT_TRUE(FWatcher.Login(Server(), "watcher", error)) << error;
  }
  void TearDown() override {
    FWatcher.Logout();
    CommServerTest::TearDown();
  }
  // Returns once the call named is held on the server; with release it goes on.
  void Held(const std::string& name, bool release) {
    std::string error;
    ASSERT_EQ(FWatcher.Call("DIAG_Held", {WireSession::Text(name), WireSession::Int(release ? 1 : 0)}, nullptr,
                            &error),
              0)
        << error << FWatcher.ErrorText();
  }
  // The next synchronous call returns and succeeds.
  void NextCallReturns(int tag) {
    TEchoRPC next(FConnection.get(), tag);
    next.Call();
    EXPECT_TRUE(next.Succeeded()) << next.ErrorText.toStdString();
    EXPECT_EQ(next.Echoed, TEchoRPC::TagText(tag));
  }

  WireSession FWatcher;
};

TEST_F(FreedInFlight, AQueuedRequestNeverRuns) {
  bool heldGone = false;
  auto held = std::make_unique<THeldRPC>(FConnection.get(), "queued", heldGone);
  held->AsyncCall();
  Held("queued", false);  // the worker is busy: the next request stays queued
  bool completed = false;
  auto queued = std::make_unique<TEchoRPC>(FConnection.get(), 701);
  queued->OnAsyncComplete = [&](TQvcRemoteProc*) { completed = true; };
  queued->AsyncCall();
  queued.reset();
  Held("queued", true);
  NextCallReturns(702);
  held.reset();
  QCoreApplication::processEvents();
  EXPECT_FALSE(completed);
  EXPECT_TRUE(heldGone);
  EXPECT_TRUE(Logged("DIAG_Echo").filter(TEchoRPC::TagText(701)).isEmpty());
}

TEST_F(FreedInFlight, ARunningRequestLivesUntilItsCallHasReturned) {
  bool gone = false, completed = false;
  auto held = std::make_unique<THeldRPC>(FConnection.get(), "running", gone);
  held->OnAsyncComplete = [&](TQvcRemoteProc*) { completed = true; };
  held->AsyncCall();
  Held("running", false);
  held.reset();
  // The worker is still inside the call: the request, derived members too, stays.
  EXPECT_FALSE(gone);
  Held("running", true);
  NextCallReturns(703);
  QCoreApplication::processEvents();  // serves the destruction handed over before the next call ran
  EXPECT_TRUE(gone);
  EXPECT_FALSE(completed);
  EXPECT_EQ(Logged("DIAG_Hold").size(), 1);
}

TEST_F(FreedInFlight, ARequestWhoseCompletionWaitsNeitherCompletesNorHoldsUpTheWorker) {
  bool completed = false;
  auto rpc = std::make_unique<TEchoRPC>(FConnection.get(), 704);
  rpc->OnAsyncComplete = [&](TQvcRemoteProc*) { completed = true; };
  rpc->AsyncCall();
  // The main thread runs no event loop here, so the hand-off stays pending.
  // A generous bound only turns a stuck worker into a failure instead of a hang.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!FConnection->Queue()->CompletionPending(rpc.get())) {
    ASSERT_LT(std::chrono::steady_clock::now(), giveUp) << "the worker never handed the call back";
    std::this_thread::yield();
  }
  rpc.reset();
  NextCallReturns(705);
  QCoreApplication::processEvents();
  EXPECT_FALSE(completed);
}

TEST_F(FreedInFlight, AConnectionFreedWithARunningRequestDestroysItAfterTheCall) {
  bool gone = false;
  auto held = std::make_unique<THeldRPC>(FConnection.get(), "closing", gone);
  held->AsyncCall();
  Held("closing", false);
  held.reset();
  // The queue waits for the worker, which needs the call released first.
  std::thread release([this] { Held("closing", true); });
  FConnection.reset();
  release.join();
  EXPECT_TRUE(gone);
}

// Return code 3: the server has gone. Its own server, stopped in the test.
class StoppedServer : public CommServerTest {};

TEST_F(StoppedServer, ATransportFailureIsAnErrorUnlessIgnored) {
  Server().Stop();
  TEchoRPC ignored(FConnection.get(), 1);
  ignored.IgnoreTransportFailure = true;
  ignored.Call();
  EXPECT_EQ(ignored.ReturnCode, 3);
  EXPECT_TRUE(Messages.empty());
  TEchoRPC reported(FConnection.get(), 2);
  reported.Call();
  EXPECT_EQ(reported.ReturnCode, 3);
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages.front().Kind, amtError);
  EXPECT_FALSE(reported.Succeeded());
}

}  // namespace
