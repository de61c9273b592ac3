// Business rule services: names, full definition and define of the business
// rules (class 21), each with its older and newer form.
#include <iterator>

#include "src/stubs/contract/ServiceContract.h"

namespace svc {

namespace {
using enum Type;

constexpr Param KVO_GetBusinessRuleNames[] = {In(Int),    Out(Int),    Out(IntArr), Out(StrArr),
                                              Out(StrArr), Out(IntArr), Out(RealArr), Out(Str)};
constexpr Param KVO_GetFullBusinessRule[] = {In(Int),  In(Int),  Out(Str),  Out(Str),  Out(Int), Out(Int),
                                             Out(Int), Out(Int), Out(Str),  Out(Int),  Out(Date), Out(Date),
                                             Out(Str), Out(Int), Out(IntArr), Out(Str)};
constexpr Param KVO_GetFullBREx2[] = {In(Int),   In(Int),  In(Str),  Out(Int),    Out(Str),  Out(Str),
                                      Out(Int),  Out(Int), Out(Int), Out(Int),    Out(Int),  Out(Str),
                                      Out(Int),  Out(Date), Out(Date), Out(Str),  Out(Int),  Out(IntArr),
                                      Out(Int),  Out(Date), Out(Str), Out(Str),   Out(Str)};
constexpr Param KVO_DefineBusinessRule[] = {
    In(Int),       In(Int),       In(IntArr, 2), In(StrArr),    In(StrArr),    In(IntArr, 2),
    In(IntArr, 2), In(IntArr, 2), In(IntArr, 2), In(StrArr),    In(IntArr, 2), In(StrArr),
    In(IntArr, 2), In(Int),       In(IntArr, 2), In(IntArr, 14), Out(Str)};
constexpr Param KVO_DefineBusinessRuleEx2[] = {
    In(Int),       In(Int),       In(IntArr, 2), In(StrArr),     In(StrArr),    In(IntArr, 2),
    In(IntArr, 2), In(IntArr, 2), In(IntArr, 2), In(IntArr, 2),  In(StrArr),    In(IntArr, 2),
    In(StrArr),    In(IntArr, 2), In(Int),       In(IntArr, 2),  In(IntArr, 15), In(IntArr, 2),
    In(RealArr, 2), In(StrArr),   In(StrArr),    Out(Str)};

static_assert(std::size(KVO_GetBusinessRuleNames) == 8 && std::size(KVO_GetFullBusinessRule) == 16 &&
              std::size(KVO_GetFullBREx2) == 23 && std::size(KVO_DefineBusinessRule) == 17 &&
              std::size(KVO_DefineBusinessRuleEx2) == 22);

constexpr Service kServices[] = {
    {"KVO_DefineBusinessRule", KVO_DefineBusinessRule},
    {"KVO_DefineBusinessRuleEx2", KVO_DefineBusinessRuleEx2},
    {"KVO_GetBusinessRuleNames", KVO_GetBusinessRuleNames},
    {"KVO_GetFullBREx2", KVO_GetFullBREx2},
    {"KVO_GetFullBusinessRule", KVO_GetFullBusinessRule},
};
}  // namespace

const Family BusinessRuleFamily{"BusinessRule", kServices};

}  // namespace svc
