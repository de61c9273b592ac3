// Trigger services: triggers (class 25), trigger conditions (class 26, the
// services named TriggerEx and TriggerCond) and triggered operations (class 27).
#include <iterator>

#include "src/stubs/contract/ServiceContract.h"

namespace svc {

namespace {
using enum Type;

constexpr Param KVO_GetTriggerNames[] = {In(Int), Out(Int), Out(IntArr), Out(StrArr), Out(StrArr), Out(RealArr),
                                         Out(Str)};
// Conditions and triggered operations: one further integer per object.
constexpr Param NamesWithValue[] = {In(Int),     Out(Int),    Out(IntArr),  Out(StrArr),
                                    Out(StrArr), Out(IntArr), Out(RealArr), Out(Str)};

constexpr Param KVO_GetFullTrigger[] = {In(Int),  In(Int),  Out(Str), Out(Str),  Out(Int),  Out(Int), Out(Int),
                                        Out(Int), Out(Int), Out(Int), Out(Date), Out(Date), Out(Str)};
constexpr Param KVO_GetFullTriggerEx2[] = {In(Int),  In(Int),  In(Str),   Out(Int),  Out(Str), Out(Str), Out(Int),
                                           Out(Int), Out(Int), Out(Int),  Out(Int),  Out(Int), Out(Date), Out(Date),
                                           Out(Int), Out(Date), Out(Str), Out(Str),  Out(Str)};
constexpr Param KVO_DefineTrigger[] = {In(Int),       In(Int),       In(IntArr, 2), In(StrArr),    In(StrArr),
                                       In(IntArr, 2), In(IntArr, 2), In(IntArr, 2), In(IntArr, 2), In(IntArr, 2),
                                       In(IntArr, 2), In(IntArr, 2), Out(Str)};
constexpr Param KVO_DefineTriggerEx2[] = {In(Int),       In(Int),       In(IntArr, 2),  In(StrArr),    In(StrArr),
                                          In(IntArr, 2), In(IntArr, 2), In(IntArr, 2),  In(IntArr, 2), In(IntArr, 2),
                                          In(IntArr, 2), In(IntArr, 2), In(IntArr, 2),  In(RealArr, 2), In(StrArr),
                                          In(StrArr),    Out(Str)};

constexpr Param KVO_GetFullTriggerCond[] = {In(Int),  In(Int),     Out(Str), Out(Str),     Out(Int),     Out(Int),
                                            Out(Int), Out(Str),    Out(Int), Out(IntArr),  Out(Int),     Out(RealArr),
                                            Out(RealArr), Out(Date), Out(Date), Out(Str)};
constexpr Param KVO_GetFullTriggerEx[] = {In(Int),  In(Int),  Out(Str),    Out(Str),     Out(Int),     Out(Int),
                                          Out(Int), Out(Int), Out(Str),    Out(Int),     Out(Int),     Out(IntArr),
                                          Out(Int), Out(RealArr), Out(RealArr), Out(Date), Out(Date),  Out(Str),
                                          Out(Str)};
constexpr Param KVO_DefineTriggerCond[] = {In(Int),       In(Int),        In(IntArr, 2),  In(StrArr),
                                           In(StrArr),    In(IntArr, 2),  In(IntArr, 2),  In(IntArr, 2),
                                           In(StrArr),    In(IntArr, 2),  In(IntArr, 2),  In(IntArr, 2),
                                           In(Int),       In(IntArr, 13), In(Int),        In(RealArr, 15),
                                           In(RealArr, 15), Out(Str)};
constexpr Param KVO_DefineTriggerEx[] = {In(Int),        In(Int),        In(IntArr, 2),  In(StrArr),    In(StrArr),
                                         In(IntArr, 2),  In(IntArr, 2),  In(IntArr, 2),  In(IntArr, 2), In(StrArr),
                                         In(IntArr, 2),  In(IntArr, 2),  In(IntArr, 2),  In(IntArr, 2), In(Int),
                                         In(IntArr, 15), In(Int),        In(RealArr, 17), In(RealArr, 17), In(StrArr),
                                         Out(Str)};

constexpr Param KVO_GetFullTriggeredOp[] = {In(Int),  In(Int),  Out(Str), Out(Str),  Out(Int),  Out(Str),
                                            Out(Int), Out(Int), Out(Int), Out(Int),  Out(Int),  Out(Int),
                                            Out(Int), Out(Int), Out(Int), Out(Str),  Out(Real), Out(Int),
                                            Out(Str), Out(Date), Out(Date), Out(Str)};
constexpr Param KVO_DefineTriggeredOp[] = {In(Int),       In(Int),       In(IntArr, 2), In(StrArr),     In(StrArr),
                                           In(IntArr, 2), In(StrArr),    In(IntArr, 2), In(IntArr, 2),  In(IntArr, 2),
                                           In(IntArr, 2), In(IntArr, 2), In(IntArr, 2), In(IntArr, 2),  In(IntArr, 2),
                                           In(IntArr, 2), In(StrArr),    In(RealArr, 2), In(IntArr, 2), In(StrArr),
                                           In(IntArr, 2), Out(Str)};

static_assert(std::size(KVO_GetTriggerNames) == 7 && std::size(NamesWithValue) == 8 &&
              std::size(KVO_GetFullTrigger) == 13 && std::size(KVO_GetFullTriggerEx2) == 19 &&
              std::size(KVO_DefineTrigger) == 13 && std::size(KVO_DefineTriggerEx2) == 17);
static_assert(std::size(KVO_GetFullTriggerCond) == 16 && std::size(KVO_GetFullTriggerEx) == 19 &&
              std::size(KVO_DefineTriggerCond) == 18 && std::size(KVO_DefineTriggerEx) == 21);
static_assert(std::size(KVO_GetFullTriggeredOp) == 22 && std::size(KVO_DefineTriggeredOp) == 22);

constexpr Service kServices[] = {
    {"KVO_DefineTrigger", KVO_DefineTrigger},
    {"KVO_DefineTriggerCond", KVO_DefineTriggerCond},
    {"KVO_DefineTriggerEx", KVO_DefineTriggerEx},
    {"KVO_DefineTriggerEx2", KVO_DefineTriggerEx2},
    {"KVO_DefineTriggeredOp", KVO_DefineTriggeredOp},
    {"KVO_GetFullTrigger", KVO_GetFullTrigger},
    {"KVO_GetFullTriggerCond", KVO_GetFullTriggerCond},
    {"KVO_GetFullTriggerEx", KVO_GetFullTriggerEx},
    {"KVO_GetFullTriggerEx2", KVO_GetFullTriggerEx2},
    {"KVO_GetFullTriggeredOp", KVO_GetFullTriggeredOp},
    {"KVO_GetTriggerCondNames", NamesWithValue},
    {"KVO_GetTriggerNames", KVO_GetTriggerNames},
    {"KVO_GetTriggeredOpNames", NamesWithValue},
};
}  // namespace

const Family TriggerFamily{"Trigger", kServices};

}  // namespace svc
