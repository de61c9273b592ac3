#include "server/store/StagedObjects.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace corvex {

const StagedObject* StagedObjects::Find(int32_t classKey, int32_t key) const {
  auto it = FObjects.find({classKey, key});
  return it == FObjects.end() ? nullptr : &it->second;
}

StagedObjects::Range StagedObjects::OfClass(int32_t classKey) const {
  return {FObjects.lower_bound({classKey, INT32_MIN}), FObjects.upper_bound({classKey, INT32_MAX})};
}

std::optional<double> StagedObjects::ClassStamp(int32_t classKey) const {
  auto it = FClassStamps.find(classKey);
  return it == FClassStamps.end() ? std::nullopt : std::optional<double>(it->second);
}

StagedObject& StagedObjects::Change(int32_t classKey, int32_t key,
                                    const std::function<std::optional<StoredObject>()>& stored) {
  ++FGeneration;
  auto it = FObjects.find({classKey, key});
  if (FOpen)
    FUndo.push_back({{classKey, key}, false, it == FObjects.end() ? nullptr : std::make_unique<StagedObject>(it->second), {}});
  if (it != FObjects.end()) return it->second;
  StagedObject entry;
  entry.Now = stored();
  entry.Stored = entry.Now.has_value();
  if (entry.Stored) entry.Base = entry.ViewOf = entry.Now->LastUpdate;
  entry.StoredCurrent = entry.Stored && !entry.Now->Obsolete();
  entry.Rewrite = !entry.Stored;
  StagedObject& made = FObjects.emplace(Key{classKey, key}, std::move(entry)).first->second;
  if (!FIndexes.empty()) IndexEntry({classKey, key}, made);
  return made;
}

void StagedObjects::Refresh(int32_t classKey, int32_t key, StoredObject view, double storedStamp) {
  auto it = FObjects.find({classKey, key});
  if (it == FObjects.end()) return;
  it->second.Now = std::move(view);
  it->second.ViewOf = storedStamp;
  if (!FIndexes.empty()) IndexEntry(it->first, it->second);
}

std::optional<std::variant<long double, std::string>> ValueKeyOf(const StoredValue& v) {
  if (const auto* i = std::get_if<int64_t>(&v)) return static_cast<long double>(*i);
  if (const auto* d = std::get_if<double>(&v))
    return std::isnan(*d) ? std::nullopt : std::optional<std::variant<long double, std::string>>(static_cast<long double>(*d));
  if (const auto* s = std::get_if<std::string>(&v)) return *s;
  return std::nullopt;  // a null holds nothing
}

namespace {
auto IndexKey(const StoredValue& v) { return ValueKeyOf(v); }
}  // namespace

void StagedObjects::Index(int32_t classKey, int32_t key, int32_t attr, const StoredValue& value) {
  auto index = FIndexes.find({classKey, attr});
  if (index == FIndexes.end()) return;
  if (auto k = IndexKey(value)) {
    std::vector<int32_t>& keys = index->second[std::move(*k)];
    if (keys.empty() || keys.back() != key) keys.push_back(key);
  }
}

void StagedObjects::IndexEntry(const Key& id, const StagedObject& entry) {
  if (!entry.Now) return;
  for (auto it = FIndexes.lower_bound({id.first, INT32_MIN}); it != FIndexes.end() && it->first.first == id.first; ++it)
    if (auto k = IndexKey(entry.Now->Value(it->first.second))) {
      std::vector<int32_t>& keys = it->second[std::move(*k)];
      if (keys.empty() || keys.back() != id.second) keys.push_back(id.second);
    }
}

std::vector<int32_t> StagedObjects::MayHold(int32_t classKey, int32_t attr, const StoredValue& value) {
  std::optional<ValueKey> wanted = IndexKey(value);
  if (!wanted) return {};
  auto [index, made] = FIndexes.try_emplace({classKey, attr});
  if (made)
    for (auto [it, end] = OfClass(classKey); it != end; ++it)
      if (it->second.Now)
        if (auto k = IndexKey(it->second.Now->Value(attr))) index->second[std::move(*k)].push_back(it->first.second);
  auto found = index->second.find(*wanted);
  if (found == index->second.end()) return {};
  std::vector<int32_t> keys = found->second;
  std::sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  return keys;
}

void StagedObjects::TouchClass(int32_t classKey, double stamp) {
  ++FGeneration;
  auto [it, added] = FClassStamps.try_emplace(classKey, stamp);
  if (!added && stamp <= it->second) return;  // nothing to take back: every object of a define touches its class
  if (FOpen) FUndo.push_back({{classKey, 0}, true, nullptr, added ? std::nullopt : std::optional(it->second)});
  if (!added) it->second = stamp;
}

bool StagedObjects::Forget(int32_t classKey, int32_t key) {
  ++FGeneration;
  auto it = FObjects.find({classKey, key});
  if (it == FObjects.end()) return false;
  if (FOpen) FUndo.push_back({{classKey, key}, false, std::make_unique<StagedObject>(it->second), {}});
  FObjects.erase(it);
  return true;
}

StagedObjects StagedObjects::Take(const std::vector<Key>& keys) {
  ++FGeneration;
  StagedObjects part;
  std::set<int32_t> removedOf;  // classes of which the part removes objects
  for (const Key& id : keys) {
    auto it = FObjects.find(id);
    if (it == FObjects.end() || part.FObjects.count(id)) continue;
    const StagedObject& moved = part.FObjects.emplace(id, std::move(it->second)).first->second;
    FObjects.erase(it);
    if (moved.Now) {
      double& stamp = part.FClassStamps[id.first];
      stamp = std::max(stamp, moved.Now->LastUpdate);
    } else {
      removedOf.insert(id.first);
    }
  }
  // A removal keeps no stamp of its own: the class's as the transaction has it.
  for (int32_t classKey : removedOf)
    if (!part.FClassStamps.count(classKey))
      if (auto stamp = ClassStamp(classKey)) part.FClassStamps[classKey] = *stamp;
  return part;
}

void StagedObjects::PutBack(StagedObjects&& part) {
  ++FGeneration;
  for (auto& [id, entry] : part.FObjects) {
    auto [it, added] = FObjects.try_emplace(id, std::move(entry));
    if (added && !FIndexes.empty()) IndexEntry(it->first, it->second);
  }
  part.FObjects.clear();
}

size_t StagedObjects::Open() {
  ++FOpen;
  return FUndo.size();
}

// An inner scope's changes are kept in the log: an outer scope may still take them back.
void StagedObjects::Keep() {
  if (--FOpen == 0) FUndo.clear();
}

void StagedObjects::Undo(size_t mark) {
  ++FGeneration;
  while (FUndo.size() > mark) {
    Before& b = FUndo.back();
    if (b.IsClass) {
      if (b.Stamp)
        FClassStamps[b.Object.first] = *b.Stamp;
      else
        FClassStamps.erase(b.Object.first);
    } else if (b.Entry) {
      auto it = FObjects.insert_or_assign(b.Object, std::move(*b.Entry)).first;
      if (!FIndexes.empty()) IndexEntry(it->first, it->second);
    } else {
      FObjects.erase(b.Object);
    }
    FUndo.pop_back();
  }
  if (--FOpen == 0) FUndo.clear();
}

bool SameStoredValue(const StoredValue& a, const StoredValue& b) {
  auto number = [](const StoredValue& v) -> std::optional<long double> {
    if (const auto* i = std::get_if<int64_t>(&v)) return static_cast<long double>(*i);
    if (const auto* d = std::get_if<double>(&v)) return static_cast<long double>(*d);
    return std::nullopt;
  };
  if (auto x = number(a), y = number(b); x && y) return *x == *y;
  const auto* s = std::get_if<std::string>(&a);
  const auto* t = std::get_if<std::string>(&b);
  return s && t && *s == *t;
}

}  // namespace corvex
