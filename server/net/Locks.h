#pragma once
// Object locks and new object keys, shared by every connection of the server.
//
// Locks are exclusive per object and belong to a session; they live in memory,
// outside any global transaction (an aborted commit keeps its locks) and end
// with their session. A lock held by a session that is no longer live counts
// as free.
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace corvex {

class SessionTable;

struct LockHolder {
  int32_t SessionId = 0;
  int32_t OperatorId = 0;
  std::string User;
  // For objects named by attributes rather than a key (an action hierarchy
  // entry by parent and action): those values, so a define finds the key.
  std::vector<int64_t> Identity;
};

class LockTable {
 public:
  // Takes (or keeps) the lock for the holder's session. False when another
  // live session holds it; other then names that session.
  bool Take(int32_t classKey, int32_t key, const LockHolder& holder, const SessionTable& sessions,
            LockHolder* other = nullptr);
  bool HeldBy(int32_t classKey, int32_t key, int32_t sessionId) const;
  // The key a session locked for an object named by its identity values.
  std::optional<int32_t> KeyByIdentity(int32_t classKey, const std::vector<int64_t>& identity,
                                       int32_t sessionId) const;
  void Release(int32_t classKey, int32_t key, int32_t sessionId);
  void ReleaseClass(int32_t classKey, int32_t sessionId);
  void ReleaseSession(int32_t sessionId);
  size_t CountOf(int32_t sessionId) const;

 private:
  mutable std::mutex FMutex;
  std::map<std::pair<int32_t, int32_t>, LockHolder> FLocks;
};

// New object keys: above the class's reserved keys (its core key limit), above
// every stored key and every key issued before, never twice.
class KeyIssuer {
 public:
  // floor: the highest key in use or reserved, as the caller's store sees it.
  // No key is left above max (an empty answer).
  std::optional<int32_t> Issue(int32_t classKey, int32_t floor, int32_t max = INT32_MAX);

 private:
  std::mutex FMutex;
  std::map<int32_t, int32_t> FLast;
};

}  // namespace corvex
