#pragma once
// 500 more views, each with its detail section's manager, written into a
// benchmark's database: what the Interface Design Tool's benchmarks fill
// their trees with.
#include <string>

#include "server/store/ObjectStore.h"
#include "server/store/Store.h"
#include "src/data/RInterfaceDesign.h"
#include "support/ServerFixture.h"

namespace benchviews {

constexpr int Views = 500, FirstKey = 1000;

inline void Seed(CorvexServer& server) {
  corvex::Store db(server.DbFile().toStdString());
  corvex::ObjectStore store(db);
  for (int i = 0; i < Views; ++i) {
    const int32_t key = FirstKey + i;
    const std::string n = "BenchView" + std::to_string(Views - i);  // the fill sorts them
    store.Save({idt::ClsManager, key, {{739, n + ".Details"}, {740, n + ".Details"}, {746, int64_t{172}}}, {}, false},
               1.0);
    store.Save({idt::ClsView, key,
                {{715, n}, {716, n}, {719, int64_t{172}}, {720, int64_t{key}}, {831, int64_t{0}}, {913, int64_t{1}}},
                {},
                false},
               1.0);
  }
}

}  // namespace benchviews
