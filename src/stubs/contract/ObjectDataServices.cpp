// Object data services: objects with fact values, pick lists, structured-value
// menus, storage builds, and the runtime data layer's object changes.
#include "src/stubs/contract/ServiceContract.h"

namespace svc {

namespace {
using enum Type;

constexpr Param KNX_ObjGetData2[] = {
    In(Int),     In(Int),     In(Int),     In(Int16),   In(Int),    In(IntArr, 5), In(Int16),
    In(Int),     In(Int),     In(Int),     In(Int16),   In(IntArr, 11), In(Date),
    Out(Int),    Out(Int),    Out(Int),    Out(IntArr), Out(IntArr), Out(IntArr), Out(RealArr),
    Out(IntArr), Out(IntArr), Out(IntArr), Out(StrArr), Out(RealArr), Out(IntArr), Out(Str)};
constexpr Param KNX_ObjTerminate[] = {
    In(Int),     In(Int),     In(Int16),   In(Int),     In(Int),     In(Date),
    Out(Int),    Out(Int),    Out(IntArr), Out(IntArr), Out(IntArr), Out(RealArr),
    Out(IntArr), Out(IntArr), Out(StrArr), Out(RealArr), Out(IntArr), Out(Str)};
constexpr Param KNX_PDListExpression[] = {In(Int),  In(Int),  In(Int16),   In(IntArr, 3), In(StrArr), In(Date),
                                          Out(Int), Out(Int), Out(IntArr), Out(StrArr),   Out(Str)};
constexpr Param KNX_BuildDB_EX[] = {In(Int), In(Int), In(Int16), In(Int), In(Int), In(Int), Out(Str)};
constexpr Param KNX_GetStructVal[] = {In(Int),     In(Int),     In(Str),    Out(Int),
                                      Out(IntArr), Out(IntArr), Out(StrArr), Out(Str)};
// KNX_FactUpdate and KNX_FactValidate share their parameters.
constexpr Param FactChange[] = {
    In(Int),     In(Int16),   In(Int),     In(Int),     In(Int),     In(Int),
    InFactValue(Int, 4), InFactValue(Str, 4), InFactValue(Real, 4),  // the value of the fact of input 4
    In(Int),     In(Date),    Out(Int),    Out(IntArr), Out(IntArr),  Out(IntArr),  Out(RealArr),
    Out(IntArr), Out(Int),    Out(IntArr), Out(IntArr), Out(IntArr), Out(StrArr),  Out(RealArr), Out(Str)};
constexpr Param KNX_GetDateRangedObj[] = {
    In(Int),     In(Int16),   In(Int),     In(Int16),    In(IntArr, 4),
    Out(Int),    Out(Int),    Out(IntArr), Out(IntArr),  Out(IntArr), Out(RealArr),
    Out(IntArr), Out(IntArr), Out(StrArr), Out(RealArr), Out(IntArr), Out(Str)};
constexpr Param KNX_ObjCreateMulti[] = {
    In(Int),     In(IntArr, 3), In(Int16),     In(Int16),   In(Int),     In(Int),      In(Int16),
    In(IntArr, 3), In(IntArr, 7), InFactValue(IntArr, 9, 7), InFactValue(StrArr, 9), InFactValue(RealArr, 9, 7),
    In(Date),
    Out(Int),    Out(Int),      Out(IntArr),   Out(IntArr), Out(IntArr), Out(RealArr), Out(IntArr),
    Out(IntArr), Out(IntArr),   Out(StrArr),   Out(RealArr), Out(IntArr), Out(Str)};
constexpr Param KNX_ObjGetRefSubset[] = {In(Int16),   In(Int), In(Int16),   In(Int),     In(IntArr, 4), In(Int),
                                         In(Date),    Out(Int), Out(IntArr), Out(IntArr), Out(Int),      Out(IntArr),
                                         Out(Str)};
constexpr Param KNX_ObjRemove[] = {
    In(Int),     In(Int16),   In(Int),     In(Int16),   In(Int),     In(Int),      In(Real),    In(Date),
    Out(Int),    Out(Int),    Out(IntArr), Out(IntArr), Out(IntArr), Out(RealArr), Out(IntArr),
    Out(IntArr), Out(IntArr), Out(StrArr), Out(RealArr), Out(IntArr), Out(IntArr), Out(Str)};
constexpr Param KNX_ObjUpdateMulti[] = {
    In(Int),     In(IntArr, 3), In(Int16),   In(IntArr, 3), In(Int16),   In(Int),      In(Date),
    Out(Int),    Out(Int),      Out(IntArr), Out(IntArr),   Out(IntArr), Out(RealArr), Out(IntArr),
    Out(IntArr), Out(IntArr),   Out(StrArr), Out(RealArr),  Out(IntArr), Out(Str)};

constexpr Service kServices[] = {
    {"KNX_BuildDB_EX", KNX_BuildDB_EX},
    {"KNX_FactUpdate", FactChange},
    {"KNX_FactValidate", FactChange},
    {"KNX_GetDateRangedObj", KNX_GetDateRangedObj},
    {"KNX_GetStructVal", KNX_GetStructVal},
    {"KNX_ObjCreateMulti", KNX_ObjCreateMulti},
    {"KNX_ObjGetData2", KNX_ObjGetData2},
    {"KNX_ObjGetRefSubset", KNX_ObjGetRefSubset},
    {"KNX_ObjRemove", KNX_ObjRemove},
    {"KNX_ObjTerminate", KNX_ObjTerminate},
    {"KNX_ObjUpdateMulti", KNX_ObjUpdateMulti},
    {"KNX_PDListExpression", KNX_PDListExpression},
};
}  // namespace

const Family ObjectDataFamily{"ObjectData", kServices};

}  // namespace svc
