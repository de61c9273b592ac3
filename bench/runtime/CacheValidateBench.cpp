// The cache's validation against a seeded local server (5,000 facts of 500
// classes, 1,000 operations, 20,000 cached messages): the first validation
// (goal: under 3 s) and one after 10 changed messages (goal: under 50 ms);
// and in process 10,000 objects of 20 facts through the result handling
// (goal: under 250 ms), again with equal values (goal: under 100 ms). The
// server runs in another process: the server times are wall-clock times.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <memory>
#include <string>

#include "runtime/QvdTestSupport.h"
#include "src/comm/QvcConnection.h"
#include "src/runtime/QvdOperationDef.h"
#include "src/shared/global/QvgNQW.h"
#include "stubs/StubTestSupport.h"
#include "support/ServerFixture.h"

namespace {

constexpr int kClasses = 500, kFirstClass = 2001, kFacts = 5000, kFirstFact = 990000;
constexpr int kOperations = 1000, kFirstOperation = 90000, kMessages = 20000, kFirstMessage = 100000;

// Rows of one table as one statement each, in one transaction.
void Seed(const QString& dbFile) {
  std::string sql = "BEGIN;";
  auto object = [&](int cls, int key) {
    sql += "INSERT OR REPLACE INTO objects(class_key, object_key, last_update) VALUES (" + std::to_string(cls) + ", " +
           std::to_string(key) + ", 46000.5);";
  };
  auto value = [&](int cls, int key, int attr, const std::string& v) {
    sql += "INSERT OR REPLACE INTO object_values(class_key, object_key, attr, value) VALUES (" + std::to_string(cls) +
           ", " + std::to_string(key) + ", " + std::to_string(attr) + ", " + v + ");";
  };
  for (int c = kFirstClass; c < kFirstClass + kClasses; ++c) {
    object(1, c);
    value(1, c, 10001, "'Bench" + std::to_string(c) + "'");
    value(1, c, 10002, "'Bench" + std::to_string(c) + "'");
    value(1, c, 10017, "1");  // fact-based, not cached
  }
  for (int f = kFirstFact; f < kFirstFact + kFacts; ++f) {
    object(2, f);
    value(2, f, 20001, "'F" + std::to_string(f) + "'");
    value(2, f, 20003, "3");
    value(2, f, 20005, "1");
    value(2, f, 20014, std::to_string(kFirstClass + (f - kFirstFact) % kClasses));
  }
  for (int o = kFirstOperation; o < kFirstOperation + kOperations; ++o) {
    object(52, o);
    value(52, o, 312, "'Op" + std::to_string(o) + "'");
    value(52, o, 314, "'Accept'");
  }
  for (int m = kFirstMessage; m < kFirstMessage + kMessages; ++m) {
    object(50, m);
    value(50, m, 194, "'Bench message " + std::to_string(m) + "'");
    value(50, m, 195, "'BenchMessage" + std::to_string(m) + "'");
  }
  sql += "COMMIT;";
  ExecOnDb(dbFile, sql.c_str());
}

struct Session {
  Session() {
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    App = std::make_unique<QCoreApplication>(argc, argv);
    // The starter operations of unknown types, as after the user's "Yes to all"
    // (without it, the question about them needs a window).
    AcceptUnknownOperationTypes() = true;
    QString error;
    if (!Server.Start(&error)) return;
    Seed(Server.DbFile());
    TQvgNQW* nqw = QvgNQW();
    if (nqw->nqwInit("CX", "", QFile::encodeName(QDir::tempPath()), QFile::encodeName(Server.EnvFile())) != 1) return;
    Ok = nqw->nqwConnectFlagsCX(CorvexServer::AdminUser().toUtf8().constData(),
                                Server.AdminPassword().toUtf8().constData(), nullptr, "localhost", 0, 1, "9.00.16",
                                "") == 1;
    Connection = std::make_unique<TQvcConnection>();
    Connection->SetLoginIds(nqw->nqwOperatorGetId(), nqw->nqwOperatorGetSessionId(), 0);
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

void BM_FirstValidation(benchmark::State& state) {
  Session& s = TheSession();
  if (!s.Ok) return state.SkipWithError("no server");
  for (auto _ : state) {
    TQvdCache cache;
    cache.QvConnection = s.Connection.get();
    if (!cache.ValidateCache()) return state.SkipWithError("the validation failed");
    if (cache.GetFactObjClass(50)->Count() < kMessages) return state.SkipWithError("messages missing");
  }
}
BENCHMARK(BM_FirstValidation)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_ValidationAfterTenChanges(benchmark::State& state) {
  Session& s = TheSession();
  if (!s.Ok) return state.SkipWithError("no server");
  TQvdCache cache;
  cache.QvConnection = s.Connection.get();
  if (!cache.ValidateCache()) return state.SkipWithError("the validation failed");
  // Ten messages stamped after any validation: each validation finds them changed.
  ExecOnDb(s.Server.DbFile(), "UPDATE objects SET last_update = 99999 WHERE class_key = 50 AND object_key BETWEEN "
                              "100000 AND 100009;");
  for (auto _ : state)
    if (!cache.ValidateCache()) return state.SkipWithError("the validation failed");
}
BENCHMARK(BM_ValidationAfterTenChanges)->Unit(benchmark::kMillisecond)->UseRealTime();

// A reply of n objects of a cached class with f text facts each.
TQvcObjectFactResult Reply(int n, int f, const QString& text) {
  TQvcObjectFactResult r;
  QVariantList classes, keys, counts, stamps, facts, ints, texts, decs, states;
  for (int i = 1; i <= n; ++i) {
    classes << 300;
    keys << i;
    counts << f;
    stamps << 46000.5;
    for (int k = 0; k < f; ++k) {
      facts << 3000 + k;
      ints << 0;
      texts << text;
      decs << 0.0;
      states << 0;
    }
  }
  r.ObjCount = n;
  r.FactCount = n * f;
  r.ObjClassKeys = classes;
  r.ObjKeys = keys;
  r.ObjFactCounts = counts;
  r.ObjTimeStamps = stamps;
  r.FactKeys = facts;
  r.FactIntVals = ints;
  r.FactStrVals = texts;
  r.FactDecVals = decs;
  r.FactStates = states;
  return r;
}

void ResultHandling(benchmark::State& state, bool equal) {
  constexpr int kObjects = 10000, kFactsEach = 20;
  const TQvcObjectFactResult first = Reply(kObjects, kFactsEach, QStringLiteral("first"));
  const TQvcObjectFactResult second = Reply(kObjects, kFactsEach, QStringLiteral("second"));
  for (auto _ : state) {
    state.PauseTiming();
    auto cache = std::make_unique<TQvdCache>();
    AddClass(*cache, 300, true);
    for (int k = 0; k < kFactsEach; ++k) AddFact(*cache, 3000 + k, 300, 3);
    if (equal) cache->HandleObjDataResults(nullptr, first, 0, false, true, 0, 0);
    state.ResumeTiming();
    cache->HandleObjDataResults(nullptr, equal ? first : second, 0, false, true, 0, 0);
    state.PauseTiming();
    cache.reset();
    state.ResumeTiming();
  }
}
void BM_TenThousandObjectsChanged(benchmark::State& state) { ResultHandling(state, false); }
BENCHMARK(BM_TenThousandObjectsChanged)->Unit(benchmark::kMillisecond);
void BM_TenThousandObjectsEqual(benchmark::State& state) { ResultHandling(state, true); }
BENCHMARK(BM_TenThousandObjectsEqual)->Unit(benchmark::kMillisecond);

}  // namespace
