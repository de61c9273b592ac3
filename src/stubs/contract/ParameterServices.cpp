// Parameter services: names, one parameter or a look-up by attributes, define.
#include "src/stubs/contract/ServiceContract.h"

namespace svc {

namespace {
using enum Type;

constexpr Param KVO_GetParameterNames[] = {In(Int),     Out(Int),    Out(IntArr),  Out(StrArr),
                                           Out(StrArr), Out(IntArr), Out(RealArr), Out(Str)};
constexpr Param KVO_GetFullParameter[] = {In(Int),  In(Int),  Out(Str),  Out(Str),  Out(Int),
                                          Out(Int), Out(Int), Out(Int),  Out(Str),  Out(Str),
                                          Out(Int), Out(Date), Out(Date), Out(Str), Out(Str)};
// No session id: the caller is the session of the connection.
constexpr Param KVO_GetFullParameterEx[] = {
    In(Int),     In(Str),     In(Int),     In(Int16),   In(Int),     In(Date),    In(Int),
    Out(Int),    Out(IntArr), Out(StrArr), Out(StrArr), Out(IntArr), Out(IntArr), Out(IntArr),
    Out(IntArr), Out(StrArr), Out(StrArr), Out(IntArr), Out(RealArr), Out(RealArr), Out(StrArr),
    Out(IntArr), Out(RealArr), Out(StrArr), Out(StrArr), Out(Str)};
constexpr Param KVO_DefineParameter[] = {In(Int),       In(Int),       In(IntArr, 2), In(StrArr),    In(StrArr),
                                         In(IntArr, 2), In(IntArr, 2), In(IntArr, 2), In(IntArr, 2), In(StrArr),
                                         In(StrArr),    In(IntArr, 2), In(StrArr),    In(IntArr, 2), Out(Str)};
constexpr Param KVO_DefineParameterEx[] = {
    In(Int),       In(Int),       In(IntArr, 2), In(StrArr),     In(StrArr),    In(IntArr, 2), In(IntArr, 2),
    In(IntArr, 2), In(IntArr, 2), In(StrArr),    In(StrArr),     In(IntArr, 2), In(StrArr),    In(IntArr, 2),
    In(IntArr, 2), In(RealArr, 2), In(StrArr),   In(StrArr),     Out(Str)};

constexpr Service kServices[] = {
    {"KVO_DefineParameter", KVO_DefineParameter},
    {"KVO_DefineParameterEx", KVO_DefineParameterEx},
    {"KVO_GetFullParameter", KVO_GetFullParameter},
    {"KVO_GetFullParameterEx", KVO_GetFullParameterEx},
    {"KVO_GetParameterNames", KVO_GetParameterNames},
};
}  // namespace

const Family ParameterFamily{"Parameter", kServices};

}  // namespace svc
