// 2,000 fact definitions through one batch call against 2,000 single-key
// calls (goal: the batch at least 20 times faster, under 150 ms), and
// 1,000,000 cache-stream values written and read back (goal: under 100 ms).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <memory>
#include <string>

#include "src/comm/QvcCacheRPCs.h"
#include "src/comm/QvcConnection.h"
#include "src/shared/global/QvgCacheStream.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/shared/global/QvgNQW.h"
#include "stubs/StubTestSupport.h"
#include "support/ServerFixture.h"

namespace {

constexpr int kFacts = 2000, kFirstFact = 980000;

// The server with 2,000 more fact definitions, and the transport's session.
struct Session {
  Session() {
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    App = std::make_unique<QCoreApplication>(argc, argv);
    QString error;
    if (!Server.Start(&error)) return;
    std::string sql = "BEGIN;";
    for (int k = kFirstFact; k < kFirstFact + kFacts; ++k) {
      const std::string key = std::to_string(k);
      sql += "INSERT INTO objects(class_key, object_key, last_update) VALUES (2, " + key + ", 46000.5);"
             "INSERT INTO object_values(class_key, object_key, attr, value) VALUES (2, " + key + ", 20001, 'F" + key +
             "'), (2, " + key + ", 20003, 3), (2, " + key + ", 20014, 50);";
    }
    sql += "COMMIT;";
    ExecOnDb(Server.DbFile(), sql.c_str());
    TQvgNQW* nqw = QvgNQW();
    if (nqw->nqwInit("CX", "", QFile::encodeName(QDir::tempPath()), QFile::encodeName(Server.EnvFile())) != 1) return;
    Ok = nqw->nqwConnectFlagsCX(CorvexServer::AdminUser().toUtf8().constData(),
                                Server.AdminPassword().toUtf8().constData(), nullptr, "localhost", 0, 1, "9.00.16",
                                "") == 1;
    Connection = std::make_unique<TQvcConnection>();
    Connection->SetLoginIds(nqw->nqwOperatorGetId(), nqw->nqwOperatorGetSessionId());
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

void SetVersion(const char* version) {
  TargetVersion = QString::fromLatin1(version);
  ResetVersionGates();
}

void BM_FactsOneBatchCall(benchmark::State& state) {
  Session& s = TheSession();
  if (!s.Ok) return state.SkipWithError("no server");
  SetVersion("7.00.00.00");
  for (auto _ : state) {
    TQvcRPC_GetPartFact rpc(s.Connection.get());
    for (int k = kFirstFact; k < kFirstFact + kFacts; ++k) rpc.SetParams(k);
    rpc.Call();
    if (rpc.ResultCount != kFacts) return state.SkipWithError("facts missing");
  }
}
BENCHMARK(BM_FactsOneBatchCall)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FactsSingleKeyCalls(benchmark::State& state) {
  Session& s = TheSession();
  if (!s.Ok) return state.SkipWithError("no server");
  SetVersion("6.99.99.99");
  for (auto _ : state) {
    for (int k = kFirstFact; k < kFirstFact + kFacts; ++k) {
      TQvcRPC_GetPartFact rpc(s.Connection.get());
      rpc.SetParams(k);
      rpc.Call();
      if (!rpc.Succeeded()) return state.SkipWithError("a call failed");
    }
  }
}
BENCHMARK(BM_FactsSingleKeyCalls)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_StreamMillionValues(benchmark::State& state) {
  constexpr int kValues = 1000000;
  for (auto _ : state) {
    TRCacheStream stream;
    for (int i = 0; i < kValues; ++i) stream.WriteInt(i);
    stream.SetPosition(0);
    int64_t sum = 0;
    for (int i = 0; i < kValues; ++i) sum += stream.ReadInt();
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_StreamMillionValues)->Unit(benchmark::kMillisecond);

}  // namespace
