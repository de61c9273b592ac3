// Starter import/export maps of the Customer class (500): "Orders", a CSV
// file with a header line whose key field is the second of three fields, the
// third a reference found by the referred customer's surname; "Customers
// Fixed", a fixed-width file; "Customers Tabbed", tab-separated; and "Old
// Customers", obsolete. Each carries who changed it last and when, categories
// and a version text.
//
// Beside them what the Map Tool must sort out: "System Customers", a map
// within the class's core key limit; the class Shipment (2424), whose facts
// are of the kinds a map field cannot carry (a keyword, an expression, an
// image, an indicator, a reference to a class that is not fact-based, an
// obsolete fact) besides a few it can, none of them stored in a column; the
// external class LedgerEntry (2425) and the static class Region (2426), each
// with a map; and "Unfinished", a map without fields yet. For the runs: " Orders
// Export ", tab-separated, its name between blanks; "Orders XML"; "Users" of class 56.
#include <string>
#include <vector>

#include "server/handlers/Handlers.h"
#include "server/seed/SeedValues.h"
#include "server/store/FactValues.h"

namespace corvex {

namespace {

constexpr int32_t MapClass = 24, CustomerClass = 500;
constexpr int32_t Surname = 5001, CustomerNumber = 5002, DateJoined = 5003, ReferredBy = 5005, Email = 5008;
constexpr int32_t Orders = 52400, Fixed = 52401, Tabbed = 52402, OldCustomers = 52403;
constexpr int32_t AdminUser = 1;
constexpr int32_t SystemMap = 60, Shipments = 52404, LedgerExport = 52405, Regions = 52406, Unfinished = 52407;
constexpr int32_t ShipmentClass = 2424, LedgerClass = 2425, RegionClass = 2426;
constexpr int32_t OrdersExport = 52408, OrdersXml = 52409, UserMap = 52410, UserClass = 56, UserName = 1056;
constexpr int32_t ShipmentRef = 24241, ShipmentWeight = 24249, LedgerRef = 24251, RegionName = 24261;

// What a map's objects are, for its description ("Customers as Orders").
const char* WhatItMaps(int32_t classKey) {
  switch (classKey) {
    case CustomerClass: return "Customers";
    case ShipmentClass: return "Haulage";
    case LedgerClass: return "Ledger entries";
    case RegionClass: return "Sales areas";
    case UserClass: return "Users";
    default: return "Objects";
  }
}

ChildRow Field(int32_t position, int32_t width, const char* header, int32_t fact, int32_t lookup) {
  ChildRow row;
  row.Values[240013] = int64_t{position};
  row.Values[240014] = int64_t{width};
  row.Values[240015] = std::string(header);
  row.Values[240016] = int64_t{fact};
  row.Values[240017] = int64_t{lookup};
  return row;
}

// The classes and facts of the Map Tool's filters. Seeded after the storage
// layout, so none of these facts has a column.
void SeedFilterClasses(ObjectStore& store, double stamp) {
  using namespace facts;
  const struct {
    int32_t Key;
    const char* Name;
    int32_t Usage, NameFact;
  } classes[] = {{ShipmentClass, "Haulage", 1, ShipmentRef},
                 {LedgerClass, "LedgerEntry", 1 | 256, LedgerRef},
                 {RegionClass, "SalesArea", 1 | 16, RegionName}};
  for (const auto& k : classes) {
    if (store.Exists(1, k.Key)) continue;
    store.Save({1, k.Key,
                {{10001, std::string(k.Name)}, {10002, std::string(k.Name)}, {10017, int64_t{k.Usage}},
                 {10022, int64_t{100}}, {10014, int64_t{k.NameFact}}},
                {}, false},
               stamp);
  }
  const struct {
    int32_t Key, ClassKey;
    const char* Name;
    int32_t Type, Derivation, RefClass;
    bool Obsolete;
  } list[] = {
      {ShipmentRef, ShipmentClass, "ShipmentRef", TypeText, 1, 0, false},
      {24242, ShipmentClass, "ShipmentKeyword", TypeKeyword, 1, 0, false},
      {24243, ShipmentClass, "ShipmentExpression", TypeExpression, 1, 0, false},
      {24244, ShipmentClass, "ShipmentPhoto", TypeImage, 1, 0, false},
      {24245, ShipmentClass, "ShipmentIndicator", TypeInteger, 7, 0, false},
      {24246, ShipmentClass, "ShipmentMap", TypeReference, 1, MapClass, false},
      {24247, ShipmentClass, "ShipmentOldCode", TypeText, 1, 0, true},
      {24248, ShipmentClass, "ShipmentCustomer", TypeReference, 1, CustomerClass, false},
      {ShipmentWeight, ShipmentClass, "ShipmentWeight", TypeInteger, 1, 0, false},
      {LedgerRef, LedgerClass, "LedgerRef", TypeText, 1, 0, false},
      {RegionName, RegionClass, "RegionName", TypeText, 1, 0, false},
  };
  for (const auto& f : list) {
    if (store.Exists(2, f.Key)) continue;
    ObjectChange c{2, f.Key, {}, {}, f.Obsolete};
    c.Values = {{20001, std::string(f.Name)}, {20002, std::string(f.Name)}, {20003, int64_t{f.Type}},
                {20004, int64_t{0}},          {20005, int64_t{f.Derivation}}, {20014, int64_t{f.ClassKey}},
                {20015, int64_t{3}}};
    if (f.Type == TypeText) c.Values[20007] = int64_t{40};
    if (f.RefClass) c.Values[20010] = int64_t{f.RefClass};
    // A reference to a fact-based class names the fact it shows: the customer's surname.
    if (f.RefClass == CustomerClass) c.Values[20012] = int64_t{Surname};
    store.Save(c, stamp);
  }
}

void Seed(Store& db, const InitSettings&) {
  ObjectStore store(db);
  const double stamp = NowAsDateTime();
  SeedFilterClasses(store, stamp);
  const struct {
    int32_t Key;
    const char* Name;
    int32_t Class = CustomerClass;
    int32_t Format, Header, KeyField;
    std::vector<ChildRow> Fields;
    bool Obsolete;
  } maps[] = {
      {Orders, "Orders", CustomerClass, 1, 1, 2,
       {Field(1, 0, "Surname", Surname, 0), Field(2, 0, "Number", CustomerNumber, 0),
        Field(3, 0, "Referred by", ReferredBy, Surname)},
       false},
      {Fixed, "Customers Fixed", CustomerClass, 2, 0, 0,
       {Field(1, 30, "Surname", Surname, 0), Field(2, 8, "Number", CustomerNumber, 0),
        Field(3, 10, "Joined", DateJoined, 0)},
       false},
      {Tabbed, "Customers Tabbed", CustomerClass, 3, 1, 0,
       {Field(1, 0, "Surname", Surname, 0), Field(2, 0, "Email", Email, 0)}, false},
      {OldCustomers, "Old Customers", CustomerClass, 1, 0, 0, {Field(1, 0, "Surname", Surname, 0)}, true},
      {SystemMap, "System Customers", CustomerClass, 1, 0, 0, {Field(1, 0, "Surname", Surname, 0)}, false},
      {Shipments, "Shipments", ShipmentClass, 1, 0, 0, {Field(1, 0, "Ref", ShipmentRef, 0)}, false},
      {LedgerExport, "Ledger Export", LedgerClass, 1, 0, 0, {Field(1, 0, "Ref", LedgerRef, 0)}, false},
      {Regions, "Regions", RegionClass, 1, 0, 0, {Field(1, 0, "Name", RegionName, 0)}, false},
      {Unfinished, "Unfinished", CustomerClass, 1, 0, 0, {}, false},
      // For the import and export runs: a name with blanks around it, an XML
      // map (never run), and a map of the users, whose import needs a fresh connection.
      {OrdersExport, " Orders Export ", CustomerClass, 3, 1, 0,
       {Field(1, 0, "Surname", Surname, 0), Field(2, 0, "Number", CustomerNumber, 0)}, false},
      {OrdersXml, "Orders XML", CustomerClass, 4, 0, 0, {Field(1, 0, "Surname", Surname, 0)}, false},
      {UserMap, "Users", UserClass, 1, 0, 0, {Field(1, 0, "UserName", UserName, 0)}, false},
  };
  for (const auto& m : maps) {
    if (store.Exists(MapClass, m.Key)) continue;
    ObjectChange change{MapClass, m.Key, {}, {}, m.Obsolete ? std::optional<bool>(true) : std::nullopt};
    change.Values = {{240001, std::string(m.Name)},
                     {240002, std::string(m.Name)},
                     {240003, int64_t{m.Class}},
                     {240004, int64_t{m.Header}},
                     {240005, int64_t{m.Format}},
                     {240006, int64_t{m.KeyField}},
                     {240007, int64_t{0}},
                     {240008, std::string(WhatItMaps(m.Class)) + " as " + m.Name},
                     {240018, stamp},
                     {240019, int64_t{AdminUser}},
                     {240020, std::string(",Customers,")},
                     {240021, std::string("1.0")}};
    change.Children[1] = m.Fields;
    store.Save(change, m.Obsolete ? 45000.0 : stamp);
  }
}

}  // namespace

const ServerFamily MapSeed{"MapStarters", nullptr, nullptr, Seed};

}  // namespace corvex
