// Storage look-ups (tables, columns, column values, attribute types) and the
// services of fact-based classes, read and written fact value by fact value.
#include "src/stubs/contract/ServiceContract.h"

namespace svc {

namespace {
using enum Type;

constexpr Param KVO_GetTableNames[] = {In(Int), In(Int), Out(Int), Out(StrArr), Out(Str)};
constexpr Param KVO_GetColumnNames[] = {In(Int),     In(Str),     Out(Int),    Out(StrArr),
                                        Out(IntArr), Out(IntArr), Out(IntArr), Out(Str)};
constexpr Param KVO_GetColumnValues[] = {In(Int),  In(Str),     In(Str),     In(Str), In(Str),
                                         In(Str),  Out(Int),    Out(StrArr), Out(StrArr), Out(Str)};
constexpr Param KVO_GetAttributeTypes[] = {In(Int),     In(Int16),   In(Str),
                                           Out(Int),    Out(IntArr), Out(StrArr), Out(Str)};
constexpr Param KVO_GetFactBased[] = {
    In(Int),     In(Int),     In(Int16),   In(Int),     In(Int),     In(Int),      In(Int16),
    In(IntArr, 7), In(Date),  Out(Int),    Out(Int),    Out(IntArr), Out(IntArr),  Out(IntArr),
    Out(RealArr), Out(IntArr), Out(IntArr), Out(StrArr), Out(RealArr), Out(IntArr), Out(Str)};
constexpr Param KVO_DefineFactBased[] = {In(Int),       In(Int),       In(IntArr, 2), In(IntArr, 2), In(IntArr, 2),
                                         In(Int),       In(IntArr, 2), In(IntArr, 6), In(IntArr, 6),
                                         InFactValue(IntArr, 8, 6), InFactValue(StrArr, 8),
                                         InFactValue(RealArr, 8, 6), Out(Str)};
constexpr Param KVO_DefineFBEx[] = {In(Int),       In(Int),       In(IntArr, 2), In(IntArr, 2),  In(IntArr, 2),
                                    In(Int),       In(IntArr, 2), In(IntArr, 6), In(IntArr, 6),
                                    InFactValue(IntArr, 8, 6), InFactValue(StrArr, 8),
                                    InFactValue(RealArr, 8, 6), In(Date), Out(Str)};

constexpr Service kServices[] = {
    {"KVO_DefineFBEx", KVO_DefineFBEx},
    {"KVO_DefineFactBased", KVO_DefineFactBased},
    {"KVO_GetAttributeTypes", KVO_GetAttributeTypes},
    {"KVO_GetColumnNames", KVO_GetColumnNames},
    {"KVO_GetColumnValues", KVO_GetColumnValues},
    {"KVO_GetFactBased", KVO_GetFactBased},
    {"KVO_GetTableNames", KVO_GetTableNames},
};
}  // namespace

const Family StorageFamily{"Storage", kServices};

}  // namespace svc
