// Import/export map services: names, one map with its fields, define.
#include "src/stubs/contract/ServiceContract.h"

namespace svc {

namespace {
using enum Type;

constexpr Param KVO_GetMapNames[] = {In(Int),     Out(Int),    Out(IntArr),  Out(StrArr),
                                     Out(StrArr), Out(IntArr), Out(RealArr), Out(Str)};
constexpr Param KVO_GetFullMap[] = {In(Int),     In(Int),     Out(Str),    Out(Str),    Out(Int),
                                    Out(Int),    Out(Int),    Out(Int),    Out(Int),    Out(Str),
                                    Out(Date),   Out(Date),   Out(Str),    Out(Int),    Out(IntArr),
                                    Out(IntArr), Out(StrArr), Out(IntArr), Out(IntArr), Out(Str)};
constexpr Param KVO_GetFullMapEx[] = {In(Int),     In(Int),     In(Str),     Out(Int),    Out(Str),   Out(Str),
                                      Out(Int),    Out(Int),    Out(Int),    Out(Int),    Out(Int),   Out(Str),
                                      Out(Date),   Out(Date),   Out(Str),    Out(Int),    Out(IntArr), Out(IntArr),
                                      Out(StrArr), Out(IntArr), Out(IntArr), Out(Int),    Out(Date),  Out(Str),
                                      Out(Str),    Out(Str)};
constexpr Param KVO_DefineMap[] = {
    In(Int),       In(Int),       In(IntArr, 2),  In(StrArr),     In(StrArr),     In(IntArr, 2), In(IntArr, 2),
    In(IntArr, 2), In(IntArr, 2), In(IntArr, 2),  In(StrArr),     In(StrArr),     In(IntArr, 2), In(IntArr, 2),
    In(Int),       In(IntArr, 15), In(IntArr, 15), In(StrArr),    In(IntArr, 15), In(IntArr, 15), Out(Str)};
constexpr Param KVO_DefineMapEx[] = {
    In(Int),       In(Int),       In(IntArr, 2),  In(StrArr),     In(StrArr),     In(IntArr, 2), In(IntArr, 2),
    In(IntArr, 2), In(IntArr, 2), In(IntArr, 2),  In(StrArr),     In(StrArr),     In(IntArr, 2), In(IntArr, 2),
    In(Int),       In(IntArr, 15), In(IntArr, 15), In(StrArr),    In(IntArr, 15), In(IntArr, 15), In(IntArr, 2),
    In(RealArr, 2), In(StrArr),   In(StrArr),     Out(Str)};

constexpr Service kServices[] = {
    {"KVO_DefineMap", KVO_DefineMap},
    {"KVO_DefineMapEx", KVO_DefineMapEx},
    {"KVO_GetFullMap", KVO_GetFullMap},
    {"KVO_GetFullMapEx", KVO_GetFullMapEx},
    {"KVO_GetMapNames", KVO_GetMapNames},
};
}  // namespace

const Family MapFamily{"Map", kServices};

}  // namespace svc
