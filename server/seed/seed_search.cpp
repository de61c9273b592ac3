// Starter data of the search list and of a class's "All_" search: two user
// classes, each with its All_ search (Voyage 1590, Cargo 1591); a search over
// Voyage with two groups (a condition with a bin-ref path, a sort clause, a
// negated group whose operand a parameter gives); and a private search of
// user 1 that shares its name with a public one.
#include <string>

#include "server/handlers/Handlers.h"
#include "server/seed/SeedValues.h"
#include "server/store/FactValues.h"
#include "server/store/SearchStore.h"

namespace corvex {

namespace {

using namespace facts;

constexpr int32_t VoyageClass = 1590, CargoClass = 1591;
constexpr int32_t VoyageName = 15900, VoyagePort = 15901, CargoName = 15902;
constexpr int32_t CompanyNameParam = 11;  // a starter parameter
constexpr int32_t AllVoyage = 51000, VoyagesByName = 51001, MyVoyages = 51002, AllCargo = 51003, PublicMine = 51004;
constexpr int32_t FactSystemCode = 20033, ClassAllSearch = 10023;

void Seed(Store& db, const InitSettings&) {
  ObjectStore store(db);
  const double stamp = NowAsDateTime();
  const struct {
    int32_t Key;
    const char* Name;
    int32_t NameFact, Search;
  } classes[] = {{VoyageClass, "Voyage", VoyageName, AllVoyage}, {CargoClass, "Cargo", CargoName, AllCargo}};
  for (const auto& c : classes) {
    if (!store.Exists(ClassOfClasses, c.Key)) {
      // Fact-based, extensible, referable and dynamic.
      ObjectChange change{ClassOfClasses, c.Key, {}, {}, false};
      change.Values = seed::ClassValues(c.Name, 1 | 2 | 8, c.NameFact);
      change.Values[ClassAllSearch] = int64_t{c.Search};
      change.Values[10032] = std::string("UDOCDynamic_Val");
      change.Values[10004] = std::string("ObjKey");
      store.Save(change, stamp);
    }
    if (!store.Exists(search::ClassKey, c.Search)) {
      const std::string name = std::string("All_") + c.Name;
      ObjectChange change{search::ClassKey, c.Search, {}, {}, false};
      change.Values = {{70001, name},
                       {70002, name},
                       {70004, int64_t{0}},
                       {search::ClassSearched, int64_t{c.Key}},
                       {search::ResultFact, int64_t{c.NameFact}},
                       {search::IncludeObsolete, int64_t{0}},
                       {search::SearchOperator, int64_t{search::And}},
                       {70013, int64_t{0}},
                       {70032, int64_t{3}}};
      change.Children[search::GroupSet];
      change.Children[search::ClauseSet];
      change.Children[search::BinRefSet];
      store.Save(change, stamp);
    }
  }

  const struct {
    int32_t Key, ClassKey;
    const char* Name;
  } starters[] = {{VoyageName, VoyageClass, "VoyageName"}, {VoyagePort, VoyageClass, "Port"},
                  {CargoName, CargoClass, "CargoName"}};
  for (const auto& f : starters) {
    if (store.Exists(ClassOfFacts, f.Key)) continue;
    ObjectChange c{ClassOfFacts, f.Key, {}, {}, false};
    c.Values = seed::FactValues(f.Name, TypeText, f.ClassKey, 1, 7);
    c.Values[20007] = int64_t{40};
    if (f.Key != VoyagePort) c.Values[FactSystemCode] = int64_t{243};
    store.Save(c, stamp);
  }

  // Voyages whose name starts with "A" (through the Port path 15901), sorted
  // by name; or, negated, those of the port a parameter names.
  if (!store.Exists(search::ClassKey, VoyagesByName)) {
    ObjectChange c{search::ClassKey, VoyagesByName, {}, {}, false};
    c.Values = {{70001, std::string("VoyagesByName")},
                {70002, std::string("Voyages by name")},
                {70003, std::string("Voyages by the start of their name")},
                {70004, int64_t{0}},
                {search::ClassSearched, int64_t{VoyageClass}},
                {search::ResultFact, int64_t{VoyageName}},
                {search::IncludeObsolete, int64_t{0}},
                {search::SearchOperator, int64_t{search::Or}},
                {search::MaxRows, int64_t{250}},
                {70013, int64_t{1}},
                {70032, int64_t{1}},
                {70033, 46023.0},
                {70036, std::string(",Voyages,")},
                {70040, int64_t{1}}};
    auto group = [](int32_t negated, int32_t clauses) {
      ChildRow row;
      row.Values[search::GroupNot] = int64_t{negated};
      row.Values[search::GroupClauses] = int64_t{clauses};
      return row;
    };
    auto clause = [](int32_t fact, int32_t op, int32_t parameter, const char* operand, int32_t binRefs) {
      ChildRow row;
      row.Values[search::ClauseFact] = int64_t{fact};
      row.Values[search::ClauseOperator] = int64_t{op};
      row.Values[search::ClauseParameter] = int64_t{parameter};
      if (operand) row.Values[search::ClauseOperand] = std::string(operand);
      row.Values[search::ClauseExtra] = int64_t{0};
      row.Values[search::ClauseBinRefs] = int64_t{binRefs};
      return row;
    };
    c.Children[search::GroupSet] = {group(0, 2), group(1, 1)};
    c.Children[search::ClauseSet] = {clause(VoyageName, 29, 0, "A", 1), clause(VoyageName, search::SortAscending, 0,
                                                                              nullptr, 0),
                                     clause(VoyagePort, 15, CompanyNameParam, nullptr, 0)};
    ChildRow binRef;
    binRef.Values[search::BinRefKey] = int64_t{VoyagePort};
    c.Children[search::BinRefSet] = {binRef};
    store.Save(c, stamp);
  }
  // A private search of user 1 and a public one of the same name.
  for (auto [key, owner] : {std::pair{MyVoyages, 1}, std::pair{PublicMine, 0}}) {
    if (store.Exists(search::ClassKey, key)) continue;
    ObjectChange c{search::ClassKey, key, {}, {}, false};
    c.Values = {{70001, std::string("MyVoyages")},
                {70002, std::string("MyVoyages")},
                {70004, int64_t{owner}},
                {search::ClassSearched, int64_t{VoyageClass}},
                {search::IncludeObsolete, int64_t{0}},
                {search::SearchOperator, int64_t{search::And}},
                {70032, int64_t{2}}};
    c.Children[search::GroupSet];
    c.Children[search::ClauseSet];
    c.Children[search::BinRefSet];
    store.Save(c, stamp);
  }
}

}  // namespace

const ServerFamily SearchSeed{"SearchStarters", nullptr, nullptr, Seed};

}  // namespace corvex
