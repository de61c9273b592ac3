// Starter data of the class commands: the class Order, whose Customer fact
// refers to Contact with a stored foreign key and its link fact (a copy of
// Order re-points the link fact at the copy's own reference fact), and the
// security groups 5, 6 and 9 that the default security group of a new class
// is chosen from.
#include <string>

#include "server/handlers/Handlers.h"
#include "server/seed/SeedValues.h"
#include "server/store/FactValues.h"

namespace corvex {

namespace {

using namespace facts;

constexpr int32_t OrderClass = 1545, ContactClass = 511, ContactId = 5103, SecurityGroupClass = 54;
constexpr int32_t OrderName = 15450, OrderCustomer = 15451, OrderCustomerLink = 15452, OrderPlaced = 15453;
constexpr int32_t GroupNameFact = 635;
constexpr int32_t StoredForeignKey = 4096, LinkFact = 8192, DerivationForeignKey = 10;

void Seed(Store& db, const InitSettings&) {
  ObjectStore store(db);
  const double stamp = NowAsDateTime();
  if (!store.Exists(ClassOfClasses, OrderClass)) {
    ObjectChange c{ClassOfClasses, OrderClass, {}, {}, false};
    c.Values = seed::ClassValues("Order", 1 | 2 | 8, OrderName);
    c.Values.insert({{10032, std::string("UDOCDynamic_Val")}, {10004, std::string("ObjKey")}});
    store.Save(c, stamp);
  }
  struct Starter {
    int32_t Key;
    const char* Name;
    int32_t Type, Usage, Derivation;
    const char* Column;
    int32_t Row, DataType, RefClass, LocalFact, ForeignFact;
  };
  const Starter starters[] = {
      {OrderName, "OrderName", TypeText, 3, 1, "s1", 1, 3, 0, 0, 0},
      {OrderCustomer, "Customer", TypeReference, 3 | StoredForeignKey, 1, "i1", 100, 1, ContactClass, 0, 0},
      {OrderCustomerLink, "Customer_FKV_ContactId", TypeInteger, LinkFact, DerivationForeignKey, "i2", 100, 1, 0,
       OrderCustomer, ContactId},
      {OrderPlaced, "Placed", TypeDateTime, 3, 1, "t1", 100, 5, 0, 0, 0},
  };
  for (const Starter& f : starters) {
    if (store.Exists(ClassOfFacts, f.Key)) continue;
    ObjectChange c{ClassOfFacts, f.Key, {}, {}, false};
    c.Values = seed::FactValues(f.Name, f.Type, OrderClass, f.Derivation, f.Usage);
    c.Values.insert({{20018, std::string("UDOCDynamic_Val")}, {20019, std::string("RowKey")}, {20020, int64_t{f.Row}},
                     {20021, std::string(f.Column)}, {20038, int64_t{f.DataType}}});
    if (f.Type == TypeText) c.Values[20007] = int64_t{60};
    if (f.RefClass) c.Values[FactRefClass] = int64_t{f.RefClass};
    if (f.LocalFact) c.Values[FactRefFact] = int64_t{f.LocalFact};
    if (f.ForeignFact) c.Values[20012] = int64_t{f.ForeignFact};
    store.Save(c, stamp);
  }
  const std::pair<int32_t, const char*> groups[] = {{5, "Order Clerks"}, {6, "Default Group"}, {9, "Auditors"}};
  for (const auto& [key, name] : groups)
    if (!store.Exists(SecurityGroupClass, key))
      store.Save({SecurityGroupClass, key, {{GroupNameFact, std::string(name)}}, {}, false}, stamp);
}

}  // namespace

const ServerFamily ClassCommandSeed{"ClassCommand", nullptr, nullptr, Seed};

}  // namespace corvex
