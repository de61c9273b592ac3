// Starter data of the menu items (class 153): the class's facts and system
// roles; operations of both menu kinds' types, one of them run by two items;
// a few icons; a three-level main menu with shortcuts, an obsolete item, a
// complex-search menu under one root, and two items naming each other as
// parent (data a broken commit of an older client could leave behind).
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

constexpr int32_t MenuItem = 153, Operation = 52, SecurityGroup = 54, Icon = 70, UserClass = 56;

struct MenuFact {
  int32_t Key;
  const char* Name;
  int32_t Type, Length = 0, RefClass = 0;
};
// 658 (the name) comes with the class from the class family.
const MenuFact kFacts[] = {
    {659, "MenuItemDisplayName", TypeText, 80},
    {660, "MenuItemDescription", TypeText, 255},
    {662, "MenuItemObsoleteDate", TypeDateTime},
    {663, "MenuItemSecurityGroup", TypeReference, 0, SecurityGroup},
    {666, "MenuItemComboObject", TypeInteger},
    {667, "MenuKind", TypeInteger},
    {668, "MenuItemCaption", TypeText, 80},
    {669, "MenuItemOperation", TypeReference, 0, Operation},
    {670, "MenuItemParent", TypeReference, 0, MenuItem},
    {671, "MenuItemSiblingPosition", TypeInteger},
    {672, "MenuItemSet", TypeInteger},
    {673, "MenuItemShortCut", TypeInteger},
    {674, "MenuItemGroupIndex", TypeInteger},
    {675, "MenuItemFlag", TypeInteger},
    {676, "MenuItemDisplayIcon", TypeInteger},
    {677, "MenuItemIcon", TypeReference, 0, Icon},
    {678, "MenuItemVisible", TypeInteger},
    {1161, "MenuItemLastModified", TypeDateTime},
    {1162, "MenuItemLastModUser", TypeReference, 0, UserClass},
    {1163, "MenuItemCategories", TypeText, 255},
    {1164, "MenuItemVersion", TypeText, 40},
};

// Class attributes naming the class's system facts.
const std::pair<int32_t, int32_t> kRoles[] = {{10015, 659}, {10016, 660}, {10010, 662},  {10051, 1161},
                                              {10050, 1162}, {10052, 1163}, {10053, 1164}};

constexpr int32_t CtrlQ = 0x4000 | 'Q', F5 = 0x74;

struct SeedOperation {
  int32_t Key;
  const char* Name;
  const char* Type;
};
const SeedOperation kOperations[] = {
    {48600, "MenuNewObject", "NewObj"},      {48601, "MenuExit", "Exit"},           {48602, "MenuAbout", "About"},
    {48603, "MenuReload", "ReloadCache"},    {48604, "MenuNewSearch", "NewSearch"}, {48605, "MenuRunSearch", "RunComplexSearch"},
    {48606, "MenuAsk", "TriggerValue"},
};

struct SeedItem {
  int32_t Key, Kind, Parent, Position, GroupIndex, Operation, ShortCut, IconKey;
  const char* Caption;
  bool Obsolete = false;
};
const SeedItem kItems[] = {
    // Main form menu: File (New, Exit, Tools (Reload, About)), Help (About), an obsolete Old.
    {101, 1, 0, 0, 1, 0, 0, 0, "File"},
    {102, 1, 101, 1, 0, 48600, 0, 48600, "New"},
    {103, 1, 101, 2, 0, 48601, CtrlQ, 0, "Exit"},
    {104, 1, 101, 3, 0, 0, 0, 0, "Tools"},
    {105, 1, 104, 1, 0, 48603, F5, 0, "Reload"},
    {106, 1, 104, 2, 0, 48602, 0, 48601, "About Tools"},
    {107, 1, 0, 0, 2, 0, 0, 0, "Help"},
    {108, 1, 107, 1, 0, 48602, 0, 0, "About"},
    {109, 1, 0, 0, 0, 48602, 0, 0, "Old", true},
    // Complex search menu: one root.
    {110, 2, 0, 0, 1, 0, 0, 0, "Search"},
    {111, 2, 110, 1, 0, 48604, 0, 0, "New Search"},
    {112, 2, 110, 2, 0, 48605, 0, 0, "Run"},
    {113, 2, 110, 3, 0, 48601, 0, 0, "Close"},
    // Two items each naming the other as parent.
    {114, 1, 115, 1, 0, 48602, 0, 0, "Loop A"},
    {115, 1, 114, 1, 0, 48602, 0, 0, "Loop B"},
};

void Seed(Store& db, const InitSettings&) {
  ObjectStore store(db);
  const double stamp = NowAsDateTime();
  if (std::optional<StoredObject> c = store.Load(ClassOfClasses, MenuItem); c && c->Values.find(10015) == c->Values.end()) {
    ObjectChange roles{ClassOfClasses, MenuItem, {}, {}, std::nullopt};
    for (auto [attr, fact] : kRoles) roles.Values[attr] = int64_t{fact};
    store.Save(roles, stamp);
  }
  for (const MenuFact& f : kFacts) {
    if (store.Exists(ClassOfFacts, f.Key)) continue;
    ObjectChange c{ClassOfFacts, f.Key, {}, {}, false};
    c.Values = seed::FactValues(f.Name, f.Type, MenuItem);
    c.Values[20007] = int64_t{f.Length};
    if (f.RefClass) c.Values[FactRefClass] = int64_t{f.RefClass};
    store.Save(c, stamp);
  }
  for (const SeedOperation& o : kOperations)
    Put(store, stamp, Operation, o.Key, {{312, Txt(o.Name)}, {630, Txt(o.Name)}, {314, Txt(o.Type)}});
  // 221: the icon's name; 219: its picture, 16 x 16 (the Icon Tool takes none without one).
  for (int32_t key : {48600, 48601, 48602})
    Put(store, stamp, Icon, key, {{221, "MenuIcon" + std::to_string(key - 48599)}, {219, seed::IconBmpBase64(16)}});
  for (const SeedItem& i : kItems) {
    const std::string name = "MenuItem" + std::to_string(i.Key);
    std::map<int32_t, StoredValue> v = {{658, name + " 01012024 090000"}, {659, name},
                                        {668, Txt(i.Caption)},            {667, Num(i.Kind)},
                                        {671, Num(i.Position)},           {674, Num(i.GroupIndex)},
                                        {673, Num(i.ShortCut)},           {675, Num(0)},
                                        {676, Num(i.IconKey ? 1 : 0)},    {678, Num(1)},
                                        {1161, 45292.375}};
    if (i.Parent) v[670] = Num(i.Parent);
    if (i.Operation) v[669] = Num(i.Operation);
    if (i.IconKey) v[677] = Num(i.IconKey);
    if (i.Obsolete) v[662] = 36526.0;  // 1 January 2000
    Put(store, stamp, MenuItem, i.Key, std::move(v), i.Obsolete);
  }
}

// Items depend on their operation, icon, security group and parent.
void Register(HandlerRegistry& r) {
  r.AddReference(670, MenuItem);
  r.AddReference(669, Operation);
  r.AddReference(677, Icon);
  r.AddReference(663, SecurityGroup);
}

}  // namespace

const ServerFamily MenuSeed{"Menu", Register, nullptr, Seed};

}  // namespace corvex
