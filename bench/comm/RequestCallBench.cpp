// A small request through the queue and worker (Call) beside the same stub
// called directly on the caller's thread; the ratio is the cost of the
// request machinery (goal: at most 1.25).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <memory>

#include "src/comm/QvcConnection.h"
#include "src/comm/QvcRemoteProc.h"
#include "src/shared/global/QvgNQW.h"
#include "src/stubs/DiagnosticStubs.h"
#include "support/ServerFixture.h"

namespace {

int Echo(int tag, QString& echoed, QString& error) {
  QVariant ints, reals, texts;
  int32_t count = 0;
  int16_t small = 0;
  return DIAG_Echo(1, QVariantList{tag}, QVariantList{0.5}, QVariantList{}, QStringLiteral("bench"), 1, count, ints,
                   reals, texts, echoed, small, error);
}

class TEchoRPC : public TQvcRemoteProc {
 public:
  using TQvcRemoteProc::TQvcRemoteProc;
  void MakeCall() override { ReturnCode = Echo(1, Echoed, ErrorText); }
  QString Echoed;
};

// The server and the transport's session, once per run.
struct Session {
  Session() {
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    App = std::make_unique<QCoreApplication>(argc, argv);
    QString error;
    if (!Server.Start(&error)) return;
    TQvgNQW* nqw = QvgNQW();
    if (nqw->nqwInit("CX", "", QFile::encodeName(QDir::tempPath()), QFile::encodeName(Server.EnvFile())) != 1) return;
    Ok = nqw->nqwConnectFlagsCX(CorvexServer::AdminUser().toUtf8().constData(),
                                Server.AdminPassword().toUtf8().constData(), nullptr, "localhost", 0, 1, "9.00.16",
                                "") == 1;
    Connection = std::make_unique<TQvcConnection>();
  }
  std::unique_ptr<QCoreApplication> App;
  CorvexServer Server;
  std::unique_ptr<TQvcConnection> Connection;
  bool Ok = false;
};

Session& TheSession() {
  static Session s;
  return s;
}

void BM_StubDirect(benchmark::State& state) {
  if (!TheSession().Ok) return state.SkipWithError("no server");
  QString echoed, error;
  for (auto _ : state) benchmark::DoNotOptimize(Echo(1, echoed, error));
}
BENCHMARK(BM_StubDirect)->UseRealTime();

void BM_RequestCall(benchmark::State& state) {
  Session& s = TheSession();
  if (!s.Ok) return state.SkipWithError("no server");
  for (auto _ : state) {
    TEchoRPC rpc(s.Connection.get());
    rpc.Call();
    benchmark::DoNotOptimize(rpc.ReturnCode);
  }
}
BENCHMARK(BM_RequestCall)->UseRealTime();

}  // namespace
