// The server's own share of the class and fact services, run in process on a
// store of its own, without the transport: the names of 10,000 classes, the
// full read of 10,000 and of 100,000 facts of one class (with the size of the
// encoded reply, for choosing the transport's frame limit), and a define of
// 1,000 facts with its commit.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "server/Dispatch.h"
#include "server/Handlers.h"

namespace {

using namespace corvex;
using nqw::wire::Value;

constexpr int32_t SmallClass = 1001, LargeClass = 1002;  // owners of 10,000 and 100,000 facts
constexpr int32_t FirstFact = 10001;

class StoreFixture {
 public:
  StoreFixture() : FDir(std::filesystem::temp_directory_path() / ("store-bench-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(FDir);
    Db = std::make_unique<Store>((FDir / "bench.db").string());
    InitSettings init;
    init.AdminPassword = "not-used-here";
    InitDatabase(*Db, init);
    Me = Server.Sessions.Add(1001, 1, "admin");
    std::vector<int32_t> classes;
    for (int32_t k = SmallClass; k < SmallClass + 10000; ++k) classes.push_back(k);
    Ready = Commit([&] { return Define("KVO_DefineClassEx2", 1, classes, 0) == 0; });
    // The facts of both classes, in defines of 10,000 rows as a client sends them.
    int32_t key = FirstFact;
    for (auto [owner, count] : {std::pair{SmallClass, 10000}, std::pair{LargeClass, 100000}})
      for (int32_t done = 0; done < count && Ready; done += 10000) {
        std::vector<int32_t> keys;
        for (int32_t i = 0; i < 10000; ++i) keys.push_back(key++);
        Ready = Commit([&] { return Define("KVO_DefineFactEx3", 2, keys, owner) == 0; });
      }
    for (int32_t i = 0; i < 1000; ++i) Redefined.push_back(FirstFact + i);
  }
  ~StoreFixture() {
    Db.reset();
    std::error_code ec;
    std::filesystem::remove_all(FDir, ec);
  }

  // A call as the dispatcher runs it, its reply encoded for the wire.
  nqw::wire::Reply Call(const char* service, std::vector<Value> inputs, size_t* replyBytes = nullptr) {
    const svc::Service* def = svc::FindService(service);
    nqw::wire::CallRequest call;
    call.Service = service;
    size_t in = 0;
    for (const svc::Param& p : def->Params) {
      Value v = p.Direction == svc::Dir::In ? std::move(inputs.at(in++)) : Value::MakeNull(svc::WireType(p));
      v.Type = svc::WireType(p);
      call.Params.push_back(std::move(v));
    }
    nqw::wire::Reply reply = DispatchCall(Server, *Db, *Me, State, call);
    const std::string body = nqw::wire::EncodeReply(nqw::wire::Kind::Call, reply);
    if (replyBytes) *replyBytes = body.size();
    return reply;
  }

  // Defines rows of the service with these keys (column 3), texts and numbers
  // made up, the owning class (column 20 of a fact) as given; locks them first.
  int32_t Define(const char* service, int32_t classKey, const std::vector<int32_t>& keys, int32_t owner) {
    for (int32_t k : keys) Server.Locks.Take(classKey, k, {Me->Id, Me->OperatorId, Me->User, {}}, Server.Sessions);
    const svc::Service* def = svc::FindService(service);
    std::vector<Value> inputs;
    for (size_t no = 1; no <= def->Params.size(); ++no) {
      const svc::Param& p = def->Params[no - 1];
      if (p.Direction != svc::Dir::In) continue;
      Value v = Value::MakeInt(no == 1 ? Me->Id : static_cast<int32_t>(keys.size()));
      if (svc::IsArray(p.ParamType)) {
        std::vector<int32_t> ints;
        std::vector<double> reals(keys.size(), 1.5);
        std::vector<std::string> texts;
        for (int32_t k : keys) {
          ints.push_back(no == 3 ? k : no == 20 ? owner : no == 16 ? 1 : static_cast<int32_t>(no));
          texts.push_back("v" + std::to_string(no) + "-" + std::to_string(k));
        }
        v = p.ParamType == svc::Type::StrArr    ? Value::MakeTexts(texts)
            : p.ParamType == svc::Type::RealArr ? Value::MakeReals(reals)
                                                : Value::MakeInts(ints);
      }
      inputs.push_back(std::move(v));
    }
    nqw::wire::Reply r = Call(service, std::move(inputs));
    return r.Status == 1 ? r.Result.Int : -1;
  }

  // The session's global transaction around an administrative one, as a client commits.
  template <typename Fn>
  bool Commit(Fn&& fn) {
    Db->BeginGlobal();
    State.Admin.State = AdminTrans::Phase::Open;
    const bool ok = fn();
    State.Admin = AdminTrans{};
    State.UncheckedDefines = false;
    if (ok)
      Db->CommitGlobal();
    else
      Db->AbortGlobal();
    return ok;
  }

  std::filesystem::path FDir;
  std::unique_ptr<Store> Db;
  ServerContext Server;
  std::shared_ptr<Session> Me;
  SessionState State;
  bool Ready = false;
  std::vector<int32_t> Redefined;  // facts of the small class
};

StoreFixture& Shared() {
  static StoreFixture f;
  return f;
}

void BM_ServerClassNames10000(benchmark::State& state) {
  StoreFixture& f = Shared();
  if (!f.Ready) return state.SkipWithError("no store");
  size_t bytes = 0;
  for (auto _ : state)
    if (f.Call("KVO_GetClassNames", {Value::MakeInt(f.Me->Id)}, &bytes).Result.Int != 0)
      return state.SkipWithError("names failed");
  state.counters["reply_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ServerClassNames10000)->Unit(benchmark::kMillisecond);

void BM_ServerFactsOfAClass(benchmark::State& state) {
  StoreFixture& f = Shared();
  if (!f.Ready) return state.SkipWithError("no store");
  const int32_t owner = state.range(0) == 10000 ? SmallClass : LargeClass;
  size_t bytes = 0;
  for (auto _ : state) {
    nqw::wire::Reply r = f.Call("KVO_GetFullFctEx5", {Value::MakeInt(f.Me->Id), Value::MakeInt(0),
                                                      Value::MakeInt(owner), Value::MakeText("RES_NULL"),
                                                      Value::MakeText("RES_NULL")},
                                &bytes);
    if (r.Result.Int != 0 || r.Outputs.at(1).Int != state.range(0)) return state.SkipWithError("read failed");
  }
  state.counters["reply_bytes"] = static_cast<double>(bytes);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ServerFactsOfAClass)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ServerCommitOf1000Facts(benchmark::State& state) {
  StoreFixture& f = Shared();
  if (!f.Ready) return state.SkipWithError("no store");
  for (auto _ : state)
    if (!f.Commit([&] { return f.Define("KVO_DefineFactEx3", 2, f.Redefined, SmallClass) == 0; }))
      return state.SkipWithError("define failed");
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_ServerCommitOf1000Facts)->Unit(benchmark::kMillisecond);

}  // namespace
