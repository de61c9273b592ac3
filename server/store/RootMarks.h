#pragma once
// The transaction roots of one session's runtime data layer: what each root
// (a dataset tree, named by its root object) locked, created or removed, and
// which root an object's changes belong to. Kept with the session's state,
// so they end with the session; the global commit and abort settle them.
//
// Several open roots may hold one object (two windows each lock a line with
// its order). Its changes belong to one root: the one that made them. A
// change that names its root (a creation, a removal) is that root's; one that
// names none (a fact update) is the root's that alone holds the object, and
// refused while several hold it. Once it holds changes, no other root may
// lock or remove it until they are stored or taken back.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace corvex {

class RootMarks {
 public:
  using RootId = std::pair<int32_t, int32_t>;  // (class, key)

  struct Noted {
    int32_t ClassKey, Key;
    bool Created;
    bool Own;  // its changes are the root's
  };

  // A root holds the object (a lock, a creation or a removal under it); a
  // root of 0 is the object itself.
  void Hold(int32_t classKey, int32_t key, RootId root, bool created);
  // The root of a change that names it took the object's changes.
  void ChangedBy(int32_t classKey, int32_t key, RootId root);
  // The root a change naming no root is for: the one open root holding the
  // object. None when no root holds it; several (answered in *several) when
  // more than one does and the change cannot be given to one.
  std::optional<RootId> OnlyHolder(int32_t classKey, int32_t key, bool* several) const;
  // The open root whose unsaved changes the object holds, if any.
  std::optional<RootId> ChangedUnder(int32_t classKey, int32_t key) const;
  bool Created(int32_t classKey, int32_t key) const;
  // The objects a root holds; the root itself, when noted, among them.
  std::vector<Noted> Under(RootId root) const;
  // Whether another open root still holds the object.
  bool HeldByOther(int32_t classKey, int32_t key, RootId ending) const;
  // Ends a root's hold on the objects it held; answers those no other root
  // holds, whose locks go. Created ones stay known as created after a commit.
  std::vector<Noted> End(RootId root, const std::vector<Noted>& held, bool commit);

  // The session's global transaction ended: every change is stored (commit)
  // or taken back (abort); the roots keep their locks. An object made and
  // taken back by the abort is forgotten.
  void Settle(bool commit);
  // The session's locks went (an idle abort): no root holds anything. The
  // roots that were open are remembered until their own cancel, which has
  // nothing left to take back.
  void Clear();
  // Whether the root was open when the session's locks went; forgets it.
  bool TakeAborted(RootId root) { return FAborted.erase(root) > 0; }

 private:
  struct Entry {
    RootId Owner{0, 0};    // the root its changes belong to
    std::set<RootId> Roots;  // the open roots holding it
    bool Created = false;
    bool CreationStored = false;
    bool Changed = false;  // by its owner, not yet stored or taken back
  };
  // A root's terminate looks at what it holds, not at every object the
  // session ever made (those stay known): the objects by root holding them.
  void Link(RootId object, Entry& e, RootId root);
  void Unlink(RootId object, Entry& e, RootId root);
  std::map<RootId, Entry> FObjects;  // by (class, key)
  std::map<RootId, std::set<RootId>> FHeld;  // by root: the objects whose Roots name it
  std::set<RootId> FAborted;
};

}  // namespace corvex
