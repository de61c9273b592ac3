#include "server/store/RootMarks.h"

namespace corvex {

void RootMarks::Link(RootId object, Entry& e, RootId root) {
  e.Roots.insert(root);
  FHeld[root].insert(object);
}

void RootMarks::Unlink(RootId object, Entry& e, RootId root) {
  e.Roots.erase(root);
  if (auto held = FHeld.find(root); held != FHeld.end() && held->second.erase(object) && held->second.empty())
    FHeld.erase(held);
}

void RootMarks::Hold(int32_t classKey, int32_t key, RootId root, bool created) {
  if (root.first <= 0 || root.second <= 0) root = {classKey, key};
  FAborted.erase(root);  // open again
  Entry& e = FObjects[{classKey, key}];
  // An object without changes goes with the last root to hold it: its commit
  // takes whatever else the transaction staged on it.
  if (!e.Changed || created) e.Owner = root;
  Link({classKey, key}, e, root);
  e.Created = e.Created || created;
  e.Changed = e.Changed || created;
}

void RootMarks::ChangedBy(int32_t classKey, int32_t key, RootId root) {
  FAborted.erase(root);
  Entry& e = FObjects[{classKey, key}];
  e.Owner = root;
  Link({classKey, key}, e, root);
  e.Changed = true;
}

std::optional<RootMarks::RootId> RootMarks::OnlyHolder(int32_t classKey, int32_t key, bool* several) const {
  *several = false;
  auto it = FObjects.find({classKey, key});
  if (it == FObjects.end() || it->second.Roots.empty()) return std::nullopt;
  if (it->second.Roots.size() > 1) {
    *several = true;
    return std::nullopt;
  }
  return *it->second.Roots.begin();
}

std::optional<RootMarks::RootId> RootMarks::ChangedUnder(int32_t classKey, int32_t key) const {
  auto it = FObjects.find({classKey, key});
  if (it == FObjects.end() || !it->second.Changed || it->second.Roots.empty()) return std::nullopt;
  return it->second.Owner;
}

bool RootMarks::Created(int32_t classKey, int32_t key) const {
  auto it = FObjects.find({classKey, key});
  return it != FObjects.end() && it->second.Created;
}

std::vector<RootMarks::Noted> RootMarks::Under(RootId root) const {
  std::vector<Noted> out;
  auto held = FHeld.find(root);
  if (held == FHeld.end()) return out;
  for (const RootId& id : held->second)
    if (auto it = FObjects.find(id); it != FObjects.end())
      out.push_back({id.first, id.second, it->second.Created, it->second.Owner == root});
  return out;
}

bool RootMarks::HeldByOther(int32_t classKey, int32_t key, RootId ending) const {
  auto it = FObjects.find({classKey, key});
  if (it == FObjects.end()) return false;
  for (const RootId& r : it->second.Roots)
    if (r != ending) return true;
  return false;
}

std::vector<RootMarks::Noted> RootMarks::End(RootId root, const std::vector<Noted>& held, bool commit) {
  std::vector<Noted> free;
  for (const Noted& n : held) {
    auto it = FObjects.find({n.ClassKey, n.Key});
    if (it == FObjects.end()) continue;
    Entry& e = it->second;
    Unlink(it->first, e, root);
    if (n.Own) {
      e.Changed = false;  // stored or taken back
      e.CreationStored = e.CreationStored || (commit && e.Created);
    }
    if (!e.Roots.empty()) {
      if (n.Own) e.Owner = *e.Roots.begin();
      continue;
    }
    free.push_back(n);
    if (!commit || !n.Created) FObjects.erase(it);
  }
  return free;
}

void RootMarks::Settle(bool commit) {
  for (auto it = FObjects.begin(); it != FObjects.end();) {
    Entry& e = it->second;
    e.Changed = false;
    if (commit)
      e.CreationStored = e.CreationStored || e.Created;
    else if (!e.CreationStored)
      e.Created = false;  // made and taken back: it is gone
    if (e.Roots.empty() && !e.Created)
      it = FObjects.erase(it);
    else
      ++it;
  }
}

void RootMarks::Clear() {
  for (const auto& [id, e] : FObjects) FAborted.insert(e.Roots.begin(), e.Roots.end());
  FObjects.clear();
  FHeld.clear();
}

}  // namespace corvex
