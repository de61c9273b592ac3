// Starter data of the layout builder's moves and lists: a Voyage model whose
// legs are a reference subset of the voyage and whose stops a reference
// subset of the leg, and one layout over it: a voyage panel, a leg panel and a
// stop panel (each the master of the next), a panel left-aligned to the leg
// panel, a grid, an overlay with one child, two panels after it, and a
// template not placed.
#include <string>

#include "server/handlers/Handlers.h"
#include "server/seed/SeedValues.h"
#include "server/store/FactValues.h"
#include "server/store/ObjectStore.h"

namespace corvex {

namespace {

using namespace facts;

constexpr int32_t Voyage = 1630, Leg = 1631, Stop = 1632;
constexpr int32_t Manager = 156, Group = 157, Layout = 158, Template = 159, LayoutFact = 160;
constexpr int64_t NoColour = 0x1FFFFFFF;

using Values = std::map<int32_t, StoredValue>;

using seed::Put;

void Seed(Store& db, const InitSettings&) {
  ObjectStore store(db);
  const double stamp = NowAsDateTime();
  const struct {
    int32_t Key;
    const char* Name;
    int32_t NameFact;
  } classes[] = {{Voyage, "Cruise", 16300}, {Leg, "Leg", 16310}, {Stop, "Stop", 16320}};
  for (const auto& c : classes)
    Put(store, stamp, ClassOfClasses, c.Key, seed::ClassValues(c.Name, UsageFactBased | 2 | 8, c.NameFact));

  const struct {
    int32_t Key, ClassKey;
    const char* Name;
    int32_t Type, Length = 0, RefClass = 0, RefFact = 0;
  } facts[] = {
      {16300, Voyage, "VoyageName", TypeText, 20},
      {16301, Voyage, "Legs", TypeRefSubset, 0, Leg, 16311},
      {16302, Voyage, "VoyageOpen", TypeBoolean},
      {16303, Voyage, "VoyageCode", TypeText, 10},
      {16310, Leg, "LegName", TypeText, 20},
      {16311, Leg, "LegVoyage", TypeReference, 0, Voyage},
      {16312, Leg, "Stops", TypeRefSubset, 0, Stop, 16321},
      {16320, Stop, "StopName", TypeText, 20},
      {16321, Stop, "StopLeg", TypeReference, 0, Leg},
  };
  for (const auto& f : facts) {
    Values v = seed::FactValues(f.Name, f.Type, f.ClassKey);
    if (f.Length) v[20007] = int64_t{f.Length};
    if (f.RefClass) v[FactRefClass] = int64_t{f.RefClass};
    if (f.RefFact) v[FactRefFact] = int64_t{f.RefFact};
    Put(store, stamp, ClassOfFacts, f.Key, std::move(v));
  }

  Put(store, stamp, Manager, 53000, {{739, std::string("Voyage.Details")}, {740, std::string("Voyage.Details")},
                                     {746, int64_t{Voyage}}});
  Put(store, stamp, Layout, 53000,
      {{750, std::string("VoyageLayout")}, {751, std::string("VoyageLayout")}, {754, int64_t{53000}}, {926, int64_t{1}}});

  const struct {
    int32_t Key;
    const char* Name;
    int32_t Class, Type, TabFact = 0;
  } templates[] = {
      {53000, "VoyagePanel", Voyage, 1}, {53001, "LegPanel", Leg, 1},      {53002, "StopPanel", Stop, 1},
      {53003, "NotePanel", Voyage, 1},   {53004, "VoyageGrid", Voyage, 2}, {53005, "VoyageOverlay", Voyage, 5, 16302},
      {53006, "OverlayPage", Voyage, 1}, {53007, "AfterPanel", Voyage, 1},   {53008, "TailPanel", Voyage, 1},
      {53009, "SparePanel", Voyage, 1},
  };
  for (const auto& t : templates) {
    Values v = {{777, std::string(t.Name)}, {780, int64_t{0}}, {783, int64_t{t.Class}}, {785, int64_t{t.Type}}};
    if (t.TabFact) v[784] = int64_t{t.TabFact};
    Put(store, stamp, Template, t.Key, std::move(v));
  }

  // Group key = template key; SparePanel (53009) is not placed.
  const struct {
    int32_t Key, Position;
    int64_t NewRow = 0, LinkFact = 0, LeftAlign = 0, OverlayChild = 0;
  } groups[] = {
      {53000, 1},    {53001, 2, 0, 16301}, {53002, 3, 0, 16312}, {53003, 4, 1, 0, 53001}, {53004, 5},
      {53005, 6, 1}, {53006, 7, 0, 0, 0, 1}, {53007, 8, 1},      {53008, 9},
  };
  for (const auto& g : groups) {
    const std::string name = "LayGroup" + std::to_string(g.Key);
    Values v = {{758, name + " 01012024 090000"}, {759, name},          {761, int64_t{g.Position}},
                {764, int64_t{g.OverlayChild}},   {765, g.NewRow},      {772, int64_t{53000}},
                {773, int64_t{g.Key}},            {874, NoColour},      {875, NoColour}};
    if (g.LinkFact) v[762] = g.LinkFact;
    if (g.LeftAlign) v[930] = g.LeftAlign;
    Put(store, stamp, Group, g.Key, std::move(v));
  }

  const struct {
    int32_t Key, Template, Fact;
    const char* Caption;
  } layoutFacts[] = {{53000, 53000, 16300, "Voyage"}, {53001, 53001, 16310, "Leg"},
                     {53002, 53002, 16320, "Stop"},   {53003, 53003, 16303, "Code"},
                     {53004, 53004, 16300, "Voyage"}, {53005, 53006, 16303, "Code"}};
  for (const auto& lf : layoutFacts) {
    const std::string name = "LayFact" + std::to_string(lf.Key);
    Put(store, stamp, LayoutFact, lf.Key,
        {{789, name + " 01012024 090000"}, {790, std::string(lf.Caption)}, {792, int64_t{lf.Fact}},
         {793, int64_t{5}}, {795, int64_t{20}}, {799, int64_t{lf.Template}}, {832, int64_t{1}},
         {872, NoColour}, {873, NoColour}});
  }
}

}  // namespace

// Listed before the storage layout, which gives these classes' facts their columns.
const ServerFamily LayoutBuilderEventsSeed{"LayoutBuilderEvents", nullptr, nullptr, Seed};

}  // namespace corvex
