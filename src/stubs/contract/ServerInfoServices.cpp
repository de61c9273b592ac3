// Server information, session and message services.
#include "src/stubs/contract/ServiceContract.h"

namespace svc {

namespace {
using enum Type;

constexpr Param KHT_GetServerVersion[] = {Out(Int), Out(Int), Out(Int), Out(Int)};
constexpr Param GetServerInfo[] = {In(Int), In(Int), Out(Int), Out(IntArr), Out(IntArr), Out(StrArr), Out(RealArr),
                                   Out(Str)};
constexpr Param KVU_ProcInfo[] = {In(Int),  Out(Int),    Out(Int),    Out(Int),   Out(Int),
                                  Out(Int), Out(Int),    Out(IntArr), Out(IntArr), Out(StrArr)};
constexpr Param KJB_GetSecurityProfileEx[] = {In(Int), Out(Str), Out(Int), Out(Str), Out(Str), Out(Str), Out(Str)};
constexpr Param KJB_GetMessageHelp[] = {In(Int), In(Str), Out(Str), Out(Str), Out(Str), Out(Str), Out(Str)};
constexpr Param FASP_GetSysMessage[] = {In(Int),     In(Int),     In(Int),     In(Int),    In(Real),
                                        Out(Int),    Out(IntArr), Out(IntArr), Out(IntArr), Out(RealArr),
                                        Out(IntArr), Out(IntArr), Out(StrArr), Out(Str)};
constexpr Param KNY_WriteClientTraceEx[] = {In(Int), In(Int), In(Int), In(Int), In(Int), In(Int), In(StrArr),
                                            Out(Str)};
constexpr Param KVO_GetMsgTrace[] = {In(Int),   In(Int), In(Int),  In(Int),  In(Int),    In(Int16), In(Int),
                                     In(Int16), In(Str), In(Date), In(Int),  Out(Str),   Out(Int),  Out(StrArr),
                                     Out(Str)};

constexpr Service kServices[] = {
    {"FASP_GetSysMessage", FASP_GetSysMessage},
    {"KHT_GetServerVersion", KHT_GetServerVersion, NoErrorText},
    {"KJB_GetMessageHelp", KJB_GetMessageHelp},
    {"KJB_GetSecurityProfileEx", KJB_GetSecurityProfileEx},
    {"KJB_GetServerInfo", GetServerInfo},
    {"KNY_WriteClientTraceEx", KNY_WriteClientTraceEx},
    {"KVO_GetMsgTrace", KVO_GetMsgTrace},
    {"KVU_GetServerInfoEx", GetServerInfo},
    {"KVU_ProcInfo", KVU_ProcInfo, NoErrorText},
};
}  // namespace

const Family ServerInfoFamily{"ServerInfo", kServices};

}  // namespace svc
