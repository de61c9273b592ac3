#pragma once
// One user command that changes several objects, as one step: it names the
// objects it will change, takes every lock before it changes any, and gives
// back the locks it took when one is refused, so a refusal changes nothing.
// A step whose locks are all taken is recorded with the data manager, with a
// copy of each object as the client held it then (the user's pending edits
// included); once the command is over (control is back in the event loop that
// ran it, every dialog of the command closed) each object is recorded again as
// the command left it. The step's change is the difference:
// each value it wrote, before and after, each key it added to or removed from
// a reference subset, each object it made. Undo of an object the step changed
// applies the reverse of that change to the objects as they are now: a value
// still as the command left it goes back, one the user wrote again since
// stays, the subsets lose the keys the command added and get back those it
// removed (other keys stay), and the objects the step made are removed. A
// later step that changed one of the same objects goes back first. What the
// user did before the step, after it, and earlier steps, stay.
// A step that only took locks and changed nothing is no command of its own: a
// tool that locks when an edit begins and changes when it ends makes two. The
// next step on some of the same objects joins it, starting from the objects as
// they are then, so Undo takes back one command and gives back the locks of both.
// The user's edit is no command: its locks are taken alone (LocksOnly), and its
// write leaves the journal (EndEdit), however many objects the tool writes it to.
//
//   TRCommandStep step(lockFn);                 // the window's lock, or the data manager's
//   step.Add(ClsTab, tab).Add(ClsView, view);   // every object it will change
//   if (!step.LockAll()) return false;          // nothing changed, no lock of the step left
//   if (!step.Confirm(Asked())) return false;   // a question after the locks, refused: the same
//   ... change them; step.Made(cls, key) for each object the command creates ...
#include <QList>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

class TRAdminObject;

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

  // The locks are taken as for a step, all or none, and nothing is recorded:
  // the lock a tool takes as an edit begins, or before Undo takes a command
  // back, is no command (Undo keeps the edit as the user's own work).
  TRCommandStep& LocksOnly() {
    FLocksOnly = true;
    return *this;
  }

  // Takes every lock not held yet, in the order added. When one is refused,
  // every lock this step took is released and false is answered: Refused()
  // names the held object (the server's message, shown as for any refused
  // lock, names its holder). Once all are held the step is recorded for Undo,
  // each newly named object with its copy as the client holds it now.
  bool LockAll();

  // An object the command made: Undo of the step removes it.
  void Made(int classKey, int objKey);

  // The command stops after its locks, having changed nothing: every lock
  // this step took is given back and Undo has nothing of it to take back.
  void GiveBack();

  // The command's question or check, answered once its locks are held (a
  // dependencies window, "are you sure", a rule the locked objects break):
  // a refusal gives the step back, so nothing is left of it, no lock and
  // nothing for Undo. Answers go, to read as a condition:
  //   if (!step.LockAll() || !step.Confirm(Ask() == mrOk)) return;
  bool Confirm(bool go) {
    if (!go) GiveBack();
    return go;
  }

  // An edit of the user's (typing into a field or cell) was written under the
  // step (recorded by LockAll just before it): it is the user's own work, no
  // command, however many of the step's objects it wrote, and leaves the
  // journal (the locks stay: the edit needs them), so Undo of an earlier
  // command keeps it. A write that made an object stays a command.
  void EndEdit();

  // The object whose lock was refused; {0, 0} when none was.
  TRObjRef Refused() const { return FRefused; }
  const std::vector<TRObjRef>& Objects() const { return FObjects; }

 private:
  TLock FLock;
  std::vector<TRObjRef> FObjects;
  std::set<TRObjRef> FLockedHere;  // locks this step took
  std::set<TRObjRef> FStored;      // objects stored before the step
  size_t FClassified = 0;          // objects of FObjects whose state before the step is known
  size_t FRecorded = 0;            // objects of FObjects the journal holds
  int FId = 0;                     // the step's entry in the journal; 0 before it is recorded
  bool FLocksOnly = false;
  bool FReopened = false;          // the entry is an earlier step's that only locked, taken again by this one
  size_t FJoinedAt = 0;            // objects the entry held when this step joined it; 0: the entry is this step's
  // The journal's entry for this step, from the one it joins or a new one.
  void Record();
  // The step changed nothing: its part of the journal's entry goes.
  void Forget();
  TRObjRef FRefused{0, 0};
};

// The steps recorded since the last commit or cancel, kept by the data manager,
// oldest first.
class TRCommandJournal {
 public:
  // What one object was just before a step.
  struct TBefore {
    std::shared_ptr<const TRAdminObject> Copy;  // null: not held then, or a kind that keeps no copy
    bool Stored = false;                        // stored (not made in this session) when the step named it
    bool Held = false;                          // the client held it then
    bool LockedHere = false;                    // the step took its lock
  };
  struct TStep {
    int Id = 0;
    std::vector<TRObjRef> Objects;  // in the order named
    std::map<TRObjRef, TBefore> Before;
    std::set<TRObjRef> Made;
    // Each object as the command left it, once it ended; none for one not held then.
    std::map<TRObjRef, std::shared_ptr<const TRAdminObject>> After;
    bool Ended = false;
    // The object as the command left it; null before the command ended or when it was not held.
    const TRAdminObject* AfterOf(TRObjRef object) const {
      auto it = After.find(object);
      return it == After.end() ? nullptr : it->second.get();
    }
  };

  // A new step's entry; its id.
  int Open();
  // Names an object of a step with what it was before it; an object named
  // already keeps what it was when first named.
  void Name(int id, TRObjRef object, TBefore before);
  // An object the step made.
  void Made(int id, TRObjRef object);
  // The step's command is over: each of its objects as it left them. Nothing
  // for a step ended already or forgotten.
  void End(int id, std::map<TRObjRef, std::shared_ptr<const TRAdminObject>> after);
  // The step of this id; null once forgotten.
  const TStep* Step(int id) const;
  // The newest step; null when there is none.
  const TStep* Last() const { return FSteps.empty() ? nullptr : &FSteps.back(); }
  // A step that ended is open again, its objects taken as they are now (before).
  void Reopen(int id, std::map<TRObjRef, TBefore> before);
  // Keeps the first keep objects of a step and forgets the rest; with none kept, the step.
  void Drop(int id, size_t keep);

  // The steps an Undo of object takes back, newest first: every step that
  // changed it, and each later step that changed one of the objects of a
  // step taken back. Empty when no step changed it.
  std::vector<const TStep*> StepsBack(TRObjRef object) const { return StepsBack(std::vector<TRObjRef>{object}); }
  // The same for an Undo that stands on several objects at once.
  std::vector<const TStep*> StepsBack(const std::vector<TRObjRef>& objects) const;
  // Every object of the steps an Undo of object takes back.
  std::vector<TRObjRef> GroupOf(TRObjRef object) const;
  // The objects an Undo of object removes: those its steps made.
  std::vector<TRObjRef> MadeBack(TRObjRef object) const;
  bool Holds(TRObjRef object) const;
  // Forgets the steps of these ids.
  void ForgetSteps(const std::vector<int>& ids);
  // Forgets every step that changed one of objects (a tool that undoes them its own way).
  void Forget(const std::vector<TRObjRef>& objects);
  void Clear() { FSteps.clear(); }
  bool Empty() const { return FSteps.empty(); }

 private:
  TStep* Find(int id);
  std::vector<TStep> FSteps;
};
