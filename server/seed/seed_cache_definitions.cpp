// Starter data of the runtime data layer's definitions: item 44 of the system
// configuration (the offset of object keys in key-adjusted classes, 1000) and
// "Voucher" (1697), a key-adjusted class; three searches over Voyage with two,
// no and three parameters (51900 to 51902); and operations whose types the
// client builds apart (48900 on): "NewObj" without a class, "newobj",
// "NewList", "newlist" (not the same type), "NavPrior", "NewCampaign" without
// a class, "ExportData", a type no client knows, and one without a type.
#include <string>

#include "server/handlers/Handlers.h"
#include "server/seed/SeedValues.h"
#include "server/store/FactValues.h"
#include "server/store/ObjectStore.h"
#include "server/store/SearchStore.h"

namespace corvex {

namespace {

using namespace facts;
using seed::Num;
using seed::Put;
using seed::Txt;

constexpr int32_t ConfigClass = 3, ItemKey = 30008, ItemValue = 30009, KeyOffsetItem = 44;
constexpr int32_t Voucher = 1697, VoucherName = 169701;
constexpr int32_t UsageKeyAdjusted = 8192;
constexpr int32_t VoyageClass = 1590, VoyageName = 15900;
constexpr int32_t Operation = 52;

void SeedKeyOffset(Store& db, ObjectStore& store, double stamp) {
  Put(store, stamp, ClassOfClasses, Voucher, seed::ClassValues("Voucher", UsageFactBased | UsageKeyAdjusted, VoucherName));
  auto name = seed::FactValues("VoucherName", TypeText, Voucher);
  name[20007] = Num(40);
  Put(store, stamp, ClassOfFacts, VoucherName, std::move(name));
  db.Sql("INSERT OR IGNORE INTO config_item_types(item_key, name, data_type, description, value_range, need_restart, "
         "need_refresh) VALUES(?, 'KeyOffset', 2, 'Offset of object keys in key-adjusted classes', NULL, 1, 1)")
      .With(KeyOffsetItem)
      .Run();
  std::optional<StoredObject> system = store.Load(ConfigClass, 1);
  if (!system) return;
  std::vector<ChildRow> rows = system->Children[1];
  for (const ChildRow& row : rows)
    if (AsInt(row.Values.at(ItemKey)) == KeyOffsetItem) return;
  rows.push_back(ChildRow{{{ItemKey, int64_t{KeyOffsetItem}}, {ItemValue, std::string("1000")}}});
  ObjectChange change{ConfigClass, 1, {}, {}, std::nullopt};
  change.Children[1] = std::move(rows);
  store.Save(change, stamp);

}

// A search over Voyage whose clauses compare the voyage name with the given parameters.
void SeedSearch(ObjectStore& store, double stamp, int32_t key, const char* name, std::vector<int32_t> params) {
  if (store.Exists(search::ClassKey, key)) return;
  ObjectChange change{search::ClassKey, key, {}, {}, false};
  change.Values = seed::SearchValues(name, VoyageClass, VoyageName, 0);
  ChildRow group;
  group.Values[search::GroupNot] = int64_t{0};
  group.Values[search::GroupClauses] = int64_t(params.size());
  change.Children[search::GroupSet] = params.empty() ? std::vector<ChildRow>{} : std::vector<ChildRow>{group};
  std::vector<ChildRow>& clauses = change.Children[search::ClauseSet];
  for (int32_t p : params) {
    ChildRow row;
    row.Values[search::ClauseFact] = int64_t{VoyageName};
    row.Values[search::ClauseOperator] = int64_t{1};
    row.Values[search::ClauseParameter] = int64_t{p};
    row.Values[search::ClauseExtra] = int64_t{0};
    row.Values[search::ClauseBinRefs] = int64_t{0};
    clauses.push_back(std::move(row));
  }
  change.Children[search::BinRefSet];
  store.Save(change, stamp);
}

void SeedOperations(ObjectStore& store, double stamp) {
  const struct {
    int32_t Key;
    const char* Name;
    const char* Type;  // null: none
    int32_t ClassFact, TypeFact;
  } ops[] = {
      {48900, "NewVoucherless", "NewObj", 0, 7},     {48901, "NewLowercase", "newobj", Voucher, 1500},
      {48902, "ListNothing", "NewList", 0, 0},        {48903, "PriorRecord", "NavPrior", 0, 0},
      {48904, "CampaignDefault", "NewCampaign", 0, 0}, {48905, "ExportAll", "ExportData", 0, 0},
      {48906, "TypeWithoutName", nullptr, 0, 0},      {48907, "ListLowercase", "newlist", 0, 0},
      {48908, "Teleport", "Teleport", 0, 0},          {48909, "NextRecord", "NavNext", 0, 0},
  };
  for (const auto& o : ops) {
    std::map<int32_t, StoredValue> v = {{312, Txt(o.Name)}, {630, Txt(o.Name)}, {308, Num(1)}};
    if (o.Type) v[314] = Txt(o.Type);
    if (o.ClassFact) v[315] = Num(o.ClassFact);
    if (o.TypeFact) v[316] = Num(o.TypeFact);
    Put(store, stamp, Operation, o.Key, std::move(v));
  }
}

void Seed(Store& db, const InitSettings&) {
  ObjectStore store(db);
  const double stamp = NowAsDateTime();
  SeedKeyOffset(db, store, stamp);
  SeedSearch(store, stamp, 51900, "VoyagesBetween", {101, 102});
  SeedSearch(store, stamp, 51901, "AllVoyagesPlain", {});
  SeedSearch(store, stamp, 51902, "VoyagesThreeWays", {101, 102, 103});
  SeedOperations(store, stamp);
}

}  // namespace

const ServerFamily CacheDefinitionSeed{"CacheDefinitions", nullptr, nullptr, Seed};

}  // namespace corvex
