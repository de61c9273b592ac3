#include "support/WireSession.h"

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
