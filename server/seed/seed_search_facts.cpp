// The facts the starter searches stand on, seeded last: a fact a starter
// search tests (or passes through on its path) is searchable, and a class a
// starter search searches, none of whose facts is searchable, offers its
// current facts of the kinds a clause can test. Otherwise the Search Tool's
// fact list of such a search is empty and no clause can be built there.
#include <map>
#include <set>

#include "server/handlers/Handlers.h"
#include "server/store/FactValues.h"
#include "server/store/SearchStore.h"

namespace corvex {

namespace {

using namespace facts;

constexpr int32_t FactUsage = 20015, SearchingUsage = 4;
// Kinds no clause tests: memo, image.
constexpr int32_t TypeMemoKind = 4, TypeImageKind = 5;

bool Testable(const StoredObject& fact) {
  const int32_t type = fact.Int(FactType);
  return !fact.Obsolete() && type != TypeMemoKind && type != TypeImageKind && (fact.Int(FactAttrFlags) & FlagPassword) == 0;
}

bool Searchable(const StoredObject& fact) { return (fact.Int(FactUsage) & SearchingUsage) != 0; }

void MakeSearchable(ObjectStore& store, const StoredObject& fact, double stamp) {
  if (Searchable(fact)) return;
  const int32_t usage = fact.Int(FactUsage) == NullInt ? 0 : fact.Int(FactUsage);
  store.Save({ClassOfFacts, fact.Key, {{FactUsage, int64_t{usage | SearchingUsage}}}, {}, std::nullopt}, stamp);
}

void Seed(Store& db, const InitSettings&) {
  ObjectStore store(db);
  const double stamp = NowAsDateTime();
  std::set<int32_t> classes, tested;
  for (const StoredObject& s : store.LoadClass(search::ClassKey, true)) {
    if (s.Obsolete()) continue;
    if (const int32_t searched = s.Int(search::ClassSearched); searched > 0 && searched != NullInt)
      classes.insert(searched);
    for (const auto& [set, attr] : {std::pair{search::ClauseSet, search::ClauseFact},
                                    std::pair{search::BinRefSet, search::BinRefKey}})
      if (const auto rows = s.Children.find(set); rows != s.Children.end())
        for (const ChildRow& row : rows->second)
          if (const int32_t fact = AsInt(row.Values.count(attr) ? row.Values.at(attr) : StoredValue{}); fact > 0)
            tested.insert(fact);
  }
  for (const int32_t fact : tested)
    if (std::optional<StoredObject> f = store.Load(ClassOfFacts, fact, false); f && Testable(*f))
      MakeSearchable(store, *f, stamp);
  for (const int32_t cls : classes) {
    const std::vector<StoredObject> facts = store.LoadWhere(ClassOfFacts, FactOwnerClass, StoredValue{int64_t{cls}});
    bool any = false;
    for (const StoredObject& f : facts) any = any || (!f.Obsolete() && Searchable(f));
    if (any) continue;
    for (const StoredObject& f : facts)
      if (Testable(f)) MakeSearchable(store, f, stamp);
  }
}

}  // namespace

const ServerFamily SearchFactSeed{"SearchFacts", nullptr, nullptr, Seed};

}  // namespace corvex
