// Sessions side by side on one corvex-server, through the wire: 1, 4 and 16
// sessions, each on a thread of its own, read the names of 10,000 classes (or
// make a small call) again and again. vs_one is the throughput against one
// session's in the same run: readers that share nothing but the database
// should come close to the number of cores. server_us is the server
// process's CPU time per call (user and system), which a loaded machine
// blurs less than the throughput.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/BenchStore.h"
#include "support/ServerFixture.h"
#include "support/WireSession.h"

namespace {

using nqw::wire::Value;
using W = WireSession;

constexpr int32_t FirstClass = 1001, Classes = 10000, MaxSessions = 16;

struct SessionsFixture {
  SessionsFixture() {
    if (!Server.Start()) return;
    const std::string file = Server.DbFile().toStdString();
    {
      // Seeded in process, beside the running server, as an administrator commits.
      corvex::ServerContext context;
      BenchConnection seed(context, file, 999999);
      std::vector<int32_t> keys;
      for (int32_t k = FirstClass; k < FirstClass + Classes; ++k) keys.push_back(k);
      if (!seed.Commit([&] { return seed.Define("KVO_DefineClassEx2", 1, keys, 0) == 0; })) return;
      for (int i = 0; i < MaxSessions; ++i)
        seed.Db.Sql("INSERT OR IGNORE INTO users(name, password_hash, profile_id) "
                    "SELECT ?, password_hash, profile_id FROM users WHERE id = 1")
            .With("reader" + std::to_string(i))
            .Run();
    }
    std::string error;
    for (int i = 0; i < MaxSessions; ++i) {
      Sessions.push_back(std::make_unique<WireSession>());
      if (!Sessions.back()->Login(Server, "reader" + std::to_string(i), error)) return;
      // Each session's first read is not timed: its connection's statements and pages are ready.
      std::vector<Value> out;
      if (Sessions.back()->Call("KVO_GetClassNames", {W::Int(Sessions.back()->SessionId)}, &out) != 0) return;
    }
    Ready = true;
  }
  ~SessionsFixture() {
    for (auto& s : Sessions) s->Logout();
  }
  CorvexServer Server;
  std::vector<std::unique_ptr<WireSession>> Sessions;
  bool Ready = false;
};

// The CPU seconds a process has used, its ended threads included.
double CpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t close = text.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  double ticks = 0;
  // After the name: state is field 3; utime and stime are fields 14 and 15.
  for (int i = 3; i <= 15 && fields >> field; ++i)
    if (i >= 14) ticks += std::stod(field);
  return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

SessionsFixture& Shared() {
  static SessionsFixture f;
  return f;
}

// Each iteration: every one of n sessions makes `calls` calls of the service.
void RunSessions(benchmark::State& state, const char* service, int calls) {
  SessionsFixture& f = Shared();
  if (!f.Ready) return state.SkipWithError("no server");
  const int n = static_cast<int>(state.range(0));
  std::atomic<bool> failed{false};
  const double cpuBefore = CpuSeconds(f.Server.Pid());
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    std::vector<std::thread> threads;
    for (int i = 0; i < n; ++i)
      threads.emplace_back([&, i] {
        WireSession& s = *f.Sessions[static_cast<size_t>(i)];
        std::vector<Value> out;
        for (int c = 0; c < calls; ++c) {
          const std::vector<Value> in = std::string(service) == "KVO_GetClassNames"
                                            ? std::vector<Value>{W::Int(s.SessionId)}
                                            : std::vector<Value>{W::Int(0)};
          if (s.Call(service, in, &out) != 0) failed = true;
        }
      });
    for (std::thread& t : threads) t.join();
    if (failed) return state.SkipWithError("a call failed");
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double rate = static_cast<double>(state.iterations()) * n * calls / seconds;
  state.counters["server_us"] =
      1e6 * (CpuSeconds(f.Server.Pid()) - cpuBefore) / (static_cast<double>(state.iterations()) * n * calls);
  static std::map<std::string, double> oneSession;
  if (n == 1) oneSession[service] = rate;
  if (oneSession.count(service)) state.counters["vs_one"] = rate / oneSession[service];
  state.SetItemsProcessed(state.iterations() * n * calls);
}

void BM_SessionsReadingNames(benchmark::State& state) { RunSessions(state, "KVO_GetClassNames", 4); }
BENCHMARK(BM_SessionsReadingNames)->Arg(1)->Arg(4)->Arg(16)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_SessionsMakingSmallCalls(benchmark::State& state) { RunSessions(state, "DIAG_Result", 200); }
BENCHMARK(BM_SessionsMakingSmallCalls)->Arg(1)->Arg(4)->Arg(16)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
