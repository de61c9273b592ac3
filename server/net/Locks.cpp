#include "server/net/Locks.h"

#include "server/net/Sessions.h"

namespace corvex {

bool LockTable::Take(int32_t classKey, int32_t key, const LockHolder& holder, const SessionTable& sessions,
                     LockHolder* other) {
  std::lock_guard lock(FMutex);
  auto [it, added] = FLocks.try_emplace({classKey, key}, holder);
  if (added) return true;
  if (it->second.SessionId != holder.SessionId && sessions.IsLive(it->second.SessionId)) {
    if (other) *other = it->second;
    return false;
  }
  std::vector<int64_t> identity = holder.Identity.empty() ? it->second.Identity : holder.Identity;
  it->second = holder;
  it->second.Identity = std::move(identity);
  return true;
}

bool LockTable::HeldBy(int32_t classKey, int32_t key, int32_t sessionId) const {
  std::lock_guard lock(FMutex);
  auto it = FLocks.find({classKey, key});
  return it != FLocks.end() && it->second.SessionId == sessionId;
}

std::optional<int32_t> LockTable::KeyByIdentity(int32_t classKey, const std::vector<int64_t>& identity,
                                                int32_t sessionId) const {
  std::lock_guard lock(FMutex);
  for (auto it = FLocks.lower_bound({classKey, INT32_MIN}); it != FLocks.end() && it->first.first == classKey; ++it)
    if (it->second.SessionId == sessionId && !identity.empty() && it->second.Identity == identity)
      return it->first.second;
  return std::nullopt;
}

void LockTable::Release(int32_t classKey, int32_t key, int32_t sessionId) {
  std::lock_guard lock(FMutex);
  auto it = FLocks.find({classKey, key});
  if (it != FLocks.end() && it->second.SessionId == sessionId) FLocks.erase(it);
}

void LockTable::ReleaseClass(int32_t classKey, int32_t sessionId) {
  std::lock_guard lock(FMutex);
  for (auto it = FLocks.lower_bound({classKey, INT32_MIN}); it != FLocks.end() && it->first.first == classKey;)
    it = it->second.SessionId == sessionId ? FLocks.erase(it) : std::next(it);
}

void LockTable::ReleaseSession(int32_t sessionId) {
  std::lock_guard lock(FMutex);
  for (auto it = FLocks.begin(); it != FLocks.end();)
    it = it->second.SessionId == sessionId ? FLocks.erase(it) : std::next(it);
}

size_t LockTable::CountOf(int32_t sessionId) const {
  std::lock_guard lock(FMutex);
  size_t n = 0;
  for (const auto& [k, h] : FLocks) n += h.SessionId == sessionId;
  return n;
}

std::optional<int32_t> KeyIssuer::Issue(int32_t classKey, int32_t floor, int32_t max) {
  std::lock_guard lock(FMutex);
  int32_t& last = FLast[classKey];
  if (floor > last) last = floor;
  if (last >= max) return std::nullopt;
  return ++last;
}

}  // namespace corvex
