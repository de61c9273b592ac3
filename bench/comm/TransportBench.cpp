// The transport's costs: packing and decoding large arrays, and a round trip
// of a small service against the local server beside a bare loopback echo of
// the same frame sizes, in a thread and in another process (the ratio to the
// latter is the figure that matters).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>
#include <QVariant>
#include <cstring>
#include <memory>
#include <thread>

#include "platform/nqw32/wire/Channel.h"
#include "src/shared/global/QvgLibrary.h"
#include "src/shared/global/QvgNQW.h"
#include "src/stubs/DiagnosticStubs.h"
#include "src/stubs/ServerInfoStubs.h"

extern char** environ;

// The allocations of this process so far (bench/support/CountingAllocator.c).
extern "C" int64_t loomstead_allocations(void);

namespace {

using namespace nqw::wire;

// A corvex-server with a fresh database, and the transport connected to it.
class LocalServer {
 public:
  LocalServer() {
    const QString password = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QByteArray exe = QFile::encodeName(qvglib::ProgramFolder() + QStringLiteral("/corvex-server"));
    const QByteArray db = QFile::encodeName(FDir.filePath(QStringLiteral("bench.db")));
    const char* argv[] = {exe.constData(), "--db", db.constData(), "--init", "--listen", "127.0.0.1:0", nullptr};
    std::vector<QByteArray> envStore;
    for (char** e = environ; *e; ++e) envStore.emplace_back(*e);
    envStore.push_back("CORVEX_ADMIN_PASSWORD=" + password.toUtf8());
    // The server counts its allocations into a file this process maps.
    const QByteArray counter = QFile::encodeName(FDir.filePath(QStringLiteral("allocations")));
    const QString preload = qvglib::ProgramFolder() + QStringLiteral("/libcountingalloc.so");
    if (int fd = QFile::exists(preload) ? ::open(counter.constData(), O_RDWR | O_CREAT | O_TRUNC, 0600) : -1; fd >= 0) {
      void* page = ::ftruncate(fd, 8) == 0 ? ::mmap(nullptr, 8, PROT_READ, MAP_SHARED, fd, 0) : MAP_FAILED;
      ::close(fd);
      if (page != MAP_FAILED) {
        FServerAllocations = static_cast<const int64_t*>(page);
        envStore.push_back("LD_PRELOAD=" + QFile::encodeName(preload));
        envStore.push_back("LOOMSTEAD_ALLOC_COUNT=" + counter);
      }
    }
    std::vector<char*> envp;
    for (QByteArray& e : envStore) envp.push_back(e.data());
    envp.push_back(nullptr);
    int out[2];
    if (::pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    if (::posix_spawn(&FPid, exe.constData(), &actions, nullptr, const_cast<char**>(argv), envp.data()) != 0) FPid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    QByteArray line;
    char c;
    while (FPid > 0 && !line.endsWith('\n') && ::read(out[0], &c, 1) == 1) line.append(c);
    ::close(out[0]);
    const QString env = FDir.filePath(QStringLiteral("ws.env"));
    TQvgNQW::WriteEnvFile(env, QStringLiteral("127.0.0.1"), QString::fromLatin1(line.mid(line.lastIndexOf(':') + 1).trimmed()), {});
    FReady = QvgNQW()->nqwInit("CX", "", "", QFile::encodeName(env)) == 1 &&
             QvgNQW()->nqwConnectFlagsCX("admin", password.toUtf8().constData(), nullptr, "bench", 0, 1, "9", "") == 1;
  }
  ~LocalServer() {
    QvgNQW()->nqwDisconnect();
    if (FPid > 0) {
      ::kill(FPid, SIGTERM);
      ::waitpid(FPid, nullptr, 0);
    }
  }
  bool Ready() const { return FReady; }
  pid_t Pid() const { return FPid; }
  // The server's allocations so far; 0 when they are not counted.
  int64_t Allocations() const { return FServerAllocations ? *static_cast<const volatile int64_t*>(FServerAllocations) : 0; }

 private:
  QTemporaryDir FDir;
  const int64_t* FServerAllocations = nullptr;
  pid_t FPid = -1;
  bool FReady = false;
};

// The CPU time another process has used so far, in microseconds.
double CpuMicroseconds(pid_t pid) {
  clockid_t clock;
  timespec t{};
  if (pid <= 0 || ::clock_getcpuclockid(pid, &clock) != 0 || ::clock_gettime(clock, &t) != 0) return 0;
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

LocalServer& Server() {
  static LocalServer server;  // stopped at exit
  return server;
}

// The three arrays of the echo benchmarks, n elements each.
Value IntArray(int n) {
  Value v = Value::MakeArray(TIntArray);
  for (int i = 0; i < n; ++i) v.AddInt(i);
  return v;
}
Value RealArray(int n) {
  Value v = Value::MakeArray(TRealArray);
  for (int i = 0; i < n; ++i) v.AddReal(i * 0.5);
  return v;
}
Value TextArray(int n) {
  Value v = Value::MakeArray(TTextArray);
  for (int i = 0; i < n; ++i) v.AddText("text " + std::to_string(i));
  return v;
}

// A call request holding one array: 0 integers, 1 reals, 2 texts.
Request ArrayCall(int kind, int n) {
  Request r;
  r.RequestKind = Kind::Call;
  r.Call.Service = "DIAG_Echo&";
  r.Call.Params = {kind == 0 ? IntArray(n) : kind == 1 ? RealArray(n) : TextArray(n)};
  return r;
}

const char* KindName(int kind) { return kind == 0 ? "int" : kind == 1 ? "real" : "text"; }

// Codec against the floor: encode, decode, and a copy of the same bytes.
void BM_ArrayEncode(benchmark::State& state) {
  const Request r = ArrayCall(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  size_t bytes = 0;
  for (auto _ : state) {
    Bytes body = EncodeRequest(r);
    bytes = body.size();
    benchmark::DoNotOptimize(body.data());
  }
  state.SetLabel(KindName(static_cast<int>(state.range(0))));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_ArrayEncode)->ArgsProduct({{0, 1, 2}, {100000}})->Unit(benchmark::kMicrosecond);

void BM_ArrayDecode(benchmark::State& state) {
  const Bytes body = EncodeRequest(ArrayCall(static_cast<int>(state.range(0)), static_cast<int>(state.range(1))));
  for (auto _ : state) {
    Request back;
    if (!DecodeRequest(body, back).empty()) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(back.Call.Params.data());
  }
  state.SetLabel(KindName(static_cast<int>(state.range(0))));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
}
BENCHMARK(BM_ArrayDecode)->ArgsProduct({{0, 1, 2}, {100000}})->Unit(benchmark::kMicrosecond);

void BM_ArrayMemcpy(benchmark::State& state) {
  const Bytes body = EncodeRequest(ArrayCall(static_cast<int>(state.range(0)), static_cast<int>(state.range(1))));
  std::string copy(body.size(), '\0');
  for (auto _ : state) {
    std::memcpy(copy.data(), body.data(), body.size());
    benchmark::ClobberMemory();
  }
  state.SetLabel(KindName(static_cast<int>(state.range(0))));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
}
BENCHMARK(BM_ArrayMemcpy)->ArgsProduct({{0, 1, 2}, {100000}})->Unit(benchmark::kMicrosecond);

// Frame codec alone: a call with the three arrays of the stub echo, encoded and decoded.
void BM_FrameEncodeDecode(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Request r;
  r.RequestKind = Kind::Call;
  r.Call.Service = "DIAG_Echo&";
  r.Call.Params = {Value::MakeInt(n), IntArray(n), RealArray(n), TextArray(n)};
  for (auto _ : state) {
    Bytes body = EncodeRequest(r);
    Request back;
    benchmark::DoNotOptimize(DecodeRequest(body, back));
  }
  state.SetItemsProcessed(state.iterations() * n * 3);
}
BENCHMARK(BM_FrameEncodeDecode)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The whole stub path with large arrays: marshalling, the library's records,
// the frames, the server's echo and the decoding into Variant arrays.
void BM_StubEchoLargeArrays(benchmark::State& state) {
  if (!Server().Ready()) {
    state.SkipWithError("no server");
    return;
  }
  const int n = static_cast<int>(state.range(0));
  QVariantList ints, reals;
  QStringList texts;
  for (int i = 0; i < n; ++i) {
    ints << i;
    reals << i * 0.5;
    texts << QStringLiteral("text %1").arg(i);
  }
  const QVariant vi(ints), vr(reals), vt(texts);
  for (auto _ : state) {
    int32_t count;
    QVariant oi, orr, ot;
    QString text, error;
    int16_t small;
    if (DIAG_Echo(n, vi, vr, vt, QStringLiteral("x"), 0, count, oi, orr, ot, text, small, error) != 0)
      state.SkipWithError("call failed");
  }
  state.SetItemsProcessed(state.iterations() * n * 3);
}
BENCHMARK(BM_StubEchoLargeArrays)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The same into typed arrays.
void BM_StubEchoLargeArraysTyped(benchmark::State& state) {
  if (!Server().Ready()) {
    state.SkipWithError("no server");
    return;
  }
  const int n = static_cast<int>(state.range(0));
  QVariantList ints, reals;
  QStringList texts;
  for (int i = 0; i < n; ++i) {
    ints << i;
    reals << i * 0.5;
    texts << QStringLiteral("text %1").arg(i);
  }
  const QVariant vi(ints), vr(reals), vt(texts);
  for (auto _ : state) {
    int32_t count;
    stubs::IntArray oi;
    stubs::RealArray orr;
    stubs::TextArray ot;
    QString text, error;
    int16_t small;
    if (DIAG_Echo(n, vi, vr, vt, QStringLiteral("x"), 0, count, oi, orr, ot, text, small, error) != 0)
      state.SkipWithError("call failed");
  }
  state.SetItemsProcessed(state.iterations() * n * 3);
}
BENCHMARK(BM_StubEchoLargeArraysTyped)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

// A small service round trip through its stub.
void BM_SmallServiceRoundTrip(benchmark::State& state) {
  if (!Server().Ready()) {
    state.SkipWithError("no server");
    return;
  }
  const int64_t allocationsBefore = loomstead_allocations(), serverAllocationsBefore = Server().Allocations();
  const double serverBefore = CpuMicroseconds(Server().Pid());
  for (auto _ : state) {
    int32_t a, b, c, d;
    if (KHT_GetServerVersion(a, b, c, d) != 0) state.SkipWithError("call failed");
  }
  const double calls = static_cast<double>(state.iterations());
  state.counters["client_allocs"] = static_cast<double>(loomstead_allocations() - allocationsBefore) / calls;
  state.counters["server_allocs"] = static_cast<double>(Server().Allocations() - serverAllocationsBefore) / calls;
  state.counters["server_us"] = (CpuMicroseconds(Server().Pid()) - serverBefore) / calls;
}
BENCHMARK(BM_SmallServiceRoundTrip)->Unit(benchmark::kMicrosecond);

// The figure that matters: its CPU time and server_us against the bare echo's
// CPU time and echo_us (goal: at most 1.2 times).

// The floor under it: a bare loopback exchange of frames of the same sizes.
void BM_BareLoopbackEcho(benchmark::State& state) {
  Request call;
  call.RequestKind = Kind::Call;
  call.Call.Service = "KHT_GetServerVersion&";
  call.Call.Params.assign(4, Value::MakeNull(0x121));
  Reply reply;
  reply.Result = Value::MakeInt(0);
  reply.Outputs.assign(4, Value::MakeInt(9, 0x121));
  const Bytes request = EncodeRequest(call), answer = EncodeReply(Kind::Call, reply);

  int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  ::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  ::listen(listener, 1);
  ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
  std::thread echo([&] {
    int fd = ::accept(listener, nullptr, nullptr);
    Bytes body;
    while (ReadFrame(fd, body).empty() && WriteFrame(fd, answer)) {
    }
    ::close(fd);
  });
  std::string error;
  Bytes body;
  int fd = ConnectTcp("127.0.0.1", ntohs(addr.sin_port), error);
  for (auto _ : state) {
    WriteFrame(fd, request);
    ReadFrame(fd, body);
  }
  ::close(fd);
  echo.join();
  ::close(listener);
  state.counters["request_bytes"] = static_cast<double>(request.size());
  state.counters["reply_bytes"] = static_cast<double>(answer.size());
}
BENCHMARK(BM_BareLoopbackEcho)->Unit(benchmark::kMicrosecond);

// The same bare echo answered by another process, as the server answers: the
// floor the small round trip is measured against. The child only reads and
// writes with buffers made before the fork.
void BM_BareLoopbackEchoOtherProcess(benchmark::State& state) {
  Request call;
  call.RequestKind = Kind::Call;
  call.Call.Service = "KHT_GetServerVersion&";
  call.Call.Params.assign(4, Value::MakeNull(0x121));
  Reply reply;
  reply.Result = Value::MakeInt(0);
  reply.Outputs.assign(4, Value::MakeInt(9, 0x121));
  const Bytes request = EncodeRequest(call), answer = EncodeReply(Kind::Call, reply);
  std::string framed(4, '\0');
  const uint32_t length = static_cast<uint32_t>(answer.size());
  for (int i = 0; i < 4; ++i) framed[static_cast<size_t>(i)] = static_cast<char>(length >> (8 * i));
  framed += answer;
  std::vector<char> in(64 * 1024);

  int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  ::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  ::listen(listener, 1);
  ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
  const pid_t child = ::fork();
  if (child == 0) {
    // Reads whole frames (length, then body) and answers each with the reply frame.
    int fd = ::accept(listener, nullptr, nullptr);
    auto readAll = [&](char* p, size_t n) {
      while (n > 0) {
        ssize_t k = ::recv(fd, p, n, 0);
        if (k <= 0) return false;
        p += k;
        n -= static_cast<size_t>(k);
      }
      return true;
    };
    unsigned char head[4];
    while (readAll(reinterpret_cast<char*>(head), 4)) {
      const size_t body = head[0] | head[1] << 8 | head[2] << 16 | static_cast<size_t>(head[3]) << 24;
      if (body > in.size() || !readAll(in.data(), body)) break;
      if (::send(fd, framed.data(), framed.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(framed.size())) break;
    }
    ::_exit(0);
  }
  ::close(listener);
  std::string error;
  Bytes body;
  int fd = child > 0 ? ConnectTcp("127.0.0.1", ntohs(addr.sin_port), error) : -1;
  if (fd < 0) {
    state.SkipWithError("no echo process");
  } else {
    const double echoBefore = CpuMicroseconds(child);
    for (auto _ : state) {
      WriteFrame(fd, request);
      ReadFrame(fd, body);
    }
    state.counters["echo_us"] = (CpuMicroseconds(child) - echoBefore) / static_cast<double>(state.iterations());
    ::close(fd);
  }
  if (child > 0) ::waitpid(child, nullptr, 0);
}
BENCHMARK(BM_BareLoopbackEchoOtherProcess)->Unit(benchmark::kMicrosecond);

}  // namespace
