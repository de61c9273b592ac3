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
#include "server/handlers/Handlers.h"

namespace corvex {

struct ServerOptions {
  std::string DbFile;
  std::string Host = "127.0.0.1";
  int Port = 0;  // 0: any free port
  std::string CallLogFile;
  std::string AppPassword;
  std::string DataDir;  // empty: the folder "data" beside the database
  ServerLimits Limits;
  int StopFd = -1;
  bool ThrottleClockStopped = false;  // tests only  // the server stops when this becomes readable (a signalfd)
  bool AsyncSearches = false;
};

// A share of something the whole process has a limited amount of (places of
// logged-in connections, bytes of large frames), taken and given back by
// many threads.
class Allowance {
 public:
  explicit Allowance(uint64_t limit) : FLimit(limit) {}
  // Takes n; false, taking nothing, when that would pass the limit.
  bool Take(uint64_t n = 1);
  void Give(uint64_t n = 1) { FUsed -= n; }
  uint64_t Used() const { return FUsed; }
  uint64_t Limit() const { return FLimit; }

 private:
  const uint64_t FLimit;
  std::atomic<uint64_t> FUsed{0};
};

// One client connection: it knows its session, never trusting ids it is sent.
class Connection {
 public:
  // places: those of logged-in connections, one of which a login takes.
  Connection(ServerContext& server, const std::string& dbFile, Allowance& places);
  ~Connection();
  // Answers one decoded request; sets close when the connection should end.
  nqw::wire::Reply Handle(nqw::wire::Request& request, bool& close);
  // Answers a raw frame body, which it frees once decoded; a reply larger
  // than the frame limit becomes a refusal. The reply's bytes go into out,
  // whose pieces lie partly in reply's values: both live until it is sent.
  void HandleFrame(nqw::wire::Bytes& body, bool& close, nqw::wire::Reply& reply, nqw::wire::FramePieces& out);
  int32_t SessionId() const { return FSession ? FSession->Id : 0; }
  bool LoggedIn() const { return FSession != nullptr; }
  // Aborts the global transaction when it has had no call for the limit and
  // no call is running; tells the session. True when it did.
  bool AbortIdleTransaction(std::chrono::steady_clock::time_point now);
  // Ends the session of a connection that has closed and frees its place.
  void Finish();

 private:
  nqw::wire::Reply Login(const nqw::wire::ConnectRequest& c, bool external);
  void EndSession();
  void ReleasePlace();
  // Takes back what the session's global transaction staged.
  void AbortGlobal();
  nqw::wire::Reply TxControl(int32_t operation);

  ServerContext& FServer;
  Allowance& FPlaces;
  bool FHasPlace = false;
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
  // Where a connection is: before login it waits for a frame (and may be
  // dropped for a newer one) or handles one; then it is logged in.
  enum Stage : int { Waiting, Handling, LoggedIn, Dropped };
  struct Slot {
    int Fd = -1;
    std::unique_ptr<Connection> Conn;
    std::thread Thread;
    std::chrono::steady_clock::time_point AcceptedAt;
    std::atomic<int> At{Waiting};
    std::atomic<bool> Done{false};
  };
  void Accept();
  // Makes room for one more connection that has not logged in; false when
  // every such one is busy with a frame.
  bool RoomBeforeLogin();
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
  std::list<Slot> FSlots;  // in the order accepted; touched by the loop's thread only
  Allowance FPlaces;       // of logged-in connections
  Allowance FFrameBytes;   // of large requests being received and handled
};

}  // namespace corvex
