#pragma once
// The listener and the connections of the server.
#include <memory>
#include <string>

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
};

// One client connection: it knows its session, never trusting ids it is sent.
class Connection {
 public:
  Connection(ServerContext& server, const std::string& dbFile);
  ~Connection();
  // Answers one decoded request; sets close when the connection should end.
  nqw::wire::Reply Handle(nqw::wire::Request& request, bool& close);
  // Answers a raw frame body (decoding it first).
  std::string HandleFrame(std::string_view body, bool& close);
  int32_t SessionId() const { return FSession ? FSession->Id : 0; }

 private:
  nqw::wire::Reply Login(const nqw::wire::ConnectRequest& c, bool external);
  void EndSession();

  nqw::wire::Reply TxControl(int32_t operation);

  ServerContext& FServer;
  Store FDb;
  std::shared_ptr<Session> FSession;
  SessionState FState;
};

class Server {
 public:
  explicit Server(ServerOptions options);
  ~Server();
  bool Listen(std::string& error);
  int Port() const { return FPort; }
  ServerContext& Context() { return FContext; }
  // Accepts connections for ever, one thread each.
  void Serve();

 private:
  ServerOptions FOptions;
  ServerContext FContext;
  int FListenFd = -1;
  int FPort = 0;
};

}  // namespace corvex
