// Starter data of the Class and Data Tool's Data tab: a static, structured
// class of stock items grouped by region, site and bin (its three level
// facts) with twenty objects and facts of the common kinds, a password fact
// among them; an empty static class whose name must be given; a static class
// of fittings with decimal, percent and reference facts; and a static class
// whose objects keep categories.
#include <string>
#include <tuple>
#include <utility>

#include "server/handlers/Handlers.h"
#include "server/seed/SeedValues.h"
#include "server/store/FactValues.h"

namespace corvex {

namespace {

using namespace facts;

constexpr int32_t StockClass = 1520, ShelfClass = 1521;
constexpr int32_t StockName = 15200, StockRegion = 15201, StockSite = 15202, StockBin = 15203, StockQuantity = 15204,
                  StockPrice = 15205, StockActive = 15206, StockCounted = 15207, StockPin = 15208;
constexpr int32_t ShelfName = 15210, ShelfCapacity = 15211;
constexpr int32_t FactInitialState = 20004, FactDerivation = 20005, FactUsage = 20015, FactLength = 20007,
                  FactLevel = 20022;
constexpr int32_t UsageFactBased = 1, UsageExtensible = 2, UsageStatic = 16, UsageStructured = 128;
constexpr int32_t StateMandatory = 32, PasswordBit = 8;

struct DataFact {
  int32_t Key, ClassKey;
  const char* Name;
  int32_t Type, Level = 0, InitialState = 0, Attributes = 0;
};

void Seed(Store& db, const InitSettings&) {
  ObjectStore store(db);
  const double stamp = NowAsDateTime();
  auto saveClass = [&](int32_t key, const char* name, int32_t usage, int32_t nameFact) {
    if (store.Exists(ClassOfClasses, key)) return;
    ObjectChange c{ClassOfClasses, key, {}, {}, false};
    c.Values = {{10001, std::string(name)}, {10002, std::string(name)}, {ClassUsage, int64_t{usage}},
                {10022, int64_t{0}},         {ClassNameFact, int64_t{nameFact}}};
    store.Save(c, stamp);
  };
  saveClass(StockClass, "StockItem", UsageFactBased | UsageExtensible | UsageStatic | UsageStructured, StockName);
  saveClass(ShelfClass, "Shelf", UsageFactBased | UsageExtensible | UsageStatic, ShelfName);

  const DataFact dataFacts[] = {
      {StockName, StockClass, "ItemName", TypeText},
      {StockRegion, StockClass, "Region", TypeText, 1},
      {StockSite, StockClass, "Site", TypeText, 2},
      {StockBin, StockClass, "Bin", TypeText, 3},
      {StockQuantity, StockClass, "Quantity", TypeInteger},
      {StockPrice, StockClass, "Price", TypeCurrency},
      {StockActive, StockClass, "Active", TypeBoolean},
      {StockCounted, StockClass, "Counted", TypeDateTime},
      {StockPin, StockClass, "PinCode", TypeText, 0, 0, PasswordBit},
      {ShelfName, ShelfClass, "ShelfName", TypeText, 0, StateMandatory},
      {ShelfCapacity, ShelfClass, "Capacity", TypeInteger},
  };
  for (const DataFact& f : dataFacts) {
    if (store.Exists(ClassOfFacts, f.Key)) continue;
    ObjectChange c{ClassOfFacts, f.Key, {}, {}, false};
    c.Values = seed::FactValues(f.Name, f.Type, f.ClassKey);
    c.Values[FactInitialState] = int64_t{f.InitialState};
    if (f.Type == TypeText) c.Values[FactLength] = int64_t{40};
    if (f.Level) c.Values[FactLevel] = int64_t{f.Level};
    if (f.Attributes) c.Values[FactAttrFlags] = int64_t{f.Attributes};
    store.Save(c, stamp);
  }

  // Twenty items: North keeps 1-10 at Harbour and Hill, South 11-20 at Mill and Quay; five bins a site.
  const char* const names[] = {"Anchor", "Bolt",  "Chain", "Drill",  "Easel", "File",  "Gauge",
                               "Hammer", "Iron",  "Jack",  "Knife",  "Level", "Mallet", "Nail",
                               "Oiler",  "Pliers", "Quill", "Rasp",  "Saw",   "Trowel"};
  for (int32_t i = 1; i <= 20; ++i) {
    if (store.Exists(StockClass, i)) continue;
    const char* region = i <= 10 ? "North" : "South";
    const char* site = i <= 5 ? "Harbour" : i <= 10 ? "Hill" : i <= 15 ? "Mill" : "Quay";
    ObjectChange c{StockClass, i, {}, {}, false};
    c.Values = {{StockName, std::string(names[i - 1])},
                {StockRegion, std::string(region)},
                {StockSite, std::string(site)},
                {StockBin, "Bin " + std::to_string((i - 1) % 5 + 1)},
                {StockQuantity, int64_t{i * 3 % 17}},
                {StockPrice, 1.25 * i},
                {StockActive, int64_t{i % 4 != 0}},
                {StockCounted, 46000.0 + i}};
    store.Save(c, stamp);
  }

  // Fitting: a static class with a value of each kind a cell edits as a number, a truth or a date, and
  // two references to the stock items, one of them mandatory, whose cells pick an item from a list.
  constexpr int32_t FittingClass = 1522, FittingName = 15220, FittingWeight = 15221, FittingMarkup = 15222,
                    FittingCost = 15223, FittingPieces = 15224, FittingFragile = 15225, FittingFitted = 15226,
                    FittingItem = 15227, FittingSpare = 15228;
  saveClass(FittingClass, "Fitting", UsageFactBased | UsageExtensible | UsageStatic, FittingName);
  const DataFact fittingFacts[] = {
      {FittingName, FittingClass, "FittingName", TypeText},  {FittingWeight, FittingClass, "Weight", TypeDecimal},
      {FittingMarkup, FittingClass, "Markup", TypePercent},  {FittingCost, FittingClass, "Cost", TypeCurrency},
      {FittingPieces, FittingClass, "Pieces", TypeInteger},  {FittingFragile, FittingClass, "Fragile", TypeBoolean},
      {FittingFitted, FittingClass, "Fitted", TypeDateTime}, {FittingItem, FittingClass, "Item", TypeReference},
      {FittingSpare, FittingClass, "Spare", TypeReference, 0, StateMandatory},
  };
  for (const DataFact& f : fittingFacts) {
    if (store.Exists(ClassOfFacts, f.Key)) continue;
    ObjectChange c{ClassOfFacts, f.Key, {}, {}, false};
    c.Values = seed::FactValues(f.Name, f.Type, f.ClassKey);
    c.Values[FactInitialState] = int64_t{f.InitialState};
    if (f.Type == TypeText) c.Values[FactLength] = int64_t{40};
    if (f.Type == TypeReference) c.Values[FactRefClass] = int64_t{StockClass};
    store.Save(c, stamp);
  }
  const std::tuple<int32_t, const char*, int32_t> fittings[] = {{1, "Hinge", 2}, {2, "Latch", 11}};
  for (const auto& [key, name, item] : fittings) {
    if (store.Exists(FittingClass, key)) continue;
    ObjectChange c{FittingClass, key, {}, {}, false};
    c.Values = {{FittingName, std::string(name)}, {FittingWeight, 2.125 * key}, {FittingMarkup, 12.5},
                {FittingCost, 9.875},             {FittingPieces, int64_t{4}},  {FittingFragile, int64_t{0}},
                {FittingFitted, 46000.5},         {FittingItem, int64_t{item}}, {FittingSpare, int64_t{1}}};
    store.Save(c, stamp);
  }

  // Gadget: a static class with a categories fact, whose cells are chosen through the categories dialog.
  constexpr int32_t GadgetClass = 1650, GadgetName = 16500, GadgetCategories = 16501, ClassCategoriesFact = 10052;
  if (!store.Exists(ClassOfClasses, GadgetClass)) {
    saveClass(GadgetClass, "Gadget", UsageFactBased | UsageExtensible | UsageStatic, GadgetName);
    store.Save({ClassOfClasses, GadgetClass, {{ClassCategoriesFact, int64_t{GadgetCategories}}}, {}, false}, stamp);
  }
  for (const auto& [key, name] : {std::pair{GadgetName, "GadgetName"}, std::pair{GadgetCategories, "Categories"}}) {
    if (store.Exists(ClassOfFacts, key)) continue;
    ObjectChange c{ClassOfFacts, key, {}, {}, false};
    c.Values = seed::FactValues(name, TypeText, GadgetClass);
    c.Values[FactLength] = int64_t{200};
    store.Save(c, stamp);
  }
  const std::tuple<int32_t, const char*, const char*> gadgets[] = {
      {1, "Lamp", ",Finance,"}, {2, "Radio", ""}, {3, "Clock", "Marketing"}};
  for (const auto& [key, name, categories] : gadgets) {
    if (store.Exists(GadgetClass, key)) continue;
    ObjectChange c{GadgetClass, key, {}, {}, false};
    c.Values = {{GadgetName, std::string(name)}};
    if (*categories) c.Values[GadgetCategories] = std::string(categories);
    store.Save(c, stamp);
  }
}

}  // namespace

const ServerFamily ClassDataSeed{"ClassData", nullptr, nullptr, Seed};

}  // namespace corvex
