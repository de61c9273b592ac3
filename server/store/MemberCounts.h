#pragma once
// The counts of members kept by the writes that do not go through a commit's
// staging (an import outside a global transaction), and mended at the start
// where a database holds a count that is missing or differs from its members.
#include <cstddef>

#include "server/store/FactValues.h"

namespace corvex::facts {

// Puts the moves of a call's writes on the counts its session reads: in a
// global transaction on the session's view (the commit stores them), else
// on what is stored, inside the caller's write. A stored count that is
// missing, or that the moves would take below 0, is counted afresh.
void MoveCounts(ObjectStore& store, const CountMoves& moves, double stamp);

// Sets every count (the owner's value or a dated version's) that is not
// stored or differs from the number of members naming the owner, in one
// write. Answers how many owners were mended.
size_t MendCounts(Store& db);

}  // namespace corvex::facts
