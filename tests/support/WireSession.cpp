#include "support/WireSession.h"

#include <algorithm>

#include <poll.h>
#include <sys/socket.h>

#include <chrono>

#include "support/ServerFixture.h"

#include "src/stubs/contract/ServiceContract.h"

using namespace nqw::wire;

bool WireSession::Login(int port, const std::string& user, const std::string& password, std::string& error,
                        int32_t flags) {
  if (!FClient.Open("127.0.0.1", port, error)) return false;
  Request r;
  r.RequestKind = Kind::Connect;
  r.Connect.User = user;
  r.Connect.Password = password;
  r.Connect.Flags = flags;
  Reply reply;
  if (!FClient.Exchange(r, reply, error)) return false;
  if (reply.Status != 1) {
    error = reply.Errmsg;
    return false;
  }
  OperatorId = reply.OperatorId;
  SessionId = reply.SessionId;
  return true;
}

bool WireSession::Login(const CorvexServer& server, const std::string& user, std::string& error, int32_t flags) {
  return Login(server.Port(), user, server.AdminPassword().toStdString(), error, flags);
}

bool WireSession::ReadFacts(int32_t classKey, int32_t key, const std::vector<int32_t>& facts,
                            std::map<int32_t, std::string>& values, std::string* error) {
  std::vector<Value> out;
  const auto in = Inputs("KVO_GetFactBased", {{1, Int(SessionId)}, {2, Int(1)}, {3, Int(classKey)}, {4, Int(key)},
                                              {7, Int(int32_t(facts.size()))}, {8, Ints(facts)}});
  if (Call("KVO_GetFactBased", in, &out, error) != 0) return false;
  for (size_t i = 0; i < out.at(6).Size(); ++i) values[out.at(6).At(i).Int()] = std::string(out.at(8).At(i).Text());
  return true;
}

std::map<int32_t, std::string> WireSession::ReadFactsElsewhere(const CorvexServer& server, const std::string& user,
                                                               int32_t classKey, int32_t key,
                                                               const std::vector<int32_t>& facts) {
  WireSession other;
  std::string error;
  if (!other.Login(server, user, error)) return {{0, "login: " + error}};
  std::map<int32_t, std::string> values;
  if (!other.ReadFacts(classKey, key, facts, values, &error)) values = {{0, "call: " + error}};
  other.Logout();
  return values;
}

bool WireSession::LockableElsewhere(const CorvexServer& server, const std::string& user, int32_t classKey,
                                    int32_t key) {
  WireSession other;
  std::string error;
  if (!other.Login(server, user, error)) return false;
  const bool free = other.Call("KVO_LockObject", {Int(other.OperatorId), Int(classKey), Int(key)}, nullptr) == 0;
  other.Logout();
  return free;
}

std::vector<int32_t> WireSession::ReadSubsetElsewhere(const CorvexServer& server, const std::string& user,
                                                      int32_t key, int32_t subsetFact, int32_t refClass) {
  WireSession other;
  std::string error;
  std::vector<int32_t> keys;
  if (!other.Login(server, user, error)) return keys;
  std::vector<Value> out;
  const auto in = Inputs("KVO_GetFactBased", {{1, Int(other.SessionId)}, {2, Int(3)}, {3, Int(refClass)}, {4, Int(key)},
                                              {6, Int(subsetFact)}, {7, Int(0)}, {8, Ints({})}});
  if (const int rc = other.Call("KVO_GetFactBased", in, &out, &error); rc == 0 || rc == 4)
    for (size_t i = 0; i < out.at(3).Size(); ++i)
      if (out.at(2).At(i).Int() == refClass) keys.push_back(out.at(3).At(i).Int());
  other.Logout();
  std::sort(keys.begin(), keys.end());
  return keys;
}

void WireSession::Logout() {
  if (!FClient.IsOpen()) return;
  Request r;
  r.RequestKind = Kind::Disconnect;
  Reply reply;
  std::string error;
  if (FClient.Exchange(r, reply, error)) {
    // The server hangs up once the session has ended.
    char byte;
    pollfd p{FClient.Fd(), POLLIN, 0};
    while (::poll(&p, 1, 20000) > 0 && ::recv(FClient.Fd(), &byte, 1, 0) > 0) {
    }
  }
  FClient.Close();
}

Request WireSession::CallRequest(std::string_view service, std::vector<Value> inputs, std::string* error) {
  Request r;
  r.RequestKind = Kind::Call;
  const svc::Service* def = svc::FindService(service);
  if (!def) {
    if (error) *error = "no such service";
    return r;
  }
  r.Call.Service = std::string(service) + "&";
  size_t in = 0;
  for (const svc::Param& p : def->Params) {
    if (p.Direction == svc::Dir::In) {
      if (in >= inputs.size()) {
        if (error) *error = "too few inputs";
        r.Call.Service.clear();
        return r;
      }
      Value v = std::move(inputs[in++]);
      v.Type = svc::WireType(p);  // int16 travels as an integer, dates as reals
      for (size_t i = 0; i < v.Size(); ++i) v.SetItemType(i, v.Type & ~FlagArray);
      r.Call.Params.push_back(std::move(v));
    } else {
      r.Call.Params.push_back(Value::MakeNull(svc::WireType(p)));
    }
  }
  return r;
}

int WireSession::Call(std::string_view service, std::vector<Value> inputs, std::vector<Value>* outputs,
                      std::string* error) {
  Request r = CallRequest(service, std::move(inputs), error);
  if (r.Call.Service.empty()) return -1;
  const svc::Service* def = svc::FindService(service);
  Reply reply;
  std::string why;
  if (!FClient.Exchange(r, reply, why) || reply.Status != 1) {
    if (error) *error = why.empty() ? reply.Errmsg : why;
    return -1;
  }
  FErrorText = !(def->Flags & svc::NoErrorText) && !reply.Outputs.empty() ? reply.Outputs.back().Text : "";
  if (FErrorText == "RES_NULL") FErrorText.clear();
  if (outputs) *outputs = std::move(reply.Outputs);
  return reply.Result.Int;
}

bool WireSession::Tx(int32_t operation, std::string* error) {
  Request r;
  r.RequestKind = Kind::TxControl;
  r.TxOperation = operation;
  Reply reply;
  std::string why;
  if (!FClient.Exchange(r, reply, why)) {
    if (error) *error = why;
    return false;
  }
  if (error) *error = reply.Errmsg;
  return reply.Status == 1;
}

bool WireSession::Commit(const std::function<bool()>& defines, std::string* error) {
  std::string why;
  // A call that did not succeed leaves its reason.
  auto call = [&](const char* service, std::vector<Value> inputs) {
    const int rc = Call(service, std::move(inputs), nullptr, &why);
    if (rc > 0) why = std::string(service) + ": " + FErrorText;
    return rc == 0;
  };
  bool committed = call("KVO_Cleanup", {Int(SessionId)}) && Tx(1, &why);
  if (committed) {
    committed = call("KVO_StartAdminTrans", {Int(SessionId)}) && defines() &&
                call("KVO_EndAdminTrans", {Int(SessionId), Int(1)});
    if (committed)
      committed = Tx(2, &why);
    else
      Tx(3);
    Call("KVO_ReleaseAdminTrans", {Int(SessionId), Int(1)}, nullptr);
  }
  if (error) *error = committed ? std::string() : why;
  return committed;
}

int32_t WireSession::CommitNewFactBased(int32_t classKey, int32_t factKey, const std::string& text,
                                        std::string* error) {
  std::vector<Value> out;
  if (Call("KVO_LockObject", {Int(OperatorId), Int(classKey), Int(0)}, &out, error) != 0 || out.size() < 3) {
    if (error && error->empty()) *error = FErrorText;
    return 0;
  }
  const int32_t key = out[2].Int;
  // One object (class, key, not obsolete) with one value row.
  const std::vector<Value> inputs =
      Inputs("KVO_DefineFBEx", {{1, Int(SessionId)}, {2, Int(1)}, {3, Ints({classKey})}, {4, Ints({key})},
                                {5, Ints({0})}, {6, Int(1)}, {7, Ints({1})}, {8, Ints({factKey})}, {11, Texts({text})}});
  std::string why;
  const bool committed = Commit(
      [&] {
        if (Call("KVO_DefineFBEx", inputs, nullptr, &why) == 0) return true;
        if (why.empty()) why = "KVO_DefineFBEx: " + FErrorText;
        return false;
      },
      error);
  if (error && !why.empty()) *error = why;
  return committed ? key : 0;
}

int WireSession::CallGiven(std::string_view service, std::map<size_t, Value> given, std::vector<Value>* outputs,
                           std::string& error) {
  given[1] = Int(SessionId);
  error.clear();
  const int rc = Call(service, Inputs(service, std::move(given)), outputs, &error);
  if (rc != 0) error += FErrorText;
  return rc;
}

bool WireSession::CommitDefine(int32_t classKey, int32_t key, std::string_view service, std::map<size_t, Value> given,
                               std::string* error) {
  if (Call("KVO_LockObject", {Int(OperatorId), Int(classKey), Int(key)}, nullptr, error) != 0) {
    if (error && error->empty()) *error = "KVO_LockObject: " + FErrorText;
    return false;
  }
  given[1] = Int(SessionId);
  const std::vector<Value> inputs = Inputs(service, std::move(given));
  std::string why;
  const bool committed = Commit(
      [&] {
        if (Call(service, inputs, nullptr, &why) == 0) return true;
        if (why.empty()) why = std::string(service) + ": " + FErrorText;
        return false;
      },
      error);
  if (error && !why.empty()) *error = why;
  return committed;
}

std::vector<Value> WireSession::Inputs(std::string_view service, std::map<size_t, Value> given) {
  std::vector<Value> inputs;
  const svc::Service* def = svc::FindService(service);
  if (!def) return inputs;
  for (size_t no = 1; no <= def->Params.size(); ++no) {
    const svc::Param& p = def->Params[no - 1];
    if (p.Direction != svc::Dir::In) continue;
    if (auto it = given.find(no); it != given.end()) {
      inputs.push_back(std::move(it->second));
      continue;
    }
    switch (p.ParamType) {
      case svc::Type::Int: case svc::Type::Int16: inputs.push_back(Int(0)); break;
      case svc::Type::Real: case svc::Type::Date: inputs.push_back(Real(0)); break;
      case svc::Type::Str: inputs.push_back(Text("")); break;
      case svc::Type::IntArr: inputs.push_back(Ints({0})); break;
      case svc::Type::RealArr: inputs.push_back(Reals({0})); break;
      case svc::Type::StrArr: inputs.push_back(Texts({"x", "", "", "", "", ""})); break;
    }
  }
  return inputs;
}

std::vector<Event> WireSession::Events() {
  Request r;
  r.RequestKind = Kind::EventCheck;
  Reply reply;
  std::string why;
  if (!FClient.Exchange(r, reply, why)) return {};
  return reply.Events;
}

std::vector<Event> WireSession::AwaitEvents(size_t n) {
  std::vector<Event> events;
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (events.size() < n && FClient.IsOpen() && std::chrono::steady_clock::now() < giveUp)
    for (Event& e : Events()) events.push_back(std::move(e));
  return events;
}

Value WireSession::Ints(const std::vector<int32_t>& v) {
  return Value::MakeInts(v);
}

Value WireSession::Reals(const std::vector<double>& v) {
  return Value::MakeReals(v);
}

Value WireSession::Texts(const std::vector<std::string>& v) {
  Value a = Value::MakeArray(TTextArray);
  for (const std::string& x : v) a.AddText(x.empty() ? "RES_NULL" : x);
  return a;
}
