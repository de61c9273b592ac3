// Starter data of the search definition editor: the class Vessel (1670) with
// a fact of every fact type, a text fact searched by sound, a fact stored
// apart from its type, and a reference-subset fact "Crew" through the
// association class Crew (1672) to Sailor (1671), which reaches Course (1674)
// through the association Certificate (1673); a static class Rig (1675) whose
// objects a reference offers; reference parameters of Sailor; and searches
// over Vessel: one with two groups holding a clause of every editor kind, an
// empty one, and one whose clause names a fact that is gone.
#include <string>
#include <vector>

#include "server/handlers/Handlers.h"
#include "server/seed/SeedValues.h"
#include "server/store/FactValues.h"
#include "server/store/SearchStore.h"

namespace corvex {

namespace {

using namespace facts;

constexpr int32_t Vessel = 1670, Sailor = 1671, Crew = 1672, Certificate = 1673, Course = 1674, Rig = 1675;
constexpr int32_t Searchable = 1 | 2 | 4, SearchableBySound = Searchable | 16, NotSearched = 1 | 2;
constexpr int32_t FleetSearch = 51020, EmptySearch = 51021, GhostSearch = 51022, SpareSearch = 51023, GoneFact = 16799;
constexpr int32_t TypeNone = 0, TypeReferenceSubset = 14;

struct StarterFact {
  int32_t Key, Owner;
  const char* Name;
  int32_t Type, Usage, RefClass;
};

const StarterFact kFacts[] = {
    {16700, Vessel, "VesselName", TypeText, SearchableBySound, 0},
    {16701, Vessel, "HomePort", TypeText, Searchable, 0},
    {16702, Vessel, "Seaworthy", TypeBoolean, Searchable, 0},
    {16703, Vessel, "CrewSize", TypeInteger, Searchable, 0},
    {16704, Vessel, "LogBook", TypeMemo, Searchable, 0},
    {16705, Vessel, "Photo", TypeImage, Searchable, 0},
    {16706, Vessel, "Tonnage", TypeDecimal, Searchable, 0},
    {16707, Vessel, "LoadFactor", TypePercent, Searchable, 0},
    {16708, Vessel, "HullValue", TypeCurrency, Searchable, 0},
    {16709, Vessel, "Launched", TypeDateTime, Searchable, 0},
    {16710, Vessel, "VoyageTime", TypeDuration, Searchable, 0},
    {16711, Vessel, "VesselRig", TypeReference, Searchable, Rig},
    {16712, Vessel, "Captain", TypeReference, Searchable, Sailor},
    {16713, Vessel, "Tags", TypeKeyword, Searchable, 0},
    {16714, Vessel, "Rating", TypeExpression, Searchable, 0},
    {16715, Vessel, "CrewMembers", TypeReferenceSubset, Searchable, Crew},
    {16716, Vessel, "Unclassified", TypeNone, Searchable, 0},
    {16717, Vessel, "Remarks", TypeText, NotSearched, 0},
    {16718, Vessel, "Berth", TypeInteger, Searchable, 0},  // stored as text
    {16720, Sailor, "SailorName", TypeText, Searchable, 0},
    {16721, Sailor, "Rank", TypeInteger, Searchable, 0},
    {16722, Sailor, "Certificates", TypeReferenceSubset, Searchable, Certificate},
    {16740, Crew, "CrewVessel", TypeReference, NotSearched, Vessel},
    {16741, Crew, "CrewSailor", TypeReference, NotSearched, Sailor},
    {16742, Crew, "Role", TypeText, Searchable, 0},
    {16750, Certificate, "CertSailor", TypeReference, NotSearched, Sailor},
    {16751, Certificate, "CertCourse", TypeReference, NotSearched, Course},
    {16752, Certificate, "Grade", TypeInteger, Searchable, 0},
    {16760, Course, "CourseName", TypeText, Searchable, 0},
    {16770, Rig, "RigName", TypeText, Searchable, 0},
};

ChildRow Group(int32_t negated, int32_t clauses) {
  ChildRow row;
  row.Values[search::GroupNot] = int64_t{negated};
  row.Values[search::GroupClauses] = int64_t{clauses};
  return row;
}

ChildRow Clause(int32_t fact, int32_t op, int32_t parameter, const char* operand, const char* operand2 = nullptr) {
  ChildRow row;
  row.Values[search::ClauseFact] = int64_t{fact};
  row.Values[search::ClauseOperator] = int64_t{op};
  row.Values[search::ClauseParameter] = int64_t{parameter};
  if (operand) row.Values[search::ClauseOperand] = std::string(operand);
  if (operand2) row.Values[search::ClauseOperand2] = std::string(operand2);
  row.Values[search::ClauseExtra] = int64_t{0};
  row.Values[search::ClauseBinRefs] = int64_t{0};
  return row;
}

void SaveSearch(ObjectStore& store, double stamp, int32_t key, const char* name, std::vector<ChildRow> groups,
                std::vector<ChildRow> clauses) {
  if (store.Exists(search::ClassKey, key)) return;
  ObjectChange c{search::ClassKey, key, {}, {}, false};
  c.Values = {{70001, std::string(name)},
              {70002, std::string(name)},
              {70004, int64_t{0}},
              {search::ClassSearched, int64_t{Vessel}},
              {search::ResultFact, int64_t{16700}},
              {search::IncludeObsolete, int64_t{0}},
              {search::SearchOperator, int64_t{search::And}},
              {70032, int64_t{2}},
              {70016, std::string("SELECT o.ObjKey FROM UDOCDynamic_Val o WHERE o.ClassKey = 1670")}};
  c.Children[search::GroupSet] = std::move(groups);
  c.Children[search::ClauseSet] = std::move(clauses);
  c.Children[search::BinRefSet];
  store.Save(c, stamp);
}

void Seed(Store& db, const InitSettings&) {
  ObjectStore store(db);
  const double stamp = NowAsDateTime();
  const struct {
    int32_t Key;
    const char* Name;
    int64_t Usage;
    int32_t NameFact, AssocA, AssocB;
  } classes[] = {{Vessel, "Vessel", 1 | 2 | 8, 16700, 0, 0},      {Sailor, "Sailor", 1 | 2 | 8, 16720, 0, 0},
                 {Crew, "Crew", 1 | 2 | 8, 16742, 16740, 16741},  {Certificate, "Certificate", 1 | 2 | 8, 16752, 16750, 16751},
                 {Course, "Course", 1 | 2 | 8, 16760, 0, 0},      {Rig, "Rig", 1 | 16, 16770, 0, 0}};
  for (const auto& c : classes) {
    if (store.Exists(ClassOfClasses, c.Key)) continue;
    ObjectChange change{ClassOfClasses, c.Key, {}, {}, false};
    change.Values = seed::ClassValues(c.Name, c.Usage, c.NameFact);
    if (c.AssocA) change.Values[10012] = int64_t{c.AssocA};
    if (c.AssocB) change.Values[10013] = int64_t{c.AssocB};
    store.Save(change, stamp);
  }
  for (const StarterFact& f : kFacts) {
    if (store.Exists(ClassOfFacts, f.Key)) continue;
    ObjectChange c{ClassOfFacts, f.Key, {}, {}, false};
    c.Values = seed::FactValues(f.Name, f.Type, f.Owner, 1, f.Usage);
    if (f.RefClass) c.Values[FactRefClass] = int64_t{f.RefClass};
    if (f.Type == TypeText) c.Values[20007] = int64_t{40};
    if (f.Key == 16709)  // a date kept as the decimal number its type expects
      c.Values.insert({{20018, std::string("UDOCDynamic_Val")}, {20019, std::string("RowKey")},
                       {20020, int64_t{100}}, {20021, std::string("d9")}, {20038, int64_t{2}}});
    if (f.Key == 16718)  // kept in a text column, not where its type belongs
      c.Values.insert({{20018, std::string("UDOCDynamic_Val")}, {20019, std::string("RowKey")},
                       {20020, int64_t{100}}, {20021, std::string("s9")}, {20038, int64_t{3}}});
    store.Save(c, stamp);
  }
  for (auto [key, name] : {std::pair{1, "Brig"}, std::pair{2, "Schooner"}, std::pair{3, "Sloop"}})
    seed::Put(store, stamp, Rig, key, {{16770, std::string(name)}});

  // Reference parameters of Sailor, and one of another type that a reference never offers.
  const struct {
    int32_t Key;
    const char* Name;
    int32_t Type, RefClass;
  } params[] = {{16790, "SkipperOnDuty", TypeReference, Sailor},
                {16791, "StandbySkipper", TypeReference, Sailor},
                {16792, "MinimumCrew", TypeInteger, int32_t{-32768}}};
  for (const auto& p : params)
    seed::Put(store, stamp, 8, p.Key,
              {{80001, std::string(p.Name)}, {80002, std::string(p.Name)}, {80004, int64_t{p.Type}},
               {80005, int64_t{p.RefClass}}, {80006, int64_t{0}}, {80009, int64_t{1}}, {80014, int64_t{1}}, {80015, stamp}});

  // 46023 is 1 January 2026.
  SaveSearch(store, stamp, FleetSearch, "Fleet", {Group(0, 6), Group(1, 7)},
             {Clause(16700, 31, 0, "Endevour"), Clause(16702, 15, 0, "1"), Clause(16703, 20, 0, "10"),
              Clause(16709, 13, 0, "46023", "46023.9999884259"), Clause(16710, 19, 0, "0.5"),
              Clause(16711, 15, 0, "2"), Clause(16712, 15, 16790, nullptr), Clause(16713, 32, 0, "coastal"),
              Clause(16714, 15, 0, "[CrewSize] > 4"), Clause(16706, 22, 0, "120.5"), Clause(16718, 15, 0, "3"),
              Clause(16701, 68, 0, "Lis"), Clause(16704, 11, 0, nullptr)});
  SaveSearch(store, stamp, EmptySearch, "NewVessels", {}, {});
  SaveSearch(store, stamp, SpareSearch, "SpareVessels", {}, {});
  SaveSearch(store, stamp, GhostSearch, "GhostVessels", {Group(0, 2)},
             {Clause(GoneFact, 15, 0, "x"), Clause(16703, 19, 0, "3")});
}

}  // namespace

// Run from the search starters' seed, before the storage layout gives the facts their columns.
void SeedSearchDefinition(Store& db, const InitSettings& settings) { Seed(db, settings); }

}  // namespace corvex
