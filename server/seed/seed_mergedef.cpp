// Starter data of the Merge Definition Tool. Merge fields come from the
// users (class 56) and classes 100 to 103. Other seeds make Incident (100),
// Campaign (102) and CampaignKind (103); District (101) is made here, with two
// facts a merge may use (usage bits 0 and 1), one it may not (usage 4) and
// an obsolete one. Merge definitions (class 10): "Incident Letter"
// (Letter.doc, three fields), "Campaign Summary" (Dir\Report.v1.doc, two
// fields) and the obsolete "Old Circular".
#include <optional>
#include <string>
#include <vector>

#include "server/handlers/Handlers.h"
#include "server/seed/SeedValues.h"
#include "server/store/FactValues.h"

namespace corvex {

namespace {

using seed::Num;
using seed::Put;
using seed::Txt;
using namespace facts;

constexpr int32_t MergeClass = 10;
constexpr int32_t MgName = 100001, MgDisplay = 100002, MgDesc = 100003, MgInt = 100004, MgDocument = 100005,
                  MgFieldFact = 100010, MgModDate = 100014, MgModUser = 100015;
constexpr int32_t AdminUser = 1;
constexpr int32_t UserNameFact = 1056, IncidentTitle = 17100, IncidentPriority = 17102, IncidentResolution = 17108,
                  CampaignName = 48510;
constexpr int32_t DistrictClass = 101, DistrictName = 2411;

void Seed(Store& db, const InitSettings&) {
  ObjectStore store(db);
  const double stamp = NowAsDateTime();
  Put(store, stamp, ClassOfClasses, DistrictClass, seed::ClassValues("District", UsageFactBased, DistrictName));
  const struct {
    int32_t Key;
    const char* Name;
    int32_t Type;
    int64_t Usage;
    bool Obsolete;
  } districtFacts[] = {{DistrictName, "DistrictName", TypeText, 3, false},
                     {2412, "DistrictCode", TypeText, 1, false},
                     {2413, "Directions", TypeMemo, 4, false},
                     {2414, "OldZone", TypeText, 3, true}};
  for (const auto& f : districtFacts) {
    auto values = seed::FactValues(f.Name, f.Type, DistrictClass, 1, f.Usage);
    if (f.Type == TypeText) values[20007] = int64_t{40};
    Put(store, stamp, ClassOfFacts, f.Key, std::move(values), f.Obsolete);
  }

  const struct {
    int32_t Key;
    const char* Name;
    const char* Document;
    std::vector<int32_t> Fields;
    bool Obsolete;
  } definitions[] = {
      {201, "Incident Letter", "Letter.doc", {IncidentTitle, IncidentPriority, UserNameFact}, false},
      {202, "Campaign Summary", "Dir\\Report.v1.doc", {CampaignName, DistrictName}, false},
      {203, "Old Circular", "circular.doc", {IncidentResolution}, true},
  };
  for (const auto& d : definitions) {
    if (store.Exists(MergeClass, d.Key)) continue;
    ObjectChange change{MergeClass, d.Key, {}, {}, d.Obsolete ? std::optional<bool>(true) : std::nullopt};
    change.Values = {{MgName, Txt(d.Name)},
                     {MgDisplay, Txt(d.Name)},
                     {MgDesc, std::string(d.Name) + " Description"},
                     {MgInt, Num(0)},
                     {MgDocument, Txt(d.Document)},
                     {MgModDate, stamp},
                     {MgModUser, Num(AdminUser)}};
    for (int32_t fact : d.Fields) {
      ChildRow row;
      row.Values[MgFieldFact] = int64_t{fact};
      change.Children[2].push_back(row);
    }
    store.Save(change, d.Obsolete ? 45000.0 : stamp);
  }
}

}  // namespace

const ServerFamily MergeDefinitionSeed{"MergeDefinitionStarters", nullptr, nullptr, Seed};

}  // namespace corvex
