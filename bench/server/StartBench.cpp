// corvex-server's start and first login, as processes: the same program's
// empty start (--help) against its start on an existing database until it
// listens, and the first login of a started server against one password check
// of the interactive cost alone, run in process. vs_empty and vs_check are the
// ratios, in one run; cpu_ms is the server process's own CPU time (user and
// system) per start, its stop included, which a loaded machine blurs less
// than the time until it listens.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <chrono>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/nqw32/nqw32.h"
#include "server/net/Auth.h"
#include "support/ServerFixture.h"
#include "support/WireSession.h"

extern char** environ;

namespace {

const std::string kPassword = "bench-password";

// The server beside the benchmark, as the test fixture finds it.
std::string Server() {
  QString dir = qEnvironmentVariable("LOOMSTEAD_BIN_DIR");
  if (dir.isEmpty()) dir = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section('/', 0, -2);
  return QFile::encodeName(QDir(dir).filePath(QStringLiteral("corvex-server"))).toStdString();
}

// Starts the server with these arguments; its pid, with its standard output
// readable on out (-1 when it could not start).
pid_t Spawn(const std::vector<std::string>& args, int& out) {
  std::vector<char*> argv;
  std::string exe = Server();
  argv.push_back(exe.data());
  std::vector<std::string> copies = args;
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  pid_t pid = -1;
  if (::posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeFds[1]);
  out = pipeFds[0];
  return pid;
}

// Reads the server's output up to "LISTENING host:port"; the port, or 0.
int AwaitListening(int out) {
  std::string line;
  char c;
  while (::read(out, &c, 1) == 1 && c != '\n') line += c;
  const size_t colon = line.rfind(':');
  return line.rfind("LISTENING ", 0) == 0 && colon != std::string::npos ? std::stoi(line.substr(colon + 1)) : 0;
}

// Waits for the process to end; the CPU seconds it used.
double Reap(pid_t pid) {
  rusage usage{};
  ::wait4(pid, nullptr, 0, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double StopServer(pid_t pid, int out) {
  ::kill(pid, SIGTERM);
  const double cpu = Reap(pid);
  ::close(out);
  return cpu;
}

void NoteCpu(benchmark::State& state, double cpuSeconds) {
  state.counters["cpu_ms"] =
      1000 * cpuSeconds / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
}

struct StartFixture {
  StartFixture() {
    if (!Dir.isValid()) return;
    Db = QFile::encodeName(Dir.filePath(QStringLiteral("start.db"))).toStdString();
    const std::string pw = QFile::encodeName(Dir.filePath(QStringLiteral("pw"))).toStdString();
    std::ofstream(pw) << kPassword << "\n";
    int out = -1;
    const pid_t pid = Spawn({"--db", Db, "--init", "--admin-password-file", pw}, out);
    int status = 1;
    if (pid > 0) ::waitpid(pid, &status, 0);
    if (out >= 0) ::close(out);
    Ready = pid > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  QTemporaryDir Dir;
  std::string Db;
  bool Ready = false;
};

StartFixture& Shared() {
  static StartFixture f;
  return f;
}

std::map<std::string, double> gSeconds;  // mean seconds of the runs a ratio compares with

void Note(benchmark::State& state, const std::string& name, double seconds) {
  gSeconds[name] = seconds / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
}

void BM_EmptyProcessStart(benchmark::State& state) {
  double total = 0, cpu = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    int out = -1;
    const pid_t pid = Spawn({"--help"}, out);
    if (pid < 0) return state.SkipWithError("cannot start the server");
    cpu += Reap(pid);
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ::close(out);
  }
  Note(state, "empty", total);
  NoteCpu(state, cpu);
}
BENCHMARK(BM_EmptyProcessStart)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_StartOnAnExistingDatabase(benchmark::State& state) {
  StartFixture& f = Shared();
  if (!f.Ready) return state.SkipWithError("no database");
  double total = 0, cpu = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    int out = -1;
    const pid_t pid = Spawn({"--db", f.Db, "--listen", "127.0.0.1:0"}, out);
    if (pid < 0 || AwaitListening(out) == 0) return state.SkipWithError("the server did not listen");
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.PauseTiming();
    cpu += StopServer(pid, out);
    state.ResumeTiming();
  }
  Note(state, "start", total);
  NoteCpu(state, cpu);
  if (gSeconds.count("empty")) state.counters["vs_empty"] = gSeconds["start"] / gSeconds["empty"];
}
BENCHMARK(BM_StartOnAnExistingDatabase)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_PasswordCheckAlone(benchmark::State& state) {
  corvex::InitCrypto();
  const std::string hash = corvex::HashPassword(kPassword);
  double total = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (!corvex::VerifyPassword(hash, kPassword)) return state.SkipWithError("check failed");
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  Note(state, "check", total);
}
BENCHMARK(BM_PasswordCheckAlone)->UseRealTime()->Unit(benchmark::kMillisecond);

// The first login of a server just started (untimed), with the administrator's real password hash.
void BM_FirstLogin(benchmark::State& state) {
  StartFixture& f = Shared();
  if (!f.Ready) return state.SkipWithError("no database");
  double total = 0;
  for (auto _ : state) {
    state.PauseTiming();
    int out = -1;
    const pid_t pid = Spawn({"--db", f.Db, "--listen", "127.0.0.1:0"}, out);
    const int port = pid > 0 ? AwaitListening(out) : 0;
    if (port == 0) return state.SkipWithError("the server did not listen");
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    WireSession s;
    std::string error;
    const bool in = s.Login(port, "admin", kPassword, error, NQW_FLAG_REPLACE_SESSION);
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.PauseTiming();
    s.Logout();
    StopServer(pid, out);
    state.ResumeTiming();
    if (!in) return state.SkipWithError(error.c_str());
  }
  Note(state, "login", total);
  if (gSeconds.count("check")) state.counters["vs_check"] = gSeconds["login"] / gSeconds["check"];
}
BENCHMARK(BM_FirstLogin)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
