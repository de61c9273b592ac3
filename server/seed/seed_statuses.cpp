// Starter statuses (class 64) and their fact states (class 29), and the
// classes they belong to: "Incident" (100) with statuses of every kind (one
// obsolete, one with a removed row, one with a value state the lists do not
// know) and facts the grid must not offer (a lookup, an indicator, a
// reference subset, an obsolete fact); the existing class 103 given a status
// fact, whose statuses take action types (class 122) as Incident's do;
// "Asset", a status class without statuses; "Setting", static but
// admin-static; and three classes that get no status node: "Province"
// (static), "LegacyOrder" (obsolete) and "Vendor" (no status fact).
#include <optional>
#include <string>
#include <vector>

#include "server/handlers/Handlers.h"
#include "server/seed/SeedValues.h"
#include "server/store/FactValues.h"

namespace corvex {

namespace {

using namespace facts;
using seed::Num;
using seed::Put;
using seed::Txt;

constexpr int32_t StatusClass = 64, FactStateClass = 29, ActionTypeClass = 122, UserClass = 56;
constexpr int32_t ClassStatusFact = 10031;
constexpr int32_t StName = 379, StDisplay = 639, StDesc = 375, StAction = 373, StVersion = 1052, StModified = 1049,
                  StObsoleteDate = 380, StModUser = 1050, StClass = 680, StType = 381;
constexpr int32_t ActionTypeName = 68;  // the workflow seed defines class 122 and its facts
// Class 103 is seeded before, without a status fact.
constexpr int32_t Incident = 100, ChangeRequest = 103, Asset = 104, Setting = 105, Province = 106, LegacyOrder = 107,
                  Vendor = 108;
constexpr int32_t UsageStatic = 16, UsageAdminStatic = 512;

struct ClassRow {
  int32_t Key;
  const char* Name;
  int32_t Usage;
  int32_t NameFact, StatusFact;  // StatusFact 0: none
  bool Obsolete;
};

const ClassRow kClasses[] = {
    {Incident, "Incident", UsageFactBased, 17100, 17101, false},
    {Asset, "Asset", UsageFactBased, 17400, 17401, false},
    {Setting, "Setting", UsageFactBased | UsageStatic | UsageAdminStatic, 17500, 17501, false},
    {Province, "Province", UsageFactBased | UsageStatic, 17600, 17601, false},
    {LegacyOrder, "LegacyOrder", UsageFactBased, 17700, 17701, true},
    {Vendor, "Vendor", UsageFactBased, 17800, 0, false},
};

struct FactRow {
  int32_t Key, ClassKey;
  const char* Name;
  int32_t Type;
  int32_t Derivation = 1;
  int32_t RefClass = 0;
  bool Obsolete = false;
};

const FactRow kFacts[] = {
    {17100, Incident, "Title", TypeText},
    {17101, Incident, "IncidentStatus", TypeReference, 1, StatusClass},
    {17102, Incident, "Priority", TypeInteger},
    {17103, Incident, "Reporter", TypeReference, 1, UserClass},
    {17104, Incident, "ReporterName", TypeText, 5},
    {17105, Incident, "Urgent", TypeInteger, 7},
    {17106, Incident, "Watchers", TypeRefSubset, 1, UserClass},
    {17107, Incident, "OldCode", TypeText, 1, 0, true},
    {17108, Incident, "Resolution", TypeText},
    {17301, ChangeRequest, "KindStatus", TypeReference, 1, StatusClass},
    {17302, ChangeRequest, "Risk", TypeInteger},
    {17400, Asset, "AssetTag", TypeText},
    {17401, Asset, "AssetStatus", TypeReference, 1, StatusClass},
    {17500, Setting, "SettingName", TypeText},
    {17501, Setting, "SettingStatus", TypeReference, 1, StatusClass},
    {17600, Province, "ProvinceName", TypeText},
    {17601, Province, "ProvinceStatus", TypeReference, 1, StatusClass},
    {17700, LegacyOrder, "OrderCode", TypeText},
    {17701, LegacyOrder, "OrderStatus", TypeReference, 1, StatusClass},
    {17800, Vendor, "VendorName", TypeText},
};

struct StatusRow {
  int32_t Key, ClassKey;
  const char* Name;
  int32_t ActionType;  // 0: none
  bool Obsolete;
};

const StatusRow kStatuses[] = {
    {101, Incident, "Logged", 0, false},       {102, Incident, "Investigating", 0, false},
    {103, Incident, "Resolved", 0, false},     {104, Incident, "Withdrawn", 0, true},
    {105, ChangeRequest, "Draft", 101, false}, {106, ChangeRequest, "Approved", 0, false},
    {107, Setting, "Configured", 0, false},    {108, LegacyOrder, "Archived", 0, false},
};

struct StateRow {
  int32_t Key, Status, Fact, ValueState, EditState;
  bool Obsolete;
};

// Value state 7 is none of the tool's: it shows empty.
const StateRow kStates[] = {
    {101, 101, 17100, 3, 2, false}, {102, 101, 17102, 2, 2, false}, {103, 101, 17103, 2, 1, false},
    {104, 102, 17100, 3, 1, false}, {105, 102, 17108, 2, 2, false}, {106, 102, 17102, 2, 2, true},
    {107, 103, 17108, 3, 2, false}, {108, 103, 17103, 7, 3, false}, {109, 104, 17100, 3, 1, true},
    {110, 105, 17301, 3, 2, false}, {111, 105, 17302, 2, 2, false}, {112, 107, 17500, 3, 1, false},
};

void Seed(Store& db, const InitSettings&) {
  ObjectStore store(db);
  const double stamp = NowAsDateTime();
  for (const ClassRow& k : kClasses) {
    auto values = seed::ClassValues(k.Name, k.Usage, k.NameFact);
    if (k.StatusFact) values[ClassStatusFact] = Num(k.StatusFact);
    Put(store, stamp, ClassOfClasses, k.Key, std::move(values), k.Obsolete);
  }
  if (store.Exists(ClassOfClasses, ChangeRequest))
    store.Save({ClassOfClasses, ChangeRequest, {{ClassStatusFact, Num(17301)}}, {}, std::nullopt}, stamp);
  for (const FactRow& f : kFacts) {
    auto values = seed::FactValues(f.Name, f.Type, f.ClassKey, f.Derivation);
    if (f.Type == TypeText) values[20007] = Num(80);  // a text fact needs its length
    if (f.RefClass) {
      // The identity shown of the referenced object: its naming fact.
      values[FactRefClass] = Num(f.RefClass);
      values[20012] = Num(f.RefClass == StatusClass ? StName : 1056);
    }
    Put(store, stamp, ClassOfFacts, f.Key, std::move(values), f.Obsolete);
  }
  const struct {
    int32_t Key;
    const char* Name;
    bool Obsolete;
  } actionTypes[] = {{101, "Triage", false}, {102, "Authorise", false}, {103, "Escalate Old", true}};
  for (const auto& a : actionTypes)
    Put(store, stamp, ActionTypeClass, a.Key, {{ActionTypeName, Txt(a.Name)}}, a.Obsolete);
  for (const StatusRow& s : kStatuses) {
    std::map<int32_t, StoredValue> values = {
        {StName, Txt(s.Name)},  {StDisplay, Txt(s.Name)}, {StDesc, std::string(s.Name) + " Description"},
        {StClass, Num(s.ClassKey)}, {StType, Num(1)},      {StVersion, Num(1)},
        {StModified, stamp},    {StModUser, Num(1)}};
    if (s.ActionType) values[StAction] = Num(s.ActionType);
    if (s.Obsolete) values[StObsoleteDate] = stamp;
    Put(store, stamp, StatusClass, s.Key, std::move(values), s.Obsolete);
  }
  for (const StateRow& r : kStates)
    Put(store, stamp, FactStateClass, r.Key,
        {{290000, Num(r.Status)}, {290001, Num(r.Fact)}, {290003, Num(r.ValueState)}, {290004, Num(r.EditState)}},
        r.Obsolete);
}

}  // namespace

const ServerFamily StatusSeed{"StatusStarters", nullptr, nullptr, Seed};

}  // namespace corvex
