#include "src/data/RCommandStep.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>
#include <algorithm>

#include "src/data/RAdminObjList.h"
#include "src/data/RDataMan.h"

namespace {

// What the object is in the client now, for the journal.
TRCommandJournal::TBefore Before(TRDataMan* dm, const TRObjRef& object, bool stored, bool lockedHere) {
  TRCommandJournal::TBefore before;
  const auto [c, o] = object;
  before.Stored = stored;
  before.LockedHere = lockedHere;
  before.Held = !dm->ObjNotFound(c, o);
  if (before.Held)
    if (TRAdminObjList* list = dm->GetObjList(c)) before.Copy = list->CopyOfObject(o);
  return before;
}

// Each object of the step as the command left it, into the journal.
void EndStep(int id) {
  TRDataMan* dm = GetDataMan();
  TRCommandJournal& journal = dm->CommandJournal();
  const TRCommandJournal::TStep* step = journal.Step(id);
  if (!step || step->Ended) return;  // taken back, or ended with Save or Cancel, already
  std::map<TRObjRef, std::shared_ptr<const TRAdminObject>> after;
  try {
    for (const TRObjRef& object : step->Objects) {
      const auto [c, o] = object;
      if (dm->ObjNotFound(c, o)) continue;
      if (TRAdminObjList* list = dm->GetObjList(c)) after.emplace(object, list->CopyOfObject(o));
    }
  } catch (const std::exception&) {
    return;  // the step stays open: Undo puts its objects back whole
  }
  journal.End(id, std::move(after));
}

// The command that recorded the step runs within one event of the loop at
// the current level (a click, a drop): once that loop takes its next event,
// the command is over. A dialog of the command runs a loop of its own, a
// level deeper: the end waits for it to close.
void EndWhenOver(int id, int level = -1) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return;  // no event loop: the step stays open, and Undo puts its objects back whole
  if (level < 0) level = QThread::currentThread()->loopLevel();
  if (QThread::currentThread()->loopLevel() > level) {
    QTimer::singleShot(20, app, [id, level] { EndWhenOver(id, level); });
    return;
  }
  QMetaObject::invokeMethod(
      app,
      [id, level] {
        if (QThread::currentThread()->loopLevel() > level)
          QTimer::singleShot(20, QCoreApplication::instance(), [id, level] { EndWhenOver(id, level); });
        else
          EndStep(id);
      },
      Qt::QueuedConnection);
}

// How many objects of a step it changed, counting up to most: those it made,
// and each it left other than it found it, up to its end (or up to now,
// while its command runs).
size_t ObjectsChanged(TRDataMan* dm, const TRCommandJournal::TStep& step, size_t most) {
  size_t changed = step.Made.size();
  for (const TRObjRef& object : step.Objects) {
    if (changed > most) break;
    if (step.Made.count(object)) continue;
    const auto [c, o] = object;
    const TRCommandJournal::TBefore& before = step.Before.at(object);
    const bool held = step.Ended ? step.AfterOf(object) != nullptr : !dm->ObjNotFound(c, o);
    TRAdminObjList* list = held ? dm->GetObjList(c) : nullptr;
    if (held != before.Held || (held && (!before.Copy || !list)))  // a kind that keeps no copies: no telling
      ++changed;
    else if (held && (step.Ended ? list->Differ(*before.Copy, *step.AfterOf(object)) : list->ChangedSince(*before.Copy)))
      ++changed;
  }
  return changed;
}

// Whether a step took locks only: it made nothing and changed no object.
bool ChangedNothing(TRDataMan* dm, const TRCommandJournal::TStep& step) { return ObjectsChanged(dm, step, 0) == 0; }

// Each object of a step as the client holds it now, to start the step from.
std::map<TRObjRef, TRCommandJournal::TBefore> Now(TRDataMan* dm, const TRCommandJournal::TStep& step) {
  std::map<TRObjRef, TRCommandJournal::TBefore> now;
  for (const TRObjRef& object : step.Objects) {
    const TRCommandJournal::TBefore& before = step.Before.at(object);
    now.emplace(object, Before(dm, object, before.Stored, before.LockedHere));
  }
  return now;
}

}  // namespace

void TRCommandStep::Record() {
  TRDataMan* dm = GetDataMan();
  TRCommandJournal& journal = dm->CommandJournal();
  const TRCommandJournal::TStep* last = journal.Last();
  const bool shares = last && std::any_of(last->Objects.begin(), last->Objects.end(), [&](const TRObjRef& o) {
                        return std::find(FObjects.begin(), FObjects.end(), o) != FObjects.end();
                      });
  // A step of the newest one's command, not over yet, taking no lock and
  // naming no object that step does not hold: part of it.
  const bool within = last && !last->Ended && FLockedHere.empty() &&
                      std::all_of(FObjects.begin(), FObjects.end(), [&](const TRObjRef& o) { return last->Before.count(o) > 0; });
  if (within) {
    FId = last->Id;
    FJoinedAt = last->Objects.size();
    return;
  }
  if (!shares || !ChangedNothing(dm, *last)) {
    FId = journal.Open();
    FJoinedAt = 0;
    EndWhenOver(FId);
    return;
  }
  // Whatever was done since those locks is the user's own, not this command's.
  std::map<TRObjRef, TRCommandJournal::TBefore> now = Now(dm, *last);
  const bool ended = last->Ended;
  FId = last->Id;
  FJoinedAt = last->Objects.size();
  FReopened = true;
  journal.Reopen(FId, std::move(now));
  if (ended) EndWhenOver(FId);
}

void TRCommandStep::EndEdit() {
  TRDataMan* dm = GetDataMan();
  TRCommandJournal& journal = dm->CommandJournal();
  const TRCommandJournal::TStep* step = FId != 0 ? journal.Step(FId) : nullptr;
  // Written within a command still running: the command's.
  if (!step || (FJoinedAt > 0 && !FReopened)) return;
  // Typing is known by the path it came through, not by how many objects the
  // tool writes it to: it stays the user's edit. Only a write that made an
  // object is more than typing.
  if (!step->Made.empty()) return;
  if (FReopened)
    journal.Reopen(FId, Now(dm, *step));  // the step it joined only locked, as before
  else
    journal.ForgetSteps({FId});
  FId = 0;
  FJoinedAt = 0;
  FRecorded = 0;
  FReopened = false;
}

void TRCommandStep::Forget() {
  if (FId != 0) GetDataMan()->CommandJournal().Drop(FId, FJoinedAt);
  FId = 0;
  FJoinedAt = 0;
  FReopened = false;
  FRecorded = 0;
}

TRCommandStep::TRCommandStep(TLock lock) : FLock(std::move(lock)) {
  if (!FLock) FLock = [](int classKey, int objKey) { return GetDataMan()->LockObject(classKey, objKey); };
}

TRCommandStep& TRCommandStep::Add(int classKey, int objKey) {
  if (classKey <= 0 || objKey <= 0) return *this;
  const TRObjRef object{classKey, objKey};
  if (std::find(FObjects.begin(), FObjects.end(), object) == FObjects.end()) FObjects.push_back(object);
  return *this;
}

TRCommandStep& TRCommandStep::Add(int classKey, const QList<int>& keys) {
  for (int key : keys) Add(classKey, key);
  return *this;
}

bool TRCommandStep::LockAll() {
  TRDataMan* dm = GetDataMan();
  // What each object was before the step, read before any lock (a lock may load it).
  for (; FClassified < FObjects.size(); ++FClassified) {
    const auto [c, o] = FObjects[FClassified];
    if (!dm->ObjNotFound(c, o) && !dm->IsCreated(c, o)) FStored.insert(FObjects[FClassified]);
  }
  FRefused = {0, 0};
  for (const TRObjRef& object : FObjects) {
    const auto [c, o] = object;
    // An object made in this session needs no lock of its own; one gone
    // already (a new one the command took back) has nothing to lock.
    if (!FStored.count(object) || dm->IsLocked(c, o)) continue;
    if (FLock(c, o) && dm->IsLocked(c, o)) {
      FLockedHere.insert(object);
      continue;
    }
    if (dm->IsLocked(c, o)) FLockedHere.insert(object);  // taken, but the window refused it
    FRefused = object;
    for (const auto& [lc, lo] : FLockedHere) dm->UnlockObject(lc, lo);
    FLockedHere.clear();
    // A step refused in a later round has changed nothing either: Undo has nothing of it to take back.
    Forget();
    return false;
  }
  // The copies are taken once the locks are held: a lock that found the
  // server's copy newer has loaded it, and that is what the user edits.
  if (FObjects.empty() || FLocksOnly) return true;  // nothing to change, or no command: no step
  if (FId == 0) Record();
  TRCommandJournal& journal = dm->CommandJournal();
  for (; FRecorded < FObjects.size(); ++FRecorded) {
    const TRObjRef& object = FObjects[FRecorded];
    journal.Name(FId, object, Before(dm, object, FStored.count(object) > 0, FLockedHere.count(object) > 0));
  }
  return true;
}

void TRCommandStep::GiveBack() {
  TRDataMan* dm = GetDataMan();
  for (const auto& [c, o] : FLockedHere)
    if (!dm->ObjNotFound(c, o) && dm->IsLocked(c, o)) dm->UnlockObject(c, o);
  FLockedHere.clear();
  Forget();
}

void TRCommandStep::Made(int classKey, int objKey) {
  if (classKey <= 0 || objKey <= 0) return;
  TRDataMan* dm = GetDataMan();
  const TRObjRef made{classKey, objKey};
  Add(classKey, objKey);
  if (FId == 0) Record();
  TRCommandJournal& journal = dm->CommandJournal();
  // Objects named since the last LockAll (none, as a rule) are recorded as they are now.
  for (; FRecorded < FObjects.size(); ++FRecorded) {
    const TRObjRef& object = FObjects[FRecorded];
    if (object == made) continue;
    const bool stored = !dm->ObjNotFound(object.first, object.second) && !dm->IsCreated(object.first, object.second);
    journal.Name(FId, object, Before(dm, object, stored, FLockedHere.count(object) > 0));
  }
  FClassified = FObjects.size();  // made by the step: not stored before it
  journal.Made(FId, made);
}

// ---- The journal

int TRCommandJournal::Open() {
  // Ids count on across journals: an end posted for a step of a data manager
  // freed since never meets a step of the next one.
  static int lastId = 0;
  FSteps.push_back(TStep{++lastId, {}, {}, {}, {}, false});
  return lastId;
}

TRCommandJournal::TStep* TRCommandJournal::Find(int id) {
  for (TStep& step : FSteps)
    if (step.Id == id) return &step;
  return nullptr;
}

void TRCommandJournal::Name(int id, TRObjRef object, TBefore before) {
  TStep* step = Find(id);
  if (!step || step->Before.count(object)) return;
  step->Objects.push_back(object);
  step->Before.emplace(object, std::move(before));
}

void TRCommandJournal::End(int id, std::map<TRObjRef, std::shared_ptr<const TRAdminObject>> after) {
  TStep* step = Find(id);
  if (!step || step->Ended) return;
  step->After = std::move(after);
  step->Ended = true;
}

void TRCommandJournal::Reopen(int id, std::map<TRObjRef, TBefore> before) {
  TStep* step = Find(id);
  if (!step) return;
  for (auto& [object, was] : before)
    if (step->Before.count(object)) step->Before[object] = std::move(was);
  step->After.clear();
  step->Ended = false;
}

void TRCommandJournal::Drop(int id, size_t keep) {
  TStep* step = Find(id);
  if (!step) return;
  if (keep == 0) {
    ForgetSteps({id});
    return;
  }
  for (size_t i = keep; i < step->Objects.size(); ++i) {
    step->Before.erase(step->Objects[i]);
    step->Made.erase(step->Objects[i]);
    step->After.erase(step->Objects[i]);
  }
  if (keep < step->Objects.size()) step->Objects.resize(keep);
}

const TRCommandJournal::TStep* TRCommandJournal::Step(int id) const {
  for (const TStep& step : FSteps)
    if (step.Id == id) return &step;
  return nullptr;
}

void TRCommandJournal::Made(int id, TRObjRef object) {
  TStep* step = Find(id);
  if (!step) return;
  if (!step->Before.count(object)) {
    step->Objects.push_back(object);
    step->Before.emplace(object, TBefore{});
  }
  step->Made.insert(object);
}

std::vector<const TRCommandJournal::TStep*> TRCommandJournal::StepsBack(const std::vector<TRObjRef>& objects) const {
  std::vector<const TStep*> back;
  std::set<TRObjRef> reached;
  for (const TStep& step : FSteps) {
    const bool goes = std::any_of(objects.begin(), objects.end(), [&](const TRObjRef& o) { return step.Before.count(o) > 0; }) ||
                      std::any_of(step.Objects.begin(), step.Objects.end(),
                                  [&](const TRObjRef& o) { return reached.count(o) > 0; });
    if (!goes) continue;
    back.push_back(&step);
    reached.insert(step.Objects.begin(), step.Objects.end());
  }
  std::reverse(back.begin(), back.end());
  return back;
}

std::vector<TRObjRef> TRCommandJournal::GroupOf(TRObjRef object) const {
  std::vector<TRObjRef> group;
  for (const TStep* step : StepsBack(object))
    for (const TRObjRef& o : step->Objects)
      if (std::find(group.begin(), group.end(), o) == group.end()) group.push_back(o);
  return group;
}

std::vector<TRObjRef> TRCommandJournal::MadeBack(TRObjRef object) const {
  std::vector<TRObjRef> made;
  for (const TStep* step : StepsBack(object))
    for (const TRObjRef& o : step->Objects) {
      const TBefore& before = step->Before.at(o);
      if ((step->Made.count(o) || (!before.Held && !before.Stored)) &&
          std::find(made.begin(), made.end(), o) == made.end())
        made.push_back(o);
    }
  return made;
}

bool TRCommandJournal::Holds(TRObjRef object) const {
  return std::any_of(FSteps.begin(), FSteps.end(), [&](const TStep& step) { return step.Before.count(object) > 0; });
}

void TRCommandJournal::Forget(const std::vector<TRObjRef>& objects) {
  FSteps.erase(std::remove_if(FSteps.begin(), FSteps.end(),
                              [&](const TStep& step) {
                                return std::any_of(objects.begin(), objects.end(),
                                                   [&](const TRObjRef& o) { return step.Before.count(o) > 0; });
                              }),
               FSteps.end());
}

void TRCommandJournal::ForgetSteps(const std::vector<int>& ids) {
  FSteps.erase(std::remove_if(FSteps.begin(), FSteps.end(),
                              [&](const TStep& step) { return std::find(ids.begin(), ids.end(), step.Id) != ids.end(); }),
               FSteps.end());
}
