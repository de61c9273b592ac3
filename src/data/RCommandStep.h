#pragma once
// One user command that changes several objects, as one step: it names the
// objects it will change, takes every lock before it changes any, and gives
// back the locks it took when one is refused, so a refusal changes nothing.
// A step whose locks are all taken is recorded with the data manager; Undo of
// any object it changed takes back everything the step changed (and the steps
// that share objects with it): stored objects as the server holds them,
// objects it made removed.
//
//   TRCommandStep step(lockFn);                 // the window's lock, or the data manager's
//   step.Add(ClsTab, tab).Add(ClsView, view);   // every object it will change
//   if (!step.LockAll()) return false;          // nothing changed, no lock of the step left
//   ... change them; step.Made(cls, key) for each object the command creates ...
#include <QList>
#include <QString>
#include <functional>
#include <set>
#include <utility>
#include <vector>

// An object by class and key.
using TRObjRef = std::pair<int, int>;

class TRCommandStep {
 public:
  // Takes the lock of one object; true when this session holds it.
  using TLock = std::function<bool(int classKey, int objKey)>;

  // Without a lock function the data manager's LockObject is used.
  explicit TRCommandStep(TLock lock = {});

  // Names an object the command will change; naming one twice is naming it once.
  // Objects may be added between LockAll calls, never after the first change.
  TRCommandStep& Add(int classKey, int objKey);
  TRCommandStep& Add(int classKey, const QList<int>& keys);

  // Takes every lock not held yet, in the order added. When one is refused,
  // every lock this step took is released and false is answered: Refused()
  // names the held object (the server's message, shown as for any refused
  // lock, names its holder). Once all are held the step is recorded for Undo.
  bool LockAll();

  // An object the command made: Undo of the step removes it.
  void Made(int classKey, int objKey);

  // The object whose lock was refused; {0, 0} when none was.
  TRObjRef Refused() const { return FRefused; }
  const std::vector<TRObjRef>& Objects() const { return FObjects; }

 private:
  TLock FLock;
  std::vector<TRObjRef> FObjects;
  std::set<TRObjRef> FLockedHere;  // locks this step took
  std::set<TRObjRef> FStored;      // objects stored before the step
  size_t FClassified = 0;          // objects of FObjects whose state before the step is known
  TRObjRef FRefused{0, 0};
};

// The steps recorded since the last commit or cancel, kept by the data manager.
class TRCommandJournal {
 public:
  // Records a step: the objects it changed, and those of them that were
  // stored before it (a stored object the step removed is read again on
  // Undo). Steps that share an object become one: undone together.
  void Record(const std::vector<TRObjRef>& objects, const std::set<TRObjRef>& stored);
  // Every object of the step holding object; empty when none holds it.
  std::vector<TRObjRef> GroupOf(TRObjRef object) const;
  bool Holds(TRObjRef object) const;
  // Whether the object was stored (not made in this session) when a step named it.
  bool WasStored(TRObjRef object) const { return FStored.count(object) > 0; }
  // Forgets the steps holding any of objects.
  void Forget(const std::vector<TRObjRef>& objects);
  void Clear();
  bool Empty() const { return FSteps.empty(); }

 private:
  std::vector<std::set<TRObjRef>> FSteps;
  std::set<TRObjRef> FStored;
};
