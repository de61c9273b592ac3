// corvex-server: the stand-in Corvex server.
//
//   corvex-server --db FILE [--init] [--listen HOST:PORT] [options]   (--help lists them)
//
// --init creates the database with its starter configuration; the first
// administrator's password comes from --admin-password-file or the variable
// CORVEX_ADMIN_PASSWORD (there is no built-in one); --set-password gives an
// existing user a new one from the same place. The optional application
// password comes from --app-password-file or CORVEX_APP_PASSWORD.
#include <malloc.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "platform/rtl/FatalSignal.h"
#include "server/net/Auth.h"
#include "server/net/Dispatch.h"
#include "server/net/Server.h"

namespace {

const char kUsage[] =
    "usage: corvex-server --db FILE [--init] [--listen HOST:PORT] [options]\n"
    "  --init                      create the database with its starter configuration\n"
    "  --check                     check the database, mend what it holds wrong (as every\n"
    "                              start does), say what was mended and end\n"
    "  --admin-user NAME           the first administrator (with --init; default admin)\n"
    "  --admin-password-file FILE  its password (else CORVEX_ADMIN_PASSWORD)\n"
    "  --set-password NAME         give the user NAME the password of --admin-password-file\n"
    "                              (else CORVEX_ADMIN_PASSWORD) in an existing database\n"
    "  --listen HOST:PORT          serve on this address (port 0: any free port)\n"
    "  --call-log FILE             one line per call\n"
    "  --app-password-file FILE    the application password (else CORVEX_APP_PASSWORD)\n"
    "  --data-dir DIR              the folder of import and export files\n"
    "  --max-frame BYTES           largest request or reply (default 268435456)\n"
    "  --max-login-frame BYTES     largest request before login (default 16384)\n"
    "  --frame-budget BYTES        requests over 64 KiB received and handled at once, together\n"
    "                              (default 268435456)\n"
    "  --frame-timeout SECONDS     a begun frame must arrive within this (default 30)\n"
    "  --first-frame-timeout SECONDS  a new connection's first frame must arrive within this (default 5)\n"
    "  --login-timeout SECONDS     a new connection must log in within this (default 60)\n"
    "  --max-connections N         logged-in connections served at once (default 64)\n"
    "  --max-pending N             connections not logged in at once; a newer one replaces\n"
    "                              the oldest silent one (default 16)\n"
    "  --tx-idle-limit SECONDS     a global transaction without a call is aborted after this (default 300)\n"
    "  --reload-time SECONDS       how long a configuration reload takes (default 0.3)\n"
    "  --system-state N            tests only: the system state the server reports (3 restricted mode)\n"
    "  --test-hooks                tests only: DIAG_FailNext arms a forced result (TX_COMMIT:\n"
    "                              a pause inside the next commit or import), DIAG_FailNextAny one for the\n"
    "                              next session calling, DIAG_ForceNextOutput a forced\n"
    "                              output, DIAG_Hold/DIAG_Held hold and release a call,\n"
    "                              DIAG_AwaitLargeBytes waits for the frame budget's use, and\n"
    "                              DIAG_QueueEvent queues an event to the caller (docs/server.md)\n"
    "  --test-cheap-hashes         tests only: password hashes at the least cost\n"
    "  --test-throttle-clock-stopped  tests only: the login throttle's clock stands still\n"
    "  --async-searches            KPL_ExecSearch answers at once and sends its rows' handle\n"
    "                              and count as the event SearchReady\n"
    "  --help                      this text\n";

// A wrong command line: the reason and the options.
int Usage(const char* why) {
  std::fprintf(stderr, "corvex-server: %s\n%s", why, kUsage);
  return 2;
}

// A failure at run time: the reason only.
int Fail(const std::string& why) {
  std::fprintf(stderr, "corvex-server: %s\n", why.c_str());
  return 1;
}

// A positive number of seconds (fractions allowed) as milliseconds.
bool ParseSeconds(const std::string& text, int64_t& ms) {
  char* end = nullptr;
  double v = std::strtod(text.c_str(), &end);
  if (text.empty() || *end || !(v > 0) || v > 1e7) return false;
  ms = static_cast<int64_t>(v * 1000 + 0.5);
  return ms > 0;
}

bool ParseCount(const std::string& text, long long max, long long& value) {
  char* end = nullptr;
  value = std::strtoll(text.c_str(), &end, 10);
  return !text.empty() && !*end && value > 0 && value <= max;
}

// The first line of a file, without its line end.
bool ReadSecretFile(const std::string& file, std::string& value) {
  std::ifstream in(file);
  if (!in) return false;
  std::getline(in, value);
  if (!value.empty() && value.back() == '\r') value.pop_back();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  fatalsignal::Install("corvex-server");
  corvex::ServerOptions options;
  corvex::InitSettings init;
  bool doInit = false, listen = false, check = false;
  std::string adminPasswordFile, appPasswordFile, systemState, passwordUser;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto next = [&](std::string& into) {
      if (i + 1 >= argc) return false;
      into = argv[++i];
      return true;
    };
    std::string listenAt, number;
    long long count = 0;
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (a == "--db") {
      if (!next(options.DbFile)) return Usage("--db needs a file");
    } else if (a == "--init") {
      doInit = true;
    } else if (a == "--check") {
      check = true;
    } else if (a == "--listen") {
      if (!next(listenAt)) return Usage("--listen needs HOST:PORT");
      size_t colon = listenAt.rfind(':');
      if (colon == std::string::npos) return Usage("--listen needs HOST:PORT");
      options.Host = listenAt.substr(0, colon);
      char* end = nullptr;
      long port = std::strtol(listenAt.c_str() + colon + 1, &end, 10);
      if (*end || port < 0 || port > 65535) return Usage("bad port");
      options.Port = static_cast<int>(port);
      listen = true;
    } else if (a == "--test-hooks") {
      corvex::EnableTestHooks();
    } else if (a == "--test-throttle-clock-stopped") {
      options.ThrottleClockStopped = true;
    } else if (a == "--async-searches") {
      options.AsyncSearches = true;
    } else if (a == "--test-cheap-hashes") {
      corvex::UseLeastHashCost();
    } else if (a == "--system-state") {
      if (!next(systemState) || !ParseCount(systemState, 127, count)) return Usage("--system-state needs a state from 1 to 127");
    } else if (a == "--call-log") {
      if (!next(options.CallLogFile)) return Usage("--call-log needs a file");
    } else if (a == "--admin-user") {
      if (!next(init.AdminUser)) return Usage("--admin-user needs a name");
    } else if (a == "--set-password") {
      if (!next(passwordUser) || passwordUser.empty()) return Usage("--set-password needs a user name");
    } else if (a == "--admin-password-file") {
      if (!next(adminPasswordFile)) return Usage("--admin-password-file needs a file");
    } else if (a == "--data-dir") {
      if (!next(options.DataDir)) return Usage("--data-dir needs a folder");
    } else if (a == "--app-password-file") {
      if (!next(appPasswordFile)) return Usage("--app-password-file needs a file");
    } else if (a == "--max-frame") {
      if (!next(number) || !ParseCount(number, 1LL << 31, count)) return Usage("--max-frame needs a number of bytes");
      options.Limits.MaxFrame = static_cast<uint32_t>(count);
    } else if (a == "--max-login-frame") {
      if (!next(number) || !ParseCount(number, 1LL << 31, count)) return Usage("--max-login-frame needs a number of bytes");
      options.Limits.MaxLoginFrame = static_cast<uint32_t>(count);
    } else if (a == "--frame-budget") {
      if (!next(number) || !ParseCount(number, 1LL << 40, count)) return Usage("--frame-budget needs a number of bytes");
      options.Limits.FrameBudget = static_cast<uint64_t>(count);
    } else if (a == "--max-pending") {
      if (!next(number) || !ParseCount(number, 100000, count)) return Usage("--max-pending needs a number");
      options.Limits.MaxPending = static_cast<int>(count);
    } else if (a == "--first-frame-timeout") {
      if (!next(number) || !ParseSeconds(number, options.Limits.FirstFrameTimeoutMs))
        return Usage("--first-frame-timeout needs seconds");
    } else if (a == "--max-connections") {
      if (!next(number) || !ParseCount(number, 100000, count)) return Usage("--max-connections needs a number");
      options.Limits.MaxConnections = static_cast<int>(count);
    } else if (a == "--frame-timeout") {
      if (!next(number) || !ParseSeconds(number, options.Limits.FrameTimeoutMs))
        return Usage("--frame-timeout needs seconds");
    } else if (a == "--login-timeout") {
      if (!next(number) || !ParseSeconds(number, options.Limits.LoginTimeoutMs))
        return Usage("--login-timeout needs seconds");
    } else if (a == "--reload-time") {
      if (!next(number) || !ParseSeconds(number, options.Limits.ReloadMs)) return Usage("--reload-time needs seconds");
    } else if (a == "--tx-idle-limit") {
      if (!next(number) || !ParseSeconds(number, options.Limits.TransactionIdleMs))
        return Usage("--tx-idle-limit needs seconds");
    } else {
      return Usage(("unknown option " + a).c_str());
    }
  }
  if (options.DbFile.empty()) return Usage("--db is required");
  if (!doInit && !listen && !check && passwordUser.empty())
    return Usage("nothing to do: give --init, --check, --listen or --set-password");
  if (doInit && check) return Usage("--check needs an existing database, not --init");
  if (doInit && !passwordUser.empty()) return Usage("--set-password needs an existing database, not --init");
  if (!corvex::InitCrypto()) return Fail("the crypto library cannot start");

  if (!appPasswordFile.empty()) {
    if (!ReadSecretFile(appPasswordFile, options.AppPassword))
      return Fail("cannot read the application password file " + appPasswordFile);
  } else if (const char* env = std::getenv("CORVEX_APP_PASSWORD")) {
    options.AppPassword = env;
  }

  try {
    if (doInit || !passwordUser.empty()) {
      if (!adminPasswordFile.empty()) {
        if (!ReadSecretFile(adminPasswordFile, init.AdminPassword))
          return Fail("cannot read the password file " + adminPasswordFile);
      } else if (const char* env = std::getenv("CORVEX_ADMIN_PASSWORD")) {
        init.AdminPassword = env;
      }
      if (init.AdminPassword.empty())
        return Usage(doInit ? "--init needs the administrator's password (--admin-password-file or CORVEX_ADMIN_PASSWORD)"
                            : "--set-password needs the password (--admin-password-file or CORVEX_ADMIN_PASSWORD)");
    }
    if (doInit) {
      corvex::Store db(options.DbFile);
      if (corvex::Query q = db.Sql("SELECT count(*) FROM sqlite_master"); q.Next() && q.Int(0) > 0)
        return Fail("--init needs a new, empty database; " + options.DbFile + " has tables");
      corvex::InitDatabase(db, init);
    } else {
      std::vector<std::string> mended;
      if (const std::string why = corvex::CheckDatabase(options.DbFile, &mended); !why.empty()) return Fail(why);
      // A start says it on its error stream; its first line out stays the address it listens at.
      for (const std::string& line : mended) std::fprintf(check ? stdout : stderr, "corvex-server: %s\n", line.c_str());
      if (check && mended.empty())
        std::printf("corvex-server: the database %s is sound\n", options.DbFile.c_str());
    }
    if (!passwordUser.empty())
      if (const std::string why = corvex::SetUserPassword(options.DbFile, passwordUser, init.AdminPassword); !why.empty())
        return Fail(why);
    if (!systemState.empty()) corvex::Store(options.DbFile).SetSetting("SystemState", systemState);
    if (!listen) return 0;

    ::signal(SIGPIPE, SIG_IGN);
    // A stop signal ends the server cleanly: every thread is joined before
    // the state they use goes.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    options.StopFd = ::signalfd(-1, &stopSignals, SFD_CLOEXEC);
    // Each connection thread allocates from an arena of its own, so sessions
    // run side by side. Blocks of 4 MiB and more (the arrays of large
    // frames) are mapped and given back when freed; a thread's heap keeps at
    // most 16 MiB it does not use.
    ::mallopt(M_MMAP_THRESHOLD, 4 << 20);
    ::mallopt(M_TRIM_THRESHOLD, 16 << 20);
    corvex::Server server(options);
    std::string error;
    if (!server.Listen(error)) return Fail(error);
    std::printf("LISTENING %s:%d\n", options.Host.c_str(), server.Port());
    std::fflush(stdout);
    server.Serve();
  } catch (const std::exception& e) {
    return Fail(e.what());
  }
  return 0;
}
