// Diagnostic services: an echo of every parameter type, a chosen result, and
// (test hooks only) a forced result and a queued event.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string_view>

#include "server/handlers/Handlers.h"
#include "server/net/Dispatch.h"
#include "server/net/Server.h"

namespace corvex {

namespace {

int Echo(CallContext& c) {
  c.SetInt(7, c.Int(1));
  c.PassOn(2, 8);
  c.PassOn(3, 9);
  c.PassOn(4, 10);
  c.SetText(11, c.Text(5));
  c.SetInt(12, c.Int(6));
  return 0;
}

int Result(CallContext& c) { return c.Int(1); }

int FailNext(CallContext& c) {
  if (!TestHooksEnabled()) return c.Fail("DIAG_FailNext needs a server started with --test-hooks");
  ArmForcedResult(c.Caller.Id, c.Text(1), c.Int(2), c.Text(3));
  return 0;
}

int FailNextAny(CallContext& c) {
  if (!TestHooksEnabled()) return c.Fail("DIAG_FailNextAny needs a server started with --test-hooks");
  ArmForcedResult(AnySession, c.Text(1), c.Int(2), c.Text(3));
  return 0;
}

int ForceNextOutput(CallContext& c) {
  if (!TestHooksEnabled()) return c.Fail("DIAG_ForceNextOutput needs a server started with --test-hooks");
  const svc::Service* def = svc::FindService(c.Text(1));
  const int position = c.Int(2);
  if (!def || position < 1 || static_cast<size_t>(position) > def->Params.size() ||
      def->Params[position - 1].Direction != svc::Dir::Out || def->Params[position - 1].ParamType != svc::Type::Int)
    return c.Fail("DIAG_ForceNextOutput needs a service and the position of one of its integer outputs");
  ArmForcedOutput(c.Caller.Id, c.Text(1), position, c.Int(3));
  return 0;
}

// Calls held by DIAG_Hold, by name.
struct THold {
  bool Released = false;
};
std::mutex gHoldLock;
std::condition_variable gHoldChanged;
std::map<std::string, THold> gHolds;

int Hold(CallContext& c) {
  if (!TestHooksEnabled()) return c.Fail("DIAG_Hold needs a server started with --test-hooks");
  std::string why;
  return HoldCall(c.Text(1), why) ? 0 : c.Fail(why);
}

int Held(CallContext& c) {
  if (!TestHooksEnabled()) return c.Fail("DIAG_Held needs a server started with --test-hooks");
  const std::string name = c.Text(1);
  std::unique_lock<std::mutex> lock(gHoldLock);
  auto waiting = [&] {
    auto it = gHolds.find(name);
    return it != gHolds.end() && !it->second.Released;
  };
  if (!gHoldChanged.wait_for(lock, std::chrono::seconds(20), waiting))
    return c.Fail("DIAG_Held: no call is held under " + name);
  if (c.Int(2) == 1) {
    gHolds[name].Released = true;
    gHoldChanged.notify_all();
  }
  return 0;
}

// Bytes of the frame budget in use, as last noted (with test hooks only).
uint64_t gLargeBytes = 0;  // guarded by gHoldLock

int AwaitLargeBytes(CallContext& c) {
  if (!TestHooksEnabled()) return c.Fail("DIAG_AwaitLargeBytes needs a server started with --test-hooks");
  const uint64_t wanted = static_cast<uint64_t>(std::max(c.Int(1), 0));
  std::unique_lock<std::mutex> lock(gHoldLock);
  if (!gHoldChanged.wait_for(lock, std::chrono::seconds(20), [&] { return gLargeBytes >= wanted; }))
    return c.Fail("DIAG_AwaitLargeBytes: large requests hold " + std::to_string(gLargeBytes) + " bytes");
  return 0;
}

// The elements of an array parameter's value: "|" between them, none for "".
std::vector<std::string> Elements(const std::string& text) {
  std::vector<std::string> out;
  if (text.empty()) return out;
  size_t start = 0;
  for (;;) {
    const size_t bar = text.find('|', start);
    out.push_back(text.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) return out;
    start = bar + 1;
  }
}

bool ToInt(const std::string& text, int32_t& value) {
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end || v < INT32_MIN || v > INT32_MAX) return false;
  value = static_cast<int32_t>(v);
  return true;
}

bool ToReal(const std::string& text, double& value) {
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  return !text.empty() && !*end;
}

// One parameter of kind int, real, text, int[], real[], text[] or any[] (an
// array of texts sent as an array of any elements); false for a bad one.
bool MakeParam(const std::string& kind, const std::string& text, nqw::wire::Value& out) {
  using namespace nqw::wire;
  int32_t i = 0;
  double d = 0;
  if (kind == "int") {
    if (!ToInt(text, i)) return false;
    out = Value::MakeInt(i);
  } else if (kind == "real") {
    if (!ToReal(text, d)) return false;
    out = Value::MakeReal(d);
  } else if (kind == "text") {
    out = Value::MakeText(text);
  } else if (kind == "int[]") {
    out = Value::MakeArray(TIntArray);
    for (const std::string& e : Elements(text)) {
      if (!ToInt(e, i)) return false;
      out.AddInt(i);
    }
  } else if (kind == "real[]") {
    out = Value::MakeArray(TRealArray);
    for (const std::string& e : Elements(text)) {
      if (!ToReal(e, d)) return false;
      out.AddReal(d);
    }
  } else if (kind == "text[]" || kind == "any[]") {
    out = Value::MakeArray(kind == "text[]" ? TTextArray : TAnyArray);
    for (const std::string& e : Elements(text)) out.AddText(e);
  } else {
    return false;
  }
  return true;
}

int QueueEvent(CallContext& c) {
  if (!TestHooksEnabled()) return c.Fail("DIAG_QueueEvent needs a server started with --test-hooks");
  const std::vector<std::string> kinds = c.Texts(3), values = c.Texts(4);
  if (c.Text(1).empty() || kinds.size() != values.size() || (c.Int(2) == 0 && kinds.empty()))
    return c.Fail("DIAG_QueueEvent needs a name and one value per parameter kind");
  nqw::wire::Event e;
  e.Name = c.Text(1);
  e.Param = nqw::wire::Value::MakeArray(nqw::wire::TAnyArray);
  for (size_t i = 0; i < kinds.size(); ++i) {
    nqw::wire::Value p;
    // An empty text travels as "RES_NULL".
    if (!MakeParam(kinds[i], values[i] == "RES_NULL" ? std::string() : values[i], p)) return c.Fail("DIAG_QueueEvent: bad parameter " + std::to_string(i + 1));
    if (c.Int(2) == 0) {
      e.Param = std::move(p);
      break;
    }
    e.Param.Add(p);
  }
  c.Server.Sessions.Queue(c.Caller.Id, std::move(e));
  return 0;
}

void Register(HandlerRegistry& r) {
  r.Add("DIAG_Echo", Echo);
  r.Add("DIAG_Result", Result);
  r.Add("DIAG_FailNext", FailNext);
  r.Add("DIAG_FailNextAny", FailNextAny);
  r.Add("DIAG_QueueEvent", QueueEvent);
  r.Add("DIAG_ForceNextOutput", ForceNextOutput);
  r.Add("DIAG_Hold", Hold);
  r.Add("DIAG_Held", Held);
  r.Add("DIAG_AwaitLargeBytes", AwaitLargeBytes);
}

}  // namespace

const ServerFamily DiagnosticHandlers{"Diagnostic", Register, nullptr, nullptr};

void NoteLargeBytes(const Allowance& budget) {
  if (!TestHooksEnabled()) return;
  std::lock_guard<std::mutex> lock(gHoldLock);
  gLargeBytes = budget.Used();
  gHoldChanged.notify_all();
}

void MarkHeld(const std::string& name, bool on) {
  if (!TestHooksEnabled()) return;
  std::lock_guard<std::mutex> lock(gHoldLock);
  if (on)
    gHolds.try_emplace(name);
  else
    gHolds.erase(name);
  gHoldChanged.notify_all();
}

bool HoldCall(const std::string& name, std::string& why) {
  std::unique_lock<std::mutex> lock(gHoldLock);
  if (gHolds.count(name)) {
    why = "DIAG_Hold: a call is already held under " + name;
    return false;
  }
  THold& hold = gHolds[name];
  gHoldChanged.notify_all();
  const bool released = gHoldChanged.wait_for(lock, std::chrono::minutes(1), [&] { return hold.Released; });
  gHolds.erase(name);
  if (!released) why = "DIAG_Hold: " + name + " was not released";
  return released;
}

}  // namespace corvex
