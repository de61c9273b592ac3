#pragma once
// The listener and the connections of the server.
#include <atomic>
#include <chrono>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/nqw32/wire/Wire.h"
#include "server/Handlers.h"

namespace corvex {

struct ServerOptions {
  std::string DbFile;
  std::string Host = "127.0.0.1";
  int Port = 0;  // 0: any free port
  std::string CallLogFile;
  std::string AppPassword;
  std::string DataDir;  // empty: the folder "data" beside the database
  ServerLimits Limits;
  int StopFd = -1;  // the server stops when this becomes readable (a signalfd)
};

// One client connection: it knows its session, never trusting ids it is sent.
class Connection {
 public:
  Connection(ServerContext& server, const std::string& dbFile);
  ~Connection();
  // Answers one decoded request; sets close when the connection should end.
  nqw::wire::Reply Handle(nqw::wire::Request& request, bool& close);
  // Answers a raw frame body (decoding it first); a reply larger than the
  // frame limit becomes a refusal.
  std::string HandleFrame(std::string_view body, bool& close);
  int32_t SessionId() const { return FSession ? FSession->Id : 0; }
  bool LoggedIn() const { return FSession != nullptr; }
  // Aborts the global transaction when it has had no call for the limit and
  // no call is running; tells the session. True when it did.
  bool AbortIdleTransaction(std::chrono::steady_clock::time_point now);
  // Ends the session of a connection that has closed.
  void Finish();

 private:
  nqw::wire::Reply Login(const nqw::wire::ConnectRequest& c, bool external);
  void EndSession();
  // Takes back what the session's global transaction staged.
  void AbortGlobal();
  nqw::wire::Reply TxControl(int32_t operation);

  ServerContext& FServer;
  Store FDb;
  std::shared_ptr<Session> FSession;
  SessionState FState;
  std::mutex FBusy;  // held while a request is handled
  std::chrono::steady_clock::time_point FLastCall;
};

class Server {
 public:
  explicit Server(ServerOptions options);
  ~Server();
  bool Listen(std::string& error);
  int Port() const { return FPort; }
  ServerContext& Context() { return FContext; }
  // Accepts and serves connections, one thread each, until Stop or the stop
  // descriptor; then ends every connection and waits for its thread.
  void Serve();
  void Stop();

 private:
  struct Slot {
    int Fd = -1;
    std::unique_ptr<Connection> Conn;
    std::thread Thread;
    std::atomic<bool> Done{false};
  };
  void Accept();
  void RunConnection(Slot& slot);
  void Housekeeping();
  void JoinFinished(bool all);
  void Wake();

  ServerOptions FOptions;
  ServerContext FContext;
  int FListenFd = -1;
  int FWakeFd = -1;  // an eventfd that wakes the loop
  int FPort = 0;
  std::atomic<bool> FStopping{false};
  std::list<Slot> FSlots;  // touched by the loop's thread only
  std::atomic<int> FLiveConnections{0};  // slots whose connection has not ended
};

}  // namespace corvex
