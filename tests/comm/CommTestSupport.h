#pragma once
// Shared by the request tests: one application, registry store and message
// handler per test program; a connection logged in with the transport's
// session against a server started with the test hooks; and a small request
// on the diagnostic echo service.
#include <QApplication>
#include <QFile>
#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "src/comm/QvcConnection.h"
#include "src/comm/QvcRemoteProc.h"
#include "src/shared/appforms/QvaMsgHandler.h"
#include "src/shared/global/QvgNQW.h"
#include "src/stubs/DiagnosticStubs.h"
#include "support/ServerFixture.h"
#include "support/AppTestEnvironment.h"

class CommTestEnvironment : public AppTestEnvironment {
 public:
  void SetUp() override {
    AppTestEnvironment::SetUp();
    FHandler = std::make_unique<TQvaMsgHandler>();  // its session test decides a lost session
  }
  void TearDown() override {
    FHandler.reset();
    AppTestEnvironment::TearDown();
  }

 private:
  std::unique_ptr<TQvaMsgHandler> FHandler;
};

// One text that reached OnMessage.
struct Reported {
  TQvcAsyncMessageEventType Kind;
  QString Text;
  bool operator==(const Reported&) const = default;
};

// A small request: the echo service with one integer that tells calls apart.
class TEchoRPC : public TQvcRemoteProc {
  RTL_CLASS_INLINE(TEchoRPC, TQvcRemoteProc)
 public:
  TEchoRPC(TQvcConnection* connection, int tag) : TQvcRemoteProc(connection), Tag(tag) {}
  void MakeCall() override {
    if (Throw) throw EQvgException(QStringLiteral("The library could not be bound"), 0);
    QVariant ints, reals, texts;
    int32_t count = 0;
    int16_t small = 0;
    ReturnCode = DIAG_Echo(1, QVariantList{Tag}, QVariantList{0.5}, QVariantList{}, TagText(Tag), 1, count, ints, reals,
                           texts, Echoed, small, ErrorText);
  }
  void ProcessResult() override { Processed = true; }

  // The text input that marks this request's line in the call log.
  static QString TagText(int tag) { return QStringLiteral("tag%1").arg(tag); }

  int Tag;
  QString Echoed;
  bool Throw = false;
  bool Processed = false;
};

// Each test: the transport connected, and a connection with its ids.
class CommServerTest : public ServerTest {
 protected:
  static void SetUpTestSuite() { StartSuiteServer({QStringLiteral("--test-hooks")}); }
  void SetUp() override {
    ServerTest::SetUp();
    FConnection = std::make_unique<TQvcConnection>();
    FConnection->SetLoginIds(QvgNQW()->nqwOperatorGetId(), QvgNQW()->nqwOperatorGetSessionId());
    FConnection->OnMessage = [this](TQvcConnection*, TQvcAsyncMessageEventType kind, const QString& text, TObject*) {
      Messages.push_back({kind, text});
    };
    FConnection->OnTranslateMessage = [this](TQvcConnection*, QString&) { ++Translations; };
  }
  void TearDown() override {
    FConnection.reset();
    ServerTest::TearDown();
  }
  // The session's next call of the service ends with code and text.
  static void FailNext(const char* service, int code, const QString& text) {
    QString error;
    ASSERT_EQ(DIAG_FailNext(QString::fromLatin1(service), code, text, error), 0) << error.toStdString();
  }
  // Call-log lines of one service since the test began.
  QStringList Logged(const QString& service) const {
    return NewCallLog().filter(QRegularExpression(QStringLiteral("^") + service + QStringLiteral(" ")));
  }
  // Runs the event loop until done says so (hand-offs arrive as posted events).
  static void RunUntil(const std::function<bool()>& done) {
    while (!done()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }

  std::unique_ptr<TQvcConnection> FConnection;
  std::vector<Reported> Messages;
  int Translations = 0;
};
