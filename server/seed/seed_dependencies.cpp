// Starter data of the Dependency Browser: "Assembly" (1690), a fact-based
// class whose objects name the assembly they belong to ("PartOf"). A chain of
// nine (the middle one, "Deck: upper", has bases and dependents four deep
// each way), "Engine_room" with four dependents, "Spare anchor" with none,
// "Rivet" with 320, names with a colon, blanks and underscores, and a
// thesaurus entry (class 23) that names the middle of the chain.
#include <string>

#include "server/handlers/Handlers.h"
#include "server/seed/SeedValues.h"
#include "server/store/FactValues.h"

namespace corvex {

namespace {

using namespace facts;
using seed::Num;
using seed::Put;

constexpr int32_t AssemblyClass = 1690, AssemblyName = 169001, PartOf = 169002;
constexpr int32_t ThesaurusClass = 23, ThesaurusName = 230001, ThesaurusPart = 230002;
constexpr int32_t EngineRoom = 20, SpareAnchor = 30, Rivet = 40, FirstPlate = 1000, Plates = 320;

const char* const kChain[] = {"Keel",   "Hull_section_forward", "Frame 12 of the lower hold", "Bulkhead: aft",
                              "Deck: upper", "Bridge",           "Wheel house roof",           "Mast_main",
                              "Top light"};

void Seed(Store& db, const InitSettings&) {
  ObjectStore store(db);
  if (store.Exists(ClassOfClasses, AssemblyClass)) return;
  const double stamp = NowAsDateTime();
  Put(store, stamp, ClassOfClasses, AssemblyClass, seed::ClassValues("Assembly", UsageFactBased, AssemblyName));
  auto name = seed::FactValues("AssemblyName", TypeText, AssemblyClass);
  name[20007] = Num(80);
  Put(store, stamp, ClassOfFacts, AssemblyName, std::move(name));
  auto partOf = seed::FactValues("PartOf", TypeReference, AssemblyClass);
  partOf[FactRefClass] = Num(AssemblyClass);
  partOf[20012] = Num(AssemblyName);
  Put(store, stamp, ClassOfFacts, PartOf, std::move(partOf));

  auto assembly = [&](int32_t key, const std::string& text, int32_t parent) {
    std::map<int32_t, StoredValue> values{{AssemblyName, text}};
    if (parent) values[PartOf] = Num(parent);
    Put(store, stamp, AssemblyClass, key, std::move(values));
  };
  // Each link of the chain belongs to the one before it.
  for (int32_t i = 0; i < static_cast<int32_t>(std::size(kChain)); ++i) assembly(i + 1, kChain[i], i ? i : 0);
  assembly(EngineRoom, "Engine_room", 0);
  for (int32_t i = 1; i <= 4; ++i) assembly(EngineRoom + i, "Engine part " + std::to_string(i), EngineRoom);
  assembly(SpareAnchor, "Spare anchor", 0);
  assembly(Rivet, "Rivet", 0);
  for (int32_t i = 0; i < Plates; ++i) assembly(FirstPlate + i, "Plate " + std::to_string(i + 1), Rivet);
  Put(store, stamp, ThesaurusClass, 1, {{ThesaurusName, std::string("Deck: synonyms")}, {ThesaurusPart, Num(5)}});
}

void Register(HandlerRegistry& r) {
  r.AddReference(PartOf, AssemblyClass);
  r.AddReference(ThesaurusPart, AssemblyClass);
}

}  // namespace

const ServerFamily DependencySeed{"DependencyStarters", Register, nullptr, Seed};

}  // namespace corvex
