#pragma once
// The object key of an action hierarchy entry: the composite of its parent
// and action keys, (parent - 1) * 46340 + action. Both lock services name an
// entry by it, the older one directly and the newer one by the pair.
#include <cstdint>
#include <optional>

namespace corvex {

constexpr int32_t ActionHierBlock = 46340;

// None when the pair has no composite key of its own (a key below 1, an
// action key beyond one block, or a product beyond 32 bits).
std::optional<int32_t> ActionHierKey(int32_t parent, int32_t action);

}  // namespace corvex
