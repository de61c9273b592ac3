// Starter data of the Interface Design Tool's toolbar page: class 102
// "Campaign", whose types are the action types (class 122; a NewCampaign
// operation offers the campaign-only ones), with association ends and a
// reference towards the audit classes that views show; a user's reference
// fact; and a toolbar on the audit profile view's detail section whose
// buttons stand at positions with gaps, placing operations of the types the
// page treats apart. Toolbar buttons count as dependents of the operation
// they place. Class 103 "CampaignKind" stands on its own, named kinds
// that merge definitions draw fields from.
#include <string>

#include "server/handlers/Handlers.h"
#include "server/seed/SeedValues.h"
#include "server/store/FactValues.h"

namespace corvex {

namespace {

using namespace facts;
using seed::Num;
using seed::Put;
using seed::Txt;

constexpr int32_t Operation = 52, Toolbar = 154, Button = 155, Manager = 156, UserClass = 56;
constexpr int32_t Campaign = 102, CampaignKind = 103, ActionType = 122, AuditProfile = 171, AuditGroup = 172;
constexpr int32_t ClassTypeFact = 10008, ClassAssocA = 10012, ClassAssocB = 10013;
constexpr int32_t ProfileManager = 2, ClientAskTrigger = 103;
constexpr int32_t ButtonOperation = 700;

struct SeedClass {
  int32_t Key;
  const char* Name;
  int32_t NameFact, TypeFact, AssocA, AssocB;
};
const SeedClass kClasses[] = {
    {Campaign, "Campaign", 48510, 48511, 48512, 48513},
    {CampaignKind, "CampaignKind", 48516, 0, 0, 0},
};

struct SeedFact {
  int32_t Key, ClassKey;
  const char* Name;
  int32_t Type, RefClass = 0;
};
const SeedFact kFacts[] = {
    {48510, Campaign, "CampaignName", TypeText},
    {48511, Campaign, "CampaignActionType", TypeReference, ActionType},
    {48512, Campaign, "CampaignProfile", TypeReference, AuditProfile},
    {48513, Campaign, "CampaignGroup", TypeReference, AuditGroup},
    {48514, Campaign, "OwnerProfile", TypeReference, AuditProfile},
    {48516, CampaignKind, "KindName", TypeText},
    {48517, UserClass, "HomeProfile", TypeReference, AuditProfile},
};

void Seed(Store& db, const InitSettings&) {
  ObjectStore store(db);
  const double stamp = NowAsDateTime();
  for (const SeedClass& k : kClasses) {
    if (store.Exists(ClassOfClasses, k.Key)) continue;
    ObjectChange c{ClassOfClasses, k.Key, {}, {}, false};
    c.Values = seed::ClassValues(k.Name, UsageFactBased, k.NameFact);
    if (k.TypeFact) c.Values[ClassTypeFact] = int64_t{k.TypeFact};
    if (k.AssocA) c.Values[ClassAssocA] = int64_t{k.AssocA};
    if (k.AssocB) c.Values[ClassAssocB] = int64_t{k.AssocB};
    store.Save(c, stamp);
  }
  for (const SeedFact& f : kFacts) {
    if (store.Exists(ClassOfFacts, f.Key)) continue;
    ObjectChange c{ClassOfFacts, f.Key, {}, {}, false};
    c.Values = seed::FactValues(f.Name, f.Type, f.ClassKey);
    c.Values[20007] = int64_t{f.Type == TypeText ? 40 : 0};
    if (f.RefClass) c.Values[FactRefClass] = int64_t{f.RefClass};
    store.Save(c, stamp);
  }
  const struct {
    int32_t Key;
    const char* Name;
  } kinds[] = {{48500, "Email"}, {48501, "Letter"}, {48502, "Phone"}};
  for (const auto& k : kinds) Put(store, stamp, CampaignKind, k.Key, {{48516, Txt(k.Name)}});

  // Operations of the types the Toolbar page shows and checks apart.
  Put(store, stamp, Operation, 48500,
      {{312, Txt("FindProfiles")}, {630, Txt("Find")}, {314, Txt("RunSearch")}, {679, Num(1)}, {308, Num(1)}});
  Put(store, stamp, Operation, 48501,
      {{312, Txt("GroupsToExcel")}, {630, Txt("Excel")}, {314, Txt("ExcelExport")}, {310, Txt("GroupMacro")}});
  Put(store, stamp, Operation, 48502, {{312, Txt("Gap")}, {630, Txt("Not a gap")}, {314, Txt("NewObj")}, {315, Num(AuditProfile)}});
  Put(store, stamp, Operation, 48503,
      {{312, Txt("AskValue")}, {630, Txt("Ask")}, {314, Txt("TriggerValue")}, {656, Num(ClientAskTrigger)}});
  Put(store, stamp, Operation, 48504,
      {{312, Txt("StartCampaign")}, {630, Txt("Campaign")}, {314, Txt("NewCampaign")}, {315, Num(Campaign)}});
  Put(store, stamp, Operation, 48505,
      {{312, Txt("ZoomCampaign")}, {630, Txt("Zoom")}, {314, Txt("Zoom")}, {315, Num(Campaign)}});

  // The audit profile view's detail section toolbar, its buttons at 1, 3, 4, 6, 7 and 8.
  Put(store, stamp, Toolbar, 48500, {{854, Txt("ToolBar48500 01012024 090000")}, {855, Txt("ToolBar48500")}});
  const struct {
    int32_t Key, Position, Operation;
  } buttons[] = {{48500, 1, 48500}, {48501, 3, 48501}, {48502, 4, 48502},
                 {48503, 6, 48503}, {48504, 7, 48504}, {48505, 8, 48505}};
  for (const auto& b : buttons) {
    const std::string name = "TBB" + std::to_string(b.Key);
    Put(store, stamp, Button, b.Key,
        {{696, name + " 01012024 090000"}, {697, name}, {699, Num(b.Position)}, {700, Num(b.Operation)},
         {701, Num(48500)}, {702, Num(2)}});
  }
  // The starter NewObj and DeleteObj operations of the audit group view's toolbars work on its class.
  for (int32_t op : {1, 4})
    if (std::optional<StoredObject> o = store.Load(Operation, op); o && o->Values.find(315) == o->Values.end())
      store.Save({Operation, op, {{315, Num(AuditGroup)}}, {}, std::nullopt}, stamp);
  if (std::optional<StoredObject> m = store.Load(Manager, ProfileManager); m && m->Values.find(745) == m->Values.end())
    store.Save({Manager, ProfileManager, {{745, Num(48500)}}, {}, std::nullopt}, stamp);
}

// A toolbar button depends on the operation it places.
void Register(HandlerRegistry& r) { r.AddReference(ButtonOperation, Operation); }

}  // namespace

const ServerFamily IdtToolbarSeed{"IdtToolbar", Register, nullptr, Seed};

}  // namespace corvex
