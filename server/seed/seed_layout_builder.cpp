// Starter data of the layout builder: a Shipment model (class 1560 with a fact
// of every type a cell shows, references to a structured Carrier and a plain
// Depot, subsets of its items, its depots and its sub-shipments) and its layouts: one to edit and
// save, one with a Depot grid without linking fact, one with two templates
// each placed twice (names alike in their first 30 characters), one of a
// manager without class, one with misplaced overlay children, and an
// association tree master with a group that depends on it, and a panel
// showing an Expression fact.
#include <string>

#include "server/handlers/Handlers.h"
#include "server/seed/SeedValues.h"
#include "server/store/FactValues.h"
#include "server/store/ObjectStore.h"

namespace corvex {

namespace {

using namespace facts;

constexpr int32_t Shipment = 1560, Carrier = 1561, Depot = 1562, Item = 1563;
constexpr int32_t Manager = 156, Group = 157, Layout = 158, Template = 159, LayoutFact = 160, TreeNode = 166;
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
    int64_t ExtraUsage;
  } classes[] = {
      {Shipment, "Shipment", 15601, 0},
      {Carrier, "Carrier", 15621, 128},  // structured
      {Depot, "Depot", 15641, 0},
      {Item, "ShipmentItem", 15661, 0},
  };
  for (const auto& c : classes)
    Put(store, stamp, ClassOfClasses, c.Key, seed::ClassValues(c.Name, UsageFactBased | 2 | 8 | c.ExtraUsage, c.NameFact));

  const struct {
    int32_t Key, ClassKey;
    const char* Name;
    int32_t Type, Length = 0, RefClass = 0, RefFact = 0, Derivation = 1;
  } facts[] = {
      {15601, Shipment, "ShipmentName", TypeText, 20},
      {15602, Shipment, "Notes", TypeMemo},
      {15603, Shipment, "Photo", TypeImage},
      {15604, Shipment, "PieceCount", TypeInteger},
      {15605, Shipment, "Weight", TypeDecimal},
      {15606, Shipment, "SentOn", TypeDateTime},
      {15607, Shipment, "Urgent", TypeBoolean},
      {15608, Shipment, "ShipmentCarrier", TypeReference, 0, Carrier},
      {15609, Shipment, "ShipmentDepot", TypeReference, 0, Depot},
      {15610, Shipment, "OpenCarrier", TypeReference, 0, Carrier, 0, 7},
      {15611, Shipment, "Volume", TypeExpression},
      {15612, Shipment, "Items", TypeRefSubset, 0, Item, 15662},
      {15613, Shipment, "Depots", TypeRefSubset, 0, Depot, 15642},
      {15614, Shipment, "SubShipments", TypeRefSubset, 0, Shipment, 15615},
      {15615, Shipment, "ParentShipment", TypeReference, 0, Shipment},
      {15621, Carrier, "CarrierName", TypeText, 30},
      {15641, Depot, "DepotName", TypeText, 30},
      {15642, Depot, "DepotShipment", TypeReference, 0, Shipment},
      {15661, Item, "ItemName", TypeText, 30},
      {15662, Item, "ItemShipment", TypeReference, 0, Shipment},
  };
  for (const auto& f : facts) {
    Values v = seed::FactValues(f.Name, f.Type, f.ClassKey, f.Derivation);
    if (f.Length) v[20007] = int64_t{f.Length};
    if (f.RefClass) v[FactRefClass] = int64_t{f.RefClass};
    if (f.RefFact) v[FactRefFact] = int64_t{f.RefFact};
    if (f.Key == 15614) v[20039] = int64_t{15615};  // a hierarchy: the parent fact
    Put(store, stamp, ClassOfFacts, f.Key, std::move(v));
  }

  // Managers: one of Shipment, one without class.
  Put(store, stamp, Manager, 49001, {{739, std::string("Shipment.Details")}, {740, std::string("Shipment.Details")},
                                     {746, int64_t{Shipment}}});
  Put(store, stamp, Manager, 49004, {{739, std::string("Classless.Details")}, {740, std::string("Classless.Details")}});
  const struct {
    int32_t Key;
    const char* Name;
    int32_t Manager;
  } layouts[] = {{49001, "BuilderLayout", 49001},  {49002, "ForeignGridLayout", 49001},
                 {49003, "DuplicateLayout", 49001}, {49004, "ClasslessLayout", 49004},
                 {49005, "ChildLayout", 49001},     {49006, "TreeLayout", 49001},
                 {49007, "ExpressionLayout", 49001}};
  for (const auto& l : layouts)
    Put(store, stamp, Layout, l.Key,
        {{750, std::string(l.Name)}, {751, std::string(l.Name)}, {754, int64_t{l.Manager}}, {926, int64_t{1}}});

  const struct {
    int32_t Key;
    const char* Name;
    int32_t Class, Type, TabFact = 0;
  } templates[] = {
      {49001, "ShipmentPanel", Shipment, 1},
      {49002, "DepotGrid", Depot, 2},
      {49003, "ShipmentSummaryPanelForArchiveAAAAA", Shipment, 1},
      {49004, "ShipmentSummaryPanelForArchiveBBBBB", Shipment, 1},
      {49006, "NotesPanel", Shipment, 1},
      {49007, "ShipmentOverlay", Shipment, 5, 15607},
      {49008, "WeightPanel", Shipment, 1},
      {49009, "ShipmentTree", Shipment, 7},
      {49010, "ItemPanel", Item, 1},
      {49011, "VolumePanel", Shipment, 1},
  };
  for (const auto& t : templates) {
    Values v = {{777, std::string(t.Name)}, {780, int64_t{0}}, {783, int64_t{t.Class}}, {785, int64_t{t.Type}}};
    if (t.TabFact) v[784] = int64_t{t.TabFact};
    Put(store, stamp, Template, t.Key, std::move(v));
  }

  const struct {
    int32_t Key, Layout, Template, Position;
    int64_t OverlayChild = 0, Master = 0;
  } groups[] = {
      {49001, 49001, 49001, 1},       {49002, 49002, 49001, 1},       {49003, 49002, 49002, 2},
      {49004, 49003, 49003, 1},       {49005, 49003, 49003, 2},       {49012, 49003, 49004, 3},
      {49013, 49003, 49004, 4},       {49006, 49005, 49001, 1, 1},    {49007, 49005, 49006, 2, 1},
      {49008, 49005, 49007, 3},       {49009, 49005, 49008, 4, 1},    {49010, 49006, 49009, 1},
      {49011, 49006, 49010, 2, 0, 49010}, {49014, 49007, 49011, 1},
  };
  for (const auto& g : groups) {
    const std::string name = "LayGroup" + std::to_string(g.Key);
    Values v = {{758, name + " 01012024 090000"}, {759, name},          {761, int64_t{g.Position}},
                {764, int64_t{g.OverlayChild}},   {765, int64_t{0}},    {772, int64_t{g.Layout}},
                {773, int64_t{g.Template}},       {874, NoColour},      {875, NoColour}};
    if (g.Master) v[850] = g.Master;
    if (g.Template == 49009) v[881] = int64_t{-2}, v[882] = int64_t{100};
    Put(store, stamp, Group, g.Key, std::move(v));
  }

  const struct {
    int32_t Key, Template, Fact, Order;
    const char* Caption;
  } layoutFacts[] = {{49001, 49001, 15601, 1, "Name"},   {49002, 49001, 15604, 2, "Pieces"},
                     {49003, 49002, 15641, 1, "Depot"},  {49004, 49003, 15601, 1, "Name"},
                     {49005, 49004, 15601, 1, "Name"},   {49006, 49006, 15602, 1, "Notes"},
                     {49007, 49008, 15605, 1, "Weight"}, {49008, 49010, 15661, 1, "Item"},
                     {49009, 49011, 15601, 1, "Name"},   {49010, 49011, 15611, 2, "Volume"}};
  for (const auto& lf : layoutFacts) {
    const std::string name = "LayFact" + std::to_string(lf.Key);
    Put(store, stamp, LayoutFact, lf.Key,
        {{789, name + " 01012024 090000"}, {790, std::string(lf.Caption)},
         {792, int64_t{lf.Fact}}, {793, int64_t{5}}, {795, int64_t{20}}, {799, int64_t{lf.Template}},
         {832, int64_t{lf.Order}}, {872, NoColour}, {873, NoColour}});
  }

  // The shipment tree: the root class node, the Items fact node and the item class node under it.
  Put(store, stamp, TreeNode, 49001,
      {{834, std::string("ATreeNode49001 01012024 090000")}, {836, int64_t{1}}, {838, int64_t{Shipment}},
       {842, int64_t{1}}, {843, int64_t{49009}}, {922, int64_t{0}}, {980, int64_t{0}}});
  Put(store, stamp, TreeNode, 49002,
      {{834, std::string("ATreeNode49002 01012024 090000")}, {835, std::string("Items")}, {836, int64_t{2}},
       {837, int64_t{49001}}, {841, int64_t{15612}}, {842, int64_t{0}}, {843, int64_t{49009}}, {922, int64_t{0}},
       {980, int64_t{0}}});
  Put(store, stamp, TreeNode, 49003,
      {{834, std::string("ATreeNode49003 01012024 090000")}, {836, int64_t{1}}, {837, int64_t{49002}},
       {838, int64_t{Item}}, {842, int64_t{1}}, {843, int64_t{49009}}, {922, int64_t{0}}, {980, int64_t{0}}});
}

}  // namespace

// Listed before the storage layout, which gives these classes' facts their columns.
const ServerFamily LayoutBuilderSeed{"LayoutBuilder", nullptr, nullptr, Seed};

}  // namespace corvex
