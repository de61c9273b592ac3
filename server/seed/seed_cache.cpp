// Starter data of the cache: messages (50) and their parameters (51) are kept
// whole in the cache; a message that names two parameters. Users carry their
// security entries ("SecurityEntry", 1697) in a subset (333): each entry names
// a class (325) and its rights as bits (1450: 2 update, 4 create, 8 delete).
// Ben may create and delete appliances and update currencies; Anna may only
// see appliances.
#include "server/handlers/Handlers.h"
#include "server/seed/SeedValues.h"
#include "server/store/FactValues.h"

namespace corvex {

namespace {

using namespace facts;
using seed::Num;
using seed::Put;
using seed::Txt;

constexpr int32_t MessageClass = 50, ParameterClass = 51, UserClass = 56, EntryClass = 1697;
constexpr int32_t UsageCached = 32;
constexpr int32_t UserEntries = 333, EntryClassKey = 325, EntryRights = 1450, EntryName = 169701, EntryUser = 169702;
constexpr int32_t MessageTextFact = 194, MessageNameFact = 195, ParameterNameFact = 201;
constexpr int32_t Greeting = 44901, WhoParam = 901, WhereParam = 902;
constexpr int32_t Anna = 101, Ben = 102, Appliance = 1684, Currency = 1680;

void Seed(Store& db, const InitSettings&) {
  ObjectStore store(db);
  const double stamp = NowAsDateTime();
  for (int32_t cls : {MessageClass, ParameterClass}) {
    const std::optional<StoredObject> c = store.Load(ClassOfClasses, cls, false);
    const int32_t usage = c && c->Int(ClassUsage) != NullInt ? c->Int(ClassUsage) : UsageFactBased;
    if (!(usage & UsageCached))
      store.Save({ClassOfClasses, cls, {{ClassUsage, int64_t{usage | UsageCached}}}, {}, std::nullopt}, stamp);
  }
  Put(store, stamp, ParameterClass, WhoParam, {{ParameterNameFact, Txt("Who")}});
  Put(store, stamp, ParameterClass, WhereParam, {{ParameterNameFact, Txt("Where")}});
  Put(store, stamp, MessageClass, Greeting,
      {{MessageTextFact, Txt("Hello {Who}, from {Where}.")}, {MessageNameFact, Txt("CacheGreeting")}});

  Put(store, stamp, ClassOfClasses, EntryClass, seed::ClassValues("SecurityEntry", UsageFactBased, EntryName));
  auto text = seed::FactValues("SecurityEntryName", TypeText, EntryClass);
  text[20007] = Num(40);
  Put(store, stamp, ClassOfFacts, EntryName, text);
  Put(store, stamp, ClassOfFacts, EntryClassKey, seed::FactValues("SecurityEntryClass", TypeInteger, EntryClass));
  Put(store, stamp, ClassOfFacts, EntryRights, seed::FactValues("SecurityEntryRights", TypeInteger, EntryClass));
  auto user = seed::FactValues("SecurityEntryUser", TypeReference, EntryClass);
  user[FactRefClass] = Num(UserClass);
  user[20012] = Num(1056);  // shows the user's name
  Put(store, stamp, ClassOfFacts, EntryUser, user);
  auto entries = seed::FactValues("UserSecurityEntries", TypeRefSubset, UserClass);
  entries[FactRefClass] = Num(EntryClass);
  entries[FactRefFact] = Num(EntryUser);
  Put(store, stamp, ClassOfFacts, UserEntries, entries);
  const int32_t rows[][4] = {{1, Ben, Appliance, 4 | 8}, {2, Ben, Currency, 2}, {3, Anna, Appliance, 0}};
  for (const auto& r : rows)
    Put(store, stamp, EntryClass, r[0],
        {{EntryName, Txt("Entry")}, {EntryUser, Num(r[1])}, {EntryClassKey, Num(r[2])}, {EntryRights, Num(r[3])}});
  // The object data services send a subset's stored count (null without one,
  // and a null subset lists nothing); the members come from their reference.
  for (auto [user, count] : {std::pair{Ben, 2}, {Anna, 1}})
    store.Save({UserClass, user, {{UserEntries, int64_t{count}}}, {}, std::nullopt}, stamp);
}

}  // namespace

const ServerFamily CacheSeed{"Cache", nullptr, nullptr, Seed};

}  // namespace corvex
