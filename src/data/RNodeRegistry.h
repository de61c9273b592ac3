#pragma once
// Tree nodes that show objects are remembered in the objects as ids of this
// registry, never as pointers: a window registers its nodes and forgets them
// all when it closes, after which their ids find nothing.
#include <unordered_map>

class TRNodeRegistry {
 public:
  // A new id (never 0, never reused) for a node of an owner (its window).
  int Add(const void* owner, void* node);
  void* Find(int id) const;  // null for 0, a forgotten or an unknown id
  // The same, but null too when another owner registered the id.
  void* FindOwned(int id, const void* owner) const;
  void Forget(int id) { FNodes.erase(id); }
  void ForgetOwner(const void* owner);
  int Count() const { return static_cast<int>(FNodes.size()); }

 private:
  struct Entry {
    const void* Owner;
    void* Node;
  };
  std::unordered_map<int, Entry> FNodes;
  int FLastId = 0;
};

// The program's one registry of tree nodes.
TRNodeRegistry& NodeRegistry();
