#pragma once
// Checking a decoded call against the service table and running its handler.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/nqw32/wire/Wire.h"
#include "server/handlers/Handlers.h"
#include "server/net/CallCheck.h"

namespace corvex {

// A refusal by the transport: no service ran (errno and text for the client).
nqw::wire::Reply Refuse(int32_t no, std::string text);

// Runs one call of a logged-in session and builds its reply. Never throws.
nqw::wire::Reply DispatchCall(ServerContext& server, Store& db, const Session& caller, SessionState& state,
                              nqw::wire::CallRequest& call);

// A call naming a current expression function (class 164) instead of a
// service: its reply; none when no such function exists.
std::optional<nqw::wire::Reply> CallExpressionFunction(ServerContext& server, Store& db, const Session& caller,
                                                       const nqw::wire::CallRequest& call);

// The answer to a call of a session that is gone: the not-logged-in text in
// its error-text output (a transport refusal for a service without one).
nqw::wire::Reply NotLoggedInReply(const Session& caller, const nqw::wire::CallRequest& call);

// Test hooks (option --test-hooks, never for real use): the session's next
// call of a service does its work, then ends with this return code and text.
void EnableTestHooks();
bool TestHooksEnabled();
void ArmForcedResult(int32_t sessionId, const std::string& service, int32_t code, const std::string& text);
// Armed for this session id, the result goes to whichever session calls the
// service next (a session still logging in, say).
constexpr int32_t AnySession = 0;
// ... or answers value in its integer output at position (from 1).
void ArmForcedOutput(int32_t sessionId, const std::string& service, int position, int32_t value);
// The pauses of the session's next commit. With a result armed for
// "TX_COMMIT", it writes its changes, notes "TX_COMMIT_WRITTEN session=S" in
// the call log and is held under the name "TX_COMMIT" (as DIAG_Hold holds a
// call) before it ends its write transaction: a test waits for it with
// DIAG_Held and kills the server then. With one armed for "TX_COMMIT_SLICE",
// it is held under that name at the end of its write's first slice (the write
// gate held), and under "TX_COMMIT_YIELDED" whenever it has given the gate up
// to writers waiting, before it takes it again. A commit that gives the gate
// up notes "TX_COMMIT_YIELDED session=S" in the call log in any case.
CommitPauses CommitPausesFor(ServerContext& server, int32_t sessionId);
// Holds the calling thread under name until DIAG_Held releases it, at most a
// minute; false, with why, when the name is taken or no one released it.
bool HoldCall(const std::string& name, std::string& why);
// With test hooks, shows name as held while on is set, with no thread waiting
// under it, so that DIAG_Held(name, 0) knows a state was reached: writers
// waiting for the write gate show as "WRITE_GATE_WAITER".
void MarkHeld(const std::string& name, bool on);
// With test hooks, notes the bytes of large requests now being received and
// handled (read under the note's own lock, so the last note is never stale),
// for DIAG_AwaitLargeBytes.
class Allowance;
void NoteLargeBytes(const Allowance& budget);

// Appends a line to a session's server-side error trace. The lines wait in
// memory and are written together (WriteSessionTraces), so that a refused
// call answers without waiting for the write gate: before a trace is read,
// when a session ends, and once many wait.
void AddSessionTrace(ServerContext& server, Store& db, const Session& session, const std::string& line);
void WriteSessionTraces(ServerContext& server, Store& db);

}  // namespace corvex
