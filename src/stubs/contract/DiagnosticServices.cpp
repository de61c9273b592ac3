// Diagnostic services of the stand-in server: an echo of every parameter type,
// for tests and benchmarks of the transport. The client program never calls them.
#include "src/stubs/contract/ServiceContract.h"

namespace svc {

namespace {
using enum Type;

constexpr Param DIAG_Echo[] = {In(Int),      In(IntArr, 1), In(RealArr, 1), In(StrArr), In(Str), In(Int16),
                               Out(Int),     Out(IntArr),   Out(RealArr),   Out(StrArr), Out(Str), Out(Int16),
                               Out(Str)};
constexpr Param DIAG_Result[] = {In(Int)};
// Tests only, on a server started with --test-hooks: the session's next call of
// service (1) does its work and then ends with code (2) and text (3).
constexpr Param DIAG_FailNext[] = {In(Str), In(Int), In(Str), Out(Str)};
// Tests only, on a server started with --test-hooks: queues the event named (1)
// to the caller's own session. Its parameters are described by kinds (3) and
// values (4), one of each per parameter; (2) 1 sends them as an array, 0 sends
// the first parameter alone.
constexpr Param DIAG_QueueEvent[] = {In(Str), In(Int), In(StrArr), In(StrArr), Out(Str)};
// Tests only, on a server started with --test-hooks: the session's next call of
// service (1) answers value (3) in its integer output at position (2) (from 1).
constexpr Param DIAG_ForceNextOutput[] = {In(Str), In(Int), In(Int), Out(Str)};
// Tests only, on a server started with --test-hooks: the call is held, under the
// name (1), until DIAG_Held releases it (or a minute has passed, then it fails).
constexpr Param DIAG_Hold[] = {In(Str), Out(Str)};
// Tests only, on a server started with --test-hooks, from another session: waits
// until a call is held under the name (1); with (2) 1 lets it go on. Fails when
// no call came within 20 seconds.
constexpr Param DIAG_Held[] = {In(Str), In(Int), Out(Str)};
// Tests only, on a server started with --test-hooks: waits until the large
// requests being received and handled hold at least (1) bytes of the process's
// budget. Fails when they did not within 20 seconds.
constexpr Param DIAG_AwaitLargeBytes[] = {In(Int), Out(Str)};

constexpr Service kServices[] = {
    {"DIAG_Echo", DIAG_Echo},
    {"DIAG_Result", DIAG_Result, NoErrorText | ZeroOnCompletion},
    {"DIAG_FailNext", DIAG_FailNext},
    {"DIAG_FailNextAny", DIAG_FailNext},
    {"DIAG_QueueEvent", DIAG_QueueEvent},
    {"DIAG_ForceNextOutput", DIAG_ForceNextOutput},
    {"DIAG_Hold", DIAG_Hold},
    {"DIAG_Held", DIAG_Held},
    {"DIAG_AwaitLargeBytes", DIAG_AwaitLargeBytes},
};
}  // namespace

const Family DiagnosticFamily{"Diagnostic", kServices};

}  // namespace svc
