// Searches of the Customer class (500) for the export runs, each asking for
// its values another way: "CustomersActive" a Boolean user parameter on the
// customer's Active fact; "CustomersInArea" a user parameter referring to the
// static class SalesArea (2426), whose areas North and South its list offers;
// "CustomersNamedSmith" a run-time parameter whose clause already holds its
// value, so nothing is asked; "CustomersNone" a clause no customer matches.
// The starter customer Smith is active and in the North.
#include "server/handlers/Handlers.h"
#include "server/seed/SeedValues.h"
#include "server/store/SearchStore.h"

namespace corvex {

namespace {

using namespace facts;
using seed::Num;
using seed::Txt;

constexpr int32_t CustomerClass = 500, Smith = 1, Surname = 5001, Active = 5016, Area = 5017;
constexpr int32_t AreaClass = 2426, AreaName = 24261, North = 101, South = 102;
constexpr int32_t ParamClass = 8, ActiveParam = 5320, AreaParam = 5321, RunTimeText = 4;
constexpr int32_t OpEqual = 15;
constexpr int64_t NoRefClass = -32768;

void Seed(Store& db, const InitSettings&) {
  ObjectStore store(db);
  const double stamp = NowAsDateTime();

  // The facts come after the storage layout: they keep their values beside the columns.
  if (!store.Exists(ClassOfFacts, Active))
    store.Save({ClassOfFacts, Active, seed::FactValues("Active", TypeBoolean, CustomerClass), {}, false}, stamp);
  if (!store.Exists(ClassOfFacts, Area)) {
    ObjectChange c{ClassOfFacts, Area, seed::FactValues("SalesArea", TypeReference, CustomerClass), {}, false};
    c.Values[FactRefClass] = int64_t{AreaClass};
    c.Values[20012] = int64_t{AreaName};
    store.Save(c, stamp);
  }
  for (const auto& [key, name] : {std::pair{North, "North"}, std::pair{South, "South"}})
    seed::Put(store, stamp, AreaClass, key, {{AreaName, Txt(name)}});
  if (std::optional<StoredObject> smith = store.Load(CustomerClass, Smith, false);
      smith && std::holds_alternative<std::monostate>(smith->Value(Active)))
    store.Save({CustomerClass, Smith, {{Active, Num(1)}, {Area, Num(North)}}, {}, std::nullopt}, stamp);

  const struct {
    int32_t Key, Type;
    int64_t RefClass;
    const char* Name;
    const char* Entry;
  } params[] = {{ActiveParam, TypeBoolean, NoRefClass, "CustomerActive", "Active customers"},
                {AreaParam, TypeReference, AreaClass, "CustomerArea", "Sales area"}};
  for (const auto& p : params)
    seed::Put(store, stamp, ParamClass, p.Key,
              {{80001, Txt(p.Name)}, {80002, Txt(p.Name)}, {80003, Num(0)}, {80004, Num(p.Type)},
               {80005, Num(p.RefClass)}, {80006, Num(0)}, {80007, Txt(p.Entry)}, {80009, Num(1)},
               {80014, Num(1)}, {80015, StoredValue(stamp)}});

  const struct {
    int32_t Key;
    const char* Name;
    int32_t Fact, Param;
    const char* Value;  // the clause's own value, or none
  } searches[] = {{5310, "CustomersActive", Active, ActiveParam, nullptr},
                  {5311, "CustomersInArea", Area, AreaParam, nullptr},
                  {5312, "CustomersNamedSmith", Surname, RunTimeText, "Smith"},
                  {5313, "CustomersNone", Surname, 0, "No such customer"}};
  for (const auto& s : searches) {
    if (store.Exists(search::ClassKey, s.Key)) continue;
    ObjectChange c{search::ClassKey, s.Key, {}, {}, false};
    c.Values = {{70001, std::string(s.Name)},
                {70002, std::string(s.Name)},
                {search::ClassSearched, int64_t{CustomerClass}},
                {search::IncludeObsolete, int64_t{0}},
                {search::SearchOperator, int64_t{search::And}},
                {70013, int64_t{1}}};
    c.Children[search::GroupSet] = {{{{search::GroupNot, int64_t{0}}, {search::GroupClauses, int64_t{1}}}}};
    ChildRow clause{{{search::ClauseFact, int64_t{s.Fact}},
                     {search::ClauseOperator, int64_t{OpEqual}},
                     {search::ClauseParameter, int64_t{s.Param}},
                     {search::ClauseBinRefs, int64_t{0}}}};
    if (s.Value) clause.Values[search::ClauseOperand] = std::string(s.Value);
    c.Children[search::ClauseSet] = {clause};
    c.Children[search::BinRefSet];
    store.Save(c, stamp);
  }
}

}  // namespace

const ServerFamily ExportSearchSeed{"ExportSearches", nullptr, nullptr, Seed};

}  // namespace corvex
