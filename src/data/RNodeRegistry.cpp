#include "src/data/RNodeRegistry.h"

int TRNodeRegistry::Add(const void* owner, void* node) {
  FNodes[++FLastId] = {owner, node};
  return FLastId;
}

void* TRNodeRegistry::Find(int id) const {
  auto it = FNodes.find(id);
  return it == FNodes.end() ? nullptr : it->second.Node;
}

void* TRNodeRegistry::FindOwned(int id, const void* owner) const {
  auto it = FNodes.find(id);
  return it == FNodes.end() || it->second.Owner != owner ? nullptr : it->second.Node;
}

void TRNodeRegistry::ForgetOwner(const void* owner) {
  std::erase_if(FNodes, [owner](const auto& entry) { return entry.second.Owner == owner; });
}

TRNodeRegistry& NodeRegistry() {
  static TRNodeRegistry registry;
  return registry;
}
