// Server-side work the client starts: stored searches, reference-key
// look-ups, and imports and exports through an import/export map.
#include "src/stubs/contract/ServiceContract.h"

namespace svc {

namespace {
using enum Type;

constexpr Param KPL_ExecSearch[] = {In(Int),  In(Int),  In(Int16), In(IntArr, 3), In(StrArr),
                                    In(Date), Out(Int), Out(Int),  Out(Int),      Out(Str)};
constexpr Param KPL_GetRefKey[] = {In(Int), In(Int16), In(Int), InFactValue(Str, 3), In(Date), Out(Int), Out(Str)};
constexpr Param KWZ_Import[] = {In(Int),       In(Str),    In(Str),       In(Int),  In(Int),  In(Int),
                                In(Int16),     In(IntArr, 7), In(StrArr), In(IntArr, 7), In(Date), Out(Str)};
constexpr Param KWZ_Export[] = {In(Int), In(Int), In(Str), In(Int), In(Int), In(Date), Out(Str)};

constexpr Service kServices[] = {
    {"KPL_ExecSearch", KPL_ExecSearch},
    {"KPL_GetRefKey", KPL_GetRefKey},
    {"KWZ_Export", KWZ_Export},
    {"KWZ_Import", KWZ_Import},
};
}  // namespace

const Family SearchRunFamily{"SearchRun", kServices};

}  // namespace svc
