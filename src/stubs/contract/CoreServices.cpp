// Administrative transaction, class, fact, fact-state and lock services.
#include "src/stubs/contract/ServiceContract.h"

namespace svc {

namespace {
using enum Type;

constexpr Param S = Out(Str);  // the error text that ends most services
constexpr Param I2 = In(IntArr, 2);  // a define column counted by No. 2

constexpr Param KVO_Cleanup[] = {In(Int), S};
constexpr Param KVO_StartAdminTrans[] = {In(Int), Out(Real), S};
constexpr Param KVO_EndAdminTrans[] = {In(Int), In(Int), S};
constexpr Param KVO_ReleaseAdminTrans[] = {In(Int), In(Int), S};
constexpr Param KVO_AsynReloadConfig[] = {In(Int)};
constexpr Param KVO_GetDependencies[] = {
    In(Int),     In(Int16),   In(Int),     In(Int),     Out(Int),    Out(Int),    Out(IntArr),
    Out(IntArr), Out(StrArr), Out(StrArr), Out(IntArr), Out(IntArr), Out(IntArr), Out(IntArr),
    Out(StrArr), Out(StrArr), Out(IntArr), Out(IntArr), S};

constexpr Param KVO_GetClassNames[] = {In(Int),     Out(Int),    Out(IntArr), Out(StrArr), Out(StrArr), Out(IntArr),
                                       Out(IntArr), Out(IntArr), Out(StrArr), Out(StrArr), Out(IntArr), Out(IntArr),
                                       Out(IntArr), Out(IntArr), Out(RealArr), S};
constexpr Param KVO_GetFullClass[] = {
    In(Int),  In(Int16), Out(Str), Out(Str), Out(Str), Out(Int), Out(Str), Out(Int), Out(Int),  // 1-9
    Out(Int), Out(Int),  Out(Int), Out(Int), Out(Int), Out(Int), Out(Int), Out(Int), Out(Int),  // 10-18
    Out(Int), Out(Int),  Out(Date), Out(Date), Out(Str), Out(Int), Out(Int), Out(Str), Out(Str),  // 19-27
    Out(Str), Out(Str),  Out(Int), Out(Str), Out(Int), Out(Int), Out(Int), Out(Real), S};         // 28-36
constexpr Param KVO_GetFullClassEx[] = {
    In(Int),  In(Int16), In(Str),   Out(Int),  Out(Str), Out(Str), Out(Str), Out(Int), Out(Str),   // 1-9
    Out(Int), Out(Int),  Out(Int),  Out(Int),  Out(Int), Out(Int), Out(Int), Out(Int), Out(Int),   // 10-18
    Out(Int), Out(Int),  Out(Int),  Out(Int),  Out(Date), Out(Date), Out(Str), Out(Int), Out(Int), // 19-27
    Out(Str), Out(Str),  Out(Str),  Out(Str),  Out(Str), Out(Str), Out(Int), Out(Int), Out(Int),   // 28-36
    Out(Real), Out(Int), Out(Int),  Out(Int),  Out(Int), Out(Int), Out(Date), Out(Str), Out(Str),  // 37-45
    S};
constexpr Param KVO_GetFullClassEx2[] = {
    In(Int),  In(Int16), In(Str),   Out(Int),  Out(Str), Out(Str), Out(Str), Out(Int), Out(Str),
    Out(Int), Out(Int),  Out(Int),  Out(Int),  Out(Int), Out(Int), Out(Int), Out(Int), Out(Int),
    Out(Int), Out(Int),  Out(Int),  Out(Int),  Out(Date), Out(Date), Out(Str), Out(Int), Out(Int),
    Out(Str), Out(Str),  Out(Str),  Out(Str),  Out(Str), Out(Str), Out(Int), Out(Int), Out(Int),
    Out(Real), Out(Int), Out(Int),  Out(Int),  Out(Int), Out(Int), Out(Date), Out(Str), Out(Str),
    Out(Str), S};
constexpr Param KVO_GetLastUpdate[] = {In(Int), In(Int16), In(Int), Out(Date), Out(Date), S};
constexpr Param KVO_GetClassObjCount[] = {In(Int), In(Int16), In(Int), Out(Int), S};

constexpr Param KVO_LockObject[] = {In(Int),  In(Int16), In(Int),  Out(Date), Out(Date),
                                    Out(Int), Out(Int),  Out(Int), Out(Int),  S};
constexpr Param KVO_LockObjEx[] = {In(Int16), In(Int),  In(Int),  Out(Date), Out(Date), Out(Int),
                                   Out(Int),  Out(Int), Out(Int), Out(Int),  S};
constexpr Param KVO_ReleaseObject[] = {In(Int), In(Int16), In(Int), In(Int), S};

#define CLASS_COLUMNS_1_TO_29                                                                              \
  In(Int), In(Int), I2, In(StrArr), In(StrArr), In(StrArr), I2, In(StrArr), I2, I2, I2, I2, I2, I2, I2, I2, \
      I2, I2, I2, I2, I2, In(StrArr), I2, I2, I2, In(StrArr), In(StrArr), In(StrArr), In(StrArr)
constexpr Param KVO_DefineClass[] = {CLASS_COLUMNS_1_TO_29, I2, In(StrArr), I2, I2, I2, In(RealArr, 2), S};
constexpr Param KVO_DefineClassEx[] = {CLASS_COLUMNS_1_TO_29, In(StrArr), In(StrArr), I2, I2, I2, In(RealArr, 2),
                                       I2, I2, I2, I2, I2, In(RealArr, 2), In(StrArr), In(StrArr), S};
constexpr Param KVO_DefineClassEx2[] = {CLASS_COLUMNS_1_TO_29, In(StrArr), In(StrArr), I2, I2, I2, In(RealArr, 2),
                                        I2, I2, I2, I2, I2, In(RealArr, 2), In(StrArr), In(StrArr), In(StrArr), S};
#undef CLASS_COLUMNS_1_TO_29

constexpr Param OI = Out(IntArr), OS = Out(StrArr), OR = Out(RealArr);
constexpr Param KVO_GetFullFact[] = {
    In(Int), In(Int), In(Int16), Out(Int), OI, OS, OS, OS, OI, OI, OI, OS, OS,  // 1-13
    OI, OI, OI, OI, OI, OI, OI, OI, OI, OI, OI,                                  // 14-24
    OS, OS, OI, OS, OI, OI, OI, OR, OI, OI, OS, OS, OR, OR, Out(Str), OI, S};     // 25-41
constexpr Param KVO_GetFullFctEx2[] = {
    In(Int), In(Int), In(Int16), In(Str), In(Str), Out(Int16), Out(Int), OI, OS, OS, OS, OI, OI, OI, OS, OS,  // 1-16
    OI, OI, OI, OI, OI, OI, OI, OI, OI, OI, OI,                                                            // 17-27
    OS, OS, OI, OS, OI, OI, OI, OR, OI, OI, OS, OS, OR, OR, Out(Str), OI, OI, OI, OR, OS, OS, S};           // 28-49
constexpr Param KVO_GetFullFctEx3[] = {
    In(Int), In(Int), In(Int16), In(Str), In(Str), Out(Int16), Out(Int), OI, OS, OS, OS, OI, OI, OI, OI,  // 1-15
    OS, OS, OI, OI, OI, OI, OI, OI, OI, OI, OI, OI, OI,                                                 // 16-28
    OS, OS, OI, OS, OI, OI, OI, OR, OI, OI, OS, OS, OR, OR, Out(Str), OI, OI, OI, OR, OS, OS, S};        // 29-50
constexpr Param KVO_GetFullFctEx4[] = {
    In(Int), In(Int), In(Int16), In(Str), In(Str), Out(Int16), Out(Int), OI, OS, OS, OS, OI, OI, OI, OI,  // 1-15
    OS, OS, OI, OI, OI, OI, OI, OI, OI, OI, OI, OI, OI, OI,                                             // 16-29
    OS, OS, OI, OS, OI, OI, OI, OR, OI, OI, OS, OS, OR, OR, Out(Str), OI, OI, OI, OR, OS, OS, S};        // 30-51
constexpr Param KVO_GetFullFctEx5[] = {
    In(Int), In(Int), In(Int16), In(Str), In(Str), Out(Int16), Out(Int), OI, OS, OS, OS, OI, OI, OI, OI,
    OS, OS, OI, OI, OI, OI, OI, OI, OI, OI, OI, OI, OI, OI,
    OS, OS, OI, OS, OI, OI, OI, OR, OI, OI, OS, OS, OR, OR, Out(Str), OI, OI, OI, OR, OS, OS, OI, S};

constexpr Param IS = In(StrArr);
constexpr Param KVO_DefineFact[] = {
    In(Int), In(Int), I2, IS, IS, IS, I2, I2, I2, IS, IS,                  // 1-11
    I2, I2, I2, I2, I2, I2, I2, I2, I2, I2, I2,                            // 12-22
    IS, IS, I2, IS, I2, I2, I2, In(RealArr, 2), I2, I2, IS, IS, IS, I2, I2, S};  // 23-38
constexpr Param KVO_DefineFactEx3[] = {
    In(Int), In(Int), I2, IS, IS, IS, I2, I2, I2, IS, IS,                  // 1-11
    I2, I2, I2, I2, I2, I2, I2, I2, I2, I2, I2, I2,                        // 12-23
    IS, IS, I2, IS, I2, I2, I2, In(RealArr, 2), I2, I2, IS, IS, IS,        // 24-36
    I2, I2, I2, I2, In(RealArr, 2), IS, IS, I2, S};                        // 37-45

constexpr Param KVO_GetFactStateNames[] = {In(Int), Out(Int), OI, OI, OI, OI, S};
constexpr Param KVO_DefineFactState[] = {In(Int), In(Int), I2, I2, I2, I2, I2, S};

constexpr Service kServices[] = {
    {"KVO_AsynReloadConfig", KVO_AsynReloadConfig, NoErrorText | ZeroOnCompletion},
    {"KVO_Cleanup", KVO_Cleanup},
    {"KVO_DefineClass", KVO_DefineClass},
    {"KVO_DefineClassEx", KVO_DefineClassEx},
    {"KVO_DefineClassEx2", KVO_DefineClassEx2},
    {"KVO_DefineFact", KVO_DefineFact},
    {"KVO_DefineFactEx3", KVO_DefineFactEx3},
    {"KVO_DefineFactState", KVO_DefineFactState},
    {"KVO_EndAdminTrans", KVO_EndAdminTrans},
    {"KVO_GetClassNames", KVO_GetClassNames},
    {"KVO_GetClassObjCount", KVO_GetClassObjCount},
    {"KVO_GetDependencies", KVO_GetDependencies},
    {"KVO_GetFactStateNames", KVO_GetFactStateNames},
    {"KVO_GetFullClass", KVO_GetFullClass},
    {"KVO_GetFullClassEx", KVO_GetFullClassEx},
    {"KVO_GetFullClassEx2", KVO_GetFullClassEx2},
    {"KVO_GetFullFact", KVO_GetFullFact},
    {"KVO_GetFullFctEx2", KVO_GetFullFctEx2},
    {"KVO_GetFullFctEx3", KVO_GetFullFctEx3},
    {"KVO_GetFullFctEx4", KVO_GetFullFctEx4},
    {"KVO_GetFullFctEx5", KVO_GetFullFctEx5},
    {"KVO_GetLastUpdate", KVO_GetLastUpdate},
    {"KVO_LockObjEx", KVO_LockObjEx},
    {"KVO_LockObject", KVO_LockObject},
    {"KVO_ReleaseAdminTrans", KVO_ReleaseAdminTrans},
    {"KVO_ReleaseObject", KVO_ReleaseObject},
    {"KVO_StartAdminTrans", KVO_StartAdminTrans},
};

// Sizes from the service tables.
static_assert(std::size(KVO_GetDependencies) == 19 && std::size(KVO_GetClassNames) == 16);
static_assert(std::size(KVO_GetFullClass) == 36 && std::size(KVO_GetFullClassEx) == 46 &&
              std::size(KVO_GetFullClassEx2) == 47);
static_assert(std::size(KVO_DefineClass) == 36 && std::size(KVO_DefineClassEx) == 44 &&
              std::size(KVO_DefineClassEx2) == 45);
static_assert(std::size(KVO_GetFullFact) == 41 && std::size(KVO_GetFullFctEx2) == 49 &&
              std::size(KVO_GetFullFctEx3) == 50 && std::size(KVO_GetFullFctEx4) == 51 &&
              std::size(KVO_GetFullFctEx5) == 52);
static_assert(std::size(KVO_DefineFact) == 38 && std::size(KVO_DefineFactEx3) == 45);
static_assert(std::size(KVO_LockObject) == 10 && std::size(KVO_LockObjEx) == 11);
}  // namespace

const Family CoreFamily{"Core", kServices};

}  // namespace svc
