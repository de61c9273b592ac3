#pragma once
// The server's share of calls, run in process without the transport: a store
// of the benchmark's own and connections to it, each with its store, session
// and state, calling services as the dispatcher runs them.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "server/handlers/Handlers.h"
#include "server/net/Dispatch.h"
#include "support/MadeUpRows.h"

// A fresh database in a temporary folder, removed at the end.
class BenchDatabase {
 public:
  explicit BenchDatabase(const std::string& name)
      : FDir(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(FDir);
    corvex::Store db(File());
    corvex::InitSettings init;
    init.AdminPassword = "not-used-here";
    corvex::InitDatabase(db, init);
  }
  ~BenchDatabase() {
    std::error_code ec;
    std::filesystem::remove_all(FDir, ec);
  }
  std::string File() const { return (FDir / "bench.db").string(); }
  corvex::ServerContext Server;

 private:
  std::filesystem::path FDir;
};

// One connection of the administrator.
class BenchConnection {
 public:
  BenchConnection(BenchDatabase& base, int32_t sessionId) : BenchConnection(base.Server, base.File(), sessionId) {}
  // On another database (a running server's, to seed it).
  BenchConnection(corvex::ServerContext& server, const std::string& file, int32_t sessionId)
      : Server(server), Db(file), Me(Server.Sessions.Add(sessionId, 1, "admin")) {}

  // A call as the dispatcher runs it, its reply encoded for the wire.
  nqw::wire::Reply Call(const char* service, std::vector<nqw::wire::Value> inputs, size_t* replyBytes = nullptr) {
    using nqw::wire::Value;
    const svc::Service* def = svc::FindService(service);
    nqw::wire::CallRequest call;
    call.Service = service;
    size_t in = 0;
    for (const svc::Param& p : def->Params) {
      Value v = p.Direction == svc::Dir::In ? std::move(inputs.at(in++)) : Value::MakeNull(svc::WireType(p));
      v.Type = svc::WireType(p);
      call.Params.push_back(std::move(v));
    }
    nqw::wire::Reply reply = corvex::DispatchCall(Server, Db, *Me, State, call);
    nqw::wire::FramePieces body;  // as the server encodes it for sending
    nqw::wire::EncodeReply(nqw::wire::Kind::Call, reply, body);
    if (replyBytes) *replyBytes = body.Size();
    return reply;
  }
  // The return code of a call (-1: refused).
  int32_t Result(const char* service, std::vector<nqw::wire::Value> inputs) {
    nqw::wire::Reply r = Call(service, std::move(inputs));
    return r.Status == 1 ? r.Result.Int : -1;
  }

  void Lock(int32_t classKey, const std::vector<int32_t>& keys) {
    for (int32_t k : keys) Server.Locks.Take(classKey, k, {Me->Id, Me->OperatorId, Me->User, {}}, Server.Sessions);
  }

  // Defines rows of the service (MadeUpDefineInputs) with these keys; locks them first.
  // inputsCpu, when given, adds the CPU seconds spent making the inputs (a
  // client's work, not the server's).
  int32_t Define(const char* service, int32_t classKey, const std::vector<int32_t>& keys, int32_t owner,
                 double* inputsCpu = nullptr) {
    Lock(classKey, keys);
    const double before = inputsCpu ? ProcessCpuSeconds() : 0;
    std::vector<nqw::wire::Value> inputs = MadeUpDefineInputs(service, Me->Id, keys, owner);
    if (inputsCpu) *inputsCpu += ProcessCpuSeconds() - before;
    return Result(service, std::move(inputs));
  }
  static double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
  }

  // The global transaction around an administrative one, as the client runs
  // it: begin, start, fn's calls, end; then commit (or abort when a step failed).
  template <typename Fn>
  bool Commit(Fn&& fn) {
    using nqw::wire::Value;
    const Value session = Value::MakeInt(Me->Id);
    Result("KVO_Cleanup", {session});
    Db.BeginGlobal();
    bool ok = Result("KVO_StartAdminTrans", {session}) == 0 && fn() &&
              Result("KVO_EndAdminTrans", {session, Value::MakeInt(1)}) == 0;
    if (ok)
      Db.CommitGlobal();
    else
      Db.AbortGlobal();
    Result("KVO_ReleaseAdminTrans", {session, Value::MakeInt(1)});
    return ok;
  }

  corvex::ServerContext& Server;
  corvex::Store Db;
  std::shared_ptr<corvex::Session> Me;
  corvex::SessionState State;
};
