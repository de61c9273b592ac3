#include "src/tools/status/StatusRules.h"

#include "src/data/RDataMan.h"

namespace status {

namespace {
constexpr int ClassOfClasses = 1, ClassOfFacts = 2;
constexpr int ClassStatusFact = 10031, FactType = 20003, FactDerivation = 20005;
constexpr int DerivationLookup = 5, DerivationIndicator = 7, TypeRefSubset = 14;
}  // namespace

bool IsStatusClass(TRDataMan& dm, int classKey, bool loadFull) {
  if (classKey < 1 || dm.ObjNotFound(ClassOfClasses, classKey) || dm.IsObsolete(ClassOfClasses, classKey)) return false;
  if (!dm.IsClassFactBased(classKey)) return false;
  if (dm.IsClassStatic(classKey) && !dm.IsClassAdminStatic(classKey)) return false;
  if (loadFull && !dm.GetFullObject(ClassOfClasses, classKey, false, false)) return false;
  return dm.GetObjRefKey(ClassOfClasses, classKey, ClassStatusFact) > 0;
}

bool IsEligibleFact(TRDataMan& dm, int factKey) {
  if (factKey < 1 || dm.IsObsolete(ClassOfFacts, factKey)) return false;
  const int derivation = dm.GetObjIntVal(ClassOfFacts, factKey, FactDerivation);
  if (derivation == DerivationLookup || derivation == DerivationIndicator) return false;
  return dm.GetObjIntVal(ClassOfFacts, factKey, FactType) != TypeRefSubset;
}

QList<int> EligibleFacts(TRDataMan& dm, int classKey) {
  QList<int> facts;
  if (!dm.LoadClassFacts(classKey, true)) return facts;
  int cursor = 0, factKey = 0;
  dm.FactIterInit(classKey, cursor);
  while (dm.FactIterNext(classKey, cursor, factKey))
    if (IsEligibleFact(dm, factKey)) facts << factKey;
  return facts;
}

}  // namespace status
