// Starter data of the Interface Design Tool's tab subsets and summary views: a
// date-ranged class Booking (1550) that reaches its guests (1551) through two
// reference subsets, the current guests and the former ones, and has a
// date-time fact for its effective date.
#include <string>

#include "server/handlers/Handlers.h"
#include "server/seed/SeedValues.h"
#include "server/store/FactValues.h"
#include "server/store/ObjectStore.h"

namespace corvex {

namespace {

using namespace facts;

constexpr int32_t Booking = 1550, Guest = 1551;
constexpr int32_t UsageDetail = 2, UsageDateRanged = 0x0800;

void Seed(Store& db, const InitSettings&) {
  ObjectStore store(db);
  const double stamp = NowAsDateTime();
  const struct {
    int32_t Key;
    const char* Name;
    int32_t NameFact, Usage;
  } classes[] = {
      {Booking, "Booking", 15500, UsageFactBased | UsageDetail | UsageDateRanged},
      {Guest, "Guest", 15510, UsageFactBased | UsageDetail},
  };
  for (const auto& c : classes) {
    if (store.Exists(ClassOfClasses, c.Key)) continue;
    ObjectChange change{ClassOfClasses, c.Key, {}, {}, false};
    change.Values = seed::ClassValues(c.Name, c.Usage, c.NameFact);
    store.Save(change, stamp);
  }
  const struct {
    int32_t Key, ClassKey;
    const char* Name;
    int32_t Type, RefClass = 0, RefFact = 0;
  } facts[] = {
      {15500, Booking, "BookingName", TypeText},
      {15501, Booking, "Guests", TypeRefSubset, Guest, 15511},
      {15502, Booking, "FormerGuests", TypeRefSubset, Guest, 15512},
      {15503, Booking, "BookedOn", TypeDateTime},
      {15510, Guest, "GuestName", TypeText},
      {15511, Guest, "GuestBooking", TypeReference, Booking},
      {15512, Guest, "FormerBooking", TypeReference, Booking},
  };
  for (const auto& f : facts) {
    if (store.Exists(ClassOfFacts, f.Key)) continue;
    ObjectChange change{ClassOfFacts, f.Key, {}, {}, false};
    change.Values = seed::FactValues(f.Name, f.Type, f.ClassKey);
    if (f.Type == TypeText) change.Values[20007] = int64_t{40};
    if (f.RefClass) change.Values[FactRefClass] = int64_t{f.RefClass};
    if (f.RefFact) change.Values[FactRefFact] = int64_t{f.RefFact};
    store.Save(change, stamp);
  }
}

}  // namespace

// Listed before the storage layout, which gives these classes' facts their columns.
const ServerFamily IdtSubsetSeed{"IdtSubsets", nullptr, nullptr, Seed};

}  // namespace corvex
