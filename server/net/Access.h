#pragma once
// Access levels of the caller: 0 none, 1 read-only, 2 full, per access code.
#include <cstdint>
#include <string_view>

namespace corvex {

class CallContext;

// The access code that guards changes to objects of a class.
std::string_view AccessCodeOfClass(int32_t classKey);
// The caller's level for an access code (0 when it has none).
int AccessLevel(CallContext& c, std::string_view code);
// True when the caller holds at least level for code; fails the call otherwise.
bool RequireAccess(CallContext& c, std::string_view code, int level = 2);
bool RequireClassAccess(CallContext& c, int32_t classKey, int level = 2);

}  // namespace corvex
