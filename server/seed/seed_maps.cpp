// Starter import/export maps of the Customer class (500): "Orders", a CSV
// file with a header line whose key field is the second of three fields, the
// third a reference found by the referred customer's surname; "Customers
// Fixed", a fixed-width file; "Customers Tabbed", tab-separated; and "Old
// Customers", obsolete. Each carries who changed it last and when, categories
// and a version text.
#include <string>
#include <vector>

#include "server/handlers/Handlers.h"
#include "server/seed/SeedValues.h"
#include "server/store/FactValues.h"

namespace corvex {

namespace {

constexpr int32_t MapClass = 24, CustomerClass = 500;
constexpr int32_t Surname = 5001, CustomerNumber = 5002, DateJoined = 5003, ReferredBy = 5005, Email = 5008;
constexpr int32_t Orders = 52400, Fixed = 52401, Tabbed = 52402, OldCustomers = 52403;
constexpr int32_t AdminUser = 1;

ChildRow Field(int32_t position, int32_t width, const char* header, int32_t fact, int32_t lookup) {
  ChildRow row;
  row.Values[240013] = int64_t{position};
  row.Values[240014] = int64_t{width};
  row.Values[240015] = std::string(header);
  row.Values[240016] = int64_t{fact};
  row.Values[240017] = int64_t{lookup};
  return row;
}

void Seed(Store& db, const InitSettings&) {
  ObjectStore store(db);
  const double stamp = NowAsDateTime();
  const struct {
    int32_t Key;
    const char* Name;
    int32_t Format, Header, KeyField;
    std::vector<ChildRow> Fields;
    bool Obsolete;
  } maps[] = {
      {Orders, "Orders", 1, 1, 2,
       {Field(1, 0, "Surname", Surname, 0), Field(2, 0, "Number", CustomerNumber, 0),
        Field(3, 0, "Referred by", ReferredBy, Surname)},
       false},
      {Fixed, "Customers Fixed", 2, 0, 0,
       {Field(1, 30, "Surname", Surname, 0), Field(2, 8, "Number", CustomerNumber, 0),
        Field(3, 10, "Joined", DateJoined, 0)},
       false},
      {Tabbed, "Customers Tabbed", 3, 1, 0, {Field(1, 0, "Surname", Surname, 0), Field(2, 0, "Email", Email, 0)}, false},
      {OldCustomers, "Old Customers", 1, 0, 0, {Field(1, 0, "Surname", Surname, 0)}, true},
  };
  for (const auto& m : maps) {
    if (store.Exists(MapClass, m.Key)) continue;
    ObjectChange change{MapClass, m.Key, {}, {}, m.Obsolete ? std::optional<bool>(true) : std::nullopt};
    change.Values = {{240001, std::string(m.Name)},
                     {240002, std::string(m.Name)},
                     {240003, int64_t{CustomerClass}},
                     {240004, int64_t{m.Header}},
                     {240005, int64_t{m.Format}},
                     {240006, int64_t{m.KeyField}},
                     {240007, int64_t{0}},
                     {240008, std::string("Customers as ") + m.Name},
                     {240018, stamp},
                     {240019, int64_t{AdminUser}},
                     {240020, std::string(",Customers,")},
                     {240021, std::string("1.0")}};
    change.Children[1] = m.Fields;
    store.Save(change, m.Obsolete ? 45000.0 : stamp);
  }
}

}  // namespace

const ServerFamily MapSeed{"MapStarters", nullptr, nullptr, Seed};

}  // namespace corvex
