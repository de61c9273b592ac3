#pragma once
// Rows for a define service made up from its row of the service table, for
// tests and benchmarks that need many objects.
#include <cstdint>
#include <vector>

#include "platform/nqw32/wire/Wire.h"

// The inputs of the service for rows with these keys (parameter 3): the
// session id first, the row count, texts and numbers made up, parameter 20
// (a fact's owning class) as given. A round other than 0 makes other values
// of the same rows: every text ends in "-r<round>" and parameters 22 and 23
// (numbers of a fact the value index does not hold) add the round.
std::vector<nqw::wire::Value> MadeUpDefineInputs(const char* service, int32_t sessionId,
                                                 const std::vector<int32_t>& keys, int32_t owner, int round = 0);
