#include "server/Server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <ctime>
#include <thread>

#include "platform/nqw32/nqw32.h"
#include "platform/nqw32/wire/Channel.h"
#include "server/Auth.h"
#include "server/Dispatch.h"
#include "server/ServerMessages.h"

namespace corvex {

using namespace nqw::wire;

Connection::Connection(ServerContext& server, const std::string& dbFile) : FServer(server), FDb(dbFile) {}

Connection::~Connection() {
  try {
    EndSession();
  } catch (...) {
  }
}

void Connection::EndSession() {
  if (!FSession) return;
  FDb.Rollback();
  FState = SessionState{};
  FServer.Locks.ReleaseSession(FSession->Id);
  FServer.Sessions.End(FSession->Id);
  FServer.Sessions.Forget(FSession->Id);
  FDb.Sql("UPDATE session_log SET ended = ? WHERE id = ?").With(static_cast<int64_t>(std::time(nullptr)),
                                                                  FSession->Id).Run();
  FSession.reset();
}

Reply Connection::Login(const ConnectRequest& c, bool external) {
  if (external) return Refuse(nqweNotSupported, "External authentication is not available on this server");
  if (!FServer.AppPassword.empty() && !SameSecret(FServer.AppPassword, c.AppPassword))
    return Refuse(nqweBadLogin, "Invalid application password");

  Query q = FDb.Sql("SELECT id, name, password_hash, password_expired FROM users "
                    "WHERE name = ? COLLATE NOCASE AND obsolete = 0");
  q.With(c.User);
  if (!q.Next()) return Refuse(nqweBadLogin, "Invalid user name or password");
  int32_t operatorId = static_cast<int32_t>(q.Int(0));
  std::string userName = q.Text(1), hash = q.Text(2);
  bool expired = q.Int(3) != 0;
  if (!VerifyPassword(hash, c.Password)) return Refuse(nqweBadLogin, "Invalid user name or password");
  if (c.HasNewPassword) {
    if (c.NewPassword.empty()) return Refuse(nqweBadLogin, "The new password may not be empty");
    FDb.Sql("UPDATE users SET password_hash = ?, password_expired = 0 WHERE id = ?")
        .With(HashPassword(c.NewPassword), operatorId)
        .Run();
  } else if (expired) {
    return Refuse(nqwePasswordExpired, "The password of user " + userName + " has expired");
  }

  std::vector<int32_t> others = FServer.Sessions.SessionsOf(operatorId);
  if (!others.empty() && !(c.Flags & NQW_FLAG_REPLACE_SESSION))
    return Refuse(nqweAlreadyConnected, "User " + userName + " is already connected");
  for (int32_t other : others) {
    Event notice;
    notice.Name = "LogoutNotice";
    notice.Param = Value::MakeArray(THash);
    notice.Param.AddKeyed("Reason", Value::MakeText("The user logged in again elsewhere"));
    notice.Param.AddKeyed("SessionId", Value::MakeInt(other));
    FServer.Sessions.Queue(other, std::move(notice));
    FServer.Sessions.End(other);
  }

  EndSession();
  FDb.Sql("INSERT INTO session_log(operator_id, host, client_version, started) VALUES(?, ?, ?, ?)")
      .With(operatorId, c.Host, c.ClientVersion, static_cast<int64_t>(std::time(nullptr)))
      .Run();
  int32_t sessionId = static_cast<int32_t>(FDb.LastInsertId());
  FSession = FServer.Sessions.Add(sessionId, operatorId, userName);
  Reply r;
  r.OperatorId = operatorId;
  r.SessionId = sessionId;
  return r;
}

Reply Connection::Handle(Request& request, bool& close) {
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
      FDb.Rollback();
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
// stand-in. Defines that no successful end of an administrative transaction
// has checked keep the commit from happening; it is rolled back instead.
Reply Connection::TxControl(int32_t operation) {
  switch (operation) {
    case 1:
      if (FDb.InTransaction()) return Refuse(nqweBadRequest, "A transaction is already open");
      FDb.Begin();
      return Reply();
    case 2:
      if (!FDb.InTransaction()) return Refuse(nqweBadRequest, "No transaction is open");
      if (!MayCommitGlobal(FState)) {
        FDb.Rollback();
        OnGlobalRollback(FDb, *FSession, FState);
        return Refuse(nqweServiceFailed, msg::Text(msg::AdminNotEnded));
      }
      FDb.Commit();
      OnGlobalCommit(FState);
      return Reply();
    case 3:
      if (!FDb.InTransaction()) return Refuse(nqweBadRequest, "No transaction is open");
      FDb.Rollback();
      OnGlobalRollback(FDb, *FSession, FState);
      return Reply();
    default:
      return Refuse(nqweBadRequest, "Unknown transaction operation");
  }
}

std::string Connection::HandleFrame(std::string_view body, bool& close) {
  Request request;
  std::string err = DecodeRequest(body, request);
  if (!err.empty()) {
    close = false;
    return EncodeReply(Kind::Disconnect, Refuse(nqweBadRequest, "Bad request: " + err));
  }
  return EncodeReply(request.RequestKind, Handle(request, close));
}

Server::Server(ServerOptions options) : FOptions(std::move(options)) {
  FContext.DbFile = FOptions.DbFile;
  FContext.AppPassword = FOptions.AppPassword;
  FContext.DataDir = FOptions.DataDir.empty()
                         ? (std::filesystem::path(FOptions.DbFile).parent_path() / "data").string()
                         : FOptions.DataDir;
  FContext.StartedAt = std::time(nullptr);
}

Server::~Server() {
  if (FListenFd >= 0) ::close(FListenFd);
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
      ::listen(FListenFd, 64) != 0) {
    error = std::string("cannot listen: ") + std::strerror(errno);
    return false;
  }
  socklen_t len = sizeof addr;
  ::getsockname(FListenFd, reinterpret_cast<sockaddr*>(&addr), &len);
  FPort = ntohs(addr.sin_port);
  return true;
}

void Server::Serve() {
  for (;;) {
    int fd = ::accept4(FListenFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED || errno == EMFILE || errno == ENFILE) continue;
      return;
    }
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    std::thread([this, fd] {
      try {
        Connection conn(FContext, FOptions.DbFile);
        std::string body;
        for (;;) {
          std::string err = ReadFrame(fd, body);
          if (!err.empty()) {
            // A frame that cannot be read cannot be skipped: answer and hang up.
            if (err == "bad frame length")
              WriteFrame(fd, EncodeReply(Kind::Disconnect, Refuse(nqweBadRequest, "Bad request: " + err)));
            break;
          }
          bool close = false;
          if (!WriteFrame(fd, conn.HandleFrame(body, close)) || close) break;
        }
      } catch (const std::exception&) {
        // The store could not be opened: nothing to answer with.
      }
      ::close(fd);
    }).detach();
  }
}

}  // namespace corvex
