#pragma once
// What the starter data's seeds share: stored values written short, and an
// object saved only when it is not there yet.
#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "server/store/FactValues.h"
#include "server/store/ObjectStore.h"
#include "server/store/SearchStore.h"

namespace corvex::seed {

inline StoredValue Txt(const char* s) { return std::string(s); }
inline StoredValue Num(int64_t n) { return n; }

// A starter class: its name (also its display name), usage flags and name fact.
inline std::map<int32_t, StoredValue> ClassValues(const char* name, int64_t usage, int32_t nameFact) {
  return {{10001, std::string(name)}, {10002, std::string(name)}, {facts::ClassUsage, usage},
          {10022, int64_t{100}},      {facts::ClassNameFact, int64_t{nameFact}}};
}

// A starter fact of a class: its name (also its display name) and type, no initial state,
// the derivation (1 none) and usage given.
inline std::map<int32_t, StoredValue> FactValues(const char* name, int32_t type, int32_t ownerClass,
                                                 int64_t derivation = 1, int64_t usage = 3) {
  return {{facts::FactName, std::string(name)}, {20002, std::string(name)},   {facts::FactType, int64_t{type}},
          {20004, int64_t{0}},                  {20005, derivation},          {facts::FactOwnerClass, int64_t{ownerClass}},
          {20015, usage}};
}

// A public starter search of a class (owner 0), listing its result fact: its
// name (also its display name), And between groups, obsolete objects left out,
// effective date source 3; whether it is available (70013) as given.
inline std::map<int32_t, StoredValue> SearchValues(const std::string& name, int32_t classKey, int32_t resultFact,
                                                   int64_t available) {
  return {{70001, name},
          {70002, name},
          {70004, int64_t{0}},
          {search::ClassSearched, int64_t{classKey}},
          {search::ResultFact, int64_t{resultFact}},
          {search::IncludeObsolete, int64_t{0}},
          {search::SearchOperator, int64_t{search::And}},
          {70013, available},
          {70032, int64_t{3}}};
}

inline void Put(ObjectStore& store, double stamp, int32_t classKey, int32_t key,
                std::map<int32_t, StoredValue> values, bool obsolete = false) {
  if (!store.Exists(classKey, key)) store.Save({classKey, key, std::move(values), {}, obsolete}, stamp);
}

// A public starter search of a class with no groups, clauses or bin-refs
// (SearchValues, available), made once.
inline void PutListSearch(ObjectStore& store, double stamp, int32_t key, const std::string& name, int32_t classKey,
                          int32_t resultFact) {
  if (store.Exists(search::ClassKey, key)) return;
  ObjectChange c{search::ClassKey, key, SearchValues(name, classKey, resultFact, 1), {}, false};
  c.Children[search::GroupSet];
  c.Children[search::ClauseSet];
  c.Children[search::BinRefSet];
  store.Save(c, stamp);
}

// A picture of side x side pixels, blue with a red top row, as a 24-bit BMP
// in base64: the form an icon's picture is stored in.
inline std::string IconBmpBase64(int side) {
  const int row = side * 3, size = 54 + row * side;
  std::string b(static_cast<size_t>(size), '\0');
  auto put32 = [&b](int at, int32_t v) {
    for (int i = 0; i < 4; ++i) b[static_cast<size_t>(at + i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  b[0] = 'B';
  b[1] = 'M';
  put32(2, size);
  put32(10, 54);
  put32(14, 40);
  put32(18, side);
  put32(22, side);
  b[26] = 1;
  b[28] = 24;
  put32(34, row * side);
  for (int y = 0; y < side; ++y)  // bottom-up rows: the last one is the top
    for (int x = 0; x < side; ++x) {
      const size_t at = static_cast<size_t>(54 + y * row + x * 3);
      const bool top = y == side - 1;
      b[at] = static_cast<char>(top ? 0 : 255);  // blue
      b[at + 2] = static_cast<char>(top ? 255 : 0);  // red
    }
  static const char* abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (size_t i = 0; i < b.size(); i += 3) {
    const uint32_t n = (static_cast<uint8_t>(b[i]) << 16) | (i + 1 < b.size() ? static_cast<uint8_t>(b[i + 1]) << 8 : 0) |
                       (i + 2 < b.size() ? static_cast<uint8_t>(b[i + 2]) : 0);
    out += abc[(n >> 18) & 63];
    out += abc[(n >> 12) & 63];
    out += i + 1 < b.size() ? abc[(n >> 6) & 63] : '=';
    out += i + 2 < b.size() ? abc[n & 63] : '=';
  }
  return out;
}

}  // namespace corvex::seed
