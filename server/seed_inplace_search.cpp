// Expression functions (class 164) that an inplace search may name, kept
// apart from the function tool's own starter functions: "Total#", which
// answers, "CheckFails#", whose definition raises an error, and the obsolete
// "OldCheck#". A name the store already holds is not added again.
#include <string>

#include "server/Handlers.h"
#include "server/ObjectStore.h"

namespace corvex {

namespace {

constexpr int32_t FunctionClass = 164, FunctionName = 803, FunctionDefinition = 818;

void Seed(Store& db, const InitSettings&) {
  ObjectStore store(db);
  const double stamp = NowAsDateTime();
  const struct {
    int32_t Key;
    const char* Name;
    const char* Definition;
    bool Obsolete;
  } functions[] = {
      {47001, "Total#", "Function Total#\n  Total# := 0\nEnd Function", false},
      {47002, "CheckFails#", "Function CheckFails#\n  RaiseError&(\"No search allowed\")\nEnd Function", false},
      {47003, "OldCheck#", "Function OldCheck#\n  OldCheck# := 1\nEnd Function", true},
  };
  for (const auto& f : functions) {
    if (store.Exists(FunctionClass, f.Key) ||
        !store.LoadWhere(FunctionClass, FunctionName, StoredValue(std::string(f.Name))).empty())
      continue;
    store.Save({FunctionClass, f.Key,
                {{FunctionName, std::string(f.Name)}, {804, std::string(f.Name)}, {FunctionDefinition, std::string(f.Definition)}},
                {}, f.Obsolete},
               stamp);
  }
}

}  // namespace

const ServerFamily InplaceSearchSeed{"InplaceSearchFunctions", nullptr, nullptr, Seed};

}  // namespace corvex
