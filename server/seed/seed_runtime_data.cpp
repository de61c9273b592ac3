// Starter data of the runtime data layer: "Currency" (1680), a class kept
// whole in the cache, with 100 objects; "Territory" (1681) and "Outlet" (1682),
// cached too, an outlet naming its territory through a reference; "Tariff"
// (1683), a date-ranged class whose object 990210 has three versions stored
// out of date order; and a warning rule: a consignment's reference "WARN" is
// answered with a warning.
#include <cstdio>
#include <string>

#include "server/handlers/Handlers.h"
#include "server/seed/SeedValues.h"
#include "server/store/FactValues.h"

namespace corvex {

namespace {

using seed::Num;
using seed::Put;
using seed::Txt;

constexpr int32_t ClassOfClasses = 1, ClassOfFacts = 2;
constexpr int32_t Currency = 1680, CurrencyName = 16801, CurrencyRate = 16802;
constexpr int32_t Tariff = 1683, TariffName = 16831, TariffStart = 16832, TariffObject = 990210;
constexpr int32_t UsageDateRanged = 2048, UsageCached = 32;
constexpr int32_t TypeText = 3, TypeDecimal = 6, TypeDate = 9;
constexpr int32_t ClassStartDateFact = 10031;
constexpr int CurrencyCount = 100;
constexpr int32_t Territory = 1681, TerritoryName = 16811, Outlet = 1682, OutletName = 16821, OutletTerritory = 16822;
constexpr int32_t TypeReference = 11;
constexpr int32_t FactLength = 20007, FactForeignFact = 20012;

// A text fact with the length the Fact Tool asks of one.
std::map<int32_t, StoredValue> TextFact(const char* name, int32_t ownerClass) {
  auto v = seed::FactValues(name, TypeText, ownerClass);
  v[FactLength] = Num(40);
  return v;
}

void Seed(Store& db, const InitSettings&) {
  ObjectStore store(db);
  const double stamp = 46000.5;
  Put(store, stamp, ClassOfClasses, Currency,
      seed::ClassValues("Currency", facts::UsageFactBased | UsageCached, CurrencyName));
  Put(store, stamp, ClassOfFacts, CurrencyName, TextFact("CurrencyName", Currency));
  Put(store, stamp, ClassOfFacts, CurrencyRate, seed::FactValues("CurrencyRate", TypeDecimal, Currency));
  for (int i = 1; i <= CurrencyCount; ++i) {
    char name[8];
    std::snprintf(name, sizeof name, "C%03d", i);
    Put(store, stamp, Currency, i, {{CurrencyName, Txt(name)}, {CurrencyRate, 1.0 + i / 100.0}});
  }

  Put(store, stamp, ClassOfClasses, Territory, seed::ClassValues("Territory", facts::UsageFactBased | UsageCached, TerritoryName));
  Put(store, stamp, ClassOfFacts, TerritoryName, TextFact("TerritoryName", Territory));
  Put(store, stamp, ClassOfClasses, Outlet, seed::ClassValues("Outlet", facts::UsageFactBased | UsageCached, OutletName));
  Put(store, stamp, ClassOfFacts, OutletName, TextFact("OutletName", Outlet));
  auto territoryRef = seed::FactValues("OutletTerritory", TypeReference, Outlet);
  territoryRef[facts::FactRefClass] = Num(Territory);
  territoryRef[FactForeignFact] = Num(TerritoryName);  // an outlet shows its territory by name
  Put(store, stamp, ClassOfFacts, OutletTerritory, territoryRef);
  Put(store, stamp, Territory, 1, {{TerritoryName, Txt("North")}});
  Put(store, stamp, Territory, 2, {{TerritoryName, Txt("South")}});
  Put(store, stamp, Outlet, 1, {{OutletName, Txt("Harbour")}, {OutletTerritory, Num(1)}});
  Put(store, stamp, Outlet, 2, {{OutletName, Txt("Hill")}, {OutletTerritory, Num(2)}});

  auto tariff = seed::ClassValues("Tariff", facts::UsageFactBased | UsageDateRanged, TariffName);
  tariff[ClassStartDateFact] = Num(TariffStart);
  Put(store, stamp, ClassOfClasses, Tariff, tariff);
  Put(store, stamp, ClassOfFacts, TariffName, TextFact("TariffName", Tariff));
  Put(store, stamp, ClassOfFacts, TariffStart, seed::FactValues("TariffStart", TypeDate, Tariff));
  // The versions are child rows of set -1, each with the day it starts (attribute 0).
  if (!store.Exists(Tariff, TariffObject)) {
    db.Exec(R"sql(
      INSERT INTO objects(class_key, object_key, last_update) VALUES (1683, 990210, 46000.5);
      INSERT INTO child_values(class_key, object_key, child_set, row_no, attr, value) VALUES
        (1683, 990210, -1, 0, 0, 46003.0), (1683, 990210, -1, 0, 16831, 'Third'),
        (1683, 990210, -1, 1, 0, 46001.0), (1683, 990210, -1, 1, 16831, 'First'),
        (1683, 990210, -1, 2, 0, 46002.0), (1683, 990210, -1, 2, 16831, 'Second');
    )sql");
  }

  Query q = db.Sql("SELECT COUNT(*) FROM warning_rules WHERE class_key = 1610 AND fact_key = 16102");
  if (q.Next() && q.Int(0) == 0)
    db.Exec("INSERT INTO warning_rules(class_key, fact_key, value, text) VALUES"
            " (1610, 16102, 'WARN', 'A reference of WARN is unusual.')");
}

}  // namespace

const ServerFamily RuntimeDataSeed{"RuntimeData", nullptr, nullptr, Seed};

}  // namespace corvex
