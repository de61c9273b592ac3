#include "server/net/Server.h"

#include <arpa/inet.h>
#include <malloc.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "platform/nqw32/nqw32.h"
#include "platform/nqw32/wire/Channel.h"
#include "server/net/Auth.h"
#include "server/net/Dispatch.h"
#include "server/net/ServerMessages.h"

namespace corvex {

using namespace nqw::wire;
using Clock = std::chrono::steady_clock;

namespace {

int64_t Seconds() { return static_cast<int64_t>(std::time(nullptr)); }

Event MessageEvent(const std::string& text) {
  Event e;
  e.Name = "ErrMessage";
  e.Param = Value::MakeArray(TAnyArray);
  e.Param.AddText(text);
  return e;
}

// Requests up to this size are read whatever the budget of large ones holds.
constexpr uint32_t SmallFrame = 64u << 10;
// After a request or reply of this size, freed memory goes back to the system.
constexpr size_t LargeFrame = 16u << 20;

std::string ConnectionLimitText(int cap) {
  return "The server has reached its limit of " + std::to_string(cap) + " connections; try again later";
}

// Whether a user may change anything at all.
bool HasWriteRight(Store& db, int32_t operatorId) {
  Query q = db.Sql("SELECT 1 FROM users u JOIN access_levels a ON a.profile_id = u.profile_id "
                   "WHERE u.id = ? AND a.level >= 2 LIMIT 1");
  q.With(operatorId);
  return q.Next();
}

}  // namespace

bool Allowance::Take(uint64_t n) {
  uint64_t used = FUsed.load();
  do {
    if (n > FLimit - std::min(used, FLimit)) return false;
  } while (!FUsed.compare_exchange_weak(used, used + n));
  return true;
}

Connection::Connection(ServerContext& server, const std::string& dbFile, Allowance& places)
    : FServer(server), FPlaces(places), FDb(dbFile), FLastCall(Clock::now()) {}

Connection::~Connection() {
  try {
    EndSession();
  } catch (...) {
  }
  ReleasePlace();
}

void Connection::ReleasePlace() {
  if (FHasPlace) FPlaces.Give();
  FHasPlace = false;
}

void Connection::AbortGlobal() {
  if (!FDb.GlobalOpen()) return;
  FDb.AbortGlobal();
  if (FSession) OnGlobalRollback(FDb, *FSession, FState);
}

void Connection::EndSession() {
  if (!FSession) return;
  FDb.AbortGlobal();
  FDb.Rollback();
  FState = SessionState{};
  FDb.ForgetOwnStamps();
  FServer.Locks.ReleaseSession(FSession->Id);
  FServer.Sessions.End(FSession->Id);
  FServer.Sessions.Forget(FSession->Id);
  FDb.Sql("UPDATE session_log SET ended = ? WHERE id = ?").With(Seconds(), FSession->Id).Run();
  WriteSessionTraces(FServer, FDb);
  if (FServer.Log.IsOpen()) FServer.Log.Write("LOGOUT session=" + std::to_string(FSession->Id));
  FSession.reset();
}

Reply Connection::Login(const ConnectRequest& c, bool external) {
  if (external) return Refuse(nqweNotSupported, "External authentication is not available on this server");
  if (!FServer.AppPassword.empty() && !SameSecret(FServer.AppPassword, c.AppPassword))
    return Refuse(nqweBadLogin, "Invalid application password");

  // Guessing is slowed down per name, known or not. An attempt before its
  // turn is refused unchecked rather than kept waiting: a waiting attempt held
  // a place before login, and two a second for one name held them all.
  if (auto wait = FServer.Throttle.Admit(c.User, FServer.ThrottleNow()); wait.count() > 0) {
    const int64_t s = (wait.count() + 999) / 1000;
    return Refuse(nqweBadLogin, "Too many failed logins for this user name; try again in " + std::to_string(s) +
                                    (s == 1 ? " second" : " seconds"));
  }

  int32_t operatorId = 0;
  std::string userName, hash;
  bool known = false, expired = false;
  {
    Query q = FDb.Sql("SELECT id, name, password_hash, password_expired FROM users "
                      "WHERE name = ? COLLATE NOCASE AND obsolete = 0");
    q.With(c.User);
    if (q.Next()) {
      known = true;
      operatorId = static_cast<int32_t>(q.Int(0));
      userName = q.Text(1);
      hash = q.Text(2);
      expired = q.Int(3) != 0;
    }
  }
  // An unknown user is checked against a hash no password matches, so the
  // answer takes as long and reads the same as for a wrong password.
  const bool matches = VerifyPassword(known ? hash : DummyHash(), c.Password);
  if (!known || !matches) {
    FServer.Throttle.Failed(c.User, FServer.ThrottleNow());
    return Refuse(nqweBadLogin, "Invalid user name or password");
  }
  FServer.Throttle.Succeeded(c.User);

  if (c.HasNewPassword && c.NewPassword.empty()) return Refuse(nqweBadLogin, "The new password may not be empty");
  if (!c.HasNewPassword && expired)
    return Refuse(nqwePasswordExpired, "The password of user " + userName + " has expired");
  std::vector<int32_t> others = FServer.Sessions.SessionsOf(operatorId);
  if (FSession) std::erase(others, FSession->Id);
  if (!others.empty() && !(c.Flags & NQW_FLAG_REPLACE_SESSION))
    return Refuse(nqweAlreadyConnected, "User " + userName + " is already connected");

  // A connection's first login takes one of the places of logged-in
  // connections; a refused one gives it back.
  const bool newPlace = !FHasPlace;
  if (newPlace && !FPlaces.Take()) return Refuse(nqweUnreachable, ConnectionLimitText(FServer.Limits.MaxConnections));
  FHasPlace = true;

  // The new session is stored before any other one ends, so a login that
  // fails here leaves the sessions it would have replaced alone.
  int32_t sessionId = 0;
  try {
    const std::string newHash = c.HasNewPassword ? HashPassword(c.NewPassword) : std::string();
    InTransaction(FDb, [&] {
      if (!newHash.empty())
        FDb.Sql("UPDATE users SET password_hash = ?, password_expired = 0 WHERE id = ?").With(newHash, operatorId).Run();
      FDb.Sql("INSERT INTO session_log(operator_id, host, client_version, started) VALUES(?, ?, ?, ?)")
          .With(operatorId, c.Host, c.ClientVersion, Seconds())
          .Run();
      sessionId = static_cast<int32_t>(FDb.LastInsertId());
    });
  } catch (...) {
    if (newPlace) ReleasePlace();
    throw;
  }

  for (int32_t other : others) {
    Event notice;
    notice.Name = "LogoutNotice";
    // Parameters are an array: the client drops a message whose parameters are not.
    notice.Param = Value::MakeArray(TAnyArray);
    notice.Param.AddText("The user logged in again elsewhere");
    notice.Param.AddInt(other);
    FServer.Sessions.Queue(other, std::move(notice));
    FServer.Sessions.End(other);
  }
  EndSession();
  FSession = FServer.Sessions.Add(sessionId, operatorId, userName);
  // Which kind of client took the session: tests and administrators read it here.
  if (FServer.Log.IsOpen())
    FServer.Log.Write("LOGIN session=" + std::to_string(sessionId) + " client=" + std::to_string(c.ClientType) +
                      " user=" + userName);
  Reply r;
  r.OperatorId = operatorId;
  r.SessionId = sessionId;
  return r;
}

Reply Connection::Handle(Request& request, bool& close) {
  std::lock_guard busy(FBusy);
  // Collecting events is no work of a transaction: only calls keep it alive.
  if (request.RequestKind != Kind::EventCheck) FLastCall = Clock::now();
  close = false;
  try {
    switch (request.RequestKind) {
      case Kind::Connect:
      case Kind::ConnectExternal:
        return Login(request.Connect, request.RequestKind == Kind::ConnectExternal);
      case Kind::Disconnect:
        EndSession();
        close = true;
        return Reply();
      default:
        break;
    }
    if (!FSession) return Refuse(nqweNotConnected, "Not logged in");
    bool alive = FServer.Sessions.IsLive(FSession->Id);
    if (request.RequestKind == Kind::EventCheck) {
      Reply r;
      r.Events = FServer.Sessions.Take(FSession->Id, alive);
      if (!alive) {
        r.Status = 0;
        r.Errno = nqweNotConnected;
        r.Errmsg = "The session has ended";
      }
      return r;
    }
    if (!alive) {
      // Whatever the ended session left open goes; its calls learn it is gone.
      FDb.AbortGlobal();
      FState = SessionState{};
      FServer.Locks.ReleaseSession(FSession->Id);
      if (request.RequestKind == Kind::Call) return NotLoggedInReply(*FSession, request.Call);
      return Refuse(nqweNotConnected, "The session has ended");
    }
    if (request.RequestKind == Kind::TxControl) return TxControl(request.TxOperation);
    return DispatchCall(FServer, FDb, *FSession, FState, request.Call);
  } catch (const std::exception& e) {
    return Refuse(nqweBadRequest, std::string("Internal server error: ") + e.what());
  }
}

// The session's global transaction: begin, commit and abort of the Tuxedo
// stand-in. Its calls' changes are staged and applied in one short write at
// commit. Defines that no successful end of an administrative transaction has
// checked keep the commit from happening; it is taken back instead.
Reply Connection::TxControl(int32_t operation) {
  // Tests read the order of transaction steps and service calls from the call log.
  static const char* const kNames[] = {"TX_BEGIN", "TX_COMMIT", "TX_ABORT"};
  if (FServer.Log.IsOpen() && operation >= 1 && operation <= 3)
    FServer.Log.Write(std::string(kNames[operation - 1]) + " session=" + std::to_string(FSession->Id));
  switch (operation) {
    case 1:
      if (FDb.GlobalOpen()) return Refuse(nqweBadRequest, "A transaction is already open");
      if (!HasWriteRight(FDb, FSession->OperatorId))
        return Refuse(nqweServiceFailed, msg::Text(msg::NotPermitted, {{"Text", "changes"}}));
      FDb.BeginGlobal();
      return Reply();
    case 2:
      if (!FDb.GlobalOpen()) return Refuse(nqweBadRequest, "No transaction is open");
      if (!MayCommitGlobal(FState)) {
        AbortGlobal();
        return Refuse(nqweServiceFailed, msg::Text(msg::AdminNotEnded));
      }
      try {
        FDb.CommitGlobal(CommitPausesFor(FServer, FSession->Id));
      } catch (const std::exception& e) {
        AbortGlobal();
        return Refuse(nqweServiceFailed, std::string("The commit failed: ") + e.what());
      }
      OnGlobalCommit(FState);
      return Reply();
    case 3:
      if (!FDb.GlobalOpen()) return Refuse(nqweBadRequest, "No transaction is open");
      AbortGlobal();
      return Reply();
    default:
      return Refuse(nqweBadRequest, "Unknown transaction operation");
  }
}

void Connection::Finish() {
  std::lock_guard busy(FBusy);
  try {
    EndSession();
  } catch (const std::exception&) {
  }
  ReleasePlace();
}

bool Connection::AbortIdleTransaction(Clock::time_point now) {
  std::unique_lock busy(FBusy, std::try_to_lock);
  if (!busy.owns_lock() || !FSession || !FDb.GlobalOpen()) return false;
  const auto limit = std::chrono::milliseconds(FServer.Limits.TransactionIdleMs);
  if (now - FLastCall < limit) return false;
  AbortGlobal();
  FServer.Locks.ReleaseSession(FSession->Id);
  FState.Roots.Clear();
  // What the session no longer holds needs no notes of its stamps.
  FDb.KeepOwnStampsOf([&](int32_t cls, int32_t key) { return FServer.Locks.HeldBy(cls, key, FSession->Id); });
  FServer.Sessions.Queue(FSession->Id,
                         MessageEvent("The global transaction had no call for " +
                                      std::to_string(FServer.Limits.TransactionIdleMs / 1000) +
                                      " seconds and was aborted; its changes were taken back and its locks released."));
  return true;
}

void Connection::HandleFrame(Bytes& body, bool& close, Reply& reply, FramePieces& out) {
  Request request;
  std::string err = DecodeRequest(body, request);
  // A large request's bytes go before it is handled (clearing would keep the
  // buffer); a small call's buffer serves the next request. Others (a login's
  // carries its password) are wiped and let go.
  const bool call = err.empty() && request.RequestKind == Kind::Call;
  if (call && body.capacity() <= SmallFrame) {
    body.clear();
  } else {
    if (!call && !body.empty()) ::explicit_bzero(body.data(), body.size());
    Bytes().swap(body);
  }
  if (!err.empty()) {
    close = false;
    reply = Refuse(nqweBadRequest, "Bad request: " + err);
    return EncodeReply(Kind::Disconnect, reply, out);
  }
  reply = Handle(request, close);
  EncodeReply(request.RequestKind, reply, out);
  if (const size_t size = out.Size(); size > FServer.Limits.MaxFrame) {
    std::string what = request.RequestKind == Kind::Call ? "The reply of " + request.Call.Service : "The reply";
    reply = Refuse(nqweServiceFailed, what + " (" + std::to_string(size) +
                                          " bytes) is larger than the server's frame limit of " +
                                          std::to_string(FServer.Limits.MaxFrame) + " bytes");
    EncodeReply(request.RequestKind, reply, out);
  }
}

Server::Server(ServerOptions options)
    : FOptions(std::move(options)),
      FPlaces(static_cast<uint64_t>(FOptions.Limits.MaxConnections)),
      FFrameBytes(FOptions.Limits.FrameBudget) {
  FContext.DbFile = FOptions.DbFile;
  FContext.AppPassword = FOptions.AppPassword;
  FContext.DataDir = FOptions.DataDir.empty()
                         ? (std::filesystem::path(FOptions.DbFile).parent_path() / "data").string()
                         : FOptions.DataDir;
  FContext.Limits = FOptions.Limits;
  FContext.StartedAt = std::time(nullptr);
  if (FOptions.ThrottleClockStopped) FContext.ThrottleClockStoppedAt = Clock::now();
  FContext.AsyncSearches = FOptions.AsyncSearches;
  FWakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  FContext.Timers.SetWake([this] { Wake(); });
}

Server::~Server() {
  FContext.Timers.Clear();
  JoinFinished(true);
  if (FListenFd >= 0) ::close(FListenFd);
  if (FWakeFd >= 0) ::close(FWakeFd);
}

bool Server::Listen(std::string& error) {
  if (!FOptions.CallLogFile.empty() && !FContext.Log.Open(FOptions.CallLogFile)) {
    error = "cannot open the call log " + FOptions.CallLogFile;
    return false;
  }
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(FOptions.Port));
  if (::inet_pton(AF_INET, FOptions.Host.c_str(), &addr.sin_addr) != 1) {
    error = "bad listen address " + FOptions.Host;
    return false;
  }
  FListenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int one = 1;
  ::setsockopt(FListenFd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  if (FListenFd < 0 || ::bind(FListenFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(FListenFd, SOMAXCONN) != 0) {
    error = std::string("cannot listen: ") + std::strerror(errno);
    return false;
  }
  socklen_t len = sizeof addr;
  ::getsockname(FListenFd, reinterpret_cast<sockaddr*>(&addr), &len);
  FPort = ntohs(addr.sin_port);
  return true;
}

void Server::Wake() {
  uint64_t one = 1;
  if (FWakeFd >= 0) [[maybe_unused]] auto n = ::write(FWakeFd, &one, sizeof one);
}

void Server::Stop() {
  FStopping = true;
  Wake();
}

void Server::Serve() {
  auto nextDue = Clock::time_point::max();
  while (!FStopping) {
    // Idle transactions are looked at a few times within their limit.
    auto tick = std::chrono::milliseconds(std::clamp<int64_t>(FContext.Limits.TransactionIdleMs / 4, 10, 1000));
    auto wait = std::min<Clock::duration>(tick, std::max<Clock::duration>(nextDue - Clock::now(), Clock::duration(0)));
    pollfd fds[3] = {{FListenFd, POLLIN, 0}, {FWakeFd, POLLIN, 0}, {FOptions.StopFd, POLLIN, 0}};
    int rc = ::poll(fds, FOptions.StopFd >= 0 ? 3 : 2,
                    static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(wait).count()) + 1);
    if (rc < 0 && errno != EINTR) break;
    if (rc > 0 && (fds[1].revents & POLLIN)) {
      uint64_t n;
      [[maybe_unused]] auto got = ::read(FWakeFd, &n, sizeof n);
    }
    if (rc > 0 && FOptions.StopFd >= 0 && (fds[2].revents & POLLIN)) break;
    if (FStopping) break;
    nextDue = FContext.Timers.RunDue(Clock::now());
    Housekeeping();
    if (rc > 0 && (fds[0].revents & POLLIN)) Accept();
  }
  // Every connection ends: a thread waiting for a frame sees its socket shut;
  // one running a call finishes it first.
  for (Slot& s : FSlots) ::shutdown(s.Fd, SHUT_RDWR);
  JoinFinished(true);
  FContext.Timers.Clear();
}

void Server::Housekeeping() {
  JoinFinished(false);
  const auto now = Clock::now();
  for (Slot& s : FSlots)
    if (!s.Done) s.Conn->AbortIdleTransaction(now);
}

void Server::JoinFinished(bool all) {
  for (auto it = FSlots.begin(); it != FSlots.end();) {
    if (all || it->Done) {
      if (it->Thread.joinable()) it->Thread.join();
      ::close(it->Fd);
      it = FSlots.erase(it);
    } else {
      ++it;
    }
  }
}

void Server::Accept() {
  int fd = ::accept4(FListenFd, nullptr, nullptr, SOCK_CLOEXEC);
  if (fd < 0) return;  // EINTR, EMFILE and the like: the loop comes back
  int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  // A peer that stops reading cannot hold a thread in a write for ever.
  timeval sendLimit{static_cast<time_t>(FContext.Limits.FrameTimeoutMs / 1000),
                    static_cast<suseconds_t>(FContext.Limits.FrameTimeoutMs % 1000 * 1000)};
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &sendLimit, sizeof sendLimit);

  auto refuse = [fd](const std::string& why) {
    WriteFrame(fd, EncodeReply(Kind::Disconnect, Refuse(nqweUnreachable, why)));
    ::close(fd);
  };
  JoinFinished(false);
  if (FPlaces.Used() >= FPlaces.Limit()) return refuse(ConnectionLimitText(FContext.Limits.MaxConnections));
  if (!RoomBeforeLogin())
    return refuse("The server has too many connections that are logging in; try again later");
  std::unique_ptr<Connection> conn;
  try {
    conn = std::make_unique<Connection>(FContext, FOptions.DbFile, FPlaces);
  } catch (const std::exception& e) {
    return refuse(std::string("Server error: ") + e.what());
  }
  Slot& slot = FSlots.emplace_back();
  slot.Fd = fd;
  slot.Conn = std::move(conn);
  slot.AcceptedAt = Clock::now();
  slot.Thread = std::thread([this, &slot] { RunConnection(slot); });
}

bool Server::RoomBeforeLogin() {
  int pending = 0;
  for (const Slot& s : FSlots)
    if (!s.Done && (s.At == Waiting || s.At == Handling)) ++pending;
  if (pending < FContext.Limits.MaxPending) return true;
  // Strangers cannot crowd out a login: the oldest one still silent goes.
  for (Slot& s : FSlots) {
    int waiting = Waiting;
    if (!s.Done && s.At.compare_exchange_strong(waiting, Dropped)) {
      ::shutdown(s.Fd, SHUT_RDWR);
      return true;
    }
  }
  return false;
}

void Server::RunConnection(Slot& slot) {
  const ServerLimits& limits = FContext.Limits;
  auto msLeft = [](Clock::time_point by) {
    return std::max<int64_t>(0, std::chrono::duration_cast<std::chrono::milliseconds>(by - Clock::now()).count());
  };
  bool first = true;
  Bytes body;
  FramePieces out;  // a small reply's bytes serve the next one
  try {
    for (;;) {
      const bool loggedIn = slot.At == LoggedIn;
      FrameTimeouts timeouts;
      timeouts.FrameMs = limits.FrameTimeoutMs;
      // Until it logs in, a connection may neither sit idle nor take long
      // over a frame, and only a login-sized frame is read.
      if (!loggedIn) {
        timeouts.FirstByteMs = msLeft(slot.AcceptedAt + std::chrono::milliseconds(first ? limits.FirstFrameTimeoutMs
                                                                                        : limits.LoginTimeoutMs));
        timeouts.FrameMs = std::min(limits.FrameTimeoutMs, limits.FirstFrameTimeoutMs);
      }
      const uint32_t maxFrame = loggedIn ? limits.MaxFrame : std::min(limits.MaxFrame, limits.MaxLoginFrame);
      // Large requests share one budget of bytes; small ones are always read.
      struct Charge {
        Allowance& Budget;
        uint64_t Bytes = 0;
        ~Charge() { Give(); }
        void Give() {
          if (!Bytes) return;
          Budget.Give(Bytes);
          Bytes = 0;
          NoteLargeBytes(Budget);
        }
      } charge{FFrameBytes};
      auto admit = [&](uint32_t n) {
        if (n <= SmallFrame) return true;
        if (!FFrameBytes.Take(n)) return false;
        charge.Bytes = n;
        NoteLargeBytes(FFrameBytes);
        return true;
      };
      uint32_t announced = 0;
      ReadResult r = ReadFrameTimed(slot.Fd, body, maxFrame, timeouts, &announced, admit);
      if (r == ReadResult::TooLarge) {
        // A frame that cannot be read cannot be skipped: answer and hang up.
        WriteFrame(slot.Fd, EncodeReply(Kind::Disconnect,
                                        Refuse(nqweBadRequest, "Bad request: a frame of " + std::to_string(announced) +
                                                                   " bytes" + (loggedIn ? "" : " before login") +
                                                                   " (the limit is " + std::to_string(maxFrame) + ")")));
        break;
      }
      if (r == ReadResult::Refused) {
        const std::string busy = "The server is busy with other large requests: a request of " +
                                 std::to_string(announced) + " bytes would pass its budget of " +
                                 std::to_string(FFrameBytes.Limit()) + " bytes at once; try again later";
        if (!WriteFrame(slot.Fd, EncodeReply(Kind::Disconnect, Refuse(nqweServiceFailed, busy)))) break;
        continue;
      }
      if (r != ReadResult::Done) break;
      first = false;
      // One dropped for a newer connection while its frame came ends here.
      int waiting = Waiting;
      if (!loggedIn && !slot.At.compare_exchange_strong(waiting, Handling)) break;
      bool close = false;
      Reply reply;
      slot.Conn->HandleFrame(body, close, reply, out);
      const bool large = charge.Bytes >= LargeFrame || out.Size() >= LargeFrame;
      charge.Give();
      if (!loggedIn) slot.At = slot.Conn->LoggedIn() ? LoggedIn : Waiting;
      if (!WriteFrame(slot.Fd, out) || close) break;
      if (large || out.Own.capacity() > SmallFrame) out = FramePieces();
      if (large) {
        reply = Reply();
        // What a large frame freed goes back to the system, once no other
        // large request is under way to reuse it.
        if (FFrameBytes.Used() == 0) ::malloc_trim(0);
      }
    }
  } catch (const std::exception&) {
    // Nothing to answer with: the connection ends.
  }
  slot.Conn->Finish();  // its session and place end now, not when the thread is joined
  ::shutdown(slot.Fd, SHUT_RDWR);
  slot.Done = true;
  Wake();
}

}  // namespace corvex
