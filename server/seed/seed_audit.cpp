// Starter data of the Auditing Tool: the roles of the audit classes' facts
// (name, display name, description, obsolete date, categories, last change
// and its user, version), the name fact of class 174, an obsolete security group, and audit
// profiles (171) with groups (172) and audited facts (173):
// - "Customer Audit" (101), current, with a current group "Status Changes"
//   (201) and a group "Old Status Reads" (202) made obsolete on its own;
// - "Retired Profile" (102), obsolete, its group "Retired Group" (203)
//   obsolete with it (the same date);
// - 103, a profile without a name;
// - "Fact Audit" (104), current, its group "Script Facts" (204) holding a
//   current audited fact (301) and an obsolete one (302);
// - "System Profile" (5), a key of the system's own.
#include "server/handlers/Handlers.h"
#include "server/seed/SeedValues.h"
#include "server/store/FactValues.h"

namespace corvex {

namespace {

using seed::Num;
using seed::Put;
using seed::Txt;

constexpr int32_t ProfileClass = 171, GroupClass = 172, AuditedFactClass = 173, SettingClass = 174,
                  SecurityGroupClass = 54;
constexpr int32_t SettingNameFact = 48529;
constexpr int32_t ProfileName = 1225, ProfileDisplay = 1226, ProfileDesc = 1227, ProfileCateg = 1228,
                  ProfileVersion = 1229, ProfileSecGrp = 1230, ProfileModUser = 1231, ProfileObsDate = 1233,
                  ProfileModified = 1234;
constexpr int32_t GroupName = 1237, GroupDisplay = 1238, GroupDesc = 1239, GroupCateg = 1240, GroupVersion = 1241,
                  GroupContext = 1242, GroupSecGrp = 1243, GroupModUser = 1244, GroupClassFact = 1245,
                  GroupCreate = 1246, GroupRetrieve = 1247, GroupObsDate = 1253, GroupModified = 1254,
                  GroupProfile = 1315;
constexpr int32_t FactName = 1257, FactDisplay = 1258, FactCateg = 1260, FactVersion = 1261, FactContext = 1262,
                  FactSecGrp = 1263, FactModUser = 1264, FactFact = 1265, FactRetrieve = 1266, FactObsDate = 1271,
                  FactModified = 1272, FactGroup = 1319;
constexpr int32_t SecurityGroupName = 635, SecurityGroupObsDate = 636;
constexpr int32_t StatusClass = 64, ScriptClass = 66, ScriptNameFact = 348, ScriptVersionFact = 1060;
constexpr int32_t Admin = 1;
constexpr double LongAgo = 45000, Earlier = 44900;

void SeedClassRoles(ObjectStore& store, double stamp) {
  const struct {
    int32_t Class, Name, Display, Desc, Obsolete, Categ, ModUser, Modified, Version;
  } roles[] = {
      {ProfileClass, ProfileName, ProfileDisplay, ProfileDesc, ProfileObsDate, ProfileCateg, ProfileModUser,
       ProfileModified, ProfileVersion},
      {GroupClass, GroupName, GroupDisplay, GroupDesc, GroupObsDate, GroupCateg, GroupModUser, GroupModified,
       GroupVersion},
      {AuditedFactClass, FactName, FactDisplay, 0, FactObsDate, FactCateg, FactModUser, FactModified, FactVersion},
  };
  for (const auto& r : roles) {
    std::map<int32_t, StoredValue> values{{facts::ClassNameFact, Num(r.Name)}, {10015, Num(r.Display)},
                                          {10010, Num(r.Obsolete)},            {10052, Num(r.Categ)},
                                          {10050, Num(r.ModUser)},             {10051, Num(r.Modified)},
                                          {10053, Num(r.Version)}};
    if (r.Desc) values[10016] = Num(r.Desc);
    store.Save({facts::ClassOfClasses, r.Class, std::move(values), {}, std::nullopt}, stamp);
  }
}

// The audit settings (class 174) are defined without a name fact, which the
// Class Tool reports on every showing of the class: they get one of their own,
// unless one was chosen since.
void SeedSettingName(ObjectStore& store, double stamp) {
  auto name = seed::FactValues("AuditSettingName", facts::TypeText, SettingClass);
  name[20007] = Num(80);
  Put(store, stamp, facts::ClassOfFacts, SettingNameFact, std::move(name));
  if (std::optional<StoredObject> c = store.Load(facts::ClassOfClasses, SettingClass);
      c && c->Values.find(facts::ClassNameFact) == c->Values.end())
    store.Save({facts::ClassOfClasses, SettingClass, {{facts::ClassNameFact, Num(SettingNameFact)}}, {}, std::nullopt},
               stamp);
}

void Seed(Store& db, const InitSettings&) {
  ObjectStore store(db);
  const double stamp = NowAsDateTime();
  SeedClassRoles(store, stamp);
  SeedSettingName(store, stamp);
  Put(store, stamp, SecurityGroupClass, 10,
      {{SecurityGroupName, Txt("Retired Auditors")}, {SecurityGroupObsDate, LongAgo}}, true);

  const struct {
    int32_t Key;
    const char* Name;  // null: no name
    double Obsolete;   // 0: current
  } profiles[] = {
      {101, "Customer Audit", 0},
      {102, "Retired Profile", LongAgo},
      {103, nullptr, 0},
      {104, "Fact Audit", 0},
      {5, "System Profile", 0},
  };
  for (const auto& p : profiles) {
    std::map<int32_t, StoredValue> values{{ProfileCateg, Txt(",Audit,")}, {ProfileVersion, Txt("1.0")},
                                          {ProfileSecGrp, Num(4)},        {ProfileModUser, Num(Admin)},
                                          {ProfileModified, Earlier}};
    if (p.Name) {
      values[ProfileName] = Txt(p.Name);
      values[ProfileDisplay] = Txt(p.Name);
      values[ProfileDesc] = std::string(p.Name) + " Description";
    }
    if (p.Obsolete) values[ProfileObsDate] = p.Obsolete;
    Put(store, stamp, ProfileClass, p.Key, std::move(values), p.Obsolete != 0);
  }

  const struct {
    int32_t Key, Profile, Class;
    const char* Name;
    double Obsolete;
  } groups[] = {
      {201, 101, StatusClass, "Status Changes", 0},
      {202, 101, StatusClass, "Old Status Reads", Earlier},
      {203, 102, ScriptClass, "Retired Group", LongAgo},
      {204, 104, ScriptClass, "Script Facts", 0},
  };
  for (const auto& g : groups) {
    std::map<int32_t, StoredValue> values{
        {GroupName, Txt(g.Name)},         {GroupDisplay, Txt(g.Name)},  {GroupDesc, std::string(g.Name) + " Description"},
        {GroupCateg, Txt(",Audit,")},     {GroupVersion, Txt("1.0")},   {GroupContext, Txt("Desk")},
        {GroupSecGrp, Num(4)},            {GroupModUser, Num(Admin)},   {GroupClassFact, Num(g.Class)},
        {GroupCreate, Num(1)},            {GroupRetrieve, Num(0)},      {GroupModified, Earlier},
        {GroupProfile, Num(g.Profile)}};
    if (g.Obsolete) values[GroupObsDate] = g.Obsolete;
    Put(store, stamp, GroupClass, g.Key, std::move(values), g.Obsolete != 0);
  }

  const struct {
    int32_t Key, Group, Fact;
    const char* Name;
    double Obsolete;
  } audited[] = {{301, 204, ScriptNameFact, "Script Name", 0}, {302, 204, ScriptVersionFact, "Script Version", Earlier}};
  for (const auto& f : audited) {
    std::map<int32_t, StoredValue> values{
        {FactName, Txt(f.Name)},       {FactDisplay, Txt(f.Name)},   {FactCateg, Txt(",Audit,")},
        {FactVersion, Txt("1.0")},     {FactContext, Txt("Header")}, {FactSecGrp, Num(3)},
        {FactModUser, Num(Admin)},     {FactFact, Num(f.Fact)},      {FactRetrieve, Num(1)},
        {FactModified, Earlier},       {FactGroup, Num(f.Group)}};
    if (f.Obsolete) values[FactObsDate] = f.Obsolete;
    Put(store, stamp, AuditedFactClass, f.Key, std::move(values), f.Obsolete != 0);
  }
}

}  // namespace

// After the families that define the audit classes, whose name facts it sets.
const ServerFamily AuditSeed{"Audit", nullptr, nullptr, Seed};

}  // namespace corvex
