#include "server/net/Dispatch.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <exception>
#include <map>
#include <mutex>
#include <string_view>
#include <thread>
#include <utility>

#include "platform/nqw32/nqw32.h"
#include "server/handlers/Handlers.h"
#include "server/net/ServerMessages.h"
#include "server/store/AdminTrans.h"
#include "server/store/FactValues.h"

namespace corvex {

using namespace nqw::wire;

Reply Refuse(int32_t no, std::string text) {
  Reply r;
  r.Status = 0;
  r.Errno = no;
  r.Errmsg = std::move(text);
  return r;
}

namespace {

std::string Stamp() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
  return buf;
}
struct ForcedResult {
  int32_t Code = 0;
  std::string Text;
};

struct ForcedOutput {
  int Position = 0;
  int32_t Value = 0;
};

std::atomic<bool> gTestHooks{false};
std::mutex gForcedLock;
using TSessionService = std::pair<int32_t, std::string>;
std::map<TSessionService, ForcedResult> gForced;
std::map<TSessionService, ForcedOutput> gForcedOutputs;

// Takes what is armed for this session's call of the service, if anything.
template <typename T>
bool TakeForced(std::map<TSessionService, T>& armed, int32_t sessionId, std::string_view service, T& result) {
  if (!gTestHooks.load(std::memory_order_relaxed)) return false;
  std::lock_guard<std::mutex> lock(gForcedLock);
  auto it = armed.find({sessionId, std::string(service)});
  if (it == armed.end()) it = armed.find({AnySession, std::string(service)});
  if (it == armed.end()) return false;
  result = std::move(it->second);
  armed.erase(it);
  return true;
}
}  // namespace

void EnableTestHooks() {
  gTestHooks = true;
  SetWriteGateObserver([](size_t waiting) { MarkHeld("WRITE_GATE_WAITER", waiting > 0); });
}

bool TestHooksEnabled() { return gTestHooks.load(std::memory_order_relaxed); }

void ArmForcedResult(int32_t sessionId, const std::string& service, int32_t code, const std::string& text) {
  std::lock_guard<std::mutex> lock(gForcedLock);
  gForced[{sessionId, service}] = {code, text};
}

void ArmForcedOutput(int32_t sessionId, const std::string& service, int position, int32_t value) {
  std::lock_guard<std::mutex> lock(gForcedLock);
  gForcedOutputs[{sessionId, service}] = {position, value};
}

CommitPauses CommitPausesFor(ServerContext& server, int32_t sessionId) {
  CommitPauses pauses;
  ForcedResult armed;
  if (TakeForced(gForced, sessionId, "TX_COMMIT", armed))
    pauses.BeforeCommit = [&server, sessionId] {
      server.Log.Write("TX_COMMIT_WRITTEN session=" + std::to_string(sessionId));
      std::string why;
      HoldCall("TX_COMMIT", why);
    };
  const bool holdSlices = TakeForced(gForced, sessionId, "TX_COMMIT_SLICE", armed);
  if (holdSlices)
    pauses.FirstSlice = [] {
      std::string why;
      HoldCall("TX_COMMIT_SLICE", why);
    };
  pauses.Yielded = [&server, sessionId, holdSlices] {
    if (server.Log.IsOpen()) server.Log.Write("TX_COMMIT_YIELDED session=" + std::to_string(sessionId));
    std::string why;
    if (holdSlices) HoldCall("TX_COMMIT_YIELDED", why);
  };
  return pauses;
}

namespace {
constexpr size_t kTraceLinesAWrite = 256;
}  // namespace

void AddSessionTrace(ServerContext& server, Store& db, const Session& session, const std::string& line) {
  PendingTraces& t = server.Traces;
  bool due;
  {
    std::lock_guard<std::mutex> lock(t.Lock);
    t.Lines.push_back({session.Id, session.OperatorId, Stamp() + " " + line});
    due = t.Lines.size() >= kTraceLinesAWrite;
  }
  if (!due) return;
  try {
    WriteSessionTraces(server, db);
  } catch (const std::exception&) {
    // The call's own answer stands; the lines wait for the next write.
  }
}

void WriteSessionTraces(ServerContext& server, Store& db) {
  PendingTraces& t = server.Traces;
  std::lock_guard<std::mutex> writing(t.WriteLock);
  std::vector<PendingTraces::Line> lines;
  {
    std::lock_guard<std::mutex> lock(t.Lock);
    lines.swap(t.Lines);
  }
  if (lines.empty()) return;
  try {
    InTransaction(db, [&] {
      for (const PendingTraces::Line& l : lines)
        db.Sql("INSERT INTO session_trace(session_id, operator_id, line) VALUES(?, ?, ?)")
            .With(l.SessionId, l.OperatorId, l.Text)
            .Run();
    });
  } catch (...) {
    // Kept for the next write, before the lines that came meanwhile.
    std::lock_guard<std::mutex> lock(t.Lock);
    t.Lines.insert(t.Lines.begin(), std::make_move_iterator(lines.begin()), std::make_move_iterator(lines.end()));
    throw;
  }
}

Reply NotLoggedInReply(const Session& caller, const CallRequest& call) {
  std::string name = call.Service;
  if (!name.empty() && name.back() == '&') name.pop_back();
  const svc::Service* def = svc::FindService(name);
  if (!def || (def->Flags & svc::NoErrorText)) return Refuse(nqweNotConnected, "The session has ended");
  Reply reply;
  reply.Result = Value::MakeInt(1);
  for (const svc::Param& p : def->Params) {
    if (p.Direction != svc::Dir::Out) continue;
    Value out;
    out.Type = svc::WireType(p);
    if (BaseType(out.Type) == TText) out.Text = "RES_NULL";
    reply.Outputs.push_back(std::move(out));
  }
  reply.Outputs.back().Text = msg::Text(msg::NotLoggedIn, {{"UserId", std::to_string(caller.OperatorId)},
                                                           {"SessionId", std::to_string(caller.Id)}});
  return reply;
}

Reply DispatchCall(ServerContext& server, Store& db, const Session& caller, SessionState& state, CallRequest& call) {
  // The request's name without its '&', not copied: most calls need no text of it.
  std::string_view name = call.Service;
  if (!name.empty() && name.back() == '&') name.remove_suffix(1);
  const svc::Service* def = svc::FindService(name);
  Handler handler = def ? Handlers().Find(def->Name) : nullptr;
  if (!def)
    if (std::optional<Reply> called = CallExpressionFunction(server, db, caller, call)) return *called;
  std::string problem;
  if (!def || !handler)
    problem = "Service " + std::string(name) + " is not available on this server";
  else
    problem = CheckCall(*def, call.Params);
  try {
    if (!problem.empty()) {
      AddSessionTrace(server, db, caller, std::string(name) + ": " + problem);
      return Refuse(nqweBadRequest, problem);
    }
    if (server.Log.IsOpen()) {
      ObjectStore objects(db);
      std::map<int32_t, bool> secret;
      server.Log.Write(FormatCall(*def, caller.Id, call.Params, [&](int32_t fact) {
        auto it = secret.find(fact);
        if (it == secret.end())
          it = secret.emplace(fact, (facts::Fact(objects, fact).Flags & facts::FlagPassword) != 0).first;
        return it->second;
      }));
    }

    // Outputs start as empty values of their type.
    for (size_t i = 0; i < call.Params.size(); ++i)
      if (def->Params[i].Direction == svc::Dir::Out) {
        int32_t type = call.Params[i].Type;
        call.Params[i] = Value();
        call.Params[i].Type = type;
      }
    CallContext ctx(server, db, caller, state, *def, call.Params);
    int rc;
    ForcedResult forced;
    const bool isForced = TakeForced(gForced, caller.Id, name, forced);
    // A forced failure keeps nothing the call staged, as a refused call would not.
    struct ForcedFailure {};
    try {
      // In a global transaction the call sees the session's staged changes
      // and stages its own.
      rc = db.InGlobal([&] {
        const int result = handler(ctx);
        if (isForced && forced.Code != 0) throw ForcedFailure{};
        return result;
      });
    } catch (const ForcedFailure&) {
      rc = forced.Code;
    } catch (const std::exception& e) {
      rc = ctx.Fail(msg::Text(msg::InternalError, {{"Text", e.what()}}));
    }
    if (isForced) {
      rc = forced.Code;
      if (!(def->Flags & svc::NoErrorText)) ctx.SetText(static_cast<int>(call.Params.size()), forced.Text);
    }
    if (ForcedOutput forced; TakeForced(gForcedOutputs, caller.Id, name, forced)) ctx.SetInt(forced.Position, forced.Value);
    // The commit's messages show why a define was refused.
    if (rc != 0 && !(def->Flags & svc::NoErrorText) && name.find("Define") != std::string::npos) {
      const std::string& text = call.Params.back().Text;
      NoteRefusedDefine(ctx, text == "RES_NULL" ? std::string() : text);
    }

    Reply reply;
    reply.Result = Value::MakeInt(rc);
    reply.Outputs.reserve(static_cast<size_t>(
        std::count_if(def->Params.begin(), def->Params.end(), [](const svc::Param& p) { return p.Direction == svc::Dir::Out; })));
    for (size_t i = 0; i < call.Params.size(); ++i) {
      if (def->Params[i].Direction != svc::Dir::Out) continue;
      Value& out = call.Params[i];
      // An empty text travels as the server's null text.
      if (BaseType(out.Type) == TText && out.Text.empty()) out.Text = "RES_NULL";
      reply.Outputs.push_back(std::move(out));
    }
    if (rc != 0 && !(def->Flags & svc::NoErrorText)) {
      const std::string& err = reply.Outputs.back().Text;
      if (err != "RES_NULL") AddSessionTrace(server, db, caller, std::string(name) + ": " + err);
    }
    return reply;
  } catch (const std::exception& e) {
    return Refuse(nqweBadRequest, std::string("Internal server error: ") + e.what());
  }
}

}  // namespace corvex
