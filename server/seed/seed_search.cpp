// Starter data of the search list and of a class's "All_" search: three user
// classes, each with its All_ search (Voyage 1590, Cargo 1591, Harbour 1592); a
// search over Voyage with two groups (a condition with a bin-ref path, a sort
// clause, a negated group whose operand a parameter gives); a private search
// of user 1 that shares its name with a public one; over Cargo a search that
// reaches the port through a bin-ref path of two, one sorted both ways that
// carries a pass-through text, and a private one of user 2; and an obsolete
// search; the classifications a search may carry (class 147). The SQL texts
// are the server's, as a define makes them.
#include <optional>
#include <string>
#include <vector>

#include "server/handlers/Handlers.h"
#include "server/seed/SeedValues.h"
#include "server/store/FactValues.h"
#include "server/store/SearchStore.h"

namespace corvex {

void SeedSearchDefinition(Store& db, const InitSettings& settings);  // seed_search_definition.cpp

namespace {

using namespace facts;

constexpr int32_t VoyageClass = 1590, CargoClass = 1591, HarbourClass = 1592;
constexpr int32_t VoyageName = 15900, VoyagePort = 15901, CargoName = 15902, HarbourName = 15903, CargoVoyage = 15904;
constexpr int32_t CompanyNameParam = 11;  // a starter parameter
constexpr int32_t AllVoyage = 51000, VoyagesByName = 51001, MyVoyages = 51002, AllCargo = 51003, PublicMine = 51004;
constexpr int32_t AllHarbour = 51005, CargoByPort = 51006, CargoSorted = 51007, MyCargo = 51008, OldVoyages = 51009;
constexpr int32_t OperatorHarbours = 51010, LeftBehind = 51011;
constexpr int32_t GoneUser = 77;  // no user object has this key any more
constexpr int32_t AdminUser = 1, OperatorUser = 2;  // the starter users (class 56)
constexpr int32_t FactSystemCode = 20033, ClassAllSearch = 10023;
constexpr int32_t ClassificationClass = 147, ClassificationName = 14700;

ChildRow Group(int32_t negated, int32_t clauses) {
  ChildRow row;
  row.Values[search::GroupNot] = int64_t{negated};
  row.Values[search::GroupClauses] = int64_t{clauses};
  return row;
}

ChildRow Clause(int32_t fact, int32_t op, int32_t parameter, const char* operand, int32_t binRefs) {
  ChildRow row;
  row.Values[search::ClauseFact] = int64_t{fact};
  row.Values[search::ClauseOperator] = int64_t{op};
  row.Values[search::ClauseParameter] = int64_t{parameter};
  if (operand) row.Values[search::ClauseOperand] = std::string(operand);
  row.Values[search::ClauseExtra] = int64_t{0};
  row.Values[search::ClauseBinRefs] = int64_t{binRefs};
  return row;
}

ChildRow BinRef(int32_t key) {
  ChildRow row;
  row.Values[search::BinRefKey] = int64_t{key};
  return row;
}

void Seed(Store& db, const InitSettings& settings) {
  SeedSearchDefinition(db, settings);
  ObjectStore store(db);
  const double stamp = NowAsDateTime();
  const struct {
    int32_t Key;
    const char* Name;
    int32_t NameFact, Search;
  } classes[] = {{VoyageClass, "Voyage", VoyageName, AllVoyage},
                 {CargoClass, "Cargo", CargoName, AllCargo},
                 {HarbourClass, "Harbour", HarbourName, AllHarbour}};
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
      change.Values = seed::SearchValues(name, c.Key, c.NameFact, 0);
      change.Children[search::GroupSet];
      change.Children[search::ClauseSet];
      change.Children[search::BinRefSet];
      store.Save(change, stamp);
    }
  }

  if (!store.Exists(ClassOfClasses, ClassificationClass)) {
    ObjectChange change{ClassOfClasses, ClassificationClass, {}, {}, false};
    change.Values = seed::ClassValues("Classification", 1, ClassificationName);
    store.Save(change, stamp);
  }
  for (auto [key, name] : {std::pair{1, "Internal"}, std::pair{2, "Restricted"}})
    if (!store.Exists(ClassificationClass, key))
      store.Save({ClassificationClass, key, {{ClassificationName, std::string(name)}}, {}, false}, stamp);

  const struct {
    int32_t Key, ClassKey;
    const char* Name;
  } starters[] = {{ClassificationName, ClassificationClass, "ClassificationName"},
                  {VoyageName, VoyageClass, "VoyageName"}, {VoyagePort, VoyageClass, "Port"},
                  {CargoName, CargoClass, "CargoName"},   {HarbourName, HarbourClass, "HarbourName"},
                  {CargoVoyage, CargoClass, "CargoVoyage"}};
  for (const auto& f : starters) {
    if (store.Exists(ClassOfFacts, f.Key)) continue;
    ObjectChange c{ClassOfFacts, f.Key, {}, {}, false};
    c.Values = seed::FactValues(f.Name, TypeText, f.ClassKey, 1, 7);
    c.Values[20007] = int64_t{40};
    if (f.Key != VoyagePort && f.Key != CargoVoyage) c.Values[FactSystemCode] = int64_t{243};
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
    c.Values[70016] = std::string("SELECT o.ObjKey FROM UDOCDynamic_Val o WHERE o.ClassKey = 1590");
    c.Values[70017] = std::string("(F15901.F15900 LIKE 'A' || '%') OR NOT (F15901 = :P11)");
    c.Values[70039] = std::string("ORDER BY F15900 ASC");
    c.Children[search::GroupSet] = {Group(0, 2), Group(1, 1)};
    c.Children[search::ClauseSet] = {Clause(VoyageName, 29, 0, "A", 1),
                                     Clause(VoyageName, search::SortAscending, 0, nullptr, 0),
                                     Clause(VoyagePort, 15, CompanyNameParam, nullptr, 0)};
    c.Children[search::BinRefSet] = {BinRef(VoyagePort)};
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

  // Over Cargo and the old Voyage one: each with its name, owner, class,
  // operator, groups (NOT, clauses), clauses and bin-refs.
  struct Starter {
    int32_t Key;
    const char* Name;
    int32_t Owner, Class, Operator, LastModUser;
    std::vector<ChildRow> Groups, Clauses, BinRefs;
    const char* PassThrough;
    bool Obsolete;
    const char *Where, *OrderBy;
  };
  const Starter more[] = {
      {CargoByPort, "CargoByPort", 0, CargoClass, search::And, AdminUser, {Group(0, 1)},
       {Clause(HarbourName, 15, 0, "Lisbon", 2)}, {BinRef(CargoVoyage), BinRef(VoyagePort)}, nullptr, false,
       "(F15904.F15901.F15903 = 'Lisbon')", ""},
      {CargoSorted, "CargoSorted", 0, CargoClass, search::Or, OperatorUser, {Group(0, 1), Group(0, 2)},
       {Clause(CargoName, 12, 0, nullptr, 0), Clause(CargoName, search::SortAscending, 0, nullptr, 0),
        Clause(CargoVoyage, search::SortDescending, 0, nullptr, 0)},
       {}, "route=coastal;v2", false, "(F15902 IS NOT NULL)", "ORDER BY F15902 ASC, F15904 DESC"},
      {MyCargo, "MyCargo", OperatorUser, CargoClass, search::And, OperatorUser, {}, {}, {}, nullptr, false, "", ""},
      {OperatorHarbours, "OperatorHarbours", OperatorUser, HarbourClass, search::And, OperatorUser, {}, {}, {}, nullptr,
       false, "", ""},
      {LeftBehind, "LeftBehind", GoneUser, VoyageClass, search::And, AdminUser, {}, {}, {}, nullptr, false, "", ""},
      {OldVoyages, "OldVoyages", 0, VoyageClass, search::Or, AdminUser, {Group(0, 1)},
       {Clause(VoyageName, 19, 0, "M", 0)}, {}, nullptr, true, "(F15900 < 'M')", ""},
  };
  for (const Starter& s : more) {
    if (store.Exists(search::ClassKey, s.Key)) continue;
    ObjectChange c{search::ClassKey, s.Key, {}, {}, s.Obsolete ? std::optional<bool>(true) : std::nullopt};
    c.Values = {{70001, std::string(s.Name)},
                {70002, std::string(s.Name)},
                {70004, int64_t{s.Owner}},
                {search::ClassSearched, int64_t{s.Class}},
                {search::IncludeObsolete, int64_t{0}},
                {search::SearchOperator, int64_t{s.Operator}},
                {70032, int64_t{2}},
                {70035, int64_t{s.LastModUser}},
                {70016, "SELECT o.ObjKey FROM UDOCDynamic_Val o WHERE o.ClassKey = " + std::to_string(s.Class)},
                {70017, std::string(s.Where)},
                {70039, std::string(s.OrderBy)}};
    if (s.PassThrough) c.Values[search::FurtherTextAttr] = std::string(s.PassThrough);
    c.Children[search::GroupSet] = s.Groups;
    c.Children[search::ClauseSet] = s.Clauses;
    c.Children[search::BinRefSet] = s.BinRefs;
    store.Save(c, s.Obsolete ? 45000.0 : stamp);  // retired long ago, whatever today is
  }
}

}  // namespace

const ServerFamily SearchSeed{"SearchStarters", nullptr, nullptr, Seed};

}  // namespace corvex
