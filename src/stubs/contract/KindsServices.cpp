// Configuration, calendar, action hierarchy, external service, user prompt,
// merge template and cross-validation services.
#include "src/stubs/contract/ServiceContract.h"

namespace svc {

namespace {
using enum Type;

// Names services: session id in; count, keys, column arrays and the error text out.
constexpr Param NamesKeyTwoTextsDate[] = {In(Int), Out(Int), Out(IntArr), Out(StrArr), Out(StrArr), Out(RealArr),
                                          Out(Str)};
constexpr Param NamesKeyTwoTextsIntDate[] = {In(Int),     Out(Int),    Out(IntArr),  Out(StrArr),
                                             Out(StrArr), Out(IntArr), Out(RealArr), Out(Str)};

// --- Configurations -------------------------------------------------------

constexpr Param KVO_GetFullConfiguration[] = {
    In(Int),     In(Int),                                                    // session, configuration key
    Out(Str),    Out(Str),    Out(Str),    Out(Date),   Out(Date),           // 3-7
    Out(Int),    Out(IntArr), Out(StrArr), Out(StrArr), Out(IntArr),         // 8-12 items
    Out(StrArr), Out(StrArr), Out(StrArr), Out(StrArr), Out(StrArr),         // 13-17
    Out(StrArr), Out(StrArr), Out(Str)};                                     // 18-20
constexpr Param KVO_ExGetFullConfiguration[] = {
    In(Int),     In(Int),                                                    //
    Out(Str),    Out(Str),    Out(Str),    Out(Date),   Out(Date),           // 3-7
    Out(Int),    Out(IntArr), Out(StrArr), Out(StrArr), Out(IntArr),         // 8-12
    Out(StrArr), Out(StrArr), Out(StrArr), Out(StrArr), Out(StrArr),         // 13-17
    Out(StrArr), Out(StrArr), Out(Str),    Out(IntArr), Out(IntArr)};        // 18-22: error text, restart flags
constexpr Param KVO_GetFullConfigEx2[] = {
    In(Int),     In(Int),     In(Str),                                       // 1-3
    Out(Int),    Out(Str),    Out(Str),    Out(Str),    Out(Date),           // 4-8
    Out(Date),   Out(Int),    Out(IntArr), Out(StrArr), Out(StrArr),         // 9-13
    Out(IntArr), Out(StrArr), Out(StrArr), Out(StrArr), Out(StrArr),         // 14-18
    Out(StrArr), Out(StrArr), Out(StrArr), Out(IntArr), Out(IntArr),         // 19-23
    Out(Int),    Out(Date),   Out(Str),    Out(Str),                         // 24-27 configuration stamps
    Out(IntArr), Out(RealArr), Out(StrArr), Out(StrArr), Out(Str)};          // 28-32 item stamps, error text
constexpr Param KVO_DefineConfiguration[] = {
    In(Int),       In(Int),       In(IntArr, 2), In(StrArr), In(StrArr), In(StrArr),  // 1-6
    In(IntArr, 2), In(IntArr, 2), In(Int),       In(IntArr, 9), In(StrArr),           // 7-11
    Out(Str)};
constexpr Param KVO_DefineConfigurationEx[] = {
    In(Int),       In(Int),        In(IntArr, 2), In(StrArr),     In(StrArr), In(StrArr),  // 1-6
    In(IntArr, 2), In(IntArr, 2),  In(Int),       In(IntArr, 9),  In(StrArr),              // 7-11
    In(IntArr, 2), In(RealArr, 2), In(StrArr),    In(StrArr),                              // 12-15
    In(IntArr, 9), In(RealArr, 9), In(StrArr),    In(StrArr),                              // 16-19
    Out(Str)};

// --- Calendars and the action hierarchy -------------------------------------

constexpr Param KVO_GetFullCalendar[] = {
    In(Int),     In(Int),                                                     // 1-2
    Out(Str),    Out(Str),     Out(Int),     Out(Str),    Out(Date),          // 3-7
    Out(Date),   Out(Str),     Out(Int),     Out(IntArr), Out(RealArr),       // 8-12
    Out(RealArr), Out(StrArr), Out(Str)};                                     // 13-15
constexpr Param KVO_GetFullCalendarEx[] = {
    In(Int),     In(Int),      In(Str),                                       // 1-3
    Out(Int),    Out(Str),     Out(Str),     Out(Int),    Out(Str),           // 4-8
    Out(Date),   Out(Date),    Out(Str),     Out(Int),    Out(IntArr),        // 9-13
    Out(RealArr), Out(RealArr), Out(StrArr),                                  // 14-16
    Out(Int),    Out(Date),    Out(Str),     Out(Str),    Out(Str)};          // 17-21
constexpr Param KVO_DefineCalendar[] = {
    In(Int),       In(Int),        In(IntArr, 2),   In(StrArr),      In(StrArr),     // 1-5
    In(IntArr, 2), In(StrArr),     In(StrArr),      In(IntArr, 2),   In(IntArr, 2),  // 6-10
    In(Int),       In(IntArr, 11), In(RealArr, 11), In(RealArr, 11), In(StrArr),     // 11-15
    Out(Str)};
constexpr Param KVO_DefineCalendarEx[] = {
    In(Int),       In(Int),        In(IntArr, 2),   In(StrArr),      In(StrArr),     // 1-5
    In(IntArr, 2), In(StrArr),     In(StrArr),      In(IntArr, 2),   In(IntArr, 2),  // 6-10
    In(Int),       In(IntArr, 11), In(RealArr, 11), In(RealArr, 11), In(StrArr),     // 11-15
    In(IntArr, 2), In(RealArr, 2), In(StrArr),      In(StrArr),                      // 16-19
    Out(Str)};
constexpr Param KVO_GetActionHierarNames[] = {In(Int),     Out(Int),    Out(IntArr),  Out(IntArr),
                                              Out(IntArr), Out(RealArr), Out(Str)};
constexpr Param KVO_GetFullActionHierar[] = {
    In(Int),  In(Int),  In(Int),                                              // session, parent, action
    Out(Int), Out(Real), Out(Int), Out(Int), Out(Int), Out(Date), Out(Date),  // 4-10
    Out(Str)};
constexpr Param KVO_DefineActionHierarchy[] = {
    In(Int),       In(Int),       In(IntArr, 2), In(IntArr, 2), In(IntArr, 2), In(RealArr, 2),  // 1-6
    In(IntArr, 2), In(IntArr, 2), In(IntArr, 2), In(IntArr, 2),                                 // 7-10
    Out(Str)};

// --- External services ------------------------------------------------------

constexpr Param KVO_GetExtServNames[] = {In(Int),     Out(Int),    Out(IntArr), Out(StrArr),
                                         Out(StrArr), Out(StrArr), Out(StrArr), Out(StrArr),
                                         Out(IntArr), Out(IntArr), Out(RealArr), Out(Str)};
constexpr Param KVO_GetFullExtServ[] = {
    In(Int),     In(Int),                                                      // 1-2
    Out(Str),    Out(Str),    Out(Str),    Out(Str),    Out(Str),              // 3-7 names
    Out(Int),    Out(Str),    Out(Int),    Out(Int),    Out(Int),              // 8-12
    Out(Real),   Out(Int),    Out(Int),    Out(Int),    Out(Int),              // 13-17
    Out(Int),    Out(Int),    Out(Int),    Out(Int),    Out(Str),              // 18-22
    Out(Date),   Out(Date),   Out(Str),    Out(Int),                           // 23-26
    Out(IntArr), Out(IntArr), Out(IntArr), Out(IntArr), Out(IntArr),           // 27-31 fields
    Out(StrArr), Out(IntArr), Out(StrArr), Out(IntArr), Out(StrArr),           // 32-36
    Out(IntArr), Out(IntArr), Out(IntArr), Out(Int),    Out(IntArr),           // 37-41 BinRef keys
    Out(Str)};
constexpr Param KVO_DefineExtServ[] = {
    In(Int),        In(Int),        In(IntArr, 2),  In(StrArr),     In(StrArr),      // 1-5
    In(StrArr),     In(StrArr),     In(StrArr),     In(IntArr, 2),  In(StrArr),      // 6-10
    In(IntArr, 2),  In(IntArr, 2),  In(IntArr, 2),  In(RealArr, 2), In(IntArr, 2),   // 11-15
    In(IntArr, 2),  In(IntArr, 2),  In(IntArr, 2),  In(IntArr, 2),  In(IntArr, 2),   // 16-20
    In(IntArr, 2),  In(IntArr, 2),  In(StrArr),     In(StrArr),     In(Int),         // 21-25
    In(IntArr, 2),  In(IntArr, 25), In(IntArr, 25), In(IntArr, 25), In(IntArr, 25),  // 26-30
    In(IntArr, 25), In(StrArr),     In(IntArr, 25), In(StrArr),     In(IntArr, 25),  // 31-35
    In(StrArr),     In(IntArr, 25), In(IntArr, 25), In(IntArr, 25), In(Int),         // 36-40
    In(IntArr, 40), In(IntArr, 2),                                                   // 41-42
    Out(Str)};

// --- User prompts -------------------------------------------------------------

constexpr Param KVO_GetFullPrompt[] = {
    In(Int),  In(Int),                                                 // 1-2
    Out(Str), Out(Str), Out(Int), Out(Str), Out(Str), Out(Int),        // 3-8
    Out(Int), Out(Int), Out(Int), Out(Int), Out(Str), Out(Date),       // 9-14
    Out(Date), Out(Str), Out(Str)};                                    // 15-17
constexpr Param KVO_GetFullPromptEx[] = {
    In(Int),  In(Int),  In(Str),                                       // 1-3
    Out(Int), Out(Str), Out(Str), Out(Int), Out(Str), Out(Str),        // 4-9
    Out(Int), Out(Int), Out(Int), Out(Int), Out(Int), Out(Str),        // 10-15
    Out(Date), Out(Date), Out(Str), Out(Int), Out(Date), Out(Str),     // 16-21
    Out(Str), Out(Str)};                                               // 22-23
constexpr Param KVO_DefinePrompt[] = {
    In(Int),       In(Int),       In(IntArr, 2), In(StrArr),    In(StrArr),     // 1-5
    In(IntArr, 2), In(StrArr),    In(StrArr),    In(IntArr, 2), In(IntArr, 2),  // 6-10
    In(IntArr, 2), In(IntArr, 2), In(IntArr, 2), In(StrArr),    In(StrArr),     // 11-15
    In(IntArr, 2), Out(Str)};

// --- Merge templates ----------------------------------------------------------

constexpr Param KVO_GetFullTemplate[] = {
    In(Int),  In(Int),                                                  // 1-2
    Out(Str), Out(Str), Out(Str), Out(Int), Out(Str), Out(Date),        // 3-8
    Out(Date), Out(Str), Out(Int), Out(IntArr), Out(Int), Out(IntArr),  // 9-14
    Out(Str)};
constexpr Param KVO_GetFullTemplateEx[] = {
    In(Int),  In(Int),  In(Str),                                        // 1-3
    Out(Int), Out(Str), Out(Str), Out(Str), Out(Int), Out(Str),         // 4-9
    Out(Date), Out(Date), Out(Str), Out(Int), Out(IntArr), Out(Int),    // 10-15
    Out(IntArr), Out(Int), Out(Date), Out(Str), Out(Str), Out(Str)};    // 16-21
constexpr Param KVO_DefineTemplate[] = {
    In(Int),       In(Int),        In(IntArr, 2), In(StrArr),    In(StrArr),      // 1-5
    In(StrArr),    In(IntArr, 2),  In(StrArr),    In(StrArr),    In(Int),         // 6-10
    In(IntArr, 2), In(IntArr, 10), In(Int),       In(IntArr, 2), In(IntArr, 13),  // 11-15
    In(IntArr, 2), Out(Str)};

// --- Cross-validations --------------------------------------------------------

constexpr Param KVO_GetFullXValid[] = {
    In(Int),  In(Int),                                                  // 1-2
    Out(Str), Out(Str), Out(Int), Out(Str), Out(Int), Out(Int),         // 3-8
    Out(Date), Out(Date), Out(Str), Out(Int), Out(IntArr), Out(StrArr), // 9-14
    Out(Str)};
constexpr Param KVO_GetFullXValidEx[] = {
    In(Int),  In(Int),  In(Str),                                        // 1-3
    Out(Int), Out(Str), Out(Str), Out(Int), Out(Str), Out(Int),         // 4-9
    Out(Int), Out(Date), Out(Date), Out(Str), Out(Int), Out(IntArr),    // 10-15
    Out(StrArr), Out(Int), Out(Date), Out(Str), Out(Str), Out(Str)};    // 16-21
constexpr Param KVO_GetFullXVEx2[] = {
    In(Int),  In(Int),  In(Str),                                        // 1-3
    Out(Int), Out(Str), Out(Str), Out(Int), Out(Str), Out(Int),         // 4-9
    Out(Int), Out(Int), Out(Date), Out(Date), Out(Str), Out(Int),       // 10-15
    Out(IntArr), Out(StrArr), Out(Int), Out(Date), Out(Str), Out(Str),  // 16-21
    Out(Str)};
constexpr Param KVO_DefineXValid[] = {
    In(Int),       In(Int),       In(IntArr, 2),  In(StrArr),    In(StrArr),     // 1-5
    In(IntArr, 2), In(StrArr),    In(IntArr, 2),  In(IntArr, 2), In(StrArr),     // 6-10
    In(Int),       In(IntArr, 2), In(IntArr, 11), In(StrArr),    In(IntArr, 2),  // 11-15
    Out(Str)};
constexpr Param KVO_DefineXValidEx2[] = {
    In(Int),       In(Int),       In(IntArr, 2),  In(StrArr),     In(StrArr),     // 1-5
    In(IntArr, 2), In(StrArr),    In(IntArr, 2),  In(IntArr, 2),  In(IntArr, 2),  // 6-10
    In(StrArr),    In(Int),       In(IntArr, 2),  In(IntArr, 12), In(StrArr),     // 11-15
    In(IntArr, 2), In(IntArr, 2), In(RealArr, 2), In(StrArr),     In(StrArr),     // 16-20
    Out(Str)};
constexpr Param KVO_GetXValidData[] = {
    In(Int),     In(Int),     In(StrArr),  In(Int),                      // 1-4
    Out(Int),    Out(IntArr), Out(StrArr), Out(StrArr), Out(StrArr),     // 5-9
    Out(StrArr), Out(StrArr), Out(RealArr), Out(RealArr), Out(Str)};     // 10-14
constexpr Param KVO_DefineXValidData[] = {
    In(Int),    In(Int),    In(Int),    In(Int),    In(IntArr, 4), In(StrArr),  // 1-6
    In(StrArr), In(StrArr), In(StrArr), In(StrArr), In(IntArr, 4),              // 7-11
    Out(Str)};

constexpr Service kServices[] = {
    {"KVO_DefineActionHierarchy", KVO_DefineActionHierarchy},
    {"KVO_DefineCalendar", KVO_DefineCalendar},
    {"KVO_DefineCalendarEx", KVO_DefineCalendarEx},
    {"KVO_DefineConfiguration", KVO_DefineConfiguration},
    {"KVO_DefineConfigurationEx", KVO_DefineConfigurationEx},
    {"KVO_DefineExtServ", KVO_DefineExtServ},
    {"KVO_DefinePrompt", KVO_DefinePrompt},
    {"KVO_DefineTemplate", KVO_DefineTemplate},
    {"KVO_DefineXValid", KVO_DefineXValid},
    {"KVO_DefineXValidData", KVO_DefineXValidData},
    {"KVO_DefineXValidEx2", KVO_DefineXValidEx2},
    {"KVO_ExGetFullConfiguration", KVO_ExGetFullConfiguration, NoErrorText},
    {"KVO_GetActionHierarNames", KVO_GetActionHierarNames},
    {"KVO_GetCalendarNames", NamesKeyTwoTextsDate},
    {"KVO_GetConfigurationNames", NamesKeyTwoTextsDate},
    {"KVO_GetExtServNames", KVO_GetExtServNames},
    {"KVO_GetFullActionHierar", KVO_GetFullActionHierar},
    {"KVO_GetFullCalendar", KVO_GetFullCalendar},
    {"KVO_GetFullCalendarEx", KVO_GetFullCalendarEx},
    {"KVO_GetFullConfigEx2", KVO_GetFullConfigEx2},
    {"KVO_GetFullConfiguration", KVO_GetFullConfiguration},
    {"KVO_GetFullExtServ", KVO_GetFullExtServ},
    {"KVO_GetFullPrompt", KVO_GetFullPrompt},
    {"KVO_GetFullPromptEx", KVO_GetFullPromptEx},
    {"KVO_GetFullTemplate", KVO_GetFullTemplate},
    {"KVO_GetFullTemplateEx", KVO_GetFullTemplateEx},
    {"KVO_GetFullXVEx2", KVO_GetFullXVEx2},
    {"KVO_GetFullXValid", KVO_GetFullXValid},
    {"KVO_GetFullXValidEx", KVO_GetFullXValidEx},
    {"KVO_GetPromptNames", NamesKeyTwoTextsDate},
    {"KVO_GetTemplateNames", NamesKeyTwoTextsIntDate},
    {"KVO_GetXValidData", KVO_GetXValidData},
    {"KVO_GetXValidNames", NamesKeyTwoTextsIntDate},
};
}  // namespace

const Family KindsFamily{"Kinds", kServices};

}  // namespace svc
