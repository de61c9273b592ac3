// Starter data of the layout builder's hierarchy role facts: a Consignment
// class with two Text and two Boolean facts, and a layout whose hierarchy tree
// shows two Text facts (the second one too many) and a Boolean fact.
#include <string>

#include "server/handlers/Handlers.h"
#include "server/seed/SeedValues.h"
#include "server/store/FactValues.h"
#include "server/store/ObjectStore.h"

namespace corvex {

namespace {

using namespace facts;

constexpr int32_t Consignment = 1610;
constexpr int32_t Manager = 156, Group = 157, Layout = 158, Template = 159, LayoutFact = 160;
constexpr int64_t NoColour = 0x1FFFFFFF;

using Values = std::map<int32_t, StoredValue>;

using seed::Put;

void Seed(Store& db, const InitSettings&) {
  ObjectStore store(db);
  const double stamp = NowAsDateTime();
  Put(store, stamp, ClassOfClasses, Consignment, seed::ClassValues("Consignment", UsageFactBased | 2 | 8, 16101));
  // The tree reaches its objects through the self-referencing subset SubConsignments.
  const struct {
    int32_t Key;
    const char* Name;
    int32_t Type, Length = 0, RefClass = 0, RefFact = 0, ParentFact = 0;
  } facts[] = {{16101, "ConsignmentName", TypeText, 30},
               {16102, "ConsignmentRef", TypeText, 12},
               {16103, "Fragile", TypeBoolean},
               {16104, "Sealed", TypeBoolean},
               {16105, "ParentConsignment", TypeReference, 0, Consignment},
               {16106, "SubConsignments", TypeRefSubset, 0, Consignment, 16105, 16105}};
  for (const auto& f : facts) {
    Values v = seed::FactValues(f.Name, f.Type, Consignment);
    if (f.Length) v[20007] = int64_t{f.Length};
    if (f.RefClass) v[FactRefClass] = int64_t{f.RefClass};
    if (f.RefFact) v[FactRefFact] = int64_t{f.RefFact};
    if (f.ParentFact) v[20039] = int64_t{f.ParentFact};
    Put(store, stamp, ClassOfFacts, f.Key, std::move(v));
  }

  Put(store, stamp, Manager, 52000,
      {{739, std::string("Consignment.Details")}, {740, std::string("Consignment.Details")},
       {746, int64_t{Consignment}}});
  Put(store, stamp, Layout, 52001,
      {{750, std::string("ConsignmentLayout")}, {751, std::string("ConsignmentLayout")}, {754, int64_t{52000}},
       {926, int64_t{1}}});
  Put(store, stamp, Template, 52002,
      {{777, std::string("ConsignmentTree")}, {780, int64_t{0}}, {783, int64_t{Consignment}}, {785, int64_t{4}}});
  Put(store, stamp, Group, 52003,
      {{758, std::string("LayGroup52003 01012024 090000")}, {759, std::string("Consignments")}, {761, int64_t{1}},
       {764, int64_t{0}}, {765, int64_t{0}}, {772, int64_t{52001}}, {773, int64_t{52002}}, {874, NoColour},
       {875, NoColour}, {881, int64_t{-1}}, {882, int64_t{100}}, {762, int64_t{16106}}});
  const struct {
    int32_t Key, Fact, Order;
    const char* Caption;
  } layoutFacts[] = {{52004, 16101, 1, "Name"}, {52005, 16102, 2, "Ref"}, {52006, 16103, 3, "Fragile"}};
  for (const auto& lf : layoutFacts)
    Put(store, stamp, LayoutFact, lf.Key,
        {{789, "LayFact" + std::to_string(lf.Key) + " 01012024 090000"}, {790, std::string(lf.Caption)},
         {792, int64_t{lf.Fact}}, {793, int64_t{5}}, {795, int64_t{20}}, {799, int64_t{52002}},
         {832, int64_t{lf.Order}}, {872, NoColour}, {873, NoColour}});
}

}  // namespace

const ServerFamily BuilderRoleFactsSeed{"BuilderRoleFacts", nullptr, nullptr, Seed};

}  // namespace corvex
