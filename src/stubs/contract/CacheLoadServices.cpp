// Cache part-load services: definitions for the runtime data layer's
// containers, part by part, and the validation of its cache.
#include "src/stubs/contract/ServiceContract.h"

namespace svc {

namespace {
using enum Type;

constexpr Param KJB_GetPtClass2[] = {
    In(Int16),   In(IntArr, 1), Out(Int16),  Out(IntArr), Out(StrArr), Out(StrArr), Out(IntArr),
    Out(IntArr), Out(IntArr),   Out(IntArr), Out(IntArr), Out(IntArr), Out(IntArr), Out(IntArr),
    Out(IntArr), Out(IntArr),   Out(IntArr), Out(IntArr), Out(IntArr), Out(Str)};
constexpr Param KJB_GetPartClassEx[] = {In(Int),  In(Int16), Out(Str), Out(Str), Out(Int), Out(Int),
                                        Out(Int), Out(Int),  Out(Int), Out(Int), Out(Int), Out(Int),
                                        Out(Int), Out(Int),  Out(Int), Out(Int), Out(Str)};
constexpr Param KJB_GetPtFact2[] = {
    In(Int16),   In(IntArr, 1), Out(Int16),  Out(IntArr), Out(StrArr), Out(StrArr), Out(IntArr),
    Out(IntArr), Out(IntArr),   Out(IntArr), Out(IntArr), Out(IntArr), Out(IntArr), Out(IntArr),
    Out(IntArr), Out(IntArr),   Out(IntArr), Out(IntArr), Out(IntArr), Out(StrArr), Out(StrArr),
    Out(IntArr), Out(IntArr),   Out(IntArr), Out(Str)};
constexpr Param KJB_GetPartFact[] = {In(Int),  In(Int),  Out(Str),   Out(Str), Out(Int), Out(Int), Out(Int),
                                     Out(Int), Out(Int), Out(Int),   Out(Int16), Out(Int), Out(Int), Out(Int),
                                     Out(Int16), Out(Int), Out(Int), Out(Str), Out(Str), Out(Int), Out(Str)};
constexpr Param KJB_GetPartSearchEx[] = {In(Int16),   In(IntArr, 1), Out(Int),    Out(IntArr), Out(StrArr), Out(StrArr),
                                         Out(IntArr), Out(IntArr),   Out(IntArr), Out(IntArr), Out(IntArr), Out(RealArr),
                                         Out(Int),    Out(IntArr),   Out(IntArr), Out(Str)};
constexpr Param KJB_GetPartSearch[] = {In(Int),  In(Int),  Out(Str), Out(Str),  Out(Int),    Out(Int16), Out(Int),
                                       Out(Int), Out(Int), Out(Real), Out(Int), Out(IntArr), Out(Str)};
constexpr Param KJB_GetPartParameterEx[] = {In(Int16),   In(IntArr, 1), Out(Int16),  Out(IntArr),
                                            Out(StrArr), Out(StrArr),   Out(StrArr), Out(IntArr),
                                            Out(IntArr), Out(IntArr),   Out(Str)};
constexpr Param KJB_GetPartParameter[] = {In(Int),    In(Int),  Out(Str), Out(Str), Out(Str),
                                          Out(Int16), Out(Int), Out(Int), Out(Str)};
constexpr Param KJB_GetPartConfig[] = {In(Int),     In(Int),     Out(Str), Out(Str), Out(Int),
                                       Out(IntArr), Out(StrArr), Out(Str)};
constexpr Param KJB_GetPartCalendar[] = {In(Int), In(Int), Out(Str), Out(Str), Out(Str)};
constexpr Param KJB_GetPartTemplate[] = {In(Int),  In(Int),     Out(Str), Out(Str),    Out(Int), Out(Str),
                                         Out(Int), Out(IntArr), Out(Int), Out(IntArr), Out(Str)};
// The error text is not the last output here.
constexpr Param KJB_ValidateCache[] = {In(Int),     In(Date),    Out(Int),  Out(Int), Out(IntArr),
                                       Out(IntArr), Out(IntArr), Out(Real), Out(Str), Out(Int)};

constexpr Service kServices[] = {
    {"KJB_GetPartCalendar", KJB_GetPartCalendar},
    {"KJB_GetPartClassEx", KJB_GetPartClassEx},
    {"KJB_GetPartConfig", KJB_GetPartConfig},
    {"KJB_GetPartFact", KJB_GetPartFact},
    {"KJB_GetPartParameter", KJB_GetPartParameter},
    {"KJB_GetPartParameterEx", KJB_GetPartParameterEx},
    {"KJB_GetPartSearch", KJB_GetPartSearch},
    {"KJB_GetPartSearchEx", KJB_GetPartSearchEx},
    {"KJB_GetPartTemplate", KJB_GetPartTemplate},
    {"KJB_GetPtClass2", KJB_GetPtClass2},
    {"KJB_GetPtFact2", KJB_GetPtFact2},
    {"KJB_ValidateCache", KJB_ValidateCache, NoErrorText},
};
}  // namespace

const Family CacheLoadFamily{"CacheLoad", kServices};

}  // namespace svc
