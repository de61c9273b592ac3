// Starter data of the Interface Design Tool's Tabs page and export options:
// facts of the audit groups that a tab may show itself by (a synchronous and
// an asynchronous Boolean fact) or pick its layout by (a synchronous
// reference to layouts), and import/export maps of which only one exports
// the audit groups in the format an ExportData operation offers.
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

constexpr int32_t AuditProfile = 171, AuditGroup = 172, LayoutClass = 158, MapClass = 24;
constexpr int32_t FactAsyncCalc = 20090, Synchronous = 0, Asynchronous = 1;
constexpr int32_t MapName = 240001, MapDisplayName = 240002, MapForClass = 240003, MapHeader = 240004,
                  MapFormat = 240005, MapKeyField = 240006;

void Seed(Store& db, const InitSettings&) {
  ObjectStore store(db);
  const double stamp = NowAsDateTime();
  const struct {
    int32_t Key;
    const char* Name;
    int32_t Type, RefClass;
    bool Asynchronous;
  } facts[] = {{16000, "GroupShown", TypeBoolean, 0, false},
               {16001, "GroupArchived", TypeBoolean, 0, true},
               {16002, "GroupLayout", TypeReference, LayoutClass, false}};
  for (const auto& f : facts) {
    if (store.Exists(ClassOfFacts, f.Key)) continue;
    ObjectChange c{ClassOfFacts, f.Key, {}, {}, false};
    c.Values = seed::FactValues(f.Name, f.Type, AuditGroup);
    c.Values[FactAsyncCalc] = int64_t{f.Asynchronous ? Asynchronous : Synchronous};
    if (f.RefClass) c.Values[FactRefClass] = int64_t{f.RefClass};
    store.Save(c, stamp);
  }
  // Format 4 is the one an ExportData operation offers.
  const struct {
    int32_t Key;
    const char* Name;
    int64_t Class, Format;
  } maps[] = {{51500, "GroupsOut", AuditGroup, 4}, {51501, "GroupsFixedWidth", AuditGroup, 1},
              {51502, "ProfilesOut", AuditProfile, 4}};
  for (const auto& m : maps)
    Put(store, stamp, MapClass, m.Key,
        {{MapName, Txt(m.Name)}, {MapDisplayName, Txt(m.Name)}, {MapForClass, Num(m.Class)}, {MapFormat, Num(m.Format)},
         {MapHeader, Num(0)}, {MapKeyField, Num(0)}});  // no key field: a map that adds what it imports
}

}  // namespace

// Listed before the storage layout, which gives the new facts their columns.
const ServerFamily IdtTabsSeed{"IdtTabs", nullptr, nullptr, Seed};

}  // namespace corvex
