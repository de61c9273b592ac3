#pragma once
// Rows for a define service made up from its row of the service table, for
// tests and benchmarks that need many objects.
#include <cstdint>
#include <vector>

#include "platform/nqw32/wire/Wire.h"

// The inputs of the service for rows with these keys (parameter 3): the
// session id first, the row count, texts and numbers made up, parameter 20
// (a fact's owning class) as given.
std::vector<nqw::wire::Value> MadeUpDefineInputs(const char* service, int32_t sessionId,
                                                 const std::vector<int32_t>& keys, int32_t owner);
