// Search services: names, full definition (four forms) and define (three
// forms) of the searches (class 7) with their groups, clauses and bin-refs.
#include <iterator>

#include "src/stubs/contract/ServiceContract.h"

namespace svc {

namespace {
using enum Type;

constexpr Param KVO_GetSearchNames[] = {In(Int),     Out(Int),    Out(IntArr), Out(StrArr), Out(StrArr),
                                        Out(IntArr), Out(IntArr), Out(RealArr), Out(Str)};

constexpr Param KVO_GetFullSearch[] = {
    In(Int),     In(Int),                                                       // 1-2
    Out(Int),    Out(Int),    Out(Str),    Out(Str),    Out(Str),               // 3-7
    Out(Int),    Out(Int),    Out(Int),    Out(Int),    Out(Int),   Out(Int),   // 8-13
    Out(Int),    Out(IntArr),                                                   // 14-15 groups
    Out(Int),    Out(IntArr), Out(IntArr), Out(IntArr), Out(IntArr), Out(StrArr), Out(IntArr), Out(StrArr),  // 16-23
    Out(Int),    Out(IntArr), Out(IntArr),                                      // 24-26 bin-refs
    Out(Str),    Out(Str),    Out(Date),   Out(Date),   Out(Str),               // 27-31
    Out(Int),    Out(Int),    Out(Int),    Out(Date),   Out(Str)};              // 32-36

constexpr Param KVO_GetFullSearchEx[] = {
    In(Int),     In(Int),     In(Str),     In(Int),                             // 1-4
    Out(Int),    Out(Int),    Out(Int),    Out(Str),    Out(Str),   Out(Str),   // 5-10
    Out(Int),    Out(Int),    Out(Int),    Out(Int),    Out(Int),   Out(Int),   // 11-16
    Out(Int),    Out(IntArr),                                                   // 17-18 groups
    Out(Int),    Out(IntArr), Out(IntArr), Out(IntArr), Out(IntArr), Out(StrArr), Out(IntArr), Out(StrArr),  // 19-26
    Out(Int),    Out(IntArr), Out(IntArr),                                      // 27-29 bin-refs
    Out(Str),    Out(Str),    Out(Date),   Out(Date),   Out(Str),               // 30-34
    Out(Int),    Out(Int),    Out(Int),    Out(Date),                           // 35-38
    Out(Int),    Out(Date),   Out(Str),    Out(Str),    Out(Str)};              // 39-43

constexpr Param KVO_GetFullSearchEx3[] = {
    In(Int),     In(Int),     In(Str),     In(Int),                             // 1-4
    Out(Int),    Out(Int),    Out(Int),    Out(Str),    Out(Str),   Out(Str),   // 5-10
    Out(Int),    Out(Int),    Out(Int),    Out(Int),    Out(Int),   Out(Int),   // 11-16
    Out(Int),    Out(IntArr),                                                   // 17-18 groups
    Out(Int),    Out(IntArr), Out(IntArr), Out(IntArr), Out(IntArr), Out(StrArr), Out(IntArr), Out(StrArr),  // 19-26
    Out(Int),    Out(IntArr), Out(IntArr),                                      // 27-29 bin-refs
    Out(Str),    Out(Str),    Out(Str),    Out(Str),                            // 30-33
    Out(Date),   Out(Date),   Out(Str),                                         // 34-36
    Out(Int),    Out(Int),    Out(Int),    Out(Date),                           // 37-40
    Out(Int),    Out(Date),   Out(Str),    Out(Str),    Out(Str)};              // 41-45

constexpr Param KVO_GetFullSearchEx4[] = {
    In(Int),     In(Int),     In(Str),     In(Int),                             // 1-4
    Out(Int),    Out(Int),    Out(Int),    Out(Str),    Out(Str),   Out(Str),   // 5-10
    Out(Int),    Out(Int),    Out(Int),    Out(Int),    Out(Int),   Out(Int),   // 11-16
    Out(Int),    Out(IntArr),                                                   // 17-18 groups
    Out(Int),    Out(IntArr), Out(IntArr), Out(IntArr), Out(IntArr), Out(StrArr), Out(IntArr), Out(StrArr),  // 19-26
    Out(Int),    Out(IntArr), Out(IntArr),                                      // 27-29 bin-refs
    Out(Str),    Out(Str),    Out(Str),    Out(Str),                            // 30-33
    Out(Date),   Out(Date),   Out(Str),                                         // 34-36
    Out(Int),    Out(Int),    Out(Int),    Out(Date),                           // 37-40
    Out(Int),    Out(Date),   Out(Str),    Out(Str),    Out(Int),   Out(Str)};  // 41-46

// The define forms share their first 34 parameters.
#define SEARCH_DEFINE_COMMON                                                                       \
  In(Int), In(Int), In(IntArr, 2), In(IntArr, 2), In(StrArr), In(StrArr), In(StrArr), /* 1-7 */    \
      In(IntArr, 2), In(IntArr, 2), In(IntArr, 2), In(IntArr, 2), In(IntArr, 2), In(IntArr, 2),    \
      In(IntArr, 2),                                                     /* 8-14 */                \
      In(Int), In(IntArr, 2), In(IntArr, 15),                            /* 15-17 groups */        \
      In(Int), In(IntArr, 15), In(IntArr, 18), In(IntArr, 18), In(IntArr, 18), InFactValue(StrArr, 20), \
      In(IntArr, 18), InFactValue(StrArr, 20),                           /* 18-25 clauses */       \
      In(Int), In(IntArr, 18), In(IntArr, 26),                           /* 26-28 bin-refs */      \
      In(StrArr), In(IntArr, 2), In(IntArr, 2), In(IntArr, 2), In(IntArr, 2), In(RealArr, 2) /* 29-34 */

constexpr Param KVO_DefineSearch[] = {SEARCH_DEFINE_COMMON, Out(Str)};
constexpr Param KVO_DefineSearchEx[] = {SEARCH_DEFINE_COMMON, In(IntArr, 2), In(RealArr, 2), In(StrArr), In(StrArr),
                                        Out(Str)};
constexpr Param KVO_DefineSearchEx2[] = {SEARCH_DEFINE_COMMON, In(IntArr, 2), In(RealArr, 2), In(StrArr), In(StrArr),
                                         In(IntArr, 2), Out(Str)};
#undef SEARCH_DEFINE_COMMON

static_assert(std::size(KVO_GetFullSearch) == 36 && std::size(KVO_GetFullSearchEx) == 43 &&
              std::size(KVO_GetFullSearchEx3) == 45 && std::size(KVO_GetFullSearchEx4) == 46);
static_assert(std::size(KVO_DefineSearch) == 35 && std::size(KVO_DefineSearchEx) == 39 &&
              std::size(KVO_DefineSearchEx2) == 40);

constexpr Service kServices[] = {
    {"KVO_DefineSearch", KVO_DefineSearch},
    {"KVO_DefineSearchEx", KVO_DefineSearchEx},
    {"KVO_DefineSearchEx2", KVO_DefineSearchEx2},
    {"KVO_GetFullSearch", KVO_GetFullSearch},
    {"KVO_GetFullSearchEx", KVO_GetFullSearchEx},
    {"KVO_GetFullSearchEx3", KVO_GetFullSearchEx3},
    {"KVO_GetFullSearchEx4", KVO_GetFullSearchEx4},
    {"KVO_GetSearchNames", KVO_GetSearchNames},
};
}  // namespace

const Family SearchFamily{"Search", kServices};

}  // namespace svc
