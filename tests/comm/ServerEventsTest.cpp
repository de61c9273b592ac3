// Server events through the real transport: the server queues them (a test
// hook, a reload, a replacing login), the connection collects them with
// CheckEvents, and each tick of the dispatch timer, called here directly,
// turns one into an event, a trace line or an error.
#include <chrono>

#include "comm/ConnectionTestSupport.h"
#include "src/stubs/StubCall.h"

namespace {

class ServerEventsTest : public ConnectionTest {
 protected:
  void SetUp() override {
    ConnectionTest::SetUp();
    TestLogin = true;
    Preset(QStringLiteral("admin"), Password());
    ASSERT_EQ(Connection->Login(true, nullptr, 0, -1), lrLoggedIn);
    Listen();
  }
  void TearDown() override {
    TargetVersion.clear();
    ResetVersionGates();
    ConnectionTest::TearDown();
  }

  // Every event the connection fires, as one line.
  void Listen() {
    TQvcConnection& c = *Connection;
    auto add = [this](const QString& line) { Events << line; };
    c.OnMessage = [=](TQvcConnection*, TQvcAsyncMessageEventType kind, const QString& text, TObject*) {
      add(QStringLiteral("Message %1 %2").arg(kind).arg(text));
    };
    c.OnDerivedFact = [=](TQvcConnection*, const TQvcAsyncDerivedFactDetails& d) {
      add(QStringLiteral("Derived %1 %2 %3 %4 [%5]").arg(d.FactKey).arg(d.ObjectKey).arg(d.RealValue).arg(d.TextValue, d.Message));
    };
    c.OnSetFocus = [=](TQvcConnection*, const QString& section, const QString& tab, const QString& group,
                       const TQvcFocusFieldDetails& d) {
      add(QStringLiteral("Focus %1/%2/%3 %4 %5 %6 %7 %8")
              .arg(section, tab, group)
              .arg(d.ClassKey)
              .arg(d.ObjectKey)
              .arg(d.FactKey)
              .arg(d.Populate)
              .arg(d.Populate ? d.TextValue : QString::number(d.IntValue)));
    };
    c.OnServerStateChange = [=](TQvcConnection*, int state, bool reload, int compile) {
      add(QStringLiteral("State %1 %2 %3").arg(state).arg(reload).arg(compile));
    };
    c.OnInvokeSystemCommand = [=](TQvcConnection*, const QString& command) { add(QStringLiteral("Command ") + command); };
    c.OnTransactionCanelled = [=](TQvcConnection*, int cls, int obj) { add(QStringLiteral("LockBroken %1 %2").arg(cls).arg(obj)); };
    c.OnInvokeOperation = [=](TQvcConnection*, const QString& type, int key, const QString& text, const QStringList& fields) {
      add(QStringLiteral("Operation %1 %2 %3 %4").arg(type).arg(key).arg(text, fields.join(',')));
    };
    c.OnFileUpload = [=](TQvcConnection*, const QString& source, int prompt, const QString& dest, int exec, QVariant& params) {
      add(QStringLiteral("Upload [%1] %2 %3 %4 %5").arg(source).arg(prompt).arg(dest).arg(exec).arg(params.toStringList().join(',')));
    };
    c.OnAsyncDialog = [=](TQvcConnection*, const TQvcAsyncDlgDetails& d) {
      add(QStringLiteral("Dialog %1 %2 %3").arg(d.Caption).arg(d.NumberButtons).arg(d.ButtonCaptions.toStringList().join(',')));
    };
    c.OnFocusView = [=](TQvcConnection*, int cls, int obj) { add(QStringLiteral("FocusView %1 %2").arg(cls).arg(obj)); };
    c.OnImportExportProgress = [=](TQvcConnection*, TQvcAsyncImpExpType type, int done, int total, int errors,
                                   int warnings, const QString& prompt) {
      add(QStringLiteral("Progress %1 %2/%3 %4 %5 %6").arg(type).arg(done).arg(total).arg(errors).arg(warnings).arg(prompt));
    };
  }

  // Has the server queue an event to this session; kinds as the hook takes them.
  static void QueueEvent(const QString& name, const QStringList& kinds, const QStringList& values, bool array = true) {
    QVariantList k(kinds.begin(), kinds.end()), v(values.begin(), values.end());
    const QVariant kv = k, vv = v;
    QString error;
    ASSERT_EQ(stubs::CallService("DIAG_QueueEvent", {stubs::In(name), stubs::In(int32_t(array ? 1 : 0)), stubs::In(kv),
                                                      stubs::In(vv), stubs::Out(error)}),
              0)
        << error.toStdString();
  }
  // Collects and dispatches one event; what came of it.
  QString Deliver() {
    Events.clear();
    Raised.clear();
    Connection->CheckEvents();
    Connection->ProcessNewEvents();
    QStringList out = Events;
    for (const auto& e : Raised) out << QStringLiteral("Error %1").arg(RaisedMsgNo(e));
    return out.join(QStringLiteral("; "));
  }

  // Checks for events until count messages are pending. The server queues
  // them on its own schedule; the bound only stops a test whose events never
  // come, like WireSession::AwaitEvents.
  void CollectAsyncMessages(int count) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (Connection->PendingAsyncMessages() < count && std::chrono::steady_clock::now() < giveUp)
      Connection->CheckEvents();
  }

  QStringList Events;
};

TEST_F(ServerEventsTest, EachKindByItsNameAndParameters) {
  const QString unknown = QStringLiteral("is not known");
  struct Case {
    const char* Target;  // target version, empty for the program's own
    QString Name;
    QStringList Kinds, Values;
    QString Outcome;     // events and errors
    QString TraceLine;   // a trace line the dispatch wrote, where it matters
  };
  const QStringList i2 = {"int", "int"}, t1 = {"text"};
  const QStringList derived9 = {"int", "int", "real", "int", "int", "int", "real", "text", "int"};
  const QStringList values9 = {"11", "22", "45000", "0", "4", "5", "2.5", " val ", "8"};
  const Case cases[] = {
      {"", "broadcast", t1, {" all hands "}, "Message 0 all hands", "Message Event => all hands"},
      {"", "ErrMessage", t1, {"for your information"}, "Message 5 for your information", ""},
      {"", "Broadcaster", t1, {"x"}, "", "Broadcaster " + unknown},
      {"", "PDLExpression", t1, {"x"}, "", "PDLExpression " + unknown},
      {"", "FOCUS", {"int", "int", "int", "text", "text"}, {"1", "2", "3", "Sec", "Tab"}, "Focus Sec/Tab/ 1 3 2 0 -2147483648", ""},
      {"", "focus", {"int", "int", "int", "text", "text", "text"}, {"1", "2", "3", "Sec", "Tab", "Grp"},
       "Focus Sec/Tab/Grp 1 3 2 0 -2147483648", "Group: Grp"},
      {"", "FOCUS", {"int", "int", "int", "text", "text", "text", "text"}, {"1", "2", "3", "S", "T", "G", "X"}, "Error 40906", ""},
      {"", "POPULATE", {"int", "int", "int", "text", "text", "text", "text"}, {"1", "2", "3", "S", "T", "G", "v"},
       "Focus S/T/G 1 3 2 1 v", ""},
      {"", "POSTADMINTOOLEVENT", i2, {"2", "1"}, "", ""},
      {"", "POSTADMINTOOLEVENT", {"int", "int", "int"}, {"2", "1", "0"}, "State 2 1 0", "Admin Tool Event => New State: 2"},
      {"", "LockBroken", i2, {"64", "7"}, "LockBroken 64 7", ""},
      {"", "LockBroken", {"int", "text"}, {"64", "7"}, "Error 40906", ""},
      {"", "FocusView", i2, {"3", "4"}, "FocusView 3 4", ""},
      {"", "ExportProgress", {"int", "int", "int", "int", "int"}, {"0", "1", "2", "3", "4"}, "Progress 1 1/4 3 2 ", ""},
      {"", "ImportResult", {"int", "text"}, {"0", " done "}, "Progress 0 -1/-1 -1 -1 done", ""},
      {"", "INVOKEOPERATION", {"text", "int", "text[]"}, {"Save", "17", "a|b"}, "Operation Save 17  a,b", ""},
      {"", "INVOKEOPERATION", {"text", "text", "text[]"}, {"Run", "go", ""}, "Operation Run 0 go ", ""},
      {"", "FILEUPLOADEXEC", {"text", "int", "any[]"}, {" /tmp/x ", "1", "p|q"}, "Upload [] 1 /tmp/x 1 p,q", ""},
      {"", "FILEUPLOADWITHPROMPT", t1, {"dest"}, "Upload [] 3 dest 0 ", ""},
      {"", "PopupDialog",
       {"text", "text", "int", "int", "text[]", "int[]", "int[]", "int[]", "int[]", "int[]", "int[]", "int", "int", "int",
        "text[]", "real"},
       {"Cap", "Prompt", "1", "2", "Yes|No", "1|2", "0|0", "0|0", "0|0", "", "", "5", "6", "0", "", "1.5"},
       "Dialog Cap 2 Yes,No", "---> Button Captions: [Yes, No]"},
      // Derived facts: nine parameters before 6.01.08.00, ten from it.
      {"6.01.07.00", "AsyncDeriv", derived9.mid(0, 8), values9.mid(0, 8), "Error 40906", ""},
      {"6.01.07.00", "AsyncDeriv", derived9, values9, "Derived 22 11 2.5 val []", "Async Derived Fact Event => Fact: 22"},
      {"6.01.08.00", "AsyncDeriv", derived9, values9, "Error 40906", ""},
      {"6.01.08.00", "AsyncDeriv", derived9 + QStringList{"text"}, values9 + QStringList{" computed "},
       "Derived 22 11 2.5 val [computed]; Message 5 computed", ""},
      {"", "AsyncDerivGroup",
       {"int[]", "int[]", "real[]", "int[]", "int[]", "int[]", "real[]", "text[]", "int[]", "text[]"},
       {"1|2", "10|20", "0|0", "0|1", "0|0", "0|0", "1|2", "a|b", "0|0", "|failed"},
       "Derived 10 1 1 a []; Message 2 failed", ""},
      // System commands: from 7.00.02.00 only "COMMAND" with its command.
      {"7.00.02.00", "INVOKESYSCOMMAND", {"text", "text"}, {"OTHER", "x"}, "", ""},
      {"7.00.02.00", "INVOKESYSCOMMAND", t1, {"COMMAND"}, "Error 40906", ""},
      {"7.00.02.00", "INVOKESYSCOMMAND", {"text", "text"}, {"COMMAND", "notepad"}, "Command notepad", ""},
      {"7.00.01.00", "INVOKESYSCOMMAND", t1, {"calc"}, "Command calc", "Commandt:calc"},
  };
  for (const Case& c : cases) {
    const std::string row = (c.Name + QLatin1Char(' ') + c.Values.join('|')).toStdString() + " @" + c.Target;
    TargetVersion = QString::fromLatin1(c.Target);
    ResetVersionGates();
    QueueEvent(c.Name, c.Kinds, c.Values);
    EXPECT_EQ(Deliver().toStdString(), c.Outcome.toStdString()) << row;
    if (!c.TraceLine.isEmpty()) {
      EXPECT_TRUE(Traced(c.TraceLine)) << row;
    }
  }
  // A two-parameter state notice leaves no trace line at all.
  EXPECT_FALSE(Traced(QStringLiteral("POSTADMINTOOLEVENT could not")));
}

TEST_F(ServerEventsTest, ParametersThatAreNoArrayAreDroppedBeforeTheKindIsLookedAt) {
  QueueEvent(QStringLiteral("LogoutNotice"), {"text"}, {"bye"}, false);
  EXPECT_EQ(Deliver(), QString());
  EXPECT_TRUE(Traced(QStringLiteral("Async Event LogoutNotice could not be processed invalid param type 8")));
}

TEST_F(ServerEventsTest, TwoQueuedEventsNeedTwoTicksInOrder) {
  QueueEvent(QStringLiteral("Broadcast"), {"text"}, {"first"});
  QueueEvent(QStringLiteral("Broadcast"), {"text"}, {"second"});
  Connection->CheckEvents();
  ASSERT_EQ(Connection->PendingAsyncMessages(), 2);
  Connection->ProcessNewEvents();
  EXPECT_EQ(Events, QStringList{QStringLiteral("Message 0 first")});
  Connection->ProcessNewEvents();
  EXPECT_EQ(Events, (QStringList{QStringLiteral("Message 0 first"), QStringLiteral("Message 0 second")}));
  Connection->ProcessNewEvents();  // nothing left: nothing happens
  EXPECT_EQ(Events.size(), 2);
}

TEST_F(ServerEventsTest, AFailedEventCheckEndsTheSession) {
  QvgNQW()->nqwDisconnect();
  EXPECT_EQ(Deliver(), QStringLiteral("Error 41052"));
}

TEST_F(ServerEventsTest, AReloadByAnotherSessionDeliversStateTwoAndBack) {
  AddUser(QStringLiteral("reloader"));
  WireSession other;
  std::string error;
  ASSERT_TRUE(other.Login(Server(), "reloader", error)) << error;
  ASSERT_EQ(other.Call("KVO_AsynReloadConfig", {WireSession::Int(other.SessionId)}, nullptr, &error), 0) << error;
  // The server ends the reload on its own; collect until both notices came.
  CollectAsyncMessages(2);
  ASSERT_EQ(Connection->PendingAsyncMessages(), 2);
  Connection->ProcessNewEvents();
  Connection->ProcessNewEvents();
  ASSERT_EQ(Events.size(), 2);
  EXPECT_TRUE(Events[0].startsWith(QStringLiteral("State 2 ")));
  EXPECT_FALSE(Events[1].startsWith(QStringLiteral("State 2 ")));
  other.Logout();
}

// A request whose call waits on the worker thread until an event has been
// collected: the collection can only happen inside the synchronous wait.
class TWaitForEventRPC : public TEchoRPC {
 public:
  using TEchoRPC::TEchoRPC;
  void MakeCall() override {
    Collected = Connection->WaitForAsyncMessages(1, std::chrono::seconds(20));
    TEchoRPC::MakeCall();
  }
  bool Collected = false;
};

TEST_F(ServerEventsTest, ThePollerIsServedDuringALongSynchronousCall) {
  QueueEvent(QStringLiteral("Broadcast"), {"text"}, {"during the call"});
  ASSERT_TRUE(Connection->HasEventPoller());
  Connection->SetCheckEvents(true);
  TWaitForEventRPC rpc(Connection.get(), 1);
  rpc.Call();
  EXPECT_TRUE(rpc.Collected);
  EXPECT_TRUE(rpc.Succeeded()) << rpc.ErrorText.toStdString();
  Connection->SetCheckEvents(false);
  Connection->ProcessNewEvents();
  EXPECT_EQ(Events, QStringList{QStringLiteral("Message 0 during the call")});
}

}  // namespace
