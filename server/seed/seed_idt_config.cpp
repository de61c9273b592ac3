// Starter data of the Interface Design Tool's Configuration and Detail pages:
// configuration items of every editor kind in the system configuration (a
// text item without editor, an icon item, an item hidden from newer servers,
// a Boolean list, a value range, an item that may be empty, free Integer and
// Boolean items); layout facts of audit profiles, one calculated
// asynchronously and chosen by the profiles' detail section; the
// escalation view's detail section without a name of its own; and list
// columns of the audit profiles' view.
#include <string>

#include "server/handlers/Handlers.h"
#include "server/seed/SeedValues.h"
#include "server/store/FactValues.h"
#include "server/store/ObjectStore.h"

namespace corvex {

namespace {

using namespace facts;

constexpr int32_t ConfigClass = 3, ManagerClass = 156, LayoutClass = 158, ColumnClass = 163, ProfileClass = 171;
constexpr int32_t ItemKey = 30008, ItemValue = 30009;
constexpr int32_t ManagerName = 739, ManagerDescription = 741, ManagerLayoutFact = 743;
constexpr int32_t FactAsyncCalc = 20090, Synchronous = 0, Asynchronous = 1;

// The item key is the item's type, which decides its editor.
const struct {
  int32_t Key;
  const char* Name;
  int32_t DataType;  // 1 Boolean, 2 Integer, 3 Text
  const char* Description;
  const char* Range;  // empty: none
  const char* Value;
} kItems[] = {
    {14, "ServerBuild", 3, "The server's build; set by the server", "", "9.0.16.0"},
    {26, "DefaultViewIcon", 2, "Icon of a view without an icon of its own", "", "2"},
    {38, "LegacyCacheMode", 2, "Cache mode of servers before 6.01.04", "", "0"},
    {42, "ShowWelcomePage", 1, "Show the welcome page after login", "0,1", "1"},
    {54, "TraceLevel", 3, "How much the server writes to its trace", "Error,Warning,Info", "Warning"},
    {56, "LoginBanner", 3, "Text shown at login; may be empty", "", "Welcome"},
    {60, "MaxOpenViews", 2, "Views a user may have open at once", "", "12"},
    {61, "ConfirmDeletes", 1, "Ask before an object is deleted", "", "1"},
};

void SeedConfigurationItems(Store& db, ObjectStore& store, double stamp) {
  for (const auto& item : kItems) {
    Query q = db.Sql(
        "INSERT OR IGNORE INTO config_item_types(item_key, name, data_type, description, value_range, need_restart, "
        "need_refresh) VALUES(?, ?, ?, ?, ?, 0, 0)");
    q.With(item.Key, item.Name, item.DataType, item.Description);
    if (*item.Range)
      q.Bind(5, item.Range);
    else
      q.BindNull(5);
    q.Run();
  }
  std::optional<StoredObject> system = store.Load(ConfigClass, 1);
  if (!system) return;
  std::vector<ChildRow> rows = system->Children[1];
  for (const auto& item : kItems) {
    bool present = false;
    for (const ChildRow& row : rows) present = present || AsInt(row.Values.at(ItemKey)) == item.Key;
    if (!present) rows.push_back(ChildRow{{{ItemKey, int64_t{item.Key}}, {ItemValue, std::string(item.Value)}}});
  }
  ObjectChange change{ConfigClass, 1, {}, {}, std::nullopt};
  change.Children[1] = std::move(rows);
  store.Save(change, stamp);
}

void SeedDetailSections(ObjectStore& store, double stamp) {
  const struct {
    int32_t Key;
    const char* Name;
    bool Asynchronous;
  } facts[] = {{48000, "ProfileLayout", false}, {48001, "ProfileNightLayout", true}};
  for (const auto& f : facts) {
    if (store.Exists(ClassOfFacts, f.Key)) continue;
    ObjectChange c{ClassOfFacts, f.Key, {}, {}, false};
    c.Values = seed::FactValues(f.Name, TypeReference, ProfileClass);
    c.Values[FactRefClass] = int64_t{LayoutClass};
    c.Values[FactAsyncCalc] = int64_t{f.Asynchronous ? Asynchronous : Synchronous};
    store.Save(c, stamp);
  }
  // The audit profiles' detail section picks its layout by the asynchronous fact.
  store.Save({ManagerClass, 2, {{ManagerLayoutFact, int64_t{48001}}}, {}, std::nullopt}, stamp);
  // The escalations' detail section is known by its description only.
  store.Save({ManagerClass, 1, {{ManagerName, StoredValue()}, {ManagerDescription, std::string("Escalation details")}},
              {}, std::nullopt},
             stamp);
}

// Four list columns of the audit profiles' view, at positions 1 to 4.
void SeedListColumns(ObjectStore& store, double stamp) {
  constexpr int32_t ProfileView = 2, ProfileName = facts::AuditProfileNameFact, ProfileGroups = 1236;
  const struct {
    int32_t Key, Fact;
    const char* Caption;
    const char* Description;
  } columns[] = {{48000, ProfileName, "Profile", "The profile's name"},
                 {48001, ProfileGroups, "Groups", "The groups audited under the profile"},
                 {48002, 48000, "Layout", ""},
                 {48003, 48001, "Night Layout", ""}};
  int32_t position = 0;
  for (const auto& c : columns) {
    ++position;
    if (store.Exists(ColumnClass, c.Key)) continue;
    ObjectChange change{ColumnClass, c.Key, {}, {}, false};
    change.Values = {{705, "ListCol" + std::to_string(c.Key) + " 01012024 090000"},
                     {706, std::string(c.Caption)},
                     {708, int64_t{ProfileView}},
                     {709, int64_t{position}},
                     {710, int64_t{c.Fact}},
                     {711, int64_t{100 + 10 * position}}};
    if (*c.Description) change.Values[707] = std::string(c.Description);
    store.Save(change, stamp);
  }
}

void Seed(Store& db, const InitSettings&) {
  ObjectStore store(db);
  const double stamp = NowAsDateTime();
  SeedConfigurationItems(db, store, stamp);
  SeedDetailSections(store, stamp);
  SeedListColumns(store, stamp);
}

}  // namespace

// Listed before the storage layout, which gives the new facts their columns.
const ServerFamily IdtConfigPagesSeed{"IdtConfigPages", nullptr, nullptr, Seed};

}  // namespace corvex
