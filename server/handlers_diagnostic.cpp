// Diagnostic services: an echo of every parameter type, and a chosen result.
#include "server/Dispatch.h"
#include "server/Handlers.h"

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

void Register(HandlerRegistry& r) {
  r.Add("DIAG_Echo", Echo);
  r.Add("DIAG_Result", Result);
  r.Add("DIAG_FailNext", FailNext);
}

}  // namespace

const ServerFamily DiagnosticHandlers{"Diagnostic", Register, nullptr, nullptr};

}  // namespace corvex
