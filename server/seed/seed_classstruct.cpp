// Starter data of the class structure and of class dependants:
// - a user class (Shift) that an operation and a layout group template refer
//   to, with a layout fact of that template, so that the class's dependency
//   list names objects of classes 52 and 159, and the template's one of 160;
// - a static structured class (Region) with levels stored as 2, 5 and 9, two
//   facts without a level, and a few objects;
// - a static structured class (Layered) with four levels, a fact without a
//   level and no objects.
#include <string>

#include "server/handlers/Handlers.h"
#include "server/seed/SeedValues.h"
#include "server/store/FactValues.h"

namespace corvex {

namespace {

using namespace facts;

constexpr int32_t ShiftClass = 1530, RegionClass = 1531, LayeredClass = 1532;
constexpr int32_t OperationClass = 52, TemplateClass = 159, LayoutFactClass = 160;
// The facts of those classes that refer to a class or to a template.
constexpr int32_t OperationObjectClass = 315, TemplateOfClass = 783, LayoutFactTemplate = 799;
constexpr int32_t OperationName = 312, TemplateName = 777, LayoutFactName = 789;
constexpr int32_t FactLevel = 20022, FactSystemCode = 20033;
constexpr int32_t UsageFactBased = 1, UsageExtensible = 2, UsageStatic = 16, UsageStructured = 128;

void Register(HandlerRegistry& r) {
  r.AddReference(OperationObjectClass, ClassOfClasses);
  r.AddReference(TemplateOfClass, ClassOfClasses);
  r.AddReference(LayoutFactTemplate, TemplateClass);
}

struct StarterFact {
  int32_t Key, ClassKey;
  const char* Name;
  int32_t Level;       // -1: none
  int32_t Code;        // system code, 0 none
};

void Seed(Store& db, const InitSettings&) {
  ObjectStore store(db);
  const double stamp = NowAsDateTime();
  auto saveClass = [&](int32_t key, const char* name, int32_t usage, int32_t nameFact, const char* table) {
    if (store.Exists(ClassOfClasses, key)) return;
    ObjectChange c{ClassOfClasses, key, {}, {}, false};
    c.Values = {{10001, std::string(name)}, {10002, std::string(name)}, {ClassUsage, int64_t{usage}},
                {10022, int64_t{100}},      {ClassNameFact, int64_t{nameFact}}, {10032, std::string(table)},
                {10004, std::string("ObjKey")}};
    store.Save(c, stamp);
  };
  saveClass(ShiftClass, "Shift", UsageFactBased | UsageExtensible, 15300, "UDOCDynamic_Val");
  const int32_t structured = UsageFactBased | UsageExtensible | UsageStatic | UsageStructured;
  saveClass(RegionClass, "Region", structured, 15310, "UDOC_Val");
  saveClass(LayeredClass, "Layered", structured, 15320, "UDOC_Val");

  const StarterFact starters[] = {
      {15300, ShiftClass, "Shift_Name", -1, 243},
      {15310, RegionClass, "Region_Name", -1, 243},
      {15311, RegionClass, "Country", 2, 0},
      {15312, RegionClass, "Area", 5, 0},
      {15313, RegionClass, "Town", 9, 0},
      {15314, RegionClass, "Postcode", -1, 0},
      {15315, RegionClass, "Notes", -1, 0},
      {15320, LayeredClass, "Layered_Name", -1, 243},
      {15321, LayeredClass, "Tier1", 1, 0},
      {15322, LayeredClass, "Tier2", 2, 0},
      {15323, LayeredClass, "Tier3", 3, 0},
      {15324, LayeredClass, "Tier4", 4, 0},
      {15325, LayeredClass, "Spare", -1, 0},
  };
  for (const StarterFact& f : starters) {
    if (store.Exists(ClassOfFacts, f.Key)) continue;
    ObjectChange c{ClassOfFacts, f.Key, {}, {}, false};
    c.Values = seed::FactValues(f.Name, TypeText, f.ClassKey, 1, 2);
    c.Values[20007] = int64_t{40};
    if (f.Level >= 0) c.Values[FactLevel] = int64_t{f.Level};
    if (f.Code) c.Values[FactSystemCode] = int64_t{f.Code};
    store.Save(c, stamp);
  }

  // Three regions.
  const char* const regions[][4] = {{"North", "Land", "Hills", "Ayr"},
                                    {"South", "Land", "Coast", "Bude"},
                                    {"East", "Land", "Fens", "Ely"}};
  int32_t key = 15310;
  for (const auto& r : regions) {
    if (!store.Exists(RegionClass, key))
      store.Save({RegionClass, key,
                  {{15310, std::string(r[0])}, {15311, std::string(r[1])}, {15312, std::string(r[2])},
                   {15313, std::string(r[3])}},
                  {},
                  false},
                 stamp);
    ++key;
  }

  // Shift's dependants: an operation and a template on the class, a layout fact on the template.
  const std::tuple<int32_t, int32_t, int32_t, const char*, int32_t, int32_t> dependants[] = {
      {OperationClass, 15300, OperationName, "ShiftRoster", OperationObjectClass, ShiftClass},
      {TemplateClass, 15301, TemplateName, "ShiftTemplate", TemplateOfClass, ShiftClass},
      {LayoutFactClass, 15302, LayoutFactName, "ShiftStart", LayoutFactTemplate, 15301},
  };
  for (const auto& [cls, objKey, nameFact, name, refFact, target] : dependants)
    if (!store.Exists(cls, objKey))
      store.Save({cls, objKey, {{nameFact, std::string(name)}, {refFact, int64_t{target}}}, {}, false}, stamp);
}

}  // namespace

// Listed before the storage layout, which gives these facts their standard storage.
const ServerFamily ClassStructSeed{"ClassStruct", Register, nullptr, Seed};

}  // namespace corvex
