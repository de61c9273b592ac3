// The class and fact services against the local server: the names of 10,000
// classes (by one session, and by 16 side by side), the full definitions of 10,000 and of 100,000 facts of one class,
// and a whole administrative commit of 1,000 defined facts. Reads go into
// Variant arrays, into typed arrays, and through the request and the fact list
// (every fact made and loaded: the whole read end to end). The server runs in
// another process, so the times are wall-clock times.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QVariant>
#include <algorithm>
#include <array>
#include <functional>
#include <memory>

#include "bench/support/BenchCommit.h"
#include "bench/support/BenchServer.h"
#include "src/comm/QvcClassFactRPCs.h"
#include "src/data/kinds/RAdminListFact.h"
#include "src/shared/global/CommonTux.h"
#include "src/shared/global/QvgLists.h"
#include "src/shared/global/QvgNQW.h"
#include "src/stubs/CoreStubs.h"
#include "src/stubs/contract/ServiceContract.h"
#include "support/WireSession.h"

namespace {

// Page faults of this process (the client) so far: on this machine fresh
// memory costs more than the bytes written into it.
long PageFaults() {
  rusage u{};
  ::getrusage(RUSAGE_SELF, &u);
  return u.ru_minflt + u.ru_majflt;
}
void CountFaults(benchmark::State& state, long before) {
  state.counters["client_faults"] =
      static_cast<double>(PageFaults() - before) / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
}

int32_t Session() { return QvgNQW()->nqwOperatorGetSessionId(); }

int32_t LockNew(int16_t classKey) {
  double o, c;
  int32_t key = 0, x7, x8, x9;
  QString error;
  return KVO_LockObject(QvgNQW()->nqwOperatorGetId(), classKey, 0, o, c, key, x7, x8, x9, error) == 0 ? key : 0;
}

// The columns of a define service for rows with these keys, filled by the
// service table: key column (No. 3) as given, texts and numbers made up,
// and fix(no, row) for the columns that must hold something in particular.
std::vector<QVariant> Columns(const char* service, const std::vector<int32_t>& keys,
                              const std::function<QVariant(int, size_t)>& fix) {
  const svc::Service* def = svc::FindService(service);
  std::vector<QVariant> cols(def->Params.size() + 1);
  qsizetype textSize = 6;
  while (textSize - 1 < static_cast<qsizetype>(keys.size())) textSize += 5;
  for (size_t no = 3; no < def->Params.size(); ++no) {
    const svc::Type t = def->Params[no - 1].ParamType;
    QVariantList l;
    for (size_t row = 0; row < keys.size(); ++row) {
      QVariant v = fix(static_cast<int>(no), row);
      if (!v.isValid())
        v = no == 3 ? QVariant(keys[row])
            : t == svc::Type::StrArr ? QVariant(QStringLiteral("v%1-%2").arg(no).arg(keys[row]))
            : t == svc::Type::RealArr ? QVariant(1.5) : QVariant(static_cast<int>(no));
      l.append(v);
    }
    if (t == svc::Type::StrArr)
      while (l.size() < textSize) l.append(QString());
    cols[no] = l;
  }
  return cols;
}

int DefineFacts(const std::vector<QVariant>& c, int32_t count, QString& e) {
  return KVO_DefineFactEx3(Session(), count, c[3], c[4], c[5], c[6], c[7], c[8], c[9], c[10], c[11], c[12], c[13],
                           c[14], c[15], c[16], c[17], c[18], c[19], c[20], c[21], c[22], c[23], c[24], c[25], c[26],
                           c[27], c[28], c[29], c[30], c[31], c[32], c[33], c[34], c[35], c[36], c[37], c[38], c[39],
                           c[40], c[41], c[42], c[43], c[44], e);
}

int DefineClasses(const std::vector<QVariant>& c, int32_t count, QString& e) {
  return KVO_DefineClassEx2(Session(), count, c[3], c[4], c[5], c[6], c[7], c[8], c[9], c[10], c[11], c[12], c[13],
                            c[14], c[15], c[16], c[17], c[18], c[19], c[20], c[21], c[22], c[23], c[24], c[25], c[26],
                            c[27], c[28], c[29], c[30], c[31], c[32], c[33], c[34], c[35], c[36], c[37], c[38], c[39],
                            c[40], c[41], c[42], c[43], c[44], e);
}

struct Fixture : BenchServer {
  bool Ready = false;
  int32_t ClassKey = 0, LargeClassKey = 0;  // owners of 10,000 and of 100,000 facts
  std::vector<QVariant> CommitColumns;      // 1,000 facts of the first class, locked

  Fixture() {
    if (!Connection) return;
    std::vector<int32_t> classes;
    for (int i = 0; i < 10000; ++i) classes.push_back(LockNew(1));
    ClassKey = classes[0];
    LargeClassKey = classes[1];
    auto classCols = Columns("KVO_DefineClassEx2", classes, [](int, size_t) { return QVariant(); });
    Ready = CommitDefines([&](QString& e) { return DefineClasses(classCols, 10000, e); });
  }
  // The facts when a benchmark first needs them, so that the class benchmarks
  // run without their set-up.
  bool FactsReady() {
    if (!Ready || !CommitColumns.empty()) return Ready;
    // The facts, in defines of 10,000 as a frame holds them.
    std::vector<int32_t> first;
    for (auto [owner, count] : {std::pair{ClassKey, 1}, std::pair{LargeClassKey, 10}})
      for (int batch = 0; batch < count && Ready; ++batch) {
        std::vector<int32_t> facts;
        for (int i = 0; i < 10000; ++i) facts.push_back(LockNew(2));
        if (first.empty()) first = facts;
        auto factCols = FactColumns(facts, owner);
        Ready = CommitDefines([&](QString& e) { return DefineFacts(factCols, 10000, e); });
      }
    first.resize(1000);
    CommitColumns = FactColumns(first, ClassKey);
    return Ready;
  }
  // Columns of facts of a class (owning class No. 20, reference class No. 16).
  static std::vector<QVariant> FactColumns(const std::vector<int32_t>& facts, int32_t owner) {
    return Columns("KVO_DefineFactEx3", facts, [&](int no, size_t) {
      return no == 20 ? QVariant(owner) : no == 16 ? QVariant(1) : QVariant();
    });
  }
  int32_t Owner(int64_t facts) const { return facts == 10000 ? ClassKey : LargeClassKey; }
};

Fixture& Shared() {
  static Fixture f;
  return f;
}

void BM_ClassNames10000(benchmark::State& state) {
  if (!Shared().Ready) return state.SkipWithError("no server");
  for (auto _ : state) {
    int32_t count = 0;
    QVariant keys, names, dn, c6, usage, core, c9, c10, c11, c12, c13, c14, obsolete;
    QString error;
    if (KVO_GetClassNames(Session(), count, keys, names, dn, c6, usage, core, c9, c10, c11, c12, c13, c14, obsolete,
                          error) != 0 || count < 10000)
      return state.SkipWithError("names failed");
    benchmark::DoNotOptimize(count);
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_ClassNames10000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Sessions side by side: each thread reads the names of the 10,000 classes
// through a session of its own, as a user of its own. The reported rate is
// that of all threads together.
void BM_ClassNames10000Sessions(benchmark::State& state) {
  static constexpr int Most = 16;
  static std::vector<WireSession> sessions = [] {
    std::vector<WireSession> s(Most);
    std::string error;
    for (int i = 0; i < Most && Shared().Ready; ++i) {
      const QString user = QStringLiteral("reader%1").arg(i);
      // Each session's first read fills its connection's page cache: not timed.
      std::vector<nqw::wire::Value> out;
      if (!Shared().Server.AddUser(user, {{QStringLiteral("X"), 1}}) ||
          !s[i].Login(Shared().Server, user.toStdString(), error) ||
          s[i].Call("KVO_GetClassNames", {WireSession::Int(s[i].SessionId)}, &out) != 0)
        return std::vector<WireSession>();
    }
    return s;
  }();
  if (!Shared().Ready || state.thread_index() >= static_cast<int>(sessions.size()))
    return state.SkipWithError("no sessions");
  WireSession& s = sessions[state.thread_index()];
  std::vector<nqw::wire::Value> out;
  for (auto _ : state)
    if (s.Call("KVO_GetClassNames", {WireSession::Int(s.SessionId)}, &out) != 0 || out.at(0).Int < 10000)
      return state.SkipWithError("names failed");
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_ClassNames10000Sessions)
    ->Threads(1)
    ->Threads(16)
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_ClassNames10000Typed(benchmark::State& state) {
  if (!Shared().Ready) return state.SkipWithError("no server");
  for (auto _ : state) {
    int32_t count = 0;
    stubs::IntArray keys, c6, usage, core, c11, c12, c13, c14;
    stubs::TextArray names, dn, c9, c10;
    stubs::RealArray obsolete;
    QString error;
    if (KVO_GetClassNames(Session(), count, keys, names, dn, c6, usage, core, c9, c10, c11, c12, c13, c14, obsolete,
                          error) != 0 || count < 10000)
      return state.SkipWithError("names failed");
    benchmark::DoNotOptimize(count);
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_ClassNames10000Typed)->Unit(benchmark::kMillisecond)->UseRealTime();

// The request of the class list, every row read as the list reads it.
void BM_ClassNames10000Request(benchmark::State& state) {
  if (!Shared().Ready) return state.SkipWithError("no server");
  for (auto _ : state) {
    TQvcRPC_GetClassNames r(Shared().Connection.get());
    r.DoMakeRPC(false);
    if (r.ReturnCode != 0 || r.Count < 10000) return state.SkipWithError("names failed");
    int64_t sum = 0;
    for (int i = 0; i < r.Count; ++i)
      sum += r.GetKey(i) + r.GetName(i).size() + r.GetDisplayName(i).size() + r.GetUsage(i) + r.GetCoreKeyLimit(i) +
             static_cast<int64_t>(r.GetObsoleteDate(i));
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_ClassNames10000Request)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FactsOfAClass(benchmark::State& state) {
  if (!Shared().FactsReady()) return state.SkipWithError("no server");
  const int32_t owner = Shared().Owner(state.range(0));
  const long faults = PageFaults();
  for (auto _ : state) {
    QVariant a[53];
    int16_t unused = 0;
    int32_t count = 0;
    QString shared, error;
    const QString r;
    if (KVO_GetFullFctEx5(Session(), 0, static_cast<int16_t>(owner), r, r, unused, count, a[8], a[9], a[10], a[11],
                          a[12], a[13], a[14], a[15], a[16], a[17], a[18], a[19], a[20], a[21], a[22], a[23], a[24],
                          a[25], a[26], a[27], a[28], a[29], a[30], a[31], a[32], a[33], a[34], a[35], a[36], a[37],
                          a[38], a[39], a[40], a[41], a[42], a[43], shared, a[45], a[46], a[47], a[48], a[49], a[50],
                          a[51], error) != 0 || count != state.range(0))
      return state.SkipWithError(("read failed: " + error + QString::fromUtf8(QvgNQW()->nqwErrmsg())).toUtf8().constData());
  }
  CountFaults(state, faults);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FactsOfAClass)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FactsOfAClassTyped(benchmark::State& state) {
  if (!Shared().FactsReady()) return state.SkipWithError("no server");
  const int32_t owner = Shared().Owner(state.range(0));
  const long faults = PageFaults();
  for (auto _ : state) {
    std::array<stubs::TypedColumn, 53> a;
    int16_t unused = 0;
    int32_t count = 0;
    QString shared, error;
    const QString r;
    if (KVO_GetFullFctEx5(Session(), 0, static_cast<int16_t>(owner), r, r, unused, count, a[8], a[9], a[10], a[11],
                          a[12], a[13], a[14], a[15], a[16], a[17], a[18], a[19], a[20], a[21], a[22], a[23], a[24],
                          a[25], a[26], a[27], a[28], a[29], a[30], a[31], a[32], a[33], a[34], a[35], a[36], a[37],
                          a[38], a[39], a[40], a[41], a[42], a[43], shared, a[45], a[46], a[47], a[48], a[49], a[50],
                          a[51], error) != 0 || count != state.range(0))
      return state.SkipWithError("read failed");
  }
  CountFaults(state, faults);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FactsOfAClassTyped)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

// End to end: a fresh fact list asks for the facts of the class through its
// request and makes and loads every fact.
void BM_FactsOfAClassList(benchmark::State& state) {
  if (!Shared().FactsReady()) return state.SkipWithError("no server");
  const int32_t owner = Shared().Owner(state.range(0));
  const long faults = PageFaults();
  TimeFreshLists(
      state,
      [] {
        auto list = std::make_unique<TRAdminList_Fact>();
        list->SetConnection(Shared().Connection.get());
        return list;
      },
      [&](TRAdminList_Fact& list) {
        TQvgIntList facts;
        return list.GetFactsOfClass(owner, &facts, false) && facts.Count() == state.range(0);
      },
      static_cast<int>(state.range(0)));
  CountFaults(state, faults);
}
BENCHMARK(BM_FactsOfAClassList)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CommitOf1000Facts(benchmark::State& state) {
  if (!Shared().FactsReady()) return state.SkipWithError("no server");
  for (auto _ : state)
    if (!CommitDefines([](QString& e) { return DefineFacts(Shared().CommitColumns, 1000, e); }))
      return state.SkipWithError("commit failed");
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_CommitOf1000Facts)->Unit(benchmark::kMillisecond)->UseRealTime();
// Last: while the reply is over the transport's frame limit, the connection ends with it.
BENCHMARK(BM_FactsOfAClass)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FactsOfAClassTyped)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FactsOfAClassList)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
