#include "server/Dispatch.h"

#include <ctime>
#include <exception>

#include "platform/nqw32/nqw32.h"

namespace corvex {

using namespace nqw::wire;

namespace {
Reply Refuse(int32_t no, std::string text) {
  Reply r;
  r.Status = 0;
  r.Errno = no;
  r.Errmsg = std::move(text);
  return r;
}

std::string Stamp() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
  return buf;
}
}  // namespace

std::string CheckCall(const svc::Service& def, const std::vector<Value>& params) {
  if (params.size() != def.Params.size())
    return std::string(def.Name) + " takes " + std::to_string(def.Params.size()) + " parameters, not " +
           std::to_string(params.size());
  for (size_t i = 0; i < params.size(); ++i) {
    const svc::Param& p = def.Params[i];
    const Value& v = params[i];
    std::string where = "parameter " + std::to_string(i + 1) + ": ";
    if (v.Type != svc::WireType(p)) return where + "type code " + std::to_string(v.Type) + " where " +
                                            std::to_string(svc::WireType(p)) + " belongs";
    if (p.Direction == svc::Dir::Out) continue;
    if (v.Null) return where + "an input without a value";
    for (const Value& e : v.Items)
      if (e.Null || e.Type != (v.Type & ~FlagArray)) return where + "bad array element";
    if (p.CountParam) {
      if (p.CountParam > params.size() || def.Params[p.CountParam - 1].Direction != svc::Dir::In)
        return where + "bad count parameter in the service table";
      int32_t count = params[p.CountParam - 1].Int;
      size_t expected = count > 0 ? static_cast<size_t>(count) : 0;
      if (v.Items.size() != expected)
        return where + std::to_string(v.Items.size()) + " elements where parameter " +
               std::to_string(p.CountParam) + " says " + std::to_string(count);
    }
  }
  return {};
}

void AddSessionTrace(Store& db, const Session& session, const std::string& line) {
  db.Sql("INSERT INTO session_trace(session_id, operator_id, line) VALUES(?, ?, ?)")
      .With(session.Id, session.OperatorId, Stamp() + " " + line)
      .Run();
}

Reply DispatchCall(ServerContext& server, Store& db, const Session& caller, CallRequest& call) {
  std::string name = call.Service;
  if (!name.empty() && name.back() == '&') name.pop_back();
  const svc::Service* def = svc::FindService(name);
  Handler handler = def ? Handlers().Find(def->Name) : nullptr;
  std::string problem;
  if (!def || !handler)
    problem = "Service " + name + " is not available on this server";
  else
    problem = CheckCall(*def, call.Params);
  try {
    if (!problem.empty()) {
      AddSessionTrace(db, caller, name + ": " + problem);
      return Refuse(nqweBadRequest, problem);
    }
    server.Log.Write(FormatCall(*def, caller.Id, call.Params));

    // Outputs start as empty values of their type.
    for (size_t i = 0; i < call.Params.size(); ++i)
      if (def->Params[i].Direction == svc::Dir::Out) {
        int32_t type = call.Params[i].Type;
        call.Params[i] = Value();
        call.Params[i].Type = type;
      }
    CallContext ctx(server, db, caller, *def, call.Params);
    int rc;
    try {
      rc = handler(ctx);
    } catch (const std::exception& e) {
      rc = ctx.Fail(std::string("Internal server error: ") + e.what());
    }

    Reply reply;
    reply.Result = Value::MakeInt(rc);
    for (size_t i = 0; i < call.Params.size(); ++i) {
      if (def->Params[i].Direction != svc::Dir::Out) continue;
      Value& out = call.Params[i];
      // An empty text travels as the server's null text.
      if (BaseType(out.Type) == TText && out.Text.empty()) out.Text = "RES_NULL";
      reply.Outputs.push_back(std::move(out));
    }
    if (rc != 0 && !(def->Flags & svc::NoErrorText)) {
      const std::string& err = reply.Outputs.back().Text;
      if (err != "RES_NULL") AddSessionTrace(db, caller, name + ": " + err);
    }
    return reply;
  } catch (const std::exception& e) {
    return Refuse(nqweBadRequest, std::string("Internal server error: ") + e.what());
  }
}

}  // namespace corvex
