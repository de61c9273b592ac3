#pragma once
// The objects changed by a session's open global transaction: held in memory,
// read through by that session's own calls (ObjectStore merges them with the
// store), written to the store once, in one short write transaction, at
// commit. Staging touches no database, so it takes no lock and keeps no other
// session waiting, and a call costs what it does whatever is staged before it.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "server/store/ObjectStore.h"

namespace corvex {

// A session's change of an object. A new or removed object (Rewrite) is
// held whole in Now. A stored object's change is what the session changed,
// never a copy: the values of Attrs, the child sets of Sets, the dated saves,
// the obsolete date when set, and the counts of members moved. Every read,
// lock answer, check and commit puts it on the object as stored at that
// moment (ObjectStore::PutOnStored); Now is only the view as last read.
struct StagedObject {
  std::optional<StoredObject> Now;  // as the transaction leaves it; none: removed
  bool Stored = false;              // the store held it when it was first staged
  bool StoredCurrent = false;       // ... and not as obsolete
  // Its stored rows go at commit and Now is written whole (a new or removed
  // object); else only the values and child sets below are written.
  bool Rewrite = false;
  std::set<int32_t> Attrs;
  std::set<int32_t> Sets;
  // Values saved from a day on, in the order saved: each is put on the
  // object's dated versions as stored then (facts::ApplyDatedSave).
  std::vector<std::pair<double, std::map<int32_t, StoredValue>>> Dated;
  bool ObsoleteSet = false;  // Now's obsolete date is the session's
  bool Stamped = false;      // Now's stamp is one the session gave it
  double Base = 0;           // the stamp stored when it was first staged
  double ViewOf = 0;         // the stamp stored when Now was last put together
  // Staged only for the session's own reads (ObjectStore::ViewOnly): a commit
  // writes nothing of it. A change of the object's own ends that.
  bool ViewOnly = false;
  // Members the session's changes moved into (or, below 0, out of) the
  // object's reference subsets, by subset fact: its counts as the session
  // reads them are those stored plus these. A commit counts the members it
  // stores itself.
  std::map<int32_t, int64_t> Counted;
};

class StagedObjects {
 public:
  using Key = std::pair<int32_t, int32_t>;  // (class, key)
  using Map = std::map<Key, StagedObject>;
  using Range = std::pair<Map::const_iterator, Map::const_iterator>;

  const StagedObject* Find(int32_t classKey, int32_t key) const;
  Range OfClass(int32_t classKey) const;  // in key order
  const Map& Objects() const { return FObjects; }
  const std::map<int32_t, double>& ClassStamps() const { return FClassStamps; }
  std::optional<double> ClassStamp(int32_t classKey) const;
  bool Empty() const { return FObjects.empty() && FClassStamps.empty(); }

  // The entry of an object about to change; stored() reads it from the store
  // when it is staged for the first time.
  StagedObject& Change(int32_t classKey, int32_t key, const std::function<std::optional<StoredObject>()>& stored);
  // The view of a staged object read again, its change put on the object
  // stored with stamp storedStamp: its values go into the indexes.
  void Refresh(int32_t classKey, int32_t key, StoredObject view, double storedStamp);
  // Grows with every change of what is staged: what was worked out from the
  // staged objects holds while it stays.
  uint64_t Generation() const { return FGeneration; }
  void TouchClass(int32_t classKey, double stamp);
  // Takes back what the transaction staged for an object: its calls read the
  // stored one again (a new object is gone). False when nothing was staged.
  bool Forget(int32_t classKey, int32_t key);
  // Moves what the transaction staged for these objects out into staging of
  // their own, to be written apart from the rest (one transaction root's
  // changes ending with a commit while others stay open). Each class it
  // holds objects of is stamped with the latest of their stamps, so that the
  // rest of the transaction, committed later, still moves the class's stamp.
  // No open scope stages them again: once written they are stored, and a
  // later write of them would undo others' changes made since. A write that
  // fails gives them back with PutBack.
  StagedObjects Take(const std::vector<Key>& keys);
  void PutBack(StagedObjects&& part);

  // The keys, in order, of the staged objects of a class whose attribute may
  // hold the value (the caller checks each): a selection by value looks at
  // these, not at every staged object of its class, so a run that looks up
  // and stages row after row stays linear. A (class, attribute) gets its
  // index when first asked and keeps it up from then on.
  std::vector<int32_t> MayHold(int32_t classKey, int32_t attr, const StoredValue& value);
  // A staged object's attribute was given a value.
  void NoteValue(int32_t classKey, int32_t key, int32_t attr, const StoredValue& value) {
    if (!FIndexes.empty()) Index(classKey, key, attr, value);
  }

  // Scopes whose changes stay or go together (a call, a define); they nest.
  size_t Open();  // the mark to undo to
  void Keep();
  void Undo(size_t mark);

 private:
  struct Before {  // an entry or a class stamp as it was before a change in an open scope
    Key Object;
    bool IsClass = false;
    // Held apart: a define of 100,000 new objects logs as many entries
    // without one, and the log moves them as it grows.
    std::unique_ptr<StagedObject> Entry;
    std::optional<double> Stamp;
  };
  // Values as SameStoredValue compares them: numbers by value, texts by bytes.
  using ValueKey = std::variant<long double, std::string>;
  using ValueIndex = std::map<ValueKey, std::vector<int32_t>>;  // value -> keys that held it
  void Index(int32_t classKey, int32_t key, int32_t attr, const StoredValue& value);
  void IndexEntry(const Key& id, const StagedObject& entry);  // its values, for its class's indexes

  Map FObjects;
  // Keys never leave an index: one whose object changed since is checked
  // and passed over, and an undone change needs no care.
  std::map<std::pair<int32_t, int32_t>, ValueIndex> FIndexes;  // by (class, attribute)
  std::map<int32_t, double> FClassStamps;
  std::vector<Before> FUndo;
  size_t FOpen = 0;
  uint64_t FGeneration = 0;
};

// A scope of StagedObjects taken back unless kept.
class StagedScope {
 public:
  explicit StagedScope(StagedObjects& staged) : FStaged(staged), FMark(staged.Open()) {}
  ~StagedScope() {
    if (!FDone) FStaged.Undo(FMark);
  }
  StagedScope(const StagedScope&) = delete;
  StagedScope& operator=(const StagedScope&) = delete;
  void Keep() {
    FStaged.Keep();
    FDone = true;
  }

 private:
  StagedObjects& FStaged;
  size_t FMark;
  bool FDone = false;
};

// A value as SameStoredValue tells values apart, to key by: numbers by
// value, texts by bytes; none for a null (or NaN), which equals nothing.
std::optional<std::variant<long double, std::string>> ValueKeyOf(const StoredValue& v);

// Whether a stored value equals another as the store compares them: numbers
// by value, texts byte by byte, a null never.
bool SameStoredValue(const StoredValue& a, const StoredValue& b);

}  // namespace corvex
