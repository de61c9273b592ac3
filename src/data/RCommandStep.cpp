#include "src/data/RCommandStep.h"

#include <algorithm>

#include "src/data/RDataMan.h"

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
    return false;
  }
  dm->CommandJournal().Record(FObjects, FStored);
  return true;
}

void TRCommandStep::Made(int classKey, int objKey) {
  if (classKey <= 0 || objKey <= 0) return;
  Add(classKey, objKey);
  FClassified = FObjects.size();  // made by the step: not stored before it
  GetDataMan()->CommandJournal().Record(FObjects, FStored);
}

// ---- The journal

void TRCommandJournal::Record(const std::vector<TRObjRef>& objects, const std::set<TRObjRef>& stored) {
  std::set<TRObjRef> merged(objects.begin(), objects.end());
  if (merged.empty()) return;
  for (auto it = FSteps.begin(); it != FSteps.end();) {
    const bool shares = std::any_of(it->begin(), it->end(), [&](const TRObjRef& o) { return merged.count(o) > 0; });
    if (shares) {
      merged.insert(it->begin(), it->end());
      it = FSteps.erase(it);
    } else {
      ++it;
    }
  }
  FSteps.push_back(std::move(merged));
  FStored.insert(stored.begin(), stored.end());
}

std::vector<TRObjRef> TRCommandJournal::GroupOf(TRObjRef object) const {
  for (const auto& step : FSteps)
    if (step.count(object)) return {step.begin(), step.end()};
  return {};
}

bool TRCommandJournal::Holds(TRObjRef object) const {
  return std::any_of(FSteps.begin(), FSteps.end(), [&](const auto& step) { return step.count(object) > 0; });
}

void TRCommandJournal::Forget(const std::vector<TRObjRef>& objects) {
  for (const TRObjRef& o : objects) {
    FSteps.erase(std::remove_if(FSteps.begin(), FSteps.end(), [&](const auto& step) { return step.count(o) > 0; }),
                 FSteps.end());
    FStored.erase(o);
  }
}

void TRCommandJournal::Clear() {
  FSteps.clear();
  FStored.clear();
}
