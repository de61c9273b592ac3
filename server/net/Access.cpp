#include "server/net/Access.h"

#include <string>

#include "server/handlers/Handlers.h"
#include "server/net/ServerMessages.h"

namespace corvex {

std::string_view AccessCodeOfClass(int32_t classKey) {
  switch (classKey) {
    case 1: return "KLS_CLA";
    case 2: return "KLS_FAC";
    case 3: case 52: case 154: case 155: case 156: case 157: case 158: case 159: case 160: case 161: case 162:
    case 163: case 166: case 177: case 178:
      return "KLS_IDT";
    case 7: return "KLS_SEA";
    case 8: return "KLS_PAR";
    case 9: return "KLS_CAL";
    case 10: return "KLS_MRG";
    case 21: return "KLS_BUS";
    case 22: return "KLS_VAL";
    case 24: return "KLS_MAP";
    case 25: case 26: case 27: return "KLS_TRIG";
    case 28: return "KLS_WRK";
    case 29: case 64: return "KLS_STA";
    case 31: return "KLS_PRM";
    case 50: case 168: return "KLS_MES";
    case 56: return "KLS_USR";
    case 65: return "KLS_ESC";
    case 66: return "KLS_SCR";
    case 69: return "KLS_IMG";
    case 70: return "KLS_ICO";
    case 149: return "KLS_NOT";
    case 153: return "KLS_MEN";
    case 164: return "KLS_OTV";
    case 171: return "KLS_AUD";
    default: return "KLS_DAT";  // stored data of any other class
  }
}

int AccessLevel(CallContext& c, std::string_view code) {
  Query q = c.Db.Sql("SELECT a.level FROM users u JOIN access_levels a ON a.profile_id = u.profile_id "
                     "WHERE u.id = ? AND a.code = ?");
  q.With(c.Caller.OperatorId, std::string(code));
  return q.Next() ? static_cast<int>(q.Int(0)) : 0;
}

bool RequireAccess(CallContext& c, std::string_view code, int level) {
  if (AccessLevel(c, code) >= level) return true;
  c.Fail(msg::Text(msg::NotPermitted, {{"Text", std::string(code)}}));
  return false;
}

bool RequireClassAccess(CallContext& c, int32_t classKey, int level) {
  return RequireAccess(c, AccessCodeOfClass(classKey), level);
}

}  // namespace corvex
