// Starter data of the runtime data layer: "Currency" (1680), a class kept
// whole in the cache, with 100 objects; "Territory" (1681) and "Outlet" (1682),
// cached too, an outlet naming its territory through a reference; "Tariff"
// (1683), a date-ranged class whose object 990210 has three versions stored
// out of date order; and a warning rule: a consignment's reference "WARN" is
// answered with a warning. "Appliance" (1684; "Gadget" in the tests, a name
// the Class and Data Tool's starter data already has), cached, has a fact of every type
// the server sends, an indicator, references to a territory (typed back by
// name), to an icon and to the searches, and a subset of its parts ("Part",
// 1686, not cached); icons 12 (a 40-pixel picture) and 13 (none).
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

constexpr int32_t Gadget = 1684, GadgetName = 16841, IconClass = 70, IconPicture = 219;
constexpr int32_t FactDisplayFormat = 20006, FactEditMask = 20030, FactKind = 20044, DerivedIndicator = 7;
constexpr int32_t SearchClass = 7;
constexpr int32_t Part = 1686, PartName = 16861, PartGadget = 16862;

void SeedGadgets(ObjectStore& store, double stamp) {
  Put(store, stamp, ClassOfClasses, Gadget, seed::ClassValues("Appliance", facts::UsageFactBased | UsageCached, GadgetName));
  struct Row {
    int32_t Key;
    const char* Name;
    int32_t Type;
    int32_t RefClass = 0;
    int32_t RefFact = 0;
  };
  const Row rows[] = {
      {GadgetName, "GadgetName", TypeText},
      {16842, "GadgetActive", 1},
      {16843, "GadgetCount", 2},
      {16844, "GadgetNotes", 4},
      {16845, "GadgetPhoto", 5},
      {16846, "GadgetWeight", TypeDecimal},
      {16847, "GadgetShare", 7},
      {16848, "GadgetPrice", 8},
      {16849, "GadgetMade", TypeDate},
      {16850, "GadgetLead", 10},
      {16851, "GadgetTerritory", TypeReference, Territory, TerritoryName},
      {16852, "GadgetCode", 12},
      {16853, "GadgetRule", 13},
      {16854, "GadgetParts", 14, Part, PartGadget},
      {16855, "GadgetLevel", 2},
      {16856, "GadgetIcon", TypeReference, IconClass},
      {16857, "GadgetSearch", TypeReference, SearchClass},
  };
  for (const Row& r : rows) {
    auto v = r.Type == TypeText ? TextFact(r.Name, Gadget) : seed::FactValues(r.Name, r.Type, Gadget);
    if (r.RefClass) v[facts::FactRefClass] = Num(r.RefClass);
    if (r.RefFact) v[facts::FactRefFact] = Num(r.RefFact);
    // A reference to a fact-based class names the fact it shows, as the Fact Tool requires.
    if (r.Key == 16851) v[FactForeignFact] = Num(TerritoryName);
    if (r.Key == 16856) v[FactForeignFact] = Num(221);  // the icon's name
    if (r.Key == 16846) v[FactDisplayFormat] = Txt("#,##0.00");
    if (r.Key == 16849) v[FactDisplayFormat] = Txt("dd/mm/yyyy hh:nn");
    if (r.Key == 16843) v[FactEditMask] = Txt("#####");
    if (r.Key == 16855) v[FactKind] = Num(DerivedIndicator);
    Put(store, stamp, ClassOfFacts, r.Key, v);
  }
  Put(store, stamp, Gadget, 1, {{GadgetName, Txt("Sprocket")}, {16851, Num(1)}, {16856, Num(12)}});
  Put(store, stamp, Gadget, 2, {{GadgetName, Txt("Widget")}});

  // Parts name their gadget; gadget 1 has three, gadget 2 none.
  Put(store, stamp, ClassOfClasses, Part, seed::ClassValues("Part", facts::UsageFactBased, PartName));
  Put(store, stamp, ClassOfFacts, PartName, TextFact("PartName", Part));
  auto partGadget = seed::FactValues("PartGadget", TypeReference, Part);
  partGadget[facts::FactRefClass] = Num(Gadget);
  partGadget[FactForeignFact] = Num(GadgetName);
  Put(store, stamp, ClassOfFacts, PartGadget, partGadget);
  for (int i = 1; i <= 3; ++i)
    Put(store, stamp, Part, i, {{PartName, Txt(i == 1 ? "Cog" : i == 2 ? "Axle" : "Spring")}, {PartGadget, Num(1)}});

  // Obsolete long ago, so the tools' icon lists stay as they were; they are still read by key.
  const double longAgo = 45000;
  Put(store, stamp, IconClass, 12, {{221, Txt("Gadget")}, {IconPicture, seed::IconBmpBase64(40)}, {222, longAgo}}, true);
  Put(store, stamp, IconClass, 13, {{221, Txt("Blank")}, {222, longAgo}}, true);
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

  SeedGadgets(store, stamp);

  Query q = db.Sql("SELECT COUNT(*) FROM warning_rules WHERE class_key = 1610 AND fact_key = 16102");
  if (q.Next() && q.Int(0) == 0)
    db.Exec("INSERT INTO warning_rules(class_key, fact_key, value, text) VALUES"
            " (1610, 16102, 'WARN', 'A reference of WARN is unusual.')");
}

}  // namespace

const ServerFamily RuntimeDataSeed{"RuntimeData", nullptr, nullptr, Seed};

}  // namespace corvex
