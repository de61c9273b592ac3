// Starter data for editing fact definitions: more facts of the Customer class
// (a decimal Price, a self-reference Parent, a reference to a keyless master
// class), a Household class whose Surname has no companions yet and which
// keywords its Notes, the keyless RemoteMaster class with one primary-key
// fact, and a search over Customers.
#include <string>

#include "server/handlers/Handlers.h"
#include "server/seed/SeedValues.h"
#include "server/store/FactValues.h"
#include "server/store/ObjectStore.h"
#include "server/store/SearchStore.h"

namespace corvex {

namespace {

using namespace facts;

constexpr int32_t CustomerClass = 500, HouseholdClass = 530, RemoteMasterClass = 531;
constexpr int32_t HouseholdSurname = 5300, MasterCode = 5303;

void Seed(Store& db, const InitSettings&) {
  ObjectStore store(db);
  const double stamp = NowAsDateTime();
  const struct {
    int32_t Key;
    const char* Name;
    int32_t Usage, NameFact;
    const char* RemoteTable;
  } classes[] = {
      // Fact-based, extensible and referable.
      {HouseholdClass, "Household", 1 | 2 | 8, HouseholdSurname, nullptr},
      // Fact-based, referable, shared and remote master without an object key column: keyless,
      // its objects are found by their primary-key facts.
      {RemoteMasterClass, "RemoteMaster", 1 | 2 | 8 | 1024 | 4096, MasterCode, "ACCOUNT"},
  };
  for (const auto& c : classes) {
    if (store.Exists(ClassOfClasses, c.Key)) continue;
    ObjectChange change{ClassOfClasses, c.Key, {}, {}, false};
    change.Values = seed::ClassValues(c.Name, c.Usage, c.NameFact);
    if (c.RemoteTable) change.Values[10033] = std::string(c.RemoteTable);
    store.Save(change, stamp);
  }

  const struct {
    int32_t Key, ClassKey;
    const char* Name;
    int32_t Type, Length, RefClass, Usage;
    const char* RemoteColumn;
    int32_t ForeignFact = 0;  // the identity a reference shows
  } facts[] = {
      {5013, CustomerClass, "Price", TypeDecimal, 0, 0, 3, nullptr},
      {5014, CustomerClass, "Parent", TypeReference, 0, CustomerClass, 3, nullptr, 5001},
      {5015, CustomerClass, "Master", TypeReference, 0, RemoteMasterClass, 3, nullptr},
      {HouseholdSurname, HouseholdClass, "Surname", TypeText, 30, 0, 3, nullptr},
      {5301, HouseholdClass, "Notes", TypeText, 200, 0, 3 | 8, nullptr},
      {5302, HouseholdClass, "Keyword", TypeKeyword, 0, 0, 4, nullptr},
      {MasterCode, RemoteMasterClass, "MasterCode", TypeText, 20, 0, 3 | 2048, "ACCOUNT_NAME"},
  };
  for (const auto& f : facts) {
    if (store.Exists(ClassOfFacts, f.Key)) continue;
    ObjectChange change{ClassOfFacts, f.Key, {}, {}, false};
    change.Values = seed::FactValues(f.Name, f.Type, f.ClassKey, 1, f.Usage);
    change.Values[20026] = int64_t{1};
    if (f.Length) change.Values[20007] = int64_t{f.Length};
    if (f.RefClass) change.Values[FactRefClass] = int64_t{f.RefClass};
    if (f.ForeignFact) change.Values[20012] = int64_t{f.ForeignFact};
    if (f.RemoteColumn)
      change.Values.insert({{20018, std::string("ACCOUNT")}, {20021, std::string(f.RemoteColumn)}, {20038, int64_t{3}}});
    store.Save(change, stamp);
  }

  constexpr int32_t CustomersSearch = 5300;
  if (!store.Exists(search::ClassKey, CustomersSearch)) {
    ObjectChange c{search::ClassKey, CustomersSearch, {}, {}, false};
    c.Values = {{70001, std::string("CustomersByName")}, {70002, std::string("CustomersByName")},
                {search::ClassSearched, int64_t{CustomerClass}}, {search::IncludeObsolete, int64_t{0}},
                {search::SearchOperator, int64_t{search::And}}, {70013, int64_t{1}}};
    c.Children[search::GroupSet];
    c.Children[search::ClauseSet];
    c.Children[search::BinRefSet];
    store.Save(c, stamp);
  }
}

}  // namespace

const ServerFamily FactEditingSeed{"FactEditing", nullptr, nullptr, Seed};

}  // namespace corvex
