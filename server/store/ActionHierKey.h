#pragma once
// The object key of an action hierarchy entry: the composite of its parent
// and action keys, (parent - 1) * 46340 + action. Both lock services name an
// entry by it, the older one directly and the newer one by the pair, so they
// name one lock.
#include <cstdint>
#include <optional>
#include <utility>

namespace corvex {

constexpr int32_t ActionHierClass = 28;
constexpr int32_t ActionHierBlock = 46340;

// None when the pair has no composite key of its own (a key below 1, an
// action key beyond one block, or a product beyond 32 bits): such a key would
// name another pair too.
constexpr std::optional<int32_t> ActionHierKey(int32_t parent, int32_t action) {
  if (parent < 1 || action < 1 || action > ActionHierBlock) return std::nullopt;
  const int64_t key = static_cast<int64_t>(parent - 1) * ActionHierBlock + action;
  if (key > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(key);
}

// The (parent, action) pair a composite key names; none for a key below 1.
constexpr std::optional<std::pair<int32_t, int32_t>> ActionHierPair(int32_t key) {
  if (key < 1) return std::nullopt;
  return std::pair{(key - 1) / ActionHierBlock + 1, (key - 1) % ActionHierBlock + 1};
}

}  // namespace corvex
