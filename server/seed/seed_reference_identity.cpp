// The identity every starter reference fact shows: a reference to a
// fact-based class whose seed names neither an identity (foreign) fact nor a
// filter search shows the referenced class's naming fact. The Fact Tool
// refuses to keep a reference to a fact-based class without one, so such a
// starter fact could be locked and edited but never saved. Runs after every
// seed that makes facts.
#include <string>

#include "server/handlers/Handlers.h"
#include "server/store/FactValues.h"
#include "server/store/ObjectStore.h"

namespace corvex {

namespace {

using namespace facts;

constexpr int32_t FactDerivation = 20005, FactForeignFact = 20012, FactFilterSearch = 20013;
constexpr int32_t DerivationLookup = 5;

bool Unset(const StoredObject& o, int32_t attr) {
  const int32_t v = o.Int(attr);
  return v == NullInt || v <= 0;
}

void Seed(Store& db, const InitSettings&) {
  ObjectStore store(db);
  const double stamp = NowAsDateTime();
  for (const StoredObject& fact : store.LoadWhere(ClassOfFacts, FactType, int64_t{TypeReference})) {
    if (fact.Int(FactDerivation) == DerivationLookup || !Unset(fact, FactForeignFact) ||
        !Unset(fact, FactFilterSearch))
      continue;
    const int32_t refClass = fact.Int(FactRefClass);
    if (refClass == NullInt || refClass <= 0 || !(ClassUsageFlags(store, refClass) & UsageFactBased)) continue;
    const std::optional<StoredObject> cls = store.Load(ClassOfClasses, refClass, false);
    if (!cls || Unset(*cls, ClassNameFact)) continue;
    store.Save({ClassOfFacts, fact.Key, {{FactForeignFact, int64_t{cls->Int(ClassNameFact)}}}, {}, std::nullopt}, stamp);
  }
}

}  // namespace

const ServerFamily ReferenceIdentitySeed{"ReferenceIdentity", nullptr, nullptr, Seed};

}  // namespace corvex
