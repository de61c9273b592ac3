// Starter data of layout data sets: a small contract model whose reference
// subsets a layout can follow. Contract (2471) has the parties of the
// association class ContractParty (2473, between Contract and Party), its own
// sub-contracts (a subset of its own class with a parent fact), an obsolete
// subset and a plain number; a party has addresses, a contract party roles.
#include <string>

#include "server/handlers/Handlers.h"
#include "server/seed/SeedValues.h"
#include "server/store/FactValues.h"
#include "server/store/ObjectStore.h"

namespace corvex {

namespace {

using namespace facts;

constexpr double LongAgo = 45000;  // 15 March 2023
constexpr int32_t Contract = 2471, Party = 2472, ContractParty = 2473, Address = 2474, Role = 2475;

void Seed(Store& db, const InitSettings&) {
  ObjectStore store(db);
  const double stamp = NowAsDateTime();
  const struct {
    int32_t Key;
    const char* Name;
    int32_t NameFact, AssocA, AssocB;
  } classes[] = {
      {Contract, "Contract", 47001, 0, 0},
      {Party, "Party", 47021, 0, 0},
      {ContractParty, "ContractParty", 47030, 47031, 47032},
      {Address, "Address", 47041, 0, 0},
      {Role, "PartyRole", 47051, 0, 0},
  };
  for (const auto& c : classes) {
    if (store.Exists(ClassOfClasses, c.Key)) continue;
    ObjectChange change{ClassOfClasses, c.Key, {}, {}, false};
    change.Values = seed::ClassValues(c.Name, UsageFactBased | 2 | 8, c.NameFact);
    if (c.AssocA) change.Values[10012] = int64_t{c.AssocA};
    if (c.AssocB) change.Values[10013] = int64_t{c.AssocB};
    store.Save(change, stamp);
  }

  const struct {
    int32_t Key, ClassKey;
    const char* Name;
    int32_t Type, RefClass = 0, RefFact = 0, ParentFact = 0;
    bool Obsolete = false;
  } facts[] = {
      {47001, Contract, "ContractName", TypeText},
      {47002, Contract, "Parties", TypeRefSubset, ContractParty, 47031},
      {47003, Contract, "OldDocuments", TypeRefSubset, Address, 0, 0, true},
      {47004, Contract, "Amount", TypeInteger},
      {47005, Contract, "SubContracts", TypeRefSubset, Contract, 47006, 47006},
      {47006, Contract, "ParentContract", TypeReference, Contract},
      {47021, Party, "PartyName", TypeText},
      {47022, Party, "Addresses", TypeRefSubset, Address, 47042},
      {47030, ContractParty, "ContractPartyName", TypeText},
      {47031, ContractParty, "PartyContract", TypeReference, Contract},
      {47032, ContractParty, "ContractedParty", TypeReference, Party},
      {47033, ContractParty, "Roles", TypeRefSubset, Role, 47052},
      {47041, Address, "AddressLine", TypeText},
      {47042, Address, "AddressParty", TypeReference, Party},
      {47051, Role, "RoleName", TypeText},
      {47052, Role, "RoleOf", TypeReference, ContractParty},
  };
  for (const auto& f : facts) {
    if (store.Exists(ClassOfFacts, f.Key)) continue;
    ObjectChange change{ClassOfFacts, f.Key, {}, {}, f.Obsolete};
    change.Values = seed::FactValues(f.Name, f.Type, f.ClassKey);
    if (f.Type == TypeText) change.Values[20007] = int64_t{40};
    if (f.RefClass) change.Values[FactRefClass] = int64_t{f.RefClass};
    if (f.RefFact) change.Values[FactRefFact] = int64_t{f.RefFact};
    if (f.ParentFact) change.Values[20039] = int64_t{f.ParentFact};
    // Made obsolete long ago, so that it is obsolete whatever clock a client keeps.
    store.Save(change, f.Obsolete ? LongAgo : stamp);
  }
}

}  // namespace

// Listed before the storage layout, which gives these classes' facts their columns.
const ServerFamily LayoutDataSetSeed{"LayoutDataSets", nullptr, nullptr, Seed};

}  // namespace corvex
