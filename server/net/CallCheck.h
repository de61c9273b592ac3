#pragma once
// Checking a decoded call against the service table (no store needed, so the
// frame fuzzer reaches it too).
#include <string>
#include <vector>

#include "platform/nqw32/wire/Wire.h"
#include "src/stubs/contract/ServiceContract.h"

namespace corvex {

// Checks every record of a call against its service's row: number of records,
// type codes, null flags, and array lengths against their count parameters.
// Empty when sound, else what is wrong.
std::string CheckCall(const svc::Service& def, const std::vector<nqw::wire::Value>& params);

}  // namespace corvex
