// Starter data of the Validation Tool: a fact-based class of shipments with
// text facts (one tied to an object type, one obsolete) and a class of
// shipment kinds naming its object types; an obsolete class, a configuration
// class and a static class; a validation with three value facts and rows on
// the shipments, an obsolete one under the obsolete class and one on the
// configuration class.
#include <string>

#include "server/handlers/Handlers.h"
#include "server/seed/SeedValues.h"
#include "server/store/FactValues.h"

namespace corvex {

namespace {

using namespace facts;
using seed::Num;
using seed::Txt;

constexpr int32_t ValidationClass = 22;
constexpr int32_t Shipment = 520, ShipmentKind = 521, LegacyShipment = 522, ShipmentSettings = 523, PortCode = 524;
constexpr int32_t ClassTypeFact = 10008, FactObjectType = 20044;
constexpr int32_t XvName = 220001, XvDisplay = 220002, XvType = 220003, XvMessage = 220004, XvClass = 220005,
                  XvInt = 220009, XvFactKey = 220013, XvFactName = 220014, XvRowKey = 220017, XvValue1 = 220019,
                  XvObjectType = 220028;

struct ValClass {
  int32_t Key;
  const char* Name;
  int32_t Usage, NameFact, TypeFact;
  bool Obsolete;
};
const ValClass kClasses[] = {
    // Not "Shipment": the layout builder's starter class has that name, and class names are unique.
    {Shipment, "Freight", UsageFactBased, 5201, 5209, false},
    {ShipmentKind, "ShipmentKind", UsageFactBased, 5220, 0, false},
    {LegacyShipment, "LegacyShipment", UsageFactBased, 5230, 0, true},
    {ShipmentSettings, "ShipmentSettings", UsageFactBased | 64, 5240, 0, false},
    {PortCode, "PortCode", UsageFactBased | 16, 5250, 0, false},
};

struct ValFact {
  int32_t Key, ClassKey;
  const char* Name;
  int32_t Type, RefClass = 0, ObjectType = 0;
  bool Obsolete = false;
};
const ValFact kFacts[] = {
    {5201, Shipment, "Origin", TypeText},
    {5202, Shipment, "Destination", TypeText},
    {5203, Shipment, "Carrier", TypeText},
    {5204, Shipment, "Incoterm", TypeText},
    {5205, Shipment, "Route", TypeText},
    {5206, Shipment, "Port", TypeText},
    {5207, Shipment, "Weight", TypeDecimal},
    {5208, Shipment, "OldCode", TypeText, 0, 0, true},
    {5209, Shipment, "Kind", TypeReference, ShipmentKind},
    {5210, Shipment, "HazardCode", TypeText, 0, 2},
    {5220, ShipmentKind, "KindName", TypeText},
    {5230, LegacyShipment, "LegacyRef", TypeText},
    {5240, ShipmentSettings, "SettingName", TypeText},
    {5250, PortCode, "PortName", TypeText},
};

ChildRow ValueFact(int32_t fact, int n) {
  return ChildRow{{{XvFactKey, Num(fact)}, {XvFactName, "FACTSTRING" + std::to_string(n)}}};
}
ChildRow ValueRow(int64_t key, const char* a, const char* b, const char* c) {
  return ChildRow{{{XvRowKey, Num(key)}, {XvValue1, Txt(a)}, {XvValue1 + 1, Txt(b)}, {XvValue1 + 2, Txt(c)}}};
}

void SaveValidation(ObjectStore& store, double stamp, int32_t key, const char* name, int32_t classKey,
                    const char* message, bool obsolete, std::map<int32_t, std::vector<ChildRow>> children = {}) {
  if (store.Exists(ValidationClass, key)) return;
  ObjectChange c{ValidationClass, key,
                 {{XvName, Txt(name)}, {XvDisplay, Txt(name)}, {XvType, Num(1)}, {XvMessage, Txt(message)},
                  {XvClass, Num(classKey)}, {XvInt, Num(0)}, {XvObjectType, Num(0)}},
                 std::move(children), obsolete};
  store.Save(c, stamp);
}

void Seed(Store& db, const InitSettings&) {
  ObjectStore store(db);
  const double stamp = NowAsDateTime();
  for (const ValClass& k : kClasses) {
    if (store.Exists(ClassOfClasses, k.Key)) continue;
    ObjectChange c{ClassOfClasses, k.Key, {}, {}, k.Obsolete};
    c.Values = seed::ClassValues(k.Name, k.Usage, k.NameFact);
    if (k.TypeFact) c.Values[ClassTypeFact] = int64_t{k.TypeFact};
    store.Save(c, stamp);
  }
  for (const ValFact& f : kFacts) {
    if (store.Exists(ClassOfFacts, f.Key)) continue;
    ObjectChange c{ClassOfFacts, f.Key, {}, {}, f.Obsolete};
    c.Values = seed::FactValues(f.Name, f.Type, f.ClassKey);
    c.Values[20007] = int64_t{f.Type == TypeText ? 40 : 0};
    if (f.RefClass) c.Values[FactRefClass] = int64_t{f.RefClass};
    if (f.ObjectType) c.Values[FactObjectType] = int64_t{f.ObjectType};
    store.Save(c, stamp);
  }
  for (const auto& [key, name] : {std::pair{1, "Standard"}, std::pair{2, "Hazardous"}})
    if (!store.Exists(ShipmentKind, key)) store.Save({ShipmentKind, key, {{5220, Txt(name)}}, {}, false}, stamp);

  SaveValidation(store, stamp, 520, "RouteCheck", Shipment, "The carrier does not serve this route.", false,
                 {{1, {ValueFact(5201, 1), ValueFact(5202, 2), ValueFact(5203, 3)}},
                  {2, {ValueRow(1, "GB", "FR", "DHL"), ValueRow(2, "US", "CA", "UPS"), ValueRow(3, "DE", "NL", "DPD")}}});
  SaveValidation(store, stamp, 521, "LegacyRefCheck", LegacyShipment, "The legacy reference is unknown.", true);
  SaveValidation(store, stamp, 522, "SettingCheck", ShipmentSettings, "The setting is unknown.", false);
}

}  // namespace

const ServerFamily ValidationSeed{"Validations", nullptr, nullptr, Seed};

}  // namespace corvex
