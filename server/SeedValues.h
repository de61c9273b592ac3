#pragma once
// What the starter data's seeds share: stored values written short, and an
// object saved only when it is not there yet (a seed runs at every start).
#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "server/ObjectStore.h"

namespace corvex::seed {

inline StoredValue Txt(const char* s) { return std::string(s); }
inline StoredValue Num(int64_t n) { return n; }

inline void Put(ObjectStore& store, double stamp, int32_t classKey, int32_t key,
                std::map<int32_t, StoredValue> values, bool obsolete = false) {
  if (!store.Exists(classKey, key)) store.Save({classKey, key, std::move(values), {}, obsolete}, stamp);
}

}  // namespace corvex::seed
